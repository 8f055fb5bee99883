/*
 * Checks the two sprite batches against the recorded GL calls, mostly through support helpers that
 * reduce the recording to short tokens such as "vp", "draw N", "bind N" and "blend S D". A
 * TransientBatch collects quads for one Draw and then forgets them. It splits them into lists of
 * at most its capacity, and each list gets one vertex pointer. Each run of quads sharing a texture
 * and blend mode is one glDrawElements into a shared 16-bit strip pattern. A PersistentBatch
 * instead keeps sprite pointers across frames, ordered by layer, and streams them through a fixed
 * buffer that is drawn when the texture or blend mode changes or when it is full. The transient
 * batch restores the blend mode and client arrays it found.
 */
#include "engine/graphics/SpriteBatch.h"

#include "engine/graphics/GL.h"
#include "engine/graphics/RenderState.h"
#include "engine/graphics/Sprite.h"
#include "tests/graphics/BatchTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace Vexel::Graphics;
using Vexel::Graphics::Geometry::VertexP2T2C;
using Vexel::Graphics::Sprites::SpriteState;
using Vexel::Graphics::Sprites::TransientBatch;

namespace
{

// UV region used by most quads here; SpriteState takes it together with a centre position and
// half-extents.
const Vexel::Rectangle kRegion(0.0f, 0.0f, 0.5f, 0.5f);

class SpriteBatchTest : public ::testing::Test
{
protected:
    void SetUp() override { RenderState::ResetCache(); }

    // Adds a quad centred at (x, 20) with half-extents 4 by 4, so it spans x - 4 to x + 4 and
    // tests can tell quads apart by position.
    void AddPlain(TransientBatch& batch, Texture const& texture, int blendMode, float x = 10.0f)
    {
        batch.AddQuad(texture, SpriteState(kRegion, x, 20.0f, 4.0f, 4.0f, 0.0f, Color()), blendMode);
    }

    // The four vertices of the only quad drawn.
    std::vector<VertexP2T2C> OnlyQuad()
    {
        // Reads the drawn vertices back from the address passed as the pointer argument of the
        // single glVertexPointer call, and takes the first four as the quad.
        auto pointers = BatchTest::CallsNamed(recorder, "glVertexPointer");
        EXPECT_EQ(pointers.size(), 1u);
        const VertexP2T2C* v = BatchTest::Pointer<VertexP2T2C>(pointers.at(0), 3);
        return std::vector<VertexP2T2C>(v, v + 4);
    }

    GL::Recorder recorder;
};

// Quad j reads 4j, 4j+1, 4j+2, 4j+3, then 4j+3, 4j+4.
TEST_F(SpriteBatchTest, SharedIndexPatternJoinsQuadsByDegenerateTriangles)
{
    // Checks all 1800 entries for 300 quads. For j = 0 they are 0, 1, 2, 3, 3, 4, where the
    // repeated 3 and the following 4 form the degenerate triangles that carry one quad's strip
    // into the next.
    const uint16_t* indices = Sprites::GetSharedIndices(300);
    for (int j = 0; j < 300; ++j)
    {
        const int expected[6] = {4 * j, 4 * j + 1, 4 * j + 2, 4 * j + 3, 4 * j + 3, 4 * j + 4};
        for (int k = 0; k < 6; ++k)
            ASSERT_EQ(indices[6 * j + k], expected[k]) << "quad " << j << " slot " << k;
    }
    // A smaller request hands out the same (grown only) pattern.
    EXPECT_EQ(Sprites::GetSharedIndices(2), indices);
}

// With capacity 512, 600 quads make a full list of 512 and a second list of 88. Each list drops
// its final join pair, so it draws 6 * 512 - 2 = 3070 and 6 * 88 - 2 = 526 indices, each after its
// own vertex pointer.
TEST_F(SpriteBatchTest, SixHundredQuadsInBatchOf512DrawAs3070And526Indices)
{
    TransientBatch batch(512);
    const Texture texture = BatchTest::UploadedTexture(7);
    for (int i = 0; i < 600; ++i)
        AddPlain(batch, texture, BlendMode::Alpha, float(i));
    batch.Draw();
    EXPECT_EQ(BatchTest::Filter(BatchTest::Trace(recorder), {"draw", "vp"}),
              (std::vector<std::string>{"vp", "draw 3070", "vp", "draw 526"}));
    // Both lists start at the beginning of the shared pattern.
    auto draws = BatchTest::CallsNamed(recorder, "glDrawElements");
    // Argument 3 of glDrawElements is the index address, and equal addresses mean both lists index
    // the same pattern relative to their own vertex pointer.
    EXPECT_EQ(draws[0].ints[3], draws[1].ints[3]);
    EXPECT_EQ(draws[0].ints[0], GL_TRIANGLE_STRIP);
    EXPECT_EQ(draws[0].ints[2], GL_UNSIGNED_SHORT);
    // Quad 599 is the 88th quad of the second list, at x = 599.
    auto pointers = BatchTest::CallsNamed(recorder, "glVertexPointer");
    auto drawn = BatchTest::DrawnVertices(pointers[1], draws[1]);
    // The last of the 526 indices is 4 * 87 + 3, the fourth vertex of quad 599, whose x is the
    // centre 599 plus the half-width 4.
    EXPECT_FLOAT_EQ(drawn.back().x, 599.0f + 4.0f);
}

// A returning texture starts a new run rather than merging with the first. Three single-quad runs
// of 6 - 2 = 4 indices are drawn in insertion order, each after the bind it needs.
TEST_F(SpriteBatchTest, QuadsAddedAsABADrawAsThreeRunsInThatOrder)
{
    TransientBatch batch(512);
    const Texture a = BatchTest::UploadedTexture(11);
    const Texture b = BatchTest::UploadedTexture(12);
    AddPlain(batch, a, BlendMode::Alpha);
    AddPlain(batch, b, BlendMode::Alpha);
    AddPlain(batch, a, BlendMode::Alpha);
    batch.Draw();
    std::vector<std::string> expected;
    // The batch binds one of its textures before the first run.
    expected.push_back(a < b ? "bind 11" : "bind 12");
    // If the first bind was texture 12, texture 11 still has to be bound before the first run.
    if (!(a < b))
        expected.push_back("bind 11");
    for (std::string line : {"draw 4", "bind 12", "draw 4", "bind 11", "draw 4"})
        expected.push_back(line);
    EXPECT_EQ(BatchTest::Filter(BatchTest::Trace(recorder), {"bind", "draw"}), expected);
}

// Blend values are GL enums in decimal: 770 GL_SRC_ALPHA, 1 GL_ONE, 771 GL_ONE_MINUS_SRC_ALPHA,
// 774 GL_DST_COLOR, 0 GL_ZERO and 3042 GL_BLEND. Consecutive quads with the same mode share one
// run, so two Additive quads draw 6 * 2 - 2 = 10 indices.
TEST_F(SpriteBatchTest, BlendModeChangesSplitRunsAndTheModeIsRestored)
{
    struct Case
    {
        std::vector<int> modes;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // From the default Alpha: only changes reach GL, and Alpha comes back.
        {{BlendMode::Alpha, BlendMode::Additive, BlendMode::Alpha},
         {"draw 4", "blend 770 1", "draw 4", "blend 770 771", "draw 4"}},
        {{BlendMode::Additive, BlendMode::Additive}, {"blend 770 1", "draw 10", "blend 770 771"}},
        // Opaque switches GL_BLEND off while it is current.
        {{BlendMode::Opaque, BlendMode::Multiplicative},
         {"disable 3042", "blend 1 0", "draw 4", "enable 3042", "blend 774 0", "draw 4", "blend 770 771"}},
    };
    const Texture texture = BatchTest::UploadedTexture(3);
    for (auto const& c : cases)
    {
        recorder.Clear();
        // A fresh batch for each case, and the restore checked below leaves Alpha cached, so every
        // case starts from the same mode.
        TransientBatch batch(512);
        for (int mode : c.modes)
            AddPlain(batch, texture, mode);
        batch.Draw();
        EXPECT_EQ(BatchTest::Filter(BatchTest::Trace(recorder), {"draw", "blend", "enable", "disable"}),
                  c.expected);
        EXPECT_EQ(RenderState::GetBlendMode(), BlendMode::Alpha);
    }
}

// Draw on an empty batch makes no GL call. A Draw also discards the quads it drew, so a second
// Draw has nothing left to draw.
TEST_F(SpriteBatchTest, DrawWithNothingAddedMakesNoCall)
{
    TransientBatch batch(512);
    batch.Draw();
    EXPECT_TRUE(recorder.GetCalls().empty());
    AddPlain(batch, BatchTest::UploadedTexture(1), BlendMode::Alpha);
    batch.Draw();
    recorder.Clear();
    batch.Draw(); // everything was forgotten
    EXPECT_TRUE(recorder.GetCalls().empty()) << recorder.Describe();
}

// 32884 is GL_VERTEX_ARRAY and 32888 GL_TEXTURE_COORD_ARRAY. The colour array is already on, so
// only the other two are switched on for the draw and off afterwards, and the cache ends as it
// began. The batch's Additive mode gives way to the Multiplicative mode found before the draw.
TEST_F(SpriteBatchTest, DrawRestoresBlendModeAndClientArrays)
{
    RenderState::SetBlendMode(BlendMode::Multiplicative);
    RenderState::SetClientArrays(false, true, false);
    recorder.Clear();
    TransientBatch batch(512);
    AddPlain(batch, BatchTest::UploadedTexture(1), BlendMode::Additive);
    batch.Draw();
    EXPECT_EQ(RenderState::GetBlendMode(), BlendMode::Multiplicative);
    EXPECT_EQ(RenderState::GetClientArrays(), ClientArrayState(false, true, false));
    EXPECT_EQ(BatchTest::Filter(BatchTest::Trace(recorder), {"on", "off"}),
              (std::vector<std::string>{"on 32884", "on 32888", "off 32884", "off 32888"}));
}

TEST_F(SpriteBatchTest, QuadVerticesFollowPositionOriginAndRegion)
{
    TransientBatch batch(512);
    // Each colour channel has a different value, so the drawn vertices must carry exactly this
    // colour.
    const Color color(1, 2, 3, 4);
    batch.AddQuad(BatchTest::UploadedTexture(1), SpriteState(kRegion, 100.0f, 50.0f, 8.0f, 4.0f, 0.0f, color),
                  BlendMode::Alpha);
    batch.Draw();
    BatchTest::ExpectCentredQuad(OnlyQuad(), color);
}

// Unrotated, vertex 0 sits at (100 - 8, 50 - 4), an offset of (-8, -4) from the centre. A quarter
// turn maps (x, y) to (-y, x), giving (4, -8) and so (104, 42). Vertices 0 and 3, and 1 and 2, are
// diagonal pairs, so their midpoints stay at the centre.
TEST_F(SpriteBatchTest, RotatedQuadTurnsAboutItsCentre)
{
    TransientBatch batch(512);
    const float halfPi = float(M_PI / 2);
    batch.AddQuad(BatchTest::UploadedTexture(1),
                  SpriteState(kRegion, 100.0f, 50.0f, 8.0f, 4.0f, halfPi, Color()), BlendMode::Alpha);
    batch.Draw();
    auto quad = OnlyQuad();
    EXPECT_NEAR(quad[0].x, 104.0f, 1e-4);
    EXPECT_NEAR(quad[0].y, 42.0f, 1e-4);
    EXPECT_NEAR((quad[0].x + quad[3].x) / 2, 100.0f, 1e-4);
    EXPECT_NEAR((quad[0].y + quad[3].y) / 2, 50.0f, 1e-4);
    EXPECT_NEAR((quad[1].x + quad[2].x) / 2, 100.0f, 1e-4);
    EXPECT_NEAR((quad[1].y + quad[2].y) / 2, 50.0f, 1e-4);
}

// Each Add form is compared with WriteQuad applied to the SpriteState it should produce. Explicit
// sizes are halved, so Vector2(6, 4) gives half-extents 3 and 2. The tile forms without a size use
// the tile's size, so 16 by 8 gives 8 and 4. The bare tile has no texture pointer, so it binds
// texture 0.
TEST_F(SpriteBatchTest, EveryAddFormBuildsItsQuad)
{
    Texture atlas = BatchTest::UploadedTexture(9);
    const TileInfo tile(&atlas, 4, Vector2(16, 8), Vexel::Rectangle(0.25f, 0.5f, 0.25f, 0.125f));
    const TileInfo bare(nullptr, 5, Vector2(2, 2), Vexel::Rectangle(0, 0, 1, 1));
    const Color c(9, 8, 7, 6);
    const Vector2 p(100, 50);
    const float r = 0.5f;
    struct Case
    {
        const char* name;
        std::function<void(TransientBatch&)> add;
        SpriteState expected;
        unsigned boundTexture;
    };
    const Case cases[] = {
        {"AddRegionSized",
         [&](TransientBatch& b) { b.AddRegionSized(atlas, kRegion, p, Vector2(6, 4), c, BlendMode::Alpha); },
         SpriteState(kRegion, 100, 50, 3, 2, 0, c), 9},
        {"AddRegionSizedRotated",
         [&](TransientBatch& b)
         { b.AddRegionSizedRotated(atlas, r, kRegion, p, Vector2(6, 4), c, BlendMode::Alpha); },
         SpriteState(kRegion, 100, 50, 3, 2, r, c), 9},
        {"AddTileSized",
         [&](TransientBatch& b) { b.AddTileSized(tile, p, Vector2(6, 4), c, BlendMode::Alpha); },
         SpriteState(tile.uv, 100, 50, 3, 2, 0, c), 9},
        {"AddTile", [&](TransientBatch& b) { b.AddTile(tile, p, c, BlendMode::Alpha); },
         SpriteState(tile.uv, 100, 50, 8, 4, 0, c), 9},
        {"AddTileSizedRotated",
         [&](TransientBatch& b) { b.AddTileSizedRotated(tile, r, p, Vector2(6, 4), c, BlendMode::Alpha); },
         SpriteState(tile.uv, 100, 50, 3, 2, r, c), 9},
        {"AddTileRotated", [&](TransientBatch& b) { b.AddTileRotated(tile, r, p, c, BlendMode::Alpha); },
         SpriteState(tile.uv, 100, 50, 8, 4, r, c), 9},
        // A tile whose atlas is not made yet draws with the empty texture.
        {"AddTile without texture", [&](TransientBatch& b) { b.AddTile(bare, p, c, BlendMode::Alpha); },
         SpriteState(bare.uv, 100, 50, 1, 1, 0, c), 0},
    };
    for (auto const& testCase : cases)
    {
        // Names the Add form in any failure inside this iteration.
        SCOPED_TRACE(testCase.name);
        recorder.Clear();
        // A fresh batch and recording per case keep OnlyQuad's single-vertex-pointer check valid.
        TransientBatch batch(4);
        testCase.add(batch);
        batch.Draw();
        auto quad = OnlyQuad();
        VertexP2T2C expected[4];
        Sprites::WriteQuad(expected, testCase.expected);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(quad[i].x, expected[i].x) << i;
            EXPECT_FLOAT_EQ(quad[i].y, expected[i].y) << i;
            EXPECT_FLOAT_EQ(quad[i].u, expected[i].u) << i;
            EXPECT_FLOAT_EQ(quad[i].v, expected[i].v) << i;
            EXPECT_EQ(quad[i].color, c);
        }
        EXPECT_EQ(BatchTest::Filter(BatchTest::Trace(recorder), {"bind"}),
                  std::vector<std::string>{"bind " + std::to_string(testCase.boundTexture)});
    }
}

// A sprite draws with its tile's texture and size and its own blend mode, and a null sprite adds
// nothing. The tile is 16 by 8 around (100, 50), so vertex 0 has x = 100 - 8 = 92 and vertex 3 has
// y = 50 + 4 = 54.
TEST_F(SpriteBatchTest, AddSpriteUsesTheSpritesTextureStateAndBlend)
{
    Texture atlas = BatchTest::UploadedTexture(21);
    const TileInfo tile(&atlas, 1, Vector2(16, 8), kRegion);
    Sprites::Sprite sprite(tile, Vector2(100, 50), Color(), 0.0f, BlendMode::Additive);
    TransientBatch batch(8);
    batch.AddSprite(&sprite);
    batch.AddSprite(nullptr);
    batch.Draw();
    auto quad = OnlyQuad();
    EXPECT_FLOAT_EQ(quad[0].x, 92.0f);
    EXPECT_FLOAT_EQ(quad[3].y, 54.0f);
    EXPECT_EQ(BatchTest::Filter(BatchTest::Trace(recorder), {"bind", "blend", "draw"}),
              (std::vector<std::string>{"bind 21", "blend 770 1", "draw 4", "blend 770 771"}));
}

// A list of 512 quads has 256 group slots: the 257th run goes to the next list.
TEST_F(SpriteBatchTest, TheGroupAfterTheLastSlotContinuesInTheNextList)
{
    // Alternating textures make every quad its own run, so 257 quads need 257 groups. With only
    // 256 slots in the first list, the last run starts a second list with its own vertex pointer.
    TransientBatch batch(512);
    const Texture a = BatchTest::UploadedTexture(31);
    const Texture b = BatchTest::UploadedTexture(32);
    for (int i = 0; i < 257; ++i)
        AddPlain(batch, i % 2 ? b : a, BlendMode::Alpha);
    batch.Draw();
    auto trace = BatchTest::Trace(recorder);
    EXPECT_EQ(BatchTest::Filter(trace, {"vp"}).size(), 2u);
    EXPECT_EQ(BatchTest::Filter(trace, {"draw"}).size(), 257u);
    // The last run is drawn from the start of the second list.
    auto draws = BatchTest::CallsNamed(recorder, "glDrawElements");
    // The last draw's index address equals the first's, so the second list indexes from the start
    // of the shared pattern.
    EXPECT_EQ(draws.back().ints[3], draws.front().ints[3]);
}

TEST_F(SpriteBatchTest, CapacityOneGivesListsOfOneQuad)
{
    // Capacity 1 is accepted as is, so three quads give three lists, each a vertex pointer and a
    // 4-index draw.
    TransientBatch batch(1);
    const Texture texture = BatchTest::UploadedTexture(1);
    for (int i = 0; i < 3; ++i)
        AddPlain(batch, texture, BlendMode::Alpha);
    batch.Draw();
    EXPECT_EQ(BatchTest::Filter(BatchTest::Trace(recorder), {"vp", "draw"}),
              (std::vector<std::string>{"vp", "draw 4", "vp", "draw 4", "vp", "draw 4"}));
}

TEST_F(SpriteBatchTest, ListsAreReusedFromFrameToFrame)
{
    // Capacity 4 and six quads make two lists per frame. The second frame must pass the same two
    // vertex addresses as the first, so lists are kept and refilled rather than allocated anew.
    TransientBatch batch(4);
    const Texture texture = BatchTest::UploadedTexture(1);
    std::vector<int64_t> firstFrame;
    for (int frame = 0; frame < 2; ++frame)
    {
        recorder.Clear();
        for (int i = 0; i < 6; ++i)
            AddPlain(batch, texture, BlendMode::Alpha);
        batch.Draw();
        std::vector<int64_t> addresses;
        for (auto const& call : BatchTest::CallsNamed(recorder, "glVertexPointer"))
            addresses.push_back(call.ints[3]);
        ASSERT_EQ(addresses.size(), 2u);
        if (frame == 0)
            firstFrame = addresses;
        else
            EXPECT_EQ(addresses, firstFrame);
    }
}

TEST_F(SpriteBatchTest, TransformsArePushedAroundTheDraw)
{
    const Texture texture = BatchTest::UploadedTexture(1);
    TransientBatch batch(8);
    AddPlain(batch, texture, BlendMode::Alpha);
    batch.Draw(Vector2(5, 6), Vector2(2, 3));
    auto trace = BatchTest::Filter(BatchTest::Trace(recorder), {"push", "mult", "pop", "draw"});
    EXPECT_EQ(trace, (std::vector<std::string>{"push", "mult", "draw 4", "pop"}));
    auto mult = BatchTest::CallsNamed(recorder, "glMultMatrixf").at(0);
    // glMultMatrixf takes a column-major 4x4 matrix, so elements 0 and 5 hold the scale (2, 3) and
    // elements 12 and 13 the translation (5, 6).
    EXPECT_EQ(mult.floats[0], 2.0f);
    EXPECT_EQ(mult.floats[5], 3.0f);
    EXPECT_EQ(mult.floats[12], 5.0f);
    EXPECT_EQ(mult.floats[13], 6.0f);

    recorder.Clear();
    AddPlain(batch, texture, BlendMode::Alpha);
    // With Transform2D::None no matrix is pushed, multiplied or popped.
    batch.DrawTransformed(Transform2D::None);
    EXPECT_TRUE(BatchTest::Filter(BatchTest::Trace(recorder), {"push", "mult", "pop"}).empty());
}

TEST_F(SpriteBatchTest, OversizedCapacityIsClampedToWhat16BitIndicesReach)
{
    // A capacity of 100000 is reduced to kMaxCapacity. Then kMaxCapacity + 1 quads make one full
    // list of 6 * kMaxCapacity - 2 indices and one list of a single quad.
    TransientBatch batch(100000);
    const Texture texture = BatchTest::UploadedTexture(1);
    for (int i = 0; i < TransientBatch::kMaxCapacity + 1; ++i)
        AddPlain(batch, texture, BlendMode::Alpha);
    batch.Draw();
    EXPECT_EQ(
        BatchTest::Filter(BatchTest::Trace(recorder), {"draw"}),
        (std::vector<std::string>{"draw " + std::to_string(6 * TransientBatch::kMaxCapacity - 2), "draw 4"}));
    auto draws = BatchTest::CallsNamed(recorder, "glDrawElements");
    const uint16_t* indices = BatchTest::Pointer<uint16_t>(draws[0], 3);
    // With k = kMaxCapacity, the last index of the full list sits at 6k - 3 and is the fourth
    // vertex of quad k - 1, that is 4(k - 1) + 3. It must equal 65535, the largest value a
    // uint16_t index can hold.
    EXPECT_EQ(indices[6 * TransientBatch::kMaxCapacity - 3], 65535);
}

} // namespace

namespace
{

using Vexel::Graphics::Sprites::PersistentBatch;
using Vexel::Graphics::Sprites::Sprite;

// Two uploaded atlases, textures 41 and 42, with 8 by 8 tiles, so each sprite's quad spans its
// position minus 4 to plus 4.
class SpritePersistentBatchTest : public SpriteBatchTest
{
protected:
    // atlasA and atlasB are declared before tileA and tileB, so they are constructed first and the
    // tiles point to textures that already exist.
    SpritePersistentBatchTest()
        : atlasA(BatchTest::UploadedTexture(41)), atlasB(BatchTest::UploadedTexture(42)),
          tileA(&atlasA, 1, Vector2(8, 8), kRegion), tileB(&atlasB, 2, Vector2(8, 8), kRegion)
    {
    }

    // x of the first vertex of every quad drawn, in draw order.
    std::vector<float> DrawnQuadLefts()
    {
        std::vector<float> out;
        auto const& calls = recorder.GetCalls();
        // Tracks the latest vertex pointer so each draw decodes the vertices of the buffer it was
        // issued with.
        const GL::Call* pointer = nullptr;
        for (auto const& call : calls)
        {
            if (call.name == "glVertexPointer")
                pointer = &call;
            if (call.name == "glDrawElements" && pointer)
            {
                auto drawn = BatchTest::DrawnVertices(*pointer, call);
                // Each quad: join, first vertex twice, then the other three.
                for (size_t i = 2; i < drawn.size(); i += 6)
                    out.push_back(drawn[i].x);
            }
        }
        return out;
    }

    Texture atlasA, atlasB;
    TileInfo tileA, tileB;
};

// Layer -1 comes before layer 5, so s2 (x 20, left 16) is drawn before s1 and s3, which follow in
// the order they were added. Adding a sprite again to its own layer returns false, while adding it
// to another layer returns true and moves it there.
TEST_F(SpritePersistentBatchTest, DrawsLayersInAscendingOrderAndSpritesInInsertionOrder)
{
    Sprite s1(tileA, Vector2(10, 0), Color(), 0, BlendMode::Alpha), s2(tileA, Vector2(20, 0), Color(), 0, 1),
        s3(tileA, Vector2(30, 0), Color(), 0, 1);
    PersistentBatch batch;
    EXPECT_TRUE(batch.Add(&s1, 5));
    EXPECT_TRUE(batch.Add(&s2, -1));
    EXPECT_TRUE(batch.Add(&s3, 5));
    EXPECT_FALSE(batch.Add(&s3, 5));
    EXPECT_TRUE(batch.Contains(&s2));
    batch.Draw();
    EXPECT_EQ(DrawnQuadLefts(), (std::vector<float>{16, 6, 26}));
    // Kept across frames.
    recorder.Clear();
    batch.Draw();
    EXPECT_EQ(DrawnQuadLefts(), (std::vector<float>{16, 6, 26}));
    // Moving to another layer goes to its end.
    EXPECT_TRUE(batch.Add(&s2, 9));
    recorder.Clear();
    batch.Draw();
    EXPECT_EQ(DrawnQuadLefts(), (std::vector<float>{6, 26, 16}));
}

// s1 and s2 differ in texture, and s2 and s3 in blend mode, so each sprite starts a new draw of 6
// indices, the persistent batch's count for one quad. The blend mode switched for s3 goes back to
// 770 771 after the last draw.
TEST_F(SpritePersistentBatchTest, TextureAndBlendChangesFlushTheBuffer)
{
    Sprite s1(tileA, Vector2(10, 0), Color(), 0, BlendMode::Alpha), s2(tileB, Vector2(20, 0), Color(), 0, 1),
        s3(tileB, Vector2(30, 0), Color(), 0, 2);
    PersistentBatch batch;
    batch.Add(&s1, 0);
    batch.Add(&s2, 0);
    batch.Add(&s3, 0);
    batch.Draw();
    std::vector<std::string> expected{atlasA < atlasB ? "bind 41" : "bind 42"};
    if (!(atlasA < atlasB))
        expected.push_back("bind 41");
    for (std::string line : {"draw 6", "bind 42", "draw 6", "blend 770 1", "draw 6", "blend 770 771"})
        expected.push_back(line);
    EXPECT_EQ(BatchTest::Filter(BatchTest::Trace(recorder), {"bind", "draw", "blend"}), expected);
}

// 512 quads fill the 2048-vertex buffer: the rest follow after a flush, none lost.
TEST_F(SpritePersistentBatchTest, AFullBufferIsDrawnAndTheSpriteRetried)
{
    std::vector<std::unique_ptr<Sprite>> sprites;
    PersistentBatch batch;
    for (int i = 0; i < 600; ++i)
    {
        sprites.emplace_back(new Sprite(tileA, Vector2(float(i), 0), Color(), 0, BlendMode::Alpha));
        batch.Add(sprites.back().get(), 0);
    }
    batch.Draw();
    // 3072 = 6 * 512 and 528 = 6 * 88, because each quad takes six indices here with no pair
    // dropped at the end.
    EXPECT_EQ(BatchTest::Filter(BatchTest::Trace(recorder), {"draw"}),
              (std::vector<std::string>{"draw 3072", "draw 528"}));
    // The buffer was refilled after the first draw: the second draw holds
    // the last 88 sprites, in order.
    auto lefts = DrawnQuadLefts();
    ASSERT_EQ(lefts.size(), 600u);
    // Sprite i sits at x = i, so its left edge is i - 4.
    for (int i = 512; i < 600; ++i)
        EXPECT_EQ(lefts[i], float(i) - 4) << i;
}

// A removed sprite and a sprite deleted after being added are both left out. Only kept is drawn
// (left 6), and only its texture 41 is bound, never 42. Remove returns true only while the sprite
// is in the batch.
TEST_F(SpritePersistentBatchTest, RemovedAndDestroyedSpritesAreNotDrawn)
{
    Sprite kept(tileA, Vector2(10, 0), Color(), 0, BlendMode::Alpha);
    Sprite removed(tileA, Vector2(20, 0), Color(), 0, BlendMode::Alpha);
    Sprite* destroyed = new Sprite(tileB, Vector2(30, 0), Color(), 0, BlendMode::Alpha);
    PersistentBatch batch;
    batch.Add(&kept, 0);
    batch.Add(&removed, 0);
    batch.Add(destroyed, 0);
    EXPECT_TRUE(batch.Remove(&removed));
    EXPECT_FALSE(batch.Remove(&removed));
    delete destroyed;
    batch.Draw();
    EXPECT_EQ(DrawnQuadLefts(), std::vector<float>{6});
    EXPECT_EQ(BatchTest::Filter(BatchTest::Trace(recorder), {"bind"}), std::vector<std::string>{"bind 41"});
    // Nothing left: no call at all.
    batch.Remove(&kept);
    recorder.Clear();
    batch.Draw();
    EXPECT_TRUE(recorder.GetCalls().empty());
}

// A tile change made after the sprite was added is picked up at the next Draw, so only the new
// texture 42 is bound.
TEST_F(SpritePersistentBatchTest, ATextureChangeMovesTheSpritesTextureCount)
{
    Sprite sprite(tileA, Vector2(10, 0), Color(), 0, BlendMode::Alpha);
    PersistentBatch batch;
    batch.Add(&sprite, 0);
    sprite.SetTile(tileB, false);
    batch.Draw();
    EXPECT_EQ(BatchTest::Filter(BatchTest::Trace(recorder), {"bind"}), std::vector<std::string>{"bind 42"});
}

// An unknown layer reports Transform2D::None, while a layer in use starts with an identity
// transform. Setting layer 1 makes both layers draw inside their own push and pop. Once both are
// reset, nothing is pushed and the two quads share one draw of 12 indices.
TEST_F(SpritePersistentBatchTest, LayerTransformsArePushedInTurn)
{
    Sprite s1(tileA, Vector2(10, 0), Color(), 0, BlendMode::Alpha), s2(tileA, Vector2(20, 0), Color(), 0, 1);
    PersistentBatch batch;
    batch.Add(&s1, 0);
    batch.Add(&s2, 1);
    EXPECT_EQ(batch.GetLayerTransform(7), Transform2D::None);
    EXPECT_EQ(batch.GetLayerTransform(0), Transform2D(Vector2(0, 0), Vector2(1, 1)));
    batch.SetLayerTransform(1, Transform2D(Vector2(3, 4), Vector2(1, 1)));
    batch.DrawTransformed(Transform2D::None);
    EXPECT_EQ(BatchTest::Filter(BatchTest::Trace(recorder), {"push", "pop", "draw"}),
              (std::vector<std::string>{"push", "draw 6", "pop", "push", "draw 6", "pop"}));
    batch.ResetLayerTransform(0);
    batch.ResetLayerTransform(1);
    recorder.Clear();
    batch.DrawTransformed(Transform2D::None);
    EXPECT_EQ(BatchTest::Filter(BatchTest::Trace(recorder), {"push", "pop", "draw"}),
              (std::vector<std::string>{"draw 12"}));
}

// Destroying the batch must leave no subscriber on either of the sprite's TextureChanged and
// Destroyed signals, so later changes to the sprite reach nothing.
TEST_F(SpritePersistentBatchTest, SpritesMayOutliveTheBatch)
{
    Sprite sprite(tileA, Vector2(10, 0), Color(), 0, BlendMode::Alpha);
    {
        PersistentBatch batch;
        batch.Add(&sprite, 0);
    }
    sprite.SetTile(tileB, false); // must not reach the dead batch
    EXPECT_EQ(sprite.TextureChanged().SubscriberCount(), 0u);
    EXPECT_EQ(sprite.Destroyed().SubscriberCount(), 0u);
}

} // namespace
