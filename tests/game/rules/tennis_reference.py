#!/usr/bin/env python3
"""An independent referee for the point log.

Runs the log driver for seeded random matches and replays every line with a
scorer written from the rules of tennis: games to four points won by two with
deuce and advantage, sets won by two games with a seven-point tie-break when
both sides reach the set's game count, the serve passing on every game across
sets (a tie-break counts as one game), in a tie-break one serve and then two
each, and a change of ends after every six tie-break points. The log says who
won each point; everything else on every line must agree.

usage: tennis_reference.py DRIVER [--seed S] [--matches N]
"""

import argparse
import subprocess
import sys

POINT_NAMES = ["0", "15", "30", "40"]
SIDES = ["HOME", "AWAY"]

# The court in metres: the net at y = 0, HOME playing from y < 0.
HALF_LENGTH = 11.885
SERVICE_LINE = 6.40
SINGLES_HALF_WIDTH = 4.115
DOUBLES_HALF_WIDTH = 5.485
# A bounce this close to a line is not judged: the ball's contact point and
# the painted line's edge differ by about that much.
LINE_MARGIN = 0.02


class Mismatch(Exception):
    pass


def fields(line):
    words = line.split(" ")
    values = {}
    for word in words[1:]:
        key, _, value = word.partition("=")
        values[key] = value
    return words[0], values


class Referee:
    def __init__(self, games_per_set, sets_per_match, doubles, first_server):
        self.games_per_set = games_per_set
        self.sets_to_win = sets_per_match // 2 + 1
        self.doubles = doubles
        self.first_server = first_server
        self.players = 4 if doubles else 2
        self.games_played = 0  # games completed in the match
        self.points = [0, 0]
        self.games = [0, 0]
        self.sets = [0, 0]
        self.won = [0, 0]
        self.scored = 0
        self.faults = 0
        self.tiebreak = False
        self.double_fault = False  # the next point goes to the receiver
        self.over = False

    # --- who serves and receives -------------------------------------------

    def rotation(self, step):
        # Singles: the two players take turns. Doubles: HOME, AWAY, the HOME
        # partner, the AWAY partner, in the order set by the first server.
        return (self.first_server + step) % self.players

    def server(self):
        if not self.tiebreak:
            return self.rotation(self.games_played)
        # The player whose turn it is serves once, then two points each.
        played = sum(self.points)
        return self.rotation(self.games_played + (played + 1) // 2)

    def receiver(self):
        server = self.server()
        if not self.doubles:
            return 1 - server
        # The receiving pair keeps its courts for the match: the lower slot
        # takes the right court, the partner the left.
        right = 1 if server % 2 == 0 else 0
        return right if sum(self.points) % 2 == 0 else right + 2

    def side_of(self, player):
        return player % 2

    def zone(self):
        return 1 if sum(self.points) % 2 == 0 else 0

    # --- where a shot must land ---------------------------------------------

    def landing_area(self, hit):
        """(x low, x high, y low, y high) of shot number `hit` of the rally."""
        server_side = self.side_of(self.server())
        striker_side = server_side if hit % 2 == 1 else 1 - server_side
        if hit == 1:
            # Diagonal from the server: at an even point total the server
            # stands in its right-hand court, HOME at x > 0, AWAY at x < 0.
            right = sum(self.points) % 2 == 0
            left_box = (server_side == 0) == right
            x = (-SINGLES_HALF_WIDTH, 0.0) if left_box else (0.0, SINGLES_HALF_WIDTH)
            y = (0.0, SERVICE_LINE) if server_side == 0 else (-SERVICE_LINE, 0.0)
            return x + y
        half = DOUBLES_HALF_WIDTH if self.doubles else SINGLES_HALF_WIDTH
        y = (0.0, HALF_LENGTH) if striker_side == 0 else (-HALF_LENGTH, 0.0)
        return (-half, half) + y

    def bounce(self, values):
        hit = int(values["hit"])
        x, y = float(values["x"]), float(values["y"])
        low_x, high_x, low_y, high_y = self.landing_area(hit)
        near_line = min(abs(x - low_x), abs(x - high_x), abs(y - low_y),
                        abs(y - high_y)) < LINE_MARGIN
        inside = low_x <= x <= high_x and low_y <= y <= high_y
        verdict = values["in"]
        if not near_line and verdict != ("1" if inside else "0"):
            raise Mismatch("shot %d at (%.3f, %.3f) judged in=%s" % (hit, x, y, verdict))
        return "bounce n=%d hit=%d x=%s y=%s in=%s" % (
            self.scored, hit, values["x"], values["y"], verdict)

    def rally(self, values):
        return "rally n=%d server=%d receiver=%d hits=%s dead=%s striker=%s" % (
            self.scored, self.server(), self.receiver(), values["hits"], values["dead"],
            values["striker"])

    # --- texts ---------------------------------------------------------------

    def text(self, side):
        mine, theirs = self.points[side], self.points[1 - side]
        if self.tiebreak:
            return str(mine)
        if mine >= 3 and theirs >= 3:
            return "ADV" if mine > theirs else "40"
        return POINT_NAMES[mine]

    def score(self, values):
        return "%d-%d" % (values[0], values[1])

    # --- scoring -------------------------------------------------------------

    def game_over(self):
        needed = 7 if self.tiebreak else 4
        high = max(self.points)
        return high >= needed and abs(self.points[0] - self.points[1]) >= 2

    def set_over(self, winner):
        if self.tiebreak:
            return True
        mine, theirs = self.games[winner], self.games[1 - winner]
        return mine >= self.games_per_set and mine - theirs >= 2

    def score_point(self, winner):
        """The line that the point won by `winner` must give."""
        self.points[winner] += 1
        self.won[winner] += 1
        self.scored += 1
        self.faults = 0
        n = self.scored
        if not self.game_over():
            change_ends = self.tiebreak and sum(self.points) % 6 == 0
            return ("point n=%d won=%s points=%s games=%s sets=%s text=%s-%s next-server=%d "
                    "zone=%d change-ends=%d" % (
                        n, SIDES[winner], self.score(self.points), self.score(self.games),
                        self.score(self.sets), self.text(0), self.text(1), self.server(),
                        self.zone(), 1 if change_ends else 0))
        self.games[winner] += 1
        self.games_played += 1
        if not self.set_over(winner):
            return "game n=%d won=%s games=%s sets=%s" % (
                n, SIDES[winner], self.score(self.games), self.score(self.sets))
        self.sets[winner] += 1
        if self.sets[winner] >= self.sets_to_win:
            self.over = True
            return "match n=%d won=%s sets=%s points-won=%s" % (
                n, SIDES[winner], self.score(self.sets), self.score(self.won))
        return "set n=%d won=%s sets=%s" % (n, SIDES[winner], self.score(self.sets))

    def start_game(self, new_set):
        self.points = [0, 0]
        if new_set:
            self.games = [0, 0]
        self.tiebreak = min(self.games) >= self.games_per_set
        self.faults = 0
        return "game-start n=%d server=%d receiver=%d tiebreak=%d" % (
            self.scored, self.server(), self.receiver(), 1 if self.tiebreak else 0)

    def fault(self):
        self.faults += 1
        return "fault n=%d side=%s count=%d" % (
            self.scored, SIDES[self.side_of(self.server())], self.faults)


def check(lines, watch_ends=False):
    """Replays the log; answers the number of matches checked. With watch_ends
    every change of ends must be logged."""
    referee = None
    matches = 0
    # What the next line may be: the opening of a game after one ended.
    pending_start = None
    # The change of ends the last line calls for: "games", "tiebreak" or None.
    pending_ends = None
    for number, line in enumerate(lines, 1):
        kind, values = fields(line)
        try:
            if pending_ends is not None and kind != "ends":
                raise Mismatch("no change of ends after that game or tie-break point")
            if kind == "ends":
                if pending_ends is None:
                    raise Mismatch("a change of ends without a reason")
                expected = "ends n=%d reason=%s" % (referee.scored, pending_ends)
                pending_ends = None
            elif kind == "match-start":
                if referee is not None and not referee.over:
                    raise Mismatch("a new match before the last one ended")
                referee = Referee(int(values["games-per-set"]), int(values["sets-per-match"]),
                                  values["doubles"] == "1", int(values["first-server"]))
                expected = line
                pending_start = "match"
                matches += 1
            elif referee is None:
                raise Mismatch("a line before any match started")
            elif kind == "game-start":
                if pending_start is None:
                    raise Mismatch("a game started while one was running")
                expected = referee.start_game(pending_start in ("set", "match"))
                pending_start = None
            elif pending_start is not None:
                raise Mismatch("play before the next game started")
            elif kind == "rally":
                expected = referee.rally(values)
            elif kind == "bounce":
                expected = referee.bounce(values)
            elif kind == "fault":
                expected = referee.fault()
                referee.double_fault = referee.faults == 2
            elif kind in ("point", "game", "set", "match"):
                winner = SIDES.index(values["won"])
                if referee.double_fault:
                    referee.double_fault = False
                    if winner == referee.side_of(referee.server()):
                        raise Mismatch("a double fault won the point for the server")
                games_before = sum(referee.games)
                expected = referee.score_point(winner)
                if kind == "game":
                    pending_start = "game"
                elif kind == "set":
                    pending_start = "set"
                if watch_ends and kind in ("game", "set") and (games_before + 1) % 2 == 1:
                    pending_ends = "games"
                elif watch_ends and kind == "point" and values.get("change-ends") == "1":
                    pending_ends = "tiebreak"
            else:
                raise Mismatch("unknown line")
            if line != expected:
                raise Mismatch("expected: " + expected)
        except (Mismatch, KeyError, ValueError) as error:
            sys.stderr.write("line %d: %s\n  got:      %s\n" % (number, error, line))
            return -1
    if referee is not None and not referee.over:
        sys.stderr.write("the last match did not end\n")
        return -1
    if pending_ends is not None:
        sys.stderr.write("no change of ends after the last game\n")
        return -1
    return matches


def summary(lines, checked):
    kinds = {}
    for line in lines:
        kind = line.split(" ", 1)[0]
        kinds[kind] = kinds.get(kind, 0) + 1
    tiebreaks = sum(1 for line in lines if line.endswith("tiebreak=1"))
    text = "%d matches, %d lines agree (%d tie-breaks, %d faults" % (
        checked, len(lines), tiebreaks, kinds.get("fault", 0))
    if kinds.get("rally"):
        text += ", %d rallies, %d bounces, %d changes of ends" % (
            kinds["rally"], kinds.get("bounce", 0), kinds.get("ends", 0))
    return text + ")"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("driver", nargs="?")
    parser.add_argument("--seed", type=int, default=20261215)
    parser.add_argument("--matches", type=int, default=3000)
    # The driver plays whole matches with the rule set: it is run twice with
    # the same seed, and both logs must be the same.
    parser.add_argument("--played", action="store_true")
    parser.add_argument("--log")
    args = parser.parse_args()
    if args.log:
        with open(args.log, encoding="utf-8") as log:
            lines = log.read().splitlines()
        checked = check(lines, watch_ends=True)
        if checked < 0:
            return 1
        print(summary(lines, checked))
        return 0
    if args.driver is None:
        parser.error("a driver or --log is needed")
    command = [args.driver, str(args.seed), str(args.matches)]
    run = subprocess.run(command, stdout=subprocess.PIPE, check=True, text=True)
    lines = run.stdout.splitlines()
    if args.played:
        again = subprocess.run(command, stdout=subprocess.PIPE, check=True, text=True)
        if again.stdout != run.stdout:
            sys.stderr.write("two runs with seed %d logged different matches\n" % args.seed)
            return 1
    checked = check(lines, watch_ends=args.played)
    if checked < 0:
        return 1
    if checked != args.matches:
        sys.stderr.write("%d matches logged, %d asked for\n" % (checked, args.matches))
        return 1
    print(summary(lines, checked))
    return 0


if __name__ == "__main__":
    sys.exit(main())
