/*
 * Joins a subject and message into one text and hands it to the SDL clipboard, or in headless runs
 * only logs the subject.
 */
#include "platform/services/Share.h"

#include <SDL.h>
#include <spdlog/spdlog.h>

#include "platform/scene/Engine.h"

namespace kerbside {
namespace {
std::string last;
}

bool Share::Text(const std::string& subject, const std::string& message) {
    // Stored first, so lastText() returns it even when the clipboard refuses.
    last = subject.empty() ? message : subject + "\n" + message;
    if (Engine::HasCurrent() && Engine::Current().config().headless) {
        spdlog::info("Share (headless, no clipboard): {}", subject);
        return true;
    }
    if (SDL_SetClipboardText(last.c_str()) != 0) {
        spdlog::warn("Could not copy the share message: {}", SDL_GetError());
        return false;
    }
    return true;
}

const std::string& Share::lastText() {
    return last;
}

}  // namespace kerbside
