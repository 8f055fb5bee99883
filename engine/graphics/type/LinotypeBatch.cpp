// The text batch: quads appended by the fonts, drawn as one indexed strip.
#include "engine/graphics/type/LinotypeBatch.h"

#include "engine/graphics/Texture.h"
#include "engine/graphics/type/LinotypeBatchImpl.h"

#include <algorithm>

namespace Vexel
{
namespace Graphics
{
namespace Type
{

Geometry::VertexP2T2C* LinotypeBatch::Impl::AllocateQuad()
{
    // capacity counts quads, while the check below counts indices.
    if (characterCount >= capacity)
        return nullptr;
    // Our quads must stay one contiguous run for the draw range.
    if (buffer->GetIndexCount() != firstIndex + characterCount * kIndicesPerQuad)
        return nullptr;
    return buffer->AllocatePolygon(4);
}

LinotypeBatch::LinotypeBatch(int capacity) : impl(new Impl)
{
    // A negative capacity becomes 0, and AllocateQuad then refuses every quad.
    capacity = std::max(0, capacity);
    impl->buffer = new Geometry::GeometryBuffer<Geometry::VertexP2T2C>(capacity, 0, 10);
    impl->capacity = capacity;
}

LinotypeBatch::LinotypeBatch(Geometry::GeometryBuffer<Geometry::VertexP2T2C>& buffer) : impl(new Impl)
{
    impl->buffer = &buffer;
    impl->shared = true;
    // Everything already in the shared buffer belongs to its owner; this batch's quads start after
    // it.
    impl->firstIndex = buffer.GetIndexCount();
    // Integer division rounds down, so free room too small for a whole quad stays unused.
    impl->capacity = (buffer.GetIndexCapacity() - buffer.GetIndexCount()) / Impl::kIndicesPerQuad;
}

LinotypeBatch::~LinotypeBatch()
{
    // A shared buffer belongs to its owner and is left alone.
    if (!impl->shared)
        delete impl->buffer;
    delete impl;
}

void LinotypeBatch::Clear()
{
    if (impl->shared)
    {
        // Resetting the buffer would throw away its owner's geometry.
        impl->firstIndex = impl->buffer->GetIndexCount();
        // The capacity is what is free now, so it shrinks as the owner fills the buffer.
        impl->capacity =
            (impl->buffer->GetIndexCapacity() - impl->buffer->GetIndexCount()) / Impl::kIndicesPerQuad;
    }
    else
        impl->buffer->Reset();
    impl->characterCount = 0;
    impl->bounds = Rectangle();
    // Setting dirty makes the next Draw or DrawRange check the texture's upload again.
    impl->dirty = true;
}

namespace
{

void PrepareTexture(LinotypeBatch::Impl& impl)
{
    // The texture is checked only while dirty, so drawing the same text again skips the upload
    // check.
    if (!impl.dirty)
        return;
    if (impl.texture && !impl.texture->IsUploaded())
        impl.texture->EnsureUploaded();
    impl.dirty = false;
}

void BindTexture(LinotypeBatch::Impl const& impl)
{
    // With no texture the unit is unbound, so the quads do not draw with whatever texture was
    // bound last.
    if (impl.texture)
        impl.texture->Bind();
    else
        Texture::Unbind();
}

} // namespace

void LinotypeBatch::Draw()
{
    // Prepared before the empty check, so dirty is cleared even when there is nothing to draw.
    PrepareTexture(*impl);
    if (impl->characterCount < 1)
        return;
    BindTexture(*impl);
    impl->buffer->DrawRange(impl->firstIndex, impl->characterCount * Impl::kIndicesPerQuad);
}

void LinotypeBatch::DrawRange(int start, int count)
{
    PrepareTexture(*impl);
    // A start outside the batch, or a count under 1, draws nothing.
    if (impl->characterCount < 1 || start < 0 || start >= impl->characterCount || count < 1)
        return;
    BindTexture(*impl);
    // The count is clamped to the characters left: for example, with 10 characters, start 8 and
    // count 5, two quads are drawn.
    const int quads = std::min(impl->characterCount - start, count);
    impl->buffer->DrawRange(impl->firstIndex + start * Impl::kIndicesPerQuad, quads * Impl::kIndicesPerQuad);
}

Rectangle LinotypeBatch::GetBounds() const
{
    return impl->bounds;
}

Rectangle LinotypeBatch::GetGlyphBounds() const
{
    if (impl->characterCount < 1)
        return Rectangle();
    Geometry::VertexP2T2C const* vertices = impl->buffer->GetVertices();
    uint16_t const* indices = impl->buffer->GetIndices();
    const int end = impl->firstIndex + impl->characterCount * Impl::kIndicesPerQuad;
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    // The loop walks this batch's index range, not the vertex array, so vertices that other users
    // of a shared buffer put there are not counted.
    for (int i = impl->firstIndex; i < end; ++i)
    {
        Geometry::VertexP2T2C const& v = vertices[indices[i]];
        // The first index seeds all four extremes, so the box needs no sentinel values.
        const bool first = i == impl->firstIndex;
        x0 = first ? v.x : std::min(x0, v.x);
        y0 = first ? v.y : std::min(y0, v.y);
        x1 = first ? v.x : std::max(x1, v.x);
        y1 = first ? v.y : std::max(y1, v.y);
    }
    // The box is turned into origin plus width and height.
    return Rectangle(x0, y0, x1 - x0, y1 - y0);
}

ITypeface* LinotypeBatch::GetTypeface() const
{
    return impl->typeface;
}

int LinotypeBatch::GetCharacterCount() const
{
    return impl->characterCount;
}

int LinotypeBatch::GetCapacity() const
{
    return impl->capacity;
}

int LinotypeBatch::GetFirstIndex() const
{
    return impl->firstIndex;
}

bool LinotypeBatch::IsShared() const
{
    return impl->shared;
}

Texture* LinotypeBatch::GetTexture() const
{
    return impl->texture;
}

} // namespace Type
} // namespace Graphics
} // namespace Vexel
