/*
 * Copies the level clock into its label when called, leaving the text alone if either is absent.
 */
#include "level/TimeRemainingAnim.h"

#include <string>

#include "level/GamePlay.h"
#include "platform/ui/Text.h"

namespace kerbside {

void TimeRemainingAnim::UpdateTime() {
    if (TimeRemaining && GamePlay::instance) {
        TimeRemaining->text = std::to_string(GamePlay::instance->time);
    }
}

}  // namespace kerbside
