"""Clan chat: the role icons a message bubble shows after a member's name ("clans_<role>_icon", the role in lower
case as the permission table names it), 12 units square to sit on the bubble's 15-unit header line."""

from make_screens import clamp

# (role, badge colour, mark): a chevron count for the ranks below the leader, a crown for the leader.
ROLES = [
    ("member", (120, 170, 220), 1),
    ("officer", (90, 190, 110), 2),
    ("co-leader", (230, 150, 40), 3),
    ("leader", (245, 205, 40), 0),
]
ICON_UNITS = 12


def role_icon(colour, chevrons):
    def make(f):
        size = ICON_UNITS * f

        def pixel(x, y):
            u, v = (x + 0.5) / size - 0.5, (y + 0.5) / size - 0.5
            r = (u * u + v * v) ** 0.5
            if r > 0.5:
                return (0, 0, 0, 0)
            if r > 0.42:
                return (20, 20, 30, 255)
            shade = tuple(clamp(c - 50 * v) for c in colour)
            if chevrons == 0:
                crown = -0.05 < v < 0.2 and abs(u) < 0.28
                spikes = -0.25 < v <= -0.05 and any(abs(u - p) < 0.06 + (v + 0.25) * 0.4 for p in (-0.22, 0, 0.22))
                mark = crown or spikes
            else:
                mark = False
                for i in range(chevrons):
                    top = -0.22 + i * 0.16 - (chevrons - 1) * 0.02
                    arm = v - top - abs(u) * 0.6
                    mark = mark or (0 <= arm < 0.08 and abs(u) < 0.26)
            return (250, 250, 250, 255) if mark else shade + (255,)

        return size, size, pixel
    return make


def cells():
    return [("clans_%s_icon" % role, role_icon(colour, chevrons)) for role, colour, chevrons in ROLES]


SHEETS = [("clans_sheet", cells)]
