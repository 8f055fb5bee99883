// The check button: face, plate and mark geometry, the label's wrap,
// placement and colours, the press highlight, and the click events.
#include "engine/graphics/BlendMode.h"
#include "engine/graphics/GL.h"
#include "engine/graphics/ReferenceTiles.h"
#include "engine/graphics/RenderState.h"
#include "game/widgets/UICheckButton.h"
#include "game/widgets/UIPalette.h"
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

// The face is 78 wide and each plate cap 35 (half of h), which leaves 300 - 70 - 78 = 152 for a
// label line.
const Vector2 kDesign(300.0f, 70.0f); // face 78 wide, caps 35, label room 152
const float kFace = 78.0f;
const Color kPlate(221, 221, 221, 255);

class CheckButtonTest : public UITest::UIFixture
{
protected:
    // Builds a button in a box whose centre is (160, 135) and places it; the same two recording
    // batches serve every button, so a test that makes several buttons resets them first.
    std::unique_ptr<UICheckButton> Make(bool checked, std::string const& on = "Sound Enabled",
                                        std::string const& off = "Sound Disabled",
                                        Vexel::UI::ElementLayout layout = UITest::Box(10, 100, 300, 70))
    {
        std::unique_ptr<UICheckButton> button(
            new UICheckButton(layout, kDesign, &batch, &glow, on, off, checked));
        Place(*button);
        return button;
    }

    // The highlight phase, read back from the size of the highlight's face
    // drawn at scale 1 (the mark is the smaller one).
    float GlowPhase(UICheckButton& button)
    {
        // Both batches are cleared before and after, so the probe draw neither mixes with nor
        // leaks into what the test itself reads.
        batch.Reset();
        glow.Reset();
        button.Draw(Vexel::Rectangle(0, 0, 300, 70), 1.0f);
        float phase = 0.0f;
        for (Sprite const& s : glow.All())
        {
            // The highlight face is 78 * (1.005 + 0.06 * phase) wide, at least 78.39; the marks
            // are 0.55 of a face, at most 0.55 * 1.065 * 78 = 45.7, under the 46.8 cut, so only
            // the highlight face is inverted here. With no highlight face the phase stays 0.
            if (s.tile && s.size.x > kFace * 0.6f)
                phase = (s.size.x / kFace - 1.005f) / 0.06f;
        }
        batch.Reset();
        glow.Reset();
        return phase;
    }

    TextWidgetTest::FakeWidgetFonts fonts;
    RecordingBatch batch, glow;
};

TEST_F(CheckButtonTest, CheckedFacePlateAndMark)
{
    auto button = Make(true);
    Recorder recorder;
    button->Draw(Vexel::Rectangle(10, 100, 300, 70), 1.0f);

    // Everything went into the first batch before it was drawn, at once.
    EXPECT_EQ(1, batch.draws);
    // Nothing may stay pending once the single draw is issued.
    EXPECT_TRUE(batch.pending.empty());
    std::vector<Sprite> sprites = batch.All();
    ASSERT_EQ(7u, sprites.size());
    const Vector2 c(160.0f, 135.0f);
    EXPECT_EQ(Tile(TileId::PillGreen), sprites[0].tile);
    // The face stands at the left end: its centre lies (78 - 300) / 2 = -111 from the button's
    // centre, at x 49.
    ExpectNear(c + Vector2((kFace - 300.0f) * 0.5f, 0.0f), sprites[0].position, "face position");
    ExpectNear(Vector2(kFace, 70.0f), sprites[0].size, "face size");
    ExpectColor(kPlate, sprites[0].color, "face");
    EXPECT_EQ(BlendMode::Alpha, sprites[0].blendMode);
    // Six plate slices start where the face ends: x edges -150 + 78 = -72, -37, 115 and 150, in
    // two rows split at the centre line.
    ExpectSlices(sprites, 1, *Tile(TileId::PillGreen), c, 1.0f,
                 {-150.0f + kFace, -150.0f + kFace + 35.0f, 115.0f, 150.0f}, {-35.0f, 0.0f, 35.0f}, kPlate,
                 BlendMode::Alpha);

    // The mark: the face again, smaller, added in the highlight batch.
    ASSERT_EQ(1u, glow.All().size());
    const Sprite mark = glow.All()[0];
    EXPECT_EQ(Tile(TileId::PillGreen), mark.tile);
    ExpectNear(sprites[0].position, mark.position, "mark position");
    ExpectNear(Vector2(kFace, 70.0f) * 0.55f, mark.size, "mark size");
    ExpectColor(kPlate, mark.color, "mark");
    EXPECT_EQ(BlendMode::Additive, mark.blendMode);
    // The mark goes only into the highlight batch, which this widget fills but never draws.
    EXPECT_EQ(0, glow.draws) << "the owner draws the highlight batch";
}

TEST_F(CheckButtonTest, UncheckedFaceIsOpenAndUnmarked)
{
    auto button = Make(false);
    button->Draw(Vexel::Rectangle(10, 100, 300, 70), 1.0f);
    std::vector<Sprite> sprites = batch.All();
    ASSERT_EQ(7u, sprites.size());
    EXPECT_EQ(Tile(TileId::PillRed), sprites[0].tile);
    ExpectColor(Color(255, 255, 255, 255), sprites[0].color, "open face");
    ExpectSlices(sprites, 1, *Tile(TileId::PillRed), Vector2(160, 135), 1.0f,
                 {-72.0f, -37.0f, 115.0f, 150.0f}, {-35.0f, 0.0f, 35.0f}, kPlate, BlendMode::Alpha);
    // An unchecked button adds nothing to the highlight batch.
    EXPECT_TRUE(glow.All().empty());
}

TEST_F(CheckButtonTest, ColoursFollowEnabledAndAlpha)
{
    struct Case
    {
        bool checked, enabled;
        float alpha;
        Color face, plate, label;
    };
    // Labels: palette 12 (on) or 8 (off), alpha 0.85, then the text alpha
    // (half the alpha when disabled), each step truncated.
    const Case cases[] = {
        {true, true, 1.0f, Color(221, 221, 221, 255), Color(221, 221, 221, 255), Color(127, 255, 212, 216)},
        {false, true, 1.0f, Color(255, 255, 255, 255), Color(221, 221, 221, 255), Color(255, 127, 127, 216)},
        {true, false, 1.0f, Color(119, 119, 119, 255), Color(119, 119, 119, 255), Color(127, 255, 212, 108)},
        {false, false, 1.0f, Color(153, 153, 153, 255), Color(119, 119, 119, 255), Color(255, 127, 127, 108)},
        {false, true, 0.5f, Color(255, 255, 255, 127), Color(221, 221, 221, 127), Color(255, 127, 127, 108)},
        {true, false, 0.5f, Color(119, 119, 119, 127), Color(119, 119, 119, 127), Color(127, 255, 212, 54)},
    };
    // Worked label alpha: 255 * 0.85 = 216.75 truncates to 216; half of that, 108, when disabled
    // or drawn at alpha 0.5; a quarter, 54, when both. Face and plate alpha at 0.5 is 127.5,
    // truncated to 127.
    for (Case const& k : cases)
    {
        SCOPED_TRACE(std::string(k.checked ? "on" : "off") + (k.enabled ? " enabled " : " disabled ") +
                     std::to_string(k.alpha));
        batch.Reset();
        glow.Reset();
        auto button = Make(k.checked);
        button->SetEnabled(k.enabled);
        // The recorder is made after Make, so Replay sees only this draw's two label passes.
        Recorder recorder;
        button->Draw(RectOf(*button), k.alpha);
        std::vector<Sprite> sprites = batch.All();
        ASSERT_EQ(7u, sprites.size());
        ExpectColor(k.face, sprites[0].color, "face");
        for (size_t i = 1; i < 7; ++i)
            ExpectColor(k.plate, sprites[i].color, "plate");
        std::vector<Drawn> drawn = Replay(recorder);
        ASSERT_EQ(2u, drawn.size());
        for (auto const& v : drawn[0].vertices)
            ExpectColor(k.label, v.color, "label");
    }
}

// The label: wrapped at w - h - face width, the block centred on the plate,
// drawn additively with the plain face, then with the outline face.
TEST_F(CheckButtonTest, LabelIsWrappedCentredOnThePlateAndDrawnWithBothFaces)
{
    auto button = Make(true);
    Recorder recorder;
    button->Draw(Vexel::Rectangle(10, 100, 300, 70), 1.0f);
    // Drawing the label leaves the render state in additive blending.
    EXPECT_EQ(BlendMode::Additive, Vexel::Graphics::RenderState::GetBlendMode());
    std::vector<Drawn> drawn = Replay(recorder);
    ASSERT_EQ(2u, drawn.size());
    // A dark rim from the outline face, then the ink from the plain one.
    EXPECT_EQ(TextWidgetTest::kOutlineTextureName, drawn[0].texture);
    EXPECT_EQ(TextWidgetTest::kPlainTextureName, drawn[1].texture);

    // Font 0.5 h = 35, 17.5 a letter: "Sound Enabled" (227.5) does not fit
    // 152, so "Sound" and "Enabled" stand on two lines one font size apart.
    const float size = 0.5f * 70.0f, advance = size * 0.5f;
    const Vector2 block(7 * advance, 2 * size);
    // The block is 122.5 by 70 and is centred 39 (half the face) right of the button's centre: top
    // left (160 - 22.25, 135 - 35) = (137.75, 100), its centre at x 199.
    const Vector2 topLeft = Vector2(160.0f, 135.0f) - (block - Vector2(kFace, 0.0f)) * 0.5f;
    for (Drawn const& d : drawn)
    {
        const Vexel::Rectangle extent = d.Extent();
        EXPECT_NEAR(topLeft.x, extent.x, 1e-3f);
        EXPECT_NEAR(topLeft.y, extent.y, 1e-3f);
        EXPECT_NEAR(block.x, extent.width, 1e-3f);
        EXPECT_NEAR(block.y, extent.height, 1e-3f);
    }
    // Twelve letters: "Sound" on the first line, "Enabled" starting at the block's left edge below it.
    EXPECT_EQ(size_t(12 * 6), drawn[0].vertices.size()) << "twelve letters, six indices each";
}

// The room for a line is w - h - face width = 152: eight letters (140) fit,
// nine (157.5) do not.
TEST_F(CheckButtonTest, LinesBreakAtTheRoomRightOfTheFace)
{
    struct Case
    {
        const char* label;
        int lines, widest;
    };
    // "Go homes" is 8 letters (140) and stays whole; "Go onward" (157.5) breaks into "Go" and
    // "onward", widest 6; the letter list breaks into "a b c d", "e f g h" and "i j", as adding "
    // e" would make 9 letters.
    const Case cases[] = {{"Go homes", 1, 8}, {"Go onward", 2, 6}, {"a b c d e f g h i j", 3, 7}};
    const float size = 0.5f * 70.0f, advance = size * 0.5f;
    for (Case const& k : cases)
    {
        SCOPED_TRACE(k.label);
        auto button = Make(true, k.label, k.label);
        Recorder recorder;
        button->Draw(Vexel::Rectangle(10, 100, 300, 70), 1.0f);
        std::vector<Drawn> drawn = Replay(recorder);
        ASSERT_EQ(2u, drawn.size());
        EXPECT_NEAR(k.lines * size, drawn[0].Extent().height, 1e-3f);
        EXPECT_NEAR(k.widest * advance, drawn[0].Extent().width, 1e-3f);
    }
}

TEST_F(CheckButtonTest, DrawnScaleIsTheSmallerRatioToTheDesignSize)
{
    struct Case
    {
        Vexel::Rectangle rect;
        float scale;
    };
    // The scale is the smaller of rect width / 300 and rect height / 70: 600 x 140 gives 2, 600 x
    // 70 gives min(2, 1) = 1, 150 x 70 gives min(0.5, 1) = 0.5.
    const Case cases[] = {
        {Vexel::Rectangle(0, 0, 600, 140), 2.0f},
        {Vexel::Rectangle(0, 0, 600, 70), 1.0f},
        {Vexel::Rectangle(0, 0, 150, 70), 0.5f},
    };
    for (Case const& k : cases)
    {
        batch.Reset();
        glow.Reset();
        auto button = Make(true);
        button->Draw(k.rect, 1.0f);
        std::vector<Sprite> sprites = batch.All();
        ASSERT_EQ(7u, sprites.size());
        ExpectNear(Vector2(kFace, 70.0f) * k.scale, sprites[0].size, "face size");
        // The face's offset from the centre, -111 at scale 1, scales with the drawn size.
        ExpectNear(k.rect.Center() + Vector2((kFace - 300.0f) * 0.5f * k.scale, 0.0f), sprites[0].position,
                   "face position");
        ExpectSlices(sprites, 1, *Tile(TileId::PillGreen), k.rect.Center(), k.scale,
                     {-72.0f, -37.0f, 115.0f, 150.0f}, {-35.0f, 0.0f, 35.0f}, kPlate, BlendMode::Alpha);
    }
}

TEST_F(CheckButtonTest, NearlyTransparentDrawsNothingAndKeepsTheLabelColour)
{
    auto button = Make(false);
    Recorder recorder;
    button->Draw(RectOf(*button), 0.5f);
    const size_t first = recorder.GetCalls().size();
    batch.Reset();
    // The first draw at alpha 0.5 filled the label's vertices; this one at 0.004 must issue no GL
    // call, no sprite and no batch draw.
    button->Draw(RectOf(*button), 0.004f);
    EXPECT_EQ(first, recorder.GetCalls().size()) << "no GL call at alpha 0.004";
    EXPECT_TRUE(batch.All().empty());
    EXPECT_EQ(0, batch.draws);
    EXPECT_TRUE(glow.All().empty());
    // The vertices the first draw used still carry the colour for alpha 0.5.
    std::vector<Drawn> drawn = Replay(recorder);
    ASSERT_EQ(2u, drawn.size());
    // Replay holds only the first draw, so the label colour is that of an unchecked, enabled
    // button at alpha 0.5.
    for (auto const& v : drawn[0].vertices)
        ExpectColor(Color(255, 127, 127, 108), v.color, "label");
}

TEST_F(CheckButtonTest, TheFirstDrawAfterAFlipRecoloursTheNewLabel)
{
    // The first draw builds the "Off" label; the click at the centre then flips to checked before
    // the recorder starts.
    auto button = Make(false, "On", "Off");
    button->Draw(RectOf(*button), 1.0f);
    button->TouchDown(Vector2(160, 135), 1);
    button->TouchUp(Vector2(160, 135));
    Recorder recorder;
    button->Draw(RectOf(*button), 1.0f);
    std::vector<Drawn> drawn = Replay(recorder);
    ASSERT_EQ(2u, drawn.size());
    // Two letters, six indices each; a stale "Off" would give three quads.
    EXPECT_EQ(size_t(2 * 6), drawn[0].vertices.size()) << "\"On\": two quads";
    for (auto const& v : drawn[0].vertices)
        ExpectColor(UIPalette[12].ScaleAlpha(0.85f), v.color, "checked label");
}

TEST_F(CheckButtonTest, EmptyLabelStillDrawsFaceAndPlate)
{
    auto button = Make(true, "", "");
    Recorder recorder;
    button->Draw(RectOf(*button), 1.0f);
    EXPECT_EQ(7u, batch.All().size());
    // With no text there is no label pass at all, though face and plate are still drawn.
    EXPECT_EQ(0, recorder.Count("glDrawElements"));
}

TEST_F(CheckButtonTest, ClickFlipsThenRaisesToggledThenCheckedChanged)
{
    auto button = Make(false);
    EventLog log;
    button->Clicked.Subscribe(Vexel::Action<Vexel::UI::Element*, Vector2 const&>(&log, &EventLog::OnClicked));
    button->Toggled.Subscribe(Vexel::Action<UICheckButton*, bool>(&log, &EventLog::OnToggled));
    button->CheckedChanged.Subscribe(Vexel::Action<bool>(&log, &EventLog::OnCheckedChanged));
    for (int i = 0; i < 2; ++i)
    {
        button->TouchDown(Vector2(100, 120), 1);
        // The release lands one pixel away, still inside, so each press and release counts as a
        // click; the second click flips the button back.
        button->TouchUp(Vector2(101, 121));
    }
    EXPECT_EQ((std::vector<std::string>{"Clicked", "Toggled 1", "CheckedChanged 1", "Clicked", "Toggled 0",
                                        "CheckedChanged 0"}),
              log.lines);
}

TEST_F(CheckButtonTest, ReleasedOutsideFlipsNothingAndThePulseRunsOut)
{
    auto button = Make(false);
    EventLog log;
    button->Toggled.Subscribe(Vexel::Action<UICheckButton*, bool>(&log, &EventLog::OnToggled));
    button->TouchDown(Vector2(100, 120), 1);
    // Six frames of kFrame bring the phase to 0.3, so each frame adds 0.05.
    for (int i = 0; i < 6; ++i)
        button->UpdateTree(kFrame);
    const float held = GlowPhase(*button);
    EXPECT_NEAR(0.3f, held, 1e-4f);
    // Leaving the button while held does not stop the pulse, and releasing outside must raise no
    // Toggled.
    button->TouchMove(Vector2(100, 300)); // out of the button
    button->UpdateTree(kFrame);
    EXPECT_NEAR(0.35f, GlowPhase(*button), 1e-4f) << "the pulse goes on to its end";
    button->TouchUp(Vector2(100, 300));
    // The counter starts at 1 for the frame already run after the move, so 13 more steps of 0.05
    // from 0.35 give 14.
    int frames = 1;
    while (GlowPhase(*button) != 0.0f && frames < 100)
    {
        button->UpdateTree(kFrame);
        ++frames;
    }
    // From 0.35 to 1 in steps of 0.05 (float sums may need one more).
    EXPECT_GE(frames, 14);
    EXPECT_LE(frames, 15);
    EXPECT_TRUE(log.lines.empty());
}

// Held for a second: the phase passed 1 after 20 frames and kept its
// fraction, so it stands near 0.5: the highlight is 1.035 times the face at
// 0.85 alpha, with a second mark.
TEST_F(CheckButtonTest, HeldForASecondTheHighlightIsHalfWay)
{
    auto button = Make(true);
    button->TouchDown(Vector2(100, 120), 1);
    for (int i = 0; i < 30; ++i)
        button->UpdateTree(kFrame);
    // Thirty frames of 0.05 add up to 1.5, so with the fraction kept the phase reads 0.5.
    EXPECT_NEAR(0.5f, GlowPhase(*button), 1e-4f);

    batch.Reset();
    glow.Reset();
    button->Draw(Vexel::Rectangle(10, 100, 300, 70), 1.0f);
    std::vector<Sprite> sprites = glow.All();
    // A checked button's own mark comes first, then the highlight's face, its mark and the six
    // plate slices.
    ASSERT_EQ(9u, sprites.size()) << "the mark, then face, mark and six slices of the highlight";
    const float k = 1.035f;
    const Vector2 c(160, 135);
    EXPECT_EQ(Tile(TileId::PillGreen), sprites[1].tile);
    ExpectNear(c + Vector2((kFace - 300.0f) * k * 0.5f, 0.0f), sprites[1].position, "highlight face", 2e-3f);
    ExpectNear(Vector2(kFace, 70.0f) * k, sprites[1].size, "highlight face size", 2e-3f);
    // The highlight's alpha is 255 * 0.85 = 216.75, truncated to 216.
    EXPECT_EQ(216, int(sprites[1].color.a));
    EXPECT_EQ(BlendMode::Additive, sprites[1].blendMode);
    ExpectNear(Vector2(kFace, 70.0f) * k * 0.55f, sprites[2].size, "highlight mark", 2e-3f);
    for (size_t i = 3; i < 9; ++i)
    {
        EXPECT_EQ(216, int(sprites[i].color.a));
        EXPECT_EQ(BlendMode::Additive, sprites[i].blendMode);
    }
}

// A page may drop a button from a Toggled handler; the value-only event is
// then not raised on what is gone.
struct Deleter
{
    UICheckButton* button = nullptr;
    // Deletes the very button that raised the event, then clears the pointer so the test can see
    // it happened.
    void OnToggled(UICheckButton* b, bool)
    {
        EXPECT_EQ(button, b);
        delete button;
        button = nullptr;
    }
    int values = 0;
    void OnValue(bool) { ++values; }
};

TEST_F(CheckButtonTest, AToggledHandlerMayDeleteTheButton)
{
    Deleter deleter;
    // The unique_ptr lets go of the button so that only the handler deletes it.
    deleter.button = Make(false).release();
    deleter.button->Toggled.Subscribe(Vexel::Action<UICheckButton*, bool>(&deleter, &Deleter::OnToggled));
    deleter.button->CheckedChanged.Subscribe(Vexel::Action<bool>(&deleter, &Deleter::OnValue));
    deleter.button->TouchDown(Vector2(100, 120), 1);
    deleter.button->TouchUp(Vector2(100, 120));
    EXPECT_EQ(nullptr, deleter.button);
    // Zero values means CheckedChanged was not raised once Toggled's handler had deleted the
    // button.
    EXPECT_EQ(0, deleter.values);
}

} // namespace
