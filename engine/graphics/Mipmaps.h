// The smaller levels of a texture that is drawn shrunk (the font faces): a
// face minified three or four times by plain linear filtering samples one
// point of each thin stroke, and strokes that fall between two pixels'
// samples vanish. Each level averages 2 x 2 texels of the one above; a
// face's levels then thicken their strokes, which averaging leaves faint.
#pragma once

#include <cstdint>
#include <vector>

namespace Vexel
{
namespace Graphics
{
namespace Mipmaps
{

// True for an image whose levels can be made: 8-bit RGBA, both sides powers
// of two (ES 1.1 samples levels of such textures only).
bool CanMake(uint32_t width, uint32_t height, int bitsPerPixel, uint32_t glFormat, uint32_t glType);

// The next level of a width x height RGBA image: half of each side, a side
// of 1 staying 1. Colours are averaged by alpha, so a transparent texel
// lends the level no colour; alpha is the plain mean, rounded.
std::vector<uint8_t> Halve(const uint8_t* rgba, uint32_t width, uint32_t height);

// Thickens the ink of level `level` (1 is half the size) of a coverage
// image in place: alpha is multiplied by 1 + level / 2 and rounded, up to
// full. Averaging spreads a thin stroke over more texels at less coverage;
// this gives it back the weight and the full-coverage core of the larger
// text, as a font renderer darkens stems at small sizes. Colour stays.
void Thicken(std::vector<uint8_t>& rgba, int level);

// Levels 1 and on, down to 1 x 1, of a coverage image that CanMake accepts:
// each averages the plain level above (Halve) and is then thickened.
std::vector<std::vector<uint8_t>> CoverageLevels(const uint8_t* rgba, uint32_t width, uint32_t height);

} // namespace Mipmaps
} // namespace Graphics
} // namespace Vexel
