/*
 * Turns an image into quads or a triangle fan in the draw list. Populate fits the sprite into the
 * rectangle, then chooses a plain quad, nine patches, a radial fan or a shortened bar. Shapes are
 * worked out in local units, and Mapping takes their points to the screen and, except for nine
 * patches, to texture coordinates. Rotation and canvas scale therefore enter only when corners are
 * emitted.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"

namespace kerbside {
namespace {

// Ties the whole sprite's rectangle to its uv rectangle, so a cut-out part shows the matching part
// of the picture. With x -50, width 100 and a uv range starting at 0.5 and 0.5 wide, local x 0
// gives 0.5 + 0.5 * 0.5 = 0.75.
struct Mapping {
    glm::mat3 toScreen;
    Rect rect;   // where the whole sprite would be drawn, local units
    Vector4 uv;  // sprite's uv rect
    Vector2 Uv(const Vector2& local) const {
        Vector2 f{(local.x - rect.x) / std::max(rect.width, 1e-6f),
                  (local.y - rect.y) / std::max(rect.height, 1e-6f)};
        return {uv.x + f.x * uv.z, uv.y + f.y * uv.w};
    }
    Vector2 Screen(const Vector2& local) const {
        return Vector2(toScreen * glm::vec3(local, 1.0f));
    }
};

void AddRect(UIDrawList& list, const Texture* texture, const Mapping& m, const Rect& r,
             const Vector2& uvMin, const Vector2& uvMax, const Vector4& color) {
    // Nine patches with a zero border or no middle produce empty cells, which are dropped here.
    if (r.width <= 0.0f || r.height <= 0.0f) {
        return;
    }
    Vector2 corners[4] = {m.Screen({r.x, r.y}), m.Screen({r.x + r.width, r.y}),
                          m.Screen({r.x + r.width, r.y + r.height}),
                          m.Screen({r.x, r.y + r.height})};
    Vector2 uvs[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
    list.AddQuad(texture, corners, uvs, color);
}

// Nine patches: the border keeps its size, the middle stretches. A rectangle smaller than the
// borders shrinks them evenly.
void AddSliced(UIDrawList& list, const Texture* texture, const Sprite& sprite, const Mapping& m,
               const Rect& r, const Vector4& color) {
    Vector2 px = sprite.size();
    Vector4 b = sprite.border * sprite.borderScale;  // left, bottom, right, top in local units
    float sx = (b.x + b.z) > r.width ? r.width / (b.x + b.z) : 1.0f;
    float sy = (b.y + b.w) > r.height ? r.height / (b.y + b.w) : 1.0f;
    // The smaller factor applies to all four borders, so corners keep their proportions. Borders
    // of 30 and 30 in a width of 40 give 2/3, making each 20 and leaving no middle.
    float s = std::min(sx, sy);
    b *= s;
    float xs[4] = {r.x, r.x + b.x, r.x + r.width - b.z, r.x + r.width};
    float ys[4] = {r.y, r.y + b.y, r.y + r.height - b.w, r.y + r.height};
    const Vector4& uv = sprite.uvRect;
    // Texture cuts use the unshrunk border in sprite pixels, so a shrunken corner still shows its
    // whole artwork. A border of 16 on a 64 pixel sprite cuts at a quarter of the uv width.
    float us[4] = {uv.x, uv.x + sprite.border.x / px.x * uv.z,
                   uv.x + uv.z - sprite.border.z / px.x * uv.z, uv.x + uv.z};
    float vs[4] = {uv.y, uv.y + sprite.border.y / px.y * uv.w,
                   uv.y + uv.w - sprite.border.w / px.y * uv.w, uv.y + uv.w};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            Rect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            AddRect(list, texture, m, cell, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, color);
        }
    }
}

// The point where a ray from the centre of the unit square at `angle` (clockwise from the
// top, radians) leaves the square [-1, 1]².
Vector2 SquareEdge(float angle) {
    // Sine for x and cosine for y make angle 0 point up and grow clockwise.
    Vector2 d{std::sin(angle), std::cos(angle)};
    float m = std::max(std::abs(d.x), std::abs(d.y));
    // Dividing by the larger component moves the point onto the edge: 45 degrees gives (1, 1), 90
    // degrees gives (1, 0).
    return d / m;
}

void AddRadial(UIDrawList& list, const Texture* texture, const Mapping& m, const Rect& r,
               float amount, bool clockwise, int origin, const Vector4& color) {
    const float full = 2.0f * Mathf::PI;
    // Each origin step is a quarter turn clockwise from the top, so 1 starts at the right.
    float start = static_cast<float>(origin % 4) * 0.5f * Mathf::PI;
    float sweep = amount * full;
    std::vector<float> angles{0.0f};
    // The corners passed need points of their own, or the fan's straight edges would cut them off.
    // They lie 45 degrees from any quarter-turn start, in both directions. An amount of 0.5 gives
    // the angles 0, 45, 135 and 180 degrees.
    for (int k = 0; k < 4; ++k) {
        float corner = Mathf::PI * 0.25f + k * Mathf::PI * 0.5f;
        if (corner < sweep) {
            angles.push_back(corner);
        }
    }
    angles.push_back(sweep);
    Vector2 c = r.center();
    Vector2 half{r.width * 0.5f, r.height * 0.5f};
    auto vertexAt = [&](const Vector2& local) {
        return UIVertex{m.Screen(local), m.Uv(local), color};
    };
    std::vector<UIVertex> fan{vertexAt(c)};
    for (float a : angles) {
        float dir = clockwise ? start + a : start - a;
        Vector2 e = SquareEdge(dir);
        // Angles are measured on the square and then stretched, so 45 degrees hits the corner of a
        // wide rectangle too.
        fan.push_back(vertexAt(c + e * half));
    }
    list.AddFan(texture, fan);
}

}  // namespace

void Image::SetFillAmount(float amount) {
    fillAmount_ = Mathf::Clamp01(amount);
}

void Image::Populate(UIDrawList& list) const {
    const RectTransform* rt = rectTransform();
    if (!rt) {
        return;
    }
    Vector4 c = drawColor();
    if (c.a <= 0.0f) {
        return;
    }
    const RectTransform::Placement at = rt->placement();
    Mapping m{at.toScreen, at.rect, sprite ? sprite->uvRect : Vector4(0, 0, 1, 1)};
    const Texture* texture = sprite ? sprite->texture.get() : nullptr;
    // Centres the largest rectangle of the sprite's shape. A square sprite in 200 by 100 becomes
    // 100 by 100, moved in by 50. This changes `m.rect` itself, so texture coordinates span the
    // fitted rectangle.
    if (preserveAspect && sprite && type != ImageType::Sliced) {
        Vector2 s = sprite->size();
        float aspect = s.x / std::max(s.y, 1.0f);
        Rect r = m.rect;
        if (r.width / std::max(r.height, 1e-6f) > aspect) {
            float w = r.height * aspect;
            m.rect = Rect{r.x + (r.width - w) * 0.5f, r.y, w, r.height};
        } else {
            float h = r.width / aspect;
            m.rect = Rect{r.x, r.y + (r.height - h) * 0.5f, r.width, h};
        }
    }
    const Rect& r = m.rect;
    // A sliced image without borders has nothing to keep fixed and is drawn as one quad.
    bool sliced = sprite && sprite->border != Vector4(0.0f);
    if (type == ImageType::Simple || (type == ImageType::Sliced && !sliced)) {
        AddRect(list, texture, m, r, m.Uv(r.min()), m.Uv(r.max()), c);
        return;
    }
    if (type == ImageType::Sliced) {
        AddSliced(list, texture, *sprite, m, r, c);
        return;
    }
    if (fillAmount_ <= 0.0f) {
        return;
    }
    if (fillMethod == FillMethod::Radial360) {
        AddRadial(list, texture, m, r, fillAmount_, fillClockwise, fillOrigin, c);
        return;
    }
    Rect part = r;
    if (fillMethod == FillMethod::Horizontal) {
        // At 0.25 of a width of 200 the bar is 50 wide; filling from the right starts it 150 in.
        // The unsliced case takes its uv from this part, so the picture is uncovered, not
        // squeezed.
        part.width = r.width * fillAmount_;
        if (fillOrigin == 1) {
            part.x = r.x + r.width - part.width;
        }
    } else {
        part.height = r.height * fillAmount_;
        if (fillOrigin == 1) {
            part.y = r.y + r.height - part.height;
        }
    }
    // A sliced sprite keeps its rounded ends while the bar grows.
    if (sliced) {
        AddSliced(list, texture, *sprite, m, part, c);
    } else {
        AddRect(list, texture, m, part, m.Uv(part.min()), m.Uv(part.max()), c);
    }
}

}  // namespace kerbside
