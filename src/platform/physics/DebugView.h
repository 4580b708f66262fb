#pragma once

namespace kerbside {

// The debug view (--debug-draw): when on, the physics world draws its colliders, triggers,
// wheel rays and contacts as debug lines each frame, and editor markers show themselves.
struct DebugView {
    static bool enabled;
};

}  // namespace kerbside
