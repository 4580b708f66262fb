/*
 * Counts the number in a Text down by one per call, keeping it nowhere but in that string.
 * Enabling writes 5 and steps at once, so 4 is the first number seen; the call that finds 1 hides
 * the text and frees the button.
 */
#include "level/Counter.h"

#include <string>

#include "platform/object/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace kerbside {

void Counter::OnEnable() {
    if (auto* text = GetComponent<Text>()) {
        text->text = "5";
        text->SetEnabled(true);
    }
    CounterFunction();
}

void Counter::OnDisable() {
    if (auto* text = GetComponent<Text>()) {
        text->text = "5";
    }
}

void Counter::CounterFunction() {
    auto* text = GetComponent<Text>();
    if (!text) {
        return;
    }
    int n = 0;
    try {
        n = std::stoi(text->text);
    } catch (const std::exception&) {
        // Text that holds no number ends the countdown just as 1 does.
        n = 0;
    }
    if (n > 1) {
        text->text = std::to_string(n - 1);
        return;
    }
    text->SetEnabled(false);
    Transform* parent = transform()->parent();
    if (!parent) {
        return;
    }
    if (Transform* close = parent->Find("Close")) {
        if (auto* button = close->gameObject()->GetComponent<Button>()) {
            button->interactable = true;
        }
    }
}

}  // namespace kerbside
