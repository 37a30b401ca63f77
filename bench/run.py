#!/usr/bin/env python3
"""Benchmarks of the whole program against Info-ZIP and 7-Zip (see bench/README.md).

Generates a seeded data set, prepares the program's configuration on disk, and runs every
scenario for ours and the peers in turn (a warm-up, then ours, Info-ZIP, 7-Zip, ours, ...),
printing medians, the ratios ours/peer of the medians and the peak memory.
"""
import argparse
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import time
import zipfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SIZES = {
    # files, folders, large files (MiB each), other data (MiB), folder of the update scenario (MiB)
    "small": dict(files=400, folders=10, large=[4, 4], other=12, big=24),
    "full": dict(files=5000, folders=50, large=[110, 110, 105], other=300, big=1000),
}
PEERS = ["zip", "7z"]


def sh(cmd, **kw):
    return subprocess.run(cmd, shell=isinstance(cmd, str), check=True, **kw)


# ---------------------------------------------------------------- data set
WORDS = ("der die das und zu den mit von ist nicht sich des auf für im dem eine als auch "
         "backup archive folder value return int const void struct class public private "
         "static if else for while break continue namespace include define Rechnung Kunde "
         "Betrag Datum Bericht Projekt Termin Angebot Summe Seite Kapitel Abschnitt").split()


def corpus(rng, size):
    out, n = [], 0
    while n < size:
        line = " ".join(rng.choice(WORDS) for _ in range(rng.randint(4, 14)))
        if rng.random() < 0.3:
            line = "    " + line.replace(" ", "_", 2) + f"({rng.randint(0, 9999)});"
        out.append(line)
        n += len(line) + 1
    return ("\n".join(out) + "\n").encode()


def text_bytes(rng, text, size):
    parts, n = [], 0
    while n < size:
        start = rng.randrange(0, len(text) - 4096)
        piece = text[start:start + rng.randint(512, 4096)]
        parts.append(piece + str(rng.random()).encode())
        n += len(parts[-1])
    return b"".join(parts)[:size]


def office_bytes(rng, text, size):
    # Text runs between records of small numbers and zero padding, as old office formats hold.
    parts, n = [], 0
    while n < size:
        parts.append(text_bytes(rng, text, rng.randint(200, 2000)))
        parts.append(bytes(rng.choice((0, 0, 0, 1, 2, 255)) for _ in range(rng.randint(64, 512))))
        parts.append(b"\0" * rng.randint(0, 1024))
        n += sum(map(len, parts[-3:]))
    return b"".join(parts)[:size]


def write_file(path, data_size, kind, rng, text):
    with open(path, "wb") as f:
        left = data_size
        while left > 0:
            chunk = min(left, 8 << 20)
            if kind == "random":
                f.write(rng.randbytes(chunk))
            elif kind == "office":
                f.write(office_bytes(rng, text, chunk))
            else:
                f.write(text_bytes(rng, text, chunk))
            left -= chunk


def generate(data, big, size, seed):
    marker = data / ".complete"
    if marker.exists() and marker.read_text() == f"{size} {seed}":
        return
    shutil.rmtree(data, ignore_errors=True)
    shutil.rmtree(big, ignore_errors=True)
    p = SIZES[size]
    rng = random.Random(seed)
    text = corpus(rng, 1 << 20)
    folders = [data / f"Ordner{i:02d}" for i in range(p["folders"])]
    for f in folders:
        f.mkdir(parents=True)
    per_folder = p["files"] // p["folders"]
    large = p["large"]
    other_files = p["files"] - len(large)
    mid_files = other_files * 2 // 5
    mid_size = (p["other"] << 20) // mid_files
    kinds = [("txt", "text"), ("cpp", "text"), ("doc", "office"), ("xls", "office"),
             ("jpg", "random"), ("zip", "random")]
    n = 0
    for i, folder in enumerate(folders):
        for j in range(per_folder):
            if j == 0 and i < len(large):
                ext, kind = [("log", "text"), ("zip", "random"), ("pst", "office")][i % 3]
                write_file(folder / f"gross{i}.{ext}", large[i] << 20, kind, rng, text)
            elif n % 5 < 2:
                ext, kind = rng.choice(kinds)
                write_file(folder / f"datei{j:03d}.{ext}", rng.randint(mid_size // 4, mid_size * 7 // 4),
                           kind, rng, text)
            else:
                ext, kind = rng.choice(kinds[:4] + kinds[:4] + kinds[4:])
                write_file(folder / f"klein{j:03d}.{ext}", rng.randint(50, 4000), kind, rng, text)
            n += 1
    big.mkdir(parents=True)
    for j in range(max(1, p["big"] // 125)):
        write_file(big / f"film{j}.jpg", min(125, p["big"]) << 20, "random", rng, text)
    for j in range(100):
        write_file(big / f"notiz{j:03d}.txt", rng.randint(100, 4000), "text", rng, text)
    marker.write_text(f"{size} {seed}")


def eightfold(big, big8):
    """The update folder eight times as large: its films linked eight times (no disk space
    for the data; the archive is eight times as large)."""
    if big8.is_dir() and sum(1 for _ in big8.iterdir()) == 8 * sum(1 for _ in big.glob("film*")) + 100:
        return
    shutil.rmtree(big8, ignore_errors=True)
    big8.mkdir(parents=True)
    for f in sorted(big.iterdir()):
        if f.name.startswith("film"):
            for k in range(8):
                os.link(f, big8 / f"{f.stem}_{k}{f.suffix}")
        else:
            shutil.copy2(f, big8 / f.name)


def data_folders(data):
    return sorted(p for p in data.iterdir() if p.is_dir())


# ---------------------------------------------------------------- measuring
class Measure:
    def __init__(self, work):
        self.timefile = work / "time.txt"

    def run(self, cmd, env=None):
        """Runs cmd (a list) under /usr/bin/time -v; returns (seconds, peak MiB)."""
        start = time.perf_counter()
        r = subprocess.run(["/usr/bin/time", "-v", "-o", str(self.timefile)] + cmd, env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        seconds = time.perf_counter() - start
        if r.returncode != 0:
            sys.exit(f"failed ({r.returncode}): {' '.join(cmd)}\n{r.stderr.decode(errors='replace')[-2000:]}")
        kib = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", self.timefile.read_text()).group(1))
        return seconds, kib / 1024


def script(path, lines):
    path.write_text("set -e\n" + "\n".join(lines) + "\n")
    return ["sh", str(path)]


def ready_peers(states):
    """The peers whose first backup made archives in states (7-Zip may be left out)."""
    return [p for p in PEERS if (states / p).is_dir()]


def stored_name(path):
    """The name an archive entry has for path: the path below the root."""
    return str(Path(path).resolve().relative_to("/"))


def q(p):
    return "'" + str(p).replace("'", "'\\''") + "'"


class Bench:
    def __init__(self, args):
        self.args = args
        self.work = Path(args.work).resolve()
        self.data = self.work / "daten"
        self.big = self.work / "gross" / "Film"
        self.big8 = self.work / "gross8" / "Film8"
        self.bin = ROOT / "build" / "bin" / "qibarchiver"
        self.tool = ROOT / "build" / "bin" / "qib_bench_tool"
        self.m = Measure(self.work)
        self.rows = []

    # --- our configuration
    def env(self, state):
        e = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        e.update(HOME=str(state / "home"), XDG_CONFIG_HOME=str(state / "xdg"),
                 XDG_RUNTIME_DIR=str(state / "laufzeit"), QIB_PROGRAMMORDNER=str(state / "programm") + "/",
                 QIB_SHUTDOWN_LOG=str(state / "shutdown.log"))
        return e

    def prepare_state(self, state, level, folders):
        shutil.rmtree(state, ignore_errors=True)
        for d in ("home", "xdg", "laufzeit", "programm", "ziel", "basis"):
            (state / d).mkdir(parents=True)
        os.chmod(state / "laufzeit", 0o700)
        sh([str(self.tool), "einrichten", str(state / "ziel") + "/", str(state / "basis") + "/", str(level)]
           + [str(f) for f in folders], env=self.env(state), stdout=subprocess.DEVNULL)

    def copy_state(self, src, dst):
        shutil.rmtree(dst, ignore_errors=True)
        dst.parent.mkdir(parents=True, exist_ok=True)
        sh(["cp", "-a", "--reflink=auto", str(src), str(dst)])

    def ours_archive(self, state):
        return [str(self.bin), "/archive"], self.env(state)

    # --- pairs
    def scenario(self, name, runs, note="", before=None, limited=None):
        """runs: {tool: callable returning (cmd, env)}; before(tool) is untimed set-up.
        limited: {tool: rounds} for a peer too slow for every round: it runs in that many
        counted rounds only, without a warm-up."""
        limited = limited or {}
        order = ["ours"] + [p for p in PEERS if p in runs]
        times = {t: [] for t in order}
        peaks = {t: 0.0 for t in order}
        for i in range(self.args.pairs + 1):
            for t in order:
                if t in limited and not 1 <= i <= limited[t]:
                    continue
                if before:
                    before(t)
                # The set-up's copies are written out first: a run that syncs would otherwise
                # also wait for the writeback of a state it did not make.
                os.sync()
                cmd, env = runs[t]()
                s, mib = self.m.run(cmd, env)
                if i > 0:  # the first round is the warm-up
                    times[t].append(s)
                peaks[t] = max(peaks[t], mib)
        med = {t: statistics.median(v) for t, v in times.items()}
        self.rows.append((name, med, peaks, note))
        self.print_row(self.rows[-1])

    def print_row(self, row):
        name, med, peaks, note = row
        cells = [f"{name:<28}", f"{med['ours']:8.3f}"]
        for p in PEERS:
            if p in med:
                cells += [f"{med[p]:8.3f}", f"{med['ours'] / med[p]:6.2f}"]
            else:
                cells += [f"{'-':>8}", f"{'-':>6}"]
        cells += [f"{peaks[t]:7.1f}" if t in peaks else f"{'-':>7}" for t in ["ours"] + PEERS]
        print(" ".join(cells) + (f"  {note}" if note else ""), flush=True)

    def header(self):
        print(f"{'scenario':<28} {'ours s':>8} {'zip s':>8} {'÷zip':>6} {'7z s':>8} {'÷7z':>6} "
              f"{'MiB our':>7} {'MiB zip':>7} {'MiB 7z':>7}", flush=True)

    # --- peers: one archive per folder, without recursion. They store the names ours stores
    # (the path below the root, "tmp/.../Ordner07/datei.txt"), so that archive sizes compare
    # the compression and not the length of the names.
    def peer_backup(self, tool, level, folders, target, update=False):
        lines = []
        for f in folders:
            arc = q(target / (f.name + ".zip"))
            files = q(stored_name(f)) + "/*"
            if tool == "zip":
                lines.append(f"cd / && zip -q {'-u ' if update else ''}-{level} {arc} -- {files} || [ $? -eq 12 ]")
            else:
                lines.append(f"cd / && 7z {'u' if update else 'a'} -tzip -mx={level} -bd -bso0 -bsp0 {arc} -- {files}")
        return script(self.work / f"{tool}.sh", lines), None

    def sizes(self, target):
        return sum(p.stat().st_size for p in Path(target).rglob("*.zip"))

    # ---------------------------------------------------------------- scenarios
    def first_backup(self, level, folders):
        states = self.work / f"stufe{level}"
        # The configuration names its own folders: it is prepared in place and put back from a
        # copy before each run.
        self.prepare_state(states / "ours", level, folders)
        self.copy_state(states / "ours", states / "vorlage")
        peer_targets = {p: states / p for p in PEERS}

        def before(t):
            if t == "ours":
                self.copy_state(states / "vorlage", states / "ours")
            else:
                shutil.rmtree(peer_targets[t], ignore_errors=True)
                peer_targets[t].mkdir(parents=True)
        runs = {"ours": lambda: self.ours_archive(states / "ours")}
        for p in PEERS:
            runs[p] = lambda p=p: self.peer_backup(p, level, folders, peer_targets[p])
        rounds = self.args.slow_rounds
        if self.args.size == "small" and level == 9:
            rounds = 0  # 7-Zip's level 9 alone would take 20 s of the smoke run
        if rounds == 0:
            del runs["7z"]
            shutil.rmtree(peer_targets["7z"], ignore_errors=True)  # the later scenarios leave it out
        limited = {"7z": rounds} if 0 < rounds < self.args.pairs else None
        note = "7z: left out" if rounds == 0 else f"7z: {rounds} round(s)" if limited else ""
        self.scenario(f"first backup, level {level}", runs, before=before, limited=limited, note=note)
        size = {t: self.sizes(states / t / "ziel" if t == "ours" else peer_targets[t]) for t in ["ours"] + PEERS}
        note = "archive size ÷zip %.4f ÷7z %s (ours %.1f MiB)" % (
            size["ours"] / size["zip"], "%.4f" % (size["ours"] / size["7z"]) if "7z" in runs else "-",
            size["ours"] / 2**20)
        print(f"{'':<28} {note}", flush=True)
        self.rows.append((f"  archive size, level {level}", None, None, note))
        return states

    def no_change(self, states, folders):
        runs = {"ours": lambda: self.ours_archive(states / "ours")}
        for p in ready_peers(states):
            runs[p] = lambda p=p: self.peer_backup(p, 6, folders, states / p, update=True)
        read = self.data_bytes_read(states / "ours")
        self.scenario("no-change run", runs, note=f"ours read {read} bytes of file data")

    def data_bytes_read(self, state):
        """The bytes our no-change run reads from files below the data folder (strace)."""
        log = self.work / "strace.txt"
        cmd, env = self.ours_archive(state)
        sh(["strace", "-f", "-y", "-e", "trace=read,pread64,readv,preadv,preadv2,mmap,copy_file_range,sendfile",
            "-o", str(log)] + cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        total = 0
        prefix = "<" + str(self.data)
        for line in log.read_text(errors="replace").splitlines():
            m = re.search(r"\((\d+)(<[^>]*>)", line)
            r = re.search(r"= (\d+)$", line)
            if m and r and m.group(2).startswith(prefix) and "mmap" not in line:
                total += int(r.group(1))
            elif "mmap" in line and prefix in line:
                total += 1  # a mapping of a data file: reported as non-zero
        return total

    def changed_file(self, folder, name, peers, state_dir):
        """One small file of folder rewritten before each run; returns our state."""
        self.prepare_state(state_dir / "ours", 6, [folder])
        targets = {p: state_dir / p for p in peers}
        for p in peers:
            shutil.rmtree(targets[p], ignore_errors=True)
            targets[p].mkdir(parents=True)
            sh(self.peer_backup(p, 6, [folder], targets[p])[0])
        sh(self.ours_archive(state_dir / "ours")[0], env=self.env(state_dir / "ours"), stderr=subprocess.DEVNULL)
        counter = [0]

        def before(_t):
            counter[0] += 1
            changed = folder / "notiz000.txt"
            changed.write_text(f"geändert {counter[0]}\n" * 20)
            # Zip entries keep times in 2-second steps: each change gets a time of its own, or
            # a fast round would look unchanged to zip -u.
            stamp = time.time() + 4 * counter[0]
            os.utime(changed, (stamp, stamp))
        runs = {"ours": lambda: self.ours_archive(state_dir / "ours")}
        for p in peers:
            runs[p] = lambda p=p: self.peer_backup(p, 6, [folder], targets[p], update=True)
        mib = self.sizes(state_dir / "ours" / "ziel") / 2**20
        note = f"archive {mib:.0f} MiB"
        if "zip" in peers:
            # The free space an update needs: what it writes into the target folder (new
            # entries, journal, central directory; the peer a whole new archive).
            written = {}
            for t in ("ours", "zip"):
                before(t)
                cmd, env = runs[t]()
                written[t] = self.bytes_written(cmd, env, state_dir / t) / 2**20
            note += f"; written to the target: ours {written['ours']:.2f} MiB, zip {written['zip']:.0f} MiB"
        self.scenario(name, runs, note=note, before=before)
        return state_dir / "ours"

    def bytes_written(self, cmd, env, target):
        """The bytes cmd writes into files below target (strace)."""
        log = self.work / "strace.txt"
        sh(["strace", "-f", "-y", "-e", "trace=write,pwrite64,writev,pwritev,copy_file_range,sendfile",
            "-o", str(log)] + cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        total = 0
        prefix = str(target.resolve())
        for line in log.read_text(errors="replace").splitlines():
            r = re.search(r"= (\d+)$", line)
            # copy_file_range(in<src>, off, out<dst>, ...): the destination is the third path
            paths = re.findall(r"<([^>]*)>", line)
            dest = paths[-1] if "copy_file_range" in line and paths else (paths[0] if paths else "")
            if r and dest.startswith(prefix):
                total += int(r.group(1))
        return total

    def callback_gap(self, state):
        """The longest time without a callback: an update in place of the large archive, and
        a cleanup of three eighths of it, which compacts it by a copy."""
        bench = ROOT / "build" / "bin" / "ziplib_bench"
        source = next((state / "ziel").glob("*.zip"))
        arc = self.work / "luecke.zip"
        sh(["cp", "--reflink=auto", str(source), str(arc)])
        folder = self.big8
        changed = folder / "notiz001.txt"
        changed.write_text("geändert\n" * 50)
        stamp = time.time() + 3600
        os.utime(changed, (stamp, stamp))
        add = subprocess.run([str(bench), "--gap-add", str(arc), str(folder)], capture_output=True, text=True,
                             check=True).stdout.split()
        with zipfile.ZipFile(arc) as z:
            films = [i.filename for i in z.infolist() if "/film" in i.filename]
        gone = films[: max(1, len(films) * 3 // 8)]
        delete = subprocess.run([str(bench), "--gap-delete", str(arc)] + gone, capture_output=True, text=True,
                                check=True).stdout.split()
        mib = source.stat().st_size / 2**20
        note = (f"longest gap between callbacks, {mib:.0f} MiB archive: update in place {float(add[1]):.3f} s "
                f"({add[3]} calls), cleanup compacting by a copy {float(delete[1]):.3f} s ({delete[3]} calls)"
                f" (goal <= 0.1 s)")
        print(note, flush=True)
        self.rows.append(("  callback gap", None, None, note))
        arc.unlink()

    def restore(self, states, folders):
        base = states / "ours" / "basis"
        out = self.work / "wiederhergestellt"

        def before(t):
            for d in (base, out):
                shutil.rmtree(d, ignore_errors=True)
                d.mkdir(parents=True)
        runs = {"ours": lambda: ([str(self.tool), "wiederherstellen"], self.env(states / "ours"))}
        for p in ready_peers(states):
            def peer(p=p):
                lines = []
                for f in folders:
                    arc = q(states / p / (f.name + ".zip"))
                    if p == "zip":
                        lines.append(f"unzip -q -o {arc} -d {q(out / f.name)}")
                    else:
                        lines.append(f"7z x -y -bd -bso0 -bsp0 -o{q(out / f.name)} {arc}")
                return script(self.work / f"{p}.sh", lines), None
            runs[p] = peer
        self.scenario("restore", runs, before=before)

    def cleanup(self, states, folders):
        rng = random.Random(self.args.seed + 1)
        files = sorted(p for f in folders for p in f.iterdir() if p.is_file())
        gone = sorted(rng.sample(files, len(files) // 10))
        aside = self.work / "beiseite"
        shutil.rmtree(aside, ignore_errors=True)
        for p in gone:
            (aside / p.parent.name).mkdir(parents=True, exist_ok=True)
            p.rename(aside / p.parent.name / p.name)
        try:
            snapshot = self.work / "aufraeumen"
            self.copy_state(states / "ours", snapshot / "ours")

            def before(t):
                self.copy_state(snapshot / t, states / t) if t == "ours" else \
                    self.copy_state(states / t, snapshot / t)
            runs = {"ours": lambda: ([str(self.tool), "aufraeumen"], self.env(states / "ours"))}
            by_folder = {}
            for p in gone:
                by_folder.setdefault(p.parent.name, []).append(p.name)
            for peer in ready_peers(states):
                def run_peer(peer=peer):
                    verb = "zip -q -d" if peer == "zip" else "7z d -tzip -bd -bso0 -bsp0"
                    lines = [f"{verb} {q(snapshot / peer / (f + '.zip'))} " +
                             " ".join(q(stored_name(self.data / f / n)) for n in names)
                             for f, names in sorted(by_folder.items())]
                    return script(self.work / f"{peer}.sh", lines), None
                runs[peer] = run_peer
            self.scenario("cleanup (10% deleted)", runs, note=f"{len(gone)} files deleted", before=before)
        finally:
            for p in gone:
                (aside / p.parent.name / p.name).rename(p)

    def directory(self):
        arc = self.work / "verzeichnis100000.zip"
        if not arc.exists():
            with zipfile.ZipFile(arc, "w", allowZip64=True) as z:
                for i in range(100_000):
                    z.writestr(f"Daten/Ordner{i // 100}/Datei{i}.txt", b"")
        inner = []

        def ours():
            return [str(self.tool), "verzeichnis", str(arc)], None
        runs = {"ours": ours,
                "zip": lambda: (["sh", "-c", f"unzip -Z1 {q(arc)} >/dev/null"], None),
                "7z": lambda: (["sh", "-c", f"7z l {q(arc)} >/dev/null"], None)}
        for _ in range(self.args.pairs):
            out = subprocess.run(ours()[0], capture_output=True, text=True, check=True).stdout.split()
            inner.append(float(out[1]))
        self.scenario("100,000-entry directory", runs,
                      note=f"ours in-process read {statistics.median(inner):.3f} s (goal < 0.2 s)")

    def verification(self, folders):
        """A first backup at level 6 with the check after writing (Pruefen=1: every written
        entry synced, dropped from the page cache and tested) against one without; ours only,
        as the peers have no such step."""
        states = self.work / "pruefen"
        variants = {"without": b"0", "with": b"1"}
        for name, value in variants.items():
            self.prepare_state(states / name, 6, folders)
            ini = states / name / "programm" / "user.ini"
            text = ini.read_bytes()
            assert b"Pruefen=0" in text
            ini.write_bytes(text.replace(b"Pruefen=0", b"Pruefen=" + value))
            self.copy_state(states / name, states / f"{name}_vorlage")
        times = {n: [] for n in variants}
        peaks = {n: 0.0 for n in variants}
        for i in range(self.args.pairs + 1):
            for n in variants:
                self.copy_state(states / f"{n}_vorlage", states / n)
                cmd, env = self.ours_archive(states / n)
                s, mib = self.m.run(cmd, env)
                if i > 0:  # the first round is the warm-up
                    times[n].append(s)
                peaks[n] = max(peaks[n], mib)
        med = {n: statistics.median(v) for n, v in times.items()}
        note = (f"first backup, level 6, check after writing: without {med['without']:.3f} s, "
                f"with {med['with']:.3f} s = {med['with'] / med['without']:.2f} times "
                f"(peak {peaks['without']:.1f} / {peaks['with']:.1f} MiB)")
        print(note, flush=True)
        self.rows.append(("  check after writing", None, None, note))

    def settings(self):
        f = self.work / "einstellungen_100000.dat"
        results = []
        for _ in range(self.args.pairs):
            out = subprocess.run([str(self.tool), "einstellungen", "100000", str(f)],
                                 capture_output=True, text=True, check=True).stdout.split()
            results.append((float(out[0]), float(out[1])))
        save = statistics.median(r[0] for r in results)
        load = statistics.median(r[1] for r in results)
        note = f"100,000-node settings file: save {save:.3f} s + load {load:.3f} s = {save + load:.3f} s (goal < 0.5 s)"
        print(note, flush=True)
        self.rows.append(("  settings file", None, None, note))

    def main(self):
        self.work.mkdir(parents=True, exist_ok=True)
        t0 = time.time()
        generate(self.data, self.big, self.args.size, self.args.seed)
        folders = data_folders(self.data)
        total = sum(p.stat().st_size for f in folders for p in f.iterdir())
        nfiles = sum(1 for f in folders for _ in f.iterdir())
        print(f"data set: {nfiles} files, {len(folders)} folders, {total / 2**20:.0f} MiB "
              f"(+ {sum(p.stat().st_size for p in self.big.iterdir()) / 2**20:.0f} MiB update folder), "
              f"ready in {time.time() - t0:.0f} s; {self.args.pairs} rounds after a warm-up", flush=True)
        self.header()
        wanted = set(self.args.only.split(",")) if self.args.only else None

        def want(n):
            return wanted is None or n in wanted
        states6 = None
        if want("first6") or want("nochange") or want("restore") or want("cleanup"):
            states6 = self.first_backup(6, folders)
        if want("nochange"):
            self.no_change(states6, folders)
        if want("changed"):
            self.changed_file(self.big, "one changed file", PEERS, self.work / "gross_zustand")
        if want("changed8") or want("gap"):
            eightfold(self.big, self.big8)
            state8 = self.changed_file(self.big8, "one changed file, 8x", ["zip"], self.work / "gross8_zustand")
            if want("gap"):
                self.callback_gap(state8)
        if want("restore"):
            self.restore(states6, folders)
        if want("cleanup"):
            self.cleanup(states6, folders)
        if want("directory"):
            self.directory()
        if want("settings"):
            self.settings()
        if want("verify"):
            self.verification(folders)
        if want("first9"):
            self.first_backup(9, folders)
        print(f"total {time.time() - t0:.0f} s", flush=True)


def parse():
    a = argparse.ArgumentParser(description=__doc__)
    a.add_argument("--size", choices=SIZES, default="full")
    a.add_argument("--pairs", type=int, help="rounds after the warm-up (default 5; 1 for --size small)")
    a.add_argument("--slow-rounds", type=int, default=99,
                   help="rounds of 7-Zip in the first backups, 0: left out (it compresses at "
                        "1 to 5 MB/s here; default: every round)")
    a.add_argument("--seed", type=int, default=9)
    a.add_argument("--work", default=os.environ.get("QIB_BENCH_DIR", "/tmp/qib-bench"))
    a.add_argument("--only", help="comma-separated: first6,first9,nochange,changed,changed8,gap,restore,cleanup,"
                                  "directory,settings,verify")
    args = a.parse_args()
    if args.pairs is None:
        args.pairs = 1 if args.size == "small" else 5
    return args


if __name__ == "__main__":
    Bench(parse()).main()
