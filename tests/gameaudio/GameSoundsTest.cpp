// GameSounds: the table, the jitter, the observer seam and a real play
// through the effects layer under the dummy audio driver.
#include "engine/audio/Effect.h"
#include "engine/audio/SoundEffects.h"
#include "engine/core/Random.h"
#include "game/audio/GameSoundTable.h"
#include "game/audio/GameSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// One record per observer callback: what is "play", "stop" or "set"; id holds the sound id for a
// play and the handle otherwise; a stop records volume and pitch as 0.
struct Call
{
    std::string what;
    int id;
    float volume, pitch;
};

// Appends every callback in arrival order, so the tests can check both the count and the order of
// calls.
class RecordingObserver : public GameSounds::IObserver
{
public:
    void OnPlay(int id, float volume, float pitch) override { calls.push_back({"play", id, volume, pitch}); }
    void OnStop(int handle) override { calls.push_back({"stop", handle, 0, 0}); }
    void OnSetVolumeAndPitch(int handle, float volume, float pitch) override
    {
        calls.push_back({"set", handle, volume, pitch});
    }
    std::vector<Call> calls;
};

// Installs an observer for one test and puts the previous one back.
class ObserverScope
{
public:
    // SetObserver returns the observer it replaces, so the destructor can put it back even when an
    // assertion returns early from the test.
    ObserverScope() : previous(GameSounds::SetObserver(&observer)) {}
    ~ObserverScope() { GameSounds::SetObserver(previous); }
    RecordingObserver observer;

private:
    GameSounds::IObserver* previous;
};

// Counts the table ids from 0 to kCount - 1 whose effect has been created. The tests use it to
// check that a call built no effect.
int CreatedCount()
{
    int n = 0;
    for (int id = 0; id < GameSoundTable::kCount; ++id)
        n += GameSoundTable::CreatedEffect(id) != nullptr;
    return n;
}

} // namespace

TEST(GameSounds, NothingIsCreatedBeforeTheFirstPlayAndStopsBeforeThenDoNothing)
{
    // Holds only while nothing has been played yet in this process. Later tests compare counts
    // before and after instead of against zero.
    ASSERT_EQ(CreatedCount(), 0);
    ObserverScope scope;
    // Handle 3 belongs to no effect, yet both Stop and SetVolumeAndPitch still reach the observer,
    // so two calls are recorded.
    GameSounds::Stop(3);
    GameSounds::SetVolumeAndPitch(3, 0.5f, 0.7f);
    EXPECT_EQ(CreatedCount(), 0);
    ASSERT_EQ(scope.observer.calls.size(), 2u);
    EXPECT_EQ(scope.observer.calls[0].what, "stop");
    EXPECT_EQ(scope.observer.calls[1].what, "set");
    EXPECT_EQ(scope.observer.calls[1].volume, 0.5f);
    EXPECT_EQ(scope.observer.calls[1].pitch, 0.7f);
}

TEST(GameSounds, IdsOutsideTheTablePlayNothingAndCreateNothing)
{
    int before = CreatedCount();
    // The ids are just below the table, exactly one past the last id (Count), far above and far
    // below. Each must give handle -1 and no entry.
    for (int id : {-1, int(GameSound::Count), 100, -100000})
    {
        EXPECT_EQ(GameSounds::Play(id, 1.0f, 1.0f), -1) << id;
        EXPECT_EQ(GameSoundTable::Entry(id), nullptr) << id;
    }
    EXPECT_EQ(CreatedCount(), before);
}

TEST(GameSounds, TheTableNamesTheGeneratedFilesWithTheirVoices)
{
    struct Row
    {
        const char* asset;
        int instances, priority;
        bool loops;
    };
    // Rows are indexed by sound id in the loop below, so this array must match GameSound::Count
    // row for row.
    const Row rows[9] = {
        {"explosion_rcq1", 4, 50, false},
        {"explosion_rcq2", 4, 60, false},
        {"explosion_rcq5", 3, 70, false},
        {"explosion_rcq4", 3, 80, false},
        {"explosion_rcq0", 3, 10, false},
        {"beam_charge", 2, 110, true},
        {"beam_fire__81103__Pellwick__Blast_Revisited", 1, 120, false},
        {"laserfire", 1, 130, true},
        {"sfx_menubeep", 2, 100, false},
    };
    for (int id = 0; id < GameSound::Count; ++id)
    {
        // The effect is made at the first play, playing or not.
        GameSounds::Play(id, 0.0f, 1.0f);
        Vexel::Audio::Effect* effect = GameSoundTable::CreatedEffect(id);
        ASSERT_NE(effect, nullptr) << id;
        EXPECT_EQ(effect->GetName(), rows[id].asset) << id;
        EXPECT_EQ(effect->GetInstanceCount(), rows[id].instances) << id;
        EXPECT_EQ(effect->GetPriority(), rows[id].priority) << id;
        // The per-instance byte is the loop flag; the mode is the steal policy.
        EXPECT_EQ(effect->IsLooping(), rows[id].loops) << id;
        EXPECT_EQ(effect->GetStealPolicy(), int(Vexel::Audio::StealPolicy::RestartOldest)) << id;
        EXPECT_EQ(effect->GetVolumeFactor(), 1.0f) << id;
        // A second play keeps the same effect.
        GameSounds::Play(id, 0.0f, 1.0f);
        EXPECT_EQ(GameSoundTable::CreatedEffect(id), effect);
    }
}

TEST(GameSounds, SoundsWithoutJitterPlayAtExactlyTheirBaseTimesTheArguments)
{
    // A fixed seed makes the draws repeat from run to run.
    Vexel::Random random(1, 123184);
    const float args[][2] = {{1.0f, 1.0f}, {0.65f, 0.9f}, {0.3f, 0.22f}, {1.2f, 1.2f}, {0.0f, 2.5f}};
    // In table order these are ids 5 to 8, the rows past the five explosions.
    for (int id = GameSound::CannonCharge; id <= GameSound::MenuBeep; ++id)
    {
        GameSoundEntry const& e = *GameSoundTable::Entry(id);
        for (auto const& a : args)
        {
            float v, p;
            GameSoundTable::Jitter(e, random, a[0], a[1], v, p);
            // The cannon shot keeps base volume 0.95 and draws its pitch in [0.9, 1.05) times the
            // argument. For example, arguments 0.65 and 0.9 give volume 0.6175 and pitch in [0.81,
            // 0.945).
            if (id == GameSound::CannonShot)
            {
                // The cannon shot varies its pitch only.
                EXPECT_EQ(v, 0.95f * a[0]);
                EXPECT_GE(p, 0.9f * a[1]);
                EXPECT_LT(p, 1.05f * a[1]);
            }
            else
            {
                // The first two checks fix the result as base times argument. The next two add
                // that both bases are 1, so arguments 0.3 and 0.22 come back unchanged.
                EXPECT_EQ(v, e.volumeBase * a[0]) << id;
                EXPECT_EQ(p, e.pitchBase * a[1]) << id;
                EXPECT_EQ(v, a[0]);
                EXPECT_EQ(p, a[1]);
            }
        }
    }
}

TEST(GameSounds, TheSmallExplosionVariesOverItsWholeRange)
{
    Vexel::Random random(1, 123184);
    GameSoundEntry const& e = *GameSoundTable::Entry(GameSound::SmallExplosion);
    float vMin = 10, vMax = 0, pMin = 10, pMax = 0;
    // 4000 draws must stay inside [0.45, 0.65) for volume and [1.21, 1.66) for pitch. The min and
    // max checks after the loop then require coming within 0.002 of each volume end and 0.005 of
    // each pitch end, so a narrowed range fails.
    for (int i = 0; i < 4000; ++i)
    {
        float v, p;
        GameSoundTable::Jitter(e, random, 1.0f, 1.0f, v, p);
        ASSERT_GE(v, 0.45f);
        ASSERT_LT(v, 0.65f);
        ASSERT_GE(p, 1.21f);
        ASSERT_LT(p, 1.66f);
        vMin = std::min(vMin, v), vMax = std::max(vMax, v), pMin = std::min(pMin, p),
        pMax = std::max(pMax, p);
    }
    EXPECT_LT(vMin, 0.452f);
    EXPECT_GT(vMax, 0.648f);
    EXPECT_LT(pMin, 1.215f);
    EXPECT_GT(pMax, 1.655f);
}

TEST(GameSounds, TheVolumeJitterIsDrawnBeforeThePitchJitter)
{
    // Both generators share a seed, so reference replays the exact draws Jitter should make, first
    // volume and then pitch.
    Vexel::Random random(1, 123184), reference(1, 123184);
    GameSoundEntry const& e = *GameSoundTable::Entry(GameSound::HeavyExplosion);
    float v, p;
    GameSoundTable::Jitter(e, random, 2.0f, 0.5f, v, p);
    float first = reference.NextFloat(0.0f, e.volumeJitter);
    float second = reference.NextFloat(0.0f, e.pitchJitter);
    // Each draw uses its own jitter range, so drawing pitch first would yield different values and
    // fail these exact checks.
    EXPECT_EQ(v, (e.volumeBase + first) * 2.0f);
    EXPECT_EQ(p, (e.pitchBase + second) * 0.5f);
}

TEST(GameSounds, TheMenuBeepPlaysSoundEightAtItsVariantsPitch)
{
    ObserverScope scope;
    const struct
    {
        int variant;
        float pitch;
    } cases[] = {{0, 1.2f}, {1, 0.8f}, {2, 1.0f}, {-1, 1.0f}, {57, 1.0f}};
    for (auto const& c : cases)
        GameSounds::PlayMenuBeep(c.variant);
    ASSERT_EQ(scope.observer.calls.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(scope.observer.calls[i].what, "play");
        EXPECT_EQ(scope.observer.calls[i].id, GameSound::MenuBeep);
        EXPECT_EQ(scope.observer.calls[i].volume, 1.2f);
        EXPECT_EQ(scope.observer.calls[i].pitch, cases[i].pitch) << cases[i].variant;
    }
}

TEST(GameSounds, TheObserverSeesTheCallersArgumentsAndHandsBackThePreviousOne)
{
    RecordingObserver first, second;
    GameSounds::IObserver* original = GameSounds::SetObserver(&first);
    // Chaining the calls checks the hand-back: installing second returns first.
    EXPECT_EQ(GameSounds::SetObserver(&second), &first);
    GameSounds::Play(GameSound::SmallExplosion, 0.3f, 0.4f);
    // Id 12 lies outside the table, yet the observer still records the play with the caller's id.
    GameSounds::Play(12, 1.0f, 1.0f);
    EXPECT_EQ(GameSounds::SetObserver(original), &second);
    EXPECT_TRUE(first.calls.empty());
    ASSERT_EQ(second.calls.size(), 2u);
    EXPECT_EQ(second.calls[0].id, GameSound::SmallExplosion);
    EXPECT_EQ(second.calls[0].volume, 0.3f);
    EXPECT_EQ(second.calls[0].pitch, 0.4f);
    EXPECT_EQ(second.calls[1].id, 12);
}

// The real effects layer over SDL_mixer's dummy driver and the generated
// WAV files.
TEST(GameSounds, PlaysStopsAndAdjustsThroughTheEffectsLayer)
{
    setenv("COBALT_KEEP_DATA", VEXEL_DATA_DIR, 1);
    Vexel::Audio::SoundEffects::Initialize(8, true);
    // The destructor runs Shutdown on every way out of the test, including GTEST_SKIP and failed
    // ASSERTs.
    struct Closing
    {
        ~Closing() { Vexel::Audio::SoundEffects::Shutdown(); }
    } closing;
    if (!Vexel::Audio::SoundEffects::IsActive())
        GTEST_SKIP() << "no audio device, not even the dummy driver";

    int beep = GameSounds::Play(GameSound::MenuBeep, 1.0f, 1.0f);
    ASSERT_GE(beep, 0);
    // By the table's order, 8 is the menu beep, 5 the cannon charge and 7 the auto-fire loop.
    Vexel::Audio::Effect* effect = GameSoundTable::CreatedEffect(8);
    EXPECT_TRUE(effect->IsPlaying(beep));
    int charge = GameSounds::Play(GameSound::CannonCharge, 0.2f, 0.25f);
    ASSERT_GE(charge, 0);
    // Handles from different effects must differ, since Stop and SetVolumeAndPitch take only the
    // handle.
    EXPECT_NE(charge, beep);
    GameSounds::SetVolumeAndPitch(charge, 0.1f, 0.3f);
    EXPECT_TRUE(GameSoundTable::CreatedEffect(5)->IsPlaying(charge));
    GameSounds::Stop(charge);
    EXPECT_FALSE(GameSoundTable::CreatedEffect(5)->IsPlaying(charge));
    EXPECT_TRUE(effect->IsPlaying(beep));
    GameSounds::Stop(beep);
    EXPECT_FALSE(effect->IsPlaying(beep));
    // The laser loop has one instance and restarts it when asked again.
    int shot = GameSounds::Play(GameSound::AutoFire, 0.65f, 0.9f);
    // With one instance and RestartOldest, the second play takes over the only voice, so the first
    // handle stops playing.
    int again = GameSounds::Play(GameSound::AutoFire, 0.65f, 0.9f);
    ASSERT_GE(again, 0);
    EXPECT_FALSE(GameSoundTable::CreatedEffect(7)->IsPlaying(shot));
    EXPECT_TRUE(GameSoundTable::CreatedEffect(7)->IsPlaying(again));
    // Stopping the loop leaves nothing playing before Closing shuts the effects layer down.
    GameSounds::Stop(again);
}
