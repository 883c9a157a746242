/*
 * Shows one battle card enlarged, with its description, set label and sparkles, as a popup over a
 * parent screen. Open checks that there is something to show and passes a record to AddScreen;
 * Init copies the record's fields, builds the content through SetUpLayout and adds the back
 * button. A click on a flashing button waits in m_pending until the flash ends, and Process then
 * hands it to HandleButton, which starts the close. The widgets live in the content tree, while
 * the sparkle emitter stands outside it, so this class updates and deletes it.
 */
#include "Game/UI/Screens/Menu/BattleCards/CardInformationPopupScreen.h"

#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/BattleCards/BattleCardDisplayItem.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/Match/HudTexts.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/StateObject.h"
#include "Graphics/Particles/Particle.h"
#include "Graphics/Particles/ParticleEmitter.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/MathHelper.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <cmath>

namespace
{
// battle_cards supplies the sparkle, the lightning and the power-set icons; lobby_screen is needed
// for the veteran icon.
constexpr const char *kInfoSheets[] = {"battle_cards", "lobby_screen"};
constexpr const char *kInfoFonts[] = {"verodizu_44", "verodizu_20", "verodizu_20_black_stroke", "verodizu_20",
                                      "verodizu_30_yellow_grey_stroke", "verodizu_36"};
constexpr float kInfoPi = 3.14159265358979f;
// Place of the group that holds the glow and the card, relative to the layout, so both move and
// scale together.
const CVec2 kGroupPosition(-86.0f, 0.0f);
constexpr float kGroupScale = 0.85f;
// Applied inside the group, so the card ends up at 1.07 * 0.85, about 0.91 of its full size.
constexpr float kInfoCardScale = 1.07f;
const CVec2 kDescriptionPosition(-40.0f, -54.0f);
constexpr float kDescriptionWrap = 170.0f;
const CVec2 kLabelPosition(-40.0f, 40.0f);
const CVec2 kIconPosition(110.0f, 40.0f);
constexpr float kIconScale = 0.9f;
constexpr float kBannerAbove = 30.0f;
constexpr float kLightningX = 165.0f;
constexpr float kBackLeftOfLayout = 60.0f;
constexpr float kBackBelowLayout = 25.0f;

// The returned object has no owner yet; each caller gives it to a parent with AddChild.
CTextObject *InfoText(CFontManager *fonts, const char *font, const std::string &text, SPRITE_ALIGNMENT horizontal,
                      SPRITE_ALIGNMENT vertical)
{
    auto *object = new CTextObject(NHudText::Font(fonts, font), text);
    object->SetAlignment(horizontal, vertical);
    return object;
}
} // namespace

CardInformationPopupScreen::CardInformationPopupScreen(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    m_fullDimAlpha = kBackdropAlpha;
    AddFlags(eFlag_BlocksInput);
}

CardInformationPopupScreen::~CardInformationPopupScreen()
{
    // Covers a popup destroyed without Uninit. After Uninit the pointer is null and the delete
    // does nothing.
    delete m_sparkles;
}

bool CardInformationPopupScreen::Open(CBaseScreen &parent, CGameSystemPointers *bundle, const SBattleCardInfo *card,
                                      bool unlocked)
{
    // The null test has to come first because the next test reads the card. The name lookup keeps
    // a second request from stacking another popup on the same parent.
    if (card == nullptr || card->description.empty() || parent.FindChildScreen(kName) != nullptr)
        return false;
    CZorbsBaseScreen *popup = GetScreenForParadigm(kName, GetDeviceUserInterfaceParadigm(), bundle);
    if (popup == nullptr)
        return false;
    // The record lives on the stack, so Init copies its fields. The card itself is not copied and
    // must outlive the popup.
    CardInformationPopupScreenData data;
    data.card = card;
    data.unlocked = unlocked;
    parent.AddScreen(popup, &data, 0, -1.0f);
    return true;
}

// Works from its arguments alone and overwrites both strings. An empty icon tells SetUpLayout to
// add no sprite. A card of set 1, for instance, gives "VETERAN SET CARD" and "icon_veteran".
void CardInformationPopupScreen::SetLabelOf(const SBattleCardInfo &card, const SPowerInfo *power, std::string &label,
                                            std::string &icon)
{
    switch (card.cardSet)
    {
    case 1:
        label = "Veteran Set Card";
        icon = "icon_veteran";
        break;
    case 2:
        // Without its power's definition a power-set card reads as offensive.
        if (power != nullptr && power->category == FlagNames::PowerCategory::kCard)
        {
            label = "Defensive Power Card";
            icon = "large_power_card_attack_defence";
        }
        else
        {
            label = "Offensive Power Card";
            icon = "large_power_card_attack";
        }
        break;
    default:
        label = "Basic Set Card";
        // The string belongs to the caller and may hold an earlier value, so it is emptied
        // explicitly.
        icon.clear();
        break;
    }
    label = StringHelper::ToUpper(label);
}

void CardInformationPopupScreen::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    for (const char *sheet : kInfoSheets)
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
    for (const char *font : kInfoFonts)
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    // The cast gives null for a null record and for one of another type. The early return then
    // leaves no layout, button or emitter, which Process and Uninit allow for with their null
    // checks.
    const auto *record = dynamic_cast<const CardInformationPopupScreenData *>(data);
    if (record == nullptr || record->card == nullptr)
    {
        QXAssert(false, "Bad screen data for CardInformationPopupScreen");
        return;
    }
    m_card = record->card;
    m_unlocked = record->unlocked;
    SCompoundSprite *definition =
        m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kLayoutFolder, "card_info_popup.json") : nullptr;
    m_layout = new CCompoundSprite(CVec2(), definition, nullptr);
    m_contentRoot->AddChild(m_layout);
    // Unlike the record check above, this one has no return: the popup is still built.
    if (m_card->sections[CBattleCardDataList::kSection_Tower] == nullptr &&
        m_card->sections[CBattleCardDataList::kSection_Power] == nullptr)
        QXAssert(false, "Can't find a card section to get a name from");
    SetUpLayout(*m_layout);

    SCompoundSprite *back = m_pTextureManager != nullptr
                                ? m_pTextureManager->LoadCompound("Assets/JSON/UILayout/Main Menu/", "back_button.json")
                                : nullptr;
    // HandleButton recognises the button by the name "Close", so the two strings must stay equal.
    m_closeButton = new CFlashingButton(m_pInput, "Close", back, true, "TAP", 0.0f, 0.0f);
    m_closeButton->AddDelegate({0xF, eButtonEvent_Clicked, this});
    // Puts the button's left edge 60 units left of the layout's. With half widths of 40 and 200 at
    // scale 1, x is 40 - 200 - 60 = -220, so the button starts at -260 and the layout at -200.
    const float x = m_closeButton->GetHalfWidth() * m_closeButton->GetScale().x -
                    m_layout->GetHalfWidth() * m_layout->GetScale().x - kBackLeftOfLayout;
    const float y = m_layout->GetHalfHeight() * m_layout->GetScale().y + kBackBelowLayout;
    m_closeButton->SetPosition(MathHelper::Round(x), MathHelper::Round(y));
    m_layout->AddChild(m_closeButton);
    AddButton(m_closeButton);
    CTextObject *label =
        InfoText(m_pFontManager, "verodizu_30_yellow_grey_stroke", "BACK", SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    PopupParts::CentreCaption(*label, *m_closeButton);
    m_closeButton->AddChild(label);
}

// Reads m_card and m_unlocked, so Init must set both before calling it.
void CardInformationPopupScreen::SetUpLayout(CBasePositionableObject &layout)
{
    auto *group = new CBasePositionableObject();
    group->SetPosition(kGroupPosition);
    group->SetScale(kGroupScale, kGroupScale);
    layout.AddChild(group);

    SCompoundSprite *glow =
        m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kLayoutFolder, "unlock_card_glow.json") : nullptr;
    group->AddChild(CBattleCardDisplayItem::MakeAdditive(glow != nullptr ? new CCompoundSprite(CVec2(), glow, nullptr) : nullptr));

    m_display = new CBattleCardDisplayItem(m_pSystemPointers, m_card, CBattleCardDisplayItem::DisplayTypeOf(*m_card),
                                           eBattleCardDisplaySize_Full);
    m_display->SetScale(kInfoCardScale, kInfoCardScale);
    group->AddChild(m_display);
    if (GetAssetBag())
        CBattleCardDisplayItem::AddAssets(*GetAssetBag());

    SSpriteInfo *sparkle =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("battle_cards", "cotw_sparkle") : nullptr;
    // The emitter only points at the group and is not its child, so the tree neither updates nor
    // deletes it; Process and Uninit do.
    m_sparkles = new PARTICLES::CParticleEmitter(CVec2(0.0f, 5.0f), sparkle, nullptr);
    m_sparkles->m_parent = group;
    m_sparkles->m_positionSpread = CVec2(43.0f, 65.0f);
    m_sparkles->m_particlesPerSpawn = 2;
    // Two particles per spawn, one spawn each 0.2 seconds: about ten sparkles a second.
    m_sparkles->SetSpawnInterval(0.2f, false);
    m_sparkles->m_catchUp = true;
    m_sparkles->m_duration = 0.0f;
    m_sparkles->m_fixedDirection = true;
    // The emitter takes radians: 90 degrees becomes about 1.571 and the 5 degree spread about
    // 0.087.
    m_sparkles->m_direction = 90.0f * kInfoPi / 180.0f;
    m_sparkles->m_directionSpread = 5.0f * kInfoPi / 180.0f;
    // The negative speed sends the sparkles against the direction set above.
    m_sparkles->m_speed = -5.0f;
    m_sparkles->m_speedSpread = 3.0f;
    m_sparkles->m_scale = 1.0f;
    m_sparkles->m_scaleSpread = 0.5f;
    m_sparkles->m_lifetime = 0.85f;
    m_sparkles->m_lifetimeSpread = 0.6f;

    const SBattleCardSection *powerSection = m_card->sections[CBattleCardDataList::kSection_Power].get();
    // Stays null for a card without a power section or when there is no factory; SetLabelOf
    // accepts that.
    const SPowerInfo *power = nullptr;
    if (powerSection != nullptr && m_pSystemPointers != nullptr && m_pSystemPointers->m_pPowerFactory != nullptr)
        power = m_pSystemPointers->m_pPowerFactory->GetInfoForType(powerSection->type);

    CTextObject *description =
        InfoText(m_pFontManager, "verodizu_20", m_card->description, SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    description->SetPosition(kDescriptionPosition);
    description->SetWrapWidth(true, kDescriptionWrap);
    layout.AddChild(description);
    // Names registered in this method must also appear in Uninit, which unregisters them one by
    // one.
    RegisterText("description", description);

    if (m_card->cardSet == 2 && power == nullptr)
        QXAssert(false, "Power set without power info");
    std::string label;
    std::string icon;
    SetLabelOf(*m_card, power, label, icon);
    CTextObject *setLabel =
        InfoText(m_pFontManager, "verodizu_20_black_stroke", label, SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    setLabel->SetPosition(kLabelPosition);
    layout.AddChild(setLabel);
    RegisterText("setLabel", setLabel);
    if (!icon.empty())
    {
        // Has to agree with SetLabelOf: the set 1 icon is on lobby_screen, both set 2 icons are on
        // battle_cards.
        const char *sheet = m_card->cardSet == 1 ? "lobby_screen" : "battle_cards";
        auto *sprite = new CSprite(m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, icon) : nullptr);
        sprite->SetPosition(kIconPosition);
        sprite->SetScale(kIconScale, kIconScale);
        layout.AddChild(sprite);
        m_setIcon = sprite;
    }

    // The flag alone is not enough: a card unlocked with only a tower section gets no banner.
    if (m_unlocked && powerSection != nullptr)
    {
        CTextObject *banner = InfoText(m_pFontManager, "verodizu_44", StringHelper::ToUpper("Power Card Unlocked"),
                                       SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        // y grows downwards, so the minus sign lifts the banner above the layout. A scaled half
        // height of 100 gives -130, 30 units over the top edge.
        banner->SetPosition(0.0f, -(layout.GetHalfHeight() * layout.GetScale().y + kBannerAbove));
        layout.AddChild(banner);
        RegisterText("banner", banner);
        // The bolts are children of the banner, so -165 and 165 are offsets from its centre.
        for (float x : {-kLightningX, kLightningX})
        {
            auto *lightning = new CSprite(m_pTextureManager != nullptr
                                              ? m_pTextureManager->GetSpriteInfoPtr("battle_cards",
                                                                                    "large_power_card_attack_lightning")
                                              : nullptr);
            lightning->SetPosition(x, 0.0f);
            banner->AddChild(lightning);
        }
    }
}

void CardInformationPopupScreen::Uninit()
{
    UnregisterText("description");
    UnregisterText("setLabel");
    // Called even if SetUpLayout made no banner.
    UnregisterText("banner");
    // The emitter points at a group in the content tree, so it goes before the base class tears
    // the screen down.
    delete m_sparkles;
    m_sparkles = nullptr;
    if (m_closeButton != nullptr)
        RemoveButton(m_closeButton);
    // From here on the pointers are only cleared, because the content tree holds the objects.
    m_closeButton = nullptr;
    m_pending = nullptr;
    m_display = nullptr;
    m_setIcon = nullptr;
    CPopupScreenBase::Uninit();
}

void CardInformationPopupScreen::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    const float dt = static_cast<float>(time.elapsed);
    if (m_contentRoot)
        m_contentRoot->ProcessAll(dt);
    // The click takes effect once the flash has ended. m_pending is emptied before the handler
    // runs, so the same click cannot be handled twice.
    if (m_pending != nullptr && !m_pending->IsFlashing())
    {
        CFlashingButton *pending = m_pending;
        m_pending = nullptr;
        HandleButton(pending);
    }
    if (m_sparkles == nullptr)
        return;
    // Caps the step after a long frame: a 2 second stall advances the sparkles by 0.5 seconds, two
    // or three spawns rather than ten.
    m_sparkles->Update(std::min(dt, kSparkleStepCap));
    // Each sparkle's alpha follows the share of its life already spent: age 0.2 of 0.8 gives 0.25.
    // The lifetime test also prevents a division by zero.
    for (const std::unique_ptr<PARTICLES::CParticle> &particle : m_sparkles->GetParticles())
        if (!particle->m_dead && particle->m_lifetime > 0.0f)
            particle->SetColour(
                CRGBA(255, 255, 255, CBattleCardDisplayItem::SparkleAlpha(particle->m_age / particle->m_lifetime)),
                CSprite::kAllCorners);
}

void CardInformationPopupScreen::HandleInput(const GameTime &time)
{
    CPopupScreenBase::HandleInput(time);
    // Buttons react only while the popup is fully open and no earlier click is waiting.
    if (GetPopupState() == ePopup_Open && m_pending == nullptr)
        ProcessButtons(this);
}

bool CardInformationPopupScreen::HandleBackButton()
{
    // A held click will be acted on by Process shortly, so the back button does not start a close
    // of its own.
    if (m_pending != nullptr)
        return false;
    SetPopupState(ePopup_Closing);
    return true;
}

// Flashing buttons wait for Process, others act at once. Resetting the touches afterwards keeps
// the same tap from being read again.
void CardInformationPopupScreen::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (auto *flashing = dynamic_cast<CFlashingButton *>(button))
        m_pending = flashing;
    else
        HandleButton(button);
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
}

void CardInformationPopupScreen::HandleButton(CBaseButton *button)
{
    if (button != nullptr && button->GetName() == "Close")
        SetPopupState(ePopup_Closing);
}
