#pragma once

// The map editor's screens for the game's factory: "Editor" is then made as the editor screen instead of the
// stand-in. The program calls it once before its first screen opens.
namespace EditorScreens
{
void Register();
}
