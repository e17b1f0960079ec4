#!/usr/bin/env python3
"""Fuzzing harness for the three programs (python3 standard library only).

Mutates the files and answers that vsk981, vsku04 and zelkon read, runs the
sanitizer build of each program on each mutant in a scratch folder of its own
with a time limit, and reports what no input may cause.

Targets (kinds of mutant):
  runinput    a field of a run input record set to an edge value, or a line
              dropped, doubled, swapped, cut, made long, bytes changed
  control     a field of the control line, or the same line edits
  rerun       a field of a rerun file line of a continued run, two adjacent
              lines swapped (mostly lines of one layout among the first 130:
              the generator state, counts and sums), or the line edits
  points, predamage, profile, zanswers, dialog
              a value of the incident-point or predamage file, of a 1-D
              profile file, of the converter's or the dialog's answers
  samename    a file name of the run (report, record 2; 1-D, 2-D and
              spectrum files, record 6; rerun file, record 3; trajectory
              file, record 10; marker files, record 37; incident-point and
              predamage files, record 35; the run input file's own name on
              the control line) set to the name of another file of the run:
              the run input file, the control file (standard input is the
              file), another file written or read, the temporary rerun file;
              as it is, with ./ or d/../ before it, through a link to the
              folder, or a symbolic or hard link made in the scratch folder.
              Expected: status 1 before the first history, every file as
              it was.
  unwritable  a file the run writes named where it cannot be written: in a
              folder that does not exist, a folder, a name ending in /,
              under /proc or /sys, /dev/full, /dev/null, under a regular
              file, links into these, a read-only file (for root: immutable
              or append-only files and folders, set with the inode flags
              and cleared after the run). The rerun file, renamed over its
              name at the end, is not tried with links (the rename replaces
              a link) and is tried in an append-only folder. Expected as
              for samename.
  endless     /dev/zero (named, or through a link) or a line of 1 to 6 MiB,
              with or without a line end after it, as the control file,
              run input, rerun, incident-point, predamage and profile files
              and the dialog's and converter's answers. Expected: status 1
              with "line longer than 1048576 characters", within the time
              limit and a resident size of 256 MB.
  bounds      one value at a bound, as it stands or moved just inside or
              outside: ion energy 1e6..1e12 eV per species, precr
              1e-17..1e-10, masses of ion, substrate and layer atoms
              1e-38..1e-3 and 1e6..1e9 (and 1e308), lattice constant
              1e-3..1e6, densities 1e-6..1e308, marker depths 1e5..1e308,
              predamage probabilities -1e308..2; one history. Expected:
              status 0 or 1 within the time limit, no Inf or NaN after 0.

Findings (each fails the harness):
  sanitizer, crash (a signal), status (other than 0 and 1),
  hang        the time limit reached with a small history count
  memory      a resident size above 512 MB (the sanitizer itself ends a run
              at 2 GB: "hard rss limit exhausted")
  flood       a console beyond 64 MB (the run is ended there)
  input-changed  status 0, and a file the run only reads (run input file,
              control file, incident-point, predamage, profile and
              coefficient files) is not as it was given
  same-file   samename: status 0
  unwritable  unwritable: status 0
  late-refusal  status 1 after a progress line or the report stage
              (samename, unwritable, endless, and the name fields of the
              runinput and control targets): the histories are lost
  changed     samename, unwritable, endless: status 1 and a file of the
              folder made, removed or changed (the dialog writes its control
              file once it has the stem, and is not held to this)
  line-bound  endless: any other end than status 1 with the line bound
  slow        bounds: the time limit reached (ion energies up to 2 MeV)
  nonfinite   bounds: status 0 with Inf or NaN in a file the run wrote
Notes (listed, no failure): nonfinite (the other targets: status 0 with Inf
or NaN in the report or converted file), unreadable (a dialog-made run input
file that the simulator cannot read back), long (bounds: the time limit at an
ion energy above 2 MeV, a long run the input asked for; such runs get 3 s).
slow, nonfinite and flood are notes while the build takes values beyond the
bounds of the run input values and has no guard against non-finite results:
--bounds auto (the default) makes them findings once the build refuses a
lattice constant of 1e5 Angstrom and a precr of 1e-38 before the first
history; --bounds strict or notes decides it by hand. While they are notes,
runs at the bounds get 3 s.

The inputs of the first mutant of each distinct finding are kept in
<out>/<kind>/<n>-<target>/ with info.txt (what was changed, the links,
folders and inode flags to make again, the command, status, the end of the
console and of the message).

Build the sanitizer programs first:
    cmake -S . -B build-san -DCMAKE_BUILD_TYPE=Debug -DVSK_SANITIZE=ON -DVSK_BENCH=OFF
    cmake --build build-san -j4

Long mode (by hand):   python3 tools/fuzz.py --seconds 1800
Short mode (CI):       python3 tools/fuzz.py --short
The short mode runs a fixed number of mutants per target (250; bounds 50)
from a fixed seed (about a minute on four workers) and fails only on findings
that a second run of the same input reproduces. A harness ended by SIGKILL
may leave immutable files in its work folder (chattr -i -a to remove them).
"""

import argparse
import array
import concurrent.futures
import fcntl
import hashlib
import os
import random
import re
import selectors
import shutil
import subprocess
import sys
import tempfile
import threading
import time

SRC = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

HISTORY_CAP = 6  # histories of a fuzzed run: enough to reach every stage, quick under the sanitizers
FLOOD_BYTES = 64 << 20  # a console beyond this ends the run (a run of a few histories writes some kB)
MEMORY_KB = 512 << 10  # a larger resident size is a finding (a run of the sanitizer build takes 25-60 MB)
LINE_BOUND_KB = 256 << 10  # the same for a run refused for a line without end
# Mutants per target of the short mode (the others 250): a minute on four workers.
SHORT_COUNTS = {"bounds": 50}
# Time limit of a run at the value bounds with an ion of many MeV (a long run that the input asks
# for), and of every run at the value bounds while their slow runs are notes: reaching the limit is
# then no finding, and a longer wait tells nothing more.
LONG_RUN_TIMEOUT = 3
SAN_ENV = {
    # hard_rss_limit_mb: the sanitizer ends a run that takes more (so a reader that keeps what it
    # reads of /dev/zero stops there), with "AddressSanitizer: hard rss limit exhausted".
    "ASAN_OPTIONS": "exitcode=86:detect_leaks=1:abort_on_error=0:allocator_may_return_null=0:hard_rss_limit_mb=2048",
    "UBSAN_OPTIONS": "exitcode=87:print_stacktrace=1:halt_on_error=1",
}
SAN_MARKS = ("ERROR: AddressSanitizer", "runtime error:", "ERROR: LeakSanitizer", "UndefinedBehaviorSanitizer",
             "AddressSanitizer:")

# ---------------------------------------------------------------------------
# Record layouts of the run input file, taken from the table that the
# simulator's reader and the dialog's writer share.


def parse_layout(text):
    """'(I5,2E10.3)' -> [('I', 5), ('E', 10), ('E', 10)] (items without groups)."""
    items = []
    for part in text.strip("()").split(","):
        m = re.fullmatch(r"(\d*)([IEFDAX])(\d+)(?:\.\d+)?", part.strip())
        if not m:
            m2 = re.fullmatch(r"(\d+)X", part.strip())
            if m2:
                items.append(("X", int(m2.group(1))))
                continue
            raise ValueError("layout item " + part)
        rep = int(m.group(1) or 1)
        kind = m.group(2)
        if kind in "FD":
            kind = "E"
        items += [(kind, int(m.group(3)))] * rep
    return items


def fields_of(layout):
    """Column spans (kind, start, width) of the data fields of a layout."""
    out, col = [], 0
    for kind, w in parse_layout(layout):
        if kind != "X":
            out.append((kind, col, w))
        col += w
    return out


def run_input_layouts():
    text = open(os.path.join(SRC, "runstate", "runinput.h")).read()
    table = {int(n): lay for n, lay in re.findall(r'\{(\d+), "(\([^"]*\))"\}', text)}
    assert len(table) == 38, "record table of runstate/runinput.h not found"
    return table


RI_LAYOUT = run_input_layouts()


def int_at(line, start, w):
    try:
        return int(line[start:start + w].strip() or "0")
    except ValueError:
        return 0


def run_input_records(lines):
    """Record number of each line of a well-formed run input file."""
    seq, i = [], 0

    def take(no):
        nonlocal i
        seq.append(no)
        i += 1
        return lines[i - 1] if i - 1 < len(lines) else ""

    for no in (1, 2, 3):
        take(no)
    nspec = int_at(take(4), 0, 5)
    for _ in range(nspec):
        take(5)
    for _ in range(nspec):
        take(6)
        take(7)
    imark = 0
    for no in range(8, 24):
        line = take(no)
        if no == 16:
            imark = int_at(line, 20, 5)
    nlay = int_at(take(24), 0, 5)
    for _ in range(nlay):
        ncl = int_at(take(25), 10, 5)
        for _ in range(nspec):
            take(26)
        for _ in range(ncl):
            for no in (27, 28, 29):
                take(no)
            for _ in range(12):
                take(30)
    take(31)
    take(32)
    for _ in range(12):
        take(33)
    take(34)
    take(35)
    if imark != 0:
        nmark = int_at(take(36), 0, 5)
        for _ in range(nmark):
            take(37)
    take(38)
    return seq


def set_field(line, start, w, token, overlong_ok=True):
    """The line with columns start..start+w replaced by token, right-aligned;
    a longer token replaces the columns and shifts the rest of the line."""
    line = line.ljust(start + w)
    if len(token) <= w:
        return line[:start] + token.rjust(w) + line[start + w:]
    if not overlong_ok:
        token = token[:w]
    return line[:start] + token + line[start + w:]


# ---------------------------------------------------------------------------
# Replacement values.

INT_VALUES = ["0", "-1", "", "1", "2", "3", "4", "5", "6", "9", "10", "11", "99999", "-9999", "2147483647",
              "-2147483648", "2147483648", "-2147", "99999999999999", "x", "1.5", "+", "5 5"]
REAL_VALUES = ["0", "-1", "", "1e30", "-1e30", "9.9e307", "1.79e308", "NaN", "Inf", "-Inf", "-2147483648",
               "1e-320", "1e-30", "1", "0.5", "2", "1e10", "-0.5", "3.3e9", "1e15", "x", "1.5E", "-", "1.2.3",
               "12345678901234567890123"]
NAME_VALUES = ["", "X", "B10S.DAT", "B10S.OUT", "B10S.ST", "/", ".", "nodir/none", "a b", "ABCDEFGHIJKLMNOP"]
FREE_VALUES = ["0", "-1", "", "1e308", "-1e308", "1e-320", "NaN", "x", "2*", "3*0.5", "/", ",", ",,", "-2147483648",
               "1" * 40, "1e30", "0.5", "2*1", "*", "1*2*3", "-", "1e", "9999999999"]
ANSWER_VALUES = ["0", "-1", "", "1", "2", "3", "4", "5", "7", "11", "99999", "100000", "2147483648", "-2147483648",
                 "1e308", "1.8e308", "-1.8e308", "NaN", "Inf", "x", "1e-320", "-10 12 0", "1 1 1", "0 0 0", "2*",
                 "/", ",", "1.5", "93", "0.0001", "1e5", "-1e5", "100001", "9*1"]


def mutate_value(rng, kind, w):
    if kind == "I":
        v = rng.choice(INT_VALUES)
    elif kind == "A":
        v = rng.choice(NAME_VALUES)
    else:
        v = rng.choice(REAL_VALUES)
    if rng.random() < 0.08:
        v = "9" * (w + rng.randint(1, 4))  # overlong digits
    return v


# ---------------------------------------------------------------------------
# Generic mutations of a text.


def generic(rng, text, name):
    """One line or byte mutation of a text; returns (text, description)."""
    lines = text.split("\n")
    trail = lines and lines[-1] == ""
    if trail:
        lines.pop()
    op = rng.choice(["drop", "dup", "flip", "truncate", "crlf", "swap", "blankline", "cut", "longline"])
    if not lines:
        op = "flip"
    if op == "drop":
        i = rng.randrange(len(lines))
        del lines[i]
        return "\n".join(lines) + ("\n" if trail else ""), "%s: line %d dropped" % (name, i + 1)
    if op == "dup":
        i = rng.randrange(len(lines))
        lines.insert(i, lines[i])
        return "\n".join(lines) + ("\n" if trail else ""), "%s: line %d duplicated" % (name, i + 1)
    if op == "swap" and len(lines) > 1:
        i = rng.randrange(len(lines) - 1)
        lines[i], lines[i + 1] = lines[i + 1], lines[i]
        return "\n".join(lines) + ("\n" if trail else ""), "%s: lines %d and %d swapped" % (name, i + 1, i + 2)
    if op == "blankline":
        i = rng.randrange(len(lines) + 1)
        lines.insert(i, "")
        return "\n".join(lines) + ("\n" if trail else ""), "%s: empty line before line %d" % (name, i + 1)
    if op == "crlf":
        return "\r\n".join(l.rstrip(" ") for l in lines) + ("\r\n" if trail else ""), \
            "%s: CR LF line ends, trailing blanks trimmed" % name
    if op == "cut":
        i = rng.randrange(len(lines))
        k = rng.randrange(len(lines[i]) + 1)
        lines[i] = lines[i][:k]
        return "\n".join(lines) + ("\n" if trail else ""), "%s: line %d cut after column %d" % (name, i + 1, k)
    if op == "longline":
        i = rng.randrange(len(lines))
        lines[i] = lines[i] + rng.choice(["9", " ", "1,", "2*3 "]) * rng.choice([100, 70000])
        return "\n".join(lines) + ("\n" if trail else ""), "%s: line %d made long" % (name, i + 1)
    if op == "truncate":
        k = rng.randrange(len(text) + 1)
        return text[:k], "%s: truncated after byte %d" % (name, k)
    b = bytearray(text.encode("latin-1"))
    n = rng.randint(1, 3)
    where = []
    for _ in range(n):
        if not b:
            break
        k = rng.randrange(len(b))
        b[k] = rng.choice([ord(c) for c in " 0159-+.E*/,x"] + [rng.randrange(256)])
        where.append(k)
    return b.decode("latin-1"), "%s: bytes %s changed" % (name, where)


def mutate_run_input(rng, text, name):
    lines = text.split("\n")
    if lines[-1] == "":
        lines.pop()
    if rng.random() < 0.7:
        seq = run_input_records(lines)
        i = rng.randrange(min(len(seq), len(lines)))
        no = seq[i]
        flds = fields_of(RI_LAYOUT[no])
        j = rng.randrange(len(flds))
        kind, start, w = flds[j]
        v = mutate_value(rng, kind, w)
        lines[i] = set_field(lines[i], start, w, v)
        return "\n".join(lines) + "\n", "%s: record %d (line %d) field %d (%s%d) <- '%s'" % (
            name, no, i + 1, j + 1, kind, w, v)
    return generic(rng, text, name)


def mutate_free(rng, text, name):
    """Number tokens of a free-form file replaced (incident points, predamage, answers)."""
    if rng.random() < 0.65:
        lines = text.split("\n")
        cand = [i for i, l in enumerate(lines) if l.strip()]
        if cand:
            i = rng.choice(cand)
            toks = list(re.finditer(r"[^\s,]+", lines[i]))
            v = rng.choice(FREE_VALUES)
            if toks:
                t = rng.choice(toks[:3])
                lines[i] = lines[i][:t.start()] + v + lines[i][t.end():]
            else:
                lines[i] = v
            return "\n".join(lines), "%s: line %d token <- '%s'" % (name, i + 1, v)
    return generic(rng, text, name)


def mutate_answers(rng, text, name):
    """An answer of a dialog or converter answer file replaced."""
    if rng.random() < 0.65:
        lines = text.split("\n")
        cand = [i for i, l in enumerate(lines) if l.strip()]
        i = rng.choice(cand)
        v = rng.choice(ANSWER_VALUES)
        lines[i] = v + "   " + " ".join(lines[i].split()[1:]) if rng.random() < 0.5 else v
        return "\n".join(lines), "%s: answer %d <- '%s'" % (name, i + 1, v)
    return generic(rng, text, name)


# Layouts of the rerun file, line by line, for a run of the given settings.
def rerun_layouts(iz, iprint, imark, nmark):
    L = ["(A28)"] + ["(E80.73)"] * 100 + ["(I80)"] * 2 + ["(I20,60X)", "(3I15,35X)"] + ["(3D25.18,5X)"] * 12
    L += ["(I20,60X)"] + ["(3I10,4E12.5,2X)"] * 3 + ["(4E15.8,20X)"] * 1200 + ["(8I10)"] * 50
    if iz > 9:
        L += ["(2I5,70X)"] + ["(E15.8,65X)"] * 1200 + ["(13F6.0,2X)"] * 5200 + ["(13I6,2X)"] * 13
    if iprint != 0:
        L += ["(5E15.8,5X)"] * 25200
    if imark != 0:
        L += ["(2I10,60X)"] + ["(5E15.8,5X)"] * nmark + ["(4I20)"] * (1144 * nmark)
    L += ["(2E15.8,50X)"] * 400
    return L


def mutate_rerun(rng, text, name, layouts):
    lines = text.split("\n")
    if lines[-1] == "":
        lines.pop()
    if rng.random() < 0.15 and len(lines) == len(layouts):
        # Two adjacent lines swapped: each still fits its layout where both
        # have one, so the state check, not the reader, has to find it.
        same = [i for i in range(len(lines) - 1) if layouts[i] == layouts[i + 1] and lines[i] != lines[i + 1]]
        if rng.random() < 0.6:
            near = [i for i in same if i < 130]
            i = rng.choice(near or same)
        else:
            i = rng.randrange(len(lines) - 1)
        lines[i], lines[i + 1] = lines[i + 1], lines[i]
        return "\n".join(lines) + "\n", "%s: adjacent lines %d %s and %d %s swapped" % (
            name, i + 1, layouts[i], i + 2, layouts[i + 1])
    if rng.random() < 0.7 and len(lines) == len(layouts):
        # The generator state, counts and sums first: they steer the run.
        i = rng.randrange(120) if rng.random() < 0.6 else rng.randrange(len(lines))
        flds = fields_of(layouts[i])
        j = rng.randrange(len(flds))
        kind, start, w = flds[j]
        v = mutate_value(rng, kind, w)
        lines[i] = set_field(lines[i], start, w, v)
        return "\n".join(lines) + "\n", "%s: line %d %s field %d <- '%s'" % (name, i + 1, layouts[i], j + 1, v)
    return generic(rng, text, name)


PROFILE_HEADER = "(2I5,E10.3)"


def mutate_profile(rng, text, name):
    lines = text.split("\n")
    if lines[-1] == "":
        lines.pop()
    if rng.random() < 0.7 and lines:
        i = 0 if rng.random() < 0.4 else rng.randrange(len(lines))
        if i == 0:
            flds = fields_of(PROFILE_HEADER)
        else:
            flds = [("E", 11 * k, 11) for k in range(7)]
        j = rng.randrange(len(flds))
        kind, start, w = flds[j]
        v = mutate_value(rng, kind, w)
        lines[i] = set_field(lines[i], start, w, v)
        return "\n".join(lines) + "\n", "%s: line %d field %d <- '%s'" % (name, i + 1, j + 1, v)
    return generic(rng, text, name)


# ---------------------------------------------------------------------------
# Base cases.


def read(path):
    with open(path, "rb") as f:
        return f.read().decode("latin-1")


def write(path, text):
    with open(path, "wb") as f:
        f.write(text.encode("latin-1"))


def cap_histories(text, cap=HISTORY_CAP):
    """Run input file with nh (record 11) and ndose (record 8) at most cap."""
    lines = text.split("\n")
    seq = run_input_records([l for l in lines])
    for i, no in enumerate(seq):
        if no == 11:
            nh = int_at(lines[i], 10, 10)
            lines[i] = set_field(lines[i], 10, 10, str(min(nh, cap)))
        if no == 8:
            nd = int_at(lines[i], 10, 10)
            lines[i] = set_field(lines[i], 10, 10, str(min(nd, cap)))
    return "\n".join(lines)


def record_line(text, no):
    lines = text.split("\n")
    seq = run_input_records(lines)
    return seq.index(no)


def edit_record(text, no, edits):
    """edits: {field index (from 1): token}."""
    lines = text.split("\n")
    i = record_line(text, no)
    flds = fields_of(RI_LAYOUT[no])
    for j, tok in edits.items():
        kind, start, w = flds[j - 1]
        lines[i] = set_field(lines[i], start, w, tok.ljust(w) if kind == "A" else tok)
    return "\n".join(lines)


class Case:
    """One base input: the files of its scratch folder, the program, its standard input."""

    def __init__(self, target, program, files, stdin, mutate, key):
        self.target, self.program, self.files, self.stdin, self.mutate, self.key = \
            target, program, files, stdin, mutate, key


def stem_of(dat_name):
    return os.path.splitext(os.path.basename(dat_name))[0]


def simulator_bases():
    out = []
    for d in ("tests/fixtures", "tests/reports/fixtures", "bench/cases"):
        for f in sorted(os.listdir(os.path.join(SRC, d))):
            if f.endswith(".DAT"):
                stem = f[:-4]
                out.append((stem, cap_histories(read(os.path.join(SRC, d, f))), read(os.path.join(SRC, d, stem + ".IN"))))
    return out


# ---------------------------------------------------------------------------
# Running and judging one input.


class Runner:
    def __init__(self, args):
        self.args = args
        self.bin = {
            "vsk981": os.path.join(args.build, "vsk981", "vsk981"),
            "vsku04": os.path.join(args.build, "vsku04", "vsku04"),
            "zelkon": os.path.join(args.build, "zelkon", "zelkon"),
        }
        for p in self.bin.values():
            if not os.access(p, os.X_OK):
                sys.exit("program not built: " + p)
        self.env = dict(os.environ, **SAN_ENV)
        self.work = tempfile.mkdtemp(prefix="vskfuzz.")
        self.lock = threading.Lock()
        self.seen = {}       # signature -> count
        self.findings = []   # (kind, signature, folder, target)
        self.execs = {}
        self.counter = 0
        self.bounds_pending = False  # findings of PENDING kinds kept as notes

    def scratch(self):
        with self.lock:
            self.counter += 1
            n = self.counter
        d = os.path.join(self.work, "w%d" % n)
        os.makedirs(d)
        return d

    def exec_one(self, program, folder, stdin, timeout, stdin_path=None):
        """Runs a program in folder: (status, console, message, timed out, seconds, max RSS in KiB, flooded).
        Standard input is the text stdin through a pipe, or the file stdin_path (relative to the
        folder, or absolute such as /dev/zero). A console beyond FLOOD_BYTES ends the run."""
        t0 = time.time()
        fin = open(os.path.join(folder, stdin_path), "rb") if stdin_path else subprocess.PIPE
        try:
            p = subprocess.Popen([self.bin[program]], stdin=fin, cwd=folder, env=self.env,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        finally:
            if stdin_path:
                fin.close()
        if not stdin_path:
            def feed(f, data):
                try:
                    f.write(data)
                except (BrokenPipeError, OSError):
                    pass
                try:
                    f.close()
                except OSError:
                    pass
            threading.Thread(target=feed, args=(p.stdin, stdin.encode("latin-1")), daemon=True).start()
        out, err = Capture(), Capture()
        sel = selectors.DefaultSelector()
        sel.register(p.stdout, selectors.EVENT_READ, out)
        sel.register(p.stderr, selectors.EVENT_READ, err)
        deadline = t0 + timeout
        timed_out = flooded = False
        open_pipes = 2
        hwm = 0
        while open_pipes:
            left = deadline - time.time()
            if left <= 0:
                timed_out = True
                break
            for key, _ in sel.select(min(left, 0.05)):
                chunk = os.read(key.fileobj.fileno(), 1 << 16)
                if not chunk:
                    sel.unregister(key.fileobj)
                    open_pipes -= 1
                else:
                    key.data.add(chunk)
            if out.total > FLOOD_BYTES:
                flooded = True
                break
            hwm = max(hwm, peak_resident_kb(p.pid))
        if timed_out or flooded:
            p.kill()
        else:
            try:
                p.wait(max(0.1, deadline - time.time()))
            except subprocess.TimeoutExpired:
                timed_out = True
                p.kill()
        p.wait()
        sel.close()
        p.stdout.close()
        p.stderr.close()
        # The child's own peak, read while it runs: the wait's figure starts from this
        # process's own size, which a child forked from it inherits.
        rss = hwm
        status = None if timed_out or flooded else p.returncode
        return status, out.text(), err.text(), timed_out, time.time() - t0, rss, flooded


def peak_resident_kb(pid):
    """The peak resident size (VmHWM) of a running process, KiB; 0 once it has ended."""
    try:
        with open("/proc/%d/status" % pid, "rb") as f:
            for line in f:
                if line.startswith(b"VmHWM:"):
                    return int(line.split()[1])
    except (OSError, ValueError, IndexError):
        pass
    return 0


class Capture:
    """The head and the tail of a stream, and its length."""
    HEAD, TAIL = 1 << 20, 1 << 18

    def __init__(self):
        self.head, self.tail, self.total = bytearray(), bytearray(), 0

    def add(self, chunk):
        self.total += len(chunk)
        room = self.HEAD - len(self.head)
        if room > 0:
            self.head += chunk[:room]
            chunk = chunk[room:]
        if chunk:
            self.tail += chunk
            if len(self.tail) > 2 * self.TAIL:
                del self.tail[:-self.TAIL]

    def text(self):
        if self.total <= len(self.head) + len(self.tail):
            return (self.head + self.tail).decode("latin-1")
        tail = self.tail[-self.TAIL:]
        return (self.head.decode("latin-1") + "\n[... %d bytes left out ...]\n" %
                (self.total - len(self.head) - len(tail)) + tail.decode("latin-1"))


def judge(program, status, out, err, timed_out, folder, histories_small=True, rss=0, flooded=False):
    """(kind, detail) of a finding, or None."""
    if "hard rss limit exhausted" in err or rss > MEMORY_KB:
        return "memory", "resident size above %d MB" % ((2048 << 10 if "hard rss" in err else MEMORY_KB) >> 10)
    if flooded:
        return "flood", "console beyond %d MB, line: %s" % (FLOOD_BYTES >> 20, console_line_kind(out))
    if any(m in err for m in SAN_MARKS):
        m = re.search(r"SUMMARY: \w+Sanitizer: (\S+) (\S+)", err)
        if m:
            return "sanitizer", "%s %s" % (m.group(1), re.sub(r":\d+$", "", m.group(2)))
        m = re.search(r"(\S+:\d+):\d+: runtime error: ([^\n]*)", err)
        if m:
            what = re.sub(r"[-+]?\d[\d.e+-]*|'[^']*'", "#", m.group(2))
            return "sanitizer", "%s %s" % (m.group(1), what[:80])
        return "sanitizer", err.strip().split("\n")[0][:100]
    if timed_out:
        if not histories_small:
            return None  # a long run that the input asked for
        return "hang", "last console line: " + (out.strip().split("\n")[-1].strip() if out.strip() else "-")
    if status is not None and status < 0:
        return "crash", "signal %d, last console line: %s" % (-status, out.strip().split("\n")[-1].strip()
                                                             if out.strip() else "-")
    if status not in (0, 1):
        return "status", "exit status %s" % status
    return None


def console_line_kind(out):
    """The console's most frequent line at its end, numbers left out."""
    lines = [re.sub(r"[-+]?\d[\d.]*(?:[EeDd][-+]?\d+)?", "#", l.strip()) for l in out.split("\n")[-200:] if l.strip()]
    if not lines:
        return "-"
    return max(set(lines), key=lines.count)[:80]


PROGRESS = re.compile(r"^[ \t]*status of calculation in %.*\n(?:.*\n)*?[ \t]+\d+[ \t]+\d+[ \t]*$", re.M)


def progressed(out):
    """Whether a run's console shows histories done: a progress line under the
    progress header, or the report stage that follows the last history."""
    return bool(PROGRESS.search(out)) or "start out981" in out


NONFINITE = re.compile(r"(?<![A-Za-z])(NaN|-?Inf)(?![A-Za-z])")


def nonfinite_files(folder, names):
    hit = []
    for n in names:
        p = os.path.join(folder, n)
        if os.path.isfile(p):
            try:
                if NONFINITE.search(read(p)):
                    hit.append(n)
            except OSError:
                pass
    return hit


class Mutant:
    """One input: the files of its scratch folder (and the links, folders and
    special files of `setup`), the program, its standard input (a text through
    a pipe, or the file stdin_path), what was changed, and what is expected:
    expect None (any end but the failures of judge), "refusal" (status 1
    before the first history with every file as it was; status 0 is the
    finding kind accept_kind), "line-bound" (status 1 with the line-bound
    message) or "bounds" (status 0 or 1 in the time limit, no Inf or NaN
    after status 0). Inputs (the names of files, rewritten ones aside) must be
    as given after status 0. place: where the change was, for telling
    findings apart (else taken from what)."""

    def __init__(self, target, program, files, stdin, what, histories_small=True, chain=None, note_nonfinite=None,
                 setup=None, stdin_path=None, expect=None, accept_kind=None, rewritten=(), place=None,
                 late_check=False):
        self.target, self.program, self.files, self.stdin, self.what = target, program, files, stdin, what
        self.histories_small = histories_small
        self.chain = chain
        self.note_nonfinite = note_nonfinite or []
        self.setup = setup or []
        self.stdin_path = stdin_path
        self.expect = expect
        self.accept_kind = accept_kind
        self.inputs = [n for n in files if n not in rewritten]
        self.place = place
        self.late_check = late_check or expect is not None
        self.rss = 0  # the largest resident size of its runs, KiB


def fortran_real(t):
    try:
        return float(t.strip().replace("D", "E").replace("d", "e") or "0")
    except ValueError:
        return 0.0


def history_count(dat):
    """nh of a run input file (record 11)."""
    lines = dat.split("\n")
    return int_at(lines[run_input_records(lines).index(11)], 10, 10)


def history_count_small(dat_text):
    """Whether a (mutated) run input file asks for few histories, so that
    reaching the time limit means a run that does not end."""
    try:
        lines = dat_text.split("\n")
        seq = run_input_records(lines)
        nh = history_count(dat_text)
        l8 = lines[seq.index(8)]
        nd, nhh = int_at(l8, 10, 10), int_at(l8, 20, 5)
        l9 = lines[seq.index(9)]
        damage = int_at(l9, 0, 5) >= 0
        # An ion of some MeV takes long to slow down to the final energy.
        eion = abs(fortran_real(lines[seq.index(4)][5:22]))
        return abs(nh) <= 50 and (not damage or abs(nd) * max(1, abs(nhh)) <= 50) and eion <= 2e6
    except (ValueError, IndexError):
        return False


# ---------------------------------------------------------------------------
# The files of a run as its run input file names them.


class Slot:
    """A file name field of a run input file: what the file is, the record and
    line, the field's columns, the name, and whether the run writes the file
    ("w") or only reads it ("r")."""

    def __init__(self, label, no, line, start, w, name, io):
        self.label, self.no, self.line, self.start, self.w, self.name, self.io = label, no, line, start, w, name, io


def run_files(dat):
    """(lines, slots): the files a well-formed run input file puts to use, as
    the simulator's check of the run's files counts them."""
    lines = dat.split("\n")
    seq = run_input_records(lines)

    def at(no, occ=0):
        idx = [i for i, x in enumerate(seq) if x == no]
        return idx[occ]

    def fld(i, no, j):
        kind, start, w = fields_of(RI_LAYOUT[no])[j - 1]
        return start, w, lines[i][start:start + w]

    def ival(i, no, j):
        start, w, _ = fld(i, no, j)
        return int_at(lines[i], start, w)

    slots = []

    def add(label, no, i, j, io):
        start, w, t = fld(i, no, j)
        slots.append(Slot(label, no, i, start, w, t.rstrip(), io))

    i3, i16 = at(3), at(16)
    iwri, irea = ival(i3, 3, 3), ival(i3, 3, 4)
    iprint, iplot, imark = ival(i16, 16, 1), ival(i16, 16, 4), ival(i16, 16, 5)
    add("the report", 2, at(2), 1, "w")
    for k in range(ival(at(4), 4, 1)):
        i6 = at(6, k)
        if iplot:
            add("1-D profile file %d" % (k + 1), 6, i6, 1, "w")
        if iplot and iprint and k == 0:
            add("the 2-D file", 6, i6, 2, "w")
        if iplot and imark:
            add("spectrum file %d" % (k + 1), 6, i6, 3, "w")
    if iwri or irea:
        add("the rerun file", 3, i3, 2, "w" if iwri else "r")
    i10 = at(10)
    if ival(i10, 10, 1) and irea != 1:
        add("the trajectory file", 10, i10, 4, "w")
    if imark == 2:
        for k in range(ival(at(36), 36, 1)):
            add("marker file %d" % (k + 1), 37, at(37, k), 6, "w")
    i35 = at(35)
    if ival(i35, 35, 1):
        add("the incident-point file", 35, i35, 2, "r")
    if ival(i35, 35, 3):
        add("the predamage file", 35, i35, 4, "r")
    return lines, slots


def set_name(lines, slot, name):
    lines = list(lines)
    lines[slot.line] = set_field(lines[slot.line], slot.start, slot.w, name.ljust(slot.w))
    return lines


def long_line(rng):
    """A line of several MiB (beyond the readers' bound of 1048576 characters)."""
    n = rng.choice([1048577, 3 << 20, 6 << 20])
    t = rng.choice(["9", " ", "\0", "x", "1,", "0.5 ", "'"])
    return (t * (n // len(t) + 1))[:n]


def with_long_line(rng, text, read_lines=None):
    """text with one of the lines that are read (the first read_lines, else
    all) made endless: the long line is the file's end (no line end), or a
    long line is put before it and the file goes on."""
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    k = rng.randrange(min(len(lines), read_lines or len(lines)))
    ll = long_line(rng)
    head = "\n".join(lines[:k]) + ("\n" if k else "")
    if rng.random() < 0.7:
        return head + lines[k] + ll, "line %d (of %d) made %d characters long, then the file's end" % (
            k + 1, len(lines), len(ll) + len(lines[k]))
    rest = "\n".join(lines[k:]) + "\n"
    return head + ll + "\n" + rest, "a line of %d characters before line %d (of %d)" % (len(ll), k + 1, len(lines))


# Bounds of the run input values: (name, record, field, the values tried). A
# value is tried as it stands, or moved just inside or outside by a factor.
BOUND_FIELDS = [
    ("energy per species, eV", 4, 2, [1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12]),
    ("precr", 18, 1, [1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10]),
    ("ion mass m1", 5, 3, [1e-38, 1e-30, 1e-20, 1e-10, 1e-5, 1e-3, 1e6, 1e7, 1e8, 1e9]),
    ("target mass mt", 21, 2, [1e-38, 1e-30, 1e-10, 1e-3, 1e6, 1e7, 1e8, 1e9, 1e308]),
    ("layer mass mtl", 27, 3, [1e-38, 1e-10, 1e-3, 1e6, 1e7, 1e9, 1e308]),
    ("lattice constant alat", 19, 2, [1e-3, 1e-2, 0.1, 1e3, 1e4, 1e5, 1e6]),
    ("density rho", 20, 1, [1e-6, 1e-5, 1e-3, 1e3, 1e10, 1e100, 1e307, 1e308]),
    ("layer density rhol", 25, 3, [1e-6, 1e-5, 1e-3, 1e3, 1e10, 1e100, 1e307, 1e308]),
    ("marker depth", 37, 1, [1e5, 1e10, 1e100, 1e300, 1e307, 1e308]),
]
PREDAMAGE_VALUES = [-1e308, -1e10, -1.0, -1e-10, 0.0, 1.0, 1.0001, 1.5, 2.0, 2.0001, 1e308]
BOUND_FACTORS = [1.0, 1.0, 0.5, 0.99, 1.01, 2.0]


def bound_value(rng, values):
    v = rng.choice(values) * rng.choice(BOUND_FACTORS)
    return min(v, 1.797e308) if v > 0 else max(v, -1.797e308)


# ---------------------------------------------------------------------------
# Targets: each yields a Mutant from a random generator.


class Targets:
    def __init__(self, runner):
        self.r = runner
        self.sim = simulator_bases()
        self.prep = os.path.join(runner.work, "prep")
        os.makedirs(self.prep)
        self.rerun_bases = self.make_rerun_bases()
        self.profiles = self.make_profiles()
        self.answer_files = [("B10O.answers", read(os.path.join(SRC, "examples", "B10O.answers"))),
                             ("bf2.answers", read(os.path.join(SRC, "tests", "vsku04", "golden", "bf2.answers")))]
        for f in sorted(os.listdir(os.path.join(SRC, "bench", "cases"))):
            if f.endswith(".answers"):
                self.answer_files.append((f, read(os.path.join(SRC, "bench", "cases", f))))
        self.scoef = [os.path.join(SRC, "data", f) for f in ("scoef1.dat", "scoef2.dat")]
        self.file_bases = self.make_file_bases()
        # A read-only file for root is one with the immutable or append-only flag.
        self.root = os.geteuid() == 0
        probe = os.path.join(self.prep, "flag-probe")
        write(probe, "x")
        self.can_flag = set_inode_flag(probe, FS_IMMUTABLE_FL, True)
        if self.can_flag:
            set_inode_flag(probe, FS_IMMUTABLE_FL, False)

    # A short run of each base that writes its rerun file; the continued run
    # reads it (irea 1) and runs a few more histories.
    def make_rerun_bases(self):
        bases = []
        for k, (stem, dat, ctl) in enumerate(self.sim):
            if stem not in ("B10S", "BF2O", "B10M", "B10D"):
                continue
            d = os.path.join(self.prep, "rerun_%d_%s" % (k, stem))
            os.makedirs(d)
            first = edit_record(dat, 3, {3: "1", 4: "0"})
            write(os.path.join(d, stem + ".DAT"), first)
            st, out, err, to = self.r.exec_one("vsk981", d, ctl, 120)[:4]
            if st != 0 or not os.path.isfile(os.path.join(d, stem + ".ST")):
                print("rerun base %s not made: %s" % (stem, err.strip()), file=sys.stderr)
                continue
            lines = dat.split("\n")
            seq = run_input_records(lines)
            l16 = lines[seq.index(16)]
            iz = int_at(lines[seq.index(22)], 0, 5)
            imark = int_at(l16, 20, 5)
            nmark = int_at(lines[seq.index(36)], 0, 5) if imark else 0
            nh = int_at(lines[seq.index(11)], 10, 10)
            cont = edit_record(edit_record(dat, 3, {3: "1", 4: "1"}), 11, {2: str(nh + HISTORY_CAP)})
            bases.append((stem, cont, ctl, read(os.path.join(d, stem + ".ST")),
                          rerun_layouts(iz, int_at(l16, 0, 5), imark, nmark)))
        return bases

    # 1-D profile files from short runs: with damage columns (B10S), without (A50N).
    def make_profiles(self):
        out = []
        for k, (stem, dat, ctl) in enumerate(self.sim):
            if stem not in ("B10S", "A50N", "B10D"):
                continue
            d = os.path.join(self.prep, "prof_%d_%s" % (k, stem))
            os.makedirs(d)
            write(os.path.join(d, stem + ".DAT"), edit_record(dat, 3, {3: "0"}))
            st, out_, err, to = self.r.exec_one("vsk981", d, ctl, 120)[:4]
            p = os.path.join(d, stem + ".1D1")
            if st == 0 and os.path.isfile(p):
                out.append((stem + ".1D1", read(p)))
        return out

    # Runs whose files are all named: BF2O with every kind of file of a run in
    # use (two species' profiles and spectrum files, the 2-D file, the rerun,
    # trajectory and marker files, incident points and predamage), B10S as it
    # is, and the continued runs of the rerun bases (their rerun file exists).
    def make_file_bases(self):
        bases = []
        stem, dat, ctl = next(b for b in self.sim if b[0] == "BF2O")
        full = edit_record(dat, 16, {1: "1", 5: "2"})
        full = edit_record(full, 15, {2: "0.500E+01", 4: "0.500E+01"})
        lines = full.split("\n")
        i = run_input_records(lines).index(6)
        lines[i] = set_field(lines[i], 14, 14, "BF2O.2D1".ljust(14))
        full = edit_record("\n".join(lines), 10, {1: "1", 2: "1", 3: "1", 4: "BF2O.TRJ", 5: "0", 6: "1e10"})
        full = edit_record(full, 35, {1: "1", 2: "BF2O.INP", 3: "1", 4: "BF2O.PRD"})
        pts = "".join("%.4f %.4f\n" % (0.13 * k % 1, 0.29 * k % 1) for k in range(HISTORY_CAP))
        prd = "".join(" %.4E  %.4E\n" % (0.5 * k, 0.1) for k in range(8))
        bases.append(("BF2O", full, ctl, {"BF2O.INP": pts, "BF2O.PRD": prd}, ()))
        stem, dat, ctl = next(b for b in self.sim if b[0] == "B10S")
        bases.append(("B10S", dat, ctl, {}, ()))
        for stem, cont, ctl, st, layouts in self.rerun_bases:
            bases.append((stem, cont, ctl, {stem + ".ST": st}, (stem + ".ST",)))
        return bases

    def samename(self, rng):
        """A file name of the run set to the name of another file of the run: the run input
        file, the control file (standard input), a file the run writes or reads, or the
        temporary rerun file; spelt as it is, with ./ or d/../ before it, through a linked
        folder, or as a symbolic or hard link made in the folder. The run input file's own
        name (the control line) too, the run input file then lying under the other name."""
        stem, dat, ctl, extra, rewritten = rng.choice(self.file_bases)
        lines, slots = run_files(dat)
        dat_name, ctl_name = stem + ".DAT", stem + ".IN"
        files = dict(extra)
        others = [("the run input file", dat_name), ("the control file", ctl_name)] + \
            [(sl.label, sl.name) for sl in slots]
        rr = [sl for sl in slots if sl.label == "the rerun file" and sl.io == "w"]
        if rr:
            others.append(("the temporary rerun file", rr[0].name + ".tmp"))
        slot = None if rng.random() < 0.15 else rng.choice(slots)
        if slot is None:
            cands = [o for o in others if o[0] not in ("the run input file", "the control file")]
        else:
            # (the temporary rerun file's name follows the rerun file's)
            cands = [o for o in others if o[0] != slot.label and
                     not (slot.label == "the rerun file" and o[0] == "the temporary rerun file")]
        flabel, fname = rng.choice(cands)
        width = slot.w if slot else 14
        setup = []
        if slot is None:
            # The run input file lies under the other file's name (replacing an input's text).
            files[fname] = dat
        exists = fname in (dat_name, ctl_name) or fname in files
        spell = rng.choice(["same", "same", "dot", "symlink", "hardlink", "updir", "dirlink"])
        if spell == "hardlink" and not exists:
            spell = "symlink"
        name = {"same": fname, "dot": "./" + fname, "symlink": "L%d" % rng.randrange(10),
                "hardlink": "H%d" % rng.randrange(10), "updir": "d/../" + fname, "dirlink": "D/" + fname}[spell]
        if len(name) > width:
            spell, name = "same", fname
        if spell == "symlink":
            setup.append(("symlink", fname, name))
        elif spell == "hardlink":
            setup.append(("hardlink", fname, name))
        elif spell == "updir":
            setup.append(("mkdir", "d"))
        elif spell == "dirlink":
            setup.append(("symlink", ".", "D"))
        if slot is None:
            ctl = set_field(ctl.rstrip("\n"), 5, 14, name.ljust(14)) + "\n"
            what = "control line: the run input file's name <- '%s' (%s %s, %s)" % (name, flabel, fname, spell)
        else:
            lines = set_name(lines, slot, name)
            moved = ""
            if (slot.io == "r" or slot.name in files) and slot.name in files and fname not in files and \
                    fname not in (dat_name, ctl_name) and rng.random() < 0.5:
                files[fname] = files.pop(slot.name)
                moved = ", its file moved there"
            files[dat_name] = "\n".join(lines)
            what = "%s: %s (record %d) <- '%s' (%s %s, %s%s)" % (dat_name, slot.label, slot.no, name, flabel, fname,
                                                               spell, moved)
        files[ctl_name] = ctl
        place = "%s <- %s (%s)" % (slot.label if slot else "the run input file's name", flabel, spell)
        return Mutant("samename", "vsk981", files, ctl, what, True, setup=setup, stdin_path=ctl_name,
                      expect="refusal", accept_kind="same-file", rewritten=rewritten, place=place)

    def unwritable(self, rng):
        """A file the run writes named where no file can be written: in a folder that does
        not exist, a folder, under /proc or /sys, /dev/full, /dev/null, a file that cannot
        be written or replaced (read-only, or for root immutable or append-only), in a folder
        that takes no new files, under a regular file, or through a link to one of these."""
        stem, dat, ctl, extra, rewritten = rng.choice(self.file_bases)
        lines, slots = run_files(dat)
        slot = rng.choice([sl for sl in slots if sl.io == "w"])
        leaf = os.path.basename(slot.name) or "X"
        old = {"earlier": "an earlier file\n"}
        v = [("nodir/" + leaf, [], {}, "a name in a folder that does not exist"),
             ("sub", [("mkdir", "sub")], {}, "the name of a folder"),
             (".", [], {}, "the working folder"),
             ("new/", [], {}, "a name ending in a slash"),
             ("/proc/x", [], {}, "a new name under /proc"),
             ("/proc/version", [], {}, "a file under /proc"),
             ("/sys/x", [], {}, "a new name under /sys"),
             ("/dev/full", [], {}, "/dev/full"),
             ("/dev/null", [], {}, "/dev/null"),
             (stem + ".DAT/x", [], {}, "a name under a regular file"),
             ("LD", [("symlink", "nodir/x", "LD")], {}, "a link into a folder that does not exist"),
             ("LL", [("symlink", "LL", "LL")], {}, "a link to itself"),
             ("LF", [("symlink", "/dev/full", "LF")], {}, "a link to /dev/full"),
             ("LP", [("symlink", "/proc/x", "LP")], {}, "a link to a new name under /proc"),
             ("LS", [("symlink", "sub", "LS"), ("mkdir", "sub")], {}, "a link to a folder")]
        if self.can_flag:
            v += [("ro", [("immutable", "ro")], {"ro": old["earlier"]}, "an immutable file"),
                  ("ap", [("append-only", "ap")], {"ap": old["earlier"]}, "an append-only file"),
                  ("rodir/" + leaf, [("mkdir", "rodir"), ("immutable", "rodir")], {},
                   "a name in an immutable folder"),
                  ("apdir/" + leaf, [("mkdir", "apdir"), ("append-only", "apdir")], {},
                   "a name in an append-only folder"),
                  ("LR", [("symlink", "ro", "LR"), ("immutable", "ro")], {"ro": old["earlier"]},
                   "a link to an immutable file")]
        if not self.root:
            if slot.label != "the rerun file":  # a read-only file is replaced by the rename
                v.append(("ro", [("chmod", "ro", 0o444)], {"ro": old["earlier"]}, "a read-only file"))
            v.append(("rdonly/" + leaf, [("mkdir", "rdonly"), ("chmod", "rdonly", 0o555)], {},
                      "a name in a read-only folder"))
        if slot.label == "the rerun file":
            # The finished rerun file is renamed over its name: a link there is replaced, not followed.
            v = [x for x in v if not any(a[0] == "symlink" and a[-1] == x[0] for a in x[1])]
        else:
            # An append-only folder takes new files; only the rename into it is refused.
            v = [x for x in v if not x[0].startswith("apdir/")]
        v = [x for x in v if len(x[0]) <= slot.w]
        name, setup, more, why = rng.choice(v)
        files = dict(extra)
        files.update(more)
        files[stem + ".DAT"] = "\n".join(set_name(lines, slot, name))
        what = "%s: %s (record %d) <- '%s' (%s)" % (stem + ".DAT", slot.label, slot.no, name, why)
        return Mutant("unwritable", "vsk981", files, ctl, what, True, setup=setup, expect="refusal",
                      accept_kind="unwritable", rewritten=rewritten,
                      place="%s <- %s" % (re.sub(r" \d+$", "", slot.label), why))

    def endless(self, rng):
        """A line without end where a program reads: /dev/zero (named, or through a link)
        or a line of several MiB as standard input of each program (control file, dialog
        and converter answers), run input, rerun, incident-point and predamage files, the
        dialog's coefficient files and the converter's profile file."""
        where = rng.choice(["control", "runinput", "rerun", "points", "predamage", "dialog", "zanswers", "profile"])
        zero = rng.random() < 0.4
        setup, stdin_path, files = [], None, {}
        prog = "vsk981"
        if where in ("control", "runinput", "points", "predamage"):
            stem, dat, ctl = next(b for b in self.sim if b[0] == ("B10D" if where == "predamage" else "B10S"))
        if where == "control":
            files[stem + ".DAT"] = dat
            if zero:
                stdin_path, what = "/dev/zero", "control file: /dev/zero"
            else:
                files["L.IN"], what = with_long_line(rng, ctl)
                stdin_path, what = "L.IN", "control file: " + what
        elif where == "runinput":
            if zero:
                name = rng.choice(["/dev/zero", "Z.DAT"])
                if name == "Z.DAT":
                    setup.append(("symlink", "/dev/zero", "Z.DAT"))
                ctl = set_field(ctl.rstrip("\n"), 5, 14, name.ljust(14)) + "\n"
                what = "control line names %s%s" % (name, " (a link to /dev/zero)" if name == "Z.DAT" else "")
            else:
                files[stem + ".DAT"], what = with_long_line(rng, dat)
                what = stem + ".DAT: " + what
        elif where == "rerun":
            stem, dat, ctl, st, layouts = rng.choice(self.rerun_bases)
            if zero:
                if rng.random() < 0.5:
                    dat = edit_record(dat, 3, {2: "/dev/zero", 3: "0"})
                    what = "rerun file /dev/zero (iwri 0)"
                else:
                    dat = edit_record(dat, 3, {2: "Z.ST"})
                    setup.append(("symlink", "/dev/zero", "Z.ST"))
                    what = "rerun file Z.ST, a link to /dev/zero"
            else:
                files[stem + ".ST"], what = with_long_line(rng, st)
                what = stem + ".ST: " + what
            files[stem + ".DAT"] = dat
        elif where in ("points", "predamage"):
            f = stem + (".INP" if where == "points" else ".PRD")
            rec35 = {1: "1", 2: f} if where == "points" else {3: "1", 4: f}
            if zero:
                name = rng.choice(["/dev/zero", "Z"])
                if name == "Z":
                    setup.append(("symlink", "/dev/zero", "Z"))
                rec35[2 if where == "points" else 4] = name
                what = "%s file %s" % (where, name + (" (a link to /dev/zero)" if name == "Z" else ""))
            elif where == "points":
                pts = "".join("%.4f %.4f\n" % (rng.random(), rng.random()) for _ in range(HISTORY_CAP))
                files[f], what = with_long_line(rng, pts, history_count(dat))
                what = f + ": " + what
            else:
                prd = "".join(" %.4E  %.4E\n" % (0.5 * k, 0.1) for k in range(rng.randint(2, 40)))
                files[f], what = with_long_line(rng, prd)
                what = f + ": " + what
            files[stem + ".DAT"] = edit_record(dat, 35, rec35)
        elif where == "dialog":
            # (The dialog's coefficient files are direct-access files of fixed records: no lines.)
            prog = "vsku04"
            aname, ans = rng.choice(self.answer_files)
            files.update({os.path.basename(p): read(p) for p in self.scoef})
            ctl = ans
            if zero:
                stdin_path, what = "/dev/zero", "dialog answers: /dev/zero"
            else:
                ctl, what = with_long_line(rng, ans)
                what = aname + ": " + what
        else:
            prog = "zelkon"
            name, prof = rng.choice(self.profiles)
            files["p.1D1"] = prof
            ctl = self.zel_answers(rng)
            if where == "zanswers":
                if zero:
                    stdin_path, what = "/dev/zero", "converter answers: /dev/zero"
                else:
                    ctl, what = with_long_line(rng, ctl)
                    what = "converter answers: " + what
            elif zero:
                del files["p.1D1"]
                setup.append(("symlink", "/dev/zero", "p.1D1"))
                what = "profile file p.1D1: a link to /dev/zero"
            else:
                files["p.1D1"], what = with_long_line(rng, prof)
                what = "profile file p.1D1: " + what
        place = "%s %s" % (where, "/dev/zero" if zero else re.sub(r"\d+", "#", what.split(": ", 1)[-1]))
        return Mutant("endless", prog, files, ctl, what, True, setup=setup, stdin_path=stdin_path,
                      expect="line-bound", place=place[:80])

    def bounds(self, rng):
        """A value at the bounds of what a run can follow: energy per species, precr,
        masses of ion, substrate and layer atoms, lattice constant, densities, marker
        depths, predamage probabilities; as it stands, or just inside or outside."""
        name, no, j, values = rng.choice(BOUND_FIELDS + [("predamage probability", 0, 0, PREDAMAGE_VALUES)])
        v = bound_value(rng, values)
        files = {}
        if no == 0:
            stem, dat, ctl = next(b for b in self.sim if b[0] == "B10D")
            dat = edit_record(dat, 35, {3: "1", 4: "B10D.PRD"})
            rows = [[0.5 * k, 0.1] for k in range(rng.randint(2, 40))]
            rows[rng.randrange(len(rows))][1] = v
            files["B10D.PRD"] = "".join(" %.4E  %.4E\n" % tuple(r) for r in rows)
            what = "B10D.PRD: a probability <- %.4E" % v
        else:
            cands = [b for b in self.sim if no in run_input_records(b[1].split("\n"))]
            stem, dat, ctl = rng.choice(cands)
            lines = dat.split("\n")
            seq = run_input_records(lines)
            occ = [i for i, x in enumerate(seq) if x == no]
            i = rng.choice(occ)
            kind, start, w = fields_of(RI_LAYOUT[no])[j - 1]
            if no == 4:
                # The energy of the whole ion that gives one species the value.
                i5 = [k for k, x in enumerate(seq) if x == 5]
                m = [(int_at(lines[k], 0, 5), fortran_real(lines[k][15:25])) for k in i5]
                total = sum(a * b for a, b in m)
                k = rng.randrange(len(m))
                eion = v * total / m[k][1] if m[k][1] > 0 else v
                tok = "%17.10E" % eion
                what = "%s.DAT: eion (record 4) <- %s (species %d at %.4g eV)" % (stem, tok.strip(), k + 1, v)
            else:
                tok = ("%%%d.%dE" % (w, max(1, w - 7 if w >= 12 else 3))) % v
                what = "%s.DAT: %s (record %d) <- %s" % (stem, name, no, tok.strip())
            lines[i] = set_field(lines[i], start, w, tok)
            dat = "\n".join(lines)
        dat = edit_record(dat, 11, {2: "1"})
        files[stem + ".DAT"] = dat
        place = "%s %.0e" % (name, v)
        return Mutant("bounds", "vsk981", files, ctl, what, history_count_small(dat), expect="bounds", place=place)

    def probe_bounds(self):
        """Whether the build refuses a lattice constant of 1e5 Angstrom (Inf and NaN in the
        report) and a precr of 1e-38 (a run that does not end) before the first history."""
        stem, dat, ctl = next(b for b in self.sim if b[0] == "B10S")
        probes = [edit_record(dat, 19, {2: "1.000E+05"}), edit_record(dat, 18, {1: "1.000E-38"})]

        def one(k):
            d = os.path.join(self.prep, "bounds-probe-%d" % k)
            os.makedirs(d)
            write(os.path.join(d, stem + ".DAT"), edit_record(probes[k], 11, {2: "3"}))
            st, out, err = self.r.exec_one("vsk981", d, ctl, 2)[:3]  # a refusal takes some ms
            return st == 1 and not progressed(out)

        with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
            return all(pool.map(one, range(len(probes))))

    def runinput(self, rng):
        stem, dat, ctl = rng.choice(self.sim)
        text, what = mutate_run_input(rng, dat, stem + ".DAT")
        return Mutant("runinput", "vsk981", {stem + ".DAT": text}, ctl, what, history_count_small(text),
                      note_nonfinite=[stem + ".OUT"], late_check=bool(re.search(r"\(A\d+\)", what)))

    def control(self, rng):
        stem, dat, ctl = rng.choice(self.sim)
        line = ctl.rstrip("\n")
        if rng.random() < 0.7:
            kind, start, w = rng.choice(fields_of("(I5,A14)"))
            v = mutate_value(rng, kind, w) if kind == "A" or rng.random() < 0.5 else \
                rng.choice(["0", "5", "6", "7", "10", "11", "12", "13", "14", "15", "26", "27", "-1", "-2147483648"])
            line = set_field(line, start, w, v)
            what = "control line: field %s%d <- '%s'" % (kind, w, v)
            text = line + "\n"
        else:
            text, what = generic(rng, ctl, "control line")
        return Mutant("control", "vsk981", {stem + ".DAT": dat}, text, what, True, note_nonfinite=[stem + ".OUT"],
                      late_check="field A" in what)

    def rerun(self, rng):
        stem, dat, ctl, st, layouts = rng.choice(self.rerun_bases)
        text, what = mutate_rerun(rng, st, stem + ".ST", layouts)
        return Mutant("rerun", "vsk981", {stem + ".DAT": dat, stem + ".ST": text}, ctl, what, True,
                      note_nonfinite=[stem + ".OUT"], rewritten=(stem + ".ST",))

    def points(self, rng):
        stem, dat, ctl = next(b for b in self.sim if b[0] == "B10S")
        dat = edit_record(dat, 35, {1: "1", 2: "B10S.INP"})
        pts = "".join("%.4f %.4f\n" % (rng.random(), rng.random()) for _ in range(HISTORY_CAP + 1))
        text, what = mutate_free(rng, pts, "B10S.INP")
        return Mutant("points", "vsk981", {stem + ".DAT": dat, "B10S.INP": text}, ctl, what, True,
                      note_nonfinite=[stem + ".OUT"])

    def predamage(self, rng):
        stem, dat, ctl = next(b for b in self.sim if b[0] == "B10D")
        dat = edit_record(dat, 35, {3: "1", 4: "B10D.PRD"})
        rows, x = [], 0.0
        for i in range(rng.randint(1, 60)):
            p = rng.random() * 0.3
            rows.append(" %.4E  %.4E\n" % (x, p))
            x += 0.5
            rows.append(" %.4E  %.4E\n" % (x, p))
        text, what = mutate_free(rng, "".join(rows), "B10D.PRD")
        return Mutant("predamage", "vsk981", {stem + ".DAT": dat, "B10D.PRD": text}, ctl, what, True,
                      note_nonfinite=[stem + ".OUT"])

    def zel_answers(self, rng):
        opt = rng.randint(1, 7)
        ans = "p.1D1\nout.dat\n%d\n%g\n%s%g\n" % (opt, rng.choice([0.0, 0.01, 0.5]),
                                                 "0.04994\n" if opt == 5 else "", rng.choice([1e15, 1e12]))
        return ans

    def profile(self, rng):
        name, prof = rng.choice(self.profiles)
        text, what = mutate_profile(rng, prof, name)
        return Mutant("profile", "zelkon", {"p.1D1": text}, self.zel_answers(rng), what, True,
                      note_nonfinite=["out.dat"])

    def zanswers(self, rng):
        name, prof = rng.choice(self.profiles)
        ans, what = mutate_answers(rng, self.zel_answers(rng), "converter answers")
        return Mutant("zanswers", "zelkon", {"p.1D1": prof}, ans, what, True, note_nonfinite=["out.dat"])

    def dialog(self, rng):
        name, ans = rng.choice(self.answer_files)
        text, what = mutate_answers(rng, ans, name)
        files = {os.path.basename(p): read(p) for p in self.scoef}
        return Mutant("dialog", "vsku04", files, text, what, True, chain="simulate")

    NAMES = ["runinput", "control", "rerun", "points", "predamage", "profile", "zanswers", "dialog",
             "samename", "unwritable", "endless", "bounds"]


# Setup actions of a scratch folder, made after its files: ("symlink", target, name),
# ("hardlink", existing, name), ("mkdir", name), ("immutable", name), ("append-only", name),
# ("chmod", name, mode).
FS_IOC_GETFLAGS, FS_IOC_SETFLAGS = 0x80086601, 0x40086602
FS_APPEND_FL, FS_IMMUTABLE_FL = 0x20, 0x10


def set_inode_flag(path, flag, on):
    """Sets or clears an inode flag (immutable, append-only); False where the file system or the
    process's rights do not allow it."""
    try:
        fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
    except OSError:
        return False
    try:
        a = array.array("i", [0])
        fcntl.ioctl(fd, FS_IOC_GETFLAGS, a, True)
        a[0] = (a[0] | flag) if on else (a[0] & ~flag)
        fcntl.ioctl(fd, FS_IOC_SETFLAGS, a, True)
        return True
    except OSError:
        return False
    finally:
        os.close(fd)


def apply_setup(d, actions):
    """Makes the setup of a folder; returns the undo list (inode flags to clear)."""
    undo = []
    for a in actions:
        p = os.path.join(d, a[-1] if a[0] in ("symlink", "hardlink") else a[1])
        if a[0] == "symlink":
            os.symlink(a[1], p)
        elif a[0] == "hardlink":
            os.link(os.path.join(d, a[1]), p)
        elif a[0] == "mkdir":
            os.makedirs(p, exist_ok=True)
        elif a[0] == "chmod":
            os.chmod(p, a[2])
        elif a[0] in ("immutable", "append-only"):
            flag = FS_IMMUTABLE_FL if a[0] == "immutable" else FS_APPEND_FL
            if set_inode_flag(p, flag, True):
                undo.append((p, flag))
    return undo


def undo_setup(undo):
    for p, flag in undo:
        set_inode_flag(p, flag, False)


def setup_commands(actions):
    """The setup as shell commands, for info.txt."""
    out = []
    for a in actions:
        if a[0] == "symlink":
            out.append("ln -s %s %s" % (a[1], a[2]))
        elif a[0] == "hardlink":
            out.append("ln -f %s %s" % (a[1], a[2]))
        elif a[0] == "mkdir":
            out.append("mkdir -p %s" % a[1])
        elif a[0] == "chmod":
            out.append("chmod %o %s" % (a[2], a[1]))
        else:
            out.append("chattr %s %s" % ("+i" if a[0] == "immutable" else "+a", a[1]))
    return out


def snapshot(d):
    """Every entry of a folder tree: kind, and the digest of a file's bytes or a link's target."""
    snap = {}
    for root, dirs, files in os.walk(d):
        for n in dirs + files:
            p = os.path.join(root, n)
            rel = os.path.relpath(p, d)
            if os.path.islink(p):
                snap[rel] = "link " + os.readlink(p)
            elif os.path.isdir(p):
                snap[rel] = "folder"
            elif os.path.isfile(p):
                with open(p, "rb") as f:
                    snap[rel] = hashlib.sha1(f.read()).hexdigest()
            else:
                snap[rel] = "other"
    return snap


def changed_entries(before, after):
    """Entries of a folder made, removed or changed between two snapshots."""
    return sorted(set(k for k in set(before) | set(after) if before.get(k) != after.get(k)))


def first_message(err):
    lines = [l for l in err.strip().split("\n") if l.strip()]
    return lines[0].strip() if lines else "-"


def message_kind(err):
    """The first line of a message with its names and numbers left out."""
    t = re.sub(r"(?<![^\s(])[^\s(),]*[./][^\s(),]*", "#", first_message(err))  # names with a dot or slash
    t = re.sub(r"\bfile [^\s(),]+", "file #", t)
    return re.sub(r"[-+]?\d[\d.]*(?:[Ee][-+]?\d+)?", "#", t)[:120]


PENDING = ("slow", "nonfinite", "flood")  # findings that the bounds and the last guard of the run end


def run_mutant(runner, m, timeout):
    d = runner.scratch()
    for n, t in m.files.items():
        write(os.path.join(d, n), t)
    if not m.stdin_path:
        write(os.path.join(d, "stdin.txt"), m.stdin)
    undo = apply_setup(d, m.setup)
    try:
        given = {n: read(os.path.join(d, n)) for n in m.inputs}
        before = snapshot(d) if m.expect in ("refusal", "line-bound") else None
        if m.expect == "bounds" and (not m.histories_small or runner.bounds_pending):
            timeout = min(timeout, LONG_RUN_TIMEOUT)
        st, out, err, to, dt, rss, flood = runner.exec_one(m.program, d, m.stdin, timeout, m.stdin_path)
        m.rss = rss
        j = judge(m.program, st, out, err, to, d, m.histories_small, rss, flood)
        notes = []
        if j is None and st == 0:
            # What a run reads stays as it was.
            moved = [n for n, t in given.items() if not os.path.isfile(os.path.join(d, n)) or
                     read(os.path.join(d, n)) != t]
            if moved:
                j = "input-changed", "status 0, changed: " + " ".join(sorted(moved))
        if j is None and m.late_check and st == 1 and m.expect != "bounds" and progressed(out):
            # A file name that fails only when the histories are done loses them.
            j = "late-refusal", message_kind(err)
        if j is None and m.expect == "refusal":
            if st == 0:
                j = m.accept_kind, "status 0"
            elif progressed(out):
                j = "late-refusal", message_kind(err)
            else:
                moved = changed_entries(before, snapshot(d))
                if moved:
                    j = "changed", "status 1, changed: " + " ".join(moved)
        elif j is None and m.expect == "line-bound":
            if st == 1 and progressed(out):
                j = "late-refusal", message_kind(err)
            elif st != 1 or "line longer than 1048576 characters" not in err:
                j = "line-bound", "status %s: %s" % (st, message_kind(err))
            elif rss > LINE_BOUND_KB:
                j = "memory", "resident size above %d MB after a line without end" % (LINE_BOUND_KB >> 10)
            elif m.program != "vsku04":  # the dialog writes the control file once it has the stem
                moved = changed_entries(before, snapshot(d))
                if moved:
                    j = "changed", "status 1, changed: " + " ".join(moved)
        elif m.expect == "bounds" and (j is None or j[0] == "hang"):
            last = out.strip().split("\n")[-1].strip() if out.strip() else "-"
            if to and not m.histories_small:
                # An accepted energy of many MeV: a long run that the input asked for.
                j = None
                notes.append(("long", "time limit at an ion energy above 2 MeV, last console line: " + last[:60]))
            elif to:
                j = "slow", "time limit, last console line: " + re.sub(r"[-+]?\d[\d.]*(?:[EeDd][-+]?\d+)?", "#", last)
            elif st == 0:
                hit = nonfinite_files(d, sorted(n for n in os.listdir(d) if n not in m.files and n != "stdin.txt"))
                if hit:
                    j = "nonfinite", "status 0 with Inf or NaN in " + " ".join(
                        sorted(set(re.sub(r"^.*?\.", ".", h) for h in hit)))
        if j and j[0] in PENDING and runner.bounds_pending:
            notes.append((j[0], j[1]))
            j = None
        res = [(m.program, m.what, st, out, err, to, j)]
        if not to and st == 0 and m.note_nonfinite:
            hit = nonfinite_files(d, m.note_nonfinite)
            if hit:
                notes.append(("nonfinite", "status 0 with Inf or NaN in " + ", ".join(hit)))
        if m.chain == "simulate" and st == 0:
            # The dialog's files, run by the simulator with few histories: the
            # simulator must read every file the dialog writes.
            ins = [f for f in os.listdir(d) if f.endswith(".IN")]
            if ins:
                ctl = read(os.path.join(d, ins[0]))
                mm = re.match(r"\s*\d+(.{0,14})", ctl)
                dat_name = mm.group(1).rstrip() if mm else ""
                p = os.path.join(d, dat_name)
                if dat_name and os.path.isfile(p):
                    dat = read(p)
                    try:
                        write(p, cap_histories(dat))
                    except (ValueError, IndexError):
                        pass
                    st2, out2, err2, to2, dt2, rss2, flood2 = runner.exec_one("vsk981", d, ctl, timeout)
                    dt += dt2
                    m.rss = max(m.rss, rss2)
                    j = judge("vsk981", st2, out2, err2, to2, d, history_count_small(read(p)), rss2, flood2)
                    if j and j[0] in PENDING and runner.bounds_pending:
                        notes.append((j[0], j[1]))
                        j = None
                    res.append(("vsk981 (dialog-made)", m.what, st2, out2, err2, to2, j))
                    if st2 == 1 and re.search(r"(input conversion error|end-of-file during read), unit 7", err2):
                        notes.append(("unreadable", "dialog-made run input file: " + err2.strip()))
    finally:
        undo_setup(undo)
    return d, res, notes, dt


def where(what):
    """The place a mutation changed, for telling findings apart: the record
    and field of a run input file, the layout and field of a rerun file line,
    else the kind of change."""
    m = re.search(r"record (\d+) \(line \d+\) field (\d+)", what)
    if m:
        return "record %s field %s" % m.groups()
    m = re.search(r"line \d+ (\([^)]*\)) field (\d+)", what)
    if m:
        return "rerun line %s field %s" % m.groups()
    m = re.search(r"adjacent lines (\d+) (\([^)]*\)) and \d+ (\([^)]*\)) swapped", what)
    if m:
        return "rerun swap %s %s/%s" % ("counts" if int(m.group(1)) <= 130 else "tables", m.group(2), m.group(3))
    rest = what.split(": ", 1)[-1]
    return re.sub(r"'[^']*'|\[[^]]*\]|\d+", "#", rest)[:60]


def keep(runner, m, d, res, kind, detail, outdir, program):
    sig = "%s|%s|%s" % (kind, program, detail)
    if kind != "sanitizer":
        sig += "|" + m.target + " " + (m.place or where(m.what))
    with runner.lock:
        n = runner.seen.get(sig, 0)
        runner.seen[sig] = n + 1
        if n > 0:
            return False
        idx = len(runner.findings) + 1
        folder = os.path.join(outdir, kind, "%03d-%s" % (idx, m.target))
        runner.findings.append((kind, sig, folder, m.target))
    shutil.copytree(d, folder, symlinks=True)
    with open(os.path.join(folder, "info.txt"), "w") as f:
        f.write("finding: %s\nprogram: %s\ndetail: %s\ntarget: %s\nmutation: %s\n" % (kind, program, detail,
                                                                                        m.target, m.what))
        if m.setup:
            # Hard links and inode flags are not kept by the copy: the commands make them again.
            f.write("setup (made in the run's folder after its files):\n%s\n" %
                    "\n".join("    " + c for c in setup_commands(m.setup)))
        f.write("command: cd %s && %s < %s\n" % (folder, runner.bin[m.program], m.stdin_path or "stdin.txt"))
        for prog, what, st, out, err, to, j in res:
            f.write("\n== %s: status %s%s\n-- console (end)\n%s\n-- message\n%s\n" % (
                prog, st, " (time limit)" if to else "", "\n".join(out.split("\n")[-8:]), err[-3000:]))
    return True


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default=os.path.join(SRC, "build-san"), help="sanitizer build folder")
    ap.add_argument("--seconds", type=float, default=300, help="run time of the long mode")
    ap.add_argument("--short", action="store_true", help="fixed seed and number of mutants (CI)")
    ap.add_argument("--count", type=int, default=0, help="mutants per target instead of a run time")
    ap.add_argument("--seed", type=int, default=None)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--timeout", type=float, default=10, help="time limit of one run, seconds")
    ap.add_argument("--targets", default=",".join(Targets.NAMES))
    ap.add_argument("--out", default=os.path.join(SRC, "scratch", "fuzz"), help="folder of the kept findings")
    ap.add_argument("--keep-work", action="store_true")
    ap.add_argument("--bounds", choices=("auto", "strict", "notes"), default="auto",
                    help="whether slow runs at the value bounds, Inf or NaN after status 0 there and a flooded "
                         "console are findings (strict) or notes; auto: findings when the build refuses the "
                         "probe values (lattice constant 1e5, precr 1e-38)")
    args = ap.parse_args()
    # The programs run in scratch folders of their own: name them absolutely.
    args.build = os.path.abspath(args.build)
    args.out = os.path.abspath(args.out)
    counts = {}
    if args.short:
        args.seed = 15 if args.seed is None else args.seed
        if not args.count:
            counts = dict(SHORT_COUNTS)
        args.count = args.count or 250
    if args.seed is None:
        args.seed = int(time.time())
    names = [t for t in args.targets.split(",") if t]
    for n in names:
        if n not in Targets.NAMES:
            sys.exit("unknown target " + n)
    runner = Runner(args)
    shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(args.out, exist_ok=True)
    t0 = time.time()
    targets = Targets(runner)
    if args.bounds == "auto":
        refused = targets.probe_bounds()
        runner.bounds_pending = not refused
    else:
        runner.bounds_pending = args.bounds == "notes"
    print("fuzz: seed %d, targets %s, build %s, work %s" % (args.seed, ",".join(names), args.build, runner.work))
    print("fuzz: slow runs at the bounds, Inf or NaN there after status 0 and flooded consoles are %s" %
          ("notes (the build takes the probe values)" if runner.bounds_pending else "findings"))
    # The order of the mutants: round after round over the targets, each
    # target while it has mutants left. Mutant k of a target has a generator
    # of its own: for the first eight targets seeded as the harness always
    # seeded them (the k-th round over those of them chosen), so that their
    # mutants of a seed stay what they were; for the others by name and k.
    first = [n for n in names if n in Targets.NAMES[:8]]
    if args.count:
        rounds = max([args.count] + list(counts.values()))
        schedule = [(n, r) for r in range(rounds) for n in names if r < counts.get(n, args.count)]
    else:
        schedule = None

    def generate(i):
        name, k = schedule[i] if schedule else (names[i % len(names)], i // len(names))
        if name in first:
            rng = random.Random("%d/%d" % (args.seed, k * len(first) + first.index(name)))
        else:
            rng = random.Random("%d/%s/%d" % (args.seed, name, k))
        return getattr(targets, name)(rng)

    stats = {n: [0, 0.0, 0] for n in names}
    confirmed, unconfirmed = [], []

    def job(i):
        m = generate(i)
        d, res, nts, dt = run_mutant(runner, m, args.timeout)
        return i, m, d, res, nts, dt

    total = len(schedule) if schedule else None
    deadline = t0 + args.seconds
    i_next = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        pending = set()
        while True:
            while len(pending) < args.jobs * 2 and (total is None and time.time() < deadline or
                                                    total is not None and i_next < total):
                pending.add(pool.submit(job, i_next))
                i_next += 1
            if not pending:
                break
            done, pending = concurrent.futures.wait(pending, return_when=concurrent.futures.FIRST_COMPLETED)
            for fut in done:
                i, m, d, res, nts, dt = fut.result()
                stats[m.target][0] += 1
                stats[m.target][1] += dt
                stats[m.target][2] = max(stats[m.target][2], m.rss)
                for prog, what, st, out, err, to, j in res:
                    if j:
                        kind, detail = j
                        if args.short:
                            # A finding counts only when the same input, run again in a
                            # fresh folder with a six times longer time limit, gives it again.
                            d2, res2, _, _ = run_mutant(runner, m, args.timeout * 6)
                            shutil.rmtree(d2, ignore_errors=True)
                            if not any(r2[0] == prog and r2[6] and r2[6][0] == kind for r2 in res2):
                                unconfirmed.append((kind, detail, m.what))
                                continue
                        if keep(runner, m, d, res, kind, detail, args.out, prog):
                            print("  %s [%s] %s: %s\n      %s" % (kind, m.target, prog, detail, m.what))
                            confirmed.append((kind, prog, detail))
                for kind, detail in nts:
                    if keep(runner, m, d, res, "note-" + kind, detail[:200] if kind == "unreadable" else "",
                            args.out, m.program):
                        print("  note-%s [%s]: %s\n      %s" % (kind, m.target, detail[:120], m.what))
                shutil.rmtree(d, ignore_errors=True)

    elapsed = time.time() - t0
    print("fuzz: %.0f s, %d executions" % (elapsed, sum(s[0] for s in stats.values())))
    for n in names:
        c, t, _ = stats[n]
        print("  %-10s %6d mutants, %.2f s per run, largest resident size %d MB" % (
            n, c, t / c if c else 0.0, stats[n][2] >> 10))
    kinds = {}
    for kind, sig, folder, target in runner.findings:
        kinds.setdefault(kind, 0)
        kinds[kind] += 1
    print("distinct findings: %s" % (", ".join("%s %d" % kv for kv in sorted(kinds.items())) or "none"))
    for kind, sig, folder, target in runner.findings:
        print("  %s  (%d inputs)  %s" % (sig, runner.seen[sig], folder))
    if unconfirmed:
        print("not reproduced on a second run (not counted): %d" % len(unconfirmed))
        for kind, detail, what in unconfirmed:
            print("  %s: %s\n      %s" % (kind, detail, what))
    with open(os.path.join(args.out, "summary.txt"), "w") as f:
        f.write("seed %d, %.0f s, %d executions\n" % (args.seed, elapsed, sum(s[0] for s in stats.values())))
        for n in names:
            f.write("%s %d\n" % (n, stats[n][0]))
        for kind, sig, folder, target in runner.findings:
            f.write("%s\t%d\t%s\n" % (sig, runner.seen[sig], folder))
    if not args.keep_work:
        shutil.rmtree(runner.work, ignore_errors=True)
    failures = [f for f in runner.findings if not f[0].startswith("note-")]
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
