/*
 * Keeps a grid of ability buttons in step with the manual weapons of the match, one button for
 * each weapon type that has a usable front weapon and a known icon. The constructor fixes the cell
 * size and origin, reads the icons, subscribes to the weapon events and builds the first list.
 * Later events go through Refresh, which rebuilds at once or, while the delegate is processing
 * buttons, leaves a mark for RefreshIfDirty. The parent's tree owns the buttons; the holder keeps
 * plain pointers to them.
 */
#include "Game/UI/Widgets/AbilityListHolder.h"
#include "Game/UI/Widgets/Match/HudTexts.h"

#include "Events/EventManager.h"
#include "Game/Definitions/Factories/WeaponFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/UI/Widgets/HudLayoutPieces.h"
#include "Game/Match/Weapons/ManualWeaponManager.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Graphics/Buttons/ButtonDelegate.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/TextureManager.h"
#include "IO/File/BaseFileIO.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSONWrapper.h"

#include <exception>

namespace
{
constexpr std::uint32_t kAlTouchMask = 15;
constexpr float kAlRowGap = 2.0f;
constexpr std::uint32_t kAlWeaponTable = 0;

void ReadAbilityIconGroup(const json_spirit::mArray &group, CTextureManager &textures, CWeaponFactory &weapons,
                          std::map<std::int32_t, SSpriteInfo *> &icons)
{
    for (const json_spirit::mValue &entry : group)
    {
        if (entry.type() != json_spirit::obj_type)
            continue;
        const json_spirit::mObject &fields = entry.get_obj();
        const auto type = fields.find("Type");
        const auto icon = fields.find("Icon");
        if (type == fields.end() || icon == fields.end() || type->second.type() != json_spirit::str_type ||
            icon->second.type() != json_spirit::str_type)
            continue;
        // The type name becomes the number that Rebuild later looks up by typeIndex. A type listed
        // twice keeps the icon read last.
        const auto value = static_cast<std::int32_t>(weapons.StringToFlag(kAlWeaponTable, type->second.get_str()));
        icons[value] = textures.GetSpriteInfoPtr(CAbilityButton::kSheet, icon->second.get_str());
    }
}
} // namespace

AbilityListHolder::AbilityListHolder(CGameSystemPointers *pointers, CBasePositionableObject *parent,
                                     const std::array<float, 4> &area, std::uint32_t perRow,
                                     IButtonDelegate *delegate, bool localIsSide1, float buttonScale)
    : m_delegate(delegate), m_pointers(pointers), m_perRow(perRow == 0 ? 1 : perRow), m_buttonScale(buttonScale)
{
    CTextureManager *textures = pointers != nullptr ? pointers->m_pTextureManager : nullptr;
    if (textures != nullptr)
    {
        m_box = textures->GetSpriteInfoPtr(CAbilityButton::kSheet, CAbilityButton::kBox);
        m_redBox = textures->GetSpriteInfoPtr(CAbilityButton::kSheet, CAbilityButton::kRedBox);
    }
    // An area from 0 to 300 with 3 per row gives cells 100 wide; a per-row count of 0 was raised
    // to 1 above, so the division holds. For the other side the width turns negative and the
    // origin moves to area[1], so the cells run from right to left.
    m_cellWidth = (area[1] - area[0]) / static_cast<float>(m_perRow);
    if (!localIsSide1)
        m_cellWidth = -m_cellWidth;
    // Negative, so rows go towards smaller y from area[3]: a box 60 high at scale 0.5 gives -32,
    // gap included.
    m_cellHeight = -((m_box != nullptr ? m_box->height : 0.0f) * m_buttonScale) - kAlRowGap;
    m_container = new CBasePositionableObject();
    m_container->SetPosition(localIsSide1 ? area[0] : area[1], area[3]);
    if (parent != nullptr)
        parent->AddChild(m_container);
    // Must come before the Refresh below, because Rebuild leaves out any type without an icon.
    if (pointers != nullptr && textures != nullptr && pointers->m_pFileIO != nullptr &&
        pointers->m_pWeaponFactory != nullptr)
        LoadAbilityIcons(*textures, *pointers->m_pFileIO, *pointers->m_pWeaponFactory);
    if (pointers != nullptr && pointers->m_pEventManager != nullptr)
    {
        CObserver<CTowerAddedManualWeaponEvent>::Subscribe(pointers->m_pEventManager);
        CObserver<CTowerRemovedManualWeaponEvent>::Subscribe(pointers->m_pEventManager);
    }
    Refresh();
}

// Has to run while the buttons still exist, since it calls each one through a plain pointer.
AbilityListHolder::~AbilityListHolder()
{
    // The buttons and the container go with the parent's tree; the buttons leave their delegate now.
    for (CAbilityButton *button : m_buttons)
        button->RemoveDelegate(m_delegate);
}

void AbilityListHolder::LoadAbilityIcons(CTextureManager &textures, CBaseFileIO &files, CWeaponFactory &weapons)
{
    ReadAbilityIcons(textures, files, weapons, m_icons);
}

// Takes "Items" either as one array of entries or as an object whose arrays are merged into the
// same map, group names ignored. An exception is printed and ends the reading; icons stored before
// it remain.
void AbilityListHolder::ReadAbilityIcons(CTextureManager &textures, CBaseFileIO &files, CWeaponFactory &weapons,
                                         std::map<std::int32_t, SSpriteInfo *> &icons)
{
    try
    {
        json_spirit::mObject document = CJSONWrapper(&files).ReadObject(kIconFile, files.m_assetPolicy);
        const auto items = document.find("Items");
        if (items == document.end())
            return;
        if (items->second.type() == json_spirit::array_type)
        {
            ReadAbilityIconGroup(items->second.get_array(), textures, weapons, icons);
            return;
        }
        if (items->second.type() != json_spirit::obj_type)
            return;
        for (const auto &[name, group] : items->second.get_obj())
            if (group.type() == json_spirit::array_type)
                ReadAbilityIconGroup(group.get_array(), textures, weapons, icons);
    }
    catch (const std::exception &error)
    {
        QX_PRINT("%s", error.what());
    }
}

// The front weapon stands for its whole group. Null means the group gets no button: it is empty,
// its front weapon has no tower or slot, or the tower's modifiers report that slot as inactive.
const CWeapon *AbilityListHolder::ListedWeapon(const std::vector<CWeapon *> &group)
{
    if (group.empty() || group.front() == nullptr)
        return nullptr;
    const CWeapon *first = group.front();
    const CBaseTower *tower = first->GetTower();
    CWeaponSlot *slot = tower != nullptr ? tower->FindSlotOfWeapon(first) : nullptr;
    if (slot == nullptr || !tower->m_modifierStack.IsWeaponSlotActive(slot->m_active, tower->GetWeaponSlotIndex(slot), slot))
        return nullptr;
    return first;
}

void AbilityListHolder::Refresh()
{
    // Rebuild deletes the buttons, and one of them may be the very button whose press the delegate
    // is handling.
    if (m_delegate != nullptr && m_delegate->IsProcessingButtons())
    {
        m_dirty = true;
        return;
    }
    Rebuild();
}

void AbilityListHolder::RefreshIfDirty()
{
    // Several events during one round of button handling end in a single rebuild. While the
    // delegate is still busy the mark stays set for a later call.
    if (m_dirty && (m_delegate == nullptr || !m_delegate->IsProcessingButtons()))
        Rebuild();
}

CVec2 AbilityListHolder::CellPosition(std::uint32_t cell) const
{
    const std::uint32_t column = cell % m_perRow;
    const std::uint32_t row = cell / m_perRow;
    // The half puts the position at the cell's centre. With 3 per row and cells of 100 by -32,
    // cell 4 is column 1, row 1, at (150, -48).
    return {m_cellWidth * (static_cast<float>(column) + 0.5f), m_cellHeight * (static_cast<float>(row) + 0.5f)};
}

void AbilityListHolder::Rebuild()
{
    m_dirty = false;
    // The pointers are dropped before DeleteChildren frees the buttons. All this comes ahead of
    // the manager test, so without a manager the list ends up empty instead of stale.
    for (CAbilityButton *button : m_buttons)
        button->RemoveDelegate(m_delegate);
    m_buttons.clear();
    m_container->DeleteChildren();
    const CManualWeaponManager *manager = m_pointers != nullptr ? m_pointers->m_pManualWeaponManager : nullptr;
    if (manager == nullptr)
        return;
    boost::shared_ptr<CFont> font =
        NHudText::Font(m_pointers->m_pFontManager, kFont);
    for (const auto &[type, group] : manager->GetWeaponsByType())
    {
        const CWeapon *first = ListedWeapon(group);
        if (first == nullptr)
            continue;
        const auto icon = m_icons.find(static_cast<std::int32_t>(first->m_properties.typeIndex));
        if (icon == m_icons.end())
            continue;
        // The button stores the group's address, so that entry must stay in place in the manager
        // for as long as the button lives.
        auto *button = new CAbilityButton(m_pointers->m_pInput, kButtonName, font, m_box, m_redBox, icon->second, &group,
                                          m_pointers->m_pGameProfile);
        if (m_delegate != nullptr)
            button->AddDelegate({kAlTouchMask, eButtonEvent_Clicked, m_delegate});
        m_container->AddChild(static_cast<CSprite *>(button));
        button->CSprite::SetScale(m_buttonScale, m_buttonScale);
        m_buttons.push_back(button);
    }
    std::uint32_t cell = 0;
    for (CAbilityButton *button : m_buttons)
    {
        // Leaves the last cell of the first row empty; later rows are filled completely. With 4
        // per row the buttons take cells 0, 1, 2, 4, 5, 6, 7 and so on. A single column skips
        // nothing.
        if (cell == m_perRow - 1 && m_perRow > 1)
            ++cell;
        button->CSprite::SetPosition(CellPosition(cell));
        ++cell;
    }
}

// The event's contents are not needed, because the list is rebuilt whole from the manager.
void AbilityListHolder::HandleEvent(CTowerAddedManualWeaponEvent *, bool &) { Refresh(); }

void AbilityListHolder::HandleEvent(CTowerRemovedManualWeaponEvent *, bool &) { Refresh(); }
