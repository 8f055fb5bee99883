// Nothing on a menu page covers a button: once a page has settled, every two
// buttons on it keep a gutter between the areas they draw, 4 px at 320x480
// and growing with the layout's scale (8 px at 640x960); and a number
// written on a star (a kill threshold, a badge's count) stays on the dark
// disc in the star's middle, off its points. The
// pages are built by the real main screen, and its element tree is walked as
// it is drawn.
#include "engine/core/Rectangle.h"
#include "engine/graphics/BlendMode.h"
#include "engine/graphics/TileId.h"
#include "engine/graphics/type/LinotypeBatch.h"
#include "engine/ui/Element.h"
#include "game/frontend/pages/PageRules.h"
#include "game/scores/Awards.h"
#include "game/widgets/UICheckButton.h"
#include "game/widgets/UILinotypeElement.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/UITextButton.h"
#include "game/widgets/UITextureButton.h"
#include "tests/frontend/MainScreenTestSupport.h"
#include "tests/simulation/SimulationTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using FrontEndTest::MainScreenFixture;
using Vexel::Graphics::BlendMode;
using Vexel::UI::Element;

namespace
{

// Design pixels (640x960) between two buttons.
const float kGutter = 8.0f;
// Fades are over: whatever is drawn at less is on its way out.
const float kSettledAlpha = 0.99f;

struct DrawnButton
{
    std::string name;
    Vexel::Rectangle area;
};

std::string Describe(DrawnButton const& b)
{
    std::ostringstream out;
    out << b.name << " (" << b.area.x << ", " << b.area.y << ", " << b.area.width << " x " << b.area.height
        << ")";
    return out.str();
}

// Records the bounds of everything a panel widget draws: its slices come as
// regions of the tile's texture, whole images as tiles.
class BoundsBatch : public FrontEndTest::RecordingBatch
{
public:
    void AddRegionSized(Vexel::Graphics::Texture const&, Vexel::Rectangle const&, Vector2 position,
                        Vector2 size, Color, int) override
    {
        Grow(position, size);
    }
    void AddTileSized(TileInfo const&, Vector2 position, Vector2 size, Color, int) override
    {
        Grow(position, size);
    }

    // The fallback when nothing was drawn.
    Vexel::Rectangle Bounds(Vexel::Rectangle const& fallback) const
    {
        return any ? Vexel::Rectangle(left, top, right - left, bottom - top) : fallback;
    }

private:
    void Grow(Vector2 centre, Vector2 size)
    {
        const Vector2 half = size * 0.5f;
        left = any ? std::min(left, centre.x - half.x) : centre.x - half.x;
        top = any ? std::min(top, centre.y - half.y) : centre.y - half.y;
        right = any ? std::max(right, centre.x + half.x) : centre.x + half.x;
        bottom = any ? std::max(bottom, centre.y + half.y) : centre.y + half.y;
        any = true;
    }

    bool any = false;
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

// The area the element draws when it is a button a finger can press; false
// for anything else (decorations are disabled texture buttons).
bool ButtonArea(Element* e, Vexel::Rectangle const& rect, DrawnButton& out)
{
    if (!e->IsEnabled() || e->GetTouchMode() != int(Vexel::UI::TouchMode::Take))
        return false;
    std::ostringstream name;
    if (UITextureButton* image = dynamic_cast<UITextureButton*>(e))
    {
        if (!image->GetTile())
            return false;
        name << "tile " << image->GetTile()->id;
        out.area = image->GetImageArea(rect);
    }
    else if (UITextButton* text = dynamic_cast<UITextButton*>(e))
    {
        // Panels cut into slices; a settled page draws them at scale 1.
        BoundsBatch batch;
        text->DrawBackground(&batch, rect.Center(), 1.0f, 1.0f, BlendMode::Alpha);
        name << "text button";
        out.area = batch.Bounds(rect);
    }
    else if (UICheckButton* check = dynamic_cast<UICheckButton*>(e))
    {
        BoundsBatch batch;
        check->DrawBackground(&batch, rect.Center(), 1.0f, 1.0f, BlendMode::Alpha);
        name << "check button";
        out.area = batch.Bounds(rect);
    }
    else if (dynamic_cast<UISlider*>(e))
    {
        name << "slider";
        out.area = rect;
    }
    else
        return false;
    name << " at " << rect.Center().x << ", " << rect.Center().y;
    out.name = name.str();
    return true;
}

// Walks the tree as Element::DrawTree does: positions add up from the root,
// alphas multiply, and nothing below a hidden element is drawn.
void CollectButtons(Element* e, Vector2 parentOrigin, float parentAlpha, std::vector<DrawnButton>& out)
{
    const Vector2 topLeft = parentOrigin + e->GetPosition();
    const float alpha = e->GetLayout().alpha * parentAlpha;
    if (!e->IsVisible() || !(alpha >= kSettledAlpha))
        return;
    DrawnButton button;
    if (ButtonArea(e, Vexel::Rectangle(topLeft, e->GetSize()), button))
        out.push_back(button);
    for (int i = 0; i < e->GetChildCount(); i++)
        CollectButtons(e->GetChild(i), topLeft, alpha, out);
}

// A number written on the dark disc of a kill star or a progress badge, as
// drawn: the disc and the box of the number's glyphs.
struct NumberOnDisc
{
    std::string text;
    Vector2 disc;
    float radius;
    Vexel::Rectangle number;
};

void CollectNumbersOnDiscs(Element* e, Vector2 parentOrigin, float parentAlpha,
                           std::vector<NumberOnDisc>& out)
{
    using Vexel::Graphics::TileId;
    const Vector2 topLeft = parentOrigin + e->GetPosition();
    const float alpha = e->GetLayout().alpha * parentAlpha;
    if (!e->IsVisible() || !(alpha >= kSettledAlpha))
        return;
    UITextureButton* image = dynamic_cast<UITextureButton*>(e);
    const int tile = image && image->GetTile() ? int(image->GetTile()->id) : -1;
    if (tile == TileId::AwardKills || tile == TileId::BadgeSome || tile == TileId::BadgeNone)
        for (int i = 0; i < e->GetChildCount(); i++)
            if (UILinotypeElement* number = dynamic_cast<UILinotypeElement*>(e->GetChild(i)))
            {
                const Vexel::Rectangle drawn = image->GetImageArea(Vexel::Rectangle(topLeft, e->GetSize()));
                const bool star = tile == TileId::AwardKills;
                NumberOnDisc found;
                found.text = number->GetLines().empty() ? "" : number->GetLines()[0].text;
                found.disc = drawn.Center() + Vector2(0.0f, star ? kThresholdDiscDrop * drawn.width : 0.0f);
                found.radius = (star ? kThresholdDiscRadius : kBadgeDiscRadius) * drawn.width;
                // Where its glyphs are drawn: the element's rectangle holds
                // the text's laid-out block.
                auto const* batch = number->GetTextBatch();
                const Vexel::Rectangle glyphs = batch ? batch->GetGlyphBounds() : Vexel::Rectangle();
                const Vector2 block = batch ? batch->GetBounds().Position() : Vector2(0.0f, 0.0f);
                found.number = Vexel::Rectangle(topLeft + number->GetPosition() + (glyphs.Position() - block),
                                                glyphs.Size());
                out.push_back(found);
            }
    for (int i = 0; i < e->GetChildCount(); i++)
        CollectNumbersOnDiscs(e->GetChild(i), topLeft, alpha, out);
}

// Apart by at least the gutter, side by side or one above the other.
bool KeepApart(Vexel::Rectangle const& a, Vexel::Rectangle const& b, float gutter)
{
    const float slack = 1e-3f;
    return a.Right() + gutter <= b.x + slack || b.Right() + gutter <= a.x + slack ||
           a.y + a.height + gutter <= b.y + slack || b.y + b.height + gutter <= a.y + slack;
}

// Level `level` played to its end with the planet alive (mode 3).
SimTest::SavedGame WonLevel(int level)
{
    SimTest::SavedGame game;
    game.mode = 3;
    game.waves = {level, 64};
    game.waveState = 2;
    game.waveNumber = 2;
    game.score = 5000;
    game.kills = 400;
    game.seconds = 95;
    return game;
}

class PageGutterTest : public MainScreenFixture
{
protected:
    void TearDown() override
    {
        MainScreenFixture::TearDown();
        Vexel::Platform::SetScreenMetrics(320, 480, Vector2(0.0f, 0.0f));
    }

    // Every number written on a disc of the page now shown (kill thresholds,
    // badge counts) lies inside the disc, centred on it; returns the numbers.
    std::vector<std::string> CheckNumbersOnDiscs(std::string const& what)
    {
        std::vector<NumberOnDisc> found;
        CollectNumbersOnDiscs(screen, Vector2(0.0f, 0.0f), 1.0f, found);
        std::vector<std::string> texts;
        for (NumberOnDisc const& t : found)
        {
            texts.push_back(t.text);
            float reach = 0.0f;
            for (float x : {t.number.x, t.number.Right()})
                for (float y : {t.number.y, t.number.y + t.number.height})
                    reach = std::max(reach, std::hypot(x - t.disc.x, y - t.disc.y));
            EXPECT_LE(reach, t.radius + 0.01f) << what << ": \"" << t.text << "\" reaches " << reach
                                               << " px from its disc's centre; the radius is " << t.radius;
            EXPECT_NEAR(t.disc.x, t.number.Center().x, 0.01f) << what << ": \"" << t.text << "\"";
            EXPECT_NEAR(t.disc.y, t.number.Center().y, 0.01f) << what << ": \"" << t.text << "\"";
        }
        return texts;
    }

    // The name entry after level 1 won with all three awards, under its row
    // of award stars.
    void ShowNameEntryAfterAWonLevel()
    {
        screen->SetChosenLevel(1);
        screen->ShowPage(20, true);
        screen->OnPlayLevel(nullptr, Vector2());
        LoadGame(WonLevel(1).Bytes());
        Frame();
        ASSERT_EQ(3, Page());
        screen->ShowPage(5, true);
        Settle();
    }

    // Every pair of buttons of the page now shown; returns how many buttons.
    size_t CheckShownPage(std::string const& what)
    {
        std::vector<DrawnButton> buttons;
        CollectButtons(screen, Vector2(0.0f, 0.0f), 1.0f, buttons);
        const float gutter = kGutter * screen->GetMetrics().scale;
        for (size_t i = 0; i < buttons.size(); i++)
            for (size_t j = i + 1; j < buttons.size(); j++)
                EXPECT_TRUE(KeepApart(buttons[i].area, buttons[j].area, gutter))
                    << what << ": " << Describe(buttons[i]) << " and " << Describe(buttons[j])
                    << " are closer than " << gutter << " px";
        return buttons.size();
    }
};

TEST_F(PageGutterTest, ButtonsOfEveryPageKeepTheirGutterAtBothSizes)
{
    FirstRunDone();
    // Pages whose content depends on a choice also come in their variants:
    // a level without a kill award (0) and with one (1), the first stage and
    // the full Gauntlet.
    struct Shown
    {
        int page;
        int level;
        int stage;
    };
    std::vector<Shown> shown;
    for (int page = 0; page < Page::Count; page++)
        shown.push_back(Shown{page, 1, 0});
    shown.push_back(Shown{20, 0, 0});
    shown.push_back(Shown{21, 0, 8});

    const int sizes[2][2] = {{320, 480}, {640, 960}};
    for (auto const& size : sizes)
    {
        Vexel::Platform::SetScreenMetrics(size[0], size[1], Vector2(0.0f, 0.0f));
        Make();
        size_t total = 0;
        for (Shown const& s : shown)
        {
            screen->SetChosenLevel(s.level);
            screen->SetChosenStage(s.stage);
            screen->ShowPage(s.page, true);
            Settle();
            std::ostringstream what;
            what << size[0] << "x" << size[1] << " page " << s.page << " (level " << s.level << ", stage "
                 << s.stage << ")";
            total += CheckShownPage(what.str());
        }
        // The walk does find the buttons: the grids alone hold dozens.
        EXPECT_GT(total, 100u) << size[0];

        ShowNameEntryAfterAWonLevel();
        if (HasFatalFailure())
            return;
        EXPECT_GE(CheckShownPage(std::to_string(size[0]) + " name entry with awards"), 4u);
        Destroy();
    }
}

} // namespace

namespace
{

TEST_F(PageGutterTest, NumbersStayOnTheirStarsDiscsAtBothSizes)
{
    FirstRunDone();
    // Levels with three- and four-digit thresholds, a stage's four digits and
    // the full Gauntlet's five; the results block writes its threshold at
    // one and a half times the size. Then the progress badges of the grids.
    const int sizes[2][2] = {{320, 480}, {640, 960}};
    for (auto const& size : sizes)
    {
        Vexel::Platform::SetScreenMetrics(size[0], size[1], Vector2(0.0f, 0.0f));
        Make();
        const std::string at = std::to_string(size[0]) + "x" + std::to_string(size[1]);
        std::vector<std::string> seen;
        const struct
        {
            int page; // 20 shows a level, 21 a stage
            int chosen;
        } shown[] = {{20, 1}, {20, 46}, {21, 0}, {21, 8}};
        for (auto const& s : shown)
        {
            // Showing the current page again would not rebuild it.
            screen->ShowPage(1, true);
            if (s.page == 20)
                screen->SetChosenLevel(s.chosen);
            else
                screen->SetChosenStage(s.chosen);
            screen->ShowPage(s.page, true);
            Settle();
            const std::string what = (s.page == 20 ? " level " : " stage ") + std::to_string(s.chosen);
            for (std::string const& t : CheckNumbersOnDiscs(at + what))
                seen.push_back(t);
        }
        // The badges of the stage grid (two-digit counts of stars still to
        // earn) and of a level grid no game here touches (one digit).
        for (int page : {11, 13})
        {
            screen->ShowPage(page, true);
            Settle();
            const std::vector<std::string> counts = CheckNumbersOnDiscs(at + " page " + std::to_string(page));
            ASSERT_EQ(8u, counts.size()) << at << " page " << page;
            EXPECT_EQ(page == 11 ? 2u : 1u, counts[0].size()) << at << " page " << page;
        }
        ShowNameEntryAfterAWonLevel();
        if (HasFatalFailure())
            return;
        for (std::string const& t : CheckNumbersOnDiscs(at + " name entry"))
            seen.push_back(t);
        const std::string gauntlet = std::to_string(AllAwards::GetGroupAward(8)->GetValue());
        EXPECT_EQ((std::vector<std::string>{"290", "1983", "1200", gauntlet, "290"}), seen) << at;
        EXPECT_EQ(5u, gauntlet.size());

        Destroy();
    }
}

} // namespace
