/*
 * Converts a score table's record to bytes and back. ReadScoreFile accepts versions 5 and 6 and
 * reads them with the same layout: header counters and flags, three single entries, a counted
 * global list and the last fetch time. It stops at the first field that fails and reports the byte
 * where the damage starts. WriteScoreFile emits the same layout, always with the current version.
 * Entries pass through ReadEntry and WriteEntry, which use the exported stats reader and writer
 * for their first 24 bytes.
 */
#include "game/scores/ScoreFile.h"

#include "engine/core/FieldReader.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/Log.h"

#include <cmath>

namespace
{
// Maps any nonzero byte to true. On a failed read the flag is left unchanged and false is
// returned.
bool ReadFlag(Vexel::IO::FieldReader& reader, bool& flag)
{
    uint8_t value;
    if (!reader.Read(value))
        return false;
    flag = value != 0;
    return true;
}

// Whole or not at all.
bool ReadEntry(Vexel::IO::FieldReader& reader, HighScores::ScoreEntry& entry)
{
    // The entry is read into a temporary, so an entry that breaks off partway leaves the caller's
    // entry exactly as it was.
    HighScores::ScoreEntry read;
    if (!(ReadScoreStats(reader, read.stats) && reader.Read(read.date) &&
          reader.ReadString(read.name, ScoreFileRecord::MaxNameLength)))
        return false;
    // The list is ordered by date on equal scores: a NaN would break it.
    if (!std::isfinite(read.date))
        read.date = 0.0;
    entry = read;
    return true;
}

void WriteEntry(Vexel::IO::FieldWriter& writer, HighScores::ScoreEntry const& entry)
{
    WriteScoreStats(writer, entry.stats);
    writer.Write<double>(entry.date);
    writer.WriteString(entry.name.substr(0, ScoreFileRecord::MaxNameLength));
}
} // namespace

// The chain stops at the first failed field. Skip(3) passes over the padding without checking that
// it is zero. Sizes: 8 + 4 + 4 + 1 + 3 + 4 = 24 bytes.
bool ReadScoreStats(Vexel::IO::FieldReader& reader, HighScores::ScoreStats& stats)
{
    return reader.Read(stats.score) && reader.Read(stats.kills) && reader.Read(stats.lastWaveIndex) &&
           reader.Read(stats.extraWaves) && reader.Skip(3) && reader.Read(stats.seconds);
}

void WriteScoreStats(Vexel::IO::FieldWriter& writer, HighScores::ScoreStats const& stats)
{
    // The zero padding places seconds at byte 20 of the block, which is where ReadScoreStats
    // expects it after its Skip(3).
    const uint8_t padding[3] = {0, 0, 0};
    writer.Write<int64_t>(stats.score);
    writer.Write<int32_t>(stats.kills);
    writer.Write<int32_t>(stats.lastWaveIndex);
    writer.Write<uint8_t>(stats.extraWaves);
    writer.WriteBytes(padding, 3);
    writer.Write<int32_t>(stats.seconds);
}

std::string ScoreFileName(std::string const& tableName, int16_t modeId)
{
    // Example: ("daily", 3) gives "highscore_daily_3.score". A negative mode id keeps its minus
    // sign, so -1 gives "highscore_daily_-1.score".
    return "highscore_" + tableName + "_" + std::to_string(modeId) + ".score";
}

ScoreReadResult::Enum ReadScoreFile(const uint8_t* data, int size, std::string const& fileName,
                                    ScoreFileRecord& record)
{
    Vexel::IO::FieldReader reader(data, size);
    int32_t version = -1;
    reader.Read(version);
    // Versions 5 and 6 are read identically below; record.version only records which of the two
    // was found.
    if (version != 5 && version != 6)
    {
        if (reader.Failed())
            Vexel::Log::Warning("scores",
                                "\"%s\" is too short to hold a version (%d bytes); the table starts empty",
                                fileName.c_str(), size < 0 ? 0 : size);
        else
            Vexel::Log::Warning("scores", "\"%s\" has version %d, not 5 or 6; the table starts empty",
                                fileName.c_str(), version);
        return ScoreReadResult::OtherVersion;
    }
    record.version = version;

    int32_t count = 0;
    // Fields before a failure are already stored in the record, and each of the three entries is
    // replaced only when it is read whole.
    bool complete = reader.Read(record.attempt) && ReadFlag(reader, record.accepted) &&
                    reader.Read(record.changes) && reader.Read(record.successes) &&
                    ReadFlag(reader, record.ownScoresRestored) && ReadEntry(reader, record.best) &&
                    ReadEntry(reader, record.online) && ReadEntry(reader, record.latest) &&
                    reader.Read(count);
    int damagedAt = reader.FailedAt();
    // A negative count was itself read successfully, so the reader has not failed. The damage is
    // placed at the start of the count's own 4 bytes: for example, a count at bytes 100..103
    // leaves Position() at 104, so the damage is reported at 100.
    if (complete && count < 0)
    {
        complete = false;
        damagedAt = reader.Position() - 4;
    }
    // The list is cleared even when damage came before it, so a damaged file whose list was never
    // reached yields an empty global list.
    record.global.clear();
    // Every counted entry is read so that the reader stays aligned for lastFetch, but only the
    // first MaxGlobalEntries are kept. A count of 150 reads 150 entries and keeps 100.
    for (int32_t i = 0; complete && i < count; i++)
    {
        HighScores::ScoreEntry entry;
        if (!ReadEntry(reader, entry))
        {
            complete = false;
            damagedAt = reader.FailedAt();
            break;
        }
        if (int(record.global.size()) < ScoreFileRecord::MaxGlobalEntries)
            record.global.push_back(entry);
    }
    // lastFetch is read only when everything before it succeeded.
    if (complete && !reader.Read(record.lastFetch))
    {
        complete = false;
        damagedAt = reader.FailedAt();
    }
    // Runs on every path that reaches this point, so a non-finite value already held in the record
    // is also reset to 0.
    if (!std::isfinite(record.lastFetch))
        record.lastFetch = 0.0;
    if (!complete)
    {
        // Falls back to the reader's own failure position when no earlier step recorded one.
        if (damagedAt < 0)
            damagedAt = reader.FailedAt();
        Vexel::Log::Warning("scores", "\"%s\" is damaged at byte %d (%d bytes); what came before is kept",
                            fileName.c_str(), damagedAt, size);
        return ScoreReadResult::Damaged;
    }
    return ScoreReadResult::Complete;
}

// Uses the same field order ReadScoreFile reads. The global list is written whole, with its size
// as the count, and WriteEntry cuts each name.
std::string WriteScoreFile(ScoreFileRecord const& record)
{
    Vexel::IO::FieldWriter writer;
    writer.Write<int32_t>(ScoreFileRecord::Version);
    writer.Write<int32_t>(record.attempt);
    writer.Write<uint8_t>(record.accepted ? 1 : 0);
    writer.Write<int32_t>(record.changes);
    writer.Write<int32_t>(record.successes);
    writer.Write<uint8_t>(record.ownScoresRestored ? 1 : 0);
    WriteEntry(writer, record.best);
    WriteEntry(writer, record.online);
    WriteEntry(writer, record.latest);
    // The vector size is narrowed to int32 for the count field.
    writer.Write<int32_t>(int32_t(record.global.size()));
    for (HighScores::ScoreEntry const& entry : record.global)
        WriteEntry(writer, entry);
    writer.Write<double>(record.lastFetch);
    return writer.Bytes();
}
