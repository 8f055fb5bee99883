/*
 * Implements the reader over two sources: bytes in memory are bounds-checked against size and
 * copied, while a stream is read and checked by gcount. Every read ends in Take or Skip, which on
 * any shortfall call Stop, so the first failing offset is kept and later reads fail at once.
 * Position counts consumed bytes in both modes.
 */
#include "engine/core/FieldReader.h"

#include <istream>
#include <vector>

namespace Vexel
{
namespace IO
{

// The fields are little-endian and so is every machine we build for; the
// byte copies rely on that.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "saved files are read as little-endian");

// A null buffer or a size below 1 gives an empty reader, so any read of a byte or more fails.
FieldReader::FieldReader(const uint8_t* data, int size)
    : data(data), size(data != nullptr && size > 0 ? size : 0)
{
}

FieldReader::FieldReader(std::istream& in) : stream(&in) {}

int FieldReader::Remaining() const
{
    if (stream != nullptr)
        return -1;
    return failed ? 0 : size - position;
}

bool FieldReader::Stop(int at)
{
    // Only the first failure sets failedAt; later ones leave it.
    if (!failed)
        failedAt = at;
    failed = true;
    return false;
}

bool FieldReader::Take(void* destination, int count)
{
    if (failed || count < 0)
        return Stop(position);
    if (stream != nullptr)
    {
        if (count > 0)
        {
            stream->read(static_cast<char*>(destination), count);
            if (stream->gcount() != count)
                return Stop(position);
        }
    }
    else
    {
        // Checked as count > size - position so the sum cannot overflow: with size 10 and position
        // 8, a 4-byte read stops before copying.
        if (count > size - position)
            return Stop(position);
        if (count > 0)
            std::memcpy(destination, data + position, size_t(count));
    }
    position += count;
    return true;
}

bool FieldReader::ReadBytes(void* destination, int count)
{
    if (stream == nullptr || count <= 0)
        return Take(destination, count);
    // A scratch buffer means a stream cut short leaves destination untouched; Take alone would
    // leave part of the bytes there.
    std::vector<char> bytes(static_cast<size_t>(count));
    if (!Take(bytes.data(), count))
        return false;
    std::memcpy(destination, bytes.data(), size_t(count));
    return true;
}

bool FieldReader::ReadString(std::string& value, int maxLength)
{
    const int start = position;
    int32_t length = 0;
    if (!Read(length))
        return false;
    // In memory the length is checked against what is left before allocating, so a damaged length
    // cannot build a huge string.
    if (length < 0 || length > maxLength || (stream == nullptr && length > size - position))
        return Stop(start);
    std::string text(size_t(length), '\0');
    if (!Take(&text[0], length))
    {
        // Take recorded the offset after the length; the failure is reported at the length field
        // instead.
        failedAt = start;
        return false;
    }
    value.swap(text);
    return true;
}

bool FieldReader::Skip(int count)
{
    if (failed || count < 0)
        return Stop(position);
    if (stream != nullptr)
    {
        stream->ignore(count);
        if (stream->gcount() != count)
            return Stop(position);
    }
    else if (count > size - position)
    {
        return Stop(position);
    }
    position += count;
    return true;
}

} // namespace IO
} // namespace Vexel
