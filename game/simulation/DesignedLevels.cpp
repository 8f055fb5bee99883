#include "game/simulation/DesignedLevels.h"

#include "game/simulation/EnemyKind.h"

namespace
{

// Writes a level's groups in the notation of the level scripts: delays are
// relative to the previous group; `half` is half the sector's width.
class Script
{
public:
    explicit Script(SpawnList& list) : list(list) {}

    // One enemy at a fixed angle and distance.
    void One(int delay, EnemyKind::Enum kind, float angle, float radius)
    {
        list.push_back(SpawnRecord(Delay(delay), angle, radius, kind));
    }

    // One enemy in the sector angle ± half and the distance range [rMin, rMax).
    void OneIn(int delay, EnemyKind::Enum kind, float angle, float half, float rMin, float rMax)
    {
        list.push_back(SpawnRecord(Delay(delay), angle, half * 2.0f, rMin, rMax, kind));
    }

    // `count` enemies, one every `interval` ticks, in a sector and distance range.
    void Group(int delay, int count, EnemyKind::Enum kind, int interval, float angle, float half, float rMin,
               float rMax)
    {
        list.push_back(SpawnRecord(Delay(delay), angle, half * 2.0f, rMin, rMax, kind,
                                   static_cast<uint8_t>(count), static_cast<uint8_t>(interval)));
    }

private:
    static uint16_t Delay(int delay) { return static_cast<uint16_t>(delay); }

    SpawnList& list;
};

// a + i x s in single precision, as the scripts' loops compute it.
float Step(float a, int i, float s)
{
    float offset = static_cast<float>(i) * s;
    return a + offset;
}

void Level(Script& s, int level, DesignedLevelStyle& style)
{
    switch (level)
    {
    case 0:
        style = {1.0f, 0};
        s.Group(0, 40, EnemyKind::Peon, 6, 0, 25, 320, 320);
        break;
    case 1:
        style = {1.0f, 0};
        s.Group(0, 40, EnemyKind::Peon, 7, 0, 25, 320, 320);
        s.Group(60, 5, EnemyKind::RedCarrier, 24, 0, 25, 260, 320);
        break;
    case 2:
        style = {1.0f, 0};
        s.Group(0, 40, EnemyKind::Peon, 9, 0, 25, 240, 320);
        s.One(0, EnemyKind::MissileBoss, 0, 290);
        s.Group(90, 3, EnemyKind::RedCarrier, 40, 0, 25, 240, 320);
        break;
    case 3:
        style = {1.0f, 0};
        s.Group(0, 70, EnemyKind::Drifter, 3, 0, 60, 310, 340);
        break;
    case 4:
        style = {1.0f, 0};
        s.Group(0, 20, EnemyKind::SnakeRandomSide, 18, 0, 90, 220, 320);
        break;
    case 5:
        style = {1.0f, 2};
        s.Group(0, 45, EnemyKind::Hulk, 10, 0, 27.5f, 150, 200);
        s.Group(60, 30, EnemyKind::Peon, 7, 0, 17.5f, 180, 230);
        break;
    case 6:
        style = {1.0f, 4};
        s.OneIn(0, EnemyKind::Splicer, 0, 60, 230, 240);
        s.OneIn(30, EnemyKind::Splicer, 120, 60, 260, 270);
        s.OneIn(50, EnemyKind::Splicer, 240, 60, 290, 300);
        break;
    case 7:
        style = {1.0f, 2};
        s.Group(0, 60, EnemyKind::Peon, 14, 0, 25, 220, 300);
        s.One(0, EnemyKind::ChevronBoss, -22, 320);
        s.One(0, EnemyKind::ChevronBoss, 22, 320);
        s.OneIn(90, EnemyKind::Splicer, 0, 7, 300, 320);
        break;
    case 8:
        style = {0.65f, 4};
        s.Group(0, 25, EnemyKind::Peon, 1, 0, 180, 240, 240);
        s.Group(0, 42, EnemyKind::Peon, 9, 0, 180, 190, 240);
        s.Group(90, 30, EnemyKind::Streamer, 5, 0, 180, 190, 240);
        break;
    case 9:
        style = {1.0f, 2};
        s.Group(0, 3, EnemyKind::RedCarrier, 4, 0, 15, 270, 290);
        s.Group(20, 11, EnemyKind::RedCarrier, 48, 0, 12, 250, 320);
        s.Group(40, 24, EnemyKind::SnakeRandomSide, 32, 0, 5, 250, 310);
        break;
    case 10:
        style = {0.92f, 2};
        s.Group(0, 3, EnemyKind::Builder, 7, 0, 20, 180, 210);
        s.Group(0, 4, EnemyKind::Builder, 7, 180, 20, 190, 220);
        s.Group(30, 20, EnemyKind::Peon, 1, 0, 180, 220, 250);
        s.Group(20, 8, EnemyKind::Streamer, 5, 0, 180, 235, 250);
        s.Group(170, 15, EnemyKind::Streamer, 8, 0, 15, 260, 320);
        s.Group(30, 15, EnemyKind::Streamer, 8, 180, 15, 260, 320);
        break;
    case 11:
        style = {0.88f, 2};
        s.Group(0, 15, EnemyKind::Hulk, 1, 90, 80, 200, 205);
        s.Group(60, 22, EnemyKind::Hulk, 1, 90, 70, 215, 220);
        s.Group(80, 16, EnemyKind::Speeder, 10, 90, 50, 260, 300);
        break;
    case 12:
        style = {1.0f, 2};
        s.One(0, EnemyKind::Splicer, 60, 195);
        s.One(0, EnemyKind::Splicer, 120, 195);
        s.Group(60, 8, EnemyKind::Hive, 10, 90, 45, 270, 300);
        break;
    case 13:
    {
        style = {0.85f, 2};
        const float angles[] = {-15, 15, 75, 105, 165, 195, 255, 285};
        for (float angle : angles)
            s.One(0, EnemyKind::Builder, angle, 195);
        s.Group(80, 6, EnemyKind::RedCarrier, 28, 0, 25, 235, 280);
        s.Group(100, 10, EnemyKind::Hulk, 24, 180, 25, 235, 280);
        break;
    }
    case 14:
        style = {0.74f, 2};
        s.Group(0, 5, EnemyKind::Hive, 45, 130, 10, 270, 285);
        s.Group(0, 4, EnemyKind::Hive, 50, 40, 10, 270, 285);
        s.OneIn(110, EnemyKind::Driller, 50, 5, 180, 180);
        s.OneIn(30, EnemyKind::Driller, 90, 5, 180, 180);
        s.OneIn(60, EnemyKind::Driller, 120, 5, 180, 180);
        s.OneIn(200, EnemyKind::Driller, 90, 15, 280, 300);
        break;
    case 15:
        style = {1.0f, 2};
        s.One(0, EnemyKind::RedCarrierBoss, 0, 300);
        s.Group(30, 15, EnemyKind::Drifter, 15, 0, 15, 240, 300);
        s.Group(250, 60, EnemyKind::Peon, 12, 0, 25, 220, 270);
        s.Group(60, 15, EnemyKind::Streamer, 35, 0, 30, 240, 250);
        break;
    case 16:
        style = {1.0f, 3};
        s.Group(0, 32, EnemyKind::Expendable, 7, 0, 30, 200, 270);
        s.Group(140, 32, EnemyKind::Expendable, 3, 90, 25, 190, 240);
        s.Group(140, 32, EnemyKind::Expendable, 1, 0, 20, 150, 210);
        break;
    case 17:
        style = {1.0f, 3};
        s.Group(0, 32, EnemyKind::Wanderer, 9, 0, 30, 240, 240);
        s.Group(90, 32, EnemyKind::Expendable, 9, 0, 2.5f, 230, 240);
        break;
    case 18:
        style = {0.88f, 2};
        s.Group(0, 10, EnemyKind::GunshipRandomSide, 35, 0, 10, 210, 250);
        break;
    case 19:
    {
        style = {1.0f, 3};
        s.One(0, EnemyKind::GreenCarrier, 0, 230);
        s.One(0, EnemyKind::GreenCarrier, 11, 210);
        s.One(0, EnemyKind::GreenCarrier, -11, 220);
        s.Group(50, 24, EnemyKind::Expendable, 10, 0, 35, 200, 240);
        const float angles[] = {0, -9, 9, -18, 18, -27, 27, -36, 36, -45, 45};
        for (int i = 0; i < 11; ++i)
            s.One(i == 0 ? 110 : 0, EnemyKind::GreenCarrier, angles[i], 290);
        break;
    }
    case 20:
        style = {1.0f, 2};
        for (int k = 0; k <= 4; ++k)
        {
            float radius = static_cast<float>(145 + 20 * k);
            s.One(0, EnemyKind::Predator, static_cast<float>(-30 - k), radius);
            s.One(0, EnemyKind::Predator, static_cast<float>(150 - k), radius);
        }
        s.Group(120, 22, EnemyKind::Expendable, 10, 0, 35, 190, 240);
        s.Group(6, 22, EnemyKind::Expendable, 10, 180, 35, 190, 240);
        break;
    case 21:
        style = {1.0f, 4};
        for (int i = 0; i < 5; ++i)
            s.One(0, EnemyKind::Proven, Step(0, i, 72), 250);
        for (int i = 0; i < 5; ++i)
            s.One(i == 0 ? 60 : 0, EnemyKind::Converter, Step(36, i, 72), 230);
        break;
    case 22:
        style = {1.0f, 2};
        s.One(0, EnemyKind::Starburst, 90, 260);
        s.Group(30, 44, EnemyKind::Expendable, 12, 90, 45, 220, 270);
        s.Group(132, 9, EnemyKind::Starburst, 14, 90, 45, 230, 240);
        break;
    case 23:
        style = {0.95f, 2};
        s.One(0, EnemyKind::Converter, 180, 290);
        s.One(60, EnemyKind::Lockdown, 0, 250);
        s.One(30, EnemyKind::Starburst, 10, 260);
        s.One(20, EnemyKind::Starburst, -10, 260);
        s.One(270, EnemyKind::Lockdown, 180, 210);
        s.One(150, EnemyKind::Beacon, 180, 320);
        s.One(80, EnemyKind::Beacon, 180, 280);
        s.One(90, EnemyKind::Beacon, 180, 240);
        break;
    case 24:
        style = {1.0f, 2};
        s.Group(0, 28, EnemyKind::Expendable, 1, 90, 45, 240, 240);
        s.Group(0, 45, EnemyKind::Expendable, 7, 90, 45, 190, 240);
        s.Group(100, 45, EnemyKind::Missile, 5, 90, 45, 190, 240);
        break;
    case 25:
        style = {1.0f, 3};
        s.Group(0, 8, EnemyKind::Starburst, 33, 0, 70, 210, 270);
        s.Group(60, 35, EnemyKind::Proven, 14, 0, 30, 200, 280);
        break;
    case 26:
        style = {0.9f, 3};
        s.One(0, EnemyKind::Beacon, 0, 265);
        s.Group(60, 42, EnemyKind::Expendable, 2, 180, 160, 250, 285);
        for (int i = 0; i < 3; ++i)
            s.One(i == 0 ? 110 : 10, EnemyKind::Beacon, Step(160, i, 20), 260);
        break;
    case 27:
        style = {0.8f, 2};
        s.Group(0, 3, EnemyKind::GreenCarrier, 35, 0, 25, 310, 340);
        s.Group(10, 3, EnemyKind::GreenCarrier, 35, 180, 25, 310, 340);
        s.One(120, EnemyKind::Lockdown, 80, 250);
        break;
    case 28:
    {
        style = {1.0f, 4};
        s.One(0, EnemyKind::GunshipMirrored, 180, 250);
        s.One(0, EnemyKind::Gunship, 180, 250);
        s.One(0, EnemyKind::Converter, 0, 250);
        const float angles[] = {180, 60, -60, 120, -120};
        const float radii[] = {250, 230, 230, 260, 260};
        for (int i = 0; i < 5; ++i)
            s.One(i == 0 ? 220 : 0, EnemyKind::Converter, angles[i], radii[i]);
        break;
    }
    case 29:
        style = {0.9f, 4};
        s.Group(0, 32, EnemyKind::Missile, 25, 0, 180, 240, 270);
        s.One(105, EnemyKind::Beacon, 0, 210);
        s.One(116, EnemyKind::Beacon, 60, 210);
        s.One(127, EnemyKind::Beacon, 120, 210);
        s.One(138, EnemyKind::Beacon, 180, 210);
        s.One(149, EnemyKind::Beacon, 240, 210);
        s.One(160, EnemyKind::Beacon, 300, 210);
        break;
    case 30:
        style = {0.9f, 3};
        s.One(0, EnemyKind::GreenCarrierBoss, 90, 290);
        s.Group(40, 50, EnemyKind::Expendable, 20, 90, 25, 220, 280);
        s.One(150, EnemyKind::Lockdown, 270, 240);
        break;
    case 31:
        style = {1.0f, 2};
        s.One(0, EnemyKind::StarburstBoss, 0, 300);
        break;
    case 32:
        style = {1.0f, 4};
        s.Group(0, 20, EnemyKind::Expendable, 11, -25, 25, 250, 280);
        s.Group(0, 20, EnemyKind::Peon, 11, 25, 25, 250, 280);
        s.Group(120, 24, EnemyKind::Proven, 17, 155, 25, 250, 280);
        s.Group(0, 24, EnemyKind::Hulk, 17, 205, 25, 250, 280);
        break;
    case 33:
        style = {1.0f, 4};
        for (int i = 0; i < 3; ++i)
            s.One(i == 0 ? 0 : 20, EnemyKind::Converter, Step(-60, i, 60), 140);
        s.Group(30, 5, EnemyKind::Hive, 50, 180, 25, 220, 270);
        s.Group(240, 25, EnemyKind::Peon, 7, 0, 30, 240, 250);
        break;
    case 34:
        style = {1.0f, 4};
        for (int i = 0; i < 20; ++i)
            s.One(2, EnemyKind::Blocker, Step(0, i, 18), 180);
        s.One(125, EnemyKind::Gunship, 0, 230);
        s.One(25, EnemyKind::Gunship, 180, 230);
        break;
    case 35:
        style = {1.0f, 3};
        s.Group(0, 7, EnemyKind::SnakeMirrored, 50, 30, 2, 190, 220);
        s.Group(16, 7, EnemyKind::SnakeRandomSide, 50, 0, 1.5f, 220, 240);
        s.Group(33, 7, EnemyKind::Snake, 50, -30, 2, 240, 260);
        s.One(120, EnemyKind::Lockdown, 0, 290);
        break;
    case 36:
        style = {1.0f, 2};
        for (int i = 0; i < 7; ++i)
            s.One(0, EnemyKind::Builder, Step(135, i, -15), 245);
        for (int i = 0; i < 3; ++i)
            s.One(i == 0 ? 190 : 0, EnemyKind::Beacon, Step(120, i, -30), 288);
        break;
    case 37:
        style = {1.0f, 2};
        s.Group(0, 15, EnemyKind::Starburst, 68, -20, 15, 250, 310);
        s.Group(40, 12, EnemyKind::Hive, 81, 20, 15, 250, 310);
        break;
    case 38:
        style = {0.86f, 2};
        s.One(0, EnemyKind::PredatorBoss, 0, 300);
        s.Group(10, 35, EnemyKind::Expendable, 40, 0, 32.5f, 230, 280);
        s.Group(10, 40, EnemyKind::Peon, 35, 0, 32.5f, 230, 280);
        s.One(140, EnemyKind::MissileBoss2, 27, 335);
        s.One(0, EnemyKind::MissileBoss2, -27, 335);
        break;
    case 39:
        style = {0.82f, 4};
        s.One(0, EnemyKind::StarburstBoss2, 20, 335);
        s.One(120, EnemyKind::RedCarrierBoss2, -50, 310);
        s.One(120, EnemyKind::Lockdown, 0, 260);
        break;
    case 40:
        style = {1.0f, 2};
        s.Group(0, 40, EnemyKind::Peon, 8, 0, 25, 220, 250);
        s.Group(80, 25, EnemyKind::Streamer, 7, 180, 22, 240, 270);
        s.Group(150, 12, EnemyKind::Speeder, 2, 0, 25, 250, 280);
        break;
    case 41:
        style = {0.99f, 2};
        s.One(0, EnemyKind::RedCarrierBoss2, 90, 290);
        s.Group(20, 47, EnemyKind::Peon, 25, 90, 25, 220, 270);
        s.One(50, EnemyKind::Driller, 60, 220);
        s.One(190, EnemyKind::Driller, 120, 220);
        s.One(220, EnemyKind::Driller, 30, 220);
        s.One(90, EnemyKind::Driller, 140, 220);
        s.One(340, EnemyKind::Driller, 170, 180);
        s.One(420, EnemyKind::Driller, 40, 160);
        s.One(60, EnemyKind::Driller, 140, 160);
        break;
    case 42:
        style = {1.0f, 4};
        s.Group(0, 30, EnemyKind::Streamer, 7, 0, 7, 220, 260);
        for (int i = 0; i < 6; ++i)
            s.One(i == 0 ? 90 : 5, EnemyKind::Builder, Step(207.5f, i, -11), 210);
        s.Group(20, 45, EnemyKind::Drifter, 2, 180, 12, 220, 280);
        s.Group(160, 55, EnemyKind::Drifter, 3, 0, 30, 210, 240);
        break;
    case 43:
        style = {1.0f, 4};
        for (int k = 4; k >= -2; --k)
        {
            s.One(2, EnemyKind::Blocker, static_cast<float>(12 * k), 210);
            s.One(2, EnemyKind::Blocker, static_cast<float>(10 * k), 235);
        }
        s.Group(60, 15, EnemyKind::RedCarrier, 50, 0, 30, 250, 300);
        // Pairs of Hulks opening outward: the second of a pair one tick
        // after the first, each pair four ticks after the previous one.
        for (int k = 1; k <= 22; ++k)
        {
            float angle = Step(0, k, 1.85f);
            s.One(k == 1 ? 180 : 4, EnemyKind::Hulk, angle, 225);
            s.One(1, EnemyKind::Hulk, -angle, 225);
        }
        break;
    case 44:
        style = {0.85f, 4};
        s.One(0, EnemyKind::RedCarrierBoss2, 0, 280);
        s.One(60, EnemyKind::ChevronBoss2, 120, 270);
        s.Group(60, 45, EnemyKind::Peon, 14, 0, 25, 250, 290);
        s.Group(60, 20, EnemyKind::Streamer, 39, 0, 25, 250, 290);
        s.One(550, EnemyKind::Driller, 60, 210);
        s.One(220, EnemyKind::Driller, 240, 210);
        break;
    case 45:
        style = {0.9f, 4};
        for (int i = 0; i < 4; ++i)
            s.One(0, EnemyKind::Splicer, Step(21, i, -14), Step(190, i, 18));
        for (int i = 0; i < 3; ++i)
            s.One(4, EnemyKind::Builder, Step(95, i, -15), Step(220, i, 5));
        s.Group(120, 100, EnemyKind::Drifter, 5, 220, 20, 265, 285);
        break;
    case 46:
        style = {0.88f, 4};
        s.One(0, EnemyKind::RedCarrierBoss, 0, 370);
        s.One(0, EnemyKind::MissileBoss2, 10, 320);
        s.Group(200, 4, EnemyKind::Hive, 60, 40, 20, 290, 320);
        s.Group(27, 4, EnemyKind::Hive, 60, -40, 20, 290, 320);
        break;
    case 47:
    {
        style = {0.82f, 4};
        s.One(0, EnemyKind::SnakeBoss, 0, 330);
        s.One(60, EnemyKind::Splicer, 14, 280);
        s.One(120, EnemyKind::Splicer, -14, 260);
        s.One(30, EnemyKind::Splicer, 14, 260);
        s.One(40, EnemyKind::Splicer, 0, 260);
        s.One(140, EnemyKind::Splicer, -14, 260);
        const float angles[] = {14, 24, -24};
        for (int i = 0; i < 3; ++i)
            s.One(i == 0 ? 20 : 40, EnemyKind::Splicer, angles[i], 260);
        s.Group(20, 8, EnemyKind::Hive, 93, 140, 35, 260, 280);
        s.One(140, EnemyKind::Splicer, 32, 240);
        s.One(10, EnemyKind::Splicer, -32, 240);
        s.One(50, EnemyKind::Splicer, 44, 240);
        s.One(10, EnemyKind::Splicer, -44, 240);
        break;
    }
    case 48:
        style = {0.94f, 4};
        s.One(0, EnemyKind::ExpendableBoss, 0, 275);
        s.One(140, EnemyKind::Converter, 24, 210);
        s.One(60, EnemyKind::Converter, -24, 210);
        s.One(360, EnemyKind::Converter, -10, 200);
        s.One(240, EnemyKind::Converter, 10, 200);
        s.One(200, EnemyKind::Converter, 40, 200);
        s.One(40, EnemyKind::Converter, -40, 200);
        break;
    case 49:
        style = {1.0f, 4};
        for (int i = 0; i < 3; ++i)
            s.One(i == 0 ? 0 : 3, EnemyKind::PredatorMirrored, 0, Step(300, i, -15));
        for (int i = 0; i < 3; ++i)
            s.One(3, EnemyKind::Wanderer, 0, Step(255, i, -15));
        s.Group(20, 27, EnemyKind::Expendable, 10, 0, 15, 255, 290);
        s.Group(140, 17, EnemyKind::PredatorRandomSide, 12, 180, 30, 180, 210);
        s.Group(20, 55, EnemyKind::Wanderer, 4, 180, 20, 260, 300);
        s.One(190, EnemyKind::Converter, 10, 190);
        break;
    case 50:
    {
        style = {0.98f, 4};
        const float angles[] = {0, 6, -6};
        const float radii[] = {210, 240, 240};
        for (int i = 0; i < 3; ++i)
            s.One(i == 0 ? 0 : 3, EnemyKind::Pillar, angles[i], radii[i]);
        s.One(5, EnemyKind::Pillar, 30, 270);
        s.One(5, EnemyKind::Pillar, -30, 270);
        s.Group(30, 18, EnemyKind::PredatorRandomSide, 49, 40, 30, 240, 280);
        s.Group(30, 35, EnemyKind::Expendable, 28, -40, 30, 250, 270);
        s.One(800, EnemyKind::Pillar, 20, 270);
        s.One(60, EnemyKind::Pillar, -20, 270);
        break;
    }
    case 51:
        style = {1.0f, 4};
        s.One(0, EnemyKind::Starburst, 0, 210);
        s.One(30, EnemyKind::Beacon, 0, 240);
        s.One(40, EnemyKind::Starburst, 0, 280);
        for (int k = 0; k < 10; ++k)
            s.One(k == 0 ? 100 : 15, EnemyKind::Beacon, Step(90, k, 9.882353f), 242);
        break;
    case 52:
        style = {1.0f, 4};
        s.One(0, EnemyKind::Lockdown, 0, 200);
        s.One(100, EnemyKind::Pillar, 180, 230);
        s.One(20, EnemyKind::Lockdown, 20, 250);
        s.One(65, EnemyKind::Pillar, 194, 240);
        s.One(185, EnemyKind::Lockdown, -10, 310);
        s.One(165, EnemyKind::Pillar, -24, 310);
        s.One(195, EnemyKind::Pillar, 4, 310);
        break;
    case 53:
    {
        style = {1.0f, 4};
        s.One(0, EnemyKind::GreenCarrier, 0, 220);
        const float converters[] = {150, 210, 95, 265};
        for (int i = 0; i < 4; ++i)
            s.One(i == 0 ? 60 : 10, EnemyKind::Converter, converters[i], 180);
        const float carriers[] = {11, -11, 22, -22, 33, -33, 44, -44, 55, -55, 66, -66};
        for (float angle : carriers)
            s.One(5, EnemyKind::GreenCarrier, angle, 250);
        s.One(560, EnemyKind::Lockdown, 180, 270);
        s.One(140, EnemyKind::Lockdown, 0, 270);
        break;
    }
    case 54:
        style = {0.6f, 4};
        s.Group(0, 25, EnemyKind::Proven, 1, 0, 10, 240, 280);
        s.Group(185, 95, EnemyKind::Proven, 1, 180, 155, 250, 270);
        for (int i = 0; i < 4; ++i)
        {
            s.One(105, EnemyKind::GunshipMirrored, 180, 280);
            s.One(25, EnemyKind::Gunship, 180, 280);
        }
        break;
    case 55:
        style = {1.0f, 4};
        s.One(0, EnemyKind::PredatorBoss, 0, 250);
        s.Group(30, 25, EnemyKind::Proven, 23, 0, 27, 200, 230);
        s.Group(40, 29, EnemyKind::Proven, 17, 0, 24, 180, 210);
        s.Group(360, 35, EnemyKind::Proven, 15, 180, 24, 190, 230);
        s.One(320, EnemyKind::Converter, 0, 200);
        break;
    case 56:
        style = {0.9f, 2};
        for (int i = 0; i < 37; ++i)
            s.One(0, EnemyKind::Proven, Step(28.8f, i, 3.4f), 250);
        for (int i = 0; i < 10; ++i)
            s.One(0, EnemyKind::Proven, Step(103.5f, i, -3), 260);
        for (int i = 0; i < 7; ++i)
            s.One(0, EnemyKind::Proven, Step(97.5f, i, -2.5f), 270);
        s.One(0, EnemyKind::Splicer, 90, 280);
        s.One(0, EnemyKind::Splicer, 90, 300);
        s.One(30, EnemyKind::Starburst, 120, 290);
        s.One(0, EnemyKind::Starburst, 60, 290);
        break;
    case 57:
        style = {0.88f, 4};
        s.One(0, EnemyKind::Driller, 0, 240);
        s.Group(10, 30, EnemyKind::Peon, 6, 0, 25, 210, 250);
        s.One(35, EnemyKind::Pillar, 8, 250);
        s.One(70, EnemyKind::Pillar, -8, 250);
        s.One(200, EnemyKind::Driller, 90, 240);
        s.One(70, EnemyKind::Driller, 120, 240);
        s.Group(10, 45, EnemyKind::Peon, 9, 105, 25, 210, 250);
        s.One(100, EnemyKind::GreenCarrierBoss, 105, 310);
        s.One(140, EnemyKind::Pillar, 75, 250);
        s.One(80, EnemyKind::Pillar, 130, 250);
        break;
    case 58:
        style = {0.85f, 2};
        s.One(0, EnemyKind::MissileBoss, -20, 320);
        s.One(0, EnemyKind::MissileBoss, 20, 320);
        s.One(120, EnemyKind::Lockdown, 0, 280);
        s.One(150, EnemyKind::Lockdown, 120, 295);
        s.One(45, EnemyKind::Lockdown, 240, 295);
        break;
    case 59:
    {
        style = {0.83f, 4};
        s.One(0, EnemyKind::Hive, 0, 220);
        s.One(10, EnemyKind::GreenCarrier, 0, 240);
        s.One(10, EnemyKind::GreenCarrier, 0, 260);
        s.One(150, EnemyKind::GreenCarrier, -80, 220);
        // Five columns of three, each column fanning out a little with the
        // distance.
        const float columns[5][3] = {
            {-98.8f, -98.4f, -98.0f}, {-89.4f, -89.2f, -89.0f}, {-80.0f, -80.0f, -80.0f},
            {-70.6f, -70.8f, -71.0f}, {-61.2f, -61.6f, -62.0f},
        };
        const float radii[3] = {242, 264, 286};
        const int delays[3] = {4, 3, 2};
        for (const auto& column : columns)
            for (int j = 0; j < 3; ++j)
                s.One(delays[j], EnemyKind::GreenCarrier, column[j], radii[j]);
        s.Group(10, 5, EnemyKind::Hive, 125, -45, 10, 255, 330);
        s.Group(15, 5, EnemyKind::Hive, 125, -115, 10, 255, 330);
        s.Group(850, 14, EnemyKind::Speeder, 22, -80, 30, 270, 320);
        break;
    }
    case 60:
        style = {0.55f, 4};
        s.One(0, EnemyKind::ExpendableBoss2, 0, 270);
        s.One(5, EnemyKind::MissileBoss2, 40, 270);
        s.One(30, EnemyKind::ExpendableBoss2, 140, 270);
        s.One(15, EnemyKind::MissileBoss2, 180, 270);
        break;
    case 61:
    {
        style = {0.67f, 4};
        const float angles[] = {-30, 30, 150, 210};
        for (int i = 0; i < 4; ++i)
        {
            s.One(i == 0 ? 0 : 65, EnemyKind::Converter, angles[i], 210);
            s.Group(20, 19, EnemyKind::Hulk, 9, angles[i], 7.5f, 265, 340);
        }
        break;
    }
    case 62:
        style = {1.0f, 4};
        s.One(0, EnemyKind::Splicer, 0, 360);
        s.One(5, EnemyKind::Splicer, 4, 343);
        for (int i = 0; i < 13; ++i)
            s.One(5, EnemyKind::GreenCarrier, i % 2 == 0 ? -4.0f : 4.0f, Step(326, i, -17));
        s.One(155, EnemyKind::ChevronBoss2, 22, 315);
        s.One(100, EnemyKind::ChevronBoss2, -22, 315);
        s.One(85, EnemyKind::ChevronBoss2, 0, 360);
        break;
    case 63:
        style = {0.58f, 4};
        s.One(0, EnemyKind::SnakeBoss2, 0, 280);
        s.One(0, EnemyKind::PredatorBoss2, 144, 300);
        s.One(150, EnemyKind::GreenCarrierBoss2, 72, 280);
        s.One(360, EnemyKind::MissileBoss2, 216, 280);
        s.One(160, EnemyKind::ExpendableBoss2, 288, 280);
        break;
    }
}

} // namespace

bool AppendDesignedLevelGroups(SpawnList& list, int level, DesignedLevelStyle& style)
{
    if (level < 0 || level >= kDesignedLevelCount)
        return false;
    Script script(list);
    Level(script, level, style);
    return true;
}
