#pragma once

#include "Game/Definitions/Data/BattleCardUnlock.h"
#include "Game/Definitions/Factories/BaseDataList.h"
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CPowerFactory;
class CTowerFactory;
class CZorbFactory;
class IBattleCardUnlocks;

// One section of a battle card: a tower, a group of Zorbs or a power.
struct SBattleCardSection
{
    virtual ~SBattleCardSection() = default;

    std::int32_t sectionType = 0; // 0 Tower, 1 Zorb, 2 Power
    std::uint64_t type = 0;       // table 0 of the owning factory: a tower or Zorb flag, a power index
    std::string text;             // computed from the type unless the definition gives "Text"
    std::int32_t cost = 0;
    std::string avatarSprite; // computed from the type unless the definition gives "AvatarSprite"
    std::string backgroundSprite;
    std::uint64_t features = 0; // card-feature flags; a re-read only adds to them
};

struct SBattleCardTowerSection : public SBattleCardSection
{
    std::array<std::uint32_t, 2> pathLevels {}; // "Upgrades": path 0, path 1
};

struct SBattleCardZorbSection : public SBattleCardSection
{
    std::int32_t incomeChange = 0;
    std::int32_t numZorbs = 0; // Zorbs the card sends
    float interval = 0.0f;
    std::int32_t unlockRound = 0;
};

// One battle card. The card owns its sections.
struct SBattleCardInfo
{
    static constexpr std::size_t kSectionCount = 3;
    static constexpr std::int32_t kNamedArena = SWinUnlockRequirements::kNamedArena;
    // Card-feature flags of a Zorb section (positions in the card-feature table).
    static constexpr std::uint64_t kFeatureRegen = 1u << 2;
    static constexpr std::uint64_t kFeatureCamo = 1u << 3;

    using WinUnlockRequirements = SWinUnlockRequirements;

    std::string name; // the list's key
    std::string description;
    std::string productId;
    std::string cardSprite;
    bool startingCard = false;
    std::int32_t discardCost = 0;
    std::int32_t cardSet = 0;      // card-set table
    std::int32_t unlockMethod = 1; // unlock-method table: 0 always, 1 with its tower, 2 by winning
    WinUnlockRequirements unlockWin;
    std::array<std::unique_ptr<SBattleCardSection>, kSectionCount> sections; // by section type

    std::int32_t GetWinsRequired(bool spotlight) const;
    // Half the count, rounded down, for a club member's card outside the spotlight; else 0.
    std::int32_t GetClubWinBonus(bool spotlight, bool clubMember) const;
    std::string GetWinGameTypeName() const;
};

// What the battle-card list reads around it; the game fills it from its bundle.
struct SBattleCardListSide
{
    // Their name tables give the sections' types and texts.
    CTowerFactory *towerFactory = nullptr;
    CZorbFactory *zorbFactory = nullptr;
    CPowerFactory *powerFactory = nullptr;
    // The player's profile; without one no card counts as unlocked.
    IBattleCardUnlocks *profile = nullptr;
    // Told of every repaired deck: as passed in, as repaired, the deck's number and the list's largest card
    // number. Null: nobody is told.
    void (*reportDeckInvalid)(const std::vector<std::string> &before, const std::vector<std::string> &after,
                              std::uint32_t deck, std::uint64_t largestCardNumber) = nullptr;
};

inline constexpr const char *kBattleCardFolder = "Assets/JSON/BattleCardDefinitions/";

// The battle cards, keyed by "Name" in the order read, with the cards of each unlock method and the cards
// shown while still locked. Main thread only.
class CBattleCardDataList : public CBaseDataList<SBattleCardInfo>, public CFlagStringConvertor
{
public:
    enum eBattleCardTable : std::uint32_t
    {
        kTable_CardSet = 0,
        kTable_SectionType = 1,
        kTable_CardFeature = 2,
        kTable_CardSort = 3,
        kTable_UnlockMethod = 4,
    };
    enum eSectionType : std::int32_t
    {
        kSection_Tower = 0,
        kSection_Zorb = 1,
        kSection_Power = 2,
    };
    enum eUnlockMethod : std::int32_t
    {
        kUnlock_Always = 0,
        kUnlock_Tower = 1,
        kUnlock_Win = 2,
    };
    static constexpr std::size_t kDeckSize = 15;
    static constexpr const char *kSpotlightEventType = "zwqy_battleCardSpotlight";

    using CBaseDataList::GetInfo;

    explicit CBattleCardDataList(const SBattleCardListSide &side = {});
    ~CBattleCardDataList() override;

    // Keeps the cards alive while the hold lives: a rebuild while any hold lives retires the cards it drops
    // instead of deleting them; they go at the first rebuild without a hold, or with the last hold once the
    // list is gone. A match's hand and waves point to cards for the whole match, so its side takes one.
    using tRecordHold = std::shared_ptr<const void>;
    tRecordHold HoldRecords() const { return m_retired; }

    // Empties the unlock-method lists and the visible cards too.
    void Clear() override;
    SBattleCardInfo *Create(const json_spirit::mObject &definition, int position) override;
    // Reads the definition over the existing card, or into a new one: never null. A JSON error ends the
    // reading with a log line; the card keeps what was read.
    SBattleCardInfo *Create(const json_spirit::mObject &definition, int position, SBattleCardInfo *existing);

    // Reads each definition over the card of its "Name", or adds it as a new card.
    void MergeCache(const json_spirit::mArray &modifiers);
    static void ParseObjIntoUnlockStruct(const json_spirit::mObject &object,
                                         SBattleCardInfo::WinUnlockRequirements &requirements);

    // At most kDeckSize names of starting cards, in list order.
    std::vector<std::string> GetStartingCards();
    const std::vector<SBattleCardInfo *> &GetCardsForUnlockMethod(std::int32_t method) const;
    // Brings the deck to kDeckSize slots and replaces unknown and locked cards: in deck 0 (and its empty
    // slots) with starting cards it lacks, in other decks with empty slots. A changed deck is reported.
    void ValidateDeck(IBattleCardUnlocks &profile, std::vector<std::string> &deck, std::uint32_t deckNumber);

    // Shows the cards of spotlight events that have started (ended ones too).
    void RevealStartedSpotlightCards(std::uint64_t serverTime);
    bool IsSpotlightCard(const SBattleCardInfo *card) const;
    // Marked "Visible" in its definition (or a started spotlight event's card).
    bool IsVisible(const SBattleCardInfo *card) const { return m_visibleCards.count(card) != 0; }
    SBattleCardInfo *GetSpotlightCard(std::uint64_t serverTime);
    SBattleCardInfo *GetUpcomingSpotlightCard(std::uint64_t serverTime);
    bool IsUpcomingSpotlightCardUnknown(std::uint64_t serverTime);
    SBattleCardInfo *GetPreviousSpotlightCard(std::uint64_t serverTime);

    // The largest leading number of the cards' names (0 for an empty list).
    std::uint64_t GetLargestCardNumber() const;

    SBattleCardInfo *GetCardByProductID(const std::string &productId) const;
    // The visible Tower-unlocked cards of that tower whose path levels the tier covers and that the profile
    // has not unlocked yet.
    std::vector<std::string> GetCardsUnlockedByTower(std::uint64_t towerType, std::uint32_t tier);

protected:
    void RetireRecords(std::vector<std::unique_ptr<SBattleCardInfo>> &records) override;

private:
    // The cards rebuilds dropped while a hold was alive.
    struct SRetiredCards
    {
        std::vector<std::unique_ptr<SBattleCardInfo>> cards;
    };

    const CFlagStringConvertor *OwningFactory(std::int32_t sectionType) const;
    void ReadSection(const json_spirit::mObject &definition, std::int32_t sectionType, SBattleCardInfo &card);
    void ComputeZorbTexts(SBattleCardZorbSection &section) const;
    void ComputeTowerTexts(SBattleCardTowerSection &section) const;
    void ComputePowerTexts(SBattleCardSection &section) const;
    void ApplySpotlightOverrides(SBattleCardInfo &card) const;
    void FileUnderUnlockMethod(SBattleCardInfo *card, const std::int32_t *previousMethod);
    // The card of the spotlight event, looked up with reporting; null without one.
    SBattleCardInfo *CardOfEvent(const IBattleCardSpotlight *event);

    SBattleCardListSide m_side;
    std::map<std::int32_t, std::vector<SBattleCardInfo *>> m_unlockMethodLists;
    // Looked up only, never walked.
    std::set<const SBattleCardInfo *> m_visibleCards;
    // Shared with every hold.
    std::shared_ptr<SRetiredCards> m_retired = std::make_shared<SRetiredCards>();
};
