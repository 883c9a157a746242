/*
 * Converts clan data between the web API's forms and the game's own, and answers questions about
 * members and ids. ParseGuildInfo copies the plain fields of a record and hands its tagline text
 * to SGuildCustomData::FromJSON, while ToJSON writes the same layout back through the shared
 * SCustomDataRecord. The status table serves both directions, and a text or value it lacks yields
 * a fallback rather than an error.
 */
#include "Game/Social/Guilds/GuildInfo.h"

#include "Networking/QXAPI/Impl/QXMessagesGuild.h"
#include "Networking/QXAPI/Modules/QXModuleGuild.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/DebugStream.h"
#include "Serialization/JSONArchive.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <utility>

namespace NGuild
{
namespace
{
constexpr std::array<std::pair<std::int32_t, const char *>, 4> kStatusTexts {{
    {EStatus::OPEN, "OPEN"},
    {EStatus::FILTERED, "FILTERED"},
    {EStatus::CLOSED, "CLOSED"},
    {EStatus::DISBANDED, "DISBANDED"},
}};

constexpr std::array<std::pair<std::int32_t, const char *>, 5> kRankTexts {{
    {EPermissions::PENDING, "PENDING"},
    {EPermissions::MEMBER, "MEMBER"},
    {EPermissions::OFFICER, "OFFICER"},
    {EPermissions::CO_LEADER, "CO-LEADER"},
    {EPermissions::LEADER, "LEADER"},
}};

bool IsIdCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-';
}

// The symbol's archive form: {"Layers": [...]}.
struct SSymbolRecord
{
    std::vector<std::string> layers;

    template <class Archive>
    void serialize(Archive &archive, float /*version*/)
    {
        archive &oArchiveRef("Layers", layers);
    }
};

// One member list for both reading and writing, so ToJSON and FromJSON cannot drift apart. After
// renaming a key here, data written under the old key would read as absent.
struct SCustomDataRecord
{
    std::string tagline;
    SSymbolRecord symbol;
    SBadgeWinData badge;

    template <class Archive>
    void serialize(Archive &archive, float /*version*/)
    {
        archive &oArchiveRef("Tagline", tagline) & oArchiveRef("Symbol", symbol) & oArchiveRef("MinBadge", badge);
    }
};

bool IsLocalPlayer(const SGuildMemberInfo &member, const std::string &localUserID)
{
    return !localUserID.empty() && member.sStats.QXID == localUserID;
}
} // namespace

std::string SGuildCustomData::ToJSON(int version) const
{
    SCustomDataRecord record;
    record.tagline = sTagline;
    record.symbol.layers.assign(sSymbol.layers.begin(), sSymbol.layers.end());
    record.badge = sMinBadge;
    std::string text;
    JSONArchive archive;
    if (!archive.serialize_to_string(record, -1.0f, text))
        return "{}";
    // The version goes in right after the opening brace, with a comma because the record's own
    // members follow: version 3 turns {"Tagline" into {"version":3,"Tagline".
    if (version >= 0 && !text.empty() && text.front() == '{')
        text.insert(1, "\"version\":" + std::to_string(version) + ",");
    return text;
}

bool SGuildCustomData::FromJSON(const std::string &text)
{
    // Filled from the current fields, so a member absent from the text is written back unchanged.
    SCustomDataRecord record;
    record.tagline = sTagline;
    record.symbol.layers.assign(sSymbol.layers.begin(), sSymbol.layers.end());
    record.badge = sMinBadge;
    try
    {
        JSONArchive archive;
        archive.Load(text);
        record.serialize(archive, 0.0f);
    }
    catch (const std::exception &)
    {
        // No field has been assigned yet, so a text that fails halfway leaves the object as it
        // was.
        return false;
    }
    sTagline = record.tagline;
    // The copy below does not grow sSymbol.layers, so the size is forced first: six names lose the
    // last two, and a single name gets empty ones after it.
    record.symbol.layers.resize(SGuildSymbol::kLayerCount);
    std::copy(record.symbol.layers.begin(), record.symbol.layers.end(), sSymbol.layers.begin());
    // An empty id passes this check. A refused one costs only the badge: the tagline and symbol
    // are kept and the result is still true.
    if (!IsIdCharacters(record.badge.id))
    {
        QX_PRINT("Clan badge id refused: not [A-Za-z0-9_-]");
        sMinBadge = SBadgeWinData();
    }
    else
        sMinBadge = record.badge;
    return true;
}

SGuildInfo ParseGuildInfo(const QXResponseGuildInfo &record)
{
    SGuildInfo guild;
    guild.sGuildID = record.guildID;
    guild.sGuildName = record.name;
    guild.sOwnerID = record.owner;
    guild.eStatus = StringToStatus(record.status);
    guild.iNumMembers = record.numMembers;
    guild.iMaxMembers = record.maximumMembers;
    guild.bFull = record.full;
    // The result is not needed: on false, sCustomData keeps the defaults it was built with.
    guild.sCustomData.FromJSON(record.tagline);
    return guild;
}

std::string ErrorCodeToString(std::int32_t code)
{
    const tErrorNames &names = GetErrorNames();
    const auto found = names.find(static_cast<eGuildError>(code));
    return code >= 0 && found != names.end() ? found->second : "INVALID";
}

EError::Enum ErrorCodeFromQXError(const QXError *error)
{
    // A plain cast, so EError and the type ErrorFromQXError returns must keep the same numbers.
    return static_cast<EError::Enum>(ErrorFromQXError(error));
}

std::string StatusToString(std::int32_t status)
{
    // Whole values are compared, not bits: a mask such as 3 (OPEN and FILTERED) finds no text and
    // gives "CLOSED".
    for (const auto &[value, text] : kStatusTexts)
        if (value == status)
            return text;
    return "CLOSED";
}

EStatus::Enum StringToStatus(const std::string &text)
{
    for (const auto &[value, name] : kStatusTexts)
        if (text == name)
            return static_cast<EStatus::Enum>(value);
    return EStatus::CLOSED;
}

std::string StatusToDisplayText(std::int32_t status)
{
    switch (status)
    {
    case EStatus::OPEN:
        return "Open";
    case EStatus::FILTERED:
        return "By Request";
    case EStatus::CLOSED:
        return "Closed";
    case EStatus::DISBANDED:
        return "Disbanded";
    default:
        return "";
    }
}

std::string PermissionsToString(std::int32_t permissions)
{
    for (const auto &[value, text] : kRankTexts)
        if (value == permissions)
            return text;
    return "UNKNOWN";
}

SGuildMemberInfo *FindMember(const std::string &memberID, SGuildInfo &guild)
{
    // Uses find because operator[] would add a member for an unknown id. The pointer holds until
    // that member is erased from the map.
    const auto found = guild.mMembers.find(memberID);
    return found != guild.mMembers.end() ? &found->second : nullptr;
}

const SGuildMemberInfo *FindMember(const std::string &memberID, const SGuildInfo &guild)
{
    const auto found = guild.mMembers.find(memberID);
    return found != guild.mMembers.end() ? &found->second : nullptr;
}

std::int32_t MemberPermissions(const std::string &memberID, const SGuildInfo &guild)
{
    const SGuildMemberInfo *member = FindMember(memberID, guild);
    return member != nullptr ? member->ePermissions : 0;
}

bool CompareMembers(const SGuildMemberInfo &a, const SGuildMemberInfo &b, const std::string &localUserID)
{
    // Rank outweighs contribution: an officer (440) with 10 comes before a member (8) with 900.
    // Two equal members end at the id test, which gives false both ways, as sorting requires.
    if (a.ePermissions != b.ePermissions)
        return a.ePermissions > b.ePermissions;
    if (a.iContribution != b.iContribution)
        return a.iContribution > b.iContribution;
    const bool aLocal = IsLocalPlayer(a, localUserID);
    const bool bLocal = IsLocalPlayer(b, localUserID);
    if (aLocal != bLocal)
        return aLocal;
    return a.sMemberID < b.sMemberID;
}

bool CompareMembers(const SGuildMemberInfo &a, const SGuildMemberInfo &b)
{
    return CompareMembers(a, b, QXSession::Instance()->GetUserID().qxapiID);
}

bool CompareMembersByContribution(const SGuildMemberInfo &a, const SGuildMemberInfo &b)
{
    if (a.iContribution != b.iContribution)
        return a.iContribution > b.iContribution;
    // Names that differ only in case tie, and neither comes first. The casts keep bytes above 127
    // from reaching tolower as negative values.
    return std::lexicographical_compare(a.sStats.Name.begin(), a.sStats.Name.end(), b.sStats.Name.begin(),
                                        b.sStats.Name.end(), [](char x, char y) {
                                            return std::tolower(static_cast<unsigned char>(x)) <
                                                   std::tolower(static_cast<unsigned char>(y));
                                        });
}

bool IsIdCharacters(const std::string &text)
{
    return std::all_of(text.begin(), text.end(), IsIdCharacter);
}

std::int64_t IdTimeSeconds(const std::string &id)
{
    // The length is tested first because begin() + 8 needs eight characters. Eight hex digits
    // cannot make stoull throw, and they fit in 32 bits: an id starting with 0000003c gives 60.
    if (id.size() < 8 || !std::all_of(id.begin(), id.begin() + 8,
                                      [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
        return 0;
    return static_cast<std::int64_t>(std::stoull(id.substr(0, 8), nullptr, 16));
}
} // namespace NGuild
