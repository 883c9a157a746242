#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Events/Observer.h"
#include "Game/Events/GameEvents.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Game/GameScreenPacket.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskSide.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class CGameController;
class CGameSystemPointers;

// The match screen: both sides of a match, each a bundle of the side's systems (indexed by side, 0 the left
// board, 1 the right), the side's model and its controller, and the side played on this device (-1 while
// only watching). It steps the match in fixed steps of 1/60 s, side 0 first, each side's model followed by
// its controller, at most six steps a frame, and runs each controller's frame update once a frame. Only the
// steps advance the match, so a test or a replay drives a whole match headless through RunFrame. A loss of
// the local side (its lives at 0) ends both sides' matches at once, unless an online match leaves it to the
// relay's answer.
class CGameScreen : public CBaseScreen, public CObserver<CLostGameEvent>
{
public:
    static constexpr const char *kScreenName = "GameScreen";
    static constexpr float kStepSeconds = 1.0f / 60.0f;
    static constexpr std::int32_t kMaxStepsPerFrame = 6;

    CGameScreen();
    // Deletes the controllers, then the sides' models; the bundles stay their owners'.
    ~CGameScreen() override;

    // The side's bundle (not owned); its weapon-task side joins this match. Null takes the side out.
    void SetBundle(std::int32_t side, CGameSystemPointers *bundle);
    // The side played on this device, or -1 while only watching.
    void SetLocalSide(std::int32_t side);
    // The side's model, owned from now on.
    void SetGame(std::int32_t side, std::unique_ptr<CGame> game);
    // The side's controller, owned from now on, handed the side's model.
    void SetController(std::int32_t side, std::unique_ptr<CGameController> controller);

    CGameSystemPointers *GetBundle(std::int32_t side) const;
    CGame *GetGame(std::int32_t side) const;
    CGameController *GetController(std::int32_t side) const;
    std::int32_t GetLocalSide() const { return m_matchSides.localSide; }
    const SMatchSides &GetMatchSides() const { return m_matchSides; }
    // Fixed steps run since the screen was made.
    std::uint64_t GetStepCount() const { return m_stepCount; }

    // Makes both sides' models from the packet, each with its own copy holding its side index and board
    // rectangle, seeds both sides' round generators from the seed source (until the host's seed arrives),
    // starts side 0 then side 1 and gives the local side the player's controller. The bundles must be set;
    // a side that is not local (both while watching) gets its controller from the caller. False when a side
    // refused the match (its map did not load): that side is stopped and its match over, so nothing runs.
    bool StartMatch(const SGameScreenPacket &packet, std::int32_t localSide,
                    const std::array<std::array<float, 4>, 2> &boards, tSeedSource seeds);
    const SGameScreenPacket &GetPacket() const { return m_packet; }
    // Starts a side's next round as soon as it is between rounds, as an offline match does.
    void SetAutoStartRounds(bool autoStart) { m_autoStartRounds = autoStart; }

    // One frame: as many whole steps as the frame's time gives (at most six; a longer backlog is dropped),
    // then each controller's frame update. Returns the steps run.
    std::int32_t RunFrame(const GameTime &frame);
    // One fixed step of both sides.
    void Step();
    // Told the step count after each step (a replay's or a test's hashes); empty: none.
    void SetStepObserver(std::function<void(std::uint64_t step)> observer) { m_stepObserver = std::move(observer); }

    void Process(const GameTime &time) override;
    void HandleEvent(CLostGameEvent *event, bool &stop) override;

private:
    static bool IsSide(std::int32_t side) { return side == 0 || side == 1; }

    std::array<CGameSystemPointers *, 2> m_bundles {};
    std::array<std::unique_ptr<CGame>, 2> m_games;
    std::array<std::unique_ptr<CGameController>, 2> m_controllers;
    SGameScreenPacket m_packet;
    bool m_autoStartRounds = false;
    SMatchSides m_matchSides;
    // Frame time not yet stepped, seconds.
    double m_pendingSeconds = 0.0;
    std::uint64_t m_stepCount = 0;
    std::function<void(std::uint64_t step)> m_stepObserver;
};
