#pragma once

#include "platform/object/GameObject.h"

// Small helpers shared by the files that make up the level controller.
namespace kerbside::gameplay {

inline void Show(GameObject* object, bool shown) {
    if (object) {
        object->SetActive(shown);
    }
}

inline bool Showing(const GameObject* object) {
    return object && object->activeSelf();
}

}  // namespace kerbside::gameplay
