/*
 * Measures how far layer III frames reach back for their main data, going round the frame table as
 * a loop. MainDataBegin reads how many bytes back a frame's main data starts; MainDataBytes gives
 * what each frame carries after header, checksum and side information. FramesReachedBack sums
 * earlier frames' bytes until they cover that reach, capped at kMostFrames. PrimingFrames uses
 * this for the first and last frames to size a fresh decoder's priming.
 */
#include "engine/audio/Mp3Reservoir.h"

#include "engine/audio/MpegAudioProbe.h"

namespace Vexel
{
namespace Audio
{
namespace Mp3Reservoir
{

namespace
{
// Header, then the checksum when the protection bit is clear.
size_t SideInfoStart(const uint8_t* header)
{
    // A set protection bit means no checksum; a clear one adds two checksum bytes after the
    // header.
    return (header[1] & 1) ? 4 : 6;
}

size_t SideInfoLength(const uint8_t* header)
{
    const bool mpeg1 = ((header[1] >> 3) & 3) == 3;
    const bool mono = MpegAudioProbe::FrameChannels(header) == 1;
    return mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
}

bool IsLayer3(const uint8_t* header)
{
    return MpegAudioProbe::FrameLayer(header) == 3;
}

// The first field of the side information: 9 bits in MPEG-1, 8 after.
size_t MainDataBegin(const uint8_t* frame, size_t length)
{
    const size_t at = SideInfoStart(frame);
    if (!IsLayer3(frame) || at + 2 > length)
        return 0;
    // MPEG-1 takes the whole first byte and the top bit of the next: bytes 0x80, 0x80 give 257.
    if (((frame[1] >> 3) & 3) == 3)
        return size_t(frame[at]) << 1 | frame[at + 1] >> 7;
    return frame[at];
}

// What the frame itself carries after its side information.
size_t MainDataBytes(const uint8_t* frame, size_t length)
{
    if (!IsLayer3(frame))
        return 0;
    const size_t used = SideInfoStart(frame) + SideInfoLength(frame);
    return length > used ? length - used : 0;
}
} // namespace

size_t FramesReachedBack(const uint8_t* bytes, std::vector<Mp3FrameSpan> const& frames, size_t index)
{
    const Mp3FrameSpan& span = frames[index];
    const size_t wanted = MainDataBegin(bytes + span.offset, span.length);
    size_t held = 0, count = 0;
    // Stops once held covers wanted; a wanted of 0 gives 0. For wanted 300 and frames carrying 200
    // bytes each, the count is 2.
    for (size_t at = index; held < wanted && count < kMostFrames; ++count)
    {
        // Going back from index 0 wraps to the last frame, across the loop's seam.
        at = (at == 0 ? frames.size() : at) - 1;
        held += MainDataBytes(bytes + frames[at].offset, frames[at].length);
    }
    return count;
}

size_t PrimingFrames(const uint8_t* bytes, std::vector<Mp3FrameSpan> const& frames)
{
    const size_t first = FramesReachedBack(bytes, frames, 0);
    // The +1 has the last frame itself decoded whole before the first, which also makes the result
    // at least one. The frame table must not be empty.
    const size_t last = FramesReachedBack(bytes, frames, frames.size() - 1) + 1;
    return first > last ? first : last;
}

} // namespace Mp3Reservoir
} // namespace Audio
} // namespace Vexel
