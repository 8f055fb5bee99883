// The information menus, the help pages 30..42 and the strategy tips of the
// page they were opened from.
#include "engine/graphics/TileId.h"
#include "game/frontend/FrontEndTables.h"
#include "game/frontend/MainScreen.h"
#include "game/frontend/pages/PageBuilders.h"
#include "game/frontend/pages/PageParts.h"
#include "game/frontend/text/HelpTexts.h"
#include "game/frontend/text/LevelDescriptions.h"

using namespace PageColours;
using Vexel::Graphics::TileId;

namespace
{

// The pictures of the help pages: tile (0: none) and whether it is the small
// awards picture or an enemy strip.
struct HelpPicture
{
    // The tile id of the picture; 0 means the page has none.
    int tile;
    bool half; // textBlockSize x (0.5, 1) instead of textBlockSize
};
// One entry per help page, indexed by page minus Page::ScoreKeeping, so the pages from
// ScoreKeeping to SpawnerBosses must be consecutive. The second entry is the half-width awards
// picture and the last six are the enemy strips.
const HelpPicture kHelpPictures[Page::SpawnerBosses - Page::ScoreKeeping + 1] = {
    {0, false},
    {TileId::AwardsHelp, true},
    {0, false},
    {0, false},
    {0, false},
    {0, false},
    {0, false},
    {TileId::HelpStripBasic, false},
    {TileId::HelpStripSpawners, false},
    {TileId::HelpStripLanders, false},
    {TileId::HelpStripBuilders, false},
    {TileId::HelpStripBosses, false},
    {TileId::HelpStripSpawnerBosses, false},
};

// One menu entry: its pill tile, its label and the page it opens.
struct MenuRow
{
    int tile;
    const char* label;
    Page::Enum page;
};

// Appends one row per entry, each opening its page through ShowPageHandler. The colour follows the
// pill: a red pill gives Red, a green pill Green, and any other tile Blue.
void AddMenuRows(MainScreen& screen, PageBuild& build, MenuRow const* rows, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const Color colour = rows[i].tile == TileId::PillRed     ? Red
                             : rows[i].tile == TileId::PillGreen ? Green
                                                                 : Blue;
        build.rows.push_back(MakeRow(0, colour, rows[i].tile, rows[i].label,
                                     MainScreen::ShowPageHandler(&screen, rows[i].page)));
    }
}

} // namespace

void BuildInformationPage(MainScreen& screen, PageBuild& build)
{
    // The information menu. Only the first row (red) and the last (green) differ in colour from
    // the blue middle rows.
    static const MenuRow rows[] = {
        {TileId::PillRed, "Know your enemy", Page::KnowYourEnemy},
        {TileId::PillBlue, "Score keeping", Page::ScoreKeeping},
        {TileId::PillBlue, "Achievements", Page::Achievements},
        {TileId::PillBlue, "Basic Shooting", Page::Shooting},
        {TileId::PillBlue, "Lock Tactics", Page::LockTactics},
        {TileId::PillBlue, "Planet Cannon", Page::PlanetCannon},
        {TileId::PillGreen, "General strategy", Page::GeneralStrategy},
    };
    // The rows are scaled to 1.32 times the standard width; the enemy menu uses 1.25.
    build.rowWidthFactor = 1.32f;
    AddMenuRows(screen, build, rows, int(sizeof(rows) / sizeof(rows[0])));
}

void BuildKnowYourEnemyPage(MainScreen& screen, PageBuild& build)
{
    static const MenuRow rows[] = {
        {TileId::PillBlue, "How many??", Page::HowMany},
        {TileId::PillBlue, "Basic enemies", Page::BasicEnemies},
        {TileId::PillBlue, "Spawners", Page::Spawners},
        {TileId::PillBlue, "Landers", Page::Landers},
        {TileId::PillBlue, "Builders", Page::Builders},
        {TileId::PillBlue, "Bosses", Page::Bosses},
        {TileId::PillBlue, "Spawner bosses", Page::SpawnerBosses},
    };
    build.rowWidthFactor = 1.25f;
    AddMenuRows(screen, build, rows, int(sizeof(rows) / sizeof(rows[0])));
}

void BuildHelpPage(MainScreen& screen, PageBuild& build)
{
    MenuMetrics const& m = screen.GetMetrics();
    // build.page must lie between ScoreKeeping and SpawnerBosses, because this is the index into
    // kHelpPictures.
    HelpPicture const& picture = kHelpPictures[build.page - Page::ScoreKeeping];
    // A page without a picture passes a zero size and a null tile. The half picture takes half the
    // text block's width at its full height.
    const Vector2 size = picture.tile == 0
                             ? Vector2(0.0f, 0.0f)
                             : (picture.half ? m.textBlockSize * Vector2(0.5f, 1.0f) : m.textBlockSize);
    build.elements.push_back(
        screen.MakeInfoBlock(picture.tile ? MenuTile(picture.tile) : nullptr, size, GetHelpText(build.page)));
}

void BuildStrategyTipsPage(MainScreen& screen, PageBuild& build)
{
    MenuMetrics const& m = screen.GetMetrics();
    // The tip depends on the page the tips were opened from; any other page adds no element. Both
    // endless modes share one tip. A level shows its tile and its own hint. A gauntlet stage shows
    // its tile, with stages above 8 using 8's, and the common gauntlet tip.
    const int from = build.previousPage;
    if (from == Page::Quickstart || from == Page::Classic)
        build.elements.push_back(screen.MakeInfoBlock(nullptr, Vector2(0.0f, 0.0f), kEndlessTip));
    else if (from == Page::SelectedLevel)
        build.elements.push_back(screen.MakeInfoBlock(LevelTile(screen.GetChosenLevel()), m.gridButtonSize,
                                                      GetLevelHint(screen.GetChosenLevel())));
    else if (from == Page::GauntletStage)
    {
        const int stage = screen.GetChosenStage();
        build.elements.push_back(
            screen.MakeInfoBlock(GauntletTile(stage > 8 ? 8 : stage), m.gridButtonSize, kGauntletTip));
    }
}
