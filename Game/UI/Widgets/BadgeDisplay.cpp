/*
 * Turns a badge win into a drawable object: the id is checked, the type settled, and then one of
 * four branches fills a container with an open-tournament layout, a ladder layout and its rank, a
 * region layout and its flag, or a plain sprite. A table indexed by display type supplies name
 * patterns, scale and label position. The container stays in a unique_ptr until it is released to
 * the caller, so each early null return also deletes the parts added so far.
 */
#include "Game/UI/Widgets/BadgeDisplay.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/Badges/Badges.h"
#include "Game/Profile/PlayerStats.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Graphics/Sprites/Sprite.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Strings/StringHelper.h"

#include <memory>

namespace
{
// One row per eBadgeDisplayType value, in the enum's order, because BadgeSize indexes the table
// with the raw number. The two forms take the badge id in place of %s; openScale serves only the
// QX_OPEN branch, countX and countY only the count label.
struct SBadgeSize
{
    const char *spriteForm;
    const char *sheet;
    const char *layoutForm;
    float openScale;
    float countX;
    float countY;
};

constexpr SBadgeSize kBadgeSizes[] = {{"badge_%s", "reward_badges", "%s.json", 0.75f, 10.0f, 10.0f},
                                      {"badge_tiny_%s", "reward_badges", "%s_tiny.json", 0.2f, 0.0f, 0.0f},
                                      {"badge_small_%s", "reward_badges", "%s_small.json", 0.41f, 0.0f, 0.0f},
                                      {"badge_large_%s", "large_badges", "%s_large.json", 1.0f, 0.0f, 0.0f}};
constexpr const char *kBadgeCountFont = "verodizu_24_black_stroke";
constexpr const char *kLeaderboardBadgeLayouts = "Assets/JSON/UILayout/Leaderboards/";
constexpr const char *kOpenBadgeLayouts = "Assets/JSON/UILayout/QX Open/Badges/";
constexpr const char *kBadgeFlagPrefix = "flag_";
// Id of the layout part that receives the country's flag; a region layout without it yields no
// badge.
constexpr int kBadgeFlagPart = 1;
// The rank of a ladder badge: its place and scale at the large and the normal size.
constexpr float kLargeBadgeRankY = 21.0f;
constexpr float kNormalBadgeRankY = 13.0f;
constexpr float kNormalBadgeRankScale = 0.75f;

// A container given up on takes its children with it.
struct SDeleteBadgeTree
{
    void operator()(CBasePositionableObject *container) const
    {
        container->DeleteChildren();
        delete container;
    }
};

const SBadgeSize &BadgeSize(std::uint32_t displayType)
{
    // Values past the table use the normal row, so the index stays within its four entries.
    return kBadgeSizes[displayType < 4 ? displayType : BADGE_DISPLAY_NORMAL];
}

// Badge ids come from other players and servers and become file and sprite names.
bool IsSafeBadgeID(const std::string &id)
{
    // An empty id passes, since there is no character to reject; GetBadgeDisplayObj turns that
    // case away earlier. Dots and slashes are not allowed, so an id cannot name another folder or
    // bring its own extension.
    for (const char c : id)
    {
        const bool allowed =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!allowed)
            return false;
    }
    return true;
}

// A compound of the layout; null without a texture manager or a layout.
CCompoundSprite *LoadBadgeLayout(CGameSystemPointers *pointers, const char *folder, const std::string &name, bool keep)
{
    CTextureManager *textures = pointers != nullptr ? pointers->m_pTextureManager : nullptr;
    SCompoundSprite *layout = textures != nullptr ? textures->LoadCompound(folder, name, keep) : nullptr;
    if (layout == nullptr)
        return nullptr;
    return new CCompoundSprite(CVec2(0.0f, 0.0f), layout, nullptr);
}
} // namespace

namespace NBadges
{
std::string GetBadgeSheetName(std::uint32_t displayType) { return BadgeSize(displayType).sheet; }

SSpriteInfo *GetBadgeSpriteInfo(const SBadgeWinData &badge, CTextureManager *textures, CGameSystemPointers *,
                                std::uint32_t displayType)
{
    if (displayType >= 4)
        QXAssert(false, "Invalid eBadgeDisplayType passed to GetBadgeSpriteInfo");
    // The search matches anywhere in the id, so both "local_x" and "x_local" return null.
    if (badge.id.find("local") != std::string::npos)
    {
        QXAssert(false, "Invalid (local) eBadgeID passed to GetBadgeSpriteInfo");
        return nullptr;
    }
    // The characters are checked here as well because this function can be called without going
    // through GetBadgeDisplayObj.
    if (textures == nullptr || !IsSafeBadgeID(badge.id))
        return nullptr;
    const SBadgeSize &size = BadgeSize(displayType);
    // For the id "gold" at the large size this looks up "badge_large_gold" in the sheet
    // "large_badges".
    return textures->GetSpriteInfoPtr(size.sheet, StringHelper::Format(size.spriteForm, badge.id.c_str()));
}

CBasePositionableObject *GetBadgeDisplayObj(SBadgeWinData badge, CGameSystemPointers *pointers,
                                            boost::shared_ptr<CFont> rankFont, std::uint32_t displayType,
                                            std::uint64_t count, const std::string &fallbackCountry, bool animated)
{
    if (badge.id.empty())
    {
        QXAssert(false, "Can't display badge with no badge ID");
        return nullptr;
    }
    if (!IsSafeBadgeID(badge.id))
    {
        // Not echoed: it may be anything.
        QX_PRINT("Badge display: refused a badge id of %zu characters outside [A-Za-z0-9_-]", badge.id.size());
        return nullptr;
    }
    std::int32_t type = GetBadgeType(badge);
    if (type == INVALID_BADGE_TYPE)
    {
        QX_PRINT("Having to fix badge type for display, probably an old profile");
        type = FindBadgeType(badge.id, pointers);
        if (type == INVALID_BADGE_TYPE)
            return nullptr;
        // The found type is written back as a name because the QX_OPEN branch builds its file name
        // from badge.type. The badge was passed by value, so the caller's copy keeps its old type.
        badge.type = GetBadgeTypeName(type);
    }
    const SBadgeSize &size = BadgeSize(displayType);
    std::unique_ptr<CBasePositionableObject, SDeleteBadgeTree> container(new CBasePositionableObject());
    if (type == QX_OPEN)
    {
        // The id "cup" gives "cup-", then the type name, then "_anim.json" or ".json".
        const std::string name =
            StringHelper::Format(animated ? "%s-%s_anim.json" : "%s-%s.json", badge.id.c_str(), badge.type.c_str());
        CCompoundSprite *layout = LoadBadgeLayout(pointers, kOpenBadgeLayouts, name, false);
        if (layout == nullptr)
            return nullptr;
        // An out-of-range display type is drawn at full scale here, not at the 0.75 of the
        // fallback row.
        const float scale = displayType < 4 ? size.openScale : 1.0f;
        layout->SetScale(scale, scale);
        container->AddChild(layout);
    }
    else if (type == LADDER_RATING && badge.rank >= 0 &&
             (displayType == BADGE_DISPLAY_NORMAL || displayType == BADGE_DISPLAY_LARGE))
    {
        // Reached only with a rank and at the normal or large size. A ladder badge with a negative
        // rank, or at any other size, drops to the plain sprite branch at the end.
        CCompoundSprite *layout = LoadBadgeLayout(pointers, kLeaderboardBadgeLayouts,
                                                  StringHelper::Format(size.layoutForm, badge.id.c_str()), true);
        if (layout == nullptr)
            return nullptr;
        container->AddChild(layout);
        // The stored rank counts from 0, so 0 is shown as 1.
        auto *rank = new CValueDisplay(badge.rank + 1, rankFont, pointers, CValueDisplay::kAlignCentre,
                                       CValueDisplay::kIconKeepsPlace, eValueDisplayType_Grouped, "", "", false);
        const bool large = displayType == BADGE_DISPLAY_LARGE;
        rank->SetPosition(0.0f, large ? kLargeBadgeRankY : kNormalBadgeRankY);
        const float scale = large ? 1.0f : kNormalBadgeRankScale;
        rank->SetScale(scale, scale);
        container->AddChild(rank);
        // A ladder badge never gets a count label.
        return container.release();
    }
    else if (type == REGION)
    {
        // For an id "north" with no suffix to strip, the normal size loads "north_flag.json" and
        // the tiny size "north_flag_tiny.json".
        const std::string name = StringHelper::Format(size.layoutForm, (StripLocalSuffix(badge.id) + "_flag").c_str());
        CCompoundSprite *layout = LoadBadgeLayout(pointers, kLeaderboardBadgeLayouts, name, true);
        if (layout == nullptr)
            return nullptr;
        container->AddChild(layout);
        CSprite *flag = layout->FindPartById(kBadgeFlagPart);
        // The badge's own country code wins; the fallback is used only when that code is empty.
        const std::string code = badge.cc.empty() ? fallbackCountry : badge.cc;
        // Codes map to flags only through the country table.
        const std::string country = code.empty() ? std::string() : NPlayerStats::GetCountryName(code);
        // The layout already belongs to the container, so giving up here deletes both.
        if (flag == nullptr || country.empty())
            return nullptr;
        // The pointers need no test at this point: LoadBadgeLayout returns a layout only when the
        // texture manager exists.
        flag->SetSpriteInfo(pointers->m_pTextureManager->GetSpriteInfoPtr(NPlayerStats::GetCountryFlagSheetName(),
                                                                          kBadgeFlagPrefix + country),
                            true);
    }
    else
    {
        SSpriteInfo *sprite = GetBadgeSpriteInfo(badge, pointers != nullptr ? pointers->m_pTextureManager : nullptr,
                                                 pointers, displayType);
        if (sprite == nullptr)
            return nullptr;
        container->AddChild(new CSprite(sprite));
    }
    // A ladder badge never gets a count label.
    if (count >= 2 && type != LADDER_RATING)
    {
        const boost::shared_ptr<CFont> font = pointers != nullptr && pointers->m_pFontManager != nullptr
                                                  ? pointers->m_pFontManager->GetFont(kBadgeCountFont)
                                                  : boost::shared_ptr<CFont>();
        auto *label = new CValueDisplay(static_cast<std::int64_t>(count), font, pointers, CValueDisplay::kAlignCentre,
                                        CValueDisplay::kIconKeepsPlace, eValueDisplayType_Plain, "x", "", false);
        // Only the normal size shifts the label, by 10 on both axes; the other three leave it at
        // the container's origin.
        label->SetPosition(size.countX, size.countY);
        container->AddChild(label);
    }
    return container.release();
}
} // namespace NBadges
