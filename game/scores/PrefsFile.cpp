/*
 * Reads and writes the preferences file as one flat run of fields: an int32 version, then flags
 * stored as single bytes, two float volumes, the player name, two int32 values, another flag,
 * three tilt floats and a final flag. ReadPrefsFile and WritePrefsFile must keep exactly this
 * order. The reader fills the caller's record in place and stops at the first field it cannot
 * read, so later fields keep whatever the record already held. Volumes and tilt go through locals
 * and are checked before they are stored.
 */
#include "game/scores/PrefsFile.h"

#include "engine/core/FieldReader.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/Log.h"

#include <cmath>
#include <cstring>

const char* const PrefsRecord::FileName = "quellar_prefs.prf";

namespace
{
// Maps any nonzero byte to true. If the read fails, the flag is left as it was and false is
// returned, which ends the && chain in ReadPrefsFile.
bool ReadFlag(Vexel::IO::FieldReader& reader, bool& flag)
{
    uint8_t value;
    if (!reader.Read(value))
        return false;
    flag = value != 0;
    return true;
}

// A volume the audio modules can use: NaN gives full volume, the rest is
// clamped to 0..1.
float SaneVolume(float volume, bool& changed)
{
    // NaN is tested first because every comparison with NaN is false, so the clamps alone would
    // pass it through. Examples: -0.2 gives 0, 1.5 gives 1, +infinity gives 1, 0.7 stays 0.7.
    float sane = std::isnan(volume) ? 1.0f : volume < 0.0f ? 0.0f : volume > 1.0f ? 1.0f : volume;
    // The negated equality also reports NaN as changed, because NaN never equals 1.0. The OR keeps
    // a change found by an earlier call, so both volumes share one warning.
    changed = changed || !(sane == volume);
    return sane;
}
} // namespace

PrefsReadResult::Enum ReadPrefsFile(const uint8_t* data, int size, PrefsRecord& record)
{
    const char* name = PrefsRecord::FileName;
    Vexel::IO::FieldReader reader(data, size);
    int32_t version = -1;
    reader.Read(version);
    // On a version mismatch nothing after the version is read, and the record is returned
    // untouched.
    if (version != PrefsRecord::Version)
    {
        if (reader.Failed())
            Vexel::Log::Warning("scores",
                                "\"%s\" is too short to hold a version (%d bytes); the defaults are kept",
                                name, size < 0 ? 0 : size);
        else
            Vexel::Log::Warning("scores", "\"%s\" has version %d, not %d; the defaults are kept", name,
                                version, PrefsRecord::Version);
        return PrefsReadResult::OtherVersion;
    }

    // The locals start at the record's current values. If the chain stops before one of them is
    // read, it still holds the old value when it is checked and written back below.
    float musicVolume = record.musicVolume;
    float effectsVolume = record.effectsVolume;
    Vector3 tilt = record.tiltReference;
    // The && chain stops at the first failed read. Fields read before that point are already
    // stored in the record; the fields after it are never attempted.
    const bool complete =
        ReadFlag(reader, record.soundEnabled) && reader.Read(musicVolume) && reader.Read(effectsVolume) &&
        ReadFlag(reader, record.vibration) && ReadFlag(reader, record.tiltControls) &&
        ReadFlag(reader, record.targetLocks) && ReadFlag(reader, record.targetSweep) &&
        reader.ReadString(record.playerName, size) && reader.Read(record.startingWave) &&
        reader.Read(record.musicSet) && ReadFlag(reader, record.firstRunDone) && reader.Read(tilt.x) &&
        reader.Read(tilt.y) && reader.Read(tilt.z) && ReadFlag(reader, record.submitOnline);

    // Checking runs even when the chain broke, so partly read values are still cleaned before
    // being kept.
    bool volumesChanged = false;
    record.musicVolume = SaneVolume(musicVolume, volumesChanged);
    record.effectsVolume = SaneVolume(effectsVolume, volumesChanged);
    if (volumesChanged)
        Vexel::Log::Warning("scores", "\"%s\" holds a volume outside 0..1; it is clamped", name);
    // All three parts must be finite or the whole vector is rejected. For example, (0, NaN, 1)
    // keeps the old tilt reference entirely.
    if (std::isfinite(tilt.x) && std::isfinite(tilt.y) && std::isfinite(tilt.z))
        record.tiltReference = tilt;
    else
        Vexel::Log::Warning("scores",
                            "\"%s\" holds a tilt reference that is not a number; the old one is kept", name);

    // Damaged is reported only after the partial values have been applied, so the caller gets both
    // the kept data and the offset where reading failed.
    if (!complete)
    {
        Vexel::Log::Warning("scores", "\"%s\" is damaged at byte %d (%d bytes); the later values are kept",
                            name, reader.FailedAt(), size < 0 ? 0 : size);
        return PrefsReadResult::Damaged;
    }
    return PrefsReadResult::Complete;
}

// Emits the fields in exactly the order ReadPrefsFile reads them, with each bool as a 0 or 1 byte.
// The version written is always the current one.
std::string WritePrefsFile(PrefsRecord const& record)
{
    Vexel::IO::FieldWriter writer;
    writer.Write<int32_t>(PrefsRecord::Version);
    writer.Write<uint8_t>(record.soundEnabled ? 1 : 0);
    writer.Write<float>(record.musicVolume);
    writer.Write<float>(record.effectsVolume);
    writer.Write<uint8_t>(record.vibration ? 1 : 0);
    writer.Write<uint8_t>(record.tiltControls ? 1 : 0);
    writer.Write<uint8_t>(record.targetLocks ? 1 : 0);
    writer.Write<uint8_t>(record.targetSweep ? 1 : 0);
    // A name is saved up to its first NUL.
    writer.WriteString(std::string(record.playerName.c_str()));
    writer.Write<int32_t>(record.startingWave);
    writer.Write<int32_t>(record.musicSet);
    writer.Write<uint8_t>(record.firstRunDone ? 1 : 0);
    writer.Write<float>(record.tiltReference.x);
    writer.Write<float>(record.tiltReference.y);
    writer.Write<float>(record.tiltReference.z);
    writer.Write<uint8_t>(record.submitOnline ? 1 : 0);
    return writer.Bytes();
}
