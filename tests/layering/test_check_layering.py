#!/usr/bin/env python3
"""Tests of check_layering.py on small trees planted in a temporary folder,
checked against the real allowed_layers.txt: each planted crossing must be
reported (and only it), and what the rules allow must pass. The symbol check
runs on small build folders planted with real archives (the C++ compiler in
$CXX, ar in $AR)."""

import io
import os
import shutil
import subprocess
import sys
import unittest
from contextlib import redirect_stdout

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "support"))
import check_layering  # noqa: E402
import temp_folders  # noqa: E402

RULES = os.path.join(HERE, "allowed_layers.txt")

# A tree that keeps to the rules: path -> includes.
CLEAN = {
    "engine/platform/PlatformLibrary.h": [],
    "engine/core/Log.h": ['"engine/platform/PlatformLibrary.h"', "<cstdio>"],
    "engine/core/FrameEvents.h": ['"engine/core/Log.h"'],
    "engine/graphics/GL.h": ["<GLES/gl.h>", '"engine/core/Log.h"'],
    # Graphics' CPU side, and its GL side built on it, sharing an internal header.
    "engine/graphics/Texture.cpp": ['"engine/core/FrameEvents.h"', '"engine/graphics/TileId.h"'],
    "engine/graphics/TextureReferenceImpl.h": ['"engine/graphics/Texture.cpp"'],
    "engine/graphics/RenderState.h": [],
    "engine/graphics/TextureGL.cpp": ['"engine/graphics/GL.h"', '"engine/graphics/TextureReferenceImpl.h"',
                                      '"engine/graphics/RenderState.h"'],
    "engine/audio/Music.cpp": ['"engine/core/FrameEvents.h"'],
    "engine/audio/sdl/SdlMixerBackend.cpp": ['"engine/audio/Music.cpp"', "<SDL_mixer.h>"],
    "engine/ui/InternalCore.h": ['"engine/core/Log.h"'],
    "engine/ui/UIManager.h": ['"engine/graphics/RenderState.h"', '"engine/audio/Music.cpp"', '"engine/ui/InternalCore.h"'],
    "engine/display/GLContext.cpp": ["<SDL.h>", "<EGL/egl.h>", '"engine/graphics/GL.h"'],
    "game/widgets/UISlider.h": ['"engine/ui/UIManager.h"', '"engine/graphics/Texture.cpp"'],
    "game/scores/HighScores.h": ['"engine/core/Log.h"'],
    "game/simulation/Simulation.h": ['"engine/graphics/Texture.cpp"', '"game/scores/HighScores.h"'],
    "game/simulation/draw/SimulationDraw.cpp": ['"engine/graphics/GL.h"', '"game/simulation/Simulation.h"'],
    "game/play/GameScreen.cpp": ['"game/simulation/Simulation.h"', '"engine/ui/UIManager.h"'],
    "game/frontend/MainScreen.cpp": ['"game/play/GameScreen.cpp"', '"engine/platform/PlatformLibrary.h"'],
    "app/main.cpp": ['"game/frontend/MainScreen.cpp"', '"engine/display/GLContext.cpp"', "<SDL.h>"],
    "app/App.h": [],
    "tools/simrun/main.cpp": ['"game/simulation/Simulation.h"'],
    "bench/Bench.cpp": ['"tests/support/Latch.h"', "<benchmark/benchmark.h>",
                        '"engine/ui/InternalCore.h"'],  # benchmarks time internals
    "tests/support/Latch.h": ['"app/App.h"', "<SDL.h>"],  # tests may include anything
    "engine/core/Local.cpp": ['"Log.h"'],  # a name beside the including file
}

# (what is planted, path, include, the expected report's ending)
CROSSINGS = [
    ("graphics reaching up to the UI", "engine/graphics/TextureCache.cpp", '"engine/ui/UIManager.h"',
     "graphics may not include ui"),
    ("audio reaching up to the UI", "engine/audio/SoundEffects.cpp", '"engine/ui/UIManager.h"',
     "audio may not include ui"),
    ("the front end reaching into the shell", "game/frontend/GameStartup.cpp", '"app/App.h"',
     "frontend may not include app"),
    ("a tool reaching into the shell", "tools/simrun/Runner.cpp", '"app/App.h"', "tools may not include app"),
    ("the core reaching up to graphics", "engine/core/Texture.cpp", '"engine/graphics/GL.h"',
     "core may not include gl-seam"),
    ("simulation logic naming the GL seam", "game/simulation/Enemy.cpp", '"engine/graphics/GL.h"',
     "simulation may not include gl-seam"),
    ("the world naming graphics' GL side", "game/simulation/Enemy.cpp", '"engine/graphics/RenderState.h"',
     "simulation may not include graphics"),
    ("graphics' CPU side naming its GL side", "engine/graphics/Texture.cpp", '"engine/graphics/RenderState.h"',
     "graphics-cpu may not include graphics"),
    ("an internal header of graphics' CPU side outside graphics", "game/widgets/UISlider.h",
     '"engine/graphics/TextureReferenceImpl.h"', "internal to graphics-cpu"),
    ("simulation logic naming the UI", "game/simulation/Waves.cpp", '"engine/ui/UIManager.h"',
     "simulation may not include ui"),
    ("the play screen reaching up to the front end", "game/play/GameScreen.h",
     '"game/frontend/MainScreen.cpp"', "play may not include frontend"),
    ("the world's drawing naming the UI", "game/simulation/draw/EnemyDraw.cpp", '"engine/ui/UIManager.h"',
     "simulation-draw may not include ui"),
    ("the world naming its own drawing", "game/simulation/Enemy.cpp",
     '"game/simulation/draw/SimulationDraw.cpp"', "simulation may not include simulation-draw"),
    ("the play screen naming the widgets", "game/play/SimInfoBar.cpp", '"game/widgets/UISlider.h"',
     "play may not include widgets"),
    ("scores reaching the audio", "game/scores/GamePrefs.cpp", '"engine/audio/Music.cpp"',
     "scores may not include audio"),
    ("an internal header of the UI outside it", "game/frontend/MainScreen.cpp", '"engine/ui/InternalCore.h"',
     "internal to ui"),
    ("scores reaching up to the UI", "game/scores/Awards.cpp", '"engine/ui/UIManager.h"',
     "scores may not include ui"),
    ("SDL in the core", "engine/core/Clock.cpp", "<SDL.h>", "core may not include sdl headers"),
    ("the mixer in engine audio outside its back end", "engine/audio/Mixer.cpp", "<SDL_mixer.h>",
     "audio may not include sdl headers"),
    ("EGL in graphics outside the seam", "engine/graphics/Texture2.cpp", "<EGL/egl.h>",
     "graphics may not include gl headers"),
    ("GL in the widgets", "game/widgets/UIGlow.cpp", "<GLES/gl.h>", "widgets may not include gl headers"),
    ("a quoted include of no module", "engine/graphics/PngReader.cpp", '"lodepng.h"',
     "names no file of a known module"),
]


def plant(root, files):
    for path, includes in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write("// planted\n")
            for include in includes:
                f.write("#include %s\n" % include)


class LayeringCheckerTest(unittest.TestCase):
    def setUp(self):
        self.root = temp_folders.make("layering")
        self.rules = check_layering.Rules.read(RULES)
        plant(self.root, CLEAN)

    def tearDown(self):
        shutil.rmtree(self.root)

    def test_a_tree_that_keeps_the_rules_passes(self):
        self.assertEqual(check_layering.check(self.root, self.rules), [])

    def test_each_planted_crossing_is_reported_alone(self):
        for what, path, include, ending in CROSSINGS:
            with self.subTest(what):
                full = os.path.join(self.root, path)
                existed = os.path.exists(full)
                plant(self.root, {path: CLEAN.get(path, []) + [include]})
                problems = check_layering.check(self.root, self.rules)
                self.assertEqual(len(problems), 1, problems)
                self.assertTrue(problems[0].startswith(path + ":"), problems[0])
                self.assertIn("#include " + include, problems[0])
                self.assertTrue(problems[0].endswith(ending), problems[0])
                if existed:
                    plant(self.root, {path: CLEAN[path]})
                else:
                    os.remove(full)

    def test_graphics_sides_are_told_apart_file_by_file(self):
        # The CPU side's files are listed one by one over indented lines.
        cases = [
            ("engine/graphics/SpriteBatch.h", "graphics-cpu"),
            ("engine/graphics/VertexFormat.h", "graphics-cpu"),
            ("engine/graphics/TileId.h", "graphics-cpu"),
            ("engine/graphics/RenderState.h", "graphics"),
            ("engine/graphics/SpriteBatchGL.cpp", "graphics"),
            ("engine/graphics/type/TypeFile.cpp", "graphics"),
            ("engine/graphics/GL.cpp", "gl-seam"),
        ]
        for path, module in cases:
            self.assertEqual(self.rules.module_of(path), module, path)

    def test_a_file_outside_every_module_is_reported(self):
        plant(self.root, {"engine/newthing/Thing.cpp": ['"engine/core/Log.h"']})
        self.assertEqual(check_layering.check(self.root, self.rules),
                         ["engine/newthing/Thing.cpp: belongs to no module of the layering rules"])

    def test_the_command_fails_on_a_planted_crossing_and_names_it(self):
        plant(self.root, {"engine/graphics/TextureCache.cpp": ['"engine/ui/UIManager.h"']})
        out = io.StringIO()
        with redirect_stdout(out):
            status = check_layering.main(["check_layering.py", "--root", self.root, "--rules", RULES])
        self.assertEqual(status, 1)
        self.assertIn("engine/graphics/TextureCache.cpp:2: #include \"engine/ui/UIManager.h\": "
                      "graphics may not include ui", out.getvalue())

    def test_an_allowance_no_include_uses_is_reported(self):
        rules_path = os.path.join(self.root, "rules.txt")
        with open(rules_path, "w") as f:
            f.write("module low engine/core/**\nmodule high engine/ui/**\nallow high: low\n")
        rules = check_layering.Rules.read(rules_path)
        tree = os.path.join(self.root, "small")
        plant(tree, {"engine/core/Log.h": [], "engine/ui/UIManager.h": []})
        self.assertEqual(check_layering.unused_allowances(tree, rules),
                         ["high may include low, but no file of it does: drop it from the allow line"])
        plant(tree, {"engine/ui/UIManager.h": ['"engine/core/Log.h"']})
        self.assertEqual(check_layering.unused_allowances(tree, rules), [])

    def test_malformed_rules_are_refused(self):
        cases = [
            ("module core\n", "needs a name and at least one pattern"),
            ("module a x/**\nmodule a y/**\n", "defined twice"),
            ("module a x/**\nallow a: nowhere\n", "unknown names: nowhere"),
            ("module a x/**\nallow b: a\n", "which is no module"),
            ("permit a: b\n", "unknown line kind"),
            ("module a x/*Draw*.cpp\n", "no file-name glob"),
            ("module a x/**/y.h\n", "no file-name glob"),
            ("module a x/**\nallow a:\nallow a:\n", "\"a\" has two allow lines"),
            ("module a x/**\nimplements a b\n", "write \"implements MODULE: NAME...\""),
            ("module a x/**\nimplements a: b\n", "implements line names no module: b"),
            ("module a x/**\nprogram p: nowhere\n", "program \"p\" may contain unknown names: nowhere"),
            ("symbols sdl SDL_*\n", "symbols of \"sdl\", which is no header group"),
            ("module a x/**\ninternals a: b\n", "internals line names no module: b"),
            ("module a x/**\nlibrary x/liba.a: b\n", "library \"x/liba.a\" names no module: b"),
            ("  module a x/**\n", "an indented line continues no rule"),
        ]
        for text, message in cases:
            with self.subTest(text):
                path = os.path.join(self.root, "rules.txt")
                with open(path, "w") as f:
                    f.write(text)
                with self.assertRaises(check_layering.RulesError) as raised:
                    check_layering.Rules.read(path)
                self.assertIn(message, str(raised.exception))


# Sources of a planted build: path -> C++ text. Calls go through forward
# declarations: no include names anything.
GL_SEAM = ("namespace Vexel { namespace Graphics { namespace GL {\n"
           "void BindTexture(unsigned target, unsigned texture) { (void)target; (void)texture; }\n"
           "} } }\n")
RENDER_STATE = ("namespace Vexel { namespace Graphics { struct RenderState { static void SetBlendMode(int mode); };\n"
                "void RenderState::SetBlendMode(int mode) { (void)mode; } } }\n")
SPRITE_STATE = "namespace Vexel { namespace Graphics { int QuadCount(int sprites) { return sprites; } } }\n"
CORE = "namespace Vexel { namespace Log { void Info(const char* text) { (void)text; } } }\n"
WORLD = ("namespace Vexel { namespace Log { void Info(const char* text); } }\n"
         "namespace Vexel { namespace Graphics { int QuadCount(int sprites); } }\n"
         "void Tick() { Vexel::Log::Info(\"tick\"); Vexel::Graphics::QuadCount(1); }\n")
WORLD_DRAW = ("struct Simulation { void Draw(); };\n"
              "void Simulation::Draw() {}\n")
PLAY = ("struct Simulation { void Draw(); };\n"
        "void DrawPlay(Simulation& world) { world.Draw(); }\n")
SIMRUN = "void Tick();\nint main() { Tick(); return 0; }\n"

# target -> (folder, {file: source}) of the clean planted build: the world
# uses graphics' CPU side.
CLEAN_BUILD = {
    "vexel_core": ("engine/core", {"Log.cpp": CORE}),
    "vexel_graphics_cpu": ("engine/graphics", {"SpriteState.cpp": SPRITE_STATE}),
    "vexel_graphics": ("engine/graphics", {"GL.cpp": GL_SEAM, "RenderState.cpp": RENDER_STATE}),
    "cobalt_simulation": ("game/simulation", {"Tick.cpp": WORLD}),
    "cobalt_simulation_draw": ("game/simulation/draw", {"SimulationDraw.cpp": WORLD_DRAW}),
    "cobalt_play": ("game/play", {"GameScreen.cpp": PLAY}),
}

# (what is planted, target, file, source, the expected report)
SYMBOL_CROSSINGS = [
    ("a GL-seam call in the world through a forward declaration", "cobalt_simulation", "Enemy.cpp",
     "namespace Vexel { namespace Graphics { namespace GL { void BindTexture(unsigned, unsigned); } } }\n"
     "void DrawEnemy() { Vexel::Graphics::GL::BindTexture(0x0DE1, 7); }\n",
     "game/simulation/Enemy.cpp (game/simulation/libcobalt_simulation.a): uses "
     "Vexel::Graphics::GL::BindTexture(unsigned int, unsigned int): simulation may not use gl-seam"),
    ("a call from the world to graphics' GL side through a forward declaration", "cobalt_simulation",
     "Enemy.cpp",
     "namespace Vexel { namespace Graphics { struct RenderState { static void SetBlendMode(int mode); }; } }\n"
     "void DrawEnemy() { Vexel::Graphics::RenderState::SetBlendMode(2); }\n",
     "game/simulation/Enemy.cpp (game/simulation/libcobalt_simulation.a): uses "
     "Vexel::Graphics::RenderState::SetBlendMode(int): simulation may not use graphics"),
    ("graphics' GL side built into its CPU library", "vexel_graphics_cpu", "TextureGL.cpp",
     "int UploadedTextures() { return 0; }\n",
     "engine/graphics/TextureGL.cpp (engine/graphics/libvexel_graphics_cpu.a): is of graphics, "
     "but its library line says graphics-cpu"),
    ("graphics' CPU side built into its GL library", "vexel_graphics", "Sprite.cpp",
     "int SpriteCount() { return 0; }\n",
     "engine/graphics/Sprite.cpp (engine/graphics/libvexel_graphics.a): is of graphics-cpu, "
     "but its library line says gl-seam graphics"),
    ("an SDL call in the world", "cobalt_simulation", "Enemy.cpp",
     "extern \"C\" int SDL_Init(unsigned flags);\nint StartWorld() { return SDL_Init(0); }\n",
     "game/simulation/Enemy.cpp (game/simulation/libcobalt_simulation.a): uses SDL_Init: "
     "simulation may not use sdl symbols"),
    ("an EGL call in the world", "cobalt_simulation", "Enemy.cpp",
     "extern \"C\" void* eglGetDisplay(void* display);\nvoid* Display() { return eglGetDisplay(0); }\n",
     "game/simulation/Enemy.cpp (game/simulation/libcobalt_simulation.a): uses eglGetDisplay: "
     "simulation may not use gl symbols"),
    ("the world calling its own drawing", "cobalt_simulation", "Enemy.cpp",
     "struct Simulation { void Draw(); };\nvoid Redraw(Simulation& world) { world.Draw(); }\n",
     "game/simulation/Enemy.cpp (game/simulation/libcobalt_simulation.a): uses Simulation::Draw(): "
     "simulation may not use simulation-draw"),
    ("a PNG codec call in the core", "vexel_core", "Image.cpp",
     "extern \"C\" int inflateEnd(void* stream);\nint EndImage() { return inflateEnd(0); }\n",
     "engine/core/Image.cpp (engine/core/libvexel_core.a): uses inflateEnd: "
     "core may not use image-codecs symbols"),
]


def tool(name, default):
    return os.environ.get(name) or default


class PlantedBuild:
    """A build folder laid out as CMake lays it out, with real objects and
    archives; each distinct source is compiled once for the whole class."""

    compiled = {}  # source text -> object file
    cache = None

    @classmethod
    def object_of(cls, text):
        if text not in cls.compiled:
            if cls.cache is None:
                cls.cache = temp_folders.make("layering-objects")
            base = os.path.join(cls.cache, "unit%d" % len(cls.compiled))
            with open(base + ".cpp", "w") as f:
                f.write(text)
            subprocess.run([tool("CXX", "c++"), "-c", base + ".cpp", "-o", base + ".o"], check=True)
            cls.compiled[text] = base + ".o"
        return cls.compiled[text]

    def __init__(self, build):
        self.build = build

    def library(self, folder, target, files):
        """build/FOLDER/libTARGET.a of these files (name -> source), their
        objects under CMakeFiles/TARGET.dir as CMake names them."""
        objects_dir = os.path.join(self.build, folder, "CMakeFiles", target + ".dir")
        shutil.rmtree(objects_dir, ignore_errors=True)
        os.makedirs(objects_dir)
        archive = os.path.join(self.build, folder, "lib%s.a" % target)
        if os.path.exists(archive):
            os.remove(archive)
        objects = []
        for name, text in sorted(files.items()):
            objects.append(os.path.join(objects_dir, name + ".o"))
            shutil.copy(self.object_of(text), objects[-1])
        subprocess.run([tool("AR", "ar"), "qc", archive] + objects, check=True)

    def program(self, path, main, targets):
        """Links build/PATH from main's source and the archives of those targets."""
        os.makedirs(os.path.dirname(os.path.join(self.build, path)), exist_ok=True)
        archives = [os.path.join(self.build, CLEAN_BUILD[t][0], "lib%s.a" % t) for t in targets]
        subprocess.run([tool("CXX", "c++"), self.object_of(main), "-o", os.path.join(self.build, path),
                        "-Wl,--start-group"] + archives + ["-Wl,--end-group"], check=True)


SIMRUN_LIBRARIES = ["vexel_core", "vexel_graphics_cpu", "vexel_graphics", "cobalt_simulation"]


class SymbolCheckTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The clean build is planted once and copied for each test.
        cls.template = temp_folders.make("layering-build")
        planted = PlantedBuild(cls.template)
        for target, (folder, files) in CLEAN_BUILD.items():
            planted.library(folder, target, files)
        planted.program("tools/simrun/simrun", SIMRUN, SIMRUN_LIBRARIES)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.template)
        if PlantedBuild.cache:
            shutil.rmtree(PlantedBuild.cache)

    def setUp(self):
        self.root = temp_folders.make("layering-symbols")
        self.build = os.path.join(self.root, "build")
        shutil.copytree(self.template, self.build)
        self.planted = PlantedBuild(self.build)
        self.rules = check_layering.Rules.read(RULES)

    def tearDown(self):
        shutil.rmtree(self.root)

    def test_a_build_that_keeps_the_rules_passes(self):
        # The play screen calls the world's Draw, which the world's drawing
        # defines: allowed.
        self.assertEqual(check_layering.check_symbols(self.build, self.rules), [])

    def test_each_planted_symbol_crossing_is_reported_alone(self):
        for what, target, name, text, report in SYMBOL_CROSSINGS:
            with self.subTest(what):
                folder, files = CLEAN_BUILD[target]
                self.planted.library(folder, target, dict(files, **{name: text}))
                self.assertEqual(check_layering.check_symbols(self.build, self.rules), [report])
                self.planted.library(folder, target, files)

    def test_a_program_carrying_graphics_gl_side_is_reported(self):
        # The world calls the seam, or graphics' GL side beside it, through a
        # forward declaration, and simrun, which calls that code, links it in.
        cases = [(SYMBOL_CROSSINGS[0], "Vexel::Graphics::GL::BindTexture(unsigned int, unsigned int) of gl-seam"),
                 (SYMBOL_CROSSINGS[1], "Vexel::Graphics::RenderState::SetBlendMode(int) of graphics")]
        for (what, target, name, text, report), contained in cases:
            with self.subTest(what):
                folder, files = CLEAN_BUILD[target]
                self.planted.library(folder, target, dict(files, **{name: text}))
                self.planted.program("tools/simrun/simrun", "void Tick(); void DrawEnemy();\n"
                                     "int main() { Tick(); DrawEnemy(); return 0; }\n", SIMRUN_LIBRARIES)
                self.assertEqual(check_layering.check_symbols(self.build, self.rules), [
                    report, "tools/simrun/simrun: contains %s, which its program line does not allow" % contained])
                self.planted.library(folder, target, files)
                self.planted.program("tools/simrun/simrun", SIMRUN, SIMRUN_LIBRARIES)

    def test_the_command_fails_on_a_planted_symbol_crossing(self):
        what, target, name, text, report = SYMBOL_CROSSINGS[0]
        folder, files = CLEAN_BUILD[target]
        self.planted.library(folder, target, dict(files, **{name: text}))
        tree = os.path.join(self.root, "tree")
        plant(tree, CLEAN)
        out = io.StringIO()
        with redirect_stdout(out):
            status = check_layering.main(["check_layering.py", "--root", tree, "--rules", RULES,
                                          "--build", self.build])
        self.assertEqual(status, 1)
        self.assertIn(report, out.getvalue())

    def test_a_folder_without_libraries_is_reported(self):
        empty = os.path.join(self.root, "empty")
        os.makedirs(empty)
        self.assertEqual(check_layering.check_symbols(empty, self.rules),
                         ["%s: no static library built there (build first)" % empty])

if __name__ == "__main__":
    unittest.main()
