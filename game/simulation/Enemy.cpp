/*
 * Holds one live enemy's changing state: its position in both Cartesian and polar form, facing,
 * health, tick count, leader, kind, speed, a sub-tick step fraction, the movement bytes and an
 * optional position trail, with every fixed property read from EnemyType through the kind. Init
 * fills a record from a SpawnRequest, Update advances it one tick through the movement code and
 * may add requests, and Kill or Clear end it. Save and Load write and read the same fields in the
 * same order, with the trail last.
 */
#include "game/simulation/Enemy.h"

#include "engine/core/FieldReader.h"
#include "engine/core/FieldWriter.h"
#include "game/simulation/MovementBehaviours.h"
#include "game/simulation/ParticleSystem.h"

#include <cmath>
#include <cstring>

// Starts with zero health and no trail, with the movement bytes zeroed below; position is left to
// its own default constructor.
Enemy::Enemy()
    : angle(0.0f), distance(0.0f), rotation(0.0f), health(0), ticks(0), leader(SpawnRequest::kNoLeader),
      kind(EnemyKind::Peon), speed(0), stepFraction(0)
{
    std::memset(movement, 0, sizeof(movement));
}

Enemy::~Enemy() {}

// Moves the trail and copies every other field, the movement bytes byte for byte; the move
// assignment below does the same.
Enemy::Enemy(Enemy&& other) noexcept
    : angle(other.angle), distance(other.distance), position(other.position), rotation(other.rotation),
      health(other.health), ticks(other.ticks), leader(other.leader), kind(other.kind), speed(other.speed),
      stepFraction(other.stepFraction), trail(std::move(other.trail))
{
    std::memcpy(movement, other.movement, sizeof(movement));
}

Enemy& Enemy::operator=(Enemy&& other) noexcept
{
    if (this == &other)
        return *this;
    angle = other.angle;
    distance = other.distance;
    position = other.position;
    rotation = other.rotation;
    health = other.health;
    ticks = other.ticks;
    leader = other.leader;
    kind = other.kind;
    speed = other.speed;
    stepFraction = other.stepFraction;
    trail = std::move(other.trail);
    std::memcpy(movement, other.movement, sizeof(movement));
    return *this;
}

void Enemy::Init(SpawnRequest const& request, Vexel::Random& random)
{
    // Drops any trail left from an earlier use first, so a reused record of a trailless kind keeps
    // none.
    trail.reset();
    position = request.position;
    // Angle and distance are the polar form of the spawn position; rotation, the facing, comes
    // separately from the request.
    angle = position.Angle();
    distance = position.Length();
    rotation = request.angle;

    EnemyType const& type = EnemyType::Get(request.kind);
    health = type.hitPoints;
    // An out-of-range kind is stored as Peon, the same row Get fell back to for the hit points
    // above, so kind and health agree.
    kind = request.kind < EnemyType::kCount ? request.kind : uint8_t(EnemyKind::Peon);
    leader = request.leader;
    speed = request.speed;
    ticks = 0;
    stepFraction = 0;

    // Runs after every field is set, since the movement code receives the whole record.
    InitMovement(*this, request, random);

    if (type.trailLength != 0)
        trail.reset(new PositionTrail(type.trailLength, position, type.trailTile, type.trailWidth));
}

void Enemy::Update(std::vector<SpawnRequest>& requests, Enemy const* leaders, int leaderCount, int ownIndex,
                   ParticleSystem& particles, bool wasHit, Vexel::Random& random)
{
    // Speed is in 256ths of a whole step per tick, with 0 meaning a full step. E.g. speed 128:
    // from a fraction of 0 the total is 128, so no whole step; the next tick gives 128 + 128 =
    // 256, a whole step, and the fraction wraps to 0.
    const int step = speed == 0 ? 256 : speed;
    const int total = int(stepFraction) + step;
    const bool wholeStep = total > 255;

    // The since-hit byte counts ticks since the last hit and stops at 255 instead of wrapping.
    if (wasHit)
        movement[kSinceHitByte] = 0;
    else if (movement[kSinceHitByte] != 255)
        movement[kSinceHitByte] += 1;

    MovementContext context{requests, leaders, leaderCount, ownIndex, random, float(step) / 256.0f,
                            wholeStep};
    UpdateMovement(*this, context);

    // The burst flag is one-shot: clearing it here makes each raised flag leave a single fading
    // mark.
    if (movement[kBehaviourByte] == MovementBehaviour::Starburst && movement[kBurstFlagByte] != 0)
    {
        movement[kBurstFlagByte] = 0;
        particles.AddFadingMark(position, rotation, GetType().size);
    }

    stepFraction = uint8_t(total % 256);
    if (wholeStep)
        ticks += 1;

    if (trail)
    {
        // The trail gets the new position every tick, along with whether a whole step passed; its
        // phase is the fraction left over after this tick.
        trail->Push(position, wholeStep);
        trail->SetPhase(float(stepFraction) / 256.0f);
    }
}

void Enemy::Kill(ParticleSystem& particles, std::vector<SpawnRequest>& requests, Vexel::Random& random)
{
    // The death action runs before health is zeroed and the trail dropped, so it sees the enemy as
    // it was when killed.
    RunDeathAction(*this, requests, random);
    EnemyType const& type = GetType();
    particles.AddExplosion(position, rotation, type.halfExtent, type.faction, type.debris != 0,
                           type.sparkStyle != 0);
    health = 0;
    trail.reset();
}

void Enemy::Clear()
{
    health = 0;
    trail.reset();
}

bool Enemy::HitTest(Vector2 const& point) const
{
    // A zero-sized kind has infinite inverse extents: the length is never a
    // number at most 1, so it is never hit.
    const Vector2 local = (point - position).Rotate(-rotation) * GetType().inverseHalfExtent;
    // The point is moved into the enemy's frame and scaled by the inverse half axes, which turns
    // the hit ellipse into the unit circle. E.g. a Peon's half extents are 5.88, so a point 3
    // pixels out along its x axis gives 0.51, a hit.
    return local.Length() <= 1.0f;
}

bool Enemy::HasLanded() const
{
    // E.g. a Hulk's inset is 6.4, so it has landed once its distance drops below 46.4.
    return distance - GetType().landingInset < 40.0f;
}

void Enemy::Save(std::ostream& out) const
{
    // Fields go out in the order Load reads them; the trail follows only after a flag byte saying
    // one is there.
    Vexel::IO::FieldWriter write(out);
    write.Write(angle);
    write.Write(distance);
    write.Write(position.x);
    write.Write(position.y);
    write.Write(rotation);
    write.Write(health);
    write.Write(ticks);
    write.Write(leader);
    write.Write(kind);
    write.Write(speed);
    write.Write(stepFraction);
    write.WriteBytes(movement, int(sizeof(movement)));
    write.Write<uint8_t>(trail ? 1 : 0);
    if (trail)
        trail->Save(out);
}

bool Enemy::Load(std::istream& in)
{
    // Clearing first means any false return leaves this record with zero health and no trail. The
    // fields are read into a temporary and moved in only after every check passes.
    Clear();
    Enemy loaded;
    uint8_t hasTrail = 0;
    Vexel::IO::FieldReader read(in);
    const bool whole = read.Read(loaded.angle) && read.Read(loaded.distance) &&
                       read.Read(loaded.position.x) && read.Read(loaded.position.y) &&
                       read.Read(loaded.rotation) && read.Read(loaded.health) && read.Read(loaded.ticks) &&
                       read.Read(loaded.leader) && read.Read(loaded.kind) && read.Read(loaded.speed) &&
                       read.Read(loaded.stepFraction) &&
                       read.ReadBytes(loaded.movement, int(sizeof(loaded.movement))) && read.Read(hasTrail);
    if (!whole || loaded.kind >= EnemyType::kCount || loaded.movement[kBehaviourByte] >= kBehaviourCount ||
        !std::isfinite(loaded.angle) || !std::isfinite(loaded.distance) ||
        !std::isfinite(loaded.position.x) || !std::isfinite(loaded.position.y) ||
        !std::isfinite(loaded.rotation) || !IsMovementValid(loaded.movement))
        return false;

    // A trail is accepted only for a kind that has one, and it is rebuilt with that kind's length,
    // tile and width, none of which are in the stream.
    if (hasTrail != 0)
    {
        EnemyType const& type = EnemyType::Get(loaded.kind);
        if (type.trailLength == 0)
            return false;
        loaded.trail = PositionTrail::Load(in, type.trailLength, type.trailTile, type.trailWidth);
        if (!loaded.trail)
            return false;
    }
    *this = std::move(loaded);
    return true;
}
