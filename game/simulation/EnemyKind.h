// The 55 enemy kinds by name, for the kind numbers of EnemyType's table and
// of every enemy, request and spawn record. Red kinds first, then Green, then
// the tutorial's targets. Kinds that share a name in the table are told apart
// here: the Red and Green Carriers and Carrier Bosses by faction; the Snakes,
// Predators and Gunships by the side they turn or drift to: mirrored, not, or
// drawn at random as each appears.
#pragma once

struct EnemyKind
{
    enum Enum
    {
        // Red.
        Peon = 0,
        Drifter = 1,
        Hulk = 2,
        Streamer = 3,
        Speeder = 4,
        SnakeMirrored = 5,
        Snake = 6,
        SnakeRandomSide = 7,
        SnakeBody = 8,
        RedCarrier = 9,
        Blocker = 10,
        Builder = 11,
        Splicer = 12,
        HalfSplicer = 13,
        Driller = 14,
        DrillerBomb = 15,
        Hive = 16,
        ChevronBoss = 17,
        ChevronBoss2 = 18,
        MissileBoss = 19,
        MissileBoss2 = 20,
        RedCarrierBoss = 21,
        RedCarrierBoss2 = 22,
        SnakeBoss = 23,
        SnakeBoss2 = 24,
        // Green.
        Expendable = 25,
        Wanderer = 26,
        Wanderer2 = 27,
        Proven = 28,
        Missile = 29,
        PredatorMirrored = 30,
        Predator = 31,
        PredatorRandomSide = 32,
        PredatorBody = 33,
        GunshipMirrored = 34,
        Gunship = 35,
        GunshipRandomSide = 36,
        GreenCarrier = 37,
        Starburst = 38,
        Lockdown = 39,
        LockdownRing = 40,
        Converter = 41,
        Beacon = 42,
        Pillar = 43,
        GreenCarrierBoss = 44,
        GreenCarrierBoss2 = 45,
        StarburstBoss = 46,
        StarburstBoss2 = 47,
        PredatorBoss = 48,
        PredatorBoss2 = 49,
        ExpendableBoss = 50,
        ExpendableBoss2 = 51,
        // The tutorial's targets (Red).
        BasicTarget = 52,
        CannonLargeTarget = 53,
        CannonFodder = 54,
        Count = 55,
        // In a behaviour's launched kinds: launches nothing.
        None = 255
    };
};
