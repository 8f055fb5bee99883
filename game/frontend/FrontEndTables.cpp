/*
 * Defines the menu's constant tables and maps kinds, stages and levels to reference tiles by
 * offset. Out-of-range input yields null.
 */
#include "game/frontend/FrontEndTables.h"

#include "engine/graphics/ReferenceTiles.h"
#include "engine/graphics/TileId.h"

using Vexel::Graphics::TileId;

const Color TitleBarColors[3] = {
    Color(255, 127, 127, 255),
    Color(127, 255, 212, 255),
    Color(127, 212, 255, 255),
};

const int32_t StageStart[8] = {0, 8, 16, 24, 32, 40, 48, 56};
const int32_t GridOrder[9] = {0, 1, 5, 2, 3, 6, 4, 7, 8};

TileInfo const* MenuTile(int id)
{
    if (id < 0)
        return nullptr;
    // The negative test comes first, so the unsigned cast never wraps.
    return Vexel::Graphics::GetReferenceTiles().GetTile(uint32_t(id));
}

// Example: kind 1 is the tile one before TitleBarRed.
TileInfo const* TitleBarTile(int kind)
{
    // Kinds count down the tile table.
    return kind >= 0 && kind < 3 ? MenuTile(TileId::TitleBarRed - kind) : nullptr;
}

TileInfo const* GauntletTile(int stage)
{
    // Stage 8 has its own picture outside the stage range.
    if (stage == 8)
        return MenuTile(TileId::GauntletPicture);
    // Stage n maps to FirstStagePicture + n.
    return stage >= 0 && stage <= TileId::LastStagePicture - TileId::FirstStagePicture
               ? MenuTile(TileId::FirstStagePicture + stage)
               : nullptr;
}

TileInfo const* LevelTile(int level)
{
    return level >= 0 && level <= TileId::LastLevel - TileId::FirstLevel
               ? MenuTile(TileId::FirstLevel + level)
               : nullptr;
}
