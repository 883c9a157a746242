/*
 * Turns a store product id into what the game knows about it, using constant tables compiled into
 * the program, and works out the multiplier that active special events put on a product or an ad
 * placement. The lookups by id walk one table from the top and return a pointer to the row, or
 * null when nothing matches. The list getters hand out vectors copied from the same tables on
 * first use. The multiplier functions keep no state: they take the event registry and the server
 * time from the caller, and give 1 when no event applies. Tables are tied together by the text of
 * their ids, so an id changed in one must change in the others that hold it.
 */
#include "Game/Store/ProductCatalogue.h"

#include "Game/Definitions/Data/VornSpecialEvents.h"

#include <algorithm>
#include <cstring>

namespace ProductCatalogue
{
namespace
{
// The store's products in the catalogue's order: store id, generic name (the premium item the profile
// records), consumable.
const SProductRow kProductRows[] = {
    {"zwqvorn_starterpack", "StarterPack", false},
    {"DLC_900001", "ClubStarterPack", false},
    {"zwqvorn_clubstarterpack", "ClubStarterPackMobile", false},
    {"zwqvorn_smallenergy", "SmallEnergyPotion", true},
    {"zwqvorn_largeenergy", "LargeEnergyPotion", true},
    {"zwqvorn_tastyenergy", "TastyEnergyPotion", true},
    {"zwqvorn_powerfulenergy", "PowerfulEnergyPotion", true},
    {"zwqvorn_handfulmedallions", "HandfulMedallions", true},
    {"zwqvorn_bagmedallions", "BagMedallions", true},
    {"zwqvorn_bagmedallions_sale", "BagMedallionsSale", true},
    {"zwqvorn_chestmedallions", "ChestMedallions", true},
    {"zwqvorn_chestmedallions_sale", "ChestMedallionsSale", true},
    {"zwqvorn_vaultmedallions", "VaultMedallions", true},
    {"zwqvorn_mountainmedallions", "MountainMedallions", true},
    {"zwqvorn_champion_pack", "VornChampion", true},
    {"zwqvorn_master_pack", "VornMaster", true},
    {"zwqvorn_clubroom", "ClubRoomEntry", false},
    {"zwqvorn_clubroom_sale", "ClubRoomEntrySale", false},
    {"zwqvorn_clubroom_plus", "ClubRoomEntryPlus", false},
    {"zwqvorn_clubroom_plus_sale", "ClubRoomEntryPlusSale", false},
    {"zwqvorn_COBRA_full", "CobraTower", false},
    {"zwqvorn_cobra_sale", "CobraSale", false},
    {"zwqvorn_clancreation", "ClanCreation", true},
    {"zwqvorn_clanwarchestamplifier", "ClanWarChestAmplifier", true},
    {"zwqvorn_chatpack_pack2", "ChatPack_Pack2", false},
    {"zwqvorn_cleanslate", "CleanSlate", true},
    {"zwqvorn_powercell", "PowerCell", false},
    {"zwqvorn_decal_scalper", "DecalScalper", false},
    {"zwqvorn_decal_heartbreaker", "DecalHeartBreaker", false},
    {"zwqvorn_decal_king", "DecalKing", false},
    {"zwqvorn_decal_queen", "DecalQueen", false},
    {"zwqvorn_decal_mockery", "DecalMockery", false},
    {"zwqvorn_decal_scrooge", "DecalScrooge", false},
    {"zwqvorn_decal_trick_or_treats", "DecalTrickOrTreat", false},
    {"zwqvorn_decal_frankenraziris", "DecalFrankenraziri", false},
    {"zwqvorn_decal_hohoho", "DecalHoHoHo", false},
    {"zwqvorn_decal_naughtyornice", "DecalNaughtyOrNice", false},
    {"zwqvorn_decal_stayfrosty", "DecalStayFrosty", false},
    {"zwqvorn_decal_littlehelper", "DecalLittleHelper", false},
    {"zwqvorn_decal_reindeergames", "DecalReindeerGames", false},
    {"zwqvorn_decal_burninglove", "DecalBurningLove", false},
    {"zwqvorn_decal_twisteddesire", "DecalTwistedDesire", false},
    {"zwqvorn_decal_poppinpaddy", "DecalPoppinPaddy", false},
    {"zwqvorn_decal_luckycharm", "DecalLuckyCharm", false},
    {"zwqvorn_decal_easterbunny", "DecalEasterBunny", false},
    {"zwqvorn_decal_eggcellent", "DecalEggcellent", false},
    {"zwqvorn_decal_raziriofliberty", "DecalRaziriOfLiberty", false},
    {"zwqvorn_decal_featheredfreedom", "DecalFeatheredFreedom", false},
    {"zwqvorn_decal_boo", "DecalBoo", false},
    {"zwqvorn_decal_countdartula", "DecalCountDartula", false},
    {"zwqvorn_decal_yxkimposter", "DecalYXKImposter", false},
    {"zwqvorn_decal_arcticraziri", "DecalArcticRaziri", false},
    {"zwqvorn_decal_hohoho2", "DecalHoHoHo2", false},
    {"zwqvorn_decal_festivesurprise", "DecalFestiveSurprise", false},
    {"zwqvorn_decal_charge", "DecalCharge", false},
    {"zwqvorn_decal_gauntlet", "DecalGauntlet", false},
    {"zwqvorn_bundle_of_decals", "BundleOfDecals", true},
    {"zwqvorn_vet_RodaReraru12_BlueTight40", "Vet_RodaReraru12_BlueTight40", false},
    {"zwqvorn_vet_RodaReraru03_YellowTight48", "Vet_RodaReraru03_YellowTight48", false},
    {"zwqvorn_vet_VedeVorir21_PinkTight25", "Vet_VedeVorir21_PinkTight25", false},
    {"zwqvorn_vet_RaziriApprentice24_CamoBlackTight30", "Vet_RaziriApprentice24_CamoBlackTight30", false},
    {"zwqvorn_vet_DuruvRaziri22_YellowTight90", "Vet_DuruvRaziri22_YellowTight90", false},
    {"zwqvorn_vet_ZorodoVave23_VAROTight4", "Vet_ZorodoVave23_VAROTight4", false},
    {"zwqvorn_vet_RaziriSub23_CamoZebraTight24", "Vet_RaziriSub23_CamoZebraTight24", false},
    {"zwqvorn_vet_RaziriEngineer04_VUVOSpaced2", "Vet_RaziriEngineer04_VUVOSpaced2", false},
    {"zwqvorn_vet_MortarTower22_RegenRainbowSpaced10", "Vet_MortarTower22_RegenRainbowSpaced10", false},
    {"zwqvorn_vet_MortarTower31_BlueTight180", "Vet_MortarTower31_BlueTight180", false},
    {"zwqvorn_vet_MortarTower04_YellowTight75", "Vet_MortarTower04_YellowTight75", false},
    {"zwqvorn_vet_Zorbchipper20_RedTight80", "Vet_Zorbchipper20_RedTight80", false},
    {"zwqvorn_vet_Zorbchipper42_RegenZebraTight30", "Vet_Zorbchipper42_RegenZebraTight30", false},
    {"zwqvorn_vet_IceTower22_WhiteSpaced30", "Vet_IceTower22_WhiteSpaced30", false},
    {"zwqvorn_vet_IceTower32_VAROTight10", "Vet_IceTower32_VAROTight10", false},
    {"zwqvorn_vet_GooSprayer20_RedTight40", "Vet_GooSprayer20_RedTight40", false},
    {"zwqvorn_vet_GooSprayer22_CamoYellowTight35", "Vet_GooSprayer22_CamoYellowTight35", false},
    {"zwqvorn_vet_GooSprayer42_CamoRegenPinkTight32", "Vet_GooSprayer42_CamoRegenPinkTight32", false},
    {"zwqvorn_vet_SniperRaziri21_RegenLeadSpaced6", "Vet_SniperRaziri21_RegenLeadSpaced6", false},
    {"zwqvorn_vet_SniperRaziri23_RegenBlackTight50", "Vet_SniperRaziri23_RegenBlackTight50", false},
    {"zwqvorn_vet_SniperRaziri41_VUZSpaced4", "Vet_SniperRaziri41_VUZSpaced4", false},
    {"zwqvorn_vet_power_juggerlanche", "Vet_Power_Juggerlanche", false},
    {"zwqvorn_vet_power_bounty", "Vet_Power_Bounty", false},
    {"zwqvorn_vet_power_purge", "Vet_Power_Purge", false},
    {"zwqvorn_vet_power_tax", "Vet_Power_Tax", false},
    {"zwqvorn_vet_power_kidnap", "Vet_Power_Kidnap", false},
    {"zwqvorn_vet_power_chainlightning", "Vet_Power_ChainLightning", false},
    {"zwqvorn_vet_power_razirichill", "Vet_Power_RaziriChill", false},
    {"zwqvorn_deckslot4", "DeckSlot4", false},
    {"zwqvorn_deckslot5", "DeckSlot5", false},
    {"zwqvorn_davozoverex5", "InventoryTower_DavoZovere", true},
    {"zwqvorn_powers_xp_multiplier_x3_5win", "Powers_Xp_Multiplier_X3_5Win", true},
    {"zwqvorn_powers_xp_multiplier_x3_15win", "Powers_Xp_Multiplier_X3_15Win", true},
    {"zwqvorn_powers_xp_multiplier_x3_50win", "Powers_Xp_Multiplier_X3_50Win", true},
    {"zwqvorn_powers_xp_multiplier_x10_5win", "Powers_Xp_Multiplier_X10_5Win", true},
    {"zwqvorn_powers_xp_multiplier_x3_50win_sale", "Powers_Xp_Multiplier_X3_50Win_Sale", true},
    {"zwqvorn_powers_xp_multiplier_x10_5win_sale", "Powers_Xp_Multiplier_X10_5Win_Sale", true},
    {"zwqvorn_powers_xp_convert_500", "Powers_Xp_Convert_500", true},
    {"zwqvorn_powers_xp_convert_1000", "Powers_Xp_Convert_1000", true},
    {"zwqvorn_powers_xp_convert_2000", "Powers_Xp_Convert_2000", true},
    {"zwqvorn_powers_xp_convert_3000", "Powers_Xp_Convert_3000", true},
    {"zwqvorn_powers_xp_convert_4000", "Powers_Xp_Convert_4000", true},
    {"zwqvorn_powers_xp_convert_6000", "Powers_Xp_Convert_6000", true},
    {"zwqvorn_towerskin_rodareraru_medieval", "MedievalRodaReraru", false},
    {"zwqvorn_towerskin_rodareraru_medieval_sale", "MedievalRodaReraruSale", false},
    {"zwqvorn_towerskin_duruvraziri_samurai", "SamuraiDuruvRaziri", false},
    {"zwqvorn_towerskin_duruvraziri_samurai_sale", "SamuraiDuruvRaziriSale", false},
    {"zwqvorn_towerskin_raziriapprentice_sorcerer", "SorcererRaziriApprentice", false},
    {"zwqvorn_towerskin_raziriapprentice_sorcerer_sale", "SorcererRaziriApprenticeSale", false},
    {"zwqvorn_towerskin_vedevorir_military", "MilitaryVedeVorir", false},
    {"zwqvorn_towerskin_vedevorir_military_sale", "MilitaryVedeVorirSale", false},
    {"zwqvorn_towerskin_sniperraziri_hunter", "HunterSniperRaziri", false},
    {"zwqvorn_towerskin_sniperraziri_hunter_sale", "HunterSniperRaziriSale", false},
    {"zwqvorn_towerskin_discthrower_tribal", "TribalDiscThrower", false},
    {"zwqvorn_towerskin_discthrower_tribal_sale", "TribalDiscThrowerSale", false},
    {"zwqvorn_towerskin_zorodovave_candy", "CandyZorodoVave", false},
    {"zwqvorn_towerskin_zorodovave_candy_sale", "CandyZorodoVaveSale", false},
    {"zwqvorn_towerskin_raziriace_flyboy", "FlyboyRaziriAce", false},
    {"zwqvorn_towerskin_raziriace_flyboy_sale", "FlyboyRaziriAceSale", false},
    {"zwqvorn_towerskin_raziribuccaneer_navy", "NavyRaziriBuccaneer", false},
    {"zwqvorn_towerskin_raziribuccaneer_navy_sale", "NavyRaziriBuccaneerSale", false},
    {"zwqvorn_towerskin_razirisub_steampunk", "SteampunkRaziriSub", false},
    {"zwqvorn_towerskin_razirisub_steampunk_sale", "SteampunkRaziriSubSale", false},
    {"zwqvorn_towerskin_mortartower_fireworks", "FireworksMortarTower", false},
    {"zwqvorn_towerskin_mortartower_fireworks_sale", "FireworksMortarTowerSale", false},
    {"zwqvorn_towerskin_zoziravud_ufo", "UFOZoziRavud", false},
    {"zwqvorn_towerskin_zoziravud_ufo_sale", "UFOZoziRavudSale", false},
    {"zwqvorn_towerskin_raziriengineer_drraziri", "DrRaziriEngineer", false},
    {"zwqvorn_towerskin_raziriengineer_drraziri_sale", "DrRaziriEngineerSale", false},
    {"zwqvorn_towerskin_superraziri_evil", "EvilSuperRaziri", false},
    {"zwqvorn_towerskin_superraziri_evil_sale", "EvilSuperRaziriSale", false},
    {"zwqvorn_towerskin_rapiddarter_bazooka", "BazookaRapidDarter", false},
    {"zwqvorn_towerskin_rapiddarter_bazooka_sale", "BazookaRapidDarterSale", false},
    {"zwqvorn_towerskin_zadidaviv_mechanical", "MechanicalZadiDaviv", false},
    {"zwqvorn_towerskin_zadidaviv_mechanical_sale", "MechanicalZadiDavivSale", false},
};

// Store id, the decal's short name, and the generic name, which repeats the one in kProductRows
// for the same id. The short name can't be derived from the id: "zwqvorn_decal_hohoho" goes with
// "santahat" and "zwqvorn_decal_arcticraziri" with "jack_frost". Every id here also has a row in
// kProductRows, though the two tables run in different orders, so rows must be paired by id and
// not by position.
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

// A tower's bit, then its full unlock, its tiers unlock and its sale id. Each row has a single bit
// of its own, and together the rows cover 0x2 to 0x400000 without a gap. A null means the tower
// has no such product: five towers have no full unlock, and the 0x400000 row alone has a sale id.
// That row also repeats one id as full and tiers unlock. Apart from its two ids, none of these are
// in kProductRows, so FindProduct gives null for "zwqvorn_IceTower_full" while FindTowerUnlock
// finds it.
const STowerUnlockRow kTowerUnlockRows[] = {
    {0x4000, "zwqvorn_ZorodoVave_full", "zwqvorn_ZorodoVave_3_4", nullptr},
    {0x100000, "zwqvorn_Zorbchipper_full", "zwqvorn_Zorbchipper_3_4", nullptr},
    {0x40, nullptr, "zwqvorn_VedeVorir_3_4", nullptr},
    {0x10, "zwqvorn_DiscThrower_fuller", "zwqvorn_DiscThrower_3_4", nullptr},
    {0x400000, "zwqvorn_COBRA_full", "zwqvorn_COBRA_full", "zwqvorn_cobra_sale"},
    {0x2, nullptr, "zwqvorn_RodaReraru_3_4", nullptr},
    {0x10000, "zwqvorn_RapidDarter_full", "zwqvorn_RapidDarter_3_4", nullptr},
    {0x100, "zwqvorn_GooSprayer_full", "zwqvorn_GooSprayer_3_4", nullptr},
    {0x40000, "zwqvorn_ZoziRavud_full", "zwqvorn_ZoziRavud_3_4", nullptr},
    {0x80, "zwqvorn_IceTower_full", "zwqvorn_IceTower_3_4", nullptr},
    {0x400, "zwqvorn_RaziriAce_full", "zwqvorn_RaziriAce_3_4", nullptr},
    {0x1000, "zwqvorn_RaziriApprentice_full", "zwqvorn_RaziriApprentice_3_4", nullptr},
    {0x200, "zwqvorn_RaziriBuccaneer_full", "zwqvorn_RaziriBuccaneer_3_4", nullptr},
    {0x80000, "zwqvorn_RaziriEngineer_full", "zwqvorn_RaziriEngineer_3_4", nullptr},
    {0x200000, "zwqvorn_RaziriSub_full", "zwqvorn_RaziriSub_3_4", nullptr},
    {0x2000, "zwqvorn_RaziriVillage_full", "zwqvorn_RaziriVillage_3_4", nullptr},
    {0x8000, "zwqvorn_MortarTower_full", "zwqvorn_MortarTower_3_4", nullptr},
    {0x20, nullptr, "zwqvorn_DuruvRaziri_3_4", nullptr},
    {0x8, nullptr, "zwqvorn_SniperRaziri_3_4", nullptr},
    {0x20000, "zwqvorn_SpikeForge_full", "zwqvorn_SpikeForge_3_4", nullptr},
    {0x800, "zwqvorn_SuperRaziri_full", "zwqvorn_SuperRaziri_3_4", nullptr},
    {0x4, nullptr, "zwqvorn_ZadiDaviv_3_4", nullptr},
};

// Store id, XP factor and number of wins. A sale product is a separate id with the same effect as
// the regular one: both x3_50win rows hold 3.0 and 50. A change to one of the pair has to be made
// in the other too, or the sale would deliver something different.
const SXPMultiplierRow kXPMultiplierRows[] = {
    {"zwqvorn_powers_xp_multiplier_x3_5win", 3.0f, 5},
    {"zwqvorn_powers_xp_multiplier_x3_15win", 3.0f, 15},
    {"zwqvorn_powers_xp_multiplier_x3_50win", 3.0f, 50},
    {"zwqvorn_powers_xp_multiplier_x3_50win_sale", 3.0f, 50},
    {"zwqvorn_powers_xp_multiplier_x10_5win", 10.0f, 5},
    {"zwqvorn_powers_xp_multiplier_x10_5win_sale", 10.0f, 5},
};

// Store id with the first and last value of its range, both inclusive. The ranges join without gap
// or overlap, 1 to 500, then 501 to 1000, up to 4001 to 6000, so a whole number from 1 to 6000
// falls in exactly one row. Moving one bound means moving its neighbour: if the first row ended at
// 600, the second would have to start at 601.
const SXPConversionRow kXPConversionRows[] = {
    {"zwqvorn_powers_xp_convert_500", 1, 500},       {"zwqvorn_powers_xp_convert_1000", 501, 1000},
    {"zwqvorn_powers_xp_convert_2000", 1001, 2000},  {"zwqvorn_powers_xp_convert_3000", 2001, 3000},
    {"zwqvorn_powers_xp_convert_4000", 3001, 4000},  {"zwqvorn_powers_xp_convert_6000", 4001, 6000},
};

// The placements whose ad rewards events may multiply.
const char *const kMultipliedPlacements[] = {"FreeMedallions", "FreeMedallionsOffer", "FreeEnergy",
                                             "DoubleGameWinRewardAdWatch"};

// One search for each table whose rows have a productId. Taking the array by reference lets the
// compiler deduce N, so a table can grow without a count to update. The returned pointer leads
// into a constant table that lives as long as the program, so a caller may keep it and must not
// free it.
template <class Row, std::size_t N>
const Row *FindCatalogueRow(const Row (&rows)[N], const std::string &productId)
{
    for (const Row &row : rows)
    {
        // Compares the text exactly, including case: "zwqvorn_cobra_full" does not find
        // "zwqvorn_COBRA_full". A row's id must not be null, because a std::string can't be
        // compared with a null pointer; that is why the tower table, which has null entries, is
        // searched by its own loop.
        if (productId == row.productId)
            return &row;
    }
    return nullptr;
}

// Collects the events of one type active at the given time, in the order the registry lists them.
// That order has to be kept, because both callers let a later event replace an earlier one. The
// pointers are borrowed from the registry; the callers read them at once and store none.
std::vector<const CVornSpecialEvents::MultiplierEvent *> ActiveMultipliers(const CSpecialEvents *events,
                                                                           const char *type, std::int64_t timeMS)
{
    std::vector<const CVornSpecialEvents::MultiplierEvent *> found;
    // No registry counts as no events, which leaves both callers at their starting value of 1.
    if (events == nullptr)
        return found;
    for (const CSpecialEvents::SpecialEvent *event : events->GetActiveEvents(type, timeMS))
    {
        // The registry returns base-class pointers, and the type string alone does not prove the
        // class. The cast gives null for an event of another class, which is then skipped, so the
        // multiplier and product list are read from objects that really have them.
        if (const auto *multiplier = dynamic_cast<const CVornSpecialEvents::MultiplierEvent *>(event))
            found.push_back(multiplier);
    }
    return found;
}
} // namespace

const std::vector<SProductRow> &Products()
{
    // Built from the array on the first call and shared by later ones, so the reference stays
    // valid and repeated calls copy nothing. The rows are copies: a pointer from FindProduct never
    // equals the address of a row in this vector, so compare rows by id.
    static const std::vector<SProductRow> rows(std::begin(kProductRows), std::end(kProductRows));
    return rows;
}

const std::vector<SDecalRow> &Decals()
{
    // Follows the decal table's order, in which the "elf" and "reindeer" rows come last.
    static const std::vector<SDecalRow> rows(std::begin(kDecalRows), std::end(kDecalRows));
    return rows;
}

const std::vector<STowerUnlockRow> &TowerUnlocks()
{
    // Readers of these rows must expect null ids. They also meet "zwqvorn_COBRA_full" twice in one
    // row, so code that gathers the ids of all rows gets it two times unless it drops repeats.
    static const std::vector<STowerUnlockRow> rows(std::begin(kTowerUnlockRows), std::end(kTowerUnlockRows));
    return rows;
}

const SProductRow *FindProduct(const std::string &productId)
{
    return FindCatalogueRow(kProductRows, productId);
}

// The way back from a generic name to the store row. Generic names are unique in the table, so the
// row order does not affect the answer. A sale has its own name: "CobraTower" leads to
// "zwqvorn_COBRA_full" and "CobraSale" to "zwqvorn_cobra_sale".
const SProductRow *FindProductByGenericName(const std::string &genericName)
{
    for (const SProductRow &row : kProductRows)
    {
        if (genericName == row.genericName)
            return &row;
    }
    return nullptr;
}

// Null also tells the caller that the id is not a decal. "zwqvorn_bundle_of_decals" gives null, as
// the bundle has a row among the products but none here.
const SDecalRow *FindDecal(const std::string &productId)
{
    return FindCatalogueRow(kDecalRows, productId);
}

// Any of a tower's ids leads to the same row: "zwqvorn_COBRA_full" and "zwqvorn_cobra_sale" both
// give the 0x400000 row. The result does not say which id matched, so a caller that needs to know
// has to compare the id with the row's fields.
const STowerUnlockRow *FindTowerUnlock(const std::string &productId)
{
    if (productId.empty())
        return nullptr;
    for (const STowerUnlockRow &row : kTowerUnlockRows)
    {
        for (const char *id : {row.fullUnlock, row.tiersUnlock, row.sale})
        {
            // The null test must come first, since comparing a std::string with a null pointer is
            // undefined behaviour and several rows lack one or two ids.
            if (id != nullptr && productId == id)
                return &row;
        }
    }
    return nullptr;
}

// Null for products that carry no XP multiplier, among them the XP conversions, which have their
// own table.
const SXPMultiplierRow *FindXPMultiplier(const std::string &productId)
{
    return FindCatalogueRow(kXPMultiplierRows, productId);
}

// Looks up by product id, not by an amount of XP; finding the row whose range holds an amount is
// left to the caller.
const SXPConversionRow *FindXPConversion(const std::string &productId)
{
    return FindCatalogueRow(kXPConversionRows, productId);
}

// An event naming the product beats a general one, whatever their order; among events of the same
// rank the last one wins, and multipliers are never combined. Take three active events: x2 with no
// names, x3 naming "zwqvorn_bagmedallions", and x4 naming "none". The fallback goes from 1 to 2
// and then to 4, and the match becomes 3. The bag of medallions gets 3 and another product gets 4.
std::int32_t ProductMultiplier(const CSpecialEvents *events, const char *type, const std::string &productId,
                               std::int64_t serverTimeMS)
{
    std::int32_t fallback = 1;
    // A separate flag is needed because 1 is also a legal multiplier. An event that names the
    // product with x1 must still win over a general x2, which a test for match != 1 would miss.
    bool matched = false;
    std::int32_t match = 1;
    for (const CVornSpecialEvents::MultiplierEvent *event : ActiveMultipliers(events, type, serverTimeMS))
    {
        // An empty list makes the event general: it sets the fallback and can't touch a match
        // already found.
        if (event->specificProductIDs.empty())
        {
            fallback = event->multiplier;
            continue;
        }
        for (const std::string &name : event->specificProductIDs)
        {
            // The loop goes on after a hit because one list may hold both the product and "none".
            // With {"zwqvorn_bagmedallions", "none"} the event sets the match for the bag and the
            // fallback as well; for other products it sets just the fallback.
            if (name == productId)
            {
                matched = true;
                match = event->multiplier;
            }
            else if (name == "none")
                fallback = event->multiplier;
        }
    }
    return matched ? match : fallback;
}

// Unlike ProductMultiplier, this gives a named event no precedence: the last event that applies
// decides. With x3 naming "FreeEnergy" followed by x2 with no names, "FreeEnergy" gets 2, where
// ProductMultiplier's rule would give 3.
std::int32_t AdRewardMultiplier(const CSpecialEvents *events, const std::string &placement, std::int64_t serverTimeMS)
{
    // Placements outside the list stop here with 1, even when an event names them. Without this
    // test a general event would multiply the reward of every placement, so a new placement takes
    // part only once it is added to kMultipliedPlacements.
    if (std::none_of(std::begin(kMultipliedPlacements), std::end(kMultipliedPlacements),
                     [&placement](const char *name) { return placement == name; }))
        return 1;
    std::int32_t result = 1;
    for (const CVornSpecialEvents::MultiplierEvent *event :
         ActiveMultipliers(events, CVornSpecialEvents::MultiplierEvent::kAdRewardsType, serverTimeMS))
    {
        const std::vector<std::string> &names = event->specificProductIDs;
        // An event applies when its list is empty, names the placement, or contains "none", the
        // same word that marks a general event in ProductMultiplier.
        if (names.empty() || std::find(names.begin(), names.end(), placement) != names.end() ||
            std::find(names.begin(), names.end(), "none") != names.end())
            result = event->multiplier;
    }
    return result;
}
} // namespace ProductCatalogue

// Gives the name under which the profile records a product: "zwqvorn_smallenergy" becomes
// "SmallEnergyPotion". An id without a row in kProductRows gives an empty string, and that
// includes most tower unlocks, so callers should test for empty before using the result as a name.
std::string GetPremiumItemNameForProduct(const std::string &productId)
{
    const ProductCatalogue::SProductRow *row = ProductCatalogue::FindProduct(productId);
    return row != nullptr ? row->genericName : std::string();
}
