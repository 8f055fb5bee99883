// The charge ring's picture: a closed strip of 33 vertex pairs around the
// planet, its texture repeating seven times around, widening as it pulses
// and blown outwards by a discharge that fires the beam.
#include "game/simulation/SimBeamChargeLine.h"

#include "engine/core/VectorMath.h"
#include "engine/graphics/GeometryBuffer.h"
#include "engine/graphics/ReferenceTiles.h"
#include "engine/graphics/RenderState.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/TileId.h"

#include <cmath>

using Vexel::Graphics::TileId;

namespace
{
using Vexel::Graphics::Geometry::VertexP2T2C;

using Vexel::kPi;
const int kPairs = 33;
} // namespace

void SimBeamChargeLine::Draw(float alpha) const
{
    // The ring is skipped while faint; the negated test also skips a NaN product.
    const float a = alpha * charge * level;
    if (!(a >= 0.001f))
        return;
    TileInfo const* tile =
        Vexel::Graphics::GetReferenceTiles().GetTile(TileId::ChargeRing); // all of its texture
    const Vexel::Graphics::Texture texture =
        tile && tile->texture ? *tile->texture : Vexel::Graphics::Texture::Empty;

    // Inner radius: pulse 0 gives 61, and pulse 1 gives 29 plus a wobble of up to 3.2 driven by
    // phase.
    float inner = cosf(pulse * kPi) * 16.0f + 45.0f + pulse * 3.2f * sinf(phase * 2.0f * kPi);
    // A discharge pushes the ring out by 60 at level 0, falling to nothing at level 1.
    if (withSound && discharging)
        inner += cosf(level * kPi * 0.5f) * 60.0f;
    // The band is widest at pulse 0.5, reaching 70 beyond the inner radius.
    const float outer = inner + 28.0f + sinf(pulse * kPi) * 42.0f;

    const Color colour = Color(255, 255, 255, 255).ScaleAlpha(a);
    VertexP2T2C vertices[2 * kPairs];
    uint16_t indices[2 * kPairs + 2];
    Vexel::Graphics::Geometry::GeometryBuffer<VertexP2T2C> ring(2 * kPairs, 2 * kPairs + 2, vertices,
                                                                indices);
    VertexP2T2C* out = ring.AllocateStrip(2 * kPairs);
    for (int i = 0; i < kPairs; i++)
    {
        // t runs from 0 to 1 inclusive, so the last pair repeats the first at angle 0 and closes
        // the ring while u climbs to 7.
        const float t = float(i) / float(kPairs - 1);
        const Vector2 dir(cosf(2.0f * kPi * t), sinf(2.0f * kPi * t));
        out[2 * i] = VertexP2T2C(dir.x * inner, dir.y * inner, 7.0f * t, 0.0f, colour);
        out[2 * i + 1] = VertexP2T2C(dir.x * outer, dir.y * outer, 7.0f * t, 1.0f, colour);
    }

    // The previous blend mode is put back afterwards so later draws keep theirs.
    const int savedBlend = Vexel::Graphics::RenderState::GetBlendMode();
    Vexel::Graphics::RenderState::SetBlendMode(Vexel::Graphics::BlendMode::Additive);
    texture.EnsureUploaded();
    texture.Bind();
    ring.Draw();
    Vexel::Graphics::RenderState::SetBlendMode(savedBlend);
}
