/*
 * Holds the contents of a gift and turns them into JSON and back. Each setter stores a value and
 * marks its JSON key, and ToJSON writes only the marked keys, in the order of one table that
 * FromJSON also reads by. FromJSON checks the type and range of each member it knows and gives
 * back no gift at all if one does not fit. MakeId hashes the JSON text without the id, so the
 * table's order, the marks and the way numbers are written all enter the id.
 */
#include "Game/Match/Managers/GiftData.h"

#include "Platform/Shared/DebugStream.h"
#include "Utilities/Checksum/Digest.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"
#include "Utilities/Strings/StringHelper.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <variant>

namespace
{
// Numbers around the record's text in its id. They make the id a consistency check between the program's own
// builds (every device and version must use the same two), not a protection: anyone holding the program can
// compute an id.
constexpr std::uint32_t kGiftIdPrefix = 0x5a676966u;
constexpr std::uint32_t kGiftIdSuffix = 0x74496430u;

// This key is never written itself: its mark is the switch that lets ToJSON write the value and
// the wins.
constexpr const char *kMultiplierKey = "PowerXP_Multiplier";
constexpr const char *kMultiplierValueKey = "PowerXP_MultiplierValue";
constexpr const char *kMultiplierWinsKey = "PowerXP_MultiplierWins";

using tIntField = std::int32_t SGiftData::*;
using tUIntField = std::uint64_t SGiftData::*;
using tTextField = std::string SGiftData::*;
using tBoolField = bool SGiftData::*;
using tFloatField = float SGiftData::*;
using tBadgeTextField = std::string SBadgeWinData::*;
using tBadgeNumberField = long long SBadgeWinData::*;

// Pairs a JSON key with a pointer to the member that holds it. The pointer's type picks the check
// on reading and the form on writing, so a new field of an existing type needs only a table entry,
// a setter and its place in IsEmpty.
struct SGiftField
{
    const char *key;
    std::variant<tIntField, tUIntField, tTextField, tBoolField, tFloatField, tBadgeTextField, tBadgeNumberField> field;
};

// The keys in the writer's order, the pair of multiplier keys left out. "WarchestMult" is written truncated.
const std::array<SGiftField, 48> kGiftFields = {{
    {"title", &SGiftData::title},
    {"msg", &SGiftData::msg},
    {"timestamp", &SGiftData::timestamp},
    {"id", &SGiftData::id},
    {"Medallions", &SGiftData::medallions},
    {"LossRemoval", &SGiftData::lossRemoval},
    {"Energy", &SGiftData::energy},
    {"VornCore", &SGiftData::battleScore},
    {"Wins", &SGiftData::wins},
    {"Losses", &SGiftData::losses},
    {"RemoveAds", &SGiftData::removeAds},
    {"BadgeID", &SBadgeWinData::id},
    {"BadgeType", &SBadgeWinData::type},
    {"BadgeCC", &SBadgeWinData::cc},
    {"BadgeRank", &SBadgeWinData::rank},
    {"BadgeScore", &SBadgeWinData::score},
    {"BadgeNUM", &SBadgeWinData::count},
    {"ClubAccess", &SGiftData::clubAccess},
    {"ClubDailyAccess", &SGiftData::clubDailyAccess},
    {"Card", &SGiftData::card},
    {"DeckSlot", &SGiftData::deckSlot},
    {"WinsCard", &SGiftData::winsCard},
    {"LossesCard", &SGiftData::lossesCard},
    {"LossRemovalCard", &SGiftData::lossRemovalCard},
    {"VORNSpin", &SGiftData::vornSpin},
    {"VORNSpinReset", &SGiftData::vornSpinReset},
    {"ChatPack", &SGiftData::chatPack},
    {"TowerSkin", &SGiftData::towerSkin},
    {"ProjectileSkin", &SGiftData::projectileSkin},
    {"ZorbDecal", &SGiftData::zorbDecal},
    {"ZorbDecalBundle", &SGiftData::zorbDecalBundle},
    {"Keys", &SGiftData::keysReward},
    {"WarchestMult", &SGiftData::warchestMult},
    {"ProfileSkin", &SGiftData::profileSkin},
    {"GuildSymbol", &SGiftData::guildSymbol},
    {"ChatAccess", &SGiftData::chatAccess},
    {"Prestige", &SGiftData::prestige},
    {"ClearActiveTournament", &SGiftData::clearActiveTournament},
    {"ClearActiveOpenTournament", &SGiftData::clearActiveOpenTournament},
    {"OpenTokens", &SGiftData::openTokens},
    {"DavoZovere", &SGiftData::davoZovere},
    {"PowerXP_Track", &SGiftData::powerXPTrack},
    {"PowerXP_Tower", &SGiftData::powerXPTower},
    {"PowerXP_Zorb", &SGiftData::powerXPZorb},
    {"PowerXP_Sabotage", &SGiftData::powerXPSabotage},
    {"PowerXP_Economy", &SGiftData::powerXPEconomy},
    {"PowerXP_Universal", &SGiftData::powerXPUniversal},
    {"PowerXP_MultiplierWins", &SGiftData::powerXPMultiplierWins},
}};
// The last entry is read with the table but written after the multiplier's own check.
constexpr std::size_t kWrittenFieldCount = kGiftFields.size() - 1;

// A float written as a whole number, truncated toward zero and kept within 64 bits.
long long TruncatedWhole(float value)
{
    // NaN and values beyond 64 bits are handled first, because converting them to an integer is
    // undefined behaviour. 2.9 becomes 2 and -2.9 becomes -2.
    if (std::isnan(value))
        return 0;
    constexpr float kLimit = 9223372036854775808.0f; // 2^63
    // The limit itself is already one too many for a signed 64-bit number, hence >= here. -2^63
    // does fit, so the lower test is a plain <.
    if (value >= kLimit)
        return std::numeric_limits<long long>::max();
    if (value < -kLimit)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(value);
}

// Leaves by exception, so the readers can go on after their check as if the value fitted; FromJSON
// catches it.
[[noreturn]] void Refuse(const char *key, const json_spirit::mValue &value, const char *expected)
{
    throw std::runtime_error(StringHelper::Format("Gift refused: \"%s\" is %s, expected %s", key,
                                                  json_spirit::value_type_to_string(value.type()), expected));
}

std::int64_t ReadSigned(const char *key, const json_spirit::mValue &value, std::int64_t low, std::int64_t high,
                        const char *expected)
{
    // The order matters: type and unsigned storage are ruled out before get_int64 is asked. For a
    // 32-bit field 3000000000 is above 2147483647 and is refused rather than wrapped.
    if (value.type() != json_spirit::int_type || value.is_uint64() || value.get_int64() < low ||
        value.get_int64() > high)
        Refuse(key, value, expected);
    return value.get_int64();
}

std::uint64_t ReadUnsigned(const char *key, const json_spirit::mValue &value)
{
    // Without the sign test a -1 would turn into 18446744073709551615.
    if (value.type() != json_spirit::int_type || (!value.is_uint64() && value.get_int64() < 0))
        Refuse(key, value, "an unsigned 64-bit integer");
    return value.get_uint64();
}

float ReadFloat(const char *key, const json_spirit::mValue &value)
{
    // Whole numbers are accepted too, since a writer may put 2 for 2.0.
    if (value.type() != json_spirit::int_type && value.type() != json_spirit::real_type)
        Refuse(key, value, "a number");
    const double number =
        value.type() == json_spirit::real_type
            ? value.get_real()
            : (value.is_uint64() ? static_cast<double>(value.get_uint64()) : static_cast<double>(value.get_int64()));
    // Checked as a double, before narrowing: 1e39 is finite there but above the largest float,
    // about 3.4e38.
    if (!std::isfinite(number) || std::fabs(number) > FLT_MAX)
        Refuse(key, value, "a float");
    return static_cast<float>(number);
}

// Stores one present member into its field; throws when its type does not fit.
void ReadField(SGiftData &gift, const SGiftField &entry, const json_spirit::mValue &value)
{
    const char *key = entry.key;
    // The lambda is compiled once for each pointer type, and if constexpr keeps only the branch
    // that fits it; the last else is left with the badge's numbers.
    std::visit(
        [&](auto field)
        {
            using tField = decltype(field);
            // The limits handed over are those of the field, so the cast cannot lose anything.
            if constexpr (std::is_same_v<tField, tIntField>)
                gift.*field = static_cast<std::int32_t>(ReadSigned(key, value, std::numeric_limits<std::int32_t>::min(),
                                                                   std::numeric_limits<std::int32_t>::max(),
                                                                   "a signed 32-bit integer"));
            else if constexpr (std::is_same_v<tField, tUIntField>)
                gift.*field = ReadUnsigned(key, value);
            else if constexpr (std::is_same_v<tField, tTextField> || std::is_same_v<tField, tBadgeTextField>)
            {
                if (value.type() != json_spirit::str_type)
                    Refuse(key, value, "a string");
                // Badge pointers belong to SBadgeWinData and must be applied to gift.badge, not to
                // the gift.
                if constexpr (std::is_same_v<tField, tTextField>)
                    gift.*field = value.get_str();
                else
                    gift.badge.*field = value.get_str();
            }
            else if constexpr (std::is_same_v<tField, tBoolField>)
            {
                if (value.type() != json_spirit::bool_type)
                    Refuse(key, value, "a boolean");
                gift.*field = value.get_bool();
            }
            else if constexpr (std::is_same_v<tField, tFloatField>)
                gift.*field = ReadFloat(key, value);
            else
                gift.badge.*field = ReadSigned(key, value, std::numeric_limits<std::int64_t>::min(),
                                               std::numeric_limits<std::int64_t>::max(), "a signed 64-bit integer");
        },
        entry.field);
}

// Appends the field without looking at its mark; ToJSON has asked for that already. A float is
// written as a whole number, so 7.9 goes out as 7.
void WriteField(const SGiftData &gift, const SGiftField &entry, json_spirit::Object &out)
{
    std::visit(
        [&](auto field)
        {
            using tField = decltype(field);
            if constexpr (std::is_same_v<tField, tFloatField>)
                out.emplace_back(entry.key, TruncatedWhole(gift.*field));
            else if constexpr (std::is_same_v<tField, tBadgeTextField> || std::is_same_v<tField, tBadgeNumberField>)
                out.emplace_back(entry.key, gift.badge.*field);
            else
                out.emplace_back(entry.key, gift.*field);
        },
        entry.field);
}

// Pads with zeros to eight digits: 0x1f gives "0000001f".
std::string Hex8(std::uint32_t value) { return StringHelper::Format("%08x", static_cast<unsigned int>(value)); }
} // namespace

// All the setters work in this way: the value is stored and its key marked. The mark, not the
// value, decides what is written, so SetWins(0) still puts "Wins": 0 into the JSON. The marked
// text must equal the table's key letter for letter, or ToJSON would leave the field out.
void SGiftData::SetTitle(const std::string &value)
{
    title = value;
    Mark("title");
}
void SGiftData::SetMsg(const std::string &value)
{
    msg = value;
    Mark("msg");
}
void SGiftData::SetTimestamp(std::uint64_t value)
{
    timestamp = value;
    Mark("timestamp");
}
void SGiftData::SetId(const std::string &value)
{
    id = value;
    Mark("id");
}
void SGiftData::SetMedallions(std::int32_t value)
{
    medallions = value;
    Mark("Medallions");
}
void SGiftData::SetLossRemoval(std::int32_t value)
{
    lossRemoval = value;
    Mark("LossRemoval");
}
void SGiftData::SetEnergy(std::int32_t value)
{
    energy = value;
    Mark("Energy");
}
// Marked under "VornCore", the key the table gives this field, not under the member's name.
void SGiftData::SetBattleScore(std::int32_t value)
{
    battleScore = value;
    Mark("VornCore");
}
void SGiftData::SetWins(std::int32_t value)
{
    wins = value;
    Mark("Wins");
}
void SGiftData::SetLosses(std::int32_t value)
{
    losses = value;
    Mark("Losses");
}
void SGiftData::SetRemoveAds(std::int32_t value)
{
    removeAds = value;
    Mark("RemoveAds");
}
void SGiftData::SetClubAccess(std::int32_t value)
{
    clubAccess = value;
    Mark("ClubAccess");
}
void SGiftData::SetClubDailyAccess(std::int32_t value)
{
    clubDailyAccess = value;
    Mark("ClubDailyAccess");
}
void SGiftData::SetDeckSlot(std::int32_t value)
{
    deckSlot = value;
    Mark("DeckSlot");
}
void SGiftData::SetWinsCard(std::int32_t value)
{
    winsCard = value;
    Mark("WinsCard");
}
void SGiftData::SetLossesCard(std::int32_t value)
{
    lossesCard = value;
    Mark("LossesCard");
}
void SGiftData::SetLossRemovalCard(std::int32_t value)
{
    lossRemovalCard = value;
    Mark("LossRemovalCard");
}
void SGiftData::SetVORNSpin(std::int32_t value)
{
    vornSpin = value;
    Mark("VORNSpin");
}
// Stored in keysReward, because keys is the map of marks.
void SGiftData::SetKeys(std::int32_t value)
{
    keysReward = value;
    Mark("Keys");
}
void SGiftData::SetChatAccess(std::int32_t value)
{
    chatAccess = value;
    Mark("ChatAccess");
}
void SGiftData::SetPrestige(std::int32_t value)
{
    prestige = value;
    Mark("Prestige");
}
// Kept as 1 or 0, so IsEmpty can test it along with the integer rewards; false is marked and
// written too.
void SGiftData::SetVORNSpinReset(bool value)
{
    vornSpinReset = value ? 1 : 0;
    Mark("VORNSpinReset");
}
// The fraction lasts only in memory: 2.5 is written as 2 and is read back as 2.
void SGiftData::SetWarchestMult(float value)
{
    warchestMult = value;
    Mark("WarchestMult");
}
void SGiftData::SetCard(const std::string &value)
{
    card = value;
    Mark("Card");
}
void SGiftData::SetChatPack(const std::string &value)
{
    chatPack = value;
    Mark("ChatPack");
}
void SGiftData::SetTowerSkin(const std::string &value)
{
    towerSkin = value;
    Mark("TowerSkin");
}
void SGiftData::SetProjectileSkin(const std::string &value)
{
    projectileSkin = value;
    Mark("ProjectileSkin");
}
void SGiftData::SetZorbDecal(const std::string &value)
{
    zorbDecal = value;
    Mark("ZorbDecal");
}
void SGiftData::SetZorbDecalBundle(const std::string &value)
{
    zorbDecalBundle = value;
    Mark("ZorbDecalBundle");
}
void SGiftData::SetProfileSkin(const std::string &value)
{
    profileSkin = value;
    Mark("ProfileSkin");
}
void SGiftData::SetGuildSymbol(const std::string &value)
{
    guildSymbol = value;
    Mark("GuildSymbol");
}
// Passing false marks the key as well, so the JSON then holds an explicit false, while IsEmpty
// takes no notice of it.
void SGiftData::SetClearActiveTournament(bool value)
{
    clearActiveTournament = value;
    Mark("ClearActiveTournament");
}
void SGiftData::SetClearActiveOpenTournament(bool value)
{
    clearActiveOpenTournament = value;
    Mark("ClearActiveOpenTournament");
}
void SGiftData::SetOpenTokens(std::uint64_t value)
{
    openTokens = value;
    Mark("OpenTokens");
}
void SGiftData::SetDavoZovere(std::uint64_t value)
{
    davoZovere = value;
    Mark("DavoZovere");
}
void SGiftData::SetPowerXP_Track(std::uint64_t value)
{
    powerXPTrack = value;
    Mark("PowerXP_Track");
}
void SGiftData::SetPowerXP_Tower(std::uint64_t value)
{
    powerXPTower = value;
    Mark("PowerXP_Tower");
}
void SGiftData::SetPowerXP_Zorb(std::uint64_t value)
{
    powerXPZorb = value;
    Mark("PowerXP_Zorb");
}
void SGiftData::SetPowerXP_Sabotage(std::uint64_t value)
{
    powerXPSabotage = value;
    Mark("PowerXP_Sabotage");
}
void SGiftData::SetPowerXP_Economy(std::uint64_t value)
{
    powerXPEconomy = value;
    Mark("PowerXP_Economy");
}
void SGiftData::SetPowerXP_Universal(std::uint64_t value)
{
    powerXPUniversal = value;
    Mark("PowerXP_Universal");
}

// Value and wins go together: with any of the three marks lacking, ToJSON would drop one part or
// the whole pair.
void SGiftData::SetPowerXPMultiplier(float value, std::int32_t winCount)
{
    powerXPMultiplierValue = value;
    powerXPMultiplierWins = winCount;
    Mark(kMultiplierKey);
    Mark(kMultiplierValueKey);
    Mark(kMultiplierWinsKey);
}

// Copies the whole badge and marks its six keys, including those whose value is empty or 0. A
// badge field added to the table needs its key in this list too.
void SGiftData::SetBadge(const SBadgeWinData &value)
{
    badge = value;
    for (const char *key : {"BadgeID", "BadgeType", "BadgeCC", "BadgeRank", "BadgeScore", "BadgeNUM"})
        Mark(key);
}

bool SGiftData::IsSet(const std::string &key) const
{
    // Uses find, as operator[] would add an entry and is not available on a const map; a key that
    // was never marked counts as not set.
    const auto found = keys.find(key);
    return found != keys.end() && found->second;
}

// Looks at the values and ignores the marks: after SetWins(0) alone the gift is empty although
// ToJSON writes a member. Title, message, timestamp and id are no rewards and do not count.
bool SGiftData::IsEmpty() const
{
    // Compared with 0 rather than tested for being positive, so a reward of -5 also makes the gift
    // not empty.
    const std::int32_t signedRewards[] = {medallions, lossRemoval, energy,          battleScore,     wins,
                                          losses,     removeAds,   clubAccess,      clubDailyAccess, deckSlot,
                                          winsCard,   lossesCard,  lossRemovalCard, vornSpin,        vornSpinReset,
                                          keysReward, chatAccess,  prestige};
    for (std::int32_t reward : signedRewards)
        if (reward != 0)
            return false;
    const std::string *textRewards[] = {&card,      &profileSkin,    &guildSymbol, &chatPack,
                                        &towerSkin, &projectileSkin, &zorbDecal,   &zorbDecalBundle};
    for (const std::string *reward : textRewards)
        if (!reward->empty())
            return false;
    const std::uint64_t unsignedRewards[] = {openTokens,      powerXPTrack,   powerXPTower,     powerXPZorb,
                                             powerXPSabotage, powerXPEconomy, powerXPUniversal, davoZovere};
    for (std::uint64_t reward : unsignedRewards)
        if (reward != 0)
            return false;
    // The count speaks for the whole badge and the wins for the multiplier: a badge with an id but
    // count 0, or a multiplier of 2 for 0 wins, leaves the gift empty.
    return warchestMult == 0.0f && !clearActiveTournament && !clearActiveOpenTournament && badge.count == 0 &&
           powerXPMultiplierWins == 0;
}

// The members come out in table order, not in the order the setters were called, so two gifts with
// the same marks and values give the same text and the same id.
json_spirit::Object SGiftData::ToJSON(bool withId) const
{
    json_spirit::Object out;
    // Stops one entry short, at 47 of 48, so that the multiplier's wins are not written twice.
    for (std::size_t index = 0; index < kWrittenFieldCount; ++index)
    {
        const SGiftField &entry = kGiftFields[index];
        // The string_view compares the letters; comparing two const char pointers would compare
        // addresses.
        if (IsSet(entry.key) && (withId || std::string_view(entry.key) != "id"))
            WriteField(*this, entry, out);
    }
    // Wins first, then the value. MakeId hashes this text, so swapping the two would change the id
    // of each gift with a multiplier.
    if (IsSet(kMultiplierKey))
    {
        if (IsSet(kMultiplierWinsKey))
            out.emplace_back(kMultiplierWinsKey, powerXPMultiplierWins);
        // Written as a real number with its fraction, unlike the floats of the table: 1.5 stays
        // 1.5.
        if (IsSet(kMultiplierValueKey))
            out.emplace_back(kMultiplierValueKey, static_cast<double>(powerXPMultiplierValue));
    }
    return out;
}

// Reads the members the table knows and passes over other keys without an error. One member of the
// wrong type or range refuses the whole gift, so a caller never receives one that is partly
// filled.
std::optional<SGiftData> SGiftData::FromJSON(const json_spirit::mObject &object)
{
    SGiftData gift;
    try
    {
        // The value before the wins, as older builds read them.
        const auto value = object.find(kMultiplierValueKey);
        // Null is treated like a missing member: the field keeps its default and gets no mark.
        if (value != object.end() && !value->second.is_null())
        {
            gift.powerXPMultiplierValue = ReadFloat(kMultiplierValueKey, value->second);
            gift.Mark(kMultiplierValueKey);
        }
        for (const SGiftField &entry : kGiftFields)
        {
            const auto found = object.find(entry.key);
            if (found == object.end() || found->second.is_null())
                continue;
            // Stored before it is marked: a value that is refused throws here and its key is never
            // marked.
            ReadField(gift, entry, found->second);
            gift.Mark(entry.key);
        }
    }
    catch (const std::exception &error)
    {
        // The text comes from outside and may contain percent signs, so it is passed as an
        // argument and not as the format.
        QX_PRINT("%s", error.what());
        return std::nullopt;
    }
    // Both halves must be present. A gift that came with the wins alone keeps them in its field,
    // but ToJSON will not write them again.
    if (gift.IsSet(kMultiplierValueKey) && gift.IsSet(kMultiplierWinsKey))
        gift.Mark(kMultiplierKey);
    return gift;
}

// Gives the MD5, in hex, of the gift's JSON text between the two numbers. A field that is marked
// with 0 appears in the text and one without a mark does not, so the two give different ids.
std::string SGiftData::MakeId() const
{
    const SGiftData copy = *this;
    // The id is left out, as it cannot be part of the text it is computed from; a gift therefore
    // gives the same result before and after SetId.
    const std::string text = json_spirit::write(json_spirit::Value(copy.ToJSON(false)));
    return Md5Hex(Hex8(kGiftIdPrefix) + text + Hex8(kGiftIdSuffix));
}
