#!/usr/bin/env bash
# check-installer.sh SETUP_EXE START_PROBE_EXE
# Under Wine (WINEPREFIX of the session, the simulator's POOLBRIDGE_SIM_URL):
# installs silently into a fresh folder, checks the files, the Start-menu
# entry and the uninstall record, starts the installed program until its
# login window shows, then uninstalls silently and checks that it is gone.
set -uo pipefail
setup="$1"
probe="$2"
wine=${WINE:-wine}
fail() { echo "installer: $*" >&2; exit 1; }

# NSIS takes /D= unquoted, so the folder has no space (Wine would quote it).
folder='C:\PoolBridge测试'
"$wine" "$setup" /S "/D=$folder" || fail "the silent install failed"
installed=$("$wine" winepath -u "$folder" 2>/dev/null | tr -d '\r')
[ -f "$installed/poolbridge.exe" ] || fail "no poolbridge.exe in $installed"
[ -f "$installed/uninstall.exe" ] || fail "no uninstaller in $installed"
[ -n "$(find "$WINEPREFIX/drive_c" -name 'PoolBridge.lnk' -path '*Start Menu*')" ] ||
    fail "no Start-menu entry"
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\PoolBridge'
# The machine's record for an administrator's install, the user's own otherwise.
"$wine" reg query "HKLM\\$uninstall_key" /v UninstallString >/dev/null 2>&1 ||
    "$wine" reg query "HKCU\\$uninstall_key" /v UninstallString >/dev/null 2>&1 ||
    fail "no uninstall record"

"$wine" "$probe" 星梭卡商端 60000 "$folder\\poolbridge.exe" --server "$POOLBRIDGE_SIM_URL" ||
    fail "the installed program did not show its login window"

"$wine" "$folder\\uninstall.exe" /S || fail "the silent uninstall failed"
# The uninstaller goes on from a copy of itself: wait for it to finish.
for _ in $(seq 300); do
    [ ! -e "$installed/poolbridge.exe" ] && [ -z "$(find "$WINEPREFIX/drive_c" -name 'PoolBridge.lnk')" ] &&
        { echo "installer: installed, started and uninstalled"; exit 0; }
    sleep 0.1
done
fail "the uninstaller left the program behind"
