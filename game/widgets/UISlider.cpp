/*
 * Draws an integer slider: a track sliced from the blue pill tile, a knob tile on it, and, if
 * asked, the value printed on the knob. Values map linearly to positions along a track that starts
 * and ends a margin of knob width in from each end. KnobOffset maps a value to a position, and
 * ValueAt maps a position back, rounding to the nearest step and clamping. Draw records the
 * rectangle's corner so that touch positions can be made local. Each touch down, move and up sets
 * the value from the touch and raises Changed, then ValueChanged.
 */
#include "game/widgets/UISlider.h"

#include "engine/core/Transform2D.h"
#include "engine/graphics/ReferenceTiles.h"
#include "engine/graphics/RenderState.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/graphics/TileId.h"
#include "engine/graphics/TileInfo.h"
#include "engine/graphics/type/IFont.h"
#include "engine/graphics/type/LinotypeBatch.h"
#include "engine/ui/UIHelper.h"
#include "game/widgets/UIPalette.h"
#include "game/widgets/WidgetPieces.h"

#include <cmath>
#include <cstdint>
#include <sstream>

using Vexel::Graphics::BlendMode;
using Vexel::Graphics::TileId;

namespace
{

using Vexel::Graphics::Sprites::ITransientBatch;

// For a knob 30 wide, this is 12.6 at each end.
const float kKnobMargin = 0.42f; // of the knob's width, at each end
const float kMinimumAlpha = 0.005f;
// The glyph capacity of the number batch; an int prints in at most 11 characters.
const int kNumberCapacity = 32;
const int kNumberColour = 3;
// Every value up to 99, negatives included, uses the larger font.
const int kLargestBigNumber = 99;
const float kBigNumberFactor = 0.54f; // of the height, up to two digits
const float kSmallNumberFactor = 0.46f;

Vector2 KnobSize(float h)
{
    const Vector2 tile = Vexel::Graphics::GetReferenceTiles().GetTile(TileId::PillBlue)->size;
    // The knob keeps the tile's aspect at the slider's height. A tile of zero height gives a
    // square knob.
    return tile.y > 0.0f ? tile * (h / tile.y) : Vector2(h, h);
}

} // namespace

// When max is not above min, the value is pinned to min; KnobOffset and ValueAt then return the
// start and min.
UISlider::UISlider(Vexel::UI::ElementLayout const& layout, Vector2 size, ITransientBatch* batch,
                   ITransientBatch* glowBatch, int min, int max, int value, bool showValue)
    : Element(layout, Vexel::UI::TouchMode::Take), batch(batch), glowBatch(glowBatch), minValue(min),
      maxValue(max), value(max > min ? value : min), showValue(showValue), size(size),
      trackThickness(size.y * 0.25f), knobSize(KnobSize(size.y)), baseSize(layout.sizePortrait),
      glowPhase(0.0f), numberText(new Vexel::Graphics::Type::LinotypeBatch(kNumberCapacity))
{
}

UISlider::~UISlider()
{
    delete numberText;
}

float UISlider::TrackLength() const
{
    // For width 300 and a knob 30 wide, this is 300 - 25.2 = 274.8. If the margins take the whole
    // width, 1 is used so the divisions stay finite.
    const float length = size.x - 2.0f * kKnobMargin * knobSize.x;
    return length > 0.0f ? length : 1.0f;
}

float UISlider::KnobOffset() const
{
    const float start = kKnobMargin * knobSize.x;
    if (maxValue <= minValue)
        return start;
    // In 64 bits: the differences of two ints need not fit an int.
    const float range = float(int64_t(maxValue) - minValue);
    // With min 0, max 10 and value 5: 12.6 + 274.8 * 5 / 10 = 150.
    return start + TrackLength() * float(int64_t(value) - minValue) / range;
}

int UISlider::ValueAt(float x) const
{
    if (maxValue <= minValue)
        return minValue;
    const int64_t range = int64_t(maxValue) - minValue;
    // Adding 0.5 rounds to the nearest step. In the example, x = 150 gives 10 * 137.4 / 274.8 +
    // 0.5 = 5.5, so the value is 5.
    float steps = float(range) * (x - kKnobMargin * knobSize.x) / TrackLength() + 0.5f;
    // Clamped before it becomes an integer: far-off or NaN positions included.
    if (!(steps > 0.0f))
        steps = 0.0f;
    if (steps > float(range))
        steps = float(range);
    // float(range) can round above range for wide ranges (2147483647 becomes 2147483648), so the
    // sum is clamped again.
    int64_t result = int64_t(minValue) + int64_t(steps);
    if (result > maxValue)
        result = maxValue;
    return int(result);
}

void UISlider::Update(float dt)
{
    // The glow runs while the slider is pressed at all, even with the finger outside it.
    glowPhase = WidgetPieces::AdvanceGlow(glowPhase, dt, IsPressed());
}

void UISlider::Draw(Vexel::Rectangle rect, float alpha)
{
    // The origin is recorded before the alpha cutoff, so touches still map to values while the
    // slider is invisible.
    origin = rect.Position();
    if (alpha < kMinimumAlpha)
        return;
    const float scale = WidgetPieces::DesignScale(rect, baseSize);
    const Vector2 c = rect.Center();
    DrawTrack(batch, c, scale, alpha, BlendMode::Alpha);
    // Track and knob, and whatever the page queued before, lie under the number.
    if (batch)
        batch->Draw();

    // font stays null when the value is hidden; then no number is drawn.
    Vexel::Graphics::Type::IFont* font =
        showValue ? GetFont(size.y * (value <= kLargestBigNumber ? kBigNumberFactor : kSmallNumberFactor))
                  : nullptr;
    if (font)
    {
        Vexel::Graphics::Type::LinotypeBatch& number = *numberText;
        // The number is laid out again on every draw because each touch can change the value.
        number.Clear();
        std::ostringstream text;
        text << value;
        font->Layout(number, text.str(), Vector2(0.0f, font->GetVerticalOffset()),
                     UIPalette[kNumberColour].ScaleAlpha(alpha));
        // Centred on the knob.
        const Vector2 at = c - number.GetBounds().Size() * scale * 0.5f +
                           Vector2((KnobOffset() - size.x * 0.5f) * scale, 0.0f);
        // The number is scaled about its top-left placement, so its laid-out bounds shrink with
        // the slider.
        const Transform2D place(at, 0.0f, Vector2(scale, scale));
        place.Push();
        // The number is blended additively, over the track and knob that were flushed before it.
        Vexel::Graphics::RenderState::SetBlendMode(BlendMode::Additive);
        number.Draw();
        Transform2D::Pop();
    }

    if (glowPhase != 0.0f)
        DrawTrack(glowBatch, c, WidgetPieces::GlowScale(glowPhase) * scale,
                  WidgetPieces::GlowAlpha(glowPhase, alpha), BlendMode::Additive);
}

void UISlider::DrawTrack(ITransientBatch* target, Vector2 centre, float scale, float alpha, int blendMode)
{
    if (!target)
        return;
    TileInfo const& tile = *Vexel::Graphics::GetReferenceTiles().GetTile(TileId::PillBlue);
    const Color colour = Color(255, 255, 255, 255).ScaleAlpha(alpha);
    const float w = size.x, h = size.y, t = trackThickness;
    // As long as the slider and half as high.
    const float xs[4] = {-w / 2, -w / 2 + t, w / 2 - t, w / 2};
    // The caps are trackThickness wide: for size (300, 40), that is 10, giving xs of -150, -140,
    // 140, 150.
    const float ys[3] = {-h / 4, 0.0f, h / 4};
    WidgetPieces::AddSlices(target, tile, centre, scale, xs, ys, colour, blendMode);
    // The knob is placed from the slider's centre: a KnobOffset of 150 in a slider 300 wide puts
    // it in the middle.
    target->AddTileSized(tile, centre + Vector2((KnobOffset() - w * 0.5f) * scale, 0.0f), knobSize * scale,
                         colour, blendMode);
}

void UISlider::OnTouchDown(Vector2 const& position, int)
{
    // A touch-down jumps the knob straight to the touch.
    OnTouchMove(position);
}

void UISlider::OnTouchUp(Vector2 const& position, int)
{
    OnTouchMove(position);
}

void UISlider::OnTouchMove(Vector2 const& position)
{
    value = ValueAt(position.x - origin.x);
    // The value is copied so that ValueChanged never reads a member of a slider that Changed may
    // have deleted.
    const int state = value;
    // A Changed handler may delete the slider.
    DispatchGuard guard(this);
    Changed.Raise(this, state);
    if (guard.ElementDeleted())
        return;
    ValueChanged.Raise(state);
}

// A click adds nothing, because the touches have already set the value.
void UISlider::OnClick(Vector2 const&) {}
