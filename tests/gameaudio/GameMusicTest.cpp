// GameMusic against a recording music player: fade rates, the cross-fade,
// reversing a fade, restarts, and the 22-byte saved form.
#include "engine/audio/BGMusic.h"
#include "engine/audio/Music.h"
#include "engine/audio/ParamFactor.h"
#include "game/audio/GameMusic.h"
#include "game/scores/GamePrefs.h"
#include "tests/support/TestTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

using State = Vexel::Audio::MusicTrackState;

// Stands in for the music module: it records each Play and StopCurrent call and keeps a map from
// track id to state, which GameMusic reads back through GetTrackState.
class FakePlayer : public GameMusic::IMusicPlayer
{
public:
    // The arguments of one recorded Play call, in call order, so tests can check the name, both
    // modes and the two floats that GameMusic passed.
    struct Started
    {
        std::string name;
        int queueMode, playMode;
        float first, second;
    };
    // Each call records its arguments, empties the state map, marks the next id Waiting and
    // returns it; the first call returns 101, because lastId starts at 100.
    int Play(std::string const& name, int queueMode, int playMode, float first, float second) override
    {
        started.push_back({name, queueMode, playMode, first, second});
        // Like the module: a replace drops every queued track.
        states.clear();
        // The id is raised before use and never lowered, so no two Play calls in one fixture
        // return the same id.
        states[++lastId] = State::Waiting;
        return lastId;
    }
    int GetTrackState(int id) override
    {
        auto it = states.find(id);
        // An id missing from the map reads as Absent; tests clear the map to make a track look
        // finished.
        return it == states.end() ? int(State::Absent) : it->second;
    }
    void StopCurrent(bool flag, float fade) override
    {
        // Both arguments go into one float: the fade, negated when the flag is true, so (false,
        // 1.0) records 1.0 and (true, 1.0) records -1.0.
        stops.push_back(flag ? -fade : fade);
        // After a stop, every id reads as Absent.
        states.clear();
    }
    // The command thread has started the last track.
    void Begin() { states[lastId] = State::Playing; }

    std::vector<Started> started;
    std::vector<float> stops;
    std::map<int, int> states;
    int lastId = 100;
};

// Installs the fake as GameMusic's player and resets GameMusic before each test; after the test it
// resets again and puts back whatever player was there before.
class GameMusicTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous = GameMusic::SetPlayer(&player);
        GameMusic::Reset();
    }
    void TearDown() override
    {
        GameMusic::Reset();
        GameMusic::SetPlayer(previous);
    }
    // Starts a track at full level, playing.
    void PlayingAtFullLevel(int track)
    {
        GameMusic::Play(track, true, 0.0f, 0.0f);
        player.Begin();
        ASSERT_EQ(GameMusic::GetCurrentTrack(), track);
        ASSERT_FLOAT_EQ(GameMusic::GetFadeLevel(), 1.0f);
    }
    // Whatever GameMusic::Save writes, as bytes to compare.
    std::string Saved()
    {
        std::ostringstream out;
        GameMusic::Save(out);
        return out.str();
    }

    FakePlayer player;
    GameMusic::IMusicPlayer* previous = nullptr;
};

// The raw bytes of v in the machine's own byte order.
template <class T> std::string Bytes(T v)
{
    std::string s(sizeof(T), '\0');
    std::memcpy(&s[0], &v, sizeof(T));
    return s;
}

// The fields are joined with no padding: 4 + 4 + 4 + 1 + 4 + 4 + 1 = 22 bytes.
std::string SavedForm(float level, float rate, int32_t current, uint8_t repeat, float fadeIn, int32_t pending,
                      uint8_t pendingRepeat)
{
    return Bytes(level) + Bytes(rate) + Bytes(current) + Bytes(repeat) + Bytes(fadeIn) + Bytes(pending) +
           Bytes(pendingRepeat);
}

} // namespace

// The rate is 1 / seconds (0.5 s gives 2, 2 s gives 0.5). Any fade of 0.001 s or less, negative
// fades included, gives 1000; any fade longer than 100 s is held to 0.01.
TEST(GameMusicFadeRate, ShortFadesAreInstantAndLongOnesCappedAt100Seconds)
{
    const struct
    {
        float seconds, rate;
    } cases[] = {{0.0f, 1000.0f}, {0.001f, 1000.0f}, {-3.0f, 1000.0f}, {0.5f, 2.0f},
                 {2.0f, 0.5f},    {100.0f, 0.01f},   {250.0f, 0.01f},  {1e9f, 0.01f}};
    for (auto const& c : cases)
        EXPECT_FLOAT_EQ(GameMusic::FadeRate(c.seconds), c.rate) << c.seconds;
    // A NaN length counts as an instant fade.
    EXPECT_FLOAT_EQ(GameMusic::FadeRate(std::nanf("")), 1000.0f);
}

TEST_F(GameMusicTest, TheFirstTrackStartsAtOnceThroughTheMusicModule)
{
    GameMusic::Play(MusicTrack::Menu, true, 0.0f, 0.0f);
    ASSERT_EQ(player.started.size(), 1u);
    EXPECT_EQ(player.started[0].name, "Menu");
    EXPECT_EQ(player.started[0].queueMode, int(Vexel::Audio::MusicQueueMode::Replace));
    EXPECT_EQ(player.started[0].playMode, int(Vexel::Audio::MusicPlayMode::Repeat));
    EXPECT_EQ(player.started[0].first, 1.0f);
    EXPECT_EQ(player.started[0].second, 0.0f);
    EXPECT_EQ(GameMusic::GetMusicId(), player.lastId);
    EXPECT_EQ(GameMusic::GetCurrentTrack(), MusicTrack::Menu);
    EXPECT_EQ(GameMusic::GetPendingTrack(), MusicTrack::None);
    // A fade-in of 0 s starts at full level.
    EXPECT_FLOAT_EQ(GameMusic::GetFadeLevel(), 1.0f);
    // The fade level is one of the music volume's factors.
    EXPECT_FLOAT_EQ(Vexel::Audio::Music::GetVolumeFactors().GetProduct(), 1.0f);
    // A track that is still Waiting is not started again.
    GameMusic::Update(1.0f / 30);
    EXPECT_EQ(player.started.size(), 1u);
}

TEST_F(GameMusicTest, ATrackThatIsNotRepeatedPlaysOnceThenLetsTheQueueGoOn)
{
    GameMusic::Play(MusicTrack::Win, false, 0.0f, 0.0f);
    ASSERT_EQ(player.started.size(), 1u);
    EXPECT_EQ(player.started[0].name, "Win");
    EXPECT_EQ(player.started[0].playMode, int(Vexel::Audio::MusicPlayMode::OnceThenNext));
    // Once it has ended (no queued track has its id) nothing is current.
    player.states.clear();
    GameMusic::Update(1.0f / 30);
    EXPECT_EQ(GameMusic::GetCurrentTrack(), MusicTrack::None);
    EXPECT_FLOAT_EQ(GameMusic::GetFadeLevel(), 0.0f);
    EXPECT_EQ(player.started.size(), 1u);
}

TEST_F(GameMusicTest, AChangeFadesOutThenStartsThePendingTrackAndFadesItIn)
{
    PlayingAtFullLevel(MusicTrack::Menu);
    GameMusic::Play(MusicTrack::InGame, true, 0.5f, 2.0f);
    EXPECT_EQ(GameMusic::GetCurrentTrack(), MusicTrack::Menu);
    EXPECT_EQ(GameMusic::GetPendingTrack(), MusicTrack::InGame);
    // A fade-out of 0.5 s gives a rate of -1 / 0.5 = -2.
    EXPECT_FLOAT_EQ(GameMusic::GetFadeRate(), -2.0f);
    // The immediate update runs the minimum step of 0.005 s.
    EXPECT_FLOAT_EQ(GameMusic::GetFadeLevel(), 1.0f - 2.0f * 0.005f);
    int frames = 0;
    while (GameMusic::GetCurrentTrack() == MusicTrack::Menu && frames < 100)
    {
        GameMusic::Update(1.0f / 30);
        ++frames;
    }
    // 0.5 s at 30 frames a second: the level reaches 0 in the second half
    // of frame 15, and the switch test of frame 16 sees it.
    EXPECT_EQ(frames, 16);
    ASSERT_EQ(player.started.size(), 2u);
    EXPECT_EQ(player.started[1].name, "InGame");
    EXPECT_EQ(GameMusic::GetCurrentTrack(), MusicTrack::InGame);
    EXPECT_EQ(GameMusic::GetPendingTrack(), MusicTrack::None);
    // After the switch the rate is the fade-in rate, 1 / 2.0 = 0.5, and the level starts from 0.
    EXPECT_FLOAT_EQ(GameMusic::GetFadeRate(), 0.5f);
    EXPECT_FLOAT_EQ(GameMusic::GetFadeLevel(), 0.0f);
    // Waiting for the command thread: the level holds.
    GameMusic::Update(1.0f / 30);
    EXPECT_FLOAT_EQ(GameMusic::GetFadeLevel(), 0.0f);
    player.Begin();
    GameMusic::Update(0.1f);
    // One step of 0.1 s at rate 0.5 adds 0.05.
    EXPECT_NEAR(GameMusic::GetFadeLevel(), 0.05f, 1e-6);
    // A hundred more steps would add 5.0 in all, so this shows the level is held at 1.
    for (int i = 0; i < 100; ++i)
        GameMusic::Update(0.1f);
    EXPECT_FLOAT_EQ(GameMusic::GetFadeLevel(), 1.0f);
}

TEST_F(GameMusicTest, PlayingTheCurrentTrackReversesAFadeOutAndCancelsThePendingOne)
{
    PlayingAtFullLevel(MusicTrack::Menu);
    // A fade-out of 1 s gives a rate of -1. Twelve frames of 1/30 s plus the first 0.005 s step
    // take off about 0.405, leaving about 0.595.
    GameMusic::Play(MusicTrack::Tutorial, true, 1.0f, 0.0f);
    for (int i = 0; i < 12; ++i)
        GameMusic::Update(1.0f / 30);
    float faded = GameMusic::GetFadeLevel();
    EXPECT_LT(faded, 0.7f);
    // Playing the current track again drops the pending track and sets the rate to the new fade-in
    // rate, 1 / 2.0. The level climbs from where it stood, without a restart.
    GameMusic::Play(MusicTrack::Menu, true, 0.0f, 2.0f);
    EXPECT_EQ(GameMusic::GetPendingTrack(), MusicTrack::None);
    EXPECT_FLOAT_EQ(GameMusic::GetFadeRate(), 0.5f);
    GameMusic::Update(0.2f);
    EXPECT_GT(GameMusic::GetFadeLevel(), faded);
    for (int i = 0; i < 200; ++i)
        GameMusic::Update(1.0f / 30);
    EXPECT_FLOAT_EQ(GameMusic::GetFadeLevel(), 1.0f);
    EXPECT_EQ(GameMusic::GetCurrentTrack(), MusicTrack::Menu);
    // Menu was never started again, so the player saw just the first start.
    EXPECT_EQ(player.started.size(), 1u);
}

TEST_F(GameMusicTest, ASecondChangeReplacesThePendingTrackAndItsRate)
{
    PlayingAtFullLevel(MusicTrack::Menu);
    GameMusic::Play(MusicTrack::InGame, true, 4.0f, 0.0f);
    // This fade-out of 0.25 s gives -4, which replaces the -0.25 of the first change. Ten frames
    // are about 0.33 s, more than enough to reach 0 and switch to Win.
    GameMusic::Play(MusicTrack::Win, false, 0.25f, 0.0f);
    EXPECT_EQ(GameMusic::GetPendingTrack(), MusicTrack::Win);
    EXPECT_FLOAT_EQ(GameMusic::GetFadeRate(), -4.0f);
    for (int i = 0; i < 10; ++i)
        GameMusic::Update(1.0f / 30);
    ASSERT_EQ(player.started.size(), 2u);
    EXPECT_EQ(player.started[1].name, "Win");
    EXPECT_EQ(GameMusic::GetCurrentTrack(), MusicTrack::Win);
    // A fade-in of 0 s jumps straight to full level.
    EXPECT_FLOAT_EQ(GameMusic::GetFadeLevel(), 1.0f);
}

TEST_F(GameMusicTest, RestartStartsTheCurrentTrackAgainAndSwitchingSoundOnDoesItToo)
{
    // With no current track, Restart neither stops nor starts anything.
    GameMusic::Restart();
    EXPECT_TRUE(player.started.empty());
    EXPECT_TRUE(player.stops.empty());
    PlayingAtFullLevel(MusicTrack::InGame);
    GameMusic::Restart();
    ASSERT_EQ(player.stops.size(), 1u);
    EXPECT_EQ(player.stops[0], 1.0f); // (false, 1.0)
    ASSERT_EQ(player.started.size(), 2u);
    EXPECT_EQ(player.started[1].name, "InGame");
    EXPECT_EQ(GameMusic::GetMusicId(), player.lastId);
    // Raising the sound-on event restarts the current track, which shows up as a third start.
    GamePrefs::SoundSwitchedOn().Raise();
    EXPECT_EQ(player.started.size(), 3u);
}

TEST_F(GameMusicTest, TheSavedFormIs22LittleEndianBytesThatLoadBack)
{
    PlayingAtFullLevel(MusicTrack::Menu);
    // After this call the saved fields are: rate -1 / 2.0, fade-in 0.75, current 0 (Menu) and
    // pending 2 (Tutorial), each with repeat 1.
    GameMusic::Play(MusicTrack::Tutorial, true, 2.0f, 0.75f);
    std::string saved = Saved();
    ASSERT_EQ(saved.size(), 22u);
    // The level has already taken the first minimum step, so it is read back from GameMusic rather
    // than written as a constant.
    EXPECT_EQ(saved, SavedForm(GameMusic::GetFadeLevel(), -0.5f, 0, 1, 0.75f, 2, 1));

    GameMusic::Reset();
    std::istringstream in(saved);
    GameMusic::Load(in);
    EXPECT_EQ(Saved(), saved);
    // The current track plays again under a new id.
    ASSERT_EQ(player.started.size(), 2u);
    EXPECT_EQ(player.started[1].name, "Menu");
    EXPECT_EQ(GameMusic::GetMusicId(), player.lastId);
    // The fade goes on from the saved values.
    player.Begin();
    int frames = 0;
    // Resuming at -0.5 from just under 1 takes about 2 s, or 60 frames, well inside the 200
    // allowed.
    while (GameMusic::GetCurrentTrack() == MusicTrack::Menu && frames < 200)
    {
        GameMusic::Update(1.0f / 30);
        ++frames;
    }
    EXPECT_EQ(GameMusic::GetCurrentTrack(), MusicTrack::Tutorial);
    EXPECT_EQ(player.started.back().name, "Tutorial");
}

TEST_F(GameMusicTest, LoadStopsTheMusicFirstAndStartsOnlyTracksMinusOneToThree)
{
    const struct
    {
        int32_t current;
        const char* started; // null: no music
    } cases[] = {{-1, nullptr}, {0, "Menu"}, {3, "Win"}, {4, nullptr}, {-2, nullptr}, {1000000, nullptr}};
    for (auto const& c : cases)
    {
        PlayingAtFullLevel(MusicTrack::InGame);
        size_t startedBefore = player.started.size(), stopsBefore = player.stops.size();
        // A pending value of -1 means no switch follows, so each case starts at most the one track
        // under test.
        std::istringstream in(SavedForm(0.5f, 0.25f, c.current, 1, 0.33f, -1, 0));
        GameMusic::Load(in);
        // Each load stops the music exactly once, even when it starts nothing.
        EXPECT_EQ(player.stops.size(), stopsBefore + 1) << c.current;
        if (c.started)
        {
            ASSERT_EQ(player.started.size(), startedBefore + 1) << c.current;
            EXPECT_EQ(player.started.back().name, c.started);
            EXPECT_EQ(GameMusic::GetCurrentTrack(), c.current);
        }
        else
        {
            EXPECT_EQ(player.started.size(), startedBefore) << c.current;
            EXPECT_EQ(GameMusic::GetCurrentTrack(), MusicTrack::None) << c.current;
            EXPECT_EQ(GameMusic::GetMusicId(), -1);
        }
        // A reset between cases means the next case starts from a fresh GameMusic state; the
        // fake's ids keep rising.
        GameMusic::Reset();
    }
}

TEST_F(GameMusicTest, AShortOrDamagedSavedFormPlaysNothingAndKeepsTheVolumeSane)
{
    // Six bytes, far short of the 22 a saved form needs.
    std::istringstream shortStream(std::string("\x00\x00\x80\x3f\x00\x00", 6));
    GameMusic::Load(shortStream);
    EXPECT_EQ(GameMusic::GetCurrentTrack(), MusicTrack::None);
    EXPECT_TRUE(player.started.empty());
    EXPECT_FLOAT_EQ(GameMusic::GetFadeLevel(), 1.0f);

    // A NaN level or rate loads as 0.
    std::istringstream damaged(SavedForm(std::nanf(""), std::nanf(""), 0, 1, 1.0f, -1, 0));
    GameMusic::Load(damaged);
    EXPECT_FLOAT_EQ(GameMusic::GetFadeLevel(), 0.0f);
    EXPECT_FLOAT_EQ(GameMusic::GetFadeRate(), 0.0f);
    // A level above 1 is held to 1.
    std::istringstream loud(SavedForm(7.0f, 1.0f, 0, 1, 1.0f, -1, 0));
    GameMusic::Load(loud);
    EXPECT_FLOAT_EQ(GameMusic::GetFadeLevel(), 1.0f);
}

// The real music module and its command thread over SDL_mixer's dummy
// driver: the generated "Menu" loads, plays and fades in, and its fade level
// scales the music volume.
TEST(GameMusicWithTheMixer, TheMenuTrackStartsAndFadesIn)
{
    setenv("COBALT_KEEP_DATA", VEXEL_DATA_DIR, 1);
    GameMusic::Reset();
    Vexel::Audio::Music::Initialize(true);
    // The destructor runs on every way out of the test, including the skip and failed asserts, so
    // the module is always shut down.
    struct Closing
    {
        ~Closing()
        {
            GameMusic::Reset();
            Vexel::Audio::Music::Shutdown();
        }
    } closing;
    GameMusic::Play(MusicTrack::Menu, true, 0.0f, 0.5f);
    // A negative id means the module did not take the track.
    if (GameMusic::GetMusicId() < 0)
        GTEST_SKIP() << "no audio device, not even the dummy driver";
    auto until = TestSupport::DeadlineIn(10000);
    // Refresh and Update are driven together until the 0.5 s fade-in is done (about 15 steps of
    // 1/30 s) or 10 s of real time have passed.
    while (GameMusic::GetFadeLevel() < 1.0f && std::chrono::steady_clock::now() < until)
    {
        Vexel::Audio::Music::Refresh(1.0f / 30);
        GameMusic::Update(1.0f / 30);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(Vexel::Audio::Music::GetTrackState(GameMusic::GetMusicId()),
              int(Vexel::Audio::MusicTrackState::Playing));
    EXPECT_EQ(GameMusic::GetCurrentTrack(), MusicTrack::Menu);
    EXPECT_FLOAT_EQ(GameMusic::GetFadeLevel(), 1.0f);
    EXPECT_TRUE(Vexel::Audio::BGMusicIsPlaying());
    // A change with 0 s fades switches at once. The product of the music volume's factors must
    // then match the fade level.
    GameMusic::Play(MusicTrack::InGame, true, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(Vexel::Audio::Music::GetVolumeFactors().GetProduct(), GameMusic::GetFadeLevel());
    EXPECT_EQ(GameMusic::GetCurrentTrack(), MusicTrack::InGame);
}
