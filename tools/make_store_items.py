#!/usr/bin/env python3
"""Generates the store's catalogue and the decal list.

Writes
- Assets/JSON/premium_items.json: one item per product of the game's product table (the generic names of
  Game/Store/ProductCatalogue.cpp, read from there), with its tags, prices ("Value" with Default, GBP and
  EUR for real-money items) and descriptions, plus the "ClubStarterPack" entry (which the catalogue skips)
  with the entry "DLC_900001" of its store product,
  the two default tower-unlock prices and the medallion-priced energy conversion;
- Assets/JSON/decals.json: the game's decals (the decal column of the same file) and two bundles.

make_screens.py draws each decal's sheet "Decals/<name>" from DECALS below.
Standard library only; the output is deterministic.
"""

import json
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CATALOGUE_SOURCE = os.path.join(ROOT, "Game", "Store", "ProductCatalogue.cpp")


def _source():
    with open(CATALOGUE_SOURCE, encoding="utf-8") as handle:
        return handle.read()


def _block(source, name):
    start = source.index("const %s " % name)
    return source[start:source.index("};", start)]


def product_rows():
    """(store id, generic name, consumable) in table order."""
    block = _block(_source(), "SProductRow kProductRows[]")
    return [(m.group(1), m.group(2), m.group(3) == "true")
            for m in re.finditer(r'\{"([^"]+)", "([^"]+)", (true|false)\}', block)]


def decal_rows():
    """(store id, decal name, generic name) in table order."""
    block = _block(_source(), "SDecalRow kDecalRows[]")
    return re.findall(r'\{"([^"]+)", "([^"]+)", "([^"]+)"\}', block)


def words(name):
    name = name.replace("_", " ")
    return re.sub(r"(?<=[a-z0-9])(?=[A-Z])|(?<=[A-Z])(?=[A-Z][a-z])", " ", name).strip()


# Decals drawn with their own colours (the sheet's frame ends in "_colour"); the others are white shapes
# drawn black.
COLOURED_DECALS = {"queen", "santahat", "easter_bunny", "bomb", "jack_frost"}
DECALS = [(decal, decal in COLOURED_DECALS) for _, decal, _ in decal_rows()]

# Real-money price points by kind, in US cents.
PRICE_CENTS = {
    "StarterPack": 299, "ClubStarterPackMobile": 999, "SmallEnergyPotion": 99, "LargeEnergyPotion": 199,
    "TastyEnergyPotion": 399, "PowerfulEnergyPotion": 1499, "HandfulMedallions": 99, "BagMedallions": 299,
    "BagMedallionsSale": 199, "ChestMedallions": 1499, "ChestMedallionsSale": 999, "VaultMedallions": 4999,
    "MountainMedallions": 9999, "VornChampion": 2999, "VornMaster": 1999, "ClubRoomEntry": 499,
    "ClubRoomEntrySale": 299, "ClubRoomEntryPlus": 999, "ClubRoomEntryPlusSale": 699, "CobraTower": 499,
    "CobraSale": 299, "ClanCreation": 199, "ClanWarChestAmplifier": 299, "ChatPack_Pack2": 99,
    "CleanSlate": 99, "PowerCell": 199, "BundleOfDecals": 499, "DeckSlot4": 199, "DeckSlot5": 299,
    "InventoryTower_DavoZovere": 99,
}


def price_text(cents, currency):
    whole, part = divmod(cents, 100)
    if currency == "GBP":
        return "\u00a3%d.%02d" % (whole, part)
    if currency == "EUR":
        return "%d,%02d \u20ac" % (whole, part)
    return "$%d.%02d" % (whole, part)


def cents_of(generic):
    if generic in PRICE_CENTS:
        return PRICE_CENTS[generic]
    if generic.startswith("Decal"):
        return 99
    if generic.startswith("Vet_Power_"):
        return 199
    if generic.startswith("Vet_"):
        return 149
    if generic.startswith("Powers_Xp_"):
        return 199 if "Sale" in generic else 299
    return 199 if generic.endswith("Sale") else 299


def tags_of(generic):
    if generic.endswith("EnergyPotion"):
        return ["IAP", "ENERGY"]
    if generic.endswith("Medallions") or generic.endswith("MedallionsSale"):
        return ["IAP", "MEDALLIONS"]
    if generic in ("StarterPack", "ClubStarterPackMobile", "VornChampion", "VornMaster"):
        return ["IAP", "PACK", "MEDALLIONS", "ENERGY"] + (["CLUB"] if "Club" in generic else [])
    if generic.startswith("ClubRoom"):
        return ["IAP", "CLUB"]
    if generic.startswith("Clan"):
        return ["IAP", "CLAN"]
    if generic.startswith("ChatPack"):
        return ["IAP", "CHAT", "COSMETIC"]
    if generic.startswith("Decal") or generic == "BundleOfDecals":
        return ["IAP", "DECAL", "COSMETIC"]
    if generic.startswith("Vet_Power_") or generic.startswith("Powers_Xp_") or generic in ("PowerCell",
                                                                                         "CleanSlate"):
        return ["IAP", "POWERS"]
    if generic.startswith("Vet_") or generic.startswith("Cobra") or generic.startswith("InventoryTower_"):
        return ["IAP", "TOWER", "INVENTORY"]
    if generic.startswith("DeckSlot"):
        return ["IAP", "SPECIAL"]
    return ["IAP", "SKIN", "COSMETIC", "TOWER"]


SALE_ORIGINALS = {"CobraSale": "CobraTower"}


def item_for(generic):
    cents = cents_of(generic)
    cost = "%d.%02d" % divmod(cents, 100)
    item = {
        "Name": words(generic),
        "ProductID": generic,
        "Cost": cost,
        "CostInCents": cents,
        "Tags": tags_of(generic),
        "Value": [{"Currency": "Default", "Price": price_text(cents, "USD")},
                  {"Currency": "GBP", "Price": price_text(cents, "GBP")},
                  {"Currency": "EUR", "Price": price_text(cents, "EUR")}],
    }
    if generic.startswith("Decal"):
        item["UnlockType"] = "Decal"
    elif generic == "BundleOfDecals":
        item["UnlockType"] = "DecalBundle"
    elif generic.startswith("Powers_Xp_Multiplier"):
        item["UnlockType"] = "PowerXP_Multiplier"
        item["UpgradeableValue"] = int(re.search(r"_(\d+)Win", generic).group(1))
    elif generic.startswith("ClubRoom"):
        item["UnlockType"] = "ClubUnlock"
    if generic.endswith("Sale") or generic.endswith("_Sale"):
        original = generic[:-5] if generic.endswith("_Sale") else generic[:-4]
        # A sale whose item's name is not the sale's name without "Sale".
        original = SALE_ORIGINALS.get(generic, original)
        # A sale records ownership of the item it discounts (no "ProfilePurchaseID" of its own).
        item["SaleForOriginalItem"] = original
    if generic in ("HandfulMedallions", "SmallEnergyPotion"):
        item["Description"] = "Only %s! That is %s%s well spent."
    if generic in ("BagMedallions", "LargeEnergyPotion"):
        item["Alt_Description"] = "Yours for %s%s"
    if generic.startswith("ClubRoom"):
        item["Description"] = "Unlimited club access: new maps, special game modes and your own tournaments."
    if generic in ("StarterPack", "ClubStarterPackMobile"):
        # The starter-pack popup's offer line, filled with the local price.
        item["Description"] = "Only %s!"
        item["TimeLimit"] = 7
    if generic == "StarterPack":
        item["PurchaseLimit"] = 1
        item["TimeLimit"] = 7
        item["HideIfPurchased"] = True
    return item


def premium_items():
    items = []
    for order, (_, generic, _) in enumerate(product_rows()):
        if generic == "ClubStarterPack":
            # The catalogue skips this entry; the starter-pack popup reads its offer (price, seven days) here.
            item = item_for("ClubStarterPackMobile")
            item.update({"Name": "Club Starter Pack", "ProductID": "ClubStarterPack", "SubName": "Club",
                         "TimeLimit": 7})
            items.append(item)
            # Its store product "DLC_900001" has a catalogue item of its own, kept out of the shop's lists, so
            # the store knows the product the popup sells.
            store_item = item_for("ClubStarterPackMobile")
            store_item.update({"Name": "Club Starter Pack", "ProductID": "DLC_900001",
                               "ProfilePurchaseID": "ClubStarterPack", "ShowInShop": False, "PurchaseLimit": 1,
                               "HideIfPurchased": True, "Order": order})
            del store_item["Tags"]
            items.append(store_item)
            continue
        item = item_for(generic)
        item["Order"] = order
        items.append(item)
    items.append({"Name": "Convert Medallions", "ProductID": "ConvertEnergy", "CostType": "Medallions",
                  "Cost": "25", "Receive": "10", "Tags": ["ENERGY"], "ShowInShop": False})
    items.append({"ProductID": "FullTowerUnlockCostDefault", "CostInCents": 499, "ShowInShop": False})
    items.append({"ProductID": "PartTowerUnlockCostDefault", "CostInCents": 299, "ShowInShop": False})
    return {"Items": items}


def decal_list():
    by_decal = {decal: generic for _, decal, generic in decal_rows()}
    entries = []
    for decal, _ in DECALS:
        entries.append({"Name": decal, "DisplayName": words(by_decal[decal][len("Decal"):]), "Cost": 150,
                        "PurchaseID": by_decal[decal]})
    bundles = [
        {"Name": "bundle_of_decals", "DisplayName": "Bundle of Decals", "Cost": 400, "IsBundle": True,
         "PurchaseID": "BundleOfDecals", "Decals": [{"Name": d, "DisplayName": words(by_decal[d][5:]), "Cost": 150}
                                                    for d in ("scalper", "king", "queen")]},
        {"Name": "winter_bundle", "DisplayName": "Winter Bundle", "Cost": 300, "IsBundle": True,
         "IsLimitedEdition": True, "Decals": [{"Name": d, "DisplayName": words(by_decal[d][5:]), "Cost": 150}
                                              for d in ("snowman", "elf", "reindeer")]},
    ]
    return {"Decals": bundles + entries}


def write_json(path, value):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8", newline="\n") as handle:
        json.dump(value, handle, indent=2, ensure_ascii=False)
        handle.write("\n")


def main():
    write_json("Assets/JSON/premium_items.json", premium_items())
    write_json("Assets/JSON/decals.json", decal_list())


if __name__ == "__main__":
    main()
