// libFuzzer target over the MP3 probe, used as the music loader uses it: the
// ID3v2 tags' declared lengths from the first bytes, then frames looked for
// in the bytes after them, in a whole file and in the start of a longer one.
// Any bytes must be answered without reading outside them.
#include "engine/audio/MpegAudioProbe.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Vexel::Audio;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int tags = 0;
    size_t last = 0;
    const size_t tag = MpegAudioProbe::TagsLength(data, size, &tags, &last);
    // A tag is at least its header.
    if ((tag != 0 && tag < 10 * size_t(tags)) || (tags > 0) != (last >= 10) || last > tag)
        abort();
    if (tag <= size)
    {
        MpegAudioProbe::HasFrames(data + tag, size - tag, true);
        MpegAudioProbe::HasFrames(data + tag, size - tag, false);
    }
    MpegAudioProbe::HasFrames(data, size, true);
    // A frame holds at least its own header.
    for (size_t at = 0; at + 4 <= size; at++)
    {
        const int length = MpegAudioProbe::FrameLength(data + at);
        if (length != 0 && length < 4)
            abort();
        if ((length != 0) != (MpegAudioProbe::FrameSamples(data + at) != 0) ||
            (length != 0) != (MpegAudioProbe::FrameSampleRate(data + at) != 0))
            abort();
    }
    return 0;
}
