"""The account popups: the weekly-roundup panel of the sign-in, link-account and link prompt popups, the
existing-account panel, the login screen's social-network button, the join-game and linked-account icons, a
logo for every login service (by its name and by its id prefix) and the link prompt's medallions picture."""

from make_screens import clamp, disc, flashing_button, popup_box, rounded

LOBBY_FOLDER = "Assets/JSON/UILayout/Lobby Screen/"
ROUNDUP_FOLDER = "Assets/JSON/UILayout/Weekly Roundup/"

# Every login service by name and by id prefix, with its logo's colour.
SERVICE_LOGOS = [
    (("cache", "cache"), (150, 150, 160)),
    (("email", "tarsa"), (230, 180, 60)),
    (("gamecenter", "gc"), (80, 200, 110)),
    (("socialnet", "sn"), (70, 110, 220)),
    (("altmobile", "am"), (200, 90, 200)),
    (("desktop", "desk"), (90, 190, 210)),
    (("apple", "apl"), (235, 235, 240)),
]


def panel(width, height, top, bottom):
    """A rounded panel whose face runs from the top colour to the bottom one, with a light rim."""
    def make(f):
        w, h = width * f, height * f
        _, _, face = rounded(w, h, 18 * f, lambda u, v: tuple(t + (b - t) * v for t, b in zip(top, bottom)))

        def pixel(x, y):
            r, g, b, a = face(x, y)
            edge = min(x, y, w - 1 - x, h - 1 - y)
            if a > 0 and edge < 3 * f:
                return (min(255, r + 70), min(255, g + 70), min(255, b + 70), a)
            return (r, g, b, a)

        return w, h, pixel

    return make


def logo(colour):
    """A round logo: a disc of the colour with a white dot in its middle."""
    def make(f):
        radius = 14 * f
        size, _, base = disc(radius, 0, lambda x, y: colour)

        def pixel(x, y):
            r, g, b, a = base(x, y)
            dx, dy = x + 0.5 - radius, y + 0.5 - radius
            if a > 0 and dx * dx + dy * dy < (radius * 0.4) ** 2:
                return (255, 255, 255, a)
            return (r, g, b, a)

        return size, size, pixel

    return make


def join_icon(f):
    """Two heads side by side: the account's players."""
    size = 28 * f

    def pixel(x, y):
        u, v = (x + 0.5) / size, (y + 0.5) / size
        for cx in (0.33, 0.67):
            if (u - cx) ** 2 + (v - 0.32) ** 2 < 0.018 or ((u - cx) ** 2 / 0.04 + (v - 0.8) ** 2 / 0.07 < 1 and v < 0.95):
                return (240, 220, 120, 255)
        return (0, 0, 0, 0)

    return size, size, pixel


def medallions_picture(f):
    """A stack of three medallions."""
    size = 64 * f

    def pixel(x, y):
        u, v = (x + 0.5) / size, (y + 0.5) / size
        for cx, cy in ((0.32, 0.6), (0.68, 0.6), (0.5, 0.36)):
            d = ((u - cx) ** 2 + (v - cy) ** 2) ** 0.5
            if d < 0.2:
                return (250, clamp(200 - 60 * v), 40, 255) if d < 0.15 else (190, 130, 20, 255)
        return (0, 0, 0, 0)

    return size, size, pixel


def social_button(f):
    """The login screen's blue button with a white round mark at its right end, beside the left-set label."""
    w, h = 120 * f, 40 * f
    _, _, face = rounded(w, h, 10 * f, lambda u, v: (70, 110, 220 - 50 * v))

    def pixel(x, y):
        r, g, b, a = face(x, y)
        dx, dy = x + 0.5 - (w - 22 * f), y + 0.5 - h / 2
        if a > 0 and dx * dx + dy * dy < (11 * f) ** 2:
            return (250, 250, 255, a)
        return (r, g, b, a)

    return w, h, pixel


def lobby_cells():
    cells = [
        ("weekly_roundup_panel", panel(300, 200, (40, 70, 140), (20, 36, 90))),
        ("existing_account_panel", panel(440, 290, (40, 70, 140), (20, 36, 90))),
        ("socialnet_button_face", social_button),
        ("join_game_icon", join_icon),
        ("vyrel_logo_icon", logo((240, 120, 40))),
    ]
    for names, colour in SERVICE_LOGOS:
        for name in sorted(set(names)):
            cells.append((name + "_logo_icon", logo(colour)))
    return cells


def main_menu_cells():
    return [("medallions", medallions_picture)]


SHEETS = [
    ("lobby_screen", lobby_cells),
    ("main_menu", main_menu_cells),
]

LAYOUTS = [
    (ROUNDUP_FOLDER + "weekly_roundup_panel.json", lambda: popup_box("weekly_roundup_panel", "lobby_screen")),
    ("Assets/JSON/UILayout/existing_account_popup.json", lambda: popup_box("existing_account_panel", "lobby_screen")),
    (LOBBY_FOLDER + "socialnet_button.json", lambda: flashing_button("socialnet_button_face", "lobby_screen")),
]
