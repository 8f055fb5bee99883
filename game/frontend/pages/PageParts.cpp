/*
 * Helpers the page builders share to make their parts: menu rows, one-line text, a left edge that
 * centres text, a text holder that shrinks its text to fit, and check buttons whose labels fit on
 * one line. The adders put each element they make into the PageBuild's elements and take batches,
 * flusher and metrics from the MainScreen. None of them keeps state between calls.
 */
#include "game/frontend/pages/PageParts.h"

#include "engine/graphics/TileId.h"
#include "engine/graphics/type/IFont.h"
#include "engine/ui/UIHelper.h"
#include "game/frontend/FrontEndTables.h"
#include "game/frontend/MenuBeepHelper.h"
#include "game/frontend/elements/ScaleElement.h"
#include "game/widgets/UICheckButton.h"

#include <algorithm>

using Vexel::Graphics::TileId;
using Vexel::UI::ElementLayout;
using Vexel::UI::ElementPosition;

namespace
{

// The drawn size of a check button whose labels should each stand on one
// line: the button sizes its label's font by its height (half of it) and
// keeps its face (a PillBlue square) and two half-height caps beside it, so a
// face too wide for the plate is met with a thinner plate.
Vector2 FitCheckButton(Vector2 drawn, const char* on, const char* off)
{
    const float kLabelFont = 0.5f;
    TileInfo const* face = MenuTile(TileId::PillBlue);
    // A missing face tile, or one of no height, counts as square.
    const float faceRatio = face && face->size.y > 0.0f ? face->size.x / face->size.y : 1.0f;
    Vexel::Graphics::Type::IFont* font = GetFont(kLabelFont * drawn.y);
    // No font, or a height that is zero, negative or NaN, leaves the size as given.
    if (!font || !(drawn.y > 0.0f))
        return drawn;
    float perHeight = 0.0f; // label width per unit of button height
    for (const char* label : {on, off})
        perHeight = std::max(perHeight, font->Measure(label).x / drawn.y);
    // The plate needs its height times (label width per unit of height, plus 1 for the two caps,
    // plus the face's ratio), with 3% to spare, and this solves that for the height; width 400,
    // perHeight 3 and a square face give 0.97 × 400 / 5 = 77.6.
    const float fit = 0.97f * drawn.x / (perHeight + 1.0f + faceRatio);
    // The height can only shrink, never grow past the given one.
    return Vector2(drawn.x, std::min(drawn.y, fit));
}

} // namespace

PageRow MakeRow(int beepVariant, Color colour, int tile, const char* label, PressHandler handler)
{
    PageRow row;
    row.beepVariant = beepVariant;
    row.colour = colour;
    // Tile 0 means a row without a tile.
    row.tile = tile ? MenuTile(tile) : nullptr;
    row.label = label;
    row.handler = handler;
    return row;
}

PageRow EmptyRow()
{
    return PageRow();
}

std::vector<LinotypeLine> OneLine(const char* text, float width, Color colour)
{
    return std::vector<LinotypeLine>(1, LinotypeLine(text, Vector2(0.0f, 0.0f), width, colour));
}

float CentredX(Vexel::Graphics::Type::IFont* font, std::string const& text, float centre)
{
    if (!font)
        return centre;
    float widest = 0.0f;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const float w = font->Measure(text.substr(start, end - start)).x;
        if (w > widest)
            widest = w;
        start = end + 1;
    }
    return centre - widest / 2.0f;
}

void AddTextHolder(MainScreen& screen, PageBuild& build, std::vector<LinotypeLine> const& lines, Vector2 at,
                   float fontSize, bool followTilt, float room)
{
    ScaleElement* holder =
        new ScaleElement(ElementLayout(ElementPosition(Vector2(0.0f, 0.0f), 0), screen.GetSize(), 1.0f, true),
                         screen.GetFlusher(), false, followTilt);
    UILinotypeElement* text =
        new UILinotypeElement(lines, ElementPosition(at, 0), screen.GetFlusher(), GetFont(fontSize));
    const float smallest = fontSize * 0.55f;
    // Each retry deletes the last element and remakes it at 92% of the size, floored at 55% of the
    // first size; a room of zero or less never shrinks anything. From any size the floor is
    // reached after at most eight remakes: 40 goes to 36.8, 33.9 and on to 22.3, then to 22.
    while (room > 0.0f && text->GetSize().y > room && fontSize > smallest)
    {
        delete text;
        fontSize = std::max(fontSize * 0.92f, smallest);
        text = new UILinotypeElement(lines, ElementPosition(at, 0), screen.GetFlusher(), GetFont(fontSize));
    }
    holder->AddChild(text);
    build.elements.push_back(holder);
}

// The cell is the wide row cell scaled by cellFactor per axis. The drawn size is the wide row size
// scaled by drawFactor, then thinned by FitCheckButton. Toggles go to the screen's handler, with
// beep variant 2, and the button is returned so a builder can keep it.
UICheckButton* AddCheckButton(MainScreen& screen, PageBuild& build, Vector2 at, Vector2 cellFactor,
                              Vector2 drawFactor, const char* on, const char* off, bool state,
                              void (MainScreen::*handler)(UICheckButton*, bool))
{
    MenuMetrics const& m = screen.GetMetrics();
    UICheckButton* button =
        new UICheckButton(ElementLayout(ElementPosition(at, 0), m.wideRowCell * cellFactor, 1.0f, true),
                          FitCheckButton(m.wideRowSize * drawFactor, on, off), screen.GetFirstBatch(),
                          screen.GetSecondBatch(), on, off, state);
    button->Toggled.Subscribe(Vexel::Action<UICheckButton*, bool>(&screen, handler));
    AttachMenuBeep(button, 2);
    build.elements.push_back(button);
    return button;
}
