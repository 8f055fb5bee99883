// Where the frames of an MP3 file lie, found once when the track opens by
// their headers alone (nothing is decoded). The loop plays them in this
// order, and a pass of the track is exactly their samples: what the table
// says, not what the decoder makes of the frames, so a frame that fails to
// decode cannot shorten a pass nor hide its end.
//
// Every ID3v2 tag in front is skipped by its declared size (as the probe
// does), an ID3v1 tag at the end too, and a Xing/Info frame in front is read
// (Mp3InfoFrame.h) and left out. Bytes that are no frame are skipped fast
// (a file may carry megabytes of them): a frame is taken where the one
// before it ends, or where its own end starts another frame of its kind (or
// the file's end), so stray frame syncs in junk are not taken for music.
#pragma once

#include "engine/audio/Mp3InfoFrame.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vexel
{
namespace Audio
{

struct Mp3FrameSpan
{
    uint32_t offset; // from the start of the bytes scanned
    uint32_t length;
};

struct Mp3FrameTable
{
    std::vector<Mp3FrameSpan> frames;
    size_t frameBytes = 0; // all the frames' lengths together
    uint64_t samples = 0;  // per channel, in one pass of all the frames
    bool hasInfoFrame = false;
    Mp3InfoFrame info; // when hasInfoFrame

    // The table of the size bytes at bytes. Only the first 4 GiB are
    // looked at (offsets are 32-bit; no track of ours comes near).
    static Mp3FrameTable Find(const uint8_t* bytes, size_t size);
};

} // namespace Audio
} // namespace Vexel
