"""Clan options popup: the "no badge" choice of the minimum-badge list (a crossed-out ring)."""

from make_screens import clamp


def no_badge_icon(f):
    size = 40 * f

    def pixel(x, y):
        u, v = (x + 0.5) / size - 0.5, (y + 0.5) / size - 0.5
        r = (u * u + v * v) ** 0.5
        ring = abs(r - 0.38) < 0.06
        slash = abs(u - v) < 0.07 and r < 0.4
        alpha = 255 if ring or slash else 0
        return (clamp(220), clamp(80), clamp(70), alpha)
    return size, size, pixel


SHEETS = [("reward_badges", lambda: [("no_badge_icon", no_badge_icon)])]
