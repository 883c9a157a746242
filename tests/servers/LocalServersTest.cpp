#include "Networking/Protocols/HTTP/CurlHttpRequestManager.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/Impl/QXSessionBlackboard.h"
#include "Networking/QXAPI/Impl/QXSessionImpl.h"
#include "Networking/QXAPI/Impl/QXMessagesUtility.h"
#include "Networking/QXAPI/QXCrossPromo.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSignedRequest.h"
#include "Networking/QXAPI/QXWebAPISettings.h"
#include "Platform/Shared/SharedConstants.h"
#include "Utilities/Checksum/Digest.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include "servers/Database/ServerDatabase.h"
#include "servers/FixtureReplays.h"
#include "servers/GameDocuments.h"
#include "servers/LocalServers.h"
#include "servers/WebAPI/LoopbackAppDocs.h"
#include "servers/WebAPI/LoopbackBank.h"
#include "servers/WebAPI/LoopbackChat.h"
#include "servers/WebAPI/LoopbackGuild.h"
#include "servers/WebAPI/LoopbackLeaderboard.h"
#include "servers/WebAPI/LoopbackLogin.h"
#include "servers/WebAPI/LoopbackOfferwall.h"
#include "servers/WebAPI/LoopbackPubSub.h"
#include "servers/WebAPI/LoopbackSearchStore.h"
#include "servers/WebAPI/LoopbackStorage.h"
#include "servers/WebAPI/LoopbackTournament.h"
#include "servers/WebAPI/LoopbackWebAPI.h"

#include "Support/TempFolder.h"
#include "Support/WebAPI/HttpDelivery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace LocalServersTestDetail
{
// Made-up values of the right forms, for tests only.
const std::string kSecret = "1A2B3C4D5E6F7081";
const std::string kSalt = "abcdefghijklmnopqrstuv";
constexpr auto kDeliveryLimit = std::chrono::seconds(120); // a safety net for a loaded machine

using CDelivery = CHttpDelivery;

// The answer of one signed call: the error type ("" on success) and the data.
struct SAnswer
{
    bool delivered = false;
    std::string errorType;
    json_spirit::mObject data;
};

// The local servers as the program runs them, on a database in a temp folder, and a client that signs its calls
// as the game does.
class LocalServersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_http = CCurlHttpRequestManager::Create();
        QXEndpoints::SetHttpRequestManager(m_http.get());
        Start();
    }
    void TearDown() override
    {
        UseSession("", "");
        QXEndpoints::SetHttpRequestManager(nullptr);
        QXEndpoints::SetSettings(SQXWebAPISettings());
        m_servers.reset();
        m_http.reset();
    }

    // (Re)starts the servers on the same database: a restart of the program.
    void Start()
    {
        m_servers.reset();
        SLocalServersOptions options;
        options.secret = kSecret;
        options.salt = kSalt;
        options.databasePath = m_folder / "servers.sqlite";
        options.openTimetable = m_openTimetable;
        m_servers = std::make_unique<CLocalServers>(options);
        ASSERT_TRUE(m_servers->IsReady()) << m_servers->GetError();
        ASSERT_TRUE(m_http->SetExtraTrustedCAFile(m_servers->GetAPI().GetCAFile()));
        SQXWebAPISettings settings;
        settings.baseURL[CLocalServers::kEnvironment] = m_servers->GetAPI().GetBaseURL();
        QXEndpoints::SetSettings(settings);
        QXManager::Instance()->Init(CLocalServers::kAppID, CLocalServers::kSkuID, kSecret,
                                    CLocalServers::kEnvironment, nullptr, nullptr, nullptr, "iphoneos", {});
        // The servers keep their sessions across the restart: the client stays signed in.
        UseSession(m_session, m_user);
    }

    // An unsigned GET of url, its request once delivered (none after the safety net's time).
    std::optional<SHttpRequest> Get(const std::string &url)
    {
        SHttpRequest get;
        get.url = url;
        CDelivery delivery;
        m_http->SendRequest(get, &delivery);
        const auto deadline = std::chrono::steady_clock::now() + kDeliveryLimit;
        while (!delivery.request && std::chrono::steady_clock::now() < deadline)
        {
            m_http->ProcessCompletedRequests();
            if (!delivery.request)
                m_servers->GetAPI().WaitForRequests(1, std::chrono::milliseconds(5));
        }
        return delivery.request;
    }

    SAnswer Call(const std::string &path, const std::string &data)
    {
        CDelivery delivery;
        SAnswer answer;
        if (BuildSignedRequest(QXEndpoints::Endpoint {path, false}, data, HTTP_POST, &delivery, -1) == 0)
            return answer;
        const auto deadline = std::chrono::steady_clock::now() + kDeliveryLimit;
        CLoopbackWebAPI &api = m_servers->GetAPI();
        const size_t calls = api.GetCalls().size();
        while (!delivery.request && std::chrono::steady_clock::now() < deadline)
        {
            m_http->ProcessCompletedRequests();
            if (!delivery.request)
                api.WaitForRequests(calls + 1, std::chrono::milliseconds(5));
        }
        if (!delivery.request)
            return answer;
        QXMessageResponse response;
        if (!QXJSON::TryParse(response, delivery.request->GetResponseBody()))
            return answer;
        answer.delivered = true;
        answer.errorType = response.error.type;
        json_spirit::mValue value;
        if (json_spirit::read(response.data, value) && value.type() == json_spirit::obj_type)
            answer.data = value.get_obj();
        return answer;
    }

    static std::string Confirmation(const std::string &identifier)
    {
        return "v2-" + Md5Hex(identifier + Md5Hex(kSalt));
    }
    // Later calls carry the session ("" for none), as the game's after a sign-in.
    void UseSession(const std::string &session, const std::string &user)
    {
        m_session = session;
        m_user = user;
        QXSessionBlackboard opened;
        opened.m_Session.sessionID = session;
        opened.m_Session.expires = session.empty() ? 0 : 4102444800000;
        opened.m_User.qxapiID = user;
        QXSession::Instance()->GetImpl()->StoreState(&opened);
    }
    // The call data naming the served season's running open.
    static std::string RunningOpenIds()
    {
        return std::string(R"({"seasonID":")") + CLocalServers::kSeasonID + R"(","openID":")" +
               CLocalServers::kLiveSeasonOpenID + "\"}";
    }
    // Signs in with the device's identifier, making its account on the first sign-in; the user id. Later calls
    // carry its session.
    std::string SignIn(const std::string &identifier)
    {
        const std::string data = R"({"identifier":")" + identifier + R"(","confirmation":")" +
                                 Confirmation(identifier) + R"("})";
        SAnswer login = Call("/user/login/gamecenter", data);
        if (login.errorType == "ERR_USER_CANNOT_FIND_VELO")
        {
            Call("/user/create/gamecenter", data);
            login = Call("/user/login/gamecenter", data);
        }
        if (!login.errorType.empty() || login.data.count("user") == 0 || login.data.count("session") == 0)
            return "";
        const std::string user = login.data["user"].get_obj()["qxapiID"].get_str();
        UseSession(login.data["session"].get_obj()["sessionID"].get_str(), user);
        return user;
    }
    // The status and body of a plain GET (status 0 when no answer came).
    std::pair<int64_t, std::string> Fetch(const std::string &url)
    {
        SHttpRequest get;
        get.url = url;
        CDelivery delivery;
        m_http->SendRequest(get, &delivery);
        const auto deadline = std::chrono::steady_clock::now() + kDeliveryLimit;
        while (!delivery.request && std::chrono::steady_clock::now() < deadline)
        {
            m_http->ProcessCompletedRequests();
            if (!delivery.request)
                m_servers->GetAPI().WaitForRequests(1, std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(delivery.request.has_value()) << url;
        m_fetchedHeaders.clear();
        if (!delivery.request)
            return {0, std::string()};
        m_fetchedHeaders = delivery.request->responseHeaders;
        return {delivery.request->responseCode, delivery.request->GetResponseBody()};
    }
    SAnswer Update(const std::string &holder, int64_t coins, const std::string &changeField)
    {
        return Call("/bank/update", R"({"accountHolder":")" + holder + R"(","wallets":{"main":{"coins":)" +
                                        std::to_string(coins) + "}}" + changeField + "}");
    }

    CTempFolder m_folder;
    std::unique_ptr<CCurlHttpRequestManager> m_http;
    // The answer headers of the last Fetch (names lower-cased, values without blanks).
    std::map<std::string, std::string> m_fetchedHeaders;
    std::unique_ptr<CLocalServers> m_servers;
    std::string m_session;
    std::string m_user;
    SOpenTimetable m_openTimetable;
};

TEST_F(LocalServersTest, AccountsBalancesAndFilesLastAcrossARestart)
{
    const std::string user = SignIn("device-one");
    ASSERT_FALSE(user.empty());
    EXPECT_EQ(Update(user, 125, "").errorType, "");
    m_servers->GetStorage().AddSession("s-test", user);
    CLoopbackStorage &storage = m_servers->GetStorage();
    storage.ChangeFromAnotherDevice(CLocalServers::kAppID, user, "Profile.save", "saved bytes");

    Start();
    // The same device reaches the same account, with its balance and its file.
    EXPECT_EQ(SignIn("device-one"), user);
    EXPECT_NE(SignIn("device-two"), user);
    // Another player's wallet is not the caller's to spend.
    EXPECT_EQ(Update(user, -25, "").errorType, "ERR_NOT_OWNER");
    EXPECT_EQ(m_servers->GetBank().GetValue(user, "main", "coins"), 125);
    EXPECT_EQ(SignIn("device-one"), user);
    const std::optional<SLoopbackStoredFile> file =
        m_servers->GetStorage().Get(CLocalServers::kAppID, user, "Profile.save");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->bytes, "saved bytes");
    EXPECT_EQ(Update(user, -25, "").errorType, "");
    Start();
    EXPECT_EQ(m_servers->GetBank().GetValue(user, "main", "coins"), 100);
}

// The program's environment names one certificate file, of the one authority that issues the web API's and the clan
// chat service's certificates; trusting it alone, the game reaches the web API.
TEST_F(LocalServersTest, TheTrustedCertificatesCoverTheWebAPIAndTheChatService)
{
    const auto read = [](const std::string &path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };
    const std::string environment = m_servers->GetEnvironment();
    const std::string key = "QF_WEBAPI_EXTRA_CA_FILE=";
    const std::size_t at = environment.find(key);
    ASSERT_NE(at, std::string::npos);
    const std::size_t end = environment.find('\n', at);
    const std::string bundle = environment.substr(at + key.size(), end - at - key.size());
    const std::string api = read(m_servers->GetAPI().GetCAFile());
    const std::string chat = read(m_servers->GetChat().GetCAFile());
    ASSERT_FALSE(api.empty() || chat.empty());
    // One authority issues both services' certificates.
    EXPECT_EQ(chat, api);
    EXPECT_EQ(read(bundle), api);
    EXPECT_NE(m_servers->GetChat().GetBaseURL().rfind("https://127.0.0.1:", 0), std::string::npos);
    ASSERT_TRUE(m_http->SetExtraTrustedCAFile(bundle));
    EXPECT_FALSE(SignIn("device-bundle").empty());
}

// The profile page MANAGE PROFILE opens in the account web view: an HTML page that reports itself loaded, shows
// the account the view tells it and closes by its button.
TEST_F(LocalServersTest, TheProfilePageIsServedForTheAccountWebView)
{
    ASSERT_TRUE(m_http->SetExtraTrustedCAFile(m_servers->GetAPI().GetCAFile()));
    const auto [code, page] = Fetch(m_servers->GetAPI().GetBaseURL() + "/sdk/profile.html?platform=ios&locale=en");
    EXPECT_EQ(code, 200);
    for (const char *part : {"<html", "http://loaded", "http://close", "userDetailsBackup", "setCurrentProviders"})
        EXPECT_NE(page.find(part), std::string::npos) << part;
}

// The documents promote one other title: the promotions list names it, its document links to an address on the
// shipped allowed hosts and holds one landscape picture for phones and tablets, served at every texture size as
// a PNG over the web API.
TEST_F(LocalServersTest, ThePromotionOfAnotherTitleIsServedWithItsLandscapePicture)
{
    CLoopbackAppDocs &docs = m_servers->GetDocs();
    const std::optional<std::string> list = docs.GetFile(CLocalServers::kPromotionListPath);
    ASSERT_TRUE(list.has_value());
    json_spirit::mValue listValue;
    ASSERT_TRUE(json_spirit::read(*list, listValue));
    std::vector<uint32_t> queue;
    ReadPromotionQueue(listValue.get_obj(), CLocalServers::kAppID, 1, queue);
    ASSERT_EQ(queue, std::vector<uint32_t>({static_cast<uint32_t>(CLocalServers::kPromotedAppID)}));

    const std::optional<std::string> promotion =
        docs.GetFile("/appdocs/" + std::to_string(CLocalServers::kPromotedAppID) + "/appdocs/cross_promotion");
    ASSERT_TRUE(promotion.has_value());
    json_spirit::mValue promotionValue;
    ASSERT_TRUE(json_spirit::read(*promotion, promotionValue));
    EXPECT_EQ(ReadPromoLink(promotionValue.get_obj(), "iphoneos"), CLocalServers::kPromotionAddress);
    EXPECT_EQ(std::string(CLocalServers::kPromotionAddress).rfind("https://games.zorbs.example/", 0), 0u);
    ASSERT_TRUE(m_http->SetExtraTrustedCAFile(m_servers->GetAPI().GetCAFile()));
    for (const char *key : {"iphoneos", "iphoneos-hd"})
    {
        SCOPED_TRACE(key);
        std::vector<SQXPromoAsset> assets;
        ReadPromoAssets(promotionValue.get_obj(), key, CLocalServers::kAppID,
                        [&assets](const SQXPromoAsset &asset) { assets.push_back(asset); });
        ASSERT_EQ(assets.size(), 1u);
        EXPECT_NE(std::find(assets[0].tags.begin(), assets[0].tags.end(), "landscape"), assets[0].tags.end());
        // Every texture size the game asks for: low, high, tablet and ultra.
        for (int size = 1; size <= 4; ++size)
        {
            const std::string url = ReplaceResToken(assets[0].url, size);
            const std::optional<SHttpRequest> picture = Get(url);
            ASSERT_TRUE(picture.has_value()) << url;
            EXPECT_EQ(picture->responseCode, 200) << url;
            EXPECT_EQ(picture->GetResponseBody().rfind("\x89PNG\r\n\x1a\n", 0), 0u) << url;
        }
    }
}

// Clans, their members and applicants last across a restart; a change the database refuses is not answered
// as done.
TEST_F(LocalServersTest, ClansAndTheirMembersLastAcrossARestart)
{
    const std::string user = SignIn("device-clan");
    ASSERT_FALSE(user.empty());
    // The test's calls carry the null session.
    UseSession("", "");
    m_servers->GetGuild().AddSession("", user);
    SAnswer created = Call("/guild/create", R"({"name":"Keepers","status":"FILTERED","maximumMembers":20,"tagline":"t"})");
    ASSERT_EQ(created.errorType, "");
    const std::string clan = created.data["guild"].get_obj()["guildID"].get_str();
    ASSERT_EQ(clan.size(), 24u);
    // The owner asking to join keeps its rank.
    EXPECT_EQ(Call("/guild/members/join", R"({"guildID":")" + clan + R"("})").data["joinStatus"].get_int64(),
              static_cast<int64_t>(CLoopbackGuild::kOwnerPermissions));
    m_servers->GetGuild().AddSession("", "applicant");
    EXPECT_EQ(Call("/guild/members/join", R"({"guildID":")" + clan + R"("})").data["joinStatus"].get_int64(), 4);

    Start();
    m_servers->GetGuild().AddSession("", user);
    EXPECT_EQ(m_servers->GetGuild().GetOwner(clan), user);
    EXPECT_EQ(m_servers->GetGuild().GetApplicants(clan), (std::set<std::string> {"applicant"}));
    SAnswer accepted =
        Call("/guild/members/accept", R"({"guildID":")" + clan + R"(","qxapiID":"applicant","accept":true})");
    EXPECT_TRUE(accepted.data["success"].get_bool());
    // A second clan, of another player, gets a new id after the restart.
    m_servers->GetGuild().AddSession("", "second-owner");
    SAnswer second = Call("/guild/create", R"({"name":"Others","status":"OPEN","maximumMembers":20,"tagline":""})");
    ASSERT_EQ(second.errorType, "");
    EXPECT_NE(second.data["guild"].get_obj()["guildID"].get_str(), clan);

    Start();
    const std::map<std::string, uint64_t> members = m_servers->GetGuild().GetMembers(clan);
    EXPECT_EQ(members.at("applicant"), CLoopbackGuild::kMemberPermissions);
    EXPECT_EQ(members.at(user), CLoopbackGuild::kOwnerPermissions);
    m_servers->GetGuild().AddSession("", user);
    SAnswer found = Call("/guild/search", R"({"searchQuery":"name:(keep*) AND status:FILTERED","limit":30,"offset":0})");
    ASSERT_EQ(found.data["guilds"].get_array().size(), 1u);
    EXPECT_EQ(found.data["guilds"].get_array()[0].get_obj()["tagline"].get_str(), "t");

    // A change the database cannot take is refused and leaves the clans as they were.
    CServerDatabase other;
    std::string error;
    ASSERT_TRUE(other.Open(m_folder / "servers.sqlite", error)) << error;
    ASSERT_TRUE(other.Execute("DROP TABLE guilds"));
    const SAnswer refused =
        Call("/guild/members/remove", R"({"guildID":")" + clan + R"(","qxapiID":"applicant","allowDisband":false})");
    EXPECT_EQ(refused.errorType, "ERR_SERVER");
    EXPECT_EQ(m_servers->GetGuild().GetMembers(clan).count("applicant"), 1u);
}

// A member is removed only by a remover with the kick right, never when it holds the cannot-be-removed bit, and a
// CO-LEADER only by the LEADER; anyone may leave.
TEST_F(LocalServersTest, AClanRemovalTheRolesForbidIsRefused)
{
    CLoopbackGuild &guild = m_servers->GetGuild();
    struct SCase
    {
        uint64_t remover;
        uint64_t removed;
        bool allowed;
    };
    for (const SCase &c : {SCase {1016, 952, true}, SCase {952, 952, false}, SCase {952, 440, true}, SCase {440, 440, true},
                           SCase {440, 952, false}, SCase {952, 1016, false}, SCase {8, 8, false}, SCase {440, 4, true}})
    {
        SCOPED_TRACE(std::to_string(c.remover) + " removes " + std::to_string(c.removed));
        const std::string clan = guild.AddClan("Rolls " + std::to_string(c.remover) + "-" + std::to_string(c.removed), "owner");
        if (c.remover != 1016)
            guild.AddMember(clan, "remover", c.remover);
        guild.AddMember(clan, "target", c.removed);
        guild.AddSession("", c.remover == 1016 ? "owner" : "remover");
        const SAnswer answer = Call("/guild/members/remove", R"({"guildID":")" + clan + R"(","qxapiID":"target","allowDisband":false})");
        EXPECT_EQ(answer.errorType, c.allowed ? "" : "ERR_GUILD_PERMISSION_DENIED");
        EXPECT_EQ(guild.GetMembers(clan).count("target"), c.allowed ? 0u : 1u);
    }
    const std::string clan = guild.AddClan("Leavers", "owner");
    guild.AddMember(clan, "leaver", 8);
    guild.AddSession("", "leaver");
    EXPECT_EQ(Call("/guild/members/remove", R"({"guildID":")" + clan + R"(","qxapiID":"leaver","allowDisband":false})").errorType, "");
    EXPECT_EQ(guild.GetMembers(clan).count("leaver"), 0u);
}

// The clans' look-ups by member, name, owner and joining code follow every change of a clan, and a restart: a
// name given up by a rename or a disband is free again, a member that left may make a clan, the owner's clan
// moves with its ownership, and a change the database refuses leaves the look-ups as they were.
TEST_F(LocalServersTest, TheClanLookUpsFollowEveryChangeAndARestart)
{
    std::map<std::string, std::string> clans;
    // Each step is a call by a player; "{NAME}" in its data stands for the id of the clan made under NAME.
    struct SStep
    {
        const char *player = "";
        const char *path = "";
        std::string data = "";
        const char *error = "";
        // What the answer reads: a member look-up's clan ("" for none), a name's availability ("taken"/"free"),
        // a migration's state ("migrated"/"not migrated"); nothing to check when empty.
        const char *reads = "";
        // The name a made clan's id is kept under.
        const char *made = "";
    };
    const auto create = [](const char *name, const char *status) {
        return std::string(R"({"name":")") + name + R"(","status":")" + status + R"(","maximumMembers":20,"tagline":""})";
    };
    const auto update = [](const char *clan, const char *name) {
        return std::string(R"({"guildID":"{)") + clan + R"(}","name":")" + name +
               R"(","status":"OPEN","maximumMembers":20,"tagline":""})";
    };
    const auto remove = [](const char *clan, const char *member) {
        return std::string(R"({"guildID":"{)") + clan + R"(}","qxapiID":")" + member + R"(","allowDisband":true})";
    };
    const auto member = [](const char *player) { return std::string(R"({"qxapiID":")") + player + R"("})"; };
    const auto name = [](const char *text) { return std::string(R"({"name":")") + text + R"("})"; };
    const auto clan = [](const char *id) { return std::string(R"({"guildID":"{)") + id + R"(}"})"; };
    const std::vector<SStep> steps = {
        {"ann", "/guild/create", create("Moss Wardens", "OPEN"), "", "", "hunters"},
        {"bob", "/guild/create", create("MOSS wardens", "OPEN"), "ERR_GUILD_NAME_EXISTS"},
        {"bob", "/guild/valid/name", name("Moss Wardens"), "", "taken"},
        {"ann", "/guild/update", update("hunters", "Ember Keep"), ""},
        {"bob", "/guild/valid/name", name("Moss Wardens"), "", "free"},
        {"bob", "/guild/create", create("Moss Wardens", "OPEN"), "", "", "bobs"},
        {"cat", "/guild/create", create("Ember Keep", "OPEN"), "ERR_GUILD_NAME_EXISTS"},
        {"cat", "/guild/members/join", clan("hunters"), ""},
        {"cat", "/guild/create", create("Cats Den", "OPEN"), "ERR_GUILD_CANNOT_CREATE_GUILD"},
        {"cat", "/guild/members/join", clan("bobs"), "ERR_GUILD_PERMISSION_DENIED"},
        {"bob", "/guild/get/member", member("cat"), "", "hunters"},
        // The clan goes to cat: its migration is cat's, no longer ann's.
        {"ann", "/guild/owner/update", R"({"guildID":"{hunters}","newOwnerID":"cat","oldOwnerPermissions":952})", ""},
        {"ann", "/guild/migrate/create", "{}", "", "not migrated"},
        {"cat", "/guild/migrate/create", "{}", "", "migrated"},
        {"ann", "/guild/members/remove", remove("hunters", "ann"), ""},
        {"bob", "/guild/get/member", member("ann"), "", ""},
        {"ann", "/guild/create", create("Anns Den", "FILTERED"), "", "", "anns"},
        // An applicant is listed until it leaves.
        {"dan", "/guild/members/join", clan("anns"), ""},
        {"bob", "/guild/get/member", member("dan"), "", "anns"},
        {"dan", "/guild/members/remove", remove("anns", "dan"), ""},
        {"bob", "/guild/get/member", member("dan"), "", ""},
        // The last member leaving disbands the clan: its name and its members are free.
        {"bob", "/guild/members/remove", remove("bobs", "bob"), ""},
        {"bob", "/guild/get/member", member("bob"), "", ""},
        {"dan", "/guild/valid/name", name("moss wardens"), "", "free"},
        {"dan", "/guild/create", create("Moss Wardens", "OPEN"), "", "", "dans"},
        {"restart"},
        {"bob", "/guild/get/member", member("dan"), "", "dans"},
        {"bob", "/guild/get/member", member("cat"), "", "hunters"},
        {"bob", "/guild/valid/name", name("Ember Keep"), "", "taken"},
        {"bob", "/guild/create", create("Anns Den", "OPEN"), "ERR_GUILD_NAME_EXISTS"},
        {"cat", "/guild/migrate/create", "{}", "", "migrated"},
        {"bob", "/guild/migrate/create", "{}", "", "not migrated"},
    };
    for (size_t i = 0; i < steps.size(); ++i)
    {
        const SStep &step = steps[i];
        SCOPED_TRACE("step " + std::to_string(i) + ": " + step.player + " " + step.path);
        if (std::string(step.player) == "restart")
        {
            Start();
            continue;
        }
        std::string data = step.data;
        for (const auto &[key, id] : clans)
            for (size_t at = data.find("{" + key + "}"); at != std::string::npos; at = data.find("{" + key + "}"))
                data.replace(at, key.size() + 2, id);
        m_servers->GetGuild().AddSession("", step.player);
        SAnswer answer = Call(step.path, data);
        ASSERT_TRUE(answer.delivered);
        ASSERT_EQ(answer.errorType, step.error);
        if (*step.made != '\0')
            clans[step.made] = answer.data["guild"].get_obj()["guildID"].get_str();
        const std::string reads = step.reads;
        if (std::string(step.path) == "/guild/get/member")
        {
            const bool listed = answer.data["isGuildMember"].get_bool();
            EXPECT_EQ(listed ? answer.data["guild"].get_obj()["guildID"].get_str() : std::string(),
                      reads.empty() ? std::string() : clans.at(reads));
        }
        else if (std::string(step.path) == "/guild/valid/name")
        {
            EXPECT_EQ(answer.data["isAvailable"].get_bool() ? "free" : "taken", reads);
        }
        else if (std::string(step.path) == "/guild/migrate/create")
        {
            EXPECT_EQ(answer.data["migrated"].get_bool() ? "migrated" : "not migrated", reads);
        }
    }

    // A rename the database refuses keeps the old name taken and the new one free.
    CServerDatabase other;
    std::string error;
    ASSERT_TRUE(other.Open(m_folder / "servers.sqlite", error)) << error;
    ASSERT_TRUE(other.Execute("DROP TABLE guilds"));
    m_servers->GetGuild().AddSession("", "dan");
    const std::string renamed = R"({"guildID":")" + clans.at("dans") +
                                R"(","name":"Renamed","status":"OPEN","maximumMembers":20,"tagline":""})";
    EXPECT_EQ(Call("/guild/update", renamed).errorType, "ERR_SERVER");
    EXPECT_FALSE(Call("/guild/valid/name", name("Moss Wardens")).data["isAvailable"].get_bool());
    EXPECT_TRUE(Call("/guild/valid/name", name("Renamed")).data["isAvailable"].get_bool());
}

// The game's search without a text keeps the clans whose id holds one random digit: every sample clan is found
// whatever the digit.
TEST_F(LocalServersTest, EverySampleClanAnswersTheRandomDigitOfAnEmptySearch)
{
    m_servers->GetGuild().AddSession("", "searcher");
    const auto names = [this](const std::string &query) {
        std::set<std::string> found;
        SAnswer answer = Call("/guild/search", R"({"searchQuery":")" + query + R"(","limit":30,"offset":0})");
        EXPECT_TRUE(answer.errorType.empty()) << query << ": " << answer.errorType;
        if (answer.data.count("guilds") != 0)
            for (const json_spirit::mValue &clan : answer.data["guilds"].get_array())
                found.insert(clan.get_obj().at("name").get_str());
        return found;
    };
    const std::set<std::string> all = names("*");
    ASSERT_GE(all.size(), 5u);
    EXPECT_EQ(all.count("Frost Giants"), 1u);
    for (char digit = '0'; digit <= '9'; ++digit)
        EXPECT_EQ(names(std::string("guildID:(*") + digit + "*)"), all) << digit;
}

// The shipped composition answers the search store's calls: a stored tournament record is found, a player may
// like it, and a call without a player may not move its start.
TEST_F(LocalServersTest, TheSearchStoreKeepsAndFindsTournamentRecords)
{
    ASSERT_FALSE(SignIn("device-store").empty());
    const SAnswer created =
        Call("/utility/ss/create", R"({"index":"tournaments","payload":{"id":"t-1","startAt":5,"likes":0}})");
    ASSERT_TRUE(created.delivered);
    EXPECT_EQ(created.errorType, "");
    EXPECT_EQ(Call("/utility/ss/update", R"({"index":"tournaments","id":"t-1","modify":{"likes":"inc:1"}})")
                  .data["success"]
                  .get_bool(),
              true);
    UseSession("", "");
    EXPECT_EQ(Call("/utility/ss/update", R"({"index":"tournaments","id":"t-1","modify":{"startAt":"set:9"}})")
                  .errorType,
              "ERR_NOT_LOGGED_IN");
    SAnswer found = Call("/utility/ss/search", R"({"index":"tournaments","query":"id:t-1","limit":10,"offset":0})");
    ASSERT_EQ(found.data["results"].get_array().size(), 1u);
    json_spirit::mObject &record = found.data["results"].get_array()[0].get_obj();
    EXPECT_EQ(record["likes"].get_int64(), 1);
    EXPECT_EQ(record["startAt"].get_int64(), 5);
    EXPECT_EQ(Call("/utility/ss/search", R"({"index":"other","query":""})").errorType, "ERR_INVALID_INPUT");
}

// The shipped composition answers the open tournaments' calls: a session's player joins a season's open, finds
// itself in the open's view and leaves; an unknown open views as not loaded; a join without a session is refused.
TEST_F(LocalServersTest, TheOpenTournamentsJoinViewAndLeave)
{
    SAnswer refused = Call("/tournament/season/open/join", R"({"seasonID":"S1","openID":"O1"})");
    EXPECT_EQ(refused.errorType, "ERR_NOT_LOGGED_IN");
    m_servers->GetTournament().AddSession("", "player-1");
    m_servers->GetTournament().AddSeason("S1", "O1", 64);
    EXPECT_TRUE(Call("/tournament/season/open/join", R"({"seasonID":"S1","openID":"O1"})").data["success"].get_bool());
    SAnswer view = Call("/tournament/season/open/view", R"({"seasonID":"S1","openID":"O1"})");
    ASSERT_EQ(view.errorType, "");
    json_spirit::mObject &open = view.data["open"].get_obj();
    EXPECT_TRUE(open["loaded"].get_bool());
    ASSERT_EQ(open["players"].get_array().size(), 1u);
    EXPECT_EQ(open["players"].get_array()[0].get_obj()["userID"].get_str(), "player-1");
    EXPECT_EQ(open["stages"].get_array()[0].get_array()[0].get_obj()["id"].get_str(), "O1-1");
    EXPECT_EQ(Call("/tournament/season/open/leave", R"({"seasonID":"S1","openID":"O1"})").data["currentState"].get_str(),
              "left");
    EXPECT_FALSE(Call("/tournament/season/open/view", R"({"seasonID":"S1","openID":"O2"})")
                     .data["open"]
                     .get_obj()["loaded"]
                     .get_bool());
}

// The weekly leaderboard follows the servers' clock: the week number of the server time fills the template, with
// the time spent in that week and the time left; the geographic look-up places the own address.
TEST_F(LocalServersTest, TheCurrentWeekFollowsTheClockAndTheOwnAddressIsLocated)
{
    constexpr uint64_t kWeekMS = 604800000;
    const uint64_t now = 2712 * kWeekMS + 5000;
    m_servers->Tick(now);
    SAnswer epoch = Call("/leaderboard/epoch", R"({"templateID":"WeeklyMedallions:{{EPOCH_WEEK}}","offset":0})");
    ASSERT_TRUE(epoch.delivered);
    EXPECT_EQ(epoch.errorType, "");
    EXPECT_EQ(epoch.data["leaderboardID"].get_str(), "WeeklyMedallions:2712");
    EXPECT_EQ(epoch.data["timeConsumed"].get_obj()["EPOCH_WEEK"].get_uint64(), 5000u);
    EXPECT_EQ(epoch.data["timeLeft"].get_obj()["EPOCH_WEEK"].get_uint64(), kWeekMS - 5000);
    SAnswer located = Call("/utility/geoIP", R"({"ips":[],"ownIP":true,"distances":false})");
    ASSERT_TRUE(located.delivered);
    ASSERT_EQ(located.data["geoIP"].get_array().size(), 1u);
    EXPECT_EQ(located.data["geoIP"].get_array()[0].get_obj()["country_code"].get_str(), "GB");
}

// The servers ship recorded matches: their documents in "matches" carry the recordings' own metadata, their
// and a search keeps the documents its id or state term names (the download of their replay files is the
// replay browser's launch test).
TEST_F(LocalServersTest, RecordedMatchesCarryTheirRecordingsMetadataAndAreListedByTheQueryTerms)
{
    struct SCase
    {
        const char *name;
        std::string query;
        std::size_t found;
    };
    const std::string head = "NOT metadata.visible:false AND createdAt:>0";
    const SCase cases[] = {
        {"no term: all", head, 2},
        {"finished", head + " AND state:finished AND (x)", 2},
        {"running", head + " AND state:running", 0},
        {"inside an alternative", head + " AND ((state:running AND metadata.duration:>1) OR (NOT state:running))", 2},
        {"by id", std::string("matchID:") + CLocalServers::kRecordedMatchIDs[1], 1},
        {"by an unknown id", "matchID:nothing-here", 0},
        // A link's match text comes in upper case.
        {"by id in upper case", "matchID:RECORDED-HARBOUR-01", 1},
        {"by a longer id", std::string("matchID:") + CLocalServers::kRecordedMatchIDs[1] + "x", 0},
    };
    for (const SCase &c : cases)
    {
        json_spirit::mObject request;
        request["index"] = std::string("matches");
        request["query"] = c.query;
        SAnswer found = Call("/utility/ss/search", json_spirit::write(json_spirit::mValue(request)));
        ASSERT_TRUE(found.delivered) << c.name;
        ASSERT_EQ(found.data["results"].get_array().size(), c.found) << c.name;
    }
    for (const char *id : CLocalServers::kRecordedMatchIDs)
    {
        const std::optional<json_spirit::mObject> document = m_servers->GetSearchStore().GetDocument("matches", id);
        ASSERT_TRUE(document.has_value()) << id;
        const json_spirit::mObject &metadata = document->at("metadata").get_obj();
        EXPECT_EQ(metadata.at("map").get_str(), "Meadow") << "the recording's own";
        EXPECT_FALSE(metadata.at("players").get_obj().at("host").get_obj().at("loadout").get_array().empty()) << id;
        // The game watches only matches of its own matchmaking version.
        EXPECT_EQ(metadata.at("matchmaking_version").get_str(), GetGameVersionString()) << id;
        EXPECT_EQ(document->at("state").get_str(), "finished");
    }
    // The length a card shows is where the recording ends: the time of its last record.
    const std::pair<const char *, std::string (*)()> replays[] = {
        {CLocalServers::kRecordedMatchIDs[0], &FixtureReplays::CommandListReplay},
        {CLocalServers::kRecordedMatchIDs[1], &FixtureReplays::LocalActionsReplay}};
    for (const auto &[id, bytes] : replays)
    {
        const std::string replay = bytes();
        const auto u32 = [&replay](std::size_t at) {
            std::uint32_t value = 0;
            std::memcpy(&value, replay.data() + at, sizeof(value));
            return value;
        };
        std::size_t at = 4 + u32(0) + 8;
        double last = 0.0;
        for (std::uint32_t record = 0; record < u32(4 + u32(0) + 4); ++record)
        {
            std::memcpy(&last, replay.data() + at, sizeof(last));
            at += 16 + u32(at + 12);
        }
        ASSERT_EQ(at, replay.size()) << id;
        const std::optional<json_spirit::mObject> document = m_servers->GetSearchStore().GetDocument("matches", id);
        ASSERT_TRUE(document.has_value()) << id;
        EXPECT_EQ(document->at("metadata").get_obj().at("duration").get_uint64(),
                  static_cast<std::uint64_t>(std::llround(last * 1000.0))) << id;
        EXPECT_GT(last, 30.0) << id;
    }
}

// A player's weekly score and the submissions applied to it outlast a restart of the servers: its rank is still
// answered (the weekly board's own row), and a counted submission sent again is not counted twice.
TEST_F(LocalServersTest, AScoreAndItsSubmissionLastAcrossARestart)
{
    const std::string board = "WeeklyMedallions:{{EPOCH_WEEK}}";
    const auto increment = [&](const char *submission) {
        return Call("/leaderboard/set/multi", R"({"scores":[{"leaderboardID":")" + board +
                                                  R"(","userID":"","score":20,"setModifier":"INCREMENT",)"
                                                  R"("metadata":"Walker","submissionID":")" + submission + R"("}]})");
    };
    const auto rankOf = [&](const std::string &user) -> std::int64_t {
        SAnswer ranks = Call("/leaderboard/ranks/multi", R"({"ranks":[{"leaderboardID":")" + board +
                                                             R"(","userIDs":[")" + user + R"("]}]})");
        if (!ranks.errorType.empty() || ranks.data.count("ranks") == 0)
            return -2;
        const json_spirit::mArray &rows = ranks.data["ranks"].get_obj()["results"].get_obj()[board].get_obj()["ranks"].get_array();
        return rows.empty() ? -1 : rows[0].get_obj().at("rank").get_int64();
    };
    const std::string user = SignIn("device-weekly");
    ASSERT_FALSE(user.empty());
    ASSERT_TRUE(increment("win-1").errorType.empty());
    const std::int64_t rank = rankOf(user);
    ASSERT_GE(rank, 0);
    EXPECT_EQ(m_servers->GetLeaderboard().GetScore(board, user), 20u);

    Start();
    EXPECT_EQ(rankOf(user), rank);
    EXPECT_EQ(m_servers->GetLeaderboard().GetScore(board, user), 20u);
    EXPECT_TRUE(increment("win-1").errorType.empty()) << "a retry is answered";
    EXPECT_EQ(m_servers->GetLeaderboard().GetScore(board, user), 20u) << "and not counted again";
    EXPECT_TRUE(increment("win-2").errorType.empty());
    EXPECT_EQ(m_servers->GetLeaderboard().GetScore(board, user), 40u);
}

// What one account may store on the boards is bounded: entries of one set, a board id's length, the boards it
// holds scores on.
TEST_F(LocalServersTest, AnAccountsScoresAreBounded)
{
    const std::string user = SignIn("device-greedy");
    ASSERT_FALSE(user.empty());
    const auto entry = [](const std::string &board) {
        return R"({"leaderboardID":")" + board + R"(","userID":"","score":1,"setModifier":"SET","metadata":""})";
    };
    std::string many;
    for (size_t i = 0; i <= CLoopbackLeaderboard::kMaxScoresPerSet; ++i)
        many += (many.empty() ? "" : ",") + entry("b" + std::to_string(i));
    EXPECT_EQ(Call("/leaderboard/set/multi", R"({"scores":[)" + many + "]}").errorType, "ERR_INVALID_INPUT");
    EXPECT_EQ(Call("/leaderboard/set/multi",
                   R"({"scores":[)" + entry(std::string(CLoopbackLeaderboard::kMaxBoardIDBytes + 1, 'x')) + "]}")
                  .errorType,
              "ERR_INVALID_INPUT");
    for (size_t i = 0; i < CLoopbackLeaderboard::kMaxBoardsPerUser; i += CLoopbackLeaderboard::kMaxScoresPerSet)
    {
        std::string batch;
        for (size_t j = i; j < i + CLoopbackLeaderboard::kMaxScoresPerSet; ++j)
            batch += (batch.empty() ? "" : ",") + entry("board-" + std::to_string(j));
        ASSERT_TRUE(Call("/leaderboard/set/multi", R"({"scores":[)" + batch + "]}").errorType.empty());
    }
    EXPECT_EQ(Call("/leaderboard/set/multi", R"({"scores":[)" + entry("one-too-many") + "]}").errorType,
              "ERR_INVALID_INPUT");
    EXPECT_TRUE(Call("/leaderboard/set/multi", R"({"scores":[)" + entry("board-0") + "]}").errorType.empty())
        << "a board it holds a score on already";
    EXPECT_EQ(m_servers->GetLeaderboard().GetScore("one-too-many", user), 0u);
}

// The room select asks how many players are active in each room: the servers answer with the players the
// matchmaker holds in its matches of each room, whoever asks.
TEST_F(LocalServersTest, TheActivePlayersOfARoomAreThePlayersOfItsMatches)
{
    const auto activeIn = [&](const std::string &room) -> std::int64_t {
        SAnswer answer = Call("/user/online/gamestate", "{}");
        if (!answer.delivered || !answer.errorType.empty() || answer.data.count("gamestate") == 0)
            return -1;
        const json_spirit::mObject &counts = answer.data["gamestate"].get_obj();
        const auto found = counts.find(room);
        return found != counts.end() ? found->second.get_int64() : 0;
    };
    ASSERT_FALSE(SignIn("device-searching").empty());
    EXPECT_EQ(activeIn("Bronze"), 0);
    const SAnswer created = Call("/matchmaking/anon/create",
                                 R"({"bucket":"v1:bronze","maxPlayers":2,"expiresIn":20000,"metadata":{)"
                                 R"("match_room_name":"Bronze","match_is_private":false,"tournament_id":"",)"
                                 R"("matchmaking_version":"1.0","guild_id":""}})");
    ASSERT_TRUE(created.errorType.empty()) << created.errorType;
    ASSERT_FALSE(SignIn("device-choosing").empty());
    EXPECT_EQ(activeIn("Bronze"), 1);
    EXPECT_EQ(activeIn("Silver"), 0);
}

// A view or like of a match that has finished (its replay listed in the "matches" index) counts on the replay's
// document, once a player; any other change of it, another step or a match that is no one's is refused.
TEST_F(LocalServersTest, AViewOfAFinishedMatchCountsOnItsReplayOncePerPlayer)
{
    const std::string id = CLocalServers::kRecordedMatchIDs[0];
    const auto counter = [&](const char *name) {
        return m_servers->GetSearchStore().GetDocument("matches", id)->at("metadata").get_obj().at(name).get_int64();
    };
    const auto update = [&](const std::string &match, const std::string &path, const std::string &step) {
        return Call("/matchmaking/update",
                    R"({"matchID":")" + match + R"(","modify":{")" + path + R"(":")" + step + R"("}})");
    };
    const std::int64_t views = counter("views");
    const std::int64_t likes = counter("likes");
    ASSERT_FALSE(SignIn("device-viewer").empty());
    EXPECT_TRUE(update(id, "metadata.views", "inc:1").errorType.empty());
    EXPECT_TRUE(update(id, "metadata.views", "inc:1").errorType.empty()) << "a view sent again is done";
    EXPECT_EQ(counter("views"), views + 1);
    EXPECT_TRUE(update(id, "metadata.likes", "inc:1").errorType.empty());
    EXPECT_EQ(counter("likes"), likes + 1);
    EXPECT_TRUE(update(id, "metadata.likes", "inc:-1").errorType.empty());
    EXPECT_EQ(counter("likes"), likes);
    ASSERT_FALSE(SignIn("device-second-viewer").empty());
    EXPECT_TRUE(update(id, "metadata.views", "inc:1").errorType.empty());
    EXPECT_EQ(counter("views"), views + 2);
    const struct
    {
        const char *name;
        std::string match;
        const char *path;
        const char *step;
    } refused[] = {
        {"a step of more than one", id, "metadata.views", "inc:5"},
        {"an unlike without a like", id, "metadata.likes", "inc:-1"},
        {"another member", id, "metadata.map", "set:Harbour"},
        {"a match nobody has", "match-nobody-played", "metadata.views", "inc:1"},
    };
    for (const auto &c : refused)
    {
        SCOPED_TRACE(c.name);
        update(c.match, c.path, c.step);
        EXPECT_EQ(counter("views"), views + 2);
        EXPECT_EQ(counter("likes"), likes);
        EXPECT_EQ(m_servers->GetSearchStore().GetDocument("matches", id)->at("metadata").get_obj().at("map").get_str(),
                  "Meadow");
    }
    EXPECT_FALSE(update("match-nobody-played", "metadata.views", "inc:1").errorType.empty());
    UseSession("", "");
    EXPECT_FALSE(update(id, "metadata.views", "inc:1").errorType.empty()) << "a view needs a player";
    EXPECT_EQ(counter("views"), views + 2);
}

// The settings the servers serve hold one open-tournament season around the time given, whose first open has
// ended, whose second runs (free to enter now, its stages after entry closes, the season's two badges its
// final's prizes) and whose third is yet to start, beside the game's own settings with those badges among the
// tournaments' prizes; the second recorded match was played in that first open and the first in none.
TEST_F(LocalServersTest, TheServedSeasonAndItsRecordedOpenMatch)
{
    constexpr uint64_t kNow = 1800000000000ull;
    json_spirit::mValue document;
    ASSERT_TRUE(json_spirit::read(CLocalServers::ShippedSettings(kNow), document));
    const json_spirit::mObject &settings = document.get_obj().at("settings").get_obj();
    EXPECT_TRUE(settings.at("settings").get_obj().count("replay_settings")) << "the game's settings are kept";
    const json_spirit::mArray &events = settings.at("events").get_array();
    ASSERT_EQ(events.size(), 3u) << "the season, the limited-time arena and the ladder season";
    const json_spirit::mObject &season = events[0].get_obj();
    EXPECT_EQ(season.at("type").get_str(), "zwqy_qxseason");
    EXPECT_EQ(season.at("id").get_str(), CLocalServers::kSeasonID);
    EXPECT_LT(season.at("start").get_uint64(), kNow);
    EXPECT_GT(season.at("end").get_uint64(), kNow);
    const json_spirit::mObject &metadata = season.at("metadata").get_obj();
    EXPECT_EQ(metadata.at("season_theme").get_obj().at("theme_name").get_str(), "alpha");
    const json_spirit::mArray &opens = metadata.at("opens").get_array();
    ASSERT_EQ(opens.size(), 3u);
    EXPECT_EQ(opens[0].get_obj().at("id").get_str(), CLocalServers::kSeasonOpenIDs[0]);
    EXPECT_LT(opens[0].get_obj().at("endTime").get_uint64(), kNow) << "the first open has ended";
    const json_spirit::mObject &live = opens[1].get_obj();
    EXPECT_EQ(live.at("id").get_str(), CLocalServers::kLiveSeasonOpenID);
    EXPECT_LE(live.at("startTime").get_uint64(), kNow) << "the second runs";
    EXPECT_GT(live.at("endTime").get_uint64(), kNow);
    const json_spirit::mObject &entry = live.at("stagedEntry").get_array().at(0).get_obj();
    EXPECT_LT(entry.at("startTime").get_uint64(), kNow) << "its entry is open";
    EXPECT_GT(entry.at("endTime").get_uint64(), kNow);
    EXPECT_EQ(entry.at("percent").get_int(), 100);
    EXPECT_EQ(entry.at("cost").get_uint64(), 0u) << "a player without tokens can enter";
    uint64_t places = 1;
    uint64_t stageStart = 0;
    for (const json_spirit::mValue &stage : live.at("stages").get_array())
    {
        places *= stage.get_obj().at("maxPlayerCount").get_uint64();
        const uint64_t start = stage.get_obj().at("optional").get_obj().at("startTime").get_uint64();
        EXPECT_GE(start, entry.at("endTime").get_uint64()) << "stages start once entry has closed";
        EXPECT_GT(start, stageStart);
        stageStart = start;
    }
    EXPECT_EQ(places, CLocalServers::kLiveOpenPlayers) << "its places are those its tournament service holds";
    // The final's winner and loser win the season's badges, which the tournaments' prizes define.
    const json_spirit::mArray &tiers = live.at("prizeTiers").get_array();
    ASSERT_EQ(tiers.size(), 2u);
    // In rising bands: the champion's gold (band 0), the finalist's silver (band 10).
    const char *const badges[] = {"alpha_badge_gold", "alpha_badge_silver"};
    std::set<std::string> defined;
    for (const json_spirit::mValue &prize : settings.at("settings")
                                                .get_obj()
                                                .at("tournament_settings")
                                                .get_obj()
                                                .at("Prizes")
                                                .get_array())
        if (prize.get_obj().at("Type").get_str() == "Badge")
            defined.insert(prize.get_obj().at("Name").get_str());
    for (size_t i = 0; i < tiers.size(); ++i)
    {
        const json_spirit::mObject &tier = tiers[i].get_obj();
        EXPECT_EQ(tier.at("bandTournament").get_int(), static_cast<int>(i)) << i;
        EXPECT_EQ(tier.at("bandRound").get_int(), 0) << i;
        ASSERT_EQ(tier.at("prizeNames").get_array().size(), 1u);
        EXPECT_EQ(tier.at("prizeNames").get_array()[0].get_str(), badges[i]);
        EXPECT_EQ(defined.count(badges[i]), 1u) << badges[i];
    }
    EXPECT_EQ(opens[2].get_obj().at("id").get_str(), CLocalServers::kSeasonOpenIDs[2]);
    EXPECT_GT(opens[2].get_obj().at("startTime").get_uint64(), kNow) << "the third is yet to start";
    for (const json_spirit::mValue &open : opens)
        EXPECT_EQ(open.get_obj().at("stages").get_array().size(), 3u);
    // The limited-time arena is open at the time given, on a room the settings serve.
    const json_spirit::mObject &arena = events[1].get_obj();
    EXPECT_EQ(arena.at("type").get_str(), "zwqy_limitedTimeArena");
    EXPECT_EQ(arena.at("id").get_str(), CLocalServers::kLimitedArenaID);
    EXPECT_LT(arena.at("start").get_uint64(), kNow);
    EXPECT_GT(arena.at("end").get_uint64(), kNow);
    const std::string room = arena.at("metadata").get_obj().at("roomID").get_str();
    EXPECT_EQ(room, CLocalServers::kLimitedArenaRoom);
    EXPECT_NE(std::string(GameDocuments::kSettings).find("\"name\":\"" + room + "\""), std::string::npos);

    for (const char *id : CLocalServers::kRecordedMatchIDs)
    {
        const std::optional<json_spirit::mObject> match = m_servers->GetSearchStore().GetDocument("matches", id);
        ASSERT_TRUE(match.has_value()) << id;
        const json_spirit::mObject &fields = match->at("metadata").get_obj();
        if (std::string(id) != CLocalServers::kOpenRecordedMatchID)
        {
            EXPECT_EQ(fields.count("open_id"), 0u) << id;
            continue;
        }
        EXPECT_EQ(fields.at("open_id").get_str(), CLocalServers::kSeasonOpenIDs[0]);
        EXPECT_EQ(fields.at("season_id").get_str(), CLocalServers::kSeasonID);
        EXPECT_EQ(fields.at("open_stage").get_int(), 0);
        EXPECT_EQ(fields.at("stage_group_size").get_int(), 4);
    }
}

// The served season's running open is held by the servers' tournament service: a signed-in player joins it,
// finds itself in its view (joined, by its account's name) with the open's places and stages, and leaves it.
TEST_F(LocalServersTest, TheServedRunningOpenIsJoinedAndLeft)
{
    const std::string user = SignIn("device-open");
    ASSERT_FALSE(user.empty());
    const std::string ids = RunningOpenIds();
    SAnswer joined = Call("/tournament/season/open/join", ids);
    ASSERT_EQ(joined.errorType, "");
    EXPECT_TRUE(joined.data["success"].get_bool());
    SAnswer view = Call("/tournament/season/open/view", ids);
    ASSERT_EQ(view.errorType, "");
    json_spirit::mObject &open = view.data["open"].get_obj();
    EXPECT_TRUE(open["loaded"].get_bool());
    EXPECT_EQ(open["maximumPlayers"].get_uint64(), CLocalServers::kLiveOpenPlayers);
    // Eight qualifiers, two semi-finals and the final, each waiting for its stage's start, a day apart.
    const json_spirit::mArray &stages = open["stages"].get_array();
    ASSERT_EQ(stages.size(), 3u);
    const size_t counts[] = {8, 2, 1};
    for (size_t stage = 0; stage < stages.size(); ++stage)
    {
        const json_spirit::mArray &list = stages[stage].get_array();
        ASSERT_EQ(list.size(), counts[stage]) << stage;
        for (const json_spirit::mValue &tournament : list)
        {
            EXPECT_EQ(tournament.get_obj().at("tournamentState").get_str(), "WaitingForStartTime");
            EXPECT_EQ(tournament.get_obj().at("startAt").get_uint64(),
                      stages[0].get_array()[0].get_obj().at("startAt").get_uint64() + stage * 86400000ull);
        }
    }
    ASSERT_EQ(open["players"].get_array().size(), 1u);
    json_spirit::mObject &player = open["players"].get_array()[0].get_obj();
    EXPECT_EQ(player["userID"].get_str(), user);
    // Viewed as joined, under the account's name.
    json_spirit::mValue metadata;
    ASSERT_TRUE(json_spirit::read(player["metadata"].get_str(), metadata));
    EXPECT_EQ(metadata.get_obj()["status"].get_str(), "joined");
    EXPECT_EQ(metadata.get_obj()["displayName"].get_str(), m_servers->GetLogin().DisplayNameOf(user));
    EXPECT_FALSE(metadata.get_obj()["displayName"].get_str().empty());
    EXPECT_EQ(Call("/tournament/season/open/leave", ids).data["currentState"].get_str(), "left");
    EXPECT_TRUE(m_servers->GetTournament().GetPlayers(CLocalServers::kSeasonID, CLocalServers::kLiveSeasonOpenID).empty());
}

// Before a sign-in the running open's view is answered (the game asks for it at start-up), while joining and
// leaving need the session's player.
TEST_F(LocalServersTest, TheRunningOpenIsViewedWithoutASessionAndJoinedOnlyWithOne)
{
    UseSession("", "");
    const std::string ids = RunningOpenIds();
    SAnswer view = Call("/tournament/season/open/view", ids);
    ASSERT_EQ(view.errorType, "");
    EXPECT_TRUE(view.data["open"].get_obj()["loaded"].get_bool());
    EXPECT_EQ(Call("/tournament/season/open/join", ids).errorType, "ERR_NOT_LOGGED_IN");
    EXPECT_EQ(Call("/tournament/season/open/leave", ids).errorType, "ERR_NOT_LOGGED_IN");
    EXPECT_TRUE(m_servers->GetTournament().GetPlayers(CLocalServers::kSeasonID, CLocalServers::kLiveSeasonOpenID).empty());
}

// The settings serve the prestige ladder season of the time given, one of back-to-back windows whose id and name
// are numbered by the window, with the shipped ladder bands; the servers seed that season's ladder board (its
// ranks and its published files) with the world board's first players.
TEST_F(LocalServersTest, TheServedLadderSeasonAndItsSeededBoard)
{
    constexpr uint64_t kSeasonMS = CLocalServers::kLadderSeasonDays * 24ull * 3600 * 1000;
    struct Case
    {
        uint64_t now;
        const char *id;
    };
    const Case cases[] = {
        {1800000000000ull, "prestige744"},    // inside season 744
        {744 * kSeasonMS, "prestige744"},     // its first instant
        {745 * kSeasonMS - 1, "prestige744"}, // its last
        {745 * kSeasonMS, "prestige745"},     // the next season's first
    };
    json_spirit::mValue shipped;
    ASSERT_TRUE(json_spirit::read(GameDocuments::kSettings, shipped));
    const json_spirit::mValue &bands = shipped.get_obj()
                                           .at("settings")
                                           .get_obj()
                                           .at("settings")
                                           .get_obj()
                                           .at("leaderboard_settings")
                                           .get_obj()
                                           .at("leaderboard_banding")
                                           .get_obj()
                                           .at("ladder_rating");
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.now);
        EXPECT_EQ(CLocalServers::LadderSeasonID(c.now), c.id);
        json_spirit::mValue document;
        ASSERT_TRUE(json_spirit::read(CLocalServers::ShippedSettings(c.now), document));
        const json_spirit::mArray &events = document.get_obj().at("settings").get_obj().at("events").get_array();
        const auto ladder = std::find_if(events.begin(), events.end(),
                                         [](const json_spirit::mValue &event)
                                         { return event.get_obj().at("type").get_str() == "zwqy_ladderSeason"; });
        ASSERT_NE(ladder, events.end());
        const json_spirit::mObject &event = ladder->get_obj();
        EXPECT_LE(event.at("start").get_uint64(), c.now) << "a season counts from its start";
        EXPECT_GT(event.at("end").get_uint64(), c.now) << "and runs until before its end";
        EXPECT_EQ(event.at("end").get_uint64() - event.at("start").get_uint64(), kSeasonMS);
        const json_spirit::mObject &metadata = event.at("metadata").get_obj();
        EXPECT_EQ(metadata.at("SeasonId").get_str(), c.id);
        EXPECT_FALSE(metadata.at("SeasonName").get_str().empty());
        EXPECT_EQ(json_spirit::write(metadata.at("Banding")), json_spirit::write(bands));
    }

    // The season of the servers' start: its ladder board ranks the world board's first players.
    const uint64_t now = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    const std::string season = CLocalServers::LadderSeasonID(now);
    const std::string key = "ladder:" + season + ":Rating";
    EXPECT_EQ(m_servers->GetLeaderboard().GetScore(key, "lb-seed-01"), 2400u);
    EXPECT_EQ(m_servers->GetLeaderboard().GetScore(key, "lb-seed-12"), 750u);
    const std::string file = "/2/leaderboards/ladder-3A" + season + "-3ARating";
    EXPECT_TRUE(m_servers->GetLeaderboardFiles().GetFile(file + ".json").has_value());
    EXPECT_TRUE(m_servers->GetLeaderboardFiles().GetFile(file + "_bandings.json").has_value());
}

// The running open on a timetable of minutes: entry closes, the qualifiers are formed with the seeded players
// and decided, the stages go on across a restart, an entrant who withdrew forfeits, the final's winner is granted
// the gold badge once.
TEST_F(LocalServersTest, TheRunningOpensStagesRunToItsFinalAndGrantItsBadgeOnce)
{
    constexpr uint64_t kMinute = 60000;
    m_openTimetable = {kMinute, kMinute};
    Start();
    const std::string ids = RunningOpenIds();
    const std::string quitter = SignIn("device-open-quits");
    ASSERT_EQ(Call("/tournament/season/open/join", ids).errorType, "");
    const std::string user = SignIn("device-open-plays");
    ASSERT_EQ(Call("/tournament/season/open/join", ids).errorType, "");
    CLoopbackTournament &service = m_servers->GetTournament();
    const std::string season = CLocalServers::kSeasonID;
    const std::string open = CLocalServers::kLiveSeasonOpenID;
    // The stages start a minute apart from entry's close.
    SAnswer view = Call("/tournament/season/open/view", ids);
    const json_spirit::mArray &waiting = view.data["open"].get_obj()["stages"].get_array();
    ASSERT_EQ(waiting.size(), 3u);
    const uint64_t first = waiting[0].get_array()[0].get_obj().at("startAt").get_uint64();
    EXPECT_EQ(waiting[2].get_array()[0].get_obj().at("startAt").get_uint64(), first + 2 * kMinute);
    EXPECT_EQ(waiting[0].get_array()[0].get_obj().at("playerCount").get_uint64(), 0u);

    // Entry closes: no one joins now, a leave withdraws.
    m_servers->Tick(first);
    SignIn("device-open-late");
    EXPECT_EQ(Call("/tournament/season/open/join", ids).errorType, "ERR_TOURNAMENT_ENTRY_CLOSED");
    SignIn("device-open-quits");
    EXPECT_EQ(Call("/tournament/season/open/leave", ids).data["currentState"].get_str(), "withdrawn");
    SignIn("device-open-plays");
    view = Call("/tournament/season/open/view", ids);
    const json_spirit::mArray &qualifiers = view.data["open"].get_obj()["stages"].get_array()[0].get_array();
    ASSERT_EQ(qualifiers.size(), 8u);
    for (const json_spirit::mValue &group : qualifiers)
    {
        EXPECT_EQ(group.get_obj().at("playerCount").get_uint64(), 8u);
        EXPECT_EQ(group.get_obj().at("tournamentState").get_str(), "Complete");
        EXPECT_TRUE(group.get_obj().at("completed").get_bool());
    }
    // The seeded opponents forfeit: the playing entrant's move to a semi-final is on their open channel, their group
    // in their inbox.
    const std::string channel = season + "_" + open + "_" + user;
    EXPECT_EQ(m_servers->GetPubSub().CountMessages(channel), 1u);
    const COpenStages::SOutcome qualified = service.GetStages(season, open);
    ASSERT_EQ(qualified.progressions.size(), 1u);
    EXPECT_EQ(qualified.progressions[0].user, user);
    EXPECT_TRUE(service.GetBadges(season, open).empty());

    // A restart in the middle: the same entrants, the same stages, the channel made anew.
    Start();
    CLoopbackTournament &again = m_servers->GetTournament();
    EXPECT_EQ(again.GetPlayers(season, open).size(), 2u);
    m_servers->Tick(first + kMinute);
    EXPECT_EQ(m_servers->GetPubSub().CountMessages(channel), 2u);
    const COpenStages::SOutcome semis = again.GetStages(season, open);
    EXPECT_EQ(semis.groupOf.at(user), CLocalServers::kLiveSeasonOpenID + std::string("-2-0"));
    EXPECT_TRUE(semis.pending.empty());
    EXPECT_EQ(semis.groupOf.count(quitter), 1u);

    // The final: the gold badge, granted once, kept across a restart.
    m_servers->Tick(first + 2 * kMinute);
    const std::map<std::string, std::string> badges = again.GetBadges(season, open);
    ASSERT_EQ(badges.size(), 1u);
    EXPECT_EQ(badges.at(user), "alpha_badge_gold");
    EXPECT_EQ(again.GetStages(season, open).champion, user);
    m_servers->Tick(first + 3 * kMinute);
    Start();
    m_servers->Tick(first + 3 * kMinute);
    EXPECT_EQ(m_servers->GetTournament().GetBadges(season, open), badges);
    m_servers.reset();
    CServerDatabase database;
    std::string error;
    ASSERT_TRUE(database.Open(m_folder / "servers.sqlite", error)) << error;
    int rows = 0;
    ASSERT_TRUE(database.Query("SELECT user_id FROM open_badges", {}, [&](const CServerDatabase::tValues &) { ++rows; }));
    EXPECT_EQ(rows, 1);
    Start();
}

// Each group of the running open gets its tournament channel once its players are known: one create message
// from the tournament service with the record the game plays (its players, the open's place, a bracket of at
// least four places from the stage's start); the results of the matches nobody played follow once the match's
// window has passed, each once: every match of a qualifier (seeded players and the entrant), the final's. A
// player's create on a group's channel is refused.
TEST_F(LocalServersTest, TheRunningOpensGroupsGetTheirChannelsAndTheFinalItsResultOnce)
{
    constexpr uint64_t kMinute = 60000;
    m_openTimetable = {kMinute, kMinute};
    Start();
    const std::string ids = RunningOpenIds();
    const std::string user = SignIn("device-open-channels");
    ASSERT_EQ(Call("/tournament/season/open/join", ids).errorType, "");
    const std::string open = CLocalServers::kLiveSeasonOpenID;
    const uint64_t first = Call("/tournament/season/open/view", ids)
                               .data["open"].get_obj()["stages"].get_array()[0].get_array()[0].get_obj()
                               .at("startAt").get_uint64();
    const auto channel = [&](size_t stage, size_t index) {
        return std::string(CLoopbackPubSub::kTournamentPrefix) + COpenStages::GroupID(open, stage, index);
    };
    const auto messages = [&](size_t stage, size_t index) {
        SAnswer read = Call("/pubsub/global/read", R"({"channel":")" + channel(stage, index) + R"(","lastUpdated":0})");
        return read.data["channel"].get_obj()["messages"].get_array();
    };
    const auto payload = [](const json_spirit::mValue &message) {
        json_spirit::mValue document;
        EXPECT_TRUE(json_spirit::read(message.get_obj().at("messageData").get_obj().at("payload").get_str(), document));
        return document.type() == json_spirit::obj_type ? document.get_obj() : json_spirit::mObject();
    };
    struct SStage
    {
        size_t stage;
        size_t groups;
        uint64_t players;
        uint64_t places;
    };
    // The stage's channels: one create each, as the game reads it.
    const auto created = [&](const SStage &s) {
        for (size_t index = 0; index < s.groups; ++index)
        {
            SCOPED_TRACE(channel(s.stage, index));
            const json_spirit::mArray held = messages(s.stage, index);
            ASSERT_FALSE(held.empty());
            EXPECT_EQ(held[0].get_obj().at("type").get_uint64(), CLoopbackTournament::kCreateType);
            EXPECT_EQ(held[0].get_obj().at("sender").get_str(), GameDocuments::kTournamentService);
            json_spirit::mObject record = payload(held[0]);
            EXPECT_EQ(record["id"].get_str(), COpenStages::GroupID(open, s.stage, index));
            EXPECT_EQ(record["players"].get_array().size(), s.players);
            EXPECT_EQ(record["rules"].get_obj()["maxPlayers"].get_uint64(), s.places);
            EXPECT_EQ(record["state"].get_obj()["startAt"].get_uint64(), first + s.stage * kMinute);
            json_spirit::mObject &place = record["open"].get_obj();
            EXPECT_EQ(place["openId"].get_str(), open);
            EXPECT_EQ(place["seasonId"].get_str(), CLocalServers::kSeasonID);
            EXPECT_EQ(place["stage"].get_uint64(), s.stage);
            EXPECT_EQ(place["index"].get_uint64(), index);
        }
    };
    // Before entry closes no group's players are known; nobody else may make a group's record.
    m_servers->Tick(first - 1);
    EXPECT_EQ(m_servers->GetPubSub().CountMessages(channel(0, 0)), 0u);
    json_spirit::mObject forged {{"channels", json_spirit::mArray {channel(0, 0)}},
                                 {"messageData", json_spirit::mObject {{"payload", R"({"version":2,"rules":{"version":9}})"}}},
                                 {"type", CLoopbackTournament::kCreateType},
                                 {"expiresIn", uint64_t {604800000}},
                                 {"isPublic", true}};
    EXPECT_EQ(Call("/pubsub/global/send", json_spirit::write(json_spirit::mValue(forged))).errorType,
              "ERR_TOURNAMENT_RESERVED");
    EXPECT_EQ(m_servers->GetPubSub().CountMessages(channel(0, 0)), 0u);
    // The qualifiers are formed and decided: their channels; the semi-finals' players are known too.
    m_servers->Tick(first);
    created({0, 8, 8, 8});
    created({1, 2, 4, 4});
    EXPECT_EQ(m_servers->GetPubSub().CountMessages(channel(2, 0)), 0u);
    // The semi-finals are decided: the final's two players in a bracket of four, no result before its start.
    m_servers->Tick(first + kMinute);
    created({2, 1, 2, 4});
    EXPECT_EQ(messages(2, 0).size(), 1u);
    // The final starts and is decided (its seeded finalist never comes); its result goes on its channel once the
    // match's window and grace have passed, at the bracket's last match, from the service, once.
    const uint64_t out = CLoopbackTournament::kStageMatchWindowMS + CLoopbackTournament::kStageMatchGraceMS;
    m_servers->Tick(first + 2 * kMinute);
    EXPECT_EQ(m_servers->GetTournament().GetStages(CLocalServers::kSeasonID, open).champion, user);
    m_servers->Tick(first + 2 * kMinute + out - 1);
    EXPECT_EQ(messages(2, 0).size(), 1u);
    m_servers->Tick(first + 2 * kMinute + out);
    m_servers->Tick(first + 3 * kMinute + out);
    const json_spirit::mArray final = messages(2, 0);
    ASSERT_EQ(final.size(), 2u);
    EXPECT_EQ(final[1].get_obj().at("type").get_uint64(), CLoopbackTournament::kAdminResultType);
    EXPECT_EQ(final[1].get_obj().at("sender").get_str(), GameDocuments::kTournamentService);
    json_spirit::mObject result = payload(final[1]);
    EXPECT_EQ(result["position"].get_obj()["round"].get_int64(), 1);
    EXPECT_EQ(result["position"].get_obj()["match"].get_int64(), 0);
    EXPECT_EQ(result["matchId"].get_str(), "");
    const json_spirit::mArray &sides = result["results"].get_array();
    ASSERT_EQ(sides.size(), 2u);
    EXPECT_EQ(sides[0].get_int64() + sides[1].get_int64(), 1);
    // A qualifier of eight: seven matches, each decided without being played.
    for (size_t index = 0; index < 8; ++index)
    {
        const json_spirit::mArray qualifier = messages(0, index);
        ASSERT_EQ(qualifier.size(), 8u);
        for (size_t i = 1; i < qualifier.size(); ++i)
            EXPECT_EQ(qualifier[i].get_obj().at("type").get_uint64(), CLoopbackTournament::kAdminResultType);
    }
}

// Two entrants who meet play their match: the service takes its result only for those two, keeps it across a
// restart, and the open goes on from it.
TEST_F(LocalServersTest, TwoEntrantsWhoMeetInTheOpenWaitForTheirResult)
{
    constexpr uint64_t kMinute = 60000;
    m_openTimetable = {kMinute, kMinute};
    Start();
    const std::string ids = RunningOpenIds();
    const std::string ann = SignIn("device-open-ann");
    ASSERT_EQ(Call("/tournament/season/open/join", ids).errorType, "");
    const std::string bob = SignIn("device-open-bob");
    ASSERT_EQ(Call("/tournament/season/open/join", ids).errorType, "");
    const std::string season = CLocalServers::kSeasonID;
    const std::string open = CLocalServers::kLiveSeasonOpenID;
    const uint64_t first = Call("/tournament/season/open/view", ids)
                               .data["open"].get_obj()["stages"].get_array()[0].get_array()[0].get_obj()
                               .at("startAt").get_uint64();
    m_servers->Tick(first + 2 * kMinute);
    COpenStages::SOutcome outcome = m_servers->GetTournament().GetStages(season, open);
    ASSERT_EQ(outcome.pending.size(), 1u);
    const COpenStages::SMatchKey key = outcome.pending[0].key;
    EXPECT_EQ(outcome.champion, "");
    EXPECT_TRUE(m_servers->GetTournament().GetBadges(season, open).empty());
    // Only the two who wait on it, and only that match.
    EXPECT_FALSE(m_servers->GetTournament().ReportResult(season, open, key, ann, "lb-seed-01"));
    EXPECT_FALSE(m_servers->GetTournament().ReportResult(season, open, key, ann, ann));
    EXPECT_FALSE(m_servers->GetTournament().ReportResult(season, open, {key.group, key.round, key.match + 1}, ann, bob));
    ASSERT_TRUE(m_servers->GetTournament().ReportResult(season, open, key, bob, ann));
    EXPECT_FALSE(m_servers->GetTournament().ReportResult(season, open, key, ann, bob));

    Start();
    m_servers->Tick(first + 2 * kMinute);
    outcome = m_servers->GetTournament().GetStages(season, open);
    EXPECT_TRUE(outcome.pending.empty());
    EXPECT_EQ(outcome.champion, bob);
    EXPECT_EQ(outcome.groupOf.at(ann), key.group);
    const std::map<std::string, std::string> badges = m_servers->GetTournament().GetBadges(season, open);
    EXPECT_EQ(badges, (std::map<std::string, std::string> {{bob, "alpha_badge_gold"}}));
}

TEST_F(LocalServersTest, ABankChangeIsAppliedOnceByItsChangeId)
{
    const std::string user = SignIn("device-bank");
    ASSERT_FALSE(user.empty());
    struct Case
    {
        const char *name;
        std::string changeField; // appended to the request's data
        const char *errorType;   // of every send
        int64_t appliedAfterTwoSends;
    };
    const Case cases[] = {
        {"with a change id", R"(,"change_id":"buy-1_A")", "", 10},
        {"another change id", R"(,"change_id":"buy-2")", "", 10},
        {"without a change id", "", "", 20},
        {"an empty change id", R"(,"change_id":"")", "ERR_INVALID_INPUT", 0},
        {"a change id of 65 characters", R"(,"change_id":")" + std::string(65, 'a') + "\"", "ERR_INVALID_INPUT", 0},
        {"a change id with a space", R"(,"change_id":"a b")", "ERR_INVALID_INPUT", 0},
        {"a change id that is a number", R"(,"change_id":7)", "ERR_INVALID_INPUT", 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        const int64_t before = m_servers->GetBank().GetValue(user, "main", "coins");
        for (int send = 0; send < 2; ++send)
        {
            const SAnswer answer = Update(user, 10, c.changeField);
            ASSERT_TRUE(answer.delivered);
            EXPECT_EQ(answer.errorType, c.errorType);
        }
        EXPECT_EQ(m_servers->GetBank().GetValue(user, "main", "coins") - before, c.appliedAfterTwoSends);
    }
    // The ids are kept with the balances: sent again after a restart, a change still applies once.
    Start();
    const int64_t before = m_servers->GetBank().GetValue(user, "main", "coins");
    EXPECT_EQ(before, 40);
    EXPECT_EQ(Update(user, 10, R"(,"change_id":"buy-1_A")").errorType, "");
    EXPECT_EQ(m_servers->GetBank().GetValue(user, "main", "coins"), before);
    EXPECT_TRUE(m_servers->GetBank().WasApplied(user, "buy-2"));

    // A global update's id belongs to the caller; a repeat answers the totals without adding.
    const std::string global = R"({"currencies":{"pops":5},"change_id":"g-1"})";
    for (int send = 0; send < 2; ++send)
    {
        SAnswer answer = Call("/bank/global/update", global);
        ASSERT_EQ(answer.errorType, "");
        EXPECT_EQ(json_spirit::write(answer.data["wallet"]), R"({"currencies":{"pops":5}})");
    }
    EXPECT_EQ(m_servers->GetBank().GetGlobal("pops"), 5);
}
// The offer provider's stand-in lists its offers and pays a completed one into the caller's own device wallet,
// once per device and offer, also after a restart; an offer it does not list, a device wallet of nobody's or of
// another user, and a malformed completion are refused and pay nothing.
TEST_F(LocalServersTest, TheOfferProviderPaysACompletedOfferOnceIntoTheCallersDeviceWallet)
{
    const std::string device = "5A7ED000-0000-4000-8000-0000000000A1";
    const auto complete = [this, &device](const std::string &offer) {
        return Call(CLoopbackOfferwall::kCompletePath,
                    R"({"accountHolder":")" + device + R"(","offerID":")" + offer + R"("})");
    };
    const auto wallet = [this, &device](const char *currency) {
        return m_servers->GetBank().GetValue(device, CLoopbackBank::kProviderWallet, currency);
    };
    const std::string other = SignIn("offer-other");
    ASSERT_FALSE(other.empty());
    const std::string user = SignIn("offer-player");
    ASSERT_FALSE(user.empty());

    SAnswer offers = Call(CLoopbackOfferwall::kOffersPath, "{}");
    ASSERT_EQ(offers.errorType, "");
    ASSERT_EQ(offers.data["offers"].get_array().size(), std::size(CLoopbackOfferwall::kOffers));
    EXPECT_EQ(offers.data["offers"].get_array()[0].get_obj()["id"].get_str(), CLoopbackOfferwall::kOffers[0].id);

    // Nobody's device wallet yet.
    EXPECT_EQ(complete("watch-map-preview").errorType, "ERR_NOT_OWNER");
    ASSERT_EQ(Update(device, 1, "").errorType, "") << "the player's client takes its device's wallet";
    struct Case
    {
        const char *name;
        std::string data;
        const char *errorType;
    };
    const Case refused[] = {
        {"an offer not listed", R"({"accountHolder":")" + device + R"(","offerID":"free-money"})", "ERR_UNKNOWN_OFFER"},
        {"no offer", R"({"accountHolder":")" + device + R"("})", "ERR_INVALID_INPUT"},
        {"an offer id too long", R"({"accountHolder":")" + device + R"(","offerID":")" + std::string(65, 'a') + R"("})",
         "ERR_INVALID_INPUT"},
        {"a number for the holder", R"({"accountHolder":7,"offerID":"visit-clans"})", "ERR_INVALID_INPUT"},
        {"the player's own id as the holder", R"({"accountHolder":")" + user + R"(","offerID":"visit-clans"})",
         "ERR_NOT_OWNER"},
    };
    for (const Case &c : refused)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Call(CLoopbackOfferwall::kCompletePath, c.data).errorType, c.errorType);
    }
    EXPECT_EQ(wallet("medallions"), 0);

    for (int send = 0; send < 2; ++send)
    {
        SAnswer paid = complete("watch-map-preview");
        ASSERT_EQ(paid.errorType, "");
        EXPECT_EQ(paid.data["credited"].get_bool(), send == 0);
    }
    EXPECT_EQ(wallet("medallions"), 25);
    EXPECT_EQ(wallet("rewards_pending"), 1);
    EXPECT_EQ(complete("visit-clans").errorType, "");
    EXPECT_EQ(wallet("medallions"), 100);
    EXPECT_EQ(wallet("rewards_pending"), 2);

    // Another player cannot be paid into this device's wallet.
    SignIn("offer-other");
    EXPECT_EQ(complete("play-three-matches").errorType, "ERR_NOT_OWNER");
    // Kept across a restart: a completion sent again pays nothing.
    SignIn("offer-player");
    Start();
    SAnswer again = complete("visit-clans");
    ASSERT_EQ(again.errorType, "");
    EXPECT_FALSE(again.data["credited"].get_bool());
    EXPECT_EQ(wallet("medallions"), 100);
}

// The servers stop after applying a change and before answering it (the answer held, then the servers gone): the
// client never hears back, so after the restart it sends the same change again, with its id, and the balance has
// moved once.
TEST_F(LocalServersTest, ABankChangeCutOffBetweenItsApplyAndItsAnswerIsAppliedOnceWhenSentAgain)
{
    const std::string user = SignIn("device-cut");
    ASSERT_FALSE(user.empty());
    const std::string change =
        R"({"accountHolder":")" + user + R"(","wallets":{"main":{"coins":25}},"change_id":"cut-1"})";
    m_servers->GetAPI().SetFault("/bank/update", eWebAPIFault::Held);
    CDelivery cut;
    ASSERT_NE(BuildSignedRequest(QXEndpoints::Endpoint {"/bank/update", false}, change, HTTP_POST, &cut, -1), 0);
    // The change is applied (and written) before its answer is decided.
    const auto applied = std::chrono::steady_clock::now() + kDeliveryLimit;
    while (m_servers->GetBank().GetValue(user, "main", "coins") == 0 && std::chrono::steady_clock::now() < applied)
        m_servers->GetAPI().WaitForRequests(std::numeric_limits<size_t>::max(), std::chrono::milliseconds(5));
    ASSERT_EQ(m_servers->GetBank().GetValue(user, "main", "coins"), 25);
    EXPECT_FALSE(cut.request);

    // The servers go away with the answer unsent, and start again from their database.
    Start();
    const auto deadline = std::chrono::steady_clock::now() + kDeliveryLimit;
    while (!cut.request && std::chrono::steady_clock::now() < deadline)
    {
        m_http->ProcessCompletedRequests();
        if (!cut.request)
            m_servers->GetAPI().WaitForRequests(1, std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(cut.request);
    QXMessageResponse lost;
    EXPECT_FALSE(QXJSON::TryParse(lost, cut.request->GetResponseBody()));
    EXPECT_EQ(m_servers->GetBank().GetValue(user, "main", "coins"), 25);

    // Sent again, twice: answered as applied, applied no more.
    for (int send = 0; send < 2; ++send)
    {
        const SAnswer answer = Call("/bank/update", change);
        ASSERT_TRUE(answer.delivered);
        EXPECT_EQ(answer.errorType, "");
    }
    EXPECT_EQ(m_servers->GetBank().GetValue(user, "main", "coins"), 25);
    EXPECT_TRUE(m_servers->GetBank().WasApplied(user, "cut-1"));
}

// The save-buffer answer carries every member of the stored file's options, so the game reads it whole.
TEST_F(LocalServersTest, ASaveBufferAnswerIsReadWhole)
{
    const std::string user = SignIn("device-one");
    ASSERT_FALSE(user.empty());
    UseSession("", "");
    const std::string save = R"({"filename":"Profile.save","data":"bytes","options":{"isPublic":false}})";
    ASSERT_EQ(Call("/storage/save/buffer", save).errorType, "ERR_NOT_LOGGED_IN");
    m_servers->GetStorage().AddSession(m_servers->GetAPI().GetCalls().back().session, user);

    const SAnswer answer = Call("/storage/save/buffer", save);
    ASSERT_TRUE(answer.delivered);
    EXPECT_EQ(answer.errorType, "");
    QXResponseStorageSaveBuffer read;
    EXPECT_TRUE(QXJSON::TryParse(read, answer.data));
    EXPECT_TRUE(read.storage.success);
    EXPECT_EQ(read.storage.filename, "Profile.save");
}

// The welcome and clan-migration notices are served with pictures the servers hold at both resolutions, beside
// the clan terms and privacy pages; without the documents' address (settings judged apart from the servers)
// neither notice is served.
TEST_F(LocalServersTest, TheWelcomeAndClanMigrationNoticesAndTheClanPagesAreServed)
{
    constexpr uint64_t kNow = 1800000000000ull;
    const std::string docs = m_servers->GetAPI().GetBaseURL() + CLocalServers::kDocsPrefix;
    json_spirit::mValue document;
    ASSERT_TRUE(json_spirit::read(CLocalServers::ShippedSettings(kNow, docs), document));
    const json_spirit::mArray &events = document.get_obj().at("settings").get_obj().at("events").get_array();
    // The season, the limited-time arena and the ladder season come first.
    ASSERT_EQ(events.size(), 5u);
    struct SNotice
    {
        const char *type;
        const char *id;
        const char *picture;
    };
    const SNotice notices[] = {
        {"zwqy_welcome", CLocalServers::kWelcomeEventID, "welcome"},
        {"zwqy_clanmigration", CLocalServers::kClanMigrationEventID, "clanmigration"},
    };
    ASSERT_TRUE(m_http->SetExtraTrustedCAFile(m_servers->GetAPI().GetCAFile()));
    for (size_t i = 0; i < std::size(notices); ++i)
    {
        const SNotice &notice = notices[i];
        SCOPED_TRACE(notice.type);
        const json_spirit::mObject &event = events[3 + i].get_obj();
        EXPECT_EQ(event.at("type").get_str(), notice.type);
        EXPECT_EQ(event.at("id").get_str(), notice.id);
        EXPECT_LE(event.at("start").get_uint64(), kNow);
        EXPECT_GT(event.at("end").get_uint64(), kNow);
        const json_spirit::mObject &metadata = event.at("metadata").get_obj();
        EXPECT_FALSE(metadata.at("messageStr").get_str().empty());
        EXPECT_EQ(metadata.at("yPos").get_int(), CLocalServers::kWelcomePictureY);
        const std::string url = metadata.at("imageURL").get_str();
        EXPECT_EQ(url, docs + "/appdocs/4/appdocs/events/" + notice.picture + "_{{RES}}.png");
        for (const char *resolution : {"low", "high"})
        {
            SCOPED_TRACE(resolution);
            std::string served = url;
            served.replace(served.find("{{RES}}"), 7, resolution);
            const auto [code, body] = Fetch(served);
            EXPECT_EQ(code, 200);
            EXPECT_EQ(m_fetchedHeaders["content-type"], "image/png");
            ASSERT_GT(body.size(), 24u);
            EXPECT_EQ(body.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
            // The width in the header: 200 pixels at the low resolution, twice that at the high one.
            const uint32_t width = (static_cast<uint8_t>(body[16]) << 24) | (static_cast<uint8_t>(body[17]) << 16) |
                                   (static_cast<uint8_t>(body[18]) << 8) | static_cast<uint8_t>(body[19]);
            EXPECT_EQ(width, std::string(resolution) == "low" ? 200u : 400u);
        }
    }
    EXPECT_EQ(events[0].get_obj().at("type").get_str(), "zwqy_qxseason");
    const json_spirit::mObject &migration = events[4].get_obj().at("metadata").get_obj();
    EXPECT_EQ(events[4].get_obj().at("start").get_uint64(), kNow) << "clans made before the servers started may migrate";
    EXPECT_EQ(migration.at("minClanAgeS").get_int(), 0);
    EXPECT_FALSE(migration.at("showVorn2Button").get_bool());

    for (const auto &[page, title] : {std::pair {"terms.html", "Terms of Service"}, std::pair {"priv.html", "Privacy Policy"}})
    {
        const auto [code, body] = Fetch(docs + "/appdocs/4/appdocs/" + page);
        EXPECT_EQ(code, 200) << page;
        EXPECT_NE(body.find(title), std::string::npos) << page;
        // A web view shows them as pages.
        EXPECT_EQ(m_fetchedHeaders["content-type"], "text/html;charset=utf-8") << page;
    }
    EXPECT_EQ(Fetch(docs + "/appdocs/4/appdocs/events/absent_low.png").first, 404);

    ASSERT_TRUE(json_spirit::read(CLocalServers::ShippedSettings(kNow), document));
    EXPECT_EQ(document.get_obj().at("settings").get_obj().at("events").get_array().size(), 3u);
}
}

// The networking the servers are started with is what they tell the games in the settings they serve and in the
// program's environment; the shipped settings document keeps the legacy network manager.
TEST(LocalServersNetworking, TheServedNetworkSectionAndTheEnvironmentFollowTheOption)
{
    struct SCase
    {
        const char *name;
        bool legacy;
    };
    const SCase cases[] = {{"legacy", true}, {"transitional", false}};
    for (const SCase &each : cases)
    {
        SCOPED_TRACE(each.name);
        SLocalServersOptions options;
        options.secret = LocalServersTestDetail::kSecret;
        options.salt = LocalServersTestDetail::kSalt;
        ASSERT_TRUE(ReadNetworkingName(each.name, options.networking));
        CLocalServers servers(options);
        ASSERT_TRUE(servers.IsReady()) << servers.GetError();
        json_spirit::mValue served;
        ASSERT_TRUE(json_spirit::read(servers.ServedSettings(1'700'000'000'000ull), served));
        const json_spirit::mObject &network =
            served.get_obj().at("settings").get_obj().at("settings").get_obj().at("network").get_obj();
        EXPECT_EQ(network.at("use_legacy_networking").get_bool(), each.legacy);
        // Both speak the relay's ZUVO frames.
        EXPECT_FALSE(network.at("use_qxmulti_protocol").get_bool());
        // The rest of the section stays as shipped.
        EXPECT_EQ(network.at("ipv4_rewrite_pattern").get_str(), "{}.{}.{}.{}");
        EXPECT_NE(servers.GetEnvironment().find(std::string("\nQF_LOOPBACK_NETWORKING=") + each.name + "\n"),
                  std::string::npos);
    }
    SLocalServersOptions::Networking networking = SLocalServersOptions::Networking::Transitional;
    for (const char *unknown : {"", "Legacy", "zuvo", "multi", "transitional "})
        EXPECT_FALSE(ReadNetworkingName(unknown, networking)) << unknown;
    EXPECT_EQ(networking, SLocalServersOptions::Networking::Transitional);
    json_spirit::mValue shipped;
    ASSERT_TRUE(json_spirit::read(CLocalServers::ShippedSettings(1'700'000'000'000ull), shipped));
    EXPECT_TRUE(shipped.get_obj().at("settings").get_obj().at("settings").get_obj().at("network").get_obj()
                    .at("use_legacy_networking").get_bool());
}
