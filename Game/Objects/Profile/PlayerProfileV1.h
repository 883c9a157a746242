#pragma once

#include "Game/Factories/BattleCardUnlocks.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CBattleCardDataList;
class CGameSystemPointers;
struct SBattleCardInfo;

// Stand-in: loads and saves no profile yet; answers only whether a battle card is unlocked.
class CPlayerProfileV1 : public IBattleCardUnlocks
{
public:
    ~CPlayerProfileV1() override;

    // False, with an assertion, for a card the battle-card list does not hold.
    bool IsCardUnlocked(const std::string &card) override;
    bool MeetsCardUnlockRequirements(const SBattleCardInfo &card) const;

    CGameSystemPointers *m_pSystemPointers = nullptr;
    // The game's battle cards; null until the game has made them.
    CBattleCardDataList *m_pBattleCardList = nullptr;
    // "UnlockedCards": cards granted or won.
    std::vector<std::string> m_unlockedCards;
    // "Towers" with their "TowerUpgrades" tier, by tower type flag.
    std::map<std::uint64_t, std::uint32_t> m_towerTiers;
    // Zorbs popped on the local side over every match.
    std::uint64_t m_lifetimePops = 0;
};
