/*
 * Records the player's driving input as text, one line per physics step, or plays such a text back
 * through GamePlay and DriveInput. The Configure functions store the mode, file or recording in a
 * process-wide slot, and Awake copies the mode from there, so they must be called before the
 * recorder wakes. FixedUpdate then writes or applies one step. FormatStep and Load are the two
 * halves of the same text format and must change together. Note reaches the running recorder
 * through active_ and queues one-time buttons until the next recorded step.
 */
#include "level/InputRecorder.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <sstream>
#include <utility>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "bus/SimpleCarController.h"
#include "core/PrefKeys.h"
#include "level/GamePlay.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"

namespace kerbside {

InputRecorder* InputRecorder::active_ = nullptr;

namespace {

// The second word is the format version. Load compares both words with this constant, so changing
// it makes it reject the files written before.
constexpr const char* kHeader = "kerbside-input 1";
// An hour of driving is a few megabytes; anything far larger is not a recording.
constexpr std::uintmax_t kMaxRecordingBytes = 64u << 20;

struct Configured {
    InputRecorder::Mode mode = InputRecorder::Mode::Off;
    std::filesystem::path file;
    InputRecording recording;
};
// Held in a function-local static, so the choice outlives any one recorder. ReplayStep reads the
// recording from here on each step, so replacing it during a replay changes what is played.
Configured& configured() {
    static Configured c;
    return c;
}

// These names are the file format: renaming one makes Load reject the recordings that use it. A
// new InputAction needs a row here, or it is written as "?", which Load refuses.
constexpr std::array<std::pair<InputAction, const char*>, 10> kActionNames{{
    {InputAction::ChangeDirection, "ChangeDirection"},
    {InputAction::ChangeCamera, "ChangeCamera"},
    {InputAction::ToggleLeftIndicator, "ToggleLeftIndicator"},
    {InputAction::ToggleRightIndicator, "ToggleRightIndicator"},
    {InputAction::ToggleDoubleIndicator, "ToggleDoubleIndicator"},
    {InputAction::ToggleHeadLights, "ToggleHeadLights"},
    {InputAction::HornOn, "HornOn"},
    {InputAction::HornOff, "HornOff"},
    {InputAction::OpenDoors, "OpenDoors"},
    {InputAction::ChangeControls, "ChangeControls"},
}};

const char* ActionName(InputAction action) {
    for (const auto& [a, name] : kActionNames) {
        if (a == action) {
            return name;
        }
    }
    return "?";
}

std::optional<InputAction> ActionFromName(const std::string& name) {
    for (const auto& [a, n] : kActionNames) {
        if (name == n) {
            return a;
        }
    }
    return std::nullopt;
}

// The whole text has to be a number: "1.5x" and an empty field fail. from_chars ignores the
// locale, so the decimal separator is a point on every machine.
bool ParseFloat(const std::string& text, float& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc{} && ptr == end;
}

// As with ParseFloat, leftover characters fail, and so does a number outside the range of int. The
// value is left as it was when no number could be read.
bool ParseInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc{} && ptr == end;
}

// Digits fill the targets from left to right, so the caller's order must match FormatStep's. A bad
// digit can leave earlier targets written: "10x1" sets two before failing. Load then drops the
// whole step.
bool ParseBits(const std::string& text, std::array<bool*, 4> bits) {
    if (text.size() != 4) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (text[i] != '0' && text[i] != '1') {
            return false;
        }
        *bits[i] = text[i] == '1';
    }
    return true;
}

char Bit(bool b) {
    return b ? '1' : '0';
}

}  // namespace

// Accelerate and left held, no keys, wheel 12.5, tilt 0.25 and a change to scheme 2 give "1010
// 0000 12.5 0.25 ChangeControls:2". Plain {} prints the shortest text that reads back as the same
// float, so a replay gets the exact recorded values.
std::string InputRecording::FormatStep(const InputStep& s) {
    std::string line =
        fmt::format("{}{}{}{} {}{}{}{} {} {}", Bit(s.accelerate), Bit(s.brake), Bit(s.left),
                    Bit(s.right), Bit(s.devices.up), Bit(s.devices.down), Bit(s.devices.left),
                    Bit(s.devices.right), s.devices.wheelAngle, s.devices.tiltX);
    for (const auto& [action, argument] : s.actions) {
        line += ' ';
        line += ActionName(action);
        // Only this action carries its argument into the file; for the others Load yields 0.
        if (action == InputAction::ChangeControls) {
            line += fmt::format(":{}", argument);
        }
    }
    return line;
}

std::optional<InputRecording> InputRecording::Load(const std::filesystem::path& file,
                                                   std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        error = fmt::format("{}: is a folder, not a recording", file.string());
        return std::nullopt;
    }
    // If the size cannot be read, ec is set and the check is skipped; opening the file below then
    // decides whether it is usable.
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (!ec && size > kMaxRecordingBytes) {
        error = fmt::format("{}: {} bytes is too large for a recording (at most {} MB)",
                            file.string(), size, kMaxRecordingBytes >> 20);
        return std::nullopt;
    }
    std::ifstream in(file);
    if (!in) {
        error = fmt::format("{}: cannot be read", file.string());
        return std::nullopt;
    }
    InputRecording rec;
    std::string line;
    int lineNo = 1;
    // Captures lineNo by reference, so each error names the line being read when it is raised.
    auto fail = [&](const std::string& problem) {
        error = fmt::format("{}:{}: {}", file.string(), lineNo, problem);
        return std::nullopt;
    };
    if (!std::getline(in, line)) {
        return fail("empty file; expected the header \"" + std::string(kHeader) + " bus control\"");
    }
    {
        std::istringstream head(line);
        std::string magic, version, bus, control;
        head >> magic >> version >> bus >> control;
        // "kerbside-input 1 3 2" gives bus 3 and control 2. A missing field stays an empty string,
        // which ParseInt rejects.
        if (magic + " " + version != kHeader || !ParseInt(bus, rec.bus) ||
            !ParseInt(control, rec.control) || rec.bus < 0 || rec.control < 0) {
            return fail("bad header; expected \"" + std::string(kHeader) + " <bus> <control>\"");
        }
    }
    while (std::getline(in, line)) {
        ++lineNo;
        // Blank lines make no step but are still counted, so line numbers in errors match the
        // file.
        if (line.empty()) {
            continue;
        }
        std::istringstream fields(line);
        std::string held, keys, wheel, tilt;
        fields >> held >> keys >> wheel >> tilt;
        InputStep step;
        if (!ParseBits(held, {&step.accelerate, &step.brake, &step.left, &step.right})) {
            return fail("held buttons must be four 0/1 digits (accelerate brake left right)");
        }
        if (!ParseBits(keys, {&step.devices.up, &step.devices.down, &step.devices.left,
                              &step.devices.right})) {
            return fail("keys must be four 0/1 digits (up down left right)");
        }
        if (!ParseFloat(wheel, step.devices.wheelAngle) || !ParseFloat(tilt, step.devices.tiltX)) {
            return fail("wheel angle and tilt must be numbers");
        }
        std::string word;
        while (fields >> word) {
            const auto colon = word.find(':');
            int argument = 0;
            if (colon != std::string::npos && !ParseInt(word.substr(colon + 1), argument)) {
                return fail("bad argument in \"" + word + "\"");
            }
            // Without a colon, find returns npos and substr takes the whole word.
            // "ChangeControls:2" splits into the name and the argument 2.
            auto action = ActionFromName(word.substr(0, colon));
            if (!action) {
                return fail("unknown button \"" + word + "\"");
            }
            step.actions.emplace_back(*action, argument);
        }
        rec.steps.push_back(std::move(step));
    }
    return rec;
}

bool InputRecorder::ConfigureRecord(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        error = fmt::format("{}: is a folder; --record needs a file to write", file.string());
        return false;
    }
    // Appending tries the path without emptying a file that is there: the gameplay scene
    // truncates it when the recording starts.
    if (!std::ofstream(file, std::ios::app)) {
        error = fmt::format("{}: cannot be written: {}", file.string(), std::strerror(errno));
        return false;
    }
    // The recording is left empty here, and ConfigureReplay leaves the file empty: each mode uses
    // just its own half of the slot.
    configured() = {Mode::Record, file, {}};
    return true;
}

void InputRecorder::ConfigureReplay(InputRecording recording) {
    configured() = {Mode::Replay, {}, std::move(recording)};
}

void InputRecorder::ConfigureOff() {
    configured() = {};
}

InputRecorder::Mode InputRecorder::configuredMode() {
    return configured().mode;
}

void InputRecorder::Note(InputAction action, int argument) {
    // Outside record mode the press is dropped, so buttons that ReplayStep presses itself are not
    // queued again.
    if (active_ && active_->mode_ == Mode::Record) {
        active_->pending_.emplace_back(action, argument);
    }
}

bool InputRecorder::replaying() {
    return active_ && active_->mode_ == Mode::Replay;
}

void InputRecorder::Awake() {
    // Set even when the mode is Off or the file fails to open; Note and replaying check mode_ as
    // well.
    active_ = this;
    mode_ = configured().mode;
    if (mode_ == Mode::Record) {
        out_.open(configured().file, std::ios::trunc);
        if (!out_) {
            spdlog::error("Cannot write the input recording {}", configured().file.string());
            mode_ = Mode::Off;
            return;
        }
        // The header is written now, so bus has to be set before Awake runs. The scheme comes from
        // the saved setting, passed through GamePlay::ControlScheme.
        const int control =
            static_cast<int>(GamePlay::ControlScheme(PlayerPrefs::GetInt(keys::ControlIndex, 0)));
        out_ << kHeader << ' ' << bus << ' ' << control << '\n';
    }
}

void InputRecorder::OnDestroy() {
    // The replayed devices live in DriveInput, not in this object, so they have to be cleared here
    // or they would outlast the replay.
    if (mode_ == Mode::Replay) {
        DriveInput::ClearReplay();
        const Vector3 p = lastBusPosition_;
        spdlog::info("Replay ended after {} steps: bus at {:.4f} {:.4f} {:.4f}", step_, p.x, p.y,
                     p.z);
    }
    out_.close();
    // A newer recorder may have taken over active_ already; it must not be unhooked by the older
    // one's end.
    if (active_ == this) {
        active_ = nullptr;
    }
}

void InputRecorder::FixedUpdate() {
    // Taken before this step's input is applied. OnDestroy logs this copy, so it needs no live
    // bus.
    if (const SimpleCarController* bus = SimpleCarController::Instance) {
        lastBusPosition_ = bus->transform()->position();
    }
    if (mode_ == Mode::Record) {
        RecordStep();
    } else if (mode_ == Mode::Replay) {
        ReplayStep();
    }
}

void InputRecorder::RecordStep() {
    InputStep step;
    if (const GamePlay* g = GamePlay::instance) {
        step.accelerate = g->Accelerate;
        step.brake = g->Brake;
        step.left = g->Left;
        step.right = g->Right;
    }
    step.devices = DriveInput::Live();
    // Takes the presses queued since the last step. A moved-from vector has an unspecified
    // content, so clear makes it surely empty for the next one.
    step.actions = std::move(pending_);
    pending_.clear();
    out_ << InputRecording::FormatStep(step) << '\n';
    // The stream is buffered, so a full disk may show up some steps after the line that did not
    // fit. Recording ends here, but the level plays on.
    if (!out_) {
        spdlog::error("The input recording {} stopped at step {}: it cannot be written any more",
                      configured().file.string(), step_);
        mode_ = Mode::Off;
    }
    ++step_;
}

void InputRecorder::ReplayStep() {
    const auto& steps = configured().recording.steps;
    GamePlay* g = GamePlay::instance;
    // Done once, before the first step is applied, so the recorded input meets the steering scheme
    // it was made with.
    if (step_ == 0 && g && static_cast<int>(g->AssignedControl) != configured().recording.control) {
        g->ChangeControls(configured().recording.control);
    }
    // With 500 steps, indices 0 to 499 are played and index 500 logs the end. From then on neutral
    // devices are fed and the buttons released on every step, so live input does not take over.
    // step_ keeps counting, so the total logged by OnDestroy includes these idle steps.
    if (step_ >= static_cast<int>(steps.size())) {
        if (!finished_) {
            finished_ = true;
            spdlog::info("Replay finished its {} steps", steps.size());
        }
        DriveInput::SetReplay({});
        if (g) {
            g->Accelerate = g->Brake = g->Left = g->Right = false;
        }
        ++step_;
        return;
    }
    const InputStep& s = steps[step_];
    if (g) {
        // One-time buttons run in recorded order and before the held ones, so the recorded held
        // state has the last word where both touch the same field.
        for (const auto& [action, argument] : s.actions) {
            switch (action) {
                case InputAction::ChangeDirection:
                    g->ChangeDirection();
                    break;
                case InputAction::ChangeCamera:
                    g->ChangeCamera();
                    break;
                case InputAction::ToggleLeftIndicator:
                    g->ToggleLeftIndicator();
                    break;
                case InputAction::ToggleRightIndicator:
                    g->ToggleRightIndicator();
                    break;
                case InputAction::ToggleDoubleIndicator:
                    g->ToggleDoubleIndicator();
                    break;
                case InputAction::ToggleHeadLights:
                    g->ToggleHeadLights();
                    break;
                case InputAction::HornOn:
                    g->ToggleHorn(true);
                    break;
                case InputAction::HornOff:
                    g->ToggleHorn(false);
                    break;
                case InputAction::OpenDoors:
                    g->OpenDoors();
                    break;
                case InputAction::ChangeControls:
                    g->ChangeControls(argument);
                    break;
            }
        }
        g->Accelerate = s.accelerate;
        g->ToogleBrake(s.brake);
        g->Left = s.left;
        g->Right = s.right;
    }
    // Fed even when there is no GamePlay; in that case the step's buttons are skipped and the
    // replay still advances, staying in time with the physics steps.
    DriveInput::SetReplay(s.devices);
    ++step_;
}

}  // namespace kerbside
