/*
 * Turns the command line into one GameOptions value and hands it to RunGame, whose result becomes
 * the exit code. Options are bound by reference to its fields or to locals such as size and ads,
 * so these must outlive the parse that writes them. Validators refuse bad text during the parse,
 * which lets the steps after it derive the remaining fields without checking again.
 */
#include <CLI/CLI.hpp>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "content/Game.h"

int main(int argc, char** argv) {
    kerbside::GameOptions options;
    CLI::App cli{"Kerbside: drive a city bus."};
    cli.add_flag("--headless", options.headless, "Run without window or sound");
    cli.add_option("--frames", options.frames, "Stop after this many frames (0: never)")
        ->check([](const std::string& s) {
            char* end = nullptr;
            const long long frames = std::strtoll(s.c_str(), &end, 10);
            // Empty text needs its own test, since strtoll gives 0 for it with end at the
            // terminator. Trailing characters, as in "10x", leave end short of the terminator, and
            // a number too big for long long saturates and so fails the INT_MAX test.
            if (s.empty() || *end != '\0' || frames < 0 || frames > INT_MAX) {
                return std::string("must be a whole number of frames, 0 to run until stopped");
            }
            // To CLI11 an empty string means the value passed; any other text is the error shown.
            return std::string();
        });
    cli.add_option("--dt", options.dt, "Fixed frame time in seconds (default: real time)")
        ->check([](const std::string& s) {
            // NaN compares false both ways, so a plain range check would let it through.
            char* end = nullptr;
            const float dt = std::strtof(s.c_str(), &end);
            // Overflow such as "1e99" becomes infinity, which isfinite refuses along with NaN.
            if (s.empty() || *end != '\0' || !std::isfinite(dt) || dt <= 0.0f) {
                return std::string("must be a finite number of seconds above 0, like 0.016");
            }
            return std::string();
        });
    cli.add_option("--data-dir", options.dataDir, "Folder for saved progress, log and analytics");
    cli.add_option("--scene", options.scene, "Build number of the first scene")
        ->check(CLI::Range(0, 3));
    cli.add_option("--memory-mb", options.memoryMb, "Pretend the device has this much memory");
    cli.add_flag("--verbose", options.verbose, "Log debug lines");
    // Both flags write the same field through callbacks that run only when the flag is given, so
    // with neither it keeps its initial value.
    auto* fullscreen = cli.add_flag(
        "--fullscreen", [&options](std::int64_t) { options.fullscreen = true; },
        "Start in desktop fullscreen (this run; the saved setting stays)");
    cli.add_flag(
           "--windowed", [&options](std::int64_t) { options.fullscreen = false; },
           "Start in a window (this run; the saved setting stays)")
        ->excludes(fullscreen);
    cli.add_flag("--gles", options.gles, "Draw through OpenGL ES 3.0, as on a phone");
    std::string size;
    cli.add_option("--size", size, "Window size, WIDTHxHEIGHT (default 1280x720)")
        ->check([](const std::string& s) {
            int w = 0, h = 0;
            char x = 0;
            std::istringstream in(s);
            // The eof test refuses trailing text: "1280x720" ends exactly after the height, while
            // "1280x720px" leaves "px" unread.
            if (!(in >> w >> x >> h) || (x != 'x' && x != 'X') || !in.eof() || w < 320 || h < 240 ||
                w > 16384 || h > 16384) {
                return std::string("expected WIDTHxHEIGHT, at least 320x240, like 1280x720");
            }
            return std::string();
        });
    cli.add_option("--screenshot", options.screenshot,
                   "Write a PNG of the last frame to this file (with --frames)");
    cli.add_option("--bus", options.bus, "Select this bus (0-5) before starting")
        ->check(CLI::Range(0, 5));
    cli.add_option("--record", options.record, "Record the driving inputs into this file");
    // The lookup by name needs --record to be registered already, as --level needs --mode below.
    cli.add_option("--replay", options.replay, "Drive with the inputs recorded in this file")
        ->excludes("--record");
    cli.add_option("--data", options.gameData, "Read the game's data files from this folder");
    cli.add_option("--audio-dump", options.audioDump, "Mix all sound played into this WAV file");
    cli.add_flag("--debug-draw", options.debugDraw,
                 "Draw colliders, triggers, wheel rays and contact points over the scene");
    std::string ads = "demo";
    cli.add_option("--ads", ads, "Adverts: demo (labelled stand-ins) or none (never available)")
        ->check(CLI::IsMember({"demo", "none"}));
    cli.add_option("--mode", options.mode,
                   "Play this mode: 0 free drive, 1 pick and drop, 2 parking, 3 route")
        ->check(CLI::Range(0, 3));
    cli.add_option("--level", options.level, "Play this level of the mode (1-15)")
        ->check(CLI::Range(1, 15))
        ->needs("--mode");
    cli.add_option("--weather", options.weather,
                   "Play in this weather: 0 day, 1 night and rain, 2 snow")
        ->check(CLI::Range(0, 2));
    cli.add_flag("--autodrive", options.autodrive, "Let the hands-free driver play the level");
    cli.add_option("--state-hash", options.stateEvery,
                   "Log hashes of the run's state every this many frames, to compare two runs")
        ->check(CLI::PositiveNumber);
    // On a parse error, and for --help, this macro prints the message and returns from main, so
    // nothing below runs.
    CLI11_PARSE(cli, argc, argv);
    options.adsNone = ads == "none";
    // A mode is played in the gameplay scene, number 2, but a --scene given explicitly wins, even
    // 0; hence the count rather than a test of the value.
    if (options.mode >= 0 && cli.count("--scene") == 0) {
        options.scene = 2;
    }
    if (!size.empty()) {
        char x = 0;
        // The validator has already accepted this text, so x only swallows the separator.
        std::istringstream(size) >> options.width >> x >> options.height;
    }
    return kerbside::RunGame(options);
}
