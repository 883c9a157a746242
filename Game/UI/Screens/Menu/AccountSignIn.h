#pragma once

#include "Game/UI/Screens/Menu/SignInPopupData.h"

#include <memory>
#include <string>

class CBasePositionableObject;
class CGameSystemPointers;

// What a screen's sign-in button ("CloudConnect") does to log in to the online account. Main thread only.
namespace AccountSignIn
{
// The input blocker over everything (priority -20) until the login completes, and the session opened through
// the web view with account creation allowed.
void OpenLoginSession(CGameSystemPointers *systems);

// Online: OpenLoginSession. Offline: the "NOT CONNECTED!" alert (priority -10). Whether the login started.
bool OpenSession(CGameSystemPointers *systems);

// A menu screen's sign-in button: the account page opens from the button's place (the screen's centre without
// one), then, online, CMainMenuScreen::StartPlayerSignIn (the login marked as started by the player, the origin
// recorded unless one is already); offline the alert of OpenSession. Whether the login started.
bool StartFromMenuScreen(CGameSystemPointers *systems, CBasePositionableObject *button, const std::string &origin);

// Opens "SignInPopup" (priority -10) with the record, kept in the holder while the popup shows (the popup keeps a
// pointer to it). False, and nothing changed, while one is open already or none can be made.
bool OpenSignInPopup(CGameSystemPointers *systems, std::unique_ptr<SSignInPopupData> &holder, SSignInPopupData data);
} // namespace AccountSignIn
