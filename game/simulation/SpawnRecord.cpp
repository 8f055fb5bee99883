/*
 * Builds spawn records from degrees and world radii, packing them into their compact fields, and
 * converts a record to and from its fixed byte form. Every constructor starts from the all-zero
 * default, so speed, countdown and startTick stay 0 unless something sets them later.
 */
#include "game/simulation/SpawnRecord.h"

#include "engine/core/FieldReader.h"
#include "engine/core/FieldWriter.h"
#include "game/simulation/Packing.h"

#include <cstring>

SpawnRecord::SpawnRecord()
    : radiusMin(0), radiusMax(0), angleStart(0), angleWidth(0), delay(0), speed(0), interval(0), count(0),
      kind(0), reserved(0), countdown(0), startTick(0)
{
}

SpawnRecord::SpawnRecord(uint16_t delay, float angleDegrees, float radius, int kind)
    : SpawnRecord(delay, angleDegrees, radius, kind, 1, 0)
{
}

// Equal packed radii and a zero angle width give one fixed angle and one fixed distance for every
// enemy of the group.
SpawnRecord::SpawnRecord(uint16_t delay, float angleDegrees, float radius, int kind, int count, int interval)
    : SpawnRecord()
{
    this->delay = delay;
    radiusMin = PackRadius(radius);
    radiusMax = radiusMin;
    angleStart = PackDegrees(angleDegrees);
    angleWidth = 0;
    // The int arguments keep only their low 8 bits here, so a count of 300 is stored as 44.
    this->kind = static_cast<uint8_t>(kind);
    this->count = static_cast<uint8_t>(count);
    this->interval = static_cast<uint8_t>(interval);
}

SpawnRecord::SpawnRecord(uint16_t delay, float centreDegrees, float widthDegrees, float radiusMin,
                         float radiusMax, int kind)
    : SpawnRecord(delay, centreDegrees, widthDegrees, radiusMin, radiusMax, kind, 1, 0)
{
}

SpawnRecord::SpawnRecord(uint16_t delay, float centreDegrees, float widthDegrees, float radiusMin,
                         float radiusMax, int kind, int count, int interval)
    : SpawnRecord()
{
    this->delay = delay;
    this->radiusMin = PackRadius(radiusMin);
    this->radiusMax = PackRadius(radiusMax);
    // The sector is stored as its starting edge plus its width: a centre of 90 and a width of 60
    // packs 60 degrees as the start and 60 degrees as the width.
    float half = widthDegrees / 2.0f;
    angleStart = PackDegrees(centreDegrees - half);
    angleWidth = PackDegrees(widthDegrees);
    this->kind = static_cast<uint8_t>(kind);
    this->count = static_cast<uint8_t>(count);
    this->interval = static_cast<uint8_t>(interval);
}

void SpawnRecord::ToBytes(uint8_t out[kBytes]) const
{
    // The twelve writes add up to the 16 bytes of kBytes, and their order is the saved layout;
    // FromBytes must read in exactly this order.
    Vexel::IO::FieldWriter fields;
    fields.Write(radiusMin);
    fields.Write(radiusMax);
    fields.Write(angleStart);
    fields.Write(angleWidth);
    fields.Write(delay);
    fields.Write(speed);
    fields.Write(interval);
    fields.Write(count);
    fields.Write(kind);
    fields.Write(reserved);
    fields.Write(countdown);
    fields.Write(startTick);
    std::memcpy(out, fields.Bytes().data(), kBytes);
}

SpawnRecord SpawnRecord::FromBytes(const uint8_t in[kBytes])
{
    SpawnRecord record;
    // Reading starts from the all-zero record, and every field is overwritten in the order ToBytes
    // wrote it.
    Vexel::IO::FieldReader fields(in, kBytes);
    fields.Read(record.radiusMin);
    fields.Read(record.radiusMax);
    fields.Read(record.angleStart);
    fields.Read(record.angleWidth);
    fields.Read(record.delay);
    fields.Read(record.speed);
    fields.Read(record.interval);
    fields.Read(record.count);
    fields.Read(record.kind);
    fields.Read(record.reserved);
    fields.Read(record.countdown);
    fields.Read(record.startTick);
    return record;
}
