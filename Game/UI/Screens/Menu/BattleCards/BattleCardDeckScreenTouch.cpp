// The deck screen's touch handling: selecting a card, placing it into a slot, the locked cards' popups and the
// preview of a held or hovered deck slot.
#include "Game/UI/Screens/Menu/BattleCards/BattleCardDeckScreen.h"
#include "Game/UI/Screens/Menu/BattleCards/CardLockedPopupScreen.h"

#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/SFXManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/BattleCards/BattleCardCollectionDisplay.h"
#include "Game/UI/Widgets/BattleCards/BattleCardDisplayItem.h"
#include "Game/UI/Widgets/BattleCards/BattleCardListItem.h"
#include "Game/UI/Screens/Menu/BattleCards/CardInformationPopupScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Objects/UIList/UIListController_Scroller.h"
#include "Input/Input.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace BattleCardDeckTouch
{
// Used for both the grown highlight and the copy dragged under the finger, so the two look the
// same size.
constexpr float kHighlightScale = 1.1f;
constexpr float kPopupPriority = -1.0f;
constexpr float kShakeAmplitude = 3.0f;
constexpr float kShakeSeconds = 0.25f;
constexpr float kPlaceDelay = 0.5f;
constexpr float kPreviewGap = 5.0f;
constexpr float kSettleDelay = 0.2f;
// Only the size of the offset; Select gives it the sign of the side it chose for the button.
constexpr float kDeckInfoX = 30.0f;

// The matrix is refreshed before it is read, so a position set earlier in the same frame is
// already counted. Depth is dropped, as touches are compared in two dimensions.
CVec2 WorldPlace(CBasePositionableObject &object)
{
    object.UpdateWorldMatrix(true);
    const CVec3 place = object.GetWorldPosition();
    return CVec2(place.x, place.y);
}

// The index of the list's item whose cell holds the point, -1 for none.
int CellAt(CUIList &list, const CVec2 &at)
{
    // Items are tested in index order and both edges count as inside. A cell 100 wide centred on x
    // 200 takes 150 to 250, so a point exactly on a shared border goes to the lower index.
    for (int i = 0; i < list.GetItemCount(); ++i)
    {
        CUIListItem *item = list.GetItem(i);
        if (item == nullptr || !item->IsShown())
            continue;
        const CVec2 centre = WorldPlace(*item);
        if (std::fabs(at.x - centre.x) <= 0.5f * list.m_cellWidth && std::fabs(at.y - centre.y) <= 0.5f * list.m_cellHeight)
            return i;
    }
    return -1;
}

// A missing manager counts as not synced, which makes OpenLockedPopup fall back to the plain
// locked popup.
bool ClockSynced()
{
    const QXManager *web = QXManager::Instance();
    return web != nullptr && web->IsServerTimeSynced();
}
} // namespace BattleCardDeckTouch

using namespace BattleCardDeckTouch;

// The gate for press, hold, hover and tap. It gives null for a missing list, an index out of
// range, no input object or an item of another type, so a non-null result also proves that
// m_pInput is set.
CBattleCardListItem *CBattleCardDeckScreen::ItemAt(CUIList *list, int index) const
{
    if (list == nullptr || index < 0 || index >= list->GetItemCount() || m_pInput == nullptr)
        return nullptr;
    auto *item = dynamic_cast<CBattleCardListItem *>(list->GetItem(index));
    if (item == nullptr)
        return nullptr;
    // The band over the collection belongs to the deck window and the strip.
    if (list == m_collection)
    {
        // A touch that has just ended is judged by where it was lifted, one still down by where it
        // is now. TrackDrag makes the same choice.
        const CVec2 at = m_pInput->GetTouchPos(0, m_pInput->IsTouchInState(0, CInput::eTouchState_Ended)
                                                      ? CInput::eTouchValue_End
                                                      : CInput::eTouchValue_Current);
        if (at.y < kCoveredBand)
            return nullptr;
    }
    return item;
}

void CBattleCardDeckScreen::OnItemPressed(CUIList *list, int index)
{
    CBattleCardListItem *item = ItemAt(list, index);
    // An item that is still animating, or has no display, is not taken as pressed. The timer
    // restarts either way, so a hold never carries over from an earlier press.
    m_pressedItem = item != nullptr && item->GetDisplay() != nullptr && !item->GetAnimator().IsAnimating() ? item : nullptr;
    m_holdTimer = 0.0f;
    // With a mouse, pressing a deck slot counts as hovering over it, as long as nothing is
    // selected. m_pInput needs no check here, because m_pressedItem is null without it.
    if (m_pressedItem != nullptr && list == m_deckList && m_selected == nullptr && m_pInput->IsMousePointer())
        OnItemHovered(list, index);
}

// Opens the preview for touch: the time held is summed from frame steps until it passes
// kHoldSeconds. Once a preview is open, moving to another filled slot switches it without a new
// wait.
void CBattleCardDeckScreen::OnItemHeld(CUIList *list, int index)
{
    if (list != m_deckList || m_pInput == nullptr)
        return;
    CBattleCardListItem *item = ItemAt(list, index);
    if (item == nullptr || item->GetDisplay() == nullptr || item->GetDisplay()->GetCard() == nullptr)
        return;
    if (m_deckState != kStateIdle && m_deckState != kStatePreview)
        return;
    // The preview follows the finger from slot to slot.
    m_pressedItem = item;
    // A mouse gets its preview from OnItemHovered instead; only the pressed item is recorded for
    // it.
    if (m_pInput->IsMousePointer())
        return;
    if (m_deckState != kStatePreview && m_holdTimer <= kHoldSeconds)
        m_holdTimer += m_frameStep;
    // Comparing the cards keeps the same preview from being deleted and built again on every held
    // frame.
    if (m_holdTimer > kHoldSeconds || m_deckState == kStatePreview)
        if (m_preview == nullptr || m_preview->GetCard() != item->GetDisplay()->GetCard())
            StartPreview(*item);
}

// The mouse's counterpart of OnItemHeld, with its own item and timer. Empty slots are ignored, and
// so are states other than idle and preview.
void CBattleCardDeckScreen::OnItemHovered(CUIList *list, int index)
{
    if (list != m_deckList)
        return;
    CBattleCardListItem *item = ItemAt(list, index);
    if (item == nullptr || item->GetDisplay() == nullptr || item->GetDisplay()->GetCard() == nullptr)
        return;
    if (m_deckState != kStateIdle && m_deckState != kStatePreview)
        return;
    m_hoveredThisFrame = true;
    // Reaching a new slot restarts the wait. If a preview is already open it moves over at once,
    // otherwise the pointer must rest on the slot for kHoldSeconds.
    if (item != m_hoveredItem)
    {
        m_hoveredItem = item;
        m_hoverTime = 0.0f;
        if (m_deckState == kStatePreview)
            StartPreview(*item);
        return;
    }
    m_hoverTime += m_frameStep;
    if (m_hoverTime > kHoldSeconds && (m_preview == nullptr || m_preview->GetCard() != item->GetDisplay()->GetCard()))
        StartPreview(*item);
}

void CBattleCardDeckScreen::OnItemReleased(CUIList *list, int index)
{
    // The end of a scroll is not a tap, so nothing else is touched here.
    if (m_scroller != nullptr && m_scroller->IsDragging())
        return;
    if (list == m_deckList && m_pInput != nullptr && m_pInput->IsMousePointer())
    {
        Tap(list, index);
        return;
    }
    m_pressedItem = nullptr;
    m_holdTimer = 0.0f;
    // Only the state changes; the preview card itself is still in the top layer after this call.
    if (m_deckState == kStatePreview)
        m_deckState = kStatePreviewEnding;
}

void CBattleCardDeckScreen::OnItemClicked(CUIList *list, int index) { Tap(list, index); }

// Replaces any open preview with a full-size copy of the item's card. Does nothing for an empty
// slot or before the top layer exists.
void CBattleCardDeckScreen::StartPreview(CBattleCardListItem &item)
{
    const SBattleCardInfo *card = item.GetDisplay() != nullptr ? item.GetDisplay()->GetCard() : nullptr;
    if (card == nullptr || !m_topLayer)
        return;
    // The old copy goes first, since m_preview is the only pointer to it and is overwritten below.
    EndPreview();
    CVec2 place = WorldPlace(item);
    const float width = static_cast<float>(GetScreenMetrics()->logicalWidth);
    // The whole card stays on screen over the first and the last slot.
    place.x = std::clamp(place.x, CBattleCardDisplayItem::kFullWidth * 0.5f,
                         width - CBattleCardDisplayItem::kFullWidth * 0.5f);
    m_preview = new CBattleCardDisplayItem(m_pSystemPointers, card, CBattleCardDisplayItem::DisplayTypeOf(*card),
                                           eBattleCardDisplaySize_Full);
    m_preview->ShowStroke(true);
    // Below the slot: the deck window lies along the top of the screen.
    m_preview->SetPosition(place.x, place.y + CBattleCardDisplayItem::kMiniHeight * 0.5f + kPreviewGap +
                                        CBattleCardDisplayItem::kFullHeight * 0.5f);
    m_topLayer->AddChild(m_preview);
    // The state to return to is saved only on entering the preview. When the preview moves from
    // slot to slot the saved state must stay, or Tap would restore the preview state instead of
    // the one before it.
    if (m_deckState != kStatePreview)
        m_pendingState = m_deckState;
    m_deckState = kStatePreview;
}

// Removes the card but leaves m_deckState alone; a caller that leaves the preview sets the state
// itself.
void CBattleCardDeckScreen::EndPreview() { DeleteTopLayerCard(m_preview); }

// Takes the pointer by reference and nulls it, so a second call does nothing. The children are
// deleted first, then the card leaves the top layer before it is freed.
void CBattleCardDeckScreen::DeleteTopLayerCard(CBattleCardDisplayItem *&card)
{
    if (card == nullptr)
        return;
    card->DeleteChildren();
    m_topLayer->RemoveChild(card);
    delete card;
    card = nullptr;
}

// Runs a tap through its checks, then either finishes a selection already made (placement, shake
// or plain deselection) or starts a new one. An item that is animating takes no taps.
void CBattleCardDeckScreen::Tap(CUIList *list, int index)
{
    // A mouse release on the deck list reaches here twice (released, then clicked): one tap.
    if (m_tapPass == m_inputPass)
        return;
    CBattleCardListItem *item = ItemAt(list, index);
    if (item == nullptr || item->GetAnimator().IsAnimating())
        return;
    const bool pointer = m_pInput != nullptr && m_pInput->IsMousePointer();
    // Touch taps count only when idle or selected. A mouse opens previews just by hovering, so its
    // clicks must also work while a preview is open or ending.
    const bool allowed = m_deckState == kStateIdle || m_deckState == kStateSelected ||
                         (pointer && (m_deckState == kStatePreview || m_deckState == kStatePreviewEnding));
    if (!allowed)
        return;
    // Recorded only after the checks have passed, so a refused call does not use up the pass.
    m_tapPass = m_inputPass;
    if (m_deckState == kStatePreview || m_deckState == kStatePreviewEnding)
    {
        EndPreview();
        // The tap goes on as a normal one only if the preview was opened from idle.
        m_deckState = m_pendingState;
        if (m_deckState != kStateIdle)
            return;
    }
    CBattleCardDisplayItem *display = item->GetDisplay();
    // A deck slot may lack a display, but a collection item is expected to have one.
    if (list == m_collection && display == nullptr)
    {
        QXAssert(false, "CBattleCardDeckScreen::UIListClick - list item has no CBattleCardDisplayItem descendant");
        return;
    }
    // Null for an empty deck slot. That is still a valid target for placing a selected card, so it
    // is not rejected until the selection has been dealt with.
    const SBattleCardInfo *card = display != nullptr ? display->GetCard() : nullptr;
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    const bool onDeck = list == m_deckList;
    // Cards on the deck list are never treated as locked, and without a profile no card is.
    const bool locked = !onDeck && card != nullptr && profile != nullptr && !profile->MeetsCardUnlockRequirements(*card);
    const auto inShownDeck = [this](const SBattleCardInfo *info) {
        return info != nullptr && std::find(m_shownCards.begin(), m_shownCards.end(), info->name) != m_shownCards.end();
    };
    const bool inDeck = onDeck || inShownDeck(card);
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
    PlayGameSound(kTapSound);

    if (m_selected != nullptr)
    {
        m_inputDelay = 0.0f;
        const SBattleCardInfo *selectedCard = m_selected->GetCard();
        const bool selectionInDeck = m_selectionList == m_deckList;
        // Two pairings place a card: a collection selection followed by a deck slot, or a deck
        // selection followed by an unlocked collection card that is not in the deck. Two taps on
        // the same list never do, so tapping slot 2 after slot 0 only ends the selection. A forced
        // deck cannot change.
        const bool placement = ((inDeck && !selectionInDeck && onDeck) || (selectionInDeck && !inDeck)) && !locked &&
                               list != m_selectionList && !ForcedDeckShown();
        if (placement)
        {
            // The slot is the tapped one, or, when a collection card was tapped, the slot whose
            // display is the selected one. The search compares display pointers, and -1 means it
            // was not found.
            const std::int32_t slot = onDeck ? index : [&] {
                for (int i = 0; i < m_deckList->GetItemCount(); ++i)
                    if (auto *deckItem = dynamic_cast<CBattleCardListItem *>(m_deckList->GetItem(i));
                        deckItem != nullptr && deckItem->GetDisplay() == m_selected)
                        return i;
                QXAssert(false, "CBattleCardDeckScreen::UIListClick - pDeckCard has no CBattleCardListItem ancestor");
                return -1;
            }();
            const SBattleCardInfo *placed = onDeck ? selectedCard : card;
            // The card flies from the collection card: the selection's, or the tapped one.
            const CVec2 from = WorldPlace(onDeck ? static_cast<CBasePositionableObject &>(*m_selected)
                                                 : static_cast<CBasePositionableObject &>(*item));
            // A collection item without a card can pass the placement test, so placed is checked
            // before use.
            if (slot >= 0 && placed != nullptr)
                Place(slot, *placed, &from);
        }
        else if (!onDeck && selectionInDeck && (inDeck || locked))
            item->GetAnimator().PlayEffect(CTransitionAnimator::eEffect_Shake, nullptr, kShakeAmplitude,
                                           kShakeAmplitude, kShakeSeconds);
        // The second tap ends in the settling state whether or not a card was placed.
        m_deckState = kStateSettling;
        m_stateTime = 0.0f;
        return;
    }
    // With nothing selected, an empty deck slot has nothing to show or select.
    if (card == nullptr)
        return;
    if (locked)
    {
        // In lobby mode a locked card only shakes; elsewhere the popup opens.
        if (m_deckData.lobbyMode)
            item->GetAnimator().PlayEffect(CTransitionAnimator::eEffect_Shake, nullptr, kShakeAmplitude,
                                           kShakeAmplitude, kShakeSeconds);
        else
            OpenLockedPopup(*card);
        return;
    }
    // Greyed out while a deck slot is selected: the cards the deck already holds.
    if (onDeck && m_collection != nullptr)
        for (int i = 0; i < m_collection->GetItemCount(); ++i)
            if (CBattleCardListItem *other = m_collection->GetCardItem(i);
                other != nullptr && other->GetDisplay() != nullptr && inShownDeck(other->GetDisplay()->GetCard()))
                other->GetDisplay()->SetGreyedOut(true);
    Select(list, *item);
}

// Builds the highlight and its extras in the top layer, then records the selection. The item must
// have a display with a card, which Tap has checked before calling.
void CBattleCardDeckScreen::Select(CUIList *list, CBattleCardListItem &item)
{
    CBattleCardDisplayItem *display = item.GetDisplay();
    const SBattleCardInfo *card = display->GetCard();
    const bool inDeck = list == m_deckList ||
                        std::find(m_shownCards.begin(), m_shownCards.end(), card->name) != m_shownCards.end();
    // A collection card that is in the deck is shown over its slot.
    CBasePositionableObject *over = &item;
    // Slots are matched by card pointer. If none matches, the highlight stays over the collection
    // item.
    if (inDeck && list != m_deckList)
        for (int i = 0; i < m_deckList->GetItemCount(); ++i)
            if (auto *slot = dynamic_cast<CBattleCardListItem *>(m_deckList->GetItem(i));
                slot != nullptr && slot->GetDisplay() != nullptr && slot->GetDisplay()->GetCard() == card)
                over = slot;
    const CVec2 place = WorldPlace(*over);
    // The highlight is a separate copy, mini over a deck slot and full size over the collection.
    // m_selected is set to the list's own display, not to this copy.
    m_highlight = new CBattleCardDisplayItem(m_pSystemPointers, card, CBattleCardDisplayItem::DisplayTypeOf(*card),
                                             inDeck ? eBattleCardDisplaySize_Mini : eBattleCardDisplaySize_Full);
    m_highlight->ShowStroke(true);
    m_highlight->SetPosition(place);
    // Grows to its size in a tenth of a second.
    m_highlight->SetScale(1.0f, 1.0f);
    m_highlightTime = 0.0f;
    m_topLayer->AddChild(m_highlight);
    const SScreenMetrics *metrics = GetScreenMetrics();
    if (!card->description.empty() && m_pTextureManager != nullptr)
    {
        // The button goes on the side with more room. On a screen 1000 wide the limit is 550: a
        // card at x 600 gets -57, one at 500 gets 57. For a deck card the same sign is put on
        // kDeckInfoX, giving -30 or 30.
        const float x = place.x > 0.55f * static_cast<float>(metrics->logicalWidth) ? -57.0f : 57.0f;
        // Beside a deck card the button sits by its top corner, clear of the deck tabs under the slots.
        m_infoButton = new CSpriteButton(m_pInput, "ShowCardInfoScreen",
                                         m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "white_info_icon"), false,
                                         inDeck ? std::copysign(kDeckInfoX, x) : x, inDeck ? -15.0f : -50.0f);
        m_infoButton->AddDelegate({0xF, eButtonEvent_Clicked, this});
        m_highlight->AddChild(static_cast<CSprite *>(m_infoButton));
        // The button is now both a child of the highlight and registered with the screen, so
        // RemoveButton has to run before the highlight's children are deleted.
        AddButton(m_infoButton);
    }
    if (!inDeck && m_hintText != nullptr)
    {
        // The middle of the area under the covered band decides the hint's side. With a height of
        // 800 and a band of 200 it is 500: a card at y 300 has the hint below it, one at 600 above
        // it.
        const float middle = (static_cast<float>(metrics->logicalHeight) - kCoveredBand) * 0.5f + kCoveredBand;
        const float offset = CBattleCardDisplayItem::kFullHeight * 0.5f + 20.0f;
        m_hintText->SetPosition(place.x, place.y < middle ? place.y + offset : place.y - offset);
        m_hintText->SetShown(true);
        display->ShowNotification(false);
        // The highlight and the hint are positioned once and do not follow the list, so scrolling
        // would part them from their card.
        if (m_scroller != nullptr)
            m_scroller->SetEnabled(false);
    }
    if (m_dimCollection != nullptr)
        m_dimCollection->SetShown(!inDeck);
    m_selected = display;
    m_selectionList = list;
    m_deckState = kStateSelected;
    // A short pause before further input, set in the same field that Place and ReplaceShownDeck
    // use.
    m_inputDelay = 0.1f;
}

// Stores the card in the shown deck and refills the slots. With a start point it also sets up the
// flight, the slot's fade and the highlight swap; a null from, as Drop passes, skips these and
// keeps only the burst.
void CBattleCardDeckScreen::Place(std::int32_t slot, const SBattleCardInfo &card, const CVec2 *from)
{
    // Read now, because m_selected is cleared before the flight is set up.
    const bool replacedDeckCard = m_selected != nullptr && m_selectionList == m_deckList;
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr || m_shownDeck < 0 || static_cast<std::size_t>(m_shownDeck) >= profile->GetNumDecks() ||
        slot < 0 || slot >= static_cast<std::int32_t>(CPlayerProfileV1::kDeckSlots))
        return;
    // Decks of an older file may be short: brought to full size first.
    std::vector<std::string> deck = profile->GetDeck(m_shownDeck);
    if (deck.size() < CPlayerProfileV1::kDeckSlots)
    {
        deck.resize(CPlayerProfileV1::kDeckSlots);
        profile->ReplaceDeck(m_shownDeck, deck);
    }
    // The names as they were, needed below to find which card left the slot.
    const std::vector<std::string> before = m_shownCards;
    profile->AddCardToDeck(m_shownDeck, card.name, slot);
    // A card put into an empty slot past the others joins them.
    StoreShownDeck(profile->GetDeck(m_shownDeck));
    // Cleared before the refill, since it may point to a display in one of the slots being
    // refilled.
    m_selected = nullptr;
    FillDeckSlots();
    m_inputDelay = kPlaceDelay;
    // The burst marks the slot where the card landed.
    const auto landed = std::find(m_shownCards.begin(), m_shownCards.end(), card.name);
    // Closing the gaps can move the card. With slots 0 and 1 filled and a card put into slot 3, it
    // ends up in slot 2, so the burst, the fade and the flight all use slot 2.
    m_burstSlot = landed != m_shownCards.end() ? static_cast<std::int32_t>(landed - m_shownCards.begin()) : slot;
    m_burstDelay = kBurstDelay;
    if (from == nullptr)
        return;
    // The slot keeps its old card until the flight has nearly arrived; it fades out, then the placed card grows
    // in as the flight lands.
    auto *landing = dynamic_cast<CBattleCardListItem *>(m_deckList->GetItem(m_burstSlot));
    CBattleCardDisplayItem *shown = landing != nullptr ? landing->GetDisplay() : nullptr;
    if (shown != nullptr)
    {
        // After the refill this display already shows the placed card. It is hidden by a zero
        // scale until ProcessSlotFade brings it in.
        shown->SetScale(0.0f, 0.0f);
        m_slotFade.slot = m_burstSlot;
        m_slotFade.shown = shown;
        m_slotFade.time = 0.0f;
        CBattleCardDataList *cards = m_pSystemPointers->m_pBattleCardList;
        // Empty when the old deck was shorter or the slot held nothing. No fading copy is made
        // then, but the wait before the placed card appears is the same.
        const std::string oldId =
            static_cast<std::size_t>(m_burstSlot) < before.size() ? before[static_cast<std::size_t>(m_burstSlot)] : "";
        const SBattleCardInfo *oldCard =
            !oldId.empty() && cards != nullptr && cards->HasInfo(oldId) ? cards->GetInfo(oldId, false) : nullptr;
        if (oldCard != nullptr)
        {
            m_slotFade.old = new CBattleCardDisplayItem(m_pSystemPointers, oldCard,
                                                        CBattleCardDisplayItem::DisplayTypeOf(*oldCard),
                                                        eBattleCardDisplaySize_Mini);
            m_slotFade.old->SetPosition(shown->GetPosition().x, shown->GetPosition().y);
            // The old card's copy is a child of the slot item and takes the display's local
            // position, so it lies exactly where the card was.
            landing->AddChild(m_slotFade.old);
        }
    }
    if (landing != nullptr)
    {
        // A flight still under way is dropped, so there is at most one flying card.
        if (m_flying != nullptr)
        {
            m_topLayer->RemoveChild(m_flying);
            delete m_flying;
        }
        m_flying = new CBattleCardDisplayItem(m_pSystemPointers, &card, CBattleCardDisplayItem::DisplayTypeOf(card),
                                              eBattleCardDisplaySize_Full);
        m_flightFrom = *from;
        m_flightTo = WorldPlace(*landing);
        m_flightTime = 0.0f;
        m_flying->SetPosition(m_flightFrom);
        m_topLayer->AddChild(m_flying);
        // Only replacing a selected deck card changes the highlight: it was showing the card that
        // has just left the slot.
        if (replacedDeckCard && m_highlight != nullptr)
        {
            // The card is kept by address and used after the delay, so the info passed to Place
            // must outlive this call.
            m_highlightSwapCard = &card;
            m_highlightSwapSlot = m_burstSlot;
            m_highlightSwapDelay = kSwapWait;
        }
    }
}

// Works from pointers alone: each of them is set while its step is running or waiting, and is
// cleared when that step ends.
bool CBattleCardDeckScreen::PlacementAnimating() const
{
    return m_flying != nullptr || m_highlightSwapCard != nullptr || m_fadingHighlight != nullptr ||
           m_slotFade.shown != nullptr;
}

// Takes the old card's copy out of its parent before deleting it. Replacing the whole struct
// leaves no pointer to the deleted copy.
void CBattleCardDeckScreen::EndSlotFade()
{
    if (m_slotFade.old != nullptr)
    {
        if (m_slotFade.old->GetParent() != nullptr)
            m_slotFade.old->GetParent()->RemoveChild(m_slotFade.old);
        m_slotFade.old->DeleteChildren();
        delete m_slotFade.old;
    }
    m_slotFade = SSlotFade();
}

void CBattleCardDeckScreen::ProcessSlotFade(float dt)
{
    if (m_slotFade.shown == nullptr)
        return;
    m_slotFade.time += dt;
    // Stays 0 during kSwapWait, then rises evenly to 1 over kSlotFadeSeconds. Halfway through the
    // fade it is 0.5, and so is the old card's alpha.
    const float faded = std::clamp((m_slotFade.time - kSwapWait) / kSlotFadeSeconds, 0.0f, 1.0f);
    if (m_slotFade.old != nullptr)
        m_slotFade.old->SetColourMultiplier(true, {1.0f, 1.0f, 1.0f, 1.0f - faded});
    if (faded < 1.0f)
        return;
    // Faded out: the placed card grows in (the slot's animator, which the input waits for).
    auto *landing = m_deckList != nullptr ? dynamic_cast<CBattleCardListItem *>(m_deckList->GetItem(m_slotFade.slot))
                                          : nullptr;
    if (landing != nullptr && landing->GetDisplay() == m_slotFade.shown &&
        m_pSystemPointers->m_pTransitions != nullptr)
        landing->GetAnimator().PlayEffect(CTransitionAnimator::eEffect_Grow, nullptr, 1.0f, 1.0f, kSlotGrowSeconds);
    else
        m_slotFade.shown->SetScale(1.0f, 1.0f);
    // Last, because it drops the display and slot used just above.
    EndSlotFade();
}

// Advances the highlight's growth, the flight, the cross-fade and the waiting swap by one frame.
// The swap comes last, so a cross-fade it starts takes its first step in the next call.
void CBattleCardDeckScreen::ProcessPlacement(float dt)
{
    if (m_highlight != nullptr && m_highlightTime < 0.1f)
    {
        m_highlightTime = std::min(0.1f, m_highlightTime + dt);
        // Linear from 1.0 to 1.1: after 0.05 seconds the scale is 1.05.
        const float scale = 1.0f + (kHighlightScale - 1.0f) * (m_highlightTime / 0.1f);
        m_highlight->SetScale(scale, scale);
    }
    if (m_flying != nullptr)
    {
        m_flightTime += dt;
        const float t = std::min(1.0f, m_flightTime / kFlightSeconds);
        // Quadratic in and out along the way; the card shrinks to 0.4 on the way and vanishes at the slot.
        const float eased = t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        // At a quarter of the time the card has covered 0.125 of the way, at half 0.5 and at three
        // quarters 0.875.
        m_flying->SetPosition(m_flightFrom + (m_flightTo - m_flightFrom) * eased);
        const float vanish = std::max(0.0f, m_flightTime - kFlightSeconds) / kFlightVanishSeconds;
        // The two parts meet at 0.4: during the flight the scale falls from 1.0 through 0.7 at
        // halfway to 0.4 on arrival, then from 0.4 to 0 over kFlightVanishSeconds.
        const float scale = m_flightTime <= kFlightSeconds ? 1.0f - 0.6f * t : 0.4f * std::max(0.0f, 1.0f - vanish);
        m_flying->SetScale(scale, scale);
        if (m_flightTime >= kFlightSeconds + kFlightVanishSeconds)
        {
            m_topLayer->RemoveChild(m_flying);
            delete m_flying;
            m_flying = nullptr;
        }
    }
    if (m_fadingHighlight != nullptr)
    {
        // The two copies cross-fade: the replaced card's out, the placed card's in.
        m_highlightFade = std::min(kHighlightFadeSeconds, m_highlightFade + dt);
        const float in = m_highlightFade / kHighlightFadeSeconds;
        m_fadingHighlight->SetColourMultiplier(true, {1.0f, 1.0f, 1.0f, 1.0f - in});
        // The multiplier is switched off for the new highlight once it is fully in.
        if (m_highlight != nullptr)
            m_highlight->SetColourMultiplier(in < 1.0f, {1.0f, 1.0f, 1.0f, in});
        if (in >= 1.0f)
            DeleteTopLayerCard(m_fadingHighlight);
    }
    if (m_highlightSwapCard == nullptr)
        return;
    m_highlightSwapDelay -= dt;
    if (m_highlightSwapDelay > 0.0f)
        return;
    // The replaced deck card's highlight fades into the placed card, over its slot.
    const SBattleCardInfo *card = m_highlightSwapCard;
    // Cleared before the checks below, so the swap is tried once and then dropped if the highlight
    // or the slot is gone.
    m_highlightSwapCard = nullptr;
    CUIListItem *slot = m_deckList != nullptr ? m_deckList->GetItem(m_highlightSwapSlot) : nullptr;
    if (m_highlight == nullptr || slot == nullptr)
        return;
    // The button belongs to the outgoing highlight. It is unregistered, detached and deleted here,
    // so that deleting the faded highlight's children later does not reach it again.
    if (m_infoButton != nullptr)
    {
        RemoveButton(m_infoButton);
        auto *infoSprite = static_cast<CSprite *>(m_infoButton);
        if (infoSprite->GetParent() != nullptr)
            infoSprite->GetParent()->RemoveChild(infoSprite);
        delete m_infoButton;
        m_infoButton = nullptr;
    }
    // An earlier cross-fade is cut short, because m_fadingHighlight is about to take over the
    // current highlight.
    DeleteTopLayerCard(m_fadingHighlight);
    m_fadingHighlight = m_highlight;
    m_highlightFade = 0.0f;
    m_highlight = new CBattleCardDisplayItem(m_pSystemPointers, card, CBattleCardDisplayItem::DisplayTypeOf(*card),
                                             eBattleCardDisplaySize_Mini);
    m_highlight->ShowStroke(true);
    m_highlight->SetPosition(WorldPlace(*slot));
    m_highlight->SetScale(kHighlightScale, kHighlightScale);
    // Starts fully transparent; the cross-fade above raises the alpha from the next frame on.
    m_highlight->SetColourMultiplier(true, {1.0f, 1.0f, 1.0f, 0.0f});
    // Marks the growth as finished. With a smaller value the growth step would pull the copy back
    // towards scale 1.0.
    m_highlightTime = 0.1f;
    m_topLayer->AddChild(m_highlight);
}

// Takes down everything the selection and its placement put in the top layer and forgets the
// selected card. A slot fade is not ended here; ProcessSlotFade carries it on. m_deckState is left
// to the caller.
void CBattleCardDeckScreen::ClearSelection()
{
    if (m_infoButton != nullptr)
    {
        // Only unregistered here: the button is a child of the highlight and goes with its
        // children below.
        RemoveButton(m_infoButton);
        m_infoButton = nullptr;
    }
    if (m_highlight != nullptr)
    {
        m_highlight->DeleteChildren();
        m_topLayer->RemoveChild(m_highlight);
        delete m_highlight;
        m_highlight = nullptr;
    }
    if (m_flying != nullptr)
    {
        m_topLayer->RemoveChild(m_flying);
        delete m_flying;
        m_flying = nullptr;
    }
    DeleteTopLayerCard(m_fadingHighlight);
    // Cancels a swap still waiting, so that it cannot act on a later selection's highlight.
    m_highlightSwapCard = nullptr;
    if (m_hintText != nullptr)
        m_hintText->SetShown(false);
    if (m_dimCollection != nullptr)
        m_dimCollection->SetShown(false);
    m_selected = nullptr;
    m_selectionList = nullptr;
    // Marks the collection by the shown deck again, after Tap may have greyed cards for a deck
    // selection.
    if (m_collection != nullptr)
        m_collection->SetMarkedCards(m_shownCards);
}

void CBattleCardDeckScreen::OpenLockedPopup(const SBattleCardInfo &card)
{
    // The spotlight cards are recognised by address, not by name, and only once the server's time
    // is known.
    const bool spotlight = ClockSynced() && m_collection != nullptr &&
                           (&card == m_collection->GetSpotlightCard() || &card == m_collection->GetUpcomingSpotlightCard());
    const char *name = spotlight ? "CardPromotionPopup" : "CardLockedPopupScreen";
    // A popup of this name that is already open is left as it is.
    if (FindChildScreen(name) != nullptr)
        return;
    CZorbsBaseScreen *popup = GetScreenForParadigm(name, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (popup == nullptr)
        return;
    // Lives only until this method returns. The promotion popup is given no data.
    CardLockedPopupScreenData data;
    data.collection = m_collection;
    data.card = &card;
    AddScreen(popup, spotlight ? nullptr : &data, 0, kPopupPriority);
}

void CBattleCardDeckScreen::OpenCardInfo()
{
    CardInformationPopupScreen::Open(*this, m_pSystemPointers, m_selected != nullptr ? m_selected->GetCard() : nullptr,
                                     false);
}

// Follows one touch through three steps: on its start a card is noted, a long enough move turns it
// into a drag, and lifting the finger drops it. Returns true only while a dragged copy exists,
// including the pass in which it is dropped.
bool CBattleCardDeckScreen::TrackDrag()
{
    if (m_pInput == nullptr || m_deckList == nullptr || m_collection == nullptr)
        return false;
    const bool ended = m_pInput->IsTouchInState(0, CInput::eTouchState_Ended);
    const CVec2 at =
        m_pInput->GetTouchPos(0, ended ? CInput::eTouchValue_End : CInput::eTouchValue_Current);
    if (m_pInput->IsTouchInState(0, CInput::eTouchState_Began))
    {
        // Clears whatever an earlier touch left behind before a new card is noted.
        EndDrag();
        // A card of the collection the player may use, or a filled slot of a deck that may change.
        const CVec2 start = m_pInput->GetTouchPos(0, CInput::eTouchValue_Start);
        CUIList *lists[] = {m_deckList, m_collection};
        for (CUIList *list : lists)
        {
            const int index = CellAt(*list, start);
            CBattleCardListItem *item = index >= 0 ? dynamic_cast<CBattleCardListItem *>(list->GetItem(index)) : nullptr;
            const SBattleCardInfo *card =
                item != nullptr && item->GetDisplay() != nullptr ? item->GetDisplay()->GetCard() : nullptr;
            const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
            // A card that fails here is skipped, not an end to the search. The deck is tested
            // first, so it wins if both lists hold the point.
            if (card == nullptr || ForcedDeckShown() || (list == m_collection && start.y < kCollectionTop) ||
                (list == m_collection && profile != nullptr && !profile->MeetsCardUnlockRequirements(*card)))
                continue;
            m_dragItem = item;
            m_dragList = list;
            m_dragCard = card;
            m_dragStart = start;
            // Kept because the collection may scroll before the move counts as a drag; BeginDrag
            // puts it back.
            m_dragScroll = m_scroller != nullptr ? m_scroller->GetOffset() : CVec2();
            break;
        }
        return false;
    }
    if (m_dragItem == nullptr)
        return false;
    if (m_dragCopy == nullptr)
    {
        const CVec2 moved = at - m_dragStart;
        const bool far = moved.Length() > kDragDistance;
        // For a collection card moved 12 across and 30 down this is false, so the list keeps
        // scrolling. A deck card starts on distance alone, here about 32.
        const bool sideways = std::fabs(moved.x) > std::fabs(moved.y);
        // A collection card moved up or down scrolls the collection until the finger reaches the deck window.
        if (far && (m_dragList == m_deckList || sideways || at.y < kCoveredBand))
            BeginDrag(at);
        else
        {
            // Lifted before a drag began: the noted card is forgotten and nothing is dropped.
            if (ended)
                EndDrag();
            return false;
        }
    }
    m_dragCopy->SetPosition(at);
    if (ended)
    {
        // Drop must come before EndDrag, which clears the card, list and item that Drop reads.
        Drop(at);
        EndDrag();
        m_pInput->ResetTouches();
    }
    return true;
}

// Turns the noted card into a mini copy under the finger. The press, the hold timer and the
// preview are cancelled, so the same touch cannot also open a preview.
void CBattleCardDeckScreen::BeginDrag(const CVec2 &at)
{
    const SBattleCardInfo *card = m_dragCard;
    // The collection goes back to where it was when the finger came down.
    if (m_dragList == m_collection && m_scroller != nullptr)
    {
        m_scroller->SetOffset(m_dragScroll.x, m_dragScroll.y);
        m_scroller->OnListChanged(m_collection);
        // Scrolling stays off from here, or the list would move along with the dragged card.
        m_scroller->SetEnabled(false);
    }
    m_pressedItem = nullptr;
    m_holdTimer = 0.0f;
    EndPreview();
    m_dragCopy = new CBattleCardDisplayItem(m_pSystemPointers, card, CBattleCardDisplayItem::DisplayTypeOf(*card),
                                            eBattleCardDisplaySize_Mini);
    m_dragCopy->ShowStroke(true);
    m_dragCopy->SetScale(kHighlightScale, kHighlightScale);
    m_dragCopy->SetPosition(at);
    m_topLayer->AddChild(m_dragCopy);
    // The item is looked up by pointer before it is used, so one that has since left the list is
    // not touched.
    for (int i = 0; i < m_dragList->GetItemCount(); ++i)
        if (m_dragList->GetItem(i) == m_dragItem && m_dragItem->GetDisplay() != nullptr)
            m_dragItem->GetDisplay()->SetGreyedOut(true);
}

// Applies the drop by where it lands: on a slot, on the collection or nowhere. It changes only the
// deck; EndDrag cleans up afterwards.
void CBattleCardDeckScreen::Drop(const CVec2 &at)
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr || m_shownDeck < 0 || static_cast<std::size_t>(m_shownDeck) >= profile->GetNumDecks())
        return;
    const SBattleCardInfo *card = m_dragCard;
    std::vector<std::string> deck = m_shownCards;
    // Brought to full size so that empty slots can be indexed as well.
    deck.resize(CPlayerProfileV1::kDeckSlots);
    const auto slotOf = [&deck](const std::string &name) {
        const auto found = std::find(deck.begin(), deck.end(), name);
        return found == deck.end() ? -1 : static_cast<int>(found - deck.begin());
    };
    // Found by name first, which also covers a collection card already in the deck; -1 means it is
    // new. For a card dragged from the deck, the loop below sets the exact slot it was picked
    // from.
    int fromSlot = slotOf(card->name);
    for (int i = 0; m_dragList == m_deckList && i < m_deckList->GetItemCount(); ++i)
        if (m_deckList->GetItem(i) == m_dragItem)
            fromSlot = i;
    const int toSlot = CellAt(*m_deckList, at);
    PlayGameSound(kTapSound);
    if (toSlot >= 0)
    {
        // Onto a slot: a card new to the deck takes it; a card of the deck changes places with the slot's.
        if (fromSlot < 0)
            Place(toSlot, *card);
        else if (fromSlot != toSlot)
        {
            // The target may be empty. With A, B, C and an empty slot 3, dragging A to slot 3
            // gives empty, B, C, A, which is stored as B, C, A.
            std::swap(deck[static_cast<std::size_t>(fromSlot)], deck[static_cast<std::size_t>(toSlot)]);
            ReplaceShownDeck(deck);
        }
        return;
    }
    // A collection card let go outside the slots changes nothing, and neither does a deck card
    // released above the collection.
    if (m_dragList != m_deckList || at.y < kCollectionTop || fromSlot < 0)
        return;
    // A deck card out onto the collection: onto a card new to the deck it is replaced, elsewhere it leaves.
    const int index = CellAt(*m_collection, at);
    CBattleCardListItem *target = index >= 0 ? m_collection->GetCardItem(index) : nullptr;
    const SBattleCardInfo *other =
        target != nullptr && target->GetDisplay() != nullptr ? target->GetDisplay()->GetCard() : nullptr;
    // No card under the finger, so the dragged one leaves the deck. Later cards move up to close
    // the gap: A, B, C without B becomes A, C.
    if (other == nullptr)
    {
        deck[static_cast<std::size_t>(fromSlot)].clear();
        ReplaceShownDeck(deck);
    }
    else if (slotOf(other->name) < 0 && profile->MeetsCardUnlockRequirements(*other))
        Place(fromSlot, *other);
    else
        target->GetAnimator().PlayEffect(CTransitionAnimator::eEffect_Shake, nullptr, kShakeAmplitude, kShakeAmplitude,
                                         kShakeSeconds);
}

// Also called for a touch that never became a drag; then there is no copy and only the noted card
// is cleared.
void CBattleCardDeckScreen::EndDrag()
{
    if (m_dragCopy != nullptr)
    {
        // The picked card shows as before (a slot that was refilled is new already).
        for (int i = 0; m_dragList == m_deckList && m_deckList != nullptr && i < m_deckList->GetItemCount(); ++i)
            if (m_deckList->GetItem(i) == m_dragItem && m_dragItem->GetDisplay() != nullptr)
                m_dragItem->GetDisplay()->SetGreyedOut(false);
        // Collection cards get their marks back from the shown deck as it is now, not as it was
        // when the drag began.
        if (m_collection != nullptr)
            m_collection->SetMarkedCards(m_shownCards);
        m_dragCopy->DeleteChildren();
        m_topLayer->RemoveChild(m_dragCopy);
        delete m_dragCopy;
        m_dragCopy = nullptr;
    }
    // Cleared even without a copy: TrackDrag takes a non-null m_dragItem to mean that a card is
    // noted.
    m_dragItem = nullptr;
    m_dragList = nullptr;
    m_dragCard = nullptr;
}

// Moves the filled slots to the front in their order and pads with empty names: A, empty, B, empty
// becomes A, B, empty, empty. The result is never shorter than the input or than kDeckSlots.
std::vector<std::string> CBattleCardDeckScreen::CompactDeck(const std::vector<std::string> &cards)
{
    std::vector<std::string> compact;
    std::copy_if(cards.begin(), cards.end(), std::back_inserter(compact),
                 [](const std::string &card) { return !card.empty(); });
    compact.resize(std::max(cards.size(), CPlayerProfileV1::kDeckSlots));
    return compact;
}

// The path by which Place and ReplaceShownDeck save a deck. Without a profile or with a deck index
// out of range it returns false and changes nothing.
bool CBattleCardDeckScreen::StoreShownDeck(const std::vector<std::string> &cards)
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr || m_shownDeck < 0 || static_cast<std::size_t>(m_shownDeck) >= profile->GetNumDecks())
        return false;
    profile->ReplaceDeck(m_shownDeck, CompactDeck(cards));
    // The shown deck becomes the current one only when it is full, so a partly filled deck is
    // saved without being switched to.
    if (m_deckData.makeCurrentOnSwitch &&
        profile->GetNumCardsInDeck(m_shownDeck) >= static_cast<std::int32_t>(CPlayerProfileV1::kDeckSlots))
        profile->SetCurrentDeckIndex(static_cast<std::uint32_t>(m_shownDeck));
    Save();
    // Read back from the profile, so m_shownCards matches what is stored, gaps closed, and not the
    // list passed in.
    m_shownCards = profile->GetDeck(m_shownDeck);
    return true;
}

// The plain way to change several slots at once, as for a swap or a removal: no flight or burst,
// just the refilled slots and a shorter input pause than after Place.
void CBattleCardDeckScreen::ReplaceShownDeck(const std::vector<std::string> &cards)
{
    if (!StoreShownDeck(cards))
        return;
    FillDeckSlots();
    m_inputDelay = kSettleDelay;
}
