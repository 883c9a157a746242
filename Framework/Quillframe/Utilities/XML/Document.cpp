#include "Utilities/XML/Document.h"

#include "Utilities/XML/Element.h"
#include "Utilities/XML/Exception.h"

#include <tinyxml.h>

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

void Document::Parse(const std::string &xml, bool throwIfParseError)
{
    m_elements.clear();
    m_document->Clear();
    m_document->ClearError();
    m_document->Parse(xml.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    if (m_document->Error() && throwIfParseError)
        throw Exception(std::string(m_document->ErrorDesc()) + " (line " + std::to_string(m_document->ErrorRow()) +
                        ", column " + std::to_string(m_document->ErrorCol()) + ")");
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
