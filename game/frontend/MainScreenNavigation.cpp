// Page switching: ShowPage builds a page and animates the change, GoBack and
// the back key walk the page stack down again.
#include "game/frontend/MainScreen.h"

#include "engine/core/Log.h"
#include "engine/graphics/BlendMode.h"
#include "engine/ui/BasicTransition.h"
#include "engine/ui/Easing.h"
#include "game/frontend/FrontEndTables.h"
#include "game/frontend/MenuBeepHelper.h"
#include "game/frontend/pages/PageTable.h"
#include "game/play/GameScreen.h"
#include "game/scores/GamePrefs.h"
#include "game/widgets/TitleBarText.h"
#include "game/widgets/UICheckButton.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/UITextButton.h"
#include "game/widgets/UITextureButton.h"

#include <algorithm>
#include <map>
#include <string>

using Vexel::Graphics::BlendMode;
using Vexel::UI::Element;
using Vexel::UI::ElementLayout;
using Vexel::UI::ElementPosition;
using Vexel::UI::Transitions::BasicTransition;
using Vexel::UI::Transitions::EasingMode;

namespace
{
typedef Vexel::Action<Element*, Vector2 const&> PressHandler;

// These are the lengths of the BasicTransition fades: the play screen's alpha, the title bar, the
// bottom buttons, and the page elements flying out or growing in.
const float kPlayScreenFade = 0.2f;
const float kTitleBarFade = 0.25f;
const float kButtonFade = 0.2f;
const float kPageFade = 0.35f;
// Forward, the old page flies outwards and grows while the new one grows
// out of the centre; back, the other way round.
const Vector2 kOutward(1.85f, 2.1f); // position and size factors
// Going forward, a new element laid out at (100, 200) with size 300 x 80 starts at (55, 110),
// sized 90 x 24, and grows to its place. Going back, the old elements shrink towards these values
// instead.
const Vector2 kInward(0.55f, 0.3f);
// With a content scale of 0.5, a row step is 57 and a gap after a row is 0.32 x 57 = 18.24.
const float kRowStep = 114.0f; // x content scale
const float kRowGap = 0.32f;   // of a row step
const Color kWhite(255, 255, 255, 255);

// A row's label ink: its colour lightened towards white at nearly full
// strength, so that it reads on the row's dark pill over anything behind.
Color RowInk(Color colour)
{
    // Each channel moves two fifths of the way to 255 in integer arithmetic: 100 becomes 100 + 155
    // x 2 / 5 = 162. Alpha becomes nine tenths, so 255 becomes 229.
    auto lighten = [](uint8_t c) { return uint8_t(c + (255 - c) * 2 / 5); };
    return Color(lighten(colour.r), lighten(colour.g), lighten(colour.b), uint8_t(colour.a * 9 / 10));
}

ElementPosition Scaled(ElementPosition const& position, float factor)
{
    // Only the offsets are multiplied; the alignment is kept, so an element moves towards or away
    // from its own anchor.
    return ElementPosition(position.positionPortrait * factor, position.positionLandscape * factor,
                           position.alignment);
}

// What a trace line calls an element that takes presses.
std::string TraceName(Element* element, std::map<Element*, std::string> const& labels)
{
    // Rows are named by their label, but only in verbose mode, since BuildRows records labels only
    // then. Other elements are named by widget type, and a texture button also by its tile id.
    auto label = labels.find(element);
    if (label != labels.end())
        return "row " + label->second;
    if (UITextureButton* button = dynamic_cast<UITextureButton*>(element))
        return button->GetTile() ? "tile " + std::to_string(button->GetTile()->id) : "tile none";
    if (dynamic_cast<UITextButton*>(element))
        return "text";
    if (dynamic_cast<UICheckButton*>(element))
        return "check";
    if (dynamic_cast<UISlider*>(element))
        return "slider";
    return "element";
}

// Where an element's centre lands on a portrait screen once it has arrived.
Vector2 ArrivedCentre(ElementPosition const& position, Vector2 size, Vector2 screen)
{
    // The aligned position is turned into an offset on a screen of the given size; adding half the
    // element's size gives its centre.
    return Vexel::UI::AlignedToOffset(position.positionPortrait, position.alignment, size, screen) +
           size * 0.5f;
}
} // namespace

void MainScreen::ShowPage(int page, bool animate)
{
    // previousPage is read before the push, so it is the page being left (0 on an empty stack).
    PageBuild build;
    build.previousPage = TopPage();
    pageStack.push_back(page);
    // The entry stays pushed: the next back shows the same page again.
    if (currentPage == page)
        return;

    build.page = page;
    build.animate = animate;
    build.rowWidthFactor = 1.0f;
    currentPage = page;
    // Only the game's own page lets touches through to the game.
    touchBackdrop->SetEnabled(page != Page::Game);

    // The order matters. The frame sets the row's defaults, the builder may override them and
    // fills the elements and rows, and BuildRows appends the row buttons after the builder's own
    // elements.
    SetPageFrame(build);
    BuildPageContent(build);
    BuildRows(build);

    // The play screen fades towards the page's alpha, 1.0 when the page sets none.
    gameScreen->QueueTransition(
        new BasicTransition(build.playScreenAlpha, kPlayScreenFade, EasingMode::Linear));
    ReplaceTitleBar(build);
    ShowBottomButtons(build);
    // Retiring must come first: it empties pageElements, which BringInPageElements then refills
    // with the new page. In the other order, the new page would be retired at once.
    RetirePageElements(animate);
    BringInPageElements(build);
    if (Vexel::Log::IsVerbose())
        TracePage(build);
}

// The working values from the page's row; a page outside the table has no
// title and the default buttons over the whole game.
void MainScreen::SetPageFrame(PageBuild& build)
{
    build.playScreenAlpha = 1.0f;
    build.leftButton = backButton;
    build.centreButton = nullptr;
    build.rightButton = optionsButton;
    build.titleKind = 4;
    build.title.clear();
    // Outside the table, the defaults above stay: no title (kind 4), back on the left, options on
    // the right.
    if (build.page < 0 || build.page >= kPageCount)
        return;
    PageTableEntry const& row = PageTable[build.page];
    auto button = [&](BottomButton::Enum which) -> Element*
    {
        switch (which)
        {
        case BottomButton::Back:
            return backButton;
        case BottomButton::LowerBack:
            return lowerBackButton;
        case BottomButton::Options:
            return optionsButton;
        case BottomButton::Tutorial:
            return tutorialButton;
        case BottomButton::MoreGames:
            return moreGamesButton;
        case BottomButton::Controls:
            return controlsButton;
        case BottomButton::Surrender:
            return surrenderButton;
        case BottomButton::SubmitScore:
            return submitScoreButton;
        case BottomButton::ResultsNext:
            return resultsNextButton;
        case BottomButton::None:
            break;
        }
        return nullptr;
    };
    build.titleKind = row.titleKind;
    // A row with no title gets an empty string.
    build.title = row.title ? row.title : "";
    build.playScreenAlpha = row.playScreenAlpha;
    // BottomButton::None, or any unmatched value, gives null, and that slot stays empty.
    build.leftButton = button(row.left);
    build.centreButton = button(row.centre);
    build.rightButton = button(row.right);
}

void MainScreen::BuildPageContent(PageBuild& build)
{
    if (build.page >= 0 && build.page < kPageCount && PageTable[build.page].build)
        PageTable[build.page].build(*this, build);
}

// The page and where its presses land, for the end-to-end tests that drive
// the game as a player would.
void MainScreen::TracePage(PageBuild const& build)
{
    Vexel::Log::Verbose("frontend", "page %d", build.page);
    // Targets are traced in portrait coordinates, the same orientation ArrivedCentre uses.
    const Vector2 screenSize = GetSizeFor(true);
    auto trace = [&](Element* element, ElementPosition const& position, Vector2 size)
    {
        const Vector2 centre = ArrivedCentre(position, size, screenSize);
        Vexel::Log::Verbose("frontend", "target %s at (%d, %d) size (%d, %d)",
                            TraceName(element, rowLabels).c_str(), int(centre.x + 0.5f), int(centre.y + 0.5f),
                            int(size.x + 0.5f), int(size.y + 0.5f));
    };
    for (auto const& arrival : arrivals)
        trace(arrival.element, arrival.position, arrival.size);
    // When left and right name the same button, it is traced only once, in the right slot,
    // matching ShowBottomButtons.
    Element* left = build.leftButton == build.rightButton ? nullptr : build.leftButton;
    const Vector2 cell = metrics.buttonCell;
    if (left)
        trace(left,
              ElementPosition(metrics.bottomButtonPosition * Vector2(-1.0f, 1.0f),
                              Vexel::UI::Alignment::Bottom),
              cell);
    if (build.centreButton)
        trace(build.centreButton,
              ElementPosition(Vector2(0.0f, -0.5f * cell.y), Vexel::UI::Alignment::Bottom), cell);
    if (build.rightButton)
        trace(build.rightButton, ElementPosition(metrics.bottomButtonPosition, Vexel::UI::Alignment::Bottom),
              cell);
    // These are cleared so the next page's trace starts empty. enteringPage arms TracePageEntered
    // for this page.
    rowLabels.clear();
    arrivals.clear();
    enteringPage = build.page;
}

// Once every element of the page has arrived and its buttons take presses:
// a tap before that may land beside a growing element.
void MainScreen::TracePageEntered()
{
    if (enteringPage < 0)
        return;
    // The line waits while the title bar, the play screen, any page element or any fixed button is
    // still transitioning. It is logged once, after which enteringPage returns to -1.
    auto moving = [](Element const* element) { return element != nullptr && element->IsTransitioning(); };
    if (moving(titleBar) || moving(gameScreen))
        return;
    for (Element const* element : pageElements)
        if (moving(element))
            return;
    for (Element const* element : fixedButtons)
        if (moving(element))
            return;
    Vexel::Log::Verbose("frontend", "page %d entered", enteringPage);
    enteringPage = -1;
}

void MainScreen::BuildRows(PageBuild& build)
{
    const float cs = metrics.contentScale;
    const float rowStep = kRowStep * cs;
    const float gap = kRowGap * rowStep;
    const int rows = int(build.rows.size());
    if (rows == 0)
        return;
    // The rows are centred on y = 0. For example, 4 rows with one gap at content scale 1 give 3 x
    // 114 + 36.48 = 378.48, so the first row sits at -189.24.
    const float total = float(build.gapAfter.size()) * gap + float(rows - 1) * rowStep;
    auto drawnSize = [&](bool wide)
    {
        return wide ? metrics.wideRowSize * Vector2(1.35f * build.rowWidthFactor, 1.25f)
                    : metrics.wideRowSize * Vector2(build.rowWidthFactor, 1.0f);
    };
    auto capWidth = [&](bool wide) { return metrics.wideRowSize.y * (wide ? 0.625f : 0.5f); };
    // The rows of a page share one label size: the smallest that fits all.
    float labelSize = 0.0f;
    for (int i = 0; i < rows; i++)
    {
        PageRow const& row = build.rows[i];
        if (!row.tile)
            continue;
        const bool wide = build.wideRows.count(i) != 0;
        const float size = UITextButton::LabelSize(row.label, drawnSize(wide), capWidth(wide));
        if (labelSize == 0.0f || size < labelSize)
            labelSize = size;
    }
    float y = -total / 2.0f;
    for (int i = 0; i < rows; i++)
    {
        PageRow const& row = build.rows[i];
        if (row.tile)
        {
            const bool wide = build.wideRows.count(i) != 0;
            // A wide row's cell is 1.35 times as wide and 1.25 times as tall as a standard row's,
            // matching drawnSize.
            const Vector2 cell = wide ? metrics.wideRowCell * Vector2(1.35f, 1.25f) : metrics.wideRowCell;
            UITextButton* button =
                new UITextButton(ElementLayout(ElementPosition(Vector2(0.0f, y), 0), cell, 1.0f, true),
                                 row.tile, drawnSize(wide), capWidth(wide), BlendMode::Alpha, &firstBatch,
                                 &secondBatch, row.label, RowInk(row.colour), labelSize);
            build.elements.push_back(button);
            if (Vexel::Log::IsVerbose())
                rowLabels[button] = row.label;
            // A row without a bound handler still becomes a button, but nothing is subscribed to
            // its Clicked.
            if (row.handler.IsBound())
                button->Clicked.Subscribe(row.handler);
            AttachMenuBeep(button, row.beepVariant);
        }
        // The step is taken even for a row without a tile, so an empty row keeps its place in the
        // column.
        y += rowStep;
        if (build.gapAfter.count(i))
            y += gap;
    }
}

void MainScreen::ReplaceTitleBar(PageBuild const& build)
{
    const float barHeight = metrics.titleBarHeight;
    if (titleBar)
    {
        // The old bar fades to zero, and going forward it also slides up by its own height.
        // OnFadeFinished collects it for removal once its transitions end. titleBar is cleared so
        // that nothing else reaches the old bar.
        titleBar->TransitionFinished.Subscribe(
            Vexel::Action<Element*, Vexel::UI::ElementTransition*>(this, &MainScreen::OnFadeFinished));
        BasicTransition* fade = new BasicTransition(0.0f, kTitleBarFade, EasingMode::Linear);
        if (build.animate)
            fade->SetTargetPosition(ElementPosition(Vector2(0.0f, -barHeight), Vexel::UI::Alignment::Top));
        titleBar->QueueTransition(fade);
        titleBar = nullptr;
    }

    // Only title kinds 0..2 get a bar; the default 4 gives none.
    if (build.page < 0 || build.page >= kPageCount || build.titleKind < 0 || build.titleKind > 2)
        return;
    TileInfo const* tile = TitleBarTile(build.titleKind);
    // With no tile, or a tile of zero height, no bar is made; this also keeps the division below
    // away from zero.
    if (!tile || !(tile->size.y > 0.0f))
        return;
    const std::string text = build.title;
    // The bar is scaled to the bar height. For example, a 640 x 100 tile with a bar height of 80
    // becomes 512 x 80.
    const Vector2 size = tile->size * (barHeight / tile->size.y);
    UITextureButton* bar = new UITextureButton(
        ElementLayout(ElementPosition(Vector2(0.0f, 0.0f), Vexel::UI::Alignment::Top), size, 0.0f, true),
        tile, size, BlendMode::Alpha, &firstBatch, &secondBatch, false, kWhite, false);
    titleBar = bar;
    AddChild(bar);
    BasicTransition* fade = new BasicTransition(1.0f, kTitleBarFade, EasingMode::Linear);
    if (!build.animate)
    {
        // Going back, the bar slides down while it fades in.
        bar->SetPosition(ElementPosition(Vector2(0.0f, -barHeight), Vexel::UI::Alignment::Top));
        fade->SetTargetPosition(ElementPosition(Vector2(0.0f, 0.0f), Vexel::UI::Alignment::Top));
    }
    bar->QueueTransition(fade);
    bar->AddChild(new TitleBarText(ElementLayout(ElementPosition(Vector2(0.0f, 0.0f)), size, 1.0f, true),
                                   text, TitleBarColors[build.titleKind], this));
}

void MainScreen::ShowBottomButtons(PageBuild const& build)
{
    Element* left = build.leftButton == build.rightButton ? nullptr : build.leftButton;
    Element* centre = build.centreButton;
    Element* right = build.rightButton;
    // Every fixed button that the page does not use is disabled at once and fades out.
    for (Element* button : fixedButtons)
    {
        if (button == left || button == centre || button == right)
            continue;
        button->SetEnabled(false);
        button->QueueTransition(new BasicTransition(0.0f, kButtonFade, EasingMode::Linear));
    }
    // Each takes presses only once it has faded in, so a page cannot be left
    // twice by a double press.
    auto bringIn = [](Element* button, Vector2 position)
    {
        if (!button)
            return;
        button->SetPosition(ElementPosition(position, Vexel::UI::Alignment::Bottom));
        button->SetEnabled(false);
        button->QueueTransition(new BasicTransition(1.0f, kButtonFade, EasingMode::Linear));
        button->SetEnabled(true);
    };
    // The left button mirrors the right one in x. The centre button sits in the middle, half a
    // button cell from the bottom.
    bringIn(left, metrics.bottomButtonPosition * Vector2(-1.0f, 1.0f));
    bringIn(centre, Vector2(0.0f, -0.5f * metrics.buttonCell.y));
    bringIn(right, metrics.bottomButtonPosition);
}

void MainScreen::RetirePageElements(bool animate)
{
    // Going forward, the old elements fly outwards (1.85 times position, 2.1 times size). Going
    // back, they shrink inwards (0.55 and 0.3).
    const Vector2 factors = animate ? kOutward : kInward;
    for (Element* element : pageElements)
    {
        element->SetEnabled(false);
        // Into the disabled layer: no touch reaches it from now on, even while
        // a fade-in queued before this still runs.
        RemoveChild(element);
        outgoingLayer->AddChild(element);
        // OnFadeFinished collects the element once its transitions have ended.
        element->TransitionFinished.Subscribe(
            Vexel::Action<Element*, Vexel::UI::ElementTransition*>(this, &MainScreen::OnFadeFinished));
        BasicTransition* fade = new BasicTransition(0.0f, kPageFade, EasingMode::EaseOut);
        fade->SetTargetPosition(Scaled(element->GetLayout().position, factors.x));
        fade->SetTargetSize(element->GetSizeFor(true) * factors.y, element->GetSizeFor(false) * factors.y);
        element->QueueTransition(fade);
    }
    // From here on, the old elements are children of outgoingLayer until they are removed.
    pageElements.clear();
}

void MainScreen::BringInPageElements(PageBuild& build)
{
    // The factors mirror RetirePageElements: going forward, new elements start small, near the
    // centre.
    const Vector2 factors = build.animate ? kInward : kOutward;
    for (Element* element : build.elements)
    {
        // Null entries from a builder are skipped and never added.
        if (!element)
            continue;
        AddChild(element);
        const ElementPosition position = element->GetLayout().position;
        const Vector2 portrait = element->GetSizeFor(true);
        const Vector2 landscape = element->GetSizeFor(false);
        // The recorded position and size are the final ones, so the trace reports where the
        // element will come to rest.
        if (Vexel::Log::IsVerbose())
            arrivals.push_back(Arrival{element, position, portrait});
        // The element starts invisible, at the scaled position and size, and grows back to its
        // laid-out values.
        element->SetAlpha(0.0f);
        element->SetPosition(Scaled(position, factors.x));
        element->SetSizes(portrait * factors.y, landscape * factors.y);
        BasicTransition* grow = new BasicTransition(1.0f, kPageFade, EasingMode::EaseOut);
        grow->SetTargetPosition(position);
        grow->SetTargetSize(portrait, landscape);
        element->QueueTransition(grow);
        pageElements.push_back(element);
    }
    // The page now keeps the elements in pageElements, so build.elements is emptied.
    build.elements.clear();
}

void MainScreen::OnFadeFinished(Element* element, Vexel::UI::ElementTransition*)
{
    // The event arrives as each transition finishes. The element is only collected once none
    // remain, and never twice.
    if (element->IsTransitioning())
        return;
    if (std::find(pendingRemovals.begin(), pendingRemovals.end(), element) == pendingRemovals.end())
        pendingRemovals.push_back(element);
}

void MainScreen::GoBack(int count)
{
    // At most all but the bottom entry can be left. With the stack [1, 3, 7, 9], GoBack(1) pops 9,
    // then pops 7 because ShowPage(7) pushes it again, giving [1, 3, 7]. GoBack(10) is cut to 3
    // and ends on [1].
    count = std::min(count, int(pageStack.size()) - 1);
    if (count <= 0)
        return;
    for (int i = 0; i < count; i++)
        PopPage();
    int page = TopPage();
    PopPage();
    // Tilt switched off while the game lay flat: straight back to the game.
    if (page == Page::DeviceTooFlat && !GamePrefs::GetTiltControls() && !pageStack.empty() &&
        pageStack.back() == Page::Game)
    {
        page = Page::Game;
        PopPage();
    }
    if (page == Page::Game)
        gameScreen->SetPaused(false);
    // Passing false runs the backward animation: old elements shrink inwards, new ones come in
    // from outside, and the title bar slides down.
    ShowPage(page, false);
}

void MainScreen::OnBackKey()
{
    // With only the bottom page, or none, the key does nothing.
    if (pageStack.size() < 2)
        return;
    const int top = pageStack.back();
    switch (top)
    {
    // These pages ignore the back key and are left only through their own buttons.
    case Page::Title:
    case Page::ResultsAlive:
    case Page::ResultsLost:
    case Page::NameEntry:
    case Page::Surrender:
        return;
    case Page::Game:
        // Update opens the pause page.
        gameScreen->SetPaused(true);
        return;
    default:
        GoBack(1);
    }
}
