#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/PanelEvents.h"
#include "Game/Match/Events/PowerEvents.h"
#include "Graphics/Buttons/ButtonDelegate.h"
#include "Graphics/Buttons/SpriteButton.h"

#include <cstdint>
#include <memory>
#include <string>

class CGameScreen;
class CGameSystemPointers;
class CTextureManager;
class CValueDisplay;
struct SPowerInfo;
struct SPanelAction;
struct SPowerTracker;

// The in-match button of one loadout power: icon, energy cost, uses left and a fill that rises with the
// recharge; greyed while the power cannot be played. A play spends energy (saving the profile when it cost
// any), starts the side's global power cooldown, counts the use and fires the power: at once ("InstantUse";
// boosts through the match screen, which the other device learns with records 32 and 33), by placing its
// tower ("Tower", on the placement screen opened by name) or on a chosen tower ("TargetTower"). The button is
// its own delegate: its host calls ProcessButtons each frame. Main thread only.
class CPowerButton : public CSpriteButton,
                     public IButtonDelegate,
                     public CObserver<CTowerPlacementDone>,
                     public CObserver<CPickedTowerTargetEvent>,
                     public CObserver<CPowerDisplayEvent>
{
public:
    static constexpr const char *kSheet = "in_game_hud";
    static constexpr const char *kIconSheet = "powers_icons";
    static constexpr const char *kGreenFill = "powers_button_green_fill";
    static constexpr const char *kRedFill = "powers_button_red_fill";
    static constexpr const char *kDefaultIcon = "tower_boost_icon";
    static constexpr const char *kGreyedSuffix = "_greyed";
    static constexpr const char *kTargetPrompt = "Select tower\nto disable...";
    static constexpr float kPlacementPriority = -2.0f;
    static constexpr float kTargetPriority = -5.0f;

    CPowerButton(CInput *input, const std::string &name, std::uint64_t powerType, CGameSystemPointers *ownSide,
                 CGameSystemPointers *opponentSide, const std::string &background, bool hideCost, bool sandbox);
    ~CPowerButton() override;

    // Touches, then the hot-key (a click when its key went down this frame); nothing for "BLANK".
    void Process(IButtonDelegate *caller) override;
    // Enable state and look, every frame.
    void Process(const float &dt) override;
    // The button, then the fill cut to the recharge, then the cost and uses.
    void Render(bool withChildren) override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    void HandleEvent(CTowerPlacementDone *event, bool &stop) override;
    void HandleEvent(CPickedTowerTargetEvent *event, bool &stop) override;
    void HandleEvent(CPowerDisplayEvent *event, bool &stop) override;

    // Spectator views: the placeholder stands for the power until a CPowerDisplayEvent of it arrives there.
    void HidePower(SSpriteInfo *placeholder, CEventManager *events);
    // The definition's category, 0 without one.
    std::uint64_t GetPowerCategory() const;
    // Look, uses and cost colour from the power's tracker.
    void RefreshState();

    // The match screen the plays go through; unset, the one registered as "GameScreen" is looked up.
    void SetGameScreen(CGameScreen *screen) { m_gameScreen = screen; }

    // The tracker of this power on the own side, or null.
    SPowerTracker *FindTracker() const;
    // The part of the fill drawn now (0..1).
    float GetFillFraction() const;
    bool IsGreyed() const;
    bool IsPlacing() const { return m_placing; }
    bool IsTargeting() const { return m_targeting; }
    bool IsArmed() const { return m_armed; }
    std::uint64_t GetPowerType() const { return m_powerType; }
    std::int32_t GetEnergyCost() const { return m_energyCost; }
    std::int32_t GetUseLimit() const { return m_useLimit; }
    CValueDisplay *GetCostDisplay() const { return m_costDisplay; }
    CValueDisplay *GetUsesDisplay() const { return m_usesDisplay; }
    CSprite *GetFill() const { return m_fill; }
    const std::shared_ptr<float> &GetSaturation() const { return m_saturation; }

    std::int8_t m_hotKey = 0;
    bool m_hotKeyEnabled = false;

private:
    const SPowerInfo *Definition() const;
    bool HasEnergy();
    // The button's play as the match applies it: the power, the own side and the sandbox flag; an instant one
    // with its point.
    SPanelAction PowerAction() const;
    SPanelAction InstantAction() const;
    bool PlayThroughMatch(const SPanelAction &action);
    void StartPlacement(const SPowerInfo &power, bool mouseStyle);
    void OnPowerUsed(float x, float y);
    void ShowGreyed(bool greyed);
    CGameScreen *FindGameScreen() const;

    CValueDisplay *m_costDisplay = nullptr;
    CValueDisplay *m_usesDisplay = nullptr;
    CTextureManager *m_textures;
    CGameSystemPointers *m_ownSide;
    CGameSystemPointers *m_opponentSide;
    std::shared_ptr<float> m_saturation;
    CSprite *m_fill = nullptr;
    std::string m_background;
    std::int32_t m_energyCost = 1;
    std::int32_t m_useLimit = 3;
    std::uint64_t m_powerType;
    bool m_armed = false;
    bool m_placing = false;
    bool m_targeting = false;
    std::uint64_t m_pendingTowerType = 0;
    bool m_blank = false;
    bool m_sandbox;
    CSprite *m_icon = nullptr;
    CSprite *m_placeholder = nullptr;
    CGameScreen *m_gameScreen = nullptr;
};
