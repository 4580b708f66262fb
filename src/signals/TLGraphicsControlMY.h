#pragma once

#include "platform/object/Behaviour.h"

namespace kerbside {

class GameObject;

// One lamp head with up to three lights; a light shows by showing its object. A two-sided
// head passes each switch on to its second head, which stops the chain once it already shows
// the state.
class TLGraphicsControlMY : public Behaviour {
public:
    GameObject* green = nullptr;
    GameObject* yellow = nullptr;
    GameObject* red = nullptr;
    bool greenOn = false;
    bool yellowOn = false;
    bool redOn = false;
    bool twoSided = false;
    TLGraphicsControlMY* secondSide = nullptr;

    // A requested green flicker: it blinks the green light every `flickerRate` seconds for
    // `flickerTime` seconds, then shows the green as its flag says and clears `flickerGreen`.
    bool flickerGreen = false;
    float flickerTime = 0.0f;
    float flickerRate = 0.0f;
    float flickerCurrent = 0.0f;
    bool flickerGreenCurrent = false;

    void EnableGreen();
    void EnableYellow();
    void EnableRed();
    void DisableGreen();
    void DisableYellow();
    void DisableRed();
    void FlickerGreen(float time, float rate);

    void Update() override;

private:
    void Switch(bool TLGraphicsControlMY::*flag, GameObject* TLGraphicsControlMY::*light, bool on);
};

}  // namespace kerbside
