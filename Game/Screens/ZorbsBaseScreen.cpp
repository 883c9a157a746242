/*
 * Gives derived screens logged opening and closing, shared back-button handling and a lookup of
 * text objects by name. A back request goes to the base class first, is then dropped if an alert
 * or confirmation stands in the tree, and otherwise reaches HandleBackButton.
 */
#include "Game/Screens/ZorbsBaseScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Managers/SFXManager.h"
#include "Platform/Shared/DebugStream.h"

namespace
{
// Screens that hold back requests for themselves while they are anywhere in the tree.
constexpr const char *kAlertScreen = "AlertScreen";
constexpr const char *kConfirmationScreen = "ConfirmationScreen";

bool ZorbsBaseScreenBlockedBy(CBaseScreen &self, CBaseScreen *root, const char *name)
{
    // The name test lets an alert or confirmation answer its own back request; without it, the
    // search would find the screen itself and block it. A null root blocks nothing.
    return self.GetName() != name && root != nullptr && root->FindChildScreen(name) != nullptr;
}
}

CZorbsBaseScreen::CZorbsBaseScreen(const std::string &name, CGameSystemPointers *bundle)
    : CBaseScreen(name), m_pSystemPointers(bundle)
{
}

CZorbsBaseScreen::~CZorbsBaseScreen() = default;

void CZorbsBaseScreen::Activate()
{
    CDebugStream::Instance()->PrintRaw("(%s)", GetName().c_str());
    CBaseScreen::Activate();
}

void CZorbsBaseScreen::Close()
{
    CDebugStream::Instance()->PrintRaw("(%s)", GetName().c_str());
    CBaseScreen::Close();
}

void CZorbsBaseScreen::OnBackRequested()
{
    CBaseScreen::OnBackRequested();
    CBaseScreen *root = m_pScreenManager;
    if (ZorbsBaseScreenBlockedBy(*this, root, kAlertScreen) ||
        ZorbsBaseScreenBlockedBy(*this, root, kConfirmationScreen))
        return;
    // The tap sounds only when the handler reports that it used the request.
    if (HandleBackButton())
        C_GameSFXManager::GetInstance()->Play(C_GameSFXManager::GetSoundIndex("TAP"));
}

CTextObject *CZorbsBaseScreen::FindText(const std::string &name) const
{
    const auto found = m_namedTexts.find(name);
    return found != m_namedTexts.end() ? found->second : nullptr;
}
