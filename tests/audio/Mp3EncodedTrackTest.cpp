// Tracks encoded the ordinary way by the lame encoder, as a player would
// make one: the encoder's delay and padding (in its Info frame) trimmed, so
// a tone loops with no hole at the seam and plays as long as it was, sample
// for sample what lame's own decoder makes of it; and a cut whose first
// frame reaches back into the bit reservoir plays all its frames from the
// first pass on. Numbers in the tag that would leave nothing, or less than
// nothing, of the track are not trusted, and a pass of a few samples costs
// no more to play than any other.
#include "engine/audio/Mp3LoopDecoder.h"
#include "engine/audio/Mp3LoopStream.h"
#include "engine/audio/MpegAudioProbe.h"

#include "tests/audio/AudioTestSupport.h"
#include "tests/audio/EncoderTag.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace Vexel::Audio;
using AudioTest::Play;
using AudioTest::Played;

namespace
{

const int kDeviceRate = 44100;

// A 440 Hz sine at -12 dBFS, the same on every channel.
std::vector<int16_t> Tone(int rate, int channels, size_t frames)
{
    std::vector<int16_t> samples;
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples.push_back(int16_t(std::lround(8000.0 * std::sin(2.0 * M_PI * 440.0 * double(i) / rate))));
    return samples;
}

// The samples as lame encodes them with the options; empty when it fails.
std::vector<uint8_t> Encode(TempDirectory& directory, std::vector<int16_t> const& samples, int rate,
                            int channels, std::string const& options)
{
    AudioTest::WriteFile(directory.File("in.wav"), AudioTest::MakeWav(channels, rate, samples));
    const std::string command =
        "lame --quiet " + options + " " + directory.File("in.wav") + " " + directory.File("out.mp3");
    if (std::system(command.c_str()) != 0)
        return {};
    return AudioTest::ReadFile(directory.File("out.mp3"));
}

// The samples lame's own decoder makes of the track (it trims as a gapless
// player does); empty when it fails.
std::vector<int16_t> LameDecode(TempDirectory& directory, std::vector<uint8_t> const& track)
{
    AudioTest::WriteFile(directory.File("track.mp3"), track);
    const std::string command =
        "lame --quiet --decode " + directory.File("track.mp3") + " " + directory.File("decoded.wav");
    if (std::system(command.c_str()) != 0)
        return {};
    const std::vector<uint8_t> wav = AudioTest::ReadFile(directory.File("decoded.wav"));
    for (size_t at = 12; at + 8 <= wav.size();)
    {
        const size_t length = size_t(wav[at + 4] | wav[at + 5] << 8 | wav[at + 6] << 16 | wav[at + 7] << 24);
        if (std::memcmp(&wav[at], "data", 4) == 0)
        {
            std::vector<int16_t> samples(std::min(length, wav.size() - at - 8) / 2);
            std::memcpy(samples.data(), &wav[at + 8], samples.size() * 2);
            return samples;
        }
        at += 8 + length + (length & 1);
    }
    return {};
}

// Where each frame of a track of frames alone starts.
std::vector<size_t> FrameStarts(std::vector<uint8_t> const& track)
{
    std::vector<size_t> starts;
    for (size_t at = 0; at + 4 <= track.size();)
    {
        const int length = MpegAudioProbe::FrameLength(&track[at]);
        if (length <= 0)
            break;
        starts.push_back(at);
        at += size_t(length);
    }
    return starts;
}

std::unique_ptr<Mp3LoopStream> Open(std::vector<uint8_t> const& bytes, int rate, int channels)
{
    std::string problem;
    std::unique_ptr<Mp3LoopStream> stream =
        Mp3LoopStream::Open(bytes.data(), bytes.size(), rate, channels, problem);
    EXPECT_TRUE(stream) << problem;
    return stream;
}

// The longest run of frames, within 50 ms of the seam, whose every sample
// is below -40 dBFS.
size_t LongestQuietRun(std::vector<int16_t> const& stereo, size_t seam)
{
    size_t run = 0, longest = 0;
    const size_t near = kDeviceRate / 20;
    for (size_t frame = seam - near; frame < seam + near && 2 * frame + 1 < stereo.size(); ++frame)
    {
        const bool quiet =
            std::abs(int(stereo[2 * frame])) < 328 && std::abs(int(stereo[2 * frame + 1])) < 328;
        run = quiet ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

struct Encoded
{
    const char* name;
    int rate, channels;
    size_t frames; // the tone's
    const char* options;
};

// The rates and modes a player's track comes in. Mono at 22,050 Hz is
// given a bit rate whose frames hold the Info frame (at lame's own choice
// of 32 kbit/s it writes none).
const Encoded kEncoded[] = {
    {"22,050 Hz mono", 22050, 1, 2 * 22050, "-b 64"},
    {"32 kHz", 32000, 2, 2 * 32000, ""},
    {"48 kHz", 48000, 2, 2 * 48000, ""},
    {"VBR", 44100, 2, 2 * 44100, "-V 4"},
    {"a 0.5 s track", 44100, 2, 44100 / 2, ""},
};

class Mp3EncodedTrack : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        directory = new TempDirectory();
        for (Encoded const& test : kEncoded)
            tracks.push_back(Encode(*directory, Tone(test.rate, test.channels, test.frames), test.rate,
                                    test.channels, test.options));
    }
    static void TearDownTestSuite()
    {
        delete directory;
        directory = nullptr;
        tracks.clear();
    }

    static TempDirectory* directory;
    static std::vector<std::vector<uint8_t>> tracks; // by kEncoded
};

TempDirectory* Mp3EncodedTrack::directory = nullptr;
std::vector<std::vector<uint8_t>> Mp3EncodedTrack::tracks;

// At the track's own rate every pass is the tone, no more and no less, and
// the samples are lame's decoder's (the two decoders round differently).
TEST_F(Mp3EncodedTrack, EveryPassIsTheMusicAsLameDecodesIt)
{
    for (size_t t = 0; t < tracks.size(); ++t)
    {
        Encoded const& test = kEncoded[t];
        SCOPED_TRACE(test.name);
        ASSERT_FALSE(tracks[t].empty()) << "the lame encoder is needed (scripts/install-deps installs it)";
        const std::vector<int16_t> reference = LameDecode(*directory, tracks[t]);
        ASSERT_EQ(reference.size(), test.frames * size_t(test.channels));

        std::unique_ptr<Mp3LoopStream> stream = Open(tracks[t], test.rate, test.channels);
        ASSERT_TRUE(stream);
        const Played played = Play(*stream, test.frames * 3, 1000, test.channels);
        EXPECT_EQ(played.passEnds, (std::vector<size_t>{test.frames, 2 * test.frames, 3 * test.frames}));
        const size_t pass = test.frames * size_t(test.channels);
        EXPECT_TRUE(std::equal(played.samples.begin(), played.samples.begin() + long(pass),
                               played.samples.begin() + long(pass)));
        int largest = 0;
        for (size_t i = 0; i < pass; ++i)
            largest = std::max(largest, std::abs(played.samples[pass + i] - reference[i]));
        EXPECT_LE(largest, 2);
    }
}

// On the device (44.1 kHz stereo) the seams have no hole: no run of 1 ms
// below -40 dBFS (untrimmed, each seam had tens of milliseconds).
TEST_F(Mp3EncodedTrack, LoopsOnTheDeviceWithoutAHoleAtTheSeams)
{
    for (size_t t = 0; t < tracks.size(); ++t)
    {
        Encoded const& test = kEncoded[t];
        SCOPED_TRACE(test.name);
        ASSERT_FALSE(tracks[t].empty()) << "the lame encoder is needed (scripts/install-deps installs it)";
        std::unique_ptr<Mp3LoopStream> stream = Open(tracks[t], kDeviceRate, 2);
        ASSERT_TRUE(stream);
        const uint64_t scaled = uint64_t(test.frames) * kDeviceRate;
        const size_t pass = size_t((scaled + uint64_t(test.rate) - 1) / uint64_t(test.rate));
        const size_t twice = size_t((2 * scaled + uint64_t(test.rate) - 1) / uint64_t(test.rate));
        const Played played = Play(*stream, twice + kDeviceRate / 10, 1024, 2);
        ASSERT_EQ(played.passEnds, (std::vector<size_t>{pass, twice}));
        for (size_t seam : played.passEnds)
            EXPECT_LT(LongestQuietRun(played.samples, seam), size_t(kDeviceRate / 1000)) << "seam " << seam;
    }
}

// Without an encoder tag that speaks of these very frames the track plays
// every sample of its frames, as the game's own tracks do.
TEST_F(Mp3EncodedTrack, WithoutATagAboutItsFramesEveryFramePlays)
{
    TempDirectory scratch;
    const std::vector<int16_t> tone = Tone(44100, 2, 44100 / 2);
    const std::vector<uint8_t> untagged = Encode(scratch, tone, 44100, 2, "-t");
    const std::vector<uint8_t> tagged = Encode(scratch, tone, 44100, 2, "");
    ASSERT_FALSE(untagged.empty() || tagged.empty())
        << "the lame encoder is needed (scripts/install-deps installs it)";
    const std::vector<size_t> starts = FrameStarts(tagged);
    ASSERT_GT(starts.size(), 3u);
    // The last frame cut off: the tag counts one frame more.
    const std::vector<uint8_t> cut(tagged.begin(), tagged.begin() + long(starts.back()));
    // The tag's lowpass byte changed: its checksum fails.
    std::vector<uint8_t> damaged = tagged;
    damaged[36 + 120 + 10] ^= 0x10;

    struct Case
    {
        const char* name;
        std::vector<uint8_t> const& bytes;
        size_t frames; // MP3 frames that play, 1152 samples each
    };
    const Case cases[] = {
        {"no Info frame", untagged, FrameStarts(untagged).size()},
        {"cut after encoding", cut, starts.size() - 2},
        {"damaged tag", damaged, starts.size() - 1},
    };
    for (Case const& test : cases)
    {
        std::unique_ptr<Mp3LoopStream> stream = Open(test.bytes, 44100, 2);
        ASSERT_TRUE(stream) << test.name;
        const size_t pass = test.frames * 1152;
        EXPECT_EQ(Play(*stream, pass * 2, 1000, 2).passEnds, (std::vector<size_t>{pass, 2 * pass}))
            << test.name;
    }
}

// A cut of a track lame encoded with its bit reservoir at a low bit rate,
// starting at a frame whose main data begins further back than the cut's
// last frame holds: the first pass has all its frames and plays as every
// later one.
TEST_F(Mp3EncodedTrack, TheFirstPassOfACutReachingIntoTheReservoirHasAllItsFrames)
{
    TempDirectory scratch;
    const std::vector<uint8_t> encoded =
        Encode(scratch, Tone(44100, 2, 44100), 44100, 2, "-b 64 --resample 44.1 -m s");
    ASSERT_FALSE(encoded.empty()) << "the lame encoder is needed (scripts/install-deps installs it)";
    const std::vector<size_t> starts = FrameStarts(encoded);
    const size_t frames = 16;
    // MPEG-1 stereo frames without a checksum: 32 bytes of side information
    // after the header, the first 9 bits of it where the main data begins.
    size_t first = 0;
    for (size_t a = 2; a + frames < starts.size() && first == 0; ++a)
    {
        const uint8_t* frame = &encoded[starts[a]];
        const size_t reach = size_t(frame[4]) << 1 | frame[5] >> 7;
        const size_t lastHolds = starts[a + frames] - starts[a + frames - 1] - 4 - 32;
        if (frame[1] == 0xfb && reach > lastHolds)
            first = a;
    }
    ASSERT_GT(first, 0u) << "no such cut in the encoded track";
    const std::vector<uint8_t> cut(encoded.begin() + long(starts[first]),
                                   encoded.begin() + long(starts[first + frames]));

    std::unique_ptr<Mp3LoopStream> stream = Open(cut, 44100, 2);
    ASSERT_TRUE(stream);
    const size_t pass = frames * 1152;
    const Played played = Play(*stream, pass * 3, 1024, 2);
    EXPECT_EQ(played.passEnds, (std::vector<size_t>{pass, 2 * pass, 3 * pass}));
    for (size_t n = 1; n < 3; ++n)
        EXPECT_TRUE(std::equal(played.samples.begin(), played.samples.begin() + long(pass * 2),
                               played.samples.begin() + long(n * pass * 2)))
            << "pass " << n;
    EXPECT_GT(*std::max_element(played.samples.begin(), played.samples.begin() + long(pass * 2)), 4000);
}

std::unique_ptr<Mp3LoopDecoder> OpenDecoder(std::vector<uint8_t> const& track)
{
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[track.size()]);
    std::memcpy(bytes.get(), track.data(), track.size());
    std::string problem;
    std::unique_ptr<Mp3LoopDecoder> decoder = Mp3LoopDecoder::Open(std::move(bytes), track.size(), problem);
    EXPECT_TRUE(decoder) << problem;
    return decoder;
}

// The track with the delay and padding in its encoder tag set, and the
// tag's checksum made to hold over them; empty when it has no such tag.
std::vector<uint8_t> WithTrim(std::vector<uint8_t> track, int delay, int padding)
{
    // The tag follows the Info frame's fields; the track starts with that
    // frame.
    const size_t frameLength = size_t(MpegAudioProbe::FrameLength(track.data()));
    size_t tag = 0;
    for (size_t at = 0; at + 4 <= frameLength && tag == 0; ++at)
        if (std::memcmp(&track[at], "LAME", 4) == 0 || std::memcmp(&track[at], "Lavf", 4) == 0)
            tag = at;
    if (tag == 0 || tag + 36 > frameLength)
        return {};
    AudioTest::SetEncoderTrim(track.data(), tag, delay, padding);
    return track;
}

// A tag's delay and padding, its checksum right, are trusted only when they
// leave something of the track: as long as the track or longer, it plays
// whole. However short the pass they leave (one sample, the seam inside
// it or not), it plays pass after pass as the samples of the whole loop at
// its place, and playing it decodes no more frames than playing any track
// of as many samples: the loop is decoded once, not once a pass. Rewound
// inside a pass, it starts the pass again.
TEST(Mp3EncodedTrackTags, TrimsLeaveThePassTheySayAndAShortPassCostsWhatAnyPassCosts)
{
    TempDirectory scratch;
    const std::vector<uint8_t> oneSample = Encode(scratch, Tone(44100, 2, 1), 44100, 2, "");
    const std::vector<uint8_t> tenth = Encode(scratch, Tone(44100, 2, 4410), 44100, 2, "");
    ASSERT_FALSE(oneSample.empty() || tenth.empty())
        << "the lame encoder is needed (scripts/install-deps installs it)";
    const size_t decoderDelay = 529;

    struct Case
    {
        const char* what;
        std::vector<uint8_t> const& track;
        size_t frames; // its MP3 frames after the Info frame
        int delay, padding;
        bool trusted;
    };
    const size_t lengthOfOne = 2 * 1152, lengthOfTenth = 5 * 1152;
    const Case cases[] = {
        {"lame's own one sample", oneSample, 2, 576, 1727, true},
        {"one sample after the longest delay", tenth, 5, 4095, int(lengthOfTenth) - 4096, true},
        {"two samples across the seam", oneSample, 2, int(lengthOfOne - decoderDelay) - 1,
         int(decoderDelay) - 1, true},
        {"a few samples", tenth, 5, 2000, int(lengthOfTenth) - 2000 - 7, true},
        {"nothing trimmed but the decoder's delay", tenth, 5, 0, 0, true},
        {"as long as the track", oneSample, 2, 576, int(lengthOfOne) - 576, false},
        {"longer than the track", oneSample, 2, 4095, 4095, false},
        {"the longest delay and padding", tenth, 5, 4095, 4095, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        const size_t length = c.frames * 1152;
        const std::vector<uint8_t> tagged = WithTrim(c.track, c.delay, c.padding);
        ASSERT_FALSE(tagged.empty());
        // The whole loop, as a track without a tag about its frames plays.
        std::unique_ptr<Mp3LoopDecoder> whole = OpenDecoder(WithTrim(c.track, 4095, 4095));
        ASSERT_TRUE(whole);
        ASSERT_EQ(whole->GetPassFrames(), length);
        const std::vector<int16_t> loop = Play(*whole, length, 1024, 2).samples;

        std::unique_ptr<Mp3LoopDecoder> decoder = OpenDecoder(tagged);
        ASSERT_TRUE(decoder);
        const size_t pass = c.trusted ? length - size_t(c.delay + c.padding) : length;
        const size_t start = c.trusted ? (size_t(c.delay) + decoderDelay) % length : 0;
        ASSERT_EQ(decoder->GetPassFrames(), pass);

        // Where a play from a pass's start first differs from pass after
        // pass of the loop at its place; "" where it does not.
        auto difference = [&](Played const& out, size_t frames) -> std::string
        {
            std::vector<size_t> ends;
            for (size_t end = pass; end <= frames; end += pass)
                ends.push_back(end);
            if (out.passEnds != ends)
                return "passes end elsewhere";
            for (size_t i = 0; i < frames; ++i)
            {
                const size_t at = (start + i % pass) % length;
                if (out.samples[2 * i] != loop[2 * at] || out.samples[2 * i + 1] != loop[2 * at + 1])
                    return "sample " + std::to_string(i) + " of the play, " + std::to_string(at) +
                           " of the loop";
            }
            return "";
        };

        // Five seconds of playing, read as the mixer reads.
        const size_t played = 5 * 44100;
        const uint64_t opening = decoder->GetFramesDecoded();
        ASSERT_EQ(difference(Play(*decoder, played, 1024, 2), played), "");
        EXPECT_LE(decoder->GetFramesDecoded() - opening, (played / 1152 + 1) * 5 / 4 + 2 * c.frames)
            << "frames decoded for " << played << " samples played";
        EXPECT_LE(opening, 5 * c.frames) << "frames decoded to open it";

        // Rewound inside a pass (one that has an inside), it plays from the
        // pass's start again.
        Play(*decoder, pass / 2, 1024, 2);
        decoder->Rewind();
        EXPECT_EQ(difference(Play(*decoder, 2 * pass, 1024, 2), 2 * pass), "") << "after a rewind";
    }
}

} // namespace
