/*
 * Turns a match replay's details into the forms in which they leave the game, the JSON text of a
 * chat message and a web address, and decides whether a way to share is open. Nothing is kept
 * between calls: the replay settings are read afresh each time. An empty string is how both ToJSON
 * and ShareURL report that they have nothing to give.
 */
#include "Game/UI/Screens/Menu/ShareInfo.h"

#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Definitions/Settings/ReplaySettings.h"
#include "Platform/Shared/Core.h"
#include "Serialization/JSONArchive.h"
#include "Utilities/Strings/StringHelper.h"

#include <utf8.h>

std::string SShareInfo::ToJSON() const
{
    // The names are repaired on a copy, so the caller's record keeps its own bytes.
    SShareInfo copy = *this;
    for (std::string *name : {&copy.name_p1, &copy.name_p2})
        if (!utf8::is_valid(name->begin(), name->end()))
            *name = "Player";
    // The message's version is the whole number 1, which the archive's own root (a float) would write as "1.0".
    JSONArchive archive;
    std::string body;
    if (!archive.serialize_to_string(copy, -1.0f, body))
        return std::string();
    // The body is already a complete JSON object, so it is spliced in unquoted under the empty
    // key.
    return "{\"version\":1,\"\":" + body + "}";
}

namespace ReplaySharing
{
bool CanShare(CGameSystemPointers *bundle)
{
    const CPlayerProfileV1 *profile = bundle != nullptr ? bundle->m_pProfile : nullptr;
    // A missing bundle or profile counts as being in no clan; the other two channels can still
    // open sharing.
    const bool inClan = profile != nullptr && !profile->GetGuildID().empty();
    return Replays::Settings::sharing_copy_enabled || (Replays::Settings::sharing_clan_enabled && inClan) ||
           (Replays::Settings::sharing_select_enabled && CCore::IsShareSheetAvailable());
}

std::string PercentEncode(const std::string &text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The bytes are taken as unsigned, because a negative char would index outside kHex. "a/b"
    // gives "a%2Fb": 0x2F splits into 2 and 15.
    for (const unsigned char c : text)
    {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~')
            out += static_cast<char>(c);
        else
        {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string ShareURL(const std::string &matchId)
{
    const std::string &base = Replays::Settings::sharing_uri_base;
    if (!CVornSpecialEvents::IsAllowedURL(base))
        return {};
    return base + PercentEncode(matchId);
}

std::string DisplayURL(const std::string &url)
{
    return StringHelper::Replace(StringHelper::Replace(url, "https://", ""), "http://", "");
}
}
