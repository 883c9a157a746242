/*
 * Checks how network messages of a match are turned into events on an event manager, how records
 * are sent to a queue, and how records are built from JSON. In the translation tests a message
 * goes through the fixture's Translate to the event manager, which calls the observer, and the
 * observer keeps one text line per event for comparison. The tick watcher also writes back to the
 * fixture: a posted tick becomes the base that the next Translate passes for decoding. The sending
 * tests share the process-wide internet skip setting and judge results by the captured log.
 */
#include "Game/Match/Events/NetworkEvents.h"

#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Events/GameNetTickMessage.h"
#include "Game/Match/Events/LegacyMatchMessages.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <typeindex>
#include <vector>

namespace
{
// Records which events arrive, and a line describing each, while the event is alive.
class CEventLog : public IObserver
{
public:
    explicit CEventLog(CEventManager &manager) : m_manager(manager) {}
    // Unsubscribes once per Watch call, so the manager must still be alive here.
    ~CEventLog() override
    {
        for (const std::type_info *type : m_types)
            m_manager.Unsubscribe(this, *type);
    }

    // Registers a typed describer behind an untyped one, so that a single map can serve all event
    // classes. Watch each type once: a second call would replace the describer but add another
    // subscription and another entry in m_types.
    template <class T> void Watch(std::function<std::string(const T &)> describe)
    {
        // Keeping the pointer is sound because type_info objects live until the program ends.
        m_types.push_back(&typeid(T));
        // The static_cast needs no check: OnEvent looks up the describer by the event's exact
        // class, so the function stored under T is handed only a T.
        m_describers[std::type_index(typeid(T))] = [describe](IEvent *event)
        { return describe(*static_cast<T *>(event)); };
        m_manager.Subscribe(this, typeid(T));
    }

    // Turns the event into text at once, so nothing needs to hold the event after the call. The
    // bool is left as the manager passed it.
    void OnEvent(IEvent *event, bool &) override
    {
        // The lookup uses the dynamic class. An event without a describer of exactly that class
        // makes at() throw instead of being skipped.
        lines.push_back(m_describers.at(std::type_index(typeid(*event)))(event));
    }
    void OnManagerDestroyed() override {}

    std::vector<std::string> lines;

private:
    CEventManager &m_manager;
    std::vector<const std::type_info *> m_types;
    std::map<std::type_index, std::function<std::string(IEvent *)>> m_describers;
};

// Builds a message inside one expression, which lets the case tables below fill it item by item in
// an initializer.
CNetworkMessage Message(const std::function<void(CNetworkMessage &)> &fill)
{
    CNetworkMessage message;
    fill(message);
    return message;
}

// Gives the bytes a record writes for itself, which the tests then wrap in a "GE" message as a
// peer's record would arrive.
std::string Payload(const SNetworkEventData &record)
{
    std::ostringstream out;
    record.WriteBinary(out);
    return out.str();
}

// Each describer starts its line with the event type's number, or with a word for the events that
// are not records, so an expected line names both the event and the fields that matter.
class NetworkEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_log.Watch<CGameNetworkEvent<eNET_OpponentDisconnected>>([](const auto &) { return std::string("2"); });
        m_log.Watch<CGameNetworkEvent<eNET_OpponentDisconnectGone>>([](const auto &) { return std::string("43"); });
        m_log.Watch<CGameNetworkEvent<eNET_OpponentDied>>(
            [](const auto &event) { return "21 type " + std::to_string(event.GetRecord()->Type); });
        m_log.Watch<CGameNetworkEvent<eNET_OpponentSurrendered>>(
            [](const auto &event) { return "22 reason " + std::to_string(event.GetRecord()->Reason); });
        m_log.Watch<CGameNetworkEvent<eNET_DisconnectHostResume>>(
            [](const auto &event) { return "42 value " + std::to_string(event.GetRecord()->ResumeValue); });
        m_log.Watch<CGameNetworkEvent<eNET_ReconnectedMatch>>(
            [](const auto &event)
            {
                return "44 " + std::to_string(event.GetRecord()->Success) + " " +
                       std::to_string(event.GetRecord()->WaitForResume);
            });
        m_log.Watch<CGameNetworkEvent<eNET_SpectatorJoinResponse>>(
            [](const auto &event)
            {
                const SSpectatorJoinResponse &r = *event.GetRecord();
                return "54 " + std::to_string(r.Code) + " " + std::to_string(r.Flag0) + std::to_string(r.Flag1) +
                       std::to_string(r.Flag2);
            });
        m_log.Watch<CGameNetworkEvent<eNET_SpectatorStats>>(
            [](const auto &event) {
                return "59 " + std::to_string(event.GetRecord()->Views) + " " +
                       std::to_string(event.GetRecord()->Likes);
            });
        m_log.Watch<CGameNetworkEvent<eNET_OpponentSoldATower>>(
            [](const auto &event) { return "16 tower " + std::to_string(event.GetRecord()->TowerID); });
        m_log.Watch<CGameNetworkEvent<eNET_OpponentBuiltATower>>(
            [](const auto &event) { return "15 tower " + std::to_string(event.GetRecord()->TowerID); });
        // Besides describing the tick, this watcher keeps the state for delta decoding. It runs
        // only for posted ticks, so a refused tick leaves m_lastTick as it was.
        m_log.Watch<CGameNetworkEvent<eNET_GameNetTick>>(
            [this](const auto &event)
            {
                m_lastTick = event.GetRecord()->Tick;
                const LegacyNet::CGameNetTickMessage &tick = event.GetRecord()->Tick;
                std::ostringstream line;
                line << "38 t" << tick.GameTime << " l" << tick.LatencyMs << " s" << tick.Speed << " r" << tick.Round
                     << " c" << tick.Cash << " i" << tick.Income;
                return line.str();
            });
        // The last three parts are added only when set. An expected "lost 0 kind 6 confirmed"
        // therefore also proves that the return screen is empty and that medallions and battle
        // score are both zero.
        m_log.Watch<CLostGameEvent>(
            [](const CLostGameEvent &event)
            {
                return "lost " + std::to_string(event.m_reason) + " kind " + std::to_string(event.m_popupKind) +
                       (event.m_confirmed ? " confirmed" : "") + (event.m_returnScreen.empty() ? "" : " text") +
                       (event.m_medallions == 0 && event.m_battleScore == 0 ? "" : " numbers");
            });
        m_log.Watch<CReplayedNetworkMessage>(
            [](const CReplayedNetworkMessage &event)
            {
                std::ostringstream line;
                line << "replayed " << event.m_message.GetSize() << " bytes at " << event.m_replayTime << " player "
                     << event.m_playerIndex;
                return line.str();
            });
    }

    bool Translate(const CNetworkMessage &message) { return NetworkMessageTranslator(&m_events, message, m_lastTick); }

    // Must be declared before m_log: members are destroyed in reverse order, and the log's
    // destructor still calls the manager.
    CEventManager m_events;
    CEventLog m_log{m_events};
    // Starts as a default tick; the tick watcher replaces it after each tick that is posted.
    LegacyNet::CGameNetTickMessage m_lastTick;
};

TEST_F(NetworkEvents, EachKindPostsItsEvent)
{
    SOpponentSoldATower sold;
    sold.TowerID = 7;
    struct Case
    {
        const char *name;
        CNetworkMessage message;
        // The translator's return value. It is separate from what gets posted: other tests here
        // have messages that are recognised and yet post nothing.
        bool recognised;
        std::vector<std::string> posted;
    };
    const Case cases[] = {
        {"GE", LegacyNet::CGameEventNetworkMessage(Payload(sold)), true, {"16 tower 7"}},
        {"DC", LegacyNet::CGameDisconnectMessage(), true, {"2"}},
        {"DCD", LegacyNet::CGameDisconnectedMessage(), true, {"43"}},
        {"DHR",
         Message(
             [](CNetworkMessage &m)
             {
                 m.AddItem("DHR");
                 // 0x100000002 is 4294967298, one bit above the 32-bit range plus 2. A value cut
                 // to 32 bits would be reported as 2.
                 m.AddInt64(0x100000002ull);
             }),
         true,
         {"42 value 4294967298"}},
        {"TKR",
         Message(
             [](CNetworkMessage &m)
             {
                 m.AddItem("TKR");
                 m.AddByte(1);
                 m.AddByte(0);
             }),
         true,
         {"44 1 0"}},
        {"SJRR",
         Message(
             [](CNetworkMessage &m)
             {
                 m.AddItem("SJRR");
                 // A negative code shows that the sign survives; the flags 1, 0, 1 after it differ
                 // enough to show up as "101" in their order.
                 m.AddInt(-3);
                 m.AddByte(1);
                 m.AddByte(0);
                 m.AddByte(1);
             }),
         true,
         {"54 -3 101"}},
        {"SSM",
         Message(
             [](CNetworkMessage &m)
             {
                 m.AddItem("SSM");
                 m.AddInt(12);
                 m.AddInt(3);
             }),
         true,
         {"59 12 3"}},
        {"RPLYD",
         Message(
             [](CNetworkMessage &m)
             {
                 m.AddItem("RPLYD");
                 m.AddUInt32(0x3FC00000u); // 1.5f
                 m.AddInt(1);
                 // The count of the bytes that follow. They become the inner message, whose size
                 // of 3 appears in the expected line.
                 m.AddUInt32(3);
                 m.AddByte(1);
                 m.AddByte(2);
                 m.AddByte(3);
             }),
         true,
         {"replayed 3 bytes at 1.5 player 1"}},
        {"GE without payload", Message([](CNetworkMessage &m) { m.AddItem("GE"); }), false, {}},
        {"GEX",
         Message(
             [&](CNetworkMessage &m)
             {
                 // The tag begins with "GE" and the payload is a good one, so matching by prefix
                 // would wrongly post "16 tower 7".
                 m.AddItem("GEX");
                 m.AddItem(Payload(sold));
             }),
         false,
         {}},
        {"DHR cut short",
         Message(
             [](CNetworkMessage &m)
             {
                 m.AddItem("DHR");
                 // The accepted DHR case above writes its value with AddInt64; this shorter one
                 // leaves the read without enough bytes.
                 m.AddInt(1);
             }),
         false,
         {}},
        {"unknown tag", Message([](CNetworkMessage &m) { m.AddItem("ZZZ"); }), false, {}},
        {"empty", CNetworkMessage(), false, {}},
        {"RPLYD count beyond its bytes",
         Message(
             [](CNetworkMessage &m)
             {
                 m.AddItem("RPLYD");
                 m.AddUInt32(0);
                 m.AddInt(0);
                 // Announces 100 bytes while only 40 follow. The count has to be checked against
                 // what is left in the message, and nothing may be posted.
                 m.AddUInt32(100);
                 for (int i = 0; i < 40; ++i)
                     m.AddByte(7);
             }),
         false,
         {}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        m_log.lines.clear();
        EXPECT_EQ(Translate(c.message), c.recognised);
        // Comparing the whole list also catches a second watched event posted for the same
        // message.
        EXPECT_EQ(m_log.lines, c.posted);
    }
}

// A zero flag reports the opponent's defeat, and a nonzero flag the local side's loss; 7 acts like
// 1. Reasons 0 and 3 give a death or loss reason 0, reason 1 becomes 4, and reason 2 stays 2.
// Reason 5 has no mapping.
TEST_F(NetworkEvents, PlayerDefeatedMapsReasonAndFlag)
{
    struct Case
    {
        std::uint8_t reason;
        std::uint8_t flag;
        std::vector<std::string> posted;
        // Whether GetNetworkEventType finds a type. It does so only for the cases that post a
        // network record, not for a lost game or an unmapped reason.
        bool typed;
        eNetworkEventType type;
    };
    const Case cases[] = {
        {0, 0, {"21 type 21"}, true, eNET_OpponentDied},
        {1, 0, {"22 reason 4"}, true, eNET_OpponentSurrendered},
        {2, 0, {"22 reason 2"}, true, eNET_OpponentSurrendered},
        {3, 0, {"21 type 21"}, true, eNET_OpponentDied},
        {0, 1, {"lost 0 kind 6 confirmed"}, false, eNET_None},
        {1, 1, {"lost 4 kind 6 confirmed"}, false, eNET_None},
        {2, 7, {"lost 2 kind 6 confirmed"}, false, eNET_None},
        {3, 1, {"lost 0 kind 6 confirmed"}, false, eNET_None},
        {5, 0, {}, false, eNET_None},
        {5, 1, {}, false, eNET_None},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.reason) + "/" + std::to_string(c.flag));
        m_log.lines.clear();
        const CNetworkMessage message = Message(
            [&](CNetworkMessage &m)
            {
                m.AddItem("PD");
                m.AddByte(c.reason);
                m.AddByte(c.flag);
            });
        // True even for reason 5: the message is recognised although it posts nothing.
        EXPECT_TRUE(Translate(message));
        EXPECT_EQ(m_log.lines, c.posted);
        eNetworkEventType type = eNET_None;
        EXPECT_EQ(GetNetworkEventType(type, message), c.typed);
        // The type is compared only when one was found; its value after a false result is not part
        // of the contract tested here.
        if (c.typed)
        {
            EXPECT_EQ(type, c.type);
        }
    }
}

// A "GE" message that has a payload item counts as recognised whatever the item holds, even an
// empty one. Bad content is dropped with a log line, and GetNetworkEventType still reports the
// number it read.
TEST_F(NetworkEvents, GameEventPayloadsThatAreNotRecords)
{
    CLogCapture log;
    struct Case
    {
        const char *name;
        std::string payload;
        const char *logged;
        std::int32_t type;
    };
    // The type is the first four bytes, lowest first: 26 00 00 00 is 38, and four ff bytes are -1.
    // Missing bytes count as zero, so an empty payload gives 0 and a lone 0f gives 15. The
    // explicit lengths are needed because a string built from a plain literal would end at its
    // first zero byte.
    const Case cases[] = {
        {"tick type", std::string("\x26\0\0\0", 4), "Unsupported network event type", 38},
        {"empty payload", std::string(), "Unsupported network event type", 0},
        {"type 68", std::string("\x44\0\0\0", 4), "Unsupported network event type", eNET_Count},
        {"negative type", std::string("\xff\xff\xff\xff", 4), "Unsupported network event type", -1},
        // The single byte names type 15, but the record behind it is missing: it is dropped, not built with
        // defaults.
        {"byte 0F", std::string("\x0f", 1), "Dropped network event 15", 15},
        {"short built tower", std::string("\x0f\0\0\0\x01\0\0\0", 8), "Dropped network event 15", 15},
        // Only the relay's own notices say these; a peer's record of the same type is not believed.
        {"peer's disconnect", Payload(SNetworkEventData(eNET_OpponentDisconnected)), "only the relay sends it", 2},
        {"peer's disconnect gone", Payload(SNetworkEventData(eNET_OpponentDisconnectGone)), "only the relay sends it",
         43},
        {"peer's host resume", Payload(SDisconnectHostResume()), "only the relay sends it", 42},
        {"peer's reconnect answer", Payload(SReconnectedMatch()), "only the relay sends it", 44},
        {"peer's spectator answer", Payload(SSpectatorJoinResponse()), "only the relay sends it", 54},
        {"peer's spectator stats", Payload(SSpectatorStats()), "only the relay sends it", 59},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        m_log.lines.clear();
        // Several cases expect the same text, so without clearing, the count of exactly one would
        // fail from the second such case on.
        log.Clear();
        const LegacyNet::CGameEventNetworkMessage message(c.payload);
        EXPECT_TRUE(Translate(message));
        EXPECT_TRUE(m_log.lines.empty());
        EXPECT_EQ(log.Count(c.logged), 1u) << log.Text();
        eNetworkEventType type = eNET_None;
        EXPECT_TRUE(GetNetworkEventType(type, message));
        EXPECT_EQ(type, c.type);
    }
}

TEST_F(NetworkEvents, TicksDecodeAgainstTheLastGoodTick)
{
    LegacyNet::CGameNetTickMessage sent;
    sent.GameTime = 1.0;
    sent.LatencyMs = 80;
    sent.Speed = 1.0f;
    sent.Round = 3;
    sent.Cash = 250.0;
    sent.Income = 10.0;
    // Encoded without a base, so this tick can be decoded before any other has arrived. Once
    // posted, it becomes m_lastTick.
    sent.Encode(nullptr);
    EXPECT_TRUE(Translate(sent));

    // Cash NaN: nothing posted, and the next delta still decodes against the tick above.
    LegacyNet::CGameNetTickMessage poisoned = sent;
    poisoned.GameTime = 3.0;
    poisoned.Cash = std::numeric_limits<double>::quiet_NaN();
    // Encoded against the same base the receiver holds, so the refusal comes from the NaN and not
    // from a mismatched base.
    poisoned.Encode(&sent);
    EXPECT_FALSE(Translate(poisoned));

    LegacyNet::CGameNetTickMessage unchanged = sent;
    unchanged.GameTime = 5.0;
    unchanged.Encode(&sent);
    // Nothing but the game time differs from the base, and the time has no flag. Every other value
    // in the second expected line, such as c250, must therefore come from m_lastTick; had the NaN
    // tick been kept, the cash would show it.
    EXPECT_EQ(unchanged.Flags, 0u);
    EXPECT_TRUE(Translate(unchanged));

    EXPECT_EQ(m_log.lines, (std::vector<std::string>{"38 t1 l80 s1 r3 c250 i10", "38 t5 l80 s1 r3 c250 i10"}));
    eNetworkEventType type = eNET_None;
    EXPECT_TRUE(GetNetworkEventType(type, unchanged));
    EXPECT_EQ(type, eNET_GameNetTick);
}

// Uses a message that the first test shows to be accepted, so the false result is due to the null
// manager alone.
TEST_F(NetworkEvents, NoEventManagerIsLogged)
{
    CLogCapture log;
    EXPECT_FALSE(NetworkMessageTranslator(nullptr, LegacyNet::CGameDisconnectMessage(), m_lastTick));
    EXPECT_TRUE(log.Contains("No event manager to post network event"));
}

class NetworkEventSending : public ::testing::Test
{
protected:
    // The setting outlives the test, so it is put back here, where it also runs after a failed
    // assertion.
    void TearDown() override { SetInternetSkip(false); }
};

// The null queue makes the order of checks visible: with the skip on, both calls return before
// they look at the queue and log nothing; with it off, each logs the missing queue once, giving 2.
TEST_F(NetworkEventSending, InternetSkipSendsAndLogsNothing)
{
    CLogCapture log;
    SetInternetSkip(true);
    SendNetworkEvent(SNetworkEventData(eNET_OpponentDied), nullptr);
    SendGameNetTick(LegacyNet::CGameNetTickMessage(), nullptr);
    EXPECT_TRUE(log.Empty()) << log.Text();

    SetInternetSkip(false);
    SendNetworkEvent(SNetworkEventData(eNET_OpponentDied), nullptr);
    SendGameNetTick(LegacyNet::CGameNetTickMessage(), nullptr);
    EXPECT_EQ(log.Count("No Network Queue given"), 2u);
}

// ZUVO ends a frame at the bytes "FN": a record whose text or float holds them is refused by the connection,
// and the refusal is logged with the record's type instead of passing unseen.
TEST_F(NetworkEventSending, RecordTheFramingRefusesIsLogged)
{
    CLegacyNetworkQueue queue(nullptr, 60.0f, 1000.0f, 1446, true, false);
    CLogCapture log;
    // The control case: "Forest" holds no "FN", so it shows that the queue takes an ordinary
    // record of the same type.
    SChangeMap plain;
    plain.MapName = "Forest";
    SendNetworkEvent(plain, &queue);
    EXPECT_EQ(log.Count("was not sent"), 0u) << log.Text();

    SChangeMap marker;
    marker.MapName = "FNord";
    SendNetworkEvent(marker, &queue);
    // The 7 is the record's own type number, which lets a reader of the log tell which kind of
    // event was lost.
    EXPECT_EQ(log.Count("Network event 7 was not sent"), 1u) << log.Text();
}

TEST(NetworkEventsJSON, TypesOutsideTheRecordsGiveNothing)
{
    struct Case
    {
        const char *name;
        json_spirit::mValue type;
        bool made;
        // The exact class expected for the record, or null where none is made.
        const std::type_info *kind;
    };
    // Shifting 1 by 32 and adding 15 gives 4294967311, which would pass for type 15 if it were cut
    // to 32 bits. The text "15" must not be converted to a number either, and 38 is refused
    // although it is a known type, because ticks are not made from JSON.
    const Case cases[] = {
        {"tick", 38, false, nullptr},
        {"above the types", static_cast<std::int64_t>(eNET_Count), false, nullptr},
        {"none", 0, false, nullptr},
        {"above 32 bits", static_cast<std::int64_t>(1) << 32 | 15, false, nullptr},
        {"text", std::string("15"), false, nullptr},
        {"opponent died", 21, true, &typeid(SNetworkEventData)},
        {"built tower", 15, true, &typeid(SOpponentBuiltATower)},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        json_spirit::mObject object;
        // Only the type is given, so the built tower case also shows that a record is made when
        // its other fields are absent.
        object["Type"] = c.type;
        JSON_PropertyReader reader;
        // The reader only points at the object, which therefore has to outlive it.
        reader.properties = &object;
        const std::unique_ptr<SNetworkEventData> record = NetworkMessageTranslator(reader);
        // Must be an ASSERT: it leaves the test when a record is missing, before the dereference
        // below.
        ASSERT_EQ(record != nullptr, c.made);
        if (c.made)
        {
            // Through a reference, typeid gives the dynamic class. This tells a plain
            // SNetworkEventData, as for type 21, from the derived record that type 15 needs.
            const SNetworkEventData &made = *record;
            EXPECT_EQ(typeid(made), *c.kind);
            EXPECT_EQ(record->Type, object["Type"].get_int());
        }
    }
}
}
