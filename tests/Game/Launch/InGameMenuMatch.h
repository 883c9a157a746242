#pragma once

#include "Support/Match/HeadlessMatch.h"

#include "Game/GameSystemPointers.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Screens/BlankScreen.h"
#include "Game/Screens/Generic/Game/GameScreen.h"

// Draws a headless match's screen (not stepped) in the application's frame, under the in-game menus a test
// opens over it.
class CInGameMenuMatchHolder : public CBlankScreen
{
public:
    explicit CInGameMenuMatchHolder(CHeadlessMatch &match) : CBlankScreen(nullptr), m_match(match) {}
    void Draw() override
    {
        CBlankScreen::Draw();
        m_match.GetScreen().Draw();
    }

private:
    CHeadlessMatch &m_match;
};

// Builds a tower of the loadout type at the offset from the local board's centre in the next step; the new
// tower (the highest id, as the list is sorted), or null when the placement was refused.
inline CBaseTower *BuildInGameMenuTower(CHeadlessMatch &match, CGameSystemPointers &local, const char *type, float x,
                                        float y)
{
    SLocalCommand command;
    command.step = match.GetStepCount() + 1;
    command.action = "build";
    command.tower = type;
    command.x = x;
    command.y = y;
    const std::size_t before = local.m_pTowerManager->GetObjects().size();
    match.QueueCommand(command);
    match.RunFrame(1);
    const auto &towers = local.m_pTowerManager->GetObjects();
    if (towers.size() <= before)
        return nullptr;
    CBaseTower *newest = nullptr;
    for (CBaseTower *candidate : towers)
        if (newest == nullptr || candidate->GetId() > newest->GetId())
            newest = candidate;
    return newest;
}
