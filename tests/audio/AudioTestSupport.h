// What the audio tests share: WAV files built in memory, the build's
// generated sounds, music sources read by hand, frames driven by hand, waits
// that can never hang, and a recorder of the music command thread's
// traffic.
#pragma once

#include "engine/audio/BGMusic.h"
#include "engine/audio/MusicSource.h"
#include "engine/core/FrameEvents.h"
#include "engine/core/Mutex.h"
#include "engine/core/Thread.h"
#include "tests/support/TestTime.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace AudioTest
{

// The nine sound effects the build generates, without ".wav".
const char* const kGeneratedSounds[9] = {
    "explosion_rcq0",
    "explosion_rcq1",
    "explosion_rcq2",
    "explosion_rcq4",
    "explosion_rcq5",
    "beam_charge",
    "beam_fire__81103__Pellwick__Blast_Revisited",
    "laserfire",
    "sfx_menubeep",
};
const char* const kGeneratedTracks[4] = {"Menu", "InGame", "Tutorial", "Win"};

inline std::string DataDirectory()
{
    return VEXEL_DATA_DIR;
}

inline void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

inline void PutU16(std::vector<uint8_t>& bytes, size_t at, uint16_t value)
{
    bytes[at] = uint8_t(value);
    bytes[at + 1] = uint8_t(value >> 8);
}

// The canonical 44-byte header over interleaved 16-bit samples.
inline std::vector<uint8_t> MakeWav(int channels, int rate, std::vector<int16_t> const& samples)
{
    const uint32_t dataSize = uint32_t(samples.size() * 2);
    std::vector<uint8_t> bytes(44 + dataSize);
    std::memcpy(&bytes[0], "RIFF", 4);
    PutU32(bytes, 4, 36 + dataSize);
    std::memcpy(&bytes[8], "WAVE", 4);
    std::memcpy(&bytes[12], "fmt ", 4);
    PutU32(bytes, 16, 16);
    PutU16(bytes, 20, 1);
    PutU16(bytes, 22, uint16_t(channels));
    PutU32(bytes, 24, uint32_t(rate));
    PutU32(bytes, 28, uint32_t(rate * channels * 2));
    PutU16(bytes, 32, uint16_t(channels * 2));
    PutU16(bytes, 34, 16);
    std::memcpy(&bytes[36], "data", 4);
    PutU32(bytes, 40, dataSize);
    for (size_t i = 0; i < samples.size(); ++i)
        PutU16(bytes, 44 + 2 * i, uint16_t(samples[i]));
    return bytes;
}

// A mono tone of the given length, loud enough to hear, silent for its
// first 20 bytes like the game's files.
inline std::vector<int16_t> Tone(int frames, int amplitude = 8000)
{
    std::vector<int16_t> samples(size_t(frames), 0);
    for (int i = 10; i < frames; ++i)
        samples[size_t(i)] = int16_t((i % 100 < 50) ? amplitude : -amplitude);
    return samples;
}

inline void WriteFile(std::string const& path, std::vector<uint8_t> const& bytes)
{
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<uint8_t> ReadFile(std::string const& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An ID3v2.4 tag of the given body size (syncsafe, with or without the
// footer it may declare) followed by the bytes; the body is noise such as a
// cover picture holds, with frame syncs in it.
inline std::vector<uint8_t> Tagged(size_t body, bool footer, std::vector<uint8_t> const& after)
{
    std::vector<uint8_t> bytes = {'I',
                                  'D',
                                  '3',
                                  4,
                                  0,
                                  uint8_t(footer ? 0x10 : 0),
                                  uint8_t(body >> 21 & 0x7f),
                                  uint8_t(body >> 14 & 0x7f),
                                  uint8_t(body >> 7 & 0x7f),
                                  uint8_t(body & 0x7f)};
    uint32_t state = 99;
    for (size_t i = 0; i < body; ++i)
        bytes.push_back(uint8_t((state = state * 1664525u + 1013904223u) >> 24));
    if (footer)
        bytes.insert(bytes.end(), {'3', 'D', 'I', 4, 0, 0x10, bytes[6], bytes[7], bytes[8], bytes[9]});
    bytes.insert(bytes.end(), after.begin(), after.end());
    return bytes;
}

// A copy for WavData::Parse, which takes a new[] buffer.
inline uint8_t* NewCopy(std::vector<uint8_t> const& bytes)
{
    uint8_t* copy = new uint8_t[bytes.size() ? bytes.size() : 1];
    if (!bytes.empty())
        std::memcpy(copy, bytes.data(), bytes.size());
    return copy;
}

// What a music source played: its samples and where its passes ended.
struct Played
{
    std::vector<int16_t> samples;
    std::vector<size_t> passEnds; // in frames from the start
};

// total frames of the source read chunk frames at a time.
inline Played Play(Vexel::Audio::MusicSource& source, size_t total, size_t chunk, int channels)
{
    Played played;
    std::vector<int16_t> buffer(chunk * size_t(channels), 1234);
    for (size_t done = 0; done < total;)
    {
        bool passEnded = false;
        const size_t got = source.Read(buffer.data(), std::min(chunk, total - done), &passEnded);
        played.samples.insert(played.samples.end(), buffer.begin(),
                              buffer.begin() + long(got * size_t(channels)));
        done += got;
        if (passEnded)
            played.passEnds.push_back(done);
    }
    return played;
}

// One update phase and one animate phase, as the UI manager runs them.
inline void RunFrame()
{
    Vexel::FrameEvents::Updating.Raise(1.0f / 30.0f);
    Vexel::FrameEvents::Animating.Raise(1.0f / 30.0f);
}

// Polls the condition (running a frame between polls when asked) until it
// holds or the time runs out; the result is the condition's last answer.
template <class Condition> bool WaitFor(Condition condition, int timeoutMs, bool runFrames = false)
{
    const auto deadline = TestSupport::DeadlineIn(timeoutMs);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return condition();
        if (runFrames)
            RunFrame();
        Vexel::Threading::Thread::Sleep(2);
    }
    return true;
}

// Records what is queued to and executed by the music command thread.
class CommandRecorder : public Vexel::Audio::IBGMusicObserver
{
public:
    CommandRecorder() : previous(Vexel::Audio::BGMusicSetObserver(this)) {}
    ~CommandRecorder() override { Vexel::Audio::BGMusicSetObserver(previous); }

    void OnQueued(Vexel::Audio::BGMusicRecord const& record) override
    {
        Vexel::Threading::ScopedLock<Vexel::Threading::Mutex> lock(mutex);
        queued.push_back(record);
    }
    void OnExecuted(Vexel::Audio::BGMusicRecord const& record) override
    {
        Vexel::Threading::ScopedLock<Vexel::Threading::Mutex> lock(mutex);
        executed.push_back(record);
    }
    void OnWaiting() override { ++waits; }

    // How often the thread went to sleep with nothing to do (Clear keeps it).
    int Waits() const { return waits.load(); }
    std::vector<Vexel::Audio::BGMusicRecord> Queued()
    {
        Vexel::Threading::ScopedLock<Vexel::Threading::Mutex> lock(mutex);
        return queued;
    }
    std::vector<Vexel::Audio::BGMusicRecord> Executed()
    {
        Vexel::Threading::ScopedLock<Vexel::Threading::Mutex> lock(mutex);
        return executed;
    }
    // The queued commands as short words, for readable comparisons:
    // "load Menu.mp3 7", "looped", "once 1", "stop", "volume 0.5", ...
    std::vector<std::string> QueuedWords() { return Words(Queued()); }
    std::vector<std::string> ExecutedWords() { return Words(Executed()); }
    void Clear()
    {
        Vexel::Threading::ScopedLock<Vexel::Threading::Mutex> lock(mutex);
        queued.clear();
        executed.clear();
    }

    static std::string Word(Vexel::Audio::BGMusicRecord const& record)
    {
        using Vexel::Audio::BGMusicCommand;
        switch (record.command)
        {
        case BGMusicCommand::Unload:
            return "unload";
        case BGMusicCommand::PlayLooped:
            return "looped";
        case BGMusicCommand::Stop:
            return "stop";
        case BGMusicCommand::ApplyVolume:
            return "apply";
        case BGMusicCommand::SetVolume:
        {
            char text[32];
            std::snprintf(text, sizeof(text), "volume %g", double(record.volume));
            return text;
        }
        case BGMusicCommand::Load:
            return "load " + record.name + " " + std::to_string(record.loops);
        case BGMusicCommand::PlayOnce:
            return record.flag ? "once 1" : "once 0";
        default:
            return "off";
        }
    }

private:
    std::atomic<int> waits{0};
    static std::vector<std::string> Words(std::vector<Vexel::Audio::BGMusicRecord> const& records)
    {
        std::vector<std::string> words;
        for (auto const& record : records)
            words.push_back(Word(record));
        return words;
    }

    Vexel::Audio::IBGMusicObserver* previous;
    Vexel::Threading::Mutex mutex;
    std::vector<Vexel::Audio::BGMusicRecord> queued;
    std::vector<Vexel::Audio::BGMusicRecord> executed;
};

} // namespace AudioTest
