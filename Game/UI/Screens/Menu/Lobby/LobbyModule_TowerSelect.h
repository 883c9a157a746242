#pragma once

#include "Game/UI/Screens/Menu/Lobby/LobbyModule_Loadout.h"
#include "Game/UI/Screens/Menu/Lobby/TowerSelectRules.h"

#include <array>
#include <cstdint>
#include <vector>

class CDynamicScroller;
class CParticleEmitterObject;
class CPoppingObject;
class CRipplingTextObject;
class CFlashingButton;
class CSpyPlayerCard;
class CSprite;
class CSpriteChangeButton;
class CTextObject;
class CTowerButton;
class CValueDisplay;

// The tower loadout step: a scroller of the towers the player may choose, the row of selectable slots and the
// bonus slot, whose reel draws a tower the player did not choose (first stop and re-rolls paid in energy or
// free up to a limit; a forced bonus tower is the result of every stop), random fills (the Randomise button,
// forced random loadouts, the countdown's completion) and the three power slots that open the power popups.
// Every local choice is stored in the lobby data and sent; the bonus tower always takes entry 3. Main thread
// only.
class CLobbyModule_TowerSelect : public CLobbyModule_Loadout
{
public:
    static constexpr float kSlotSpacing = 59.0f;
    static constexpr float kBonusSlotX = 177.0f;
    static constexpr float kPowerSpacing = 45.0f;
    static constexpr float kColumnSpacing = 55.0f;
    static constexpr std::int32_t kMinColumns = 4;
    static constexpr std::size_t kMinRandomisable = 4;
    static constexpr float kFirstPage = -1.5f;
    static constexpr float kPageStep = 3.0f;

    struct SPowerSlot
    {
        CSprite *icon = nullptr;
        CSpriteChangeButton *button = nullptr;
        bool locked = false;
    };

    CLobbyModule_TowerSelect(eLobbyState lobbyState, eLobbyState nextLobbyState, const SLobbyModuleData &data);
    ~CLobbyModule_TowerSelect() override;

    eLobbyModuleKind GetKind() const override { return eLobbyModuleKind_TowerSelect; }
    void Enter() override;
    void Exit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void HandleButton(CBaseButton *button) override;
    void ResetReadyState() override;
    void OnTimerExpired() override;
    void SetPlayerReady(std::int32_t player, bool ready) override;
    bool CanReady() const override;
    void OnPowerSelected(std::int32_t slot, std::uint64_t power) override;

    void RebuildTowerLists(bool refresh);
    // slot is a slot button's index; the bonus button stores and sends entry 3.
    void SetSlotTower(std::int32_t slot, std::uint64_t tower, bool removable, bool store, bool send, bool noSpin);
    void AddTowerToFirstFreeSlot(std::uint64_t tower, bool removable, bool store, bool send);
    void ClearSlot(std::int32_t slot, bool send);
    void DeselectTower(std::uint64_t tower, bool send);
    bool HasEmptySlot() const;
    void LockSlots(std::int32_t count);
    void UpdateTowerButtons();
    void UpdateBonusSlot();
    void UpdateRollPrice(bool reroll);
    void UpdateRandomiseButton(bool allow);
    void UpdatePageButtons();
    bool CanStartBonusSpin() const;
    bool CanStopBonusSpin() const;
    void StartBonusSpin();
    void BeginBonusSlowdown();
    void FinishBonusRoll();
    void DrawBonusTower(bool commit);
    void RandomiseTowers(bool respectUnlocks);
    // The bonus button pressed: the first stop or a re-roll, paid or free.
    void PressBonusSlot();
    // Slides the opponent's towers in (show) or out; nothing while a slide runs.
    void ShowSpyPanel(bool show);
    // "Spy": bought with energy (refundable), or an alert without enough.
    void BuySpy();

    // The one-use farmer button, where the room allows the farmer and the player has reached it (battle score
    // 76 or the Zorodo Vave unlocked): the Davo Zovere's count when the player holds any, which it only shows,
    // otherwise the Raziri Farmer's, whose press opens the one-use tower purchase. Null elsewhere.
    CFlashingButton *GetFarmerButton() const { return m_farmerButton; }
    std::uint64_t GetFarmerType() const { return m_farmerType; }

    std::int32_t GetSelectableCount() const { return m_selectableCount; }
    // The lobby-data entry of a slot button.
    std::int32_t EntryOf(std::int32_t slot) const;
    const TowerSelectRules::STowerLists &GetLists() const { return m_lists; }
    const TowerSelectRules::SBonusReel &GetReel() const { return m_reel; }
    const std::vector<CTowerButton *> &GetSlotButtons() const { return m_slotButtons; }
    const std::vector<CTowerButton *> &GetScrollerButtons() const { return m_scrollerButtons; }
    const std::vector<std::uint64_t> &GetScrollerTowers() const { return m_scrollerTowers; }
    CTowerButton *GetBonusButton() const;
    std::uint64_t GetShownBonusTower() const { return m_shownBonusTower; }
    bool IsBonusPlaceholder() const { return m_bonusPlaceholder; }
    CSpriteChangeButton *GetRandomiseButton() const { return m_randomise; }
    CSpriteChangeButton *GetPageButton(bool next) const { return next ? m_nextPage : m_prevPage; }
    CDynamicScroller *GetScroller() const { return m_scroller; }
    CRipplingTextObject *GetBonusLabel() const { return m_bonusLabel; }
    // The cross over the bonus slot of a room without the bonus tower; null elsewhere.
    CSprite *GetNoBonusMark() const { return m_noBonusMark; }
    CValueDisplay *GetRollPrice() const { return m_rollPrice; }
    const std::array<SPowerSlot, 3> &GetPowerSlots() const { return m_powerSlots; }
    bool AreSlotsLocked() const { return m_allLocked; }
    bool IsSlotLocked(std::int32_t slot) const;
    bool IsLoadoutFrozen() const { return m_frozen; }
    CSpyPlayerCard *GetSpyCard() const { return m_spyCard; }
    CBasePositionableObject *GetSpyPanel() const { return m_spyPanel; }
    CSpriteChangeButton *GetSpyButton() const { return m_spyButton; }
    // 0 when the spy panel is in place, 1 when it is out of view.
    float GetSpySlideValue() const { return m_spySlideValue; }

private:
    void BuildScroller(CBasePositionableObject *root);
    void BuildSlots(CBasePositionableObject *root);
    void BuildRandomise(CBasePositionableObject *root);
    void BuildPowers(CBasePositionableObject *root);
    void BuildSpy();
    void BuildFarmer();
    // The count follows the profile's inventory (a purchase lands there).
    void UpdateFarmerCount();
    void ProcessSpy(float dt);
    void PlaceSpyPanel();
    CTowerButton *MakeTowerButton(const std::string &name, const std::string &background,
                                  const std::string &placeholder, bool withDeselectIcon);
    void ShowOnSlot(std::int32_t slot, std::uint64_t tower, bool removable);
    void ProcessForcedLoadout();
    void ProcessSharedBonus();
    void ProcessReel(float dt);
    TowerSelectRules::STowerFacts Facts() const;
    std::vector<std::int64_t> LocalLoadout() const;
    std::int64_t LocalTower(std::int32_t entry) const;
    bool LocalReady() const;
    std::mt19937 &Random();
    bool ListedIn(const std::vector<std::uint64_t> &list, std::uint64_t tower) const;
    bool SlotsFilledOrNothingLeft(bool endEarly) const;
    // The lottery allows a roll: rolls left, a pool to draw from, and either a free first roll or not ready.
    bool CanRollNow() const;
    float LowestPagePosition() const;
    void RemoveButton(CBaseButton *button);

    std::int32_t m_selectableCount = 3;
    CBasePositionableObject *m_root = nullptr; // child of the bottom layer while it lives
    CDynamicScroller *m_scroller = nullptr;
    std::vector<CTowerButton *> m_scrollerButtons;
    std::vector<std::uint64_t> m_scrollerTowers; // the tower of each scroller button, with or without a definition
    std::vector<CTowerButton *> m_slotButtons; // the selectable slots, then the bonus slot
    std::vector<bool> m_slotLocked;
    std::vector<bool> m_slotRemovable;
    CSpriteChangeButton *m_prevPage = nullptr;
    CSpriteChangeButton *m_nextPage = nullptr;
    CSpriteChangeButton *m_randomise = nullptr;
    CSprite *m_noBonusMark = nullptr; // child of the bonus slot
    CValueDisplay *m_rollPrice = nullptr;
    CParticleEmitterObject *m_sparkle = nullptr; // child of the bonus slot; bursts when a draw is settled
    CRipplingTextObject *m_bonusLabel = nullptr;
    std::array<SPowerSlot, 3> m_powerSlots {};
    std::vector<CBaseButton *> m_registered; // registered with the lobby screen
    CBasePositionableObject *m_spyPanel = nullptr; // child of the top layer while it lives
    CSpyPlayerCard *m_spyCard = nullptr;
    std::array<std::uint64_t, 4> m_spyShown {}; // the opponent's entries the card shows
    CPoppingObject *m_spyHolder = nullptr; // child of the top layer while it lives
    CSpriteChangeButton *m_spyButton = nullptr;
    std::unique_ptr<CTransition> m_spySlide;
    float m_spySlideValue = 1.0f;
    TowerSelectRules::STowerLists m_lists;
    TowerSelectRules::SBonusReel m_reel;
    std::uint64_t m_shownBonusTower = 0;
    bool m_bonusPlaceholder = true;
    bool m_allLocked = false;
    bool m_frozen = false;
    std::mt19937 m_fallbackRandom {1u}; // only without the lobby's generator (tests of the module factory)
    CBasePositionableObject *m_farmerHolder = nullptr; // child of the bottom layer while it lives
    CFlashingButton *m_farmerButton = nullptr;
    CTextObject *m_farmerCount = nullptr;
    std::uint64_t m_farmerType = 0;
    std::int32_t m_farmerShown = -1;
};
