"""Decodes the in-match message bodies that the facade handed its transport
and compares them with the values the test sent: ints big-endian (">i"),
floats little-endian ("<f"). Each line of the input file reads
"KIND VALUES... |RELIABLE| BYTES..."."""
import struct
import sys

TAGS = {"ping": 106, "echo": 107, "state": 108, "balldead": 109, "ready": 110,
        "intro": 111, "pause": 112}


def decode(kind, body):
    if body[0] != TAGS[kind]:
        raise ValueError("tag %d for %s" % (body[0], kind))
    rest = body[1:]
    if kind in ("ping", "echo", "ready"):
        if len(rest) != 4:
            raise ValueError("length %d" % len(body))
        return list(struct.unpack(">i", rest)), True
    if kind in ("balldead", "pause"):
        if len(rest) != 1:
            raise ValueError("length %d" % len(body))
        return [rest[0]], True
    if kind == "intro":
        if rest:
            raise ValueError("length %d" % len(body))
        return [], True
    x, y, vx, vy = struct.unpack("<4f", rest[:16])
    action, flags = struct.unpack("<bB", rest[16:18])
    values = [x, y, vx, vy, action, flags]
    if flags & 8:
        if len(body) != 47:
            raise ValueError("length %d of a full state" % len(body))
        values += list(struct.unpack("<7f", rest[18:46]))
    elif len(body) != 19:
        raise ValueError("length %d of a plain state" % len(body))
    return values, bool(flags & 8)


def main():
    count = 0
    failures = []
    with open(sys.argv[1]) as lines:
        for line in lines:
            head, reliable, body = line.rstrip("\n").split("|")
            fields = head.split()
            kind, expected = fields[0], [float(v) for v in fields[1:]]
            data = bytes(int(b) for b in body.split())
            try:
                values, must_be_reliable = decode(kind, data)
            except (ValueError, struct.error) as error:
                failures.append("%s: %s" % (head, error))
                continue
            if [float(v) for v in values] != expected:
                failures.append("%s: decoded %s" % (head, values))
            if (reliable.strip() == "1") != must_be_reliable:
                failures.append("%s: reliable flag %s" % (head, reliable))
            count += 1
    for failure in failures:
        print(failure)
    if failures:
        return 1
    print("%d bodies match" % count)
    return 0


if __name__ == "__main__":
    sys.exit(main())
