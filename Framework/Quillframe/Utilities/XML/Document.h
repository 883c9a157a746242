#pragma once

#include "Utilities/XML/Node.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

class TiXmlDocument;
class TiXmlElement;

namespace ticpp
{
// A parsed XML document over TinyXML. It owns every node handed out from it.
class Document : public Node
{
public:
    Document();
    explicit Document(const std::string &name);
    ~Document() override;

    // Parses text; a syntax error raises (with the parser's description and
    // position) when throwIfParseError is set. Texts nesting elements deeper
    // than the parser can take are refused the same way, before parsing.
    void Parse(std::string_view xml, bool throwIfParseError = true);

    // TinyXML's process-wide switch; when off, texts keep their white space.
    static void SetCondenseWhiteSpace(bool condense);
    static bool IsWhiteSpaceCondensed();

private:
    friend class Node;

    // The wrapper of one of this document's elements.
    Element *Wrap(TiXmlElement *element);

    std::unique_ptr<TiXmlDocument> m_document;
    // Keyed by node address only to find an existing wrapper; never iterated.
    std::map<const TiXmlElement *, std::unique_ptr<Element>> m_elements;
};
}
