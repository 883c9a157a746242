#include "Utilities/XML/Element.h"

#include <tinyxml.h>

namespace ticpp
{
Element::Element(TiXmlElement *element, Document *document) : Node(element, document)
{
}

bool Element::HasAttribute(const std::string &name) const
{
    std::string text;
    return FindAttribute(name, text);
}

std::string Element::GetAttribute(const std::string &name) const
{
    std::string text;
    FindAttribute(name, text);
    return text;
}

std::string Element::GetText(bool throwIfNotFound) const
{
    const char *text = m_node->ToElement()->GetText();
    if (text == nullptr)
    {
        if (throwIfNotFound)
            throw Exception("Text of element <" + Value() + "> not found");
        return std::string();
    }
    return text;
}

bool Element::FindAttribute(const std::string &name, std::string &text) const
{
    const std::string *value = m_node->ToElement()->Attribute(name);
    if (value == nullptr)
        return false;
    text = *value;
    return true;
}
}
