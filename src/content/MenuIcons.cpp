/*
 * Draws the menu's pictograms in code. For each icon ShapeOf returns a function that gives a
 * point's signed distance to the outline, negative inside, put together from circles, boxes,
 * segments and polygons. Union joins shapes and Cut takes one out of another, so a cut touches
 * only what was joined before it. MenuIconSprite paints that function in white on a blank texture
 * and keeps the sprite in a cache, so the drawing runs only when the cache has no entry.
 */
#include "content/MenuIcons.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ui/SpriteShapes.h"
#include "platform/ui/Sprites.h"

namespace kerbside {
namespace {

// Shapes on a 128-pixel square, y up.
using namespace SpriteShapes;

// r is the middle of the stroke: r 42 with thickness 14 fills the band from 35 to 49 around c.
float Ring(Vector2 p, Vector2 c, float r, float thickness) {
    return std::abs(Circle(p, c, r)) - thickness * 0.5f;
}

Shape ShapeOf(MenuIcon icon) {
    switch (icon) {
        case MenuIcon::PickDrop:
            return [](Vector2 p) {
                float person = Union(Circle(p, {44, 96}, 12), Box(p, {44, 62}, {14, 22}, 8));
                person = Union(person, Box(p, {38, 28}, {5, 16}, 4));
                person = Union(person, Box(p, {51, 28}, {5, 16}, 4));
                float sign = Union(Box(p, {92, 60}, {4, 48}, 0), Circle(p, {92, 104}, 16));
                return Union(person, Cut(sign, Circle(p, {92, 104}, 8)));
            };
        case MenuIcon::Parking:
            return [](Vector2 p) {
                float plate = Box(p, {64, 64}, {52, 52}, 18);
                // The box removes the ring's left side up to x 58. The stem ends at 57, so the two
                // small boxes below fill from 48 to 64 and join it to the bowl at top and bottom.
                float bowl = Cut(Ring(p, {62, 78}, 17, 14), Box(p, {40, 78}, {18, 30}, 0));
                float letter = Union(Box(p, {50, 64}, {7, 34}, 0), bowl);
                letter = Union(letter, Box(p, {56, 95}, {8, 7}, 0));
                letter = Union(letter, Box(p, {56, 61}, {8, 7}, 0));
                return Cut(plate, letter);
            };
        case MenuIcon::Racing:
            return [](Vector2 p) {
                float pole = Box(p, {22, 64}, {5, 56}, 3);
                float flag = Box(p, {68, 86}, {42, 26}, 4);
                int cx = static_cast<int>(std::floor((p.x - 26) / 14.0f));
                int cy = static_cast<int>(std::floor((p.y - 60) / 13.0f));
                // Cells are 14 by 13, giving six columns and four rows. An odd cell is pushed to a
                // distance of at least 2, which counts as outside: x 30, y 65 is cell 0, 0 and
                // drawn, x 45 is cell 1, 0 and left empty.
                float check = ((cx + cy) % 2 == 0) ? flag : std::max(flag, 2.0f);
                return Union(pole, check);
            };
        case MenuIcon::FreeDrive:
            return [](Vector2 p) {
                float road = Polygon(p, {{14, 10}, {114, 10}, {76, 112}, {52, 112}});
                // A huge distance means nothing is drawn yet, so the first Union simply takes the
                // new shape.
                float dashes = 1e9f;
                for (int i = 0; i < 4; ++i) {
                    float y = 20.0f + i * 24.0f;
                    // Half widths 5, 4, 3 and 2 from bottom to top narrow the dashes with the
                    // road.
                    float w = 5.0f - i;
                    dashes = Union(dashes, Box(p, {64, y}, {w, 7}, 0));
                }
                return Cut(road, dashes);
            };
        case MenuIcon::Garage:
            return [](Vector2 p) {
                float house = Union(Polygon(p, {{8, 78}, {120, 78}, {64, 118}}),
                                    Box(p, {64, 46}, {50, 36}, 0));
                float door = Box(p, {64, 36}, {34, 26}, 0);
                float slats = 1e9f;
                for (int i = 0; i < 4; ++i) {
                    // The slats go back into the cut door opening, 9 high every 13, leaving gaps
                    // of 4; they stop 2 short of the opening at each side.
                    slats = Union(slats, Box(p, {64, 18.0f + i * 13.0f}, {32, 4.5f}, 0));
                }
                return Union(Cut(house, door), slats);
            };
        case MenuIcon::Share:
            return [](Vector2 p) {
                float d = Union(Circle(p, {96, 100}, 16), Circle(p, {96, 28}, 16));
                d = Union(d, Circle(p, {32, 64}, 16));
                d = Union(d, Segment(p, {32, 64}, {96, 100}, 9));
                return Union(d, Segment(p, {32, 64}, {96, 28}, 9));
            };
        case MenuIcon::Shield:
            return [](Vector2 p) {
                float shield = Union(Box(p, {64, 88}, {42, 26}, 6),
                                     Polygon(p, {{22, 70}, {64, 8}, {106, 70}}));
                float tick =
                    Union(Segment(p, {44, 66}, {58, 52}, 12), Segment(p, {58, 52}, {86, 84}, 12));
                return Cut(shield, tick);
            };
        case MenuIcon::Cart:
            return [](Vector2 p) {
                float basket = Polygon(p, {{28, 48}, {104, 48}, {116, 92}, {22, 92}});
                float handle = Segment(p, {22, 92}, {8, 104}, 9);
                float d = Union(basket, handle);
                d = Union(d, Circle(p, {40, 28}, 11));
                return Union(d, Circle(p, {92, 28}, 11));
            };
        case MenuIcon::Power:
            return [](Vector2 p) {
                Vector2 q = p - Vector2(64, 58);
                // x comes first here, so the angle is 0 straight up and grows to both sides. The
                // ring is then open for 0.6 radians, about 34 degrees, on either side of the bar.
                float a = std::atan2(q.x, q.y);
                float ring = Ring(p, {64, 58}, 42, 14);
                if (std::abs(a) < 0.6f) {
                    ring = 1e9f;
                }
                return Union(ring, Segment(p, {64, 64}, {64, 116}, 14));
            };
        case MenuIcon::Sun:
            return [](Vector2 p) {
                float d = Circle(p, {64, 64}, 28);
                for (int i = 0; i < 8; ++i) {
                    float a = i * 3.14159265f / 4.0f;
                    Vector2 dir(std::cos(a), std::sin(a));
                    d = Union(d,
                              Segment(p, Vector2(64) + dir * 40.0f, Vector2(64) + dir * 56.0f, 9));
                }
                return d;
            };
        case MenuIcon::Rain:
            return [](Vector2 p) {
                float moon = Cut(Circle(p, {88, 98}, 24), Circle(p, {100, 108}, 20));
                float cloud = Union(Circle(p, {44, 70}, 20), Circle(p, {70, 76}, 24));
                cloud = Union(cloud, Box(p, {60, 58}, {40, 12}, 12));
                float drops = 1e9f;
                for (int i = 0; i < 3; ++i) {
                    float x = 36.0f + i * 24.0f;
                    drops = Union(drops, Segment(p, {x + 6, 36}, {x - 2, 14}, 8));
                }
                return Union(Union(moon, cloud), drops);
            };
        case MenuIcon::Snow:
            return [](Vector2 p) {
                float d = 1e9f;
                for (int i = 0; i < 3; ++i) {
                    // Three full lines at 90, 150 and 210 degrees make six arms, as each runs
                    // through the centre.
                    float a = i * 3.14159265f / 3.0f + 3.14159265f / 2.0f;
                    Vector2 dir(std::cos(a), std::sin(a));
                    d = Union(d,
                              Segment(p, Vector2(64) - dir * 52.0f, Vector2(64) + dir * 52.0f, 10));
                    for (float s : {-1.0f, 1.0f}) {
                        Vector2 tip = Vector2(64) + dir * (s * 34.0f);
                        // side is dir turned by a quarter, so adding and subtracting it gives two
                        // barbs at 45 degrees that point outwards at either end.
                        Vector2 side(-dir.y, dir.x);
                        d = Union(d, Segment(p, tip, tip + (dir * s + side) * 12.0f, 8));
                        d = Union(d, Segment(p, tip, tip + (dir * s - side) * 12.0f, 8));
                    }
                }
                return d;
            };
        case MenuIcon::Video:
            return [](Vector2 p) {
                float screen = Box(p, {56, 64}, {44, 32}, 10);
                float lens = Polygon(p, {{100, 64}, {124, 40}, {124, 88}});
                float play = Polygon(p, {{44, 46}, {76, 64}, {44, 82}});
                return Union(Cut(screen, play), lens);
            };
        case MenuIcon::Palette:
            return [](Vector2 p) {
                float board = Circle(p, {64, 64}, 54);
                board = Cut(board, Circle(p, {88, 40}, 12));
                for (Vector2 c : {Vector2(40, 78), Vector2(60, 98), Vector2(88, 90)}) {
                    board = Cut(board, Circle(p, c, 9));
                }
                return board;
            };
    }
    // Reached for a value outside the enum: a constant positive distance is outside everywhere, so
    // the icon stays blank.
    return [](Vector2) { return 1.0f; };
}

}  // namespace

std::shared_ptr<Sprite> MenuIconSprite(MenuIcon icon) {
    return Sprites::Cached("menu-icon" + std::to_string(static_cast<int>(icon)), [icon] {
        // The size has to match the 128 square the shapes are written for.
        auto texture = Blank(128, 128);
        Paint(*texture, ShapeOf(icon), Vector4(1.0f));
        return Sprite::FromTexture(texture);
    });
}

}  // namespace kerbside
