/*
 * Loads the menu's settings from a JSON file and keeps them for the rest of the run.
 * GameMenuSettings reads the file on its first call and passes the text to ParseMenuSettings,
 * which takes the fields out through a Reader. A bad field becomes an empty value instead of
 * stopping the parse, and the first problem found ends up in the shared error string, so a broken
 * file gives one log line and whatever else was readable.
 */
#include "content/MenuSettings.h"

#include <fstream>
#include <optional>
#include <sstream>

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "content/BusData.h"

namespace kerbside {
namespace {

using json = nlohmann::json;

// Holds a reference to the caller's error string, so it must not outlive that string.
class Reader {
public:
    Reader(std::string file, std::string& error) : file_(std::move(file)), error_(error) {}

    // The first problem wins: once the string is filled, later calls change nothing. That is why
    // ParseMenuSettings clears it before the first read.
    void Fail(const std::string& field, const std::string& problem) {
        if (error_.empty()) {
            error_ = file_ + ": " + field + ": " + problem;
        }
    }

    std::string Text(const json& object, const std::string& path, const char* key) {
        const std::string field = path.empty() ? key : path + "." + key;
        auto it = object.find(key);
        if (it == object.end()) {
            Fail(field, "missing");
            return {};
        }
        if (!it->is_string() || it->get<std::string>().empty()) {
            Fail(field, "must be a non-empty text");
            return {};
        }
        return it->get<std::string>();
    }

    // Only web addresses: anything else could make the system open a file or run a program.
    std::string Address(const json& object, const char* key) {
        std::string url = Text(object, "", key);
        if (!url.empty() && url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
            Fail(key, "must be an http:// or https:// address");
            return {};
        }
        return url;
    }

    // The returned pointer points into the parsed document, so it is valid as long as that
    // document lives.
    const json* Object(const json& object, const char* key) {
        auto it = object.find(key);
        if (it == object.end()) {
            Fail(key, "missing");
            return nullptr;
        }
        if (!it->is_object()) {
            Fail(key, "must be an object");
            return nullptr;
        }
        return &*it;
    }

private:
    std::string file_;
    std::string& error_;
};

}  // namespace

MenuSettings ParseMenuSettings(const std::string& text, const std::string& file,
                               std::string& error) {
    error.clear();
    MenuSettings s;
    Reader r(file, error);
    // The false turns exceptions off: bad syntax yields a discarded value, which the next check
    // catches.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        r.Fail("(file)", "not valid JSON with an object at the top");
        return s;
    }
    s.privacyPolicyUrl = r.Address(j, "privacyPolicyUrl");
    s.storeUrl = r.Address(j, "storeUrl");
    if (const json* share = r.Object(j, "share")) {
        s.shareSubject = r.Text(*share, "share", "subject");
        s.shareMessage = r.Text(*share, "share", "message");
    }
    if (const json* reminders = r.Object(j, "reminders")) {
        s.reminderTitle = r.Text(*reminders, "reminders", "title");
        auto it = reminders->find("messages");
        if (it == reminders->end() || !it->is_array()) {
            r.Fail("reminders.messages", "must be a list of texts");
        } else {
            for (std::size_t i = 0; i < it->size(); ++i) {
                const json& m = (*it)[i];
                if (!m.is_string() || m.get<std::string>().empty()) {
                    r.Fail("reminders.messages[" + std::to_string(i) + "]",
                           "must be a non-empty text");
                    // A bad entry is left out and later ones move up: "a", "", "b" gives two
                    // messages, and the error names index 1 of the file's list.
                    continue;
                }
                s.reminderMessages.push_back(m.get<std::string>());
            }
            // A short list is reported but kept. If an entry was already reported above, this
            // second problem stays unseen.
            if (s.reminderMessages.size() < 7) {
                r.Fail("reminders.messages",
                       "has " + std::to_string(s.reminderMessages.size()) +
                           " messages; one per day of the week (7) is expected");
            }
        }
    }
    return s;
}

const MenuSettings& GameMenuSettings() {
    static std::optional<MenuSettings> settings;
    if (!settings) {
        const auto path = GameDataDir() / "menu.json";
        std::ifstream in(path);
        std::string error;
        if (!in) {
            // Storing empty settings marks the read as done, so later calls neither try the file
            // again nor repeat the warning.
            settings = MenuSettings{};
            spdlog::warn("{}: cannot be read; the menu's web buttons and reminders are off",
                         path.string());
        } else {
            std::stringstream text;
            text << in.rdbuf();
            settings = ParseMenuSettings(text.str(), path.string(), error);
            if (!error.empty()) {
                spdlog::warn("{}", error);
            }
        }
    }
    return *settings;
}

}  // namespace kerbside
