#!/usr/bin/env python3
"""Another device of an online room, and a matchmaking server, written apart
from the game.

Roles, each against the game on the loopback network:

  host     a room host that the game joins: it checks the join request and the
           game's game data, answers, pushes notices and game data, and ends
           the room
  joiner   a device that joins the game's room: it checks the join answer and
           the game's game data, sends its own and leaves
  server   a matchmaking server for the game's link: it checks the establish,
           login and create-session frames and the keep-alive

Room frames are a 2-byte big-endian length and the body; matchmaking frames a
1-byte length and the body. A text is a length byte and its bytes; a nested
packet a 2-byte big-endian length and its body.

It tells the test what it did on standard output, one line at a time:

  READY         listening (host, server)
  WAIT          (server) the frames so far are checked: make the link idle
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

LOOPBACK = "127.0.0.1"


class Failure(Exception):
    pass


def say(line):
    print(line, flush=True)


def check(condition, why):
    if not condition:
        raise Failure(why)


def text(value):
    data = value.encode()
    return bytes([len(data)]) + data


def nested(body):
    return struct.pack(">H", len(body)) + body


def room_frame(body):
    return struct.pack(">H", len(body)) + body


class Reader:
    """Reads a body front to back; every read past its end fails."""

    def __init__(self, body):
        self.body = body
        self.at = 0

    def take(self, count, what):
        check(self.at + count <= len(self.body), "%s cut short in %r" % (what, self.body))
        piece = self.body[self.at : self.at + count]
        self.at += count
        return piece

    def byte(self, what):
        return self.take(1, what)[0]

    def text(self, what):
        return self.take(self.byte(what), what).decode()

    def nested(self, what):
        (length,) = struct.unpack(">H", self.take(2, what))
        return self.take(length, what)

    def end(self, what):
        check(self.at == len(self.body), "%s has %d bytes too many" % (what, len(self.body) - self.at))


def recv_exact(link, count, deadline):
    data = b""
    while len(data) < count:
        left = deadline - time.monotonic()
        check(left > 0, "timed out waiting for %d bytes (have %r)" % (count, data))
        ready, _, _ = select.select([link], [], [], left)
        if not ready:
            continue
        chunk = link.recv(count - len(data))
        check(chunk, "link closed after %r" % data)
        data += chunk
    return data


def room_message(link, deadline, skip_keep_alive=True):
    """The next room message body; keep-alives are checked and skipped."""
    while True:
        (length,) = struct.unpack(">H", recv_exact(link, 2, deadline))
        check(length <= 1022, "frame of %d bytes" % length)
        body = recv_exact(link, length, deadline)
        if skip_keep_alive and body == b"ga":
            continue
        return body


def datagram(sock, deadline):
    while True:
        left = deadline - time.monotonic()
        check(left > 0, "no datagram came")
        ready, _, _ = select.select([sock], [], [], left)
        if ready:
            data, sender = sock.recvfrom(2048)
            (length,) = struct.unpack(">H", data[:2])
            check(len(data) == 2 + length, "datagram %r is not one frame" % data)
            return data[2:], sender


def expect_game_data(body, kind, sender, payload, what):
    r = Reader(body)
    check(r.take(2, what) == b"g" + kind, "%s: kind %r" % (what, body[:2]))
    check(r.text(what) == sender, "%s: sender" % what)
    check(r.nested(what) == payload, "%s: payload" % what)
    r.end(what)


def wait_closed(link, deadline):
    while time.monotonic() < deadline:
        ready, _, _ = select.select([link], [], [], deadline - time.monotonic())
        if ready:
            data = link.recv(4096)
            if not data:
                return
            # Only keep-alives may still come.
            check(set(data.split(b"\x00\x02ga")) <= {b""}, "unexpected bytes %r" % data)
    raise Failure("the link stayed open")


def play_host(args):
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((LOOPBACK, args.tcp))
    listener.listen(1)
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    udp.bind((LOOPBACK, args.udp))
    say("READY")
    deadline = time.monotonic() + 20
    ready, _, _ = select.select([listener], [], [], 20)
    check(ready, "the game never connected")
    link, _ = listener.accept()

    r = Reader(room_message(link, deadline))
    check(r.take(3, "join request") == b"grj", "not a join request")
    check(r.text("join request") == args.peer, "joiner's name")
    join_text = "%s|%s|%d|%d|%d|%s|%s" % (
        LOOPBACK, LOOPBACK, args.game_tcp, args.game_udp, args.game_ping, args.country,
        args.password)
    got = r.text("join request")
    check(got == join_text, "join text %r, not %r" % (got, join_text))
    joiner_data = r.nested("join request")
    check(joiner_data == bytes.fromhex(args.join_data), "joiner's data %r" % joiner_data)
    r.end("join request")

    host_data = text("I'm host")
    link.sendall(room_frame(b"gsjs" + bytes([2]) + text(args.name) + text("DE") + nested(host_data)
                            + text(args.peer) + text(args.country) + nested(joiner_data)))
    link.sendall(room_frame(b"gpj" + text("cy") + text("IT") + nested(b"")))
    link.sendall(room_frame(b"gt" + text(args.name) + nested(text("ping"))))
    game_udp = (LOOPBACK, args.game_udp)
    udp.sendto(room_frame(b"gg" + text(args.name) + nested(text("pong"))), game_udp)

    expect_game_data(room_message(link, deadline), b"t", args.peer, text("swing"), "TCP game data")
    body, sender = datagram(udp, deadline)
    check(sender == game_udp, "datagram from %r" % (sender,))
    expect_game_data(body, b"g", args.peer, text("volley"), "UDP game data")

    link.sendall(room_frame(b"gpk\x00" + text("cy")))
    link.sendall(room_frame(b"gps"))
    check(room_message(link, deadline) == b"grf", "finish request")
    link.sendall(room_frame(b"gsfs"))
    link.sendall(room_frame(b"gpk\x01"))
    wait_closed(link, deadline)


def play_joiner(args):
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    udp.bind((LOOPBACK, args.udp))
    link = socket.create_connection((LOOPBACK, args.game_tcp), timeout=5)
    deadline = time.monotonic() + 20
    own_data = text(args.name)
    join_text = "%s|%s|%d|%d|%d|%s|%s" % (LOOPBACK, LOOPBACK, args.tcp, args.udp, args.ping,
                                          args.country, args.password)
    link.sendall(room_frame(b"grj" + text(args.name) + text(join_text) + nested(own_data)))
    answer = room_message(link, deadline)
    expected = (b"gsjs" + bytes([2]) + text(args.peer) + text("US") + nested(text("I'm host"))
                + text(args.name) + text(args.country) + nested(own_data))
    check(answer == expected, "join answer %r, not %r" % (answer, expected))

    link.sendall(room_frame(b"gt" + text(args.name) + nested(text("hi"))))
    game_udp = (LOOPBACK, args.game_udp)
    udp.sendto(room_frame(b"gg" + text(args.name) + nested(text("yo"))), game_udp)
    expect_game_data(room_message(link, deadline), b"t", args.peer, text("serve"), "TCP game data")
    body, sender = datagram(udp, deadline)
    check(sender == game_udp, "datagram from %r" % (sender,))
    expect_game_data(body, b"g", args.peer, text("lob"), "UDP game data")

    link.sendall(room_frame(b"grq"))
    check(room_message(link, deadline) == b"gsqs", "leave answer")
    wait_closed(link, deadline)


def mm_frame(link, deadline):
    length = recv_exact(link, 1, deadline)[0]
    return recv_exact(link, length, deadline)


def play_server(args):
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((LOOPBACK, args.tcp))
    listener.listen(1)
    say("READY")
    ready, _, _ = select.select([listener], [], [], 20)
    check(ready, "the game never connected")
    link, _ = listener.accept()
    deadline = time.monotonic() + 20

    establish = recv_exact(link, 14, deadline)
    check(establish[:3] == b"\x06sw" and establish[7:10] == b"\x06sr",
          "establish frames %r" % establish)
    check(establish[3:7] == establish[10:14], "two establish numbers")
    link.sendall(b"\x02ss")
    login = recv_exact(link, 5 + len(args.login), deadline)
    check(login == bytes([3 + 1 + len(args.login)]) + b"gri" + text(args.login),
          "login frame %r" % login)
    link.sendall(b"\x04gris")
    create = mm_frame(link, deadline)
    check(create == b"grc" + text(args.name) + text(" "), "create session %r" % create)
    link.sendall(b"\x04grcs")
    say("WAIT")
    check(mm_frame(link, deadline) == b"ga", "keep-alive")
    # Exactly one: nothing more until the link closes.
    wait_closed_deadline = time.monotonic() + 5
    while time.monotonic() < wait_closed_deadline:
        ready, _, _ = select.select([link], [], [], wait_closed_deadline - time.monotonic())
        if ready:
            data = link.recv(64)
            check(not data, "more after the keep-alive: %r" % data)
            return
    raise Failure("the link stayed open")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("role", choices=["host", "joiner", "server"])
    parser.add_argument("--tcp", type=int, default=0)
    parser.add_argument("--udp", type=int, default=0)
    parser.add_argument("--ping", type=int, default=0)
    parser.add_argument("--game-tcp", type=int, default=0)
    parser.add_argument("--game-udp", type=int, default=0)
    parser.add_argument("--game-ping", type=int, default=0)
    parser.add_argument("--name", default="py")
    parser.add_argument("--peer", default="ann")
    parser.add_argument("--country", default="FR")
    parser.add_argument("--password", default="")
    parser.add_argument("--join-data", default="")
    parser.add_argument("--login", default="")
    args = parser.parse_args()
    try:
        {"host": play_host, "joiner": play_joiner, "server": play_server}[args.role](args)
    except (Failure, OSError) as error:
        say("FAIL %s" % error)
        return 1
    say("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
