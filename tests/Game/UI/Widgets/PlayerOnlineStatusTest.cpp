/*
 * Checks the online status widgets, text and dot, in a launched game. Each widget is tied to one
 * user id and takes its state from check results broadcast through the event manager, so several
 * widgets can follow one user. The first two tests send such results directly. The last one lets a
 * widget poll the loopback presence service by itself, which needs the friend settings switched on
 * and an online mark made first.
 */
#include "Game/UI/Widgets/PlayerOnlineStatus.h"

#include "Game/UI/Widgets/UIGameRun.h"

#include "BaseApplication/LegacyFeatures.h"
#include "Events/EventManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Font/Font.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Networking/QXAPI/QXWebAPISettings.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Platform/Shared/GameTime.h"
#include "servers/WebAPI/LoopbackPresence.h"
#include "servers/WebAPI/LoopbackWebAPI.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include "../../../Framework/Quillframe/Graphics/Objects/DrawableTestHelpers.h"

#include <gtest/gtest.h>



#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace PlayerOnlineStatusTests
{
using UIGameRunSupport::CUIGameRun;

// A text status that counts its redraws.
class CCountedStatusText : public CPlayerOnlineStatusText
{
public:
    using CPlayerOnlineStatusText::CPlayerOnlineStatusText;
    // Starts at 0 for a new status, as virtual calls made while the base class is being
    // constructed do not reach this override.
    int redraws = 0;

protected:
    void OnStatusChanged() override
    {
        ++redraws;
        // Passing the call on keeps the widget's own redraw, so the word and colour checks see its
        // normal result.
        CPlayerOnlineStatusText::OnStatusChanged();
    }
};

// The state a result leaves on a fresh status of user "u1".
struct SStatusResultCase
{
    const char *name;
    bool success;
    const char *userId;
    const char *gameState;
    bool online;
    const char *word;
    CRGBA colour;
    int redraws;
};

// The redraw counts show that a new status stands as offline and in a menu. An offline result with
// "menu" therefore changes nothing and redraws 0 times, while offline with "match" changes the
// menu part and redraws once, although the word stays OFFLINE.
TEST(PlayerOnlineStatus, OneResultSetsTheWordAndColourOfItsUserOnly)
{
    const SStatusResultCase cases[] = {
        {"menu is online", true, "u1", "menu", true, "ONLINE", CRGBA(137, 233, 12, 255), 1},
        {"a menu prefix is online", true, "u1", "menu_store", true, "ONLINE", CRGBA(137, 233, 12, 255), 1},
        {"another state is a battle", true, "u1", "match", true, "IN BATTLE", CRGBA(255, 190, 0, 255), 1},
        {"an empty state is a battle", true, "u1", "", true, "IN BATTLE", CRGBA(255, 190, 0, 255), 1},
        {"offline in any state", true, "u1", "menu", false, "OFFLINE", CRGBA(255, 0, 0, 255), 0},
        {"offline not in a menu", true, "u1", "match", false, "OFFLINE", CRGBA(255, 0, 0, 255), 1},
        {"a failure changes nothing", false, "u1", "menu", true, "OFFLINE", CRGBA(255, 0, 0, 255), 0},
        {"another user changes nothing", true, "u2", "menu", true, "OFFLINE", CRGBA(255, 0, 0, 255), 0},
    };
    CUIGameRun run;
    ASSERT_TRUE(run.loaded);
    CGameSystemPointers *pointers = run.game->GetSystemPointers();
    CEventManager &events = *pointers->m_pEventManager;
    for (const SStatusResultCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        const boost::shared_ptr<CFont> font;
        // Made anew for each row, so every row starts from OFFLINE and a zero count. Two statuses
        // share u1 to show that one result reaches both; the one for u3 has to ignore it.
        CCountedStatusText first(font, "u1", pointers);
        CCountedStatusText second(font, "u1", pointers);
        CCountedStatusText other(font, "u3", pointers);
        EXPECT_EQ(first.GetText(), "OFFLINE");
        events.SendEvent(new CFriendOnlineCheckCompleted(c.success, "", c.userId, c.gameState, c.online));
        for (const CCountedStatusText *status : {&first, &second})
        {
            EXPECT_EQ(status->GetText(), c.word);
            EXPECT_EQ(status->GetColourTop(), c.colour);
            EXPECT_EQ(status->redraws, c.redraws);
        }
        EXPECT_EQ(other.GetText(), "OFFLINE");
        EXPECT_EQ(other.redraws, 0);
        // The same answer again redraws nothing.
        events.SendEvent(new CFriendOnlineCheckCompleted(c.success, "", c.userId, c.gameState, c.online));
        EXPECT_EQ(first.redraws, c.redraws);
    }
}

TEST(PlayerOnlineStatus, ADotTakesTheStateSpriteOrTintsWhenTheStateHasNone)
{
    CUIGameRun run;
    ASSERT_TRUE(run.loaded);
    CGameSystemPointers *pointers = run.game->GetSystemPointers();
    CEventManager &events = *pointers->m_pEventManager;
    SSpriteInfo online = drawable_test::MakeQuadFrame(8.0f, 8.0f);
    SSpriteInfo offline = drawable_test::MakeQuadFrame(8.0f, 8.0f);
    // The missing sprite is the one for a battle. In that state the dot keeps the online sprite
    // and is tinted with the battle colour, while states with a sprite of their own stay white.
    CPlayerOnlineStatusDot dot(&online, nullptr, &offline, "u1", pointers);
    EXPECT_EQ(dot.GetSpriteInfo(), &offline);
    EXPECT_EQ(dot.GetColour(CSprite::kAllCorners), CRGBA(255, 255, 255, 255));
    events.SendEvent(new CFriendOnlineCheckCompleted(true, "", "u1", "menu", true));
    EXPECT_EQ(dot.GetSpriteInfo(), &online);
    events.SendEvent(new CFriendOnlineCheckCompleted(true, "", "u1", "match", true));
    EXPECT_EQ(dot.GetSpriteInfo(), &online);
    EXPECT_EQ(dot.GetColour(CSprite::kAllCorners), CRGBA(255, 190, 0, 255));
}

TEST(PlayerOnlineStatus, PollsTheWebAPIAtTheSettingsIntervalWithAFloorWhenItIsZero)
{
    CUIGameRun run;
    ASSERT_TRUE(run.loaded);
    CGameSystemPointers *pointers = run.game->GetSystemPointers();
    const boost::shared_ptr<CFont> font;
    CCountedStatusText status(font, "friend-1", pointers);
    // A status with an empty user id must never ask the service, however long it is processed.
    CCountedStatusText nobody(font, "", pointers);
    const auto frames = [&](int count) {
        for (int frame = 0; frame < count; ++frame)
        {
            const float dt = 1.0f / 60.0f;
            status.Process(dt);
            nobody.Process(dt);
        }
    };

    // Polling is off until the settings switch it on.
    frames(2);
    EXPECT_EQ(run.presence->GetCheckCount(), 0);

    // The loopback answers with the account's own mark, made in the menu.
    run.game->MarkOnline();
    // The mark has to reach the service before any check is made, or there would be nothing to
    // report for the friend.
    ASSERT_TRUE(run.RunUntil([&] { return run.presence->GetMarkedGamestates().size() == 1; }));
    run.SetFriendSettings(R"({"check_friend_online":true,"friend_list_refresh":0})");
    // A refresh of 0 selects the default interval; taken literally it would ask in every frame.
    EXPECT_EQ(status.GetPollInterval(), CPlayerOnlineStatus::kDefaultPollSeconds);
    CCountedStatusText fresh(font, "friend-1", pointers);
    // 120 frames make 2 s, in which exactly one check may go out. The older status is not
    // processed here, so that check can only come from the new one.
    for (int frame = 0; frame < 120; ++frame)
    {
        const float dt = 1.0f / 60.0f;
        fresh.Process(dt);
        nobody.Process(dt);
    }
    ASSERT_TRUE(run.RunUntil([&] { return fresh.GetText() == "ONLINE"; }));
    EXPECT_EQ(run.presence->GetCheckCount(), 1);
    EXPECT_EQ(fresh.redraws, 1);
    EXPECT_EQ(nobody.GetText(), "OFFLINE");
    // The other status of that user heard the same answer.
    EXPECT_EQ(status.GetText(), "ONLINE");

    run.SetFriendSettings(R"({"check_friend_online":true,"friend_list_refresh":7})");
    // A widget that already exists follows changed settings without being made again, and the
    // value is taken as seconds.
    EXPECT_EQ(fresh.GetPollInterval(), 7.0f);
}
} // namespace PlayerOnlineStatusTests
