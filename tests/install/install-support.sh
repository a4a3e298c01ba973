# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the install checks: failures are collected and counted, so that one run names every
# fault of the tree at once.
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
finish() {
    [ "$failures" -eq 0 ] || { echo "$failures failed" >&2; exit 1; }
}

# expected_tree APP_ID: every file an installation holds, below its prefix, sorted.
expected_tree() {
    local id=$1
    echo "bin/kora
share/applications/$id.desktop
share/doc/kora/copyright
share/icons/hicolor/128x128/apps/$id.png
share/icons/hicolor/16x16/apps/$id.png
share/icons/hicolor/32x32/apps/$id.png
share/icons/hicolor/48x48/apps/$id.png
share/icons/hicolor/scalable/apps/$id.svg
share/man/man1/kora.1.gz
share/metainfo/$id.metainfo.xml"
}

# check_runs PROGRAM VERSION PICTURE: the installed program answers --version with its version, turns a
# picture into sound and that sound back into a picture, all from where it is installed.
check_runs() {
    local program=$1 version=$2 picture=$3 work
    work=$(mktemp -d)
    [ "$("$program" --version)" = "kora $version" ] ||
        fail "$program --version says \"$("$program" --version)\", not \"kora $version\""
    "$program" encode "$picture" -o "$work/sent.wav" --frames 3 >/dev/null ||
        fail "$program encode exits with $?"
    # A WAV header and three frames of 5760 stereo 16-bit samples.
    [ "$(stat -c %s "$work/sent.wav" 2>/dev/null)" = $((44 + 3 * 5760 * 4)) ] ||
        fail "$program encode wrote no three frames of sound"
    mkdir "$work/pictures"
    "$program" decode "$work/sent.wav" -o "$work/pictures" >/dev/null ||
        fail "$program decode exits with $?"
    file "$work/pictures/frame-00001.bmp" | grep -q "PC bitmap.* 96 x 120 x 24" ||
        fail "$program decode wrote no 96 x 120 picture"
    rm -rf "$work"
}
