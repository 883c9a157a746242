#pragma once

#include "Game/Social/Guilds/GuildInfo.h"
#include "Game/UI/Screens/Menu/GenericInfoScreen.h"

#include <string>
#include <vector>

class CBasePositionableObject;

// What the clan popup hands a tab (and its options and symbol popups): the clan record it owns, edited in place
// (valid while the popup is open; a refetch overwrites it, so keep no pointer into its member map), the
// migration fields by reference, and the host objects a tab places itself by.
class SGuildInfoSubScreenData : public SGenericInfoSubScreenData
{
public:
    NGuild::SGuildInfo *pGuildInfo = nullptr;
    bool *pMigrated = nullptr;
    std::string *pMigrationCode = nullptr;
    bool bCanMigrate = false;
    // The object the tab's root follows vertically (it slides with the popup).
    CBasePositionableObject *pContainer = nullptr;
    // The upper panel (layout area 10) and the lower frame (area 9).
    CBasePositionableObject *pUpperPanel = nullptr;
    CBasePositionableObject *pLowerFrame = nullptr;
    // Host objects the tab draws after its own content.
    std::vector<CBasePositionableObject *> vOverlayObjects;
};

// A tab of the clan popup: the host panels it is placed in, the member permission bits the local player must
// hold for it to stay open, and the screens it may open over the host (back is then left to them).
class CGuildInfoSubScreen : public CGenericInfoSubScreen
{
public:
    virtual int GetRequiredPermissions() = 0;
    // The same list for every clan tab.
    virtual std::vector<std::string> GetChildScreenNames();

    // Takes the host objects from the data; false (nothing taken) when it is no clan tab data.
    bool TakeHostData(IScreenData *data);
    // Keeps the root on the container's vertical place on screen.
    void FollowContainer(CBasePositionableObject *root) const;
    // Draws the host's overlay objects (after the tab's own content).
    void DrawOverlays() const;

    CBasePositionableObject *pContentRoot = nullptr;
    CBasePositionableObject *pUpperPanel = nullptr;
    CBasePositionableObject *pLowerFrame = nullptr;

protected:
    ~CGuildInfoSubScreen() = default;
};
