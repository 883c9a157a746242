"""The shop icons of the SniperRaziri, DiscThrower, IceTower, GooSprayer, DuruvRaziri, RaziriApprentice,
SuperRaziri and RapidDarter."""

from make_screens import disc, rounded


def towers_shop_tower_cells():
    return [
        # A scope: a dark ring round a lighter lens.
        ("icon_sniper_raziri", lambda f: disc(int(16 * f), int(6 * f), lambda x, y: (70, 90 + 40 * y, 60))),
        # A flat disc, brighter at its rim.
        ("icon_disc_thrower", lambda f: disc(int(16 * f), 0, lambda x, y: (200 + 40 * y, 150, 60))),
        # An ice block, pale at the top.
        ("icon_ice_tower", lambda f: rounded(int(30 * f), int(30 * f), int(6 * f),
                                             lambda u, v: (150 + 80 * (1 - v), 220, 250))),
        # A drop of goo.
        ("icon_goo_sprayer", lambda f: disc(int(16 * f), 0, lambda x, y: (230, 210 - 50 * y, 60))),
        # A throwing star's hub, dark at its centre.
        ("icon_duruv_raziri", lambda f: disc(int(16 * f), int(5 * f), lambda x, y: (190, 80 + 30 * y, 160))),
        # A glowing orb.
        ("icon_raziri_apprentice", lambda f: disc(int(16 * f), 0, lambda x, y: (200, 90 + 60 * (1 - y), 230))),
        # A caped crest.
        ("icon_super_raziri", lambda f: rounded(int(30 * f), int(30 * f), int(12 * f),
                                                lambda u, v: (150 + 60 * v, 70, 210))),
        # A barrel seen end on.
        ("icon_rapid_darter", lambda f: rounded(int(30 * f), int(22 * f), int(4 * f),
                                                lambda u, v: (200, 160 - 40 * v, 60))),
    ]


SHEETS = [
    ("shop_towers", towers_shop_tower_cells),
]
