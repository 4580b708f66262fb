/*
 * Keeps each light's flag and its scene object in step, and blinks the green on request. The
 * Enable and Disable calls all go through Switch, which takes the flag and light as member
 * pointers so that the same pair can be switched on the second head. Blinking changes just the
 * object's visibility, never greenOn, so readers of the flag are unaffected by it.
 */
#include "signals/TLGraphicsControlMY.h"

#include "platform/object/GameObject.h"
#include "platform/time/Time.h"

namespace kerbside {

void TLGraphicsControlMY::Switch(bool TLGraphicsControlMY::*flag,
                                 GameObject* TLGraphicsControlMY::*light, bool on) {
    if (this->*flag == on) {
        return;
    }
    // The flag must change before the call is passed on: with two heads that name each other, the
    // call comes back here and ends at the test above.
    this->*flag = on;
    if (this->*light) {
        (this->*light)->SetActive(on);
    }
    if (twoSided && secondSide) {
        secondSide->Switch(flag, light, on);
    }
}

void TLGraphicsControlMY::EnableGreen() {
    Switch(&TLGraphicsControlMY::greenOn, &TLGraphicsControlMY::green, true);
}
void TLGraphicsControlMY::EnableYellow() {
    Switch(&TLGraphicsControlMY::yellowOn, &TLGraphicsControlMY::yellow, true);
}
void TLGraphicsControlMY::EnableRed() {
    Switch(&TLGraphicsControlMY::redOn, &TLGraphicsControlMY::red, true);
}
void TLGraphicsControlMY::DisableGreen() {
    Switch(&TLGraphicsControlMY::greenOn, &TLGraphicsControlMY::green, false);
}
void TLGraphicsControlMY::DisableYellow() {
    Switch(&TLGraphicsControlMY::yellowOn, &TLGraphicsControlMY::yellow, false);
}
void TLGraphicsControlMY::DisableRed() {
    Switch(&TLGraphicsControlMY::redOn, &TLGraphicsControlMY::red, false);
}

// The first interval is a lit one: at a rate of 0.5 the light goes dark after about 0.5 s and
// returns at about 1 s.
void TLGraphicsControlMY::FlickerGreen(float time, float rate) {
    flickerGreen = true;
    flickerTime = time;
    flickerRate = rate;
    flickerCurrent = rate;
}

void TLGraphicsControlMY::Update() {
    if (!flickerGreen) {
        return;
    }
    const float dt = Time::deltaTime();
    flickerTime -= dt;
    if (flickerTime <= 0.0f) {
        flickerGreen = false;
        flickerGreenCurrent = false;
        if (green) {
            green->SetActive(greenOn);
        }
        return;
    }
    flickerCurrent -= dt;
    if (flickerCurrent <= 0.0f) {
        flickerCurrent = flickerRate;
        flickerGreenCurrent = !flickerGreenCurrent;
        if (green) {
            // flickerGreenCurrent true is the dark half. Including greenOn keeps a green that was
            // switched off during the blinking from lighting up again.
            green->SetActive(greenOn && !flickerGreenCurrent);
        }
    }
}

}  // namespace kerbside
