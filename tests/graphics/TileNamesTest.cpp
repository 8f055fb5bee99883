// The tiles' names (engine/graphics/TileId.h), generated with the tile table
// from tools/assetgen/tiles.manifest: each name reaches the art it says, the
// runs' ends bound their runs, and the generator refuses names the code could
// not use.
#include "engine/graphics/ReferenceTileRows.h"
#include "engine/graphics/ReferenceTiles.h"
#include "engine/graphics/TileId.h"
#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/TileTableWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using Vexel::Graphics::TileId;
using Vexel::Graphics::Internal::ReferenceAtlasRows;
using Vexel::Graphics::Internal::ReferenceTileRows;

namespace
{

// Opens the manifest in binary mode so its bytes, line endings included, reach the parser
// unchanged; a file that cannot be opened yields an empty string.
std::string ManifestText()
{
    std::ifstream in(VEXEL_TILE_MANIFEST, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// Each case pins one named id to its generated row: the row must carry the same id back, point at
// the named atlas file and have the given pixel size. The last check ties the table's tile count
// to TileId::Count.
TEST(TileNames, NameTheArtTheySay)
{
    struct Case
    {
        int id;
        const char* atlas;
        int w, h;
    };
    const Case cases[] = {
        {TileId::SoftLine, "rgb_game.dat", 16, 64},
        {TileId::ChargeRing, "lu_canline.dat", 128, 64},
        {TileId::Planet, "argb_main1.dat", 200, 200},
        {TileId::NarrowShadow, "lu_shadow2.dat", 32, 64},
        {TileId::WideShadow, "lu_shadow.dat", 128, 64},
        {TileId::StarTwinkle, "lu_stars.dat", 128, 16},
        {TileId::Level0, "rgb_1g.dat", 168, 240},
        {TileId::Level63, "rgb_8.dat", 168, 240},
        {TileId::StagePicture0, "rgb_g.dat", 168, 240},
        {TileId::GauntletPicture, "rgb_game.dat", 168, 240},
        {TileId::ButtonMoreGames, "argb_main1.dat", 158, 70},
        {TileId::TitleBarRed, "argb_main3.dat", 500, 70},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.id);
        // ReferenceTileRows is indexed directly by id, so this relies on row i describing tile i,
        // which the next check confirms.
        auto const& row = ReferenceTileRows[c.id];
        EXPECT_EQ(uint32_t(c.id), row.id);
        EXPECT_STREQ(c.atlas, ReferenceAtlasRows[row.atlas].fileName);
        EXPECT_EQ(c.w, row.w);
        EXPECT_EQ(c.h, row.h);
    }
    EXPECT_EQ(int(Vexel::Graphics::GetReferenceTiles().GetTileCount()), int(TileId::Count));
}

// Each run is checked by arithmetic, last - first + 1 == length; for the levels, FirstLevel 89 and
// LastLevel 152 give 152 - 89 + 1 = 64.
TEST(TileNames, RunEndsBoundTheirRuns)
{
    struct Run
    {
        int first, last, length;
    };
    const Run runs[] = {
        {TileId::FirstLevel, TileId::LastLevel, 64},
        {TileId::FirstStagePicture, TileId::LastStagePicture, 8},
        {TileId::FirstGreenBeacon, TileId::LastGreenBeacon, 7},
        {TileId::FirstRedHive, TileId::LastRedHive, 6},
    };
    for (Run const& run : runs)
        EXPECT_EQ(run.length, run.last - run.first + 1) << run.first;
    // The run ends must be the same values as the numbered names they bound, not separate tiles.
    EXPECT_EQ(int(TileId::Level0), int(TileId::FirstLevel));
    EXPECT_EQ(int(TileId::Level63), int(TileId::LastLevel));
}

// Each case edits one manifest line by plain text substitution. Parsing must still succeed, while
// validation or header generation must fail with a message holding the expected fragment.
TEST(TileNames, GeneratorRefusesNamesTheCodeCannotUse)
{
    struct Case
    {
        const char* what;
        const char* from; // in the manifest
        const char* to;
        const char* error;
    };
    const Case cases[] = {
        {"a name twice", " 69 Bullet ", " 69 HitFlash ", "tiles 69 and 70 are both named HitFlash"},
        {"a name that is no identifier", " 69 Bullet ", " 69 bullet ", "no name of capitals"},
        {"a run not counting from 0", " 27 Impact0 ", " 27 Impact2 ", "do not count up from Impact0"},
        {"a run out of step", " 21 SpareParticle0 ", " 21 SpareParticle7 ", "do not count up"},
        {"a name taken by a run's end", " 69 Bullet ", " 69 FirstLevel ",
         "taken by the end of the run of LevelN"},
    };
    const std::string text = ManifestText();
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string changed = text;
        // The spaces around each search string make it match a whole field rather than part of a
        // longer name; only the first match is replaced.
        const size_t at = changed.find(c.from);
        // Stops the test if the manifest no longer holds the line the case edits.
        ASSERT_NE(std::string::npos, at);
        changed.replace(at, std::string(c.from).size(), c.to);
        AssetGen::Manifest manifest;
        std::string error, header;
        // Every edited text must still parse, so a refusal is known to come from validation or the
        // header writer, not the parser.
        ASSERT_TRUE(AssetGen::ParseManifest(changed, manifest, error)) << error;
        // The && short-circuits, so TileNamesHeader runs only when validation passes; either step
        // may be the one that sets the error.
        const bool ok =
            AssetGen::ValidateManifest(manifest, error) && AssetGen::TileNamesHeader(manifest, header, error);
        EXPECT_FALSE(ok);
        EXPECT_NE(std::string::npos, error.find(c.error)) << error;
    }
    // The manifest itself passes, and its header names the runs' ends.
    AssetGen::Manifest manifest;
    std::string error, header;
    ASSERT_TRUE(AssetGen::ParseManifest(text, manifest, error) &&
                AssetGen::ValidateManifest(manifest, error) &&
                AssetGen::TileNamesHeader(manifest, header, error))
        << error;
    // Checks the exact indentation and layout of the generated header, with FirstLevel = 89 on the
    // line directly before LastLevel = 152.
    EXPECT_NE(std::string::npos, header.find("        FirstLevel = 89,\n        LastLevel = 152,\n"));
}
