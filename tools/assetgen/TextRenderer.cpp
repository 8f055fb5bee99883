/*
 * Turns a string into a floating-point coverage mask with FreeType, then reshapes that mask and
 * stamps it onto a canvas. Render lays glyphs along a pen kept in 26.6 fixed point, applies
 * kerning, and grows a bounding box from the inked glyphs. It copies them into a padded mask whose
 * originX and baseline record where the pen origin lands. Condensed squeezes the mask sideways,
 * Blurred softens it, and StampAt or StampCentred write it inside a clip rectangle. DrawCaption
 * chains these and stamps glow, outline and face in that order, so the face ends up on top.
 */
#include "tools/assetgen/TextRenderer.h"

#include "engine/core/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace AssetGen
{

struct TextRenderer::Impl
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

// On failure each handle is reset to null, so the destructor skips it and Ok reports false. A
// failed library start leaves face null too.
TextRenderer::TextRenderer(std::string const& fontPath) : impl(new Impl)
{
    if (FT_Init_FreeType(&impl->library) != 0)
    {
        impl->library = nullptr;
        Vexel::Log::Error("assetgen", "FreeType failed to start");
        return;
    }
    if (FT_New_Face(impl->library, fontPath.c_str(), 0, &impl->face) != 0)
    {
        impl->face = nullptr;
        Vexel::Log::Error("assetgen", "cannot open font %s", fontPath.c_str());
    }
}

TextRenderer::~TextRenderer()
{
    if (impl->face)
        FT_Done_Face(impl->face);
    if (impl->library)
        FT_Done_FreeType(impl->library);
}

bool TextRenderer::Ok() const
{
    return impl->face != nullptr;
}

TextMask TextRenderer::Render(std::string const& text, float pixelSize, int pad)
{
    TextMask m;
    if (!impl->face)
        return m;
    FT_Face face = impl->face;
    // FreeType takes whole pixels here, so the size is rounded and held at least 1: 12.6 becomes
    // 13 and 0.3 becomes 1.
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::max(1.0f, std::round(pixelSize))));
    struct Placed
    {
        int x, top, w, h, pitch;
        std::vector<unsigned char> bits;
    };
    std::vector<Placed> glyphs;
    long pen = 0; // 26.6
    FT_UInt previous = 0;
    bool kerning = FT_HAS_KERNING(face);
    int minX = 0, maxX = 0, minTop = 0, maxBottom = 0;
    bool any = false;
    // Each byte is looked up as its own character code, so a multi-byte character maps byte by
    // byte.
    for (unsigned char ch : text)
    {
        FT_UInt index = FT_Get_Char_Index(face, ch);
        // Index 0 is the font's missing glyph, so kerning applies only between two glyphs the font
        // has.
        if (kerning && previous && index)
        {
            FT_Vector delta;
            FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &delta);
            pen += delta.x;
        }
        previous = index;
        // A glyph that fails to load adds no advance, but it is already recorded as previous for
        // kerning.
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0)
            continue;
        FT_GlyphSlot g = face->glyph;
        Placed p;
        // Adding 32 before shifting by 6 rounds the 26.6 pen to the nearest pixel: pen 100 (1.56
        // px) gives 132 >> 6 = 2. bitmap_top counts upward, so it is negated for a y-down mask.
        p.x = int((pen + 32) >> 6) + g->bitmap_left;
        p.top = -g->bitmap_top;
        p.w = int(g->bitmap.width);
        p.h = int(g->bitmap.rows);
        p.pitch = g->bitmap.pitch;
        p.bits.assign(g->bitmap.buffer, g->bitmap.buffer + size_t(std::abs(p.pitch)) * size_t(p.h));
        pen += g->advance.x;
        // Blank glyphs such as spaces still move the pen but do not widen the box.
        if (p.w > 0 && p.h > 0)
        {
            if (!any)
            {
                minX = p.x, maxX = p.x + p.w, minTop = p.top, maxBottom = p.top + p.h;
                any = true;
            }
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x + p.w);
            minTop = std::min(minTop, p.top);
            maxBottom = std::max(maxBottom, p.top + p.h);
        }
        glyphs.push_back(std::move(p));
    }
    // The advance counts every glyph, including trailing spaces, and is set even when nothing
    // inked.
    m.advance = float(pen) / 64.0f;
    if (!any)
        return m;
    // Example: ink spanning x -1 to 20 and top -14 to 4 with pad 2 gives a 25 by 22 mask, with
    // originX 3 and baseline 16.
    m.width = maxX - minX + 2 * pad;
    m.height = maxBottom - minTop + 2 * pad;
    m.originX = float(pad - minX);
    m.baseline = float(pad - minTop);
    m.coverage.assign(size_t(m.width) * size_t(m.height), 0.0f);
    for (auto const& p : glyphs)
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
            {
                int tx = p.x - minX + pad + x, ty = p.top - minTop + pad + y;
                float& c = m.coverage[size_t(ty) * size_t(m.width) + size_t(tx)];
                // Where glyphs overlap their coverage adds up, capped at 1.
                c = std::min(1.0f, c + p.bits[size_t(y) * size_t(std::abs(p.pitch)) + size_t(x)] / 255.0f);
            }
    return m;
}

// Shrinks by whole pixels, measuring with Render's default padding. It stops once size reaches 6
// or below, so a long text can still come back wider than maxWidth.
float TextRenderer::FitSize(std::string const& text, float maxSize, float maxWidth)
{
    float size = maxSize;
    while (size > 6.0f)
    {
        TextMask m = Render(text, size);
        if (float(m.width) <= maxWidth)
            break;
        size -= 1.0f;
    }
    return size;
}

// A box-filter resample that leaves the height unchanged. With factor 0.8 the span is 1.25, so new
// column 1 takes 0.75 of old column 1 plus 0.5 of old column 2, divided by 1.25.
TextMask Condensed(TextMask const& src, float factor)
{
    if (src.width == 0 || factor <= 0.0f || factor == 1.0f)
        return src;
    TextMask m = src;
    m.width = std::max(1, int(std::ceil(float(src.width) * factor)));
    m.originX = src.originX * factor;
    m.advance = src.advance * factor;
    m.coverage.assign(size_t(m.width) * size_t(m.height), 0.0f);
    // New column x covers old columns [x / factor, (x + 1) / factor).
    const float span = 1.0f / factor;
    for (int x = 0; x < m.width; ++x)
    {
        const float from = float(x) * span, to = std::min(float(src.width), from + span);
        for (int y = 0; y < m.height; ++y)
        {
            float sum = 0.0f;
            for (int ox = int(from); float(ox) < to; ++ox)
            {
                const float overlap = std::min(to, float(ox + 1)) - std::max(from, float(ox));
                if (overlap > 0.0f)
                    sum += src.At(ox, y) * overlap;
            }
            m.coverage[size_t(y) * size_t(m.width) + size_t(x)] = std::min(1.0f, sum / span);
        }
    }
    return m;
}

// Three passes of a separable box blur approximate a Gaussian of spread about 3 × radius. The mask
// keeps its size, so the caller's padding must leave room for the spread. In the vertical pass,
// rows outside the mask count as zero.
TextMask Blurred(TextMask const& src, int radius)
{
    TextMask m = src;
    if (radius <= 0 || m.width == 0)
        return m;
    std::vector<float> tmp(m.coverage.size());
    for (int pass = 0; pass < 3; ++pass)
    {
        float norm = 1.0f / float(2 * radius + 1);
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x)
            {
                float s = 0;
                for (int k = -radius; k <= radius; ++k)
                    s += m.At(x + k, y);
                tmp[size_t(y) * size_t(m.width) + size_t(x)] = s * norm;
            }
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x)
            {
                float s = 0;
                for (int k = -radius; k <= radius; ++k)
                {
                    int yy = y + k;
                    if (yy >= 0 && yy < m.height)
                        s += tmp[size_t(yy) * size_t(m.width) + size_t(x)];
                }
                m.coverage[size_t(y) * size_t(m.width) + size_t(x)] = s * norm;
            }
    }
    return m;
}

void StampAt(Canvas& canvas, PixelRect clip, TextMask const& m, float x, float baseline, Rgba colour,
             Blend blend)
{
    // The mask's top-left is rounded from the pen position minus the mask's origin.
    int ox = int(std::lround(x - m.originX)), oy = int(std::lround(baseline - m.baseline));
    for (int y = 0; y < m.height; ++y)
        for (int xx = 0; xx < m.width; ++xx)
        {
            int px = ox + xx, py = oy + y;
            if (px < clip.x || py < clip.y || px >= clip.x + clip.w || py >= clip.y + clip.h)
                continue;
            float c = m.coverage[size_t(y) * size_t(m.width) + size_t(xx)];
            if (c > 0.0f)
                canvas.Put(px, py, colour * c, blend);
        }
}

void StampCentred(Canvas& canvas, PixelRect clip, TextMask const& m, float cx, float cy, Rgba colour,
                  Blend blend)
{
    // Turns a centre point into the pen position, so the mask's whole box is centred rather than
    // its baseline.
    StampAt(canvas, clip, m, cx - float(m.width) * 0.5f + m.originX, cy - float(m.height) * 0.5f + m.baseline,
            colour, blend);
}

void DrawCaption(TextRenderer& text, Canvas& canvas, PixelRect clip, std::string const& s, float size,
                 float cx, float cy, CaptionStyle const& st)
{
    // Padding of three times the glow radius matches the spread of Blurred's three passes, so the
    // glow is not cut at the mask edge.
    int pad = std::max(2, st.glowRadius * 3);
    TextMask m = text.Render(s, size, pad);
    if (m.width == 0)
        return;
    if (st.widthScale != 1.0f)
        m = Condensed(m, st.widthScale);
    if (st.glowRadius > 0 && st.glow.a > 0)
        StampCentred(canvas, clip, Blurred(m, st.glowRadius), cx, cy, st.glow,
                     Blend::Add == st.blend ? Blend::Add : Blend::Over);
    // Dilates the mask by one pixel, taking the maximum over each 3×3 neighbourhood with diagonals
    // weighted 0.7, so the outline shows only as a rim around the face.
    if (st.outline.a > 0)
    {
        TextMask d = m;
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x)
            {
                float v = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        v = std::max(v, m.At(x + dx, y + dy) * ((dx && dy) ? 0.7f : 1.0f));
                d.coverage[size_t(y) * size_t(m.width) + size_t(x)] = v;
            }
        StampCentred(canvas, clip, d, cx, cy, st.outline, Blend::Over);
    }
    StampCentred(canvas, clip, m, cx, cy, st.face, st.blend);
}

} // namespace AssetGen
