#include "engine/core/AppEvents.h"
#include "engine/core/File.h"
#include "game/scores/Awards.h"
#include "game/scores/AwardsFile.h"
#include "game/scores/GamePrefs.h"
#include "game/scores/ModeHighScores.h"
#include "game/scores/PrefsFile.h"
#include "game/scores/ScoreFile.h"
#include "tests/scores/FakeScoreService.h"
#include "tests/scores/ScoresTestSupport.h"
#include "tests/support/FileKinds.h"
#include "tests/support/LogCapture.h"

#include <atomic>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace ScoresTest;

namespace
{
class SaveFileTest : public SaveFolderTest
{
protected:
    void Save(std::string const& name, std::string const& bytes)
    {
        std::ofstream* out = Vexel::IO::File::OpenWrite(name);
        ASSERT_NE(out, nullptr);
        out->write(bytes.data(), std::streamsize(bytes.size()));
        delete out;
    }
};

// Content that shows whether it is whole: every byte is the same letter and
// the length belongs to the letter.
std::string Version(int i)
{
    return std::string(size_t(20000 + 997 * (i % 7)), char('a' + i % 7));
}

bool IsWholeVersion(std::string const& bytes)
{
    if (bytes.empty())
        return false;
    const int i = bytes[0] - 'a';
    return i >= 0 && i < 7 && bytes == Version(i);
}

// What the saved bytes of each file hold after the change the loaders make.
bool PrefsHoldTheChange(std::string const& bytes)
{
    PrefsRecord record;
    return ReadPrefsFile(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()), record) ==
               PrefsReadResult::Complete &&
           record.startingWave == 33;
}

bool AwardsHoldTheChange(std::string const& bytes)
{
    std::vector<std::unique_ptr<Award>> owned;
    Award* awards[72];
    for (int i = 0; i < 72; i++)
    {
        owned.emplace_back(new Award(0));
        awards[i] = owned.back().get();
    }
    return ReadAwardsFile(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()), awards) ==
               AwardsReadResult::Complete &&
           awards[5]->flags[2] == 1;
}

bool TableHoldsTheChange(std::string const& bytes)
{
    ScoreFileRecord record;
    return ReadScoreFile(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()), "test", record) ==
               ScoreReadResult::Complete &&
           record.best.stats.score == 4321 && record.best.name == "ZED";
}

// Each loader of a saved file, as a player's run uses it.
struct Loader
{
    const char* name;
    std::function<bool()> loadsDefaults; // reads the file; true when what it holds is the defaults
    std::function<void()> changeAndSave;
    std::function<bool(std::string const&)> holdsTheChange;
};

// The table's loader makes it in the table given, offline through the host.
std::vector<Loader> Loaders(FakeHost& host, std::unique_ptr<ModeHighScores>& table)
{
    return {
        {"quellar_prefs.prf",
         [] {
             return GamePrefs::GetStartingWave() == PrefsRecord().startingWave &&
                    !GamePrefs::IsFirstRunDone();
         },
         []
         {
             GamePrefs::SetStartingWave(33);
             GamePrefs::Save();
         },
         PrefsHoldTheChange},
        {"awards.awd", [] { return !AllAwards::GetAward(5)->GetFlag2(); },
         [] { AllAwards::GetAward(5)->SetFlag(2); }, AwardsHoldTheChange},
        {"highscore_level_1005.score",
         [&host, &table]
         {
             table.reset(new ModeHighScores("level", 1005, &host));
             return table->GetBest().stats.score == 0;
         },
         [&table]
         {
             HighScores::ScoreStats stats;
             stats.score = 4321;
             table->AddScore(stats, "ZED");
             table.reset();
         },
         TableHoldsTheChange},
    };
}

// Loads with the real reads (no test override), expects the defaults, makes
// the change and passes every save point after it.
void LoadDefaultsThenChangeAtEverySavePoint(Loader const& loader)
{
    TestSupport::AsAnOrdinaryUser(
        [&]
        {
            EXPECT_TRUE(loader.loadsDefaults());
            loader.changeAndSave();
            Vexel::AppEvents::Pause().Raise(); // every save point
        });
}
} // namespace

TEST_F(SaveFileTest, EachWriterHasATemporaryOfItsOwn)
{
    Save("state.sav", "old");
    std::ofstream* first = Vexel::IO::File::OpenWrite("state.sav");
    std::ofstream* second = Vexel::IO::File::OpenWrite("state.sav");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(SavedNames().size(), 3u) << "the file and two distinct temporaries";
    *first << "first writer";
    *second << "second";
    EXPECT_EQ(ReadSaved("state.sav"), "old") << "nothing replaced before a writer finishes";
    delete second;
    EXPECT_EQ(ReadSaved("state.sav"), "second");
    delete first;
    EXPECT_EQ(ReadSaved("state.sav"), "first writer");
    EXPECT_EQ(SavedNames(), std::vector<std::string>{"state.sav"});
}

TEST_F(SaveFileTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary)
{
    Save("awards.awd", "version one");
    std::ofstream* out = Vexel::IO::File::OpenWrite("awards.awd");
    ASSERT_NE(out, nullptr);
    *out << "half";
    out->setstate(std::ios::badbit); // as a full disk would
    TestSupport::LogCapture log;
    delete out;
    EXPECT_EQ(ReadSaved("awards.awd"), "version one");
    EXPECT_EQ(SavedNames(), std::vector<std::string>{"awards.awd"});
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("awards.awd"));
}

TEST_F(SaveFileTest, AWriteIntoAMissingFolderFails)
{
    // A save folder that cannot exist (a file stands in its place).
    WriteSaved("placeholder", "");
    ScopedEnvironment blocked("XDG_DATA_HOME", SavePath("placeholder"));
    TestSupport::LogCapture log;
    EXPECT_EQ(Vexel::IO::File::OpenWrite("state.sav"), nullptr);
}

TEST_F(SaveFileTest, ConcurrentSavesOfOneFileNeverTearIt)
{
    Save("highscore_level_1005.score", Version(0));
    std::atomic<bool> stop(false);
    std::atomic<int> torn(0), reads(0);
    std::thread reader(
        [&]
        {
            while (!stop)
            {
                std::string bytes = ReadSaved("highscore_level_1005.score");
                reads++;
                if (!IsWholeVersion(bytes))
                    torn++;
            }
        });
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; w++)
        writers.emplace_back(
            [this, w]
            {
                for (int i = 0; i < 25; i++)
                    Save("highscore_level_1005.score", Version(w + i));
            });
    for (std::thread& writer : writers)
        writer.join();
    stop = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0) << "of " << reads.load() << " reads";
    EXPECT_TRUE(IsWholeVersion(ReadSaved("highscore_level_1005.score")));
    EXPECT_EQ(SavedNames(), std::vector<std::string>{"highscore_level_1005.score"});
}

// Each saver whose save did not land keeps what it meant to save and writes
// it at its next save point; the failure is said once, naming the file.
TEST_F(SaveFileTest, AFailedSaveIsSaidOnceAndMadeGoodAtTheNextSavePoint)
{
    struct Case
    {
        const char* name;
        std::function<void()> load;          // reads the file
        std::function<void()> change;        // a change, saved at once
        std::function<void()> nextSavePoint; // what saves again
        std::function<bool(std::string const&)> holdsTheChange;
    };
    FakeHost host;
    host.offline = true;
    std::unique_ptr<ModeHighScores> table;
    const Case cases[] = {
        // Saved once already: until then each use looks for the file again,
        // and would keep a folder in its place aside as unreadable.
        {"quellar_prefs.prf", [] { GamePrefs::Save(); },
         []
         {
             GamePrefs::SetStartingWave(33);
             GamePrefs::Save();
         },
         [] { GamePrefs::Save(); }, PrefsHoldTheChange},
        {"awards.awd", [] { AllAwards::GetAward(5); }, [] { AllAwards::GetAward(5)->SetFlag(2); },
         [] { Vexel::AppEvents::Pause().Raise(); }, AwardsHoldTheChange},
        {"highscore_level_1005.score", [&] { table.reset(new ModeHighScores("level", 1005, &host)); },
         [&]
         {
             HighScores::ScoreStats stats;
             stats.score = 4321;
             table->AddScore(stats, "ZED");
         },
         [&] { table.reset(); }, TableHoldsTheChange},
    };
    GamePrefs::Unload();
    AllAwards::Unload();
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.load();
        // A folder with something in it where the file should be: the rename
        // fails, even for root.
        mkdir((home.Path() + "/cobalt-keep").c_str(), 0700);
        unlink(SavePath(c.name).c_str());
        mkdir(SavePath(c.name).c_str(), 0700);
        WriteSaved(std::string(c.name) + "/inside", "");
        TestSupport::LogCapture log;
        c.change();
        c.change(); // saved again, failing again
        ASSERT_EQ(log.Lines().size(), 1u) << "said once";
        EXPECT_EQ(log.Lines()[0].tag, "file");
        EXPECT_NE(log.Lines()[0].message.find(SavePath(c.name)), std::string::npos) << log.Lines()[0].message;

        unlink(SavePath(std::string(c.name) + "/inside").c_str());
        rmdir(SavePath(c.name).c_str());
        EXPECT_FALSE(Exists(c.name));
        c.nextSavePoint();
        EXPECT_TRUE(c.holdsTheChange(ReadSaved(c.name)));
        for (std::string const& name : SavedNames())
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }
    GamePrefs::Unload();
    AllAwards::Unload();
}

// A saved file that is there but cannot be read (a folder, a pipe, a socket,
// a file the player may not read) is not a first run: each loader finishes
// (a pipe does not hang it), plays on with defaults, says it once with its
// reason, and the file is kept aside whole under "<name>.unreadable" while
// the next save starts afresh; where every such name is taken, the file is
// left as it is and no save replaces it.
TEST_F(SaveFileTest, ASavedFileThatCannotBeReadIsKeptAsideNeverSavedOver)
{
    FakeHost host;
    host.offline = true;
    std::unique_ptr<ModeHighScores> table;
    const std::vector<Loader> loaders = Loaders(host, table);
    int folder = 0;
    for (Loader const& loader : loaders)
        for (bool movable : {true, false})
            for (TestSupport::FileKind::Enum kind : TestSupport::AllFileKinds)
            {
                if (!movable && kind != TestSupport::FileKind::Pipe)
                    continue;
                SCOPED_TRACE(std::string(loader.name) + ", " + TestSupport::FileKindName(kind) +
                             (movable ? "" : ", every aside name taken"));
                const std::string home = this->home.Path() + "/" + std::to_string(folder++);
                const std::string saves = home + "/cobalt-keep";
                const std::string path = saves + "/" + loader.name;
                mkdir(home.c_str(), 0755);
                mkdir(saves.c_str(), 0755);
                ScopedEnvironment homeVariable("XDG_DATA_HOME", home);
                ASSERT_TRUE(TestSupport::MakeFileKind(kind, path));
                if (!movable)
                    for (int i = 0; i < 1000; i++)
                        std::ofstream(path + ".unreadable" + (i == 0 ? "" : "." + std::to_string(i)));
                GamePrefs::Unload();
                AllAwards::Unload();
                TestSupport::LogCapture log;
                LoadDefaultsThenChangeAtEverySavePoint(loader);
                ASSERT_EQ(log.Lines().size(), 1u) << "said once";
                const std::string said = log.Lines()[0].message;
                EXPECT_NE(said.find("\"" + path + "\" " + TestSupport::FileKindProblem(kind)),
                          std::string::npos)
                    << said;
                if (movable)
                {
                    EXPECT_NE(said.find("kept as \"" + path + ".unreadable\""), std::string::npos) << said;
                    EXPECT_TRUE(TestSupport::IsFileKind(kind, path + ".unreadable"));
                    EXPECT_TRUE(loader.holdsTheChange(TestSupport::ReadWhole(path))) << "saved afresh";
                }
                else
                {
                    EXPECT_NE(said.find("not saved over"), std::string::npos) << said;
                    EXPECT_TRUE(TestSupport::IsFileKind(kind, path)) << "left as it is";
                }
            }
    GamePrefs::Unload();
    AllAwards::Unload();
}

// A save folder behind a folder the player cannot enter may hold their
// saves: each loader plays on with defaults and says it once, and no save
// point replaces the file.
TEST_F(SaveFileTest, ASavedFileBehindAFolderThatCannotBeEnteredIsSaidAndNeverSavedOver)
{
    FakeHost host;
    host.offline = true;
    std::unique_ptr<ModeHighScores> table;
    int folder = 0;
    for (Loader const& loader : Loaders(host, table))
    {
        SCOPED_TRACE(loader.name);
        const std::string outer = home.Path() + "/locked" + std::to_string(folder++);
        const std::string path = outer + "/cobalt-keep/" + loader.name;
        mkdir(outer.c_str(), 0755);
        mkdir((outer + "/cobalt-keep").c_str(), 0755);
        std::ofstream(path) << TestSupport::KeptContent;
        ScopedEnvironment homeVariable("XDG_DATA_HOME", outer);
        GamePrefs::Unload();
        AllAwards::Unload();
        TestSupport::LogCapture log;
        chmod(outer.c_str(), 0);
        LoadDefaultsThenChangeAtEverySavePoint(loader);
        chmod(outer.c_str(), 0755);
        EXPECT_EQ(TestSupport::ReadWhole(path), TestSupport::KeptContent) << "never saved over";
        // The files it reads beside its own (the table reads the
        // preferences and the device identity) are said too, once each.
        std::vector<std::string> said;
        for (std::string const& message : log.Messages())
            if (message.find("\"" + path + "\"") != std::string::npos)
                said.push_back(message);
        ASSERT_EQ(said.size(), 1u) << "said once";
        EXPECT_NE(
            said[0].find("\"" + path + "\" is behind a folder that cannot be entered (Permission denied)"),
            std::string::npos)
            << said[0];
        EXPECT_FALSE(log.Contains("could not be saved")) << "nor any save point after it";
        EXPECT_NE(said[0].find("not saved over in this run"), std::string::npos) << said[0];
    }
    GamePrefs::Unload();
    AllAwards::Unload();
}

// Each saved table the player made a link to a file elsewhere, its target
// not made yet: its first save makes the target through the link, the link
// stays a link, and the next load reads the change through it.
TEST_F(SaveFileTest, ASavedFileThatIsALinkIsSavedWhereItLeads)
{
    FakeHost host;
    host.offline = true;
    std::unique_ptr<ModeHighScores> table;
    const std::string elsewhere = home.Path() + "/elsewhere";
    mkdir(elsewhere.c_str(), 0755);
    mkdir((home.Path() + "/cobalt-keep").c_str(), 0755);
    GamePrefs::Unload();
    AllAwards::Unload();
    for (Loader const& loader : Loaders(host, table))
    {
        SCOPED_TRACE(loader.name);
        const std::string link = "../elsewhere/" + std::string(loader.name) + ".real";
        const std::string target = elsewhere + "/" + loader.name + ".real";
        ASSERT_EQ(symlink(link.c_str(), SavePath(loader.name).c_str()), 0);
        EXPECT_TRUE(loader.loadsDefaults());
        loader.changeAndSave();
        Vexel::AppEvents::Pause().Raise();
        char text[256] = {};
        EXPECT_EQ(readlink(SavePath(loader.name).c_str(), text, sizeof(text) - 1), ssize_t(link.size()));
        EXPECT_EQ(link, text) << "still a link";
        EXPECT_TRUE(loader.holdsTheChange(TestSupport::ReadWhole(target)));

        GamePrefs::Unload();
        AllAwards::Unload();
        EXPECT_FALSE(loader.loadsDefaults()) << "read through the link";
        table.reset();
    }
    for (std::string const& name : SavedNames())
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    GamePrefs::Unload();
    AllAwards::Unload();
}
