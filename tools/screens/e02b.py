"""The card locked popup (tier and win layouts: unlock and buy buttons, set icon, club head start), the card of
the week popup (buy button, time-remaining glow, round back and deck buttons), the add-deck question's image and
the deck screen's round towers button."""

from make_screens import actor, disc, flashing_button, key, legible, rounded, stage

LAYOUT_FOLDER = "Assets/JSON/UILayout/Battle Cards/"
MENU_FOLDER = "Assets/JSON/UILayout/Main Menu/"


def medal(size, colour):
    """A disc with a darker ring: the battle-score mark."""
    def pixel(x, y):
        dx, dy = (x + 0.5) / size - 0.5, (y + 0.5) / size - 0.5
        d = (dx * dx + dy * dy) ** 0.5
        if d > 0.48:
            return (0, 0, 0, 0)
        if d > 0.36:
            return tuple(v * 2 // 3 for v in colour) + (255,)
        return colour + (255,)

    return size, size, pixel


def deck_image(width, height):
    """Three fanned cards with a plus on the front one."""
    def pixel(x, y):
        u, v = (x + 0.5) / width, (y + 0.5) / height
        result = (0, 0, 0, 0)
        for offset, shade in ((0.0, (70, 60, 120)), (0.12, (90, 80, 150)), (0.24, (120, 110, 190))):
            if offset + 0.1 < u < offset + 0.66 and 0.1 + offset * 0.3 < v < 0.9:
                cx, cy = offset + 0.38, 0.55
                on_plus = offset == 0.24 and ((abs(u - cx) < 0.035 and abs(v - cy) < 0.18) or
                                              (abs(v - cy) < 0.05 and abs(u - cx) < 0.12))
                result = ((255, 255, 255) if on_plus else shade) + (255,)
        return result

    return width, height, pixel


def battle_card_cells():
    return [
        ("basic_set_icon", lambda f: disc(10 * f, 0, lambda x, y: (150, 160, 175))),
        ("club_head_start_banner", lambda f: rounded(150 * f, 26 * f, 8 * f, lambda u, v: (230, 170 - 30 * v, 40))),
        ("club_head_start_face", lambda f: rounded(150 * f, 26 * f, 8 * f, lambda u, v: (120, 60 + 30 * v, 170))),
        ("add_deck_image", lambda f: deck_image(90 * f, 60 * f)),
        ("cotw_remaining_glow", lambda f: rounded(200 * f, 24 * f, 12 * f, lambda u, v: (90, 70, 20))),
    ]


def lobby_cells():
    return [
        ("unlock_button_lobby", lambda f: rounded(110 * f, 34 * f, 10 * f, lambda u, v: (70, 190 - 50 * v, 60))),
        ("unlock_button_lobby_pressed", lambda f: rounded(110 * f, 34 * f, 10 * f, lambda u, v: (50, 140 - 40 * v, 45))),
        ("cotw_button", lambda f: rounded(104 * f, 38 * f, 10 * f, legible(lambda u, v: (230, 150 - 40 * v, 40)))),
        ("cotw_button_pressed", lambda f: rounded(104 * f, 38 * f, 10 * f, lambda u, v: (170, 110 - 30 * v, 30))),
        ("back_button_round_face", lambda f: disc(22 * f, 0, lambda x, y: (60, 120, 220))),
        ("deck_button_round_face", lambda f: disc(22 * f, 0, lambda x, y: (220, 140, 40))),
    ]


def shared_cells():
    return [("vorncore_icon", lambda f: medal(16 * f, (110, 200, 240)))]


def still(sprite, sheet="battle_cards", alpha=1.0):
    timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, 0), alpha=alpha)]}]
    return stage(0.1, [(sprite, sheet)], [actor(1, sprite, (0, 0), alpha=alpha)], timelines)


SHEETS = [
    ("battle_cards", battle_card_cells),
    ("lobby_screen", lobby_cells),
    ("shared_sheet", shared_cells),
]

LAYOUTS = [
    (LAYOUT_FOLDER + "club_head_start_button.json", lambda: flashing_button("club_head_start_face", "battle_cards")),
    (LAYOUT_FOLDER + "cotw_time_remaining_glow.json", lambda: still("cotw_remaining_glow", alpha=0.7)),
    (MENU_FOLDER + "back_button_round.json", lambda: flashing_button("back_button_round_face", "lobby_screen")),
    (MENU_FOLDER + "deck_button_round.json", lambda: flashing_button("deck_button_round_face", "lobby_screen")),
    ("Assets/JSON/UILayout/tower_button_round.json", lambda: flashing_button("towers_icon", "lobby_screen")),
]
