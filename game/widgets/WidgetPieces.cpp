/*
 * Implements the shared widget helpers as free functions with no state of their own: highlight
 * phase arithmetic, the design scale, six-slice panels, and label text. A label is laid out once
 * into a TextBuffer, either by LayoutWrapped or at a size chosen by FitOneLine. DrawWithBothFaces
 * then draws that same buffer twice, first through the outline face's texture and then through the
 * plain face's. Recolour lets one layout serve both the rim colour and the ink.
 */
#include "game/widgets/WidgetPieces.h"

#include "engine/core/StringUtil.h"
#include "engine/core/Transform2D.h"
#include "engine/core/VectorMath.h"
#include "engine/graphics/RenderState.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/graphics/SpriteShape.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/TileInfo.h"
#include "engine/graphics/type/IFont.h"
#include "engine/graphics/type/ITypeface.h"
#include "engine/graphics/type/LinotypeBatch.h"
#include "engine/ui/UIHelper.h"

#include <algorithm>
#include <cmath>
#include <vector>

using Vexel::Graphics::BlendMode;

namespace WidgetPieces
{

namespace
{

using Vexel::Graphics::Texture;
using Vexel::Graphics::Type::IFont;

using Vexel::kPi;
const float kGlowRate = 1.5f; // pulses per second
// Any cached size selects the face: its texture belongs to the face.
const float kTextureFontSize = 10.0f;
// Example: ink alpha 200 gives a rim alpha of 0.85 × 200 / 255 ≈ 0.67.
const float kRimAlpha = 0.85f; // of the ink's alpha

// Four column edges make three columns and three row edges make two rows: the six slices AddSlices
// visits.
const float kSliceU[4] = {0.0f, 0.48f, 0.52f, 1.0f};
const float kSliceV[3] = {0.0f, 0.5f, 1.0f};

// Returns false when the font, its typeface or the texture is missing, so the caller skips that
// pass.
bool BindFace(IFont* font)
{
    if (!font)
        return false;
    Vexel::Graphics::Type::ITypeface* face = font->GetTypeface();
    Texture* texture = face ? face->GetTexture() : nullptr;
    if (!texture)
        return false;
    texture->Bind();
    return true;
}

} // namespace

float AdvanceGlow(float phase, float dt, bool held)
{
    // An idle widget that is not held stays at phase 0 and does no work.
    if (!held && phase == 0.0f)
        return phase;
    // Example: held at 0.8 with dt 0.5 gives 0.8 + 0.75 = 1.55, which wraps to 0.55; if not held,
    // it drops to 0.
    phase += dt * kGlowRate;
    if (phase >= 1.0f)
    {
        if (held)
            phase -= std::trunc(phase);
        else
            phase = 0.0f;
    }
    return phase;
}

float GlowScale(float phase)
{
    // Grows from 1.005 at phase 0 to 1.065 at phase 1.
    return phase * 0.06f + 1.005f;
}

float GlowAlpha(float phase, float alpha)
{
    // sin(πφ) rises from 0 to 1 at phase 0.5 and back, so each pulse fades in and out. Squaring
    // alpha makes the highlight fade faster than the widget. Example: alpha 0.5 at phase 0.5 gives
    // 0.2125.
    return alpha * alpha * 0.85f * std::sin(kPi * phase);
}

float DesignScale(Vexel::Rectangle const& rect, Vector2 const& designSize)
{
    // Example: rect 300×100 with design 200×50 gives min(1.5, 2) = 1.5; design 0×50 uses only the
    // height ratio, 2.
    float scale = 0.0f;
    bool any = false;
    if (designSize.x > 0.0f)
    {
        scale = rect.width / designSize.x;
        any = true;
    }
    if (designSize.y > 0.0f)
    {
        const float ratio = rect.height / designSize.y;
        scale = any ? std::min(scale, ratio) : ratio;
        any = true;
    }
    if (!any || !std::isfinite(scale))
        return 1.0f;
    return scale;
}

void AddSlices(Vexel::Graphics::Sprites::ITransientBatch* target, TileInfo const& tile, Vector2 centre,
               float scale, float const xs[4], float const ys[3], Color colour, int blendMode)
{
    if (!target)
        return;
    const Texture texture = Vexel::Graphics::Sprites::TileTexture(&tile);
    const Vector2 uvOrigin = tile.uv.Position();
    const Vector2 uvSize = tile.uv.Size();
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 2; ++j)
        {
            // Texture sub-rectangle of slice (i, j). Example: for a 64-wide uv, column 1 spans
            // 0.48–0.52, which is 2.56 units.
            const Vexel::Rectangle region(
                uvOrigin + uvSize * Vector2(kSliceU[i], kSliceV[j]),
                uvSize * Vector2(kSliceU[i + 1] - kSliceU[i], kSliceV[j + 1] - kSliceV[j]));
            // Slice centre and size come from the caller's edges. Example: xs {-50, -40, 40, 50}
            // makes the middle column 80 wide at x 0, so it stretches.
            const Vector2 sliceCentre((xs[i] + xs[i + 1]) / 2.0f, (ys[j] + ys[j + 1]) / 2.0f);
            const Vector2 sliceSize(xs[i + 1] - xs[i], ys[j + 1] - ys[j]);
            target->AddRegionSized(texture, region, centre + sliceCentre * scale, sliceSize * scale, colour,
                                   blendMode);
        }
    }
}

Vector2 LayoutWrapped(IFont* font, TextBuffer& buffer, std::string const& label, float wrapWidth,
                      Color colour)
{
    if (!font)
        return Vector2();
    Vexel::Graphics::Type::LinotypeBatch batch(buffer);
    // Each laid-out line moves the pen down by the height Layout returns.
    Vector2 pen(0.0f, font->GetVerticalOffset());
    std::vector<std::string> words;
    Vexel::StringUtil::Split(label, ' ', words);
    std::string line;
    // One pass more than there are words: the last one lets the pending line out.
    for (size_t i = 0; i <= words.size(); ++i)
    {
        std::string out;
        if (i < words.size())
        {
            if (line.empty())
                line = words[i];
            else
            {
                std::string candidate = line + " " + words[i];
                // Only joined candidates are measured, so a single word wider than wrapWidth still
                // gets a line of its own.
                if (font->Measure(candidate).x > wrapWidth)
                {
                    out = line;
                    line = words[i];
                }
                else
                    line = candidate;
            }
        }
        else
            out = line;
        // Example: for "Play the game" where only "Play the" fits, "Play the" is emitted at i = 2
        // and "game" at the final pass. An empty label emits nothing.
        if (!out.empty())
            pen.y += font->Layout(batch, out, pen, colour).y;
    }
    return batch.GetBounds().Size();
}

void Recolour(TextBuffer& buffer, Color colour)
{
    // Overwrites every vertex colour, so the layout can be recoloured without being laid out
    // again.
    Vexel::Graphics::Geometry::VertexP2T2C* vertices = buffer.GetVertices();
    const int count = buffer.GetVertexCount();
    for (int i = 0; i < count; ++i)
        vertices[i].color = colour;
}

float FitOneLine(std::string const& label, float wantedSize, float room)
{
    IFont* font = GetFont(wantedSize);
    // Returns the wanted size when no font exists or room is not positive, NaN included.
    if (!font || !(room > 0.0f))
        return wantedSize;
    const float width = font->Measure(label).x;
    if (!(width > room))
        return wantedSize;
    // Glyph widths do not scale quite linearly with the size: step down
    // until the measured line fits.
    float size = wantedSize * room / width;
    // At most 8 steps of 3%, stopping at size 1. Example: wanted 20, room 100, width 125 starts at
    // 16; if 16 still measures wider, it tries 15.52.
    for (int i = 0; i < 8 && size > 1.0f; ++i)
    {
        IFont* smaller = GetFont(size);
        if (!smaller || !(smaller->Measure(label).x > room))
            break;
        size *= 0.97f;
    }
    return size;
}

void DrawWithBothFaces(TextBuffer& buffer, Vector2 topLeft, float scale, Color ink)
{
    // The buffer was laid out from origin 0, so this transform places and scales it; it is popped
    // at the end.
    const Transform2D place(topLeft, 0.0f, Vector2(scale, scale));
    place.Push();
    if (BindFace(GetOutlineFont(kTextureFontSize)))
    {
        Vexel::Graphics::RenderState::SetBlendMode(BlendMode::Alpha);
        // The rim pass temporarily turns the vertices black at ink-scaled alpha, and the next step
        // restores ink for the added pass and later callers.
        Recolour(buffer, Color(0, 0, 0, 255).ScaleAlpha(kRimAlpha * float(ink.a) / 255.0f));
        buffer.Draw();
        Recolour(buffer, ink);
    }
    // Set even when the plain face is missing, so additive blending is always left current.
    Vexel::Graphics::RenderState::SetBlendMode(BlendMode::Additive);
    if (BindFace(GetFont(kTextureFontSize)))
        buffer.Draw();
    Transform2D::Pop();
}

} // namespace WidgetPieces
