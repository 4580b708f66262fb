#pragma once

#include <string>

namespace kerbside {

class StoreNotice;

// A toast across the top of the screen for the saved-progress store's messages, on a canvas of
// its own above every other. Hidden until there is something to say.
StoreNotice* BuildStoreNotice();

// Shows a message at once in the active scene's toast, building one if the scene has none.
void ShowStoreNotice(const std::string& text);

}  // namespace kerbside
