// The title menu: the four big mode buttons.
#include "engine/graphics/TileId.h"
#include "game/frontend/FrontEndTables.h"
#include "game/frontend/MainScreen.h"
#include "game/frontend/pages/PageBuilders.h"
#include "game/frontend/pages/PageParts.h"
#include "game/widgets/UITextureButton.h"

using Vexel::Graphics::TileId;

// Appends the four mode buttons to build.elements without clearing it, and routes each button's
// press to a MainScreen handler on the given screen.
void BuildTitlePage(MainScreen& screen, PageBuild& build)
{
    // This is a reference, so each push_back below lands in build.elements itself rather than in a
    // local copy.
    std::vector<Vexel::UI::Element*>& out = build.elements;
    // The four offsets use each sign pair of (±1, ±1) once: Quickstart (1, -1), Classic (-1, -1),
    // Gauntlet (-1, 1) and stage select (1, 1).
    out.push_back(screen.MakeBigButton(Vector2(1.0f, -1.0f), MenuTile(TileId::BigButtonQuickstart),
                                       PressHandler(&screen, &MainScreen::OnShowQuickstart)));
    out.push_back(screen.MakeBigButton(Vector2(-1.0f, -1.0f), MenuTile(TileId::BigButtonClassic),
                                       PressHandler(&screen, &MainScreen::OnShowClassic)));
    out.push_back(screen.MakeBigButton(Vector2(-1.0f, 1.0f), MenuTile(TileId::BigButtonGauntlet),
                                       PressHandler(&screen, &MainScreen::OnShowGauntlet)));
    out.push_back(screen.MakeBigButton(Vector2(1.0f, 1.0f), MenuTile(TileId::BigButtonSelect),
                                       PressHandler(&screen, &MainScreen::OnShowStages)));
}
