#pragma once

#include "Game/Definitions/Data/BadgeWinData.h"
#include "Game/Social/Guilds/GuildInfo.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The rules of the own clan's roster tabs (management and members) without their widgets. Role, approval and
// removal checks are conveniences for the player: the clan service enforces them.
namespace NGuildRoster
{
constexpr std::int32_t kApproveBit = 16;
constexpr std::int32_t kKickBit = 32;
constexpr std::int32_t kUnkickableBit = 64;
constexpr std::int32_t kDemoteBit = 128;
constexpr std::int32_t kPromoteBit = 256;
constexpr float kProfileButtonHeight = 20.0f;

// Whether every bit of mask is set.
bool HasAll(std::int32_t permissions, std::int32_t mask);

// A management row's two buttons (APPROVE/REJECT in the pending view, PROMOTE/DEMOTE in the members view).
// localPermissions is 0 when the local player is not in the table.
struct SRowButtons
{
    bool firstEnabled = false;
    bool secondEnabled = false;
    bool operator==(const SRowButtons &) const = default;
};
SRowButtons RowButtons(std::int32_t localPermissions, std::int32_t rowPermissions, bool membersView, bool clanFull);

// The bottom bar's approve-all and reject-all buttons.
struct SBottomButtons
{
    bool approveAllEnabled = false;
    bool rejectAllEnabled = false;
    bool operator==(const SBottomButtons &) const = default;
};
SBottomButtons BottomButtons(bool listEmpty, bool membersView, std::uint64_t memberCount, std::uint64_t maxMembers);

// The invisible profile button over a row's left part, for the logical screen width (integer division toward
// zero).
int ProfileButtonX(int screenWidth);
int ProfileButtonWidth(int screenWidth);

// The first "WORLD" badge of the lowest rank (the earlier one on ties); null without one.
const SBadgeWinData *BestWorldBadge(const std::vector<SBadgeWinData> &badges);
// An applicant's badge cell shows when the clan asks for a minimum badge and the applicant has a world badge.
bool ShowsBadgeCell(const std::string &minBadgeID, std::int32_t rowPermissions, bool hasWorldBadge);

// Names compared ASCII case-insensitively, bytewise; a prefix comes first.
bool NameLess(const std::string &a, const std::string &b);
// The management view's rows: the table's entries holding the bit (MEMBER or PENDING), by role, then keys, then
// name, ties in table order.
std::vector<const NGuild::SGuildMemberInfo *> ManagementRows(const NGuild::SGuildInfo &guild, std::int32_t bit);
// The members tab's rows: every entry without the PENDING bit, by keys, then role, then name, ties in table order.
std::vector<const NGuild::SGuildMemberInfo *> MemberRows(const NGuild::SGuildInfo &guild);
// Another clan's rows: every entry without the PENDING bit, by keys, then name (roles play no part), ties in
// table order.
std::vector<const NGuild::SGuildMemberInfo *> RemoteMemberRows(const NGuild::SGuildInfo &guild);

// Filler items after the rows so that the list is filled: until the count exceeds (strictly when more is set)
// ceil(listHeight / itemHeight).
std::size_t FillerItems(std::size_t items, float listHeight, float itemHeight, bool more);

// The role one step up: 8 gives 440, 440 gives 952; 0 for any other value.
std::int32_t PromotedRole(std::int32_t role);
// Promoting a CO-LEADER or a LEADER hands the clan over.
bool PromotionHandsOver(std::int32_t role);
// The role one step down: 1016 gives 952, 952 gives 440, 440 gives 8; 0 for any other value.
std::int32_t DemotedRole(std::int32_t role);

// Whether the local player may remove the row's member from the members tab.
bool MayRemove(bool localListed, bool ownRow, std::int32_t localPermissions, std::int32_t rowPermissions);
// The role icon of the members tab, chosen by bits.
std::string MemberRoleIcon(std::int32_t permissions);
// The role icon of the management tab (only the four member roles have one; "" otherwise).
std::string ManagementRoleIcon(std::int32_t permissions);

// A row or confirmation button's name split into its action (the text before the first "_", or
// "ConfirmYes_PromoteToOwner" / "ConfirmNo_PromoteToOwner") and its member id (the rest). A name without "_" is
// its own action with an empty id.
struct SButtonName
{
    std::string action;
    std::string memberID;
    bool operator==(const SButtonName &) const = default;
};
SButtonName SplitButtonName(const std::string &name);
constexpr const char *kHandOverSuffix = "_PromoteToOwner_";

// Whether two member tables hold the same entries in order (ids, roles, keys, war-chest counts, names).
bool SameMembers(const std::map<std::string, NGuild::SGuildMemberInfo> &a,
                 const std::map<std::string, NGuild::SGuildMemberInfo> &b);

// "ROLE:value" for a role value ("UNKNOWN:0" for 0).
std::string RoleText(std::int32_t permissions);
// The parameters of one "clanMemberChange" record, in their order; kickedCount < 0 leaves it out.
struct SChange
{
    std::string clanID;
    std::int32_t status = NGuild::EStatus::NONE;
    std::uint64_t memberCount = 0;
    std::string memberID;
    std::string oldRole;
    std::string newRole;
    std::uint64_t medallions = 0;
    bool kicked = false;
    bool multi = false;
    std::int64_t kickedCount = -1;
};
std::vector<std::pair<std::string, std::string>> ChangeParameters(const SChange &change);

// The limit that applies to the local player: the leader's for exactly LEADER; negative means none.
std::int32_t KickLimit(std::int32_t localPermissions, std::int32_t maxPerTimer, std::int32_t maxPerTimerLeader);

// A removal asked for and not yet answered, with what the row showed at the press.
struct SPendingKick
{
    std::int64_t atMS = 0;
    std::string memberID;
    std::string name;
    std::uint64_t medallions = 0;
    std::int32_t permissions = NGuild::EPermissions::MEMBER;
};

// The removals of the program's run: the times of those made (each counted, however close) and those pending
// (a confirmation open or a request unanswered), which count against the limit too. Pending ones older than the
// window are dropped, so an answer that never comes cannot block. Main thread only.
class CKickLedger
{
public:
    // Drops the removals and pending ones older than now - windowMS.
    void Prune(std::int64_t nowMS, std::int64_t windowMS);
    // Whether one more removal may start under the limit (negative: no limit).
    bool MayStart(std::int32_t limit) const;
    void Open(const SPendingKick &kick);
    // The first pending removal of the member, taken out; false when there is none.
    bool Close(const std::string &memberID, SPendingKick *taken = nullptr);
    void Record(std::int64_t atMS);
    std::size_t Made() const { return m_made.size(); }
    std::size_t Pending() const { return m_pending.size(); }
    void Clear();

private:
    std::vector<std::int64_t> m_made;
    std::vector<SPendingKick> m_pending;
};
// The program-wide ledger the members tab uses.
CKickLedger &KickLedger();
} // namespace NGuildRoster
