// assetgen: makes every image and font the game reads from
// tools/assetgen/tiles.manifest (the tile table and the tiles' names are
// tiletable's, a step of their own). Run by the build:
//   assetgen --manifest M --data DIR --font TTF [--testdata DIR]
//   assetgen --audio DIR      (the sound effects and music alone)
// Atlases are painted on parallel threads; each output is deterministic.
#include "engine/core/Log.h"
#include "engine/core/Mutex.h"
#include "tools/assetgen/Art.h"
#include "tools/assetgen/AudioAssets.h"
#include "tools/assetgen/AtlasBuilder.h"
#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/TestTextures.h"
#include "tools/assetgen/TextRenderer.h"

#include "tools/assetgen/FontGenerator.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace AssetGen;

namespace
{

// Paths taken from the command line; an empty string means that option was not given.
struct Options
{
    std::string manifest, data, font, testdata, audio;
};

// Reads arguments as key and value pairs, and any unknown key fails. Two modes pass: art, which
// needs manifest, data and font (testdata is optional), and audio alone, where audio is set and
// none of those three is.
bool ParseOptions(int argc, char** argv, Options& o)
{
    for (int i = 1; i + 1 < argc; i += 2)
    {
        std::string key = argv[i], value = argv[i + 1];
        if (key == "--manifest")
            o.manifest = value;
        else if (key == "--data")
            o.data = value;
        else if (key == "--font")
            o.font = value;
        else if (key == "--testdata")
            o.testdata = value;
        else if (key == "--audio")
            o.audio = value;
        else
            return false;
    }
    bool art = !o.manifest.empty() && !o.data.empty() && !o.font.empty();
    bool audioOnly = !o.audio.empty() && o.manifest.empty() && o.data.empty() && o.font.empty();
    // The loop skips a trailing key with no value, so an odd argc is what rejects it: "assetgen
    // --audio out" has argc 3 and passes, while "assetgen --audio" has argc 2 and fails.
    return (argc % 2) == 1 && (art || audioOnly);
}

} // namespace

int main(int argc, char** argv)
{
    Options opt;
    if (!ParseOptions(argc, argv, opt))
    {
        Vexel::Log::Error("usage", "assetgen --manifest FILE --data DIR --font FILE.ttf [--testdata DIR]");
        Vexel::Log::Error("usage", "assetgen --audio DIR");
        return 2;
    }
    // The audio path uses 1 to 8 threads. hardware_concurrency may report 0, so the max with 1
    // keeps at least one.
    if (!opt.audio.empty())
        return GenerateAudio(opt.audio, std::max(1u, std::min(8u, std::thread::hardware_concurrency()))) ? 0
                                                                                                         : 1;
    Manifest manifest;
    std::string error;
    if (!LoadManifest(opt.manifest, manifest, error) || !ValidateManifest(manifest, error))
    {
        Vexel::Log::Error("assetgen", "%s: %s", opt.manifest.c_str(), error.c_str());
        return 1;
    }

    // Jobs: every atlas (largest first, for balance), the splash, test data.
    std::vector<int> jobs;
    for (size_t i = 0; i < manifest.atlases.size(); ++i)
        jobs.push_back(int(i));
    // Sorted by pixel area, largest first, so the longest jobs start early; stable_sort keeps
    // manifest order among atlases of equal area.
    std::stable_sort(jobs.begin(), jobs.end(),
                     [&](int a, int b)
                     {
                         auto const &x = manifest.atlases[size_t(a)], &y = manifest.atlases[size_t(b)];
                         return x.width * x.height > y.width * y.height;
                     });
    // Negative ids cannot clash with atlas indices, which start at 0.
    const int splashJob = -1, testJob = -2;
    // The splash goes second, so it starts right after the largest atlas.
    jobs.insert(jobs.begin() + 1, splashJob);
    if (!opt.testdata.empty())
        jobs.push_back(testJob);

    // Each worker claims the next unclaimed job by atomic increment, so every job runs exactly
    // once across the pool.
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    Vexel::Threading::Mutex report;
    auto worker = [&]()
    {
        // Each worker has its own renderer, because the header allows one FT_Library per thread.
        // If the font fails to load, this worker takes no jobs and the run is marked failed, while
        // the other workers carry on.
        TextRenderer text(opt.font);
        if (!text.Ok())
        {
            failed = true;
            return;
        }
        for (size_t j; (j = next++) < jobs.size();)
        {
            std::string err;
            bool ok = true;
            int job = jobs[j];
            if (job == splashJob)
            {
                Canvas canvas(512, 1024);
                PaintSplash(canvas, text);
                ok = WritePng(opt.data + "/default_pot.png", ToRgba(canvas, false), 512, 1024, err);
            }
            else if (job == testJob)
                ok = WriteTestTextures(opt.testdata, err);
            else
            {
                AtlasSpec const& a = manifest.atlases[size_t(job)];
                std::vector<uint8_t> rgba;
                ok = BuildAtlas(manifest, job, text, rgba, err);
                if (ok)
                    ok = WritePng(opt.data + "/" + a.name + ".png", rgba, a.width, a.height, err);
            }
            if (!ok)
            {
                // The lock keeps error lines from different workers from interleaving; failed is
                // atomic, so it needs no lock.
                Vexel::Threading::ScopedLock<Vexel::Threading::Mutex> lock(report);
                Vexel::Log::Error("assetgen", "%s", err.c_str());
                failed = true;
            }
        }
    };
    // This is the same 1 to 8 cap as the audio path.
    unsigned threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < threads; ++i)
        pool.emplace_back(worker);

    // The two bitmap fonts, meanwhile on this thread.
    if (!GenerateFonts(opt.data))
        failed = true;

    // Every worker must be joined before failed is read. The exit code is 1 if any job or the font
    // generation failed.
    for (auto& t : pool)
        t.join();
    return failed ? 1 : 0;
}
