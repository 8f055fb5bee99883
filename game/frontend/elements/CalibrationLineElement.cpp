/*
 * Draws a calibration mark centred in the element's rectangle, sized from the rectangle's width
 * and height. All tiles go into the transient batch with additive blending. While the device is
 * tilted, an arrow of glow-dot tiles goes above the centre and the lines use the soft-line tile.
 * While the device lies flat, the arrow is left out and the lines switch to the red spark tile at
 * reduced alpha. The marks are a wide vertical line, two thin vertical lines either side of it,
 * and one faint horizontal line.
 */
#include "game/frontend/elements/CalibrationLineElement.h"

#include "engine/core/VectorMath.h"
#include "engine/graphics/BlendMode.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/graphics/TileId.h"
#include "engine/ui/UIManager.h"
#include "game/frontend/FrontEndTables.h"
#include "game/play/TiltHelpers.h"

using Vexel::Graphics::BlendMode;
using Vexel::Graphics::TileId;

namespace
{
using Vexel::kPi;
} // namespace

CalibrationLineElement::CalibrationLineElement(IFlush* flusher,
                                               Vexel::Graphics::Sprites::ITransientBatch* batch, Vector2 size)
    : ScaleElement(
          Vexel::UI::ElementLayout(Vexel::UI::ElementPosition(Vector2(0.0f, 0.0f), 0), size, 1.0f, true),
          flusher, false, true),
      batch(batch)
{
}

void CalibrationLineElement::Draw(Vexel::Rectangle rect, float alpha)
{
    TileInfo const* blade = MenuTile(TileId::GlowDot);
    // A missing glow-dot tile stops all drawing, even in the flat case where that tile is not
    // used.
    if (!batch || !blade)
        return;
    const float w = rect.width;
    const float h = rect.height;
    const Vector2 centre = rect.Center();
    const Vector2 wh(w, h);
    Color colour = Color(255, 255, 255, 255).ScaleAlpha(alpha);
    TileInfo const* line = MenuTile(TileId::SoftLine);
    if (!IsDeviceFlat(*Vexel::UI::UIManager::GetTilt()))
    {
        // The arrow head above the centre shows which way is up.
        batch->AddTileSized(*blade, centre + Vector2(0.0f, -0.36f) * wh, Vector2(0.09f, 0.25f) * w, colour,
                            BlendMode::Additive);
        // Offsets are fractions of width and height taken per component. For example, in a 200 by
        // 400 rectangle, (-0.1, -0.26) lands at (-20, -104) from the centre.
        const Vector2 barbs[4] = {Vector2(-0.1f, -0.26f), Vector2(0.1f, -0.26f), Vector2(-0.05f, -0.31f),
                                  Vector2(0.05f, -0.31f)};
        for (Vector2 const& barb : barbs)
            batch->AddTileSized(*blade, centre + barb * wh, Vector2(0.08f, 0.24f) * w, colour,
                                BlendMode::Additive);
    }
    else
    {
        line = MenuTile(TileId::SparkRed);
        // The 0.75 compounds with the per-line scales below, so the flat centre line ends at 0.75
        // × 0.65 ≈ 0.49 of the alpha.
        colour = colour.ScaleAlpha(0.75f);
    }
    // In the tilted case, a missing line tile still leaves the arrow already batched.
    if (!line)
        return;
    // Three times the rectangle's height, so the line runs past the element's top and bottom.
    batch->AddTileSized(*line, centre, Vector2(w * 0.092f, h * 3.0f), colour.ScaleAlpha(0.65f),
                        BlendMode::Additive);
    // Both components come from the width, so the side lines sit diagonally: one 0.1w right and
    // down, the other 0.1w left and up.
    const Vector2 side(0.1f * w, 0.1f * w);
    batch->AddTileSized(*line, centre + side, Vector2(w * 0.035f, h * 3.0f), colour.ScaleAlpha(0.35f),
                        BlendMode::Additive);
    batch->AddTileSized(*line, centre - side, Vector2(w * 0.035f, h * 3.0f), colour.ScaleAlpha(0.35f),
                        BlendMode::Additive);
    // A quarter turn lays this line horizontally, and its length of 3w runs past both sides.
    batch->AddTileSizedRotated(*line, kPi / 2.0f, centre, Vector2(w * 0.031f, w * 3.0f),
                               colour.ScaleAlpha(0.24f), BlendMode::Additive);
}
