#pragma once

#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/UI/Widgets/PowerTreeDisplay.h"
#include "Game/UI/Screens/PopupScreenBase.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CSprite;
class CSelectableButton;
class CSpriteChangeButton;
class CTextObject;
struct SSpriteInfo;

// What the power-select popup edits: the category shown first, the local player's three powers in slot order
// and the rules' forced and banned power ids. Read in Init only.
struct SPowerSelectPopupData : public IScreenData
{
    std::uint32_t category = 2;
    std::vector<std::uint32_t> powers = {10, 38, 24};
    std::vector<std::int32_t> forcedPowers;
    std::vector<std::uint64_t> bannedPowers;
};

// The three power ids the popup closed with, in slot order (0 an empty slot).
class PowerLoadoutChanged : public IEvent
{
public:
    explicit PowerLoadoutChanged(std::vector<std::uint32_t> powers) : m_powers(std::move(powers)) {}
    std::vector<std::uint32_t> m_powers;
};

// The loadout's power choice: one category's power tree at a time, browsed over the categories that are not
// forced; a power picked in the tree takes the slot of its category, else the first free slot, else waits for
// the player to press REPLACE on a slot. On closing it announces the three powers (PowerLoadoutChanged); it
// stores nothing itself. Main thread only.
class CPowerSelectPopup : public CPopupScreenBase,
                          public CObserver<PowerSelectedEvent>,
                          public CObserver<PowerDeselectedEvent>
{
public:
    static constexpr const char *kName = "PowerSelectPopup";
    static constexpr std::size_t kSlotCount = 3;
    static constexpr std::array<std::uint32_t, kSlotCount> kDefaultPowers = {10, 38, 24};

    struct SSlot
    {
        bool locked = false;
        bool hasPower = false;
        std::uint64_t power = 0;
        std::uint64_t category = 0;
    };

    explicit CPowerSelectPopup(CGameSystemPointers *bundle);
    ~CPowerSelectPopup() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    void HandleEvent(PowerSelectedEvent *event, bool &stop) override;
    void HandleEvent(PowerDeselectedEvent *event, bool &stop) override;

    void SelectPowerCategory(std::uint64_t category);
    void UpdateDescription();
    void ClearPending();

    // The ids announced on closing: a slot's power, else its default when that default's category is free in
    // the loadout and the power is allowed (not banned; unlocked when the profile says), else 0.
    std::vector<std::uint32_t> ClosingLoadout() const;
    // "Track Powers", ...; empty for a category outside 2 to 6.
    static std::string CategoryTitle(std::uint64_t category);

    const std::array<SSlot, kSlotCount> &GetSlots() const { return m_slots; }
    std::uint64_t GetCurrentCategory() const { return m_currentCategory; }
    const std::vector<std::uint32_t> &GetOpenCategories() const { return m_openCategories; }
    std::uint64_t GetPendingPower() const { return m_pendingPower; }
    CPowerTreeDisplay *GetTree() const { return m_tree; }

private:
    struct SSlotWidgets
    {
        CSpriteChangeButton *replace = nullptr;
        CSelectableButton *categoryButton = nullptr;
        CSprite *icon = nullptr;
        std::uint64_t category = 0;
    };

    std::uint64_t CategoryOf(std::uint64_t power) const;
    bool IsUnlocked(std::uint64_t power) const;
    void SetSlotIcon(std::size_t slot);
    void StepCategory(int direction);
    SSpriteInfo *Frame(const char *sheet, const std::string &sprite) const;

    std::array<SSlot, kSlotCount> m_slots {};
    std::uint64_t m_currentCategory = 2;
    std::vector<std::uint64_t> m_bannedPowers;
    std::vector<std::uint32_t> m_lockedCategories;
    std::vector<std::uint32_t> m_openCategories;
    CTextObject *m_title = nullptr;
    CTextObject *m_powerName = nullptr;
    CTextObject *m_description = nullptr;
    CPowerTreeDisplay *m_tree = nullptr;
    std::array<SSlotWidgets, kSlotCount> m_slotWidgets {};
    std::vector<CBaseButton *> m_buttons; // registered with this screen
    std::uint64_t m_pendingCategory = 0;
    std::uint64_t m_pendingPower = 0;
    bool m_announced = false;
};
