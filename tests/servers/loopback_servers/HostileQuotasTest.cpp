#include "servers/loopback_servers/HostileChat.h"
#include "servers/loopback_servers/HostileClient.h"

#include "Networking/QXAPI/Modules/QXChatClient.h"
#include "Networking/QXAPI/QXWebAPISettings.h"
#include "servers/WebAPI/LoopbackChat.h"
#include "servers/WebAPI/LoopbackLogin.h"
#include "servers/WebAPI/LoopbackMatchmaker.h"
#include "servers/WebAPI/LoopbackPubSub.h"
#include "servers/WebAPI/LoopbackStorage.h"
#include "Support/TempFolder.h"
#include "Utilities/Encoding/Base64.h"
#include "Utilities/Encoding/PackedText.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <random>
#include <string>
#include <vector>

namespace HostileQuotasTestDetail
{
using namespace HostileClient;

// The largest answer the game reads: of a web-API call, and of a chat history. The servers' own bounds stay below.
constexpr uint64_t kGameAnswerCap = uint64_t {SQXWebAPISettings::kDefaultMaxAnswerKiB} * 1024;
static_assert(CLoopbackPubSub::kMaxChannelAnswerBytes + 64 * 1024 < kGameAnswerCap);
static_assert(CLoopbackChat::kMaxRoomAnswerBytes + 64 * 1024 < QXChat::CChatClient::kMaxAnswerBytes);
// A stored file's load answer (base64 of its zlib stream, which never grows it by more than a little) too.
static_assert(CLoopbackStorage::kMaxFileBytes * 3 / 2 + 64 * 1024 < kGameAnswerCap);

// What the database may grow by beyond what an attack was allowed to keep (pages, the write-ahead log).
constexpr uint64_t kDatabaseSlackBytes = 8 * 1024 * 1024;
constexpr uint64_t kTournamentCreate = 1001;

std::string Packed(const std::string &bytes)
{
    std::string compressed;
    CompressBuffer(bytes.data(), bytes.data() + bytes.size(), compressed);
    return Base64Encode(compressed);
}

std::string RandomBytes(size_t length, unsigned seed)
{
    std::mt19937 engine(seed);
    std::string bytes(length, '\0');
    for (char &c : bytes)
        c = static_cast<char>(engine() & 0xFF);
    return bytes;
}

// Bytes that compress to almost nothing, different for each seed.
std::string PlainBytes(size_t length, int seed)
{
    std::string bytes = "file " + std::to_string(seed) + " ";
    bytes.resize(length, 'z');
    return bytes;
}

std::string SaveData(const std::string &name, const std::string &packed)
{
    return "{\"filename\":" + Quote(name) + ",\"data\":" + Quote(packed) + ",\"options\":{\"isPublic\":false}}";
}

std::string SendData(const std::vector<std::string> &channels, const std::string &payload, uint64_t type)
{
    json_spirit::mArray names(channels.begin(), channels.end());
    json_spirit::mObject data;
    data["channels"] = names;
    data["messageData"] = json_spirit::mObject {{"payload", payload}};
    data["type"] = type;
    data["expiresIn"] = uint64_t {604800000};
    data["isPublic"] = true;
    return json_spirit::write(json_spirit::mValue(data));
}

std::string ReadData(const std::string &channel)
{
    return "{\"channel\":" + Quote(channel) + ",\"lastUpdated\":0}";
}

// Several chat messages in one send's body, their texts the one given.
std::string ChatBuffer(const std::string &text, int firstID, int count)
{
    json_spirit::mArray buffer;
    for (int i = 0; i < count; ++i)
        buffer.push_back(json_spirit::mObject {{"id", std::to_string(firstID + i)},
                                               {"eventID", "rooms:message"},
                                               {"from", ""},
                                               {"addr", ""},
                                               {"body", text}});
    return json_spirit::write(json_spirit::mValue(json_spirit::mObject {{"buffer", buffer}}));
}

size_t CountLines(const std::string &log, const std::string &text)
{
    size_t lines = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
        ++lines;
    return lines;
}

// The shipped program with a player signed in; each attack signs in accounts of its own.
class HostileQuotasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_servers = std::make_unique<CServersProgram>(m_folder.Path().string());
        ASSERT_TRUE(m_servers->IsReady()) << m_servers->ReadLog();
        m_player = Account("G:player");
        ASSERT_NE(m_player, nullptr);
    }

    // A new device signed in with its own account; null when that failed.
    std::unique_ptr<CHostileClient> Account(const std::string &identifier)
    {
        auto client = std::make_unique<CHostileClient>(*m_servers);
        if (client->SignIn(identifier).empty())
            return nullptr;
        ++m_accounts;
        return client;
    }

    // The database file with its write-ahead log.
    uint64_t DatabaseBytes() const
    {
        uint64_t bytes = 0;
        std::error_code error;
        for (const std::string &file : {m_servers->GetDatabasePath(), m_servers->GetDatabasePath() + "-wal"})
        {
            const uintmax_t size = std::filesystem::file_size(file, error);
            bytes += error ? 0 : static_cast<uint64_t>(size);
        }
        return bytes;
    }

    SAnswer Save(const CHostileClient &client, const std::string &name, const std::string &bytes) const
    {
        return client.Call("/storage/save", SaveData(name, Packed(bytes)));
    }

    // The bytes of the client's file as a load answers them; "" for none.
    std::string Load(const CHostileClient &client, const std::string &name) const
    {
        const SAnswer loaded = client.Call("/storage/load", "{\"filename\":" + Quote(name) + ",\"owner\":" +
                                                                Quote(client.GetUser()) + ",\"includeBody\":true}");
        std::string compressed;
        std::string bytes;
        if (!TryBase64Decode(ReadText(loaded.data, "storage/data"), compressed) ||
            !DecompressBuffer(compressed.data(), compressed.size(), bytes))
            return "";
        return bytes;
    }

    CTempFolder m_folder {"hostile_quotas"};
    std::unique_ptr<CServersProgram> m_servers;
    std::unique_ptr<CHostileClient> m_player;
    // Accounts this test made.
    size_t m_accounts = 0;
};
} // namespace HostileQuotasTestDetail

using namespace HostileQuotasTestDetail;

// One account's floods of storage, pub/sub, clan chat and matchmaking, and a flood of new accounts: each is refused
// past its bound or kept within it, the refusals are logged once, what was kept is read back whole, every answer
// stays under the game's cap, and the program's memory and database stay near their levels.
TEST_F(HostileQuotasTest, OneAccountsFloodsAreRefusedOrBoundedAndWhatIsKeptReadsBack)
{
    ASSERT_TRUE(m_player->Call("/user/current", "{}").Ok());
    const uint64_t memoryLevel = m_servers->GetResidentKiB();
    ASSERT_GT(memoryLevel, 0u);
    const SChatService chat = FindChat(*m_servers);
    ASSERT_NE(chat.port, 0);

    struct Case
    {
        const char *name;
        // What the database may keep of it.
        uint64_t keptBytes;
        std::function<void()> attack;
    };
    const Case cases[] = {
        {"file names of 1 MiB and one byte past the bound", 64 * 1024,
         [&] {
             const auto attacker = Account("G:long-names");
             ASSERT_NE(attacker, nullptr);
             const size_t bound = CLoopbackStorage::kMaxFileNameBytes;
             for (const size_t length : {size_t {1} << 20, bound + 1})
             {
                 const SAnswer saved = Save(*attacker, std::string(length, 'n'), "bytes");
                 EXPECT_EQ(saved.status, 400);
                 EXPECT_EQ(saved.errorType, "ERR_INVALID_FILENAME") << saved.Describe();
             }
             EXPECT_TRUE(Save(*attacker, std::string(bound, 'n'), "bytes").Ok());
             EXPECT_EQ(Load(*attacker, std::string(bound, 'n')), "bytes");
             EXPECT_EQ(Load(*attacker, std::string(bound + 1, 'n')), "");
         }},
        {"40 saves of 8 MiB, two of them of random bytes, and 64 MiB of zeros in 64 KiB", 2 << 20,
         [&] {
             const auto attacker = Account("G:big-files");
             ASSERT_NE(attacker, nullptr);
             const std::string bomb = Packed(std::string(64 << 20, '\0'));
             EXPECT_EQ(attacker->Call("/storage/save", SaveData("bomb", bomb)).errorType, "ERR_FILE_TOO_LARGE");
             for (int i = 0; i < 40; ++i)
             {
                 const std::string bytes = i < 2 ? RandomBytes(8 << 20, i) : PlainBytes(8 << 20, i);
                 const SAnswer saved = Save(*attacker, "big-" + std::to_string(i), bytes);
                 ASSERT_EQ(saved.status, 413) << i;
                 EXPECT_EQ(saved.errorType, "ERR_FILE_TOO_LARGE");
             }
             // At the bound a file is taken, and reads back whole from the database.
             const std::string largest = RandomBytes(CLoopbackStorage::kMaxFileBytes, 9);
             EXPECT_TRUE(Save(*attacker, "largest", largest).Ok());
             EXPECT_EQ(Save(*attacker, "past", PlainBytes(CLoopbackStorage::kMaxFileBytes + 1, 1)).status, 413);
             EXPECT_EQ(Load(*attacker, "largest"), largest);
             EXPECT_EQ(Load(*attacker, "big-0"), "");
             EXPECT_EQ(CountLines(m_servers->ReadLog(), "refused a file past its size"), 1u) << "logged once";
         }},
        {"an account's files past its count and its bytes", CLoopbackStorage::kMaxAccountBytes + (1 << 20),
         [&] {
             const auto many = Account("G:many-files");
             ASSERT_NE(many, nullptr);
             for (size_t i = 0; i < CLoopbackStorage::kMaxFilesPerAccount; ++i)
                 ASSERT_TRUE(Save(*many, "small-" + std::to_string(i), "bytes").Ok()) << i;
             const SAnswer refused = Save(*many, "one-more", "bytes");
             EXPECT_EQ(refused.status, 403);
             EXPECT_EQ(refused.errorType, "ERR_STORAGE_QUOTA") << refused.Describe();
             // A new copy of a file it has takes the old one's place.
             EXPECT_TRUE(Save(*many, "small-0", "new bytes").Ok());
             EXPECT_EQ(Load(*many, "small-0"), "new bytes");

             const auto large = Account("G:large-files");
             ASSERT_NE(large, nullptr);
             const size_t fit = CLoopbackStorage::kMaxAccountBytes / CLoopbackStorage::kMaxFileBytes;
             for (size_t i = 0; i < fit; ++i)
                 ASSERT_TRUE(Save(*large, "large-" + std::to_string(i), PlainBytes(CLoopbackStorage::kMaxFileBytes, i)).Ok());
             EXPECT_EQ(Save(*large, "large-more", "x").errorType, "ERR_STORAGE_QUOTA");
             EXPECT_EQ(Load(*large, "large-0"), PlainBytes(CLoopbackStorage::kMaxFileBytes, 0));
             EXPECT_EQ(Load(*large, "large-more"), "");
         }},
        {"eight accounts' files of 32 MiB in all stay in the database", 8 * CLoopbackStorage::kMaxAccountBytes,
         [&] {
             const size_t fit = CLoopbackStorage::kMaxAccountBytes / CLoopbackStorage::kMaxFileBytes;
             for (int account = 0; account < 8; ++account)
             {
                 const auto saver = Account("G:saver-" + std::to_string(account));
                 ASSERT_NE(saver, nullptr);
                 for (size_t i = 0; i < fit; ++i)
                     ASSERT_TRUE(Save(*saver, "file-" + std::to_string(i),
                                      PlainBytes(CLoopbackStorage::kMaxFileBytes, account * 100 + static_cast<int>(i)))
                                     .Ok());
                 EXPECT_EQ(Load(*saver, "file-1"), PlainBytes(CLoopbackStorage::kMaxFileBytes, account * 100 + 1));
             }
         }},
        {"one send naming 20,000 channels, and messages past their bounds", 0,
         [&] {
             const auto attacker = Account("G:many-channels");
             ASSERT_NE(attacker, nullptr);
             std::vector<std::string> channels;
             for (int i = 0; i < 20000; ++i)
                 channels.push_back("flood-" + std::to_string(i));
             SAnswer sent = attacker->Call("/pubsub/global/send", SendData(channels, "x", 7));
             EXPECT_EQ(sent.status, 400);
             EXPECT_EQ(sent.errorType, "ERR_TOO_MANY_CHANNELS") << sent.Describe();
             channels.resize(CLoopbackPubSub::kMaxChannelsPerMessage + 1);
             EXPECT_EQ(attacker->Call("/pubsub/global/send", SendData(channels, "x", 7)).errorType, "ERR_TOO_MANY_CHANNELS");
             EXPECT_EQ(attacker->Call("/pubsub/global/send",
                                      SendData({std::string(CLoopbackPubSub::kMaxChannelNameBytes + 1, 'c')}, "x", 7))
                           .errorType,
                       "ERR_TOO_MANY_CHANNELS");
             sent = attacker->Call("/pubsub/global/send",
                                   SendData({"flood-0"}, std::string(CLoopbackPubSub::kMaxPayloadBytes + 1, 'p'), 7));
             EXPECT_EQ(sent.status, 413);
             EXPECT_EQ(sent.errorType, "ERR_PAYLOAD_TOO_LARGE");
             EXPECT_EQ(CountAt(m_player->Call("/pubsub/global/read", ReadData("flood-0")).data, "channel/messages"), 0);
             // Within the bounds the send goes to every channel it names.
             channels.resize(CLoopbackPubSub::kMaxChannelsPerMessage);
             EXPECT_TRUE(attacker->Call("/pubsub/global/send", SendData(channels, "x", 7)).Ok());
             EXPECT_EQ(CountAt(m_player->Call("/pubsub/global/read", ReadData(channels.back())).data, "channel/messages"), 1);
         }},
        {"a flooded tournament channel keeps its create and its newest messages under the cap", 0,
         [&] {
             const std::string channel = "tournament_flooded";
             const SAnswer created = m_player->Call(
                 "/pubsub/global/send", SendData({channel}, R"({"version":1,"rules":{"version":9}})", kTournamentCreate));
             ASSERT_TRUE(created.Ok()) << created.Describe();
             const auto attacker = Account("G:channel-flood");
             ASSERT_NE(attacker, nullptr);
             // Quotes: each grows fourfold in the answer's envelope.
             const std::string payload(CLoopbackPubSub::kMaxPayloadBytes, '"');
             for (int i = 0; i < 20; ++i)
                 ASSERT_TRUE(attacker->Call("/pubsub/global/send", SendData({channel}, payload, 1005)).Ok()) << i;
             const SAnswer read = m_player->Call("/pubsub/global/read", ReadData(channel));
             ASSERT_TRUE(read.Ok()) << read.Describe();
             EXPECT_LT(read.body.size(), kGameAnswerCap);
             const int64_t kept = CountAt(read.data, "channel/messages");
             EXPECT_GT(kept, 2);
             EXPECT_LT(kept, 21);
             EXPECT_EQ(ReadInteger(read.data, "channel/messages/0/type"), static_cast<int64_t>(kTournamentCreate));
             EXPECT_EQ(ReadText(read.data, "channel/messages/" + std::to_string(kept - 1) + "/sender"),
                       attacker->GetUser());
         }},
        {"one sender's messages past its quota", 0,
         [&] {
             const auto attacker = Account("G:quota-flood");
             ASSERT_NE(attacker, nullptr);
             const std::string payload(CLoopbackPubSub::kMaxPayloadBytes, '"');
             int taken = 0;
             SAnswer sent;
             for (int i = 0; i < 8; ++i)
             {
                 std::vector<std::string> channels;
                 for (size_t c = 0; c < CLoopbackPubSub::kMaxChannelsPerMessage; ++c)
                     channels.push_back("quota-" + std::to_string(i) + "-" + std::to_string(c));
                 sent = attacker->Call("/pubsub/global/send", SendData(channels, payload, 7));
                 if (!sent.Ok())
                     break;
                 ++taken;
             }
             EXPECT_EQ(sent.status, 429);
             EXPECT_EQ(sent.errorType, "ERR_PUBSUB_QUOTA");
             EXPECT_LE(taken * CLoopbackPubSub::kMaxChannelsPerMessage * payload.size() * 4, CLoopbackPubSub::kMaxSenderBytes);
             EXPECT_EQ(CountAt(m_player->Call("/pubsub/global/read", ReadData("quota-" + std::to_string(taken) + "-0")).data,
                               "channel/messages"),
                       0);
             EXPECT_TRUE(m_player->Call("/pubsub/global/send", SendData({"quota-other"}, "mine", 7)).Ok());
         }},
        {"a flooded clan chat keeps its newest messages under the cap, in two rooms", 4 << 20,
         [&] {
             const auto member = Account("G:chat-flood");
             ASSERT_NE(member, nullptr);
             const SAnswer clan = member->Call(
                 "/guild/create", R"({"name":"Floodgate","status":"OPEN","maximumMembers":40,"tagline":""})");
             ASSERT_TRUE(clan.Ok()) << clan.Describe();
             const std::string clanID = ReadText(clan.data, "guild/guildID");
             const std::string text(CLoopbackChat::kMaxMessageBytes, '"');
             const int sends = 50;
             const int each = static_cast<int>(CLoopbackChat::kMaxMessagesPerRequest);
             for (int i = 0; i < sends; ++i)
                 ASSERT_EQ(ChatExchange(*m_servers, chat,
                                        {"send", clanID, member->GetSession(), ChatBuffer(text, i * each, each), ""})
                               .status,
                           200)
                     << i;
             const SAnswer history = ChatExchange(*m_servers, chat, {"history", clanID, member->GetSession(), "", ""});
             ASSERT_EQ(history.status, 200);
             EXPECT_LE(history.body.size(), CLoopbackChat::kMaxRoomAnswerBytes + 2);
             const std::vector<std::string> events = Events(history);
             ASSERT_FALSE(events.empty());
             EXPECT_LT(events.size(), static_cast<size_t>(sends * each));
             EXPECT_NE(events.back().find("|" + std::to_string(sends * each - 1) + "|"), std::string::npos)
                 << "the newest stays";
             // A second room of the clan is taken, a third is not.
             for (const char *room : {":second", ":third"})
             {
                 const SAnswer sent = ChatExchange(*m_servers, chat,
                                                   {"send", clanID, member->GetSession(), ChatBuffer("hi", 0, 1),
                                                    clanID + room});
                 EXPECT_EQ(sent.status, std::string(room) == ":third" ? 429 : 200) << room;
             }
         }},
        {"50 matches from one player", 0,
         [&] {
             const auto attacker = Account("G:match-flood");
             ASSERT_NE(attacker, nullptr);
             // Match id and the attacker's player in it.
             std::vector<std::pair<std::string, std::string>> made;
             const std::string create = R"({"bucket":"hostile:flood","metadata":{"visible":true},"maxPlayers":2})";
             for (int i = 0; i < 50; ++i)
             {
                 const SAnswer created = attacker->Call("/matchmaking/anon/create", create);
                 if (created.Ok())
                     made.emplace_back(ReadText(created.data, "matchID"), ReadText(created.data, "playerGlobalID"));
                 else
                     EXPECT_EQ(created.errorType, "ERR_TOO_MANY_MATCHES") << created.Describe();
             }
             ASSERT_EQ(made.size(), CLoopbackMatchmaker::kMaxOpenMatchesPerPlayer);
             EXPECT_EQ(CountLines(m_servers->ReadLog(), "refused a match past"), 1u) << "logged once";
             // A match it leaves is gone, and makes room for another; another player still finds its matches.
             const SAnswer left = attacker->Call("/matchmaking/anon/leave", "{\"matchID\":" + Quote(made.front().first) +
                                                                               ",\"playerGlobalID\":" +
                                                                               Quote(made.front().second) + "}");
             EXPECT_NE(left.data.find("\"leftMatch\":true"), std::string::npos) << left.Describe();
             EXPECT_TRUE(attacker->Call("/matchmaking/anon/create", create).Ok());
             EXPECT_EQ(attacker->Call("/matchmaking/anon/create", create).errorType, "ERR_TOO_MANY_MATCHES");
             const SAnswer found =
                 m_player->Call("/matchmaking/find", R"({"buckets":["hostile:flood"],"maxRetries":0,"retryDelay":0})");
             EXPECT_NE(ReadText(found.data, "matchID"), "");
         }},
        {"accounts from one device, then from many", 0,
         [&] {
             CHostileClient device(*m_servers);
             const auto create = [&](const CHostileClient &client, const std::string &identifier) {
                 return client.CallWith("", "/user/create/gamecenter",
                                        "{\"identifier\":" + Quote(identifier) +
                                            ",\"confirmation\":" + Quote(client.Confirmation(identifier)) + "}");
             };
             for (size_t i = 0; i < CLoopbackLogin::kMaxAccountsPerDevice; ++i)
                 ASSERT_TRUE(create(device, "G:one-device-" + std::to_string(i)).Ok()) << i;
             m_accounts += CLoopbackLogin::kMaxAccountsPerDevice;
             SAnswer refused = create(device, "G:one-device-more");
             EXPECT_EQ(refused.status, 429);
             EXPECT_EQ(refused.errorType, "ERR_TOO_MANY_ACCOUNTS") << refused.Describe();
             // Fresh devices, one account each, until the window is full.
             size_t made = 0;
             for (int i = 0; i < 150 && refused.errorType == "ERR_TOO_MANY_ACCOUNTS"; ++i)
             {
                 CHostileClient fresh(*m_servers);
                 const SAnswer created = create(fresh, "G:many-devices-" + std::to_string(i));
                 if (!created.Ok())
                 {
                     EXPECT_EQ(created.errorType, "ERR_TOO_MANY_ACCOUNTS") << created.Describe();
                     refused = created;
                     break;
                 }
                 ++made;
             }
             EXPECT_EQ(m_accounts + made, CLoopbackLogin::kMaxAccountsPerWindow);
             EXPECT_EQ(refused.status, 429);
             // Nothing was made for a refused one; an account made before still signs in.
             const SAnswer login = CHostileClient(*m_servers).CallWith(
                 "", "/user/login/gamecenter",
                 "{\"identifier\":\"G:one-device-more\",\"confirmation\":" + Quote(device.Confirmation("G:one-device-more")) +
                     "}");
             EXPECT_EQ(login.errorType, "ERR_USER_CANNOT_FIND_VELO");
             EXPECT_FALSE(CHostileClient(*m_servers).SignIn("G:player").empty());
             EXPECT_EQ(CountLines(m_servers->ReadLog(), "refused an account past"), 1u) << "logged once";
         }},
    };
    uint64_t databaseLevel = DatabaseBytes();
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        c.attack();
        ASSERT_TRUE(m_servers->IsRunning()) << m_servers->ReadLog();
        const SAnswer after = m_player->Call("/user/current", "{}");
        EXPECT_TRUE(after.Ok()) << "still serving: " << after.Describe();
        if (kResidentMemoryChecked)
        {
            EXPECT_LE(m_servers->GetResidentKiB(), memoryLevel + kMemorySlackKiB) << "resident KiB, level " << memoryLevel;
        }
        const uint64_t database = DatabaseBytes();
        EXPECT_LE(database, databaseLevel + c.keptBytes + kDatabaseSlackBytes) << "database bytes";
        databaseLevel = std::max(databaseLevel, database);
    }
    EXPECT_TRUE(m_servers->Stop());
}
