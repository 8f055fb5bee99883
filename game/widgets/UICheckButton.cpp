/*
 * Draws a two-state toggle: a face tile at the left (green when checked, red when not) and a plate
 * cut into slices from the same tile to its right, with a label for each state. The constructor
 * lays out both labels once, wrapped to the plate's width. Draw queues the face and plate in the
 * page batch and flushes it. It then recolours the current label only when its alpha or state has
 * changed, draws the label, and, while a glow is running, redraws the background additively
 * through the glow batch. A click flips the state and raises Toggled, then CheckedChanged, but
 * only if the button still exists.
 */
#include "game/widgets/UICheckButton.h"

#include "engine/graphics/BlendMode.h"
#include "engine/graphics/ReferenceTiles.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/graphics/TileId.h"
#include "engine/graphics/TileInfo.h"
#include "engine/ui/UIHelper.h"
#include "game/widgets/UIPalette.h"
#include "game/widgets/WidgetPieces.h"

using Vexel::Graphics::BlendMode;
using Vexel::Graphics::TileId;

namespace
{

using Vexel::Graphics::Sprites::ITransientBatch;

const int kQuadKind = 0;
const float kLabelFontFactor = 0.5f; // of the button's height: inside the lit face's lamp ring
const float kLabelAlpha = 0.85f;
const float kDisabledTextAlpha = 0.5f;
const float kMarkScale = 0.55f;
const float kMinimumAlpha = 0.005f;
// These are indices into UIPalette.
const int kCheckedColour = 12;
const int kUncheckedColour = 8;

const Color kPlateColour(221, 221, 221, 255);
const Color kPlateColourDisabled(119, 119, 119, 255);
const Color kOpenFaceColour(255, 255, 255, 255);
const Color kOpenFaceColourDisabled(153, 153, 153, 255);

// The face at height h: as wide as the blue pill tile's proportions say.
float FaceWidth(float h)
{
    // The face keeps the blue pill's aspect: a 40x20 tile at h = 30 gives 60. A tile of zero
    // height gives a square face.
    const Vector2 tile = Vexel::Graphics::GetReferenceTiles().GetTile(TileId::PillBlue)->size;
    return tile.y > 0.0f ? tile.x * h / tile.y : h;
}

} // namespace

// lastAlpha starts at -1, so the first Draw that passes the alpha cutoff always recolours.
UICheckButton::UICheckButton(Vexel::UI::ElementLayout const& layout, Vector2 size, ITransientBatch* batch,
                             ITransientBatch* glowBatch, std::string const& checkedLabel,
                             std::string const& uncheckedLabel, bool checked)
    : Element(layout, Vexel::UI::TouchMode::Take), batch(batch), glowBatch(glowBatch), checked(checked),
      lastChecked(true), checkedLabel(checkedLabel), uncheckedLabel(uncheckedLabel), lastAlpha(-1.0f),
      checkedText(int(checkedLabel.size()), kQuadKind, 0),
      uncheckedText(int(uncheckedLabel.size()), kQuadKind, 0), size(size), capWidth(size.y * 0.5f),
      boxWidth(FaceWidth(size.y)), baseSize(layout.sizePortrait), glowPhase(0.0f)
{
    // The label gets what is right of the face, less a cap at each end. For size (200, 40) with a
    // face 40 wide, that is 200 - 40 - 40 = 120.
    const float wrapWidth = size.x - 2.0f * capWidth - boxWidth;
    Vexel::Graphics::Type::IFont* font = GetFont(kLabelFontFactor * size.y);
    checkedTextSize =
        WidgetPieces::LayoutWrapped(font, checkedText, checkedLabel, wrapWidth, UIPalette[kCheckedColour]);
    uncheckedTextSize = WidgetPieces::LayoutWrapped(font, uncheckedText, uncheckedLabel, wrapWidth,
                                                    UIPalette[kCheckedColour]);
}

UICheckButton::~UICheckButton() = default;

void UICheckButton::Update(float dt)
{
    // The glow only advances while a press is held inside the button.
    glowPhase = WidgetPieces::AdvanceGlow(glowPhase, dt, IsPressedInside());
}

void UICheckButton::Draw(Vexel::Rectangle rect, float alpha)
{
    // A nearly transparent button queues nothing at all.
    if (alpha < kMinimumAlpha)
        return;
    const float scale = WidgetPieces::DesignScale(rect, baseSize);
    const Vector2 c = rect.Center();
    DrawBackground(batch, c, scale, alpha, BlendMode::Alpha);
    // The face and plate, and whatever the page queued before, lie under the label.
    if (batch)
        batch->Draw();

    const float textAlpha = IsEnabled() ? alpha : alpha * kDisabledTextAlpha;
    // Each state keeps its own laid-out text, so a toggle only switches buffers and never lays out
    // again.
    TextBuffer& text = checked ? checkedText : uncheckedText;
    const Vector2 textSize = checked ? checkedTextSize : uncheckedTextSize;
    const Color colour =
        UIPalette[checked ? kCheckedColour : kUncheckedColour].ScaleAlpha(kLabelAlpha).ScaleAlpha(textAlpha);
    // Recolouring rewrites the quads' colours, so it runs only when the shown alpha or state
    // differs from the last draw.
    if (textAlpha != lastAlpha || checked != lastChecked)
    {
        lastChecked = checked;
        lastAlpha = textAlpha;
        WidgetPieces::Recolour(text, colour);
    }

    // The block is centred on the plate, the part right of the face.
    WidgetPieces::DrawWithBothFaces(text, c - (textSize - Vector2(boxWidth, 0.0f)) * 0.5f * scale, scale,
                                    colour);

    // A zero phase means there is no glow. Otherwise face and plate are queued again, additively,
    // at the glow's scale and alpha.
    if (glowPhase != 0.0f)
        DrawBackground(glowBatch, c, WidgetPieces::GlowScale(glowPhase) * scale,
                       WidgetPieces::GlowAlpha(glowPhase, alpha), BlendMode::Additive);
}

void UICheckButton::DrawBackground(ITransientBatch* target, Vector2 centre, float scale, float alpha,
                                   int blendMode)
{
    TileInfo const* face =
        Vexel::Graphics::GetReferenceTiles().GetTile(checked ? TileId::PillGreen : TileId::PillRed);
    const bool enabled = IsEnabled();
    const Color plate = (enabled ? kPlateColour : kPlateColourDisabled).ScaleAlpha(alpha);
    const Color openFace = (enabled ? kOpenFaceColour : kOpenFaceColourDisabled).ScaleAlpha(alpha);
    const float w = size.x, h = size.y, b = boxWidth, k = capWidth;

    // The face sits at the left end. With w = 200 and b = 40, its centre is (40 - 200) / 2 = -80
    // from the button's centre, before scaling.
    const Vector2 faceCentre = centre + Vector2((b - w) * scale * 0.5f, 0.0f);
    // A checked face takes the plate colour, and an unchecked one takes the open-face colour.
    if (target)
        target->AddTileSized(*face, faceCentre, Vector2(b, h) * scale, checked ? plate : openFace, blendMode);
    // When checked, a copy of the face at 0.55 of its size is added into the glow batch with
    // additive blending; this runs on every DrawBackground call.
    if (checked && glowBatch)
        glowBatch->AddTileSized(*face, faceCentre, Vector2(b, h) * scale * kMarkScale, plate,
                                BlendMode::Additive);

    // The plate's columns start at the face's right edge. With w = 200, b = 40 and k = 20, xs is
    // -60, -40, 80, 100. The rows span the full height.
    const float xs[4] = {-w / 2 + b, -w / 2 + b + k, w / 2 - k, w / 2};
    const float ys[3] = {-h / 2, 0.0f, h / 2};
    WidgetPieces::AddSlices(target, *face, centre, scale, xs, ys, plate, blendMode);
}

// A touch-down changes nothing; the state flips only on a click.
void UICheckButton::OnTouchDown(Vector2 const&, int) {}

void UICheckButton::OnClick(Vector2 const&)
{
    // The state is copied so that CheckedChanged never reads a member of a button that Toggled may
    // have deleted.
    checked = !checked;
    const bool state = checked;
    // A Toggled handler may delete the button (a page being rebuilt).
    DispatchGuard guard(this);
    Toggled.Raise(this, state);
    if (guard.ElementDeleted())
        return;
    CheckedChanged.Raise(state);
}
