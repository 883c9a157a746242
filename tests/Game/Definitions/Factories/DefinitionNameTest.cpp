/*
 * Checks both answers a definition name gets, the returned verdict and the log: a refused name
 * leaves one line, an accepted one leaves none.
 */
#include "Game/Definitions/Factories/DefinitionName.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(DefinitionName, OnlyPlainNamesWithTheExtensionPass)
{
    struct Case
    {
        // A std::string, so that a name can hold a null character: built with the length 10,
        // "Def\0x.mode" keeps all its characters, where a plain literal would end at "Def".
        std::string name;
        const char *extension;
        bool safe;
    };
    const Case cases[] = {
        {"Default.mode", ".mode", true},
        {"Arena_2.mode", ".mode", true},
        {"RaziriTeam", "", true},
        {".mode", ".mode", false},
        {"Default", ".mode", false},
        {"Default.json", ".mode", false},
        {"../Default.mode", ".mode", false},
        {"Sub/Default.mode", ".mode", false},
        {"/etc/passwd", "", false},
        {"Def ault.mode", ".mode", false},
        {"Default.mode.mode", ".mode", false},
        {std::string("Def\0x.mode", 10), ".mode", false},
        {"Défaut.mode", ".mode", false},
        {"", "", false},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        CLogCapture log;

        EXPECT_EQ(DefinitionName::IsSafe(test.name, test.extension), test.safe);

        EXPECT_EQ(log.Count("Refused definition name"), test.safe ? 0u : 1u) << log.Text();
    }
}

TEST(DefinitionName, ARefusedNameIsLoggedPrintable)
{
    CLogCapture log;

    DefinitionName::IsSafe("a\nb\x1b.mode", ".mode");

    // The newline and the escape character each show as "?", while the length counts the raw
    // bytes: four before ".mode" and five in it.
    EXPECT_TRUE(log.Contains("Refused definition name \"a?b?.mode\" (9 bytes)")) << log.Text();
}
}
