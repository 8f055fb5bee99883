// The front end's constant tables, layout metrics, stream helpers and the
// "More Games!" address rule.
#include "engine/graphics/ReferenceTiles.h"
#include "engine/graphics/TileId.h"
#include "game/frontend/FrontEndTables.h"
#include "game/frontend/pages/PageTable.h"
#include "game/frontend/MainScreen.h"
#include "game/frontend/MoreGames.h"
#include "game/widgets/UIPalette.h"

#include <gtest/gtest.h>

#include <string>

using Vexel::Graphics::TileId;

namespace
{

// Each page has its row, in page order, with a consistent frame (the
// handler tests open every row's forwarder).
TEST(FrontEndTables, EveryPageHasItsOwnRow)
{
    // Walks every index below Page::Count, so a page added without its PageTable row reads past
    // the table; each row must also store its own index in row.page.
    for (int page = 0; page < Page::Count; page++)
    {
        // SCOPED_TRACE tags each failure with the page index, since the loop itself gives no hint
        // of which row failed.
        SCOPED_TRACE(page);
        PageTableEntry const& row = PageTable[page];
        EXPECT_EQ(page, row.page);
        // A title bar exactly when there is a title.
        EXPECT_TRUE(row.titleKind == 0 || row.titleKind == 1 || row.titleKind == 2 || row.titleKind == 4);
        // Kind 4 is the one style with no bar, so a row of kind 4 must have a null title and a row
        // of any other kind a non-null one.
        EXPECT_EQ(row.titleKind != 4, row.title != nullptr);
        // playScreenAlpha must lie in the closed range 0 to 1, both ends allowed.
        EXPECT_GE(row.playScreenAlpha, 0.0f);
        EXPECT_LE(row.playScreenAlpha, 1.0f);
        // Only the hidden game and the game itself hold nothing of their own.
        EXPECT_EQ(page == Page::None || page == Page::Game, row.build == nullptr);
    }
}

// Each page's title and title-bar style, written out once.
TEST(FrontEndTables, PageTitlesAndTitleKinds)
{
    struct Row
    {
        int page;
        int kind;
        const char* title;
    };
    // The expected rows list pages 0 to 43 by number. Kinds 0, 1 and 2 pick a bar style, checked
    // in the next test, and 4 means no bar.
    const Row rows[] = {
        {0, 4, nullptr},
        {1, 2, "Cobalt Keep"},
        {2, 4, nullptr},
        {3, 4, nullptr},
        {4, 4, nullptr},
        {5, 2, "Name Entry"},
        {6, 0, "Leaderboard"},
        {7, 0, "Device Too Flat"},
        {8, 2, "Quickstart Mode"},
        {9, 2, "Classic Mode"},
        {10, 2, "Gauntlet"},
        {11, 2, "Select a Stage"},
        {12, 0, "Stage: Chaos"},
        {13, 0, "Stage: Order"},
        {14, 1, "Stage: Vanguard"},
        {15, 1, "Stage: Tactical"},
        {16, 0, "Stage: Flanked"},
        {17, 0, "Stage: Swarm"},
        {18, 1, "Stage: Horde"},
        {19, 0, "Stage: Ganked"},
        {20, 0, "Selected Level"},
        {21, 0, "Gauntlet Stage"},
        {22, 0, "Surrender?"},
        {23, 2, "Game Options"},
        {24, 0, "Tilt Calibration"},
        {25, 2, "Audio Options"},
        {26, 2, "Vibration"},
        {27, 2, "Control Options"},
        {28, 2, "Information"},
        {29, 2, "Know Your Enemy"},
        {30, 2, "Score Keeping"},
        {31, 2, "Achievements"},
        {32, 2, "Shooting"},
        {33, 2, "Lock Tactics"},
        {34, 2, "Planet Cannon"},
        {35, 2, "General Strategy"},
        {36, 2, "How Many??"},
        {37, 2, "Basic Enemies"},
        {38, 2, "Spawners"},
        {39, 2, "Landers"},
        {40, 2, "Builders"},
        {41, 2, "Bosses"},
        {42, 2, "Spawner Bosses"},
        {43, 2, "Strategy Tips"},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.page);
        EXPECT_EQ(row.kind, PageTable[row.page].titleKind);
        // A null expected title is checked as a null pointer rather than compared as text.
        if (row.title)
            EXPECT_STREQ(row.title, PageTable[row.page].title);
        else
            EXPECT_EQ(nullptr, PageTable[row.page].title);
    }
}

TEST(FrontEndTables, TitleBarStylesStagesAndPictures)
{
    // Kinds 0, 1 and 2 map in that order to the red, green and blue bar tiles and to the matching
    // entries of TitleBarColors.
    const int barTiles[3] = {TileId::TitleBarRed, TileId::TitleBarGreen, TileId::TitleBarBlue};
    const Color colours[3] = {Color(255, 127, 127, 255), Color(127, 255, 212, 255),
                              Color(127, 212, 255, 255)};
    for (int kind = 0; kind < 3; kind++)
    {
        ASSERT_NE(nullptr, TitleBarTile(kind));
        EXPECT_EQ(uint32_t(barTiles[kind]), TitleBarTile(kind)->id);
        EXPECT_EQ(colours[kind], TitleBarColors[kind]);
    }
    // TitleBarTile gives null for kind 4, the style without a bar, so a caller must check before
    // drawing.
    EXPECT_EQ(nullptr, TitleBarTile(4));

    // StageStart gives the first level of each of the eight stages, eight levels apart. Stage 4
    // starts at 32 and stage 7 at 56, which leaves levels 56 to 63 for the last stage, matching
    // LevelTile's last index of 63.
    const int32_t starts[8] = {0, 8, 16, 24, 32, 40, 48, 56};
    // GridOrder holds each of the nine indices 0 to 8 exactly once, and the test pins that exact
    // order.
    const int32_t order[9] = {0, 1, 5, 2, 3, 6, 4, 7, 8};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(starts[i], StageStart[i]);
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(order[i], GridOrder[i]);

    struct Picture
    {
        TileInfo const* tile;
        int id;
    };
    // LevelTile covers levels 0 to 63. GauntletTile covers 0 to 8, where 0 to 7 are the stage
    // pictures and 8 is the gauntlet picture.
    const Picture pictures[] = {
        {LevelTile(0), TileId::FirstLevel},           {LevelTile(63), TileId::LastLevel},
        {GauntletTile(0), TileId::FirstStagePicture}, {GauntletTile(7), TileId::LastStagePicture},
        {GauntletTile(8), TileId::GauntletPicture},
    };
    for (Picture const& picture : pictures)
    {
        ASSERT_NE(nullptr, picture.tile);
        EXPECT_EQ(uint32_t(picture.id), picture.tile->id);
    }
    // Each lookup returns null outside its range rather than reading past its table, on the low
    // side as well as the high.
    EXPECT_EQ(nullptr, LevelTile(64));
    EXPECT_EQ(nullptr, LevelTile(-1));
    EXPECT_EQ(nullptr, GauntletTile(9));
    EXPECT_EQ(nullptr, MenuTile(TileId::Count));
    EXPECT_EQ(nullptr, MenuTile(-1));
}

TEST(FrontEndTables, Palette)
{
    // The twenty palette entries, all opaque, by index. Moving one entry shifts every later index,
    // and the failing index is printed.
    const uint8_t rgb[20][3] = {{255, 255, 255}, {0, 0, 0},       {170, 225, 255}, {127, 212, 255},
                                {100, 180, 255}, {70, 90, 255},   {255, 30, 30},   {255, 180, 180},
                                {255, 127, 127}, {255, 100, 110}, {255, 70, 90},   {170, 255, 225},
                                {127, 255, 212}, {100, 255, 180}, {70, 255, 90},   {255, 255, 110},
                                {230, 230, 90},  {245, 180, 140}, {240, 155, 120}, {180, 210, 220}};
    for (int i = 0; i < 20; i++)
        EXPECT_EQ(Color(rgb[i][0], rgb[i][1], rgb[i][2], 255), UIPalette[i]) << i;
}

TEST(MenuMetrics, ScreenSizes)
{
    // At 320 by 480, half of 640 by 960, the shared metrics halve. The title bar is 35 against 70,
    // and the button cell is 97 by 45 against 194 by 90.
    const MenuMetrics small = MenuMetrics::Compute(320.0f, 480.0f);
    EXPECT_FLOAT_EQ(0.5f, small.scale);
    EXPECT_FLOAT_EQ(35.0f, small.titleBarHeight);
    EXPECT_EQ(Vector2(107.0f, 35.0f), small.buttonSize);
    EXPECT_EQ(Vector2(97.0f, 45.0f), small.buttonCell);
    EXPECT_FLOAT_EQ(0.5f, small.contentScale);
    EXPECT_EQ(Vector2(0.0f, -2.5f), small.buttonShift);
    EXPECT_EQ(Vector2(97.0f, 0.0f), small.bottomButtonPosition);
    EXPECT_EQ(Vector2(97.0f, 90.0f), small.tallButtonCell);

    // 640 by 960 is the reference size, where scale and content scale are exactly 1.
    const MenuMetrics large = MenuMetrics::Compute(640.0f, 960.0f);
    EXPECT_FLOAT_EQ(1.0f, large.scale);
    EXPECT_EQ(Vector2(194.0f, 90.0f), large.buttonCell);
    EXPECT_FLOAT_EQ(70.0f, large.titleBarHeight);
    EXPECT_FLOAT_EQ(1.0f, large.contentScale);
    EXPECT_EQ(Vector2(254.0f, 320.0f), large.bigButtonSize);
    EXPECT_EQ(Vector2(286.0f, 352.0f), large.bigButtonCell);
    EXPECT_EQ(Vector2(188.0f, 260.0f), large.gridButtonCell);
    EXPECT_EQ(Vector2(380.0f, 110.0f), large.wideRowCell);

    // 1024 / 960 lies just above 1: snapped back to pixel-exact art.
    const MenuMetrics tablet = MenuMetrics::Compute(768.0f, 1024.0f);
    EXPECT_FLOAT_EQ(1.0f, tablet.scale);
    EXPECT_FLOAT_EQ(70.0f, tablet.titleBarHeight);

    // Wider than 3:4 widens the big buttons, at most by 1.0666667.
    const MenuMetrics wide = MenuMetrics::Compute(640.0f, 640.0f);
    EXPECT_NEAR(254.0f * (640.0f / 960.0f) * 1.0666667f, wide.bigButtonSize.x, 1e-3f);

    struct Snap
    {
        float in, out;
    };
    // Snap keeps 1.0 for inputs up to 1.15 and 0.5 for inputs up to 0.575, that is up to 15
    // percent above each, while 1.2 and 0.6 pass through unchanged.
    const Snap snaps[] = {{1.0f, 1.0f}, {1.1f, 1.0f},  {1.15f, 1.0f},  {1.2f, 1.2f},
                          {0.5f, 0.5f}, {0.55f, 0.5f}, {0.575f, 0.5f}, {0.6f, 0.6f}};
    for (Snap const& snap : snaps)
        EXPECT_FLOAT_EQ(snap.out, MenuMetrics::Snap(snap.in)) << snap.in;
}

TEST(MoreGames, OnlyPlainWebAddresses)
{
    struct Case
    {
        const char* text;
        bool ok;
    };
    // Only http and https addresses with something after the scheme pass. A bare scheme, another
    // scheme, an option-like word, a space, a newline, a javascript address and an empty string
    // all fail.
    const Case cases[] = {
        {"https://example.org/games", true},
        {"http://example.org", true},
        {"https://", false},
        {"ftp://example.org", false},
        {"--help", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.ok, IsWebAddress(c.text)) << c.text;
}

} // namespace
