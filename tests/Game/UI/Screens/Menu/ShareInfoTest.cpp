/*
 * Checks what a shared replay hands out: its JSON description, its web address, and whether
 * sharing is available at all. The description is written and read back through the archive, while
 * the address and availability depend on process-wide settings, the allowed hosts and the share
 * sheet. Tests that change this shared state declare a reset object first, so its destructor
 * restores it for later tests.
 */
#include "Game/UI/Screens/Menu/ShareInfo.h"

#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/Definitions/Settings/ReplaySettings.h"
#include "Platform/Shared/Core.h"
#include "Serialization/JSONArchive.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace ShareInfoTestDetail
{
// Puts the sharing settings back as a fresh run has them.
struct SShareSettingsReset
{
    // Runs at scope exit, so the state is restored even when a failed ASSERT returns from the test
    // early. It does not touch sharing_text.
    ~SShareSettingsReset()
    {
        Replays::Settings::sharing_clan_enabled = false;
        Replays::Settings::sharing_select_enabled = false;
        Replays::Settings::sharing_copy_enabled = false;
        Replays::Settings::sharing_uri_base.clear();
        CVornSpecialEvents::SetAllowedURLHosts({});
        CCore::SetShareSheet(nullptr);
    }
};
}

using namespace ShareInfoTestDetail;

TEST(ShareInfo, TheJSONKeepsItsKeyOrderAndReadsBack)
{
    SShareInfo info;
    info.match_id = "m1";
    info.state = "finished";
    info.map = "Glade";
    info.rules_icon = "r";
    info.game_mode = "Assault";
    info.name_p1 = "Ann";
    // The bytes FF and FE never occur in valid UTF-8. The whole name is expected to become
    // "Player" in the JSON, rather than keeping its readable "B".
    info.name_p2 = std::string("B\xff\xfe", 3);
    info.loadout_p1 = {"IceTower"};
    info.hand_p2 = {3, 4};
    const std::string text = info.ToJSON();
    // The comparison is on exact text, so reordering the written fields fails here even if reading
    // still works. Lists left unset are still written, as [].
    EXPECT_EQ(text, R"({"version":1,"":{"match_id":"m1","state":"finished","map":"Glade","rules_icon":"r",)"
                    R"("game_mode":"Assault","tournament_id":"","name_p1":"Ann","name_p2":"Player",)"
                    R"("loadout_p1":["IceTower"],"loadout_p2":[],"hand_p1":[],"hand_p2":[3,4]}})");

    JSONArchive archive;
    archive.Load(text);
    // The version precedes the record in the text; it is read first and given to the archive
    // before ReadRecord runs.
    float version = 0.0f;
    archive >> version;
    archive.SetVersion(version);
    SShareInfo back;
    archive.ReadRecord(back);
    EXPECT_EQ(back.match_id, "m1");
    EXPECT_EQ(back.name_p2, "Player");
    EXPECT_EQ(back.loadout_p1, info.loadout_p1);
    EXPECT_EQ(back.hand_p2, info.hand_p2);
}

TEST(ShareInfo, TheAddressIsEncodedAndOnlyHttpsOnAnAllowedHost)
{
    SShareSettingsReset reset;
    CVornSpecialEvents::SetAllowedURLHosts({"a.b"});
    Replays::Settings::sharing_uri_base = "https://a.b/x/";
    // The slash and question mark in the id are escaped too, so the id stays one path segment and
    // cannot start a query.
    EXPECT_EQ(ReplaySharing::ShareURL("a b/c?d"), "https://a.b/x/a%20b%2Fc%3Fd");
    EXPECT_EQ(ReplaySharing::DisplayURL("https://a.b/x"), "a.b/x");
    EXPECT_EQ(ReplaySharing::DisplayURL("http://a.b/x"), "a.b/x");
    // The first base has an allowed host but plain http, the second has https but a host not on
    // the list: neither condition is enough alone.
    for (const char *base : {"http://a.b/x/", "https://other.host/x/", "zorbs://a.b/", ""})
    {
        SCOPED_TRACE(base);
        Replays::Settings::sharing_uri_base = base;
        EXPECT_EQ(ReplaySharing::ShareURL("m1"), "");
    }
}

TEST(ShareInfo, CanShareWithoutAClanOrAShareSheet)
{
    SShareSettingsReset reset;
    // No profile: no clan. The clan channel with a clan is covered where the game runs.
    struct SCase
    {
        bool clan, select, copy, sheet, expected;
    };
    // Copying suffices alone. The clan setting does nothing without a profile, and selecting needs
    // a share sheet as well, as the last two rows show: they differ in the sheet alone.
    for (const SCase &c : {SCase{false, false, false, false, false}, SCase{false, false, true, false, true},
                           SCase{true, false, false, false, false}, SCase{false, true, false, false, false},
                           SCase{false, true, false, true, true}})
    {
        Replays::Settings::sharing_clan_enabled = c.clan;
        Replays::Settings::sharing_select_enabled = c.select;
        Replays::Settings::sharing_copy_enabled = c.copy;
        // The empty std::function stands for a platform without a share sheet; the lambda merely
        // has to be present.
        CCore::SetShareSheet(c.sheet ? [](const std::string &, const std::string &) {} : std::function<void(const std::string &, const std::string &)>());
        EXPECT_EQ(ReplaySharing::CanShare(nullptr), c.expected) << c.clan << c.select << c.copy << c.sheet;
    }
}

TEST(ShareInfo, TheSharingKeysAreReadFromTheReplaySettings)
{
    SShareSettingsReset reset;
    json_spirit::mValue section;
    // The select key is left out on purpose: its setting must still be false after the read, while
    // the two keys given turn true.
    ASSERT_TRUE(json_spirit::read(R"({"sharing_clan_enabled": true, "sharing_copy_enabled": true,
        "sharing_uri_base": "https://a.b/r/", "sharing_text": "Watch this!"})",
                                  section));
    EXPECT_TRUE(Replays::Settings::ReadFromSKU(section.get_obj(), nullptr));
    EXPECT_TRUE(Replays::Settings::sharing_clan_enabled);
    EXPECT_FALSE(Replays::Settings::sharing_select_enabled);
    EXPECT_TRUE(Replays::Settings::sharing_copy_enabled);
    EXPECT_EQ(Replays::Settings::sharing_uri_base, "https://a.b/r/");
    EXPECT_EQ(Replays::Settings::sharing_text, "Watch this!");
    // Cleared by hand because the reset object leaves this setting alone.
    Replays::Settings::sharing_text.clear();
}
