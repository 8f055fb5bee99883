/*
 * Drives the looping charge sound of a cannon beam. Update ramps charge and pulse up, wraps phase
 * in [0, 1), and eases volume and pitch toward targets set by charge times level. Discharge starts
 * level falling, and the loop starts or stops as volume crosses 0.005.
 */
#include "game/simulation/SimBeamChargeLine.h"

#include "engine/core/VectorMath.h"
#include "game/audio/GameSounds.h"

#include <cmath>

namespace
{

using Vexel::kTwoPi;

} // namespace

SimBeamChargeLine::SimBeamChargeLine()
    : level(1.0f), discharging(false), withSound(false), charge(0.0f), pulse(0.0f), phase(0.0f),
      soundHandle(-1), volume(0.0f), pitch(0.05f)
{
}

SimBeamChargeLine::~SimBeamChargeLine()
{
    if (soundHandle != -1)
        GameSounds::Stop(soundHandle);
}

void SimBeamChargeLine::Discharge(bool sound)
{
    // Only the first call counts; later calls neither replay the shot nor change withSound.
    if (discharging)
        return;
    discharging = true;
    withSound = sound;
    if (withSound)
        GameSounds::Play(GameSound::CannonShot, 1.0f, 1.0f);
}

void SimBeamChargeLine::Update(float dt)
{
    if (discharging)
        level -= 1.76f * dt;
    charge = charge + 2.2f * dt;
    if (charge > 1.0f)
        charge = 1.0f;
    pulse += 0.75f * dt;
    if (!(pulse < 1.0f))
        pulse = 1.0f;
    phase += 0.87f * dt;
    phase -= std::trunc(phase);

    const float e = charge * level;
    const float w = sinf(phase * kTwoPi);
    // Easing covers 16% of the gap per call, not per second, so its speed follows how often Update
    // runs.
    volume += ((e * 0.25f + w * 0.06f) - volume) * 0.16f;
    const float p = e > 0.01f ? pulse * 0.09f : 0.0f;
    pitch += ((e * 0.12f + 0.22f + p * w * 0.06f) - pitch) * 0.16f;

    if (volume <= 0.005f)
    {
        if (soundHandle != -1)
        {
            GameSounds::Stop(soundHandle);
            soundHandle = -1;
        }
    }
    else if (soundHandle == -1)
        soundHandle = GameSounds::Play(GameSound::CannonCharge, volume, pitch);

    if (soundHandle != -1)
        GameSounds::SetVolumeAndPitch(soundHandle, volume, pitch);
}
