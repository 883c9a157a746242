/*
 * Builds a popup of up to three card columns for last, this and next week, picked by the server's
 * clock, and keeps them current while it is open. Init fills m_cards and m_columns under the same
 * index 0 to 2, so a button name ending in that digit leads back to its card. Process then drives
 * everything by polling: purchase queue, held button clicks, timeout, countdown and finally the
 * columns. Buying only asks the store and raises a busy overlay; the unlock itself is noticed
 * later, when UpdateColumns sees the profile's answer change.
 */
#include "Game/UI/Screens/Menu/BattleCards/CardPromotionPopup.h"
#include "Game/UI/Screens/Menu/Store/StorePurchaseStart.h"

#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Store/ProductCatalogue.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/BattleCards/BattleCardDisplayItem.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/Match/HudTexts.h"
#include "Game/UI/Widgets/ProgressBar/ProgressBar.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Screens/Menu/BattleCards/CardInformationPopupScreen.h"
#include "Game/UI/Screens/Menu/BattleCards/CardLockedPopupScreen.h"
#include "Game/UI/Screens/Menu/EventsPanelPopup.h"
#include "Game/UI/Screens/Menu/RoomSelectScreen.h"
#include "Game/UI/Screens/Menu/Store/StoreBusyOverlay.h"
#include "Game/UI/Screens/Menu/Store/TowerShopPurchases.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Objects/StateObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Loc/Loc.h"
#include "Loc/LocFormat.h"
#include "Networking/Services/SpecialEvents.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>

namespace
{
constexpr const char *kPromoTitleFont = "verodizu_44";
constexpr const char *kPromoColumnFont = "verodizu_24_black_stroke";
constexpr const char *kPromoSmallFont = "verodizu_20";
constexpr const char *kPromoButtonFont = "verodizu_30_yellow_grey_stroke";
// Distance between the centres of neighbouring columns.
constexpr float kPromoColumnStep = 120.0f;
// Measured from the screen's centre with y growing downwards, so the row sits slightly below the
// middle.
constexpr float kPromoColumnY = 20.0f;

} // namespace

// A missing profile counts as an unsynced clock, which makes Init close the popup and leaves the
// countdown blank.
bool CardPromotionPopup::ClockSynced() const
{
    // The profile's view of the server's clock, as the rooms and the menu read it.
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    return profile != nullptr && profile->IsServerTimeSynced();
}

// The signed server time is raised to at least 0 before the cast, because a negative value would
// turn into a huge unsigned time and select the wrong week.
std::uint64_t CardPromotionPopup::ServerNow() const
{
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    return profile != nullptr ? static_cast<std::uint64_t>(std::max<std::int64_t>(0, profile->ServerNowMS())) : 0;
}

// Centres the row on x = 0 whatever its length. Three columns give -120, 0 and 120, two give -60
// and 60, one gives 0; zero or a negative count gives an empty list, so callers must not index it
// then.
std::vector<float> CardPromotionPopup::ColumnPositions(std::int32_t columns)
{
    std::vector<float> positions;
    const float first = -static_cast<float>(std::max(0, columns - 1)) * kPromoColumnStep * 0.5f;
    for (std::int32_t i = 0; i < columns; ++i)
        positions.push_back(first + kPromoColumnStep * static_cast<float>(i));
    return positions;
}

// One pulse of the card, up and back down, as a function of time alone. Halfway up, t = 0.5 gives
// amount 0.75, so scale 1.375 and rise 7.5; halfway down gives the same amount. Both branches
// yield 1 at the turning point, so the card doesn't jump there. Times before the start or past the
// end return the untouched default pose.
SCardPulsePose CardPromotionPopup::PulseAt(float seconds)
{
    SCardPulsePose pose;
    if (seconds < 0.0f || seconds >= kPulseUpSeconds + kPulseDownSeconds)
        return pose;
    // Cleared only while a pulse is in progress; UpdateColumns ends its timer on the first pose
    // that is still marked done.
    pose.done = false;
    // Eased out on the way up, in on the way down.
    float amount = 0.0f;
    if (seconds < kPulseUpSeconds)
    {
        const float t = seconds / kPulseUpSeconds;
        amount = 1.0f - (1.0f - t) * (1.0f - t);
    }
    else
    {
        const float t = (seconds - kPulseUpSeconds) / kPulseDownSeconds;
        amount = 1.0f - t * t;
    }
    pose.scale = 1.0f + 0.5f * amount;
    pose.rise = 10.0f * amount;
    return pose;
}

// Wins plus head start, kept between 0 and the requirement. With 20 required, 3 wins and a head
// start of 10 show 13, while 15 wins and the same head start make 25 and show 20. The sum is
// 64-bit so that large win counts don't overflow, and negative inputs count as 0.
std::int32_t CardPromotionPopup::ShownProgress(std::int32_t required, std::int64_t wins, std::int32_t headStart)
{
    const std::int64_t total = std::max<std::int64_t>(0, wins) + std::max(0, headStart);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, 0, std::max(0, required)));
}

// Turns the button names given out in Init back into an index for m_cards. "Buy0" has no branch of
// its own: it ends in the final return, as does a name that isn't recognised.
std::int32_t CardPromotionPopup::ColumnOfButton(const std::string &name)
{
    if (name.find("ShowCardInfoScreen") != std::string::npos)
    {
        // The digit is looked for anywhere in the name, which works because the fixed part
        // contains no digit. "ShowCardInfoScreen2" therefore gives 2.
        for (std::int32_t column = 0; column < 3; ++column)
            if (name.find(static_cast<char>('0' + column)) != std::string::npos)
                return column;
        return 0;
    }
    if (name == "Buy1")
        return 1;
    if (name == "Buy2")
        return 2;
    return 0;
}

CardPromotionPopup::CardPromotionPopup(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    m_fullDimAlpha = kBackdropAlpha;
    AddFlags(eFlag_BlocksInput);
}

// Uninit removes the delegate too; doing it here as well keeps the store from holding a pointer to
// a destroyed popup when Uninit did not run.
CardPromotionPopup::~CardPromotionPopup()
{
    if (CStoreInterface *store = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pStoreInterface : nullptr)
        store->RemoveDelegate(this);
}

// The text is centred on (x, y) in the parent's coordinates and handed to the parent as a child. A
// non-empty registeredAs also registers it by name, and each such name has to appear in Uninit's
// lists or its registration outlives the popup.
CTextObject *CardPromotionPopup::AddText(CBasePositionableObject &parent, const char *font, const std::string &text,
                                         float x, float y, float scale, const std::string &registeredAs)
{
    auto *object = new CTextObject(NHudText::Font(m_pFontManager, font), text);
    object->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    object->SetPosition(x, y);
    object->SetScale(scale, scale);
    parent.AddChild(object);
    if (!registeredAs.empty())
        RegisterText(registeredAs, object);
    return object;
}

void CardPromotionPopup::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    // Marking for close doesn't leave Init. The rest still runs with no cards and no columns, so
    // the code below has to cope with null cards and an empty position list.
    if (!ClockSynced())
        MarkForClose(this);
    for (const char *sheet : {"battle_cards", "championship", "lobby_screen"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
    for (const char *font : {kPromoTitleFont, kPromoColumnFont, kPromoColumnFont, kPromoSmallFont, kPromoButtonFont})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    if (GetAssetBag() != nullptr)
        CBattleCardDisplayItem::AddAssets(*GetAssetBag());

    CBattleCardDataList *cards = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pBattleCardList : nullptr;
    // Read once and used for all the lookups below, so the cards and the end of the week belong to
    // the same moment even when the week changes during Init.
    const std::uint64_t now = ServerNow();
    if (cards != nullptr && ClockSynced())
    {
        m_cards[0] = cards->GetPreviousSpotlightCard(now);
        m_cards[1] = cards->GetSpotlightCard(now);
        // An undisclosed upcoming card is kept out of m_cards[2], so no price, button or progress
        // is built for it; m_mystery asks for the placeholder column instead.
        m_mystery = cards->IsUpcomingSpotlightCardUnknown(now);
        m_cards[2] = m_mystery ? nullptr : cards->GetUpcomingSpotlightCard(now);
    }
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);

    // The content's origin is the middle of the screen, so 20 - height / 2 lies 20 units below the
    // top edge: with a height of 600 that is -280.
    CTextObject *title = AddText(*m_contentRoot, kPromoTitleFont, "CARD OF THE WEEK", 0.0f, 20.0f - height * 0.5f, 1.0f, "title");
    // The vertices are refreshed before the width is read, because both icons are placed from it.
    // A half width of 150 puts them at -175 and 175.
    title->RefreshVertices();
    const float titleHalf = title->GetHalfWidth() * title->GetScale().x;
    for (const auto &[sprite, x] : {std::pair<const char *, float>("icon_veteran", -titleHalf - 25.0f),
                                    std::pair<const char *, float>("icon_cotw", titleHalf + 25.0f)})
    {
        auto *icon = new CSprite(m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", sprite)
                                                              : nullptr);
        icon->SetPosition(x, title->GetPosition().y);
        m_contentRoot->AddChild(icon);
    }

    // Only columns that will exist are counted, so a missing card leaves no gap. Without a card
    // for last week the other two stand at -60 and 60.
    std::int32_t count = m_mystery ? 1 : 0;
    for (const SBattleCardInfo *card : m_cards)
        count += card != nullptr ? 1 : 0;
    const std::vector<float> positions = ColumnPositions(count);
    std::size_t next = 0;
    for (std::size_t j = 0; j < 3; ++j)
    {
        // A skipped card doesn't advance next, so screen position and week index can differ: this
        // week's card may be leftmost and still own m_columns[1], "Buy1" and "count1".
        if (m_cards[j] == nullptr)
            continue;
        const std::string index = std::to_string(j);
        // The last two flags choose the kind of column. Weeks 0 and 1 can be unlocked by wins,
        // week 2 only bought early, and week 1 alone is current, which makes its card larger and
        // lifts it by 5 units.
        SetUpCard(*m_cards[j], j == 0 ? "Last Week" : j == 1 ? "" : "Next Week", CVec2(positions[next], kPromoColumnY),
                  j == 1 ? CVec2(0.0f, -5.0f) : CVec2(), j == 1 ? 1.1f : 0.9f, "Buy" + index, "ShowCardInfoScreen" + index,
                  j != 2, j == 1, m_columns[j]);
        m_builtColumns.push_back(positions[next]);
        ++next;
    }
    // Comes after the loop so that it takes the last, rightmost position. m_columns[2] stays
    // without objects, which UpdateColumns accepts because m_cards[2] is null as well.
    if (m_mystery)
    {
        SetUpMysteryCard("Next Week", CVec2(positions[next], kPromoColumnY), CVec2(), 0.9f);
        m_builtColumns.push_back(positions[next]);
    }

    if (m_cards[1] != nullptr)
    {
        SCompoundSprite *glow = m_pTextureManager != nullptr
                                    ? m_pTextureManager->LoadCompound(kLayoutFolder, "cotw_time_remaining_glow.json")
                                    : nullptr;
        CBasePositionableObject *state =
            CBattleCardDisplayItem::MakeAdditive(glow != nullptr ? new CCompoundSprite(CVec2(), glow, nullptr) : nullptr);
        state->SetPosition(0.0f, 55.0f - height * 0.5f);
        m_contentRoot->AddChild(state);
        m_countdown = AddText(*m_contentRoot, kPromoColumnFont, std::string(), 0.0f, 55.0f - height * 0.5f, 1.0f, "countdown");
        // Process uses -1 for an unsynced clock, which shows as an empty text. The countdown
        // starts out empty, so the two agree and nothing is rebuilt until a real number of seconds
        // is known.
        m_countdownShown = -1;
        // The countdown runs to the end of the active spotlight event, in the same milliseconds as
        // ServerNow. A negative end is raised to 0 before the unsigned cast and then reads as
        // already over.
        if (ClockSynced())
            if (const CSpecialEvents::SpecialEvent *event = CSpecialEvents::Instance()->FindActiveEvent(
                    CBattleCardDataList::kSpotlightEventType, static_cast<std::int64_t>(now)))
                m_weekEnd = static_cast<std::uint64_t>(std::max<std::int64_t>(0, event->end));
    }

    // Both corner buttons start at the origin and report their clicks to this popup;
    // PlaceCornerButtons moves them once they exist, as it needs their size.
    auto corner = [&](const char *name, const char *layout) {
        SCompoundSprite *definition =
            m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound("Assets/JSON/UILayout/Main Menu/", layout) : nullptr;
        auto *button = new CFlashingButton(m_pInput, name, definition, true, "TAP", 0.0f, 0.0f);
        button->AddDelegate({0xF, eButtonEvent_Clicked, this});
        m_contentRoot->AddChild(button);
        AddButton(button);
        return button;
    };
    m_backButton = corner("Back", "back_button_round.json");
    // Left out when the deck screen is already in the screen tree, since the button leads there.
    // PlaceCornerButtons therefore has to accept a null m_viewAllButton.
    if (FindScreenInTree("BattleCardDeckScreen") == nullptr)
        m_viewAllButton = corner("ViewAll", "deck_button_round.json");
    PlaceCornerButtons();

    m_purchaseOverlay = MakeStoreBusyOverlay(m_pTextureManager, width, height);
    m_contentRoot->AddChild(m_purchaseOverlay);

    if (CStoreInterface *store = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pStoreInterface : nullptr)
        store->AddDelegate(this);
    CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
    // Both subscriptions are undone in Uninit by subscribing to null; m_subscribed records that
    // there is something to undo.
    CObserver<ScreenResizedEvent>::Subscribe(events);
    CObserver<CClubPurchased>::Subscribe(events);
    m_subscribed = true;
}

CBaseScreen *CardPromotionPopup::FindScreenInTree(const std::string &name) const
{
    return m_pScreenManager != nullptr ? m_pScreenManager->FindChildScreen(name) : nullptr;
}

// Also runs after a resize, so it works from the current metrics and not from the old positions.
// With a width of 800, a half width of 30 and scale 1, the back button lands at 30 + 3 - 400 =
// -367, leaving its left edge 3 units inside the screen.
void CardPromotionPopup::PlaceCornerButtons()
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);
    // The popup's content is centred on the screen: 3 units in from the bottom corners.
    if (m_backButton != nullptr)
        m_backButton->SetPosition(m_backButton->GetHalfWidth() * m_backButton->GetScale().x + 3.0f - width * 0.5f,
                                  height * 0.5f - 3.0f - m_backButton->GetHalfHeight() * m_backButton->GetScale().y);
    if (m_viewAllButton != nullptr)
        m_viewAllButton->SetPosition(width * 0.5f - 3.0f - m_viewAllButton->GetHalfWidth() * m_viewAllButton->GetScale().x,
                                     height * 0.5f - 3.0f - m_viewAllButton->GetHalfHeight() * m_viewAllButton->GetScale().y);
}

// The card carries a generic name, which the catalogue translates into the store's own product id.
// An empty result means there is nothing to sell, and both SetUpCard and Buy stop offering the
// card on it.
std::string CardPromotionPopup::StoreProductOf(const SBattleCardInfo &card) const
{
    const ProductCatalogue::SProductRow *row =
        card.productId.empty() ? nullptr : ProductCatalogue::FindProductByGenericName(card.productId);
    return row != nullptr ? row->productId : std::string();
}

// Builds one column in one of three states: already unlocked, winnable with a progress bar, or
// early access. The objects belong to the content tree and column only remembers the ones that
// UpdateColumns and RefreshClubHeadStart change later, so an absent bar, count or buy area simply
// stays null.
void CardPromotionPopup::SetUpCard(const SBattleCardInfo &card, const std::string &title, const CVec2 &position,
                                   const CVec2 &offset, float scale, const std::string &buyName,
                                   const std::string &infoName, bool canUnlockNow, bool current,
                                   SCardPromotionColumn &column)
{
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // Text scale: 0.9 for last week, 1.1 for this week and for next week.
    const float s = canUnlockNow && !current ? 0.9f : 1.1f;
    // Cuts off the leading "Buy" to get the column's digit, so buyName must start with those three
    // letters. The digit completes the registered text names, which Uninit rebuilds from 0 to 2.
    const std::string index = buyName.substr(3);
    auto *root = new CBasePositionableObject();
    root->SetPosition(position);
    m_contentRoot->AddChild(root);
    AddText(*root, kPromoColumnFont, title, 0.0f, -100.0f, 1.0f);
    auto layout = [&](const char *name) {
        SCompoundSprite *definition = m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kLayoutFolder, name) : nullptr;
        return new CCompoundSprite(CVec2(), definition, nullptr);
    };
    if (current)
    {
        CBasePositionableObject *glow = CBattleCardDisplayItem::MakeAdditive(layout("unlock_card_glow.json"));
        glow->SetPosition(offset.x, offset.y - 30.0f);
        glow->SetScale(scale, scale);
        root->AddChild(glow);
    }
    column.card = new CBattleCardDisplayItem(m_pSystemPointers, &card, CBattleCardDisplayItem::DisplayTypeOf(card),
                                             eBattleCardDisplaySize_Full);
    column.card->SetPosition(offset.x, offset.y - 30.0f);
    column.card->SetScale(scale, scale);
    // The resting scale and place are stored because each pulse step is computed from them;
    // working from the card's current values would let the changes add up.
    column.cardScale = scale;
    column.cardPlace = CVec2(offset.x, offset.y - 30.0f);
    root->AddChild(column.card);

    column.infoContainer = new CBasePositionableObject();
    column.infoContainer->SetPosition(0.0f, current ? 60.0f : 53.0f);
    root->AddChild(column.infoContainer);
    column.current = current;
    // Starting from the present state means that a card the player already has plays no unlock
    // animation on opening; UpdateColumns reacts only to a difference from this value.
    column.unlocked = profile != nullptr && profile->MeetsCardUnlockRequirements(card);
    CBasePositionableObject &info = *column.infoContainer;
    if (column.unlocked)
        AddText(info, kPromoSmallFont, kUnlockedText, 0.0f, 0.0f, s, "state" + index);
    else if (canUnlockNow)
    {
        const bool member = profile != nullptr && profile->HasClubRoomEntryPremium();
        // Wins required and club bonus both depend on whether the card is the current one, so the
        // same flag goes to both calls.
        const std::int32_t required = std::max(0, card.GetWinsRequired(current));
        const std::int32_t progress = ShownProgress(
            required, profile != nullptr ? profile->GetCardUnlockProgress(card.name) : 0, card.GetClubWinBonus(current, member));
        if (current)
            AddText(info, kPromoSmallFont, "Unlocks with", 0.0f, -16.0f, s);
        auto *bar = new CBasePositionableObject();
        bar->SetPosition(0.0f, -5.0f);
        info.AddChild(bar);
        bar->AddChild(layout("small_progress_bar_empty.json"));
        CCompoundSprite *full = layout("small_progress_bar_full.json");
        column.progressBar = new CProgressBar(bar, eProgressBarDisplayType_Clipped, full, 0, full->GetScaledWidth(),
                                              full->GetScaledHeight());
        // A card requiring no wins would divide by zero, so its bar is left as created. Otherwise
        // 13 of 20 wins fill it to 0.65.
        if (required > 0)
            column.progressBar->SetProgress(static_cast<float>(progress) / static_cast<float>(required), true);
        if (current)
        {
            CCompoundSprite *glow = layout("large_progress_bar_glow.json");
            glow->SetScale(0.43f, 0.43f);
            glow->FreezeAtTime(0.0f);
            glow->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
            column.progressBar->AddForeground(eProgressBarDisplayType_Stretched, CBattleCardDisplayItem::MakeAdditive(glow));
        }
        auto *padlock = new CSprite(m_pTextureManager != nullptr
                                        ? m_pTextureManager->GetSpriteInfoPtr("battle_cards", "small_fill_bar_zorb_padlock")
                                        : nullptr);
        // Half the scaled width puts the padlock at the right-hand end of the bar, where the fill
        // arrives when the card unlocks.
        padlock->SetPosition(column.progressBar->GetHalfWidth() * column.progressBar->GetScale().x, 0.0f);
        column.progressBar->AddChild(padlock);
        column.countText = AddText(info, kPromoSmallFont, LocFormat::FormatArguments("%d/%d", {progress, required}), 0.0f,
                                   4.0f, s, "count" + index);
        CTextObject *wins = AddText(info, kPromoSmallFont, LocFormat::FormatArguments("%s Wins", {card.GetWinGameTypeName()}),
                                    0.0f, 14.0f, s, "wins" + index);
        // Reached by last week's column alone, which is why a single m_club is enough. The wins
        // label moves up to -16, the place of "Unlocks with" in the current column, and so makes
        // room for the club button or banner below.
        if (!current)
        {
            wins->SetY(-16.0f);
            m_club = CardLockedPopupScreen::MakeClubHeadStart(*this, m_pSystemPointers, info, CVec2(0.0f, 22.0f),
                                                              CVec2(0.0f, 20.0f));
            // Has to follow the creation of the bar and the count text: it reads them through
            // m_columns[0] and returns early when the bar is null.
            RefreshClubHeadStart(member);
        }
    }
    else
        AddText(info, kPromoSmallFont, "Early access\nGet it now!", 0.0f, 0.0f, s, "state" + index);

    CStoreInterface *store = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pStoreInterface : nullptr;
    const std::string productId = StoreProductOf(card);
    const std::optional<SProductInfo> product =
        store != nullptr && !productId.empty() ? store->FindProductInfo(productId) : std::nullopt;
    // The price text comes from the store, so a product the store doesn't know yet gets no buy
    // button at all.
    if (product)
    {
        // The button and its texts share a container so that UpdateColumns can hide them together
        // when the card unlocks.
        column.buyContainer = new CBasePositionableObject();
        column.buyContainer->SetPosition(0.0f, 105.0f);
        root->AddChild(column.buyContainer);
        auto sprite = [&](const char *name) {
            return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", name) : nullptr;
        };
        auto *buy = new CSpriteChangeButton(m_pInput, buyName, sprite("cotw_button"), sprite("cotw_button_pressed"), nullptr,
                                            "TAP", false, 0.0f, 0.0f);
        buy->AddDelegate({0xF, eButtonEvent_Clicked, this});
        column.buyContainer->AddChild(buy);
        AddButton(buy);
        AddText(*buy, kPromoSmallFont, canUnlockNow ? "or unlock now" : "early access", 0.0f, -10.0f, 0.8f, "buyText" + index);
        CTextObject *price = AddText(*buy, kPromoButtonFont, product->price, 0.0f, 0.0f, 1.0f, "price" + index);
        price->SetUseFallback(false);
    }
    // A card without a description has nothing to show on the information screen; the same test
    // guards its automatic opening after an unlock.
    if (!card.description.empty())
    {
        auto *infoButton = new CSpriteButton(m_pInput, infoName,
                                       m_pTextureManager != nullptr
                                           ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "white_info_icon")
                                           : nullptr,
                                       false, current ? 60.0f : 50.0f, current ? -90.0f : -75.0f);
        infoButton->CSprite::SetScale(current ? 1.0f : 0.8f, current ? 1.0f : 0.8f);
        infoButton->AddDelegate({0xF, eButtonEvent_Clicked, this});
        root->AddChild(static_cast<CSprite *>(infoButton));
        AddButton(infoButton);
    }
}

// The card is created without card data and gets no buy or info button. It isn't stored in
// m_columns, so the per-frame update never touches it.
void CardPromotionPopup::SetUpMysteryCard(const std::string &title, const CVec2 &position, const CVec2 &offset,
                                          float scale)
{
    auto *root = new CBasePositionableObject();
    root->SetPosition(position);
    m_contentRoot->AddChild(root);
    AddText(*root, kPromoColumnFont, title, 0.0f, -100.0f, 1.0f);
    auto *card = new CBattleCardDisplayItem(m_pSystemPointers, nullptr, eBattleCardDisplay_Power,
                                            eBattleCardDisplaySize_Full, false, true);
    card->SetPosition(offset.x, offset.y - 30.0f);
    card->SetScale(scale, scale);
    root->AddChild(card);
    m_mysteryCard = card;
    AddText(*root, kPromoSmallFont, "Its a mystery!", 0.0f, 39.0f, scale, "mystery");
}

// Runs once while last week's column is built and again when the club is bought. Anyone who isn't
// a member only gets the button or banner switched. For a member the progress is worked out again
// with the bonus: 3 wins of 20 with a bonus of 10 go from "3/20" to "13/20".
void CardPromotionPopup::RefreshClubHeadStart(bool member)
{
    m_club.Show(member);
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // Last week's column, with the card it was built for.
    SCardPromotionColumn &column = m_columns[0];
    const SBattleCardInfo *card = m_cards[0];
    if (!member || profile == nullptr || card == nullptr || column.progressBar == nullptr)
        return;
    const std::int32_t required = std::max(0, card->GetWinsRequired(false));
    const std::int32_t progress =
        ShownProgress(required, profile->GetCardUnlockProgress(card->name), card->GetClubWinBonus(false, true));
    if (required > 0)
        column.progressBar->SetProgress(static_cast<float>(progress) / static_cast<float>(required), true);
    // The previous fill is detached before it is deleted, so the bar keeps no dangling child and
    // repeated calls replace the sprite instead of stacking it.
    if (m_clubFill != nullptr)
    {
        column.progressBar->RemoveChild(m_clubFill);
        delete m_clubFill;
    }
    m_clubFill = new CSprite(m_pTextureManager != nullptr
                                 ? m_pTextureManager->GetSpriteInfoPtr("battle_cards", "small_fill_bar_full_club")
                                 : nullptr);
    m_clubFill->SetPosition(-column.progressBar->GetHalfWidth() * column.progressBar->GetScale().x, 0.0f);
    m_clubFill->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    column.progressBar->AddChild(m_clubFill);
    if (column.countText != nullptr)
        column.countText->SetText(LocFormat::FormatArguments("%d/%d", {progress, required}));
}

void CardPromotionPopup::Uninit()
{
    for (const char *name : {"title", "countdown", "mystery"})
        UnregisterText(name);
    // Tries every prefix with every column, whether or not that text was created. A new registered
    // prefix in SetUpCard needs an entry here.
    for (const char *prefix : {"state", "count", "wins", "buyText", "price"})
        for (int j = 0; j < 3; ++j)
            UnregisterText(prefix + std::to_string(j));
    // Walks a copy, because RemoveButton changes the screen's own list and would upset a loop over
    // it.
    for (CBaseButton *button : std::vector<CBaseButton *>(GetButtons()))
        RemoveButton(button);
    // Drops a click still waiting for its flash, so that no removed button is acted on later.
    m_pending.Clear();
    m_backButton = nullptr;
    m_viewAllButton = nullptr;
    m_club = {};
    CPopupScreenBase::Uninit();
    // Cleared together with the other pointers into the content tree; a late store answer then
    // finds a null overlay and does nothing to it.
    m_columns = {};
    m_mysteryCard = nullptr;
    m_countdown = nullptr;
    m_purchaseOverlay = nullptr;
    m_clubFill = nullptr;
    if (CStoreInterface *store = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pStoreInterface : nullptr)
        store->RemoveDelegate(this);
    if (m_subscribed)
    {
        CObserver<ScreenResizedEvent>::Subscribe(nullptr);
        CObserver<CClubPurchased>::Subscribe(nullptr);
        m_subscribed = false;
    }
}

// The overlay's visibility serves as the purchase flag. Without an overlay, before Init or after
// Uninit, no purchase counts as running.
bool CardPromotionPopup::IsPurchaseRunning() const { return m_purchaseOverlay != nullptr && m_purchaseOverlay->IsShown(); }

// The timer restarts on hiding as well as on showing, so each purchase gets the full timeout.
void CardPromotionPopup::ShowPurchase(bool shown)
{
    if (m_purchaseOverlay != nullptr)
        m_purchaseOverlay->SetShown(shown);
    m_purchaseTime = 0.0f;
}

// The order matters: the purchase queue runs before UpdateColumns, so a card granted in this frame
// starts its animation in this frame, and a finished click is handled before the timeout is
// counted.
void CardPromotionPopup::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    const float dt = static_cast<float>(time.elapsed);
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // A purchase finished while the popup is open is granted at once.
    if (auto *game = dynamic_cast<CZorbsXR9Game *>(m_pApp); game != nullptr && profile != nullptr && profile->IsLoaded())
        game->ProcessPurchaseQueue();
    if (m_contentRoot)
        m_contentRoot->ProcessAll(dt);
    // Flashing buttons act here, once their flash is over, and not in ButtonPressed.
    if (CFlashingButton *finished = m_pending.TakeFinished(*this))
        HandleButton(finished);
    if (IsPurchaseRunning())
    {
        m_purchaseTime += dt;
        // Running out of time only takes the overlay down so the popup can be used again; the
        // request to the store isn't withdrawn here.
        if (m_purchaseTime >= kPurchaseTimeoutSeconds)
        {
            QX_PRINT("CardPromotionPopup::Process() purchase timed out");
            ShowPurchase(false);
        }
    }
    if (m_countdown != nullptr)
    {
        int left = -1;
        if (ClockSynced())
        {
            const std::uint64_t now = ServerNow();
            // The comparison comes first because an unsigned difference would wrap once the week
            // is over. An end 90500 ms away gives 90 seconds, a past one gives 0, and the upper
            // limit keeps the value within an int.
            left = static_cast<int>(m_weekEnd > now ? std::min<std::uint64_t>((m_weekEnd - now) / 1000, INT32_MAX) : 0);
        }
        // The text is rebuilt only when the second shown changes.
        if (left != m_countdownShown)
        {
            m_countdownShown = left;
            m_countdown->SetText(left < 0           ? std::string()
                                 : m_pLoc != nullptr ? m_pLoc->FormatDuration(left, true, 2)
                                                     : std::to_string(left));
        }
    }
    UpdateColumns(dt);
}

// Each column has two independent timers, pulseTime for the card and fillTime for the bar, and a
// negative value means idle. The unlock is found by asking the profile every frame, so it doesn't
// matter whether wins or a purchase caused it.
void CardPromotionPopup::UpdateColumns(float dt)
{
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    for (std::size_t j = 0; j < 3; ++j)
    {
        SCardPromotionColumn &column = m_columns[j];
        const SBattleCardInfo *card = m_cards[j];
        const bool unlocked = card != nullptr && profile != nullptr && profile->MeetsCardUnlockRequirements(*card);
        if (card != nullptr && unlocked != column.unlocked)
        {
            // Just unlocked (a win recorded elsewhere or a purchase granted): the bar fills, then the texts change.
            column.unlocked = unlocked;
            // A column without a bar, such as early access, starts from 0 and still runs the fill
            // time, so its texts change after the same delay.
            column.fillFrom = column.progressBar != nullptr ? column.progressBar->GetProgress() : 0.0f;
            column.fillTime = 0.0f;
            column.pulseTime = 0.0f;
            if (column.buyContainer != nullptr)
                column.buyContainer->SetShown(false);
        }
        if (column.pulseTime >= 0.0f && column.card != nullptr)
        {
            column.pulseTime += dt;
            const SCardPulsePose pose = PulseAt(column.pulseTime);
            column.card->SetScale(column.cardScale * pose.scale, column.cardScale * pose.scale);
            column.card->SetPosition(column.cardPlace.x, column.cardPlace.y - pose.rise);
            if (pose.done)
                column.pulseTime = -1.0f;
        }
        if (column.fillTime < 0.0f)
            continue;
        column.fillTime += dt;
        const float t = std::min(1.0f, column.fillTime / kFillSeconds);
        // Covers the remaining distance evenly: from 0.65, half the time gives 0.65 + 0.35 * 0.5 =
        // 0.825.
        if (column.progressBar != nullptr)
            column.progressBar->SetProgress(column.fillFrom + (1.0f - column.fillFrom) * t, true);
        if (t < 1.0f)
            continue;
        // Going back to idle first makes the closing steps below run once per unlock.
        column.fillTime = -1.0f;
        if (column.infoContainer == nullptr)
            continue;
        // Hidden and not deleted, because the column still points to the bar and texts inside. The
        // unlocked text goes into the container's parent for the same reason: as a child it would
        // be hidden too.
        column.infoContainer->SetShown(false);
        CBasePositionableObject *parent = column.infoContainer->GetParent();
        if (parent != nullptr)
            AddText(*parent, kPromoSmallFont, kUnlockedText, column.infoContainer->GetPosition().x,
                    column.infoContainer->GetPosition().y, 1.0f, "state" + std::to_string(j));
        if (column.card != nullptr && m_pTextureManager != nullptr)
        {
            SCompoundSprite *definition =
                m_pTextureManager->LoadCompound("Assets/JSON/UILayout/Towers and Zorbs/", "purchase_item_flare.json");
            auto *flare = new CCompoundSprite(CVec2(), definition, nullptr);
            flare->SetScale(0.5f, 0.5f);
            // As a child of the card, the flare follows its position and scale.
            column.card->AddChild(flare);
            if (flare->GetAnimation() != nullptr)
                flare->GetAnimation()->PlayToEnd(true);
        }
        if (column.unlocked && card != nullptr && !card->description.empty())
            OpenCardInfo(card, true);
    }
}

// Buttons are read only when the popup is fully open, no click is waiting for its flash and no
// purchase is running, so a second action can't start on top of the first.
void CardPromotionPopup::HandleInput(const GameTime &time)
{
    CPopupScreenBase::HandleInput(time);
    if (GetPopupState() == ePopup_Open && !m_pending.IsHolding() && !IsPurchaseRunning())
        ProcessButtons(this);
}

// Refuses under the same conditions that block the buttons, so the popup can't be closed in the
// middle of a purchase or a held click.
bool CardPromotionPopup::HandleBackButton()
{
    if (GetPopupState() != ePopup_Open || m_pending.IsHolding() || IsPurchaseRunning())
        return false;
    SetPopupState(ePopup_Closing);
    return true;
}

void CardPromotionPopup::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (button == nullptr)
        return;
    // Held until its flash ends.
    if (auto *flashing = dynamic_cast<CFlashingButton *>(button))
        m_pending.Hold(flashing);
    else
        HandleButton(button);
    // The touch is used up here, so it can't go on to press something else.
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
}

void CardPromotionPopup::OpenCardInfo(const SBattleCardInfo *card, bool unlocked)
{
    CardInformationPopupScreen::Open(*this, m_pSystemPointers, card, unlocked);
}

void CardPromotionPopup::HandleButton(CBaseButton *button)
{
    // Buy and info names are matched by a part of the name because they end in a column digit; the
    // others must match exactly. An info button exists only for a column built from a card, so the
    // looked-up card isn't null.
    const std::string name = button->GetName();
    if (name.find("Buy") != std::string::npos)
        Buy(ColumnOfButton(name));
    else if (name.find("ShowCardInfoScreen") != std::string::npos)
        OpenCardInfo(m_cards[static_cast<std::size_t>(ColumnOfButton(name))], false);
    else if (name == "Back")
        SetPopupState(ePopup_Closing);
    else if (name == "Club")
    {
        CardLockedPopupScreen::OpenClubOffer(*this, m_pSystemPointers);
    }
    else if (name == "ViewAll")
    {
        // With the room selection open, that screen closes itself towards the deck. Otherwise a
        // press of the menu's "Deck" button is simulated. The popup closes in both cases.
        auto *rooms = dynamic_cast<CRoomSelectScreen *>(FindScreenInTree(CRoomSelectScreen::kName));
        std::unique_ptr<IScreenData> none;
        if (rooms != nullptr)
            rooms->CloseToScreen("Deck", none);
        else if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pEventManager != nullptr)
            m_pSystemPointers->m_pEventManager->SendEvent(new CSimulateMenuButtonPressEvent("Deck", std::string()));
        SetPopupState(ePopup_Closing);
    }
}

// Does nothing without a card, a ready store or a product id, or while another purchase runs. A
// non-null store also proves that m_pSystemPointers can be dereferenced below.
void CardPromotionPopup::Buy(std::int32_t column)
{
    const SBattleCardInfo *card = m_cards[static_cast<std::size_t>(std::clamp(column, 0, 2))];
    CStoreInterface *store = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pStoreInterface : nullptr;
    if (card == nullptr || store == nullptr || IsPurchaseRunning() || store->GetStoreState() != CStoreInterface::kStateReady)
        return;
    const std::string productId = StoreProductOf(*card);
    if (productId.empty())
        return;
    // The overlay goes up only if the request was accepted; otherwise it would block the popup
    // until the timeout.
    if (StorePurchase::Ask(*m_pSystemPointers, productId, kName, productId))
        ShowPurchase(true);
}

// Whatever the store answers, these callbacks just lift the overlay. Even a successful purchase
// grants nothing here: the card arrives through the purchase queue in Process.
void CardPromotionPopup::OnTransactionCancelled(const std::string &) { ShowPurchase(false); }
void CardPromotionPopup::OnTransactionFailed(const SStoreError &) { ShowPurchase(false); }
void CardPromotionPopup::OnProductPurchased(const std::string &, const std::string &) { ShowPurchase(false); }
void CardPromotionPopup::OnRequestEnded() { ShowPurchase(false); }
void CardPromotionPopup::OnRestoreFailed(const std::string &) { ShowPurchase(false); }
void CardPromotionPopup::OnRestoreCompleted() { ShowPurchase(false); }

// The overlay is built for one screen size, so a resize replaces it. Its visibility is carried
// over directly and not through ShowPurchase, which would restart the timeout of a running
// purchase.
void CardPromotionPopup::HandleEvent(ScreenResizedEvent *, bool &)
{
    PlaceCornerButtons();
    if (m_purchaseOverlay == nullptr)
        return;
    const SScreenMetrics *metrics = GetScreenMetrics();
    CBasePositionableObject *parent = m_purchaseOverlay->GetParent();
    if (parent == nullptr)
        return;
    const bool shown = m_purchaseOverlay->IsShown();
    // Taken out of its parent before the delete, so the tree never holds a freed child.
    parent->RemoveChild(m_purchaseOverlay);
    delete m_purchaseOverlay;
    m_purchaseOverlay = MakeStoreBusyOverlay(m_pTextureManager, static_cast<float>(metrics->logicalWidth),
                                             static_cast<float>(metrics->logicalHeight));
    m_purchaseOverlay->SetShown(shown);
    parent->AddChild(m_purchaseOverlay);
}

// The club button exists only if last week's card was still to be won when the popup was built.
// Without it there is no head start to show, and after Uninit it is null as well.
void CardPromotionPopup::HandleEvent(CClubPurchased *, bool &)
{
    if (m_club.button != nullptr)
        RefreshClubHeadStart(true);
}
