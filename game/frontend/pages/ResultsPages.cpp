// After a game: the results picture with its music, and the name entry with
// the awards, the three name drums and the online choice.
#include "engine/graphics/BlendMode.h"
#include "engine/graphics/TileId.h"
#include "game/audio/GameMusic.h"
#include "game/frontend/FrontEndTables.h"
#include "game/frontend/MainScreen.h"
#include "game/frontend/elements/NumberSelectionElement.h"
#include "game/frontend/pages/PageBuilders.h"
#include "game/frontend/pages/PageParts.h"
#include "game/scores/GamePrefs.h"
#include "game/simulation/GameMode.h"
#include "game/play/GameScreen.h"
#include "game/widgets/UITextureButton.h"

using Vexel::Graphics::BlendMode;
using Vexel::Graphics::TileId;
using Vexel::UI::Element;
using Vexel::UI::ElementLayout;
using Vexel::UI::ElementPosition;

namespace
{
// Passed as the on and off labels of the check button on the name entry page.
const char* const kSubmitOnline = "Submit Score Online!";
const char* const kDontSubmit = "Don't Submit Online...";
} // namespace

// Builds the results page for both outcomes: a dark plate and the headline picture, both 250 units
// (times the content scale) above the centre, then starts the music.
void BuildResultsPage(MainScreen& screen, PageBuild& build)
{
    MenuMetrics const& m = screen.GetMetrics();
    const float cs = m.contentScale;
    const bool lost = build.page == Page::ResultsLost;
    // A dark plate under the headline's words (the right part of its
    // picture), so that they read over the planet behind the menu.
    const Vector2 plateAt(0.12f * m.descriptionSize.x, -250.0f * cs);
    // The plate is 80% of the headline's width and 62% of its height, shifted right by 12% of that
    // width.
    const Vector2 plateSize = m.descriptionSize * Vector2(0.8f, 0.62f);
    build.elements.push_back(
        new UITextureButton(ElementLayout(ElementPosition(plateAt, 0), plateSize, 1.0f, true),
                            MenuTile(TileId::WideShadow), plateSize, BlendMode::Alpha, screen.GetFirstBatch(),
                            screen.GetSecondBatch(), false, Color(0, 0, 0, 200), false));
    // The headline picture follows the outcome and is drawn with additive blending.
    build.elements.push_back(new UITextureButton(
        ElementLayout(ElementPosition(Vector2(0.0f, -250.0f * cs), 0), m.descriptionSize, 1.0f, true),
        MenuTile(lost ? TileId::HeadlineLost : TileId::HeadlineSurvived), m.descriptionSize,
        BlendMode::Additive, screen.GetFirstBatch(), screen.GetSecondBatch(), false, PageColours::White,
        false));
    // A lost game returns to the menu track. A won Level or Practice game also plays the menu
    // track, with other arguments, and any other win plays the win track. Without a game screen
    // the mode counts as None, so the win track plays.
    if (lost)
        GameMusic::Play(MusicTrack::Menu, true, 0.4f, 0.2f);
    else
    {
        GameScreen* game = screen.GetGameScreen();
        const int mode = game ? game->GetSimulation().GetMode() : GameMode::None;
        if (mode == GameMode::Level || mode == GameMode::Practice)
            GameMusic::Play(MusicTrack::Menu, true, 15.0f, 2.0f);
        else
            GameMusic::Play(MusicTrack::Win, true, 0.22f, 0.0f);
    }
}

// Builds the name entry: the awards block when MakeResultsAwardsBlock gives one, three drums, four
// separators and the online check button. An awards block makes the drums shorter (390 against 440
// units) and moves them from 35 units above the centre to 70 below, all times the content scale.
void BuildNameEntryPage(MainScreen& screen, PageBuild& build)
{
    const float cs = screen.GetMetrics().contentScale;
    std::vector<Element*>& out = build.elements;
    Element* awards = screen.MakeResultsAwardsBlock();
    if (awards)
        out.push_back(awards);
    const float drumHeight = awards ? 390.0f : 440.0f;
    const float checkDistance = awards ? 260.0f : 300.0f;
    const float y = awards ? 70.0f * cs : -35.0f * cs;
    const Vector2 drumSize = Vector2(160.0f, drumHeight) * cs;
    const Vector2 separatorSize = Vector2(10.0f, 320.0f) * cs;
    // Drum i sits (i - 1) drum widths from the centre, so the three lie side by side at -160, 0
    // and 160 units, and each gets its index i.
    for (int i = 0; i < 3; ++i)
        out.push_back(new NumberSelectionElement(
            ElementLayout(ElementPosition(Vector2(drumSize.x * float(i - 1), y), 0), drumSize, 1.0f, true), i,
            screen.GetFlusher(), screen.GetFirstBatch()));
    // Separators at ±0.5 and ±1.5 drum widths fall on the drums' edges, between the drums and
    // outside them.
    const float separators[4] = {-1.5f, -0.5f, 0.5f, 1.5f};
    for (float k : separators)
        out.push_back(new UITextureButton(
            ElementLayout(ElementPosition(Vector2(k * drumSize.x, y), 0), separatorSize, 1.0f, true),
            MenuTile(TileId::SoftLine), separatorSize, BlendMode::Additive, screen.GetFirstBatch(),
            screen.GetSecondBatch(), false, Color(255, 255, 255, 175), false));
    // The check button sits checkDistance below the drums' centre: 330 units with awards (260 +
    // 70) and 265 without (300 - 35). It starts from the stored online preference.
    AddCheckButton(screen, build, Vector2(0.0f, checkDistance * cs + y), Vector2(1.4f, 1.0f),
                   Vector2(1.4f, 0.8f), kSubmitOnline, kDontSubmit, GamePrefs::GetSubmitOnline(),
                   &MainScreen::OnSubmitOnlineToggled);
}
