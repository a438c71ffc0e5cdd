#!/usr/bin/env bash
# Refuses an include that runs up a floor. Each folder of src/ is a floor and
# may include only its own floor and the floors below it:
#
#   base  <-  net  <-  app  <-  bridge | business | finance  <-  platform  <-  ui  <-  main.cpp
#
# bridge, business and finance stand side by side and do not include each
# other; bridge/rules may include nothing but base and itself; platform/win32
# (built for Windows, and for the Wine helper) takes from bridge only the
# host interface.
set -uo pipefail
cd "$(dirname "$0")/../src" || exit 2

floor_of() {
    case "$1" in
    base/*) echo 0 ;;
    net/*) echo 1 ;;
    app/*) echo 2 ;;
    bridge/* | business/* | finance/*) echo 3 ;;
    platform/*) echo 4 ;;
    ui/*) echo 5 ;;
    main.cpp) echo 6 ;;
    *) echo -1 ;;
    esac
}

group_of() {
    case "$1" in
    bridge/rules/*) echo bridge/rules ;;
    *) echo "${1%%/*}" ;;
    esac
}

allowed() { # file header
    local file=$1 header=$2
    local group target_group
    group=$(group_of "$file")
    target_group=$(group_of "$header")
    case "$group" in
    bridge/rules) [[ $target_group == base || $target_group == bridge/rules ]]; return ;;
    esac
    if [[ $file == platform/win32/* ]]; then
        [[ $target_group == base || $header == bridge/ModemPoolHost.h || $target_group == platform ]]
        return
    fi
    [[ $target_group == "$group" ]] && return 0
    [[ $target_group == bridge/rules ]] && target_group=bridge
    [[ $target_group == "$group" ]] && return 0
    local from to
    from=$(floor_of "$file")
    to=$(floor_of "$header")
    ((to >= 0 && to < from))
}

status=0
while IFS= read -r file; do
    while IFS= read -r header; do
        [[ -f $header ]] || continue # a system or library header
        if ! allowed "$file" "$header"; then
            echo "check-layers: $file includes $header, which is not on a floor below it"
            status=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.cpp' -o -name '*.h' | sed 's#^\./##' | sort)

[[ $status -eq 0 ]] && echo "check-layers: every include stays on its floor or goes down"
exit $status
