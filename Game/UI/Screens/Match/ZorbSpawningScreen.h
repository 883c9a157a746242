#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/ZorbEvents.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Graphics/Objects/DynamicScroller/DynamicScrollerDelegate.h"
#include "Math/MathematicTypes/Vec2.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CDynamicScroller;
class CFont;
class CGame;
class CGameRules;
class CPowerButton;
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
    // -1 when the local player is side 0, +1 for side 1: the edge the panel stands against and the side of its
    // income texts.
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
// sending and the floating income texts. The device forms build the panel (`CreateLayout`), then the strip of
// set buttons with its page buttons (`CreateScroller`).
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
    static constexpr const char *kSetListFolder = "Assets/JSON/ScreenDefinitions/ZorbSpawningScreen/";
    static constexpr const char *kSetListFile = "ZorbSets.json";
    static constexpr const char *kPrevPage = "PrevPage";
    static constexpr const char *kNextPage = "NextPage";
    static constexpr const char *kEnergyBar = "energy_bar_bg";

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
    // How far the page buttons move the strip: the phone pages down by four rows and up by three, the wide
    // phone three both ways, the tablet four columns both ways.
    enum class ePaging
    {
        Phone,
        Widescreen,
        Tablet,
    };
    // The position "PrevPage" (next false) or "NextPage" hands the strip at position `position` holding `items`
    // items (empty fillers counted); the strip then applies its own limits.
    static float PagedPosition(ePaging paging, bool next, float position, std::size_t items);
    // The "Top" and "Bottom" columns of the set list, cell by cell. A name that is not made of letters, digits
    // and '_' (it becomes part of a file name) leaves its cell empty, with a log line; a missing column is
    // logged and empty.
    struct SSetColumns
    {
        std::vector<std::string> top;
        std::vector<std::string> bottom;
    };
    static SSetColumns ReadSetColumns(const json_spirit::mObject &list);

    // Tutorial restrictions: 0 / empty allow everything.
    void SetRequiredSetType(std::uint32_t type) { m_requiredSetType = type; }
    void SetRequiredButtonName(const std::string &name) { m_requiredButtonName = name; }

    CDynamicScroller *GetScroller() const { return m_scroller; }
    CSpriteButton *GetPrevPage() const { return m_prevPage; }
    CSpriteButton *GetNextPage() const { return m_nextPage; }
    const std::vector<CPowerButton *> &GetPowerButtons() const { return m_powerButtons; }
    // The first power button whose power's category is `category` (0 for a power without a definition).
    CPowerButton *FindPowerButton(std::int64_t category) const;
    CBasePositionableObject *GetIncomeAnchor() const { return m_floatingParent; }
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
    // Builds the panel, its power buttons, toggles and income-text anchor; called first by `Init`.
    virtual void CreateLayout() {}
    // Builds and returns the strip of set buttons and the page buttons; called second.
    virtual CDynamicScroller *CreateScroller() { return nullptr; }

    CGameSystemPointers *Side() const { return m_pSystemPointers; }
    std::int32_t GetSideSign() const { return m_sideSign; }
    // The play area the HUD gave (left, right, top, bottom), or the side's board outside a HUD.
    const std::array<float, 4> &GetPanelArea() const { return m_panelArea; }
    float EnergyBarHeight() const;
    // The affordable and unaffordable box sprites of the set buttons.
    void FetchBoxSprites();
    // Reads the set list and fills the strip: one item per row with its "Top" set at `first` and its "Bottom"
    // set at `second`, then empty items up to `minItems`.
    void FillSetStrip(CDynamicScroller &strip, const CVec2 &first, const CVec2 &second, std::size_t minItems);
    // The "Camo" and "Regen" toggles, children of the panel, each with its green caption.
    void BuildToggles(CBasePositionableObject &panel);
    // Phone and wide phone: the toggles side by side, a quarter of the panel's width either side of its centre,
    // their bottoms at `bottom`, each caption above its toggle.
    void PlaceTogglesSideBySide(float panelWidth, float bottom);
    // Phone and wide phone: the vertical strip of set rows (three in 0.35 of the panel's height, four in 0.45
    // without powers) at (0, y) in the panel, with "PrevPage" above and "NextPage" below it.
    CDynamicScroller *BuildRowStrip(CBasePositionableObject &panel, const CVec2 &panelSize, float y);
    // "PrevPage" and "NextPage", children of the panel; the form places them.
    void BuildPageButtons(CBasePositionableObject &panel, const char *prevSprite, const char *nextSprite);
    // Up to three power buttons at the slots (none with "DisablePowers").
    void BuildPowerButtons(CBasePositionableObject &panel, const std::array<CVec2, 3> &slots);
    void ProcessPowerButtons();
    // Pages the strip when the button is a page button; true then.
    bool PageStrip(const CBaseButton *button, ePaging paging);
    bool PowersDisabled() const;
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
    CSpriteButton *m_prevPage = nullptr;
    CSpriteButton *m_nextPage = nullptr;
    std::vector<CPowerButton *> m_powerButtons;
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
