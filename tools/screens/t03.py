"""The tournament screen's pieces the sheets lack: the pending-game bar that drops over a match, and the first
season's themed page panel ("panel_" pieces on the season sheet "qx_open_ui_alpha")."""

from make_screens import corner_frame_cells, flashing_button, rounded


def pending_bar_cells():
    return [("invite_notification_bar",
             lambda f: rounded(300 * f, 56 * f, 12 * f, lambda u, v: (40 + 20 * v, 70 + 40 * (1 - v), 150)))]


def season_alpha_cells():
    # The season's panel: a deep blue rim around a pale paper.
    return corner_frame_cells("panel_", 12, 12, (226, 232, 248), (40, 62, 140))


SHEETS = [
    ("main_menu", pending_bar_cells),
    ("qx_open_ui_alpha", season_alpha_cells),
]

LAYOUTS = [
    ("Assets/JSON/UILayout/Main Menu/invite_notification_bar.json",
     lambda: flashing_button("invite_notification_bar", "main_menu")),
]
