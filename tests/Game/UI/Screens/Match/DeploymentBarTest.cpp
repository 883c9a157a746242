#include "Game/UI/Screens/Match/DeploymentBar.h"

#include <gtest/gtest.h>

namespace DeploymentBarTestDetail
{
// A confirmation's YES rebuilds the bar's agent list (no popup the bar opens sends it: its help box has no
// delegate); no other press does.
TEST(DeploymentBar, OnlyTheConfirmationsYesRebuildsTheAgents)
{
    EXPECT_TRUE(DeploymentBar::RebuildsAgentsOn(DeploymentBar::kConfirmYes));
    for (const char *press : {DeploymentBar::kInfo, DeploymentBar::kAgentNext, "ConfirmNo", "", "confirmyes"})
        EXPECT_FALSE(DeploymentBar::RebuildsAgentsOn(press)) << press;
}
} // namespace DeploymentBarTestDetail
