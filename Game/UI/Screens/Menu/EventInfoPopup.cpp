/*
 * Builds the popup for one active special event and routes its buttons to the store, an arena or
 * the towers shop. Init finds the event, records it as seen, loads the box and then adds buttons,
 * countdown, picture and texts according to the event type. Process refreshes the countdown from
 * the server clock and starts closing once that was requested. ButtonPressed starts closing first
 * and then runs the Open method that matches the button's name. The event type and end time stored
 * by Init steer these later steps, so Init has to run before them.
 */
#include "Game/UI/Screens/Menu/EventInfoPopup.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Definitions/Data/GameTypes.h"
#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Store/PremiumItemsManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/DownloadedSprite/DownloadedSprite.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Screens/Menu/MainMenuSubScreen.h"
#include "Game/UI/Screens/Menu/MenuScreenData.h"
#include "Game/UI/Screens/Menu/MenuShortcuts.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Loc/Loc.h"
#include "Math/MathematicTypes/RGBA.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>

namespace
{
constexpr const char *kEventDefaultFolder = "Assets/JSON/UILayout/";
constexpr const char *kEventDefaultBox = "event_info_popup.json";
// Init compares the requested background with this name: a box made around a picture is dropped
// for the plain one when its picture fails to load.
constexpr const char *kEventImageBox = "event_info_popup_withImage.json";
// Centre of the main text below a fetched picture. The sub text follows 30 units lower, so at 58.
constexpr float kDownloadedTextY = 28.0f;
constexpr const char *kEventFontA = "verodizu_30_yellow_grey_stroke";
constexpr const char *kEventFontB = "verodizu_24";
constexpr const char *kEventFontC = "verodizu_30_black_stroke";

bool EventIsMultiplier(const std::string &type)
{
    return type == CVornSpecialEvents::MultiplierEvent::kEnergyType ||
           type == CVornSpecialEvents::MultiplierEvent::kMedallionsType ||
           type == CVornSpecialEvents::MultiplierEvent::kAdRewardsType;
}

// Multiplier events count as offers too, so they get the countdown and the store button. The store
// item sale is also an offer, which is why Init tests for it before asking this.
bool EventIsOffer(const std::string &type)
{
    return EventIsMultiplier(type) || type == CVornSpecialEvents::IAPSaleEvent::kType ||
           type == CVornSpecialEvents::StoreItemIAPSaleEvent::kType;
}

std::string EventLineBreaks(const std::string &text) { return StringHelper::Replace(text, "<BR>", "\n"); }
}

CEventInfoPopup::CEventInfoPopup(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
    m_fullDimAlpha = kBackdropAlpha;
}

CEventInfoPopup::~CEventInfoPopup()
{
    // Uninit empties the list, so this loop only has work when the popup is destroyed without it.
    for (CBaseButton *button : m_buttons)
        RemoveButton(button);
}

// Server time in milliseconds, or 0 without a profile. The event lookups and the countdown share
// it, so the device's own clock plays no part in either.
std::int64_t CEventInfoPopup::ServerNow() const
{
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    return profile != nullptr ? profile->ServerNowMS() : 0;
}

CBaseScreen *CEventInfoPopup::FindOpenScreen(const std::string &name) const
{
    return m_pScreenManager != nullptr ? m_pScreenManager->FindChildScreen(name) : nullptr;
}

// Only the sign of x counts, because the button's width is known only once it exists. A negative x
// puts it left of the centre, a positive one right, and 0 in the middle. With a scaled width of
// 100 the centres are -70 and 70, which leaves a gap of 40 between the two buttons.
void CEventInfoPopup::MakeButton(const std::string &name, const std::string &label, float x, float y)
{
    SSpriteInfo *normal = m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "unlock_button_small") : nullptr;
    SSpriteInfo *pressed = m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "unlock_button_small_pressed") : nullptr;
    auto *button = new CSpriteChangeButton(m_pInput, name, normal, pressed, nullptr, PopupParts::kClickSound, true, 0.0f, 0.0f);
    button->AddDelegate({0xF, eButtonEvent_Clicked, this});
    m_contentRoot->AddChild(button);
    IButtonDelegate::AddButton(button);
    // Kept apart from the content tree so that Uninit and the destructor can take each button off
    // the delegate again.
    m_buttons.push_back(button);
    const float half = button->GetScaledWidth() * 0.5f;
    button->SetPosition(x < 0.0f ? -(half + 20.0f) : (x > 0.0f ? half + 20.0f : 0.0f), y);
    CTextObject *text = PopupParts::MakeText(m_pFontManager, kEventFontA, label, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    text->SetPosition(0.0f, -6.0f);
    button->AddChild(text);
    // Uninit unregisters by literal names, so the name of a new button must be added to its list
    // as well.
    RegisterText("button_" + name, text);
}

void CEventInfoPopup::Init(IScreenData *data)
{
    auto *record = dynamic_cast<SEventInfoPopupData *>(data);
    // Stands in when the data is null or of another type, so the code below can read info without
    // further checks.
    const SEventInfoPopupData empty;
    const SEventInfoPopupData &info = record != nullptr ? *record : empty;
    m_delegate = info.pButtonDelegate;
    m_eventType = info.sEventType;
    CSpecialEvents *events = CSpecialEvents::Instance();
    const std::int64_t now = ServerNow();
    CSpecialEvents::SpecialEvent *event = nullptr;
    // A given ID takes precedence; the type alone is used only when the ID is empty.
    if (events != nullptr)
        event = info.sEventID.empty() ? events->FindActiveEvent(m_eventType, now) : events->FindActiveEventByID(info.sEventID, now);
    if (event == nullptr)
    {
        QX_PRINT("EventInfoPopup tried to show, but the event is not active!!");
        // The base is initialised even on this path before the close is marked. Returning here
        // keeps the event unseen and leaves the countdown null, so Process has nothing to update.
        CPopupScreenBase::Init(data);
        MarkForClose(this);
        return;
    }
    // Saved as soon as the popup appears, so the seen mark does not depend on which button is
    // pressed, or on any press.
    if (CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr)
    {
        profile->SetEventSeen(event->id, true);
        profile->MarkDirty();
        profile->Save(m_pSystemPointers->m_pFileIO, nullptr);
    }
    // A negative end is raised to 0 before the cast; -1 would otherwise become
    // 18446744073709551615.
    m_endTime = static_cast<std::uint64_t>(std::max<std::int64_t>(event->end, 0));
    CPopupScreenBase::Init(data);

    for (const char *font : {"verodizu_30_grey_stroke", kEventFontB, kEventFontC, kEventFontA})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    // The sheet names come from the caller's data. One that fails the name check is skipped
    // without a message, and the rest are still requested.
    for (const std::string &sheet : info.vTextures)
        if (CVornSpecialEvents::IsPlainName(sheet))
            StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
    StartUsingAsset(CAssetBag::eAssetType_Texture, "lobby_screen");

    // Returns null, with the message logged, when the file name is empty or fails the name check,
    // or when loading fails. An empty folder means the default one.
    const auto load = [&](const std::string &folder, const std::string &file, const char *message) -> SCompoundSprite * {
        const std::string where = folder.empty() ? kEventDefaultFolder : folder;
        SCompoundSprite *found = nullptr;
        if (m_pTextureManager != nullptr && !file.empty() && CVornSpecialEvents::IsPlainName(file))
            found = m_pTextureManager->LoadCompound(where, file);
        if (found == nullptr)
            QX_PRINT(message, where.c_str(), file.c_str());
        return found;
    };
    SCompoundSprite *box = load(info.sBackgroundFolder, info.sBackgroundFile, "CEventInfoPopup::Init - Background file doesnt exist %s/%s");
    // Remembered before the fallback below replaces box, because the height of the text later
    // depends on whether the requested box was found.
    const bool ownBoxMissing = box == nullptr;
    SCompoundSprite *image = nullptr;
    if (!info.sImageFile.empty())
    {
        image = load(info.sImageFolder, info.sImageFile, "CEventInfoPopup::Init - Image file doesnt exist %s/%s");
        if (image == nullptr && info.sBackgroundFile == kEventImageBox)
            box = nullptr;
    }
    if (box == nullptr && m_pTextureManager != nullptr)
        box = m_pTextureManager->LoadCompound(kEventDefaultFolder, kEventDefaultBox);
    auto *boxSprite = new CCompoundSprite(info.vBackgroundPos, box, nullptr);
    m_contentRoot->AddChild(boxSprite);
    // Holds the layout at its first frame, so an animated box stands still.
    if (boxSprite->GetAnimation() != nullptr)
        boxSprite->FreezeAtTime(0.0f);
    // h is half the height but w the full width. Positions count from the centre with y growing
    // downwards: for a box 300 high h is 150, so h - 25 puts the buttons at 125, near the bottom,
    // and 40 - h puts the countdown at -110, near the top.
    const float h = boxSprite->GetScaledHeight() * 0.5f;
    const float w = boxSprite->GetScaledWidth();

    const bool arena = m_eventType == CVornSpecialEvents::LimitedTimeRoomEvent::kType;
    if (m_eventType == CVornSpecialEvents::StoreItemIAPSaleEvent::kType)
    {
        MakeButton("Later", "LATER", -1.0f, h - 25.0f);
        MakeButton("BuyNow", "BUY NOW!", 1.0f, h - 25.0f);
    }
    else if (EventIsOffer(m_eventType))
    {
        MakeButton("Later", "LATER!", -1.0f, h - 25.0f);
        MakeButton("GoToStore", "GO TO STORE", 1.0f, h - 25.0f);
    }
    else if (arena)
    {
        MakeButton("Later", "LATER!", -1.0f, h - 50.0f);
        MakeButton("EnterBattle", "ENTER BATTLE", 1.0f, h - 50.0f);
        // If the event is not of this class the room stays empty, and OpenArena then leaves the
        // menu as it is.
        if (auto *room = dynamic_cast<CVornSpecialEvents::LimitedTimeRoomEvent *>(event))
            m_arenaRoom = room->roomID;
    }
    else
        MakeButton("OK", "OK!", 0.0f, h - 35.0f);

    // The text set here is a placeholder; Process replaces it on its first pass with the time left
    // or the last-chance line.
    if (EventIsOffer(m_eventType) || arena)
    {
        m_countdown = PopupParts::MakeText(m_pFontManager, kEventFontB, arena ? "Event Ends: 7d 0h 0m" : "Offer Ends: 7d 0h 0m",
                                           SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        m_countdown->SetPosition(0.0f, 40.0f - h);
        m_countdown->SetScale(0.9f, 0.9f);
        m_contentRoot->AddChild(m_countdown);
        RegisterText("countdown", m_countdown);
    }
    if (EventIsMultiplier(m_eventType))
        if (auto *multiplier = dynamic_cast<CVornSpecialEvents::MultiplierEvent *>(event))
        {
            CTextObject *times = PopupParts::MakeText(m_pFontManager, kEventFontC, "x" + std::to_string(multiplier->multiplier),
                                                      SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
            times->SetPosition(128.0f, -38.0f);
            m_contentRoot->AddChild(times);
            RegisterText("multiplier", times);
        }
    // Only plain notices draw the picture. For an offer or an arena a given image file is still
    // loaded above, where its absence can change the box.
    if (!EventIsOffer(m_eventType) && !arena && image != nullptr)
    {
        auto *picture = new CCompoundSprite(info.vImagePos + CVec2(0.0f, -35.0f), image, nullptr);
        picture->SetScale(info.vImageScale.x, info.vImageScale.y);
        if (picture->GetAnimation() != nullptr)
            picture->FreezeAtTime(0.0f);
        m_contentRoot->AddChild(picture);
    }
    // A picture file that loaded wins over the fetched one, which is used only for a plain notice
    // whose image is null.
    const bool downloaded = !EventIsOffer(m_eventType) && !arena && image == nullptr && !info.sDownloadedImage.empty();
    if (downloaded)
    {
        auto *picture = new CDownloadedSprite(info.sDownloadedImage, m_pSystemPointers, nullptr);
        picture->SetPosition(info.vImagePos);
        picture->SetScale(info.vImageScale.x, info.vImageScale.y);
        m_contentRoot->AddChild(picture);
        m_downloadedPicture = picture;
    }
    // A fetched picture sits above the text, which moves up from the buttons to make room for three lines.
    const float base = downloaded ? kDownloadedTextY
                       : (!EventIsOffer(m_eventType) && !arena && image == nullptr && ownBoxMissing) ? -40.0f
                                                                                                    : 53.0f;

    CTextObject *title = PopupParts::MakeText(m_pFontManager, kEventFontA, info.sTitle, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    title->SetPosition(info.vTitlePos + CVec2(0.0f, 5.0f - h));
    title->SetScale(info.vTitleScale.x, info.vTitleScale.y);
    m_contentRoot->AddChild(title);
    RegisterText("title", title);
    CTextObject *text = PopupParts::MakeText(m_pFontManager, kEventFontA, EventLineBreaks(info.sText), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    text->SetColour(CRGBA(255, 255, 255, 255));
    text->SetWrapWidth(true, 0.9f * w);
    text->SetPosition(info.vTextPos + CVec2(0.0f, base));
    text->SetScale(info.vTextScale.x, info.vTextScale.y);
    m_contentRoot->AddChild(text);
    RegisterText("text", text);
    CTextObject *sub = PopupParts::MakeText(m_pFontManager, kEventFontB, EventLineBreaks(info.sSubText), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    sub->SetWrapWidth(true, 0.75f * w);
    // Follows the main text at a fixed distance: a base of 53 gives 83, 28 gives 58, and -40 gives
    // -10.
    sub->SetPosition(0.0f, base + 30.0f);
    sub->SetScale(0.9f, 0.9f);
    m_contentRoot->AddChild(sub);
    RegisterText("subtext", sub);
}

void CEventInfoPopup::Uninit()
{
    for (CBaseButton *button : m_buttons)
        RemoveButton(button);
    m_buttons.clear();
    // Covers the names of every layout Init can build, though one popup registers only some of
    // them.
    for (const char *name : {"countdown", "multiplier", "title", "text", "subtext", "button_Later", "button_GoToStore",
                             "button_BuyNow", "button_EnterBattle", "button_OK"})
        UnregisterText(name);
    // Both point into the content tree, so they are cleared before the base takes the popup down.
    m_countdown = nullptr;
    m_downloadedPicture = nullptr;
    CPopupScreenBase::Uninit();
}

void CEventInfoPopup::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    // A popup closed before it was built has no content.
    if (!m_contentRoot)
        return;
    m_contentRoot->ProcessAll(static_cast<float>(time.elapsed));
    if (m_countdown != nullptr)
    {
        const bool arena = m_eventType == CVornSpecialEvents::LimitedTimeRoomEvent::kType;
        // Signed: an end in the past reads as no time left.
        const std::int64_t left = static_cast<std::int64_t>(m_endTime) - ServerNow();
        // Stays as the text once less than a millisecond is left. An arena then also asks to
        // close, while an offer remains open until the player leaves it.
        std::string text = "LAST CHANCE!";
        if (left < 1)
            m_closeRequested = m_closeRequested || arena;
        else
        {
            const CLoc *loc = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pLoc : nullptr;
            // Milliseconds become whole seconds, rounded down and capped to fit an int: 90,500
            // left gives 90, and 999 gives 0.
            const int seconds = static_cast<int>(std::min<std::int64_t>(left / 1000, INT32_MAX));
            const std::string duration = loc != nullptr ? loc->FormatDuration(seconds, true, 2) : std::to_string(seconds) + "s";
            text = (arena ? "Event Ends : " : "Limited Time Offer : ") + duration;
        }
        // The text is set only when it differs, so frames within the same second leave the text
        // object alone.
        if (m_countdown->GetText() != text)
            m_countdown->SetText(text);
    }
    // A request made while the popup is still opening is kept and takes effect once it is fully
    // open.
    if (GetPopupState() == ePopup_Open && m_closeRequested)
        SetPopupState(ePopup_Closing);
}

void CEventInfoPopup::HandleInput(const GameTime &)
{
    if (GetPopupState() == ePopup_Open)
        ProcessButtons(this);
}

// Closes without going through ButtonPressed, so the delegate is not told. Returning true marks
// the key as used.
bool CEventInfoPopup::HandleBackButton()
{
    SetPopupState(ePopup_Closing);
    return true;
}

void CEventInfoPopup::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (m_delegate)
        m_delegate->ButtonPressed(button, info);
    const std::string name = button != nullptr ? button->GetName() : std::string();
    // Closing starts before any other screen is opened. "Later" and "OK" match none of the names
    // below and do no more than this.
    SetPopupState(ePopup_Closing);
    if (name == "BuyNow")
        OpenTowersShop();
    else if (name == "GoToStore")
        OpenStore();
    else if (name == "EnterBattle")
        OpenArena();
}

// An open room selection is asked to close into the store, with itself as the screen to return to.
// Otherwise the main menu's shortcut is used, and with neither open nothing happens.
void CEventInfoPopup::OpenStore()
{
    auto data = std::make_unique<SStoreScreenData>();
    if (auto *roomSelect = dynamic_cast<CMainMenuSubScreen *>(FindOpenScreen("RoomSelectScreen")))
    {
        data->sReturnScreen = "RoomSelectScreen";
        // CloseToScreen takes the pointer itself as an lvalue of the base type, so the data first
        // moves into a named base pointer.
        std::unique_ptr<IScreenData> request = std::move(data);
        roomSelect->CloseToScreen("StoreScreen", request);
    }
    else if (FindOpenScreen("MainMenuScreen") != nullptr)
        MenuShortcuts::OpenSubScreen("Store", kSlideDownToSubScreen, std::move(data));
}

void CEventInfoPopup::OpenArena()
{
    if (FindOpenScreen("MainMenuScreen") == nullptr)
        return;
    CRoomDataList *rooms = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pRoomList : nullptr;
    const RoomInfo *room = rooms != nullptr && !m_arenaRoom.empty() && rooms->HasInfo(m_arenaRoom) ? rooms->GetInfo(m_arenaRoom, false) : nullptr;
    // Without its room the arena cannot be entered; the menu stays as it is.
    if (room == nullptr || FindOpenScreen("RoomSelectScreen") != nullptr)
        return;
    auto data = std::make_unique<SMatchMakingScreenData>();
    data->iGameMode = room->gameMode;
    data->sRoomName = m_arenaRoom;
    // The clamp keeps the cast within modes 0 to 5, so a mode of 9 is named like 5. The screen
    // data above still carries the room's own number.
    const std::string hit = GameTypeToString(static_cast<eGameType>(std::clamp(room->gameMode, 0, 5))) + "Mode";
    MenuShortcuts::OpenSubScreen(hit, kDarkenToSubScreen, std::move(data));
}

// Finds the sale again at the time of the press. If it ended while the popup was open, the lookup
// gives null and the popup just closes.
void CEventInfoPopup::OpenTowersShop()
{
    if (m_eventType != CVornSpecialEvents::StoreItemIAPSaleEvent::kType || CSpecialEvents::Instance() == nullptr)
        return;
    auto *sale = dynamic_cast<CVornSpecialEvents::StoreItemIAPSaleEvent *>(
        CSpecialEvents::Instance()->FindActiveEvent(m_eventType, ServerNow()));
    CPremiumItemsManager *items = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pPremiumItemsManager : nullptr;
    if (sale == nullptr || items == nullptr)
        return;
    auto data = std::make_unique<STowersShopScreenData>();
    // The sale names a store product; the item data translates it into the tower whose page should
    // open. Without a tower name there is no page to go to.
    data->sTowerName = items->GetItemCostDataByProductId(sale->storeID, true).TowerType;
    if (data->sTowerName.empty())
        return;
    if (auto *roomSelect = dynamic_cast<CMainMenuSubScreen *>(FindOpenScreen("RoomSelectScreen")))
    {
        std::unique_ptr<IScreenData> request = std::move(data);
        roomSelect->CloseToScreen("TowersShopScreen", request);
    }
    else if (FindOpenScreen("MainMenuScreen") != nullptr)
        MenuShortcuts::OpenSubScreen("TowerDeepLink", kSlideDownToSubScreen, std::move(data));
}
