#include "Support/Match/MatchFixtures.h"

#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Towers/BaseTower.h"

namespace
{
// A fixture's panel action at its step; its point is an offset from the local board's centre.
SLocalCommand FixturePanel(std::uint64_t step, SPanelAction::eKind kind, std::uint32_t towerId, std::int32_t value,
                           const char *name = "", CVec2 a = CVec2())
{
    SLocalCommand command;
    command.step = step;
    command.action = "panel";
    command.fromBoardCentre = a.x != 0.0f || a.y != 0.0f; // (0, 0): the action has no point
    command.panel.kind = kind;
    command.panel.towerId = towerId;
    command.panel.value = value;
    command.panel.name = name;
    command.panel.a = a;
    return command;
}
} // namespace

bool MatchFixture(const std::string &name, SMatchStart &start, std::vector<SLocalCommand> *commands)
{
    start = SMatchStart();
    if (commands != nullptr)
        commands->clear();
    if (name == "command_list" || name == "local_actions" || name == "card_tower")
    {
        start.rulesJson = R"({"Rules":{"LoseLivesGracePeriod":15,"LoseLivesTimer":1,"LoseLivesAmount":5}})";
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
    if (name == "card_tower")
    {
        // A card match from the program's default deck, its hand forced to the deck's first five cards.
        start.rulesJson = R"({"Rules":{"LoseLivesGracePeriod":15,"LoseLivesTimer":1,"LoseLivesAmount":5,)"
                          R"("UseCards":true,"UseDefaultDeck":true,"ForceStartingHand":true}})";
        start.towers.push_back("RodaReraru");
        if (commands != nullptr)
        {
            // Slot 0 holds card "0" (a Roda Reraru), slot 1 card "1" (a Zadi Daviv with two upgrades on its
            // first path), slot 4 card "5" (Blue Zorbs); a played slot takes the next card.
            using eKind = SPanelAction::eKind;
            const auto play = [](std::uint64_t step, eKind kind, std::int32_t slot, const char *card, CVec2 a) {
                SLocalCommand command = FixturePanel(step, kind, 0, 0, card, a);
                command.panel.slot = slot;
                return command;
            };
            *commands = {play(90, eKind::CardTower, 0, "0", CVec2(60.0f, -50.0f)),
                         play(1500, eKind::CardTower, 1, "1", CVec2(30.0f, 40.0f)),
                         play(2400, eKind::CardZorbs, 4, "5", CVec2())};
        }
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
    if (name == "local_actions")
    {
        // The menus', placements' and power buttons' actions, with the ids the match gives its towers, at steps
        // that end a frame at one and at six steps a frame (a replay applies them between frames).
        start.towers.insert(start.towers.end(), {"RodaReraru", "ZoziRavud"});
        start.powers = {"EconomyPower_CashInjection"};
        using eKind = SPanelAction::eKind;
        constexpr std::uint32_t kPlaced = 4;
        constexpr std::uint32_t kPad = 5;
        constexpr std::uint32_t kAircraft = 6;
        if (commands != nullptr)
        {
            SLocalCommand redeploy = FixturePanel(2130, eKind::Redeploy, kAircraft, 0, "", CVec2(32.0f, 30.0f));
            redeploy.panel.otherId = 2;
            redeploy.panel.restartCooldown = true;
            commands->insert(commands->end(),
                             {FixturePanel(1902, eKind::PlaceTower, 0, 200, "RodaReraru", CVec2(-80.0f, -130.0f)),
                              FixturePanel(1932, eKind::UpgradeTower, kPlaced, 0),
                              FixturePanel(1962, eKind::TargetMode, kPlaced,
                                           static_cast<std::int32_t>(CBaseTower::kTargetStrong)),
                              FixturePanel(1986, eKind::ManualTarget, kPlaced, 0, "", CVec2(10.0f, 80.0f)),
                              FixturePanel(1992, eKind::PlaceTower, 0, 1600, "ZoziRavud", CVec2(-60.0f, 40.0f)),
                              FixturePanel(2022, eKind::PlayPower, 0, 0, "EconomyPower_CashInjection"),
                              FixturePanel(2052, eKind::FlightPath, kAircraft, 2),
                              FixturePanel(2100, eKind::RedeployHold, kAircraft, 0), redeploy,
                              FixturePanel(2208, eKind::PowerTower, 0, 40, "ZadiDaviv", CVec2(30.0f, -130.0f)),
                              FixturePanel(2304, eKind::FlightMode, kAircraft,
                                           static_cast<std::int32_t>(CAircraft::kLockInPlace)),
                              FixturePanel(2400, eKind::SellTower, kPlaced, 0),
                              FixturePanel(2430, eKind::SellTower, kPad, 0)});
        }
    }
    return true;
}

std::vector<std::string> MatchFixtureNames()
{
    return {"command_list"};
}
