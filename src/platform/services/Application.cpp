/*
 * Answers the game's questions about the app and the device from SDL, the system and a few static
 * settings. Those settings belong to the process, not to an Engine, so they carry over from one
 * engine to the next. OpenURL and Quit do consult the running engine, and check first that there
 * is one.
 */
#include "platform/services/Application.h"

#include <SDL.h>
#include <spdlog/spdlog.h>
#include <unistd.h>
#include <algorithm>
#include <fstream>

#include "BuildInfo.h"
#include "platform/scene/Engine.h"

namespace kerbside {
namespace {
// Negative means no override, so 0 is a size that can be pretended.
int memoryOverride = -1;
}

int QualitySettings::level_ = 5;
int Screen::sleepTimeout_ = Screen::SystemSetting;

std::string Application::version() {
    return build::kVersion;
}

std::filesystem::path Application::executableDir() {
    char* base = SDL_GetBasePath();
    if (!base) {
        return {};
    }
    std::filesystem::path dir(base);
    // SDL hands over ownership of the string, so it is freed once the path has copied it.
    SDL_free(base);
    return dir;
}

bool Application::OpenURL(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        spdlog::warn("Not opening '{}': only web addresses are opened", url);
        return false;
    }
    if (Engine::HasCurrent() && Engine::Current().config().headless) {
        spdlog::info("Would open {} (headless)", url);
        return true;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        spdlog::warn("Could not open {}: {}", url, SDL_GetError());
        return false;
    }
    return true;
}

void Application::Quit() {
    if (Engine::HasCurrent()) {
        Engine::Current().RequestQuit();
    }
}

int SystemInfo::systemMemorySize() {
    return memoryOverride >= 0 ? memoryOverride : SDL_GetSystemRAM();
}

void SystemInfo::OverrideMemorySize(int megabytes) {
    memoryOverride = megabytes;
}

double SystemInfo::residentMemoryMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    // The file counts in pages: 25600 resident pages of 4096 bytes make 100 MB. If it cannot be
    // read, resident stays 0.
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

int QualitySettings::GetQualityLevel() {
    return level_;
}

void QualitySettings::SetQualityLevel(int level) {
    level_ = level;
    spdlog::info("Quality level {}", level);
}

float QualitySettings::renderScale_ = 1.0f;

float QualitySettings::renderScale() {
    return renderScale_;
}

void QualitySettings::SetRenderScale(float scale) {
    renderScale_ = std::clamp(scale, 0.5f, 1.0f);
}

int Screen::width_ = 1920;
int Screen::height_ = 1080;

int Screen::width() {
    return width_;
}

int Screen::height() {
    return height_;
}

void Screen::SetSize(int width, int height) {
    // Kept at 1 or more so that a ratio of the two sides never divides by zero.
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
}

int Screen::sleepTimeout() {
    return sleepTimeout_;
}

void Screen::SetSleepTimeout(int timeout) {
    sleepTimeout_ = timeout;
    // Any value other than NeverSleep lets the screen saver run again.
    if (timeout == NeverSleep) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

}  // namespace kerbside
