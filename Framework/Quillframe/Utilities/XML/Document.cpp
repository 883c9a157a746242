#include "Utilities/XML/Document.h"

#include "Utilities/XML/Element.h"
#include "Utilities/XML/Exception.h"

#include <tinyxml.h>

#include <algorithm>
#include <vector>

namespace
{
// TinyXML steps over a UTF-8 sequence by its lead byte's length without looking
// for the end of the text, so a lead byte just before the end carries it up to
// three bytes past the terminator. The copy it reads ends in this many zeros.
constexpr size_t kParseSlack = 8;

// TinyXML recurses once per level and slows down badly long before the stack
// runs out; no file of ours nests anywhere near this deep.
constexpr int kMaxNestingDepth = 256;

struct STextPosition
{
    int line = 1;
    int column = 1;
};

STextPosition PositionOf(std::string_view text, size_t offset)
{
    STextPosition position;
    for (size_t i = 0; i < offset && i < text.size(); ++i)
    {
        if (text[i] == '\n')
        {
            ++position.line;
            position.column = 1;
        }
        else
        {
            ++position.column;
        }
    }
    return position;
}

// The offset of the first start tag that goes deeper than kMaxNestingDepth, or
// npos. Comments, CDATA, declarations and quoted attribute values are skipped,
// so only real tags count. A stray end tag never takes the depth below zero:
// otherwise end tags ahead of the elements would buy room for as many levels.
size_t FindTooDeepTag(std::string_view text)
{
    int depth = 0;
    size_t i = 0;
    while ((i = text.find('<', i)) != std::string_view::npos)
    {
        const std::string_view rest = text.substr(i);
        if (rest.substr(0, 4) == "<!--")
        {
            i = text.find("-->", i + 4);
        }
        else if (rest.substr(0, 9) == "<![CDATA[")
        {
            i = text.find("]]>", i + 9);
        }
        else if (rest.substr(0, 2) == "<!" || rest.substr(0, 2) == "<?")
        {
            i = text.find('>', i + 2);
        }
        else if (rest.substr(0, 2) == "</")
        {
            depth = std::max(depth - 1, 0);
            i = text.find('>', i + 2);
        }
        else
        {
            const size_t start = i;
            char quote = 0;
            for (++i; i < text.size(); ++i)
            {
                if (quote != 0)
                {
                    if (text[i] == quote)
                        quote = 0;
                }
                else if (text[i] == '"' || text[i] == '\'')
                {
                    quote = text[i];
                }
                else if (text[i] == '>')
                {
                    break;
                }
            }
            const bool empty = i < text.size() && text[i - 1] == '/';
            if (!empty && ++depth > kMaxNestingDepth)
                return start;
        }
        if (i == std::string_view::npos)
            break;
        ++i;
    }
    return std::string_view::npos;
}

// TinyXML leaves the error position unset for some errors (an element left
// open, a bad entity in a text); the last node it read lies closest to the fault.
const TiXmlNode *LastNodeRead(const TiXmlNode *node)
{
    while (node->LastChild() != nullptr)
        node = node->LastChild();
    return node;
}
}

namespace ticpp
{
Document::Document() : Document(std::string())
{
}

Document::Document(const std::string &name) : Node(nullptr, this), m_document(std::make_unique<TiXmlDocument>(name))
{
    m_node = m_document.get();
}

Document::~Document() = default;

void Document::Parse(std::string_view xml, bool throwIfParseError)
{
    m_elements.clear();
    m_document->Clear();
    m_document->ClearError();

    if (const size_t tooDeep = FindTooDeepTag(xml); tooDeep != std::string_view::npos)
    {
        const STextPosition position = PositionOf(xml, tooDeep);
        if (throwIfParseError)
            throw Exception("Elements nested deeper than " + std::to_string(kMaxNestingDepth) + " levels (line " +
                            std::to_string(position.line) + ", column " + std::to_string(position.column) + ")");
        return;
    }

    std::vector<char> text(xml.size() + kParseSlack, '\0');
    std::copy(xml.begin(), xml.end(), text.begin());
    m_document->Parse(text.data(), nullptr, TIXML_DEFAULT_ENCODING);
    if (!m_document->Error() || !throwIfParseError)
        return;

    int line = m_document->ErrorRow();
    int column = m_document->ErrorCol();
    if (line <= 0)
    {
        const TiXmlNode *last = LastNodeRead(m_document.get());
        if (last != m_document.get() && last->Row() > 0)
        {
            line = last->Row();
            column = last->Column();
        }
        else
        {
            const STextPosition end = PositionOf(xml, xml.size());
            line = end.line;
            column = end.column;
        }
    }
    throw Exception(std::string(m_document->ErrorDesc()) + " (line " + std::to_string(line) + ", column " +
                    std::to_string(column) + ")");
}

void Document::SetCondenseWhiteSpace(bool condense)
{
    TiXmlBase::SetCondenseWhiteSpace(condense);
}

bool Document::IsWhiteSpaceCondensed()
{
    return TiXmlBase::IsWhiteSpaceCondensed();
}

Element *Document::Wrap(TiXmlElement *element)
{
    std::unique_ptr<Element> &wrapper = m_elements[element];
    if (!wrapper)
        wrapper = std::make_unique<Element>(element, this);
    return wrapper.get();
}
}
