// The page builders and page contents headless: a main screen on the real UI
// manager with fonts of fixed advances, its pages built into a PageBuild and
// looked at element by element.
#include "engine/graphics/BlendMode.h"
#include "engine/graphics/TileId.h"
#include "engine/graphics/type/LinotypeBatch.h"
#include "engine/ui/UIManager.h"
#include "game/audio/GameMusic.h"
#include "game/frontend/FrontEndTables.h"
#include "game/frontend/MainScreen.h"
#include "game/frontend/MenuBeepHelper.h"
#include "game/frontend/elements/LeaderboardPageElement.h"
#include "game/frontend/elements/NumberSelectionElement.h"
#include "game/frontend/elements/ScaleElement.h"
#include "game/frontend/elements/TopScoresElement.h"
#include "game/frontend/pages/PageRules.h"
#include "game/frontend/pages/PageTable.h"
#include "game/frontend/text/HelpTexts.h"
#include "game/frontend/text/LevelDescriptions.h"
#include "game/play/GameScreen.h"
#include "game/scores/Awards.h"
#include "game/scores/GamePrefs.h"
#include "game/widgets/TitleBarText.h"
#include "game/widgets/UICheckButton.h"
#include "game/widgets/UILinotypeElement.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/UITextButton.h"
#include "game/widgets/UITextureButton.h"
#include "tests/frontend/FrontEndTestSupport.h"
#include "tests/support/TempDirectory.h"
#include "tests/ui/UITestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

using FrontEndTest::ExpectNear;
using Vexel::Graphics::BlendMode;
using Vexel::Graphics::TileId;
using Vexel::UI::Element;

namespace
{

// Music requests, kept instead of played.
class MusicLog : public GameMusic::IMusicPlayer
{
public:
    // Installs this log as the music player before any MainScreen exists, because fixture members
    // are built before SetUp runs. It keeps the earlier player so that it can be put back.
    MusicLog() : previous(GameMusic::SetPlayer(this)) {}
    ~MusicLog() override
    {
        // The earlier player is put back before Reset, so GameMusic never keeps a pointer to this
        // log after the log is destroyed. Reset then clears GameMusic's own state for the next
        // test.
        GameMusic::SetPlayer(previous);
        GameMusic::Reset();
    }
    // Records only the track name and ignores the other arguments. It returns the number of
    // requests so far as the handle, so the first request gets 1, the second 2, and each handle is
    // distinct and nonzero.
    int Play(std::string const& name, int, int, float, float) override
    {
        played.push_back(name);
        return int(played.size());
    }
    // Every track reports state 1 and StopCurrent does nothing, so a request stays in `played`
    // once it is made.
    int GetTrackState(int) override { return 1; }
    void StopCurrent(bool, float) override {}

    std::vector<std::string> played;

private:
    GameMusic::IMusicPlayer* previous;
};

// Builds a fresh MainScreen for each test, with its own save folder. It hands back page contents
// the way ShowPage would receive them, and offers helpers to find elements by type, tile and text.
class PageBuilders : public ::testing::Test
{
protected:
    // Every test starts at 320×480; LayoutAtTwiceTheSize calls Start again with another size.
    void SetUp() override { Start(320, 480); }

    // Calls Stop first, so a second Start replaces the screen and the preference state instead of
    // stacking a new set on top.
    void Start(int width, int height)
    {
        Stop();
        UITest::ResetUIState();
        Vexel::Platform::SetScreenMetrics(width, height, Vector2(0.0f, 0.0f));
        // The save folder must point at the temporary directory before GamePrefs::Load. Otherwise
        // preferences and awards would be read from and written to the user's real data folder.
        saveFolder.reset(new ScopedEnvironment("XDG_DATA_HOME", saves.Path()));
        // Unloading before Load drops any preferences or awards still cached from an earlier test,
        // so each test starts from an empty save.
        GamePrefs::Unload();
        AllAwards::Unload();
        GamePrefs::Load();
        // These preferences are set before the MainScreen is created, so the screen starts from
        // them (first run done, tilt off).
        GamePrefs::MarkFirstRunDone();
        GamePrefs::SetTiltControls(false);
        screen = new MainScreen();
        // The screen is attached to the real UI manager, so the pages it shows go through the real
        // layout.
        Vexel::UI::UIManager::AttachElement(screen, 0);
    }

    void Stop()
    {
        // Does nothing when no screen exists, so calling Stop again, or from TearDown after an
        // earlier Stop, is harmless.
        if (!screen)
            return;
        // The UI state is reset before the screen is deleted. Preferences and awards are unloaded
        // while the environment variable still points at the temporary folder, and only then is
        // the variable restored.
        UITest::ResetUIState();
        delete screen;
        screen = nullptr;
        GamePrefs::Unload();
        AllAwards::Unload();
        saveFolder.reset();
    }

    void TearDown() override
    {
        // The fixture owns the elements of the last Build and deletes them before the screen goes
        // away.
        for (Element* e : built.elements)
            delete e;
        built.elements.clear();
        Stop();
        // Puts the metrics back to the default size, so a test that resized the screen does not
        // affect the next one.
        Vexel::Platform::SetScreenMetrics(320, 480, Vector2(0.0f, 0.0f));
    }

    // The page's content as ShowPage would get it, coming from `from`.
    PageBuild& Build(int page, int from = 1)
    {
        // Deletes the elements of the previous Build. Any reference returned by an earlier Build
        // therefore becomes invalid here.
        for (Element* e : built.elements)
            delete e;
        built = PageBuild();
        built.page = page;
        built.previousPage = from;
        // `from` only reaches the builders through previousPage; ShowPage below is called without
        // it.
        built.titleKind = PageTable[page].titleKind;
        // The content builders read the current page, as ShowPage sets it.
        if (screen->GetCurrentPage() != page)
            screen->ShowPage(page, true);
        // Clears the list again just before building, so the returned list holds only what
        // BuildPageContent adds.
        for (Element* e : built.elements)
            delete e;
        built.elements.clear();
        // The result is the fixture's own member. It stays valid until the next Build or TearDown,
        // and its elements must not be deleted by the test.
        screen->BuildPageContent(built);
        return built;
    }

    // Shortcuts to the screen's menu metrics. Cs is the content scale that all expected sizes are
    // multiplied by; LayoutAtTwiceTheSize expects it to be 1 at 640×960.
    MenuMetrics const& M() const { return screen->GetMetrics(); }
    float Cs() const { return screen->GetMetrics().contentScale; }
    // Reads the portrait position and the alignment flags, the values the builders set on each
    // element's layout.
    static Vector2 Pos(Element* e) { return e->GetLayout().position.positionPortrait; }
    static uint32_t Align(Element* e) { return e->GetLayout().position.alignment; }

    template <class T> static std::vector<T*> All(std::vector<Element*> const& elements)
    {
        // Looks only at the top-level elements and keeps their order. Deep, below, searches whole
        // subtrees instead.
        std::vector<T*> out;
        for (Element* e : elements)
            if (T* t = dynamic_cast<T*>(e))
                out.push_back(t);
        return out;
    }
    template <class T> static void Collect(Element* e, std::vector<T*>& out)
    {
        // Depth-first, each parent before its children and the children in index order. A test's
        // "first text" or "first picture" therefore means the first one in this order.
        if (T* t = dynamic_cast<T*>(e))
            out.push_back(t);
        for (int i = 0; i < e->GetChildCount(); i++)
            Collect(e->GetChild(i), out);
    }
    template <class T> static std::vector<T*> Deep(Element* e)
    {
        std::vector<T*> out;
        Collect(e, out);
        return out;
    }
    static int TileOf(Element* e)
    {
        UITextureButton* b = dynamic_cast<UITextureButton*>(e);
        // Returns -1 for anything that is not a texture button or has no tile, so tests can use -1
        // to mean "no picture".
        return b && b->GetTile() ? int(b->GetTile()->id) : -1;
    }
    static std::string TextOf(Element* e)
    {
        std::string all;
        // Joins every line of every text element in the subtree, each followed by "|". For
        // example, lines "Waves:" and "One" give "Waves:|One|", and an element with no text gives
        // "".
        for (UILinotypeElement* t : Deep<UILinotypeElement>(e))
            for (LinotypeLine const& line : t->GetLines())
                all += line.text + "|";
        return all;
    }

    // These members are built before SetUp. The fake fonts give every glyph a fixed advance, which
    // lets tests compute text sizes exactly.
    TextWidgetTest::FakeWidgetFonts fonts;
    FrontEndTest::SoundLog sounds;
    MusicLog music;
    // Declared before saveFolder, so the temporary directory is destroyed after the environment
    // variable that points at it.
    TempDirectory saves;
    std::unique_ptr<ScopedEnvironment> saveFolder;
    MainScreen* screen = nullptr;
    // The latest page build returned by Build. The fixture owns its elements.
    PageBuild built;
};

TEST_F(PageBuilders, TitlePageHasFourTiltedBigButtons)
{
    // The title page is the default first page, and its content comes only from the four big
    // buttons.
    PageBuild& b = Build(1);
    ASSERT_EQ(4u, b.elements.size());
    const struct
    {
        Vector2 slot;
        int tile;
        int page;
    } cases[] = {{{1, -1}, TileId::BigButtonQuickstart, 8},
                 {{-1, -1}, TileId::BigButtonClassic, 9},
                 {{-1, 1}, TileId::BigButtonGauntlet, 10},
                 {{1, 1}, TileId::BigButtonSelect, 11}};
    for (size_t i = 0; i < 4; i++)
    {
        Element* e = b.elements[i];
        EXPECT_EQ(cases[i].tile, TileOf(e));
        // Each slot sits half a cell from the centre and is then rotated. For example, slot (1,-1)
        // becomes (0.5,-0.5) before rotating by 0.045. The result is scaled by the big-button cell
        // and shifted by buttonShift and a fixed -21·Cs in y.
        const Vector2 p = (cases[i].slot * 0.5f).Rotate(0.045f);
        ExpectNear(p * M().bigButtonCell + M().buttonShift + Vector2(0.0f, -21.0f * Cs()), Pos(e),
                   "big button");
        EXPECT_EQ(0u, Align(e));
        ExpectNear(M().bigButtonCell, e->GetSize(), "big button cell");
        // Beep variant 0 is the ordinary click sound; the back buttons use variant 1 (see
        // BindingByTileAndTheBackBeep).
        EXPECT_EQ(0, MenuBeepHelper::Instance().GetVariant(e));
    }
    // Pressing one opens its mode page.
    Element* classic = b.elements[1];
    // Raising Clicked by hand runs the bound handler without any input. The classic button should
    // open page 9, the page listed for it in cases.
    classic->Clicked.Raise(classic, Vector2(0.0f, 0.0f));
    EXPECT_EQ(9, screen->GetCurrentPage());
}

TEST_F(PageBuilders, GauntletGridHoldsStagesInGridOrderWithBadges)
{
    PageBuild& b = Build(10);
    // Nine stages, each a picture button followed by its badge, so button k sits at index 2k and
    // its badge at 2k+1.
    ASSERT_EQ(18u, b.elements.size()); // button, badge, button, badge, ...
    for (int k = 0; k < 9; k++)
    {
        Element* button = b.elements[size_t(2 * k)];
        Element* badge = b.elements[size_t(2 * k + 1)];
        // GridOrder maps the grid slot to the stage shown there. Stage item 8 uses the gauntlet
        // picture, and the others use consecutive stage pictures.
        const int item = GridOrder[k];
        EXPECT_EQ(item == 8 ? TileId::GauntletPicture : TileId::FirstStagePicture + item, TileOf(button))
            << k;
        // k % 3 − 1 and k / 3 − 1 each run from −1 to 1. For example, k = 4 gives (0,0), the
        // centre, and k = 8 gives (1,1).
        ExpectNear(Vector2(float(k % 3 - 1), float(k / 3 - 1)) * M().gridButtonCell + M().buttonShift,
                   Pos(button), "grid cell");
        // The badge sits on the button's corner, 0.4 of its size across in x and −0.4 in y.
        ExpectNear(Pos(button) + button->GetSize() * Vector2(0.4f, -0.4f), Pos(badge), "badge corner");
        ExpectNear(Vector2(52.0f, 52.0f) * Cs(), badge->GetSize(), "badge size");
        // Nothing earned yet: the red badge with every star still to earn.
        EXPECT_EQ(TileId::BadgeNone, TileOf(badge)) << k;
        Award* award = AllAwards::GetGroupAward(item);
        // With no award earned, the badge shows the group's total stars, for example "3|" for
        // three.
        EXPECT_EQ(std::to_string(award->GetMaxStars()) + "|", TextOf(badge)) << k;
    }
}

TEST_F(PageBuilders, LevelGridBadgesFollowTheStarsEarned)
{
    // Level 1: every star; level 2: one of three; level 0 (no kill star):
    // none of its two.
    AllAwards::GetAward(1)->SetAchieved();
    // Awards are set before Build, because the badges read them while the page is being built.
    AllAwards::GetAward(1)->SetFlag1();
    AllAwards::GetAward(1)->SetFlag2();
    AllAwards::GetAward(2)->SetFlag1();
    PageBuild& b = Build(12);
    // Eight levels on this page, again as button and badge pairs.
    ASSERT_EQ(16u, b.elements.size());
    const struct
    {
        int level;
        int tile;
        const char* text;
        Color colour;
    } cases[] = {
        {0, TileId::BadgeNone, "2|", Color(255, 127, 127, 255)},
        {1, TileId::BadgeComplete, "", Color()},
        {2, TileId::BadgeSome, "2|", Color(127, 212, 255, 255)},
    };
    for (auto const& c : cases)
    {
        Element* button = b.elements[size_t(2 * c.level)];
        Element* badge = b.elements[size_t(2 * c.level + 1)];
        EXPECT_EQ(TileId::FirstLevel + c.level, TileOf(button));
        EXPECT_EQ(c.tile, TileOf(badge)) << c.level;
        EXPECT_EQ(c.text, TextOf(badge)) << c.level;
        std::vector<UILinotypeElement*> numbers = Deep<UILinotypeElement>(badge);
        // A complete badge shows no number, so the colour check runs only for the level 0 and
        // level 2 cases.
        if (!numbers.empty())
        {
            EXPECT_EQ(c.colour.Packed(), numbers[0]->GetLines()[0].colour.Packed()) << c.level;
        }
    }
    // The third row's two buttons stand centred.
    ExpectNear(Vector2(-0.5f, 1.0f) * M().gridButtonCell + M().buttonShift, Pos(b.elements[12]), "seventh");
    ExpectNear(Vector2(0.5f, 1.0f) * M().gridButtonCell + M().buttonShift, Pos(b.elements[14]), "eighth");
}

TEST_F(PageBuilders, BadgeNumbersOfTenOrMoreUseTheSmallerFontFittedToTheDisc)
{
    // Build is called only to get a button to hang the test badges on.
    Build(11);
    Element* button = built.elements[0];
    const struct
    {
        int total;
        float font;
    } cases[] = {{9, 45.0f}, {10, 32.0f}, {24, 32.0f}};
    for (auto const& c : cases)
    {
        // The badge is made outside any page, so the test owns it and deletes it at the end of
        // each case.
        Element* badge = screen->MakeProgressBadge(button, 0, c.total);
        std::vector<UILinotypeElement*> number = Deep<UILinotypeElement>(badge);
        ASSERT_EQ(1u, number.size());
        EXPECT_EQ(std::to_string(c.total) + "|", TextOf(badge));
        // One line of the fixed-advance font is as tall as its size and half
        // as wide a character. At its size the count would reach past the
        // badge's disc, so it takes the largest font that fits.
        const float size = c.font * Cs();
        const std::string digits = std::to_string(c.total);
        const float radius = kBadgeDiscRadius * 52.0f * Cs();
        // For "24": size is 32·Cs, and the estimated block is two half-size glyphs wide and one
        // size tall, that is (32·Cs, 32·Cs). FitFontToDisc shrinks that block until it fits the
        // disc radius. The number's height must match the fitted value.
        const float fitted = FitFontToDisc(size, Vector2(0.5f * size * float(digits.size()), size), radius);
        EXPECT_LT(fitted, size) << c.total;
        EXPECT_NEAR(fitted, number[0]->GetSize().y, 1e-3f) << c.total;
        const Vector2 box = number[0]->GetTextBatch()->GetGlyphBounds().Size();
        // Half the diagonal of the laid-out glyph box must stay within the disc, so the corners of
        // the number never stick out.
        EXPECT_LE(0.5f * std::sqrt(box.x * box.x + box.y * box.y), radius) << c.total;
        // Centred on the badge, where the disc is (the fixed-advance font's
        // glyphs fill its laid-out block).
        EXPECT_EQ(0.0f, number[0]->GetLayout().position.positionPortrait.x);
        EXPECT_EQ(0.0f, number[0]->GetLayout().position.positionPortrait.y);
        delete badge;
    }
}

TEST_F(PageBuilders, ActionRowsOfTheModeStageAndLevelPages)
{
    // H is the screen height at the default 320×480. The action rows are placed from the page edge
    // at H/2, going inward in whole and half button heights.
    const float H = 480.0f, bh = M().buttonCell.y;
    // The left column mirrors bottomButtonPosition in x.
    const Vector2 left = M().bottomButtonPosition * Vector2(-1, 1), right = M().bottomButtonPosition;
    // Level 1 has a kill threshold, level 0 none.
    const struct
    {
        int page;
        int level;
        std::vector<int> tiles;
        std::vector<Vector2> positions;
    } cases[] = {
        {9,
         0,
         {TileId::ButtonPlay, TileId::ButtonTips, TileId::ButtonLeaderboard},
         {{0, H / 2 - bh}, left + Vector2(0, H / 2 - 1.5f * bh), right + Vector2(0, H / 2 - 1.5f * bh)}},
        {8,
         0,
         {TileId::ButtonPlay, TileId::ButtonTips, TileId::ButtonLeaderboard},
         {{0, H / 2 - bh}, left + Vector2(0, H / 2 - 1.5f * bh), right + Vector2(0, H / 2 - 1.5f * bh)}},
        {20,
         1,
         {TileId::PlayLevel, TileId::ButtonEndless, TileId::ButtonPractice, TileId::ButtonTips,
          TileId::ButtonLeaderboard},
         {{0, H / 2 - 1.5f * bh},
          left + Vector2(0, H / 2 - 1.5f * bh),
          right + Vector2(0, H / 2 - 1.5f * bh),
          left + Vector2(0, H / 2 - 2.5f * bh),
          right + Vector2(0, H / 2 - 2.5f * bh)}},
        {20,
         0,
         {TileId::PlayLevel, TileId::ButtonEndless, TileId::ButtonPractice, TileId::ButtonTips},
         {{0, H / 2 - 1.5f * bh},
          left + Vector2(0, H / 2 - 1.5f * bh),
          right + Vector2(0, H / 2 - 1.5f * bh),
          left + Vector2(0, H / 2 - 2.5f * bh)}},
    };
    for (auto const& c : cases)
    {
        // Set before Build, because the level page's builder reads the chosen level.
        screen->SetChosenLevel(c.level);
        PageBuild& b = Build(c.page);
        // Only the texture buttons, in the order they were added. That order is the row's order:
        // play first, then left, right, then the next row.
        std::vector<UITextureButton*> buttons = All<UITextureButton>(b.elements);
        ASSERT_EQ(c.tiles.size(), buttons.size()) << c.page << "/" << c.level;
        for (size_t i = 0; i < buttons.size(); i++)
        {
            EXPECT_EQ(c.tiles[i], TileOf(buttons[i])) << c.page << " #" << i;
            ExpectNear(c.positions[i], Pos(buttons[i]), "action button");
            EXPECT_EQ(0u, Align(buttons[i]));
        }
        // The block and the top-scores list follow the row; the list is
        // shorter without a kill award.
        std::vector<TopScoresElement*> lists = All<TopScoresElement>(b.elements);
        ASSERT_EQ(1u, lists.size());
        // The list is taller (240·Cs against 180·Cs) in every case except the level page for level
        // 0, the one without a kill award.
        const bool hasAward = c.page != 20 || c.level != 0;
        EXPECT_NEAR((hasAward ? 240.0f : 180.0f) * Cs(), lists[0]->GetSize().y, 1e-3f) << c.page;
        // The list is added last, after the action row and the block.
        EXPECT_EQ(lists[0], b.elements.back());
    }
    // The play-level button is the tall one.
    Build(20);
    ExpectNear(M().tallButtonCell, built.elements[0]->GetSize(), "play level cell");
}

TEST_F(PageBuilders, ActionRowReportsItsHeight)
{
    const float H = 480.0f, bh = M().buttonCell.y;
    // MakeActionRow reads the current page, so the page is shown before each call.
    screen->ShowPage(23, true);
    std::vector<Element*> none;
    // A page without actions adds no buttons and reports the half height.
    EXPECT_FLOAT_EQ(H / 2.0f, screen->MakeActionRow(none, nullptr));
    EXPECT_TRUE(none.empty());
    screen->ShowPage(9, true);
    std::vector<Element*> endless;
    // Measured to the lowest top edge, the play button's: the content may
    // reach down between the tips and leaderboard buttons beside it.
    EXPECT_FLOAT_EQ(1.5f * bh, screen->MakeActionRow(endless, nullptr));
    EXPECT_EQ(3u, endless.size());
    // MakeActionRow hands its elements to the caller's vector, so the test deletes them.
    for (Element* e : endless)
        delete e;
}

TEST_F(PageBuilders, BindingByTileAndTheBackBeep)
{
    const struct
    {
        int tile;
        int variant;
    } cases[] = {{TileId::ButtonBack, 1},
                 {TileId::ButtonPlay, 0},
                 {TileId::ButtonLeaderboard, 0},
                 {TileId::ButtonTips, 0},
                 {TileId::PillBlue, 0}};
    for (auto const& c : cases)
    {
        // A standalone button, so that only BindButtonByTile decides its beep and its handlers.
        auto* button = new UITextureButton(Vexel::UI::ElementLayout(), MenuTile(c.tile), Vector2(10, 10),
                                           BlendMode::Alpha, screen->GetFirstBatch(),
                                           screen->GetSecondBatch(), true, Color(255, 255, 255, 255), false);
        screen->BindButtonByTile(button);
        EXPECT_EQ(c.variant, MenuBeepHelper::Instance().GetVariant(button)) << c.tile;
        // The pill gets one Clicked subscriber, and each of the other tiles gets one more.
        EXPECT_EQ(c.tile == TileId::PillBlue ? 1u : 2u, button->Clicked.SubscriberCount()) << c.tile;
        delete button;
    }
    // The leaderboard button opens the leaderboard.
    screen->ShowPage(9, true);
    PageBuild& b = Build(9);
    // On page 9 the third texture button is the leaderboard button, after play and tips.
    Element* leaderboard = All<UITextureButton>(b.elements)[2];
    leaderboard->Clicked.Raise(leaderboard, Vector2(0, 0));
    EXPECT_EQ(6, screen->GetCurrentPage());
}

TEST_F(PageBuilders, LevelDescriptionBlock)
{
    // Level 7: threshold 520, difficulty 2; level 47 difficulty 7 (two rows).
    for (int level : {7, 47, 0})
    {
        Element* block = screen->MakeLevelDescriptionBlock(level, 0);
        ASSERT_NE(nullptr, dynamic_cast<ScaleElement*>(block));
        ExpectNear(Vector2(600, 250) * Cs(), block->GetSize(), "block");
        std::vector<UITextureButton*> buttons = Deep<UITextureButton>(block);
        std::vector<int> stars, pips;
        int picture = -1;
        for (UITextureButton* b : buttons)
        {
            const int t = TileOf(b);
            // Sorts the block's buttons into award stars, difficulty pips and the level picture by
            // tile range. Any other tile is ignored.
            if (t >= TileId::AwardKills && t <= TileId::AwardPerfection)
                stars.push_back(t);
            else if (t == TileId::DifficultyPip)
                pips.push_back(t);
            else if (t >= TileId::FirstLevel && t <= TileId::LastLevel)
                picture = t;
        }
        Award* award = AllAwards::GetAward(level);
        // The kill star appears only when the award has a threshold value of 1 or more.
        const std::vector<int> expected =
            award->GetValue() >= 1
                ? std::vector<int>{TileId::AwardKills, TileId::AwardNoCannon, TileId::AwardPerfection}
                : std::vector<int>{TileId::AwardNoCannon, TileId::AwardPerfection};
        EXPECT_EQ(expected, stars) << level;
        EXPECT_EQ(size_t(GetLevelDescription(level)->difficulty), pips.size()) << level;
        EXPECT_EQ(TileId::FirstLevel + level, picture);
        const std::string text = TextOf(block);
        // The labels and values are separate lines that follow each other, which the "|"
        // separators make visible.
        EXPECT_NE(std::string::npos, text.find("Waves:|One|Duration:|")) << text;
        EXPECT_NE(std::string::npos, text.find(GetLevelDescription(level)->description)) << text;
        if (award->GetValue() >= 1)
        {
            // The threshold is drawn as its own line, for example "520|" for level 7.
            EXPECT_NE(std::string::npos, text.find(std::to_string(award->GetValue()) + "|")) << text;
        }
        delete block;
    }
}

TEST_F(PageBuilders, DifficultyPipsZigzagFromSix)
{
    // Both blocks are built directly from the description table, with no handler and no parent.
    Element* five = screen->MakeDescriptionBlock(nullptr, &LevelDescriptions[35], LevelTile(35),
                                                 Vexel::Action<Element*, Vector2 const&>(), 0);
    Element* seven = screen->MakeDescriptionBlock(nullptr, &LevelDescriptions[47], LevelTile(47),
                                                  Vexel::Action<Element*, Vector2 const&>(), 0);
    auto pips = [](Element* block)
    {
        std::vector<Vector2> out;
        for (UITextureButton* b : Deep<UITextureButton>(block))
            if (TileOf(b) == TileId::DifficultyPip)
                out.push_back(Pos(b));
        return out;
    };
    // `five` lays its pips out in one row; `seven` alternates between two rows.
    std::vector<Vector2> row = pips(five), zigzag = pips(seven);
    ASSERT_EQ(size_t(LevelDescriptions[35].difficulty), row.size());
    ASSERT_EQ(size_t(LevelDescriptions[47].difficulty), zigzag.size());
    const float pipW = MenuTile(TileId::DifficultyPip)->size.x * Cs(),
                pipH = MenuTile(TileId::DifficultyPip)->size.y * Cs();
    for (size_t i = 1; i < row.size(); i++)
    {
        // In a single row, each pip sits one pip width right of the one before, at the same y.
        EXPECT_NEAR(pipW, row[i].x - row[i - 1].x, 1e-3f);
        EXPECT_NEAR(row[0].y, row[i].y, 1e-3f);
    }
    for (size_t i = 1; i < zigzag.size(); i++)
    {
        EXPECT_NEAR(pipW * 0.5f, zigzag[i].x - zigzag[i - 1].x, 1e-3f);
        // In the zigzag, each pip advances half a pip width. Odd-numbered pips sit 0.866·pipH off
        // the first pip's y. For example, pip 1 is at y0 + 0.866·pipH, pip 2 is back at y0, and
        // pip 3 is down again.
        EXPECT_NEAR(zigzag[0].y + (i % 2 ? pipH * 0.866f : 0.0f), zigzag[i].y, 1e-3f);
    }
    // Without an award only the two other stars, stacked about the middle.
    std::vector<UITextureButton*> stars;
    for (UITextureButton* b : Deep<UITextureButton>(five))
        if (TileOf(b) >= TileId::AwardKills && TileOf(b) <= TileId::AwardPerfection)
            stars.push_back(b);
    ASSERT_EQ(2u, stars.size());
    // The two stars sit symmetrically about y = 0.
    EXPECT_NEAR(-Pos(stars[0]).y, Pos(stars[1]).y, 1e-3f);
    delete five;
    delete seven;
}

TEST_F(PageBuilders, ThresholdFontOnTheKillStar)
{
    // 999 and 10000 are not achieved and 1000 is. Each case pairs one award with the font factor
    // and alpha expected for it; the large case also uses scale 1.5.
    Award small(999), middle(1000), large(10000);
    middle.SetAchieved();
    const struct
    {
        Award* award;
        float factor;
        float scale;
        int alpha;
    } cases[] = {{&small, 38.0f, 1.0f, 191}, {&middle, 33.5f, 1.0f, 204}, {&large, 28.0f, 1.5f, 191}};
    for (auto const& c : cases)
    {
        // A star not laid out yet leaves the font as its factor gives it.
        Element star(Vexel::UI::ElementLayout(), 0);
        // A plain element with no layout size, so no fitting happens and the raw font size shows
        // through.
        screen->AddAwardThreshold(&star, c.award, c.scale);
        std::vector<UILinotypeElement*> text = Deep<UILinotypeElement>(&star);
        ASSERT_EQ(1u, text.size());
        EXPECT_EQ(std::to_string(c.award->GetValue()) + "|", TextOf(&star));
        EXPECT_NEAR(Cs() * c.factor * c.scale, text[0]->GetSize().y, 1e-3f) << c.award->GetValue();
        // The alpha may differ by 1, which allows for rounding.
        EXPECT_NEAR(c.alpha, text[0]->GetLines()[0].colour.a, 1) << c.award->GetValue();

        // On a star image of the award art, the number shrinks to fit the
        // star's dark disc, and on a star far larger keeps its size.
        for (float image : {MenuTile(TileId::AwardKills)->size.x * Cs() * c.scale, 1000.0f})
        {
            const Vector2 size(image, image);
            UITextureButton drawn(Vexel::UI::ElementLayout(Vexel::UI::ElementPosition(Vector2(0.0f, 0.0f), 0),
                                                           size + Vector2(8.0f, 8.0f), 1.0f, true),
                                  MenuTile(TileId::AwardKills), size, BlendMode::Alpha, nullptr, nullptr,
                                  true, Color(), false);
            screen->AddAwardThreshold(&drawn, c.award, c.scale);
            std::vector<UILinotypeElement*> fitted = Deep<UILinotypeElement>(&drawn);
            ASSERT_EQ(1u, fitted.size());
            const Vector2 box = fitted[0]->GetTextBatch()->GetGlyphBounds().Size();
            // The disc radius and the drop below the centre are both fractions of the image size.
            const float radius = kThresholdDiscRadius * image;
            EXPECT_LE(0.5f * std::sqrt(box.x * box.x + box.y * box.y), radius + 1e-3f)
                << c.award->GetValue() << " on " << image;
            // Fitting only ever shrinks the number, never enlarges it beyond its unfitted font
            // size.
            EXPECT_LE(box.y, Cs() * c.factor * c.scale + 1e-3f) << c.award->GetValue() << " on " << image;
            if (image > 500.0f)
            {
                EXPECT_NEAR(Cs() * c.factor * c.scale, box.y, 1e-3f) << c.award->GetValue();
            }
            // Centred on the disc, a little below the image's middle (the
            // fixed-advance font's glyphs fill its laid-out block).
            EXPECT_NEAR(kThresholdDiscDrop * image, fitted[0]->GetLayout().position.positionPortrait.y,
                        1e-3f);
        }
    }
    // A null star must be ignored.
    screen->AddAwardThreshold(nullptr, &small, 1.0f); // nothing, no crash
}

TEST_F(PageBuilders, StageBlocksAndTheFullGauntlet)
{
    for (int stage : {0, 7, 8, 12})
    {
        Element* block = screen->MakeStageDescriptionBlock(stage, 0);
        int picture = -1;
        for (UITextureButton* b : Deep<UITextureButton>(block))
            if (TileOf(b) >= TileId::GauntletPicture && TileOf(b) <= TileId::LastStagePicture)
                picture = TileOf(b);
        // Stages above 8 show the same picture and text as stage 8, so 12 is expected to match 8.
        const int row = stage > 8 ? 8 : stage;
        EXPECT_EQ(row == 8 ? 168 : 169 + row, picture) << stage;
        EXPECT_NE(std::string::npos, TextOf(block).find(GauntletDescriptions[row].description)) << stage;
        delete block;
    }
}

TEST_F(PageBuilders, ResultsBlockCountsTheAwardsOfTheGame)
{
    // No award in an endless game: no block.
    screen->GetGameScreen()->GetSimulation().StartGame(1, 1);
    EXPECT_EQ(nullptr, screen->MakeResultsAwardsBlock());
    // A level with a kill threshold: three stars and the threshold.
    screen->GetGameScreen()->GetSimulation().StartGameAtLevel(1, 3, 1);
    Element* block = screen->MakeResultsAwardsBlock();
    ASSERT_NE(nullptr, block);
    // One line of text, then the threshold value as a second line.
    EXPECT_EQ(std::string("No awards...|290|"), TextOf(block));
    std::vector<int> tiles;
    std::vector<float> xs;
    for (UITextureButton* b : Deep<UITextureButton>(block))
        if (TileOf(b) >= TileId::AwardKills && TileOf(b) <= TileId::AwardPerfection)
        {
            tiles.push_back(TileOf(b));
            xs.push_back(Pos(b).x);
        }
    EXPECT_EQ((std::vector<int>{TileId::AwardKills, TileId::AwardNoCannon, TileId::AwardPerfection}), tiles);
    // The stars are 1.5 times the badge width apart. The positions are compared exactly, as whole
    // multiples of that width.
    const float starW = MenuTile(TileId::BadgeSome)->size.x * Cs() * 1.5f;
    EXPECT_EQ((std::vector<float>{-starW, 0.0f, starW}), xs);
    delete block;
    // Level 0 has no kill star: two, centred.
    screen->GetGameScreen()->GetSimulation().StartGameAtLevel(0, 3, 1);
    block = screen->MakeResultsAwardsBlock();
    ASSERT_NE(nullptr, block);
    xs.clear();
    for (UITextureButton* b : Deep<UITextureButton>(block))
        if (TileOf(b) >= TileId::AwardKills && TileOf(b) <= TileId::AwardPerfection)
            xs.push_back(Pos(b).x);
    // With two stars, each sits half a width from the centre.
    EXPECT_EQ((std::vector<float>{-starW / 2.0f, starW / 2.0f}), xs);
    delete block;
}

TEST_F(PageBuilders, EndlessBlocks)
{
    // Set before the block is built, so the slider starts from the stored wave.
    GamePrefs::SetStartingWave(17);
    // The block is made while page 8 is showing, as it would be on that page.
    screen->ShowPage(8, true);
    Element* quick = screen->MakeEndlessBlock(true);
    std::vector<UISlider*> sliders = Deep<UISlider>(quick);
    ASSERT_EQ(1u, sliders.size());
    EXPECT_EQ(std::string("Select a starting wave:|"), TextOf(quick));
    sliders[0]->Changed.Raise(sliders[0], 42);
    EXPECT_EQ(42, GamePrefs::GetStartingWave());
    // A value above the range is stored as 99.
    sliders[0]->Changed.Raise(sliders[0], 140);
    EXPECT_EQ(99, GamePrefs::GetStartingWave());
    delete quick;

    Element* classic = screen->MakeEndlessBlock(false);
    EXPECT_EQ(
        std::string("Survive as long as you can!\n\nTry not to think about why the planet only built one "
                    "orbital defense cannon. It's kind of a plot hole...|"),
        TextOf(classic));
    // The classic block has only its text and no slider.
    EXPECT_TRUE(Deep<UISlider>(classic).empty());
    delete classic;
}

TEST_F(PageBuilders, InfoBlocksWithAndWithoutAPicture)
{
    Element* plain = screen->MakeInfoBlock(nullptr, Vector2(0, 0), "Text");
    // Without a picture the block holds only the text, centred.
    ASSERT_EQ(1, plain->GetChildCount());
    ExpectNear(Vector2(0, 0), Pos(plain->GetChild(0)), "centred text");
    delete plain;
    const Vector2 size = M().textBlockSize;
    Element* pictured = screen->MakeInfoBlock(MenuTile(TileId::HelpStripBasic), size, "Text");
    ASSERT_EQ(2, pictured->GetChildCount());
    const float blockH = 640.0f * Cs();
    // The picture is placed 640·Cs from the bottom of the block and the text 28·Cs past its bottom
    // edge. Both are given as y offsets from the block's centre.
    ExpectNear(Vector2(0, (size.y - blockH) / 2.0f), Pos(pictured->GetChild(0)), "picture at the top");
    ExpectNear(Vector2(0, size.y / 2.0f + 28.0f * Cs()), Pos(pictured->GetChild(1)), "text below");
    delete pictured;
}

TEST_F(PageBuilders, HelpAndTipsPages)
{
    const struct
    {
        int page;
        int tile;
    } cases[] = {{30, -1},
                 {31, TileId::AwardsHelp},
                 {36, -1},
                 {37, TileId::HelpStripBasic},
                 {38, TileId::HelpStripSpawners},
                 {39, TileId::HelpStripLanders},
                 {40, TileId::HelpStripBuilders},
                 {41, TileId::HelpStripBosses},
                 {42, TileId::HelpStripSpawnerBosses}};
    for (auto const& c : cases)
    {
        PageBuild& b = Build(c.page);
        ASSERT_EQ(1u, b.elements.size()) << c.page;
        std::vector<UITextureButton*> pictures = Deep<UITextureButton>(b.elements[0]);
        EXPECT_EQ(c.tile, pictures.empty() ? -1 : TileOf(pictures[0])) << c.page;
        // Each help text is laid out as a single line, hence exactly one "|".
        EXPECT_EQ(std::string(GetHelpText(c.page)) + "|", TextOf(b.elements[0])) << c.page;
    }
    const struct
    {
        int from;
        int tile;
        std::string text;
    } tips[] = {{9, -1, kEndlessTip},
                {8, -1, kEndlessTip},
                {20, TileId::FirstLevel + 12, GetLevelHint(12)},
                {21, TileId::GauntletPicture, kGauntletTip},
                {23, -2, ""}};
    // The tips page reads the chosen level and stage, so level 12's hint and the full-gauntlet tip
    // are expected.
    screen->SetChosenLevel(12);
    screen->SetChosenStage(8);
    for (auto const& t : tips)
    {
        // The tips page's content depends only on the page it was opened from.
        PageBuild& b = Build(43, t.from);
        if (t.tile == -2)
        {
            EXPECT_TRUE(b.elements.empty());
            continue;
        }
        ASSERT_EQ(1u, b.elements.size()) << t.from;
        std::vector<UITextureButton*> pictures = Deep<UITextureButton>(b.elements[0]);
        EXPECT_EQ(t.tile, pictures.empty() ? -1 : TileOf(pictures[0])) << t.from;
        EXPECT_EQ(t.text + "|", TextOf(b.elements[0])) << t.from;
    }
}

TEST_F(PageBuilders, RowsOfTheOptionPages)
{
    const struct
    {
        int page;
        float widthFactor;
        std::vector<std::string> labels;
        std::vector<int> tiles;
        // wide and gaps are sets of row indices; the first empty set belongs to page 22, which has
        // no gaps.
        std::set<int> wide, gaps;
    } cases[] = {
        {22, 1.1f, {"", "", "", "", "Surrender!"}, {-1, -1, -1, -1, TileId::PillRed}, {4}, {}},
        {23,
         1.0f,
         {"More Games!", "Audio", "Controls", "Information"},
         {TileId::PillRed, TileId::PillBlue, TileId::PillBlue, TileId::PillGreen},
         {0},
         {0}},
        {24, 1.0f, {"", "", "", "", "Calibrate!"}, {-1, -1, -1, -1, TileId::PillGreen}, {4}, {}},
        {28,
         1.32f,
         {"Know your enemy", "Score keeping", "Achievements", "Basic Shooting", "Lock Tactics",
          "Planet Cannon", "General strategy"},
         {TileId::PillRed, TileId::PillBlue, TileId::PillBlue, TileId::PillBlue, TileId::PillBlue,
          TileId::PillBlue, TileId::PillGreen},
         {},
         {}},
        {29,
         1.25f,
         {"How many??", "Basic enemies", "Spawners", "Landers", "Builders", "Bosses", "Spawner bosses"},
         {TileId::PillBlue, TileId::PillBlue, TileId::PillBlue, TileId::PillBlue, TileId::PillBlue,
          TileId::PillBlue, TileId::PillBlue},
         {},
         {}},
    };
    for (auto const& c : cases)
    {
        PageBuild& b = Build(c.page);
        EXPECT_FLOAT_EQ(c.widthFactor, b.rowWidthFactor) << c.page;
        ASSERT_EQ(c.labels.size(), b.rows.size()) << c.page;
        for (size_t i = 0; i < b.rows.size(); i++)
        {
            EXPECT_EQ(c.labels[i], b.rows[i].label) << c.page << " row " << i;
            EXPECT_EQ(c.tiles[i], b.rows[i].tile ? int(b.rows[i].tile->id) : -1) << c.page << " row " << i;
            // A row has a handler exactly when it has a tile. The unlabelled, tileless rows carry
            // other controls.
            EXPECT_EQ(c.tiles[i] == -1 ? false : true, b.rows[i].handler.IsBound()) << c.page << " row " << i;
        }
        EXPECT_EQ(c.wide, b.wideRows) << c.page;
        EXPECT_EQ(c.gaps, b.gapAfter) << c.page;
    }
    // Page 24's calibration row beeps with variant 2, the others with 0.
    EXPECT_EQ(2, Build(24).rows[4].beepVariant);
    EXPECT_EQ(0, Build(28).rows[0].beepVariant);
}

TEST_F(PageBuilders, ControlOptionsGreySweepWithoutLocks)
{
    // Locks are turned off before the build, so the sweep option starts greyed out.
    GamePrefs::SetTargetLocks(false);
    PageBuild& b = Build(27);
    std::vector<UICheckButton*> checks = All<UICheckButton>(b.elements);
    // The order is fixed, and the test relies on it: tilt, then locks, then sweep.
    ASSERT_EQ(3u, checks.size()); // tilt, locks, sweep
    UICheckButton* locks = checks[1];
    UICheckButton* sweep = checks[2];
    EXPECT_FALSE(sweep->IsEnabled());
    // Clicking the check stores the preference and enables or disables the sweep straight away,
    // without a rebuild.
    locks->OnClick(Vector2(0, 0)); // on
    EXPECT_TRUE(GamePrefs::GetTargetLocks());
    EXPECT_TRUE(sweep->IsEnabled());
    locks->OnClick(Vector2(0, 0)); // off again
    EXPECT_FALSE(sweep->IsEnabled());
    for (UICheckButton* c : checks)
        EXPECT_EQ(2, MenuBeepHelper::Instance().GetVariant(c));
    // The only text button on the page is the calibrate button, which opens page 24.
    std::vector<UITextButton*> calibrate = All<UITextButton>(b.elements);
    ASSERT_EQ(1u, calibrate.size());
    calibrate[0]->Clicked.Raise(calibrate[0], Vector2(0, 0));
    EXPECT_EQ(24, screen->GetCurrentPage());
}

TEST_F(PageBuilders, AudioOptionsStoreTheVolumes)
{
    // Starting volumes, set so the stored values visibly change.
    GamePrefs::SetMusicVolume(0.375f);
    GamePrefs::SetSoundVolume(0.805f);
    PageBuild& b = Build(25);
    std::vector<UISlider*> sliders = All<UISlider>(b.elements);
    ASSERT_EQ(2u, sliders.size());
    // Each stores what it is moved to (0 silences, v gives (v + 0.5) / 100).
    sliders[0]->Changed.Raise(sliders[0], 0);
    EXPECT_FLOAT_EQ(0.0f, GamePrefs::GetMusicVolume());
    sliders[1]->Changed.Raise(sliders[1], 40);
    EXPECT_FLOAT_EQ(0.405f, GamePrefs::GetSoundVolume());
    std::vector<UICheckButton*> checks = All<UICheckButton>(b.elements);
    ASSERT_EQ(1u, checks.size());
    EXPECT_NE(std::string::npos, TextOf(b.elements.back()).find("Music volume level|Effects volume level|"));
}

TEST_F(PageBuilders, NameEntryWithAndWithoutAwards)
{
    const struct
    {
        int mode;
        int level;
        bool awards;
    } cases[] = {{1, 0, false}, {3, 1, true}};
    for (auto const& c : cases)
    {
        // Mode 1 starts an endless game; any other mode starts at the given level.
        if (c.mode == 1)
            screen->GetGameScreen()->GetSimulation().StartGame(1, 1);
        else
            screen->GetGameScreen()->GetSimulation().StartGameAtLevel(c.level, c.mode, 1);
        PageBuild& b = Build(5);
        std::vector<NumberSelectionElement*> drums = All<NumberSelectionElement>(b.elements);
        ASSERT_EQ(3u, drums.size());
        // With awards, the drums sit lower (70·Cs against −35·Cs) and are shorter (390·Cs against
        // 440·Cs), making room for the awards block above.
        const float y = (c.awards ? 70.0f : -35.0f) * Cs();
        const float drumW = 160.0f * Cs();
        for (int i = 0; i < 3; i++)
            ExpectNear(Vector2(drumW * float(i - 1), y), Pos(drums[size_t(i)]), "drum");
        EXPECT_NEAR((c.awards ? 390.0f : 440.0f) * Cs(), drums[0]->GetSize().y, 1e-3f);
        int separators = 0;
        for (UITextureButton* t : All<UITextureButton>(b.elements))
            separators += TileOf(t) == TileId::SoftLine ? 1 : 0;
        EXPECT_EQ(4, separators);
        std::vector<UICheckButton*> online = All<UICheckButton>(b.elements);
        ASSERT_EQ(1u, online.size());
        // The online switch sits a fixed distance below the drums: 260·Cs with awards and 300·Cs
        // without.
        ExpectNear(Vector2(0, (c.awards ? 260.0f : 300.0f) * Cs() + y), Pos(online[0]), "online switch");
        // The awards block, when present, is the first element of the page.
        EXPECT_EQ(c.awards, dynamic_cast<ScaleElement*>(b.elements[0]) != nullptr);
    }
}

TEST_F(PageBuilders, LeaderboardTableFollowsTheEarlierPage)
{
    const struct
    {
        int from;
        bool shown;
    } cases[] = {{1, true}, {8, true}, {9, true}, {20, true}, {21, true}, {23, false}, {5, false}};
    for (auto const& c : cases)
    {
        // The table is shown only when the page was opened from one of the listed play or mode
        // pages, and not from options (23) or name entry (5).
        PageBuild& b = Build(6, c.from);
        EXPECT_EQ(c.shown ? 1u : 0u, All<LeaderboardPageElement>(b.elements).size()) << c.from;
    }
}

TEST_F(PageBuilders, SelectedLevelTitleStyle)
{
    const struct
    {
        int level;
        int kind;
    } cases[] = {{0, 0}, {15, 0}, {16, 1}, {31, 1}, {32, 0}, {47, 0}, {48, 1}, {55, 1}, {56, 0}, {63, 0}};
    for (auto const& c : cases)
    {
        screen->SetChosenLevel(c.level);
        EXPECT_EQ(c.kind, Build(20).titleKind) << c.level;
    }
}

TEST_F(PageBuilders, ResultsPagesPlayTheirMusic)
{
    // The track each results page fades to: "Win" after an endless game,
    // "Menu" after a lost one and after a single level.
    const struct
    {
        int page;
        int mode;
        MusicTrack::Enum track;
        int tile;
    } cases[] = {{3, 1, MusicTrack::Win, TileId::HeadlineSurvived},
                 {4, 1, MusicTrack::Menu, TileId::HeadlineLost},
                 {3, 3, MusicTrack::Menu, TileId::HeadlineSurvived},
                 {3, 4, MusicTrack::Menu, TileId::HeadlineSurvived}};
    for (auto const& c : cases)
    {
        // Clears the last case's track request, so the track read below belongs to this case.
        GameMusic::Reset();
        if (c.mode == 1)
            screen->GetGameScreen()->GetSimulation().StartGame(1, 1);
        else
            screen->GetGameScreen()->GetSimulation().StartGameAtLevel(3, c.mode, 1);
        PageBuild& b = Build(c.page);
        // A track still pending means a fade to it has been requested; otherwise the current track
        // is what the page set.
        const int track =
            GameMusic::GetPendingTrack() >= 0 ? GameMusic::GetPendingTrack() : GameMusic::GetCurrentTrack();
        EXPECT_EQ(c.track, track) << c.page << " after mode " << c.mode;
        // A dark plate under the headline's words, then the headline.
        ASSERT_EQ(2u, b.elements.size());
        // The shadow is added first, so it is drawn under the headline.
        EXPECT_EQ(TileId::WideShadow, TileOf(b.elements[0]));
        EXPECT_EQ(c.tile, TileOf(b.elements[1]));
        ExpectNear(Vector2(0, -250.0f * Cs()), Pos(b.elements[1]), "results picture");
        ExpectNear(M().descriptionSize, b.elements[1]->GetSize(), "results picture size");
    }
}

// The title bar shows the page's row's title (the titles themselves are
// checked with the page table).
TEST_F(PageBuilders, EveryPageShowsItsTitle)
{
    // Reads the title bar's text, or "(none)" when there is no bar and "(empty)" when the bar has
    // no text.
    auto shown = [&]() -> std::string
    {
        Element* bar = screen->GetTitleBar();
        if (!bar)
            return "(none)";
        std::vector<TitleBarText*> text = Deep<TitleBarText>(bar);
        return text.empty() ? "(empty)" : text[0]->GetText();
    };
    for (int page = 0; page < MainScreen::kPageCount; page++)
    {
        // Each page is shown coming from a different page (9 for page 1, page 1 for every other),
        // so that ShowPage(page) is always a real change of page.
        screen->ShowPage(page == 1 ? 9 : 1, true);
        screen->ShowPage(page, true);
        const char* title = PageTable[page].title;
        // A page whose table title is null must show no bar at all.
        EXPECT_EQ(title ? std::string(title) : std::string("(none)"), shown()) << page;
    }
    // With stage 8 chosen, page 21 expects "Full Gauntlet" on its title bar.
    screen->SetChosenStage(8);
    screen->ShowPage(1, true);
    screen->ShowPage(21, true);
    EXPECT_EQ("Full Gauntlet", shown());
}

TEST_F(PageBuilders, LayoutAtTwiceTheSize)
{
    // Start replaces the whole screen, so the metrics are those of the larger size.
    Start(640, 960);
    EXPECT_FLOAT_EQ(1.0f, Cs());
    PageBuild& b = Build(10);
    // Element 16 is the ninth button (k = 8), which sits at grid slot (1,1).
    ExpectNear(Vector2(1, 1) * M().gridButtonCell + M().buttonShift, Pos(b.elements[16]), "last cell");
    ExpectNear(Vector2(168, 240), M().gridButtonSize, "grid button");
}

} // namespace
