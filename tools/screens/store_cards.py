"""The store's card deck and cards: the deck's arrow, the cards' backs, glows and flare, the buy and equip
buttons, the badges and banners of the cards, the category tiles and the club member tile."""

from make_screens import actor, arrow, button_cells, disc, key, legible, rounded, slash, solid, stage, star, still

CARD_W, CARD_H = 170, 240
CARDS_FOLDER = "Assets/JSON/UILayout/Towers and Zorbs/"
STORE_FOLDER = "Assets/JSON/UILayout/Store/"
BOOST_FOLDER = "Assets/JSON/UILayout/Promotional Boosts/"


def shared_cells():
    return [("scroll_arrow_shared", lambda f: arrow(24 * f, 40 * f, False, (255, 214, 64)))]


def lobby_cells():
    return button_cells("unlock_button_medium", 110, 40, (70, 190, 80)) + \
        button_cells("unlock_button_large", 130, 46, (70, 190, 80))


def shop_currency_cells():
    return [
        ("blue_card_back", lambda f: rounded(CARD_W * f, CARD_H * f, 14 * f, lambda u, v: (40, 70, 150 - 50 * v))),
        ("blue_card_front", lambda f: rounded(CARD_W * f, CARD_H * f, 14 * f, lambda u, v: (60, 120 - 30 * v, 210))),
        ("blue_card_front_greyed", lambda f: rounded(CARD_W * f, CARD_H * f, 14 * f, lambda u, v: (110, 115, 130))),
        ("gold_card_front", lambda f: rounded(CARD_W * f, CARD_H * f, 14 * f, lambda u, v: (220, 170 - 40 * v, 50))),
        ("card_glow", lambda f: disc(56 * f, 0, legible(lambda x, y: (120, 190, 255)))),
        ("card_glow_gold", lambda f: disc(56 * f, 0, lambda x, y: (255, 220, 110))),
        ("flare_ray", lambda f: star(40 * f, lambda x, y: (255, 250, 200))),
        ("limited_time_ribbon", lambda f: rounded(60 * f, 24 * f, 5 * f, lambda u, v: (230, 60, 160))),
        ("sale_banner_card_strip", lambda f: rounded(160 * f, 26 * f, 5 * f, lambda u, v: (220, 40 + 30 * v, 40))),
        ("store_boost_energy_badge", lambda f: disc(22 * f, 0, lambda x, y: (228, 11 + 40 * y, 254))),
        ("store_boost_medallions_badge", lambda f: disc(22 * f, 0, lambda x, y: (255, 185 - 30 * y, 1))),
        ("store_boost_club_medallions_badge", lambda f: disc(22 * f, 0, lambda x, y: (170 + 60 * x, 90, 230))),
        ("watch_video_icon_medallions", lambda f: rounded(40 * f, 30 * f, 6 * f, lambda u, v: (250, 200, 50))),
        ("offer_icon_medallions", lambda f: disc(18 * f, 6 * f, lambda x, y: (250, 210 - 30 * y, 60))),
        ("watch_video_icon_energy", lambda f: rounded(40 * f, 30 * f, 6 * f, lambda u, v: (230, 60, 250))),
        ("removes_forced_ads", lambda f: disc(14 * f, 0, lambda x, y: (230, 40, 40))),
        ("iap_sale_banner", lambda f: rounded(150 * f, 22 * f, 5 * f, lambda u, v: (230, 50, 50))),
        ("iap_sale_badge", lambda f: disc(16 * f, 0, lambda x, y: (250, 60, 60))),
        ("yellow_banner", lambda f: rounded(70 * f, 44 * f, 6 * f, lambda u, v: (250, 220 - 30 * v, 60))),
        ("crossed_out", lambda f: slash(44 * f, 16 * f, 3 * f, (233, 0, 0))),
        ("sale_banner", lambda f: rounded(60 * f, 30 * f, 5 * f, lambda u, v: (230, 40, 40))),
        ("club_membership_approved", lambda f: disc(16 * f, 0, lambda x, y: (60, 200, 90))),
        ("store_card_face", lambda f: rounded(150 * f, 120 * f, 14 * f, lambda u, v: (50, 100 - 20 * v, 190))),
        ("membership_card_face", lambda f: rounded(150 * f, 120 * f, 14 * f, lambda u, v: (150, 60, 200 - 40 * v))),
        ("store_item_medallions", lambda f: disc(30 * f, 12 * f, lambda x, y: (250, 200 - 40 * y, 50))),
        ("store_item_energy", lambda f: disc(30 * f, 0, lambda x, y: (200, 60, 250 - 40 * y))),
        ("store_item_tower", lambda f: rounded(56 * f, 56 * f, 10 * f, lambda u, v: (90, 180, 90 - 30 * v))),
        ("store_item_skin", lambda f: star(30 * f, lambda x, y: (255, 140, 40))),
    ]


def rule_icon_cells():
    return [("rules_star", lambda f: star(16 * f, lambda x, y: (255, 214, 64)))]


def avatar_cells():
    return [("basic_avatar_default", lambda f: disc(30 * f, 0, lambda x, y: (90, 160, 230 - 40 * y)))]


def card_turn(away, into):
    # Part 1 (the leaving face) narrows to its edge, then part 2 (the arriving face) widens from it.
    def make():
        sprites = [(away, "shop_currency"), (into, "shop_currency")]
        actors = [actor(1, away, (0, 0)), actor(2, into, (0, 0), scale=(0, 1))]
        timelines = [
            {"spriteuid": 1, "stage": [key(0.0, (0, 0)), key(0.15, (0, 0), (0, 1)), key(0.3, (0, 0), (0, 1))]},
            {"spriteuid": 2, "stage": [key(0.0, (0, 0), (0, 1)), key(0.15, (0, 0), (0, 1)), key(0.3, (0, 0))]},
        ]
        return stage(0.3, sprites, actors, timelines)

    return make


def pulse(sprite, sheet, length=1.2, grow=1.08):
    def make():
        timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, 0)), key(length / 2, (0, 0), (grow, grow)),
                                                key(length, (0, 0))]}]
        return stage(length, [(sprite, sheet)], [actor(1, sprite, (0, 0))], timelines)

    return make


def flare():
    # The rays grow and fade once.
    timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, 0), (0.2, 0.2), alpha=0.0),
                                            key(0.2, (0, 0), (1.4, 1.4), 20.0, 1.0),
                                            key(0.6, (0, 0), (2.0, 2.0), 45.0, 0.0)]}]
    return stage(0.6, [("flare_ray", "shop_currency")], [actor(1, "flare_ray", (0, 0), alpha=0.0)], timelines)


SHEETS = [
    ("shared_sheet", shared_cells),
    ("lobby_screen", lobby_cells),
    ("shop_currency", shop_currency_cells),
    ("rule_icons", rule_icon_cells),
    ("basic_avatars", avatar_cells),
]

LAYOUTS = [
    (CARDS_FOLDER + "blue_card_back_to_front.json", card_turn("blue_card_back", "blue_card_front")),
    (CARDS_FOLDER + "blue_card_back_to_front_greyed.json", card_turn("blue_card_back", "blue_card_front_greyed")),
    (CARDS_FOLDER + "blue_gold_card_back_to_front.json", card_turn("blue_card_back", "gold_card_front")),
    (CARDS_FOLDER + "towers_bg_glow_complete.json", pulse("card_glow", "shop_currency", 2.0, 1.05)),
    (CARDS_FOLDER + "towers_bg_glow_gold_complete.json", pulse("card_glow_gold", "shop_currency", 2.0, 1.05)),
    (CARDS_FOLDER + "purchase_item_flare.json", flare),
    ("Assets/JSON/UILayout/Lobby Screen/limited_time_only.json", pulse("limited_time_ribbon", "shop_currency")),
    ("Assets/JSON/UILayout/sale_banner_card.json", lambda: still("sale_banner_card_strip", "shop_currency")),
    (BOOST_FOLDER + "store_boost_energy.json", pulse("store_boost_energy_badge", "shop_currency")),
    (BOOST_FOLDER + "store_boost_medallions.json", pulse("store_boost_medallions_badge", "shop_currency")),
    (BOOST_FOLDER + "store_boost_club_medallions.json", pulse("store_boost_club_medallions_badge", "shop_currency")),
    (STORE_FOLDER + "store_card.json", lambda: still("store_card_face", "shop_currency")),
    (STORE_FOLDER + "store_card_button.json", lambda: still("store_card_face", "shop_currency")),
    (STORE_FOLDER + "membership_card.json", lambda: still("membership_card_face", "shop_currency")),
    (STORE_FOLDER + "store_item_medallions.json", pulse("store_item_medallions", "shop_currency")),
    (STORE_FOLDER + "store_item_energy.json", pulse("store_item_energy", "shop_currency")),
    (STORE_FOLDER + "store_item_tower.json", lambda: still("store_item_tower", "shop_currency")),
    (STORE_FOLDER + "store_item_skin.json", pulse("store_item_skin", "shop_currency")),
    # The cosmetics' art, by the definitions' display icons.
    (STORE_FOLDER + "skin_gold_darts.json", pulse("store_item_skin", "shop_currency")),
    (STORE_FOLDER + "skin_gold_thrower.json", lambda: still("store_item_tower", "shop_currency")),
    (STORE_FOLDER + "skin_neon_thrower.json", lambda: still("store_item_tower", "shop_currency")),
    ("Assets/JSON/UILayout/Lobby Screen/Profiles/profile_skin_default_icon.json",
     lambda: still("basic_avatar_default", "basic_avatars")),
    ("Assets/JSON/UILayout/Lobby Screen/Profiles/profile_skin_golden_icon.json",
     lambda: still("store_item_medallions", "shop_currency")),
]
