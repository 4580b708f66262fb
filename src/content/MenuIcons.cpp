#include "content/MenuIcons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "platform/render/Texture.h"
#include "platform/ui/Sprites.h"

namespace kerbside {
namespace {

// Signed distances in pixels on a 128-pixel square, y up, negative inside.
using Shape = std::function<float(Vector2)>;

float Disc(Vector2 p, Vector2 c, float r) {
    return glm::length(p - c) - r;
}
float Box(Vector2 p, Vector2 c, Vector2 half, float radius = 0.0f) {
    Vector2 q = glm::abs(p - c) - half + Vector2(radius);
    return glm::length(glm::max(q, Vector2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
float Line(Vector2 p, Vector2 a, Vector2 b, float thickness) {
    Vector2 pa = p - a, ba = b - a;
    float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-6f), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - thickness * 0.5f;
}
float Ring(Vector2 p, Vector2 c, float r, float thickness) {
    return std::abs(glm::length(p - c) - r) - thickness * 0.5f;
}
// A triangle (or any convex polygon given anticlockwise).
float Convex(Vector2 p, std::initializer_list<Vector2> points) {
    std::vector<Vector2> v(points);
    float d = -1e9f;
    for (std::size_t i = 0; i < v.size(); ++i) {
        Vector2 a = v[i], b = v[(i + 1) % v.size()];
        Vector2 n = glm::normalize(Vector2(b.y - a.y, a.x - b.x));
        d = std::max(d, glm::dot(p - a, n));
    }
    return d;
}
float Add(float a, float b) {
    return std::min(a, b);
}
float Cut(float a, float b) {
    return std::max(a, -b);
}

Shape ShapeOf(MenuIcon icon) {
    switch (icon) {
        case MenuIcon::PickDrop:
            return [](Vector2 p) {
                float person = Add(Disc(p, {44, 96}, 12), Box(p, {44, 62}, {14, 22}, 8));
                person = Add(person, Box(p, {38, 28}, {5, 16}, 4));
                person = Add(person, Box(p, {51, 28}, {5, 16}, 4));
                float sign = Add(Box(p, {92, 60}, {4, 48}), Disc(p, {92, 104}, 16));
                return Add(person, Cut(sign, Disc(p, {92, 104}, 8)));
            };
        case MenuIcon::Parking:
            return [](Vector2 p) {
                float plate = Box(p, {64, 64}, {52, 52}, 18);
                float bowl = Cut(Ring(p, {62, 78}, 17, 14), Box(p, {40, 78}, {18, 30}));
                float letter = Add(Box(p, {50, 64}, {7, 34}), bowl);
                letter = Add(letter, Box(p, {56, 95}, {8, 7}));
                letter = Add(letter, Box(p, {56, 61}, {8, 7}));
                return Cut(plate, letter);
            };
        case MenuIcon::Racing:
            return [](Vector2 p) {
                float pole = Box(p, {22, 64}, {5, 56}, 3);
                float flag = Box(p, {68, 86}, {42, 26}, 4);
                int cx = static_cast<int>(std::floor((p.x - 26) / 14.0f));
                int cy = static_cast<int>(std::floor((p.y - 60) / 13.0f));
                float check = ((cx + cy) % 2 == 0) ? flag : std::max(flag, 2.0f);
                return Add(pole, check);
            };
        case MenuIcon::FreeDrive:
            return [](Vector2 p) {
                float road = Convex(p, {{14, 10}, {114, 10}, {76, 112}, {52, 112}});
                float dashes = 1e9f;
                for (int i = 0; i < 4; ++i) {
                    float y = 20.0f + i * 24.0f;
                    float w = 5.0f - i;
                    dashes = Add(dashes, Box(p, {64, y}, {w, 7}));
                }
                return Cut(road, dashes);
            };
        case MenuIcon::Garage:
            return [](Vector2 p) {
                float house =
                    Add(Convex(p, {{8, 78}, {120, 78}, {64, 118}}), Box(p, {64, 46}, {50, 36}));
                float door = Box(p, {64, 36}, {34, 26});
                float slats = 1e9f;
                for (int i = 0; i < 4; ++i) {
                    slats = Add(slats, Box(p, {64, 18.0f + i * 13.0f}, {32, 4.5f}));
                }
                return Add(Cut(house, door), slats);
            };
        case MenuIcon::Share:
            return [](Vector2 p) {
                float d = Add(Disc(p, {96, 100}, 16), Disc(p, {96, 28}, 16));
                d = Add(d, Disc(p, {32, 64}, 16));
                d = Add(d, Line(p, {32, 64}, {96, 100}, 9));
                return Add(d, Line(p, {32, 64}, {96, 28}, 9));
            };
        case MenuIcon::Shield:
            return [](Vector2 p) {
                float shield =
                    Add(Box(p, {64, 88}, {42, 26}, 6), Convex(p, {{22, 70}, {64, 8}, {106, 70}}));
                float tick = Add(Line(p, {44, 66}, {58, 52}, 12), Line(p, {58, 52}, {86, 84}, 12));
                return Cut(shield, tick);
            };
        case MenuIcon::Cart:
            return [](Vector2 p) {
                float basket = Convex(p, {{28, 48}, {104, 48}, {116, 92}, {22, 92}});
                float handle = Line(p, {22, 92}, {8, 104}, 9);
                float d = Add(basket, handle);
                d = Add(d, Disc(p, {40, 28}, 11));
                return Add(d, Disc(p, {92, 28}, 11));
            };
        case MenuIcon::Power:
            return [](Vector2 p) {
                Vector2 q = p - Vector2(64, 58);
                float a = std::atan2(q.x, q.y);
                float ring = Ring(p, {64, 58}, 42, 14);
                if (std::abs(a) < 0.6f) {
                    ring = 1e9f;
                }
                return Add(ring, Line(p, {64, 64}, {64, 116}, 14));
            };
        case MenuIcon::Sun:
            return [](Vector2 p) {
                float d = Disc(p, {64, 64}, 28);
                for (int i = 0; i < 8; ++i) {
                    float a = i * 3.14159265f / 4.0f;
                    Vector2 dir(std::cos(a), std::sin(a));
                    d = Add(d, Line(p, Vector2(64) + dir * 40.0f, Vector2(64) + dir * 56.0f, 9));
                }
                return d;
            };
        case MenuIcon::Rain:
            return [](Vector2 p) {
                float moon = Cut(Disc(p, {88, 98}, 24), Disc(p, {100, 108}, 20));
                float cloud = Add(Disc(p, {44, 70}, 20), Disc(p, {70, 76}, 24));
                cloud = Add(cloud, Box(p, {60, 58}, {40, 12}, 12));
                float drops = 1e9f;
                for (int i = 0; i < 3; ++i) {
                    float x = 36.0f + i * 24.0f;
                    drops = Add(drops, Line(p, {x + 6, 36}, {x - 2, 14}, 8));
                }
                return Add(Add(moon, cloud), drops);
            };
        case MenuIcon::Snow:
            return [](Vector2 p) {
                float d = 1e9f;
                for (int i = 0; i < 3; ++i) {
                    float a = i * 3.14159265f / 3.0f + 3.14159265f / 2.0f;
                    Vector2 dir(std::cos(a), std::sin(a));
                    d = Add(d, Line(p, Vector2(64) - dir * 52.0f, Vector2(64) + dir * 52.0f, 10));
                    for (float s : {-1.0f, 1.0f}) {
                        Vector2 tip = Vector2(64) + dir * (s * 34.0f);
                        Vector2 side(-dir.y, dir.x);
                        d = Add(d, Line(p, tip, tip + (dir * s + side) * 12.0f, 8));
                        d = Add(d, Line(p, tip, tip + (dir * s - side) * 12.0f, 8));
                    }
                }
                return d;
            };
        case MenuIcon::Video:
            return [](Vector2 p) {
                float screen = Box(p, {56, 64}, {44, 32}, 10);
                float lens = Convex(p, {{100, 64}, {124, 40}, {124, 88}});
                float play = Convex(p, {{44, 46}, {76, 64}, {44, 82}});
                return Add(Cut(screen, play), lens);
            };
        case MenuIcon::Palette:
            return [](Vector2 p) {
                float board = Disc(p, {64, 64}, 54);
                board = Cut(board, Disc(p, {88, 40}, 12));
                for (Vector2 c : {Vector2(40, 78), Vector2(60, 98), Vector2(88, 90)}) {
                    board = Cut(board, Disc(p, c, 9));
                }
                return board;
            };
    }
    return [](Vector2) { return 1.0f; };
}

}  // namespace

std::shared_ptr<Sprite> MenuIconSprite(MenuIcon icon) {
    static std::map<MenuIcon, std::shared_ptr<Sprite>> cache;
    auto& slot = cache[icon];
    if (!slot) {
        auto texture = Texture::Create(128, 128, Vector4(1.0f, 1.0f, 1.0f, 0.0f));
        texture->wrapMode = WrapMode::Clamp;
        texture->name = "Menu icon";
        const Shape shape = ShapeOf(icon);
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 128; ++x) {
                const float coverage =
                    std::clamp(0.5f - shape(Vector2(x + 0.5f, y + 0.5f)), 0.0f, 1.0f);
                if (coverage > 0.0f) {
                    texture->BlendPixel(x, y, Vector4(1.0f), coverage);
                }
            }
        }
        texture->Apply();
        slot = Sprite::FromTexture(texture);
    }
    return slot;
}

}  // namespace kerbside
