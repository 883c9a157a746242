/*
 * Holds the text of an input field and puts each change through the same steps: typed, pasted or
 * whole text is filtered by character, then Apply sets the case and cuts it to the limits.
 * Backspaces skip the filter but still go through Apply. Cutting works on whole UTF-8 code points,
 * with the layout object supplying widths and line counts. A cut raises a flash request that stays
 * set until TakeFlashRequest collects it.
 */
#include "Game/UI/Screens/Menu/TextInputEditor.h"

#include "Graphics/Font/Font.h"
#include "Utilities/Strings/StringHelper.h"

#include <utf8.h>

#include <algorithm>

namespace
{
// Byte offsets just past each whole code point of the valid prefix of the text.
std::vector<size_t> EditorCodePointEnds(const std::string &text)
{
    std::vector<size_t> ends;
    auto it = text.begin();
    while (it != text.end())
    {
        uint32_t codePoint = 0;
        if (utf8::internal::validate_next(it, text.end(), codePoint) != utf8::internal::UTF8_OK)
            break;
        ends.push_back(static_cast<size_t>(it - text.begin()));
    }
    return ends;
}

bool EditorKeyHeld(const tSpecialKeyMap &keys, int code)
{
    const auto found = keys.find(code);
    return found != keys.end() && found->second;
}

bool EditorIsPasteText(const std::string &typed)
{
    return typed == "v" || typed == "V" || typed == "^V";
}
}

CTextInputEditor::CTextInputEditor(STextInputLimits limits, const CFont *font) : m_limits(std::move(limits)), m_font(font)
{
}

std::string CTextInputEditor::FilterText(const std::string &text, const CFont *font, const std::vector<int> &banned)
{
    std::string kept;
    auto it = text.begin();
    while (it != text.end())
    {
        uint32_t codePoint = 0;
        // Malformed UTF-8 ends the text here; whatever follows the bad byte is dropped, even if it
        // is valid.
        if (utf8::internal::validate_next(it, text.end(), codePoint) != utf8::internal::UTF8_OK)
            break;
        if (std::find(banned.begin(), banned.end(), static_cast<int>(codePoint)) != banned.end())
            continue;
        if (font != nullptr && !font->HasCharacter(codePoint))
            continue;
        utf8::unchecked::append(codePoint, std::back_inserter(kept));
    }
    return kept;
}

std::string CTextInputEditor::CutToBytes(const std::string &text, int maxBytes)
{
    const std::vector<size_t> ends = EditorCodePointEnds(text);
    size_t length = ends.empty() ? 0 : ends.back();
    if (maxBytes >= 0)
    {
        // The limit counts bytes, but the cut falls on a code point boundary. For "aé" the ends
        // are 1 and 3, so a limit of 2 keeps only "a". A negative limit skips this step.
        const auto within = std::upper_bound(ends.begin(), ends.end(), static_cast<size_t>(maxBytes));
        length = within == ends.begin() ? 0 : *(within - 1);
    }
    return text.substr(0, length);
}

std::string CTextInputEditor::FitToWidth(const std::string &text, int maxBytes, float maxWidth,
                                         ITextInputLayout &layout, bool &cut)
{
    const std::string prefix = CutToBytes(text, maxBytes);
    // A maximum width of -1 or less means no width limit, so only the byte limit applies.
    if (maxWidth <= -1.0f || prefix.empty() || layout.MeasureWidth(prefix) <= maxWidth)
    {
        cut = prefix != text;
        return prefix;
    }
    // The longest prefix of whole code points that fits: widths grow with the prefix.
    const std::vector<size_t> ends = EditorCodePointEnds(prefix);
    size_t lo = 0;
    // lo and hi count code points. The whole prefix is already known to be too wide, so the search
    // starts one below it.
    size_t hi = ends.size() - 1;
    while (lo < hi)
    {
        // Rounding up keeps mid above lo, so lo = mid always makes progress. With five code points
        // of which two fit: mid 2 fits, mid 3 does not, and lo ends at 2.
        const size_t mid = lo + (hi - lo + 1) / 2;
        if (layout.MeasureWidth(prefix.substr(0, ends[mid - 1])) <= maxWidth)
            lo = mid;
        else
            hi = mid - 1;
    }
    cut = true;
    return prefix.substr(0, lo == 0 ? 0 : ends[lo - 1]);
}

std::string CTextInputEditor::LimitLines(const std::string &text, int count, bool &reached)
{
    reached = false;
    std::string result;
    int feeds = 0;
    for (const char c : text)
    {
        if (c != '\n')
        {
            result += c;
            continue;
        }
        result += ' ';
        // The feed that reaches the count is still written as a space, and the rest is dropped:
        // "a\nb\nc" with a count of 2 gives "a b ".
        if (++feeds >= count)
        {
            reached = true;
            break;
        }
    }
    return result;
}

std::string CTextInputEditor::RemoveLastCharacters(const std::string &text, int count)
{
    const std::vector<size_t> ends = EditorCodePointEnds(text);
    if (count <= 0)
        return text;
    if (static_cast<size_t>(count) >= ends.size())
        return std::string();
    // Keeps everything up to the end of the last remaining code point: removing one from "aé",
    // with ends 1 and 3, leaves the first byte.
    return text.substr(0, ends[ends.size() - static_cast<size_t>(count) - 1]);
}

bool CTextInputEditor::Apply(const std::string &text, ITextInputLayout &layout)
{
    m_text = text;
    if (StringHelper::IsBlank(m_text))
    {
        m_text.clear();
        return false;
    }
    if (m_limits.eCase == 1)
        m_text = StringHelper::ToUpper(m_text);
    else if (m_limits.eCase == 2)
        m_text = StringHelper::ToLower(m_text);

    // A width or byte limit takes precedence; the line limit is applied only when neither is set.
    if (m_limits.fMaxWidth > -1.0f || m_limits.iMaxCharacters >= 0)
    {
        bool cut = false;
        m_text = FitToWidth(m_text, m_limits.iMaxCharacters, m_limits.fMaxWidth, layout, cut);
        m_flashRequest = m_flashRequest || cut;
    }
    else if (m_limits.fMaxLines > 1.0f)
    {
        std::uint32_t lines = 0;
        std::string laidOut = layout.LayOut(m_text, lines);
        // If the layout dropped a trailing space, put it back, or the space typed between two
        // words would be lost.
        if (!m_text.empty() && m_text.back() == ' ' && (laidOut.empty() || laidOut.back() != ' '))
            laidOut += ' ';
        bool reached = false;
        // One feed more than the allowed lines is let through here; the loop below does the exact
        // trimming.
        m_text = LimitLines(laidOut, static_cast<int>(m_limits.fMaxLines) + 1, reached);
        m_flashRequest = m_flashRequest || reached;
        // Feeds have become spaces, so the text is laid out again for a fresh line count, then
        // shortened one code point at a time until it fits.
        layout.LayOut(m_text, lines);
        while (!m_text.empty() && static_cast<float>(lines) > m_limits.fMaxLines)
        {
            m_text = RemoveLastCharacters(m_text, 1);
            layout.LayOut(m_text, lines);
            m_flashRequest = true;
        }
    }
    return !m_text.empty();
}

CTextInputEditor::eTyped CTextInputEditor::Type(const std::string &typed, const tSpecialKeyMap &keys,
                                                ITextInputLayout &layout)
{
    // Checked before the newline, so Enter is ignored while a paste key is held. The text is not
    // changed here; the result only tells the caller that a paste was asked for.
    if (EditorKeyHeld(keys, kPasteKeyA) || EditorKeyHeld(keys, kPasteKeyB))
        return EditorIsPasteText(typed) ? eTyped_Paste : eTyped_Ignored;
    if (typed == "\n")
        return eTyped_Accept;
    std::string text = typed;
    if (m_limits.eCase == 0)
    {
        const bool a = EditorKeyHeld(keys, kCaseKeyA);
        const bool b = EditorKeyHeld(keys, kCaseKeyB);
        // One of the two case keys gives upper case, both together give lower case, and neither
        // leaves the text as typed.
        if (a != b)
            text = StringHelper::ToUpper(text);
        else if (a && b)
            text = StringHelper::ToLower(text);
    }
    Apply(FilterText(m_text + text, m_font, m_limits.vBannedCharacters), layout);
    return eTyped_Applied;
}

void CTextInputEditor::SetWhole(const std::string &text, ITextInputLayout &layout)
{
    Apply(FilterText(text, m_font, m_limits.vBannedCharacters), layout);
}

void CTextInputEditor::Paste(const std::string &clipboard, ITextInputLayout &layout)
{
    SetWhole(m_text + clipboard, layout);
}

void CTextInputEditor::ApplyBackspaces(ITextInputLayout &layout)
{
    // The whole queue is removed in one step, so the limits are applied once rather than per
    // backspace.
    const int count = m_pendingBackspaces;
    m_pendingBackspaces = 0;
    Apply(RemoveLastCharacters(m_text, count), layout);
}

bool CTextInputEditor::TakeFlashRequest()
{
    const bool requested = m_flashRequest;
    m_flashRequest = false;
    return requested;
}
