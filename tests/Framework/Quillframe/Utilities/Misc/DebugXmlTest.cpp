/*
 * Checks that CDebugXml answers false for the known switches and logs nothing until values are
 * set, and that from then on a missing key still reads false but is reported in the log.
 */
#include "Utilities/Misc/DebugXml.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
}

TEST(DebugXml, UnloadedSwitchesReadFalseSilently)
{
    CLogCapture log;
    CDebugXml flags(nullptr);
    for (const char *key : {"killMusic", "towersIgnoreMoney", "towerUpgradesIgnoreLevel", "towerUpgradesIgnoreMoney"})
        EXPECT_FALSE(flags.GetValue(key)) << key;
    EXPECT_TRUE(log.Empty());
}

TEST(DebugXml, LoadedSwitchesAnswerAndMissingKeysAreLoggedEachCall)
{
    CLogCapture log;
    CDebugXml flags(nullptr);
    flags.SetValues({{"killMusic", true}, {"towersIgnoreMoney", false}});
    EXPECT_TRUE(flags.GetValue("killMusic"));
    EXPECT_FALSE(flags.GetValue("towersIgnoreMoney"));
    EXPECT_TRUE(log.Empty());

    EXPECT_FALSE(flags.GetValue("towerUpgradesIgnoreLevel"));
    EXPECT_FALSE(flags.GetValue("towerUpgradesIgnoreLevel"));
    // Two calls with the same missing key give two lines; the warning is not limited to the first.
    ASSERT_EQ(log.Size(), 2u);
    EXPECT_NE(log.Lines()[0].find("Could not find debug value with key 'towerUpgradesIgnoreLevel'."), std::string::npos);
}
