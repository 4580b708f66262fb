#include <benchmark/benchmark.h>

#include <cmath>

#include "content/RoadPieces.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Geometry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/StaticBatching.h"
#include "platform/scene/Engine.h"

namespace kerbside {
namespace {

// A street's worth of objects: 2,000 copies of one box (traffic cones, bollards, windows) and
// 200 different meshes (buildings, kerbs, signs) over eight materials, in front of a camera.
struct Street {
    Engine engine;
    Camera* camera = nullptr;
    GameObject* distinct = nullptr;

    Street() {
        GameObject* cam = GameObject::Create("Camera");
        camera = cam->AddComponent<Camera>();
        cam->transform()->SetPosition({0.0f, 20.0f, -40.0f});
        cam->transform()->LookAt({0.0f, 0.0f, 60.0f});
        auto box = Geometry::Box(Vector3(0.5f));
        auto boxMaterial = Material::Create(ShaderKind::Lit, Vector4(0.9f, 0.5f, 0.1f, 1.0f));
        for (int i = 0; i < 2000; ++i) {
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
            o->transform()->SetPosition({std::sin(i * 0.7f) * 60.0f, 0.0f, (i % 40) * 4.0f});
        }
        engine.Step(1.0f / 60.0f);
    }
};

void Run(benchmark::State& state, bool combine) {
    Street street;
    if (combine) {
        CombineStaticMeshes(street.distinct);
        street.engine.Step(1.0f / 60.0f);
    }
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

}  // namespace
}  // namespace kerbside

BENCHMARK_MAIN();
