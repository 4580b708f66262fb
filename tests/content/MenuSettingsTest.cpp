/*
 * Feeds JSON text to ParseMenuSettings and checks both the settings it returns and the line it
 * leaves in error. File builds a complete document around two variable parts, the privacy address
 * and the reminder list, so a case can damage one while the other stays good.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/MenuSettings.h"

namespace kerbside {
namespace {

const char* const kWeek = R"(["1", "2", "3", "4", "5", "6", "7"])";

std::string File(const std::string& privacy, const std::string& messages) {
    // The address goes between quotes and must need no escaping; messages is pasted in bare, so it
    // must itself be a JSON value.
    return R"({"privacyPolicyUrl": ")" + privacy +
           R"(", "storeUrl": "https://example.org/store",
              "share": {"subject": "s", "message": "m"},
              "reminders": {"title": "t", "messages": )" +
           messages + "}}";
}

TEST(MenuSettings, TheGamesOwnFileReadsWhole) {
    std::string error;
    const MenuSettings s =
        ParseMenuSettings(File("https://example.org/privacy", kWeek), "menu.json", error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(s.privacyPolicyUrl, "https://example.org/privacy");
    EXPECT_EQ(s.reminderMessages.size(), 7u);
}

// A bad file gives one line naming the field, and keeps what could be read.
TEST(MenuSettings, ABadFieldIsNamedAndTheRestKept) {
    struct Case {
        std::string text;
        std::string error;
        std::size_t reminders;
    };
    // In the last case the number at index 1 is dropped from eight entries, which leaves seven, so
    // the count message does not come up.
    const Case cases[] = {
        {"{ nope", "menu.json: (file): not valid JSON with an object at the top", 0},
        {File("file:///etc/passwd", kWeek),
         "menu.json: privacyPolicyUrl: must be an http:// or https:// address", 7},
        {File("https://example.org/p", R"(["1", "2", "3"])"),
         "menu.json: reminders.messages: has 3 messages; one per day of the week (7) is expected",
         3},
        {File("https://example.org/p", R"(["1", 2, "3", "4", "5", "6", "7", "8"])"),
         "menu.json: reminders.messages[1]: must be a non-empty text", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const MenuSettings s = ParseMenuSettings(c.text, "menu.json", error);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(s.reminderMessages.size(), c.reminders);
        EXPECT_TRUE(s.privacyPolicyUrl.empty() || s.privacyPolicyUrl.rfind("https://", 0) == 0);
    }
}

}  // namespace
}  // namespace kerbside
