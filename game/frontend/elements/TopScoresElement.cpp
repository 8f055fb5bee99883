/*
 * Shows a panel with the player's latest and best scores and, when asked, the global leader. Each
 * of these rows has a large name and smaller label, score and details texts. A spinner and a
 * network-error line are lasting children. Everything else lives under one content element that
 * Rebuild throws away and makes again. Rebuild runs once from the constructor and again on each
 * state change from the subscribed table; that is also the only place where spinner and error
 * visibility are set. Update just polls the table, and any resulting change comes back through the
 * subscription.
 */
#include "game/frontend/elements/TopScoresElement.h"

#include "engine/core/Delegate.h"
#include "engine/graphics/BlendMode.h"
#include "engine/graphics/TileId.h"
#include "engine/graphics/type/IFont.h"
#include "engine/ui/UIHelper.h"
#include "game/frontend/FrontEndTables.h"
#include "game/frontend/text/ScoreTexts.h"
#include "game/frontend/elements/WaitingRotatorElement.h"
#include "game/widgets/UILinotypeElement.h"
#include "game/widgets/UIPalette.h"
#include "game/widgets/UITextureButton.h"

#include <string>
#include <vector>

using HighScores::GlobalScoreState;
using Vexel::Graphics::BlendMode;
using Vexel::Graphics::TileId;
using Vexel::UI::Alignment;
using Vexel::UI::ElementLayout;
using Vexel::UI::ElementPosition;

namespace
{

const int kPanelTile = TileId::WideShadow;
const float kWideWidth = 100000.0f; // lines that never wrap

// An anchor is an invisible "a" that pins the text block's extent, so that
// every rebuild centres its lines the same way.
const Color kAnchor(0, 0, 0, 1);

// Linear blend in float colour: a t of 0 gives base and 1 gives other.
Color Mixed(Color base, Color other, float t)
{
    return Color(Color4f::Lerp(Color4f(base), Color4f(other), t));
}

// A shared default entry stands in when there is no table. Being static, the reference it returns
// stays valid.
HighScores::ScoreEntry const& NoEntry()
{
    static const HighScores::ScoreEntry entry;
    return entry;
}

} // namespace

TopScoresElement::TopScoresElement(IFlush* flusher, HighScores::ITopScore* table,
                                   Vexel::Graphics::Sprites::ITransientBatch* panelBatch, Vector2 size,
                                   float scale, Vexel::Graphics::Sprites::ITransientBatch* spinnerBatch,
                                   bool showLeader)
    : ScaleElement(ElementLayout(ElementPosition(Vector2(0.0f, 0.0f), Alignment::TopLeft), size, size),
                   flusher, false, false),
      showLeader(showLeader), content(nullptr), table(table), scale(scale), panelBatch(panelBatch),
      spinnerBatch(spinnerBatch), size(size), spinner(nullptr), errorText(nullptr), smallText(nullptr),
      largeText(nullptr)
{
    // The subscription is made only with a table, matching the check in the destructor.
    if (table)
        table->StateChanged().Subscribe(Vexel::Action<HighScores::ITopScore*, GlobalScoreState::Enum>(
            this, &TopScoresElement::OnStateChanged));

    const Vector2 spinnerSize(54.0f * scale, 54.0f * scale);
    // A small spinner sits 10 × scale in from the bottom right corner and starts hidden until
    // Rebuild sees a busy state.
    spinner = new WaitingRotatorElement(
        ElementLayout(ElementPosition(Vector2(10.0f, 10.0f) * scale, Alignment::Bottom | Alignment::Right),
                      spinnerSize, spinnerSize),
        Color(255, 255, 255, 255), spinnerBatch, false);
    AddChild(spinner);
    spinner->SetVisible(false);

    const std::vector<LinotypeLine> error = {LinotypeLine(
        "Network error! Try again later.", Vector2(0.0f, 0.0f), kWideWidth, UIPalette[10].ScaleAlpha(0.8f))};
    // The element is built first so its height can be measured. It is then moved down by that
    // height.
    errorText = new UILinotypeElement(error, ElementPosition(Vector2(0.0f, 0.0f), Alignment::CenterY),
                                      flusher, GetFont(24.0f * scale));
    // Right under the panel's bottom right corner.
    errorText->SetPosition(
        ElementPosition(Vector2(0.0f, errorText->GetSize().y), Alignment::Bottom | Alignment::Right));
    AddChild(errorText);

    // Rebuild creates the content and sets the spinner and error visibility for the current state.
    Rebuild();
}

TopScoresElement::~TopScoresElement()
{
    if (table)
        table->StateChanged().Unsubscribe(this);
}

void TopScoresElement::Update(float)
{
    if (table)
        table->Update();
}

GlobalScoreState::Enum TopScoresElement::State() const
{
    return table ? table->GetState() : GlobalScoreState::Idle;
}

void TopScoresElement::OnStateChanged(HighScores::ITopScore* changed, GlobalScoreState::Enum)
{
    if (changed == table)
        Rebuild();
}

void TopScoresElement::Rebuild()
{
    if (content)
    {
        // The old content is detached from this element before it is deleted.
        RemoveChild(content);
        delete content;
        content = nullptr;
    }
    content = new Vexel::UI::Element(ElementLayout(ElementPosition(Vector2(0.0f, 0.0f), 0), size, size),
                                     Vexel::UI::TouchMode::Ignore);
    AddChild(content);

    const Vector2 panelSize = size * Vector2(1.2f, 1.1f);
    // The shadow panel is 20% wider and 10% taller than the element.
    content->AddChild(new UITextureButton(
        ElementLayout(ElementPosition(Vector2(0.0f, 0.0f), 0), panelSize, panelSize), MenuTile(kPanelTile),
        panelSize, BlendMode::Alpha, panelBatch, spinnerBatch, true, Color(0, 0, 0, 104), false));

    const Color base = TitleBarColors[2];
    // dim is 10% toward black and bright is 25% toward white.
    const Color dim = Mixed(base, Color(0, 0, 0, 255), 0.1f);
    const Color bright = Mixed(base, Color(255, 255, 255, 255), 0.25f);
    const float width = size.x;

    Vexel::Graphics::Type::IFont* smallFont = GetFont(32.0f * scale);
    std::vector<LinotypeLine> small;
    std::vector<LinotypeLine> large;
    // Converts fractions of the element's size to units. For example, (0.5, 0.5) in a 400 by 300
    // element gives (200, 150).
    auto at = [this](float x, float y) { return Vector2(x, y) * size; };
    // The labels end near the right edge; a face wider than the one they
    // were placed for must not push them past it.
    auto labelAt = [&](const char* label, float x, float y)
    {
        const float width = smallFont ? smallFont->MeasureText(label).x : 0.0f;
        Vector2 p = at(x, y);
        // If the label would overrun the right edge, it is pulled back to end there, but never
        // left of 0.
        if (p.x + width > size.x)
            p.x = size.x - width > 0.0f ? size.x - width : 0.0f;
        return p;
    };
    auto entryStep = [&](const char* label, HighScores::ScoreEntry const& entry, float y, float labelX)
    {
        const std::string score = FormatScoreText(entry.stats.score);
        float scoreX = 0.26f;
        // Shorter scores start further right. For example, 6 characters give 0.44 - 0.108 = 0.332;
        // 10 or more characters fall back to 0.26.
        if (score.size() < 10)
            scoreX = 0.44f - 0.018f * float(score.size());
        const std::string details = FormatGameDetails(entry.stats);
        float detailsX = 0.468f;
        // No wave reached gives 0.468; extra waves give 0.372; otherwise 0.414.
        if (entry.stats.lastWaveIndex > 0)
            detailsX = entry.stats.extraWaves > 0 ? 0.372f : 0.414f;

        // Near-invisible anchors at the left and right edges of both text blocks make each block
        // span the element's full width.
        small.push_back(LinotypeLine("a", at(0.0f, y + 0.04f), width, kAnchor));
        small.push_back(LinotypeLine("a", at(1.0f, y + 0.16f), width, kAnchor));
        large.push_back(LinotypeLine("a", at(0.0f, y), width, kAnchor));
        large.push_back(LinotypeLine("a", at(1.0f, y), width, kAnchor));
        large.push_back(LinotypeLine(entry.name, at(0.035f, y), width, bright));
        small.push_back(
            LinotypeLine(label, labelAt(label, labelX, y + 0.04f), width, bright.ScaleAlpha(0.7f)));
        small.push_back(LinotypeLine(score, at(scoreX, y + 0.04f), width, bright.ScaleAlpha(0.95f)));
        // Empty details add no line.
        if (!details.empty())
            small.push_back(LinotypeLine(details, at(detailsX, y + 0.16f), width, dim));
    };

    // Three rows sit a third apart; two rows sit half the height apart.
    const float rowStep = showLeader ? 0.333333f : 0.5f;
    entryStep("Your Latest!", table ? table->GetLatest() : NoEntry(), 0.0f, 0.752f);
    entryStep("Your Best!", table ? table->GetBest() : NoEntry(), rowStep, 0.787f);
    if (showLeader)
        entryStep("Global Leader!", table ? table->GetGlobalLeader() : NoEntry(), 2.0f * rowStep, 0.697f);

    smallText = new UILinotypeElement(small, ElementPosition(Vector2(0.0f, 0.0f), 0), flusher, smallFont);
    largeText = new UILinotypeElement(large, ElementPosition(Vector2(0.0f, 0.0f), 0), flusher,
                                      GetFont(68.0f * scale));
    content->AddChild(smallText);
    content->AddChild(largeText);

    const GlobalScoreState::Enum state = State();
    spinner->SetVisible(state == GlobalScoreState::Fetching || state == GlobalScoreState::Submitting);
    errorText->SetVisible(state == GlobalScoreState::Failed);
}
