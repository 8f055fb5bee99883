// The wave scripts: the spawn groups of the 64 designed levels and of the
// tutorial's two waves, each with its speed scale and rotation kind.
// AppendWave and AppendTutorialWave finish the waves.
#pragma once

#include "game/simulation/SpawnList.h"
#include "game/simulation/WaveRotation.h"

const int kDesignedLevelCount = 64;

struct DesignedLevelStyle
{
    float speedScale; // 1.0 unless the level says otherwise
    int rotationKind; // WaveRotation: Any unless the level says otherwise
};

// Appends the groups of level 0..63 in script order and sets `style`; any
// other index appends nothing, leaves `style` as given and returns false.
bool AppendDesignedLevelGroups(SpawnList& list, int level, DesignedLevelStyle& style);

// The same for the tutorial's waves, steps 10 and 20 (never rotated).
bool AppendTutorialGroups(SpawnList& list, int step, DesignedLevelStyle& style);
