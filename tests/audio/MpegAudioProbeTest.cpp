// The MP3 check the music object runs before the mixer sees a file: frame
// headers that chain, after any ID3v2 tags.
#include "engine/audio/MpegAudioProbe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace Vexel::Audio;

namespace
{

// MPEG-1 layer III, 128 kbit/s, 44.1 kHz, no padding: 417 bytes a frame.
const uint8_t kHeader[4] = {0xff, 0xfb, 0x90, 0x64};
// The same at 48 kHz: another stream's kind.
const uint8_t kOtherRate[4] = {0xff, 0xfb, 0x94, 0x64};

void AppendFrame(std::vector<uint8_t>& bytes, const uint8_t* header)
{
    const size_t at = bytes.size();
    bytes.resize(at + size_t(MpegAudioProbe::FrameLength(header)), 0);
    for (int i = 0; i < 4; i++)
        bytes[at + size_t(i)] = header[i];
}

std::vector<uint8_t> Frames(int count)
{
    std::vector<uint8_t> bytes;
    for (int i = 0; i < count; i++)
        AppendFrame(bytes, kHeader);
    return bytes;
}

TEST(MpegAudioProbeTest, FrameLengthsOfTheThreeLayers)
{
    struct Case
    {
        uint8_t header[4];
        int length, layer, channels;
    };
    const Case cases[] = {
        {{0xff, 0xfb, 0x90, 0x64}, 417, 3, 2}, // MPEG-1 layer III 128k 44.1k
        {{0xff, 0xfb, 0x92, 0x64}, 418, 3, 2}, // the same, padded
        {{0xff, 0xf3, 0x90, 0x64}, 261, 3, 2}, // MPEG-2 layer III 80k 22.05k
        {{0xff, 0xf3, 0x90, 0xc4}, 261, 3, 1}, // the same in one channel
        {{0xff, 0xfd, 0x94, 0x64}, 480, 2, 2}, // MPEG-1 layer II 160k 48k
        {{0xff, 0xff, 0x94, 0x64}, 288, 1, 2}, // MPEG-1 layer I 288k 48k
        {{0xff, 0xfb, 0xf0, 0x64}, 0, 0, 0},   // bit rate index 15
        {{0xff, 0xfb, 0x00, 0x64}, 0, 0, 0},   // free format
        {{0xff, 0xfb, 0x9c, 0x64}, 0, 0, 0},   // sample rate index 3
        {{0xff, 0xeb, 0x90, 0x64}, 0, 0, 0},   // reserved version
        {{0xff, 0xf9, 0x90, 0x64}, 0, 0, 0},   // reserved layer
        {{0xfe, 0xfb, 0x90, 0x64}, 0, 0, 0},   // no sync
    };
    for (Case const& test : cases)
    {
        EXPECT_EQ(test.length, MpegAudioProbe::FrameLength(test.header))
            << std::hex << int(test.header[1]) << " " << int(test.header[2]);
        EXPECT_EQ(test.layer, MpegAudioProbe::FrameLayer(test.header));
        EXPECT_EQ(test.channels, MpegAudioProbe::FrameChannels(test.header));
    }
}

TEST(MpegAudioProbeTest, ChainedFramesMakeAStream)
{
    std::vector<uint8_t> tagged = {'I', 'D', '3', 4, 0, 0, 0, 0, 0x02, 0x00}; // 256 bytes of tag
    tagged.resize(10 + 256, 0xff);
    const std::vector<uint8_t> three = Frames(3);
    tagged.insert(tagged.end(), three.begin(), three.end());

    std::vector<uint8_t> junkFirst(100, 0x55);
    junkFirst.insert(junkFirst.end(), three.begin(), three.end());

    std::vector<uint8_t> mixed = Frames(1);
    AppendFrame(mixed, kOtherRate);
    AppendFrame(mixed, kHeader);

    std::vector<uint8_t> random(100000);
    std::mt19937 generator(17);
    for (uint8_t& b : random)
        b = uint8_t(generator());

    std::vector<uint8_t> cut = Frames(3);
    cut.resize(cut.size() - 1);

    // A small tag, then a picture's far beyond the first 256 KiB.
    std::vector<uint8_t> twoTags = {'I', 'D', '3', 3, 0, 0, 0, 0, 0x04, 0x14}; // 532 bytes of tag
    twoTags.resize(10 + 532, 0);
    const std::vector<uint8_t> picture = {'I', 'D', '3', 3, 0, 0, 0, 0x12, 0x60, 0x00}; // 300 KiB
    twoTags.insert(twoTags.end(), picture.begin(), picture.end());
    twoTags.resize(twoTags.size() + 300 * 1024, 0xff);
    twoTags.insert(twoTags.end(), three.begin(), three.end());

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool complete;
        bool stream;
    };
    const Case cases[] = {
        {"three frames", Frames(3), true, true},
        {"three frames of a longer file", Frames(3), false, true},
        {"after an ID3v2 tag", tagged, true, true},
        {"after a small tag and a large one", twoTags, true, true},
        {"after a little junk", junkFirst, true, true},
        {"two frames, the whole file", Frames(2), true, true},
        {"two frames of a longer file", Frames(2), false, false},
        {"the third frame cut short", cut, true, false},
        {"a frame of another kind between", mixed, false, false},
        {"random bytes", random, true, false},
        {"empty", {}, true, false},
    };
    for (Case const& test : cases)
        EXPECT_EQ(test.stream, MpegAudioProbe::HasFrames(test.bytes.data(), test.bytes.size(), test.complete))
            << test.what;
}

// Where the audio starts: every tag skipped by its declared size.
TEST(MpegAudioProbeTest, TagsAreWalkedOneAfterAnother)
{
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
    std::vector<uint8_t> secondCut = two;
    secondCut.resize(400);
    std::vector<uint8_t> bad = tag;
    bad[8] = 0x80;
    bad.resize(400, 0);

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t audio;
        int tags;
        size_t last;
    };
    const Case cases[] = {
        {"no tag", {0xFF, 0xFB, 0x90, 0x00}, 0, 0, 0},
        {"one tag", one, 310, 1, 310},
        {"footer", footer, 320, 1, 320},
        {"two tags", two, 620, 2, 310},
        {"tag longer than the file", cut, 310, 1, 310},
        {"second tag longer than the file", secondCut, 620, 2, 310},
        {"size not in seven-bit bytes", bad, 0, 0, 0},
    };
    for (Case const& c : cases)
    {
        int tags = -1;
        size_t last = 1;
        EXPECT_EQ(MpegAudioProbe::TagsLength(c.bytes.data(), c.bytes.size(), &tags, &last), c.audio)
            << c.name;
        EXPECT_EQ(tags, c.tags) << c.name;
        EXPECT_EQ(last, c.last) << c.name;
    }
}

} // namespace
