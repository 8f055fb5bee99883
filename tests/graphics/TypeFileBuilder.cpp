// Test-side writer of ".type" files.
#include "tests/graphics/TypeFileBuilder.h"

#include "engine/core/Mutex.h"
#include "tests/support/TempDirectory.h"

#include <lodepng.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace TypeFileTesting
{

namespace
{

// Most significant bit first, no alignment.
class Bits
{
public:
    // Appends the low count bits of value, highest first. A new zero byte is added whenever
    // position reaches a byte boundary, so bytes.size() stays position rounded up to whole bytes:
    // Put(5, 3) on an empty buffer writes 101, giving 0xA0.
    void Put(uint64_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i)
        {
            if (position % 8 == 0)
                bytes.push_back(0);
            if ((value >> i) & 1u)
                bytes.back() |= uint8_t(0x80u >> (position % 8));
            ++position;
        }
    }
    // Pads with zero bits up to the next byte boundary, and does nothing when position is already
    // aligned.
    void Align()
    {
        while (position % 8 != 0)
            Put(0, 1);
    }
    std::vector<uint8_t> bytes;
    uint64_t position = 0;
};

// Only the 5-bit length and the 7-bit name characters are unaligned; after Align, each later field
// is a whole number of bytes. The override flags let a plan write counts that disagree with its
// lists.
void WriteBody(Bits& out, FilePlan const& plan, uint32_t sizeField)
{
    out.Put(plan.magic, 32);
    out.Put(sizeField, 32);
    // A negative nameLengthField writes the name's real length; any other value is written as
    // given, cut to its low 5 bits.
    const int nameLength = plan.nameLengthField >= 0 ? plan.nameLengthField : int(plan.name.size());
    out.Put(uint32_t(nameLength), 5);
    for (char c : plan.name)
        out.Put(uint8_t(c) & 127u, 7);
    out.Align();
    out.Put(uint32_t(plan.size), 32);
    out.Put(uint32_t(plan.verticalOffset), 32);
    out.Put(uint32_t(plan.lineSpacing), 32);
    out.Put(uint32_t(plan.characterSpacing), 32);
    out.Put(uint32_t(plan.overrideGlyphCount ? plan.glyphCount : int32_t(plan.glyphs.size())), 32);
    for (GlyphPlan const& g : plan.glyphs)
    {
        out.Put(g.code, 16);
        out.Put(g.blank ? 1 : 0, 1);
        // The 15-bit field holds firstAdvance for a drawn glyph when it is 0 or more, and advance
        // otherwise.
        out.Put(uint32_t(!g.blank && g.firstAdvance >= 0 ? g.firstAdvance : g.advance), 15);
        if (!g.blank)
        {
            for (int value : {g.advance, g.x, g.y, g.u, g.v, g.w, g.h})
                out.Put(uint16_t(value), 16);
        }
    }
    out.Put(uint32_t(plan.overrideMapCount ? plan.mapCount : int32_t(plan.characterMap.size())), 32);
    for (auto const& entry : plan.characterMap)
    {
        out.Put(entry.first, 16);
        out.Put(entry.second, 16);
    }
    out.Put(uint32_t(plan.overrideKerningCount ? plan.kerningCount : int32_t(plan.kerning.size())), 32);
    for (auto const& entry : plan.kerning)
    {
        out.Put(entry.first, 32);
        out.Put(uint32_t(entry.second), 32);
    }
    out.Put(0xBEEF, 16); // reserved: ignored whatever it holds
    out.Put(uint32_t(plan.overrideTextureLength ? plan.textureLength : int32_t(plan.texture.size())), 32);
    for (uint8_t b : plan.gap)
        out.Put(b, 8);
    for (uint8_t b : plan.texture)
        out.Put(b, 8);
}

} // namespace

// An alpha ramp over white, rising from 0 at the left to 255 at the right: at width 32, column 16
// gets 16*255/31 = 131. A width of 1 divides by 1 instead of 0.
std::vector<uint8_t> MakePng(int width, int height)
{
    std::vector<uint8_t> rgba(size_t(width) * height * 4, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rgba[(size_t(y) * width + x) * 4 + 3] = uint8_t(x * 255 / (width > 1 ? width - 1 : 1));
    std::vector<uint8_t> png;
    lodepng::encode(png, rgba, unsigned(width), unsigned(height));
    return png;
}

// Works in two passes: the first writes a size of 0 to measure the file, and the second writes
// that byte count plus sizeFieldDelta. The size field has a fixed width, so the length is the same
// in both passes.
std::vector<uint8_t> Build(FilePlan const& plan)
{
    Bits first;
    WriteBody(first, plan, 0);
    Bits final;
    WriteBody(final, plan, uint32_t(int64_t(first.bytes.size()) + plan.sizeFieldDelta));
    return final.bytes;
}

// Seven glyphs, five drawn and two blank (codes 32 and 160). The character map gives each code its
// index in the glyph list, and the single kerning pair packs codes 65 and 66 as (65 << 16) + 66
// with an adjustment of -1.
FilePlan StandardFace()
{
    FilePlan plan;
    // code, blank, advance, x, y, u, v, w, h
    plan.glyphs = {
        {65, false, 10, 1, 2, 0, 0, 8, 12}, {66, false, 12, 0, 2, 8, 0, 10, 12},
        {67, false, 8, 1, 4, 18, 0, 6, 10}, {68, false, 9, 0, 2, 24, 0, 8, 12},
        {69, false, 11, 1, 0, 0, 12, 9, 4}, {32, true, 5, 0, 0, 0, 0, 0, 0},
        {160, true, 5, 0, 0, 0, 0, 0, 0},
    };
    for (size_t i = 0; i < plan.glyphs.size(); ++i)
        plan.characterMap.push_back({plan.glyphs[i].code, uint16_t(i)});
    plan.kerning = {{(65u << 16) + 66u, -1}};
    plan.texture = MakePng(32, 16);
    return plan;
}

// Truncates any existing file; returns whether the stream is still good after the write.
bool WriteFile(std::string const& path, std::vector<uint8_t> const& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}

namespace
{

// Creates its temporary folder lazily on the first Get and reuses it after that; callers hold
// mutex around Get and counter.
class ScratchDirectory
{
public:
    std::string const& Get()
    {
        if (!folder)
            folder.reset(new TempDirectory("type-files"));
        return folder->Path();
    }
    Vexel::Threading::Mutex mutex;
    int counter = 0;

private:
    std::unique_ptr<TempDirectory> folder;
};

ScratchDirectory scratch;

} // namespace

std::string WriteTempFile(std::string const& stem, std::vector<uint8_t> const& bytes)
{
    // The lock covers both creating the folder and raising the counter, so calls running at the
    // same time get distinct names, such as stem_1.type and then stem_2.type.
    Vexel::Threading::ScopedLock<Vexel::Threading::Mutex> lock(scratch.mutex);
    std::string path = scratch.Get() + "/" + stem + "_" + std::to_string(++scratch.counter) + ".type";
    WriteFile(path, bytes);
    return path;
}

std::string ScratchDirectoryPath()
{
    Vexel::Threading::ScopedLock<Vexel::Threading::Mutex> lock(scratch.mutex);
    return scratch.Get();
}

} // namespace TypeFileTesting
