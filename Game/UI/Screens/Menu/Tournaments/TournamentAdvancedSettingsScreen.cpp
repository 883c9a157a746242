/*
 * Runs a popup that edits three switches on its own copies and hands them back together as one
 * event. Init copies the given values and builds the panel, two flashing buttons and a list of
 * check boxes. Process reads the boxes back into the copies, and Answer sends the copies on OK. A
 * click can wait in m_pending until its button has flashed, and input is ignored meanwhile. The
 * box ids tie the table, Init and Process together, so a new box needs its own branch in both
 * methods.
 */
#include "Game/UI/Screens/Menu/Tournaments/TournamentAdvancedSettingsScreen.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/CheckBoxWidget.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Input/Input.h"
#include "Platform/Shared/Assert.h"

#include <cmath>

namespace
{
constexpr float kAdvancedRowSpacing = 26.0f;

struct SAdvancedBox
{
    const char *label;
    const char *id;
    bool powersOnly;
};

// The rows appear in this order. A row marked powersOnly gets no widget when the screen data says
// the powers are not shown.
const SAdvancedBox kAdvancedBoxes[] = {
    {"Boosts Only", TournamentAdvancedSettingsScreen::kBoostsOnlyId, true},
    {"Global Power Cooldown", TournamentAdvancedSettingsScreen::kCooldownId, true},
    {"4th Towers", TournamentAdvancedSettingsScreen::kFourthTowerId, false},
};

// Halves go up below zero too: -2.5 gives -2, where std::round would give -3.
float RoundedHalfUp(float value) { return std::floor(value + 0.5f); }
} // namespace

TournamentAdvancedSettingsScreen::TournamentAdvancedSettingsScreen(CGameSystemPointers *bundle)
    : CPopupScreenBase(kName, bundle)
{
    m_fullDimAlpha = kBackdropAlpha;
    AddFlags(kScreenFlag);
}

TournamentAdvancedSettingsScreen::~TournamentAdvancedSettingsScreen() = default;

void TournamentAdvancedSettingsScreen::RequestAssets()
{
    CPopupScreenBase::RequestAssets();
    StartUsingAsset(CAssetBag::eAssetType_Texture, "lobby_screen");
    StartUsingAsset(CAssetBag::eAssetType_Texture, "custom_club");
    StartUsingAsset(CAssetBag::eAssetType_Font, kBoxFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, kButtonFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, kTitleFont);
}

void TournamentAdvancedSettingsScreen::Init(IScreenData *data)
{
    CPopupScreenBase::Init(data);
    const auto *given = dynamic_cast<const TournamentAdvancedSettingsScreenData *>(data);
    // Null data and data of another type both end here. The popup starts closing with no widget
    // built, so the later methods must cope with null buttons and an empty m_checkBoxes.
    if (given == nullptr)
    {
        QXAssert(false, "Bad screen data for TournamentAdvancedSettingsScreen");
        SetPopupState(ePopup_Closing);
        return;
    }
    m_boostsOnly = given->boostsOnly;
    m_powerGlobalCooldown = given->powerGlobalCooldown;
    m_fourthTower = given->fourthTower;

    SCompoundSprite *box =
        m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kLayoutFolder, "advanced_settings_popup.json")
                                     : nullptr;
    m_background = new CCompoundSprite(CVec2(), box, nullptr);
    m_contentRoot->AddChild(m_background);
    // The buttons and the list are placed from these half sizes, so they follow the background art
    // when its size changes.
    const float halfWidth = m_background->GetScaledWidth() * 0.5f;
    const float halfHeight = m_background->GetScaledHeight() * 0.5f;

    CTextObject *title = PopupParts::MakeText(m_pFontManager, kTitleFont, "Advanced Settings", SPRITE_ALIGNMENT_CENTRE,
                                              SPRITE_ALIGNMENT_BOTTOM);
    title->SetPosition(0.0f, -85.0f);
    m_contentRoot->AddChild(title);
    RegisterText("title", title);

    // The name serves three uses: the button's name that Answer compares, the key its label is
    // registered under, and the key Uninit unregisters. Change it in all three places together.
    const auto addButton = [&](const char *file, const char *name, const char *text, bool right) {
        CFlashingButton *button = PopupParts::MakeFlashingButton(m_pInput, m_pTextureManager, kButtonFolder, file,
                                                                 name, this);
        const float buttonHalf = button->GetScaledWidth() * 0.5f;
        // The two sides mirror each other, 20 units further out than flush with the panel. With
        // halfWidth 200 and a button 100 wide, x is 170 on the right and -170 on the left.
        const float x = right ? halfWidth - buttonHalf + 20.0f : buttonHalf - halfWidth - 20.0f;
        button->SetPosition(RoundedHalfUp(x), RoundedHalfUp(halfHeight - 32.0f));
        CTextObject *label = PopupParts::MakeText(m_pFontManager, kButtonFont, text, SPRITE_ALIGNMENT_CENTRE,
                                                  SPRITE_ALIGNMENT_BOTTOM);
        // The label is a child of the button, so this offset is measured from the button and moves
        // with it.
        label->SetPosition(right ? -30.0f : 30.0f, 6.0f);
        button->AddChild(label);
        RegisterText(name, label);
        m_contentRoot->AddChild(button);
        AddButton(button);
        return button;
    };
    m_okButton = addButton("ready_button_active.json", "Okay", "OK", true);
    m_cancelButton = addButton("quit_button_active.json", "Cancel", "CANCEL", false);

    auto *holder = new CBasePositionableObject();
    holder->SetPosition(-100.0f, 10.0f);
    m_contentRoot->AddChild(holder);
    m_list = new CUIList(m_pSystemPointers, 0.0f, -30.0f, 2.0f * halfWidth, 2.0f * halfHeight);
    m_list->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_list->m_columns = 1;
    m_list->m_cellHeight = kAdvancedRowSpacing;
    holder->AddChild(m_list);

    const boost::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kBoxFont) : nullptr;
    for (const SAdvancedBox &entry : kAdvancedBoxes)
    {
        // A skipped row leaves its member as Init copied it, because Process writes only the
        // values whose box exists. OK then sends that value back unchanged.
        if (entry.powersOnly && !given->powersShown)
            continue;
        // Held as a std::string so that the comparisons below compare text and not pointers.
        const std::string id = entry.id;
        // The last branch takes every id that is not one of the first two, so a fourth row in the
        // table would start with the fourth tower's value unless it is given its own test.
        const bool ticked = id == kBoostsOnlyId ? m_boostsOnly : (id == kCooldownId ? m_powerGlobalCooldown : m_fourthTower);
        auto *check = new CCheckBoxWidget(entry.label, id, ticked, font, m_pTextureManager, m_pSystemPointers);
        m_list->AddItem(check);
        m_checkBoxes.push_back(check);
    }
    // The layout pass comes first because the loop below replaces the x it gives to the boxes.
    m_list->Relayout();
    // Each box starts at the list's left edge, whatever its label's width.
    for (CCheckBoxWidget *check : m_checkBoxes)
    {
        // A box is placed by its middle, so half its width puts its left edge at 0: a width of 180
        // gives x = 90. The home position is then updated to match the new place.
        check->SetX(check->GetWidth() * 0.5f);
        check->m_homePosition = check->GetPosition();
    }
}

void TournamentAdvancedSettingsScreen::Uninit()
{
    // A held click refers to one of the buttons dropped below, so it is forgotten first. Nothing
    // is deleted here: the method only unregisters the widgets and clears its pointers before the
    // base class's Uninit.
    m_pending.Clear();
    for (const char *name : {"title", "Okay", "Cancel"})
        UnregisterText(name);
    for (CFlashingButton *button : {m_okButton, m_cancelButton})
        if (button != nullptr)
            RemoveButton(button);
    m_okButton = nullptr;
    m_cancelButton = nullptr;
    m_checkBoxes.clear();
    m_list = nullptr;
    m_background = nullptr;
    CPopupScreenBase::Uninit();
}

void TournamentAdvancedSettingsScreen::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    if (m_contentRoot)
        m_contentRoot->ProcessAll(static_cast<float>(time.elapsed));
    // The boxes are polled instead of reporting changes. This must stay ahead of TakeFinished, so
    // that an OK finishing in this same call sends the latest ticks.
    for (const CCheckBoxWidget *check : m_checkBoxes)
    {
        if (check->GetId() == kBoostsOnlyId)
            m_boostsOnly = check->IsTicked();
        else if (check->GetId() == kCooldownId)
            m_powerGlobalCooldown = check->IsTicked();
        else if (check->GetId() == kFourthTowerId)
            m_fourthTower = check->IsTicked();
    }
    if (CFlashingButton *finished = m_pending.TakeFinished(*this))
        Answer(finished);
}

void TournamentAdvancedSettingsScreen::HandleInput(const GameTime &)
{
    // The boxes freeze along with the buttons while a click is held, so the values cannot change
    // between pressing OK and sending them.
    if (GetPopupState() != ePopup_Open || m_pending.IsHolding())
        return;
    ProcessButtons(this);
    for (CCheckBoxWidget *check : m_checkBoxes)
        check->HandleInput();
}

bool TournamentAdvancedSettingsScreen::HandleBackButton()
{
    // While the popup is opening or closing the key is reported as not taken.
    if (GetPopupState() != ePopup_Open)
        return false;
    SetPopupState(ePopup_Closing);
    return true;
}

void TournamentAdvancedSettingsScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr || info.event != eButtonEvent_Clicked || GetPopupState() != ePopup_Open)
        return;
    // When the click is not held for a flash it is answered at once; otherwise Process answers it
    // after the flash.
    if (!PopupParts::HoldUntilFlashed(button, m_pending))
        Answer(button);
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
}

void TournamentAdvancedSettingsScreen::Answer(CBaseButton *button)
{
    // The state is tested again because a held click can finish late. If the back key closes the
    // popup while OK is still flashing, no event goes out.
    if (button == nullptr || GetPopupState() != ePopup_Open)
        return;
    if (button->GetName() == "Okay")
    {
        // The popup closes even without an event manager. HandleBackButton surely closes it here,
        // since the state was just found to be open.
        if (m_pEventManager != nullptr)
            m_pEventManager->SendEvent(
                new TournamentAdvancedSettingsChangedEvent(m_boostsOnly, m_powerGlobalCooldown, m_fourthTower));
        HandleBackButton();
    }
    else if (button->GetName() == "Cancel")
        HandleBackButton();
}
