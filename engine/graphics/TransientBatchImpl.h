// What a TransientBatch (SpriteBatch.h) keeps: the quads of one frame in
// vertex lists, each with its runs of equal texture and blend mode, and the
// textures to prepare before drawing. Collecting quads is CPU work
// (SpriteBatch.cpp, which the headless world links); drawing them is GL work
// (SpriteBatchGL.cpp), installed as the batches' drawer, so that a program
// without GL carries none of it. Internal to graphics.
#pragma once

#include "engine/core/Transform2D.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/graphics/SpriteState.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexFormat.h"

#include <set>
#include <vector>

namespace Vexel
{
namespace Graphics
{
namespace Sprites
{

// The vertices of up to quad capacity quads and their groups, written once
// and drawn straight from here.
class SpriteVertexList
{
public:
    SpriteVertexList(int quadCapacity, int groupCapacity);
    ~SpriteVertexList();
    SpriteVertexList(const SpriteVertexList&) = delete;
    SpriteVertexList& operator=(const SpriteVertexList&) = delete;

    bool IsFull() const { return quadCount >= quadCapacity; }

    // Joins the current group when texture and blend mode match; false when
    // a new group is needed and no slot is left.
    bool Group(Texture const& texture, int blendMode);
    void Write(SpriteState const& state);
    void Reset();

    Geometry::VertexP2T2C const* GetVertices() const { return vertices; }
    int GetQuadCount() const { return quadCount; }
    SpriteGroup const* GetGroups() const { return groups; }
    int GetGroupCount() const { return groupCount; }

private:
    int quadCapacity;
    Geometry::VertexP2T2C* vertices; // 4 x quad capacity
    int quadCount = 0;
    int groupCapacity;
    SpriteGroup* groups;
    int groupCount = 0;
    SpriteGroup* current = groups;
};

class TransientBatchImpl
{
public:
    // Draws every list in order under the transform, the batch's textures
    // prepared first, and leaves the blend mode and client arrays as it
    // found them. Main thread.
    typedef void (*Drawer)(TransientBatchImpl const& batch, Transform2D const& transform);
    // The GL side of graphics installs its drawer before main(); without
    // one a batch only forgets its quads when drawn.
    static void SetDrawer(Drawer drawer);

    explicit TransientBatchImpl(int capacity);
    ~TransientBatchImpl();
    TransientBatchImpl(const TransientBatchImpl&) = delete;
    TransientBatchImpl& operator=(const TransientBatchImpl&) = delete;

    void AddQuad(Texture const& texture, SpriteState const& state, int blendMode);
    // Through the drawer; then everything added is forgotten.
    void Draw(Transform2D const& transform);

    std::set<Texture> const& GetTexturesToPrepare() const { return texturesToPrepare; }
    // Kept and reused frame to frame: lists past the last written are empty.
    std::vector<SpriteVertexList*> const& GetLists() const { return lists; }

private:
    // The list that takes the next quad.
    SpriteVertexList* NextQuad();
    SpriteVertexList* AdvanceList();

    std::set<Texture> texturesToPrepare; // emptied by every Draw
    int quadCapacity;
    int groupCapacity;
    std::vector<SpriteVertexList*> lists;
    size_t current; // lists.size() while there is none
};

} // namespace Sprites
} // namespace Graphics
} // namespace Vexel
