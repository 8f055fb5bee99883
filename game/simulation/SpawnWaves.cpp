/*
 * Turns designed-level and tutorial groups into finished waves at the end of a spawn list. Each
 * wave call first expands the list and notes where the new records will begin. It then appends the
 * groups, and FinishWave adds the expansion's offset to the first new record's delay and stamps
 * speed and rotation on every new record. WaveSpeedByte and PickWaveRotation derive those two
 * bytes from a level style.
 */
#include "game/simulation/SpawnWaves.h"

#include "engine/core/Random.h"
#include "game/simulation/DesignedLevels.h"

#include <algorithm>

namespace
{

// Delays the first new record until the old groups end, then gives every new
// record the wave's speed and rotation.
void FinishWave(SpawnList& list, size_t first, uint16_t offset, uint8_t speed, uint8_t rotation)
{
    if (list.size() > first)
    {
        // Saturates: a wave may start late, never early.
        uint32_t delay = uint32_t(list[first].delay) + offset;
        // Example: a delay of 65000 with an offset of 1000 gives 66000, which is stored as 65535.
        list[first].delay = static_cast<uint16_t>(std::min<uint32_t>(delay, 65535));
    }
    for (size_t i = first; i < list.size(); ++i)
    {
        list[i].speed = speed;
        // Wraps in 8 bits: 200 plus 128 gives 72.
        list[i].angleStart = static_cast<uint8_t>(list[i].angleStart + rotation);
    }
}

} // namespace

uint8_t WaveSpeedByte(float speedScale, float difficultyFactor)
{
    float product = speedScale * 127.9f;
    product = product * difficultyFactor;
    // Only NaN fails this test, and it gets the slowest speed.
    if (product != product)
        return 1;
    // Clamped before the conversion so that no float is cast out of range.
    product = std::max(-1.0f, std::min(product, 1000.0f));
    // Example: scale 1 and factor 1 give 127.9, which truncates to 127, plus 1 gives 128.
    int speed = static_cast<int>(product) + 1;
    return static_cast<uint8_t>(std::max(1, std::min(speed, 255)));
}

uint8_t PickWaveRotation(int rotationKind, Vexel::Random* random)
{
    switch (rotationKind)
    {
    case WaveRotation::Half:
        return 128;
    case WaveRotation::HalfOrNone:
        if (random == nullptr)
            return 0;
        return random->Next(0, 127) > 63 ? 128 : 0;
    case WaveRotation::Quarters:
        if (random == nullptr)
            return 0;
        // Four buckets of 32 give 0, 64, 128 or 192.
        return static_cast<uint8_t>((random->Next(0, 127) / 32) * 64);
    case WaveRotation::Any:
        if (random == nullptr)
            return 0;
        return static_cast<uint8_t>(random->Next(0, 255));
    default:
        return 0;
    }
}

void AppendWave(SpawnList& list, int level, Vexel::Random* random, bool rotate, float difficultyFactor)
{
    DesignedLevelStyle style = {1.0f, WaveRotation::Any};
    uint16_t offset = ExpandSpawnList(list);
    // Taken after the expansion, so FinishWave touches only this wave's records.
    size_t first = list.size();
    AppendDesignedLevelGroups(list, level, style);
    uint8_t speed = WaveSpeedByte(style.speedScale, difficultyFactor);
    uint8_t rotation = PickWaveRotation(style.rotationKind, random);
    FinishWave(list, first, offset, speed, rotate ? rotation : 0);
}

void AppendTutorialWave(SpawnList& list, int step)
{
    // Built in a separate list so the main list is expanded only once the step is known to yield
    // groups.
    SpawnList wave;
    DesignedLevelStyle style = {1.0f, WaveRotation::None};
    if (!AppendTutorialGroups(wave, step, style))
        return;
    uint16_t offset = ExpandSpawnList(list);
    size_t first = list.size();
    list.insert(list.end(), wave.begin(), wave.end());
    FinishWave(list, first, offset, WaveSpeedByte(style.speedScale, 1.0f), 0);
}
