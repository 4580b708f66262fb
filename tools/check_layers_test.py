#!/usr/bin/env python3
"""The layering check catches each kind of wrong include, on a small tree that uses the
repository's own architecture page for the game-folder order."""
import pathlib
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_layers  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent

# (file, include, a piece of the expected problem, or None when the include is allowed)
CASES = [
    ("src/platform/render/Mesh.cpp", "bus/SimpleCarController.h", "runtime includes the game folder bus"),
    ("src/platform/physics/World.cpp", "content/Game.h", "runtime includes the game folder content"),
    ("src/platform/render/Renderer.cpp", "platform/ui/Canvas.h", "render never reaches up into ui"),
    ("src/platform/physics/World.cpp", "platform/render/Renderer.h", "not the renderer"),
    ("src/platform/time/Invoker.h", "platform/object/GameObject.h", "not the object model"),
    ("src/platform/base/Ids.h", "platform/time/Time.h", "below every other runtime folder"),
    ("src/platform/time/Invoker.h", "platform/base/ObjectId.h", None),
    ("src/platform/ui/Canvas.cpp", "platform/render/Renderer.h", None),
    ("src/platform/services/Info.cpp", "BuildInfo.h", None),
    ("src/level/GamePlay.cpp", "menu/Garage.h", "does not come before it"),
    ("src/effects/Smoke.cpp", "ads/Banner.h", "does not come before it"),
    ("src/core/Keys.cpp", "audio/AudioManager.h", "does not come before it"),
    ("src/level/GamePlay.cpp", "bus/SimpleCarController.h", None),
    ("src/bus/HoodCam.cpp", "level/GamePlay.h", None),
    ("src/bus/HoodCam.cpp", "content/BusPrefabs.h", "content builds on the game folders"),
    ("src/harbour/Ferry.cpp", "core/PrefKeys.h", "src/harbour is not in the game-folder order"),
    ("src/level/GamePlay.cpp", "harbour/Ferry.h", "src/harbour is not in the game-folder order"),
    ("src/content/MenuScene.cpp", "menu/Garage.h", None),
    ("src/content/Game.cpp", "platform/scene/Engine.h", None),
    ("src/content/Game.cpp", "app/Options.h", "nothing includes it"),
    ("app/main.cpp", "content/Game.h", None),
]


class LayeringCheck(unittest.TestCase):
    def setUp(self):
        self.root = pathlib.Path(tempfile.mkdtemp())
        (self.root / "docs").mkdir()
        shutil.copy(ROOT / "docs" / "architecture.md", self.root / "docs")
        (self.root / "src").mkdir()

    def tearDown(self):
        shutil.rmtree(self.root)

    def write(self, relative, text):
        path = self.root / relative
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)

    def test_each_include_is_judged_by_its_rule(self):
        for source, include, expected in CASES:
            with self.subTest(source=source, include=include):
                shutil.rmtree(self.root / "src")
                shutil.rmtree(self.root / "app", ignore_errors=True)
                top = pathlib.PurePosixPath(include).parts[0]
                if top not in ("platform", "app", "BuildInfo.h"):
                    (self.root / "src" / top).mkdir(parents=True)
                self.write(source, f'#include <vector>\n\n#include "{include}"\n')
                problems = check_layers.check(self.root)
                if expected is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertEqual(len(problems), 1, problems)
                    self.assertIn(f"{source}:3: ", problems[0])
                    self.assertIn(expected, problems[0])

    def test_a_page_without_the_order_is_an_error_naming_it(self):
        self.write("docs/architecture.md", "# How it is put together\n")
        self.write("src/level/GamePlay.cpp", '#include "bus/SimpleCarController.h"\n')
        problems = check_layers.check(self.root)
        self.assertEqual(len(problems), 1)
        self.assertIn("architecture.md", problems[0])
        self.assertIn("game-folder order", problems[0])


if __name__ == "__main__":
    unittest.main()
