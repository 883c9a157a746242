/*
 * Lists an offer provider's offers in a popup and lets the player complete them one at a time.
 * Init builds the fixed parts and asks for the list; the answer reaches OnOffers, which keeps the
 * offers and builds a row for each, so a row's index is also its offer's index. A click goes from
 * ButtonPressed, at once or after the button's flash, to Act and on to Complete, whose answer
 * reaches OnCompleted. Both answers may come after the popup has closed, so their callbacks test a
 * weak reference to m_alive, which Uninit drops. Loading, failure and result texts share one
 * status line.
 */
#include "Game/UI/Screens/Menu/Store/OfferwallScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/App/AdHandler.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Definitions/Data/BankData.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Loc/Loc.h"
#include "Math/MathematicTypes/RGBA.h"
#include "Platform/Shared/DebugStream.h"

#include <utility>

namespace
{
constexpr const char *kSheet = "offerwall";
constexpr const char *kFolder = "Assets/JSON/UILayout/Store/";
constexpr const char *kPanel = "offerwall_panel.json";
constexpr const char *kRow = "offerwall_row.json";
constexpr const char *kCompleteButton = "offerwall_complete_button.json";
constexpr const char *kBackFolder = "Assets/JSON/UILayout/Lobby Screen/";
constexpr const char *kBackButton = "quit_button_active.json";
// The offerwall wallet of the device's bank; the game pays it out when it is read.
constexpr const char *kWallet = "offerwall";

constexpr PopupParts::SLocalText kTitle = {"LOC_ID_123", "FREE MEDALLIONS"};
constexpr PopupParts::SLocalText kLoading = {"LOC_GENERIC_LOADING", "Loading..."};
constexpr PopupParts::SLocalText kBack = {"LOC_GENERIC_BACK", "Back"};
constexpr PopupParts::SLocalText kListFailed = {"LOC_GENERIC_NO_CONNECTION", "No connection to the server."};
constexpr PopupParts::SLocalText kCompleteLabel = {"LOC_ID_389", "COMPLETE"};
constexpr PopupParts::SLocalText kDoneLabel = {"LOC_ID_390", "DONE"};
constexpr const char *kRewardKey = "LOC_ID_391";
constexpr const char *kRewardEnglish = "+%d medallions";
constexpr PopupParts::SLocalText kNoOffers = {"LOC_ID_392", "No offers right now. Check back later!"};
constexpr PopupParts::SLocalText kCredited = {"LOC_ID_397", "Offer complete! Your medallions are on their way."};
constexpr PopupParts::SLocalText kRepeated = {"LOC_ID_398", "This offer has already paid out."};
constexpr PopupParts::SLocalText kFailed = {"LOC_ID_399", "The offer could not be completed. Try again later."};

constexpr float kTitleDrop = 14.0f;
// Positions are offsets from the panel's centre, with y growing downwards. Three rows land at -64,
// -18 and 28, above the status line at 62; a fourth would land at 74, past that line, so kMaxRows
// and these values belong together.
constexpr float kFirstRowY = -64.0f;
constexpr float kRowStep = 46.0f;
constexpr float kRowTextX = -138.0f;
constexpr float kRowButtonX = 96.0f;
// A title ends this far left of its row's button.
constexpr float kRowTextGap = 6.0f;
constexpr float kStatusY = 62.0f;
constexpr float kBackRise = 8.0f;
const CRGBA kTitleColour(255, 222, 0, 255);
const CRGBA kRewardColour(255, 222, 0, 255);
const CRGBA kTextColour(255, 255, 255, 255);

// Builds the per-row names, so "reward_" and 2 give "reward_2". BuildRows registers texts under
// these names and Uninit unregisters them, so the prefixes must be the same in both.
std::string RowName(const char *prefix, std::size_t row) { return prefix + std::to_string(row); }
} // namespace

// Set by Init and cleared by the destructor, so it still names the screen between Uninit and
// destruction.
COfferwallScreen *COfferwallScreen::s_open = nullptr;

// Returns false, with nothing added, when an offerwall is open, when there is no screen manager or
// when no screen is made for the name.
bool COfferwallScreen::Show(CGameSystemPointers *bundle)
{
    if (s_open != nullptr || bundle == nullptr || bundle->m_pScreenManager == nullptr)
        return false;
    CZorbsBaseScreen *screen = GetScreenForParadigm(kName, GetDeviceUserInterfaceParadigm(), bundle);
    if (screen == nullptr)
        return false;
    bundle->m_pScreenManager->AddScreen(screen, nullptr, 0, kPriority);
    return true;
}

COfferwallScreen::COfferwallScreen(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
    m_fullDimAlpha = kBackdropAlpha;
}

// Covers a screen destroyed without Uninit. After Uninit the rows are gone and the back button is
// null, so nothing is removed a second time.
COfferwallScreen::~COfferwallScreen()
{
    m_pending.Clear();
    if (m_backButton != nullptr)
        RemoveButton(m_backButton);
    for (SRow &row : m_rows)
        RemoveButton(row.button);
    // Only the instance that holds the mark clears it; destroying another one leaves the open
    // screen registered.
    if (s_open == this)
        s_open = nullptr;
}

void COfferwallScreen::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    if (s_open == nullptr)
        s_open = this;
    StartUsingAsset(CAssetBag::eAssetType_Font, PopupParts::kTitleFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, PopupParts::kBodyFont);
    StartUsingAsset(CAssetBag::eAssetType_Texture, kSheet);
    StartUsingAsset(CAssetBag::eAssetType_Texture, "lobby_screen");

    // The sprite is made even without a texture manager, with a null layout, because the code
    // below reads its size.
    m_panel = new CCompoundSprite(CVec2(), m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kFolder, kPanel) : nullptr, nullptr);
    m_contentRoot->AddChild(m_panel);
    // Half the panel's height ties the title to the top edge and BACK to the bottom edge, whatever
    // the size of the art.
    const float halfHeight = m_panel->GetScaledHeight() * 0.5f;

    CTextObject *title = PopupParts::MakeText(m_pFontManager, PopupParts::kTitleFont, PopupParts::LocalText(m_pLoc, kTitle),
                                              SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    title->SetColour(kTitleColour);
    // The text is aligned by its top, so for a panel 300 high its upper edge is at 14 - 150 =
    // -136.
    title->SetPosition(0.0f, PopupParts::Snap(kTitleDrop - halfHeight));
    m_contentRoot->AddChild(title);
    RegisterText("title", title);

    // Made before the offers are asked for, so that an answer given during the call already has a
    // line to write to.
    m_status = PopupParts::MakeText(m_pFontManager, PopupParts::kBodyFont, PopupParts::LocalText(m_pLoc, kLoading),
                                    SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_status->SetColour(kTextColour);
    m_status->SetWrapWidth(true, 0.9f * m_panel->GetScaledWidth());
    m_status->SetPosition(0.0f, kStatusY);
    m_contentRoot->AddChild(m_status);
    RegisterText("status", m_status);

    m_backButton = PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, kBackFolder, kBackButton, kBackName, this);
    m_contentRoot->AddChild(m_backButton);
    AddButton(m_backButton);
    // The button's lower edge ends 8 above the panel's. With a half height of 150 and a button 40
    // high, its centre is at 150 - 8 - 20 = 122.
    m_backButton->SetPosition(0.0f, PopupParts::Snap(halfHeight - kBackRise - m_backButton->GetScaledHeight() * 0.5f));
    CTextObject *back = PopupParts::MakeText(m_pFontManager, PopupParts::kTitleFont, PopupParts::LocalText(m_pLoc, kBack),
                                             SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_backButton->AddChild(back);
    PopupParts::CentreCaption(*back, *m_backButton);
    RegisterText("back", back);

    C_AdHandler *ads = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pAdHandler : nullptr;
    IOfferProvider *provider = ads != nullptr ? ads->GetOfferProviderClient() : nullptr;
    // With no provider no answer will ever come, so the loading text is replaced here and the
    // popup stays open with just BACK.
    if (provider == nullptr)
    {
        SetStatus(PopupParts::LocalText(m_pLoc, kNoOffers));
        return;
    }
    // The callback carries its own weak copy, so it can tell whether the screen is still there
    // without reading the screen through this.
    const std::weak_ptr<int> alive = m_alive;
    provider->ListOffers([this, alive](bool ok, std::vector<SOffer> offers) {
        if (!alive.expired())
            OnOffers(ok, std::move(offers));
    });
}

void COfferwallScreen::Uninit()
{
    // Dropped first, so that answers are ignored before any widget goes. It is made only with the
    // object, so this instance takes no answers after Uninit.
    m_alive.reset();
    // Forgets a click still waiting for its flash; its button is about to be removed.
    m_pending.Clear();
    for (const char *name : {"title", "status", "back"})
        UnregisterText(name);
    for (std::size_t i = 0; i < m_rows.size(); ++i)
    {
        UnregisterText(RowName("offer_", i));
        UnregisterText(RowName("reward_", i));
        UnregisterText(RowName("complete_", i));
        RemoveButton(m_rows[i].button);
    }
    m_rows.clear();
    if (m_backButton != nullptr)
        RemoveButton(m_backButton);
    // SetStatus tests m_status and the destructor tests m_backButton, so neither may keep its old
    // pointer.
    m_backButton = nullptr;
    m_status = nullptr;
    m_panel = nullptr;
    CPopupScreenBase::Uninit();
}

// Takes the provider's answer. A failed one shows the connection text and leaves the popup without
// rows.
void COfferwallScreen::OnOffers(bool ok, std::vector<SOffer> offers)
{
    if (!ok)
    {
        SetStatus(PopupParts::LocalText(m_pLoc, kListFailed));
        return;
    }
    // Cut before it is stored, so m_offers and m_rows end up equally long: of five offers the
    // first three are kept. Complete relies on this when it uses a row's index to find the offer.
    if (offers.size() > kMaxRows)
        offers.resize(kMaxRows);
    m_offers = std::move(offers);
    // With offers to show, the empty text clears the loading message.
    SetStatus(m_offers.empty() ? PopupParts::LocalText(m_pLoc, kNoOffers) : std::string());
    BuildRows();
}

// Appends a row for each stored offer. It expects m_rows to be empty, as otherwise the row indices
// would no longer match the offers.
void COfferwallScreen::BuildRows()
{
    SCompoundSprite *rowLayout = m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kFolder, kRow) : nullptr;
    for (std::size_t i = 0; i < m_offers.size(); ++i)
    {
        const SOffer &offer = m_offers[i];
        SRow entry;
        auto *row = new CCompoundSprite(CVec2(0.0f, kFirstRowY + kRowStep * static_cast<float>(i)), rowLayout, nullptr);
        m_contentRoot->AddChild(row);

        CTextObject *title = PopupParts::MakeText(m_pFontManager, PopupParts::kBodyFont, offer.title, SPRITE_ALIGNMENT_LEFT,
                                                  SPRITE_ALIGNMENT_CENTRE);
        title->SetColour(kTextColour);
        title->SetPosition(kRowTextX, -8.0f);
        row->AddChild(title);
        // Made before the title is fitted, because the room depends on the button's width: for a
        // button 80 wide it is 96 - 40 - 6 + 138 = 188.
        entry.button = PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, kFolder, kCompleteButton,
                                                      RowName(kCompletePrefix, i), this);
        // A long title is drawn smaller to end before the button.
        const float room = kRowButtonX - entry.button->GetScaledWidth() * 0.5f - kRowTextGap - kRowTextX;
        title->ShrinkToWidth(room, 0.0f);
        RegisterText(RowName("offer_", i), title);

        // The amount is cast to int to match the pattern's %d, so 50 reads "+50 medallions" in
        // English. Without a localiser the text is empty.
        const std::string rewardText =
            m_pLoc != nullptr ? m_pLoc->FormatChecked(kRewardKey, PopupParts::LocalText(m_pLoc, {kRewardKey, kRewardEnglish}),
                                                      {LocFormat::SArgument(static_cast<int>(offer.medallions))})
                              : std::string();
        CTextObject *reward = PopupParts::MakeText(m_pFontManager, PopupParts::kBodyFont, rewardText, SPRITE_ALIGNMENT_LEFT,
                                                   SPRITE_ALIGNMENT_CENTRE);
        reward->SetColour(kRewardColour);
        reward->SetPosition(kRowTextX, 10.0f);
        row->AddChild(reward);
        RegisterText(RowName("reward_", i), reward);

        entry.button->SetPosition(kRowButtonX, 0.0f);
        row->AddChild(entry.button);
        AddButton(entry.button);
        // Kept in the row's entry because OnCompleted changes this caption later.
        entry.label = PopupParts::MakeText(m_pFontManager, PopupParts::kTitleFont, PopupParts::LocalText(m_pLoc, kCompleteLabel),
                                           SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        entry.button->AddChild(entry.label);
        PopupParts::CentreCaption(*entry.label, *entry.button);
        RegisterText(RowName("complete_", i), entry.label);
        m_rows.push_back(entry);
    }
}

// Starts completing a row's offer. A request already under way, an index out of range or a
// finished row makes the press do nothing.
void COfferwallScreen::Complete(std::size_t row)
{
    if (m_completing || row >= m_rows.size() || m_rows[row].done)
        return;
    C_AdHandler *ads = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pAdHandler : nullptr;
    IOfferProvider *provider = ads != nullptr ? ads->GetOfferProviderClient() : nullptr;
    CBankData *deviceBank = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pBankData[1] : nullptr;
    const std::string holder = deviceBank != nullptr ? deviceBank->GetAccountHolder() : std::string();
    // The provider needs an account holder to pay. Failing here, before m_completing is set,
    // leaves the row free for another try.
    if (provider == nullptr || holder.empty())
    {
        QX_PRINT("No device wallet to pay an offer into");
        SetStatus(PopupParts::LocalText(m_pLoc, kFailed));
        return;
    }
    // Set before the call: if the provider answered during it, OnCompleted would clear the flag
    // first, and setting it afterwards would block every later press.
    m_completing = true;
    SetStatus(PopupParts::LocalText(m_pLoc, kLoading));
    const std::weak_ptr<int> alive = m_alive;
    // The row is captured by value and still fits when the answer comes, since the rows are
    // cleared only in Uninit, which also drops m_alive.
    provider->CompleteOffer(m_offers[row].id, holder, [this, alive, row](bool ok, bool credited) {
        if (!alive.expired())
            OnCompleted(row, ok, credited);
    });
}

void COfferwallScreen::OnCompleted(std::size_t row, bool ok, bool credited)
{
    // Cleared on success and failure alike, so other offers can be completed next. After a failure
    // the row is not marked done and can be pressed again.
    m_completing = false;
    if (!ok)
    {
        SetStatus(PopupParts::LocalText(m_pLoc, kFailed));
        return;
    }
    // An offer that had already paid out counts as done too; only the status text and the wallet
    // reading differ.
    m_rows[row].done = true;
    m_rows[row].label->SetText(PopupParts::LocalText(m_pLoc, kDoneLabel));
    // The new caption has another width, so it is centred again.
    PopupParts::CentreCaption(*m_rows[row].label, *m_rows[row].button);
    SetStatus(PopupParts::LocalText(m_pLoc, credited ? kCredited : kRepeated));
    // The server holds the credit now; reading the wallet lets the game's payout credit the player (saved first).
    CBankData *deviceBank = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pBankData[1] : nullptr;
    if (credited && deviceBank != nullptr)
        deviceBank->RefreshWallet(m_pSystemPointers->m_pEventManager, deviceBank->GetAccountHolder(), kWallet);
}

// Does nothing while there is no status line, which is before Init has made it and after Uninit.
void COfferwallScreen::SetStatus(const std::string &text)
{
    if (m_status != nullptr)
        m_status->SetText(text);
}

void COfferwallScreen::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    // The buttons' flashes run in the content's pass.
    if (m_contentRoot)
        m_contentRoot->ProcessAll(static_cast<float>(time.elapsed));
    // A click held back for its button's flash takes effect here, once the flash has ended.
    if (CFlashingButton *finished = m_pending.TakeFinished(*this))
        Act(finished);
}

// Presses count only while the popup is fully open and no earlier click is waiting for its flash,
// so one click is dealt with before the next is taken.
void COfferwallScreen::HandleInput(const GameTime &)
{
    if (GetPopupState() == ePopup_Open && !m_pending.IsHolding())
        ProcessButtons(this);
}

bool COfferwallScreen::HandleBackButton()
{
    SetPopupState(ePopup_Closing);
    return true;
}

// When the button's flash holds the click, Process acts on it later; otherwise it takes effect at
// once.
void COfferwallScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (info.event != eButtonEvent_Clicked)
        return;
    if (!PopupParts::HoldUntilFlashed(button, m_pending))
        Act(button);
}

void COfferwallScreen::Act(CBaseButton *button)
{
    if (button == nullptr)
        return;
    if (button->GetName() == kBackName)
    {
        SetPopupState(ePopup_Closing);
        return;
    }
    // A row is found by its button's pointer, so the index in the button's name never has to be
    // parsed.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (button == m_rows[i].button)
            Complete(i);
}
