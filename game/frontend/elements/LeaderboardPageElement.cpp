/*
 * Shows the global leaderboard as pages of ten rows in two column sets, one in each of two
 * LeaderboardVerticalPage objects. The constructor subscribes to the table's state changes and the
 * destructor unsubscribes. Each change refreshes both pages. Each Update polls the table, then
 * matches the spinner, error text and flick hint to the table's state. It also turns a touch into
 * a vertical flick, which moves between pages, or a horizontal flick, which swaps the column set.
 * The offsets left by a flick decay each frame. Draw places headers, scrolled rows and the
 * player's fixed latest and best rows from those offsets.
 */
#include "game/frontend/elements/LeaderboardPageElement.h"

#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "engine/ui/UIHelper.h"
#include "game/frontend/elements/LeaderboardVerticalPage.h"
#include "game/frontend/elements/WaitingRotatorElement.h"
#include "game/widgets/UILinotypeElement.h"
#include "game/widgets/UIPalette.h"

#include <cmath>
#include <vector>

using HighScores::GlobalScoreState;
using Vexel::UI::Alignment;
using Vexel::UI::ElementLayout;
using Vexel::UI::ElementPosition;

namespace
{

// A drag longer than this fraction counts as a flick.
const float kFlickDistance = 0.2f; // of the element's height or width
// Offsets are multiplied by this every frame, whatever the frame time, so a row offset halves in
// about 4.6 frames.
const float kRowEase = 0.86f;      // per frame
// At this rate a column offset halves in about 3.5 frames.
const float kColumnEase = 0.82f;   // per frame
const int kRowsPerPage = 10;

// Builds a single-line text block aligned to the bottom. The huge wrap width keeps the line from
// breaking. Callers hand the result to AddChild.
UILinotypeElement* BottomLine(const char* text, Color colour, IFlush* flusher, float scale)
{
    const std::vector<LinotypeLine> lines = {LinotypeLine(text, Vector2(0.0f, 0.0f), 100000.0f, colour)};
    return new UILinotypeElement(lines, ElementPosition(Vector2(0.0f, 0.0f), Alignment::Bottom), flusher,
                                 GetFont(40.0f * scale));
}

} // namespace

LeaderboardPageElement::LeaderboardPageElement(HighScores::ITopScore* table, IFlush* flusher,
                                               Vexel::Graphics::Sprites::ITransientBatch* batch, float scale)
    : ScaleElement(ElementLayout(ElementPosition(Vector2(0.0f, 0.0f), 0), Vector2(640.0f, 700.0f) * scale,
                                 Vector2(640.0f, 700.0f) * scale),
                   flusher, true, false),
      table(table), scale(scale), batch(batch), spinner(nullptr), flickText(nullptr), errorText(nullptr),
      armed(false), rowPage(0), rowOffset(0.0f), rowDrag(0.0f), column(0), columnOffset(0.0f),
      columnDrag(0.0f), pageWidth(640.0f * scale)
{
    const Vector2 spinnerSize(580.0f * scale, 580.0f * scale);
    // The spinner starts hidden; ShowState reveals it while the table is fetching or submitting.
    spinner = new WaitingRotatorElement(
        ElementLayout(ElementPosition(Vector2(0.0f, 64.0f * scale), 0), spinnerSize, spinnerSize),
        Color(255, 255, 255, 160), batch, true);
    AddChild(spinner);
    spinner->SetVisible(false);

    // With no table, no subscription is made; the destructor checks the same condition before
    // unsubscribing.
    if (table)
        table->StateChanged().Subscribe(Vexel::Action<HighScores::ITopScore*, GlobalScoreState::Enum>(
            this, &LeaderboardPageElement::OnStateChanged));

    // Draw places pages[i] at x[i], so which set is centred depends on the column field.
    pages[0].reset(new LeaderboardVerticalPage(scale, 0, flusher, table));
    pages[1].reset(new LeaderboardVerticalPage(scale, 1, flusher, table));

    // Dimmer than the rows, and 5.6:1 on black.
    flickText = BottomLine("Flick to see more...", UIPalette[8].ScaleAlpha(0.8f), flusher, scale);
    AddChild(flickText);
    errorText = BottomLine("Network error, try again later...", UIPalette[7], flusher, scale);
    AddChild(errorText);
    errorText->SetVisible(false);
    // Run now so the children match the table's state before the first Update.
    ShowState();
    TraceState();
}

// For the end-to-end tests: what the table is doing and how many rows it has.
void LeaderboardPageElement::TraceState() const
{
    if (table)
        Vexel::Log::Verbose("frontend", "leaderboard state %d, %d rows", int(table->GetState()),
                            table->GetGlobalCount());
}

LeaderboardPageElement::~LeaderboardPageElement()
{
    // Unsubscribing stops the table from calling back into a destroyed element.
    if (table)
        table->StateChanged().Unsubscribe(this);
}

int LeaderboardPageElement::GetPageCount() const
{
    const int count = table ? table->GetGlobalCount() : 0;
    // Rounds up. For example, 25 entries give (25 + 9) / 10 = 3 pages; a zero or negative count
    // gives no pages.
    return count > 0 ? (count + kRowsPerPage - 1) / kRowsPerPage : 0;
}

void LeaderboardPageElement::OnStateChanged(HighScores::ITopScore* changed, GlobalScoreState::Enum)
{
    // Notices from any other table are ignored.
    if (changed != table)
        return;
    TraceState();
    // Rows are made again from the table's new contents when next drawn.
    pages[0]->Refresh();
    pages[1]->Refresh();
}

void LeaderboardPageElement::ShowState()
{
    const GlobalScoreState::Enum state = table ? table->GetState() : GlobalScoreState::Idle;
    const bool busy = state == GlobalScoreState::Fetching || state == GlobalScoreState::Submitting;
    const bool failed = state == GlobalScoreState::Failed;
    // Visibility is set only when it differs. The flick hint hides exactly when the error text
    // shows.
    if (spinner->IsVisible() != busy)
        spinner->SetVisible(busy);
    if (errorText->IsVisible() != failed)
        errorText->SetVisible(failed);
    if (flickText->IsVisible() == failed)
        flickText->SetVisible(!failed);
}

void LeaderboardPageElement::Update(float)
{
    if (table)
        table->Update();
    ShowState();

    const bool pressed = IsPressed();
    // Re-arming happens only on release, so one touch gives at most one flick; after a flick the
    // rest of the touch is ignored.
    if (!pressed)
        armed = true;
    else if (armed)
    {
        const Vector2 size = GetSize();
        const Vector2 moved = GetTouchPosition() - GetTouchDownPosition();
        // The drag is measured as a fraction of the element's size; a zero size gives no drag.
        rowDrag = size.y > 0.0f ? moved.y / size.y : 0.0f;
        columnDrag = size.x > 0.0f ? moved.x / size.x : 0.0f;

        if (std::fabs(rowDrag) > kFlickDistance)
        {
            // Up shows the next ten, down the previous ten; at either end the
            // drag stays live.
            if (rowDrag <= 0.0f && rowPage < GetPageCount() - 1)
            {
                ++rowPage;
                // This keeps the rows where the finger left them. For example, page p with a drag
                // of -0.25 becomes page p+1 with an offset of 0.75, and Draw's (drag + offset -
                // page) stays at -0.25 - p. The easing then slides the rows home.
                rowOffset = rowDrag + 1.0f;
                rowDrag = 0.0f;
                armed = false;
            }
            else if (rowDrag > 0.0f && rowPage > 0)
            {
                --rowPage;
                rowOffset = rowDrag - 1.0f;
                rowDrag = 0.0f;
                armed = false;
            }
        }
        // Checking armed means a vertical flick in this frame blocks a horizontal one.
        if (std::fabs(columnDrag) > kFlickDistance && armed)
        {
            // The column toggles whichever way the finger moved. The offset of ±1 keeps x
            // continuous after Draw's wrap: a drag of -0.3 on column 0 becomes column 1 with an
            // offset of 0.7, and x[0] = 1.7 wraps to -0.3.
            column = (column + 1) % 2;
            columnOffset = columnDrag <= 0.0f ? columnDrag + 1.0f : columnDrag - 1.0f;
            columnDrag = 0.0f;
            armed = false;
        }
    }
    // This also runs after a flick while the finger is still down, folding the unused drag into
    // the offset.
    if (!(pressed && armed))
    {
        // A released finger leaves its drag to the easing.
        rowOffset += rowDrag;
        columnOffset += columnDrag;
        rowDrag = 0.0f;
        columnDrag = 0.0f;
    }
    rowOffset *= kRowEase;
    columnOffset *= kColumnEase;
}

void LeaderboardPageElement::Draw(Vexel::Rectangle rect, float alpha)
{
    // The ten slots share 68% of the rectangle's height.
    const float rowHeight = rect.height * 0.68f / float(kRowsPerPage);
    const Vector2 centre = rect.Center();

    float x[2];
    float fade[2];
    for (int i = 0; i < 2; ++i)
    {
        x[i] = columnOffset + columnDrag + float(column + i);
        // The wraps keep x in [-1, 1] in page widths. When column is 0, set 0 sits at 0 and set 1
        // at 1; when column is 1, set 0 sits at 1 and set 1 wraps from 2 to 0.
        while (x[i] > 1.0f)
            x[i] -= 2.0f;
        while (x[i] < -1.0f)
            x[i] += 2.0f;
        // Fade is 1 at the centre, 0.5 at |x| = 0.4, and 0 or below from |x| = 0.8.
        fade[i] = (1.0f - std::fabs(x[i]) - 0.2f) / 0.8f;
        // Rows are placed from the element's middle, titles included, so the
        // titles stay over their columns wherever the element stands.
        x[i] += (centre.x - pageWidth * 0.5f) / pageWidth;
        if (fade[i] > 0.0f)
            pages[i]->GetHeader().Draw(Vector2(x[i] * pageWidth, rect.Top() + 3.1f * rowHeight),
                                       alpha * fade[i]);
    }

    // Every row of every page is visited; only those near the window get any alpha.
    const int rows = GetPageCount() * kRowsPerPage;
    for (int r = 0; r < rows; ++r)
    {
        // f is the row's slot in the current window. For example, with rowPage 2 and no drag, row
        // 23 gets f = 3.
        const float f = (rowDrag + rowOffset - float(rowPage)) * float(kRowsPerPage) + float(r);
        // Rows fade in over slots -1 to 0, stay full through slot 9, and fade out by slot 10. For
        // example, f = 9.5 gives v = 0.5.
        const float v = f < 0.0f ? f + 1.0f : f <= 9.0f ? 1.0f : 10.0f - f;
        if (!(v > 0.001f))
            continue;
        // Slot 0 sits 2.85 row heights above the centre.
        const float y = centre.y + (f + 1.65f - 4.5f) * rowHeight;
        for (int i = 0; i < 2; ++i)
        {
            // Rows of a set out of sight are not made.
            if (alpha * v * fade[i] > 0.001f)
                pages[i]->GetRow(r).Draw(Vector2(x[i] * pageWidth, y), alpha * v * fade[i]);
        }
    }

    // The latest and best rows stay at fixed heights near the top and do not scroll; they only
    // fade with their column.
    for (int i = 0; i < 2; ++i)
    {
        const float own = alpha * LeaderboardSingleElement::kOwnRowAlpha * fade[i];
        pages[i]->GetLatest().Draw(Vector2(x[i] * pageWidth, rect.Top() + 0.5f * rowHeight), own);
        pages[i]->GetBest().Draw(Vector2(x[i] * pageWidth, rect.Top() + 1.5f * rowHeight), own);
    }
}
