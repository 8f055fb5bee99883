// The music loop over a source of known samples, mixed into buffers of any
// size by hand: passes, pauses and volume.
#include "engine/audio/MusicLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using namespace Vexel::Audio;

namespace
{

// A stereo loop whose every sample differs from its neighbours'.
std::vector<int16_t> Ramp(size_t frames)
{
    std::vector<int16_t> samples;
    for (size_t i = 0; i < frames; ++i)
    {
        samples.push_back(int16_t(100 + i));
        samples.push_back(int16_t(-100 - int(i)));
    }
    return samples;
}

// Plays the samples pass after pass, as a decoder does.
class SampleSource : public MusicSource
{
public:
    SampleSource(std::vector<int16_t> samples, int channels) : samples(std::move(samples)), channels(channels)
    {
    }
    void Rewind() override { position = 0; }
    size_t Read(int16_t* out, size_t frames, bool* passEnded) override
    {
        const size_t width = size_t(channels);
        const size_t count = samples.size() / width;
        const size_t run = std::min(frames, count - position);
        std::memcpy(out, samples.data() + position * width, run * width * sizeof(int16_t));
        position += run;
        *passEnded = position == count;
        if (*passEnded)
            position = 0;
        return run;
    }

private:
    std::vector<int16_t> samples;
    int channels;
    size_t position = 0;
};

std::unique_ptr<MusicSource> Source(std::vector<int16_t> samples)
{
    return std::unique_ptr<MusicSource>(new SampleSource(std::move(samples), 2));
}

std::vector<int16_t> Mix(MusicLoop& loop, size_t frames, size_t buffer, int volume = 128)
{
    std::vector<int16_t> out;
    while (out.size() < frames * 2)
    {
        std::vector<int16_t> chunk(buffer * 2, 1234);
        loop.Mix(chunk.data(), buffer, volume);
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    out.resize(frames * 2);
    return out;
}

TEST(MusicLoop, EverySeamGoesStraightOnWhateverTheBufferSize)
{
    const size_t length = 1024 * 3;
    const std::vector<int16_t> samples = Ramp(length);
    // Seams on buffer boundaries, inside buffers, and buffers longer than
    // the loop.
    for (size_t buffer : {size_t(1024), size_t(1000), size_t(1), size_t(4096)})
    {
        MusicLoop loop(Source(samples), 2);
        loop.Start(-1);
        const std::vector<int16_t> out = Mix(loop, length * 4, buffer);
        size_t wrong = 0;
        for (size_t i = 0; i < out.size(); ++i)
            wrong += out[i] != samples[i % samples.size()];
        EXPECT_EQ(wrong, 0u) << "buffer " << buffer;
        EXPECT_TRUE(loop.IsPlaying());
    }
}

TEST(MusicLoop, CountedPlaysEndInSilenceAndStopPlaying)
{
    const std::vector<int16_t> samples = Ramp(1500);
    for (int loops : {1, 2})
    {
        MusicLoop loop(Source(samples), 2);
        loop.Start(loops);
        const std::vector<int16_t> out = Mix(loop, 1500 * 4, 1024);
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], i < samples.size() * size_t(loops) ? samples[i % samples.size()] : 0)
                << loops << " plays, sample " << i;
        EXPECT_FALSE(loop.IsPlaying());
    }
}

TEST(MusicLoop, PausedMusicIsSilentButStillStartedAndPlayRestartsIt)
{
    const std::vector<int16_t> samples = Ramp(3000);
    MusicLoop loop(Source(samples), 2);
    loop.Start(-1);
    Mix(loop, 1000, 1000);
    loop.Pause();
    for (int16_t value : Mix(loop, 2048, 1024))
        ASSERT_EQ(value, 0);
    EXPECT_TRUE(loop.IsPlaying());
    loop.Start(-1);
    EXPECT_EQ(Mix(loop, 10, 10), std::vector<int16_t>(samples.begin(), samples.begin() + 20));
}

TEST(MusicLoop, VolumeScalesTheSamples)
{
    MusicLoop loop(Source({1000, -1000, 256, -256}), 2);
    loop.Start(-1);
    EXPECT_EQ(Mix(loop, 2, 2, 64), (std::vector<int16_t>{500, -500, 128, -128}));
    EXPECT_EQ(Mix(loop, 2, 2, 0), (std::vector<int16_t>{0, 0, 0, 0}));
}

} // namespace
