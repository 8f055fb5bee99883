// The help texts byte for byte, the results headings, the kill-threshold
// fonts and the progress badges' looks.
#include "engine/graphics/TileId.h"
#include "game/frontend/Page.h"
#include "game/frontend/pages/PageRules.h"
#include "game/frontend/text/HelpTexts.h"

#include <gtest/gtest.h>

#include <string>

using Vexel::Graphics::TileId;

namespace
{

// HelpCase pairs a help page number with the exact text GetHelpText must return for it. The
// comparison is byte for byte, so any change to the wording, punctuation or "\n\n" paragraph
// breaks of a help page must be copied here too.
struct HelpCase
{
    int page;
    const char* text;
};

// Covers pages 30 to 42 except 37. Page 37 has its own test, because only its opening paragraphs
// are fixed and its closing sentence is checked loosely.
const HelpCase kHelpCases[] = {
    {30, "Your score will go up faster as you advance through the levels. This is because of the score "
         "multiplier.\n\nThe multiplier grows as you kill enemies, and it grows fastar in higher "
         "waves.\n\nEach enemy is worth a certain number of points, but the higher the multiplier is, the "
         "more points you get!\n\nDon't get hit! When an enemy hits your planet, the multiplier will be "
         "cut to 75% of its value."},
    {31, "There are three achievements to collect in each wave and gauntlet wave set:\n\n1) Kill Count - "
         "Destroy a certain number of enemies. To kill more, you can allow spawners to live a little "
         "longer.\n\n2) No Planet Cannon -\nDon't rely on that cannon!\n\n3) Perfection - Complete the "
         "level without losing a single life!"},
    {32, "Standard firing control involves tilting the device to shoot bullets \"straight up\". If the "
         "device is too flat to the ground, the input will not register. The tilt controls can be turned "
         "off, if you prefer touch-only controls.\n\nMultiple touches can direct your shots in more than "
         "one direction! When firing with multitouch, the shots are divided between the targets, so you "
         "don't do any more damage.\n\nTarget locks can be acquired by double-tapping. You can move the "
         "targets by dragging, or clear them by tapping once more."},
    {33, "An advanced user might consider using target locks (double-tap) to help focus their attention "
         "on threatening enemies.\n\nAcquiring a lock on a large enemy, or on areas containing many "
         "enemies, frees up your fingers to target other, more threatening enemies.\n\nShots are divided "
         "evenly among all targets, so acquiring 3 locks near an enemy and actively selecting a 4th will "
         "send 25% of your firepower to the active target, and 75% to the locks."},
    {34, "Those maniacs! They've gone and built a cannon the size of the planet!\n\nTo shoot the planet "
         "cannon, touch the planet and drag in the direction you want to shoot.\n\nYou have a limited "
         "number of cannon shots per game, so use them only in dire emergencies!"},
    {35, "In general, the most dangerous enemies are the ones that can spawn more enemies. If you leave "
         "them alone, you might get overrun!\n\nIn infinite mode, it's always best to deal with these "
         "enemies as quickly as possible.\n\nIn gauntlet mode, where the number of waves is finite, you "
         "might want to maximize your score by leaving these spawners alive a little longer - the more "
         "enemies they spawn, the more points you'll get!"},
    {36, "There are 24 different types of enemies! They all have their own unique behaviours, so do your "
         "best to learn them all, and figure out how best to destroy each one.\n\nOn top of that, there "
         "are 9 different bosses, all of which can easily withstand a single blast from the planet "
         "cannon!\n\nDon't worry though - a second blast will always finish them off..."},
    {38, "Some enemies can create more enemies! Destroy these enemies first, so they don't have time to "
         "spawn.\n\nThis is especially true for the red Hive and the green Beacon:\n\nThe Hive creates "
         "more enemies inside itself - and when it explodes, it releases them all!\n\nThe green Beacon, "
         "if allowed to count down, will spawn many tough enemies."},
    {39, "These enemies actually land on your planet!\n\nThe red Driller is an immediate threat - it will "
         "burrow into the planet's core, and detonate a huge bomb!\n\nThe green Converter can actually be "
         "ignored as long as you want... but when you start shooting it, it will convert your shots into "
         "green Missiles!"},
    {40, "The red Builder is unique.\n\nIt creates giant Blockers in space, with a ton of shielding! "
         "Anything behind a Blocker will be shielded until you can destroy the Blocker.\n\nWhat makes "
         "them even more dangerous is that the Blockers don't disappear between levels!"},
    {41, "Bosses have a huge amount of shielding...\n\nIf you're not concentrating on killing spawner "
         "types or Builders, you should definitely be concentrating most of your firepower on these "
         "guys!\n\nSome are stronger than others... If you're facing more than one boss, destroying the "
         "weaker one first will let you concentrate your firepower more effectively."},
    {42, "These bosses spawn more enemies... that will then spawn more enemies!!\n\nBy far, these are the "
         "most threatening bosses in the game.\n\nThe red and green Carrier bosses spawn more Carriers, "
         "and the green Starburst boss will create Starburst enemies. If the Carriers and Starbursts are "
         "not destroyed quickly, you'll be overrun with more enemies than you can handle!"},
};

// The first three paragraphs of page 37, including the "\n\n" that ends the third. Because that
// separator is kept, taking the text after this prefix yields only the final paragraph.
const char* const kBasicEnemiesStart =
    "These enemies do nothing more than directly attack your planet.\n\nSome fall straight down to "
    "the planet, others drift around or encircle it.\n\nThey are the easiest enemies to defeat.\n\n";

// A paragraph count is one more than the number of "\n\n" separators. For example, "a\n\nb" gives
// 2, and an empty string gives 1.
int Paragraphs(std::string const& text)
{
    int count = 1;
    // Each search resumes two characters past the last hit, so a separator is never counted twice.
    // "\n\n\n\n" counts as two separators and "\n\n\n" as one.
    for (size_t at = text.find("\n\n"); at != std::string::npos; at = text.find("\n\n", at + 2))
        ++count;
    return count;
}

} // namespace

// Every listed page must return its exact text. Numbers outside the help range must return nullptr
// rather than some text: -1, 0, 29 just below the range, 43 just above it, and Page::Count.
TEST(HelpTexts, EveryHelpPageHasItsText)
{
    for (HelpCase const& c : kHelpCases)
    {
        // This is an ASSERT so that a null result stops the test before it is turned into a
        // std::string on the next line.
        ASSERT_NE(GetHelpText(c.page), nullptr) << c.page;
        // Streaming the page number names the failing case, since one test loops over every page.
        EXPECT_EQ(std::string(GetHelpText(c.page)), c.text) << c.page;
    }
    for (int page : {-1, 0, 29, 43, int(Page::Count)})
        EXPECT_EQ(GetHelpText(page), nullptr) << page;
}

// The fixed opening of page 37 must match exactly. After it, only one paragraph is allowed; it
// must name both Hulks, mention shields, and end in '!' or '.'.
TEST(HelpTexts, BasicEnemiesEndWithTheHulkWarning)
{
    const std::string text = GetHelpText(37);
    const std::string start = kBasicEnemiesStart;
    // compare(0, start.size(), start) is 0 only when text begins with start. It is an ASSERT
    // because the substr below assumes that prefix is there.
    ASSERT_EQ(text.compare(0, start.size(), start), 0);
    const std::string last = text.substr(start.size());
    // One more sentence, one paragraph, about both Hulks and their shields.
    EXPECT_EQ(last.find('\n'), std::string::npos);
    EXPECT_NE(last.find("red and green Hulk"), std::string::npos) << last;
    EXPECT_NE(last.find("shield"), std::string::npos) << last;
    EXPECT_TRUE(last.back() == '!' || last.back() == '.') << last;
    // Three fixed paragraphs plus the final one make 4, so a stray "\n\n" anywhere in the text
    // fails here.
    EXPECT_EQ(Paragraphs(text), 4);
}

// Both strategy tips are compared whole, so any change to their wording means this test must
// change with it.
TEST(HelpTexts, StrategyTips)
{
    EXPECT_EQ(
        std::string(kEndlessTip),
        "Survival is key, don't let those spawns get out of control!\n\nTo maximize your score in infinite "
        "mode, you must survive longer. You get more multiplier points the higher the wave is, which makes "
        "your score actually accelerate!\n\nDefeat enemies as quickly as possible!");
    EXPECT_EQ(std::string(kGauntletTip),
              "Each gauntlet mode has a set number of levels that you play in a row. That means you have to "
              "maximize your score in each level, not just survive!\n\nYou should leave spawner enemies and "
              "bosses alive as long as possible, so they give you more enemies to kill!");
}

// The heading depends only on the award count from 0 to 3. Only a count of 1 uses the singular
// "award", and 0 gets the ellipsis instead of '!'.
TEST(PageRules, ResultsHeadings)
{
    const struct
    {
        int count;
        const char* heading;
    } cases[] = {{3, "Three awards!"}, {2, "Two awards!"}, {1, "One award!"}, {0, "No awards..."}};
    for (auto const& c : cases)
        EXPECT_STREQ(ResultsHeading(c.count), c.heading) << c.count;
}

// The factor steps down as the threshold gains digits: below 1000 it is 38, from 1000 to 9999 it
// is 33.5, and from 10000 up it is 28. The pairs 999/1000 and 9999/10000 pin each cut point
// exactly.
TEST(PageRules, ThresholdFontShrinksWithTheNumber)
{
    const struct
    {
        int32_t value;
        float factor;
    } cases[] = {{0, 38.0f},    {1, 38.0f},     {999, 38.0f},   {1000, 33.5f},
                 {9999, 33.5f}, {10000, 28.0f}, {250000, 28.0f}};
    for (auto const& c : cases)
        EXPECT_EQ(AwardThresholdFontFactor(c.value), c.factor) << c.value;
}

// The text fits when half its measured diagonal is at most the radius. 40x30 has a diagonal of 50,
// so half is 25 and the size is kept at radius 25. At 80x60, half the diagonal is 50 against a
// radius of 25, so the size halves to 15. At 60x45, half is 37.5, and 30*26/37.5 = 20.8 rounds
// down to 20.5.
TEST(PageRules, FontFitsItsDiscNeverGrowing)
{
    const struct
    {
        float size;
        Vector2 measured;
        float radius;
        float fitted;
    } cases[] = {
        {30.0f, Vector2(40.0f, 30.0f), 25.0f, 30.0f}, // half its diagonal is the radius: kept
        {30.0f, Vector2(40.0f, 30.0f), 60.0f, 30.0f}, // room to spare: never larger
        {30.0f, Vector2(80.0f, 60.0f), 25.0f, 15.0f}, // twice too large: half the size
        {30.0f, Vector2(60.0f, 45.0f), 26.0f, 20.5f}, // 20.8 would fit: down to the half pixel below
        {30.0f, Vector2(40.0f, 30.0f), 0.0f, 30.0f},  // a star with no size yet
    };
    // The expected value comes first, and the streamed text and disc describe the case if it
    // fails.
    for (auto const& c : cases)
        EXPECT_EQ(c.fitted, FitFontToDisc(c.size, c.measured, c.radius))
            << c.measured.x << " x " << c.measured.y << " in " << c.radius;
}

// Earned at or above total gives the complete tile with no number. Zero earned gives the none tile
// with a red number, and anything in between gives the some tile with a blue number. The colour is
// checked only when a number is shown.
TEST(PageRules, ProgressBadges)
{
    // The two number colours, both fully opaque.
    const Color blue(127, 212, 255, 255), red(255, 127, 127, 255);
    const struct
    {
        int earned, total;
        int tile;
        bool number;
        Color colour;
    } cases[] = {
        {3, 3, TileId::BadgeComplete, false, Color()}, // all earned
        {4, 3, TileId::BadgeComplete, false, Color()}, // more than all still counts as all
        {0, 3, TileId::BadgeNone, true, red},          // none earned
        {0, 27, TileId::BadgeNone, true, red},         {1, 3, TileId::BadgeSome, true, blue}, // some earned
        {26, 27, TileId::BadgeSome, true, blue},
    };
    for (auto const& c : cases)
    {
        const BadgeLook look = ProgressBadgeLook(c.earned, c.total);
        EXPECT_EQ(look.tile, c.tile) << c.earned << "/" << c.total;
        EXPECT_EQ(look.showNumber, c.number) << c.earned << "/" << c.total;
        // A complete badge shows no number, so its numberColour is left unchecked; Color() in
        // those rows is never compared.
        if (c.number)
        {
            EXPECT_EQ(look.numberColour.r, c.colour.r);
            EXPECT_EQ(look.numberColour.g, c.colour.g);
            EXPECT_EQ(look.numberColour.b, c.colour.b);
            EXPECT_EQ(look.numberColour.a, c.colour.a);
        }
    }
}

// When achieved, the star is opaque white and the threshold is red at alpha 204. When not
// achieved, the star drops to alpha 96 and the threshold to alpha 191, with the same red, green
// and blue.
TEST(PageRules, StarAndThresholdColours)
{
    const struct
    {
        bool on;
        Color star, threshold;
    } cases[] = {
        {true, Color(255, 255, 255, 255), Color(255, 127, 127, 204)},
        // Not yet achieved: still 4.5:1 against the star's dark disc.
        {false, Color(255, 255, 255, 96), Color(255, 127, 127, 191)},
    };
    for (auto const& c : cases)
    {
        const Color star = AwardStarColour(c.on), threshold = AwardThresholdColour(c.on);
        // The star is compared packed, so all four channels must match exactly.
        EXPECT_EQ(star.Packed(), c.star.Packed()) << c.on;
        EXPECT_EQ(threshold.r, c.threshold.r) << c.on;
        EXPECT_EQ(threshold.g, c.threshold.g) << c.on;
        EXPECT_EQ(threshold.b, c.threshold.b) << c.on;
        // The threshold's red, green and blue must be exact, but its alpha may be within 1 of the
        // expected value; for the not-achieved case, 190 to 192 passes.
        EXPECT_NEAR(threshold.a, c.threshold.a, 1) << c.on;
    }
}
