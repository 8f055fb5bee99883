// Writes the C++ source of the engine's tile table and the header of the
// tiles' names from the manifest, so the table the game compiles, the names
// its code uses and the atlas images come from one description.
#pragma once

#include "tools/assetgen/Manifest.h"

#include <string>

namespace AssetGen
{

std::string TileTableSource(Manifest const& m);
bool WriteTileTableSource(Manifest const& m, std::string const& path, std::string& error);

// engine/graphics/TileId.h: Vexel::Graphics::TileId::Enum, one value per
// tile (its id), then First<Stem> and Last<Stem> for every run of numbered
// names (Level0..Level63), then Count. False with a message when a run's
// numbers do not count up from 0 with the ids, or a run's end takes a name.
bool TileNamesHeader(Manifest const& m, std::string& text, std::string& error);
bool WriteTileNamesHeader(Manifest const& m, std::string const& path, std::string& error);

} // namespace AssetGen
