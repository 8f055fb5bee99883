// What a texture reader makes of encoded bytes: pixels ready for upload with
// their size and GL formats.
#pragma once

#include <cstdint>
#include <vector>

namespace Vexel
{
namespace Graphics
{

struct TextureImage
{
    std::vector<uint8_t> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t formatCode = 0;
    int bitsPerPixel = 32;
    uint32_t glFormat = 0;
    uint32_t glInternalFormat = 0;
    uint32_t glType = 0;
    // Levels 1 and on of a coverage texture (TextureReference::
    // SetCoverageLevels), each half the one before; empty for any other.
    std::vector<std::vector<uint8_t>> levels;

    // PVRTC internal formats go through glCompressedTexImage2D.
    bool IsCompressed() const { return glInternalFormat >= 0x8C00 && glInternalFormat <= 0x8C03; }
};

// Largest decoded image accepted from any reader: 8192 x 8192 at 4 bytes.
const uint64_t kMaxTexturePixelBytes = uint64_t(8192) * 8192 * 4;

} // namespace Graphics
} // namespace Vexel
