// libFuzzer target over the decoder that loops a track as it plays: any
// bytes opened as a track for a device of the rate and channels the first
// byte picks, then read pass after pass in odd-sized buffers and rewound.
// Every read must stay inside its buffer and keep the read contract, and
// on a device at the track's own rate every pass is as long as the first
// (passes come from the frame table, whatever the frames decode to).
#include "engine/audio/Mp3LoopStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

using namespace Vexel::Audio;

namespace
{
const size_t kBuffer = 997;

void ReadSome(Mp3LoopStream& stream, int channels, bool sameRate)
{
    int16_t buffer[2 * kBuffer + 2];
    buffer[kBuffer * size_t(channels)] = 0x7e7e;
    int passes = 0;
    size_t passStart = 0, firstPass = 0;
    for (size_t done = 0; done < 16384 && passes < 3;)
    {
        bool passEnded = false;
        const size_t got = stream.Read(buffer, kBuffer, &passEnded);
        // Fewer frames than asked only where a pass ends; nothing past them.
        if (got > kBuffer || (got < kBuffer && !passEnded) || buffer[kBuffer * size_t(channels)] != 0x7e7e)
            abort();
        done += got;
        if (!passEnded)
            continue;
        const size_t pass = done - passStart;
        if (sameRate && (pass == 0 || (passes > 0 && pass != firstPass)))
            abort();
        firstPass = passes == 0 ? pass : firstPass;
        passStart = done;
        ++passes;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const int kRates[4] = {44100, 22050, 48000, 8000};
    const int rate = kRates[data[0] & 3];
    const int channels = (data[0] & 4) ? 1 : 2;
    std::string problem;
    std::unique_ptr<Mp3LoopStream> stream = Mp3LoopStream::Open(data + 1, size - 1, rate, channels, problem);
    if (!stream)
    {
        // A refusal always says why.
        if (problem.empty())
            abort();
        return 0;
    }
    const bool sameRate = stream->GetSourceRate() == rate;
    ReadSome(*stream, channels, sameRate);
    stream->Rewind();
    ReadSome(*stream, channels, sameRate);
    return 0;
}
