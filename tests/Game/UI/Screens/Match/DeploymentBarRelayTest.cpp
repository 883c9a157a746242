#include "Game/UI/Screens/Match/DeploymentBar.h"

#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Side/NetworkGameController.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/UI/Widgets/AbilitySelectionButton.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Weapons/ManualWeaponManager.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"
#include "Support/MatchSide.h"
#include "Support/RelayPair.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace DeploymentBarRelayTestDetail
{
// A tower with one ready ability in slot 1 (slot 0 holds a plain weapon), as both devices build it.
CWeapon *DbrAbilityTower(CGameSystemPointers &side)
{
    CTowerManager &towers = *side.m_pTowerManager;
    auto *tower = new CBaseTower(towers.GetTowerIds());
    towers.Add(tower);
    CWeapon *ability = nullptr;
    for (const bool manual : {false, true})
    {
        auto *weapon = new CWeapon(&side);
        weapon->m_properties.typeIndex = manual ? FlagNames::WeaponName::kTurboCharge : FlagNames::WeaponName::kMachineGun;
        weapon->m_properties.manuallyFired = manual;
        weapon->m_properties.requiresTargetToFire = false;
        weapon->m_properties.cooldownTime = 30.0f;
        weapon->AttachToTower(tower, false);
        tower->m_weaponSlots.push_back(new CWeaponSlot(weapon));
        tower->m_weaponSlots.back()->m_active = true;
        weapon->EnterReady();
        if (manual)
            ability = weapon;
    }
    // The bare tower knows no side of its own: the side's manual-weapon manager hears it on the side's events.
    ability->SendManualWeaponAdded(tower, side.m_pEventManager);
    return ability;
}

// Two devices paired by the loopback relay: device 0 plays side 0 and fires an ability from the bar's item;
// device 1 holds its copy of side 0, which the opponent's network controller drives from the records.
TEST(DeploymentBarRelay, AnAbilityFiredFromTheBarFiresTheSameWeaponOnTheOtherDevice)
{
    CRelayPair relay;
    std::array<std::unique_ptr<CTestMatchSide>, 2> devices;
    for (std::size_t i = 0; i < 2; ++i)
    {
        IBasePointers engine;
        engine.m_pNetworkQueue = relay.Queue(i);
        devices[i] = std::make_unique<CTestMatchSide>(engine);
        relay.SetReceiver(i, (*devices[i])->m_pEventManager);
    }
    ASSERT_TRUE(relay.Connect());
    CGameSystemPointers &local = **devices[0];
    CTestMatchSide copy;
    CGame localGame(&local, 0, nullptr);
    CGame copyGame(copy.get(), 1, nullptr);
    CNetworkGameController opponent(0, nullptr);
    opponent.SetGame(&copyGame);
    opponent.Subscribe((*devices[1])->m_pEventManager);
    CWeapon *fired = DbrAbilityTower(local);
    CWeapon *mirrored = DbrAbilityTower(*copy);
    ASSERT_EQ(mirrored->GetTower()->GetId(), fired->GetTower()->GetId());

    // The bar's ability list as every form builds it.
    CDynamicScroller list(&local, 0.0f, 0.0f, 100.0f, 40.0f);
    DeploymentBar::BuildAbilityItems(list, &local, {{FlagNames::WeaponName::kTurboCharge, nullptr}}, nullptr,
                                     nullptr);
    ASSERT_EQ(list.GetItemCount(), 0) << "a type without an icon is not listed";
    SSpriteInfo icon {};
    DeploymentBar::BuildAbilityItems(list, &local, {{FlagNames::WeaponName::kTurboCharge, &icon}}, nullptr, nullptr);
    ASSERT_EQ(list.GetItemCount(), 1);
    list.ProcessAll(0.0f);
    ASSERT_EQ(static_cast<CAbilitySelectionButton *>(list.GetItemWrapped(0))->GetReadyCount(), 1u);

    // Between rounds the tap fires nothing, here or there.
    local.m_pRoundManager->SetRoundRunning(false);
    EXPECT_FALSE(DeploymentBar::TapAbility(&local, list, 0));
    local.m_pRoundManager->SetRoundRunning(true);
    ASSERT_TRUE(DeploymentBar::TapAbility(&local, list, 0));
    EXPECT_NE(fired->m_state, CWeapon::kReady);
    EXPECT_EQ(mirrored->m_state, CWeapon::kReady) << "nothing has crossed the relay yet";
    ASSERT_TRUE(relay.FrameUntil([&] { return mirrored->m_state != CWeapon::kReady; }))
        << "the other device's copy fires the same weapon";
    EXPECT_EQ(mirrored->GetTower()->m_weaponSlots[0]->GetWeapon()->m_state, CWeapon::kReady)
        << "only the ability's slot";

    opponent.Subscribe(nullptr);
}
} // namespace DeploymentBarRelayTestDetail
