/*
 * Builds the constant table of enemy kinds, one row per EnemyKind number in enum order, and
 * derives each row's hit, view and landing measures in the EnemyType constructor. The table sits
 * in a function-local static that only Get reaches, and no row changes after it is built. Names
 * are not unique: the mirrored, plain and random-side rows of Snake, Predator and Gunship are
 * identical, so only the row number tells them apart.
 */
#include "game/simulation/EnemyType.h"

#include "engine/graphics/TileId.h"
#include "game/audio/GameSounds.h"

using Vexel::Graphics::TileId;

namespace
{

// Trail tiles: Red kinds draw theirs with TrailRed, Green kinds with TrailGreen.
const uint16_t kRedTrail = TileId::TrailRed;
// Every row names one of these two as its trail tile, even when its trail length is 0 and
// Enemy::Init makes no trail for it.
const uint16_t kGreenTrail = TileId::TrailGreen;

// Wrapping the array in a struct lets the whole table be brace-initialised as a single static
// object and handed out by reference.
struct Table
{
    // The array is sized by kCount and EnemyType has no default constructor, so the initialiser
    // must list exactly 55 rows; one short or one over fails to compile. Row i is kind i, so a row
    // moved out of enum order quietly gives its stats to another kind.
    EnemyType rows[EnemyType::kCount];
};

// Columns: name, population loss, points, multiplier step, body tile, size,
// radius factor, hit points, trail length, trail tile, trail width, blocker,
// faction, debris, spark style, death sound.
Table const& GetTable()
{
    // clang-format off
    static const Table table = {{
        {"Peon", 310230171u, 1, 1, TileId::RedFighter, Vector2(12, 12), 0.49f, 10, 0, kRedTrail, 1.5f, 0, 0, 0, 0, GameSound::SmallExplosion},
        {"Drifter", 330230171u, 1, 1, TileId::RedFighter, Vector2(12, 16), 0.49f, 20, 6, kRedTrail, 1.25f, 0, 0, 0, 0, GameSound::SmallExplosion},
        {"Hulk", 721294521u, 5, 3, TileId::RedHulk, Vector2(20, 16), 0.4f, 50, 0, kRedTrail, 1.5f, 0, 0, 1, 0, GameSound::HeavyExplosion},
        {"Streamer", 557824715u, 2, 2, TileId::RedFighter, Vector2(14, 20), 0.49f, 10, 12, kRedTrail, 1.5f, 0, 0, 0, 0, GameSound::SmallExplosion},
        {"Speeder", 257824715u, 2, 2, TileId::RedSpeeder, Vector2(12, 28), 0.49f, 10, 12, kRedTrail, 1.5f, 0, 0, 0, 0, GameSound::SmallExplosion},
        {"Snake", 1041294174u, 5, 3, TileId::RedHulk, Vector2(15, 24), 0.4f, 100, 20, kRedTrail, 1.5f, 0, 0, 0, 0, GameSound::MediumExplosion},
        {"Snake", 1041294174u, 5, 3, TileId::RedHulk, Vector2(15, 24), 0.4f, 100, 20, kRedTrail, 1.5f, 0, 0, 0, 0, GameSound::MediumExplosion},
        {"Snake", 1041294174u, 5, 3, TileId::RedHulk, Vector2(15, 24), 0.4f, 100, 20, kRedTrail, 1.5f, 0, 0, 0, 0, GameSound::MediumExplosion},
        {"Snake Body", 0u, 2, 2, TileId::RedFighter, Vector2(14, 27), 0.4f, 40, 0, kRedTrail, 1.5f, 0, 0, 0, 0, GameSound::SmallExplosion},
        {"Carrier", 1271023789u, 5, 3, TileId::RedCarrier, Vector2(22, 22), 0.4f, 80, 0, kRedTrail, 1.5f, 0, 0, 0, 0, GameSound::MediumExplosion},
        {"Blocker", 101041258u, 2, 2, TileId::RedBlocker, Vector2(64, 16), 0.47f, 300, 0, kRedTrail, 1.5f, 1, 0, 1, 0, GameSound::MediumExplosion},
        {"Builder", 691046244u, 10, 5, TileId::RedBuilder, Vector2(30, 18), 0.4f, 120, 0, kRedTrail, 1.5f, 0, 0, 0, 0, GameSound::MediumExplosion},
        {"Splicer", 1338474662u, 10, 5, TileId::RedSplicer, Vector2(28, 28), 0.37f, 110, 0, kRedTrail, 1.5f, 0, 0, 0, 0, GameSound::MediumExplosion},
        {"Half Splicer", 1157362146u, 5, 3, TileId::RedHalfSplicer, Vector2(23, 23), 0.4f, 80, 0, kRedTrail, 1.5f, 0, 0, 0, 0, GameSound::MediumExplosion},
        {"Driller", 0u, 10, 5, TileId::RedDriller, Vector2(33, 33), 0.4f, 900, 0, kRedTrail, 1.5f, 0, 0, 1, 0, GameSound::HeavyExplosion},
        {"Driller Bomb", 1974451561u, 1, 1, TileId::RedFighter, Vector2(0, 0), 0.4f, 10, 0, kRedTrail, 1.5f, 0, 0, 0, 0, GameSound::SmallExplosion},
        {"Hive", 158283817u, 10, 5, TileId::FirstRedHive, Vector2(28, 28), 0.4f, 150, 0, kRedTrail, 1.5f, 0, 0, 1, 0, GameSound::MediumExplosion},
        {"Chevron Boss", 2468547286u, 100, 10, TileId::RedChevronBoss, Vector2(84, 48), 0.4f, 6000, 0, kRedTrail, 1.5f, 0, 0, 1, 0, GameSound::BossExplosion},
        {"Chevron Boss(2)", 2112741927u, 100, 10, TileId::RedChevronBoss, Vector2(84, 48), 0.4f, 3200, 0, kRedTrail, 1.5f, 0, 0, 1, 0, GameSound::BossExplosion},
        {"Missile Boss", 2930975772u, 100, 10, TileId::RedMissileBoss, Vector2(100, 48), 0.4f, 8000, 0, kRedTrail, 1.5f, 0, 0, 1, 0, GameSound::BossExplosion},
        {"Missile Boss(2)", 2130975772u, 100, 10, TileId::RedMissileBoss, Vector2(100, 48), 0.4f, 5000, 0, kRedTrail, 1.5f, 0, 0, 1, 0, GameSound::BossExplosion},
        {"Carrier Boss", 3730975772u, 100, 10, TileId::RedCarrierBoss, Vector2(115, 66), 0.4f, 8000, 0, kRedTrail, 1.5f, 0, 0, 1, 0, GameSound::BossExplosion},
        {"Carrier Boss(2)", 3230975772u, 100, 10, TileId::RedCarrierBoss, Vector2(115, 66), 0.4f, 5000, 0, kRedTrail, 1.5f, 0, 0, 1, 0, GameSound::BossExplosion},
        {"Snake Boss", 4072847261u, 100, 10, TileId::RedSnakeBoss, Vector2(150, 80), 0.4f, 8500, 0, kRedTrail, 1.5f, 0, 0, 1, 0, GameSound::BossExplosion},
        {"Snake Boss(2)", 3772847261u, 100, 10, TileId::RedSnakeBoss, Vector2(150, 80), 0.4f, 3800, 0, kRedTrail, 1.5f, 0, 0, 1, 0, GameSound::BossExplosion},
        {"Expendable", 350230171u, 1, 1, TileId::GreenFighter, Vector2(14, 14), 0.49f, 10, 0, kGreenTrail, 3.6f, 0, 1, 0, 0, GameSound::SmallExplosion},
        {"Wanderer", 375230171u, 1, 1, TileId::GreenFighter, Vector2(14, 19), 0.49f, 20, 6, kGreenTrail, 2.4f, 0, 1, 0, 0, GameSound::SmallExplosion},
        {"Wanderer(2)", 375230171u, 1, 1, TileId::GreenFighter, Vector2(14, 19), 0.49f, 20, 6, kGreenTrail, 2.4f, 0, 1, 0, 0, GameSound::SmallExplosion},
        {"Proven", 795230171u, 5, 3, TileId::GreenProven, Vector2(24, 19), 0.4f, 60, 0, kGreenTrail, 2.4f, 0, 1, 1, 0, GameSound::HeavyExplosion},
        {"Missile", 595824715u, 2, 2, TileId::GreenProven, Vector2(16, 26), 0.4f, 10, 12, kGreenTrail, 2.4f, 0, 1, 0, 0, GameSound::SmallExplosion},
        {"Predator", 1241294174u, 5, 3, TileId::GreenProven, Vector2(18, 29), 0.4f, 90, 20, kGreenTrail, 3.6f, 0, 1, 0, 0, GameSound::MediumExplosion},
        {"Predator", 1241294174u, 5, 3, TileId::GreenProven, Vector2(18, 29), 0.4f, 90, 20, kGreenTrail, 3.6f, 0, 1, 0, 0, GameSound::MediumExplosion},
        {"Predator", 1241294174u, 5, 3, TileId::GreenProven, Vector2(18, 29), 0.4f, 90, 20, kGreenTrail, 3.6f, 0, 1, 0, 0, GameSound::MediumExplosion},
        {"Predator Body", 0u, 2, 2, TileId::GreenFighter, Vector2(15, 37), 0.4f, 60, 0, kGreenTrail, 3.6f, 0, 1, 0, 0, GameSound::SmallExplosion},
        {"Gunship", 624612741u, 10, 5, TileId::GreenGunship, Vector2(26, 39), 0.4f, 120, 0, kGreenTrail, 3.6f, 0, 1, 1, 0, GameSound::MediumExplosion},
        {"Gunship", 624612741u, 10, 5, TileId::GreenGunship, Vector2(26, 39), 0.4f, 120, 0, kGreenTrail, 3.6f, 0, 1, 1, 0, GameSound::MediumExplosion},
        {"Gunship", 624612741u, 10, 5, TileId::GreenGunship, Vector2(26, 39), 0.4f, 120, 0, kGreenTrail, 3.6f, 0, 1, 1, 0, GameSound::MediumExplosion},
        {"Carrier", 1371023789u, 5, 3, TileId::GreenCarrier, Vector2(36, 36), 0.4f, 150, 0, kGreenTrail, 3.6f, 0, 1, 1, 0, GameSound::MediumExplosion},
        {"Starburst", 311023789u, 5, 3, TileId::GreenStarburst, Vector2(44, 44), 0.38f, 250, 0, kGreenTrail, 3.6f, 0, 1, 1, 0, GameSound::MediumExplosion},
        {"Lockdown", 1672671235u, 10, 5, TileId::GreenLockdown, Vector2(68, 68), 0.34f, 1500, 0, kGreenTrail, 3.6f, 0, 1, 1, 0, GameSound::BossExplosion},
        {"Lockdown Ring", 0u, 10, 5, TileId::GreenProven, Vector2(80, 23), 0.4f, 400, 0, kGreenTrail, 3.6f, 0, 1, 0, 1, GameSound::MediumExplosion},
        {"Converter", 0u, 10, 5, TileId::GreenConverter, Vector2(38, 38), 0.4f, 900, 0, kGreenTrail, 3.6f, 0, 1, 1, 0, GameSound::HeavyExplosion},
        {"Beacon", 0u, 10, 5, TileId::FirstGreenBeacon, Vector2(48, 48), 0.4f, 220, 0, kGreenTrail, 3.6f, 0, 1, 1, 0, GameSound::MediumExplosion},
        {"Pillar", 916263912u, 5, 3, TileId::GreenPillar, Vector2(25, 27), 0.4f, 150, 0, kGreenTrail, 3.6f, 0, 1, 1, 0, GameSound::MediumExplosion},
        {"Carrier Boss", 3877826319u, 100, 10, TileId::GreenCarrierBoss, Vector2(120, 60), 0.4f, 9500, 0, kGreenTrail, 3.6f, 0, 1, 1, 0, GameSound::BossExplosion},
        {"Carrier Boss(2)", 3577826319u, 100, 10, TileId::GreenCarrierBoss, Vector2(120, 60), 0.4f, 4000, 0, kGreenTrail, 3.6f, 0, 1, 1, 0, GameSound::BossExplosion},
        {"Starburst Boss", 4117234162u, 100, 10, TileId::GreenStarburstBoss, Vector2(90, 105), 0.4f, 8500, 0, kGreenTrail, 3.6f, 0, 1, 1, 0, GameSound::BossExplosion},
        {"Starburst Boss(2)", 3717234162u, 100, 10, TileId::GreenStarburstBoss, Vector2(90, 105), 0.4f, 4000, 0, kGreenTrail, 3.6f, 0, 1, 1, 0, GameSound::BossExplosion},
        {"Predator Boss", 4282716526u, 100, 10, TileId::GreenPredatorBoss, Vector2(140, 60), 0.4f, 7500, 0, kGreenTrail, 3.6f, 0, 1, 1, 0, GameSound::BossExplosion},
        {"Predator Boss(2)", 4082716526u, 100, 10, TileId::GreenPredatorBoss, Vector2(140, 60), 0.4f, 3500, 0, kGreenTrail, 3.6f, 0, 1, 1, 0, GameSound::BossExplosion},
        {"Expendable Boss", 1973286322u, 100, 10, TileId::GreenExpendableBoss, Vector2(136, 50), 0.4f, 7000, 0, kGreenTrail, 3.6f, 0, 1, 1, 0, GameSound::BossExplosion},
        {"Expendable Boss(2)", 1673286322u, 100, 10, TileId::GreenExpendableBoss, Vector2(136, 50), 0.4f, 3000, 0, kGreenTrail, 3.6f, 0, 1, 1, 0, GameSound::BossExplosion},
        {"Basic Target", 158283817u, 10, 5, TileId::FirstRedHive, Vector2(28, 28), 0.4f, 120, 0, kRedTrail, 1.5f, 0, 0, 1, 0, GameSound::MediumExplosion},
        {"Cannon LargeTarget", 721294521u, 5, 3, TileId::RedHulk, Vector2(20, 16), 0.4f, 50, 0, kRedTrail, 1.5f, 0, 0, 1, 0, GameSound::HeavyExplosion},
        {"Cannon Fodder", 310230171u, 1, 1, TileId::RedFighter, Vector2(12, 12), 0.49f, 10, 0, kRedTrail, 1.5f, 0, 0, 0, 0, GameSound::SmallExplosion},
    }};
    // clang-format on
    return table;
}

} // namespace

// Because the table is a function-local static, the language builds it once on the first call,
// including a call from another static initialiser, and does so safely even if two threads call at
// once.
EnemyType const& EnemyType::Get(int kind)
{
    Table const& table = GetTable();
    // Negative or too-large kinds, such as EnemyKind::None (255), read the Peon row.
    if (kind < 0 || kind >= kCount)
        kind = EnemyKind::Peon;
    return table.rows[kind];
}

// Parameters follow the table's column order. The radius factor is not kept; it is only folded
// into halfExtent, which the initialiser list sets so the body can derive the rest from it. E.g.
// the Blocker's size (64, 16) at factor 0.47 gives half extents (30.08, 7.52).
EnemyType::EnemyType(const char* name, uint32_t populationLoss, uint16_t points, uint16_t multiplierStep,
                     uint16_t bodyTile, Vector2 size, float radiusFactor, int16_t hitPoints,
                     uint8_t trailLength, uint16_t trailTile, float trailWidth, uint8_t blocker,
                     uint32_t faction, uint8_t debris, uint8_t sparkStyle, uint32_t deathSound)
    : populationLoss(populationLoss), points(points), multiplierStep(multiplierStep), size(size),
      halfExtent(size * radiusFactor), hitPoints(hitPoints), trailLength(trailLength), blocker(blocker),
      debris(debris), sparkStyle(sparkStyle), bodyTile(bodyTile), trailTile(trailTile),
      trailWidth(trailWidth), name(name), faction(faction), deathSound(deathSound)
{
    // A zero half extent gives an infinite inverse: the hit test then never
    // passes, which is what a zero-sized kind wants.
    inverseHalfExtent = Vector2(1.0f / halfExtent.x, 1.0f / halfExtent.y);
    // The larger half axis bounds the ellipse in every direction. E.g. the Speeder's (12, 28) x
    // 0.49 = (5.88, 13.72), so its bullets are searched within 13.72.
    maxHalfExtent = halfExtent.x > halfExtent.y ? halfExtent.x : halfExtent.y;
    // The +14 goes to each row with 750 or more hit points: the Driller and Converter (900), the
    // Lockdown (1500) and every boss, but not the Lockdown Ring (400). E.g. for the Driller, 33 x
    // 0.4 = 13.2, so viewMargin is 27.2 and viewSpan 54.4.
    viewMargin = halfExtent.y + (hitPoints > 749 ? 14.0f : 0.0f);
    viewSpan = viewMargin * 2.0f;
    // A kind therefore lands when its centre comes within 40 plus its half height. The zero-sized
    // Driller Bomb ends with maxHalfExtent, viewMargin, viewSpan and landingInset all 0, beside
    // its infinite inverse.
    landingInset = halfExtent.y;
}
