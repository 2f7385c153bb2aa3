#!/usr/bin/env bash
# Start-up cost of the viewer on one dense A4 300 dpi PDG page against the
# mupdf viewer on the same page's bi-level plane as a one-page Group 4 PDF:
# CPU (user + sys) of the whole process from its start until it has shown the
# page and gone idle, read from /proc after SETTLE seconds (default 2), the
# programs started in turn RUNS times each (default 15) on one Xvfb server,
# medians. Beside them the viewer's `--version` (the program loaded, nothing
# built) shows what loading costs alone. mupdf is run only when installed.
# BASELINE, a folder holding another build's zelk-viewer (a copy of an older
# one), adds its two rows to the same run, for a before-and-after side by side.
#   [BASELINE=DIR] bench/start_up.sh [RUNS] [SETTLE]
# The whole run holds the machine's build lock, so no build shares the cores
# with the measurements.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${ZELK_BUILD_LOCK_HELD:-}" ]; then
  exec env ZELK_BUILD_LOCK_HELD=1 flock /tmp/zelk-build.lock "$0" "$@"
fi
runs=${1:-15}
settle=${2:-2}
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELK_BUILD_BENCH=ON >/dev/null
cmake --build build/release --target zelk-viewer zelk-pdg make_dense_pages -j2 >/dev/null
viewer=$PWD/build/release/src/app/zelk-viewer
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/release/bench/make_dense_pages 1 "$work/book" >/dev/null 2>&1
page=$work/book/000001.pdg
peer=()
if command -v mupdf >/dev/null && command -v ppm2tiff >/dev/null && command -v tiff2pdf >/dev/null; then
  build/release/tools/zelk-pdg decode --pbm "$page" -o "$work/page.pbm"
  ppm2tiff -c g4 -R 300 "$work/page.pbm" "$work/page.tif"
  tiff2pdf -o "$work/page.pdf" "$work/page.tif"
  peer=(mupdf "$work/page.pdf")
else
  echo "mupdf (or ppm2tiff, tiff2pdf) is not installed: the viewer only"
fi
# A home and settings of the run's own: no remembered window, book or
# thumbnails mode changes what a start does.
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/runtime
unset QT_QPA_PLATFORM
cat >"$work/measure.py" <<'PY'
import os, random, statistics, subprocess, sys, time

runs, settle = int(sys.argv[1]), float(sys.argv[2])
commands = {}
for arg in sys.argv[3:]:
    name, _, command = arg.partition("=")
    commands[name] = command.split("\x1f")
tick = os.sysconf("SC_CLK_TCK")

def cpu_ms(command):
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + settle
    while time.monotonic() < deadline:
        pid, _, usage = os.wait4(process.pid, os.WNOHANG)
        if pid == process.pid:  # ended by itself: its own account
            process.returncode = 0
            return (usage.ru_utime + usage.ru_stime) * 1000
        time.sleep(0.02)
    with open(f"/proc/{process.pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    spent = (int(fields[11]) + int(fields[12])) * 1000 / tick
    process.terminate()
    process.wait()
    return spent

figures = {name: [] for name in commands}
for _ in range(runs):
    # In a new order each round: in a fixed one the program started first
    # in a round was seen to pay more, whichever it was.
    for name in random.sample(list(commands), len(commands)):
        figures[name].append(cpu_ms(commands[name]))
medians = {name: statistics.median(values) for name, values in figures.items()}
print(f"CPU ms per process (user + sys), median of {runs} runs, clock ticks of {1000 // tick} ms:")
for name, value in medians.items():
    print(f"  {name:<44} {value:7.0f}")
if "mupdf, the same page as a G4 PDF" in medians:
    ratio = medians["zelk-viewer, first page shown"] / medians["mupdf, the same page as a G4 PDF"]
    print(f"  ratio zelk-viewer / mupdf: {ratio:.2f} (target: at most 1.0)")
    if "baseline zelk-viewer, first page shown" in medians:
        ratio = medians["baseline zelk-viewer, first page shown"] / medians["mupdf, the same page as a G4 PDF"]
        print(f"  ratio baseline zelk-viewer / mupdf: {ratio:.2f}")
PY
sep=$'\x1f'
args=("zelk-viewer, first page shown=$viewer$sep$page" "zelk-viewer --version (loading alone)=$viewer$sep--version")
if [ -n "${BASELINE:-}" ]; then
  args+=("baseline zelk-viewer, first page shown=$BASELINE/zelk-viewer$sep$page"
    "baseline zelk-viewer --version=$BASELINE/zelk-viewer$sep--version")
fi
if [ ${#peer[@]} -gt 0 ]; then
  args+=("mupdf, the same page as a G4 PDF=${peer[0]}$sep${peer[1]}")
fi
xvfb-run -a -s "-screen 0 1280x1024x24" python3 "$work/measure.py" "$runs" "$settle" "${args[@]}"
