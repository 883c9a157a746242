#include "Utilities/XML/Document.h"
#include "Utilities/XML/Element.h"
#include "Utilities/XML/Iterator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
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
    EXPECT_EQ(first->GetAttribute("absent"), "");
    EXPECT_FALSE(first->HasAttribute("absent"));
    EXPECT_EQ(first->GetText(), "first");
    EXPECT_EQ(first->NextSiblingElement()->Value(), "Other");

    ticpp::Element *second = first->NextSiblingElement("Item");
    EXPECT_EQ(second->GetText(false), "");
    EXPECT_THROW(second->GetText(), ticpp::Exception);
    EXPECT_THROW(second->GetAttribute("on", &on), ticpp::Exception);
    EXPECT_THROW(second->GetAttribute("count", &count), ticpp::Exception);
    EXPECT_THROW(second->GetAttribute("absent", &count), ticpp::Exception);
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
    const bool previous = ticpp::Document::IsWhiteSpaceCondensed();
    ticpp::Document::SetCondenseWhiteSpace(false);
    ticpp::Document kept;
    kept.Parse("<T>  a  b </T>");
    EXPECT_EQ(kept.FirstChildElement()->GetText(), "  a  b ");
    ticpp::Document::SetCondenseWhiteSpace(true);
    ticpp::Document condensed;
    condensed.Parse("<T>  a  b </T>");
    EXPECT_EQ(condensed.FirstChildElement()->GetText(), "a b");
    ticpp::Document::SetCondenseWhiteSpace(previous);
}
