/*
 * Turns JSON definitions into battle cards and answers questions about decks, spotlight events and
 * unlocks. Create reads a card's sections, then its own fields, lays matching spotlight overrides
 * over its win requirements and files it under its unlock method; MergeCache sends later
 * definitions through the same path over existing cards. Section types and display texts come from
 * the factories in m_side, so those need their name tables filled before cards are read. The
 * unlock lists and the visible set hold plain pointers to the list's records and have to be
 * emptied together with them. Spotlight queries fetch the events from the registry anew on every
 * call.
 */
#include "Game/Definitions/Factories/BattleCardDataList.h"

#include "Game/Definitions/Data/GameTypes.h"
#include "Game/Definitions/Factories/BattleCardUnlocks.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/TowerInfo.h"
#include "Game/Definitions/Factories/ZorbFactory.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Networking/Services/SpecialEvents.h"

#include <algorithm>
#include <cmath>

namespace
{
const std::string kCardSets[] = {"Basic", "Veteran", "Power"};
// Serves twice: as a name table and, indexed by section type in ReadSection, as the JSON keys of
// the sections. The order must match eSectionType.
const std::string kSectionTypes[] = {"Tower", "Zorb", "Power"};
// A name's position is its bit: "Regen" at position 2 is 1 << 2 = 4, "Camo" at position 3 is 8.
// New names belong at the end, or kFeatureRegen and kFeatureCamo no longer fit.
const std::string kCardFeatures[] = {"Spaced",  "Tight",    "Regen",   "Camo",      "Lead",      "VARO",  "PopCamo",
                                     "PopLead", "PopBlack", "PopWhite", "PopFrozen", "PopVARO", "Water", "PopRegen"};
const std::string kCardSorts[] = {"TOWER TYPE", "ZORB TYPE",  "TOWER COST", "ZORB COST",
                                  "TOWER TIER", "CARD OWNED", "POWER TYPE"};
// The order must match eUnlockMethod, because Create casts the table value straight into
// unlockMethod and compares it with kUnlock_Win.
const std::string kUnlockMethods[] = {"Unlocked", "Tower", "Win"};
// Win game-type names by game type.
const char *const kWinGameTypeNames[] = {"Assault", "Defense", "Battle Arena", "Card Vorn", "Training", "Sandbox"};

constexpr std::uint64_t kFeatureRegen = SBattleCardInfo::kFeatureRegen;
constexpr std::uint64_t kFeatureCamo = SBattleCardInfo::kFeatureCamo;
// Zorb types up to "Ceramic" have their avatar in a compound file; the larger ones are named alone.
constexpr std::uint64_t kLastCompoundAvatarZorb = 0xFFF;

// N is deduced from the array, so the registered count follows when a name is added.
template <std::size_t N>
void Register(CFlagStringConvertor &convertor, std::uint32_t id, const std::string (&names)[N], std::int32_t mode)
{
    convertor.AddTable(id, names, static_cast<std::uint32_t>(N), mode);
}

const std::vector<SBattleCardInfo *> &NoCards()
{
    // Static, so GetCardsForUnlockMethod can return a reference to it for a method that has no
    // list.
    static const std::vector<SBattleCardInfo *> none;
    return none;
}

// The spotlight events of the registry in its order, with their windows; empty without a registry.
struct SSpotlight
{
    const IBattleCardSpotlight *event;
    std::uint64_t start;
    std::uint64_t end;
};

// Events of the type that do not implement IBattleCardSpotlight are left out. The event pointers
// are borrowed from the registry, so the callers here use the result at once and do not store it.
std::vector<SSpotlight> Spotlights(const char *type)
{
    std::vector<SSpotlight> spotlights;
    CSpecialEvents *registry = CSpecialEvents::Instance();
    if (registry == nullptr)
        return spotlights;
    for (const CSpecialEvents::SpecialEvent *event : registry->GetEventsOfType(type))
        if (const auto *spotlight = dynamic_cast<const IBattleCardSpotlight *>(event))
            spotlights.push_back(
                {spotlight, static_cast<std::uint64_t>(event->start), static_cast<std::uint64_t>(event->end)});
    return spotlights;
}
}

std::int32_t SBattleCardInfo::GetWinsRequired(bool spotlight) const
{
    return spotlight ? unlockWin.spotlightCount : unlockWin.count;
}

std::int32_t SBattleCardInfo::GetClubWinBonus(bool spotlight, bool clubMember) const
{
    if (!clubMember || spotlight)
        return 0;
    // A count of 5 gives 2.5 and so a bonus of 2; a count of 1 gives none. The spotlight count
    // plays no part.
    return static_cast<std::int32_t>(std::floor(static_cast<float>(unlockWin.count) * 0.5f));
}

std::string SBattleCardInfo::GetWinGameTypeName() const
{
    // A game type outside the table, negative values included, is named after typeName instead:
    // "Desert" becomes "Desert Arena".
    if (unlockWin.gameType >= 0 && unlockWin.gameType < static_cast<std::int32_t>(std::size(kWinGameTypeNames)))
        return kWinGameTypeNames[unlockWin.gameType];
    return StringHelper::Format("%s %s", unlockWin.typeName.c_str(), "Arena");
}

CBattleCardDataList::CBattleCardDataList(const SBattleCardListSide &side) : m_side(side)
{
    m_listName = "BattleCards";
    // Also the property MergeCache reads to find the card a definition belongs to.
    m_keyLabel = "Name";
    // The tables have to be in place before the first Create, which turns names into values
    // through them. Card features are combined with OR and so need the flag mode; the others are
    // plain positions.
    Register(*this, kTable_CardSet, kCardSets, kIndexTable);
    Register(*this, kTable_SectionType, kSectionTypes, kIndexTable);
    Register(*this, kTable_CardFeature, kCardFeatures, kFlagTable);
    Register(*this, kTable_CardSort, kCardSorts, kIndexTable);
    Register(*this, kTable_UnlockMethod, kUnlockMethods, kIndexTable);
}

// Once the base destructor runs, virtual calls no longer reach this class's RetireRecords.
CBattleCardDataList::~CBattleCardDataList()
{
    // Here, not in the base destructor, so that held cards are retired rather than deleted.
    Clear();
}

void CBattleCardDataList::RetireRecords(std::vector<std::unique_ptr<SBattleCardInfo>> &records)
{
    // The list's own m_retired is one use, so a count above 1 means that at least one hold is
    // alive.
    if (m_retired.use_count() > 1)
    {
        // Moving the unique_ptr changes the owner, not the card's address, so pointers kept by a
        // holder stay good.
        for (std::unique_ptr<SBattleCardInfo> &card : records)
            m_retired->cards.push_back(std::move(card));
    }
    else
    {
        // Nobody holds: the cards retired earlier go as well.
        m_retired->cards.clear();
    }
    // After the held branch the entries are already null; without a hold this is what deletes the
    // cards.
    records.clear();
}

void CBattleCardDataList::Clear()
{
    // Both containers point into the records, so they are emptied before the base class lets the
    // records go. A held card survives this but no longer counts as visible.
    m_unlockMethodLists.clear();
    m_visibleCards.clear();
    CBaseDataList::Clear();
}

SBattleCardInfo *CBattleCardDataList::Create(const json_spirit::mObject &definition, int position)
{
    return Create(definition, position, nullptr);
}

SBattleCardInfo *CBattleCardDataList::Create(const json_spirit::mObject &definition, int position,
                                             SBattleCardInfo *existing)
{
    (void)position;
    SBattleCardInfo *card = existing != nullptr ? existing : new SBattleCardInfo;
    // Saved before reading, since "UnlockMethod" may overwrite it and FileUnderUnlockMethod must
    // know which list the card is leaving.
    const std::int32_t previousMethod = card->unlockMethod;
    JSON_PropertyReader reader;
    reader.properties = &definition;
    try
    {
        for (std::int32_t section = kSection_Tower; section <= kSection_Power; ++section)
            ReadSection(definition, section, *card);
        reader.TryRead("Name", card->name);
        reader.TryRead("Description", card->description);
        reader.TryRead("ProductID", card->productId);
        reader.TryRead("CardSprite", card->cardSprite);
        reader.TryRead("StartingCard", card->startingCard);
        reader.TryRead("DiscardCost", card->discardCost);
        std::string name;
        // A property that is absent leaves the field alone: a new card keeps its default, a
        // re-read card its earlier value.
        if (reader.TryRead("CardSet", name))
            card->cardSet = static_cast<std::int32_t>(StringToFlag(kTable_CardSet, name));
        bool visible = false;
        // Cards are only ever added here, so a re-read with "Visible" false does not hide a card
        // shown before.
        if (reader.TryRead("Visible", visible) && visible)
            m_visibleCards.insert(card);
        if (reader.TryRead("UnlockMethod", name))
            card->unlockMethod = static_cast<std::int32_t>(StringToFlag(kTable_UnlockMethod, name));
        // Tests the card's method rather than the property, so a re-read that gives just
        // "UnlockWin" still updates a card that is already won by winning.
        if (card->unlockMethod == kUnlock_Win)
        {
            // A re-read may leave out "UnlockWin" if the card already has counts from before; the
            // assert is for a card whose two counts add up to 0.
            const auto win = definition.find("UnlockWin");
            if (win != definition.end() && win->second.type() == json_spirit::obj_type)
                ParseObjIntoUnlockStruct(win->second.get_obj(), card->unlockWin);
            else if (card->unlockWin.count + card->unlockWin.spotlightCount == 0)
                QXAssert(false, "card that requires 'win' unlock has no win parameters");
        }
        // Must follow the reading of the name, by which events are matched, and of "UnlockWin",
        // which would otherwise overwrite the override.
        ApplySpotlightOverrides(*card);
    }
    catch (const JSON_PropertyException &error)
    {
        QX_PRINT("%s", error.what());
    }
    // Outside the try, so a card whose reading broke off is still filed. A new card has no earlier
    // list, hence the null.
    FileUnderUnlockMethod(card, existing != nullptr ? &previousMethod : nullptr);
    return card;
}

const CFlagStringConvertor *CBattleCardDataList::OwningFactory(std::int32_t sectionType) const
{
    switch (sectionType)
    {
    case kSection_Tower:
        return m_side.towerFactory;
    case kSection_Zorb:
        return m_side.zorbFactory;
    case kSection_Power:
        return m_side.powerFactory;
    default:
        return nullptr;
    }
}

void CBattleCardDataList::ReadSection(const json_spirit::mObject &definition, std::int32_t sectionType,
                                      SBattleCardInfo &card)
{
    // A definition without this section leaves the card's existing one untouched, which lets a
    // merge change a single section.
    const auto found = definition.find(kSectionTypes[sectionType]);
    if (found == definition.end() || found->second.type() != json_spirit::obj_type)
        return;
    std::unique_ptr<SBattleCardSection> &slot = card.sections[static_cast<std::size_t>(sectionType)];
    // A new section joins the card only once it has been read whole.
    std::unique_ptr<SBattleCardSection> created;
    // Points to the card's own section or to the new one. If reading throws, a new section is
    // dropped with its unique_ptr, while an existing one keeps the values read so far.
    SBattleCardSection *section = slot.get();
    if (section == nullptr)
    {
        // The class chosen here is what the static_casts below and in GetCardsUnlockedByTower rely
        // on: the Tower slot holds a tower section, the Zorb slot a Zorb section.
        if (sectionType == kSection_Tower)
            created = std::make_unique<SBattleCardTowerSection>();
        else if (sectionType == kSection_Zorb)
            created = std::make_unique<SBattleCardZorbSection>();
        else
            created = std::make_unique<SBattleCardSection>();
        section = created.get();
    }
    section->sectionType = sectionType;

    JSON_PropertyReader reader;
    reader.properties = &found->second.get_obj();
    std::string typeName;
    reader.TryRead("Type", typeName);
    const CFlagStringConvertor *owner = OwningFactory(sectionType);
    if (owner == nullptr || !owner->GetCategoryHasString(0, typeName))
        QXAssert(false, StringHelper::Format("Failed to load BattleCard for type %s", typeName.c_str()).c_str());
    section->type = owner == nullptr ? 0 : owner->StringToFlag(0, typeName);
    std::vector<std::string> features;
    // "Regen" and "Camo" together give 4 | 8 = 12.
    if (reader.TryRead("Features", features))
        for (const std::string &feature : features)
            section->features |= StringToFlag(kTable_CardFeature, feature);

    switch (sectionType)
    {
    case kSection_Zorb:
    {
        auto &zorbs = static_cast<SBattleCardZorbSection &>(*section);
        reader.TryRead("IncomeChange", zorbs.incomeChange);
        reader.TryRead("NumZorbs", zorbs.numZorbs);
        reader.TryRead("Interval", zorbs.interval);
        reader.TryRead("UnlockRound", zorbs.unlockRound);
        // Needs type, features and numZorbs, so it comes after they are read.
        ComputeZorbTexts(zorbs);
        break;
    }
    case kSection_Power:
        ComputePowerTexts(*section);
        break;
    case kSection_Tower:
    {
        auto &tower = static_cast<SBattleCardTowerSection &>(*section);
        json_spirit::mArray levels;
        if (reader.TryRead("Upgrades", levels))
        {
            // The reader keeps a pointer to levels, which must outlive it. Entries go by position:
            // [2, 0] sets path 0 to 2 and path 1 to 0.
            JSON_PropertyReader elements;
            elements.propertyArray = &levels;
            for (int path = 0; path < static_cast<int>(tower.pathLevels.size()); ++path)
                elements.TryRead(path, tower.pathLevels[static_cast<std::size_t>(path)]);
        }
        ComputeTowerTexts(tower);
        break;
    }
    default:
        QXAssert(false, "Unsuported BattleCard section type.");
        break;
    }

    // Read after the Compute calls, which overwrite text and avatarSprite, so the definition's own
    // values win. A re-read that does not repeat them falls back to the computed ones.
    reader.TryRead("Text", section->text);
    reader.TryRead("AvatarSprite", section->avatarSprite);
    reader.TryRead("Cost", section->cost);
    reader.TryRead("BackgroundSprite", section->backgroundSprite);
    if (created != nullptr)
        slot = std::move(created);
}

void CBattleCardDataList::ComputeZorbTexts(SBattleCardZorbSection &section) const
{
    const std::string name =
        m_side.zorbFactory == nullptr ? std::string() : m_side.zorbFactory->FlagToString(0, section.type);
    const std::string upper = StringHelper::ToUpper(name);
    const bool camo = (section.features & kFeatureCamo) != 0;
    const bool regen = (section.features & kFeatureRegen) != 0;
    // All four formats take the same two arguments, name then count. A Zorb named "Red" with both
    // flags and numZorbs 8 shows "CAMO REGEN RED x8".
    const char *format = camo && regen ? "CAMO REGEN %s x%d" : camo ? "CAMO %s x%d" : regen ? "REGEN %s x%d" : "%s x%d";
    section.text = StringHelper::Format(format, upper.c_str(), section.numZorbs);
    const std::string lower = StringHelper::ToLower(name);
    // For the name "Red", a type up to 0xFFF gives "red_zorb.json"; from 0x1000 on it would be
    // just "red".
    section.avatarSprite = section.type <= kLastCompoundAvatarZorb ? lower + "_zorb.json" : lower;
}

void CBattleCardDataList::ComputePowerTexts(SBattleCardSection &section) const
{
    // Cleared first, so a re-read section does not keep the text or icon of its former power when
    // the lookups below find nothing.
    section.text.clear();
    section.avatarSprite.clear();
    if (m_side.powerFactory == nullptr)
        return;
    section.text = StringHelper::ToUpper(m_side.powerFactory->FlagToString(FlagNames::kPowerTable_PowerDisplayName,
                                                                           section.type));
    if (const SPowerInfo *info = m_side.powerFactory->GetInfoForType(section.type))
        section.avatarSprite = info->icon;
}

void CBattleCardDataList::ComputeTowerTexts(SBattleCardTowerSection &section) const
{
    section.text.clear();
    section.avatarSprite.clear();
    if (m_side.towerFactory == nullptr)
        return;
    // The higher path shows; a tie shows path 0.
    const std::size_t path = section.pathLevels[0] < section.pathLevels[1] ? 1 : 0;
    const std::uint32_t level = section.pathLevels[path];
    const STowerInfo *info = m_side.towerFactory->GetInfoForType(section.type);
    // The chosen path has the higher level, so 0 here means that neither path is upgraded: the
    // card shows the tower's own name and icon.
    if (level < 1)
    {
        section.text = StringHelper::ToUpper(
            m_side.towerFactory->FlagToString(FlagNames::kTowerTable_TowerDisplayName, section.type));
        if (info != nullptr)
            section.avatarSprite = info->icon;
        return;
    }
    if (info == nullptr)
        return;
    // Levels count from 1, the upgrade lists from 0. Path levels {2, 3} pick path 1, level 3, and
    // so entry 2.
    const std::size_t entry = level - 1;
    if (entry < info->upgrades[path].size())
        section.text = StringHelper::ToUpper(info->upgrades[path][entry]);
    // Checked apart from the names, as the two lists may differ in length. A level beyond a list
    // leaves that field empty.
    if (entry < info->upgradeAvatars[path].size() && info->upgradeAvatars[path][entry] != nullptr)
        section.avatarSprite = info->upgradeAvatars[path][entry]->name;
}

void CBattleCardDataList::ApplySpotlightOverrides(SBattleCardInfo &card) const
{
    // Runs while a card is read, so an event that joins the registry later takes effect at the
    // card's next reading. If events 0 and 2 both name the card, 2 is applied first and 0 over it.
    const std::vector<SSpotlight> spotlights = Spotlights(kSpotlightEventType);
    // Backwards, so the earliest matching event is laid over last.
    for (std::size_t i = spotlights.size(); i-- > 0;)
        if (spotlights[i].event->GetCardID() == card.name)
            spotlights[i].event->ApplyUnlockOverride(card.unlockWin);
}

void CBattleCardDataList::FileUnderUnlockMethod(SBattleCardInfo *card, const std::int32_t *previousMethod)
{
    // A card sits in one list once: a re-read card leaves its old list and goes to the end of its new one.
    for (const std::int32_t method : {previousMethod == nullptr ? card->unlockMethod : *previousMethod,
                                      card->unlockMethod})
    {
        // A card going from method 1 to 2 is erased from list 1, looked for in list 2 and then
        // appended there. For a new card or an unchanged method both passes look at the same list,
        // which does no harm.
        const auto found = m_unlockMethodLists.find(method);
        if (found != m_unlockMethodLists.end())
            std::erase(found->second, card);
    }
    m_unlockMethodLists[card->unlockMethod].push_back(card);
}

void CBattleCardDataList::MergeCache(const json_spirit::mArray &modifiers)
{
    JSON_PropertyReader elements;
    elements.propertyArray = &modifiers;
    // The try spans the loop: an error in reading an entry or its name ends the merge, and the
    // cards merged before it stay. Errors within Create are caught there, and the loop goes on.
    try
    {
        for (int i = 0; i < static_cast<int>(modifiers.size()); ++i)
        {
            json_spirit::mObject definition;
            elements.Read(i, definition);
            JSON_PropertyReader reader;
            reader.properties = &definition;
            std::string name;
            reader.Read(m_keyLabel, name);
            SBattleCardInfo *card = GetInfo(name, true);
            SBattleCardInfo *merged = Create(definition, i, card);
            // An existing card is already among the records and was changed in place, so just a
            // new one is added.
            if (card == nullptr)
                AddRecord(name, merged);
        }
    }
    catch (const JSON_PropertyException &error)
    {
        QXAssert(false, error.what());
    }
}

void CBattleCardDataList::ParseObjIntoUnlockStruct(const json_spirit::mObject &object,
                                                   SBattleCardInfo::WinUnlockRequirements &requirements)
{
    ParseWinUnlockRequirements(object, requirements);
}

std::vector<std::string> CBattleCardDataList::GetStartingCards()
{
    std::vector<std::string> names;
    // List order decides who gets in: with 20 starting cards the last 5 are left out.
    for (std::uint32_t i = 0; i < GetCount() && names.size() < kDeckSize; ++i)
        if (RecordAt(i)->startingCard)
            names.push_back(RecordAt(i)->name);
    return names;
}

const std::vector<SBattleCardInfo *> &CBattleCardDataList::GetCardsForUnlockMethod(std::int32_t method) const
{
    // Uses find, as operator[] would add an empty list. The reference is to the live list, so
    // cards must not be created or merged while a caller walks it.
    const auto found = m_unlockMethodLists.find(method);
    return found == m_unlockMethodLists.end() ? NoCards() : found->second;
}

void CBattleCardDataList::ValidateDeck(IBattleCardUnlocks &profile, std::vector<std::string> &deck,
                                       std::uint32_t deckNumber)
{
    const std::vector<std::string> before = deck;
    // A wrong size alone counts as a change. The resize cuts surplus cards off the end or adds
    // empty slots, which deck 0 then fills below.
    bool changed = deck.size() != kDeckSize;
    deck.resize(kDeckSize);
    const std::vector<std::string> startingCards = GetStartingCards();
    for (std::string &slot : deck)
    {
        // An empty slot is acceptable except in deck 0; a filled one must name a known card that
        // the profile has unlocked.
        const bool bad = slot.empty() ? deckNumber == 0
                                      : GetInfo(slot, true) == nullptr || !profile.IsCardUnlocked(slot);
        if (!bad)
            continue;
        changed = true;
        if (deckNumber != 0)
        {
            slot.clear();
            continue;
        }
        // Searches the deck as repaired so far, so a starting card put into an earlier slot is not
        // handed out again.
        const auto missing = std::find_if(startingCards.begin(), startingCards.end(), [&deck](const std::string &card) {
            return std::find(deck.begin(), deck.end(), card) == deck.end();
        });
        if (missing != startingCards.end())
            slot = *missing;
    }
    if (changed && m_side.reportDeckInvalid != nullptr)
        m_side.reportDeckInvalid(before, deck, deckNumber, GetLargestCardNumber());
}

std::uint64_t CBattleCardDataList::GetLargestCardNumber() const
{
    std::uint64_t largest = 0;
    for (std::uint32_t i = 0; i < GetCount(); ++i)
    {
        // Stops at the first character that is not a digit: "120_Dart" counts as 120, "Dart" as 0.
        std::uint64_t number = 0;
        for (char c : RecordAt(i)->name)
        {
            // The limit is 1844674407370955160; ten times that plus 9 still fits in 64 bits. A
            // longer number stops there and counts with the digits read so far.
            if (c < '0' || c > '9' || number > (UINT64_MAX - 9) / 10)
                break;
            number = number * 10 + static_cast<std::uint64_t>(c - '0');
        }
        largest = std::max(largest, number);
    }
    return largest;
}

SBattleCardInfo *CBattleCardDataList::CardOfEvent(const IBattleCardSpotlight *event)
{
    // The empty ID is tested before the lookup, so an event without a card is not reported as a
    // missing one.
    return event == nullptr || event->GetCardID().empty() ? nullptr : GetInfo(event->GetCardID(), true);
}

void CBattleCardDataList::RevealStartedSpotlightCards(std::uint64_t serverTime)
{
    // Clear empties the visible set, so this has to be called again after a rebuild. Repeated
    // calls change nothing, as the set holds a card once.
    for (const SSpotlight &spotlight : Spotlights(kSpotlightEventType))
        if (spotlight.start <= serverTime)
            if (SBattleCardInfo *card = CardOfEvent(spotlight.event))
                m_visibleCards.insert(card);
}

bool CBattleCardDataList::IsSpotlightCard(const SBattleCardInfo *card) const
{
    // Also true for a card marked "Visible" in its definition, since both kinds share one set; the
    // answer is the same as IsVisible.
    return m_visibleCards.count(card) != 0;
}

SBattleCardInfo *CBattleCardDataList::GetSpotlightCard(std::uint64_t serverTime)
{
    // Both ends belong to the window: one from 100 to 200 is running at 100 and at 200. The first
    // running event decides, even if it yields no card.
    for (const SSpotlight &spotlight : Spotlights(kSpotlightEventType))
        if (spotlight.start <= serverTime && serverTime <= spotlight.end)
            return CardOfEvent(spotlight.event);
    return nullptr;
}

SBattleCardInfo *CBattleCardDataList::GetUpcomingSpotlightCard(std::uint64_t serverTime)
{
    // Takes the first match without comparing start times, so it is the nearest event as long as
    // the registry lists events by start.
    for (const SSpotlight &spotlight : Spotlights(kSpotlightEventType))
        if (serverTime < spotlight.start)
            return CardOfEvent(spotlight.event);
    return nullptr;
}

bool CBattleCardDataList::IsUpcomingSpotlightCardUnknown(std::uint64_t serverTime)
{
    // Picks the same event as GetUpcomingSpotlightCard, and tells a card this list lacks (true)
    // from an event that names no card (false). The lookup passes false because a missing card is
    // an expected answer here.
    for (const SSpotlight &spotlight : Spotlights(kSpotlightEventType))
        if (serverTime < spotlight.start)
            return !spotlight.event->GetCardID().empty() && GetInfo(spotlight.event->GetCardID(), false) == nullptr;
    return false;
}

SBattleCardInfo *CBattleCardDataList::GetPreviousSpotlightCard(std::uint64_t serverTime)
{
    const std::vector<SSpotlight> spotlights = Spotlights(kSpotlightEventType);
    // The test comes before the decrement, so i runs from size - 1 down to 0 and an empty list is
    // skipped. Going backwards gives the last ended event in registry order.
    for (std::size_t i = spotlights.size(); i-- > 0;)
        if (spotlights[i].end < serverTime)
            return CardOfEvent(spotlights[i].event);
    return nullptr;
}

SBattleCardInfo *CBattleCardDataList::GetCardByProductID(const std::string &productId) const
{
    // The first match in list order wins; an empty id would match the first card without a product
    // ID.
    for (std::uint32_t i = 0; i < GetCount(); ++i)
        if (RecordAt(i)->productId == productId)
            return RecordAt(i);
    return nullptr;
}

std::vector<std::string> CBattleCardDataList::GetCardsUnlockedByTower(std::uint64_t towerType, std::uint32_t tier)
{
    std::vector<std::string> names;
    for (const SBattleCardInfo *card : GetCardsForUnlockMethod(kUnlock_Tower))
    {
        // The cast holds because ReadSection puts nothing but tower sections in this slot. A card
        // without one is skipped below.
        const auto *tower = static_cast<const SBattleCardTowerSection *>(card->sections[kSection_Tower].get());
        if (tower == nullptr || !IsSpotlightCard(card) || tower->type != towerType)
            continue;
        // Both paths must be within the tier: at tier 2, levels {2, 0} pass and {3, 0} do not.
        if (tower->pathLevels[0] > tier || tower->pathLevels[1] > tier)
            continue;
        // Without a profile nothing counts as unlocked, so no card is dropped here.
        if (m_side.profile != nullptr && m_side.profile->IsCardUnlocked(card->name))
            continue;
        names.push_back(card->name);
    }
    return names;
}
