#pragma once

#include <SDL.h>

namespace kerbside {

// How window coordinates (points, top-left origin) map to drawable pixels.
struct SdlViewport {
    float pixelsPerPointX = 1.0f;
    float pixelsPerPointY = 1.0f;
    int drawableWidth = 1280;
    int drawableHeight = 720;
};

// Turns one SDL input event into Input events. Touch events made up from the mouse and mouse
// events made up from touches are dropped, so nothing arrives twice. Returns whether the
// event was input.
bool FeedSdlInputEvent(const SDL_Event& event, const SdlViewport& viewport);

// Closes the game controllers opened on hot-plug.
void CloseSdlControllers();

}  // namespace kerbside
