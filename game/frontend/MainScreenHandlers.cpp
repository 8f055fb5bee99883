// What the menu's buttons, check buttons and sliders do: start games and
// their music, switch pages and change the preferences. Handlers that depend
// on the current page do nothing on any other, so a press that arrives
// during a page change is harmless.
#include "game/frontend/MainScreen.h"

#include "engine/core/Platform.h"
#include "engine/core/Vector3.h"
#include "engine/ui/UIManager.h"
#include "game/audio/GameMusic.h"
#include "game/audio/GameSounds.h"
#include "game/frontend/FrontEndTables.h"
#include "game/frontend/MoreGames.h"
#include "game/frontend/pages/PageTable.h"
#include "game/play/GameScreen.h"
#include "game/play/TiltHelpers.h"
#include "game/simulation/GameMode.h"
#include "game/scores/GamePrefs.h"

#include <algorithm>
#include <utility>

using Vexel::UI::Element;

namespace
{
// PressHandler is the delegate type that every Clicked event and row handler takes. Press is a
// pointer to a MainScreen member with the press signature, which PressHandler binds to a screen.
typedef Vexel::Action<Element*, Vector2 const&> PressHandler;
typedef void (MainScreen::*Press)(Element*, Vector2 const&);

// The grid handler of an item, from the handlers of every item made once.
template <size_t... items>
PressHandler GridChoice(MainScreen* screen, int item, std::index_sequence<items...>)
{
    // Being static, the table of member pointers is built once, on the first call: one
    // OnGridChoice instantiation per index in the pack. The entries differ only in the item they
    // pass to ChooseGridItem.
    static const Press handlers[] = {&MainScreen::OnGridChoice<int(items)>...};
    // Nothing here checks item: GridChoiceHandler tests it against 0..kGridItems-1 before calling.
    return PressHandler(screen, handlers[item]);
}
} // namespace

void MainScreen::OnBack(Element*, Vector2 const&)
{
    GoBack(1);
}

PressHandler MainScreen::GridChoiceHandler(MainScreen* screen, int item)
{
    // Outside 0..8 the result is an unbound handler, which a caller can test with IsBound before
    // subscribing it.
    if (item < 0 || item >= kGridItems)
        return PressHandler();
    // make_index_sequence<9> expands to the items 0..8, so the table has one entry per grid
    // button.
    return GridChoice(screen, item, std::make_index_sequence<kGridItems>());
}

// What an item means depends on currentPage. On any page not tested below, a grid press changes
// nothing.
void MainScreen::ChooseGridItem(int item)
{
    if (currentPage == Page::Gauntlet)
    {
        // The gauntlet grid accepts nine items, 0..8. OnPlay treats any chosenStage outside 0..7
        // as the full gauntlet, so item 8 leads there.
        if (item < 0 || item > 8)
            return;
        chosenStage = item;
        ShowPage(Page::GauntletStage, true);
    }
    else if (currentPage == Page::StageSelect)
    {
        // Eight stage-level pages follow FirstStageLevels. Item 3 opens FirstStageLevels + 3,
        // while item 8 does nothing.
        if (item >= 0 && item < 8)
            ShowPage(Page::FirstStageLevels + item, true);
    }
    else if (currentPage >= Page::FirstStageLevels && currentPage <= Page::LastStageLevels)
    {
        // Eight levels a stage: anything else would name another stage's
        // level, or none.
        if (item < 0 || item > 7)
            return;
        // StageStart is indexed by stage and gives the level the stage begins at. On the third
        // stage's page (FirstStageLevels + 2), item 5 chooses StageStart[2] + 5.
        chosenLevel = StageStart[currentPage - Page::FirstStageLevels] + item;
        ShowPage(Page::SelectedLevel, true);
    }
}

void MainScreen::OnMoreGames(Element*, Vector2 const&)
{
    LaunchMoreGamesPage();
}

void MainScreen::OnShowQuickstart(Element*, Vector2 const&)
{
    ShowPage(Page::Quickstart, true);
}
void MainScreen::OnShowClassic(Element*, Vector2 const&)
{
    ShowPage(Page::Classic, true);
}
void MainScreen::OnShowGauntlet(Element*, Vector2 const&)
{
    ShowPage(Page::Gauntlet, true);
}
void MainScreen::OnShowStages(Element*, Vector2 const&)
{
    ShowPage(Page::StageSelect, true);
}
void MainScreen::OnOptions(Element*, Vector2 const&)
{
    ShowPage(Page::GameOptions, true);
}
void MainScreen::OnShowControls(Element*, Vector2 const&)
{
    ShowPage(Page::ControlOptions, true);
}
void MainScreen::OnShowCalibration(Element*, Vector2 const&)
{
    ShowPage(Page::TiltCalibration, true);
}
void MainScreen::OnShowSurrender(Element*, Vector2 const&)
{
    ShowPage(Page::Surrender, true);
}
void MainScreen::OnLeaderboard(Element*, Vector2 const&)
{
    ShowPage(Page::Leaderboard, true);
}
void MainScreen::OnNothing(Element*, Vector2 const&) {}

void MainScreen::OnTutorial(Element*, Vector2 const&)
{
    // The tutorial is started in the simulation before page 2 is shown, so the game is already
    // running when the page appears.
    gameScreen->GetSimulation().StartTutorial(0);
    GameMusic::Play(MusicTrack::Tutorial, true, 0.7f, 0.0f);
    ShowPage(Page::Game, true);
}

void MainScreen::OnSurrender(Element*, Vector2 const&)
{
    // The stack here ends [..., 2, ..., Surrender]. GoBack(2) pops Surrender and the page under
    // it, then pops page 2 and shows it again, unpaused.
    gameScreen->GetSimulation().Surrender();
    // Back to the game on page 2, which then ends.
    GoBack(2);
}

void MainScreen::OnCalibrate(Element*, Vector2 const&)
{
    Vector3 const& tilt = *Vexel::UI::UIManager::GetTilt();
    // While the device lies flat, the press changes nothing. Otherwise the normalized current tilt
    // becomes the reference and is saved at once.
    if (IsDeviceFlat(tilt))
        return;
    GamePrefs::SetTiltReference(tilt.Normalized());
    GamePrefs::Save();
}

void MainScreen::OnContinue(Element*, Vector2 const&)
{
    Simulation& simulation = gameScreen->GetSimulation();
    // Until the tutorial is finished, the button only advances it. After that, the same button
    // starts a Classic game.
    if (!simulation.IsTutorialFinished())
    {
        simulation.ContinueTutorial();
        return;
    }
    simulation.StartGame(GameMode::Classic, 1);
    GameMusic::Play(MusicTrack::InGame, true, 0.7f, 0.0f);
    // After that game and its name entry the player lands on the leaderboard.
    PopPage();
    pageStack.push_back(Page::Leaderboard);
    ShowPage(Page::Game, true);
}

void MainScreen::OnPlay(Element*, Vector2 const&)
{
    Simulation& simulation = gameScreen->GetSimulation();
    // The game mode follows the page the Play button stands on. Any other page returns before
    // ShowPage, so nothing changes.
    switch (currentPage)
    {
    case Page::Classic:
        simulation.StartGame(GameMode::Classic, 1);
        GameMusic::Play(MusicTrack::InGame, true, 0.7f, 0.0f);
        break;
    case Page::GauntletStage:
        // A chosenStage of 0..7 plays that stage alone, from its first level. Anything else plays
        // the full gauntlet from level 0.
        if (chosenStage >= 0 && chosenStage <= 7)
            simulation.StartGameAtLevel(StageStart[chosenStage], GameMode::GauntletStage, 1);
        else
            simulation.StartGameAtLevel(0, GameMode::FullGauntlet, 1);
        GameMusic::Play(MusicTrack::InGame, true, 0.6f, 0.0f);
        break;
    case Page::Quickstart:
        // The stored starting wave lies in 1..99 (OnStartingWave clamps it), and one is added
        // before it is passed on. For example, 10 is passed as 11.
        simulation.StartGame(GameMode::Quickstart, GamePrefs::GetStartingWave() + 1);
        GameMusic::Play(MusicTrack::InGame, true, 0.7f, 0.0f);
        break;
    default:
        return;
    }
    ShowPage(Page::Game, true);
}

void MainScreen::OnPlayLevel(Element*, Vector2 const&)
{
    // This guard is shared with OnPracticeLevel and OnEndlessFromLevel: chosenLevel is only acted
    // on from the selected-level page.
    if (currentPage != Page::SelectedLevel)
        return;
    gameScreen->GetSimulation().StartGameAtLevel(chosenLevel, GameMode::Level, 1);
    GameMusic::Play(MusicTrack::InGame, true, 0.3f, 0.0f);
    ShowPage(Page::Game, true);
}

void MainScreen::OnPracticeLevel(Element*, Vector2 const&)
{
    if (currentPage != Page::SelectedLevel)
        return;
    gameScreen->GetSimulation().StartGameAtLevel(chosenLevel, GameMode::Practice, 1);
    GameMusic::Play(MusicTrack::InGame, true, 0.3f, 0.0f);
    ShowPage(Page::Game, true);
}

void MainScreen::OnEndlessFromLevel(Element*, Vector2 const&)
{
    if (currentPage != Page::SelectedLevel)
        return;
    // After the game the player returns to "Classic Mode".
    pageStack.push_back(Page::Classic);
    gameScreen->GetSimulation().StartGameAtLevel(chosenLevel, GameMode::Classic, 1);
    GameMusic::Play(MusicTrack::InGame, true, 0.7f, 0.0f);
    ShowPage(Page::Game, true);
}

void MainScreen::OnStrategyTips(Element*, Vector2 const&)
{
    if (currentPage == Page::Quickstart || currentPage == Page::Classic ||
        currentPage == Page::SelectedLevel || currentPage == Page::GauntletStage)
        ShowPage(Page::StrategyTips, true);
}

void MainScreen::OnSubmitScore(Element*, Vector2 const&)
{
    // Once per name entry: a second press must not add the score again.
    if (currentPage != Page::NameEntry)
        return;
    // The score is only added when the simulation has a table. The preferences are saved, the menu
    // music starts and the page is left either way.
    if (HighScores::ITopScore* table = gameScreen->GetSimulation().GetHighScores())
        table->AddScore(lastGameStats, GamePrefs::GetPlayerName());
    GamePrefs::Save();
    GameMusic::Play(MusicTrack::Menu, true, 8.0f, 2.0f);
    GoBack(1);
}

void MainScreen::OnResultsNext(Element*, Vector2 const&)
{
    if (currentPage != Page::ResultsAlive && currentPage != Page::ResultsLost)
        return;
    // With a score table and a score above zero, name entry replaces the results page (PopPage,
    // then ShowPage), so going back from name entry skips the results. A score of 0 simply leaves
    // the results.
    if (gameScreen->GetSimulation().GetHighScores() && lastGameStats.score > 0)
    {
        PopPage();
        ShowPage(Page::NameEntry, true);
    }
    else
        GoBack(1);
}

PressHandler MainScreen::ShowPageHandler(MainScreen* screen, int page)
{
    // A page outside the table, or one whose row has no forwarder, gets an unbound handler.
    if (page < 0 || page >= kPageCount || !PageTable[page].open)
        return PressHandler();
    return PressHandler(screen, PageTable[page].open);
}

void MainScreen::OnVibrationToggled(UICheckButton*, bool on)
{
    GamePrefs::SetVibration(on);
    // Switching vibration on gives one vibration at once as a sample; switching it off is silent.
    if (on)
        Vexel::Platform::Vibrate();
}

void MainScreen::OnTiltToggled(UICheckButton*, bool on)
{
    GamePrefs::SetTiltControls(on);
}
void MainScreen::OnLocksToggled(UICheckButton*, bool on)
{
    GamePrefs::SetTargetLocks(on);
}
void MainScreen::OnSweepToggled(UICheckButton*, bool on)
{
    GamePrefs::SetTargetSweep(on);
}
void MainScreen::OnSoundToggled(UICheckButton*, bool on)
{
    GamePrefs::SetSoundEnabled(on);
}
void MainScreen::OnSubmitOnlineToggled(UICheckButton*, bool on)
{
    GamePrefs::SetSubmitOnline(on);
}

void MainScreen::OnStartingWave(UISlider*, int value)
{
    // Whatever the slider reports is kept within 1..99 before it is stored.
    GamePrefs::SetStartingWave(std::clamp(value, 1, 99));
}

float MainScreen::SliderVolume(int value)
{
    // Any value below 1, negatives included, gives silence. Otherwise 1 gives 0.015 and 50 gives
    // 0.505.
    return value < 1 ? 0.0f : (float(value) + 0.5f) * 0.01f;
}

void MainScreen::OnMusicVolume(UISlider*, int value)
{
    GamePrefs::SetMusicVolume(SliderVolume(value));
}

void MainScreen::OnEffectsVolume(UISlider*, int value)
{
    GamePrefs::SetSoundVolume(SliderVolume(value));
}

// A sample of the new effects level when the slider is let go.
void MainScreen::OnEffectsSliderReleased(Element*, Vector2 const&, int)
{
    GameSounds::Play(GameSound::BossExplosion, 1.4f, 1.0f);
}
