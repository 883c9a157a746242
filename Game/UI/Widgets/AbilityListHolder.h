#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/UI/Widgets/AbilityButton.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

class CBaseFileIO;
class CBasePositionableObject;
class CGameSystemPointers;
class CTextureManager;
class CWeapon;
class CWeaponFactory;
class IButtonDelegate;
struct SSpriteInfo;

// The HUD's grid of ability buttons: one "Ability" button per group of the side's manually fired weapons
// whose slot may be used and whose type has an icon, rebuilt when such a weapon comes or goes. Cell u of the
// grid sits at column u mod perRow, row u div perRow, growing away from the area's bottom corner on the
// local side's edge; cell perRow - 1 stays empty. A rebuild asked for while the owner processes the buttons
// waits for RefreshIfDirty, so a handler never deletes the button it was called from. Main thread only.
class AbilityListHolder : public CObserver<CTowerAddedManualWeaponEvent>,
                          public CObserver<CTowerRemovedManualWeaponEvent>
{
public:
    static constexpr const char *kIconFile = "Assets/JSON/ScreenDefinitions/AbilitySelectionScreen/AbilityIcons.json";
    static constexpr const char *kButtonName = "Ability";
    static constexpr const char *kFont = "verodizu_22_black_stroke";

    // The area is {left, right, top, bottom}; the container is the parent's last child.
    AbilityListHolder(CGameSystemPointers *pointers, CBasePositionableObject *parent, const std::array<float, 4> &area,
                      std::uint32_t perRow, IButtonDelegate *delegate, bool localIsSide1, float buttonScale);
    ~AbilityListHolder() override;
    AbilityListHolder(const AbilityListHolder &) = delete;
    AbilityListHolder &operator=(const AbilityListHolder &) = delete;

    // Reads the icon per weapon type; "Items" is an object of arrays of {"Type", "Icon"} (a bare array of
    // such objects is one group). A later entry of a type replaces an earlier one.
    void LoadAbilityIcons(CTextureManager &textures, CBaseFileIO &files, CWeaponFactory &weapons);
    // The weapon a group's button stands for: its first, when that one's slot is active after its tower's
    // modifiers; null otherwise.
    static const CWeapon *ListedWeapon(const std::vector<CWeapon *> &group);
    // The same reading into any map (a reading error is logged; the entries read so far stay).
    static void ReadAbilityIcons(CTextureManager &textures, CBaseFileIO &files, CWeaponFactory &weapons,
                                 std::map<std::int32_t, SSpriteInfo *> &icons);
    // Rebuilds the grid now, or once the owner's button pass ends.
    void Refresh();
    // The rebuild a Refresh during the button pass put off.
    void RefreshIfDirty();

    void HandleEvent(CTowerAddedManualWeaponEvent *event, bool &stop) override;
    void HandleEvent(CTowerRemovedManualWeaponEvent *event, bool &stop) override;

    const std::vector<CAbilityButton *> &GetButtons() const { return m_buttons; }
    const std::map<std::int32_t, SSpriteInfo *> &GetIcons() const { return m_icons; }
    CBasePositionableObject *GetContainer() const { return m_container; }
    float GetCellWidth() const { return m_cellWidth; }
    float GetCellHeight() const { return m_cellHeight; }
    bool IsDirty() const { return m_dirty; }
    // Where the grid puts cell u, in the container.
    CVec2 CellPosition(std::uint32_t cell) const;

private:
    void Rebuild();

    CBasePositionableObject *m_container = nullptr;
    IButtonDelegate *m_delegate;
    CGameSystemPointers *m_pointers;
    std::map<std::int32_t, SSpriteInfo *> m_icons;
    SSpriteInfo *m_box = nullptr;
    SSpriteInfo *m_redBox = nullptr;
    float m_cellWidth = 0.0f;
    float m_cellHeight = 0.0f;
    std::uint32_t m_perRow;
    float m_buttonScale;
    std::vector<CAbilityButton *> m_buttons;
    bool m_dirty = false;
};
