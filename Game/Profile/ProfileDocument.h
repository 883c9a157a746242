#pragma once

// The profile document's field tables and the section readers and writers built from them. Each section is
// one table of fields (key, JSON form, how a load treats it); the generic reader and writer walk the table,
// and fields whose form is a list or map carry their own read and write functions.

#include "Game/Profile/PlayerProfileRecords.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <set>
#include <string>
#include <variant>
#include <vector>

class CFlagStringConvertor;
class CPlayerProfileV1;

namespace ProfileDocument
{
// How a load treats a field.
enum class eFieldLoad : std::uint8_t
{
    Required,     // missing: JSON_PropertyException
    Optional,     // missing: the profile's value stays
    FreshDefault, // missing: the fresh profile's value
    WriteOnly,    // written, never read
};

// What a section reader needs besides the profile, and what it hands on to the later checks.
struct SReadState
{
    CPlayerProfileV1 *profile = nullptr;
    const CFlagStringConvertor *towerNames = nullptr;
    // The version of the program that wrote the document.
    std::int32_t documentVersion = 0;
    // "StreamID" as the document gave it.
    std::string streamID;
    // The seven digest counters as they stood right after "Levels" was read.
    SProfileLevels levelsAfterRead;
    // Whether the document's own "Premiums" list names "ClubRoomEntry".
    bool documentClubRoomEntry = false;
    // The chat-pack list lacked pack 0 and was repaired; reported once the load succeeds.
    bool chatPackFixed = false;
};

struct SWriteState
{
    CPlayerProfileV1 *profile = nullptr;
    const CFlagStringConvertor *towerNames = nullptr;
    // Tower types without a name, left out of the document; a save must not go on with any.
    std::vector<std::uint64_t> unnamedTowerTypes;
};

// A list or map field: reads a present value, writes the whole value.
struct SCustomField
{
    // Given a present value; the key names it in errors.
    void (*read)(const char *key, const json_spirit::mValue &value, SReadState &state, std::int32_t arg);
    // Null: the field is read only (an older document's key). A null value leaves the member out.
    json_spirit::Value (*write)(SWriteState &state, std::int32_t arg);
    // Null: a missing optional value changes nothing.
    void (*readMissing)(SReadState &state, std::int32_t arg) = nullptr;
    std::int32_t arg = 0;
};

template <class Group>
using tFieldMember =
    std::variant<std::uint64_t Group::*, std::int64_t Group::*, std::int32_t Group::*, bool Group::*,
                 std::string Group::*, std::set<std::string> Group::*, std::vector<std::string> Group::*, SCustomField>;

// One member of a section. Integers: an unsigned member takes any JSON integer (a negative one keeps its bits),
// a 32-bit member takes the low 32 bits, and a real where an integer is expected is a type error. Texts: a set
// is added to, a list replaced.
template <class Group> struct SField
{
    const char *key;
    tFieldMember<Group> member;
    eFieldLoad load = eFieldLoad::Optional;
    // Fields are read in ascending order of it (ties in table order); the table itself is in writing order.
    std::int32_t readOrder = 0;
    // A 32-bit member written as its unsigned bit pattern.
    bool writeUnsigned = false;
    // When missing, the value that this other field of the group has just been given.
    const char *fallbackKey = nullptr;
};

// Throwing helpers with the property reader's texts.
[[noreturn]] void ThrowMissing(const std::string &key);
[[noreturn]] void ThrowMistyped(const std::string &key);
const json_spirit::mObject &RequireObject(const json_spirit::mObject &parent, const std::string &key);
const json_spirit::mArray &AsArray(const json_spirit::mValue &value, const std::string &key);
const json_spirit::mObject &AsObject(const json_spirit::mValue &value, const std::string &key);
std::string GetString(const json_spirit::mObject &object, const std::string &key);
std::int64_t GetSigned(const json_spirit::mObject &object, const std::string &key);
std::uint64_t GetUnsigned(const json_spirit::mObject &object, const std::string &key);
bool GetBool(const json_spirit::mObject &object, const std::string &key);
double GetReal(const json_spirit::mObject &object, const std::string &key);

// The section tables, in writing order.
const std::vector<SField<SProfileLevels>> &LevelsFields();
const std::vector<SField<SProfileItems>> &ItemsFields();
const std::vector<SField<SProfileUnlocks>> &UnlocksFields();
const std::vector<SField<SProfileTracking>> &TrackingFields();
const std::vector<SField<SProfileFeatures>> &FeaturesFields();
// "QXGifts" to "DateTime"; members of other groups and of the profile are custom fields.
const std::vector<SField<SProfileSocial>> &SocialFields();

// Section writers: each appends its members to the top-level object.
void WriteLevels(json_spirit::Object &document, SWriteState &state);
void WriteItems(json_spirit::Object &document, SWriteState &state);
void WriteUnlocks(json_spirit::Object &document, SWriteState &state);
void WriteTracking(json_spirit::Object &document, SWriteState &state);
void WriteFeatures(json_spirit::Object &document, SWriteState &state);
// Also sets the profile's "DateTime" to the time of this write.
void WriteSocial(json_spirit::Object &document, SWriteState &state);

// Section readers over the top-level object; they throw JSON_PropertyException on a refused member.
void ReadLevels(const json_spirit::mObject &document, SReadState &state);
void ReadUnlocks(const json_spirit::mObject &document, SReadState &state);
void ReadItems(const json_spirit::mObject &document, SReadState &state);
void ReadUpgrades(const json_spirit::mObject &document, SReadState &state);
void ReadTracking(const json_spirit::mObject &document, SReadState &state);
// Also reads "AdTimer", just before "PubSubStamps".
void ReadFeatures(const json_spirit::mObject &document, SReadState &state);
// "AdTimer", which the features read just before "PubSubStamps".
void ReadAdTimer(const json_spirit::mObject &document, SReadState &state);
// Runs the unlock pass of earned cards after the card members.
void ReadSocial(const json_spirit::mObject &document, SReadState &state);

// The fixed texts of the integrity digest. They must never change once shipped.
namespace Digest
{
inline constexpr const char *kPrefix = "zs1-";
inline constexpr char kSeparator = ';';
inline constexpr const char *kLeadingMarker = "ZorbsProfile";
inline constexpr const char *kFlagSetMarker = "CR";
inline constexpr const char *kFlagClearMarker = "NC";
inline constexpr const char *kTrailingMarker = "ProfileEnd";
} // namespace Digest

// The profile id that counts as none.
inline constexpr const char *kSentinelProfileId = "00000000000000000000000000000000";
} // namespace ProfileDocument
