#pragma once

#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Objects/Profile/Tournaments/TournamentOperations.h"
#include "Game/Objects/Profile/Tournaments/TournamentStructs.h"
#include "Game/Objects/Profile/Tournaments/Tournament_PubSub.h"
#include "Game/Settings/TournamentSettings.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Tournament
{
// Three-way orders of this build's versions against a tournament's (bytes over the common length, then the
// shorter text first; negative, 0 or positive), and whether the lengths differ.
struct SVersionComparison
{
    int formatOrder = 0;
    int gameOrder = 0;
    bool formatLengthDiffers = false;
    bool gameLengthDiffers = false;
};
SVersionComparison CompareTournamentVersions(const STournamentPublicData &publicData);
// The same against a given game version text.
SVersionComparison CompareTournamentVersions(const STournamentPublicData &publicData, const std::string &gameVersion);

// Least form of the tournament service: follows no tournament matches yet (its per-frame step has nothing to
// do); it takes over the tournaments a successful inbox read names, keeps the public data of the regular and
// the open tournament and leaves them through the profile.
class CService : public CObserver<IsInTournamentEvent>
{
public:
    // What the service changes of the player profile.
    struct SProfileLink
    {
        std::function<void(const std::string &id)> setActiveTournamentID;
        std::function<void(const std::string &id)> setActiveOpenTournamentID;
        std::function<void()> save;
    };

    CService() = default;
    explicit CService(SProfileLink profile) : m_profile(std::move(profile)) {}
    virtual ~CService();

    virtual void Process(float frameTime);
    // A successful read's non-empty ids become the profile's active tournaments.
    void HandleEvent(IsInTournamentEvent *event, bool &stop) override;

    void SetRegularTournamentPublicData(tSharedTourPublicData data) { m_regular = std::move(data); }
    void SetOpenTournamentPublicData(tSharedTourPublicData data) { m_open = std::move(data); }
    const tSharedTourPublicData &GetRegularTournamentPublicData() const { return m_regular; }
    const tSharedTourPublicData &GetOpenTournamentPublicData() const { return m_open; }
    // Leave the tournament and clear its context and the profile's id of it.
    void LeaveActiveRegularTournament();
    void LeaveActiveOpenTournament();
    // Clears the open context and the profile's open id; with save the profile is saved.
    void ResetOpenTournament(bool save);
    int GetLeaveCount() const { return m_leaves; }

private:
    SProfileLink m_profile;
    tSharedTourPublicData m_regular;
    tSharedTourPublicData m_open;
    int m_leaves = 0;
};

} // namespace Tournament
