#pragma once

#include <string>

#include "platform/object/Behaviour.h"

namespace kerbside {

class Toast;

// Shares a message about the game. On the desktop it goes to the clipboard, and a toast tells
// the player so.
class NativeShare : public Behaviour {
public:
    std::string subject;
    std::string ShareMessage;
    Toast* toast = nullptr;

    void Share();
};

}  // namespace kerbside
