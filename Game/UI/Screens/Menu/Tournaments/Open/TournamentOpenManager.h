#pragma once

#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Definitions/Data/TournamentSeasonData.h"
#include "Game/Definitions/Factories/PrizeDataList.h"
#include "Game/Social/Tournaments/TournamentOpen.h"
#include "Game/Social/Tournaments/Tournament_PubSub.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class CGameSystemPointers;
class CTournamentOpenManager;

namespace Tournament
{
// The open manager's picture changed (0), or reading the open's data failed with an error (1) or without
// details (2). Queued: the manager is only compared, it may be gone by delivery.
class COpenManagerUpdatedEvent : public IEvent
{
public:
    COpenManagerUpdatedEvent(const CTournamentOpenManager *changed, std::int32_t outcome)
        : manager(changed), result(outcome)
    {
    }
    const CTournamentOpenManager *manager;
    std::int32_t result;
};
} // namespace Tournament

// The client's picture of one open tournament: the current open and its season, the server's view of it, the
// players' progressions between its tournaments and the season's UI names; it refunds a failed entry and
// answers the screens' questions. Several managers may live at once (the service's, the hub's, the
// browser's): a failed entry is refunded once for all of them and across restarts, through the profile's
// charge record and a bank change id made from that record's key. Main thread only.
class CTournamentOpenManager : public CObserver<Tournament::ViewOpenResultEvent>,
                               public CObserver<Tournament::JoinOpenResultEvent>,
                               public CObserver<Tournament::LeaveOpenResultEvent>,
                               public CObserver<Tournament::OpenProgressionUpdateEvent>,
                               public CObserver<TournamentSeason::CSeasonsDataUpdatedEvent>
{
public:
    static constexpr const char *kOpenWallet = "QX_OPEN";
    static constexpr const char *kOpenCurrency = "Tokens";
    static constexpr std::uint64_t kNotFound = ~std::uint64_t {0};


    // Subscribes to its five events and pays any refund an earlier run owed.
    explicit CTournamentOpenManager(CGameSystemPointers *pointers);
    ~CTournamentOpenManager() override;

    void HandleEvent(Tournament::ViewOpenResultEvent *event, bool &stop) override;
    void HandleEvent(Tournament::JoinOpenResultEvent *event, bool &stop) override;
    void HandleEvent(Tournament::LeaveOpenResultEvent *event, bool &stop) override;
    void HandleEvent(Tournament::OpenProgressionUpdateEvent *event, bool &stop) override;
    void HandleEvent(TournamentSeason::CSeasonsDataUpdatedEvent *event, bool &stop) override;

    // Makes the open with that id current; true when it is usable (its season is valid).
    bool SetCurrentTournament(const std::string &openId);
    void Poll();
    void RequestProgression(const std::string &playerId);

    TournamentSeason::SStagedEntry GetCurrentEntry(std::uint64_t time) const;
    TournamentSeason::SStagedEntry GetNextEntry(std::uint64_t time) const;
    std::string GetPrizeTierName(std::uint32_t tier) const;
    std::uint32_t GetPrizeTierIndex(std::int32_t tournamentBand, std::int32_t roundBand) const;
    std::vector<SPrizeInfo> GetPrizesForTier(std::uint32_t tier) const;
    std::vector<SPrizeInfo> GetPrizesForBand(std::int32_t tournamentBand, std::int32_t roundBand) const;
    std::vector<std::uint64_t> GetStageStartTimes() const;
    std::map<Tournament::ETournamentState::Enum, std::uint32_t> GetStageStateCounts(std::uint32_t stage) const;
    bool IsTournamentInOpen(const std::string &tournamentId) const;
    // Stage in the low 32 bits, index in the stage in the high 32; kNotFound for an empty or unknown id.
    std::uint64_t GetTournamentIndex(const std::string &tournamentId) const;
    std::map<std::int32_t, std::int32_t> GetPlayerPath(const std::string &playerId) const;

    // Credits every failed entry's charge the profile owes, once; true when something was credited.
    bool PayOwedRefunds();
    // The bank change id of the refund of that entry window.
    static std::string RefundChangeId(const std::string &openId, std::uint64_t windowStart);

    const std::string &GetCurrentTournamentId() const { return m_currentOpen.id; }
    const TournamentSeason::SSeasonStage &GetCurrentOpen() const { return m_currentOpen; }
    const TournamentSeason::SSeason &GetCurrentSeason() const { return m_currentSeason; }
    const Tournament::SOpenViewData &GetOpenView() const { return m_openView; }
    const std::map<std::string, std::set<std::string>> &GetProgressions() const { return m_progressions; }
    const std::string &GetThemeUIName() const { return m_themeUIName; }
    const std::string &GetLayoutFolder() const { return m_layoutFolder; }
    bool IsViewLoaded() const { return m_viewLoaded; }

private:
    void QueueUpdate(std::int32_t result);
    bool SessionOpen() const;
    std::string SignedInPlayer() const;
    // The failed join's charge, recorded under the window it paid in, is owed and paid.
    void RefundFailedEntry(const std::string &openId, const std::string &seasonId, std::uint64_t windowStart,
                           const QXError *error);
    bool PayRefund(const std::string &openId, std::uint64_t windowStart);
    bool SaveProfile();
    const TournamentSeason::SPrizeTier *FindTier(std::int32_t tournamentBand, std::int32_t roundBand) const;

    CGameSystemPointers *m_pointers = nullptr;
    TournamentSeason::SSeasonStage m_currentOpen;
    TournamentSeason::SSeason m_currentSeason;
    Tournament::SOpenViewData m_openView;
    std::map<std::string, std::set<std::string>> m_progressions;
    std::string m_themeUIName;
    std::string m_layoutFolder;
    bool m_viewLoaded = false;
};
