// The limits of a game's counters: a saved game past one is refused with a
// line naming the field, and in play every counter that grows stops at its
// limit instead of wrapping (run under UBSan, a wrap is a failure).
#include "tests/simulation/SimulationTestSupport.h"
#include "tests/support/LogCapture.h"

#include "game/simulation/EnemyType.h"
#include "game/simulation/GameLimits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace SimTest;
namespace Limits = GameLimits;

namespace
{

// A Classic game in which the still bullet kills a Peon on the first tick.
SavedGame OneKill(EnemyKind::Enum kind = EnemyKind::Peon)
{
    // The enemy record's last argument is its health, set to 10 instead of the kind's full hit
    // points. This lets the same one-tick kill work when a tougher kind is passed, as the
    // SnakeBoss score case below does.
    SavedGame game;
    const Vector2 at(0.0f, -300.0f);
    game.enemies.push_back(EnemyRecord::At(kind, at, 10, 10));
    game.bullets.push_back(StillBullet(at));
    return game;
}

// A Classic game whose wave is over: the next tick starts wave + 1.
SavedGame WaveDone(int32_t wave)
{
    // With the spawn list emptied, nothing is left for the current wave to bring in.
    SavedGame game;
    game.spawns.clear();
    game.waveNumber = wave;
    return game;
}

// One row per saved counter. It holds the trace name, the text the refusal uses for the field, a
// setter, the highest value play may reach, and the largest value the field's own type can hold.
struct FieldCase
{
    const char* name;
    const char* field; // as the refusal names it
    // The setter narrows the 64-bit value to the field's type. Every value this test passes
    // (typeMax, limit and limit + 1) is meant to fit that type unchanged.
    void (*set)(SavedGame&, uint64_t);
    uint64_t limit;
    uint64_t typeMax;
};

// The type maxima are widened to uint64_t so signed and unsigned fields share one table and one
// loop.
const uint64_t kInt32Max = uint64_t(std::numeric_limits<int32_t>::max());
const uint64_t kInt64Max = uint64_t(std::numeric_limits<int64_t>::max());
const uint64_t kUInt64Max = std::numeric_limits<uint64_t>::max();

// Both casualty rows expect the same field text. LossFreePopulation sets population too, because a
// population above the loss-free one is refused for that reason instead of the range.
const FieldCase kFieldCases[] = {
    {"Seconds", "seconds", [](SavedGame& g, uint64_t v) { g.seconds = int32_t(v); }, Limits::kMaxSeconds,
     kInt32Max},
    {"StateTicks", "state ticks", [](SavedGame& g, uint64_t v) { g.stateTicks = int32_t(v); },
     Limits::kMaxTicks, kInt32Max},
    {"WaveNumber", "wave number", [](SavedGame& g, uint64_t v) { g.waveNumber = int32_t(v); },
     Limits::kMaxWaveNumber, kInt32Max},
    {"Kills", "kills", [](SavedGame& g, uint64_t v) { g.kills = int32_t(v); }, Limits::kMaxKills, kInt32Max},
    {"CannonCharges", "cannon charges", [](SavedGame& g, uint64_t v) { g.cannonCharges = int32_t(v); },
     Limits::kMaxCannonCharges, kInt32Max},
    {"Multiplier", "multiplier", [](SavedGame& g, uint64_t v) { g.multiplier = int64_t(v); },
     uint64_t(Limits::kMaxMultiplier), kInt64Max},
    {"Score", "score", [](SavedGame& g, uint64_t v) { g.score = v; }, Limits::kMaxScore, kUInt64Max},
    {"LossFreePopulation", "loss-free population",
     [](SavedGame& g, uint64_t v) { g.population = g.lossFreePopulation = v; }, Limits::kMaxPopulation,
     kUInt64Max},
    {"RedCasualties", "casualties", [](SavedGame& g, uint64_t v) { g.casualties[0] = v; },
     Limits::kMaxCasualties, kUInt64Max},
    {"GreenCasualties", "casualties", [](SavedGame& g, uint64_t v) { g.casualties[1] = v; },
     Limits::kMaxCasualties, kUInt64Max},
};
} // namespace

TEST(SimulationLimits, ACounterPastItsLimitIsRefusedByName)
{
    for (FieldCase const& c : kFieldCases)
    {
        // Two values past the limit are tried: the type's own maximum and the first value past the
        // limit. For Seconds these are INT32_MAX and kMaxSeconds + 1.
        for (uint64_t value : {c.typeMax, c.limit + 1})
        {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(value));
            // OneKill is otherwise a valid game, so the changed field is the only reason for a
            // refusal.
            SavedGame game = OneKill();
            c.set(game, value);
            std::unique_ptr<Simulation> sim = MakeSimulation(4);
            // The capture starts here, so only lines written by the load are counted.
            TestSupport::LogCapture log;
            EXPECT_FALSE(LoadBytes(*sim, game.Bytes()));
            ASSERT_EQ(1u, log.Lines().size());
            // For example, a kills value of INT32_MAX must appear as "kills 2147483647 is out of
            // range".
            const std::string named = std::string(c.field) + " " + std::to_string(value) + " is out of range";
            EXPECT_NE(std::string::npos, log.Lines()[0].message.find(named)) << log.Lines()[0].message;
            // A refused load leaves the simulation in mode 0, not in the mode of the game it read.
            EXPECT_EQ(0, sim->GetMode());
        }
        // The limit itself is a game that play can reach.
        SCOPED_TRACE(std::string(c.name) + " at its limit");
        SavedGame game = OneKill();
        c.set(game, c.limit);
        EXPECT_TRUE(FromSave(game));
    }
}

namespace
{
struct GrowCase
{
    const char* name;
    SavedGame game; // a counter one below its limit, and what makes it grow
    uint64_t (*read)(SimulationView const&);
    uint64_t limit;
};

std::vector<GrowCase> GrowCases()
{
    std::vector<GrowCase> cases;
    SavedGame game;
    game.seconds = Limits::kMaxSeconds - 1;
    cases.push_back({"Seconds", game, [](SimulationView const& v) { return uint64_t(v.Seconds()); },
                     uint64_t(Limits::kMaxSeconds)});
    // The default game needs no changes for ticks to keep growing.
    game = SavedGame(); // a wave waiting on a far spawn runs on
    game.stateTicks = Limits::kMaxTicks - 1;
    cases.push_back({"StateTicks", game, [](SimulationView const& v) { return uint64_t(v.StateTicks()); },
                     uint64_t(Limits::kMaxTicks)});
    // The next tick starts wave kMaxWaveNumber, which is exactly the limit.
    game = WaveDone(Limits::kMaxWaveNumber - 1);
    cases.push_back({"WaveNumber", game, [](SimulationView const& v) { return uint64_t(v.WaveNumber()); },
                     uint64_t(Limits::kMaxWaveNumber)});
    game = WaveDone(9); // wave 10 brings a charge
    game.cannonCharges = Limits::kMaxCannonCharges - 1;
    cases.push_back({"CannonCharges", game,
                     [](SimulationView const& v) { return uint64_t(v.CannonCharges()); },
                     uint64_t(Limits::kMaxCannonCharges)});
    game = OneKill();
    game.kills = Limits::kMaxKills - 1;
    cases.push_back({"Kills", game, [](SimulationView const& v) { return uint64_t(v.Kills()); },
                     uint64_t(Limits::kMaxKills)});
    game = OneKill();
    game.multiplier = Limits::kMaxMultiplier - 1;
    cases.push_back({"Multiplier", game, [](SimulationView const& v) { return uint64_t(v.Multiplier()); },
                     uint64_t(Limits::kMaxMultiplier)});
    game = OneKill();
    game.score = Limits::kMaxScore - 1;
    cases.push_back({"Score", game, [](SimulationView const& v) { return v.Score(); }, Limits::kMaxScore});
    // The largest multiplier times a boss's 100 points is past 64 bits.
    game = OneKill(EnemyKind::SnakeBoss);
    // Here the multiplier is at its limit, not one below. The score starts below kMaxScore, so the
    // case checks that a product too large for 64 bits is clamped instead of wrapping.
    game.multiplier = Limits::kMaxMultiplier;
    cases.push_back({"ScoreOfTheLargestMultiplier", game, [](SimulationView const& v) { return v.Score(); },
                     Limits::kMaxScore});
    game = SavedGame(); // an intermission grows the population
    game.waveState = 0;
    // Both population counters start equal and one below the limit. The same game feeds this case
    // and the next, each reading one of the two counters.
    game.population = game.lossFreePopulation = Limits::kMaxPopulation - 1;
    cases.push_back({"LossFreePopulation", game,
                     [](SimulationView const& v) { return v.LossFreePopulation(); }, Limits::kMaxPopulation});
    cases.push_back(
        {"Population", game, [](SimulationView const& v) { return v.Population(); }, Limits::kMaxPopulation});
    game = SavedGame(); // a Peon landing costs its faction people
    // The slot is chosen through the Peon's own faction, the same index the reader below uses.
    game.casualties[EnemyType::Get(EnemyKind::Peon).faction] = Limits::kMaxCasualties - 1;
    game.enemies.push_back(EnemyRecord::At(EnemyKind::Peon, Vector2(0.0f, 40.5f)));
    cases.push_back({"Casualties", game,
                     [](SimulationView const& v)
                     { return v.Casualties(EnemyType::Get(EnemyKind::Peon).faction); },
                     Limits::kMaxCasualties});
    return cases;
}
} // namespace

TEST(SimulationLimits, CountersJustBelowTheirLimitStopThere)
{
    for (GrowCase const& c : GrowCases())
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Simulation> sim = FromSave(c.game);
        ASSERT_TRUE(sim);
        // The counter must start below its limit, so reaching the limit proves it grew and did not
        // merely load there.
        ASSERT_GT(c.limit, c.read(sim->View()));
        Ticks(*sim, 120);
        EXPECT_EQ(c.limit, c.read(sim->View()));
        // What it saves now is a game that loads again.
        std::unique_ptr<Simulation> again = MakeSimulation(9);
        EXPECT_TRUE(LoadBytes(*again, SaveBytes(*sim)));
    }
}

TEST(SimulationLimits, ASurrenderAtTheLimitStopsThere)
{
    SavedGame game;
    // Faction 0 is one below the limit and faction 1 is already at it. A surrender must lift the
    // first to the limit and leave the second there, not push either past it.
    game.casualties[0] = Limits::kMaxCasualties - 1;
    game.casualties[1] = Limits::kMaxCasualties;
    std::unique_ptr<Simulation> sim = FromSave(game);
    ASSERT_TRUE(sim);
    sim->Surrender();
    EXPECT_EQ(Limits::kMaxCasualties, sim->View().Casualties(0));
    EXPECT_EQ(Limits::kMaxCasualties, sim->View().Casualties(1));
    std::unique_ptr<Simulation> again = MakeSimulation(9);
    EXPECT_TRUE(LoadBytes(*again, SaveBytes(*sim)));
}

// Each of the kCount kinds is checked by index against the limit on a single multiplier step.
TEST(SimulationLimits, NoKindRaisesTheMultiplierFasterThanTheLimitsAllow)
{
    for (int kind = 0; kind < EnemyType::kCount; kind++)
        EXPECT_LE(int(EnemyType::Get(kind).multiplierStep), Limits::kMaxMultiplierStep) << kind;
}
