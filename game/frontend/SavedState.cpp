/*
 * Checks a state file's bytes with a FieldReader in the order they were written, stopping at the
 * first fault with a sentence in error. The version and resumable flag come first, then the page
 * stack, menu choices, award flags, score stats, the play screen's game and the music fields, with
 * no bytes left after them. The game's length is known only once a scratch Simulation has loaded
 * it, so its offset and size, and the music offset after it, are recorded for the caller to slice
 * from the same buffer. While that load runs, HeldLines catches the Simulation's log lines so they
 * become part of the refusal.
 */
#include "game/frontend/SavedState.h"

#include "engine/core/FieldReader.h"
#include "engine/core/Log.h"
#include "game/frontend/Page.h"
#include "game/scores/ScoreFile.h"
#include "game/simulation/GameLimits.h"
#include "game/simulation/Simulation.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <sstream>
#include <vector>

namespace
{

// Holds back what the scratch Simulation reports of a refused game, so the
// file's reader reports it once, naming the file. Lines of other tags
// (another thread's, meanwhile) are written once the sink is gone.
class HeldLines : public Vexel::Log::ISink
{
public:
    // Installs itself as the log sink at once, keeping the previous sink to put back.
    HeldLines() : previous(Vexel::Log::SetSink(this)) {}
    ~HeldLines() override
    {
        // The previous sink goes back before the held lines are replayed, so the replay reaches
        // that sink instead of being pushed back into others while others is iterated.
        Vexel::Log::SetSink(previous);
        for (Line const& line : others)
            Vexel::Log::Write(line.level, line.tag.c_str(), "%s", line.message.c_str());
    }
    void Write(Vexel::Log::Level::Enum level, const char* tag, const char* message) override
    {
        // Lines tagged simulation are joined with "; ", so "a" and then "b" give "a; b".
        if (std::strcmp(tag, "simulation") == 0)
        {
            if (!simulation.empty())
                simulation += "; ";
            simulation += message;
        }
        else
            others.push_back(Line{level, tag, message});
    }

    std::string simulation;

private:
    struct Line
    {
        Vexel::Log::Level::Enum level;
        std::string tag;
        std::string message;
    };
    Vexel::Log::ISink* previous;
    std::vector<Line> others;
};

// Sets error and returns Refused, so each check can fail in a single return statement.
SavedStateRead::Enum Refuse(std::string& error, std::string const& why)
{
    error = why;
    return SavedStateRead::Refused;
}

// Both ends are included: InRange(64, 1, 64) is true.
bool InRange(int32_t value, int32_t low, int32_t high)
{
    return value >= low && value <= high;
}

} // namespace

bool IsResumablePage(int page)
{
    switch (page)
    {
    case Page::Game:
    case Page::ResultsAlive:
    case Page::ResultsLost:
    case Page::NameEntry:
    case Page::StageHorde:
    case Page::Information:
        return true;
    default:
        return false;
    }
}

SavedStateRead::Enum ReadSavedState(uint8_t const* data, size_t size, SavedState& out, std::string& error)
{
    using namespace SavedStateFormat;
    // Reset first, so no field of an earlier read survives a refusal.
    out = SavedState();
    // The reader takes an int size, so null data or a size above INT_MAX is read as empty and
    // refused with "it is empty".
    if (!data || size > size_t(INT_MAX))
        size = 0;
    Vexel::IO::FieldReader read(data, int(size));
    int32_t version = 0;
    if (!read.Read(version))
        return Refuse(error, size == 0 ? "it is empty" : "it is cut short in its version");
    // Only this exact version is accepted, whether the file's version is older or newer.
    if (version != Version)
        return Refuse(error, "its version " + std::to_string(version) + " is not " + std::to_string(Version));
    uint8_t resumable = 0;
    if (!read.Read(resumable))
        return Refuse(error, "it is cut short before its resumable flag");
    if (resumable > 1)
        return Refuse(error, "its resumable flag is " + std::to_string(resumable));
    if (resumable == 0)
    {
        // A finished state is the version and the flag alone, and anything after them is refused.
        if (read.Remaining() != 0)
            return Refuse(error,
                          std::to_string(read.Remaining()) + " bytes follow the end of a finished state");
        return SavedStateRead::NotResumable;
    }

    int32_t depth = 0;
    if (!read.Read(depth))
        return Refuse(error, "it is cut short in the page count");
    // Checked before the loop, so pages never grows past MaxDepth and a depth of 0 is refused.
    if (!InRange(depth, 1, MaxDepth))
        return Refuse(error,
                      "its page count " + std::to_string(depth) + " is not 1.." + std::to_string(MaxDepth));
    for (int32_t i = 0; i < depth; i++)
    {
        int32_t page = 0;
        if (!read.Read(page))
            return Refuse(error, "it is cut short in its pages");
        if (!InRange(page, 0, MainScreen::kPageCount - 1))
            return Refuse(error, "page " + std::to_string(page) + " does not exist");
        out.pages.push_back(page);
    }
    // All three are read before any is checked, so a short read of any of them gives the same
    // message.
    if (!read.Read(out.currentPage) || !read.Read(out.chosenLevel) || !read.Read(out.chosenStage))
        return Refuse(error, "it is cut short in the menu choices");
    if (!InRange(out.currentPage, 0, MainScreen::kPageCount - 1))
        return Refuse(error, "current page " + std::to_string(out.currentPage) + " does not exist");
    if (!InRange(out.chosenLevel, 0, 63))
        return Refuse(error, "chosen level " + std::to_string(out.chosenLevel) + " is not 0..63");
    if (!InRange(out.chosenStage, 0, 8))
        return Refuse(error, "chosen stage " + std::to_string(out.chosenStage) + " is not 0..8");
    for (int i = 0; i < 3; i++)
    {
        if (!read.Read(out.awards.flags[i]))
            return Refuse(error, "it is cut short in the award flags");
        if (out.awards.flags[i] > 1)
            return Refuse(error, "an award flag is " + std::to_string(out.awards.flags[i]));
    }
    HighScores::ScoreStats& stats = out.stats;
    if (!ReadScoreStats(read, stats))
        return Refuse(error, "it is cut short in the last result");
    // Score and wave index are checked only for sign, while kills and seconds also have upper
    // bounds.
    if (stats.score < 0 || stats.kills < 0 || stats.lastWaveIndex < 0 || stats.seconds < 0)
        return Refuse(error, "the last result holds a negative number");
    if (stats.kills > GameLimits::kMaxKills)
        return Refuse(error, "the last result's kills " + std::to_string(stats.kills) + " are out of range");
    if (stats.seconds > GameLimits::kMaxSeconds)
        return Refuse(error,
                      "the last result's seconds " + std::to_string(stats.seconds) + " are out of range");

    // The game, checked by the Simulation itself on a scratch copy.
    out.gameOffset = size_t(read.Position());
    {
        // The game's length is unknown until it is loaded, so the copy holds every remaining byte,
        // the music fields included.
        std::string rest(reinterpret_cast<const char*>(data) + out.gameOffset, size_t(read.Remaining()));
        std::istringstream game(rest);
        bool loaded = false;
        std::string refusal;
        {
            // Scoped so the held sink is taken down, and its other lines written, before any
            // return. refusal is copied out first because held.simulation goes with it.
            HeldLines held;
            Simulation scratch(0);
            loaded = scratch.Load(game);
            refusal = held.simulation;
        }
        if (!loaded)
            return Refuse(error, "its game is refused (" +
                                     (refusal.empty() ? std::string("unreadable") : refusal) + ")");
        // tellg gives how many bytes of rest the Simulation consumed. A negative answer means the
        // stream cannot report a position, and it is refused as a cut-short game.
        const std::streamoff used = game.tellg();
        if (used < 0 || used > read.Remaining())
            return Refuse(error, "its game is cut short");
        out.gameSize = size_t(used);
        // Moves the reader past the game so the music fields are read from where the game ended.
        read.Skip(int(used));
    }

    out.musicOffset = size_t(read.Position());
    float level = 0.0f, rate = 0.0f, fadeIn = 0.0f;
    int32_t current = 0, pending = 0;
    uint8_t currentRepeat = 0, pendingRepeat = 0;
    // Seven fields of 4, 4, 4, 1, 4, 4 and 1 bytes, 22 in all, matching the MusicSize that
    // RestoreState slices from musicOffset.
    if (!read.Read(level) || !read.Read(rate) || !read.Read(current) || !read.Read(currentRepeat) ||
        !read.Read(fadeIn) || !read.Read(pending) || !read.Read(pendingRepeat))
        return Refuse(error, "it is cut short in the music state");
    // The ranges are written negated so that a NaN, which fails every comparison, is refused too.
    if (!(level >= 0.0f && level <= 1.0f) || !(rate >= -1000.0f && rate <= 1000.0f) ||
        !(fadeIn >= 0.0f && fadeIn <= 3600.0f) || !InRange(current, -1, 3) || !InRange(pending, -1, 3) ||
        currentRepeat > 1 || pendingRepeat > 1)
        return Refuse(error, "its music state is damaged");
    if (read.Remaining() != 0)
        return Refuse(error, std::to_string(read.Remaining()) + " bytes follow the music state");
    return SavedStateRead::Resumable;
}
