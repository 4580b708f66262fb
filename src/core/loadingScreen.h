#pragma once

#include "platform/object/Behaviour.h"

namespace kerbside {

class Image;

// A cosmetic loading bar: it eases towards full on unscaled time and stops at 0.9.
class loadingScreen : public Behaviour {
public:
    Image* fillbar = nullptr;
    float speed = 2.0f;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void fillbarme();

private:
    void ResetBar();
    bool is_fill = false;
};

}  // namespace kerbside
