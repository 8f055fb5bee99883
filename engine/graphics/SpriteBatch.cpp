// The CPU side of the sprite batches: a transient batch collects its quads
// here; drawing them is the GL side's (SpriteBatchGL.cpp).
#include "engine/graphics/SpriteBatch.h"

#include "engine/core/Log.h"
#include "engine/graphics/BatchFrontEndImpl.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/SpriteShape.h"
#include "engine/graphics/TransientBatchImpl.h"

#include <vector>

namespace Vexel
{
namespace Graphics
{
namespace Sprites
{

using Geometry::VertexP2T2C;

namespace
{
// Grows only and is shared by every batch, so one pattern serves every list whose quad count fits;
// built on first call, whatever the order of static initialisation.
std::vector<uint16_t>& SharedIndexPattern()
{
    static std::vector<uint16_t> pattern;
    return pattern;
}

// Set before main() by the GL side of graphics (SpriteBatchGL.cpp).
TransientBatchImpl::Drawer g_drawer = nullptr;

int ClampCapacity(int capacity)
{
    // Out-of-range values are logged and pulled to the nearer bound: 0 gives 1, 20000 gives 16384.
    if (capacity >= 1 && capacity <= TransientBatch::kMaxCapacity)
        return capacity;
    Vexel::Log::Warning("spritebatch", "capacity %d clamped to 1..%d", capacity,
                        TransientBatch::kMaxCapacity);
    return capacity < 1 ? 1 : TransientBatch::kMaxCapacity;
}
} // namespace

const uint16_t* GetSharedIndices(int quadCount)
{
    std::vector<uint16_t>& pattern = SharedIndexPattern();
    // A request of zero or fewer quads, or one the pattern already covers, returns the existing
    // data unchanged; a larger one rebuilds every entry.
    if (quadCount > 0 && size_t(quadCount) * 6 > pattern.size())
    {
        pattern.resize(size_t(quadCount) * 6);
        int k = -1;
        for (int i = 0; i < quadCount * 6; ++i)
        {
            // k rises twice per quad, so i - k walks 4j..4j+3 and then repeats 4j+3. For quad 1: i
            // = 6..11 gives k = 2, 2, 2, 2, 3, 3 and values 4, 5, 6, 7, 7, 8.
            if (i % 6 == 0 || i % 6 == 4)
                ++k;
            // The very last entry (the join past the last quad) is never drawn.
            pattern[i] = uint16_t(i - k);
        }
    }
    return pattern.data();
}

// Four vertices per quad.
SpriteVertexList::SpriteVertexList(int quadCapacity, int groupCapacity)
    : quadCapacity(quadCapacity), vertices(new VertexP2T2C[4 * quadCapacity]), groupCapacity(groupCapacity),
      groups(new SpriteGroup[groupCapacity])
{
}

SpriteVertexList::~SpriteVertexList()
{
    delete[] vertices;
    delete[] groups;
}

bool SpriteVertexList::Group(Texture const& texture, int blendMode)
{
    // The groupCount test matters after Reset, when current still points at a group from the
    // previous frame.
    if (groupCount > 0 && current->texture == texture && current->blendMode == blendMode)
        return true;
    // False means the caller must move on to another list; the quad is not written here.
    if (groupCount == groupCapacity)
        return false;
    current = groups + groupCount++;
    current->texture = texture;
    current->blendMode = int16_t(blendMode);
    current->quadCount = 0;
    return true;
}

void SpriteVertexList::Write(SpriteState const& state)
{
    // Needs Group to have run first, so that current is the group this quad extends.
    WriteQuad(vertices + 4 * quadCount, state);
    ++quadCount;
    ++current->quadCount;
}

void SpriteVertexList::Reset()
{
    // Only the counts rewind; both arrays are kept for the next frame.
    quadCount = 0;
    groupCount = 0;
    current = groups;
}

void TransientBatchImpl::SetDrawer(Drawer drawer)
{
    g_drawer = drawer;
}

// Half as many group slots as quads, at least one: capacity 1 gives 1, capacity 100 gives 50.
TransientBatchImpl::TransientBatchImpl(int capacity)
    : quadCapacity(capacity), groupCapacity(capacity / 2 < 1 ? 1 : capacity / 2), current(0)
{
}

TransientBatchImpl::~TransientBatchImpl()
{
    for (SpriteVertexList* list : lists)
        delete list;
}

void TransientBatchImpl::AddQuad(Texture const& texture, SpriteState const& state, int blendMode)
{
    // Every add records its texture, so an empty set means nothing was added since the last Draw.
    texturesToPrepare.insert(texture);
    SpriteVertexList* list = NextQuad();
    if (!list->Group(texture, blendMode))
    {
        // Out of group slots: the quad continues in the next list.
        list = AdvanceList();
        // The list from AdvanceList has not been used since the last Draw, so its first group slot
        // is free.
        list->Group(texture, blendMode);
    }
    list->Write(state);
}

void TransientBatchImpl::Draw(Transform2D const& transform)
{
    // Also guards the drawer, which binds the first texture of the set.
    if (texturesToPrepare.empty() || lists.empty())
        return;
    // Without a drawer the quads are still discarded below.
    if (g_drawer)
        g_drawer(*this, transform);
    for (SpriteVertexList* list : lists)
        list->Reset();
    current = 0;
    texturesToPrepare.clear();
}

SpriteVertexList* TransientBatchImpl::NextQuad()
{
    // On the first add lists is empty and current is 0, so this falls through to AdvanceList.
    if (current < lists.size() && !lists[current]->IsFull())
        return lists[current];
    return AdvanceList();
}

SpriteVertexList* TransientBatchImpl::AdvanceList()
{
    // Steps past the full list; on an empty vector current stays at 0.
    if (current < lists.size())
        ++current;
    // A list left from an earlier frame is reused; a new one is made only past the end.
    if (current == lists.size())
        lists.push_back(new SpriteVertexList(quadCapacity, groupCapacity));
    return lists[current];
}

TransientBatch::TransientBatch(int capacity) : BatchFrontEnd(new TransientBatchImpl(ClampCapacity(capacity)))
{
}

void TransientBatch::AddSprite(Sprite* sprite)
{
    if (sprite)
        impl->AddQuad(sprite->GetTexture(), sprite->GetState(), sprite->GetBlendMode());
}

void TransientBatch::AddQuad(Texture const& texture, SpriteState const& state, int blendMode)
{
    impl->AddQuad(texture, state, blendMode);
}

void TransientBatch::AddRegionSized(Texture const& texture, Vexel::Rectangle const& region, Vector2 position,
                                    Vector2 size, Color color, int blendMode)
{
    // SpriteState takes half-sizes: a 32 x 16 size gives 16 and 8.
    impl->AddQuad(texture,
                  SpriteState(region, position.x, position.y, size.x * 0.5f, size.y * 0.5f, 0.0f, color),
                  blendMode);
}

void TransientBatch::AddRegionSizedRotated(Texture const& texture, float rotation,
                                           Vexel::Rectangle const& region, Vector2 position, Vector2 size,
                                           Color color, int blendMode)
{
    impl->AddQuad(texture,
                  SpriteState(region, position.x, position.y, size.x * 0.5f, size.y * 0.5f, rotation, color),
                  blendMode);
}

void TransientBatch::AddTileSized(TileInfo const& tile, Vector2 position, Vector2 size, Color color,
                                  int blendMode)
{
    // The tile stands for both texture and region; its uv is the region.
    AddRegionSizedRotated(TileTexture(&tile), 0.0f, tile.uv, position, size, color, blendMode);
}

void TransientBatch::AddTile(TileInfo const& tile, Vector2 position, Color color, int blendMode)
{
    // Uses the tile's own size where the Sized forms take one.
    AddRegionSizedRotated(TileTexture(&tile), 0.0f, tile.uv, position, tile.size, color, blendMode);
}

void TransientBatch::AddTileSizedRotated(TileInfo const& tile, float rotation, Vector2 position, Vector2 size,
                                         Color color, int blendMode)
{
    AddRegionSizedRotated(TileTexture(&tile), rotation, tile.uv, position, size, color, blendMode);
}

void TransientBatch::AddTileRotated(TileInfo const& tile, float rotation, Vector2 position, Color color,
                                    int blendMode)
{
    AddRegionSizedRotated(TileTexture(&tile), rotation, tile.uv, position, tile.size, color, blendMode);
}

} // namespace Sprites

// The front-end members from BatchFrontEndImpl.h are compiled here for the transient batch.
template class BatchFrontEnd<Sprites::ITransientBatch, Sprites::TransientBatchImpl>;
// The persistent batch is the GL side's, with its drawing (SpriteBatchGL.cpp).
extern template class BatchFrontEnd<Sprites::ICollection, Sprites::PersistentBatchImpl>;

} // namespace Graphics
} // namespace Vexel
