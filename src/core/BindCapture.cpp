/*
 * Keeps one shared wait flag and the number of the frame the wait ended in, so takesInput stays
 * true for the rest of that frame.
 */
#include "core/BindCapture.h"

#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace kerbside {

bool BindCapture::waiting_ = false;
int BindCapture::endedFrame_ = -1;

namespace {
int Frame() {
    return Engine::HasCurrent() ? Time::frameCount() : 0;
}
}  // namespace

void BindCapture::Begin() {
    waiting_ = true;
}

void BindCapture::End() {
    // An End with no wait running must not stamp the frame, or takesInput would hold the input
    // back for nothing.
    if (waiting_) {
        endedFrame_ = Frame();
    }
    waiting_ = false;
}

bool BindCapture::takesInput() {
    return waiting_ || endedFrame_ == Frame();
}

}  // namespace kerbside
