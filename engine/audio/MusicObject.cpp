#include "engine/audio/MusicObject.h"

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/MpegAudioProbe.h"
#include "engine/core/File.h"
#include "engine/core/Log.h"
#include "engine/core/Mutex.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <set>
#include <strings.h>
#include <vector>

namespace Vexel
{
namespace Audio
{

namespace
{
std::atomic<int> loopsState{MusicObject::kNoMusic};

// Enough of an MP3 to find its first frames after its ID3v2 tag.
const size_t kProbeBytes = 256 * 1024;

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

// Up to size bytes at offset; fewer at the end of the file, -1 on an error.
ssize_t ReadAt(int fd, uint8_t* bytes, size_t size, off_t offset)
{
    size_t got = 0;
    while (got < size)
    {
        const ssize_t n = pread(fd, bytes + got, size - got, offset + off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += size_t(n);
    }
    return ssize_t(got);
}

// What is wrong with the file, or nothing when it is worth handing to the
// back end (a missing one is: the back end says so). The file is opened
// without blocking, so that a FIFO named like a track cannot hang the
// music thread.
std::string LookAt(std::string const& path)
{
    std::string problem;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        if (errno != ENOENT)
            problem = std::string("cannot be read (") + strerror(errno) + ")";
        return problem;
    }
    struct stat info;
    if (fstat(fd, &info) != 0)
        problem = std::string("cannot be read (") + strerror(errno) + ")";
    else if (S_ISDIR(info.st_mode))
        problem = "is a folder";
    else if (!S_ISREG(info.st_mode))
        problem = "is not a regular file";
    else if (info.st_size == 0)
        problem = "is empty";
    else if (IsMp3Name(path))
    {
        // The tag (cover art makes it megabytes) is skipped by its declared
        // size; the frames must follow it.
        const size_t size = size_t(info.st_size);
        uint8_t header[10];
        const ssize_t headerBytes = ReadAt(fd, header, sizeof(header), 0);
        const size_t tag = headerBytes < 0 ? 0 : MpegAudioProbe::TagLength(header, size_t(headerBytes));
        std::vector<uint8_t> bytes(tag < size ? std::min(size - tag, kProbeBytes) : 0);
        const ssize_t got = headerBytes < 0 ? -1 : ReadAt(fd, bytes.data(), bytes.size(), off_t(tag));
        if (got < 0)
            problem = std::string("cannot be read (") + strerror(errno) + ")";
        else if (tag > size)
            problem = "ends inside a tag of " + std::to_string(tag) + " bytes";
        else if (!MpegAudioProbe::HasFrames(bytes.data(), size_t(got), tag + size_t(got) == size))
            problem = tag ? "holds a tag of " + std::to_string(tag) + " bytes and then no MPEG audio frame"
                          : "holds no MPEG audio frame";
    }
    close(fd);
    return problem;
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
    const std::string path = IO::File::ResolveForRead(fileName);
    // The mixer's reader takes anything and plays silence: look first.
    const std::string problem = LookAt(path);
    if (!problem.empty())
    {
        ReportOnce(fileName, "music \"" + fileName + "\" " + problem + "; playing on without it");
        return -1;
    }
    music = backend.LoadMusic(path);
    if (!music)
    {
        ReportOnce(fileName, backend.GetError() + " (loading \"" + fileName + "\")");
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
