#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CGame;

// The parts of a side's state the hash covers, each hashed on its own so a mismatch names the part.
enum class eHashPart : std::int32_t
{
    // Lives, money, income and its factors (bit patterns), round, flags, clocks, power trackers; not the card
    // hand, which the other device is sent by name.
    Profile = 0,
    Rounds,      // round manager: round, length, running flag, the running round's waves, both wave queues
    Zorbs,       // type, health, distance, path, position, status bits and their effects' sources
    Towers,      // id, type, position, levels, money spent, seed, targeting, modifier stack, weapons
    Aircraft,    // as towers, from the aircraft manager
    Tasks,       // weapon tasks in list order: type, position, target, tower, terminated
    Senders,     // the side model's sender and drain timers, pending collectables, map mask modifiers
    Count,
};
constexpr std::size_t kHashPartCount = static_cast<std::size_t>(eHashPart::Count);

const char *HashPartName(eHashPart part);

// Each part's 64-bit hash folded to 32 bits, which keeps a golden file of every step small.
struct SSideHash
{
    std::array<std::uint32_t, kHashPartCount> parts {};

    std::uint64_t Total() const;
    bool operator==(const SSideHash &) const = default;
};

// Hashes one side of a match step after step. Animation, particles, pop text, audio, analytics and wall-clock
// values are left out. Zorb and tower ids are the match's own and are hashed as they are; addresses are
// replaced by the order this hasher first met them in (creation order, since every list is walked in its own
// order), so two runs in one process or in two processes hash alike. One hasher per side and run.
class CMatchStateHasher
{
public:
    SSideHash Hash(const CGame &game);

private:
    // For objects that live the whole match (paths), whose addresses are never reused while it runs.
    std::uint64_t Ordinal(const void *object)
    {
        // Most lookups ask for the object asked for last (the Zorbs of one path).
        return object != nullptr && object == m_lastObject ? m_lastOrdinal : LookUpOrdinal(object);
    }
    std::uint64_t LookUpOrdinal(const void *object);

    std::map<const void *, std::uint64_t> m_objects;
    const void *m_lastObject = nullptr;
    std::uint64_t m_lastOrdinal = 0;
    // The words of the part being hashed, kept between steps for its capacity.
    std::vector<std::uint64_t> m_words;
};

// Both sides' hashes as one text line: the step, then side 0's parts, then side 1's, in hexadecimal.
std::string FormatStepHashes(std::uint64_t step, const std::array<SSideHash, 2> &sides);
// Reads a line FormatStepHashes wrote; false on anything else.
bool ParseStepHashes(const std::string &line, std::uint64_t &step, std::array<SSideHash, 2> &sides);
// Empty when equal; else "side S part P" of the first part that differs.
std::string FirstDifference(const std::array<SSideHash, 2> &expected, const std::array<SSideHash, 2> &actual);
