// Page titles in the title bar's panel, drawn with the game's generated
// fonts on a real OpenGL ES 1.1 context (EGL pbuffer): the panel's rows are
// measured against the ink of titles with tall capitals and descenders, and
// the chevrons' columns, read from the generated bar art, against the light
// of every page title.
#include "engine/core/Log.h"
#include "engine/graphics/GL.h"
#include "engine/graphics/ReferenceTileRows.h"
#include "engine/graphics/TileId.h"
#include "engine/display/GLContext.h"
#include "engine/ui/UIHelper.h"
#include "game/widgets/IFlush.h"
#include "game/widgets/TitleBarText.h"
#include "tests/support/GLTestSupport.h"
#include "tests/support/GameData.h"

#include <gtest/gtest.h>
#include <lodepng.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Vexel::Graphics;
using Vexel::UI::ElementLayout;
using Vexel::UI::ElementPosition;

namespace
{

const Color kTitleColour(255, 160, 40, 255);
// A pixel brighter than this in any channel counts as lit.
const int kLit = 24;

class NoFlush : public IFlush
{
public:
    void FlushFirstBatch() override {}
    void FlushSecondBatch() override {}
};

// The bar art's size, and the rows its chevrons stand in.
const int kBarColumns = 500;
const int kBarRows = 70;
const int kChevronTop = 20;
const int kChevronBottom = 50;

// Every page title of the menus.
const char* const kPageTitles[] = {
    "Achievements",    "Audio Options",   "Basic Enemies",    "Bosses",           "Builders",
    "Classic Mode",    "Cobalt Keep",     "Control Options",  "Device Too Flat",  "Game Options",
    "Gauntlet",        "Gauntlet Stage",  "General Strategy", "How Many??",       "Information",
    "Know Your Enemy", "Landers",         "Leaderboard",      "Lock Tactics",     "Name Entry",
    "Planet Cannon",   "Quickstart Mode", "Score Keeping",    "Select a Stage",   "Selected Level",
    "Shooting",        "Spawner Bosses",  "Spawners",         "Stage: Chaos",     "Stage: Flanked",
    "Stage: Ganked",   "Stage: Horde",    "Stage: Order",     "Stage: Swarm",     "Stage: Tactical",
    "Stage: Vanguard", "Strategy Tips",   "Surrender?",       "Tilt Calibration", "Vibration",
};

// The columns of a title bar tile's innermost chevrons, nearest the middle:
// the first column each side of the middle, in the chevrons' rows, that the
// art paints brighter than the plain panel of that row. -1 when none.
struct ChevronColumns
{
    int left = -1, right = -1;
};

ChevronColumns InnermostChevrons(int tileId)
{
    using namespace Vexel::Graphics::Internal;
    ChevronColumns found;
    ReferenceTileRow const& tile = ReferenceTileRows[tileId];
    std::string file = ReferenceAtlasRows[tile.atlas].fileName;
    file = file.substr(0, file.rfind('.')) + ".png";
    std::vector<unsigned char> px;
    unsigned w = 0, h = 0;
    EXPECT_EQ(0u, lodepng::decode(px, w, h, std::string(VEXEL_DATA_DIR) + "/" + file)) << file;
    if (px.empty() || tile.w != kBarColumns || tile.h != kBarRows)
        return found;
    auto brightness = [&](int x, int y)
    {
        const size_t i = (size_t(tile.y + y) * w + size_t(tile.x + x)) * 4;
        return std::max({px[i], px[i + 1], px[i + 2]});
    };
    found.left = 0;
    found.right = kBarColumns - 1;
    const int middle = kBarColumns / 2;
    for (int y = kChevronTop; y < kChevronBottom; ++y)
    {
        const int panel = brightness(middle, y);
        for (int x = middle; x >= 0; --x)
            if (brightness(x, y) > panel + 12)
            {
                found.left = std::max(found.left, x);
                break;
            }
        for (int x = middle; x < kBarColumns; ++x)
            if (brightness(x, y) > panel + 12)
            {
                found.right = std::min(found.right, x);
                break;
            }
    }
    return found;
}

} // namespace

// The generated bar art of every title colour leaves the room the title
// widget counts on between its innermost chevrons, to the pixel.
TEST(TitleChevronArt, InnermostChevronsStandTheWidgetsRoomApart)
{
    using Vexel::Graphics::TileId;
    const float half = 0.5f * TitleBarText::kChevronRoom * float(kBarColumns);
    for (int tile : {int(TileId::TitleBarBlue), int(TileId::TitleBarGreen), int(TileId::TitleBarRed)})
    {
        SCOPED_TRACE("tile " + std::to_string(tile));
        const ChevronColumns chevrons = InnermostChevrons(tile);
        // Antialiased, the inner edge lights the column it lies in.
        EXPECT_NEAR(0.5f * kBarColumns - half, float(chevrons.left) + 1.0f, 1.0f);
        EXPECT_NEAR(0.5f * kBarColumns + half, float(chevrons.right), 1.0f);
    }
}

// The title bar's picture leaves 2 of its 70 rows clear above and below its
// panel. At the bar heights of a 320x480 and a 640x960 screen, titles with
// tall capitals, tails and descenders, their outline at the pulse's widest,
// keep their ink inside the panel with a pixel to spare. Every page title,
// its glow at the pulse's widest included, keeps a gutter to the columns of
// the innermost chevrons of the generated bar art: 8 of its pixels, so 4 px
// at 320x480 and 8 px at 640x960.
TEST(TitleInkPixelTest, TitleInkLiesInsideItsBarAtBothScreenSizes)
{
    using Vexel::Graphics::TileId;
    GLTest::UseGameData(VEXEL_DATA_DIR, false);
    const int width = 640, height = 200;
    std::unique_ptr<Vexel::Platform::GLContext> context = GLTest::CreateContext(width, height);
    ASSERT_NE(nullptr, context) << "no EGL pbuffer context";
    const float kClearRows = 2.0f, kGutter = 8.0f;
    const ChevronColumns chevrons = InnermostChevrons(TileId::TitleBarBlue);
    ASSERT_GT(chevrons.left, 0);
    ASSERT_LT(chevrons.right, kBarColumns - 1);
    for (float barHeight : {35.0f, 70.0f})
    {
        float narrowest = 1e9f;
        for (const char* text : kPageTitles)
        {
            SCOPED_TRACE(std::string(text) + " in a bar " + std::to_string(int(barHeight)) + " px high");
            GLTest::SetUpFrame(width, height, Color(0, 0, 0, 255));
            NoFlush flush;
            const float top = 60.0f;
            const float scale = barHeight / float(kBarRows);
            const float barWidth = scale * float(kBarColumns);
            const float barLeft = (width - barWidth) / 2.0f;
            Vexel::UI::Element root(
                ElementLayout(ElementPosition(Vector2(0.0f, 0.0f)), Vector2(float(width), float(height))), 0);
            TitleBarText* title = static_cast<TitleBarText*>(root.AddChild(new TitleBarText(
                ElementLayout(ElementPosition(Vector2(barLeft, top)), Vector2(barWidth, barHeight)), text,
                kTitleColour, &flush)));
            // A new title starts its pulse at the peak: the outline at its
            // widest.
            ASSERT_EQ(0.0f, title->GetPulsePhase());
            root.DrawTree(Vector2(0.0f, 0.0f), 1.0f);
            GL::Finish();
            const GLTest::Frame frame = GLTest::ReadFrame(width, height);
            int x0 = width, x1 = -1, y0 = height, y1 = -1;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    if (frame.Brightness(x, y) > kLit)
                    {
                        x0 = std::min(x0, x);
                        x1 = std::max(x1, x);
                        y0 = std::min(y0, y);
                        y1 = std::max(y1, y);
                    }
            ASSERT_GE(y1, 0) << "nothing drawn";
            const float panelTop = top + barHeight * kClearRows / kBarRows;
            const float panelBottom = top + barHeight * (kBarRows - kClearRows) / kBarRows;
            EXPECT_GE(float(y0), panelTop + 1.0f) << "ink rows " << y0 << " to " << y1;
            EXPECT_LE(float(y1 + 1), panelBottom - 1.0f) << "ink rows " << y0 << " to " << y1;

            // The chevrons' columns on screen: the bar art drawn at the bar's
            // size.
            const float chevronLeft = barLeft + float(chevrons.left + 1) * scale;
            const float chevronRight = barLeft + float(chevrons.right) * scale;
            const float leftGutter = float(x0) - chevronLeft;
            const float rightGutter = chevronRight - float(x1 + 1);
            EXPECT_GE(leftGutter, kGutter * scale) << "lit columns " << x0 << " to " << x1;
            EXPECT_GE(rightGutter, kGutter * scale) << "lit columns " << x0 << " to " << x1;
            narrowest = std::min({narrowest, leftGutter, rightGutter});
        }
        RecordProperty("narrowest_gutter_" + std::to_string(int(barHeight)), std::to_string(narrowest));
        Vexel::Log::Info("title-ink", "bar %d px high: narrowest gutter to the chevrons %.1f px",
                         int(barHeight), double(narrowest));
    }
    ShutdownUIHelper();
}
