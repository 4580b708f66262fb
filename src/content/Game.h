#pragma once

#include <optional>
#include <string>

namespace kerbside {

struct GameOptions {
    bool headless = false;
    int frames = 0;   // 0: until the player quits
    float dt = 0.0f;  // 0: real frame time (headless: 1/60)
    std::string dataDir;
    int scene = 0;
    int memoryMb = -1;  // < 0: the device's own
    bool verbose = false;
    int width = 1280;  // window size in points
    int height = 720;
    std::optional<bool> fullscreen;  // --fullscreen or --windowed: this run only
    bool gles = false;               // an OpenGL ES 3.0 context instead of desktop OpenGL 3.3
    std::string screenshot;          // PNG of the last frame, written when the run ends
    int bus = -1;            // >= 0: drive this bus (written as the selected bus before boot)
    std::string record;      // file to write the player's inputs to, one line per physics step
    std::string replay;      // file of recorded inputs to drive with instead of the player
    std::string gameData;    // folder of the game's data files instead of the built-in one
    std::string audioDump;   // WAV file to mix everything heard into
    bool debugDraw = false;  // draw colliders, triggers, wheel rays, contacts and markers
    bool adsNone = false;    // no advert is ever available (tests the "no video" paths)
    int mode = -1;           // >= 0: play this mode (written as the menu would before boot)
    int level = 0;           // > 0: that mode's current level
    int weather = -1;        // >= 0: play in this weather (written as the menu would)
    bool autodrive = false;  // the hands-free driver plays the level
    int stateEvery = 0;      // > 0: log the run's state hashes every this many frames
};

// Sets up the engine with the game's scenes and runs it; returns the process exit code.
int RunGame(const GameOptions& options);

}  // namespace kerbside
