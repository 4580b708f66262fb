#pragma once

#include <string>

namespace kerbside {

// Sharing a plain-text message. The desktop has no share sheet, so the message goes to the
// clipboard and the caller tells the player so.
class Share {
public:
    // False when the clipboard refused the text.
    static bool Text(const std::string& subject, const std::string& message);
    // The last text handed over (headless runs have no clipboard).
    static const std::string& lastText();
};

}  // namespace kerbside
