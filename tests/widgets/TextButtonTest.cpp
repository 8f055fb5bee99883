// The text button: the sliced panel, the label's wrap, placement and
// colours, the highlight, and a button without a tile.
#include "engine/graphics/BlendMode.h"
#include "engine/graphics/GL.h"
#include "engine/graphics/ReferenceTiles.h"
#include "engine/graphics/RenderState.h"
#include "game/widgets/UITextButton.h"
#include "tests/ui/UITestSupport.h"
#include "tests/widgets/TextWidgetTestSupport.h"
#include "tests/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using Vexel::Graphics::BlendMode;
using namespace WidgetTest;
using TextWidgetTest::Drawn;
using TextWidgetTest::Replay;
using Vexel::Graphics::TileId;
using Vexel::Graphics::GL::Recorder;

namespace
{

// A 214 x 70 panel with 30-wide ends: 154 for the label. Font 0.65 h = 45.5,
// 22.75 a letter, so six letters fit a line.
const Vector2 kDesign(214.0f, 70.0f);
const float kCap = 30.0f;
const float kFont = 0.65f * 70.0f;
const float kAdvance = kFont * 0.5f;
const Color kLabel(127, 212, 255, 255);

class TextButtonTest : public UITest::UIFixture
{
protected:
    std::unique_ptr<UITextButton> Make(std::string const& label,
                                       TileInfo const* tile = Tile(TileId::PillBlue),
                                       int blendMode = BlendMode::Alpha)
    {
        std::unique_ptr<UITextButton> button(new UITextButton(UITest::Box(10, 20, kDesign.x, kDesign.y), tile,
                                                              kDesign, kCap, blendMode, &batch, &glow, label,
                                                              kLabel));
        Place(*button);
        return button;
    }

    // The label's drawn pieces (plain face, then outline face).
    std::vector<Drawn> DrawLabel(UITextButton& button, Vexel::Rectangle rect, float alpha = 1.0f)
    {
        Recorder recorder;
        button.Draw(rect, alpha);
        return Replay(recorder);
    }

    TextWidgetTest::FakeWidgetFonts fonts;
    RecordingBatch batch, glow;
};

// The fourth argument is the width of the panel's ends.
TEST_F(TextButtonTest, PanelIsSixSlicesWithEndsOfTheCapWidth)
{
    struct Case
    {
        Vexel::Rectangle rect;
        float alpha;
        float scale;
        int blendMode;
    };
    const Case cases[] = {
        {Vexel::Rectangle(10, 20, 214, 70), 1.0f, 1.0f, BlendMode::Alpha},
        {Vexel::Rectangle(0, 0, 428, 140), 0.5f, 2.0f, BlendMode::Additive},
        {Vexel::Rectangle(0, 0, 428, 70), 1.0f, 1.0f, BlendMode::Alpha},
    };
    for (Case const& k : cases)
    {
        batch.Reset();
        auto button = Make("Play", Tile(TileId::ButtonPlay), k.blendMode);
        button->Draw(k.rect, k.alpha);
        EXPECT_EQ(1, batch.draws);
        EXPECT_TRUE(batch.pending.empty());
        ExpectSlices(batch.All(), 0, *Tile(TileId::ButtonPlay), k.rect.Center(), k.scale,
                     {-107.0f, -107.0f + kCap, 107.0f - kCap, 107.0f}, {-35.0f, 0.0f, 35.0f},
                     Color(255, 255, 255, 255).ScaleAlpha(k.alpha), k.blendMode);
        EXPECT_EQ(6u, batch.All().size());
    }
}

// The label stands on one line between the ends, less a clearance of 0.2 of
// the height (140 here); a wider one is laid out smaller, never larger.
TEST_F(TextButtonTest, LabelsStandOnOneLineScaledDownToTheRoom)
{
    struct Case
    {
        std::string label;
        float size; // the font size it is laid out at
    };
    const float room = 214.0f - 2.0f * kCap - 0.2f * 70.0f;
    const Case cases[] = {
        {"Play", kFont},
        {"Go on", kFont},                                      // 113.75 fits 140
        {"Go on now", kFont * room / (9 * kAdvance)},          // 204.75 at full size
        {"Endless from here", kFont * room / (17 * kAdvance)}, // 386.75 at full size
        {"", kFont},
    };
    for (Case const& k : cases)
    {
        SCOPED_TRACE("\"" + k.label + "\"");
        EXPECT_NEAR(k.size, UITextButton::LabelSize(k.label, kDesign, kCap), 0.05f);
        auto button = Make(k.label);
        std::vector<Drawn> drawn = DrawLabel(*button, Vexel::Rectangle(10, 20, 214, 70));
        if (k.label.empty())
        {
            EXPECT_TRUE(drawn.empty());
            continue;
        }
        // A dark rim from the outline face, then the ink from the plain one.
        ASSERT_EQ(2u, drawn.size());
        EXPECT_EQ(TextWidgetTest::kOutlineTextureName, drawn[0].texture);
        EXPECT_EQ(TextWidgetTest::kPlainTextureName, drawn[1].texture);
        const Vexel::Rectangle extent = drawn[1].Extent();
        ExpectNear(Vector2(float(k.label.size()) * k.size * 0.5f, k.size), extent.Size(), "one line", 0.1f);
        ExpectNear(Vector2(117, 55), extent.Center(), "centred", 0.1f);
        EXPECT_LE(extent.width, room + 1e-3f);
    }
}

// A group passes its smallest size to every button: a short label then
// stands smaller than it would alone.
TEST_F(TextButtonTest, AGroupSizeIsUsedAsGiven)
{
    const float size = UITextButton::LabelSize("Endless from here", kDesign, kCap);
    UITextButton button(UITest::Box(10, 20, kDesign.x, kDesign.y), Tile(TileId::PillBlue), kDesign, kCap,
                        BlendMode::Alpha, &batch, &glow, "Play", kLabel, size);
    Place(button);
    std::vector<Drawn> drawn = DrawLabel(button, Vexel::Rectangle(10, 20, 214, 70));
    ASSERT_EQ(2u, drawn.size());
    ExpectNear(Vector2(4 * size * 0.5f, size), drawn[1].Extent().Size(), "group size", 0.1f);
}

TEST_F(TextButtonTest, LabelScalesWithThePanelAndIsRecolouredOnlyWhenTheAlphaChanges)
{
    auto button = Make("Go");
    Recorder recorder;
    button->Draw(Vexel::Rectangle(0, 0, 428, 140), 0.5f);
    std::vector<Drawn> drawn = Replay(recorder);
    ASSERT_EQ(2u, drawn.size());
    ExpectNear(Vector2(2 * kAdvance, kFont) * 2.0f, drawn[0].Extent().Size(), "scaled label", 2e-3f);
    ExpectNear(Vector2(214, 70) - Vector2(2 * kAdvance, kFont), drawn[0].Extent().Position(), "scaled label",
               2e-3f);
    for (auto const& v : drawn[0].vertices)
        ExpectColor(kLabel.ScaleAlpha(0.5f), v.color, "label");
    EXPECT_EQ(BlendMode::Additive, Vexel::Graphics::RenderState::GetBlendMode());

    // Nearly transparent: no panel, no label, and the label's vertices (read
    // again where the first draw found them) keep their colour.
    const size_t calls = recorder.GetCalls().size();
    batch.Reset();
    button->Draw(Vexel::Rectangle(0, 0, 428, 140), 0.004f);
    EXPECT_EQ(calls, recorder.GetCalls().size());
    EXPECT_TRUE(batch.All().empty());
    drawn = Replay(recorder);
    for (auto const& v : drawn[0].vertices)
        ExpectColor(kLabel.ScaleAlpha(0.5f), v.color, "label after alpha 0.004");

    // Another alpha recolours every vertex.
    button->Draw(Vexel::Rectangle(0, 0, 428, 140), 1.0f);
    drawn = Replay(recorder);
    for (auto const& v : drawn[0].vertices)
        ExpectColor(kLabel, v.color, "label at full alpha");
}

// Without a tile: disabled, no panel, no highlight, but the label is drawn.
TEST_F(TextButtonTest, WithoutATileOnlyTheLabelIsDrawn)
{
    auto button = Make("Help", nullptr);
    EXPECT_FALSE(button->IsEnabled());
    Vexel::UI::Element* target = nullptr;
    EXPECT_FALSE(button->FindTouchTarget(Vector2(50, 40), &target));
    std::vector<Drawn> drawn = DrawLabel(*button, RectOf(*button));
    EXPECT_TRUE(batch.All().empty());
    EXPECT_EQ(1, batch.draws) << "the page's queued sprites still go under the label";
    ASSERT_EQ(2u, drawn.size());
    EXPECT_EQ(size_t(4 * 6), drawn[0].vertices.size());
}

// Held for 30 frames: phase near 0.5; the highlight panel is 1.035 times
// the panel's scale at alpha 0.85 (216), additive, in the second batch.
// Released, the phase runs on to 1 and drops to 0.
TEST_F(TextButtonTest, HeldTheHighlightPanelPulses)
{
    auto button = Make("Play", Tile(TileId::ButtonPlay));
    button->TouchDown(Vector2(60, 40), 1);
    for (int i = 0; i < 30; ++i)
        button->UpdateTree(kFrame);
    button->Draw(Vexel::Rectangle(0, 0, 428, 140), 1.0f);
    std::vector<Sprite> sprites = glow.All();
    ASSERT_EQ(6u, sprites.size());
    const float phase = (sprites[0].size.x / (kCap * 2.0f) - 1.005f) / 0.06f;
    EXPECT_NEAR(0.5f, phase, 1e-4f);
    ExpectSlices(sprites, 0, *Tile(TileId::ButtonPlay), Vector2(214, 70), 2.0f * (phase * 0.06f + 1.005f),
                 {-107.0f, -107.0f + kCap, 107.0f - kCap, 107.0f}, {-35.0f, 0.0f, 35.0f},
                 Color(255, 255, 255, 216), BlendMode::Additive);

    button->TouchUp(Vector2(60, 40));
    int frames = 0;
    do
    {
        button->UpdateTree(kFrame);
        ++frames;
        glow.Reset();
        button->Draw(Vexel::Rectangle(0, 0, 428, 140), 1.0f);
    } while (!glow.All().empty() && frames < 100);
    EXPECT_GE(frames, 10);
    EXPECT_LE(frames, 11);
}

// A finger that slides off the button stops the pulsing (its pulse runs out)
// and releasing outside is no click.
TEST_F(TextButtonTest, SlidingOffIsNoClick)
{
    auto button = Make("Play", Tile(TileId::ButtonPlay));
    EventLog log;
    button->Clicked.Subscribe(Vexel::Action<Vexel::UI::Element*, Vector2 const&>(&log, &EventLog::OnClicked));
    button->TouchDown(Vector2(60, 40), 1);
    button->TouchMove(Vector2(60, 400));
    button->TouchUp(Vector2(60, 400));
    EXPECT_TRUE(log.lines.empty());
    button->TouchDown(Vector2(60, 40), 1);
    button->TouchUp(Vector2(61, 41));
    EXPECT_EQ(std::vector<std::string>{"Clicked"}, log.lines);
}

} // namespace
