/*
 * Plays touches into the aircraft path screen and checks what changes on the aircraft and what is
 * sent to the opponent. The fixture joins a pad, an aircraft and a map to one side; Open starts
 * the screen in a mode and Tap carries a touch through two input frames. Records leave through the
 * sender callback and are collected in m_sent. The aircraft keeps its patrol points as board
 * positions, while the record gives them relative to the pad.
 */
#include "Game/UI/Screens/Match/AircraftPathScreen.h"

#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Input/Input.h"
#include "Platform/Shared/GameTime.h"
#include "Support/MatchSide.h"

#include <gtest/gtest.h>

namespace
{
// Its address stands for the finger: the began and ended calls pass the same one, so they belong
// to one touch.
int g_aircraftPathTouch = 0;

// An aircraft whose pad stands at (100, 100) on a board from (0, 0) to (240, 320).
class AircraftPath : public testing::Test
{
protected:
    // The pad and the aircraft are built with the allocator, so m_ids has to be declared before
    // both.
    AircraftPath() : m_pad(m_ids), m_plane(m_ids)
    {
        m_map.SetBoard({0.0f, 240.0f, 0.0f, 320.0f});
        m_side->m_pMap = &m_map;
        m_pad.SetPosition(CVec2(100.0f, 100.0f));
        m_plane.SetOwner(&m_pad);
        m_plane.SetFlightMode(CAircraft::kFollowPath, false);
        // No test taps these two points, so finding them later proves that the aircraft was left
        // unchanged.
        m_plane.SetPatrolPoints(CVec2(30.0f, 40.0f), CVec2(50.0f, 60.0f));
        m_screen.m_pInput = &m_input;
        m_screen.SetRecordSender([this](const SNetworkEventData &record) {
            // Other kinds of record are passed over; a patrol record is copied, since the
            // reference is good for the call alone.
            if (const auto *patrol = dynamic_cast<const SOpponentPatrolPositionChanged *>(&record))
                m_sent.push_back(*patrol);
        });
    }
    ~AircraftPath() override
    {
        // The map is declared after the side and dies before it, so the side's pointer is cleared
        // while both still exist. The aircraft lets go of its pad in the same way.
        m_plane.SetOwner(nullptr);
        m_side->m_pMap = nullptr;
    }

    void Open(std::int32_t mode)
    {
        SAircraftPathData data;
        data.aircraft = &m_plane;
        data.mode = mode;
        m_screen.Init(&data);
    }
    // A touch that begins, moves to the point and ends there, one frame each.
    void Tap(const CVec2 &point)
    {
        m_input.TouchBegan(0, &g_aircraftPathTouch, CInput::eTouchKind_Finger, point.x, point.y, 1.0f);
        // The screen has to read the touch before EndFrame closes the input frame.
        m_screen.HandleInput(GameTime());
        m_input.EndFrame();
        m_input.TouchEnded(0, &g_aircraftPathTouch, CInput::eTouchKind_Finger, point.x, point.y);
        m_screen.HandleInput(GameTime());
        m_input.EndFrame();
    }

    CTestMatchSide m_side;
    CMap m_map;
    CTowerIdAllocator m_ids;
    CBaseTower m_pad;
    CAircraft m_plane;
    CInput m_input;
    CAircraftPathScreen m_screen {m_side.get()};
    std::vector<SOpponentPatrolPositionChanged> m_sent;
};
} // namespace

TEST_F(AircraftPath, AThenBPatrolsAndSendsBothPointsFromThePad)
{
    Open(SAircraftPathData::eMode_PatrolFromA);
    ASSERT_NE(m_screen.GetPrompt(), nullptr);
    EXPECT_EQ(m_screen.GetPrompt()->GetText(), "Set patrol point A...");
    // Until a touch is accepted, point A holds this position off the board.
    EXPECT_EQ(m_screen.GetPointA(), CVec2(-100.0f, -100.0f));
    Tap(CVec2(60.0f, 80.0f));
    EXPECT_EQ(m_screen.GetMode(), SAircraftPathData::eMode_PatrolB);
    EXPECT_EQ(m_screen.GetPrompt()->GetText(), "Set patrol point B...");
    // Point A alone sends nothing; the record waits until B completes the pair.
    EXPECT_EQ(m_sent.size(), 0u);
    Tap(CVec2(200.0f, 250.0f));
    EXPECT_TRUE(m_screen.IsClosing());
    EXPECT_EQ(m_plane.GetFlightMode(), CAircraft::kPatrol);
    EXPECT_EQ(m_plane.GetPatrolPoints()[0], CVec2(60.0f, 80.0f));
    EXPECT_EQ(m_plane.GetPatrolPoints()[1], CVec2(200.0f, 250.0f));
    EXPECT_EQ(m_plane.GetPatrolIndex(), 0);
    ASSERT_EQ(m_sent.size(), 1u);
    EXPECT_EQ(m_sent[0].TowerID, static_cast<std::int32_t>(m_plane.GetId()));
    // Pad at (100, 100): A is 60 - 100 = -40 and 80 - 100 = -20, B is 200 - 100 = 100 and 250 -
    // 100 = 150.
    EXPECT_EQ(m_sent[0].PatrolPoint1, CVec2(-40.0f, -20.0f));
    EXPECT_EQ(m_sent[0].PatrolPoint2, CVec2(100.0f, 150.0f));
    m_screen.Uninit();
}

TEST_F(AircraftPath, SettingOnlyBKeepsTheAircraftsFirstPoint)
{
    Open(SAircraftPathData::eMode_PatrolB);
    EXPECT_EQ(m_screen.GetPrompt(), nullptr);
    Tap(CVec2(120.0f, 200.0f));
    ASSERT_EQ(m_sent.size(), 1u);
    EXPECT_EQ(m_plane.GetPatrolPoints()[0], CVec2(30.0f, 40.0f));
    // The record carries both points even when one was set: the aircraft's own (30, 40) less the
    // pad's (100, 100) gives (-70, -60).
    EXPECT_EQ(m_sent[0].PatrolPoint1, CVec2(-70.0f, -60.0f));
    m_screen.Uninit();
}

TEST_F(AircraftPath, TouchesWithinTheMarginAreIgnored)
{
    Open(SAircraftPathData::eMode_PatrolFromA);
    // Each point lies on the board but 5 units from one of its four edges.
    for (const CVec2 &edge : {CVec2(5.0f, 100.0f), CVec2(235.0f, 100.0f), CVec2(100.0f, 5.0f), CVec2(100.0f, 315.0f)})
    {
        Tap(edge);
        EXPECT_EQ(m_screen.GetMode(), SAircraftPathData::eMode_PatrolFromA) << edge.x << "," << edge.y;
    }
    EXPECT_EQ(m_screen.GetPointA(), CVec2(-100.0f, -100.0f));
    // Dragged out of the board and released there: the last point inside stays, the mode too.
    m_input.TouchBegan(0, &g_aircraftPathTouch, CInput::eTouchKind_Finger, 50.0f, 50.0f, 1.0f);
    m_screen.HandleInput(GameTime());
    m_input.EndFrame();
    m_input.TouchEnded(0, &g_aircraftPathTouch, CInput::eTouchKind_Finger, 3.0f, 50.0f);
    m_screen.HandleInput(GameTime());
    m_input.EndFrame();
    EXPECT_EQ(m_screen.GetPointA(), CVec2(50.0f, 50.0f));
    // The release at x = 3 falls in the margin, so the touch sets A but does not move on to B.
    EXPECT_EQ(m_screen.GetMode(), SAircraftPathData::eMode_PatrolFromA);
    m_screen.Uninit();
}

TEST_F(AircraftPath, RemovingThePadClosesWithoutAChange)
{
    Open(SAircraftPathData::eMode_PatrolFromA);
    Tap(CVec2(60.0f, 80.0f));
    CBaseTower other(m_ids);
    m_side->m_pEventManager->SendEvent(new CTowerRemovedEvent(&other, false));
    // Another tower's removal must leave the screen open; the event has to name this aircraft's
    // pad.
    EXPECT_FALSE(m_screen.IsClosing());
    m_side->m_pEventManager->SendEvent(new CTowerRemovedEvent(&m_pad, false));
    EXPECT_TRUE(m_screen.IsClosing());
    // A was already chosen, so this tap would complete the patrol if a closing screen still took
    // touches.
    Tap(CVec2(200.0f, 200.0f));
    EXPECT_EQ(m_plane.GetFlightMode(), CAircraft::kFollowPath);
    EXPECT_EQ(m_plane.GetPatrolPoints()[0], CVec2(30.0f, 40.0f));
    EXPECT_TRUE(m_sent.empty());
    m_screen.Uninit();
}

TEST_F(AircraftPath, AMovementTargetClosesOnItsRelease)
{
    Open(SAircraftPathData::eMode_MovementTarget);
    Tap(CVec2(90.0f, 120.0f));
    EXPECT_TRUE(m_screen.IsClosing());
    EXPECT_EQ(m_plane.GetMovementTarget(), CVec2(90.0f, 120.0f));
    // A movement target needs one point and goes straight to the aircraft, with no patrol record.
    EXPECT_TRUE(m_sent.empty());
    m_screen.Uninit();
}
