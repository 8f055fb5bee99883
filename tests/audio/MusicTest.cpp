// The music module and its command thread against the real mixer on SDL's
// dummy driver, with the build's generated tracks and a short MP3 made here
// with the lame encoder. Command sequences are read off the thread's
// observer as they are queued, on the main thread, so they do not depend on
// when the thread runs them.
#include "engine/audio/BGMusic.h"
#include "engine/audio/Music.h"
#include "engine/audio/ParamFactor.h"

#include "tests/audio/AudioTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

using namespace Vexel::Audio;
using AudioTest::CommandRecorder;
using AudioTest::WaitFor;
using Words = std::vector<std::string>;

namespace
{

// Time limit passed to every WaitFor and BGMusicWaitIdle below; the held-command test passes 50
// instead so that its wait is expected to run out.
const int kWait = 10000;

// Gives the path of a generated track without its extension, for example "Menu" becomes
// DataDirectory() + "/Menu"; Music::Play takes names in this form.
std::string Track(const char* name)
{
    return AudioTest::DataDirectory() + "/" + name;
}

// Words expected for a load command: the module adds ".mp3" to the name it was given, so
// ".../Menu" with id 5 is expected as "load .../Menu.mp3 5".
std::string Load(std::string const& name, int id)
{
    return "load " + name + ".mp3 " + std::to_string(id);
}

// Collects, in order, the names sent by Music::Started and Music::Stopped; a subscription is made
// and removed with this object's address, so every test that subscribes one unsubscribes it before
// it leaves scope.
struct NameLog
{
    Words started, stopped;
    void OnStarted(std::string const& name) { started.push_back(name); }
    void OnStopped(std::string const& name) { stopped.push_back(name); }
};

class MusicTest : public ::testing::Test
{
protected:
    // Runs once for the whole suite: it initializes the music module and writes a short MP3 into a
    // temporary folder that lasts until TearDownTestSuite.
    static void SetUpTestSuite()
    {
        Music::Initialize(true);
        directory = new TempDirectory();
        // A third of a second of 44.1 kHz stereo, encoded as the game's
        // tracks are.
        std::vector<int16_t> samples;
        // 44100 / 3 gives 14700 frames, each pushed twice for left and right. The value flips
        // every 50 frames, so one period is 100 frames, a square wave of 441 Hz.
        for (int i = 0; i < 44100 / 3; ++i)
        {
            const int16_t value = int16_t((i % 100 < 50) ? 6000 : -6000);
            samples.push_back(value);
            samples.push_back(value);
        }
        AudioTest::WriteFile(directory->File("short.wav"), AudioTest::MakeWav(2, 44100, samples));
        const std::string command = "lame --quiet -b 128 --resample 44.1 " + directory->File("short.wav") +
                                    " " + directory->File("short.mp3");
        // std::system returns 0 only when the encoder ran and succeeded, so a missing encoder
        // leaves encoded false instead of failing the suite; tests that need the short track
        // assert on it or skip that part.
        encoded = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite()
    {
        delete directory;
        directory = nullptr;
    }

    void SetUp() override
    {
        // Every test starts from the same state: the command thread running, music enabled at
        // volume 1 and active, an empty queue, and a recorder holding nothing, so the commands a
        // test reads are only its own.
        ASSERT_TRUE(BGMusicIsRunning());
        Music::SetEnabled(true);
        Music::SetVolume(1.0f);
        ASSERT_TRUE(Music::IsActive());
        ClearQueue();
        recorder.Clear();
    }
    void TearDown() override
    {
        // Emptying the queue and then waiting for the thread to go idle keeps this test's commands
        // from running into the next one.
        ClearQueue();
        EXPECT_TRUE(BGMusicWaitIdle(kWait));
    }

    // Replace drops every queued track and leaves one started; stopping it
    // takes it away.
    void ClearQueue()
    {
        // Each round plays a track with Replace, which drops the queue, then stops it. The loop is
        // bounded at three rounds so that a queue that never empties ends in the assertion below
        // rather than looping forever.
        for (int i = 0; i < 3 && Music::GetQueueLength() > 0; ++i)
        {
            Music::Play(Track("Menu"), MusicQueueMode::Replace, MusicPlayMode::Repeat, 1.0f, 0.0f);
            Music::StopCurrent(false, 1.0f);
        }
        ASSERT_EQ(Music::GetQueueLength(), 0);
        // Without this wait, the clearing commands could still be executed after the caller has
        // cleared the recorder, and they would show up in its executed list.
        ASSERT_TRUE(BGMusicWaitIdle(kWait));
    }

    // The short MP3 without its extension, in the form Music::Play takes.
    static std::string ShortTrack() { return directory->File("short"); }

    static TempDirectory* directory;
    static bool encoded;
    // Per test: it keeps the commands as they are queued and as the thread executes them, and
    // counts how often the thread has gone to sleep (Waits).
    CommandRecorder recorder;
};

TempDirectory* MusicTest::directory = nullptr;
bool MusicTest::encoded = false;

TEST_F(MusicTest, StartingATrackLoadsItsFileAndPlaysIt)
{
    struct Case
    {
        int playMode;
        bool once;
    };
    // Repeat only loops. OnceThenNext and Once both add "once 1" after "looped". Each case starts
    // from an empty queue.
    for (Case test : {Case{MusicPlayMode::Repeat, false}, Case{MusicPlayMode::OnceThenNext, true},
                      Case{MusicPlayMode::Once, true}})
    {
        ClearQueue();
        recorder.Clear();
        const int id = Music::Play(Track("Menu"), MusicQueueMode::Replace, test.playMode, 1.0f, 0.0f);
        ASSERT_GT(id, 0);
        // On an empty queue a Replace loads the file under the id Play returned, then queues
        // "looped", "once 1" for the play-once modes only, and "volume 1".
        Words expected{Load(Track("Menu"), id), "looped"};
        if (test.once)
            expected.push_back("once 1");
        expected.push_back("volume 1");
        EXPECT_EQ(recorder.QueuedWords(), expected) << test.playMode;
        EXPECT_EQ(Music::GetQueueLength(), 1);
    }
}

TEST_F(MusicTest, ReplaceStopsTheCurrentTrackAndDropsTheQueue)
{
    const int first = Music::Play(Track("Menu"), MusicQueueMode::Replace, MusicPlayMode::Repeat, 1.0f, 0.0f);
    Music::Play(Track("Win"), MusicQueueMode::Append, MusicPlayMode::Once, 1.0f, 0.0f);
    Music::Play(Track("Tutorial"), MusicQueueMode::Append, MusicPlayMode::Once, 1.0f, 0.0f);
    ASSERT_EQ(Music::GetQueueLength(), 3);
    NameLog names;
    Music::Stopped().Subscribe(Vexel::Action<std::string const&>(&names, &NameLog::OnStopped));
    recorder.Clear();

    // The mode here is 7, not a named constant. The expected commands and queue length that follow
    // are those of a Replace.
    const int second = Music::Play(Track("InGame"), 7, MusicPlayMode::Repeat, 1.0f, 0.0f);
    // Ids count up by one for each Play: Win and Tutorial took first + 1 and first + 2, so this
    // fourth play gets first + 3.
    EXPECT_EQ(second, first + 3);
    // The replaced track is first cleared of play-once ("once 0") and stopped, then the new track
    // is loaded under its own id.
    EXPECT_EQ(recorder.QueuedWords(),
              (Words{"once 0", "stop", Load(Track("InGame"), second), "looped", "volume 1"}));
    EXPECT_EQ(Music::GetQueueLength(), 1);
    EXPECT_EQ(Music::GetTrackState(first), MusicTrackState::Absent);
    // Stopped fires only for the track that was playing. The two dropped tracks that were waiting
    // send no name.
    EXPECT_EQ(names.stopped, Words{Track("Menu")});
    Music::Stopped().Unsubscribe(&names);
}

TEST_F(MusicTest, AppendedTracksWaitForTheCurrentOne)
{
    NameLog names;
    Music::Started().Subscribe(Vexel::Action<std::string const&>(&names, &NameLog::OnStarted));
    const int first =
        Music::Play(Track("Menu"), MusicQueueMode::Append, MusicPlayMode::OnceThenNext, 1.0f, 0.0f);
    // An Append on an empty queue starts the track at once, with the same command sequence as a
    // Replace.
    EXPECT_EQ(recorder.QueuedWords(), (Words{Load(Track("Menu"), first), "looped", "once 1", "volume 1"}));
    recorder.Clear();
    const int second =
        Music::Play(Track("Win"), MusicQueueMode::Append, MusicPlayMode::OnceThenNext, 1.0f, 0.0f);
    // A second Append queues no command. The track only waits behind the current one.
    EXPECT_TRUE(recorder.QueuedWords().empty());
    EXPECT_EQ(Music::GetQueueLength(), 2);
    EXPECT_EQ(Music::GetTrackState(second), MusicTrackState::Waiting);

    // Stopping the first with "continue" starts the second at once.
    recorder.Clear();
    Music::StopCurrentAndContinue(false, 1.0f);
    EXPECT_EQ(recorder.QueuedWords(),
              (Words{"once 0", "stop", Load(Track("Win"), second), "looped", "once 1"}));
    EXPECT_EQ(Music::GetQueueLength(), 1);
    EXPECT_EQ(names.started, (Words{Track("Menu"), Track("Win")}));

    // Stopping without "continue" ends the queue's play.
    Music::Play(Track("Tutorial"), MusicQueueMode::Append, MusicPlayMode::OnceThenNext, 1.0f, 0.0f);
    recorder.Clear();
    Music::StopCurrent(false, 1.0f);
    // Only the current track is cleared and stopped; Tutorial stays in the queue (length 1)
    // without being loaded.
    EXPECT_EQ(recorder.QueuedWords(), (Words{"once 0", "stop"}));
    EXPECT_EQ(Music::GetQueueLength(), 1);
    Music::Started().Unsubscribe(&names);
}

TEST_F(MusicTest, InterruptedTrackResumesAfterTheInterruption)
{
    const int menu = Music::Play(Track("Menu"), MusicQueueMode::Replace, MusicPlayMode::Repeat, 1.0f, 0.0f);
    recorder.Clear();
    const int win =
        Music::Play(Track("Win"), MusicQueueMode::Interrupt, MusicPlayMode::OnceThenNext, 1.0f, 0.0f);
    // An interrupt queues "once 1" before the stop, then loads the interrupting track. The
    // interrupted one stays behind it in the queue, so the length becomes 2.
    EXPECT_EQ(recorder.QueuedWords(),
              (Words{"once 1", "stop", Load(Track("Win"), win), "looped", "once 1", "volume 1"}));
    EXPECT_EQ(Music::GetQueueLength(), 2);
    // The thread must finish the queued commands before the interrupted track's state is read.
    ASSERT_TRUE(BGMusicWaitIdle(kWait));
    EXPECT_EQ(Music::GetTrackState(menu), MusicTrackState::Waiting);

    recorder.Clear();
    Music::StopCurrentAndContinue(false, 1.0f);
    // The interrupted track comes back under its original id. No "once" is queued for it, since it
    // repeats.
    EXPECT_EQ(recorder.QueuedWords(), (Words{"once 0", "stop", Load(Track("Menu"), menu), "looped"}));
    EXPECT_EQ(Music::GetQueueLength(), 1);
}

TEST_F(MusicTest, DisabledMusicStillQueuesTracksButLoadsNothing)
{
    const int menu = Music::Play(Track("Menu"), MusicQueueMode::Replace, MusicPlayMode::Repeat, 1.0f, 0.0f);
    recorder.Clear();
    Music::SetEnabled(false);
    EXPECT_FALSE(Music::IsActive());
    // Disabling queues two clear-and-stop pairs and then "unload". The track is kept in the queue
    // as Waiting, not dropped.
    EXPECT_EQ(recorder.QueuedWords(), (Words{"once 0", "stop", "once 1", "stop", "unload"}));
    ASSERT_TRUE(BGMusicWaitIdle(kWait));
    EXPECT_EQ(Music::GetTrackState(menu), MusicTrackState::Waiting);

    recorder.Clear();
    // While disabled, Play still returns an id and queues the track, but neither Play nor a frame
    // queues any command.
    const int game = Music::Play(Track("InGame"), MusicQueueMode::Replace, MusicPlayMode::Repeat, 1.0f, 0.0f);
    EXPECT_GT(game, 0);
    AudioTest::RunFrame();
    EXPECT_TRUE(recorder.QueuedWords().empty());
    EXPECT_EQ(Music::GetTrackState(game), MusicTrackState::Waiting);
    EXPECT_EQ(Music::GetQueueLength(), 1);

    // Switching on makes a fresh music object; the queued track waits for
    // its owner to start it again.
    Music::SetEnabled(true);
    EXPECT_TRUE(Music::IsActive());
    // Enabling queues only "off" and the volume; the waiting track is not loaded here.
    EXPECT_EQ(recorder.QueuedWords(), (Words{"off", "volume 1"}));
    recorder.Clear();
    Music::StartOrRestartCurrent();
    // StartOrRestartCurrent loads the track under the id that Play gave it while music was off.
    EXPECT_EQ(recorder.QueuedWords(), (Words{Load(Track("InGame"), game), "looped", "volume 1"}));
}

TEST_F(MusicTest, VolumeIsTheFactorsTimesTheLevelClampedToOne)
{
    struct Case
    {
        float level;
        float factor;
        float expected;
    };
    // The factor joins the module's list of volume factors for the length of this test and is
    // removed at the end.
    ParamFactor factor;
    Music::GetVolumeFactors().Add(&factor);
    // The module starts at volume 1.
    float previous = 1.0f;
    // Traced: 0.5 x 0.5 = 0.25; 1.005 x 0.5 = 0.5025, since a level above one passes when the
    // product stays below one; 1.005 x 1 clamps to 1; -1 gives 0; 4 x 0 gives 0 again; then back
    // to 1.
    for (Case test : {Case{0.5f, 0.5f, 0.25f}, Case{1.005f, 0.5f, 1.005f * 0.5f}, Case{1.005f, 1.0f, 1.0f},
                      Case{-1.0f, 1.0f, 0.0f}, Case{4.0f, 0.0f, 0.0f}, Case{1.0f, 1.0f, 1.0f}})
    {
        Music::SetVolume(test.level);
        factor.SetValue(test.factor);
        // GetVolume returns the level as set, unclamped, for example 4 or -1. Only the queued
        // volume is multiplied and clamped.
        EXPECT_EQ(Music::GetVolume(), test.level);
        // The recorder is cleared after setting the level and the factor, so only what Refresh
        // queues is checked.
        recorder.Clear();
        Music::Refresh();
        // A volume that did not change since the last one is not queued again.
        const bool same = test.expected == previous;
        previous = test.expected;
        if (same)
        {
            EXPECT_TRUE(recorder.Queued().empty()) << test.level << " x " << test.factor;
            continue;
        }
        ASSERT_EQ(recorder.Queued().size(), 1u);
        EXPECT_EQ(recorder.Queued()[0].command, BGMusicCommand::SetVolume);
        EXPECT_EQ(recorder.Queued()[0].volume, test.expected) << test.level << " x " << test.factor;
    }
    Music::GetVolumeFactors().Remove(&factor);
}

// On an idle page the command thread has nothing to do: frames queue no
// volume it already has, and a track loaded since gets the volume again.
TEST_F(MusicTest, IdleFramesQueueNothingAndANewTrackGetsTheVolume)
{
    // The first Refresh settles whatever volume is still pending. The thirty that follow must
    // queue nothing at all.
    Music::Refresh();
    recorder.Clear();
    for (int i = 0; i < 30; ++i)
        Music::Refresh();
    EXPECT_TRUE(recorder.Queued().empty());
    Music::Play(Track("Menu"), MusicQueueMode::Replace, MusicPlayMode::Repeat, 1.0f, 0.0f);
    Music::Refresh();
    Music::Refresh();
    Words volumes;
    // rfind with position 0 is a starts-with test. Across the Play and the two Refreshes, exactly
    // one "volume 1" may be queued.
    for (std::string const& words : recorder.QueuedWords())
        if (words.rfind("volume", 0) == 0)
            volumes.push_back(words);
    EXPECT_EQ(volumes, (Words{"volume 1"})) << ::testing::PrintToString(recorder.QueuedWords());
}

TEST_F(MusicTest, TrackStateFollowsTheMusicTheMixerLastStarted)
{
    // An id that Play never returned reads as Absent.
    EXPECT_EQ(Music::GetTrackState(123456), MusicTrackState::Absent);
    const int id = Music::Play(Track("Menu"), MusicQueueMode::Replace, MusicPlayMode::Repeat, 1.0f, 0.0f);
    // A track only reads as Playing once the mixer has started it, so the state is polled until
    // then.
    ASSERT_TRUE(WaitFor([&] { return Music::GetTrackState(id) == MusicTrackState::Playing; }, kWait));
    EXPECT_TRUE(BGMusicLoopsStateIs(id));
    // Looped play keeps its state over many polling rounds and frames.
    for (int i = 0; i < 5; ++i)
    {
        // The sleeps between frames give the thread time to poll while the state is being checked.
        AudioTest::RunFrame();
        Vexel::Threading::Thread::Sleep(6);
    }
    EXPECT_EQ(BGMusicGetPlayingState(), BGMusicPlayingState::Looped);
    EXPECT_EQ(Music::GetTrackState(id), MusicTrackState::Playing);
    Music::StopCurrent(false, 1.0f);
    // Both checks follow StopCurrent with no wait: the state and BGMusicIsPlaying change as soon
    // as the call returns.
    EXPECT_EQ(Music::GetTrackState(id), MusicTrackState::Absent);
    EXPECT_FALSE(BGMusicIsPlaying());
}

TEST_F(MusicTest, EveryGeneratedTrackLoadsAndPlaysThroughTheMixer)
{
    TestSupport::LogCapture log;
    // Each track replaces the one before it and must reach Playing. The capture then requires that
    // no log line at all was written.
    for (const char* name : AudioTest::kGeneratedTracks)
    {
        const int id = Music::Play(Track(name), MusicQueueMode::Replace, MusicPlayMode::Repeat, 1.0f, 0.0f);
        EXPECT_TRUE(WaitFor([&] { return Music::GetTrackState(id) == MusicTrackState::Playing; }, kWait))
            << name;
    }
    ASSERT_TRUE(BGMusicWaitIdle(kWait));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(MusicTest, CommandsRunInTheOrderTheyWereQueued)
{
    // 50 volumes, then off, apply and unload, then one more volume: 54 commands. The executed list
    // must equal the queued list in order.
    for (int i = 0; i < 50; ++i)
        BGMusicSetVolume(float(i) / 64.0f);
    BGMusicOff();
    BGMusicApplyVolume();
    BGMusicUnload();
    // No music object now: a volume does nothing, harmlessly.
    BGMusicSetVolume(0.5f);
    ASSERT_TRUE(BGMusicWaitIdle(kWait));
    EXPECT_EQ(recorder.ExecutedWords(), recorder.QueuedWords());
    EXPECT_EQ(recorder.Executed().size(), 54u);
}

// With nothing to do and no play-once music to watch, the thread sleeps
// until a command comes; a command queued just as it goes to sleep wakes it.
TEST_F(MusicTest, SleepingThreadWakesForEachCommandAndOnlyThen)
{
    // With no play state there is nothing to watch, so the thread can sleep between commands.
    ASSERT_EQ(BGMusicGetPlayingState(), BGMusicPlayingState::None);
    BGMusicApplyVolume();
    ASSERT_TRUE(WaitFor([&] { return recorder.Waits() > 0; }, kWait));
    const int asleep = recorder.Waits();
    // A pause with nothing queued must leave the sleep count unchanged.
    Vexel::Threading::Thread::Sleep(100);
    EXPECT_EQ(recorder.Waits(), asleep) << "woke with nothing to do";
    for (int i = 1; i <= 200; ++i)
    {
        const int before = recorder.Waits();
        BGMusicSetVolume(float(i) / 256.0f);
        // Executed holds the earlier apply plus i volumes, hence i + 1. The thread must sleep
        // again before the next command is queued, so each command is a fresh wake-up.
        ASSERT_TRUE(WaitFor([&] { return recorder.Executed().size() == size_t(i) + 1; }, kWait)) << i;
        ASSERT_TRUE(WaitFor([&] { return recorder.Waits() > before; }, kWait)) << i;
    }
    // The last volume queued is 200 / 256 = 0.78125.
    EXPECT_EQ(recorder.ExecutedWords().back(), "volume 0.78125");
}

TEST_F(MusicTest, HeldCommandsWaitInOrderForTheRelease)
{
    // While held, the thread runs nothing: the short wait of 50 runs out with the queue still
    // full. After release, both commands run in the order they were queued.
    BGMusicHold(true);
    BGMusicSetVolume(0.25f);
    BGMusicApplyVolume();
    EXPECT_FALSE(BGMusicWaitIdle(50));
    EXPECT_TRUE(recorder.Executed().empty());
    BGMusicHold(false);
    ASSERT_TRUE(BGMusicWaitIdle(kWait));
    EXPECT_EQ(recorder.ExecutedWords(), (Words{"volume 0.25", "apply"}));
}

TEST_F(MusicTest, PlayingStateFollowsTheCallers)
{
    // Real music plays throughout, so the thread never sees an end.
    BGMusicLoad(Track("Menu") + ".mp3", 77);
    BGMusicPlayLooped();
    ASSERT_TRUE(WaitFor([] { return BGMusicLoopsStateIs(77); }, kWait));
    EXPECT_EQ(BGMusicGetPlayingState(), BGMusicPlayingState::Looped);
    // The playing state changes as soon as each call returns, before the thread has run the
    // command.
    BGMusicPlayOnce(true);
    EXPECT_EQ(BGMusicGetPlayingState(), BGMusicPlayingState::Once);
    BGMusicPlayOnce(false);
    EXPECT_EQ(BGMusicGetPlayingState(), BGMusicPlayingState::None);
    // Play-once from no state stays at none.
    BGMusicPlayOnce(true);
    EXPECT_EQ(BGMusicGetPlayingState(), BGMusicPlayingState::None);
    BGMusicPlayLooped();
    BGMusicStop();
    EXPECT_FALSE(BGMusicIsPlaying());
    ASSERT_TRUE(BGMusicWaitIdle(kWait));
}

TEST_F(MusicTest, OneShotMusicEndsAndStopsPlaying)
{
    ASSERT_TRUE(encoded) << "the lame encoder is needed (scripts/install-deps installs it)";
    // The short track lasts a third of a second. With play-once set, the thread must notice its
    // end and leave BGMusicIsPlaying false.
    BGMusicLoad(ShortTrack() + ".mp3", 4242);
    BGMusicPlayLooped();
    BGMusicPlayOnce(true);
    EXPECT_TRUE(BGMusicIsPlaying());
    EXPECT_TRUE(WaitFor([] { return BGMusicLoopsStateIs(4242); }, kWait));
    EXPECT_TRUE(WaitFor([] { return !BGMusicIsPlaying(); }, kWait));
    EXPECT_TRUE(BGMusicLoopsStateIs(-2));
    BGMusicUnload();
}

TEST_F(MusicTest, NextTrackStartsAfterTheCurrentOneEnds)
{
    ASSERT_TRUE(encoded) << "the lame encoder is needed (scripts/install-deps installs it)";
    NameLog names;
    Music::Stopped().Subscribe(Vexel::Action<std::string const&>(&names, &NameLog::OnStopped));
    // When the short track ends, OnceThenNext hands over to Menu. The short track's id then reads
    // as Absent, and Stopped sends its name.
    const int first =
        Music::Play(ShortTrack(), MusicQueueMode::Append, MusicPlayMode::OnceThenNext, 1.0f, 0.0f);
    const int second = Music::Play(Track("Menu"), MusicQueueMode::Append, MusicPlayMode::Repeat, 1.0f, 0.0f);
    EXPECT_TRUE(
        WaitFor([&] { return Music::GetTrackState(first) == MusicTrackState::Playing; }, kWait, true));
    EXPECT_TRUE(
        WaitFor([&] { return Music::GetTrackState(second) == MusicTrackState::Playing; }, kWait, true));
    EXPECT_EQ(Music::GetTrackState(first), MusicTrackState::Absent);
    EXPECT_EQ(names.stopped, Words{ShortTrack()});
    Music::Stopped().Unsubscribe(&names);
}

TEST_F(MusicTest, MissingFileIsReportedAndTheQueueMovesOn)
{
    TestSupport::LogCapture log;
    // The missing file is queued ahead of a real one. It must be dropped, leaving Menu as the only
    // queued track, and must produce exactly one SDL_mixer error line that names it.
    const int missing =
        Music::Play(Track("NoSuchTrack"), MusicQueueMode::Append, MusicPlayMode::Repeat, 1.0f, 0.0f);
    Music::Play(Track("Menu"), MusicQueueMode::Append, MusicPlayMode::Repeat, 1.0f, 0.0f);
    // The failed track never plays; the module drops it. A repeating
    // track does not lead on to the next, so the queue then waits.
    EXPECT_TRUE(
        WaitFor([&] { return Music::GetTrackState(missing) == MusicTrackState::Absent; }, kWait, true));
    EXPECT_EQ(Music::GetQueueLength(), 1);
    ASSERT_TRUE(BGMusicWaitIdle(kWait));
    int errors = 0;
    for (auto const& line : log.Lines())
        if (line.message.find("SDL_mixer error:") == 0 &&
            line.message.find("NoSuchTrack.mp3") != std::string::npos)
            ++errors;
    EXPECT_EQ(errors, 1);
}

TEST_F(MusicTest, DamagedTracksAreSaidOnceAndNeverPlay)
{
    // Named like tracks; the mixer's reader would take each and play silence.
    mkdir(directory->File("folder.mp3").c_str(), 0700);
    AudioTest::WriteFile(directory->File("empty.mp3"), {});
    std::vector<uint8_t> random(50000);
    // A fixed seed and a linear congruential step give the same bytes on every run. Each byte is
    // the top eight bits of the state.
    uint32_t state = 17;
    for (uint8_t& b : random)
        b = uint8_t((state = state * 1664525u + 1013904223u) >> 24);
    AudioTest::WriteFile(directory->File("random.mp3"), random);
    mkfifo(directory->File("pipe.mp3").c_str(), 0600);
    const char* names[] = {"folder", "empty", "random", "pipe"};

    TestSupport::LogCapture log;
    // Each file is played twice, yet each must be reported only once over both rounds, and every
    // report at Error level.
    for (int round = 0; round < 2; ++round)
        for (const char* name : names)
        {
            const int id = Music::Play(directory->File(name), MusicQueueMode::Replace, MusicPlayMode::Repeat,
                                       1.0f, 0.0f);
            EXPECT_TRUE(
                WaitFor([&] { return Music::GetTrackState(id) == MusicTrackState::Absent; }, kWait, true))
                << name;
            ASSERT_TRUE(BGMusicWaitIdle(kWait));
        }
    for (const char* name : names)
    {
        int said = 0;
        for (auto const& line : log.Lines())
            if (line.message.find(std::string(name) + ".mp3") != std::string::npos)
            {
                ++said;
                EXPECT_EQ(line.level, Vexel::Log::Level::Error) << line.message;
            }
        EXPECT_EQ(said, 1) << name;
    }
    // A sound track still plays after them.
    if (encoded)
    {
        const int id = Music::Play(ShortTrack(), MusicQueueMode::Replace, MusicPlayMode::Repeat, 1.0f, 0.0f);
        EXPECT_TRUE(
            WaitFor([&] { return Music::GetTrackState(id) == MusicTrackState::Playing; }, kWait, true));
    }
}

TEST_F(MusicTest, TracksBehindATagPlayAndRefusalsSayWhatWasFound)
{
    std::vector<uint8_t> noise(50000);
    uint32_t state = 5;
    for (uint8_t& b : noise)
        b = uint8_t((state = state * 1664525u + 1013904223u) >> 24);
    using AudioTest::Tagged;
    // As the expected messages show, Tagged(1024, false, ...) makes a tag of 1034 bytes, and 1044
    // with a footer. This one declares 1048576 + 10 = 1048586 bytes, and cutting it to 2000 bytes
    // ends the file inside the tag.
    std::vector<uint8_t> cut = Tagged(1 << 20, false, {});
    cut.resize(2000);
    // Frames that pass the look at the file but that the stream refuses:
    // silent ones for longer than ten minutes, and ones that declare a
    // checksum their bytes do not match.
    const auto frames = [](uint8_t protection, uint8_t fill, size_t count)
    {
        // Each frame is 417 bytes of fill with a 4-byte header at its start. The protection value
        // goes into the second header byte.
        std::vector<uint8_t> bytes;
        for (size_t frame = 0; frame < count; ++frame)
        {
            const size_t at = bytes.size();
            bytes.resize(at + 417, fill);
            const uint8_t header[4] = {0xff, uint8_t(0xfa | protection), 0x90, 0x64};
            std::copy(header, header + 4, bytes.begin() + long(at));
        }
        return bytes;
    };

    struct Refused
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* said;
        off_t sparseSize; // extended to this, with nothing written
    };
    // Two tags: 532 + 10 plus 307200 + 10 gives the 307752 bytes in the message. The sizes
    // 67108865, 2147483647 and 3221225472 are 64 MiB + 1, the largest int, and 3 << 30.
    const Refused refused[] = {
        {"bare-noise", noise, "holds no MPEG audio frame", 0},
        {"tag-then-noise", Tagged(1024, false, noise),
         "holds a tag of 1034 bytes and then no MPEG audio frame", 0},
        {"footer-tag-then-noise", Tagged(1024, true, noise),
         "holds a tag of 1044 bytes and then no MPEG audio frame", 0},
        {"tag-only", Tagged(1024, false, {}), "holds a tag of 1034 bytes and then no MPEG audio frame", 0},
        {"cut-in-its-tag", cut, "ends inside a tag of 1048586 bytes", 0},
        {"tags-then-noise", Tagged(532, false, Tagged(300 * 1024, false, noise)),
         "holds 2 tags of 307752 bytes and then no MPEG audio frame", 0},
        {"over-ten-minutes", frames(1, 0, 23000), "plays longer than 10 minutes", 0},
        {"never-decodes", frames(0, 0x5a, 20), "holds no decodable MPEG audio", 0},
        // Larger than a music file needs: none of it is read. Whole, the
        // last would not fit in memory.
        {"past-64-mib", noise,
         "is too large to read (67108865 bytes, where a music file needs at most 64 MiB)",
         (off_t(64) << 20) + 1},
        {"int-max", noise, "is too large to read (2147483647 bytes, where a music file needs at most 64 MiB)",
         off_t(2147483647)},
        {"three-gigabytes", noise,
         "is too large to read (3221225472 bytes, where a music file needs at most 64 MiB)", off_t(3) << 30},
    };
    TestSupport::LogCapture log;
    for (Refused const& test : refused)
    {
        AudioTest::WriteFile(directory->File(test.name) + ".mp3", test.bytes);
        if (test.sparseSize)
        {
            // truncate extends the file without writing anything, so even the three-gigabyte file
            // costs no disk space. If it fails, the test stops here.
            ASSERT_EQ(truncate((directory->File(test.name) + ".mp3").c_str(), test.sparseSize), 0);
        }
        const int id = Music::Play(directory->File(test.name), MusicQueueMode::Replace, MusicPlayMode::Repeat,
                                   1.0f, 0.0f);
        EXPECT_TRUE(WaitFor([&] { return Music::GetTrackState(id) == MusicTrackState::Absent; }, kWait, true))
            << test.name;
        ASSERT_TRUE(BGMusicWaitIdle(kWait));
    }
    for (Refused const& test : refused)
    {
        // Every refusal is one line in this form: the quoted path with ".mp3", what was found, and
        // "; playing on without it".
        const std::string expected =
            "music \"" + directory->File(test.name) + ".mp3\" " + test.said + "; playing on without it";
        int said = 0;
        for (auto const& line : log.Lines())
            if (line.message.find(std::string("/") + test.name + ".mp3") != std::string::npos)
            {
                ++said;
                EXPECT_EQ(line.message, expected);
            }
        EXPECT_EQ(said, 1) << test.name;
    }

    // A cover picture of a megabyte, with or without a footer, in front of
    // a real track.
    if (!encoded)
        return;
    // The real short track, put behind large tags. Each copy must reach Playing and must not be
    // named in any log line.
    const std::vector<uint8_t> track = AudioTest::ReadFile(ShortTrack() + ".mp3");
    const char* played[] = {"big-tag", "big-tag-footer", "small-tag-then-picture"};
    AudioTest::WriteFile(directory->File(played[0]) + ".mp3", AudioTest::Tagged(1 << 20, false, track));
    AudioTest::WriteFile(directory->File(played[1]) + ".mp3", AudioTest::Tagged(1 << 20, true, track));
    // A picture far beyond the first frames' usual place, after a small tag.
    AudioTest::WriteFile(directory->File(played[2]) + ".mp3",
                         AudioTest::Tagged(532, false, AudioTest::Tagged(300 * 1024, false, track)));
    for (const char* name : played)
    {
        const int id =
            Music::Play(directory->File(name), MusicQueueMode::Replace, MusicPlayMode::Repeat, 1.0f, 0.0f);
        EXPECT_TRUE(
            WaitFor([&] { return Music::GetTrackState(id) == MusicTrackState::Playing; }, kWait, true))
            << name;
        ASSERT_TRUE(BGMusicWaitIdle(kWait));
    }
    for (auto const& line : log.Lines())
        for (const char* name : played)
            EXPECT_EQ(line.message.find(name), std::string::npos) << line.message;
}

} // namespace
