#pragma once

#include "Utilities/XML/Element.h"

#include <string>

namespace ticpp
{
// Walks the child elements of a node, all of them or those of one name:
//   ticpp::Iterator<ticpp::Element> child("T");
//   for (child = child.begin(parent); child != child.end(); child++) ...
template <class T>
class Iterator
{
public:
    explicit Iterator(std::string value = "") : m_value(std::move(value)) {}

    T *begin(const Node *parent) const
    {
        return m_value.empty() ? parent->FirstChildElement(false) : parent->FirstChildElement(m_value, false);
    }
    T *end() const { return nullptr; }

    Iterator &operator=(T *node)
    {
        m_node = node;
        return *this;
    }
    Iterator &operator++()
    {
        m_node = m_value.empty() ? m_node->NextSiblingElement(false) : m_node->NextSiblingElement(m_value, false);
        return *this;
    }
    Iterator operator++(int)
    {
        Iterator previous = *this;
        ++*this;
        return previous;
    }

    bool operator==(const T *node) const { return m_node == node; }
    bool operator!=(const T *node) const { return m_node != node; }

    T *Get() const { return m_node; }
    T *operator->() const { return m_node; }
    T &operator*() const { return *m_node; }

private:
    std::string m_value;
    T *m_node = nullptr;
};
}
