// The small rules of the page builders that tests check on their own: the
// results heading, the kill-threshold font, the fit of a number on a star's
// disc, and the progress badge's look.
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"

#include <cstdint>

// "Three awards!", "Two awards!", "One award!", else "No awards...".
const char* ResultsHeading(int awardCount);

// The font factor (times the content scale) of a kill threshold written on
// its star: smaller for longer numbers.
float AwardThresholdFontFactor(int32_t value);

// The dark disc the award art paints in the kill star's middle for its
// threshold (tools/assetgen/UiArt.cpp, MenuAward), inside its thin rim: its
// radius, and how far its centre lies below the image's, as parts of the
// star image's width.
constexpr float kThresholdDiscRadius = 0.285f;
constexpr float kThresholdDiscDrop = 0.025f;

// The dark disc of the progress badges (BadgeSome, BadgeNone), inside its
// rim and centred on the badge, as a part of the badge's width: the count
// written on it keeps inside.
constexpr float kBadgeDiscRadius = 0.361f;

// The font size for text (a kill threshold, a badge's count) whose glyphs
// cover a box of `glyphs` at `size`: scaled down, never up, so that the box
// fits inside a disc of `radius` about its centre. Rounded down to half a
// pixel, so that the pages share a few font sizes. A disc of no size (a
// star not laid out) leaves the size as it is.
float FitFontToDisc(float size, Vector2 glyphs, float radius);

// A progress badge shows the stars still to earn: BadgeSome with a blue
// number when some were earned, BadgeNone with a red number when none were,
// and BadgeComplete without a number when all were.
struct BadgeLook
{
    int tile;
    bool showNumber;
    Color numberColour;
};
BadgeLook ProgressBadgeLook(int earned, int total);

// An award star: opaque white when earned, faint when still to earn.
Color AwardStarColour(bool earned);

// The kill threshold written on its star: red, brighter once achieved; not
// yet achieved, still bright enough to read at 4.5:1 on the star's dark
// disc.
Color AwardThresholdColour(bool achieved);
