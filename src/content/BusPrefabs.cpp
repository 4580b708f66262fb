/*
 * Assembles a drivable bus from simple shapes, colliders, lamps, doors, cameras and paths, all
 * sized from one BusDesign. MakeBusPrefab wraps the design in a prefab that runs BuildBus, which
 * works out a Frame of lay-out numbers shared by the Build functions so that separately made parts
 * meet. Positions are local to the bus root: x to the right, y up from the road, z forward from
 * the middle. In BuildBus the controller comes first because later steps fill its fields, Model
 * must exist before the lamps, and merging comes last.
 */
#include "content/BusPrefabs.h"

#include <algorithm>
#include <string>

#include "audio/GameSounds.h"
#include "bus/BusLivery.h"
#include "bus/HoodCam.h"
#include "bus/IndicatorBlink.h"
#include "bus/KerbBump.h"
#include "bus/SimpleCarController.h"
#include "bus/TestCarController.h"
#include "bus/Wipers.h"
#include "content/GameTextures.h"
#include "content/TriggerLayers.h"
#include "core/PrefKeys.h"
#include "environment/NightLights.h"
#include "platform/audio/AudioSource.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Geometry.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/StaticBatching.h"
#include "platform/ui/Animator.h"

namespace kerbside {
namespace {

std::shared_ptr<Material> Paint(const Vector4& colour, float smoothness = 0.3f) {
    auto m = Material::Create(ShaderKind::Lit, colour);
    m->smoothness = smoothness;
    return m;
}

// The strength multiplies the colour but not the alpha, which stays 1. Amber {1.0, 0.55, 0.05} at
// strength 2 gives an emission of {2.0, 1.1, 0.1}, brighter than any painted surface colour here.
std::shared_ptr<Material> Glow(const Vector4& colour, float strength = 1.0f) {
    auto m = Material::Create(ShaderKind::Lit, colour);
    m->emissionColor = Vector4(Vector3(colour) * strength, 1.0f);
    return m;
}

// Glass seen from one side only: tinted from outside, nearly clear from inside, so the cab
// sees daylight as daylight and the bus still reads as glazed from the street.
std::shared_ptr<Material> Tinted(const Vector4& colour) {
    auto m = Material::Create(ShaderKind::Transparent, colour);
    m->smoothness = 0.95f;
    return m;
}

// Shared looks, made once.
struct Looks {
    std::shared_ptr<Material> glass = Tinted({0.10f, 0.16f, 0.20f, 0.42f});
    std::shared_ptr<Material> glassInside = Tinted({0.80f, 0.88f, 0.92f, 0.06f});
    std::shared_ptr<Material> lining = Paint({0.80f, 0.80f, 0.76f, 1.0f}, 0.25f);
    std::shared_ptr<Material> ceiling = Paint({0.90f, 0.90f, 0.87f, 1.0f}, 0.2f);
    std::shared_ptr<Material> handrail = Paint({0.95f, 0.75f, 0.10f, 1.0f}, 0.6f);
    std::shared_ptr<Material> darkGlass = Paint({0.07f, 0.10f, 0.13f, 1.0f}, 0.9f);
    std::shared_ptr<Material> rubber = Paint({0.06f, 0.06f, 0.065f, 1.0f}, 0.1f);
    std::shared_ptr<Material> hub = Paint({0.70f, 0.72f, 0.74f, 1.0f}, 0.6f);
    std::shared_ptr<Material> trim = Paint({0.14f, 0.15f, 0.16f, 1.0f}, 0.3f);
    std::shared_ptr<Material> chrome = Paint({0.82f, 0.84f, 0.86f, 1.0f}, 0.8f);
    std::shared_ptr<Material> floor = Paint({0.25f, 0.26f, 0.28f, 1.0f}, 0.1f);
    std::shared_ptr<Material> seat = Paint({0.12f, 0.24f, 0.55f, 1.0f}, 0.2f);
    std::shared_ptr<Material> dash = Paint({0.10f, 0.10f, 0.11f, 1.0f}, 0.3f);
    std::shared_ptr<Material> gauge = Glow({0.25f, 0.55f, 0.8f, 1.0f}, 0.35f);
    std::shared_ptr<Material> display = Glow({0.95f, 0.55f, 0.08f, 1.0f}, 0.6f);
    std::shared_ptr<Material> lampOff = Paint({0.85f, 0.85f, 0.80f, 1.0f}, 0.8f);
    std::shared_ptr<Material> tailOff = Paint({0.45f, 0.05f, 0.05f, 1.0f}, 0.6f);
    std::shared_ptr<Material> amberOn = Glow({1.0f, 0.55f, 0.05f, 1.0f}, 2.0f);
    std::shared_ptr<Material> headOn = Glow({1.0f, 0.97f, 0.85f, 1.0f}, 2.5f);
    std::shared_ptr<Material> brakeOn = Glow({1.0f, 0.05f, 0.03f, 1.0f}, 2.5f);
    std::shared_ptr<Material> reverseOn = Glow({0.95f, 0.95f, 1.0f, 1.0f}, 2.0f);
    std::shared_ptr<Material> battery = Paint({0.20f, 0.22f, 0.24f, 1.0f}, 0.4f);
};
// Made on the first call and kept until the program ends. All buses hold the same material
// pointers, so changing one of these at run time would change the matching parts of every bus;
// anything that differs per bus, like the livery, needs its own material.
const Looks& looks() {
    static Looks l;
    return l;
}

GameObject* Box(const std::string& name, Transform* parent, const Vector3& size,
                const Vector3& position, std::shared_ptr<Material> material, float round = 0.0f) {
    // The size is the full extent and the position is the centre, which is why callers pass the
    // mean of two edges. A rounding of 0 gives the plain box, with fewer triangles.
    auto mesh = round > 0.0f ? Geometry::RoundedBox(size, round, 2) : Geometry::Box(size);
    GameObject* o = CreateMeshObject(name, mesh, std::move(material), parent);
    o->transform()->SetLocalPosition(position);
    return o;
}

// A pane of `width` across and `height` up whose tinted face looks along `outward`; its
// inner face is all but clear.
GameObject* Glazing(const std::string& name, Transform* parent, float width, float height,
                    const Vector3& position, const Vector3& outward) {
    // The direction must be horizontal: the rotations below use the vertical as their forward
    // axis, so an upward one would leave no sideways direction to work from. Callers pass the
    // right, left or forward axis.
    const Looks& L = looks();
    GameObject* pane = GameObject::Create(name, parent);
    pane->transform()->SetLocalPosition(position);
    auto mesh = Geometry::Plane(width, height);
    // The plane faces its local up: turn that to `outward`, its depth to the vertical. The
    // inner face comes first: merged, the clear panes are drawn before the tinted ones.
    CreateMeshObject("Inside", mesh, L.glassInside, pane->transform())
        ->transform()
        ->SetLocalRotation(Quat::LookRotation(Vec3::up, -outward));
    CreateMeshObject("Outside", mesh, L.glass, pane->transform())
        ->transform()
        ->SetLocalRotation(Quat::LookRotation(Vec3::up, outward));
    return pane;
}

// Lay-out numbers of one bus, from its data.
struct Frame {
    // The fields without a starting value are unset until LayOut fills them, so take a Frame from
    // LayOut and do not make one by hand.
    float front, rear;          // z of the body's ends
    float frontAxle, rearAxle;  // z of the axles
    float clearance = 0.32f;    // underside of the body above the road
    float halfWidth;
    float height;
    float hoodLength = 0.0f;  // the school bus's bonnet
    float windowBottom;       // lower edge of the side windows
    float windowTop;
    float deck = 0.0f;         // upper deck floor of a double-decker
    std::vector<float> doorZ;  // centres of the doors on the right side
};

// Turns the design into edges measured from the middle of the bus. With length 12, front overhang
// 2.7 and wheelbase 6 the ends are at 6 and -6 and the axles at 3.3 and -2.7. A style without a
// branch here keeps the general window heights, so at height 3 its windows run from 1.37 to 2.7.
Frame LayOut(const BusDesign& s) {
    Frame f;
    f.front = s.length * 0.5f;
    f.rear = -s.length * 0.5f;
    f.frontAxle = f.front - s.frontOverhang;
    f.rearAxle = f.frontAxle - s.wheelbase;
    f.halfWidth = s.width * 0.5f;
    f.height = s.height;
    f.windowBottom = f.clearance + 1.05f;
    f.windowTop = s.height - 0.3f;
    if (s.style == "school") {
        f.hoodLength = 1.6f;
        f.windowBottom = f.clearance + 1.25f;
    } else if (s.style == "coach") {
        f.windowBottom = f.clearance + 1.55f;
        f.windowTop = s.height - 0.25f;
    } else if (s.style == "double") {
        // High enough for a lower saloon and a windscreen the driver sees the road through.
        f.deck = 2.4f;
        // On a double-decker windowTop is the top of the lower row, 2.2; the upper row's edges are
        // worked out from deck and height where they are needed.
        f.windowTop = f.deck - 0.2f;
    }
    const float bodyFront = f.front - f.hoodLength;
    const float doorFront = bodyFront - 0.75f;
    // The front door must be first, because BuildCameras aims at doorZ[0]. The other entries need
    // not run from front to back, so code that walks along the side has to sort them, as
    // BuildInterior does with its gaps.
    f.doorZ.push_back(doorFront);
    if (s.doors >= 2) {
        // Two doors put the second just behind the midpoint of the axles: with axles at 3.3 and
        // -2.7 that is 0.3 - 0.4 = -0.1. With three, the second moves to just ahead of the rear
        // axle and the third takes the middle.
        f.doorZ.push_back(s.doors == 2 ? (f.frontAxle + f.rearAxle) * 0.5f - 0.4f
                                       : f.rearAxle + 1.9f);
    }
    if (s.doors >= 3) {
        f.doorZ.push_back((f.frontAxle + f.rearAxle) * 0.5f - 0.2f);
    }
    return f;
}

// True when something centred at z and reaching halfPane either way would overlap a door opening,
// taken as 0.6 to each side of the door's centre. It does not look at the side of the bus, so
// callers test for the right side themselves.
bool NearDoor(const Frame& f, float z, float halfPane) {
    return std::any_of(f.doorZ.begin(), f.doorZ.end(),
                       [&](float d) { return std::abs(z - d) < 0.6f + halfPane; });
}

// A band of side windows with body-coloured pillars between the panes; the door openings on
// the right stay clear for the door leaves.
void WindowRow(Transform* model, const Frame& f, float bottom, float top, float from, float to,
               bool skipDoors, const std::shared_ptr<Material>& body) {
    const float pitch = 1.25f;
    // The cast rounds down, so panes stretch to fill the band and are not squeezed. A band from
    // -5.84 to 4.6 is 10.44 long: 10.44 / 1.25 gives 8 panes of 1.305. The minimum of one keeps a
    // short band from dividing by zero.
    const int panes = std::max(1, static_cast<int>((to - from) / pitch));
    const float step = (to - from) / panes;
    const float h = top - bottom;
    const float y = bottom + h * 0.5f;
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (f.halfWidth - 0.01f);
        for (int i = 0; i < panes; ++i) {
            const float z = from + (i + 0.5f) * step;
            // Doors are on the right, so the left side keeps all its panes. With 1.305 panes and a
            // door at -0.1, panes centred within 0.6 + 0.6525 of it are left out: those at -1.27
            // and 0.03 become headers, while the one at 1.34 stays.
            const bool door = skipDoors && side > 0.0f && NearDoor(f, z, step * 0.5f);
            if (!door) {
                Glazing("Pane", model, step, h, {x, y, z}, {side, 0.0f, 0.0f});
            } else {
                Box("DoorHeader", model, {0.06f, 0.12f, step}, {x, top - 0.06f, z}, body);
            }
        }
        // Runs one past the pane count, so both ends of the band get a pillar as well as each
        // joint.
        for (int i = 0; i <= panes; ++i) {
            Box("Pillar", model, {0.07f, h, 0.12f},
                {side * (f.halfWidth + 0.0f), y, from + i * step}, body);
        }
    }
}

// The windscreen: its bottom and top edges, its width and the plane of its glass.
struct Screen {
    float bottom, top, width, z;
};
// BuildBody sets the glass and BuildWipers lays arms and water on it, so both take the rectangle
// from here. On a double-decker the glass rises nearly to the upper floor, above the top of the
// side windows.
Screen WindscreenOf(const BusDesign& s, const Frame& f) {
    return {f.hoodLength > 0.0f ? f.clearance + 1.3f : f.clearance + 0.75f,
            f.deck > 0.0f ? f.deck - 0.02f : f.windowTop, s.width - 0.2f,
            f.front - f.hoodLength - 0.02f};
}

// Works from the shell outwards: lower panels, cab, roof, then glass, signs and fittings. The
// shell is built in pieces and not as one box so that the saloon shows through the windows. Parts
// laid on a face stand a little off it, since two surfaces in one plane flicker.
void BuildBody(Transform* model, const BusDesign& s, const Frame& f,
               std::shared_ptr<Material> body) {
    const Looks& L = looks();
    const float bodyFront = f.front - f.hoodLength;
    const float bodyLength = bodyFront - f.rear;
    const float cabStart = bodyFront - 1.4f;
    const Screen screen = WindscreenOf(s, f);
    const float cabTop = screen.top;
    const float screenBottom = screen.bottom;
    const float midZ = (bodyFront + f.rear) * 0.5f;

    // The shell: panels below and above the windows, so the glass shows the inside.
    // Below the windows, cut round the wheels: arches with dark wells behind the tyres.
    const float lowerTop = f.windowBottom;
    // The opening is 0.16 longer than the tyre at each end. BuildInterior uses the same figure to
    // leave gaps in the lining, so change both together.
    const float archHalf = s.wheel.radius + 0.16f;
    const float archTop = f.clearance + s.wheel.radius * 1.35f;
    std::vector<float> cuts{f.rear};
    for (float axle : {f.rearAxle, f.frontAxle}) {
        // An axle whose arch would reach into the cab gets no cut-out, because the cab front is
        // one solid piece. With no bonnet that happens at a front overhang of 2.06 or less for a
        // wheel radius of 0.5.
        if (axle + archHalf < cabStart) {
            cuts.push_back(axle - archHalf);
            cuts.push_back(axle + archHalf);
            Box("ArchTop", model, {s.width, lowerTop - archTop, archHalf * 2.0f},
                {0.0f, (archTop + lowerTop) * 0.5f, axle}, body);
            // Narrower than the gap between the tyres so that it stays clear of them: with a track
            // of 2.1 it reaches 0.675 from the middle, while the tyre's inner face is at 1.05 -
            // 0.17 = 0.88.
            Box("WheelWell", model, {s.track - 0.75f, archTop - f.clearance, archHalf * 2.0f},
                {0.0f, (archTop + f.clearance) * 0.5f, axle}, L.rubber);
        }
    }
    cuts.push_back(cabStart);
    // The cuts are pairs of start and end, filled from rear to front, hence the step of two. With
    // axles at -2.7 and 3.3 and a radius of 0.5 the panels run from -6 to -3.36, -2.04 to 2.64 and
    // 3.96 to 4.6, the start of the cab.
    for (std::size_t i = 0; i + 1 < cuts.size(); i += 2) {
        const float length = cuts[i + 1] - cuts[i];
        Box("LowerBody", model, {s.width, lowerTop - f.clearance, length},
            {0.0f, (f.clearance + lowerTop) * 0.5f, cuts[i] + length * 0.5f}, body, 0.06f);
    }
    const float cabH = screenBottom - f.clearance;
    Box("CabFront", model, {s.width, cabH, bodyFront - cabStart},
        {0.0f, f.clearance + cabH * 0.5f, (bodyFront + cabStart) * 0.5f}, body, 0.12f);
    // The roof fills what is left above the topmost windows, so its thickness follows from the
    // window edge: 0.3 on a plain bus 3 high with windows up to 2.7.
    const float roofBottom = f.deck > 0.0f ? f.height - 0.3f : f.windowTop;
    Box("Roof", model, {s.width, f.height - roofBottom, bodyLength},
        {0.0f, (roofBottom + f.height) * 0.5f, midZ}, body, 0.15f);
    if (f.deck > 0.0f) {
        const float beltBottom = f.windowTop;
        const float beltTop = f.deck + 0.55f;
        // Short of the rear cap, whose face would otherwise share its plane and flicker, and
        // of the cab, which is taller than the saloon: over the cab the belt is only its sides.
        const float beltRear = f.rear + 0.16f;
        Box("Belt", model, {s.width, beltTop - beltBottom, cabStart - beltRear},
            {0.0f, (beltBottom + beltTop) * 0.5f, (cabStart + beltRear) * 0.5f}, body, 0.05f);
        for (float side : {-1.0f, 1.0f}) {
            const float beltZ = (bodyFront + cabStart) * 0.5f;
            Box("CabBelt", model, {0.08f, beltTop - cabTop, bodyFront - cabStart},
                {side * (f.halfWidth - 0.04f), (cabTop + beltTop) * 0.5f, beltZ}, body);
            Box("CabBeltLining", model, {0.01f, beltTop - cabTop, bodyFront - cabStart},
                {side * (f.halfWidth - 0.085f), (cabTop + beltTop) * 0.5f, beltZ}, L.ceiling);
        }
        // Over the saloon the belt is a solid slab that closes off the decks by itself. Over the
        // cab it is just two side strips, so the ceiling below and the floor above have to be
        // added here.
        Box("CabCeiling", model, {s.width - 0.12f, 0.03f, bodyFront - cabStart - 0.02f},
            {0.0f, cabTop + 0.03f, (bodyFront + cabStart) * 0.5f}, L.ceiling);
        Box("UpperFloor", model, {s.width - 0.12f, 0.03f, bodyFront - cabStart - 0.02f},
            {0.0f, beltTop - 0.02f, (bodyFront + cabStart) * 0.5f}, L.floor);
    }
    // Reaches the underside of the roof, which is why it follows the same choice as roofBottom.
    const float capTop = f.deck > 0.0f ? f.height - 0.3f : f.windowTop;
    Box("RearCap", model, {s.width, capTop - f.windowBottom, 0.16f},
        {0.0f, (capTop + f.windowBottom) * 0.5f, f.rear + 0.08f}, body);
    for (float side : {-1.0f, 1.0f}) {
        Box("APillar", model, {0.14f, cabTop - screenBottom, 0.14f},
            {side * (f.halfWidth - 0.07f), (cabTop + screenBottom) * 0.5f, bodyFront - 0.07f},
            L.trim);
    }
    // Seen from inside, the roof's front hides the back of the destination display.
    const float headerTop = f.deck > 0.0f ? f.deck + 0.55f : f.height;
    Box("Header", model, {s.width - 0.1f, headerTop - cabTop, 0.06f},
        {0.0f, (cabTop + headerTop) * 0.5f - 0.02f, bodyFront - 0.12f}, L.dash);

    if (f.hoodLength > 0.0f) {
        const float hoodHeight = 1.15f;
        // The extra 0.2 of length and the shift of 0.1 push the back of the bonnet into the cab
        // while its nose stays at the front. With the front at 6 and a bonnet of 1.6 it runs from
        // 4.2 to 6, and the cab face is at 4.4.
        const float hoodZ = f.front - f.hoodLength * 0.5f - 0.1f;
        Box("Bonnet", model, {s.track - 0.4f, hoodHeight, f.hoodLength + 0.2f},
            {0.0f, f.clearance + hoodHeight * 0.5f, hoodZ}, body, 0.18f);
        for (float side : {-1.0f, 1.0f}) {
            // Hangs just over the tyre: with a radius of 0.5 the tyre's top is at 1.0 and the
            // fender's underside at 1.12 - 0.06 = 1.06.
            Box("Fender", model, {0.45f, 0.12f, s.wheel.radius * 2.4f},
                {side * (s.track * 0.5f), s.wheel.radius * 2.0f + 0.12f, f.frontAxle}, body, 0.05f);
        }
        Box("Grille", model, {s.width - 0.9f, 0.7f, 0.05f},
            {0.0f, f.clearance + 0.55f, f.front + 0.02f}, L.chrome);
        Box("StopArm", model, {0.05f, 0.45f, 0.45f},
            {-f.halfWidth - 0.06f, f.windowBottom - 0.2f, bodyFront - 1.6f},
            Glow({0.8f, 0.05f, 0.05f, 1.0f}, 0.3f));
    }

    // Side windows: one band, or two on a double-decker.
    WindowRow(model, f, f.windowBottom, f.windowTop, f.rear + 0.16f, cabStart, true, body);
    if (f.deck > 0.0f) {
        // No doors are skipped on the upper deck, and the row runs on over the cab to the front
        // screen, unlike the lower row, which stops where the cab begins.
        WindowRow(model, f, f.deck + 0.55f, f.height - 0.3f, f.rear + 0.16f, bodyFront - 0.12f,
                  false, body);
        // The height is the span between the upper row's edges, (height - 0.3) - (deck + 0.55). At
        // a height of 4.3 and a deck at 2.4 that is 1.05.
        Glazing("UpperScreen", model, s.width - 0.2f, f.height - f.deck - 0.85f,
                {0.0f, (f.deck + 0.55f + f.height - 0.3f) * 0.5f, bodyFront - 0.02f},
                Vec3::forward);
    }
    // The cab: the driver's side window and the windscreen.
    Glazing("CabWindowL", model, bodyFront - cabStart - 0.14f, cabTop - screenBottom,
            {-f.halfWidth + 0.01f, (cabTop + screenBottom) * 0.5f,
             (bodyFront + cabStart) * 0.5f - 0.07f},
            -Vec3::right);
    Glazing("Windscreen", model, screen.width, cabTop - screenBottom,
            {0.0f, (cabTop + screenBottom) * 0.5f, screen.z}, Vec3::forward);
    // Opaque dark glass, because the rear cap behind it is solid and there is no opening to look
    // through.
    Box("RearWindow", model, {s.width - 0.6f, 0.9f, 0.04f},
        {0.0f, f.windowTop - 0.55f, f.rear - 0.01f}, L.darkGlass);

    // Destination display over the windscreen (below the upper deck on a double-decker).
    const float displayY = f.deck > 0.0f ? f.deck + 0.3f : f.height - 0.16f;
    Box("Destination", model, {s.width - 0.9f, 0.2f, 0.04f}, {0.0f, displayY, bodyFront + 0.03f},
        L.display);
    if (f.deck > 0.0f) {
        Box("UpperRearWindow", model, {s.width - 0.7f, 0.8f, 0.04f},
            {0.0f, f.height - 0.85f, f.rear - 0.01f}, L.darkGlass);
    }

    // Rear: route number over the window, engine louvres below it, number plates.
    Box("RearRoute", model, {0.9f, 0.22f, 0.04f}, {0.0f, f.windowTop + 0.05f, f.rear - 0.03f},
        L.display);
    if (s.style != "electric") {
        for (int i = 0; i < 4; ++i) {
            Box("Louvre", model, {s.width - 0.9f, 0.05f, 0.04f},
                {0.0f, f.clearance + 0.55f + i * 0.12f, f.rear - 0.03f}, L.trim);
        }
    }
    const auto plate = Paint({0.95f, 0.95f, 0.9f, 1.0f}, 0.5f);
    // The bumpers' outer faces lie 0.05 + 0.09 = 0.14 beyond the body ends, so both plates are
    // centred 0.15 out to show in front of them.
    Box("RearPlate", model, {0.52f, 0.12f, 0.03f}, {0.0f, f.clearance + 0.32f, f.rear - 0.15f},
        plate);
    Box("FrontPlate", model, {0.52f, 0.12f, 0.03f}, {0.0f, f.clearance + 0.12f, f.front + 0.15f},
        plate);

    // Bumpers, mirrors, skirt.
    Box("FrontBumper", model, {s.width + 0.04f, 0.32f, 0.18f},
        {0.0f, f.clearance + 0.12f, f.front + 0.05f}, L.trim, 0.05f);
    Box("RearBumper", model, {s.width + 0.04f, 0.32f, 0.18f},
        {0.0f, f.clearance + 0.12f, f.rear - 0.05f}, L.trim, 0.05f);
    for (float side : {-1.0f, 1.0f}) {
        Box("MirrorArm", model, {0.35f, 0.05f, 0.05f},
            {side * (f.halfWidth + 0.17f), f.windowTop - 0.1f, bodyFront + 0.05f}, L.trim);
        Box("Mirror", model, {0.08f, 0.45f, 0.22f},
            {side * (f.halfWidth + 0.35f), f.windowTop - 0.35f, bodyFront + 0.05f}, L.trim, 0.03f);
        Box("Skirt", model, {0.03f, 0.22f, bodyLength - 0.6f},
            {side * (f.halfWidth + 0.005f), f.clearance + 0.12f, (bodyFront + f.rear) * 0.5f},
            L.trim);
    }

    // Roof equipment.
    if (s.style == "city" || s.style == "midi") {
        Box("AirCon", model, {s.width * 0.55f, 0.28f, 2.2f},
            {0.0f, f.height + 0.14f, f.rear + bodyLength * 0.45f}, L.hub, 0.1f);
    } else if (s.style == "electric") {
        // Packs 1.5 long at a spacing of 1.9 leave gaps of 0.4, the first centred 1.8 ahead of the
        // rear end.
        for (int i = 0; i < 3; ++i) {
            Box("BatteryPack", model, {s.width * 0.7f, 0.3f, 1.5f},
                {0.0f, f.height + 0.15f, f.rear + 1.8f + i * 1.9f}, L.battery, 0.12f);
        }
        Box("ChargeRail", model, {0.6f, 0.08f, 0.9f}, {0.0f, f.height + 0.38f, bodyFront - 2.5f},
            L.chrome);
    } else if (s.style == "coach") {
        for (float z : {f.rearAxle + 1.6f, (f.frontAxle + f.rearAxle) * 0.5f}) {
            for (float side : {-1.0f, 1.0f}) {
                Box("LuggageDoor", model, {0.03f, 0.7f, 2.0f},
                    {side * (f.halfWidth + 0.01f), f.clearance + 0.55f, z}, L.trim);
            }
        }
    }
}

// Fills the shell that BuildBody leaves hollow. It works from the same Frame, but repeats some of
// BuildBody's figures, namely the cab depth of 1.4, the arch margin and the windscreen sill, which
// have to be kept in step.
void BuildInterior(Transform* model, const BusDesign& s, const Frame& f) {
    const Looks& L = looks();
    const float bodyFront = f.front - f.hoodLength;
    const float floorY = f.clearance + 0.4f;
    Box("Floor", model, {s.width - 0.2f, 0.05f, bodyFront - f.rear - 0.4f},
        {0.0f, floorY, (bodyFront + f.rear) * 0.5f}, L.floor);
    // Rows stop 2.4 short of the front to leave the cab and the front door free. From -5 in steps
    // of 1.1 to below 3.6 there are eight rows; with a door at -0.1 the ones at -0.6 and 0.5 lose
    // their right-hand seats.
    for (float z = f.rear + 1.0f; z < bodyFront - 2.4f; z += 1.1f) {
        for (float side : {-1.0f, 1.0f}) {
            if (side > 0.0f && NearDoor(f, z, 0.3f)) {
                continue;
            }
            Box("Seat", model, {0.85f, 0.45f, 0.45f}, {side * 0.62f, floorY + 0.25f, z}, L.seat);
            Box("SeatBack", model, {0.85f, 0.6f, 0.1f}, {side * 0.62f, floorY + 0.7f, z - 0.2f},
                L.seat);
        }
    }
    // Lining: the walls below the windows, the ceiling, the handrails; the outside paint is
    // never what the saloon shows.
    const float cabStart = bodyFront - 1.4f;
    const float ceilingY = f.windowTop - 0.02f;
    const float archHalf = s.wheel.radius + 0.16f;
    for (float side : {-1.0f, 1.0f}) {
        // Gaps for the wheel arches, and on the kerb side for the doors.
        std::vector<std::pair<float, float>> gaps;
        for (float axle : {f.rearAxle, f.frontAxle}) {
            gaps.emplace_back(axle - archHalf - 0.02f, axle + archHalf + 0.02f);
        }
        if (side > 0.0f) {
            for (float door : f.doorZ) {
                gaps.emplace_back(door - 0.65f, door + 0.65f);
            }
        }
        // The loop below walks forward once, so the gaps must be in order. The cab's gap is added
        // after the sort to come last, which makes the loop also close the stretch between the
        // last opening and the cab.
        std::sort(gaps.begin(), gaps.end());
        gaps.emplace_back(cabStart - 0.01f, bodyFront);
        float from = f.rear + 0.2f;
        for (const auto& [gapFrom, gapTo] : gaps) {
            const float to = std::min(gapFrom, cabStart - 0.01f);
            // Skips slivers, and also the negative lengths that come up when an arch and a door
            // overlap.
            if (to - from > 0.05f) {
                // Just under the sill, so the two tops do not share a plane.
                const float top = f.windowBottom - 0.01f;
                Box("Lining", model, {0.02f, top - floorY, to - from},
                    {side * (f.halfWidth - 0.05f), (floorY + top) * 0.5f, (from + to) * 0.5f},
                    L.lining);
            }
            // Taking the larger end keeps the walk from stepping back when one gap lies inside
            // another. For axles at -2.7 and 3.3 the left wall gets linings from -5.8 to -3.38,
            // -2.02 to 2.62 and 3.98 to 4.59.
            from = std::max(from, gapTo);
        }
        Box("Handrail", model, {0.04f, 0.04f, cabStart - f.rear - 0.6f},
            {side * 0.42f, ceilingY - 0.18f, (cabStart + f.rear) * 0.5f}, L.handrail);
    }
    // Under a double-decker's upper deck the saloon ceiling stops at the cab, which is taller.
    const float ceilingEnd = f.deck > 0.0f ? cabStart : bodyFront - 0.15f;
    Box("Ceiling", model, {s.width - 0.1f, 0.02f, ceilingEnd - f.rear - 0.15f},
        {0.0f, ceilingY, (ceilingEnd + f.rear + 0.15f) * 0.5f}, L.ceiling);
    for (float z = f.rear + 1.5f; z < cabStart - 0.5f; z += 2.2f) {
        for (float side : {-1.0f, 1.0f}) {
            Box("Stanchion", model, {0.04f, ceilingY - floorY, 0.04f},
                {side * 0.42f, (floorY + ceilingY) * 0.5f, z}, L.handrail);
        }
    }

    // Cab: driver's seat, dashboard with gauges, steering wheel.
    const float driverX = -f.halfWidth + 0.7f;
    const float dashZ = bodyFront - 0.35f;
    // Low enough that the dashboard and the controls over it keep to the bottom of the view.
    const float dashY = f.hoodLength > 0.0f ? f.clearance + 0.95f
                        : f.deck > 0.0f     ? f.clearance + 0.62f
                                            : f.clearance + 0.72f;
    // Must equal the bottom edge from WindscreenOf, where the cab front ends; the trim plate below
    // lies 0.005 above that edge and hides the paint.
    const float screenBottom = f.hoodLength > 0.0f ? f.clearance + 1.3f : f.clearance + 0.75f;
    // The top of the cab front, seen below the dashboard, is trim, not paint.
    Box("CabTop", model, {s.width - 0.12f, 0.02f, bodyFront - cabStart - 0.1f},
        {0.0f, screenBottom + 0.015f, (bodyFront + cabStart) * 0.5f}, L.dash);
    Box("Dashboard", model, {s.width - 0.3f, 0.3f, 0.55f}, {0.0f, dashY, dashZ}, L.dash, 0.05f);
    Box("GaugeCluster", model, {0.42f, 0.1f, 0.02f}, {driverX, dashY + 0.12f, dashZ - 0.28f},
        L.gauge);
    Box("TicketMachine", model, {0.3f, 0.35f, 0.25f}, {driverX + 0.7f, dashY + 0.25f, dashZ - 0.5f},
        L.trim);
    // A rim of short segments round a small hub, so the gauges show through it.
    GameObject* wheel =
        CreateMeshObject("SteeringWheel", Geometry::Cylinder(0.05f, 0.06f, 10), L.trim, model);
    constexpr int kRimSegments = 12;
    for (int i = 0; i < kRimSegments; ++i) {
        const float a = i * 360.0f / kRimSegments;
        // Each segment is moved out to a radius of 0.21 and turned by the same angle, so it lies
        // along the circle. Neighbours are about 0.11 apart and 0.12 long, so they overlap
        // slightly and the rim looks closed.
        GameObject* rim = Box("Rim", wheel->transform(), {0.035f, 0.035f, 0.12f},
                              Quat::Euler(0.0f, a, 0.0f) * Vector3(0.21f, 0.0f, 0.0f), L.trim);
        rim->transform()->SetLocalEulerAngles({0.0f, a, 0.0f});
    }
    // A spoke is 0.2 long and centred 0.1 from the hub, so it runs from the middle to just inside
    // the rim.
    for (float a : {90.0f, 210.0f, 330.0f}) {
        GameObject* spoke = Box("Spoke", wheel->transform(), {0.2f, 0.02f, 0.03f},
                                Quat::Euler(0.0f, a, 0.0f) * Vector3(0.1f, 0.0f, 0.0f), L.trim);
        spoke->transform()->SetLocalEulerAngles({0.0f, a, 0.0f});
    }
    wheel->transform()->SetLocalPosition({driverX, dashY + 0.3f, dashZ - 0.65f});
    // Rim and spokes were laid out flat around the hub, so one tilt of the parent turns the whole
    // wheel. The negative angle leans its upper face back towards the driver.
    wheel->transform()->SetLocalEulerAngles({-55.0f, 0.0f, 0.0f});
    Box("DriverSeat", model, {0.55f, 0.5f, 0.55f}, {driverX, floorY + 0.35f, dashZ - 1.4f}, L.dash);
}

// One lamp group: glowing boxes, shown or hidden as a whole by the level controller.
GameObject* LampGroup(const std::string& name, Transform* parent) {
    // The group hangs on the bus root and not on Model. That keeps its boxes out of the merged
    // body, where they could no longer be switched on and off.
    GameObject* group = GameObject::Create(name, parent);
    group->SetActive(false);
    return group;
}

// Puts unlit housings on the body and builds the lit lamps as separate groups handed to the
// controller. A lit box stands slightly further out than its housing, so switching a group on
// covers the dull lamp without having to swap its material.
void BuildLamps(BusController* bus, Transform* root, const Frame& f) {
    const Looks& L = looks();
    // Looks the model up by name, so BuildBus must have created "Model" before calling this.
    Transform* model = root->Find("Model");
    const float lampY = f.clearance + (f.hoodLength > 0.0f ? 0.85f : 0.55f);
    const float rearY = f.clearance + 0.75f;
    // Housings that are always there.
    for (float side : {-1.0f, 1.0f}) {
        Box("HeadLamp", model, {0.42f, 0.2f, 0.04f},
            {side * (f.halfWidth - 0.35f), lampY, f.front + 0.02f}, L.lampOff);
        Box("TailLamp", model, {0.18f, 0.5f, 0.04f},
            {side * (f.halfWidth - 0.15f), rearY, f.rear - 0.02f}, L.tailOff);
    }

    auto indicator = [&](const std::string& name, float side) {
        GameObject* g = LampGroup(name, root);
        g->AddComponent<IndicatorBlink>();
        Box("FrontBlinker", g->transform(), {0.18f, 0.12f, 0.05f},
            {side * (f.halfWidth - 0.12f), lampY + 0.2f, f.front + 0.04f}, L.amberOn);
        Box("RearBlinker", g->transform(), {0.16f, 0.14f, 0.05f},
            {side * (f.halfWidth - 0.15f), rearY + 0.4f, f.rear - 0.04f}, L.amberOn);
        Box("SideBlinker", g->transform(), {0.04f, 0.08f, 0.2f},
            {side * (f.halfWidth + 0.03f), f.clearance + 0.5f, f.frontAxle + 0.8f}, L.amberOn);
        return g;
    };
    bus->LeftLights = indicator("LeftLights", -1.0f);
    bus->RightLights = indicator("RightLights", 1.0f);

    GameObject* head = LampGroup("HeadLights", root);
    std::vector<Light*> beams;
    for (float side : {-1.0f, 1.0f}) {
        Box("HeadBeam", head->transform(), {0.4f, 0.18f, 0.05f},
            {side * (f.halfWidth - 0.35f), lampY, f.front + 0.04f}, L.headOn);
        GameObject* beam = GameObject::Create("Beam", head->transform());
        beam->transform()->SetLocalPosition({side * (f.halfWidth - 0.35f), lampY, f.front + 0.2f});
        // A positive turn about x points the light downwards. From lamps 0.87 above the road, 7
        // degrees brings the middle of the beam to the ground about 7 ahead.
        beam->transform()->SetLocalEulerAngles({7.0f, 0.0f, 0.0f});
        auto* light = beam->AddComponent<Light>();
        light->type = LightType::Spot;
        light->color = {1.0f, 0.95f, 0.82f, 1.0f};
        light->range = 45.0f;
        light->spotAngle = 55.0f;
        beams.push_back(light);
    }
    // By day headlights barely show on the road (at full strength they painted bright patches
    // on the grass); the weather picks the sky after the bus is built, so they follow it.
    head->AddComponent<NightLights>()->apply = [beams](bool night) {
        // The list is captured by value because the local vector is gone when this runs. It holds
        // plain pointers to lights on children of the same group, so they must not be destroyed
        // separately.
        for (Light* beam : beams) {
            beam->intensity = night ? 3.0f : 0.35f;
        }
    };
    bus->HeadLights = head;

    GameObject* brake = LampGroup("BrakeLights", root);
    for (float side : {-1.0f, 1.0f}) {
        // Slightly larger than the tail lamp and further back, 0.19 by 0.52 against 0.18 by 0.5,
        // so the lit box hides the housing completely.
        Box("BrakeLamp", brake->transform(), {0.19f, 0.52f, 0.05f},
            {side * (f.halfWidth - 0.15f), rearY, f.rear - 0.04f}, L.brakeOn);
    }
    // Above the rear route sign, not over it.
    const float highBrakeY =
        f.deck > 0.0f ? f.height - 0.2f : std::min(f.windowTop + 0.21f, f.height - 0.045f);
    // With windows up to 2.7 on a bus 3 high the lamp is centred at 2.91 and its lower edge is at
    // 2.87, just over the route sign's top at 2.86. The height limit keeps it below the roof line
    // on buses with a thin roof.
    Box("HighBrake", brake->transform(), {0.9f, 0.08f, 0.05f}, {0.0f, highBrakeY, f.rear - 0.04f},
        L.brakeOn);
    bus->BrakeLights = brake;

    GameObject* reverse = LampGroup("ReverseLights", root);
    for (float side : {-1.0f, 1.0f}) {
        Box("ReverseLamp", reverse->transform(), {0.16f, 0.12f, 0.05f},
            {side * (f.halfWidth - 0.45f), rearY - 0.2f, f.rear - 0.04f}, L.reverseOn);
    }
    // The light is a child of the group, so it goes on and off with the lamps and needs no switch
    // of its own.
    GameObject* glow = GameObject::Create("ReverseGlow", reverse->transform());
    glow->transform()->SetLocalPosition({0.0f, rearY, f.rear - 1.0f});
    auto* point = glow->AddComponent<Light>();
    point->type = LightType::Point;
    point->color = {0.9f, 0.9f, 1.0f, 1.0f};
    point->intensity = 1.2f;
    point->range = 8.0f;
    bus->ReverseLights = reverse;
}

// Makes two leaves per doorway and one opening and one closing state that move all of them
// together. The state names carry the bus number counted from one, so bus 0 has "opendoor1" and
// "closedoor1"; code that plays them must build the same names.
void BuildDoors(BusController* bus, Transform* root, const Frame& f, int index,
                std::shared_ptr<Material> body) {
    const Looks& L = looks();
    GameObject* doors = GameObject::Create("Doors", root);
    auto* animator = doors->AddComponent<Animator>();
    // Leaves start 0.1 above the underside of the body and end 0.05 below the roof line or the
    // upper floor. On a bus 3 high that is 2.18 tall, from 0.42 to 2.6.
    const float doorHeight = (f.deck > 0.0f ? f.deck : f.height - 0.35f) - f.clearance - 0.15f;
    const float y = f.clearance + 0.1f + doorHeight * 0.5f;
    const float x = f.halfWidth + 0.02f;
    AnimatorState open{"opendoor" + std::to_string(index + 1), 0.8f};
    AnimatorState close{"closedoor" + std::to_string(index + 1), 0.8f};
    for (std::size_t d = 0; d < f.doorZ.size(); ++d) {
        for (float half : {-1.0f, 1.0f}) {
            // The name has to be unique among the leaves, since the tracks below use it to tell
            // which leaf they move: the first doorway has "Door0Rear" and "Door0Front".
            const std::string name = "Door" + std::to_string(d) + (half < 0.0f ? "Rear" : "Front");
            GameObject* leaf = GameObject::Create(name, doors->transform());
            const float z = f.doorZ[d] + half * 0.3f;
            leaf->transform()->SetLocalPosition({x, y, z});
            Glazing("Glass", leaf->transform(), 0.56f, doorHeight, Vec3::zero, Vec3::right);
            Box("Kick", leaf->transform(), {0.04f, 0.45f, 0.58f},
                {0.0f, -doorHeight * 0.5f + 0.22f, 0.0f}, body);
            // From inside the door is lined, with a grab rail up its edge.
            Box("KickLining", leaf->transform(), {0.01f, 0.45f, 0.56f},
                {-0.026f, -doorHeight * 0.5f + 0.22f, 0.0f}, L.lining);
            Box("DoorRail", leaf->transform(), {0.035f, doorHeight * 0.7f, 0.035f},
                {-0.07f, 0.0f, -half * 0.18f}, L.handrail);
            Box("Edge", leaf->transform(), {0.05f, doorHeight - 0.02f, 0.054f},
                {0.0f, 0.0f, half * 0.27f}, L.trim);
            Box("Rail", leaf->transform(), {0.045f, 0.06f, 0.58f},
                {0.0f, doorHeight * 0.5f - 0.03f, 0.0f}, body);
            // Leaves swing out a little, then slide apart along the side.
            open.Track(AnimatedProperty::PositionX,
                       {{0.0f, x}, {0.3f, x + 0.12f}, {0.8f, x + 0.12f}}, name);
            // Sideways travel waits until 0.3, when the leaf is fully out, as it would otherwise
            // cut through the body. The front leaf goes forward by 0.55 and the rear one back by
            // the same amount.
            open.Track(AnimatedProperty::PositionZ,
                       {{0.0f, z}, {0.3f, z}, {0.8f, z + half * 0.55f}}, name);
            // Closing is the reverse: the leaf slides home by 0.5 while still held out, and is
            // drawn in after that. Its first keys equal the last keys of opening, so a fully open
            // door does not jump when it starts to close.
            close.Track(AnimatedProperty::PositionZ,
                        {{0.0f, z + half * 0.55f}, {0.5f, z}, {0.8f, z}}, name);
            close.Track(AnimatedProperty::PositionX,
                        {{0.0f, x + 0.12f}, {0.5f, x + 0.12f}, {0.8f, x}}, name);
        }
    }
    // Added once all leaves have put in their tracks, because the states are moved away here and
    // must not be used afterwards.
    animator->AddState(std::move(open));
    animator->AddState(std::move(close));
    bus->doorAnimator = animator;
}

void BuildWheels(BusController* bus, Rigidbody* body, Transform* root, const BusDesign& s,
                 const Frame& f) {
    const Looks& L = looks();
    const BusWheelDesign& w = s.wheel;
    // One row per wheel. The last two members point at the controller's own fields, so the loop
    // can fill them without a case for each corner.
    struct Corner {
        const char* collider;
        const char* mesh;
        float x;
        float z;
        WheelCollider** slot;
        Transform** meshSlot;
    };
    const float hx = s.track * 0.5f;
    Corner corners[] = {
        {"WheelColl_FR", "Wheel_FR", hx, f.frontAxle, &bus->WheelColl_FR, &bus->Wheel_FR},
        {"WheelColl_FL", "Wheel_FL", -hx, f.frontAxle, &bus->WheelColl_FL, &bus->Wheel_FL},
        {"WheelColl_BR", "Wheel_BR", hx, f.rearAxle, &bus->WheelColl_BR, &bus->Wheel_BR},
        {"WheelColl_BL", "Wheel_BL", -hx, f.rearAxle, &bus->WheelColl_BL, &bus->Wheel_BL},
    };
    // The meshes are shared by all four wheels. The rim is 0.02 wider than the tyre and the cap
    // 0.02 wider than the rim, so each shows 0.01 beyond the one around it on both sides.
    auto tyre = Geometry::Cylinder(w.radius, 0.34f, 20);
    auto rim = Geometry::Cylinder(w.radius * 0.62f, 0.36f, 14);
    auto cap = Geometry::Cylinder(w.radius * 0.2f, 0.38f, 8);
    for (const Corner& c : corners) {
        GameObject* holder = GameObject::Create(c.collider, root);
        // Hung so the wheel centre sits one radius above the road at rest, with the spring
        // settled about 8 cm past its target.
        const float restTravel = w.targetPosition * w.suspensionDistance + 0.08f;
        // With a radius of 0.5, a travel of 0.3 and a target of 0.5 the rest travel is 0.15 + 0.08
        // = 0.23, which hangs the holder at 0.5 + 0.3 - 0.23 = 0.57. Changing any of the three in
        // the data moves the mounting point along with it.
        holder->transform()->SetLocalPosition(
            {c.x, w.radius + w.suspensionDistance - restTravel, c.z});
        auto* wc = holder->AddComponent<WheelCollider>();
        wc->radius = w.radius;
        wc->mass = w.mass;
        wc->suspensionDistance = w.suspensionDistance;
        wc->suspensionSpring = {w.spring, w.damper, w.targetPosition};
        wc->forceAppPointDistance = 0.25f;
        *c.slot = wc;

        // The visible wheel is a sibling of the collider's object, not its child, so it can be
        // moved and turned without dragging the collider along.
        GameObject* mesh = GameObject::Create(c.mesh, root);
        mesh->transform()->SetLocalPosition({c.x, w.radius, c.z});
        GameObject* tyreObject = CreateMeshObject("Tyre", tyre, L.rubber, mesh->transform());
        // The cylinders are made standing on end; a quarter turn about z lays the axle across the
        // bus. The turn is on the parts, so the wheel's own transform stays free for steering and
        // rolling.
        tyreObject->transform()->SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
        GameObject* rimObject = CreateMeshObject("Rim", rim, L.hub, mesh->transform());
        rimObject->transform()->SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
        GameObject* capObject = CreateMeshObject("Cap", cap, L.chrome, mesh->transform());
        capObject->transform()->SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
        // A dark spoke shows the wheel turning.
        Box("Spoke", mesh->transform(), {0.37f, w.radius * 1.1f, 0.08f}, Vec3::zero, L.trim);
        *c.meshSlot = mesh->transform();
    }
    (void)body;
}

void BuildCameras(BusController* bus, Transform* root, const Frame& f) {
    const float bodyFront = f.front - f.hoodLength;
    // Station cameras: outside by the front door, behind on the kerb side, and inside.
    struct Spot {
        Vector3 position;
        Vector3 lookAt;
    };
    const Spot spots[] = {
        {{f.halfWidth + 5.5f, 2.2f, f.doorZ[0] + 4.0f}, {f.halfWidth, 1.3f, f.doorZ[0]}},
        {{f.halfWidth + 4.0f, 3.0f, f.rear - 3.0f}, {0.0f, 1.5f, (f.front + f.rear) * 0.5f}},
        {{-f.halfWidth + 0.5f, f.clearance + 2.0f, f.rear + 1.0f}, {f.halfWidth, 1.2f, f.doorZ[0]}},
    };
    int i = 0;
    for (const Spot& spot : spots) {
        GameObject* cam = GameObject::Create("PickCam" + std::to_string(i++), root);
        cam->transform()->SetLocalPosition(spot.position);
        // Both points are in the bus's own space, so the difference is a local direction and suits
        // the local rotation. The views therefore keep their framing wherever the bus stands.
        cam->transform()->SetLocalRotation(Quat::LookRotation(spot.lookAt - spot.position));
        auto* camera = cam->AddComponent<Camera>();
        camera->depth = 10.0f;
        camera->fieldOfView = 55.0f;
        // All cameras start switched off, so building a bus does not change what is on screen. The
        // order in PickCams is the order of the table above: by the door, behind, inside.
        cam->SetActive(false);
        bus->PickCams.push_back(cam->transform());
    }

    GameObject* hood = GameObject::Create("HoodCamera", root);
    // Below the upper deck's floor on a double-decker, so the driver sees out.
    const float eye = f.deck > 0.0f      ? f.deck - 0.5f
                      : f.hoodLength > 0 ? f.clearance + 2.0f
                                         : f.clearance + 1.85f;
    // A double-decker's driver sits nearer the glass, under the upper deck.
    hood->transform()->SetLocalPosition(
        {-f.halfWidth + 0.7f, eye, bodyFront - (f.deck > 0.0f ? 1.45f : 1.75f)});
    // The camera shares the driver seat's sideways position, 0.7 in from the left side, and a
    // positive angle looks slightly down at the road.
    hood->transform()->SetLocalEulerAngles({f.deck > 0.0f ? 2.0f : 3.0f, 0.0f, 0.0f});
    auto* camera = hood->AddComponent<Camera>();
    camera->depth = 5.0f;
    camera->fieldOfView = 70.0f;
    // A close near plane keeps the cab from being cut away: the middle of the steering wheel is
    // just 0.45 to 0.75 ahead of the eye.
    camera->nearClipPlane = 0.05f;
    auto* look = hood->AddComponent<HoodCam>();
    look->speedOfRotation = 70;
    look->YMinLimit = -70.0f;
    look->YMaxLimit = 70.0f;
    hood->SetActive(false);
    bus->HoodCam = camera;
}

// Two arms parked along the bottom of the windscreen, and the water on it, drawn over the
// outside of the glass in one quad.
void BuildWipers(Transform* model, const BusDesign& s, const Frame& f) {
    const Looks& L = looks();
    const Screen screen = WindscreenOf(s, f);
    const Vector2 glass{screen.width, screen.top - screen.bottom};
    // The lower left corner of the glass as seen from the driver's seat. Pivots, arms and the
    // water quad are all measured from here.
    const Vector3 corner{-glass.x * 0.5f, screen.bottom, screen.z};
    GameObject* wipers = GameObject::Create("Wipers", model);
    auto* wiping = wipers->AddComponent<Wipers>();
    wiping->glassSize = glass;
    // The shorter of two limits, so a blade fits the glass both lying down and standing up. For
    // glass 2.35 by 1.63 the width gives 0.987 and the height 1.5, so the arm is 0.987 long.
    wiping->armLength = std::min(glass.x * 0.42f, glass.y * 0.92f);
    // An arm is at most 0.42 of the width, so laid flat to the left from 0.47 and 0.95 the tips
    // stop at 0.05 and 0.53: both stay on the glass and the second stops short of the first pivot.
    wiping->pivots = {Vector2(glass.x * 0.47f, 0.06f), Vector2(glass.x * 0.95f, 0.06f)};
    for (std::size_t i = 0; i < 2; ++i) {
        GameObject* arm = GameObject::Create("WiperArm", wipers->transform());
        arm->transform()->SetLocalPosition(corner + Vector3(wiping->pivots[i], 0.04f));
        Box("Blade", arm->transform(), {0.035f, wiping->armLength, 0.025f},
            {0.0f, wiping->armLength * 0.5f, 0.0f}, L.rubber);
        wiping->arms[i] = arm->transform();
    }
    // Starts fully clear, so a dry windscreen shows nothing. The wiper component and the material
    // below hold the same texture, so what is drawn into it appears on the glass.
    wiping->drops = Texture::Create(128, 64, Vector4(0.0f));
    wiping->drops->wrapMode = WrapMode::Clamp;
    wiping->drops->filterMode = FilterMode::Bilinear;
    auto water = Material::Create(ShaderKind::Transparent);
    water->mainTexture = wiping->drops;
    water->smoothness = 0.9f;
    // Drops catch the light round them even at night.
    water->emissionColor = {0.22f, 0.24f, 0.28f, 1.0f};
    water->doubleSided = true;
    auto quad = Mesh::Create();
    const Vector3 across{glass.x, 0.0f, 0.0f}, up{0.0f, glass.y, 0.0f};
    // The water lies 0.015 in front of the glass and the arms 0.04, so the blades pass over the
    // drops and neither shares a plane with the glass.
    const Vector3 at = corner + Vector3(0.0f, 0.0f, 0.015f);
    // Corners go round from the lower left, and the texture coordinates follow the same order, so
    // the texture's left edge falls on the same side as the pivots' zero.
    quad->positions = {at, at + across, at + across + up, at + up};
    quad->normals.assign(4, Vec3::forward);
    quad->uvs = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    quad->indices = {0, 2, 1, 0, 3, 2};
    quad->RecalculateBounds();
    CreateMeshObject("Water", quad, water, wipers->transform())
        ->GetComponent<MeshRenderer>()
        ->castShadows = false;
}

// Makes one path per doorway, in the order of doorZ, running from the street to a seat on the
// left. The points are created in walking order and hang on the bus, so a path stays lined up with
// its door when the bus moves.
void BuildPassengerPaths(BusController* bus, Transform* root, const Frame& f) {
    const float floorY = f.clearance + 0.45f;
    const float bodyFront = f.front - f.hoodLength;
    for (std::size_t d = 0; d < f.doorZ.size(); ++d) {
        GameObject* path = GameObject::Create("PassengerPath" + std::to_string(d), root);
        const float z = f.doorZ[d];
        // The seat is 1.6 behind the door but kept inside the seating area: a door at 5.25 would
        // give 3.65, which is held to 3.4 on a bus whose front is at 6. Bodies are at least 6 -
        // 1.6 = 4.4 long, so the lower limit stays below the upper one, as clamp requires.
        const float seatZ = std::clamp(z - 1.6f, f.rear + 1.0f, bodyFront - 2.6f);
        // Waits beside the bus at road level, steps in through the door, crosses to the aisle,
        // walks along it and turns in. The side offset of 0.62 is that of the seats in
        // BuildInterior.
        const Vector3 points[] = {
            {f.halfWidth + 2.0f, 0.0f, z},   {f.halfWidth + 0.6f, 0.0f, z},
            {f.halfWidth - 0.3f, floorY, z}, {0.0f, floorY, z},
            {0.0f, floorY, seatZ},           {-0.62f, floorY, seatZ},
        };
        int p = 0;
        for (const Vector3& point : points) {
            GameObject* w = GameObject::Create("Point" + std::to_string(p++), path->transform());
            w->transform()->SetLocalPosition(point);
        }
        bus->WaypointsForPassengers.push_back(path->transform());
    }
}

GameObject* BuildBus(const BusDesign& s, int index, BusDriver driver, Transform* parent) {
    GameObject* root = GameObject::Create("Bus_" + std::to_string(index), parent);
    root->SetTag("Player");
    auto* rb = root->AddComponent<Rigidbody>();
    rb->SetMass(s.mass);
    rb->angularDrag = 0.05f;
    // The two controllers are different types, so one branch is cast to the shared base to give
    // the conditional a single type. From here on the code works through BusController alone and
    // builds both kinds alike.
    BusController* bus = driver == BusDriver::TestDrive
                             ? static_cast<BusController*>(root->AddComponent<TestCarController>())
                             : root->AddComponent<SimpleCarController>();
    bus->r_body = rb;
    bus->CarIndex = index;
    bus->MaxSteerAngle = s.MaxSteerAngle;
    bus->MotorForce = s.MotorForce;
    bus->BrakeForce = s.BrakeForce;
    bus->TurnForce = s.TurnForce;
    bus->BackToNormalTurnForce = s.BackToNormalTurnForce;
    bus->Drag = s.Drag;
    bus->SpeedForGears = s.SpeedForGears;
    bus->MaxSpeed = s.MaxSpeed;

    const Frame f = LayOut(s);
    GameObject* com = GameObject::Create("COM", root->transform());
    com->transform()->SetLocalPosition(s.centerOfMass);
    bus->COM = com->transform();

    GameObject* solid = GameObject::Create("BodyCollider", root->transform());
    solid->SetTag("PlayerFollow");
    auto* box = solid->AddComponent<BoxCollider>();
    // The solid box starts at the body's underside, not at the road, so the wheels carry the bus.
    // At height 3 and clearance 0.32 it is 2.68 tall with its centre at 1.66.
    box->SetSize({s.width, s.height - f.clearance, s.length});
    box->SetCenter({0.0f, f.clearance + (s.height - f.clearance) * 0.5f, 0.0f});
    GameObject* sensor = GameObject::Create("BusTrigger", root->transform());
    sensor->SetLayer(kPlayerTriggerLayer);
    auto* trigger = sensor->AddComponent<BoxCollider>();
    trigger->SetTrigger(true);
    // Same centre as the solid box but larger by 0.15 on each side and 0.2 at each end, so it
    // touches things just before the body does.
    trigger->SetSize({s.width + 0.3f, s.height - f.clearance, s.length + 0.4f});
    trigger->SetCenter(box->center());

    auto* livery = root->AddComponent<BusLivery>();
    for (const BusPaint& paint : s.paints) {
        livery->textures.push_back(GameTextures::Livery(paint.base, paint.accent, paint.pattern));
    }
    livery->bodyMaterial = Paint(Vector4(1.0f), 0.55f);
    // The livery textures and the material are in place before the saved paint is applied. The
    // paint is stored per bus number, and bus body and door leaves use this one material, so a
    // later change of paint reaches both.
    livery->Apply(PlayerPrefs::GetInt(keys::BusColor(index), 0));

    GameObject* model = GameObject::Create("Model", root->transform());
    BuildBody(model->transform(), s, f, livery->bodyMaterial);
    BuildInterior(model->transform(), s, f);
    BuildWipers(model->transform(), s, f);
    BuildLamps(bus, root->transform(), f);
    BuildDoors(bus, root->transform(), f, index, livery->bodyMaterial);
    BuildWheels(bus, rb, root->transform(), s, f);
    auto* kerb = root->AddComponent<KerbBump>();
    // Reads the colliders back from the controller, so it has to come after BuildWheels has filled
    // them.
    kerb->wheels = {bus->WheelColl_FL, bus->WheelColl_FR, bus->WheelColl_BL, bus->WheelColl_BR};
    kerb->thudSource =
        GameObject::Create("KerbThud", root->transform())->AddComponent<AudioSource>();
    kerb->thudSource->clip = SoundBank::Get(sounds::KerbThud);
    BuildCameras(bus, root->transform(), f);
    BuildPassengerPaths(bus, root->transform(), f);
    // The body, each wheel and each door leaf move as one: drawn merged, the bus costs a few
    // dozen draws instead of a few hundred.
    MergeRigidParts({model});
    MergeRigidParts({bus->Wheel_FR->gameObject(), bus->Wheel_FL->gameObject(),
                     bus->Wheel_BR->gameObject(), bus->Wheel_BL->gameObject()});
    // Leaves are gathered from the animator's children and merged one by one. Merging the "Doors"
    // object as a whole would fuse them, and the tracks could no longer move each leaf by itself.
    std::vector<GameObject*> leaves;
    for (int i = 0; i < bus->doorAnimator->transform()->childCount(); ++i) {
        leaves.push_back(bus->doorAnimator->transform()->GetChild(i)->gameObject());
    }
    MergeRigidParts(leaves);
    return root;
}

}  // namespace

Prefab MakeBusPrefab(const BusDesign& design, int index, BusDriver driver) {
    // The design is copied into the builder, so the prefab stays usable after the catalogue is
    // reloaded or cleared. The index reaches the controller, the object name, the door states and
    // the saved paint, so it must be the bus's place in the catalogue.
    return Prefab("Bus_" + design.name, [design, index, driver](Transform* parent) {
        return BuildBus(design, index, driver, parent);
    });
}

std::vector<Prefab> MakeBusPrefabs(const std::vector<BusDesign>& buses) {
    std::vector<Prefab> prefabs;
    for (std::size_t i = 0; i < buses.size(); ++i) {
        prefabs.push_back(MakeBusPrefab(buses[i], static_cast<int>(i)));
    }
    return prefabs;
}

}  // namespace kerbside
