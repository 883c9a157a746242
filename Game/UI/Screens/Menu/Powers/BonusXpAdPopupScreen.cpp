/*
 * Builds the offer in Init and then runs it on two flags, m_watching and m_paid. A press enters
 * through ButtonPressed; a flashing button waits in m_pending until Process passes its name to
 * HandleButton, while a plain button is handled at once. WatchAd sets m_watching and subscribes to
 * the two advert events, and a matching reward event leads to Pay, which credits the profile.
 * StopWatching takes back what WatchAd set up, so a reward that arrives afterwards pays nothing.
 * Closing is left to AdFinished, CAdWillNotShow, the back button or a missing advert service, not
 * to Pay.
 */
#include "Game/UI/Screens/Menu/Powers/BonusXpAdPopupScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/App/AdHandler.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/NineSliceFrames.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/UI/Widgets/XPDisplayObject.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/Definitions/Settings/PowersSettings.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/NineSlice.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Platform/Shared/AdManager.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr const char *kBonusShared = "shared_sheet";
constexpr const char *kBonusLobby = "lobby_screen";
constexpr const char *kBonusLineFont = "verodizu_30_grey_stroke";
constexpr const char *kBonusLayoutFolder = "Assets/JSON/UILayout/Lobby Screen/";
constexpr PopupParts::SLocalText kBonusTitle = {"LOC_ID_393", "BONUS XP"};
constexpr PopupParts::SLocalText kBonusMessage = {"LOC_ID_394", "Watch an advert for bonus XP!"};

struct SCategoryLabel
{
    std::uint64_t category;
    const char *label;
};
// A category needs an entry here to get its own label; without one Init asserts and shows the line
// as "XP: +".
constexpr SCategoryLabel kCategoryLabels[] = {
    {2, "Track XP: +"}, {3, "Tower XP: +"}, {4, "Zorb XP: +"}, {5, "Sabotage XP: +"}, {6, "Eco XP: +"},
};

// Searches the table in order and gives null for a category without an entry, which the caller
// must test: 4 gives "Zorb XP: +", 9 gives null.
const char *LabelFor(std::uint64_t category)
{
    for (const SCategoryLabel &entry : kCategoryLabels)
        if (entry.category == category)
            return entry.label;
    return nullptr;
}

// Caps the value at the largest signed number before the cast, since a larger one would come out
// negative: 9223372036854775808 becomes 9223372036854775807, and 250 stays 250.
std::int64_t ToSigned(std::uint64_t value)
{
    return static_cast<std::int64_t>(std::min<std::uint64_t>(value, std::numeric_limits<std::int64_t>::max()));
}
} // namespace

BonusXpAdPopupScreen::BonusXpAdPopupScreen(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
    m_fullDimAlpha = 120.0f;
    // The popup listens from construction on, so AdFinished can be called before it has asked for
    // an advert; the flags tested there cover that case.
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pAdManager != nullptr)
        IAdListener::Register(m_pSystemPointers->m_pAdManager->GetListeners());
}

// Ends the subscriptions and the listener registration first, so that neither can call into a
// destroyed popup. Uninit empties m_buttons, so the loop has work only when the popup goes without
// it.
BonusXpAdPopupScreen::~BonusXpAdPopupScreen()
{
    StopWatching();
    IAdListener::Register(nullptr);
    for (CBaseButton *button : m_buttons)
        RemoveButton(button);
}

void BonusXpAdPopupScreen::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    StartUsingAsset(CAssetBag::eAssetType_Texture, kBonusShared);
    StartUsingAsset(CAssetBag::eAssetType_Texture, kBonusLobby);
    for (const char *font : {PopupParts::kBodyFont, PopupParts::kTitleFont, kBonusLineFont})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    const auto *record = dynamic_cast<const BonusXpAdPopupScreenData *>(data);
    // Null data and data of another type both end here as null. The popup then has no buttons and
    // no tap area, which the later methods must tolerate.
    if (record == nullptr)
    {
        QX_PRINT("Bad screen data");
        MarkForClose(this);
        return;
    }
    m_universalXP = record->universalXP;
    m_multiplier = record->multiplier;
    m_categoryXP = record->categoryXP;

    const auto frame = [this](const char *sheet, const std::string &name) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, name) : nullptr;
    };
    const auto text = [this](const char *font, const std::string &value, SPRITE_ALIGNMENT vertical) {
        return PopupParts::MakeText(m_pFontManager, font, value, SPRITE_ALIGNMENT_CENTRE, vertical);
    };
    // The delegate brings the click to ButtonPressed, and m_buttons remembers the button so that
    // Uninit and the destructor can remove it again.
    const auto addButton = [this](CBaseButton *button) {
        button->AddDelegate({0xF, eButtonEvent_Clicked, this});
        AddButton(button);
        m_buttons.push_back(button);
    };

    m_contentRoot->AddChild(CreateCornerFrame(m_pTextureManager, kBonusShared, "notes_", 0.0f, -12.0f, 320.0f, 160.0f));
    m_contentRoot->AddChild(CreateNineSliceFrame(m_pTextureManager, kBonusLobby, "recess_light_blue", 0.0f, -12.0f, 302.0f, 142.0f));
    CNineSlice *adsBox = CreateNineSliceFrame(m_pTextureManager, kBonusLobby, "recess_blue", 64.0f, 26.0f, 78.0f, 32.0f);
    // The scale shrinks the 78 by 32 box to 62.4 by 25.6 units; the text of the adverts left is
    // placed on the same centre, (64, 26).
    adsBox->SetScale(0.8f, 0.8f);
    m_contentRoot->AddChild(adsBox);

    auto *close = new CSpriteButton(m_pInput, "Close", frame(kBonusLobby, "small_round_button"), false, 0.0f, 0.0f);
    close->SetScale(1.2f, 1.2f);
    // The scale must be set before this line, because the position uses the scaled width: a width
    // of 48 gives x = 24 - 162 = -138, which puts the left edge at -162.
    close->SetPosition(PopupParts::Snap(close->GetScaledWidth() / 2.0f - 162.0f), -84.0f);
    close->AddChild(new CSprite(frame(kBonusLobby, "white_close_icon")));
    m_contentRoot->AddChild(close);
    addButton(close);

    CTextObject *title = text(PopupParts::kTitleFont, PopupParts::LocalText(m_pLoc, kBonusTitle), SPRITE_ALIGNMENT_CENTRE);
    title->SetPosition(0.0f, -70.0f);
    m_contentRoot->AddChild(title);
    CTextObject *message = text(PopupParts::kBodyFont, PopupParts::LocalText(m_pLoc, kBonusMessage), SPRITE_ALIGNMENT_TOP);
    message->SetPosition(0.0f, -55.0f);
    m_contentRoot->AddChild(message);

    // One line per category in ascending order, then the universal XP.
    const boost::shared_ptr<CFont> lineFont =
        m_pFontManager != nullptr ? m_pFontManager->GetFont(kBonusLineFont) : boost::shared_ptr<CFont>();
    // Lines stand 17 units apart, starting at -22. With two categories they take -22 and -5, and
    // the universal line follows at 12.
    float y = -22.0f;
    const auto addLine = [&](const char *label, std::uint64_t xp) {
        CXPDisplayObject *line = CXPDisplayObject::Create(ToSigned(xp), 0, eValueDisplayType_WhiteGrouped,
                                                          CValueDisplay::kAlignLeft, label, lineFont, m_pSystemPointers, 0.0f);
        line->SetPosition(-95.0f, y);
        line->SetScale(0.8f, 0.8f);
        m_contentRoot->AddChild(line);
        // Keeps the unclamped number with its label, for example "Eco XP: +40", so GetLines can
        // tell what was listed without reading the display objects.
        m_lines.push_back(std::string(label) + std::to_string(xp));
        y += 17.0f;
    };
    for (const auto &[category, entry] : m_categoryXP)
    {
        const char *label = LabelFor(category);
        // An unknown category still gets a line, so the list matches what Pay will grant.
        if (label == nullptr)
        {
            QXAssert(false, ("Unhandled power category: " + std::to_string(category)).c_str());
            label = "XP: +";
        }
        addLine(label, entry.first);
    }
    addLine("Universal XP: +", m_universalXP);

    if (m_pTextureManager != nullptr)
    {
        // A layout that fails to load leaves the icon out and the rest of the popup is built as
        // usual.
        if (SCompoundSprite *box = m_pTextureManager->LoadCompound(kBonusLayoutFolder, "xp_icon_bonus.json"))
            m_contentRoot->AddChild(new CCompoundSprite(CVec2(64.0f, -14.0f), box, nullptr));
    }
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // Without a profile the text is "0 Left". A stored 3 gives "3 Left", and a negative count is
    // shown as the maximum from the settings.
    const std::int32_t adsLeft = profile != nullptr ? profile->m_social.XpInventory : 0;
    m_adsLeftText = std::to_string(adsLeft < 0 ? Powers::Settings::xp_ad_inventory_max : adsLeft) + " Left";
    CTextObject *left = text(PopupParts::kBodyFont, m_adsLeftText, SPRITE_ALIGNMENT_CENTRE);
    left->SetPosition(64.0f, 26.0f);
    m_contentRoot->AddChild(left);

    CFlashingButton *watch = PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, kBonusLayoutFolder,
                                                            "ad_boost_button.json", kWatchButton, this);
    watch->SetPosition(105.0f, 67.0f);
    CTextObject *yes = text(PopupParts::kTitleFont, "YES", SPRITE_ALIGNMENT_CENTRE);
    yes->SetPosition(-26.0f, 0.0f);
    watch->AddChild(yes);
    m_contentRoot->AddChild(watch);
    // Added by hand and not through addButton, because MakeFlashingButton was already given this
    // popup as the delegate and addButton would add it a second time.
    AddButton(watch);
    m_buttons.push_back(watch);

    // An object without a picture that marks the panel's touch area. As a child of the content
    // root it follows the root's position and scale, which IsInsideTapArea reads back.
    m_pTapArea = new CBasePositionableObject();
    m_pTapArea->SetPosition(3.0f, -1.0f);
    m_pTapArea->SetSize(kTapAreaWidth, kTapAreaHeight);
    m_contentRoot->AddChild(m_pTapArea);
}

void BonusXpAdPopupScreen::Uninit()
{
    // The pending click refers to one of the buttons, so it is dropped before they are removed and
    // the base class takes the screen down.
    m_pending.Clear();
    for (CBaseButton *button : m_buttons)
        RemoveButton(button);
    m_buttons.clear();
    // IsInsideTapArea treats null as "outside", so the pointer must not outlive the screen's
    // contents.
    m_pTapArea = nullptr;
    CPopupScreenBase::Uninit();
}

void BonusXpAdPopupScreen::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    if (m_contentRoot)
        m_contentRoot->ProcessAll(static_cast<float>(time.elapsed));
    // The held click is acted on here, after the tree has been processed for this frame. For the
    // YES button this is where WatchAd starts.
    if (CFlashingButton *finished = m_pending.TakeFinished(*this))
        HandleButton(finished->GetName());
}

// Works in world units from the area's current centre and scale. With the centre at (400, 300) and
// a scale of 1 the area spans x from 229 to 571 and y from 199 to 401, so x = 571 is outside. The
// absolute value keeps a mirrored scale from giving a negative half size.
bool BonusXpAdPopupScreen::IsInsideTapArea(const CVec2 &point) const
{
    if (m_pTapArea == nullptr)
        return false;
    const CVec3 centre = m_pTapArea->GetWorldPosition();
    const CVec2 scale = m_pTapArea->GetAccumulatedScale();
    const float halfWidth = std::fabs(kTapAreaWidth * scale.x) / 2.0f;
    const float halfHeight = std::fabs(kTapAreaHeight * scale.y) / 2.0f;
    return point.x > centre.x - halfWidth && point.x < centre.x + halfWidth && point.y > centre.y - halfHeight &&
           point.y < centre.y + halfHeight;
}

// Input is ignored while the popup opens or closes and while a flash is held, so a second press
// cannot overtake the first.
void BonusXpAdPopupScreen::HandleInput(const GameTime &time)
{
    if (GetPopupState() != ePopup_Open || m_pending.IsHolding())
        return;
    CPopupScreenBase::HandleInput(time);
    ProcessButtons(this);
    // The state is tested again because ProcessButtons may just have closed the popup or begun a
    // hold; without this the same touch could also count as a decline. The touch's start position
    // is used, so a drag that began inside does not close the popup.
    if (GetPopupState() == ePopup_Open && !m_pending.IsHolding() && m_pInput != nullptr &&
        m_pInput->IsTouchInState(0, CInput::eTouchState_Began) &&
        !IsInsideTapArea(m_pInput->GetTouchPos(0, CInput::eTouchValue_Start)))
        HandleBackButton();
}

// Shared by Close, a touch outside and the back button. Only a popup that has neither an advert
// under way nor a payment behind it records a decline.
bool BonusXpAdPopupScreen::HandleBackButton()
{
    if (GetPopupState() != ePopup_Open || m_pending.IsHolding())
        return false;
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (m_watching)
        // Asked for an advert that never came (the advert's own popup takes the input while it shows): leaving
        // is no decline, and nothing is paid after.
        StopWatching();
    else if (profile != nullptr && !m_paid)
    {
        // A negative server time is stored as 0, since casting it to unsigned would give a huge
        // timestamp.
        profile->m_social.XpLastDecline = static_cast<std::uint64_t>(std::max<std::int64_t>(profile->ServerNowMS(), 0));
        ++profile->m_social.XpDeclinedGames;
        profile->MarkDirty();
        SaveProfile();
    }
    SetPopupState(ePopup_Closing);
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
    return true;
}

// YES is held for its flash and handled later from Process; Close does not flash and is handled
// within this call. A click during a hold is dropped.
void BonusXpAdPopupScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (info.event != eButtonEvent_Clicked || button == nullptr || m_pending.IsHolding())
        return;
    if (!PopupParts::HoldUntilFlashed(button, m_pending))
        HandleButton(button->GetName());
    // Clears the touch that made the click so it is not read again, for example as a touch outside
    // the panel.
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
}

void BonusXpAdPopupScreen::HandleButton(const std::string &name)
{
    if (name == "Close")
        HandleBackButton();
    else if (name == kWatchButton)
        WatchAd();
}

// Does nothing when an advert is already asked for or paid, so there is one request at a time.
// Without an ad handler or event manager no reward could arrive, and the popup closes.
void BonusXpAdPopupScreen::WatchAd()
{
    if (m_watching || m_paid || GetPopupState() != ePopup_Open)
        return;
    C_AdHandler *ads = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pAdHandler : nullptr;
    if (ads == nullptr || m_pEventManager == nullptr)
    {
        SetPopupState(ePopup_Closing);
        return;
    }
    // The flag and both subscriptions come before the request, so an answer sent from within
    // ShowRewardedAdPopup is already accepted.
    m_watching = true;
    CObserver<CAdRewardEvent>::Subscribe(m_pEventManager);
    CObserver<CAdWillNotShow>::Subscribe(m_pEventManager);
    ads->ShowRewardedAdPopup(kAdReward, kAdTag);
}

// Also called from the destructor when nothing was subscribed. It leaves m_paid alone, so a paid
// popup cannot ask for another advert.
void BonusXpAdPopupScreen::StopWatching()
{
    m_watching = false;
    // Unsubscribes from the manager the observer itself recorded, which does not depend on
    // m_pEventManager still being set.
    CObserver<CAdRewardEvent>::Unsubscribe(CObserver<CAdRewardEvent>::GetSubscribedManager());
    CObserver<CAdWillNotShow>::Unsubscribe(CObserver<CAdWillNotShow>::GetSubscribedManager());
}

void BonusXpAdPopupScreen::HandleEvent(CAdRewardEvent *event, bool &)
{
    // Only the advert this popup asked for pays, once, and only a reward of some amount.
    if (event == nullptr || !m_watching || m_paid || event->m_rewardType != kAdReward || event->m_placement != kAdTag ||
        event->m_amount == 0)
        return;
    Pay();
}

// Without m_watching the event belongs to a request made elsewhere or already given up, and the
// popup stays as it is.
void BonusXpAdPopupScreen::HandleEvent(CAdWillNotShow *, bool &)
{
    if (!m_watching)
        return;
    StopWatching();
    SetPopupState(ePopup_Closing);
}

// A failed advert closes the popup just as a finished one does. m_paid is tested too because Pay
// has already cleared m_watching when the reward comes first. When it has not come yet, m_watching
// must stay set here, or the reward handler would refuse it.
void BonusXpAdPopupScreen::AdFinished(bool)
{
    // The reward event of a paid advert is queued before its end, so it still reaches the closing popup.
    if (m_watching || m_paid)
        SetPopupState(ePopup_Closing);
}

void BonusXpAdPopupScreen::Pay()
{
    // Set before anything is granted, so a second reward event is refused even when the profile is
    // missing and nothing could be credited.
    m_paid = true;
    StopWatching();
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr)
        return;
    SProfileSocial &social = profile->m_social;
    // The count stops at zero: 1 becomes 0, and 0 stays 0.
    if (social.XpInventory > 0)
        --social.XpInventory;
    // The watch is counted when it pays, not when it is asked for.
    social.XpGames = 0;
    social.XpLastWatch = static_cast<std::uint64_t>(std::max<std::int64_t>(profile->ServerNowMS(), 0));
    social.XpDeclinedGames = 0;
    CPowerTreesModule &trees = profile->m_powerTrees;
    // The amounts are those copied from the record in Init, so the player gets what the lines
    // promised, capped by ToSigned.
    trees.AddXP(ToSigned(m_universalXP));
    for (const auto &[category, entry] : m_categoryXP)
        trees.AddPowerXPForCategory(category, ToSigned(entry.first));
    profile->MarkDirty();
    SaveProfile();

    // The system pointers need no test here, because the profile came from them and is not null.
    CPowerFactory *powers = m_pSystemPointers->m_pPowerFactory;
    // Logs one event per grant. The multiplier is cut to a whole number, so 2.75 is reported as
    // "2".
    const auto report = [](const std::string &category, std::uint64_t xp, float multiplier) {
        AnalyticsEventBuilder event("earnedPowerXP");
        event.AddAnalyticsString("category", category)
            .AddAnalyticsString("xp", std::to_string(ToSigned(xp)))
            .AddAnalyticsString("win", "1")
            .AddAnalyticsString("reason", "ad_for_bonus_xp")
            .AddAnalyticsString("multiplier", std::to_string(static_cast<std::int64_t>(std::trunc(multiplier))));
        QFAnalytics::Instance()->LogEvent(event, true, 0, 2);
    };
    report("Universal", m_universalXP, m_multiplier);
    for (const auto &[category, entry] : m_categoryXP)
        report(powers != nullptr ? powers->FlagToString(FlagNames::kPowerTable_PowerCategory, category) : std::string(),
               entry.first, entry.second);
    // Sent last, so whoever handles it finds the XP already in the profile.
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new CBonusXpFromAdEvent(m_universalXP, m_multiplier, m_categoryXP));
}

// A failed save is only printed. Both callers mark the profile dirty first, which is what the
// message relies on.
void BonusXpAdPopupScreen::SaveProfile()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile != nullptr && !profile->Save(m_pSystemPointers->m_pFileIO, nullptr))
        QX_PRINT("The profile could not be saved yet; it stays marked for saving");
}
