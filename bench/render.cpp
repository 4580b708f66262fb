/*
 * Times the CPU work behind a frame, for a street of meshes and for a screen of controls. Two
 * benchmarks build only the render queue on a headless engine, with the street's distinct meshes
 * separate or merged; the other two open a hidden window and time a whole draw or a whole engine
 * step. Each makes its engine first, fills the scene, and steps once before the timed loop, which
 * then repeats the same work on an unchanging set of objects. The draw counters are read after the
 * loop and describe the last pass.
 */
#include <benchmark/benchmark.h>

#include <cmath>

#include "content/RoadPieces.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Geometry.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/Renderer.h"
#include "platform/render/StaticBatching.h"
#include "platform/render/Window.h"
#include "platform/scene/Engine.h"
#include "platform/services/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace kerbside {
namespace {

// A street's worth of objects: 2,000 copies of one box (traffic cones, bollards, windows) and
// 200 different meshes (buildings, kerbs, signs) over eight materials, in front of a camera.
struct Street {
    // Declared first so that it exists before the constructor's body creates objects in it.
    Engine engine;
    Camera* camera = nullptr;
    GameObject* distinct = nullptr;

    explicit Street(bool headless = true) : engine(EngineConfig{headless, {}}) {
        GameObject* cam = GameObject::Create("Camera");
        camera = cam->AddComponent<Camera>();
        cam->transform()->SetPosition({0.0f, 20.0f, -40.0f});
        cam->transform()->LookAt({0.0f, 0.0f, 60.0f});
        auto box = Geometry::Box(Vector3(0.5f));
        auto boxMaterial = Material::Create(ShaderKind::Lit, Vector4(0.9f, 0.5f, 0.1f, 1.0f));
        for (int i = 0; i < 2000; ++i) {
            // Fifty columns 2 m apart and forty rows 3 m apart: copy 1999 lands at x = 48, z =
            // 117. All copies share one mesh and one material, which is what lets them be grouped
            // as instances.
            float x = static_cast<float>(i % 50) * 2.0f - 50.0f;
            float z = static_cast<float>(i / 50) * 3.0f;
            CreateMeshObject("Copy", box, boxMaterial)->transform()->SetPosition({x, 0.25f, z});
        }
        std::vector<std::shared_ptr<Material>> materials;
        for (int m = 0; m < 8; ++m) {
            materials.push_back(
                Material::Create(ShaderKind::Lit, Vector4(0.1f * m, 0.5f, 0.6f, 1)));
        }
        distinct = GameObject::Create("Distinct");
        for (int i = 0; i < 200; ++i) {
            std::shared_ptr<Mesh> mesh;
            // Shape and material both follow from i, so a material serves a single kind of shape:
            // boxes, where i % 4 is 0, get only materials 0 and 4. Each of the eight materials is
            // used by 25 shapes.
            switch (i % 4) {
                case 0:
                    mesh = Geometry::Box({4.0f + i % 7, 6.0f + i % 11, 5.0f});
                    break;
                case 1:
                    mesh = Geometry::RoundedBox({2.0f, 1.0f + (i % 5) * 0.2f, 4.0f}, 0.2f, 2);
                    break;
                case 2:
                    mesh = Geometry::Cylinder(0.2f + (i % 3) * 0.1f, 4.0f, 8);
                    break;
                default:
                    mesh = RoadPieces::Kerb({{0, 0, 0}, {6.0f + i % 4, 0, 0}});
                    break;
            }
            GameObject* o =
                CreateMeshObject("Shape", mesh, materials[i % 8], distinct->transform());
            // The sine scatters the shapes across 120 m without a random generator, so the layout,
            // and with it what gets culled, is the same on every run.
            o->transform()->SetPosition({std::sin(i * 0.7f) * 60.0f, 0.0f, (i % 40) * 4.0f});
        }
        engine.Step(1.0f / 60.0f);
    }
};

// Builds the queue again and again for a scene that does not change, so the counters from the last
// build hold for each of them.
void Run(benchmark::State& state, bool combine) {
    Street street;
    if (combine) {
        // Only the children of the distinct object are handed over. The 2,000 copies have no such
        // parent and stay as they are, so the two benchmarks differ in the 200 shapes alone.
        CombineStaticMeshes(street.distinct);
        street.engine.Step(1.0f / 60.0f);
    }
    // One queue serves the whole loop, as a renderer would keep it between frames, so its setup is
    // not timed.
    RenderQueue queue;
    for (auto _ : state) {
        queue.Build(*street.camera, 16.0f / 9.0f, nullptr);
        benchmark::DoNotOptimize(queue.opaque.data());
    }
    state.counters["draw_calls"] = static_cast<double>(queue.opaque.size());
    state.counters["visible"] = queue.visibleRenderers;
    state.counters["instances"] = static_cast<double>(queue.instances.size());
}

// Culling, grouping and instance data for one frame, as the renderer does before drawing.
void BM_DrawSubmission(benchmark::State& state) {
    Run(state, false);
}
BENCHMARK(BM_DrawSubmission)->Unit(benchmark::kMicrosecond);

// The same street with the distinct meshes merged per material once at load.
void BM_DrawSubmissionStaticCombined(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(BM_DrawSubmissionStaticCombined)->Unit(benchmark::kMicrosecond);

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// A hidden window whose GL context the renderer draws into; run under xvfb-run with
// GALLIUM_NOOP=1 so only the CPU side of submission is measured.
bool OpenWindow(benchmark::State& state) {
    WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.hidden = true;
    if (!Engine::Current().Module<Window>().Open(options)) {
        state.SkipWithError("no GL window (run under xvfb-run)");
        return false;
    }
    // The screen size is set to the window's own, so layout and drawing work with the same
    // dimensions.
    Screen::SetSize(kWidth, kHeight);
    return true;
}

// The whole draw of the street: culling, uniforms, state changes and draw calls, with a sun
// and twelve street lamps.
void BM_DrawFrame(benchmark::State& state) {
    // This street is not headless, because the renderer needs a real window and context.
    Street street(false);
    if (!OpenWindow(state)) {
        return;
    }
    GameObject::Create("Sun")->AddComponent<Light>()->type = LightType::Directional;
    for (int i = 0; i < 12; ++i) {
        GameObject* lamp = GameObject::Create("Lamp");
        lamp->AddComponent<Light>()->type = LightType::Point;
        // The lamps stand in a row across the street, 8 m apart from x = -48 to x = 40, at a
        // height of 5 m.
        lamp->transform()->SetPosition({i * 8.0f - 48.0f, 5.0f, 20.0f});
    }
    // The lights were added after the street's own first step, so the scene is stepped once more
    // before it is drawn.
    street.engine.Step(1.0f / 60.0f);
    Renderer& renderer = Engine::Current().Module<Renderer>();
    for (auto _ : state) {
        // Only the draw is timed: the engine is not stepped in the loop.
        renderer.DrawFrame(kWidth, kHeight);
    }
    state.counters["draw_calls"] = renderer.stats().drawCalls;
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMicrosecond);

// A busy screen of controls over no 3D view: forty buttons with labels, gauges and a status
// line, stepped and drawn as a frame does.
void BM_UIFrame(benchmark::State& state) {
    Engine engine(EngineConfig{false, {}});
    if (!OpenWindow(state)) {
        return;
    }
    Canvas* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    for (int i = 0; i < 40; ++i) {
        GameObject* b = GameObject::Create("Button", canvas->transform());
        // Ten columns and four rows, with 10 units between neighbours: button 39 is in column 9
        // and row 3, at (1630, 370).
        b->AddComponent<RectTransform>()->Place(
            {0.0f, 0.0f}, {160.0f, 80.0f}, {100.0f + (i % 10) * 170.0f, 100.0f + (i / 10) * 90.0f});
        b->AddComponent<Image>();
        b->AddComponent<Button>();
        GameObject* label = GameObject::Create("Label", b->transform());
        label->AddComponent<RectTransform>()->Stretch();
        label->AddComponent<Text>()->text = "Stop " + std::to_string(i);
    }
    for (int i = 0; i < 6; ++i) {
        GameObject* g = GameObject::Create("Gauge", canvas->transform());
        g->AddComponent<RectTransform>()->Place({1.0f, 1.0f}, {120.0f, 120.0f},
                                                {-100.0f - i * 130.0f, -100.0f});
        Image* image = g->AddComponent<Image>();
        image->type = ImageType::Filled;
        image->fillMethod = FillMethod::Radial360;
        // The gauges are filled from 0.1 to 0.85, so each shows a different partial circle and
        // none is empty or full.
        image->SetFillAmount(0.1f + i * 0.15f);
    }
    GameObject* status = GameObject::Create("Status", canvas->transform());
    status->AddComponent<RectTransform>()->Place({0.5f, 1.0f}, {1200.0f, 60.0f}, {0.0f, -40.0f});
    status->AddComponent<Text>()->text = "Next stop: Market Square, 3 passengers waiting";
    // This step keeps the first frame's one-time work on the new controls out of the measurement.
    engine.Step(1.0f / 60.0f);
    for (auto _ : state) {
        // Unlike BM_DrawFrame, this times the whole engine step. No text, fill or position is
        // changed between steps, so the figure is for a screen at rest.
        engine.Step(1.0f / 60.0f);
    }
}
BENCHMARK(BM_UIFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kerbside

BENCHMARK_MAIN();
