/*
 * Records a moving point as a ring of up to kMaxCapacity positions, with one slot for every three
 * whole steps. Push keeps rewriting the newest slot until a third whole step opens the next one,
 * and it drops the oldest slot when the ring is full. Sample turns a distance in steps, offset by
 * phase and stepCounter, into two neighbouring slots and a blend factor. BuildRibbon samples
 * evenly along that and emits a vertex pair per sample, while Save and Load move the whole state
 * in one fixed field order.
 */
#include "game/simulation/PositionTrail.h"

#include "engine/core/FieldReader.h"
#include "engine/core/FieldWriter.h"

#include <cmath>

// Capacity is clamped to 1..kMaxCapacity, so 0 becomes 1; a new trail holds one point, slot 0, as
// both oldest and newest.
PositionTrail::PositionTrail(int capacity, uint16_t tile, float width)
    : tile(tile), width(width),
      capacity(capacity < 1 ? 1 : (capacity > kMaxCapacity ? kMaxCapacity : capacity)), count(1), oldest(0),
      newest(0), stepCounter(0), phase(0.0f), colour(0, 0, 0, 0)
{
}

PositionTrail::PositionTrail(int capacity, Vector2 start, uint16_t tile, float width)
    : PositionTrail(capacity, tile, width)
{
    points[0] = start;
}

std::unique_ptr<PositionTrail> PositionTrail::Load(std::istream& in, int expectedCapacity, uint16_t tile,
                                                   float width)
{
    Vexel::IO::FieldReader read(in);
    int32_t savedCapacity = 0;
    // A capacity that differs from the caller's, or an expectedCapacity out of range, rejects the
    // data; every failure returns nullptr and discards the partly read trail.
    if (!read.Read(savedCapacity) || expectedCapacity < 1 || expectedCapacity > kMaxCapacity ||
        savedCapacity != expectedCapacity)
        return nullptr;

    std::unique_ptr<PositionTrail> trail(new PositionTrail(savedCapacity, tile, width));
    for (int i = 0; i < savedCapacity; ++i)
    {
        Vector2& p = trail->points[i];
        if (!read.Read(p.x) || !read.Read(p.y) || !std::isfinite(p.x) || !std::isfinite(p.y))
            return nullptr;
    }
    if (!read.Read(trail->count) || !read.Read(trail->oldest) || !read.Read(trail->newest) ||
        !read.Read(trail->stepCounter) || !read.Read(trail->phase) || !read.Read(trail->colour.r) ||
        !read.Read(trail->colour.g) || !read.Read(trail->colour.b) || !read.Read(trail->colour.a))
        return nullptr;

    const int32_t cap = trail->capacity;
    if (trail->count < 1 || trail->count > cap || trail->oldest < 0 || trail->oldest >= cap ||
        trail->newest < 0 || trail->newest >= cap || trail->stepCounter < 0 || trail->stepCounter > 2 ||
        !std::isfinite(trail->phase))
        return nullptr;
    return trail;
}

void PositionTrail::Save(std::ostream& out) const
{
    Vexel::IO::FieldWriter write(out);
    write.Write(capacity);
    for (int i = 0; i < capacity; ++i)
    {
        write.Write(points[i].x);
        write.Write(points[i].y);
    }
    write.Write(count);
    write.Write(oldest);
    write.Write(newest);
    write.Write(stepCounter);
    write.Write(phase);
    write.Write(colour.r);
    write.Write(colour.g);
    write.Write(colour.b);
    write.Write(colour.a);
}

// Example: three calls with wholeStep true take stepCounter to 1, 2 and 3; the third resets it to
// 0 and moves newest on, and that new slot receives this position.
void PositionTrail::Push(Vector2 position, bool wholeStep)
{
    if (wholeStep)
        stepCounter += 1;
    if (stepCounter > 2)
    {
        stepCounter = 0;
        newest = (newest + 1) % capacity;
        if (count == capacity)
            oldest = (oldest + 1) % capacity;
        else
            count += 1;
    }
    points[newest] = position;
}

Vector2 PositionTrail::Sample(float stepsBack) const
{
    if (count < 2)
        return points[0];

    // Each slot spans three steps: count 3, newest 2, phase 0, stepCounter 0 and stepsBack 4.5
    // give f 1.5, so i is 2 and the result lies halfway between points[1] and points[0].
    const float f = (stepsBack - phase - float(stepCounter)) * 0.33333334f;
    if (!std::isfinite(f))
        return points[newest];
    const float whole = std::trunc(f);
    float frac = f - whole;
    const float last = float(count - 1);
    int i;
    // Compared as floats, so a far sample cannot overflow the index.
    if (whole + 1.0f > last)
    {
        frac += whole + 1.0f - last;
        i = count - 1;
    }
    else if (whole + 1.0f < 1.0f)
    {
        frac += whole;
        i = 1;
    }
    else
        i = int(whole) + 1;

    const Vector2 a = points[(newest + count - i + 1) % count];
    const Vector2 b = points[(newest + count - i) % count];
    return a + (b - a) * frac;
}

int PositionTrail::BuildRibbon(Vexel::Graphics::Geometry::VertexP2T2C* vertices,
                               Vexel::Rectangle const& uv) const
{
    if (count < 2)
        return 0;

    // Example: a full trail of 4 gives start -1 and step 2.25, so samples fall at 2.25, 4.5, 6.75
    // and 9 steps, and with phase and stepCounter at 0 the last lands on the oldest point;
    // vertices needs 2 * count entries.
    const float start = count == capacity ? -1.0f : (float(stepCounter) + phase) / 3.0f - 1.0f;
    const float step = ((float(count) + start) * 3.0f) / float(count);
    const float left = uv.x;
    const float right = uv.x + uv.width;
    const float vStep = uv.height / float(count - 1);

    Vector2 previous = Sample(0.0f);
    float s = step;
    for (int k = 0; k < count; ++k)
    {
        const Vector2 p = Sample(s);
        // Normalized() gives (1, 0) for a direction too short to have one.
        const Vector2 n = (p - previous).Perpendicular().Normalized() * width;
        const float v = uv.y + vStep * float(k);
        const Vector2 a = p - n;
        const Vector2 b = p + n;
        vertices[2 * k] = Vexel::Graphics::Geometry::VertexP2T2C(a.x, a.y, left, v, colour);
        vertices[2 * k + 1] = Vexel::Graphics::Geometry::VertexP2T2C(b.x, b.y, right, v, colour);
        previous = p;
        s += step;
    }
    return 2 * count;
}
