// The GL side of the sprite batches: a transient batch's quads drawn with
// one call per run of texture and blend mode, and the persistent batch. The
// transient drawing is installed as the batches' drawer before main(); the
// build links this file into every program that links the GL side of
// graphics (vexel_graphics), so that nothing needs to name it.
#include "engine/graphics/SpriteBatch.h"

#include "engine/graphics/BatchFrontEndImpl.h"
#include "engine/graphics/GL.h"
#include "engine/graphics/GeometryBuffer.h"
#include "engine/graphics/LayeredBatch.h"
#include "engine/graphics/RenderState.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/SpriteShape.h"
#include "engine/graphics/TransientBatchImpl.h"
#include "engine/graphics/VertexFormat.h"

namespace Vexel
{
namespace Graphics
{
namespace Sprites
{

using Geometry::VertexP2T2C;

namespace
{

// Expects the three client arrays enabled.
void DrawList(SpriteVertexList const& list, Texture& currentTexture)
{
    if (list.GetGroupCount() == 0)
        return;
    const VertexFormat format = VertexFormat::P2T2C;
    const char* base = reinterpret_cast<const char*>(list.GetVertices());
    GL::VertexPointer(format.positionCount, GL_FLOAT, format.stride, base + format.positionOffset);
    GL::TexCoordPointer(format.texCoordCount, GL_FLOAT, format.stride, base + format.texCoordOffset);
    GL::ColorPointer(4, GL_UNSIGNED_BYTE, format.stride, base + format.colorOffset);
    const uint16_t* indices = GetSharedIndices(list.GetQuadCount());
    int firstQuad = 0;
    for (int i = 0; i < list.GetGroupCount(); ++i)
    {
        SpriteGroup const& group = list.GetGroups()[i];
        if (group.texture != currentTexture)
        {
            currentTexture = group.texture;
            currentTexture.Bind();
        }
        RenderState::SetBlendMode(group.blendMode);
        GL::DrawElements(GL_TRIANGLE_STRIP, 6 * group.quadCount - 2, GL_UNSIGNED_SHORT,
                         indices + 6 * firstQuad);
        firstQuad += group.quadCount;
    }
}

void DrawTransientBatch(TransientBatchImpl const& batch, Transform2D const& transform)
{
    std::set<Texture> const& textures = batch.GetTexturesToPrepare();
    if (!transform.IsNone())
        transform.Push();
    for (Texture const& texture : textures)
        texture.EnsureUploaded();
    Texture currentTexture = *textures.begin();
    currentTexture.Bind();
    const int savedBlend = RenderState::GetBlendMode();
    const ClientArrayState savedArrays = RenderState::GetClientArrays();
    const VertexFormat format = VertexFormat::P2T2C;
    RenderState::SetClientArrays(format.positionCount > 0, format.colorOffset > 0, format.texCoordCount > 0);
    for (SpriteVertexList const* list : batch.GetLists())
        DrawList(*list, currentTexture);
    RenderState::SetClientArrays(savedArrays);
    RenderState::SetBlendMode(savedBlend);
    if (!transform.IsNone())
        Transform2D::Pop();
}

struct DrawerInstaller
{
    DrawerInstaller() { TransientBatchImpl::SetDrawer(&DrawTransientBatch); }
} g_drawerInstaller;

// Persistent sprites of one layer number in insertion order, under one transform.
typedef BatchLayer<Sprite> SpriteLayer;

} // namespace

class PersistentBatchImpl : public LayeredBatch<Sprite, SpriteLayer>
{
public:
    void Draw(Transform2D const& transform)
    {
        LayeredBatch::Draw(transform, [this](SpriteLayer& layer, Texture& currentTexture, int& currentBlend)
                           { DrawLayer(layer, currentTexture, currentBlend); });
    }

private:
    void DrawLayer(SpriteLayer& layer, Texture& currentTexture, int& currentBlend)
    {
        for (auto& entry : layer.Persistent())
        {
            Sprite* sprite = entry.second;
            const Texture texture = sprite->GetTexture();
            if (texture != currentTexture || sprite->GetBlendMode() != currentBlend)
            {
                FlushShared();
                MakeCurrent(texture, sprite->GetBlendMode(), currentTexture, currentBlend);
            }
            VertexP2T2C* quad = Shared().AllocateStrip(4);
            if (!quad)
            {
                // Full: draw what is there and start again.
                FlushShared();
                quad = Shared().AllocateStrip(4);
            }
            if (quad)
                WriteQuad(quad, sprite->GetState());
            sprite->ClearChanged();
        }
    }
};

} // namespace Sprites

template class BatchFrontEnd<Sprites::ICollection, Sprites::PersistentBatchImpl>;
template class LayeredFrontEnd<Sprites::ICollection, Sprites::Sprite, Sprites::PersistentBatchImpl>;

} // namespace Graphics
} // namespace Vexel
