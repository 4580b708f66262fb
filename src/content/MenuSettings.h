#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kerbside {

// The menu's settings from data/menu.json: web addresses, the share message and the texts of
// the return reminders.
struct MenuSettings {
    std::string privacyPolicyUrl;
    std::string storeUrl;
    std::string shareSubject;
    std::string shareMessage;
    std::string reminderTitle;
    std::vector<std::string> reminderMessages;
};

// Parses and checks the settings. On a problem, `error` is one line naming the file, the
// field and what is wrong, and the settings that could be read are kept (the rest empty).
MenuSettings ParseMenuSettings(const std::string& text, const std::string& file,
                               std::string& error);
// The settings of the game's data folder, read once; a problem is logged once, and what
// could not be read stays empty (its buttons do nothing, no reminders are scheduled).
const MenuSettings& GameMenuSettings();

}  // namespace kerbside
