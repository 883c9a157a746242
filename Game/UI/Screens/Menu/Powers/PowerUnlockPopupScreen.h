#pragma once

#include "Game/UI/Screens/PopupScreenBase.h"

#include <cstdint>
#include <string>
#include <vector>

class CCompoundSprite;
class CFlashingButton;
struct SPowerInfo;

// What an unlock costs and where the XP comes from.
struct SPowerUnlockPayment
{
    bool ok = false;
    std::int64_t cost = 0;
    std::int64_t categoryXPSpent = 0;
    std::int64_t universalXPSpent = 0;
};

// The popup of one power of the powers screen's tree: its name, description and icon, and by the profile
// either the unlock (paid with the category's XP first, then with universal XP after a confirmation), the
// power still missing before it, the choice of a loadout slot for it, or that it is equipped. It changes the
// profile's power trees, saves the profile and posts the events the powers screen follows. Main thread only.
class PowerUnlockPopupScreen : public CPopupScreenBase
{
public:
    static constexpr const char *kName = "PowerUnlockPopupScreen";
    static constexpr const char *kUnlockButton = "UnlockPower";
    static constexpr const char *kEquipPrefix = "EquipPower_";
    static constexpr const char *kConfirmSuffix = "_UniversalUnlock";

    explicit PowerUnlockPopupScreen(CGameSystemPointers *bundle);
    ~PowerUnlockPopupScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    void HandleButton(const std::string &name);
    // Puts the power in a slot; -1: the slot that holds its category. False when it cannot.
    bool EquipPower(int slot);

    std::uint64_t GetPower() const { return m_power; }
    // Which part shows: the unlock, the equip choice or the equipped note.
    bool IsUnlockShown() const;
    bool IsEquipShown() const;
    bool IsEquippedShown() const;
    // The power's required powers not unlocked yet, smallest first.
    std::vector<std::uint64_t> MissingPowers() const;
    // The white glow in the icon's recess, behind the icon (held on its first frame); null without its layout.
    const CCompoundSprite *GetIconGlow() const { return m_iconGlow; }
    static constexpr const char *kGlowFolder = "Assets/JSON/UILayout/Store/";
    static constexpr const char *kGlowLayout = "white_glow.json";

private:
    SPowerUnlockPayment Pay(bool confirmed);
    void Unlock(const SPowerUnlockPayment &payment);
    void BuildEquipPart();
    void ShowPart(CBasePositionableObject *part, bool shown);
    void SaveProfile();
    std::string DisplayName(std::uint64_t power) const;
    std::string CategoryDisplayName() const;

    std::uint64_t m_power = 0;
    const SPowerInfo *m_info = nullptr;
    CFlashingButton *m_pPendingButton = nullptr;
    CBasePositionableObject *m_pUnlockPart = nullptr;
    CBasePositionableObject *m_pEquipPart = nullptr;
    CBasePositionableObject *m_pEquippedPart = nullptr;
    CTextObject *m_pEquippedText = nullptr;
    CCompoundSprite *m_iconGlow = nullptr;
    std::vector<CBaseButton *> m_buttons;
    bool m_bAnswerPending = false;
};
