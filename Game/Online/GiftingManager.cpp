/*
 * Polls the player's inbox channel and turns new gift messages into pending gifts on the profile.
 * Update sends one read at a time, and its answer arrives in ReadFinishedGiftChannel, which
 * filters the messages by stamp, type and sender. HandleGift then appends what ReadGifts parsed.
 * The helpers in GiftingRewards report a bad field by throwing CRewardError, which ReadGifts
 * catches for each reward separately. The profile's channel stamp ties it together: it goes out
 * with the read, decides which messages are new, and moves on after they are handled.
 */
#include "Game/Online/GiftingManager.h"

#include "BaseApplication/AppClass.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/GiftData.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Definitions/Settings/GiftingSettings.h"
#include "Networking/QXAPI/Modules/QXModulePubSub.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXModules.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

namespace GiftingRewards
{
// A reward that cannot be read; the text says why.
class CRewardError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The returned reference points into the object, so it is valid only while the parsed message
// lives.
const json_spirit::mValue &Required(const json_spirit::mObject &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end())
        throw CRewardError(std::string("\"") + key + "\" is missing");
    return found->second;
}

// Null means the key is absent. A key that is present with a JSON null still gives a pointer, and
// the typed readers then throw on it.
const json_spirit::mValue *Optional(const json_spirit::mObject &object, const char *key)
{
    const auto found = object.find(key);
    return found != object.end() ? &found->second : nullptr;
}

const json_spirit::mObject &AsObject(const json_spirit::mValue &value, const char *key)
{
    if (value.type() != json_spirit::obj_type)
        throw CRewardError(std::string("\"") + key + "\" is not an object");
    return value.get_obj();
}

std::string AsString(const json_spirit::mValue &value, const char *key)
{
    if (value.type() != json_spirit::str_type)
        throw CRewardError(std::string("\"") + key + "\" is not a string");
    return value.get_str();
}

bool AsBool(const json_spirit::mValue &value, const char *key)
{
    if (value.type() != json_spirit::bool_type)
        throw CRewardError(std::string("\"") + key + "\" is not a boolean");
    return value.get_bool();
}

std::int64_t AsInt64(const json_spirit::mValue &value, const char *key)
{
    // An integer held as unsigned is refused here whatever its size, so get_int64 is reached only
    // for values held as signed.
    if (value.type() != json_spirit::int_type || value.is_uint64())
        throw CRewardError(std::string("\"") + key + "\" is not a signed 64-bit integer");
    return value.get_int64();
}

std::int32_t AsInt32(const json_spirit::mValue &value, const char *key)
{
    const std::int64_t read = AsInt64(value, key);
    // The range is checked before the narrowing cast: 2147483647 passes, while 2147483648 throws
    // instead of wrapping to a negative amount.
    if (read < std::numeric_limits<std::int32_t>::min() || read > std::numeric_limits<std::int32_t>::max())
        throw CRewardError(std::string("\"") + key + "\" does not fit 32 bits");
    return static_cast<std::int32_t>(read);
}

std::uint64_t AsUInt64(const json_spirit::mValue &value, const char *key)
{
    // An integer held as signed is accepted when it is not negative: 5 passes, -1 throws instead
    // of becoming a huge unsigned number.
    if (value.type() != json_spirit::int_type || (!value.is_uint64() && value.get_int64() < 0))
        throw CRewardError(std::string("\"") + key + "\" is not an unsigned 64-bit integer");
    return value.get_uint64();
}

float AsFloat(const json_spirit::mValue &value, const char *key)
{
    // Whole numbers count as floats too, so 2 and 2.0 both read as 2.0f. Large integers are
    // rounded to what a float can hold.
    if (value.type() == json_spirit::real_type)
        return static_cast<float>(value.get_real());
    if (value.type() == json_spirit::int_type)
        return value.is_uint64() ? static_cast<float>(value.get_uint64()) : static_cast<float>(value.get_int64());
    throw CRewardError(std::string("\"") + key + "\" is not a number");
}

// Pairs a reward name with the setter it calls. T is the setter's exact parameter type, which is
// why the string table uses a const reference.
template <typename T> struct SReward
{
    const char *name;
    void (SGiftData::*set)(T);
};

// The strings are the names the messages carry and need not match the setter: "VornCore" sets the
// battle score. A new plain reward needs only a row in the table of its type.
constexpr SReward<std::int32_t> kInt32Rewards[] = {
    {"Medallions", &SGiftData::SetMedallions},     {"LossRemoval", &SGiftData::SetLossRemoval},
    {"Energy", &SGiftData::SetEnergy},             {"VornCore", &SGiftData::SetBattleScore},
    {"Wins", &SGiftData::SetWins},                 {"Losses", &SGiftData::SetLosses},
    {"RemoveAds", &SGiftData::SetRemoveAds},       {"ClubAccess", &SGiftData::SetClubAccess},
    {"ClubDailyAccess", &SGiftData::SetClubDailyAccess}, {"DeckSlot", &SGiftData::SetDeckSlot},
    {"WinsCard", &SGiftData::SetWinsCard},         {"LossesCard", &SGiftData::SetLossesCard},
    {"LossRemovalCard", &SGiftData::SetLossRemovalCard}, {"VORNSpin", &SGiftData::SetVORNSpin},
    {"Keys", &SGiftData::SetKeys},                 {"Prestige", &SGiftData::SetPrestige},
};
constexpr SReward<const std::string &> kStringRewards[] = {
    {"Card", &SGiftData::SetCard},
    {"ChatPack", &SGiftData::SetChatPack},
    {"TowerSkin", &SGiftData::SetTowerSkin},
    {"ProjectileSkin", &SGiftData::SetProjectileSkin},
    {"ZorbDecal", &SGiftData::SetZorbDecal},
    {"ZorbDecalBundle", &SGiftData::SetZorbDecalBundle},
    {"ProfileSkin", &SGiftData::SetProfileSkin},
    {"GuildSymbol", &SGiftData::SetGuildSymbol},
};
constexpr SReward<bool> kBoolRewards[] = {
    {"VORNSpinReset", &SGiftData::SetVORNSpinReset},
    {"ClearActiveTournament", &SGiftData::SetClearActiveTournament},
    {"ClearActiveOpenTournament", &SGiftData::SetClearActiveOpenTournament},
};
constexpr SReward<std::uint64_t> kUInt64Rewards[] = {
    {"OpenTokens", &SGiftData::SetOpenTokens},
    {"DavoZovere", &SGiftData::SetDavoZovere},
    {"PowerXP_Track", &SGiftData::SetPowerXP_Track},
    {"PowerXP_Tower", &SGiftData::SetPowerXP_Tower},
    {"PowerXP_Zorb", &SGiftData::SetPowerXP_Zorb},
    {"PowerXP_Sabotage", &SGiftData::SetPowerXP_Sabotage},
    {"PowerXP_Economy", &SGiftData::SetPowerXP_Economy},
    {"PowerXP_Universal", &SGiftData::SetPowerXP_Universal},
};
constexpr const char *kBadgePrefix = "badge_";
// The length of "badge_", six characters; it must change together with the prefix.
constexpr std::size_t kBadgeIdStart = 6;

// Compares the text of the names, case included. The result points into the static table, or is
// null when no row matches.
template <typename T, std::size_t tCount>
const SReward<T> *Find(const SReward<T> (&table)[tCount], const std::string &name)
{
    const auto found =
        std::find_if(std::begin(table), std::end(table), [&name](const SReward<T> &reward) { return name == reward.name; });
    return found != std::end(table) ? found : nullptr;
}

void ReadBadge(const std::string &name, const json_spirit::mObject &reward, SGiftData &gift)
{
    const json_spirit::mObject &value = AsObject(Required(reward, "value"), "value");
    const json_spirit::mValue *num = Optional(value, "num");
    const std::int64_t count = num != nullptr ? AsInt64(*num, "num") : 0;
    // A badge with no count leaves the gift untouched, and its other fields are not read or
    // checked.
    if (count == 0)
        return;
    const json_spirit::mValue *type = Optional(value, "type");
    const json_spirit::mValue *country = Optional(value, "country_code");
    const json_spirit::mValue *rank = Optional(value, "rank");
    const json_spirit::mValue *score = Optional(value, "score");
    SBadgeWinData badge;
    // For "badge_Gold" the id becomes "gold". ReadReward comes here only when the name contains
    // the prefix, so it has at least six characters and substr cannot throw.
    badge.id = StringHelper::ToLower(name.substr(kBadgeIdStart));
    badge.type = type != nullptr ? AsString(*type, "type") : std::string();
    badge.cc = StringHelper::ToUpper(country != nullptr ? AsString(*country, "country_code") : std::string());
    // The message's ranks count from 1.
    const std::int64_t oneBased = rank != nullptr ? AsInt64(*rank, "rank") : -1;
    // Ranks are stored from 0: 1 becomes 0 and 3 becomes 2. A missing, zero or negative rank
    // becomes -1.
    badge.rank = oneBased >= 0 ? oneBased - 1 : -1;
    badge.score = score != nullptr ? AsInt64(*score, "score") : 0;
    badge.count = count;
    gift.SetBadge(badge);
}

// Sets the one reward the element names; a name of no reward kind sets nothing.
void ReadReward(const std::string &name, const json_spirit::mObject &reward, SGiftData &gift)
{
    // The tables are tried before the names that need their own handling. For a table name, a
    // missing or wrongly typed value throws, so the reward is reported and not queued with a
    // default.
    if (const auto *entry = Find(kInt32Rewards, name))
        (gift.*entry->set)(AsInt32(Required(reward, "value"), "value"));
    else if (const auto *text = Find(kStringRewards, name))
        (gift.*text->set)(AsString(Required(reward, "value"), "value"));
    else if (const auto *flag = Find(kBoolRewards, name))
        (gift.*flag->set)(AsBool(Required(reward, "value"), "value"));
    else if (const auto *count = Find(kUInt64Rewards, name))
        (gift.*count->set)(AsUInt64(Required(reward, "value"), "value"));
    else if (name == "WarchestMult")
        gift.SetWarchestMult(AsFloat(Required(reward, "value"), "value"));
    else if (name == "ChatAccess")
    {
        // Unlike the table rewards, a missing or null value is no error here: it sets nothing.
        const json_spirit::mValue *value = Optional(reward, "value");
        if (value != nullptr && value->type() != json_spirit::null_type)
            gift.SetChatAccess(AsInt32(*value, "value"));
    }
    else if (name == "PowerXP_Multiplier")
    {
        const json_spirit::mObject &value = AsObject(Required(reward, "value"), "value");
        const json_spirit::mValue *wins = Optional(value, "PowerXP_MultiplierWins");
        const std::int32_t winCount = wins != nullptr ? AsInt32(*wins, "PowerXP_MultiplierWins") : 0;
        // Without a positive number of wins the multiplier is not set at all. With wins but no
        // multiplier value, 1.0 is used.
        if (winCount <= 0)
            return;
        const json_spirit::mValue *multiplier = Optional(value, "PowerXP_MultiplierValue");
        gift.SetPowerXPMultiplier(multiplier != nullptr ? AsFloat(*multiplier, "PowerXP_MultiplierValue") : 1.0f,
                                  winCount);
    }
    else if (name.find(kBadgePrefix) != std::string::npos)
        ReadBadge(name, reward, gift);
}
} // namespace GiftingRewards

// The shared pointer holds the manager's address and is owned by the manager alone. Its
// destruction expires the weak references held by read callbacks.
CGiftingManager::CGiftingManager() : m_alive(std::make_shared<CGiftingManager *>(this)) {}

CGiftingManager::~CGiftingManager() = default;

std::uint64_t CGiftingManager::ServerTimeMS() const
{
    if (m_serverClock)
        return m_serverClock();
    const std::int64_t now = QXManager::Instance()->GetServerTime();
    // A negative time would turn into a huge unsigned stamp that no later message could pass, so
    // it becomes 0.
    return now > 0 ? static_cast<std::uint64_t>(now) : 0;
}

void CGiftingManager::SaveProfile()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // A profile not loaded yet (a sign-in comes before the load) is not saved: the load replaces what was set on
    // it, and the next poll stamps the loaded one.
    if (profile == nullptr || !profile->IsValid())
        return;
    profile->MarkDirty();
    profile->Save(m_pSystemPointers->m_pFileIO, nullptr);
}

// Returns false both when a stamp exists and when there is no profile. In the latter case the
// caller's value stays as it was.
bool CGiftingManager::EnsureStamp(std::uint64_t &stamp)
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr)
        return false;
    stamp = profile->GetPubSubStamp(kInboxChannel);
    if (stamp != 0)
        return false;
    // 0 stands for "no stamp", so if the clock yields 0 the next call tries again.
    stamp = ServerTimeMS();
    profile->SetPubSubStamp(kInboxChannel, stamp);
    SaveProfile();
    return true;
}

void CGiftingManager::EnsureInboxStamp()
{
    std::uint64_t stamp = 0;
    EnsureStamp(stamp);
}

void CGiftingManager::Update(const GameTime &time)
{
    const std::int64_t now = static_cast<std::int64_t>(time.wallClock);
    // With the default interval, a poll at second 1000 holds off the next until second 1300.
    if (now < m_lastPoll + m_pollInterval)
        return;
    // Taken before the checks below, so a poll stopped by a closed session or missing connection
    // also waits a full interval before the next try, instead of trying again each frame.
    m_lastPoll = now;
    if (QXManager::Instance()->GetSession()->GetState() != QXSessionStateOpen)
        return;
    CApp *app = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pApp : nullptr;
    if (app != nullptr && app->GetConnectivity() == 0)
        return;
    if (m_readInFlight || m_pSystemPointers == nullptr || m_pSystemPointers->m_pProfile == nullptr)
        return;
    // Set before the read is sent. If a reader answered at once, setting it afterwards would undo
    // the reset in ReadFinishedGiftChannel and stop later polls.
    m_readInFlight = true;
    QXMessagePubsubRead read;
    read.channel = kInboxChannel;
    // The profile was checked above, so lastUpdated is filled here, with the old stamp or a new
    // one.
    EnsureStamp(read.lastUpdated);
    // The callback captures no raw pointer to the manager. Once the manager is gone the lock fails
    // and the answer is dropped.
    std::function<void(const QXError *, QXResponsePubsubUserRead)> finished =
        [alive = std::weak_ptr<CGiftingManager *>(m_alive)](const QXError *error, QXResponsePubsubUserRead response)
    {
        if (const std::shared_ptr<CGiftingManager *> manager = alive.lock())
            (*manager)->ReadFinishedGiftChannel(error, std::move(response));
    };
    // A reader that was set takes precedence, and the web-API module is then not looked up.
    if (m_reader)
    {
        m_reader(read, std::move(finished));
        return;
    }
    auto *pubSub = dynamic_cast<QXModulePubSub *>(QXManager::Instance()->GetModules()->GetModulePubSub());
    if (pubSub == nullptr)
    {
        // No read went out, so no callback will clear the flag; left set, it would block later
        // polls.
        m_readInFlight = false;
        QX_PRINT("Gift inbox: no pub/sub module to read the inbox");
        return;
    }
    pubSub->UserRead(read, std::move(finished));
}

void CGiftingManager::ReadFinishedGiftChannel(const QXError *error, QXResponsePubsubUserRead response)
{
    // Cleared ahead of the early returns, so a failed or empty answer does not block the next
    // poll.
    m_readInFlight = false;
    if (error != nullptr)
    {
        QX_PRINT("There was an error reading gift channel (%s): %s", error->type.c_str(), error->reason.c_str());
        // The stamp stays where it was, so the next poll asks for the same messages again.
        return;
    }
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    const std::vector<QXResponsePubsubUserReadChannelMessage> &messages = response.channel.messages;
    if (profile == nullptr || messages.empty())
        return;
    // The stamp moves only after the messages, to the newest one received: never past a message this answer
    // did not carry. A message not newer than the stamp was taken before.
    const std::uint64_t stamp = profile->GetPubSubStamp(kInboxChannel);
    std::uint64_t newest = stamp;
    for (const QXResponsePubsubUserReadChannelMessage &message : messages)
    {
        // Compared with the stamp from before the loop, not with newest, so the order of the
        // messages does not matter. With stamp 100 and messages at 130 and 120, both are taken and
        // newest ends at 130.
        if (message.createdAt <= stamp)
            continue;
        // Raised before the type, sender and payload checks, so a message passed over below is not
        // looked at again on the next poll.
        newest = std::max(newest, message.createdAt);
        if (message.type != kGiftMessageType)
            continue;
        if (!Gifting::Settings::IsTrustedSender(message.sender))
        {
            QX_PRINT("Gift inbox: message %s from sender \"%s\", who is not a trusted sender, passed over",
                     message.id.c_str(), message.sender.c_str());
            continue;
        }
        const QXResponsePubSubUserReadMessageType2 gift(message, response.channel.channel);
        // A payload that yields neither text nor rewards is treated as unreadable. One with text
        // but no rewards goes on and simply queues nothing.
        if (gift.message.empty() && gift.currencies.empty())
        {
            QX_PRINT("Gift inbox: the payload of message %s cannot be read; passed over", message.id.c_str());
            continue;
        }
        HandleGift(gift, message.createdAt);
    }
    // Nothing newer arrived, so the profile is not saved again.
    if (newest == stamp)
        return;
    // The gifts are already on the profile here, so the one save below writes them together with
    // the stamp.
    profile->SetPubSubStamp(kInboxChannel, newest);
    SaveProfile();
}

void CGiftingManager::HandleGift(const QXResponsePubSubUserReadMessageType2 &message, std::uint64_t createdAt)
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr)
        return;
    for (const SGiftData &gift : ReadGifts(message, createdAt))
        profile->AddPendingGift(gift);
}

std::vector<SGiftData> CGiftingManager::ReadGifts(const QXResponsePubSubUserReadMessageType2 &message,
                                                  std::uint64_t createdAt)
{
    using namespace GiftingRewards;
    std::vector<SGiftData> gifts;
    for (const json_spirit::mValue &element : message.currencies)
    {
        // Declared outside the try so the report can quote it. It is empty when the reward failed
        // before its name was read.
        std::string name;
        try
        {
            if (element.type() != json_spirit::obj_type)
                throw CRewardError("the reward is not an object");
            const json_spirit::mObject &reward = element.get_obj();
            name = AsString(Required(reward, "name"), "name");
            SGiftData gift;
            gift.SetTimestamp(createdAt);
            ReadReward(name, reward, gift);
            // An unknown name, a badge without a count or a multiplier without wins ends here:
            // skipped without a report.
            if (gift.IsEmpty())
                continue;
            gift.SetMsg(message.message);
            // Made last, when the reward, timestamp and message text are all in place for MakeId.
            gift.SetId(gift.MakeId());
            gifts.push_back(std::move(gift));
        }
        catch (const CRewardError &error)
        {
            // Only CRewardError is caught, and the loop goes on with the next reward. The named
            // string keeps the text alive while QXAssert uses it.
            const std::string report =
                "Error reading gift reward, last read name: '" + name + "', error info: " + error.what() + ", ";
            QXAssert(false, report.c_str());
        }
    }
    return gifts;
}
