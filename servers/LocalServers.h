#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

class CLoopbackAppDocs;
class CTestCertificateAuthority;
class CLoopbackBank;
class CLoopbackOfferwall;
class CLoopbackChat;
class CListedMatches;
class CLiveMatchIndex;
class CLoopbackGeoIP;
class CLoopbackGuild;
class CLoopbackLeaderboard;
class CLoopbackLogin;
class CLoopbackMatchmaker;
class CLoopbackPresence;
class CLoopbackPubSub;
class CLoopbackRelay;
class CLoopbackSearchStore;
class CLoopbackStorage;
class CLoopbackTournament;
class CLoopbackWebAPI;
struct SLoopbackRequest;
struct SLoopbackResponse;
class CServerDatabase;

// The running open's timetable: entry closes entryMS after the servers' season started, and each stage starts
// stageMS after the one before, the first at entry's close.
struct SOpenTimetable
{
    uint64_t entryMS = 2ull * 24 * 3600 * 1000;
    uint64_t stageMS = 24ull * 3600 * 1000;
};

struct SLocalServersOptions
{
    // Made per run by the program; tests give fixed ones.
    std::string secret;
    std::string salt;
    // The database of accounts, sessions, storage, bank balances and device logins; "" keeps them in memory.
    std::string databasePath;
    // The token the control paths ask for in their "X-Control-Token" header; "" serves no control path.
    std::string controlToken;
    // The web API, the clan chat and the relay keep what they received for the tests to read; the program keeps
    // nothing.
    bool recordRequests = true;
    // Where the servers keep their identity (CServersIdentityFile: ports, secret, salt and certificate authority)
    // as "<stem>.identity", and the authority's certificate the games trust as "<stem>.ca.pem", so that they come
    // back as the same servers; "" keeps nothing: the secret and salt above, a new authority, ports of the
    // system's choice.
    std::string identityStem;
    // When the servers start (ms since 1970; 0: the wall clock): their certificates are made at that time, and
    // renewed by the times Tick is given.
    uint64_t nowMS = 0;
    // How long a session handed out lasts.
    uint64_t sessionLifetimeMS = 24ull * 3600 * 1000;
    // How the games are told to reach the relay: the legacy network manager or the connection manager (both
    // with ZUVO frames, the relay's).
    enum class Networking
    {
        Legacy,
        Transitional,
    };
    Networking networking = Networking::Legacy;
    // The running open's timetable (a short one lets a player reach its stages in one sitting).
    SOpenTimetable openTimetable;
};

// "legacy", "transitional"; false for any other name.
bool ReadNetworkingName(const std::string &name, SLocalServersOptions::Networking &networking);

// The local servers as the game meets them: the web API over TLS on 127.0.0.1 with every service the game
// calls during start-up, menus and matches (sign-in, presence, the settings documents, storage, bank, clans,
// the search store, pub/sub channels, the open tournaments' seasons, matchmaking, the weekly leaderboards and the geographic look-up, the server
// clock) and the relay in match-room mode. The program (servers/loopback_servers) and
// the tests run the same composition.
class CLocalServers
{
public:
    static constexpr int kAppID = 2;
    static constexpr int kSkuID = 5;
    static constexpr int kEnvironment = 3;
    static constexpr const char *kDocsPrefix = "/docs";
    static constexpr const char *kPriorityPrefix = "/priority";
    // Replay files of finished matches lie in the documents under this: <prefix>/<app id>/<match id>.
    static constexpr const char *kReplaysPath = "/replays";
    // The finished matches the servers ship (match documents in "matches" and their replay files).
    static constexpr const char *kRecordedMatchIDs[] = {"recorded-meadow-01", "recorded-harbour-01"};
    // The creator of the shipped match documents.
    static constexpr const char *kRecordingOwner = "local-recordings";
    // The matchmaking version of the game the shipped matches were recorded with (the game watches only matches
    // of its own version); their documents carry it where the recording names none.
    static constexpr const char *kRecordedMatchmakingVersion = "7.38";
    // The open-tournament season the settings serve (theme "alpha", a sheet the program ships): its first open
    // ended the day before the servers started; its second runs from an hour before they started, free to enter
    // for two days, and its tournament service holds it (kLiveOpenPlayers places); its third starts a week after.
    // The second recorded match was played in the first open.
    static constexpr const char *kSeasonID = "local-season-alpha";
    static constexpr const char *kSeasonOpenIDs[] = {"local-alpha-open-1", "local-alpha-open-2", "local-alpha-open-3"};
    static constexpr const char *kLiveSeasonOpenID = kSeasonOpenIDs[1];
    static constexpr uint64_t kLiveOpenPlayers = 64;
    static constexpr const char *kOpenRecordedMatchID = kRecordedMatchIDs[1];
    // The limited-time arena the settings serve: a variant of the Gold room open from the day before the servers
    // started to a week after it, without these towers, cheaper to enter and paying less.
    static constexpr const char *kLimitedArenaID = "local-limited-gold";
    static constexpr const char *kLimitedArenaRoom = "Gold";
    static constexpr const char *kLimitedArenaRestrictedTowers[] = {"IceTower", "SniperRaziri"};
    // The prestige ladder's seasons: back-to-back windows of this many days on the server clock, season n
    // running from n windows after the epoch. The settings serve the season of the servers' start, whose
    // ladder board is seeded with ranked players.
    static constexpr uint64_t kLadderSeasonDays = 28;
    static constexpr const char *kLadderSeasonPrefix = "prestige";
    // The seeded ladder board's players: the world board's first ones.
    static constexpr int kLadderPlayers = 12;
    // "prestige<n>": the id of the ladder season running at nowMS.
    static std::string LadderSeasonID(uint64_t nowMS);
    // The welcome and clan-migration events the settings serve (a week from the day before the servers started),
    // each with its picture; the pictures are placed this far below the popup's middle (their "yPos").
    static constexpr const char *kWelcomeEventID = "local-welcome";
    static constexpr const char *kClanMigrationEventID = "local-clan-migration";
    static constexpr int kWelcomePictureY = 20;
    // The settings document the servers serve at nowMS: the game's settings, the season's event (its running
    // open on the timetable given), the limited-time arena and the ladder season around it; with the https
    // address of the served documents (docsURL), also the welcome and clan-migration events, whose pictures lie
    // there.
    static std::string ShippedSettings(uint64_t nowMS);
    static std::string ShippedSettings(uint64_t nowMS, const SOpenTimetable &timetable,
                                       const std::string &docsURL = std::string());
    static std::string ShippedSettings(uint64_t nowMS, const std::string &docsURL)
    {
        return ShippedSettings(nowMS, SOpenTimetable(), docsURL);
    }
    // ShippedSettings with the served documents' address, this run's "chat" section, the clans' chat on and this
    // run's networking: what the game is served.
    std::string ServedSettings(uint64_t nowMS, const SOpenTimetable &timetable = SOpenTimetable()) const;
    // The https address of the application documents (empty before the web API runs).
    std::string GetDocsURL() const;
    // The events' pictures and the clan terms and privacy pages, in the application documents.
    static void ServeEventFiles(CLoopbackAppDocs &docs);
    // The promotion of another title the documents serve (the promotions list, that title's promotion document
    // and its picture at every texture size): a landscape banner, tagged for phones and tablets, whose address
    // is on the game's allowed event hosts (Assets/config.ini, "events.url_hosts").
    static constexpr int kPromotedAppID = 3;
    static constexpr const char *kPromotionAddress = "https://games.zorbs.example/another-title";
    static constexpr const char *kPromotionPicturePath = "/img/promo_landscape_";
    static constexpr const char *kPromotionListPath = "/utility/xpromo";
    static constexpr const char *kStaticFolder = "/storage/static";
    // The storage id the hall-of-fame file is kept under (a public file of application 2, "halloffame").
    static constexpr const char *kHallOfFameID = "0c10fa3e0000000000000001";
    // GET on 127.0.0.1 with the control token in kControlTokenHeader (only what starts the servers knows it): the
    // match ids the matchmaker holds, the relay's seats taken now (ticket and guest flag) and the ids the match
    // index lists as running, for test scripts.
    static constexpr const char *kControlPath = "/control/state";
    // The matchmaker's clock stands still from a request of the first until one of the second, so a test can keep a
    // match from expiring while a slow client starts.
    static constexpr const char *kHoldClockPath = "/control/clock/hold";
    static constexpr const char *kRunClockPath = "/control/clock/run";
    static constexpr const char *kControlTokenHeader = "X-Control-Token";

    explicit CLocalServers(const SLocalServersOptions &options);
    ~CLocalServers();
    CLocalServers(const CLocalServers &) = delete;
    CLocalServers &operator=(const CLocalServers &) = delete;

    // False when the database could not be opened or read (GetError says why); nothing is served then.
    bool IsReady() const { return m_error.empty(); }
    const std::string &GetError() const { return m_error; }
    // With an identity stem: "" when the servers are those of the kept identity; else why they are new ones (the
    // games that knew the servers before cannot reach them and must be started again).
    const std::string &GetIdentityNotice() const { return m_identityNotice; }

    // KEY=VALUE lines of the settings the game reads from its environment (QF_WEBAPI_*, QF_LOOPBACK_*).
    std::string GetEnvironment() const;
    // The wall clock in ms: the matchmaker's server time (unless held) and the control snapshot follow it, and
    // the match index lists the matches being played as running and the ended ones as finished; what the
    // signature checks took is written to the database every kNoncesSaveIntervalMS (and when the servers stop).
    void Tick(uint64_t nowMS);
    // Plans the running open again as if the servers' season had started at startMS, on the timetable (its
    // entrants stay), serves the settings that match and answers them: for a test or a person who wants the
    // open's stages at another time.
    std::string ScheduleLiveOpen(uint64_t startMS, const SOpenTimetable &timetable);

    CLoopbackWebAPI &GetAPI() { return *m_api; }
    CLoopbackLogin &GetLogin() { return *m_login; }
    CLoopbackAppDocs &GetDocs() { return *m_docs; }
    // Serves the promotion of another title (see kPromotedAppID) in the documents; the constructor does.
    void ServePromotion();
    CLoopbackStorage &GetStorage() { return *m_storage; }
    CLoopbackBank &GetBank() { return *m_bank; }
    CLoopbackPresence &GetPresence() { return *m_presence; }
    CLoopbackGuild &GetGuild() { return *m_guild; }
    CLoopbackMatchmaker &GetMatchmaker() { return *m_matchmaker; }
    CLoopbackRelay &GetRelay() { return *m_relay; }
    CLoopbackSearchStore &GetSearchStore() { return *m_searchStore; }
    CLoopbackPubSub &GetPubSub() { return *m_pubSub; }
    CLoopbackLeaderboard &GetLeaderboard() { return *m_leaderboard; }
    // The published leaderboard files, on the priority storage host: paths "/<app id>/leaderboards/<file>".
    CLoopbackAppDocs &GetLeaderboardFiles() { return *m_boardFiles; }
    CLoopbackGeoIP &GetGeoIP() { return *m_geoIP; }
    CLoopbackTournament &GetTournament() { return *m_tournament; }
    // The clan chat service: its own TLS server, announced by the settings' "chat" section.
    CLoopbackChat &GetChat() { return *m_chat; }
    // The certificate file the game trusts (QF_WEBAPI_EXTRA_CA_FILE): the web API's authority and the chat's.
    const std::string &GetTrustedCAFile() const { return m_caBundle; }
    // Seeds the ladder board of the season running at nowMS (its ranks and its published files) with the world
    // board's first players; done for the servers' start, again for a run on another clock.
    void SeedLadderSeason(uint64_t nowMS);

private:
    void RefreshControlState();
    // The settings document with the "chat" section of this run's chat service, and the clans' chat on.
    std::string WithThisRun(const std::string &settings) const;
    void AddRecordedMatches(uint64_t nowMS);
    // The clan board's top file of the period of nowMS, once per period.
    void PublishTopClans(uint64_t nowMS);

    // The control paths' answer when the request holds the token, else a refusal; under the Services family's lock.
    SLoopbackResponse Control(const SLoopbackRequest &request, const std::function<std::string()> &answer) const;

    std::string m_secret;
    std::string m_salt;
    std::string m_identityNotice;
    std::string m_controlToken;
    std::string m_error;
    SLocalServersOptions::Networking m_networking = SLocalServersOptions::Networking::Legacy;
    std::unique_ptr<CServerDatabase> m_database;
    std::shared_ptr<const CTestCertificateAuthority> m_authority;
    std::unique_ptr<CLoopbackWebAPI> m_api;
    std::unique_ptr<CLoopbackChat> m_chat;
    // The certificate authority of the web API and the chat service, in the file the game trusts (removed at the
    // end unless it is the kept one).
    std::string m_caBundle;
    bool m_caBundleKept = false;
    std::unique_ptr<CLoopbackLogin> m_login;
    std::unique_ptr<CLoopbackAppDocs> m_docs;
    std::unique_ptr<CLoopbackStorage> m_storage;
    std::unique_ptr<CLoopbackBank> m_bank;
    // The offer provider's stand-in, which pays into the bank's device wallets.
    std::unique_ptr<CLoopbackOfferwall> m_offerwall;
    std::unique_ptr<CLoopbackPresence> m_presence;
    std::unique_ptr<CLoopbackGuild> m_guild;
    std::unique_ptr<CLoopbackMatchmaker> m_matchmaker;
    std::unique_ptr<CLoopbackSearchStore> m_searchStore;
    std::unique_ptr<CLoopbackPubSub> m_pubSub;
    std::unique_ptr<CLoopbackLeaderboard> m_leaderboard;
    // The published leaderboard files (the weekly world board's, the top clans').
    std::unique_ptr<CLoopbackAppDocs> m_boardFiles;
    std::unique_ptr<CLoopbackGeoIP> m_geoIP;
    std::unique_ptr<CLoopbackTournament> m_tournament;
    std::unique_ptr<CLiveMatchIndex> m_liveMatches;
    // The running matches the search answers listed to each address: the relay's spectators' admission.
    std::unique_ptr<CListedMatches> m_listedMatches;
    std::unique_ptr<CLoopbackRelay> m_relay;
    // The sample clans on the clan board: id, name, keys.
    std::vector<std::tuple<std::string, std::string, uint64_t>> m_boardClans;
    uint64_t m_boardPeriod = UINT64_MAX;
    // Read by the control path's handler under the Services family's lock.
    std::string m_controlState = "{}";
    std::atomic<bool> m_clockHeld {false};
    // The matches whose rooms closed, the oldest first: only the last kKeptFinishedMatches keep their replay
    // file and their finished document. Relay thread only.
    static constexpr size_t kKeptFinishedMatches = 20;
    std::deque<std::string> m_finishedMatches;
    // The server time of the last Tick (ms since 1970), read by the leaderboard's handlers.
    std::atomic<uint64_t> m_serverTimeMS {0};
    // When Tick last wrote what the signature checks took; they are written at least this often.
    static constexpr uint64_t kNoncesSaveIntervalMS = 5000;
    uint64_t m_noncesSavedMS = 0;
    SOpenTimetable m_openTimetable;
    void RunLiveOpen(uint64_t startMS, const SOpenTimetable &timetable);
    // Sends what the tournament service has to say at nowMS on the channels.
    void SendOpenNotices(uint64_t nowMS);
};
