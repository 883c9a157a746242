/*
 * Combines a base JSON object with an adjustment object and turns flag names into bit sets,
 * alongside the exceptions that typed reads raise. The header's templates do the typed reading and
 * call MergeObject for whole objects. ReadFlags builds on those reads to collect names, then looks
 * each one up in a converter. The TryReadFlags overloads test for presence first and then delegate
 * to it.
 */
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include "Platform/Shared/DebugStream.h"
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"

JSON_PropertyException::JSON_PropertyException(const std::string &name, const std::string &detail)
    : std::runtime_error("Error reading property \"" + name + "\" " + detail), propertyName(name)
{
}

JSON_PropertyException::~JSON_PropertyException() = default;

JSON_IncompatibleTypeException::JSON_IncompatibleTypeException(const std::string &name, const std::string &detail)
    : JSON_PropertyException(name, "Type mismatch: attempted to read property using incompatible type - " + detail)
{
}

JSON_IncompatibleTypeException::~JSON_IncompatibleTypeException() = default;

namespace JSON_ReadDetail
{
namespace
{
// Sum of two JSON integers, kept signed when it fits and unsigned above that.
json_spirit::mValue AddIntegers(const json_spirit::mValue &left, const json_spirit::mValue &right)
{
    // Both operands are widened to 128 bits, so the sum cannot overflow before its range is
    // checked. For example, 9223372036854775807 + 1 no longer fits a signed 64-bit integer and is
    // stored as unsigned.
    const auto wide = [](const json_spirit::mValue &value) {
        return value.is_uint64() ? static_cast<__int128>(value.get_uint64()) : static_cast<__int128>(value.get_int64());
    };
    const __int128 sum = wide(left) + wide(right);
    if (sum >= static_cast<__int128>(std::numeric_limits<std::int64_t>::min()) &&
        sum <= static_cast<__int128>(std::numeric_limits<std::int64_t>::max()))
        return json_spirit::mValue(static_cast<std::int64_t>(sum));
    if (sum >= 0 && sum <= static_cast<__int128>(std::numeric_limits<std::uint64_t>::max()))
        return json_spirit::mValue(static_cast<std::uint64_t>(sum));
    throw std::out_of_range("merged integer out of range for a 64-bit integer");
}
}

// The type of the target member picks the rule. Merging {"a":2,"b":[3],"c":true} into
// {"a":1,"b":[1]} gives {"a":3,"b":[1,3],"c":true}. A type mismatch throws partway, and members
// merged before it stay changed.
void MergeObject(json_spirit::mObject &target, const json_spirit::mObject &adjustment)
{
    for (const auto &[name, value] : adjustment)
    {
        const auto found = target.find(name);
        if (found == target.end())
        {
            target.emplace(name, value);
            continue;
        }
        json_spirit::mValue &member = found->second;
        switch (member.type())
        {
        case json_spirit::obj_type:
            MergeObject(member.get_obj(), value.get_obj());
            break;
        case json_spirit::array_type:
        {
            const json_spirit::mArray &extra = value.get_array();
            member.get_array().insert(member.get_array().end(), extra.begin(), extra.end());
            break;
        }
        case json_spirit::str_type:
            member = json_spirit::mValue(member.get_str() + value.get_str());
            break;
        case json_spirit::bool_type:
            // Replaced here, whereas a truth value read directly by name is or-ed with its
            // adjustment.
            member = json_spirit::mValue(value.get_bool());
            break;
        case json_spirit::int_type:
            // Checked before the sum: a real adjustment is a type error, as it always was.
            value.get_int64();
            member = AddIntegers(member, value);
            break;
        case json_spirit::real_type:
            // A plain sum: adjustmentScale is not passed to the merge, so reals inside objects are
            // added unscaled.
            member = json_spirit::mValue(member.get_real() + value.get_real());
            break;
        case json_spirit::null_type:
            break;
        }
    }
}

// The text goes in as an argument, so a percent sign in it is not taken as a format directive.
void ReportArrayTypeError(const char *what) { QX_PRINT("%s", what); }
}

bool JSON_PropertyReader::ReadFlags(const std::string &name, std::uint64_t &target,
                                    const CFlagStringConvertor *converter, std::uint32_t category)
{
    const json_spirit::mValue *base = Find(properties, name);
    const json_spirit::mValue *adjustment = Find(adjustments, name);
    if (allowMissing && base == nullptr && adjustment == nullptr)
        return false;

    // Past the check above, a missing value must be an error, so the option is off until the guard
    // restores it.
    AllowMissingScope guard(*this, false);
    const json_spirit::mValue *first = base != nullptr ? base : adjustment;
    std::vector<std::string> names;
    bool adjusted = false;
    if (first != nullptr && first->type() == json_spirit::str_type)
    {
        std::string single;
        adjusted = Read(name, single);
        names.push_back(single);
    }
    else
    {
        // Also reached when neither source holds the name; Read then throws the missing property
        // exception.
        adjusted = Read(name, names);
    }

    // With an adjustments object set, even one lacking this name, the caller's bits are kept: a
    // target of 8 with flags 1 and 4 becomes 13.
    if (adjustments == nullptr)
        target = 0;
    if (converter == nullptr)
    {
        QX_PRINT("No flag convertor for property \"%s\"", name.c_str());
        return adjusted;
    }
    for (const std::string &flagName : names)
    {
        if (!converter->GetCategoryHasString(category, flagName))
            QX_PRINT("Unknown name \"%s\" for \"%s\" (table %u)", flagName.c_str(), name.c_str(), category);
        target |= converter->StringToFlag(category, flagName);
    }
    return adjusted;
}

bool JSON_PropertyReader::TryReadFlags(const std::string &name, std::uint64_t &target,
                                       const CFlagStringConvertor *converter, std::uint32_t category)
{
    if (Find(properties, name) == nullptr && Find(adjustments, name) == nullptr)
        return false;
    // The result of ReadFlags says whether an adjustment was applied; this method reports only
    // that the name was present, so it is dropped.
    ReadFlags(name, target, converter, category);
    return true;
}

bool JSON_PropertyReader::TryReadFlags(const std::string &name, std::uint32_t &target,
                                       const CFlagStringConvertor *converter, std::uint32_t category)
{
    if (Find(properties, name) == nullptr && Find(adjustments, name) == nullptr)
        return false;
    // Starts from the caller's bits, as ReadFlags may add to them. Working on a copy leaves target
    // unchanged if the read throws.
    std::uint64_t flags = target;
    ReadFlags(name, flags, converter, category);
    // A 32-bit set keeps the low 32 flags of the category.
    target = static_cast<std::uint32_t>(flags);
    return true;
}
