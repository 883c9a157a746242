#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Game/UI/Screens/Menu/MenuSlidingPage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The screen data of the play-mode selection ("SelectPlayScreen").
class SSelectPlayScreenData : public IScreenData
{
public:
    SSelectPlayScreenData() = default;
    explicit SSelectPlayScreenData(bool privatePlay) : bPrivate(privatePlay) {}

    bool bPrivate = false;
};

// The play-mode selection, a page in the main menu's place: one big button per game mode the room list offers
// ("<Mode>Mode", handed to the menu's mode path with the page's private flag), "Training" and "Sandbox" (their
// matches through the matchmaking screen), the internet-skip switch in the bottom-right corner and Back to the
// menu's hub. Main thread only.
class CSelectPlayScreen : public CMenuSlidingPage
{
public:
    static constexpr const char *kName = "SelectPlayScreen";
    static constexpr const char *kTrainingButton = "Training";
    static constexpr const char *kSandboxButton = "Sandbox";
    static constexpr const char *kInternetSkipButton = "InternetSkip";

    explicit CSelectPlayScreen(CGameSystemPointers *bundle);

    void Init(IScreenData *data) override;
    void Uninit() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    void HandleEvent(ScreenResizedEvent *event, bool &stop) override;

    bool CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data) override;

    bool IsPrivate() const { return m_bPrivate; }
    // The big buttons' names in their order on the page.
    const std::vector<std::string> &GetModeButtons() const { return m_modeButtons; }
    // The game modes below training (assault, defense, arena, card battle) with a visible room, in mode order.
    static std::vector<std::int32_t> ListedModes(CGameSystemPointers *bundle);

private:
    void ActOnTarget() override;
    bool IsBackBlocked() override;
    void OnSlideStep() override;
    void UpdateInternetSkipLabel();
    void PlaceInternetSkip();

    bool m_bPrivate = false;
    std::vector<std::string> m_modeButtons;
    CFlashingButton *m_pInternetSkipButton = nullptr;
    CBasePositionableObject *m_pInternetSkipHolder = nullptr;
};
