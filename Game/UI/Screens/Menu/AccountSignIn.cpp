/*
 * Turns a press on a sign-in button into a running login, or into an alert when there is no
 * connection. The functions keep no state: screens go to the screen manager, the login to the
 * QXSession singleton or the main menu, and the popup's record to the caller's holder. The
 * returned bool tells the caller whether anything was started.
 */
#include "Game/UI/Screens/Menu/AccountSignIn.h"

#include "BaseApplication/AppClass.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kSignInAlertPriority = -10.0f;
// The lower number lies on top, so the blocker covers alerts and popups at -10.
constexpr float kSignInBlockerPriority = -20.0f;

// Expects systems to be set. A screen that finds no manager is deleted here, since nobody else
// would own it.
void AddOnTop(CGameSystemPointers *systems, const std::string &name, IScreenData *data, float priority)
{
    CZorbsBaseScreen *screen = GetScreenForParadigm(name, GetDeviceUserInterfaceParadigm(), systems);
    if (screen != nullptr && systems->m_pScreenManager != nullptr)
        systems->m_pScreenManager->AddScreen(screen, data, 0, priority);
    else
        delete screen;
}

std::uint16_t SignInCoordinate(float value)
{
    // Clamped before the cast, as converting a float outside the target's range is undefined: -3.2
    // gives 0, 512.6 gives 513, 70000 gives 65535.
    return static_cast<std::uint16_t>(std::clamp(std::round(value), 0.0f, 65535.0f));
}

bool Online(const CGameSystemPointers *systems)
{
    // Without an application object the answer is offline.
    return systems->m_pApp != nullptr && systems->m_pApp->GetConnectivity() != 0;
}

void ShowNotConnected(CGameSystemPointers *systems)
{
    SAlertScreenData alert;
    alert.sTitle = "NOT CONNECTED!";
    alert.sText = "Unable to detect an internet connection, please connect to a network and try again.";
    // Alignment 1 is the left-aligned case of CAlertScreen; the width below is a share of the
    // box's width.
    alert.eTextAlignment = 1;
    alert.fTextWidth = 0.9f;
    AddOnTop(systems, CAlertScreen::kName, &alert, kSignInAlertPriority);
}
} // namespace

namespace AccountSignIn
{
// Tests neither systems nor the connection; OpenSession does both before it calls this.
void OpenLoginSession(CGameSystemPointers *systems)
{
    // The blocker goes up before the session opens. Without a record it uses its default shading.
    AddOnTop(systems, "QXLoginInputBlockingScreen", nullptr, kSignInBlockerPriority);
    QXSession::Instance()->Open(true, true, false);
}

bool OpenSession(CGameSystemPointers *systems)
{
    if (systems == nullptr)
        return false;
    if (!Online(systems))
    {
        ShowNotConnected(systems);
        return false;
    }
    OpenLoginSession(systems);
    return true;
}

bool StartFromMenuScreen(CGameSystemPointers *systems, CBasePositionableObject *button, const std::string &origin)
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    const CVec3 at = button != nullptr ? button->GetWorldPosition()
                                       : CVec3(static_cast<float>(metrics->logicalWidth) * 0.5f,
                                               static_cast<float>(metrics->logicalHeight) * 0.5f, 0.0f);
    // Set before the tests below, so the origin changes even when no login starts.
    QXSession::Instance()->SetUIOrigin(SignInCoordinate(at.x), SignInCoordinate(at.y));
    if (systems == nullptr)
        return false;
    if (!Online(systems))
    {
        ShowNotConnected(systems);
        return false;
    }
    CMainMenuScreen::StartPlayerSignIn(systems, origin);
    return true;
}

bool OpenSignInPopup(CGameSystemPointers *systems, std::unique_ptr<SSignInPopupData> &holder, SSignInPopupData data)
{
    CScreenManager *manager = systems != nullptr ? systems->m_pScreenManager : nullptr;
    if (manager == nullptr || manager->FindChildScreen("SignInPopup") != nullptr)
        return false;
    CZorbsBaseScreen *popup = GetScreenForParadigm("SignInPopup", GetDeviceUserInterfaceParadigm(), systems);
    if (popup == nullptr)
        return false;
    // Filled only once a popup exists, so each failure above leaves the caller's earlier record
    // alone.
    holder = std::make_unique<SSignInPopupData>(std::move(data));
    manager->AddScreen(popup, holder.get(), 0, kSignInAlertPriority);
    return true;
}
} // namespace AccountSignIn
