/*
 * Answers whether a battle card is unlocked from two records the profile holds: the names of
 * granted or won cards and the tier reached per tower type. The query by name looks the card up in
 * the battle-card list and passes its record to the query by record, which picks the rule from the
 * card's unlock method.
 */
#include "Game/Objects/Profile/PlayerProfileV1.h"

#include "Game/Factories/BattleCardDataList.h"

#include <algorithm>

CPlayerProfileV1::~CPlayerProfileV1() = default;

bool CPlayerProfileV1::IsCardUnlocked(const std::string &card)
{
    // A list that is not set yet ends like an unknown card: assertion and false.
    const SBattleCardInfo *info = m_pBattleCardList == nullptr ? nullptr : m_pBattleCardList->GetInfo(card, true);
    if (info == nullptr)
    {
        QXAssert(false, "CPlayerProfileV1::IsCardUnlocked() - _sCard not valid card id");
        return false;
    }
    return MeetsCardUnlockRequirements(*info);
}

bool CPlayerProfileV1::MeetsCardUnlockRequirements(const SBattleCardInfo &card) const
{
    switch (card.unlockMethod)
    {
    case CBattleCardDataList::kUnlock_Always:
        return true;
    case CBattleCardDataList::kUnlock_Win:
        return std::find(m_unlockedCards.begin(), m_unlockedCards.end(), card.name) != m_unlockedCards.end();
    default:
    {
        const auto *tower = static_cast<const SBattleCardTowerSection *>(
            card.sections[CBattleCardDataList::kSection_Tower].get());
        if (tower == nullptr)
            return false;
        const auto owned = m_towerTiers.find(tower->type);
        // The higher of the two path levels decides: levels 2 and 4 need tier 4. A tower type
        // without an entry is locked, even when both levels are 0.
        return owned != m_towerTiers.end() && owned->second >= std::max(tower->pathLevels[0], tower->pathLevels[1]);
    }
    }
}
