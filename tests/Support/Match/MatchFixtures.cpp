#include "Support/Match/MatchFixtures.h"

bool MatchFixture(const std::string &name, SMatchStart &start, std::vector<SLocalCommand> *commands)
{
    start = SMatchStart();
    if (commands != nullptr)
        commands->clear();
    if (name == "command_list" || name == "local_actions")
    {
        start.rulesJson = R"({"Rules":{"LoseLivesGracePeriod":40,"LoseLivesTimer":1,"LoseLivesAmount":5}})";
        start.towers = {"ZadiDaviv"};
        start.opponentCommands = "tests/Data/Match/Opponent.json";
    }
    else if (name == "new_player_opponent")
    {
        // The recorded opponent of a new player's first matches: the guest, with its loadout.
        start.localSide = 1;
        start.towers = {"ZadiDaviv", "RodaReraru"};
        start.opponentCommands = "tests/Data/Match/Opponent.json";
    }
    else
    {
        return false;
    }
    if (name == "local_actions" && commands != nullptr)
        *commands = {
            {60, "build", "ZadiDaviv", 60.0f, -50.0f},
            {120, "build", "ZadiDaviv", 20.0f, 30.0f},
            {300, "upgrade", "", 0.0f, 0.0f, 1, 0},
            {600, "send", "RedGroup1"},
            {900, "power", "TowerPower_Boost", 0.0f, 0.0f, 0, 0, 0},
            {1200, "upgrade", "", 0.0f, 0.0f, 2, 1},
            {1500, "send", "BlueSpaced1"},
            {1800, "card", "2"},
        };
    if (name == "new_player_opponent" && commands != nullptr)
        *commands = {
            {90, "build", "ZadiDaviv", -60.0f, -50.0f},
            {240, "build", "RodaReraru", 20.0f, 30.0f},
            {420, "upgrade", "", 0.0f, 0.0f, 1, 0},
            {700, "send", "RedGroup1"},
            {1500, "upgrade", "", 0.0f, 0.0f, 2, 1},
            {1900, "send", "BlueSpaced1"},
        };
    return true;
}

std::vector<std::string> MatchFixtureNames()
{
    return {"command_list"};
}
