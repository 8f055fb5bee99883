// The 19 movement behaviours behind Enemy: each is a small state machine
// kept in the enemy's 16 movement bytes (byte 0 the behaviour, byte 1 the
// ticks since the last hit, the rest the behaviour's own state), with an
// initialiser fed by the kind's constants and an update run once per tick.
// Behaviours that launch other enemies append spawn requests.
#pragma once

#include "game/simulation/SpawnRequest.h"

#include <cstdint>
#include <vector>

class Enemy;

namespace Vexel
{
class Random;
}

// The behaviours by name, as movement byte 0 holds them.
struct MovementBehaviour
{
    enum Enum
    {
        Drift = 0,
        TwoPhaseDrift = 1,
        Homing = 2,
        SnakeHead = 3,
        CyclingDrift = 4,
        Segment = 5,
        Carrier = 6,
        Builder = 7,
        Splicer = 8,
        Lockdown = 9,
        Driller = 10,
        Converter = 11,
        Hive = 12,
        Starburst = 13,
        Beacon = 14,
        Pillar = 15,
        BossPatternOne = 16,
        BossPatternTwo = 17,
        BossPatternThree = 18,
        Count = 19
    };
};

struct MovementContext
{
    std::vector<SpawnRequest>& requests;
    Enemy const* leaders; // the array the leader index refers to, or null
    int leaderCount;
    int ownIndex;
    Vexel::Random& random;
    float speedFactor; // step / 256
    bool wholeStep;
};

// The behaviour of a kind (Drift for a number outside the kinds).
int GetKindBehaviour(int kind);

// Fills the movement bytes of a freshly placed enemy of request.kind; some
// kinds draw their mirroring or side from random.
void InitMovement(Enemy& enemy, SpawnRequest const& request, Vexel::Random& random);

// One tick of the enemy's behaviour.
void UpdateMovement(Enemy& enemy, MovementContext& context);

// The behaviour's death action: a hive's brood, one request per unit of its
// spawn counter; nothing for the others.
void RunDeathAction(Enemy& enemy, std::vector<SpawnRequest>& requests, Vexel::Random& random);

// True when the bytes could have come from InitMovement and updates: a
// known behaviour, launched kinds in the table (or none), non-zero periods
// where they divide, finite floats.
bool IsMovementValid(uint8_t const* movement);
