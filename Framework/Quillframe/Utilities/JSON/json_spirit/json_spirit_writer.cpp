/*
 * Turns a JSON value tree into text by walking it recursively. The public functions all go through
 * WriteText, which gives a CWriter an empty string to append to. Write picks the form by value
 * type; objects and arrays call it again for their contents with a depth one higher, and that
 * depth only sets the indentation. Strings and reals have helpers of their own because they need
 * escaping and a fixed real form.
 */
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace json_spirit
{
namespace
{
constexpr int kTrimmedRealDigits = 16;
constexpr int kExactRealDigits = 17;
constexpr int kIndentWidth = 4;

void AppendString(std::string &out, const std::string &text)
{
    out += '"';
    for (const char c : text)
    {
        switch (c)
        {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            {
                // The escape takes six characters and a terminator, so eight bytes hold it.
                char escaped[8];
                std::snprintf(escaped, sizeof(escaped), "\\u%04X", static_cast<unsigned int>(static_cast<unsigned char>(c)));
                out += escaped;
            }
            else
            {
                out += c;
            }
        }
    }
    out += '"';
}

// Shortest "%g"-style text for the number of digits, always with a point so
// that the text reads back as a real ("1.0", "1.0e+20").
void AppendReal(std::string &out, double number, bool trimZeros)
{
    if (!std::isfinite(number))
    {
        out += "null";
        return;
    }
    char buffer[64];
    // 17 digits bring back the same double but show its rounding: 0.1 becomes
    // "0.10000000000000001". With 16 digits it becomes "0.1".
    const int digits = trimZeros ? kTrimmedRealDigits : kExactRealDigits;
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), number, std::chars_format::general, digits);
    std::string text(buffer, result.ptr);
    const std::size_t exponent = text.find('e');
    // The point belongs before the exponent, not at the end of the text: "1e+20" has its 'e' at
    // index 1, so ".0" goes in there and gives "1.0e+20". Without an exponent, "1" becomes "1.0".
    const std::size_t mantissaEnd = exponent == std::string::npos ? text.size() : exponent;
    if (text.find('.') == std::string::npos)
        text.insert(mantissaEnd, ".0");
    out += text;
}

template <class ValueT>
class CWriter
{
public:
    CWriter(std::string &out, unsigned int options) : m_out(out), m_options(options) {}

    void Write(const ValueT &value, int depth)
    {
        switch (value.type())
        {
        case obj_type:
            WriteObject(value.get_obj(), depth);
            break;
        case array_type:
            WriteArray(value.get_array(), depth);
            break;
        case str_type:
            AppendString(m_out, value.get_str());
            break;
        case bool_type:
            m_out += value.get_bool() ? "true" : "false";
            break;
        case int_type:
            // Unsigned values are read through their own getter because those above
            // 9223372036854775807 do not fit in an int64_t.
            m_out += value.is_uint64() ? std::to_string(value.get_uint64()) : std::to_string(value.get_int64());
            break;
        case real_type:
            AppendReal(m_out, value.get_real(), (m_options & remove_trailing_zeros) != 0);
            break;
        case null_type:
            m_out += "null";
            break;
        }
    }

private:
    using Config = typename ValueT::Config_type;

    bool Pretty() const { return (m_options & pretty_print) != 0; }

    void NewLine(int depth)
    {
        m_out += '\n';
        m_out.append(static_cast<std::size_t>(depth * kIndentWidth), ' ');
    }

    // Members come out in the container's own order, and equal names are not merged. Config hides
    // how the object type stores a name and its value.
    void WriteObject(const typename ValueT::Object &object, int depth)
    {
        m_out += '{';
        bool first = true;
        for (const auto &member : object)
        {
            if (!first)
                m_out += ',';
            first = false;
            if (Pretty())
                NewLine(depth + 1);
            AppendString(m_out, Config::get_name(member));
            m_out += Pretty() ? " : " : ":";
            Write(Config::get_value(member), depth + 1);
        }
        // The closing brace returns to the object's own depth. An empty object skips this and
        // stays "{}".
        if (Pretty() && !object.empty())
            NewLine(depth);
        m_out += '}';
    }

    void WriteArray(const typename ValueT::Array &array, int depth)
    {
        // Only the array's own breaks are suppressed by single_line_arrays; an object inside such
        // an array still spreads over several lines, since WriteObject looks at pretty_print
        // alone.
        const bool multiLine = Pretty() && (m_options & single_line_arrays) == 0;
        m_out += '[';
        bool first = true;
        for (const ValueT &element : array)
        {
            // With elements 1 and 2, a single-line array under pretty_print gives "[1, 2]", and
            // without pretty_print "[1,2]".
            if (!first)
                m_out += multiLine ? "," : (Pretty() ? ", " : ",");
            first = false;
            if (multiLine)
                NewLine(depth + 1);
            Write(element, depth + 1);
        }
        if (multiLine && !array.empty())
            NewLine(depth);
        m_out += ']';
    }

    std::string &m_out;
    unsigned int m_options;
};

template <class ValueT>
std::string WriteText(const ValueT &value, unsigned int options)
{
    std::string out;
    CWriter<ValueT>(out, options).Write(value, 0);
    return out;
}
}

std::string write(const Value &value, unsigned int options) { return WriteText(value, options); }
std::string write(const mValue &value, unsigned int options) { return WriteText(value, options); }
// The whole text is built in memory before the stream receives any of it.
void write(const Value &value, std::ostream &out, unsigned int options) { out << WriteText(value, options); }
void write(const mValue &value, std::ostream &out, unsigned int options) { out << WriteText(value, options); }
// Only pretty_print is set, so reals keep their 17 digits and arrays are spread over lines.
std::string write_formatted(const Value &value) { return WriteText(value, pretty_print); }
std::string write_formatted(const mValue &value) { return WriteText(value, pretty_print); }
}
