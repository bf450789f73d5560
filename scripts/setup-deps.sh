#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/packages.txt that are missing,
# and generates the Japanese locale the drawing tests also run under.
# Idempotent: does nothing (not even apt-get update) when all are there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mapfile -t pkgs < <(grep -v -E '^\s*(#|$)' "$here/packages.txt")

missing=()
for p in "${pkgs[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

# ja_JP.UTF-8 (package locales): uncommented in /etc/locale.gen, then generated.
ensure_locale() {
    locale -a 2>/dev/null | grep -qiE '^ja_JP\.utf-?8$' && return 0
    if grep -qE '^[# ]*ja_JP\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
        "${sudo[@]}" sed -i -E 's/^[# ]*(ja_JP\.UTF-8 UTF-8)/\1/' /etc/locale.gen
    else
        echo 'ja_JP.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
    fi
    "${sudo[@]}" locale-gen
}

if [ ${#missing[@]} -eq 0 ]; then
    ensure_locale
    exit 0
fi

# The speech voice lives in Debian's contrib section.
if ! grep -rqsE '^\s*Components:.*\bcontrib\b|^deb .*\bcontrib\b' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    uri=$(grep -hE '^URIs:' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n1 | awk '{print $2}')
    uri=${uri:-http://deb.debian.org/debian}
    printf 'Types: deb\nURIs: %s\nSuites: bookworm bookworm-updates\nComponents: contrib\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' "$uri" \
        | "${sudo[@]}" tee /etc/apt/sources.list.d/fareboard-contrib.sources >/dev/null
fi

echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
ensure_locale
