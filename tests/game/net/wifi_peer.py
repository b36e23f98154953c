#!/usr/bin/env python3
"""The other device of a local WiFi session, written apart from the game.

It plays the host or the joiner against the game's WiFi transport on the
loopback network, checks every byte the game sends and the timing of its
announcements and keep-alives, and tells the test what it did on standard
output, one line at a time:

  STOPPED <t>   (host) the last announcement before a pause, at monotonic time t
  START         (joiner) the checks before the match are done: start it
  HOSTING       (--menu, host) the first announcement is out
  JOINED        (--menu) the link is up and the join accepted
  PASS          every check held (exit status 0)
  FAIL <why>    a check failed (exit status 1)

Only the standard library; only loopback addresses.
"""

import argparse
import select
import socket
import struct
import sys
import time

# The keep-alive carries its id as a 32-bit little-endian integer.
KEEP_ALIVE = bytes([5]) + struct.pack("<I", 100)
JOIN, ACCEPT, START = 101, 102, 103
# "About every second": the game sends once more than 1000 ms have passed.
# The mean gap is held to that; a single gap only loosely, since on a loaded
# machine one datagram can be read late and the next one early.
INTERVAL_MIN, INTERVAL_MAX = 0.95, 1.5
GAP_MIN, GAP_MAX = 0.6, 2.5


class Failure(Exception):
    pass


def say(line):
    print(line, flush=True)


def check(condition, why):
    if not condition:
        raise Failure(why)


def string(text):
    data = text.encode()
    return bytes([len(data)]) + data


def message(*parts):
    body = b"".join(bytes([p]) if isinstance(p, int) else p for p in parts)
    return bytes([len(body) + 1]) + body


def read_strings(data, start, count):
    """`count` strings from `start`; they must end exactly at the end."""
    texts = []
    pos = start
    for _ in range(count):
        check(pos < len(data), "string missing in %s" % data.hex())
        n = data[pos]
        check(pos + 1 + n <= len(data), "string runs past the end in %s" % data.hex())
        texts.append(data[pos + 1:pos + 1 + n].decode())
        pos += 1 + n
    check(pos == len(data), "bytes after the strings in %s" % data.hex())
    return texts


def check_intervals(times, what):
    check(len(times) >= 3, "only %d %s" % (len(times), what))
    shown = ["%.3f" % t for t in times]
    mean = (times[-1] - times[0]) / (len(times) - 1)
    check(INTERVAL_MIN <= mean <= INTERVAL_MAX,
          "%s %.3f s apart on average: %s" % (what, mean, shown))
    for a, b in zip(times, times[1:]):
        check(GAP_MIN <= b - a <= GAP_MAX, "%s %.3f s apart: %s" % (what, b - a, shown))


def read_announcement(data):
    check(len(data) >= 2 and data[0] == len(data),
          "announcement length byte %d for %d bytes" % (data[0] if data else -1, len(data)))
    check(data[1] in (0, 1), "open byte %d" % data[1])
    name, session = read_strings(data, 2, 2)
    return data[1], name, session


class Link:
    """The TCP link: whole messages, each its length byte first."""

    def __init__(self, sock):
        self.sock = sock
        self.buffer = b""
        self.keep_alives = []

    def send(self, data):
        self.sock.sendall(data)

    def next(self, deadline):
        """The next message that is not a keep-alive, or None at the deadline."""
        while True:
            if self.buffer:
                length = self.buffer[0]
                check(length >= 2, "message length byte %d" % length)
                if len(self.buffer) >= length:
                    data, self.buffer = self.buffer[:length], self.buffer[length:]
                    if data[1] == 100:
                        check(data == KEEP_ALIVE, "keep-alive %s" % data.hex())
                        self.keep_alives.append(time.monotonic())
                        continue
                    return data
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            ready, _, _ = select.select([self.sock], [], [], left)
            if ready:
                chunk = self.sock.recv(4096)
                check(chunk, "the game closed the link")
                self.buffer += chunk

    def expect(self, wanted, what, seconds=5.0):
        data = self.next(time.monotonic() + seconds)
        check(data is not None, "no %s" % what)
        check(data == wanted, "%s %s, not %s" % (what, data.hex(), wanted.hex()))


def game_data(body):
    return message(len(body), body)


FROM_PEER = bytes([0x6a, 1, 2, 3, 4])
FROM_GAME = bytes([0x6c, 0x10, 0x20])


def play_host(args):
    """Announce, pause so that the game's list drops the session, announce
    again, take the game's join, accept and start, and exchange game data."""
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    udp.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
    udp.bind(("127.0.0.1", 0))
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", args.link_port))
    server.listen(5)
    aim = (args.announce_to, args.announce_port)
    announcement = message(1, string(args.name), string(args.data))

    if not args.menu:
        for i in range(2):
            if i:
                time.sleep(1.0)
            udp.sendto(announcement, aim)
        say("STOPPED %.6f" % time.monotonic())
        time.sleep(4.0)

    deadline = time.monotonic() + args.wait
    # Against the menu the game's list may be open for well under a second
    # of real time before its picture is taken: announce often enough that
    # one lands in it.
    interval = 0.25 if args.menu else 1.0
    conn = None
    announced = False
    while conn is None:
        check(time.monotonic() < deadline, "the game never connected")
        udp.sendto(announcement, aim)
        if args.menu and not announced:
            say("HOSTING")
        announced = True
        ready, _, _ = select.select([server], [], [], interval)
        if ready:
            conn, _ = server.accept()
    link = Link(conn)

    join = link.next(time.monotonic() + 5.0)
    check(join is not None, "no join")
    check(join[1] == JOIN, "first message %s is not a join" % join.hex())
    name, join_data = read_strings(join, 2, 2)
    check(name == args.peer, "joiner name %r" % name)
    check(join_data == args.join_data, "join data %r" % join_data)
    link.send(message(ACCEPT, string(args.name), string(name)))
    if args.menu:
        serve_menu_joiner(link, udp, aim, announcement)
        return

    # The joined game keeps the link alive about every second.
    end = time.monotonic() + 3.3
    while time.monotonic() < end:
        check(link.next(min(end, time.monotonic() + 1.0)) is None, "unexpected message")
        link.send(KEEP_ALIVE)
    check_intervals(link.keep_alives, "keep-alives")

    link.send(message(START))
    link.send(game_data(FROM_PEER))
    link.expect(game_data(FROM_GAME), "game data")
    conn.close()


def serve_menu_joiner(link, udp, aim, announcement):
    """A menu's joiner waits in the session: keep announcing (now closed),
    keep the link alive for a while, then start the match."""
    say("JOINED")
    closed = bytes([announcement[0], 0]) + announcement[2:]
    end = time.monotonic() + 2.5
    while time.monotonic() < end:
        udp.sendto(closed, aim)
        check(link.next(min(end, time.monotonic() + 0.5)) is None, "unexpected message")
        link.send(KEEP_ALIVE)
    link.send(message(START))
    # The game stays linked into its match until the peer goes.
    check(link.next(time.monotonic() + 1.0) is None, "unexpected message after the start")


def play_joiner(args):
    """Check the game's announcements, join, check its keep-alives and the
    closed announcement, ask for the start and exchange game data."""
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    udp.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    udp.bind(("", args.announce_port))

    heard = []
    host = None
    deadline = time.monotonic() + 10.0
    while len(heard) < 4:
        check(time.monotonic() < deadline, "only %d announcements" % len(heard))
        ready, _, _ = select.select([udp], [], [], 1.5)
        if not ready:
            continue
        data, sender = udp.recvfrom(1024)
        open_byte, name, session = read_announcement(data)
        check(open_byte == 1, "a host alone announced open byte %d" % open_byte)
        check(name == args.peer, "host name %r" % name)
        check(session == args.data, "session data %r" % session)
        check(sender[0].startswith("127."), "announcement from %s" % sender[0])
        heard.append(time.monotonic())
        host = sender[0]
    check_intervals(heard, "announcements")

    conn = socket.create_connection((host, args.link_port), timeout=5.0)
    link = Link(conn)
    link.send(message(JOIN, string(args.name), string(args.join_data)))
    link.expect(message(ACCEPT, string(args.peer), string(args.name)), "accept")

    # Keep-alives about every second; the session now announced as closed.
    closed = False
    end = time.monotonic() + 3.3
    while time.monotonic() < end:
        ready, _, _ = select.select([udp], [], [], 0.05)
        if ready:
            open_byte, _, _ = read_announcement(udp.recvfrom(1024)[0])
            closed = closed or open_byte == 0
        check(link.next(time.monotonic() + 0.05) is None, "unexpected message")
    check(closed, "no announcement with open byte 0 after the join")
    check_intervals(link.keep_alives, "keep-alives")

    say("START")
    link.expect(message(START), "start")
    if args.menu:
        # A menu's host goes on to its match screen, which is not there.
        time.sleep(0.3)
        conn.close()
        return
    link.expect(game_data(FROM_GAME), "game data")
    link.send(game_data(FROM_PEER))
    time.sleep(0.3)
    conn.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("role", choices=["host", "joiner"])
    parser.add_argument("--announce-to", default="127.255.255.255")
    parser.add_argument("--announce-port", type=int, required=True)
    parser.add_argument("--link-port", type=int, required=True)
    parser.add_argument("--name", required=True, help="this peer's user name")
    parser.add_argument("--peer", required=True, help="the game's user name")
    parser.add_argument("--data", required=True, help="the session data")
    parser.add_argument("--join-data", required=True)
    parser.add_argument("--wait", type=float, default=15.0,
                        help="(host) seconds to announce the session before giving up")
    parser.add_argument("--menu", action="store_true",
                        help="play against the multiplayer menu: no pause before the join, "
                        "the start without game data")
    args = parser.parse_args()
    if socket.inet_aton(args.announce_to)[0] != 127:
        say("FAIL announcements only go to 127.0.0.0/8")
        return 1
    try:
        (play_host if args.role == "host" else play_joiner)(args)
    except Failure as failure:
        say("FAIL %s" % failure)
        return 1
    except OSError as error:
        say("FAIL %s" % error)
        return 1
    say("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
