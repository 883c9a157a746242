/*
 * Looks up child and sibling elements through TinyXML: each method asks the wrapped node, throws
 * an Exception naming this node when nothing is found and the caller wants that, and otherwise
 * returns the document's wrapper or null.
 */
#include "Utilities/XML/Node.h"

#include "Utilities/XML/Document.h"
#include "Utilities/XML/Element.h"
#include "Utilities/XML/Exception.h"

#include <tinyxml.h>

namespace ticpp
{
std::string Node::Value() const
{
    return m_node->ValueStr();
}

Element *Node::FirstChildElement(bool throwIfNoChildren) const
{
    TiXmlElement *child = m_node->FirstChildElement();
    // With the default argument a missing child ends here, so callers test for null only when they
    // passed false.
    if (child == nullptr && throwIfNoChildren)
        throw Exception("Element <" + Value() + "> has no child element");
    return child ? m_document->Wrap(child) : nullptr;
}

Element *Node::FirstChildElement(const std::string &value, bool throwIfNoChildren) const
{
    TiXmlElement *child = m_node->FirstChildElement(value);
    if (child == nullptr && throwIfNoChildren)
        throw Exception("Element <" + Value() + "> has no child element <" + value + ">");
    return child ? m_document->Wrap(child) : nullptr;
}

// Called on each result in turn, this walks the rest of the level; such a loop passes false so
// that it ends on null.
Element *Node::NextSiblingElement(bool throwIfNoSiblings) const
{
    TiXmlElement *sibling = m_node->NextSiblingElement();
    if (sibling == nullptr && throwIfNoSiblings)
        throw Exception("Element <" + Value() + "> has no next sibling element");
    return sibling ? m_document->Wrap(sibling) : nullptr;
}

Element *Node::NextSiblingElement(const std::string &value, bool throwIfNoSiblings) const
{
    TiXmlElement *sibling = m_node->NextSiblingElement(value);
    if (sibling == nullptr && throwIfNoSiblings)
        throw Exception("Element <" + Value() + "> has no next sibling element <" + value + ">");
    return sibling ? m_document->Wrap(sibling) : nullptr;
}
}
