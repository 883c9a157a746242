"""The account safety screens: the gift popup's frame and its reward icons (one per gift kind), the
save-conflict screen's card background and "USE" button face."""

from make_screens import disc, rounded, star, still

STORE_FOLDER = "Assets/JSON/UILayout/Store/"
LAYOUT_FOLDER = "Assets/JSON/UILayout/"
LOBBY_FOLDER = "Assets/JSON/UILayout/Lobby Screen/"
OPEN_FOLDER = "Assets/JSON/UILayout/QX Open/"
CARDS_FOLDER = "Assets/JSON/UILayout/Towers and Zorbs/"


def panel(width, height, top, bottom, rim):
    """A rounded panel whose face runs from the top colour to the bottom one, with a rim."""
    def make(f):
        w, h = width * f, height * f
        _, _, face = rounded(w, h, 16 * f, lambda u, v: tuple(t + (b - t) * v for t, b in zip(top, bottom)))

        def pixel(x, y):
            r, g, b, a = face(x, y)
            if a > 0 and min(x, y, w - 1 - x, h - 1 - y) < 3 * f:
                return rim + (a,)
            return (r, g, b, a)

        return w, h, pixel

    return make


def badge(colour, mark):
    """A round icon of the colour with a lighter mark shape in its middle."""
    def make(f):
        radius = 30 * f
        size, _, base = disc(radius, 0, lambda x, y: colour)

        def pixel(x, y):
            r, g, b, a = base(x, y)
            u, v = (x + 0.5) / size - 0.5, (y + 0.5) / size - 0.5
            if a > 0 and mark(u, v):
                return (250, 250, 245, a)
            return (r, g, b, a)

        return size, size, pixel

    return make


def ring(u, v):
    return 0.04 < u * u + v * v < 0.09


def cross(u, v):
    return abs(u - v) < 0.06 or abs(u + v) < 0.06


def bar(u, v):
    return abs(v) < 0.07 and abs(u) < 0.28


def plus(u, v):
    return (abs(v) < 0.06 and abs(u) < 0.25) or (abs(u) < 0.06 and abs(v) < 0.25)


def block(u, v):
    return abs(u) < 0.22 and abs(v) < 0.16


def dot(u, v):
    return u * u + v * v < 0.03


def key_shape(u, v):
    return (u + 0.1) ** 2 + v * v < 0.02 or (abs(v) < 0.04 and -0.05 < u < 0.3)


def arrow(u, v):
    return (abs(u) < 0.06 and -0.1 < v < 0.28) or (v < 0 and abs(u) < 0.25 + v and v > -0.28)


GIFT_ICONS = [
    ("gift_vorncore_icon", (110, 200, 240), dot),
    ("gift_win_icon", (60, 190, 90), arrow),
    ("gift_loss_icon", (200, 70, 60), bar),
    ("gift_remove_losses_icon", (200, 110, 60), cross),
    ("gift_remove_adverts_icon", (120, 120, 140), cross),
    ("gift_clubentry_icon", (230, 180, 40), block),
    ("gift_deckslot_icon", (80, 120, 220), plus),
    ("gift_clan_chat_icon", (90, 160, 220), block),
    ("gift_prestige_icon", (180, 90, 220), arrow),
    ("gift_spinner_icon", (240, 170, 40), ring),
    ("gift_chat_pack_icon", (60, 180, 200), block),
    ("gift_keys_icon", (220, 190, 60), key_shape),
    ("gift_davo_zovere_icon", (120, 160, 70), dot),
    ("gift_hero_bonus_icon", (230, 120, 40), plus),
    ("gift_xp_icon", (100, 220, 160), ring),
]


def gift_cells():
    cells = [("gifting_panel", panel(360, 300, (60, 40, 120), (30, 20, 70), (230, 200, 110))),
             ("gift_open_icon", lambda f: disc(30 * f, 0, lambda x, y: (60, 200, 190))),
             ("gift_star", lambda f: star(30 * f, lambda x, y: (255, 214, 64)))]
    for name, colour, mark in GIFT_ICONS:
        cells.append((name, badge(colour, mark)))
    return cells


def shared_cells():
    return [
        # "rectangular_button_bg" comes from the tournament set-up's cells.
        ("blue_card_cloud_bg", panel(200, 230, (50, 90, 170), (24, 44, 100), (150, 190, 250))),
    ]


SHEETS = [
    ("gift_sheet", gift_cells),
    ("shared_sheet", shared_cells),
]

LAYOUTS = [
    (LAYOUT_FOLDER + "gifting_popup.json", lambda: still("gifting_panel", "gift_sheet")),
    (LAYOUT_FOLDER + "remove_losses.json", lambda: still("gift_remove_losses_icon", "gift_sheet")),
    (STORE_FOLDER + "gift_vorncore.json", lambda: still("gift_vorncore_icon", "gift_sheet")),
    (STORE_FOLDER + "gift_win.json", lambda: still("gift_win_icon", "gift_sheet")),
    (STORE_FOLDER + "gift_loss.json", lambda: still("gift_loss_icon", "gift_sheet")),
    (STORE_FOLDER + "remove_adverts_icon.json", lambda: still("gift_remove_adverts_icon", "gift_sheet")),
    (STORE_FOLDER + "gift_clubentry.json", lambda: still("gift_clubentry_icon", "gift_sheet")),
    (STORE_FOLDER + "gift_deckslot.json", lambda: still("gift_deckslot_icon", "gift_sheet")),
    (STORE_FOLDER + "gift_clan_chat.json", lambda: still("gift_clan_chat_icon", "gift_sheet")),
    (STORE_FOLDER + "prestige_icon.json", lambda: still("gift_prestige_icon", "gift_sheet")),
    (STORE_FOLDER + "gift_spinner.json", lambda: still("gift_spinner_icon", "gift_sheet")),
    (STORE_FOLDER + "gift_chat_pack.json", lambda: still("gift_chat_pack_icon", "gift_sheet")),
    (STORE_FOLDER + "gift_keys.json", lambda: still("gift_keys_icon", "gift_sheet")),
    (STORE_FOLDER + "shop_davo_zovere.json", lambda: still("gift_davo_zovere_icon", "gift_sheet")),
    (STORE_FOLDER + "gift_hero_bonus.json", lambda: still("gift_hero_bonus_icon", "gift_sheet")),
    (LOBBY_FOLDER + "xp_icon_lobby.json", lambda: still("gift_xp_icon", "gift_sheet")),
    (OPEN_FOLDER + "qx_open_icon.json", lambda: still("gift_open_icon", "gift_sheet")),
    (CARDS_FOLDER + "blue_card_cloud.json", lambda: still("blue_card_cloud_bg", "shared_sheet")),
]
