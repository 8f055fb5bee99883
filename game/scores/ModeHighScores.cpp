/*
 * Keeps one game mode's score table: the local best, the latest score, the entry offered online
 * and a copy of the global top list, all saved to a per-mode file. AddScore records a run and
 * starts a submission when it beats the online entry. Update polls on timers to resubmit, refresh
 * the top list and restore the player's own scores from the server until one such request
 * succeeds. Each request is a ResponseTask watched through Completed and Disposed and released by
 * Forget. OnTaskCompleted updates the table, saves it and recomputes the state, which is raised
 * through stateChanged when it changes.
 */
#include "game/scores/ModeHighScores.h"

#include "engine/core/File.h"
#include "engine/core/Platform.h"
#include "engine/services/BoardStatus.h"
#include "game/scores/Awards.h"
#include "game/scores/GamePrefs.h"
#include "engine/core/RecordSchema.h"
#include "game/scores/ScoreFile.h"

#include <algorithm>
#include <climits>

using HighScores::GlobalScoreState;
using HighScores::ScoreEntry;
using Vexel::Services::BoardStatus;

namespace
{
// A counter read from a file may sit at its limit; it stops there.
void Increment(int32_t& counter)
{
    if (counter < INT32_MAX)
        counter++;
}
int RowSize()
{
    // Computed once from the row schema and cached.
    static const int size = RecordSchema::GetRecordSize(HighScores::RowSchema);
    return size;
}

int RowCount(IScoreService::Response const& response)
{
    // No rows or no data gives 0. Integer division drops a trailing partial row, e.g. 250 bytes of
    // 100-byte rows give 2.
    return response.rows == nullptr || response.rows->data == nullptr ? 0 : response.rows->size / RowSize();
}

const uint8_t* Row(IScoreService::Response const& response, int index)
{
    // The offset is computed in size_t, so index times row size cannot overflow int.
    return response.rows->data + size_t(index) * size_t(RowSize());
}
} // namespace

ModeHighScores::ModeHighScores(std::string const& name, int16_t modeId, IScoreTableHost* host)
    : host(host), fileName(ScoreFileName(name, modeId)), modeId(modeId)
{
    const double now = Now();
    lastQueryTime = now;
    lastSubmitTime = now;
    lastOwnScoresTime = now - 50000.0; // the first Update asks at once
    Load();
    // The list is always refreshed at construction, and an entry the server has not yet taken is
    // resubmitted from attempt 0.
    QueryTopList();
    if (!accepted)
        SubmitOnlineEntry(0, false);
}

ModeHighScores::~ModeHighScores()
{
    // Saves before releasing the tasks, so the table is written even while requests are still
    // running.
    Save();
    Forget(submitTask);
    Forget(topListTask);
    Forget(ownScoresTask);
    delete service;
}

double ModeHighScores::Now()
{
    return host->Now();
}

void ModeHighScores::Load()
{
    Vexel::IO::File::RemoveLeftovers(fileName);
    int size = 0;
    uint8_t* bytes = Vexel::IO::File::ReadSavedFile(fileName, &size);
    if (size < 0)
        return; // no file yet
    ScoreFileRecord record;
    const ScoreReadResult::Enum result = ReadScoreFile(bytes, size, fileName, record);
    delete[] bytes;
    // On a wrong version the table stays empty, as with no file.
    if (result == ScoreReadResult::OtherVersion)
        return;
    attempt = record.attempt;
    accepted = record.accepted;
    changes = record.changes;
    successes = record.successes;
    ownScoresRestored = record.ownScoresRestored;
    best = record.best;
    online = record.online;
    latest = record.latest;
    for (ScoreEntry const& entry : record.global)
        global.insert(entry);
    // The list from the file is capped like a server one.
    TrimGlobal();
    lastFetch = record.lastFetch;
    // Lets a best loaded from the file set an award that is not yet set; SetAchieved then saves
    // the award table.
    CheckAward();
    if (record.version == 5)
    {
        // Files of that version may hold entries the server never took.
        accepted = false;
        successes = 0;
    }
}

void ModeHighScores::Save()
{
    ScoreFileRecord record;
    record.attempt = attempt;
    record.accepted = accepted;
    record.changes = changes;
    record.successes = successes;
    record.ownScoresRestored = ownScoresRestored;
    record.best = best;
    record.online = online;
    record.latest = latest;
    record.global.assign(global.begin(), global.end());
    record.lastFetch = lastFetch;
    // Each save writes the whole table, so one that failed (and was
    // reported) is made good by the next save point.
    const std::string bytes = WriteScoreFile(record);
    Vexel::IO::File::WriteAllBytes(fileName, bytes.data(), bytes.size());
}

void ModeHighScores::AddScore(HighScores::ScoreStats stats, std::string const& name)
{
    // A zero score is never recorded, which keeps best.stats.score == 0 meaning there is no best.
    if (stats.score == 0)
        return;
    latest.stats = stats;
    latest.name = name;
    latest.date = Now();
    if (HighScores::IsBetter(latest, best))
        best = latest;
    EnsureLeaderboard();

    bool submissionDue = false;
    // changes == 0 means nothing was ever offered online, so the first scored run always
    // qualifies.
    if (changes == 0 || HighScores::IsBetter(latest, online))
    {
        // The new entry takes the old online entry's place in the list.
        if (changes > 0)
        {
            for (auto it = global.begin(); it != global.end(); ++it)
                if (*it == online)
                {
                    global.erase(it);
                    break;
                }
        }
        // With online submission off, the entry still becomes the online one but is not put in the
        // global list.
        if (GamePrefs::GetSubmitOnline())
            global.insert(latest);
        TrimGlobal();
        online = latest;
        // Marks the new entry as not yet taken by the server, which keeps Update resubmitting it.
        accepted = false;
        Increment(changes);
        submissionDue = true;
    }
    // Saved before submitting, so the pending entry and its unaccepted flag are on disk even if
    // the app quits mid-request.
    Save();
    if (submissionDue)
    {
        // Drops any submission still running for the older entry and starts a fresh round at
        // attempt 0.
        Forget(submitTask);
        SubmitOnlineEntry(0, false);
    }
}

ScoreEntry const& ModeHighScores::GetGlobalLeader()
{
    static const ScoreEntry none;
    // Returns a static empty entry when the list is empty, so the reference stays valid.
    return global.empty() ? none : *global.begin();
}

ScoreEntry const& ModeHighScores::GetGlobalEntry(int n)
{
    static const ScoreEntry none;
    if (n < 0 || n >= int(global.size()))
        return none;
    auto it = global.begin();
    std::advance(it, n);
    return *it;
}

void ModeHighScores::SubmitOnlineEntry(int attempt, bool otherBoard)
{
    Forget(submitTask);
    // There is nothing to submit until AddScore has made at least one change.
    if (changes <= 0)
        return;
    // Stored even when the limit stops the call below, so a retry chain ends with attempt at
    // MaxAttempts.
    this->attempt = attempt;
    if (attempt >= MaxAttempts || !GamePrefs::GetSubmitOnline())
        return;
    EnsureLeaderboard();
    // The first board is used while fewer than two submissions have succeeded, unless a retry
    // follows a Refused answer. E.g. successes 0 and attempt 1 after Refused give
    // LaterSubmitBoard; successes 2 always give LaterSubmitBoard.
    const int32_t board = successes < 2 && (attempt < 1 || !otherBoard) ? FirstSubmitBoard : LaterSubmitBoard;
    // Cleared only by a successful submission, so Update keeps retrying every 10 s after a failed
    // round.
    submitRetry = true;

    ScoreSubmission submission;
    submission.deviceId = Vexel::Platform::GetDeviceId();
    submission.platformId = int16_t(Vexel::Platform::GetPlatformId());
    submission.modeId = modeId;
    submission.name = online.name;
    submission.inverseScore = INT64_MAX - online.stats.score;
    submission.score = online.stats.score;
    submission.lastWaveIndex = online.stats.lastWaveIndex;
    submission.extraWaves = online.stats.extraWaves;
    submission.seconds = online.stats.seconds;
    submission.kills = online.stats.kills;
    // Without a service the attempt counts as failed at once.
    submitTask = service != nullptr ? service->Submit(board, submission) : nullptr;
    if (submitTask == nullptr)
    {
        UpdateState(true); // offline: this attempt failed at once
        return;
    }
    Watch(submitTask);
    UpdateState(false);
}

void ModeHighScores::QueryTopList()
{
    EnsureLeaderboard();
    Forget(topListTask);
    // Stays dirty until a list arrives, so Update retries after 10 s instead of 60.
    topListDirty = true;
    topListTask = service != nullptr ? service->QueryTopList(TopListBoard, modeId) : nullptr;
    if (topListTask == nullptr)
    {
        UpdateState(true);
        return;
    }
    Watch(topListTask);
    UpdateState(false);
}

void ModeHighScores::QueryOwnScores()
{
    EnsureLeaderboard();
    Forget(ownScoresTask);
    // Stamped at request time, so after a failure Update waits another 300 s before asking again.
    lastOwnScoresTime = Now();
    ownScoresTask = service != nullptr
                        ? service->QueryOwnScores(OwnScoresBoard, Vexel::Platform::GetDeviceId(),
                                                  int16_t(Vexel::Platform::GetPlatformId()), modeId)
                        : nullptr;
    if (ownScoresTask == nullptr)
    {
        UpdateState(true);
        return;
    }
    Watch(ownScoresTask);
    UpdateState(false);
}

void ModeHighScores::Update()
{
    const double t = Now();
    // A clock set back must not stall the polling until it catches up.
    lastQueryTime = std::min(lastQueryTime, t);
    lastSubmitTime = std::min(lastSubmitTime, t);
    lastOwnScoresTime = std::min(lastOwnScoresTime, t);
    // Own scores are asked for only until one reply succeeds; that flag is saved, so a success is
    // kept across runs.
    if (ownScoresTask == nullptr && !ownScoresRestored && t - lastOwnScoresTime > 300.0)
        QueryOwnScores();
    // Resubmits every 10 s while the entry is unaccepted or the last round failed, each time from
    // attempt 0.
    if (submitTask == nullptr && (!accepted || submitRetry) && t - lastSubmitTime >= 10.0)
    {
        lastSubmitTime = t;
        SubmitOnlineEntry(0, false);
    }
    // The top list is fetched after 10 s while dirty, otherwise every 60 s.
    if (topListTask == nullptr && ((topListDirty && t - lastQueryTime >= 10.0) || t - lastQueryTime >= 60.0))
    {
        lastQueryTime = t;
        QueryTopList();
    }
}

void ModeHighScores::OnTaskCompleted(ResponseTask* task, Response response)
{
    const double now = Now();
    // Answers from tasks that were already forgotten are ignored.
    if (task == nullptr || (task != submitTask && task != topListTask && task != ownScoresTask))
        return;
    if (response.status == BoardStatus::Cancelled)
    {
        // The exchange gave the request up: forgotten, not failed.
        Forget(task == submitTask ? submitTask : task == topListTask ? topListTask : ownScoresTask);
        UpdateState(false);
        return;
    }

    bool failed = response.status != BoardStatus::Success;
    if (task == submitTask)
    {
        lastSubmitTime = now;
        // A Refused answer changes the board choice for the next attempt in SubmitOnlineEntry.
        const bool otherBoard = response.status == BoardStatus::Refused;
        Forget(submitTask);
        if (!failed)
        {
            submitRetry = false;
            accepted = true;
            Increment(successes);
            // Once the server takes the entry, the top list is fetched again.
            QueryTopList();
        }
        else
        {
            // The next attempt at once; after the last one the failure shows
            // until Update starts a new round.
            SubmitOnlineEntry(attempt + 1, otherBoard);
        }
    }
    else if (task == topListTask)
    {
        lastQueryTime = now;
        if (!failed)
        {
            topListDirty = false;
            lastFetch = now;
            // The server list replaces the local one, including any entry inserted by AddScore.
            global.clear();
            for (int i = 0, count = RowCount(response); i < count; i++)
                global.insert(HighScores::ScoreEntryFromRow(Row(response, i)));
            TrimGlobal();
            Save();
        }
        Forget(topListTask);
    }
    else
    {
        lastQueryTime = now;
        if (!failed)
        {
            ownScoresRestored = true;
            lastOwnScoresTime = now;
            for (int i = 0, count = RowCount(response); i < count; i++)
            {
                ScoreEntry row = HighScores::ScoreEntryFromRow(Row(response, i));
                // best.stats.score == 0 means there is no local best, so any row replaces it.
                if (HighScores::IsBetter(row, best) || best.stats.score == 0)
                {
                    best = row;
                    CheckAward();
                }
            }
            Save();
        }
        Forget(ownScoresTask);
    }
    // Failed shows only when no other task is still running.
    UpdateState(failed);
}

void ModeHighScores::OnTaskDisposed(ResponseTask* task, Response)
{
    // Clears only the matching field, so a disposed task is never released again by Forget.
    if (task == submitTask)
        submitTask = nullptr;
    if (task == topListTask)
        topListTask = nullptr;
    if (task == ownScoresTask)
        ownScoresTask = nullptr;
}

void ModeHighScores::UpdateState(bool failed)
{
    // The priority is Submitting, then Fetching, then Failed, then Idle. E.g. a failed top list
    // while a submission runs still reads Submitting.
    GlobalScoreState::Enum next = submitTask != nullptr ? GlobalScoreState::Submitting
                                  : topListTask != nullptr || ownScoresTask != nullptr
                                      ? GlobalScoreState::Fetching
                                  : failed ? GlobalScoreState::Failed
                                           : GlobalScoreState::Idle;
    // Only a change is raised, so listeners see each new state once.
    if (next == state)
        return;
    state = next;
    stateChanged.Raise(static_cast<ITopScore*>(this), next);
}

void ModeHighScores::CheckAward()
{
    Award* award = nullptr;
    // Stage modes 0..8 map to the stage awards and the full Gauntlet (8); level modes 0..63 map to
    // the level awards.
    if (modeId >= HighScores::StageModeBase && modeId <= HighScores::StageModeBase + 8)
        award = AllAwards::GetGroupAward(modeId - HighScores::StageModeBase);
    else if (modeId >= HighScores::LevelModeBase && modeId <= HighScores::LevelModeBase + 63)
        award = AllAwards::GetAward(modeId - HighScores::LevelModeBase);
    // Only unachieved awards are set, so the award save runs once per award. A threshold of 0 is
    // met by any best.
    if (award != nullptr && !award->IsAchieved() && award->GetValue() <= best.stats.kills)
        award->SetAchieved();
}

void ModeHighScores::EnsureLeaderboard()
{
    if (service == nullptr)
        service = host->CreateService();
}

void ModeHighScores::Watch(ResponseTask* task)
{
    task->Completed.Subscribe(Vexel::Action<ResponseTask*, Response>(this, &ModeHighScores::OnTaskCompleted));
    task->Disposed.Subscribe(Vexel::Action<ResponseTask*, Response>(this, &ModeHighScores::OnTaskDisposed));
}

void ModeHighScores::Forget(ResponseTask*& task)
{
    if (task == nullptr)
        return;
    ResponseTask* given = task;
    // The field is cleared before the release. Unsubscribing first means no later Completed or
    // Disposed from this task reaches this object.
    task = nullptr;
    given->Completed.Unsubscribe(this);
    given->Disposed.Unsubscribe(this);
    given->Release();
}

void ModeHighScores::TrimGlobal()
{
    // Drops entries from the end of the ordering, the opposite end from GetGlobalLeader, until
    // MaxGlobalEntries remain.
    while (int(global.size()) > MaxGlobalEntries)
        global.erase(std::prev(global.end()));
}
