#!/usr/bin/env bash
# Builds the Debian package from the build folder into a temporary folder and checks that it
# holds the installed layout under /usr and depends on what the program needs at run time.
set -euo pipefail
build=$1
for tool in cpack dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool missing"; exit 77; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 ||
    { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/qibarchiver_*.deb)
files=$(dpkg-deb -c "$deb" | awk '{print $6}')
fail=0
for want in ./usr/bin/qibarchiver \
    ./usr/lib/qibarchiver/libqibzip.so ./usr/lib/qibarchiver/libqibunz.so \
    ./usr/lib/qibarchiver/libqibfenster.so \
    ./usr/share/qibarchiver/hilfe/index.htm \
    ./usr/share/applications/qibarchiver.desktop \
    ./usr/share/icons/hicolor/scalable/apps/qibarchiver.svg \
    ./usr/share/icons/hicolor/16x16/apps/qibarchiver.png \
    ./usr/share/icons/hicolor/256x256/apps/qibarchiver.png; do
    grep -qxF "$want" <<<"$files" || { echo "missing in package: $want"; fail=1; }
done
if grep -q 'portable' <<<"$files"; then echo "portable marker packaged"; fail=1; fi
depends=$(dpkg-deb -f "$deb" Depends)
for want in libqt6widgets6 libqt6network6 zlib1g libdeflate0 libisal2 qt6-qpa-plugins qt6-translations-l10n; do
    grep -q "$want" <<<"$depends" || { echo "missing dependency: $want ($depends)"; fail=1; }
done
[ $fail -eq 0 ] && echo "package $(basename "$deb") checked"
exit $fail
