/*
 * Tests the wave builders against fixed expectations. WaveSpeedByte turns a scale and factor into
 * a speed byte, and PickWaveRotation turns a rotation kind and random draws into a packed turn.
 * AppendWave drops spent records and appends one designed level, and AppendTutorialWave appends
 * the tutorial steps. Level and Hex build one unrotated level and print records as text, and
 * RotationKind restates each level's rotation kind so the draws can be predicted. Several tests
 * run two generators from one seed side by side and compare their next NextUInt32 to prove exactly
 * the expected number of draws was taken.
 */
#include "engine/core/Random.h"
#include "game/simulation/EnemyKind.h"
#include "game/simulation/Packing.h"
#include "game/simulation/SpawnWaves.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

const int kMT19937 = 2;

// Prints the record's SpawnRecord::kBytes packed bytes as upper-case hex, two digits per byte with
// the high nibble first, so byte 0x4F prints as "4F"; the golden file holds lines in this form.
std::string Hex(const SpawnRecord& record)
{
    uint8_t bytes[SpawnRecord::kBytes];
    record.ToBytes(bytes);
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t b : bytes)
    {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// Appends one designed level to an empty list with no generator and rotation off, so the result
// depends only on the level and factor.
SpawnList Level(int level, float factor = 1.0f)
{
    SpawnList list;
    AppendWave(list, level, nullptr, false, factor);
    return list;
}

// The rotation kind of a designed level: the first five are never turned,
// these by half a turn or none, these by quarter turns, the rest by any step.
int RotationKind(int level)
{
    // Levels below 5 return None before either set is checked; any level of 5 or more that is in
    // neither set gets Any.
    static const std::set<int> halfOrNone = {5,  7,  9,  10, 11, 12, 13, 14, 15, 18, 20, 22,
                                             23, 24, 27, 31, 36, 37, 38, 40, 41, 56, 58};
    static const std::set<int> quarters = {16, 17, 19, 25, 26, 30, 35};
    if (level < 5)
        return WaveRotation::None;
    if (halfOrNone.count(level))
        return WaveRotation::HalfOrNone;
    return quarters.count(level) ? WaveRotation::Quarters : WaveRotation::Any;
}

TEST(SpawnWavesTest, SpeedByteTruncatesScaleTimesFactor)
{
    struct Case
    {
        float scale;
        float factor;
        int expected;
    };
    // Every expected byte lies in 1..255: scales of 2.0, 1.986 and a factor of 1e30 saturate at
    // 255, while zero and negative scales give 1.
    const Case cases[] = {
        {1.0f, 1.0f, 128}, {0.58f, 1.0f, 75},   {0.55f, 1.0f, 71}, {0.65f, 1.0f, 84}, {1.0f, 1.07f, 137},
        {2.0f, 1.0f, 255}, {1.986f, 1.0f, 255}, {0.0f, 1.0f, 1},   {-3.0f, 1.0f, 1},  {1.0f, 1e30f, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, WaveSpeedByte(c.scale, c.factor)) << c.scale << " x " << c.factor;
}

TEST(SpawnWavesTest, RotationKindsGiveTheirTurns)
{
    // With no generator, None and Half still give their fixed turns of 0 and 128.
    EXPECT_EQ(0, PickWaveRotation(WaveRotation::None, nullptr));
    EXPECT_EQ(128, PickWaveRotation(WaveRotation::Half, nullptr));
    // Kinds outside the five turn nothing.
    EXPECT_EQ(0, PickWaveRotation(5, nullptr));
    EXPECT_EQ(0, PickWaveRotation(-1, nullptr));

    // One set per kind, indexed by the kind value, collecting every turn seen over 200 seeds.
    std::set<int> seen[5];
    for (unsigned seed = 1; seed <= 200; ++seed)
    {
        for (int kind = WaveRotation::None; kind <= WaveRotation::Any; ++kind)
        {
            // A fresh generator per kind, so every kind starts from the same state for a given
            // seed.
            Vexel::Random random(kMT19937, seed);
            seen[kind].insert(PickWaveRotation(kind, &random));
        }
    }
    EXPECT_EQ(std::set<int>({0}), seen[WaveRotation::None]);
    EXPECT_EQ(std::set<int>({128}), seen[WaveRotation::Half]);
    EXPECT_EQ(std::set<int>({0, 128}), seen[WaveRotation::HalfOrNone]);
    EXPECT_EQ(std::set<int>({0, 64, 128, 192}), seen[WaveRotation::Quarters]);
    EXPECT_GT(seen[WaveRotation::Any].size(), 100u);

    // Quarters is one draw of 0..127 in quarters.
    for (unsigned seed = 1; seed <= 20; ++seed)
    {
        // The predicted turn is a 0..127 draw cut into four bands of 32, each worth 64: a draw of
        // 100 gives band 3, a turn of 192. The equal next draws show PickWaveRotation took only
        // that one.
        Vexel::Random a(kMT19937, seed), b(kMT19937, seed);
        EXPECT_EQ((a.Next(0, 127) / 32) * 64, PickWaveRotation(WaveRotation::Quarters, &b));
        EXPECT_EQ(a.NextUInt32(), b.NextUInt32()) << "one draw only";
    }
}

TEST(SpawnWavesTest, LevelZeroIsFortyPeonsAtFullSpeed)
{
    // Level 0 is a single record, compared byte for byte; level 63 has five records, the first at
    // speed 75.
    SpawnList list = Level(0);
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ("FF45FF45EE2300008006280000000000", Hex(list[0]));
    EXPECT_EQ(75, Level(63)[0].speed);
    EXPECT_EQ(5u, Level(63).size());
}

TEST(SpawnWavesTest, NewWaveWaitsForTheGroupsAlreadyInTheList)
{
    // Two groups that end at tick 200 and a spent record between them.
    SpawnList list = {SpawnRecord(0, 0.0f, 100.0f, EnemyKind::Peon, 10, 20),
                      SpawnRecord(0, 0.0f, 100.0f, EnemyKind::Peon, 0, 0),
                      SpawnRecord(50, 0.0f, 100.0f, EnemyKind::Peon, 30, 5)};
    // Level 1 with no generator and no rotation; the spent middle record is dropped, so the two
    // live old records stay first and the two new ones follow.
    AppendWave(list, 1, nullptr, false, 1.0f);
    ASSERT_EQ(4u, list.size());
    EXPECT_EQ(0, list[0].delay);
    EXPECT_EQ(0, list[1].delay);
    EXPECT_EQ(50, list[1].startTick);
    // Only the first new record carries the offset.
    EXPECT_EQ(200, list[2].delay);
    EXPECT_EQ(60, list[3].delay);
    // Old records keep their speed; the new wave gets its own.
    EXPECT_EQ(0, list[0].speed);
    EXPECT_EQ(128, list[2].speed);
    EXPECT_EQ(128, list[3].speed);
}

TEST(SpawnWavesTest, AnIndexOutsideTheLevelsOnlyExpands)
{
    // Out-of-range indexes, even with a generator and rotation on, append nothing: the spent
    // record is dropped and the live one keeps its start tick and speed.
    for (int level : {-1, 64, 1000})
    {
        SpawnList list = {SpawnRecord(0, 0.0f, 100.0f, EnemyKind::Peon, 0, 0),
                          SpawnRecord(9, 0.0f, 100.0f, EnemyKind::Peon, 2, 0)};
        Vexel::Random random(kMT19937, 5);
        AppendWave(list, level, &random, true, 1.0f);
        ASSERT_EQ(1u, list.size()) << level;
        EXPECT_EQ(9, list[0].startTick);
        EXPECT_EQ(0, list[0].speed);
    }
}

TEST(SpawnWavesTest, RotationTurnsEveryNewRecordByOneDraw)
{
    // Turns seen for each level across the seeds, checked by rotation kind after the loop.
    std::set<int> turns[64];
    for (int level = 0; level < 64; ++level)
    {
        SpawnList plain = Level(level);
        for (unsigned seed = 1; seed <= 24; ++seed)
        {
            // random feeds AppendWave, while expected replays just the rotation pick on the same
            // seed to predict the turn.
            Vexel::Random random(kMT19937, seed), expected(kMT19937, seed);
            SpawnList turned;
            AppendWave(turned, level, &random, true, 1.0f);
            uint8_t turn = PickWaveRotation(RotationKind(level), &expected);
            ASSERT_EQ(plain.size(), turned.size());
            for (size_t i = 0; i < plain.size(); ++i)
            {
                // The sum is cast to uint8_t so it wraps modulo 256, as a packed angle does;
                // widths are never turned.
                EXPECT_EQ(uint8_t(plain[i].angleStart + turn), turned[i].angleStart) << level << "/" << i;
                EXPECT_EQ(plain[i].angleWidth, turned[i].angleWidth);
            }
            turns[level].insert(turn);
            // Exactly the rotation's draws were taken, rotated or not.
            Vexel::Random unrotated(kMT19937, seed);
            SpawnList ignored;
            AppendWave(ignored, level, &unrotated, false, 1.0f);
            uint32_t next = expected.NextUInt32();
            EXPECT_EQ(next, random.NextUInt32()) << level;
            EXPECT_EQ(next, unrotated.NextUInt32()) << level;
        }
    }
    for (int level = 0; level < 64; ++level)
    {
        switch (RotationKind(level))
        {
        case WaveRotation::None:
            EXPECT_EQ(std::set<int>({0}), turns[level]) << level;
            break;
        case WaveRotation::HalfOrNone:
            EXPECT_EQ(std::set<int>({0, 128}), turns[level]) << level;
            break;
        case WaveRotation::Quarters:
            EXPECT_LE(turns[level].size(), 4u) << level;
            for (int t : turns[level])
                EXPECT_EQ(0, t % 64) << level;
            break;
        case WaveRotation::Any:
            // Twenty-four seeds must give more than twelve distinct turns for a level of kind Any.
            EXPECT_GT(turns[level].size(), 12u) << level;
            break;
        }
    }
    // A packed angle wraps: 200 turned by half a turn is 72.
    SpawnList list;
    list.push_back(SpawnRecord(0, 0.0f, 100.0f, EnemyKind::Peon));
    list[0].angleStart = 200;
    // 200 + 128 = 328, which wraps to 328 - 256 = 72.
    EXPECT_EQ(72, uint8_t(list[0].angleStart + 128));
}

TEST(SpawnWavesTest, LoopsComputeEachStepInSinglePrecision)
{
    // Level 43: fourteen Blockers two ticks apart, Carriers, then Hulk pairs
    // at +-1.85k: +180, +1, then (+4, +1) twenty-one times.
    SpawnList level43 = Level(43);
    // Indexes 0..13 are the Blockers, index 14 follows 60 ticks on, and the 22 Hulk pairs fill
    // 15..58, making 59.
    ASSERT_EQ(59u, level43.size());
    for (int i = 0; i < 14; ++i)
    {
        EXPECT_EQ(2, level43[i].delay);
        EXPECT_EQ(EnemyKind::Blocker, level43[i].kind);
    }
    EXPECT_EQ(PackDegrees(48.0f), level43[0].angleStart);
    EXPECT_EQ(PackDegrees(40.0f), level43[1].angleStart);
    EXPECT_EQ(PackDegrees(-24.0f), level43[12].angleStart);
    EXPECT_EQ(PackDegrees(-20.0f), level43[13].angleStart);
    EXPECT_EQ(60, level43[14].delay);
    for (int k = 1; k <= 22; ++k)
    {
        const SpawnRecord& first = level43[15 + 2 * (k - 1)];
        const SpawnRecord& second = level43[16 + 2 * (k - 1)];
        // Multiplied in float, as the generator does; the pair's two members take +angle and
        // -angle.
        float angle = 1.85f * static_cast<float>(k);
        // Only the first pair waits 180 ticks; later first members wait 4, and every second member
        // waits 1.
        EXPECT_EQ(k == 1 ? 180 : 4, first.delay) << k;
        EXPECT_EQ(1, second.delay) << k;
        EXPECT_EQ(PackDegrees(angle), first.angleStart) << k;
        EXPECT_EQ(PackDegrees(-angle), second.angleStart) << k;
        EXPECT_EQ(EnemyKind::Hulk, first.kind);
        EXPECT_EQ(PackRadius(225.0f), second.radiusMin);
    }

    // Level 59: five columns of three Carriers at 242/264/286, delays 4/3/2.
    // -70.6 packs to 206 in single precision (205 in double).
    SpawnList level59 = Level(59);
    ASSERT_EQ(22u, level59.size());
    // Packed angle expected for column c, row j; in column 3 the first row differs from the
    // others.
    const int columnAngles[5][3] = {
        {186, 186, 186}, {192, 192, 192}, {199, 199, 199}, {206, 205, 205}, {212, 212, 212}};
    for (int c = 0; c < 5; ++c)
    {
        for (int j = 0; j < 3; ++j)
        {
            // The columns begin at index 4, three records each, so column c row j is at 4 + 3c +
            // j.
            const SpawnRecord& r = level59[4 + 3 * c + j];
            EXPECT_EQ(4 - j, r.delay) << c << "/" << j;
            EXPECT_EQ(PackRadius(242.0f + 22.0f * j), r.radiusMin);
            EXPECT_EQ(columnAngles[c][j], r.angleStart) << c << "/" << j;
            EXPECT_EQ(EnemyKind::GreenCarrier, r.kind);
        }
    }

    // Level 56's fan: 28.8 + i x 3.4.
    SpawnList level56 = Level(56);
    ASSERT_EQ(58u, level56.size());
    for (int i = 0; i < 37; ++i)
        EXPECT_EQ(PackDegrees(28.8f + static_cast<float>(i) * 3.4f), level56[i].angleStart) << i;

    // Level 20: ten Predators on the first tick of the wave.
    SpawnList level20 = Level(20);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(0, level20[i].delay);
}

TEST(SpawnWavesTest, TutorialWavesAreStepsTenAndTwenty)
{
    // Step 10 gives five BasicTargets at speed 71; step 20 gives seven records, the last with
    // count 82 at speed 128.
    SpawnList ten;
    AppendTutorialWave(ten, 10);
    ASSERT_EQ(5u, ten.size());
    for (const SpawnRecord& r : ten)
    {
        EXPECT_EQ(EnemyKind::BasicTarget, r.kind);
        EXPECT_EQ(71, r.speed);
    }
    SpawnList twenty;
    AppendTutorialWave(twenty, 20);
    ASSERT_EQ(7u, twenty.size());
    EXPECT_EQ(82, twenty[6].count);
    EXPECT_EQ(128, twenty[6].speed);

    // Any other step leaves the list untouched, spent records and all.
    for (int step : {-1, 0, 3, 11, 19, 21})
    {
        SpawnList list = {SpawnRecord(0, 0.0f, 100.0f, EnemyKind::Peon, 0, 0),
                          SpawnRecord(6, 0.0f, 100.0f, EnemyKind::Peon, 2, 0)};
        AppendTutorialWave(list, step);
        ASSERT_EQ(2u, list.size()) << step;
        EXPECT_EQ(6, list[1].delay) << step;
    }

    // Behind the first wave, the second starts when the first has ended:
    // 0 + 10 + 25 + 20 + 20 = 75, plus one tick for the last target.
    AppendTutorialWave(ten, 20);
    // Five records from step 10 plus seven from step 20; index 5 is the second wave's first
    // record.
    ASSERT_EQ(12u, ten.size());
    EXPECT_EQ(5 + 76, ten[5].delay);
}

// Every designed level and both tutorial waves, byte for byte.
TEST(SpawnWavesTest, EveryWaveMatchesItsGoldenRecords)
{
    // Each block is a header "level N records M" or "tutorial N records M" followed by exactly M
    // hex lines; blank and '#' lines are skipped only where a header is expected.
    std::ifstream file(COBALT_SIMULATION_GOLDEN_DIR "/spawn_waves.txt");
    ASSERT_TRUE(file.is_open());
    std::string line;
    int waves = 0;
    std::set<int> levels;
    while (std::getline(file, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream header(line);
        std::string what, recordsWord;
        int index = -1;
        size_t count = 0;
        header >> what >> index >> recordsWord >> count;
        // The header must yield all four fields, with the literal word "records" third.
        ASSERT_TRUE(header && recordsWord == "records") << line;
        SpawnList list;
        if (what == "level")
        {
            list = Level(index);
            levels.insert(index);
        }
        else
        {
            ASSERT_EQ("tutorial", what) << line;
            AppendTutorialWave(list, index);
        }
        ++waves;
        ASSERT_EQ(count, list.size()) << line;
        for (size_t i = 0; i < count; ++i)
        {
            std::string expected;
            ASSERT_TRUE(std::getline(file, expected));
            EXPECT_EQ(expected, Hex(list[i])) << line << ", record " << i;
        }
    }
    // 66 blocks are 64 levels plus the two tutorial waves, and 64 distinct level indexes rule out
    // a level being checked twice while another is never checked.
    EXPECT_EQ(66, waves);
    EXPECT_EQ(64u, levels.size());
}

} // namespace
