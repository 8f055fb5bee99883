/*
 * Drives each movement behaviour through Enemy::Update and checks what it does tick by tick. It
 * covers the kind-to-behaviour mapping, how many random draws Init makes, drifting, homing and
 * following a leader's trail. It also checks the timing, kind, count, placement and leader of the
 * spawn requests each behaviour emits. Bench holds one enemy with its own seeded generator and
 * particles and clears the request list before every update, so each tick's output stands alone.
 * The last test runs every kind at several speeds to check that state stays finite, valid and
 * loadable.
 */
#include "engine/core/Random.h"
#include "engine/core/VectorMath.h"
#include "game/simulation/Enemy.h"
#include "game/simulation/EnemyKind.h"
#include "game/simulation/MovementBehaviours.h"
#include "game/simulation/Packing.h"
#include "game/simulation/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

namespace
{

using Vexel::kPi;

// One enemy on its own, updated tick by tick; the requests of each tick are
// kept apart.
struct Bench
{
    Vexel::Random random;
    ParticleSystem particles;
    std::vector<SpawnRequest> requests;
    Enemy enemy;
    // Passed to Update as the enemy's own slot; spawned segments and rings use it as their leader
    // index.
    int ownIndex;

    // Like Facing in the enemy tests, the enemy spawns turned toward the origin. param0 and param1
    // feed the request's parameters, which rings and splicers read as side and stage below.
    explicit Bench(int kind, Vector2 position = Vector2(0.0f, 400.0f), uint8_t speed = 0,
                   uint8_t leader = SpawnRequest::kNoLeader, uint32_t param0 = 0, uint32_t param1 = 0)
        : random(2, 2024), ownIndex(5)
    {
        enemy.Init(
            SpawnRequest(position, position.Angle() + kPi, uint8_t(kind), speed, leader, param0, param1),
            random);
    }

    // The requests made by this one update.
    std::vector<SpawnRequest> Tick(bool hit = false)
    {
        // Clearing first means the returned list holds only this update's requests.
        requests.clear();
        enemy.Update(requests, nullptr, 0, ownIndex, particles, hit, random);
        return requests;
    }

    // Runs updates until one makes requests; returns its 1-based number (0
    // when none did within the limit).
    int TicksUntilLaunch(int limit, std::vector<SpawnRequest>* made = nullptr)
    {
        // Ticks are counted from 1, so a return of 27 means the 27th update made the first
        // requests.
        for (int tick = 1; tick <= limit; ++tick)
        {
            std::vector<SpawnRequest> r = Tick();
            if (!r.empty())
            {
                if (made)
                    *made = r;
                return tick;
            }
        }
        return 0;
    }
};

// Directions are compared through their unit vectors: whole turns apart are
// the same heading.
void ExpectSameHeading(float expected, float actual, const char* what)
{
    // Comparing sine and cosine treats headings a whole turn apart as equal without normalising
    // either angle.
    EXPECT_NEAR(sinf(expected), sinf(actual), 1e-4f) << what;
    EXPECT_NEAR(cosf(expected), cosf(actual), 1e-4f) << what;
}

TEST(MovementBehavioursTest, EveryKindHasItsBehaviour)
{
    using B = MovementBehaviour;
    using K = EnemyKind;
    // Each behaviour lists its kinds. A kind listed twice trips the check inside the loop, and a
    // kind never listed stays -1 and fails against GetKindBehaviour.
    const std::vector<std::pair<B::Enum, std::vector<K::Enum>>> users = {
        {B::Drift,
         {K::Peon, K::Drifter, K::Hulk, K::Speeder, K::Blocker, K::DrillerBomb, K::CannonLargeTarget,
          K::CannonFodder}},
        {B::TwoPhaseDrift, {K::Expendable, K::Wanderer, K::Wanderer2, K::Proven}},
        {B::Homing, {K::Streamer, K::Missile}},
        {B::SnakeHead, {K::SnakeMirrored, K::Snake, K::SnakeRandomSide}},
        {B::CyclingDrift,
         {K::PredatorMirrored, K::Predator, K::PredatorRandomSide, K::GunshipMirrored, K::Gunship,
          K::GunshipRandomSide}},
        {B::Segment, {K::SnakeBody, K::PredatorBody}},
        {B::Carrier, {K::RedCarrier, K::GreenCarrier}},
        {B::Builder, {K::Builder}},
        {B::Splicer, {K::Splicer, K::HalfSplicer}},
        {B::Lockdown, {K::Lockdown, K::LockdownRing}},
        {B::Driller, {K::Driller}},
        {B::Converter, {K::Converter}},
        {B::Hive, {K::Hive, K::BasicTarget}},
        {B::Starburst, {K::Starburst}},
        {B::Beacon, {K::Beacon}},
        {B::Pillar, {K::Pillar}},
        {B::BossPatternOne,
         {K::ChevronBoss, K::ChevronBoss2, K::MissileBoss, K::MissileBoss2, K::ExpendableBoss,
          K::ExpendableBoss2}},
        {B::BossPatternTwo,
         {K::RedCarrierBoss, K::RedCarrierBoss2, K::SnakeBoss, K::SnakeBoss2, K::GreenCarrierBoss,
          K::GreenCarrierBoss2, K::PredatorBoss, K::PredatorBoss2}},
        {B::BossPatternThree, {K::StarburstBoss, K::StarburstBoss2}},
    };
    std::vector<int> expected(EnemyType::kCount, -1);
    for (auto const& user : users)
        for (K::Enum kind : user.second)
        {
            EXPECT_EQ(-1, expected[kind]) << kind << " listed twice";
            expected[kind] = user.first;
        }
    for (int kind = 0; kind < EnemyType::kCount; ++kind)
    {
        EXPECT_EQ(expected[kind], GetKindBehaviour(kind)) << kind;
        Bench bench(kind);
        EXPECT_EQ(expected[kind], bench.enemy.GetBehaviour()) << kind;
        // A freshly initialised enemy must already hold a valid movement block.
        EXPECT_TRUE(IsMovementValid(bench.enemy.movement)) << kind;
    }
    // Count, one past the table, falls back to Drift.
    EXPECT_EQ(B::Drift, GetKindBehaviour(EnemyKind::Count));
}

// Only the kinds with a random side or mirroring draw, and each draws once:
// anything else would shift the game's whole sequence.
TEST(MovementBehavioursTest, InitDrawsOnlyForRandomKinds)
{
    for (int kind = 0; kind < EnemyType::kCount; ++kind)
    {
        const bool draws = kind == EnemyKind::Drifter || kind == EnemyKind::SnakeRandomSide ||
                           kind == EnemyKind::Expendable || kind == EnemyKind::Wanderer ||
                           kind == EnemyKind::Wanderer2 || kind == EnemyKind::PredatorRandomSide ||
                           kind == EnemyKind::GunshipRandomSide;
        // Both generators share a seed. The reference skips one value for the drawing kinds, so
        // matching next values prove exactly one draw there and none elsewhere.
        Vexel::Random used(2, 321);
        Vexel::Random reference(2, 321);
        Enemy enemy;
        enemy.Init(SpawnRequest(Vector2(10.0f, 300.0f), 0.5f, uint8_t(kind), 0, 255), used);
        if (draws)
            reference.NextUInt32();
        EXPECT_EQ(reference.NextUInt32(), used.NextUInt32()) << kind;
    }
}

TEST(MovementBehavioursTest, DriftFacesItsPathAndWanderersCrawlThenMove)
{
    // Distance 100 from (80, -60). One step of 0.92 leaves 99.08, and x / distance stays 0.8, so
    // the Peon moved straight inward.
    Bench peon(EnemyKind::Peon, Vector2(80.0f, -60.0f));
    peon.Tick();
    EXPECT_NEAR(100.0f - 0.92f, peon.enemy.distance, 1e-4f);
    ExpectSameHeading(peon.enemy.angle + kPi, peon.enemy.rotation, "faces the planet");
    EXPECT_NEAR(0.8f, peon.enemy.position.x / peon.enemy.distance, 1e-5f);

    // "Proven": 9 steps crawling at 0.18, then 14 moving at 0.84 (packed).
    Bench proven(EnemyKind::Proven, Vector2(0.0f, 500.0f));
    // The expected speeds go through the same pack and unpack at scale 10.2, so they carry the
    // stored rounding.
    const float crawl = UnpackFraction(PackFraction(0.18f, 10.2f), 10.2f);
    const float move = UnpackFraction(PackFraction(0.84f, 10.2f), 10.2f);
    for (int tick = 0; tick < 23; ++tick)
    {
        const float before = proven.enemy.distance;
        proven.Tick();
        // Ticks 0 to 8 crawl and ticks 9 to 22 move, measured as the distance lost per tick.
        EXPECT_NEAR(tick < 9 ? crawl : move, before - proven.enemy.distance, 1e-4f) << tick;
    }
}

TEST(MovementBehavioursTest, HomingTurnsTowardThePlanet)
{
    // Facing nearly away from the planet (which lies at heading pi from
    // here), a Streamer turns 0.072 per step the shorter way round.
    Bench streamer(EnemyKind::Streamer, Vector2(0.0f, 300.0f));
    // The target heading is pi, and the shorter way from 0.3 is upward: 0.3 + 0.072 = 0.372.
    streamer.enemy.rotation = 0.3f;
    streamer.Tick();
    EXPECT_NEAR(0.372f, streamer.enemy.rotation, 1e-5f);
    // From -0.3 the shorter way to pi runs downward, giving -0.372 up to a whole turn; the stored
    // value must still stay below 2 pi.
    streamer.enemy.rotation = -0.3f; // brought within half a turn of the target first
    streamer.Tick();
    ExpectSameHeading(-0.372f, streamer.enemy.rotation, "turned the other way");
    EXPECT_LT(streamer.enemy.rotation, 3.1415927f * 2.0f);
    for (int i = 0; i < 100; ++i)
        streamer.Tick();
    // After 100 more steps it points straight at the planet.
    ExpectSameHeading(streamer.enemy.position.Angle() + kPi, streamer.enemy.rotation, "homed");
}

TEST(MovementBehavioursTest, SnakeHeadPushesFiveSegmentsOnce)
{
    // Speed 40 and own index 17 are copied into each segment as its speed and leader.
    Bench head(EnemyKind::SnakeMirrored, Vector2(0.0f, 400.0f), 40);
    head.ownIndex = 17;
    std::vector<SpawnRequest> made = head.Tick();
    ASSERT_EQ(5u, made.size());
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(EnemyKind::SnakeBody, made[i].kind);
        EXPECT_EQ(17, made[i].leader);
        EXPECT_EQ(40, made[i].speed);
        // Segment delays are 11, 20, 29, 38 and 47 steps, spaced 9 apart, and all segments start
        // on the head itself.
        EXPECT_EQ(uint32_t(11 + 9 * i), made[i].param[0]);
        EXPECT_EQ(head.enemy.position, made[i].position);
        EXPECT_EQ(head.enemy.rotation, made[i].angle);
    }
    // The segments are pushed on the first update only and never again.
    for (int i = 0; i < 300; ++i)
        EXPECT_TRUE(head.Tick().empty());
}

TEST(MovementBehavioursTest, CyclingDriftLaunchesSegmentsOrShots)
{
    Bench predator(EnemyKind::PredatorMirrored, Vector2(0.0f, 600.0f));
    predator.ownIndex = 3;
    // Six PredatorBody segments follow, with delays 10 + 8i: 10, 18, … 50.
    std::vector<SpawnRequest> made = predator.Tick();
    ASSERT_EQ(6u, made.size());
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(EnemyKind::PredatorBody, made[i].kind);
        EXPECT_EQ(3, made[i].leader);
        EXPECT_EQ(uint32_t(10 + 8 * i), made[i].param[0]);
    }

    // Gunships shoot a Wanderer at the planet at the end of each 27-step
    // cycle.
    Bench gunship(EnemyKind::GunshipMirrored, Vector2(0.0f, 600.0f));
    // A Wanderer leaves on tick 27, aimed inward from the gunship's position, and the next one
    // leaves 27 ticks later.
    EXPECT_EQ(27, gunship.TicksUntilLaunch(100, &made));
    ASSERT_EQ(1u, made.size());
    EXPECT_EQ(EnemyKind::Wanderer, made[0].kind);
    EXPECT_EQ(SpawnRequest::kNoLeader, made[0].leader);
    EXPECT_EQ(gunship.enemy.position, made[0].position);
    EXPECT_FLOAT_EQ(gunship.enemy.position.Angle() + kPi, made[0].angle);
    EXPECT_EQ(27, gunship.TicksUntilLaunch(100));

    // Mirrored kinds drift the other way round the planet.
    Bench mirrored(EnemyKind::PredatorMirrored, Vector2(0.0f, 600.0f));
    Bench plain(EnemyKind::Predator, Vector2(0.0f, 600.0f));
    mirrored.Tick();
    plain.Tick();
    // After one tick from angle 0, the two angles must have opposite signs.
    EXPECT_LT(mirrored.enemy.angle * plain.enemy.angle, 0.0f);
}

TEST(MovementBehavioursTest, CarriersLaunchOverAQuarterTurn)
{
    // At speed 0 the first pair leaves on tick 25. The two Streamers head an eighth of a turn
    // either side of the reverse of the carrier's rotation and start 5 units out along the heading
    // vector (-sin h, cos h).
    Bench carrier(EnemyKind::RedCarrier, Vector2(0.0f, 400.0f), 0);
    std::vector<SpawnRequest> made;
    EXPECT_EQ(25, carrier.TicksUntilLaunch(100, &made));
    ASSERT_EQ(2u, made.size());
    const float r = carrier.enemy.rotation;
    const float headings[2] = {r + kPi - kPi / 4.0f, r + kPi + kPi / 4.0f};
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(EnemyKind::Streamer, made[i].kind);
        EXPECT_FLOAT_EQ(headings[i], made[i].angle);
        const Vector2 offset = made[i].position - carrier.enemy.position;
        EXPECT_NEAR(-5.0f * sinf(headings[i]), offset.x, 1e-4f);
        EXPECT_NEAR(5.0f * cosf(headings[i]), offset.y, 1e-4f);
    }
    // The cycle repeats every 25 ticks.
    EXPECT_EQ(25, carrier.TicksUntilLaunch(100));

    Bench green(EnemyKind::GreenCarrier, Vector2(0.0f, 400.0f), 0);
    // Green carriers wait 45 ticks and fan four Streamers pi/6 apart.
    EXPECT_EQ(45, green.TicksUntilLaunch(100, &made));
    ASSERT_EQ(4u, made.size());
    for (int i = 1; i < 4; ++i)
        EXPECT_NEAR(kPi / 6.0f, made[i].angle - made[i - 1].angle, 1e-5f);
}

TEST(MovementBehavioursTest, SegmentsFollowTheirLeadersTrail)
{
    Vexel::Random random(2, 7);
    ParticleSystem particles;
    std::vector<SpawnRequest> requests;
    std::vector<Enemy> enemies(2);
    // The leader sits at slot 0, so a body with leader 0 and delay 11 samples its trail.
    enemies[0].Init(SpawnRequest(Vector2(0.0f, 300.0f), kPi, EnemyKind::SnakeMirrored, 0, 255), random);
    const Vector2 start(0.0f, 300.0f);
    enemies[1].Init(SpawnRequest(start, kPi, EnemyKind::SnakeBody, 0, 0, 11), random);
    // The orphan names leader 0, but no leader array is passed, so it must stay exactly where it
    // spawned.
    Enemy orphan; // no leader array: holds its place
    orphan.Init(SpawnRequest(start, kPi, EnemyKind::SnakeBody, 0, 0, 11), random);

    for (int tick = 1; tick <= 60; ++tick)
    {
        enemies[0].Update(requests, nullptr, 0, 0, particles, false, random);
        const Vector2 before = enemies[1].position;
        enemies[1].Update(requests, enemies.data(), 1, 1, particles, false, random);
        orphan.Update(requests, nullptr, 0, 1, particles, false, random);
        EXPECT_EQ(start, orphan.position);
        // For 12 ticks the body has not moved; the delay of 11 must be exceeded first.
        if (tick <= 12) // its age must pass the delay of 11 first
        {
            EXPECT_EQ(before, enemies[1].position) << tick;
            continue;
        }
        // From then on the body sits exactly on the leader's trail sampled 11 back, and distance
        // and angle are recomputed from that point.
        const Vector2 expected = enemies[0].GetTrail()->Sample(11.0f);
        EXPECT_EQ(expected, enemies[1].position) << tick;
        EXPECT_FLOAT_EQ(expected.Length(), enemies[1].distance);
        EXPECT_FLOAT_EQ(expected.Angle(), enemies[1].angle);
        if (tick == 13)
        {
            // On its first move the body turns to face along the jump it just made.
            EXPECT_FLOAT_EQ((expected - before).Angle(), enemies[1].rotation);
        }
    }
}

TEST(MovementBehavioursTest, LockdownsReleaseRingsThatFollowTheStarter)
{
    // Speed 64 gives a step every 4 ticks (64 × 4 = 256). The rings come out on tick 11 × 4 + 1 =
    // 45, while Expendables are emitted along the way.
    Bench lockdown(EnemyKind::Lockdown, Vector2(0.0f, 500.0f), 64);
    lockdown.ownIndex = 6;
    std::vector<SpawnRequest> made;
    // Releases once its ticks pass 10 (at speed 64, a step every 4 ticks);
    // Expendables are shot every 7 steps meanwhile.
    int ringsAt = 0;
    for (int tick = 1; tick <= 200 && ringsAt == 0; ++tick)
    {
        for (SpawnRequest const& r : lockdown.Tick())
            if (r.kind == EnemyKind::LockdownRing)
            {
                ringsAt = tick;
                made.push_back(r);
            }
    }
    EXPECT_EQ(11 * 4 + 1, ringsAt);
    ASSERT_EQ(2u, made.size());
    // Both rings name the lockdown's own index as leader, take sides 1 and 2 at stage 1, and
    // inherit its speed.
    EXPECT_EQ(6, made[0].leader);
    EXPECT_EQ(1u, made[0].param[0]);
    EXPECT_EQ(2u, made[1].param[0]);
    EXPECT_EQ(1u, made[0].param[1]);
    EXPECT_EQ(64, made[0].speed);

    // A ring of a ring keeps the first lockdown as its leader.
    Bench ring(EnemyKind::LockdownRing, Vector2(0.0f, 500.0f), 0, 9, 1, 1);
    std::vector<SpawnRequest> rings;
    ring.TicksUntilLaunch(100, &rings);
    ASSERT_EQ(1u, rings.size());
    EXPECT_EQ(9, rings[0].leader);
    EXPECT_EQ(1u, rings[0].param[0]);
    EXPECT_EQ(2u, rings[0].param[1]);
}

TEST(MovementBehavioursTest, ARingHalfATurnFromItsLeaderBreaks)
{
    Vexel::Random random(2, 7);
    ParticleSystem particles;
    std::vector<SpawnRequest> requests;
    std::vector<Enemy> leaders(1);
    leaders[0].Init(SpawnRequest(Vector2(0.0f, 300.0f), kPi, EnemyKind::Lockdown, 0, 255), random);
    // The leader sits at angle 0. A ring at -3.13, already close to -pi, reaches half a turn away
    // after one drift toward negative angles and breaks to health 0; one at -3.0 survives.
    const float angles[2] = {-3.0f, -3.13f};
    const bool survives[2] = {true, false};
    for (int i = 0; i < 2; ++i)
    {
        // Side 1 drifts towards negative angles.
        Enemy ring;
        const Vector2 at(-300.0f * sinf(angles[i]), 300.0f * cosf(angles[i]));
        ring.Init(SpawnRequest(at, 0.0f, EnemyKind::LockdownRing, 0, 0, 1, 1), random);
        ring.Update(requests, leaders.data(), 1, 1, particles, false, random);
        EXPECT_EQ(survives[i], ring.health > 0) << angles[i];
    }
    // Without its leader it measures against itself and holds.
    Enemy alone;
    // With no leader array it is measured against itself, so it never breaks.
    alone.Init(SpawnRequest(Vector2(0.0f, -300.0f), 0.0f, EnemyKind::LockdownRing, 0, 0, 1, 1), random);
    alone.Update(requests, nullptr, 0, 1, particles, false, random);
    EXPECT_GT(alone.health, 0);
}

TEST(MovementBehavioursTest, DrillersStopAndDropABombEveryPeriod)
{
    Bench driller(EnemyKind::Driller, Vector2(0.0f, 200.0f));
    // The Driller stops at its landing inset plus 40.1, and its distance is held at exactly that
    // value.
    const float stop = EnemyType::Get(EnemyKind::Driller).landingInset + 40.1f;
    std::vector<int> launches;
    for (int tick = 1; tick <= 400; ++tick)
    {
        std::vector<SpawnRequest> made = driller.Tick();
        if (!made.empty())
        {
            ASSERT_EQ(1u, made.size());
            EXPECT_EQ(EnemyKind::DrillerBomb, made[0].kind);
            EXPECT_EQ(Vector2(0.0f, 0.0f), made[0].position);
            EXPECT_EQ(0.0f, made[0].angle);
            launches.push_back(tick);
        }
    }
    EXPECT_NEAR(stop, driller.enemy.position.Length(), 1e-3f);
    EXPECT_EQ(stop, driller.enemy.distance);
    ASSERT_EQ(3u, launches.size());
    // After the first drop, bombs come every 120 ticks, each placed at the origin with angle 0.
    EXPECT_EQ(120, launches[1] - launches[0]);
    EXPECT_EQ(120, launches[2] - launches[1]);
    // It reaches the stop in tick 24 ((200 - 53.3) / 6.2 = 23.7 steps),
    // which counts as the first of the 120.
    EXPECT_EQ(24 + 119, launches[0]);
}

TEST(MovementBehavioursTest, ConvertersTurnHitsIntoMissiles)
{
    Bench converter(EnemyKind::Converter, Vector2(0.0f, 300.0f));
    for (int i = 0; i < 60; ++i)
        EXPECT_TRUE(converter.Tick().empty());
    // Converters share the stop rule and launch nothing in their first 60 ticks.
    const float stop = EnemyType::Get(EnemyKind::Converter).landingInset + 40.1f;
    EXPECT_EQ(stop, converter.enemy.distance);
    EXPECT_TRUE(converter.Tick(true).empty());
    EXPECT_TRUE(converter.Tick(true).empty());
    // Only ticks with a hit advance the timer; this tick adds nothing.
    EXPECT_TRUE(converter.Tick().empty()); // no hit: the timer rests
    const Vector2 before = converter.enemy.position;
    // The third hit launches a Missile 1.58 times as far out as the converter, with a heading
    // within 0.251 of the converter's angle.
    std::vector<SpawnRequest> made = converter.Tick(true);
    ASSERT_EQ(1u, made.size());
    EXPECT_EQ(EnemyKind::Missile, made[0].kind);
    EXPECT_NEAR(before.Length() * 1.58f, made[0].position.Length(), 1e-3f);
    EXPECT_NEAR(converter.enemy.angle, made[0].angle, 0.251f);
}

TEST(MovementBehavioursTest, StarburstsBurstSixAndLeaveAMark)
{
    Bench starburst(EnemyKind::Starburst, Vector2(0.0f, 500.0f));
    std::vector<SpawnRequest> made;
    // On tick 63 six Missiles leave, each 5 from the centre and pi/3 apart. The burst also leaves
    // one mark in the particle system and clears the burst flag byte.
    EXPECT_EQ(63, starburst.TicksUntilLaunch(100, &made));
    ASSERT_EQ(6u, made.size());
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(EnemyKind::Missile, made[i].kind);
        EXPECT_NEAR(5.0f, (made[i].position - starburst.enemy.position).Length(), 1e-4f);
        if (i > 0)
        {
            EXPECT_NEAR(kPi / 3.0f, made[i].angle - made[i - 1].angle, 1e-5f);
        }
    }
    EXPECT_EQ(1, starburst.particles.GetMarkCount());
    EXPECT_EQ(0, starburst.enemy.movement[Enemy::kBurstFlagByte]);
}

TEST(MovementBehavioursTest, BeaconsCountDownThenReleaseThirty)
{
    Bench beacon(EnemyKind::Beacon, Vector2(0.0f, 300.0f));
    std::vector<SpawnRequest> made;
    // Six stages of 15 steps, then a third of a period more.
    EXPECT_EQ(96, beacon.TicksUntilLaunch(200, &made));
    EXPECT_EQ(0, beacon.enemy.health);
    ASSERT_EQ(30u, made.size());
    // Thirty spawns in five rings of 6 + 1 + 5 + 8 + 10, in this kind order and at these radii.
    // Each spawn faces along its own position angle, outward from the origin.
    const EnemyKind::Enum kinds[5] = {EnemyKind::Missile, EnemyKind::GreenCarrier, EnemyKind::Proven,
                                      EnemyKind::Expendable, EnemyKind::Wanderer};
    const int counts[5] = {6, 1, 5, 8, 10};
    const float radii[5] = {40.0f, 8.0f, 15.0f, 25.0f, 35.0f};
    size_t index = 0;
    for (int ring = 0; ring < 5; ++ring)
        for (int j = 0; j < counts[ring]; ++j, ++index)
        {
            EXPECT_EQ(kinds[ring], made[index].kind);
            EXPECT_NEAR(radii[ring], (made[index].position - beacon.enemy.position).Length(), 1e-3f);
            EXPECT_FLOAT_EQ(made[index].position.Angle(), made[index].angle);
        }
}

TEST(MovementBehavioursTest, PillarsCopyThemselvesAndShoot)
{
    Bench pillar(EnemyKind::Pillar, Vector2(0.0f, 600.0f));
    std::vector<SpawnRequest> made;
    // On tick 46 the pillar emits a copy of itself 20 further out plus a Wanderer2; afterwards it
    // emits one Wanderer2 every 23 ticks with no further copies.
    EXPECT_EQ(46, pillar.TicksUntilLaunch(100, &made));
    ASSERT_EQ(2u, made.size());
    EXPECT_EQ(EnemyKind::Pillar, made[0].kind);
    EXPECT_NEAR(pillar.enemy.distance + 20.0f, made[0].position.Length(), 1e-3f);
    EXPECT_EQ(EnemyKind::Wanderer2, made[1].kind);
    EXPECT_EQ(23, pillar.TicksUntilLaunch(100, &made));
    ASSERT_EQ(1u, made.size());
    EXPECT_EQ(EnemyKind::Wanderer2, made[0].kind);
}

TEST(MovementBehavioursTest, BuildersLayBlockersFurtherOut)
{
    Bench builder(EnemyKind::Builder, Vector2(0.0f, 600.0f));
    std::vector<SpawnRequest> made;
    // The first Blocker comes on tick 66 with the builder's rotation, then the next one 75 ticks
    // later.
    EXPECT_EQ(66, builder.TicksUntilLaunch(100, &made));
    ASSERT_EQ(1u, made.size());
    EXPECT_EQ(EnemyKind::Blocker, made[0].kind);
    EXPECT_EQ(builder.enemy.rotation, made[0].angle);
    EXPECT_EQ(75, builder.TicksUntilLaunch(100));
}

TEST(MovementBehavioursTest, SplicersShootThenSplitOnce)
{
    Bench splicer(EnemyKind::Splicer, Vector2(0.0f, 600.0f));
    std::vector<SpawnRequest> made;
    // A Hulk is shot on tick 21, and the split comes only on tick 72: two HalfSplicers of sides 1
    // and 2 at stage 1.
    EXPECT_EQ(21, splicer.TicksUntilLaunch(100, &made));
    ASSERT_EQ(1u, made.size());
    EXPECT_EQ(EnemyKind::Hulk, made[0].kind);

    std::vector<SpawnRequest> children;
    for (int tick = 22; tick <= 200; ++tick)
        for (SpawnRequest const& r : splicer.Tick())
            if (r.kind == EnemyKind::HalfSplicer)
            {
                EXPECT_EQ(72, tick);
                children.push_back(r);
            }
    ASSERT_EQ(2u, children.size());
    EXPECT_EQ(1u, children[0].param[0]);
    EXPECT_EQ(2u, children[1].param[0]);
    EXPECT_EQ(1u, children[0].param[1]);

    // A half splicer of side 1 drifts to negative angles, fires pairs of
    // Streamers and splits into one child of its own side.
    Bench half(EnemyKind::HalfSplicer, Vector2(0.0f, 600.0f), 0, 255, 1, 1);
    half.Tick();
    EXPECT_LT(half.enemy.angle, 0.0f);
    int pairs = 0;
    children.clear();
    for (int tick = 2; tick <= 100; ++tick)
    {
        std::vector<SpawnRequest> r = half.Tick();
        if (!r.empty() && r[0].kind == EnemyKind::Streamer)
        {
            ASSERT_EQ(2u, r.size());
            EXPECT_EQ(50 * (pairs + 1), tick);
            ++pairs;
        }
        for (SpawnRequest const& c : r)
            if (c.kind == EnemyKind::HalfSplicer)
                children.push_back(c);
    }
    EXPECT_EQ(2, pairs);
    ASSERT_EQ(1u, children.size());
    EXPECT_EQ(1u, children[0].param[0]);
    EXPECT_EQ(2u, children[0].param[1]);
}

TEST(MovementBehavioursTest, BossPatterns)
{
    // One: volleys of pairs at phases 0, 3, 6 and 9 of a 60-step period.
    Bench chevron(EnemyKind::ChevronBoss, Vector2(0.0f, 600.0f));
    std::vector<int> volleyTicks;
    for (int tick = 1; tick <= 70; ++tick)
    {
        std::vector<SpawnRequest> made = chevron.Tick();
        if (made.empty())
            continue;
        volleyTicks.push_back(tick);
        ASSERT_EQ(2u, made.size());
        EXPECT_EQ(EnemyKind::Streamer, made[0].kind);
        if (tick == 1)
        {
            // Volley 0: 4 either side, 16 ahead towards the planet.
            const Vector2 p = made[0].position;
            const Vector2 q = made[1].position;
            // Volley 0 puts the pair 8 apart with its midpoint 16 nearer the planet than the boss.
            EXPECT_NEAR(8.0f, (p - q).Length(), 1e-3f);
            EXPECT_NEAR(chevron.enemy.distance - 16.0f, ((p + q) * 0.5f).Length(), 1e-3f);
            ExpectSameHeading(p.Angle() + kPi, made[0].angle, "inward");
        }
    }
    EXPECT_EQ((std::vector<int>{1, 4, 7, 10, 61, 64, 67, 70}), volleyTicks);

    // Two, paired: a Snake on one side, its mirror on the other, at the half
    // period.
    Bench snakeBoss(EnemyKind::SnakeBoss, Vector2(0.0f, 600.0f));
    std::vector<SpawnRequest> made;
    // On tick 31 the boss spawns a SnakeMirrored and a Snake 60 apart, each turned a quarter turn
    // from inward in opposite directions.
    EXPECT_EQ(31, snakeBoss.TicksUntilLaunch(100, &made));
    ASSERT_EQ(2u, made.size());
    EXPECT_EQ(EnemyKind::SnakeMirrored, made[0].kind);
    EXPECT_EQ(EnemyKind::Snake, made[1].kind);
    ExpectSameHeading(made[0].position.Angle() + kPi - kPi / 2.0f, made[0].angle, "turned one way");
    ExpectSameHeading(made[1].position.Angle() + kPi + kPi / 2.0f, made[1].angle, "turned the other");
    EXPECT_NEAR(60.0f, (made[0].position - made[1].position).Length(), 0.01f);

    Bench carrierBoss(EnemyKind::RedCarrierBoss, Vector2(0.0f, 600.0f));
    // The carrier variant releases two RedCarriers on tick 33.
    EXPECT_EQ(33, carrierBoss.TicksUntilLaunch(100, &made));
    ASSERT_EQ(2u, made.size());
    EXPECT_EQ(EnemyKind::RedCarrier, made[0].kind);
    EXPECT_EQ(EnemyKind::RedCarrier, made[1].kind);

    // Three: spins and drifts round, one Starburst per 70 steps.
    Bench starburstBoss(EnemyKind::StarburstBoss, Vector2(0.0f, 600.0f));
    // A Starburst comes after 70 ticks, at the boss's rotation, while the boss has drifted to a
    // positive angle.
    EXPECT_EQ(70, starburstBoss.TicksUntilLaunch(100, &made));
    ASSERT_EQ(1u, made.size());
    EXPECT_EQ(EnemyKind::Starburst, made[0].kind);
    EXPECT_EQ(starburstBoss.enemy.rotation, made[0].angle);
    EXPECT_GT(starburstBoss.enemy.angle, 0.0f);
}

// Every kind at a few speeds, for a long stretch: positions stay numbers,
// launched kinds stay in the table, the state stays loadable.
TEST(MovementBehavioursTest, EveryKindRunsLongAndStaysSound)
{
    // 37 does not divide 256, so the step fraction keeps shifting and steps fall on uneven ticks.
    const uint8_t speeds[] = {0, 128, 37};
    for (int kind = 0; kind < EnemyType::kCount; ++kind)
        for (uint8_t speed : speeds)
        {
            Bench bench(kind, Vector2(-250.0f, 900.0f), speed);
            // Each run stops at death, landing or 1500 ticks, with a hit on every fifth tick to
            // drive the hit-triggered behaviours.
            for (int tick = 0; tick < 1500 && bench.enemy.health > 0 && !bench.enemy.HasLanded(); ++tick)
            {
                for (SpawnRequest const& r : bench.Tick(tick % 5 == 0))
                {
                    // Every request must name a kind in the table and carry a finite position and
                    // angle.
                    ASSERT_LT(r.kind, EnemyType::kCount) << kind;
                    ASSERT_TRUE(std::isfinite(r.position.x) && std::isfinite(r.position.y)) << kind;
                    ASSERT_TRUE(std::isfinite(r.angle)) << kind;
                }
                Enemy const& e = bench.enemy;
                ASSERT_TRUE(std::isfinite(e.position.x) && std::isfinite(e.position.y) &&
                            std::isfinite(e.angle) && std::isfinite(e.distance) && std::isfinite(e.rotation))
                    << "kind " << kind << " tick " << tick;
                ASSERT_TRUE(IsMovementValid(e.movement)) << kind;
            }
            std::ostringstream out;
            bench.enemy.Save(out);
            std::istringstream in(out.str());
            Enemy loaded;
            // Whatever state was reached must save into a record that Load accepts.
            EXPECT_TRUE(loaded.Load(in)) << kind;
        }
}

} // namespace
