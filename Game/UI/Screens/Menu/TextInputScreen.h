#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Game/UI/Screens/Menu/TextInputEditor.h"
#include "Graphics/Buttons/ButtonDelegate.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Input/KeyboardListener.h"
#include "Math/Transitions/Transition.h"

#include <memory>
#include <string>
#include <vector>

class CAnchoredObject;
class CColouredButton;
class CColouredQuad;
class CExplodedPoppingObject;
class CGameSystemPointers;
class CNineSlice;
class CPoppingObject;
class CSpriteButton;
class CSpriteChangeButton;
class CTextObject;
class IKeyboard;

// Hears what happens to a text entry. Not deleted through this interface.
class ITextInputScreenDelegate
{
public:
    // After every application of the text: at opening and in every frame.
    virtual void TextChanged(const std::string &text) = 0;
    virtual void TextCancelled() = 0;
    // The accepted text is the one last given to TextChanged.
    virtual void TextAccepted() = 0;

protected:
    ~ITextInputScreenDelegate() = default;
};

// What a text entry edits and how. Read only while the screen is added.
class STextInputScreenData : public IScreenData
{
public:
    STextInputScreenData() = default;
    STextInputScreenData(ITextInputScreenDelegate *delegate, std::string text, std::string hintText,
                         std::string buttonText, int maxCharacters, int returnKeyType, int textCase, float maxLines,
                         float maxWidth, int keyboardType, bool inGame)
        : pDelegate(delegate), fMaxLines(maxLines), fMaxWidth(maxWidth), iMaxCharacters(maxCharacters),
          iReturnKeyType(returnKeyType), iKeyboardType(keyboardType), sButtonText(std::move(buttonText)),
          sHintText(std::move(hintText)), sText(std::move(text)), eCase(textCase), bInGame(inGame)
    {
    }

    ITextInputScreenDelegate *pDelegate = nullptr;
    float fMaxLines = 1.0f;
    float fMaxWidth = -1.0f;
    // Bytes; also handed to the platform's keyboard.
    int iMaxCharacters = -1;
    int iReturnKeyType = 9;
    int iKeyboardType = 0;
    std::string sButtonText = "Accept";
    std::string sHintText = "Enter text...";
    std::string sText;
    std::vector<int> vBannedCharacters;
    int eCase = 0;
    bool bInGame = false;
};

// The game's text entry: a dark layer over the upper screen, a blue panel riding on the platform's keyboard
// with the entry box, and Accept, Cancel and paste buttons. It edits one text for its delegate through the
// editor's rules (filtered, case, byte, width and line limits; a cut flashes the text red), and tells the
// delegate of every change, a cancel and an accept. Created directly, never by the screen factory.
class CTextInputScreen : public CBaseScreen, public IKeyboardListener, public IButtonDelegate, private ITextInputLayout
{
public:
    static constexpr const char *kName = "TextInputScreen";
    static constexpr const char *kFont = "verodizu_20_black_stroke";
    static constexpr float kLiftSeconds = 0.25f;
    static constexpr float kFlashSeconds = 0.25f;

    explicit CTextInputScreen(CGameSystemPointers *bundle);
    ~CTextInputScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    void OnBackRequested() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    void OnTextInput(const std::string &text, const tSpecialKeyMap &specialKeys) override;
    void OnDeleteBackward() override;
    void OnTextReplaced(const std::string &text) override;

    // The text with only the characters that are not banned and have a glyph in the font.
    static std::string FilterText(const std::string &text, const CFont *font, const std::vector<int> &banned)
    {
        return CTextInputEditor::FilterText(text, font, banned);
    }

    void Cancel();
    void Accept();
    void Paste();

    CGameSystemPointers *GetSystemPointers() const { return m_pSystemPointers; }
    const std::string &GetText() const;
    // What the entry shows: the text, or the hint while the text is empty.
    std::string GetShownText() const;
    const STextInputScreenData &GetData() const { return m_data; }
    CTextObject *GetEntry() const { return m_entry; }
    CSpriteChangeButton *GetAcceptButton() const { return m_acceptButton; }
    CPoppingObject *GetPasteContainer() const { return m_pasteContainer; }
    IKeyboard *GetKeyboard() const { return m_keyboard.get(); }
    float GetCurrentLift() const { return m_currentLift; }
    float GetBoxHeight() const { return m_boxHeight; }
    bool IsFlashing() const;
    // The lift every new entry starts at (-1 before the first one); shared by all entries.
    static float GetLastKeyboardLift();
    static void ResetLastKeyboardLift();

private:
    float MeasureWidth(const std::string &text) override;
    std::string LayOut(const std::string &text, std::uint32_t &lines) override;

    // Applies a text through the editor's rules, then shows it.
    void SetText(const std::string &text);
    // Shows the editor's text (the hint and a greyed Accept while it is empty) and tells the delegate.
    void ShowText();
    void UpdateKeyboard();
    void SetTargetLift(float lift);
    void SetPanelLift(float lift);
    void Finish(bool accepted);
    CPoppingObject *AddButtonContainer(CBasePositionableObject *button, std::uint8_t anchor, const CVec2 &offset);

    CGameSystemPointers *m_pSystemPointers;
    CBasePositionableObject m_root;
    STextInputScreenData m_data;
    std::unique_ptr<CTextInputEditor> m_editor;
    std::unique_ptr<IKeyboard> m_keyboard;
    // All in m_root's tree.
    CColouredButton *m_cancelArea = nullptr;
    CColouredQuad *m_panel = nullptr;
    CExplodedPoppingObject *m_boxContainer = nullptr;
    CNineSlice *m_box = nullptr;
    CTextObject *m_entry = nullptr;
    CSpriteChangeButton *m_acceptButton = nullptr;
    CSpriteChangeButton *m_cancelButton = nullptr;
    CSpriteButton *m_pasteButton = nullptr;
    CPoppingObject *m_acceptContainer = nullptr;
    CPoppingObject *m_cancelContainer = nullptr;
    CPoppingObject *m_pasteContainer = nullptr;
    // Measures one line without wrapping; not in the tree.
    std::unique_ptr<CTextObject> m_measure;
    float m_currentLift = 0.0f;
    float m_targetLift = 0.0f;
    float m_boxHeight = 90.0f;
    TRANS_ID m_liftTransition = -1;
    TRANS_ID m_flashTransition = -1;
    bool m_finished = false;
};
