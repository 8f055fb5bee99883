// The menu pages as a player sees them: the main screen on the real UI
// manager over its running menu world, drawn on a real OpenGL ES 1.1
// context with the generated art and fonts, at the reference phone's size
// and at twice it. Each page's settled frame is saved as
// page_<nn>-<w>x<h>.png in this build folder for a person to look at; the
// probes check what must be there (the title bar, the page's own content,
// the bottom buttons, the award stars).
#include "engine/core/AppEvents.h"
#include "engine/core/Platform.h"
#include "engine/display/GLContext.h"
#include "engine/graphics/GL.h"
#include "engine/graphics/ReferenceTileRows.h"
#include "engine/ui/InternalUIManagerEventCore.h"
#include "engine/ui/UIHelper.h"
#include "engine/ui/UIManager.h"
#include "engine/graphics/TileId.h"
#include "game/frontend/MainScreen.h"
#include "game/frontend/pages/PageRules.h"
#include "game/play/GameScreen.h"
#include "game/scores/Awards.h"
#include "game/scores/GamePrefs.h"
#include "game/widgets/UITextureButton.h"
#include "tests/support/GLTestSupport.h"
#include "tests/support/GameData.h"
#include "tests/support/TempDirectory.h"
#include "tests/ui/UITestSupport.h"

#include <gtest/gtest.h>
#include <lodepng.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace GL = Vexel::Graphics::GL;
using Vexel::UI::UIManager;

const float kFrame = 1.0f / 30.0f;
const int kMaxWidth = 640;
const int kMaxHeight = 960;

// One headless context for the whole program: the atlases are uploaded once
// into it and stay there.
bool SharedContextReady()
{
    static Vexel::Platform::GLContext* context = GLTest::CreateContext(kMaxWidth, kMaxHeight).release();
    return context != nullptr;
}

struct Size
{
    int width, height;
};

class PagePixels : public ::testing::TestWithParam<Size>
{
protected:
    void SetUp() override
    {
        UITest::ResetUIState();
        width = GetParam().width;
        height = GetParam().height;
        const float dpi = 160.0f * float(width) / 320.0f;
        Vexel::Platform::SetScreenMetrics(width, height, Vector2(dpi, dpi));
        ASSERT_TRUE(SharedContextReady()) << "no EGL pbuffer context";
        GLTest::UseGameData(VEXEL_DATA_DIR);
        // Before the startup loads: the pool's workers read the environment.
        saveFolder.reset(new ScopedEnvironment("XDG_DATA_HOME", saves.Path()));
        Vexel::AppEvents::Startup().Raise();
        GamePrefs::Unload();
        AllAwards::Unload();
        GamePrefs::Load();
        GamePrefs::MarkFirstRunDone();
        // A desktop has no accelerometer.
        GamePrefs::SetTiltControls(false);
        UIManager::SetOrientation(1, 0.0f);
        UIManager::SetClearColor(Color(0, 0, 0, 255));
        InitUIHelper();
        screen = new MainScreen();
        UIManager::AttachElement(screen, 0);
        Frames(15);
    }

    void TearDown() override
    {
        UITest::ResetUIState();
        delete screen;
        screen = nullptr;
        ShutdownUIHelper();
        GamePrefs::Unload();
        AllAwards::Unload();
        saveFolder.reset();
        Vexel::Platform::SetScreenMetrics(320, 480, Vector2(0.0f, 0.0f));
    }

    // Frames as the shell runs them: update, draw with the origin at the
    // screen centre, layout.
    void Frames(int count)
    {
        InternalUIManagerEventCore& core = InternalUIManagerEventCore::Instance();
        for (int i = 0; i < count; i++)
        {
            core.Update(kFrame);
            GLTest::SetUpFrame(width, height, UIManager::GetClearColor());
            GL::PushMatrix();
            GL::Translatef(0.5f * float(width), 0.5f * float(height), 0.0f);
            core.Draw();
            GL::PopMatrix();
            GL::Finish();
            ASSERT_EQ(GLenum(GL_NO_ERROR), GL::GetError());
            core.Animate(kFrame);
        }
    }

    // Shows the page and lets its transition settle (0.35 s).
    GLTest::Frame Show(int page)
    {
        screen->ShowPage(page, true);
        Frames(14);
        GLTest::Frame frame = GLTest::ReadFrame(width, height);
        char name[64];
        snprintf(name, sizeof(name), "/page_%02d-%dx%d.png", page, width, height);
        EXPECT_TRUE(frame.SavePng(std::string(VEXEL_TEST_OUTPUT_DIR) + name));
        return frame;
    }

    float S() const { return float(width) / 320.0f; } // design pixels per reference pixel

    // Pixels brighter than 60 in a rectangle given in reference pixels.
    int Lit(GLTest::Frame const& f, float x, float y, float w, float h) const
    {
        return f.CountBrighterThan(Vexel::Rectangle(x * S(), y * S(), w * S(), h * S()), 60);
    }

    void ExpectTitleBar(GLTest::Frame const& f, int page)
    {
        EXPECT_GT(Lit(f, 40.0f, 4.0f, 240.0f, 28.0f), int(800 * S() * S())) << "title bar of page " << page;
    }

    TempDirectory saves;
    std::unique_ptr<ScopedEnvironment> saveFolder;
    MainScreen* screen = nullptr;
    int width = 0;
    int height = 0;
};

TEST_P(PagePixels, TitleAndModePages)
{
    GLTest::Frame title = Show(1);
    ExpectTitleBar(title, 1);
    // Four big mode buttons fill the middle.
    for (float x : {80.0f, 240.0f})
        for (float y : {150.0f, 320.0f})
            EXPECT_GT(Lit(title, x - 40.0f, y - 40.0f, 80.0f, 80.0f), int(900 * S() * S())) << x << "," << y;

    for (int page : {8, 9})
    {
        GLTest::Frame f = Show(page);
        ExpectTitleBar(f, page);
        // The play button above the bottom row.
        EXPECT_GT(Lit(f, 120.0f, 420.0f, 80.0f, 25.0f), int(200 * S() * S())) << page;
    }
}

TEST_P(PagePixels, GauntletStageAndLevelGrids)
{
    for (int page : {10, 11, 12, 19})
    {
        GLTest::Frame f = Show(page);
        ExpectTitleBar(f, page);
        // The middle grid button of the second row.
        EXPECT_GT(Lit(f, 130.0f, 200.0f, 60.0f, 80.0f), int(800 * S() * S())) << page;
    }
}

TEST_P(PagePixels, SelectedLevelAndStage)
{
    const struct
    {
        int page;
        int level, stage;
    } cases[] = {{20, 4, 0}, {20, 31, 0}, {21, 0, 3}, {21, 0, 8}};
    for (auto const& c : cases)
    {
        screen->SetChosenLevel(c.level);
        screen->SetChosenStage(c.stage);
        // Showing the current page again would not rebuild it.
        screen->ShowPage(1, true);
        Frames(24);
        GLTest::Frame f = Show(c.page);
        char name[96];
        snprintf(name, sizeof(name), "/page_%02d_%d_%d-%dx%d.png", c.page, c.level, c.stage, width, height);
        EXPECT_TRUE(f.SavePng(std::string(VEXEL_TEST_OUTPUT_DIR) + name));
        ExpectTitleBar(f, c.page);
        // The level picture at the block's left and the play button (its caption at the
        // menu buttons' shared size).
        EXPECT_GT(Lit(f, 50.0f, 70.0f, 60.0f, 100.0f), int(300 * S() * S())) << c.page;
        EXPECT_GT(Lit(f, 120.0f, 380.0f, 80.0f, 60.0f), int(350 * S() * S())) << c.page;
    }
    screen->ShowPage(43, true); // the tips of the last stage
    Frames(14);
}

TEST_P(PagePixels, OptionsHelpAndTips)
{
    for (int page : {22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 7})
    {
        GLTest::Frame f = Show(page);
        if (page != 22 && page != 24 && page != 7)
            ExpectTitleBar(f, page);
        // Something of the page's own in the middle third.
        EXPECT_GT(Lit(f, 20.0f, 160.0f, 280.0f, 160.0f), int(300 * S() * S())) << page;
    }
    screen->SetChosenLevel(12);
    Show(20);
    GLTest::Frame tips = Show(43);
    EXPECT_GT(Lit(tips, 20.0f, 60.0f, 280.0f, 360.0f), int(1500 * S() * S()));
}

TEST_P(PagePixels, ResultsAndNameEntry)
{
    // A level game just lost: the results picture, then the name drums with
    // the awards block over them.
    screen->GetGameScreen()->GetSimulation().StartGameAtLevel(5, 3, 1);
    GLTest::Frame lost = Show(4);
    EXPECT_GT(Lit(lost, 60.0f, 60.0f, 200.0f, 70.0f), int(1500 * S() * S()));
    GLTest::Frame name = Show(5);
    ExpectTitleBar(name, 5);
    EXPECT_GT(Lit(name, 100.0f, 200.0f, 120.0f, 200.0f), int(1500 * S() * S()));
    Show(3);
    Show(6);
}

// The award stars drawn, by tile, in screen pixels.
struct DrawnStar
{
    int tile;
    Vexel::Rectangle image;
};

void CollectStars(Vexel::UI::Element* e, Vector2 origin, std::vector<DrawnStar>& out)
{
    const Vector2 topLeft = origin + e->GetPosition();
    if (!e->IsVisible())
        return;
    UITextureButton* b = dynamic_cast<UITextureButton*>(e);
    const int tile = b && b->GetTile() ? int(b->GetTile()->id) : -1;
    if (tile >= Vexel::Graphics::TileId::AwardKills && tile <= Vexel::Graphics::TileId::AwardPerfection)
        out.push_back(DrawnStar{tile, b->GetImageArea(Vexel::Rectangle(topLeft, e->GetSize()))});
    for (int i = 0; i < e->GetChildCount(); i++)
        CollectStars(e->GetChild(i), topLeft, out);
}

// Earned and missing award stars side by side, and the kill threshold on
// its star: a stage with every award earned, a level with the no-cannon
// award still missing, and the results of a lost game with none. An earned
// star lights its image in gold, a missing one barely at all; the
// threshold's red light stays on the star's dark disc. The frames are saved
// as awards_<name>-<w>x<h>.png.
TEST_P(PagePixels, EarnedAndMissingAwardStars)
{
    Award* stage = AllAwards::GetGroupAward(0);
    stage->SetAchieved();
    stage->SetFlag1();
    stage->SetFlag2();
    Award* level = AllAwards::GetAward(9);
    level->SetAchieved();
    level->SetFlag2();
    ASSERT_EQ(500, level->GetValue());

    struct Scene
    {
        const char* name;
        int page;
        bool earned[3]; // kills, no cannon, no loss
    } scenes[] = {{"stage", 21, {true, true, true}},
                  {"level", 20, {true, false, true}},
                  {"results", 5, {false, false, false}}};
    for (Scene const& scene : scenes)
    {
        SCOPED_TRACE(scene.name);
        screen->ShowPage(1, true);
        Frames(24);
        if (scene.page == 5)
        {
            screen->GetGameScreen()->GetSimulation().StartGameAtLevel(9, 3, 1);
            Show(4);
        }
        screen->SetChosenStage(0);
        screen->SetChosenLevel(9);
        GLTest::Frame f = Show(scene.page);
        const std::string name = std::string("/awards_") + scene.name + "-" + std::to_string(width) + "x" +
                                 std::to_string(height) + ".png";
        EXPECT_TRUE(f.SavePng(std::string(VEXEL_TEST_OUTPUT_DIR) + name));

        // The screen element's coordinates have their origin at its centre.
        std::vector<DrawnStar> stars;
        CollectStars(screen,
                     Vector2(0.5f * float(width), 0.5f * float(height)) - screen->GetPosition() -
                         screen->GetSize() * 0.5f,
                     stars);
        ASSERT_EQ(3u, stars.size());
        for (DrawnStar const& star : stars)
        {
            const int kind = star.tile - Vexel::Graphics::TileId::AwardKills;
            const Vexel::Rectangle& r = star.image;
            ASSERT_GE(r.x, 0.0f);
            ASSERT_LE(r.Right(), float(width));
            // How much of the image the star lights brightly (its disc, and
            // the threshold on it, left out), and the threshold's pink off
            // the disc: red well over green and blue, which stay level (the
            // gold star's blue lies far below its green).
            const Vector2 disc = r.Center() + Vector2(0.0f, kThresholdDiscDrop * r.width);
            const float radius = kThresholdDiscRadius * r.width;
            int count = 0, bright = 0, redOffDisc = 0;
            for (int y = int(r.y); y < int(r.y + r.height); ++y)
                for (int x = int(r.x); x < int(r.Right()); ++x)
                {
                    const int red = f.At(x, y, 0), green = f.At(x, y, 1), blue = f.At(x, y, 2);
                    const float d = std::hypot(float(x) + 0.5f - disc.x, float(y) + 0.5f - disc.y);
                    if (kind == 0 && d < radius)
                        continue;
                    ++count;
                    bright += std::max({red, green, blue}) > 160 ? 1 : 0;
                    if (kind == 0 && d > radius + 1.5f && red > 120 && red > green + 50 &&
                        std::abs(green - blue) < 20)
                        ++redOffDisc;
                }
            const float lit = float(bright) / float(std::max(1, count));
            EXPECT_EQ(0, redOffDisc) << "threshold light off the disc of tile " << star.tile;
            // Earned, the star's gold lights a good part of its image (the
            // kill star's points alone, a twentieth); missing, almost none
            // where the page behind is dark (the results stand over the
            // world).
            if (scene.earned[kind])
            {
                EXPECT_GT(lit, kind == 0 ? 0.035f : 0.12f) << "earned tile " << star.tile;
            }
            else if (scene.page != 5)
            {
                EXPECT_LT(lit, 0.005f) << "missing tile " << star.tile;
            }
        }
    }
}

// The generated art of the kill star and the progress badges paints the dark
// discs where the page builders fit their numbers: each disc's edge, looked
// for from its centre left, right, up and down, lies at the builders'
// radius to a pixel.
TEST(DiscArt, DiscsLieWhereTheBuildersFitTheirNumbers)
{
    using namespace Vexel::Graphics::Internal;
    using Vexel::Graphics::TileId;
    const struct
    {
        int tile;
        float radius, drop; // parts of the tile's width
    } cases[] = {{TileId::AwardKills, kThresholdDiscRadius, kThresholdDiscDrop},
                 {TileId::BadgeSome, kBadgeDiscRadius, 0.0f},
                 {TileId::BadgeNone, kBadgeDiscRadius, 0.0f}};
    for (auto const& c : cases)
    {
        SCOPED_TRACE("tile " + std::to_string(c.tile));
        ReferenceTileRow const& tile = ReferenceTileRows[c.tile];
        std::string file = ReferenceAtlasRows[tile.atlas].fileName;
        file = file.substr(0, file.rfind('.')) + ".png";
        std::vector<unsigned char> px;
        unsigned w = 0, h = 0;
        ASSERT_EQ(0u, lodepng::decode(px, w, h, std::string(VEXEL_DATA_DIR) + "/" + file)) << file;
        auto at = [&](int x, int y, int channel)
        { return int(px[(size_t(tile.y + y) * w + size_t(tile.x + x)) * 4 + size_t(channel)]); };
        // The pixel at the disc's centre is its colour; the edge is where the
        // colour first changes by more than a little.
        const int cx = tile.w / 2, cy = tile.h / 2 + int(std::lround(c.drop * float(tile.w)));
        auto differs = [&](int x, int y)
        {
            int most = 0;
            for (int channel = 0; channel < 4; ++channel)
                most = std::max(most, std::abs(at(x, y, channel) - at(cx, cy, channel)));
            return most > 24;
        };
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (auto const& step : steps)
        {
            int d = 0;
            while (d < tile.w / 2 && !differs(cx + step[0] * d, cy + step[1] * d))
                ++d;
            // Pixel centres: the last of the disc lies half a pixel inside.
            EXPECT_NEAR(c.radius * float(tile.w), float(d) - 0.5f, 1.0f) << step[0] << ", " << step[1];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PagePixels, ::testing::Values(Size{320, 480}, Size{640, 960}),
                         [](::testing::TestParamInfo<Size> const& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
