#pragma once

namespace kerbside {

// Set when there is no display and no xvfb-run to make one; drawing tests skip then.
extern bool displayUnavailable;

}  // namespace kerbside
