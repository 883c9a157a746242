"""The menu's training, settings and social-play screens: their button icons, the round settings buttons'
states, the club badge and the video button."""

from make_screens import disc, rounded, star, flashing_button


def _icon(colour, inner=0):
    return lambda f: disc(16 * f, inner * f, lambda x, y, c=colour: (c[0], max(0, c[1] - 30 * y), c[2]))


def _glyph(colour):
    return lambda f: rounded(26 * f, 26 * f, 6 * f, lambda u, v, c=colour: (c[0], max(0, c[1] - 40 * v), c[2]))


def lobby_cells():
    return [
        ("round_button", lambda f: disc(24 * f, 0, lambda x, y: (70, 140 - 40 * y, 230))),
        ("icon_tutorial", _icon((250, 220, 80))),
        ("practice_icon", _icon((120, 220, 250))),
        ("icon_cards_help", lambda f: rounded(22 * f, 30 * f, 4 * f, lambda u, v: (230, 120, 60 + 60 * v))),
        ("tournament_icon", lambda f: star(16 * f, lambda x, y: (255, 200, 40))),
        ("recording_icon", _icon((230, 50, 50), 6)),
        ("recording_audio_icon", _icon((230, 150, 50), 6)),
        ("recording_facecam_icon", _icon((60, 200, 120), 6)),
        ("recording_button", lambda f: rounded(110 * f, 70 * f, 12 * f, lambda u, v: (200, 60 + 40 * (1 - v), 60))),
    ]


def shared_cells():
    return [
        ("music_icon", _glyph((250, 210, 70))),
        ("sound_icon", _glyph((120, 220, 120))),
        ("energy_notification", _glyph((250, 120, 60))),
        ("achievements_icon", lambda f: star(13 * f, lambda x, y: (255, 220, 60))),
        ("padlock", lambda f: rounded(14 * f, 16 * f, 3 * f, lambda u, v: (200, 200, 210))),
        ("sandbox_icon", lambda f: rounded(26 * f, 20 * f, 4 * f, lambda u, v: (230, 200 - 50 * v, 120))),
        ("club_members_only", lambda f: rounded(56 * f, 16 * f, 5 * f, lambda u, v: (150, 60, 200))),
        ("copyright_notice", lambda f: disc(6 * f, 4 * f, lambda x, y: (240, 240, 240))),
    ]


def shop_currency_cells():
    return [("join_club_graphic", lambda f: rounded(120 * f, 60 * f, 12 * f, lambda u, v: (150, 60 + 30 * v, 200)))]


SHEETS = [
    ("lobby_screen", lobby_cells),
    ("shared_sheet", shared_cells),
    ("shop_currency", shop_currency_cells),
]

LAYOUTS = [
    ("Assets/JSON/UILayout/Lobby Screen/recording_button.json",
     lambda: flashing_button("recording_button", "lobby_screen")),
]
