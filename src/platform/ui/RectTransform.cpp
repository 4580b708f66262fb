/*
 * Places UI rectangles from anchors, pivot and size, and converts points between local units and
 * the screen. placement() goes from the canvas down to this object, each level built on its
 * parent's rectangle and matrix, and the other queries rest on its result. Only the chain of
 * levels is cached; anchors, sizes and transforms are read on each call, so changing them needs no
 * invalidation. The anchored position has no field of its own: it is the transform's local x and
 * y.
 */
#include "platform/ui/RectTransform.h"

#include "platform/object/GameObject.h"
#include "platform/services/Application.h"
#include "platform/ui/Canvas.h"

namespace kerbside {
namespace {

glm::mat3 Translate2D(const Vector2& t) {
    glm::mat3 m(1.0f);
    m[2] = glm::vec3(t, 1.0f);
    return m;
}

// The columns are where the scaled axes end up, so scale applies before rotation: 90 degrees with
// scale (2, 1) sends x to (0, 2).
glm::mat3 RotateScale2D(float degrees, const Vector2& scale) {
    float r = degrees * Mathf::Deg2Rad;
    float c = std::cos(r);
    float s = std::sin(r);
    glm::mat3 m(1.0f);
    m[0] = glm::vec3(c * scale.x, s * scale.x, 0.0f);
    m[1] = glm::vec3(-s * scale.y, c * scale.y, 0.0f);
    return m;
}

// One level's rectangle (in its own units, relative to its pivot) and local-to-screen
// transform, from its parent's.
void PlaceInParent(const RectTransform& self, const Rect& parentRect,
                   const glm::mat3& parentToScreen, Rect& rect, glm::mat3& toScreen) {
    Vector2 pmin = parentRect.min();
    Vector2 psize{parentRect.width, parentRect.height};
    Vector2 amin = pmin + self.anchorMin * psize;
    Vector2 amax = pmin + self.anchorMax * psize;
    // The size is the anchors' span plus `sizeDelta`: in a parent 1000 wide, anchors 0.25 and 0.75
    // with -20 give 480. When both anchors coincide, `sizeDelta` is the size itself.
    Vector2 size = (amax - amin) + self.sizeDelta;
    Vector2 pivotAt = amin + (amax - amin) * self.pivot + self.anchoredPosition();
    const Transform* t = self.transform();
    Vector3 euler = t->localEulerAngles();
    Vector3 scale = t->localScale();
    // Read from right to left: scale and turn about the pivot, move the pivot into place, then
    // apply the parent.
    toScreen =
        parentToScreen * Translate2D(pivotAt) * RotateScale2D(euler.z, Vector2(scale.x, scale.y));
    // The pivot is the local origin, so a width of 480 with pivot 0.5 runs from -240 to 240.
    rect = Rect{-self.pivot.x * size.x, -self.pivot.y * size.y, size.x, size.y};
}

}  // namespace

Vector2 RectTransform::anchoredPosition() const {
    const Vector3& p = transform()->localPosition();
    return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(const Vector2& position) {
    const Vector3& p = transform()->localPosition();
    // Depth is kept, since only x and y belong to the layout.
    transform()->SetLocalPosition(Vector3(position, p.z));
}

void RectTransform::Place(const Vector2& anchor, const Vector2& size, const Vector2& position) {
    anchorMin = anchor;
    anchorMax = anchor;
    // With the pivot equal to the anchor, the same point of both rectangles meets at position
    // zero: anchor (1, 1) puts far corner on far corner.
    pivot = anchor;
    sizeDelta = size;
    SetAnchoredPosition(position);
}

void RectTransform::Stretch(float inset) {
    anchorMin = Vector2(0.0f);
    anchorMax = Vector2(1.0f);
    pivot = Vector2(0.5f);
    // An inset of 10 takes 20 off the size, and the centred pivot shares it as 10 on each side.
    sizeDelta = Vector2(-2.0f * inset);
    SetAnchoredPosition(Vector2(0.0f));
}

const std::vector<RectTransform::Level>& RectTransform::Chain() const {
    return chain_.Get(gameObject()->world(), [this] {
        std::vector<Level> levels;
        for (const Transform* t = transform(); t; t = t->parent()) {
            const GameObject* object = t->gameObject();
            const Canvas* canvas = object->GetComponent<Canvas>();
            // Levels run from this object upwards and end at the first canvas. A canvas is sized
            // by itself, so a rect transform on the same object is left out.
            levels.push_back({canvas, canvas ? nullptr : object->GetComponent<RectTransform>()});
            if (canvas) {
                break;
            }
        }
        return levels;
    });
}

RectTransform::Placement RectTransform::placement() const {
    // From the top down: a canvas is the root; above everything lies the whole screen; an
    // object without a rect transform passes its parent's on.
    Placement at{
        {0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())},
        glm::mat3(1.0f)};
    const std::vector<Level>& chain = Chain();
    for (auto level = chain.rbegin(); level != chain.rend(); ++level) {
        if (level->canvas) {
            Vector2 size = level->canvas->size();
            at.rect = Rect{0.0f, 0.0f, size.x, size.y};
            float scale = level->canvas->scaleFactor();
            at.toScreen = glm::mat3(1.0f);
            at.toScreen[0][0] = scale;
            at.toScreen[1][1] = scale;
        } else if (level->rect) {
            // The copy keeps the parent's values apart from `at`, which PlaceInParent writes
            // through references.
            Placement parent = at;
            PlaceInParent(*level->rect, parent.rect, parent.toScreen, at.rect, at.toScreen);
        }
    }
    return at;
}

Rect RectTransform::rect() const {
    return placement().rect;
}

glm::mat3 RectTransform::localToScreen() const {
    return placement().toScreen;
}

Vector2 RectTransform::LocalToScreenPoint(const Vector2& local) const {
    return Vector2(localToScreen() * glm::vec3(local, 1.0f));
}

bool RectTransform::ScreenPointToLocalPoint(const Vector2& screen, Vector2& local) const {
    glm::mat3 m = localToScreen();
    // A transform flattened by zero scale has no inverse; `local` is then left untouched.
    if (std::abs(glm::determinant(m)) < 1e-9f) {
        return false;
    }
    local = Vector2(glm::inverse(m) * glm::vec3(screen, 1.0f));
    return true;
}

bool RectTransform::ContainsScreenPoint(const Vector2& screen) const {
    const auto [r, m] = placement();
    // An element scaled to nothing contains no point, so it can't be hit by touches.
    if (std::abs(glm::determinant(m)) < 1e-9f) {
        return false;
    }
    // Testing in local space keeps the check exact for rotated rectangles.
    Vector2 local(glm::inverse(m) * glm::vec3(screen, 1.0f));
    return r.Contains(local);
}

Canvas* RectTransform::canvas() const {
    return GetComponentInParent<Canvas>();
}

}  // namespace kerbside
