#include "engine/audio/Mp3InfoFrame.h"

#include <cstring>

namespace Vexel
{
namespace Audio
{

namespace
{
// The encoder tag: a 9-byte encoder name, then fields up to the delay and
// padding (12 bits each) at 21, and its checksum over the frame up to 34.
const size_t kTagLength = 36;
const size_t kDelayAt = 21;
const size_t kChecksumAt = 34;

uint32_t ReadBigEndian32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// CRC-16 with the polynomial 0x8005, bits reflected, from 0: the encoder
// tag's own checksum.
uint16_t Crc16(const uint8_t* bytes, size_t count)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < count; ++i)
    {
        crc = uint16_t(crc ^ bytes[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xa001) : uint16_t(crc >> 1);
    }
    return crc;
}

// Encoders whose tag carries the delay and padding where LAME puts them.
bool IsKnownEncoder(const uint8_t* name)
{
    return std::memcmp(name, "LAME", 4) == 0 || std::memcmp(name, "Lavf", 4) == 0 ||
           std::memcmp(name, "Lavc", 4) == 0;
}
} // namespace

bool Mp3InfoFrame::Read(const uint8_t* frame, size_t length, Mp3InfoFrame& info)
{
    info = Mp3InfoFrame();
    // The tag sits in the side-information gap after the header (and any
    // checksum): somewhere in its first 40 bytes, by the frame's kind.
    size_t at = 4;
    while (at + 4 <= length && at < 4 + 32 + 4 && std::memcmp(frame + at, "Xing", 4) != 0 &&
           std::memcmp(frame + at, "Info", 4) != 0)
        ++at;
    if (at + 4 > length || at >= 4 + 32 + 4)
        return false;
    if (at + 8 > length)
        return true;

    const uint32_t flags = ReadBigEndian32(frame + at + 4);
    size_t field = at + 8;
    if (flags & 1)
    {
        if (field + 4 > length)
            return true;
        info.frames = ReadBigEndian32(frame + field);
        field += 4;
    }
    field += (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);

    const uint8_t* tag = frame + field;
    if (field + kTagLength > length || !IsKnownEncoder(tag))
        return true;
    const uint16_t checksum = uint16_t(tag[kChecksumAt] << 8 | tag[kChecksumAt + 1]);
    if (Crc16(frame, field + kChecksumAt) != checksum)
        return true;
    info.hasEncoderTag = true;
    info.encoderDelay = tag[kDelayAt] << 4 | tag[kDelayAt + 1] >> 4;
    info.encoderPadding = (tag[kDelayAt + 1] & 0x0f) << 8 | tag[kDelayAt + 2];
    return true;
}

} // namespace Audio
} // namespace Vexel
