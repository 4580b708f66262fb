#include "platform/ui/CanvasSystem.h"

#include "platform/ui/Canvas.h"

namespace kerbside {

const UIDrawList& CanvasSystem::UiDrawData() {
    list_.Clear();
    for (Canvas* canvas : Canvas::AllSorted()) {
        canvas->BuildDrawList(list_);
    }
    ++list_.version;
    return list_;
}

}  // namespace kerbside
