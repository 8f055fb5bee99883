// Writes an encoder's delay and padding into the LAME tag of an MP3's Info
// frame, with the tag's checksum made to hold over them: the tests and the
// audio bench make tracks whose tag says any trim, right checksum and all.
#pragma once

#include <cstddef>
#include <cstdint>

namespace AudioTest
{

// frame is the Info frame from its header on; tag is where its encoder tag
// (the encoder's name, "LAME" or "Lavf") starts, at least 36 bytes before
// the frame's end. Delay and padding take 12 bits each.
inline void SetEncoderTrim(uint8_t* frame, size_t tag, int delay, int padding)
{
    frame[tag + 21] = uint8_t(delay >> 4);
    frame[tag + 22] = uint8_t((delay & 0x0f) << 4 | padding >> 8);
    frame[tag + 23] = uint8_t(padding);
    // CRC-16 (0x8005, reflected) of the frame up to the checksum.
    uint16_t crc = 0;
    for (size_t i = 0; i < tag + 34; ++i)
    {
        crc = uint16_t(crc ^ frame[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xa001) : uint16_t(crc >> 1);
    }
    frame[tag + 34] = uint8_t(crc >> 8);
    frame[tag + 35] = uint8_t(crc);
}

} // namespace AudioTest
