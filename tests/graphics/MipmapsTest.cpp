// The smaller levels of coverage textures (the font faces): averaging by
// alpha, sides that stop at 1, and the thickening of faint strokes.
#include "engine/graphics/Mipmaps.h"

#include "engine/graphics/GL.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Vexel::Graphics;

namespace
{
// Flattens a list of RGBA texels into bytes in the order listed.
std::vector<uint8_t> Rgba(std::vector<std::vector<int>> const& texels)
{
    std::vector<uint8_t> out;
    for (auto const& t : texels)
        for (int c : t)
            out.push_back(uint8_t(c));
    return out;
}
} // namespace

// Only 32-bit RGBA of unsigned bytes with both sides a power of two qualifies; 3 and 6 are not
// powers of two, and a zero side is refused.
TEST(MipmapsTest, OnlyEightBitRgbaWithPowerOfTwoSides)
{
    const struct
    {
        uint32_t width, height;
        int bits;
        uint32_t format, type;
        bool can;
    } cases[] = {
        {512, 1024, 32, GL_RGBA, GL_UNSIGNED_BYTE, true},      {1, 1, 32, GL_RGBA, GL_UNSIGNED_BYTE, true},
        {4, 2, 32, GL_RGBA, GL_UNSIGNED_BYTE, true},           {3, 2, 32, GL_RGBA, GL_UNSIGNED_BYTE, false},
        {4, 6, 32, GL_RGBA, GL_UNSIGNED_BYTE, false},          {0, 4, 32, GL_RGBA, GL_UNSIGNED_BYTE, false},
        {4, 4, 24, GL_RGB, GL_UNSIGNED_BYTE, false},           {4, 4, 8, GL_ALPHA, GL_UNSIGNED_BYTE, false},
        {4, 4, 16, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(c.can, Mipmaps::CanMake(c.width, c.height, c.bits, c.format, c.type))
            << c.width << "x" << c.height << " " << c.bits;
}

TEST(MipmapsTest, HalvingAveragesColourByAlpha)
{
    // 4 x 2: the left block is one opaque red texel among clear ones of
    // another colour; the right block is half-covered white.
    const std::vector<uint8_t> image = Rgba({{255, 0, 0, 255},
                                             {0, 0, 255, 0},
                                             {255, 255, 255, 255},
                                             {255, 255, 255, 0},
                                             {0, 0, 255, 0},
                                             {0, 0, 255, 0},
                                             {255, 255, 255, 255},
                                             {255, 255, 255, 0}});
    // Each output texel averages a 2 × 2 block. The left block has alphas 255, 0, 0, 0, with a
    // mean of 63.75 that rounds to 64, and only the opaque red texel weighs in the colour. The
    // right block has 255, 0, 255, 0, with a mean of 127.5 that rounds to 128.
    const std::vector<uint8_t> half = Mipmaps::Halve(image.data(), 4, 2);
    // The clear texels lend no blue; alpha is the mean, rounded.
    EXPECT_EQ(Rgba({{255, 0, 0, 64}, {255, 255, 255, 128}}), half);
    // A fully clear block takes the plain mean of its colours.
    const std::vector<uint8_t> clear = Rgba({{0, 0, 0, 0}, {100, 0, 0, 0}, {0, 0, 0, 0}, {100, 0, 0, 0}});
    // All four alphas are 0, so red is the plain mean of 0, 100, 0, 100: 50.
    EXPECT_EQ(Rgba({{50, 0, 0, 0}}), Mipmaps::Halve(clear.data(), 2, 2));
}

// A side of 1 is not halved: 2 × 1 and 1 × 2 both give one texel with alpha (10 + 30) / 2 = 20,
// and 1 × 1 comes back unchanged.
TEST(MipmapsTest, ASideOfOneStaysOne)
{
    const std::vector<uint8_t> row = Rgba({{255, 255, 255, 10}, {255, 255, 255, 30}});
    EXPECT_EQ(Rgba({{255, 255, 255, 20}}), Mipmaps::Halve(row.data(), 2, 1));
    EXPECT_EQ(Rgba({{255, 255, 255, 20}}), Mipmaps::Halve(row.data(), 1, 2));
    const std::vector<uint8_t> one = Rgba({{1, 2, 3, 4}});
    EXPECT_EQ(one, Mipmaps::Halve(one.data(), 1, 1));
}

// Alphas 0 and 255 stay put and colour bytes are left alone, while 64 rises strictly with each
// level and 128 never falls; it reaches 255 and stays there.
TEST(MipmapsTest, ThickeningRaisesFaintInkMoreAtSmallerLevels)
{
    const std::vector<uint8_t> image =
        Rgba({{255, 255, 255, 0}, {255, 255, 255, 64}, {255, 255, 255, 128}, {255, 255, 255, 255}});
    std::vector<uint8_t> previous = image;
    for (int level = 1; level <= 4; ++level)
    {
        std::vector<uint8_t> thick = image;
        Mipmaps::Thicken(thick, level);
        EXPECT_EQ(0, thick[3]) << level;
        EXPECT_EQ(255, thick[15]) << level;
        EXPECT_EQ(255, thick[0]) << level; // colour untouched
        EXPECT_GT(thick[7], previous[7]) << level;
        EXPECT_GE(thick[11], previous[11]) << level;
        previous = thick;
    }
    // Level 1 (half the size) by 1.5, level 2 by 2, up to full coverage.
    std::vector<uint8_t> one = image, two = image;
    Mipmaps::Thicken(one, 1);
    Mipmaps::Thicken(two, 2);
    // Level 1 scales alpha by 1.5 (64 to 96, 128 to 192). Level 2 scales it by 2 (64 to 128, and
    // 128 clamped to 255). Level 0 changes nothing.
    EXPECT_EQ(96, one[7]);
    EXPECT_EQ(192, one[11]);
    EXPECT_EQ(128, two[7]);
    EXPECT_EQ(255, two[11]);
    std::vector<uint8_t> same = image;
    Mipmaps::Thicken(same, 0);
    EXPECT_EQ(image, same);
}

TEST(MipmapsTest, CoverageLevelsAverageThePlainLevelAboveThenThicken)
{
    const std::vector<uint8_t> image = Rgba({{255, 255, 255, 0},
                                             {255, 255, 255, 64},
                                             {255, 255, 255, 128},
                                             {255, 255, 255, 255},
                                             {255, 255, 255, 32},
                                             {255, 255, 255, 0},
                                             {255, 255, 255, 200},
                                             {255, 255, 255, 100}});
    // A 4 × 2 image yields two smaller levels, 2 × 1 and 1 × 1; a 1 × 1 image yields none.
    const std::vector<std::vector<uint8_t>> levels = Mipmaps::CoverageLevels(image.data(), 4, 2);
    ASSERT_EQ(2u, levels.size());
    std::vector<uint8_t> plain1 = Mipmaps::Halve(image.data(), 4, 2);
    std::vector<uint8_t> expected1 = plain1;
    Mipmaps::Thicken(expected1, 1);
    EXPECT_EQ(expected1, levels[0]);
    // Level 2 averages level 1 as it was before thickening.
    std::vector<uint8_t> expected2 = Mipmaps::Halve(plain1.data(), 2, 1);
    Mipmaps::Thicken(expected2, 2);
    EXPECT_EQ(expected2, levels[1]);
    // Confirms thickening changed level 1, so the level 2 check can tell whether the plain or the
    // thickened level was averaged.
    EXPECT_NE(expected1[3], plain1[3]);
    EXPECT_TRUE(Mipmaps::CoverageLevels(image.data(), 1, 1).empty());
}
