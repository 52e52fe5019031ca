#!/usr/bin/python3
"""Runs every benchmark of the program and prints one table: figure, ours, its peer or floor
measured in the same run, the ratio ours/peer, and the goal. Each figure is the median of
several runs; a figure that takes long gets fewer runs (at least one) so the whole stays within
its time. Nothing here fails on a figure: a run that fails shows as "failed".

Usage: run_bench.py <build-dir> <scratch-folder>   (scripts/bench.sh builds and calls it)
"""
import os
import platform
import shutil
import statistics
import subprocess
import sys
import time

BUILD = sys.argv[1]
SCRATCH = sys.argv[2]
BIN = os.path.join(BUILD, "bin")
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RUN_TIMEOUT = 600  # seconds for any one process


def parse(line):
    """key=value pairs; the numeric ones (a window size such as 1920x1080 is left out)."""
    figures = {}
    for key, value in (pair.split("=", 1) for pair in line.split() if "=" in pair):
        try:
            figures[key] = float(value)
        except ValueError:
            pass
    return figures


def run_once(command, env=None):
    """One process; its last output line as a dict of numbers, or None when it failed."""
    command = [str(part) for part in command]
    env = dict(os.environ, **(env or {}))
    env["VX_BENCH_SPAWNED_MS"] = "%.3f" % (time.monotonic() * 1000)
    try:
        done = subprocess.run(command, capture_output=True, text=True, timeout=RUN_TIMEOUT, env=env)
    except subprocess.TimeoutExpired:
        print("  (timed out: %s)" % " ".join(command), file=sys.stderr)
        return None
    lines = [line for line in done.stdout.splitlines() if "=" in line]
    if done.returncode != 0 or not lines:
        print("  (failed: %s: %s)" % (" ".join(command), done.stderr.strip()[-300:]), file=sys.stderr)
        return None
    return parse(lines[-1])


def runs(command, most=3, budget=30.0):
    """Up to `most` runs, fewer once `budget` seconds are spent; the median of every key."""
    results = []
    start = time.monotonic()
    while len(results) < most:
        result = run_once(command)
        if result is None:
            break
        results.append(result)
        if time.monotonic() - start > budget:
            break
    if not results:
        return None
    return {key: statistics.median(r[key] for r in results) for key in results[0]} | {"runs": len(results)}


def get(result, key, scale=1.0):
    return None if result is None or key not in result else result[key] * scale


ROWS = []


def row(figure, ours, peer, peer_name, unit, goal="", ours_runs=None):
    ratio = "" if ours is None or not peer else "%.3g" % (ours / peer)
    fmt = lambda v: "failed" if v is None else ("%.3g" % v if v < 1000 else "%.0f" % v)
    runs_note = "" if ours_runs is None else " (%d)" % ours_runs
    ROWS.append((figure, fmt(ours) + " " + unit + runs_note,
                 ("%s %s (%s)" % (fmt(peer), unit, peer_name)) if peer_name else "", ratio, goal))
    print("  %s: %s" % (figure, ROWS[-1][1]), file=sys.stderr, flush=True)


def gui(*args):
    return [os.path.join(BIN, "bench_gui")] + [str(a) for a in args]


def machine():
    cpu = platform.processor()
    try:
        with open("/proc/cpuinfo") as info:
            cpu = next(line.split(":", 1)[1].strip() for line in info if line.startswith("model name"))
    except (OSError, StopIteration):
        pass
    return cpu


def writer_rows():
    tools = {
        "xlwt": ["/usr/bin/python3", os.path.join(ROOT, "bench/xls/peer_xlwt.py")],
        "Spreadsheet::WriteExcel": ["/usr/bin/perl", os.path.join(ROOT, "bench/xls/peer_writeexcel.pl")],
        "libxlsxwriter constant_memory": [os.path.join(BUILD, "bench/xls/bench_peer_xlsxwriter")],
    }
    ours_tool = [os.path.join(BUILD, "bench/xls/bench_xls_write")]
    rows = 10000
    for kind, speed_goal in (("typical", "≤ 0.05 of xlwt (20× faster)"), ("distinct", "≤ 0.10 of xlwt (10× faster)")):
        target = os.path.join(SCRATCH, "ours.xls")
        ours = runs(ours_tool + [kind, rows, target], most=5)
        peers = {}
        for name, tool in tools.items():
            if shutil.which(tool[0]) or os.path.exists(tool[0]):
                suffix = ".xlsx" if "xlsx" in name else ".xls"
                peers[name] = runs(tool + [kind, rows, os.path.join(SCRATCH, "peer" + suffix)], most=3, budget=12)
        per_cell = lambda r: None if r is None else r["seconds"] / r["cells"] * 1e6
        for name, peer in peers.items():
            row("writer, %s sheet %d×34: time per cell" % (kind, rows), per_cell(ours), per_cell(peer), name, "µs",
                speed_goal if name == "xlwt" else "", get(ours, "runs"))
        ratio = lambda r: None if r is None else r["peak_bytes"] / r["file_bytes"]
        row("writer, %s sheet %d×34: peak memory ÷ file size" % (kind, rows), ratio(ours),
            ratio(peers.get("xlwt")), "xlwt", "×", "≤ 1.5")
        big = runs(ours_tool + [kind, 65535, target], most=3)
        row("writer, %s sheet 65,535×34: peak memory ÷ file size" % kind, ratio(big), None, "", "×", "≤ 1.5")
        if os.path.exists(target):
            os.remove(target)


def command_line_rows(host):
    """The command line's download beside `host` (the minimal host's download of the same records)
    and the wire floor, and its .xlsx of the largest table beside libxlsxwriter alone and our .xls
    writer."""
    download_tool = os.path.join(BUILD, "bench/cli/bench_cli_download")
    # The command line also identifies the meter first: five reports the read does not count.
    floor = None if host is None else host["floor_seconds"] + 0.005
    target = os.path.join(SCRATCH, "cli.xlsx")
    times = []
    for _ in range(3):
        start = time.monotonic()
        done = subprocess.run([download_tool, "--one", target], capture_output=True, timeout=RUN_TIMEOUT)
        if done.returncode != 0:
            break
        times.append(time.monotonic() - start)
    ours = statistics.median(times) if times else None
    row("command line: download 1,000 family-4 records at 1 ms/report to .xlsx, whole process", ours,
        get(host, "seconds"), "minimal host", "s", "", len(times) or None)
    row("  the same, the meter's wire floor (+ 5 identification reports)", ours, floor, "wire floor", "s",
        "≤ 1.03 × floor")

    xlsx_tool = os.path.join(BUILD, "bench/cli/bench_cli_xlsx")
    writers = {}
    for mode, suffix in (("ours-xlsx", ".xlsx"), ("lxw-constant-memory", ".xlsx"), ("ours-xls", ".xls")):
        writers[mode] = runs([xlsx_tool, "--one", mode, os.path.join(SCRATCH, "big" + suffix)], most=3, budget=30)
    mib = lambda r: None if r is None else r["peak_kib"] / 1024
    for peer, name in (("lxw-constant-memory", "libxlsxwriter constant_memory"), ("ours-xls", "our .xls writer")):
        row(".xlsx of 65,535×34 cells: time", get(writers["ours-xlsx"], "seconds"), get(writers[peer], "seconds"),
            name, "s", "", get(writers["ours-xlsx"], "runs"))
        row(".xlsx of 65,535×34 cells: peak memory above the table", mib(writers["ours-xlsx"]), mib(writers[peer]),
            name, "MiB")
    for path in (target,) + tuple(os.path.join(SCRATCH, "big" + s) for s in (".xlsx", ".xls")):
        if os.path.exists(path):
            os.remove(path)


def host_rows():
    """The host's own cost per 256-byte block at zero latency, beside the minimal host's on the same
    download, and the CRC of one block."""
    records = 20000
    ours = runs([os.path.join(BUILD, "bench/comm/bench_comm_exchange"), "blocks", records], most=3, budget=20)
    host = runs([os.path.join(BUILD, "bench/comm/bench_minimal_host"), 4, records, 0], most=3, budget=20)
    blocks = get(host, "blocks")
    per_block = lambda r: None if r is None or not blocks else r["seconds"] / blocks * 1e6
    row("host cost per 256-byte block at zero latency (%d family-4 records)" % records, per_block(ours),
        per_block(host), "minimal host", "µs", "≤ 1.5 × minimal host", get(ours, "runs"))
    row("  CRC of one 256-byte block", get(ours, "crc_block_us"), per_block(host), "minimal host, whole block",
        "µs")


def million_rows():
    """A million records: the window, the spectral dialog and the command line, with the meter
    at zero latency."""
    million = 1000000
    raw_bytes = 196 + 16  # a family-4 record and its name slot as the meter keeps them
    window = runs(gui("read", 4, million, 0), most=1)
    row("window, 10⁶ family-4 records: last reply → rows painted", get(window, "result_ms", 1e-3), None, "", "s",
        "≤ 2", get(window, "runs"))
    row("window, 10⁶ records: longest GUI-thread freeze, press Read → painted", get(window, "gap_ms"),
        get(window, "idle_gap_ms"), "same heartbeat, idle window", "ms", "≤ 100")
    per_record = None if window is None else window["memory_mib"] * 1048576 / million
    row("window, 10⁶ records: memory per record kept", per_record, raw_bytes, "raw record and name", "B",
        "≤ 400")
    for count in (100000, million):
        spectrum = runs(gui("spectrum", count), most=1)
        row("spectral dialog, %s curves → table and chart painted" % ("10⁵" if count < million else "10⁶"),
            get(spectrum, "result_ms", 1e-3), None, "", "s", "≤ 0.5" if count < million else "≤ 4",
            get(spectrum, "runs"))
        row("  the same: longest GUI-thread freeze", get(spectrum, "gap_ms"), None, "", "ms", "≤ 100")
    tool = os.path.join(BUILD, "bench/cli/bench_cli_download")
    for suffix in ("csv", "xlsx", "json"):
        target = os.path.join(SCRATCH, "million." + suffix)
        done = runs([tool, "--big", target, million], most=1)
        row("command line, 10⁶ records → .%s: time" % suffix, get(done, "seconds"), get(done, "memory_peer_seconds"),
            "the same bytes written from memory", "s", "≤ 1.5 × peer", get(done, "runs"))
        row("command line, 10⁶ records → .%s: peak memory above the meter's" % suffix, get(done, "peak_mib"),
            get(done, "file_mib"), "the file's size", "MiB", "≤ 286 (300 MB)")
        if os.path.exists(target):
            os.remove(target)


def library_rows():
    """The measurement library: a read stored beside sqlite3 inserting the same rows from a SQL
    file, then a library of a million records opened, filtered and measured, and its CSV export
    beside the same CSV written from records already in memory."""
    tool = os.path.join(BUILD, "bench/library/bench_library")
    if not os.path.exists(tool):
        return
    folder = os.path.join(SCRATCH, "library")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)

    def fresh(name):
        path = os.path.join(folder, name)
        for suffix in ("", "-wal", "-shm"):
            if os.path.exists(path + suffix):
                os.remove(path + suffix)
        return path

    stores, peers = [], []
    sql = os.path.join(folder, "rows.sql")
    if run_once([tool, "sql", 10000, sql]) is not None:
        for _ in range(3):
            result = run_once([tool, "store", 10000, fresh("store.sqlite")])
            if result is not None:
                stores.append(result["store_ms"] / 1000)
            peer_db = fresh("peer.sqlite")
            start = time.monotonic()
            with open(sql) as rows:
                done = subprocess.run(["sqlite3", peer_db], stdin=rows, capture_output=True, timeout=RUN_TIMEOUT)
            if done.returncode == 0:
                peers.append(time.monotonic() - start)
    median = lambda values: statistics.median(values) if values else None
    row("library: store a read of 10,000 records (new library, process start included)", median(stores),
        median(peers), "sqlite3 inserting the same rows from a SQL file", "s", "≤ 0.3", len(stores) or None)

    million = fresh("million.sqlite")
    filled = run_once([tool, "fill", 100, 10000, million])
    row("library: bytes on disk per record at 1,000,000 records", get(filled, "bytes_per_record"),
        2 * (196 + 8), "2 × (raw 196 bytes + name)", "B", "≤ 1 × peer")
    opened = runs([tool, "open", million], most=3, budget=30)
    row("library of 1,000,000 records: open, every id in order, first page of records", get(opened, "open_ms", 1e-3),
        None, "", "s", "≤ 0.5", get(opened, "runs"))
    filtered = runs([tool, "filter", million], most=3, budget=30)
    for key, label in (("name_ms", "name"), ("tag_ms", "tag"), ("date_ms", "date")):
        row("library of 1,000,000 records: filter by %s" % label, get(filtered, key), None, "", "ms", "≤ 100",
            get(filtered, "runs"))

    export_library = fresh("export.sqlite")
    run_once([tool, "fill", 10, 10000, export_library])
    csv = os.path.join(folder, "export.csv")
    ours = runs([tool, "export", export_library, csv], most=3, budget=60)
    peer = runs([tool, "export-memory", export_library, csv], most=3, budget=60)
    row("library: 100,000 records to CSV as library export writes them", get(ours, "export_ms", 1e-3),
        get(peer, "export_ms", 1e-3), "the same CSV from records in memory", "s", "≤ 2 × peer", get(ours, "runs"))
    shutil.rmtree(folder, ignore_errors=True)


def main():
    os.makedirs(SCRATCH, exist_ok=True)
    load_before = os.getloadavg()
    started = time.monotonic()
    print("running the benchmarks (about ten minutes; VX_BENCH_MILLION=0 leaves out the 10⁶-record rows)...",
          file=sys.stderr, flush=True)

    # Download: the program against the meter at the pace of the real endpoint.
    download = runs(gui("read", 4, 1000, 1000), most=3, budget=20)
    host = runs([os.path.join(BUILD, "bench/comm/bench_minimal_host"), 4, 1000, 1000], most=3, budget=20)
    row("download 1,000 family-4 records at 1 ms/report: press Read → rows painted", get(download, "press_ms", 1e-3),
        get(host, "seconds"), "minimal host", "s", "", get(download, "runs"))
    row("  the same, the meter's wire floor", get(download, "press_ms", 1e-3), get(host, "floor_seconds"),
        "wire floor", "s")
    row("longest GUI-thread stall, press Read → rows painted (1,000 records, style sheet)",
        get(download, "gap_ms"), get(download, "idle_gap_ms"), "same heartbeat, idle window", "ms", "",
        get(download, "runs"))

    # Filling the table: a user's first read (fresh process) and a later one.
    plain10 = runs(gui("plain", 10000, 15), most=3)
    for label, args in (("first read", ()), ("warm", ("warm",))):
        fill = runs(gui("read", 4, 10000, 0, *args), most=3, budget=25)
        row("read result → table painted, 10,000 family-4 records (%s)" % label, get(fill, "result_ms", 1e-3),
            get(plain10, "fill_ms", 1e-3), "items-only table, one batch", "s", "≤ 0.15", get(fill, "runs"))
    big = runs(gui("read", 4, 100000, 0, "interact"), most=2, budget=20)
    plain100 = runs(gui("plain", 100000, 15, "interact"), most=2, budget=30)
    row("read result → table painted, 100,000 family-4 records (first read)", get(big, "result_ms", 1e-3),
        get(plain100, "fill_ms", 1e-3), "items-only table, one batch", "s", "≤ 1.5", get(big, "runs"))
    row("memory for 100,000 records above the empty page", get(big, "memory_mib"), get(plain100, "memory_mib"),
        "items-only table", "MiB", "≤ 143 (150 MB)", get(big, "runs"))
    row("one wheel step at 100,000 rows → painted", get(big, "wheel_ms"), get(plain100, "wheel_ms"),
        "items-only table", "ms", "≤ 5")
    row("one row deleted at 100,000 rows → painted", get(big, "delete_ms"), get(plain100, "delete_ms"),
        "items-only table", "ms", "≤ 5")
    row("one language switch at 100,000 rows → painted", get(big, "language_ms"), None, "", "ms", "≤ 50")

    # The spectral dialog.
    plain_spectrum = runs(gui("plain", 10000, 35), most=3)
    for label, args in (("first read", ()), ("warm", ("warm",))):
        spectrum = runs(gui("spectrum", 10000, *args), most=3, budget=25)
        row("spectral dialog: 10,000 records → table and chart painted (%s)" % label,
            get(spectrum, "result_ms", 1e-3), get(plain_spectrum, "fill_ms", 1e-3), "items-only table, one batch",
            "s", "≤ 0.3", get(spectrum, "runs"))

    # The window's export.
    export = runs(gui("export", 10000), most=3, budget=30)
    row("window's export of 10,000 rows (button → table emptied and painted)", get(export, "export_ms", 1e-3),
        get(export, "writer_ms", 1e-3), "our writer alone, same cells", "s", "", get(export, "runs"))

    writer_rows()
    command_line_rows(host)
    library_rows()
    host_rows()
    if os.environ.get("VX_BENCH_MILLION", "1") != "0":
        million_rows()

    # Start-up and idle memory.
    start = runs(gui("startup"), most=3)
    minimal = runs(gui("startup-minimal"), most=3)
    row("start-up: process start → window painted", get(start, "painted_ms", 1e-3),
        get(minimal, "painted_ms", 1e-3), "minimal Qt window", "s", "", get(start, "runs"))
    row("idle memory after start-up (meter identified)", get(start, "idle_mib"), get(minimal, "idle_mib"),
        "minimal Qt window", "MiB", "", get(start, "runs"))

    load_after = os.getloadavg()
    print()
    print("Machine: %s, %d cores (nproc), %s; load average %.2f before, %.2f after; %s; %.0f s in all." % (
        machine(), len(os.sched_getaffinity(0)), platform.platform(terse=True), load_before[0], load_after[0],
        time.strftime("%Y-%m-%d %H:%M %Z"), time.monotonic() - started))
    print("Window on %s. Each figure the median of the runs in parentheses; ratio = ours / peer." % (
        "Xvfb 1920×1080" if os.environ.get("DISPLAY") else "Qt's offscreen platform"))
    print()
    print("| figure | ours | peer or floor, same run | ratio | goal |")
    print("| --- | --- | --- | --- | --- |")
    for figure, ours, peer, ratio, goal in ROWS:
        print("| %s | %s | %s | %s | %s |" % (figure, ours, peer, ratio, goal))


main()
