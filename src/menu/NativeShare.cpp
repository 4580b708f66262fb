/*
 * Hands the subject and message to the share service and, if a toast is set, shows whether the
 * copy worked.
 */
#include "menu/NativeShare.h"

#include "menu/Toast.h"
#include "platform/services/Share.h"

namespace kerbside {

void NativeShare::Share() {
    const bool copied = Share::Text(subject, ShareMessage);
    if (toast) {
        toast->Show(copied ? "Message copied - paste it to share Kerbside"
                           : "Could not copy the message");
    }
}

}  // namespace kerbside
