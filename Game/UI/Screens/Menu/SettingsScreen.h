#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Profile/LoginHelper.h"
#include "Game/Profile/ProfileSyncEvents.h"
#include "Game/UI/Screens/Menu/MenuSlidingPage.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/AnchoredPosition.h"
#include "Math/Transitions/Transition.h"
#include "Networking/QXAPI/QXLoginEvents.h"

#include <memory>
#include <string>
#include <vector>

class CFlashingButton;
class CGameSystemPointers;
class CIconButton;
class CRecordingInterface;
class CTextObject;

// Every sprite and text of the tree at that alpha: sprites by their tint, texts, lines and arcs by their colour's
// alpha; other objects are left as they are. A null object does nothing.
void SetTreeAlpha(CBasePositionableObject *object, float alpha);

// The main menu's settings page: round buttons for music, sound effects, push notifications, screen capture,
// achievements and the privacy-consent dialog, Back, the saved-video button, a short confirmation text under
// the grid and the version line. Each switch writes its profile key and saves the profile at once (through
// the profile's atomic save: a failed write leaves the saved file as it was). The grid slides in from the right
// as one and Back from the left; a switch acts in place, Back and a store request slide out. Main thread only.
class CSettingsScreen : public CMenuSlidingPage,
                        public CObserver<CAcceptedServerSaveEvent>,
                        public CObserver<LoginCompleted>
{
public:
    static constexpr const char *kName = "SettingsScreen";
    static constexpr const char *kToastTextName = "toast";
    static constexpr const char *kVersionTextName = "version";
    static constexpr float kToastInSeconds = 0.2f;
    static constexpr float kToastHoldSeconds = 3.0f;
    static constexpr float kToastOutSeconds = 0.2f;
    static constexpr float kNotificationCooldown = 60.0f;

    // The page's states under the names the settings use.
    enum eSettingsState
    {
        eSettingsTransitionIn = ePageTransitionIn,
        eSettingsTransitionOut = ePageTransitionOut,
        eSettingsIdle = ePageIdle,
        eSettingsDone = ePageDone,
    };

    explicit CSettingsScreen(CGameSystemPointers *bundle);
    ~CSettingsScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    void HandleButton(CBaseButton *button);

    void HandleEvent(CAcceptedServerSaveEvent *event, bool &stop) override;
    void HandleEvent(ScreenResizedEvent *event, bool &stop) override;
    void HandleEvent(LoginCompleted *event, bool &stop) override;
    bool CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data) override;

    void ShowToast(const std::string &text);
    void ShowAlert(const std::string &title, const std::string &text, const std::string &suffix);
    static bool IsCaptureModeSupported(int mode, const CRecordingInterface *recorder);
    // A notifications press clears the push registration (until the manager reports it again) only once the
    // cooldown a press starts has run out: a press within it leaves the registration.
    static bool ClearsPushRegistration(float cooldownLeft) { return cooldownLeft <= 0.0f; }
    // The action a sign-in begun here queues for after the login's upload: when the player took the cloud copy
    // the notifications prompt opens; otherwise notifications are requested and the prompt count is set.
    static void RunPostLoginNotifications(CGameSystemPointers *systems, std::int64_t version, SPostLoginData data);

    eSettingsState GetSettingsState() const { return static_cast<eSettingsState>(GetPageState()); }
    const std::vector<CIconButton *> &GetGrid() const { return m_vGrid; }
    CIconButton *FindIconButton(const std::string &name) const;
    CTextObject *GetToastText() const { return m_pToastText; }
    CBasePositionableObject *GetGridHolder() const { return m_pGridHolder; }
    bool IsAwaitingLogin() const { return m_bAwaitingLogin; }
    float GetNotificationCooldown() const { return m_fNotificationCooldown; }

protected:
    void ActOnTarget() override;
    bool IsBackBlocked() override;
    void StartSlidesIn() override;
    void StartSlidesOut() override;
    bool StepSlides() override;
    void ActOnPress(CFlashingButton *button) override;

private:
    CIconButton *AddIconButton(const std::string &name, const std::string &sheet, const std::string &sprite,
                               const std::vector<std::string> &sprites);
    void LayOutGrid();
    void ToggleCapture(CIconButton *button);
    void ToggleNotifications();
    void PressCloudConnect();
    void SaveProfile();
    CRecordingInterface *Recorder() const;

    CBasePositionableObject *m_pGridHolder = nullptr;
    CTextObject *m_pToastText = nullptr;
    TRANS_ID m_iToastTransition = -1;
    TRANS_ID m_iSlideTransition = -1;
    bool m_bAwaitingLogin = false;
    float m_fNotificationCooldown = 0.0f;
    std::vector<CIconButton *> m_vGrid;
    SAnchoredPosition m_backPosition;
};
