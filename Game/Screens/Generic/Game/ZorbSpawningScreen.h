#pragma once

#include "Events/Observer.h"
#include "Game/Events/ZorbEvents.h"
#include "Game/Screens/ZorbsBaseScreen.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Graphics/Objects/DynamicScroller/DynamicScrollerDelegate.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CDynamicScroller;
class CFont;
class CGame;
class CGameRules;
class CTextObject;
class CTextureManager;
class CTowerManager;
class CZorbButton;
class CZorbManager;
struct SBattleCardInfo;
struct SSpriteInfo;
struct SZorbSetInfo;

// What the HUD opens the sending panel with.
class SZorbSpawningScreenData : public IScreenData
{
public:
    CGame *opponentGame = nullptr;
    // -1 when the local player is side 0, +1 for side 1; aligns the floating income texts.
    std::int32_t sideSign = -1;
};

// The lockable on/off button of the panel's "Camo" and "Regen" choices: a marker shown while on, a padlock
// with the unlock round while locked. The panel unlocks it (both hidden, so it starts off).
class CToggleButton : public CSpriteButton
{
public:
    CToggleButton(CInput *input, const std::string &name, CTextureManager *textures,
                  const boost::shared_ptr<CFont> &font, std::uint32_t unlockRound);

    bool IsLocked() const;
    bool IsOn() const;
    void Toggle();
    // Hides the marker and the padlock.
    void Reset();
    std::uint32_t GetUnlockRound() const { return m_unlockRound; }

private:
    CSprite *m_marker = nullptr;
    CSprite *m_padlock = nullptr;
    CTextObject *m_unlockText = nullptr;
    std::uint32_t m_unlockRound;
};

// The in-game panel from which the local player buys waves of Zorbs and sends them down the opponent's track:
// prices and income changes, set locks until their rounds, the camo and regen surcharges, hold-to-repeat
// sending and the floating income texts. The device variants build the buttons and the layout.
class CZorbSpawningScreen : public CZorbsBaseScreen,
                            public CDynamicScrollerDelegate,
                            public CObserver<CZorbSpawnModifiersChanged>
{
public:
    static constexpr const char *kName = "ZorbSpawningScreen";
    static constexpr const char *kSheet = "in_game_hud";
    static constexpr float kHoldDelay = 0.8f;     // seconds of holding before the repeat starts
    static constexpr float kRepeatInterval = 0.05f; // seconds between two repeated sends
    static constexpr std::uint32_t kHighestEffectZorbType = 4095; // camo and regen skip the types above
    static constexpr std::int32_t kIncomeSourceSend = 2;

    explicit CZorbSpawningScreen(CGameSystemPointers *bundle);
    ~CZorbSpawningScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Activate() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    void HandleEvent(CZorbSpawnModifiersChanged *event, bool &stop) override;

    // Buys the set for the sending side and queues it on the opponent's track (and on its own with
    // "ZorbSpawnSendToSelf"); false, changing nothing, when the opponent's queue is full or the money short.
    static bool SendZorbs(const SZorbSetInfo &set, CGameSystemPointers *side, CGame *opponent, bool camo, bool regen,
                          const SBattleCardInfo *card, float price);
    static float GetSendPrice(const CGameRules &rules, const CZorbManager &zorbs, const SZorbSetInfo &set, bool regen,
                              bool camo);
    static float GetSendIncomeChange(const CGameRules &rules, const CTowerManager *towers, const CZorbManager &zorbs,
                                     float incomeChange);
    // "$%.1f" of |amount| when it is not whole, else "$%d".
    static std::string FormatIncomeText(float amount);
    // The remembered camo and regen choices go back to off (the match screen, at a match's start).
    static void ResetRememberedChoices();
    static bool GetRememberedCamo();
    static bool GetRememberedRegen();
    // Test-only: both send-id counters back to 1.
    static void ResetSendIdsForTest();
    static std::uint32_t PeekSendId(bool ownSide);

    // Tutorial restrictions: 0 / empty allow everything.
    void SetRequiredSetType(std::uint32_t type) { m_requiredSetType = type; }
    void SetRequiredButtonName(const std::string &name) { m_requiredButtonName = name; }

    CDynamicScroller *GetScroller() const { return m_scroller; }
    CToggleButton *GetCamoToggle() const { return m_camoToggle; }
    CToggleButton *GetRegenToggle() const { return m_regenToggle; }
    std::vector<CZorbButton *> GetSetButtons() const;
    struct SFloatingText
    {
        CTextObject *text;
        float elapsed; // seconds since it appeared
        float baseY;
    };
    const std::vector<SFloatingText> &GetFloatingTexts() const { return m_floatingTexts; }
    bool IsHolding() const { return m_holding; }
    float GetHoldTime() const { return m_holdTime; }
    CBasePositionableObject &GetRoot() { return m_root; }

protected:
    virtual CDynamicScroller *CreateSendButtons() { return nullptr; }
    virtual void LayoutPanel(const std::array<float, 4> &area) { (void)area; }

    CGameSystemPointers *Side() const { return m_pSystemPointers; }
    std::int32_t GetSideSign() const { return m_sideSign; }
    // The file name (without ".zorbset") a set button's definition came from: its sends are played as
    // recordable actions by that name.
    void NameSet(const CZorbButton *button, const std::string &name);
    boost::shared_ptr<CFont> PanelFont(const char *name) const;

    CBasePositionableObject m_root;
    CDynamicScroller *m_scroller = nullptr;
    CToggleButton *m_camoToggle = nullptr;
    CToggleButton *m_regenToggle = nullptr;
    SSpriteInfo *m_affordableBackground = nullptr;
    SSpriteInfo *m_unaffordableBackground = nullptr;
    CBasePositionableObject *m_floatingParent = nullptr;
    bool m_holdToRepeat;

private:
    std::int32_t GetButtonState(const CZorbButton &button) const;
    float PriceOf(const SZorbSetInfo &set) const;
    void RefreshButtons();
    void ApplyToggles();
    void SendOnce(CZorbButton &button);
    void ShowFloatingText(CZorbButton &button, float amount);
    void ProcessFloatingTexts(float dt);
    void StopHolding();

    CGame *m_opponentGame = nullptr;
    std::int32_t m_sideSign = -1;
    std::array<float, 4> m_panelArea {};
    std::vector<SFloatingText> m_floatingTexts;
    std::uint32_t m_requiredSetType = 0;
    std::string m_requiredButtonName;
    bool m_holding = false;
    bool m_wasHolding = false;
    float m_holdTime = -1.0f;
    float m_repeatTime = -1.0f;
    CZorbButton *m_heldButton = nullptr;
    std::vector<std::pair<const CZorbButton *, std::string>> m_setNames;
};
