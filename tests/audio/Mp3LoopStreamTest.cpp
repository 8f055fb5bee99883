// The MP3 decoder that loops a track as it plays, read by hand in buffers of
// any size, over the build's generated tracks cut short.
#include "engine/audio/Mp3LoopStream.h"
#include "engine/audio/MpegAudioProbe.h"
#include "engine/audio/MusicLoop.h"

#include "tests/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace Vexel::Audio;
using AudioTest::Play;
using AudioTest::Played;

namespace
{

const size_t kFrameSamples = 1152;
const int kFrames = 40;
const size_t kPass = kFrames * kFrameSamples;

// Where frame index of the bytes starts (they are frames alone).
size_t FrameStart(std::vector<uint8_t> const& bytes, int index)
{
    size_t at = 0;
    for (int frame = 0; frame < index && at + 4 <= bytes.size(); ++frame)
        at += size_t(MpegAudioProbe::FrameLength(&bytes[at]));
    return std::min(at, bytes.size());
}

// The first count frames of a generated track.
std::vector<uint8_t> FirstFrames(const char* track, int count)
{
    const std::vector<uint8_t> file = AudioTest::ReadFile(AudioTest::DataDirectory() + "/" + track + ".mp3");
    return std::vector<uint8_t>(file.begin(), file.begin() + long(FrameStart(file, count)));
}

// Whether frames [from, to) of two plays at 2 channels hold the same samples.
bool SameFrames(std::vector<int16_t> const& a, std::vector<int16_t> const& b, size_t from, size_t to)
{
    return std::equal(a.begin() + long(from * kFrameSamples * 2), a.begin() + long(to * kFrameSamples * 2),
                      b.begin() + long(from * kFrameSamples * 2));
}

std::unique_ptr<Mp3LoopStream> Open(std::vector<uint8_t> const& bytes, int rate = 44100, int channels = 2)
{
    std::string problem;
    std::unique_ptr<Mp3LoopStream> stream =
        Mp3LoopStream::Open(bytes.data(), bytes.size(), rate, channels, problem);
    EXPECT_TRUE(stream) << problem;
    return stream;
}

TEST(Mp3LoopStream, EveryBufferSizeGivesTheSameSamplesAndSeams)
{
    const std::vector<uint8_t> track = FirstFrames("Win", kFrames);
    std::unique_ptr<Mp3LoopStream> stream = Open(track);
    ASSERT_TRUE(stream);
    const Played reference = Play(*stream, kPass * 7 / 2, 1024, 2);
    EXPECT_EQ(reference.passEnds, (std::vector<size_t>{kPass, 2 * kPass, 3 * kPass}));
    // Seams on buffer boundaries, inside buffers, a buffer a pass long, and
    // one frame at a time.
    for (size_t chunk : {size_t(1), size_t(1000), kPass, size_t(5000)})
    {
        stream->Rewind();
        const Played played = Play(*stream, kPass * 7 / 2, chunk, 2);
        EXPECT_EQ(played.passEnds, reference.passEnds) << "buffer " << chunk;
        EXPECT_TRUE(played.samples == reference.samples) << "buffer " << chunk;
    }
}

// The seam is decoded as any frame boundary is: the decoder goes on from
// the last frame into the first with the state the last one left, so every
// pass plays alike; the first too, its decoder primed with the last frame.
TEST(Mp3LoopStream, EveryPassPlaysAlike)
{
    std::unique_ptr<Mp3LoopStream> stream = Open(FirstFrames("InGame", kFrames));
    ASSERT_TRUE(stream);
    const std::vector<int16_t> played = Play(*stream, kPass * 3, 4096, 2).samples;
    const auto pass = [&](size_t n) { return played.begin() + long(n * kPass * 2); };
    EXPECT_TRUE(std::equal(pass(1), pass(2), pass(2)));
    EXPECT_TRUE(std::equal(pass(0), pass(1), pass(1)));
    size_t loud = 0;
    for (auto at = pass(0); at != pass(1); ++at)
        loud += std::abs(*at) > 1000;
    EXPECT_GT(loud, kPass / 4) << "the track plays silence";
}

// A pass is the frames the track holds, however short: a track of one
// frame ends a pass at every frame, and played once it stops after it.
TEST(Mp3LoopStream, AOneFrameTrackEndsEveryPassAndPlayedOnceStops)
{
    const std::vector<uint8_t> track = FirstFrames("Win", 1);
    std::unique_ptr<Mp3LoopStream> stream = Open(track);
    ASSERT_TRUE(stream);
    const Played played = Play(*stream, kFrameSamples * 3, 1000, 2);
    EXPECT_EQ(played.passEnds, (std::vector<size_t>{kFrameSamples, 2 * kFrameSamples, 3 * kFrameSamples}));

    MusicLoop loop(Open(track), 2);
    loop.Start(1);
    std::vector<int16_t> mixed;
    for (int buffer = 0; buffer < 3; ++buffer)
    {
        std::vector<int16_t> out(1024 * 2, 1234);
        loop.Mix(out.data(), 1024, 128);
        mixed.insert(mixed.end(), out.begin(), out.end());
    }
    EXPECT_FALSE(loop.IsPlaying());
    EXPECT_TRUE(std::equal(mixed.begin(), mixed.begin() + long(kFrameSamples * 2), played.samples.begin()));
    EXPECT_EQ(size_t(std::count(mixed.begin() + long(kFrameSamples * 2), mixed.end(), 0)),
              mixed.size() - kFrameSamples * 2);
}

// A frame that fails to decode (here it declares a checksum its bytes do
// not match) plays as silence of its own length: the pass stays as long and
// the frames around it play as they would.
TEST(Mp3LoopStream, AFrameThatFailsToDecodePlaysAsSilenceOfItsLength)
{
    const std::vector<uint8_t> track = FirstFrames("InGame", kFrames);
    std::vector<uint8_t> damaged = track;
    const int broken = 20;
    damaged[FrameStart(damaged, broken) + 1] &= 0xfe;
    std::unique_ptr<Mp3LoopStream> plain = Open(track), stream = Open(damaged);
    ASSERT_TRUE(plain && stream);
    const Played a = Play(*plain, kPass * 2, 1024, 2), b = Play(*stream, kPass * 2, 1024, 2);
    EXPECT_EQ(b.passEnds, (std::vector<size_t>{kPass, 2 * kPass}));
    for (size_t pass = 0; pass < 2; ++pass)
    {
        const size_t first = pass * kFrames;
        EXPECT_TRUE(SameFrames(a.samples, b.samples, first, first + broken)) << "pass " << pass;
        const auto silence = b.samples.begin() + long((first + broken) * kFrameSamples * 2);
        EXPECT_EQ(std::count(silence, silence + long(kFrameSamples * 2), 0), long(kFrameSamples * 2));
        EXPECT_FALSE(SameFrames(a.samples, b.samples, first + broken, first + broken + 1)) << "it was silent";
        // The next frame starts from silence, as after any quiet frame;
        // the one after it plays as before.
        EXPECT_TRUE(SameFrames(a.samples, b.samples, first + broken + 2, first + kFrames)) << "pass " << pass;
    }
}

// Bytes after the frames that are no music (zeros, noise with stray frame
// syncs) add nothing to a pass, and are not kept.
TEST(Mp3LoopStream, JunkAfterTheFramesIsNotMusic)
{
    const std::vector<uint8_t> track = FirstFrames("Win", kFrames);
    std::unique_ptr<Mp3LoopStream> plain = Open(track);
    ASSERT_TRUE(plain);
    const Played expected = Play(*plain, kPass * 2, 1024, 2);

    std::vector<uint8_t> noise(1 << 20);
    uint32_t state = 7;
    for (uint8_t& b : noise)
        b = uint8_t((state = state * 1664525u + 1013904223u) >> 24);
    // Frame syncs with valid headers all through it, none followed by
    // another frame.
    for (size_t at = 1000; at + 4 <= noise.size(); at += 4093)
    {
        noise[at] = 0xff;
        noise[at + 1] = 0xfb;
        noise[at + 2] = 0x90;
        noise[at + 3] = 0x64;
    }
    struct Case
    {
        const char* name;
        std::vector<uint8_t> junk;
    };
    const Case cases[] = {{"zeros", std::vector<uint8_t>(4 << 20, 0)}, {"noise", noise}};
    for (Case const& test : cases)
    {
        std::vector<uint8_t> bytes = track;
        bytes.insert(bytes.end(), test.junk.begin(), test.junk.end());
        std::unique_ptr<Mp3LoopStream> stream = Open(bytes);
        ASSERT_TRUE(stream) << test.name;
        const Played played = Play(*stream, kPass * 2, 1024, 2);
        EXPECT_EQ(played.passEnds, expected.passEnds) << test.name;
        EXPECT_TRUE(played.samples == expected.samples) << test.name;
        EXPECT_LT(stream->GetHeldBytes(), track.size() + 64 * 1024) << test.name;
    }
}

TEST(Mp3LoopStream, TagsInFrontAreSkippedHoweverMany)
{
    const std::vector<uint8_t> track = FirstFrames("Win", kFrames);
    // A small tag, then a picture of 300 KiB holding ten of the track's own
    // frames, then the track.
    std::vector<uint8_t> tagged = {'I', 'D', '3', 3, 0, 0, 0, 0, 0x04, 0x14}; // 532 bytes of tag
    tagged.resize(10 + 532, 0);
    const std::vector<uint8_t> picture = {'I', 'D', '3', 3, 0, 0, 0, 0x12, 0x60, 0x00}; // 300 KiB
    tagged.insert(tagged.end(), picture.begin(), picture.end());
    const size_t body = tagged.size();
    tagged.insert(tagged.end(), track.begin(), track.begin() + 10 * 418);
    tagged.resize(body + 300 * 1024, 0x33);
    tagged.insert(tagged.end(), track.begin(), track.end());

    std::unique_ptr<Mp3LoopStream> plain = Open(track), skipped = Open(tagged);
    ASSERT_TRUE(plain && skipped);
    const Played a = Play(*plain, kPass * 2, 1024, 2), b = Play(*skipped, kPass * 2, 1024, 2);
    EXPECT_EQ(b.passEnds, a.passEnds);
    EXPECT_TRUE(b.samples == a.samples);
}

// A device at another rate or with one channel gets the track converted as
// it plays; the seams stay where the passes end.
TEST(Mp3LoopStream, OtherRatesAndOneChannel)
{
    const std::vector<uint8_t> track = FirstFrames("Menu", kFrames);
    std::unique_ptr<Mp3LoopStream> native = Open(track);
    ASSERT_TRUE(native);
    const std::vector<int16_t> stereo = Play(*native, kPass * 2 + 200, 1024, 2).samples;

    // Half the rate takes every other frame exactly.
    std::unique_ptr<Mp3LoopStream> half = Open(track, 22050);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->GetSourceRate(), 44100);
    const Played halved = Play(*half, kPass, 999, 2);
    EXPECT_EQ(halved.passEnds, (std::vector<size_t>{kPass / 2, kPass}));
    size_t wrong = 0;
    for (size_t k = 0; k < kPass; ++k)
        wrong += halved.samples[k * 2] != stereo[k * 4] || halved.samples[k * 2 + 1] != stereo[k * 4 + 1];
    EXPECT_EQ(wrong, 0u);

    // 48 kHz lies between its two neighbouring source frames; a pass ends at
    // the first frame at or past the pass's length in source frames.
    std::unique_ptr<Mp3LoopStream> up = Open(track, 48000);
    ASSERT_TRUE(up);
    const Played raised = Play(*up, 100400, 1024, 2);
    EXPECT_EQ(raised.passEnds, (std::vector<size_t>{50156, 100311}));
    size_t outside = 0;
    for (size_t k = 0; k < 100400; ++k)
    {
        const size_t i = k * 44100 / 48000;
        for (size_t c = 0; c < 2; ++c)
        {
            const int a = stereo[i * 2 + c], b = stereo[(i + 1) * 2 + c], value = raised.samples[k * 2 + c];
            outside += value < std::min(a, b) || value > std::max(a, b);
        }
    }
    EXPECT_EQ(outside, 0u);

    std::unique_ptr<Mp3LoopStream> mono = Open(track, 44100, 1);
    ASSERT_TRUE(mono);
    const std::vector<int16_t> one = Play(*mono, kPass * 2, 1024, 1).samples;
    wrong = 0;
    for (size_t k = 0; k < kPass * 2; ++k)
        wrong += one[k] != (stereo[k * 2] + stereo[k * 2 + 1]) / 2;
    EXPECT_EQ(wrong, 0u);
}

TEST(Mp3LoopStream, RefusalsSayWhatWasFound)
{
    // Frames that declare a checksum their bytes do not match.
    const uint8_t checked[4] = {0xff, 0xfa, 0x90, 0x64};
    std::vector<uint8_t> damaged;
    for (int frame = 0; frame < 20; ++frame)
    {
        const size_t at = damaged.size();
        damaged.resize(at + size_t(MpegAudioProbe::FrameLength(checked)), 0x5a);
        std::copy(checked, checked + 4, damaged.begin() + long(at));
    }
    // Ten minutes and a bit of the track's frames.
    const std::vector<uint8_t> frames = FirstFrames("Win", kFrames);
    std::vector<uint8_t> long_;
    for (int copy = 0; copy < 575; ++copy)
        long_.insert(long_.end(), frames.begin(), frames.end());

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* problem;
    };
    const Case cases[] = {
        {"no frame", std::vector<uint8_t>(5000, 0x55), "holds no MPEG audio frame"},
        {"empty", {}, "holds no MPEG audio frame"},
        {"frames that never decode", damaged, "holds no decodable MPEG audio"},
        {"over ten minutes", long_, "plays longer than 10 minutes"},
    };
    for (Case const& test : cases)
    {
        std::string problem;
        EXPECT_FALSE(Mp3LoopStream::Open(test.bytes.data(), test.bytes.size(), 44100, 2, problem))
            << test.name;
        EXPECT_EQ(problem, test.problem) << test.name;
    }
    // Ten minutes less a second play.
    long_.resize(long_.size() - frames.size());
    EXPECT_TRUE(Open(long_));
}

// What a playing track costs: its compressed frames, never its samples (the
// Menu track's would be 16 MB).
TEST(Mp3LoopStream, HoldsTheCompressedTrackOnly)
{
    const std::vector<uint8_t> file = AudioTest::ReadFile(AudioTest::DataDirectory() + "/Menu.mp3");
    std::unique_ptr<Mp3LoopStream> stream = Open(file);
    ASSERT_TRUE(stream);
    Play(*stream, 44100 * 2, 1024, 2);
    EXPECT_LT(stream->GetHeldBytes(), file.size() + 64 * 1024);
}

} // namespace
