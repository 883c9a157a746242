/*
 * Writes a match recording as line-based text and reads it back. WriteRecording puts out the start
 * settings and seeds, then the frames, with messages, commands and hashes placed after the frames
 * whose steps they belong to. ReadRecording checks one line at a time and stops at the first bad
 * one. Both keep a running sum of the frames' steps, which ties an entry to its place in the text,
 * so an entry has to follow its frames. Floats travel as bit patterns and come back exactly. The
 * helpers ahead of the two functions convert and check single words and the panel commands.
 */
#include "Support/Match/MatchRecording.h"

#include "Game/Match/Maps/SimulationMetrics.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cinttypes>
#include <cstdio>
#include <limits>
#include <sstream>

namespace
{
// 1048576 characters, ample for the longest message: its 65536 bytes take 131072 hex digits.
constexpr std::size_t kMaxLine = 1u << 20;
// Applied twice by ReadRecording: to the number of lines, and to the number of frames that the run
// lengths expand to.
constexpr std::size_t kMaxItems = 1u << 22;      // seeds, frames, messages, names
constexpr float kMaxPlaybackSpeed = 100.0f;       // a spectated match's playback speed factor
constexpr std::size_t kMaxMessageBytes = 1u << 16; // a record's binary form
constexpr std::int32_t kMaxStepsPerFrame = 6;

std::string Hex(const std::string &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // The bytes are taken as unsigned, as a negative char would give a negative index into digits.
    // The byte 0xa7 gives 10 and 7, written "a7".
    for (unsigned char byte : bytes)
    {
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

// Gives -1 for a character that is no digit. Upper-case letters count as such, since Hex writes
// lower case.
int Digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool FromHex(const std::string &text, std::string &bytes)
{
    // The even length makes the read of text[i + 1] below valid, and the size limit comes before
    // the memory is reserved.
    if (text.size() % 2 != 0 || text.size() / 2 > kMaxMessageBytes)
        return false;
    bytes.clear();
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2)
    {
        const int high = Digit(text[i]);
        const int low = Digit(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes += static_cast<char>(high * 16 + low);
    }
    return true;
}

// The whole text has to be the number: std::from_chars skips no blanks, takes no plus sign and
// reports a value out of range, and the end check refuses "12x". In that last case value has
// already become 12, so callers must not use it after a false result.
template <class T> bool Number(const std::string &text, T &value, int base = 10)
{
    const char *end = text.data() + text.size();
    const auto [ptr, problem] = std::from_chars(text.data(), end, value, base);
    return problem == std::errc() && ptr == end;
}

// Takes exactly eight hex digits, so "3f800000" gives 1.0. The bits of a NaN or an infinity pass
// too; a caller that needs a finite number has to test for it.
bool FloatBits(const std::string &text, float &value)
{
    std::uint32_t bits = 0;
    if (text.size() != 8 || !Number(text, bits, 16))
        return false;
    value = std::bit_cast<float>(bits);
    return true;
}

// Padded to eight digits because FloatBits refuses any other length: 0.0 becomes "00000000".
std::string Bits(float value)
{
    char word[16];
    std::snprintf(word, sizeof(word), "%08" PRIx32, std::bit_cast<std::uint32_t>(value));
    return word;
}

// One more than the 19 words of the longest command, so a line with a word too many is noticed and
// not silently cut to a valid length.
constexpr std::size_t kMaxCommandWords = 20;
constexpr std::size_t kShortPanelCommandWords = 14; // before the tower, aircraft, placement and power actions
constexpr std::size_t kPanelCommandWords = 19;
constexpr std::int32_t kMaxWeaponSlot = 64;
constexpr std::size_t kMaxPanelNameBytes = 256;
constexpr std::int32_t kPanelHandSlots = 5; // a side's hand

bool ReadFlag(const std::string &text, bool &flag)
{
    std::int32_t value = 0;
    if (!Number(text, value) || (value != 0 && value != 1))
        return false;
    flag = value == 1;
    return true;
}

// The point may be partly written when this returns false.
bool ReadPoint(const std::string &x, const std::string &y, CVec2 &point)
{
    return FloatBits(x, point.x) && FloatBits(y, point.y) && std::isfinite(point.x) && std::isfinite(point.y);
}

// Clearing the lowest set bit must leave nothing: 8 & 7 is 0 and passes, 12 & 11 is 8 and fails.
// Zero would pass that test as well, hence the check for a positive value first.
bool IsSingleBit(std::int32_t value, std::int32_t highest)
{
    return value > 0 && value <= highest && (value & (value - 1)) == 0;
}

// The kind's own range of the panel action's value, ids, levels and path flag (what the kind does not use
// stays 0).
bool PanelFieldsInRange(const SPanelAction &panel)
{
    using eKind = SPanelAction::eKind;
    const std::int32_t value = panel.value;
    // A kind without a case below keeps this rule, so a new kind that uses value needs its own
    // case or its commands are refused.
    bool valueOk = value == 0;
    switch (panel.kind)
    {
    case eKind::UpgradeTower:
    case eKind::SwitchHand:
    case eKind::PlayPower:
        valueOk = value == 0 || value == 1;
        break;
    case eKind::TargetMode:
        // One of the sixteen single bits from 1 to 32768; a combination such as 3 is refused.
        valueOk = IsSingleBit(value, 1 << 15);
        break;
    case eKind::FlightPath:
        valueOk = value >= 0 && value <= 2;
        break;
    case eKind::FlightMode:
        valueOk = IsSingleBit(value, 32);
        break;
    case eKind::Redeploy:
    case eKind::RedeployHold:
        // Here -1 is accepted besides the slots from 0 to 64, unlike for the ability kinds below.
        valueOk = value >= -1 && value <= kMaxWeaponSlot;
        break;
    case eKind::UseAbility:
    case eKind::UseAircraftAbility:
        valueOk = value >= 0 && value <= kMaxWeaponSlot;
        break;
    case eKind::PlaceTower:
        valueOk = value >= 0 && value <= SPanelAction::kMaxPrice;
        break;
    case eKind::PowerTower:
        valueOk = value >= -1 && value <= SPanelAction::kMaxPrice;
        break;
    default:
        break;
    }
    const bool usesOtherId = panel.kind == eKind::Redeploy || panel.kind == eKind::PlayPower;
    const bool placing = panel.kind == eKind::PlaceTower || panel.kind == eKind::PowerTower;
    // For a kind that places nothing the upper limit is 0 too, so both levels must be exactly 0.
    for (const std::int32_t level : panel.levels)
        if (level < 0 || level > (placing ? SPanelAction::kMaxLevel : 0))
            return false;
    // The names that become file names or table look-ups.
    const bool named = panel.kind == eKind::SendSet || placing || panel.kind == eKind::PlayPower ||
                       panel.kind == eKind::SandboxSpawn;
    // The other kinds may carry a name that is not plain; for them ReadPanelCommand's length and
    // hex checks are all that applies.
    const bool plainName = !named || SPanelAction::IsPlainName(panel.name);
    return valueOk && (usesOtherId || panel.otherId == 0) && (placing || !panel.pastMask) && plainName;
}

// The words after "command <step> panel", each checked against its range.
bool ReadPanelCommand(const std::vector<std::string> &all, SPanelAction &panel)
{
    // The words at 0 and 1 are the step and the action, so the panel's own start at 2. The kind is
    // tested as a plain number before it is cast to the enum.
    std::int32_t kind = -1;
    if ((all.size() != kPanelCommandWords && all.size() != kShortPanelCommandWords) || !Number(all[2], kind) ||
        !SPanelAction::IsKind(kind))
        return false;
    panel.kind = static_cast<SPanelAction::eKind>(kind);
    // An empty name is written as "-", since an empty word would vanish when the line is split and
    // shift those after it. The limit of 256 bytes is 512 hex digits.
    if (all[3] != "-" && (all[3].size() > 2 * kMaxPanelNameBytes || !FromHex(all[3], panel.name) || panel.name.empty()))
        return false;
    // The 12 words from the kind to the restart flag are in both lengths, which with the step and
    // the action makes 14.
    const bool common =
        ReadFlag(all[4], panel.camo) && ReadFlag(all[5], panel.regen) && Number(all[6], panel.slot) &&
        panel.slot >= 0 && panel.slot < kPanelHandSlots && Number(all[7], panel.towerId) &&
        Number(all[8], panel.targetSide) && (panel.targetSide == 0 || panel.targetSide == 1) &&
        ReadPoint(all[9], all[10], panel.a) && ReadPoint(all[11], all[12], panel.b) &&
        ReadFlag(all[13], panel.restartCooldown);
    if (!common)
        return false;
    // The long form adds five words, 14 to 18. In the short form these fields keep what panel held
    // on entry.
    if (all.size() == kPanelCommandWords &&
        (!Number(all[14], panel.value) || !Number(all[15], panel.otherId) || !Number(all[16], panel.levels[0]) ||
         !Number(all[17], panel.levels[1]) || !ReadFlag(all[18], panel.pastMask)))
        return false;
    // Done last because the ranges depend on the kind and on fields from both groups; a short
    // command goes through it as well.
    return PanelFieldsInRange(panel);
}

// Names are single words of printable characters.
bool IsName(const std::string &text)
{
    if (text.empty() || text.size() > 256)
        return false;
    for (unsigned char c : text)
    {
        // Leaves the codes 0x21 to 0x7e, so a name can hold neither a blank nor a line break that
        // would split it on reading.
        if (c <= ' ' || c >= 0x7f)
            return false;
    }
    return true;
}

// The suffix of a message line that is no record.
const char *KindSuffix(SMatchMessage::eKind kind)
{
    switch (kind)
    {
    case SMatchMessage::eKind::Defeat:
        return " PD";
    case SMatchMessage::eKind::Gone:
        return " GONE";
    case SMatchMessage::eKind::Record:
        break;
    }
    return "";
}
} // namespace

// Nothing is checked here: names must be single words and the rules a single line, or
// ReadRecording will refuse the text.
std::string WriteRecording(const SMatchRecording &recording)
{
    const SMatchStart &start = recording.start;
    std::ostringstream out;
    out << "zgrec 1\n";
    // The metrics go in so that ReadRecording can refuse a recording made with different ones.
    out << "metrics " << SimulationMetrics::kLogicalWidth << ' ' << SimulationMetrics::kLogicalHeight << ' '
        << Bits(SimulationMetrics::kContentScale) << '\n';
    out << "map " << start.mapName << '\n';
    for (const std::string &mode : start.modeFiles)
        out << "mode " << mode << '\n';
    // Optional settings get no line when empty, as the reader refuses the key with nothing behind
    // it.
    if (!start.rulesJson.empty())
        out << "rules " << start.rulesJson << '\n';
    out << "local " << start.localSide << '\n';
    for (const std::string &tower : start.towers)
        out << "tower " << tower << '\n';
    for (const std::string &power : start.powers)
        out << "power " << power << '\n';
    if (!start.opponentCommands.empty())
        out << "opponent " << start.opponentCommands << '\n';
    // The match id is written just behind a spectate name; without that name it is left out.
    if (!start.spectate.empty())
        out << "spectate " << start.spectate << (start.spectateMatchId.empty() ? "" : " ")
            << start.spectateMatchId << '\n';
    // The list must be in frame order. Equal frames are fine, so a restart and a speed change can
    // share one.
    for (const SPlaybackChange &change : recording.playback)
    {
        if (change.restart)
            out << "restart " << change.frame << '\n';
        else
            out << "speed " << change.frame << ' ' << Bits(change.speed) << '\n';
    }
    out << "first " << start.firstSeed << '\n';
    out << "sync " << (start.regionSync ? 1 : 0) << ' ' << Bits(start.regionSyncInterval) << ' '
        << start.regionSyncMinTowers << '\n';
    if (start.relayedDefeats)
        out << "defeats relay\n";
    out << "hashes " << recording.hashEvery << '\n';
    for (std::uint32_t seed : recording.seeds)
        out << "seed " << seed << '\n';
    // Messages go after the frame whose steps they belong to, so the file reads in match order.
    std::size_t next = 0;
    // Each of the three lists has its own position and must be sorted by step: a loop below stops
    // at the first entry past lastStep, so one late entry holds back those behind it.
    std::size_t nextCommand = 0;
    std::size_t nextHash = 0;
    std::uint64_t stepsSoFar = 0;
    auto flushUpTo = [&](std::uint64_t lastStep) {
        for (; next < recording.messages.size() && recording.messages[next].step <= lastStep; ++next)
        {
            const SMatchMessage &message = recording.messages[next];
            out << (message.received ? "received " : "sent ") << message.step << ' ' << message.side << ' '
                << (message.bytes.empty() ? std::string("-") : Hex(message.bytes)) << KindSuffix(message.kind)
                << '\n';
        }
        for (; nextCommand < recording.commands.size() && recording.commands[nextCommand].step <= lastStep;
             ++nextCommand)
        {
            const SLocalCommand &command = recording.commands[nextCommand];
            out << "command " << command.step << ' ' << command.action << ' ';
            // The words and their order for each action have to match the branch of that action in
            // ReadRecording.
            if (command.action == "build")
                out << command.tower << ' ' << Bits(command.x) << ' ' << Bits(command.y) << '\n';
            else if (command.action == "send" || command.action == "card")
                out << command.tower << '\n';
            else if (command.action == "power")
                out << command.tower << ' ' << Bits(command.x) << ' ' << Bits(command.y) << ' ' << command.targetSide
                    << '\n';
            else if (command.action == "claim")
                out << command.collectable << '\n';
            else if (command.action == "ability")
                out << command.towerId << ' ' << command.targetSide << ' ' << command.path << '\n';
            else if (command.action == "touch")
                out << Bits(command.x) << ' ' << Bits(command.y) << ' ' << command.touchMode << ' '
                    << (command.released ? 1 : 0) << '\n';
            else if (command.action == "panel")
            {
                // Writes 17 words, which with the step and the action make the long form of 19.
                const SPanelAction &panel = command.panel;
                out << static_cast<std::int32_t>(panel.kind) << ' ' << (panel.name.empty() ? "-" : Hex(panel.name))
                    << ' ' << (panel.camo ? 1 : 0) << ' ' << (panel.regen ? 1 : 0) << ' ' << panel.slot << ' '
                    << panel.towerId << ' ' << panel.targetSide << ' ' << Bits(panel.a.x) << ' ' << Bits(panel.a.y)
                    << ' ' << Bits(panel.b.x) << ' ' << Bits(panel.b.y) << ' ' << (panel.restartCooldown ? 1 : 0)
                    << ' ' << panel.value << ' ' << panel.otherId << ' ' << panel.levels[0] << ' ' << panel.levels[1]
                    << ' ' << (panel.pastMask ? 1 : 0) << '\n';
            }
            else
                out << command.towerId << ' ' << command.path << '\n';
        }
        for (; nextHash < recording.hashes.size() && recording.hashes[nextHash].step <= lastStep; ++nextHash)
            out << "hash " << FormatStepHashes(recording.hashes[nextHash].step, recording.hashes[nextHash].sides)
                << '\n';
    };
    // Runs of frames of equal steps share a line.
    for (std::size_t frame = 0; frame < recording.frames.size();)
    {
        // Frames of 2, 2 and 1 steps become "frame 2 2" and "frame 1". Entries up to step 4 follow
        // the first line and those of step 5 the second, so an entry inside a run comes after the
        // whole run.
        const std::int32_t steps = recording.frames[frame];
        std::size_t run = 1;
        while (frame + run < recording.frames.size() && recording.frames[frame + run] == steps)
            ++run;
        out << "frame " << steps;
        if (run > 1)
            out << ' ' << run;
        out << '\n';
        frame += run;
        stepsSoFar += static_cast<std::uint64_t>(steps) * run;
        flushUpTo(stepsSoFar);
    }
    // Puts out entries past the last frame's steps, as the hashes of a spectated match can be, and
    // everything when there are no frames.
    flushUpTo(std::numeric_limits<std::uint64_t>::max());
    out << "end\n";
    return out.str();
}

// On failure the recording is reset to its default and error holds the line number and the reason;
// on success error is empty.
bool ReadRecording(const std::string &text, SMatchRecording &recording, std::string &error)
{
    recording = SMatchRecording();
    // Mode lines are appended, so modes that a default start brings along would stay in front of
    // the recorded ones.
    recording.start.modeFiles.clear();
    std::size_t lineStart = 0;
    std::size_t number = 0;
    std::size_t items = 0;
    std::uint64_t stepsSoFar = 0;
    std::uint64_t lastMessageStep = 0;
    bool headerSeen = false;
    bool metricsSeen = false;
    bool ended = false;
    auto fail = [&](const std::string &why) {
        error = "line " + std::to_string(number) + ": " + why;
        recording = SMatchRecording();
        return false;
    };
    while (lineStart < text.size())
    {
        ++number;
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        if (lineEnd - lineStart > kMaxLine)
            return fail("line too long");
        const std::string line = text.substr(lineStart, lineEnd - lineStart);
        // Steps over the line break, so a final one starts no extra empty line, and a last line
        // without one ends the loop too.
        lineStart = lineEnd + 1;
        // Even a blank line after "end" is refused.
        if (ended)
            return fail("text after end");
        if (++items > kMaxItems)
            return fail("too many items");
        const std::size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        std::istringstream words(rest);
        std::vector<std::string> fields;
        // Keeping a fourth word makes a line with one word too many fail the counts of one to
        // three. Commands and hashes are longer and split rest themselves.
        for (std::string word; words >> word && fields.size() < 4;)
            fields.push_back(word);
        // Splitting hides doubled blanks, so they are looked for in rest.
        auto count = [&](std::size_t wanted) { return fields.size() == wanted && rest.find("  ") == std::string::npos; };

        if (!headerSeen)
        {
            if (line != "zgrec 1")
                return fail("not a match recording of version 1");
            headerSeen = true;
            continue;
        }
        SMatchStart &start = recording.start;
        if (key == "metrics")
        {
            std::int32_t width = 0;
            std::int32_t height = 0;
            float scale = 0.0f;
            if (!count(3) || !Number(fields[0], width) || !Number(fields[1], height) || !FloatBits(fields[2], scale))
                return fail("bad metrics");
            // The scale is compared by its bits, with no tolerance for rounding.
            if (width != SimulationMetrics::kLogicalWidth || height != SimulationMetrics::kLogicalHeight ||
                std::bit_cast<std::uint32_t>(scale) != std::bit_cast<std::uint32_t>(SimulationMetrics::kContentScale))
                return fail("recorded with other simulation metrics");
            metricsSeen = true;
        }
        else if (key == "map" || key == "mode" || key == "tower" || key == "power" || key == "opponent" ||
                 key == "spectate")
        {
            // A spectated match may name its match id after the file.
            const bool withId = key == "spectate" && count(2);
            // One of the counts has to hold before fields[0] is read. A leading slash and ".." are
            // refused, while a slash inside the name is allowed, unlike in the commands' tower
            // names.
            if ((!count(1) && !withId) || !IsName(fields[0]) || fields[0].find("..") != std::string::npos ||
                fields[0][0] == '/' || (withId && !IsName(fields[1])))
                return fail("bad " + key + " name");
            if (withId)
                start.spectateMatchId = fields[1];
            // A repeated map, opponent or spectate line replaces the earlier one; modes, towers
            // and powers add up in file order.
            if (key == "map")
                start.mapName = fields[0];
            else if (key == "mode")
                start.modeFiles.push_back(fields[0]);
            else if (key == "tower")
                start.towers.push_back(fields[0]);
            else if (key == "power")
                start.powers.push_back(fields[0]);
            else if (key == "spectate")
                start.spectate = fields[0];
            else
                start.opponentCommands = fields[0];
        }
        else if (key == "rules")
        {
            // Just the outer braces are checked here; the JSON between them is not parsed. It is
            // taken from rest because it may contain blanks.
            if (rest.empty() || rest.front() != '{' || rest.back() != '}')
                return fail("rules are no JSON object");
            start.rulesJson = rest;
        }
        else if (key == "local")
        {
            if (!count(1) || !Number(fields[0], start.localSide) || start.localSide < 0 || start.localSide > 1)
                return fail("bad local side");
        }
        else if (key == "first" || key == "seed")
        {
            std::uint32_t value = 0;
            if (!count(1) || !Number(fields[0], value))
                return fail("bad " + key);
            if (key == "first")
                start.firstSeed = value;
            else
                recording.seeds.push_back(value);
        }
        else if (key == "defeats")
        {
            if (!count(1) || fields[0] != "relay")
                return fail("bad defeats");
            start.relayedDefeats = true;
        }
        else if (key == "speed" || key == "restart")
        {
            SPlaybackChange change;
            change.restart = key == "restart";
            // A speed of 0 is accepted. The frame is not compared with the frames read, because
            // WriteRecording puts these lines ahead of them.
            if (!count(change.restart ? 1 : 2) || !Number(fields[0], change.frame) ||
                (!change.restart && (!FloatBits(fields[1], change.speed) || !std::isfinite(change.speed) ||
                                     change.speed < 0.0f || change.speed > kMaxPlaybackSpeed)))
                return fail("bad " + key);
            if (!recording.playback.empty() && change.frame < recording.playback.back().frame)
                return fail(key + " out of order");
            recording.playback.push_back(change);
        }
        else if (key == "hashes")
        {
            if (!count(1) || !Number(fields[0], recording.hashEvery))
                return fail("bad hashes");
        }
        else if (key == "hash")
        {
            SRecordedHashes hashes;
            if (!ParseStepHashes(rest, hashes.step, hashes.sides) || rest.find("  ") != std::string::npos)
                return fail("bad hash");
            // A spectated match's frames hold frame time: its steps follow the playback speed.
            if ((hashes.step > stepsSoFar && recording.start.spectate.empty()) || hashes.step == 0 ||
                (!recording.hashes.empty() && hashes.step <= recording.hashes.back().step))
                return fail("hash outside the recorded steps or out of order");
            recording.hashes.push_back(hashes);
        }
        else if (key == "sync")
        {
            std::int32_t enabled = 0;
            if (!count(3) || !Number(fields[0], enabled) || (enabled != 0 && enabled != 1) ||
                !FloatBits(fields[1], start.regionSyncInterval) || !Number(fields[2], start.regionSyncMinTowers))
                return fail("bad sync");
            start.regionSync = enabled == 1;
        }
        else if (key == "frame")
        {
            std::int32_t steps = 0;
            std::size_t run = 1;
            // A frame may have 0 steps. A run of 1 is refused, as the writer leaves that count
            // out.
            if ((!count(1) && !count(2)) || !Number(fields[0], steps) || steps < 0 || steps > kMaxStepsPerFrame ||
                (fields.size() == 2 && (!Number(fields[1], run) || run < 2)))
                return fail("bad frame");
            // Written as a subtraction because adding a huge run to the size could wrap around.
            // With 4194300 frames stored, a run of 4 still fits and 5 is refused.
            if (run > kMaxItems - recording.frames.size())
                return fail("too many frames");
            recording.frames.insert(recording.frames.end(), run, steps);
            stepsSoFar += static_cast<std::uint64_t>(steps) * run;
        }
        else if (key == "sent" || key == "received")
        {
            SMatchMessage message;
            message.received = key == "received";
            if (count(4) && fields[3] == "PD")
                message.kind = SMatchMessage::eKind::Defeat;
            else if (count(4) && fields[3] == "GONE")
                message.kind = SMatchMessage::eKind::Gone;
            // A record has three words; the other two kinds are chosen by their fourth.
            if ((!count(3) && message.kind == SMatchMessage::eKind::Record) || !Number(fields[0], message.step) ||
                !Number(fields[1], message.side) || message.side < 0 || message.side > 1)
                return fail("bad message");
            // Sent and received messages share one order. Several may have the same step, but none
            // may be past the frames read so far.
            if (message.step > stepsSoFar || message.step < lastMessageStep)
                return fail("message outside the recorded steps or out of order");
            if (fields[2] != "-" && !FromHex(fields[2], message.bytes))
                return fail("bad message bytes");
            // A defeat has four hex digits, a Gone notice just "-".
            if (message.kind == SMatchMessage::eKind::Defeat && message.bytes.size() != 2)
                return fail("bad defeat message");
            if (message.kind == SMatchMessage::eKind::Gone && !message.bytes.empty())
                return fail("bad notice");
            lastMessageStep = message.step;
            recording.messages.push_back(std::move(message));
        }
        else if (key == "command")
        {
            SLocalCommand command;
            std::istringstream parts(rest);
            std::vector<std::string> all;
            for (std::string word; parts >> word && all.size() < kMaxCommandWords;)
                all.push_back(word);
            // Commands may share a step and keep their file order within it.
            if (all.size() < 2 || !Number(all[0], command.step) || command.step > stepsSoFar ||
                (!recording.commands.empty() && command.step < recording.commands.back().step))
                return fail("bad command step");
            command.action = all[1];
            if (command.action == "build")
            {
                // The length is tested first, as the later tests index into the words. The tower
                // name may hold no slash at all.
                if (all.size() != 5 || !IsName(all[2]) || all[2].find("..") != std::string::npos ||
                    all[2].find('/') != std::string::npos || !FloatBits(all[3], command.x) ||
                    !FloatBits(all[4], command.y) || !std::isfinite(command.x) || !std::isfinite(command.y))
                    return fail("bad build command");
                command.tower = all[2];
            }
            else if (command.action == "send" || command.action == "card")
            {
                if (all.size() != 3 || !IsName(all[2]) || all[2].find("..") != std::string::npos ||
                    all[2].find('/') != std::string::npos)
                    return fail("bad " + command.action + " command");
                command.tower = all[2];
            }
            else if (command.action == "power")
            {
                if (all.size() != 6 || !IsName(all[2]) || all[2].find("..") != std::string::npos ||
                    all[2].find('/') != std::string::npos || !FloatBits(all[3], command.x) ||
                    !FloatBits(all[4], command.y) || !std::isfinite(command.x) || !std::isfinite(command.y) ||
                    !Number(all[5], command.targetSide) || (command.targetSide != 0 && command.targetSide != 1))
                    return fail("bad power command");
                command.tower = all[2];
            }
            else if (command.action == "ability")
            {
                // For this action targetSide carries a slot number, so it may go up to 64 and not
                // just to 1.
                constexpr std::int32_t kMaxSlot = 64;
                if (all.size() != 5 || !Number(all[2], command.towerId) || command.towerId < 0 ||
                    !Number(all[3], command.targetSide) || command.targetSide < 0 || command.targetSide > kMaxSlot ||
                    !Number(all[4], command.path) || (command.path != 0 && command.path != 1))
                    return fail("bad ability command");
            }
            else if (command.action == "touch")
            {
                std::int32_t released = 0;
                if (all.size() != 6 || !FloatBits(all[2], command.x) || !FloatBits(all[3], command.y) ||
                    !std::isfinite(command.x) || !std::isfinite(command.y) || !Number(all[4], command.touchMode) ||
                    !Number(all[5], released) || (released != 0 && released != 1))
                    return fail("bad touch command");
                command.released = released == 1;
            }
            else if (command.action == "panel")
            {
                if (!ReadPanelCommand(all, command.panel))
                    return fail("bad panel command");
            }
            else if (command.action == "claim")
            {
                if (all.size() != 3 || !Number(all[2], command.collectable))
                    return fail("bad claim command");
            }
            else if (command.action == "upgrade")
            {
                // This is the form the writer's last branch gives to an action without a case of
                // its own; only "upgrade" is accepted back.
                if (all.size() != 4 || !Number(all[2], command.towerId) || command.towerId < 0 ||
                    !Number(all[3], command.path) || (command.path != 0 && command.path != 1))
                    return fail("bad upgrade command");
            }
            else
            {
                return fail("unknown command");
            }
            recording.commands.push_back(std::move(command));
        }
        else if (line == "end")
        {
            // The closing line is required, so a recording cut off at a line break is still
            // noticed.
            ended = true;
        }
        else
        {
            // The key is cut to 32 characters, as a line without a blank is all key and could be
            // very long.
            return fail("unknown item '" + key.substr(0, 32) + "'");
        }
    }
    // The metrics line may stand anywhere between the header and the end, so its absence shows
    // only now.
    if (!headerSeen || !metricsSeen || !ended)
        return fail(!headerSeen ? "empty" : !metricsSeen ? "no metrics" : "no end");
    error.clear();
    return true;
}
