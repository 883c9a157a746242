#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/UI/Widgets/PowerTreeDisplay.h"
#include "Game/UI/Screens/Menu/MainMenuSubScreen.h"
#include "Game/UI/Screens/Menu/Powers/PowersScreenData.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/BasePositionableObject.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CFlashingButton;
class CSprite;
class CSpriteButton;
class CSpriteChangeButton;
class CTextObject;

// The main menu's sub-screen for powers: one of the five categories at a time with its power tree, the
// category's power XP and the universal XP, the three loadout slots, the XP converter and the store's power
// items. A tap on a tree node opens the unlock popup; the loadout is changed there, and this screen mirrors it
// from the profile after every change. Back returns to the powers, towers and Zorbs hub. Main thread only.
class CPowersManagementScreen : public CZorbsBaseScreen,
                                public CMainMenuSubScreen,
                                public CObserver<PowerClickedEvent>,
                                public CObserver<PowerUnlockedEvent>,
                                public CObserver<PowerSelectedEvent>,
                                public CObserver<PowerDeselectedEvent>,
                                public CObserver<CQueuedPurchasesUpdated>,
                                public CObserver<CQueuedPurchasesCompleted>
{
public:
    static constexpr const char *kName = "PowersManagementScreen";
    static constexpr const char *kTreeName = "LobbyPowerTree";
    static constexpr const char *kSlotButtonPrefix = "change_category_slot_";
    static constexpr const char *kConvertButton = "convert_xp";

    enum eScreenState
    {
        eEntering = 0,
        eReady = 1,
        eLeaving = 2,
    };

    // The screen's copy of one loadout slot.
    struct SPowerLoadoutSlot
    {
        bool hasPower = false;
        std::uint64_t power = 0;
        std::uint64_t category = 0;
        bool operator==(const SPowerLoadoutSlot &) const = default;
    };
    using tSlots = std::array<SPowerLoadoutSlot, 3>;

    explicit CPowersManagementScreen(CGameSystemPointers *bundle);
    ~CPowersManagementScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Activate() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    bool CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data) override;
    void GoBack() override;
    void TransitionOut() override;

    void HandleEvent(PowerClickedEvent *event, bool &stop) override;
    void HandleEvent(PowerUnlockedEvent *event, bool &stop) override;
    void HandleEvent(PowerSelectedEvent *event, bool &stop) override;
    void HandleEvent(PowerDeselectedEvent *event, bool &stop) override;
    void HandleEvent(CQueuedPurchasesUpdated *event, bool &stop) override;
    void HandleEvent(CQueuedPurchasesCompleted *event, bool &stop) override;

    void RefreshDisplay(bool rebuildTree);

    // The loadout as the profile holds it.
    static tSlots ReadSlots(const CGameSystemPointers *bundle);
    // The smallest of the five categories that no slot holds.
    static std::uint64_t FirstCategoryWithoutSlot(const tSlots &slots);

    std::uint64_t GetCurrentCategory() const { return m_currentCategory; }
    const tSlots &GetSlots() const { return m_slots; }
    int GetScreenState() const { return m_state; }
    bool IsPopupOpen();
    CPowerTreeDisplay *GetTree() const { return m_tree.get(); }
    CSpriteChangeButton *GetConvertButton() const { return m_pConvertButton; }
    CTextObject *GetTitle() const { return m_pTitle; }

private:
    void HandleButton(const std::string &name);
    void SetCategory(std::uint64_t category);
    void OpenChildScreen(const std::string &name, IScreenData *data, float priority);
    void OpenFeatureAlert(const std::string &feature, std::uint32_t title, std::uint32_t text);
    void StartLeaving(const std::string &target);
    void FinishLeaving();
    void Build();
    bool ConvertDisabled() const;

    std::uint64_t m_currentCategory = 2;
    tSlots m_slots;
    int m_state = eEntering;
    std::string m_sTarget;
    CBasePositionableObject m_root;
    std::unique_ptr<CPowerTreeDisplay> m_tree;
    CFlashingButton *m_pPendingButton = nullptr;
    CFlashingButton *m_pBackButton = nullptr;
    CTextObject *m_pTitle = nullptr;
    CSprite *m_pLeftImage = nullptr;
    CSprite *m_pRightImage = nullptr;
    CTextObject *m_pCategoryXP = nullptr;
    CTextObject *m_pUniversalXP = nullptr;
    std::array<CSprite *, 3> m_slotGlows{};
    std::array<CSprite *, 3> m_slotIcons{};
    CSpriteChangeButton *m_pConvertButton = nullptr;
};
