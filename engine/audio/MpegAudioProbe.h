// Tells whether bytes hold MPEG audio (an MP3): any ID3v2 tags, one after
// another, then frames whose headers chain one to the next. The mixer's reader accepts
// anything and plays silence for what it cannot decode; this lets the music
// object refuse such a file, and say so. No decoding, no allocation.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Vexel
{
namespace Audio
{
namespace MpegAudioProbe
{

// Consecutive frames that make a stream: random bytes chain this far about
// never.
const int kFramesNeeded = 3;

// The length in bytes of the frame whose 4-byte header starts at header, or
// 0 when these bytes are no valid frame header (free-format bit rates too).
int FrameLength(const uint8_t* header);

// Samples per channel the frame whose header starts at header decodes to
// (384, 1152 or 576); 0 when FrameLength is 0.
int FrameSamples(const uint8_t* header);

// The sample rate of that frame in Hz; 0 when FrameLength is 0.
int FrameSampleRate(const uint8_t* header);

// The channels that frame decodes to: 1 (single channel) or 2; 0 when
// FrameLength is 0.
int FrameChannels(const uint8_t* header);

// The layer of that frame: 1, 2 or 3; 0 when FrameLength is 0.
int FrameLayer(const uint8_t* header);

// Version, layer and sample rate as one number: what stays the same along a
// stream, so two headers of one stream have the same kind.
int FrameKind(const uint8_t* header);

// The length of the ID3v2 tag these bytes start with, as its header
// declares it (header, syncsafe body size, footer when flagged), which may
// run past the end of the file; 0 when they start with none. Reads at most
// the first 10 bytes.
size_t TagLength(const uint8_t* bytes, size_t size);

// Where the audio starts: the length of the ID3v2 tags these bytes start
// with, one after another as a decoder walks them (a small tag followed by
// a large picture is common), each by its declared length. Past size when
// the last tag claims more than there is; 0 without a tag. tags, when not
// null, gets how many there are, and lastTag the length of the last one.
size_t TagsLength(const uint8_t* bytes, size_t size, int* tags = nullptr, size_t* lastTag = nullptr);

// True when, within the first bytes after the ID3v2 tags, kFramesNeeded
// frames of one kind follow each other, or fewer that end exactly at the
// end of the bytes (a very short stream read whole). complete: size is the
// whole file.
bool HasFrames(const uint8_t* bytes, size_t size, bool complete);

} // namespace MpegAudioProbe
} // namespace Audio
} // namespace Vexel
