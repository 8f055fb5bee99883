/*
 * Logs every call into the null back end as one text line, the call's name followed by its
 * arguments separated by spaces, and forwards some calls to the null base so that their results
 * stay the null ones. Every log access takes the one mutex, so audio threads can record while a
 * test reads.
 */
#include "engine/audio/AudioBackendRecorder.h"

namespace Vexel
{
namespace Audio
{

std::vector<std::string> AudioBackendRecorder::GetCalls()
{
    // Returns a copy taken under the lock, so the caller can go through it while other threads
    // keep recording.
    Threading::ScopedLock<Threading::Mutex> lock(mutex);
    return calls;
}

void AudioBackendRecorder::Clear()
{
    Threading::ScopedLock<Threading::Mutex> lock(mutex);
    calls.clear();
}

void AudioBackendRecorder::Record(std::string const& call)
{
    Threading::ScopedLock<Threading::Mutex> lock(mutex);
    calls.push_back(call);
}

bool AudioBackendRecorder::OpenDevice(int rate, int format, int channels, int chunkFrames, int mixerChannels,
                                      int* openedRate)
{
    // Logs the requested values; the rate the device actually opened at comes back only through
    // openedRate.
    Record("OpenDevice " + std::to_string(rate) + " " + std::to_string(format) + " " +
           std::to_string(channels) + " " + std::to_string(chunkFrames) + " " +
           std::to_string(mixerChannels));
    return NullAudioBackend::OpenDevice(rate, format, channels, chunkFrames, mixerChannels, openedRate);
}

void AudioBackendRecorder::CloseDevice()
{
    // Only recorded, with no call into the null base.
    Record("CloseDevice");
}

void* AudioBackendRecorder::LoadCarrier(uint8_t* samples, uint32_t bytes)
{
    Record("LoadCarrier " + std::to_string(bytes));
    return NullAudioBackend::LoadCarrier(samples, bytes);
}

void AudioBackendRecorder::FreeCarrier(void*)
{
    Record("FreeCarrier");
}

int AudioBackendRecorder::PlayLooped(void* carrier)
{
    Record("PlayLooped");
    return NullAudioBackend::PlayLooped(carrier);
}

void AudioBackendRecorder::HaltChannel(int channel)
{
    Record("HaltChannel " + std::to_string(channel));
}

void* AudioBackendRecorder::LoadMusic(std::string const& path, std::unique_ptr<uint8_t[]> bytes, size_t size,
                                      std::string& problem)
{
    // Only the path is logged; the buffer is moved on to the null base with its size.
    Record("LoadMusic " + path);
    return NullAudioBackend::LoadMusic(path, std::move(bytes), size, problem);
}

void AudioBackendRecorder::FreeMusic(void*)
{
    Record("FreeMusic");
}

bool AudioBackendRecorder::PlayMusic(void* music, int loops)
{
    Record("PlayMusic " + std::to_string(loops));
    return NullAudioBackend::PlayMusic(music, loops);
}

void AudioBackendRecorder::PauseMusic()
{
    Record("PauseMusic");
    NullAudioBackend::PauseMusic();
}

void AudioBackendRecorder::SetMusicVolume(int level)
{
    Record("SetMusicVolume " + std::to_string(level));
}

} // namespace Audio
} // namespace Vexel
