// tiletable: writes the engine's tile table source and the header of the
// tiles' names from tools/assetgen/tiles.manifest, and nothing else, so that
// what compiles the table never waits for the art. Run by the build:
//   tiletable --manifest M --table FILE.cpp --names FILE.h
#include "engine/core/Log.h"
#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/TileTableWriter.h"

#include <string>

using namespace AssetGen;

int main(int argc, char** argv)
{
    std::string manifestPath, table, names;
    bool ok = argc == 7;
    for (int i = 1; ok && i + 1 < argc; i += 2)
    {
        const std::string key = argv[i];
        if (key == "--manifest")
            manifestPath = argv[i + 1];
        else if (key == "--table")
            table = argv[i + 1];
        else if (key == "--names")
            names = argv[i + 1];
        else
            ok = false;
    }
    if (!ok || manifestPath.empty() || table.empty() || names.empty())
    {
        Vexel::Log::Error("usage", "tiletable --manifest FILE --table FILE.cpp --names FILE.h");
        return 2;
    }
    Manifest manifest;
    std::string error;
    if (!LoadManifest(manifestPath, manifest, error) || !ValidateManifest(manifest, error))
    {
        Vexel::Log::Error("tiletable", "%s: %s", manifestPath.c_str(), error.c_str());
        return 1;
    }
    if (!WriteTileTableSource(manifest, table, error) || !WriteTileNamesHeader(manifest, names, error))
    {
        Vexel::Log::Error("tiletable", "%s", error.c_str());
        return 1;
    }
    return 0;
}
