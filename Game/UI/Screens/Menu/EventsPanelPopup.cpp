/*
 * Shows the news column and turns a tap on an entry into a press of a main menu button. Init
 * builds the frame and the back button, then BuildEntries fills the list with promos and active
 * event panels and queues each panel's picture. Process swaps the loading placeholders for
 * pictures as their textures arrive and closes the popup when the list is empty. UIListClick looks
 * the tapped entry up by name, checks the destination and sends it as an event. Queued pictures
 * refer to m_entries by index, so that vector must keep its order while any are waiting.
 */
#include "Game/UI/Screens/Menu/EventsPanelPopup.h"

#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/SpriteFromTexture.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Objects/UIList/UIListController_Click.h"
#include "Graphics/Objects/UIList/UIListController_Scroller.h"
#include "Graphics/Sprites/Sprite.h"
#include "Networking/QXAPI/QXCrossPromo.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char *kPanelFolder = "Assets/JSON/UILayout/Notifications/";
constexpr const char *kPanelTitleFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kPanelTimerFont = "verodizu_22_black_stroke";
// The destinations a news entry may ask for. "OpenURL" must pass a second check on its address in
// UIListClick.
const char *const kPanelAllowedScreens[] = {"Store",        "OpenURL", "Deck",       "Towers",    "Zorbs",
                                            "Leaderboards", "VornTV",  "RoomSelect", "DailySpin", "CloudConnect"};

// Entries whose countdown stays hidden even while time is left.
bool PanelHidesTimer(const std::string &id) { return id == "ClubStarterPack" || id == "ClubStarterPackMobile"; }
}

// Compares whole names with case: "Store" passes, "store" does not.
bool CSimulateMenuButtonPressEvent::IsAllowedScreenName(const std::string &name)
{
    return std::find_if(std::begin(kPanelAllowedScreens), std::end(kPanelAllowedScreens),
                        [&](const char *allowed) { return name == allowed; }) != std::end(kPanelAllowedScreens);
}

// News items pass a null timer and an empty clock, and Process then leaves them alone. The timer
// is only borrowed here; it hangs below the plate that BuildEntries adds to the item.
CEventsPanelScrollerItem::CEventsPanelScrollerItem(std::string name, float width, float height, CValueDisplay *timer,
                                                   std::uint64_t endTime, std::function<std::uint64_t()> clock)
    : CUIListItem(width, height), sName(std::move(name)), pTimer(timer), uEndTime(endTime), m_clock(std::move(clock))
{
}

void CEventsPanelScrollerItem::Process(const float &dt)
{
    CUIListItem::Process(dt);
    if (pTimer == nullptr || !m_clock)
        return;
    const std::uint64_t now = m_clock();
    // Compared before subtracting because both values are unsigned: with an end of 5000 and a
    // clock of 7000 the difference would wrap to a huge number instead of 0. An end 12,500 ms
    // ahead shows 12 seconds.
    pTimer->SetValue(static_cast<std::int64_t>(uEndTime >= now ? (uEndTime - now) / 1000 : 0));
}

CEventsPanelPopup::CEventsPanelPopup(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
    m_fullDimAlpha = 230.0f;
}

CEventsPanelPopup::~CEventsPanelPopup()
{
    m_pending.Clear();
    // Uninit sets the pointer to null, so this only acts when the popup goes away without it.
    if (m_backButton != nullptr)
        RemoveButton(m_backButton);
}

void CEventsPanelPopup::RequestAssets()
{
    CPopupScreenBase::RequestAssets();
    StartUsingAsset(CAssetBag::eAssetType_Font, kPanelTitleFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, kPanelTimerFont);
    StartUsingAsset(CAssetBag::eAssetType_Texture, "lobby_screen");
}

// A negative server time is raised to 0 before the cast to unsigned, which would otherwise turn it
// into a far future that ends every timer.
std::uint64_t CEventsPanelPopup::ServerNow() const
{
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    return profile != nullptr ? static_cast<std::uint64_t>(std::max<std::int64_t>(profile->ServerNowMS(), 0)) : 0;
}

// Puts the button into the lower left corner, 5 units from the side. On a logical width of 1024, a
// button 100 wide gets its centre at -512 + 50 + 5 = -457 before snapping. Init and the resize
// event both use it, and the null check covers an event without a button.
void CEventsPanelPopup::PlaceBack()
{
    if (m_backButton == nullptr)
        return;
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float halfWidth = static_cast<float>(metrics->logicalWidth / 2);
    const float halfHeight = static_cast<float>(metrics->logicalHeight / 2);
    m_backButton->SetPosition(PopupParts::Snap(-halfWidth + m_backButton->GetScaledWidth() * 0.5f + 5.0f),
                              PopupParts::Snap(halfHeight - m_backButton->GetScaledHeight() * 0.5f));
}

void CEventsPanelPopup::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);
    // Paired with the Unsubscribe in Uninit under the same condition.
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pEventManager != nullptr)
        CObserver<ScreenResizedEvent>::Subscribe(m_pSystemPointers->m_pEventManager);

    // The origin is the centre of the screen, so this is 7 units below the top edge: -377 for a
    // height of 768. The list starts 15 lower, at -362.
    const float panelY = -height * 0.5f + 7.0f;
    auto *panel = new CCompoundSprite(CVec2(0.0f, panelY), m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kPanelFolder, "notification_panel.json") : nullptr, nullptr);
    m_contentRoot->AddChild(panel);

    m_list = new CUIList(m_pSystemPointers, 0.0f, panelY + 15.0f, 400.0f, height - 30.0f);
    m_list->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    m_list->m_columns = 1;
    m_list->m_cellWidth = kItemWidth;
    m_list->m_cellHeight = kItemHeight;
    m_list->SetClipRect(true, 0.0f, 2.0f, width, height);
    m_contentRoot->AddChild(m_list);
    auto click = boost::shared_ptr<CUIListController_Click>(new CUIListController_Click(m_pSystemPointers, false, 10.0f));
    // Taps on the list come back through UIListClick with the index of the item.
    click->AddListener(this);
    m_list->AddController(click);

    auto *title = new CCompoundSprite(CVec2(0.0f, panelY + 10.0f), m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kPanelFolder, "notification_title.json") : nullptr, nullptr);
    m_contentRoot->AddChild(title);
    CTextObject *titleText = PopupParts::MakeText(m_pFontManager, kPanelTitleFont, "VORN NEWS", SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    titleText->SetPosition(0.0f, -6.0f);
    title->AddChild(titleText);
    RegisterText("title", titleText);

    m_backButton = PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, "Assets/JSON/UILayout/Main Menu/", "back_button.json", "Back", this);
    m_contentRoot->AddChild(m_backButton);
    AddButton(m_backButton);
    // Needs the button's scaled size, so it can only run once the button exists.
    PlaceBack();
    CTextObject *backLabel = PopupParts::MakeText(m_pFontManager, kPanelTitleFont, "BACK", SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    backLabel->SetPosition(25.0f, 5.0f);
    m_backButton->AddChild(backLabel);

    // Runs last because it adds to m_list and measures it.
    BuildEntries();
}

void CEventsPanelPopup::AddNewsItems()
{
    QXCrossPromo *promo = QXManager::Instance() != nullptr ? QXManager::Instance()->GetCrossPromo() : nullptr;
    if (promo == nullptr)
        return;
    for (const SQXPromo *news : promo->FindPromos("news"))
    {
        // No timer, an end of 0 and no clock: a news item does not count down.
        auto *item = new CEventsPanelScrollerItem(news->name, kItemWidth, kItemHeight, nullptr, 0, nullptr);
        // Asked only once. News are not queued in m_pendingImages, so one whose texture is not
        // there yet stays without a picture but can still be tapped.
        if (m_pTextureManager != nullptr && !news->textureName.empty() && m_pTextureManager->GetTexture(news->textureName) != nullptr)
        {
            StartUsingAsset(CAssetBag::eAssetType_Texture, news->textureName);
            item->AddChild(new CSpriteFromTexture(news->textureName, m_pTextureManager, 0.0f, 0.0f));
        }
        m_list->AddItem(item);
    }
}

void CEventsPanelPopup::BuildEntries()
{
    QXEventsPanelManager *manager = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventsPanelManager : nullptr;
    const std::uint64_t now = ServerNow();
    // Without a manager the list of entries is empty, so the loop below, which uses manager
    // directly, does not run.
    m_entries = manager != nullptr ? manager->GetActivePanels(kMaxEntries) : std::vector<SEventsPanelEntry>();
    // News go in before the panels, so an item's position in the list differs from its index in
    // m_entries. With two news the first panel is item 2 but entry 0, which is why taps are
    // resolved by name.
    AddNewsItems();
    m_pendingImages.reserve(m_entries.size());
    boost::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kPanelTimerFont) : boost::shared_ptr<CFont>();
    CSpecialEvents *events = CSpecialEvents::Instance();
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        const SEventsPanelEntry &entry = m_entries[i];
        // A panel the manager no longer knows gets no item, but its entry stays in the vector, so
        // the indexes of the others hold.
        if (manager->FindPanel(entry.id) == nullptr)
            continue;
        auto *picture = new CSprite(entry.spriteInfo.get());
        auto *plate = new CCompoundSprite(CVec2(), m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kPanelFolder, "notification_timer.json") : nullptr, nullptr);
        // Lower right corner of the item, reaching 2 units past its right edge.
        plate->SetPosition(CVec2(kItemWidth * 0.5f - plate->GetScaledWidth() * 0.5f + 2.0f, kItemHeight * 0.5f - plate->GetScaledHeight() * 0.5f));
        const std::uint64_t left = entry.end >= now ? (entry.end - now) / 1000 : 0;
        auto *timer = new CValueDisplay(static_cast<std::int64_t>(left), font, m_pSystemPointers, CValueDisplay::kAlignLeft,
                                        CValueDisplay::kIconLeft, eValueDisplayType_Duration, "", "", false);
        timer->SetPosition(-plate->GetScaledWidth() * 0.5f + 2.0f, 0.0f);
        timer->SetTextScale(0.8f);
        timer->SetIconScale(0.5f);
        plate->AddChild(timer);
        // The clock captures this popup, so the item must not be processed after the popup is
        // gone.
        auto *item = new CEventsPanelScrollerItem(entry.id, kItemWidth, kItemHeight, timer, entry.end, [this] { return ServerNow(); });
        m_list->AddItem(item);
        const auto *special = events != nullptr ? dynamic_cast<const CVornSpecialEvents::VornSpecialEvent *>(events->FindEventByID(entry.id)) : nullptr;
        // Decided once, here. A timer that runs out while the popup is open stays visible and
        // shows 0.
        if (PanelHidesTimer(entry.id) || static_cast<std::uint32_t>(left) == 0 || (special != nullptr && !special->ShowEventDuration))
            plate->SetShown(false);
        // Hidden until Process has a loaded texture for it; the dark quad with the spinner takes
        // its place until then.
        picture->SetShown(false);
        auto *backdrop = new CColouredQuad(0.0f, 0.0f, kItemWidth, kItemHeight - 10.0f);
        backdrop->SetColourRGBA(0, 0, 0, 150, CColouredQuad::kAllCorners);
        if (m_pTextureManager != nullptr)
            backdrop->AddChild(new CSpinner(m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "loading_wheel")));
        item->AddChild(backdrop);
        m_pendingImages.push_back({i, backdrop, picture, false});
        item->AddChild(picture);
        item->AddChild(plate);
        // A picture that is already downloaded is taken into use at once. Otherwise bRequested
        // stays false and Process does it when the download is there.
        if (!entry.textureName.empty())
        {
            manager->RequestPanelTexture(entry.textureName);
            if (manager->IsPanelImageDownloaded(entry.id))
            {
                StartUsingAsset(CAssetBag::eAssetType_Texture, entry.textureName);
                m_pendingImages.back().bRequested = true;
            }
        }
    }
    // Scrolling is added only when the column is taller than the list, and the flag keeps a second
    // controller from being attached.
    if (m_list->GetContentSize().y > m_list->GetHeight() && !m_scrollerAttached)
    {
        auto scroller = boost::shared_ptr<CUIListController_Scroller>(new CUIListController_Scroller(m_pSystemPointers, false, true));
        scroller->SetBounds(0, 5.0f - m_list->GetHeight() * 0.5f, 0.0f, 50.0f, 0.0f);
        // The column starts at its first entry.
        m_list->AddController(scroller);
        m_scrollerAttached = true;
    }
    // Shown: the news are seen, whether or not an entry is tapped.
    if (CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr)
    {
        profile->m_social.NewsContentHash = static_cast<std::int32_t>(manager != nullptr ? manager->GetContentHash() : 0);
        profile->MarkDirty();
        profile->Save(m_pSystemPointers->m_pFileIO, nullptr);
    }
    // Sent after the hash is stored, so a listener that reads the profile finds the new value.
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pEventManager != nullptr)
        m_pSystemPointers->m_pEventManager->SendEvent(new CNewsSeen());
}

void CEventsPanelPopup::Uninit()
{
    // The back button may still be waiting for its flash to end, so it is let go before its
    // pointer is cleared.
    m_pending.Clear();
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pEventManager != nullptr)
        CObserver<ScreenResizedEvent>::Unsubscribe(m_pSystemPointers->m_pEventManager);
    UnregisterText("title");
    if (m_backButton != nullptr)
        RemoveButton(m_backButton);
    m_backButton = nullptr;
    m_list = nullptr;
    // The records hold raw pointers into the content and have to go before the base takes it down.
    m_pendingImages.clear();
    CPopupScreenBase::Uninit();
}

void CEventsPanelPopup::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    QXEventsPanelManager *manager = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventsPanelManager : nullptr;
    // The loop header does not advance i. Erasing a record moves the next one into its place, so
    // of three records, removing number 1 makes the former number 2 the new number 1; only a
    // record that stays moves i on.
    if (GetPopupState() != ePopup_Closing && manager != nullptr)
        for (std::size_t i = 0; i < m_pendingImages.size();)
        {
            SPendingPanelImage &image = m_pendingImages[i];
            SEventsPanelEntry &entry = m_entries[image.iEntry];
            if (image.bRequested && manager->IsPanelTextureLoaded(entry.id))
            {
                // Detached from its parent before it is deleted, or the item would keep a pointer
                // to freed memory. The spinner below it is deleted first.
                if (image.pLoadingBackdrop->GetParent() != nullptr)
                    image.pLoadingBackdrop->GetParent()->RemoveChild(image.pLoadingBackdrop);
                image.pLoadingBackdrop->DeleteChildren();
                delete image.pLoadingBackdrop;
                // Uses the manager's current sprite info, not the copy taken when the list was
                // built. If the panel has gone since, the picture keeps the info it was created
                // with.
                if (const SEventsPanelEntry *live = manager->FindPanel(entry.id))
                    image.pImage->SetSpriteInfo(live->spriteInfo.get(), true);
                image.pImage->SetShown(true);
                m_pendingImages.erase(m_pendingImages.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            if (!image.bRequested && manager->IsPanelImageDownloaded(entry.id))
            {
                // The texture name can still be empty when the list is built, so it is asked for
                // again once the image has arrived.
                if (entry.textureName.empty())
                    entry.textureName = manager->GetPanelTextureName(entry.id);
                StartUsingAsset(CAssetBag::eAssetType_Texture, entry.textureName);
                // The loaded check above needs this flag, so the swap happens on a later pass at
                // the earliest.
                image.bRequested = true;
            }
            ++i;
        }
    // News and panels both count, so the popup closes itself only when there is neither.
    if (m_list != nullptr && m_list->GetItemCount() == 0)
        MarkForClose(this);
    if (m_contentRoot)
        m_contentRoot->ProcessAll(static_cast<float>(time.elapsed));
    // Back takes effect only when its flash has ended. ButtonPressed put it on hold, and this
    // hands it on to ActOnButton.
    if (CFlashingButton *finished = m_pending.TakeFinished(*this))
        ActOnButton(finished);
}

void CEventsPanelPopup::ActOnButton(CBaseButton *button)
{
    if (button != nullptr && button->GetName() == "Back")
        SetPopupState(ePopup_Closing);
}

// HoldUntilFlashed returns true when it keeps the button for Process; otherwise the press acts
// right away.
void CEventsPanelPopup::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (!PopupParts::HoldUntilFlashed(button, m_pending))
        ActOnButton(button);
}

void CEventsPanelPopup::HandleInput(const GameTime &time)
{
    if (GetPopupState() != ePopup_Open || m_pending.IsHolding())
        return;
    ProcessButtons(this);
    // Asked again because ProcessButtons may just have put a button on hold, and the same touch
    // should not also reach an entry in the list.
    if (m_list != nullptr && !m_pending.IsHolding())
        m_list->Update(time, true);
}

bool CEventsPanelPopup::HandleBackButton()
{
    // While a child screen is open the key is left unhandled and this popup stays.
    if (!GetChildren().empty())
        return false;
    SetPopupState(ePopup_Closing);
    return true;
}

// Only the back button moves on a resize; the panel and the list keep the measures taken in Init.
void CEventsPanelPopup::HandleEvent(ScreenResizedEvent *, bool &) { PlaceBack(); }

void CEventsPanelPopup::UIListClick(CUIList *list, int index)
{
    if (list == nullptr || index < 0 || index >= list->GetItemCount() || m_pending.IsHolding())
        return;
    auto *item = dynamic_cast<CEventsPanelScrollerItem *>(list->GetItem(index));
    if (item == nullptr)
        return;
    QXEventsPanelManager *manager = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventsPanelManager : nullptr;
    // Looked up afresh by name, so the tap follows the manager's current data and not the copy
    // from when the list was built.
    const SEventsPanelEntry *entry = manager != nullptr ? manager->FindPanel(item->sName) : nullptr;
    CSpecialEvents *events = CSpecialEvents::Instance();
    const auto *special = events != nullptr ? dynamic_cast<const CVornSpecialEvents::VornSpecialEvent *>(events->FindEventByID(item->sName)) : nullptr;
    QXCrossPromo *promo = QXManager::Instance() != nullptr ? QXManager::Instance()->GetCrossPromo() : nullptr;
    std::string screen;
    std::string button;
    // The panel's own action comes first, then that of the special event with the same name, and
    // the promo link last. A panel without an action falls through to the other two.
    if (entry != nullptr && !entry->action.empty())
    {
        screen = entry->action;
        button = entry->actionArgument;
    }
    else if (special != nullptr)
    {
        screen = special->EventAction;
        button = special->EventActionInfo;
    }
    else if (promo != nullptr)
    {
        const SQXPromo *found = promo->FindPromoByName(item->sName);
        if (found == nullptr)
        {
            QX_PRINT("Couldn't find  app promo by name '%s'", item->sName.c_str());
            return;
        }
        // A promo is sent as an address to open, so its link goes through the same check as the
        // others below.
        screen = "OpenURL";
        button = found->link;
    }
    // Reached with an empty name when the chosen source defines no destination; the tap is then
    // ignored and the popup stays open.
    if (screen.empty())
        return;
    // Server-defined names press only the menu's own destinations; addresses only https on the allowed hosts.
    if (!CSimulateMenuButtonPressEvent::IsAllowedScreenName(screen) ||
        (screen == "OpenURL" && !CVornSpecialEvents::IsAllowedURL(button)))
    {
        QX_PRINT("The news entry '%s' asks for '%s', which is not allowed; dropped", item->sName.c_str(), screen.c_str());
        return;
    }
    // The popup does not open the destination itself. It sends the press as an event and then
    // closes, even when there is no event manager to send it.
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pEventManager != nullptr)
        m_pSystemPointers->m_pEventManager->SendEvent(new CSimulateMenuButtonPressEvent(screen, button));
    SetPopupState(ePopup_Closing);
}
