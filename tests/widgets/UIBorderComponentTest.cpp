// The nine-part frame: its sixteen vertices from the first rectangle, the
// strip with and without the middle, in-place moves and recolouring, and
// the shared widget batch that draws it.
#include "game/widgets/UIBorderComponent.h"

#include "engine/graphics/BlendMode.h"
#include "engine/graphics/GeometryBatch.h"
#include "tests/widgets/TextWidgetTestSupport.h"

using Vexel::Graphics::BlendMode;
using namespace TextWidgetTest;
using Vexel::Rectangle;
using Vexel::Graphics::RenderState;
using Vexel::Graphics::GL::Recorder;
using Vexel::UI::ElementLayout;
using Vexel::UI::ElementPosition;

namespace
{

// The GL name of the frame tile's texture; the first draw test expects the replayed draw to bind
// exactly this name.
const unsigned kTileTextureName = 91;

// A 32 x 16 tile in the atlas area (0.25, 0.5) - (0.5, 0.625).
TileInfo const& FrameTile()
{
    // Static, so every test shares one tile whose reference stays valid. A 32 x 16 tile gives
    // corners of half its size, 16 x 8, and its area runs u 0.25 to 0.5 and v 0.5 to 0.625, so its
    // centre samples at (0.375, 0.5625).
    static const TileInfo tile(KeptTexture(kTileTextureName), 7, Vector2(32.0f, 16.0f),
                               Rectangle(0.25f, 0.5f, 0.25f, 0.125f));
    return tile;
}

// Only the rectangle passed to Draw shapes the frame, so any layout serves; before the first draw
// the component reports (-100, -100, 50, 50) whatever the layout.
ElementLayout AnyLayout()
{
    return ElementLayout(ElementPosition(Vector2(0.0f, 0.0f)), Vector2(100.0f, 100.0f));
}

class UIBorderComponentTest : public ::testing::Test
{
protected:
    // Resetting the state cache and flushing the shared batch before each test means a test's
    // recorder replays only the pieces that test queued.
    void SetUp() override
    {
        RenderState::ResetCache();
        GetTransientBatch()->Draw(); // nothing left from elsewhere
    }

    // Draws the component into the shared batch and the batch under a
    // recorder; the one piece drawn.
    Drawn DrawFrame(UIBorderComponent& border, Rectangle const& rect, float alpha)
    {
        // The recorder must exist before the component queues and the batch flushes, or the GL
        // calls go unrecorded. A default Drawn is returned when nothing was drawn, so callers
        // never index an empty vector after the failed expectation.
        Recorder recorder;
        border.Draw(rect, alpha);
        GetTransientBatch()->Draw();
        std::vector<Drawn> drawn = Replay(recorder);
        EXPECT_EQ(1u, drawn.size()) << recorder.Describe();
        return drawn.empty() ? Drawn() : drawn[0];
    }

    FakeWidgetFonts fonts; // a fresh helper state, so a fresh shared batch
};

// One vertex of the frame: its position and its texture coordinates.
struct Expected
{
    float x, y, u, v;
};

// The table of the frame's vertices for (L, T, R, B) = (0, 0, 200, 100).
const Expected kFrame[16] = {
    {0, 0, 0.25f, 0.5f},        {16, 0, 0.375f, 0.5f},    {0, 8, 0.25f, 0.5625f},
    {16, 8, 0.375f, 0.5625f},   {184, 0, 0.375f, 0.5f},   {200, 0, 0.5f, 0.5f},
    {184, 8, 0.375f, 0.5625f},  {200, 8, 0.5f, 0.5625f},  {0, 92, 0.25f, 0.5625f},
    {16, 92, 0.375f, 0.5625f},  {0, 100, 0.25f, 0.625f},  {16, 100, 0.375f, 0.625f},
    {184, 92, 0.375f, 0.5625f}, {200, 92, 0.5f, 0.5625f}, {184, 100, 0.375f, 0.625f},
    {200, 100, 0.5f, 0.625f},
};

} // namespace

TEST_F(UIBorderComponentTest, GeneratesTheFrameFromTheFirstRectangle)
{
    UIBorderComponent border(AnyLayout(), FrameTile(), Color(10, 20, 30, 255), BlendMode::Additive, true);
    // Half the 32 x 16 tile.
    EXPECT_EQ(Vector2(16.0f, 8.0f), border.GetCornerSize());
    EXPECT_EQ(Rectangle(-100.0f, -100.0f, 50.0f, 50.0f), border.GetRect());
    EXPECT_EQ(Vexel::UI::TouchMode::Ignore, border.GetTouchMode());
    // Nothing is generated until the first Draw supplies a rectangle.
    EXPECT_FALSE(border.GetFrameGeometry().IsGenerated());

    const Drawn drawn = DrawFrame(border, Rectangle(0.0f, 0.0f, 200.0f, 100.0f), 1.0f);
    EXPECT_EQ(int64_t(kTileTextureName), drawn.texture);
    EXPECT_EQ(BlendMode::Additive, border.GetFrameGeometry().GetBlendMode());
    ASSERT_TRUE(border.GetFrameGeometry().IsGenerated());
    // The sixteen vertices come as four corner quads of four: top-left (0-3), top-right (4-7),
    // bottom-left (8-11), bottom-right (12-15). Each spans 16 x 8 from its corner, and its inner
    // edges sample the tile's centre.
    const VertexP2T2C* v = border.GetFrameGeometry().GetVertices();
    for (int i = 0; i < 16; ++i)
    {
        SCOPED_TRACE("vertex " + std::to_string(i));
        EXPECT_FLOAT_EQ(kFrame[i].x, v[i].x);
        EXPECT_FLOAT_EQ(kFrame[i].y, v[i].y);
        EXPECT_FLOAT_EQ(kFrame[i].u, v[i].u);
        EXPECT_FLOAT_EQ(kFrame[i].v, v[i].v);
        EXPECT_EQ(Color(10, 20, 30, 255), v[i].color);
    }
}

TEST_F(UIBorderComponentTest, FilledCoversTheRectangleAndTheFrameLeavesTheMiddleOut)
{
    for (bool filled : {true, false})
    {
        SCOPED_TRACE(filled ? "filled" : "frame only");
        UIBorderComponent border(AnyLayout(), FrameTile(), Color(), BlendMode::Alpha, filled);
        const Drawn drawn = DrawFrame(border, Rectangle(0.0f, 0.0f, 200.0f, 100.0f), 1.0f);
        // Filled or not, the strip holds 24 vertices; only the covered area tells the two apart.
        ASSERT_EQ(size_t(24), drawn.vertices.size() - 2) << "the batch adds two joining indices";
        const float whole = 200.0f * 100.0f;
        // For 200 x 100 the middle is 168 x 84 = 14112 of the 20000, leaving 5888 for the frame
        // alone.
        const float middle = (200.0f - 32.0f) * (100.0f - 16.0f);
        EXPECT_FLOAT_EQ(filled ? whole : whole - middle, StripArea(drawn.screen));
        // Only the middle would sample the tile's centre at all four corners.
        bool centreQuad = false;
        // Slides a window of four consecutive strip vertices, so any quad the strip draws is
        // checked.
        for (size_t i = 3; i < drawn.vertices.size(); ++i)
        {
            bool allCentre = true;
            for (size_t k = i - 3; k <= i; ++k)
                allCentre = allCentre && drawn.vertices[k].u == 0.375f && drawn.vertices[k].v == 0.5625f;
            centreQuad = centreQuad || allCentre;
        }
        EXPECT_EQ(filled, centreQuad);
    }
}

TEST_F(UIBorderComponentTest, MovesAndResizesInPlaceKeepingTheCorners)
{
    struct Case
    {
        Rectangle next;
        float dx[4], dy[4]; // per corner: top-left, top-right, bottom-left, bottom-right
    };
    // In the third case the left edge moves to -5 and the right to 205 (dx -5, +5), the top to 3
    // and the bottom to 93 (dy +3, -7).
    const Case cases[] = {
        {Rectangle(10.0f, 0.0f, 200.0f, 100.0f), {10, 10, 10, 10}, {0, 0, 0, 0}},
        {Rectangle(0.0f, 0.0f, 220.0f, 100.0f), {0, 20, 0, 20}, {0, 0, 0, 0}},
        {Rectangle(-5.0f, 3.0f, 210.0f, 90.0f), {-5, 5, -5, 5}, {3, 3, -7, -7}},
    };
    for (Case const& c : cases)
    {
        UIBorderComponent border(AnyLayout(), FrameTile(), Color(), BlendMode::Alpha, false);
        DrawFrame(border, Rectangle(0.0f, 0.0f, 200.0f, 100.0f), 1.0f);
        // Taken after the first draw, so the second draw can be checked to edit this same array
        // rather than build a new one.
        const VertexP2T2C* kept = border.GetFrameGeometry().GetVertices();
        DrawFrame(border, c.next, 1.0f);
        // Edited in place: the same kept arrays, never generated again.
        ASSERT_EQ(kept, border.GetFrameGeometry().GetVertices());
        EXPECT_EQ(c.next, border.GetRect());
        for (int i = 0; i < 16; ++i)
        {
            // i / 4 picks the corner group, so all four vertices of a corner move by that corner's
            // offset.
            EXPECT_FLOAT_EQ(kFrame[i].x + c.dx[i / 4], kept[i].x) << "vertex " << i;
            EXPECT_FLOAT_EQ(kFrame[i].y + c.dy[i / 4], kept[i].y) << "vertex " << i;
            EXPECT_FLOAT_EQ(kFrame[i].u, kept[i].u) << "vertex " << i;
        }
        // The same as a frame generated at the new rectangle.
        UIBorderComponent fresh(AnyLayout(), FrameTile(), Color(), BlendMode::Alpha, false);
        DrawFrame(fresh, c.next, 1.0f);
        for (int i = 0; i < 16; ++i)
        {
            // An in-place shift and a fresh generation may round differently, hence the small
            // tolerance rather than exact equality.
            EXPECT_NEAR(fresh.GetFrameGeometry().GetVertices()[i].x, kept[i].x, 1e-4f);
            EXPECT_NEAR(fresh.GetFrameGeometry().GetVertices()[i].y, kept[i].y, 1e-4f);
        }
    }
}

TEST_F(UIBorderComponentTest, AlphaRecoloursOnlyWhenItChanges)
{
    UIBorderComponent border(AnyLayout(), FrameTile(), Color(200, 150, 100, 255), BlendMode::Alpha, true);
    // Before generation only the stored alpha changes; the first layout uses it.
    border.SetAlpha(0.5f);
    // 255 x 0.5 = 127.5, stored as 127.
    Drawn drawn = DrawFrame(border, Rectangle(0.0f, 0.0f, 64.0f, 64.0f), 0.5f);
    for (VertexP2T2C const& v : drawn.vertices)
        EXPECT_EQ(Color(200, 150, 100, 127), v.color);
    // 255 x 0.25 = 63.75, stored as 63.
    drawn = DrawFrame(border, Rectangle(0.0f, 0.0f, 64.0f, 64.0f), 0.25f);
    for (VertexP2T2C const& v : drawn.vertices)
        EXPECT_EQ(63, v.color.a);
    // The same alpha again leaves the vertices alone (a stray edit survives).
    border.GetFrameGeometry().GetVertices()[0].color.a = 9;
    border.SetAlpha(0.25f);
    EXPECT_EQ(9, border.GetFrameGeometry().GetVertices()[0].color.a);
}

TEST_F(UIBorderComponentTest, NarrowFrameOverlapsItsCornersUnclamped)
{
    UIBorderComponent border(AnyLayout(), FrameTile(), Color(), BlendMode::Alpha, true);
    // 20 wide is less than the two 16 px corners, so the corner quads overlap by 12 px.
    DrawFrame(border, Rectangle(0.0f, 0.0f, 20.0f, 100.0f), 1.0f);
    const VertexP2T2C* v = border.GetFrameGeometry().GetVertices();
    EXPECT_FLOAT_EQ(16.0f, v[1].x); // L + cx
    EXPECT_FLOAT_EQ(4.0f, v[4].x);  // R - cx, left of it
}

TEST_F(UIBorderComponentTest, TileWithoutTextureDrawsWithTheEmptyTexture)
{
    // A tile without a texture covering the whole atlas; 3 is passed through as the tile's id.
    const TileInfo bare(nullptr, 3, Vector2(8.0f, 8.0f), Rectangle(0.0f, 0.0f, 1.0f, 1.0f));
    UIBorderComponent border(AnyLayout(), bare, Color(), BlendMode::Alpha, true);
    const Drawn drawn = DrawFrame(border, Rectangle(0.0f, 0.0f, 30.0f, 30.0f), 1.0f);
    EXPECT_EQ(Vexel::Graphics::Texture::Empty, border.GetFrameGeometry().GetTexture());
    // Filled, 30 x 30 covers 900.
    EXPECT_FLOAT_EQ(900.0f, StripArea(drawn.screen));
}

TEST_F(UIBorderComponentTest, DrawTreeQueuesTheFrameInTheElementsRectangle)
{
    Vexel::UI::Element root(ElementLayout(ElementPosition(Vector2(0.0f, 0.0f)), Vector2(320.0f, 480.0f)), 0);
    // The tree is drawn at alpha 1, so the 127 expected below comes from the 0.5 the layout
    // carries.
    root.AddChild(new UIBorderComponent(
        ElementLayout(ElementPosition(Vector2(20.0f, 30.0f)), Vector2(100.0f, 50.0f), 0.5f), FrameTile(),
        Color(255, 255, 255, 255), BlendMode::Alpha, true));
    Recorder recorder;
    root.DrawTree(Vector2(0.0f, 0.0f), 1.0f);
    // DrawTree only queues the frame; it reaches GL when the shared batch is drawn on the next
    // line.
    EXPECT_EQ(0, recorder.Count("glDrawElements")) << "drawn only with the shared batch";
    GetTransientBatch()->Draw();
    std::vector<Drawn> drawn = Replay(recorder);
    ASSERT_EQ(1u, drawn.size());
    EXPECT_EQ(Rectangle(20.0f, 30.0f, 100.0f, 50.0f), drawn[0].Extent());
    EXPECT_EQ(127, drawn[0].vertices[0].color.a);
}
