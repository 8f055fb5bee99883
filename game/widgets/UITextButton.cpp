/*
 * Draws a push button: a panel tile stretched by slices to the button's size, with its caps kept
 * at capWidth, and a single-line label centred on it. The label's font size is given, or when it
 * is not positive it is fitted by LabelSize. The label is laid out once at construction, and Draw
 * only recolours it when the alpha changes. Draw queues the panel in the page batch and flushes
 * it, draws the label, and then, while a glow is running, adds an additive copy of the panel to
 * the glow batch. Without a tile the button is disabled and draws no panel.
 */
#include "game/widgets/UITextButton.h"

#include "engine/graphics/BlendMode.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/graphics/TileInfo.h"
#include "engine/ui/UIHelper.h"
#include "game/widgets/WidgetPieces.h"

using Vexel::Graphics::BlendMode;

namespace
{

using Vexel::Graphics::Sprites::ITransientBatch;

const int kQuadKind = 0;
const float kLabelFontFactor = 0.65f; // of the panel's height
const float kMinimumAlpha = 0.005f;
const float kEdgeClearance = 0.2f; // of the panel's height
// This wrap width is wider than any label.
const float kNoWrap = 1e9f;

} // namespace

// lastAlpha starts at -1, so the first Draw that passes the alpha cutoff always recolours.
UITextButton::UITextButton(Vexel::UI::ElementLayout const& layout, TileInfo const* tile, Vector2 size,
                           float capWidth, int blendMode, ITransientBatch* batch, ITransientBatch* glowBatch,
                           std::string const& label, Color textColour, float labelSize)
    : Element(layout, Vexel::UI::TouchMode::Take), batch(batch), glowBatch(glowBatch), label(label),
      lastAlpha(-1.0f), textColour(textColour), textGeometry(int(label.size()), kQuadKind, 0), tile(tile),
      size(size), capWidth(capWidth), blendMode(blendMode), baseSize(layout.sizePortrait), glowPhase(0.0f)
{
    // A button without a panel never takes a touch.
    SetEnabled(tile != nullptr);
    // The negated test also sends a NaN size to the fitted one.
    if (!(labelSize > 0.0f))
        labelSize = LabelSize(label, size, capWidth);
    // Nothing wraps: the size already fits the line.
    textSize = WidgetPieces::LayoutWrapped(GetFont(labelSize), textGeometry, label, kNoWrap, textColour);
}

float UITextButton::LabelSize(std::string const& label, Vector2 size, float capWidth)
{
    // A little room is kept from the caps, so the pill's rounded edge stays
    // clear of the glyphs.
    const float room = size.x - 2.0f * capWidth - kEdgeClearance * size.y;
    // Fitting starts from 0.65 of the height, which is 26 for a panel 40 high.
    return WidgetPieces::FitOneLine(label, kLabelFontFactor * size.y, room);
}

UITextButton::~UITextButton() {}

void UITextButton::Update(float dt)
{
    // The glow only advances while a press is held inside the button.
    glowPhase = WidgetPieces::AdvanceGlow(glowPhase, dt, IsPressedInside());
}

void UITextButton::Draw(Vexel::Rectangle rect, float alpha)
{
    if (alpha < kMinimumAlpha)
        return;
    const float scale = WidgetPieces::DesignScale(rect, baseSize);
    const Vector2 c = rect.Center();
    DrawBackground(batch, c, scale, alpha, blendMode);
    // The panel, and whatever the page queued before, lie under the label.
    if (batch)
        batch->Draw();

    const Color ink = textColour.ScaleAlpha(alpha);
    // Recolouring rewrites the quads' colours, so it runs only when the alpha differs from the
    // last draw.
    if (alpha != lastAlpha)
    {
        lastAlpha = alpha;
        WidgetPieces::Recolour(textGeometry, ink);
    }
    // A label 100x20 at scale 1 starts at c - (50, 10).
    WidgetPieces::DrawWithBothFaces(textGeometry, c - textSize * (scale * 0.5f), scale, ink);

    if (glowPhase != 0.0f)
        DrawBackground(glowBatch, c, WidgetPieces::GlowScale(glowPhase) * scale,
                       WidgetPieces::GlowAlpha(glowPhase, alpha), BlendMode::Additive);
}

void UITextButton::DrawBackground(ITransientBatch* target, Vector2 centre, float scale, float alpha,
                                  int blend)
{
    // A button without a tile queues nothing, in the glow pass as well.
    if (!tile)
        return;
    const float w = size.x, h = size.y, k = capWidth;
    // The caps stay k wide while the middle column stretches to fill the width.
    const float xs[4] = {-w / 2, -w / 2 + k, w / 2 - k, w / 2};
    const float ys[3] = {-h / 2, 0.0f, h / 2};
    WidgetPieces::AddSlices(target, *tile, centre, scale, xs, ys, Color(255, 255, 255, 255).ScaleAlpha(alpha),
                            blend);
}

// A touch-down changes nothing.
void UITextButton::OnTouchDown(Vector2 const&, int) {}
