// What a saved file costs through the file layer: a 4 KiB state saved
// whole (synced to disk and renamed over the old one), saved through a link
// the player made to a file elsewhere, and read back, in a private save
// folder. Run as root, the same again in a player's folder, which root's
// game does as that player: each operation walks the way there, takes the
// player's identity and has the kernel refuse the process file system's
// links. Prints the median wall and thread CPU time per operation.
#include "bench/BenchSupport.h"
#include "engine/core/File.h"
#include "tests/support/PlayerAccount.h"
#include "tests/support/TempDirectory.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
using Vexel::Bench::Median;
using Vexel::Bench::ThreadCpuMs;
using Vexel::Bench::WallMs;

const int Rounds = 300;

void Measure(const char* what, std::function<bool()> const& operation)
{
    std::vector<double> wall, cpu;
    for (int round = 0; round < Rounds; ++round)
    {
        const double startWall = WallMs();
        const double startCpu = ThreadCpuMs();
        if (!operation())
        {
            std::printf("%-44s failed\n", what);
            return;
        }
        cpu.push_back(ThreadCpuMs() - startCpu);
        wall.push_back(WallMs() - startWall);
    }
    std::printf("%-44s %8.1f us wall %8.1f us CPU (median of %d)\n", what, Median(wall) * 1000.0,
                Median(cpu) * 1000.0, Rounds);
}

// A home with its save folder and a folder elsewhere, of the given owner.
void MakeHome(TempDirectory const& home, uid_t owner)
{
    for (std::string const& folder : {home.Path(), home.File("cobalt-keep"), home.File("elsewhere")})
    {
        mkdir(folder.c_str(), 0700);
        if (chown(folder.c_str(), owner, owner) != 0 || chmod(folder.c_str(), 0755) != 0)
            std::perror(folder.c_str());
    }
    if (symlink("../elsewhere/linked.real", home.File("cobalt-keep/linked.sav").c_str()) != 0 ||
        lchown(home.File("cobalt-keep/linked.sav").c_str(), owner, owner) != 0)
        std::perror("linked.sav");
}

void MeasureIn(const char* who, uid_t owner)
{
    TempDirectory home;
    chmod(home.Path().c_str(), 0755);
    MakeHome(home, owner);
    ScopedEnvironment dataHome("XDG_DATA_HOME", home.Path());
    const std::string state(4096, 's');
    auto save = [&](const char* name)
    { return Vexel::IO::File::WriteAllBytes(name, state.data(), state.size()); };
    auto read = [](const char* name)
    {
        int size = 0;
        std::unique_ptr<uint8_t[]> bytes(Vexel::IO::File::ReadSavedFile(name, &size));
        return size == 4096;
    };
    std::printf("%s\n", who);
    Measure("  save state.sav whole", [&] { return save("state.sav"); });
    Measure("  save linked.sav, a link to a file elsewhere", [&] { return save("linked.sav"); });
    Measure("  read state.sav", [&] { return read("state.sav"); });
    Measure("  read linked.sav", [&] { return read("linked.sav"); });
}
} // namespace

int main()
{
    MeasureIn("the player's own game:", geteuid());
    if (geteuid() == 0)
        MeasureIn("root's game in a player's folder, acting as the player:", TestSupport::Player);
    else
        std::printf("not root: root's game in a player's folder is not measured\n");
    return 0;
}
