/*
 * Builds the whole popup once in Init, from a card given by pointer or looked up by name, and then
 * only animates it and waits to be closed. Process advances the content tree each frame and starts
 * the flare when the popup is open; HandleInput lets taps through in that same state. The button
 * and the back key both end in HandleBackButton, which starts the closing slide. The member
 * pointers refer to objects inside the content tree, so Uninit drops them before the base class
 * finishes.
 */
#include "Game/UI/Screens/Menu/BattleCards/NewCardPopup.h"

#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/BattleCards/BattleCardDisplayItem.h"
#include "Game/UI/Widgets/Match/HudTexts.h"
#include "Game/UI/Widgets/ProgressBar/ProgressBar.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/StateObject.h"
#include "Loc/LocFormat.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/Assert.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>

namespace
{
// Applies to the full-size card only; the mini copy on the bar keeps its own scale.
constexpr float kNewCardScale = 1.07f;

// Makes a text centred on its position, so the coordinates given by callers are the middle of the
// text. The object has no parent yet: the caller must attach it.
CTextObject *PopupText(CFontManager *fonts, const char *font, const std::string &text)
{
    auto *object = new CTextObject(NHudText::Font(fonts, font), text);
    object->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    return object;
}

} // namespace

CNewCardPopup::CNewCardPopup(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    m_fullDimAlpha = kBackdropAlpha;
    AddFlags(eFlag_BlocksInput);
}

CNewCardPopup::~CNewCardPopup() = default;

// Resolves the card first and builds the layout only when there is one. The bar has to be
// complete, scale included, before the mini card and the club marker are placed, as both take
// their x from its width.
void CNewCardPopup::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    for (const char *sheet : {"battle_cards", "lobby_screen"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
    for (const char *font : {"verodizu_30_yellow_grey_stroke", "verodizu_36", "verodizu_36", "verodizu_24"})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    // The cast gives null for missing data and for a record of another type. A card pointer in the
    // record wins; the name is looked up only when that pointer is null.
    const auto *record = dynamic_cast<const SNewCardPopupData *>(data);
    CBattleCardDataList *cards = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pBattleCardList : nullptr;
    const SBattleCardInfo *card = record != nullptr ? record->card : nullptr;
    if (card == nullptr && record != nullptr && cards != nullptr && !record->cardName.empty())
        card = cards->GetInfo(record->cardName, false);
    if (card == nullptr)
    {
        QXAssert(false, "CNewCardPopup::Init() - no SNewCardPopupData provided");
        // Leaving here keeps the flare, bar and button pointers null, which is why Process and
        // Uninit test them.
        MarkForClose(this);
        return;
    }
    // Gives a new sprite even when the texture manager or the definition is missing, so the calls
    // below can use the result without a null check.
    auto layout = [&](const std::string &folder, const std::string &name) -> CCompoundSprite * {
        SCompoundSprite *definition = m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(folder, name) : nullptr;
        return new CCompoundSprite(CVec2(), definition, nullptr);
    };
    CCompoundSprite *popup = layout(kLayoutFolder, "unlock_popup.json");
    popup->SetPosition(0.0f, -10.0f);
    m_contentRoot->AddChild(popup);

    auto *group = new CBasePositionableObject();
    group->SetPosition(-85.0f, -26.0f);
    popup->AddChild(group);
    // Added ahead of the card so that the card draws over its glow.
    group->AddChild(CBattleCardDisplayItem::MakeAdditive(layout(kLayoutFolder, "unlock_card_glow.json")));
    const eBattleCardDisplayType type = CBattleCardDisplayItem::DisplayTypeOf(*card);
    auto *display = new CBattleCardDisplayItem(m_pSystemPointers, card, type, eBattleCardDisplaySize_Full);
    display->SetScale(kNewCardScale, kNewCardScale);
    group->AddChild(display);
    if (GetAssetBag())
        CBattleCardDisplayItem::AddAssets(*GetAssetBag());
    m_flare = layout("Assets/JSON/UILayout/Towers and Zorbs/", "purchase_item_flare.json");
    m_flare->SetScale(0.5f, 0.5f);
    // Held stopped during the slide-in; Process looks for exactly this state before it plays the
    // flare.
    if (m_flare->GetAnimation() != nullptr)
        m_flare->GetAnimation()->Stop();
    display->AddChild(m_flare);

    CTextObject *headline = PopupText(m_pFontManager, "verodizu_36", StringHelper::ToUpper("CARD UNLOCKED!"));
    headline->SetPosition(45.0f, -70.0f);
    popup->AddChild(headline);
    RegisterText("headline", headline);

    const QXManager *web = QXManager::Instance();
    // True only if the server time is synchronised and the spotlight card for that time is this
    // very object, compared by pointer. The clamp to 0 comes before the unsigned cast, which would
    // turn -1 into a huge time.
    const bool spotlight = web != nullptr && web->IsServerTimeSynced() && cards != nullptr &&
                           cards->GetSpotlightCard(static_cast<std::uint64_t>(std::max<std::int64_t>(0, web->GetServerTime()))) == card;
    // The count depends on whether the card is in the spotlight now. It fills both halves of the
    // text, so 20 required wins read "20/20" whatever the profile holds.
    const std::int32_t required = card->GetWinsRequired(spotlight);
    CTextObject *requirement = PopupText(
        m_pFontManager, "verodizu_36",
        LocFormat::FormatArguments("%s Wins\n%d/%d", {card->GetWinGameTypeName(), required, required}));
    requirement->SetPosition(45.0f, -28.0f);
    requirement->SetWrapWidth(true, 200.0f);
    requirement->SetScale(0.75f, 0.75f);
    popup->AddChild(requirement);
    RegisterText("requirement", requirement);

    auto *progress = new CBasePositionableObject();
    progress->SetPosition(45.0f, 4.0f);
    popup->AddChild(progress);
    CCompoundSprite *empty = layout(kLayoutFolder, "large_progress_bar_empty.json");
    CCompoundSprite *full = layout(kLayoutFolder, "large_progress_bar_full.json");
    progress->AddChild(empty);
    m_bar = new CProgressBar(progress, eProgressBarDisplayType_Clipped, full, 0, full->GetScaledWidth(),
                             full->GetScaledHeight());
    m_bar->SetScale(1.0f, 1.1f);
    CCompoundSprite *glow = layout(kLayoutFolder, "large_progress_bar_glow.json");
    glow->FreezeAtTime(0.0f);
    glow->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    m_bar->AddForeground(eProgressBarDisplayType_Stretched, CBattleCardDisplayItem::MakeAdditive(glow));
    m_bar->SetProgress(1.0f, true);

    auto *small = new CBattleCardDisplayItem(m_pSystemPointers, card, type, eBattleCardDisplaySize_Mini);
    // Puts the mini card's right edge 5 units past the bar's right end. With half widths of 100
    // and 20 at scale 1, x is 100 - 20 + 5 = 85, and the card reaches to 105.
    small->SetPosition(m_bar->GetHalfWidth() * m_bar->GetScale().x - small->GetHalfWidth() * small->GetScale().x + 5.0f,
                       0.0f);
    m_bar->AddChild(small);

    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // The marker is for club members, and is left out for a spotlight card even when the player is
    // a member.
    if (profile != nullptr && profile->HasClubRoomEntryPremium() && !spotlight)
    {
        CCompoundSprite *marker = layout(kLayoutFolder, "card_50perc_marker_large.json");
        marker->SetPosition(-m_bar->GetHalfWidth() * m_bar->GetScale().x, 0.0f);
        marker->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        m_bar->AddChild(marker);
        m_clubMarker = marker;
    }

    CTextObject *hint = PopupText(m_pFontManager, "verodizu_24", "Find in your collection");
    hint->SetPosition(0.0f, 48.0f);
    popup->AddChild(hint);
    RegisterText("hint", hint);

    auto sprite = [&](const char *name) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", name) : nullptr;
    };
    // "OK" is the name ButtonPressed compares with; the visible "AWESOME!" is a separate text and
    // can change without touching the handling.
    auto *ok = new CSpriteChangeButton(m_pInput, "OK", sprite("unlock_button_small"),
                                       sprite("unlock_button_small_pressed"), nullptr, "TAP", false, 0.0f, 75.0f);
    ok->AddDelegate({0xF, eButtonEvent_Clicked, this});
    CTextObject *awesome = PopupText(m_pFontManager, "verodizu_30_yellow_grey_stroke", "AWESOME!");
    awesome->SetPosition(0.0f, -5.0f);
    ok->AddChild(awesome);
    popup->AddChild(ok);
    AddButton(ok);
    m_okButton = ok;
}

// Also runs after an Init that found no card, when there is no button to remove.
void CNewCardPopup::Uninit()
{
    for (const char *name : {"headline", "requirement", "hint"})
        UnregisterText(name);
    if (m_okButton != nullptr)
        RemoveButton(m_okButton);
    m_okButton = nullptr;
    m_flare = nullptr;
    m_clubMarker = nullptr;
    m_bar = nullptr;
    CPopupScreenBase::Uninit();
}

// The tree is processed in every popup state, so its animations keep running while it slides.
void CNewCardPopup::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    if (m_contentRoot)
        m_contentRoot->ProcessAll(static_cast<float>(time.elapsed));
    // The flare starts once the popup has slid in.
    if (GetPopupState() == ePopup_Open && m_flare != nullptr && m_flare->GetAnimation() != nullptr &&
        m_flare->GetAnimation()->GetState() == CAnimationSystem::eState_Stopped)
        m_flare->GetAnimation()->Play(false);
}

// Taps count only while fully open, so none is taken during the slide in or out.
void CNewCardPopup::HandleInput(const GameTime &time)
{
    CPopupScreenBase::HandleInput(time);
    if (GetPopupState() == ePopup_Open)
        ProcessButtons(this);
}

bool CNewCardPopup::HandleBackButton()
{
    SetPopupState(ePopup_Closing);
    return true;
}

void CNewCardPopup::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (button != nullptr && button->GetName() == "OK")
        HandleBackButton();
}
