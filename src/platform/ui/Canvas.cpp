/*
 * Walks the objects under a canvas depth first and lets each enabled graphic add itself to a draw
 * list, parents before their children. Enabled canvases sit in the world's registry, from which
 * AllSorted takes them in sorting order. Canvas sizes are screen pixels divided by the scale
 * factor.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/object/GameObject.h"
#include "platform/scene/Engine.h"
#include "platform/services/Application.h"
#include "platform/ui/CanvasSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

#include "platform/object/World.h"

namespace kerbside {
namespace {

// `root` is true just for the object the walk starts on, whose own Canvas would otherwise end it
// at once. An inactive object cuts off its whole subtree.
void Collect(const GameObject* object, std::vector<Graphic*>& out, bool root) {
    if (!object->activeInHierarchy()) {
        return;
    }
    // A nested canvas draws itself.
    if (!root && object->GetComponent<Canvas>()) {
        return;
    }
    for (Graphic* g : object->GetComponents<Graphic>()) {
        if (g->enabled()) {
            out.push_back(g);
        }
    }
    for (Transform* child : object->transform()->children()) {
        Collect(child->gameObject(), out, false);
    }
}

}  // namespace

float Canvas::scaleFactor() const {
    float w = static_cast<float>(Screen::width()) / referenceResolution.x;
    float h = static_cast<float>(Screen::height()) / referenceResolution.y;
    // Blending logarithms weighs doubling and halving equally: ratios of 4 and 1 at a match of 0.5
    // give 2, not 2.5.
    float logScale = Mathf::LerpUnclamped(std::log2(w), std::log2(h), matchWidthOrHeight);
    return std::exp2(logScale);
}

Vector2 Canvas::size() const {
    float s = scaleFactor();
    return Vector2(static_cast<float>(Screen::width()) / s,
                   static_cast<float>(Screen::height()) / s);
}

void Canvas::CollectGraphics(std::vector<Graphic*>& out) const {
    Collect(gameObject(), out, true);
}

void Canvas::BuildDrawList(UIDrawList& list) const {
    std::vector<Graphic*> graphics;
    CollectGraphics(graphics);
    for (Graphic* g : graphics) {
        g->Populate(list);
    }
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) {
        gameObject()->AddComponent<RectTransform>();
    }
    if (Engine::HasCurrent()) {
        Engine::Current().Module<EventSystem>();
        Engine::Current().Module<CanvasSystem>();
    }
}

void Canvas::OnEnable() {
    gameObject()->world().registry<Canvas>().Add(this);
}

void Canvas::OnDisable() {
    gameObject()->world().registry<Canvas>().Remove(this);
}

std::vector<Canvas*> Canvas::AllSorted() {
    std::vector<Canvas*> sorted = World::Current().registry<Canvas>().items();
    // Sorts a copy, leaving the registry's order alone; being stable, it keeps canvases with equal
    // sortingOrder in registry order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return sorted;
}

}  // namespace kerbside
