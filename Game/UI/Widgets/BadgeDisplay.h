#pragma once

#include "Game/Profile/Badges/BadgeWinData.h"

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
// A new object holding the badge's picture (its sprite, or for region, open-tournament and ranked ladder badges
// its layout) and, from a count of 2, its "x" count label (never on a ladder badge); owned by the caller. Null
// for a badge without id, an id outside [A-Za-z0-9_-] (logged, no file read), a type that cannot be found, or a
// badge that cannot be drawn (a region badge without a country of the table, a missing layout).
CBasePositionableObject *GetBadgeDisplayObj(SBadgeWinData badge, CGameSystemPointers *pointers,
                                            boost::shared_ptr<CFont> rankFont, std::uint32_t displayType,
                                            std::uint64_t count, const std::string &fallbackCountry, bool animated);
} // namespace NBadges
