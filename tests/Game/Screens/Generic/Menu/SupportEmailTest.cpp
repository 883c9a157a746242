/*
 * Checks the log text built for a support email, from line order and line limit to the replacement
 * of secrets.
 */
#include "Game/Screens/Generic/Menu/SupportEmail.h"

#include <gtest/gtest.h>

namespace SupportEmailTestDetail
{
TEST(SupportEmail, TheNewestLinesComeOldestFirstWithEverySecretReplaced)
{
    // The limit is applied from the newest end before the lines are turned round, so 2 keeps c and
    // b and gives b, c. An empty secret must be passed over, since it would match everywhere. A
    // secret found within "[redacted]" must not be replaced again.
    const struct
    {
        const char *label;
        std::string newestFirst;
        std::size_t maxLines;
        std::vector<std::string> secrets;
        std::string expected;
    } cases[] = {
        {"order", "c\nb\na\n", 10, {}, "a\nb\nc\n"},
        {"limit keeps the newest", "c\nb\na\n", 2, {}, "b\nc\n"},
        {"every occurrence",
         "tok tok\nuser-1 signed in\n",
         10,
         {"tok", "user-1", ""},
         "[redacted] signed in\n[redacted] [redacted]\n"},
        {"a secret inside its own replacement", "redacted\n", 10, {"redacted"}, "[redacted]\n"},
        {"empty", "", 10, {"x"}, ""},
    };
    for (const auto &entry : cases)
    {
        SCOPED_TRACE(entry.label);
        EXPECT_EQ(SupportEmail::BuildLogText(entry.newestFirst, entry.maxLines, entry.secrets), entry.expected);
    }
}
} // namespace SupportEmailTestDetail
