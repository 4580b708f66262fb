/*
 * Draws all canvases into a scratch list, then swaps it in and raises the version only when the
 * drawing differs, so an equal version means equal content.
 */
#include "platform/ui/CanvasSystem.h"

#include <utility>

#include "platform/ui/Canvas.h"

namespace kerbside {

const UIDrawList& CanvasSystem::UiDrawData() {
    building_.Clear();
    for (Canvas* canvas : Canvas::AllSorted()) {
        canvas->BuildDrawList(building_);
    }
    if (!building_.SameDrawing(list_)) {
        std::swap(building_.vertices, list_.vertices);
        std::swap(building_.indices, list_.indices);
        std::swap(building_.commands, list_.commands);
        ++list_.version;
    }
    return list_;
}

}  // namespace kerbside
