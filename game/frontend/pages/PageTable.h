// The page table: everything that makes one menu page, in one row. ShowPage
// sets the working values from the page's row (title, play-screen alpha, the
// three bottom buttons) and then runs its content builder, which adds the
// elements and rows and may change the working values; the menu rows and
// buttons that open the page bind its row's forwarder. A new page is its
// name in Page, a new row and a new builder: the build fails while a page
// has no row, or a row stands out of page order.
#pragma once

#include "game/frontend/Page.h"

#include <cstdint>

class MainScreen;
struct PageBuild;
struct Vector2;

namespace Vexel
{
namespace UI
{
class Element;
}
} // namespace Vexel

// The persistent buttons a page shows at its foot.
struct BottomButton
{
    enum Enum
    {
        None,
        Back,
        LowerBack,
        Options,
        Tutorial,
        MoreGames,
        Controls,
        Surrender,
        SubmitScore,
        ResultsNext
    };
};

// Adds a page's content to the build (PageBuild in MainScreen.h).
typedef void (*PageBuilder)(MainScreen& screen, PageBuild& build);
// A press handler of the main screen.
typedef void (MainScreen::*PageOpener)(Vexel::UI::Element*, Vector2 const&);

struct PageTableEntry
{
    Page::Enum page;       // the row's own page
    int32_t titleKind;     // 0..2 a title-bar style, 4 no title bar
    const char* title;     // null without a title bar
    float playScreenAlpha; // how much of the game shows through
    BottomButton::Enum left, centre, right;
    PageBuilder build; // null: the page holds nothing
    // ShowPage (page, true), for the menu rows and buttons that open the
    // page with nothing more to do (MainScreen::ShowPageHandler); null where
    // a handler of its own opens the page, or nothing does.
    PageOpener open;
};

// Indexed by page.
extern const PageTableEntry PageTable[Page::Count];
