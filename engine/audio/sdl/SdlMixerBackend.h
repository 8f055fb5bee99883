// The SDL_mixer back end of the audio seam (AudioBackend.h): the game
// installs it at start-up; SDL_mixer is reached only from here. Music is
// decoded as it plays, looping without a gap (Mp3LoopStream.h), through the
// mixer's music hook (MusicLoop.h), so no seam loses a buffer.
#pragma once

#include "engine/audio/AudioBackend.h"

#include <atomic>
#include <cstddef>

namespace Vexel
{
namespace Audio
{

class MusicLoop;

class SdlMixerBackend : public AudioBackend
{
public:
    bool OpenDevice(int rate, int format, int channels, int chunkFrames, int mixerChannels,
                    int* openedRate) override;
    void CloseDevice() override;
    std::string GetError() override;

    void* LoadCarrier(uint8_t* samples, uint32_t bytes) override;
    void FreeCarrier(void* carrier) override;
    int PlayLooped(void* carrier) override;
    bool RegisterMix(int channel, MixCallback callback, void* user) override;
    void HaltChannel(int channel) override;

    void* LoadMusic(std::string const& path, std::unique_ptr<uint8_t[]> bytes, size_t size,
                    std::string& problem) override;
    void FreeMusic(void* music) override;
    bool PlayMusic(void* music, int loops) override;
    void PauseMusic() override;
    bool IsMusicPlaying() override;
    void SetMusicVolume(int level) override;

    // The mixer thread: the music's samples (interleaved) over out.
    void MixMusic(int16_t* out, size_t samples);

private:
    // Set and read under the mixer's lock.
    MusicLoop* playing = nullptr;
    int musicChannels = 2;
    std::atomic<int> musicVolume{128};
};

} // namespace Audio
} // namespace Vexel
