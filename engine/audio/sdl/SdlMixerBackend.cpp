#include "engine/audio/sdl/SdlMixerBackend.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mp3LoopStream.h"
#include "engine/audio/MusicLoop.h"

#include <SDL_mixer.h>

#include <cstring>
#include <memory>

namespace Vexel
{
namespace Audio
{

static_assert(AudioDevice::kFormat == AUDIO_S16SYS, "signed 16-bit samples in the machine's order");

bool SdlMixerBackend::OpenDevice(int rate, int format, int channels, int chunkFrames, int mixerChannels,
                                 int* openedRate)
{
    if (Mix_OpenAudio(rate, Uint16(format), channels, chunkFrames) != 0)
        return false;
    Mix_AllocateChannels(mixerChannels);
    int opened = 0;
    Uint16 openedFormat = 0;
    int openedChannels = 0;
    if (Mix_QuerySpec(&opened, &openedFormat, &openedChannels) == 0 || opened <= 0)
        opened = rate;
    *openedRate = opened;
    return true;
}

void SdlMixerBackend::CloseDevice()
{
    // The hook outlives the device in the mixer: take it away with it.
    Mix_HookMusic(nullptr, nullptr);
    playing = nullptr;
    Mix_CloseAudio();
}

std::string SdlMixerBackend::GetError()
{
    return std::string("SDL_mixer error: ") + Mix_GetError();
}

void* SdlMixerBackend::LoadCarrier(uint8_t* samples, uint32_t bytes)
{
    return Mix_QuickLoad_RAW(samples, bytes);
}

void SdlMixerBackend::FreeCarrier(void* carrier)
{
    Mix_FreeChunk(static_cast<Mix_Chunk*>(carrier));
}

int SdlMixerBackend::PlayLooped(void* carrier)
{
    return Mix_PlayChannelTimed(-1, static_cast<Mix_Chunk*>(carrier), -1, -1);
}

bool SdlMixerBackend::RegisterMix(int channel, MixCallback callback, void* user)
{
    return Mix_RegisterEffect(channel, callback, nullptr, user) != 0;
}

void SdlMixerBackend::HaltChannel(int channel)
{
    // SDL_mixer drops the channel's effects on a halt. (Unregistering
    // afterwards would only fail and write SDL's error text, which all our
    // threads share.)
    Mix_HaltChannel(channel);
}

namespace
{
// The music hook: runs on the mixer's thread, before the channels mix in.
void MixMusic(void* user, Uint8* stream, int len)
{
    SdlMixerBackend* backend = static_cast<SdlMixerBackend*>(user);
    backend->MixMusic(reinterpret_cast<int16_t*>(stream), size_t(len) / sizeof(int16_t));
}
} // namespace

void SdlMixerBackend::MixMusic(int16_t* out, size_t samples)
{
    if (playing)
        playing->Mix(out, samples / size_t(musicChannels), musicVolume.load());
    else
        std::memset(out, 0, samples * sizeof(int16_t));
}

void* SdlMixerBackend::LoadMusic(std::string const& path, std::unique_ptr<uint8_t[]> bytes, size_t size,
                                 std::string& problem)
{
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0)
    {
        Mix_SetError("Audio device hasn't been opened");
        return nullptr;
    }
    if (bytes == nullptr)
    {
        Mix_SetError("Couldn't open '%s'", path.c_str());
        return nullptr;
    }
    // A track the stream refuses is the track's fault, not the mixer's: its
    // problem goes back as it is.
    std::unique_ptr<Mp3LoopStream> stream =
        Mp3LoopStream::Open(std::move(bytes), size, rate, channels, problem);
    if (!stream)
        return nullptr;
    return new MusicLoop(std::move(stream), channels);
}

void SdlMixerBackend::FreeMusic(void* music)
{
    SDL_LockAudio();
    if (playing == music)
        playing = nullptr;
    SDL_UnlockAudio();
    delete static_cast<MusicLoop*>(music);
}

bool SdlMixerBackend::PlayMusic(void* music, int loops)
{
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0)
    {
        Mix_SetError("Audio device hasn't been opened");
        return false;
    }
    SDL_LockAudio();
    musicChannels = channels;
    playing = static_cast<MusicLoop*>(music);
    playing->Start(loops);
    SDL_UnlockAudio();
    // Takes the mixer's lock itself; the same hook each time.
    Mix_HookMusic(Vexel::Audio::MixMusic, this);
    return true;
}

void SdlMixerBackend::PauseMusic()
{
    SDL_LockAudio();
    if (playing)
        playing->Pause();
    SDL_UnlockAudio();
}

bool SdlMixerBackend::IsMusicPlaying()
{
    SDL_LockAudio();
    const bool result = playing && playing->IsPlaying();
    SDL_UnlockAudio();
    return result;
}

void SdlMixerBackend::SetMusicVolume(int level)
{
    musicVolume = level < 0 ? 0 : level > 128 ? 128 : level;
}

} // namespace Audio
} // namespace Vexel
