// One frame of play on the headless OpenGL ES 1.1 context: the world's
// update, the building of its batches and their submission to GL, as this
// thread's CPU time measured before glFinish (so the rasteriser's own work
// and the wait for it are left out), and the draw calls of each frame,
// counted on the recording GL seam in a second, identical run of the same
// game (the game is deterministic, and drawing never feeds back into it).
//
// Scenes: a quiet Classic wave; designed level 51 at its peak (eight turning
// fingers firing); level 35 with 105 or more trailing segments; a planet
// cannon shot into level 51 with the particle pools full. Per scene, over
// the frames that show it: CPU time per frame (median and worst) and draw
// calls per frame (median and most). Each scene runs three times; the least
// disturbed run is shown. The world is drawn with its HUD.
//
// Goal: at most 3% of the 33.3 ms frame (1 ms) of CPU per frame and at most
// 40 draw calls in the heaviest scene.
//
// frame_bench [width height]   (default 320 480)
#include "bench/BenchSupport.h"
#include "engine/core/AppEvents.h"
#include "engine/graphics/ReferenceTiles.h"
#include "engine/core/Platform.h"
#include "engine/graphics/GL.h"
#include "game/play/SimInfoBar.h"
#include "game/simulation/Flash.h"
#include "game/simulation/Simulation.h"
#include "game/simulation/SimulationView.h"
#include "tests/support/GLTestSupport.h"
#include "tests/support/GameData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <time.h>
#include <vector>

namespace
{
using Vexel::kTwoPi;
using Vexel::Bench::Median;
using Vexel::Bench::ThreadCpuMs;
using Vexel::Bench::WrapAngle;
namespace GL = Vexel::Graphics::GL;

const float kFrame = 1.0f / 30.0f;
const unsigned kSeed = 12345;

// The direction from the planet along which a beam 90 units wide would
// cross the most enemies.
Vector2 DensestDirection(SimulationView const& view)
{
    int best = -1;
    Vector2 direction(0.0f, -1.0f);
    for (int a = 0; a < 64; a++)
    {
        const Vector2 d = Vector2(0.0f, 1.0f).Rotate(float(a) * kTwoPi / 64.0f);
        int crossed = 0;
        for (int i = 0; i < view.EnemyCount(); i++)
        {
            const Vector2 p = view.GetEnemy(i).position;
            crossed += p.x * d.x + p.y * d.y > 0.0f && std::fabs(p.x * d.y - p.y * d.x) < 45.0f;
        }
        if (crossed > best)
        {
            best = crossed;
            direction = d;
        }
    }
    return direction;
}

struct Scene
{
    const char* name;
    int frames;
    std::function<void(Simulation&)> start;
    // The input of a frame, from the frame number and the world before it.
    std::function<void(int, Simulation const&, SimulationInput&)> input;
    // Whether a frame shows what the scene is about (counted in the figures).
    std::function<bool(int, SimulationView const&)> shows;
};

std::vector<Scene> Scenes()
{
    std::vector<Scene> scenes;
    scenes.push_back(Scene{"quiet classic", 900, [](Simulation& sim) { sim.StartGame(1, 1); },
                           [](int frame, Simulation const&, SimulationInput& input)
                           {
                               input.aims[0] = WrapAngle(0.01f * float(frame));
                               input.aims[1] = WrapAngle(0.01f * float(frame) + 2.5f);
                           },
                           [](int frame, SimulationView const&) { return frame >= 90; }});
    scenes.push_back(Scene{"level 51 peak", 1200, [](Simulation& sim) { sim.StartGameAtLevel(51, 3, 1); },
                           [](int frame, Simulation const&, SimulationInput& input)
                           {
                               for (int id = 0; id < 8; id++)
                                   input.aims[id] =
                                       WrapAngle(0.013f * float(frame) + kTwoPi * float(id) / 8.0f);
                           },
                           [](int, SimulationView const& view) {
                               return view.EnemyCount() + view.FollowerCount() + view.BlockerCount() >= 150;
                           }});
    scenes.push_back(Scene{"level 35 segments", 1200, [](Simulation& sim) { sim.StartGameAtLevel(35, 3, 1); },
                           [](int, Simulation const&, SimulationInput&) {},
                           [](int, SimulationView const& view) { return view.FollowerCount() >= 105; }});
    std::shared_ptr<Vector2> direction = std::make_shared<Vector2>();
    scenes.push_back(
        Scene{"cannon shot", 520, [](Simulation& sim) { sim.StartGameAtLevel(51, 3, 1); },
              [direction](int frame, Simulation const& sim, SimulationInput& input)
              {
                  // Aimed into the thick of the swarm, held a second, let go.
                  if (frame == 450)
                      *direction = DensestDirection(sim.View());
                  input.cannonHeld = frame >= 450 && frame < 480;
                  input.cannonAim = frame >= 450 && frame < 490 ? *direction * 120.0f : Vector2(0.0f, 0.0f);
              },
              [](int, SimulationView const& view) { return view.Particles().GetLiveCount() >= 200; }});
    return scenes;
}

struct FrameFigures
{
    double cpuMs;
    int drawCalls;
    int population;
    int particles;
};

// Plays the scene; on the real context when cpu is set, else on the
// recording seam counting draw calls. Fills one entry per frame.
void Play(Scene const& scene, Vexel::Rectangle const& area, bool real, std::vector<FrameFigures>& figures,
          std::vector<bool>& shown)
{
    ResetFlashes();
    std::unique_ptr<GL::Recorder> recorder;
    if (!real)
        recorder.reset(new GL::Recorder());
    Simulation sim(kSeed);
    sim.SetHud(std::unique_ptr<ISimulationHud>(new SimInfoBar()));
    scene.start(sim);
    SimulationInput input;
    figures.assign(size_t(scene.frames), FrameFigures{});
    shown.assign(size_t(scene.frames), false);
    for (int frame = 0; frame < scene.frames && !sim.IsGameOver(); frame++)
    {
        scene.input(frame, sim, input);
        if (recorder)
            recorder->Clear();
        const double start = ThreadCpuMs();
        sim.Update(kFrame, input);
        UpdateFlash(kFrame);
        GLTest::SetUpFrame(int(area.width), int(area.height), GetFlashColour());
        sim.Draw(area, 1.0f);
        const double end = ThreadCpuMs();
        if (real)
            GL::Finish();
        FrameFigures& f = figures[size_t(frame)];
        f.cpuMs = end - start;
        if (recorder)
            f.drawCalls = recorder->Count("glDrawElements") + recorder->Count("glDrawArrays");
        SimulationView view = sim.View();
        f.population = view.EnemyCount() + view.FollowerCount() + view.BlockerCount();
        f.particles = view.Particles().GetLiveCount();
        shown[size_t(frame)] = scene.shows(frame, view);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const int width = argc > 2 ? std::atoi(argv[1]) : 320;
    const int height = argc > 2 ? std::atoi(argv[2]) : 480;
    const float dpi = 160.0f * float(width) / 320.0f;
    Vexel::Platform::SetScreenMetrics(width, height, Vector2(dpi, dpi));
    std::unique_ptr<Vexel::Platform::GLContext> context = GLTest::CreateContext(width, height);
    if (!context)
    {
        std::fprintf(stderr, "frame_bench: no headless OpenGL ES 1.1 context\n");
        return 1;
    }
    GLTest::UseGameData(VEXEL_DATA_DIR);
    Vexel::AppEvents::Startup().Raise();
    // As the shell does once its first frame is shown: every atlas decodes.
    Vexel::Graphics::PrefetchReferenceTextures();
    const Vexel::Rectangle area(0.0f, 0.0f, float(width), float(height));

    std::printf("frame_bench %dx%d: thread CPU ms per frame before glFinish (update, batches and GL "
                "submission) and draw calls per frame, world and HUD\n",
                width, height);
    std::printf("%-18s %7s %9s %9s %9s %7s %7s %10s %10s\n", "scene", "frames", "cpu med", "cpu worst",
                "all med", "calls", "most", "population", "particles");
    for (Scene const& scene : Scenes())
    {
        // Real runs first: every texture is then uploaded before the
        // recording run, which must not upload under made-up names.
        std::vector<FrameFigures> best;
        std::vector<bool> shown;
        double bestWorst = 1e9;
        for (int run = 0; run < 3; run++)
        {
            std::vector<FrameFigures> figures;
            Play(scene, area, true, figures, shown);
            double worst = 0.0;
            for (size_t i = 0; i < figures.size(); i++)
                if (shown[i])
                    worst = std::max(worst, figures[i].cpuMs);
            if (worst < bestWorst)
            {
                bestWorst = worst;
                best = figures;
            }
        }
        std::vector<FrameFigures> counted;
        std::vector<bool> countedShown;
        Play(scene, area, false, counted, countedShown);

        std::vector<double> cpu, all, calls;
        int mostCalls = 0, population = 0, particles = 0;
        for (size_t i = 0; i < best.size(); i++)
        {
            if (i >= 30)
                all.push_back(best[i].cpuMs); // after the first second's uploads
            if (!countedShown[i])
                continue;
            cpu.push_back(best[i].cpuMs);
            calls.push_back(counted[i].drawCalls);
            mostCalls = std::max(mostCalls, counted[i].drawCalls);
            population = std::max(population, counted[i].population);
            particles = std::max(particles, counted[i].particles);
        }
        std::printf("%-18s %7zu %9.4f %9.4f %9.4f %7.0f %7d %10d %10d\n", scene.name, cpu.size(), Median(cpu),
                    bestWorst, Median(all), Median(calls), mostCalls, population, particles);
    }
    return 0;
}
