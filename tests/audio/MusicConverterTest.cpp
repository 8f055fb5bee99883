// The converter that fits a music source to the device, over a synthetic
// source of known samples (no MP3): rates, channels, where passes end, and
// buffers of any size.
#include "engine/audio/MusicConverter.h"
#include "engine/audio/MusicLoop.h"

#include "tests/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using namespace Vexel::Audio;
using AudioTest::Play;
using AudioTest::Played;

namespace
{

// Passes of passFrames frames, frame i of each pass holding (i * 37 % 2000)
// - 1000 on the left and a third of that plus 200 on the right (mono: the
// left), so a sample tells its place in the pass; a pass of 0 frames gives
// nothing at all, ever.
class PassSource : public MusicSource
{
public:
    PassSource(size_t passFrames, int channels) : passFrames(passFrames), channels(channels) {}

    static int16_t Left(size_t i) { return int16_t(int(i * 37 % 2000) - 1000); }
    static int16_t Right(size_t i) { return int16_t(Left(i) / 3 + 200); }
    // Two channels become one by their mean.
    static int16_t Mean(size_t i) { return int16_t((Left(i) + Right(i)) / 2); }

    void Rewind() override { at = 0; }
    size_t Read(int16_t* out, size_t frames, bool* passEnded) override
    {
        *passEnded = false;
        if (passFrames == 0)
            return 0;
        const size_t run = std::min(frames, passFrames - at);
        for (size_t i = 0; i < run; ++i, ++at)
        {
            *out++ = Left(at);
            if (channels == 2)
                *out++ = Right(at);
        }
        if (at == passFrames)
        {
            *passEnded = true;
            at = 0;
        }
        return run;
    }

private:
    const size_t passFrames;
    const int channels;
    size_t at = 0;
};

// Output frame k lies at source frame k * from / to, between two frames of
// the looped source (the next pass's first after a pass's last), rounded
// half away from zero.
int16_t Expected(size_t k, int from, int to, size_t pass, int16_t (*value)(size_t))
{
    const uint64_t position = uint64_t(k) * uint64_t(from);
    const size_t i = size_t(position / uint64_t(to)) % pass;
    const int64_t fraction = int64_t(position % uint64_t(to));
    const int64_t sum = int64_t(value(i)) * (to - fraction) + int64_t(value((i + 1) % pass)) * fraction;
    return int16_t((sum >= 0 ? sum + to / 2 : sum - to / 2) / to);
}

TEST(MusicConverter, RatesAndChannelsAsInterpolatedAndPassesEndWhereTheSourceDoes)
{
    struct Case
    {
        int sourceRate, sourceChannels, rate, channels;
    };
    const Case cases[] = {
        {22050, 1, 44100, 2}, {32000, 2, 44100, 2}, {48000, 2, 44100, 1},
        {44100, 2, 22050, 2}, {44100, 2, 44100, 1}, {8000, 1, 48000, 1},
    };
    const size_t pass = 5000;
    for (Case const& test : cases)
    {
        SCOPED_TRACE(std::to_string(test.sourceRate) + "/" + std::to_string(test.sourceChannels) + " to " +
                     std::to_string(test.rate) + "/" + std::to_string(test.channels));
        MusicConverter converter(std::unique_ptr<MusicSource>(new PassSource(pass, test.sourceChannels)),
                                 test.sourceRate, test.sourceChannels, test.rate, test.channels);
        converter.Rewind();
        // The first output frame at or past each pass's end in source frames.
        std::vector<size_t> ends;
        for (uint64_t n = 1; n <= 3; ++n)
            ends.push_back(size_t((n * pass * uint64_t(test.rate) + uint64_t(test.sourceRate) - 1) /
                                  uint64_t(test.sourceRate)));
        const size_t total = ends.back() + 100;
        const Played reference = Play(converter, total, 1024, test.channels);
        EXPECT_EQ(reference.passEnds, ends);

        size_t wrong = 0;
        for (size_t k = 0; k < total; ++k)
        {
            const int16_t* frame = &reference.samples[k * size_t(test.channels)];
            if (test.channels == 1)
                wrong += frame[0] != Expected(k, test.sourceRate, test.rate, pass,
                                              test.sourceChannels == 2 ? PassSource::Mean : PassSource::Left);
            else
            {
                wrong += frame[0] != Expected(k, test.sourceRate, test.rate, pass, PassSource::Left);
                wrong +=
                    frame[1] != Expected(k, test.sourceRate, test.rate, pass,
                                         test.sourceChannels == 2 ? PassSource::Right : PassSource::Left);
            }
        }
        EXPECT_EQ(wrong, 0u);

        // The same samples and passes whatever the buffers, after a rewind.
        for (size_t chunk : {size_t(1), size_t(999), size_t(4096)})
        {
            converter.Rewind();
            const Played played = Play(converter, total, chunk, test.channels);
            EXPECT_EQ(played.passEnds, reference.passEnds) << "buffer " << chunk;
            EXPECT_TRUE(played.samples == reference.samples) << "buffer " << chunk;
        }
    }
}

// Passes shorter than what is read at a time still end one by one.
TEST(MusicConverter, ShortPassesEachEnd)
{
    MusicConverter converter(std::unique_ptr<MusicSource>(new PassSource(7, 2)), 22050, 2, 44100, 2);
    converter.Rewind();
    const Played played = Play(converter, 14 * 5, 1024, 2);
    EXPECT_EQ(played.passEnds, (std::vector<size_t>{14, 28, 42, 56, 70}));
}

// A source with nothing to give plays silence, each read ending a pass, so
// a track played once stops.
TEST(MusicConverter, AnEmptySourcePlaysSilenceAndEndsItsPasses)
{
    std::unique_ptr<MusicSource> converter(
        new MusicConverter(std::unique_ptr<MusicSource>(new PassSource(0, 2)), 22050, 2, 44100, 2));
    std::vector<int16_t> buffer(2 * 100, 1234);
    bool passEnded = false;
    EXPECT_EQ(converter->Read(buffer.data(), 100, &passEnded), 100u);
    EXPECT_TRUE(passEnded);
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0), 200);

    MusicLoop loop(std::move(converter), 2);
    loop.Start(1);
    loop.Mix(buffer.data(), 100, 128);
    EXPECT_FALSE(loop.IsPlaying());
}

} // namespace
