/*
 * Walks and builds json_spirit trees for the archive templates in the header. Reading keeps two
 * stacks: the containers entered so far and, for each, the index of its next element. A one-shot
 * advance flag tells a read whether to move that index or leave it alone, as after a lookup by
 * name. Writing opens containers on the same value stack without indices and attaches each
 * finished value to the container below it. Load must come before reads, and a Begin call before
 * writes.
 */
#include "Serialization/JSONArchive.h"

#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

void JSONArchive::Reset()
{
    m_values.clear();
    m_indices.clear();
    m_advanceFlags.clear();
}

void JSONArchive::Load(const std::string &text)
{
    Reset();
    m_writing = false;
    Value root;
    json_spirit::read_or_throw(text, root);
    // Called only for its type check: it throws when the root is an array or a plain value, before
    // anything is pushed.
    root.get_obj();
    m_values.push_back(std::move(root));
    m_indices.push_back(0);
}

std::size_t JSONArchive::CurrentSize() const
{
    if (m_values.empty())
        return 0;
    const Value &top = m_values.back();
    if (top.type() == json_spirit::obj_type)
        return top.get_obj().size();
    if (top.type() == json_spirit::array_type)
        return top.get_array().size();
    return 0;
}

// A flag serves one read. With none set the read is unnamed and moves on; the false set by a named
// read keeps the index in place.
bool JSONArchive::TakeAdvanceFlag()
{
    if (m_advanceFlags.empty())
        return true;
    const bool advance = m_advanceFlags.back();
    m_advanceFlags.pop_back();
    return advance;
}

void JSONArchive::ReplaceAdvanceFlag(bool advance)
{
    if (!m_advanceFlags.empty())
        m_advanceFlags.pop_back();
    m_advanceFlags.push_back(advance);
}

const JSONArchive::Value &JSONArchive::ElementAt(std::size_t index) const
{
    const Value &top = m_values.back();
    if (top.type() == json_spirit::obj_type)
        return top.get_obj().at(index).value_;
    return top.get_array().at(index);
}

bool JSONArchive::EnterCurrent()
{
    if (m_values.empty() || m_indices.empty())
        return false;
    const Value &top = m_values.back();
    if (top.type() != json_spirit::obj_type && top.type() != json_spirit::array_type)
    {
        ++m_indices.back();
        return false;
    }
    const Value &element = ElementAt(m_indices.back());
    if (element.is_null())
    {
        // A null still counts as an element: in [null, {}] the index goes from 0 to 1, so the next
        // read enters the object.
        ++m_indices.back();
        return false;
    }
    if (element.type() != json_spirit::obj_type && element.type() != json_spirit::array_type)
    {
        throw std::runtime_error(std::string("expected an object or an array, found ") +
                                 json_spirit::value_type_to_string(element.type()));
    }
    // Pushes a copy, so EndObject and EndArray can move it out without emptying the enclosing
    // container.
    m_values.push_back(Value(element));
    m_indices.push_back(0);
    return true;
}

JSONArchive::Object JSONArchive::EndObject()
{
    Object object = std::move(m_values.back().get_obj());
    m_values.pop_back();
    if (!m_indices.empty())
    {
        // Stepping the outer index marks this container as consumed: after element 2 of a list it
        // goes from 2 to 3.
        m_indices.pop_back();
        if (!m_indices.empty())
            ++m_indices.back();
    }
    return object;
}

JSONArchive::Array JSONArchive::EndArray()
{
    Array array = std::move(m_values.back().get_array());
    m_values.pop_back();
    if (!m_indices.empty())
    {
        m_indices.pop_back();
        if (!m_indices.empty())
            ++m_indices.back();
    }
    return array;
}

// Unlike EndObject and EndArray, leaves the parent's index alone. Named reads use it to drop what
// they entered, including levels left behind by a throw.
void JSONArchive::Truncate(std::size_t values, std::size_t indices)
{
    while (m_values.size() > values)
        m_values.pop_back();
    while (m_indices.size() > indices)
        m_indices.pop_back();
}

template <class T, class Get>
JSONArchive &JSONArchive::ReadTyped(T &out, Get get)
{
    const bool advance = TakeAdvanceFlag();
    if (m_values.empty() || m_indices.empty())
        return *this;
    const std::uint32_t index = m_indices.back();
    // Past the end the target keeps its value, though the index may still advance. A throw from
    // get leaves the index unmoved.
    if (index < CurrentSize())
        out = get(ElementAt(index));
    if (advance)
        ++m_indices.back();
    return *this;
}

JSONArchive &JSONArchive::operator>>(bool &out)
{
    return ReadTyped(out, [](const Value &value) { return value.get_bool(); });
}

JSONArchive &JSONArchive::operator>>(int &out)
{
    return ReadTyped(out, [](const Value &value) { return value.get_int(); });
}

JSONArchive &JSONArchive::operator>>(unsigned int &out)
{
    return ReadTyped(out, [](const Value &value) { return static_cast<unsigned int>(value.get_uint64()); });
}

JSONArchive &JSONArchive::operator>>(long long &out)
{
    return ReadTyped(out, [](const Value &value) { return static_cast<long long>(value.get_int64()); });
}

JSONArchive &JSONArchive::operator>>(unsigned long long &out)
{
    return ReadTyped(out, [](const Value &value) { return static_cast<unsigned long long>(value.get_uint64()); });
}

JSONArchive &JSONArchive::operator>>(float &out)
{
    return ReadTyped(out, [](const Value &value) { return static_cast<float>(value.get_real()); });
}

JSONArchive &JSONArchive::operator>>(std::string &out)
{
    return ReadTyped(out, [](const Value &value) { return value.get_str(); });
}

void JSONArchive::BeginObject()
{
    m_writing = true;
    m_values.push_back(Value(Object()));
}

void JSONArchive::BeginArray()
{
    m_writing = true;
    m_values.push_back(Value(Array()));
}

JSONArchive &JSONArchive::AppendTyped(Value value)
{
    const bool pending = m_keyPending;
    m_keyPending = false;
    Append(std::move(value), pending);
    return *this;
}

void JSONArchive::Append(Value value, bool pending)
{
    std::string name;
    if (pending && !m_keys.empty())
    {
        // A container's key waits while its members push and pop theirs above it, so the last key
        // belongs to the value just finished.
        name = std::move(m_keys.back());
        m_keys.pop_back();
    }
    if (m_values.empty())
        return;
    // An array ignores the name. In an object a value without a key gets an empty name, by which
    // WriteRecord recognises a record to turn into an array.
    Value &top = m_values.back();
    if (top.type() == json_spirit::array_type)
        top.get_array().push_back(std::move(value));
    else if (top.type() == json_spirit::obj_type)
        top.get_obj().emplace_back(std::move(name), std::move(value));
}

std::string JSONArchive::ToString() const
{
    if (m_values.empty())
        throw std::runtime_error("nothing was written");
    // Throws when the top is not an object; serialize_to_string turns that into false.
    const Value root(m_values.back().get_obj());
    return json_spirit::write(root, json_spirit::remove_trailing_zeros);
}
