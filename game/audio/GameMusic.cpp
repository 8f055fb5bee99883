/*
 * Drives the game's music from one lazily built State. Play records a target track and a fade
 * direction, and Update moves the fade level and swaps in the pending track once the current one
 * has faded to zero or gone. Update runs every frame and once directly from Play. The fade level
 * is a ParamFactor that FirstUse adds to the music module's volume factors, so the module scales
 * its volume by it. Every module call goes through Player(), which SetPlayer can redirect, and
 * Save and Load handle the same seven fields in the same order.
 */
#include "game/audio/GameMusic.h"

#include "engine/audio/Music.h"
#include "engine/audio/ParamFactor.h"
#include "engine/core/FieldReader.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/FrameEvents.h"
#include "game/scores/GamePrefs.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <istream>
#include <ostream>

// Gives the frame event and the sound-on event a member-function target that forwards to the
// static fader and restart.
class GameMusic::GameMusicHelper
{
public:
    void OnUpdate(float dt) { GameMusic::Update(dt); }
    void OnSoundSwitchedOn() { GameMusic::Restart(); }
};

namespace
{

// Indexed by MusicTrack.
const char* const kTrackNames[MusicTrack::Count] = {"Menu", "InGame", "Tutorial", "Win"};
const int kTrackCount = MusicTrack::Count;

class ModulePlayer : public GameMusic::IMusicPlayer
{
public:
    int Play(std::string const& name, int queueMode, int playMode, float first, float second) override
    {
        return Vexel::Audio::Music::Play(name, queueMode, playMode, first, second);
    }
    int GetTrackState(int id) override { return Vexel::Audio::Music::GetTrackState(id); }
    void StopCurrent(bool flag, float fade) override { Vexel::Audio::Music::StopCurrent(flag, fade); }
};

struct State
{
    // Its value is the fade level.
    Vexel::Audio::ParamFactor volumeFactor{1.0f};
    // Level per second, applied only while the track plays: positive fades in, negative fades out,
    // zero holds.
    float fadeRate = 0.0f;
    int32_t currentTrack = MusicTrack::None;
    bool currentRepeat = false;
    // The id the module returned from the last Play; Update passes it to GetTrackState.
    int32_t musicId = -1;
    // Kept in seconds; FadeRate converts it only when the pending track starts.
    float pendingFadeIn = 0.33f;
    int32_t pendingTrack = MusicTrack::None;
    bool pendingRepeat = false;
    bool started = false;
    GameMusic::GameMusicHelper helper;
    ModulePlayer modulePlayer;
    // Null selects modulePlayer.
    GameMusic::IMusicPlayer* player = nullptr;
};

State& S()
{
    // Built on the first call, so every function here shares this one instance.
    static State state;
    return state;
}

GameMusic::IMusicPlayer& Player()
{
    return S().player ? *S().player : S().modulePlayer;
}

float Clamp01(float v)
{
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

void AddToLevel(float amount)
{
    Vexel::Audio::ParamFactor& level = S().volumeFactor;
    // The clamp keeps the level in 0..1, so 0.9 + 0.5 stops at 1.
    level.SetValue(Clamp01(level.GetValue() + amount));
}

// Once: the fade level joins the music volume and the fader runs every frame.
void FirstUse()
{
    State& s = S();
    if (s.started)
        return;
    s.started = true;
    // Starts silent rather than at the ParamFactor's initial 1, so the first track fades in unless
    // its fade-in is instant.
    s.volumeFactor.SetValue(0.0f);
    Vexel::Audio::Music::GetVolumeFactors().Add(&s.volumeFactor);
    Vexel::FrameEvents::Updating.Subscribe(
        Vexel::Action<float>(&s.helper, &GameMusic::GameMusicHelper::OnUpdate));
    GamePrefs::SoundSwitchedOn().Subscribe(
        Vexel::Action<>(&s.helper, &GameMusic::GameMusicHelper::OnSoundSwitchedOn));
}

void StartCurrent()
{
    State& s = S();
    // Replace drops whatever the module had queued; the returned id is what Update asks about.
    s.musicId = Player().Play(GameMusic::TrackName(s.currentTrack), Vexel::Audio::MusicQueueMode::Replace,
                              s.currentRepeat ? Vexel::Audio::MusicPlayMode::Repeat
                                              : Vexel::Audio::MusicPlayMode::OnceThenNext,
                              1.0f, 0.0f);
}

} // namespace

float GameMusic::FadeRate(float seconds)
{
    // Negative, zero and NaN lengths all give 1000, an effectively instant change; 0.5 s gives 2
    // per second, and 250 s is cut to 100 s, giving 0.01.
    if (!(seconds > 0.001f)) // also for NaN
        return 1000.0f;
    return 1.0f / (seconds < 100.0f ? seconds : 100.0f);
}

std::string GameMusic::TrackName(int track)
{
    // With set 0, track 2 is index 2, "Tutorial"; an index outside 0..3, track -1 included, yields
    // an empty name.
    int index = GamePrefs::GetMusicSet() * kTrackCount + track;
    return index >= 0 && index < kTrackCount ? kTrackNames[index] : "";
}

void GameMusic::Play(int track, bool repeat, float fadeOutSeconds, float fadeInSeconds)
{
    FirstUse();
    State& s = S();
    // Same track: no fade-out, the rate turns positive from the fade-in length, and any pending
    // change is dropped.
    if (track == s.currentTrack)
    {
        s.pendingTrack = MusicTrack::None;
        s.currentRepeat = repeat;
        s.fadeRate = FadeRate(fadeInSeconds);
    }
    else
    {
        // Different track: the current one fades out and the target waits; if nothing is current,
        // the Update below starts it at once.
        s.pendingFadeIn = fadeInSeconds;
        s.pendingTrack = track;
        s.pendingRepeat = repeat;
        s.fadeRate = -FadeRate(fadeOutSeconds);
    }
    // Update raises dt 0 to 0.005, so this call also nudges the level.
    Update(0.0f);
}

void GameMusic::Restart()
{
    State& s = S();
    // Nothing to restart while no track is current.
    if (s.currentTrack < 0)
        return;
    Player().StopCurrent(false, 1.0f);
    StartCurrent();
}

void GameMusic::Update(float dt)
{
    State& s = S();
    GamePrefs::RecheckOtherMusic();
    if (dt <= 0.005f)
        dt = 0.005f;
    // Half the step before the switch test and half after it.
    if (Player().GetTrackState(s.musicId) == Vexel::Audio::MusicTrackState::Playing)
        AddToLevel(s.fadeRate * dt * 0.5f);
    float level = s.volumeFactor.GetValue();
    // Example: Play(Menu, true, 12, 2) from InGame sets the rate to -1/12, so at about 60 frames a
    // second the level falls from 1 to 0 in about 12 s; Menu then starts at 0.5 per second and is
    // back at 1 after 2 s.
    if (s.currentTrack == MusicTrack::None || (level <= 0.0f && s.fadeRate < 0.0f) ||
        Player().GetTrackState(s.musicId) == Vexel::Audio::MusicTrackState::Absent)
    {
        s.currentTrack = MusicTrack::None;
        s.volumeFactor.SetValue(0.0f);
        // This range test also screens a pending track read by Load, which Load itself leaves
        // unchecked.
        if (s.pendingTrack >= 0 && s.pendingTrack < kTrackCount)
        {
            s.currentTrack = s.pendingTrack;
            s.pendingTrack = MusicTrack::None;
            s.currentRepeat = s.pendingRepeat;
            s.pendingRepeat = false;
            s.fadeRate = FadeRate(s.pendingFadeIn);
            // A rate above 100 means a fade-in under 0.01 s, so the level jumps to 1 instead of
            // ramping.
            if (s.fadeRate > 100.0f)
                s.volumeFactor.SetValue(1.0f);
            StartCurrent();
        }
    }
    // Uses the possibly new id, so a just-started track gets this half only once the module
    // reports it Playing.
    if (Player().GetTrackState(s.musicId) == Vexel::Audio::MusicTrackState::Playing)
        AddToLevel(s.fadeRate * dt * 0.5f);
}

void GameMusic::Save(std::ostream& stream)
{
    State const& s = S();
    Vexel::IO::FieldWriter write(stream);
    // The widths and order here must match the reads in Load.
    write.Write<float>(s.volumeFactor.GetValue());
    write.Write<float>(s.fadeRate);
    write.Write<int32_t>(s.currentTrack);
    write.Write<uint8_t>(s.currentRepeat ? 1 : 0);
    write.Write<float>(s.pendingFadeIn);
    write.Write<int32_t>(s.pendingTrack);
    write.Write<uint8_t>(s.pendingRepeat ? 1 : 0);
}

void GameMusic::Load(std::istream& stream)
{
    FirstUse();
    State& s = S();
    // Stops the old track while its id is still known, before musicId is cleared.
    if (s.currentTrack >= 0)
        Player().StopCurrent(false, 1.0f);
    // A short stream keeps what could be read; the rest means "no music".
    float level = 0.0f, rate = 0.0f, fadeIn = 0.33f;
    int32_t current = -1, pending = -1;
    uint8_t currentRepeat = 0, pendingRepeat = 0;
    Vexel::IO::FieldReader read(stream);
    read.Read(level);
    read.Read(rate);
    read.Read(current);
    read.Read(currentRepeat);
    s.musicId = -1;
    read.Read(fadeIn);
    read.Read(pending);
    read.Read(pendingRepeat);
    // Damaged numbers must not poison the music volume.
    s.volumeFactor.SetValue(std::isfinite(level) ? Clamp01(level) : 0.0f);
    s.fadeRate = std::isfinite(rate) ? rate : 0.0f;
    s.currentTrack = current >= MusicTrack::None && current < kTrackCount ? current : MusicTrack::None;
    s.currentRepeat = currentRepeat != 0;
    s.pendingFadeIn = fadeIn;
    s.pendingTrack = pending;
    s.pendingRepeat = pendingRepeat != 0;
    if (s.currentTrack >= 0)
        StartCurrent();
}

float GameMusic::GetFadeLevel()
{
    return S().volumeFactor.GetValue();
}
float GameMusic::GetFadeRate()
{
    return S().fadeRate;
}
int GameMusic::GetCurrentTrack()
{
    return S().currentTrack;
}
int GameMusic::GetPendingTrack()
{
    return S().pendingTrack;
}
int GameMusic::GetMusicId()
{
    return S().musicId;
}

GameMusic::IMusicPlayer* GameMusic::SetPlayer(IMusicPlayer* player)
{
    IMusicPlayer* previous = S().player;
    S().player = player;
    return previous;
}

void GameMusic::Reset()
{
    State& s = S();
    // Before FirstUse the level is 1, as at construction; after it, 0, as FirstUse left it. The
    // registration and subscriptions stay.
    s.volumeFactor.SetValue(s.started ? 0.0f : 1.0f);
    s.fadeRate = 0.0f;
    s.currentTrack = MusicTrack::None;
    s.currentRepeat = false;
    s.musicId = -1;
    s.pendingFadeIn = 0.33f;
    s.pendingTrack = MusicTrack::None;
    s.pendingRepeat = false;
}
