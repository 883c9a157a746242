/*
 * Reads and writes a group of profile members from a table of SField rows, each tying a JSON key
 * to a member pointer or to a pair of custom functions. ReadTable picks the rows of a read-order
 * window, sorts them and sends each to ReadScalar when its key is present or to ReadMissing when
 * it is not. WriteTable walks the same rows in table order, so the written layout and the read
 * order can differ. Type errors and absent required members leave as exceptions, which the caller
 * has to catch. The read or write state is passed through to the custom functions.
 */
#pragma once

// The generic reader and writer of the profile document's field tables, shared by the files that hold the
// tables. Only those files include it.
#include "Game/Profile/ProfileDocument.h"
#include "Platform/Shared/Assert.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace ProfileDocument::Table
{
inline constexpr const char *kMissingByName = "No property or adjustment could be found by this name";
inline constexpr const char *kMissingAtIndex = "No property or adjustment could be found at this index";

// The pointer refers into `object` and is valid as long as that object lives unchanged; null means
// the key is absent.
inline const json_spirit::mValue *FindMember(const json_spirit::mObject &object, const std::string &key)
{
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &found->second;
}

inline const json_spirit::mValue &RequireMember(const json_spirit::mObject &object, const std::string &key)
{
    const json_spirit::mValue *value = FindMember(object, key);
    if (value == nullptr)
        ThrowMissing(key);
    return *value;
}

// Accepts any JSON integer, including negative ones: -1 comes back as the 64-bit pattern of all
// ones. The int64 branch of ReadScalar depends on this, as its cast turns the pattern back into
// -1.
inline std::uint64_t AsUnsigned(const json_spirit::mValue &value, const std::string &key)
{
    if (value.type() != json_spirit::int_type)
        ThrowMistyped(key);
    return value.get_uint64();
}

// Keeps the low 32 bits, so both spellings that WriteTable can produce read alike: -1 and
// 4294967295 each give -1.
inline std::int32_t AsInt32(const json_spirit::mValue &value, const std::string &key)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(AsUnsigned(value, key)));
}

inline std::string AsString(const json_spirit::mValue &value, const std::string &key)
{
    if (value.type() != json_spirit::str_type)
        ThrowMistyped(key);
    return value.get_str();
}

inline bool AsBool(const json_spirit::mValue &value, const std::string &key)
{
    if (value.type() != json_spirit::bool_type)
        ThrowMistyped(key);
    return value.get_bool();
}

// One element that is not a string throws and fails the whole list. The error names the list's
// key, not the element's index.
inline std::vector<std::string> AsStrings(const json_spirit::mValue &value, const std::string &key)
{
    std::vector<std::string> texts;
    for (const json_spirit::mValue &element : AsArray(value, key))
        texts.push_back(AsString(element, key));
    return texts;
}

// Dispatches on the member's type at compile time. A custom field gets the state and its own arg
// and ignores `group`; a plain member is checked against its JSON type before it is assigned, so a
// mistyped value throws and leaves the member as it was.
template <class Group>
void ReadScalar(const json_spirit::mValue &value, const std::string &key, const tFieldMember<Group> &member,
                Group &group, SReadState &state)
{
    std::visit(
        [&](auto pointer)
        {
            using tPointer = decltype(pointer);
            if constexpr (std::is_same_v<tPointer, SCustomField>)
                pointer.read(key.c_str(), value, state, pointer.arg);
            else
            {
                auto &target = group.*pointer;
                using T = std::remove_reference_t<decltype(target)>;
                if constexpr (std::is_same_v<T, std::uint64_t>)
                    target = AsUnsigned(value, key);
                else if constexpr (std::is_same_v<T, std::int64_t>)
                    target = static_cast<std::int64_t>(AsUnsigned(value, key));
                else if constexpr (std::is_same_v<T, std::int32_t>)
                    target = AsInt32(value, key);
                else if constexpr (std::is_same_v<T, bool>)
                    target = AsBool(value, key);
                else if constexpr (std::is_same_v<T, std::string>)
                    target = AsString(value, key);
                else if constexpr (std::is_same_v<T, std::set<std::string>>)
                {
                    // Sets are added to, so entries already held survive a load. The vector branch
                    // below replaces its target.
                    for (std::string &text : AsStrings(value, key))
                        target.insert(std::move(text));
                }
                else
                    target = AsStrings(value, key);
            }
        },
        member);
}

template <class Group> const SField<Group> *FindField(const std::vector<SField<Group>> &fields, const char *key)
{
    for (const SField<Group> &field : fields)
        if (std::strcmp(field.key, key) == 0)
            return &field;
    return nullptr;
}

// Missing value of a field: the load rule decides.
template <class Group>
void ReadMissing(const std::vector<SField<Group>> &fields, const SField<Group> &field, Group &group, SReadState &state)
{
    // Tested before the custom case, so a required custom field throws as well and its readMissing
    // is not called.
    if (field.load == eFieldLoad::Required)
        ThrowMissing(field.key);
    if (const SCustomField *custom = std::get_if<SCustomField>(&field.member))
    {
        if (custom->readMissing != nullptr)
            custom->readMissing(state, custom->arg);
        return;
    }
    // Copies the other counter's present value in the group. That counter therefore needs an
    // earlier place in the read order, or the copy takes the value from before the load.
    if (field.fallbackKey != nullptr)
    {
        const SField<Group> *source = FindField(fields, field.fallbackKey);
        const auto *from = source == nullptr ? nullptr : std::get_if<std::uint64_t Group::*>(&source->member);
        const auto *to = std::get_if<std::uint64_t Group::*>(&field.member);
        // The assertion's result is also the condition: with an unknown key or a member that is
        // not a uint64, the field simply keeps its value.
        if (QXAssert(from != nullptr && to != nullptr, "Profile field fallback must name a counter"))
            group.*(*to) = group.*(*from);
        return;
    }
    // Resets the member to its value in a default-constructed group. An optional field without a
    // fallback falls through to here and keeps what the profile held.
    if (field.load == eFieldLoad::FreshDefault)
    {
        static const Group fresh{};
        std::visit(
            [&](auto pointer)
            {
                if constexpr (!std::is_same_v<decltype(pointer), SCustomField>)
                    group.*pointer = fresh.*pointer;
            },
            field.member);
    }
}

// Reads the fields whose read order lies in [first, last], in read order then table order.
template <class Group>
void ReadTable(const json_spirit::mObject &object, const std::vector<SField<Group>> &fields, Group &group,
               SReadState &state, std::int32_t first = INT_MIN, std::int32_t last = INT_MAX)
{
    std::vector<const SField<Group> *> order;
    // Both bounds are inclusive, so a window of one order value reads exactly the rows that carry
    // it. Rows outside the window are not treated as missing.
    for (const SField<Group> &field : fields)
        if (field.load != eFieldLoad::WriteOnly && field.readOrder >= first && field.readOrder <= last)
            order.push_back(&field);
    // The sort must be stable, because rows that share a read order are promised to be read in
    // table order.
    std::stable_sort(order.begin(), order.end(),
                     [](const SField<Group> *a, const SField<Group> *b) { return a->readOrder < b->readOrder; });
    for (const SField<Group> *field : order)
    {
        if (const json_spirit::mValue *value = FindMember(object, field->key))
            ReadScalar(*value, field->key, field->member, group, state);
        else
            ReadMissing(fields, *field, group, state);
    }
}

template <class Group>
void WriteTable(json_spirit::Object &out, const std::vector<SField<Group>> &fields, const Group &group,
                SWriteState &state)
{
    for (const SField<Group> &field : fields)
    {
        std::visit(
            [&](auto pointer)
            {
                using tPointer = decltype(pointer);
                if constexpr (std::is_same_v<tPointer, SCustomField>)
                {
                    // A row without a write function is read but not written, which is how an
                    // older key stays readable without appearing in new documents.
                    if (pointer.write == nullptr)
                        return;
                    json_spirit::Value written = pointer.write(state, pointer.arg);
                    // A null value is the custom writer's way of leaving its member out
                    // altogether.
                    if (!written.is_null())
                        out.emplace_back(field.key, std::move(written));
                }
                else
                {
                    const auto &value = group.*pointer;
                    using T = std::remove_cvref_t<decltype(value)>;
                    if constexpr (std::is_same_v<T, std::int32_t>)
                    {
                        // For -1 the unsigned form writes 4294967295 and the signed form writes
                        // -1. The detour through uint32 stops the sign from spreading into the
                        // upper 32 bits.
                        if (field.writeUnsigned)
                            out.emplace_back(field.key, static_cast<std::uint64_t>(static_cast<std::uint32_t>(value)));
                        else
                            out.emplace_back(field.key, static_cast<std::int64_t>(value));
                    }
                    else if constexpr (std::is_same_v<T, std::set<std::string>> ||
                                       std::is_same_v<T, std::vector<std::string>>)
                        out.emplace_back(field.key, json_spirit::Array(value.begin(), value.end()));
                    else
                        out.emplace_back(field.key, value);
                }
            },
            field.member);
    }
}
} // namespace ProfileDocument::Table
