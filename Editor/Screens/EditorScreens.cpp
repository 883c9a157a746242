/*
 * Plugs the map editor into the game's screen factory and keeps one program-wide quit handler,
 * which Quit runs if one is set.
 */
#include "Editor/Screens/EditorScreens.h"

#include "Editor/Screens/EditorScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Platform/Shared/DebugStream.h"

#include <utility>

void EditorScreens::Register()
{
    SetScreenMaker(CEditorScreen::kName, [](CGameSystemPointers *bundle) { return new CEditorScreen(bundle); });
}

namespace
{
std::function<void()> s_quitHandler;
}

void EditorScreens::SetQuitHandler(std::function<void()> handler) { s_quitHandler = std::move(handler); }

bool EditorScreens::Quit()
{
    if (!s_quitHandler)
        return false;
    // Printed first, because the handler may end the program and not return.
    QX_PRINT("The map editor is closed");
    s_quitHandler();
    return true;
}
