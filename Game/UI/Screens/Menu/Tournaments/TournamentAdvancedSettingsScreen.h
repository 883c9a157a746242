#pragma once

#include "Events/EventManager.h"
#include "Game/UI/Widgets/PendingFlashClick.h"
#include "Game/UI/Screens/PopupScreenBase.h"

#include <string>
#include <vector>

class CCheckBoxWidget;
class CCompoundSprite;
class CFlashingButton;
class CUIList;

// What "TournamentAdvancedSettingsScreen" opens with: whether the powers' boxes show, and the three values.
class TournamentAdvancedSettingsScreenData : public IScreenData
{
public:
    bool powersShown = true;
    bool boostsOnly = false;
    bool powerGlobalCooldown = true;
    bool fourthTower = true;
};

// The popup's answer to OK: all three values, the hidden ones as the popup was given them.
class TournamentAdvancedSettingsChangedEvent : public IEvent
{
public:
    TournamentAdvancedSettingsChangedEvent(bool boosts, bool cooldown, bool fourth)
        : boostsOnly(boosts), powerGlobalCooldown(cooldown), fourthTower(fourth)
    {
    }
    bool boostsOnly;
    bool powerGlobalCooldown;
    bool fourthTower;
};

// The tournament set-up's advanced settings: check boxes for boosts only and the global power cooldown (while
// powers are on) and for fourth towers. OK sends TournamentAdvancedSettingsChangedEvent at once and closes;
// CANCEL and the back key only close. Buttons and boxes work only while the popup is fully open.
class TournamentAdvancedSettingsScreen : public CPopupScreenBase
{
public:
    static constexpr const char *kName = "TournamentAdvancedSettingsScreen";
    static constexpr const char *kBoostsOnlyId = "wBO";
    static constexpr const char *kCooldownId = "wPGC";
    static constexpr const char *kFourthTowerId = "w4T";
    static constexpr const char *kLayoutFolder = "Assets/JSON/UILayout/Custom Club/";
    static constexpr const char *kButtonFolder = "Assets/JSON/UILayout/Lobby Screen/";
    static constexpr const char *kTitleFont = "verodizu_30_grey_stroke";
    static constexpr const char *kButtonFont = "verodizu_30_yellow_grey_stroke";
    static constexpr const char *kBoxFont = "verodizu_24";
    static constexpr float kBackdropAlpha = 120.0f;
    static constexpr std::uint32_t kScreenFlag = 8;

    explicit TournamentAdvancedSettingsScreen(CGameSystemPointers *bundle);
    ~TournamentAdvancedSettingsScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    bool GetBoostsOnly() const { return m_boostsOnly; }
    bool GetPowerGlobalCooldown() const { return m_powerGlobalCooldown; }
    bool GetFourthTower() const { return m_fourthTower; }
    const std::vector<CCheckBoxWidget *> &GetCheckBoxes() const { return m_checkBoxes; }

private:
    void Answer(CBaseButton *button);

    bool m_boostsOnly = false;
    bool m_powerGlobalCooldown = true;
    bool m_fourthTower = true;
    CCompoundSprite *m_background = nullptr;
    CFlashingButton *m_okButton = nullptr;
    CFlashingButton *m_cancelButton = nullptr;
    CUIList *m_list = nullptr;
    std::vector<CCheckBoxWidget *> m_checkBoxes;
    CPendingFlashClick m_pending;
};
