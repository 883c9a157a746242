#pragma once

#include <string>

class TiXmlNode;

namespace ticpp
{
class Document;
class Element;

// A node of a parsed document. Nodes are owned by their document and live as
// long as it does; the pointers handed out stay valid until then.
class Node
{
public:
    virtual ~Node() = default;

    Node(const Node &) = delete;
    Node &operator=(const Node &) = delete;

    // The element's name, or the document's name.
    std::string Value() const;

    // The first child element (of that name); null or an exception when there is none.
    Element *FirstChildElement(bool throwIfNoChildren = true) const;
    Element *FirstChildElement(const std::string &value, bool throwIfNoChildren = true) const;
    // Keeps a literal name from converting to the bool of the overload above.
    Element *FirstChildElement(const char *value, bool throwIfNoChildren = true) const
    {
        return FirstChildElement(std::string(value), throwIfNoChildren);
    }
    // The next sibling element (of that name); null or an exception when there is none.
    Element *NextSiblingElement(bool throwIfNoSiblings = true) const;
    Element *NextSiblingElement(const std::string &value, bool throwIfNoSiblings = true) const;
    Element *NextSiblingElement(const char *value, bool throwIfNoSiblings = true) const
    {
        return NextSiblingElement(std::string(value), throwIfNoSiblings);
    }

protected:
    Node(TiXmlNode *node, Document *document) : m_node(node), m_document(document) {}

    TiXmlNode *m_node;
    Document *m_document;
};
}
