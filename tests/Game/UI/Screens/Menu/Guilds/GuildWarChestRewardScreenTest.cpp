/*
 * Checks the rules by which war chest prizes turn into amounts, display groups and lasting changes
 * to a profile. The first two tests call plain functions with prizes made by hand. The last one
 * grants prizes to a profile, saves it through a file access that can be told to fail, and loads
 * the file into a second profile to see what was really written. The helpers give the profile
 * fixed clocks and an uploader that does nothing, so the result depends on the files alone.
 */
#include "Game/UI/Screens/Menu/Guilds/GuildWarChestRewardScreen.h"

#include "Game/Definitions/Factories/PrizeDataList.h"
#include "Game/Definitions/Factories/TypeNames.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Support/FaultFileIO.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GuildWarChestRewardScreenTestDetail
{
namespace Reward = NGuildWarChestReward;

// Fields other than these three keep their defaults.
SPrizeInfo Prize(const std::string &name, std::uint32_t type, std::int32_t quantity)
{
    SPrizeInfo prize;
    prize.name = name;
    prize.type = type;
    prize.quantity = quantity;
    return prize;
}

// Makes MarkValid callable from the helpers, so a profile can be used without loading one first.
class CRewardProfile : public CPlayerProfileV1
{
public:
    using CPlayerProfileV1::MarkValid;
};

std::unique_ptr<CRewardProfile> NewProfile()
{
    auto profile = std::make_unique<CRewardProfile>();
    SPlayerProfileSystems systems;
    systems.appVersion = 60300;
    systems.towerNames = &TypeNames::Towers();
    profile->SetSystemPointers(nullptr, systems);
    profile->SetFileName("Profile.save");
    profile->m_profileId = "0123456789abcdef0123456789abcdef";
    // Both wall clocks give the same fixed moment, so time never moves between saves unless a test
    // clears the last save's second.
    profile->SetClocks(
        {[] { return std::int64_t {1700000000000}; }, [] { return std::int64_t {1700000000000}; }, [] { return true; }});
    profile->SetMediaClock([] { return 1000.0; });
    // Accepts each upload without calling its callbacks, so a save is judged by the file alone.
    profile->SetUploader([](const std::string &, IFile *, QXFileClientCallback_t, QXFileClientConflictCallback_t,
                            std::uint64_t, bool) { return true; });
    profile->MarkValid();
    profile->EnableSaving();
    return profile;
}

// Reads the file into a new profile, so the checks see what was written and not what the first
// profile still has in memory. The load is checked with EXPECT because ASSERT cannot be used in a
// function that returns a value.
std::unique_ptr<CRewardProfile> Reload(CBaseFileIO &files)
{
    auto profile = NewProfile();
    EXPECT_TRUE(profile->LoadFromCurrentDirectory(&files, true));
    return profile;
}
} // namespace GuildWarChestRewardScreenTestDetail

using namespace GuildWarChestRewardScreenTestDetail;

// The hero bonus is the clan's bonus (tenths) times the quantity rounded up, in integers, for the bonus types
// only; the granted amount adds the quantity.
TEST(GuildWarChestRewardRules, TheHeroBonusIsRoundedUpInIntegersForTheBonusTypesOnly)
{
    // The types field is a set of bits matched against the prize type: 6 covers types 2 and 4,
    // while 2 leaves type 4 without a bonus.
    struct SCase
    {
        const char *label;
        std::uint32_t type;
        std::int32_t quantity;
        std::int64_t bonus;
        std::uint64_t types;
        std::int64_t heroBonus;
        std::uint64_t granted;
    };
    // With bonus 15 and quantity 5 the product is 75, and 75 tenths round up to 8, so 5 + 8 = 13
    // are granted. For 12 and 100 the product 1200 gives exactly 120; floating point could land
    // just above that and round up to 121. The last row needs 64 bits: 2147483647 * 20 / 10 is
    // 4294967294, and adding the quantity gives 6442450941.
    const SCase cases[] = {
        {"1.5x on 100 medallions", 2, 100, 15, 6, 150, 250},
        {"1.5x on 5 rounds 7.5 up", 2, 5, 15, 6, 8, 13},
        {"1.2x on 100 is 120, not 121", 2, 100, 12, 2, 120, 220},
        {"energy before the settings read", 4, 10, 15, 6, 15, 25},
        {"energy after the settings read", 4, 10, 15, 2, 0, 10},
        {"no bonus", 2, 100, 0, 6, 0, 100},
        {"a negative bonus gives none", 2, 100, -5, 6, 0, 100},
        {"a negative quantity gives nothing", 2, -40, 15, 6, 0, 0},
        {"a symbol is no bonus type", 64, 1, 15, 6, 0, 1},
        {"the largest quantity", 2, 2147483647, 20, 2, 4294967294, 6442450941},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.label);
        const SPrizeInfo prize = Prize("p", c.type, c.quantity);
        EXPECT_EQ(Reward::HeroBonus(prize, c.bonus, c.types), c.heroBonus);
        EXPECT_EQ(Reward::GrantedAmount(prize, c.bonus, c.types), c.granted);
    }
}

// The prizes go in with the highest type first to show that the groups are sorted, while prizes of
// one type keep the order they came in. A group's total leaves the bonus out: 100 + 5 = 105, with
// 150 + 8 beside it.
TEST(GuildWarChestRewardRules, PrizesGroupByAscendingTypeWithTheirSumsAndSymbolsShrinkFromThree)
{
    const SPrizeInfo energy = Prize("e", 4, 5);
    const SPrizeInfo medallionsA = Prize("m1", 2, 100);
    const SPrizeInfo medallionsB = Prize("m2", 2, 5);
    const SPrizeInfo symbol = Prize("s", 64, 1);
    const std::vector<Reward::SGroup> groups =
        Reward::Group({&symbol, &energy, &medallionsA, &medallionsB}, 15, 2);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].type, 2u);
    // The groups hold pointers to the caller's prizes, which therefore have to outlive them.
    EXPECT_EQ(groups[0].prizes, (std::vector<const SPrizeInfo *> {&medallionsA, &medallionsB}));
    EXPECT_EQ(groups[0].total, 105);
    EXPECT_EQ(groups[0].bonus, 150 + 8);
    EXPECT_EQ(groups[1].type, 4u);
    EXPECT_EQ(groups[1].total, 5);
    EXPECT_EQ(groups[1].bonus, 0);
    EXPECT_EQ(groups[2].type, 64u);
    EXPECT_TRUE(Reward::Group({}, 15, 2).empty());

    EXPECT_FLOAT_EQ(Reward::SymbolGrid(1).scale, 0.7f);
    EXPECT_FLOAT_EQ(Reward::SymbolGrid(2).pitch, 50.0f);
    EXPECT_FLOAT_EQ(Reward::SymbolGrid(3).scale, 0.46f);
    EXPECT_FLOAT_EQ(Reward::SymbolGrid(3).pitch, 33.3f);
    // Without a prize list no name can be resolved, and the result is empty rather than a crash.
    EXPECT_TRUE(Reward::Resolve({"a"}, nullptr).empty());
}

// Every prize and the collected mark reach the file in one save; a second grant, or one after a reload of the
// saved file, gives nothing; an unlocked part or skin is listed once.
TEST(GuildWarChestRewardRules, TheGrantReachesTheFileWholeAndOnlyOnce)
{
    CFaultFileIO files;
    const SPrizeInfo medallions = Prize("clan_medallions", 2, 100);
    const SPrizeInfo energy = Prize("clan_energy", 4, 5);
    const SPrizeInfo symbol = Prize("Crown_2", 64, 1);
    const SPrizeInfo skin = Prize("Golden", 256, 1);
    // The symbol is in the list twice and the skin is unlocked beforehand, so both ways to a
    // duplicate entry are tried.
    const std::vector<const SPrizeInfo *> prizes = {&medallions, &energy, &symbol, &skin, &symbol};

    auto profile = NewProfile();
    profile->UnlockProfileSkin("Golden");
    // The second of the last save is static, not part of one profile, and the clock here stands
    // still. It is cleared before each step that may save, so that an earlier save cannot
    // influence the next.
    CPlayerProfileV1::ForgetLastSaveSecond();
    profile->MarkDirty();
    ASSERT_TRUE(profile->Save(&files, nullptr));
    const std::uint64_t medallionsBefore = profile->GetMedallions();
    const std::uint64_t energyBefore = profile->GetEnergy();
    CPlayerProfileV1::ForgetLastSaveSecond();

    // Only type 2 has the bonus: 100 medallions become 100 + 150 = 250, and the 5 energy stay 5.
    const Reward::SGrant grant = Reward::Grant(*profile, &files, prizes, 15, 2);
    EXPECT_TRUE(grant.granted);
    EXPECT_TRUE(grant.saved);
    EXPECT_TRUE(grant.skinUnlocked);
    EXPECT_EQ(grant.medallions, 250u);
    EXPECT_EQ(grant.energy, 5u);
    CPlayerProfileV1::ForgetLastSaveSecond();
    // The mark in memory already refuses a second grant; no reload is needed for that.
    EXPECT_FALSE(Reward::Grant(*profile, &files, prizes, 15, 2).granted);

    auto saved = Reload(files);
    EXPECT_EQ(saved->GetMedallions(), medallionsBefore + 250);
    EXPECT_EQ(saved->GetEnergy(), energyBefore + 5);
    EXPECT_TRUE(saved->m_social.ProcessedWarChest);
    EXPECT_EQ(saved->m_social.UnlockedGuildSymbolComponents, (std::vector<std::string> {"Crown_2"}));
    EXPECT_EQ(saved->m_unlocks.ProfileSkinUnlocks, (std::vector<std::string> {"Golden"}));
    // The skin counts as new although it was unlocked before the grant.
    EXPECT_TRUE(saved->IsItemNew("Golden", 0));
    CPlayerProfileV1::ForgetLastSaveSecond();
    EXPECT_FALSE(Reward::Grant(*saved, &files, prizes, 15, 2).granted);
    EXPECT_EQ(saved->GetMedallions(), medallionsBefore + 250);

    // A save that cannot write keeps the file as it was: neither the prizes nor the mark.
    auto fresh = NewProfile();
    CPlayerProfileV1::ForgetLastSaveSecond();
    fresh->MarkDirty();
    CFaultFileIO broken;
    ASSERT_TRUE(fresh->Save(&broken, nullptr));
    const std::uint64_t freshMedallions = fresh->GetMedallions();
    CPlayerProfileV1::ForgetLastSaveSecond();
    // Counting starts after the good save, so the armed step 1 is the first file step of the grant
    // itself.
    broken.StartCounting();
    broken.Arm(1, CFaultFileIO::eFault::Fail);
    const Reward::SGrant failed = Reward::Grant(*fresh, &broken, prizes, 15, 2);
    // Granted without saved means that the profile in memory has the prizes while the file does
    // not; a caller has to look at both flags.
    EXPECT_TRUE(failed.granted);
    EXPECT_FALSE(failed.saved);
    broken.Disarm();
    auto kept = Reload(broken);
    EXPECT_EQ(kept->GetMedallions(), freshMedallions);
    EXPECT_FALSE(kept->m_social.ProcessedWarChest);
}
