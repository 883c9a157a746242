// Types, pastes, sets and deletes random bytes in a text entry under random limits: the text stays valid UTF-8
// and within its byte, width and line limits.
#include "Game/UI/Screens/Menu/TextInputEditor.h"

#include <utf8.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
// Each byte 6 points wide; lines of up to 12 code points, broken between any two, as a text object breaks
// between glyphs.
class CFuzzLayout final : public ITextInputLayout
{
public:
    // Width counts bytes, not glyphs: a two-byte code point measures 12 points.
    float MeasureWidth(const std::string &text) override { return 6.0f * static_cast<float>(text.size()); }
    std::string LayOut(const std::string &text, std::uint32_t &lines) override
    {
        std::string out;
        size_t codePoints = 0;
        lines = text.empty() ? 0 : 1;
        for (const char c : text)
        {
            // UTF-8 continuation bytes have the form 10xxxxxx, so a break is only ever placed
            // before a byte that starts a code point and never splits one.
            const bool starts = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            // The break waits for the next code point: 12 stay on one line, and the 13th opens the
            // second.
            if (starts && codePoints != 0 && codePoints % kLine == 0)
            {
                out += '\n';
                ++lines;
            }
            codePoints += starts ? 1 : 0;
            out += c;
        }
        return out;
    }

private:
    static constexpr size_t kLine = 12;
};

class CFuzzInput
{
public:
    CFuzzInput(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_at >= m_size; }
    // Gives 0 once the input is spent, so the limits can be read from an input of any length.
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::string Bytes(size_t count)
    {
        std::string out;
        while (count-- > 0 && m_at < m_size)
            out += static_cast<char>(m_data[m_at++]);
        return out;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};

void CheckEntry(const CTextInputEditor &editor, CFuzzLayout &layout)
{
    const std::string &text = editor.GetText();
    const STextInputLimits &limits = editor.GetLimits();
    if (!utf8::is_valid(text.begin(), text.end()))
        std::abort();
    // The limit is held against bytes. The sign test comes first because a negative value, meaning
    // no limit, would turn huge in the cast.
    if (limits.iMaxCharacters >= 0 && text.size() > static_cast<size_t>(limits.iMaxCharacters))
        std::abort();
    if (limits.fMaxWidth > -1.0f && layout.MeasureWidth(text) > limits.fMaxWidth)
        std::abort();
    std::uint32_t lines = 0;
    layout.LayOut(text, lines);
    // Lines are checked only when neither the width nor the byte limit is set, and only for a line
    // limit above 1.
    if (limits.fMaxWidth <= -1.0f && limits.iMaxCharacters < 0 && limits.fMaxLines > 1.0f &&
        static_cast<float>(lines) > limits.fMaxLines)
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CFuzzInput input(data, size);
    STextInputLimits limits;
    const uint8_t bytes = input.Byte();
    // The upper half of the byte's range gives a limit of 0 to 127; 128 gives 0, which leaves room
    // for empty text only.
    limits.iMaxCharacters = bytes < 128 ? -1 : bytes - 128;
    const uint8_t width = input.Byte();
    limits.fMaxWidth = width < 128 ? -1.0f : static_cast<float>(width - 128) * 3.0f;
    limits.fMaxLines = static_cast<float>(input.Byte() % 5);
    limits.eCase = input.Byte() % 3;
    limits.vBannedCharacters = {input.Byte()};
    CTextInputEditor editor(limits, nullptr);
    CFuzzLayout layout;
    while (!input.Empty())
    {
        // One byte picks both the operation and the held keys: 16 pastes (16 % 5 is 1), and its
        // bit 4 holds the keys whose code divides by 4.
        const uint8_t op = input.Byte();
        tSpecialKeyMap keys;
        for (const int code : {CTextInputEditor::kCaseKeyA, CTextInputEditor::kCaseKeyB, CTextInputEditor::kPasteKeyA,
                               CTextInputEditor::kPasteKeyB})
            if ((op >> (4 + code % 4)) & 1)
                keys[code] = true;
        // Up to 15 bytes, cut anywhere, so invalid UTF-8 reaches the editor too. They are consumed
        // even by the backspace operations, which ignore them.
        const std::string bytesIn = input.Bytes(input.Byte() % 16);
        switch (op % 5)
        {
        case 0:
            editor.Type(bytesIn, keys, layout);
            break;
        case 1:
            editor.Paste(bytesIn, layout);
            break;
        case 2:
            editor.SetWhole(bytesIn, layout);
            break;
        case 3:
            // Counting and applying are separate operations, so several backspaces can pile up,
            // with other edits between, before they are applied.
            editor.CountBackspace();
            break;
        default:
            editor.ApplyBackspaces(layout);
            break;
        }
        CheckEntry(editor, layout);
    }
    return 0;
}
