// "state.sav" as the main screen writes and restores it: the 5-byte form,
// the layout of a resumable state, the round trip through a new start, and
// damaged files, each reported once and rewritten as the 5-byte form.
#include "game/frontend/SavedState.h"
#include "game/simulation/SimulationView.h"
#include "tests/frontend/MainScreenTestSupport.h"
#include "tests/simulation/SimulationTestSupport.h"
#include "tests/support/FileKinds.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using FrontEndTest::MainScreenFixture;

namespace
{

const std::string kFinished("\x03\x00\x00\x00\x00", 5);

template <class T> T At(std::string const& bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

template <class T> void Put(std::string& bytes, T value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

std::string MusicBytes()
{
    std::ostringstream out;
    GameMusic::Save(out);
    return out.str();
}

// A resumable file around a saved game.
std::string StateFile(std::vector<int32_t> const& pages, std::string const& game, int32_t level = 5,
                      int32_t stage = 2)
{
    std::string b;
    Put<int32_t>(b, 3);
    Put<uint8_t>(b, 1);
    Put<int32_t>(b, int32_t(pages.size()));
    for (int32_t page : pages)
        Put(b, page);
    Put<int32_t>(b, pages.back());
    Put<int32_t>(b, level);
    Put<int32_t>(b, stage);
    b += std::string("\x00\x01\x00", 3);
    Put<int64_t>(b, 777);
    Put<int32_t>(b, 12);
    Put<int32_t>(b, 3);
    Put<uint8_t>(b, 0);
    b += std::string(3, '\0');
    Put<int32_t>(b, 61);
    b += game;
    Put<float>(b, 1.0f);
    Put<float>(b, 0.0f);
    Put<int32_t>(b, 1);
    Put<uint8_t>(b, 1);
    Put<float>(b, 0.0f);
    Put<int32_t>(b, -1);
    Put<uint8_t>(b, 0);
    return b;
}

class MainScreenStateTest : public MainScreenFixture
{
};

TEST_F(MainScreenStateTest, TheTitlePageAloneIsFiveBytes)
{
    FirstRunDone();
    Make();
    screen->SaveState(false);
    EXPECT_EQ(kFinished, ReadSaved("state.sav"));
}

TEST_F(MainScreenStateTest, ARunningGameIsWrittenWithItsStackChoicesGameAndMusic)
{
    FirstRunDone();
    Make();
    screen->SetChosenLevel(17);
    screen->SetChosenStage(4);
    screen->OnTutorial(nullptr, Vector2());
    Frame(30);
    screen->SaveState(false);
    const std::vector<int> stack = Stack();
    EXPECT_EQ((std::vector<int>{1, 2}), stack);
    const std::string bytes = ReadSaved("state.sav");
    ASSERT_GT(bytes.size(), 48u + 8u);
    EXPECT_EQ(3, At<int32_t>(bytes, 0));
    EXPECT_EQ(1, bytes[4]);
    EXPECT_EQ(2, At<int32_t>(bytes, 5));
    EXPECT_EQ(1, At<int32_t>(bytes, 9));
    EXPECT_EQ(2, At<int32_t>(bytes, 13));
    const size_t n = 2;
    EXPECT_EQ(2, At<int32_t>(bytes, 9 + 4 * n));
    EXPECT_EQ(17, At<int32_t>(bytes, 13 + 4 * n));
    EXPECT_EQ(4, At<int32_t>(bytes, 17 + 4 * n));
    EXPECT_EQ(std::string(3, '\0'), bytes.substr(21 + 4 * n, 3));
    EXPECT_EQ(std::string(24, '\0'), bytes.substr(24 + 4 * n, 24));
    const std::string gameBytes = GameBytes();
    const std::string music = MusicBytes();
    ASSERT_EQ(22u, music.size());
    EXPECT_EQ(gameBytes, bytes.substr(48 + 4 * n, gameBytes.size()));
    EXPECT_EQ(music, bytes.substr(48 + 4 * n + gameBytes.size()));
    // Writing leaves the stack as it was.
    EXPECT_EQ(stack, Stack());

    // Discarded, the same moment is five bytes.
    screen->SaveState(true);
    EXPECT_EQ(kFinished, ReadSaved("state.sav"));
    EXPECT_EQ(stack, Stack());
}

TEST_F(MainScreenStateTest, WhichStacksAreResumable)
{
    FirstRunDone();
    struct Case
    {
        std::vector<int> pages;
        bool resumable;
    };
    const Case cases[] = {
        {{18}, true},    {{28, 29}, true}, {{22}, false}, {{23}, false},
        {{3, 23}, true}, {{5}, true},      {{43}, false}, {{11, 12}, false},
    };
    for (Case const& c : cases)
    {
        Make();
        for (int page : c.pages)
            screen->ShowPage(page, true);
        EXPECT_EQ(c.resumable, screen->HasGameToResume()) << c.pages.front();
        screen->SaveState(false);
        const std::string bytes = ReadSaved("state.sav");
        ASSERT_GE(bytes.size(), 5u);
        EXPECT_EQ(c.resumable ? 1 : 0, bytes[4]) << c.pages.front();
        EXPECT_EQ(c.resumable, bytes.size() > 5u);
        // The next start must not restore this one.
        screen->SaveState(true);
        Destroy();
    }
}

TEST_F(MainScreenStateTest, ARestartResumesTheSameGameOnce)
{
    FirstRunDone();
    Make();
    screen->SetChosenLevel(33);
    screen->SetChosenStage(6);
    screen->OnShowQuickstart(nullptr, Vector2());
    GamePrefs::SetStartingWave(11);
    screen->OnPlay(nullptr, Vector2());
    Frame(45);
    ASSERT_EQ(2, Sim().GetMode());
    const int wave = Sim().View().WaveNumber();
    EXPECT_EQ(12, wave);
    const std::string gameBefore = GameBytes();
    const int track = GameMusic::GetCurrentTrack();
    screen->SaveState(false);
    Destroy();
    GameMusic::Reset();

    Make();
    EXPECT_TRUE(screen->WasRestored());
    // The game came back paused: the pause page opens over it at once.
    EXPECT_EQ(23, Page());
    EXPECT_EQ((std::vector<int>{1, 8, 2, 23}), Stack());
    EXPECT_EQ(33, screen->GetChosenLevel());
    EXPECT_EQ(6, screen->GetChosenStage());
    EXPECT_EQ(wave, Sim().View().WaveNumber());
    EXPECT_EQ(MusicTrack::InGame, track);
    EXPECT_EQ(track, GameMusic::GetCurrentTrack());
    EXPECT_TRUE(game->IsPaused());
    // Restored once: the file is finished now.
    EXPECT_EQ(kFinished, ReadSaved("state.sav"));
    // The world came back as it was saved, apart from the pause.
    Simulation restored(1);
    std::istringstream before(gameBefore);
    ASSERT_TRUE(restored.Load(before));
    EXPECT_EQ(restored.View().Score(), Sim().View().Score());
    EXPECT_EQ(restored.View().EnemyCount(), Sim().View().EnemyCount());
    EXPECT_EQ(restored.View().Seconds(), Sim().View().Seconds());

    // A later start begins afresh on the title page.
    Destroy();
    Make();
    EXPECT_FALSE(screen->WasRestored());
    EXPECT_EQ(1, Page());
}

TEST_F(MainScreenStateTest, ResultsSurviveARestart)
{
    FirstRunDone();
    const std::string game = SimTest::SavedGame().Bytes();
    WriteSaved("state.sav", StateFile({1, 9, 4}, game));
    Make();
    EXPECT_EQ(4, Page());
    EXPECT_EQ((std::vector<int>{1, 9, 4}), Stack());
    EXPECT_EQ(777, screen->GetLastGameStats().score);
    EXPECT_EQ(12, screen->GetLastGameStats().kills);
    EXPECT_EQ(3, screen->GetLastGameStats().lastWaveIndex);
    EXPECT_EQ(61, screen->GetLastGameStats().seconds);
    EXPECT_EQ(1, screen->GetLastGameAwards().Count());
    EXPECT_EQ(1, screen->GetLastGameAwards().flags[1]);
}

TEST_F(MainScreenStateTest, ASingleRestoredPageGetsTheTitlePageBelowIt)
{
    FirstRunDone();
    WriteSaved("state.sav", StateFile({2}, SimTest::SavedGame().Bytes()));
    Make();
    EXPECT_TRUE(screen->WasRestored());
    EXPECT_EQ(23, Page());
    EXPECT_EQ((std::vector<int>{1, 2, 23}), Stack());
    screen->OnBackKey();
    EXPECT_EQ(2, Page());
    EXPECT_EQ((std::vector<int>{1, 2}), Stack());
}

TEST_F(MainScreenStateTest, DamagedFilesAreReportedOnceAndRewritten)
{
    FirstRunDone();
    const std::string game = SimTest::SavedGame().Bytes();
    const std::string valid = StateFile({1, 9, 2}, game);
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    SimTest::SavedGame refused;
    refused.viewScale = -1.0f;
    const Case cases[] = {
        {"empty", std::string()},
        {"version 2", std::string("\x02\x00\x00\x00\x00", 5)},
        {"depth 65", StateFile(std::vector<int32_t>(65, 2), game)},
        {"page past the last", StateFile({1, Page::Count, 2}, game)},
        {"level 64", StateFile({1, 9, 2}, game, 64)},
        {"stage 9", StateFile({1, 9, 2}, game, 5, 9)},
        {"game refused", StateFile({1, 9, 2}, refused.Bytes())},
        {"cut short", valid.substr(0, valid.size() - 3)},
        {"trailing", valid + "zz"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteSaved("state.sav", c.bytes);
        {
            TestSupport::LogCapture log;
            Make();
            std::vector<TestSupport::LogCapture::Line> lines = log.Lines();
            ASSERT_EQ(1u, lines.size());
            EXPECT_EQ(Vexel::Log::Level::Error, lines[0].level);
            EXPECT_NE(std::string::npos, lines[0].message.find("\"state.sav\" is not restored"))
                << lines[0].message;
        }
        EXPECT_FALSE(screen->WasRestored());
        EXPECT_EQ(1, Page());
        EXPECT_EQ((std::vector<int>{1}), Stack());
        EXPECT_EQ(0, Sim().GetMode());
        EXPECT_EQ(kFinished, ReadSaved("state.sav"));
        Destroy();
    }

    // A finished state and a missing file are a normal start, silently.
    for (bool present : {true, false})
    {
        if (present)
            WriteSaved("state.sav", kFinished);
        else
            std::remove(SavePath("state.sav").c_str());
        TestSupport::LogCapture log;
        Make();
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_EQ(1, Page());
        EXPECT_EQ(present, Exists("state.sav"));
        Destroy();
    }
}

// A "state.sav" that is there but cannot be read is not a normal start's
// missing file: the start finishes (a pipe does not hang it) on the title
// page, says it once, and keeps the file aside whole, so the next save
// starts afresh; where every name it could be kept under is taken, no save
// replaces it.
TEST_F(MainScreenStateTest, AStateFileThatCannotBeReadIsKeptAsideNeverSavedOver)
{
    FirstRunDone();
    const std::string path = SavePath("state.sav");
    for (bool movable : {true, false})
        for (TestSupport::FileKind::Enum kind : TestSupport::AllFileKinds)
        {
            if (!movable && kind != TestSupport::FileKind::Pipe)
                continue;
            SCOPED_TRACE(std::string(TestSupport::FileKindName(kind)) +
                         (movable ? "" : ", every aside name taken"));
            TestSupport::RemoveAll(home.Path() + "/cobalt-keep");
            mkdir((home.Path() + "/cobalt-keep").c_str(), 0755);
            ASSERT_TRUE(TestSupport::MakeFileKind(kind, path));
            if (!movable)
                for (int i = 0; i < 1000; i++)
                    std::ofstream(path + ".unreadable" + (i == 0 ? "" : "." + std::to_string(i)));
            {
                TestSupport::LogCapture log;
                TestSupport::AsAnOrdinaryUser([this] { Make(); });
                std::vector<TestSupport::LogCapture::Line> lines = log.Lines();
                ASSERT_EQ(1u, lines.size());
                EXPECT_NE(std::string::npos,
                          lines[0].message.find("\"" + path + "\" " + TestSupport::FileKindProblem(kind)))
                    << lines[0].message;
            }
            EXPECT_FALSE(screen->WasRestored());
            EXPECT_EQ(1, Page());
            screen->SaveState(false);
            if (movable)
            {
                EXPECT_TRUE(TestSupport::IsFileKind(kind, path + ".unreadable"));
                EXPECT_EQ(kFinished, ReadSaved("state.sav"));
            }
            else
                EXPECT_TRUE(TestSupport::IsFileKind(kind, path));
            Destroy();
        }
}

// A "state.sav" the player made a link to a file elsewhere is restored
// through the link, and written again as finished where it leads: the link
// stays a link.
TEST_F(MainScreenStateTest, AStateFileThatIsALinkIsRestoredAndSavedWhereItLeads)
{
    FirstRunDone();
    const std::string elsewhere = home.File("elsewhere");
    mkdir(elsewhere.c_str(), 0755);
    mkdir(home.File("cobalt-keep").c_str(), 0755);
    ASSERT_EQ(0, symlink("../elsewhere/state.real", SavePath("state.sav").c_str()));
    std::ofstream(elsewhere + "/state.real", std::ios::binary)
        << StateFile({1, 9, 4}, SimTest::SavedGame().Bytes());
    Make();
    EXPECT_TRUE(screen->WasRestored());
    EXPECT_EQ(4, Page());
    EXPECT_EQ(kFinished, TestSupport::ReadWhole(elsewhere + "/state.real"));
    char link[64] = {};
    EXPECT_EQ(23, readlink(SavePath("state.sav").c_str(), link, sizeof(link) - 1));
    EXPECT_STREQ("../elsewhere/state.real", link);
}

// A "state.sav" the game cannot get at (a link to itself, a folder on the
// way that cannot be entered) is no normal start's missing file either: the
// start says it once and plays on from the title page, and the file is
// kept: the link moved aside whole, the locked one left as it is and not
// saved over in this run, even once the way is open.
TEST_F(MainScreenStateTest, AStateFileTheGameCannotGetAtIsSaidAndKept)
{
    FirstRunDone();
    struct Case
    {
        const char* what;
        bool locked; // else a link to itself
        const char* said;
    };
    const Case cases[] = {
        {"a link to itself", false,
         "is a link that cannot be followed (Too many levels of symbolic links); it is kept as"},
        {"behind a folder that cannot be entered", true,
         "is behind a folder that cannot be entered (Permission denied) and cannot be kept aside"},
    };
    int n = 0;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string outer = home.File("outer" + std::to_string(n++));
        const std::string path = outer + "/cobalt-keep/state.sav";
        mkdir(outer.c_str(), 0755);
        mkdir((outer + "/cobalt-keep").c_str(), 0755);
        if (c.locked)
            std::ofstream(path) << TestSupport::KeptContent;
        else
            ASSERT_EQ(0, symlink("state.sav", path.c_str()));
        ScopedEnvironment saveVariable("XDG_DATA_HOME", outer);
        TestSupport::LogCapture log;
        if (c.locked)
            chmod(outer.c_str(), 0);
        TestSupport::AsAnOrdinaryUser([this] { Make(); });
        chmod(outer.c_str(), 0755);
        EXPECT_FALSE(screen->WasRestored());
        EXPECT_EQ(1, Page());
        screen->SaveState(false);

        std::vector<std::string> said;
        for (std::string const& message : log.Messages())
            if (message.find("\"" + path + "\"") != std::string::npos)
                said.push_back(message);
        ASSERT_EQ(1u, said.size());
        EXPECT_NE(std::string::npos, said[0].find("\"" + path + "\" " + c.said)) << said[0];
        struct stat info;
        if (c.locked)
            EXPECT_EQ(TestSupport::KeptContent, TestSupport::ReadWhole(path));
        else
        {
            char link[64] = {};
            EXPECT_EQ(9, readlink((path + ".unreadable").c_str(), link, sizeof(link) - 1));
            EXPECT_STREQ("state.sav", link) << "the link kept aside as it was";
            EXPECT_TRUE(lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode));
            EXPECT_EQ(kFinished, TestSupport::ReadWhole(path)) << "saved afresh";
        }
        Destroy();
    }
}

} // namespace
