/*
 * Composes the start-up picture from two layers: a lit 3D street seen by a still camera, and a
 * canvas over it with the title, a bus and clouds as flat images. The camera is set up early
 * because the bus's height on the canvas comes from projecting a point of the street through it.
 * Wheels and clouds are handed to a motion component on the canvas. The loading bar is styled
 * separately, by a function that takes objects the caller has made and adds the components they
 * lack.
 */
#include "content/StartupLook.h"

#include <cmath>

#include "content/GameSprites.h"
#include "content/GameTextures.h"
#include "content/RoadPieces.h"
#include "effects/SplashMotion.h"
#include "platform/object/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Geometry.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"

namespace kerbside {
namespace {

const Vector4 kSkyTop = ColorFromHex(0x3d8fe0);
const Vector4 kSkyHorizon = ColorFromHex(0xcfe8f7);
const Vector4 kBusYellow = ColorFromHex(0xffc531);
const Vector4 kInk = ColorFromHex(0x17324d);

// The anchor is given in shares of the parent: {0.5, 1} is its top centre, so negative y offsets
// go down from there.
RectTransform* UiNode(const char* name, Transform* parent, const Vector2& anchor,
                      const Vector2& size, const Vector2& position) {
    GameObject* o = GameObject::Create(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->Place(anchor, size, position);
    return rt;
}

Image* AddImage(RectTransform* rt, std::shared_ptr<Sprite> sprite, const Vector4& color,
                ImageType type = ImageType::Simple) {
    auto* image = rt->gameObject()->AddComponent<Image>();
    image->sprite = std::move(sprite);
    image->color = color;
    image->type = type;
    // The pictures are decoration, so pointer input passes through them.
    image->raycastTarget = false;
    return image;
}

// The road's centre line lies 16 m ahead of the camera, which stands at z = 0; with a width of 9
// its edges are at 11.5 and 20.5.
constexpr float kRoadZ = 16.0f;
constexpr float kRoadWidth = 9.0f;

// A street with a low skyline behind it: few meshes, shared and instanced, so the first frames
// stay cheap on slow GPUs.
void BuildStreet() {
    auto ground = Material::Create(ShaderKind::Lit, ColorFromHex(0x8cc56a));
    ground->mainTexture = Textures::Noise(64, Vector4(1.0f), 0.25f, 5);
    ground->mainTextureScale = Vector2(30.0f);
    // Moved 200 forward, the plane covers z from -100 to 500, past the end of the fog at 220, so
    // its far edge stays hidden.
    CreateMeshObject("Ground", Geometry::Plane(600.0f, 600.0f), ground)
        ->transform()
        ->SetPosition({0.0f, 0.0f, 200.0f});

    RoadPieces::RoadStripOptions road;
    road.width = kRoadWidth;
    auto asphalt = Material::Create(ShaderKind::Lit, Vector4(1.0f));
    asphalt->smoothness = 0.1f;
    CreateMeshObject(
        "Road", RoadPieces::RoadStrip({{-150.0f, 0.02f, kRoadZ}, {150.0f, 0.02f, kRoadZ}}, road),
        asphalt);
    auto stone = Material::Create(ShaderKind::Lit, ColorFromHex(0xdedad2));
    auto pavement = Material::Create(ShaderKind::Lit, ColorFromHex(0xc9c4ba));
    float near = kRoadZ - kRoadWidth * 0.5f, far = kRoadZ + kRoadWidth * 0.5f;
    CreateMeshObject("Kerb", RoadPieces::Kerb({{-150.0f, 0.0f, near}, {150.0f, 0.0f, near}}, 0.4f),
                     stone);
    // The points run the other way round from the near kerb's, which swaps the strip's left and
    // right. The width of 6 makes room for the trees, 3.5 behind the road edge.
    CreateMeshObject("Kerb", RoadPieces::Kerb({{150.0f, 0.0f, far}, {-150.0f, 0.0f, far}}, 6.0f),
                     pavement);

    // One unit box serves walls and roofs, with the size coming from the transform's scale, so the
    // mesh can be shared. Scaling also stretches the facade texture over the whole wall instead of
    // repeating it.
    auto box = Geometry::Box(Vector3(1.0f));
    const std::uint32_t facades[] = {0xf2c9a0, 0xe8e3d9, 0xa9c7e3, 0xf0a98f, 0xc8dcb4, 0xf5e2a8};
    std::vector<std::shared_ptr<Material>> walls;
    for (int i = 0; i < 6; ++i) {
        auto m = Material::Create(ShaderKind::Lit, Vector4(1.0f));
        m->mainTexture = GameTextures::Windows(4, 6, ColorFromHex(facades[i]),
                                               ColorFromHex(0x6f8fac), 0.0f, 11 + i);
        walls.push_back(m);
    }
    auto roof = Material::Create(ShaderKind::Lit, ColorFromHex(0x9aa3ad));
    for (int i = 0; i < 22; ++i) {
        // fmod turns the index into a repeatable scatter without a random generator. For i = 1: x
        // = -160 + 15 + 3.7 = -141.3, h = 9 + 7.3 = 16.3, w = 12 + 0.1 = 12.1 and z = 20.5 + 42 +
        // 5.7 = 68.2.
        float x = -160.0f + i * 15.0f + std::fmod(i * 3.7f, 4.0f);
        float h = 9.0f + std::fmod(i * 7.3f, 15.0f);
        float w = 12.0f + std::fmod(i * 3.1f, 3.0f);
        float z = far + 42.0f + std::fmod(i * 5.7f, 14.0f);
        GameObject* b = CreateMeshObject("Building", box, walls[i % walls.size()]);
        b->transform()->SetPosition({x, h * 0.5f, z});
        b->transform()->SetLocalScale({w, h, 10.0f});
        GameObject* top = CreateMeshObject("Roof", box, roof);
        // A slab 0.4 thick, centred 0.2 above the wall's top, sits exactly on it and overhangs by
        // 0.2 on each side.
        top->transform()->SetPosition({x, h + 0.2f, z});
        top->transform()->SetLocalScale({w + 0.4f, 0.4f, 10.4f});
    }
    auto trunk = Geometry::Cylinder(0.18f, 2.2f, 6);
    auto crown = Geometry::Sphere(1.6f, 10, 7);
    auto bark = Material::Create(ShaderKind::Lit, ColorFromHex(0x8a6546));
    auto leaves = Material::Create(ShaderKind::Lit, ColorFromHex(0x5cae4f));
    for (int i = 0; i < 16; ++i) {
        float x = -60.0f + i * 8.0f;
        float z = far + 3.5f;
        CreateMeshObject("Trunk", trunk, bark)->transform()->SetPosition({x, 1.1f, z});
        // The crown's underside is at 3.2 - 1.6 = 1.6, below the trunk's top at 2.2, so no gap
        // shows between them.
        CreateMeshObject("Crown", crown, leaves)->transform()->SetPosition({x, 3.2f, z});
    }
}

}  // namespace

Transform* BuildStartupBackdrop() {
    auto sky = Material::Create(ShaderKind::Sky);
    sky->skyTopColor = kSkyTop;
    sky->skyHorizonColor = kSkyHorizon;
    sky->skyGroundColor = ColorFromHex(0x9bbf8a);
    // These settings are global: they outlast this function and stay in force until other code
    // sets them.
    RenderSettings::skybox = sky;
    RenderSettings::ambientLight = ColorFromHex(0xa8c4e0);
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    // Fog takes the horizon's colour, so the far street fades into the sky without a seam. Going
    // linearly from 40 to 220, it leaves the road at 16 untouched and covers (62.5 - 40) / 180 =
    // 12.5 percent at a distance of 62.5.
    RenderSettings::fogColor = kSkyHorizon;
    RenderSettings::fogStartDistance = 40.0f;
    RenderSettings::fogEndDistance = 220.0f;

    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<Camera>();
    // View angle, height and tilt must be final before laneY is computed below, or the bus would
    // not line up with the road.
    camera->fieldOfView = 50.0f;
    camera->backgroundColor = kSkyHorizon;
    cameraObject->transform()->SetPosition({0.0f, 3.0f, 0.0f});
    cameraObject->transform()->SetEulerAngles({3.0f, 0.0f, 0.0f});

    GameObject* sunObject = GameObject::Create("Sun");
    auto* sun = sunObject->AddComponent<Light>();
    sun->color = ColorFromHex(0xfff1d8);
    sun->intensity = 0.95f;
    sun->shadows = true;
    sunObject->transform()->SetEulerAngles({42.0f, -35.0f, 0.0f});

    BuildStreet();

    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();
    Transform* root = canvasObject->transform();

    RectTransform* title = UiNode("Title", root, {0.5f, 1.0f}, {1600.0f, 220.0f}, {0, -70});
    auto* titleText = title->gameObject()->AddComponent<Text>();
    titleText->text = "KERBSIDE";
    titleText->fontSize = 190.0f;
    titleText->fontStyle = FontStyle::Bold;
    titleText->color = Vector4(1.0f);
    titleText->effect = TextEffect::Outline;
    titleText->effectColor = kInk;
    titleText->effectDistance = Vector2(7.0f, -7.0f);

    RectTransform* tagline = UiNode("Tagline", root, {0.5f, 1.0f}, {1400.0f, 70.0f}, {0, -265});
    auto* tag = tagline->gameObject()->AddComponent<Text>();
    tag->text = "City Bus Driving";
    tag->fontSize = 54.0f;
    tag->fontStyle = FontStyle::Bold;
    tag->color = kInk;

    // The bus stands in the far lane of the street; a height share of the screen does not
    // depend on its width, so the anchor holds for every window shape.
    float laneY = camera->WorldToViewportPoint({0.0f, 0.0f, kRoadZ + kRoadWidth * 0.25f}).y;
    RectTransform* shadow = UiNode("BusShadow", root, {0.5f, laneY}, {800.0f, 46.0f}, {0, 0});
    AddImage(shadow, Sprites::Circle(), Vector4(0.05f, 0.08f, 0.12f, 0.35f));
    RectTransform* bus = UiNode("Bus", root, {0.5f, laneY}, {820.0f, 320.0f}, {0, -14});
    // With the pivot on the bottom edge, the position refers to where the bus touches the road and
    // not to its middle.
    bus->pivot = Vector2(0.5f, 0.0f);
    AddImage(bus, GameSprites::BusSilhouette(), kBusYellow);
    RectTransform* details = UiNode("Details", bus->transform(), {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Covers the bus's whole rectangle, so the details line up with the silhouette at any size.
    // White leaves their own colours, while the silhouette is tinted.
    details->Stretch();
    AddImage(details, GameSprites::BusDetails(), Vector4(1.0f));

    // While the menu loads, the wheels turn and clouds drift, so the screen never looks stuck.
    auto* motion = canvasObject->AddComponent<SplashMotion>();
    // Repeats the size given to the bus node above and must change with it.
    const Vector2 busSize{820.0f, 320.0f};
    // Hubs are given in units of a 512 by 200 picture and turned into anchors: 112 / 512 = 0.219
    // and 44 / 200 = 0.22. The diameter is 84 of those units, 84 / 512 * 820 = 134.5 on the
    // canvas, used for both sides to keep the wheel round.
    for (const Vector2& w : {Vector2(112.0f, 44.0f), Vector2(402.0f, 44.0f)}) {
        RectTransform* wheel = UiNode("Wheel", bus->transform(), {w.x / 512.0f, w.y / 200.0f},
                                      Vector2(84.0f / 512.0f * busSize.x), {0, 0});
        wheel->pivot = Vector2(0.5f);  // turns about its hub
        AddImage(wheel, GameSprites::BusWheel(), Vector4(1.0f));
        motion->wheels.push_back(wheel->transform());
    }
    // x is an offset in canvas units, y a share of the screen height, and size a factor on the
    // whole shape.
    struct CloudPlace {
        float x, y, size, speed;
    };
    const CloudPlace places[] = {{-700.0f, 0.86f, 1.0f, 22.0f},
                                 {120.0f, 0.94f, 0.6f, 15.0f},
                                 {520.0f, 0.9f, 1.2f, 28.0f},
                                 {980.0f, 0.68f, 0.8f, 18.0f}};
    for (const CloudPlace& c : places) {
        RectTransform* cloud =
            UiNode("Cloud", root, {0.5f, c.y}, Vector2(300.0f * c.size, 120.0f * c.size), {c.x, 0});
        // x and y are offsets from the cloud's middle in shares of its rectangle, z a factor on
        // the puff's height. The middle puff of the first cloud is 160 * 1 * 0.8 = 128 high and
        // 166.4 wide.
        for (const Vector3& puff : {Vector3(-0.28f, -0.1f, 0.55f), Vector3(0.0f, 0.08f, 0.8f),
                                    Vector3(0.3f, -0.12f, 0.6f)}) {
            const float d = 160.0f * c.size * puff.z;
            RectTransform* p = UiNode("Puff", cloud->transform(), {0.5f + puff.x, 0.5f + puff.y},
                                      Vector2(d * 1.3f, d), {0, 0});
            AddImage(p, Sprites::Circle(), Vector4(1.0f, 1.0f, 1.0f, 0.85f));
        }
        motion->clouds.push_back({cloud, c.speed});
    }
    motion->span = 2600.0f;
    return root;
}

// Both arguments must be non-null. Existing components are reused and missing ones added, so the
// bar may come bare or partly built. The label is created anew on each call, so call this once per
// bar.
void StyleLoadingBar(GameObject* bar, Image* fill) {
    auto* rt = bar->GetComponent<RectTransform>();
    if (!rt) {
        rt = bar->AddComponent<RectTransform>();
    }
    rt->Place({0.5f, 0.0f}, {980.0f, 56.0f}, {0.0f, 150.0f});
    Image* track = bar->GetComponent<Image>();
    if (!track) {
        track = bar->AddComponent<Image>();
    }
    // 28 is half the bar's height of 56, for fully round ends. Slicing keeps those ends from
    // stretching along the 980 width.
    track->sprite = Sprites::RoundedPanel(28);
    track->type = ImageType::Sliced;
    track->color = Vector4(kInk.r, kInk.g, kInk.b, 0.75f);
    track->raycastTarget = false;

    auto* fillRect = fill->GetComponent<RectTransform>();
    if (!fillRect) {
        fillRect = fill->gameObject()->AddComponent<RectTransform>();
    }
    // An inset of 8 all round leaves 56 - 16 = 40 of height, and the 20 below is half of that, so
    // the fill's ends follow the track's.
    fillRect->Stretch(8.0f);
    fill->sprite = Sprites::RoundedPanel(20);
    // A filled image shows only a share of itself along the chosen direction. That share is not
    // touched here and stays as the caller set it.
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    fill->color = kBusYellow;
    fill->raycastTarget = false;

    GameObject* label = GameObject::Create("LoadingText", bar->transform());
    auto* labelRect = label->AddComponent<RectTransform>();
    labelRect->Place({0.5f, 1.0f}, {600.0f, 60.0f}, {0.0f, 44.0f});
    // The label's centre sits 44 above the bar's top edge, so its box, 60 high, starts 14 above
    // the track.
    labelRect->pivot = Vector2(0.5f, 0.5f);
    auto* text = label->AddComponent<Text>();
    text->text = "Loading…";
    text->fontSize = 40.0f;
    text->fontStyle = FontStyle::Bold;
    text->color = Vector4(1.0f);
    text->effect = TextEffect::Shadow;
    text->effectColor = Vector4(kInk.r, kInk.g, kInk.b, 0.8f);
    text->effectDistance = Vector2(3.0f, -3.0f);
}

}  // namespace kerbside
