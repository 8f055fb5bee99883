// Decodes a whole MP3 held in memory to 16-bit PCM at the device's rate and
// channel count, for music that loops from memory (MusicLoop.h). The stream
// is taken as a loop: its last frame primes the decoder, so the first frame
// gets the overlap it had when the track was encoded and the seam from the
// end back to the start is continuous. Skips ID3v2 tags by their declared
// size, an ID3v1 tag at the end and a Xing/Info frame (it decodes to
// silence). Runs on the loading thread: about 10 MB of samples per minute
// of 44.1 kHz stereo.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Vexel
{
namespace Audio
{
namespace Mp3Decoder
{

// Interleaved samples (channels 1 or 2) at rate; false with the reason in
// error when the bytes hold no decodable frame or play longer than 10
// minutes.
bool Decode(const uint8_t* bytes, size_t size, int rate, int channels, std::vector<int16_t>& samples,
            std::string& error);

// Where the audio starts after any ID3v2 tags (their declared sizes, and
// the footer when flagged); size when a tag claims more than there is.
size_t SkipId3v2(const uint8_t* bytes, size_t size);

} // namespace Mp3Decoder
} // namespace Audio
} // namespace Vexel
