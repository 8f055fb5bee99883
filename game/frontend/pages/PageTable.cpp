// The page table's rows, and the check that each page has its own.
#include "game/frontend/pages/PageTable.h"

#include "game/frontend/MainScreen.h"
#include "game/frontend/pages/PageBuilders.h"

namespace
{
// Short names for the bottom buttons most rows use, so that each row stays compact; the others are
// spelled out in full.
const BottomButton::Enum None = BottomButton::None;
const BottomButton::Enum Back = BottomButton::Back;
const BottomButton::Enum Options = BottomButton::Options;

// Whether a row carries its page's forwarder (PageTableEntry::open).
enum Opener
{
    // The default, which leaves the row's open null.
    OwnHandler,
    // The row's open becomes MainScreen::OnShowPage for the row's own page.
    WithForwarder
};

// The page is a template argument because open needs the instantiation OnShowPage<page>, which
// only a constant page can name. The same page is stored in the entry, and that stored page is
// what FirstPageWithoutItsRow checks against the row's index. Being constexpr, every row is built
// at compile time.
template <Page::Enum page>
constexpr PageTableEntry Row(int32_t titleKind, const char* title, float playScreenAlpha,
                             BottomButton::Enum left, BottomButton::Enum centre, BottomButton::Enum right,
                             PageBuilder build, Opener opener = OwnHandler)
{
    const PageOpener open = opener == WithForwarder ? &MainScreen::OnShowPage<page> : nullptr;
    return PageTableEntry{page, titleKind, title, playScreenAlpha, left, centre, right, build, open};
}
} // namespace

// One row per page, in page order.
constexpr PageTableEntry PageTable[Page::Count] = {
    // The play screen is hidden.
    Row<Page::None>(4, nullptr, 0.0f, None, None, None, nullptr),
    Row<Page::Title>(2, "Cobalt Keep", 0.9f, BottomButton::Tutorial, BottomButton::MoreGames, Options,
                     BuildTitlePage),
    Row<Page::Game>(4, nullptr, 1.0f, None, None, None, nullptr),
    Row<Page::ResultsAlive>(4, nullptr, 0.9f, None, None, BottomButton::ResultsNext, BuildResultsPage),
    // The lost planet only glimmers behind its results.
    Row<Page::ResultsLost>(4, nullptr, 0.166666f, None, None, BottomButton::ResultsNext, BuildResultsPage),
    Row<Page::NameEntry>(2, "Name Entry", 0.45f, None, None, BottomButton::SubmitScore, BuildNameEntryPage),
    Row<Page::Leaderboard>(0, "Leaderboard", 0.12f, Back, None, None, BuildLeaderboardPage),
    Row<Page::DeviceTooFlat>(0, "Device Too Flat", 0.12f, BottomButton::LowerBack, None,
                             BottomButton::Controls, BuildDeviceTooFlatPage),
    Row<Page::Quickstart>(2, "Quickstart Mode", 0.8f, Back, None, Options, BuildEndlessPage),
    Row<Page::Classic>(2, "Classic Mode", 0.8f, Back, None, Options, BuildEndlessPage),
    Row<Page::Gauntlet>(2, "Gauntlet", 0.7f, Back, None, Options, BuildGauntletGrid),
    Row<Page::StageSelect>(2, "Select a Stage", 0.7f, Back, None, Options, BuildStageGrid),
    Row<Page::StageChaos>(0, "Stage: Chaos", 0.7f, Back, None, Options, BuildLevelGrid),
    Row<Page::StageOrder>(0, "Stage: Order", 0.7f, Back, None, Options, BuildLevelGrid),
    Row<Page::StageVanguard>(1, "Stage: Vanguard", 0.7f, Back, None, Options, BuildLevelGrid),
    Row<Page::StageTactical>(1, "Stage: Tactical", 0.7f, Back, None, Options, BuildLevelGrid),
    Row<Page::StageFlanked>(0, "Stage: Flanked", 0.7f, Back, None, Options, BuildLevelGrid),
    Row<Page::StageSwarm>(0, "Stage: Swarm", 0.7f, Back, None, Options, BuildLevelGrid),
    Row<Page::StageHorde>(1, "Stage: Horde", 0.7f, Back, None, Options, BuildLevelGrid),
    Row<Page::StageGanked>(0, "Stage: Ganked", 0.7f, Back, None, Options, BuildLevelGrid),
    Row<Page::SelectedLevel>(0, "Selected Level", 0.4f, Back, None, Options, BuildSelectedLevelPage),
    Row<Page::GauntletStage>(0, "Gauntlet Stage", 0.4f, Back, None, Options, BuildGauntletStagePage),
    Row<Page::Surrender>(0, "Surrender?", 0.0f, BottomButton::LowerBack, None, None, BuildSurrenderPage),
    // The pause menu of a running game changes its buttons (its builder).
    Row<Page::GameOptions>(2, "Game Options", 0.75f, Back, None, None, BuildGameOptionsPage),
    Row<Page::TiltCalibration>(0, "Tilt Calibration", 0.0f, Back, None, None, BuildCalibrationPage),
    Row<Page::AudioOptions>(2, "Audio Options", 0.12f, Back, None, None, BuildAudioOptionsPage,
                            WithForwarder),
    Row<Page::Vibration>(2, "Vibration", 0.75f, Back, None, None, BuildVibrationPage),
    Row<Page::ControlOptions>(2, "Control Options", 0.12f, Back, None, None, BuildControlOptionsPage,
                              WithForwarder),
    Row<Page::Information>(2, "Information", 0.75f, Back, None, None, BuildInformationPage, WithForwarder),
    Row<Page::KnowYourEnemy>(2, "Know Your Enemy", 0.75f, Back, None, None, BuildKnowYourEnemyPage,
                             WithForwarder),
    Row<Page::ScoreKeeping>(2, "Score Keeping", 0.12f, Back, None, None, BuildHelpPage, WithForwarder),
    Row<Page::Achievements>(2, "Achievements", 0.12f, Back, None, None, BuildHelpPage, WithForwarder),
    Row<Page::Shooting>(2, "Shooting", 0.12f, Back, None, None, BuildHelpPage, WithForwarder),
    Row<Page::LockTactics>(2, "Lock Tactics", 0.12f, Back, None, None, BuildHelpPage, WithForwarder),
    Row<Page::PlanetCannon>(2, "Planet Cannon", 0.12f, Back, None, None, BuildHelpPage, WithForwarder),
    Row<Page::GeneralStrategy>(2, "General Strategy", 0.12f, Back, None, None, BuildHelpPage, WithForwarder),
    Row<Page::HowMany>(2, "How Many??", 0.12f, Back, None, None, BuildHelpPage, WithForwarder),
    Row<Page::BasicEnemies>(2, "Basic Enemies", 0.12f, Back, None, None, BuildHelpPage, WithForwarder),
    Row<Page::Spawners>(2, "Spawners", 0.12f, Back, None, None, BuildHelpPage, WithForwarder),
    Row<Page::Landers>(2, "Landers", 0.12f, Back, None, None, BuildHelpPage, WithForwarder),
    Row<Page::Builders>(2, "Builders", 0.12f, Back, None, None, BuildHelpPage, WithForwarder),
    Row<Page::Bosses>(2, "Bosses", 0.12f, Back, None, None, BuildHelpPage, WithForwarder),
    Row<Page::SpawnerBosses>(2, "Spawner Bosses", 0.12f, Back, None, None, BuildHelpPage, WithForwarder),
    Row<Page::StrategyTips>(2, "Strategy Tips", 0.12f, Back, None, None, BuildStrategyTipsPage),
};

namespace
{
// The first page whose row is not in its place (missing, doubled or out of
// order; a missing last row is left zero, as page 0), Page::Count when none.
constexpr int FirstPageWithoutItsRow()
{
    // Compares each index with its row's page. A missing row shifts every later row up one place:
    // with the StageOrder row left out, StageOrder's slot holds StageVanguard and StageOrder is
    // returned. A doubled row shifts the later rows down, and the page after the double is
    // returned.
    for (int page = 0; page < Page::Count; ++page)
        if (PageTable[page].page != page)
            return page;
    // Reached only when every index holds its own page.
    return Page::Count;
}
// Checked at compile time, so a page added to Page without its row, or a row out of order, stops
// the build. More rows than Page::Count already fail as too many initializers for the array.
static_assert(FirstPageWithoutItsRow() == Page::Count,
              "every page needs its row in the page table, in page order; the comparison's left side is the "
              "first page without one");
} // namespace
