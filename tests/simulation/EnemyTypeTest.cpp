/*
 * Checks the static EnemyType table. Per-axis half extents are size times factor, the view margin
 * builds on the y half extent plus 14 for heavy kinds, and reciprocals are precomputed. Faction,
 * trail, sound and flag columns must keep to their allowed values. Get maps any kind outside the
 * table to the row of kind zero.
 */
#include "engine/graphics/TileId.h"
#include "game/audio/GameSounds.h"
#include "game/simulation/EnemyKind.h"
#include "game/simulation/EnemyType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using Vexel::Graphics::TileId;

namespace
{

// Ties for the largest half extent take y, as the equal Peon shows. The view margin is the y half
// extent, plus 14 above 749 hit points. So the Blocker's margin is 7.52 although it is wider than
// tall, and the Snake Boss's is 32 + 14 = 46.
TEST(EnemyTypeTest, DerivedFieldsFollowSizeFactorAndHitPoints)
{
    struct Case
    {
        EnemyKind::Enum kind;
        const char* name;
        float halfX, halfY, maxHalf, viewMargin;
    };
    const Case cases[] = {
        {EnemyKind::Blocker, "Blocker", 30.08f, 7.52f, 30.08f, 7.52f},       // the width is the larger
        {EnemyKind::Speeder, "Speeder", 5.88f, 13.72f, 13.72f, 13.72f},      // the height is the larger
        {EnemyKind::Peon, "Peon", 5.88f, 5.88f, 5.88f, 5.88f},               // equal: y
        {EnemyKind::Driller, "Driller", 13.2f, 13.2f, 13.2f, 27.2f},         // 900 hit points: + 14
        {EnemyKind::Lockdown, "Lockdown", 23.12f, 23.12f, 23.12f, 37.12f},   // 1500
        {EnemyKind::SnakeBoss, "Snake Boss", 60.0f, 32.0f, 60.0f, 46.0f},    // 8500
        {EnemyKind::Starburst, "Starburst", 16.72f, 16.72f, 16.72f, 16.72f}, // 250: no extra margin
    };
    for (Case const& c : cases)
    {
        EnemyType const& type = EnemyType::Get(c.kind);
        EXPECT_STREQ(c.name, type.name);
        EXPECT_FLOAT_EQ(c.halfX, type.halfExtent.x) << c.name;
        EXPECT_FLOAT_EQ(c.halfY, type.halfExtent.y) << c.name;
        EXPECT_FLOAT_EQ(c.maxHalf, type.maxHalfExtent) << c.name;
        EXPECT_FLOAT_EQ(c.viewMargin, type.viewMargin) << c.name;
        EXPECT_FLOAT_EQ(2.0f * c.viewMargin, type.viewSpan) << c.name;
        // The landing inset is the y half extent, which sets the distance at which HasLanded turns
        // true.
        EXPECT_FLOAT_EQ(c.halfY, type.landingInset) << c.name;
        EXPECT_FLOAT_EQ(1.0f / c.halfX, type.inverseHalfExtent.x) << c.name;
        EXPECT_FLOAT_EQ(1.0f / c.halfY, type.inverseHalfExtent.y) << c.name;
    }
    // The exact single-precision products.
    EXPECT_EQ(64.0f * 0.47f, EnemyType::Get(EnemyKind::Blocker).maxHalfExtent);
    EXPECT_EQ(28.0f * 0.49f, EnemyType::Get(EnemyKind::Speeder).maxHalfExtent);
}

TEST(EnemyTypeTest, TheDrillerBombHasNoExtent)
{
    // Zero size makes every derived length zero and both reciprocals infinite.
    EnemyType const& bomb = EnemyType::Get(EnemyKind::DrillerBomb);
    EXPECT_STREQ("Driller Bomb", bomb.name);
    EXPECT_EQ(0.0f, bomb.maxHalfExtent);
    EXPECT_EQ(0.0f, bomb.viewMargin);
    EXPECT_EQ(0.0f, bomb.landingInset);
    EXPECT_TRUE(std::isinf(bomb.inverseHalfExtent.x));
    EXPECT_TRUE(std::isinf(bomb.inverseHalfExtent.y));
}

TEST(EnemyTypeTest, TableColumns)
{
    // Counts rows above 749 hit points, the threshold that adds 14 to the view margin.
    int extraMargin = 0;
    for (int kind = 0; kind < EnemyType::kCount; ++kind)
    {
        EnemyType const& type = EnemyType::Get(kind);
        // The faction test relies on the enum order: the green faction is the contiguous range
        // Expendable to ExpendableBoss2, and the trail tile follows the faction.
        const uint32_t faction = kind >= EnemyKind::Expendable && kind <= EnemyKind::ExpendableBoss2 ? 1 : 0;
        EXPECT_EQ(faction, type.faction) << kind;
        EXPECT_EQ(faction == 1 ? TileId::TrailGreen : TileId::TrailRed, type.trailTile) << kind;
        EXPECT_TRUE(type.trailLength == 0 || type.trailLength == 6 || type.trailLength == 12 ||
                    type.trailLength == 20)
            << kind;
        // Each flag is set on exactly one kind.
        EXPECT_EQ(kind == EnemyKind::Blocker ? 1 : 0, type.blocker) << kind;
        EXPECT_EQ(kind == EnemyKind::LockdownRing ? 1 : 0, type.sparkStyle) << kind;
        EXPECT_TRUE(
            type.deathSound == GameSound::SmallExplosion || type.deathSound == GameSound::HeavyExplosion ||
            type.deathSound == GameSound::BossExplosion || type.deathSound == GameSound::MediumExplosion)
            << kind;
        if (type.hitPoints > 749)
            ++extraMargin;
    }
    // The sixteen boss rows, the Driller, the Lockdown and the Converter.
    EXPECT_EQ(19, extraMargin);

    // Spot rows.
    EXPECT_EQ(721294521u, EnemyType::Get(EnemyKind::Hulk).populationLoss);
    EXPECT_EQ(5, EnemyType::Get(EnemyKind::Hulk).points);
    EXPECT_EQ(3, EnemyType::Get(EnemyKind::Hulk).multiplierStep);
    EXPECT_EQ(4072847261u, EnemyType::Get(EnemyKind::SnakeBoss).populationLoss);
    EXPECT_EQ(8500, EnemyType::Get(EnemyKind::SnakeBoss).hitPoints);
    EXPECT_EQ(1.25f, EnemyType::Get(EnemyKind::Drifter).trailWidth);
    EXPECT_EQ(20, EnemyType::Get(EnemyKind::PredatorMirrored).trailLength);
    EXPECT_EQ(TileId::RedChevronBoss, EnemyType::Get(EnemyKind::ChevronBoss).bodyTile);
    EXPECT_EQ(120, EnemyType::Get(EnemyKind::BasicTarget).hitPoints);
    EXPECT_EQ(std::string("Cannon Fodder"), EnemyType::Get(EnemyKind::CannonFodder).name);
}

// Count, 255 and -1 all return the very same entry as kind zero, not a copy.
TEST(EnemyTypeTest, KindsOutsideTheTableReadKindZero)
{
    EXPECT_EQ(&EnemyType::Get(EnemyKind::Peon), &EnemyType::Get(EnemyKind::Count));
    EXPECT_EQ(&EnemyType::Get(EnemyKind::Peon), &EnemyType::Get(255));
    EXPECT_EQ(&EnemyType::Get(EnemyKind::Peon), &EnemyType::Get(-1));
}

} // namespace
