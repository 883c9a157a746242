#pragma once

#include "Support/Match/HeadlessMatch.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/UI/Screens/BlankScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"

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

// A ZadiDaviv placed at once on the side's board at the point, whose first weapon is made a ready ability of
// the weapon type (30 s cooldown, no target needed); null when it could not be made.
inline CWeapon *PlaceInGameAbilityTower(CGameSystemPointers &side, const CVec2 &at, std::uint32_t type)
{
    CBaseTower *tower = side.m_pTowerFactory->InstantiateByName("ZadiDaviv.tower");
    if (tower == nullptr)
        return nullptr;
    tower->SetPosition(at.x, at.y);
    side.m_pTowerManager->ConfirmPlacement(*tower, side.m_pAircraftManager);
    if (tower->m_weaponSlots.empty() || tower->m_weaponSlots[0]->GetWeapon() == nullptr)
        return nullptr;
    CWeapon *weapon = tower->m_weaponSlots[0]->GetWeapon();
    weapon->m_properties.manuallyFired = true;
    weapon->m_properties.requiresTargetToFire = false;
    weapon->m_properties.typeIndex = type;
    weapon->m_properties.cooldownTime = 30.0f;
    weapon->EnterReady();
    weapon->AnnounceManualWeapon();
    return weapon;
}
