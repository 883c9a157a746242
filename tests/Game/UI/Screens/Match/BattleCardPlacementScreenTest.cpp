/*
 * Carries battle cards from the hand to a board or the trash with simulated touches and checks
 * where they end up. Open puts a card in hand slot 2 and starts a screen for it; Press, Move and
 * Release each feed one touch event and run one input frame. The outcome is read from the
 * profile's money, the opponent's incoming queue, the tower manager and m_done, which logs true
 * for a card that was used and false for one that came back. Time passes through the frame lengths
 * alone, so hover delays are counted in frames.
 */
#include "Game/UI/Screens/Match/BattleCardPlacementScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Analytics/QFAnalyticsBackEnd.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Events/PanelEvents.h"
#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/UI/Widgets/BattleCards/BattleCardDisplayItem.h"
#include "Game/UI/Widgets/CardHandHolder.h"
#include "Input/Input.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Platform/Shared/GameTime.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Management/TextureLoader.h"
#include "Graphics/Management/TextureManager.h"
#include "Support/DataArchiveMount.h"
#include "Support/MatchSide.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
int g_cardPlacementTouch = 0;

// Powers of one definition each: type 1 defends the own board, type 2 attacks the opponent's.
class CCardTestPowers : public CPowerFactory
{
public:
    CCardTestPowers()
    {
        m_defensive.targetingSide = FlagNames::PowerTarget::kSelf;
        m_offensive.targetingSide = FlagNames::PowerTarget::kOpponent;
    }
    // Types other than 1 and 2 have no definition and give null.
    SPowerInfo *GetInfoForType(std::uint64_t type) override
    {
        return type == 1 ? &m_defensive : type == 2 ? &m_offensive : nullptr;
    }
    // Public, so that a test can change a power's aiming while a screen is open.
    SPowerInfo m_defensive;
    SPowerInfo m_offensive;
};

class CUsedCardAnalytics : public QFAnalyticsBackEnd
{
public:
    unsigned GetBackEndFlag() const override { return 2; }
    bool IsEnabled() const override { return true; }
    void LogEvent(const AnalyticsEventBuilder &event, bool, int) override
    {
        // The other events of a match are skipped, so the number of entries is the number of
        // reported cards.
        if (event.GetName() == "usedBattleCard")
            keys.push_back(event.GetValues());
    }
    std::vector<std::vector<std::pair<std::string, std::string>>> keys;
};

// Listens on the own side's event manager and adds one entry for each finished placement. It lives
// as long as the fixture, so a test that opens several cards reads their outcomes in order.
class CCardDoneLog : public CObserver<CCardPlacementDone>
{
public:
    void HandleEvent(CCardPlacementDone *event, bool &) override { placed.push_back(event->m_placed); }
    std::vector<bool> placed;
};

// The section's type is also its index in the card, so a second section of the same type would
// replace the first. The returned reference points to the section on the heap, which the card
// owns, and stays good when the card itself is moved.
template <class TSection> TSection &AddCardSection(SBattleCardInfo &card, std::int32_t type, std::uint64_t what,
                                                   std::int32_t cost)
{
    auto section = std::make_unique<TSection>();
    section->sectionType = type;
    section->type = what;
    section->cost = cost;
    // Taken before the move, which leaves section empty.
    TSection &made = *section;
    card.sections[static_cast<std::size_t>(type)] = std::move(section);
    return made;
}

// Side 0 on the left board (0..240), the opponent on the right (240..480), both 320 high; a trash bin at
// (240, 300), 40 by 40.
class BattleCardPlacement : public testing::Test
{
protected:
    // The file access is declared before the side, because Engine puts its address into the
    // pointers the side is built from.
    BattleCardPlacement()
        : m_fileIO("zgtest", QF_SOURCE_DIR), m_side(Engine(m_fileIO)), m_profile(SGameProfileSide()),
          m_opponentProfile(SGameProfileSide()), m_rules(SGameRulesInfo())
    {
        m_ownMap.SetBoard({0.0f, 240.0f, 0.0f, 320.0f});
        m_opponentMap.SetBoard({240.0f, 480.0f, 0.0f, 320.0f});
        m_side->m_pMap = &m_ownMap;
        m_opponent->m_pMap = &m_opponentMap;
        m_side->m_pGameProfile = &m_profile;
        m_side->m_pGameRules = &m_rules;
        m_opponent->m_pGameProfile = &m_opponentProfile;
        m_opponent->m_pGameRules = &m_rules;
        m_side->m_pPowerFactory = new CCardTestPowers();
        m_towers = new CTowerFactory();
        m_towers->Equip(m_side.get(), nullptr, &m_fileIO);
        m_side->m_pTowerFactory = m_towers;
        m_opponentGame = std::make_unique<CGame>(m_opponent.get(), 1, nullptr);
        // The starting money that the expected amounts are counted from, such as 900 after a card
        // of 100.
        m_profile.m_money = 1000.0;
        m_side->m_pRoundManager->m_roundNumber = 20;
        m_trashBin.SetPosition(240.0f, 300.0f);
        m_trashBin.SetSize(40.0f, 40.0f);
        m_done.Subscribe(m_side->m_pEventManager);
    }
    ~BattleCardPlacement() override
    {
        // The screen goes first, while the side, maps and profile it works with are still whole.
        // The log then leaves the event manager, and the pointers cleared last refer to members
        // declared after the bundles, which are destroyed before them.
        m_screen.reset();
        m_done.Subscribe(nullptr);
        m_side->m_pGameProfile = nullptr;
        m_side->m_pGameRules = nullptr;
        m_side->m_pMap = nullptr;
        m_opponent->m_pMap = nullptr;
        m_opponent->m_pGameProfile = nullptr;
    }
    // Static because it runs in the constructor's initialiser list, before the other members
    // exist; it uses nothing but its argument.
    static IBasePointers Engine(CDesktopFileIO &fileIO)
    {
        IBasePointers base;
        base.m_pFileIO = &fileIO;
        return base;
    }

    // The screen and the hand receive the card's address, so the card must live as long as the
    // screen is used. Calling this again replaces the screen but keeps money, queue and log, which
    // lets one test play several cards in a row.
    BattleCardPlacementScreen &Open(const SBattleCardInfo &card, std::int32_t inputMode = 0)
    {
        // The card comes out of its slot of the side's hand, as the HUD hands it over.
        std::vector<const SBattleCardInfo *> hand(CGameProfile::kHandSlotCount, nullptr);
        hand[2] = &card;
        m_profile.DrawHandFromDeck(hand, nullptr, false);
        // The new screen is built before the assignment destroys the one from an earlier call.
        m_screen = std::make_unique<BattleCardPlacementScreen>(m_side.get());
        // The event manager and the textures are handed over before Init, so they are in place
        // when the screen sets itself up.
        m_screen->m_pEventManager = m_side->m_pEventManager;
        if (m_textures != nullptr)
            m_screen->m_pTextureManager = m_textures;
        BattleCardPlacementScreenData data;
        data.input = &m_input;
        data.card = &card;
        data.opponentGame = m_opponentGame.get();
        data.hand = &m_hand;
        data.trashBin = &m_trashBin;
        // Must match the slot filled above, since this is where a refused card returns to.
        data.handSlot = 2;
        data.inputMode = inputMode;
        data.handPosition = CVec2(100.0f, 300.0f);
        m_screen->Init(&data);
        m_screen->Activate();
        return *m_screen;
    }
    // The screen reads the input first and EndFrame closes the frame afterwards; the other way
    // round, the touch event would be over before it was seen.
    void Frame(float dt = 0.05f)
    {
        GameTime time;
        time.elapsed = dt;
        m_screen->HandleInput(time);
        m_input.EndFrame();
    }
    void Press(const CVec2 &at)
    {
        m_input.TouchBegan(0, &g_cardPlacementTouch, CInput::eTouchKind_Finger, at.x, at.y, 1.0f);
        Frame();
    }
    // Moving to the point where the finger already is counts as a frame of holding still, and dt
    // sets how long that frame lasts.
    void Move(const CVec2 &to, float dt = 0.05f)
    {
        m_input.TouchMoved(0, &g_cardPlacementTouch, CInput::eTouchKind_Finger, to.x, to.y, 1.0f);
        Frame(dt);
    }
    void Release(const CVec2 &at)
    {
        m_input.TouchEnded(0, &g_cardPlacementTouch, CInput::eTouchKind_Finger, at.x, at.y);
        Frame();
    }

    SBattleCardInfo ZorbCard(std::int32_t cost = 100)
    {
        SBattleCardInfo card;
        card.name = "TestZorbs";
        auto &zorbs = AddCardSection<SBattleCardZorbSection>(card, CBattleCardDataList::kSection_Zorb, 2, cost);
        zorbs.numZorbs = 5;
        zorbs.interval = 0.2f;
        return card;
    }

    CDesktopFileIO m_fileIO;
    CTestMatchSide m_side;
    CTestMatchSide m_opponent;
    CGameProfile m_profile;
    CGameProfile m_opponentProfile;
    CGameRules m_rules;
    CMap m_ownMap;
    CMap m_opponentMap;
    CTowerFactory *m_towers = nullptr;
    std::unique_ptr<CGame> m_opponentGame;
    CInput m_input;
    CardHandHolder m_hand {nullptr, nullptr, nullptr, nullptr, nullptr, {}, nullptr, 0};
    CBasePositionableObject m_trashBin;
    CCardDoneLog m_done;
    CTextureManager *m_textures = nullptr; // the screen's layouts come from it when set
    // Declared last, so it would be the first member to go even without the reset in the
    // destructor.
    std::unique_ptr<BattleCardPlacementScreen> m_screen;
};
} // namespace

TEST_F(BattleCardPlacement, ZonesByBoardAndPowerSide)
{
    SBattleCardInfo mixed = ZorbCard();
    AddCardSection<SBattleCardTowerSection>(mixed, CBattleCardDataList::kSection_Tower, FlagNames::TowerType::kRodaReraru, 50);
    SBattleCardInfo defensive;
    AddCardSection<SBattleCardSection>(defensive, CBattleCardDataList::kSection_Power, 1, 10);
    SBattleCardInfo offensive;
    AddCardSection<SBattleCardSection>(offensive, CBattleCardDataList::kSection_Power, 2, 10);
    struct SCase
    {
        const SBattleCardInfo *card;
        CVec2 point;
        std::int32_t zone;
    };
    // For the mixed card 0 is the own board and 1 the opponent's; for a power 2 is the board it
    // targets and 3 the other one; -1 is no zone. The boards meet at x = 240, and a strip around
    // that line belongs to neither: 235 and 245 give -1, 229 and 251 already count. 600 is past
    // the right board, and (240, 300) is the trash bin.
    for (const SCase &test : {
             SCase {&mixed, CVec2(100.0f, 100.0f), 0}, SCase {&mixed, CVec2(400.0f, 100.0f), 1},
             SCase {&mixed, CVec2(235.0f, 100.0f), -1}, SCase {&mixed, CVec2(245.0f, 100.0f), -1},
             SCase {&mixed, CVec2(229.0f, 100.0f), 0}, SCase {&mixed, CVec2(251.0f, 100.0f), 1},
             SCase {&mixed, CVec2(600.0f, 100.0f), -1}, SCase {&mixed, CVec2(240.0f, 300.0f), -1},
             SCase {&defensive, CVec2(100.0f, 100.0f), 2}, SCase {&defensive, CVec2(400.0f, 100.0f), 3},
             SCase {&offensive, CVec2(400.0f, 100.0f), 2}, SCase {&offensive, CVec2(100.0f, 100.0f), 3},
         })
    {
        Open(*test.card);
        EXPECT_EQ(m_screen->GetZoneAt(test.point), test.zone) << test.point.x << "," << test.point.y;
        // Ends this placement before the next case opens the same hand slot.
        m_screen->CancelPlacement();
    }
}

TEST_F(BattleCardPlacement, AZorbCardOnTheOpponentsBoardSendsItsWave)
{
    const SBattleCardInfo card = ZorbCard();
    Open(card);
    Press(CVec2(100.0f, 300.0f));
    Move(CVec2(400.0f, 100.0f));
    EXPECT_EQ(m_screen->GetCurrentZone(), 1);
    Release(CVec2(400.0f, 100.0f));
    EXPECT_TRUE(m_screen->IsClosed());
    // The wave joins the opponent's queue, not the queue of the side that paid for it.
    EXPECT_EQ(m_opponent->m_pRoundManager->GetIncomingQueue().size(), 1u);
    EXPECT_DOUBLE_EQ(m_profile.m_money, 900.0);
    EXPECT_EQ(m_done.placed, (std::vector<bool> {true}));
}

TEST_F(BattleCardPlacement, RefusedDropsReturnTheCard)
{
    const SBattleCardInfo card = ZorbCard();
    // A full opponent queue: the Zorb section shows unaffordable and the drop returns the card.
    SRoundManagerSide full;
    // With a limit of 0 even an empty queue counts as full.
    full.sendQueueLimit = [] { return 0; };
    m_opponent->m_pRoundManager->SetSide(full);
    Open(card);
    Press(CVec2(100.0f, 300.0f));
    Move(CVec2(400.0f, 100.0f));
    ASSERT_NE(m_screen->GetShownDisplay(), nullptr);
    // The money, 1000, covers the cost of 100, so this mark comes from the full queue alone.
    EXPECT_TRUE(m_screen->GetShownDisplay()->IsCantAfford(1));
    Release(CVec2(400.0f, 100.0f));
    EXPECT_TRUE(m_screen->IsClosed());
    EXPECT_DOUBLE_EQ(m_profile.m_money, 1000.0);
    EXPECT_EQ(m_done.placed, (std::vector<bool> {false}));
    EXPECT_TRUE(m_hand.IsCardButtonShown(2));

    // A trash drop without the fee returns it too.
    m_opponent->m_pRoundManager->SetSide({});
    // Less than the trash fee, which is 50.
    m_profile.m_money = 10.0;
    Open(card);
    Press(CVec2(100.0f, 300.0f));
    Release(CVec2(240.0f, 300.0f));
    // The log still holds the first refusal, so the second one makes two entries.
    EXPECT_EQ(m_done.placed, (std::vector<bool> {false, false}));
    EXPECT_DOUBLE_EQ(m_profile.m_money, 10.0);
}

TEST_F(BattleCardPlacement, ATrashDropWithTheFeeDiscardsTheCard)
{
    const SBattleCardInfo card = ZorbCard();
    m_profile.m_money = 60.0;
    Open(card);
    Press(CVec2(100.0f, 300.0f));
    Release(CVec2(240.0f, 300.0f));
    EXPECT_EQ(m_done.placed, (std::vector<bool> {true}));
    // 60 less the fee of 50. The card's own cost of 100 is not charged; it would have been more
    // than the side has.
    EXPECT_DOUBLE_EQ(m_profile.m_money, 10.0);
    EXPECT_FALSE(m_profile.IsHandSlotReady(2));
}

// A used card is reported once with its use; a returned card is not.
TEST_F(BattleCardPlacement, UsedCardsAreReportedWithTheirUse)
{
    CUsedCardAnalytics analytics;
    // The back end is a local object registered with a shared instance, so FlushAndClear below has
    // to run before the test ends, and before the keys are read.
    QFAnalytics::Instance()->AddBackEnd(&analytics, "usedCardTest", "1", false);
    const SBattleCardInfo card = ZorbCard();
    // The report takes this round from the profile; the round manager stands at 20.
    m_profile.m_round = 6;
    // Reported as 83: the seconds are cut off, not rounded.
    m_profile.m_matchClock = 83.9;
    m_profile.m_secondMatchText = "Classic";
    Open(card);
    Press(CVec2(100.0f, 300.0f));
    Release(CVec2(240.0f, 300.0f)); // the trash, its fee paid
    Open(card);
    Press(CVec2(100.0f, 300.0f));
    Move(CVec2(400.0f, 100.0f));
    Release(CVec2(400.0f, 100.0f)); // the Zorbs
    m_profile.m_money = 0.0;
    Open(card);
    Press(CVec2(100.0f, 300.0f));
    Release(CVec2(240.0f, 300.0f)); // no fee: returned
    QFAnalytics::Instance()->FlushAndClear();

    using tKeys = std::vector<std::pair<std::string, std::string>>;
    // Three cards were played but two used, so the returned one left no report.
    ASSERT_EQ(analytics.keys.size(), 2u);
    EXPECT_EQ(analytics.keys[0], (tKeys {{"card_id", "TestZorbs"}, {"usage", "trash"}, {"ruleset", "Classic"},
                                         {"round", "6"}, {"game_time", "83"}}));
    EXPECT_EQ(analytics.keys[1][1], (std::pair<std::string, std::string> {"usage", "zorb"}));
}

// A power aimed by hand shows the reticule under the finger while it is over the power's board, and not elsewhere.
TEST_F(BattleCardPlacement, AnAimedPowerShowsItsReticuleOnlyOverItsBoard)
{
    // The layouts ship in the data archive.
    ASSERT_TRUE(MountDataArchive(m_fileIO));
    CTextureLoader loader(&m_fileIO);
    CTextureManager textures(&loader, &m_fileIO);
    m_textures = &textures;
    // The fixture installed this factory itself, so the cast back to its class holds.
    auto *powers = static_cast<CCardTestPowers *>(m_side->m_pPowerFactory);
    powers->m_offensive.targetingMode = BattleCardPlacementScreen::kAimedByHand;
    SBattleCardInfo card;
    AddCardSection<SBattleCardSection>(card, CBattleCardDataList::kSection_Power, 2, 10);
    Open(card);
    ASSERT_NE(m_screen->GetReticule(), nullptr);
    Press(CVec2(100.0f, 300.0f));
    Move(CVec2(400.0f, 100.0f));
    EXPECT_EQ(m_screen->GetCurrentZone(), 2);
    EXPECT_TRUE(m_screen->IsReticuleShown());
    // The reticule's position is read after a Process call, which follows the input handling of
    // the Move above.
    GameTime time;
    time.elapsed = 0.05f;
    m_screen->Process(time);
    EXPECT_EQ(m_screen->GetReticule()->GetPosition(), CVec2(400.0f, 100.0f));
    Move(CVec2(100.0f, 100.0f)); // the own board: the other zone
    EXPECT_EQ(m_screen->GetCurrentZone(), 3);
    EXPECT_FALSE(m_screen->IsReticuleShown());
    // A power aimed some other way shows none.
    powers->m_offensive.targetingMode = 0;
    Move(CVec2(400.0f, 100.0f));
    EXPECT_FALSE(m_screen->IsReticuleShown());
    m_screen->CancelPlacement();
    // The screen uses the texture manager, which is local to this test and gone before the
    // fixture's destructor runs.
    m_screen.reset();
}

TEST_F(BattleCardPlacement, ADefensivePowerOverTheOpponentTurnsRedWithinHalfASecond)
{
    SBattleCardInfo card;
    AddCardSection<SBattleCardSection>(card, CBattleCardDataList::kSection_Power, 1, 10);
    Open(card);
    Press(CVec2(100.0f, 300.0f));
    Move(CVec2(400.0f, 100.0f));
    EXPECT_EQ(m_screen->GetCurrentZone(), 3);
    // The finger rests for 10 frames of 0.05 s, which brings the timer of zone 3 to 0.5 s.
    for (int frame = 0; frame < 10; ++frame)
        Move(CVec2(400.0f, 100.0f));
    EXPECT_GE(m_screen->GetHoverTimer(3), 0.5f);
    Release(CVec2(400.0f, 100.0f));
    // A power dropped on the board it does not target goes back to the hand.
    EXPECT_EQ(m_done.placed, (std::vector<bool> {false}));
}

TEST_F(BattleCardPlacement, BackIsIgnoredWhileTheTutorialRuns)
{
    const SBattleCardInfo card = ZorbCard();
    m_rules.m_values.loadTutorialScreens = true;
    Open(card);
    // False means the press was not taken, and the card stays in play. Clearing the flag on the
    // open screen is enough for the next press to work.
    EXPECT_FALSE(m_screen->HandleBackButton());
    EXPECT_FALSE(m_screen->IsClosed());
    m_rules.m_values.loadTutorialScreens = false;
    EXPECT_TRUE(m_screen->HandleBackButton());
    EXPECT_TRUE(m_screen->IsClosed());
    EXPECT_EQ(m_done.placed, (std::vector<bool> {false}));
}

TEST_F(BattleCardPlacement, AStillFingerOverTheOwnBoardStartsTheTowerAfterAQuarterSecond)
{
    SBattleCardInfo card;
    auto &tower = AddCardSection<SBattleCardTowerSection>(card, CBattleCardDataList::kSection_Tower,
                                                          FlagNames::TowerType::kRodaReraru, 50);
    tower.pathLevels = {2, 1};
    // Towers made here take their upgrades without definitions: the manager raises the level.
    STowerManagerSide towers = m_side->m_pTowerManager->GetSide();
    towers.applyUpgrade = [](CBaseTower &, int, std::int32_t, bool) { return true; };
    m_side->m_pTowerManager->SetSide(std::move(towers));
    Open(card);
    Press(CVec2(100.0f, 300.0f));
    Move(CVec2(120.0f, 150.0f));
    // Four still frames of 0.05 s make 0.20 s, short of the quarter second, so the card is still
    // carried (mode 0). One more of 0.06 s makes 0.26 s and starts the tower (mode 1).
    for (int frame = 0; frame < 4; ++frame)
        Move(CVec2(120.0f, 150.0f), 0.05f);
    EXPECT_EQ(m_screen->GetMode(), 0);
    Move(CVec2(120.0f, 150.0f), 0.06f);
    ASSERT_EQ(m_screen->GetMode(), 1);
    ASSERT_NE(m_screen->GetPreviewTower(), nullptr);
    EXPECT_EQ(m_screen->GetPreviewTower()->GetPosition(), CVec2(120.0f, 150.0f));
    // The preview already has the card's path levels, 2 and 1, before it is dropped.
    EXPECT_EQ(m_screen->GetPreviewTower()->GetUpgradeLevel(0), 2);
    EXPECT_EQ(m_screen->GetPreviewTower()->GetUpgradeLevel(1), 1);
    EXPECT_TRUE(m_screen->GetPreviewTower()->m_beingPlaced);
}

// A refused drop keeps the preview: a new touch away from it moves it by a quarter of the finger's way, one near
// it takes it directly, and carrying it off the own board gives the card back to the finger.
TEST_F(BattleCardPlacement, ARefusedTowerDropWaitsForARetouchAndLeavingTheBoardShowsTheCard)
{
    SBattleCardInfo card;
    AddCardSection<SBattleCardTowerSection>(card, CBattleCardDataList::kSection_Tower,
                                            FlagNames::TowerType::kRodaReraru, 50);
    STowerManagerSide towers = m_side->m_pTowerManager->GetSide();
    towers.applyUpgrade = [](CBaseTower &, int, std::int32_t, bool) { return true; };
    m_side->m_pTowerManager->SetSide(std::move(towers));
    Open(card);
    // The area takes in (120, 150), where the tower is dropped first, so that release is refused.
    m_screen->AddBlockedArea({100.0f, 140.0f, 130.0f, 170.0f});
    Press(CVec2(100.0f, 300.0f));
    for (int frame = 0; frame < 8; ++frame)
        Move(CVec2(120.0f, 150.0f), 0.05f);
    ASSERT_EQ(m_screen->GetMode(), 1);
    Release(CVec2(120.0f, 150.0f));
    ASSERT_NE(m_screen->GetPreviewTower(), nullptr);
    EXPECT_TRUE(m_screen->IsAwaitingRetouch());
    // A refused tower drop is not yet an outcome: nothing is logged while the preview waits.
    EXPECT_TRUE(m_done.placed.empty());

    // 80 units from the preview, far enough to steer it from a distance instead of grabbing it.
    Press(CVec2(200.0f, 150.0f));
    Move(CVec2(200.0f, 190.0f));
    // The finger went 40 down, from 150 to 190, and a quarter of that is 10, so y goes from 150 to
    // 160.
    EXPECT_EQ(m_screen->GetPreviewTower()->GetPosition(), CVec2(120.0f, 160.0f));
    Release(CVec2(200.0f, 190.0f));
    EXPECT_TRUE(m_screen->IsAwaitingRetouch());

    // About 7 units from the preview at (120, 160), near enough for the tower to jump under the
    // finger.
    Press(CVec2(125.0f, 165.0f));
    EXPECT_FALSE(m_screen->IsAwaitingRetouch());
    EXPECT_EQ(m_screen->GetPreviewTower()->GetPosition(), CVec2(125.0f, 165.0f));
    Move(CVec2(400.0f, 100.0f));
    EXPECT_EQ(m_screen->GetMode(), 0);
    EXPECT_EQ(m_screen->GetPreviewTower(), nullptr);
    // The card has no Zorb section, so the opponent's board has no use for it and the drop returns
    // it.
    Release(CVec2(400.0f, 100.0f));
    EXPECT_EQ(m_done.placed, (std::vector<bool> {false}));
    // Neither the preview nor the refused drops took any money.
    EXPECT_DOUBLE_EQ(m_profile.m_money, 1000.0);
}

TEST_F(BattleCardPlacement, AWinWhileACardIsCarriedReturnsItFirst)
{
    const SBattleCardInfo card = ZorbCard();
    Open(card);
    Press(CVec2(100.0f, 300.0f));
    Move(CVec2(400.0f, 100.0f));
    m_side->m_pEventManager->SendEvent(new CWonGameEvent(5, 0, 0, 0));
    EXPECT_TRUE(m_screen->IsClosed());
    EXPECT_EQ(m_done.placed, (std::vector<bool> {false}));
    // The finger was over the opponent's board when the win came, but the wave must not be sent
    // without a release.
    EXPECT_TRUE(m_opponent->m_pRoundManager->GetIncomingQueue().empty());
}

TEST_F(BattleCardPlacement, ATempleCardAsksBeforeItIsPlacedAndIsPlacedOnYes)
{
    const CTempFolder temple("zg_temple_card");
    std::string definition = R"({"TypeName": "SuperRaziri", "DefaultWeapons": [], "BaseCost": 100})";
    temple.Write("Assets/JSON/TowerDefinitions/SuperRaziri.tower",
                 std::vector<std::uint8_t>(definition.begin(), definition.end()));
    // The tower's definition is read from this folder, so the location is added before the card is
    // opened.
    m_fileIO.m_assetPolicy.AddLocation(Folder, temple.Path().string());
    SBattleCardInfo card;
    auto &tower = AddCardSection<SBattleCardTowerSection>(card, CBattleCardDataList::kSection_Tower,
                                                          FlagNames::TowerType::kSuperRaziri, 100);
    tower.pathLevels = {4, 0};
    CScreenManager manager(m_side.get());
    Open(card);
    // Set before the release, which opens the confirmation as a child of this manager.
    m_screen->m_pScreenManager = &manager;
    Press(CVec2(100.0f, 300.0f));
    for (int frame = 0; frame < 8; ++frame)
        Move(CVec2(120.0f, 150.0f), 0.05f);
    ASSERT_EQ(m_screen->GetMode(), 1);
    ASSERT_NE(m_screen->GetPreviewTower(), nullptr);
    Release(CVec2(120.0f, 150.0f));
    ASSERT_NE(manager.FindChildScreen("ConfirmationScreen"), nullptr);
    // The release alone decides nothing: the screen stays open and no outcome is logged until the
    // question is answered.
    EXPECT_FALSE(m_screen->IsClosed());
    EXPECT_TRUE(m_done.placed.empty());

    // The answer is given by a button with the expected name, passed straight to the screen; the
    // suffix ties the yes to the temple question.
    CSpriteButton yes(nullptr, std::string("ConfirmYes") + BattleCardPlacementScreen::kTempleSuffix, nullptr, false,
                      0.0f, 0.0f);
    SButtonCB click(1, 0, eButtonEvent_Clicked, nullptr);
    m_screen->ButtonPressed(&yes, click);
    EXPECT_TRUE(m_screen->IsClosed());
    EXPECT_EQ(m_done.placed, (std::vector<bool> {true}));
    EXPECT_EQ(m_side->m_pTowerManager->GetObjects().size(), 1u);
    // The manager is local to the test, so the screen that points to it is destroyed first. The
    // empty list then spares no child, which closes the confirmation too.
    m_screen.reset();
    manager.CloseChildrenExcept(std::vector<std::string>());
}
