// The texture button: image, shadow and highlight sprites, scale, and touches
// of a disabled button.
#include "engine/graphics/BlendMode.h"
#include "engine/graphics/ReferenceTiles.h"
#include "game/widgets/UITextureButton.h"
#include "tests/ui/UITestSupport.h"
#include "tests/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using Vexel::Graphics::BlendMode;
using namespace WidgetTest;
using Vexel::Graphics::TileId;

namespace
{

// The image is drawn in this tint with its alpha scaled by the drawing alpha; the highlight keeps
// the tint's red, green and blue (200, 150, 100) and takes an alpha of its own.
const Color kTint(200, 150, 100, 255);

// Sprites are caught by two recording batches: the image and its shadow go to batch, the highlight
// goes to glow.
class TextureButtonTest : public UITest::UIFixture
{
protected:
    // The design size is fixed at 100 x 50, and layoutSize is the box the drawn rectangle is
    // compared with to get the scale; the tile defaults to ButtonPlay.
    std::unique_ptr<UITextureButton> Make(Vector2 layoutSize, int blendMode, bool hasShadow,
                                          bool enabled = true,
                                          TileInfo const* tile = Tile(TileId::ButtonPlay))
    {
        std::unique_ptr<UITextureButton> button(
            new UITextureButton(UITest::Box(20, 30, layoutSize.x, layoutSize.y), tile, Vector2(100, 50),
                                blendMode, &batch, &glow, enabled, kTint, hasShadow));
        Place(*button);
        return button;
    }

    RecordingBatch batch, glow;
};

TEST_F(TextureButtonTest, ShadowOnlyUnderAnAddedImageInTheUpperPartOfAFade)
{
    struct Case
    {
        Vector2 layout;
        int blendMode;
        bool hasShadow;
        float alpha;
        TileInfo const* shadow; // null: none
        int shadowAlpha;
    };
    // The shadow tile follows the layout's shape: NarrowShadow only when the layout is taller than
    // wide, WideShadow for square or wide layouts.
    const Case cases[] = {
        {Vector2(50, 50), BlendMode::Additive, true, 1.0f, Tile(TileId::WideShadow), 178},
        {Vector2(40, 60), BlendMode::Additive, true, 1.0f, Tile(TileId::NarrowShadow),
         178}, // taller than wide
        {Vector2(60, 40), BlendMode::Additive, true, 1.0f, Tile(TileId::WideShadow), 178},
        {Vector2(50, 50), BlendMode::Additive, true, 0.775f, Tile(TileId::WideShadow), 89},
        {Vector2(50, 50), BlendMode::Additive, true, 0.55f, nullptr, 0},
        {Vector2(50, 50), BlendMode::Additive, true, 0.5f, nullptr, 0},
        {Vector2(50, 50), BlendMode::Alpha, true, 1.0f, nullptr, 0}, // an alpha-blended image never
        {Vector2(50, 50), BlendMode::Additive, false, 1.0f, nullptr, 0},
    };
    for (Case const& k : cases)
    {
        SCOPED_TRACE(std::to_string(k.layout.x) + " x " + std::to_string(k.layout.y) + " blend " +
                     std::to_string(k.blendMode) + " alpha " + std::to_string(k.alpha));
        batch.Reset();
        auto button = Make(k.layout, k.blendMode, k.hasShadow);
        const Vexel::Rectangle rect = RectOf(*button);
        const float scale = std::min(rect.width / k.layout.x, rect.height / k.layout.y);
        button->Draw(rect, k.alpha);
        // The button only queues sprites, so the batch is never drawn here.
        EXPECT_EQ(0, batch.draws) << "the owner draws the batch";
        std::vector<Sprite> sprites = batch.All();
        // The shadow is queued before the image, so it lies underneath it.
        ASSERT_EQ(k.shadow ? 2u : 1u, sprites.size());
        if (k.shadow)
        {
            EXPECT_EQ(k.shadow, sprites[0].tile);
            ExpectNear(rect.Center(), sprites[0].position, "shadow");
            // The shadow is centred with the image and is 1.08 times the image's drawn size.
            ExpectNear(Vector2(100, 50) * scale * 1.08f, sprites[0].size, "shadow size");
            ExpectColor(Color(0, 0, 0, uint8_t(k.shadowAlpha)), sprites[0].color, "shadow");
            EXPECT_EQ(BlendMode::Alpha, sprites[0].blendMode);
        }
        Sprite const image = sprites.back();
        EXPECT_EQ(Tile(TileId::ButtonPlay), image.tile);
        ExpectNear(rect.Center(), image.position, "image");
        ExpectNear(Vector2(100, 50) * scale, image.size, "image size");
        ExpectColor(kTint.ScaleAlpha(k.alpha), image.color, "image");
        EXPECT_EQ(k.blendMode, image.blendMode);
        // Without a touch nothing goes to the highlight batch.
        EXPECT_TRUE(glow.All().empty());
    }
}

TEST_F(TextureButtonTest, ScaleIsTheSmallerRatioToTheLayoutSize)
{
    auto button = Make(Vector2(100, 50), BlendMode::Alpha, false);
    struct Case
    {
        Vexel::Rectangle rect;
        float scale;
    };
    // With a layout of 100 x 50: 200 x 100 gives min(2, 2) = 2; 200 x 50 gives min(2, 1) = 1; 100
    // x 25 gives min(1, 0.5) = 0.5.
    const Case cases[] = {{Vexel::Rectangle(0, 0, 200, 100), 2.0f},
                          {Vexel::Rectangle(0, 0, 200, 50), 1.0f},
                          {Vexel::Rectangle(0, 0, 100, 25), 0.5f}};
    for (Case const& k : cases)
    {
        batch.Reset();
        button->Draw(k.rect, 1.0f);
        ASSERT_EQ(1u, batch.All().size());
        ExpectNear(Vector2(100, 50) * k.scale, batch.All()[0].size, "image size");
    }
    // No design size to compare with: drawn as designed.
    std::unique_ptr<UITextureButton> unsized(
        new UITextureButton(UITest::Box(0, 0, 0, 0), Tile(TileId::ButtonPlay), Vector2(100, 50),
                            BlendMode::Alpha, &batch, &glow, true, kTint, false));
    // A 0 x 0 layout gives no ratio to take, and the image is expected at its design size of 100 x
    // 50 even though the rectangle is 0 x 0.
    batch.Reset();
    unsized->Draw(Vexel::Rectangle(5, 5, 0, 0), 1.0f);
    ASSERT_EQ(1u, batch.All().size());
    ExpectNear(Vector2(100, 50), batch.All()[0].size, "unscaled");
}

// Held for 30 frames of 1/30 s: phase near 0.5, a highlight 1.035 times the
// drawn image at 0.85 alpha, additive, in the second batch.
TEST_F(TextureButtonTest, HeldTheHighlightPulsesInTheSecondBatch)
{
    auto button = Make(Vector2(100, 50), BlendMode::Alpha, false);
    button->TouchDown(Vector2(50, 40), 1);
    for (int i = 0; i < 30; ++i)
        button->UpdateTree(kFrame);
    button->Draw(Vexel::Rectangle(20, 30, 200, 100), 1.0f);
    std::vector<Sprite> sprites = glow.All();
    ASSERT_EQ(1u, sprites.size());
    EXPECT_EQ(Tile(TileId::ButtonPlay), sprites[0].tile);
    // The highlight sits at (120, 80), the centre of (20, 30, 200, 100).
    ExpectNear(Vector2(120, 80), sprites[0].position, "highlight");
    ExpectNear(Vector2(100, 50) * 2.0f * 1.035f, sprites[0].size, "highlight size", 2e-3f);
    // 0.85 of 255 is 216.75, which is expected as 216.
    ExpectColor(Color(200, 150, 100, 216), sprites[0].color, "highlight");
    EXPECT_EQ(BlendMode::Additive, sprites[0].blendMode);

    // Released at 0.5: the pulse runs to 1 in 10 more frames, then stops.
    button->TouchUp(Vector2(50, 40));
    // The 100-frame cap keeps the loop finite if the highlight never stops. The count includes the
    // frame on which glow first comes back empty, so 10 or 11 frames allows for rounding in the
    // phase.
    int frames = 0;
    do
    {
        button->UpdateTree(kFrame);
        ++frames;
        glow.Reset();
        button->Draw(Vexel::Rectangle(20, 30, 200, 100), 1.0f);
    } while (!glow.All().empty() && frames < 100);
    EXPECT_GE(frames, 10);
    EXPECT_LE(frames, 11);
}

// A disabled button is not found as a touch target, yet it still queues its one image sprite. Once
// enabled, the button itself is returned as the target.
TEST_F(TextureButtonTest, ADisabledButtonTakesNoTouchUntilEnabledAndDrawsTheSame)
{
    auto button = Make(Vector2(100, 50), BlendMode::Alpha, false, false);
    Vexel::UI::Element* target = nullptr;
    EXPECT_FALSE(button->FindTouchTarget(Vector2(50, 40), &target));
    button->Draw(RectOf(*button), 1.0f);
    EXPECT_EQ(1u, batch.All().size());
    button->SetEnabled(true);
    EXPECT_TRUE(button->FindTouchTarget(Vector2(50, 40), &target));
    EXPECT_EQ(button.get(), target);
}

// With a null tile nothing is queued in either batch, not even after 10 held frames with a shadow
// requested.
TEST_F(TextureButtonTest, WithoutATileNothingIsDrawn)
{
    auto button = Make(Vector2(100, 50), BlendMode::Additive, true, true, nullptr);
    EXPECT_EQ(nullptr, button->GetTile());
    button->TouchDown(Vector2(50, 40), 1);
    for (int i = 0; i < 10; ++i)
        button->UpdateTree(kFrame);
    button->Draw(RectOf(*button), 1.0f);
    EXPECT_TRUE(batch.All().empty());
    EXPECT_TRUE(glow.All().empty());
}

// The tile is present here, so the empty batch comes from the alpha of 0.004 alone.
TEST_F(TextureButtonTest, NearlyTransparentDrawsNothing)
{
    auto button = Make(Vector2(100, 50), BlendMode::Additive, true);
    EXPECT_EQ(Tile(TileId::ButtonPlay), button->GetTile());
    button->Draw(RectOf(*button), 0.004f);
    EXPECT_TRUE(batch.All().empty());
}

} // namespace
