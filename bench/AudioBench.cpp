// Two figures of the audio engine, printed as text (run by hand):
// - the time to load all nine of the game's effects (what their first play
//   does first: read and check each WAV file and make its instances), on
//   SDL's dummy driver, repeated to show both the first and a warm load;
// - the CPU time of SDL's mixer thread while eight looping voices resample
//   at different pitches for 10 s of audio, on the disk driver paced at
//   about real time (SDL_DISKAUDIODELAY=23 ms per 1024 frames, written to
//   /dev/null), as a share of one core. The main thread sleeps meanwhile,
//   so the process's CPU time less the main thread's is the mixer thread's;
// - what a music track costs as it plays: the time to open the Menu track
//   (find its frames, prime the decoder and decode until one plays), the
//   bytes it holds, and the CPU of decoding a minute of it in the mixer's
//   1024-frame buffers, as a share of one core of real time;
// - the time to open the Menu track followed by 64 MiB that are no music
//   (zeros, then noise), as large a file as the music object reads;
// - the CPU of a minute of a track whose pass is one sample: two frames of
//   the Menu track behind an Info frame whose encoder tag trims them to one
//   sample, as lame writes for a one-sample sound.
#include "bench/BenchSupport.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/Effect.h"
#include "engine/audio/EffectImpl.h"
#include "engine/audio/Mp3LoopStream.h"
#include "engine/audio/MpegAudioProbe.h"
#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameEvents.h"
#include "engine/core/Thread.h"
#include "tests/audio/EncoderTag.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace Vexel::Audio;

namespace
{
using Vexel::Bench::CpuSeconds;
using Vexel::Bench::Milliseconds;

struct Row
{
    const char* name;
    int instances;
    bool loop;
};

// The game's nine sounds with their instance counts.
const Row kRows[9] = {
    {"explosion_rcq1", 4, false},
    {"explosion_rcq2", 4, false},
    {"explosion_rcq5", 3, false},
    {"explosion_rcq4", 3, false},
    {"explosion_rcq0", 3, false},
    {"beam_charge", 2, true},
    {"beam_fire__81103__Pellwick__Blast_Revisited", 1, false},
    {"laserfire", 1, true},
    {"sfx_menubeep", 2, false},
};

std::string DataFile(const char* name)
{
    return std::string(VEXEL_DATA_DIR) + "/" + name;
}

void MeasureLoad()
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SoundEffects::Initialize(8, true);
    if (!SoundEffects::IsActive())
    {
        std::printf("load: no audio device\n");
        return;
    }
    const int repeats = 20;
    std::vector<double> times;
    for (int repeat = 0; repeat < repeats; ++repeat)
    {
        std::vector<std::unique_ptr<Effect>> effects;
        for (Row const& row : kRows)
            effects.emplace_back(new Effect(DataFile(row.name), row.instances, 1.0f, 50, row.loop, 0));
        const auto start = std::chrono::steady_clock::now();
        for (auto& effect : effects)
            if (!effect->GetImpl()->Load())
                std::printf("load: %s did not load\n", effect->GetName().c_str());
        const auto end = std::chrono::steady_clock::now();
        times.push_back(Milliseconds(end - start));
        effects.clear();
    }
    const double first = times.front();
    std::sort(times.begin(), times.end());
    std::printf("load all nine effects: first %.3f ms, median %.3f ms, min %.3f ms over %d runs\n", first,
                times[times.size() / 2], times.front(), repeats);
    SoundEffects::SetEnabled(false);
}

void MeasureMixerThread()
{
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "23", 1);
    SoundEffects::SetEnabled(true);
    if (!SoundEffects::IsActive())
    {
        std::printf("mixer: the disk driver could not be opened\n");
        return;
    }
    Effect voices(DataFile("beam_charge"), 8, 1.0f, 50, true, 1);
    for (int i = 0; i < 8; ++i)
        if (voices.Play(0.8f, 0.6f + 0.15f * float(i)) == -1)
            std::printf("mixer: voice %d did not play\n", i);
    const int seconds = 10;
    const double processBefore = CpuSeconds(RUSAGE_SELF);
    const double mainBefore = CpuSeconds(RUSAGE_THREAD);
    const auto start = std::chrono::steady_clock::now();
    // Frames keep the effects layer's refresh running, as in the game.
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(seconds))
    {
        Vexel::FrameEvents::Updating.Raise(1.0f / 30.0f);
        Vexel::Threading::Thread::Sleep(33);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double mixer = (CpuSeconds(RUSAGE_SELF) - processBefore) - (CpuSeconds(RUSAGE_THREAD) - mainBefore);
    std::printf("mixer thread, 8 looping voices resampling: %.3f s CPU over %.2f s = %.2f%% of one core "
                "(playing %d)\n",
                mixer, wall, 100.0 * mixer / wall, voices.GetPlayingCount());
    SoundEffects::Shutdown();
}

void MeasureMusicDecode()
{
    std::ifstream in(DataFile("Menu.mp3"), std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int opens = 20;
    std::vector<double> times;
    std::unique_ptr<Mp3LoopStream> stream;
    std::string problem;
    for (int i = 0; i < opens; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        stream = Mp3LoopStream::Open(file.data(), file.size(), 44100, 2, problem);
        times.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
        if (!stream)
        {
            std::printf("music: Menu.mp3 %s\n", problem.c_str());
            return;
        }
    }
    std::sort(times.begin(), times.end());
    const int seconds = 60;
    int16_t buffer[2 * 1024];
    const double before = CpuSeconds(RUSAGE_THREAD);
    for (size_t frames = 0; frames < size_t(seconds) * 44100;)
    {
        bool passEnded = false;
        frames += stream->Read(buffer, 1024, &passEnded);
    }
    const double used = CpuSeconds(RUSAGE_THREAD) - before;
    std::printf(
        "music, the Menu track (%zu bytes): open median %.2f ms over %d runs; holds %zu bytes; a minute "
        "decoded as it plays: %.3f s CPU = %.2f%% of one core\n",
        file.size(), times[times.size() / 2], opens, stream->GetHeldBytes(), used, 100.0 * used / seconds);

    const size_t junk = size_t(64) << 20;
    for (const char* kind : {"zeros", "noise"})
    {
        std::vector<uint8_t> bytes(file);
        bytes.resize(file.size() + junk, 0);
        uint32_t state = 1;
        if (std::string(kind) == "noise")
            for (size_t at = file.size(); at < bytes.size(); ++at)
                bytes[at] = uint8_t((state = state * 1664525u + 1013904223u) >> 24);
        std::vector<double> junkTimes;
        for (int i = 0; i < 5; ++i)
        {
            // Handed over as the music object hands over what it read.
            std::unique_ptr<uint8_t[]> read(new uint8_t[bytes.size()]);
            std::memcpy(read.get(), bytes.data(), bytes.size());
            const auto start = std::chrono::steady_clock::now();
            stream = Mp3LoopStream::Open(std::move(read), bytes.size(), 44100, 2, problem);
            junkTimes.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
        }
        std::sort(junkTimes.begin(), junkTimes.end());
        std::printf(
            "music, the Menu track and 64 MiB of %s: open median %.1f ms over 5 runs; holds %zu bytes\n",
            kind, junkTimes[2], stream ? stream->GetHeldBytes() : size_t(0));
    }
}

// The first two frames of the track behind an Info frame whose LAME tag
// says a delay of 576 and padding of 1727: one sample plays of 2304.
std::vector<uint8_t> OneSampleTrack(std::vector<uint8_t> const& track)
{
    const size_t first = MpegAudioProbe::TagsLength(track.data(), track.size());
    const size_t length = size_t(MpegAudioProbe::FrameLength(&track[first]));
    const size_t second = size_t(MpegAudioProbe::FrameLength(&track[first + length]));
    std::vector<uint8_t> info(length, 0);
    std::memcpy(info.data(), &track[first], 4);
    // After the header and side information (no checksum): "Info", its
    // flags (the frame count only), the count, then the encoder tag.
    const size_t at = 4 + (MpegAudioProbe::FrameChannels(&track[first]) == 1 ? 17 : 32);
    std::memcpy(&info[at], "Info\0\0\0\1\0\0\0\2LAME3.100", 21);
    AudioTest::SetEncoderTrim(info.data(), at + 12, 576, 1727);
    info.insert(info.end(), track.begin() + long(first), track.begin() + long(first + length + second));
    return info;
}

void MeasureOneSamplePass()
{
    std::ifstream in(DataFile("Menu.mp3"), std::ios::binary);
    const std::vector<uint8_t> track = OneSampleTrack(
        std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    std::string problem;
    std::unique_ptr<Mp3LoopStream> stream =
        Mp3LoopStream::Open(track.data(), track.size(), 44100, 2, problem);
    if (!stream)
    {
        std::printf("music, a one-sample pass: %s\n", problem.c_str());
        return;
    }
    const int seconds = 60;
    int16_t buffer[2 * 1024];
    size_t passes = 0;
    const double before = CpuSeconds(RUSAGE_THREAD);
    for (size_t frames = 0; frames < size_t(seconds) * 44100;)
    {
        bool passEnded = false;
        frames += stream->Read(buffer, 1024, &passEnded);
        passes += passEnded;
    }
    const double used = CpuSeconds(RUSAGE_THREAD) - before;
    std::printf("music, a one-sample pass (%zu passes): a minute played as the mixer reads it: %.3f s CPU = "
                "%.2f%% of one core; holds %zu bytes\n",
                passes, used, 100.0 * used / seconds, stream->GetHeldBytes());
}

} // namespace

int main()
{
    MeasureLoad();
    MeasureMixerThread();
    MeasureMusicDecode();
    MeasureOneSamplePass();
    return 0;
}
