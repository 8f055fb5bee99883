// How a wave is turned when it is rotated (PickWaveRotation), by name, for the
// int rotation kinds of the level scripts and DesignedLevelStyle.
#pragma once

struct WaveRotation
{
    enum Enum
    {
        None = 0,       // never turned
        Half = 1,       // always half a turn
        HalfOrNone = 2, // half a turn or none, drawn
        Quarters = 3,   // a drawn multiple of a quarter turn
        Any = 4,        // any of the 256 steps, drawn; a level's default
    };
};
