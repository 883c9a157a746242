# The lobby's card step: the button of "EditDeck" and "EditPowers" under the deck window.

from make_screens import flashing_button, rounded


def card_step_cells():
    return [
        ("cb_edit_deck_button", lambda f: rounded(120 * f, 44 * f, 12 * f,
                                                  lambda u, v: (70, 150 + 50 * (1 - v), 90))),
    ]


SHEETS = [("lobby_screen", card_step_cells)]

LAYOUTS = [
    ("Assets/JSON/UILayout/Battle Cards/cb_ui_edit_deck.json",
     lambda: flashing_button("cb_edit_deck_button", "lobby_screen")),
]
