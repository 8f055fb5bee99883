// The stretched tile: centred on the element's rectangle at its size, faded
// with the tree, drawn by the shared widget batch.
#include "game/widgets/UISpriteComponent.h"

#include "engine/graphics/BlendMode.h"
#include "engine/graphics/GeometryBatch.h"
#include "tests/widgets/TextWidgetTestSupport.h"

using Vexel::Graphics::BlendMode;
using namespace TextWidgetTest;
using Vexel::Rectangle;
using Vexel::Graphics::GL::Recorder;
using Vexel::UI::ElementLayout;
using Vexel::UI::ElementPosition;

namespace
{

// A 24 x 24 tile on texture 93 whose area spans u 0.5 to 0.75 and v 0 to 0.25.
TileInfo const& SpriteTile()
{
    static const TileInfo tile(KeptTexture(93), 12, Vector2(24.0f, 24.0f),
                               Rectangle(0.5f, 0.0f, 0.25f, 0.25f));
    return tile;
}

class UISpriteComponentTest : public ::testing::Test
{
protected:
    // Flushing leftovers from other tests keeps each recorder to this test's sprite.
    void SetUp() override
    {
        Vexel::Graphics::RenderState::ResetCache();
        GetTransientBatch()->Draw();
    }
    FakeWidgetFonts fonts; // a fresh shared batch
};

} // namespace

TEST_F(UISpriteComponentTest, StretchesTheTileOverTheRectangle)
{
    UISpriteComponent sprite(ElementLayout(ElementPosition(Vector2(0.0f, 0.0f)), Vector2(10.0f, 10.0f)),
                             SpriteTile(), Color(255, 0, 0, 200), BlendMode::Additive);
    EXPECT_EQ(Vexel::UI::TouchMode::Ignore, sprite.GetTouchMode());
    // The layout's 10 x 10 is unused; until a draw the rectangle reads (-100, -100, 50, 50).
    EXPECT_EQ(Rectangle(-100.0f, -100.0f, 50.0f, 50.0f), sprite.GetRect());
    EXPECT_EQ(BlendMode::Additive, sprite.GetSprite().GetBlendMode());

    // The second rectangle equals the pre-draw one, so the check also holds when the rectangle
    // does not change.
    const Rectangle rects[] = {Rectangle(10.0f, 20.0f, 64.0f, 32.0f),
                               Rectangle(-100.0f, -100.0f, 50.0f, 50.0f),
                               Rectangle(0.0f, 0.0f, 320.0f, 480.0f)};
    for (Rectangle const& rect : rects)
    {
        Recorder recorder;
        sprite.Draw(rect, 1.0f);
        EXPECT_EQ(rect.Center(), sprite.GetSprite().GetPosition());
        EXPECT_EQ(rect.Size(), sprite.GetSprite().GetSize());
        GetTransientBatch()->Draw();
        std::vector<Drawn> drawn = Replay(recorder);
        ASSERT_EQ(1u, drawn.size());
        EXPECT_EQ(93, drawn[0].texture);
        EXPECT_EQ(rect, drawn[0].Extent());
        // One quad exactly covering the rectangle.
        EXPECT_FLOAT_EQ(rect.width * rect.height, StripArea(drawn[0].screen));
        for (VertexP2T2C const& v : drawn[0].vertices)
        {
            EXPECT_TRUE(v.u == 0.5f || v.u == 0.75f);
            EXPECT_TRUE(v.v == 0.0f || v.v == 0.25f);
            EXPECT_EQ(Color(255, 0, 0, 200), v.color);
        }
    }
}

TEST_F(UISpriteComponentTest, AlphaScalesTheColourOnlyWhenItChanges)
{
    UISpriteComponent sprite(ElementLayout(ElementPosition(Vector2(0.0f, 0.0f)), Vector2(10.0f, 10.0f)),
                             SpriteTile(), Color(10, 20, 30, 255), BlendMode::Alpha);
    // 255 x 0.5 is stored as 127.
    sprite.Draw(Rectangle(0.0f, 0.0f, 8.0f, 8.0f), 0.5f);
    EXPECT_EQ(Color(10, 20, 30, 127), sprite.GetSprite().GetColor());
    sprite.Draw(Rectangle(0.0f, 0.0f, 8.0f, 8.0f), 1.0f);
    EXPECT_EQ(Color(10, 20, 30, 255), sprite.GetSprite().GetColor());
    // The stored alpha again changes nothing, even a colour set meanwhile.
    sprite.GetSprite().SetColor(Color(1, 2, 3, 4));
    sprite.SetAlpha(1.0f);
    EXPECT_EQ(Color(1, 2, 3, 4), sprite.GetSprite().GetColor());
    // Flushes the sprites this test queued.
    GetTransientBatch()->Draw();
}
