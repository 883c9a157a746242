#pragma once

#include "Input/KeyboardListener.h"

#include <cstdint>
#include <string>
#include <vector>

class CFont;

// How a text entry measures and lays out a text: its font at its wrap width.
class ITextInputLayout
{
public:
    // Width of the text on one line, in points.
    virtual float MeasureWidth(const std::string &text) = 0;
    // The text as laid out at the wrap width, a line feed at every line break, and its number of lines.
    virtual std::string LayOut(const std::string &text, std::uint32_t &lines) = 0;

protected:
    ~ITextInputLayout() = default;
};

// The limits of a text entry.
struct STextInputLimits
{
    // 1 or less: one line.
    float fMaxLines = 1.0f;
    // Points; -1 or less: none.
    float fMaxWidth = -1.0f;
    // Bytes; negative: none.
    int iMaxCharacters = -1;
    // Code points never accepted.
    std::vector<int> vBannedCharacters;
    // 0 as typed, 1 upper case, 2 lower case.
    int eCase = 0;
};

// The text of a text entry and the rules that edit it: what is typed is filtered (banned code points and those
// the font lacks vanish), changed in case and held to the limits, always as whole UTF-8 code points, so the
// text stays valid UTF-8 however the bytes arrive. Main thread only.
class CTextInputEditor
{
public:
    enum eTyped
    {
        // The text was applied (it may be unchanged).
        eTyped_Applied,
        // A line feed alone: the entry is accepted.
        eTyped_Accept,
        // The paste shortcut.
        eTyped_Paste,
        // A shortcut that does nothing.
        eTyped_Ignored,
    };

    // Key codes the platform's keyboard reports held with typed text.
    static constexpr int kCaseKeyA = 256;
    static constexpr int kCaseKeyB = 257;
    static constexpr int kPasteKeyA = 259;
    static constexpr int kPasteKeyB = 260;

    // The font may be null (nothing is left out for lacking a glyph); it must outlive the editor.
    CTextInputEditor(STextInputLimits limits, const CFont *font);

    // Applies a whole new text: blank becomes empty, then the case and the limits. True when the result is not
    // empty; a cut by a limit asks for a flash.
    bool Apply(const std::string &text, ITextInputLayout &layout);
    eTyped Type(const std::string &typed, const tSpecialKeyMap &keys, ITextInputLayout &layout);
    // A whole text from the keyboard, filtered like typing.
    void SetWhole(const std::string &text, ITextInputLayout &layout);
    // Appends the clipboard's text and applies it like a whole text.
    void Paste(const std::string &clipboard, ITextInputLayout &layout);
    // Counted now, applied by ApplyBackspaces.
    void CountBackspace() { ++m_pendingBackspaces; }
    // Removes the counted code points from the end (possibly none) and applies the rest.
    void ApplyBackspaces(ITextInputLayout &layout);
    // True once after a limit cut the text.
    bool TakeFlashRequest();

    const std::string &GetText() const { return m_text; }
    const STextInputLimits &GetLimits() const { return m_limits; }
    int GetPendingBackspaces() const { return m_pendingBackspaces; }

    // Keeps the code points that are not banned and that the font has (all when it is null), up to the first
    // invalid UTF-8 sequence.
    static std::string FilterText(const std::string &text, const CFont *font, const std::vector<int> &banned);
    // The longest prefix of whole code points within maxBytes (all when negative).
    static std::string CutToBytes(const std::string &text, int maxBytes);
    // The longest prefix of whole code points within maxBytes that is not wider than maxWidth (-1 or less: no
    // width limit); cut tells whether it is shorter than the text.
    static std::string FitToWidth(const std::string &text, int maxBytes, float maxWidth, ITextInputLayout &layout,
                                  bool &cut);
    // The text up to and including the count-th line feed, every line feed replaced by a space; reached tells
    // whether count line feeds were passed.
    static std::string LimitLines(const std::string &text, int count, bool &reached);
    // The text without its last count code points (empty when it has fewer).
    static std::string RemoveLastCharacters(const std::string &text, int count);

private:
    STextInputLimits m_limits;
    const CFont *m_font;
    std::string m_text;
    int m_pendingBackspaces = 0;
    bool m_flashRequest = false;
};
