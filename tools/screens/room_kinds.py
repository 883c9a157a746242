"""The looks of the room cards by the room's kind: club and challenge cards (their faces, on the sheet
"championship_rooms", and turns, golden entry buttons, gold info and close icons, the club timer banner, the challenge's barbed wire, the club card-battle rules
panel), the grey turn of an expired card, the stamp of a full room, the back's close icons, the pictures 20-22 of
the higher rule row, and the small card mark of club card battles."""

import math

from make_screens import actor, button_cells, disc, key, popup_box, room_card_turn, room_picture, rounded, stage, still

CARD_W, CARD_H = 187, 260


def gold(u, v):
    return (235 - 30 * v, 190 - 50 * v, 60)


def club_face(u, v):
    # Deep purple with a gold rim.
    edge = min(u, 1 - u, v, 1 - v)
    return gold(u, v) if edge < 0.03 else (120 - 30 * v, 60, 150 - 40 * v)


def club_back(u, v):
    edge = min(u, 1 - u, v, 1 - v)
    return gold(u, v) if edge < 0.03 else (70, 40, 110 - 30 * v)


def challenge_face(u, v):
    # Red-brown with a gold rim.
    edge = min(u, 1 - u, v, 1 - v)
    return gold(u, v) if edge < 0.03 else (150 - 40 * v, 50, 50)


def challenge_back(u, v):
    edge = min(u, 1 - u, v, 1 - v)
    return gold(u, v) if edge < 0.03 else (90, 30, 35 + 20 * v)


def barbed_wire(width, height):
    # A twisted grey strand with barbs every 18 units.
    def pixel(x, y):
        mid = height / 2 + 2.5 * math.sin(x * 0.35)
        strand = abs(y + 0.5 - mid) < 1.4
        barb = (int(x) % 18) in (8, 9, 10) and abs(y + 0.5 - height / 2) < height / 2 - 1
        alpha = 255 if strand or barb else 0
        return (150, 150, 160, alpha)
    return width, height, pixel


# Block letters of five columns by seven rows, for the stamp's word.
LETTERS = {
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
}


def stamp(width, height, colour, word):
    # A band reading the word in pale block letters, laid over the card like a stamp.
    cell = max(1, int(height * 0.7) // 7)
    word_w = (6 * len(word) - 1) * cell
    left, top = (width - word_w) // 2, (height - 7 * cell) // 2

    def pixel(x, y):
        col, row = (int(x) - left) // cell, (int(y) - top) // cell
        if 0 <= row < 7 and 0 <= col < 6 * len(word) and int(x) >= left and int(y) >= top:
            letter, column = divmod(col, 6)
            if column < 5 and LETTERS[word[letter]][row][column] == "1":
                return (250, 240, 230, 255)
        return tuple(colour) + (235,)
    return width, height, pixel


def close_icon(radius, colour):
    # A disc with a pale cross.
    size = int(2 * radius)

    def pixel(x, y):
        dx, dy = x + 0.5 - radius, y + 0.5 - radius
        d = math.hypot(dx, dy)
        if d > radius:
            return (0, 0, 0, 0)
        cross = d < 0.65 * radius and (abs(dx - dy) < 0.18 * radius or abs(dx + dy) < 0.18 * radius)
        return (245, 245, 245, 255) if cross else tuple(colour) + (255,)
    return size, size, pixel


# Pictures 20-22: the event rooms' wide pictures, whose cards carry the rule row higher.
EVENT_PICTURES = [((250, 200, 120), (120, 70, 150)), ((200, 140, 220), (80, 40, 120)), ((140, 220, 250), (60, 120, 60))]


def room_kind_cells():
    cells = [("room_picture_%d" % (20 + index), room_picture(sky, ground))
             for index, (sky, ground) in enumerate(EVENT_PICTURES)]
    return cells + [
        ("rules_card_club", lambda f: rounded(150 * f, 30 * f, 8 * f, lambda u, v: (200 - 40 * v, 150 - 40 * v, 40))),
        ("gold_info_icon", lambda f: disc(11 * f, 0, lambda x, y: (230, 180, 40))),
        ("blue_close_icon", lambda f: close_icon(11 * f, (60, 130, 230))),
        ("gold_close_icon", lambda f: close_icon(11 * f, (230, 180, 40))),
        ("timer_banner_club", lambda f: rounded(170 * f, 26 * f, 6 * f, lambda u, v: (120, 60 + 20 * v, 150))),
        ("challenge_barbed_wire", lambda f: barbed_wire(180 * f, 12 * f)),
        ("room_full_stamp", lambda f: stamp(150 * f, 40 * f, (190, 30, 30), "FULL")),
    ] + button_cells("golden_unlock_button_large", 120, 44, (200, 150, 30))


def room_face_cells():
    # The card faces, a sheet of their own: on "championship" they would make it taller than phones take.
    return [
        ("club_room_front", lambda f: rounded(CARD_W * f, CARD_H * f, 14 * f, club_face)),
        ("club_room_back", lambda f: rounded(CARD_W * f, CARD_H * f, 14 * f, club_back)),
        ("challenge_club_room_front", lambda f: rounded(CARD_W * f, CARD_H * f, 14 * f, challenge_face)),
        ("challenge_club_room_back", lambda f: rounded(CARD_W * f, CARD_H * f, 14 * f, challenge_back)),
        ("room_card_front_greyed", lambda f: rounded(CARD_W * f, CARD_H * f, 14 * f, lambda u, v: (150, 150 - 10 * v, 150))),
    ]


def card_mark_cells():
    return [("card_vorn_small", lambda f: rounded(16 * f, 22 * f, 3 * f, lambda u, v: (240, 230 - 40 * v, 200)))]


def room_full():
    # The stamp pulses once a second over the card's picture.
    sprites = [("room_full_stamp", "championship")]
    actors = [actor(1, "room_full_stamp", (0, 0))]
    timelines = [{"spriteuid": 1, "stage": [key(0.0, (0, 0)), key(0.5, (0, 0), (1.06, 1.06)), key(1.0, (0, 0))]}]
    return stage(1.0, sprites, actors, timelines)


FOLDER = "Assets/JSON/UILayout/Championship/"

FACES = "championship_rooms"

SHEETS = [
    ("championship", room_kind_cells),
    (FACES, room_face_cells),
    ("rule_icons", card_mark_cells),
]

LAYOUTS = [
    (FOLDER + "club_room_back_to_front.json", room_card_turn("club_room_back", "club_room_front", (FACES, FACES))),
    (FOLDER + "club_room_front_to_back.json", room_card_turn("club_room_front", "club_room_back", (FACES, FACES))),
    (FOLDER + "challenge_club_room_back_to_front.json", room_card_turn("challenge_club_room_back", "challenge_club_room_front", (FACES, FACES))),
    (FOLDER + "challenge_club_room_front_to_back.json", room_card_turn("challenge_club_room_front", "challenge_club_room_back", (FACES, FACES))),
    (FOLDER + "level_card_front_to_back_greyed.json", room_card_turn("room_card_back", "room_card_front_greyed", ("championship", FACES))),
    (FOLDER + "timer_banner_club.json", lambda: popup_box("timer_banner_club", "championship")),
    # Below the picture, between the higher rule row of the event pictures and the prize.
    (FOLDER + "challenge_barbed_wire.json", lambda: still("challenge_barbed_wire", "championship", (0, -72))),
    (FOLDER + "room_full.json", room_full),
]
