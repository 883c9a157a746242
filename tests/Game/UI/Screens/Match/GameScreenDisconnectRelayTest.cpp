#include "Game/UI/Screens/Match/GameScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/App/AdHandler.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Support/MatchSide.h"
#include "Support/RelayPair.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GameScreenDisconnectRelayTestDetail
{
// The "end_reason" of each "endGame" event sent while it lives.
class CEndReasons
{
public:
    CEndReasons()
    {
        QFAnalytics::Instance()->SetEventSink([this](const AnalyticsEventBuilder &event, bool, int, unsigned) {
            if (event.GetName() != "endGame")
                return;
            for (const std::pair<std::string, std::string> &value : event.GetValues())
                if (value.first == "end_reason")
                    reasons.push_back(value.second);
        });
    }
    ~CEndReasons() { QFAnalytics::Instance()->SetEventSink(nullptr); }
    CEndReasons(const CEndReasons &) = delete;
    CEndReasons &operator=(const CEndReasons &) = delete;

    std::vector<std::string> reasons;
};

// An online match on side 0 whose network queue the relay has dropped: a loss by disconnection reports the
// queue's reason after "Disconnected:"; the other losses report their own text alone.
TEST(GameScreenDisconnectRelay, ALossByDisconnectionNamesWhyTheConnectionWent)
{
    CRelayPair relay;
    ASSERT_TRUE(relay.Connect());
    relay.CloseClients();
    ASSERT_TRUE(relay.FrameUntil([&] { return !relay.Queue(0)->IsConnected(); }));
    const std::string why = relay.Queue(0)->GetDisconnectReasonText();
    ASSERT_FALSE(why.empty());

    IBasePointers engine;
    engine.m_pNetworkQueue = relay.Queue(0);
    CTestMatchSide side(engine);
    SGameRulesInfo info;
    CGameRules rules {info};
    side->m_pGameRules = &rules;
    C_AdHandler ads {nullptr};
    side->m_pAdHandler = &ads;

    struct SCase
    {
        std::uint32_t reason;
        std::string expected;
    };
    for (const SCase &c : {SCase {3, "Disconnected:" + why}, SCase {0, "OutOfLives"}})
    {
        SCOPED_TRACE(c.reason);
        auto screen = std::make_unique<CGameScreen>(side.get());
        screen->SetBundle(0, side.get());
        auto *packet = new SGameScreenPacket();
        packet->sideIndex = 0;
        packet->onlineMatch = true;
        screen->Init(packet);
        CEndReasons sent;
        // Confirmed, as the relay's answer makes a loss by lives final.
        CLostGameEvent lost(c.reason, 0, 0, std::string(), true);
        bool stop = false;
        screen->HandleEvent(&lost, stop);
        EXPECT_EQ(sent.reasons, std::vector<std::string> {c.expected});
    }
}
} // namespace GameScreenDisconnectRelayTestDetail
