/*
 * Gives the document tests a repeatable profile and a loop for checking how edited saves load.
 * MakeProfile fixes the version, clocks and counter block; SaveText and Parse turn a profile into
 * a JSON object that can be edited, and Write turns it back into text. FreshDocument chains these
 * steps, and RunCases applies each edit to its own copy before loading it into a second, new
 * profile. The profiles share nothing but the tower name table, so one case cannot affect the
 * next.
 */
#pragma once

// Helpers of the profile document tests: profiles at a chosen version, documents saved and edited.
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Profile/ProfileDocument.h"
#include "PlayerProfileTestSupport.h"
#include "SaveModuleTestAccess.h"
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ProfileDocumentTests
{
inline constexpr std::int32_t kVersion630 = 60300;
inline constexpr std::int32_t kVersion700 = 70000;
// Bit 60 alone. The cast comes first because a plain int 1 could not be shifted that far.
inline constexpr std::uint64_t kUnnamedTower = std::uint64_t{1} << 60;
// The wall clock of the test profiles (2026-12-18 08:00:00 UTC) and their server clock.
inline constexpr std::int64_t kDocumentLocalMS = 1797580800000;
inline constexpr std::int64_t kDocumentServerMS = 1797580800500;
inline constexpr CSaveModule::tCounterBlock kDocumentCounterBlock = {0x10, 0x32, 0x54, 0x76, 0x98, 0xba, 0xdc, 0xfe,
                                                                     0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};

// Built once, on first use, and kept until the program ends, so the pointer MakeProfile hands to a
// profile stays valid for as long as that profile lives.
inline const CFlagStringConvertor &TowerNames()
{
    static const CFlagStringConvertor names = []
    {
        CFlagStringConvertor built;
        FlagNames::RegisterTowerTables(built);
        return built;
    }();
    return names;
}

inline std::unique_ptr<CPlayerProfileV1> MakeProfile(std::int32_t version = kVersion630)
{
    auto profile = std::make_unique<CPlayerProfileV1>();
    SPlayerProfileSystems systems;
    systems.appVersion = version;
    systems.towerNames = &TowerNames();
    profile->SetSystemPointers(nullptr, systems);
    profile->SetClocks(PlayerProfileTests::FixedProfileClocks(kDocumentLocalMS, kDocumentServerMS));
    // With the counter block pinned, the power tree record does not vary through its counter from
    // one save to the next.
    CSaveModuleTestAccess::FixCounterBlock(profile->m_powerTrees, kDocumentCounterBlock);
    return profile;
}

inline std::string SaveText(CPlayerProfileV1 &profile)
{
    json_spirit::Object document;
    // EXPECT does not stop the helper: after a failed write the test is marked failed and the text
    // holds whatever was written so far.
    EXPECT_TRUE(profile.WriteDocument(document));
    return json_spirit::write(json_spirit::Value(document));
}

inline json_spirit::mObject Parse(const std::string &text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value));
    // Text that fails to parse or whose root is not an object gives an empty object, so get_obj is
    // not called on the wrong type.
    return value.type() == json_spirit::obj_type ? value.get_obj() : json_spirit::mObject();
}

inline std::string Write(const json_spirit::mObject &document)
{
    return json_spirit::write(json_spirit::mValue(document));
}

// A saved fresh profile's document with the digest removed, so that edits load.
inline json_spirit::mObject FreshDocument()
{
    auto profile = MakeProfile();
    json_spirit::mObject document = Parse(SaveText(*profile));
    document["Items"].get_obj().erase("StreamID");
    return document;
}

// One table case: an edit of a fresh document, whether it loads, and what the profile then holds.
struct Case
{
    // Both before and check may be left empty and are then skipped; edit has to be set, because
    // RunCases calls it without testing it.
    const char *name;
    std::function<void(CPlayerProfileV1 &)> before;
    std::function<void(json_spirit::mObject &)> edit;
    bool loads;
    std::function<void(const CPlayerProfileV1 &)> check;
};

inline void RunCases(const std::vector<Case> &cases)
{
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        json_spirit::mObject document = FreshDocument();
        c.edit(document);
        auto profile = MakeProfile();
        if (c.before)
            c.before(*profile);
        // The edit was made on a document saved by another profile, so what check sees comes from
        // before and this load alone.
        EXPECT_EQ(profile->LoadDocumentText(Write(document)), c.loads);
        if (c.check)
            c.check(*profile);
    }
}

// A missing key is inserted as a null value by operator[], and get_obj then throws, so key has to
// name an existing object.
inline json_spirit::mObject &Member(json_spirit::mObject &document, const char *key) { return document[key].get_obj(); }

inline json_spirit::mArray Strings(std::initializer_list<const char *> texts)
{
    json_spirit::mArray array;
    for (const char *text : texts)
        array.emplace_back(std::string(text));
    return array;
}
} // namespace ProfileDocumentTests
