#!/usr/bin/env python3
"""Makes the game's own short sounds and music loops in Assets/Audio, and the sound-effect sets that name them
(Assets/JSON/Audio: global.json, loaded at start and kept; menu_sfx.json, loaded in the menus; game_sfx.json,
loaded for a match).

Sound effects are 16-bit mono WAV at 22050 Hz. Music loops are written as WAV
first and then encoded as Ogg Vorbis, with oggenc when it is installed, else
with our small encoder (tools/audio/wav2ogg.cpp, built here against
libvorbisenc). Everything is computed, so the output is the same on every run
(apart from the encoder's version).
"""
import json
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "Assets", "Audio")
SETS = os.path.join(ROOT, "Assets", "JSON", "Audio")
HERE = os.path.dirname(os.path.abspath(__file__))


def envelope(i, n, attack=0.005, release=0.05):
    t = i / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (n - i) / RATE / release) if release > 0 else 1.0
    return a * r


def tone(freqs, seconds, volume=0.5, wave_shape="sine", slide=0.0):
    """A sum of partials, optionally sliding in pitch by `slide` octaves over the sound."""
    n = int(seconds * RATE)
    out = []
    phase = [0.0] * len(freqs)
    for i in range(n):
        k = 2.0 ** (slide * i / n)
        s = 0.0
        for j, f in enumerate(freqs):
            phase[j] += 2 * math.pi * f * k / RATE
            if wave_shape == "square":
                s += 1.0 if math.sin(phase[j]) >= 0 else -1.0
            else:
                s += math.sin(phase[j])
        out.append(volume * envelope(i, n) * s / len(freqs))
    return out


def noise(seconds, volume=0.5, seed=1, smooth=0.0):
    """Decaying noise from a fixed linear congruential sequence; `smooth` (0..1) dulls it."""
    n = int(seconds * RATE)
    out = []
    state = seed
    last = 0.0
    for i in range(n):
        state = (state * 48271) % 2147483647
        x = state / 2147483647.0 * 2.0 - 1.0
        last = smooth * last + (1.0 - smooth) * x
        out.append(volume * envelope(i, n) * math.exp(-5.0 * i / n) * last)
    return out


def mix(*parts):
    n = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(n)]


def concat(*parts):
    return [x for p in parts for x in p]


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(x * 32767)))) for x in samples))


def music_loop(chords, beats_per_chord=4, bpm=100):
    """A soft arpeggio over the chords; the last chord leads back to the first so the loop is seamless."""
    beat = 60.0 / bpm
    step = beat / 2
    out = []
    for chord in chords:
        for b in range(beats_per_chord * 2):
            note = chord[b % len(chord)]
            n = int(step * RATE)
            for i in range(n):
                t = i / RATE
                env = math.exp(-4.0 * t / step)
                bass = 0.25 * math.sin(2 * math.pi * chord[0] / 2 * (len(out) + i) / RATE)
                out.append(0.35 * env * math.sin(2 * math.pi * note * t) + bass)
    return out


def encode_ogg(wav_path, ogg_path):
    oggenc = shutil.which("oggenc")
    if oggenc:
        subprocess.run([oggenc, "-Q", "-q", "0", "-o", ogg_path, wav_path], check=True)
        return
    cxx = os.environ.get("CXX", "c++")
    with tempfile.TemporaryDirectory() as tmp:
        tool = os.path.join(tmp, "wav2ogg")
        flags = subprocess.run(["pkg-config", "--cflags", "--libs", "vorbisenc", "vorbis", "ogg"], check=True,
                               capture_output=True, text=True).stdout.split()
        subprocess.run([cxx, "-O2", "-std=c++17", os.path.join(HERE, "wav2ogg.cpp"), "-o", tool] + flags, check=True)
        subprocess.run([tool, wav_path, ogg_path, "0.0"], check=True)


# Each set's effects: the name the game plays it by, the least time between two plays (seconds) and its sounds.
# An effect is in the set loaded where the game plays it: the match's in game_sfx.json, the menus', the search's
# and the lobby's in menu_sfx.json, the buttons' tap and the splash logo's sweep in global.json.
EFFECT_SETS = {
    "global.json": [
        ("TAP", 0.05, ["click.wav"]),
        ("SCHWING", 0.0, ["schwing.wav"]),
    ],
    "menu_sfx.json": [
        ("BUY", 0.0, ["coin.wav"]),
        ("PLAYER_FOUND", 0.0, ["player_found.wav"]),
        ("PLAYER_READY", 0.0, ["confirm.wav"]),
        ("TICK", 0.0, ["tick.wav"]),
        ("TIMED_OUT", 0.0, ["error.wav"]),
        ("CUP_MEDALLIONS", 0.1, ["medallions.wav"]),
        # A tower or decal bought in the store, a tournament match about to start.
        ("TOWER_LEVEL_UP", 0.0, ["tower_level_up.wav"]),
    ],
    "game_sfx.json": [
        ("POPS", 0.05, ["pop1.wav", "pop2.wav", "pop3.wav"]),
        ("EXPLOSION", 0.1, ["explosion.wav"]),
        ("FROZEN_HIT", 0.1, ["frozen_hit.wav"]),
        ("CERAMIC_HIT", 0.1, ["ceramic_hit.wav"]),
        ("METAL_HIT", 0.1, ["metal_hit.wav"]),
        ("VARO_HIT", 0.15, ["varo_hit.wav"]),
        ("VARO_DESTROY", 0.0, ["varo_destroy.wav"]),
        ("TOWER_PLACE", 0.0, ["tower_place.wav"]),
        ("TOWER_SELL", 0.0, ["tower_sell.wav"]),
        ("TOWER_UPGRADE", 0.0, ["tower_upgrade.wav"]),
        ("TOWER_LEVEL_UP", 0.0, ["tower_level_up.wav"]),
        ("NEW_ROUND", 0.5, ["new_round.wav"]),
        ("GAME_OVER", 0.0, ["game_over.wav"]),
        ("GAME_WIN", 0.0, ["game_win.wav"]),
        ("TOWER_BOOST", 0.0, ["boost.wav"]),
        ("ZORB_BOOST", 0.0, ["boost.wav"]),
        ("BOUNTY", 0.1, ["coin.wav"]),
        ("PLAY_CARD", 0.0, ["play_card.wav"]),
        ("TAX", 0.25, ["tax.wav"]),
    ],
}


def write_sets(sounds):
    """The set files, one effect a line, as the game reads them ({"SFX": [[name, interval, [files]], ...]})."""
    os.makedirs(SETS, exist_ok=True)
    for file_name, effects in EFFECT_SETS.items():
        lines = []
        for name, interval, files in effects:
            missing = [f for f in files if f not in sounds]
            if missing:
                sys.exit(f"make_audio: {file_name}: {name} names sounds that are not made: {missing}")
            lines.append("        [%s, %s, [%s]]" % (json.dumps(name), repr(float(interval)),
                                                    ", ".join(json.dumps(f) for f in files)))
        with open(os.path.join(SETS, file_name), "w", encoding="utf-8") as out:
            out.write('{\n    "SFX": [\n' + ",\n".join(lines) + "\n    ]\n}\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    sounds = {
        "click.wav": tone([1200, 2400], 0.04, 0.45),
        "confirm.wav": concat(tone([660], 0.07, 0.4), tone([990], 0.11, 0.4)),
        "cancel.wav": tone([440], 0.15, 0.4, slide=-0.5),
        "error.wav": tone([180, 190], 0.25, 0.35, "square"),
        "tower_place.wav": tone([220, 330], 0.18, 0.5, slide=0.3),
        "coin.wav": concat(tone([1320], 0.05, 0.35), tone([1760], 0.12, 0.35)),
        # The splash logo's sweep (Assets/JSON/Audio/global.json).
        "schwing.wav": mix(tone([1760, 2637], 0.35, 0.3, slide=0.6), noise(0.35, 0.2, 61, smooth=0.3)),
        # The match's effects (Assets/JSON/Audio/game_sfx.json).
        "pop1.wav": mix(tone([880], 0.05, 0.4, slide=-1.0), noise(0.03, 0.25, 11)),
        "pop2.wav": mix(tone([990], 0.05, 0.4, slide=-1.0), noise(0.03, 0.25, 12)),
        "pop3.wav": mix(tone([784], 0.05, 0.4, slide=-1.0), noise(0.03, 0.25, 13)),
        "explosion.wav": noise(0.45, 0.6, 21, smooth=0.85),
        "frozen_hit.wav": tone([2637, 3520], 0.12, 0.3),
        "ceramic_hit.wav": mix(tone([1568, 2349], 0.08, 0.35), noise(0.02, 0.2, 31)),
        "metal_hit.wav": tone([1046, 1480, 2093], 0.15, 0.35),
        "varo_hit.wav": tone([110, 165], 0.1, 0.5, "square"),
        "varo_destroy.wav": mix(noise(0.6, 0.6, 41, smooth=0.9), tone([110], 0.6, 0.4, slide=-1.0)),
        "tower_sell.wav": concat(tone([1760], 0.05, 0.35), tone([1320], 0.1, 0.35)),
        "tower_upgrade.wav": concat(tone([523], 0.06, 0.4), tone([659], 0.06, 0.4), tone([784], 0.12, 0.4)),
        "tower_level_up.wav": concat(tone([659], 0.07, 0.4), tone([784], 0.07, 0.4), tone([1046], 0.2, 0.4)),
        "new_round.wav": concat(tone([392, 587], 0.12, 0.4), tone([523, 784], 0.2, 0.4)),
        "game_win.wav": concat(tone([523], 0.12, 0.4), tone([659], 0.12, 0.4), tone([784], 0.12, 0.4),
                               tone([1046], 0.4, 0.4)),
        "game_over.wav": concat(tone([392], 0.18, 0.4), tone([330], 0.18, 0.4), tone([262], 0.45, 0.4, slide=-0.2)),
        "boost.wav": tone([330, 495], 0.3, 0.4, slide=1.0),
        "play_card.wav": mix(noise(0.08, 0.3, 51, smooth=0.5), tone([660], 0.08, 0.25)),
        "tax.wav": concat(tone([880], 0.06, 0.35), tone([660], 0.06, 0.35), tone([440], 0.12, 0.35)),
        # The search and the lobby (menu_sfx.json): an opponent found, the lobby clock's last seconds.
        "player_found.wav": concat(tone([784, 1175], 0.08, 0.4), tone([1046, 1568], 0.22, 0.4)),
        "tick.wav": mix(tone([2093], 0.03, 0.3), noise(0.02, 0.15, 71, smooth=0.2)),
        "medallions.wav": concat(tone([1568], 0.04, 0.3), tone([1760], 0.04, 0.3), tone([2093], 0.04, 0.3),
                                 tone([2637], 0.14, 0.3)),
    }
    for name, samples in sounds.items():
        write_wav(os.path.join(OUT, name), samples)
    write_sets(sounds)

    a, c, d, e, f, g = 220.0, 261.63, 293.66, 329.63, 349.23, 392.0
    tracks = {
        "musicMain.ogg": [[a, c * 2, e * 2], [f, a * 2, c * 2], [c, e, g], [g / 2, d, g]],
        "musicTowerSelect.ogg": [[d, f, a * 2], [a, c * 2, e * 2], [d, f, a * 2], [e, g, d * 2]],
        # The maps' tracks (the level files' "Music", tools/make_levels.py), found under their base name.
        "meadow.ogg": [[c, e, g], [f, a * 2, c * 2], [g / 2, d, g], [c, e, g]],
        "harbour.ogg": [[a, c * 2, e * 2], [d, f, a * 2], [e, g, d * 2], [a, c * 2, e * 2]],
        "canyon.ogg": [[d, f, a * 2], [c, e, g], [a, c * 2, e * 2], [d, f, a * 2]],
        "lagoon.ogg": [[f, a * 2, c * 2], [c, e, g], [d, f, a * 2], [g / 2, d, g]],
    }
    with tempfile.TemporaryDirectory() as tmp:
        for name, chords in tracks.items():
            wav_path = os.path.join(tmp, name + ".wav")
            write_wav(wav_path, music_loop(chords))
            encode_ogg(wav_path, os.path.join(OUT, name))
    for name in sorted(os.listdir(OUT)):
        print(f"{name}: {os.path.getsize(os.path.join(OUT, name))} bytes")


if __name__ == "__main__":
    sys.exit(main())
