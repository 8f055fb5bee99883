#include "engine/audio/MusicObject.h"

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/MpegAudioProbe.h"
#include "engine/core/File.h"
#include "engine/core/Log.h"
#include "engine/core/Mutex.h"

#include <atomic>
#include <memory>
#include <set>
#include <strings.h>

namespace Vexel
{
namespace Audio
{

namespace
{
std::atomic<int> loopsState{MusicObject::kNoMusic};

// A track that fails is tried again each time it is asked for: say it once.
Threading::Mutex reportedMutex;
std::set<std::string> reported;

void ReportOnce(std::string const& fileName, std::string const& message)
{
    {
        Threading::ScopedLock<Threading::Mutex> lock(reportedMutex);
        if (!reported.insert(fileName).second)
            return;
    }
    Log::Error("audio", "%s", message.c_str());
}

bool IsMp3Name(std::string const& name)
{
    return name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".mp3") == 0;
}

// What is wrong with the bytes of an MP3, or nothing when they are worth
// handing to the back end.
std::string LookAtMp3(const uint8_t* bytes, size_t size)
{
    // The tags (cover art makes them megabytes) are skipped by their
    // declared sizes, one after another; the frames must follow them.
    int tags = 0;
    size_t lastTag = 0;
    const size_t tagged = MpegAudioProbe::TagsLength(bytes, size, &tags, &lastTag);
    if (tagged > size)
        return "ends inside a tag of " + std::to_string(lastTag) + " bytes";
    if (MpegAudioProbe::HasFrames(bytes, size, true))
        return std::string();
    if (tags == 0)
        return "holds no MPEG audio frame";
    if (tags == 1)
        return "holds a tag of " + std::to_string(tagged) + " bytes and then no MPEG audio frame";
    return "holds " + std::to_string(tags) + " tags of " + std::to_string(tagged) +
           " bytes and then no MPEG audio frame";
}
} // namespace

MusicObject* MusicObject::Create()
{
    if (!AudioDevice::Acquire())
        return nullptr;
    return new MusicObject();
}

MusicObject::~MusicObject()
{
    if (music)
        GetBackend().FreeMusic(music);
    loopsState = kNoMusic;
    AudioDevice::Release();
}

int MusicObject::Load(std::string const& fileName, int newLoops)
{
    loops = newLoops;
    AudioBackend& backend = GetBackend();
    if (backend.IsMusicPlaying())
        backend.PauseMusic();
    if (music)
    {
        backend.FreeMusic(music);
        music = nullptr;
    }
    // Read once, like every other file: without waiting on it, only a
    // regular file, and no larger than a music file needs (FileContent.h).
    const std::string path = IO::File::ResolveForRead(fileName);
    int size = 0;
    IO::File::ReadResult read;
    std::unique_ptr<uint8_t[]> bytes(IO::File::ReadAllBytes(path, IO::FileContent::Music, &size, &read));
    std::string problem;
    if (read.outcome == IO::File::ReadOutcome::Unreadable)
        problem = read.problem;
    else if (read.outcome == IO::File::ReadOutcome::Opened && size <= 0)
        problem = "is empty";
    else if (bytes && IsMp3Name(path))
        problem = LookAtMp3(bytes.get(), size_t(size));
    if (!problem.empty())
    {
        ReportOnce(fileName, "music \"" + fileName + "\" " + problem + "; playing on without it");
        return -1;
    }
    // A missing file the back end says it could not open.
    const size_t length = bytes ? size_t(size) : 0;
    music = backend.LoadMusic(path, std::move(bytes), length, problem);
    if (!music)
    {
        ReportOnce(fileName, problem.empty()
                                 ? backend.GetError() + " (loading \"" + fileName + "\")"
                                 : "music \"" + fileName + "\" " + problem + "; playing on without it");
        return -1;
    }
    return 0;
}

int MusicObject::Play()
{
    // A failed load was reported already.
    if (!music)
        return -1;
    AudioBackend& backend = GetBackend();
    if (!backend.PlayMusic(music, -1))
    {
        Log::Error("audio", "%s", backend.GetError().c_str());
        return -1;
    }
    loopsState = loops;
    return 0;
}

int MusicObject::PlayOnce(bool play)
{
    if (!play)
    {
        if (music)
            GetBackend().PauseMusic();
        loopsState = kNoMusic;
        return 0;
    }
    if (!music)
    {
        loopsState = kNoMusic;
        return -1;
    }
    AudioBackend& backend = GetBackend();
    if (!backend.PlayMusic(music, 1))
    {
        Log::Error("audio", "%s", backend.GetError().c_str());
        loopsState = kNoMusic;
        return -1;
    }
    // This music is now the one last started: a track played once must
    // count as playing for as long as it plays.
    loopsState = loops;
    return 0;
}

void MusicObject::SetVolume(float newVolume)
{
    volume = newVolume;
    const float scaled = volume * 128.0f * Mixer::GetMasterVolume();
    int level = 0;
    if (scaled >= 128.0f)
        level = 128;
    else if (scaled > 0.0f)
        level = int(scaled);
    GetBackend().SetMusicVolume(level);
}

void MusicObject::ApplyVolume()
{
    SetVolume(volume);
}

bool MusicObject::IsPlaying() const
{
    return GetBackend().IsMusicPlaying();
}

int MusicObject::GetLoopsState()
{
    return loopsState;
}

void MusicObject::SetLoopsState(int value)
{
    loopsState = value;
}

} // namespace Audio
} // namespace Vexel
