/*
 * Links a clan tab to its host popup: TakeHostData stores the pointers that FollowContainer and
 * DrawOverlays later work from.
 */
#include "Game/UI/Screens/Menu/Guilds/GuildInfoSubScreen.h"

#include "Graphics/Objects/BasePositionableObject.h"

std::vector<std::string> CGuildInfoSubScreen::GetChildScreenNames()
{
    return {"GuildOptionsScreen", "GuildSymbolCreatorScreen", "TextInputScreen", "PlayerStatsScreen"};
}

bool CGuildInfoSubScreen::TakeHostData(IScreenData *data)
{
    auto *host = dynamic_cast<SGuildInfoSubScreenData *>(data);
    // The cast also yields null for null data, so both cases leave earlier pointers untouched.
    if (host == nullptr)
        return false;
    pContentRoot = host->pContainer;
    pUpperPanel = host->pUpperPanel;
    pLowerFrame = host->pLowerFrame;
    vDrawObjects = host->vOverlayObjects;
    mLayout = host->mLayout;
    return true;
}

void CGuildInfoSubScreen::FollowContainer(CBasePositionableObject *root) const
{
    // Only y is copied; the root keeps its own x.
    if (root != nullptr && pContentRoot != nullptr)
        root->SetPosition(root->GetPosition().x, pContentRoot->GetAccumulatedPosition().y);
}

void CGuildInfoSubScreen::DrawOverlays() const
{
    // List order is paint order, so later entries cover earlier ones.
    for (CBasePositionableObject *object : vDrawObjects)
        if (object != nullptr && object->IsShown())
            object->Render(true);
}
