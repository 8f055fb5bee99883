// Music looped from memory, mixed into buffers of any size by hand, and the
// ID3v2 skip of the MP3 decoder.
#include "engine/audio/Mp3Decoder.h"
#include "engine/audio/MpegAudioProbe.h"
#include "engine/audio/MusicLoop.h"

#include "tests/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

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
        MusicLoop loop(samples, 2);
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
        MusicLoop loop(samples, 2);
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
    MusicLoop loop(samples, 2);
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
    MusicLoop loop(std::vector<int16_t>{1000, -1000, 256, -256}, 2);
    loop.Start(-1);
    EXPECT_EQ(Mix(loop, 2, 2, 64), (std::vector<int16_t>{500, -500, 128, -128}));
    EXPECT_EQ(Mix(loop, 2, 2, 0), (std::vector<int16_t>{0, 0, 0, 0}));
}

TEST(Mp3Decoder, SkipsId3v2TagsByTheirDeclaredSize)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t audio;
    };
    // 300 bytes of tag body: size 0x00 0x00 0x02 0x2C in seven-bit bytes.
    const std::vector<uint8_t> tag = {'I', 'D', '3', 4, 0, 0, 0, 0, 2, 44};
    std::vector<uint8_t> one = tag;
    one.resize(10 + 300 + 20, 0xFF);
    std::vector<uint8_t> footer = tag;
    footer[5] = 0x10;
    footer.resize(10 + 300 + 10 + 20, 0xFF);
    std::vector<uint8_t> two = tag;
    two.resize(310, 0);
    two.insert(two.end(), tag.begin(), tag.end());
    two.resize(620 + 20, 0xFF);
    std::vector<uint8_t> cut = tag;
    cut.resize(100, 0);
    std::vector<uint8_t> bad = tag;
    bad[8] = 0x80;
    bad.resize(400, 0);
    const Case cases[] = {
        {"no tag", {0xFF, 0xFB, 0x90, 0x00}, 0},
        {"one tag", one, 310},
        {"footer", footer, 320},
        {"two tags", two, 620},
        {"tag longer than the file", cut, 100},
        {"size not in seven-bit bytes", bad, 0},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Mp3Decoder::SkipId3v2(c.bytes.data(), c.bytes.size()), c.audio) << c.name;
}

// A tag whose body is full of real frames is skipped whole: the track
// decodes to the same samples with it as without it.
TEST(Mp3Decoder, ATagHoldingFramesIsNotDecoded)
{
    const std::vector<uint8_t> file = AudioTest::ReadFile(AudioTest::DataDirectory() + "/Win.mp3");
    size_t end = 0;
    for (int frame = 0; frame < 40; ++frame)
    {
        const int length = Vexel::Audio::MpegAudioProbe::FrameLength(&file.at(end));
        ASSERT_GT(length, 0);
        end += size_t(length);
    }
    const std::vector<uint8_t> track(file.begin(), file.begin() + long(end));
    // Ten of the track's own frames as the tag's body (7-bit size bytes).
    std::vector<uint8_t> tagged = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0};
    size_t body = 0;
    for (int frame = 0; frame < 10; ++frame)
        body += size_t(Vexel::Audio::MpegAudioProbe::FrameLength(&track[body]));
    tagged[8] = uint8_t(body >> 7);
    tagged[9] = uint8_t(body & 0x7F);
    tagged.insert(tagged.end(), track.begin(), track.begin() + long(body));
    tagged.insert(tagged.end(), track.begin(), track.end());

    std::vector<int16_t> plain, skipped;
    std::string error;
    ASSERT_TRUE(Mp3Decoder::Decode(track.data(), track.size(), 44100, 2, plain, error)) << error;
    ASSERT_TRUE(Mp3Decoder::Decode(tagged.data(), tagged.size(), 44100, 2, skipped, error)) << error;
    EXPECT_EQ(plain.size(), size_t(40 * 1152 * 2));
    EXPECT_TRUE(skipped == plain);
}

TEST(Mp3Decoder, BytesWithoutFramesAreRefused)
{
    std::vector<uint8_t> bytes(5000, 0x55);
    std::vector<int16_t> samples;
    std::string error;
    EXPECT_FALSE(Mp3Decoder::Decode(bytes.data(), bytes.size(), 44100, 2, samples, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(samples.empty());
}

} // namespace
