#pragma once

#include "Utilities/XML/Exception.h"
#include "Utilities/XML/Node.h"

#include <sstream>
#include <string>

class TiXmlElement;

namespace ticpp
{
// An element: attributes are read as text and converted with stream
// extraction, so "1" and "0" are the only booleans and "true" is an error.
class Element : public Node
{
public:
    Element(TiXmlElement *element, Document *document);

    bool HasAttribute(const std::string &name) const;
    // The attribute's text; empty when it is missing.
    std::string GetAttribute(const std::string &name) const;

    // Converts the attribute into value; a failed conversion raises. A missing
    // attribute raises when throwIfNotFound is set, else leaves value alone.
    template <class T>
    void GetAttribute(const std::string &name, T *value, bool throwIfNotFound = true) const
    {
        std::string text;
        if (!FindAttribute(name, text))
        {
            if (throwIfNotFound)
                throw Exception("Attribute '" + name + "' not found in element <" + Value() + ">");
            return;
        }
        FromString(text, name, value);
    }

    // The converted attribute, or defaultValue when it is missing.
    template <class T, class D>
    void GetAttributeOrDefault(const std::string &name, T *value, const D &defaultValue) const
    {
        std::string text;
        if (!FindAttribute(name, text))
        {
            *value = defaultValue;
            return;
        }
        FromString(text, name, value);
    }

    // The text of the element's first child when that is text; otherwise empty
    // or an exception.
    std::string GetText(bool throwIfNotFound = true) const;

private:
    bool FindAttribute(const std::string &name, std::string &text) const;

    template <class T>
    void FromString(const std::string &text, const std::string &name, T *value) const
    {
        std::istringstream stream(text);
        stream >> *value;
        if (stream.fail())
            throw Exception("Could not convert attribute '" + name + "' value '" + text + "' in element <" +
                            Value() + ">");
    }

    void FromString(const std::string &text, const std::string &, std::string *value) const { *value = text; }
};
}
