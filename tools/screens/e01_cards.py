"""Battle cards: the card frames for every card style (full and mini), the section backgrounds and art, the
lock, featured, tick and notification marks, set badges, additive glows, and the card information and new
card popups with their progress bars and flare."""

import json
import os

from make_screens import actor, clamp, disc, key, rounded, stage

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CARD_FOLDER = os.path.join(ROOT, "Assets", "JSON", "BattleCardDefinitions")
LAYOUT_FOLDER = "Assets/JSON/UILayout/Battle Cards/"
MINI_SCALE = 0.34


def authored_cards():
    with open(os.path.join(CARD_FOLDER, "CacheList.json")) as listing:
        names = json.load(listing)["Files"]
    cards = []
    for name in names:
        with open(os.path.join(CARD_FOLDER, name)) as definition:
            cards.append(json.load(definition))
    return cards


def card_kind(card):
    """The display type's frame family: "split", "full" or "power"."""
    tower, zorb, power = "Tower" in card, "Zorb" in card, "Power" in card
    if power and not tower and not zorb:
        return "power"
    if tower and zorb or (not tower and not zorb):
        return "split"
    return "full"


# The border colour of a card's frame by its set.
SET_COLOURS = {"Basic": (150, 160, 175), "Veteran": (210, 170, 60), "Power": (170, 80, 220)}


def ring(width, height, border, corner, colour, alpha=255):
    """A rounded frame: its border drawn, its inside clear."""
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        cx = min(max(px, corner), width - corner)
        cy = min(max(py, corner), height - corner)
        outside = ((px - cx) ** 2 + (py - cy) ** 2) ** 0.5 - corner
        inset = min(px, py, width - px, height - py)
        cover = max(0.0, min(1.0, 0.5 - outside))
        inner = max(0.0, min(1.0, border - inset + 0.5))
        return colour + (clamp(alpha * cover * inner),)

    return width, height, pixel


def soft_glow(radius, colour):
    """A round glow fading out from its centre."""
    def pixel(x, y):
        d = (((x + 0.5 - radius) ** 2 + (y + 0.5 - radius) ** 2) ** 0.5) / radius
        return colour + (clamp(200 * max(0.0, 1.0 - d) ** 2),)

    return 2 * radius, 2 * radius, pixel


def additive(cell):
    """A cell for additive drawing (one, one): its colour premultiplied, so clear pixels add nothing."""
    width, height, pixel = cell

    def premultiplied(x, y):
        r, g, b, a = pixel(x, y)
        return (r * a // 255, g * a // 255, b * a // 255, a)

    return width, height, premultiplied


def tick(size):
    def pixel(x, y):
        u, v = x / size, y / size
        on = abs(v - (0.55 + (u - 0.35))) < 0.09 and 0.35 <= u <= 0.85 or \
            abs(v - (0.55 - (u - 0.35) * 0.8)) < 0.09 and 0.12 <= u <= 0.36
        return (60, 220, 80, 255 if on else 0)

    return size, size, pixel


def style_colour(card):
    return SET_COLOURS.get(card.get("CardSet", "Basic"), SET_COLOURS["Basic"])


def battle_card_cells():
    cells = [
        ("card_tick", lambda f: tick(24 * f)),
        ("cotw_sparkle", lambda f: disc(4 * f, 0, lambda x, y: (255, 250, 200))),
        ("eco_pos_icon", lambda f: disc(6 * f, 0, lambda x, y: (40, 200, 60))),
        ("eco_neg_icon", lambda f: disc(6 * f, 0, lambda x, y: (220, 60, 40))),
        ("cluster_icon", lambda f: disc(4 * f, 0, lambda x, y: (230, 150, 40))),
        ("camo_icon", lambda f: disc(4 * f, 0, lambda x, y: (60, 140, 60))),
        ("varo_icon", lambda f: disc(4 * f, 0, lambda x, y: (120, 120, 140))),
        ("lead_icon", lambda f: disc(4 * f, 0, lambda x, y: (150, 150, 160))),
        ("regen_icon", lambda f: disc(4 * f, 0, lambda x, y: (240, 100, 180))),
        ("large_power_card_attack", lambda f: disc(14 * f, 0, lambda x, y: (230, 70, 50))),
        ("large_power_card_attack_defence", lambda f: disc(14 * f, 0, lambda x, y: (60, 130, 230))),
        ("large_power_card_attack_lightning", lambda f: rounded(10 * f, 28 * f, 3 * f,
                                                                lambda u, v: (255, 230, 80))),
        # A split card's two sections: each the card's inner width and half its inner height.
        ("card_section_tower", lambda f: rounded(86 * f, 58 * f, 6 * f, lambda u, v: (70, 110 + 40 * v, 70))),
        ("card_section_zorb", lambda f: rounded(86 * f, 58 * f, 6 * f, lambda u, v: (110 + 40 * v, 60, 70))),
        ("card_section_full_tower", lambda f: rounded(86 * f, 126 * f, 8 * f, lambda u, v: (70, 110 + 50 * v, 70))),
        ("card_section_full_zorb", lambda f: rounded(86 * f, 126 * f, 8 * f, lambda u, v: (110 + 50 * v, 60, 70))),
        ("card_locked_face", lambda f: rounded(100 * f, 140 * f, 10 * f, lambda u, v: (60, 50, 80 + 30 * v))),
        ("card_set_badge_1", lambda f: disc(7 * f, 0, lambda x, y: (210, 170, 60))),
        ("card_set_badge_2", lambda f: disc(7 * f, 0, lambda x, y: (170, 80, 220))),
        ("card_outline", lambda f: ring(104 * f, 144 * f, 3 * f, 12 * f, (255, 255, 255))),
        ("card_unlockable_rim", lambda f: ring(102 * f, 142 * f, 3 * f, 11 * f, (250, 210, 60))),
        ("card_soft_glow", lambda f: additive(soft_glow(80 * f, (255, 220, 120)))),
        ("card_light_beam", lambda f: additive(rounded(60 * f, 180 * f, 28 * f, lambda u, v: (255, 240, 170)))),
        ("card_popup_panel", lambda f: rounded(380 * f, 200 * f, 14 * f, lambda u, v: (40, 50 + 20 * v, 90))),
        ("unlock_popup_panel", lambda f: rounded(420 * f, 230 * f, 14 * f, lambda u, v: (40, 60 + 20 * v, 90))),
        ("bar_large_empty", lambda f: rounded(180 * f, 18 * f, 8 * f, lambda u, v: (30, 30, 40))),
        ("bar_large_full", lambda f: rounded(180 * f, 18 * f, 8 * f, lambda u, v: (90, 210 - 50 * v, 60))),
        ("bar_large_glow", lambda f: additive(rounded(180 * f, 18 * f, 8 * f, lambda u, v: (120, 120, 60)))),
        ("bar_small_empty", lambda f: rounded(70 * f, 10 * f, 4 * f, lambda u, v: (30, 30, 40))),
        ("bar_small_full", lambda f: rounded(70 * f, 10 * f, 4 * f, lambda u, v: (90, 210 - 50 * v, 60))),
        ("small_fill_bar_full_club", lambda f: rounded(10 * f, 10 * f, 4 * f, lambda u, v: (250, 200, 60))),
        ("small_fill_bar_zorb_padlock", lambda f: rounded(8 * f, 10 * f, 2 * f, lambda u, v: (200, 180, 60))),
        ("card_50perc_marker", lambda f: rounded(6 * f, 26 * f, 2 * f, lambda u, v: (250, 200, 60))),
        ("flare_ray", lambda f: rounded(16 * f, 120 * f, 8 * f, lambda u, v: (255, 240, 180))),
        ("zorb_art_pink", lambda f: disc(16 * f, 0, lambda x, y: (250, 130, 190))),
        ("zorb_art_red", lambda f: disc(16 * f, 0, lambda x, y: (225, 40, 40))),
        ("zorb_art_blue", lambda f: disc(16 * f, 0, lambda x, y: (50, 110, 230))),
        ("zorb_art_camo", lambda f: disc(16 * f, 10 * f, lambda x, y: (70, 130, 60))),
        ("zorb_art_regen", lambda f: disc(6 * f, 0, lambda x, y: (250, 110, 200))),
        ("power_art_spikes", lambda f: rounded(40 * f, 40 * f, 6 * f, lambda u, v: (200, 60 + 40 * v, 30))),
    ]
    for card in authored_cards():
        colour = style_colour(card)
        cells.append(("card_glow_" + card["CardSprite"], lambda f, c=colour: soft_glow(64 * f, c)))
        cells.append(("card_border_" + card["CardSprite"],
                      lambda f, c=colour: ring(100 * f, 140 * f, 5 * f, 10 * f, c)))
    return cells


def lobby_cells():
    return [
        ("icon_veteran", lambda f: disc(14 * f, 0, lambda x, y: (210, 170, 60))),
        ("icon_cotw", lambda f: disc(12 * f, 0, lambda x, y: (240, 90, 40))),
    ]


def power_card_cells():
    return [("card_bg_power", lambda f: rounded(90 * f, 130 * f, 9 * f, lambda u, v: (90 + 40 * v, 50, 130)))]


def vorn_zorb_cells():
    return [("varo", lambda f: disc(20 * f, 0, lambda x, y: (110, 110, 130)))]


def still(sprite, sheet="battle_cards", position=(0, 0), scale=(1, 1), alpha=1.0):
    """One sprite that does not move."""
    timelines = [{"spriteuid": 1, "stage": [key(0.0, position, scale, alpha=alpha)]}]
    return stage(0.1, [(sprite, sheet)], [actor(1, sprite, position, scale, alpha)], timelines)


def zorb_art(colour_sprite):
    """Frames 0, 0.05, 0.1 and 0.15: the plain Zorb, camo, regen and camo-regen."""
    sprites = [(colour_sprite, "battle_cards"), ("zorb_art_camo", "battle_cards"),
               ("zorb_art_regen", "battle_cards")]
    actors = [actor(1, colour_sprite, (0, 0)), actor(2, "zorb_art_camo", (0, 0)),
              actor(3, "zorb_art_regen", (8, -8))]
    camo = [key(0.0, (0, 0), alpha=0.0), key(0.049, (0, 0), alpha=0.0), key(0.05, (0, 0)), key(0.099, (0, 0)),
            key(0.1, (0, 0), alpha=0.0), key(0.149, (0, 0), alpha=0.0), key(0.15, (0, 0))]
    regen = [key(0.0, (8, -8), alpha=0.0), key(0.099, (8, -8), alpha=0.0), key(0.1, (8, -8)), key(0.15, (8, -8))]
    timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, 0))]}, {"spriteuid": 2, "stage": camo},
                 {"spriteuid": 3, "stage": regen}]
    return stage(0.2, sprites, actors, timelines)


def flare():
    """Two crossed rays turning slowly."""
    sprites = [("flare_ray", "battle_cards")]
    actors = [actor(1, "flare_ray", (0, 0), alpha=0.6), actor(2, "flare_ray", (0, 0), alpha=0.6)]
    timelines = [{"spriteuid": uid, "stage": [key(0.0, (0, 0), angle=start, alpha=0.6),
                                              key(4.0, (0, 0), angle=start + 360.0, alpha=0.6)]}
                 for uid, start in ((1, 0.0), (2, 90.0))]
    return stage(4.0, sprites, actors, timelines)


def layouts():
    out = []
    mini = (MINI_SCALE, MINI_SCALE)
    for card in authored_cards():
        style = card["CardSprite"]
        border = "card_border_" + style
        kind = card_kind(card)
        names = {"split": ["split_card_%s.json"], "full": ["full_card_%s.json"],
                 "power": ["full_power_card_%s.json", "full_power_card_%s_ingame.json"]}[kind]
        for name in names:
            out.append((LAYOUT_FOLDER + name % style, lambda b=border: still(b)))
        out.append((LAYOUT_FOLDER + "mini_" + names[0] % style, lambda b=border: still(b, scale=mini)))
        # The send queue's small card of each card that sends Zorbs, named after the card: the mini frame of
        # its style, its Zorb section drawn under it by the game.
        if "Zorb" in card:
            queued = "mini_full_power_card_%s.json" if "Power" in card else "mini_full_card_%s.json"
            out.append((LAYOUT_FOLDER + queued % card["Name"], lambda b=border: still(b, scale=mini)))
    out += [
        (LAYOUT_FOLDER + "bg_card_bg_tower.json", lambda: still("card_section_tower")),
        (LAYOUT_FOLDER + "bg_card_bg_zorb.json", lambda: still("card_section_zorb")),
        (LAYOUT_FOLDER + "bg_full_card_bg_tower.json", lambda: still("card_section_full_tower")),
        (LAYOUT_FOLDER + "bg_full_card_bg_zorb.json", lambda: still("card_section_full_zorb")),
        (LAYOUT_FOLDER + "Zorbs/pink_zorb.json", lambda: zorb_art("zorb_art_pink")),
        (LAYOUT_FOLDER + "Zorbs/red_zorb.json", lambda: zorb_art("zorb_art_red")),
        (LAYOUT_FOLDER + "Zorbs/blue_zorb.json", lambda: zorb_art("zorb_art_blue")),
        (LAYOUT_FOLDER + "power_art_red_hot_spikes.json", lambda: still("power_art_spikes")),
        (LAYOUT_FOLDER + "locked_card.json", lambda: still("card_locked_face")),
        (LAYOUT_FOLDER + "locked_card_mini.json", lambda: still("card_locked_face", scale=mini)),
        (LAYOUT_FOLDER + "card_set_number_1.json", lambda: still("card_set_badge_1", position=(36, 56))),
        (LAYOUT_FOLDER + "card_set_number_2.json", lambda: still("card_set_badge_2", position=(36, 56))),
        (LAYOUT_FOLDER + "card_unlockable_border.json", lambda: still("card_unlockable_rim")),
        (LAYOUT_FOLDER + "card_unlockable_glow.json", lambda: still("card_soft_glow", scale=(0.9, 1.1))),
        (LAYOUT_FOLDER + "unlock_card_glow_lightbeam.json", lambda: still("card_light_beam", alpha=0.5)),
        (LAYOUT_FOLDER + "unlock_card_glow.json", lambda: still("card_soft_glow", scale=(1.1, 1.3))),
        (LAYOUT_FOLDER + "full_card_stroke.json", lambda: still("card_outline")),
        (LAYOUT_FOLDER + "mini_card_stroke.json", lambda: still("card_outline", scale=mini)),
        (LAYOUT_FOLDER + "card_info_popup.json", lambda: still("card_popup_panel")),
        (LAYOUT_FOLDER + "unlock_popup.json", lambda: still("unlock_popup_panel")),
        (LAYOUT_FOLDER + "large_progress_bar_empty.json", lambda: still("bar_large_empty")),
        (LAYOUT_FOLDER + "large_progress_bar_full.json", lambda: still("bar_large_full")),
        (LAYOUT_FOLDER + "large_progress_bar_glow.json", lambda: still("bar_large_glow", alpha=0.5)),
        (LAYOUT_FOLDER + "small_progress_bar_empty.json", lambda: still("bar_small_empty")),
        (LAYOUT_FOLDER + "small_progress_bar_full.json", lambda: still("bar_small_full")),
        (LAYOUT_FOLDER + "card_50perc_marker_large.json", lambda: still("card_50perc_marker")),
        ("Assets/JSON/UILayout/Towers and Zorbs/purchase_item_flare.json", flare),
    ]
    return out


SHEETS = [
    ("battle_cards", battle_card_cells),
    ("lobby_screen", lobby_cells),
    ("power_cards", power_card_cells),
    ("card_vorn_zorbs", vorn_zorb_cells),
]

LAYOUTS = layouts()
