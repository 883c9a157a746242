/*
 * Keeps two replaceable callbacks, one that opens a sub-screen and one that opens the store, and
 * forwards requests to them. Setting a callback replaces the earlier one; setting an empty one
 * makes requests answer false again.
 */
#include "Game/UI/Screens/Menu/MenuShortcuts.h"

#include "Game/UI/Screens/Menu/MenuScreenData.h"

namespace
{
MenuShortcuts::tOpenSubScreen &OpenSubScreenHook()
{
    // Constructed on first use, so it is ready even for a setter called during static
    // initialisation.
    static MenuShortcuts::tOpenSubScreen s_open;
    return s_open;
}

MenuShortcuts::tOpenStore &OpenStoreHook()
{
    static MenuShortcuts::tOpenStore s_open;
    return s_open;
}
}

namespace MenuShortcuts
{
void SetOpenSubScreen(tOpenSubScreen open) { OpenSubScreenHook() = std::move(open); }
void SetOpenStore(tOpenStore open) { OpenStoreHook() = std::move(open); }

bool OpenSubScreen(const std::string &hitButton, int state, std::unique_ptr<IScreenData> data)
{
    if (!OpenSubScreenHook())
        return false;
    OpenSubScreenHook()(hitButton, state, std::move(data));
    return true;
}

bool OpenStore(CMainMenuScreen &menu, std::unique_ptr<SStoreScreenData> data)
{
    if (!OpenStoreHook())
        return false;
    OpenStoreHook()(menu, std::move(data));
    return true;
}
}
