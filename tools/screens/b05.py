"""The decal shop's towers button, and the club membership and starter-pack popups' panels and banner."""

from make_screens import actor, flashing_button, key, rounded, stage, still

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


def pack_layout(panel_sprite, club):
    """A starter pack's panel with what the pack holds drawn above its amounts: the medallions and the energy
    over the popup's amount columns (swapped in the club pack), the removal of forced ads and, in the club pack,
    the club's card between them."""
    medallions_x, energy_x = (82, -61) if club else (-55, 85)
    parts = [(panel_sprite, "starter_pack_sheet", (0, 0), 1.0),
             ("store_item_medallions", "shop_currency", (medallions_x, -28), 0.9),
             ("store_item_energy", "shop_currency", (energy_x, -28), 0.9)]
    if club:
        parts += [("store_icon_club", "shop_currency", (-30, -84), 0.8),
                  ("removes_forced_ads", "shop_currency", (40, -84), 1.0)]
    else:
        parts += [("removes_forced_ads", "shop_currency", (15, -84), 1.0)]
    sprites = sorted({(sprite, sheet) for sprite, sheet, _, _ in parts})
    actors = [actor(i + 1, sprite, at, (scale, scale)) for i, (sprite, _, at, scale) in enumerate(parts)]
    timelines = [{"spriteuid": i + 1, "stage": [key(0.0, at, (scale, scale))]}
                 for i, (_, _, at, scale) in enumerate(parts)]
    return stage(0.1, sprites, actors, timelines)


SHEETS = [("starter_pack_sheet", starter_pack_cells), ("lobby_screen", lobby_cells)]

LAYOUTS = [
    ("Assets/JSON/UILayout/Main Menu/towers_button.json", lambda: flashing_button("towers_button", "lobby_screen")),
    (LAYOUT_FOLDER + "join_club_popup.json", lambda: still("club_popup_panel", "starter_pack_sheet")),
    (LAYOUT_FOLDER + "sale_banner_popup.json", lambda: still("popup_sale_banner", "starter_pack_sheet")),
    (LAYOUT_FOLDER + "starter_pack_popup_offset.json", lambda: pack_layout("starter_pack_panel", False)),
    (LAYOUT_FOLDER + "club_starter_pack_popup_offset.json", lambda: pack_layout("club_starter_pack_panel", True)),
    (BOOST_FOLDER + "store_boost_energy_left.json", lambda: still("store_boost_energy_badge", "shop_currency")),
]
