#pragma once

// Serialisation over json_spirit's vector-backed values (member order kept).
// A record takes part with one function that serves both directions:
//
//   template <class Archive> void serialize(Archive &archive, float version)
//   {
//       archive & oArchiveRef("Music", Music) & oArchiveRef("SFX", SFX);
//   }
//
// Reading finds members by name; a missing, null or mistyped member leaves its
// target alone. Writing keeps members in the order written.

#include "Serialization/oArchiveRef.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <concepts>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

class JSONArchive;

template <class T>
concept JSONArchiveRecord = requires(T &record, JSONArchive &archive, float version) {
    record.serialize(archive, version);
};

template <class T>
concept JSONArchiveScalar = std::same_as<T, bool> || std::same_as<T, int> || std::same_as<T, unsigned int> ||
                            std::same_as<T, long long> || std::same_as<T, unsigned long long> ||
                            std::same_as<T, float> || std::same_as<T, std::string>;

template <class T>
struct JSONArchiveList : std::false_type
{
};
template <class T, class A>
struct JSONArchiveList<std::vector<T, A>> : std::true_type
{
};

class JSONArchive
{
public:
    using Value = json_spirit::Value;
    using Object = json_spirit::Object;
    using Array = json_spirit::Array;

    float GetVersion() const { return m_version; }
    void SetVersion(float version) { m_version = version; }

    // Empties the value, index and advance-flag stacks (not the key stack).
    void Reset();

    // Starts reading a document. Throws std::runtime_error when the text is not
    // a complete JSON object (a text that breaks off is refused, not half-loaded).
    void Load(const std::string &text);

    std::size_t CurrentSize() const;
    bool TakeAdvanceFlag();
    // Enters the object or array at the current index. A null element is
    // skipped (false); a plain value where a container is expected throws.
    bool EnterCurrent();
    Object EndObject();
    Array EndArray();
    const Object &TopObject() const { return m_values.back().get_obj(); }
    const Array &TopArray() const { return m_values.back().get_array(); }

    // Unnamed reads of the element at the current index. A mistyped element
    // throws json_spirit's std::runtime_error.
    JSONArchive &operator>>(bool &out);
    JSONArchive &operator>>(int &out);
    JSONArchive &operator>>(unsigned int &out);
    JSONArchive &operator>>(long long &out);
    JSONArchive &operator>>(unsigned long long &out);
    JSONArchive &operator>>(float &out);
    JSONArchive &operator>>(std::string &out);

    template <class T>
    JSONArchive &operator>>(const oArchiveRef<T> &ref);

    template <JSONArchiveRecord Record>
    void ReadRecord(Record &record);
    template <JSONArchiveRecord Record>
    void ReadList(std::vector<Record> &list);

    void BeginObject();
    void BeginArray();

    JSONArchive &operator<<(bool value) { return AppendTyped(Value(value)); }
    JSONArchive &operator<<(int value) { return AppendTyped(Value(value)); }
    JSONArchive &operator<<(unsigned int value) { return AppendTyped(Value(value)); }
    JSONArchive &operator<<(long long value) { return AppendTyped(Value(value)); }
    JSONArchive &operator<<(unsigned long long value) { return AppendTyped(Value(value)); }
    JSONArchive &operator<<(float value) { return AppendTyped(Value(static_cast<double>(value))); }
    JSONArchive &operator<<(const std::string &value) { return AppendTyped(Value(value)); }

    template <class T>
    JSONArchive &operator<<(const oArchiveRef<T> &ref);

    template <JSONArchiveRecord Record>
    void WriteRecord(const Record &record);
    template <JSONArchiveRecord Record>
    void WriteList(const std::vector<Record> &list);

    void AddObject(Object object, bool pending) { Append(Value(std::move(object)), pending); }
    void AddArray(Array array, bool pending) { Append(Value(std::move(array)), pending); }

    // Compact text of the top object, reals without trailing zeros ("1.0").
    std::string ToString() const;

    // A root object {"version": version, "": obj}; with a negative version obj
    // itself is the root. False (out untouched) when anything throws.
    template <class Obj>
    bool serialize_to_string(const Obj &obj, float version, std::string &out);

    // The two-way call of serialise functions: a read after Load, a write
    // after BeginObject/BeginArray.
    template <class T>
    JSONArchive &operator&(const oArchiveRef<T> &ref)
    {
        return m_writing ? (*this << ref) : (*this >> ref);
    }

private:
    template <class T>
    void ReadValue(T &value);
    // Lists of plain values, as arrays of those values.
    template <JSONArchiveScalar T>
    void ReadScalars(std::vector<T> &list);
    template <JSONArchiveScalar T>
    void WriteScalars(const std::vector<T> &list);
    template <class T>
    void WriteValue(const T &value);
    template <class T, class Get>
    JSONArchive &ReadTyped(T &out, Get get);
    JSONArchive &AppendTyped(Value value);
    void Append(Value value, bool pending);
    const Value &ElementAt(std::size_t index) const;
    void ReplaceAdvanceFlag(bool advance);
    void Truncate(std::size_t values, std::size_t indices);

    float m_version = 0.0f;
    std::deque<Value> m_values;
    std::deque<std::uint32_t> m_indices;
    std::deque<std::string> m_keys;
    bool m_keyPending = false;
    std::deque<bool> m_advanceFlags;
    bool m_writing = false;
};

template <class T>
void JSONArchive::ReadValue(T &value)
{
    if constexpr (JSONArchiveScalar<T>)
        *this >> value;
    else if constexpr (JSONArchiveList<T>::value)
    {
        if constexpr (JSONArchiveScalar<typename T::value_type>)
            ReadScalars(value);
        else
            ReadList(value);
    }
    else
        ReadRecord(value);
}

template <class T>
void JSONArchive::WriteValue(const T &value)
{
    if constexpr (JSONArchiveScalar<T>)
        *this << value;
    else if constexpr (JSONArchiveList<T>::value)
    {
        if constexpr (JSONArchiveScalar<typename T::value_type>)
            WriteScalars(value);
        else
            WriteList(value);
    }
    else
        WriteRecord(value);
}

template <class T>
JSONArchive &JSONArchive::operator>>(const oArchiveRef<T> &ref)
{
    ref.found = false;
    if (m_values.empty())
        return *this;

    const std::size_t valueDepth = m_values.size();
    const std::size_t indexDepth = m_indices.size();
    const Value &top = m_values.back();
    bool entered = false;
    if (top.type() == json_spirit::array_type)
    {
        // Inside an array names mean nothing: the whole array is read as T.
        m_values.push_back(Value(top));
        m_indices.push_back(0);
        entered = true;
    }
    else if (top.type() == json_spirit::obj_type)
    {
        const Object &object = top.get_obj();
        std::size_t position = 0;
        while (position < object.size() && object[position].name_ != ref.name)
            ++position;
        if (position == object.size())
            return *this;
        const Value &member = object[position].value_;
        if (member.is_null())
            return *this;
        const bool container = member.type() == json_spirit::obj_type || member.type() == json_spirit::array_type;
        // A record or list stored as a plain value is a mismatch, not a record
        // to be read from the enclosing object.
        if (!container && !JSONArchiveScalar<T>)
            return *this;
        if (container)
        {
            m_values.push_back(Value(member));
            m_indices.push_back(0);
            entered = true;
        }
        else if (!m_indices.empty())
        {
            m_indices.back() = static_cast<std::uint32_t>(position);
        }
    }
    else
    {
        return *this;
    }

    ReplaceAdvanceFlag(false);
    try
    {
        ReadValue(ref.value);
    }
    catch (const std::exception &)
    {
        // A mistyped member is skipped; reading goes on with the next one.
        Truncate(valueDepth, indexDepth);
        m_advanceFlags.clear();
        return *this;
    }
    if (entered)
        Truncate(valueDepth, indexDepth);
    ref.found = true;
    return *this;
}

template <JSONArchiveRecord Record>
void JSONArchive::ReadRecord(Record &record)
{
    if (!TakeAdvanceFlag())
    {
        record.serialize(*this, m_version);
        return;
    }
    if (!EnterCurrent())
        return;
    record.serialize(*this, m_version);
    if (m_values.back().type() == json_spirit::array_type)
        EndArray();
    else
        EndObject();
}

template <JSONArchiveRecord Record>
void JSONArchive::ReadList(std::vector<Record> &list)
{
    list.clear();
    const bool advance = TakeAdvanceFlag();
    if (advance && !EnterCurrent())
        return;
    for (std::size_t count = 0; count < CurrentSize(); ++count)
    {
        Record record {};
        ReadRecord(record);
        list.push_back(std::move(record));
    }
    if (advance)
        EndArray();
}

template <class T>
JSONArchive &JSONArchive::operator<<(const oArchiveRef<T> &ref)
{
    m_keys.push_back(ref.name);
    m_keyPending = true;
    WriteValue(static_cast<const T &>(ref.value));
    return *this;
}

template <JSONArchiveRecord Record>
void JSONArchive::WriteRecord(const Record &record)
{
    const bool pending = m_keyPending;
    m_keyPending = false;
    BeginObject();
    // serialize serves both directions; while writing it only reads the record.
    const_cast<Record &>(record).serialize(*this, m_version);
    if (m_values.size() <= 1)
        return;
    Object object = EndObject();
    if (object.empty() || !object.front().name_.empty())
    {
        AddObject(std::move(object), pending);
        return;
    }
    // The record wrote plain values without names: they form an array.
    Array array;
    array.reserve(object.size());
    for (json_spirit::Pair &member : object)
        array.push_back(std::move(member.value_));
    AddArray(std::move(array), pending);
}

template <JSONArchiveRecord Record>
void JSONArchive::WriteList(const std::vector<Record> &list)
{
    const bool pending = m_keyPending;
    m_keyPending = false;
    BeginArray();
    for (const Record &record : list)
        WriteRecord(record);
    AddArray(EndArray(), pending);
}

template <JSONArchiveScalar T>
void JSONArchive::ReadScalars(std::vector<T> &list)
{
    list.clear();
    const bool advance = TakeAdvanceFlag();
    if (advance && !EnterCurrent())
        return;
    for (std::size_t count = CurrentSize(); count > 0; --count)
    {
        T value {};
        *this >> value;
        list.push_back(std::move(value));
    }
    if (advance)
        EndArray();
}

template <JSONArchiveScalar T>
void JSONArchive::WriteScalars(const std::vector<T> &list)
{
    const bool pending = m_keyPending;
    m_keyPending = false;
    BeginArray();
    for (const T &value : list)
        *this << value;
    AddArray(EndArray(), pending);
}

template <class Obj>
bool JSONArchive::serialize_to_string(const Obj &obj, float version, std::string &out)
{
    try
    {
        m_version = version;
        Reset();
        m_writing = true;
        if (version >= 0.0f)
        {
            BeginObject();
            float written = version;
            *this << oArchiveRef<float>("version", written);
        }
        WriteValue(obj);
        out = ToString();
        return true;
    }
    catch (const std::exception &)
    {
        return false;
    }
}
