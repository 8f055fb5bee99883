// What a MusicLoop plays: a track's samples from its start, one pass of the
// track after another with nothing between them, at a rate and channel
// count the source was made for (the device's, for what the loop plays).
// Sources are made on the loading thread and then used only under the
// mixer's lock.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Vexel
{
namespace Audio
{

class MusicSource
{
public:
    virtual ~MusicSource() {}

    // Back to the start of the track.
    virtual void Rewind() = 0;

    // Writes up to frames interleaved frames (the source's channels) to out
    // and returns how many. Fewer only where this pass of the track ends;
    // *passEnded is then set (also when the pass ends exactly at frames),
    // and the next call goes straight on into the next pass.
    virtual size_t Read(int16_t* out, size_t frames, bool* passEnded) = 0;
};

} // namespace Audio
} // namespace Vexel
