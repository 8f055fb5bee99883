// The Xing or Info frame an encoder writes in front of an MP3's frames. It
// decodes to silence and is no part of the music. The LAME encoder's tag in
// it (other encoders write the same) says how many samples of silence the
// encoder put before the music (its delay) and after it (the padding that
// fills the last frame): a player that trims them gets the music back as
// long as it was, so a track looped by it has no gap at the seam.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Vexel
{
namespace Audio
{

struct Mp3InfoFrame
{
    // The frames after this one, when the frame says; else 0.
    uint32_t frames = 0;
    // Set only from an encoder tag whose checksum holds: damaged numbers
    // would cut the music itself.
    bool hasEncoderTag = false;
    int encoderDelay = 0;
    int encoderPadding = 0;

    // Whether the length bytes at frame (a whole frame, header first) are
    // such a frame; its fields go to info.
    static bool Read(const uint8_t* frame, size_t length, Mp3InfoFrame& info);
};

} // namespace Audio
} // namespace Vexel
