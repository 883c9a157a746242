/*
 * Checks the shop catalogue from its JSON file to the answers the manager gives. The two load
 * helpers hand the manager a file and an optional store and return what was logged; the tests then
 * look at the items, at the products registered with the store and at that log. Later tests lay
 * further sources over the loaded items: local prices from the store, shop settings passed to
 * UpdateFromSKUData, and timed events read against a clock. The product table and its golden copy
 * tie generic names to store ids, which decides whether the store knows an item.
 */
#include "Game/Store/PremiumItemsManager.h"

#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/Store/ProductCatalogue.h"
#include "IAP/StoreInterface.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/LogCapture.h"
#include "Support/TempFolder.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace PremiumItemsManagerTestDetail
{
// Counts matches that do not overlap, since each search resumes after the whole of the last match.
// The part must not be empty: the search would then stay at one position for ever.
std::size_t Count(const std::string &text, const std::string &part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Loads the catalogue text from an asset folder of its own (no file: nullptr); returns the log.
std::string LoadCatalogue(CPremiumItemsManager &manager, const char *text, CStoreInterface *store = nullptr)
{
    // The folder, the file IO and the capture live for this call alone, so the manager has to take
    // all it needs from the file during Load.
    CTempFolder folder("zg_premium");
    const std::filesystem::path json = folder.Path() / "Assets" / "JSON";
    std::filesystem::create_directories(json);
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before Load reads it. Without a text the folder is there but the file is missing.
    if (text != nullptr)
        std::ofstream(json / "premium_items.json") << text;
    CDesktopFileIO fileIO("zgpremiumtest", (folder.Path() / "Assets").string());
    CLogCapture log;
    manager.Load(&fileIO, store);
    return log.Text();
}

// The authored catalogue, as the game loads it.
std::string LoadAuthoredCatalogue(CPremiumItemsManager &manager, CStoreInterface *store)
{
    // Reads the real asset tree through QF_SOURCE_DIR, so an edit to the authored catalogue can
    // change what the tests using this helper see.
    CDesktopFileIO fileIO("zgpremiumtest", std::string(QF_SOURCE_DIR) + "/Assets");
    CLogCapture log;
    manager.Load(&fileIO, store);
    return log.Text();
}

struct SGoldenRow
{
    const char *genericName;
    const char *storeId;
    bool consumable;
};

// Order counts: row n here is compared with row n of the product table, so a product added or
// moved there needs the same step here. Store ids are compared by exact text, capitals included,
// as in zwqvorn_COBRA_full, and they do not follow from the generic name: ClubStarterPack has
// DLC_900001.
const SGoldenRow kGoldenRows[] = {
    {"StarterPack", "zwqvorn_starterpack", false},
    {"ClubStarterPack", "DLC_900001", false},
    {"ClubStarterPackMobile", "zwqvorn_clubstarterpack", false},
    {"SmallEnergyPotion", "zwqvorn_smallenergy", true},
    {"LargeEnergyPotion", "zwqvorn_largeenergy", true},
    {"TastyEnergyPotion", "zwqvorn_tastyenergy", true},
    {"PowerfulEnergyPotion", "zwqvorn_powerfulenergy", true},
    {"HandfulMedallions", "zwqvorn_handfulmedallions", true},
    {"BagMedallions", "zwqvorn_bagmedallions", true},
    {"BagMedallionsSale", "zwqvorn_bagmedallions_sale", true},
    {"ChestMedallions", "zwqvorn_chestmedallions", true},
    {"ChestMedallionsSale", "zwqvorn_chestmedallions_sale", true},
    {"VaultMedallions", "zwqvorn_vaultmedallions", true},
    {"MountainMedallions", "zwqvorn_mountainmedallions", true},
    {"VornChampion", "zwqvorn_champion_pack", true},
    {"VornMaster", "zwqvorn_master_pack", true},
    {"ClubRoomEntry", "zwqvorn_clubroom", false},
    {"ClubRoomEntrySale", "zwqvorn_clubroom_sale", false},
    {"ClubRoomEntryPlus", "zwqvorn_clubroom_plus", false},
    {"ClubRoomEntryPlusSale", "zwqvorn_clubroom_plus_sale", false},
    {"CobraTower", "zwqvorn_COBRA_full", false},
    {"CobraSale", "zwqvorn_cobra_sale", false},
    {"ClanCreation", "zwqvorn_clancreation", true},
    {"ClanWarChestAmplifier", "zwqvorn_clanwarchestamplifier", true},
    {"ChatPack_Pack2", "zwqvorn_chatpack_pack2", false},
    {"CleanSlate", "zwqvorn_cleanslate", true},
    {"PowerCell", "zwqvorn_powercell", false},
    {"DecalScalper", "zwqvorn_decal_scalper", false},
    {"DecalHeartBreaker", "zwqvorn_decal_heartbreaker", false},
    {"DecalKing", "zwqvorn_decal_king", false},
    {"DecalQueen", "zwqvorn_decal_queen", false},
    {"DecalMockery", "zwqvorn_decal_mockery", false},
    {"DecalScrooge", "zwqvorn_decal_scrooge", false},
    {"DecalTrickOrTreat", "zwqvorn_decal_trick_or_treats", false},
    {"DecalFrankenraziri", "zwqvorn_decal_frankenraziris", false},
    {"DecalHoHoHo", "zwqvorn_decal_hohoho", false},
    {"DecalNaughtyOrNice", "zwqvorn_decal_naughtyornice", false},
    {"DecalStayFrosty", "zwqvorn_decal_stayfrosty", false},
    {"DecalLittleHelper", "zwqvorn_decal_littlehelper", false},
    {"DecalReindeerGames", "zwqvorn_decal_reindeergames", false},
    {"DecalBurningLove", "zwqvorn_decal_burninglove", false},
    {"DecalTwistedDesire", "zwqvorn_decal_twisteddesire", false},
    {"DecalPoppinPaddy", "zwqvorn_decal_poppinpaddy", false},
    {"DecalLuckyCharm", "zwqvorn_decal_luckycharm", false},
    {"DecalEasterBunny", "zwqvorn_decal_easterbunny", false},
    {"DecalEggcellent", "zwqvorn_decal_eggcellent", false},
    {"DecalRaziriOfLiberty", "zwqvorn_decal_raziriofliberty", false},
    {"DecalFeatheredFreedom", "zwqvorn_decal_featheredfreedom", false},
    {"DecalBoo", "zwqvorn_decal_boo", false},
    {"DecalCountDartula", "zwqvorn_decal_countdartula", false},
    {"DecalYXKImposter", "zwqvorn_decal_yxkimposter", false},
    {"DecalArcticRaziri", "zwqvorn_decal_arcticraziri", false},
    {"DecalHoHoHo2", "zwqvorn_decal_hohoho2", false},
    {"DecalFestiveSurprise", "zwqvorn_decal_festivesurprise", false},
    {"DecalCharge", "zwqvorn_decal_charge", false},
    {"DecalGauntlet", "zwqvorn_decal_gauntlet", false},
    {"BundleOfDecals", "zwqvorn_bundle_of_decals", true},
    {"Vet_RodaReraru12_BlueTight40", "zwqvorn_vet_RodaReraru12_BlueTight40", false},
    {"Vet_RodaReraru03_YellowTight48", "zwqvorn_vet_RodaReraru03_YellowTight48", false},
    {"Vet_VedeVorir21_PinkTight25", "zwqvorn_vet_VedeVorir21_PinkTight25", false},
    {"Vet_RaziriApprentice24_CamoBlackTight30", "zwqvorn_vet_RaziriApprentice24_CamoBlackTight30", false},
    {"Vet_DuruvRaziri22_YellowTight90", "zwqvorn_vet_DuruvRaziri22_YellowTight90", false},
    {"Vet_ZorodoVave23_VAROTight4", "zwqvorn_vet_ZorodoVave23_VAROTight4", false},
    {"Vet_RaziriSub23_CamoZebraTight24", "zwqvorn_vet_RaziriSub23_CamoZebraTight24", false},
    {"Vet_RaziriEngineer04_VUVOSpaced2", "zwqvorn_vet_RaziriEngineer04_VUVOSpaced2", false},
    {"Vet_MortarTower22_RegenRainbowSpaced10", "zwqvorn_vet_MortarTower22_RegenRainbowSpaced10", false},
    {"Vet_MortarTower31_BlueTight180", "zwqvorn_vet_MortarTower31_BlueTight180", false},
    {"Vet_MortarTower04_YellowTight75", "zwqvorn_vet_MortarTower04_YellowTight75", false},
    {"Vet_Zorbchipper20_RedTight80", "zwqvorn_vet_Zorbchipper20_RedTight80", false},
    {"Vet_Zorbchipper42_RegenZebraTight30", "zwqvorn_vet_Zorbchipper42_RegenZebraTight30", false},
    {"Vet_IceTower22_WhiteSpaced30", "zwqvorn_vet_IceTower22_WhiteSpaced30", false},
    {"Vet_IceTower32_VAROTight10", "zwqvorn_vet_IceTower32_VAROTight10", false},
    {"Vet_GooSprayer20_RedTight40", "zwqvorn_vet_GooSprayer20_RedTight40", false},
    {"Vet_GooSprayer22_CamoYellowTight35", "zwqvorn_vet_GooSprayer22_CamoYellowTight35", false},
    {"Vet_GooSprayer42_CamoRegenPinkTight32", "zwqvorn_vet_GooSprayer42_CamoRegenPinkTight32", false},
    {"Vet_SniperRaziri21_RegenLeadSpaced6", "zwqvorn_vet_SniperRaziri21_RegenLeadSpaced6", false},
    {"Vet_SniperRaziri23_RegenBlackTight50", "zwqvorn_vet_SniperRaziri23_RegenBlackTight50", false},
    {"Vet_SniperRaziri41_VUZSpaced4", "zwqvorn_vet_SniperRaziri41_VUZSpaced4", false},
    {"Vet_Power_Juggerlanche", "zwqvorn_vet_power_juggerlanche", false},
    {"Vet_Power_Bounty", "zwqvorn_vet_power_bounty", false},
    {"Vet_Power_Purge", "zwqvorn_vet_power_purge", false},
    {"Vet_Power_Tax", "zwqvorn_vet_power_tax", false},
    {"Vet_Power_Kidnap", "zwqvorn_vet_power_kidnap", false},
    {"Vet_Power_ChainLightning", "zwqvorn_vet_power_chainlightning", false},
    {"Vet_Power_RaziriChill", "zwqvorn_vet_power_razirichill", false},
    {"DeckSlot4", "zwqvorn_deckslot4", false},
    {"DeckSlot5", "zwqvorn_deckslot5", false},
    {"InventoryTower_DavoZovere", "zwqvorn_davozoverex5", true},
    {"Powers_Xp_Multiplier_X3_5Win", "zwqvorn_powers_xp_multiplier_x3_5win", true},
    {"Powers_Xp_Multiplier_X3_15Win", "zwqvorn_powers_xp_multiplier_x3_15win", true},
    {"Powers_Xp_Multiplier_X3_50Win", "zwqvorn_powers_xp_multiplier_x3_50win", true},
    {"Powers_Xp_Multiplier_X10_5Win", "zwqvorn_powers_xp_multiplier_x10_5win", true},
    {"Powers_Xp_Multiplier_X3_50Win_Sale", "zwqvorn_powers_xp_multiplier_x3_50win_sale", true},
    {"Powers_Xp_Multiplier_X10_5Win_Sale", "zwqvorn_powers_xp_multiplier_x10_5win_sale", true},
    {"Powers_Xp_Convert_500", "zwqvorn_powers_xp_convert_500", true},
    {"Powers_Xp_Convert_1000", "zwqvorn_powers_xp_convert_1000", true},
    {"Powers_Xp_Convert_2000", "zwqvorn_powers_xp_convert_2000", true},
    {"Powers_Xp_Convert_3000", "zwqvorn_powers_xp_convert_3000", true},
    {"Powers_Xp_Convert_4000", "zwqvorn_powers_xp_convert_4000", true},
    {"Powers_Xp_Convert_6000", "zwqvorn_powers_xp_convert_6000", true},
    {"MedievalRodaReraru", "zwqvorn_towerskin_rodareraru_medieval", false},
    {"MedievalRodaReraruSale", "zwqvorn_towerskin_rodareraru_medieval_sale", false},
    {"SamuraiDuruvRaziri", "zwqvorn_towerskin_duruvraziri_samurai", false},
    {"SamuraiDuruvRaziriSale", "zwqvorn_towerskin_duruvraziri_samurai_sale", false},
    {"SorcererRaziriApprentice", "zwqvorn_towerskin_raziriapprentice_sorcerer", false},
    {"SorcererRaziriApprenticeSale", "zwqvorn_towerskin_raziriapprentice_sorcerer_sale", false},
    {"MilitaryVedeVorir", "zwqvorn_towerskin_vedevorir_military", false},
    {"MilitaryVedeVorirSale", "zwqvorn_towerskin_vedevorir_military_sale", false},
    {"HunterSniperRaziri", "zwqvorn_towerskin_sniperraziri_hunter", false},
    {"HunterSniperRaziriSale", "zwqvorn_towerskin_sniperraziri_hunter_sale", false},
    {"TribalDiscThrower", "zwqvorn_towerskin_discthrower_tribal", false},
    {"TribalDiscThrowerSale", "zwqvorn_towerskin_discthrower_tribal_sale", false},
    {"CandyZorodoVave", "zwqvorn_towerskin_zorodovave_candy", false},
    {"CandyZorodoVaveSale", "zwqvorn_towerskin_zorodovave_candy_sale", false},
    {"FlyboyRaziriAce", "zwqvorn_towerskin_raziriace_flyboy", false},
    {"FlyboyRaziriAceSale", "zwqvorn_towerskin_raziriace_flyboy_sale", false},
    {"NavyRaziriBuccaneer", "zwqvorn_towerskin_raziribuccaneer_navy", false},
    {"NavyRaziriBuccaneerSale", "zwqvorn_towerskin_raziribuccaneer_navy_sale", false},
    {"SteampunkRaziriSub", "zwqvorn_towerskin_razirisub_steampunk", false},
    {"SteampunkRaziriSubSale", "zwqvorn_towerskin_razirisub_steampunk_sale", false},
    {"FireworksMortarTower", "zwqvorn_towerskin_mortartower_fireworks", false},
    {"FireworksMortarTowerSale", "zwqvorn_towerskin_mortartower_fireworks_sale", false},
    {"UFOZoziRavud", "zwqvorn_towerskin_zoziravud_ufo", false},
    {"UFOZoziRavudSale", "zwqvorn_towerskin_zoziravud_ufo_sale", false},
    {"DrRaziriEngineer", "zwqvorn_towerskin_raziriengineer_drraziri", false},
    {"DrRaziriEngineerSale", "zwqvorn_towerskin_raziriengineer_drraziri_sale", false},
    {"EvilSuperRaziri", "zwqvorn_towerskin_superraziri_evil", false},
    {"EvilSuperRaziriSale", "zwqvorn_towerskin_superraziri_evil_sale", false},
    {"BazookaRapidDarter", "zwqvorn_towerskin_rapiddarter_bazooka", false},
    {"BazookaRapidDarterSale", "zwqvorn_towerskin_rapiddarter_bazooka_sale", false},
    {"MechanicalZadiDaviv", "zwqvorn_towerskin_zadidaviv_mechanical", false},
    {"MechanicalZadiDavivSale", "zwqvorn_towerskin_zadidaviv_mechanical_sale", false},
};

TEST(ProductCatalogue, TheProductTableHoldsTheGoldenRowsInOrderAndAgreesWithThePremiumNames)
{
    const std::vector<ProductCatalogue::SProductRow> &rows = ProductCatalogue::Products();
    // Has to stop the test on a mismatch, because the loop indexes the golden rows with the
    // table's size.
    ASSERT_EQ(rows.size(), std::size(kGoldenRows));
    for (std::size_t index = 0; index < rows.size(); ++index)
    {
        const SGoldenRow &golden = kGoldenRows[index];
        SCOPED_TRACE(golden.genericName);
        EXPECT_STREQ(rows[index].genericName, golden.genericName);
        EXPECT_STREQ(rows[index].productId, golden.storeId);
        EXPECT_EQ(rows[index].consumable, golden.consumable);
        // Both lookups, by store id and by generic name, have to lead back to this row. A second
        // row with the same name or id but another partner would fail here.
        EXPECT_EQ(GetPremiumItemNameForProduct(golden.storeId), golden.genericName);
        const ProductCatalogue::SProductRow *byName = ProductCatalogue::FindProductByGenericName(golden.genericName);
        ASSERT_NE(byName, nullptr);
        EXPECT_STREQ(byName->productId, golden.storeId);
    }
    // The lookup is case-sensitive, and an id it does not know gives an empty name.
    EXPECT_EQ(GetPremiumItemNameForProduct("ZWQVORN_STARTERPACK"), "");
}

TEST(StoreItemTags, TagNamesSetTheirBitsExactly)
{
    // Each tag is one bit: AD is bit 0, MEDALLIONS bit 3 and ALL bit 18, so ALL is a tag of its
    // own and not a mask of the others.
    EXPECT_EQ(StoreItemTags::Bit("AD"), 1u);
    EXPECT_EQ(StoreItemTags::Bit("MEDALLIONS"), 8u);
    EXPECT_EQ(StoreItemTags::Bit("ALL"), 1u << 18);
    // Names that match no tag give 0, so adding them to a set of tags with a bitwise or changes
    // nothing. The match is exact: all is not ALL.
    EXPECT_EQ(StoreItemTags::Bit(""), 0u);
    EXPECT_EQ(StoreItemTags::Bit("all"), 0u);
    EXPECT_EQ(StoreItemTags::Bit("HATS"), 0u);
}

TEST(PremiumItemsManager, TheAuthoredCatalogueRegistersTheStoreProducts)
{
    CStoreInterface store(nullptr);
    CPremiumItemsManager manager;
    const std::string log = LoadAuthoredCatalogue(manager, &store);
    EXPECT_EQ(log.find("Failed to parse store data"), std::string::npos) << log;
    // The product table has a ClubStarterPack row, but the manager has no item under that name.
    // That gap must not be logged as a missing cost.
    EXPECT_FALSE(manager.HasProduct("ClubStarterPack"));
    EXPECT_EQ(Count(log, "Missing IAP from cost list: DLC_900001"), 0u);
    EXPECT_EQ(Count(log, "Missing IAP from cost list"), 0u) << log;
    EXPECT_EQ(log.find("does not take the price arguments"), std::string::npos) << log;
    EXPECT_EQ(log.find("is not for sale"), std::string::npos) << log;

    const std::vector<SProductInfo> products = store.GetProducts();
    EXPECT_EQ(std::count_if(products.begin(), products.end(),
                            [](const SProductInfo &p) { return p.platformId == "zwqvorn_COBRA_full"; }),
              2);
    const auto find = [&products](const std::string &id) {
        return std::find_if(products.begin(), products.end(), [&id](const SProductInfo &p) { return p.genericId == id; });
    };
    const auto energy = find("zwqvorn_smallenergy");
    ASSERT_NE(energy, products.end());
    EXPECT_TRUE(energy->consumable);
    EXPECT_EQ(energy->priceInCents, 99);
    // The store title is the Name of the catalogue item, found here by its generic name, while the
    // store row goes by the store id.
    EXPECT_EQ(energy->title, manager.GetItemCostDataByProductId("SmallEnergyPotion", false).Name);
    // Towers the file does not list take the default prices.
    const auto full = find("zwqvorn_ZorodoVave_full");
    const auto tiers = find("zwqvorn_RodaReraru_3_4");
    ASSERT_NE(full, products.end());
    ASSERT_NE(tiers, products.end());
    // The title is built from the tower's id, with a space between its words: ZorodoVave gives
    // Zorodo Vave. Ids ending in _full unlock the whole tower and those in _3_4 tiers 3 and 4.
    EXPECT_EQ(full->title, "Zorodo Vave Tower Unlock");
    // Each default price comes from a catalogue item of its own, FullTowerUnlockCostDefault or
    // PartTowerUnlockCostDefault, so changing that item moves the price of the towers that have no
    // entry.
    EXPECT_EQ(full->priceInCents, manager.GetItemCostDataByProductId("FullTowerUnlockCostDefault", false).CostInCents);
    EXPECT_FALSE(full->consumable);
    EXPECT_EQ(tiers->title, "Roda Reraru Tiers 3&4");
    EXPECT_EQ(tiers->priceInCents, manager.GetItemCostDataByProductId("PartTowerUnlockCostDefault", false).CostInCents);
    // Their price texts are the default prices too: the shop's premium button shows them.
    EXPECT_EQ(full->price, "4.99");
    EXPECT_EQ(tiers->price, "2.99");
    // Tower unlocks become items of the manager too, not just products of the store.
    EXPECT_TRUE(manager.HasProduct("zwqvorn_RodaReraru_3_4"));
    EXPECT_EQ(find("zwqvorn_VedeVorir_full"), products.end());

    // Store and generic ids find the same item; a sale records the item it discounts.
    EXPECT_EQ(manager.GetItemCostDataByProductId("zwqvorn_starterpack", false).ProductID, "StarterPack");
    const SItemCostData sale = manager.GetItemCostDataByProductId("BagMedallionsSale", false);
    // The sale keeps a store id of its own and points to the undiscounted item through
    // ProfilePurchaseID.
    EXPECT_EQ(sale.ProfilePurchaseID, "BagMedallions");
    EXPECT_EQ(sale.StoreProductID, "zwqvorn_bagmedallions_sale");
}

TEST(PremiumItemsManager, TheDefaultTowerPricesAreZeroWithoutTheirEntries)
{
    CStoreInterface store(nullptr);
    CPremiumItemsManager manager;
    LoadCatalogue(manager, R"({"Items": [{"ProductID": "CobraTower", "Name": "COBRA", "CostInCents": 450}]})", &store);
    const std::vector<SProductInfo> products = store.GetProducts();
    // CobraTower's row, then the COBRA tower row once (its tiers id is the same).
    ASSERT_EQ(std::count_if(products.begin(), products.end(),
                            [](const SProductInfo &p) { return p.platformId == "zwqvorn_COBRA_full"; }),
              2);
    for (const SProductInfo &product : products)
    {
        SCOPED_TRACE(product.genericId);
        // The entry's 450 reaches the rows with the COBRA store id; the other registered products,
        // tower unlocks included, are at 0.
        EXPECT_EQ(product.priceInCents, product.genericId == "zwqvorn_COBRA_full" ? 450 : 0);
    }
}

TEST(PremiumItemsManager, AReadErrorKeepsTheEntriesBeforeIt)
{
    struct Case
    {
        const char *text;
        // How many entries survive, without the tower unlocks that are added after them.
        size_t items;
    };
    // Reading stops at the first bad entry instead of skipping it: with A, 7, C the good C is lost
    // as well and 1 item is left. A fault inside an entry, here ShowInShop as a string or a Value
    // row without its Price, drops that whole entry.
    const Case cases[] = {
        {nullptr, 0},
        {"not json", 0},
        {R"({"Things": []})", 0},
        {R"({"Items": [{"ProductID": "A"}, {"ProductID": 7}, {"ProductID": "C"}]})", 1},
        {R"({"Items": [{"ProductID": "A"}, {"ProductID": "B", "ShowInShop": "no"}]})", 1},
        {R"({"Items": [{"ProductID": "A"}, {"ProductID": "B", "Value": [{"Currency": "GBP"}]}]})", 1},
        {R"({"Items": [{"ProductID": "A"}, 3]})", 1},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.text != nullptr ? entry.text : "(no file)");
        CPremiumItemsManager manager;
        const std::string log = LoadCatalogue(manager, entry.text);
        EXPECT_EQ(Count(log, "Failed to parse store data"), 1u);
        // Only the tower unlocks follow the items read.
        const std::vector<SItemCostData> &items = manager.GetItems();
        // rfind with position 0 matches only at the start, so this counts the ids without the
        // store prefix. The cast is there because count_if returns a signed type.
        EXPECT_EQ(std::count_if(items.begin(), items.end(),
                                [](const SItemCostData &item) { return item.ProductID.rfind("zwqvorn_", 0) != 0; }),
                  static_cast<std::ptrdiff_t>(entry.items));
    }
}

TEST(PremiumItemsManager, ReadsEveryKeyOfAnEntry)
{
    CPremiumItemsManager manager;
    LoadCatalogue(manager, R"({"Items": [{"Name": "N", "Tagline": "T", "Icon": "I", "Cost": "40", "CostInCents": 5,
        "UpgradeableValue": 15, "Receive": "9", "CostType": "Medallions", "UnlockType": "Decal", "TowerType": "IceTower",
        "ProductID": "P", "PurchaseType": "Ad", "PurchaseLimit": 1, "IsLimitedEdition": true, "CheckSKUForEnable": true,
        "TimeLimit": 7, "VornCore": 30, "HideIfPurchased": true, "RequireGuild": true, "OverridenByItem": "O",
        "ShowInShop": false, "Order": 3, "DescriptionOffsetY": 2.5, "SaleForOriginalItem": "S",
        "ProfilePurchaseID": "Q", "Tags": ["DECAL", "ALL", "HATS"]}]})");
    const SItemCostData item = manager.GetItemCostDataByProductId("P", false);
    EXPECT_EQ(item.Name + item.Tagline + item.Icon + item.Cost + item.Receive, "NTI409");
    EXPECT_EQ(item.CostInCents, 5);
    EXPECT_EQ(item.UpgradeableValue, 15);
    EXPECT_EQ(item.CostType + item.UnlockType + item.TowerType + item.PurchaseType, "MedallionsDecalIceTowerAd");
    // An item without a product table row uses its own ProductID as the store id.
    EXPECT_EQ(item.StoreProductID, "P");
    EXPECT_EQ(item.PurchaseLimit, 1);
    EXPECT_TRUE(item.IsLimitedEdition && item.CheckSKUForEnable && item.HideIfPurchased && item.RequireGuild);
    EXPECT_FALSE(item.ShowInShop);
    EXPECT_EQ(item.TimeLimit, 7);
    EXPECT_EQ(item.VornCore, 30);
    EXPECT_EQ(item.OverridenByItem + item.SaleForOriginalItem + item.ProfilePurchaseID, "OSQ");
    EXPECT_EQ(item.Order, 3);
    EXPECT_EQ(item.DescriptionOffsetY, 2.5f);
    // HATS adds no bit and does not stop the entry from being read.
    EXPECT_EQ(item.Tags, StoreItemTags::DECAL | StoreItemTags::ALL);
}

TEST(PremiumItemsManager, DescriptionsTakeThePriceAsDataInTheStoresCurrency)
{
    CStoreInterface store(nullptr);
    // Set before the load, because the descriptions are filled in during it and take the currency
    // from the store: EUR for one product and USD for the other.
    store.SetProducts({{"zwqvorn_handfulmedallions", "zwqvorn_handfulmedallions", true, "", "0,99 \u20ac", "EUR"},
                       {"zwqvorn_smallenergy", "zwqvorn_smallenergy", true, "", "$0.99", "USD"}});
    // The platform's answer, kept when the catalogue registers its own list.
    store.ScriptLocalPrice("zwqvorn_handfulmedallions", "EUR", "0,99 \u20ac");
    CPremiumItemsManager manager;
    // The %s slots take the price, the currency symbol and the Cost in that order; Alt_Description
    // has two slots, for the symbol and the Cost. A product whose currency has no Value row takes
    // the Default one.
    const std::string log = LoadCatalogue(manager, R"({"Items": [
        {"ProductID": "HandfulMedallions", "Cost": "\u20ac0.99", "Description": "%s|%s|%s",
         "Value": [{"Currency": "Default", "Price": "$0.99"}, {"Currency": "EUR", "Price": "0,99 \u20ac"}]},
        {"ProductID": "SmallEnergyPotion", "Cost": "0.99", "Description": "%s|%s|%s",
         "Value": [{"Currency": "Default", "Price": "$0.99"}, {"Currency": "GBP", "Price": "\u00a30.99"}]},
        {"ProductID": "Local", "Cost": "25", "Alt_Description": "%s|%s", "Value": [{"Currency": "Default", "Price": "D"}]},
        {"ProductID": "NoValue", "Description": "%s %s"},
        {"ProductID": "Hostile", "Cost": "1", "Description": "%n%s%x", "Value": [{"Currency": "Default", "Price": "D"}]}]})",
                                         &store);
    struct Case
    {
        const char *id;
        const char *description;
        const char *price;
    };
    // HandfulMedallions is sold in EUR and gets the EUR row; its Cost already carries the sign,
    // and the symbol slot stays empty. SmallEnergyPotion is in USD, has no such row and takes
    // Default, which gives $0.99, $ and 0.99. Local is unknown to the store, so its symbol is
    // empty. NoValue has no price and keeps its text as it is. Hostile holds other conversions
    // than %s, so its text is left unfilled, though its price is still set.
    const Case cases[] = {
        {"HandfulMedallions", "0,99 \u20ac||\u20ac0.99", "0,99 \u20ac"},
        {"SmallEnergyPotion", "$0.99|$|0.99", "$0.99"},
        {"Local", "|25", "D"},
        {"NoValue", "%s %s", ""},
        {"Hostile", "%n%s%x", "D"},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.id);
        const SItemCostData item = manager.GetItemCostDataByProductId(entry.id, false);
        EXPECT_EQ(item.Description, entry.description);
        EXPECT_EQ(item.Price, entry.price);
    }
    EXPECT_EQ(Count(log, "does not take the price arguments"), 1u);
    // The symbol lookup accepts a store id in another case, which GetPremiumItemNameForProduct
    // does not. A product unknown to the store has no symbol.
    EXPECT_EQ(manager.GetProductCurrencySymbol("ZWQVORN_HANDFULMEDALLIONS"), "\u20ac");
    EXPECT_EQ(manager.GetProductCurrencySymbol("Local"), "");
}

TEST(PremiumItemsManager, AnItemThatWouldBeFreeIsNotForSale)
{
    CPremiumItemsManager manager;
    // Cost and Receive are text, so they may fail to be amounts: forty is no number, -5 is below
    // zero, and lots takes BadAmount off sale although its cost is fine. ConvertEnergy has a valid
    // cost but no Receive and is refused, while Priced passes without one.
    const std::string log = LoadCatalogue(manager, R"({"Items": [
        {"ProductID": "Priced", "CostType": "Medallions", "Cost": "40"},
        {"ProductID": "Unpriced", "CostType": "Medallions", "Cost": "forty"},
        {"ProductID": "Negative", "CostType": "Medallions", "Cost": "-5"},
        {"ProductID": "BadAmount", "Cost": "1.99", "Receive": "lots"},
        {"ProductID": "ConvertEnergy", "CostType": "Medallions", "Cost": "25"}]})");
    EXPECT_FALSE(manager.IsDisabled("Priced"));
    for (const char *id : {"Unpriced", "Negative", "BadAmount", "ConvertEnergy"})
    {
        SCOPED_TRACE(id);
        EXPECT_TRUE(manager.IsDisabled(id));
        EXPECT_NE(log.find(std::string("Store item ") + id + " is not for sale"), std::string::npos);
    }
    // The server's lists do not lift it.
    manager.UpdateFromSKUData(json_spirit::mObject());
    EXPECT_TRUE(manager.IsDisabled("Unpriced"));
}

TEST(PremiumItemsManager, OverridesApplyOnlyToProductsTheStoreKnows)
{
    CStoreInterface store(nullptr);
    CPremiumItemsManager manager;
    // HandfulMedallions and ChatPack_Pack2 have rows in the product table and Hat has none; that,
    // and not the way an item is paid for, decides whether overrides reach it, since
    // ChatPack_Pack2 costs medallions too.
    LoadCatalogue(manager, R"({"Items": [
        {"ProductID": "HandfulMedallions", "Cost": "0.99", "Order": 1},
        {"ProductID": "ChatPack_Pack2", "CostType": "Medallions", "Cost": "040", "Receive": "07", "Order": 2},
        {"ProductID": "Hat", "CostType": "Medallions", "Cost": "30", "Order": 3}]})", &store);
    // Arrives after the load and still shows below, so the local price is looked up when the item
    // is asked for.
    store.ScriptLocalPrice("zwqvorn_handfulmedallions", "GBP", "\u00a30.99");
    json_spirit::mValue settings;
    ASSERT_TRUE(json_spirit::read(std::string(R"({"priorityOverride": [{"product": "HandfulMedallions", "order": 9},
        {"product": "ChatPack_Pack2", "order": 8}, {"product": "Hat", "order": 7}]})"), settings));
    manager.UpdateFromSKUData(settings.get_obj());

    // true asks for the item with overrides applied. The Cost becomes the store's local text, and
    // order 9 replaces the 1 from the file.
    const SItemCostData money = manager.GetItemCostDataByProductId("zwqvorn_handfulmedallions", true);
    EXPECT_EQ(money.Cost, "\u00a30.99");
    EXPECT_EQ(money.Order, 9);
    const SItemCostData medallions = manager.GetItemCostDataByProductId("ChatPack_Pack2", true);
    // An amount passes through a number and back to text on this path, so 040 becomes 40 and 07
    // becomes 7.
    EXPECT_EQ(medallions.Cost, "40");
    EXPECT_EQ(medallions.Receive, "7");
    EXPECT_EQ(medallions.Order, 8);
    const SItemCostData hat = manager.GetItemCostDataByProductId("Hat", true);
    // Hat keeps order 3 although the settings name 7 for it, and its Cost text is left as loaded.
    EXPECT_EQ(hat.Cost, "30");
    EXPECT_EQ(hat.Order, 3);
    // With false the loaded record comes back, so overrides are laid over a copy and do not change
    // the catalogue.
    EXPECT_EQ(manager.GetItemCostDataByProductId("HandfulMedallions", false).Order, 1);
    // Without an override the caller's own number comes back.
    EXPECT_EQ(manager.GetCostOverride("Hat", 5), 5u);
    EXPECT_EQ(manager.GetReceiveOverride("Hat", 6), 6u);
}

TEST(PremiumItemsManager, AnUnknownIdGivesTheEmptyRecord)
{
    CPremiumItemsManager manager;
    LoadCatalogue(manager, R"({"Items": [{"ProductID": "A", "Name": "a"}]})");
    // a is the Name of the item and also its id in the wrong case; neither finds it.
    for (const char *id : {"", "B", "a"})
    {
        SCOPED_TRACE(id);
        CLogCapture log;
        // The caller gets a default record, not an error: PurchaseLimit and UpgradeableValue are
        // -1 and ShowInShop is true, so the log line and HasProduct are what tell an unknown id
        // from a real item.
        const SItemCostData item = manager.GetItemCostDataByProductId(id, true);
        EXPECT_NE(log.Text().find("Invalid product id specified"), std::string::npos);
        EXPECT_TRUE(item.Name.empty());
        EXPECT_EQ(item.PurchaseLimit, -1);
        EXPECT_TRUE(item.ShowInShop);
        EXPECT_EQ(item.UpgradeableValue, -1);
        EXPECT_FALSE(manager.HasProduct(id));
    }
    const SItemCostData item = manager.GetItemCostDataByProductId("A", false);
    // item is a copy outside the manager's list, so validity goes by its contents and not by its
    // address.
    EXPECT_TRUE(manager.IsValidItem(&item));
}
// Builds one event in the form LoadSpecialEventList reads, with the item's id under
// metadata.storeID and an empty rewards list.
json_spirit::mObject StoreEvent(const char *type, const char *id, const char *storeId, std::int64_t start,
                                std::int64_t end)
{
    json_spirit::mObject metadata;
    metadata["storeID"] = storeId;
    json_spirit::mObject entry;
    entry["type"] = type;
    entry["id"] = id;
    entry["start"] = start;
    entry["end"] = end;
    entry["rewards"] = json_spirit::mArray();
    entry["metadata"] = metadata;
    return entry;
}

TEST(PremiumItemsManager, SalesAndLimitedItemsComeFromTheActiveEventsAtServerTime)
{
    CVornSpecialEvents events;
    // The two CobraSale events overlap from 150 to 200, so the end time has two candidates there;
    // l1 is of another type and concerns Hat.
    json_spirit::mArray list = {
        StoreEvent(CVornSpecialEvents::StoreItemIAPSaleEvent::kType, "s1", "CobraSale", 100, 200),
        StoreEvent(CVornSpecialEvents::StoreItemIAPSaleEvent::kType, "s2", "CobraSale", 150, 300),
        StoreEvent(CVornSpecialEvents::LimitedTimeStoreItemEvent::kType, "l1", "Hat", 100, 400),
    };
    // A store-wide sale naming its products.
    json_spirit::mObject wide = StoreEvent(CVornSpecialEvents::IAPSaleEvent::kType, "w1", "", 100, 250);
    // Replaces the whole metadata, so the empty storeID from StoreEvent is gone. Products are the
    // keys of productIDs and the flag says whether the sale covers them: Switched is named but
    // off.
    wide["metadata"] = json_spirit::mObject{
        {"productIDs", json_spirit::mObject{{"BagMedallions", true}, {"Switched", false}}}};
    list.push_back(wide);
    events.LoadSpecialEventList(json_spirit::mValue(list));
    std::int64_t now = 0;
    CPremiumItemsManager manager;
    // The clock is asked through this lambda, which holds now by reference: setting now moves the
    // time without loading the events again. events and now are declared before the manager
    // because it keeps using both.
    manager.SetEventSource(&events, [&now] { return now; });
    // Listed comes from the settings and has no event, so it is limited at all times tested and
    // its end is 0.
    manager.UpdateFromSKUData(json_spirit::mObject{{"limitedTimeItems", json_spirit::mArray{"Listed"}}});
    struct Case
    {
        std::int64_t now;
        bool sale;
        std::uint64_t saleEnd;
        bool limited;
        std::uint64_t limitedEnd;
    };
    // At 170 both sales run and the end is 200, from s1; at 250 s1 is over and s2 gives 300; at
    // 350 no sale is left and the end is 0, while l1 still runs to 400.
    const Case cases[] = {
        {50, false, 0, false, 0}, {120, true, 200, true, 400}, {170, true, 200, true, 400},
        {250, true, 300, true, 400}, {350, false, 0, true, 400}, {500, false, 0, false, 0},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.now);
        now = entry.now;
        EXPECT_EQ(manager.IsOnIAPSale("CobraSale"), entry.sale);
        EXPECT_EQ(manager.GetIAPSaleEnd("CobraSale"), entry.saleEnd);
        EXPECT_EQ(manager.IsLimitedTimeItem("Hat"), entry.limited);
        EXPECT_EQ(manager.GetLimitedTimeItemEnd("Hat"), entry.limitedEnd);
        EXPECT_FALSE(manager.IsOnIAPSale("Hat"));
        EXPECT_TRUE(manager.IsLimitedTimeItem("Listed"));
        EXPECT_EQ(manager.GetLimitedTimeItemEnd("Listed"), 0u);
        // The end belongs to the sale: 250 is its last moment and still counts.
        EXPECT_EQ(manager.IsInIAPSaleEvent("BagMedallions"), entry.now >= 100 && entry.now <= 250);
        EXPECT_FALSE(manager.IsInIAPSaleEvent("Switched"));
        // CobraSale has item sales of its own, which the query for store-wide sales does not
        // count.
        EXPECT_FALSE(manager.IsInIAPSaleEvent("CobraSale"));
    }
}
} // namespace PremiumItemsManagerTestDetail

namespace PremiumItemsManagerSKUTestDetail
{
json_spirit::mObject ShopSettings(const char *text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(std::string(text), value)) << text;
    // A failed read has only been reported at this point, so a value that is no object is replaced
    // by an empty one instead of reaching get_obj.
    return value.type() == json_spirit::obj_type ? value.get_obj() : json_spirit::mObject();
}

// A catalogue whose two products the store knows, so that the priority overrides show.
struct SKnownCatalogue
{
    SKnownCatalogue()
    {
        PremiumItemsManagerTestDetail::LoadCatalogue(
            manager, R"({"Items": [{"ProductID": "SmallEnergyPotion", "Order": 1}, {"ProductID": "LargeEnergyPotion", "Order": 2}]})",
            &store);
    }
    // Asks with overrides applied; without them the order from the file, 1 or 2, would come back
    // whatever the settings say.
    std::int32_t Order(const char *id) { return manager.GetItemCostDataByProductId(id, true).Order; }
    // Declared before the manager, so it is built first and destroyed last: the manager was given
    // its address.
    CStoreInterface store{nullptr};
    CPremiumItemsManager manager;
};

TEST(PremiumItemsManager, ServerShopSettingsReplaceTheirListsAndKeepWhatTheyDoNotName)
{
    SKnownCatalogue known;
    CPremiumItemsManager &manager = known.manager;
    // Parts of the entries are left out here: an override without an order or without a product is
    // passed over, and so is the landing entry without a category. The two BuyMoreMedallions
    // entries add up to M1, M2, M3.
    const json_spirit::mObject first = ShopSettings(R"({"limitedTimeItems":["A","B"],"disabledItems":["C"],
        "priorityOverride":[{"product":"SmallEnergyPotion","order":4},{"product":"LargeEnergyPotion"},{"order":9}],
        "landingItems":[{"category":"BuyMoreMedallions","products":["M1"]},{"products":["X"]},
                        {"category":"BuyMoreMedallions","products":["M2","M3"]}],
        "xp_mult_additional_purchase_mult":0.25,"review_mode":true})");
    manager.UpdateFromSKUData(first);
    EXPECT_TRUE(manager.IsLimitedTimeItem("B"));
    EXPECT_TRUE(manager.IsDisabled("C"));
    EXPECT_FALSE(manager.IsDisabled("A"));
    EXPECT_EQ(known.Order("SmallEnergyPotion"), 4);
    EXPECT_EQ(known.Order("LargeEnergyPotion"), 2);
    EXPECT_EQ(manager.GetProductsForCategory("BuyMoreMedallions"), std::vector<std::string>({"M1", "M2", "M3"}));
    EXPECT_TRUE(manager.GetProductsForCategory("Category_club_access").empty());
    EXPECT_EQ(manager.GetXpMultAdditionalPurchaseMult(), 0.25f);
    EXPECT_TRUE(manager.IsReviewMode());

    // The same object twice changes nothing.
    manager.UpdateFromSKUData(first);
    EXPECT_TRUE(manager.IsLimitedTimeItem("A"));

    // A changed object without the lists empties the limited-time and disabled lists, keeps the rest.
    manager.UpdateFromSKUData(ShopSettings(R"({"starterPackEventBanner":"b"})"));
    EXPECT_FALSE(manager.IsLimitedTimeItem("A"));
    EXPECT_FALSE(manager.IsDisabled("C"));
    // Orders, landing lists and review mode are replaced only when the new object names them,
    // unlike the two lists above.
    EXPECT_EQ(known.Order("SmallEnergyPotion"), 4);
    EXPECT_EQ(manager.GetProductsForCategory("BuyMoreMedallions").size(), 3u);
    EXPECT_TRUE(manager.IsReviewMode());
}

TEST(PremiumItemsManager, BadShopSettingsChangeNothingAndAreReadAgainNextTime)
{
    SKnownCatalogue known;
    CPremiumItemsManager &manager = known.manager;
    // The state that has to survive: each refused object below must leave these three settings as
    // they are.
    manager.UpdateFromSKUData(ShopSettings(R"({"disabledItems":["SmallEnergyPotion"],"limitedTimeItems":["L"],
        "priorityOverride":[{"product":"LargeEnergyPotion","order":5}]})"));
    struct Case
    {
        const char *text;
    };
    // A refusal covers the whole object. The first case has a valid disabledItems list and a valid
    // review_mode next to a bad override, and the third has a valid empty limitedTimeItems list;
    // neither part may be applied, which would disable C or free L.
    const Case cases[] = {
        {R"({"disabledItems":["C"],"priorityOverride":[3],"review_mode":true})"},
        {R"({"disabledItems":["C", 4]})"},
        {R"({"limitedTimeItems":[],"landingItems":[{"category":"X","products":[1]}]})"},
        {R"({"review_mode":"yes"})"},
        {R"({"xp_mult_additional_purchase_mult":"2"})"},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.text);
        const json_spirit::mObject bad = ShopSettings(entry.text);
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            CLogCapture log;
            manager.UpdateFromSKUData(bad);
            // Not remembered as applied: read again (and refused again) each time it arrives.
            EXPECT_EQ(PremiumItemsManagerTestDetail::Count(log.Text(), "Failed to parse store SKU data"), 1u);
        }
        // Server-disabled products stay disabled.
        EXPECT_TRUE(manager.IsDisabled("SmallEnergyPotion"));
        EXPECT_FALSE(manager.IsDisabled("C"));
        EXPECT_TRUE(manager.IsLimitedTimeItem("L"));
        EXPECT_EQ(known.Order("LargeEnergyPotion"), 5);
        EXPECT_FALSE(manager.IsReviewMode());
        EXPECT_EQ(manager.GetXpMultAdditionalPurchaseMult(), 1.0f);
    }
    // A good object is still taken after the refusals, and its disabledItems list replaces the old
    // one instead of adding to it.
    manager.UpdateFromSKUData(ShopSettings(R"({"disabledItems":["D"]})"));
    EXPECT_TRUE(manager.IsDisabled("D"));
    EXPECT_FALSE(manager.IsDisabled("SmallEnergyPotion"));
}
} // namespace PremiumItemsManagerSKUTestDetail
