#pragma once

#include <string>

#include "content/GameSprites.h"
#include "platform/object/Math.h"
#include "platform/ui/Text.h"

namespace kerbside {

class Button;
class GameObject;
class Transform;

// The light icons on the driving controls' dark faces.
inline const Vector4 kHudIcon{0.96f, 0.97f, 0.98f, 0.95f};

// An empty element placed against `anchor` of its parent, `size` canvas units, offset by
// `position`.
GameObject* HudElement(const std::string& name, Transform* parent, const Vector2& anchor,
                       const Vector2& size, const Vector2& position);
// A bold shadowed text filling its parent.
Text* HudLabel(Transform* parent, const std::string& text, float size, TextAnchor align);
// A round or rounded button with an icon (or a short caption).
Button* HudButton(const std::string& name, Transform* parent, const Vector2& anchor,
                  const Vector2& size, const Vector2& position, IconKind icon,
                  const std::string& caption = {}, bool round = true);

// The pedals, bottom right, and the direction switch above them: one face per direction, the
// forward one shown.
struct HudPedals {
    Button* accelerate = nullptr;
    Button* brake = nullptr;
    GameObject* direction = nullptr;
    Button* forward = nullptr;
    Button* backward = nullptr;
};
HudPedals MakeHudPedals(Transform* hud);

}  // namespace kerbside
