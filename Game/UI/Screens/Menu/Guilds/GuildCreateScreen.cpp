/*
 * Runs the popup in which a player names a new clan, picks its status and symbol, and has it
 * created for medallions, with an owned premium, or by buying that premium in the store. The rules
 * sit in the NGuildCreate functions, which work on plain values; the screen gathers live state,
 * asks them, and acts on the answer. A create press goes through CheckCreate to CreateClan, and
 * the clan is charged for and recorded only when the server's result event reports success. Each
 * server request subscribes its observer just before the call, while a store purchase is finished
 * later from Process. The busy state ties these steps together: while it is set, button presses
 * are dropped.
 */
#include "Game/UI/Screens/Menu/Guilds/GuildCreateScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/AppClass.h"
#include "Events/EventManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Store/ProductCatalogue.h"
#include "Game/Profile/GuildSettings.h"
#include "Game/Social/Guilds/ChatSystemManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/GuildSymbolDisplay.h"
#include "Game/UI/Widgets/NineSliceFrames.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/UI/Screens/Menu/Account/AccountPopupParts.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/Guilds/ClanTitleBanner.h"
#include "Game/UI/Screens/Menu/Guilds/GuildInfoScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildSymbolCreatorScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildTOCScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/Store/ClubJoinPopup.h"
#include "Game/UI/Screens/Menu/Store/StorePurchaseStart.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Objects/NineSlice.h"
#include "Input/Input.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/ProfanityFilter/ProfanityFilter.h"

#include <algorithm>

namespace GuildCreateParts
{
constexpr const char *kCreateSheet = "clans_sheet";
constexpr const char *kCreateTitleFont = "verodizu_30_black_stroke";
constexpr const char *kCreateLabelFont = "verodizu_20_black_stroke";
constexpr const char *kCreateButtonFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kCreateFolder = "Assets/JSON/UILayout/Clans/";
constexpr const char *kCreateFailed = "Clan creation failed.";
constexpr float kCreateChildPriority = -10.0f;
constexpr float kCreateSymbolPriority = -20.0f;
constexpr float kCreateClubPriority = -1.0f;
const CRGBA kCreateRed(233, 0, 0, 255);

// Kept outside the screen so that the wait between two creations survives closing and reopening
// the popup. It is not stored anywhere here, so it starts at 0 with each run of the program.
std::int64_t g_lastCreationMS = 0;
} // namespace GuildCreateParts

namespace CParts = GuildCreateParts;

namespace NGuildCreate
{
bool IsBlank(const std::string &text)
{
    // all_of is true for an empty range, so an empty name is blank as well. Only space, tab,
    // newline and carriage return count; any other character makes the name non-blank.
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// The first rule that matches decides, so the order sets which message the player sees. A blank
// name is also never approved, and testing it first yields the specific prompt rather than the
// general refusal. Payment is looked at last, after everything that would refuse the clan however
// it is paid for.
ECreate CheckCreate(const SCreateCase &c)
{
    if (IsBlank(c.name))
        return ECreate::BlankName;
    // An unapproved name and a creation too soon after the last one share this answer. The bound
    // is inclusive: with a last creation at 1000 and a timeout of 500, a press at 1500 is refused
    // and one at 1501 passes.
    if (!c.approved || c.lastCreationMS + static_cast<std::int64_t>(c.timeoutMS) >= c.nowMS)
        return ECreate::TryLater;
    if (c.clubRequired && !c.hasClub)
        return ECreate::ClubAccess;
    // Holding exactly the price is enough: 500 medallions at a price of 500 gives WithMedallions,
    // 499 gives TooFewMedallions. This branch always returns, so the rules below concern the
    // purchase button alone.
    if (c.medallionButton)
        return c.medallions < c.price ? ECreate::TooFewMedallions : ECreate::WithMedallions;
    // An owned premium is used before the store is considered, so a player who already has one is
    // not sold another, and creation works even when the store is not ready.
    if (c.ownsPremium)
        return ECreate::WithPremium;
    return c.storeReady && c.productListed ? ECreate::Purchase : ECreate::StoreUnavailable;
}

// Lays out the create buttons from two facts. A player without the premium and with a known price
// gets both, at -75 and 75, and the purchase button shows its price to set the two apart. An owner
// of the premium sees just the purchase button, centred at 0 and without a price, since nothing is
// to be bought. With no known price, a player without the premium sees just the medallion button,
// also centred.
SButtons ButtonsFor(bool ownsPremium, bool priceKnown)
{
    SButtons buttons;
    buttons.medallions = !ownsPremium;
    buttons.purchase = priceKnown;
    const bool both = buttons.medallions && buttons.purchase;
    buttons.medallionsX = both ? -75.0f : 0.0f;
    buttons.purchaseX = both ? 75.0f : 0.0f;
    buttons.purchasePrice = both;
    return buttons;
}

// The returned text and the approved flag always agree: the text is empty exactly when approved is
// true. The flag is cleared first, so each early return leaves the name refused.
std::string NameCheckText(bool notPermitted, bool profane, bool available, bool &approved)
{
    approved = false;
    // A forbidden name is reported as such even if it is also taken, because the availability test
    // comes second.
    if (notPermitted || profane)
        return "This name is not permitted.";
    if (!available)
        return "This name is not available.";
    approved = true;
    return "";
}

// Compares the newest local history entry with the clan the server reports and says what must
// change, without changing anything itself. If the newest entry is an open A and the server says
// B, A is closed and B added. If it is B but already left, B is added again as a new stay. If it
// is an open B, nothing is done.
SHistoryRepair RepairHistory(const SGuildMembership *newest, bool inClan, const std::string &clanID)
{
    SHistoryRepair repair;
    // A leave time of 0 marks a membership that has not ended.
    const bool open = newest != nullptr && newest->leaveMS == 0;
    if (!inClan)
    {
        // Out of any clan, the one possible mismatch is an entry still open; nothing is ever added
        // here.
        repair.close = open;
        return repair;
    }
    if (newest == nullptr || (newest->id == clanID && open))
        return repair;
    repair.close = newest->id != clanID && open;
    repair.add = true;
    return repair;
}

// Flattens the clan into text pairs for the analytics event. The medallion figure is whatever
// balance the caller passes, and the creation handler passes the one left after the charge.
std::vector<std::pair<std::string, std::string>> CreateClanParameters(const NGuild::SGuildInfo &clan, bool premium,
                                                                      std::uint64_t medallions)
{
    return {{"clan_id", clan.sGuildID},
            {"clan_name", clan.sGuildName},
            {"clan_status", NGuild::StatusToDisplayText(clan.eStatus)},
            {"max_members", std::to_string(clan.iMaxMembers)},
            {"iap_purchase", premium ? "1" : "0"},
            {"medallion_count", std::to_string(medallions)}};
}

std::int64_t LastCreationMS() { return CParts::g_lastCreationMS; }
void SetLastCreationMS(std::int64_t ms) { CParts::g_lastCreationMS = ms; }
} // namespace NGuildCreate

CGuildCreateScreen::CGuildCreateScreen(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    m_fullDimAlpha = 200.0f;
    AddFlags(eFlag_BlocksInput);
}

CGuildCreateScreen::~CGuildCreateScreen() { StopListening(); }

// Subscribing to a null manager is how an observer is detached here. Both Uninit and the
// destructor call this, so it has to bear being run twice; clearing the delegate flag at the end
// keeps the second run from removing the store delegate again.
void CGuildCreateScreen::StopListening()
{
    CObserver<NGuild::CCheckGuildNameResultEvent>::Subscribe(nullptr);
    CObserver<NGuild::CCreateGuildResultEvent>::Subscribe(nullptr);
    CObserver<NGuild::CLocalGuildInfoModifiedEvent>::Subscribe(nullptr);
    CObserver<NGuild::CGetMemberGuildEvent>::Subscribe(nullptr);
    CObserver<CQueuedPurchasesCompleted>::Subscribe(nullptr);
    if (m_storeDelegate && m_pSystemPointers != nullptr && m_pSystemPointers->m_pStoreInterface != nullptr)
        m_pSystemPointers->m_pStoreInterface->RemoveDelegate(this);
    m_storeDelegate = false;
}

// Builds one create button and enters it in three places: m_buttons, so Uninit can unregister it;
// the screen's own button list; and the content root, whose children Uninit deletes. The name
// matters beyond lookup, because HandleButton and PressCreate choose their action from parts of
// it.
CSpriteChangeButton *CGuildCreateScreen::MakeCreateButton(const std::string &name, float x, float y)
{
    const auto sprite = [this](const char *file) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(CParts::kCreateSheet, file) : nullptr;
    };
    auto *button = new CSpriteChangeButton(m_pInput, name, sprite("clans_bottom_button"),
                                           sprite("clans_bottom_button_pressed"), nullptr, PopupParts::kClickSound,
                                           false, x, y);
    // Two side by side fit the panel.
    const float width = button->GetWidth();
    // Caps the button at 140 wide and at 1.5 times its size. An 80 wide sprite would allow 1.75
    // and is held to 1.5, giving 120; a 200 wide one gets 0.7, giving 140. With centres 150 apart,
    // two full-width buttons keep a gap of 10. A width of 0, as with a missing sprite, skips the
    // division.
    const float scale = width > 0.0f ? std::min(1.5f, 140.0f / width) : 1.5f;
    button->SetScale(scale, scale);
    button->AddDelegate({0xF, eButtonEvent_Clicked, this});
    m_buttons.push_back(button);
    AddButton(button);
    m_contentRoot->AddChild(button);
    return button;
}

void CGuildCreateScreen::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    // Without a content root nothing below is built, so the widget pointers are not set by this
    // call.
    if (!m_contentRoot)
        return;
    for (const char *font : {CParts::kCreateTitleFont, CParts::kCreateLabelFont, CParts::kCreateButtonFont})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    for (const char *sheet : {"lobby_screen", CParts::kCreateSheet})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // The clan starts with a random symbol, so a player who never opens the symbol creator still
    // submits one. The unlocked components come from the profile, or from an empty list when there
    // is none.
    NGuild::RandomiseSymbol(m_newGuild.sCustomData.sSymbol,
                            profile != nullptr ? profile->m_social.UnlockedGuildSymbolComponents
                                               : std::vector<std::string>());

    // The purchase is offered while the store knows the product's price.
    std::string price;
    CStoreInterface *store = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pStoreInterface : nullptr;
    // The price stays empty if the catalogue row, the store or the store's product entry is
    // absent, and an empty price is what later hides the purchase button.
    if (const ProductCatalogue::SProductRow *row = ProductCatalogue::FindProductByGenericName(NGuildCreate::kPremium))
        if (store != nullptr)
            if (const std::optional<SProductInfo> product = store->FindProductInfo(row->productId))
                price = product->price;
    m_priceKnown = !price.empty();
    // This value only settles the layout. PressCreate asks the profile again, because the premium
    // may have changed by the time a button is pressed.
    m_ownedPremium = profile != nullptr && profile->HasPremium(NGuildCreate::kPremium);

    SCompoundSprite *panelDefinition =
        m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(CParts::kCreateFolder, "clans_popup.json") : nullptr;
    auto *panel = new CCompoundSprite(CVec2(), panelDefinition, nullptr);
    m_contentRoot->AddChild(panel);
    // A panel without a size falls back to 320 by 220, so the rows below still spread out
    // sensibly. Positions are measured from the panel's centre: a height of 220 puts top at -110,
    // and a width of 320 puts left at -160.
    const float width = panel->GetScaledWidth() > 0.0f ? panel->GetScaledWidth() : 320.0f;
    const float height = panel->GetScaledHeight() > 0.0f ? panel->GetScaledHeight() : 220.0f;
    const float top = -height * 0.5f;
    const float left = -width * 0.5f;
    auto *banner = new CClanTitleBanner(m_pTextureManager, m_pFontManager, CParts::kCreateTitleFont, "CREATE CLAN");
    banner->SetY(top + 10.0f);
    m_contentRoot->AddChild(banner);
    RegisterText("title", banner->GetTitle());

    const auto label = [this](const std::string &text, float x, float y, SPRITE_ALIGNMENT align) {
        return AccountPopupParts::AddText(m_pFontManager, *m_contentRoot, CParts::kCreateLabelFont, text, align,
                                          SPRITE_ALIGNMENT_CENTRE, x, y);
    };
    const auto sprite = [this](const char *sheet, const char *file) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, file) : nullptr;
    };
    // The name row.
    label("Clan Name:", left + 100.0f, top + 50.0f, SPRITE_ALIGNMENT_RIGHT);
    if (CNineSlice *frame = CreateNineSliceFrame(m_pTextureManager, "lobby_screen", "recess_blue", 40.0f, top + 50.0f, 200.0f, 20.0f))
        m_contentRoot->AddChild(frame);
    auto *nameButton = new CColouredButton(m_pInput, kNameButton, false, 40.0f, top + 50.0f, 200.0f, 20.0f);
    // Alpha 0 keeps the button invisible over the recessed frame while it still takes the clicks
    // that open the name entry.
    nameButton->SetColourRGBA(200, 200, 200, 0, CColouredQuad::kAllCorners);
    nameButton->AddDelegate({0xF, eButtonEvent_Clicked, this});
    m_contentRoot->AddChild(nameButton);
    m_buttons.push_back(nameButton);
    AddButton(nameButton);
    // The name box is 200 wide and centred on 40, so its left edge is at -60; the extra 5 insets
    // the text to -55. The message below uses the same x to line up with it.
    m_pNameText = label(kNameHint, 40.0f - 100.0f + 5.0f, top + 50.0f, SPRITE_ALIGNMENT_LEFT);
    RegisterText("name", m_pNameText);
    m_pMessageText = label("", 40.0f - 100.0f + 5.0f, top + 50.0f + 23.0f, SPRITE_ALIGNMENT_LEFT);
    m_pMessageText->SetColour(CParts::kCreateRed);
    RegisterText("message", m_pMessageText);

    // The status row.
    label("Clan Status:", left + 100.0f, top + 95.0f, SPRITE_ALIGNMENT_RIGHT);
    // The boxes are drawn as Open ticked without going through SetStatus, so the starting value of
    // m_status has to be OPEN for the picture and the submitted status to agree.
    m_pOpenBox = new CSpriteButton(m_pInput, kOpenButton, sprite(CParts::kCreateSheet, "clans_tick_box_on"), true, -30.0f, top + 95.0f);
    m_pFilteredBox =
        new CSpriteButton(m_pInput, kFilteredButton, sprite(CParts::kCreateSheet, "clans_tick_box_off"), true, 40.0f, top + 95.0f);
    for (CSpriteButton *box : {m_pOpenBox, m_pFilteredBox})
    {
        box->AddDelegate({0xF, eButtonEvent_Clicked, this});
        m_contentRoot->AddChild(box);
        m_buttons.push_back(box);
        AddButton(box);
    }
    label("Open", -10.0f, top + 95.0f, SPRITE_ALIGNMENT_LEFT);
    label("By Request", 60.0f, top + 95.0f, SPRITE_ALIGNMENT_LEFT);

    // The symbol row.
    label("Clan Symbol:", -5.0f, top + 130.0f, SPRITE_ALIGNMENT_RIGHT);
    m_pSymbolButton = new CColouredButton(m_pInput, kSymbolButton, false, 35.0f, 25.0f, 70.0f, 70.0f);
    m_pSymbolButton->SetColourRGBA(255, 255, 255, 255, CColouredQuad::kAllCorners);
    m_pSymbolButton->AddDelegate({0xF, eButtonEvent_Clicked, this});
    m_contentRoot->AddChild(m_pSymbolButton);
    m_buttons.push_back(m_pSymbolButton);
    AddButton(m_pSymbolButton);
    ShowSymbol();

    // The create buttons.
    const NGuildCreate::SButtons buttons = NGuildCreate::ButtonsFor(m_ownedPremium, m_priceKnown);
    // The bottom edge lies at -top, so this puts the buttons 35 above it: with top at -110 the row
    // sits at 75.
    const float buttonY = -top - 35.0f;
    const std::uint64_t cost = NGuild::SSettings::CostToCreateGuild;
    if (buttons.medallions)
    {
        m_pMedallionsButton = MakeCreateButton(NGuildCreate::kMedallionsButton, buttons.medallionsX, buttonY);
        // Children take on their button's scale, so sizes and offsets are divided by it to come
        // out fixed on screen. At a button scale of 1.25 the text is set to 0.536, which shows as
        // 0.67, and its offset of -8 shows as -10.
        const float ms = m_pMedallionsButton->GetScale().x;
        CTextObject *text = AccountPopupParts::AddText(m_pFontManager, *m_pMedallionsButton, CParts::kCreateButtonFont,
                                                       "CREATE CLAN", SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE,
                                                       0.0f, -10.0f / ms);
        text->SetScale(0.67f / ms, 0.67f / ms);
        RegisterText(NGuildCreate::kMedallionsButton, text);
        m_pPrice = new CValueDisplay(static_cast<std::int64_t>(cost),
                                     m_pFontManager != nullptr ? m_pFontManager->GetFont(CParts::kCreateLabelFont) : nullptr,
                                     m_pSystemPointers, CValueDisplay::kAlignCentre, CValueDisplay::kIconLeft,
                                     eValueDisplayType_Medallions, "", "", false);
        m_pPrice->SetScale(0.77f / ms, 0.77f / ms);
        m_pPrice->SetPosition(0.0f, 5.0f / ms);
        // The red price is a hint fixed at the time of building. The button stays pressable, and
        // CheckCreate does the real test against the balance at the press.
        if (profile != nullptr && profile->GetMedallions() < cost)
            m_pPrice->SetTextColour(CParts::kCreateRed);
        m_pMedallionsButton->AddChild(m_pPrice);
    }
    if (buttons.purchase)
    {
        m_pPurchaseButton = MakeCreateButton(NGuildCreate::kPurchaseButton, buttons.purchaseX, buttonY);
        const float ps = m_pPurchaseButton->GetScale().x;
        // The caption is raised by 10 when a price line goes beneath it and by only 5 when it
        // stands alone.
        CTextObject *text = AccountPopupParts::AddText(m_pFontManager, *m_pPurchaseButton, CParts::kCreateButtonFont,
                                                       "CREATE CLAN", SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE,
                                                       0.0f, (buttons.purchasePrice ? -10.0f : -5.0f) / ps);
        text->SetScale(0.67f / ps, 0.67f / ps);
        RegisterText(NGuildCreate::kPurchaseButton, text);
        if (buttons.purchasePrice)
        {
            CTextObject *shown = AccountPopupParts::AddText(m_pFontManager, *m_pPurchaseButton, CParts::kCreateButtonFont,
                                                            price, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE,
                                                            0.0f, 2.0f / ps);
            shown->SetScale(0.6f / ps, 0.6f / ps);
            RegisterText("price", shown);
        }
    }

    // Back, in the screen's bottom-left corner.
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float screenW = metrics != nullptr ? static_cast<float>(metrics->logicalWidth) : 480.0f;
    const float screenH = metrics != nullptr ? static_cast<float>(metrics->logicalHeight) : 320.0f;
    CFlashingButton *back = PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, "Assets/JSON/UILayout/Main Menu/",
                                                           "back_button.json", kBackButton, this);
    // Coordinates start at the screen's centre. On a 480 by 320 screen a 60 by 30 button lands at
    // -205, 147: its left edge is 5 in from the side and its bottom edge goes 2 past the lower
    // border.
    back->SetPosition(back->GetScaledWidth() * 0.5f + 5.0f - screenW * 0.5f,
                      screenH * 0.5f - back->GetScaledHeight() * 0.5f + 2.0f);
    m_contentRoot->AddChild(back);
    m_buttons.push_back(back);
    AddButton(back);
    RegisterText(kBackButton, AccountPopupParts::AddCaption(m_pFontManager, *back, CParts::kCreateButtonFont, "BACK"));

    // The busy layer over everything.
    const float layerW = std::max(screenH * (screenW / std::max(screenH, 1.0f)), screenW);
    // Added after the other widgets so that it covers them. It is only the visible sign of being
    // busy; the presses themselves are turned away by the m_busy tests in ButtonPressed and
    // HandleInput.
    m_pBusyLayer = new CColouredQuad(0.0f, 0.0f, layerW, screenH);
    m_pBusyLayer->SetColourRGBA(0, 0, 0, 150, CColouredQuad::kAllCorners);
    m_pBusyLayer->SetShown(false);
    m_contentRoot->AddChild(m_pBusyLayer);
    m_pBusyText = AccountPopupParts::AddText(m_pFontManager, *m_pBusyLayer, CParts::kCreateLabelFont, "",
                                             SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, 0.0f, 20.0f);
    RegisterText("busy", m_pBusyText);
    auto *spinner = new CSpinner(sprite("lobby_screen", "loading_wheel"));
    spinner->SetPosition(0.0f, -20.0f);
    m_pBusyLayer->AddChild(spinner);

    // These two observers stay subscribed until StopListening, because symbol edits and completed
    // purchases can arrive at any time. The others are attached only around a request of their
    // own.
    CObserver<NGuild::CLocalGuildInfoModifiedEvent>::Subscribe(m_pEventManager);
    CObserver<CQueuedPurchasesCompleted>::Subscribe(m_pEventManager);
}

void CGuildCreateScreen::Uninit()
{
    StopListening();
    // Walks a copy of the map, since unregistering a text while iterating over the original could
    // invalidate the loop.
    for (const auto &named : std::map<std::string, CTextObject *>(GetNamedTexts()))
        UnregisterText(named.first);
    // The buttons have to leave the screen's list, and the held presses have to be cleared, before
    // DeleteChildren frees the widgets; otherwise both would keep pointers to deleted buttons.
    for (CBaseButton *button : m_buttons)
        RemoveButton(button);
    m_buttons.clear();
    m_pending.Clear();
    if (m_contentRoot)
        m_contentRoot->DeleteChildren();
    m_pSymbolDisplay = nullptr;
    m_pMedallionsButton = nullptr;
    m_pPurchaseButton = nullptr;
    m_pPrice = nullptr;
    m_pBusyLayer = nullptr;
    CPopupScreenBase::Uninit();
}

void CGuildCreateScreen::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    if (m_contentRoot)
        m_contentRoot->ProcessAll(static_cast<float>(time.elapsed));
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // A payment that arrived is granted once (by its transaction id), whoever asks.
    if (auto *game = dynamic_cast<CZorbsXR9Game *>(m_pApp); game != nullptr && profile != nullptr && profile->IsLoaded())
        game->ProcessPurchaseQueue();
    // The premium the queue granted while this popup waited for it makes the clan, once.
    if (m_purchasePending && m_queueCompleted && GetPopupState() == ePopup_Open && m_busy != eBusy_Creating &&
        profile != nullptr && profile->HasPremium(NGuildCreate::kPremium))
    {
        // Both flags are cleared before CreateClan so that the next frame cannot submit a second
        // clan for the same purchase. Until the premium shows up on the profile the flags stay
        // set, and the test is simply repeated each frame.
        m_purchasePending = false;
        m_queueCompleted = false;
        ShowBusy(eBusy_None, "");
        CreateClan(true);
    }
}

void CGuildCreateScreen::HandleInput(const GameTime &time)
{
    CPopupScreenBase::HandleInput(time);
    // Held presses do not advance while a request runs, while the popup is opening or closing, or
    // while a child screen is open, so no action starts underneath one of those.
    if (m_busy != eBusy_None || GetPopupState() != ePopup_Open || !GetChildren().empty())
        return;
    if (CFlashingButton *finished = m_pending.TakeFinishedOrProcess(*this))
        HandleButton(finished->GetName());
}

bool CGuildCreateScreen::ChildOpen(const char *name)
{
    return FindChildScreen(name) != nullptr;
}

// Returns true when the press is dealt with here. With the name entry or the symbol creator open
// it returns false and leaves this popup as it is. Waiting for a purchase does not hold the popup
// open; only a creation in progress does.
bool CGuildCreateScreen::HandleBackButton()
{
    if (ChildOpen(CTextInputScreen::kName) || ChildOpen(CGuildSymbolCreatorScreen::kName))
        return false;
    // Taken and ignored while the clan is being made: its answer must reach this popup to be recorded.
    if (m_busy == eBusy_Creating || GetPopupState() == ePopup_Closing)
        return true;
    SetPopupState(ePopup_Closing);
    return true;
}

// A button that has to flash first is kept in m_pending, and HandleInput passes its name on when
// the flash is over. All other buttons act at once, and both ways end in HandleButton.
void CGuildCreateScreen::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (button == nullptr || m_busy != eBusy_None || PopupParts::HoldUntilFlashed(button, m_pending))
        return;
    HandleButton(button->GetName());
}

// Dispatches by name. The create buttons are recognised by containing "Create", so both of their
// names must keep that word, and no name compared further down may contain it, or it would be
// taken for a create press.
void CGuildCreateScreen::HandleButton(const std::string &name)
{
    if (name == kNameButton)
        OpenNameEntry();
    else if (name == kOpenButton)
        SetStatus(NGuild::EStatus::OPEN);
    else if (name == kFilteredButton)
        SetStatus(NGuild::EStatus::FILTERED);
    else if (name.find("Create") != std::string::npos)
        PressCreate(name);
    else if (name == kBackButton)
    {
        SetPopupState(ePopup_Closing);
        if (m_pInput != nullptr)
            m_pInput->ResetTouches();
    }
    else if (name == kSymbolButton)
        OpenSymbolCreator();
}

// The callers pass the address of a local object as data, so a child must take what it needs
// before AddScreen returns. If no screen exists for the name, nothing opens.
void CGuildCreateScreen::OpenChild(const std::string &name, IScreenData *data, float priority)
{
    if (CZorbsBaseScreen *screen = GetScreenForParadigm(name, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
        AddScreen(screen, data, 0, priority);
}

// Opens the text entry with the current name already filled in. Typing returns through
// TextChanged, and closing the entry through TextAccepted or TextCancelled, so this method itself
// changes nothing on the clan.
void CGuildCreateScreen::OpenNameEntry()
{
    STextInputScreenData entry;
    entry.pDelegate = this;
    entry.sText = m_name;
    entry.sHintText = "Clan name...";
    entry.sButtonText = "Done";
    entry.iReturnKeyType = 9;
    entry.iMaxCharacters = -1;
    entry.fMaxLines = 1.0f;
    entry.fMaxWidth = 137.0f;
    entry.eCase = 0;
    entry.vBannedCharacters = NGuild::SSettings::ForbiddenCharacters;
    AddScreen(new CTextInputScreen(m_pSystemPointers), &entry, 0, CParts::kCreateChildPriority);
}

void CGuildCreateScreen::OpenSymbolCreator()
{
    if (ChildOpen(CGuildSymbolCreatorScreen::kName))
        return;
    // The creator edits the new clan's symbol in place and keeps it on the clan service's side untouched.
    SGuildSymbolCreatorData data(&m_newGuild, &m_symbolFlag, &m_symbolText, nullptr, nullptr, 0);
    OpenChild(CGuildSymbolCreatorScreen::kName, &data, CParts::kCreateSymbolPriority);
}

void CGuildCreateScreen::SetStatus(std::int32_t status)
{
    // Stored before the texture check, so the choice counts even when the boxes cannot be redrawn.
    // The two boxes act as a pair: any status other than OPEN ticks By Request.
    m_status = status;
    if (m_pTextureManager == nullptr)
        return;
    const bool open = status == NGuild::EStatus::OPEN;
    m_pOpenBox->SetSpriteInfo(m_pTextureManager->GetSpriteInfoPtr(CParts::kCreateSheet, open ? "clans_tick_box_on" : "clans_tick_box_off"), true);
    m_pFilteredBox->SetSpriteInfo(m_pTextureManager->GetSpriteInfoPtr(CParts::kCreateSheet, open ? "clans_tick_box_off" : "clans_tick_box_on"), true);
}

void CGuildCreateScreen::TextChanged(const std::string &text)
{
    boost::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(CParts::kCreateLabelFont) : nullptr;
    const std::string filtered = CTextInputScreen::FilterText(text, font.get(), {});
    // Text that filters down to the same name keeps its approval. Any real change withdraws it
    // until the server has answered for the new name, which keeps an approved name from being
    // swapped for an unchecked one.
    if (filtered == m_name)
        return;
    m_approved = false;
    m_name = filtered;
    // A name message was about the name before.
    if (m_pMessageText != nullptr)
        m_pMessageText->SetText("");
    // A name made only of spaces shows the hint, although m_name still holds the spaces.
    if (m_pNameText != nullptr)
        m_pNameText->SetText(NGuildCreate::IsBlank(m_name) ? kNameHint : m_name);
}

// TextChanged has already applied each edit by now and no earlier name is kept, so cancelling
// needs the same name check as accepting.
void CGuildCreateScreen::TextCancelled() { TextAccepted(); }

void CGuildCreateScreen::TextAccepted()
{
    if (NGuildCreate::IsBlank(m_name))
        return;
    m_checkedName = m_name;
    // Attached before the request, so an answer given while the call is still running is not
    // missed.
    CObserver<NGuild::CCheckGuildNameResultEvent>::Subscribe(m_pEventManager);
    NGuild::CheckGuildName(m_pEventManager, Online(), m_name);
}

void CGuildCreateScreen::HandleEvent(NGuild::CCheckGuildNameResultEvent *event, bool &)
{
    // An answer about a name edited since is not this name's.
    if (!event->sName.empty() && event->sName != m_name)
        return;
    // A failed check leaves the name unapproved and the observer attached; only a usable answer
    // for the current name detaches it below.
    if (!event->bSuccess)
    {
        m_approved = false;
        m_pMessageText->SetText("Error validating name - check your connection.");
        return;
    }
    CObserver<NGuild::CCheckGuildNameResultEvent>::Subscribe(nullptr);
    CProfanityFilterConfig *filter = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfanityFilterConfig.get() : nullptr;
    // Without a filter configuration the local profanity test is skipped and the server's verdict
    // stands alone. The local test can only add a refusal, never lift one.
    const bool profane = filter != nullptr && CProfanityFilter::ContainsProfanity(filter, m_name);
    m_pMessageText->SetText(NGuildCreate::NameCheckText(event->bProfane, profane, event->bAvailable, m_approved));
}

// Takes one snapshot of the profile, store and settings, lets CheckCreate judge it, and then
// carries out the single outcome. A missing profile counts as no club access, no medallions and no
// premium, so it can lead only to a refusal or a purchase.
void CGuildCreateScreen::PressCreate(const std::string &name)
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    CStoreInterface *store = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pStoreInterface : nullptr;
    const ProductCatalogue::SProductRow *row = ProductCatalogue::FindProductByGenericName(NGuildCreate::kPremium);
    NGuildCreate::SCreateCase c;
    c.name = m_name;
    c.approved = m_approved;
    c.lastCreationMS = NGuildCreate::LastCreationMS();
    c.nowMS = NowMS();
    c.timeoutMS = NGuild::SSettings::CreateGuildTimeoutMS;
    c.clubRequired = NGuild::SSettings::ClubAccessRequiredToCreateGuild;
    c.hasClub = profile != nullptr && profile->HasClubRoomEntryPremium();
    // Tells the two create buttons apart: a name without "Medallions" is taken as the purchase
    // button.
    c.medallionButton = name.find("Medallions") != std::string::npos;
    c.medallions = profile != nullptr ? profile->GetMedallions() : 0;
    c.price = NGuild::SSettings::CostToCreateGuild;
    c.ownsPremium = profile != nullptr && profile->HasPremium(NGuildCreate::kPremium);
    c.storeReady = store != nullptr && store->GetStoreState() == CStoreInterface::kStateReady;
    c.productListed = row != nullptr && store != nullptr && store->FindProductInfo(row->productId).has_value();
    switch (NGuildCreate::CheckCreate(c))
    {
    case NGuildCreate::ECreate::BlankName:
        m_pMessageText->SetText("You must enter a clan name.");
        break;
    case NGuildCreate::ECreate::TryLater:
        ShowError(NGuild::ErrorCodeToMessage(NGuild::EError::ERR_GUILD_CANNOT_CREATE_GUILD));
        break;
    case NGuildCreate::ECreate::ClubAccess:
    {
        SClubJoinPopupData club(nullptr, "CLUB ACCESS REQUIRED");
        OpenChild(CClubJoinPopup::kName, &club, CParts::kCreateClubPriority);
        break;
    }
    case NGuildCreate::ECreate::TooFewMedallions:
        ShowError("You do not have enough medallions");
        break;
    // The price is held in m_charge as it was at the press, so the amount charged later is the one
    // that was checked against the balance.
    case NGuildCreate::ECreate::WithMedallions:
        // Charged when the server has made the clan, never before.
        m_charge = c.price;
        CreateClan(false);
        break;
    case NGuildCreate::ECreate::WithPremium:
        CreateClan(true);
        break;
    case NGuildCreate::ECreate::Purchase:
        // CheckCreate returns Purchase only when the store is ready and the product is listed,
        // which means store and row are both set here. The flag keeps repeated presses from adding
        // the delegate more than once.
        if (!m_storeDelegate)
        {
            store->AddDelegate(this);
            m_storeDelegate = true;
        }
        if (!StorePurchase::Ask(*m_pSystemPointers, row->productId, kName, row->productId))
        {
            ShowError("Please try again later.");
            break;
        }
        m_purchasePending = true;
        // Forgets any completion seen before this purchase, so that Process waits for a queue that
        // finishes after it.
        m_queueCompleted = false;
        ShowBusy(eBusy_Purchasing, "Processing purchase...");
        break;
    case NGuildCreate::ECreate::StoreUnavailable:
        ShowError("Please try again later.");
        break;
    }
}

// Sends the clan to the server, with the symbol already in m_newGuild. On the medallion path the
// caller must have set m_charge first; on the premium path it is zeroed here, so a clan is never
// paid for both ways.
void CGuildCreateScreen::CreateClan(bool premium)
{
    m_usesPremium = premium;
    if (premium)
        m_charge = 0;
    m_newGuild.sGuildName = m_name;
    m_newGuild.eStatus = static_cast<NGuild::EStatus::Enum>(m_status);
    ++m_requests;
    ShowBusy(eBusy_Creating, "Creating clan...");
    // A refusal before the call returns answers within it: the observer is there first.
    CObserver<NGuild::CCreateGuildResultEvent>::Subscribe(m_pEventManager);
    NGuild::CreateGuild(m_pEventManager, Online(), NGuild::SGuildInfo(m_newGuild));
}

void CGuildCreateScreen::HandleEvent(NGuild::CCreateGuildResultEvent *event, bool &)
{
    CObserver<NGuild::CCreateGuildResultEvent>::Subscribe(nullptr);
    ShowBusy(eBusy_None, "");
    // The payment details are copied and reset before success is known, so a refused request
    // leaves no charge behind for a later one to pick up.
    const std::uint64_t charge = m_charge;
    const bool premium = m_usesPremium;
    m_charge = 0;
    m_usesPremium = false;
    if (!event->bSuccess)
    {
        // Nothing was made: nothing is charged and the premium stays.
        QX_PRINT("Clan creation refused: %s", NGuild::ErrorCodeToString(event->eError).c_str());
        ShowError(NGuild::ErrorCodeToMessage(event->eError));
        // After a refusal the server is asked which clan the player is in, and the membership
        // handler below uses the answer to correct the local history.
        CObserver<NGuild::CGetMemberGuildEvent>::Subscribe(m_pEventManager);
        NGuild::GetMemberGuild(m_pEventManager, Online(), LocalUserID());
        return;
    }
    // Only a successful creation starts the waiting time; a refused one can be tried again at
    // once.
    NGuildCreate::SetLastCreationMS(NowMS());
    // The server's copy replaces the local one because it carries the clan's ID, which the history
    // entry, the chat reload and the info screen all use.
    m_newGuild = event->guild;
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // Read before the premium is cleared below, since the analytics record still needs to know
    // that it was owned.
    const bool ownedPremium = profile != nullptr && profile->HasPremium(NGuildCreate::kPremium);
    if (profile != nullptr)
    {
        // The charge, the history entry and the used premium go into one save.
        if (charge > 0)
            profile->SpendMedallions(charge, "Clan Creation");
        profile->AddGuildMembership(m_newGuild.sGuildID, m_newGuild.sGuildName, false);
        if (premium)
            profile->SetPremium(NGuildCreate::kPremium, false);
        SaveProfile();
    }
    if (CChatSystemManager *chat = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pChatSystemManager : nullptr)
        chat->Reload(m_newGuild.sGuildID, LocalUserID());
    m_pBusyText->SetText("Clan creation successful");
    OpenCreatedClan();
    SetPopupState(ePopup_Closing);
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
    AnalyticsEventBuilder record("createClan");
    // The balance is read after the charge: a player with 1200 medallions who paid 500 is recorded
    // with 700.
    for (const auto &[key, value] :
         NGuildCreate::CreateClanParameters(m_newGuild, ownedPremium && premium, profile != nullptr ? profile->GetMedallions() : 0))
        record.AddAnalyticsString(key, value);
    QFAnalytics::Instance()->LogEvent(record, true, 0, 2);
}

// Climbs to the main menu and opens the clan's info screen there, so that it does not hang from
// the popup that is about to close. If the main menu is not among the parents, nothing opens and
// the list stays as it is.
void CGuildCreateScreen::OpenCreatedClan()
{
    CBaseScreen *menu = GetParent();
    while (menu != nullptr && menu->GetName() != "MainMenuScreen")
        menu = menu->GetParent();
    if (menu == nullptr)
        return;
    SGuildInfoScreenData info;
    info.sGuildInfo = m_newGuild;
    info.bFromGuildList = false;
    if (CZorbsBaseScreen *screen = GetScreenForParadigm(CGuildInfoScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers))
        menu->AddScreen(screen, &info, 0, CParts::kCreateChildPriority);
    if (CBaseScreen *list = menu->FindChildScreen("GuildListScreen"))
        CBaseScreen::MarkForClose(list);
}

void CGuildCreateScreen::HandleEvent(NGuild::CGetMemberGuildEvent *event, bool &)
{
    CObserver<NGuild::CGetMemberGuildEvent>::Subscribe(nullptr);
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (!event->bSuccess || profile == nullptr)
        return;
    const std::deque<SGuildMembership> &history = profile->GetGuildHistory();
    const SGuildMembership *newest = history.empty() ? nullptr : &history.front();
    // The repair is worked out before the history is touched, because newest points into the
    // profile's own deque. Closing then comes before adding, so the entry being ended is not the
    // new one.
    const NGuildCreate::SHistoryRepair repair =
        NGuildCreate::RepairHistory(newest, event->bIsGuildMember, event->guild.sGuildID);
    if (repair.close)
        profile->EndGuildMembership(profile->GetFrontQueuedID(), true);
    if (repair.add)
        profile->AddGuildMembership(event->guild.sGuildID, event->guild.sGuildName,
                                    event->guild.eStatus == NGuild::EStatus::FILTERED);
    if (repair.Saves())
        SaveProfile();
}

void CGuildCreateScreen::HandleEvent(NGuild::CLocalGuildInfoModifiedEvent *, bool &)
{
    ShowSymbol();
}

// Only notes the event. Process makes the clan on a later pass, once the profile really holds the
// premium.
void CGuildCreateScreen::HandleEvent(CQueuedPurchasesCompleted *, bool &)
{
    m_queueCompleted = true;
}

void CGuildCreateScreen::ShowSymbol()
{
    if (m_pSymbolButton == nullptr)
        return;
    if (m_pSymbolDisplay != nullptr)
    {
        // The old display is detached before it is deleted, so the button is never left with a
        // freed child.
        m_pSymbolButton->RemoveChild(m_pSymbolDisplay);
        m_pSymbolDisplay->DeleteChildren();
        delete m_pSymbolDisplay;
    }
    m_pSymbolDisplay = NGuild::BuildSymbolDisplay(m_newGuild.sCustomData.sSymbol, m_pTextureManager, 0);
    if (m_pSymbolDisplay != nullptr)
    {
        m_pSymbolDisplay->SetScale(0.9f, 0.9f);
        m_pSymbolButton->AddChild(m_pSymbolDisplay);
    }
}

// m_busy is the state that gates input, and it is set whether or not the layer and text exist yet.
void CGuildCreateScreen::ShowBusy(eBusy busy, const std::string &text)
{
    m_busy = busy;
    if (m_pBusyText != nullptr)
        m_pBusyText->SetText(text);
    if (m_pBusyLayer != nullptr)
        m_pBusyLayer->SetShown(busy != eBusy_None);
}

void CGuildCreateScreen::ShowError(const std::string &reason)
{
    // No delegate: the alert closes itself and this popup takes no action on it.
    SAlertScreenData alert(nullptr, "ERROR OCCURRED", std::string(CParts::kCreateFailed) + "\n\n" + reason);
    OpenChild(CAlertScreen::kName, &alert, CParts::kCreateChildPriority);
}

// The upload is requested even when there is no file access for the local save, so one does not
// depend on the other.
void CGuildCreateScreen::SaveProfile()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr)
        return;
    profile->RequestUpload(CPlayerProfileV1::kUploadNow);
    if (m_pFileIO != nullptr)
        profile->Save(m_pFileIO, nullptr);
}

void CGuildCreateScreen::EndPurchaseWait()
{
    // A late payment still makes the clan: purchase pending stays set.
    if (m_busy == eBusy_Purchasing)
        ShowBusy(eBusy_None, "");
}

void CGuildCreateScreen::OnRequestStarted()
{
    // Shows the wait again only for a purchase this popup asked for and only when nothing else is
    // running, so requests from elsewhere in the store have no effect here.
    if (m_busy == eBusy_None && m_purchasePending)
        ShowBusy(eBusy_Purchasing, "Processing purchase...");
}

void CGuildCreateScreen::OnTransactionCancelled(const std::string &) { EndPurchaseWait(); }
void CGuildCreateScreen::OnTransactionFailed(const SStoreError &) { EndPurchaseWait(); }
// Even a successful purchase only ends the wait. The clan is made from Process, which needs the
// granted premium and not just the store's word.
void CGuildCreateScreen::OnProductPurchased(const std::string &, const std::string &) { EndPurchaseWait(); }
void CGuildCreateScreen::OnRequestEnded() { EndPurchaseWait(); }
void CGuildCreateScreen::OnRestoreFailed(const std::string &) { EndPurchaseWait(); }
void CGuildCreateScreen::OnRestoreCompleted() { EndPurchaseWait(); }

std::int64_t CGuildCreateScreen::NowMS() const
{
    const QXManager *manager = QXManager::Instance();
    // Server time keeps the creation wait independent of the device clock. Without a manager the
    // time is 0, and as the last creation then also counts from 0 or later, CheckCreate answers
    // TryLater for any timeout that is not negative.
    return manager != nullptr ? manager->GetServerTime() : 0;
}

bool CGuildCreateScreen::Online() const
{
    return m_pApp != nullptr && m_pApp->GetConnectivity() != 0;
}

std::string CGuildCreateScreen::LocalUserID() const
{
    QXSession *session = QXSession::Instance();
    return session != nullptr ? session->GetUserID().qxapiID : std::string();
}
