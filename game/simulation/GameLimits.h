// How far the counters of one game can go. Play stops each counter at its
// limit instead of wrapping, and a saved game beyond one is refused: no game
// gets there, so such a file was made by hand or damaged, and its numbers
// would wrap on their way to the results, the score tables and the online
// scores. The limits are generous: they follow from the game's rules for a
// game played without a break for two years.
#pragma once

#include "game/simulation/Simulation.h"

#include <cstdint>
#include <limits>

namespace GameLimits
{
// Two years of play; a game lasting days is far inside.
constexpr int32_t kMaxSeconds = 2 * 365 * 24 * 3600;
// The ticks of 1/30 s in that time: no wave state lasts longer.
constexpr int32_t kMaxTicks = kMaxSeconds * 30;
// Every wave waits out an intermission of 72 ticks before it runs, and a
// game starts at wave 100 at most; 64 ticks a wave leaves room.
constexpr int32_t kMaxWaveNumber = kMaxTicks / 64;
// Three to start with, and one more every tenth wave of the endless modes.
constexpr int32_t kMaxCannonCharges = 3 + kMaxWaveNumber / 10;
// Auto-fire shoots one bullet a tick and a bullet hits one enemy, so kills
// stay near one a tick (1.9 billion in two years); the beam's rare sweeps
// add little, and the rest of the 32 bits is margin.
constexpr int32_t kMaxKills = 2000000000;
// A kill adds the wave number times the kind's multiplier step (10 at most)
// to the multiplier, and nothing else raises it.
constexpr int kMaxMultiplierStep = 10;
constexpr int64_t kMaxMultiplier = 1 + int64_t(kMaxKills) * kMaxWaveNumber * kMaxMultiplierStep;
// The score tables hold a signed 64-bit score.
constexpr uint64_t kMaxScore = uint64_t(std::numeric_limits<int64_t>::max());
// The population grows by at most 250000 a tick of intermission.
constexpr uint64_t kMaxPopulation = Simulation::kStartPopulation + uint64_t(kMaxTicks) * 250000u;
// Casualties count at most the whole population grown, and a surrender
// adds its own toll.
constexpr uint64_t kMaxCasualties = 2 * kMaxPopulation;
} // namespace GameLimits
