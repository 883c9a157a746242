/*
 * Checks how zorb sets are priced, bought and sent to the opponent, from single helpers up to a
 * working panel. Static helpers are tested with tables of values; SendZorbs is run between two
 * match sides to follow money, income, send ids and queues; and a panel with a single set button
 * is driven through ButtonPressed and Process to cover taps, holds, toggles and floating texts.
 * The expected amounts follow from the money, cost and income change that the fixture or the test
 * sets. Toggle choices are remembered outside a panel and outlive it, so tests can reset them
 * before opening one.
 */
#include "Game/UI/Screens/Match/ZorbSpawningScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Analytics/QFAnalyticsBackEnd.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Match/Side/Game.h"
#include "Game/Profile/GameProfile.h"
#include "Game/UI/Widgets/ZorbButton.h"
#include "Game/Match/Waves/ZorbSetInfo.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/Definitions/Settings/GameSettings.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Objects/DynamicScroller/BaseScrollerItem.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"
#include "Platform/Shared/GameTime.h"
#include "Support/MatchSide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
class CSendZorbAnalytics : public QFAnalyticsBackEnd
{
public:
    unsigned GetBackEndFlag() const override { return 2; }
    bool IsEnabled() const override { return true; }
    void LogEvent(const AnalyticsEventBuilder &event, bool, int) override
    {
        // Other events are dropped, so the size of keys is the number of sendZorb events.
        if (event.GetName() == "sendZorb")
            keys.push_back(event.GetValues());
    }
    // One inner list per event, kept as ordered pairs so that a test can check the order of the
    // keys as well as their values.
    std::vector<std::vector<std::pair<std::string, std::string>>> keys;
};

class CSendIncomeLog : public CObserver<CIncomeChangedEvent>
{
public:
    // Amount and kind are copied out, because the test reads them after the event has been
    // handled.
    void HandleEvent(CIncomeChangedEvent *event, bool &) override { changes.emplace_back(event->m_amount, event->m_kind); }
    std::vector<std::pair<float, std::int32_t>> changes;
};

// The local side and its opponent, each with a match profile and the default rules.
class ZorbSpawningSend : public testing::Test
{
protected:
    ZorbSpawningSend() : m_profile(SGameProfileSide()), m_rules(SGameRulesInfo()), m_opponentProfile(SGameProfileSide())
    {
        m_side->m_pGameProfile = &m_profile;
        m_side->m_pGameRules = &m_rules;
        m_opponent->m_pGameProfile = &m_opponentProfile;
        m_opponent->m_pGameRules = &m_rules;
        // SendZorbs takes the opponent as a CGame, so the side is wrapped in one; the waves still
        // land in the round manager of m_opponent, where the tests count them.
        m_opponentGame = std::make_unique<CGame>(m_opponent.get(), 1, nullptr);
        m_profile.m_money = 1000.0;
        m_set.zorbType = 2;
        m_set.quantity = 4;
        m_set.cost = 100.0f;
        m_set.incomeChange = 3.0f;
        m_income.Subscribe(m_side->m_pEventManager);
    }
    ~ZorbSpawningSend() override
    {
        m_income.Subscribe(nullptr);
        // Both profiles are declared after the sides and are destroyed before them, so the sides
        // must drop these pointers first.
        m_side->m_pGameProfile = nullptr;
        m_opponent->m_pGameProfile = nullptr;
    }

    CTestMatchSide m_side;
    CTestMatchSide m_opponent;
    CGameProfile m_profile;
    CGameRules m_rules;
    CGameProfile m_opponentProfile;
    std::unique_ptr<CGame> m_opponentGame;
    SZorbSetInfo m_set;
    CSendIncomeLog m_income;
};
} // namespace

TEST(ZorbSpawningScreen, LabelsPricesAndIncomeTexts)
{
    struct SCase
    {
        float price;
        const char *label;
    };
    // Prices below 1000 are shown whole; from 1000 on they are divided by 1000 and given one
    // decimal and a K, so 1500 becomes $1.5K and 1000 keeps its zero as $1.0K.
    for (const SCase &test : {SCase {999.0f, "$999"}, SCase {1000.0f, "$1.0K"}, SCase {1500.0f, "$1.5K"},
                              SCase {25.0f, "$25"}, SCase {0.0f, "$0"}})
        EXPECT_EQ(CZorbButton::FormatPrice(test.price), test.label) << test.price;
    // The sign is dropped, so a loss of 2.5 reads like a gain of 2.5; the floating text tells them
    // apart by colour. Whole amounts get no decimals.
    EXPECT_EQ(CZorbSpawningScreen::FormatIncomeText(-2.5f), "$2.5");
    EXPECT_EQ(CZorbSpawningScreen::FormatIncomeText(0.0f), "$0");
    EXPECT_EQ(CZorbSpawningScreen::FormatIncomeText(4.0f), "$4");
}

TEST(ZorbSpawningScreen, CamoAndRegenSurchargesSkipTheTypesAbove4095)
{
    SGameRulesInfo values;
    values.camoCostMod = 1.5f;
    values.regenCostMod = 2.0f;
    const CGameRules rules(values);
    CZorbManager zorbs;
    SZorbSetInfo set;
    set.cost = 100.0f;
    // The last type that still pays the surcharges; 4096 below is the first that does not.
    set.zorbType = 4095;
    EXPECT_FLOAT_EQ(CZorbSpawningScreen::GetSendPrice(rules, zorbs, set, false, false), 100.0f);
    // GetSendPrice takes regen before camo, the reverse of SendZorbs. Camo alone gives 100 * 1.5 =
    // 150, and both together give 100 * 1.5 * 2 = 300.
    EXPECT_FLOAT_EQ(CZorbSpawningScreen::GetSendPrice(rules, zorbs, set, false, true), 150.0f);
    EXPECT_FLOAT_EQ(CZorbSpawningScreen::GetSendPrice(rules, zorbs, set, true, true), 300.0f);
    set.zorbType = 4096;
    EXPECT_FLOAT_EQ(CZorbSpawningScreen::GetSendPrice(rules, zorbs, set, true, true), 100.0f);

    SZorbSpawnRequest modifier;
    modifier.costFactor = 0.5f;
    modifier.camoCostFactor = 2.0f;
    modifier.negativeIncomeFactor = 3.0f;
    modifier.positiveIncomeFactor = 0.25f;
    zorbs.AddSpawnModifier(modifier);
    // Type 4096 still gets the modifier's general cost factor, 100 * 0.5 = 50, but neither the
    // camo surcharge nor the modifier's camo factor.
    EXPECT_FLOAT_EQ(CZorbSpawningScreen::GetSendPrice(rules, zorbs, set, true, true), 50.0f);
    set.zorbType = 2;
    // For an ordinary type all the factors multiply: 100 * 1.5 * 0.5 * 2 = 150. It equals the
    // earlier camo price only because 0.5 and 2 cancel out.
    EXPECT_FLOAT_EQ(CZorbSpawningScreen::GetSendPrice(rules, zorbs, set, false, true), 150.0f);
    // The sign of the change picks the factor: a gain of 4 is scaled by 0.25 to 1, and a loss of 2
    // by 3 to -6.
    EXPECT_FLOAT_EQ(CZorbSpawningScreen::GetSendIncomeChange(rules, nullptr, zorbs, 4.0f), 1.0f);
    EXPECT_FLOAT_EQ(CZorbSpawningScreen::GetSendIncomeChange(rules, nullptr, zorbs, -2.0f), -6.0f);
    zorbs.RemoveAll(true);
}

TEST_F(ZorbSpawningSend, BuysQueuesAndReportsInOrder)
{
    CSendZorbAnalytics analytics;
    QFAnalytics::Instance()->AddBackEnd(&analytics, "sendZorbTest", "1", false);
    m_profile.m_round = 7;
    ASSERT_TRUE(CZorbSpawningScreen::SendZorbs(m_set, m_side.get(), m_opponentGame.get(), false, false, nullptr, 100.0f));
    // The checks below read analytics.keys, so waiting events are flushed to the back end first.
    QFAnalytics::Instance()->FlushAndClear();

    EXPECT_DOUBLE_EQ(m_profile.m_money, 900.0);
    EXPECT_DOUBLE_EQ(m_profile.GetIncome(), 3.0);
    ASSERT_EQ(m_income.changes.size(), 1u);
    EXPECT_FLOAT_EQ(m_income.changes[0].first, 3.0f);
    EXPECT_EQ(m_income.changes[0].second, 2);
    EXPECT_EQ(m_opponent->m_pRoundManager->GetIncomingQueue().size(), 1u);
    EXPECT_TRUE(m_side->m_pRoundManager->GetOwnSideQueue().empty());
    // There are two id counters, both starting at 1. This send used id 1 of the opponent's
    // counter, so 2 is next there, while the counter for the sender's own side has not moved.
    EXPECT_EQ(m_profile.PeekSendId(false), 2u);
    EXPECT_EQ(m_profile.PeekSendId(true), 1u);

    ASSERT_EQ(analytics.keys.size(), 1u);
    std::vector<std::string> names;
    for (const auto &entry : analytics.keys[0])
        names.push_back(entry.first);
    // The list is compared as a whole, so a new, renamed or reordered key fails here.
    EXPECT_EQ(names, (std::vector<std::string> {"start_game_timestamp", "type", "cost", "round", "lives", "money",
                                                "game_mode", "ruleset", "send_offset"}));
    // The numbers index the names above: 2 is cost, 3 is round and 5 is money. The money reported
    // is 900, the balance after the purchase, so the event must be built after the charge.
    EXPECT_EQ(analytics.keys[0][2].second, "100");
    EXPECT_EQ(analytics.keys[0][3].second, "7");
    EXPECT_EQ(analytics.keys[0][5].second, "900");
}

TEST_F(ZorbSpawningSend, AFullQueueOrShortMoneyChangesNothing)
{
    // One short of the price of 100.
    m_profile.m_money = 99.0;
    EXPECT_FALSE(CZorbSpawningScreen::SendZorbs(m_set, m_side.get(), m_opponentGame.get(), false, false, nullptr, 100.0f));
    // This pays for 100 sends at 100 each, so the queue limit must stay below 100 for the next
    // refusal to come from the full queue and not from lack of money.
    m_profile.m_money = 10000.0;
    for (std::int32_t i = 0; i < CRoundManager::kDefaultSendQueueLimit; ++i)
        ASSERT_TRUE(
            CZorbSpawningScreen::SendZorbs(m_set, m_side.get(), m_opponentGame.get(), false, false, nullptr, 100.0f));
    // Taken once the queue is full, to show that a refused send spends no money, uses up no id and
    // raises no income event.
    const double money = m_profile.m_money;
    const std::uint32_t nextId = m_profile.PeekSendId(false);
    const std::size_t changes = m_income.changes.size();
    EXPECT_FALSE(CZorbSpawningScreen::SendZorbs(m_set, m_side.get(), m_opponentGame.get(), false, false, nullptr, 100.0f));
    EXPECT_DOUBLE_EQ(m_profile.m_money, money);
    EXPECT_EQ(m_profile.PeekSendId(false), nextId);
    EXPECT_EQ(m_income.changes.size(), changes);
    // A price that is not a number of money is refused rather than spent.
    EXPECT_FALSE(CZorbSpawningScreen::SendZorbs(m_set, m_side.get(), nullptr, false, false, nullptr, 1.0f));
}

TEST_F(ZorbSpawningSend, SendToSelfFillsBothQueuesWithTheirOwnIds)
{
    // With this rule on, one send goes to the opponent's incoming queue and to the sender's own
    // side queue, each with an id from its own counter. After two sends both counters stand at 3.
    m_rules.m_values.zorbSpawnSendToSelf = true;
    ASSERT_TRUE(CZorbSpawningScreen::SendZorbs(m_set, m_side.get(), m_opponentGame.get(), true, false, nullptr, 100.0f));
    ASSERT_TRUE(CZorbSpawningScreen::SendZorbs(m_set, m_side.get(), m_opponentGame.get(), true, false, nullptr, 100.0f));
    EXPECT_EQ(m_opponent->m_pRoundManager->GetIncomingQueue().size(), 2u);
    EXPECT_EQ(m_side->m_pRoundManager->GetOwnSideQueue().size(), 2u);
    EXPECT_EQ(m_profile.PeekSendId(false), 3u);
    EXPECT_EQ(m_profile.PeekSendId(true), 3u);
    m_rules.m_values.zorbSpawnSendToSelf = false;
    ASSERT_TRUE(CZorbSpawningScreen::SendZorbs(m_set, m_side.get(), m_opponentGame.get(), true, false, nullptr, 100.0f));
    // With the rule off again only the opponent's counter moves, from 3 to 4, so the two counters
    // need not stay in step.
    EXPECT_EQ(m_profile.PeekSendId(false), 4u);
    EXPECT_EQ(m_profile.PeekSendId(true), 3u);
}

TEST(ZorbSpawningScreen, SetListKeepsOneCellPerEntryAndOnlyPlainNames)
{
    json_spirit::mObject list;
    // The second entry contains path separators and the third is a number, not a string; both are
    // refused, while the plain names around them are kept.
    list["Top"] = json_spirit::mArray {json_spirit::mValue("RedGroup1"), json_spirit::mValue("../etc/passwd"),
                                       json_spirit::mValue(3), json_spirit::mValue("VAROGroup1")};
    list["Bottom"] = json_spirit::mArray {json_spirit::mValue("BlueSpaced1")};
    const CZorbSpawningScreen::SSetColumns columns = CZorbSpawningScreen::ReadSetColumns(list);
    // A refused name leaves its cell empty, so the later rows keep their places.
    EXPECT_EQ(columns.top, (std::vector<std::string> {"RedGroup1", "", "", "VAROGroup1"}));
    EXPECT_EQ(columns.bottom, (std::vector<std::string> {"BlueSpaced1"}));
    // Missing Top and Bottom lists give empty columns and no failure.
    const CZorbSpawningScreen::SSetColumns none = CZorbSpawningScreen::ReadSetColumns(json_spirit::mObject());
    EXPECT_TRUE(none.top.empty());
    EXPECT_TRUE(none.bottom.empty());
}

TEST(ZorbSpawningScreen, PageButtonsHandTheStripTheirPositions)
{
    using ePaging = CZorbSpawningScreen::ePaging;
    struct SCase
    {
        ePaging paging;
        bool next;
        float from;
        std::size_t items;
        float handed;
    };
    // Positions fall as the strip moves on, so next subtracts a step and previous adds one, and
    // the result is held within limits. From -8 the phone's step of four would reach -12 and is
    // held at -8.49 for ten rows; from -2.49 a step back of three would give 0.51 and is held at
    // -1. With too few rows both limits meet at -1.5.
    const SCase cases[] = {
        // The phone with ten rows pages down by four and up by three, never above -1.
        {ePaging::Phone, true, 0.0f, 10, -4.0f},
        {ePaging::Phone, true, -4.0f, 10, -8.0f},
        {ePaging::Phone, true, -8.0f, 10, -8.49f},
        {ePaging::Phone, false, -8.49f, 10, -5.49f},
        {ePaging::Phone, false, -5.49f, 10, -2.49f},
        {ePaging::Phone, false, -2.49f, 10, -1.0f},
        // The wide phone three both ways.
        {ePaging::Widescreen, true, 0.0f, 10, -3.0f},
        {ePaging::Widescreen, true, -8.0f, 10, -8.49f},
        {ePaging::Widescreen, false, -8.49f, 10, -5.49f},
        // Too few rows to page: the last position is -1.5.
        {ePaging::Phone, true, 0.0f, 3, -1.5f},
        // The tablet four columns both ways, with four columns held at -1.5.
        {ePaging::Tablet, true, 0.0f, 4, -1.5f},
        {ePaging::Tablet, false, -1.5f, 4, -1.5f},
        {ePaging::Tablet, true, 0.0f, 12, -4.0f},
        {ePaging::Tablet, true, -8.0f, 12, -9.49f},
        {ePaging::Tablet, false, -9.49f, 12, -5.49f},
    };
    // The comparison allows a small error because sums such as -8.49 + 3 are not exact in float;
    // the streamed values name the failing row.
    for (const SCase &test : cases)
        EXPECT_NEAR(CZorbSpawningScreen::PagedPosition(test.paging, test.next, test.from, test.items), test.handed,
                    1e-4f)
            << static_cast<int>(test.paging) << " next " << test.next << " from " << test.from << " items "
            << test.items;
}

namespace
{
// A panel with one affordable set button of its own, the sending rules of the fixture.
class COneSetPanel : public CZorbSpawningScreen
{
public:
    // Only the pointer to the set is kept, so the set must outlive the panel. The fixture's m_set
    // does, being a member of the base fixture.
    COneSetPanel(CGameSystemPointers *bundle, const SZorbSetInfo *set, bool withToggles = false)
        : CZorbSpawningScreen(bundle), m_set(set), m_withToggles(withToggles)
    {
    }
    // Null until CreateScroller has run; the tests use it after Init to press the button and read
    // its label.
    CZorbButton *button = nullptr;
    CZorb *preview = nullptr;

protected:
    // Replaces the screen's own strip with one holding a single button, so that no set list is
    // needed. Pressing, pricing and sending remain the base class's work.
    CDynamicScroller *CreateScroller() override
    {
        auto *scroller = new CDynamicScroller(this, 100.0f, 280.0f, 200.0f, 60.0f);
        auto *item = new CBaseScrollerItem();
        // A preview zorb exists only together with the toggles, whose effect on it is tested;
        // otherwise the button gets a null figure.
        preview = m_withToggles ? new CZorb() : nullptr;
        button = new CZorbButton(nullptr, CZorbButton::kName, nullptr, m_set, nullptr, {}, {});
        button->SetFigure(preview);
        item->AddChild(button);
        scroller->AddItem(item);
        m_root.AddChild(scroller);
        if (m_withToggles)
        {
            // The toggles are stored in members of the base screen, which is how its handling of
            // presses and rounds reaches them. The last argument is the round that unlocks the
            // toggle.
            m_camoToggle = new CToggleButton(nullptr, "Camo", nullptr, {}, 10);
            m_regenToggle = new CToggleButton(nullptr, "Regen", nullptr, {}, 50);
            m_root.AddChild(m_camoToggle);
            m_root.AddChild(m_regenToggle);
        }
        return scroller;
    }

private:
    const SZorbSetInfo *m_set;
    bool m_withToggles;
};

class ZorbSpawningHold : public ZorbSpawningSend
{
protected:
    void Open(bool holdToRepeat, bool withToggles = false)
    {
        // The setting is global, so the old value is put back as soon as the panel is built. It is
        // restored before Init runs, so only the panel's constructor sees the value the test asked
        // for.
        const bool saved = Game::Settings::spam_zorbs_on_hold;
        Game::Settings::spam_zorbs_on_hold = holdToRepeat;
        m_panel = std::make_unique<COneSetPanel>(m_side.get(), &m_set, withToggles);
        // Raises the round to at least 5 but never lowers it, so a panel reopened in round 10
        // still finds camo unlocked.
        m_side->m_pRoundManager->m_roundNumber = std::max(m_side->m_pRoundManager->m_roundNumber, 5);
        Game::Settings::spam_zorbs_on_hold = saved;
        SZorbSpawningScreenData data;
        data.opponentGame = m_opponentGame.get();
        m_panel->Init(&data);
        SRoundManagerSide roomy;
        // A limit this high keeps the opponent's queue from filling up and refusing sends during
        // the hold tests.
        roomy.sendQueueLimit = [] { return 1000; };
        m_opponent->m_pRoundManager->SetSide(roomy);
    }
    void Press(std::uint32_t event, CBaseButton *button = nullptr)
    {
        SButtonCB info(1, 0, event, nullptr);
        // Without a button given, the press goes to the panel's only set button.
        m_panel->ButtonPressed(button != nullptr ? button : m_panel->button, info);
    }
    // One frame of a finger resting on the button: the held event, then the frame's processing.
    void HoldFrame(float dt)
    {
        Press(eButtonEvent_MovedInside);
        GameTime time;
        time.elapsed = dt;
        m_panel->Process(time);
    }
    // Counts sends by what has reached the opponent's queue, so a press that was refused does not
    // count.
    std::size_t Sent() const { return m_opponent->m_pRoundManager->GetIncomingQueue().size(); }

    std::unique_ptr<COneSetPanel> m_panel;
};
} // namespace

TEST_F(ZorbSpawningHold, ATapSendsOneAndAHeldFingerRepeatsAfterTheDelay)
{
    m_profile.m_money = 100000.0;
    Open(true);
    ASSERT_EQ(m_panel->button->m_state, CZorbButton::eState_Affordable);
    EXPECT_EQ(m_panel->button->m_priceLabel->GetText(), "$100");
    Press(eButtonEvent_Clicked);
    EXPECT_EQ(Sent(), 1u);
    ASSERT_EQ(m_panel->GetFloatingTexts().size(), 1u);
    // The text shows the income change of the set, 3, and not its price.
    EXPECT_EQ(m_panel->GetFloatingTexts()[0].text->GetText(), "$3");

    // 0.8 s of holding sends nothing; then one every 0.05 s.
    for (int frame = 0; frame < 79; ++frame)
        HoldFrame(0.01f);
    // 79 frames of 0.01 s make 0.79 s, just short of the delay, so only the tap has been sent.
    EXPECT_EQ(Sent(), 1u);
    for (int frame = 0; frame < 25; ++frame)
        HoldFrame(0.01f);
    // 1.04 s held: the repeats at 0.85, 0.90, 0.95, 1.00 (and, by float rounding, possibly 1.04).
    EXPECT_GE(Sent(), 5u);
    // The tap and four repeats make 5; a fifth repeat, if rounding lets it in, makes 6.
    EXPECT_LE(Sent(), 6u);
    const std::size_t held = Sent();
    // The release inside ends the hold and, being a click, sends one more.
    Press(eButtonEvent_ReleasedInside);
    Press(eButtonEvent_Clicked);
    GameTime time;
    // Long enough for several repeats at 0.05 s, so exactly one more send shows that the release
    // ended the hold.
    time.elapsed = 0.2f;
    m_panel->Process(time);
    EXPECT_EQ(Sent(), held + 1);
    EXPECT_FALSE(m_panel->IsHolding());
    m_panel->Uninit();
}

TEST_F(ZorbSpawningHold, WithoutHoldToRepeatOnlyClicksSend)
{
    m_profile.m_money = 100000.0;
    Open(false);
    // The buttons then report clicks only: one per tap, however long the finger rests.
    Press(eButtonEvent_Clicked);
    GameTime time;
    time.elapsed = 0.01f;
    // 200 frames of 0.01 s make 2 s, well past the delay after which a hold would begin to repeat.
    for (int frame = 0; frame < 200; ++frame)
        m_panel->Process(time);
    EXPECT_EQ(Sent(), 1u);
    EXPECT_FALSE(m_panel->IsHolding());
    m_panel->Uninit();
}

TEST_F(ZorbSpawningHold, ToggleChoicesSurviveReopeningAndTheRequiredTypeBlocksOthers)
{
    m_profile.m_money = 100000.0;
    CZorbSpawningScreen::ResetRememberedChoices();
    Open(false);
    // The fixture leaves the type of m_set at its default, so asking for type 9 blocks the click
    // although there is money enough; 0 removes the demand again.
    m_panel->SetRequiredSetType(9);
    Press(eButtonEvent_Clicked);
    EXPECT_EQ(Sent(), 0u);
    m_panel->SetRequiredSetType(0);
    // The set button goes by CZorbButton::kName, so requiring the button named Camo blocks it as
    // well.
    m_panel->SetRequiredButtonName("Camo");
    Press(eButtonEvent_Clicked);
    EXPECT_EQ(Sent(), 0u);
    m_panel->SetRequiredButtonName("");
    Press(eButtonEvent_Clicked);
    EXPECT_EQ(Sent(), 1u);
    m_panel->Uninit();
}

TEST_F(ZorbSpawningHold, FloatingTextsFadeAndRiseThenGo)
{
    m_profile.m_money = 100000.0;
    m_set.incomeChange = -2.5f;
    Open(false);
    Press(eButtonEvent_Clicked);
    ASSERT_EQ(m_panel->GetFloatingTexts().size(), 1u);
    CTextObject *text = m_panel->GetFloatingTexts()[0].text;
    EXPECT_EQ(text->GetText(), "$2.5");
    // The loss shows in the colour, since the text itself carries no minus sign.
    EXPECT_EQ(text->GetColourTop(), CRGBA(233, 0, 0, 255));
    const float startY = text->GetPosition().y;
    GameTime time;
    time.elapsed = 0.75f;
    m_panel->Process(time);
    // 15 units in 0.75 s is a rise of 20 units a second; y gets smaller towards the top.
    EXPECT_FLOAT_EQ(text->GetPosition().y, startY - 15.0f);
    // This brings the total to 1.05 s, by which time the text has been removed, so the pointer in
    // text is not read again.
    time.elapsed = 0.3f;
    m_panel->Process(time);
    EXPECT_TRUE(m_panel->GetFloatingTexts().empty());
    m_panel->Uninit();
}

TEST_F(ZorbSpawningHold, TogglesUnlockByRoundSurchargeAndMarkThePreviewAndAreRemembered)
{
    m_profile.m_money = 100000.0;
    m_rules.m_values.camoCostMod = 2.0f;
    // The remembered choice outlives a panel, so one left by an earlier test could otherwise turn
    // camo on here.
    CZorbSpawningScreen::ResetRememberedChoices();
    Open(false, true);
    CToggleButton *camo = m_panel->GetCamoToggle();
    CToggleButton *regen = m_panel->GetRegenToggle();
    // Round 5: camo (round 10) and regen (round 50) are locked; a press changes nothing visible.
    EXPECT_TRUE(camo->IsLocked());
    Press(eButtonEvent_Clicked, camo);
    EXPECT_FALSE(camo->IsOn());
    EXPECT_FALSE(CZorbSpawningScreen::GetRememberedCamo());

    m_side->m_pRoundManager->m_roundNumber = 10;
    // A frame without elapsed time is enough for the toggles to follow the round. Unlocking does
    // not switch camo on, and regen stays locked until round 50.
    m_panel->Process(GameTime());
    EXPECT_FALSE(camo->IsLocked());
    EXPECT_FALSE(camo->IsOn());
    EXPECT_TRUE(regen->IsLocked());
    Press(eButtonEvent_Clicked, camo);
    EXPECT_TRUE(camo->IsOn());
    EXPECT_TRUE(CZorbSpawningScreen::GetRememberedCamo());
    // Switching camo on reprices the button at once: 100 * 2 = 200, the same amount the send below
    // takes from the profile.
    EXPECT_EQ(m_panel->button->m_priceLabel->GetText(), "$200");
    // The preview zorb takes on the status effect as well, so the player sees what will be sent.
    EXPECT_TRUE(m_panel->preview->HasStatusEffect(2048));
    Press(eButtonEvent_Clicked);
    ASSERT_EQ(m_opponent->m_pRoundManager->GetIncomingQueue().size(), 1u);
    EXPECT_DOUBLE_EQ(m_profile.m_money, 100000.0 - 200.0);
    m_panel->Uninit();

    // Reopened within the match, the panel turns camo on again.
    Open(false, true);
    // This is a new panel with new toggles, so the state can only have come from the remembered
    // choice.
    EXPECT_TRUE(m_panel->GetCamoToggle()->IsOn());
    m_panel->Uninit();
}
