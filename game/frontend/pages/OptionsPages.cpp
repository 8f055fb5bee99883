// The pages of a paused game and the options: "Device Too Flat", the
// surrender question, the game options (the pause menu), the tilt
// calibration, audio, vibration and control options.
#include "engine/graphics/BlendMode.h"
#include "engine/graphics/TileId.h"
#include "engine/graphics/type/IFont.h"
#include "engine/ui/UIHelper.h"
#include "game/frontend/FrontEndTables.h"
#include "game/frontend/MainScreen.h"
#include "game/frontend/MenuBeepHelper.h"
#include "game/frontend/elements/CalibrationLineElement.h"
#include "game/frontend/pages/PageBuilders.h"
#include "game/frontend/pages/PageParts.h"
#include "game/scores/GamePrefs.h"
#include "game/widgets/UICheckButton.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/UITextButton.h"

#include <algorithm>
#include <cstring>

using Vexel::UI::Element;
using Vexel::UI::ElementLayout;
using Vexel::UI::ElementPosition;
using namespace PageColours;
using Vexel::Graphics::BlendMode;
using Vexel::Graphics::TileId;

namespace
{
const char* const kFlatText =
    "Hold the device more vertically,\nas if you were taking a picture.\nTry to rotate this text.\n\nWith "
    "tilt "
    "controls, bullets shoot straight up, relative to the device.\n\nIf this is disorienting, or you are in "
    "space or something, you can disable tilt controls in the control options menu.";
// Our face is wider than the one this page was drawn for: at 38 px in 480 px
// its first lines broke before their last word. A little smaller and wider,
// each of them fits on its line.
const float kFlatTextFont = 34.0f;
const float kFlatTextWidth = 560.0f;
const char* const kSurrenderText = "Are you sure?\n\nBillions of lives are at stake!";
const char* const kCalibrateText = "Press \"Calibrate\" when the top of the device is pointing up, as though "
                                   "you were taking a portrait picture.";
const char* const kTiltLine =
    "Bullets shoot straight up!\nHold the device vertically, as\nif you were taking a "
    "picture.";
const char* const kLocksLine =
    "Double-tap to lock a target.\nSet it and forget it! Then lose.\nSingle-tap to "
    "unlock a target.";
const char* const kSweepLine = "\"sweep up\" existing locks\nby dragging over them.\nRemoves locks quickly.";
} // namespace

// The warning is red, centred on the screen, set at 34 design pixels and wrapped at 560.
void BuildDeviceTooFlatPage(MainScreen& screen, PageBuild& build)
{
    const float cs = screen.GetMetrics().contentScale;
    AddTextHolder(screen, build, OneLine(kFlatText, kFlatTextWidth * cs, Red), Vector2(0.0f, 0.0f),
                  kFlatTextFont * cs, true);
}

// Four empty rows push "Surrender!" into the fifth slot, index 4, which is then made wide. The
// question text sits above it.
void BuildSurrenderPage(MainScreen& screen, PageBuild& build)
{
    MenuMetrics const& m = screen.GetMetrics();
    const float cs = m.contentScale;
    build.rowWidthFactor = 1.1f;
    for (int i = 0; i < 4; ++i)
        build.rows.push_back(EmptyRow());
    build.rows.push_back(
        MakeRow(0, Red, TileId::PillRed, "Surrender!", PressHandler(&screen, &MainScreen::OnSurrender)));
    build.wideRows.insert(4);
    // Between the title bar and the "Surrender!" row, the last of five.
    const float at = -90.0f * cs;
    const float top = -screen.GetSize().y / 2.0f + m.titleBarHeight + 8.0f * cs;
    // The bottom limit is 12 design pixels above the upper edge of a row 1.25 wide-row cells tall,
    // centred 228 pixels below the middle. The top limit is 8 pixels under the title bar.
    const float bottom = 2.0f * 114.0f * cs - m.wideRowCell.y * 1.25f / 2.0f - 12.0f * cs;
    // The text is centred on at, so its height may be twice the nearer distance to top or bottom.
    // With cs = 1 and wideRowCell.y = 100: bottom = 228 - 62.5 - 12 = 153.5, which is 243.5 from
    // at.
    AddTextHolder(screen, build, OneLine(kSurrenderText, 540.0f * cs, Alarm), Vector2(0.0f, at), 85.0f * cs,
                  false, 2.0f * std::min(at - top, bottom - at));
}

void BuildGameOptionsPage(MainScreen& screen, PageBuild& build)
{
    // The pause menu of a running game offers the surrender.
    if (build.previousPage == Page::Game)
    {
        // Only when the page was opened from a running game are the two bottom buttons replaced by
        // the lower back button and the surrender button.
        build.leftButton = screen.GetLowerBackButton();
        build.rightButton = screen.GetSurrenderButton();
    }
    build.rows.push_back(
        MakeRow(0, Red, TileId::PillRed, "More Games!", PressHandler(&screen, &MainScreen::OnMoreGames)));
    build.rows.push_back(MakeRow(0, Blue, TileId::PillBlue, "Audio",
                                 MainScreen::ShowPageHandler(&screen, Page::AudioOptions)));
    build.rows.push_back(MakeRow(0, Blue, TileId::PillBlue, "Controls",
                                 MainScreen::ShowPageHandler(&screen, Page::ControlOptions)));
    build.rows.push_back(MakeRow(0, Green, TileId::PillGreen, "Information",
                                 MainScreen::ShowPageHandler(&screen, Page::Information)));
    // Row 0, "More Games!", is drawn wide and followed by a gap before the three page links.
    build.wideRows.insert(0);
    build.gapAfter.insert(0);
}

void BuildCalibrationPage(MainScreen& screen, PageBuild& build)
{
    const float cs = screen.GetMetrics().contentScale;
    // The calibration line element is given the screen's size and is added before the rows and the
    // text.
    build.elements.push_back(
        new CalibrationLineElement(screen.GetFlusher(), screen.GetFirstBatch(), screen.GetSize()));
    build.rowWidthFactor = 1.0f;
    // As on the surrender page, four empty rows put "Calibrate!" in the wide fifth slot. The
    // instruction text stands 32 pixels above centre.
    for (int i = 0; i < 4; ++i)
        build.rows.push_back(EmptyRow());
    build.rows.push_back(
        MakeRow(2, Green, TileId::PillGreen, "Calibrate!", PressHandler(&screen, &MainScreen::OnCalibrate)));
    build.wideRows.insert(4);
    AddTextHolder(screen, build, OneLine(kCalibrateText, 540.0f * cs, Alarm), Vector2(0.0f, -32.0f * cs),
                  52.0f * cs, false);
}

void BuildAudioOptionsPage(MainScreen& screen, PageBuild& build)
{
    MenuMetrics const& m = screen.GetMetrics();
    const float cs = m.contentScale;
    // The labels may take 1.4 wide-row cells. Every control is placed relative to base, which is
    // 1.25 cells below centre.
    const float labelWidth = m.wideRowCell.x * 1.4f;
    const float base = m.wideRowCell.y * 1.25f;
    // The labels keep to one line: a wide face gets a smaller font.
    float fontSize = 54.0f * cs;
    Vexel::Graphics::Type::IFont* font = GetFont(fontSize);
    // There is only one shrink step: the font is scaled by 0.97 * labelWidth / widest and is not
    // measured again. With labelWidth 500 and widest 600, the factor is 485 / 600 = 0.81, so 54
    // becomes about 43.7. If no font is found, the size stays 54.
    if (font)
    {
        float widest = 0.0f;
        for (const char* label : {"Music volume level", "Effects volume level"})
            widest = std::max(widest, font->Measure(label).x);
        if (widest > 0.97f * labelWidth)
        {
            fontSize *= 0.97f * labelWidth / widest;
            font = GetFont(fontSize);
        }
    }
    // Three invisible marks that centre the text block on the screen, so
    // the labels can be placed in screen offsets.
    std::vector<LinotypeLine> lines;
    lines.push_back(LinotypeLine("a", Vector2(40.0f * cs, -10000.0f), 1000.0f, Invisible));
    lines.push_back(LinotypeLine("a", Vector2(40.0f * cs, 10000.0f), 1000.0f, Invisible));
    lines.push_back(LinotypeLine("a", Vector2(-40.0f * cs, 0.0f), 1000.0f, Invisible));

    // The sound toggle stands 2.8 cells above base. The music slider is 1.1 cells above base and
    // the effects slider 0.5 below.
    AddCheckButton(screen, build, Vector2(0.0f, base - 2.8f * m.wideRowCell.y), Vector2(1.4f, 1.0f),
                   Vector2(1.4f, 0.9f), "Sound Enabled", "Sound Disabled", GamePrefs::IsSoundEnabled(),
                   &MainScreen::OnSoundToggled);

    // Each slider maps its 0..1 volume to 0..100, where 0.75 gives 75 and the int cast drops any
    // fraction. It reports changes to its handler and pushes a Blue label, centred with the chosen
    // font, 85 pixels above the slider into lines. Both sliders must therefore be built before the
    // text holder below.
    auto slider = [&](float y, float volume, const char* label, void (MainScreen::*handler)(UISlider*, int))
    {
        UISlider* s = new UISlider(ElementLayout(ElementPosition(Vector2(0.0f, y), 0),
                                                 m.wideRowCell * Vector2(1.4f, 1.22f), 1.0f, true),
                                   m.wideRowSize * Vector2(1.4f, 1.22f), screen.GetFirstBatch(),
                                   screen.GetSecondBatch(), 0, 100, int(volume * 100.0f), false);
        s->Changed.Subscribe(Vexel::Action<UISlider*, int>(&screen, handler));
        build.elements.push_back(s);
        lines.push_back(
            LinotypeLine(label, Vector2(CentredX(font, label, 0.0f), y - 85.0f * cs), labelWidth, Blue));
        return s;
    };
    slider(base - 1.1f * m.wideRowCell.y, GamePrefs::GetMusicVolume(), "Music volume level",
           &MainScreen::OnMusicVolume);
    UISlider* effects = slider(base + 0.5f * m.wideRowCell.y, GamePrefs::GetSoundVolume(),
                               "Effects volume level", &MainScreen::OnEffectsVolume);
    // Releasing the effects slider also calls OnEffectsSliderReleased, besides the Changed events
    // while it is dragged.
    effects->TouchedUp.Subscribe(
        Vexel::Action<Element*, Vector2 const&, int>(&screen, &MainScreen::OnEffectsSliderReleased));
    // The text holder receives every collected line at the same, possibly reduced, size the labels
    // were measured at.
    AddTextHolder(screen, build, lines, Vector2(0.0f, 0.0f), fontSize, false);
}

void BuildVibrationPage(MainScreen& screen, PageBuild& build)
{
    // A single toggle at the screen's centre, drawn at its full cell size.
    AddCheckButton(screen, build, Vector2(0.0f, 0.0f), Vector2(1.32f, 0.92f), Vector2(1.32f, 0.92f),
                   "Vibration: On", "Vibration: Off", GamePrefs::GetVibration(),
                   &MainScreen::OnVibrationToggled);
}

// The control toggles stand at -2.1 steps (tilt), -1 (calibrate), +1 (locks) and +3 (sweep). Each
// is labelled above through the shared lines vector, and the text holder is added only after the
// last label.
void BuildControlOptionsPage(MainScreen& screen, PageBuild& build)
{
    MenuMetrics const& m = screen.GetMetrics();
    const float cs = m.contentScale;
    const float lineWidth = m.wideRowCell.x * 1.4f;
    const float step = m.wideRowCell.y;
    Vexel::Graphics::Type::IFont* font = GetFont(34.0f * cs);
    std::vector<LinotypeLine> lines;
    // These invisible marks stand at ±10000 and at -120 pixels, further left than the audio page's
    // -40.
    lines.push_back(LinotypeLine("a", Vector2(0.0f, -10000.0f), 1000.0f, Invisible));
    lines.push_back(LinotypeLine("a", Vector2(0.0f, 10000.0f), 1000.0f, Invisible));
    lines.push_back(LinotypeLine("a", Vector2(-120.0f * cs, 0.0f), 1000.0f, Invisible));
    // 135 design pixels above the button, higher when the face's rows
    // would reach down onto its plate.
    auto label = [&](const char* text, float buttonY)
    {
        // For example, take kTiltLine, which has two '\n' so rows = 2, with cs = 1, step 100 and a
        // 34 px face. The button at -210 has its top at -260. The last baseline is -260 - 6 - 8.5
        // = -274.5. With line spacing 40, the first line goes to -354.5, which is above the
        // default -345, so it wins. Without a font, the default is kept.
        float y = buttonY - 135.0f * cs;
        if (font)
        {
            const float rows = float(std::count(text, text + std::strlen(text), '\n'));
            const float buttonTop = buttonY - m.wideRowCell.y / 2.0f;
            const float lastBaseline = buttonTop - 6.0f * cs - 0.25f * font->GetSize();
            y = std::min(y, lastBaseline - rows * font->GetLineSpacing());
        }
        lines.push_back(LinotypeLine(text, Vector2(CentredX(font, text, 0.0f), y), lineWidth, Blue));
    };
    const Vector2 cell(1.4f, 1.0f), drawn(1.4f, 0.9f);

    AddCheckButton(screen, build, Vector2(0.0f, -2.1f * step), cell, drawn, "Tilt Controls: On",
                   "Tilt Controls: Off", GamePrefs::GetTiltControls(), &MainScreen::OnTiltToggled);
    label(kTiltLine, -2.1f * step);

    // The red "Calibrate..." button stands one step above centre and opens the calibration page
    // with a beep. It is not a check button, so it is pushed onto the elements directly.
    UITextButton* calibrate = new UITextButton(
        ElementLayout(ElementPosition(Vector2(0.0f, -step), 0), m.wideRowCell * cell, 1.0f, true),
        MenuTile(TileId::PillRed), m.wideRowSize * drawn, m.wideRowSize.y * 0.9f * 0.5f, BlendMode::Alpha,
        screen.GetFirstBatch(), screen.GetSecondBatch(), "Calibrate...", Red);
    calibrate->Clicked.Subscribe(PressHandler(&screen, &MainScreen::OnShowCalibration));
    AttachMenuBeep(calibrate, 0);
    build.elements.push_back(calibrate);

    UICheckButton* locks =
        AddCheckButton(screen, build, Vector2(0.0f, step), cell, drawn, "Target Locks: On",
                       "Target Locks: Off", GamePrefs::GetTargetLocks(), &MainScreen::OnLocksToggled);
    label(kLocksLine, step);
    UICheckButton* sweep =
        AddCheckButton(screen, build, Vector2(0.0f, 3.0f * step), cell, drawn, "Target Sweep: On",
                       "Target Sweep: Off", GamePrefs::GetTargetSweep(), &MainScreen::OnSweepToggled);
    label(kSweepLine, 3.0f * step);
    AddTextHolder(screen, build, lines, Vector2(0.0f, 0.0f), 34.0f * cs, false);

    // Sweeping needs locks: switching them off greys the option out.
    sweep->SetEnabled(GamePrefs::GetTargetLocks());
    locks->CheckedChanged.Subscribe(Vexel::Action<bool>(static_cast<Element*>(sweep), &Element::SetEnabled));
}
