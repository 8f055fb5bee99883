/*
 * Implements the writer's byte path: every field ends in WriteBytes, which appends to the
 * collected string or writes to the stream and ignores counts below 1. WriteString puts the int32
 * length before the characters, the layout ReadString expects.
 */
#include "engine/core/FieldWriter.h"

#include <ostream>

namespace Vexel
{
namespace IO
{

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "saved files are written as little-endian");

void FieldWriter::WriteBytes(const void* data, int count)
{
    if (count <= 0)
        return;
    if (stream != nullptr)
        stream->write(static_cast<const char*>(data), count);
    else
        bytes.append(static_cast<const char*>(data), size_t(count));
}

void FieldWriter::WriteString(std::string const& text)
{
    Write(int32_t(text.size()));
    WriteBytes(text.data(), int(text.size()));
}

} // namespace IO
} // namespace Vexel
