#pragma once

#include "platform/object/Component.h"
#include "platform/time/Coroutine.h"
#include "platform/time/Invoker.h"

namespace kerbside {

// A component with an enabled switch, delayed calls and routines.
class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    // Calls `method` after `delay` seconds of game time; the member pointer names the call.
    template <class T>
    void Invoke(void (T::*method)(), float delay) {
        AddInvoke(method, delay, -1.0f);
    }
    // Calls `method` after `delay`, then every `rate` seconds, until cancelled.
    template <class T>
    void InvokeRepeating(void (T::*method)(), float delay, float rate) {
        AddInvoke(method, delay, rate < 0.0f ? 0.0f : rate);
    }
    template <class T>
    void CancelInvoke(void (T::*method)()) {
        Invoker::Current().Cancel(GetInstanceID(), InvokeKey::Of(method));
    }
    void CancelInvoke() { Invoker::Current().CancelAll(GetInstanceID()); }
    template <class T>
    bool IsInvoking(void (T::*method)()) const {
        return Invoker::Current().IsInvoking(GetInstanceID(), InvokeKey::Of(method));
    }
    bool IsInvoking() const { return Invoker::Current().IsInvoking(GetInstanceID()); }

    // Starts a routine owned by this behaviour; refused while the object is inactive.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(Coroutine routine);
    void StopAllCoroutines();

protected:
    bool SelfEnabled() const override { return enabled_; }

private:
    template <class T>
    void AddInvoke(void (T::*method)(), float delay, float rate) {
        T* self = dynamic_cast<T*>(this);
        Invoker::Current().Add(
            GetInstanceID(), InvokeKey::Of(method), [self, method] { (self->*method)(); }, delay,
            rate);
    }

    bool enabled_ = true;
};

}  // namespace kerbside
