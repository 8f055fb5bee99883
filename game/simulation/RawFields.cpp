/*
 * Writes or reads a single int32 field through the engine's field writer and reader, with a
 * temporary one of each per call.
 */
#include "game/simulation/RawFields.h"

#include "engine/core/FieldReader.h"
#include "engine/core/FieldWriter.h"

void WriteInt32(std::ostream& out, int32_t value)
{
    Vexel::IO::FieldWriter(out).Write(value);
}

int32_t ReadInt32(std::istream& in)
{
    int32_t value = -1;
    Vexel::IO::FieldReader(in).Read(value);
    return value;
}
