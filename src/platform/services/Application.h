#pragma once

#include <filesystem>
#include <string>

namespace kerbside {

// What the game asks of the app and the device.
class Application {
public:
    static std::string version();  // from the build
    // The folder holding the running program (empty if the system cannot say).
    static std::filesystem::path executableDir();
    // Opens a web page in the system browser; anything but an http(s) address is refused.
    static bool OpenURL(const std::string& url);
    static void Quit();
};

class SystemInfo {
public:
    // Device memory in MB, from SDL; tests and `--memory-mb` may pretend another size.
    static int systemMemorySize();
    static void OverrideMemorySize(int megabytes);  // < 0 clears the override
    // This process's resident memory in MB (0 where the system does not say), for soaks.
    static double residentMemoryMb();
};

class QualitySettings {
public:
    static int GetQualityLevel();
    static void SetQualityLevel(int level);
    // The share of the window's pixels the 3D view is drawn at (0.5 to 1), on top of what
    // the quality level takes away; the UI is always drawn at full size.
    static float renderScale();
    static void SetRenderScale(float scale);

private:
    static float renderScale_;
    static int level_;
};

class Screen {
public:
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
    // Size of the drawable area in pixels (the window's, or a fixed size without one).
    static int width();
    static int height();
    static void SetSize(int width, int height);
    static int sleepTimeout();
    // NeverSleep keeps the display from dimming or locking while the game runs.
    static void SetSleepTimeout(int timeout);

private:
    static int sleepTimeout_;
    static int width_;
    static int height_;
};

}  // namespace kerbside
