/*
 * Spawn lists are flattened for playback and moved through the save stream. ExpandSpawnList turns
 * each record's relative delay into an absolute start tick and drops spent records. SaveSpawnList
 * writes a 32-bit count, then each record's fixed-size byte form; LoadSpawnList reads the same
 * shape back and rejects a bad count, a short read or an unknown kind.
 */
#include "game/simulation/SpawnList.h"

#include "game/simulation/EnemyKind.h"
#include "game/simulation/RawFields.h"

#include <algorithm>
#include <istream>
#include <ostream>

namespace
{

bool Fail(SpawnList& list, std::string* error, const std::string& why)
{
    // Any failed load leaves the list empty, never half filled.
    list.clear();
    if (error != nullptr)
        *error = why;
    return false;
}

} // namespace

uint16_t ExpandSpawnList(SpawnList& list)
{
    SpawnList copy;
    copy.swap(list);
    list.reserve(copy.size());
    // 64 bits: up to 65535 records of 65535 ticks each would pass 2^31.
    uint64_t t = 0;
    uint32_t end = 0;
    for (SpawnRecord record : copy)
    {
        // A spent record is skipped before its delay is added, so its delay does not push later
        // records back.
        if (record.count == 0)
            continue;
        t += record.delay;
        record.startTick = static_cast<uint16_t>(std::min<uint64_t>(t, 65535));
        record.delay = 0;
        list.push_back(record);
        uint32_t step = record.interval != 0 ? record.interval : 1;
        // For example, delay 10, count 3, interval 5 starts at tick 10 and ends at 25; a next
        // record with delay 4, count 2, interval 0 starts at 14, steps by 1 and ends at 16, so the
        // list's end stays 25.
        uint32_t groupEnd = std::min<uint32_t>(record.startTick + record.count * step, 65535);
        end = std::max(end, groupEnd);
    }
    return static_cast<uint16_t>(end);
}

void ClearSpawnList(SpawnList& list)
{
    list.clear();
}

void SaveSpawnList(const SpawnList& list, std::ostream& out)
{
    WriteInt32(out, static_cast<int32_t>(list.size()));
    for (const SpawnRecord& record : list)
    {
        uint8_t bytes[SpawnRecord::kBytes];
        record.ToBytes(bytes);
        out.write(reinterpret_cast<const char*>(bytes), SpawnRecord::kBytes);
    }
}

bool LoadSpawnList(SpawnList& list, std::istream& in, std::string* error)
{
    list.clear();
    int32_t count = ReadInt32(in);
    if (!in)
        return Fail(list, error, "the spawn list's count is cut off");
    // The count is checked before reserve, so a corrupt count cannot ask for a huge allocation.
    if (count < 0 || count > kMaxSavedSpawnRecords)
        return Fail(list, error, "the spawn list holds " + std::to_string(count) + " records");
    list.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        uint8_t bytes[SpawnRecord::kBytes] = {};
        in.read(reinterpret_cast<char*>(bytes), SpawnRecord::kBytes);
        if (!in)
            return Fail(list, error, "spawn record " + std::to_string(i) + " is cut off");
        SpawnRecord record = SpawnRecord::FromBytes(bytes);
        if (record.kind >= EnemyKind::Count)
            return Fail(list, error,
                        "spawn record " + std::to_string(i) + " has kind " + std::to_string(record.kind));
        list.push_back(record);
    }
    return true;
}
