/*
 * Gives every enemy kind its movement. A kind's row in kKinds names one behaviour and its
 * parameters, and kBehaviours gives each behaviour a fill, an update, a check of loaded bytes and,
 * for the hive only, a death action. InitMovement picks the enemy's side, then the behaviour's
 * fill packs a 16-byte state into the enemy's movement bytes: the behaviour in the first byte, the
 * ticks since the last hit in the second. UpdateMovement dispatches on that byte each step;
 * updates read the state, move the enemy, write the state back if it changed, and append spawn
 * requests to the context instead of creating enemies. IsMovementValid refuses loaded bytes an
 * update could not run on.
 */
#include "game/simulation/MovementBehaviours.h"

#include "engine/core/Random.h"
#include "engine/core/VectorMath.h"
#include "game/simulation/Enemy.h"
#include "game/simulation/EnemyKind.h"
#include "game/simulation/EnemyType.h"
#include "game/simulation/Packing.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace
{

using Vexel::kHalfPi;
using Vexel::kPi;
using Vexel::kTwoPi;
using Kind = EnemyKind::Enum;
using Behaviour = MovementBehaviour;
// NewState puts this in byte 1 of every state; UpdateConverter advances its timer only while that
// byte reads 0, so a new converter's timer stands still until the byte becomes 0.
const uint8_t kNotHit = 255; // the ticks since the last hit of a new enemy
// Packed speeds cover [0, 10.2]; signed ones [-10.2, 10.2].
const float kSpeedRange = 10.2f;
// The second boss pattern's side offset covers [-120, 120].
const float kOffsetRange = 120.0f;

// A behaviour number is stored in a byte and indexes kBehaviours, so the enemy record's count and
// this enum's must agree.
static_assert(Behaviour::Count == Enemy::kBehaviourCount, "the enemy record knows every behaviour");

// --- The kinds' parameters --------------------------------------------------

// What each behaviour takes from a kind, speeds unpacked. A kind's side
// (its row's SideRule) mirrors it: drift and two-phase kinds run their
// tangential speeds the other way, snake heads turn to side 1, cycling kinds
// drift the other way (and then do not flip).
struct Drift
{
    // vr is taken off the distance each step, so positive moves in; vt is divided by the distance
    // before it is added to the angle, so it is a speed along the circle, not a turn rate.
    float vr, vt; // radial and tangential speed
};
struct TwoPhaseDrift
{
    // Counted in enemy ticks: ticks % (crawlSteps + moveSteps) below crawlSteps means crawl. For
    // Expendable {7, 10}, ticks 0 to 6 crawl and 7 to 16 move, then the cycle repeats.
    uint8_t crawlSteps, moveSteps; // crawl, then move, in a cycle
    // Packed at fill time: the radial speeds must lie in [0, 10.2] and the tangential ones in
    // [-10.2, 10.2].
    float crawlVr, crawlVt, moveVr, moveVt;
};
struct Homing
{
    // Distance moved each step along the enemy's own facing, times the step's speed factor.
    float speed;
};
struct SnakeHead
{
    // Launched five times on the head's first update, each segment led by the head.
    Kind segmentKind;
};
struct CyclingDrift
{
    // Counted in enemy ticks like TwoPhaseDrift; in the slow part both speeds are multiplied by
    // 0.2.
    uint8_t fastSteps, slowSteps; // at full speed, then at a fifth
    float vr, vt;
    bool flip; // faces away from its path, unless mirrored
    // None for either means no segments or no shots: the Predator rows only trail segments and the
    // Gunship rows only shoot.
    Kind segmentKind, shotKind;
};
struct Segment // the start delay comes from the request
{
};
struct Carrier
{
    // Straight-in speed per step.
    float speed;
    Kind launched;
    // Every period ticks, on a whole step, the carrier launches count enemies spread over a
    // quarter turn.
    uint8_t period, count;
};
struct Builder
{
    // Inward speeds: fast for phases 0 to 59 of a 75-tick cycle, slow for 60 to 74.
    float fast, slow;
    // Placed 12 units outside the builder at phase 65.
    Kind launched;
};
// A child takes its sides and generation from its parent's request.
struct Splicer
{
    // Straight-in speed per step.
    float speed;
    // A child reads its sides from the request's first word and its generation from the second; a
    // parent starts at generation 0 with side 0, which splits both ways and does not drift.
    bool child;
    // splitKind is launched after tick 70, twice for side 0 or once for side 1 or 2; shotKind is
    // fired every shotPeriod ticks.
    Kind splitKind, shotKind;
    // shotMode 1 fires one shot along the facing, 2 fires two shots at three eighths of a turn
    // either side of it, and any other value fires none.
    uint8_t shotPeriod, shotMode;
};
struct Lockdown
{
    float speed;
    // As for Splicer: a ring takes its release sides and generation from its request's two words.
    bool child;
    // Released once, after tick 10, on each side still to release.
    Kind ringKind;
    // Shots come every shotPeriod ticks, on whole steps, while the enemy's health is above 0.
    uint8_t shotPeriod;
    Kind shotKind;
};
struct Driller
{
    // Straight-in speed until the stop distance.
    float speed;
    // Whole steps spent at the stop distance between bombs.
    uint8_t period;
    // Requested at the planet centre once per period.
    Kind launched;
};
struct Converter
{
    // Straight-in speed until the stop distance.
    float speed;
    // Launched each time the hit timer passes 2.5.
    Kind launched;
};
struct Hive
{
    float speed;
    // counter is the brood at start; it grows by one every interval whole steps until it reaches
    // limit.
    uint8_t counter, interval, limit;
    // Spawned counter times when the hive dies.
    Kind deathKind;
};
struct Starburst
{
    float speed;
    // Ticks per spin cycle; the six launches come at each cycle's last tick.
    uint8_t period;
    Kind launched;
};
struct Beacon
{
    // stage: periods to wait before the rings; period: ticks per stage.
    uint8_t stage, period;
    // One kind per ring, in the order of UpdateBeacon's radius and count tables.
    Kind rings[5];
};
struct Pillar
{
    float speed;
    // Launched once, at tick copyTime, 20 units farther out.
    Kind copyKind;
    uint8_t copyTime;
    Kind shotKind;
    // Shots start at tick shotStart and repeat every shotPeriod ticks.
    uint8_t shotStart, shotPeriod;
};
struct BossPatternOne
{
    float speed;
    Kind launched;
    // Each period starts with volleyCount volleys, volleySpacing ticks apart; a volley is two
    // launches.
    uint8_t period, volleyCount, volleySpacing;
    // Places the launches ahead on the outward side and aims them away from the planet; otherwise
    // both go toward it.
    bool outward;
    // Per-volley splay of the two headings, packed into one byte of radians.
    float spread;
};
struct BossPatternTwo
{
    float speed;
    // firstKind goes on the -1 side; secondKind goes on the +1 side only when pair is set,
    // otherwise firstKind goes on both.
    Kind firstKind, secondKind;
    // Launches come once a period, halfway through it.
    uint8_t period;
    // Also turns the two launches a quarter turn, one each way.
    bool pair;
    // Distance of each launch point off the boss's radial line; a negative value swaps the sides.
    float offset;
};
struct BossPatternThree
{
    // Drift speeds as for Drift, while the boss spins instead of facing its path.
    float vr, vt;
    uint8_t period;
    Kind launched;
};

// One behaviour's parameters, tagged with the behaviour.
struct KindParams
{
    // These implicit constructors let each kKinds row write a behaviour's struct directly; each
    // sets the tag to the behaviour whose union member it fills, so the tag names the member in
    // use.
    constexpr KindParams(Drift p) : behaviour(Behaviour::Drift), drift(p) {}
    constexpr KindParams(TwoPhaseDrift p) : behaviour(Behaviour::TwoPhaseDrift), twoPhase(p) {}
    constexpr KindParams(Homing p) : behaviour(Behaviour::Homing), homing(p) {}
    constexpr KindParams(SnakeHead p) : behaviour(Behaviour::SnakeHead), snakeHead(p) {}
    constexpr KindParams(CyclingDrift p) : behaviour(Behaviour::CyclingDrift), cycling(p) {}
    constexpr KindParams(Segment p) : behaviour(Behaviour::Segment), segment(p) {}
    constexpr KindParams(Carrier p) : behaviour(Behaviour::Carrier), carrier(p) {}
    constexpr KindParams(Builder p) : behaviour(Behaviour::Builder), builder(p) {}
    constexpr KindParams(Splicer p) : behaviour(Behaviour::Splicer), splicer(p) {}
    constexpr KindParams(Lockdown p) : behaviour(Behaviour::Lockdown), lockdown(p) {}
    constexpr KindParams(Driller p) : behaviour(Behaviour::Driller), driller(p) {}
    constexpr KindParams(Converter p) : behaviour(Behaviour::Converter), converter(p) {}
    constexpr KindParams(Hive p) : behaviour(Behaviour::Hive), hive(p) {}
    constexpr KindParams(Starburst p) : behaviour(Behaviour::Starburst), starburst(p) {}
    constexpr KindParams(Beacon p) : behaviour(Behaviour::Beacon), beacon(p) {}
    constexpr KindParams(Pillar p) : behaviour(Behaviour::Pillar), pillar(p) {}
    constexpr KindParams(BossPatternOne p) : behaviour(Behaviour::BossPatternOne), bossOne(p) {}
    constexpr KindParams(BossPatternTwo p) : behaviour(Behaviour::BossPatternTwo), bossTwo(p) {}
    constexpr KindParams(BossPatternThree p) : behaviour(Behaviour::BossPatternThree), bossThree(p) {}

    // Indexes kBehaviours, whose fill reads only the union member this names.
    Behaviour::Enum behaviour;
    union
    {
        Drift drift;
        TwoPhaseDrift twoPhase;
        Homing homing;
        SnakeHead snakeHead;
        CyclingDrift cycling;
        Segment segment;
        Carrier carrier;
        Builder builder;
        Splicer splicer;
        Lockdown lockdown;
        Driller driller;
        Converter converter;
        Hive hive;
        Starburst starburst;
        Beacon beacon;
        Pillar pillar;
        BossPatternOne bossOne;
        BossPatternTwo bossTwo;
        BossPatternThree bossThree;
    };
};

// A kind's side: fixed, or drawn once as it appears, side 1 when
// Next(0, range) falls in [low, high]. The ranges and thresholds are the
// kinds' own, and the draw is part of every replay.
struct SideRule
{
    // Side returned when range is 0.
    uint8_t fixed;
    int range; // 0: fixed
    // A draw in [low, high] gives side 1, anything else side 0.
    int low, high;
};
constexpr SideRule kUnmirrored = {0, 0, 0, 0};
constexpr SideRule kMirrored = {1, 0, 0, 0};
// Side 1 for draws 50 to 100 of Next(0, 100).
constexpr SideRule kEitherOf100 = {0, 100, 50, 100};
// Side 1 for draws 64 to 127 of Next(0, 127).
constexpr SideRule kEitherOf127 = {0, 127, 64, 127};
// Side 1 for draws 0 to 127 of Next(0, 255): the lower part here, unlike the rules above.
constexpr SideRule kEitherOf255 = {0, 255, 0, 127};

// A fixed rule returns without drawing, so only kinds with a range use the random stream; giving a
// kind a range, or taking one away, shifts every later draw of a replay.
uint8_t PickSide(SideRule const& rule, Vexel::Random& random)
{
    if (rule.range == 0)
        return rule.fixed;
    const int drawn = random.Next(0, rule.range);
    return drawn >= rule.low && drawn <= rule.high ? 1 : 0;
}

// How a new enemy of a kind starts moving.
struct KindMovement
{
    Kind kind;
    KindParams params;
    // Most kinds take side 0 with no draw.
    SideRule side = kUnmirrored;
};

// What a behaviour's initialiser gets besides the kind's parameters.
struct Start
{
    // For Drift, TwoPhaseDrift and CyclingDrift, side 1 negates the tangential speed; for
    // SnakeHead it is the first bend; the other behaviours ignore it.
    uint8_t side;      // 1: mirrored
    // Only Segment, Splicer and Lockdown read these, and only their low bytes.
    uint32_t param[2]; // the spawn request's words
};

// --- Shared steps -----------------------------------------------------------

template <class S> S ReadState(uint8_t const* movement)
{
    static_assert(sizeof(S) == Enemy::kMovementBytes, "a state fills the movement bytes exactly");
    static_assert(std::is_trivially_copyable<S>::value, "states are plain bytes");
    S state;
    std::memcpy(&state, movement, sizeof(S));
    return state;
}

// Updates that change their state call this last; Drift, TwoPhaseDrift, Homing, Carrier, Builder,
// Pillar and the three boss patterns only read theirs and skip it.
template <class S> void WriteState(Enemy& enemy, S const& state)
{
    std::memcpy(enemy.movement, &state, sizeof(S));
}

// A state of zeros but for its first two bytes.
template <class S> S NewState(Behaviour::Enum behaviour)
{
    S state;
    std::memset(&state, 0, sizeof(S));
    state.behaviour = uint8_t(behaviour);
    state.sinceHit = kNotHit;
    return state;
}

// Loaded kind bytes must be a real kind or None; Launch itself drops any kind at or past Count.
bool IsLaunchKind(uint8_t kind)
{
    return kind < EnemyKind::Count || kind == EnemyKind::None;
}
// Refuses NaN and infinities in loaded float fields, which would otherwise spread into positions.
bool Finite(float value)
{
    return std::isfinite(value);
}
// Request words carry small values here; only their low byte is kept.
uint8_t LowByte(uint32_t word)
{
    return uint8_t(word & 0xFF);
}
uint16_t PackSpeed(float speed)
{
    return PackFraction(speed, kSpeedRange);
}
// Keeps the sign of tangential speeds after mirroring.
uint16_t PackSignedSpeed(float speed)
{
    return PackRange(speed, -kSpeedRange, kSpeedRange);
}

// The angle moved by whole turns to within half a turn of the reference.
// Bounded: a value too far off to reach by turns is left as it is.
float WrapNear(float value, float reference)
{
    for (int i = 0; i < 256 && value - reference > kPi; ++i)
        value -= kTwoPi;
    for (int i = 0; i < 256 && value - reference < -kPi; ++i)
        value += kTwoPi;
    return value;
}

// Turns current toward target by at most maxStep; reaching it when closer.
float TurnToward(float current, float target, float maxStep)
{
    const float d = target - current;
    if (fabsf(d) >= maxStep)
        return current + (d > 0.0f ? maxStep : -maxStep);
    return target;
}

// Angle 0 is straight up (+y) and positive angles turn toward -x: distance 10 at angle π/2 gives
// (-10, 0).
void PolarUpdate(Enemy& e)
{
    e.position = Vector2(-e.distance * sinf(e.angle), e.distance * cosf(e.angle));
}

// Straight in (or out): distance changes by -amount and the position is
// scaled to it along its own direction.
void MoveInward(Enemy& e, float amount)
{
    const float old = e.distance;
    e.distance -= amount;
    if (old != 0.0f)
        e.position *= e.distance / old;
}

// For updates that clamp the distance, where the change is known only after the fact.
void ScaleToDistance(Enemy& e, float old)
{
    if (old != 0.0f)
        e.position *= e.distance / old;
}

// The unit vector for an angle in the same convention as PolarUpdate, so rotations and positions
// agree.
Vector2 Heading(float angle)
{
    return Vector2(-sinf(angle), cosf(angle));
}

// Appends a request for a new enemy with the launcher's speed. A kind of
// none (or out of the table) launches nothing.
void Launch(MovementContext& c, Enemy const& e, Vector2 position, float angle, uint8_t kind,
            uint8_t leader = SpawnRequest::kNoLeader, uint32_t param0 = 0, uint32_t param1 = 0)
{
    if (kind >= EnemyKind::Count)
        return;
    c.requests.push_back(SpawnRequest(position, angle, kind, e.speed, leader, param0, param1));
}

// Drifting: radially in by vr, round the planet by vt, facing the path.
void DriftStep(Enemy& e, float vr, float vt, float s)
{
    e.distance -= vr * s;
    e.angle += vt * s / e.distance;
    e.rotation = e.angle + atan2f(vt, -vr);
    PolarUpdate(e);
}

// --- The behaviours -----------------------------------------------------------
//
// Each: its state layout, its initialiser from the kind's parameters, its
// update and its check of loaded bytes. Every byte of a state is a named
// member (no compiler padding), so the saved bytes are exactly what the code
// wrote; bytes 0 and 1 are the behaviour and the ticks since the last hit.

struct DriftState
{
    // 4 + 8 + 4 bytes, the 16 ReadState requires; pad0 and pad1 put the floats on a 4-byte
    // boundary with no hidden padding.
    uint8_t behaviour, sinceHit, pad0, pad1;
    float vr, vt;
    uint8_t pad2[4];
};

// Side 1 reverses only the tangential speed; vr is kept.
void FillDrift(Enemy& e, KindParams const& k, Start const& start)
{
    DriftState st = NewState<DriftState>(Behaviour::Drift);
    st.vr = k.drift.vr;
    st.vt = start.side == 1 ? -k.drift.vt : k.drift.vt;
    WriteState(e, st);
}

// The state never changes, so nothing is written back.
void UpdateDrift(Enemy& e, MovementContext& c)
{
    const DriftState st = ReadState<DriftState>(e.movement);
    DriftStep(e, st.vr, st.vt, c.speedFactor);
}

bool IsDriftValid(uint8_t const* m)
{
    const DriftState s = ReadState<DriftState>(m);
    return Finite(s.vr) && Finite(s.vt);
}

struct TwoPhaseState
{
    uint8_t behaviour, sinceHit;
    uint8_t a, b;      // crawl steps, move steps
    uint16_t vr0, vr1; // packed speeds
    uint16_t vt0, vt1; // packed signed speeds
    uint8_t pad[4];
};

// Mirroring flips the two tangential speeds before packing, so the packed signed values carry the
// sign.
void FillTwoPhase(Enemy& e, KindParams const& k, Start const& start)
{
    const TwoPhaseDrift& p = k.twoPhase;
    const bool mirrored = start.side == 1;
    TwoPhaseState st = NewState<TwoPhaseState>(Behaviour::TwoPhaseDrift);
    st.a = p.crawlSteps;
    st.b = p.moveSteps;
    st.vr0 = PackSpeed(p.crawlVr);
    st.vr1 = PackSpeed(p.moveVr);
    st.vt0 = PackSignedSpeed(mirrored ? -p.crawlVt : p.crawlVt);
    st.vt1 = PackSignedSpeed(mirrored ? -p.moveVt : p.moveVt);
    WriteState(e, st);
}

void UpdateTwoPhase(Enemy& e, MovementContext& c)
{
    const TwoPhaseState st = ReadState<TwoPhaseState>(e.movement);
    const int cycle = int(st.a) + int(st.b);
    const bool moving = int(e.ticks) % cycle >= int(st.a);
    const float vr = UnpackFraction(moving ? st.vr1 : st.vr0, kSpeedRange);
    const float vt = UnpackRange(moving ? st.vt1 : st.vt0, -kSpeedRange, kSpeedRange);
    DriftStep(e, vr, vt, c.speedFactor);
}

// The cycle length is a divisor in the update, so it may not be 0.
bool IsTwoPhaseValid(uint8_t const* m)
{
    const TwoPhaseState s = ReadState<TwoPhaseState>(m);
    return int(s.a) + int(s.b) > 0;
}

struct HomingState
{
    uint8_t behaviour, sinceHit, pad0, pad1;
    float speed;
    uint8_t pad2[8];
};

void FillHoming(Enemy& e, KindParams const& k, Start const&)
{
    HomingState st = NewState<HomingState>(Behaviour::Homing);
    st.speed = k.homing.speed;
    WriteState(e, st);
}

// Turns toward the planet by at most 0.072 of the speed factor a step, then moves along the new
// facing; distance is recomputed from the position while angle is left untouched. WrapNear first
// brings rotation within half a turn of the target so the turn takes the short way.
void UpdateHoming(Enemy& e, MovementContext& c)
{
    const HomingState st = ReadState<HomingState>(e.movement);
    const float s = c.speedFactor;
    const float target = e.position.Angle() + kPi; // facing the planet
    e.rotation = TurnToward(WrapNear(e.rotation, target), target, 0.072f * s);
    e.position += Heading(e.rotation) * st.speed * s;
    e.distance = e.position.Length();
}

bool IsHomingValid(uint8_t const* m)
{
    return Finite(ReadState<HomingState>(m).speed);
}

struct SnakeHeadState
{
    uint8_t behaviour, sinceHit;
    // pending: segments still to launch; side: which way it bends now; counter: whole steps since
    // the last swap.
    uint8_t pending, side, counter, segmentKind, pad0, pad1;
    float turn;
    uint8_t pad2[4];
};

// The turn starts at its target, so the head sets off already bending.
void FillSnakeHead(Enemy& e, KindParams const& k, Start const& start)
{
    SnakeHeadState st = NewState<SnakeHeadState>(Behaviour::SnakeHead);
    st.pending = 1;
    st.side = start.side;
    st.segmentKind = uint8_t(k.snakeHead.segmentKind);
    st.turn = start.side == 1 ? 1.35f : -1.35f;
    WriteState(e, st);
}

// Whole steps advance the counter; when it passes 109 it resets and the bend swaps, so every 110
// whole steps. The turn eases toward ±1.35 by up to 0.1305 of the speed factor, and the step, of
// length twice that factor, points at the planet turned by that angle. Distance, angle and facing
// are all taken from the new position and step.
void UpdateSnakeHead(Enemy& e, MovementContext& c)
{
    SnakeHeadState st = ReadState<SnakeHeadState>(e.movement);
    const float s = c.speedFactor;
    if (c.wholeStep)
    {
        st.counter += 1;
        if (st.counter > 109)
        {
            st.counter = 0;
            st.side = st.side == 1 ? 0 : 1;
        }
    }
    st.turn = TurnToward(st.turn, st.side == 1 ? 1.35f : -1.35f, 0.1305f * s);

    const Vector2 step = e.position.Normalized().Rotate(st.turn + kPi) * (2.0f * s);
    e.position += step;
    e.distance = e.position.Length();
    e.angle = e.position.Angle();
    e.rotation = step.Angle();

    // Launched once, all at the head's position and led by this enemy's index, with delays 11, 20,
    // 29, 38 and 47, which each segment uses as its wait and as its point on the head's trail.
    if (st.pending)
    {
        for (int i = 0; i < 5; ++i)
            Launch(c, e, e.position, e.rotation, st.segmentKind, uint8_t(c.ownIndex), uint32_t(11 + 9 * i));
        st.pending = 0;
    }
    WriteState(e, st);
}

// Any counter or side byte can run, so only the turn and the kind are checked.
bool IsSnakeHeadValid(uint8_t const* m)
{
    const SnakeHeadState s = ReadState<SnakeHeadState>(m);
    return Finite(s.turn) && IsLaunchKind(s.segmentKind);
}

struct CyclingState
{
    uint8_t behaviour, sinceHit;
    // a, b: full-speed and slow ticks; pending: 1 until segments are out; flipped: 1 adds half a
    // turn to the facing.
    uint8_t a, b, segmentKind, shotKind, pending, flipped;
    uint16_t vr, vt; // packed speed, packed signed speed
    uint8_t pad[4];
};

// A mirrored cycler drifts the other way and never flips: flipped is 1 only for a flip kind on
// side 0.
void FillCycling(Enemy& e, KindParams const& k, Start const& start)
{
    const CyclingDrift& p = k.cycling;
    const bool mirrored = start.side == 1;
    CyclingState st = NewState<CyclingState>(Behaviour::CyclingDrift);
    st.a = p.fastSteps;
    st.b = p.slowSteps;
    st.segmentKind = uint8_t(p.segmentKind);
    st.shotKind = uint8_t(p.shotKind);
    st.pending = 1;
    st.flipped = p.flip && !mirrored ? 1 : 0;
    st.vr = PackSpeed(p.vr);
    st.vt = PackSignedSpeed(mirrored ? -p.vt : p.vt);
    WriteState(e, st);
}

// Example Predator {30, 8}: a 38-tick cycle, full speed for phases 0 to 29 and a fifth of it for
// 30 to 37. The facing uses the unscaled speeds, so slowing down does not turn it. The shot kind
// is fired straight at the planet at the cycle's last phase, on whole steps only.
void UpdateCycling(Enemy& e, MovementContext& c)
{
    CyclingState st = ReadState<CyclingState>(e.movement);
    const float s = c.speedFactor;
    const int cycle = int(st.a) + int(st.b);
    const int phase = int(e.ticks) % cycle;
    const float factor = phase < int(st.a) ? 1.0f : 0.2f;
    const float vr = UnpackFraction(st.vr, kSpeedRange);
    const float vt = UnpackRange(st.vt, -kSpeedRange, kSpeedRange);

    e.distance -= vr * s * factor;
    e.angle += vt * s * factor / e.distance;
    e.rotation = e.angle + atan2f(vt, -vr);
    if (st.flipped)
        e.rotation += kPi;
    PolarUpdate(e);

    // Six segments with delays 10, 18, 26, 34, 42 and 50, led by this enemy, on its first update
    // only.
    if (st.pending && st.segmentKind != EnemyKind::None)
    {
        for (int i = 0; i < 6; ++i)
            Launch(c, e, e.position, e.rotation, st.segmentKind, uint8_t(c.ownIndex), uint32_t(10 + 8 * i));
        st.pending = 0;
    }
    if (c.wholeStep && st.shotKind != EnemyKind::None && phase == cycle - 1)
        Launch(c, e, e.position, e.position.Angle() + kPi, st.shotKind);
    WriteState(e, st);
}

bool IsCyclingValid(uint8_t const* m)
{
    const CyclingState s = ReadState<CyclingState>(m);
    return int(s.a) + int(s.b) > 0 && IsLaunchKind(s.segmentKind) && IsLaunchKind(s.shotKind);
}

struct SegmentState
{
    uint8_t behaviour, sinceHit;
    // delay: ticks to wait, and the trail point sampled; firstMove: 1 until the first real move.
    uint8_t delay, firstMove;
    uint8_t pad[12];
};

// The delay is the low byte of the request's first word, which the snake head and the cycler set
// to the segment's place in the chain.
void FillSegment(Enemy& e, KindParams const&, Start const& start)
{
    SegmentState st = NewState<SegmentState>(Behaviour::Segment);
    st.delay = LowByte(start.param[0]);
    st.firstMove = 1;
    WriteState(e, st);
}

// Until its ticks pass the delay a segment stays where it spawned. After that it is put on the
// leader's trail sampled at the delay, and distance and angle follow the new position. The first
// nonzero move snaps the facing to the direction moved; later moves turn it by at most 0.1305 of
// the speed factor, through WrapNear so it takes the short way. A step with no movement leaves the
// facing as it was.
void UpdateSegment(Enemy& e, MovementContext& c)
{
    SegmentState st = ReadState<SegmentState>(e.movement);
    if (e.ticks <= st.delay)
        return;
    // A segment whose leader is gone, or trails nothing, holds its place
    // (the Simulation kills orphans; a loaded record may still get here).
    if (c.leaders == nullptr || e.leader >= c.leaderCount)
        return;
    PositionTrail const* trail = c.leaders[e.leader].GetTrail();
    if (trail == nullptr)
        return;

    const Vector2 next = trail->Sample(float(st.delay));
    const Vector2 move = next - e.position;
    e.position = next;
    e.distance = next.Length();
    e.angle = next.Angle();
    if (move.x != 0.0f || move.y != 0.0f)
    {
        const float heading = move.Angle();
        if (st.firstMove)
        {
            e.rotation = heading;
            st.firstMove = 0;
        }
        else
            e.rotation = TurnToward(WrapNear(e.rotation, heading), heading, 0.1305f * c.speedFactor);
    }
    WriteState(e, st);
}

// Every delay and flag byte can run, so any loaded segment state passes.
bool IsSegmentValid(uint8_t const*)
{
    return true;
}

struct CarrierState
{
    uint8_t behaviour, sinceHit;
    uint8_t kind, count, period, pad0, pad1, pad2;
    float speed;
    uint8_t pad3[4];
};

void FillCarrier(Enemy& e, KindParams const& k, Start const&)
{
    CarrierState st = NewState<CarrierState>(Behaviour::Carrier);
    st.kind = uint8_t(k.carrier.launched);
    st.count = k.carrier.count;
    st.period = k.carrier.period;
    st.speed = k.carrier.speed;
    WriteState(e, st);
}

// Example RedCarrier {period 25, count 2}: on whole steps at ticks 24, 49 and so on, headings are
// rotation + 3π/4 and rotation + 5π/4, each spawned 5 units out along its heading; the
// GreenCarrier's 4 are π/6 apart. A count of 1 gets spacing 0, so its one launch goes at the
// quarter's first edge, and a count of 0 launches nothing.
void UpdateCarrier(Enemy& e, MovementContext& c)
{
    const CarrierState st = ReadState<CarrierState>(e.movement);
    MoveInward(e, st.speed * c.speedFactor);
    if (c.wholeStep && int(e.ticks) % int(st.period) == int(st.period) - 1)
    {
        // Spread over a quarter turn around the way to the planet.
        const float first = e.rotation + kPi - kPi / 4.0f;
        const float spacing = st.count > 1 ? kHalfPi / float(st.count - 1) : 0.0f;
        for (int i = 0; i < st.count; ++i)
        {
            const float heading = first + float(i) * spacing;
            Launch(c, e, e.position + Heading(heading) * 5.0f, heading, st.kind);
        }
    }
}

// The period is a divisor in the update, so 0 is refused.
bool IsCarrierValid(uint8_t const* m)
{
    const CarrierState s = ReadState<CarrierState>(m);
    return s.period > 0 && IsLaunchKind(s.kind) && Finite(s.speed);
}

struct BuilderState
{
    uint8_t behaviour, sinceHit, pad0, pad1;
    float fast, slow;
    uint8_t kind, pad2[3];
};

void FillBuilder(Enemy& e, KindParams const& k, Start const&)
{
    BuilderState st = NewState<BuilderState>(Behaviour::Builder);
    st.fast = k.builder.fast;
    st.slow = k.builder.slow;
    st.kind = uint8_t(k.builder.launched);
    WriteState(e, st);
}

// A 75-tick cycle: at phase 65, on a whole step, it launches before moving, 12 units farther out
// on the same radial line (the position scaled by (distance + 12) / distance). It moves at fast
// for phases 0 to 59 and at slow for 60 to 74, so the launch falls in the slow part.
void UpdateBuilder(Enemy& e, MovementContext& c)
{
    const BuilderState st = ReadState<BuilderState>(e.movement);
    const int phase = int(e.ticks) % 75;
    if (c.wholeStep && phase == 65)
        Launch(c, e, e.position * ((e.distance + 12.0f) / e.distance), e.rotation, st.kind);
    MoveInward(e, (phase > 59 ? st.slow : st.fast) * c.speedFactor);
}

bool IsBuilderValid(uint8_t const* m)
{
    const BuilderState s = ReadState<BuilderState>(m);
    return Finite(s.fast) && Finite(s.slow) && IsLaunchKind(s.kind);
}

struct SplicerState
{
    uint8_t behaviour, sinceHit;
    // splitSide: 0 splits both ways, 1 or 2 one way, 3 done. driftSide: 1 drifts at -0.52, 2 at
    // +0.52, any other value not at all. generation: splits since the first parent.
    uint8_t splitKind, shotKind, generation, splitSide, driftSide, shotPeriod, shotMode, pad0, pad1, pad2;
    float speed;
};

// A parent ignores its request's words: generation and both sides start at 0.
void FillSplicer(Enemy& e, KindParams const& k, Start const& start)
{
    const Splicer& p = k.splicer;
    SplicerState st = NewState<SplicerState>(Behaviour::Splicer);
    st.splitKind = uint8_t(p.splitKind);
    st.shotKind = uint8_t(p.shotKind);
    st.generation = p.child ? LowByte(start.param[1]) : 0;
    st.splitSide = p.child ? LowByte(start.param[0]) : 0;
    st.driftSide = st.splitSide;
    st.shotPeriod = p.shotPeriod;
    st.shotMode = p.shotMode;
    st.speed = p.speed;
    WriteState(e, st);
}

void UpdateSplicer(Enemy& e, MovementContext& c)
{
    SplicerState st = ReadState<SplicerState>(e.movement);
    const float s = c.speedFactor;
    const float vt = st.driftSide == 1 ? -0.52f * s : (st.driftSide == 2 ? 0.52f * s : 0.0f);
    float f = 1.0f;
    if (e.ticks > 35)
    {
        if (e.ticks > 70 && st.splitSide != 3)
        {
            const uint32_t generation = uint32_t(st.generation) + 1;
            if (st.splitSide == 1 || st.splitSide == 0)
                Launch(c, e, e.position, e.rotation, st.splitKind, SpawnRequest::kNoLeader, 1, generation);
            if (st.splitSide == 2 || st.splitSide == 0)
                Launch(c, e, e.position, e.rotation, st.splitKind, SpawnRequest::kNoLeader, 2, generation);
            st.splitSide = 3;
        }
        f = 0.0f;
    }
    f += float(st.generation) * 0.11f;
    e.distance -= st.speed * s;
    e.angle += f * vt / e.distance;
    e.rotation = e.angle + kPi;
    PolarUpdate(e);

    // Example Splicer: shotPeriod 21, so shots at ticks 20, 41 and so on; mode 1 fires one Hulk
    // along the facing.
    if (c.wholeStep && int(e.ticks) % int(st.shotPeriod) == int(st.shotPeriod) - 1)
    {
        if (st.shotMode == 1)
            Launch(c, e, e.position, e.rotation, st.shotKind);
        else if (st.shotMode == 2)
        {
            // Three eighths of a turn either side of facing the planet, so both leave outward at a
            // slant, each from 5 units off the splicer.
            const float headings[2] = {e.rotation + 3.0f * kPi / 4.0f, e.rotation - 3.0f * kPi / 4.0f};
            for (float h : headings)
                Launch(c, e, e.position + Heading(h) * 5.0f, h, st.shotKind);
        }
    }
    WriteState(e, st);
}

bool IsSplicerValid(uint8_t const* m)
{
    const SplicerState s = ReadState<SplicerState>(m);
    return s.shotPeriod > 0 && IsLaunchKind(s.splitKind) && IsLaunchKind(s.shotKind) && Finite(s.speed);
}

struct LockdownState
{
    uint8_t behaviour, sinceHit;
    // releaseSides and driftSide work as Splicer's split and drift sides; generation counts rings
    // since the first lockdown.
    uint8_t ringKind, generation, releaseSides, driftSide, shotPeriod, shotKind;
    float speed;
    uint8_t pad[4];
};

void FillLockdown(Enemy& e, KindParams const& k, Start const& start)
{
    const Lockdown& p = k.lockdown;
    LockdownState st = NewState<LockdownState>(Behaviour::Lockdown);
    st.ringKind = uint8_t(p.ringKind);
    st.generation = p.child ? LowByte(start.param[1]) : 0;
    st.releaseSides = p.child ? LowByte(start.param[0]) : 0;
    st.driftSide = st.releaseSides;
    st.shotPeriod = p.shotPeriod;
    st.shotKind = uint8_t(p.shotKind);
    st.speed = p.speed;
    WriteState(e, st);
}

// A ring keeps station against the reference: its leader's angle when the leader index is in
// range, otherwise its own. Drift weight f is 1 until tick 10, then 0 plus 0.021 per generation,
// at 4.8 times the speed factor along the circle. Once ticks pass 10 the release runs once and
// marks 3.
void UpdateLockdown(Enemy& e, MovementContext& c)
{
    LockdownState st = ReadState<LockdownState>(e.movement);
    const float s = c.speedFactor;
    const bool hasLeader = c.leaders != nullptr && e.leader < c.leaderCount;
    const float reference = hasLeader ? c.leaders[e.leader].angle : e.angle;

    const float vt = st.driftSide == 1 ? -4.8f * s : (st.driftSide == 2 ? 4.8f * s : 0.0f);
    float f = 1.0f;
    if (e.ticks > 10)
    {
        if (st.releaseSides != 3)
        {
            // Every ring of a chain follows the lockdown that started it.
            const uint8_t ringLeader = e.leader != SpawnRequest::kNoLeader ? e.leader : uint8_t(c.ownIndex);
            const uint32_t generation = uint32_t(st.generation) + 1;
            if (st.releaseSides == 1 || st.releaseSides == 0)
                Launch(c, e, e.position, e.rotation, st.ringKind, ringLeader, 1, generation);
            if (st.releaseSides == 2 || st.releaseSides == 0)
                Launch(c, e, e.position, e.rotation, st.ringKind, ringLeader, 2, generation);
            st.releaseSides = 3;
        }
        f = 0.0f;
    }
    f += float(st.generation) * 0.021f;
    const float da = f * vt / e.distance;
    float a = e.angle + da;
    // Whole turns relative to the reference, on the side the ring drifts to.
    if (da <= 0.0f)
    {
        for (int i = 0; i < 256 && a > reference; ++i)
            a -= kTwoPi;
        for (int i = 0; i < 256 && a <= reference - kTwoPi; ++i)
            a += kTwoPi;
    }
    else
    {
        for (int i = 0; i < 256 && a < reference; ++i)
            a += kTwoPi;
        for (int i = 0; i < 256 && a >= reference + kTwoPi; ++i)
            a -= kTwoPi;
    }
    // Written with ! so a NaN angle also sets health to 0.
    if (!(fabsf(reference - a) < kPi)) // half a turn round: the ring breaks
        e.health = 0;

    e.distance -= st.speed * s;
    e.angle = a;
    e.rotation = e.angle + kPi;
    PolarUpdate(e);

    // Shots only while health is above 0, so a ring broken this step does not fire.
    if (c.wholeStep && st.shotKind != EnemyKind::None && e.health > 0 &&
        int(e.ticks) % int(st.shotPeriod) == int(st.shotPeriod) - 1)
        Launch(c, e, e.position, e.rotation, st.shotKind);
    WriteState(e, st);
}

bool IsLockdownValid(uint8_t const* m)
{
    const LockdownState s = ReadState<LockdownState>(m);
    return s.shotPeriod > 0 && IsLaunchKind(s.ringKind) && IsLaunchKind(s.shotKind) && Finite(s.speed);
}

// Drillers and converters stop short of the planet.
float StopDistance(Enemy const& e)
{
    return e.GetType().landingInset + 40.1f;
}

struct DrillerState
{
    uint8_t behaviour, sinceHit;
    // counter: whole steps at the stop since the last bomb.
    uint8_t period, counter, kind, pad0, pad1, pad2;
    float speed;
    uint8_t pad3[4];
};

void FillDriller(Enemy& e, KindParams const& k, Start const&)
{
    DrillerState st = NewState<DrillerState>(Behaviour::Driller);
    st.period = k.driller.period;
    st.kind = uint8_t(k.driller.launched);
    st.speed = k.driller.speed;
    WriteState(e, st);
}

// The distance is clamped to the stop, then the position rescaled; the equality test holds because
// the clamp stores the stop value itself. At the stop each whole step counts up, and when the
// counter reaches period (120 for the Driller) a bomb is requested at the origin with angle 0 and
// the count starts again.
void UpdateDriller(Enemy& e, MovementContext& c)
{
    DrillerState st = ReadState<DrillerState>(e.movement);
    const float stop = StopDistance(e);
    const float old = e.distance;
    e.distance -= st.speed * c.speedFactor;
    if (e.distance < stop)
        e.distance = stop;
    ScaleToDistance(e, old);
    if (c.wholeStep && e.distance == stop)
    {
        st.counter += 1;
        if (st.counter == st.period)
        {
            // The bomb appears at the planet centre and lands at once.
            Launch(c, e, Vector2(0.0f, 0.0f), 0.0f, st.kind, SpawnRequest::kNoLeader, 0, 0);
            st.counter = 0;
        }
    }
    WriteState(e, st);
}

bool IsDrillerValid(uint8_t const* m)
{
    const DrillerState s = ReadState<DrillerState>(m);
    return IsLaunchKind(s.kind) && Finite(s.speed);
}

struct ConverterState
{
    uint8_t behaviour, sinceHit, kind, pad0;
    // hitTimer: speed-factor time summed while byte 1 reads 0.
    float speed, hitTimer;
    uint8_t pad1[4];
};

void FillConverter(Enemy& e, KindParams const& k, Start const&)
{
    ConverterState st = NewState<ConverterState>(Behaviour::Converter);
    st.kind = uint8_t(k.converter.launched);
    st.speed = k.converter.speed;
    WriteState(e, st);
}

// Distance is lowered before the launch but the position is rescaled after it, so the missile's
// spot is figured from the position before this step: turned by a random a in [-0.24, 0.24] and
// pushed out to 1.58 times its length. At speed factor 1 the timer reads 1, 2, 3 over three
// counted steps, launches at 3 and keeps 0.5; one launch at most per step. Both draws happen in
// this order each launch, and replays follow that order.
void UpdateConverter(Enemy& e, MovementContext& c)
{
    ConverterState st = ReadState<ConverterState>(e.movement);
    const float s = c.speedFactor;
    const float stop = StopDistance(e);
    const float old = e.distance;
    e.distance -= st.speed * s;
    if (st.sinceHit == 0)
        st.hitTimer += s;
    if (st.hitTimer > 2.5f)
    {
        st.hitTimer -= 2.5f;
        const float a = c.random.NextFloat(-0.24f, 0.24f);
        const Vector2 position = e.position.Rotate(a) * 1.58f;
        const float jitter = c.random.NextFloat(-0.01f, 0.01f);
        Launch(c, e, position, e.angle + a + jitter, st.kind);
    }
    if (e.distance < stop)
        e.distance = stop;
    ScaleToDistance(e, old);
    WriteState(e, st);
}

bool IsConverterValid(uint8_t const* m)
{
    const ConverterState s = ReadState<ConverterState>(m);
    return IsLaunchKind(s.kind) && Finite(s.speed) && Finite(s.hitTimer);
}

struct HiveState
{
    uint8_t behaviour, sinceHit;
    // counter: brood so far; countdown: whole steps until the next growth.
    uint8_t counter, limit, interval, countdown, deathKind, pad0;
    float speed;
    uint8_t pad1[4];
};

void FillHive(Enemy& e, KindParams const& k, Start const&)
{
    HiveState st = NewState<HiveState>(Behaviour::Hive);
    st.counter = k.hive.counter;
    st.limit = k.hive.limit;
    st.interval = k.hive.interval;
    st.countdown = k.hive.interval;
    st.deathKind = uint8_t(k.hive.deathKind);
    st.speed = k.hive.speed;
    WriteState(e, st);
}

// Example Hive {counter 0, interval 12, limit 20}: countdown starts at 12 and falls each whole
// step; on the 13th it is 0, the counter becomes 1 and countdown is reset to 12 and lowered to 11,
// so the counter grows every 12 steps after that and stops at 20. An interval of 0 grows it every
// whole step.
void UpdateHive(Enemy& e, MovementContext& c)
{
    HiveState st = ReadState<HiveState>(e.movement);
    MoveInward(e, st.speed * c.speedFactor);
    if (c.wholeStep && st.counter < st.limit)
    {
        if (st.countdown == 0)
        {
            st.counter += 1;
            st.countdown = st.interval == 0 ? 1 : st.interval;
        }
        st.countdown -= 1;
    }
    WriteState(e, st);
}

// The brood: one enemy of the death kind per unit of the counter, thrown
// out to either side.
void HiveDeath(Enemy& e, std::vector<SpawnRequest>& requests, Vexel::Random& random)
{
    const HiveState st = ReadState<HiveState>(e.movement);
    if (st.deathKind >= EnemyKind::Count)
        return;
    for (int i = 0; i < st.counter; ++i)
    {
        float a = random.NextFloat(0.2f, 1.2f);
        if (random.Next(0, 100) < 50)
            a = -a;
        a += e.angle;
        const float reach = random.NextFloat(18.0f, 36.0f);
        const Vector2 position = e.position + Heading(a) * reach;
        const float jitter = random.NextFloat(-0.15f, 0.15f);
        requests.push_back(
            SpawnRequest(position, a + jitter, st.deathKind, e.speed, SpawnRequest::kNoLeader));
    }
}

bool IsHiveValid(uint8_t const* m)
{
    const HiveState s = ReadState<HiveState>(m);
    return IsLaunchKind(s.deathKind) && Finite(s.speed);
}

struct StarburstState
{
    uint8_t behaviour, sinceHit;
    // burst: set to 1 at each volley.
    uint8_t kind, period, burst, pad0, pad1, pad2;
    float speed;
    uint8_t pad3[4];
};

void FillStarburst(Enemy& e, KindParams const& k, Start const&)
{
    StarburstState st = NewState<StarburstState>(Behaviour::Starburst);
    st.kind = uint8_t(k.starburst.launched);
    st.period = k.starburst.period;
    st.speed = k.starburst.speed;
    WriteState(e, st);
}

// Spin per step falls from 0.6 of the speed factor at phase 0 toward 0 at the cycle's end; one 2π
// is taken when it passes π. For the Starburst (period 63), on a whole step at phase 62, six
// launches go out 60° apart, the first 30° past the facing, each 5 units out along its heading.
void UpdateStarburst(Enemy& e, MovementContext& c)
{
    StarburstState st = ReadState<StarburstState>(e.movement);
    const float s = c.speedFactor;
    MoveInward(e, st.speed * s);
    const int phase = int(e.ticks) % int(st.period);
    e.rotation += s * 0.6f * (1.0f - float(phase) / float(st.period));
    if (e.rotation > kPi)
        e.rotation -= kTwoPi;
    if (c.wholeStep && phase == int(st.period) - 1)
    {
        st.burst = 1; // the enemy's update turns it into a fading mark
        for (int i = 0; i < 6; ++i)
        {
            const float h = e.rotation + kPi / 6.0f + float(i) * (kPi / 3.0f);
            Launch(c, e, e.position + Vector2(-5.0f * sinf(h), 5.0f * cosf(h)), h, st.kind);
        }
    }
    WriteState(e, st);
}

bool IsStarburstValid(uint8_t const* m)
{
    const StarburstState s = ReadState<StarburstState>(m);
    return s.period > 0 && IsLaunchKind(s.kind) && Finite(s.speed);
}

struct BeaconState
{
    uint8_t behaviour, sinceHit;
    // kinds: one per ring; stage: periods left before the rings.
    uint8_t kinds[5], period, stage;
    uint8_t pad[7];
};

void FillBeacon(Enemy& e, KindParams const& k, Start const&)
{
    BeaconState st = NewState<BeaconState>(Behaviour::Beacon);
    for (int ring = 0; ring < 5; ++ring)
        st.kinds[ring] = uint8_t(k.beacon.rings[ring]);
    st.period = k.beacon.period;
    st.stage = k.beacon.stage;
    WriteState(e, st);
}

// Runs only on whole steps, and never moves the beacon. Each period's last phase takes one from
// stage; once it is 0, the rings go out at phase period / 3. For the Beacon {stage 6, period 15},
// stage reaches 0 at tick 89 and the rings come at tick 95: 30 launches, 6, 1, 5, 8 and 10 per
// ring, each headed along its spot's angle. Health 0 then ends the beacon.
void UpdateBeacon(Enemy& e, MovementContext& c)
{
    BeaconState st = ReadState<BeaconState>(e.movement);
    if (!c.wholeStep)
        return;
    const int phase = int(e.ticks) % int(st.period);
    if (phase == int(st.period) - 1 && st.stage != 0)
        st.stage -= 1;
    if (st.stage == 0 && phase == int(st.period) / 3)
    {
        // Five rings of (radius, count) around the beacon; then it is spent.
        static const float kRadius[5] = {40.0f, 8.0f, 15.0f, 25.0f, 35.0f};
        static const int kCount[5] = {6, 1, 5, 8, 10};
        for (int ring = 0; ring < 5; ++ring)
            for (int j = 0; j < kCount[ring]; ++j)
            {
                const float h = e.rotation + (float(j) / float(kCount[ring])) * kTwoPi;
                // Ring offsets use (cos h, sin h), a different zero from Heading.
                const Vector2 p = e.position + Vector2(cosf(h), sinf(h)) * kRadius[ring];
                Launch(c, e, p, p.Angle(), st.kinds[ring]);
            }
        e.health = 0;
    }
    WriteState(e, st);
}

bool IsBeaconValid(uint8_t const* m)
{
    const BeaconState s = ReadState<BeaconState>(m);
    for (uint8_t kind : s.kinds)
        if (!IsLaunchKind(kind))
            return false;
    return s.period > 0;
}

struct PillarState
{
    uint8_t behaviour, sinceHit;
    uint8_t copyKind, copyTime, shotKind, shotStart, shotPeriod, pad0;
    float speed;
    uint8_t pad1[4];
};

void FillPillar(Enemy& e, KindParams const& k, Start const&)
{
    const Pillar& p = k.pillar;
    PillarState st = NewState<PillarState>(Behaviour::Pillar);
    st.copyKind = uint8_t(p.copyKind);
    st.copyTime = p.copyTime;
    st.shotKind = uint8_t(p.shotKind);
    st.shotStart = p.shotStart;
    st.shotPeriod = p.shotPeriod;
    st.speed = p.speed;
    WriteState(e, st);
}

// Moves every step but acts only on whole steps. The Pillar makes one copy of its kind at tick 45,
// 20 units farther out on its radial line, and that copy makes its own at its tick 45; shots start
// at shotStart and repeat every shotPeriod (45, 68, 91 and so on for the Pillar).
void UpdatePillar(Enemy& e, MovementContext& c)
{
    const PillarState st = ReadState<PillarState>(e.movement);
    MoveInward(e, st.speed * c.speedFactor);
    if (!c.wholeStep)
        return;
    if (e.ticks == st.copyTime)
        Launch(c, e, e.position * ((e.distance + 20.0f) / e.distance), e.rotation, st.copyKind);
    if (e.ticks >= st.shotStart && (int(e.ticks) - int(st.shotStart)) % int(st.shotPeriod) == 0)
        Launch(c, e, e.position, e.rotation, st.shotKind);
}

bool IsPillarValid(uint8_t const* m)
{
    const PillarState s = ReadState<PillarState>(m);
    return s.shotPeriod > 0 && IsLaunchKind(s.copyKind) && IsLaunchKind(s.shotKind) && Finite(s.speed);
}

struct BossOneState
{
    uint8_t behaviour, sinceHit;
    uint8_t kind, volleyCount, volleySpacing, period, spread, outward;
    uint16_t speed; // packed
    uint8_t pad[6];
};

void FillBossOne(Enemy& e, KindParams const& k, Start const&)
{
    const BossPatternOne& p = k.bossOne;
    BossOneState st = NewState<BossOneState>(Behaviour::BossPatternOne);
    st.kind = uint8_t(p.launched);
    st.volleyCount = p.volleyCount;
    st.volleySpacing = p.volleySpacing;
    st.period = p.period;
    st.spread = PackRadians(p.spread);
    st.outward = p.outward ? 1 : 0;
    st.speed = PackSpeed(p.speed);
    WriteState(e, st);
}

// Volleys come at phases 0, spacing, up to (count - 1) × spacing; volley k puts two spawns either
// side of the boss, (k + 0.5) × 8 across and cos(0.31k) × 16 along its direction, inward or
// outward. For the ChevronBoss (period 60, 4 volleys 3 apart) phases 0, 3, 6 and 9 fire, the last
// 28 across and about 9.6 ahead. Each heading is its spot's angle, turned half a turn if inward,
// then splayed by (k + 1) × spread: the MissileBoss's volley 4 splays ±0.9.
void UpdateBossOne(Enemy& e, MovementContext& c)
{
    const BossOneState st = ReadState<BossOneState>(e.movement);
    MoveInward(e, UnpackFraction(st.speed, kSpeedRange) * c.speedFactor);
    if (!c.wholeStep)
        return;
    const int phase = int(e.ticks) % int(st.period);
    const int volleys = int(st.volleyCount) * int(st.volleySpacing);
    if (phase >= volleys || phase % int(st.volleySpacing) != 0)
        return;
    const int k = phase / int(st.volleySpacing);
    const bool outward = st.outward == 1;
    const Vector2 unit = e.position.Normalized();
    const Vector2 dir = outward ? unit : -unit;
    const Vector2 perp = dir.Perpendicular();
    const Vector2 side = perp * ((float(k) + 0.5f) * 8.0f);
    const Vector2 ahead = dir * (cosf(float(k) * 0.31f) * 16.0f);
    const float spread = UnpackRadians(st.spread);
    const float sigmas[2] = {-1.0f, 1.0f};
    for (float sigma : sigmas)
    {
        const Vector2 p = e.position + side * sigma + ahead;
        float heading = p.Angle();
        if (!outward)
            heading += kPi;
        heading -= sigma * float(k + 1) * spread;
        Launch(c, e, p, heading, st.kind);
    }
}

// Period and spacing are divisors in the update, so neither may be 0.
bool IsBossOneValid(uint8_t const* m)
{
    const BossOneState s = ReadState<BossOneState>(m);
    return s.period > 0 && s.volleySpacing > 0 && IsLaunchKind(s.kind);
}

struct BossTwoState
{
    uint8_t behaviour, sinceHit;
    // pair: 1 turns the launches sideways and gives the + side the second kind.
    uint8_t firstKind, secondKind, period, pair;
    uint16_t speed, offset; // packed
    uint8_t pad[6];
};

void FillBossTwo(Enemy& e, KindParams const& k, Start const&)
{
    const BossPatternTwo& p = k.bossTwo;
    BossTwoState st = NewState<BossTwoState>(Behaviour::BossPatternTwo);
    st.firstKind = uint8_t(p.firstKind);
    st.secondKind = uint8_t(p.secondKind);
    st.period = p.period;
    st.pair = p.pair ? 1 : 0;
    st.speed = PackSpeed(p.speed);
    st.offset = PackRange(p.offset, -kOffsetRange, kOffsetRange);
    WriteState(e, st);
}

// Once a period, on a whole step at phase period / 2 (32 for period 65), two spawns sit offset ×
// ±1 across the boss's radial line; a negative offset, as the SnakeBoss has, swaps which side gets
// which kind. Each faces the planet from its spot, and with pair set is turned a quarter turn by
// its side, so the SnakeBoss sends a SnakeMirrored one way and a Snake the other.
void UpdateBossTwo(Enemy& e, MovementContext& c)
{
    const BossTwoState st = ReadState<BossTwoState>(e.movement);
    MoveInward(e, UnpackFraction(st.speed, kSpeedRange) * c.speedFactor);
    if (!c.wholeStep || int(e.ticks) % int(st.period) != int(st.period) / 2)
        return;
    const Vector2 dir = e.position.Normalized();
    const Vector2 perp = dir.Perpendicular();
    const float offset = UnpackRange(st.offset, -kOffsetRange, kOffsetRange);
    const float sigmas[2] = {-1.0f, 1.0f};
    for (float sigma : sigmas)
    {
        const Vector2 p = e.position + perp * offset * sigma;
        const uint8_t kind = sigma > 0.0f && st.pair ? st.secondKind : st.firstKind;
        float heading = p.Angle() + kPi;
        if (st.pair)
            heading += sigma * kHalfPi;
        Launch(c, e, p, heading, kind);
    }
}

bool IsBossTwoValid(uint8_t const* m)
{
    const BossTwoState s = ReadState<BossTwoState>(m);
    return s.period > 0 && IsLaunchKind(s.firstKind) && IsLaunchKind(s.secondKind);
}

struct BossThreeState
{
    uint8_t behaviour, sinceHit;
    uint8_t kind, period;
    float vr, vt;
    uint8_t pad[4];
};

void FillBossThree(Enemy& e, KindParams const& k, Start const&)
{
    BossThreeState st = NewState<BossThreeState>(Behaviour::BossPatternThree);
    st.kind = uint8_t(k.bossThree.launched);
    st.period = k.bossThree.period;
    st.vr = k.bossThree.vr;
    st.vt = k.bossThree.vt;
    WriteState(e, st);
}

// Drifts like DriftStep but spins instead of facing its path: the spin per step falls from 0.6 of
// the speed factor at phase 0 toward 0.3 at the end. For the StarburstBoss (period 70) it launches
// a Starburst along its facing at phase 69, on whole steps.
void UpdateBossThree(Enemy& e, MovementContext& c)
{
    const BossThreeState st = ReadState<BossThreeState>(e.movement);
    const float s = c.speedFactor;
    e.distance -= st.vr * s;
    e.angle += st.vt * s / e.distance;
    PolarUpdate(e);
    const int phase = int(e.ticks) % int(st.period);
    e.rotation += ((1.0f - float(phase) / float(st.period)) * 0.3f + 0.3f) * s;
    if (e.rotation > kPi)
        e.rotation -= kTwoPi;
    if (c.wholeStep && phase == int(st.period) - 1)
        Launch(c, e, e.position, e.rotation, st.kind);
}

bool IsBossThreeValid(uint8_t const* m)
{
    const BossThreeState s = ReadState<BossThreeState>(m);
    return s.period > 0 && IsLaunchKind(s.kind) && Finite(s.vr) && Finite(s.vt);
}

// --- The tables ---------------------------------------------------------------

// One row per behaviour, in behaviour order.
struct BehaviourRow
{
    // Must equal the row's index; TablesInOrder checks it.
    Behaviour::Enum behaviour;
    // Writes the whole state from the kind's parameters and the start.
    void (*fill)(Enemy&, KindParams const&, Start const&);
    void (*update)(Enemy&, MovementContext&);
    // Checks loaded bytes before they run, including the divisors an update takes a remainder by.
    bool (*isValid)(uint8_t const*);
    // Run by Kill before the enemy dies; null for most.
    void (*death)(Enemy&, std::vector<SpawnRequest>&, Vexel::Random&);
};

// Indexed by the behaviour byte, so its order is the enum's; death is set only for the hive.
constexpr BehaviourRow kBehaviours[] = {
    {Behaviour::Drift, FillDrift, UpdateDrift, IsDriftValid, nullptr},
    {Behaviour::TwoPhaseDrift, FillTwoPhase, UpdateTwoPhase, IsTwoPhaseValid, nullptr},
    {Behaviour::Homing, FillHoming, UpdateHoming, IsHomingValid, nullptr},
    {Behaviour::SnakeHead, FillSnakeHead, UpdateSnakeHead, IsSnakeHeadValid, nullptr},
    {Behaviour::CyclingDrift, FillCycling, UpdateCycling, IsCyclingValid, nullptr},
    {Behaviour::Segment, FillSegment, UpdateSegment, IsSegmentValid, nullptr},
    {Behaviour::Carrier, FillCarrier, UpdateCarrier, IsCarrierValid, nullptr},
    {Behaviour::Builder, FillBuilder, UpdateBuilder, IsBuilderValid, nullptr},
    {Behaviour::Splicer, FillSplicer, UpdateSplicer, IsSplicerValid, nullptr},
    {Behaviour::Lockdown, FillLockdown, UpdateLockdown, IsLockdownValid, nullptr},
    {Behaviour::Driller, FillDriller, UpdateDriller, IsDrillerValid, nullptr},
    {Behaviour::Converter, FillConverter, UpdateConverter, IsConverterValid, nullptr},
    {Behaviour::Hive, FillHive, UpdateHive, IsHiveValid, HiveDeath},
    {Behaviour::Starburst, FillStarburst, UpdateStarburst, IsStarburstValid, nullptr},
    {Behaviour::Beacon, FillBeacon, UpdateBeacon, IsBeaconValid, nullptr},
    {Behaviour::Pillar, FillPillar, UpdatePillar, IsPillarValid, nullptr},
    {Behaviour::BossPatternOne, FillBossOne, UpdateBossOne, IsBossOneValid, nullptr},
    {Behaviour::BossPatternTwo, FillBossTwo, UpdateBossTwo, IsBossTwoValid, nullptr},
    {Behaviour::BossPatternThree, FillBossThree, UpdateBossThree, IsBossThreeValid, nullptr},
};

// How each kind starts moving, in kind order. The parameters follow the
// fields of each behaviour's struct above.
constexpr KindMovement kKinds[] = {
    {Kind::Peon, Drift{0.92f, 0.0f}},
    {Kind::Drifter, Drift{0.88f, 2.0f}, kEitherOf100},
    {Kind::Hulk, Drift{0.8f, 0.0f}},
    {Kind::Streamer, Homing{1.6f}},
    {Kind::Speeder, Drift{2.3f, 0.0f}},
    {Kind::SnakeMirrored, SnakeHead{Kind::SnakeBody}, kMirrored},
    {Kind::Snake, SnakeHead{Kind::SnakeBody}},
    {Kind::SnakeRandomSide, SnakeHead{Kind::SnakeBody}, kEitherOf255},
    {Kind::SnakeBody, Segment{}},
    {Kind::RedCarrier, Carrier{0.36f, Kind::Streamer, 25, 2}},
    {Kind::Blocker, Drift{0.1f, 0.0f}},
    {Kind::Builder, Builder{0.4f, 0.1f, Kind::Blocker}},
    {Kind::Splicer, Splicer{0.3f, false, Kind::HalfSplicer, Kind::Hulk, 21, 1}},
    {Kind::HalfSplicer, Splicer{0.3f, true, Kind::HalfSplicer, Kind::Streamer, 50, 2}},
    {Kind::Driller, Driller{6.2f, 120, Kind::DrillerBomb}},
    {Kind::DrillerBomb, Drift{0.2f, 0.0f}},
    {Kind::Hive, Hive{0.56f, 0, 12, 20, Kind::Streamer}},
    {Kind::ChevronBoss, BossPatternOne{0.18f, Kind::Streamer, 60, 4, 3, false, 0.0f}},
    {Kind::ChevronBoss2, BossPatternOne{0.18f, Kind::Streamer, 60, 4, 3, false, 0.0f}},
    {Kind::MissileBoss, BossPatternOne{0.16f, Kind::Streamer, 75, 5, 1, true, 0.18f}},
    {Kind::MissileBoss2, BossPatternOne{0.16f, Kind::Streamer, 75, 5, 1, true, 0.18f}},
    {Kind::RedCarrierBoss, BossPatternTwo{0.16f, Kind::RedCarrier, Kind::RedCarrier, 65, false, 52.0f}},
    {Kind::RedCarrierBoss2, BossPatternTwo{0.16f, Kind::RedCarrier, Kind::RedCarrier, 65, false, 52.0f}},
    {Kind::SnakeBoss, BossPatternTwo{0.16f, Kind::SnakeMirrored, Kind::Snake, 61, true, -30.0f}},
    {Kind::SnakeBoss2, BossPatternTwo{0.16f, Kind::SnakeMirrored, Kind::Snake, 61, true, -30.0f}},
    {Kind::Expendable, TwoPhaseDrift{7, 10, 0.1f, 0.0f, 1.5f, 0.22f}, kEitherOf127},
    {Kind::Wanderer, TwoPhaseDrift{15, 11, 1.6f, 4.8f, 0.16f, 0.48f}, kEitherOf100},
    {Kind::Wanderer2, TwoPhaseDrift{15, 11, 0.9f, 4.2f, 0.09f, 0.42f}, kEitherOf100},
    {Kind::Proven, TwoPhaseDrift{9, 14, 0.18f, 0.0f, 0.84f, 0.0f}},
    {Kind::Missile, Homing{1.62f}},
    {Kind::PredatorMirrored, CyclingDrift{30, 8, 0.34f, 3.6f, false, Kind::PredatorBody, Kind::None},
     kMirrored},
    {Kind::Predator, CyclingDrift{30, 8, 0.34f, 3.6f, false, Kind::PredatorBody, Kind::None}},
    {Kind::PredatorRandomSide, CyclingDrift{30, 8, 0.34f, 3.6f, false, Kind::PredatorBody, Kind::None},
     kEitherOf255},
    {Kind::PredatorBody, Segment{}},
    {Kind::GunshipMirrored, CyclingDrift{20, 7, 0.3f, 3.4f, true, Kind::None, Kind::Wanderer}, kMirrored},
    {Kind::Gunship, CyclingDrift{20, 7, 0.3f, 3.4f, true, Kind::None, Kind::Wanderer}},
    {Kind::GunshipRandomSide, CyclingDrift{20, 7, 0.3f, 3.4f, true, Kind::None, Kind::Wanderer},
     kEitherOf255},
    {Kind::GreenCarrier, Carrier{0.38f, Kind::Missile, 45, 4}},
    {Kind::Starburst, Starburst{0.18f, 63, Kind::Missile}},
    {Kind::Lockdown, Lockdown{0.41f, false, Kind::LockdownRing, 7, Kind::Expendable}},
    {Kind::LockdownRing, Lockdown{0.42f, true, Kind::LockdownRing, 7, Kind::None}},
    {Kind::Converter, Converter{7.0f, Kind::Missile}},
    {Kind::Beacon,
     Beacon{6, 15, {Kind::Missile, Kind::GreenCarrier, Kind::Proven, Kind::Expendable, Kind::Wanderer}}},
    {Kind::Pillar, Pillar{0.55f, Kind::Pillar, 45, Kind::Wanderer2, 45, 23}},
    {Kind::GreenCarrierBoss, BossPatternTwo{0.17f, Kind::GreenCarrier, Kind::GreenCarrier, 75, false, 61.0f}},
    {Kind::GreenCarrierBoss2,
     BossPatternTwo{0.17f, Kind::GreenCarrier, Kind::GreenCarrier, 75, false, 61.0f}},
    {Kind::StarburstBoss, BossPatternThree{0.214f, 1.0f, 70, Kind::Starburst}},
    {Kind::StarburstBoss2, BossPatternThree{0.214f, 1.0f, 70, Kind::Starburst}},
    {Kind::PredatorBoss, BossPatternTwo{0.1626f, Kind::Predator, Kind::PredatorMirrored, 77, true, 55.0f}},
    {Kind::PredatorBoss2, BossPatternTwo{0.1626f, Kind::Predator, Kind::PredatorMirrored, 77, true, 55.0f}},
    {Kind::ExpendableBoss, BossPatternOne{0.224f, Kind::Expendable, 24, 5, 2, false, 0.0f}},
    {Kind::ExpendableBoss2, BossPatternOne{0.224f, Kind::Expendable, 24, 5, 2, false, 0.0f}},
    {Kind::BasicTarget, Hive{0.0f, 0, 12, 20, Kind::Streamer}},
    {Kind::CannonLargeTarget, Drift{0.061f, 0.0f}},
    {Kind::CannonFodder, Drift{0.072f, 0.0f}},
};

// A kind outside the table stands still.
constexpr KindMovement kStill = {Kind::Peon, Drift{0.0f, 0.0f}};

// Runs at compile time, so an enum value added without its row in place stops the build instead of
// wiring a kind to the wrong parameters.
constexpr bool TablesInOrder()
{
    for (int i = 0; i < Behaviour::Count; ++i)
        if (kBehaviours[i].behaviour != i)
            return false;
    for (int i = 0; i < EnemyKind::Count; ++i)
        if (kKinds[i].kind != i)
            return false;
    return true;
}
static_assert(sizeof(kBehaviours) / sizeof(kBehaviours[0]) == Behaviour::Count, "a row per behaviour");
// Every kind must have a row, or indexing by kind would run past the table.
static_assert(sizeof(kKinds) / sizeof(kKinds[0]) == EnemyKind::Count, "a row per kind");
static_assert(TablesInOrder(), "rows in behaviour and kind order");

} // namespace

// Out-of-range kinds report Drift, the behaviour of InitMovement's still fallback.
int GetKindBehaviour(int kind)
{
    return kind >= 0 && kind < EnemyKind::Count ? kKinds[kind].params.behaviour : Behaviour::Drift;
}

// Zeroes the whole movement array before the fill writes its state. A kind past the table gets the
// still drift, whose fixed side means no draw. The side is drawn before the fill, so each new
// enemy of a random-side kind takes one draw from the caller's generator here.
void InitMovement(Enemy& e, SpawnRequest const& request, Vexel::Random& random)
{
    std::memset(e.movement, 0, sizeof(e.movement));
    KindMovement const& k = request.kind < EnemyKind::Count ? kKinds[request.kind] : kStill;
    const Start start = {PickSide(k.side, random), {request.param[0], request.param[1]}};
    kBehaviours[k.params.behaviour].fill(e, k.params, start);
}

// A behaviour byte out of range leaves the enemy untouched; IsMovementValid refuses such bytes.
void UpdateMovement(Enemy& e, MovementContext& c)
{
    const uint8_t behaviour = e.movement[Enemy::kBehaviourByte];
    if (behaviour < Behaviour::Count)
        kBehaviours[behaviour].update(e, c);
}

// Only the hive has a death action; other behaviours do nothing here.
void RunDeathAction(Enemy& e, std::vector<SpawnRequest>& requests, Vexel::Random& random)
{
    const uint8_t behaviour = e.movement[Enemy::kBehaviourByte];
    if (behaviour < Behaviour::Count && kBehaviours[behaviour].death != nullptr)
        kBehaviours[behaviour].death(e, requests, random);
}

// The behaviour byte is checked before it indexes the table, then that behaviour's own check runs
// on the same bytes.
bool IsMovementValid(uint8_t const* m)
{
    const uint8_t behaviour = m[Enemy::kBehaviourByte];
    return behaviour < Behaviour::Count && kBehaviours[behaviour].isValid(m);
}
