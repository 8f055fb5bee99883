#include "engine/audio/Mp3LoopStream.h"

#include "engine/audio/MpegAudioProbe.h"

#include <mad.h>

#include <cstring>
#include <vector>

namespace Vexel
{
namespace Audio
{

namespace
{

// Longer than any game track by far; a longer stream is refused, as it is
// not one of ours.
const uint64_t kMaxSeconds = 10 * 60;
// The longest frame: MPEG-2.5 layer II at 160 kbit/s, 8 kHz, padded.
const size_t kMaxFrameBytes = 2881;
const size_t kMaxFrameSamples = 1152;

int16_t ToSample(mad_fixed_t value)
{
    value += (1L << (MAD_F_FRACBITS - 16));
    if (value >= MAD_F_ONE)
        value = MAD_F_ONE - 1;
    else if (value < -MAD_F_ONE)
        value = -MAD_F_ONE;
    return int16_t(value >> (MAD_F_FRACBITS + 1 - 16));
}

// A Xing or Info tag sits in the side-information gap of the first frame.
bool IsInfoFrame(const uint8_t* frame, int length)
{
    for (int at = 4; at + 4 <= length && at < 4 + 32 + 4; ++at)
        if (std::memcmp(frame + at, "Xing", 4) == 0 || std::memcmp(frame + at, "Info", 4) == 0)
            return true;
    return false;
}

struct FrameSpan
{
    uint32_t offset; // in the stream's own copy
    uint32_t length;
};

} // namespace

struct Mp3LoopStream::Impl
{
    Impl(int rate, int channels) : rate(rate), channels(channels)
    {
        pcm.resize((kMaxFrameSamples + 2) * size_t(channels));
    }
    ~Impl() { StopDecoder(); }

    void StartDecoder()
    {
        mad_stream_init(&stream);
        mad_frame_init(&frame);
        mad_synth_init(&synth);
        decoding = true;
    }

    void StopDecoder()
    {
        if (!decoding)
            return;
        mad_synth_finish(&synth);
        mad_frame_finish(&frame);
        mad_stream_finish(&stream);
        decoding = false;
    }

    void Rewind()
    {
        // A fresh decoder, primed with the last frame as every later pass is.
        StopDecoder();
        StartDecoder();
        next = frames.size() - 1;
        DecodeNext(false);
        pcmStart = 0;
        pcmFrames = 0;
        position = 0;
        passEndKnown = false;
        dead = false;
    }

    // Decodes the next frame of the loop; with keep, its samples join pcm.
    // Returns how many frames it added.
    size_t DecodeNext(bool keep)
    {
        // The frame, then the next one: a layer III frame looks at the next
        // frame's header to keep the reservoir that frame reaches back into.
        const FrameSpan& span = frames[next];
        const FrameSpan& after = frames[(next + 1) % frames.size()];
        std::memcpy(input, bytes.get() + span.offset, span.length);
        std::memcpy(input + span.length, bytes.get() + after.offset, after.length);
        std::memset(input + span.length + after.length, 0, MAD_BUFFER_GUARD);
        mad_stream_buffer(&stream, input, span.length + after.length + MAD_BUFFER_GUARD);
        const bool last = next + 1 == frames.size();
        next = last ? 0 : next + 1;

        size_t added = 0;
        // A frame that fails to decode (damaged, or reaching back past the
        // start of a fresh decoder) adds nothing and is passed over.
        if (mad_frame_decode(&frame, &stream) == 0)
        {
            mad_synth_frame(&synth, &frame);
            if (keep)
                added = Append(synth.pcm);
        }
        if (last && keep)
        {
            passEnd = pcmStart + pcmFrames;
            passEndKnown = true;
        }
        return added;
    }

    size_t Append(mad_pcm const& decoded)
    {
        // A stream changing rate midway keeps its first.
        if (sourceRate == 0)
            sourceRate = int(decoded.samplerate);
        const size_t width = size_t(channels);
        const size_t length = decoded.length < kMaxFrameSamples ? decoded.length : kMaxFrameSamples;
        int16_t* to = pcm.data() + pcmFrames * width;
        for (size_t i = 0; i < length; ++i)
        {
            const int16_t left = ToSample(decoded.samples[0][i]);
            const int16_t right = decoded.channels > 1 ? ToSample(decoded.samples[1][i]) : left;
            if (channels == 1)
                *to++ = int16_t((int(left) + int(right)) / 2);
            else
            {
                *to++ = left;
                *to++ = right;
            }
        }
        pcmFrames += length;
        return length;
    }

    // Decodes until pcm holds source frame index; false when no frame of a
    // whole pass decodes (the stream then plays silence).
    bool Fill(uint64_t index)
    {
        size_t fruitless = 0;
        while (pcmStart + pcmFrames <= index)
        {
            // What the output has passed is dropped first: at most the frame
            // under the position and the one after it stay.
            const uint64_t current = position / uint64_t(rate);
            if (current > pcmStart)
            {
                const size_t drop = size_t(current - pcmStart < pcmFrames ? current - pcmStart : pcmFrames);
                const size_t width = size_t(channels);
                std::memmove(pcm.data(), pcm.data() + drop * width,
                             (pcmFrames - drop) * width * sizeof(int16_t));
                pcmStart += drop;
                pcmFrames -= drop;
            }
            if (DecodeNext(true) > 0)
                fruitless = 0;
            else if (++fruitless > frames.size() + 1)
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
        if (!passEndKnown || position / uint64_t(rate) < passEnd)
            return false;
        passEndKnown = false;
        return true;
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
            const int16_t* a = pcm.data() + size_t(index - pcmStart) * width;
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

    std::unique_ptr<uint8_t[]> bytes; // the frames, with what lies between them
    size_t byteCount = 0;
    std::vector<FrameSpan> frames;
    const int rate;     // the device's
    const int channels; // the device's
    int sourceRate = 0;

    mad_stream stream;
    mad_frame frame;
    mad_synth synth;
    bool decoding = false;
    uint8_t input[2 * kMaxFrameBytes + MAD_BUFFER_GUARD];
    size_t next = 0; // the frame decoded next

    // Decoded source frames [pcmStart, pcmStart + pcmFrames), counted from
    // the start of playing, at the device's channel count.
    std::vector<int16_t> pcm;
    uint64_t pcmStart = 0;
    size_t pcmFrames = 0;

    // Output frame k sits at source frame k * sourceRate / rate; position is
    // k * sourceRate for the next one.
    uint64_t position = 0;

    // Where the next pass starts, once the last frame of this one is
    // decoded.
    uint64_t passEnd = 0;
    bool passEndKnown = false;
    bool dead = false;
};

std::unique_ptr<Mp3LoopStream> Mp3LoopStream::Open(std::unique_ptr<uint8_t[]> bytes, size_t size, int rate,
                                                   int channels, std::string& problem)
{
    size_t begin = MpegAudioProbe::TagsLength(bytes.get(), size);
    if (begin > size)
        begin = size;
    size_t end = size;
    if (end - begin >= 128 && std::memcmp(bytes.get() + end - 128, "TAG", 3) == 0)
        end -= 128;

    // The frames, found by their headers where they chain; the decoder is
    // given nothing between them.
    std::unique_ptr<Impl> impl(new Impl(rate, channels));
    std::vector<FrameSpan>& frames = impl->frames;
    size_t kept = 0;
    uint64_t sourceSamples = 0;
    for (size_t at = begin; at + 4 <= end;)
    {
        const uint8_t* header = bytes.get() + at;
        const int length = MpegAudioProbe::FrameLength(header);
        if (length <= 0 || at + size_t(length) > end)
        {
            ++at;
            continue;
        }
        if (frames.empty() && at == begin && IsInfoFrame(header, length))
        {
            begin += size_t(length);
            at = begin;
            continue;
        }
        frames.push_back(FrameSpan{uint32_t(at), uint32_t(length)});
        kept += size_t(length);
        sourceSamples += uint64_t(MpegAudioProbe::FrameSamples(header));
        at += size_t(length);
    }
    if (frames.empty())
    {
        problem = "holds no MPEG audio frame";
        return nullptr;
    }
    if (sourceSamples >
        kMaxSeconds * uint64_t(MpegAudioProbe::FrameSampleRate(bytes.get() + frames[0].offset)))
    {
        problem = "plays longer than 10 minutes";
        return nullptr;
    }
    frames.shrink_to_fit();

    if (kept >= size - size / 8)
    {
        impl->bytes = std::move(bytes);
        impl->byteCount = size;
    }
    else
    {
        // A large cover picture is not worth keeping: the frames alone.
        impl->bytes.reset(new uint8_t[kept]);
        impl->byteCount = kept;
        size_t at = 0;
        for (FrameSpan& span : frames)
        {
            std::memcpy(impl->bytes.get() + at, bytes.get() + span.offset, span.length);
            span.offset = uint32_t(at);
            at += span.length;
        }
        bytes.reset();
    }

    // Frames until one decodes: its rate is the track's.
    impl->Rewind();
    for (size_t tried = 0; tried <= frames.size() && impl->sourceRate == 0; ++tried)
        impl->DecodeNext(true);
    if (impl->sourceRate <= 0)
    {
        problem = "holds no decodable MPEG audio";
        return nullptr;
    }
    impl->Rewind();
    return std::unique_ptr<Mp3LoopStream>(new Mp3LoopStream(std::move(impl)));
}

std::unique_ptr<Mp3LoopStream> Mp3LoopStream::Open(const uint8_t* bytes, size_t size, int rate, int channels,
                                                   std::string& problem)
{
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(copy.get(), bytes, size);
    return Open(std::move(copy), size, rate, channels, problem);
}

Mp3LoopStream::Mp3LoopStream(std::unique_ptr<Impl> newImpl) : impl(std::move(newImpl)) {}

Mp3LoopStream::~Mp3LoopStream() = default;

void Mp3LoopStream::Rewind()
{
    impl->Rewind();
}

size_t Mp3LoopStream::Read(int16_t* out, size_t frames, bool* passEnded)
{
    return impl->Read(out, frames, passEnded);
}

int Mp3LoopStream::GetSourceRate() const
{
    return impl->sourceRate;
}

size_t Mp3LoopStream::GetHeldBytes() const
{
    return impl->byteCount + impl->frames.capacity() * sizeof(FrameSpan) +
           impl->pcm.capacity() * sizeof(int16_t) + sizeof(Impl);
}

} // namespace Audio
} // namespace Vexel
