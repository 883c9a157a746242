/*
 * Applies panel actions to a match put together by hand and checks what they leave behind: a
 * refused action keeps the money, the hand and the opponent's queue as they were, an accepted one
 * pays, queues a wave and gives up its card. SPanelActionSides joins the two players, the local
 * one as plain side pointers and the opponent as a CGame, because a wave bought here lands in the
 * other player's round manager. Once the local side has a CGame with a sink of its own,
 * SubmitPanelAction passes the action on instead of applying it.
 */
#include "Game/UI/Screens/Match/PanelAction.h"

#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Side/Game.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/UI/Screens/Match/ZorbSpawningScreen.h"
#include "Support/MatchSide.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// The local side holds the Zorb card "Zap" (cost 50) in hand slot 1; the opponent's queue takes any wave.
class PanelActions : public testing::Test
{
protected:
    PanelActions() : m_profile(SGameProfileSide()), m_rules(SGameRulesInfo()), m_opponentProfile(SGameProfileSide())
    {
        m_side->m_pGameProfile = &m_profile;
        m_side->m_pGameRules = &m_rules;
        m_opponent->m_pGameProfile = &m_opponentProfile;
        m_opponent->m_pGameRules = &m_rules;
        m_opponentGame = std::make_unique<CGame>(m_opponent.get(), 1, nullptr);
        m_card.name = "Zap";
        auto zorbs = std::make_unique<SBattleCardZorbSection>();
        zorbs->sectionType = CBattleCardDataList::kSection_Zorb;
        zorbs->type = 2;
        zorbs->cost = 50;
        zorbs->numZorbs = 3;
        m_card.sections[CBattleCardDataList::kSection_Zorb] = std::move(zorbs);
        // Slot 0 is drawn as null and slot 1 as the card, so the tests have an empty slot right
        // beside a filled one.
        m_profile.DrawHandFromDeck({nullptr, &m_card}, nullptr, false);
        m_profile.m_money = 1000.0;
        m_side->m_pRoundManager->m_roundNumber = 20;
        m_sides.local = m_side.get();
        m_sides.opponent = m_opponentGame.get();
    }
    ~PanelActions() override
    {
        // The sides hold addresses of fixture members. m_side and m_opponent are declared first
        // and therefore destroyed last, when the profiles and the rules are already gone, so the
        // pointers are cleared here.
        m_side->m_pGameProfile = nullptr;
        m_side->m_pGameRules = nullptr;
        m_opponent->m_pGameProfile = nullptr;
        m_opponent->m_pGameRules = nullptr;
    }
    static SPanelAction Action(SPanelAction::eKind kind, std::int32_t slot, const char *name)
    {
        SPanelAction action;
        action.kind = kind;
        action.slot = slot;
        action.name = name;
        return action;
    }
    // Entries waiting at the opponent, which shows whether an action got across to the other
    // player.
    std::size_t Queued() const { return m_opponent->m_pRoundManager->GetIncomingQueue().size(); }

    CTestMatchSide m_side;
    CTestMatchSide m_opponent;
    CGameProfile m_profile;
    CGameRules m_rules;
    CGameProfile m_opponentProfile;
    // Declared after m_opponent so that it is destroyed before the side it was built on.
    std::unique_ptr<CGame> m_opponentGame;
    SBattleCardInfo m_card;
    SPanelActionSides m_sides;
};
} // namespace

TEST_F(PanelActions, ActionsTheMatchCannotTakeChangeNothing)
{
    using eKind = SPanelAction::eKind;
    // The name tries to leave its folder with "../", which a set name may not do.
    SPanelAction outsideName = Action(eKind::SendSet, 0, "../RedGroup1");
    SPanelAction noAircraft = Action(eKind::Patrol, 0, "");
    // No tower is placed in this fixture, so the id finds nothing; the copy below keeps the id and
    // changes the kind alone.
    noAircraft.towerId = 9;
    SPanelAction noMoveTarget = noAircraft;
    noMoveTarget.kind = eKind::MoveAircraft;
    for (const SPanelAction &action : {
             Action(eKind::CardZorbs, 1, "Other"), // the slot holds another card
             Action(eKind::CardZorbs, 0, ""),      // an empty slot
             Action(eKind::CardZorbs, 5, "Zap"),   // past the hand
             Action(eKind::CardZorbs, -1, "Zap"),
             Action(eKind::CardPower, 1, "Zap"), // the card has no power
             Action(eKind::TrashCard, 3, ""),
             outsideName,
             noAircraft,
             noMoveTarget,
         })
    {
        EXPECT_FALSE(ApplyPanelAction(m_sides, action)) << static_cast<int>(action.kind) << " " << action.slot;
        // Checked after each action and not once at the end, so a partial effect is pinned to the
        // action that caused it.
        EXPECT_DOUBLE_EQ(m_profile.m_money, 1000.0);
        EXPECT_EQ(Queued(), 0u);
        EXPECT_EQ(m_profile.GetHandCard(1), &m_card);
    }
    // The length limit is inclusive: 64 characters pass, 65 do not.
    EXPECT_FALSE(SPanelAction::IsPlainName(std::string(65, 'a')));
    EXPECT_TRUE(SPanelAction::IsPlainName(std::string(64, 'a')));
}

TEST_F(PanelActions, ACardActionPlaysItsSlotAndASideOfAMatchHandsItsActionsToTheMatch)
{
    EXPECT_TRUE(ApplyPanelAction(m_sides, Action(SPanelAction::eKind::CardZorbs, 1, "Zap")));
    // 1000 minus the card's cost of 50.
    EXPECT_DOUBLE_EQ(m_profile.m_money, 950.0);
    // The card sends three zorbs but takes one entry in the queue.
    EXPECT_EQ(Queued(), 1u);
    EXPECT_NE(m_profile.GetHandCard(1), &m_card);
    // Played already: the same action again finds no such card.
    EXPECT_FALSE(ApplyPanelAction(m_sides, Action(SPanelAction::eKind::CardZorbs, 1, "Zap")));

    // A side whose model has a match's sink: the panel's action goes there and is not applied here.
    CGame local(m_side.get(), 0, nullptr);
    std::vector<SPanelAction> handed;
    local.SetPanelActionSink([&handed](const SPanelAction &action) {
        handed.push_back(action);
        return true;
    });
    // The first half used up the card, so it is drawn again; otherwise the check that slot 1 still
    // holds it would prove nothing.
    m_profile.DrawHandFromDeck({nullptr, &m_card}, nullptr, false);
    // m_sides is the same as before. The CGame built on the local side, with its sink, makes the
    // difference.
    EXPECT_TRUE(SubmitPanelAction(m_sides, Action(SPanelAction::eKind::TrashCard, 1, "Zap")));
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].kind, SPanelAction::eKind::TrashCard);
    // The card in its slot and the unchanged 950 show that the trash was handed over and not
    // carried out here as well.
    EXPECT_EQ(m_profile.GetHandCard(1), &m_card);
    EXPECT_DOUBLE_EQ(m_profile.m_money, 950.0);
}
