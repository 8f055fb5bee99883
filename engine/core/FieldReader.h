// Reads the little-endian fields of a saved file, from its bytes in memory
// or straight from a stream. A field that does not fit in what is left fails,
// leaves its destination alone and stops the reader: every later read fails
// too, so a reader can walk a file field by field and keep what it got
// before the damage. A stream gives up what it had of a field cut short; the
// bytes in memory stay where they were.
#pragma once

#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <type_traits>

namespace Vexel
{
namespace IO
{

class FieldReader
{
public:
    // The bytes are not copied: they must outlive the reader.
    FieldReader(const uint8_t* data, int size);
    // Reads from where the stream stands.
    explicit FieldReader(std::istream& in);

    // Any plain value (an integer, a float, a record of them) as its bytes,
    // which are its little-endian form on the hosts this program runs on.
    template <class T> bool Read(T& value)
    {
        static_assert(std::is_trivially_copyable<T>::value, "fields are plain data");
        static_assert(!std::is_pointer<T>::value, "a pointer is no field");
        unsigned char bytes[sizeof(T)];
        if (!Take(bytes, int(sizeof(T))))
            return false;
        std::memcpy(&value, bytes, sizeof(T));
        return true;
    }
    bool ReadBytes(void* destination, int count);
    // An int32 length and that many characters. A length below 0 or above
    // maxLength or what is left is damage: the reader stops at the length.
    bool ReadString(std::string& value, int maxLength);
    bool Skip(int count);

    // Bytes read so far.
    int Position() const { return position; }
    // Bytes left to read in memory (0 once failed); a stream does not tell
    // and says -1.
    int Remaining() const;
    bool Failed() const { return failed; }
    // Where the first failed read started (-1 while none failed).
    int FailedAt() const { return failedAt; }

private:
    // Fills destination with count bytes, or fails; on failure destination
    // may hold part of them.
    bool Take(void* destination, int count);
    bool Stop(int at);

    const uint8_t* data = nullptr;
    int size = 0;
    std::istream* stream = nullptr;
    int position = 0;
    int failedAt = -1;
    bool failed = false;
};

} // namespace IO
} // namespace Vexel
