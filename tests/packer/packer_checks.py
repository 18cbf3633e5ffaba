"""Helpers of the checks on the packer as it is shipped: running it (natively
or through Wine), payload trees with names beyond ASCII and the code pages,
and comparing what comes out."""
import os
import re
import subprocess
import sys
import tempfile

# Outside ASCII, outside Windows' ANSI code page 1252 ("Ω", "Ł", CJK) and
# outside the console's OEM code page 437 ("€", "Ł", CJK); one name beyond
# the BMP and one in the private-use end of it, whose UTF-8 and UTF-16
# orders differ, so that both packers must sort the same way.
FOLDER = "Ωmega 日本 €"
PAYLOAD = {
    "Marvix.exe": b"MZ inner setup",
    "Łódź €.txt": "Grüße aus Łódź\r\n".encode("utf-8"),
    "日本語/データ.bin": bytes(range(256)) * 64,
    "日本語/空/": None,
    "\U0001F389 party.txt": b"non-BMP",
    "\uFF21 fullwidth.txt": b"U+FF21",
    "big.bin": b"".join(i.to_bytes(4, "little") for i in range(300_000)),  # several compression blocks
}
EPOCH = "1767225600"  # 2026-01-01 00:00:00 UTC

failures = []


def check(condition, what, detail=""):
    if not condition:
        failures.append(what + (": " + detail if detail else ""))
        print("FAIL:", what, detail, file=sys.stderr)
    return condition


def finish(name):
    if failures:
        sys.exit("%s: %d check(s) failed" % (name, len(failures)))
    print("%s: all checks passed" % name)


def make_payload(root, files=PAYLOAD):
    for name, data in files.items():
        path = os.path.join(root, name)
        if data is None:
            os.makedirs(path, exist_ok=True)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def tree(root):
    """{relative name: bytes, or None for a folder}"""
    out = {}
    for folder, dirs, files in os.walk(root):
        for d in dirs:
            out[os.path.relpath(os.path.join(folder, d), root) + "/"] = None
        for f in files:
            with open(os.path.join(folder, f), "rb") as h:
                out[os.path.relpath(os.path.join(folder, f), root)] = h.read()
    return out


def expected_tree(files=PAYLOAD):
    out = {}
    for name, data in files.items():
        parts = name.rstrip("/").split("/")
        for i in range(1, len(parts)):
            out["/".join(parts[:i]) + "/"] = None
        out[name] = data
    return out


class Result:
    def __init__(self, code, out, err):
        self.code, self.out, self.err = code, out, err

    def __repr__(self):
        return "exit %d\n--- stdout:\n%s\n--- stderr:\n%s" % (self.code, self.out, self.err)


def run(command, cwd=None, env=None):
    full = dict(os.environ)
    full.update(env or {})
    # Files, not pipes: Wine starts a program's Unix process with its
    # parent's descriptors, so a process of the Wine session that outlives
    # the program (a service started on demand) would hold a pipe open, and
    # reading it to its end would wait for the whole session.
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        p = subprocess.run(command, cwd=cwd, env=full, stdin=subprocess.DEVNULL, stdout=out, stderr=err)
        out.seek(0)
        err.seek(0)
        # Windows programs end their lines with CR LF on a pipe.
        decode = lambda b: b.decode("utf-8", "replace").replace("\r\n", "\n")
        return Result(p.returncode, decode(out.read()), decode(err.read()))


def windows_path(unix_path):
    """The Unix root is drive Z: in every Wine prefix."""
    return "Z:" + os.path.abspath(unix_path).replace("/", "\\")


_ESCAPE = re.compile(r"\x1b\[(\??[0-9;]*)([A-Za-z])")


def terminal_text(raw):
    """What a terminal shows of Wine's console output: Wine draws a blank
    as a cursor step and hides the cursor around each character."""
    text = raw.decode("utf-8", "replace")

    def replace(m):
        if m.group(2) == "C":
            return " " * int(m.group(1) or "1")
        return ""

    return _ESCAPE.sub(replace, text).replace("\r\n", "\n").replace("\r", "")


def run_on_terminal(command, cwd=None):
    """Runs the command with a pseudo-terminal as its console; returns the exit code and the text shown."""
    import fcntl
    import pty
    import struct
    import termios

    master, slave = pty.openpty()
    # Wide enough that no line of ours wraps.
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 50, 400, 0, 0))
    p = subprocess.Popen(command, cwd=cwd, stdin=slave, stdout=slave, stderr=slave,
                         env=dict(os.environ, TERM="dumb"))
    os.close(slave)
    raw = b""
    while True:
        try:
            chunk = os.read(master, 65536)
        except OSError:
            break
        if not chunk:
            break
        raw += chunk
    os.close(master)
    return p.wait(), terminal_text(raw)
