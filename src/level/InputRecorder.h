#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bus/DriveInput.h"
#include "platform/object/Behaviour.h"
#include "platform/object/Math.h"

namespace kerbside {

// The driving-control buttons that act once, as a recording names them.
enum class InputAction {
    ChangeDirection,
    ChangeCamera,
    ToggleLeftIndicator,
    ToggleRightIndicator,
    ToggleDoubleIndicator,
    ToggleHeadLights,
    HornOn,
    HornOff,
    OpenDoors,
    ChangeControls,  // with the scheme index
};

// One physics step of the player's input: the held buttons, the devices, and the buttons
// pressed since the step before.
struct InputStep {
    bool accelerate = false;
    bool brake = false;
    bool left = false;
    bool right = false;
    DriveDevices devices;
    std::vector<std::pair<InputAction, int>> actions;
};

// A whole recording: the bus and steering scheme it was made with, then one entry per step.
struct InputRecording {
    int bus = 0;
    int control = 0;
    std::vector<InputStep> steps;

    // Text form: a header line, then one line per step. Errors name the line and the problem.
    static std::optional<InputRecording> Load(const std::filesystem::path& file,
                                              std::string& error);
    static std::string FormatStep(const InputStep& step);
};

// Writes the player's input every physics step (record), or feeds a recording back in its
// place (replay). Sits on the level controller's object, so its step runs before the bus's.
class InputRecorder : public Behaviour {
public:
    enum class Mode { Off, Record, Replay };

    // Chosen on the command line before the gameplay scene is built.
    // False, with the reason, when the file cannot be written.
    static bool ConfigureRecord(const std::filesystem::path& file, std::string& error);
    static void ConfigureReplay(InputRecording recording);
    static void ConfigureOff();
    static Mode configuredMode();

    // A one-time button of the driving controls was pressed; a recording notes it.
    static void Note(InputAction action, int argument = 0);
    static bool replaying();

    // The number of the bus the level drives, set with the scene; a recording's header names it.
    int bus = 0;

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    int stepIndex() const { return step_; }

private:
    void RecordStep();
    void ReplayStep();

    static InputRecorder* active_;
    Mode mode_ = Mode::Off;
    std::ofstream out_;
    std::vector<std::pair<InputAction, int>> pending_;
    int step_ = 0;
    Vector3 lastBusPosition_{0.0f};
    bool applying_ = false;
    bool finished_ = false;
};

}  // namespace kerbside
