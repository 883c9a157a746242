#include "Utilities/Misc/DebugXml.h"

#include "Platform/Shared/DebugStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class CapturedLog : public ILoggingComponent
{
public:
    CapturedLog() { CDebugStream::Instance()->AddComponent(this); }
    ~CapturedLog() override { CDebugStream::Instance()->RemoveComponent(this); }
    void Write(const char *line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};
}

TEST(DebugXml, UnloadedSwitchesReadFalseSilently)
{
    CapturedLog log;
    CDebugXml flags(nullptr);
    for (const char *key : {"killMusic", "towersIgnoreMoney", "towerUpgradesIgnoreLevel", "towerUpgradesIgnoreMoney"})
        EXPECT_FALSE(flags.GetValue(key)) << key;
    EXPECT_TRUE(log.lines.empty());
}

TEST(DebugXml, LoadedSwitchesAnswerAndMissingKeysAreLoggedEachCall)
{
    CapturedLog log;
    CDebugXml flags(nullptr);
    flags.SetValues({{"killMusic", true}, {"towersIgnoreMoney", false}});
    EXPECT_TRUE(flags.GetValue("killMusic"));
    EXPECT_FALSE(flags.GetValue("towersIgnoreMoney"));
    EXPECT_TRUE(log.lines.empty());

    EXPECT_FALSE(flags.GetValue("towerUpgradesIgnoreLevel"));
    EXPECT_FALSE(flags.GetValue("towerUpgradesIgnoreLevel"));
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[0].find("Could not find debug value with key 'towerUpgradesIgnoreLevel'."), std::string::npos);
}
