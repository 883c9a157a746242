#pragma once

// The map editor's screens for the game's factory: "Editor" is then made as the editor screen instead of the
// stand-in. The program calls it once before its first screen opens.
#include <functional>

namespace EditorScreens
{
void Register();
// What closing the editor does (the program ends); empty: closing does nothing.
void SetQuitHandler(std::function<void()> handler);
// Ends the editor through the handler; false without one.
bool Quit();
}
