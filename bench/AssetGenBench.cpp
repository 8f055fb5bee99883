// Wall time of generating every asset the game reads: the 21 atlases, the
// splash, both fonts and the test textures, by running the build's own
// assetgen into a scratch folder (the tile table is tiletable's, a step of
// its own).
#include "tests/support/TempDirectory.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{

void GenerateAllAssets(benchmark::State& state)
{
    const TempDirectory folder("assetgen-bench");
    if (folder.Path().empty())
    {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::string& out = folder.Path();
    const std::string command = std::string("\"") + ASSETGEN_EXECUTABLE + "\" --manifest \"" +
                                ASSETGEN_MANIFEST + "\" --data \"" + out + "\" --font \"" + ASSETGEN_FONT +
                                "\" --testdata \"" + out + "\"";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
        {
            state.SkipWithError("assetgen failed");
            break;
        }
}

} // namespace

BENCHMARK(GenerateAllAssets)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

BENCHMARK_MAIN();
