#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGameSystemPointers;
class CPrizeDataList;
class CPlayerProfileV1;
struct SPrizeInfo;

// The daily prize wheel's rules without its display: the server section "DailySpinner" checked and turned into
// one prize per wheel section, the draw of a spin from its seed, and the grant of a prize. Main thread only.
namespace DailySpin
{
constexpr std::uint32_t kSections = 12;
constexpr std::uint32_t kPrizeMedallions = 2;
constexpr std::uint32_t kPrizeArenaEntry = 8;
constexpr std::uint32_t kPrizeOneUseTower = 16;
constexpr std::uint32_t kPrizeClubAccess = 32;
constexpr std::int32_t kMaxQuantity = 1000000;
// The medallion section pictures stop at this count.
constexpr std::int32_t kMaxMedallionPicture = 40;
constexpr const char *kAdPlacement = "dailyspin";

// Where one spin lands: the section drawn (0..11), the offset into it in degrees ([1, 29)) and the wheel's stop
// angle in [0, 360). The third draw picks the settle easing (0..2).
struct SDraw
{
    std::uint32_t index = 0;
    float offset = 0.0f;
    float stopAngle = 0.0f;
    std::uint32_t settle = 0;
};
// A 32-bit Mersenne Twister seeded with the seed's low 32 bits, then a uniform integer in [0, 11] and a uniform
// float in [1, 29), by the distributions of the boost random library.
SDraw Draw(std::uint64_t seed);
// Floor-based modulo into [0, 360); -0 becomes +0.
float WrapAngle(float degrees);

// The settings section checked where it enters: an object with at least 12 sections of prize names, every name
// present in "Prizes", quantities 0..1,000,000 and durations that are not negative. False with the reason.
bool CheckSettings(const json_spirit::mValue &section, std::string &reason);
// The section "DailySpinner" of the current server settings document ("settings"); null value when absent.
json_spirit::mValue CurrentSection();
// Whether the menu offers the wheel: "Enabled", and a section that passes the check (a failing one is logged once
// per distinct reason).
bool IsOffered(const CPlayerProfileV1 *profile);

// The prizes of the section and the one chosen for each wheel section.
class CWheel
{
public:
    CWheel();
    ~CWheel();
    CWheel(const CWheel &) = delete;
    CWheel &operator=(const CWheel &) = delete;

    // Rebuilds the prizes and picks each section's first valid candidate; false (with the assertion reports of the
    // wheel) when the section is malformed or fewer than 12 sections or entries resulted.
    bool Load(const json_spirit::mValue &section, CGameSystemPointers *bundle);
    const std::vector<const SPrizeInfo *> &GetEntries() const { return m_entries; }
    const std::vector<std::vector<std::string>> &GetSections() const { return m_sections; }
    CPrizeDataList *GetPrizes() const { return m_prizes.get(); }

private:
    std::unique_ptr<CPrizeDataList> m_prizes;
    std::vector<std::vector<std::string>> m_sections;
    std::vector<const SPrizeInfo *> m_entries;
};

bool IsClubMember(const CPlayerProfileV1 *profile);
// How many of the prize the player holds; for "ClubAccess" and a club member its "MaxStacks".
std::int32_t GetStackCount(const SPrizeInfo &prize, CGameSystemPointers *bundle);
// Whether the prize may stand on the wheel after the entries chosen so far.
bool IsPrizeValid(const SPrizeInfo &prize, const std::vector<const SPrizeInfo *> &chosen, CGameSystemPointers *bundle);
// Moves the next free spin closer: "LastDailySpin" less ms, at least 0.
void ShortenSpinWait(CPlayerProfileV1 &profile, std::uint64_t ms);
void AddFreeClubRoomEntries(CPlayerProfileV1 &profile, std::uint32_t count);
// Gives the prize (medallions doubled for a club member); false for a type the wheel does not hand out.
bool GrantPrize(const SPrizeInfo &prize, CGameSystemPointers *bundle);
}
