// One player's matchmaking, headless: the game's web-API core and session, the settings download, the legacy
// match connection and the matchmaking manager, against the servers of tools/loopback_servers.sh. It signs in
// as the named player (a Game Center identity of that name through the desktop stand-in), carries out one
// request, posts what the lobby and the match screen would, prints one line per matchmaking event and state
// change and exits with a code.
//
//   zg_matchmaking_client --env-file FILE --player NAME (--quick create|find | --create | --join ID |
//                         --spectate ID | --accept-invite | --time | --tournament-create ID |
//                         --tournament-join ID) [--play] [--deadline SECONDS] [--hold-at STATE] [--stop-at STATE]
//                         [--map NAME] [--loadout NAME,NAME...] [--stream FILE]
//
// --tournament-create makes the private 4-player tournament ID (the free places are filled by dummies) and
// --tournament-join joins it; then the tournament service follows it as the tournament screen would, starts
// (first player) or joins (second player) the final's room when its window opens, and hands the match to the
// orders below. Tournament orders: "start" (the creator starts the tournament), "result win|loss" (this side's
// map result; "result-sent" once the servers took it), "report" (after two fresh reads of the channel: the
// bracket as JSON and the winner).
//
// --hold-at: from that state on the matchmaking clock and the match connection's receive time-out stand still
// and move only by "advance" orders (until "release"), so a time-out under test runs when the test says, not
// when a loaded machine gets there (a scripted side's stream ends long before a slow watcher has seen it).
// --stop-at: in that state the client stops stepping (a peer gone silent) and only reads orders.
//
// A creator publishes its public statistics; --accept-invite polls for invitations and accepts the first one
// announced (after its inviter's statistics were fetched). --spectate looks the match up in the servers' match
// index, as the game's browser does, and watches it over the relay its document names ("spectate-unlisted"
// when none lists it running).
// --loadout names the towers this side lists in the match document (what a watcher's copy of it may build).
// --stream plays a scripted side: from the "play" order on, the file's records ("STEP HEX" lines, the record's
// bytes in hexadecimal) go to the relay as the match's game events, each once STEP / 60 s have passed; then
// "streamed N" is printed.
// Orders on standard input, one per line: "play" (the lobby becomes the match), "finish" (the match is over),
// "close" (the match connection is closed), "invite ACCOUNT_ID" (a creator invites that player to its match),
// "advance SECONDS" (a held clock moves on by that much in the next step), "release" (a held clock follows the
// wall clock again), "quit". Exit codes: 0 done, 1 sign-in or settings failed, 2 bad
// arguments, 3 the deadline passed.
#include "Game/Match/Events/LegacyMatchMessages.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Online/MatchmakingManager.h"
#include "Game/Online/Matchmaking/MatchmakingEvents.h"
#include "Game/Online/Matchmaking/PrivateMatchInvite.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Profile/PlayerStats.h"
#include "Game/Online/Matchmaking/TournamentMatchEvents.h"
#include "Game/Social/Tournaments/Tournament.h"
#include "Game/Social/Tournaments/TournamentOperations.h"
#include "Game/Social/Tournaments/TournamentSearch.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Serialization/jsoncpp_archive.h"
#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Networking/Legacy/Multiplayer/LegacyNetConnectionManager.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Networking/Protocols/HTTP/CurlHttpRequestManager.h"
#include "Networking/QXAPI/Adaptors/A_QXLoginViaGameCenter.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/Impl/QXSessionBlackboard.h"
#include "Networking/QXAPI/Impl/QXSessionImpl.h"
#include "Networking/QXAPI/Modules/QXModuleMatchMaker.h"
#include "Networking/QXAPI/Modules/QXModuleRegistry.h"
#include "Networking/QXAPI/Modules/QXModuleScheduler.h"
#include "Networking/QXAPI/Modules/QXModuleUtility.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXFileClient.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSession.h"
#include "Networking/QXAPI/QXSignedRequest.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Networking/QXAPI/QXWebAPISettings.h"
#include "Platform/Shared/BasePointers.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameCenterInterface.h"
#include "Platform/Shared/GameTime.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include "Support/TempFolderFileIO.h"

#include "ScriptedStream.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int kEnvironment = 3;
constexpr auto kFrame = std::chrono::milliseconds(20);
constexpr auto kCallLimit = std::chrono::seconds(20);

void Line(const std::string &text)
{
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

using Clock = std::chrono::steady_clock;

// The game's log on standard error, beside the report lines on standard output.
class CStandardErrorLog : public ILoggingComponent
{
public:
    void Write(const char *line) override
    {
        const size_t length = std::strlen(line);
        std::fprintf(stderr, "%s%s", line, length > 0 && line[length - 1] == '\n' ? "" : "\n");
    }
};

// Sets the KEY=VALUE lines of the servers' environment file; other lines are skipped. Names are checked
// against the two prefixes the file holds.
bool LoadEnvironmentFile(const std::string &path)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line))
    {
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string name = line.substr(0, equals);
        if (name.rfind("QF_WEBAPI_", 0) != 0 && name.rfind("QF_LOOPBACK_", 0) != 0)
            continue;
        setenv(name.c_str(), line.substr(equals + 1).c_str(), 1);
    }
    return true;
}

class CCallDelivery : public IHttpCallback
{
public:
    void HttpComplete(const SHttpRequest &finished) override { request = finished; }
    void HttpFailed(const SHttpRequest &finished) override { request = finished; }
    std::optional<SHttpRequest> request;
};

// One signed call, answered or failed within the limit; the answer's envelope.
std::optional<QXMessageResponse> Call(CCurlHttpRequestManager &http, const std::string &path, const std::string &body)
{
    CCallDelivery delivery;
    if (BuildSignedRequest(QXEndpoints::Endpoint {path, false}, body, HTTP_POST, &delivery, -1) == 0)
        return std::nullopt;
    const auto deadline = Clock::now() + kCallLimit;
    while (!delivery.request && Clock::now() < deadline)
    {
        http.ProcessCompletedRequests();
        if (!delivery.request)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    QXMessageResponse response;
    if (!delivery.request || !QXJSON::TryParse(response, delivery.request->GetResponseBody()))
        return std::nullopt;
    return response;
}

// Logs in as the player's Game Center identity, creating the account on first use; opens the session.
bool SignIn(CCurlHttpRequestManager &http, const std::string &player, const std::string &salt, std::string &userID)
{
    CGameCenterInterface gameCenter;
    gameCenter.ScriptSignIn(CGameCenterInterface::eSignInScript::Accept, {"G:" + player, "T:" + player, player});
    gameCenter.Authenticate(false);
    A_QXLoginViaGameCenter service(&gameCenter, nullptr, salt);
    std::optional<QXMessageResponse> answer = Call(http, service.GetEndpointPath(eQXServiceActionType_Login),
                                                   service.GetRequestBody(eQXServiceActionType_Login));
    if (answer && !answer->error.type.empty())
    {
        if (!Call(http, service.GetEndpointPath(eQXServiceActionType_Create),
                  service.GetRequestBody(eQXServiceActionType_Create)))
            return false;
        answer = Call(http, service.GetEndpointPath(eQXServiceActionType_Login),
                      service.GetRequestBody(eQXServiceActionType_Login));
    }
    QXResponseLogin login;
    if (!answer || !answer->error.type.empty() || !QXJSON::TryParse(login, answer->data))
        return false;
    QXSessionBlackboard opened;
    opened.m_Session = login.session;
    opened.m_User = login.user;
    QXSession::Instance()->GetImpl()->StoreState(&opened);
    userID = login.user.qxapiID;
    Line("signed-in " + login.user.qxapiID);
    return true;
}

// One watched side's stream: its player's leaving (away at once, gone once its reconnect window closed), as the
// relay tells a spectator.
class CWatchedSide : public CObserver<CGameNetworkEvent<eNET_OpponentDisconnected>>,
                     public CObserver<CGameNetworkEvent<eNET_OpponentDisconnectGone>>
{
public:
    CWatchedSide(CEventManager *events, int side) : m_side(side)
    {
        CObserver<CGameNetworkEvent<eNET_OpponentDisconnected>>::Subscribe(events);
        CObserver<CGameNetworkEvent<eNET_OpponentDisconnectGone>>::Subscribe(events);
    }
    void HandleEvent(CGameNetworkEvent<eNET_OpponentDisconnected> *, bool &) override
    {
        Line("watched-player-away side=" + std::to_string(m_side));
    }
    void HandleEvent(CGameNetworkEvent<eNET_OpponentDisconnectGone> *, bool &) override
    {
        Line("watched-player-left side=" + std::to_string(m_side));
    }

private:
    int m_side;
};

// What the lobby and the match screen tell matchmaking, and what matchmaking reports.
class CClientEvents : public CObserver<MatchmakingEvents::CMatchReadyEvent>,
                      public CObserver<MatchmakingEvents::CMatchmakingErrorEvent>,
                      public CObserver<MatchmakingEvents::CFinishedMatchEvent>,
                      public CObserver<MatchmakingEvents::CPrivateMatchCreatedEvent>,
                      public CObserver<MatchmakingEvents::CSpectateReadyEvent>,
                      public CObserver<MatchmakingEvents::CSpectateFailedEvent>,
                      public CObserver<MatchmakingEvents::CPrivateInviteReceivedEvent>,
                      public CObserver<CGameNetworkEvent<eNET_OpponentDisconnected>>
{
public:
    explicit CClientEvents(CEventManager &events) : m_events(events)
    {
        CObserver<MatchmakingEvents::CMatchReadyEvent>::Subscribe(&events);
        CObserver<MatchmakingEvents::CMatchmakingErrorEvent>::Subscribe(&events);
        CObserver<MatchmakingEvents::CFinishedMatchEvent>::Subscribe(&events);
        CObserver<MatchmakingEvents::CPrivateMatchCreatedEvent>::Subscribe(&events);
        CObserver<MatchmakingEvents::CSpectateReadyEvent>::Subscribe(&events);
        CObserver<MatchmakingEvents::CSpectateFailedEvent>::Subscribe(&events);
        CObserver<MatchmakingEvents::CPrivateInviteReceivedEvent>::Subscribe(&events);
        CObserver<CGameNetworkEvent<eNET_OpponentDisconnected>>::Subscribe(&events);
    }

    void HandleEvent(MatchmakingEvents::CMatchReadyEvent *event, bool &) override
    {
        ready = event->m_match;
        map = event->m_map;
        Line("CMatchReadyEvent match=" + event->m_match.matchId + " host=" + (event->m_match.isHost ? "1" : "0") +
             " map=" + event->m_map + " opponent=" + event->m_opponentName);
    }
    void HandleEvent(MatchmakingEvents::CMatchmakingErrorEvent *event, bool &) override
    {
        Line("CMatchmakingErrorEvent state=" + event->m_stateName);
    }
    void HandleEvent(MatchmakingEvents::CFinishedMatchEvent *event, bool &) override
    {
        Line(std::string("CFinishedMatchEvent has_match=") + (event->m_hasMatch ? "1" : "0"));
    }
    void HandleEvent(MatchmakingEvents::CPrivateMatchCreatedEvent *event, bool &) override
    {
        created = event->m_match.matchId;
        Line("CPrivateMatchCreatedEvent match=" + event->m_match.matchId);
    }
    // Accepted by the main loop, outside the state that announces it.
    void HandleEvent(MatchmakingEvents::CPrivateInviteReceivedEvent *event, bool &) override
    {
        const CPrivateMatchInvite &invite = event->m_invite;
        Line("CPrivateInviteReceivedEvent match=" + invite.matchID + " inviter=" + invite.inviterIDs.QXID +
             " stats=" + (invite.inviterStatsMissing ? "missing" : "found") + " name=" + invite.inviterStats.Name);
        if (!invited)
            invited = invite;
    }
    void HandleEvent(MatchmakingEvents::CSpectateReadyEvent *event, bool &) override
    {
        Line("CSpectateReadyEvent match=" + event->m_match.matchId);
        watched = event->m_clients;
        for (int side = 0; side < 2 && watched; ++side)
            watchedSides.push_back(
                std::make_unique<CWatchedSide>((*watched)[static_cast<size_t>(side)].GetEventManager(), side));
    }
    void HandleEvent(MatchmakingEvents::CSpectateFailedEvent *event, bool &) override
    {
        Line(std::string("CSpectateFailedEvent finished=") + (event->m_matchFinished ? "1" : "0") +
             " full=" + (event->m_matchFull ? "1" : "0"));
    }
    // "DC": in the lobby the opponent is gone; in the match the match is over.
    void HandleEvent(CGameNetworkEvent<eNET_OpponentDisconnected> *, bool &) override
    {
        Line(std::string("DC in_match=") + (inMatch ? "1" : "0"));
        if (!ready)
            return;
        if (inMatch)
            Finish();
        else
            m_events.SendEvent(new MatchmakingEvents::CLobbyOpponentDisconnected());
    }

    void Finish()
    {
        if (!ready || finished)
            return;
        finished = true;
        m_events.SendEvent(new MatchmakingEvents::CFinishedMatchEvent(*ready, true));
    }

    std::optional<CMatchData> ready;
    std::string map;
    std::string created;
    std::optional<CPrivateMatchInvite> invited;
    bool inMatch = false;
    bool finished = false;
    Replays::tSharedSpectateClients watched;
    std::vector<std::unique_ptr<CWatchedSide>> watchedSides;

private:
    CEventManager &m_events;
};

// The tournament side of a client: the operation results it waits for, the service following the tournament
// with the matchmaking manager as its match port, and the orders of the tournament cases.
class CTournamentClient : public CObserver<Tournament::CreateTournamentResultEvent>,
                          public CObserver<Tournament::JoinTournamentResultEvent>,
                          public CObserver<Tournament::StartTournamentResultEvent>,
                          public CObserver<Tournament::UpdateTournamentResultEvent>,
                          public CObserver<Tournament::MapResultResultEvent>
{
public:
    // The service refreshes this often (seconds) and the final's room stays open this long (ms).
    static constexpr float kRefreshSeconds = 1.0f;
    static constexpr std::uint64_t kStartDelay = 2000;
    static constexpr std::uint64_t kMatchDelay = 2000;
    static constexpr std::uint64_t kMatchWindow = 120000;
    static constexpr std::uint64_t kMatchGrace = 30000;

    CTournamentClient(CEventManager &events, CMatchmakingManager &manager, const CMatchmakingBlueprint &blueprint)
        : m_events(events), m_search(nullptr, [] { return ServerNow(); }), m_forwarding(&m_service, &events)
    {
        Tournament::Settings::enabled = true;
        Tournament::Settings::time_to_start_private = kStartDelay;
        for (auto &[role, seconds] : Tournament::Settings::pubsub_update_rates)
            seconds = kRefreshSeconds;
        CObserver<Tournament::CreateTournamentResultEvent>::Subscribe(&events);
        CObserver<Tournament::JoinTournamentResultEvent>::Subscribe(&events);
        CObserver<Tournament::StartTournamentResultEvent>::Subscribe(&events);
        CObserver<Tournament::UpdateTournamentResultEvent>::Subscribe(&events);
        CObserver<Tournament::MapResultResultEvent>::Subscribe(&events);
        m_service.SetSearch(&m_search);
        Tournament::CService::SMatchPort port;
        port.getMatchmakingState = [&manager] { return static_cast<std::int32_t>(manager.GetState()); };
        const auto blueprintOf = [blueprint](const Tournament::STournamentData &tournament,
                                             const Tournament::SBracketPosition &position, bool host) {
            CMatchmakingBlueprint made = blueprint;
            made.isPrivate = false;
            made.isPrivateMatchCreator = host;
            made.gameMode = tournament.rules.gameMode;
            made.tournament = tournament;
            made.tournamentPosition = position;
            made.tournamentOpenInfo = tournament.open;
            return made;
        };
        port.createMatch = [&manager, blueprintOf](const Tournament::STournamentData &tournament,
                                                   const Tournament::SBracketPosition &position) {
            Line("tournament-create-room");
            manager.CreateTournamentMatch(blueprintOf(tournament, position, true));
        };
        port.joinMatch = [&manager, blueprintOf](const Tournament::STournamentData &tournament,
                                                 const Tournament::SBracketPosition &position,
                                                 const std::string &matchId) {
            Line("tournament-join-room " + matchId);
            manager.JoinMatchById(matchId, blueprintOf(tournament, position, false));
        };
        port.checkMatchReady = [&events] { events.SendEvent(new MatchmakingEvents::CCheckMatchReadyEvent()); };
        port.finishedMatch = [&events] { events.SendEvent(new MatchmakingEvents::CFinishedMatchEvent()); };
        // The client stands in for the tournament screen showing this tournament.
        port.tournamentScreen = [this] {
            Tournament::CService::STournamentScreenState screen;
            screen.shown = true;
            screen.tournamentId = m_id;
            return screen;
        };
        m_service.SetMatchPort(std::move(port));
        m_service.Subscribe(&events);
    }
    ~CTournamentClient() override
    {
        CObserver<Tournament::CreateTournamentResultEvent>::Subscribe(nullptr);
        CObserver<Tournament::JoinTournamentResultEvent>::Subscribe(nullptr);
        CObserver<Tournament::StartTournamentResultEvent>::Subscribe(nullptr);
        CObserver<Tournament::UpdateTournamentResultEvent>::Subscribe(nullptr);
    }

    static std::uint64_t ServerNow()
    {
        const std::int64_t now = QXManager::Instance()->GetServerTime();
        return now > 0 ? static_cast<std::uint64_t>(now) : 0;
    }

    // Sent once the session and the server clock are usable.
    void Request(const std::string &kind, const std::string &id, const std::string &player)
    {
        m_kind = kind;
        m_id = id;
        m_player = player;
    }

    void Step(float seconds)
    {
        if (!m_requested && Tournament::IsTournamentSessionUsable())
        {
            m_requested = true;
            if (m_kind == "create")
            {
                Tournament::STournamentRules rules;
                rules.maxPlayers = 4;
                rules.minPlayers = 2;
                rules.mapsPerGame = 1;
                rules.creatorIsPlayer = true;
                rules.maps = {"Vorn", "Vorn"};
                rules.matchDelay = kMatchDelay;
                rules.matchWindow = kMatchWindow;
                rules.matchGrace = kMatchGrace;
                Tournament::STournamentPublicData record(m_id);
                record.creator = Tournament::LocalPlayer();
                record.creatorName = m_player;
                Tournament::CreateTournament(&m_events, 1, rules, Tournament::STournamentState(), record);
            }
            else
                Tournament::JoinTournament(&m_events, 1, Tournament::STournamentData(m_id));
        }
        if (m_following)
        {
            m_service.SetTournamentScreenActive(m_id, true);
            m_service.Process(seconds);
        }
    }

    // True when the order was a tournament order.
    bool Order(const std::string &order, const std::optional<CMatchData> &match)
    {
        Tournament::CService::STournamentContext &context = m_service.GetRegularContext();
        if (order == "start")
        {
            Line(Tournament::StartTournament(&m_events, 1, context.data, false) ? "start-sent" : "start-refused");
            return true;
        }
        if (order == "result win" || order == "result loss")
        {
            const bool sent = match.has_value() &&
                              Tournament::NotifyMapResult(&m_events, 1, context.data, match->matchId,
                                                          order == "result win" ? Tournament::EResult::TR_WIN
                                                                                : Tournament::EResult::TR_LOSS);
            // "result-sent" once the servers have it: a report read after it sees this side's result.
            if (!sent)
                Line("result-refused");
            return true;
        }
        if (order == "report")
        {
            m_freshReads = 0;
            m_reporting = true;
            context.forceUpdate = true;
            return true;
        }
        return false;
    }

    // The bracket and winner lines were printed.
    bool Reported() const { return m_reported; }

    void HandleEvent(Tournament::CreateTournamentResultEvent *event, bool &) override
    {
        Line(event->success ? "tournament-created " + event->tournament.id : "tournament-create-failed");
        m_following = event->success;
    }
    void HandleEvent(Tournament::JoinTournamentResultEvent *event, bool &) override
    {
        Line(event->success ? "tournament-joined " + event->tournament.id
                            : "tournament-join-failed " + std::string(event->errorName));
        m_following = event->success;
    }
    void HandleEvent(Tournament::MapResultResultEvent *event, bool &) override
    {
        Line(event->success ? "result-sent" : "result-send-failed");
    }
    void HandleEvent(Tournament::StartTournamentResultEvent *event, bool &) override
    {
        Line(event->success ? "tournament-started" : "tournament-start-failed");
    }
    void HandleEvent(Tournament::UpdateTournamentResultEvent *event, bool &) override
    {
        if (!event->success || event->tournament.id != m_id)
            return;
        const Tournament::STournamentData &read = event->tournament;
        const Tournament::SBracketPosition position =
            Tournament::FindPlayerMatchup(read.bracket, Tournament::LocalPlayer());
        const Tournament::SMatchupData *matchup = Tournament::GetMatchup(read.bracket, position);
        const std::string room = matchup != nullptr && !matchup->maps.empty() && !matchup->maps.front().matchId.empty()
                                     ? matchup->maps.front().matchId
                                     : std::string("-");
        const std::string seen = "players=" + std::to_string(read.players.size()) +
                                 " rounds=" + std::to_string(read.bracket.rounds.size()) +
                                 " round=" + std::to_string(position.round) + " side=" + std::to_string(position.side) +
                                 " room=" + room;
        if (seen != m_lastSeen)
        {
            m_lastSeen = seen;
            Line("tournament-read " + seen);
        }
        // The read asked for by the report's forced refresh may have been under way already: the second counts.
        if (!m_reporting || ++m_freshReads < 2)
            return;
        m_reporting = false;
        std::string bracket;
        if (!jsoncpp_archive().Serialize(read.bracket, bracket, false))
        {
            Line("bracket-failed");
            return;
        }
        Line("bracket " + bracket);
        std::string winner;
        if (!read.bracket.rounds.empty() && !read.bracket.rounds.back().matchups.empty())
        {
            const Tournament::SMatchupData &final = read.bracket.rounds.back().matchups.front();
            const auto results = Tournament::MatchupResult(Tournament::MatchupTally(final));
            for (const std::size_t side : {std::size_t {0}, std::size_t {1}})
            {
                const Tournament::EResult::Enum result = side == 0 ? results.first : results.second;
                if (result == Tournament::EResult::TR_WIN || result == Tournament::EResult::TR_BYE)
                    winner = final.players[side];
            }
        }
        Line("winner " + (winner.empty() ? std::string("none") : winner));
        m_reported = true;
    }

private:
    CEventManager &m_events;
    CTournamentSearch m_search;
    Tournament::CService m_service;
    CTournamentMatchEvents m_forwarding;
    std::string m_kind;
    std::string m_id;
    std::string m_player;
    std::string m_lastSeen;
    bool m_requested = false;
    bool m_following = false;
    bool m_reporting = false;
    int m_freshReads = 0;
    bool m_reported = false;
};

// The next order on standard input, "" when none is waiting.
std::string ReadOrder()
{
    static std::string pending;
    pollfd input {STDIN_FILENO, POLLIN, 0};
    while (::poll(&input, 1, 0) > 0 && (input.revents & POLLIN) != 0)
    {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof(buffer));
        if (got <= 0)
            break;
        pending.append(buffer, static_cast<size_t>(got));
    }
    const size_t end = pending.find('\n');
    if (end == std::string::npos)
        return "";
    std::string order = pending.substr(0, end);
    pending.erase(0, end + 1);
    return order;
}

struct SArguments
{
    std::string envFile;
    std::string player;
    std::string request; // "quick", "create", "join", "spectate", "accept-invite", "time", "tournament-create",
                         // "tournament-join"
    std::string coin;    // quick: "create" or "find"
    std::string matchID;
    bool play = false;
    // The map a creator hosts ("Vorn" unless given).
    std::string map = "Vorn";
    double deadlineSeconds = 60.0;
    std::string holdAt; // a matchmaking state's name
    std::string stopAt;
    std::string streamFile;
    std::vector<std::string> loadout;
};

// A --stream file's records; false with the reason when it does not read. The file is read up to one byte past
// the largest stream, so a larger one is told apart without reading it whole.
bool ReadStream(const std::string &path, std::vector<SStreamRecord> &records, std::string &error)
{
    constexpr std::size_t kMaxStreamFileBytes = kMaxStreamRecords * (2 * kMaxStreamRecordBytes + 9);
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = "cannot read " + path;
        return false;
    }
    std::string text(kMaxStreamFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxStreamFileBytes)
    {
        error = path + ": too large";
        return false;
    }
    if (!ReadScriptedStream(text, records, error))
    {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool ParseArguments(int argc, char **argv, SArguments &out)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string flag = argv[i];
        const bool hasValue = i + 1 < argc;
        if (flag == "--env-file" && hasValue)
            out.envFile = argv[++i];
        else if (flag == "--player" && hasValue)
            out.player = argv[++i];
        else if (flag == "--quick" && hasValue)
        {
            out.request = "quick";
            out.coin = argv[++i];
        }
        else if (flag == "--create")
            out.request = "create";
        else if (flag == "--join" && hasValue)
        {
            out.request = "join";
            out.matchID = argv[++i];
        }
        else if (flag == "--spectate" && hasValue)
        {
            out.request = "spectate";
            out.matchID = argv[++i];
        }
        else if ((flag == "--tournament-create" || flag == "--tournament-join") && hasValue)
        {
            out.request = flag.substr(2);
            out.matchID = argv[++i];
        }
        else if (flag == "--accept-invite")
            out.request = "accept-invite";
        else if (flag == "--time")
            out.request = "time";
        else if (flag == "--play")
            out.play = true;
        else if (flag == "--map" && hasValue)
            out.map = argv[++i];
        else if (flag == "--deadline" && hasValue)
            out.deadlineSeconds = std::atof(argv[++i]);
        else if (flag == "--hold-at" && hasValue)
            out.holdAt = argv[++i];
        else if (flag == "--stop-at" && hasValue)
            out.stopAt = argv[++i];
        else if (flag == "--stream" && hasValue)
            out.streamFile = argv[++i];
        else if (flag == "--loadout" && hasValue)
        {
            // Tower names: letters and digits, a few of them.
            const std::string names = argv[++i];
            for (std::size_t start = 0; start <= names.size();)
            {
                const std::size_t comma = std::min(names.find(',', start), names.size());
                const std::string name = names.substr(start, comma - start);
                if (name.empty() || name.size() > 32 || out.loadout.size() >= 8 ||
                    name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789") !=
                        std::string::npos)
                    return false;
                out.loadout.push_back(name);
                start = comma + 1;
            }
        }
        else
            return false;
    }
    const bool playerOK = !out.player.empty() && out.player.size() <= 32 &&
                          out.player.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-") ==
                              std::string::npos;
    const bool tournamentOK = out.request.rfind("tournament-", 0) != 0 || Tournament::IsSearchableId(out.matchID);
    return !out.envFile.empty() && playerOK && tournamentOK && !out.request.empty() &&
           (out.request != "quick" || out.coin == "create" || out.coin == "find") && out.deadlineSeconds > 0.0;
}

// A section of the game's settings ("settings"."settings"), as the game reads it; empty when missing.
json_spirit::mObject Section(const std::string &name)
{
    const json_spirit::mValue value = QXSKUSettings::Instance().GetSetting("settings", true);
    if (value.type() != json_spirit::obj_type)
        return json_spirit::mObject();
    const auto found = value.get_obj().find(name);
    return found != value.get_obj().end() && found->second.type() == json_spirit::obj_type ? found->second.get_obj()
                                                                                            : json_spirit::mObject();
}
}

int main(int argc, char **argv)
{
    SArguments arguments;
    if (!ParseArguments(argc, argv, arguments))
    {
        std::fprintf(stderr, "usage: %s --env-file FILE --player NAME (--quick create|find | --create | --join ID | "
                             "--spectate ID | --accept-invite | --time | --tournament-create ID | "
                             "--tournament-join ID) [--play] [--deadline SECONDS] [--map NAME] [--hold-at STATE] "
                             "[--stop-at STATE] [--loadout NAME,NAME...] [--stream FILE]\n",
                     argv[0]);
        return 2;
    }
    std::vector<SStreamRecord> stream;
    if (std::string error; !arguments.streamFile.empty() && !ReadStream(arguments.streamFile, stream, error))
    {
        std::fprintf(stderr, "zg_matchmaking_client: %s\n", error.c_str());
        return 2;
    }
    if (!LoadEnvironmentFile(arguments.envFile))
    {
        std::fprintf(stderr, "zg_matchmaking_client: cannot read %s\n", arguments.envFile.c_str());
        return 1;
    }
    setenv("LANGUAGE", "en_GB.UTF-8", 0);
    static CStandardErrorLog log;
    CDebugStream::Instance()->AddComponent(&log);
    const SQXWebAPISettings settings = LoadWebAPISettings(nullptr);
    if (!ValidateWebAPISettings(settings))
        return 1;
    QXEndpoints::SetSettings(settings);
    std::unique_ptr<CCurlHttpRequestManager> http = CCurlHttpRequestManager::Create();
    if (!http->SetExtraTrustedCAFile(settings.extraCAFile))
    {
        Line("ca-refused");
        return 1;
    }
    QXEndpoints::SetHttpRequestManager(http.get());
    // Each player is its own device, as two installs are: the device id signs every request beside the nonce.
    QFAnalytics::Instance()->SetVendorIdentifier("loopback-device-" + arguments.player);
    // The service modules the matchmaking module does not cover (storage), on this client's own scheduler.
    int64_t nowMS = 0;
    QXModuleScheduler scheduler {[&nowMS] { return nowMS; }, 9};
    QXModuleRegistry registry(&scheduler);
    QXManager::Instance()->SetModuleRegistry(&registry);
    QXManager::Instance()->Init(settings.appID, settings.skuID, settings.appSecret, kEnvironment, nullptr, nullptr,
                                nullptr, "iphoneos", {});
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(arguments.deadlineSeconds * 1000.0));
    int code = 3;
    {
        if (arguments.request == "time")
        {
            const std::optional<QXMessageResponse> answer = Call(*http, QXEndpoints::kPathUtilityTime, "{}");
            json_spirit::mValue data;
            const bool read = answer && answer->error.type.empty() && json_spirit::read(answer->data, data) &&
                              data.type() == json_spirit::obj_type;
            Line(read ? "time " + answer->data : "time-failed");
            QXEndpoints::SetHttpRequestManager(nullptr);
            return read ? 0 : 1;
        }
        std::string userID;
        if (!SignIn(*http, arguments.player, settings.confirmationSalt, userID))
        {
            Line("sign-in-failed");
            QXEndpoints::SetHttpRequestManager(nullptr);
            return 1;
        }

        // The settings document, downloaded into this player's own cache folder.
        const char *dataHome = std::getenv("XDG_DATA_HOME");
        const char *cacheHome = std::getenv("XDG_CACHE_HOME");
        CRootFolderFileIO fileIO;
        fileIO.SetRootPath(Document, std::string(dataHome != nullptr ? dataHome : "/tmp") +
                                                      "/zg_matchmaking_client/" + arguments.player);
        fileIO.SetRootPath(Cache, std::string(cacheHome != nullptr ? cacheHome : "/tmp") +
                                                   "/zg_matchmaking_client/" + arguments.player);
        CEventManager events;
        QXFileClient::Instance().Init(&fileIO, &events);
        IBasePointers pointers;
        pointers.m_pFileIO = &fileIO;
        pointers.m_pEventManager = &events;
        bool settingsReady = false;
        QXSKUSettings::Instance().Init(pointers, static_cast<uint32_t>(settings.appID),
                                       static_cast<uint32_t>(settings.skuID), {"Default"},
                                       [&](const QXError *) { settingsReady = true; });
        while (!settingsReady && Clock::now() < deadline)
        {
            http->ProcessCompletedRequests();
            events.ProcessQueuedEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const json_spirit::mObject matchmakingSettings = Section("matchmaking");
        if (!settingsReady || matchmakingSettings.empty())
        {
            Line("settings-failed");
            QXSKUSettings::Instance().Reset();
            QXEndpoints::SetHttpRequestManager(nullptr);
            return 1;
        }
        Line("settings matchmaking");

        CPlayerProfileV1 profile;
        CLegacyNetConnectionManager connections;
        CLegacyNetworkQueue queue(nullptr, 60.0f, 1000.0f, 1446, true, false);
        CClientEvents reported(events);
        auto manager = std::make_unique<CMatchmakingManager>(std::make_unique<QXModuleMatchMaker>(&scheduler),
                                                             &events, nullptr, &profile, &queue);
        manager->SetConfiguration(matchmakingSettings);

        CMatchmakingBlueprint blueprint;
        blueprint.map = arguments.map;
        blueprint.displayName = arguments.player;
        blueprint.roomCRC = 321;
        blueprint.accountUserID = userID;
        // What a profile publishes and an invited player fetches, through storage.
        SPlayerStatsAccess statsAccess;
        statsAccess.eventManager = &events;
        statsAccess.fileIO = &fileIO;
        statsAccess.connectivity = [] { return 1; };
        std::unique_ptr<CTournamentClient> tournament;
        // A spectator's search of the match index.
        std::unique_ptr<QXModuleUtility> utility;
        if (arguments.request.rfind("tournament-", 0) == 0)
        {
            // The tournament operations need the server clock.
            QXManager::Instance()->SyncServerTime(true);
            tournament = std::make_unique<CTournamentClient>(events, *manager, blueprint);
            tournament->Request(arguments.request == "tournament-create" ? "create" : "join", arguments.matchID,
                                arguments.player);
        }
        else if (arguments.request == "quick")
        {
            json_spirit::mObject chance;
            chance["early_create_chance"] = arguments.coin == "create" ? 1.0 : 0.0;
            json_spirit::mObject room;
            room["bucket_expansion"] = chance;
            manager->SetRoomConfiguration(room);
            manager->FindMatch(blueprint);
        }
        else if (arguments.request == "create")
        {
            blueprint.isPrivate = true;
            blueprint.isPrivateMatchCreator = true;
            manager->CreateMatch(blueprint);
            SPlayerStats stats = profile.GetPlayerStats(true);
            stats.Name = arguments.player;
            if (!NPlayerStats::UploadPlayerStats(statsAccess, stats, [] { Line("stats-failed"); }))
                Line("stats-failed");
        }
        else if (arguments.request == "spectate")
        {
            // As the game's browser does: the match as the servers' index lists it, then the relay its document
            // names (the servers let a spectator in to a match they listed to it).
            utility = std::make_unique<QXModuleUtility>(&scheduler);
            QXMessageUtilitySsSearch search;
            search.index = "matches";
            search.query = "matchID:" + arguments.matchID;
            search.limit = 1;
            CMatchmakingManager *watching = manager.get();
            utility->SsSearch(search,
                              [watching, id = arguments.matchID](const QXError *error, QXResponseUtilitySearch found)
                              {
                                  const auto text = [](const json_spirit::mObject &object, const char *key) {
                                      const auto member = object.find(key);
                                      return member != object.end() && member->second.type() == json_spirit::str_type
                                                 ? member->second.get_str()
                                                 : std::string();
                                  };
                                  const json_spirit::mObject *document =
                                      found.results.empty() ? nullptr : &found.results.front();
                                  if (error != nullptr || document == nullptr || text(*document, "state") != "running" ||
                                      document->count("metadata") == 0 ||
                                      document->at("metadata").type() != json_spirit::obj_type)
                                  {
                                      Line("spectate-unlisted");
                                      return;
                                  }
                                  const json_spirit::mObject &relay = document->at("metadata").get_obj();
                                  const auto port = relay.find("relay_server_port");
                                  watching->SpectateMatch(id, text(relay, "relay_server_ip"),
                                                          port != relay.end() && port->second.type() == json_spirit::int_type
                                                              ? port->second.get_int()
                                                              : 0,
                                                          "TCP");
                              });
        }
        else if (arguments.request == "accept-invite")
        {
            blueprint.isPrivate = true;
            manager->CheckForInvites([&statsAccess](const std::string &inviterID)
                                     { NPlayerStats::RequestPlayerStats(statsAccess, inviterID, inviterID); },
                                     blueprint, false);
        }
        else if (arguments.request == "join")
        {
            blueprint.isPrivate = true;
            manager->JoinMatch(arguments.matchID, blueprint, CPrivateMatchInvite());
        }

        LegacyNet::CGameNetTickMessage tick;
        CMatchmakingManager::eState shown = CMatchmakingManager::eNone;
        const auto started = Clock::now();
        auto last = started;
        uint32_t frame = 0;
        bool quit = false;
        bool accepted = false;
        bool held = false;
        bool stopped = false;
        // The matchmaking manager's clock: the wall clock's steps until held, then only what "advance" orders add.
        double matchmakingSeconds = 0.0;
        double advance = 0.0;
        bool preMatchSent = false;
        // The scripted side: when play began (none before the order) and the next record to send.
        std::optional<Clock::time_point> streamStart;
        std::size_t streamed = 0;
        while (!quit && Clock::now() < deadline)
        {
            const auto now = Clock::now();
            const float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            const double step = held ? advance : static_cast<double>(dt);
            advance = 0.0;
            matchmakingSeconds += step;
            // The service modules keep the wall clock: a held client still refreshes its match on the servers.
            nowMS = std::chrono::duration_cast<std::chrono::milliseconds>(now - started).count();
            if (stopped)
            {
                const std::string order = ReadOrder();
                quit = order == "quit";
                code = quit ? 0 : code;
                std::this_thread::sleep_for(kFrame);
                continue;
            }
            http->ProcessCompletedRequests();
            scheduler.Update();
            queue.Update(++frame, static_cast<float>(step));
            connections.Update(dt);
            queue.OnConnectionTypeChanged(1);
            CNetworkMessage message;
            while (queue.Receive(message))
                NetworkMessageTranslator(&events, message, tick);
            if (manager->GetState() == CMatchmakingManager::eInitialHandshake && !reported.ready)
                events.SendEvent(new MatchmakingEvents::CCheckMatchReadyEvent());
            // As the menu does while it can show invitations: the first one whose inviter is known is announced.
            if (manager->GetState() == CMatchmakingManager::eCheckForInvites && !reported.invited)
                events.SendEvent(new MatchmakingEvents::CNotifyInvitedPrivateGamesEvent());
            GameTime time;
            time.elapsed = static_cast<float>(step);
            time.total = matchmakingSeconds;
            manager->Process(time);
            if (tournament != nullptr)
            {
                QXManager::Instance()->Update(dt);
                tournament->Step(dt);
            }
            events.ProcessQueuedEvents();
            // The watched streams play everything they hold, as a spectator caught up with the match.
            if (reported.watched)
                for (Replays::CSpectateClient &client : *reported.watched)
                    client.Process(static_cast<float>(step), client.GetLastQueuedTime());
            if (reported.invited && !accepted && manager->GetState() == CMatchmakingManager::eCheckForInvites)
            {
                accepted = true;
                Line(manager->AcceptPrivateInvite(*reported.invited, blueprint) ? "accepted" : "accept-refused");
            }
            if (manager->GetState() != shown)
            {
                shown = manager->GetState();
                const std::string name = GetMatchmakingStateName(shown);
                Line("state " + name);
                // As the match screen does once the match runs: this side's name (and the host's map) in the
                // match document, which spectators and the match index read.
                if (shown == CMatchmakingManager::eInGame)
                {
                    auto *update = new MatchmakingEvents::CUpdateMatchEvent();
                    update->m_name = arguments.player;
                    update->m_map = reported.map;
                    update->m_loadout = arguments.loadout;
                    events.SendEvent(update);
                }
                if (!held && name == arguments.holdAt)
                {
                    held = true;
                    Line("held");
                }
                if (name == arguments.stopAt)
                {
                    stopped = true;
                    Line("stopped");
                    continue;
                }
            }
            // As the lobby and the match's loading send them: what makes this side's stream ready to a spectator.
            if (reported.ready && !preMatchSent)
            {
                preMatchSent = true;
                SendNetworkEvent(SOpponentLobbyLoaded(), &queue);
                SendNetworkEvent(SOpponentDeclaredRaziriFarmers(), &queue);
                SendNetworkEvent(SOpponentLoaded(), &queue);
            }
            if (reported.ready && arguments.play && !reported.inMatch)
            {
                reported.inMatch = true;
                Line("playing");
            }
            if (streamStart && streamed < stream.size())
            {
                const auto played = std::chrono::duration<double>(now - *streamStart).count();
                for (; streamed < stream.size() && static_cast<double>(stream[streamed].step) / 60.0 <= played;
                     ++streamed)
                    if (!queue.Send(LegacyNet::CGameEventNetworkMessage(stream[streamed].bytes)))
                        Line("stream-record-not-sent " + std::to_string(streamed));
                if (streamed == stream.size())
                    Line("streamed " + std::to_string(streamed));
            }
            // Once a finished match is cleaned up, the client is done; a tournament client once it reported.
            if (tournament != nullptr ? tournament->Reported()
                                      : reported.finished && shown == CMatchmakingManager::eIdle)
            {
                code = 0;
                break;
            }
            const std::string order = ReadOrder();
            if (tournament != nullptr && tournament->Order(order, reported.ready))
            {
                // Carried out by the tournament side.
            }
            else if (order == "play")
            {
                reported.inMatch = true;
                if (!stream.empty() && !streamStart)
                    streamStart = Clock::now();
                Line("playing");
            }
            else if (order == "finish")
                reported.Finish();
            else if (order == "close")
            {
                queue.Disconnect(false);
                Line("closed");
            }
            else if (order.rfind("invite ", 0) == 0)
            {
                // Account ids are the web API's own form; anything else is not sent.
                const std::string invitee = order.substr(7);
                if (reported.created.empty() || !NPlayerStats::IsValidUserID(invitee))
                    Line("invite-refused");
                else
                {
                    manager->InvitePlayer(blueprint, {invitee}, reported.created);
                    Line("invited " + invitee);
                }
            }
            else if (order.rfind("advance ", 0) == 0 && held)
            {
                const double seconds = std::atof(order.c_str() + 8);
                if (seconds > 0.0 && seconds <= 3600.0)
                {
                    advance += seconds;
                    Line("advanced");
                }
                else
                    Line("advance-refused");
            }
            else if (order == "release")
            {
                held = false;
                Line("released");
            }
            else if (order == "quit")
            {
                quit = true;
                code = 0;
            }
            else if (!order.empty())
                Line("unknown-order");
            std::this_thread::sleep_for(kFrame);
        }
        tournament.reset();
        manager.reset();
        QXSKUSettings::Instance().Reset();
    }
    QXEndpoints::SetHttpRequestManager(nullptr);
    Line("exit " + std::to_string(code));
    return code;
}
