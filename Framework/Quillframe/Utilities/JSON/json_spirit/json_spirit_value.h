#pragma once

// The engine's JSON value model. It keeps the names and the behaviour of the
// json_spirit API that the engine and game code are written against:
//   Value / Object / Array     objects are vectors of pairs: member order is
//                              kept and repeated names are allowed;
//   mValue / mObject / mArray  objects are maps: members sorted by name, one
//                              member per name.
// The accessors throw std::runtime_error naming the wanted and the actual type.

#include <concepts>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace json_spirit
{
// An unsigned 64-bit value reports int_type; is_uint64() tells it apart.
enum Value_type
{
    obj_type,
    array_type,
    str_type,
    bool_type,
    int_type,
    real_type,
    null_type
};

// "Object", "Array", "string", "boolean", "integer", "real" or "null".
const char *value_type_to_string(Value_type type);

// Throws the accessor's std::runtime_error: "get_value< wanted > called on actual Value".
[[noreturn]] void throw_type_error(Value_type wanted, Value_type actual);

struct Null
{
    bool operator==(const Null &) const = default;
};

namespace detail
{
template <class T>
concept WholeNumber = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                      !std::same_as<T, signed char> && !std::same_as<T, unsigned char>;
}

template <class Config>
class Value_impl
{
public:
    using Config_type = Config;
    using String_type = typename Config::String_type;
    using Object = typename Config::Object_type;
    using Array = typename Config::Array_type;

    Value_impl() : m_value(std::in_place_index<kNull>, Null {}) {}
    Value_impl(Null) : Value_impl() {}
    Value_impl(const char *text) : m_value(std::in_place_index<kString>, text) {}
    Value_impl(const String_type &text) : m_value(std::in_place_index<kString>, text) {}
    Value_impl(String_type &&text) : m_value(std::in_place_index<kString>, std::move(text)) {}
    // The string made in place from these bytes.
    Value_impl(std::in_place_type_t<String_type>, const char *data, std::size_t size)
        : m_value(std::in_place_index<kString>, data, size)
    {
    }
    Value_impl(const Object &object) : m_value(std::in_place_index<kObject>, object) {}
    Value_impl(Object &&object) : m_value(std::in_place_index<kObject>, std::move(object)) {}
    Value_impl(const Array &array) : m_value(std::in_place_index<kArray>, array) {}
    Value_impl(Array &&array) : m_value(std::in_place_index<kArray>, std::move(array)) {}
    Value_impl(bool flag) : m_value(std::in_place_index<kBool>, flag) {}
    Value_impl(double number) : m_value(std::in_place_index<kReal>, number) {}
    // Signed integers are held as signed 64-bit values, unsigned ones as unsigned
    // 64-bit values, so 4294967295u stays positive.
    template <detail::WholeNumber T>
    Value_impl(T number) : m_value(FromWholeNumber(number))
    {
    }

    Value_type type() const
    {
        return m_value.index() == kUint ? int_type : static_cast<Value_type>(m_value.index());
    }
    bool is_uint64() const { return m_value.index() == kUint; }
    bool is_null() const { return m_value.index() == kNull; }

    const String_type &get_str() const
    {
        check_type(str_type);
        return std::get<kString>(m_value);
    }
    const Object &get_obj() const
    {
        check_type(obj_type);
        return std::get<kObject>(m_value);
    }
    Object &get_obj()
    {
        check_type(obj_type);
        return std::get<kObject>(m_value);
    }
    const Array &get_array() const
    {
        check_type(array_type);
        return std::get<kArray>(m_value);
    }
    Array &get_array()
    {
        check_type(array_type);
        return std::get<kArray>(m_value);
    }
    bool get_bool() const
    {
        check_type(bool_type);
        return std::get<kBool>(m_value);
    }
    // Narrowed to 32 bits like the original API; callers that care check the range.
    int get_int() const { return static_cast<int>(get_int64()); }
    std::int64_t get_int64() const
    {
        check_type(int_type);
        return is_uint64() ? static_cast<std::int64_t>(std::get<kUint>(m_value)) : std::get<kInt>(m_value);
    }
    std::uint64_t get_uint64() const
    {
        check_type(int_type);
        return is_uint64() ? std::get<kUint>(m_value) : static_cast<std::uint64_t>(std::get<kInt>(m_value));
    }
    // Integers are accepted and converted.
    double get_real() const
    {
        if (m_value.index() == kInt)
            return static_cast<double>(std::get<kInt>(m_value));
        if (m_value.index() == kUint)
            return static_cast<double>(std::get<kUint>(m_value));
        check_type(real_type);
        return std::get<kReal>(m_value);
    }

    template <class T>
    T get_value() const
    {
        if constexpr (std::is_same_v<T, bool>)
            return get_bool();
        else if constexpr (std::is_same_v<T, int>)
            return get_int();
        else if constexpr (std::is_same_v<T, std::int64_t>)
            return get_int64();
        else if constexpr (std::is_same_v<T, std::uint64_t>)
            return get_uint64();
        else if constexpr (std::is_same_v<T, double>)
            return get_real();
        else if constexpr (std::is_same_v<T, String_type>)
            return get_str();
        else if constexpr (std::is_same_v<T, Object>)
            return get_obj();
        else
        {
            static_assert(std::is_same_v<T, Array>, "get_value: unsupported type");
            return get_array();
        }
    }

    // Same type and same content; a signed and an unsigned integer never compare equal.
    bool operator==(const Value_impl &other) const { return m_value == other.m_value; }

private:
    // The alternatives follow Value_type, with the unsigned case last.
    enum : std::size_t
    {
        kObject = obj_type,
        kArray = array_type,
        kString = str_type,
        kBool = bool_type,
        kInt = int_type,
        kReal = real_type,
        kNull = null_type,
        kUint = null_type + 1
    };

    // Objects and arrays are held in place: the standard containers accept a
    // value type that is still incomplete here, and an extra heap box per
    // container would cost a third of the allocations of a parse.
    using Storage = std::variant<Object, Array, String_type, bool, std::int64_t, double, Null, std::uint64_t>;

    template <class T>
    static Storage FromWholeNumber(T number)
    {
        if constexpr (std::is_signed_v<T>)
            return Storage(std::in_place_index<kInt>, static_cast<std::int64_t>(number));
        else
            return Storage(std::in_place_index<kUint>, static_cast<std::uint64_t>(number));
    }

    void check_type(Value_type wanted) const
    {
        if (type() != wanted)
            throw_type_error(wanted, type());
    }

    Storage m_value;
};

// A member of a vector-backed object.
template <class Config>
struct Pair_impl
{
    using String_type = typename Config::String_type;
    using Value_type = typename Config::Value_type;

    Pair_impl() = default;
    Pair_impl(const String_type &name, const Value_type &value) : name_(name), value_(value) {}
    Pair_impl(String_type &&name, Value_type &&value) : name_(std::move(name)), value_(std::move(value)) {}

    bool operator==(const Pair_impl &other) const = default;

    String_type name_;
    Value_type value_;
};

template <class String>
struct Config_vector
{
    using String_type = String;
    using Value_type = Value_impl<Config_vector>;
    using Pair_type = Pair_impl<Config_vector>;
    using Object_type = std::vector<Pair_type>;
    using Array_type = std::vector<Value_type>;

    // Appends: an earlier member of the same name stays.
    static Value_type &add(Object_type &object, String_type name, Value_type value)
    {
        object.emplace_back(std::move(name), std::move(value));
        return object.back().value_;
    }
    static const String_type &get_name(const Pair_type &pair) { return pair.name_; }
    static const Value_type &get_value(const Pair_type &pair) { return pair.value_; }
};

// Map objects' member order: std::less<std::string>'s (bytes compared
// unsigned, a prefix before the longer name), which written texts and hashes
// depend on. Inline, as names are short and mostly differ in their first
// byte: a memcmp call per comparison was near a tenth of the time to read
// small documents. Transparent, so a name in a string_view or a literal is
// looked up without a string made from it.
struct Name_less
{
    using is_transparent = void;

    [[gnu::always_inline]] bool operator()(std::string_view left, std::string_view right) const noexcept
    {
        if (!left.empty() && !right.empty() && left[0] != right[0]) [[likely]]
            return static_cast<unsigned char>(left[0]) < static_cast<unsigned char>(right[0]);
        return Before(left, right);
    }

private:
    static constexpr std::size_t kInlineBytes = 16;

    static bool Before(std::string_view left, std::string_view right) noexcept
    {
        const std::size_t common = left.size() < right.size() ? left.size() : right.size();
        if (common > kInlineBytes)
        {
            if (const int order = std::memcmp(left.data(), right.data(), common); order != 0)
                return order < 0;
            return left.size() < right.size();
        }
        for (std::size_t i = 0; i < common; ++i)
        {
            const auto l = static_cast<unsigned char>(left[i]);
            const auto r = static_cast<unsigned char>(right[i]);
            if (l != r)
                return l < r;
        }
        return left.size() < right.size();
    }
};

template <class String>
struct Config_map
{
    using String_type = String;
    using Value_type = Value_impl<Config_map>;
    using Object_type = std::map<String_type, Value_type, Name_less>;
    using Array_type = std::vector<Value_type>;
    using Pair_type = std::pair<const String_type, Value_type>;

    // A later member of the same name replaces the earlier one.
    static Value_type &add(Object_type &object, String_type name, Value_type value)
    {
        return object.insert_or_assign(std::move(name), std::move(value)).first->second;
    }
    static const String_type &get_name(const Pair_type &pair) { return pair.first; }
    static const Value_type &get_value(const Pair_type &pair) { return pair.second; }
};

using Config = Config_vector<std::string>;
using Value = Config::Value_type;
using Pair = Config::Pair_type;
using Object = Config::Object_type;
using Array = Config::Array_type;

using mConfig = Config_map<std::string>;
using mValue = mConfig::Value_type;
using mObject = mConfig::Object_type;
using mArray = mConfig::Array_type;
}
