/*
 * Turns touches into pointer calls on controls. PollEvents keeps one press record per finger from
 * its beginning to its end; RaycastUI finds the graphic hit and HandlerOf the control that answers
 * for it. IsPointerOverGameObject reads those records, so a finger is known only once a poll has
 * seen it begin. Controls are held through Ref and fetched again before each use, since one may
 * have gone between polls.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace kerbside {
namespace {

// The control that handles touches on `graphic`: the nearest selectable at or above it.
Selectable* HandlerOf(Graphic* graphic) {
    return graphic ? graphic->GetComponentInParent<Selectable>() : nullptr;
}

}  // namespace

Graphic* EventSystem::RaycastUI(const Vector2& screen) {
    std::vector<Canvas*> canvases = Canvas::AllSorted();
    std::vector<Graphic*> graphics;
    // Canvases and graphics both come in drawing order, so going backwards meets the topmost first
    // and the first hit wins.
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        graphics.clear();
        (*c)->CollectGraphics(graphics);
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
            if (!(*g)->BlocksTouches()) {
                continue;
            }
            RectTransform* rt = (*g)->rectTransform();
            if (rt && rt->ContainsScreenPoint(screen)) {
                return *g;
            }
        }
    }
    return nullptr;
}

bool EventSystem::IsPointerOverGameObject(int fingerId) {
    if (!Engine::HasCurrent()) {
        return false;
    }
    EventSystem* self = Engine::Current().FindModule<EventSystem>();
    if (!self) {
        return false;
    }
    // A negative id means the mouse, tested where it is now. A finger is answered from where its
    // press began, even if it has since slid off the UI.
    if (fingerId < 0) {
        return RaycastUI(Input::mousePosition()) != nullptr;
    }
    for (const Press& p : self->presses_) {
        if (p.fingerId == fingerId) {
            return p.overUI;
        }
    }
    return false;
}

void EventSystem::PollEvents() {
    Input::Sync();
    const std::vector<Touch>& touches = Input::touches();
    // Presses whose touch vanished without an end (input reset, focus lost).
    for (auto it = presses_.begin(); it != presses_.end();) {
        bool alive = std::any_of(touches.begin(), touches.end(),
                                 [&](const Touch& t) { return t.fingerId == it->fingerId; });
        if (!alive) {
            // The control still gets its release, with `over` false so that it does not count as
            // let go on the control.
            if (Selectable* target = it->target.Get()) {
                target->OnPointerUp(it->fingerId, Vector2(-1.0f), false);
            }
            it = presses_.erase(it);
        } else {
            ++it;
        }
    }
    for (const Touch& t : touches) {
        auto press = std::find_if(presses_.begin(), presses_.end(),
                                  [&](const Press& p) { return p.fingerId == t.fingerId; });
        switch (t.phase) {
            case TouchPhase::Began: {
                // A repeated Began for a held finger is ignored, which keeps the records at one
                // per finger.
                if (press != presses_.end()) {
                    break;
                }
                Graphic* hit = RaycastUI(t.position);
                Selectable* target = HandlerOf(hit);
                // A disabled control gets no calls for this press, but the record is still made
                // with `overUI` true, so the touch does not fall through to the 3D view.
                if (target && !(target->isActiveAndEnabled() && target->IsInteractable())) {
                    target = nullptr;
                }
                // Stored before OnPointerDown, so a query made inside that call already finds the
                // press.
                presses_.push_back({t.fingerId, Ref<Selectable>(target), hit != nullptr});
                if (target) {
                    target->OnPointerDown(t.fingerId, t.position);
                }
                break;
            }
            case TouchPhase::Moved:
                if (press != presses_.end()) {
                    if (Selectable* target = press->target.Get()) {
                        // Drags go to the control that was pressed, wherever the finger is now.
                        target->OnPointerDrag(t.fingerId, t.position);
                    }
                }
                break;
            case TouchPhase::Stationary:
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (press != presses_.end()) {
                    Selectable* target = press->target.Get();
                    // The target is read first because erasing invalidates `press`; the record is
                    // gone by the time OnPointerUp runs.
                    presses_.erase(press);
                    if (target) {
                        RectTransform* rt = target->GetComponent<RectTransform>();
                        // A cancelled touch is never `over`, even inside the rectangle.
                        bool over = t.phase == TouchPhase::Ended && rt &&
                                    rt->ContainsScreenPoint(t.position);
                        target->OnPointerUp(t.fingerId, t.position, over);
                    }
                }
                break;
        }
    }
    Selectable* hover =
        Input::mousePresent() ? HandlerOf(RaycastUI(Input::mousePosition())) : nullptr;
    if (hover != hovered_.Get()) {
        if (Selectable* old = hovered_.Get()) {
            old->SetHovered(false);
        }
        hovered_ = Ref<Selectable>(hover);
    }
    if (hover) {
        // Repeated on each poll, so the highlight follows a control that becomes interactable or
        // stops being so under a resting mouse.
        hover->SetHovered(hover->IsInteractable());
    }
}

}  // namespace kerbside
