/*
 * Holds the store's products as constant tables and answers lookups on them by exact,
 * case-sensitive product id. The row lookups walk an array from the top and return a pointer to
 * the first match, or null, while the list functions hand out vectors copied once from the same
 * arrays. Two further functions work out event factors: both take the active multiplier events of
 * a type from one helper, then apply different rules of precedence. The tables are tied together
 * only by the id text, so a product with several roles needs a row in each table concerned.
 */
#include "Game/ProductCatalogue.h"

#include "Game/Data/VornSpecialEvents.h"

#include <algorithm>
#include <cstring>

namespace ProductCatalogue
{
namespace
{
// The store's products and the premium item each records, in the catalogue's order.
const SProductRow kProductRows[] = {
    {"zwqvorn_starterpack", "StarterPack"},
    {"DLC_900001", "ClubStarterPack"},
    {"zwqvorn_clubstarterpack", "ClubStarterPackMobile"},
    {"zwqvorn_smallenergy", "SmallEnergyPotion"},
    {"zwqvorn_largeenergy", "LargeEnergyPotion"},
    {"zwqvorn_tastyenergy", "TastyEnergyPotion"},
    {"zwqvorn_powerfulenergy", "PowerfulEnergyPotion"},
    {"zwqvorn_handfulmedallions", "HandfulMedallions"},
    {"zwqvorn_bagmedallions", "BagMedallions"},
    {"zwqvorn_bagmedallions_sale", "BagMedallionsSale"},
    {"zwqvorn_chestmedallions", "ChestMedallions"},
    {"zwqvorn_chestmedallions_sale", "ChestMedallionsSale"},
    {"zwqvorn_vaultmedallions", "VaultMedallions"},
    {"zwqvorn_mountainmedallions", "MountainMedallions"},
    {"zwqvorn_champion_pack", "VornChampion"},
    {"zwqvorn_master_pack", "VornMaster"},
    {"zwqvorn_clubroom", "ClubRoomEntry"},
    {"zwqvorn_clubroom_sale", "ClubRoomEntrySale"},
    {"zwqvorn_clubroom_plus", "ClubRoomEntryPlus"},
    {"zwqvorn_clubroom_plus_sale", "ClubRoomEntryPlusSale"},
    {"zwqvorn_COBRA_full", "CobraTower"},
    {"zwqvorn_cobra_sale", "CobraSale"},
    {"zwqvorn_clancreation", "ClanCreation"},
    {"zwqvorn_clanwarchestamplifier", "ClanWarChestAmplifier"},
    {"zwqvorn_chatpack_pack2", "ChatPack_Pack2"},
    {"zwqvorn_cleanslate", "CleanSlate"},
    {"zwqvorn_powercell", "PowerCell"},
    {"zwqvorn_decal_scalper", "DecalScalper"},
    {"zwqvorn_decal_heartbreaker", "DecalHeartBreaker"},
    {"zwqvorn_decal_king", "DecalKing"},
    {"zwqvorn_decal_queen", "DecalQueen"},
    {"zwqvorn_decal_mockery", "DecalMockery"},
    {"zwqvorn_decal_scrooge", "DecalScrooge"},
    {"zwqvorn_decal_trick_or_treats", "DecalTrickOrTreat"},
    {"zwqvorn_decal_frankenraziris", "DecalFrankenraziri"},
    {"zwqvorn_decal_hohoho", "DecalHoHoHo"},
    {"zwqvorn_decal_naughtyornice", "DecalNaughtyOrNice"},
    {"zwqvorn_decal_stayfrosty", "DecalStayFrosty"},
    {"zwqvorn_decal_littlehelper", "DecalLittleHelper"},
    {"zwqvorn_decal_reindeergames", "DecalReindeerGames"},
    {"zwqvorn_decal_burninglove", "DecalBurningLove"},
    {"zwqvorn_decal_twisteddesire", "DecalTwistedDesire"},
    {"zwqvorn_decal_poppinpaddy", "DecalPoppinPaddy"},
    {"zwqvorn_decal_luckycharm", "DecalLuckyCharm"},
    {"zwqvorn_decal_easterbunny", "DecalEasterBunny"},
    {"zwqvorn_decal_eggcellent", "DecalEggcellent"},
    {"zwqvorn_decal_raziriofliberty", "DecalRaziriOfLiberty"},
    {"zwqvorn_decal_featheredfreedom", "DecalFeatheredFreedom"},
    {"zwqvorn_decal_boo", "DecalBoo"},
    {"zwqvorn_decal_countdartula", "DecalCountDartula"},
    {"zwqvorn_decal_yxkimposter", "DecalYXKImposter"},
    {"zwqvorn_decal_arcticraziri", "DecalArcticRaziri"},
    {"zwqvorn_decal_hohoho2", "DecalHoHoHo2"},
    {"zwqvorn_decal_festivesurprise", "DecalFestiveSurprise"},
    {"zwqvorn_decal_charge", "DecalCharge"},
    {"zwqvorn_decal_gauntlet", "DecalGauntlet"},
    {"zwqvorn_bundle_of_decals", "BundleOfDecals"},
    {"zwqvorn_vet_RodaReraru12_BlueTight40", "Vet_RodaReraru12_BlueTight40"},
    {"zwqvorn_vet_RodaReraru03_YellowTight48", "Vet_RodaReraru03_YellowTight48"},
    {"zwqvorn_vet_VedeVorir21_PinkTight25", "Vet_VedeVorir21_PinkTight25"},
    {"zwqvorn_vet_RaziriApprentice24_CamoBlackTight30", "Vet_RaziriApprentice24_CamoBlackTight30"},
    {"zwqvorn_vet_DuruvRaziri22_YellowTight90", "Vet_DuruvRaziri22_YellowTight90"},
    {"zwqvorn_vet_ZorodoVave23_VAROTight4", "Vet_ZorodoVave23_VAROTight4"},
    {"zwqvorn_vet_RaziriSub23_CamoZebraTight24", "Vet_RaziriSub23_CamoZebraTight24"},
    {"zwqvorn_vet_RaziriEngineer04_VUVOSpaced2", "Vet_RaziriEngineer04_VUVOSpaced2"},
    {"zwqvorn_vet_MortarTower22_RegenRainbowSpaced10", "Vet_MortarTower22_RegenRainbowSpaced10"},
    {"zwqvorn_vet_MortarTower31_BlueTight180", "Vet_MortarTower31_BlueTight180"},
    {"zwqvorn_vet_MortarTower04_YellowTight75", "Vet_MortarTower04_YellowTight75"},
    {"zwqvorn_vet_Zorbchipper20_RedTight80", "Vet_Zorbchipper20_RedTight80"},
    {"zwqvorn_vet_Zorbchipper42_RegenZebraTight30", "Vet_Zorbchipper42_RegenZebraTight30"},
    {"zwqvorn_vet_IceTower22_WhiteSpaced30", "Vet_IceTower22_WhiteSpaced30"},
    {"zwqvorn_vet_IceTower32_VAROTight10", "Vet_IceTower32_VAROTight10"},
    {"zwqvorn_vet_GooSprayer20_RedTight40", "Vet_GooSprayer20_RedTight40"},
    {"zwqvorn_vet_GooSprayer22_CamoYellowTight35", "Vet_GooSprayer22_CamoYellowTight35"},
    {"zwqvorn_vet_GooSprayer42_CamoRegenPinkTight32", "Vet_GooSprayer42_CamoRegenPinkTight32"},
    {"zwqvorn_vet_SniperRaziri21_RegenLeadSpaced6", "Vet_SniperRaziri21_RegenLeadSpaced6"},
    {"zwqvorn_vet_SniperRaziri23_RegenBlackTight50", "Vet_SniperRaziri23_RegenBlackTight50"},
    {"zwqvorn_vet_SniperRaziri41_VUZSpaced4", "Vet_SniperRaziri41_VUZSpaced4"},
    {"zwqvorn_vet_power_juggerlanche", "Vet_Power_Juggerlanche"},
    {"zwqvorn_vet_power_bounty", "Vet_Power_Bounty"},
    {"zwqvorn_vet_power_purge", "Vet_Power_Purge"},
    {"zwqvorn_vet_power_tax", "Vet_Power_Tax"},
    {"zwqvorn_vet_power_kidnap", "Vet_Power_Kidnap"},
    {"zwqvorn_vet_power_chainlightning", "Vet_Power_ChainLightning"},
    {"zwqvorn_vet_power_razirichill", "Vet_Power_RaziriChill"},
    {"zwqvorn_deckslot4", "DeckSlot4"},
    {"zwqvorn_deckslot5", "DeckSlot5"},
    {"zwqvorn_davozoverex5", "InventoryTower_DavoZovere"},
    {"zwqvorn_powers_xp_multiplier_x3_5win", "Powers_Xp_Multiplier_X3_5Win"},
    {"zwqvorn_powers_xp_multiplier_x3_15win", "Powers_Xp_Multiplier_X3_15Win"},
    {"zwqvorn_powers_xp_multiplier_x3_50win", "Powers_Xp_Multiplier_X3_50Win"},
    {"zwqvorn_powers_xp_multiplier_x10_5win", "Powers_Xp_Multiplier_X10_5Win"},
    {"zwqvorn_powers_xp_multiplier_x3_50win_sale", "Powers_Xp_Multiplier_X3_50Win_Sale"},
    {"zwqvorn_powers_xp_multiplier_x10_5win_sale", "Powers_Xp_Multiplier_X10_5Win_Sale"},
    {"zwqvorn_powers_xp_convert_500", "Powers_Xp_Convert_500"},
    {"zwqvorn_powers_xp_convert_1000", "Powers_Xp_Convert_1000"},
    {"zwqvorn_powers_xp_convert_2000", "Powers_Xp_Convert_2000"},
    {"zwqvorn_powers_xp_convert_3000", "Powers_Xp_Convert_3000"},
    {"zwqvorn_powers_xp_convert_4000", "Powers_Xp_Convert_4000"},
    {"zwqvorn_powers_xp_convert_6000", "Powers_Xp_Convert_6000"},
    {"zwqvorn_towerskin_rodareraru_medieval", "MedievalRodaReraru"},
    {"zwqvorn_towerskin_rodareraru_medieval_sale", "MedievalRodaReraruSale"},
    {"zwqvorn_towerskin_duruvraziri_samurai", "SamuraiDuruvRaziri"},
    {"zwqvorn_towerskin_duruvraziri_samurai_sale", "SamuraiDuruvRaziriSale"},
    {"zwqvorn_towerskin_raziriapprentice_sorcerer", "SorcererRaziriApprentice"},
    {"zwqvorn_towerskin_raziriapprentice_sorcerer_sale", "SorcererRaziriApprenticeSale"},
    {"zwqvorn_towerskin_vedevorir_military", "MilitaryVedeVorir"},
    {"zwqvorn_towerskin_vedevorir_military_sale", "MilitaryVedeVorirSale"},
    {"zwqvorn_towerskin_sniperraziri_hunter", "HunterSniperRaziri"},
    {"zwqvorn_towerskin_sniperraziri_hunter_sale", "HunterSniperRaziriSale"},
    {"zwqvorn_towerskin_discthrower_tribal", "TribalDiscThrower"},
    {"zwqvorn_towerskin_discthrower_tribal_sale", "TribalDiscThrowerSale"},
    {"zwqvorn_towerskin_zorodovave_candy", "CandyZorodoVave"},
    {"zwqvorn_towerskin_zorodovave_candy_sale", "CandyZorodoVaveSale"},
    {"zwqvorn_towerskin_raziriace_flyboy", "FlyboyRaziriAce"},
    {"zwqvorn_towerskin_raziriace_flyboy_sale", "FlyboyRaziriAceSale"},
    {"zwqvorn_towerskin_raziribuccaneer_navy", "NavyRaziriBuccaneer"},
    {"zwqvorn_towerskin_raziribuccaneer_navy_sale", "NavyRaziriBuccaneerSale"},
    {"zwqvorn_towerskin_razirisub_steampunk", "SteampunkRaziriSub"},
    {"zwqvorn_towerskin_razirisub_steampunk_sale", "SteampunkRaziriSubSale"},
    {"zwqvorn_towerskin_mortartower_fireworks", "FireworksMortarTower"},
    {"zwqvorn_towerskin_mortartower_fireworks_sale", "FireworksMortarTowerSale"},
    {"zwqvorn_towerskin_zoziravud_ufo", "UFOZoziRavud"},
    {"zwqvorn_towerskin_zoziravud_ufo_sale", "UFOZoziRavudSale"},
    {"zwqvorn_towerskin_raziriengineer_drraziri", "DrRaziriEngineer"},
    {"zwqvorn_towerskin_raziriengineer_drraziri_sale", "DrRaziriEngineerSale"},
    {"zwqvorn_towerskin_superraziri_evil", "EvilSuperRaziri"},
    {"zwqvorn_towerskin_superraziri_evil_sale", "EvilSuperRaziriSale"},
    {"zwqvorn_towerskin_rapiddarter_bazooka", "BazookaRapidDarter"},
    {"zwqvorn_towerskin_rapiddarter_bazooka_sale", "BazookaRapidDarterSale"},
    {"zwqvorn_towerskin_zadidaviv_mechanical", "MechanicalZadiDaviv"},
    {"zwqvorn_towerskin_zadidaviv_mechanical_sale", "MechanicalZadiDavivSale"},
};

// The middle column cannot be derived from the product id: zwqvorn_decal_hohoho gives "santahat"
// and zwqvorn_decal_charge gives "knight". The id and the premium name repeat the product's row in
// kProductRows and have to stay equal to it, or the two lookups would disagree about the same
// product. The row order differs between the two tables, so an index into one means nothing in the
// other.
const SDecalRow kDecalRows[] = {
    {"zwqvorn_decal_scalper", "scalper", "DecalScalper"},
    {"zwqvorn_decal_heartbreaker", "heartbreaker", "DecalHeartBreaker"},
    {"zwqvorn_decal_king", "king", "DecalKing"},
    {"zwqvorn_decal_queen", "queen", "DecalQueen"},
    {"zwqvorn_decal_mockery", "mockery", "DecalMockery"},
    {"zwqvorn_decal_scrooge", "scrooge", "DecalScrooge"},
    {"zwqvorn_decal_trick_or_treats", "trick_or_treat", "DecalTrickOrTreat"},
    {"zwqvorn_decal_frankenraziris", "frankenraziri", "DecalFrankenraziri"},
    {"zwqvorn_decal_hohoho", "santahat", "DecalHoHoHo"},
    {"zwqvorn_decal_naughtyornice", "skull", "DecalNaughtyOrNice"},
    {"zwqvorn_decal_stayfrosty", "snowman", "DecalStayFrosty"},
    {"zwqvorn_decal_burninglove", "burning_love", "DecalBurningLove"},
    {"zwqvorn_decal_twisteddesire", "twisted_desire", "DecalTwistedDesire"},
    {"zwqvorn_decal_poppinpaddy", "poppin_paddy", "DecalPoppinPaddy"},
    {"zwqvorn_decal_luckycharm", "lucky_charm", "DecalLuckyCharm"},
    {"zwqvorn_decal_easterbunny", "easter_bunny", "DecalEasterBunny"},
    {"zwqvorn_decal_eggcellent", "eggcellent", "DecalEggcellent"},
    {"zwqvorn_decal_raziriofliberty", "raziri_of_liberty", "DecalRaziriOfLiberty"},
    {"zwqvorn_decal_featheredfreedom", "feathered_freedom", "DecalFeatheredFreedom"},
    {"zwqvorn_decal_boo", "boo", "DecalBoo"},
    {"zwqvorn_decal_countdartula", "count_dartula", "DecalCountDartula"},
    {"zwqvorn_decal_yxkimposter", "imposter", "DecalYXKImposter"},
    {"zwqvorn_decal_arcticraziri", "jack_frost", "DecalArcticRaziri"},
    {"zwqvorn_decal_hohoho2", "st_nick", "DecalHoHoHo2"},
    {"zwqvorn_decal_festivesurprise", "bomb", "DecalFestiveSurprise"},
    {"zwqvorn_decal_charge", "knight", "DecalCharge"},
    {"zwqvorn_decal_gauntlet", "gauntlet", "DecalGauntlet"},
    {"zwqvorn_decal_littlehelper", "elf", "DecalLittleHelper"},
    {"zwqvorn_decal_reindeergames", "reindeer", "DecalReindeerGames"},
};

// Each row has a different single bit as its tower type, from 0x2 to 0x400000. Unused id slots are
// null and must be skipped by whoever reads a row. Apart from the two COBRA ids, the ids here have
// no row in kProductRows, so GetPremiumItemNameForProduct returns an empty string for
// zwqvorn_ZorodoVave_full although FindTowerUnlock finds it.
const STowerUnlockRow kTowerUnlockRows[] = {
    {0x4000, {"zwqvorn_ZorodoVave_full", "zwqvorn_ZorodoVave_3_4", nullptr}},
    {0x100000, {"zwqvorn_Zorbchipper_full", "zwqvorn_Zorbchipper_3_4", nullptr}},
    {0x40, {"zwqvorn_VedeVorir_3_4", nullptr, nullptr}},
    {0x10, {"zwqvorn_DiscThrower_fuller", "zwqvorn_DiscThrower_3_4", nullptr}},
    {0x400000, {"zwqvorn_COBRA_full", "zwqvorn_COBRA_full", "zwqvorn_cobra_sale"}},
    {0x2, {"zwqvorn_RodaReraru_3_4", nullptr, nullptr}},
    {0x10000, {"zwqvorn_RapidDarter_full", "zwqvorn_RapidDarter_3_4", nullptr}},
    {0x100, {"zwqvorn_GooSprayer_full", "zwqvorn_GooSprayer_3_4", nullptr}},
    {0x40000, {"zwqvorn_ZoziRavud_full", "zwqvorn_ZoziRavud_3_4", nullptr}},
    {0x80, {"zwqvorn_IceTower_full", "zwqvorn_IceTower_3_4", nullptr}},
    {0x400, {"zwqvorn_RaziriAce_full", "zwqvorn_RaziriAce_3_4", nullptr}},
    {0x1000, {"zwqvorn_RaziriApprentice_full", "zwqvorn_RaziriApprentice_3_4", nullptr}},
    {0x200, {"zwqvorn_RaziriBuccaneer_full", "zwqvorn_RaziriBuccaneer_3_4", nullptr}},
    {0x80000, {"zwqvorn_RaziriEngineer_full", "zwqvorn_RaziriEngineer_3_4", nullptr}},
    {0x200000, {"zwqvorn_RaziriSub_full", "zwqvorn_RaziriSub_3_4", nullptr}},
    {0x2000, {"zwqvorn_RaziriVillage_full", "zwqvorn_RaziriVillage_3_4", nullptr}},
    {0x8000, {"zwqvorn_MortarTower_full", "zwqvorn_MortarTower_3_4", nullptr}},
    {0x20, {"zwqvorn_DuruvRaziri_3_4", nullptr, nullptr}},
    {0x8, {"zwqvorn_SniperRaziri_3_4", nullptr, nullptr}},
    {0x20000, {"zwqvorn_SpikeForge_full", "zwqvorn_SpikeForge_3_4", nullptr}},
    {0x800, {"zwqvorn_SuperRaziri_full", "zwqvorn_SuperRaziri_3_4", nullptr}},
    {0x4, {"zwqvorn_ZadiDaviv_3_4", nullptr, nullptr}},
};

// Factor and win count restate the numbers in the id, but nothing here parses the id: x10_5win
// yields 10 and 5 only because its row says so. A sale id needs its own row with the same values
// as the plain product, since lookups match the whole id.
const SXPMultiplierRow kXPMultiplierRows[] = {
    {"zwqvorn_powers_xp_multiplier_x3_5win", 3.0f, 5},
    {"zwqvorn_powers_xp_multiplier_x3_15win", 3.0f, 15},
    {"zwqvorn_powers_xp_multiplier_x3_50win", 3.0f, 50},
    {"zwqvorn_powers_xp_multiplier_x3_50win_sale", 3.0f, 50},
    {"zwqvorn_powers_xp_multiplier_x10_5win", 10.0f, 5},
    {"zwqvorn_powers_xp_multiplier_x10_5win_sale", 10.0f, 5},
};

// Each lower bound is one above the upper bound of the row before, so with both ends counted the
// ranges cover 1 to 6000 without a gap or an overlap. An amount of 1500, for example, lies in the
// row from 1001 to 2000, whose id ends in 2000. A row added or changed has to keep its neighbours'
// bounds in step.
const SXPConversionRow kXPConversionRows[] = {
    {"zwqvorn_powers_xp_convert_500", 1, 500},       {"zwqvorn_powers_xp_convert_1000", 501, 1000},
    {"zwqvorn_powers_xp_convert_2000", 1001, 2000},  {"zwqvorn_powers_xp_convert_3000", 2001, 3000},
    {"zwqvorn_powers_xp_convert_4000", 3001, 4000},  {"zwqvorn_powers_xp_convert_6000", 4001, 6000},
};

// The placements whose ad rewards events may multiply.
const char *const kMultipliedPlacements[] = {"FreeMedallions", "FreeMedallionsOffer", "FreeEnergy",
                                             "DoubleGameWinRewardAdWatch"};

// Taking the array by reference lets the compiler deduce its length, so one template serves each
// table whose rows have a productId field. That field must not be null, because it is compared
// with a std::string. The result points into the constant array itself: it stays valid for the
// whole run and nobody has to free it. If an id were listed twice, the upper row would win.
template <class Row, std::size_t N>
const Row *FindCatalogueRow(const Row (&rows)[N], const std::string &productId)
{
    for (const Row &row : rows)
    {
        if (productId == row.productId)
            return &row;
    }
    return nullptr;
}

// Keeps the order in which GetActiveEvents lists the events, which matters because both callers
// let a later event override an earlier one. The vector holds plain pointers that it does not own,
// so it is meant for use at once and not for keeping.
std::vector<const CVornSpecialEvents::MultiplierEvent *> ActiveMultipliers(const CSpecialEvents *events,
                                                                           const char *type, std::int64_t timeMS)
{
    std::vector<const CVornSpecialEvents::MultiplierEvent *> found;
    // Without an events object the list is empty, which leaves both callers at their starting
    // factor of 1.
    if (events == nullptr)
        return found;
    for (const CSpecialEvents::SpecialEvent *event : events->GetActiveEvents(type, timeMS))
    {
        // The type text alone does not prove the class of an event. The cast yields null for any
        // other class, and such an event is passed over instead of being read as a multiplier.
        if (const auto *multiplier = dynamic_cast<const CVornSpecialEvents::MultiplierEvent *>(event))
            found.push_back(multiplier);
    }
    return found;
}
} // namespace

// The vector is built on the first call and shared by all later ones, so callers may keep the
// reference. Its rows are copies: a pointer from one of the Find functions leads into the constant
// array and is never the address of an element here, so compare rows by product id and not by
// address. Decals and TowerUnlocks work the same way.
const std::vector<SProductRow> &Products()
{
    static const std::vector<SProductRow> rows(std::begin(kProductRows), std::end(kProductRows));
    return rows;
}

const std::vector<SDecalRow> &Decals()
{
    static const std::vector<SDecalRow> rows(std::begin(kDecalRows), std::end(kDecalRows));
    return rows;
}

const std::vector<STowerUnlockRow> &TowerUnlocks()
{
    static const std::vector<STowerUnlockRow> rows(std::begin(kTowerUnlockRows), std::end(kTowerUnlockRows));
    return rows;
}

const SDecalRow *FindDecal(const std::string &productId)
{
    return FindCatalogueRow(kDecalRows, productId);
}

const STowerUnlockRow *FindTowerUnlock(const std::string &productId)
{
    // An empty id can match no row, so the walk is spared.
    if (productId.empty())
        return nullptr;
    for (const STowerUnlockRow &row : kTowerUnlockRows)
    {
        for (const char *id : row.productIds)
        {
            // The null test has to come first, because comparing a std::string with a null pointer
            // is undefined. A null slot is stepped over and does not end the row.
            // zwqvorn_cobra_sale, for instance, is found in the third slot and returns the row of
            // 0x400000.
            if (id != nullptr && productId == id)
                return &row;
        }
    }
    return nullptr;
}

const SXPMultiplierRow *FindXPMultiplier(const std::string &productId)
{
    return FindCatalogueRow(kXPMultiplierRows, productId);
}

// The row is chosen by the product bought, not by an amount; comparing an amount with lower and
// upper is left to the caller.
const SXPConversionRow *FindXPConversion(const std::string &productId)
{
    return FindCatalogueRow(kXPConversionRows, productId);
}

// Two results are gathered in one pass, so that a factor for the product itself beats a general
// one whatever the order of the events. With an event that lists the product at 3 followed by one
// without a list at 2, match is 3 and fallback is 2, and the result is 3. For a product that no
// event lists, the same events give 2.
std::int32_t ProductMultiplier(const CSpecialEvents *events, const char *type, const std::string &productId,
                               std::int64_t serverTimeMS)
{
    std::int32_t fallback = 1;
    bool matched = false;
    std::int32_t match = 1;
    for (const CVornSpecialEvents::MultiplierEvent *event : ActiveMultipliers(events, type, serverTimeMS))
    {
        // An event without a list applies to the whole type, so it only moves the fallback. A
        // later general event replaces an earlier one; factors are never multiplied together or
        // compared for size.
        if (event->specificProductIDs.empty())
        {
            fallback = event->multiplier;
            continue;
        }
        // The whole list is read, since one event may name both the product and "none" and then
        // sets both results. An event that lists only other products changes neither of them, so
        // the product keeps what earlier events gave it.
        for (const std::string &name : event->specificProductIDs)
        {
            if (name == productId)
            {
                matched = true;
                match = event->multiplier;
            }
            else if (name == "none")
                fallback = event->multiplier;
        }
    }
    // The separate flag tells a listed product from an unlisted one even when the listed factor is
    // itself 1; such a product stays at 1 although a general event offers more.
    return matched ? match : fallback;
}

// Unlike ProductMultiplier, this gives no preference to an event that names the placement: the
// last event that applies decides. If an event listing FreeEnergy at 3 comes before one without a
// list at 2, the result for FreeEnergy is 2.
std::int32_t AdRewardMultiplier(const CSpecialEvents *events, const std::string &placement, std::int64_t serverTimeMS)
{
    // Placements outside the fixed list leave here with 1 before any event is read, so not even an
    // event without a list can raise their reward.
    if (std::none_of(std::begin(kMultipliedPlacements), std::end(kMultipliedPlacements),
                     [&placement](const char *name) { return placement == name; }))
        return 1;
    std::int32_t result = 1;
    for (const CVornSpecialEvents::MultiplierEvent *event :
         ActiveMultipliers(events, CVornSpecialEvents::MultiplierEvent::kAdRewardsType, serverTimeMS))
    {
        const std::vector<std::string> &names = event->specificProductIDs;
        // The three conditions count alike, and an event that meets none of them leaves the
        // earlier result as it is.
        if (names.empty() || std::find(names.begin(), names.end(), placement) != names.end() ||
            std::find(names.begin(), names.end(), "none") != names.end())
            result = event->multiplier;
    }
    return result;
}
} // namespace ProductCatalogue

// Searches only the main product table, not the decal or tower tables. Each row there has a
// premium name that is not empty, so an empty result reliably means that the id is not listed. The
// name is returned as a copy, independent of the table.
std::string GetPremiumItemNameForProduct(const std::string &productId)
{
    const ProductCatalogue::SProductRow *row = ProductCatalogue::FindCatalogueRow(ProductCatalogue::kProductRows, productId);
    return row != nullptr ? row->premium : std::string();
}
