// The blend modes every batch, sprite and widget names: indices into the
// render-state cache's blend table (RenderState.h). A plain value, with no GL
// in it, so that what only collects quads can name one.
#pragma once

namespace Vexel
{
namespace Graphics
{

// Blend modes: indices into the blend table (source, destination factors).
struct BlendMode
{
    enum Enum
    {
        Opaque = 0,         // GL_ONE, GL_ZERO; GL_BLEND is off while current
        Alpha = 1,          // GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA; the default
        Additive = 2,       // GL_SRC_ALPHA, GL_ONE
        Multiplicative = 3, // GL_DST_COLOR, GL_ZERO
        Count = 4
    };
};

} // namespace Graphics
} // namespace Vexel
