/*
 * Pure helpers of the page builders: each maps its inputs to a text, a size, a tile or a colour
 * without state.
 */
#include "game/frontend/pages/PageRules.h"

#include "engine/graphics/TileId.h"

#include <cmath>

using Vexel::Graphics::TileId;

const char* ResultsHeading(int awardCount)
{
    switch (awardCount)
    {
    case 3:
        return "Three awards!";
    case 2:
        return "Two awards!";
    case 1:
        return "One award!";
    default:
        return "No awards...";
    }
}

float AwardThresholdFontFactor(int32_t value)
{
    // 999 gets 38, 1000 gets 33.5 and 10000 gets 28; negative values count as short.
    if (value < 1000)
        return 38.0f;
    if (value < 10000)
        return 33.5f;
    return 28.0f;
}

float FitFontToDisc(float size, Vector2 glyphs, float radius)
{
    // reach is half the glyph box's diagonal. For size 40, a 60 by 30 box (reach 33.54) and radius
    // 25: 2 × 40 × 25 / 33.54 = 59.6, floored to 59, gives 29.5.
    const float reach = 0.5f * std::sqrt(glyphs.x * glyphs.x + glyphs.y * glyphs.y);
    if (!(reach > radius) || !(radius > 0.0f))
        return size;
    return std::floor(2.0f * size * radius / reach) / 2.0f;
}

BadgeLook ProgressBadgeLook(int earned, int total)
{
    if (earned >= total)
        return {TileId::BadgeComplete, false, Color(255, 255, 255, 255)};
    // With earned below total, this holds just when earned is above zero.
    if (total - earned < total)
        return {TileId::BadgeSome, true, Color(127, 212, 255, 255)};
    return {TileId::BadgeNone, true, Color(255, 127, 127, 255)};
}

Color AwardStarColour(bool earned)
{
    return earned ? Color(255, 255, 255, 255) : Color(255, 255, 255, 96);
}

Color AwardThresholdColour(bool achieved)
{
    return Color(255, 127, 127, 255).ScaleAlpha(achieved ? 0.8f : 0.75f);
}
