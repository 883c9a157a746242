#pragma once

#include "Support/Match/MatchStateHash.h"

#include "Game/UI/Screens/Match/PanelAction.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SGameScreenPacket;

// How a headless match starts: everything a replay needs to build the same two sides.
struct SMatchStart
{
    std::string mapName = "Meadow";
    std::vector<std::string> modeFiles {"Default/Default.mode"}; // applied in order
    std::string rulesJson;          // extra rules layer (JSON object text); empty for none
    std::int32_t localSide = 0;     // the side the local player's controller drives
    std::vector<std::string> towers; // both players' tower loadout
    std::vector<std::string> powers; // both players' power loadout (the local side's power buttons)
    // Command list (under the source folder) the opponent plays from; empty: the opponent's side applies
    // the recording's received messages.
    std::string opponentCommands;
    // The opponent is the one the match screen makes for a match on this device (the built-in opponent): no
    // command list, no received messages; not recorded.
    bool builtInOpponent = false;
    std::uint32_t firstSeed = 7;          // a live run's seeds count up from here
    // Settings values the sides read: the empty-region sync of the local side.
    bool regionSync = false;
    float regionSyncInterval = 1.0f;
    std::int32_t regionSyncMinTowers = 4;
    // A relay settles the match's defeats, as online: a loss is claimed ("PD" sent) and final when the relay's
    // confirmation comes back among the received messages; needs an opponent that receives messages.
    bool relayedDefeats = false;
    // Open the match screen under the process's display metrics, as a device lays its boards out, instead of
    // the simulation's (where the boards are shown where they are simulated); not recorded.
    bool deviceDisplay = false;
    // A spectated match: the replay file (under the source folder) whose two streams play both sides through the
    // match screen's spectating entry, with no local side; the fields above but the map are then unused.
    std::string spectate;
    // The spectated match's id, from which the match draws its first seeds as every device and watcher of it
    // does; empty: a fixed id of the harness's.
    std::string spectateMatchId;
    // Changes to the match screen's packet before it opens (a test's ghost target); not recorded, so a
    // recording of such a start does not replay it.
    std::function<void(SGameScreenPacket &)> editPacket;
};

// One message of a match: a record the local side sent (its local command) or a raw message a side's
// controller received, at the step it was sent or applied in, in the order they happened.
struct SMatchMessage
{
    std::uint64_t step = 0;
    std::int32_t side = 0;
    bool received = false;
    // What the relay carries: a record, a defeat message ("PD") for it to settle, or its word that the opponent's
    // connection is gone for good ("DCD").
    enum class eKind : std::uint8_t
    {
        Record,
        Defeat,
        Gone,
    };
    std::string bytes; // a record's binary form; a defeat's: its reason and its lost flag; a notice's: none
    eKind kind = eKind::Record;
};

// One action of the local player, applied to the local side right after the step's sides have run:
// "build" places a tower of the type at the offset from the board's centre, "upgrade" upgrades the tower of
// the id on the path, "send" sends a wave of the Zorb set onto the opponent's side, "card" plays the Zorb card
// of the name onto the opponent's side, "ability" fires the ready manual weapon in a slot of a tower (path 1:
// of an aircraft; the slot in targetSide), "power" plays the power
// at the offset from the target side's board centre, "claim" claims a collectable by its id, "touch" hands a
// touch at the offset from the board's centre to the tower and aircraft managers, as the match HUD does,
// "panel" is an action of an in-game panel or menu (the sending panel, a battle card, an aircraft's path, the
// upgrade menu, a placement, a power button) as the match screen applied it between frames, applied again at
// the start of the first frame after its step.
struct SLocalCommand
{
    std::uint64_t step = 0;
    std::string action; // "build", "upgrade", "send", "card", "ability", "power", "claim" or "touch"
    // build: the tower type's name; send: the Zorb set's name; card: the card's name; power: the power's name
    std::string tower;
    float x = 0.0f;     // build, power, touch
    float y = 0.0f;
    std::int32_t towerId = 0;     // upgrade, ability
    std::int32_t path = 0;        // upgrade: 0 or 1; ability: 1 for an aircraft
    std::int32_t targetSide = 0;  // power: 0 or 1; ability: the weapon slot
    std::uint64_t collectable = 0; // claim
    std::int32_t touchMode = 0;    // touch
    bool released = false;         // touch: a released touch, at its release point
    SPanelAction panel {};         // panel
    // Not recorded: a queued panel action's point `a` (and a patrol's `b`) is an offset from the local board's
    // centre (a fixture's), made absolute when it is applied; the recording keeps the absolute points.
    bool fromBoardCentre = false;
};

// Both sides' hashes after a step, as a recording carries them.
struct SRecordedHashes
{
    std::uint64_t step = 0;
    std::array<SSideHash, 2> sides;
};

// What the spectator did before a frame of a spectated match: a playback speed (the HUD's speed and pause
// buttons: 0 holds it) or a restart of both streams, which opens the match screen again from its first step.
struct SPlaybackChange
{
    std::size_t frame = 0; // applied before this frame (0: the first frame run)
    bool restart = false;
    float speed = 1.0f;
};

// A whole match: the start, every seed drawn in order, the frames (steps each ran), the local commands, the
// messages and, every hashEvery steps, both sides' hashes (0: none), which a replay checks itself against.
struct SMatchRecording
{
    static constexpr std::uint32_t kDefaultHashEvery = 30;

    SMatchStart start;
    std::vector<std::uint32_t> seeds;
    std::vector<std::int32_t> frames;
    std::vector<SMatchMessage> messages;
    std::vector<SLocalCommand> commands;
    std::uint32_t hashEvery = kDefaultHashEvery;
    std::vector<SRecordedHashes> hashes;
    // Spectated: the playback changes in frame order; a frame then holds the steps of frame time it was given,
    // and hashes count the steps run since the start across restarts.
    std::vector<SPlaybackChange> playback;
};

// Text form, one item a line:
//   zgrec 1
//   metrics <width> <height> <content scale bits, hex>
//   spectate <replay file> [<match id>] | speed <frame> <factor bits, hex> | restart <frame>
//   map <name> | mode <file> | rules <json> | local <side> | tower <name> | power <name> | opponent <commands file>
//   first <seed> | sync <0|1> <interval bits, hex> <min towers> | hashes <every N steps> | defeats relay
//   seed <value> | frame <steps> [<frames of that many steps>]
//   sent <step> <side> <hex bytes, - for none> [PD|GONE] | received <step> <side> <hex bytes, - for none> [PD|GONE]
//     (PD: a defeat message, two bytes; GONE: the relay's notice that the opponent left, no bytes)
//   command <step> build <tower> <x bits, hex> <y bits, hex> | command <step> upgrade <tower id> <path>
//   command <step> send <Zorb set> | command <step> card <card> | command <step> power <power> <x bits> <y bits> <target side>
//   command <step> ability <tower id> <slot> <aircraft 0|1> | command <step> claim <collectable id> | command <step> touch <x bits> <y bits> <mode> <released 0|1>
//   command <step> panel <kind> <name, hex, - for none> <camo 0|1> <regen 0|1> <slot> <tower id> <target side>
//     <a.x bits> <a.y bits> <b.x bits> <b.y bits> <restart cooldown 0|1> <value> <other id> <level 0> <level 1>
//     <past mask 0|1> (the last five may be left out: all 0)
//   hash <step> <side 0's parts> <side 1's parts> (hexadecimal, as FormatStepHashes writes them)
//   end
std::string WriteRecording(const SMatchRecording &recording);
// Checks every line (known item, counts and lengths in range, steps inside the recorded frames, the fixed
// metrics of this build) before it is kept; false with the reason on the first bad line.
bool ReadRecording(const std::string &text, SMatchRecording &recording, std::string &error);
