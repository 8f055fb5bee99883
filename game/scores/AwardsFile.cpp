/*
 * Converts the award table to and from its file bytes: a 32-bit version followed by three flag
 * bytes for each level and stage award, in index order.
 */
#include "game/scores/AwardsFile.h"

#include "engine/core/FieldReader.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/Log.h"
#include "game/scores/Awards.h"

namespace
{
// 64 + 8 = 72: the full Gauntlet award is never written or read.
const int StoredAwards = AllAwards::LevelCount + AllAwards::StageCount;
}

AwardsReadResult::Enum ReadAwardsFile(const uint8_t* data, int size, Award* const* awards)
{
    Vexel::IO::FieldReader reader(data, size);
    int32_t version = -1;
    reader.Read(version);
    // A short file and a wrong version both end here, before any award is touched.
    if (version != AllAwards::FileVersion)
    {
        if (reader.Failed())
            Vexel::Log::Warning("scores",
                                "\"%s\" is too short to hold a version (%d bytes); every award starts clear",
                                AllAwards::FileName, size < 0 ? 0 : size);
        else
            Vexel::Log::Warning("scores", "\"%s\" has version %d, not %d; every award starts clear",
                                AllAwards::FileName, version, AllAwards::FileVersion);
        return AwardsReadResult::OtherVersion;
    }
    for (int i = 0; i < StoredAwards; i++)
    {
        // Awards before i keep what they just read; award i and the later ones keep their previous
        // flags.
        if (!awards[i]->Read(reader))
        {
            Vexel::Log::Warning("scores",
                                "\"%s\" is truncated at byte %d; award %d and the later ones start clear",
                                AllAwards::FileName, size, i);
            return AwardsReadResult::Damaged;
        }
    }
    return AwardsReadResult::Complete;
}

std::string WriteAwardsFile(Award const* const* awards)
{
    Vexel::IO::FieldWriter writer;
    writer.Write<int32_t>(AllAwards::FileVersion);
    for (int i = 0; i < StoredAwards; i++)
        awards[i]->Write(writer);
    // Each award adds exactly three bytes, in the order ReadAwardsFile expects them.
    return writer.Bytes();
}
