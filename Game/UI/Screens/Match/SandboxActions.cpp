/*
 * Carries out the sandbox panel's requests on the local side of the match. ApplySandboxAction is
 * the single entry: it refuses anything outside a sandbox match, then hands the action to one
 * helper or manager by its kind. Each kind reads only its own fields of the action, and the result
 * tells whether the request was accepted.
 */
#include "Game/UI/Screens/Match/PanelAction.h"

#include "Game/Definitions/Data/GameTypes.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/ZorbFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/StatusEffects/CamoStatusEffect.h"
#include "Game/Match/StatusEffects/RegenStatusEffect.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Weapons/ManualWeaponManager.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Platform/Shared/DebugStream.h"

#include <memory>
#include <vector>

namespace
{
constexpr std::uint32_t kSandboxZorbTable = 0;
constexpr const char *kSandboxTestZorb = "TestZorb";

bool SpawnSandboxZorb(CGameSystemPointers &local, const SPanelAction &action)
{
    CZorbFactory *zorbs = local.m_pZorbFactory;
    // The name comes with the action, so it is checked before it becomes a file name: it must be
    // plain, must not be the test type and must be known to the factory, where a flag of 0 means
    // unknown.
    if (zorbs == nullptr || local.m_pZorbManager == nullptr || !SPanelAction::IsPlainName(action.name) ||
        action.name == kSandboxTestZorb || zorbs->StringToFlag(kSandboxZorbTable, action.name) == 0)
    {
        // A name that fails the plain test is logged as "?" so that its raw text does not reach
        // the log.
        QX_PRINT("Sandbox spawn refused: no Zorb type '%s'",
                 SPanelAction::IsPlainName(action.name) ? action.name.c_str() : "?");
        return false;
    }
    // Round 0 stands in when the side has no round manager.
    const std::int32_t round = local.m_pRoundManager != nullptr ? local.m_pRoundManager->m_roundNumber : 0;
    CZorb *zorb = zorbs->InstantiateByName(action.name + ".zorb", local.m_pGameRules, round);
    if (zorb == nullptr)
        return false;
    if (action.camo)
        zorb->AddStatusEffect(std::make_unique<CCamoStatusEffect>(), false, false);
    if (action.regen)
        zorb->AddStatusEffect(std::make_unique<CRegenStatusEffect>(), false, false);
    // Enters at the start of the send path, as if the opponent had sent it.
    local.m_pZorbManager->AddZorb(zorb, true, true);
    return true;
}

// Every cooling ability whose slot is active after its tower's modifiers.
bool ReadySandboxAbilities(CGameSystemPointers &local)
{
    if (local.m_pManualWeaponManager == nullptr)
        return false;
    for (const auto &group : local.m_pManualWeaponManager->GetWeaponsByType())
        for (CWeapon *weapon : group.second)
            if (weapon != nullptr && weapon->m_isActive && weapon->m_state == CWeapon::kCoolingDown)
                weapon->SetReady();
    return true;
}

bool ClearSandboxTowers(CGameSystemPointers &local)
{
    if (local.m_pTowerManager == nullptr)
        return false;
    // Walks a copy of the list and only flags each tower, so nothing is taken out of the manager's
    // list during the loop.
    const std::vector<CBaseTower *> towers = local.m_pTowerManager->GetObjects();
    for (CBaseTower *tower : towers)
        if (tower != nullptr)
            tower->m_removeMe = true;
    return true;
}

bool ClearSandboxZorbs(CGameSystemPointers &local)
{
    // Running weapon tasks and the Zorbs stored in weapons go first, then the Zorbs themselves, so
    // that no task or weapon is left holding one that has been removed. The round ends last. A
    // missing manager skips its own step, and the call still reports success.
    if (local.m_pWeaponTaskManager != nullptr)
        local.m_pWeaponTaskManager->TerminateAll();
    if (local.m_pTowerManager != nullptr)
        for (CBaseTower *tower : local.m_pTowerManager->GetObjects())
            if (tower != nullptr)
                for (CWeaponSlot *slot : tower->m_weaponSlots)
                    if (slot != nullptr && slot->GetWeapon() != nullptr)
                        slot->GetWeapon()->ClearStoredZorbs();
    if (local.m_pZorbManager != nullptr)
        local.m_pZorbManager->RemoveAll(false);
    if (local.m_pRoundManager != nullptr)
        local.m_pRoundManager->EndRound();
    return true;
}
} // namespace

bool ApplySandboxAction(const SPanelActionSides &sides, const SPanelAction &action)
{
    if (sides.local == nullptr || sides.local->m_pGameRules == nullptr ||
        sides.local->m_pGameRules->m_values.sandboxGame != 1)
    {
        QX_PRINT("Sandbox action of kind %d refused outside a sandbox match", static_cast<int>(action.kind));
        return false;
    }
    CGameSystemPointers &local = *sides.local;
    switch (action.kind)
    {
    case SPanelAction::eKind::SandboxSpawn:
        return SpawnSandboxZorb(local, action);
    case SPanelAction::eKind::SandboxRound:
        // For this kind towerId carries the round number, valid from 1 to kSandboxLastRound.
        if (local.m_pRoundManager == nullptr || action.towerId < 1 || action.towerId > SPanelAction::kSandboxLastRound)
            return false;
        local.m_pRoundManager->JumpToRound(static_cast<std::int32_t>(action.towerId));
        return true;
    case SPanelAction::eKind::SandboxReady:
        return ReadySandboxAbilities(local);
    case SPanelAction::eKind::SandboxClearTowers:
        return ClearSandboxTowers(local);
    case SPanelAction::eKind::SandboxClearZorbs:
        return ClearSandboxZorbs(local);
    case SPanelAction::eKind::SandboxTopUp:
        // Refused once the money has reached the mark. Below it the full amount is added, not just
        // the difference.
        if (local.m_pGameProfile == nullptr || local.m_pGameProfile->m_money >= SPanelAction::kSandboxTopUp)
            return false;
        local.m_pGameProfile->AddMoney(eMoneySource_Tutorial, SPanelAction::kSandboxTopUp);
        return true;
    case SPanelAction::eKind::SandboxPowers:
    {
        if (local.m_pPowerFactory == nullptr || local.m_pGameProfile == nullptr)
            return false;
        // Here towerId carries the power category. The list found replaces the profile's sandbox
        // powers, and is copied because the profile takes pointers to const.
        const std::vector<SPowerInfo *> found = local.m_pPowerFactory->GetPowersInCategory(action.towerId);
        local.m_pGameProfile->SetSandboxPowers(std::vector<const SPowerInfo *>(found.begin(), found.end()));
        return true;
    }
    default:
        return false;
    }
}
