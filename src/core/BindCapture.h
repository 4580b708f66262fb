#pragma once

namespace kerbside {

// While the settings wait for a key or a gamepad input to bind, the press is theirs: the
// level's shortcuts and the panels' keyboard moves leave the frame's input alone, also in the
// frame the wait ends.
class BindCapture {
public:
    static void Begin();
    static void End();
    static bool waiting() { return waiting_; }
    static bool takesInput();

private:
    static bool waiting_;
    static int endedFrame_;
};

}  // namespace kerbside
