// The star field's GL side: two draws of smoothed points, one per layer,
// under a texture matrix that scrolls the star texture by the phase.
#include "game/simulation/StarField.h"

#include "engine/core/Platform.h"
#include "engine/graphics/GL.h"
#include "engine/graphics/ReferenceTiles.h"
#include "engine/graphics/RenderState.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/TileId.h"

using Vexel::Graphics::TileId;

namespace
{
namespace GL = Vexel::Graphics::GL;
using Vexel::Graphics::RenderState;

// The colour becomes GL's current colour, so each layer is tinted as a whole.
void SetColour(Color c)
{
    GL::Color4ub(c.r, c.g, c.b, c.a);
}
} // namespace

void StarField::Draw(Vexel::Rectangle const& view, Vector2 centre, float viewScale, Color colour) const
{
    // Before the atlases exist the points are drawn untextured. The star
    // atlas ("lu_stars.dat") is all of one tile.
    TileInfo const* tile = Vexel::Graphics::GetReferenceTiles().GetTile(TileId::StarTwinkle);
    const Vexel::Graphics::Texture texture =
        tile && tile->texture ? *tile->texture : Vexel::Graphics::Texture::Empty;
    texture.EnsureUploaded();
    texture.Bind();

    GL::Enable(GL_POINT_SMOOTH);
    RenderState::SetBlendMode(Vexel::Graphics::BlendMode::Additive);

    GL::PushMatrix();
    // Moving to the view's middle first makes the layer scales below grow from the screen centre,
    // not from its corner.
    GL::Translatef(view.width * 0.5f, view.height * 0.5f, 0.0f);

    GL::MatrixMode(GL_TEXTURE);
    GL::PushMatrix();
    GL::LoadIdentity();
    // The shift goes on the texture matrix, so the star texture scrolls by phase without any
    // change to the vertex array; the push keeps the shift local to this draw.
    GL::Translatef(phase, 0.0f, 0.0f);

    // The caller's client array state is restored once both layers are drawn.
    const Vexel::Graphics::ClientArrayState savedArrays = RenderState::GetClientArrays();
    RenderState::SetClientArrays(true, false, true);
    // Both pointers share one star's stride, so x,y and u,v come from the same element; stars must
    // hold kStarCount entries.
    GL::VertexPointer(2, GL_FLOAT, sizeof(stars[0]), &stars[0].x);
    GL::TexCoordPointer(2, GL_FLOAT, sizeof(stars[0]), &stars[0].u);

    const Vector2 dpi = Vexel::Platform::GetScreenDpi();
    // With the centre at (500, 300) in an 800x600 view, offset is (100, 0).
    const Vector2 offset = centre - view.Size() * 0.5f;
    GL::MatrixMode(GL_MODELVIEW);

    // The near layer's scale and offset sit inside their own push, so they are undone before the
    // far layer's are applied.
    const float nearScale = LayerScale(viewScale, kNearDepth);
    GL::PushMatrix();
    GL::Scalef(nearScale, nearScale, 1.0f);
    GL::Translatef(offset.x, offset.y, 0.0f);
    SetColour(colour);
    // At 160 dpi on both axes, near stars are 320 * 0.0024 + 1.8 = 2.568 pixels and far stars are
    // 320 * 0.00123 + 1.3 = 1.69 pixels.
    GL::PointSize((dpi.x + dpi.y) * 0.0024f + 1.8f);
    GL::DrawArrays(GL_POINTS, 0, kNearCount);
    GL::PopMatrix();

    const float farScale = LayerScale(viewScale, kFarDepth);
    // This needs no push of its own, because the outer push made before the first layer undoes it
    // at the end.
    GL::Scalef(farScale, farScale, 1.0f);
    GL::Translatef(offset.x, offset.y, 0.0f);
    // Integer division: an alpha of 255 gives 255 * 192 / 256 = 191.
    SetColour(Color(colour.r, colour.g, colour.b, uint8_t(colour.a * 192 / 256)));
    GL::PointSize((dpi.x + dpi.y) * 0.00123f + 1.3f);
    // The first kNearCount stars form the near layer and the rest form the far layer.
    GL::DrawArrays(GL_POINTS, kNearCount, kStarCount - kNearCount);

    RenderState::SetClientArrays(savedArrays);
    GL::MatrixMode(GL_TEXTURE);
    GL::PopMatrix();
    GL::MatrixMode(GL_MODELVIEW);
    GL::PopMatrix();
    // Opaque white is restored so later draws are not tinted.
    GL::Color4ub(255, 255, 255, 255);
    GL::Disable(GL_POINT_SMOOTH);
}
