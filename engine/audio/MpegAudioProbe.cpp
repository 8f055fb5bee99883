/*
 * Recognises MPEG audio from its headers alone, without decoding. TagLength and TagsLength step
 * over leading ID3v2 tags by their declared sizes. FrameLength turns a 4-byte frame header into a
 * byte length using the bit-rate and sample-rate tables, and the other Frame functions read a
 * header's fields only after FrameLength accepts it. HasFrames scans byte by byte past the tags
 * for the sync pattern, then asks ChainLength to hop from frame to frame by those lengths while
 * the kind stays the same. Every header read needs four readable bytes at its pointer.
 */
#include "engine/audio/MpegAudioProbe.h"

namespace Vexel
{
namespace Audio
{
namespace MpegAudioProbe
{

namespace
{
// Bit rates in kbit/s by [MPEG-1 or not][layer I, II, III][index].
const int kBitRates[2][3][16] = {
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
};
// Sample rates in Hz by [version bits][index]; version 1 is reserved.
const int kSampleRates[4][3] = {
    {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};

// Frames chained from offset; stops at kFramesNeeded. *endsAtEnd: the last
// one counted ends exactly at size.
int ChainLength(const uint8_t* bytes, size_t size, size_t offset, bool* endsAtEnd)
{
    *endsAtEnd = false;
    // The first header's kind fixes the stream: a later header with another version, layer or
    // sample rate ends the chain, while bit rate and padding may change from frame to frame.
    const int kind = FrameKind(bytes + offset);
    int frames = 0;
    // Four bytes must remain before a header is read; a chain that reaches size exactly stops here
    // with endsAtEnd still true.
    while (frames < kFramesNeeded && offset + 4 <= size)
    {
        const int length = FrameLength(bytes + offset);
        // A frame that would run past size is not counted, so endsAtEnd holds only when whole
        // frames fill the bytes to the end.
        if (length == 0 || FrameKind(bytes + offset) != kind || offset + size_t(length) > size)
            break;
        frames++;
        offset += size_t(length);
        *endsAtEnd = offset == size;
    }
    return frames;
}
} // namespace

size_t TagLength(const uint8_t* bytes, size_t size)
{
    if (size < 10 || bytes[0] != 'I' || bytes[1] != 'D' || bytes[2] != '3')
        return 0;
    // Each size byte is syncsafe, carrying 7 bits with the top bit clear; a set top bit in any of
    // them means no valid tag.
    if ((bytes[6] | bytes[7] | bytes[8] | bytes[9]) & 0x80)
        return 0;
    // The four 7-bit groups join into 28 bits: size bytes 0, 0, 2, 1 give 2 << 7 | 1 = 257, so the
    // tag takes 10 + 257 = 267 bytes.
    const size_t body = size_t(bytes[6]) << 21 | size_t(bytes[7]) << 14 | size_t(bytes[8]) << 7 | bytes[9];
    // The footer-present flag adds a 10-byte footer after the body.
    const size_t footer = (bytes[5] & 0x10) ? 10 : 0;
    return 10 + body + footer;
}

size_t TagsLength(const uint8_t* bytes, size_t size, int* tags, size_t* lastTag)
{
    size_t at = 0;
    int count = 0;
    size_t last = 0;
    // Stops at the first offset that holds no tag header; when a tag claims more than is left, at
    // passes size and the loop ends there too.
    for (size_t length; at < size && (length = TagLength(bytes + at, size - at)) != 0;)
    {
        at += length;
        last = length;
        ++count;
    }
    if (tags)
        *tags = count;
    if (lastTag)
        *lastTag = last;
    return at;
}

int FrameSamples(const uint8_t* header)
{
    if (FrameLength(header) == 0)
        return 0;
    const int version = (header[1] >> 3) & 3;
    const int layer = 4 - ((header[1] >> 1) & 3);
    if (layer == 1)
        return 384;
    // Layer III outside MPEG-1 (version bits other than 3) decodes half as many samples; MPEG-1
    // layer III and every layer II give 1152.
    return layer == 3 && version != 3 ? 576 : 1152;
}

int FrameSampleRate(const uint8_t* header)
{
    if (FrameLength(header) == 0)
        return 0;
    // FrameLength has already rejected version 1 and sample-rate index 3, so both indexes are in
    // range and give a nonzero rate.
    return kSampleRates[(header[1] >> 3) & 3][(header[2] >> 2) & 3];
}

int FrameChannels(const uint8_t* header)
{
    if (FrameLength(header) == 0)
        return 0;
    // The top two bits are the channel mode; only mode 3 decodes to one channel.
    return (header[3] >> 6) == 3 ? 1 : 2;
}

int FrameLayer(const uint8_t* header)
{
    if (FrameLength(header) == 0)
        return 0;
    return 4 - ((header[1] >> 1) & 3);
}

int FrameKind(const uint8_t* header)
{
    // Keeps the version and layer bits of byte 1 and the sample-rate bits of byte 2, shifted apart
    // so they cannot mix; bit rate and padding are left out because they may differ between frames
    // of one stream.
    return (header[1] & 0x1e) << 8 | (header[2] & 0x0c);
}

int FrameLength(const uint8_t* header)
{
    // The sync pattern is 11 set bits: all of byte 0 and the top three bits of byte 1.
    if (header[0] != 0xff || (header[1] & 0xe0) != 0xe0)
        return 0;
    const int version = (header[1] >> 3) & 3;   // 0 MPEG-2.5, 2 MPEG-2, 3 MPEG-1
    const int layerBits = (header[1] >> 1) & 3; // 3 layer I, 2 layer II, 1 layer III
    const int bitRateIndex = header[2] >> 4;
    const int sampleRateIndex = (header[2] >> 2) & 3;
    // A reserved version, a reserved layer or a reserved sample-rate index each makes this no
    // header.
    if (version == 1 || layerBits == 0 || sampleRateIndex == 3)
        return 0;
    const int layer = 4 - layerBits; // 1..3
    const int bitRate = kBitRates[version == 3 ? 1 : 0][layer - 1][bitRateIndex] * 1000;
    const int sampleRate = kSampleRates[version][sampleRateIndex];
    // A table entry of 0 is free format or the last bit-rate index, and neither gives a length
    // that can be worked out from the header.
    if (bitRate == 0)
        return 0;
    const int padding = (header[2] >> 1) & 1;
    if (layer == 1)
        return (12 * bitRate / sampleRate + padding) * 4;
    if (layer == 3 && version != 3)
        return 72 * bitRate / sampleRate + padding;
    // A bit rate of 128000 and a sample rate of 44100 give 144 * 128000 / 44100, truncated to 417
    // bytes, or 418 with padding.
    return 144 * bitRate / sampleRate + padding;
}

bool HasFrames(const uint8_t* bytes, size_t size, bool complete)
{
    // Encoders put little before the first frame; a stream that starts
    // further in is not one this game ships.
    const size_t kSearch = 64 * 1024;
    const size_t start = TagsLength(bytes, size);
    // When the tags claim more than size, start is past size and nothing is scanned.
    for (size_t offset = start; offset + 4 <= size && offset < start + kSearch; offset++)
    {
        if (bytes[offset] != 0xff || (bytes[offset + 1] & 0xe0) != 0xe0)
            continue;
        bool endsAtEnd = false;
        const int frames = ChainLength(bytes, size, offset, &endsAtEnd);
        // Fewer than kFramesNeeded frames pass only when the bytes are the whole file and the
        // chain ends exactly at its end.
        if (frames >= kFramesNeeded || (frames > 0 && complete && endsAtEnd))
            return true;
    }
    return false;
}

} // namespace MpegAudioProbe
} // namespace Audio
} // namespace Vexel
