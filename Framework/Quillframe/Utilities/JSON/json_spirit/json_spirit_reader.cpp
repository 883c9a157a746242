#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <boost/json/basic_parser_impl.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <string_view>
#include <tuple>

namespace json_spirit
{
Error_position::Error_position(unsigned int line, unsigned int column, std::size_t offset, const std::string &reason)
    : std::runtime_error("JSON parse error at line " + std::to_string(line) + ", column " + std::to_string(column) +
                         ": " + reason),
      line_(line), column_(column), offset_(offset), reason_(reason)
{
}

namespace
{
// Deep enough for any document of the game, shallow enough that copying,
// writing and destroying a value (all recursive) stay within the stack.
constexpr std::size_t kMaxDepth = 512;

// Receives Boost.JSON's parse events and builds values bottom-up on a flat
// stack: a finished container takes its last n entries. Map objects are the
// exception: their members go straight into the map as they are read (a map
// keeps its nodes where they are, and the members need no second move), so
// a value read inside a map object is delivered to it rather than stacked.
// A member is made when its value is read, with that value, or when its
// value starts if that is a container, which is delivered to it when done.
template <class ValueT>
class CValueBuilder
{
public:
    using Config = typename ValueT::Config_type;
    using Object = typename ValueT::Object;
    using Array = typename ValueT::Array;
    using String_type = typename ValueT::String_type;

    static constexpr std::size_t max_array_size = std::numeric_limits<std::size_t>::max();
    static constexpr std::size_t max_object_size = std::numeric_limits<std::size_t>::max();
    static constexpr std::size_t max_string_size = std::numeric_limits<std::size_t>::max();
    static constexpr std::size_t max_key_size = std::numeric_limits<std::size_t>::max();

    bool on_document_begin(boost::json::error_code &) { return true; }
    bool on_document_end(boost::json::error_code &) { return true; }
    bool on_array_begin(boost::json::error_code &)
    {
        if constexpr (kDirectObjects)
        {
            OpenContainer();
            m_inObject.push_back(false);
        }
        return true;
    }
    bool on_object_begin(boost::json::error_code &)
    {
        if constexpr (kDirectObjects)
        {
            OpenContainer();
            m_inObject.push_back(true);
            m_objects.emplace_back();
        }
        return true;
    }

    bool on_array_end(std::size_t count, boost::json::error_code &)
    {
        Array array;
        array.reserve(count);
        const auto first = m_values.end() - static_cast<std::ptrdiff_t>(count);
        std::move(first, m_values.end(), std::back_inserter(array));
        m_values.erase(first, m_values.end());
        if constexpr (kDirectObjects)
            m_inObject.pop_back();
        DeliverContainer(std::move(array));
        return true;
    }

    bool on_object_end(std::size_t count, boost::json::error_code &)
    {
        if constexpr (kDirectObjects)
        {
            m_inObject.pop_back();
            DeliverContainer(std::move(m_objects.back()));
            m_objects.pop_back();
        }
        else
        {
            Object object;
            object.reserve(count);
            const auto firstValue = m_values.end() - static_cast<std::ptrdiff_t>(count);
            const auto firstKey = m_keys.end() - static_cast<std::ptrdiff_t>(count);
            for (std::size_t i = 0; i < count; ++i)
                Config::add(object, std::move(firstKey[i]), std::move(firstValue[i]));
            m_values.erase(firstValue, m_values.end());
            m_keys.erase(firstKey, m_keys.end());
            m_values.emplace_back(std::move(object));
        }
        return true;
    }

    bool on_string_part(boost::json::string_view part, std::size_t, boost::json::error_code &)
    {
        m_pending.append(part.data(), part.size());
        return true;
    }
    bool on_string(boost::json::string_view part, std::size_t, boost::json::error_code &)
    {
        if constexpr (kDirectObjects)
        {
            if (InMapObject())
            {
                // The member's string is made from the text read, without one to move from.
                if (m_pending.empty())
                {
                    PlaceMember(std::in_place_type<String_type>, part.data(), part.size());
                    return true;
                }
                m_pending.append(part.data(), part.size());
                PlaceMember(std::in_place_type<String_type>, m_pending.data(), m_pending.size());
                m_pending.clear();
                return true;
            }
        }
        m_values.emplace_back(TakeText(part));
        return true;
    }
    bool on_key_part(boost::json::string_view part, std::size_t, boost::json::error_code &)
    {
        m_pending.append(part.data(), part.size());
        return true;
    }
    bool on_key(boost::json::string_view part, std::size_t, boost::json::error_code &)
    {
        if constexpr (kDirectObjects)
        {
            if (!m_pending.empty())
            {
                m_pending.append(part.data(), part.size());
                m_nameText.swap(m_pending);
                m_pending.clear();
                m_name = m_nameText;
            }
            else if (std::less_equal<const char *>()(m_text.data(), part.data()) &&
                     std::less_equal<const char *>()(part.data() + part.size(), m_text.data() + m_text.size()))
            {
                m_name = std::string_view(part.data(), part.size());
            }
            else
            {
                m_nameText.assign(part.data(), part.size());
                m_name = m_nameText;
            }
        }
        else
        {
            m_keys.emplace_back(TakeText(part));
        }
        return true;
    }

    bool on_number_part(boost::json::string_view, boost::json::error_code &) { return true; }
    bool on_int64(std::int64_t number, boost::json::string_view, boost::json::error_code &)
    {
        Deliver(number);
        return true;
    }
    bool on_uint64(std::uint64_t number, boost::json::string_view, boost::json::error_code &)
    {
        Deliver(number);
        return true;
    }
    bool on_double(double number, boost::json::string_view, boost::json::error_code &)
    {
        // A number past a double's range reads as infinity, which no JSON text can hold: the document is
        // refused once read (noted without a branch, which keeps this path as short as the others).
        m_outOfRange |= !std::isfinite(number);
        Deliver(number);
        return true;
    }
    bool on_bool(bool flag, boost::json::error_code &)
    {
        Deliver(flag);
        return true;
    }
    bool on_null(boost::json::error_code &)
    {
        Deliver(Null {});
        return true;
    }
    bool on_comment_part(boost::json::string_view, boost::json::error_code &) { return true; }
    bool on_comment(boost::json::string_view, boost::json::error_code &) { return true; }

    ValueT TakeResult() { return std::move(m_values.back()); }
    // True when a number read was past a double's range.
    bool NumberOutOfRange() const { return m_outOfRange; }

    // The text being read; names read from it are used in place.
    void SetText(std::string_view text) { m_text = text; }

    // Ready for the next document; the stacks keep their capacity.
    void Clear()
    {
        m_values.clear();
        m_keys.clear();
        m_pending.clear();
        m_objects.clear();
        m_inObject.clear();
        m_openMembers.clear();
        m_text = {};
        m_name = {};
        m_outOfRange = false;
    }

private:
    // Objects that are maps are filled as they are read; vector objects keep
    // their members in reading order, duplicates included, built at the end.
    static constexpr bool kDirectObjects = requires { typename Object::key_type; };

    bool InMapObject() const { return !m_inObject.empty() && m_inObject.back(); }

    // A read number, string, boolean or null goes to a member of the map
    // object named last, or onto the stack.
    template <class Source>
    void Deliver(Source source)
    {
        if constexpr (kDirectObjects)
        {
            if (InMapObject())
            {
                PlaceMember(source);
                return;
            }
        }
        m_values.emplace_back(source);
    }

    // A container starting in a map object takes a member of the name read
    // last, null until the finished container goes to it.
    void OpenContainer()
    {
        if (InMapObject())
            m_openMembers.push_back(PlaceMember(Null {}));
    }
    template <class Source>
    void DeliverContainer(Source &&source)
    {
        if constexpr (kDirectObjects)
        {
            if (InMapObject())
            {
                m_openMembers.back()->second = ValueT(std::forward<Source>(source));
                m_openMembers.pop_back();
                return;
            }
        }
        m_values.emplace_back(std::forward<Source>(source));
    }

    // Makes the member of the name read last in the innermost map object,
    // its value made from the arguments. A name after the last one so far (as
    // written objects come) goes at the end without a search; a name read
    // before keeps its member, whose value the later one replaces.
    template <class... Args>
    typename Object::iterator PlaceMember(const Args &...args)
    {
        Object &object = m_objects.back();
        if (!object.empty() && Name_less()(std::prev(object.end())->first, m_name))
            return object.emplace_hint(object.end(), std::piecewise_construct,
                                       std::forward_as_tuple(m_name.data(), m_name.size()), std::forward_as_tuple(args...));
        const auto [member, made] = object.emplace(
            std::piecewise_construct, std::forward_as_tuple(m_name.data(), m_name.size()), std::forward_as_tuple(args...));
        if (!made)
            member->second = ValueT(args...);
        return member;
    }

    // The last piece of a string; earlier pieces (split by escapes) wait in m_pending.
    std::string TakeText(boost::json::string_view last)
    {
        if (m_pending.empty())
            return std::string(last.data(), last.size());
        m_pending.append(last.data(), last.size());
        std::string text = std::move(m_pending);
        m_pending.clear();
        return text;
    }

    std::vector<ValueT> m_values;
    // The names of vector objects' members, until their object ends.
    std::vector<std::string> m_keys;
    std::string m_pending;
    // The map objects being read, innermost last, and per open container
    // whether it is one of them.
    std::vector<Object> m_objects;
    std::vector<bool> m_inObject;
    // The members whose values are being read, innermost last.
    std::vector<typename Object::iterator> m_openMembers;
    // The name read last, until its member is made: in the text being read,
    // or in m_nameText when it is not there whole.
    std::string_view m_text;
    std::string_view m_name;
    bool m_outOfRange = false;
    std::string m_nameText;
};

Error_position MakeError(const char *data, std::size_t offset, const std::string &reason)
{
    unsigned int line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i)
    {
        if (data[i] == '\n')
        {
            ++line;
            lineStart = i + 1;
        }
    }
    return Error_position(line, static_cast<unsigned int>(offset - lineStart + 1), offset, reason);
}

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

boost::json::parse_options ParseOptions()
{
    boost::json::parse_options options;
    options.max_depth = kMaxDepth;
    // Strings are byte strings to the engine, as they always were.
    options.allow_invalid_utf8 = true;
    return options;
}

template <class ValueT>
void Parse(const char *data, std::size_t length, ValueT &value)
{
    value = ValueT();
    if (data == nullptr)
        throw MakeError("", 0, "no data");

    // One parser per thread and value kind: small documents then parse without
    // growing its stack and the builder's anew. Left ready for the next
    // document however this one ends.
    thread_local boost::json::basic_parser<CValueBuilder<ValueT>> parser(ParseOptions());
    struct SReset
    {
        boost::json::basic_parser<CValueBuilder<ValueT>> &parser;
        ~SReset()
        {
            parser.reset();
            parser.handler().Clear();
        }
    } reset {parser};
    parser.handler().SetText(std::string_view(data, length));
    boost::json::error_code error;
    const std::size_t used = parser.write_some(false, data, length, error);
    if (error)
        throw MakeError(data, used, error.message());
    if (parser.handler().NumberOutOfRange())
        throw MakeError(data, used, "a number is out of range");
    const char *rest = std::find_if_not(data + used, data + length, IsJsonSpace);
    if (rest != data + length)
        throw MakeError(data, static_cast<std::size_t>(rest - data), "extra data after the document");
    value = parser.handler().TakeResult();
}

template <class ValueT>
bool ParseQuietly(const char *data, std::size_t length, ValueT &value)
{
    try
    {
        Parse(data, length, value);
        return true;
    }
    catch (const std::exception &)
    {
        value = ValueT();
        return false;
    }
}
}

bool read(const std::string &text, Value &value) { return ParseQuietly(text.data(), text.size(), value); }
bool read(const std::string &text, mValue &value) { return ParseQuietly(text.data(), text.size(), value); }
bool read(const char *data, std::size_t length, Value &value) { return ParseQuietly(data, length, value); }
bool read(const char *data, std::size_t length, mValue &value) { return ParseQuietly(data, length, value); }

void read_or_throw(const std::string &text, Value &value) { Parse(text.data(), text.size(), value); }
void read_or_throw(const std::string &text, mValue &value) { Parse(text.data(), text.size(), value); }
void read_or_throw(const char *data, std::size_t length, Value &value) { Parse(data, length, value); }
void read_or_throw(const char *data, std::size_t length, mValue &value) { Parse(data, length, value); }
}
