#include "Support/Match/MatchFixtures.h"

bool MatchFixture(const std::string &name, SMatchStart &start)
{
    start = SMatchStart();
    if (name == "command_list")
    {
        start.rulesJson = R"({"Rules":{"LoseLivesGracePeriod":40,"LoseLivesTimer":1,"LoseLivesAmount":5}})";
        start.towers = {"ZadiDaviv"};
        start.opponentCommands = "tests/Data/Match/Opponent.json";
        return true;
    }
    return false;
}

std::vector<std::string> MatchFixtureNames()
{
    return {"command_list"};
}
