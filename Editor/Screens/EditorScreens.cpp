#include "Editor/Screens/EditorScreens.h"

#include "Editor/Screens/EditorScreen.h"
#include "Game/Screens/Screens.h"

void EditorScreens::Register()
{
    SetScreenMaker(CEditorScreen::kName, [](CGameSystemPointers *bundle) { return new CEditorScreen(bundle); });
}
