/*
 * Builds the toast from code and sends messages to it. The root object carries the canvas and the
 * StoreNotice component, which is handed the panel and the text it works on.
 */
#include "content/StoreNoticeToast.h"

#include "core/StoreNotice.h"
#include "platform/object/GameObject.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"

namespace kerbside {

StoreNotice* BuildStoreNotice() {
    GameObject* root = GameObject::Create("StoreNotice");
    root->AddComponent<Canvas>()->sortingOrder = 100;

    GameObject* panel = GameObject::Create("Toast", root->transform());
    // Hangs from the middle of the top edge, 40 units down.
    panel->AddComponent<RectTransform>()->Place({0.5f, 1.0f}, {1500.0f, 170.0f}, {0.0f, -40.0f});
    auto* back = panel->AddComponent<Image>();
    back->sprite = Sprites::RoundedPanel(28);
    back->type = ImageType::Sliced;
    back->color = ColorFromHex(0x17324d, 0.92f);
    // The background takes no touches, since it lies over other canvases that may hold buttons.
    back->raycastTarget = false;

    GameObject* label = GameObject::Create("Message", panel->transform());
    label->AddComponent<RectTransform>()->Stretch(30.0f);
    auto* text = label->AddComponent<Text>();
    text->fontSize = 36.0f;
    text->color = Vector4(1.0f);
    text->alignment = TextAnchor::MiddleCenter;

    auto* notice = root->AddComponent<StoreNotice>();
    notice->panel = panel;
    notice->label = text;
    return notice;
}

void ShowStoreNotice(const std::string& text) {
    // The built notice is used directly, so this call does not depend on when instance gets set.
    StoreNotice* notice = StoreNotice::instance ? StoreNotice::instance : BuildStoreNotice();
    notice->Show(text);
}

}  // namespace kerbside
