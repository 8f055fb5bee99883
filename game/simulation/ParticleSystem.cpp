/*
 * Keeps fixed-capacity pools of short-lived effects (sprite particles, ground marks, hit flashes,
 * smoke and sparks), each a plain array with a live count. The Add methods fill the next free
 * record and drop the effect when its pool is full. Update, run once per tick, ages every record
 * and removes expired ones by moving the pool's last live record into the hole, so order within a
 * pool is not kept. All randomness comes from the one member generator, so the order of calls
 * decides every later draw.
 */
#include "game/simulation/ParticleSystem.h"

#include "engine/core/VectorMath.h"
#include "engine/graphics/TileId.h"

#include <cmath>

using Vexel::Graphics::TileId;

namespace
{

using Vexel::kHalfPi;
using Vexel::kPi;
using Vexel::kTwoPi;

// Tiles of the game's tile table.
const uint16_t kMuzzleTile = TileId::SoftLine;
const uint16_t kChargeSparkTile = TileId::ChargeWisp;
const uint16_t kSpriteTile = TileId::DebrisRed;
const uint16_t kImpactTile = TileId::Impact0;
const uint16_t kFadingMarkTile = TileId::Impact1;
const uint16_t kFireworksTile = TileId::SparkStreak;
const uint16_t kHitFlashTile = TileId::HitFlash;

// Float to int, truncating toward zero, kept inside [lo, hi] so that no
// input can overflow the conversion.
int TruncClamped(float value, int lo, int hi)
{
    // The negated test also sends NaN to lo, since every comparison with NaN is false.
    if (!(value > float(lo)))
        return lo;
    if (value >= float(hi))
        return hi;
    return int(value);
}

void SetAlpha(Vexel::Graphics::Sprites::SpriteState& sprite, int alpha)
{
    // Clamps to a byte before the cast, e.g. 300 becomes 255 and -5 becomes 0, instead of
    // wrapping.
    sprite.color.a = uint8_t(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
}

} // namespace

// Each Add method sets tile, position, origin, colour, timing, spin, velocity and growth itself,
// so these values only matter for records no Add has touched.
ParticleSystem::SpriteParticle::SpriteParticle()
    : sprite(Vexel::Rectangle(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, Color(255, 255, 255, 255)), tile(kSpriteTile),
      spin(0.0f), growth(1.0f), age(0), life(0), fadeOut(0), fadeIn(0)
{
}

ParticleSystem::Mark::Mark() : timeLeft(0.0f), duration(1.0f), tile(kImpactTile), size(0.0f), rotation(0.0f)
{
}

ParticleSystem::HitFlash::HitFlash() : timeLeft(0.0f), duration(1.0f), rotation(0.0f), tile(kHitFlashTile) {}

ParticleSystem::Smoke::Smoke()
    : timeLeft(0.0f), duration(1.0f), rotation(0.0f), aspect(0.0f), tile(TileId::SparkRed)
{
}

ParticleSystem::Spark::Spark() : angle(0.0f), turn(0.0f), speed(0.0f), width(0.0f), life(0.0f), tile(0) {}

ParticleSystem::ParticleSystem()
    : spriteCount(0), markCount(0), flashCount(0), smokeCount(0), sparkCount(0), random(1, kSeed)
{
}

// Faction 0 picks the red tile and every other faction the green one; SmokeTile does the same with
// kind.
uint16_t ParticleSystem::DebrisTile(uint32_t faction)
{
    return faction == 0 ? TileId::DebrisRed : TileId::DebrisGreen;
}
uint16_t ParticleSystem::SparkTile(uint32_t faction)
{
    return faction == 0 ? TileId::SparkRed : TileId::SparkGreen;
}
uint16_t ParticleSystem::SmokeTile(int kind)
{
    return kind == 0 ? TileId::SmokeRed : TileId::SmokeGreen;
}

// Neither writes nor reads any state, and Load always reports success, so the pools are not
// carried through a save.
void ParticleSystem::Save(std::ostream& /*out*/) const {}

bool ParticleSystem::Load(std::istream& /*in*/)
{
    return true;
}

// Only the counts are reset; stale records stay in the arrays but every loop and Add goes by the
// counts, so they are never read.
void ParticleSystem::Clear()
{
    spriteCount = markCount = flashCount = smokeCount = sparkCount = 0;
}

void ParticleSystem::Update()
{
    // Each pool from its last record down: a record swapped into a hole has
    // already had its turn.
    for (int i = spriteCount - 1; i >= 0; --i)
    {
        SpriteParticle& p = sprites[i];
        // Life drops before the test, so a record added with life n moves n-1 times and is dropped
        // on the nth update; a glint with life 1 goes on the first.
        p.life -= 1;
        if (p.life < 1)
        {
            spriteCount -= 1;
            // Moving the last live record into the hole keeps the live records packed in [0,
            // count).
            if (i != spriteCount)
                sprites[i] = sprites[spriteCount];
            continue;
        }
        p.age += 1;
        p.sprite.x += p.velocity.x;
        p.sprite.y += p.velocity.y;
        p.sprite.rotation += p.spin;
        // Growth compounds: after k updates the half-size is the start times growth^k, e.g. 0.9
        // twice gives 0.81.
        p.sprite.originX *= p.growth;
        p.sprite.originY *= p.growth;
        int alpha = 255;
        // Here life is at least 1 and age at least 1, so either divisor is at least 2 and never
        // zero. E.g. life 5, fadeOut 10 gives 127. A fadeIn of -1 never applies, because age is
        // never below it.
        if (p.life < p.fadeOut)
            alpha = int(p.life) * 255 / int(p.fadeOut);
        else if (p.age < p.fadeIn)
            alpha = int(p.age) * 255 / int(p.fadeIn);
        SetAlpha(p.sprite, alpha);
    }

    // Marks, flashes and smoke count down by one per tick and go at zero or below, e.g. a duration
    // of 5.5 is removed on the sixth update.
    for (int i = markCount - 1; i >= 0; --i)
    {
        marks[i].timeLeft -= 1.0f;
        if (marks[i].timeLeft <= 0.0f)
        {
            markCount -= 1;
            if (i != markCount)
                marks[i] = marks[markCount];
        }
    }
    for (int i = flashCount - 1; i >= 0; --i)
    {
        flashes[i].timeLeft -= 1.0f;
        if (flashes[i].timeLeft <= 0.0f)
        {
            flashCount -= 1;
            if (i != flashCount)
                flashes[i] = flashes[flashCount];
        }
    }
    for (int i = smokeCount - 1; i >= 0; --i)
    {
        smokes[i].timeLeft -= 1.0f;
        if (smokes[i].timeLeft <= 0.0f)
        {
            smokeCount -= 1;
            if (i != smokeCount)
                smokes[i] = smokes[smokeCount];
        }
    }

    for (int i = sparkCount - 1; i >= 0; --i)
    {
        Spark& s = sparks[i];
        s.life -= 1.0f;
        if (s.life > 0.0f)
        {
            // The turn rate and speed decay before the move, so a spark at speed 2 moves 1.85 on
            // its first update and slows geometrically after that.
            s.angle += s.turn;
            s.turn *= 0.975f;
            s.speed *= 0.925f;
            s.position += Vector2(cosf(s.angle), sinf(s.angle)) * s.speed;
        }
        else
        {
            sparkCount -= 1;
            if (i != sparkCount)
                sparks[i] = sparks[sparkCount];
        }
    }
}

void ParticleSystem::AddPlanetImpact(Vector2 direction, float distance, uint64_t amount)
{
    // Nothing lost leaves no mark (the logarithm of 0 has no size).
    if (markCount >= kMarkCapacity || amount == 0)
        return;
    // The size grows with the logarithm of the amount: 2^24 gives e of about 16.6, so m is about
    // 29 and the size falls in [29, 58); the duration is 30 plus up to about 20.
    const float e = logf(float(amount));
    Mark& mark = marks[markCount++];
    mark.rotation = random.NextFloat(0.0f, kTwoPi);
    mark.duration = random.NextFloat(0.0f, e * 1.2f) + 30.0f;
    mark.timeLeft = mark.duration;
    mark.position = direction.Normalized() * distance;
    const float m = (e - 14.0f) * 11.0f;
    mark.size = m + random.NextFloat(0.0f, m);
    // A single draw picks one of the two mark tiles.
    mark.tile = random.Next(0, 100) < 50 ? kImpactTile : kFadingMarkTile;
}

void ParticleSystem::AddFadingMark(Vector2 position, float rotation, Vector2 extent)
{
    if (markCount >= kMarkCapacity)
        return;
    Mark& mark = marks[markCount++];
    mark.rotation = rotation;
    mark.duration = random.NextFloat(35.0f, 44.0f);
    mark.timeLeft = mark.duration;
    mark.position = position;
    // The size follows the target's extent: |x| + |y| scaled by a factor drawn between 0.9 and
    // 1.3.
    mark.size = (fabsf(extent.x) + fabsf(extent.y)) * random.NextFloat(0.9f, 1.3f);
    mark.tile = kFadingMarkTile;
}

void ParticleSystem::AddChargeSpark()
{
    if (spriteCount >= kSpriteCapacity)
        return;
    SpriteParticle& p = sprites[spriteCount++];
    const float r = random.NextFloat(0.0f, kTwoPi);
    // Starts on a circle of radius 42 about the origin at a random angle, and faces back along the
    // radius.
    const Vector2 position = Vector2(0.0f, 42.0f).Rotate(r);
    p.tile = kChargeSparkTile;
    p.sprite.x = position.x;
    p.sprite.y = position.y;
    p.sprite.rotation = r + kPi;
    p.sprite.originX = 15.3f;
    p.sprite.originY = 12.2f;
    // This alpha lasts only until the first update, when the fade-in rewrites it: age 1 of fadeIn
    // 5 gives 51.
    p.sprite.color = Color(255, 255, 255, 70);
    p.age = 0;
    p.life = 14;
    p.fadeOut = 9;
    p.fadeIn = 5;
    p.spin = 0.0f;
    p.velocity = position * -0.0535f; // towards the planet centre
    p.growth = 0.925f;
}

void ParticleSystem::AddMuzzleStreak(Vector2 direction, float strength)
{
    // Written as a negated comparison so that a NaN strength is rejected too.
    if (!(strength > 0.1f) || spriteCount >= kSpriteCapacity)
        return;
    SpriteParticle& p = sprites[spriteCount++];
    const Vector2 u = direction.Normalized();
    const float across = random.NextFloat(-30.0f, 30.0f);
    // 28 units out along the direction, shifted up to 30 units sideways along the perpendicular
    // (u.y, -u.x).
    const Vector2 position = u * 28.0f + Vector2(u.y, -u.x) * across;
    p.tile = kMuzzleTile;
    p.sprite.x = position.x;
    p.sprite.y = position.y;
    p.sprite.rotation = direction.Angle();
    p.sprite.originX = 2.5f;
    p.sprite.originY = 9.0f;
    p.sprite.color = Color(255, 255, 255, 255);
    SetAlpha(p.sprite, TruncClamped(strength * 40.0f + 10.0f, 0, 255));
    p.age = 0;
    p.life = 21;
    // Weaker shots fade over a longer span: strength 0.5 gives 49. With life 21 the fade-out
    // governs from the first update, when alpha becomes 20*255/49 = 104 in place of the 30 set
    // above.
    p.fadeOut = int16_t(TruncClamped(36.0f + (1.0f - strength) * 27.0f, 1, 32767));
    p.fadeIn = -1;
    p.spin = 0.0f;
    p.velocity = u * random.NextFloat(25.0f, 32.0f);
    p.growth = 0.89f;
}

void ParticleSystem::AddPlanetSmoke(int kind, float minimumRadius, float maximumRadius, float planetRadius)
{
    // The two placement draws happen even when the pool is full, so the
    // sequence does not depend on how busy the pool is.
    const float r = random.NextFloat(minimumRadius, maximumRadius);
    const Vector2 position = Vector2(r, 0.0f).Rotate(random.NextFloat(0.0f, kTwoPi));
    if (smokeCount >= kSmokeCapacity)
        return;
    Smoke& smoke = smokes[smokeCount++];
    smoke.position = position;
    smoke.rotation = position.Angle();
    if (random.Next(0, 100) < 50)
        smoke.rotation += kPi;
    // The aspect shrinks with distance: r = 0 gives 1.05, and r = 1.1 times planetRadius gives
    // cos(pi/2) and so 0.15.
    smoke.aspect = cosf(r / (planetRadius * 1.1f) * kHalfPi) * 0.9f + 0.15f;
    smoke.duration = random.NextFloat(32.0f, 44.0f);
    smoke.timeLeft = smoke.duration;
    smoke.tile = SmokeTile(kind);
}

void ParticleSystem::PlaceDebris(SpriteParticle& piece, Vector2 v, float speed)
{
    // Out to the rim of the shape, then at the outward speed. A shape with no
    // extent (the Driller Bomb) has no rim and no direction: the piece stays
    // at the centre with its drift alone.
    const float length = v.Length();
    if (length >= 1e-6f)
    {
        // Moves the piece to 3 units short of the rim along v, e.g. 7 out along a vector of length
        // 10; v is then rescaled to the outward speed.
        const Vector2 offset = v * ((length - 3.0f) / length);
        piece.sprite.x += offset.x;
        piece.sprite.y += offset.y;
        v *= speed / length;
    }
    const float drift = random.NextFloat(0.15f, 0.55f);
    const float direction = random.NextFloat(0.0f, kTwoPi);
    piece.velocity = v + Vector2(drift, 0.0f).Rotate(direction);
}

void ParticleSystem::AddExplosion(Vector2 position, float rotation, Vector2 size, uint32_t faction,
                                  bool withSparks, bool small)
{
    const float e = fabsf(size.x) + fabsf(size.y);
    // Example: size (10, 6) gives e = 16, so 4 + 3 = 7 pieces, or 1 + 3 = 4 when small; lifeBase
    // is 1 + 14 = 15, lifeRange 11, speed about 0.706. Being small also enlarges each piece by
    // 1.7.
    const int pieces = TruncClamped((small ? 0.07f : 0.25f) * e, 0, kSpriteCapacity) + 3;
    const float q = small ? 1.7f : 1.0f;
    const Vector2 ax = Vector2(size.x, 0.0f).Rotate(rotation);
    const Vector2 ay = Vector2(0.0f, size.y).Rotate(rotation);
    const int lifeBase = TruncClamped(e * 0.1f, 0, 10000) + 14;
    const int lifeRange = lifeBase * 75 / 100;
    const float speed = e * 0.0035f + 0.65f;
    const bool longShape = e > 22.0f;

    if (withSparks)
    {
        // With the 7 pieces above, 8 + 8 = 16 sparks, or 16*80/100 + 1 = 13 for faction 0, whose
        // sparks are also faster, wider, longer-lived and curving.
        int count = TruncClamped(float(pieces) * 1.25f, 0, 100000) + 8;
        float sparkSpeed = e * 0.03f + 3.4f;
        float sparkWidth = e * 0.018f + 3.4f;
        float sparkLife = e * 0.15f + 17.0f;
        if (faction == 0)
        {
            count = count * 80 / 100 + 1;
            sparkSpeed *= 1.05f;
            sparkWidth *= 1.8f;
            sparkLife *= 1.2f;
        }
        // Trims the batch to the room left, so the loop below never writes past the pool.
        if (count > kSparkCapacity - sparkCount)
            count = kSparkCapacity - sparkCount;
        for (int k = 0; k < count; ++k)
        {
            Spark& s = sparks[sparkCount++];
            const float alongX = random.NextFloat(-1.0f, 1.0f);
            const float alongY = random.NextFloat(-1.0f, 1.0f);
            s.position = position + ax * alongX + ay * alongY;
            s.angle = random.NextFloat(0.0f, kTwoPi);
            s.turn = 0.0f;
            if (faction == 0)
            {
                const float turn = random.NextFloat(0.025f, 0.064f);
                // Draws below 512 give -1 and the rest +1, picking the curve's side.
                const int sign = random.Next(0, 1023) / 512 * 2 - 1;
                s.turn = turn * float(sign);
            }
            s.speed = random.NextFloat(0.3f, 1.4f) * sparkSpeed;
            s.width = random.NextFloat(0.8f, 1.25f) * sparkWidth;
            s.life = random.NextFloat(1.0f, 1.25f) * sparkLife;
            s.tile = SparkTile(faction);
        }
    }

    for (int i = 0; i < pieces && spriteCount < kSpriteCapacity; ++i)
    {
        SpriteParticle& p = sprites[spriteCount++];
        // The pieces are spread evenly round the shape; ax sin t - ay cos t gives -ay at t = 0 and
        // ax at t = pi/2, tracing its outline.
        const float t = float(i) * kTwoPi / float(pieces);
        p.tile = DebrisTile(faction);
        p.sprite.x = position.x;
        p.sprite.y = position.y;
        // Past e = 22 the pieces become long in y rather than in x.
        const Vector2 half = (longShape ? Vector2(4.0f, e * 0.18f) : Vector2(e * 0.18f, 4.0f)) * q;
        p.sprite.originX = half.x;
        p.sprite.originY = half.y;
        p.sprite.color = Color(255, 255, 255, 255);
        p.age = 0;
        p.life = int16_t(random.Next(0, lifeRange) + lifeBase);
        p.fadeOut = 10;
        p.fadeIn = -1;
        p.spin = random.NextFloat(-0.2f, 0.2f);
        p.growth = 0.97f;
        PlaceDebris(p, ax * sinf(t) - ay * cosf(t), speed);
        p.sprite.rotation = t + rotation + kHalfPi;
    }
}

void ParticleSystem::AddHitDebris(Vector2 position, float rotation, Vector2 size, uint32_t faction,
                                  bool large)
{
    const float e = fabsf(size.x) + fabsf(size.y);
    // Small targets rarely shed debris.
    if (random.NextFloat(0.0f, e + 50.0f) < 50.0f || spriteCount >= kSpriteCapacity)
        return;
    const float q = large ? 0.9f : 0.5f;
    const Vector2 ax = Vector2(size.x * 0.7f, 0.0f).Rotate(rotation);
    const Vector2 ay = Vector2(0.0f, size.y * 0.7f).Rotate(rotation);
    const float speed = e * 0.0033f + 0.6f;
    const bool longShape = e > 50.0f;

    SpriteParticle& p = sprites[spriteCount++];
    p.tile = DebrisTile(faction);
    p.sprite.x = position.x;
    p.sprite.y = position.y;
    const float t = random.NextFloat(0.0f, kTwoPi);
    const Vector2 half = (longShape ? Vector2(6.0f, e * 0.12f) : Vector2(e * 0.12f, 6.0f)) * q;
    p.sprite.originX = half.x;
    p.sprite.originY = half.y;
    p.sprite.color = Color(255, 255, 255, 255);
    p.age = 0;
    p.life = int16_t(random.Next(11, 20));
    p.fadeOut = 10;
    p.fadeIn = -1;
    p.spin = random.NextFloat(-0.2f, 0.2f);
    p.growth = 0.98f;
    PlaceDebris(p, ax * sinf(t) - ay * cosf(t), speed);
    p.sprite.rotation = t + rotation + kHalfPi;
}

void ParticleSystem::AddHitFlash(Vector2 position)
{
    if (flashCount >= kFlashCapacity)
        return;
    HitFlash& flash = flashes[flashCount++];
    flash.rotation = random.NextFloat(0.0f, kTwoPi);
    flash.duration = random.NextFloat(5.0f, 7.0f);
    flash.timeLeft = flash.duration;
    flash.position = position;
    flash.tile = kHitFlashTile;
}

void ParticleSystem::AddBurst(Vector2 position)
{
    const float a = position.Angle();
    const Vector2 u = position.Normalized();
    const Vector2 inward = u * -0.07f;
    const Vector2 outward = u * 0.17f;
    // Bursts closer than 300 are flattened less: distance 60 gives 0.8, and from 105 on the floor
    // of 0.65 applies.
    float squash = 1.0f - position.Length() / 300.0f;
    if (squash < 0.65f)
        squash = 0.65f;
    if (squash > 1.0f)
        squash = 1.0f;

    for (int k = 0; k < 45 && spriteCount < kSpriteCapacity; ++k)
    {
        SpriteParticle& p = sprites[spriteCount++];
        const float s = random.NextFloat(1.28f, 1.72f);
        p.tile = kFireworksTile;
        // The spread is flattened along the direction from the planet.
        Vector2 d = Vector2(0.0f, 1.0f).Rotate(random.NextFloat(0.0f, kTwoPi)) + inward;
        // Rotates into the frame of the burst's angle, squashes the y component, and rotates back.
        d = d.Rotate(-a);
        d.y *= squash;
        d = d.Rotate(a);
        p.sprite.x = position.x + d.x * 6.2f;
        p.sprite.y = position.y + d.y * 6.2f;
        p.sprite.rotation = d.Angle();
        // Scales the spread by between 0.05 and 1.0, and the streak's length follows it.
        d *= cosf(random.NextFloat(0.0f, kHalfPi)) * 0.95f + 0.05f;
        p.sprite.originX = 2.5f;
        p.sprite.originY = d.Length() * 12.0f + 3.0f;
        p.sprite.color = Color(255, 255, 255, 255);
        SetAlpha(p.sprite, random.Next(80, 190));
        p.age = 0;
        // Faster particles (larger s) live shorter: a draw of 30 with s = 1.5 gives life 20 and
        // fadeOut 14. The least life is 11, so fadeOut stays positive.
        p.life = int16_t(TruncClamped(random.NextFloat(20.0f, 35.0f) / s, 0, 32767));
        p.fadeOut = int16_t(p.life - 6);
        p.fadeIn = -1;
        p.spin = 0.0f;
        p.velocity = d * s + outward;
        p.growth = 0.95f;
    }
}

void ParticleSystem::AddGlint(Vector2 position, float level)
{
    if (spriteCount >= kSpriteCapacity)
        return;
    SpriteParticle& p = sprites[spriteCount++];
    // A level from 0 to 1 maps to a half-size from (0.7, 1.2) up to (1.5, 1.6).
    const float f = sinf(level * kHalfPi);
    p.tile = kFireworksTile;
    p.sprite.x = position.x;
    p.sprite.y = position.y;
    p.sprite.rotation = position.Angle() + kPi;
    p.sprite.originX = f * 0.8f + 0.7f;
    p.sprite.originY = f * 0.4f + 1.2f;
    p.sprite.color = Color(255, 255, 255, 255);
    p.age = 0;
    p.life = 1; // drawn once, removed by the next update
    p.fadeOut = 100;
    p.fadeIn = -1;
    p.spin = 0.0f;
    p.velocity = Vector2();
    p.growth = 1.0f;
}
