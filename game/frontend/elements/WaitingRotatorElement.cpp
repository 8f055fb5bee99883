/*
 * Draws a ring of blades around the rectangle's centre whose brightness sweeps round as a busy
 * indicator. Update advances a phase kept in [0, 1). Draw gives each blade a brightness from that
 * phase and its index, so the brightest blade moves one step per frame of phase. The style flag
 * picks between 12 tall red trail blades turned a quarter turn and 8 wide glow dots.
 */
#include "game/frontend/elements/WaitingRotatorElement.h"

#include "engine/core/VectorMath.h"
#include "engine/graphics/BlendMode.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/graphics/TileId.h"
#include "game/frontend/FrontEndTables.h"

#include <algorithm>
#include <cmath>

using Vexel::Graphics::BlendMode;
using Vexel::Graphics::TileId;

namespace
{
using Vexel::kPi;
const float kCyclesPerSecond = 1.05f;
} // namespace

WaitingRotatorElement::WaitingRotatorElement(Vexel::UI::ElementLayout const& layout, Color colour,
                                             Vexel::Graphics::Sprites::ITransientBatch* batch, bool style)
    : Element(layout, Vexel::UI::TouchMode::Ignore), style(style), colour(colour), batch(batch), phase(0.0f)
{
}

void WaitingRotatorElement::Update(float dt)
{
    phase += dt * kCyclesPerSecond;
    phase -= std::floor(phase);
    // A non-finite time step would leave phase as NaN; this resets it.
    if (!(phase >= 0.0f && phase < 1.0f))
        phase = 0.0f;
}

float WaitingRotatorElement::BladeBrightness(float phase, int i, int count)
{
    // Brightness ranges from 0.3 to just under 1.0. For example, with phase 0, blade 2 of 8 gives
    // f = 0.25 and a brightness of 0.475.
    const float f = (1.0f - phase) + float(i) / float(count);
    return (f - std::floor(f)) * 0.7f + 0.3f;
}

void WaitingRotatorElement::Draw(Vexel::Rectangle rect, float alpha)
{
    TileInfo const* tile = MenuTile(style ? TileId::TrailRed : TileId::GlowDot);
    if (!batch || !tile)
        return;
    const float d = std::min(rect.width, rect.height);
    const float radius = d * 0.25f;
    const int count = style ? 12 : 8;
    const Vector2 size = style ? Vector2(0.105f, 0.38f) * d : Vector2(0.5f, 0.09f) * d;
    const float step = 2.0f * kPi / float(count);
    const Vector2 centre = rect.Center();
    // Starting half a step in keeps every blade off the horizontal axis.
    float angle = step / 2.0f;
    for (int i = 0; i < count; i++)
    {
        const float brightness = BladeBrightness(phase, i, count);
        // With style set, each blade is turned across its radius; otherwise it lies along it.
        const float rotation = style ? angle + kPi / 2.0f : angle;
        batch->AddTileSizedRotated(*tile, rotation, centre + Vector2(radius, 0.0f).Rotate(angle), size,
                                   colour.ScaleAlpha(alpha * brightness), BlendMode::Additive);
        angle += step;
    }
}
