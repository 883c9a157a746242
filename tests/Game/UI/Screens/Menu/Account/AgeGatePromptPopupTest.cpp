#include "Game/UI/Screens/Menu/Account/AgeGatePromptPopup.h"

#include <gtest/gtest.h>

#include <string>

// The entered age: leading blanks and one sign, then the digits up to the first other character.
TEST(AgeGatePromptPopupParse, ReadsTheLeadingNumberOfTheEntry)
{
    struct SCase
    {
        const char *text;
        std::int64_t age;
    };
    const SCase cases[] = {
        {"120", 120}, {"121", 121}, {"0", 0},    {"", 0},         {"7a", 7},      {"  42", 42},
        {"+9", 9},    {"-5", -5},   {"a7", 0},   {" ", 0},        {"--5", 0},     {"1 2", 1},
        {"0007", 7},  {"99999999999999999999", 1000000},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(CAgeGatePromptPopup::ParseAge(c.text), c.age);
    }
}
