/*
 * Opens screens named by --open-screen over the main menu. The constructor keeps the names found
 * in a fixed list and reports the others. AfterFrame then waits until the main menu exists and is
 * idle, sends one open event per kept name, and empties the list so that the request is made once.
 */
#include "platform/desktop/DeveloperScreens.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/UI/Screens/Menu/Account/AgeGatePromptPopup.h"
#include "Game/UI/Screens/Menu/Account/LinkAccountPopup.h"
#include "Game/UI/Screens/Menu/Account/LinkPromptPopup.h"
#include "Game/UI/Screens/Menu/Account/LoginScreen.h"
#include "Game/UI/Screens/Menu/ChallengePopUp.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace
{
// Popups over the menu take the depth of the menu's other queued popups.
constexpr std::int32_t kPopupDepth = -10;
// Counts characters before the cut: a name of 70 prints as its first 64 followed by "...", one of
// exactly 64 prints whole.
constexpr std::size_t kPrintedNameLength = 64;

// The record each screen's opener fills; null where it takes none.
std::unique_ptr<IScreenData> MakeScreenData(const std::string &name)
{
    if (name == CLinkAccountPopup::kName)
    {
        auto record = std::make_unique<SLinkAccountPopupData>();
        record->sTitle = "LINK ACCOUNT";
        record->sText = "Connect this login to your account?";
        record->sAcceptLabel = "LINK";
        record->sDeclineLabel = "NOT NOW";
        return record;
    }
    if (name == LinkPromptPopup::kName)
        return std::make_unique<SLinkPromptPopupData>();
    // The login screen and the age gate prompt end up here, so their open events carry no record.
    return nullptr;
}
}

namespace DeveloperScreens
{
// The map editor ("Editor") joins once it is built: today its name makes a stand-in.
const std::vector<std::string> &GetOpenableNames()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. A name added here that needs a record also needs a branch in MakeScreenData.
    static const std::vector<std::string> names = {CLoginScreen::kName, CLinkAccountPopup::kName,
                                                   LinkPromptPopup::kName, CAgeGatePromptPopup::kName};
    return names;
}

bool IsOpenable(const std::string &name)
{
    const std::vector<std::string> &names = GetOpenableNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string DescribeOpenable()
{
    std::string text;
    for (const std::string &name : GetOpenableNames())
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::string Printable(const std::string &name)
{
    std::string shown;
    for (const char c : name)
    {
        if (shown.size() >= kPrintedNameLength)
        {
            shown += "...";
            break;
        }
        shown += (c >= 0x20 && c < 0x7f) ? c : '?';
    }
    return shown;
}

void ReportRefused(const std::string &name)
{
    QX_PRINT("--open-screen: no screen '%s' to open (it opens %s); nothing opened for it", Printable(name).c_str(),
             DescribeOpenable().c_str());
}
}

CDeveloperScreenOpener::CDeveloperScreenOpener(std::vector<std::string> names)
{
    for (std::string &name : names)
    {
        // Accepted names keep their order, and a name given twice is kept twice. A name is moved
        // from only once accepted, so the refused one is still intact for the report.
        if (DeveloperScreens::IsOpenable(name))
            m_names.push_back(std::move(name));
        else
            DeveloperScreens::ReportRefused(name);
    }
}

void CDeveloperScreenOpener::AfterFrame(CZorbsXR9Game &game)
{
    if (m_names.empty() || game.m_pScreenManager == nullptr || game.m_pEventManager == nullptr)
        return;
    // The cast gives null both when the menu is not there and when the screen found is of another
    // type. Either way the names stay queued for a later frame.
    const auto *menu =
        dynamic_cast<const CMainMenuScreen *>(game.m_pScreenManager->FindChildScreen(CMainMenuScreen::kName));
    if (menu == nullptr || menu->GetMenuState() != CMainMenuScreen::eIdle)
        return;
    for (const std::string &name : m_names)
    {
        QX_PRINT("--open-screen: asking the main menu for the screen '%s'", name.c_str());
        // release() hands the record to the event as a raw pointer, and nothing here frees either
        // afterwards.
        game.m_pEventManager->SendEvent(
            new COpenMenuPopupEvent(name, kPopupDepth, MakeScreenData(name).release(), false, true));
    }
    // Without this each later frame with an idle menu would ask for the same screens again.
    m_names.clear();
}
