#!/usr/bin/env bash
# debian-source.sh SOURCE_PACKAGE DEST_DIR
# Unpacks Debian's source package (with Debian's patches applied) into DEST_DIR
# and prints the unpacked folder. Uses a private apt configuration with deb-src
# entries, so the machine's apt setup is left as it is.
set -euo pipefail
package="$1"
dest="$2"
apt_dir="$dest/.apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
cat >"$apt_dir/sources.list" <<LIST
deb-src http://deb.debian.org/debian bookworm main
deb-src http://deb.debian.org/debian bookworm-updates main
deb-src http://deb.debian.org/debian-security bookworm-security main
LIST
apt_options=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/none"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
    -o "APT::Sandbox::User=root"
)
if [ ! -e "$apt_dir/updated" ]; then
    apt-get "${apt_options[@]}" update >&2
    touch "$apt_dir/updated"
fi
# The newest version whose files the mirrors serve (a security upload's
# sources are not always there).
versions=$(apt-cache "${apt_options[@]}" showsrc "$package" |
    awk '/^Version:/ {print $2}' | sort -rV | uniq)
[ -n "$versions" ] || { echo "debian-source: no source package $package" >&2; exit 1; }
for version in $versions; do
    upstream=${version#*:}
    folder="$dest/$package-${upstream%-*}"
    [ -e "$folder/.unpacked-$version" ] && { echo "$folder"; exit 0; }
done
for version in $versions; do
    upstream=${version#*:}
    folder="$dest/$package-${upstream%-*}"
    rm -rf "$folder"
    if (cd "$dest" && apt-get "${apt_options[@]}" source --only-source "$package=$version" >&2); then
        touch "$folder/.unpacked-$version"
        rm -f "$dest/${package}_"*
        echo "$folder"
        exit 0
    fi
    rm -f "$dest/${package}_"*
    echo "debian-source: $package $version could not be fetched; trying an older version" >&2
done
exit 1
