#include "Game/UI/Screens/Menu/SupportEmail.h"

#include "Platform/Shared/Core.h"

#include <gtest/gtest.h>

namespace SupportEmailTestDetail
{
TEST(SupportEmail, TheNewestLinesComeOldestFirstWithEverySecretReplaced)
{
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

// The support press's mail (no button of the game makes it): nothing without an address; with one, the subject,
// the intro and the newest lines without the session, as the mail address the platform opens.
TEST(SupportEmail, AMailIsComposedOnlyWithAnAddressAndCarriesTheNewestLinesRedacted)
{
    EXPECT_FALSE(SupportEmail::Compose("", "line\n", {}).has_value());
    std::string newestFirst = "Session opened with token tok-123\n";
    for (int i = 0; i < 300; ++i)
        newestFirst += "older line " + std::to_string(i) + "\n";
    const std::optional<SupportEmail::SMail> mail =
        SupportEmail::Compose("support@example.test", newestFirst, {"tok-123"});
    ASSERT_TRUE(mail.has_value());
    EXPECT_EQ(mail->to, "support@example.test");
    EXPECT_EQ(mail->subject, "ZWQY Vital Data");
    EXPECT_EQ(mail->body.rfind(SupportEmail::kBodyIntro, 0), 0u);
    const std::string url = CCore::BuildMailtoURL(mail->to, mail->subject, mail->body);
    EXPECT_EQ(url.rfind("mailto:support@example.test?subject=ZWQY%20Vital%20Data&body=", 0), 0u);
    EXPECT_EQ(url.find("tok-123"), std::string::npos);
    EXPECT_NE(url.find("Session%20opened%20with%20token%20%5Bredacted%5D"), std::string::npos);
    // The intro's two line ends and at most kLogLines lines, the newest among them.
    std::size_t lines = 0;
    for (std::size_t at = url.find("%0A"); at != std::string::npos; at = url.find("%0A", at + 3))
        ++lines;
    EXPECT_EQ(lines, SupportEmail::kLogLines + 2);
    EXPECT_EQ(url.find("older%20line%20299"), std::string::npos);
}
} // namespace SupportEmailTestDetail
