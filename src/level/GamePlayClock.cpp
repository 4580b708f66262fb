// The level clock of pick-and-drop and route levels: one step per second of game time.
#include <fmt/format.h>

#include "level/GamePlay.h"
#include "level/GamePlayParts.h"
#include "platform/ui/Text.h"

namespace kerbside {

using gameplay::Show;
using gameplay::Showing;

std::string GamePlay::ClockText(int seconds) {
    seconds = std::max(seconds, 0);
    return fmt::format("{:02}:{:02}", seconds / 60, seconds % 60);
}

void GamePlay::StartClock() {
    // One clock at a time: a revive while the last step is still pending must not add another.
    StopCoroutine(clock_);
    Show(ClockPanel, true);
    clock_ = StartCoroutine(LevelClock());
}

Routine GamePlay::LevelClock() {
    while (true) {
        const int t = time;
        if (t <= 1) {
            if (Showing(CountDownTime)) {
                Show(CountDownTime, false);
            }
            if (TimeDisplay) {
                TimeDisplay->text = "00:00";
            }
            if (OutcomeShown()) {
                co_return;
            }
            if (!OnceSpawn) {
                Show(RevivePanel, true);
                co_return;
            }
            FailLevel("time up");
            co_return;
        }
        time = t - 1;
        if (TimeDisplay) {
            TimeDisplay->text = ClockText(time);
        }
        Show(CountDownTime, time < 10);
        co_await WaitForSeconds{1.0f};
    }
}

}  // namespace kerbside
