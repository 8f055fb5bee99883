// Writes the little-endian fields of a saved file, the counterpart of
// FieldReader: collected in memory, so that the file is written with one
// call and a failure shows in one place, or straight into a stream.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <type_traits>

namespace Vexel
{
namespace IO
{

class FieldWriter
{
public:
    // Collects the bytes, for Bytes.
    FieldWriter() = default;
    // Writes where the stream stands.
    explicit FieldWriter(std::ostream& out) : stream(&out) {}

    // Any plain value as its bytes. The width is the value's type: write an
    // expression through the type the format names (Write<uint8_t>(flag ? 1
    // : 0)), and an array with WriteBytes.
    template <class T> void Write(T value)
    {
        static_assert(std::is_trivially_copyable<T>::value, "fields are plain data");
        static_assert(!std::is_pointer<T>::value,
                      "a pointer is no field: WriteBytes writes what it points at");
        WriteBytes(&value, int(sizeof(T)));
    }
    void WriteBytes(const void* bytes, int count);
    // An int32 length and the characters, without a terminator.
    void WriteString(std::string const& text);

    // What a collecting writer holds (empty for a stream's).
    std::string const& Bytes() const { return bytes; }

private:
    std::ostream* stream = nullptr;
    std::string bytes;
};

} // namespace IO
} // namespace Vexel
