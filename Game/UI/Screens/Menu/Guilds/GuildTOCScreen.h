#pragma once

#include "Events/Observer.h"
#include "Game/UI/Widgets/PendingFlashClick.h"
#include "Game/UI/Screens/Menu/SignInPopupData.h"
#include "Game/UI/Screens/PopupScreenBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class C_WebPopupInterface;
class CCompoundSprite;
class CSpinner;
class CSprite;
class CSpriteButton;
class CSpriteChangeButton;
class CTextObject;
class LoginCompleted;
class ProfileUploadCompleted;
class QXModuleUtility;
struct QXError;

namespace NGuild
{
constexpr int kYoungestOlderAgeInEU = 16;
constexpr int kYoungestOlderAgeElsewhere = 13;

// The age from which a player counts as older, by the country answer: 16 in the European Union and 13
// elsewhere. An answer that failed gives 16, so that no player is let into the chat below the stricter age.
int AgeThresholdForCountry(const QXError *error, bool inEU);

// The player-facing text for a clan error code; "Please try again later" for a code without one of its own.
std::string ErrorCodeToMessage(std::int32_t code);
} // namespace NGuild

// The answer of the terms screen's country request. Sent at once; the error is valid only while delivered.
class CountryResponse : public IEvent
{
public:
    CountryResponse(bool inEU, std::string country, const QXError *error)
        : bInEU(inEU), sCountry(std::move(country)), pError(error)
    {
    }
    bool bInEU;
    std::string sCountry;
    const QXError *pError;
};

// The clan terms popup a player passes once before using clans: the terms and privacy pages, the age (its
// threshold from whether the player's country is in the European Union) and the chat consent. Entering needs a
// signed-in account; it records the terms as accepted and the chat as allowed for older players only, opens the
// clan list and its how-to alert, and closes. Back closes it without recording anything.
class CGuildTOCScreen : public CPopupScreenBase,
                        public CObserver<LoginCompleted>,
                        public CObserver<ProfileUploadCompleted>,
                        public CObserver<CountryResponse>
{
public:
    static constexpr const char *kName = "GuildTOCScreen";
    static constexpr const char *kOlderName = "Age_Old";
    static constexpr const char *kYoungerName = "Age_Young";
    static constexpr const char *kChatName = "Chat";
    static constexpr const char *kEnterName = "Enter";
    static constexpr const char *kBackName = "Back";
    static constexpr const char *kTermsName = "TermsOfService";
    static constexpr const char *kPrivacyName = "PrivacyPolicy";
    static constexpr const char *kUnderAgeOk = "AlertOk_UnderAge";
    static constexpr const char *kCloudName = "CloudConnect";
    static constexpr const char *kTermsPage = "terms.html";
    static constexpr const char *kPrivacyPage = "priv.html";

    explicit CGuildTOCScreen(CGameSystemPointers *bundle);
    ~CGuildTOCScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    void HandleEvent(LoginCompleted *event, bool &stop) override;
    void HandleEvent(ProfileUploadCompleted *event, bool &stop) override;
    void HandleEvent(CountryResponse *event, bool &stop) override;

    void RequestCountry();
    bool ShowWebPage(const std::string &url);
    void EnterClans();

    // The static-files page (terms or privacy) as the page buttons open it.
    static std::string PageURL(const std::string &page);

    std::uint64_t GetCountryRequests() const { return m_countryRequests; }
    int GetAgeThreshold() const { return m_ageThreshold; }
    bool IsOlder() const { return m_older; }
    bool IsYounger() const { return m_younger; }
    bool IsTermsAccepted() const { return m_termsAccepted; }
    bool IsAwaitingSignIn() const { return m_awaitingSignIn; }
    bool IsFormShown() const { return m_formShown; }
    CSpriteChangeButton *GetEnterButton() const { return m_enterButton; }
    // The open page's popup; null once the player is back on the form.
    C_WebPopupInterface *GetWebPopup() const { return m_webPopup.get(); }

private:
    void HandleButton(const std::string &name);
    void PressEnter();
    void BuildForm();
    void ShowBox(CSpriteButton *box, bool on);
    void OpenChildAlert(const std::string &title, const std::string &text);
    void OpenSignIn();
    CSpriteButton *AddBox(const std::string &name, float x, float y);
    void AddOwnButton(CBaseButton *button);
    // Unsubscribes, releases the buttons and deletes the built content.
    void Detach();

    std::unique_ptr<QXModuleUtility> m_utilityModule;
    std::uint64_t m_countryRequests = 0;
    CBasePositionableObject *m_panelRoot = nullptr;
    CCompoundSprite *m_panel = nullptr;
    CSpinner *m_spinner = nullptr;
    CTextObject *m_statusText = nullptr;
    CPendingFlashClick m_pending;
    CSpriteChangeButton *m_enterButton = nullptr;
    CSpriteButton *m_olderBox = nullptr;
    CSpriteButton *m_youngerBox = nullptr;
    CSpriteButton *m_chatBox = nullptr;
    std::vector<CBaseButton *> m_buttons;
    bool m_older = false;
    bool m_younger = false;
    bool m_termsAccepted = false;
    bool m_awaitingSignIn = false;
    bool m_formShown = false;
    bool m_entered = false;
    int m_ageThreshold = NGuild::kYoungestOlderAgeElsewhere;
    float m_halfWidth = 0.0f;
    float m_halfHeight = 0.0f;
    std::unique_ptr<C_WebPopupInterface> m_webPopup;
    std::unique_ptr<SSignInPopupData> m_signInData;
};
