"""The decal shop's towers button, and the club membership and starter-pack popups' panels and banner."""

from make_screens import flashing_button, rounded, still

LAYOUT_FOLDER = "Assets/JSON/UILayout/"
BOOST_FOLDER = "Assets/JSON/UILayout/Promotional Boosts/"


def panel(width, height, top, bottom):
    # A popup panel, its colour running from top to bottom, with a lighter rim.
    def colour(u, v):
        edge = min(u, 1 - u, v, 1 - v)
        mix = [t + (b - t) * v for t, b in zip(top, bottom)]
        return tuple(min(255, c + 50) for c in mix) if edge < 0.02 else tuple(mix)
    return lambda f: rounded(width * f, height * f, 18 * f, colour)


def starter_pack_cells():
    return [
        ("club_popup_panel", panel(380, 290, (40, 60, 150), (20, 30, 90))),
        ("starter_pack_panel", panel(380, 320, (150, 70, 30), (90, 40, 20))),
        ("club_starter_pack_panel", panel(380, 320, (120, 40, 150), (60, 20, 90))),
        ("popup_sale_banner", lambda f: rounded(260 * f, 30 * f, 6 * f, lambda u, v: (230, 40 + 40 * v, 40))),
    ]


def lobby_cells():
    # The decal shop's towers button and the club popup's square "CANCEL" button.
    return [
        ("towers_button", lambda f: rounded(124 * f, 46 * f, 16 * f, lambda u, v: (60, 170 - 40 * v, 220))),
        ("unlock_button_square", lambda f: rounded(110 * f, 44 * f, 12 * f, lambda u, v: (240, 170 - 40 * v, 40))),
        ("unlock_button_square_pressed", lambda f: rounded(110 * f, 44 * f, 12 * f, lambda u, v: (168, 119, 28))),
    ]


SHEETS = [("starter_pack_sheet", starter_pack_cells), ("lobby_screen", lobby_cells)]

LAYOUTS = [
    ("Assets/JSON/UILayout/Main Menu/towers_button.json", lambda: flashing_button("towers_button", "lobby_screen")),
    (LAYOUT_FOLDER + "join_club_popup.json", lambda: still("club_popup_panel", "starter_pack_sheet")),
    (LAYOUT_FOLDER + "sale_banner_popup.json", lambda: still("popup_sale_banner", "starter_pack_sheet")),
    (LAYOUT_FOLDER + "starter_pack_popup_offset.json", lambda: still("starter_pack_panel", "starter_pack_sheet")),
    (LAYOUT_FOLDER + "club_starter_pack_popup_offset.json",
     lambda: still("club_starter_pack_panel", "starter_pack_sheet")),
    (BOOST_FOLDER + "store_boost_energy_left.json", lambda: still("store_boost_energy_badge", "shop_currency")),
]
