#!/usr/bin/env python3
"""Every file of the built bundle, damaged, through a headless start and a match.

Every member of the data archives and every loose file beside the program
is cut short, emptied and given flipped bytes in a copy of the bundle, and
the program runs headless on that copy through start-up into an automatic
match (computer against computer), which loads the match's court, players,
sprites, fonts, clips and sounds.

Each run must end by itself with status 0 (the game went on without the
file) or 1 (it could not, and said so on standard error), never by a signal,
an assertion or a sanitizer report. The files a match cannot do without run
alone: cut short or emptied, the run ends with status 1 and its log names
the file. The other files are damaged together, a group of one kind of
damage per run, so that the whole bundle fits a few runs; a group that ends
with status 1 or with a fault is split and run again until the file at fault
is found and named. The parsed formats get all three kinds of damage;
images and sounds, whose decoders the fuzz targets cover, one kind each in
turn.

Then the menus, on a save with one profile: a walk from the title through
the main menu to the help pages, and one into a quick match and its pause
menu. Each file a walk reads, with flipped bytes, runs alone, and its log
must name it (a damaged value the game clamps or skips is said once); the
same files cut short, and emptied, run as one group per walk and kind.

usage: bundle_damage.py BIN_DIR [--jobs N] [--only SUBSTRING] [--keep]
"""

import argparse
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import zipfile

ARCHIVE_SUFFIX = ".pak"
# Decoded by libraries or by readers with fuzz targets of their own.
MEDIA_SUFFIXES = (".png", ".bmp", ".jpg", ".jpeg", ".tga", ".wav", ".mis")
PROGRAMS = ("tennis", "tennis-data", "tennis-server")
KINDS = ("cut", "empty", "flip")
# The files the shortest automatic match (court 0, players 0 and 1) cannot
# do without.
MATCH_NEEDS = (
    "animclip.bin",
    "Grass2_inner.bdae",
    "Grass2_outter.bdae",
    "Grass2_reactor.bdae",
    "player_m2.bdae",
    "player_m3.bdae",
)
GROUP_SIZE = 48
MENU_FRAME_TIME = "0.0333333"
# name: (script, save edit or None, files it reads: its layout records,
# clips, texts, sheets and fonts).
MENU_WALKS = {
    # The title, the main menu, the help menu and its first help page.
    "help": (
        """\
8.5 touch 0 began 160 240
8.6 touch 0 ended 160 240
10.5 touch 0 began 25 39
10.6 touch 0 ended 25 39
12.0 touch 0 began 197 240
12.1 touch 0 ended 197 240
13.0 quit
""",
        None,
        (
            "MainMenu.json",
            "Splash.json",
            "A2D_HelpPageDefault.json",
            "A2D_MainMenu_Default.json",
            "STR_Menu_FULL.EN.bin",
            "MainMenu_bg.bsprite",
            "Splash.bsprite",
            "help.bsprite",
            "interface_1.bsprite",
            "interface_2.bsprite",
            "midblue.bsprite",
            "menu_green_blue_big.bsprite",
        ),
    ),
    # A quick match in singles, paused once the first point is under way.
    "pause": (
        """\
8.5 touch 0 began 160 240
8.6 touch 0 ended 160 240
11.0 touch 0 began 257 347
11.1 touch 0 ended 257 347
14.5 touch 0 began 208 165
14.6 touch 0 ended 208 165
42.0 key down Escape
42.1 key up Escape
44.0 quit
""",
        "profile_0_tutorial_flags=3",
        ("igm.json", "KeyboardLayout_Lite.json", "A2D_Igm_Default.json", "Ingame_interface.bsprite", "vpad.bsprite"),
    ),
}
MATCH = ["--autoplay", "--match-settings", "0,0,0,0", "--seed", "5", "--frames", "80"]
FRAME_TIME = "0.1"
# Words that only a fault prints.
FAULT_WORDS = (
    "AddressSanitizer",
    "LeakSanitizer",
    "runtime error:",
    "Assertion",
    "assertion",
    "Aborted",
    "terminate called",
)


def damaged(kind, data):
    if kind == "empty":
        return b""
    if kind == "cut":
        # Past the header and inside the records, where counts and offsets
        # stop matching the bytes.
        return data[: len(data) // 2]
    flipped = bytearray(data or b"\0")
    for k in range(9):
        at = min(len(flipped) - 1, (len(flipped) * k) // 9 + (k * 7) % 5)
        flipped[at] ^= 0xA5
    return bytes(flipped)


def bundle_files(bin_dir):
    """(archive or None, name) of every file the cases damage."""
    files = []
    for entry in sorted(os.listdir(bin_dir)):
        path = os.path.join(bin_dir, entry)
        if entry.endswith(ARCHIVE_SUFFIX):
            with zipfile.ZipFile(path) as archive:
                files += [(entry, info.filename) for info in archive.infolist() if not info.is_dir()]
        elif os.path.isfile(path) and entry not in PROGRAMS and not entry.endswith(".stamp"):
            files.append((None, entry))
    return files


def kinds_for(index, name):
    if name.lower().endswith(MEDIA_SUFFIXES):
        return [KINDS[index % len(KINDS)]]
    return list(KINDS)


def make_copy(bin_dir, folder, damage):
    """A program folder: the program, and the bundle with the damage done.

    damage maps (archive or None, name) to a kind."""
    os.makedirs(folder)
    os.link(os.path.join(bin_dir, "tennis"), os.path.join(folder, "tennis"))
    touched = {archive or name for archive, name in damage}
    for entry in os.listdir(bin_dir):
        if entry != "tennis" and entry not in touched:
            os.symlink(os.path.join(bin_dir, entry), os.path.join(folder, entry))
    for archive in sorted(touched):
        source_path = os.path.join(bin_dir, archive)
        target_path = os.path.join(folder, archive)
        if (None, archive) in damage:
            with open(source_path, "rb") as source, open(target_path, "wb") as out:
                out.write(damaged(damage[(None, archive)], source.read()))
            continue
        with zipfile.ZipFile(source_path) as source, zipfile.ZipFile(target_path, "w") as out:
            for info in source.infolist():
                data = source.read(info)
                kind = damage.get((archive, info.filename))
                out.writestr(info, damaged(kind, data) if kind else data, compresslevel=1)


def run_game(folder, walk=None):
    """The match, or with walk (a script file and a save edit) the menus on
    a one-profile save."""
    home = os.path.join(folder, "home")
    os.makedirs(home, exist_ok=True)
    environment = dict(os.environ)
    for key in ("DISPLAY", "WAYLAND_DISPLAY", "LC_ALL", "LC_MESSAGES"):
        environment.pop(key, None)
    environment["LANG"] = "en_US.UTF-8"
    environment.update(
        {
            "TENNIS_DATA_HOME": home,
            "TENNIS_LOG": "warning",
            "ASAN_OPTIONS": "detect_leaks=0",
            "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1",
        }
    )
    command = [os.path.join(folder, "tennis"), "--headless", "--fixed-dt", FRAME_TIME] + MATCH
    if walk:
        save = os.path.join(home, "tennis_iphone_record.sav")
        tool = os.path.realpath(os.path.join(folder, "tennis-data"))
        script, edit = walk
        subprocess.run([tool, "save", "new", save, "--language", "0", "--profile", "Ada"], check=True, capture_output=True)
        if edit:
            subprocess.run([tool, "save", "edit", save, edit], check=True, capture_output=True)
        command = [os.path.join(folder, "tennis"), "--headless", "--fixed-dt", MENU_FRAME_TIME, "--script", script]
    done = subprocess.run(
        command, env=environment, capture_output=True, timeout=900, check=False
    )
    return done.returncode, done.stdout.decode(errors="replace"), done.stderr.decode(errors="replace")


def describe(archive, name, kind):
    return f"{name} in {archive}, {kind}" if archive else f"{name}, {kind}"


def problems_of(group, status, out, err, walk=None):
    """What is wrong with a run over the group of (archive, name, kind)."""
    text = out + err
    problems = []
    if status not in (0, 1):
        problems.append(f"ended with status {status}")
    problems += [f"printed '{word}'" for word in FAULT_WORDS if word in text][:1]
    if status == 1 and "tennis:" not in err:
        problems.append("ended with status 1 without a message on standard error")
    if len(group) == 1:
        archive, name, kind = group[0]
        base = os.path.basename(name)
        if base in MATCH_NEEDS and kind != "flip":
            if status != 1:
                problems.append(f"the match went on (status {status}) without a file it needs")
            if base not in text:
                problems.append("the log does not name the file")
        if status == 1 and base not in text:
            problems.append("the run ended without naming the file")
        if walk and base.lower() not in text.lower():
            problems.append("the menu walk's log does not name the file")
    return problems


class Damage:
    def __init__(self, bin_dir, work, keep, jobs):
        self.bin_dir = bin_dir
        self.work = work
        self.keep = keep
        # Groups and their halves wait in threads; this many games run at once.
        self.slots = threading.Semaphore(max(1, jobs))
        self.runs = 0

    def run(self, group, walk=None):
        with self.slots:
            self.runs += 1
            folder = tempfile.mkdtemp(prefix="case.", dir=self.work)
            os.rmdir(folder)
            make_copy(self.bin_dir, folder, {(a, n): k for a, n, k in group})
            try:
                return run_game(folder, walk)
            except subprocess.TimeoutExpired:
                return -1, "", "did not end"
            finally:
                if not self.keep:
                    shutil.rmtree(folder, ignore_errors=True)

    def check(self, group, walk=None):
        """The failures of a group, split until each names its file."""
        status, out, err = self.run(group, walk)
        problems = problems_of(group, status, out, err, walk)
        if len(group) > 1 and (status == 1 or problems):
            halves = [group[: len(group) // 2], group[len(group) // 2 :]]
            with concurrent.futures.ThreadPoolExecutor(max_workers=2) as both:
                return [f for half in both.map(lambda g: self.check(g, walk), halves) for f in half]
        if not problems:
            return []
        cases = "; ".join(describe(*case) for case in group)
        tail = "\n".join((out + err).splitlines()[-30:])
        return [f"{cases}: {', '.join(problems)}\n{tail}"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bin_dir")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--only", default="")
    parser.add_argument("--keep", action="store_true")
    options = parser.parse_args()
    bin_dir = os.path.abspath(options.bin_dir)
    # Beside the program, so that the copies' program is a hard link.
    work = tempfile.mkdtemp(prefix="bundle-damage.", dir=os.path.dirname(bin_dir))
    damage = Damage(bin_dir, work, options.keep, options.jobs)
    try:
        status, out, err = damage.run([])
        if status != 0:
            print(f"the whole bundle's match ended with status {status}\n{out}{err}")
            return 1
        alone, together = [], {kind: [] for kind in KINDS}
        files = [f for f in bundle_files(bin_dir) if options.only in f[1]]
        for index, (archive, name) in enumerate(files):
            for kind in kinds_for(index, name):
                case = (archive, name, kind)
                if os.path.basename(name) in MATCH_NEEDS:
                    alone.append([case])
                else:
                    together[kind].append(case)
        groups = alone + [
            cases[k : k + GROUP_SIZE] for cases in together.values() for k in range(0, len(cases), GROUP_SIZE)
        ]
        menu_groups = []
        for name, (text, edit, needs) in MENU_WALKS.items():
            script = os.path.join(work, f"walk_{name}.txt")
            with open(script, "w") as out:
                out.write(text)
            menu = [f for f in bundle_files(bin_dir) if os.path.basename(f[1]) in needs and options.only in f[1]]
            menu_groups += [([(a, n, "flip")], (script, edit)) for a, n in menu]
            menu_groups += [([(a, n, kind) for a, n in menu], (script, edit)) for kind in ("cut", "empty") if menu]
        with concurrent.futures.ThreadPoolExecutor(max_workers=len(groups) + len(menu_groups) or 1) as all_groups:
            found = [all_groups.submit(damage.check, g) for g in groups]
            found += [all_groups.submit(damage.check, g, walk) for g, walk in menu_groups]
            failures = [f for job in found for f in job.result()]
        groups += [g for g, _ in menu_groups]
        for failure in failures:
            print(failure, flush=True)
        cases = sum(len(group) for group in groups)
        print(f"{cases} damaged files in {damage.runs} runs, {len(failures)} failures")
        return 1 if failures else 0
    finally:
        if not options.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
