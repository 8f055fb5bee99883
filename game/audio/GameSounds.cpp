/*
 * Plays the nine effects from a table of fixed rows, one per GameSound id. Play looks up the row,
 * creates that row's Effect on first use and keeps it in a file-level array. It then jitters
 * volume and pitch with a generator of its own before handing them to the effect. Stop and
 * SetVolumeAndPitch offer a handle to every created effect, because a handle does not say which
 * effect owns it. An optional observer hears each call first, with the caller's arguments.
 */
#include "game/audio/GameSounds.h"

#include "engine/audio/Effect.h"
#include "engine/core/Random.h"
#include "game/audio/GameSoundTable.h"

namespace
{

// Indexed by GameSound.
const GameSoundEntry kSounds[GameSoundTable::kCount] = {
    /* SmallExplosion */ {4, 1.21f, 0.45f, 0.45f, 0.2f, 50, 0, 0, "explosion_rcq1"},
    /* HeavyExplosion */ {4, 0.68f, 0.38f, 0.7f, 0.2f, 60, 0, 0, "explosion_rcq2"},
    /* BossExplosion */ {3, 0.8f, 0.4f, 0.9f, 0.1f, 70, 0, 0, "explosion_rcq5"},
    /* MediumExplosion */ {3, 0.8f, 0.4f, 0.68f, 0.18f, 80, 0, 0, "explosion_rcq4"},
    /* BulletHit */ {3, 0.52f, 0.38f, 0.52f, 0.24f, 10, 0, 0, "explosion_rcq0"},
    /* CannonCharge */ {2, 1.0f, 0.0f, 1.0f, 0.0f, 110, 1, 0, "beam_charge"},
    /* CannonShot */ {1, 0.9f, 0.15f, 0.95f, 0.0f, 120, 0, 0, "beam_fire__81103__Pellwick__Blast_Revisited"},
    /* AutoFire */ {1, 1.0f, 0.0f, 1.0f, 0.0f, 130, 1, 0, "laserfire"},
    /* MenuBeep */ {2, 1.0f, 0.0f, 1.0f, 0.0f, 100, 0, 0, "sfx_menubeep"},
};

// Created at their first play and kept until exit.
Vexel::Audio::Effect* effects[GameSoundTable::kCount] = {};

// Null means no observer; otherwise each public call reports to it before doing anything else.
GameSounds::IObserver* observer = nullptr;

// The sound set's own generator, used only for the jitter.
Vexel::Random& JitterRandom()
{
    // The fixed seeds give the same jitter sequence in every run.
    static Vexel::Random random(1, 123184);
    return random;
}

} // namespace

namespace GameSoundTable
{

GameSoundEntry const* Entry(int id)
{
    return id >= 0 && id < kCount ? &kSounds[id] : nullptr;
}

void Jitter(GameSoundEntry const& entry, Vexel::Random& random, float volume, float pitch, float& outVolume,
            float& outPitch)
{
    // Example: SmallExplosion at caller volume 1 sounds between 0.45 and 0.65, at pitch between
    // 1.21 and 1.66 times the caller's.
    outVolume = (entry.volumeBase + random.NextFloat(0.0f, entry.volumeJitter)) * volume;
    outPitch = (entry.pitchBase + random.NextFloat(0.0f, entry.pitchJitter)) * pitch;
}

Vexel::Audio::Effect* CreatedEffect(int id)
{
    // The Entry test keeps the id in range before indexing effects.
    return Entry(id) ? effects[id] : nullptr;
}

} // namespace GameSoundTable

namespace GameSounds
{

int Play(int id, float volume, float pitch)
{
    // The observer sees even an invalid id, before the lookup rejects it.
    if (observer)
        observer->OnPlay(id, volume, pitch);
    GameSoundEntry const* entry = GameSoundTable::Entry(id);
    if (!entry)
        return -1;
    // Created once per id from its row; later plays reuse it.
    if (!effects[id])
        effects[id] = new Vexel::Audio::Effect(entry->asset, entry->instances, 1.0f, entry->priority,
                                               entry->perInstanceSounds != 0, entry->mode);
    float v, p;
    GameSoundTable::Jitter(*entry, JitterRandom(), volume, pitch, v, p);
    return effects[id]->Play(v, p);
}

void Stop(int handle)
{
    if (observer)
        observer->OnStop(handle);
    // Effects not yet created are skipped; each created one receives the handle.
    for (Vexel::Audio::Effect* effect : effects)
        if (effect)
            effect->Stop(handle);
}

void SetVolumeAndPitch(int handle, float volume, float pitch)
{
    if (observer)
        observer->OnSetVolumeAndPitch(handle, volume, pitch);
    for (Vexel::Audio::Effect* effect : effects)
        if (effect)
        {
            effect->SetVolume(handle, volume);
            effect->SetPitch(handle, pitch);
        }
}

void PlayMenuBeep(int variant)
{
    // Variant 0 plays higher, 1 lower, and any other value at pitch 1.0.
    float pitch = variant == 0 ? 1.2f : (variant == 1 ? 0.8f : 1.0f);
    Play(GameSound::MenuBeep, 1.2f, pitch);
}

IObserver* SetObserver(IObserver* newObserver)
{
    IObserver* previous = observer;
    observer = newObserver;
    return previous;
}

} // namespace GameSounds
