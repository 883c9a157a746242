#pragma once

// Serialisation over jsoncpp values. A record reads itself with
//
//   void Deserialize(const jsoncpp_archive &archive)
//   {
//       jsoncpp_archive::StrictScope strict(archive);
//       archive >> oArchiveRef("id", id) >> oArchiveRef("name", name);
//   }
//
// and writes itself with void Serialize(jsoncpp_archive &archive) const, which
// streams named members in. Inside a record (a StrictScope is open) a missing or
// mistyped member throws, so the whole Deserialize fails; outside it is reported
// and skipped. Objects come out with their members ordered by name.

#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Serialization/oArchiveRef.h"

#include <json/json.h>

#include <array>
#include <concepts>
#include <deque>
#include <stack>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

template <class T>
concept JsoncppArchiveReadable = requires(T &record, const class jsoncpp_archive &archive) {
    record.Deserialize(archive);
};
template <class T>
concept JsoncppArchiveWritable = requires(const T &record, class jsoncpp_archive &archive) {
    record.Serialize(archive);
};

class jsoncpp_archive
{
public:
    // A node being read and the position of its current child.
    struct trie_ptr
    {
        explicit trie_ptr(const Json::Value *node);

        // The child at the position; a node that is neither array nor object
        // is reported and yields a null value.
        const Json::Value *CurrentChild() const;
        const Json::Value *Get() const { return node; }
        // Steps to the next child; null at the end.
        const Json::Value *Next();
        // Moves to the first member of that name; null (position at the end) when none.
        const Json::Value *FindChild(const std::string &name);

        const Json::Value *node;
        Json::Value::const_iterator position;
    };

    // Enters a container child for the time of its life; on leaving, the
    // parent's position advances.
    class trie_walker
    {
    public:
        explicit trie_walker(std::stack<trie_ptr> &stack);
        trie_walker(std::stack<trie_ptr> &stack, const Json::Value *child);
        ~trie_walker();
        trie_walker(const trie_walker &) = delete;
        trie_walker &operator=(const trie_walker &) = delete;

    private:
        void Enter(const Json::Value *child);

        std::stack<trie_ptr> &m_stack;
        bool m_entered = false;
    };

    // Opened by a record's Deserialize: missing members throw while it lives.
    class StrictScope
    {
    public:
        explicit StrictScope(const jsoncpp_archive &archive) : m_archive(archive) { ++m_archive.m_strictness; }
        ~StrictScope() { --m_archive.m_strictness; }
        StrictScope(const StrictScope &) = delete;
        StrictScope &operator=(const StrictScope &) = delete;

    private:
        const jsoncpp_archive &m_archive;
    };

    // Parses text and runs obj.Deserialize on it. False (logged) for a text
    // that does not parse or a record that fails; inside another record's
    // Deserialize a failure is thrown on instead.
    template <JsoncppArchiveReadable T>
    bool Deserialize(T &obj, const std::string &text) const;
    // Runs obj.Serialize into a fresh root object and stores its text in out: styled, or compact with one
    // closing line feed. False when writing threw (rethrown as "While Serializing..." inside a strict scope).
    template <JsoncppArchiveWritable T>
    bool Serialize(const T &obj, std::string &out, bool styled);
    // Whether the value being read is an object (a record's members can be looked up in it).
    bool IsReadingObject() const { return !m_readStack.empty() && m_readStack.top().Get()->isObject(); }

    template <class T>
    const jsoncpp_archive &operator>>(const oArchiveRef<T> &ref) const;

    // Unnamed reads of the current child; the position advances.
    const jsoncpp_archive &operator>>(bool &out) const;
    const jsoncpp_archive &operator>>(int &out) const;
    const jsoncpp_archive &operator>>(unsigned int &out) const;
    const jsoncpp_archive &operator>>(long &out) const;
    const jsoncpp_archive &operator>>(unsigned long &out) const;
    const jsoncpp_archive &operator>>(long long &out) const;
    const jsoncpp_archive &operator>>(unsigned long long &out) const;
    const jsoncpp_archive &operator>>(std::string &out) const;

    // Opens a container under the pending key; Commit closes it.
    void Begin(Json::ValueType type);

    jsoncpp_archive &operator<<(bool value) { return PushTyped(Json::Value(value)); }
    jsoncpp_archive &operator<<(int value) { return PushTyped(Json::Value(static_cast<Json::Int64>(value))); }
    jsoncpp_archive &operator<<(unsigned int value) { return PushTyped(Json::Value(static_cast<Json::UInt64>(value))); }
    jsoncpp_archive &operator<<(long value) { return PushTyped(Json::Value(static_cast<Json::Int64>(value))); }
    jsoncpp_archive &operator<<(unsigned long value) { return PushTyped(Json::Value(static_cast<Json::UInt64>(value))); }
    jsoncpp_archive &operator<<(long long value) { return PushTyped(Json::Value(static_cast<Json::Int64>(value))); }
    jsoncpp_archive &operator<<(unsigned long long value)
    {
        return PushTyped(Json::Value(static_cast<Json::UInt64>(value)));
    }
    jsoncpp_archive &operator<<(const std::string &value) { return PushTyped(Json::Value(value)); }

    template <class T>
    jsoncpp_archive &operator<<(const oArchiveRef<T> &ref);

    // Puts the finished top value into its parent under its key. A value
    // without a key turns an empty parent object into an array; a parent object
    // that already has members keeps them and the value is reported and dropped.
    void Commit();

    // The top written value: styled (indented) or compact on one line.
    std::string ToString(bool styled) const;

private:
    struct SWriteEntry
    {
        Json::Value value;
        std::string key;
    };

    template <class T>
    struct IsList : std::false_type
    {
    };
    template <class T, class A>
    struct IsList<std::vector<T, A>> : std::true_type
    {
    };
    template <class T>
    struct IsPair : std::false_type
    {
    };
    template <class T>
    struct IsPair<std::array<T, 2>> : std::true_type
    {
    };

    // Reads T from the node that the read stack's top points at (after a
    // walker entered it when it is a container).
    template <class T>
    void ReadEntered(T &out, const Json::Value &node) const;
    // Reads each element of an array node as Element and hands it to store.
    template <class Element, class Store>
    void ReadElements(const Json::Value &node, const char *notArray, Store store) const;
    template <class T>
    void WriteValue(const T &value);
    jsoncpp_archive &PushTyped(Json::Value value);
    const Json::Value &TakeCurrent() const;
    void ReportMissing(const std::string &name) const;
    bool Parse(const std::string &text, Json::Value &root) const;

    mutable std::stack<trie_ptr> m_readStack;
    mutable int m_strictness = 0;
    std::deque<SWriteEntry> m_writeStack;
    std::string m_pendingKey;
};

template <JsoncppArchiveReadable T>
bool jsoncpp_archive::Deserialize(T &obj, const std::string &text) const
{
    Json::Value root;
    if (!Parse(text, root))
        return false;

    const std::size_t depth = m_readStack.size();
    bool succeeded = true;
    try
    {
        m_readStack.push(trie_ptr(&root));
        obj.Deserialize(*this);
        m_readStack.top().Next();
    }
    catch (const std::exception &)
    {
        succeeded = false;
    }
    // Only what this document pushed: a nested document leaves its reader's state alone.
    while (m_readStack.size() > depth)
        m_readStack.pop();
    if (!succeeded && m_strictness >= 1)
        throw std::runtime_error("While Deserializing...");
    return succeeded;
}

template <JsoncppArchiveWritable T>
bool jsoncpp_archive::Serialize(const T &obj, std::string &out, bool styled)
{
    try
    {
        Begin(Json::objectValue);
        obj.Serialize(*this);
        out = ToString(styled);
        if (!styled)
            out += '\n';
    }
    catch (const std::exception &)
    {
        if (m_strictness >= 1)
            throw std::runtime_error("While Serializing...");
        return false;
    }
    return true;
}

template <class T>
const jsoncpp_archive &jsoncpp_archive::operator>>(const oArchiveRef<T> &ref) const
{
    ref.found = false;
    try
    {
        if (m_readStack.empty() || !m_readStack.top().Get()->isObject())
            throw std::runtime_error("Couldn't find " + ref.name + " because current value is not an object");
        const Json::Value *child = m_readStack.top().FindChild(ref.name);
        if (child == nullptr)
        {
            if (m_strictness > 0)
                throw std::runtime_error(ref.name + " not found!");
            ReportMissing(ref.name);
            return *this;
        }
        trie_walker walker(m_readStack, child);
        ReadEntered(ref.value, *child);
        ref.found = true;
    }
    catch (const std::exception &error)
    {
        ref.found = false;
        if (m_strictness > 0)
            throw std::runtime_error(error.what());
    }
    return *this;
}

template <class T>
void jsoncpp_archive::ReadEntered(T &out, const Json::Value &node) const
{
    if constexpr (IsList<T>::value)
    {
        out.clear();
        ReadElements<typename T::value_type>(node, "Couldn't parse vector because current value is not an array",
                     [&out](typename T::value_type &&element, Json::ArrayIndex) { out.push_back(std::move(element)); });
    }
    else if constexpr (IsPair<T>::value)
    {
        // Exactly two elements, or neither is taken.
        if (node.isArray() && node.size() != 2)
            throw std::runtime_error("Couldn't parse std::array because json array is " + std::to_string(node.size()) +
                                     " and the expected size is 2");
        T read = out;
        ReadElements<typename T::value_type>(node, "Couldn't parse std::array because current value is not an array",
                     [&read](typename T::value_type &&element, Json::ArrayIndex index) {
                         read[index] = std::move(element);
                     });
        out = std::move(read);
    }
    else if constexpr (JsoncppArchiveReadable<T>)
    {
        // A record stored as anything but an object cannot be read: its members
        // would otherwise be looked up in the enclosing object.
        if (!node.isObject())
            throw std::runtime_error("Couldn't read record because current value is not an object");
        out.Deserialize(*this);
    }
    else
    {
        *this >> out;
    }
}

template <class Element, class Store>
void jsoncpp_archive::ReadElements(const Json::Value &node, const char *notArray, Store store) const
{
    if (!node.isArray())
        throw std::runtime_error(notArray);
    const Json::ArrayIndex size = node.size();
    for (Json::ArrayIndex i = 0; i < size; ++i)
    {
        Element element {};
        {
            trie_walker walker(m_readStack);
            ReadEntered(element, node[i]);
        }
        store(std::move(element), i);
    }
}

template <class T>
jsoncpp_archive &jsoncpp_archive::operator<<(const oArchiveRef<T> &ref)
{
    if (m_writeStack.empty())
        Begin(Json::objectValue);
    m_pendingKey = ref.name;
    WriteValue(static_cast<const T &>(ref.value));
    return *this;
}

template <class T>
void jsoncpp_archive::WriteValue(const T &value)
{
    if constexpr (IsList<T>::value || IsPair<T>::value)
    {
        Begin(Json::arrayValue);
        for (const auto &element : value)
            WriteValue(element);
        Commit();
    }
    else if constexpr (JsoncppArchiveWritable<T>)
    {
        Begin(Json::objectValue);
        value.Serialize(*this);
        Commit();
    }
    else
    {
        *this << value;
    }
}
