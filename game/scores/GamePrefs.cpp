/*
 * Keeps every preference in one function-static record, filled from the save file on first access
 * and written back only by Save. Load applies the defaults once and retries the file on each call
 * until one exists. After a read it pushes the volumes and the sound switch out through the
 * events, so listeners get the values without calling in. Setters change memory only, though the
 * volume setters also raise their event. SetSoundEnabled and RecheckOtherMusic tie the switch to
 * whether another application is playing music.
 */
#include "game/scores/GamePrefs.h"

#include "engine/core/File.h"
#include "engine/core/Platform.h"
#include "game/scores/PrefsFile.h"

namespace
{
struct PrefsState
{
    PrefsRecord values;
    bool otherMusic = false; // another application played music when the defaults were applied
    bool defaultsApplied = false;
    // Set once the no-file path has raised the default sound switch, so repeated reads without a
    // file don't raise it again.
    bool soundSetWithoutFile = false;
    bool loaded = false; // the file has been read
};

PrefsState& State()
{
    static PrefsState state;
    return state;
}

void EnableAudio(bool enabled)
{
    // false marks a switch that did not come from the player.
    GamePrefs::SoundSwitched().Raise(enabled, false);
}

void ApplyMusicVolume(float volume)
{
    // The record changes before the event, so a listener that reads the volume back gets the new
    // one.
    State().values.musicVolume = volume;
    GamePrefs::MusicVolumeChanged().Raise(volume);
}

void ApplySoundVolume(float volume)
{
    State().values.effectsVolume = volume;
    GamePrefs::SoundVolumeChanged().Raise(volume);
}
} // namespace

namespace GamePrefs
{

void Load()
{
    PrefsState& state = State();
    // Once a file has been read, or written by Save, nothing more is read.
    if (state.loaded)
        return;
    if (!state.defaultsApplied)
    {
        state.defaultsApplied = true;
        // Sampled here and in RecheckOtherMusic; SetSoundEnabled clears it.
        state.otherMusic = Vexel::Platform::IsOtherMusicPlaying();
        ApplyMusicVolume(1.0f);
        ApplySoundVolume(1.0f);
    }
    Vexel::IO::File::RemoveLeftovers(PrefsRecord::FileName);
    int size = 0;
    uint8_t* bytes = Vexel::IO::File::ReadSavedFile(PrefsRecord::FileName, &size);
    if (size < 0)
    {
        // No file yet: sound follows the defaults until the first save, and
        // only the read is tried again.
        if (!state.soundSetWithoutFile)
        {
            state.soundSetWithoutFile = true;
            EnableAudio(!state.otherMusic);
        }
        return;
    }
    state.loaded = true;
    // Reads into a copy seeded with the current values, so an OtherVersion result can be dropped
    // without touching memory.
    PrefsRecord read = state.values;
    const PrefsReadResult::Enum result = ReadPrefsFile(bytes, size, read);
    delete[] bytes;
    // Any other result, including a damaged file, is taken over and its volumes are applied.
    if (result != PrefsReadResult::OtherVersion)
    {
        state.values = read;
        ApplySoundVolume(read.effectsVolume);
        ApplyMusicVolume(read.musicVolume);
    }
    // Runs even when the file's version was rejected, so the sound switch always reaches the audio
    // after the first read.
    EnableAudio(state.values.soundEnabled && !state.otherMusic);
}

void Save()
{
    // Reads the file first if that has not happened yet, so the values written are the loaded ones
    // rather than bare defaults.
    Load();
    PrefsRecord record = State().values;
    // What is on disk now matches what is in memory: no need to read it. A
    // failed save leaves that as it was; the values stay in memory and go
    // out again at the next save point.
    const std::string bytes = WritePrefsFile(record);
    if (Vexel::IO::File::WriteAllBytes(PrefsRecord::FileName, bytes.data(), bytes.size()))
        State().loaded = true;
}

std::string GetPlayerName()
{
    Load();
    return State().values.playerName;
}

void SetPlayerName(std::string const& name)
{
    Load();
    State().values.playerName = name;
}

bool GetVibration()
{
    Load();
    return State().values.vibration;
}

void SetVibration(bool on)
{
    Load();
    State().values.vibration = on;
}

bool IsSoundEnabled()
{
    Load();
    // E.g. sound switched on in the record but another app's music detected at load reports false.
    return State().values.soundEnabled && !State().otherMusic;
}

bool GetSoundEnabled()
{
    return IsSoundEnabled();
}

Vexel::Event<>& SoundSwitchedOn()
{
    static Vexel::Event<> event;
    return event;
}

Vexel::Event<bool, bool>& SoundSwitched()
{
    static Vexel::Event<bool, bool> event;
    return event;
}

Vexel::Event<float>& MusicVolumeChanged()
{
    static Vexel::Event<float> event;
    return event;
}

Vexel::Event<float>& SoundVolumeChanged()
{
    static Vexel::Event<float> event;
    return event;
}

void SetSoundEnabled(bool on)
{
    Load();
    PrefsState& state = State();
    // The player's choice wins over the detected music for the rest of the run.
    state.otherMusic = false;
    state.values.soundEnabled = on;
    // true marks the player's choice.
    SoundSwitched().Raise(on, true);
    if (on)
        SoundSwitchedOn().Raise();
}

void RecheckOtherMusic()
{
    PrefsState& state = State();
    // Acts only when music was detected and has since stopped. SetSoundEnabled then clears
    // otherMusic, so this reapplies the switch at most once.
    if (state.otherMusic && !Vexel::Platform::IsOtherMusicPlaying())
        SetSoundEnabled(state.values.soundEnabled);
}

float GetMusicVolume()
{
    Load();
    return State().values.musicVolume;
}

void SetMusicVolume(float volume)
{
    Load();
    ApplyMusicVolume(volume);
}

float GetSoundVolume()
{
    Load();
    return State().values.effectsVolume;
}

void SetSoundVolume(float volume)
{
    Load();
    ApplySoundVolume(volume);
}

bool IsTiltInUse()
{
    return GetTiltControls() && Vexel::Platform::HasTiltSensor();
}

bool GetTiltControls()
{
    Load();
    return State().values.tiltControls;
}

void SetTiltControls(bool on)
{
    Load();
    State().values.tiltControls = on;
}

bool GetTargetLocks()
{
    Load();
    return State().values.targetLocks;
}

void SetTargetLocks(bool on)
{
    Load();
    State().values.targetLocks = on;
}

bool GetTargetSweep()
{
    Load();
    return State().values.targetSweep;
}

void SetTargetSweep(bool on)
{
    Load();
    State().values.targetSweep = on;
}

int32_t GetStartingWave()
{
    Load();
    return State().values.startingWave;
}

void SetStartingWave(int32_t wave)
{
    Load();
    State().values.startingWave = wave;
}

int32_t GetMusicSet()
{
    Load();
    return 0;
}

void SetMusicSet(int32_t set)
{
    Load();
    State().values.musicSet = set;
}

bool IsFirstRunDone()
{
    Load();
    return State().values.firstRunDone;
}

bool GetFirstRunDone()
{
    return IsFirstRunDone();
}

void MarkFirstRunDone()
{
    Load();
    State().values.firstRunDone = true;
    // Saves at once, unlike the other setters.
    Save();
}

Vector3 GetTiltReference()
{
    Load();
    return State().values.tiltReference;
}

void SetTiltReference(Vector3 const& reference)
{
    Load();
    State().values.tiltReference = reference;
}

bool GetSubmitOnline()
{
    Load();
    return State().values.submitOnline;
}

void SetSubmitOnline(bool on)
{
    Load();
    State().values.submitOnline = on;
}

void Unload()
{
    // Also resets defaultsApplied and loaded, so the next accessor reapplies the defaults and
    // raises the volume and sound events again.
    State() = PrefsState();
}

} // namespace GamePrefs
