/*
 * Keeps a queue of named music tracks in one module-wide state and drives the BGMusic calls for
 * the track at its front. Play, Queue and the stop and restart calls change the queue or the front
 * track's flags, then call Refresh, which Initialize also subscribes to every animating frame.
 * Refresh activates or deactivates the module as enabled changes, pushes the volume, and pops the
 * front track once it has started and then stopped. Activation holds the audio device until
 * Deactivate or Shutdown. Until Initialize, and after Shutdown, the queue is left alone.
 */
#include "engine/audio/Music.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/BGMusic.h"
#include "engine/audio/ParamFactor.h"
#include "engine/core/Delegate.h"
#include "engine/core/FrameEvents.h"
#include "engine/core/Platform.h"

#include <deque>
#include <limits>

namespace Vexel
{
namespace Audio
{

namespace
{
// Ids run 1 to 999999999 and then wrap to 0, so after wrapping an id can match an older track's.
const int kIdModulus = 1000000000;

// Owned by the module queue, which deletes it when it is popped, replaced or dropped by StopAll.
struct Track
{
    std::string name;
    float floats[4];
    int playMode;
    // True while its music is loaded and counted as playing; StopTrack clears it and leaves
    // wasStarted set, which is what makes Refresh pop the track.
    bool started = false;
    // Cleared by StopTrackForLater so that Refresh keeps the track and StartOrRestartCurrent can
    // start it again from the beginning.
    bool wasStarted = false;
    bool paused = false;
    int id;
};

class MusicModule
{
public:
    ~MusicModule()
    {
        for (Track* track : queue)
            delete track;
    }

    void OnFrame(float dt) { Music::Refresh(dt); }

    bool initialised = false;
    bool enabled = true;
    // Lets the module activate even while the platform reports other music playing.
    bool override = false;
    // Set only after the device is held and BGMusicOff and the volume have been applied;
    // StartTrack does nothing while it is false.
    bool active = false;
    bool holdsDevice = false;
    bool shutDown = false;
    float volume = 1.0f;
    // The volume last queued to the command thread, or NaN when the music
    // object it went to was replaced since: a refresh queues the volume only
    // when it differs, so that the thread sleeps on an idle page instead of
    // waking every frame to set the volume it already has.
    float queuedVolume = std::numeric_limits<float>::quiet_NaN();
    ParamFactorSet factors;
    std::deque<Track*> queue;
    int idCounter = 0;
    Event<std::string const&> started;
    Event<std::string const&> stopped;
    Event<std::string const&> restartedOnce;
    Event<std::string const&> restartedLooped;
};

// A function-local static, so it is built on first use and its destructor frees any tracks left
// queued at exit.
MusicModule& GetModule()
{
    static MusicModule module;
    return module;
}

Track* MakeTrack(std::string const& name, int playMode, float first, float second)
{
    MusicModule& module = GetModule();
    // Incremented before use, so the first track gets id 1.
    module.idCounter = (module.idCounter + 1) % kIdModulus;
    Track* track = new Track();
    track->name = name;
    track->floats[0] = first;
    track->floats[1] = second;
    track->floats[2] = 1e9f;
    track->floats[3] = 0.0f;
    track->playMode = playMode;
    track->id = module.idCounter;
    return track;
}

Track* Current()
{
    MusicModule& module = GetModule();
    return module.queue.empty() ? nullptr : module.queue.front();
}

// A track asked for while the module is inactive stays unstarted in the queue until a later
// StartTrack call reaches it.
void StartTrack(Track* track)
{
    MusicModule& module = GetModule();
    if (track->started || !module.active)
        return;
    BGMusicLoad(Platform::AppendExtension(track->name, "mp3"), track->id);
    // The newly loaded music has not had a volume yet, so the next ApplyVolume must send it even
    // if the value is unchanged.
    module.queuedVolume = std::numeric_limits<float>::quiet_NaN();
    track->started = true;
    track->wasStarted = true;
    track->paused = false;
    BGMusicPlayLooped();
    // Every mode other than Repeat follows the looped start with BGMusicPlayOnce(true).
    if (track->playMode != MusicPlayMode::Repeat)
        BGMusicPlayOnce(true);
    module.started.Raise(track->name);
}

void StopTrack(Track* track, bool flag)
{
    if (!track->started)
        return;
    track->started = false;
    // wasStarted stays true, so the next Refresh pops and deletes this track.
    track->paused = true;
    BGMusicPlayOnce(flag);
    BGMusicStop();
    GetModule().stopped.Raise(track->name);
}

// Stops a track so that it starts again from the beginning later: an
// interrupted track resumes once the interrupting one has ended.
void StopTrackForLater(Track* track)
{
    // With both flags false, Refresh leaves the track at the front instead of popping it.
    track->wasStarted = false;
    track->paused = true;
    BGMusicPlayOnce(true);
    BGMusicStop();
    if (track->started)
    {
        track->started = false;
        GetModule().stopped.Raise(track->name);
    }
}

void ApplyVolume()
{
    MusicModule& module = GetModule();
    float volume = module.factors.GetProduct() * module.volume;
    // The negated test also sends NaN to 0; a product of 0.5 and a volume of 3 gives 1.5, clamped
    // to 1.
    if (!(volume > 0.0f))
        volume = 0.0f;
    else if (volume > 1.0f)
        volume = 1.0f;
    // NaN equals nothing, so a reset queuedVolume always lets the next value through.
    if (volume == module.queuedVolume)
        return;
    module.queuedVolume = volume;
    BGMusicSetVolume(volume);
}

void Activate()
{
    MusicModule& module = GetModule();
    if (module.active || module.shutDown || !module.enabled)
        return;
    // Checked before the device is acquired, so a refused activation holds nothing.
    if (Platform::IsOtherMusicPlaying() && !module.override)
        return;
    if (!module.holdsDevice)
    {
        // Without a device the module stays inactive (reported once).
        if (!AudioDevice::Acquire())
            return;
        module.holdsDevice = true;
    }
    BGMusicOff();
    module.queuedVolume = std::numeric_limits<float>::quiet_NaN();
    ApplyVolume();
    module.active = true;
}

void Deactivate()
{
    MusicModule& module = GetModule();
    BGMusicPlayOnce(false);
    BGMusicStop();
    // The current track stays at the front, ready to restart from the beginning.
    if (Track* track = Current())
        StopTrackForLater(track);
    BGMusicUnload();
    module.active = false;
    if (module.holdsDevice)
    {
        module.holdsDevice = false;
        AudioDevice::Release();
    }
}

void StopCurrentWithMode(bool flag, int playMode)
{
    MusicModule& module = GetModule();
    if (!module.initialised || module.shutDown)
        return;
    if (Track* track = Current())
    {
        // The mode is set before stopping so that the Refresh below pops the track and, for
        // OnceThenNext, starts the next one.
        track->playMode = playMode;
        StopTrack(track, flag);
    }
    Music::Refresh();
}
} // namespace

void Music::Initialize(bool enabled)
{
    MusicModule& module = GetModule();
    if (module.initialised || module.shutDown)
        return;
    module.initialised = true;
    module.enabled = enabled;
    BGMusicStart();
    // From here Refresh runs on every animating frame through OnFrame, until Shutdown
    // unsubscribes.
    FrameEvents::Animating.Subscribe(Action<float>(&module, &MusicModule::OnFrame));
}

bool Music::IsInitialized()
{
    return GetModule().initialised;
}

bool Music::IsEnabled()
{
    return GetModule().enabled;
}

bool Music::IsActive()
{
    return GetModule().active;
}

void Music::SetEnabled(bool enabled, bool override)
{
    MusicModule& module = GetModule();
    module.enabled = enabled;
    module.override = override;
    Refresh();
}

void Music::SetVolume(float volume)
{
    // Takes effect at the next ApplyVolume, which comes from Refresh.
    GetModule().volume = volume;
}

float Music::GetVolume()
{
    return GetModule().volume;
}

ParamFactorSet& Music::GetVolumeFactors()
{
    return GetModule().factors;
}

int Music::Play(std::string const& name, int queueMode, int playMode, float first, float second)
{
    MusicModule& module = GetModule();
    if (!module.initialised || module.shutDown)
        return -1;
    // Become active first, so that a play right after start-up starts.
    Activate();
    // When disabled, the track is still queued and gets an id; -1 comes only when the module is
    // enabled and activation failed because the device did.
    if (module.enabled && !module.active && AudioDevice::HasFailed())
        return -1;
    Track* track = MakeTrack(name, playMode, first, second);
    const int id = track->id;
    if (queueMode == MusicQueueMode::Append)
    {
        module.queue.push_back(track);
        // An appended track starts only when it is the only one; otherwise it waits for Refresh to
        // reach it.
        if (module.queue.size() == 1)
            StartTrack(track);
    }
    else if (queueMode == MusicQueueMode::Interrupt)
    {
        if (Track* current = Current())
            StopTrackForLater(current);
        module.queue.push_front(track);
        StartTrack(track);
    }
    else
    {
        // Any other queue mode replaces the whole queue: the current track is stopped and every
        // track is deleted.
        if (Track* current = Current())
            StopTrack(current, false);
        for (Track* old : module.queue)
            delete old;
        module.queue.clear();
        module.queue.push_back(track);
        StartTrack(track);
    }
    Refresh();
    return id;
}

int Music::GetTrackState(int id)
{
    for (Track* track : GetModule().queue)
        if (track->id == id)
            return BGMusicLoopsStateIs(id) ? MusicTrackState::Playing : MusicTrackState::Waiting;
    return MusicTrackState::Absent;
}

void Music::StopCurrent(bool flag, float)
{
    StopCurrentWithMode(flag, MusicPlayMode::Once);
}

void Music::StopCurrentAndContinue(bool flag, float)
{
    StopCurrentWithMode(flag, MusicPlayMode::OnceThenNext);
}

void Music::StopAll(bool flag, float)
{
    MusicModule& module = GetModule();
    if (!module.initialised || module.shutDown || module.queue.empty())
        return;
    Track* current = module.queue.front();
    // Keeps only the front track and deletes the rest, so when Refresh pops it after the stop,
    // OnceThenNext finds an empty queue and starts nothing.
    for (size_t i = 1; i < module.queue.size(); ++i)
        delete module.queue[i];
    module.queue.clear();
    module.queue.push_back(current);
    current->playMode = MusicPlayMode::OnceThenNext;
    StopTrack(current, flag);
    Refresh();
}

int Music::Queue(std::string const& name, bool atBack, int playMode, float first, float second)
{
    MusicModule& module = GetModule();
    if (!module.initialised || module.shutDown)
        return -1;
    Track* track = MakeTrack(name, playMode, first, second);
    const int id = track->id;
    // Nothing is started here, and Refresh acts only on whichever track is at the front.
    if (atBack)
        module.queue.push_back(track);
    else
        module.queue.push_front(track);
    Refresh();
    return id;
}

void Music::RestartCurrent()
{
    MusicModule& module = GetModule();
    Track* track = Current();
    if (!module.initialised || module.shutDown || !track)
        return;
    // Acts only on a front track that is both started and paused; otherwise the call just
    // refreshes.
    if (track->started && track->paused)
    {
        track->paused = false;
        BGMusicPlayOnce(true);
        module.restartedOnce.Raise(track->name);
    }
    Refresh();
}

void Music::StartOrRestartCurrent()
{
    MusicModule& module = GetModule();
    Track* track = Current();
    if (!module.initialised || module.shutDown || !track)
        return;
    // A track never started, or stopped for later, starts again from its load.
    if (!track->started && !track->wasStarted)
    {
        StartTrack(track);
    }
    else if (track->started && track->paused)
    {
        track->paused = false;
        BGMusicPlayLooped();
        module.restartedLooped.Raise(track->name);
    }
    Refresh();
}

void Music::StartOrRestartCurrent(float first)
{
    if (Track* track = Current())
        track->floats[0] = first;
    StartOrRestartCurrent();
}

int Music::GetQueueLength()
{
    return int(GetModule().queue.size());
}

void Music::Refresh(float)
{
    MusicModule& module = GetModule();
    // Told on every refresh, before the early returns below.
    NotifyMusicPlaying(module.initialised && module.enabled && !module.shutDown);
    if (!module.initialised || module.shutDown)
        return;
    if (!module.enabled)
    {
        if (module.active)
            Deactivate();
        return;
    }
    if (!module.active)
        Activate();
    if (!module.active)
        return;
    ApplyVolume();
    Track* track = Current();
    if (!track)
        return;
    // A started, unpaused track whose music has stopped has played out, so it is stopped here and
    // popped in the next step.
    if (track->started && !track->paused && !BGMusicIsPlaying())
        StopTrack(track, false);
    if (!track->started && track->wasStarted)
    {
        // Popped before the next track starts, so that track becomes the front and Current()
        // returns it.
        module.queue.pop_front();
        if (track->playMode == MusicPlayMode::OnceThenNext && !module.queue.empty())
            StartTrack(module.queue.front());
        delete track;
    }
}

void Music::Shutdown()
{
    MusicModule& module = GetModule();
    if (module.shutDown)
        return;
    // Final: every entry point checks shutDown, and the queue is kept until the module is
    // destroyed.
    module.shutDown = true;
    module.active = false;
    FrameEvents::Animating.Unsubscribe(&module);
    BGMusicShutdown();
    if (module.holdsDevice)
    {
        module.holdsDevice = false;
        AudioDevice::Release();
    }
}

Event<std::string const&>& Music::Started()
{
    return GetModule().started;
}

Event<std::string const&>& Music::Stopped()
{
    return GetModule().stopped;
}

Event<std::string const&>& Music::RestartedOnce()
{
    return GetModule().restartedOnce;
}

Event<std::string const&>& Music::RestartedLooped()
{
    return GetModule().restartedLooped;
}

} // namespace Audio
} // namespace Vexel
