// The reader of "state.sav" over whole files: a finished state, a resumable
// one, and a table of damaged files, each refused with its reason and
// nothing written to the log.
#include "game/audio/GameMusic.h"
#include "game/frontend/SavedState.h"
#include "game/simulation/Simulation.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

namespace
{

// Appends the raw bytes of value in the machine's byte order, with no padding. For example,
// Put<int32_t>(b, 3) adds four bytes.
template <class T> void Put(std::string& bytes, T value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

// Overwrites sizeof(T) bytes in place at offset without growing the string, so offset + sizeof(T)
// must stay within bytes.size().
template <class T> void Set(std::string& bytes, size_t offset, T value)
{
    std::memcpy(&bytes[offset], &value, sizeof(T));
}

// A saved game of a Classic game that has run a few seconds.
std::string SavedGame()
{
    // Sixty updates of 1/30 s with empty input advance the game two seconds before it is saved.
    Simulation simulation(11);
    simulation.StartGame(1, 1);
    SimulationInput input;
    for (int i = 0; i < 60; i++)
        simulation.Update(1.0f / 30.0f, input);
    std::ostringstream out;
    // These saved bytes become the game section of the file; the reader reports where they start
    // and how long they are.
    simulation.Save(out);
    return out.str();
}

// Builds the music tail in field order: level, rate, current track, repeat, fade-in, pending
// track, pending repeat. That is 4+4+4+1+4+4+1 = 22 bytes. The defaults describe the in-game track
// at level 1 with nothing pending.
std::string Music(float level = 1.0f, float rate = 0.0f, int32_t current = MusicTrack::InGame,
                  uint8_t repeat = 1, float fadeIn = 0.0f, int32_t pending = MusicTrack::None,
                  uint8_t pendingRepeat = 0)
{
    std::string bytes;
    Put(bytes, level);
    Put(bytes, rate);
    Put(bytes, current);
    Put(bytes, repeat);
    Put(bytes, fadeIn);
    Put(bytes, pending);
    Put(bytes, pendingRepeat);
    return bytes;
}

// Holds a valid file together with the offset of each section, so a damaged case can overwrite one
// field by position instead of rebuilding the whole file.
struct Layout
{
    std::string bytes;
    size_t pagesAt, currentAt, levelAt, stageAt, flagsAt, statsAt, gameAt, musicAt;
};

// Pages [1, 20, 2]: a level game running, level 21, stage 3, the last
// result 1234 points.
Layout ValidFile()
{
    Layout l;
    std::string& b = l.bytes;
    // The header is int32 version 3, then a resumable flag byte set to 1, then the int32 page
    // count. The count sits at offset 5, which is where the depth cases write.
    Put<int32_t>(b, 3);
    Put<uint8_t>(b, 1);
    Put<int32_t>(b, 3);
    l.pagesAt = b.size();
    for (int32_t page : {1, 20, 2})
        Put(b, page);
    l.currentAt = b.size();
    Put<int32_t>(b, 2);
    l.levelAt = b.size();
    Put<int32_t>(b, 21);
    l.stageAt = b.size();
    Put<int32_t>(b, 3);
    l.flagsAt = b.size();
    // Three award flags, two of them set, so the reader counts 2 awards.
    b += std::string("\x01\x00\x01", 3);
    l.statsAt = b.size();
    // The last result: int64 score, then kills at statsAt+8, last wave index at +12, one byte of
    // extra waves at +16, three zero bytes, and seconds at +20. The damaged cases rely on these
    // offsets.
    Put<int64_t>(b, 1234);
    Put<int32_t>(b, 40);
    Put<int32_t>(b, 12);
    Put<uint8_t>(b, 3);
    b += std::string(3, '\0');
    Put<int32_t>(b, 3725);
    l.gameAt = b.size();
    b += SavedGame();
    l.musicAt = b.size();
    b += Music();
    return l;
}

// Adapts a string to the pointer-and-length form of ReadSavedState.
SavedStateRead::Enum Read(std::string const& bytes, SavedState& state, std::string& error)
{
    return ReadSavedState(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), state, error);
}

TEST(SavedState, FinishedAndResumableFiles)
{
    TestSupport::LogCapture log;
    SavedState state;
    std::string error;
    // Version 3 with the resumable flag at 0 and nothing after it is a finished state, which is
    // read as NotResumable rather than Refused.
    EXPECT_EQ(SavedStateRead::NotResumable, Read(std::string("\x03\x00\x00\x00\x00", 5), state, error));

    const Layout valid = ValidFile();
    // This is an ASSERT so the field checks below never run on a refused read; the error string
    // explains why it was refused.
    ASSERT_EQ(SavedStateRead::Resumable, Read(valid.bytes, state, error)) << error;
    EXPECT_EQ((std::vector<int32_t>{1, 20, 2}), state.pages);
    EXPECT_EQ(2, state.currentPage);
    EXPECT_EQ(21, state.chosenLevel);
    EXPECT_EQ(3, state.chosenStage);
    EXPECT_EQ(2, state.awards.Count());
    EXPECT_EQ(1, state.awards.flags[0]);
    EXPECT_EQ(0, state.awards.flags[1]);
    EXPECT_EQ(1234, state.stats.score);
    EXPECT_EQ(40, state.stats.kills);
    EXPECT_EQ(12, state.stats.lastWaveIndex);
    EXPECT_EQ(3, state.stats.extraWaves);
    EXPECT_EQ(3725, state.stats.seconds);
    // The game and music sections come back as positions in the buffer. The game runs exactly up
    // to where the music starts.
    EXPECT_EQ(valid.gameAt, state.gameOffset);
    EXPECT_EQ(valid.musicAt - valid.gameAt, state.gameSize);
    EXPECT_EQ(valid.musicAt, state.musicOffset);
    // A successful read writes nothing to the log.
    EXPECT_TRUE(log.Lines().empty());

    // The loop runs from -1 to 45, past both ends of the page range. Only pages 2, 3, 4, 5, 18 and
    // 28 may be resumed.
    for (int page = -1; page <= 45; page++)
    {
        const bool expected = page == 2 || page == 3 || page == 4 || page == 5 || page == 18 || page == 28;
        EXPECT_EQ(expected, IsResumablePage(page)) << page;
    }
}

// Each case damages one part of the valid file. The reader must return Refused with an error that
// contains the case's fragment.
TEST(SavedState, DamagedFilesAreRefusedWithTheirReason)
{
    struct Case
    {
        const char* name;
        std::function<std::string(Layout const&)> make;
        const char* reason; // part of the error
    };
    // edit turns an in-place change into a maker that first copies the valid bytes, so no case
    // disturbs the shared layout.
    auto edit = [](std::function<void(std::string&, Layout const&)> change)
    {
        return [change](Layout const& l)
        {
            std::string b = l.bytes;
            change(b, l);
            return b;
        };
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The first page number that names no page.
    const std::string pastLast = "page " + std::to_string(Page::Count);
    const std::string currentPastLast = "current " + pastLast;
    // Cuts land inside a field: pagesAt+6 keeps one page and half of the next, and statsAt+10
    // stops partway through the kills. Page counts 0, 65 and -1 are all refused.
    const Case cases[] = {
        {"empty", [](Layout const&) { return std::string(); }, "empty"},
        {"three bytes", [](Layout const&) { return std::string("\x03\x00\x00", 3); }, "cut short"},
        {"version 2", [](Layout const&) { return std::string("\x02\x00\x00\x00\x00", 5); }, "version 2"},
        {"version 4", edit([](std::string& b, Layout const&) { Set<int32_t>(b, 0, 4); }), "version 4"},
        {"no flag", [](Layout const&) { return std::string("\x03\x00\x00\x00", 4); }, "resumable"},
        {"flag 2", edit([](std::string& b, Layout const&) { b[4] = 2; }), "resumable flag is 2"},
        {"finished with more", [](Layout const&) { return std::string("\x03\x00\x00\x00\x00\x01", 6); },
         "follow the end"},
        {"depth 0", edit([](std::string& b, Layout const&) { Set<int32_t>(b, 5, 0); }), "page count 0"},
        {"depth 65", edit([](std::string& b, Layout const&) { Set<int32_t>(b, 5, 65); }), "page count 65"},
        {"depth -1", edit([](std::string& b, Layout const&) { Set<int32_t>(b, 5, -1); }), "page count -1"},
        {"page past the last",
         edit([](std::string& b, Layout const& l) { Set<int32_t>(b, l.pagesAt + 4, Page::Count); }),
         pastLast.c_str()},
        {"page -1", edit([](std::string& b, Layout const& l) { Set<int32_t>(b, l.pagesAt, -1); }), "page -1"},
        {"cut in pages", [](Layout const& l) { return l.bytes.substr(0, l.pagesAt + 6); }, "pages"},
        {"current page past the last",
         edit([](std::string& b, Layout const& l) { Set<int32_t>(b, l.currentAt, Page::Count); }),
         currentPastLast.c_str()},
        {"level 64", edit([](std::string& b, Layout const& l) { Set<int32_t>(b, l.levelAt, 64); }),
         "level 64"},
        {"level -1", edit([](std::string& b, Layout const& l) { Set<int32_t>(b, l.levelAt, -1); }),
         "level -1"},
        {"stage 9", edit([](std::string& b, Layout const& l) { Set<int32_t>(b, l.stageAt, 9); }), "stage 9"},
        {"award flag 2", edit([](std::string& b, Layout const& l) { b[l.flagsAt + 1] = 2; }), "award flag"},
        {"negative score", edit([](std::string& b, Layout const& l) { Set<int64_t>(b, l.statsAt, -5); }),
         "negative"},
        {"cut in result", [](Layout const& l) { return l.bytes.substr(0, l.statsAt + 10); }, "last result"},
        {"game version", edit([](std::string& b, Layout const& l) { Set<int32_t>(b, l.gameAt, 9); }),
         "its game is refused (saved game rejected near byte"},
        {"game garbage",
         edit(
             [](std::string& b, Layout const& l)
             {
                 // Overwrites 36 bytes just after the game's first four bytes, leaving its version
                 // field intact so the refusal comes from the contents that follow.
                 for (size_t i = l.gameAt + 4; i < l.gameAt + 40; i++)
                     b[i] = char(0xff);
             }),
         "its game is refused"},
        // Counters that no game reaches, which play would wrap.
        {"game kills at their maximum",
         edit([](std::string& b, Layout const& l) { Set<int32_t>(b, l.gameAt + 70, INT32_MAX); }),
         "its game is refused (saved game rejected near byte 74: kills 2147483647 is out of range)"},
        {"game multiplier at its maximum",
         edit([](std::string& b, Layout const& l) { Set<int64_t>(b, l.gameAt + 62, INT64_MAX); }),
         "multiplier 9223372036854775807 is out of range"},
        {"game wave number at its maximum",
         edit(
             [](std::string& b, Layout const& l)
             {
                 // The offset of the wave number depends on how many waves the saved game holds.
                 // So the count is read from game offset 74, then 78 bytes, four per wave and 8
                 // more are skipped to reach the wave number.
                 int32_t waves = 0;
                 std::memcpy(&waves, &b[l.gameAt + 74], 4);
                 Set<int32_t>(b, l.gameAt + 78 + 4 * size_t(waves) + 8, INT32_MAX);
             }),
         "wave number 2147483647 is out of range"},
        {"last result's kills",
         edit([](std::string& b, Layout const& l) { Set<int32_t>(b, l.statsAt + 8, INT32_MAX); }),
         "kills 2147483647 are out of range"},
        {"last result's seconds",
         edit([](std::string& b, Layout const& l) { Set<int32_t>(b, l.statsAt + 20, INT32_MAX); }),
         "seconds 2147483647 are out of range"},
        {"game cut", [](Layout const& l) { return l.bytes.substr(0, l.gameAt + 100); },
         "its game is refused"},
        {"music cut", [](Layout const& l) { return l.bytes.substr(0, l.musicAt + 10); }, "music state"},
        {"music track past the last",
         [](Layout const& l) { return l.bytes.substr(0, l.musicAt) + Music(1.0f, 0.0f, MusicTrack::Count); },
         "music state is damaged"},
        {"music pending -2",
         [](Layout const& l)
         {
             // One below MusicTrack::None, which tests the lower bound of the pending track.
             return l.bytes.substr(0, l.musicAt) +
                    Music(1.0f, 0.0f, MusicTrack::InGame, 1, 0.0f, MusicTrack::None - 1);
         },
         "music state is damaged"},
        {"music level 2", [](Layout const& l) { return l.bytes.substr(0, l.musicAt) + Music(2.0f); },
         "music state is damaged"},
        {"music rate NaN", [nan](Layout const& l) { return l.bytes.substr(0, l.musicAt) + Music(1.0f, nan); },
         "music state is damaged"},
        {"music repeat 3",
         [](Layout const& l)
         { return l.bytes.substr(0, l.musicAt) + Music(1.0f, 0.0f, MusicTrack::InGame, 3); },
         "music state is damaged"},
        {"trailing byte", [](Layout const& l) { return l.bytes + "x"; }, "1 bytes follow the music state"},
    };
    // Built once; every case copies from it through make.
    const Layout valid = ValidFile();
    for (Case const& c : cases)
    {
        // Names the case in any failure message from this iteration.
        SCOPED_TRACE(c.name);
        // A fresh capture for each case, so any log line belongs to the case that wrote it.
        TestSupport::LogCapture log;
        SavedState state;
        std::string error;
        EXPECT_EQ(SavedStateRead::Refused, Read(c.make(valid), state, error));
        // Only the fragment has to appear, so the wording around it can change freely.
        EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
        // The reader itself reports nothing: its caller reports once.
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().message;
    }
}

// A null pointer is treated as an empty file even when the length given is 12, and it gets the
// same message as the empty case.
TEST(SavedState, NullBytesAreAnEmptyFile)
{
    SavedState state;
    std::string error;
    EXPECT_EQ(SavedStateRead::Refused, ReadSavedState(nullptr, 12, state, error));
    EXPECT_EQ("it is empty", error);
}

} // namespace
