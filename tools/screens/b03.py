"""The store screen's category icons and its home button, and the medallion popup's card."""

from make_screens import actor, disc, flashing_button, key, rounded, stage, star, still

STORE_FOLDER = "Assets/JSON/UILayout/Store/"
CARDS_FOLDER = "Assets/JSON/UILayout/Towers and Zorbs/"


def medal(radius, rim, face):
    def colour(x, y):
        return rim if x * x + y * y > 0.6 else face
    return lambda f: disc(radius * f, 0, colour)


def store_icon_cells():
    return [
        ("store_icon_medallions", medal(30, (200, 140, 20), (255, 204, 0))),
        ("store_icon_pack", lambda f: rounded(64 * f, 52 * f, 8 * f, lambda u, v: (150 + 60 * v, 60, 200))),
        ("store_icon_customise", lambda f: star(32 * f, lambda x, y: (90, 220, 255))),
        ("store_icon_special", lambda f: star(32 * f, lambda x, y: (255, 120, 60))),
        ("store_icon_energy", lambda f: rounded(36 * f, 60 * f, 6 * f, lambda u, v: (228, 40 + 80 * v, 254))),
        ("store_icon_offer", medal(30, (40, 150, 60), (120, 230, 120))),
        ("store_icon_club", lambda f: rounded(60 * f, 44 * f, 10 * f, lambda u, v: (230, 180 - 60 * v, 40))),
    ]


def bobbing(sprite, sheet):
    # The icon rises a little and settles; a tile may hold it still on its first frame.
    def make():
        sprites = [(sprite, sheet)]
        actors = [actor(1, sprite, (0, 0))]
        timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, 0)), key(0.6, (0, -4), (1.05, 1.05)),
                                                key(1.2, (0, 0))]}]
        return stage(1.2, sprites, actors, timelines)
    return make


SHEETS = [("shop_currency", store_icon_cells)]

LAYOUTS = [
    (STORE_FOLDER + "club_icon.json", bobbing("store_icon_club", "shop_currency")),
    (STORE_FOLDER + "offer_icon_medallions.json", bobbing("store_icon_offer", "shop_currency")),
    (STORE_FOLDER + "free_medallions_icon.json", bobbing("store_icon_medallions", "shop_currency")),
    (STORE_FOLDER + "master_pack.json", bobbing("store_icon_pack", "shop_currency")),
    (STORE_FOLDER + "customization_icon.json", bobbing("store_icon_customise", "shop_currency")),
    (STORE_FOLDER + "special_items_icon.json", lambda: still("store_icon_special", "shop_currency")),
    (STORE_FOLDER + "free_energy_icon.json", lambda: still("store_icon_energy", "shop_currency")),
    (CARDS_FOLDER + "home_button.json", lambda: flashing_button("home_button", "shared_screen")),
]
