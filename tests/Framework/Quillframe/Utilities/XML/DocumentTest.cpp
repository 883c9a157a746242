/*
 * Exercises the ticpp wrapper over TinyXML: navigation, typed attribute reads, white space
 * handling and the errors that Parse raises. Most error tests go through ParseError, which turns
 * an exception into its message and success into an empty string, so that wording and position can
 * be checked. Malformed inputs are first copied by CTextAtPageEnd against an inaccessible page,
 * which turns an overrun into an immediate fault. The white space switch is static in
 * ticpp::Document and so shared by the tests of one process.
 */
#include "Utilities/XML/Document.h"
#include "Utilities/XML/Element.h"
#include "Utilities/XML/Iterator.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// The second Item carries the failing cases: no text, a count that is no number, and a bool
// written as a word.
const char kXml[] = "<Root><Item name=\"a\" count=\"3\" on=\"1\" scale=\"0.5\">first</Item>"
                    "<Other/><Item name=\"b\" on=\"true\" count=\"x\"/></Root>";
}

TEST(XmlDocument, NavigatesElementsAndReadsAttributes)
{
    ticpp::Document document;
    document.Parse(kXml);
    ticpp::Element *root = document.FirstChildElement("Root");
    EXPECT_EQ(root->Value(), "Root");

    std::vector<std::string> names;
    ticpp::Iterator<ticpp::Element> item("Item");
    // The name given to the iterator filters the siblings, so Other, which lies between the two
    // Items, is skipped.
    for (item = item.begin(root); item != item.end(); item++)
        names.push_back(item->GetAttribute("name"));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));

    ticpp::Element *first = root->FirstChildElement("Item");
    EXPECT_EQ(root->FirstChildElement("Item"), first);
    int count = 0;
    first->GetAttribute("count", &count);
    EXPECT_EQ(count, 3);
    bool on = false;
    first->GetAttribute("on", &on);
    EXPECT_TRUE(on);
    float scale = 0;
    first->GetAttributeOrDefault("scale", &scale, 1.0f);
    EXPECT_FLOAT_EQ(scale, 0.5f);
    float missing = 0;
    first->GetAttributeOrDefault("absent", &missing, 2.0f);
    EXPECT_FLOAT_EQ(missing, 2.0f);
    // The form that returns a string gives an empty one for a missing attribute, so HasAttribute
    // is needed to tell missing from empty.
    EXPECT_EQ(first->GetAttribute("absent"), "");
    EXPECT_FALSE(first->HasAttribute("absent"));
    EXPECT_EQ(first->GetText(), "first");
    EXPECT_EQ(first->NextSiblingElement()->Value(), "Other");

    ticpp::Element *second = first->NextSiblingElement("Item");
    EXPECT_EQ(second->GetText(false), "");
    EXPECT_THROW(second->GetText(), ticpp::Exception);
    // The bool read takes "1" but not "true".
    EXPECT_THROW(second->GetAttribute("on", &on), ticpp::Exception);
    EXPECT_THROW(second->GetAttribute("count", &count), ticpp::Exception);
    EXPECT_THROW(second->GetAttribute("absent", &count), ticpp::Exception);
    // A final false makes a missing attribute no error; the sibling and child lookups below take
    // the same switch and then return null.
    EXPECT_NO_THROW(second->GetAttribute("absent", &count, false));
    EXPECT_EQ(second->NextSiblingElement(false), nullptr);
    EXPECT_THROW(second->NextSiblingElement(), ticpp::Exception);
    EXPECT_THROW(root->FirstChildElement("Nothing"), ticpp::Exception);
    EXPECT_EQ(root->FirstChildElement("Nothing", false), nullptr);
}

TEST(XmlDocument, ParseErrorsRaise)
{
    ticpp::Document document;
    EXPECT_THROW(document.Parse("<Root><Open></Root>"), ticpp::Exception);
    EXPECT_NO_THROW(document.Parse("<Root>", false));
    try
    {
        document.Parse("<Root></Other>");
        FAIL();
    }
    catch (const ticpp::Exception &error)
    {
        EXPECT_NE(std::string(error.what()).find("line 1"), std::string::npos);
    }
}

TEST(XmlDocument, WhiteSpaceSwitch)
{
    // The switch outlives the documents, so the value found here is put back at the end for the
    // tests that follow.
    const bool previous = ticpp::Document::IsWhiteSpaceCondensed();
    ticpp::Document::SetCondenseWhiteSpace(false);
    ticpp::Document kept;
    kept.Parse("<T>  a  b </T>");
    EXPECT_EQ(kept.FirstChildElement()->GetText(), "  a  b ");
    ticpp::Document::SetCondenseWhiteSpace(true);
    ticpp::Document condensed;
    condensed.Parse("<T>  a  b </T>");
    // Condensing drops the blanks at both ends and reduces the inner run to one.
    EXPECT_EQ(condensed.FirstChildElement()->GetText(), "a b");
    ticpp::Document::SetCondenseWhiteSpace(previous);
}

namespace
{
// Text placed so that its last byte is the last readable byte: the page after
// it is inaccessible, so any read past the end faults.
class CTextAtPageEnd
{
public:
    explicit CTextAtPageEnd(std::string_view text) : m_pageSize(static_cast<size_t>(sysconf(_SC_PAGESIZE)))
    {
        // Two pages are mapped and the second is then closed off. With 4096-byte pages, a text of
        // 10 bytes starts at offset 4086 and ends exactly at the boundary.
        void *pages = mmap(nullptr, 2 * m_pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        m_pages = pages == MAP_FAILED ? nullptr : static_cast<char *>(pages);
        // On failure the text stays empty, which the caller notices by comparing sizes. m_pages is
        // already set when mprotect fails, so the destructor still unmaps.
        if (m_pages == nullptr || mprotect(m_pages + m_pageSize, m_pageSize, PROT_NONE) != 0)
            return;
        char *start = m_pages + m_pageSize - text.size();
        std::memcpy(start, text.data(), text.size());
        m_text = std::string_view(start, text.size());
    }
    ~CTextAtPageEnd()
    {
        if (m_pages != nullptr)
            munmap(m_pages, 2 * m_pageSize);
    }
    // A copy would unmap the same pages a second time.
    CTextAtPageEnd(const CTextAtPageEnd &) = delete;
    CTextAtPageEnd &operator=(const CTextAtPageEnd &) = delete;

    std::string_view Text() const { return m_text; }

private:
    size_t m_pageSize;
    char *m_pages = nullptr;
    std::string_view m_text;
};

// Returns the message of the exception, or an empty string when the text parses. The message is
// copied out before the exception and the document go away.
std::string ParseError(std::string_view xml)
{
    ticpp::Document document;
    try
    {
        document.Parse(xml);
    }
    catch (const ticpp::Exception &error)
    {
        return error.what();
    }
    return std::string();
}
}

// A UTF-8 lead byte at the very end makes TinyXML step past the terminator.
TEST(XmlDocument, MalformedTextNeverReadsPastItsEnd)
{
    // The lead bytes F4 and F0 announce four-byte sequences, but the text ends right after them. A
    // decoder that trusts the announced length would run three bytes too far.
    const std::string_view texts[] = {
        "\xEF\xBB\xBF<a b=\"\xF4",  // attribute left open before a lead byte
        "\xEF\xBB\xBF<a b='x\xF0",
        "\xEF\xBB\xBF<a>\xF4",
        "<?xml version=\"1.0\"?><a b=\"\xF4",
    };
    for (std::string_view text : texts)
    {
        SCOPED_TRACE(std::string(text));
        CTextAtPageEnd placed(text);
        // Confirms that the guarded mapping was set up; without it the parse below would see an
        // empty text and prove nothing.
        ASSERT_EQ(placed.Text().size(), text.size());
        EXPECT_NE(ParseError(placed.Text()), "");
    }
}

TEST(XmlDocument, DeepNestingIsRefusedBeforeParsing)
{
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    const std::string error = ParseError(deep);
    EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
    // Each tag is three characters wide, so column 769 = 256 * 3 + 1 is the start of the 257th
    // tag: 256 levels are accepted and the next one is refused.
    EXPECT_NE(error.find("line 1, column 769"), std::string::npos) << error;

    // Depth counts open elements only: closed, empty and commented ones do not add up.
    std::string wide = "<r>";
    // Each round returns to the depth it started from. The tags inside the comment and the
    // attribute value are plain text and must not count as open elements.
    for (int i = 0; i < 10000; ++i)
        wide += "<a><b/></a><!-- <c><c><c> --><d x=\"<e>\"/>";
    wide += "</r>";
    EXPECT_EQ(ParseError(wide), "");

    std::string nested;
    for (int i = 0; i < 200; ++i)
        nested += "<a>";
    for (int i = 0; i < 200; ++i)
        nested += "</a>";
    EXPECT_EQ(ParseError(nested), "");

    // Stray end tags before the first element do not make room for deeper nesting.
    std::string strayFirst;
    for (int i = 0; i < 100000; ++i)
        strayFirst += "</a>";
    const size_t firstOpen = strayFirst.size();
    // If the stray end tags took the depth below zero, the refusal would come later than the 257th
    // open tag. They fill 400000 characters, so the expected column is 400769.
    for (int i = 0; i < 100000; ++i)
        strayFirst += "<a>";
    const std::string strayError = ParseError(strayFirst);
    EXPECT_NE(strayError.find("nested deeper than"), std::string::npos) << strayError;
    EXPECT_NE(strayError.find("column " + std::to_string(firstOpen + 256 * 3 + 1) + ")"), std::string::npos)
        << strayError;
}

TEST(XmlDocument, ParseErrorsGiveTheirPosition)
{
    struct SCase
    {
        std::string_view xml;
        std::string_view position;
    };
    // The position is that of the tag concerned: "<Root>" fills columns 1 to 6, so the wrong end
    // tag is at column 7. A bad entity is reported at the start of the element holding it, and a
    // text without elements at its end.
    const SCase cases[] = {
        {"<Root></Other>", "(line 1, column 7)"},
        {"<R>\n<a>\n</R>", "(line 3, column 1)"},
        {"<R>\n  <Open>", "(line 2, column 3)"},         // element left open
        {"<R>\n<a>x</a>\n<b>&#xZZ;</b></R>", "(line 3, column 1)"}, // bad entity in a text
        {"", "(line 1, column 1)"},
        {"\n\n  ", "(line 3, column 3)"},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(std::string(c.xml));
        const std::string error = ParseError(c.xml);
        EXPECT_NE(error.find(c.position), std::string::npos) << error;
        // Positions count from 1, so a zero line would mean that the error carried no position.
        EXPECT_EQ(error.find("line 0"), std::string::npos) << error;
    }
}
