#pragma once

#include "Game/Objects/Profile/Badges/BadgeWinData.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

class CBasePositionableObject;
class CFont;
class CGameSystemPointers;
class CTextureManager;
struct SSpriteInfo;

// The four sizes a badge is drawn at.
enum eBadgeDisplayType : std::uint32_t
{
    BADGE_DISPLAY_NORMAL = 0,
    BADGE_DISPLAY_TINY = 1,
    BADGE_DISPLAY_SMALL = 2,
    BADGE_DISPLAY_LARGE = 3,
};

namespace NBadges
{
// The sprite sheet of a display size; the normal size's for any value of 4 or more.
std::string GetBadgeSheetName(std::uint32_t displayType);
// The badge's sprite at a display size, or null; a local (region) badge has none, it is shown as a flag.
SSpriteInfo *GetBadgeSpriteInfo(const SBadgeWinData &badge, CTextureManager *textures, CGameSystemPointers *pointers,
                                std::uint32_t displayType);
// A new object holding the badge's picture and, from a count of 2, its "x" count label; owned by the caller.
// Null (reported) for a badge without id, one whose type cannot be found, or one that cannot be drawn. Badges
// shown through their own layouts (region flags, open-tournament badges, ranked ladder badges at the normal
// and large sizes) are not drawn yet and give null with a log line.
CBasePositionableObject *GetBadgeDisplayObj(SBadgeWinData badge, CGameSystemPointers *pointers,
                                            boost::shared_ptr<CFont> rankFont, std::uint32_t displayType,
                                            std::uint64_t count, const std::string &fallbackCountry, bool animated);
} // namespace NBadges
