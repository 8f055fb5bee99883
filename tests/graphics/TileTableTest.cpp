// The game's tile table: records, telling rows, atlas membership, layout
// against the generated atlas images, and the atlas textures made on Startup.
// The Startup event is process-wide, so this file is its own executable.
#include "engine/core/AppEvents.h"
#include "engine/graphics/PvrReader.h"
#include "engine/graphics/RawTextureReader.h"
#include "engine/graphics/ReferenceTileRows.h"
#include "engine/graphics/ReferenceTiles.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/TextureReference.h"
#include "engine/graphics/TileId.h"

#include <gtest/gtest.h>
#include <lodepng.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Vexel::Graphics;

namespace
{

// One row of the expected atlas layout, written out by hand so the tests can compare it against
// the generated tables.
struct AtlasEntry
{
    const char* file;
    int width, height;
    std::vector<int> ids; // tile ids on this atlas, inclusive ranges written out
};

// Inclusive on both ends: Range(6, 55) gives the 50 ids 6 through 55; when a > b the result is
// empty.
std::vector<int> Range(int a, int b)
{
    std::vector<int> v;
    for (int i = a; i <= b; ++i)
        v.push_back(i);
    return v;
}

// Concatenates in argument order and keeps duplicates; the order matters because the overlap
// messages index ids by position.
std::vector<int> Join(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> v;
    for (auto const& p : parts)
        v.insert(v.end(), p.begin(), p.end());
    return v;
}

// The 21 atlases in creation order, with their sizes and tiles.
std::vector<AtlasEntry> const& Atlases()
{
    // Built once, on first call. The index in this vector is the atlas index the generated rows
    // store and the position in GetReferenceTextures after Startup, so the tests check the order
    // as well as the contents.
    static const std::vector<AtlasEntry> atlases = {
        {"argb_main1", 512, 1024, {5, 85, 86, 87, 88, 159, 183}},
        {"rgb_game", 1024, 1024, Join({{0, 1, 3}, Range(6, 55), Range(58, 66), {69, 70, 74, 75, 168}})},
        {"lu_stars", 128, 16, {71}},
        {"argb_main3", 512, 512, Join({{4, 56, 57, 72, 73, 76}, Range(78, 84), {184, 185}})},
        {"lu_shadow2", 32, 64, {67}},
        {"argb_main4", 512, 512, Join({{77}, Range(153, 158), Range(160, 167)})},
        {"rgb_g", 512, 512, Range(169, 174)},
        {"rgb_1g", 512, 512, Join({Range(89, 92), {175, 176}})},
        {"lu_canline", 128, 64, {2}},
        {"lu_shadow", 128, 64, {68}},
        {"rgb_12", 512, 512, Range(93, 98)},
        {"rgb_2", 512, 512, Range(99, 104)},
        {"rgb_3", 512, 512, Range(105, 110)},
        {"rgb_34", 512, 512, Range(111, 116)},
        {"rgb_45", 512, 512, Range(117, 122)},
        {"rgb_5", 512, 512, Range(123, 128)},
        {"rgb_6", 512, 512, Range(129, 134)},
        {"rgb_67", 512, 512, Range(135, 140)},
        {"rgb_78", 512, 512, Range(141, 146)},
        {"rgb_8", 512, 512, Range(147, 152)},
        {"rgb_enemy", 512, 512, Range(177, 182)},
    };
    return atlases;
}

// Linear search over every atlas's ids. Returns the first atlas listing the id, or -1 when none
// does, which then fails the comparison in GeneratedRowsAgreeWithTheAtlasTable.
int AtlasOf(int id)
{
    for (size_t a = 0; a < Atlases().size(); ++a)
        for (int t : Atlases()[a].ids)
            if (t == id)
                return int(a);
    return -1;
}

// Integer rectangle in atlas pixels: x, y is the top-left corner and w, h the size.
struct PixelRect
{
    int x, y, w, h;
};

// The tile's area in atlas pixels, from its stored uv; fails the test when a
// value is not within 1e-4 of a whole pixel.
PixelRect PixelsOf(TileInfo const& t, int atlasW, int atlasH)
{
    // Scales a normalised coordinate to pixels and rounds it; tile 0's u of 0.5830078 on a
    // 1024-wide atlas gives 597. A value off the pixel grid is reported as a failure but still
    // rounded, so the caller carries on.
    auto whole = [&](float v, int scale)
    {
        double p = double(v) * scale;
        EXPECT_NEAR(p, std::round(p), 1e-4) << "tile " << t.id;
        return int(std::lround(p));
    };
    return PixelRect{whole(t.uv.x, atlasW), whole(t.uv.y, atlasH), whole(t.uv.width, atlasW),
                     whole(t.uv.height, atlasH)};
}

// Reads only the size from the header through lodepng_inspect, without decoding pixels. Files
// under 33 bytes are refused up front: that is the PNG signature plus the IHDR chunk that holds
// the size.
bool ReadPngSize(std::string const& path, unsigned& w, unsigned& h)
{
    std::vector<unsigned char> bytes;
    if (lodepng::load_file(bytes, path) != 0 || bytes.size() < 33)
        return false;
    lodepng::State state;
    return lodepng_inspect(&w, &h, &state, bytes.data(), bytes.size()) == 0;
}

// A decoded image stored as tightly packed 8-bit RGBA rows; At does no bounds check, so callers
// must keep x < w and y < h.
struct Rgba8
{
    std::vector<unsigned char> px;
    unsigned w = 0, h = 0;
    // c is 0 to 3 for R, G, B, A; for x 2 and y 1 on a 4-wide image, At reads byte (1*4 + 2)*4 + c
    // = 24 + c.
    unsigned char At(unsigned x, unsigned y, int c) const { return px[(size_t(y) * w + x) * 4 + size_t(c)]; }
};

// Decodes a file under VEXEL_DATA_DIR to RGBA8; a decode failure is reported, but the image is
// still returned and may hold no pixels.
Rgba8 ReadPng(std::string const& name)
{
    Rgba8 img;
    EXPECT_EQ(0u, lodepng::decode(img.px, img.w, img.h, std::string(VEXEL_DATA_DIR) + "/" + name)) << name;
    return img;
}

} // namespace

// Also checks that GetReferenceTiles hands back the same object on each call, so the tile records
// are state shared by the whole process.
TEST(TileTable, HandsOutAllRecordsByIdAndNullPastTheEnd)
{
    ITileSet& tiles = GetReferenceTiles();
    EXPECT_EQ(&tiles, &GetReferenceTiles());
    // An ASSERT, so the loop below, which reads up to id 185, never runs against a shorter table.
    ASSERT_EQ(186u, tiles.GetTileCount());
    for (uint32_t i = 0; i < 186; ++i)
    {
        TileInfo const* t = tiles.GetTile(i);
        ASSERT_NE(nullptr, t);
        EXPECT_EQ(i, t->id);
        EXPECT_GT(t->size.x, 0.0f);
        EXPECT_GT(t->size.y, 0.0f);
    }
    // One past the end, further out, and the largest uint32 must all give null, with no wrapping
    // or clamping.
    for (uint32_t id : {186u, 187u, 1000u, 0xFFFFFFFFu})
        EXPECT_EQ(nullptr, tiles.GetTile(id)) << id;
    // The named pointers are the same records.
    EXPECT_EQ(tiles.GetTile(0), Tiles::Tile000);
    EXPECT_EQ(tiles.GetTile(89), Tiles::Tile089);
    EXPECT_EQ(tiles.GetTile(185), Tiles::Tile185);
}

// Spot checks of exact sizes and of uvs to within 1e-4. For example, tile 57 is 510 px wide on a
// 512-wide atlas, and 510/512 = 0.99609375.
TEST(TileTable, TellingRowsMatch)
{
    struct Row
    {
        uint32_t id;
        float w, h, u, v, uw, vh;
    };
    const Row rows[] = {
        {0, 16, 64, 0.5830078f, 0.3789063f, 0.015625f, 0.0625f},
        {2, 128, 64, 0, 0, 1, 1},
        {5, 200, 200, 0.001953125f, 0.6298828f, 0.390625f, 0.1953125f},
        {57, 510, 20, 0.001953125f, 0.9394531f, 0.9960938f, 0.0390625f},
        {74, 384, 128, 0.4384766f, 0.08105469f, 0.375f, 0.125f},
        {85, 254, 320, 0.5019531f, 0.3154297f, 0.4960938f, 0.3125f},
        {168, 168, 240, 0.0009765625f, 0.2080078f, 0.1640625f, 0.234375f},
        {177, 510, 82, 0.001953125f, 0.001953125f, 0.9960938f, 0.1601563f},
        {185, 500, 70, 0.001953125f, 0.1660156f, 0.9765625f, 0.1367188f},
    };
    for (Row const& r : rows)
    {
        TileInfo const* t = GetReferenceTiles().GetTile(r.id);
        ASSERT_NE(nullptr, t);
        EXPECT_EQ(r.w, t->size.x) << r.id;
        EXPECT_EQ(r.h, t->size.y) << r.id;
        EXPECT_NEAR(r.u, t->uv.x, 1e-4) << r.id;
        EXPECT_NEAR(r.v, t->uv.y, 1e-4) << r.id;
        EXPECT_NEAR(r.uw, t->uv.width, 1e-4) << r.id;
        EXPECT_NEAR(r.vh, t->uv.height, 1e-4) << r.id;
    }
    // Tiles 2, 67, 68 and 71 each have an atlas to themselves, so each uv covers the whole unit
    // square.
    for (uint32_t id : {2u, 67u, 68u, 71u})
    {
        TileInfo const* t = GetReferenceTiles().GetTile(id);
        EXPECT_EQ(Vexel::Rectangle(0, 0, 1, 1), t->uv) << id;
    }
}

// Every picture atlas (the rgb_ atlases other than rgb_game and rgb_enemy) must hold its six 168
// by 240 pictures on a 3 by 2 grid. The fixed 512 by 512 matches each of these atlases.
TEST(TileTable, PictureGridsSitAtTheirCorners)
{
    // A 1 px gutter, then a pitch of the tile plus 2 px: columns 1, 1 + 170 = 171 and 171 + 170 =
    // 341; rows 1 and 1 + 242 = 243.
    const int xs[3] = {1, 171, 341}, ys[2] = {1, 243};
    for (size_t a = 0; a < Atlases().size(); ++a)
    {
        std::string name = Atlases()[a].file;
        // rfind starting at position 0 tests only for the "rgb_" prefix.
        if (name.rfind("rgb_", 0) != 0 || name == "rgb_game" || name == "rgb_enemy")
            continue;
        // Held in a set, so two tiles at the same corner collapse into one entry and the
        // comparison with the six expected corners fails.
        std::set<std::pair<int, int>> corners;
        for (int id : Atlases()[a].ids)
        {
            PixelRect r = PixelsOf(*GetReferenceTiles().GetTile(uint32_t(id)), 512, 512);
            EXPECT_EQ(168, r.w);
            EXPECT_EQ(240, r.h);
            corners.insert({r.x, r.y});
        }
        std::set<std::pair<int, int>> expected;
        for (int y : ys)
            for (int x : xs)
                expected.insert({x, y});
        EXPECT_EQ(expected, corners) << name;
    }
}

// The generated atlas rows must match the hand-written table: same count, the file name with
// ".dat" appended, and the same size. Each tile's atlas index must also equal AtlasOf.
TEST(TileTable, GeneratedRowsAgreeWithTheAtlasTable)
{
    using namespace Vexel::Graphics::Internal;
    ASSERT_EQ(Atlases().size(), size_t(ReferenceAtlasCount));
    for (uint32_t a = 0; a < ReferenceAtlasCount; ++a)
    {
        EXPECT_EQ(std::string(Atlases()[a].file) + ".dat", ReferenceAtlasRows[a].fileName);
        EXPECT_EQ(Atlases()[a].width, ReferenceAtlasRows[a].width);
        EXPECT_EQ(Atlases()[a].height, ReferenceAtlasRows[a].height);
    }
    for (uint32_t i = 0; i < ReferenceTileCount; ++i)
        EXPECT_EQ(AtlasOf(int(i)), int(ReferenceTileRows[i].atlas)) << "tile " << i;
}

// For each atlas, reads the generated PNG's header, then checks that every tile's uv converts to
// whole pixels matching its size. Each tile must also lie inside the image and not overlap any
// earlier tile on the same atlas.
TEST(TileTable, TilesFitTheGeneratedImagesWithoutOverlap)
{
    for (size_t a = 0; a < Atlases().size(); ++a)
    {
        AtlasEntry const& atlas = Atlases()[a];
        unsigned w = 0, h = 0;
        ASSERT_TRUE(ReadPngSize(std::string(VEXEL_DATA_DIR) + "/" + atlas.file + ".png", w, h)) << atlas.file;
        EXPECT_EQ(unsigned(atlas.width), w) << atlas.file;
        EXPECT_EQ(unsigned(atlas.height), h) << atlas.file;
        std::vector<PixelRect> rects;
        for (int id : atlas.ids)
        {
            TileInfo const& t = *GetReferenceTiles().GetTile(uint32_t(id));
            PixelRect r = PixelsOf(t, int(w), int(h));
            EXPECT_EQ(float(r.w), t.size.x) << id;
            EXPECT_EQ(float(r.h), t.size.y) << id;
            EXPECT_GE(r.x, 0) << id;
            EXPECT_GE(r.y, 0) << id;
            EXPECT_LE(r.x + r.w, int(w)) << id;
            EXPECT_LE(r.y + r.h, int(h)) << id;
            // Atlases with a single tile are exempt, since that tile fills the whole image, as
            // lu_stars does at 128 by 16.
            if (atlas.ids.size() > 1)
            {
                // Shared atlases keep a 1-px gutter inside the image edge.
                EXPECT_GE(r.x, 1) << id;
                EXPECT_GE(r.y, 1) << id;
                EXPECT_LE(r.x + r.w, int(w) - 1) << id;
                EXPECT_LE(r.y + r.h, int(h) - 1) << id;
            }
            for (size_t k = 0; k < rects.size(); ++k)
            {
                PixelRect o = rects[k];
                // Two rectangles are apart when one ends at or before the other begins on either
                // axis; touching edges, such as x 0..16 and 16..32, count as apart.
                bool apart = r.x + r.w <= o.x || o.x + o.w <= r.x || r.y + r.h <= o.y || o.y + o.h <= r.y;
                EXPECT_TRUE(apart) << "tiles " << id << " and " << atlas.ids[k] << " overlap in "
                                   << atlas.file;
            }
            rects.push_back(r);
        }
    }
}

// The first half checks the shared tile records before any Startup, so a Startup raised earlier in
// the same process would make it fail.
TEST(TileTable, StartupCreatesEachAtlasOnceInOrder)
{
    // Before Startup no tile has a texture.
    for (uint32_t i = 0; i < 186; ++i)
        EXPECT_EQ(nullptr, GetReferenceTiles().GetTile(i)->texture);
    EXPECT_TRUE(GetReferenceTextures().empty());

    // After the Raise, entry a of GetReferenceTextures must be atlas a of Atlases(), and every
    // tile on that atlas must point at that same Texture.
    Vexel::AppEvents::Startup().Raise();
    std::vector<Texture*> const textures = GetReferenceTextures();
    ASSERT_EQ(21u, textures.size());
    std::set<TextureReference*> references;
    for (size_t a = 0; a < textures.size(); ++a)
    {
        ASSERT_NE(nullptr, textures[a]);
        std::string name = textures[a]->GetReference()->GetName();
        // The name as asked for, after whatever extension remap is set.
        EXPECT_EQ(0u, name.find(Atlases()[a].file)) << name;
        references.insert(textures[a]->GetReference());
        for (int id : Atlases()[a].ids)
            EXPECT_EQ(textures[a], GetReferenceTiles().GetTile(uint32_t(id))->texture) << id;
    }
    // Since the set holds distinct pointers, 21 entries show that no two atlases share a
    // TextureReference.
    EXPECT_EQ(21u, references.size()); // one file, one texture

    // A second Startup changes nothing.
    Vexel::AppEvents::Startup().Raise();
    // Vector equality compares the same pointers in the same order, so the second Raise neither
    // creates new textures nor reorders them.
    EXPECT_EQ(textures, GetReferenceTextures());
}

// The art's channel conventions: additive atlases are opaque light on black,
// shadows carry their shape in alpha, the wrapped maps tile seamlessly.
TEST(AtlasImages, AdditiveAtlasesAreOpaqueAndShadowsUseAlpha)
{
    // These atlases must be fully opaque: the loop visits every alpha byte, from offset 3 in steps
    // of 4, and counts any that is not 255.
    for (const char* name : {"rgb_game.png", "rgb_enemy.png", "rgb_g.png", "lu_stars.png", "lu_canline.png"})
    {
        Rgba8 img = ReadPng(name);
        unsigned transparent = 0;
        for (size_t i = 3; i < img.px.size(); i += 4)
            transparent += img.px[i] != 255 ? 1 : 0;
        EXPECT_EQ(0u, transparent) << name;
    }
    // Shadow maps must be opaque black at the centre, nearly transparent at the top-left corner
    // (alpha under 16) and faded at the right edge, mid-height (under 64).
    for (const char* name : {"lu_shadow.png", "lu_shadow2.png"})
    {
        Rgba8 img = ReadPng(name);
        ASSERT_GT(img.w, 0u);
        EXPECT_EQ(255, img.At(img.w / 2, img.h / 2, 3)) << name;
        EXPECT_LT(img.At(0, 0, 3), 16) << name;
        EXPECT_LT(img.At(img.w - 1, img.h / 2, 3), 64) << name;
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(0, img.At(img.w / 2, img.h / 2, c)) << name;
    }
}

// Compares, per row and channel, the jump between the last and first columns (the seam when the
// map repeats) with the step from column 0 to 1. The limit is twice the largest step but never
// below 12: a step of 5 allows 12, a step of 10 allows 20.
TEST(AtlasImages, RepeatingMapsWrapSeamlessly)
{
    for (const char* name : {"lu_stars.png", "lu_canline.png"})
    {
        Rgba8 img = ReadPng(name);
        ASSERT_GT(img.w, 2u);
        int worstSeam = 0, typicalStep = 0;
        for (unsigned y = 0; y < img.h; ++y)
            for (int c = 0; c < 3; ++c)
            {
                worstSeam =
                    std::max(worstSeam, std::abs(int(img.At(0, y, c)) - int(img.At(img.w - 1, y, c))));
                typicalStep = std::max(typicalStep, std::abs(int(img.At(1, y, c)) - int(img.At(0, y, c))));
            }
        // The jump across the wrap is no bigger than an ordinary step.
        EXPECT_LE(worstSeam, std::max(12, typicalStep * 2)) << name;
    }
}

TEST(AtlasImages, AlphaTilesHaveNoDarkFringes)
{
    // Where alpha fades out at a tile's edge, colour stays that of the art
    // (bled outwards), never black.
    Rgba8 img = ReadPng("argb_main4.png");
    // Samples one pixel, on the tile's left column at half its height; the 512 by 512 passed below
    // is argb_main4's listed size.
    TileInfo const& back = *GetReferenceTiles().GetTile(TileId::ButtonBack);
    PixelRect r = PixelsOf(back, 512, 512);
    unsigned y = unsigned(r.y + r.h / 2);
    unsigned x = unsigned(r.x); // left edge: outside the rounded panel
    EXPECT_LT(img.At(x, y, 3), 255);
    EXPECT_GT(img.At(x, y, 0) + img.At(x, y, 1) + img.At(x, y, 2), 60);
}

// Where a menu button's caption ink lies: the bright pixels right of its
// icon (the first run of ink columns from the left rim).
struct CaptionInk
{
    int left = -1, right = -1; // columns, within the tile
    std::vector<int> rows;     // rows holding caption ink, ascending
};

// Works in three passes: it marks the columns holding any ink, skips past the icon, then spans the
// remaining ink columns and lists the rows with ink inside that span. If no run reaches 6 columns,
// x ends at r.w and the result keeps left -1 and no rows.
CaptionInk CaptionInkOf(Rgba8 const& img, PixelRect r)
{
    // x and y are relative to the tile. A pixel is ink when its alpha is at least 230 and every
    // colour channel is above 150.
    auto ink = [&](int x, int y)
    {
        const unsigned px = unsigned(r.x + x), py = unsigned(r.y + y);
        const int a = img.At(px, py, 3);
        if (a < 230)
            return false;
        const int lo = std::min({img.At(px, py, 0), img.At(px, py, 1), img.At(px, py, 2)});
        return lo > 150; // the face is light; the panel, glow and outline are darker
    };
    // column[x] is true when any pixel in column x is ink.
    std::vector<bool> column(size_t(r.w), false);
    for (int x = 0; x < r.w; ++x)
        for (int y = 0; y < r.h; ++y)
            column[size_t(x)] = column[size_t(x)] || ink(x, y);
    // The first run at least 6 columns wide is the icon; narrower runs
    // before it are the lit rim of a red panel.
    int x = 0;
    // Alternately skips a gap and then a run of ink columns; it stops after the first run of 6 or
    // more columns, with x just past it, or at the right edge.
    for (;;)
    {
        while (x < r.w && !column[size_t(x)])
            ++x;
        const int start = x;
        while (x < r.w && column[size_t(x)])
            ++x;
        if (x - start >= 6 || x >= r.w)
            break;
    }
    CaptionInk c;
    // The caption spans from the first to the last ink column after the icon; gaps between words
    // stay inside the span.
    for (int cx = x; cx < r.w; ++cx)
        if (column[size_t(cx)])
        {
            c.left = c.left < 0 ? cx : c.left;
            c.right = cx;
        }
    // A row is listed once if any column within the span holds ink on it; the rows come out
    // ascending because y only increases.
    for (int y = 0; y < r.h && c.left >= 0; ++y)
        for (int cx = c.left; cx <= c.right; ++cx)
            if (ink(cx, y))
            {
                c.rows.push_back(y);
                break;
            }
    return c;
}

// Each caption's ink rows must be contiguous and shorter than half the tile, and end at least 8 px
// from the right edge. Captions without descenders must match, within 1 px, the height of the
// first such caption.
TEST(AtlasImages, MenuButtonCaptionsReadOnOneLineAtOneSize)
{
    // The buttons at the foot of the pages are shown side by side: each
    // caption is one line inside its panel, all of them at one size. Those
    // without a descender stand from their capitals to the baseline, so
    // their ink is equally tall.
    struct Caption
    {
        int tile;
        const char* label;
        bool descender;
    };
    const Caption captions[] = {
        {TileId::ButtonBack, "Back", false},
        {TileId::ButtonContinue, "Continue", false},
        {TileId::ButtonLeaderboard, "Leaderboard", false},
        {TileId::ButtonMoreGames, "More Games!", false},
        {TileId::ButtonOptions, "Options", true},
        {TileId::ButtonPlay, "Play", true},
        {TileId::ButtonPractice, "Practice", false},
        {TileId::ButtonSurrender, "Surrender", false},
        {TileId::ButtonEndless, "Endless from here", false},
        {TileId::ButtonTips, "Strategy Tips", true},
        {TileId::ButtonTutorial, "Tutorial", false},
    };
    int capHeight = -1;
    for (Caption const& c : captions)
    {
        TileInfo const& tile = *GetReferenceTiles().GetTile(uint32_t(c.tile));
        // ButtonMoreGames is on argb_main1; every other button listed here is on argb_main4.
        Rgba8 img =
            ReadPng(std::string(c.tile == TileId::ButtonMoreGames ? "argb_main1" : "argb_main4") + ".png");
        const PixelRect r = PixelsOf(tile, int(img.w), int(img.h));
        const CaptionInk ink = CaptionInkOf(img, r);
        ASSERT_FALSE(ink.rows.empty()) << c.label;
        // Height spans the first to the last ink row: rows 20 to 33 give 14. If fewer rows than
        // that hold ink, a blank row splits the caption into two lines.
        const int height = ink.rows.back() - ink.rows.front() + 1;
        EXPECT_EQ(size_t(height), ink.rows.size()) << c.label << ": the caption takes more than one line";
        EXPECT_LT(height, r.h / 2) << c.label;
        EXPECT_LE(ink.right, r.w - 8) << c.label << ": the caption reaches the right rim";
        if (!c.descender)
        {
            // The first caption without a descender, Back, sets the reference height for the rest.
            if (capHeight < 0)
                capHeight = height;
            EXPECT_NEAR(capHeight, height, 1) << c.label << " is not at the others' size";
        }
    }
    // Large enough to read at half size on the smallest screen.
    EXPECT_GE(capHeight, 12);
}

TEST(AtlasImages, SplashIsPortraitPowerOfTwo)
{
    unsigned w = 0, h = 0;
    ASSERT_TRUE(ReadPngSize(std::string(VEXEL_DATA_DIR) + "/default_pot.png", w, h));
    // x & (x - 1) is 0 exactly when x is a power of two or 0; the last check then requires a
    // portrait or square image.
    EXPECT_EQ(0u, w & (w - 1));
    EXPECT_EQ(0u, h & (h - 1));
    EXPECT_GE(h, w);
}

// The raw and PVR samples the generator writes for tests (build/testdata)
// are what the engine's readers expect.
TEST(GeneratedTestTextures, ReadersAcceptTheSamplesAndRefuseTheBrokenOnes)
{
    // Reads a sample from VEXEL_TESTDATA_DIR; a missing file is reported, and its buffer, possibly
    // empty, is still passed to the reader.
    auto load = [](std::string const& name)
    {
        std::vector<unsigned char> bytes;
        EXPECT_EQ(0u, lodepng::load_file(bytes, std::string(VEXEL_TESTDATA_DIR) + "/" + name)) << name;
        return bytes;
    };
    struct RawCase
    {
        const char* file;
        bool ok;
        uint32_t code;
        size_t bytes;
    };
    // Each sample is 8 by 4 pixels, so the byte count is 32 times the bytes per pixel: 128 for
    // RGBA, 32 for alpha only. The refused samples leave the other fields unchecked.
    const RawCase raw[] = {
        {"raw_rgba_2420fd.raw", true, 0x2420FD, 8 * 4 * 4},
        {"raw_rgba_26200a.raw", true, 0x26200A, 8 * 4 * 4},
        {"raw_rgb_18fc.raw", true, 0x18FC, 8 * 4 * 3},
        {"raw_bgr_21808.raw", true, 0x21808, 8 * 4 * 3},
        {"raw_la_410fe.raw", true, 0x410FE, 8 * 4 * 2},
        {"raw_alpha_8ff.raw", true, 0x8FF, 8 * 4},
        {"raw_unknown_code.raw", false, 0, 0},
        {"raw_short.raw", false, 0, 0},
    };
    for (RawCase const& c : raw)
    {
        std::vector<unsigned char> bytes = load(c.file);
        TextureImage image;
        // Size, format code and pixel byte count are compared only for samples the reader accepts.
        EXPECT_EQ(c.ok, RawTextureReader::Read(bytes.data(), bytes.size(), image)) << c.file;
        if (!c.ok)
            continue;
        EXPECT_EQ(8u, image.width) << c.file;
        EXPECT_EQ(4u, image.height) << c.file;
        EXPECT_EQ(c.code, image.formatCode) << c.file;
        EXPECT_EQ(c.bytes, image.pixels.size()) << c.file;
    }
    struct PvrCase
    {
        const char* file;
        bool ok;
        uint32_t internalFormat;
    };
    const PvrCase pvr[] = {
        {"pvr_rgba32.pvr", true, 0x1908 /* GL_RGBA */},
        {"pvr_pvrtc4_alpha.pvr", true, 0x8C02},
        {"pvr_pvrtc2_alpha.pvr", true, 0x8C03},
        {"pvr_pvrtc4_opaque.pvr", true, 0x8C00},
        {"pvr_truncated.pvr", false, 0},
    };
    for (PvrCase const& c : pvr)
    {
        std::vector<unsigned char> bytes = load(c.file);
        TextureImage image;
        // Every case passes true as the third argument; only accepted files have their GL internal
        // format compared.
        EXPECT_EQ(c.ok, PvrReader::Read(bytes.data(), bytes.size(), true, image)) << c.file;
        if (c.ok)
        {
            EXPECT_EQ(c.internalFormat, image.glInternalFormat) << c.file;
        }
    }
}
