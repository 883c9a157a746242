#pragma once

#include "Game/Screens/ZorbsBaseScreen.h"
#include "Math/MathematicTypes/Vec2.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CCompoundSprite;
class AbilityListHolder;
class CardHandHolder;
class CGameHudWidgets;
class CGame;
class CGameScreen;
class CBasePositionableObject;
class CInput;
class CPowerButton;
class CSpriteButton;
class CSprite;
struct SGameScreenPacket;

// What the match screen opens its HUD with (not owned).
class SGameHudData : public IScreenData
{
public:
    CGameScreen *gameScreen = nullptr;
    const SGameScreenPacket *packet = nullptr;
    std::array<CGameSystemPointers *, 2> bundles {};
    std::array<CGame *, 2> games {};
    std::int32_t localSide = 0;
    CInput *tutorialInput = nullptr;
};

// Least form of the match HUD ("GameHudScreen"): its top bar from the layout "game_hud.json" and, on a wide
// phone, the side strip "side_hud_bg" beside the boards. It takes the match's pop-ups and side panels as its
// children, counts the open placement screens that lock tower selection, and gives the panel area the
// sending panel is laid out in (the local board).
class CGameHudScreen : public CZorbsBaseScreen
{
public:
    static constexpr const char *kName = "GameHudScreen";
    static constexpr const char *kSheet = "in_game_hud";
    static constexpr const char *kStripSprite = "side_hud_bg";
    static constexpr const char *kLayoutFolder = "Assets/JSON/UILayout/";
    static constexpr const char *kLayoutFile = "game_hud.json";
    static constexpr const char *kPowerIconSheet = "powers_icons";
    static constexpr const char *kWidgetFont = "verodizu_24";

    explicit CGameHudScreen(CGameSystemPointers *bundle);
    ~CGameHudScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Draw() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    // The match widgets; null before Init and after Uninit.
    CGameHudWidgets *GetWidgets() const { return m_widgets.get(); }

    // The send button: opens the sending panel for the local side as a child of the HUD, or closes the open one.
    // False when nothing opened (watching, or no opponent).
    bool ToggleSendPanel();

    // Called before a tower or power card is played; nothing here (the phone HUD acts on it).
    virtual void OnCardPlayed() {}
    // Where hand slot 0..4 sits on the HUD.
    CVec2 GetCardSlotPosition(std::size_t slot) const;
    // The hand of battle cards; null while the HUD shows none.
    CardHandHolder *GetCardHand() const { return m_cardHand; }
    void SetCardHand(CardHandHolder *hand) { m_cardHand = hand; }

    // Adds the count of open placement screens, never below 0.
    void AddTowerSelectionLock(std::int32_t count);
    // While a placement screen is open, touching a tower opens no upgrade menu.
    bool IsTowerSelectionLocked() const { return m_towerSelectionLocks > 0; }
    std::int32_t GetTowerSelectionLocks() const { return m_towerSelectionLocks; }
    // Min x, max x, min y, max y.
    const std::array<float, 4> &GetPanelArea() const { return m_panelArea; }
    // A pop-up or side panel shown over the HUD, owned by it from now on.
    void AddPanel(CBaseScreen *panel, IScreenData *data, float priority);
    // Asks whether to quit the match ("ConfirmYes_Quit" surrenders it); one question at a time.
    void AskQuit();
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    static constexpr const char *kQuitTitle = "QUIT?";
    static constexpr const char *kQuitText = "Are you sure you want to quit? This will count as a loss.";
    static constexpr const char *kQuitSuffix = "_Quit";

    // The local player's ability grid, power buttons ("Power_<type>") and income boost button
    // ("IncomeBoost", which opens or closes "IncomeBoostScreen"); none while watching.
    void CreatePowerWidgets();
    void DeletePowerWidgets();
    // Lets the ability buttons take the current touches; true when one of them took a press.
    bool ProcessAbilityButtons();
    bool ToggleIncomeBoostPanel();
    AbilityListHolder *GetAbilityList() const { return m_abilityList.get(); }
    const std::vector<CPowerButton *> &GetPowerButtons() const { return m_powerButtons; }
    CSpriteButton *GetIncomeBoostButton() const { return m_incomeBoostButton; }
    static constexpr const char *kIncomeBoostButton = "IncomeBoost";

    const SGameHudData &GetData() const { return m_data; }
    CCompoundSprite *GetLayout() const { return m_layout.get(); }
    CSprite *GetStrip() const { return m_strip.get(); }

private:
    // Asks the named child panel to close; false when none is open.
    bool CloseOpenChild(const char *name);
    // The ability, power and income boost presses; false for other buttons.
    bool PowerWidgetPressed(CBaseButton *button, SButtonCB &info);

    SGameHudData m_data;
    std::unique_ptr<CCompoundSprite> m_layout;
    std::unique_ptr<CSprite> m_strip;
    std::array<float, 4> m_panelArea {};
    std::int32_t m_towerSelectionLocks = 0;
    CardHandHolder *m_cardHand = nullptr; // not owned
    std::unique_ptr<CGameHudWidgets> m_widgets;
    // The power widgets' tree (owned) and the widgets in it.
    std::unique_ptr<CBasePositionableObject> m_powerLayer;
    std::unique_ptr<AbilityListHolder> m_abilityList;
    std::vector<CPowerButton *> m_powerButtons;
    CSpriteButton *m_incomeBoostButton = nullptr;
    bool m_buttonConsumed = false;
};
