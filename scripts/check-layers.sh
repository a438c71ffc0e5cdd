#!/usr/bin/env bash
# Refuses an include that runs up a floor. Each folder of src/ is a floor and
# may include only its own floor and the floors below it:
#
#   base  <-  net  <-  app  <-  bridge | business | finance  <-  platform  <-  ui  <-  main.cpp
#
# bridge, business and finance stand side by side and do not include each
# other; bridge/rules may include nothing but base and itself; platform/win32
# (built for Windows, and for the Wine helper) takes from bridge only the
# host interface. Nothing in src/ includes a file of tools/ or tests/.
#
# Every include form is read: <...> and "...", a path relative to the file
# ("../ui/..."), and any extension (.h, .hpp, .inl, ...). The build refuses
# most wrong includes by itself (each target sees only the include roots of
# its own floor and of the floors below); this check also catches the ones
# the compiler would still find, such as a path relative to the file.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2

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

allowed() { # file header, both relative to src/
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

# A path with its "." and ".." steps taken lexically (src/ holds no links).
normalize() {
    local IFS=/ part
    local -a out=()
    for part in $1; do
        case "$part" in
        '' | .) ;;
        ..) ((${#out[@]})) && unset 'out[${#out[@]}-1]' ;;
        *) out+=("$part") ;;
        esac
    done
    echo "${out[*]}"
}

# The project file an include names, relative to the repository: beside the
# including file (the quoted form only), then under src/, then anywhere under
# tools/ or tests/ (their folders are on some targets' include paths). Empty
# for a system or library header.
resolve() { # file form name
    local file=$1 form=$2 name=$3 candidate
    if [[ $form == '"' ]]; then
        candidate=$(normalize "$(dirname "$file")/$name")
        [[ -f $candidate ]] && { echo "$candidate"; return; }
    fi
    candidate=$(normalize "src/$name")
    [[ -f $candidate ]] && { echo "$candidate"; return; }
    while IFS= read -r root; do
        candidate=$(normalize "$root/$name")
        [[ -f $candidate ]] && { echo "$candidate"; return; }
    done < <(find tools tests -type d)
}

status=0
while IFS= read -r file; do
    while IFS= read -r line; do
        form=${line:0:1}
        name=${line:1}
        header=$(resolve "$file" "$form" "$name")
        [[ -n $header ]] || continue
        if [[ $header != src/* ]]; then
            echo "check-layers: $file includes $header, which is not part of the program"
            status=1
        elif ! allowed "${file#src/}" "${header#src/}"; then
            echo "check-layers: $file includes ${header#src/}, which is not on a floor below it"
            status=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*\([<"]\)\([^>"]*\)[>"].*/\1\2/p' "$file")
done < <(find src -type f \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.cxx' \
    -o -name '*.h' -o -name '*.hh' -o -name '*.hpp' -o -name '*.hxx' -o -name '*.inl' \
    -o -name '*.ipp' \) | sort)

[[ $status -eq 0 ]] && echo "check-layers: every include stays on its floor or goes down"
exit $status
