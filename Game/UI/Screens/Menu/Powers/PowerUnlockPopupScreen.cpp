/*
 * Builds the unlock, equip and equipped parts once in Init and then moves between them by showing
 * and hiding, so a power can be bought and slotted without rebuilding the popup. Taps enter
 * through HandleInput and ButtonPressed and end in HandleButton, which acts on the button's name.
 * An unlock runs Pay, Unlock and EquipPower in that order; Pay may stop to ask for a confirmation,
 * whose yes comes back to HandleButton by name and runs Pay again. The m_buttons list ties it
 * together: ShowPart enables and disables what is in it, and teardown removes the same buttons
 * from the screen. Methods that need the power's definition or the profile give up quietly when it
 * is null.
 */
#include "Game/UI/Screens/Menu/Powers/PowerUnlockPopupScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/NineSliceFrames.h"
#include "Game/UI/Widgets/PowerTreeDisplay.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/Powers/PowersScreenData.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/NineSlice.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Loc/Loc.h"
#include "Loc/LocFormat.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr const char *kUnlockShared = "shared_sheet";
constexpr const char *kUnlockLobby = "lobby_screen";
constexpr const char *kUnlockSmallFont = "verodizu_22_grey_stroke";
}

PowerUnlockPopupScreen::PowerUnlockPopupScreen(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
}

// Covers a popup destroyed without Uninit. After Uninit the list is empty, so no button is removed
// twice.
PowerUnlockPopupScreen::~PowerUnlockPopupScreen()
{
    for (CBaseButton *button : m_buttons)
        RemoveButton(button);
}

// Gives an empty string when there is no power factory, so callers can build their texts without a
// check.
std::string PowerUnlockPopupScreen::DisplayName(std::uint64_t power) const
{
    CPowerFactory *powers = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pPowerFactory : nullptr;
    return powers != nullptr ? powers->FlagToString(FlagNames::kPowerTable_PowerDisplayName, power) : std::string();
}

// Looks up category 0 when the power has no definition. A category that is not found gives an
// empty name.
std::string PowerUnlockPopupScreen::CategoryDisplayName() const
{
    const PowerCategories::SCategory *category = PowerCategories::Find(m_info != nullptr ? m_info->category : 0);
    return category != nullptr ? category->displayName : std::string();
}

void PowerUnlockPopupScreen::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    // The sheets and fonts are requested ahead of the lambdas below, which look up frames and make
    // texts from them.
    StartUsingAsset(CAssetBag::eAssetType_Texture, kUnlockLobby);
    StartUsingAsset(CAssetBag::eAssetType_Texture, kUnlockShared);
    for (const char *font : {PopupParts::kBodyFont, PopupParts::kTitleFont, kUnlockSmallFont})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    // Data of another type leaves m_power as it was, 0 on a fresh popup, and a power of 0 takes
    // the closing path below.
    if (const auto *record = dynamic_cast<const PowerUnlockPopupScreenData *>(data))
        m_power = record->power;
    CPowerFactory *powers = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pPowerFactory : nullptr;
    m_info = powers != nullptr && m_power != 0 ? powers->GetInfoForType(m_power) : nullptr;
    if (m_info == nullptr)
    {
        CDebugStream::Instance()->Print(__FILE__, __func__, __LINE__, "No power definition for %llu",
                                        static_cast<unsigned long long>(m_power));
        // Nothing has been built yet on this path: the part pointers stay null, and ShowPart and
        // the Is...Shown methods accept that while the popup closes.
        SetPopupState(ePopup_Closing);
        return;
    }
    const auto frame = [this](const char *sheet, const std::string &name) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, name) : nullptr;
    };
    const auto text = [this](const char *font, const std::string &value) {
        return PopupParts::MakeText(m_pFontManager, font, value, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    };
    // Every button needs all three steps: the delegate brings its click to ButtonPressed,
    // AddButton puts it under the screen's button handling, and m_buttons lets ShowPart and the
    // teardown find it.
    const auto addButton = [this](CBaseButton *button) {
        button->AddDelegate({0xF, eButtonEvent_Clicked, this});
        AddButton(button);
        m_buttons.push_back(button);
    };

    m_contentRoot->AddChild(CreateCornerFrame(m_pTextureManager, kUnlockShared, "notes_", 0.0f, -12.0f, 280.0f, 176.0f));
    auto *close = new CSpriteButton(m_pInput, "Close", frame(kUnlockLobby, "small_round_button"), true, 0.0f, 0.0f);
    // Half the scaled width is added so that the button's left edge stays at -142 whatever the
    // size of its art. A button 40 wide gets x = -122.
    close->SetPosition(-142.0f + close->GetScaledWidth() / 2.0f, -92.0f);
    close->AddChild(new CSprite(frame(kUnlockLobby, "white_close_icon")));
    m_contentRoot->AddChild(close);
    addButton(close);

    CTextObject *title = text(PopupParts::kTitleFont, StringHelper::ToUpper(DisplayName(m_power)));
    title->SetPosition(0.0f, -87.0f);
    m_contentRoot->AddChild(title);
    RegisterText("title", title);
    CNineSlice *recess = CreateNineSliceFrame(m_pTextureManager, kUnlockLobby, "recess_blue", 29.0f, -30.0f, 186.0f, 80.0f);
    m_contentRoot->AddChild(recess);
    CTextObject *description = text(PopupParts::kBodyFont, m_info->description);
    description->SetWrapWidth(true, 176.0f);
    recess->AddChild(description);
    auto *iconRecess = new CSprite(frame(kUnlockShared, "powers_recess"), false, -97.0f, -30.0f);
    iconRecess->SetScale(1.1f, 1.1f);
    m_contentRoot->AddChild(iconRecess);
    if (SCompoundSprite *glow =
            m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kGlowFolder, kGlowLayout) : nullptr)
    {
        // Added to the recess before the icon, which is what places it behind.
        m_iconGlow = new CCompoundSprite(CVec2(), glow, nullptr);
        if (CAnimationSystem *animation = m_iconGlow->GetAnimation())
            animation->Pause(true);
        iconRecess->AddChild(m_iconGlow);
    }
    auto *icon = new CSprite(frame(kUnlockShared, m_info->icon), false, 2.0f, 1.0f);
    icon->SetScale(1.07f, 1.07f);
    iconRecess->AddChild(icon);

    // The three parts share this parent and its position, so each takes the same place in the
    // popup and only one is meant to show at a time.
    auto *parts = new CBasePositionableObject();
    parts->SetPosition(0.0f, 17.0f);
    m_contentRoot->AddChild(parts);
    m_pUnlockPart = new CBasePositionableObject();
    m_pEquipPart = new CBasePositionableObject();
    m_pEquippedPart = new CBasePositionableObject();
    parts->AddChild(m_pUnlockPart);
    parts->AddChild(m_pEquipPart);
    parts->AddChild(m_pEquippedPart);

    // Without a profile both lists below are empty, so the power counts as locked and the unlock
    // shows a cost of 0 XP. Pressing it does nothing, because Pay refuses without a profile.
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    const CPowerTreesModule *trees = profile != nullptr ? &profile->GetPowerTrees() : nullptr;
    const std::vector<std::uint64_t> all = trees != nullptr ? trees->GetAllUnlockedPowers() : std::vector<std::uint64_t>();
    const std::vector<std::uint64_t> selected = trees != nullptr ? trees->GetSelectedPowers() : std::vector<std::uint64_t>();
    const bool unlocked = std::find(all.begin(), all.end(), m_power) != all.end();
    const bool equipped = std::find(selected.begin(), selected.end(), m_power) != selected.end();

    // Decides what the unlock part holds for the life of the popup: a priced button when nothing
    // is missing, otherwise a line of text and no button at all.
    const std::vector<std::uint64_t> missing = MissingPowers();
    if (missing.empty())
    {
        CTextObject *unlockText = text(PopupParts::kTitleFont, "UNLOCK");
        m_pUnlockPart->AddChild(unlockText);
        auto *unlock = new CSpriteButton(m_pInput, kUnlockButton, frame(kUnlockLobby, "unlock_button_small"), true,
                                         0.0f, 34.0f);
        // For display only. Pay asks for the cost again when the button is pressed.
        const std::int64_t cost = trees != nullptr && powers != nullptr ? trees->GetPowerUnlockCost(*m_info, *powers) : 0;
        CTextObject *price = text(kUnlockSmallFont, std::to_string(cost) + " XP");
        price->SetColour(CRGBA(115, 255, 1, 255));
        unlock->AddChild(price);
        RegisterText(kUnlockButton, price);
        m_pUnlockPart->AddChild(unlock);
        addButton(unlock);
    }
    else
    {
        // Names just the first missing power, the one with the smallest id, even when several are
        // missing.
        const std::string line = LocFormat::FormatArguments("Unlock %s before unlocking this power!",
                                                            {LocFormat::SArgument(DisplayName(missing.front()))});
        CTextObject *missingText = text(PopupParts::kBodyFont, line);
        missingText->SetPosition(0.0f, 20.0f);
        missingText->SetWrapWidth(true, 240.0f);
        m_pUnlockPart->AddChild(missingText);
        RegisterText("missing", missingText);
    }
    // Called after the unlock button is in m_buttons, since ShowPart can only disable buttons
    // already listed. The three conditions exclude each other: locked shows this part, unlocked
    // but not selected shows the equip part, and unlocked and selected shows the equipped part.
    ShowPart(m_pUnlockPart, !unlocked);

    // Built even for a locked or already equipped power, because Unlock reveals this part later
    // without building anything. It also has to come before the ShowPart call that sets its
    // buttons' state.
    BuildEquipPart();
    ShowPart(m_pEquipPart, unlocked && !equipped);

    // Built whatever the state, since EquipPower switches to it when the power goes into a slot.
    m_pEquippedText = text(PopupParts::kBodyFont, DisplayName(m_power) + " is currently equipped");
    m_pEquippedText->SetPosition(0.0f, 20.0f);
    m_pEquippedText->SetWrapWidth(true, 240.0f);
    m_pEquippedPart->AddChild(m_pEquippedText);
    ShowPart(m_pEquippedPart, unlocked && equipped);
}

// Makes one button per slot the power may go to. The icons show what the slots held when Init ran;
// they are not refreshed afterwards.
void PowerUnlockPopupScreen::BuildEquipPart()
{
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    CPowerFactory *powers = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pPowerFactory : nullptr;
    if (profile == nullptr || m_info == nullptr)
        return;
    const CPowerTreesModule &trees = profile->GetPowerTrees();
    std::vector<std::uint32_t> candidates;
    // A category that already has a slot is offered that slot alone, so choosing a power cannot
    // spread one category over two slots. A category without a slot may replace any of the three.
    if (const std::optional<std::uint32_t> held = trees.FindSlotForCategory(m_info->category))
        candidates.push_back(*held);
    else
        candidates = {0, 1, 2};
    for (std::size_t i = 0; i < candidates.size(); ++i)
    {
        const std::uint32_t slot = candidates[i];
        // The one slot found for the category must hold it.
        if (candidates.size() == 1 && trees.GetPowerCategoryForSlot(slot) != m_info->category)
        {
            QXAssert(false, "Slot category mismatch");
            continue;
        }
        auto *group = new CBasePositionableObject();
        // A single choice sits in the middle. Three choices are spread around it: i = 0, 1, 2
        // gives x = -70, 0, 70.
        group->SetPosition(candidates.size() == 1 ? 0.0f : (static_cast<float>(i) - 1.0f) * 70.0f, 24.0f);
        m_pEquipPart->AddChild(group);
        SSpriteInfo *round =
            m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kUnlockShared, "round_button") : nullptr;
        // The slot number travels in the button's name: slot 2 becomes "EquipPower_2", and
        // HandleButton reads the 2 back from behind the prefix.
        auto *button = new CSpriteButton(m_pInput, kEquipPrefix + std::to_string(slot), round, true, 2.0f, -5.0f);
        button->SetScale(0.65f, 0.65f);
        button->AddDelegate({0xF, eButtonEvent_Clicked, this});
        AddButton(button);
        m_buttons.push_back(button);
        group->AddChild(button);
        // Goes from the slot to its category and on to that category's selected power, which is
        // the one this button would replace. If there is none, the button stays without an icon.
        const std::uint64_t current = trees.GetPowerSelectedForCategory(trees.GetPowerCategoryForSlot(slot));
        const SPowerInfo *currentInfo = powers != nullptr && current != 0 ? powers->GetInfoForType(current) : nullptr;
        if (currentInfo != nullptr && m_pTextureManager != nullptr)
            button->AddChild(new CSprite(m_pTextureManager->GetSpriteInfoPtr(kUnlockShared, currentInfo->icon)));
        if (m_pTextureManager != nullptr)
            button->AddChild(new CSprite(m_pTextureManager->GetSpriteInfoPtr(kUnlockLobby, "button_tab_shine"), false,
                                         -1.0f, -1.0f));
        CTextObject *replace = PopupParts::MakeText(m_pFontManager, PopupParts::kTitleFont, "Replace",
                                                    SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        replace->SetPosition(0.0f, 16.0f);
        replace->SetScale(0.8f, 0.8f);
        group->AddChild(replace);
    }
}

void PowerUnlockPopupScreen::Uninit()
{
    // Init registers either the unlock price or the missing text, never both, so both names are
    // unregistered here.
    UnregisterText("title");
    UnregisterText(kUnlockButton);
    UnregisterText("missing");
    for (CBaseButton *button : m_buttons)
        RemoveButton(button);
    // Emptied so that the destructor does not remove the same buttons again.
    m_buttons.clear();
    // With these null, ShowPart does nothing and the Is...Shown methods return false, so a late
    // unlock answer is turned down in HandleButton.
    m_pUnlockPart = m_pEquipPart = m_pEquippedPart = nullptr;
    m_pEquippedText = nullptr;
    m_pPendingButton = nullptr;
    CPopupScreenBase::Uninit();
}

// Also empty when the definition or the profile is null, so an empty result alone does not prove
// that the power can be bought; Pay checks those pointers itself.
std::vector<std::uint64_t> PowerUnlockPopupScreen::MissingPowers() const
{
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (m_info == nullptr || profile == nullptr)
        return {};
    std::vector<std::uint64_t> required = m_info->requiresUnlocked;
    std::vector<std::uint64_t> unlocked = profile->GetPowerTrees().GetAllUnlockedPowers();
    // set_difference needs both ranges sorted. These are copies, so the definition and the profile
    // keep their own order. With 7, 3 and 5 required and 5 unlocked, the result is 3 and 7.
    std::sort(required.begin(), required.end());
    std::sort(unlocked.begin(), unlocked.end());
    std::vector<std::uint64_t> missing;
    std::set_difference(required.begin(), required.end(), unlocked.begin(), unlocked.end(), std::back_inserter(missing));
    return missing;
}

// Finds the part's buttons by walking up the parents of each listed button. Buttons outside the
// part, such as Close, are left as they are.
void PowerUnlockPopupScreen::ShowPart(CBasePositionableObject *part, bool shown)
{
    if (part == nullptr)
        return;
    part->SetShown(shown);
    // A hidden part's buttons take no taps.
    for (CBaseButton *button : m_buttons)
        for (const CBasePositionableObject *at = dynamic_cast<const CBasePositionableObject *>(button); at != nullptr;
             at = at->GetParent())
            if (at == part)
            {
                button->SetDisabled(!shown);
                break;
            }
}

bool PowerUnlockPopupScreen::IsUnlockShown() const { return m_pUnlockPart != nullptr && m_pUnlockPart->IsShown(); }
bool PowerUnlockPopupScreen::IsEquipShown() const { return m_pEquipPart != nullptr && m_pEquipPart->IsShown(); }
bool PowerUnlockPopupScreen::IsEquippedShown() const
{
    return m_pEquippedPart != nullptr && m_pEquippedPart->IsShown();
}

void PowerUnlockPopupScreen::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    if (m_contentRoot)
        m_contentRoot->ProcessAll(time.elapsed);
    // The flash is over, so the press that ButtonPressed put aside is carried out now.
    if (m_pPendingButton != nullptr && !m_pPendingButton->IsFlashing())
    {
        const std::string name = m_pPendingButton->GetName();
        // Cleared before the press is handled, because HandleBackButton refuses while a button is
        // pending and an equip press could then not close the popup.
        m_pPendingButton = nullptr;
        HandleButton(name);
    }
}

void PowerUnlockPopupScreen::HandleInput(const GameTime &time)
{
    // Takes no taps while the popup is opening or closing, nor while a flashing button waits to
    // act, so a second press cannot overtake the first.
    if (GetPopupState() != ePopup_Open || m_pPendingButton != nullptr)
        return;
    // While an alert or a confirmation is over the popup its taps are theirs; the touch that answered one
    // must not press the button under it once it has gone.
    if (FindChildScreen(CAlertScreen::kName) != nullptr || FindChildScreen(CConfirmationScreen::kName) != nullptr)
    {
        // Remembered until the first call that finds both child screens gone. That call drops the
        // touches and returns, and normal input resumes with the next one.
        m_bAnswerPending = true;
        return;
    }
    if (m_bAnswerPending)
    {
        m_bAnswerPending = false;
        if (m_pInput != nullptr)
            m_pInput->ResetTouches();
        return;
    }
    CPopupScreenBase::HandleInput(time);
    ProcessButtons(this);
}

// Returns false when the popup is not open or a press is still waiting, leaving the state alone.
// An equip press closes the popup through here too.
bool PowerUnlockPopupScreen::HandleBackButton()
{
    if (GetPopupState() != ePopup_Open || m_pPendingButton != nullptr)
        return false;
    SetPopupState(ePopup_Closing);
    return true;
}

void PowerUnlockPopupScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    // A button reports more than its click; only the click acts.
    if (info.event != eButtonEvent_Clicked)
        return;
    if (button == nullptr)
        return;
    // A flashing button is only noted here and acts from Process once its flash ends; other
    // buttons act at once.
    if (auto *flashing = dynamic_cast<CFlashingButton *>(button))
        m_pPendingButton = flashing;
    else
        HandleButton(button->GetName());
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
}

void PowerUnlockPopupScreen::HandleButton(const std::string &name)
{
    if (name == "Close")
        SetPopupState(ePopup_Closing);
    else if (name == kUnlockButton || name == std::string("ConfirmYes") + kConfirmSuffix)
    {
        // Only a power still locked can be paid for: a second answer pays nothing.
        if (!IsUnlockShown() || !MissingPowers().empty())
            return;
        // True only for the confirmation's yes. The unlock button passes false, so universal XP is
        // not spent without asking.
        const SPowerUnlockPayment payment = Pay(name != kUnlockButton);
        if (!payment.ok)
            return;
        Unlock(payment);
        // Equips at once if the category already has a slot. Otherwise this returns false and the
        // equip part, shown by Unlock, stays up for the player to choose a slot.
        EquipPower(-1);
    }
    else if (name.rfind(kEquipPrefix, 0) == 0)
    {
        // Closes only after a successful equip. An unlock, by contrast, leaves the popup open.
        if (EquipPower(static_cast<int>(StringHelper::StringToUInt(name.substr(std::string(kEquipPrefix).size())))))
            HandleBackButton();
    }
}

// Takes the XP from the profile in memory and reports the split; it does not save, which is left
// to Unlock. Whenever ok is false, nothing has been taken. Cost and balances are read afresh on
// each call, so a confirmed payment is worked out from what the profile holds at that moment.
SPowerUnlockPayment PowerUnlockPopupScreen::Pay(bool confirmed)
{
    SPowerUnlockPayment payment;
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    CPowerFactory *powers = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pPowerFactory : nullptr;
    if (profile == nullptr || powers == nullptr || m_info == nullptr)
        return payment;
    CPowerTreesModule &trees = profile->m_powerTrees;
    payment.cost = trees.GetPowerUnlockCost(*m_info, *powers);
    const std::int64_t categoryXP = trees.GetPowerXPForCategory(m_info->category);
    const std::int64_t universal = trees.GetUniversalXP();
    // A power that costs nothing is granted with both spent amounts left at 0.
    if (payment.cost <= 0)
    {
        payment.ok = true;
        return payment;
    }
    // The category's own XP covers everything, so no confirmation is needed. An exact match counts
    // as enough.
    if (categoryXP >= payment.cost)
    {
        trees.AddPowerXPForCategory(m_info->category, -payment.cost);
        payment.categoryXPSpent = payment.cost;
        payment.ok = true;
        return payment;
    }
    // The category gives all it has and universal XP fills the gap; negative balances count as 0.
    // For a cost of 500 with 300 category XP and 1000 universal XP, the split is 300 and 200.
    const std::int64_t fromCategory = std::max<std::int64_t>(categoryXP, 0);
    const std::int64_t fromUniversal = std::min(payment.cost - fromCategory, std::max<std::int64_t>(universal, 0));
    const std::string category = CategoryDisplayName();
    const auto loc = [this](std::uint32_t id) { return m_pLoc != nullptr ? m_pLoc->GetText(id) : std::string(); };
    CZorbsBaseScreen *screen = nullptr;
    // Both sources together fall short: with a cost of 500, 300 category XP and 100 universal XP
    // give only 400. The alert is shown and nothing is taken.
    if (fromCategory + fromUniversal < payment.cost)
    {
        SAlertScreenData alert(nullptr, LocFormat::FormatArguments(loc(378), {LocFormat::SArgument(category)}), loc(379));
        screen = GetScreenForParadigm(CAlertScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
        if (screen != nullptr)
            AddScreen(screen, &alert, 0, -10.0f);
        return payment;
    }
    // First pass of a mixed payment: ask and return with ok false. The unlock goes on only when
    // the yes reaches HandleButton and calls this again with confirmed true.
    if (!confirmed)
    {
        SConfirmationScreenData confirmation(
            this, nullptr, LocFormat::FormatArguments(loc(376), {LocFormat::SArgument(category)}),
            LocFormat::FormatArguments(loc(377), {LocFormat::SArgument(category), LocFormat::SArgument(DisplayName(m_power)),
                                                  LocFormat::SArgument::Signed(fromUniversal)}));
        confirmation.sButtonNameSuffix = kConfirmSuffix;
        screen = GetScreenForParadigm(CConfirmationScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
        if (screen != nullptr)
            AddScreen(screen, &confirmation, 0, -10.0f);
        return payment;
    }
    // Here the two amounts add up to exactly the cost: universal XP was capped at the gap, and a
    // shortfall has already returned.
    trees.AddPowerXPForCategory(m_info->category, -fromCategory);
    trees.AddXP(-fromUniversal);
    payment.categoryXPSpent = fromCategory;
    payment.universalXPSpent = fromUniversal;
    payment.ok = true;
    return payment;
}

// Expects a payment that succeeded, and uses its amounts only for the analytics event.
void PowerUnlockPopupScreen::Unlock(const SPowerUnlockPayment &payment)
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    CPowerFactory *powers = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pPowerFactory : nullptr;
    if (profile == nullptr || m_info == nullptr)
        return;
    profile->m_powerTrees.EnsurePowerUnlocked(m_info->category, m_power);
    // Hiding this part is also what blocks a second payment, since HandleButton checks
    // IsUnlockShown before it calls Pay.
    ShowPart(m_pUnlockPart, false);
    ShowPart(m_pEquipPart, true);
    AnalyticsEventBuilder event("unlockedPower");
    event.AddAnalyticsString("power", powers != nullptr ? powers->FlagToString(FlagNames::kPowerTable_PowerName, m_power) : "")
        .AddAnalyticsString("category",
                            powers != nullptr ? powers->FlagToString(FlagNames::kPowerTable_PowerCategory, m_info->category)
                                              : "")
        .AddAnalyticsString("unlock_cost", std::to_string(payment.cost))
        .AddAnalyticsString("category_xp_spent", std::to_string(payment.categoryXPSpent))
        .AddAnalyticsString("universal_xp_spent", std::to_string(payment.universalXPSpent));
    QFAnalytics::Instance()->LogEvent(event, true, 0, 2);
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new PowerUnlockedEvent(m_power, m_info->category));
    // Stores the XP taken by Pay and the new unlock together, in one save.
    SaveProfile();
}

// Returns false before changing anything, sending an event or saving when the profile or
// definition is missing, the power is locked, or no valid slot results.
bool PowerUnlockPopupScreen::EquipPower(int slot)
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr || m_info == nullptr)
        return false;
    CPowerTreesModule &trees = profile->m_powerTrees;
    const std::vector<std::uint64_t> all = trees.GetAllUnlockedPowers();
    if (std::find(all.begin(), all.end(), m_power) == all.end())
    {
        CDebugStream::Instance()->Print(__FILE__, __func__, __LINE__, "Trying to equip power we haven't unlocked.");
        return false;
    }
    std::uint32_t chosen = 0;
    if (slot < 0)
    {
        // No slot is picked on the player's behalf: a category without one returns false.
        const std::optional<std::uint32_t> held = trees.FindSlotForCategory(m_info->category);
        if (!held)
            return false;
        chosen = *held;
    }
    else if (slot < static_cast<int>(CPowerTreesModule::kSlotCount))
        chosen = static_cast<std::uint32_t>(slot);
    else
        return false;
    // Must be read before the slot is given its new category, because the old power is found
    // through the category the slot still holds. If slot 1 holds category 4 with power 40, and
    // power 61 of category 6 goes in, the deselected event carries 40.
    const std::uint64_t previous = trees.GetPowerSelectedForCategory(trees.GetPowerCategoryForSlot(chosen));
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new PowerDeselectedEvent(previous));
    // The slot stores a category and the category stores its selected power, so both must be set.
    // The selected event follows them, so that its receivers find the new state in the profile.
    trees.SetPowerCategoryForSlot(m_info->category, chosen);
    trees.SetPowerSelectedForCategory(m_info->category, static_cast<std::int64_t>(m_power));
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new PowerSelectedEvent(m_power));
    SaveProfile();
    // The buttons of the equip part are disabled along with it, so the power cannot be put into a
    // second slot from this popup.
    ShowPart(m_pEquipPart, false);
    ShowPart(m_pEquippedPart, true);
    return true;
}

// Called once by Unlock and once by EquipPower, so an unlock that also equips saves twice. Does
// nothing without a profile.
void PowerUnlockPopupScreen::SaveProfile()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile != nullptr)
        profile->Save(m_pSystemPointers->m_pFileIO, nullptr);
}
