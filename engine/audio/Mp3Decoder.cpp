#include "engine/audio/Mp3Decoder.h"

#include "engine/audio/MpegAudioProbe.h"

#include <mad.h>

#include <algorithm>
#include <cstring>

namespace Vexel
{
namespace Audio
{
namespace Mp3Decoder
{

namespace
{

// Longer than any game track by far: a bigger file is refused rather than
// filling memory (a frame of junk bytes can decode to a frame of sound).
const size_t kMaxSeconds = 10 * 60;
const size_t kMaxFrameSamples = 1152;
const size_t kMaxSourceRate = 48000;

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

// Linear interpolation over the loop taken as circular, so the seam stays
// continuous at the new rate too.
std::vector<int16_t> Resample(std::vector<int16_t> const& in, int channels, int fromRate, int toRate)
{
    const size_t inFrames = in.size() / size_t(channels);
    const size_t outFrames = size_t((unsigned long long)inFrames * unsigned(toRate) / unsigned(fromRate));
    std::vector<int16_t> out(outFrames * size_t(channels));
    for (size_t k = 0; k < outFrames; ++k)
    {
        const double at = double(k) * fromRate / toRate;
        const size_t i = size_t(at);
        const double fraction = at - double(i);
        const size_t j = (i + 1) % inFrames;
        for (int c = 0; c < channels; ++c)
        {
            const double value = in[i * size_t(channels) + size_t(c)] * (1.0 - fraction) +
                                 in[j * size_t(channels) + size_t(c)] * fraction;
            out[k * size_t(channels) + size_t(c)] = int16_t(value < 0 ? value - 0.5 : value + 0.5);
        }
    }
    return out;
}

} // namespace

size_t SkipId3v2(const uint8_t* bytes, size_t size)
{
    size_t at = 0;
    while (size - at >= 10 && std::memcmp(bytes + at, "ID3", 3) == 0)
    {
        const uint8_t* size7 = bytes + at + 6;
        if ((size7[0] | size7[1] | size7[2] | size7[3]) & 0x80)
            break;
        const size_t body =
            (size_t(size7[0]) << 21) | (size_t(size7[1]) << 14) | (size_t(size7[2]) << 7) | size_t(size7[3]);
        const size_t footer = (bytes[at + 5] & 0x10) ? 10 : 0;
        if (body + footer > size - at - 10)
            return size;
        at += 10 + body + footer;
    }
    return at;
}

bool Decode(const uint8_t* bytes, size_t size, int rate, int channels, std::vector<int16_t>& samples,
            std::string& error)
{
    samples.clear();
    size_t begin = SkipId3v2(bytes, size);
    size_t end = size;
    if (end - begin >= 128 && std::memcmp(bytes + end - 128, "TAG", 3) == 0)
        end -= 128;

    // The frames, found by their headers where they chain; the decoder
    // resynchronises over anything else.
    size_t lastFrame = end;
    int lastLength = 0;
    size_t frames = 0;
    for (size_t at = begin; at + 4 <= end;)
    {
        const int length = MpegAudioProbe::FrameLength(bytes + at);
        if (length <= 0 || at + size_t(length) > end)
        {
            ++at;
            continue;
        }
        if (at == begin && IsInfoFrame(bytes + at, length))
        {
            begin += size_t(length);
            at = begin;
            continue;
        }
        lastFrame = at;
        lastLength = length;
        at += size_t(length);
        ++frames;
    }
    if (lastLength == 0)
    {
        error = "holds no MPEG audio frame";
        return false;
    }

    // The last frame, then the whole stream, then the guard the decoder
    // reads past the final frame.
    std::vector<uint8_t> input;
    input.reserve(size_t(lastLength) + (end - begin) + MAD_BUFFER_GUARD);
    input.insert(input.end(), bytes + lastFrame, bytes + lastFrame + lastLength);
    const size_t primer = input.size();
    input.insert(input.end(), bytes + begin, bytes + end);
    input.insert(input.end(), MAD_BUFFER_GUARD, 0);

    mad_stream stream;
    mad_frame frame;
    mad_synth synth;
    mad_stream_init(&stream);
    mad_frame_init(&frame);
    mad_synth_init(&synth);
    mad_stream_buffer(&stream, input.data(), input.size());
    int sourceRate = 0;
    std::vector<int16_t> decoded;
    // Room for every frame at once (1152 samples a frame at most, and no
    // more than the longest music at 48 kHz): growing a whole track sample
    // by sample cost as much as decoding it.
    decoded.reserve(std::min(frames * kMaxFrameSamples, kMaxSeconds * kMaxSourceRate) * size_t(channels));
    bool tooLong = false;
    for (;;)
    {
        if (mad_frame_decode(&frame, &stream) != 0)
        {
            if (MAD_RECOVERABLE(stream.error))
                continue;
            break;
        }
        mad_synth_frame(&synth, &frame);
        // The primer only sets the decoder's state.
        if (size_t(stream.this_frame - input.data()) < primer)
            continue;
        // A stream changing rate midway keeps its first.
        if (sourceRate == 0)
            sourceRate = int(synth.pcm.samplerate);
        const mad_pcm& pcm = synth.pcm;
        if (decoded.size() / size_t(channels) > kMaxSeconds * size_t(sourceRate))
        {
            tooLong = true;
            break;
        }
        for (unsigned i = 0; i < pcm.length; ++i)
        {
            const int16_t left = ToSample(pcm.samples[0][i]);
            const int16_t right = pcm.channels > 1 ? ToSample(pcm.samples[1][i]) : left;
            if (channels == 1)
                decoded.push_back(int16_t((int(left) + int(right)) / 2));
            else
            {
                decoded.push_back(left);
                decoded.push_back(right);
            }
        }
    }
    mad_synth_finish(&synth);
    mad_frame_finish(&frame);
    mad_stream_finish(&stream);

    if (tooLong)
    {
        error = "plays longer than 10 minutes";
        return false;
    }
    if (decoded.empty() || sourceRate <= 0)
    {
        error = "holds no decodable MPEG audio";
        return false;
    }
    samples = sourceRate == rate ? std::move(decoded) : Resample(decoded, channels, sourceRate, rate);
    if (samples.empty())
    {
        error = "is too short to play";
        return false;
    }
    return true;
}

} // namespace Mp3Decoder
} // namespace Audio
} // namespace Vexel
