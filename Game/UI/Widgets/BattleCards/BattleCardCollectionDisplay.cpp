/*
 * Shows battle cards as a scrolling grid. A filter splits the cards into shown and hidden, the
 * shown ones are sorted, and RebuildItems then matches list items to them by index. Changes of
 * filter or sort mode take that path through Refilter and Sort, which also picks the spotlight
 * card by server time and puts it first. Items that shrink away move to a separate list, which
 * this class itself processes, draws and deletes. Process also clears the new flag of cards that
 * have come into view, and Render draws the visible cards layer by layer.
 */
#include "Game/UI/Widgets/BattleCards/BattleCardCollectionDisplay.h"

#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/BattleCards/BattleCardDisplayItem.h"
#include "Game/UI/Widgets/BattleCards/BattleCardListItem.h"
#include "Game/UI/Widgets/Match/HudTexts.h"
#include "Game/UI/Widgets/ProgressBar/ProgressBar.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/TowerInfo.h"
#include "Game/UI/Screens/Menu/Store/TowerShopPurchases.h"
#include "Game/UI/Screens/Menu/Store/TowersShopScreen.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Graphics/Font/TextObject.h"
#include "Loc/LocFormat.h"
#include "Networking/QXAPI/QXManager.h"

#include <algorithm>
#include <tuple>

namespace
{
constexpr float kBounceDelay = 0.1f;
constexpr float kBounceSeconds = 0.1f;
constexpr float kSwapSeconds = 0.2f;
constexpr float kLeaveSeconds = 0.1f;
// Sorts cards without a tower section behind those of tiers 0 to 4.
constexpr std::int32_t kNoTowerTier = 5;

const SBattleCardSection *Section(const SBattleCardInfo &card, std::int32_t kind)
{
    // The kind must be a valid index into sections; null means the card has no such section.
    return card.sections[static_cast<std::size_t>(kind)].get();
}

// The section a type mode compares: the preferred one, else the fallback.
std::tuple<std::uint64_t, std::int32_t> TypeAndCost(const SBattleCardInfo &card, std::int32_t preferred,
                                                    std::int32_t fallback)
{
    const SBattleCardSection *section = Section(card, preferred);
    if (section == nullptr)
        section = Section(card, fallback);
    // A card with neither section compares as type 0 and cost 0.
    return section == nullptr ? std::make_tuple(std::uint64_t {0}, 0) : std::make_tuple(section->type, section->cost);
}

std::int32_t CostOf(const SBattleCardInfo &card, std::int32_t preferred)
{
    return std::get<1>(TypeAndCost(card, preferred, CBattleCardDataList::kSection_Power));
}

std::int32_t TierOf(const SBattleCardInfo &card)
{
    // The cast of a null section is null as well, so a card without a tower section takes the same
    // exit.
    const auto *tower = dynamic_cast<const SBattleCardTowerSection *>(Section(card, CBattleCardDataList::kSection_Tower));
    // The tier is the higher of the two path levels: levels 2 and 4 make tier 4.
    return tower == nullptr ? kNoTowerTier
                            : static_cast<std::int32_t>(std::max(tower->pathLevels[0], tower->pathLevels[1]));
}
} // namespace

CBattleCardCollectionDisplay::CBattleCardCollectionDisplay(CGameSystemPointers *pointers,
                                                           std::vector<std::string> markedCards, float x, float y,
                                                           float width, float height)
    : CUIList(pointers, x, y, width, height), m_pointers(pointers), m_marked(std::move(markedCards))
{
}

CBattleCardCollectionDisplay::~CBattleCardCollectionDisplay()
{
    // These items were taken off the list when they began to shrink, so they have to be deleted
    // here.
    for (CBattleCardListItem *item : m_leaving)
    {
        item->DeleteChildren();
        delete item;
    }
}

// Each mode decides only when its keys differ. Ties, unknown modes and mode 5 without a profile
// fall through to the card name. Keys must be built the same way for both cards, because
// stable_sort needs an ordering that agrees with itself in both directions.
bool CBattleCardCollectionDisplay::SortsBefore(std::int32_t mode, const SBattleCardInfo &a, const SBattleCardInfo &b,
                                               const CGameSystemPointers *pointers)
{
    using namespace std;
    constexpr int32_t tower = CBattleCardDataList::kSection_Tower;
    constexpr int32_t zorb = CBattleCardDataList::kSection_Zorb;
    constexpr int32_t power = CBattleCardDataList::kSection_Power;
    // Type modes: cards with the preferred section first, then the section's type and cost.
    auto typeKey = [](const SBattleCardInfo &card, int32_t preferred, int32_t fallback) {
        const auto [type, cost] = TypeAndCost(card, preferred, fallback);
        // The leading 0 or 1 outweighs the rest: in mode 0 a tower card of type 9 and cost 5 gives
        // (0, 9, 5) and stands before a power-only card with (1, 2, 1).
        return make_tuple(Section(card, preferred) != nullptr ? 0 : 1, type, cost);
    };
    switch (mode)
    {
    case 0:
    case 1:
    case 6:
    {
        // Modes 0 and 1 fall back to the power section; mode 6 already prefers power, so it falls
        // back to the tower section.
        const int32_t preferred = mode == 0 ? tower : mode == 1 ? zorb : power;
        const int32_t fallback = mode == 6 ? tower : power;
        const auto ka = typeKey(a, preferred, fallback);
        const auto kb = typeKey(b, preferred, fallback);
        if (ka != kb)
            return ka < kb;
        break;
    }
    case 2:
    case 3:
    {
        const int32_t preferred = mode == 2 ? tower : zorb;
        if (CostOf(a, preferred) != CostOf(b, preferred))
            return CostOf(a, preferred) < CostOf(b, preferred);
        break;
    }
    case 4:
    {
        // Tier first, then cost: levels 2 and 4 at cost 700 give (4, 700), and a card without a
        // tower section gives (5, 0).
        const auto ka = make_tuple(TierOf(a), Section(a, tower) != nullptr ? Section(a, tower)->cost : 0);
        const auto kb = make_tuple(TierOf(b), Section(b, tower) != nullptr ? Section(b, tower)->cost : 0);
        if (ka != kb)
            return ka < kb;
        break;
    }
    case 5:
        if (const CPlayerProfileV1 *profile = pointers != nullptr ? pointers->m_pProfile : nullptr)
        {
            const int32_t deck = static_cast<int32_t>(profile->GetCurrentDeckIndex());
            // Cards are grouped by the numeric value of their lock state, and within a state those
            // in the current deck come first.
            const auto ka = make_tuple(static_cast<int32_t>(profile->GetCardUnlockState(a.name)),
                                       profile->IsCardInDeck(deck, a.name) ? 0 : 1);
            const auto kb = make_tuple(static_cast<int32_t>(profile->GetCardUnlockState(b.name)),
                                       profile->IsCardInDeck(deck, b.name) ? 0 : 1);
            if (ka != kb)
                return ka < kb;
        }
        break;
    default:
        break;
    }
    return a.name < b.name;
}

bool CBattleCardCollectionDisplay::IsMarked(const std::string &cardId) const
{
    return std::find(m_marked.begin(), m_marked.end(), cardId) != m_marked.end();
}

bool CBattleCardCollectionDisplay::PassesFilter(const SBattleCardInfo &card) const
{
    std::uint64_t features = 0;
    for (const auto &section : card.sections)
        if (section != nullptr)
            features |= section->features;
    // All the wanted flags must be present, but the sections may supply them together: flag 1 on
    // one section and flag 4 on another satisfy a filter of 5. A filter of 0 turns no card away
    // here.
    if ((features & m_filterFlags) != m_filterFlags)
        return false;
    return !m_onlyMarked || IsMarked(card.name);
}

bool CBattleCardCollectionDisplay::ContainsCard(const std::string &cardId) const
{
    auto named = [&](const SBattleCardInfo *card) { return card->name == cardId; };
    // Hidden cards count too, so the answer does not depend on the filter.
    return std::any_of(m_shown.begin(), m_shown.end(), named) || std::any_of(m_hidden.begin(), m_hidden.end(), named);
}

void CBattleCardCollectionDisplay::AddCard(const SBattleCardInfo *card, bool refresh)
{
    if (card == nullptr)
        return;
    // The duplicate check compares pointers, and only within the vector the filter picks at this
    // moment.
    std::vector<const SBattleCardInfo *> &into = PassesFilter(*card) ? m_shown : m_hidden;
    if (std::find(into.begin(), into.end(), card) == into.end())
        into.push_back(card);
    // Without refresh the card is merely stored and the items stay as they are until the next
    // sort, so a batch of cards can be added with a single sort at the end.
    if (refresh)
        Sort(true);
}

void CBattleCardCollectionDisplay::SetMarkedCards(const std::vector<std::string> &cardIds)
{
    m_marked = cardIds;
    for (int i = 0; i < GetItemCount(); ++i)
        if (CBattleCardListItem *item = GetCardItem(i))
            UpdateItemMarks(*item);
    // Marks on existing items were updated in place above; cards have to move between shown and
    // hidden only when the marks decide who is shown.
    if (m_onlyMarked)
        Refilter(true);
}

void CBattleCardCollectionDisplay::AddFilterFlags(std::uint64_t flags)
{
    m_filterFlags |= flags;
    Refilter(true);
}

void CBattleCardCollectionDisplay::RemoveFilterFlags(std::uint64_t flags)
{
    m_filterFlags &= ~flags;
    Refilter(true);
}

void CBattleCardCollectionDisplay::SetSortMode(std::int32_t mode)
{
    m_sortMode = mode;
    Sort(true);
}

void CBattleCardCollectionDisplay::Refilter(bool animate)
{
    std::vector<const SBattleCardInfo *> shown;
    // Cards that no longer pass are appended to m_hidden, and the second loop then tests them
    // again along with the rest. The filter gives the same answer both times, so no card is lost
    // or listed twice.
    for (const SBattleCardInfo *card : m_shown)
        (PassesFilter(*card) ? shown : m_hidden).push_back(card);
    std::vector<const SBattleCardInfo *> hidden;
    for (const SBattleCardInfo *card : m_hidden)
        (PassesFilter(*card) ? shown : hidden).push_back(card);
    m_shown = std::move(shown);
    m_hidden = std::move(hidden);
    Sort(animate);
}

bool CBattleCardCollectionDisplay::ServerTimeSynced() const
{
    const QXManager *web = QXManager::Instance();
    return web != nullptr && web->IsServerTimeSynced();
}

std::uint64_t CBattleCardCollectionDisplay::ServerTime() const
{
    const QXManager *web = QXManager::Instance();
    // A negative time is raised to 0 before the cast, since it would otherwise wrap to a huge
    // unsigned value.
    return web != nullptr ? static_cast<std::uint64_t>(std::max<std::int64_t>(0, web->GetServerTime())) : 0;
}

void CBattleCardCollectionDisplay::Sort(bool animate)
{
    // A stable sort over a total order: the same cards always come out in the same order.
    std::stable_sort(m_shown.begin(), m_shown.end(), [&](const SBattleCardInfo *a, const SBattleCardInfo *b) {
        return SortsBefore(m_sortMode, *a, *b, m_pointers);
    });
    if (ServerTimeSynced() && m_spotlightEnabled)
    {
        // This has to run first, because UpdateSpotlightCard falls back on the m_upcoming it sets.
        UpdateUpcomingSpotlightCard();
        UpdateSpotlightCard();
        // A spotlight card the filter has hidden stays hidden and is not forced to the front.
        const bool hidden = m_spotlight != nullptr &&
                            std::any_of(m_hidden.begin(), m_hidden.end(), [&](const SBattleCardInfo *card) {
                                return card->name == m_spotlight->name;
                            });
        if (m_spotlight != nullptr && !hidden)
        {
            // Taken out of its sorted place before it goes to the front, so that it is not listed
            // twice. A spotlight card that was never added finds nothing to erase and is still
            // inserted.
            m_shown.erase(std::remove_if(m_shown.begin(), m_shown.end(),
                                         [&](const SBattleCardInfo *card) { return card->name == m_spotlight->name; }),
                          m_shown.end());
            m_shown.insert(m_shown.begin(), m_spotlight);
        }
    }
    RebuildItems(animate, false);
}

void CBattleCardCollectionDisplay::UpdateUpcomingSpotlightCard()
{
    m_upcoming = nullptr;
    CBattleCardDataList *cards = m_pointers != nullptr ? m_pointers->m_pBattleCardList : nullptr;
    // m_upcoming was cleared beforehand, so a missing list or an unknown card leaves null and not
    // an earlier answer.
    if (cards == nullptr || cards->IsUpcomingSpotlightCardUnknown(ServerTime()))
        return;
    m_upcoming = cards->GetUpcomingSpotlightCard(ServerTime());
}

void CBattleCardCollectionDisplay::UpdateSpotlightCard()
{
    if (!ServerTimeSynced() || !m_spotlightEnabled)
    {
        m_spotlight = nullptr;
        return;
    }
    // Remembered so that RebuildItems can remake the face of the card that has just lost the
    // spotlight.
    m_previousSpotlight = m_spotlight;
    CBattleCardDataList *cards = m_pointers != nullptr ? m_pointers->m_pBattleCardList : nullptr;
    const CPlayerProfileV1 *profile = m_pointers != nullptr ? m_pointers->m_pProfile : nullptr;
    // A card whose requirements the player already meets does not qualify for the spotlight.
    // Without a profile, any card that is not null qualifies.
    auto unmet = [&](const SBattleCardInfo *card) {
        return card != nullptr && (profile == nullptr || !profile->MeetsCardUnlockRequirements(*card));
    };
    const SBattleCardInfo *active = cards != nullptr ? cards->GetSpotlightCard(ServerTime()) : nullptr;
    // The active card comes first. Once its requirements are met the upcoming card takes its
    // place, and when that one does not qualify either there is no spotlight.
    m_spotlight = unmet(active) ? active : unmet(m_upcoming) ? m_upcoming : nullptr;
}

CBattleCardListItem *CBattleCardCollectionDisplay::GetCardItem(int index) const
{
    // Null when the item is not a card item, so callers have to test the result.
    return dynamic_cast<CBattleCardListItem *>(GetItem(index));
}

namespace
{
constexpr const char *kLockLayoutFolder = "Assets/JSON/UILayout/Battle Cards/";
}

CBattleCardDisplayItem *CBattleCardCollectionDisplay::CreateCardDisplay(const SBattleCardInfo &card)
{
    auto *display = new CBattleCardDisplayItem(m_pointers, &card, CBattleCardDisplayItem::DisplayTypeOf(card),
                                               eBattleCardDisplaySize_Full);
    // Decided by address, not by name, here and in AddLockDecorations. The card passed in must
    // therefore be the very object that m_spotlight or m_upcoming points to.
    display->SetFeatured(&card == m_spotlight);
    const CPlayerProfileV1 *profile = m_pointers != nullptr ? m_pointers->m_pProfile : nullptr;
    const eBattleCardLockType lock = profile != nullptr ? profile->GetCardUnlockState(card.name) : eBattleCardLock_Unlocked;
    // A locked card rebuilds here and so shows its featured look; the spotlight card is always still locked.
    display->SetLockType(lock);
    const bool marked = IsMarked(card.name);
    display->ShowGlow(marked);
    display->ShowTick(marked);
    // Comes after SetLockType because AddLockDecorations reads the lock state back from the
    // display.
    if (lock != eBattleCardLock_Unlocked && m_lockOverlaysEnabled)
        AddLockDecorations(*display, card);
    if (profile != nullptr)
        display->ShowNotification(profile->IsCardNew(card.name));
    return display;
}

void CBattleCardCollectionDisplay::AddLockDecorations(CBattleCardDisplayItem &display, const SBattleCardInfo &card)
{
    CFontManager *fonts = m_pointers != nullptr ? m_pointers->m_pFontManager : nullptr;
    auto text = [&](const std::string &value, float x, float y, float scale) {
        auto *object = new CTextObject(NHudText::Font(fonts, kDecorationFont), value);
        object->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        object->SetPosition(x, y);
        object->SetScale(scale, scale);
        // Layer 12 puts the text above the progress bar in layer 11, since Render draws the layers
        // in ascending order.
        display.AddToLayer(object, 12);
    };
    const CPlayerProfileV1 *profile = m_pointers != nullptr ? m_pointers->m_pProfile : nullptr;
    const eBattleCardLockType lock = display.GetLockType();
    if (card.unlockMethod == CBattleCardDataList::kUnlock_Tower)
    {
        text(lock == eBattleCardLock_Affordable ? "Unlock now!" : "Vorncore\nRequired", 0.0f, -25.0f, 1.0f);
        // The medallions the card's tiers cost, or the battle score its tier needs.
        const auto *tower =
            static_cast<const SBattleCardTowerSection *>(card.sections[CBattleCardDataList::kSection_Tower].get());
        CTowerFactory *towers = m_pointers != nullptr ? m_pointers->m_pTowerFactory : nullptr;
        const STowerInfo *info = tower != nullptr && towers != nullptr ? towers->GetInfoForType(tower->type) : nullptr;
        // Without tower information or a profile there is no number to work out, and the card
        // keeps just the text added above.
        if (info == nullptr || profile == nullptr)
            return;
        // Held between 1 and 4: levels 0 and 0 are priced as tier 1, levels 2 and 4 as tier 4.
        const std::uint32_t tier = std::clamp<std::uint32_t>(std::max(tower->pathLevels[0], tower->pathLevels[1]), 1, 4);
        const bool affordable = lock == eBattleCardLock_Affordable;
        const std::int64_t value =
            affordable ? static_cast<std::int64_t>(TowerShopPurchases::CardTierUnlockPrice(info, tower->type, *profile, tier))
                       : CTowersShopScreen::GetTierRank(info, tier);
        auto *shown = new CValueDisplay(value, NHudText::Font(fonts, kDecorationFont), m_pointers, CValueDisplay::kAlignCentre,
                                        CValueDisplay::kIconLeft,
                                        affordable ? eValueDisplayType_Medallions : eValueDisplayType_BattlePoints,
                                        std::string(), std::string(), false);
        shown->SetPosition(0.0f, 25.0f);
        display.AddToLayer(shown, 12);
        return;
    }
    // The upcoming card gets no win counter, even when it has taken over the spotlight.
    if (card.unlockMethod != CBattleCardDataList::kUnlock_Win || !ServerTimeSynced() || &card == m_upcoming)
        return;
    text(LocFormat::FormatArguments("%s\nWins", {card.GetWinGameTypeName()}), 0.0f, -25.0f, 1.0f);
    const bool spotlight = &card == m_spotlight;
    // Both the wins required and the club bonus depend on whether the card is in the spotlight.
    const std::int32_t required = card.GetWinsRequired(spotlight);
    const std::int32_t headStart =
        card.GetClubWinBonus(spotlight, profile != nullptr && profile->HasClubRoomEntryPremium());
    const std::int32_t won = profile != nullptr ? static_cast<std::int32_t>(profile->GetCardUnlockProgress(card.name)) : 0;
    // The bonus counts as wins already made, and the sum is capped: with 10 required and a head
    // start of 3, 4 wins show as 7, while 9 wins would make 12 and show as 10.
    const std::int32_t progress = std::min(required, headStart + won);
    CTextureManager *textures = m_pointers != nullptr ? m_pointers->m_pTextureManager : nullptr;
    auto layout = [&](const char *name) {
        return new CCompoundSprite(CVec2(), textures != nullptr ? textures->LoadCompound(kLockLayoutFolder, name) : nullptr,
                                   nullptr);
    };
    auto *barRoot = new CBasePositionableObject();
    barRoot->SetPosition(0.0f, 30.0f);
    barRoot->AddChild(layout("small_progress_bar_empty.json"));
    CCompoundSprite *full = layout("small_progress_bar_full.json");
    auto *bar = new CProgressBar(barRoot, eProgressBarDisplayType_Clipped, full, 0, full->GetScaledWidth(),
                                 full->GetScaledHeight());
    // Guards the division: with nothing required the bar keeps its initial progress. At 7 of 10 it
    // is filled to 0.7.
    if (required > 0)
        bar->SetProgress(static_cast<float>(std::max(0, progress)) / static_cast<float>(required), true);
    // Used to reach the bar's ends in barRoot's coordinates: the club piece starts at the left
    // end, and the padlock is centred 5 units inside the right end.
    const float barHalf = bar->GetHalfWidth() * bar->GetScale().x;
    auto sprite = [&](const char *name, float x, SPRITE_ALIGNMENT horizontal) {
        auto *object = new CSprite(textures != nullptr ? textures->GetSpriteInfoPtr("battle_cards", name) : nullptr);
        object->SetAlignment(horizontal, SPRITE_ALIGNMENT_CENTRE);
        object->SetPosition(x, 0.0f);
        barRoot->AddChild(object);
    };
    if (headStart > 0)
        sprite("small_fill_bar_full_club", -barHalf, SPRITE_ALIGNMENT_LEFT);
    sprite("small_fill_bar_zorb_padlock", barHalf - 5.0f, SPRITE_ALIGNMENT_CENTRE);
    display.AddToLayer(barRoot, 11);
    text(LocFormat::FormatArguments("%d/%d", {progress, required}), 0.0f, 20.0f, 0.9f);
}

void CBattleCardCollectionDisplay::UpdateItemMarks(CBattleCardListItem &item)
{
    CBattleCardDisplayItem *display = item.GetDisplay();
    if (display == nullptr || display->GetCard() == nullptr)
        return;
    const bool marked = IsMarked(display->GetCard()->name);
    display->ShowGlow(marked);
    display->ShowTick(marked);
    display->SetGreyedOut(false);
}

// Walks cards and items side by side by index. A card without an item gets a new one, an item
// showing another card gets a new face, and an item past the last card goes away. After a new sort
// the items therefore keep their places and just change faces. With force, unchanged faces are
// remade as well.
void CBattleCardCollectionDisplay::RebuildItems(bool animate, bool force)
{
    const CPlayerProfileV1 *profile = m_pointers != nullptr ? m_pointers->m_pProfile : nullptr;
    CTransitions *transitions = m_pointers != nullptr ? m_pointers->m_pTransitions : nullptr;
    auto lockOf = [&](const SBattleCardInfo &card) {
        return profile != nullptr ? profile->GetCardUnlockState(card.name) : eBattleCardLock_Unlocked;
    };
    std::vector<CBattleCardListItem *> leaving;
    // The item count is read afresh on each pass because adding and deleting inside the loop
    // change it.
    for (std::size_t i = 0; i < m_shown.size() || static_cast<int>(i) < GetItemCount(); ++i)
    {
        const SBattleCardInfo *card = i < m_shown.size() ? m_shown[i] : nullptr;
        CBattleCardListItem *item = static_cast<int>(i) < GetItemCount() ? GetCardItem(static_cast<int>(i)) : nullptr;
        if (card != nullptr && item == nullptr)
        {
            CBattleCardDisplayItem *display = CreateCardDisplay(*card);
            item = new CBattleCardListItem(nullptr, display, transitions, m_cellWidth, m_cellHeight);
            // Records the lock state this face was made with; RefreshUnlockedCards uses it to find
            // cards that were locked at that time.
            item->m_lockValue = lockOf(*card);
            if (animate && transitions != nullptr)
            {
                // The face starts at scale 0 so it stays invisible through the short delay queued
                // next, then grows to full size.
                display->SetScale(0.0f, 0.0f);
                item->GetAnimator().AddSpriteSwapAfter(0, nullptr, false, kBounceDelay);
                item->GetAnimator().PlayEffect(CTransitionAnimator::eEffect_Grow, nullptr, 1.0f, 1.0f, kBounceSeconds);
            }
            UpdateItemMarks(*item);
            AddItem(item);
            continue;
        }
        if (card != nullptr && item != nullptr)
        {
            CBattleCardDisplayItem *shown = item->GetDisplay();
            const bool other = shown == nullptr || shown->GetCard() != card;
            // The featured look is fixed when a face is made, so the card that has just lost the
            // spotlight needs a new face although the card itself is the same.
            const bool spotlightMoved = shown != nullptr && shown->GetCard() == m_previousSpotlight &&
                                        m_spotlight != m_previousSpotlight;
            if (!other && !spotlightMoved && !force)
                continue;
            CBattleCardDisplayItem *display = CreateCardDisplay(*card);
            item->m_lockValue = lockOf(*card);
            if (animate && transitions != nullptr)
            {
                // Hidden at first, so that the old and the new face are not both seen while the
                // old one shrinks.
                display->SetShown(false);
                item->AddChild(display);
                // Leaves the old face to the animator, which deletes it once it is replaced;
                // nothing in this loop does so.
                item->GetAnimator().SetDeleteReplacedTargets(true);
                item->GetAnimator().PlayEffect(CTransitionAnimator::eEffect_ShrinkSwapGrow, display, 1.0f, 1.0f,
                                               kSwapSeconds);
            }
            else
            {
                item->AddChild(display);
                item->GetAnimator().SetDeleteReplacedTargets(true);
                item->GetAnimator().SetTarget(display);
            }
            UpdateItemMarks(*item);
            continue;
        }
        // An item past the last card that is not a card item is left alone.
        if (item == nullptr)
            continue;
        if (!animate || transitions == nullptr)
        {
            item->DeleteChildren();
            DeleteItem(static_cast<int>(i), false);
            // Deleting moves the later items down by one, so the same index is looked at again. At
            // index 0 the unsigned value wraps around and the loop's increment brings it back to
            // 0.
            --i;
            continue;
        }
        // Steps still queued from an earlier swap are dropped, which leaves the shrink as the one
        // effect Process has to wait for.
        item->GetAnimator().ClearAll();
        item->GetAnimator().PlayEffect(CTransitionAnimator::eEffect_Shrink, nullptr, 0.0f, 0.0f, kLeaveSeconds);
        leaving.push_back(item);
    }
    // From here on the current spotlight counts as displayed, so the next rebuild does not remake
    // its face for the same change.
    m_previousSpotlight = m_spotlight;
    // Taken off the list only after the loop, since removing them earlier would shift the indices
    // it walks by. From here m_leaving owns them.
    for (CBattleCardListItem *item : leaving)
    {
        RemoveItem(item, false);
        m_leaving.push_back(item);
    }
    Relayout();
}

void CBattleCardCollectionDisplay::RefreshUnlockedCards()
{
    const CPlayerProfileV1 *profile = m_pointers != nullptr ? m_pointers->m_pProfile : nullptr;
    if (profile == nullptr)
        return;
    for (int i = 0; i < GetItemCount(); ++i)
    {
        CBattleCardListItem *item = GetCardItem(i);
        CBattleCardDisplayItem *shown = item != nullptr ? item->GetDisplay() : nullptr;
        // Picks faces that were made while locked and whose requirements are now met. The stored
        // value is set to 0 below, so a second call does not play the unlock again.
        if (shown == nullptr || item->m_lockValue == 0 || shown->GetCard() == nullptr ||
            !profile->MeetsCardUnlockRequirements(*shown->GetCard()))
            continue;
        const SBattleCardInfo &card = *shown->GetCard();
        auto *placeholder = new CBattleCardDisplayItem(m_pointers, &card, CBattleCardDisplayItem::DisplayTypeOf(card),
                                                       eBattleCardDisplaySize_Full, false, true);
        CBattleCardDisplayItem *display = CreateCardDisplay(card);
        // Both faces wait as hidden children at scale 0 until their turn in the animation.
        for (CBattleCardDisplayItem *part : {placeholder, display})
        {
            part->SetShown(false);
            part->SetScale(0.0f, 0.0f);
            item->AddChild(part);
        }
        CTransitionAnimator &animator = item->GetAnimator();
        animator.SetDeleteReplacedTargets(true);
        animator.AddSpriteSwapAfter(0, nullptr, false, 0.3f);
        // The swaps are queued one behind the other: the locked face gives way to the placeholder,
        // and the placeholder to the finished card.
        animator.PlayEffect(CTransitionAnimator::eEffect_ShrinkSwapGrow, placeholder, 1.0f, 1.0f, kSwapSeconds);
        animator.PlayEffect(CTransitionAnimator::eEffect_ShrinkSwapGrow, display, 1.0f, 1.0f, kSwapSeconds);
        item->m_lockValue = 0;
        // Overrides the lock state that CreateCardDisplay took from the profile, so this face ends
        // up unlocked whatever the profile still reports.
        display->SetLockType(eBattleCardLock_Unlocked);
    }
}

void CBattleCardCollectionDisplay::Process(const float &dt)
{
    CUIList::Process(dt);
    // The list no longer knows these items, so their shrink animation is advanced here and they
    // are deleted on the first frame it has ended.
    for (auto it = m_leaving.begin(); it != m_leaving.end();)
    {
        (*it)->Process(dt);
        if ((*it)->GetAnimator().IsAnimating())
        {
            ++it;
            continue;
        }
        (*it)->DeleteChildren();
        delete *it;
        // The erase returns the next item, which is why the iterator is stepped only in the branch
        // above.
        it = m_leaving.erase(it);
    }
    CPlayerProfileV1 *profile = m_pointers != nullptr ? m_pointers->m_pProfile : nullptr;
    if (profile == nullptr)
        return;
    bool cleared = false;
    for (int i = 0; i < GetItemCount(); ++i)
    {
        CBattleCardListItem *item = GetCardItem(i);
        CBattleCardDisplayItem *display = item != nullptr ? item->GetDisplay() : nullptr;
        // The flag goes only when the item lies in the list area and its notification is showing;
        // cards scrolled out of view stay new. The display itself is not changed here.
        if (display == nullptr || display->GetCard() == nullptr || !ItemInListArea(i) ||
            !display->IsNotificationShown() || !profile->IsCardNew(display->GetCard()->name))
            continue;
        profile->SetCardNew(display->GetCard()->name, false);
        cleared = true;
    }
    // One save however many flags the frame cleared.
    if (cleared && m_pointers->m_pFileIO != nullptr)
        profile->Save(m_pointers->m_pFileIO, nullptr);
}

void CBattleCardCollectionDisplay::Render(bool withChildren)
{
    (void)withChildren;
    if (!IsShown())
        return;
    UpdateWorldMatrix(false);
    std::vector<CBattleCardListItem *> visible;
    // Collected once per frame, so the area test is not repeated for each layer.
    for (int i = 0; i < GetItemCount(); ++i)
        if (CBattleCardListItem *item = GetCardItem(i); item != nullptr && item->IsShown() && ItemInListArea(i))
            visible.push_back(item);
    // Finishing one layer for all cards before starting the next keeps a card's background from
    // covering a neighbour's text where the two overlap.
    for (std::size_t layer = 0; layer < CBattleCardDisplayItem::kLayerCount; ++layer)
        for (CBattleCardListItem *item : visible)
            if (CBattleCardDisplayItem *display = item->GetDisplay(); display != nullptr && display->IsShown())
            {
                // RenderLayer is called directly instead of Render, so the display's matrix is
                // brought up to date here first.
                display->UpdateWorldMatrix(false);
                display->RenderLayer(layer);
            }
    // The outgoing or placeholder face of a running swap.
    for (CBattleCardListItem *item : visible)
        for (CBasePositionableObject &child : item->GetChildren())
            if (&child != item->GetDisplay() && child.IsShown())
                child.Render(true);
    // Drawn last, so shrinking items lie over the cards now in the grid. They have no index any
    // more, so the area test is not applied to them.
    for (CBattleCardListItem *item : m_leaving)
        item->Render(true);
}
