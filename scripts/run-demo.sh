#!/usr/bin/env bash
# Installs what is missing, builds, and runs the client against the platform
# simulator with its demo data (demo / demo123) and a modem-pool double (酷卡,
# four ports, three numbers) under Wine, in a throw-away Wine prefix. The
# double receives an SMS every few seconds. Without a display everything runs
# under Xvfb (screen :99 is not shown anywhere).
#
# Log in, press 启动服务 on the first page: the numbers go online with their
# locations and statuses, and the SMS are relayed with their price.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target poolbridge platform-sim win32_programs

port="${POOLBRIDGE_DEMO_PORT:-18080}"
demo=$(mktemp -d /tmp/poolbridge-demo.XXXXXX)
export WINEPREFIX="$demo/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine64=/usr/lib/wine/wine64
pids=()
cleanup() {
    kill "${pids[@]}" 2>/dev/null || true
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    rm -rf "$demo"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
    echo "No display: running everything under Xvfb."
    display=:$((90 + RANDOM % 100))
    Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    export DISPLAY="$display" QT_QPA_PLATFORM=xcb
    sleep 1
fi

build/tools/platform-sim/platform-sim --port "$port" &
pids+=($!)

echo "Starting Wine in a fresh prefix (its first start takes 15 to 60 seconds)..."
timeout 300 "$wine64" wineboot -i >/dev/null 2>&1 || echo "run-demo: wineboot did not finish"

winpath() { printf 'Z:%s' "$1" | tr '/' '\\'; }
rows="$demo/rows.txt"
commands="$demo/commands.txt"
printf '%s\n' "COM1	在线	中国移动	13800138001	-61" "COM2	在线	中国联通	13012345672	-70" \
    "COM3	空闲	-		-" "COM4	在线	中国电信	18912345674	-58" >"$rows"
: >"$commands"
LC_ALL=zh_CN.UTF-8 "$wine64" build/win32/doubles/CoolCard/CoolCard.exe \
    --control "$(winpath "$rows")" --commands "$(winpath "$commands")" >/dev/null 2>&1 &
pids+=($!)

# The client opens once the double's window is on the screen: started
# earlier, the double's window would come up over the login window and take
# the account and password as they are typed.
double_window_shown() {
    local id
    for id in $(xwininfo -root -tree 2>/dev/null | sed -n 's/^[[:space:]]*\(0x[0-9a-f]*\) "酷卡".*/\1/p'); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && return 0
    done
    return 1
}
echo "Waiting for the modem-pool double's window..."
for _ in $(seq 600); do
    double_window_shown && break
    sleep 0.5
done
double_window_shown || echo "run-demo: the double's window did not show; starting the client all the same"

# A verification code now and then, on the three numbered ports.
(
    numbers=([1]=13800138001 [2]=13012345672 [4]=18912345674)
    senders=("【淘宝】" "【京东】" "【微信】" "【美团】")
    while sleep 6; do
        for p in 1 2 4; do
            [ $((RANDOM % 3)) -eq 0 ] || continue
            code=$((100000 + RANDOM % 900000))
            printf 'sms\tCOM%s\t%s\t%s您的验证码是%s，5分钟内有效，请勿泄露。\n' \
                "$p" "${numbers[$p]}" "${senders[RANDOM % 4]}" "$code" >>"$commands"
        done
    done
) &
pids+=($!)

build/src/poolbridge --server "http://127.0.0.1:$port/"
