#pragma once

#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Social/Tournaments/TournamentOperations.h"
#include "Game/Social/Tournaments/TournamentSearch.h"
#include "Game/Social/Tournaments/TournamentStructs.h"
#include "Game/Social/Tournaments/Tournament_PubSub.h"
#include "Game/Definitions/Settings/TournamentSettings.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CNotificationManager;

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

// The tournament to come back to after a tournament match or a watched one. Process-wide, main thread only;
// the tournament screen clears it when it leaves toward anything but the replays.
struct SReturnPoint
{
    STournamentPublicData publicData;
    bool spectating = false;
    bool fromOpenScreen = false;
    // The match the tournament screen started watching (empty when none) and what that screen was opened with,
    // so that the way out of the match opens it again as it was.
    std::string watchedMatch;
    std::string returnScreen;
    bool spectatingRequested = false;

    // True when the match with this id (in either letter case) was watched from the tournament screen.
    bool WasWatchedFromTournament(const std::string &matchId) const;
};
inline SReturnPoint &GetReturnPoint()
{
    static SReturnPoint point;
    return point;
}

// Writes one match-flow line: "[Tournament <id> - round, match, map, side]: " and the message. The prefix is an
// argument, never part of the format; one static mutex guards the shared buffer.
struct STournamentLogContext
{
    std::string tournamentId;
    std::string playerId;
    SBracketPosition position;
};
void TournamentLog(const STournamentLogContext &context, const char *format, ...) __attribute__((format(printf, 2, 3)));

// Follows the player's regular and open tournament while the game runs: refreshes both from their channels and
// the search store, reads the tournament inbox, keeps the profile's ids, and answers the screens' questions.
// Main thread only; result events may arrive inside completions. Lookups are guarded by a token, so an answer
// arriving after this is gone calls nothing.
class CService : public CObserver<CreateTournamentResultEvent>,
                 public CObserver<JoinTournamentResultEvent>,
                 public CObserver<LeaveTournamentResultEvent>,
                 public CObserver<UpdateTournamentResultEvent>,
                 public CObserver<StartTournamentResultEvent>,
                 public CObserver<IsInTournamentEvent>,
                 public CObserver<PresentForMapResultEvent>
{
public:
    enum class EOpenScreen
    {
        None,
        Staging,
        Live,
    };

    // What the service reads and changes of the player profile (the profile lives above this library).
    struct SProfileLink
    {
        std::function<void(const std::string &id)> setActiveTournamentID;
        std::function<void(const std::string &id)> setActiveOpenTournamentID;
        // Saves the profile; with upload it first raises the pending upload level to 3.
        std::function<void()> save;
        std::function<void()> requestUpload;
        std::function<std::uint64_t()> getInboxTime;
        std::function<void(std::uint64_t)> setInboxTime;
        // The newest start time the display data was rebuilt to, of the open or the regular tournament.
        std::function<std::uint64_t(bool open)> getLastViewed;
        std::function<void(bool open, std::uint64_t time)> setLastViewed;
        // The open stage's score to its leaderboard ("<open id>:stage:<stage>") of the season.
        std::function<void(std::int64_t score, const std::string &board, const std::string &seasonId)>
            submitStageScore;
        // Asks for a tournament player's public statistics (each player fetched at most once by the holder).
        std::function<void(const std::string &playerId)> requestPlayerStats;
        // Stores the local player's own statistics under the player's id.
        std::function<void()> storeOwnStats;
    };

    // The open-tournament manager and the season data as the open polling sees them (they live above this
    // library); unset parts answer empty and do nothing.
    struct SOpenPort
    {
        // The id of the season stage live at the server time, "" when none.
        std::function<std::string(std::uint64_t now)> liveStageId;
        std::function<std::string()> currentTournamentId;
        std::function<void(const std::string &id)> setCurrentTournament;
        std::function<bool()> seasonValid;
        std::function<void()> poll;
        // The upcoming start times, and the list taken when that one is empty.
        std::function<std::vector<std::uint64_t>()> startTimes;
        std::function<std::vector<std::uint64_t>()> otherStartTimes;
        std::function<bool()> playerListed;
        std::function<bool()> hasViewData;
        // Which open sub-screen shows.
        std::function<EOpenScreen()> screen;
    };

    struct STournamentContext
    {
        STournamentContext();
        // The construction state, keeping screenActive and forceUpdate; the update timer restarts.
        void Reset(double now);
        // Follows an open tournament before its records are known.
        void InitialiseOpen(const std::string &tournamentId, const std::string &openId, const std::string &seasonId);
        // A non-empty id and creator.
        bool IsSet() const;

        tSharedTourPublicData publicData; // never null
        STournamentData data;
        STournamentData displayData;
        SBracketPosition position;
        bool present = false;
        bool presentNotified = false;
        std::int32_t resetCount = 0;
        std::string matchId;
        std::int32_t matchState = 0;
        bool screenActive = false;
        double updateStart = 0.0; // seconds of the service's clock
        bool forceUpdate = false;
        // A leave for a failed archive check was sent; cleared by a reset.
        bool leavePending = false;
    };

    // The seconds the open polling tables give for a distance (ms) to a start time.
    static float OpenPollInterval(std::uint64_t distance, bool playerListed, bool hasViewData, EOpenScreen screen);
    // An interval table's seconds for a distance: the last entry whose distance is at least the given one, else
    // the first entry; 0 for an empty table.
    static float LookUpInterval(const tUpdateIntervals &table, std::uint64_t distance);

    // The tournament screen as the match step sees it.
    struct STournamentScreenState
    {
        bool shown = false;
        bool browsing = false;
        std::string tournamentId;
        std::string openId; // the open-tournament screen's current open, "" without that screen
        bool openShown = false;
    };
    // What the match step asks of matchmaking and the screens (they live above this library); unset parts
    // answer idle, no screen, and do nothing.
    struct SMatchPort
    {
        std::function<std::int32_t()> getMatchmakingState;
        std::function<void(const STournamentData &, const SBracketPosition &)> createMatch;
        std::function<void(const STournamentData &, const SBracketPosition &, const std::string &matchId)> joinMatch;
        std::function<STournamentScreenState()> tournamentScreen;
        std::function<void()> discardConfirmations;
        std::function<void()> checkMatchReady;
        std::function<void()> finishedMatch;
        std::function<void()> disconnect;
        std::function<void(const STournamentData &, const std::string &opponentId)> showNotification;
        // Makes the tournament match room the room of the tournament's game mode.
        std::function<void(const STournamentData &)> setupRoom;
    };
    // The matchmaking manager's states the match step tells apart.
    static constexpr std::int32_t kMatchmakingIdle = 1;
    static constexpr std::int32_t kMatchmakingCheckForInvites = 3;
    static constexpr std::int32_t kMatchmakingJoinMatch = 8;
    static constexpr std::int32_t kMatchmakingInGame = 12;

    CService();
    explicit CService(SProfileLink profile);
    virtual ~CService();
    CService(const CService &) = delete;
    CService &operator=(const CService &) = delete;

    // Subscribes every handler at the event manager (null unsubscribes); the results of its own requests come
    // back there.
    void Subscribe(CEventManager *events);
    // The server clock in ms; null: the web API's.
    void SetServerClock(std::function<std::uint64_t()> clock) { m_serverClock = std::move(clock); }
    void SetSearch(CTournamentSearch *search) { m_search = search; }
    void SetMatchPort(SMatchPort port) { m_port = std::move(port); }
    void SetOpenPort(SOpenPort port) { m_openPort = std::move(port); }
    // The pushes the refresh examines, while ready() holds (the main menu is up); null manager: none.
    void SetNotifications(CNotificationManager *notifications, std::function<bool()> ready)
    {
        m_notifications = notifications;
        m_pushesReady = std::move(ready);
    }
    // Delays the next open poll by the seconds.
    void SetOpenPollDelay(float seconds);
    // The start-up data-archive check's error code (null: the game's); not 0 makes the service leave each
    // tournament it follows, once.
    void SetArchiveErrorSource(std::function<std::uint64_t()> source) { m_archiveError = std::move(source); }

    // The per-frame step; frameTime (seconds) drives the service's timers.
    virtual void Process(float frameTime);
    void ProcessUpdateTournament(STournamentContext &context);
    void UpdatePublicData(STournamentContext &context);

    // The match step of one context: keeps its match record in line with the bracket, tells the player of a
    // pending game once per map, starts (first player) or joins (second player) the room while the window is
    // open and the tournament screen shows, and reports presence in the grace period.
    void ProcessMatchState(STournamentContext &context);
    bool IsMatchWindowActive(const STournamentContext &context) const;
    bool IsTournamentMatchActive() const;
    // The matchmaking manager's answers for the active match context.
    void OnFinishedMatch();
    void OnMatchmakingFailed();
    STournamentContext *GetActiveMatchContext() { return m_activeMatch; }

    void HandleEvent(PresentForMapResultEvent *event, bool &stop) override;
    void HandleEvent(CreateTournamentResultEvent *event, bool &stop) override;
    void HandleEvent(JoinTournamentResultEvent *event, bool &stop) override;
    void HandleEvent(LeaveTournamentResultEvent *event, bool &stop) override;
    void HandleEvent(UpdateTournamentResultEvent *event, bool &stop) override;
    void HandleEvent(StartTournamentResultEvent *event, bool &stop) override;
    void HandleEvent(IsInTournamentEvent *event, bool &stop) override;

    // Asks for the statistics of every player of the tournament not asked for before ("DUMMY" and empty ids
    // left out); an answer removes its player from the requested list.
    void RequestPlayerStats(const STournamentData &tournament);
    void OnPlayerStatsReceived(const std::string &playerId);
    const std::vector<std::string> &GetRequestedStats() const { return m_requestedStats; }

    void SetRegularTournamentPublicData(const tSharedTourPublicData &data);
    void SetOpenTournamentPublicData(const tSharedTourPublicData &data);
    // Null while the context has no id.
    tSharedTourPublicData GetRegularTournamentPublicData() const { return Shared(m_regular); }
    tSharedTourPublicData GetOpenTournamentPublicData() const { return Shared(m_open); }
    // The leave request goes out; the regular context is reset at once, the open one when the answer says so.
    void LeaveActiveRegularTournament();
    void LeaveActiveOpenTournament();
    void ResetOpenTournament(bool save);
    void ResetRegularTournament(bool save);
    // Leave requests sent.
    int GetLeaveCount() const { return m_leaves; }

    // Low 32 bits: 1 the regular context is set, 2 the open one; high 32 bits: the open tournament's phase.
    std::uint64_t GetActiveTournamentState() const;
    const STournamentData &GetActiveTournamentData() const;
    const STournamentPublicData &GetActiveTournamentPublicData() const;
    const STournamentData &GetDisplayData(const STournamentData &tournament) const;
    void SetTournamentScreenActive(const std::string &tournamentId, bool active);

    STournamentContext &GetRegularContext() { return m_regular; }
    STournamentContext &GetOpenContext() { return m_open; }

private:
    static tSharedTourPublicData Shared(const STournamentContext &context);
    std::uint64_t ServerNow() const;
    void PollContext(STournamentContext &context);
    void PollOpen();
    // Consumes the tournament pushes the notification manager holds: each forces a refresh of the contexts of
    // its tournament and, when it opened the application, asks the menus to open that tournament.
    void ExaminePushes(STournamentContext &context);
    void ReportConsistency();
    void Assert(const std::string &message);
    void SaveProfile(bool upload);
    void SetProfileId(bool open, const std::string &id, bool upload);
    bool IsOpenContext(const STournamentContext &context) const { return &context == &m_open; }
    STournamentContext &ContextFor(const STournamentData &tournament);
    void ResetContext(STournamentContext &context, bool save);
    std::uint64_t ActivePhase() const;
    void ClearMatchRecord(STournamentContext &context);
    // A completed open stage: its score once, and the final's winner moves on to the next tournament.
    void AdvanceOpen(STournamentContext &context);
    void ReportStageScore(const STournamentContext &context);
    void NotifyPendingMatchup(STournamentContext &context, const STournamentLogContext &log, const std::string &key,
                              std::int32_t pendingKind);
    void StartOrJoin(STournamentContext &context, const STournamentLogContext &log, const SMatchupMapData &map);
    void NotifyPresence(STournamentContext &context, const STournamentLogContext &log);

    SProfileLink m_profile;
    STournamentContext m_regular;
    STournamentContext m_open;
    CEventManager *m_events = nullptr;
    CTournamentSearch *m_search = nullptr;
    std::function<std::uint64_t()> m_serverClock;
    std::function<std::uint64_t()> m_archiveError;
    double m_now = 0.0;
    double m_inboxStart = 0.0;
    double m_serverTimeStart = 0.0;
    int m_leaves = 0;
    SMatchPort m_port;
    // The context whose match was last started or joined; never null.
    STournamentContext *m_activeMatch = &m_regular;
    // Per match key (tournament, round, match, map): the pending notice was shown.
    std::map<std::string, bool> m_notified;
    double m_presentRetryAt = 0.0;
    std::int64_t m_lastStageScore = 0;
    bool m_stageScoreSent = false;
    double m_stageScoreStart = 0.0;
    // The consistency report last made, so a lasting fault is reported once.
    std::string m_lastReport;
    // Completions of lookups hold a weak copy: none runs once this is gone.
    std::shared_ptr<CService *> m_alive;
    SOpenPort m_openPort;
    // Seconds of the service's clock at which the open poll timer's elapsed time is 0.
    double m_openPollStart = 0.0;
    CNotificationManager *m_notifications = nullptr;
    std::function<bool()> m_pushesReady;
    std::vector<std::string> m_requestedStats;
    std::set<std::string> m_arrivedStats;
    // Push data texts already reported as malformed.
    std::set<std::string> m_badPushes;
    bool m_missingStartTimes = false;
};
} // namespace Tournament
