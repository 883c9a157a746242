/*
 * Builds the rules panel in Init, runs it while open, and writes the player's choice to the
 * profile in Uninit. Init finds the room and its rule set first, since they decide the look, the
 * fonts and the help key, then builds the widgets under one panel. The close button, the confirm
 * key and the back key end in the Closing state. The tick only flips m_showAgain in memory; the
 * profile is touched once, when the popup is taken down.
 */
#include "Game/UI/Screens/Menu/Lobby/RuleSetPopup.h"

#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/ExplodedPoppingObject.h"
#include "Game/UI/Widgets/NineSliceFrames.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/NineSlice.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"
#include "Utilities/Strings/StringHelper.h"

namespace
{
constexpr float kBackdropAlpha = 150.0f;
constexpr float kPanelWidth = 187.0f;
constexpr float kPanelHeight = 230.0f;
constexpr float kPanelY = 12.0f;
constexpr const char *kPlainFont = "verodizu_20_black_stroke";
constexpr const char *kClubFont = "info_white_stroke";
constexpr const char *kClubGoldFont = "info_gold_stroke";
constexpr const char *kBoxFolder = "Assets/JSON/UILayout/In Game Pop Ups/";
constexpr const char *kRulesSheet = "rules_popup";
constexpr const char *kIconSheet = "rule_icons";
constexpr const char *kPopupSheet = "in_game_pop_ups";
} // namespace

CRuleSetPopup::CRuleSetPopup(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle)
{
    m_fullDimAlpha = kBackdropAlpha;
}

CRuleSetPopup::~CRuleSetPopup()
{
    // The rules sheet taken in Init is held until the popup object itself goes; Uninit does not
    // release it.
    StopUsingAsset(CAssetBag::eAssetType_Texture, kRulesSheet);
}

void CRuleSetPopup::Init(IScreenData *data)
{
    // Null data or data of another type gives null here rather than an exception, so each later
    // use of info depends on a check.
    const auto *info = dynamic_cast<const SRuleSetPopupInfo *>(data);
    CGameSystemPointers *pointers = m_pSystemPointers;
    const RoomInfo *room = nullptr;
    if (info != nullptr && pointers != nullptr && pointers->m_pRoomList != nullptr)
        room = pointers->m_pRoomList->FindRoom(info->roomName);
    if (info == nullptr || room == nullptr)
        QX_PRINT("CRuleSetPopup::Init() - no known room to show; the popup shows only its close button");
    const SRuleSetInfo *ruleSet = nullptr;
    if (room != nullptr && pointers->m_pRuleSetList != nullptr)
        ruleSet = pointers->m_pRuleSetList->GetInfo(room->ruleSet);
    // A rule set named "Basic" with version "2" gives "Basic_2". Without a rule set the key is
    // left alone, and an empty key keeps Uninit from recording anything.
    if (ruleSet != nullptr)
        m_helpKey = StringHelper::Format("%s_%s", ruleSet->name.c_str(), ruleSet->version.c_str());
    m_tournamentLook = info != nullptr && info->tournament;
    // The tournament look wins over the club look, so a club room in a tournament gets the plain
    // fonts and the notes panel.
    m_clubLook = room != nullptr && room->IsClubRoom() && !m_tournamentLook;
    const char *font = m_clubLook ? kClubFont : kPlainFont;
    const char *goldFont = m_clubLook ? kClubGoldFont : kPlainFont;
    const char *box = m_clubLook ? "ingame_rule_box.json" : "ingame_rule_box_blue.json";
    const char *close = m_clubLook ? "club_room_close" : "blue_close_icon";

    CPopupScreenBase::Init(data);
    for (const char *name : {"verodizu_20", "verodizu_30_grey_stroke", "verodizu_30_yellow_grey_stroke", font, goldFont})
        StartUsingAsset(CAssetBag::eAssetType_Font, name);
    for (const char *sheet : {kPopupSheet, kRulesSheet, kIconSheet, "lobby_screen"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
    const auto sprite = [&](const char *sheet, const char *name) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, name) : nullptr;
    };

    // The panel is the parent of everything below. Its children count from its centre, so its
    // edges lie at x -93.5 and 93.5 and y -115 and 115.
    m_panel = new CBasePositionableObject();
    m_panel->SetSize(kPanelWidth, kPanelHeight);
    m_panel->SetVerticalAlignment(SPRITE_ALIGNMENT_TOP);
    m_panel->SetY(kPanelY);
    m_contentRoot->AddChild(m_panel);

    // Both stay null outside the tournament look. The final-round text further down uses them
    // under the same m_tournamentLook test, so the two conditions must stay alike.
    CNineSlice *notes = nullptr;
    CNineSlice *recess = nullptr;
    if (m_tournamentLook)
    {
        // The panel's children are placed from its centre: the notes cover the panel from its top.
        notes = CreateCornerFrame(m_pTextureManager, "shared_sheet", "notes_", 0.0f, -kPanelHeight * 0.5f, 160.0f,
                                  kPanelHeight);
        notes->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
        m_panel->AddChild(notes);
        recess = CreateNineSliceFrame(m_pTextureManager, kRulesSheet, "recess_blue", 0.0f, 45.0f, 149.0f, 180.0f);
        recess->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
        notes->AddChild(recess);
        auto *banners = new CBasePositionableObject();
        banners->SetY(5.0f);
        auto *first = new CSprite(sprite(kRulesSheet, "timer_banner"));
        const float firstWidth = first->GetScaledSize().x;
        // The two banners mirror each other about the centre: with a width of 40 they sit at x -40
        // and 40, and the negative x scale flips the second one.
        first->SetX(-firstWidth);
        auto *second = new CSprite(sprite(kRulesSheet, "timer_banner"));
        second->SetX(firstWidth);
        second->SetScale(-1.0f, 1.0f);
        banners->AddChild(first);
        banners->AddChild(second);
        notes->AddChild(banners);
    }
    else
    {
        SCompoundSprite *layout = m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kBoxFolder, box, true)
                                                               : nullptr;
        m_panel->AddChild(new CCompoundSprite(CVec2(0.0f, 0.0f), layout, nullptr));
    }

    m_continue = new CSpriteButton(m_pInput, "Continue", sprite(kIconSheet, close), true, 0.0f, 0.0f);
    // The scale comes before GetScaledSize, because the position is worked out from the enlarged
    // size.
    m_continue->SetScale(1.5f, 1.5f);
    // In the panel's top right corner.
    const CVec2 closeSize = m_continue->GetScaledSize();
    // For a button 30 by 30 this gives x 93.5 - 15 + 6 = 84.5 and y -115 + 15 - 6 = -106, which is
    // 6 units further out each way than a flush fit.
    m_continue->SetPosition(kPanelWidth * 0.5f - closeSize.x * 0.5f + 6.0f, -kPanelHeight * 0.5f + closeSize.y * 0.5f - 6.0f);
    m_continue->AddDelegate({0xF, eButtonEvent_Clicked, this});
    m_panel->AddChild(m_continue);
    AddButton(m_continue);

    // A room is looked up only when info is not null, so testing room also covers the use of info
    // here.
    if (room != nullptr)
        room->CreateRulesDisplay(pointers, m_panel, info->rulesDisplayFlag, m_tournamentLook, kPanelWidth, kPanelHeight);

    const boost::shared_ptr<CFont> plainFont =
        m_pFontManager != nullptr ? m_pFontManager->GetFont(kPlainFont) : boost::shared_ptr<CFont>();
    if (m_tournamentLook)
    {
        auto *text = new CTextObject(plainFont, kTournamentText);
        text->SetWrapWidth(true, 1.1f * recess->GetScaledSize().x);
        text->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
        text->SetScale(0.9f, 0.9f);
        // The text hangs from the foot of the notes at their height before they grow, 2 units up.
        // Lengthening the notes first would push it down by its own height.
        text->SetY(notes->GetScaledSize().y - 2.0f);
        notes->AddChild(text);
        RegisterText("FinalRound", text);
        // Panel and notes both grow by the text's height. With a text 36 high the panel goes from
        // 230 to 266 and its y from 12 to -6, so half of the growth goes upwards.
        const float grow = text->GetScaledSize().y;
        m_panel->SetY(m_panel->GetPosition().y - grow * 0.5f);
        m_panel->SetSize(kPanelWidth, kPanelHeight + grow);
        notes->SetHeight(notes->GetScaledSize().y + grow);
    }

    if (info != nullptr && info->offerDontShow)
    {
        // Read after the tournament text has enlarged the panel, so the row follows the new foot:
        // y is 115 - 10 - 15 = 90 in the ordinary looks, and 133 + 23 - 15 = 141 for a tournament
        // panel 266 high.
        const CVec2 size = m_panel->GetScaledSize();
        // At the panel's foot, below it for the tournament look.
        m_dontShow = new CColouredButton(m_pInput, "DontShowCheck", false, 0.0f,
                                         size.y * 0.5f + (m_tournamentLook ? 23.0f : -10.0f) - 15.0f, 140.0f, 30.0f);
        // Zero alpha leaves the button's own rectangle unseen; the label and the check box, added
        // as its children, are what the player sees.
        m_dontShow->SetColourF(1.0f, 1.0f, 1.0f, 0.0f, CColouredQuad::kAllCorners);
        m_dontShow->AddDelegate({0xF, eButtonEvent_Clicked, this});
        auto *label = new CTextObject(plainFont, "Don't show again");
        label->SetAlignment(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
        // In a button 140 wide the label ends at x 70 - 30 = 40 and the box sits at 70 - 10 = 60,
        // to its right.
        label->SetX(m_dontShow->GetScaledSize().x * 0.5f - 30.0f);
        m_dontShow->AddChild(label);
        auto *check = new CSprite(sprite(kPopupSheet, "check_box"));
        check->SetX(m_dontShow->GetScaledSize().x * 0.5f - 10.0f);
        m_dontShow->AddChild(check);
        m_tick = new CSprite(sprite(kPopupSheet, "check_box_tick"));
        m_tick->SetScale(0.6f, 0.6f);
        // The tick means "don't show again", so it is the opposite of m_showAgain and starts
        // hidden.
        m_tick->SetShown(!m_showAgain);
        check->AddChild(m_tick);
        m_panel->AddChild(m_dontShow);
        AddButton(m_dontShow);
    }
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
}

void CRuleSetPopup::Uninit()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // Four things must hold before anything is written: the box is ticked, there is a profile,
    // there is a key, and the key is not yet recorded. The last one spares a save when nothing
    // would change.
    if (!m_showAgain && profile != nullptr && !m_helpKey.empty() && !profile->HasViewedScreenHelp(m_helpKey))
    {
        profile->SetViewedScreenHelp(m_helpKey, true);
        profile->Save(m_pSystemPointers->m_pFileIO, nullptr);
    }
    // The casts give the list one element type. m_dontShow is null when the choice was not
    // offered, hence the check in the loop.
    for (CBaseButton *button : {static_cast<CBaseButton *>(m_continue), static_cast<CBaseButton *>(m_dontShow)})
    {
        if (button != nullptr)
            RemoveButton(button);
    }
    // The widgets were handed to the panel's tree with AddChild, so the pointers are only dropped
    // here, not deleted. They are cleared before the base takes the screen down.
    m_continue = nullptr;
    m_dontShow = nullptr;
    m_tick = nullptr;
    m_panel = nullptr;
    CPopupScreenBase::Uninit();
}

void CRuleSetPopup::Process(const GameTime &time)
{
    CPopupScreenBase::Process(time);
    if (m_contentRoot)
        m_contentRoot->ProcessAll(static_cast<float>(time.elapsed));
}

void CRuleSetPopup::HandleInput(const GameTime &)
{
    // Input counts only while the popup is fully open, so a press during opening or closing does
    // nothing. m_continue is null outside Init and Uninit.
    if (GetPopupState() != ePopup_Open || m_continue == nullptr)
        return;
    // When the confirm key is taken, the buttons are not processed in the same frame.
    if (!m_continue->CheckHotkey(PopupParts::kConfirmKey))
        ProcessButtons(this);
}

void CRuleSetPopup::Activate()
{
    CPopupScreenBase::Activate();
    // Runs after the base's Activate, so that Closing is the state that remains.
    if (m_closeRequested)
        SetPopupState(ePopup_Closing);
}

bool CRuleSetPopup::HandleBackButton()
{
    // The flag is set along with the state, so that Activate can close the popup again if the
    // request came before it was shown.
    m_closeRequested = true;
    SetPopupState(ePopup_Closing);
    return true;
}

void CRuleSetPopup::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (button == nullptr)
        return;
    // Buttons are told apart by the names given to them in Init, so a renamed button must be
    // changed in both places.
    const std::string &name = button->GetName();
    if (name == "Continue")
    {
        if (m_pInput != nullptr)
            m_pInput->ResetTouches();
        m_closeRequested = true;
        SetPopupState(ePopup_Closing);
    }
    else if (name == "DontShowCheck")
    {
        // Ticking and then unticking leaves m_showAgain true, and Uninit then records nothing.
        m_showAgain = !m_showAgain;
        if (m_tick != nullptr)
            m_tick->SetShown(!m_showAgain);
    }
}
