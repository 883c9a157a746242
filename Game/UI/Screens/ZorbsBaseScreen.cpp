/*
 * Makes sure one back request is handled by one screen, and prints each screen's name as it
 * activates and closes. OnBackRequested opens a scope, lets the engine's base class pass the
 * request on, then offers it to HandleBackButton if it is still untaken. The depth counter and the
 * taken flag are file-wide, shared by every screen.
 */
#include "Game/UI/Screens/ZorbsBaseScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Match/Managers/SFXManager.h"
#include "Platform/Shared/DebugStream.h"

namespace
{
// Screens that hold back requests for themselves while they are anywhere in the tree.
constexpr const char *kAlertScreen = "AlertScreen";
constexpr const char *kConfirmationScreen = "ConfirmationScreen";

bool ZorbsBaseScreenBlockedBy(CBaseScreen &self, CBaseScreen *root, const char *name)
{
    return self.GetName() != name && root != nullptr && root->FindChildScreen(name) != nullptr;
}

int g_backRequestDepth = 0;
bool g_backRequestTaken = false;
}

CZorbsBaseScreen::CBackRequestScope::CBackRequestScope()
{
    // Only the step from depth 0 to 1 clears the flag. A nested scope leaves it alone, so the
    // outer screen sees what an inner one did, and the answer stays readable after the scopes end.
    if (g_backRequestDepth++ == 0)
        g_backRequestTaken = false;
}

CZorbsBaseScreen::CBackRequestScope::~CBackRequestScope()
{
    --g_backRequestDepth;
}

void CZorbsBaseScreen::TakeBackRequest()
{
    g_backRequestTaken = true;
}

bool CZorbsBaseScreen::IsBackRequestTaken()
{
    return g_backRequestTaken;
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
    const CBackRequestScope request;
    CBaseScreen::OnBackRequested();
    // A screen in front (a child) took it.
    if (g_backRequestTaken)
        return;
    CBaseScreen *root = m_pScreenManager;
    if (ZorbsBaseScreenBlockedBy(*this, root, kAlertScreen) ||
        ZorbsBaseScreenBlockedBy(*this, root, kConfirmationScreen))
        return;
    // A refusal leaves the flag clear, so a screen further out can still take the same request.
    if (!HandleBackButton())
        return;
    g_backRequestTaken = true;
    C_GameSFXManager::GetInstance()->Play(C_GameSFXManager::GetSoundIndex("TAP"));
}

CTextObject *CZorbsBaseScreen::FindText(const std::string &name) const
{
    const auto found = m_namedTexts.find(name);
    return found != m_namedTexts.end() ? found->second : nullptr;
}
