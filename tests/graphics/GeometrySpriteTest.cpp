/*
 * Tests the sprite piece: the four-vertex quad it generates from its tile, size, position,
 * rotation and colour, which setters force a new generation, and how it draws alone or through a
 * transient batch. The fixture's Drawn helper draws a sprite on its own through a recording GL
 * layer and reads back the four vertices handed to the vertex pointer. The tile is 16 × 8 on
 * atlasA, so a sprite at (100, 50) spans x 92 to 108 and y 46 to 54.
 */
#include "engine/graphics/GeometrySprite.h"

#include "engine/graphics/GeometryBatch.h"
#include "engine/graphics/RenderState.h"
#include "tests/graphics/BatchTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Vexel::Graphics;
using namespace Vexel::Graphics::Geometry;

// The namespace and the piece class share a name: one alias for the class.
typedef Vexel::Graphics::Geometry::Geometry<Vexel::Graphics::Geometry::VertexP2T2C> Piece;

namespace
{

// Records how many TextureChanged events arrived and the old and new texture of the last one.
struct TextureWatcher
{
    int changes = 0;
    Texture lastOld, lastNew;
    void OnChanged(Piece*, Texture const& o, Texture const& n)
    {
        ++changes;
        lastOld = o;
        lastNew = n;
    }
};

class GeometrySpriteTest : public ::testing::Test
{
protected:
    GeometrySpriteTest()
        : atlasA(BatchTest::UploadedTexture(71)), atlasB(BatchTest::UploadedTexture(72)),
          tile(&atlasA, 1, Vector2(16, 8), Vexel::Rectangle(0, 0, 0.5f, 0.5f)),
          sameAtlas(&atlasA, 2, Vector2(16, 8), Vexel::Rectangle(0.5f, 0.5f, 0.5f, 0.5f)),
          otherAtlas(&atlasB, 3, Vector2(4, 4), Vexel::Rectangle(0, 0, 1, 1))
    {
    }

    void SetUp() override { RenderState::ResetCache(); }

    // Draws the sprite on its own and returns the four vertices GL was given.
    std::vector<VertexP2T2C> Drawn(Sprite& sprite)
    {
        recorder.Clear();
        sprite.DrawTo();
        auto pointers = BatchTest::CallsNamed(recorder, "glVertexPointer");
        // Each call must make exactly one glDrawArrays, as the quad has no indices.
        EXPECT_EQ(BatchTest::CallsNamed(recorder, "glDrawArrays").size(), 1u);
        if (pointers.empty())
            return {};
        const VertexP2T2C* v = BatchTest::Pointer<VertexP2T2C>(pointers.back(), 3);
        return std::vector<VertexP2T2C>(v, v + 4);
    }

    GL::Recorder recorder;
    Texture atlasA, atlasB;
    TileInfo tile, sameAtlas, otherAtlas;
};

TEST_F(GeometrySpriteTest, GeneratesTheQuadOfItsTile)
{
    const Color color(10, 20, 30, 40);
    Sprite sprite(tile, Vector2(100, 50), color, 0.0f, BlendMode::Additive);
    EXPECT_EQ(sprite.GetTexture(), atlasA);
    EXPECT_EQ(sprite.GetBlendMode(), BlendMode::Additive);
    EXPECT_EQ(sprite.GetVertexCount(), 4);
    EXPECT_EQ(sprite.GetIndexCount(), 0);
    BatchTest::ExpectCentredQuad(Drawn(sprite), color);
}

// After a change, the first generation asks to be called again, leaving IsGenerated false. The
// second generation keeps its result, and from then on the vertex array stays at the same address.
TEST_F(GeometrySpriteTest, AChangeGeneratesTwiceThenKeeps)
{
    Sprite sprite(tile, Vector2(100, 50), Color(), 0.0f, BlendMode::Alpha);
    Drawn(sprite); // first use after a change: generated, asked again
    EXPECT_FALSE(sprite.IsGenerated());
    Drawn(sprite); // second: kept
    EXPECT_TRUE(sprite.IsGenerated());
    VertexP2T2C* kept = sprite.GetVertices();
    Drawn(sprite);
    EXPECT_EQ(sprite.GetVertices(), kept);

    sprite.SetPosition(Vector2(0, 0));
    EXPECT_FALSE(sprite.IsGenerated());
    auto quad = Drawn(sprite);
    // Centred on x = 0 with width 16, the first corner is at -8.
    EXPECT_FLOAT_EQ(quad[0].x, -8.0f);
    EXPECT_FALSE(sprite.IsGenerated());
    Drawn(sprite);
    EXPECT_TRUE(sprite.IsGenerated());
}

// Each setter given the value it already holds leaves the kept quad valid. A real size change does
// not, and it moves the origin to half the new size, (6, 2), just as (5, 3) was half of (10, 6).
TEST_F(GeometrySpriteTest, SettersWithTheCurrentValueKeepTheResult)
{
    Sprite sprite(tile, Vector2(100, 50), Vector2(10, 6), Color(), 0.5f, BlendMode::Alpha);
    Drawn(sprite);
    Drawn(sprite);
    ASSERT_TRUE(sprite.IsGenerated());
    sprite.SetSize(Vector2(10, 6));
    sprite.SetPosition(Vector2(100, 50));
    sprite.SetRotation(0.5f);
    sprite.SetRegion(tile.uv);
    sprite.SetOrigin(Vector2(5, 3));
    sprite.SetWidth(10);
    sprite.SetHeight(6);
    sprite.SetTile(tile, true);
    EXPECT_TRUE(sprite.IsGenerated());
    EXPECT_EQ(sprite.GetSize(), Vector2(10, 6));
    sprite.SetSize(Vector2(12, 4));
    EXPECT_FALSE(sprite.IsGenerated());
    EXPECT_EQ(sprite.GetSize(), Vector2(12, 4));
    EXPECT_EQ(sprite.GetOrigin(), Vector2(6, 2));
    sprite.SetWidth(20);
    EXPECT_EQ(sprite.GetWidth(), 20.0f);
    // SetWidth changes only the width; the height stays 4.
    EXPECT_EQ(sprite.GetHeight(), 4.0f);
}

// A colour change rewrites the colour of the four kept vertices in place: the same array, still
// generated, with positions untouched (the first corner stays at 100 - 8 = 92).
TEST_F(GeometrySpriteTest, SetColorPatchesTheKeptVerticesWithoutRegenerating)
{
    Sprite sprite(tile, Vector2(100, 50), Color(), 0.0f, BlendMode::Alpha);
    Drawn(sprite);
    Drawn(sprite);
    VertexP2T2C* kept = sprite.GetVertices();
    ASSERT_NE(kept, nullptr);
    const Color red(255, 0, 0, 128);
    sprite.SetColor(red);
    EXPECT_TRUE(sprite.IsGenerated());
    EXPECT_EQ(sprite.GetVertices(), kept);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(kept[i].color, red);
    EXPECT_EQ(sprite.GetColor(), red);
    EXPECT_FLOAT_EQ(kept[0].x, 92.0f);
}

// SetTile with false keeps the current region, so the quad stays valid; with true it takes the
// tile's region and regenerates. Both calls raise TextureChanged, even the one that stays on
// atlasA, so the watcher counts two.
TEST_F(GeometrySpriteTest, SetTileTakesTheRegionAndRaisesTextureChanged)
{
    Sprite sprite(tile, Vector2(100, 50), Color(), 0.0f, BlendMode::Alpha);
    TextureWatcher watcher;
    sprite.TextureChanged().Subscribe(
        Vexel::Action<Piece*, Texture const&, Texture const&>(&watcher, &TextureWatcher::OnChanged));
    Drawn(sprite);
    Drawn(sprite);
    sprite.SetTile(sameAtlas, false);
    EXPECT_EQ(sprite.GetTile(), &sameAtlas);
    EXPECT_EQ(sprite.GetRegion(), tile.uv);
    EXPECT_TRUE(sprite.IsGenerated()); // the quad itself did not change
    sprite.SetTile(otherAtlas, true);
    EXPECT_EQ(sprite.GetRegion(), otherAtlas.uv);
    EXPECT_FALSE(sprite.IsGenerated());
    EXPECT_EQ(sprite.GetTexture(), atlasB);
    EXPECT_EQ(watcher.changes, 2);
    EXPECT_EQ(watcher.lastOld, atlasA);
    EXPECT_EQ(watcher.lastNew, atlasB);
    // Unsubscribe before the watcher, a local, goes out of scope.
    sprite.TextureChanged().Unsubscribe(&watcher);
}

// A quarter turn about (100, 50) turns the corner offset (-8, -4) into (4, -8), giving (104, 42),
// and the opposite corner (8, 4) into (-4, 8), giving (96, 58).
TEST_F(GeometrySpriteTest, RotationTurnsTheQuadAboutItsCentre)
{
    Sprite sprite(tile, Vector2(100, 50), Color(), float(M_PI / 2), BlendMode::Alpha);
    auto quad = Drawn(sprite);
    EXPECT_NEAR(quad[0].x, 104.0f, 1e-4);
    EXPECT_NEAR(quad[0].y, 42.0f, 1e-4);
    EXPECT_NEAR(quad[3].x, 96.0f, 1e-4);
    EXPECT_NEAR(quad[3].y, 58.0f, 1e-4);
}

// Sprites on different atlases cannot merge, so each frame makes two draws of 4 + 2 = 6 indices;
// by the third frame both have kept their quads.
TEST_F(GeometrySpriteTest, DrawsThroughATransientBatch)
{
    TransientBatch batch;
    Sprite a(tile, Vector2(100, 50), Color(), 0.0f, BlendMode::Alpha),
        b(otherAtlas, Vector2(0, 0), Color(), 0.0f, 2);
    for (int frame = 0; frame < 3; ++frame)
    {
        recorder.Clear();
        batch.Add(&a);
        batch.Add(&b);
        batch.Draw();
        EXPECT_EQ(BatchTest::Filter(BatchTest::Trace(recorder), {"draw"}),
                  (std::vector<std::string>{"draw 6", "draw 6"}));
    }
    EXPECT_TRUE(a.IsGenerated());
    EXPECT_TRUE(b.IsGenerated());
}

} // namespace
