/*
 * Checks what a text field does with typed and deleted text: limits in bytes, width and lines,
 * characters left out, and keys with a meaning of their own. CEditorTestLayout supplies widths and
 * line breaks that can be worked out by hand, and the editor receives it with each call that may
 * change the text. Just the filter test loads a real font. Wherever text is shortened, the cut has
 * to fall between UTF-8 code points, never inside one.
 */
#include "Game/UI/Screens/Menu/TextInputEditor.h"

#include "Framework/Quillframe/Graphics/Font/FontTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Every code point is as wide as its encoding has bytes times 10 points, except "W" (25), so widths do not
// grow by a fixed step; lines hold up to wrap characters.
class CEditorTestLayout final : public ITextInputLayout
{
public:
    float MeasureWidth(const std::string &text) override
    {
        ++measures;
        float width = 0.0f;
        for (unsigned char c : text)
        {
            // Bytes of the form 10xxxxxx continue a code point and add 10 like its first byte, so
            // e-acute is 20 wide and the euro sign 30.
            if ((c & 0xC0) == 0x80)
                width += 10.0f;
            else
                width += c == 'W' ? 25.0f : 10.0f;
        }
        return width;
    }
    // Words wrap as a text object wraps them: the space at a break becomes the line feed.
    std::string LayOut(const std::string &text, std::uint32_t &lines) override
    {
        std::string out;
        lines = text.empty() ? 0 : 1;
        size_t column = 0;
        size_t start = 0;
        // After the last word start is one past the size, which ends the loop. When the text ends
        // in a space, start equals the size and one more round with an empty word keeps that
        // space.
        while (start <= text.size() && !text.empty())
        {
            const size_t end = std::min(text.find(' ', start), text.size());
            const std::string word = text.substr(start, end - start);
            // The 1 is the space before the word: with wrap 8, "abc def" fills 7 columns and "ghi"
            // would bring it to 11, so it moves to the next line. A word longer than wrap is not
            // split and runs past it.
            if (column != 0 && column + 1 + word.size() > wrap)
            {
                out += '\n';
                ++lines;
                column = 0;
            }
            else if (start != 0)
            {
                out += ' ';
                ++column;
            }
            out += word;
            column += word.size();
            start = end + 1;
        }
        return out;
    }
    size_t wrap = 8;
    int measures = 0;
};
}

TEST(TextInputEditor, ByteLimitsCutBetweenCodePointsAndLaterTypingArrives)
{
    struct Case
    {
        const char *name;
        std::vector<std::string> typed;
        int maxBytes;
        const char *expected;
    };
    // In the second row "a" and e-acute take 3 of 4 bytes, the next e-acute needs 2 and is dropped
    // whole, and the later "b" still gets the last byte. Three e-acutes are 6 bytes, so a limit of
    // 5 keeps two. The expected text is split before "b" because a hex escape swallows any hex
    // digits after it.
    const Case cases[] = {
        {"abcd at three bytes", {"a", "b", "c", "d"}, 3, "abc"},
        {"a e-acute then e-acute at four bytes, then b", {"a\xc3\xa9", "\xc3\xa9", "b"}, 4, "a\xc3\xa9" "b"},
        {"a euro sign that does not fit", {"ab", "\xe2\x82\xac"}, 4, "ab"},
        {"a whole text at once", {"\xc3\xa9\xc3\xa9\xc3\xa9"}, 5, "\xc3\xa9\xc3\xa9"},
        {"no limit", {"\xc3\xa9\xc3\xa9\xc3\xa9"}, -1, "\xc3\xa9\xc3\xa9\xc3\xa9"},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.name);
        STextInputLimits limits;
        // Despite its name this limit counts bytes; -1 means no limit.
        limits.iMaxCharacters = entry.maxBytes;
        CTextInputEditor editor(limits, nullptr);
        CEditorTestLayout layout;
        // Type reports eTyped_Applied even if nothing fits, as with the euro sign that would bring
        // "ab" to 5 bytes of 4.
        for (const std::string &typed : entry.typed)
            EXPECT_EQ(editor.Type(typed, {}, layout), CTextInputEditor::eTyped_Applied);
        EXPECT_EQ(editor.GetText(), entry.expected);
    }
}

TEST(TextInputEditor, FitToWidthGivesTheLongestPrefixThatFits)
{
    struct Case
    {
        const char *text;
        int maxBytes;
        float maxWidth;
        const char *expected;
        bool cut;
    };
    // A width equal to the limit fits: six letters at 60. For "aWaWaWa" five letters measure 10 +
    // 25 + 10 + 25 + 10 = 80 and the next W would make 105, over 100. A cut made by the byte limit
    // sets the flag too, and a negative width means no width limit.
    const Case cases[] = {
        {"abcdef", -1, 60.0f, "abcdef", false},   {"abcdef", -1, 59.0f, "abcde", true},
        {"aWaWaWa", -1, 100.0f, "aWaWa", true},    {"WWWW", -1, 24.0f, "", true},
        {"a\xc3\xa9z", -1, 25.0f, "a", true},     {"a\xc3\xa9z", -1, 30.0f, "a\xc3\xa9", true},
        {"abcdef", 3, 100.0f, "abc", true},       {"", -1, 10.0f, "", false},
        {"abcdef", -1, -1.0f, "abcdef", false},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.text + std::string(" in ") + std::to_string(entry.maxWidth));
        CEditorTestLayout layout;
        bool cut = false;
        const std::string fitted =
            CTextInputEditor::FitToWidth(entry.text, entry.maxBytes, entry.maxWidth, layout, cut);
        EXPECT_EQ(fitted, entry.expected);
        EXPECT_EQ(cut, entry.cut);
        // The row without a width limit is left out, as no width is below -1.
        if (entry.maxWidth >= 0.0f)
        {
            EXPECT_LE(layout.MeasureWidth(fitted), entry.maxWidth);
        }
    }
}

TEST(TextInputEditor, FilterKeepsWhatTheFontHasAndIsNotBannedUpToABrokenSequence)
{
    font_test::SFontFixture fixture;
    boost::shared_ptr<CFont> plain = fixture.Load("plain", "verodizu_plain");
    ASSERT_TRUE(plain);
    // The cases depend on this font having "a" but neither e-acute (0xE9) nor the euro sign
    // (0x20AC), so that is settled before they run.
    ASSERT_TRUE(plain->HasCharacter('a'));
    ASSERT_FALSE(plain->HasCharacter(0xE9));
    ASSERT_FALSE(plain->HasCharacter(0x20AC));
    struct Case
    {
        const char *text;
        const char *expected;
    };
    // A character that is banned or not in the font is skipped and the text goes on, but a broken
    // sequence ends it: after 0xFF, which UTF-8 never uses, the "cd" is lost as well.
    const Case cases[] = {
        {"caf\xc3\xa9!", "caf!"},
        {"5\xe2\x82\xac or #5", "5 or 5"},
        {"ok\xc3", "ok"},
        {"ab\xff" "cd", "ab"},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.text);
        EXPECT_EQ(CTextInputEditor::FilterText(entry.text, plain.get(), {'#'}), entry.expected);
    }
}

TEST(TextInputEditor, LinesBackspacesAndShortcuts)
{
    bool reached = false;
    // Line feeds turn into spaces, including the one that closes the last allowed line, hence the
    // space at the end. The flag is set when the limit cuts the text and cleared when it does not.
    EXPECT_EQ(CTextInputEditor::LimitLines("ab\ncd\nef", 2, reached), "ab cd ");
    EXPECT_TRUE(reached);
    EXPECT_EQ(CTextInputEditor::LimitLines("ab\ncd", 3, reached), "ab cd");
    EXPECT_FALSE(reached);
    // Whole code points are removed: two steps take the 3 bytes of the euro sign and the 2 of
    // e-acute. Asking for more than there are gives an empty text.
    EXPECT_EQ(CTextInputEditor::RemoveLastCharacters("a\xc3\xa9\xe2\x82\xac", 2), "a");
    EXPECT_EQ(CTextInputEditor::RemoveLastCharacters("ab", 5), "");

    STextInputLimits limits;
    limits.fMaxLines = 2.0f;
    CTextInputEditor editor(limits, nullptr);
    CEditorTestLayout layout;
    // At wrap 8 this text would fill four lines, two words on each of the first three, so the
    // editor has to shorten it to two.
    editor.Type("abc def ghi jkl mno pqr stu", {}, layout);
    std::uint32_t lines = 0;
    layout.LayOut(editor.GetText(), lines);
    EXPECT_EQ(lines, 2u);
    // Taking the request clears it, so one overflow gives one flash.
    EXPECT_TRUE(editor.TakeFlashRequest());
    EXPECT_FALSE(editor.TakeFlashRequest());

    // Paste comes in two forms, "v" with kPasteKeyA held and "^V" with kPasteKeyB held. Another
    // letter with kPasteKeyB held is ignored and not typed, and a line feed accepts the input.
    EXPECT_EQ(editor.Type("v", {{CTextInputEditor::kPasteKeyA, true}}, layout), CTextInputEditor::eTyped_Paste);
    EXPECT_EQ(editor.Type("^V", {{CTextInputEditor::kPasteKeyB, true}}, layout), CTextInputEditor::eTyped_Paste);
    EXPECT_EQ(editor.Type("x", {{CTextInputEditor::kPasteKeyB, true}}, layout), CTextInputEditor::eTyped_Ignored);
    EXPECT_EQ(editor.Type("\n", {}, layout), CTextInputEditor::eTyped_Accept);
    // A modifier reported as not held is no modifier.
    EXPECT_EQ(editor.Type("v", {{CTextInputEditor::kPasteKeyA, false}}, layout), CTextInputEditor::eTyped_Applied);

    // Counted backspaces stay pending until ApplyBackspaces removes that many characters at once
    // and sets the count back to 0.
    editor.CountBackspace();
    editor.CountBackspace();
    const std::string before = editor.GetText();
    editor.ApplyBackspaces(layout);
    EXPECT_EQ(editor.GetText(), CTextInputEditor::RemoveLastCharacters(before, 2));
    EXPECT_EQ(editor.GetPendingBackspaces(), 0);
}
