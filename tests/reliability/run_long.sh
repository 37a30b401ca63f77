#!/bin/bash
# The long reliability runs, which CI does not make:
#   tests/reliability/run_long.sh fuzz [seconds] [harness...]   fuzzers under ASan+UBSan (600 s each)
#   tests/reliability/run_long.sh replay                         committed corpora under ASan+UBSan
#   tests/reliability/run_long.sh large                          6 GB sparse file, 70,000 files
#                                                                (and 70,000 AES entries)
#   tests/reliability/run_long.sh kills [count]                  SIGKILL during backups, cleanups, saves (50)
#   tests/reliability/run_long.sh asan                           every test under ASan+UBSan
#   tests/reliability/run_long.sh inplace                        8 GB archive update in 10 MB, FAT image
#   tests/reliability/run_long.sh all                            all of the above
# See tests/reliability/README.md. Build folders: build-fuzz (clang, sanitizers, fuzzer coverage),
# build-asan (clang, sanitizers; scripts/sanitizers) and build.
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD
# Saves flush to the disk; a memory file system keeps the fuzzers and long cases fast.
[ -d /dev/shm ] && export TMPDIR=${TMPDIR:-/dev/shm}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$ROOT")}

# harness binary committed-corpus
HARNESSES="
settings_file_fuzz settings_file_fuzz_fuzzer tests/fuzz/corpus/settings_file_fuzz
user_ini_fuzz user_ini_fuzz_fuzzer tests/fuzz/corpus/user_ini_fuzz
rules_file_fuzz rules_file_fuzz_fuzzer tests/fuzz/corpus/rules_file_fuzz
password_fuzz password_fuzz_fuzzer tests/fuzz/corpus/password_fuzz
update_reply_fuzz update_reply_fuzz_fuzzer tests/fuzz/corpus/update_reply_fuzz
zip_reader zip_reader_fuzzer tests/zip/fuzz/corpus
unzip ziplib_unzip_fuzzer tests/ziplib/fuzz/corpus
"

configure_fuzz() {
    CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DQIB_SANITIZE=address,undefined -DQIB_FUZZ_COVERAGE=ON >/dev/null
}

# fuzz seconds [harness...]: each harness runs on a scratch copy of its committed corpus;
# findings land in build-fuzz/fuzzwork/<harness>/ and the summary in fuzzwork/summary.txt.
run_fuzz() {
    local seconds=${1:-600}
    shift || true
    local wanted=" $* "
    configure_fuzz
    local targets
    targets=$(echo "$HARNESSES" | awk 'NF {print $2}')
    nice cmake --build build-fuzz -j2 --target $targets
    mkdir -p build-fuzz/fuzzwork
    echo "$HARNESSES" | while read -r name binary corpus; do
        [ -n "$name" ] || continue
        if [ "$wanted" != "  " ] && [[ "$wanted" != *" $name "* ]]; then continue; fi
        local work=build-fuzz/fuzzwork/$name
        rm -rf "$work" && mkdir -p "$work/corpus"
        cp "$corpus"/* "$work/corpus/"
        local status=0
        nice "build-fuzz/tests/$binary" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
            -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" >"$work/log.txt" 2>&1 || status=$?
        local runs findings
        runs=$(grep -oP 'stat::number_of_executed_units:\s*\K[0-9]+' "$work/log.txt" || echo "?")
        findings=$(find "$work" -maxdepth 1 -name 'crash-*' -o -maxdepth 1 -name 'leak-*' \
                   -o -maxdepth 1 -name 'timeout-*' -o -maxdepth 1 -name 'oom-*' | wc -l)
        echo "$name: ${seconds}s, $runs executions, $findings findings, exit $status" |
            tee -a build-fuzz/fuzzwork/summary.txt
    done
}

# replay: every committed corpus once through its fuzzer under the sanitizers.
run_replay() {
    configure_fuzz
    nice cmake --build build-fuzz -j2 --target $(echo "$HARNESSES" | awk 'NF {print $2}')
    echo "$HARNESSES" | while read -r name binary corpus; do
        [ -n "$name" ] || continue
        "build-fuzz/tests/$binary" -runs=0 "$corpus" 2>&1 | grep -E "^Done|ERROR|SUMMARY" | sed "s/^/$name: /"
    done
}

# The reliability tests of the normal build, with the environment ctest gives them; their
# folders go to the disk (the large case needs about 7 GB), not to the memory file system.
run_tests() {
    cmake -S . -B build -G Ninja >/dev/null
    nice cmake --build build -j2 --target reliability_tests
    local home=$ROOT/build/testhome
    mkdir -p "$home"
    env QT_QPA_PLATFORM=offscreen HOME="$home" XDG_CONFIG_HOME="$home/.config" \
        XDG_DATA_HOME="$home/.local/share" XDG_DESKTOP_DIR="$home/Desktop" \
        QIB_PROGRAMMORDNER="$home/program/" QIB_SHUTDOWN_LOG="$home/shutdown.log" \
        QIB_UPDATE_HOST=127.0.0.1:9 QIB_BIN_DIR="$ROOT/build/bin" TMPDIR="$home" \
        build/tests/reliability_tests "$@"
}

# asan: the whole program and every test under ASan+UBSan, with its folders on the disk as in CI.
run_asan() {
    env -u TMPDIR nice bash scripts/sanitizers all
}

# The zip libraries' AES round trip with 70,000 entries: a key derivation per entry each way.
run_aes_many() {
    cmake -S . -B build -G Ninja >/dev/null
    nice cmake --build build -j2 --target ziplib_aes_tests qibzip qibunz
    QIB_VIELE_DATEIEN=70000 QIB_BIN_DIR="$ROOT/build/bin" build/tests/ziplib_aes_tests \
        --gtest_filter='AesTest.ManyEntriesRoundTrip'
}

# Updates in place of an 8 GB archive within 10 MB of free space (fault shim), and on a real FAT
# file system (loop-mounted when allowed), which cannot punch holes, so archives are rewritten.
run_inplace() {
    cmake -S . -B build -G Ninja >/dev/null
    nice cmake --build build -j2 --target ziplib_in_place_tests qib_faultshim qibzip qibunz
    local full=$ROOT/build/inplace-gross
    rm -rf "$full" && mkdir -p "$full"
    env LD_PRELOAD="$ROOT/build/tests/libqib_faultshim.so" QIB_GROSSES_ARCHIV_MB=8192 QIB_FULL_DIR="$full" \
        QIB_FULL_BYTES=$(((8192 + 10) << 20)) TMPDIR="$ROOT/build" \
        build/tests/ziplib_in_place_tests --gtest_filter='*HugeArchive*'
    rm -rf "$full"
    local image=$ROOT/build/fat.img mount=$ROOT/build/fat
    rm -f "$image" && truncate -s 256M "$image" && mkfs.vfat "$image" >/dev/null
    mkdir -p "$mount"
    if mount -o loop,uid="$(id -u)" "$image" "$mount" 2>/dev/null; then
        local status=0
        QIB_NO_PUNCH=1 TMPDIR="$mount" build/tests/ziplib_in_place_tests --gtest_filter='*WithoutHolePunching*' ||
            status=$?
        umount "$mount"
        [ "$status" -eq 0 ] || return "$status"
    else
        echo "FAT image not mounted (needs root); the shim's QIB_NO_PUNCH case in ctest stands in"
    fi
    rm -f "$image"
}

case "${1:-all}" in
fuzz) shift; run_fuzz "$@" ;;
replay) run_replay ;;
large)
    QIB_GROSSE_DATEI_MB=6144 QIB_VIELE_DATEIEN=70000 run_tests --gtest_filter='GrosseDaten.*'
    run_aes_many
    ;;
kills) QIB_KILLS=${2:-50} run_tests --gtest_filter='Absturz.*' ;;
asan) run_asan ;;
inplace) run_inplace ;;
all)
    run_fuzz 600
    run_asan
    QIB_GROSSE_DATEI_MB=6144 QIB_VIELE_DATEIEN=70000 run_tests --gtest_filter='GrosseDaten.*'
    run_aes_many
    QIB_KILLS=50 run_tests --gtest_filter='Absturz.*'
    run_inplace
    ;;
*) sed -n '2,10p' "$0" >&2; exit 2 ;;
esac
