/*
 * Draws one tinted tile scaled from its design size to the element's rectangle. An additive image
 * can have a dark shadow behind it, and the image pulses with a highlight while it is held. Update
 * advances the highlight phase through the shared WidgetPieces helpers, using whether the element
 * is pressed inside, and Draw reads that phase. GetImageArea and Draw both scale by DesignScale
 * against the portrait size captured at construction, so the area matches what is drawn.
 */
#include "game/widgets/UITextureButton.h"

#include "engine/graphics/BlendMode.h"
#include "engine/graphics/ReferenceTiles.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/graphics/TileId.h"
#include "engine/graphics/TileInfo.h"
#include "game/widgets/WidgetPieces.h"

using Vexel::Graphics::BlendMode;
using Vexel::Graphics::TileId;

namespace
{

using Vexel::Graphics::Sprites::ITransientBatch;

const float kMinimumAlpha = 0.005f;
// The shadow fades in over the upper part of a fade: nothing at 0.55, 0.7 of
// full black at 1.
const float kShadowFrom = 0.55f;
const float kShadowStrength = 0.7f;
// Equals one minus kShadowFrom, so the shadow reaches full kShadowStrength at alpha 1; at alpha
// 0.775 it is (0.225 × 0.7) / 0.45 = 0.35 black.
const float kShadowSpan = 0.45f;
// The shadow is drawn 1.08 times the image size, so it reaches past the image's edges.
const float kShadowGrowth = 1.08f;

} // namespace

UITextureButton::UITextureButton(Vexel::UI::ElementLayout const& layout, TileInfo const* tile, Vector2 size,
                                 int blendMode, ITransientBatch* batch, ITransientBatch* glowBatch,
                                 bool enabled, Color colour, bool hasShadow)
    : Element(layout, Vexel::UI::TouchMode::Take), batch(batch), glowBatch(glowBatch), tile(tile),
      colour(colour), size(size), blendMode(blendMode), hasShadow(hasShadow), baseSize(layout.sizePortrait),
      glowPhase(0.0f)
{
    SetEnabled(enabled);
}

UITextureButton::~UITextureButton() {}

void UITextureButton::Update(float dt)
{
    // Only advances the phase while held, or while a pulse is still finishing after release.
    glowPhase = WidgetPieces::AdvanceGlow(glowPhase, dt, IsPressedInside());
}

Vexel::Rectangle UITextureButton::GetImageArea(Vexel::Rectangle const& rect) const
{
    // Example: size 100×50, baseSize 200×100, rect 100×100 gives scale min(0.5, 1) = 0.5, so a
    // 50×25 area centred on the rect.
    const Vector2 drawn = size * WidgetPieces::DesignScale(rect, baseSize);
    return Vexel::Rectangle(rect.Center() - drawn * 0.5f, drawn);
}

void UITextureButton::Draw(Vexel::Rectangle rect, float alpha)
{
    // Below the minimum alpha, or without a tile, neither the image nor the highlight is drawn,
    // even mid-pulse.
    if (alpha < kMinimumAlpha || !tile)
        return;
    const float scale = WidgetPieces::DesignScale(rect, baseSize);
    const Vector2 c = rect.Center();
    if (batch)
    {
        // Only additive images with hasShadow get a shadow, and only once the fade passes 0.55.
        if (blendMode == BlendMode::Additive && alpha > kShadowFrom && hasShadow)
        {
            // The shadow tile follows the element's own proportions, not the image's.
            const Vector2 drawn = GetSize();
            TileInfo const* shadow = Vexel::Graphics::GetReferenceTiles().GetTile(
                drawn.x < drawn.y ? TileId::NarrowShadow : TileId::WideShadow);
            const Color black =
                Color(0, 0, 0, 255).ScaleAlpha((alpha - kShadowFrom) * kShadowStrength / kShadowSpan);
            batch->AddTileSized(*shadow, c, size * scale * kShadowGrowth, black, BlendMode::Alpha);
        }
        batch->AddTileSized(*tile, c, size * scale, colour.ScaleAlpha(alpha), blendMode);
    }
    // The highlight reuses the image's tile, grown and faded by phase, and is always added.
    if (glowPhase != 0.0f && glowBatch)
        glowBatch->AddTileSized(*tile, c, size * scale * WidgetPieces::GlowScale(glowPhase),
                                colour.ScaleAlpha(WidgetPieces::GlowAlpha(glowPhase, alpha)),
                                BlendMode::Additive);
}

// Press state comes from IsPressedInside in Update, so touch-down needs no handling here.
void UITextureButton::OnTouchDown(Vector2 const&, int) {}
