/*
 * Runs one seeded Simulation headless and writes its trace. ParseSimRunArguments fills
 * SimRunOptions, and RunSimulation consumes them. RunSimulation reads the whole script first, then
 * either loads a saved game or starts the chosen mode. It then steps tick by tick: the script
 * commands due at each tick update the held aims, the cannon drag and the pause flag before that
 * tick runs. WriteLine samples the state as a hash of the saved form plus counters, optionally
 * saving once at a chosen tick, and the score entry ends the trace.
 */
#include "tools/simrun/SimRun.h"

#include "engine/core/File.h"
#include "engine/core/HashBytes.h"
#include "engine/core/Log.h"
#include "game/simulation/DesignedLevels.h"
#include "game/simulation/GameMode.h"
#include "engine/core/VectorMath.h"
#include "game/simulation/Simulation.h"
#include "game/simulation/SimulationView.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <vector>

#include <unistd.h>

namespace
{
using Vexel::kPi;
using Vexel::kTwoPi;

// Accepts only a whole base-10 number within [low, high]. A null or empty text, trailing
// characters ("12x") or an strtoll overflow fails, and so does "-1" when low is 0. value is
// written even when the parse fails.
bool ParseInt(const char* text, long long low, long long high, long long& value)
{
    if (text == nullptr || *text == '\0')
        return false;
    char* end = nullptr;
    // strtoll sets errno only on overflow, so a stale value left by an earlier call would
    // otherwise fail a good number.
    errno = 0;
    value = strtoll(text, &end, 10);
    return errno == 0 && *end == '\0' && value >= low && value <= high;
}

// The whole text must be consumed and the result finite, so "nan", "inf" and "1e40" (which
// overflows a float to infinity) are all rejected.
bool ParseFloat(std::string const& text, float& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    value = strtof(text.c_str(), &end);
    return *end == '\0' && std::isfinite(value);
}

// One parsed script line. a and b hold the angle and rate for spin (aim uses only a) or x and y
// for cannon. id stays 0 for commands that take none.
struct Command
{
    enum Kind
    {
        Aim,
        Spin,
        Release,
        Cannon,
        CannonUp,
        Continue,
        Pause,
        Resume
    };
    int tick;
    Kind kind;
    int id;
    float a;
    float b;
};

// Any bad line logs the path, the line number and the comment-stripped text, and fails the whole
// read with commands partly filled. For example, "10 spin 3 0.5 0.1" becomes tick 10, id 3, a 0.5,
// b 0.1.
bool ReadScript(std::string const& path, std::vector<Command>& commands)
{
    std::ifstream in(path);
    if (!in)
    {
        Vexel::Log::Error("simrun", "\"%s\" cannot be opened", path.c_str());
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        number++;
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string tickText, name;
        // Blank and comment-only lines have no tick token and are skipped.
        if (!(words >> tickText))
            continue;
        words >> name;
        std::vector<std::string> args;
        std::string arg;
        while (words >> arg)
            args.push_back(arg);

        Command command{};
        long long tick = 0;
        long long id = 0;
        bool ok = ParseInt(tickText.c_str(), 0, 100000000, tick);
        command.tick = int(tick);
        // Commands without arguments and unknown names both want 0 arguments. Unknown names still
        // fail in the else branch, and "5 pause extra" fails on the count.
        const size_t want = name == "aim"       ? 2
                            : name == "spin"    ? 3
                            : name == "release" ? 1
                            : name == "cannon"  ? 2
                                                : 0;
        ok = ok && args.size() == want;
        if (ok && name == "aim")
        {
            command.kind = Command::Aim;
            ok = ParseInt(args[0].c_str(), 0, 1000000, id) && ParseFloat(args[1], command.a);
        }
        else if (ok && name == "spin")
        {
            command.kind = Command::Spin;
            ok = ParseInt(args[0].c_str(), 0, 1000000, id) && ParseFloat(args[1], command.a) &&
                 ParseFloat(args[2], command.b);
        }
        else if (ok && name == "release")
        {
            command.kind = Command::Release;
            ok = ParseInt(args[0].c_str(), 0, 1000000, id);
        }
        else if (ok && name == "cannon")
        {
            command.kind = Command::Cannon;
            ok = ParseFloat(args[0], command.a) && ParseFloat(args[1], command.b);
        }
        else if (ok && name == "cannon-up")
            command.kind = Command::CannonUp;
        else if (ok && name == "continue")
            command.kind = Command::Continue;
        else if (ok && name == "pause")
            command.kind = Command::Pause;
        else if (ok && name == "resume")
            command.kind = Command::Resume;
        else
            ok = false;
        if (!ok)
        {
            Vexel::Log::Error("simrun", "\"%s\" line %d is not a command: %s", path.c_str(), number,
                              line.c_str());
            return false;
        }
        // id keeps 0 unless aim, spin or release parsed one.
        command.id = int(id);
        commands.push_back(command);
    }
    // Stable: commands of one tick keep their order.
    std::stable_sort(commands.begin(), commands.end(),
                     [](Command const& x, Command const& y) { return x.tick < y.tick; });
    return true;
}

// angle holds at tick since and turns by rate radians per tick, so the aim at tick t is angle +
// rate * (t - since).
struct AimState
{
    float angle;
    float rate;
    int since;
};

// Into [-pi, pi] by whole turns, as the play screen's angles are; bounded,
// so that an absurd script cannot hang the run.
float WrapAngle(float angle)
{
    // For example, 7.0 becomes 7 - 2π ≈ 0.717 after one turn.
    for (int i = 0; i < 1000 && angle > kPi; i++)
        angle -= kTwoPi;
    for (int i = 0; i < 1000 && angle < -kPi; i++)
        angle += kTwoPi;
    return angle;
}

// Classic and Quickstart start at options.wave. The level modes start at options.level, and
// Tutorial starts with 0. Any other mode number leaves the simulation as its constructor built it.
void StartMode(Simulation& sim, SimRunOptions const& options)
{
    const int level = options.level;
    switch (options.mode)
    {
    case GameMode::Classic:
    case GameMode::Quickstart:
        sim.StartGame(options.mode, options.wave);
        break;
    case GameMode::Level:
    case GameMode::Practice:
    case GameMode::GauntletStage:
    case GameMode::FullGauntlet:
        sim.StartGameAtLevel(level, options.mode, 1);
        break;
    case GameMode::Tutorial:
        sim.StartTutorial(0);
        break;
    default:
        break; // GameMode::None: the world behind the menus, as built
    }
}

// Hashing the full Save output makes any state difference show even when every printed counter
// agrees. snprintf truncates a line longer than the 320-byte buffer.
void WriteLine(std::ostream& out, int tick, Simulation const& sim)
{
    std::ostringstream saved;
    sim.Save(saved);
    const std::string bytes = saved.str();
    const uint32_t hash = HashBytes(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
    SimulationView view(sim);
    char line[320];
    snprintf(line, sizeof(line),
             "%d %08" PRIx32 " pop=%" PRIu64 " score=%" PRIu64 " mult=%" PRId64
             " kills=%d wave=%d state=%d enemies=%d followers=%d blockers=%d bullets=%d particles=%d "
             "charges=%d locks=%d step=%d",
             tick, hash, view.Population(), view.Score(), view.Multiplier(), view.Kills(), view.WaveNumber(),
             view.WaveState(), view.EnemyCount(), view.FollowerCount(), view.BlockerCount(),
             view.BulletCount(), view.Particles().GetLiveCount(), view.CannonCharges(),
             int(view.Locks().size()), view.TutorialStep());
    out << line << '\n';
}
// The file helpers put a relative name in the save folder; simrun's names
// are the command line's, relative to where it runs.
std::string FromHere(std::string const& path)
{
    // Absolute and empty paths pass unchanged, and so does a relative one when getcwd fails.
    if (path.empty() || path[0] == '/')
        return path;
    char here[PATH_MAX];
    if (!getcwd(here, sizeof(here)))
        return path;
    return std::string(here) + "/" + path;
}

} // namespace

// The trailing i++ makes each option consume the argument after it, and --save-at consumes two. A
// repeated option keeps its last value. An unknown option, or one whose value fails to parse,
// stops with the name and the next argument. The only exception is --level, which explains its
// range instead.
bool ParseSimRunArguments(int argc, char const* const* argv, SimRunOptions& options, std::string& error)
{
    bool haveSeed = false, haveMode = false, haveLevel = false;
    for (int i = 1; i < argc; i++)
    {
        const std::string name = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long long number = 0;
        // UINT32_MAX fits a long long, so every 32-bit seed is accepted.
        if (name == "--seed" && ParseInt(value, 0, UINT32_MAX, number))
        {
            options.seed = unsigned(number);
            haveSeed = true;
        }
        else if (name == "--mode" && ParseInt(value, GameMode::None, GameMode::Last, number))
        {
            options.mode = int(number);
            haveMode = true;
        }
        else if (name == "--level")
        {
            // kDesignedLevelCount - 1 is the highest valid level.
            if (!ParseInt(value, 0, kDesignedLevelCount - 1, number))
            {
                error = std::string("--level ") + (value != nullptr ? value : "without a value") +
                        " is not a level: levels are 0 to " + std::to_string(kDesignedLevelCount - 1);
                return false;
            }
            options.level = int(number);
            haveLevel = true;
        }
        else if (name == "--wave" && ParseInt(value, 0, 1000000, number))
            options.wave = int(number);
        else if (name == "--ticks" && ParseInt(value, 0, 100000000, number))
            options.ticks = int(number);
        else if (name == "--every" && ParseInt(value, 1, 100000000, number))
            options.every = int(number);
        else if (name == "--script" && value != nullptr)
            options.scriptPath = value;
        else if (name == "--load" && value != nullptr)
            options.loadPath = value;
        else if (name == "--save-at" && ParseInt(value, 0, 100000000, number) && i + 2 < argc)
        {
            options.saveAt = int(number);
            options.savePath = argv[i + 2];
            // Together with the loop's i++, this skips both the tick and the file name.
            i++;
        }
        else
        {
            error = "bad argument \"" + name + "\"" + (value != nullptr ? std::string(" ") + value : "");
            return false;
        }
        i++;
    }
    if (!haveSeed || !haveMode)
    {
        error = "--seed and --mode are required";
        return false;
    }
    if (GameMode::StartsAtLevel(options.mode) && !haveLevel)
    {
        error = "mode " + std::to_string(options.mode) + " needs --level, a level from 0 to " +
                std::to_string(kDesignedLevelCount - 1);
        return false;
    }
    return true;
}

// The script is read before anything runs, so a bad script returns 1 before any trace line is
// written. With --load, the loaded state replaces starting a mode, and mode, level and wave go
// unused.
int RunSimulation(SimRunOptions const& options, std::ostream& out)
{
    std::vector<Command> commands;
    if (!options.scriptPath.empty() && !ReadScript(options.scriptPath, commands))
        return 1;

    Simulation sim(options.seed);
    if (!options.loadPath.empty())
    {
        std::ifstream in(options.loadPath, std::ios::binary);
        if (!in)
        {
            Vexel::Log::Error("simrun", "\"%s\" cannot be opened", options.loadPath.c_str());
            return 1;
        }
        // A failed Load returns 1 without a message of its own here.
        if (!sim.Load(in))
            return 1;
    }
    else
    {
        StartMode(sim, options);
    }

    const float dt = Simulation::kTickSeconds;
    std::map<int, AimState> aims;
    Vector2 cannonPoint;
    bool cannonHeld = false;
    bool paused = false;
    size_t next = 0;
    // Tick 0 is traced before any command or update.
    WriteLine(out, 0, sim);
    for (int tick = 1; tick <= options.ticks; tick++)
    {
        bool tap = false;
        // Commands are sorted by tick and next only advances, so each command is applied exactly
        // once. Commands for tick 0 act together with those for tick 1. Within one tick, later
        // lines win: "5 aim 2 1.0" followed by "5 release 2" leaves no aim 2.
        for (; next < commands.size() && commands[next].tick <= tick; next++)
        {
            Command const& c = commands[next];
            switch (c.kind)
            {
            case Command::Aim:
                // Aim restarts the clock with rate 0, so a new aim replaces any earlier spin on
                // that id.
                aims[c.id] = AimState{c.a, 0.0f, tick};
                break;
            case Command::Spin:
                aims[c.id] = AimState{c.a, c.b, tick};
                break;
            case Command::Release:
                aims.erase(c.id);
                break;
            case Command::Cannon:
                // The point outlives cannon-up, and input.cannonAim is sent every unpaused tick
                // whether or not the cannon is held.
                cannonPoint = Vector2(c.a, c.b);
                cannonHeld = true;
                break;
            case Command::CannonUp:
                cannonHeld = false;
                break;
            case Command::Continue:
                tap = true;
                break;
            case Command::Pause:
                paused = true;
                break;
            case Command::Resume:
                paused = false;
                break;
            }
        }
        // Called on every tick, with the same flag for both arguments.
        sim.SetPaused(paused, paused);
        // The continue tap is delivered even on paused ticks.
        if (tap)
            sim.ContinueTutorial();
        // Paused ticks skip Update but still count. They also run the firing sound, the save and
        // the trace lines, so script ticks count paused ticks too.
        if (!paused)
        {
            SimulationInput input;
            for (auto const& aim : aims)
            {
                // For example, "10 spin 1 0.5 0.1" gives 0.5 + 0.1 * (15 - 10) = 1.0 at tick 15.
                const float turned = aim.second.rate * float(tick - aim.second.since);
                input.aims[aim.first] = WrapAngle(aim.second.angle + turned);
            }
            input.cannonAim = cannonPoint;
            // As on the play screen, the tutorial keeps the cannon locked
            // outside its cannon step.
            input.cannonHeld = cannonHeld && !sim.IsCannonLockedByTutorial() ? 1 : 0;
            sim.Update(dt, input);
        }
        sim.UpdateFiringSound(dt);

        // The default saveAt of -1, or 0, never matches because ticks start at 1, so no save is
        // made.
        if (tick == options.saveAt)
        {
            // Replaced whole, as the game saves: a run killed mid-save
            // keeps the previous file. A failure is reported by the write.
            std::ostringstream saved;
            sim.Save(saved);
            const std::string bytes = saved.str();
            // A failed write ends the run with 1, and the trace stops at the last line written.
            if (!Vexel::IO::File::WriteAllBytes(FromHere(options.savePath), bytes.data(), bytes.size()))
                return 1;
        }
        // With every 100 and ticks 250, the lines come at 100, 200 and 250. The last tick is
        // always traced.
        if (tick % options.every == 0 || tick == options.ticks)
            WriteLine(out, tick, sim);
    }

    // The score entry is printed even when ticks is 0, after the single tick-0 line.
    const HighScores::ScoreStats entry = sim.GetScoreEntry();
    char line[200];
    snprintf(line, sizeof(line), "entry score=%" PRId64 " kills=%d lastWaveIndex=%d extraWaves=%d seconds=%d",
             entry.score, entry.kills, entry.lastWaveIndex, int(entry.extraWaves), entry.seconds);
    out << line << '\n';
    return 0;
}
