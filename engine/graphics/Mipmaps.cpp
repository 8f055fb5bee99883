/*
 * Builds the smaller mipmap levels of an 8-bit RGBA image whose sides are powers of two, which
 * CanMake checks. CoverageLevels halves the image over and over, always from the previous
 * unthickened level, and stores a thickened copy of each level. Because it halves from the
 * unthickened level, the boost given to one level never feeds into the next.
 */
#include "engine/graphics/Mipmaps.h"

#include "engine/graphics/GL.h"

#include <algorithm>

namespace Vexel
{
namespace Graphics
{
namespace Mipmaps
{

namespace
{
// Clearing the lowest set bit leaves zero only when a single bit was set: 8 & 7 is 0, but 6 & 5 is
// 4.
bool IsPowerOfTwo(uint32_t v)
{
    return v != 0 && (v & (v - 1)) == 0;
}
} // namespace

bool CanMake(uint32_t width, uint32_t height, int bitsPerPixel, uint32_t glFormat, uint32_t glType)
{
    return bitsPerPixel == 32 && glFormat == GL_RGBA && glType == GL_UNSIGNED_BYTE && IsPowerOfTwo(width) &&
           IsPowerOfTwo(height);
}

std::vector<uint8_t> Halve(const uint8_t* rgba, uint32_t width, uint32_t height)
{
    const uint32_t w = std::max(1u, width / 2);
    const uint32_t h = std::max(1u, height / 2);
    // A side of 1 takes its one texel twice.
    const uint32_t dx = width > 1 ? 1 : 0;
    const uint32_t dy = height > 1 ? 1 : 0;
    std::vector<uint8_t> out(size_t(w) * h * 4);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
        {
            const uint32_t sx = x * 2, sy = y * 2;
            const uint8_t* texels[4] = {
                rgba + (size_t(sy) * width + sx) * 4, rgba + (size_t(sy) * width + sx + dx) * 4,
                rgba + (size_t(sy + dy) * width + sx) * 4, rgba + (size_t(sy + dy) * width + sx + dx) * 4};
            uint32_t alpha = 0;
            uint32_t weighted[3] = {0, 0, 0};
            uint32_t plain[3] = {0, 0, 0};
            for (const uint8_t* t : texels)
            {
                alpha += t[3];
                for (int c = 0; c < 3; ++c)
                {
                    weighted[c] += uint32_t(t[c]) * t[3];
                    plain[c] += t[c];
                }
            }
            uint8_t* o = &out[(size_t(y) * w + x) * 4];
            for (int c = 0; c < 3; ++c)
                o[c] = uint8_t(alpha > 0 ? (weighted[c] + alpha / 2) / alpha : (plain[c] + 2) / 4);
            o[3] = uint8_t((alpha + 2) / 4);
        }
    return out;
}

void Thicken(std::vector<uint8_t>& rgba, int level)
{
    if (level <= 0)
        return;
    const int gain = 2 + level; // halves
    // Level 1 scales alpha by 3/2 and level 2 by 2. At level 2, alpha 100 gives (400 + 1) / 2 =
    // 200, while alpha 200 gives 400 and clamps to 255.
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = uint8_t(std::min(255, (rgba[i] * gain + 1) / 2));
}

std::vector<std::vector<uint8_t>> CoverageLevels(const uint8_t* rgba, uint32_t width, uint32_t height)
{
    std::vector<std::vector<uint8_t>> levels;
    std::vector<uint8_t> plain;
    // A 1 x 1 input yields no levels; an 8 x 4 input yields 4 x 2, 2 x 1 and 1 x 1.
    for (int index = 1; width > 1 || height > 1; ++index)
    {
        std::vector<uint8_t> next = Halve(index == 1 ? rgba : plain.data(), width, height);
        plain.swap(next);
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
        // Pushes a copy, so plain stays unthickened for the next Halve.
        levels.push_back(plain);
        Thicken(levels.back(), index);
    }
    return levels;
}

} // namespace Mipmaps
} // namespace Graphics
} // namespace Vexel
