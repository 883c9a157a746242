/*
 * Drives the game centre object with scripted answers and checks what it holds after each friend
 * load. The friend list and the sign-in answer are scripted first, and Authenticate and
 * LoadFriends then act on them, so the order of calls decides each result.
 */
#include "Platform/Shared/GameCenterInterface.h"

#include <gtest/gtest.h>

namespace GameCenterFriendsTest
{
SGameCenterPlayer ScriptedFriend(const std::string &id, const std::string &alias)
{
    SGameCenterPlayer player;
    player.playerID = id;
    player.alias = alias;
    return player;
}
} // namespace GameCenterFriendsTest

TEST(GameCenterInterface, FriendsLoadOnlyForASignedInPlayerAndAsScripted)
{
    using GameCenterFriendsTest::ScriptedFriend;
    CGameCenterInterface gameCenter;
    gameCenter.ScriptFriends({ScriptedFriend("b", "Bee"), ScriptedFriend("a", "Ay")});
    gameCenter.LoadFriends();
    // Nobody has signed in yet, so the load is refused and not even counted.
    EXPECT_FALSE(gameCenter.AreFriendsLoaded());
    EXPECT_EQ(gameCenter.GetFriendLoads(), 0);

    gameCenter.ScriptSignIn(CGameCenterInterface::eSignInScript::Accept, ScriptedFriend("me", "Me"));
    gameCenter.Authenticate(false);
    gameCenter.LoadFriends();
    ASSERT_TRUE(gameCenter.AreFriendsLoaded());
    ASSERT_EQ(gameCenter.GetFriends().size(), 2u);
    // Scripted as b then a, yet a comes first: the friends are kept ordered by playerID.
    EXPECT_EQ(gameCenter.GetFriends().begin()->first, "a");
    EXPECT_EQ(gameCenter.GetFriend("b").alias, "Bee");
    // An unknown id gives an empty player, not a failure.
    EXPECT_TRUE(gameCenter.GetFriend("c").playerID.empty());

    // A load that is never answered drops the friends loaded before.
    gameCenter.ScriptFriends({ScriptedFriend("c", "Sea")}, false);
    gameCenter.LoadFriends();
    EXPECT_FALSE(gameCenter.AreFriendsLoaded());
    EXPECT_TRUE(gameCenter.GetFriends().empty());
    EXPECT_TRUE(gameCenter.GetFriend("b").alias.empty());
    EXPECT_EQ(gameCenter.GetFriendLoads(), 2);
}
