"""The open tournaments' hall of fame and badge reward: the season icons the hall of fame's rows show
("UILayout/QX Open/qx_open_icon_<theme>.json", for the local season's theme "alpha" and the default one for a
theme without its own), the hall of fame's header band ("UILayout/Hall of Fame/") and the glow behind a revealed
badge ("UILayout/QX Open/Badges/badge_glow_fx.json", a slow pulse), and the layouts of the season "alpha" badges its
opens award ("alpha_badge_gold", "alpha_badge_silver": "<id>-qx_open.json" and the animated "_anim" form, on the
open badges' medals)."""

from make_screens import actor, disc, key, rounded, stage, star

OPEN_FOLDER = "Assets/JSON/UILayout/QX Open/"
HALL_FOLDER = "Assets/JSON/UILayout/Hall of Fame/"
BADGES_FOLDER = "Assets/JSON/UILayout/QX Open/Badges/"


def hall_badge_cells():
    return [
        # Icons 24 units tall: a row is 26 high.
        ("hof_icon_alpha", lambda f: star(12 * f, lambda x, y: (250, 204 - 40 * y, 70))),
        ("hof_icon_default", lambda f: disc(11 * f, 0, lambda x, y: (180, 190 - 30 * y, 210))),
        # A soft disc, brightest in the middle.
        ("open_reward_glow", lambda f: disc(70 * f, 0, lambda x, y: (255, 230 - 60 * (x * x + y * y), 120))),
    ]


def hall_lobby_cells():
    return [
        ("hof_header_band", lambda f: rounded(260 * f, 30 * f, 8 * f, lambda u, v: (120 - 30 * v, 70 - 20 * v, 20))),
    ]


def layout(sprite, sheet, frames=None, length=0.1, alpha=1.0):
    # One sprite at the centre, still unless its frames move it.
    frames = frames or [key(0.0, (0, 0))]
    return lambda: stage(length, [(sprite, sheet)], [actor(1, sprite, (0, 0), alpha=alpha)],
                         [{"spriteuid": 1, "stage": frames}])


# The alpha season's badges and the medal sprite each shows; the animated form swells once in 1.2 s.
ALPHA_BADGES = [("alpha_badge_gold", "qx_open_open_champion"), ("alpha_badge_silver", "qx_open_open_finalist")]
SWELL = [key(0.0, (0, 0)), key(0.6, (0, 0), (1.08, 1.08)), key(1.2, (0, 0))]
GLOW = [key(0.0, (0, 0), (0.9, 0.9), alpha=0.55), key(0.8, (0, 0), (1.1, 1.1), alpha=0.8),
        key(1.6, (0, 0), (0.9, 0.9), alpha=0.55)]


SHEETS = [("qx_open_badges", hall_badge_cells), ("lobby_screen", hall_lobby_cells)]

LAYOUTS = [
    (OPEN_FOLDER + "qx_open_icon_alpha.json", layout("hof_icon_alpha", "qx_open_badges")),
    (OPEN_FOLDER + "qx_open_icon_default.json", layout("hof_icon_default", "qx_open_badges")),
    (HALL_FOLDER + "hall_of_fame_header.json", layout("hof_header_band", "lobby_screen")),
    (BADGES_FOLDER + "badge_glow_fx.json", layout("open_reward_glow", "qx_open_badges", GLOW, 1.6, 0.55)),
] + [(BADGES_FOLDER + badge + "-qx_open" + ("_anim" if animated else "") + ".json",
      layout(sprite, "qx_open_badges", SWELL if animated else None, 1.2 if animated else 0.1))
     for badge, sprite in ALPHA_BADGES for animated in (False, True)]
