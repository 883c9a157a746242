/*
 * Turns a badge win into a sprite and, for repeated wins, a count label under one container. The
 * display type picks a row of the size table, which supplies the sheet, the sprite name form and
 * the label position. GetBadgeDisplayObj settles the badge's category first, since that decides
 * whether the badge is drawn and may carry a count, and then gets its picture through
 * GetBadgeSpriteInfo.
 */
#include "Game/Objects/UI/BadgeDisplay.h"

#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/Badges/Badges.h"
#include "Game/Objects/UI/ValueDisplay.h"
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
// One display size: spriteForm takes the badge id in its %s, and countX and countY place the count
// label within the container.
struct SBadgeSize
{
    const char *spriteForm;
    const char *sheet;
    float countX;
    float countY;
};

// Indexed by eBadgeDisplayType, so the rows must stay in the enum's order.
constexpr SBadgeSize kBadgeSizes[] = {{"badge_%s", "reward_badges", 10.0f, 10.0f},
                                      {"badge_tiny_%s", "reward_badges", 0.0f, 0.0f},
                                      {"badge_small_%s", "reward_badges", 0.0f, 0.0f},
                                      {"badge_large_%s", "large_badges", 0.0f, 0.0f}};
constexpr const char *kBadgeCountFont = "verodizu_24_black_stroke";

const SBadgeSize &BadgeSize(std::uint32_t displayType)
{
    // The 4 is the number of rows and has to change with the table. A display type of 7, for
    // example, reads the normal row.
    return kBadgeSizes[displayType < 4 ? displayType : BADGE_DISPLAY_NORMAL];
}

// The category the badge definitions give an id; an open-tournament id is never found this way.
std::int32_t FindBadgeCategory(const std::string &id, const CGameSystemPointers *pointers)
{
    if (id.empty() || pointers == nullptr)
        return NBadges::kBadgeCategory_Invalid;
    const std::int32_t category = pointers->m_badgeDefinitions.GetBadgeCategoryForID(id);
    // An open-tournament result becomes invalid, so a caller sees it as not found.
    return category == NBadges::kBadgeCategory_Open ? NBadges::kBadgeCategory_Invalid : category;
}
} // namespace

namespace NBadges
{
std::string GetBadgeSheetName(std::uint32_t displayType)
{
    return BadgeSize(displayType).sheet;
}

SSpriteInfo *GetBadgeSpriteInfo(const SBadgeWinData &badge, CTextureManager *textures, CGameSystemPointers *,
                                std::uint32_t displayType)
{
    if (displayType >= 4)
        QXAssert(false, "Invalid eBadgeDisplayType passed to GetBadgeSpriteInfo");
    // Matches "local" anywhere in the id, not only at its start.
    if (badge.id.find("local") != std::string::npos)
    {
        QXAssert(false, "Invalid (local) eBadgeID passed to GetBadgeSpriteInfo");
        return nullptr;
    }
    if (textures == nullptr)
        return nullptr;
    const SBadgeSize &size = BadgeSize(displayType);
    // With id "gold" at the tiny size this asks the "reward_badges" sheet for "badge_tiny_gold".
    return textures->GetSpriteInfoPtr(size.sheet, StringHelper::Format(size.spriteForm, badge.id.c_str()));
}

CBasePositionableObject *GetBadgeDisplayObj(SBadgeWinData badge, CGameSystemPointers *pointers,
                                            boost::shared_ptr<CFont>, std::uint32_t displayType,
                                            std::uint64_t count, const std::string &, bool)
{
    if (badge.id.empty())
    {
        QXAssert(false, "Can't display badge with no badge ID");
        return nullptr;
    }
    // The stored type is tried first; only when it gives no category is the id looked up in the
    // badge definitions.
    std::int32_t category = GetBadgeCategoryForType(badge.type);
    if (category == kBadgeCategory_Invalid)
    {
        QX_PRINT("Having to fix badge type for display, probably an old profile");
        category = FindBadgeCategory(badge.id, pointers);
        if (category == kBadgeCategory_Invalid)
            return nullptr;
        // The badge was passed by value, so the corrected type serves this call and does not reach
        // the caller's record.
        badge.type = GetBadgeCategoryName(category);
    }
    // A ladder badge with a negative rank, or one at the tiny or small size, is not caught here
    // and goes on to the ordinary sprite.
    const bool rankedLadder = category == kBadgeCategory_LadderRating && badge.rank >= 0 &&
                              (displayType == BADGE_DISPLAY_NORMAL || displayType == BADGE_DISPLAY_LARGE);
    if (category == kBadgeCategory_Open || category == kBadgeCategory_Region || rankedLadder)
    {
        QX_PRINT("Badge display: badges of type %s are not drawn at this size yet", badge.type.c_str());
        return nullptr;
    }
    // Without pointers the texture manager is null, so no sprite is found and the result is null.
    SSpriteInfo *sprite =
        GetBadgeSpriteInfo(badge, pointers != nullptr ? pointers->m_pTextureManager : nullptr, pointers, displayType);
    if (sprite == nullptr)
        return nullptr;
    // The unique_ptr owns the container until release hands it to the caller.
    auto container = std::make_unique<CBasePositionableObject>();
    container->AddChild(new CSprite(sprite));
    // Counts of 0 and 1 get no label, and neither does a ladder badge, whatever its count.
    if (count >= 2 && category != kBadgeCategory_LadderRating)
    {
        const boost::shared_ptr<CFont> font = pointers != nullptr && pointers->m_pFontManager != nullptr
                                                  ? pointers->m_pFontManager->GetFont(kBadgeCountFont)
                                                  : boost::shared_ptr<CFont>();
        auto *label = new CValueDisplay(static_cast<std::int64_t>(count), font, pointers, 0, CValueDisplay::kIconKeepsPlace,
                                        eValueDisplayType_Plain, "x", "", false);
        const SBadgeSize &size = BadgeSize(displayType);
        label->SetPosition(size.countX, size.countY);
        container->AddChild(label);
    }
    return container.release();
}
} // namespace NBadges
