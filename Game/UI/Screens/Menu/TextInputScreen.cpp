/*
 * Runs a modal text entry whose panel sits on top of the platform's keyboard. Init builds the
 * widget tree, the editor and the keyboard, in that order. Text from the keyboard goes to the
 * editor, which measures it through MeasureWidth and LayOut, and ShowText then passes the result
 * to the entry and the delegate. Process polls the keyboard each frame, applies counted backspaces
 * and moves the panel. The lift, the panel's distance from the screen's bottom, ties panel, dark
 * area and buttons together and carries over to the next entry. Cancel and Accept both end in
 * Finish, which reports one outcome only.
 */
#include "Game/UI/Screens/Menu/TextInputScreen.h"

#include "BaseApplication/AppClass.h"
#include "Game/UI/Widgets/AnchoredObject.h"
#include "Game/UI/Widgets/ExplodedPoppingObject.h"
#include "Game/UI/Widgets/NineSliceFrames.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Objects/NineSlice.h"
#include "Input/BaseKeyboard.h"
#include "Input/Input.h"
#include "Math/Transitions/Transitions.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>

namespace
{
constexpr const char *kEntrySheet = "lobby_screen";
constexpr const char *kButtonSheet = "clans_sheet";
constexpr const char *kInGameSheet = "in_game_pop_ups";
constexpr const char *kPasteSheet = "shared_sheet";
constexpr const char *kBoxPrefix = "recess_blue";
// Only a provisional layout: the SetPanelLift call that ends Init replaces the dark area's height
// and the panel's position.
constexpr float kCancelAreaShare = 0.4f;
// Share of the logical height used as the lift until a keyboard reports its own height: 182.4 on a
// height of 320.
constexpr float kFirstLiftShare = 0.57f;
constexpr float kOneLineBox = 30.0f;
constexpr float kManyLinesBox = 90.0f;
constexpr float kEntryInset = 187.0f;
// Exceeds kEntryInset by twice kTextInset, so wrapped text keeps 10 points free on both sides: at
// a width of 480 the box is 293 wide and the text wraps at 273.
constexpr float kWrapInset = 207.0f;
constexpr float kTextInset = 10.0f;
constexpr float kTextDrop = 5.0f;
constexpr float kBoxRise = 0.65f;
// Twice kBoxRise, which centres the box in the strip between the panel's top and the keyboard.
// Change the two together.
constexpr float kPanelAboveLift = 1.3f;
constexpr float kButtonMargin = 10.0f;
constexpr float kPasteGap = 13.0f;
constexpr float kPasteStack = 5.0f;
constexpr float kPopSeconds = 0.2f;
constexpr float kLineThickness = 2.0f;
constexpr std::uint8_t kBottomRight = 10;
constexpr std::uint8_t kBottomLeft = 6;
const CRGBA kPanelColour(25, 144, 221, 255);
const CRGBA kLineColour(101, 178, 233, 255);

// Lives outside the class so that it outlasts each screen. Init tests for exactly -1, which no
// keyboard can produce because UpdateKeyboard passes on heights above zero only.
float g_lastKeyboardLift = -1.0f;

// Width of the dark area and the panel: the full logical width, but at least 16:9 of the logical
// height. For a height of 320 that is 568.9 or more.
float EntryWideWidth(const SScreenMetrics &metrics)
{
    constexpr float kWideAspect = 16.0f / 9.0f;
    return std::max(kWideAspect * static_cast<float>(metrics.logicalHeight),
                    static_cast<float>(metrics.fullLogicalWidth));
}
}

CTextInputScreen::CTextInputScreen(CGameSystemPointers *bundle) : CBaseScreen(kName), m_pSystemPointers(bundle)
{
    AddFlags(eFlag_BlocksInput);
    // The root is a member, so no tree may delete it; its children are heap objects and go through
    // DeleteChildren.
    m_root.SetOwnedByTree(false);
}

CTextInputScreen::~CTextInputScreen()
{
    if (m_keyboard)
    {
        // Finish may have hidden the keyboard already. The listener is this screen, so it is
        // cleared before the keyboard and the screen go away.
        m_keyboard->Hide();
        m_keyboard->SetListener(nullptr);
    }
    m_keyboard.reset();
    // Walks a copy, because RemoveButton changes the list. The buttons leave the list before
    // DeleteChildren deletes them; after Uninit there are none left here.
    for (CBaseButton *button : std::vector<CBaseButton *>(GetButtons()))
        RemoveButton(button);
    m_root.DeleteChildren();
}

float CTextInputScreen::GetLastKeyboardLift()
{
    return g_lastKeyboardLift;
}

void CTextInputScreen::ResetLastKeyboardLift()
{
    g_lastKeyboardLift = -1.0f;
}

// Hangs the button under a popping container under an anchored object, all owned by the root's
// tree. The anchor fixes the place at a screen corner, while the returned container is what
// SetPanelLift moves and what pops in and out.
CPoppingObject *CTextInputScreen::AddButtonContainer(CBasePositionableObject *button, std::uint8_t anchor,
                                                     const CVec2 &offset)
{
    auto *anchored = new CAnchoredObject(anchor, offset);
    m_root.AddChild(anchored);
    auto *container = new CPoppingObject(m_pTransitions, ePoppingState_Hidden, eTransition_BackOut, eTransition_QuadIn,
                                         kPopSeconds);
    anchored->AddChild(container);
    container->AddChild(button);
    container->PopIn();
    return container;
}

void CTextInputScreen::Init(IScreenData *data)
{
    CBaseScreen::Init(data);
    // The record is copied, so the caller's need not outlive this call. Null data or a record of
    // another type leaves the defaults: one line, no limits and no delegate.
    if (const auto *record = dynamic_cast<const STextInputScreenData *>(data))
        m_data = *record;
    StartUsingAsset(CAssetBag::eAssetType_Font, kFont);
    const char *boxSheet = m_data.bInGame ? kInGameSheet : kEntrySheet;
    const char *buttonSheet = m_data.bInGame ? kInGameSheet : kButtonSheet;
    for (const char *sheet : {boxSheet, buttonSheet, kPasteSheet})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);

    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);
    const float wide = EntryWideWidth(*metrics);
    // Gives null without a texture manager.
    const auto sprite = [&](const char *sheet, const char *name) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, name) : nullptr;
    };
    boost::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kFont) : nullptr;

    m_cancelArea = new CColouredButton(m_pInput, "Cancel", true, width * 0.5f, 0.0f, wide, kCancelAreaShare * height);
    m_cancelArea->SetVerticalAlignment(SPRITE_ALIGNMENT_TOP);
    m_cancelArea->SetColourF(0.0f, 0.0f, 0.05f, 0.85f, CColouredQuad::kAllCorners);
    m_root.AddChild(m_cancelArea);

    m_panel = new CColouredQuad(width * 0.5f, kCancelAreaShare * height, wide, height);
    m_panel->SetVerticalAlignment(SPRITE_ALIGNMENT_TOP);
    m_panel->SetColour(kPanelColour, CColouredQuad::kAllCorners);
    m_root.AddChild(m_panel);
    // Bottom-aligned at the panel's own origin, the line lies just above the panel's top edge and
    // moves with it.
    auto *line = new CColouredQuad(0.0f, 0.0f, wide, kLineThickness);
    line->SetVerticalAlignment(SPRITE_ALIGNMENT_BOTTOM);
    line->SetColour(kLineColour, CColouredQuad::kAllCorners);
    m_panel->AddChild(line);

    // Also sets the height of the strip above the keyboard: 1.3 times the box, so 39 points for
    // one line and 117 for several.
    m_boxHeight = m_data.fMaxLines <= 1.0f ? kOneLineBox : kManyLinesBox;
    const float entryWidth = width - kEntryInset;
    m_boxContainer = new CExplodedPoppingObject(m_pTransitions, eExplodeMode_InOrder, ePoppingState_Hidden,
                                                eTransition_BackOut, eTransition_QuadIn, kPopSeconds, kPopSeconds);
    m_panel->AddChild(m_boxContainer);
    // Without a texture manager there is no box, and the entry hangs on the panel instead. Later
    // code therefore tests m_box for null.
    if (m_pTextureManager != nullptr)
    {
        m_box = CreateNineSliceFrame(m_pTextureManager, boxSheet, kBoxPrefix, 0.0f, kBoxRise * m_boxHeight, entryWidth,
                                     m_boxHeight);
        m_box->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        m_boxContainer->AddChild(m_box);
        m_boxContainer->AddPoppingChild(m_box);
    }
    m_boxContainer->PopIn();

    // The text's top left corner measured from the box's centre: with a box of 293 by 30 it is at
    // -136.5, -10.
    m_entry = new CTextObject(CVec2(kTextInset - entryWidth * 0.5f, kTextDrop - m_boxHeight * 0.5f), font, "");
    m_entry->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_entry->SetWrapWidth(true, width - kWrapInset);
    if (m_box != nullptr)
        m_box->AddChild(m_entry);
    else
        m_panel->AddChild(m_entry);
    m_measure = std::make_unique<CTextObject>(font, "");

    const auto makeLabel = [&](CBasePositionableObject *button, const std::string &text) {
        button->AddChild(PopupParts::MakeText(m_pFontManager, kFont, text, SPRITE_ALIGNMENT_CENTRE,
                                              SPRITE_ALIGNMENT_CENTRE));
    };
    m_acceptButton = new CSpriteChangeButton(m_pInput, "Accept", sprite(buttonSheet, "clans_rect_button"),
                                             sprite(buttonSheet, "clans_rect_button_pressed"),
                                             sprite(buttonSheet, "clans_rect_button_greyed"), PopupParts::kClickSound,
                                             true, 0.0f, 0.0f);
    makeLabel(m_acceptButton, m_data.sButtonText);
    const float acceptWidth = m_acceptButton->GetScaledWidth();
    // The button's centre measured from the bottom right corner: a width of 100 gives x = -10 - 50
    // = -60, which leaves the margin of 10 at the edge. The height matches the box's centre line.
    const CVec2 acceptOffset(-kButtonMargin - acceptWidth * 0.5f, -kBoxRise * m_boxHeight);
    m_acceptContainer = AddButtonContainer(m_acceptButton, kBottomRight, acceptOffset);

    // Has no greyed sprite, as ShowText disables the accept button alone.
    m_cancelButton = new CSpriteChangeButton(m_pInput, "Cancel", sprite(buttonSheet, "clans_rect_button"),
                                             sprite(buttonSheet, "clans_rect_button_pressed"), nullptr,
                                             PopupParts::kClickSound, true, 0.0f, 0.0f);
    makeLabel(m_cancelButton, "Cancel");
    m_cancelContainer = AddButtonContainer(
        m_cancelButton, kBottomLeft, CVec2(m_cancelButton->GetScaledWidth() * 0.5f + kButtonMargin, -kBoxRise * m_boxHeight));

    m_pasteButton = new CSpriteButton(m_pInput, "PasteFromClipboard", sprite(kPasteSheet, "paste_icon"), true, 0.0f, 0.0f);
    const float pasteWidth = m_pasteButton->GetScaledWidth();
    const float pasteHeight = m_pasteButton->GetScaledHeight();
    // With one line the paste button stands left of Accept on the same row: widths of 100 and 30
    // give x = -143. With two or more it goes below Accept, half of both heights plus 5 points
    // further down, so their edges are 5 points apart.
    const CVec2 pasteOffset =
        m_data.fMaxLines < 2.0f
            ? CVec2(-acceptWidth - pasteWidth - kPasteGap, -kBoxRise * m_boxHeight)
            : acceptOffset + CVec2(0.0f, pasteHeight * 0.5f + m_acceptButton->GetScaledHeight() * 0.5f + kPasteStack);
    m_pasteContainer = AddButtonContainer(m_pasteButton, kBottomRight, pasteOffset);

    // Found by name in this order: the button "Cancel" before the dark area of the same name.
    for (CBaseButton *button : std::initializer_list<CBaseButton *>{m_acceptButton, m_cancelButton, m_pasteButton, m_cancelArea})
    {
        button->AddDelegate({0xF, eButtonEvent_Clicked, this});
        AddButton(button);
    }

    STextInputLimits limits;
    limits.fMaxLines = m_data.fMaxLines;
    limits.fMaxWidth = m_data.fMaxWidth;
    limits.iMaxCharacters = m_data.iMaxCharacters;
    limits.vBannedCharacters = m_data.vBannedCharacters;
    limits.eCase = m_data.eCase;
    m_editor = std::make_unique<CTextInputEditor>(limits, font.get());
    // Needs m_measure, m_entry and the accept button in place: the editor measures through the
    // first two and ShowText greys the third. The delegate hears its first TextChanged from here,
    // before Init has returned.
    SetText(m_data.sText);

    if (m_pApp != nullptr)
        m_keyboard = m_pApp->CreateKeyboard();
    if (m_keyboard)
    {
        // Only a CBaseKeyboard takes these settings, and it gets them before it is shown. Any
        // other keyboard still gets the listener and Show, but UpdateKeyboard ignores it, so it
        // never moves the panel.
        if (auto *keyboard = dynamic_cast<CBaseKeyboard *>(m_keyboard.get()))
        {
            keyboard->SetReturnKeyType(m_data.iReturnKeyType);
            keyboard->SetKeyboardType(m_data.iKeyboardType);
            keyboard->SetMaxLength(m_data.iMaxCharacters);
        }
        m_keyboard->SetListener(this);
        m_keyboard->Show();
        // A height known this early becomes the remembered lift, so the panel opens there without
        // a slide. The transitions do not exist yet, so nothing is animated.
        UpdateKeyboard();
    }

    if (g_lastKeyboardLift == -1.0f)
        g_lastKeyboardLift = kFirstLiftShare * height;
    m_currentLift = m_targetLift = g_lastKeyboardLift;
    if (m_pTransitions != nullptr)
    {
        // Both transitions are created once and finished at once: their ids are then ready to be
        // reset or restarted, while the entry opens with neither a slide nor a flash.
        m_liftTransition = m_pTransitions->AddTransition(eTransition_QuadOut, 0, true, m_currentLift, m_currentLift,
                                                         kLiftSeconds);
        m_pTransitions->FinishTransition(m_liftTransition);
        m_flashTransition = m_pTransitions->AddTransition(eTransition_Linear, 0, true, 0.0f, 1.0f, kFlashSeconds);
        m_pTransitions->FinishTransition(m_flashTransition);
    }
    // Comes last because it places the panel, the dark area and the button containers, which must
    // all exist.
    SetPanelLift(m_currentLift);
}

// Deletes the widgets but keeps the editor, the measuring text and the keyboard until the
// destructor. The widget pointers become null, which LayOut, ShowText and SetPanelLift test for,
// so a keyboard callback that arrives later does not reach a deleted widget.
void CTextInputScreen::Uninit()
{
    CBaseScreen::Uninit();
    for (CBaseButton *button : std::vector<CBaseButton *>(GetButtons()))
        RemoveButton(button);
    m_root.DeleteChildren();
    m_cancelArea = nullptr;
    m_panel = nullptr;
    m_boxContainer = nullptr;
    m_box = nullptr;
    m_entry = nullptr;
    m_acceptButton = m_cancelButton = nullptr;
    m_pasteButton = nullptr;
    m_acceptContainer = m_cancelContainer = m_pasteContainer = nullptr;
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
    if (m_pTransitions != nullptr)
    {
        // An id of -1 means that Init made no transition.
        for (TRANS_ID id : {m_liftTransition, m_flashTransition})
            if (id >= 0)
                m_pTransitions->DeleteTransition(id);
    }
    m_liftTransition = m_flashTransition = -1;
}

// The lines can be read only after RefreshVertices has laid out the new text. A text with line
// feeds counts as wide as its widest line: lines of 40 and 65 give 65.
float CTextInputScreen::MeasureWidth(const std::string &text)
{
    m_measure->SetText(text);
    m_measure->RefreshVertices();
    float widest = 0.0f;
    for (std::uint32_t line = 0; line < m_measure->GetLineCount(); ++line)
        widest = std::max(widest, m_measure->GetLineWidth(line));
    return widest;
}

// Uses the visible entry as its scratch pad, since that has the wrap width. The entry is left
// holding the measured text, so ShowText must follow to put back the editor's text or the hint.
std::string CTextInputScreen::LayOut(const std::string &text, std::uint32_t &lines)
{
    if (m_entry == nullptr)
    {
        // Without the entry nothing can wrap, so a text that is not empty counts as one line.
        lines = text.empty() ? 0 : 1;
        return text;
    }
    m_entry->SetText(text);
    m_entry->RefreshVertices();
    lines = m_entry->GetLineCount();
    return m_entry->GetWrappedText();
}

void CTextInputScreen::SetText(const std::string &text)
{
    m_editor->Apply(text, *this);
    ShowText();
}

// The hint goes into the entry only. The editor's text stays empty, and that empty text is what
// the delegate receives.
void CTextInputScreen::ShowText()
{
    const bool shown = !m_editor->GetText().empty();
    if (m_entry != nullptr)
        m_entry->SetText(shown ? m_editor->GetText() : m_data.sHintText);
    if (m_acceptButton != nullptr)
        m_acceptButton->SetDisabled(!shown, true);
    if (m_data.pDelegate != nullptr)
        m_data.pDelegate->TextChanged(m_editor->GetText());
}

const std::string &CTextInputScreen::GetText() const
{
    // The method returns a reference, so the text for the time before Init needs static storage.
    static const std::string kNone;
    return m_editor ? m_editor->GetText() : kNone;
}

std::string CTextInputScreen::GetShownText() const
{
    return m_entry != nullptr ? m_entry->GetText() : std::string();
}

bool CTextInputScreen::IsFlashing() const
{
    return m_pTransitions != nullptr && m_flashTransition >= 0 && m_pTransitions->IsActive(m_flashTransition);
}

// Polls the keyboard, as its height and hiding are not reported through the listener. Called from
// Init and in each frame until the entry is finished.
void CTextInputScreen::UpdateKeyboard()
{
    auto *keyboard = dynamic_cast<CBaseKeyboard *>(m_keyboard.get());
    if (keyboard == nullptr)
        return;
    // A keyboard put away by other means than Finish cancels the entry. Callers must test
    // m_finished afterwards.
    if (keyboard->IsHidden())
    {
        Cancel();
        return;
    }
    const float keyboardHeight = keyboard->GetFrame().height;
    // Skips a frame that has no height yet, and an unchanged height, which would otherwise restart
    // the slide in every frame.
    if (keyboardHeight <= 0.0f || keyboardHeight == m_targetLift)
        return;
    // A keyboard taller than the screen would push the panel's top above the upper edge, so such a
    // height is ignored and the last target stays.
    if (keyboardHeight > static_cast<float>(GetScreenMetrics()->logicalHeight))
        return;
    SetTargetLift(keyboardHeight);
}

// The slide starts from the current lift and not from the old target, so a height that changes
// halfway causes no jump.
void CTextInputScreen::SetTargetLift(float lift)
{
    m_targetLift = lift;
    if (m_pTransitions != nullptr && m_liftTransition >= 0)
        m_pTransitions->ResetTransition(m_liftTransition, eTransition_QuadOut, 0, true, m_currentLift, m_targetLift,
                                        kLiftSeconds);
    g_lastKeyboardLift = m_targetLift;
}

void CTextInputScreen::SetPanelLift(float lift)
{
    m_currentLift = lift;
    // With a height of 320, a lift of 182.4 and a box of 30 the top is 320 - 182.4 - 39 = 98.6.
    // The dark area ends there and the panel begins. The box's centre is then at 118.1, as are the
    // Accept and Cancel buttons: 320 - 182.4 - 19.5.
    const float top = static_cast<float>(GetScreenMetrics()->logicalHeight) - lift - kPanelAboveLift * m_boxHeight;
    if (m_panel != nullptr)
        m_panel->SetY(top);
    if (m_cancelArea != nullptr)
        m_cancelArea->SetHeight(top);
    // The buttons' pop containers ride with the panel, so each button pops in and out about its own centre.
    for (CBasePositionableObject *container :
         std::initializer_list<CBasePositionableObject *>{m_acceptContainer, m_cancelContainer, m_pasteContainer})
        if (container != nullptr)
            container->SetY(-lift);
}

void CTextInputScreen::Process(const GameTime &time)
{
    CBaseScreen::Process(time);
    // Runs even after Finish, so the widgets keep animating until the screen closes.
    m_root.ProcessAll(static_cast<float>(time.elapsed));
    if (m_finished)
        return;
    UpdateKeyboard();
    // UpdateKeyboard may just have cancelled. Without this second test the delegate would get
    // another TextChanged after TextCancelled.
    if (m_finished)
        return;
    // Applies all the deletes counted since the last frame in one go. LayOut may overwrite the
    // entry meanwhile, so ShowText comes next.
    m_editor->ApplyBackspaces(*this);
    ShowText();

    if (m_pasteContainer != nullptr)
    {
        if (CCore::HasClipboardText())
            m_pasteContainer->PopIn();
        else
            m_pasteContainer->PopOut();
    }
    // IsEnding is tested too, so that the closing value of a slide still reaches the panel.
    if (m_pTransitions != nullptr && m_liftTransition >= 0 &&
        (m_pTransitions->IsActive(m_liftTransition) || m_pTransitions->IsEnding(m_liftTransition)))
        SetPanelLift(m_pTransitions->GetValue(m_liftTransition));

    // Repeats Init's formulas with the current width, so the box and the wrapping follow a change
    // of the logical width. Keep both places in step.
    const float width = static_cast<float>(GetScreenMetrics()->logicalWidth);
    const float entryWidth = width - kEntryInset;
    if (m_box != nullptr)
    {
        m_box->SetWidth(entryWidth);
        if (m_entry != nullptr)
            m_entry->SetX(kTextInset - entryWidth * 0.5f);
    }
    if (m_entry != nullptr)
        m_entry->SetWrapWidth(true, width - kWrapInset);

    // Taking the request clears it, so one cut gives one flash. A cut during a running flash
    // starts it again.
    if (m_editor->TakeFlashRequest() && m_pTransitions != nullptr && m_flashTransition >= 0)
        m_pTransitions->RestartTransition(m_flashTransition);
    if (m_entry != nullptr)
    {
        if (IsFlashing())
        {
            // Fades from light red to white: the value 0 gives 235, 100, 100, the value 0.5 gives
            // 245, 177, 177 and the value 1 gives 255 three times.
            const float v = m_pTransitions->GetValue(m_flashTransition);
            m_entry->SetColour(CRGBA(static_cast<std::uint8_t>(235.0f + 20.0f * v),
                                     static_cast<std::uint8_t>(100.0f + 155.0f * v),
                                     static_cast<std::uint8_t>(100.0f + 155.0f * v), 255));
        }
        else
            m_entry->SetColour(CRGBA(255, 255, 255, 255));
    }
}

void CTextInputScreen::HandleInput(const GameTime &)
{
    if (m_finished)
        return;
    // A hardware keyboard's Return and keypad Enter confirm as the shown keyboard's return key does.
    if (m_pInput != nullptr && m_pInput->IsSpecialKeyInState(CInput::eSpecialKey_Return, CInput::eKeyState_WentDown))
    {
        Accept();
        return;
    }
    // The three buttons come before the dark area. A press can finish the entry, and the rest are
    // then skipped so that one touch has one result.
    for (CBaseButton *button :
         std::initializer_list<CBaseButton *>{m_cancelButton, m_pasteButton, m_acceptButton, m_cancelArea})
    {
        if (button != nullptr)
            button->Process(this);
        if (m_finished)
            return;
    }
}

void CTextInputScreen::Draw()
{
    m_root.Render(true);
}

void CTextInputScreen::OnBackRequested()
{
    CBaseScreen::OnBackRequested();
    Cancel();
    // The screen under the entry keeps its place.
    CZorbsBaseScreen::TakeBackRequest();
}

// Compares pointers, because the Cancel button and the dark area share a name.
void CTextInputScreen::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (button == m_cancelArea || button == m_cancelButton)
        Cancel();
    else if (button == m_acceptButton)
        Accept();
    else if (button == m_pasteButton)
        Paste();
}

void CTextInputScreen::OnTextInput(const std::string &text, const tSpecialKeyMap &specialKeys)
{
    // The keyboard object lives until the destructor, so text can still arrive after Finish. It is
    // dropped, and the delegate hears of no change after the outcome.
    if (m_finished || !m_editor)
        return;
    switch (m_editor->Type(text, specialKeys, *this))
    {
    case CTextInputEditor::eTyped_Accept:
        Accept();
        return;
    case CTextInputEditor::eTyped_Paste:
        Paste();
        return;
    case CTextInputEditor::eTyped_Ignored:
        return;
    case CTextInputEditor::eTyped_Applied:
        ShowText();
        return;
    }
}

// Only counts; the next Process removes the characters. After Finish the count has no effect, as
// Process returns before using it.
void CTextInputScreen::OnDeleteBackward()
{
    if (m_editor)
        m_editor->CountBackspace();
}

void CTextInputScreen::OnTextReplaced(const std::string &text)
{
    if (m_finished || !m_editor)
        return;
    m_editor->SetWhole(text, *this);
    ShowText();
}

// Joins the clipboard to the end of the text and sends the whole through the same filter and
// limits as a replacement by the keyboard. An empty clipboard applies the present text again.
void CTextInputScreen::Paste()
{
    OnTextReplaced(GetText() + CCore::GetClipboardText());
}

void CTextInputScreen::Cancel()
{
    Finish(false);
}

void CTextInputScreen::Accept()
{
    Finish(true);
}

void CTextInputScreen::Finish(bool accepted)
{
    if (m_finished)
        return;
    // Set before the keyboard and the delegate are called, so a Cancel or Accept that either of
    // them triggers returns at once and the first outcome stands.
    m_finished = true;
    if (m_keyboard)
        m_keyboard->Hide();
    if (m_data.pDelegate != nullptr)
    {
        if (accepted)
            m_data.pDelegate->TextAccepted();
        else
            m_data.pDelegate->TextCancelled();
    }
    // Comes after the delegate's call, so the text can still be read from this screen while the
    // delegate handles the outcome.
    MarkForClose(this);
}
