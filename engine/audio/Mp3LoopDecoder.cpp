#include "engine/audio/Mp3LoopDecoder.h"

#include "engine/audio/Mp3FrameTable.h"
#include "engine/audio/Mp3Reservoir.h"
#include "engine/audio/MpegAudioProbe.h"

#include <mad.h>

#include <algorithm>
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
// A layer III decoder's own delay (its filter bank and the transform's
// overlap), which the encoder's delay does not count: the music starts this
// many samples after the encoder's delay.
const uint64_t kDecoderDelay = 529;

// Whether a loop is kept decoded rather than decoded as it plays: when the
// encoder's delay and padding take more than a fifth of it. Every pass
// decodes the whole loop, so a very short track (a pass of a few samples
// in frames of 1152) would cost a decode of every frame for each few
// samples played. Delay and padding are at most 4095 samples each, so a
// loop kept is under 41,000 frames (160 KiB of stereo); any other costs at
// most 5/4 of a decode per sample played.
bool KeepsDecoded(uint64_t loopFrames, uint64_t passFrames)
{
    return passFrames * 5 < loopFrames * 4;
}

int16_t ToSample(mad_fixed_t value)
{
    value += (1L << (MAD_F_FRACBITS - 16));
    if (value >= MAD_F_ONE)
        value = MAD_F_ONE - 1;
    else if (value < -MAD_F_ONE)
        value = -MAD_F_ONE;
    return int16_t(value >> (MAD_F_FRACBITS + 1 - 16));
}

} // namespace

struct Mp3LoopDecoder::Impl
{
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
        emitLeft = passFrames;
        if (!kept.empty())
        {
            keptAt = passStart;
            return;
        }
        // A fresh decoder, primed with the last frames as every later pass
        // is.
        StopDecoder();
        StartDecoder();
        next = (frames.size() - priming % frames.size()) % frames.size();
        for (size_t i = 0; i < priming; ++i)
            DecodeNext(false);
        pcmAt = 0;
        pcmFrames = 0;
        skipLeft = passStart;
    }

    // The whole loop decoded once, as its first pass plays it (every pass
    // plays alike), to be played from memory from now on; the compressed
    // frames and the decoder are let go.
    void KeepDecoded()
    {
        Rewind();
        std::vector<int16_t> loop;
        loop.reserve(size_t(loopFrames) * size_t(channels));
        for (size_t i = 0; i < frames.size(); ++i)
        {
            DecodeNext(true);
            loop.insert(loop.end(), pcm.begin(), pcm.begin() + long(pcmFrames * size_t(channels)));
        }
        StopDecoder();
        kept = std::move(loop);
        bytes.reset();
        byteCount = 0;
        std::vector<Mp3FrameSpan>().swap(frames);
        std::vector<int16_t>().swap(pcm);
        Rewind();
    }

    // Decodes the next frame of the loop; with keep, its samples become
    // pcm. A frame that fails to decode (damaged) gives silence of its
    // length and leaves the decoder as silence would. True when it decoded.
    bool DecodeNext(bool keep)
    {
        // The frame, then the next one: a layer III frame looks at the next
        // frame's header to keep the reservoir that frame reaches back into.
        const Mp3FrameSpan& span = frames[next];
        const Mp3FrameSpan& after = frames[(next + 1) % frames.size()];
        std::memcpy(input, bytes.get() + span.offset, span.length);
        std::memcpy(input + span.length, bytes.get() + after.offset, after.length);
        std::memset(input + span.length + after.length, 0, MAD_BUFFER_GUARD);
        mad_stream_buffer(&stream, input, span.length + after.length + MAD_BUFFER_GUARD);
        next = next + 1 == frames.size() ? 0 : next + 1;

        const size_t samples = size_t(MpegAudioProbe::FrameSamples(input));
        ++framesDecoded;
        if (mad_frame_decode(&frame, &stream) == 0)
        {
            mad_synth_frame(&synth, &frame);
            if (keep)
                Take(synth.pcm, samples);
            return true;
        }
        mad_frame_mute(&frame);
        mad_synth_mute(&synth);
        if (keep)
        {
            std::memset(pcm.data(), 0, samples * size_t(channels) * sizeof(int16_t));
            pcmAt = 0;
            pcmFrames = samples;
        }
        return false;
    }

    // The frame's samples at the track's channel count, exactly as many as
    // its header says.
    void Take(mad_pcm const& decoded, size_t samples)
    {
        const size_t length = std::min(size_t(decoded.length), samples);
        int16_t* to = pcm.data();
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
        std::memset(to, 0, (samples - length) * size_t(channels) * sizeof(int16_t));
        pcmAt = 0;
        pcmFrames = samples;
    }

    size_t Read(int16_t* out, size_t count, bool* passEnded)
    {
        return kept.empty() ? ReadDecoding(out, count, passEnded) : ReadKept(out, count, passEnded);
    }

    size_t ReadKept(int16_t* out, size_t count, bool* passEnded)
    {
        *passEnded = false;
        const size_t width = size_t(channels);
        size_t written = 0;
        while (written < count)
        {
            const size_t run =
                size_t(std::min(std::min(emitLeft, loopFrames - keptAt), uint64_t(count - written)));
            std::memcpy(out + written * width, kept.data() + keptAt * width, run * width * sizeof(int16_t));
            written += run;
            emitLeft -= run;
            keptAt = keptAt + run == loopFrames ? 0 : keptAt + run;
            if (emitLeft == 0)
            {
                // What the encoder added is passed over: every pass starts
                // where the first did.
                keptAt = passStart;
                emitLeft = passFrames;
                *passEnded = true;
                break;
            }
        }
        return written;
    }

    size_t ReadDecoding(int16_t* out, size_t count, bool* passEnded)
    {
        *passEnded = false;
        const size_t width = size_t(channels);
        size_t written = 0;
        while (written < count)
        {
            if (pcmAt == pcmFrames)
            {
                DecodeNext(true);
                continue;
            }
            const size_t ready = pcmFrames - pcmAt;
            if (skipLeft > 0)
            {
                const size_t skip = size_t(std::min(skipLeft, uint64_t(ready)));
                pcmAt += skip;
                skipLeft -= skip;
                continue;
            }
            const size_t run = size_t(std::min(emitLeft, uint64_t(std::min(ready, count - written))));
            std::memcpy(out + written * width, pcm.data() + pcmAt * width, run * width * sizeof(int16_t));
            pcmAt += run;
            written += run;
            emitLeft -= run;
            if (emitLeft == 0)
            {
                // The next pass starts after what the encoder added behind
                // the music and before it again.
                skipLeft = loopFrames - passFrames;
                emitLeft = passFrames;
                *passEnded = true;
                break;
            }
        }
        return written;
    }

    std::unique_ptr<uint8_t[]> bytes; // the frames, with what lies between them
    size_t byteCount = 0;
    std::vector<Mp3FrameSpan> frames;
    int rate = 0;
    int channels = 0;
    size_t priming = 1; // the last frames decoded before the first

    // The decoded loop is loopFrames long (all the frames' samples); a pass
    // plays passFrames of it from passStart on, round the seam if need be.
    uint64_t loopFrames = 0;
    uint64_t passStart = 0;
    uint64_t passFrames = 0;

    mad_stream stream;
    mad_frame frame;
    mad_synth synth;
    bool decoding = false;
    uint8_t input[2 * kMaxFrameBytes + MAD_BUFFER_GUARD];
    size_t next = 0; // the frame decoded next

    // The last frame decoded, at the track's channel count; [pcmAt,
    // pcmFrames) is still to play.
    std::vector<int16_t> pcm;
    size_t pcmAt = 0;
    size_t pcmFrames = 0;
    // Decoded frames to drop before the pass goes on, and to play before it
    // ends.
    uint64_t skipLeft = 0;
    uint64_t emitLeft = 0;

    // A loop kept decoded (KeepsDecoded): all of it, and where the next
    // sample played lies in it; empty while it is decoded as it plays.
    std::vector<int16_t> kept;
    uint64_t keptAt = 0;
    uint64_t framesDecoded = 0;
};

std::unique_ptr<Mp3LoopDecoder> Mp3LoopDecoder::Open(std::unique_ptr<uint8_t[]> bytes, size_t size,
                                                     std::string& problem)
{
    Mp3FrameTable table = Mp3FrameTable::Find(bytes.get(), size);
    if (table.frames.empty())
    {
        problem = "holds no MPEG audio frame";
        return nullptr;
    }
    const uint8_t* first = bytes.get() + table.frames[0].offset;
    if (table.samples > kMaxSeconds * uint64_t(MpegAudioProbe::FrameSampleRate(first)))
    {
        problem = "plays longer than 10 minutes";
        return nullptr;
    }

    std::unique_ptr<Impl> impl(new Impl());
    // A stream changing rate or channels midway keeps its first.
    impl->rate = MpegAudioProbe::FrameSampleRate(first);
    impl->channels = MpegAudioProbe::FrameChannels(first);
    impl->loopFrames = table.samples;
    impl->passFrames = table.samples;
    // The encoder's additions, when its tag says and speaks of these frames
    // (a file cut or joined since keeps a tag about other ones).
    const Mp3InfoFrame& info = table.info;
    const uint64_t added = uint64_t(info.encoderDelay) + uint64_t(info.encoderPadding);
    if (table.hasInfoFrame && info.hasEncoderTag && MpegAudioProbe::FrameLayer(first) == 3 &&
        (info.frames == 0 || info.frames == table.frames.size()) && added < table.samples)
    {
        impl->passStart = (uint64_t(info.encoderDelay) + kDecoderDelay) % table.samples;
        impl->passFrames = table.samples - added;
    }
    impl->frames = std::move(table.frames);
    impl->pcm.resize(kMaxFrameSamples * size_t(impl->channels));

    if (table.frameBytes >= size - size / 8)
    {
        impl->bytes = std::move(bytes);
        impl->byteCount = size;
    }
    else
    {
        // A large cover picture is not worth keeping: the frames alone.
        impl->bytes.reset(new uint8_t[table.frameBytes]);
        impl->byteCount = table.frameBytes;
        size_t at = 0;
        for (Mp3FrameSpan& span : impl->frames)
        {
            std::memcpy(impl->bytes.get() + at, bytes.get() + span.offset, span.length);
            span.offset = uint32_t(at);
            at += span.length;
        }
        bytes.reset();
    }
    impl->priming = Mp3Reservoir::PrimingFrames(impl->bytes.get(), impl->frames);

    // Frames until one decodes: a track of none is no music.
    impl->Rewind();
    bool decodes = false;
    for (size_t tried = 0; tried < impl->frames.size() && !decodes; ++tried)
        decodes = impl->DecodeNext(false);
    if (!decodes)
    {
        problem = "holds no decodable MPEG audio";
        return nullptr;
    }
    if (KeepsDecoded(impl->loopFrames, impl->passFrames))
        impl->KeepDecoded();
    else
        impl->Rewind();
    return std::unique_ptr<Mp3LoopDecoder>(new Mp3LoopDecoder(std::move(impl)));
}

Mp3LoopDecoder::Mp3LoopDecoder(std::unique_ptr<Impl> newImpl) : impl(std::move(newImpl)) {}

Mp3LoopDecoder::~Mp3LoopDecoder() = default;

void Mp3LoopDecoder::Rewind()
{
    impl->Rewind();
}

size_t Mp3LoopDecoder::Read(int16_t* out, size_t frames, bool* passEnded)
{
    return impl->Read(out, frames, passEnded);
}

int Mp3LoopDecoder::GetRate() const
{
    return impl->rate;
}

int Mp3LoopDecoder::GetChannels() const
{
    return impl->channels;
}

uint64_t Mp3LoopDecoder::GetPassFrames() const
{
    return impl->passFrames;
}

size_t Mp3LoopDecoder::GetHeldBytes() const
{
    return impl->byteCount + impl->frames.capacity() * sizeof(Mp3FrameSpan) +
           (impl->pcm.capacity() + impl->kept.capacity()) * sizeof(int16_t) + sizeof(Impl);
}

uint64_t Mp3LoopDecoder::GetFramesDecoded() const
{
    return impl->framesDecoded;
}

} // namespace Audio
} // namespace Vexel
