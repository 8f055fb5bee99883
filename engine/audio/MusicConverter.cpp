#include "engine/audio/MusicConverter.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Vexel
{
namespace Audio
{

namespace
{
// Source frames read at a time.
const size_t kChunk = 1024;
// Pass ends read but not yet played out. A source's passes are far longer
// than what is read ahead, so one or two wait at most; beyond these, passes
// of a frame or two run together.
const size_t kPendingPassEnds = 8;
} // namespace

struct MusicConverter::Impl
{
    Impl(std::unique_ptr<MusicSource> newSource, int newSourceRate, int newSourceChannels, int newRate,
         int newChannels)
        : source(std::move(newSource)), sourceRate(newSourceRate), sourceChannels(newSourceChannels),
          rate(newRate), channels(newChannels)
    {
        window.resize((kChunk + 1) * size_t(channels));
        if (sourceChannels != channels)
            scratch.resize((kChunk + 1) * size_t(sourceChannels));
    }

    void Rewind()
    {
        source->Rewind();
        windowStart = 0;
        windowFrames = 0;
        position = 0;
        pendingFirst = 0;
        pendingCount = 0;
        dead = false;
    }

    // Up to frames of the source at the output's channel count.
    size_t ReadSource(int16_t* out, size_t frames, bool* passEnded)
    {
        if (sourceChannels == channels)
            return source->Read(out, frames, passEnded);
        const size_t got = source->Read(scratch.data(), frames, passEnded);
        const int16_t* from = scratch.data();
        for (size_t i = 0; i < got; ++i)
            if (channels == 1)
            {
                *out++ = int16_t((int(from[0]) + int(from[1])) / 2);
                from += 2;
            }
            else
            {
                *out++ = *from;
                *out++ = *from++;
            }
        return got;
    }

    void PushPassEnd(uint64_t end)
    {
        if (pendingCount == kPendingPassEnds)
            pending[(pendingFirst + pendingCount - 1) % kPendingPassEnds] = end;
        else
            pending[(pendingFirst + pendingCount++) % kPendingPassEnds] = end;
    }

    // Reads the source until the window holds source frame index; false
    // when it gives nothing twice running (the output then plays silence).
    bool Fill(uint64_t index)
    {
        int empty = 0;
        while (windowStart + windowFrames <= index)
        {
            // What the output has passed is dropped first: at most the frame
            // under the position stays.
            const uint64_t current = position / uint64_t(rate);
            if (current > windowStart)
            {
                const size_t drop = size_t(std::min(current - windowStart, uint64_t(windowFrames)));
                const size_t width = size_t(channels);
                std::memmove(window.data(), window.data() + drop * width,
                             (windowFrames - drop) * width * sizeof(int16_t));
                windowStart += drop;
                windowFrames -= drop;
            }
            bool passEnded = false;
            const size_t got = ReadSource(window.data() + windowFrames * size_t(channels),
                                          kChunk + 1 - windowFrames, &passEnded);
            windowFrames += got;
            if (passEnded)
                PushPassEnd(windowStart + windowFrames);
            if (got > 0)
                empty = 0;
            else if (++empty == 2)
            {
                dead = true;
                return false;
            }
        }
        return true;
    }

    // Whether the next output frame starts a new pass; says it once.
    bool TakePassEnd()
    {
        const uint64_t current = position / uint64_t(rate);
        bool reached = false;
        while (pendingCount > 0 && pending[pendingFirst] <= current)
        {
            pendingFirst = (pendingFirst + 1) % kPendingPassEnds;
            --pendingCount;
            reached = true;
        }
        return reached;
    }

    size_t Read(int16_t* out, size_t count, bool* passEnded)
    {
        *passEnded = false;
        const size_t width = size_t(channels);
        const uint64_t to = uint64_t(rate);
        for (size_t written = 0; written < count; ++written)
        {
            const uint64_t index = position / to;
            const uint64_t fraction = position % to;
            if (dead || !Fill(fraction ? index + 1 : index))
            {
                std::memset(out + written * width, 0, (count - written) * width * sizeof(int16_t));
                *passEnded = true;
                return count;
            }
            if (TakePassEnd())
            {
                *passEnded = true;
                return written;
            }
            const int16_t* a = window.data() + size_t(index - windowStart) * width;
            int16_t* frameOut = out + written * width;
            if (fraction == 0)
                std::memcpy(frameOut, a, width * sizeof(int16_t));
            else
            {
                const int16_t* b = a + width;
                for (size_t c = 0; c < width; ++c)
                {
                    const int64_t sum =
                        int64_t(a[c]) * int64_t(to - fraction) + int64_t(b[c]) * int64_t(fraction);
                    const int64_t half = int64_t(to / 2);
                    frameOut[c] = int16_t((sum >= 0 ? sum + half : sum - half) / int64_t(to));
                }
            }
            position += uint64_t(sourceRate);
        }
        // A pass ending exactly where this buffer ends is said now.
        if (!dead && Fill(position / to) && TakePassEnd())
            *passEnded = true;
        return count;
    }

    std::unique_ptr<MusicSource> source;
    const int sourceRate;
    const int sourceChannels;
    const int rate;
    const int channels;

    // Source frames [windowStart, windowStart + windowFrames), counted from
    // the start of playing, at the output's channel count; scratch takes
    // them at the source's.
    std::vector<int16_t> window;
    std::vector<int16_t> scratch;
    uint64_t windowStart = 0;
    size_t windowFrames = 0;

    // Output frame k sits at source frame k * sourceRate / rate; position is
    // k * sourceRate for the next one.
    uint64_t position = 0;

    // Source frames at which the next pass starts, in order.
    uint64_t pending[kPendingPassEnds] = {};
    size_t pendingFirst = 0;
    size_t pendingCount = 0;
    bool dead = false;
};

MusicConverter::MusicConverter(std::unique_ptr<MusicSource> source, int sourceRate, int sourceChannels,
                               int rate, int channels)
    : impl(new Impl(std::move(source), sourceRate, sourceChannels, rate, channels))
{
}

MusicConverter::~MusicConverter() = default;

void MusicConverter::Rewind()
{
    impl->Rewind();
}

size_t MusicConverter::Read(int16_t* out, size_t frames, bool* passEnded)
{
    return impl->Read(out, frames, passEnded);
}

size_t MusicConverter::GetHeldBytes() const
{
    return (impl->window.capacity() + impl->scratch.capacity()) * sizeof(int16_t) + sizeof(Impl);
}

} // namespace Audio
} // namespace Vexel
