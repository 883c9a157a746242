#pragma once

// Typed reads from parsed JSON with an optional overlay: every value is read
// from a base source (properties) and an adjustment source at once and the two
// are combined by type: numbers added, text appended, lists concatenated,
// objects merged member by member, truth values or-ed. Missing and mistyped
// values raise the exceptions below, which carry the property's name.

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

class CFlagStringConvertor;

class JSON_PropertyException : public std::runtime_error
{
public:
    // "Error reading property \"<name>\" <detail>"
    JSON_PropertyException(const std::string &name, const std::string &detail);
    ~JSON_PropertyException() override;

    std::string propertyName;
};

class JSON_IncompatibleTypeException : public JSON_PropertyException
{
public:
    // The detail becomes "Type mismatch: attempted to read property using incompatible type - <detail>".
    JSON_IncompatibleTypeException(const std::string &name, const std::string &detail);
    ~JSON_IncompatibleTypeException() override;
};

namespace JSON_ReadDetail
{
// How one target type is read and combined with its adjustment. From() throws
// the JSON library's std::runtime_error for a wrong type and std::out_of_range
// for a number the target cannot hold; Add() throws std::out_of_range when the
// combined number does not fit.
template <class T>
struct Traits;

template <class T>
    requires std::is_integral_v<T> && (!std::is_same_v<T, bool>)
struct Traits<T>
{
    static constexpr bool kIsReal = false;

    static T From(const json_spirit::mValue &value)
    {
        const __int128 wide =
            value.is_uint64() ? static_cast<__int128>(value.get_uint64()) : static_cast<__int128>(value.get_int64());
        return Narrow(wide, "value");
    }
    static void Add(T &target, const T &adjustment, double)
    {
        target = Narrow(static_cast<__int128>(target) + static_cast<__int128>(adjustment), "adjusted value");
    }
    // Adjustments of unsigned targets may be negative: they are read wide.
    static __int128 FromAdjustment(const json_spirit::mValue &value)
    {
        return value.is_uint64() ? static_cast<__int128>(value.get_uint64())
                                 : static_cast<__int128>(value.get_int64());
    }
    static void AddWide(T &target, __int128 adjustment)
    {
        target = Narrow(static_cast<__int128>(target) + adjustment, "adjusted value");
    }

private:
    static T Narrow(__int128 wide, const char *what)
    {
        if (wide < static_cast<__int128>(std::numeric_limits<T>::min()) ||
            wide > static_cast<__int128>(std::numeric_limits<T>::max()))
        {
            throw std::out_of_range(std::string(what) + " out of range for a " +
                                    (std::is_signed_v<T> ? "signed " : "unsigned ") + std::to_string(sizeof(T) * 8) +
                                    "-bit integer");
        }
        return static_cast<T>(wide);
    }
};

template <class T>
    requires std::is_floating_point_v<T>
struct Traits<T>
{
    static constexpr bool kIsReal = true;
    static T From(const json_spirit::mValue &value) { return static_cast<T>(value.get_real()); }
    // Reals are combined in double and narrowed once, at the end.
    static void Add(T &target, double adjustment, double scale)
    {
        target = static_cast<T>(adjustment * scale + static_cast<double>(target));
    }
};

template <>
struct Traits<bool>
{
    static constexpr bool kIsReal = false;
    static bool From(const json_spirit::mValue &value) { return value.get_bool(); }
    static void Add(bool &target, const bool &adjustment, double) { target = target || adjustment; }
};

template <>
struct Traits<std::string>
{
    static constexpr bool kIsReal = false;
    static std::string From(const json_spirit::mValue &value) { return value.get_str(); }
    static void Add(std::string &target, const std::string &adjustment, double) { target += adjustment; }
};

template <>
struct Traits<json_spirit::mArray>
{
    static constexpr bool kIsReal = false;
    static json_spirit::mArray From(const json_spirit::mValue &value) { return value.get_array(); }
    static void Add(json_spirit::mArray &target, const json_spirit::mArray &adjustment, double)
    {
        target.insert(target.end(), adjustment.begin(), adjustment.end());
    }
};

template <>
struct Traits<std::vector<std::string>>
{
    static constexpr bool kIsReal = false;
    static std::vector<std::string> From(const json_spirit::mValue &value)
    {
        std::vector<std::string> texts;
        for (const json_spirit::mValue &element : value.get_array())
            texts.push_back(element.get_str());
        return texts;
    }
    static void Add(std::vector<std::string> &target, const std::vector<std::string> &adjustment, double)
    {
        target.insert(target.end(), adjustment.begin(), adjustment.end());
    }
};

// Merges adjustment into target member by member (see JSON_PropertyReader::MergeObject).
void MergeObject(json_spirit::mObject &target, const json_spirit::mObject &adjustment);

template <>
struct Traits<json_spirit::mObject>
{
    static constexpr bool kIsReal = false;
    static json_spirit::mObject From(const json_spirit::mValue &value) { return value.get_obj(); }
    static void Add(json_spirit::mObject &target, const json_spirit::mObject &adjustment, double)
    {
        MergeObject(target, adjustment);
    }
};

// Logs the JSON library's text for a mistyped array element.
void ReportArrayTypeError(const char *what);
}

struct JSON_PropertyReader
{
    JSON_PropertyReader() = default;

    // Clears the sources only; the options stay.
    void Reset()
    {
        properties = nullptr;
        adjustments = nullptr;
        propertyArray = nullptr;
        adjustmentArray = nullptr;
    }

    // Reads the named value. Returns true when an adjustment was applied.
    // T: json_spirit::mObject, json_spirit::mArray, std::vector<std::string>,
    // std::string, bool, the integer types, float or double.
    template <class T>
    bool Read(const std::string &name, T &target)
    {
        return ReadFrom(name, Find(properties, name), Find(adjustments, name), target,
                        "No property or adjustment could be found by this name");
    }

    // Reads the element at index of propertyArray, combined with adjustmentArray.
    template <class T>
    bool Read(int index, T &target)
    {
        // Reals are read as double, like the values they come from.
        using Source = std::conditional_t<std::is_floating_point_v<T>, double, T>;
        Source base {};
        Source adjustment {};
        const bool hasBase = GetValueFromArray(propertyArray, base, index);
        const bool hasAdjustment = GetValueFromArray(adjustmentArray, adjustment, index);
        return Combine(std::to_string(index), hasBase ? &base : nullptr, hasAdjustment ? &adjustment : nullptr, target,
                       "No property or adjustment could be found at this index");
    }

    // As Read, but a value that neither source holds is not an error: returns
    // false and leaves the target alone. Type errors still throw.
    template <class T>
    bool TryRead(const std::string &name, T &target)
    {
        if (Find(properties, name) == nullptr && Find(adjustments, name) == nullptr)
            return false;
        AllowMissingScope guard(*this, false);
        Read(name, target);
        return true;
    }

    template <class T>
    bool TryRead(int index, T &target)
    {
        if (!InRange(propertyArray, index) && !InRange(adjustmentArray, index))
            return false;
        AllowMissingScope guard(*this, false);
        Read(index, target);
        return true;
    }

    // A flag set named by one string or an array of strings of the converter's
    // category. Without an adjustments object the target is cleared first; each
    // name's number is or-ed in. A name the category does not hold adds nothing
    // and is logged: in an index table it could not be told from position 0.
    bool ReadFlags(const std::string &name, std::uint64_t &target, const CFlagStringConvertor *converter,
                   std::uint32_t category);
    bool TryReadFlags(const std::string &name, std::uint64_t &target, const CFlagStringConvertor *converter,
                      std::uint32_t category);
    bool TryReadFlags(const std::string &name, std::uint32_t &target, const CFlagStringConvertor *converter,
                      std::uint32_t category);

    static void AppendArray(json_spirit::mArray &target, const json_spirit::mArray &source)
    {
        target.insert(target.end(), source.begin(), source.end());
    }

    // Stores the element at index; false for a null array or an index out of
    // range. A mistyped element is logged and raised as JSON_IncompatibleTypeException.
    template <class T>
    static bool GetValueFromArray(const json_spirit::mArray *const array, T &out, int index)
    {
        if (!InRange(array, index))
            return false;
        try
        {
            out = JSON_ReadDetail::Traits<T>::From((*array)[static_cast<std::size_t>(index)]);
        }
        catch (const std::out_of_range &error)
        {
            throw JSON_IncompatibleTypeException(std::to_string(index), error.what());
        }
        catch (const std::runtime_error &error)
        {
            JSON_ReadDetail::ReportArrayTypeError(error.what());
            throw JSON_IncompatibleTypeException("", "");
        }
        return true;
    }

    // Merge rule of objects: a member missing in target is copied in; otherwise
    // objects merge recursively, arrays are appended, text is appended, truth
    // values are replaced, integers are added (checked, 64-bit wide), reals are
    // added, a null target member stays. A mistyped adjustment member raises the
    // JSON library's std::runtime_error.
    static void MergeObject(json_spirit::mObject &target, const json_spirit::mObject &adjustment)
    {
        JSON_ReadDetail::MergeObject(target, adjustment);
    }

    // Sets allowMissing for a scope and restores it, also on exceptions.
    class AllowMissingScope
    {
    public:
        AllowMissingScope(JSON_PropertyReader &reader, bool allow) : m_reader(reader), m_saved(reader.allowMissing)
        {
            reader.allowMissing = allow;
        }
        ~AllowMissingScope() { m_reader.allowMissing = m_saved; }
        AllowMissingScope(const AllowMissingScope &) = delete;
        AllowMissingScope &operator=(const AllowMissingScope &) = delete;

    private:
        JSON_PropertyReader &m_reader;
        bool m_saved;
    };

    const json_spirit::mObject *properties = nullptr;
    const json_spirit::mObject *adjustments = nullptr;
    const json_spirit::mArray *propertyArray = nullptr;
    const json_spirit::mArray *adjustmentArray = nullptr;
    bool allowMissing = false;
    float adjustmentScale = 1.0f;
    float propertyScale = 1.0f;

private:

    static const json_spirit::mValue *Find(const json_spirit::mObject *object, const std::string &name)
    {
        if (object == nullptr)
            return nullptr;
        const auto found = object->find(name);
        return found == object->end() ? nullptr : &found->second;
    }

    static bool InRange(const json_spirit::mArray *array, int index)
    {
        return array != nullptr && index >= 0 && static_cast<std::size_t>(index) < array->size();
    }

    template <class T>
    static T Convert(const std::string &name, const json_spirit::mValue &value)
    {
        try
        {
            return JSON_ReadDetail::Traits<T>::From(value);
        }
        catch (const std::out_of_range &error)
        {
            throw JSON_IncompatibleTypeException(name, error.what());
        }
        catch (const std::runtime_error &)
        {
            throw JSON_IncompatibleTypeException(name, "");
        }
    }

    template <class T>
    bool ReadFrom(const std::string &name, const json_spirit::mValue *base, const json_spirit::mValue *adjustment,
                  T &target, const char *missingDetail)
    {
        using Traits = JSON_ReadDetail::Traits<T>;
        if (base != nullptr)
        {
            if constexpr (Traits::kIsReal)
                target = ScaleBase<T>(Convert<double>(name, *base));
            else
                target = Convert<T>(name, *base);
        }
        if (adjustment == nullptr)
        {
            if (base == nullptr && !allowMissing)
                throw JSON_PropertyException(name, missingDetail);
            return false;
        }
        if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>)
        {
            // Read wide so that a negative adjustment can lower an unsigned target.
            __int128 wide = 0;
            try
            {
                wide = Traits::FromAdjustment(*adjustment);
            }
            catch (const std::runtime_error &)
            {
                throw JSON_IncompatibleTypeException(name, "");
            }
            AddChecked(name, [&] { Traits::AddWide(target, wide); });
        }
        else
        {
            using Source = std::conditional_t<Traits::kIsReal, double, T>;
            const Source value = Convert<Source>(name, *adjustment);
            AddChecked(name, [&] { Traits::Add(target, value, adjustmentScale); });
        }
        return true;
    }

    template <class T, class Source>
    bool Combine(const std::string &name, const Source *base, const Source *adjustment, T &target,
                 const char *missingDetail)
    {
        if (base != nullptr)
            target = ScaleBase<T>(*base);
        if (adjustment == nullptr)
        {
            if (base == nullptr && !allowMissing)
                throw JSON_PropertyException(name, missingDetail);
            return false;
        }
        AddChecked(name, [&] { JSON_ReadDetail::Traits<T>::Add(target, *adjustment, adjustmentScale); });
        return true;
    }

    // A sum that does not fit the target is reported under the property's name.
    template <class AddFunction>
    static void AddChecked(const std::string &name, AddFunction add)
    {
        try
        {
            add();
        }
        catch (const std::out_of_range &error)
        {
            throw JSON_PropertyException(name, error.what());
        }
    }

    // A real base value times propertyScale, computed in double.
    template <class T, class Source>
    T ScaleBase(const Source &value) const
    {
        if constexpr (JSON_ReadDetail::Traits<T>::kIsReal)
            return static_cast<T>(static_cast<double>(value) * static_cast<double>(propertyScale));
        else
            return value;
    }
};
