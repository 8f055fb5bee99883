/*
 * Tests the cannon's charge line against a sound observer that logs every play, stop and volume
 * change instead of sounding them. The first test only updates a fresh line and checks that it
 * charges to full, pulses, keeps its phase in [0, 1), starts its charge loop and never finishes.
 * The second discharges it and checks that the shot plays exactly once however often Discharge is
 * called, then runs the line until it finishes. Each SoundLog is declared before the line it
 * watches, so it is installed for every call the test makes.
 */
#include "game/audio/GameSounds.h"
#include "game/simulation/SimBeamChargeLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// One update step at 30 a second, the step both tests drive the line with.
const float kTick = 1.0f / 30.0f;

// Logs each call GameSounds passes to its observer, in order. It installs itself in the
// constructor and puts back whatever observer was there before in the destructor, so logs can
// nest.
struct SoundLog : GameSounds::IObserver
{
    struct Call
    {
        char what; // 'p'lay, 's'top, 'v'olume
        // The sound id for a play, the handle for a stop or a volume change.
        int id;
        float volume, pitch;
    };
    std::vector<Call> calls;
    // Whatever SetObserver returned when this log was installed; handed back on destruction.
    GameSounds::IObserver* previous;

    SoundLog() : previous(GameSounds::SetObserver(this)) {}
    ~SoundLog() override { GameSounds::SetObserver(previous); }

    void OnPlay(int id, float volume, float pitch) override { calls.push_back(Call{'p', id, volume, pitch}); }
    void OnStop(int handle) override { calls.push_back(Call{'s', handle, 0.0f, 0.0f}); }
    void OnSetVolumeAndPitch(int handle, float volume, float pitch) override
    {
        calls.push_back(Call{'v', handle, volume, pitch});
    }
    // Counts the plays of one sound id; stops and volume changes are not counted.
    int Plays(int id) const
    {
        int n = 0;
        for (Call const& c : calls)
            n += c.what == 'p' && c.id == id;
        return n;
    }
};

// ticksToFull keeps only the first tick at which the charge reads exactly 1; the line must also
// report not finished on every one of the 300 ticks.
TEST(SimBeamChargeLineTest, ChargesAndNeverFinishesWithoutADischarge)
{
    SoundLog sounds;
    SimBeamChargeLine line;
    EXPECT_EQ(1.0f, line.GetLevel());
    EXPECT_EQ(0.05f, line.GetPitch());
    int ticksToFull = 0;
    for (int i = 1; i <= 300; ++i)
    {
        line.Update(kTick);
        if (ticksToFull == 0 && line.GetCharge() == 1.0f)
            ticksToFull = i;
        EXPECT_FALSE(line.IsFinished());
    }
    // A rate of 2.2 a second needs 0.4545 s to reach 1, which is 13.6 ticks, so the 14th tick is
    // the first at full charge.
    EXPECT_EQ(14, ticksToFull); // 1 / 2.2 s
    EXPECT_EQ(1.0f, line.GetLevel());
    EXPECT_EQ(1.0f, line.GetPulse());
    EXPECT_GE(line.GetPhase(), 0.0f);
    EXPECT_LT(line.GetPhase(), 1.0f);
    // The charge loop is asked for once the smoothed volume passes
    // 0.005, which it does on the second tick.
    ASSERT_FALSE(sounds.calls.empty());
    EXPECT_EQ('p', sounds.calls[0].what);
    EXPECT_EQ(GameSound::CannonCharge, sounds.calls[0].id);
    EXPECT_GT(sounds.calls[0].volume, 0.005f);
    // Charging alone never plays the shot.
    EXPECT_EQ(0, sounds.Plays(GameSound::CannonShot));
}

TEST(SimBeamChargeLineTest, DischargeFadesOutOnceAndFiresOnce)
{
    SoundLog sounds;
    SimBeamChargeLine line;
    for (int i = 0; i < 20; ++i)
        line.Update(kTick);
    line.Discharge(true);
    EXPECT_TRUE(line.IsDischarging());
    EXPECT_TRUE(line.HasSound());
    EXPECT_EQ(1, sounds.Plays(GameSound::CannonShot));
    // The shot is the last call logged, at full volume and normal pitch.
    EXPECT_EQ(1.0f, sounds.calls.back().volume);
    EXPECT_EQ(1.0f, sounds.calls.back().pitch);

    line.Discharge(false); // a second call changes nothing
    EXPECT_TRUE(line.HasSound());
    EXPECT_EQ(1, sounds.Plays(GameSound::CannonShot));

    // The cap of 1000 ticks keeps a line that never finishes from hanging the test; the assertion
    // below then reports it.
    int ticks = 0;
    while (!line.IsFinished() && ticks < 1000)
    {
        line.Update(kTick);
        ++ticks;
    }
    EXPECT_TRUE(line.IsFinished());
    EXPECT_LE(line.GetLevel(), 0.0f);
    // The level falls 1.76 per second: at least 17 ticks to reach 0.
    EXPECT_GE(ticks, 17);

    // A line discharged with false before any update plays no shot: the count stays at the first
    // line's one, and it reports no sound.
    SimBeamChargeLine quiet;
    quiet.Discharge(false);
    EXPECT_EQ(1, sounds.Plays(GameSound::CannonShot));
    EXPECT_FALSE(quiet.HasSound());
}

} // namespace
