#include <CLI/CLI.hpp>

#include "content/Game.h"

int main(int argc, char** argv) {
    kerbside::GameOptions options;
    CLI::App cli{"Kerbside: drive a city bus."};
    cli.add_flag("--headless", options.headless, "Run without window or sound");
    cli.add_option("--frames", options.frames, "Stop after this many frames");
    cli.add_option("--dt", options.dt, "Fixed frame time in seconds (default: real time)");
    cli.add_option("--data-dir", options.dataDir, "Folder for saved progress, log and analytics");
    cli.add_option("--scene", options.scene, "Build number of the first scene")
        ->check(CLI::Range(0, 2));
    cli.add_option("--memory-mb", options.memoryMb, "Pretend the device has this much memory");
    cli.add_flag("--verbose", options.verbose, "Log debug lines");
    cli.add_option("--audio-dump", options.audioDump, "Mix all sound played into this WAV file");
    CLI11_PARSE(cli, argc, argv);
    return kerbside::RunGame(options);
}
