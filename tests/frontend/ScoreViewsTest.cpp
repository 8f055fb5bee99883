// The score views over a score table: the top scores block (entries, text
// positions and colours, rebuild on the table's state) and the leaderboard
// page (rows and columns, pages of ten, flicks, state, alignment).
#include "engine/graphics/GL.h"
#include "engine/graphics/RenderState.h"
#include "engine/graphics/TileId.h"
#include "engine/graphics/TileInfo.h"
#include "game/frontend/elements/LeaderboardPageElement.h"
#include "game/frontend/elements/LeaderboardVerticalPage.h"
#include "game/frontend/elements/TopScoresElement.h"
#include "game/frontend/elements/WaitingRotatorElement.h"
#include "game/frontend/text/ScoreTexts.h"
#include "game/widgets/UILinotypeElement.h"
#include "game/widgets/UIPalette.h"
#include "game/widgets/UITextureButton.h"
#include "tests/frontend/FakeScoreTable.h"
#include "tests/frontend/FrontEndTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using FrontEndTest::FakeScoreTable;
using FrontEndTest::RecordingBatch;
using HighScores::GlobalScoreState;
using Vexel::Graphics::TileId;

namespace
{

// Gathers every line's text in the element's own order, the invisible "a" anchors included, so a
// whole block can be compared with one vector.
std::vector<std::string> Texts(UILinotypeElement const* element)
{
    std::vector<std::string> out;
    for (LinotypeLine const& line : element->GetLines())
        out.push_back(line.text);
    return out;
}

// Returns the first line whose text matches exactly, so a repeated text such as "a" or "---" gives
// only its first occurrence; nullptr when no line matches.
LinotypeLine const* Find(UILinotypeElement const* element, std::string const& text)
{
    for (LinotypeLine const& line : element->GetLines())
    {
        if (line.text == text)
            return &line;
    }
    return nullptr;
}

// Compares channel by channel as ints, so the tolerance bounds each channel on its own; a
// tolerance of 1 absorbs the rounding that ScaleAlpha leaves in alpha, e.g. 255 * 0.7 = 178.5.
void ExpectColour(Color expected, Color actual, const char* what, int tolerance = 0)
{
    EXPECT_NEAR(int(expected.r), int(actual.r), tolerance) << what;
    EXPECT_NEAR(int(expected.g), int(actual.g), tolerance) << what;
    EXPECT_NEAR(int(expected.b), int(actual.b), tolerance) << what;
    EXPECT_NEAR(int(expected.a), int(actual.a), tolerance) << what;
}

// Each test gets fresh fakes and its own score table, so entries, states and subscriptions never
// carry from one test to the next.
class ScoreViewsTest : public ::testing::Test
{
protected:
    // Cleared before any element is built, so render state cached by an earlier test cannot change
    // what this one records.
    ScoreViewsTest() { Vexel::Graphics::RenderState::ResetCache(); }

    TextWidgetTest::FakeWidgetFonts fonts;
    TextWidgetTest::CountingFlush flush;
    RecordingBatch first;
    RecordingBatch second;
    // The score source every element here reads; tests set its entries and state directly and
    // watch the elements respond.
    FakeScoreTable table;
};

// ---- Top scores ------------------------------------------------------------

class TopScoresTest : public ScoreViewsTest
{
protected:
    // Expected positions below are fractions of this size, e.g. a name at x 0.035 sits at 21 px.
    const Vector2 size{600.0f, 240.0f};

    // Scale 1.0; showLeader adds a third entry, the global leader, after latest and best, as the
    // empty test's two entries and the placed test's three show.
    std::unique_ptr<TopScoresElement> Make(bool showLeader, HighScores::ITopScore* source)
    {
        return std::unique_ptr<TopScoresElement>(
            new TopScoresElement(&flush, source, &first, size, 1.0f, &second, showLeader));
    }
};

// Runs once with the empty fake table and once with no source at all; both must give the same
// placeholders.
TEST_F(TopScoresTest, EmptyEntriesShowDashesAndNotSet)
{
    for (HighScores::ITopScore* source :
         {static_cast<HighScores::ITopScore*>(&table), static_cast<HighScores::ITopScore*>(nullptr)})
    {
        auto element = Make(false, source);
        // Each entry is framed by two "a" anchors in both texts; an empty name shows as "---".
        EXPECT_EQ((std::vector<std::string>{"a", "a", "---", "a", "a", "---"}),
                  Texts(element->GetLargeText()));
        EXPECT_EQ((std::vector<std::string>{"a", "a", "Your Latest!", "not set...", "a", "a", "Your Best!",
                                            "not set..."}),
                  Texts(element->GetSmallText()));
    }
}

TEST_F(TopScoresTest, EntriesWithTheirScoresAndDetailsWherePlaced)
{
    table.latest = FakeScoreTable::Entry("Ann", 1234, 1, 1, 0);
    table.best = FakeScoreTable::Entry("Bob", 1234567, 40, 12, 3);
    table.global = {FakeScoreTable::Entry("Cat", 1234567890, 7, 0, 0)};
    auto element = Make(true, &table);

    // One third of the height per entry: entry k's name sits at y = k * 0.333333 * 240, i.e. 0, 80
    // and 160 px.
    const float step = 0.333333f;
    struct Case
    {
        const char* text;
        Vector2 fraction; // of the element's size
        bool large;
    };
    // Scores shift left by 0.018 of the width per character: "1,234" has 5, giving (0.44 - 0.09) *
    // 600 = 210 px; the 13-character score is expected at 0.26 instead.
    const std::vector<Case> cases = {
        {"Ann", {0.035f, 0.0f}, true},
        {"1,234", {0.44f - 0.018f * 5.0f, 0.04f}, false},
        {"1 Wave  1 kill", {0.414f, 0.16f}, false},
        {"Bob", {0.035f, step}, true},
        {"1,234,567", {0.44f - 0.018f * 9.0f, step + 0.04f}, false},
        {"12 +3 Waves  40 kills", {0.372f, step + 0.16f}, false},
        {"Cat", {0.035f, 2.0f * step}, true},
        {"1,234,567,890", {0.26f, 2.0f * step + 0.04f}, false},
        {"7 kills", {0.468f, 2.0f * step + 0.16f}, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.text);
        LinotypeLine const* line = Find(c.large ? element->GetLargeText() : element->GetSmallText(), c.text);
        ASSERT_NE(nullptr, line);
        // Fraction times size is taken per axis: Bob's name lands at (21, 80).
        FrontEndTest::ExpectNear(c.fraction * size, line->position, "position");
        // Every line may wrap only at the full width of the block.
        EXPECT_EQ(size.x, line->wrapWidth);
    }
    // The labels end near the right edge; with a face too wide for their
    // places (16 px a character here) they end at the edge.
    const std::vector<Case> labels = {
        {"Your Latest!", {0.752f, 0.04f}, false},
        {"Your Best!", {0.787f, step + 0.04f}, false},
        {"Global Leader!", {0.697f, 2.0f * step + 0.04f}, false},
    };
    for (Case const& c : labels)
    {
        SCOPED_TRACE(c.text);
        LinotypeLine const* line = Find(element->GetSmallText(), c.text);
        ASSERT_NE(nullptr, line);
        // The place is capped so the label ends at the edge: "Your Latest!" has 12 characters, 600
        // - 192 = 408 < 451.2, so 408 wins; "Your Best!" gives 440 against 472.2.
        const float x = std::min(c.fraction.x * size.x, size.x - 16.0f * float(std::string(c.text).size()));
        FrontEndTest::ExpectNear(Vector2(x, c.fraction.y * size.y), line->position, "position");
    }
    // At 1200 px wide the same label needs 1200 - 192 = 1008, more than 0.752 * 1200 = 902.4, so
    // the fraction holds.
    TopScoresElement narrowFace(&flush, &table, &first, Vector2(1200.0f, 240.0f), 1.0f, &second, true);
    FrontEndTest::ExpectNear(Vector2(0.752f * 1200.0f, 0.04f * 240.0f),
                             Find(narrowFace.GetSmallText(), "Your Latest!")->position, "room enough");

    // Colours: names bright, labels and scores bright and a little faded,
    // details dim; anchors next to invisible.
    const Color bright(159, 222, 255, 255);
    const Color dim(114, 190, 229, 255);
    // Names use the bright colour unscaled; labels, scores and details differ only in alpha or
    // colour as listed here.
    ExpectColour(bright, Find(element->GetLargeText(), "Ann")->colour, "name", 1);
    ExpectColour(bright.ScaleAlpha(0.7f), Find(element->GetSmallText(), "Your Best!")->colour, "label", 1);
    ExpectColour(bright.ScaleAlpha(0.95f), Find(element->GetSmallText(), "1,234")->colour, "score", 1);
    ExpectColour(dim, Find(element->GetSmallText(), "7 kills")->colour, "details", 1);
    ExpectColour(Color(0, 0, 0, 1), Find(element->GetSmallText(), "a")->colour, "anchor");

    // The panel under the texts, on tile 68, larger than the block.
    Vexel::UI::Element* content = element->GetContent();
    // Three children, the panel first.
    ASSERT_EQ(3, content->GetChildCount());
    auto* panel = dynamic_cast<UITextureButton*>(content->GetChild(0));
    ASSERT_NE(nullptr, panel);
    ASSERT_NE(nullptr, panel->GetTile());
    EXPECT_EQ(uint32_t(TileId::WideShadow), panel->GetTile()->id);
    // 720 x 264 is 1.2 times the width and 1.1 times the height of the 600 x 240 block.
    FrontEndTest::ExpectNear(Vector2(720.0f, 264.0f), panel->GetSize(), "panel size");
}

// The spinner and error text follow the table's state, and a rebuild happens only for an event
// sent by this element's own table.
TEST_F(TopScoresTest, RebuildsOnItsTablesStateOnly)
{
    auto element = Make(false, &table);
    EXPECT_FALSE(element->GetSpinner()->IsVisible());
    EXPECT_FALSE(element->GetErrorText()->IsVisible());
    // The error text is filled in from the start even while hidden.
    EXPECT_EQ("Network error! Try again later.", Texts(element->GetErrorText()).at(0));

    // Changing the entry alone shows nothing until a rebuild reads it again.
    table.best = FakeScoreTable::Entry("Zed", 50, 5, 3, 0);
    Vexel::UI::Element* before = element->GetContent();
    // Raised by another table: nothing changes.
    FakeScoreTable other;
    // The event arrives on this table's channel but names another table as sender, so the content
    // pointer stays the same and "Zed" stays absent.
    table.StateChanged().Raise(static_cast<HighScores::ITopScore*>(&other), GlobalScoreState::Failed);
    EXPECT_EQ(before, element->GetContent());
    EXPECT_EQ(nullptr, Find(element->GetLargeText(), "Zed"));

    const struct
    {
        GlobalScoreState::Enum state;
        bool spinner;
        bool error;
    } cases[] = {
        {GlobalScoreState::Fetching, true, false},
        {GlobalScoreState::Submitting, true, false},
        {GlobalScoreState::Failed, false, true},
        {GlobalScoreState::Idle, false, false},
    };
    for (auto const& c : cases)
    {
        // Going through SetState leads to a rebuild, which the "Zed" check after the loop
        // confirms.
        table.SetState(c.state);
        EXPECT_EQ(c.spinner, element->GetSpinner()->IsVisible()) << c.state;
        EXPECT_EQ(c.error, element->GetErrorText()->IsVisible()) << c.state;
    }
    EXPECT_NE(nullptr, Find(element->GetLargeText(), "Zed"));

    // Shown, it keeps its table polling.
    const int polls = table.polls;
    // Each update polls the table exactly once.
    element->Update(1.0f / 30.0f);
    EXPECT_EQ(polls + 1, table.polls);

    // Destroying the element must unsubscribe it, so the table holds no handler into freed memory.
    element.reset();
    EXPECT_EQ(0u, table.StateChanged().SubscriberCount());
}

// ---- Leaderboard -----------------------------------------------------------

class LeaderboardTest : public ScoreViewsTest
{
protected:
    std::unique_ptr<LeaderboardPageElement> Make(float scale = 1.0f)
    {
        return std::unique_ptr<LeaderboardPageElement>(
            new LeaderboardPageElement(&table, &flush, &first, scale));
    }

    // Entries P0, P1, ... with strictly falling scores 1000 - i, so their order is fixed; the name
    // is the fourth text of a row, after the two anchors and the rank.
    void Fill(int count)
    {
        table.global.clear();
        for (int i = 0; i < count; ++i)
            table.global.push_back(
                FakeScoreTable::Entry("P" + std::to_string(i), 1000 - i, i, 2, 0, 60, 0.0));
    }

    // A frame without a touch, then a touch dragged by (dx, dy) for one frame.
    static void Flick(LeaderboardPageElement& page, float dx, float dy)
    {
        // The frame without a touch is what arms a new flick; the touch starts at the centre of
        // the 640 x 700 page and moves once before the frame that reads it.
        page.CancelTouch();
        page.Update(1.0f / 30.0f);
        page.TouchDown(Vector2(320.0f, 350.0f), 1);
        page.TouchMove(Vector2(320.0f + dx, 350.0f + dy));
        page.Update(1.0f / 30.0f);
    }
};

TEST_F(LeaderboardTest, RowsReadTheirColumns)
{
    // Cat's 3725 s reads 1:02:05 (1 h, 2 min, 5 s); Dee's 59 s reads 0:00:59.
    table.global = {FakeScoreTable::Entry("Ann", 10, 1), FakeScoreTable::Entry("Bob", 9, 1),
                    FakeScoreTable::Entry("Cat", 1234567, 40, 12, 3, 3725, 1268000000.0)};
    table.best = FakeScoreTable::Entry("Dee", 59, 2, 0, 0, 59, 0.0);
    auto page = Make(0.5f);

    struct Case
    {
        LeaderboardSingleElement* row;
        std::vector<std::string> texts;
    };
    LeaderboardVerticalPage& set0 = page->GetPage(0);
    LeaderboardVerticalPage& set1 = page->GetPage(1);
    // Set 0 shows name, score and waves, set 1 kills, time and date; the rank is 1-based, so row 2
    // shows "3". Rows past the entries and the empty latest entry show dashes, with their width
    // depending on the column.
    const std::vector<Case> cases = {
        {&set0.GetHeader(), {"a", "a", "Name", "Score", "Waves"}},
        {&set1.GetHeader(), {"a", "a", "Kills", "Time Taken", "Date"}},
        {&set0.GetRow(2), {"a", "a", "3", "Cat", "1,234,567", "12 +3"}},
        {&set1.GetRow(2), {"a", "a", "3", "40", "1:02:05", FormatScoreDate(1268000000.0)}},
        {&set0.GetBest(), {"a", "a", "Top", "Dee", "59", "0"}},
        {&set1.GetBest(), {"a", "a", "Top", "2", "0:00:59", FormatScoreDate(0.0)}},
        {&set0.GetLatest(), {"a", "a", "New", "---", "--", "---"}},
        {&set1.GetLatest(), {"a", "a", "New", "---", "--:--:--", "--/--/--"}},
        {&set0.GetRow(5), {"a", "a", "6", "---", "--", "---"}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.texts, Texts(c.row->GetText()));

    // Every text is centred on its column; scale 0.5, font 19.5: 9.75 a character.
    UILinotypeElement const* cat = set0.GetRow(2).GetText();
    struct Column
    {
        const char* text;
        float x;
        Color colour;
    };
    // Column centres at scale 1; each text is placed at centre * 0.5 minus half its width, e.g.
    // "Cat": -94 - 9.75 * 0.5 * 3 = -108.625.
    const std::vector<Column> columns = {
        {"3", -282.0f, UIPalette[9].ScaleAlpha(0.9f)},
        {"Cat", -188.0f, UIPalette[8]},
        {"1,234,567", 10.0f, UIPalette[7]},
        {"12 +3", 232.0f, UIPalette[8]},
    };
    for (Column const& c : columns)
    {
        LinotypeLine const* line = Find(cat, c.text);
        ASSERT_NE(nullptr, line) << c.text;
        EXPECT_NEAR(c.x * 0.5f - 9.75f * 0.5f * float(std::string(c.text).size()), line->position.x, 1e-3f)
            << c.text;
        EXPECT_EQ(0.0f, line->position.y);
        ExpectColour(c.colour, line->colour, c.text);
    }
    ExpectColour(UIPalette[9].ScaleAlpha(0.86f), Find(set0.GetHeader().GetText(), "Name")->colour, "title");
    // The own rows are drawn at 0.9: their dimmer texts are lifted by that.
    ExpectColour(UIPalette[8], Find(set1.GetLatest().GetText(), "--:--:--")->colour, "dashes");
    // Lifted alpha 0.82 / 0.9 ≈ 0.911, so that once the row is drawn at 0.9 the rank shows at 0.82
    // like the empty rank in an ordinary row.
    ExpectColour(UIPalette[9].ScaleAlpha(0.82f / 0.9f), Find(set1.GetLatest().GetText(), "New")->colour,
                 "empty rank");
    ExpectColour(UIPalette[9].ScaleAlpha(0.82f), Find(set0.GetRow(5).GetText(), "6")->colour, "empty rank");
    ExpectColour(UIPalette[8].ScaleAlpha(0.9f), Find(set0.GetRow(5).GetText(), "---")->colour, "dashes");
    ExpectColour(UIPalette[9], Find(set0.GetBest().GetText(), "Top")->colour, "own rank");
    // The anchors pin every row's block to the same span.
    EXPECT_EQ(-2000.0f, cat->GetLines()[0].position.x);
    EXPECT_EQ(0, int(cat->GetLines()[0].colour.a));
    EXPECT_EQ(set0.GetHeader().GetText()->GetSize().x, cat->GetSize().x);
}

// WCAG's contrast of a colour drawn with its alpha over black.
double ContrastOnBlack(Color colour, float rowAlpha)
{
    // The sRGB transfer to linear light, applied after the alpha has darkened the channel.
    auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    // Drawing over black multiplies each channel by the text's alpha and the row's alpha together.
    const double a = double(colour.a) / 255.0 * rowAlpha;
    const double l = 0.2126 * linear(colour.r / 255.0 * a) + 0.7152 * linear(colour.g / 255.0 * a) +
                     0.0722 * linear(colour.b / 255.0 * a);
    // Black's luminance is 0, so the ratio reduces to (L + 0.05) / 0.05; opaque white gives 21.
    return (l + 0.05) / 0.05;
}

TEST_F(LeaderboardTest, EveryTextReadsOnBlackAsDrawn)
{
    // Filled and empty entries in every kind of row, both column sets.
    table.global = {FakeScoreTable::Entry("Ann", 10, 1), FakeScoreTable::Entry("Bob", 9, 1)};
    table.best = FakeScoreTable::Entry("Dee", 59, 2, 0, 0, 59, 0.0);
    auto page = Make(0.5f);
    int checked = 0;
    for (int set = 0; set < 2; ++set)
    {
        LeaderboardVerticalPage& columns = page->GetPage(set);
        const struct
        {
            LeaderboardSingleElement* row;
            float alpha; // the row's own, as the page draws it
        } rows[] = {{&columns.GetHeader(), 1.0f},
                    {&columns.GetRow(0), 1.0f},
                    {&columns.GetRow(5), 1.0f},
                    {&columns.GetBest(), LeaderboardSingleElement::kOwnRowAlpha},
                    {&columns.GetLatest(), LeaderboardSingleElement::kOwnRowAlpha}};
        for (auto const& r : rows)
            for (LinotypeLine const& line : r.row->GetText()->GetLines())
            {
                if (line.text == "a")
                    continue; // the invisible anchors
                // 4.5 is the minimum the test accepts for every visible text.
                EXPECT_GE(ContrastOnBlack(line.colour, r.alpha), 4.5) << line.text << " in set " << set;
                ++checked;
            }
    }
    // 2 sets times 5 rows times 4 texts is 40, less one missing rank in each set's header: 38.
    EXPECT_EQ(2 * 5 * 4 - 2, checked); // the titles have no rank
    // The bottom texts are drawn outside any row, at alpha 1.
    for (UILinotypeElement const* bottom : {page->GetFlickText(), page->GetErrorText()})
        EXPECT_GE(ContrastOnBlack(bottom->GetLines().at(0).colour, 1.0f), 4.5)
            << bottom->GetLines().at(0).text;
}

TEST_F(LeaderboardTest, PagesOfTenRows)
{
    // The page count is the entry count divided by ten, rounded up, and 0 for no entries.
    const std::vector<std::pair<int, int>> counts = {{0, 0}, {1, 1}, {10, 1}, {11, 2}, {100, 10}};
    for (auto const& c : counts)
    {
        Fill(c.first);
        EXPECT_EQ(c.second, Make()->GetPageCount()) << c.first;
    }

    // Nothing to flick through and no row made for an empty list.
    Fill(0);
    auto empty = Make();
    Flick(*empty, 0.0f, -300.0f);
    EXPECT_EQ(0, empty->GetRowPage());
    // Rows are made only when drawn, so the count is read after Draw.
    empty->Draw(Vexel::Rectangle(0.0f, 0.0f, 640.0f, 700.0f), 1.0f);
    EXPECT_EQ(0u, empty->GetPage(0).GetRowCount());

    // 11 entries: the second page holds one real row and nine empty ones.
    Fill(11);
    auto page = Make();
    // A quarter of the 700 px height upward turns to the next page.
    Flick(*page, 0.0f, -0.25f * 700.0f);
    EXPECT_EQ(1, page->GetRowPage());
    // Sixty untouched frames let the offset ease off before drawing the rows.
    for (int i = 0; i < 60; ++i)
    {
        page->CancelTouch();
        page->Update(1.0f / 30.0f);
    }
    page->Draw(Vexel::Rectangle(0.0f, 0.0f, 640.0f, 700.0f), 1.0f);
    // Rows are indexed across pages, so row 10 is the first on the second page and holds the
    // eleventh entry, P10.
    EXPECT_EQ("P10", Texts(page->GetPage(0).GetRow(10).GetText())[3]);
    for (int r = 11; r < 20; ++r)
        EXPECT_EQ("---", Texts(page->GetPage(0).GetRow(r).GetText())[3]) << r;
    EXPECT_EQ(20, page->GetPageCount() * 10);
}

TEST_F(LeaderboardTest, OneFlickEachWayPerTouch)
{
    // 35 entries give four pages: 10, 10, 10 and 5.
    Fill(35); // four pages
    auto page = Make();
    // Not armed before a frame without a touch.
    page->TouchDown(Vector2(320.0f, 350.0f), 1);
    page->TouchMove(Vector2(320.0f, 100.0f));
    page->Update(1.0f / 30.0f);
    EXPECT_EQ(0, page->GetRowPage());

    Flick(*page, 0.0f, -0.25f * 700.0f); // up: the next ten
    EXPECT_EQ(1, page->GetRowPage());
    // The leftover offset is the drag fraction plus one page, scaled: (-0.25 + 1) * 0.86 = 0.645.
    EXPECT_NEAR((-0.25f + 1.0f) * 0.86f, page->GetRowOffset(), 1e-5f);
    // Dragging on with the same touch flicks no more.
    page->TouchMove(Vector2(320.0f, -400.0f));
    page->Update(1.0f / 30.0f);
    EXPECT_EQ(1, page->GetRowPage());

    Flick(*page, 0.0f, 0.3f * 700.0f); // down: the previous ten
    EXPECT_EQ(0, page->GetRowPage());
    // (0.3 - 1) * 0.86 = -0.602.
    EXPECT_NEAR((0.3f - 1.0f) * 0.86f, page->GetRowOffset(), 1e-5f);
    // There is no page before the first, so the row page stays at 0.
    Flick(*page, 0.0f, 0.3f * 700.0f); // down at the first page: the drag stays live
    EXPECT_EQ(0, page->GetRowPage());

    EXPECT_EQ(0, page->GetColumn());
    Flick(*page, -0.25f * 640.0f, 0.0f); // sideways: the other column set
    EXPECT_EQ(1, page->GetColumn());
    // (-0.25 + 1) * 0.82 = 0.615 for the columns.
    EXPECT_NEAR((-0.25f + 1.0f) * 0.82f, page->GetColumnOffset(), 1e-5f);
    Flick(*page, 0.25f * 640.0f, 0.0f); // either way swaps
    EXPECT_EQ(0, page->GetColumn());

    // A diagonal flick turns the rows only.
    Flick(*page, -0.3f * 640.0f, -0.3f * 700.0f);
    EXPECT_EQ(1, page->GetRowPage());
    EXPECT_EQ(0, page->GetColumn());

    // Released, the offsets ease away.
    for (int i = 0; i < 200; ++i)
    {
        page->CancelTouch();
        page->Update(1.0f / 30.0f);
    }
    EXPECT_NEAR(0.0f, page->GetRowOffset(), 1e-6f);
    EXPECT_NEAR(0.0f, page->GetColumnOffset(), 1e-6f);
    EXPECT_GT(table.polls, 200);
}

TEST_F(LeaderboardTest, ShowsTheTablesStateAndRemakesRowsOnChange)
{
    Fill(12);
    auto page = Make();
    EXPECT_EQ("Flick to see more...", Texts(page->GetFlickText()).at(0));
    EXPECT_EQ("Network error, try again later...", Texts(page->GetErrorText()).at(0));
    const struct
    {
        GlobalScoreState::Enum state;
        bool spinner, error, flick;
    } cases[] = {
        {GlobalScoreState::Idle, false, false, true},      {GlobalScoreState::Fetching, true, false, true},
        {GlobalScoreState::Submitting, true, false, true}, {GlobalScoreState::Failed, false, true, false},
        {GlobalScoreState::Idle, false, false, true},
    };
    for (auto const& c : cases)
    {
        // The state is set without raising the event, so only the per-frame update changes what is
        // visible; the flick hint hides only on failure.
        table.state = c.state;
        page->Update(1.0f / 30.0f);
        EXPECT_EQ(c.spinner, page->GetSpinner()->IsVisible()) << c.state;
        EXPECT_EQ(c.error, page->GetErrorText()->IsVisible()) << c.state;
        EXPECT_EQ(c.flick, page->GetFlickText()->IsVisible()) << c.state;
    }

    page->Draw(Vexel::Rectangle(0.0f, 0.0f, 640.0f, 700.0f), 1.0f);
    EXPECT_EQ(10u, page->GetPage(0).GetRowCount());
    // Only the column set in front gets rows when drawn.
    EXPECT_EQ(0u, page->GetPage(1).GetRowCount()); // out of sight, not made
    table.best = FakeScoreTable::Entry("New", 77, 1);
    // A state change on its own table drops the made rows and rebuilds the own rows from the new
    // best entry.
    table.SetState(GlobalScoreState::Fetching);
    EXPECT_EQ(0u, page->GetPage(0).GetRowCount());
    EXPECT_EQ("New", Texts(page->GetPage(0).GetBest().GetText())[3]);

    page.reset();
    // Destroying the page must leave the table with no subscribers.
    EXPECT_EQ(0u, table.StateChanged().SubscriberCount());
}

TEST_F(LeaderboardTest, TitlesStayOverTheirColumnsWhereverThePageStands)
{
    Fill(3);
    auto page = Make();
    for (float left : {0.0f, 64.0f, -37.5f})
    {
        SCOPED_TRACE(left);
        // Records the GL calls made during Draw; Replay turns them back into the texts drawn, each
        // with its matrix.
        Vexel::Graphics::GL::Recorder recorder;
        page->Draw(Vexel::Rectangle(left, 20.0f, 640.0f, 700.0f), 1.0f);
        const std::vector<TextWidgetTest::Drawn> drawn = TextWidgetTest::Replay(recorder);
        // Titles, a page of ten rows, latest and best of the column set in
        // front; the other set is out of sight.
        ASSERT_EQ(13u, drawn.size());
        for (TextWidgetTest::Drawn const& d : drawn)
            EXPECT_NEAR(left + 320.0f, d.matrix.e, 1e-3f);
    }
}

} // namespace
