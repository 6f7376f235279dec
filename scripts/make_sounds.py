#!/usr/bin/env python3
"""Writes the game's sound files into assets/audio_local/ship with sox.

Beds (amb_*) are seamless loops: filtered noise under a slow drone, each bed with its own pitch and
colour. Effects (sfx_*) are short synthesised knocks, rustles and chimes; stings (sting_*) are dark
swells of about a second and a half. Every sound is mono Ogg Vorbis at 22050 Hz.
Run from the repository root: python3 scripts/make_sounds.py
"""
import json
import os
import subprocess
import tempfile

OUT = "assets/audio_local/ship"
RATE = "22050"

# Bed: (noise colour, noise low-pass Hz, drone Hz, drone level, tremolo Hz)
BEDS = {
    "amb_title": ("pinknoise", 900, 110.0, 0.30, 0.2),
    "amb_journal": ("pinknoise", 700, 146.8, 0.28, 0.15),
    "amb_combat": ("brownnoise", 500, 73.4, 0.35, 1.2),
    "amb_rest": ("pinknoise", 600, 130.8, 0.22, 0.1),
    "amb_belfry": ("pinknoise", 1400, 196.0, 0.20, 0.3),
    "amb_bell": ("pinknoise", 1200, 220.0, 0.30, 0.25),
    "amb_causeway": ("brownnoise", 900, 82.4, 0.18, 0.4),
    "amb_chapel": ("pinknoise", 800, 164.8, 0.30, 0.12),
    "amb_cutscene_fen": ("brownnoise", 700, 98.0, 0.25, 0.2),
    "amb_fen": ("brownnoise", 1100, 87.3, 0.15, 0.5),
    "amb_fight_low_water": ("brownnoise", 450, 65.4, 0.35, 1.5),
    "amb_fight_reckoning": ("brownnoise", 380, 55.0, 0.40, 2.0),
    "amb_fight_thaw": ("brownnoise", 520, 69.3, 0.35, 1.0),
    "amb_house": ("pinknoise", 500, 123.5, 0.18, 0.2),
    "amb_mere_bed": ("brownnoise", 650, 92.5, 0.22, 0.3),
    "amb_mill": ("brownnoise", 1000, 77.8, 0.20, 0.8),
    "amb_sleeper": ("pinknoise", 400, 61.7, 0.30, 0.1),
    "amb_village": ("pinknoise", 1600, 138.6, 0.12, 0.3),
    "amb_weir": ("whitenoise", 1800, 103.8, 0.12, 0.6),
}
BED_SECONDS = 6

# Effect: the sox synth arguments after the length, and the length in seconds.
EFFECTS = {
    "sfx_button": (0.08, ["sine", "1400-900", "fade", "0", "0.08", "0.06"]),
    "sfx_door_creak": (0.9, ["sawtooth", "180-260", "tremolo", "23", "60", "lowpass", "1500", "fade", "0.05",
                             "0.9", "0.3"]),
    "sfx_door": (0.35, ["brownnoise", "lowpass", "300", "fade", "0", "0.35", "0.3"]),
    "sfx_pocket": (0.25, ["pinknoise", "highpass", "1500", "fade", "0.02", "0.25", "0.2"]),
    "sfx_card_draw": (0.12, ["pinknoise", "bandpass", "3000", "1000", "fade", "0.01", "0.12", "0.1"]),
    "sfx_card_shuffle": (0.5, ["pinknoise", "bandpass", "2500", "1500", "tremolo", "30", "90", "fade", "0.02",
                               "0.5", "0.2"]),
    "sfx_card_play": (0.18, ["pinknoise", "lowpass", "2500", "fade", "0", "0.18", "0.15"]),
    "sfx_block": (0.25, ["square", "220", "lowpass", "800", "fade", "0", "0.25", "0.22"]),
    "sfx_resolve": (0.4, ["sine", "523-784", "fade", "0.02", "0.4", "0.3"]),
    "sfx_hit_enemy": (0.22, ["brownnoise", "lowpass", "900", "overdrive", "10", "fade", "0", "0.22", "0.2"]),
    "sfx_hit_player": (0.3, ["sawtooth", "160-60", "lowpass", "700", "fade", "0", "0.3", "0.25"]),
    "sfx_block_hit": (0.2, ["square", "330-180", "lowpass", "1200", "fade", "0", "0.2", "0.18"]),
    "sfx_resolve_hit": (0.3, ["sine", "784-523", "fade", "0", "0.3", "0.25"]),
    "sfx_transform": (0.6, ["sine", "300-900", "tremolo", "12", "50", "fade", "0.05", "0.6", "0.3"]),
}

# Sting: two detuned low tones and a noise swell.
STINGS = {
    "sting_fight": (1.2, 82.4, 87.3),
    "sting_madness": (1.6, 110.0, 116.5),
    "sting_reveal": (1.0, 196.0, 293.7),
    "sting_horror_strike": (1.3, 55.0, 58.3),
    "sting_horror_hit": (1.0, 73.4, 77.8),
    "sting_illusion": (1.4, 233.1, 246.9),
}


def sox(*args):
    subprocess.run(["sox", "-V1", *args], check=True)


def make_bed(path, colour, cutoff, drone, level, tremolo, work):
    noise = os.path.join(work, "noise.wav")
    tone = os.path.join(work, "tone.wav")
    seconds = str(BED_SECONDS)
    sox("-n", "-r", RATE, "-c", "1", noise, "synth", seconds, colour, "lowpass", str(cutoff), "vol", "0.5")
    # Whole numbers of periods per loop keep the seam clean.
    drone = round(drone * BED_SECONDS) / BED_SECONDS
    wobble = max(1, round(tremolo * BED_SECONDS)) / BED_SECONDS
    sox("-n", "-r", RATE, "-c", "1", tone, "synth", seconds, "sine", str(drone), "sine", "mix",
        str(drone * 1.5), "tremolo", str(wobble), "40", "vol", str(level))
    # The noise is cross-faded with its own start so the loop has no click.
    sox("-m", noise, tone, "-C", "2", path, "fade", "t", "0.02", seconds, "0.02", "norm", "-6")


def make_effect(path, seconds, args):
    sox("-n", "-r", RATE, "-c", "1", "-C", "3", path, "synth", str(seconds), *args, "norm", "-3")


def make_sting(path, seconds, low, high, work):
    tones = os.path.join(work, "tones.wav")
    swell = os.path.join(work, "swell.wav")
    length = str(seconds)
    sox("-n", "-r", RATE, "-c", "1", tones, "synth", length, "sawtooth", str(low), "sawtooth", "mix", str(high),
        "lowpass", "900", "fade", "q", "0.05", length, str(seconds * 0.7))
    sox("-n", "-r", RATE, "-c", "1", swell, "synth", length, "brownnoise", "lowpass", "600", "fade", "q",
        str(seconds * 0.4), length, str(seconds * 0.5))
    sox("-m", tones, swell, "-C", "3", path, "reverb", "50", "norm", "-3")


def main():
    manifest = json.load(open("assets/manifest.json"))
    wanted = set(manifest["sounds"])
    made = set(BEDS) | set(EFFECTS) | set(STINGS)
    missing = sorted(wanted - made)
    if missing:
        raise SystemExit("no recipe for: " + ", ".join(missing))
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        for name, recipe in BEDS.items():
            make_bed(os.path.join(OUT, name + ".ogg"), *recipe, work)
        for name, (seconds, args) in EFFECTS.items():
            make_effect(os.path.join(OUT, name + ".ogg"), seconds, args)
        for name, (seconds, low, high) in STINGS.items():
            make_sting(os.path.join(OUT, name + ".ogg"), seconds, low, high, work)


if __name__ == "__main__":
    main()
