/*
 * Defines the one shared debug view switch, off at start.
 */
#include "platform/physics/DebugView.h"

namespace kerbside {

bool DebugView::enabled = false;

}  // namespace kerbside
