#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace kerbside {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class FontStyle { Normal, Bold };
// Keeps text readable over a busy 3D view.
enum class TextEffect { None, Shadow, Outline };

// A UI label in DejaVu Sans. `fontSize` is in canvas units; lines break at '\n' and, when
// `wrap` is set, at spaces that would overflow the rectangle.
class Text : public Graphic {
public:
    std::string text;
    float fontSize = 40.0f;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    float lineSpacing = 1.0f;
    TextEffect effect = TextEffect::None;
    Vector4 effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    Vector2 effectDistance{2.0f, -2.0f};  // canvas units

    Text() { raycastTarget = false; }
    // Width and height the text needs at its size, in canvas units.
    Vector2 preferredSize() const;
    void Populate(UIDrawList& list) const override;
};

}  // namespace kerbside
