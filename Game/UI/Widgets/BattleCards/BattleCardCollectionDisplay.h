#pragma once

#include "Graphics/Objects/UIList/UIList.h"

#include <cstdint>
#include <string>
#include <vector>

class CBattleCardDisplayItem;
class CBattleCardListItem;
class CGameSystemPointers;
struct SBattleCardInfo;

// The scrolling grid of the player's battle cards: the cards given split into shown and hidden ones by target
// flags, the shown ones ordered by one of seven sort modes with the spotlight card in front, locked cards
// decorated with what unlocks them, the marked (deck) cards ticked, items animated in and out, new cards
// marked seen, and every card drawn layer by layer. Does not own the card records. Main thread only.
class CBattleCardCollectionDisplay : public CUIList
{
public:
    static constexpr std::int32_t kSortModeCount = 7;
    static constexpr const char *kDecorationFont = "verodizu_20_black_stroke";

    CBattleCardCollectionDisplay(CGameSystemPointers *pointers, std::vector<std::string> markedCards, float x,
                                 float y, float width, float height);
    ~CBattleCardCollectionDisplay() override;

    void AddCard(const SBattleCardInfo *card, bool refresh);
    bool PassesFilter(const SBattleCardInfo &card) const;
    bool ContainsCard(const std::string &cardId) const;
    void SetMarkedCards(const std::vector<std::string> &cardIds);
    void AddFilterFlags(std::uint64_t flags);
    void RemoveFilterFlags(std::uint64_t flags);
    std::uint64_t GetFilterFlags() const { return m_filterFlags; }
    void SetSortMode(std::int32_t mode);
    std::int32_t GetSortMode() const { return m_sortMode; }
    void Refilter(bool animate);
    void Sort(bool animate);
    void RebuildItems(bool animate, bool force);
    void UpdateSpotlightCard();
    void UpdateUpcomingSpotlightCard();
    void RefreshUnlockedCards();
    CBattleCardDisplayItem *CreateCardDisplay(const SBattleCardInfo &card);
    void UpdateItemMarks(CBattleCardListItem &item);

    void Process(const float &dt) override;
    void Render(bool withChildren) override;

    // A strict total order of two cards under a sort mode (ties end in the card id); the profile answers the
    // "CARD OWNED" mode and may be null.
    static bool SortsBefore(std::int32_t mode, const SBattleCardInfo &a, const SBattleCardInfo &b,
                            const CGameSystemPointers *pointers);

    const std::vector<const SBattleCardInfo *> &GetShownCards() const { return m_shown; }
    const std::vector<const SBattleCardInfo *> &GetHiddenCards() const { return m_hidden; }
    const std::vector<CBattleCardListItem *> &GetLeavingItems() const { return m_leaving; }
    const SBattleCardInfo *GetSpotlightCard() const { return m_spotlight; }
    const SBattleCardInfo *GetUpcomingSpotlightCard() const { return m_upcoming; }
    CBattleCardListItem *GetCardItem(int index) const;

    bool m_onlyMarked = false;
    bool m_spotlightEnabled = true;
    bool m_lockOverlaysEnabled = true;

private:
    bool IsMarked(const std::string &cardId) const;
    bool ServerTimeSynced() const;
    std::uint64_t ServerTime() const;
    void AddLockDecorations(CBattleCardDisplayItem &display, const SBattleCardInfo &card);

    CGameSystemPointers *m_pointers;
    std::vector<std::string> m_marked;
    const SBattleCardInfo *m_spotlight = nullptr;
    const SBattleCardInfo *m_previousSpotlight = nullptr;
    const SBattleCardInfo *m_upcoming = nullptr;
    std::uint64_t m_filterFlags = 0;
    std::int32_t m_sortMode = 0;
    std::vector<const SBattleCardInfo *> m_shown;
    std::vector<const SBattleCardInfo *> m_hidden;
    // Out of the list, still playing their exit; owned here until deleted.
    std::vector<CBattleCardListItem *> m_leaving;
};
