/*
 * Takes a page's parent screen and tournament record from its screen data, and supplies the
 * panels, panel backgrounds and restricted-tower grids drawn from them. Init has to run before
 * those helpers, because it fills the theme strings that select sheets, prefixes and layout
 * folders; while they are empty the ordinary look is used. Restricted towers travel as a 64-bit
 * mask with one bit per tower, which the grid builder turns into list items and
 * ApplyRestrictedTowers then marks on them.
 */
#include "Game/UI/Screens/Menu/Tournaments/TournamentSubScreen.h"

#include "Game/UI/Screens/Menu/Tournaments/TournamentFrame.h"

#include "Game/Social/Tournaments/TournamentStructs.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Definitions/Factories/TowerInfo.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/UI/Widgets/SaturationShader.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenManager.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen.h"
#include "Game/Definitions/Data/GameValues.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/NineSlice.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Sprites/Sprite.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Font/TextObject.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Platform/Shared/Assert.h"

#include <algorithm>
#include <cmath>
#include <bit>

namespace TournamentPageParts
{
constexpr const char *kOrdinarySheet = "lobby_screen";
constexpr const char *kOrdinaryPrefix = "notes_";
constexpr const char *kThemedPrefix = "panel_";
}
using namespace TournamentPageParts;

CTournamentSubScreen::CTournamentSubScreen(const std::string &name, CGameSystemPointers *bundle)
    : CZorbsBaseScreen(name, bundle)
{
}

CTournamentSubScreen::~CTournamentSubScreen() = default;

void CTournamentSubScreen::RequestAssets()
{
    StartUsingAsset(CAssetBag::eAssetType_Texture, kOrdinarySheet);
    StartUsingAsset(CAssetBag::eAssetType_Font, kHeadingFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, kInfoFont);
}

void CTournamentSubScreen::Init(IScreenData *data)
{
    // Null data also ends in the rejection below, since dynamic_cast of a null pointer gives null.
    // The members are assigned only after that check, so a rejected page keeps both pointers null
    // and IsUsable() stays false.
    CBaseScreen::Init(data);
    auto *pageData = dynamic_cast<STournamentSubScreenData *>(data);
    if (pageData == nullptr || pageData->parent == nullptr || pageData->tournament == nullptr)
    {
        QXAssert(false, "Bad screen data");
        // Not usable without its parent and record: the page leaves at once.
        MarkForClose(this);
        return;
    }
    m_pParent = pageData->parent;
    m_pTournament = pageData->tournament;
    // Copied once, so a later change of the parent's next screen does not reach this page.
    m_returnScreen = m_pParent->GetNextScreenName();
    m_openManager = m_pParent->GetOpenManager();
    // For any other tournament both theme strings stay empty, and that emptiness is what the panel
    // helpers test.
    if (m_openManager && m_openManager->IsTournamentInOpen(m_pTournament->id))
    {
        m_themeSheet = m_openManager->GetThemeUIName();
        m_themeLayoutFolder = m_openManager->GetLayoutFolder();
    }
}

std::string CTournamentSubScreen::GetPanelSheet() const
{
    return m_themeSheet.empty() ? kOrdinarySheet : m_themeSheet;
}

std::string CTournamentSubScreen::GetPanelPrefix() const
{
    // Keyed on the sheet name, as in GetPanelSheet, so sheet and prefix always switch together.
    // AddPanelBackground tests the layout folder instead.
    return m_themeSheet.empty() ? kOrdinaryPrefix : kThemedPrefix;
}

CNineSlice *CTournamentSubScreen::CreatePanel(CTextureManager *textures) const
{
    return TournamentFrame::CreateCornerPanel(textures, GetPanelSheet(), GetPanelPrefix());
}

// The set holds the flags themselves, not bit numbers: mask 0b101 gives {1, 4}, and mask 0 gives
// an empty set.
std::set<std::uint64_t> CTournamentSubScreen::MaskToTowerSet(std::uint64_t mask)
{
    std::set<std::uint64_t> towers;
    for (int bit = 0; bit < 64; ++bit)
        if ((mask >> bit) & 1u)
            towers.insert(std::uint64_t {1} << bit);
    return towers;
}

// Inverse of MaskToTowerSet: {1, 4} gives 5. Elements must be flags; a bit number put in by
// mistake would set the wrong towers.
std::uint64_t CTournamentSubScreen::TowerSetToMask(const std::set<std::uint64_t> &towers)
{
    std::uint64_t mask = 0;
    for (std::uint64_t tower : towers)
        mask |= tower;
    return mask;
}

void CTournamentSubScreen::ApplyRestrictedTowers(CUIList *list, std::uint64_t mask, bool updateLocks)
{
    if (list == nullptr)
        return;
    for (CUIListItem *entry : list->GetItems())
    {
        // A list may also hold plain spacer items, such as the gap MakeRestrictedTowerGrid adds;
        // they carry no tower and are passed over.
        auto *item = dynamic_cast<CRestrictTowerListItem *>(entry);
        if (item == nullptr)
            continue;
        if ((item->GetTowerFlag() & mask) != 0)
            item->SetRestricted(true);
        // Runs after the marking above, so a tower just restricted is not considered for locking.
        // Because marks are never cleared here, a caller that takes a tower out of the mask must
        // call SetRestricted(false) on its item first, or its lock is not recomputed.
        if (updateLocks && !item->IsRestricted())
        {
            // Counts the towers as if this one were added. With 20 in the mask the total is 21 and
            // the item stays open; with 21 it would be 22, so it locks. The lock is written either
            // way, so it lifts again when the mask shrinks.
            const std::uint64_t withItem = mask | item->GetTowerFlag();
            item->SetLocked(static_cast<std::size_t>(std::popcount(withItem)) > kMaxRestrictedTowers);
        }
    }
}

CRestrictTowerListItem::CRestrictTowerListItem(std::uint64_t towerFlag, const std::string &towerName,
                                               SSpriteInfo *background, SSpriteInfo *towerImage,
                                               SCompoundSprite *overlay, CInput *input, IButtonDelegate *delegate,
                                               float width, float height)
    : CUIListItem(width, height), m_towerFlag(towerFlag)
{
    // Fits the background to the item's width and is reused for the image and overlay: a 62-wide
    // background in a 31-wide item gives 0.5. Without a background, or with one of zero width, it
    // stays 1.
    float scale = 1.0f;
    if (background != nullptr)
    {
        if (background->width > 0.0f)
            scale = width / background->width;
        auto *back = new CSprite(background);
        back->SetScale(scale, scale);
        AddChild(back);
    }
    if (towerImage != nullptr)
    {
        auto *button = new CSpriteButton(input, "Tower_" + towerName, towerImage, true, 0.0f, 0.0f);
        // As the background scales, but inside the background's recess (the generic icon is drawn larger than
        // the towers' icons).
        constexpr float kRecessShare = 0.85f;
        // The smallest of three scales wins, so the image is never enlarged beyond the
        // background's scale. In a 31-wide item the limit is 26.35, so a 40-wide image gets at
        // most about 0.66.
        float imageScale = scale;
        if (towerImage->width > 0.0f)
            imageScale = std::min(imageScale, kRecessShare * width / towerImage->width);
        if (towerImage->height > 0.0f)
            imageScale = std::min(imageScale, kRecessShare * height / towerImage->height);
        button->SetScale(imageScale, imageScale);
        button->SetShaderId(g_SaturationDefaultAlphaShaderId);
        if (delegate != nullptr)
        {
            SButtonDelegateInfo info;
            info.touchMask = 15;
            info.events = eButtonEvent_Clicked | eButtonEvent_Pressed | eButtonEvent_ReleasedInside;
            info.delegate = delegate;
            button->AddDelegate(info);
        }
        AddChild(button);
    }
    if (overlay != nullptr)
    {
        m_overlay = new CCompoundSprite(CVec2(), overlay, nullptr);
        m_overlay->SetScale(scale, scale);
        // Hidden to match m_restricted, which starts false; SetRestricted keeps the two in step
        // afterwards.
        m_overlay->SetShown(false);
        AddChild(m_overlay);
    }
}

CRestrictTowerListItem::~CRestrictTowerListItem()
{
    DeleteChildren();
}

void CRestrictTowerListItem::SetRestricted(bool restricted)
{
    m_restricted = restricted;
    if (m_overlay != nullptr)
        m_overlay->SetShown(restricted);
}

void CRestrictTowerListItem::Render(bool withChildren)
{
    // Queued before the base call draws the children, because the tower button's saturation shader
    // has to draw with this item's value and not a previous one's.
    QueueSaturation(GetSaturation());
    CUIListItem::Render(withChildren);
}

void CTournamentSubScreen::AddPanelBackground(CBasePositionableObject *panel, float width, float height) const
{
    if (m_pTextureManager == nullptr)
        return;
    const bool themed = !GetThemeLayoutFolder().empty();
    const float inset = themed ? 5.0f : 6.0f;
    const float rise = themed ? 5.0f : 4.0f;
    const std::string folder = themed ? GetThemeLayoutFolder() + "UI/" : std::string("Assets/JSON/UILayout/");
    for (const bool right : {false, true})
    {
        const std::string file =
            themed ? (right ? "qx_open_panel_bg_02.json" : "qx_open_panel_bg_01.json") : "zorbs_silhouette_bg.json";
        SCompoundSprite *layout = m_pTextureManager->LoadCompound(folder, file);
        if (layout == nullptr)
            continue;
        auto *half = new CCompoundSprite(CVec2(), layout, nullptr);
        // The ordinary layout is a single silhouette used twice, so a negative x scale mirrors it
        // for the right side. The themed layout has its own right-hand piece and needs no
        // mirroring.
        float xScale = right && !themed ? -1.0f : 1.0f;
        // The scaled width is read while the scale is still untouched. For a panel 200 wide with
        // inset 5 each half becomes 96 wide: the left one spans -95 to 1 and the right one -1 to
        // 95, so they overlap by 2 in the middle and leave no seam.
        if (themed && half->GetScaledWidth() > 0.0f)
            xScale = (width - 2.0f * inset + 2.0f) * 0.5f / half->GetScaledWidth();
        half->SetScale(xScale, 1.0f);
        // The absolute value is needed because mirroring can make the scaled width negative, which
        // would push the right half out of the panel.
        const float halfWidth = std::fabs(half->GetScaledWidth()) / 2.0f;
        const float x = right ? width / 2.0f - inset - halfWidth : -width / 2.0f + inset + halfWidth;
        half->SetPosition(x, height / 2.0f - rise - std::fabs(half->GetScaledHeight()) / 2.0f);
        panel->AddChild(half);
    }
}

CUIList *CTournamentSubScreen::MakeRestrictedTowerGrid(float y, std::uint64_t restrictedMask) const
{
    // 256 by 96 holds exactly 8 columns and 3 rows of 32-unit cells; the items are 31 wide, which
    // leaves a one-unit gap between neighbours.
    auto *grid = new CUIList(m_pSystemPointers, 0.0f, y, 256.0f, 96.0f);
    grid->m_columns = 8;
    grid->m_cellWidth = 32.0f;
    grid->m_cellHeight = 32.0f;
    grid->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    CTowerFactory *towers = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTowerFactory : nullptr;
    const std::string recessSheet = GetThemeSheet().empty() ? std::string("lobby_screen") : GetThemeSheet();
    SSpriteInfo *recess = m_pTextureManager != nullptr
                              ? m_pTextureManager->GetSpriteInfoPtr(recessSheet, "selected_tower_recess")
                              : nullptr;
    SCompoundSprite *cross =
        m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound("Assets/JSON/UILayout/", "cross.json") : nullptr;
    // Tower flags here run from bit 1 to bit 22; bit 0 gets no item.
    for (int bit = 1; bit <= 22; ++bit)
    {
        const std::uint64_t flag = std::uint64_t{1} << bit;
        // Without a tower factory the bit number stands in, giving button names such as "Tower_5".
        const std::string name =
            towers != nullptr ? towers->FlagToString(FlagNames::kTowerTable_TowerType, flag) : std::to_string(bit);
        // The generic icon stays unless the factory knows the tower, names an icon for it and the
        // sheet really has that sprite.
        std::string image = "icon_generic_tower";
        if (towers != nullptr && m_pTextureManager != nullptr)
            if (const STowerInfo *info = towers->GetInfoForType(flag);
                info != nullptr && !info->icon.empty() && m_pTextureManager->HasSprite("shop_towers", info->icon))
                image = info->icon;
        grid->AddItem(new CRestrictTowerListItem(
            flag, name, recess,
            m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("shop_towers", image) : nullptr,
            cross, nullptr, nullptr, 31.0f, 31.0f));
        // Sixteen towers fill the first two rows, so this spacer takes the first cell of the third
        // and the last six follow it.
        if (bit == 16)
            grid->AddItem(new CUIListItem(32.0f, 32.0f));
    }
    grid->Relayout();
    // Marks can only be applied once the items exist. Locks are left alone, so in this grid only
    // restricted towers turn grey.
    ApplyRestrictedTowers(grid, restrictedMask, false);
    return grid;
}
