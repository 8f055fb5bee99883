// The buttons of the mode, stage and level pages: the big mode buttons of
// the title page, the grid buttons with their progress badges, the action
// row at the foot of a page and the frame that stacks a page's block over
// its top-scores list.
#include "game/frontend/MainScreen.h"

#include "engine/graphics/BlendMode.h"
#include "engine/graphics/TileId.h"
#include "engine/ui/UIHelper.h"
#include "game/frontend/FrontEndTables.h"
#include "game/frontend/MenuBeepHelper.h"
#include "game/frontend/pages/PageRules.h"
#include "game/frontend/elements/TopScoresElement.h"
#include "game/scores/Awards.h"
#include "game/widgets/UILinotypeElement.h"
#include "game/widgets/UITextureButton.h"

#include <string>

using Vexel::Graphics::BlendMode;
using Vexel::Graphics::TileId;
using Vexel::UI::Element;
using Vexel::UI::ElementLayout;
using Vexel::UI::ElementPosition;

namespace
{

// The signature of every press handler here: the element pressed and a position. An unbound one
// subscribes nothing (see Subscribe).
typedef Vexel::Action<Element*, Vector2 const&> PressHandler;

const Color kWhite(255, 255, 255, 255);

// The tilt of the title page's big buttons: the grid looks hand-placed.
const float kBigButtonTilt = 0.045f;

// The tiles of the action row, in the order BindButtonByTile tries them.
struct TileBinding
{
    int tile;
    void (MainScreen::*handler)(Element*, Vector2 const&);
};
// Each tile appears once, so the first match is the only one. A button whose tile is not listed
// gets no click handler, only its beep.
const TileBinding kTileBindings[] = {
    {TileId::ButtonBack, &MainScreen::OnBack},
    {TileId::ButtonPlay, &MainScreen::OnPlay},
    {TileId::ButtonLeaderboard, &MainScreen::OnLeaderboard},
    {TileId::ButtonOptions, &MainScreen::OnOptions},
    {TileId::PlayLevel, &MainScreen::OnPlayLevel},
    {TileId::ButtonPractice, &MainScreen::OnPracticeLevel},
    {TileId::ButtonEndless, &MainScreen::OnEndlessFromLevel},
    {TileId::ButtonTips, &MainScreen::OnStrategyTips},
    {TileId::ButtonTutorial, &MainScreen::OnTutorial},
};

// An award counts as earned only when it exists and its value is at least 1, so a null award
// counts as not earned.
bool HasAward(Award const* award)
{
    return award && award->GetValue() >= 1;
}

// An unbound handler is skipped, so a builder may pass an empty action for a button that does
// nothing when pressed.
void Subscribe(Element* button, PressHandler const& handler)
{
    if (handler.IsBound())
        button->Clicked.Subscribe(handler);
}

} // namespace

// Slots count in half cells: the slot is halved, turned by kBigButtonTilt about the origin, scaled
// by the cell per axis, shifted, and raised by 21 units times the content scale. Slot (2, 0)
// becomes (1, 0) before the turn, one whole cell right of the shift point.
UITextureButton* MainScreen::MakeBigButton(Vector2 slot, TileInfo const* tile, PressHandler handler)
{
    MenuMetrics const& m = metrics;
    const Vector2 p = (slot * 0.5f).Rotate(kBigButtonTilt);
    const Vector2 position = p * m.bigButtonCell + m.buttonShift + Vector2(0.0f, -21.0f * m.contentScale);
    // The layout takes bigButtonCell while the tile is drawn at bigButtonSize with alpha blending,
    // unlike the additive grid buttons.
    UITextureButton* button =
        new UITextureButton(ElementLayout(ElementPosition(position, 0), m.bigButtonCell, 1.0f, true), tile,
                            m.bigButtonSize, BlendMode::Alpha, &firstBatch, &secondBatch, true, kWhite, true);
    Subscribe(button, handler);
    AttachMenuBeep(button, 0);
    return button;
}

// No tilt here: the cell is scaled by the grid cell and shifted, so with a grid cell of 200 by
// 180, cell (1, -1) sits at (200, -180) plus the shift. Additive blending adds the tile onto what
// lies beneath it.
UITextureButton* MainScreen::MakeGridButton(Vector2 cell, TileInfo const* tile, PressHandler handler)
{
    MenuMetrics const& m = metrics;
    const Vector2 position = cell * m.gridButtonCell + m.buttonShift;
    UITextureButton* button = new UITextureButton(
        ElementLayout(ElementPosition(position, 0), m.gridButtonCell, 1.0f, true), tile, m.gridButtonSize,
        BlendMode::Additive, &firstBatch, &secondBatch, true, kWhite, true);
    Subscribe(button, handler);
    AttachMenuBeep(button, 0);
    return button;
}

// The badge is a 52-unit square (times the content scale) centred 0.4 of the button's size to the
// right of and 0.4 above the button's portrait centre, near its top-right corner. It reads the
// button's layout, so the button must already be placed.
Element* MainScreen::MakeProgressBadge(Element* button, int earned, int total)
{
    const float cs = metrics.contentScale;
    // The badge counts the stars still to earn: 1 of 3 earned shows 2.
    const int remaining = total - earned;
    const Vector2 size(52.0f * cs, 52.0f * cs);
    const Vector2 position =
        button->GetLayout().position.positionPortrait + button->GetSize() * Vector2(0.4f, -0.4f);

    const BadgeLook look = ProgressBadgeLook(earned, total);
    UITextureButton* badge = new UITextureButton(
        ElementLayout(ElementPosition(position, 0), size, 1.0f, true), MenuTile(look.tile), size,
        BlendMode::Alpha, &firstBatch, &secondBatch, false, kWhite, false);
    // A complete badge shows no number. One digit gets size 45 and two or more get the smaller 32,
    // both times the content scale, and the text keeps inside the badge's disc of kBadgeDiscRadius
    // times its width.
    if (look.showNumber)
        badge->AddChild(MakeTextOnDisc(
            LinotypeLine(std::to_string(remaining), Vector2(0.0f, 0.0f), 100000.0f, look.numberColour),
            ElementPosition(Vector2(0.0f, 0.0f), 0), (remaining < 10 ? 45.0f : 32.0f) * cs,
            kBadgeDiscRadius * size.x));
    return badge;
}

// A button without a tile gets id -1, which no binding matches, so it only beeps. The back button
// beeps with variant 1 and every other button with 0.
void MainScreen::BindButtonByTile(UITextureButton* button)
{
    TileInfo const* tile = button->GetTile();
    const int id = tile ? int(tile->id) : -1;
    for (TileBinding const& binding : kTileBindings)
    {
        if (binding.tile == id)
        {
            button->Clicked.Subscribe(PressHandler(this, binding.handler));
            break;
        }
    }
    AttachMenuBeep(button, id == TileId::ButtonBack ? 1 : 0);
}

// Builds the current page's action row, appends its buttons to out and returns the distance from
// the screen's bottom edge up to the row's top. Positions are measured from the screen's centre
// with y growing downward, so H / 2 is the bottom edge. With H 1000 and a row height of 100, the
// three rows sit at y 250, 350 and 400.
float MainScreen::MakeActionRow(std::vector<Element*>& out, Award* award)
{
    MenuMetrics const& m = metrics;
    const float H = GetSize().y;
    const float bh = m.buttonCell.y;
    // Only the buttons this call appends are measured for the row's top.
    const size_t start = out.size();
    float y1 = H / 2.0f - 2.5f * bh;
    const float y2 = H / 2.0f - 1.5f * bh;
    float y3 = H / 2.0f - bh;
    bool hasAward = HasAward(award);

    // The play buttons stand in the middle column: narrower, so that they
    // keep the gutter to the outer buttons of the rows beside them.
    const float middle = m.MiddleButtonWidth();
    // Each button is made at the origin and placed later. Only the play tile is drawn at the
    // narrower middle width, and every button's handler comes from the tile table.
    auto make = [&](int tile)
    {
        const Vector2 drawn = tile == TileId::ButtonPlay ? Vector2(middle, m.buttonSize.y) : m.buttonSize;
        UITextureButton* button = new UITextureButton(
            ElementLayout(ElementPosition(Vector2(0.0f, 0.0f), Vexel::UI::Alignment::TopLeft), m.buttonCell,
                          1.0f, true),
            MenuTile(tile), drawn, BlendMode::Alpha, &firstBatch, &secondBatch, true, kWhite, false);
        BindButtonByTile(button);
        return button;
    };

    UITextureButton* play = nullptr;
    UITextureButton* endless = nullptr;
    UITextureButton* practice = nullptr;
    UITextureButton* tips = nullptr;
    UITextureButton* leaderboard = nullptr;
    // Pages other than these four add no buttons, and the row then measures H / 2.
    switch (currentPage)
    {
    case Page::Quickstart:
    case Page::Classic:
    case Page::GauntletStage:
        // Quickstart and Classic always show the leaderboard; the gauntlet stage shows it only
        // once its award is earned.
        if (currentPage != Page::GauntletStage)
            hasAward = true;
        tips = make(TileId::ButtonTips);
        if (hasAward)
            leaderboard = make(TileId::ButtonLeaderboard);
        play = make(TileId::ButtonPlay);
        // With no endless or practice buttons, tips and leaderboard drop to the second row's
        // height: in the example, from y 250 to 350.
        y1 = y2;
        break;
    case Page::SelectedLevel:
        tips = make(TileId::ButtonTips);
        if (hasAward)
            leaderboard = make(TileId::ButtonLeaderboard);
        endless = make(TileId::ButtonEndless);
        practice = make(TileId::ButtonPractice);
        // The level page's play button takes the taller cell and the wide button's height at the
        // middle width, and below it is raised by half a row.
        play = new UITextureButton(
            ElementLayout(ElementPosition(Vector2(0.0f, 0.0f), Vexel::UI::Alignment::TopLeft),
                          m.tallButtonCell, 1.0f, true),
            MenuTile(TileId::PlayLevel), Vector2(middle, m.wideButtonSize.y), BlendMode::Alpha, &firstBatch,
            &secondBatch, true, kWhite, false);
        BindButtonByTile(play);
        y3 -= bh / 2.0f;
        break;
    default:
        break;
    }

    // Buttons the page does not have are null and skipped; the others get their positions only
    // now.
    auto place = [&](UITextureButton* button, Vector2 position)
    {
        if (!button)
            return;
        button->SetPosition(ElementPosition(position, 0));
        out.push_back(button);
    };
    // The outer buttons mirror bottomButtonPosition across the centre line and add the row's y to
    // its own y. The play button stays on the centre line at y3 alone.
    const Vector2 left = m.bottomButtonPosition * Vector2(-1.0f, 1.0f);
    const Vector2 right = m.bottomButtonPosition * Vector2(1.0f, 1.0f);
    place(play, Vector2(0.0f, y3));
    place(endless, left + Vector2(0.0f, y2));
    place(practice, right + Vector2(0.0f, y2));
    place(tips, left + Vector2(0.0f, y1));
    place(leaderboard, right + Vector2(0.0f, y1));

    // The row's top: the largest top edge of its buttons, so a content block
    // may reach down between the outer buttons of the lowest row.
    float top = 0.0f;
    // Edges above the centre (negative y) never win, since top starts at 0.
    for (size_t i = start; i < out.size(); ++i)
    {
        const float edge = out[i]->GetLayout().position.positionPortrait.y - out[i]->GetSize().y / 2.0f;
        if (top <= edge)
            top = edge;
    }
    // Example: a play button 100 tall at y 400 has its top at 350, so the result is 500 - 350 =
    // 150.
    return H / 2.0f - top;
}

// Makes the action row, then lays out a page's block and top-scores list in the room between the
// title bar and that row. bottom is measured from the screen's top and stands one more row height
// above the row's top. The stack of block, a 36-unit gap (times the content scale) and list is
// centred at the midpoint of the title bar and bottom.
void MainScreen::LayOutPageContent(std::vector<Element*>& out, Element* block, HighScores::ITopScore* scores,
                                   Award* award)
{
    MenuMetrics const& m = metrics;
    const float cs = m.contentScale;
    const float H = GetSize().y;
    const float bh = m.buttonCell.y;
    // The same rule as the action row: Quickstart and Classic count as earned, and other pages
    // need the award. An earned award gets the taller list, 240 against 180 units times the
    // content scale.
    const bool hasAward = currentPage == Page::Quickstart || currentPage == Page::Classic || HasAward(award);

    const float row = MakeActionRow(out, award);
    const float bottom = (H - bh) - row;
    const float centre = (m.titleBarHeight + bottom) / 2.0f;

    // The scores are refreshed before the list reads them, and a null scores object is passed on
    // to the list unchanged.
    if (scores)
        scores->Update();
    const Vector2 listSize = Vector2(600.0f, hasAward ? 240.0f : 180.0f) * cs;
    TopScoresElement* list =
        new TopScoresElement(this, scores, &firstBatch, listSize, cs, &secondBatch, hasAward);

    const float blockHeight = block ? block->GetSize().y : 0.0f;
    const float listHeight = list->GetSize().y;
    // gap is the whole stack's height. Example at content scale 1: H 1000, centre 450, block 200
    // and list 240 give a gap of 476, the block centred at -188 and the list at 68, which leaves
    // 36 between them.
    const float gap = 36.0f * cs + listHeight + blockHeight;
    // Without a block its height counts as 0, and the list alone sits 18 units (times the content
    // scale) below the centre.
    if (block)
    {
        block->SetPosition(
            ElementPosition(Vector2(0.0f, centre - H / 2.0f - gap / 2.0f + blockHeight / 2.0f), 0));
        out.push_back(block);
    }
    list->SetPosition(ElementPosition(Vector2(0.0f, centre - H / 2.0f + gap / 2.0f - listHeight / 2.0f), 0));
    out.push_back(list);
}
