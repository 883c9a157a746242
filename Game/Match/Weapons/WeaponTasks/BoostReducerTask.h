#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"

#include <cstdint>

class CGameProfile;

// "BoostReducer": registers the tower that owns it as a reducer of one kind of boost on its side for as long
// as the tower exists.
class CBoostReducerTask : public CWeaponTask, public CObserver<CTowerRemovedEvent>
{
public:
    // Boost kinds, the flags of "Boost".
    static constexpr std::uint64_t kTowerBoost = 1;
    static constexpr std::uint64_t kZorbBoost = 2;
    static constexpr std::uint64_t kZorbRoundBoost = 4;
    // The power trackers that the first two kinds reduce, by power category.
    static constexpr std::uint64_t kTowerBoostTracker = 3;
    static constexpr std::uint64_t kZorbBoostTracker = 4;

    CBoostReducerTask() = default;
    CWeaponTask *Clone() const override;
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    // Its own tower leaving the game ends the task.
    // The base's handler stays visible beside this class's own.
    using CWeaponTask::HandleEvent;
    void HandleEvent(CTowerRemovedEvent *event, bool &stop) override;

    std::uint64_t m_boost = kTowerBoost; // one kind; a name outside the table reads as 0 and reduces nothing
    float m_amount = 0.0f;               // the reduction registered for the tower

protected:
    CBoostReducerTask(const CBoostReducerTask &other);
    // Unregisters the tower, once.
    void OnTerminate() override;

private:
    CGameProfile *m_pRegistered = nullptr; // the profile holding the registration
};
