#include "content/Game.h"

#include <SDL.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include <spdlog/spdlog.h>

#include "audio/GameSounds.h"
#include "content/BuildList.h"
#include "content/BusData.h"
#include "content/LevelData.h"
#include "content/RunState.h"
#include "content/StoreNoticeToast.h"
#include "content/city/CityData.h"
#include "core/ControlBindings.h"
#include "core/PlayerSettings.h"
#include "core/PrefKeys.h"
#include "level/AutoDriver.h"
#include "level/InputRecorder.h"
#include "level/LevelReport.h"
#include "menu/SettingsMenu.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/DebugView.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/scene/Engine.h"
#include "platform/services/AdService.h"
#include "platform/services/Analytics.h"
#include "platform/services/Application.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/Log.h"

namespace kerbside {
namespace {

std::atomic<bool> stopSignal{false};

void OnStopSignal(int) {
    stopSignal = true;
}

std::filesystem::path DefaultDataDir() {
    char* path = SDL_GetPrefPath("Kerbside", "Kerbside");
    if (!path) {
        return std::filesystem::current_path() / "kerbside-data";
    }
    std::filesystem::path dir(path);
    SDL_free(path);
    return dir;
}

// The window stays a few seconds with the game stopped, so the player reads why this run's
// progress is lost before it closes.
void TellOfUnsavedProgress(Engine& engine, const std::string& problem) {
    ShowStoreNotice("Your progress from this run could not be saved: " + problem +
                    ". The game closes in a moment.");
    Time::SetTimeScale(0.0f);
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::seconds(4);
    for (auto last = Clock::now(); Clock::now() < end;) {
        const auto now = Clock::now();
        engine.Step(std::chrono::duration<float>(now - last).count());
        last = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
}

}  // namespace

int RunGame(const GameOptions& options) {
    std::filesystem::path dataDir =
        options.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(options.dataDir);
    InitLogging(dataDir, options.verbose);
    spdlog::info("Kerbside {}; data in {}", Application::version(), dataDir.string());
    Analytics::SetSink(dataDir / "analytics.jsonl");
    LocalNotifications::SetFile(dataDir / "notifications.json");
    if (options.memoryMb >= 0) {
        SystemInfo::OverrideMemorySize(options.memoryMb);
    }
    // A closed terminal saves like any other stop; a file size limit fails the save instead
    // of killing the game.
    for (int stop : {SIGINT, SIGTERM, SIGHUP}) {
        std::signal(stop, OnStopSignal);
    }
    std::signal(SIGXFSZ, SIG_IGN);

    // The sound bank knows the game's clips before the audio system warms it up.
    RegisterGameSounds();
    Engine engine(EngineConfig{options.headless, dataDir});
    // Read once here; the settings panel changes them from then on.
    CurrentSettings() = ReadPlayerSettings(engine.prefs());
    CurrentSettings().fullscreenThisRun = options.fullscreen;
    CurrentBindings() = ReadControlBindings(engine.prefs());
    // Chosen here too, so a run that opens on a later scene draws at the player's preset.
    QualitySettings::SetQualityLevel(QualityLevelFor(CurrentSettings().quality));
    ApplySoundSettings(CurrentSettings());
    if (!options.audioDump.empty()) {
        engine.Module<AudioSystem>().StartDump(options.audioDump);
    }
    DebugView::enabled = options.debugDraw;
    engine.Module<AdService>().SetFill(!options.adsNone);
    if (!options.gameData.empty()) {
        SetGameDataDir(options.gameData);
    }
    spdlog::info("Game data from {}", GameDataDir().string());
    std::string error;
    if (!LoadBusCatalog(GameDataDir(), error)) {
        spdlog::error("{}", error);
        return 1;
    }
    // A broken city file is not fatal: the gameplay scene falls back to the starter streets,
    // and so do the levels, which are read next.
    if (!LoadCityCatalog(GameDataDir(), error)) {
        spdlog::error("{}", error);
    }
    if (!LoadLevelCatalog(GameDataDir(), error)) {
        spdlog::error("{}", error);
        return 1;
    }
    WriteLevelChoice(engine.prefs(), options.mode, options.level);
    if (options.weather >= 0) {
        engine.prefs().SetInt(keys::Weather, options.weather);
    }
    AutoDriver::Enable(options.autodrive);
    if (!options.replay.empty()) {
        auto recording = InputRecording::Load(options.replay, error);
        if (!recording) {
            spdlog::error("{}", error);
            return 1;
        }
        // Like --bus 99, a recording made with a bus the list does not have cannot be driven.
        const int buses = static_cast<int>(BusCatalog().size());
        if (recording->bus >= buses) {
            spdlog::error("{}:1: bus {} is not in the bus list (0 to {})", options.replay,
                          recording->bus, buses - 1);
            return 1;
        }
        engine.prefs().SetInt(keys::SelectedVehicle,
                              options.bus >= 0 ? options.bus : recording->bus);
        InputRecorder::ConfigureReplay(std::move(*recording));
    } else if (options.bus >= 0) {
        engine.prefs().SetInt(keys::SelectedVehicle, options.bus);
    }
    if (!options.record.empty() && !InputRecorder::ConfigureRecord(options.record, error)) {
        spdlog::error("{}", error);
        return 1;
    }
    if (!options.headless) {
        WindowOptions window;
        window.width = options.width;
        window.height = options.height;
        window.fullscreen = CurrentSettings().fullscreenNow();
        window.vsync = CurrentSettings().vsync;
        window.gles = options.gles;
        if (!engine.Module<Window>().Open(window)) {
            spdlog::error("Could not open the game window; --headless runs without one");
            return 1;
        }
        engine.Module<Window>().onFullscreenToggled = KeepFullscreenChoice;
    }
    ApplyPictureSettings(CurrentSettings());
    RegisterScenes(engine.scenes());
    engine.Boot(options.scene);

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    const float fixedDt = options.dt > 0.0f ? options.dt : (options.headless ? 1.0f / 60.0f : 0);
    // A headless hands-free run ends a second of frames after its level does.
    const bool endWithLevel = options.headless && options.autodrive;
    int framesAfterLevel = 0;
    for (int frame = 0; options.frames == 0 || frame < options.frames; ++frame) {
        if (engine.quitRequested() || stopSignal) {
            break;
        }
        if (endWithLevel && LevelReport::last() && ++framesAfterLevel > 60) {
            break;
        }
        auto now = Clock::now();
        float dt = fixedDt > 0.0f ? fixedDt : std::chrono::duration<float>(now - last).count();
        last = now;
        engine.Step(dt);
        if (options.stateEvery > 0 && (frame + 1) % options.stateEvery == 0) {
            spdlog::info("State at frame {}: {}", frame + 1, CurrentRunState(engine).ToString());
        }
    }
    if (!options.headless && !engine.prefs().Save()) {
        TellOfUnsavedProgress(engine, engine.prefs().saveProblem());
    }
    if (!options.screenshot.empty()) {
        Renderer* renderer = engine.FindModule<Renderer>();
        if (!renderer || !renderer->SaveScreenshot(options.screenshot)) {
            spdlog::warn("No screenshot: nothing was drawn (headless runs draw nothing)");
        }
    }
    engine.Shutdown();  // saves, or tries once more
    if (auto* audio = engine.FindModule<AudioSystem>()) {
        audio->FinishDump();
    }
    spdlog::info("Stopped after {} frames at game time {:.3f} s", Time::frameCount(),
                 Time::timeAsDouble());
    if (engine.prefs().hasUnsavedChanges()) {
        spdlog::error("This run's progress was not saved: {}", engine.prefs().saveProblem());
        return 1;
    }
    if (endWithLevel && LevelReport::last() && !LevelReport::last()->completed) {
        return 3;
    }
    return 0;
}

}  // namespace kerbside
