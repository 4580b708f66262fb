/*
 * Builds the game's icons, steering wheel and bus pictures from formulas instead of image files. A
 * shape is a function from a pixel position to a signed distance, negative inside, and shapes are
 * joined, cut and clipped by combining those numbers. Each public function passes Sprites::Cached
 * a key and a builder that fills a blank texture with one or more coloured shapes and wraps it as
 * a sprite. Layers go on back to front, so the order of the Paint calls matters. The two bus
 * pictures share a canvas size and wheel positions so that they line up.
 */
#include "content/GameSprites.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/SpriteShapes.h"

namespace kerbside {
namespace {

using namespace SpriteShapes;

const Vector4 kWhite{1.0f};

// Icons are drawn on a 128-pixel square, y up.
Shape IconShape(IconKind kind) {
    // The shapes returned here outlive this call, so those that depend on the kind capture their
    // local by value; a reference would dangle.
    switch (kind) {
        case IconKind::AccelPedal:
            return [](Vector2 p) {
                float d = Box(p, {64, 64}, {26, 50}, 10);
                for (int i = 0; i < 5; ++i) {
                    // Slots are centred at y 30, 47, 64, 81 and 98, which keeps them even about
                    // the pedal's middle at 64. Changing the count or the spacing means moving the
                    // start too.
                    d = Cut(d, Box(p, {64, 30.0f + i * 17.0f}, {16, 3.5f}, 3.5f));
                }
                return d;
            };
        case IconKind::BrakePedal:
            return [](Vector2 p) {
                float d = Box(p, {64, 64}, {50, 32}, 10);
                for (int i = 0; i < 4; ++i) {
                    d = Cut(d, Box(p, {64, 43.0f + i * 14.0f}, {36, 3.5f}, 3.5f));
                }
                return d;
            };
        case IconKind::ArrowLeft:
        case IconKind::ArrowRight:
        case IconKind::ArrowUp:
        case IconKind::ArrowDown: {
            // Quarter turns anticlockwise from the arrow as drawn, which points right.
            int turn = kind == IconKind::ArrowRight  ? 0
                       : kind == IconKind::ArrowUp   ? 1
                       : kind == IconKind::ArrowLeft ? 2
                                                     : 3;
            return [turn](Vector2 p) {
                Vector2 q = p - Vector2(64.0f);
                for (int i = 0; i < turn; ++i) {
                    // Turns the sample point clockwise, which turns the picture anticlockwise. For
                    // ArrowUp, a point 48 above the centre, (0, 48), becomes (48, 0), the tip of
                    // the right-pointing arrow.
                    q = Vector2(q.y, -q.x);
                }
                q += Vector2(64.0f);
                // Taking 2 off the distance grows the joined outline by two pixels and rounds its
                // outer corners.
                return std::min(Polygon(q, {{70, 18}, {112, 64}, {70, 110}}),
                                Box(q, {46, 64}, {30, 14}, 4)) -
                       2.0f;
            };
        }
        case IconKind::IndicatorLeft:
        case IconKind::IndicatorRight: {
            bool left = kind == IconKind::IndicatorLeft;
            return [left](Vector2 p) {
                if (left) {
                    // Mirrors the sample point about the middle, so the tip drawn at x 118 shows
                    // at x 10 and one outline serves both sides.
                    p.x = 128.0f - p.x;
                }
                return Union(Polygon(p, {{62, 14}, {118, 64}, {62, 114}}),
                             Box(p, {40, 64}, {26, 22}, 3)) -
                       2.0f;
            };
        }
        case IconKind::Headlight:
            return [](Vector2 p) {
                float lamp = Union(Circle(p, {80, 64}, 32), Box(p, {90, 64}, {22, 32}, 2));
                // Keeps the part of the lamp at x 58 and beyond, giving it a flat back where the
                // circle would have bulged out to x 48.
                lamp = std::max(lamp, 58.0f - p.x);
                float d = lamp;
                for (int i = 0; i < 4; ++i) {
                    float y = 34.0f + i * 20.0f;
                    d = Union(d, Segment(p, {14, y - 6}, {46, y}, 8));
                }
                return d;
            };
        case IconKind::Horn:
            return [](Vector2 p) {
                float d =
                    Polygon(p, {{20, 50}, {56, 50}, {104, 22}, {104, 106}, {56, 78}, {20, 78}});
                return Union(d - 3.0f, Box(p, {108, 64}, {6, 44}, 3));
            };
        case IconKind::Camera:
            return [](Vector2 p) {
                float body = Union(Box(p, {64, 58}, {50, 34}, 10), Box(p, {64, 94}, {20, 10}, 5));
                body = Cut(body, Circle(p, {64, 58}, 22));
                // The lens goes in after the hole is cut, or the cut would remove it. Radius 13
                // inside a hole of 22 leaves a clear ring 9 pixels wide.
                return Union(body, Circle(p, {64, 58}, 13));
            };
        case IconKind::Pause:
            return [](Vector2 p) {
                return Union(Box(p, {44, 64}, {13, 42}, 5), Box(p, {84, 64}, {13, 42}, 5));
            };
        case IconKind::Play:
            return [](Vector2 p) { return Polygon(p, {{38, 20}, {106, 64}, {38, 108}}) - 4.0f; };
        case IconKind::SoundOn:
        case IconKind::SoundOff: {
            bool on = kind == IconKind::SoundOn;
            return [on](Vector2 p) {
                float d = Polygon(p, {{14, 48}, {36, 48}, {62, 24}, {62, 104}, {36, 80}, {14, 80}});
                d -= 3.0f;
                if (on) {
                    d = Union(d, Arc(p, {62, 64}, 22, 8, 45, 135));
                    d = Union(d, Arc(p, {62, 64}, 42, 8, 45, 135));
                } else {
                    d = Union(d, Segment(p, {78, 46}, {112, 82}, 10));
                    d = Union(d, Segment(p, {78, 82}, {112, 46}, 10));
                }
                return d;
            };
        }
        case IconKind::Coin:
            return [](Vector2 p) {
                float d = Cut(Circle(p, {64, 64}, 54), Circle(p, {64, 64}, 44));
                // The inner disc of 38 stays 6 pixels clear of the rim, which runs from 44 to 54.
                // The slot is cut last so that it goes through this disc.
                d = Union(d, Circle(p, {64, 64}, 38));
                return Cut(d, Box(p, {64, 64}, {7, 22}, 3));
            };
        case IconKind::Lock:
            return [](Vector2 p) {
                float body = Box(p, {64, 46}, {40, 32}, 8);
                // The absolute value turns the circle's edge into a band 7 pixels to either side,
                // radius 17 to 31, and the second term drops what lies below y 70.
                float shackle = std::max(std::abs(Circle(p, {64, 82}, 24)) - 7.0f, 70.0f - p.y);
                // Straight legs at x 40 and 88, which is 64 plus or minus 24, carry the band's
                // ends down to y 68, inside the body whose top is at y 78.
                shackle = Union(shackle, Box(p, {40, 76}, {7, 8}, 0));
                shackle = Union(shackle, Box(p, {88, 76}, {7, 8}, 0));
                float d = Union(body, shackle);
                return Cut(d, Union(Circle(p, {64, 52}, 8), Box(p, {64, 38}, {4, 10}, 2)));
            };
        case IconKind::Door:
            return [](Vector2 p) {
                float frame = Cut(Box(p, {64, 64}, {36, 54}, 6), Box(p, {64, 60}, {26, 44}, 3));
                float leaf = Box(p, {64, 60}, {20, 38}, 2);
                return Union(frame, Cut(leaf, Circle(p, {74, 58}, 5)));
            };
        case IconKind::Fuel:
            return [](Vector2 p) {
                float body = Box(p, {50, 60}, {30, 46}, 6);
                body = Cut(body, Box(p, {50, 82}, {18, 12}, 3));
                float hose =
                    Union(Segment(p, {80, 88}, {100, 74}, 8), Segment(p, {100, 74}, {100, 34}, 8));
                hose = Union(hose, Segment(p, {100, 34}, {86, 28}, 8));
                return Union(body, hose);
            };
        case IconKind::Home:
            return [](Vector2 p) {
                float roof = Polygon(p, {{14, 62}, {64, 110}, {114, 62}}) - 3.0f;
                float house = Box(p, {64, 44}, {34, 30}, 4);
                // The doorway starts at y 12, just below the house's bottom edge at 14, so it is
                // open at the floor.
                return Cut(Union(roof, house), Box(p, {64, 30}, {10, 18}, 2));
            };
        case IconKind::Restart:
            return [](Vector2 p) {
                // The sweep of 290 degrees leaves a gap in the ring. The arrowhead sits at the
                // ring's top, (64, 100), and points right, so the arrow reads as clockwise.
                float arc = Arc(p, {64, 62}, 38, 13, 40, 330);
                return Union(arc, Polygon(p, {{58, 118}, {86, 100}, {58, 80}}) - 2.0f);
            };
        case IconKind::Close:
            return [](Vector2 p) {
                return Union(Segment(p, {30, 30}, {98, 98}, 16),
                             Segment(p, {30, 98}, {98, 30}, 16));
            };
        case IconKind::Star:
            return [](Vector2 p) {
                std::vector<Vector2> v;
                for (int i = 0; i < 10; ++i) {
                    // Ten corners 36 degrees apart, starting straight up, alternate between radius
                    // 56 and 24 to make five points. The centre is at y 60 rather than 64 because
                    // such a star reaches further up than down: it spans about y 15 to 116.
                    float a = i * 36.0f * Mathf::Deg2Rad;
                    float r = i % 2 ? 24.0f : 56.0f;
                    v.push_back(Vector2(64 + std::sin(a) * r, 60 + std::cos(a) * r));
                }
                return Polygon(p, v) - 2.0f;
            };
        case IconKind::Check:
            return [](Vector2 p) {
                return Union(Segment(p, {24, 66}, {52, 36}, 16),
                             Segment(p, {52, 36}, {106, 94}, 16));
            };
        case IconKind::Settings:
            return [](Vector2 p) {
                const Vector2 c{64, 64};
                float d = Circle(p, c, 38);
                for (int i = 0; i < 8; ++i) {
                    const float a = i * 45.0f * Mathf::Deg2Rad;
                    const Vector2 out(std::sin(a), std::cos(a));
                    // Teeth start at radius 34, inside the disc of 38, so no gap can show where
                    // they join it.
                    d = Union(d, Segment(p, c + out * 34.0f, c + out * 50.0f, 11));
                }
                return Cut(d, Circle(p, c, 16));
            };
    }
    // A positive distance everywhere means outside, so a value that matches no case gives an empty
    // picture.
    return [](Vector2) { return 1.0f; };
}

}  // namespace

namespace GameSprites {

std::shared_ptr<Sprite> Icon(IconKind kind) {
    // The enum's number is part of the key, so Horn is "icon9". Two kinds sharing a key would
    // share one picture.
    return Sprites::Cached("icon" + std::to_string(static_cast<int>(kind)), [kind] {
        auto t = Blank(128, 128);
        Paint(*t, IconShape(kind), kWhite);
        return Sprite::FromTexture(t);
    });
}

std::shared_ptr<Sprite> SteeringWheel() {
    return Sprites::Cached("wheel", [] {
        auto t = Blank(256, 256);
        Vector2 c{128, 128};
        Vector4 rim{1.0f};
        Vector4 spoke{0.82f, 0.82f, 0.82f, 1.0f};
        Vector4 hub{0.62f, 0.62f, 0.62f, 1.0f};
        Paint(
            *t,
            [&](Vector2 p) {
                float d = Segment(p, c, {128, 30}, 22);
                d = Union(d, Segment(p, c, {40, 150}, 22));
                return Union(d, Segment(p, c, {216, 150}, 22));
            },
            spoke);
        // Covers radius 94 to 126, which fits the 256-pixel canvas with 2 pixels to spare. It is
        // painted after the spokes to hide the end of the lower one.
        Paint(
            *t, [&](Vector2 p) { return std::abs(SpriteShapes::Circle(p, c, 110)) - 16.0f; }, rim);
        // Hides the point where the three spokes meet.
        Paint(
            *t, [&](Vector2 p) { return SpriteShapes::Circle(p, c, 34); }, hub);
        // A mark at the top shows how far the wheel is turned.
        Paint(
            *t,
            [&](Vector2 p) {
                // Spans y 222 to 254, exactly the thickness of the rim at its top, and must be
                // painted after the rim to be seen.
                return Box(p, {128, 238}, {10, 16}, 4);
            },
            Vector4(0.95f, 0.55f, 0.2f, 1.0f));
        return Sprite::FromTexture(t);
    });
}

namespace {
// Wheel centres in the 512 by 200 bus picture. BusSilhouette cuts its arches here and BusDetails
// paints its wheels here, so both follow a change.
const Vector2 kBusWheels[2] = {{112, 44}, {402, 44}};
}  // namespace

std::shared_ptr<Sprite> BusSilhouette() {
    return Sprites::Cached("bus", [] {
        auto t = Blank(512, 200);
        Paint(
            *t,
            [&](Vector2 p) {
                float d = Box(p, {256, 108}, {240, 72}, 26);
                for (const Vector2& w : kBusWheels) {
                    d = Cut(d, SpriteShapes::Circle(p, w, 41));
                }
                return d;
            },
            kWhite);
        // A darker skirt gives the flat body some shape.
        Paint(
            *t,
            [&](Vector2 p) {
                float d = Box(p, {256, 56}, {238, 18}, 8);
                for (const Vector2& w : kBusWheels) {
                    // The arches are cut again because the skirt is painted over the body and
                    // would otherwise fill them.
                    d = Cut(d, SpriteShapes::Circle(p, w, 41));
                }
                // Clips the skirt to the body. Its corners are rounded by 8 and the body's by 26,
                // so it would stick out at the bottom corners without this.
                return std::max(d, Box(p, {256, 108}, {240, 72}, 26));
            },
            Vector4(0.72f, 0.72f, 0.72f, 1.0f));
        return Sprite::FromTexture(t);
    });
}

std::shared_ptr<Sprite> BusDetails() {
    return Sprites::Cached("busDetails", [] {
        auto t = Blank(512, 200);
        Vector4 glass{0.30f, 0.45f, 0.60f, 1.0f};
        Vector4 shine{0.62f, 0.80f, 0.92f, 1.0f};
        Vector4 tyre{0.13f, 0.13f, 0.15f, 1.0f};
        Vector4 arch{0.25f, 0.22f, 0.18f, 1.0f};
        Vector4 hub{0.80f, 0.82f, 0.85f, 1.0f};
        // Windscreen at the front (right), a row of side windows and the door.
        auto windows = [](Vector2 p) {
            float d = Box(p, {478, 124}, {14, 40}, 10);
            for (int i = 0; i < 6; ++i) {
                // Window centres run from x 72 to 362 in steps of 58, with 12 pixels between
                // panes. The last pane ends at x 385, clear of the door that starts at 413.
                d = Union(d, Box(p, {72.0f + i * 58.0f, 128}, {23, 28}, 7));
            }
            return Union(d, Box(p, {430, 104}, {17, 56}, 5));
        };
        Paint(*t, windows, glass);
        Paint(
            *t,
            [&](Vector2 p) {
                // The larger of the two distances keeps the slanting highlight on the glass, and
                // its alpha of 0.45 lets the glass colour show through.
                return std::max(windows(p), Segment(p, {0, 60}, {512, 250}, 60));
            },
            Vector4(Vector3(shine), 0.45f));
        Paint(
            *t,
            [](Vector2 p) {
                return Box(p, {430, 104}, {1.5f, 56}, 0);
            },
            Vector4(0.15f, 0.2f, 0.25f, 1.0f));
        Paint(
            *t,
            [](Vector2 p) {
                // Centred on the body's front edge at x 496, so half of the lamp stands out from
                // it. The rear lamp does the same at x 16.
                return Box(p, {496, 70}, {8, 6}, 3);
            },
            Vector4(1.0f, 0.95f, 0.75f, 1.0f));
        Paint(
            *t,
            [](Vector2 p) {
                return Box(p, {16, 72}, {6, 7}, 3);
            },
            Vector4(0.9f, 0.2f, 0.15f, 1.0f));
        for (const Vector2& w : kBusWheels) {
            // The radius is one pixel more than the 41 cut from the body, so no gap shows round
            // the arch. The smaller tyre and hub must follow it, or it would cover them.
            Paint(
                *t, [&](Vector2 p) { return SpriteShapes::Circle(p, w, 42); }, arch);
            Paint(
                *t, [&](Vector2 p) { return SpriteShapes::Circle(p, w, 38); }, tyre);
            Paint(
                *t, [&](Vector2 p) { return SpriteShapes::Circle(p, w, 16); }, hub);
        }
        return Sprite::FromTexture(t);
    });
}

std::shared_ptr<Sprite> BusWheel() {
    return Sprites::Cached("busWheel", [] {
        auto t = Blank(96, 96);
        const Vector2 c{48, 48};
        Paint(
            *t, [&](Vector2 p) { return SpriteShapes::Circle(p, c, 40); },
            Vector4(0.13f, 0.13f, 0.15f, 1.0f));
        Paint(
            *t, [&](Vector2 p) { return SpriteShapes::Circle(p, c, 22); },
            Vector4(0.80f, 0.82f, 0.85f, 1.0f));
        // Five dark spokes across the hub, so a turn can be seen.
        Paint(
            *t,
            [&](Vector2 p) {
                // Starts far outside any shape, so the first spoke replaces it in the union.
                float d = 1e9f;
                for (int i = 0; i < 5; ++i) {
                    const float a = i * 2.0f * Mathf::PI / 5.0f;
                    const Vector2 end = c + Vector2(std::sin(a), std::cos(a)) * 19.0f;
                    d = Union(d, Segment(p, c, end, 2.5f));
                }
                // Clips the spokes to radius 21, leaving a thin ring of the hub, radius 22, around
                // them.
                return std::max(d, SpriteShapes::Circle(p, c, 21));
            },
            Vector4(0.35f, 0.37f, 0.40f, 1.0f));
        // Painted last to cover the point where the spokes meet.
        Paint(
            *t, [&](Vector2 p) { return SpriteShapes::Circle(p, c, 5); },
            Vector4(0.25f, 0.26f, 0.28f, 1.0f));
        return Sprite::FromTexture(t);
    });
}

}  // namespace GameSprites
}  // namespace kerbside
