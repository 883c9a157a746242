/*
 * Checks how a CGhostGameController plays the opponent's side on this device: it collects
 * collectables, loses and gains lives, reports to its delegate and sends its lives as sync
 * records. The fixture builds the controller and connects it to a second event manager, from which
 * life vampire effects arrive. Tests send events to the side or post records to the stream, then
 * read the profile, the delegate's calls and a listener that hears both the stream and the side.
 */
#include "Game/Match/Side/GhostGameController.h"

#include "Game/Match/Events/MatchEvents.h"
#include "Game/Match/Events/OpponentEvents.h"
#include "Game/Match/Events/RoundEvents.h"
#include "Game/Match/Events/ZorbEvents.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Weapons/WeaponTasks/CollectableTask.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/Match/Zorbs/ZorbInfo.h"
#include "Platform/Shared/GameTime.h"
#include "NetworkControllerFixture.h"

namespace
{
// What a side's stream hears: the lives each sync carries, and the losses.
class CGhostStreamListener : public CObserver<CGameNetworkEvent<eNET_OpponentSyncRetrieved>>,
                             public CObserver<CLostGameEvent>
{
public:
    CGhostStreamListener(CEventManager *stream, CEventManager *side)
    {
        // Both bases bring a Subscribe(), so each call has to name its base. Sync records come
        // from the stream, losses from the side's own events.
        CObserver<CGameNetworkEvent<eNET_OpponentSyncRetrieved>>::Subscribe(stream);
        CObserver<CLostGameEvent>::Subscribe(side);
    }
    void HandleEvent(CGameNetworkEvent<eNET_OpponentSyncRetrieved> *event, bool &) override
    {
        lives.push_back(event->GetRecord()->Lives);
    }
    void HandleEvent(CLostGameEvent *event, bool &) override { lostReasons.push_back(event->m_reason); }

    std::vector<std::int32_t> lives;
    std::vector<std::uint32_t> lostReasons;
};

class CGhostControllerTest : public TControllerFixture<CGhostGameController>
{
protected:
    CGhostControllerTest()
    {
        // The controller has to exist before it can subscribe to the other event manager.
        MakeController();
        m_controller->SubscribeLifeVampire(&m_localSide);
    }

    void Escape(std::int32_t leakDamage)
    {
        // Both objects live on the stack, which works because the event is handled before
        // SendEvent() returns.
        SZorbInfo info;
        info.zoz = leakDamage;
        CZorb zorb;
        zorb.m_pInfo = &info;
        m_side->m_pEventManager->SendEvent(new CZorbEscapedEvent(&zorb));
    }

    CEventManager m_localSide;
};

TEST_F(CGhostControllerTest, CollectablesAreCollectedOnceTheTimerPassesTwoSeconds)
{
    auto *collectable = new CCollectableTask();
    collectable->m_typeIndex = FlagNames::TaskType::kCollectable;
    m_side->m_pWeaponTaskManager->Add(collectable);

    m_controller->StepUpdate(GameTime {1.0f});
    // The timer now stands at exactly 2 seconds, which is not yet past the limit. The third step
    // collects and sets it back to 0.
    m_controller->StepUpdate(GameTime {1.0f});
    EXPECT_TRUE(collectable->m_available);
    m_controller->StepUpdate(GameTime {1.0f});
    // Collecting clears the flag but does not free the task at once, so it can still be read.
    EXPECT_FALSE(collectable->m_available);
    EXPECT_EQ(m_controller->GetCollectTimer(), 0.0f);
}

TEST_F(CGhostControllerTest, TheLastLivesLeakingEndTheGhostsMatchAndEveryLeakIsSynced)
{
    CGhostStreamListener listener(&m_stream, m_side->m_pEventManager);
    m_profile.m_lives = 8;
    // 8 - 3 leaves 5, and the next leak of 5 ends at exactly 0, which is already a death. The
    // syncs carry 5 and then 0.
    Escape(3);
    EXPECT_TRUE(m_delegate.calls.empty());
    Escape(5);

    EXPECT_EQ(m_profile.m_lives, 0);
    EXPECT_EQ(m_delegate.calls, std::vector<std::string>({"Died:1"}));
    EXPECT_EQ(listener.lostReasons, std::vector<std::uint32_t>({0}));
    EXPECT_EQ(listener.lives, std::vector<std::int32_t>({5, 0}));

    // With the match marked as ended, a further leak sends no sync.
    m_profile.m_matchEnded = true;
    Escape(5);
    EXPECT_EQ(listener.lives.size(), 2u);
}

TEST_F(CGhostControllerTest, AVampireNeverTakesTheLastLife)
{
    struct SCase
    {
        std::int32_t lives;
        std::int32_t side;
        std::int32_t amount;
        // Taking 3 from 1 or 10 from 4 stops at 1, while 9 - 3 gives a plain 6. An effect meant
        // for side 0, or one with an amount of 0, changes nothing.
        std::int32_t after;
    } cases[] = {{1, kSide, 3, 1}, {4, kSide, 10, 1}, {9, kSide, 3, 6}, {9, 0, 3, 9}, {9, kSide, 0, 9}};
    for (const SCase &test : cases)
    {
        SCOPED_TRACE(test.lives);
        m_profile.m_lives = test.lives;
        m_localSide.SendEvent(new CAddLifeVampireEffect(test.side, test.amount));
        EXPECT_EQ(m_profile.m_lives, test.after);
    }
}

TEST_F(CGhostControllerTest, GivenLivesStopAtTheHealthLimitWhenCapped)
{
    m_rules.m_values.healthLimit = 20;
    m_profile.m_lives = 18;
    m_side->m_pEventManager->SendEvent(new CGiveLivesEvent(true, 5));
    // 18 + 5 would be 23, but the capped gift stops at 20.
    EXPECT_EQ(m_profile.m_lives, 20);
    m_profile.m_lives = 18;
    m_side->m_pEventManager->SendEvent(new CGiveLivesEvent(false, 5));
    EXPECT_EQ(m_profile.m_lives, 23);
    // Already past the limit: a capped gift adds nothing and takes nothing away.
    m_side->m_pEventManager->SendEvent(new CGiveLivesEvent(true, 5));
    EXPECT_EQ(m_profile.m_lives, 23);
}

TEST_F(CGhostControllerTest, TheDeathEndsTheMatchOnceSoLaterLeaksAreNotHandledAgain)
{
    CGhostStreamListener listener(&m_stream, m_side->m_pEventManager);
    m_profile.m_lives = 2;
    // A leak of 5 from 2 lives stops at 0, so the sync carries 0 and not -3.
    Escape(5);
    EXPECT_TRUE(m_profile.m_matchEnded);
    // The controller has set the end of the match itself, so these two leaks cause no second
    // death, loss or sync.
    Escape(5);
    Escape(5);
    EXPECT_EQ(m_delegate.calls, std::vector<std::string>({"Died:1"}));
    EXPECT_EQ(listener.lostReasons.size(), 1u);
    EXPECT_EQ(listener.lives, std::vector<std::int32_t>({0}));
}

TEST_F(CGhostControllerTest, RoundEndsAreReportedAndTheOpponentsOwnReportsAreNotHeard)
{
    m_side->m_pRoundManager->m_roundNumber = 6;
    m_side->m_pEventManager->SendEvent(new CRoundEndedEvent(6, 30.0f));

    // Of the four records posted here, the boost alone reaches the delegate. The lives record must
    // not overwrite the profile, because the controller keeps this side's lives itself.
    Post<eNET_GameNetTick>(SGameNetTick());
    Post<eNET_OpponentSurrendered>(SOpponentSurrendered());
    SOpponentSyncRetrieved lives;
    lives.Lives = 99;
    Post<eNET_OpponentSyncRetrieved>(lives);
    Post<eNET_OpponentActivatedZorbBoost>(SOpponentActivatedZorbBoost());

    EXPECT_EQ(m_delegate.calls, std::vector<std::string>({"RoundComplete6:1", "ZorbBoost:1"}));
    EXPECT_NE(m_profile.m_lives, 99);
}
} // namespace
