/*
 * Manages the player's card decks and decides which cards are unlocked. Decks are lists of card
 * names in m_social, where an empty name is a blank slot; card definitions come from
 * m_systems.battleCards, which may be null. The deck methods share DeckInRange and answer a bad
 * index with an assertion and a harmless result. GetCardLockState combines granted cards,
 * requirements and battle score, and UnlockEarnedCards uses it to turn collected win progress into
 * granted cards.
 */
#include "Game/Profile/PlayerProfileV1.h"

#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/TowerInfo.h"
#include "Game/Profile/PlayerProfileEvents.h"
#include "Platform/Shared/Assert.h"

#include <algorithm>

namespace PlayerProfileDecks
{
bool Holds(const std::vector<std::string> &list, const std::string &id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

// The cast relies on the tower slot holding a tower section. A card without one gives null, which
// callers have to check.
const SBattleCardTowerSection *TowerOf(const SBattleCardInfo &card)
{
    return static_cast<const SBattleCardTowerSection *>(card.sections[CBattleCardDataList::kSection_Tower].get());
}

// The higher of the two upgrade paths decides: levels 2 and 4 require tier 4.
std::uint32_t RequiredTier(const SBattleCardTowerSection &tower)
{
    return std::max(tower.pathLevels[0], tower.pathLevels[1]);
}
} // namespace PlayerProfileDecks

tBattleCardDeck CPlayerProfileV1::DefaultDeck() const
{
    return m_systems.battleCards == nullptr ? tBattleCardDeck() : m_systems.battleCards->GetStartingCards();
}

bool CPlayerProfileV1::DeckInRange(std::int32_t deck) const
{
    return deck >= 0 && static_cast<std::size_t>(deck) < m_social.BattleCardDecks.size();
}

// Acts only on an empty deck list, so existing decks are not overwritten. The first deck gets the
// starting cards; the others are blank with the same number of slots.
void CPlayerProfileV1::EnsureDefaultDecks()
{
    if (m_systems.battleCards == nullptr || !m_social.BattleCardDecks.empty())
        return;
    const tBattleCardDeck first = DefaultDeck();
    m_social.BattleCardDecks.push_back(first);
    for (std::size_t deck = 1; deck < kDefaultDeckCount; ++deck)
        m_social.BattleCardDecks.emplace_back(first.size());
}

void CPlayerProfileV1::AddDeck()
{
    if (m_social.BattleCardDecks.size() >= kMaxDecks)
    {
        QXAssert(false, "CPlayerProfileV1::AddDeck() - already have max decks");
        return;
    }
    m_social.BattleCardDecks.emplace_back(kDeckSlots);
}

void CPlayerProfileV1::ClearDeck(std::int32_t deck)
{
    if (!DeckInRange(deck))
    {
        QXAssert(false, "CPlayerProfileV1::ClearDeck() - _iDeckID out of bounds");
        return;
    }
    // Also brings a deck of another length back to kDeckSlots.
    m_social.BattleCardDecks[static_cast<std::size_t>(deck)].assign(kDeckSlots, std::string());
}

// Stores the cards as given, without checking their number or names; ValidateDecks is the step
// that checks decks against the card definitions.
void CPlayerProfileV1::ReplaceDeck(std::int32_t deck, const tBattleCardDeck &cards)
{
    if (!DeckInRange(deck))
    {
        QXAssert(false, "CPlayerProfileV1::ReplaceDeck() - _iDeckID out of bounds");
        return;
    }
    m_social.BattleCardDecks[static_cast<std::size_t>(deck)] = cards;
}

// Returns a copy, so changes to it do not reach the profile. A bad index yields the starting
// cards, or an empty deck when no definitions are available.
tBattleCardDeck CPlayerProfileV1::GetDeck(std::int32_t deck) const
{
    if (!DeckInRange(deck))
    {
        QXAssert(false, "CPlayerProfileV1::GetDeck() - _iDeck out of bounds");
        return DefaultDeck();
    }
    return m_social.BattleCardDecks[static_cast<std::size_t>(deck)];
}

// An empty result is either a blank slot or a bad index; only the bad index raises the assertion.
std::string CPlayerProfileV1::GetCard(std::int32_t deck, std::int32_t slot) const
{
    if (!DeckInRange(deck))
    {
        QXAssert(false, "CPlayerProfileV1::GetCard() - _iDeck out of bounds");
        return std::string();
    }
    const tBattleCardDeck &cards = m_social.BattleCardDecks[static_cast<std::size_t>(deck)];
    if (slot < 0 || static_cast<std::size_t>(slot) >= cards.size())
    {
        QXAssert(false, "CPlayerProfileV1::GetCard() - _iPos out of bounds");
        return std::string();
    }
    return cards[static_cast<std::size_t>(slot)];
}

// Overwrites whatever the slot holds. Neither duplicates nor the card's lock state are checked;
// false means only a bad deck or slot.
bool CPlayerProfileV1::AddCardToDeck(std::int32_t deck, const std::string &card, std::int32_t slot)
{
    if (!DeckInRange(deck))
    {
        QXAssert(false, "CPlayerProfileV1::AddCardToDeck() - _iDeck out of bounds");
        return false;
    }
    tBattleCardDeck &cards = m_social.BattleCardDecks[static_cast<std::size_t>(deck)];
    if (slot < 0 || static_cast<std::size_t>(slot) >= cards.size())
    {
        QXAssert(false, "CPlayerProfileV1::AddCardToDeck() - _iPos out of bounds");
        return false;
    }
    cards[static_cast<std::size_t>(slot)] = card;
    return true;
}

bool CPlayerProfileV1::IsCardInDeck(std::int32_t deck, const std::string &card) const
{
    if (!DeckInRange(deck))
    {
        QXAssert(false, "CPlayerProfileV1::IsCardInDeck() - _iDeck out of bounds");
        return false;
    }
    return PlayerProfileDecks::Holds(m_social.BattleCardDecks[static_cast<std::size_t>(deck)], card);
}

// Counts the filled slots, not the deck's length: a deck of blanks gives 0.
std::int32_t CPlayerProfileV1::GetNumCardsInDeck(std::int32_t deck) const
{
    if (!DeckInRange(deck))
    {
        QXAssert(false, "CPlayerProfileV1::GetNumCardsInDeck() - _iDeckID out of bounds");
        return 0;
    }
    const tBattleCardDeck &cards = m_social.BattleCardDecks[static_cast<std::size_t>(deck)];
    return static_cast<std::int32_t>(
        std::count_if(cards.begin(), cards.end(), [](const std::string &card) { return !card.empty(); }));
}

void CPlayerProfileV1::ValidateDecks()
{
    if (m_systems.battleCards == nullptr)
        return;
    for (std::size_t deck = 0; deck < m_social.BattleCardDecks.size(); ++deck)
        m_systems.battleCards->ValidateDeck(*this, m_social.BattleCardDecks[deck], static_cast<std::uint32_t>(deck));
    const std::uint32_t current = GetCurrentDeckIndex();
    // Evaluated after the loop, so it sees the deck as ValidateDeck left it. The bounds test comes
    // first because GetNumCardsInDeck asserts on a bad index.
    const bool full = current < m_social.BattleCardDecks.size() &&
                      GetNumCardsInDeck(static_cast<std::int32_t>(current)) >= static_cast<std::int32_t>(kDeckSlots);
    // A current deck that is missing or has blank slots is given up for deck 0, which is not
    // itself tested for being full.
    if (!full)
        SetCurrentDeckIndex(0);
}

eBattleCardLockType CPlayerProfileV1::GetCardUnlockState(const std::string &card) const
{
    const SBattleCardInfo *info =
        m_systems.battleCards == nullptr ? nullptr : m_systems.battleCards->GetInfo(card, true);
    if (info == nullptr)
    {
        QXAssert(false, "CPlayerProfileV1::GetCardUnlockState() - _sCard not valid card id");
        return eBattleCardLock_Locked;
    }
    return GetCardLockState(*info);
}

// The order of the tests matters. Cards that are always available need no record, win cards open
// only through a grant, and the rest open through a grant or their requirements. What is left is
// Affordable or Locked depending on the battle score.
eBattleCardLockType CPlayerProfileV1::GetCardLockState(const SBattleCardInfo &card) const
{
    if (card.unlockMethod == CBattleCardDataList::kUnlock_Always)
        return eBattleCardLock_Unlocked;
    const bool granted = PlayerProfileDecks::Holds(m_social.UnlockedCards, card.name);
    if (card.unlockMethod == CBattleCardDataList::kUnlock_Win)
        return granted ? eBattleCardLock_Unlocked : eBattleCardLock_Locked;
    if (granted || MeetsCardUnlockRequirements(card))
        return eBattleCardLock_Unlocked;
    const SBattleCardTowerSection *tower = PlayerProfileDecks::TowerOf(card);
    if (tower == nullptr || m_systems.towerFactory == nullptr)
        return eBattleCardLock_Locked;
    const STowerInfo *info = m_systems.towerFactory->GetInfoForType(tower->type);
    // The battle score a tier needs is its gateway entry on path 0 (tier 1 when the card needs tier 0).
    const std::uint32_t tier = std::max<std::uint32_t>(PlayerProfileDecks::RequiredTier(*tower), 1);
    // The gateway list starts at tier 1, so tier 3 is read from entry 2. The minimum of 1 above
    // keeps tier - 1 from wrapping, and this test keeps it inside the list.
    if (info == nullptr || tier > info->upgradeGateway[0].size())
        return eBattleCardLock_Locked;
    return m_levels.VornCore >= info->upgradeGateway[0][tier - 1].xp ? eBattleCardLock_Affordable
                                                                      : eBattleCardLock_Locked;
}

std::uint32_t CPlayerProfileV1::GetNumUnlockedCards() const
{
    if (m_systems.battleCards == nullptr)
        return 0;
    std::uint32_t count = 0;
    for (std::uint32_t i = 0; i < m_systems.battleCards->GetCount(); ++i)
        if (MeetsCardUnlockRequirements(*m_systems.battleCards->RecordAt(i)))
            ++count;
    return count;
}

// The name is stored once, but the event goes out on each call, even for a card that was already
// granted.
void CPlayerProfileV1::UnlockCard(const std::string &card)
{
    if (!PlayerProfileDecks::Holds(m_social.UnlockedCards, card))
        m_social.UnlockedCards.push_back(card);
    SendProfileEvent(new CCardUnlocked(card));
}

void CPlayerProfileV1::SetCardNew(const std::string &card, bool isNew)
{
    const auto found = std::find(m_social.NewCards.begin(), m_social.NewCards.end(), card);
    // Leaves early when the card is already in the wanted state. That keeps the list free of
    // duplicates and guarantees that found is a real entry when it is erased below.
    if ((found != m_social.NewCards.end()) == isNew)
        return;
    if (isNew)
        m_social.NewCards.push_back(card);
    else
        m_social.NewCards.erase(found);
}

bool CPlayerProfileV1::IsCardNew(const std::string &card) const { return PlayerProfileDecks::Holds(m_social.NewCards, card); }

bool CPlayerProfileV1::HasSeenUnlockPopupCard(const std::string &card) const
{
    return PlayerProfileDecks::Holds(m_social.SeenUnlockPopupCards, card);
}

std::uint32_t CPlayerProfileV1::GetCardUnlockProgress(const std::string &card) const
{
    const auto found = m_social.CardUnlockProgress.find(card);
    return found == m_social.CardUnlockProgress.end() ? 0 : found->second;
}

std::uint32_t CPlayerProfileV1::AddCardUnlockProgress(const SBattleCardInfo &card, std::uint32_t amount)
{
    // try_emplace leaves an existing entry untouched, so the first amount is stored as it is and
    // later ones are added below.
    const auto [entry, inserted] = m_social.CardUnlockProgress.try_emplace(card.name, amount);
    if (inserted)
        return amount;
    const std::uint32_t sum = entry->second + amount;
    // The sum is stored only if it grew, which catches unsigned overflow: 4294967290 plus 10 wraps
    // to 4, and the old value stays.
    if (sum > entry->second)
        entry->second = sum;
    return entry->second;
}

void CPlayerProfileV1::UnlockEarnedCards()
{
    if (m_systems.battleCards == nullptr)
        return;
    const std::vector<SBattleCardInfo *> &earned =
        m_systems.battleCards->GetCardsForUnlockMethod(CBattleCardDataList::kUnlock_Win);
    // A copy, so the spotlight card can be added without changing the list that the card data
    // owns.
    std::vector<const SBattleCardInfo *> cards(earned.begin(), earned.end());
    const SBattleCardInfo *spotlight = m_systems.battleCards->GetSpotlightCard(ServerNowUnsigned());
    // The spotlight card can have another unlock method and still be won here; the search prevents
    // handling it twice when it is already a win card.
    if (spotlight != nullptr && std::find(cards.begin(), cards.end(), spotlight) == cards.end())
        cards.push_back(spotlight);
    const bool clubMember = HasClubRoomEntryPremium();
    for (const SBattleCardInfo *card : cards)
    {
        // Skipping unlocked cards also keeps UnlockCard from sending its event again for them.
        if (card == nullptr || GetCardLockState(*card) == eBattleCardLock_Unlocked)
            continue;
        const bool isSpotlight = card == spotlight;
        // A negative bonus is raised to 0 before the cast, which would otherwise turn it into a
        // huge number. With 10 wins required and a bonus of 2, progress 8 unlocks the card and
        // progress 7 does not.
        const auto bonus = static_cast<std::uint32_t>(std::max(card->GetClubWinBonus(isSpotlight, clubMember), 0));
        const auto threshold = static_cast<std::uint32_t>(card->GetWinsRequired(isSpotlight));
        if (bonus + GetCardUnlockProgress(card->name) < threshold)
            continue;
        UnlockCard(card->name);
        // The progress has served its purpose once the card is granted; GetCardUnlockProgress
        // reads 0 for it from here on.
        m_social.CardUnlockProgress.erase(card->name);
        SetCardNew(card->name, true);
    }
}
