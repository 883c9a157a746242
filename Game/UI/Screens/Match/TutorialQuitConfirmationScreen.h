#pragma once

#include "Events/Observer.h"
#include "Game/UI/Widgets/PendingFlashClick.h"
#include "Game/UI/Screens/PopupScreenBase.h"
#include "Math/MathematicTypes/Vec2.h"
#include "Networking/QXAPI/QXLoginEvents.h"

#include <string>

class CCompoundSprite;
class CFlashingButton;

// The tutorial's quit question ("TutorialQuitConfirmationScreen"), opened by the HUD's quit button in a
// tutorial match: "YES" loses the match as a quit (the tutorial overlay then leaves it), "NO" stays, and a
// player who is not signed in and has not played the tutorial before may sign in with "I'VE PLAYED BEFORE",
// which returns to the main menu once the sign-in succeeds. A pressed button acts after its flash.
class CTutorialQuitConfirmationScreen : public CPopupScreenBase, public CObserver<LoginCompleted>
{
public:
    static constexpr const char *kName = "TutorialQuitConfirmationScreen";
    static constexpr const char *kLayoutFolder = "Assets/JSON/UILayout/In Game Pop Ups/";
    static constexpr const char *kBoxLayout = "played_before_popup.json";
    static constexpr const char *kYesLayout = "ingame_ok_button.json";
    static constexpr const char *kNoLayout = "ingame_no_button.json";
    static constexpr const char *kPlayedBeforeLayout = "played_before_button.json";
    static constexpr const char *kSheet = "in_game_pop_ups";
    static constexpr const char *kYes = "QuitYes";
    static constexpr const char *kNo = "QuitNo";
    static constexpr const char *kPlayedBefore = "Cloud";
    static constexpr const char *kTitle = "QUIT?";
    static constexpr const char *kReturningText =
        "Are you sure you want to quit the tutorial?\nRemember, you can access the tutorial at any time from the "
        "Play menu.";
    static constexpr const char *kNewPlayerText =
        "It is recommended that you complete the tutorial to learn the basics of Zorbs TD Vorn.\nBut if you feel "
        "like you're ready to take on a real challenger then let's go!";
    static constexpr const char *kOfflineTitle = "NOT CONNECTED!";
    static constexpr const char *kOfflineText =
        "Unable to detect an internet connection, please connect to a network and try again.";
    static constexpr const char *kSignInOrigin = "TutorialQuit";
    static constexpr std::uint32_t kPlayedBit = 0x8000000u;
    static constexpr std::uint32_t kQuitReason = 2;

    explicit CTutorialQuitConfirmationScreen(CGameSystemPointers *bundle);
    ~CTutorialQuitConfirmationScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    void HandleEvent(LoginCompleted *event, bool &stop) override;

    // The action of the button of that name.
    void HandleButton(const std::string &name);
    // The message for a player with these counts: the recommendation when both are 0.
    static const char *MessageFor(std::uint64_t played, std::uint64_t battleScore);

    CFlashingButton *GetYesButton() const { return m_yes; }
    CFlashingButton *GetPlayedBeforeButton() const { return m_playedBefore; }
    bool IsHolding() const { return m_pending.IsHolding(); }

private:
    CFlashingButton *MakeButton(const char *layout, const char *name, const char *label, const CVec2 &labelAt);

    CPendingFlashClick m_pending;
    CCompoundSprite *m_box = nullptr;
    CFlashingButton *m_playedBefore = nullptr;
    CFlashingButton *m_yes = nullptr;
    CFlashingButton *m_no = nullptr;
};
