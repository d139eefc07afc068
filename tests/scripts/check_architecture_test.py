#!/usr/bin/env python3
"""scripts/check-architecture on small trees: what it reports and what it lets pass."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-architecture")

README = """# Test tree

## Module layers

1. core: `Platform` `Code`
2. media and devices: `Graphics_API`
3. world: `Room`
4. shell: `Runner`

## Build options
"""


class CheckArchitectureTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        self.write("README.md", README)

    def tearDown(self):
        self.dir.cleanup()

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)

    def check(self):
        run = subprocess.run([sys.executable, SCRIPT, "--root", self.root], capture_output=True, text=True)
        findings = [line.strip() for line in run.stdout.splitlines() if line.startswith("  ")]
        return run.returncode, findings, run.stderr

    def test_a_clean_tree_passes(self):
        self.write("runner/Code/Value.h", '#include <cstdint>\n#include "host/os/Clock.h"\n')
        self.write("runner/Room/Room.cpp", '#include "runner/Code/Value.h"\n#include "runner/Room/Room.h"\n')
        self.write("runner/Runner/Subsystems.cpp", '#include "runner/Room/Room.h"\n')
        self.write("host/os/Clock.cpp", "#include <time.h>\n#include <SDL.h>\n")
        code, findings, _ = self.check()
        self.assertEqual(findings, [])
        self.assertEqual(code, 0)

    def test_platform_headers_and_sdl_names_under_runner_and_game(self):
        self.write(
            "runner/Code/A.cpp",
            "#include <SDL2/SDL.h>\n"
            '#include "SDL.h"\n'
            "#include <sys/stat.h>\n"
            "#include <csignal>\n"
            "// SDL_Window in a comment is fine\n"
            'const char* text = "SDL_Init in a string is fine";\n'
            "SDL_Window* window;\n",
        )
        self.write("game/Play/B.cpp", "#include <unistd.h>\n#include <GL/gl.h>\n")
        code, findings, _ = self.check()
        self.assertEqual(code, 1)
        self.assertEqual(
            findings,
            [
                "runner/Code/A.cpp:1: includes platform header <SDL2/SDL.h> (reach it through host/)",
                "runner/Code/A.cpp:2: includes platform header <SDL.h> (reach it through host/)",
                "runner/Code/A.cpp:3: includes platform header <sys/stat.h> (reach it through host/)",
                "runner/Code/A.cpp:4: includes platform header <csignal> (reach it through host/)",
                "runner/Code/A.cpp:7: names SDL_Window (use the host/ type)",
                "game/Play/B.cpp:1: includes platform header <unistd.h> (reach it through host/)",
                "game/Play/B.cpp:2: includes platform header <GL/gl.h> (reach it through host/)",
            ],
        )

    def test_host_includes_nothing_above_it(self):
        self.write("host/os/Clock.cpp", '#include "runner/Code/Value.h"\n#include "game/Play/B.h"\n')
        _, findings, _ = self.check()
        self.assertEqual(
            findings,
            [
                "host/os/Clock.cpp:1: host/ includes runner/Code/Value.h (host/ is below every module)",
                "host/os/Clock.cpp:2: host/ includes game/Play/B.h (host/ is below every module)",
            ],
        )

    def test_seam_accessors_only_in_their_module_and_the_wiring_file(self):
        self.write("runner/Code/CodeSeams.h", "struct CodeSeams {};\nCodeSeams& Code_Seams();\nvoid Code_ResetSeams();\n")
        self.write("runner/Code/Code.cpp", "void f() { Code_Seams(); }\n")
        self.write("runner/Runner/Subsystems.cpp", "void g() { Code_Seams(); }\n")
        self.write(
            "runner/Room/Room.cpp",
            "void h() { Code_Seams(); Code_Seams(); }\n"
            "// Code_Seams() in a comment is fine\n"
            "void i() { Code_ResetSeams(); Other_Seams(); }\n",
        )
        code, findings, _ = self.check()
        self.assertEqual(code, 1)
        self.assertEqual(
            findings,
            ["runner/Room/Room.cpp:1: calls Code_Seams() of module Code (only Code and runner/Runner/Subsystems.cpp may)"],
        )

    def test_layers_come_from_the_readme(self):
        self.write("runner/Code/Value.cpp", '#include "runner/Room/Room.h"\n#include "runner/Platform/Lock.h"\n')
        self.write("runner/Graphics_API/Display.cpp", '#include "runner/Runner/Main.h"\n')
        self.write("runner/Room/Room.cpp", '#include "game/Play/B.h"\n#include "runner/Nowhere/X.h"\n')
        self.write("runner/Runner/Subsystems.cpp", '#include "runner/Room/Room.h"\n')
        self.write("runner/Stray/Stray.cpp", "int x;\n")
        code, findings, _ = self.check()
        self.assertEqual(code, 1)
        self.assertEqual(
            findings,
            [
                "runner/Code/Value.cpp:1: Code (layer 1) includes runner/Room/Room.h (Room, layer 3)",
                "runner/Graphics_API/Display.cpp:1: Graphics_API (layer 2) includes runner/Runner/Main.h (Runner, layer 4)",
                "runner/Room/Room.cpp:1: includes game/Play/B.h (game/ is above the runner)",
                "runner/Room/Room.cpp:2: includes runner/Nowhere/X.h: module Nowhere is not in the README's layer list",
                "runner/Stray/Stray.cpp:1: module Stray is not in the README's layer list",
            ],
        )

    def test_a_readme_without_the_layer_list_is_an_error(self):
        self.write("README.md", "# No layers here\n")
        code, _, error = self.check()
        self.assertEqual(code, 1)
        self.assertIn("Module layers", error)


if __name__ == "__main__":
    unittest.main()
