/*
 * Drives the tower picking screen with simulated touches over a side that holds two towers, and
 * checks which tower is chosen, what is written and when the choice ends. Open hands the screen
 * its side, Touch sends one finger press through CInput into HandleInput, and a log subscribed to
 * the side's event manager collects the picked-target events. A test then reads the outcome from
 * that log, from IsDone and, where it passed one, from the target record. Screens that were opened
 * get Uninit before the side is destroyed.
 */
#include "Game/UI/Screens/Match/TowerTargetScreen.h"

#include "Game/Match/Events/PanelEvents.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/WeaponTasks/OverclockTowerTask.h"
#include "Input/Input.h"
#include "Platform/Shared/GameTime.h"
#include "Support/MatchSide.h"

#include <gtest/gtest.h>

namespace
{
// TouchBegan and TouchEnded get the same address, which names them as one finger; the value is not
// used.
int g_towerTargetTouch = 0;

class CPickedTargetLog : public CObserver<CPickedTowerTargetEvent>
{
public:
    // A null tower is stored too, so a choice that ends without a target still counts as one
    // entry.
    void HandleEvent(CPickedTowerTargetEvent *event, bool &) override { picked.push_back(event->m_tower); }
    std::vector<CBaseTower *> picked;
};

// One side with towers at (100, 100) and (200, 100), and the screen over it driven by its own input.
class TowerTargetPick : public testing::Test
{
protected:
    TowerTargetPick() : m_profile(SGameProfileSide())
    {
        m_side->m_pGameProfile = &m_profile;
        for (float x : {100.0f, 200.0f})
        {
            // Index 0 of m_towers is the tower at x 100 and index 1 the one at x 200; the fixture
            // keeps these pointers only to compare and place them.
            auto *tower = new CBaseTower(m_side->m_pTowerManager->GetTowerIds());
            tower->SetPosition(CVec2(x, 100.0f));
            m_side->m_pTowerManager->Add(tower);
            m_towers.push_back(tower);
        }
        m_log.Subscribe(m_side->m_pEventManager);
        m_screen.m_pInput = &m_input;
    }
    ~TowerTargetPick() override
    {
        m_log.Subscribe(nullptr);
        // m_profile is declared after m_side and so is destroyed first; without this the side
        // would hold a dangling pointer during its own destruction.
        m_side->m_pGameProfile = nullptr;
    }

    void Open(STowerTargetScreenData data)
    {
        data.side = m_side.get();
        m_screen.Init(&data);
    }
    void Touch(float x, float y)
    {
        m_input.TouchBegan(0, &g_towerTargetTouch, CInput::eTouchKind_Finger, x, y, 1.0f);
        // HandleInput runs between the two touch calls, so the screen sees the finger while it is
        // down.
        m_screen.HandleInput(GameTime());
        m_input.TouchEnded(0, &g_towerTargetTouch, CInput::eTouchKind_Finger, x, y);
        m_input.EndFrame();
    }

    CTestMatchSide m_side;
    CGameProfile m_profile;
    std::vector<CBaseTower *> m_towers;
    CPickedTargetLog m_log;
    CInput m_input;
    CTowerTargetScreen m_screen {nullptr};
};
} // namespace

TEST_F(TowerTargetPick, TheNearestTowerWithin65UnitsFirstOnTies)
{
    struct SCase
    {
        CVec2 point;
        int tower; // -1: none
    };
    // The limit is exclusive: (100, 165) is exactly 65 from the first tower and finds nothing,
    // while 164.9 is 64.9 away and finds it. (150, 100) is 50 from both, so the tower added first
    // wins; (160, 100) is 60 from one and 40 from the other.
    for (const SCase &test : {SCase {CVec2(100.0f, 165.0f), -1}, SCase {CVec2(100.0f, 164.9f), 0},
                              SCase {CVec2(150.0f, 100.0f), 0}, SCase {CVec2(160.0f, 100.0f), 1},
                              SCase {CVec2(400.0f, 100.0f), -1}})
        EXPECT_EQ(CTowerTargetScreen::PickTower(m_side.get(), test.point),
                  test.tower < 0 ? nullptr : m_towers[static_cast<std::size_t>(test.tower)])
            << test.point.x << "," << test.point.y;
    // A tower still being placed is passed over even at distance 0, and the other one is 100 away,
    // out of range.
    m_towers[0]->m_beingPlaced = true;
    EXPECT_EQ(CTowerTargetScreen::PickTower(m_side.get(), CVec2(100.0f, 100.0f)), nullptr);
}

TEST_F(TowerTargetPick, ATouchChoosesOnceAndWritesTheTargetRecord)
{
    COverclockTowerTask task;
    STowerTargetScreenData data;
    data.targetRecord = &task;
    data.prompt = COverclockTowerTask::kPrompt;
    Open(data);
    ASSERT_NE(m_screen.GetPrompt(), nullptr);
    EXPECT_EQ(m_screen.GetPrompt()->GetText(), "Select tower\nto overclock...");
    Touch(210.0f, 110.0f);
    ASSERT_EQ(m_log.picked.size(), 1u);
    EXPECT_EQ(m_log.picked[0], m_towers[1]);
    EXPECT_TRUE(task.m_targetChosen);
    // The touch at (210, 110) is about 14 units off, yet the record gets the tower's own centre.
    EXPECT_EQ(task.m_targetPosition, CVec2(200.0f, 100.0f));
    EXPECT_TRUE(m_screen.IsDone());
    // Only the first touch counts.
    Touch(100.0f, 100.0f);
    EXPECT_EQ(m_log.picked.size(), 1u);
    m_screen.Uninit();
}

TEST_F(TowerTargetPick, ATouchAwayFromTowersEndsWithoutATarget)
{
    COverclockTowerTask task;
    STowerTargetScreenData data;
    data.targetRecord = &task;
    Open(data);
    Touch(400.0f, 300.0f);
    ASSERT_EQ(m_log.picked.size(), 1u);
    // The event is sent even without a tower, so listeners learn that the choice is over, while
    // the record stays unchosen.
    EXPECT_EQ(m_log.picked[0], nullptr);
    EXPECT_FALSE(task.m_targetChosen);
    m_screen.Uninit();
}

TEST_F(TowerTargetPick, DisabledPowersAbandonAPowersChoice)
{
    m_profile.m_disabledPowers = 1;
    STowerTargetScreenData data;
    data.forPower = true;
    Open(data);
    // The event is already logged before a touch is made: with powers disabled, Init itself ends
    // the choice.
    ASSERT_EQ(m_log.picked.size(), 1u);
    EXPECT_EQ(m_log.picked[0], nullptr);
    EXPECT_TRUE(m_screen.IsDone());
    Touch(100.0f, 100.0f);
    EXPECT_EQ(m_log.picked.size(), 1u);
    m_screen.Uninit();
}

TEST_F(TowerTargetPick, OnlyDisabledPowersOrAResultEndTheChoice)
{
    STowerTargetScreenData data;
    data.forPower = true;
    Open(data);
    // Only the second flag counts here: with it false the screen stays open although the other two
    // are true, and with it true alone the screen ends.
    m_side->m_pEventManager->SendEvent(new CDisableUIFeatureEvent(true, false, true));
    EXPECT_FALSE(m_screen.IsDone());
    m_side->m_pEventManager->SendEvent(new CDisableUIFeatureEvent(false, true, false));
    EXPECT_TRUE(m_screen.IsDone());
    ASSERT_EQ(m_log.picked.size(), 1u);
    m_screen.Uninit();

    CTowerTargetScreen other(nullptr);
    other.m_pInput = &m_input;
    STowerTargetScreenData plain;
    plain.side = m_side.get();
    other.Init(&plain);
    m_side->m_pEventManager->SendEvent(new CWonGameEvent(5, 0, 0, 0));
    EXPECT_TRUE(other.IsDone());
    // The one entry is from the first screen.
    EXPECT_EQ(m_log.picked.size(), 1u); // no event for a result
    other.Uninit();
}
