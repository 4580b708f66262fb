/*
 * Asks the preferences store for a message each frame and puts it on a panel, with one countdown
 * serving as both display timer and sign that a message is up.
 */
#include "core/StoreNotice.h"

#include "platform/object/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"

namespace kerbside {

StoreNotice* StoreNotice::instance = nullptr;

void StoreNotice::Awake() {
    instance = this;
    if (panel) {
        panel->SetActive(false);
    }
}

void StoreNotice::OnDestroy() {
    // Another notice may have taken the pointer since, so only its present holder clears it.
    if (instance == this) {
        instance = nullptr;
    }
}

void StoreNotice::Show(const std::string& text) {
    if (label) {
        label->text = text;
    }
    if (panel) {
        panel->SetActive(true);
    }
    left_ = showSeconds;
}

void StoreNotice::Update() {
    if (left_ > 0.0f) {
        left_ -= Time::unscaledDeltaTime();
        // While time is left the store is not asked; on the frame it runs out the next message is
        // taken at once.
        if (left_ > 0.0f) {
            return;
        }
        if (panel) {
            panel->SetActive(false);
        }
    }
    if (auto text = PlayerPrefs::Store().TakeNotice()) {
        Show(*text);
    }
}

}  // namespace kerbside
