// The blocks that show awards: the results block of the name-entry page
// (how many awards the finished game earned, one star per kind) and the
// description block that heads the level and stage pages (picture, waves,
// duration, difficulty pips, description and the three award stars).
#include "game/frontend/MainScreen.h"

#include "engine/graphics/BlendMode.h"
#include "engine/graphics/TileId.h"
#include "engine/graphics/type/IFont.h"
#include "engine/graphics/type/LinotypeBatch.h"
#include "engine/ui/UIHelper.h"
#include "game/frontend/FrontEndTables.h"
#include "game/frontend/text/LevelDescriptions.h"
#include "game/frontend/MenuBeepHelper.h"
#include "game/frontend/pages/PageRules.h"
#include "game/frontend/elements/ScaleElement.h"
#include "game/play/GameScreen.h"
#include "game/scores/Awards.h"
#include "game/widgets/UILinotypeElement.h"
#include "game/widgets/UITextureButton.h"

#include <algorithm>
#include <string>

using Vexel::Graphics::BlendMode;
using Vexel::Graphics::TileId;
using Vexel::UI::Element;
using Vexel::UI::ElementLayout;
using Vexel::UI::ElementPosition;

namespace
{

// Signature of the press handlers that the star and picture buttons subscribe to: the pressed
// element and a position.
typedef Vexel::Action<Element*, Vector2 const&> PressHandler;

// Tiles of the three award stars. The kill star is the only one that gets a threshold number put
// on it.
const int kKillStarTile = TileId::AwardKills;
const int kNoCannonStarTile = TileId::AwardNoCannon;
const int kNoLossStarTile = TileId::AwardPerfection;
// This tile only supplies the stars' cell size, through TileSize. It is never drawn in this file.
const int kStarSizeTile = TileId::BadgeSome;
// The pip tile supplies both the size of each difficulty pip and its image.
const int kPipTile = TileId::DifficultyPip;
// A shadow tile, stretched behind the results heading and behind the description text.
const int kBackdropTile = TileId::WideShadow;

// The smallest font (design pixels) the description rows step down to.
const float kSmallestDescriptionFont = 24.0f;

const Color kWhite(255, 255, 255, 255);
const Color kHeadingColour(127, 212, 255, 255);

// Page colours by title kind (the description blocks take the page's).
const Color kPageColours[3] = {Color(255, 127, 127, 255), Color(127, 255, 212, 255),
                               Color(127, 212, 255, 255)};

// Returns the size of a menu tile, or (0, 0) when MenuTile finds none. Layouts built on a missing
// tile then shrink to zero size instead of reading through a null pointer.
Vector2 TileSize(int id)
{
    TileInfo const* tile = MenuTile(id);
    return tile ? tile->size : Vector2(0.0f, 0.0f);
}

// The stars stand in a row or a column, one cell each: their images are
// smaller by the gutter, so that neighbours stay apart.
Vector2 StarImage(Vector2 cell, MenuMetrics const& m)
{
    // For example, a 60x60 cell with a 4 px gutter gives a 56x56 image.
    return cell - Vector2(m.Gutter(), m.Gutter());
}

} // namespace

// Puts the award's threshold value as text on the kill star. It returns at once when there is no
// kill star, as in the two-star layouts, or no award. The colour follows whether the award is
// achieved. The font size is contentScale times a per-value factor times scale; the results page
// passes 1.5 to match its 1.5x stars.
void MainScreen::AddAwardThreshold(Element* killStar, Award* award, float scale)
{
    if (!killStar || !award)
        return;
    const float cs = metrics.contentScale;
    const Color colour = AwardThresholdColour(award->IsAchieved());
    // The number stands on the dark disc in the star's middle, off its
    // points.
    UITextureButton* image = dynamic_cast<UITextureButton*>(killStar);
    // The disc's drop and radius are fractions of the star's drawn image width when it is a
    // texture button, because that image is smaller than its cell by the gutter. Any other element
    // uses its full width.
    const float width =
        image ? image->GetImageArea(Vexel::Rectangle(Vector2(0.0f, 0.0f), killStar->GetSize())).width
              : killStar->GetSize().x;
    killStar->AddChild(MakeTextOnDisc(
        LinotypeLine(std::to_string(award->GetValue()), Vector2(0.0f, 0.0f), 1000.0f, colour),
        ElementPosition(Vector2(0.0f, kThresholdDiscDrop * width), 0),
        cs * AwardThresholdFontFactor(award->GetValue()) * scale, kThresholdDiscRadius * width));
}

// Builds a one-line text element whose glyphs fit a disc of the given radius, with its ink centred
// on the position. The caller receives the element and adds it as a child.
UILinotypeElement* MainScreen::MakeTextOnDisc(LinotypeLine const& line, ElementPosition const& position,
                                              float size, float radius)
{
    const std::vector<LinotypeLine> lines(1, line);
    UILinotypeElement* text = nullptr;
    Vexel::Rectangle glyphs;
    // The glyph cells (the ink and the little room the face keeps round it)
    // grow with the font, so one step fits; the rounding down to half a
    // pixel never undoes it.
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        delete text;
        text = new UILinotypeElement(lines, position, this, GetFont(size));
        // Without a text batch, the glyph bounds are a default-constructed rectangle.
        glyphs = text->GetTextBatch() ? text->GetTextBatch()->GetGlyphBounds() : Vexel::Rectangle();
        const float fitted = FitFontToDisc(size, glyphs.Size(), radius);
        if (!(fitted < size))
            break;
        size = fitted;
    }
    // The element stands centred on the position; its glyphs are centred
    // there instead, so that the ink sits in the middle of the disc.
    if (glyphs.width > 0.0f)
    {
        // This is the offset of the ink's centre from the whole batch's centre. If the ink's
        // centre lies 3 px further along y, the element moves by -3 px in y, in both portrait and
        // landscape.
        const Vector2 off = glyphs.Center() - text->GetTextBatch()->GetBounds().Center();
        ElementPosition centred = position;
        centred.positionPortrait = position.positionPortrait - off;
        centred.positionLandscape = position.positionLandscape - off;
        text->SetPosition(centred);
    }
    return text;
}

// Builds the awards part of the name-entry page for the game that just ended. It returns nullptr
// when there is no game screen or its simulation has no award, so callers must allow for a missing
// block. lastGameAwards supplies both the heading's earned count and the three per-star flags.
Element* MainScreen::MakeResultsAwardsBlock()
{
    Award* award = gameScreen ? gameScreen->GetSimulation().GetAward() : nullptr;
    if (!award)
        return nullptr;
    const float cs = metrics.contentScale;
    // A kill award whose value is below 1 has no threshold to show. Its star is left out and the
    // other two are centred.
    const bool hasKill = award->GetValue() >= 1;

    // A full-screen scale element at the origin that holds the backdrop, the heading and the
    // stars.
    ScaleElement* block = new ScaleElement(
        ElementLayout(ElementPosition(Vector2(0.0f, 0.0f), 0), GetSize(), 1.0f, true), this, false, false);

    std::vector<LinotypeLine> lines;
    lines.push_back(
        LinotypeLine(ResultsHeading(lastGameAwards.Count()), Vector2(0.0f, 0.0f), 1000.0f, kHeadingColour));
    // The heading stands 320 design pixels above centre in a 75 px font. Its measured size then
    // sizes the backdrop.
    UILinotypeElement* heading = new UILinotypeElement(lines, ElementPosition(Vector2(0.0f, -320.0f * cs), 0),
                                                       this, GetFont(75.0f * cs));
    // A shadow at the heading's position, 16% wider and 35% taller than the heading, in black at
    // alpha 63. It is added before the heading.
    UITextureButton* backdrop =
        new UITextureButton(ElementLayout(heading->GetLayout().position, heading->GetSize(), 1.0f, true),
                            MenuTile(kBackdropTile), heading->GetSize() * Vector2(1.16f, 1.35f),
                            BlendMode::Alpha, &firstBatch, &secondBatch, false, Color(0, 0, 0, 63), false);
    block->AddChild(backdrop);
    block->AddChild(heading);

    // The stars are 1.5 times the size tile and stand in a row 210 design pixels above centre,
    // below the heading.
    const Vector2 starSize = TileSize(kStarSizeTile) * (cs * 1.5f);
    const Vector2 starImage = StarImage(starSize, metrics);
    const float y = -210.0f * cs;
    // Each star opens the achievements page when pressed, beeps, and takes the earned or unearned
    // colour. The lambda returns the button so that the kill star can receive its threshold.
    auto star = [&](int tile, float x, bool earned)
    {
        UITextureButton* button = new UITextureButton(
            ElementLayout(ElementPosition(Vector2(x, y), 0), starSize, 1.0f, true), MenuTile(tile), starImage,
            BlendMode::Alpha, &firstBatch, &secondBatch, true, AwardStarColour(earned), true);
        button->Clicked.Subscribe(PressHandler(this, &MainScreen::OnShowPage<Page::Achievements>));
        AttachMenuBeep(button, 0);
        block->AddChild(button);
        return button;
    };
    UITextureButton* killStar = nullptr;
    if (hasKill)
    {
        // Three stars one cell apart, at -cell, 0 and +cell. flags[0] colours the kill star,
        // flags[1] the no-cannon star and flags[2] the no-loss star.
        killStar = star(kKillStarTile, -starSize.x, lastGameAwards.flags[0] != 0);
        star(kNoCannonStarTile, 0.0f, lastGameAwards.flags[1] != 0);
        star(kNoLossStarTile, starSize.x, lastGameAwards.flags[2] != 0);
    }
    else
    {
        // Two stars half a cell either side of centre, so the pair stays centred.
        star(kNoCannonStarTile, -starSize.x / 2.0f, lastGameAwards.flags[1] != 0);
        star(kNoLossStarTile, starSize.x / 2.0f, lastGameAwards.flags[2] != 0);
    }
    // killStar is still null in the two-star case, so this call returns at once.
    AddAwardThreshold(killStar, award, 1.5f);
    return block;
}

// Builds the 600x250 block that heads a level or stage page: award stars down the left edge, the
// picture beside them, then labelled rows for waves, duration and difficulty pips, and the
// description. A null award gives the two-star layout, unearned. A null description gives empty
// rows. A colourIndex outside 0..2 takes the first page colour.
Element* MainScreen::MakeDescriptionBlock(Award* award, LevelDescription const* description,
                                          TileInfo const* picture, PressHandler pictureHandler,
                                          int colourIndex)
{
    const float cs = metrics.contentScale;
    const bool hasKill = award && award->GetValue() >= 1;
    const Vector2 blockSize = Vector2(600.0f, 250.0f) * cs;
    const ElementLayout blockLayout(ElementPosition(Vector2(0.0f, 0.0f), 0), blockSize, 1.0f, true);

    ScaleElement* block = new ScaleElement(blockLayout, this, false, false);
    // The panel's touch mode is Take, unlike the text panel's Ignore. The stars and the picture
    // hang from it.
    Element* panel = new Element(blockLayout, Vexel::UI::TouchMode::Take);
    block->AddChild(panel);

    // The award stars down the left edge.
    const Vector2 starSize = TileSize(kStarSizeTile) * cs;
    const Vector2 starImage = StarImage(starSize, metrics);
    // As on the results page, each star opens the achievements page and beeps. Here they stand
    // left-aligned in a column at the unscaled tile size.
    auto star = [&](int tile, float y, bool earned)
    {
        UITextureButton* button =
            new UITextureButton(ElementLayout(ElementPosition(Vector2(0.0f, y), Vexel::UI::Alignment::Left),
                                              starSize, 1.0f, true),
                                MenuTile(tile), starImage, BlendMode::Alpha, &firstBatch, &secondBatch, true,
                                AwardStarColour(earned), false);
        button->Clicked.Subscribe(PressHandler(this, &MainScreen::OnShowPage<Page::Achievements>));
        AttachMenuBeep(button, 0);
        panel->AddChild(button);
        return button;
    };
    UITextureButton* killStar = nullptr;
    // Both flags read false when there is no award.
    const bool flag1 = award && award->GetFlag1();
    const bool flag2 = award && award->GetFlag2();
    if (hasKill)
    {
        // A column at -cell, 0 and +cell. The kill star shows the award's own achieved state; the
        // other two show its two flags.
        killStar = star(kKillStarTile, -starSize.y, award->IsAchieved());
        star(kNoCannonStarTile, 0.0f, flag1);
        star(kNoLossStarTile, starSize.y, flag2);
    }
    else
    {
        // Two stars, half a cell above and half a cell below the middle.
        star(kNoCannonStarTile, -starSize.y / 2.0f, flag1);
        star(kNoLossStarTile, starSize.y / 2.0f, flag2);
    }
    AddAwardThreshold(killStar, award, 1.0f);

    // The picture beside them.
    const Vector2 pictureSize = Vector2(168.0f, 240.0f) * cs;
    // The picture is 168x240 design pixels, left-aligned at x = 105.
    const Vector2 picturePosition(105.0f * cs, 0.0f);
    UITextureButton* pictureButton = new UITextureButton(
        ElementLayout(ElementPosition(picturePosition, Vexel::UI::Alignment::Left), pictureSize, 1.0f, true),
        picture, pictureSize, BlendMode::Additive, &firstBatch, &secondBatch, false, kWhite, true);
    // The handler is subscribed only when it is bound; both callers pass OnNothing.
    if (pictureHandler.IsBound())
        pictureButton->Clicked.Subscribe(pictureHandler);
    panel->AddChild(pictureButton);

    // The text right of the picture.
    const float gap = 20.0f * cs;
    // With cs = 1, textX = 105 + 168 + 20 = 293, and the text area is 600 - (293 + 20) = 287 wide
    // by the block's full 250 height.
    const float textX = picturePosition.x + pictureSize.x + gap;
    const Vector2 textArea = blockSize - Vector2(textX + gap, 0.0f);

    // The label colour keeps 90% of each page-colour channel, and its alpha stays full when the
    // page's is. The value colour mixes three parts page colour with one part white, so values
    // read lighter than labels.
    const Color4f page(kPageColours[colourIndex >= 0 && colourIndex < 3 ? colourIndex : 0]);
    const Color label(page * 0.9f + Color4f(0.0f, 0.0f, 0.0f, 1.0f) * 0.1f);
    const Color value(page * 0.75f + Color4f(1.0f, 1.0f, 1.0f, 1.0f) * 0.25f);

    // A null description lays out as this empty row: no pips and no text.
    static const LevelDescription kEmpty = {0, "", "", ""};
    LevelDescription const& row = description ? *description : kEmpty;
    const float w = textArea.x;
    // The values stand in a column after the labels: 133 design pixels in,
    // further when the face sets the labels wider than that. A face too wide
    // for the panel steps the font down until the rows fit beside the
    // picture.
    const Vector2 pipSize = TileSize(kPipTile) * cs;
    // The width the pips take after valueX. Below 6, pips stand side by side, so d pips take d
    // widths. From 6 on, each pip steps half a width, so d = 7 takes 0.5 * 6 + 1 = 4 widths. A
    // difficulty of zero or less takes none.
    const float pipsWidth =
        row.difficulty <= 0 ? 0.0f
                            : (row.difficulty < 6 ? pipSize.x * float(row.difficulty)
                                                  : pipSize.x * (0.5f * float(row.difficulty - 1) + 1.0f));
    float fontSize = 34.0f * cs;
    Vexel::Graphics::Type::IFont* font = GetFont(fontSize);
    float valueX = 133.0f * cs;
    // At most eight tries, each measuring at the current font. With w = 287, a need of 350 scales
    // by 287/350 = 0.82, taking 34 to about 27.9. A need of 500 would give 0.57, which is held at
    // 0.8, giving 27.2. The loop also stops at the 24 px floor, where the rows may still be wider
    // than w.
    for (int attempt = 0; attempt < 8 && font; ++attempt)
    {
        valueX = 133.0f * cs;
        for (const char* name : {"Waves:", "Duration:", "Difficulty:"})
            valueX = std::max(valueX, font->Measure(name).x + 12.0f * cs);
        float need = valueX + pipsWidth;
        for (const char* value : {row.waves, row.duration})
            if (value)
                need = std::max(need, valueX + font->Measure(value).x);
        if (need <= w || fontSize <= kSmallestDescriptionFont * cs)
            break;
        fontSize = std::max(fontSize * std::max(0.8f, w / need), kSmallestDescriptionFont * cs);
        font = GetFont(fontSize);
    }
    // The rows stand 35 design pixels apart: waves, duration, then difficulty, whose value is the
    // pips. The description starts 3.8 rows down, at 133 pixels.
    std::vector<LinotypeLine> lines;
    lines.push_back(LinotypeLine("Waves:", Vector2(0.0f, 0.0f), w, label));
    lines.push_back(LinotypeLine(row.waves ? row.waves : "", Vector2(valueX, 0.0f), w, value));
    lines.push_back(LinotypeLine("Duration:", Vector2(0.0f, 35.0f * cs), w, label));
    lines.push_back(LinotypeLine(row.duration ? row.duration : "", Vector2(valueX, 35.0f * cs), w, value));
    lines.push_back(LinotypeLine("Difficulty:", Vector2(0.0f, 70.0f * cs), w, label));
    lines.push_back(
        LinotypeLine(row.description ? row.description : "", Vector2(0.0f, 35.0f * cs * 3.8f), w, label));

    // The text panel is top-left aligned at textX, fills the text area and is set to ignore
    // touches.
    Element* textPanel =
        new Element(ElementLayout(ElementPosition(Vector2(textX, 0.0f), Vexel::UI::Alignment::TopLeft),
                                  textArea, 1.0f, true),
                    Vexel::UI::TouchMode::Ignore);
    panel->AddChild(textPanel);
    UILinotypeElement* text = new UILinotypeElement(
        lines, ElementPosition(Vector2(0.0f, 0.0f), Vexel::UI::Alignment::Left), this, font);
    // A shadow behind the text, as large as the text plus 80 by 48 design pixels, in black at
    // alpha 143. It is added to the panel before the text.
    UITextureButton* backdrop =
        new UITextureButton(ElementLayout(text->GetLayout().position, text->GetSize(), 1.0f, true),
                            MenuTile(kBackdropTile), text->GetSize() + Vector2(80.0f, 48.0f) * cs,
                            BlendMode::Alpha, &firstBatch, &secondBatch, false, Color(0, 0, 0, 143), false);
    textPanel->AddChild(backdrop);
    textPanel->AddChild(text);

    // Difficulty pips after "Difficulty:"; from 6 on, two half-offset rows.
    for (int i = 0; i < row.difficulty; ++i)
    {
        Vector2 at;
        // Below 6, the pips form one row, a full width apart from valueX. From 6, they step half a
        // width and each odd pip drops 0.866 of a pip's height, so they alternate between two
        // rows. With d = 7, the pips start at 0, 0.5, 1 … 3 widths.
        if (row.difficulty < 6)
            at = Vector2(pipSize.x * float(i) + valueX, 70.0f * cs);
        else
            at =
                Vector2(pipSize.x * 0.5f * float(i) + valueX, 70.0f * cs + pipSize.y * 0.866f * float(i % 2));
        // The pips are children of the text element, placed in its coordinates and tinted in the
        // value colour.
        text->AddChild(new UITextureButton(
            ElementLayout(ElementPosition(at, Vexel::UI::Alignment::TopLeft), pipSize, 1.0f, true),
            MenuTile(kPipTile), pipSize, BlendMode::Additive, &firstBatch, &secondBatch, false, value,
            false));
    }
    return block;
}

// The stage is clamped to 0..8 before it picks the group award, the gauntlet description and the
// tile. Stage 11 uses row 8, and -2 uses row 0.
Element* MainScreen::MakeStageDescriptionBlock(int stage, int colourIndex)
{
    // 8 and above: the full Gauntlet.
    const int row = stage < 0 ? 0 : (stage > 8 ? 8 : stage);
    return MakeDescriptionBlock(AllAwards::GetGroupAward(row), &GauntletDescriptions[row], GauntletTile(row),
                                PressHandler(this, &MainScreen::OnNothing), colourIndex);
}

Element* MainScreen::MakeLevelDescriptionBlock(int level, int colourIndex)
{
    // The award, description and tile are all picked by the level index as given; no clamping is
    // done here.
    return MakeDescriptionBlock(AllAwards::GetAward(level), GetLevelDescription(level), LevelTile(level),
                                PressHandler(this, &MainScreen::OnNothing), colourIndex);
}
