// The audio layers on a machine without a sound device, and the mixed
// output captured by SDL's disk driver. Each case needs its own driver, so
// CTest runs this program once per case with SDL_AUDIODRIVER set; a case
// whose driver is not selected is skipped.
#include "engine/audio/AudioDevice.h"
#include "engine/audio/Effect.h"
#include "engine/audio/MpegAudioProbe.h"
#include "engine/audio/Music.h"
#include "engine/audio/MusicObject.h"
#include "engine/audio/SoundEffectInstance.h"
#include "engine/audio/SoundEffects.h"
#include "engine/audio/WavData.h"
#include "engine/core/Thread.h"

#include "tests/audio/AudioTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <sys/stat.h>
#include <memory>

using namespace Vexel::Audio;

namespace
{

std::string Driver()
{
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    return driver ? driver : "";
}

TEST(NoAudioDevice, LayersStayInactiveAfterOneMessage)
{
    if (Driver() != "none")
        GTEST_SKIP() << "runs with SDL_AUDIODRIVER=none";
    TestSupport::LogCapture log;
    SoundEffects::Initialize(8, true);
    Music::Initialize(true);
    EXPECT_FALSE(SoundEffects::IsActive());
    EXPECT_TRUE(AudioDevice::HasFailed());
    EXPECT_EQ(AudioDevice::GetReferenceCount(), 0);

    Effect effect(AudioTest::DataDirectory() + "/sfx_menubeep", 2, 1.0f, 100, false,
                  StealPolicy::RestartOldest);
    EXPECT_EQ(effect.Play(1.0f, 1.0f), -1);
    EXPECT_EQ(Music::Play("Menu", MusicQueueMode::Replace, MusicPlayMode::Repeat, 1.0f, 0.0f), -1);
    for (int i = 0; i < 10; ++i)
        AudioTest::RunFrame();
    SoundEffects::SetEnabled(false);
    SoundEffects::SetEnabled(true);
    Music::SetEnabled(false);
    Music::SetEnabled(true);
    EXPECT_EQ(effect.Play(1.0f, 1.0f), -1);
    EXPECT_FALSE(SoundEffects::IsActive());
    EXPECT_FALSE(Music::IsActive());
    // Music switched off never tries the device, so its plays still queue.
    Music::SetEnabled(false);
    EXPECT_GT(Music::Play("Menu", MusicQueueMode::Replace, MusicPlayMode::Repeat, 1.0f, 0.0f), 0);

    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, Vexel::Log::Level::Error);
    EXPECT_EQ(log.Lines()[0].message.find("SDL_mixer error: "), 0u);
    Music::Shutdown();
    SoundEffects::Shutdown();
}

// The 16-bit stereo frames the instance should mix for the file at pitch 1
// and full volume, worked out from the rule rather than by the instance:
// output k reads source position start + k x step / 16384.
std::vector<int16_t> Expected(WavData const& wav, int outputRate)
{
    const int step = SoundEffectInstance::ComputeStep(1.0f, wav.GetSampleRate(), outputRate);
    const int16_t* samples = wav.GetSamples();
    std::vector<int16_t> mono;
    for (long long k = 0;; ++k)
    {
        const long long at = k * step;
        const long long position = wav.GetStartFrame() + (at >> 14);
        const int fraction = int(at & 0x3FFF);
        if (position >= wav.GetFrameCount())
            break;
        mono.push_back(
            int16_t((fraction * samples[position] + (16384 - fraction) * samples[position - 1]) >> 15));
    }
    return mono;
}

// The first frame at or after from whose left sample is not zero; -1 when
// none.
long FirstSound(std::vector<int16_t> const& frames, size_t from)
{
    for (size_t i = from; i < frames.size(); i += 2)
        if (frames[i] != 0)
            return long(i / 2);
    return -1;
}

TEST(DiskCapture, MixedSoundsAreTheirHalfAmplitudeSamples)
{
    if (Driver() != "disk")
        GTEST_SKIP() << "runs with SDL_AUDIODRIVER=disk";
    TempDirectory directory;
    const std::string capture = directory.File("capture.raw");
    setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);

    SoundEffects::Initialize(8, true);
    ASSERT_TRUE(SoundEffects::IsActive());
    const int outputRate = AudioDevice::GetOutputRate();
    const char* const names[2] = {"sfx_menubeep", "explosion_rcq1"};
    for (const char* name : names)
    {
        Effect effect(AudioTest::DataDirectory() + "/" + name, 1, 1.0f, 100, false, StealPolicy::NeverOwn);
        const int handle = effect.Play(1.0f, 1.0f);
        ASSERT_NE(handle, -1) << name;
        ASSERT_TRUE(AudioTest::WaitFor([&] { return !effect.IsPlaying(handle); }, 20000, true)) << name;
    }
    // Closing the device flushes the capture.
    SoundEffects::Shutdown();
    ASSERT_EQ(AudioDevice::GetReferenceCount(), 0);

    const std::vector<uint8_t> bytes = AudioTest::ReadFile(capture);
    std::vector<int16_t> frames(bytes.size() / 2);
    std::memcpy(frames.data(), bytes.data(), frames.size() * 2);
    size_t from = 0;
    for (const char* name : names)
    {
        std::unique_ptr<WavData> wav(WavData::Load(AudioTest::DataDirectory() + "/" + name + ".wav"));
        ASSERT_TRUE(wav) << name;
        const std::vector<int16_t> expected = Expected(*wav, outputRate);
        size_t leading = 0;
        while (leading < expected.size() && expected[leading] == 0)
            ++leading;
        ASSERT_LT(leading, expected.size()) << name << " is silent";
        const long start = FirstSound(frames, from);
        ASSERT_GE(start, 0) << name << " was not captured";
        const size_t first = size_t(start) - leading;
        ASSERT_LE((first + expected.size()) * 2, frames.size()) << name << " was cut short";

        int peak = 0;
        size_t mismatches = 0;
        for (size_t k = 0; k < expected.size(); ++k)
        {
            const int16_t left = frames[2 * (first + k)];
            const int16_t right = frames[2 * (first + k) + 1];
            if (left != expected[k] || right != expected[k])
                ++mismatches;
            peak = std::max(peak, std::abs(int(left)));
        }
        EXPECT_EQ(mismatches, 0u) << name;
        // Heard, and far from clipping: half amplitude stays under 16384.
        EXPECT_GT(peak, 2000) << name;
        EXPECT_LE(peak, 16384) << name;
        for (size_t i = 2 * first; i < 2 * (first + expected.size()); ++i)
            ASSERT_TRUE(frames[i] > -32768 && frames[i] < 32767) << name;
        from = 2 * (first + expected.size());
    }
}

// A track of loopFrames MP3 frames (1152 samples each) that loops without
// a seam, cut as the asset generator cuts the game's tracks: the loop is
// encoded with some of its end before it and of its start after it, and the
// frames that hold the loop itself are kept. A 229.7 Hz sine that fits the
// loop a whole number of times, at -12 dBFS. Empty when lame is missing.
std::vector<uint8_t> LoopMp3(TempDirectory& directory, int loopFrames)
{
    const int lead = 4, tail = 6;
    const int length = loopFrames * 1152;
    const int period = 192;
    std::vector<int16_t> samples;
    for (int i = 0; i < (lead + loopFrames + tail) * 1152; ++i)
    {
        const int at = (i + length - lead * 1152 % length) % length;
        const int16_t value =
            int16_t(std::lround(8000.0 * std::cos(6.283185307179586 * (at % period) / period)));
        samples.push_back(value);
        samples.push_back(value);
    }
    AudioTest::WriteFile(directory.File("loop.wav"), AudioTest::MakeWav(2, 44100, samples));
    const std::string command = "lame --quiet -t --nores --cbr -b 160 -m j --resample 44.1 " +
                                directory.File("loop.wav") + " " + directory.File("encoded.mp3");
    if (std::system(command.c_str()) != 0)
        return {};
    const std::vector<uint8_t> stream = AudioTest::ReadFile(directory.File("encoded.mp3"));
    std::vector<size_t> starts;
    for (size_t at = 0; at + 4 <= stream.size();)
    {
        const int frame = Vexel::Audio::MpegAudioProbe::FrameLength(&stream[at]);
        if (frame <= 0)
            return {};
        starts.push_back(at);
        at += size_t(frame);
    }
    if (starts.size() < size_t(lead + loopFrames + 1))
        return {};
    return std::vector<uint8_t>(stream.begin() + long(starts[size_t(lead)]),
                                stream.begin() + long(starts[size_t(lead + loopFrames)]));
}

long FileSize(std::string const& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? long(info.st_size) : 0;
}

TEST(DiskCapture, MusicLoopsWithoutAGapWhenTheSeamMeetsABufferBoundary)
{
    if (Driver() != "disk")
        GTEST_SKIP() << "runs with SDL_AUDIODRIVER=disk";
    TempDirectory directory;
    const std::string capture = directory.File("capture.raw");
    setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
    // Eight MP3 frames are nine 1024-frame buffers: every seam falls on a
    // buffer boundary.
    const size_t loop = 8 * 1152;
    const std::vector<uint8_t> track = LoopMp3(directory, 8);
    ASSERT_FALSE(track.empty()) << "the lame encoder is needed (scripts/install-deps installs it)";
    AudioTest::WriteFile(directory.File("Seam.mp3"), track);

    Music::Initialize(true);
    ASSERT_EQ(AudioDevice::GetOutputRate(), 44100);
    const int id =
        Music::Play(directory.File("Seam"), MusicQueueMode::Replace, MusicPlayMode::Repeat, 1.0f, 0.0f);
    ASSERT_TRUE(AudioTest::WaitFor([&] { return Music::GetTrackState(id) == MusicTrackState::Playing; },
                                   20000, true));
    // Six loops after the start, and a margin for the driver's file buffer.
    const long wanted = FileSize(capture) + long(7 * loop * 4) + 65536;
    ASSERT_TRUE(AudioTest::WaitFor([&] { return FileSize(capture) >= wanted; }, 20000));
    Music::Shutdown();
    ASSERT_EQ(AudioDevice::GetReferenceCount(), 0);

    const std::vector<uint8_t> bytes = AudioTest::ReadFile(capture);
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    const long start = FirstSound(samples, 0);
    ASSERT_GE(start, 0) << "the music was not captured";
    const size_t first = size_t(start);
    ASSERT_GE(samples.size() / 2, first + 6 * loop);

    // No run of silence, at a seam or anywhere: the sine is near zero for a
    // frame at most as it crosses.
    size_t quiet = 0, longest = 0, longestAt = 0;
    for (size_t frame = first; frame < first + 6 * loop; ++frame)
    {
        quiet = std::abs(int(samples[2 * frame])) <= 64 && std::abs(int(samples[2 * frame + 1])) <= 64
                    ? quiet + 1
                    : 0;
        if (quiet > longest)
        {
            longest = quiet;
            longestAt = frame;
        }
    }
    EXPECT_LE(longest, 4u) << "silent run ending " << (longestAt - first)
                           << " frames into the music (seams every " << loop << ")";
    // Every loop is the same samples as the one before.
    size_t differing = 0;
    for (size_t i = 2 * first; i < 2 * (first + 5 * loop); ++i)
        differing += samples[i] != samples[i + 2 * loop];
    EXPECT_EQ(differing, 0u);
    // And it is the sine, heard: the loop's peak near -12 dBFS.
    int peak = 0;
    for (size_t i = 2 * first; i < 2 * (first + loop); ++i)
        peak = std::max(peak, std::abs(int(samples[i])));
    EXPECT_GT(peak, 6000);
    EXPECT_LT(peak, 10000);
}

// The captured output between its first and last sound.
std::vector<int16_t> Heard(std::string const& capture)
{
    const std::vector<uint8_t> bytes = AudioTest::ReadFile(capture);
    std::vector<int16_t> frames(bytes.size() / 2);
    std::memcpy(frames.data(), bytes.data(), frames.size() * 2);
    const auto first = std::find_if(frames.begin(), frames.end(), [](int16_t v) { return v != 0; });
    const auto last = std::find_if(frames.rbegin(), frames.rend(), [](int16_t v) { return v != 0; }).base();
    return first < last ? std::vector<int16_t>(first, last) : std::vector<int16_t>();
}

// Plays the track once through on a device of its own, captured whole.
std::vector<int16_t> PlayedWhole(std::string const& track, std::string const& capture)
{
    setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
    MusicObject* music = MusicObject::Create();
    EXPECT_TRUE(music);
    if (!music)
        return {};
    EXPECT_EQ(music->Load(track, 1), 0) << track;
    EXPECT_EQ(music->PlayOnce(true), 0) << track;
    // A track that never ends is CTest's to catch.
    while (music->IsLoaded() && music->IsPlaying())
        Vexel::Threading::Thread::Sleep(5);
    // Closing the device flushes the capture.
    delete music;
    EXPECT_EQ(AudioDevice::GetReferenceCount(), 0);
    return Heard(capture);
}

TEST(DiskCapture, TrackBehindAMegabyteTagPlaysAsWithout)
{
    if (Driver() != "disk")
        GTEST_SKIP() << "runs with SDL_AUDIODRIVER=disk";
    TempDirectory directory;
    const std::string plain = AudioTest::DataDirectory() + "/Menu.mp3";
    const std::string tagged = directory.File("Menu.mp3");
    AudioTest::WriteFile(tagged, AudioTest::Tagged(1 << 20, false, AudioTest::ReadFile(plain)));

    TestSupport::LogCapture log;
    const std::vector<int16_t> expected = PlayedWhole(plain, directory.File("plain.raw"));
    const std::vector<int16_t> heard = PlayedWhole(tagged, directory.File("tagged.raw"));
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].message;
    // Seconds of sound, loud enough to hear, and the same with the tag.
    ASSERT_GT(expected.size(), size_t(AudioDevice::GetOutputRate()) * 2 * 10);
    EXPECT_GT(*std::max_element(expected.begin(), expected.end()), 2000);
    ASSERT_EQ(heard.size(), expected.size());
    EXPECT_TRUE(heard == expected);
}

} // namespace
