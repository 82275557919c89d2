#!/usr/bin/env bash
# Puts the licence line "SPDX-License-Identifier: GPL-3.0-or-later" at the top of every source
# file in git that lacks it: "// " before it in C++ sources and headers, "# " in CMake files and
# shell scripts (after their "#!" line). Data files (fuzz seeds, translations, layouts, the
# dist templates) are left alone, and so is a file that has the line already, so it may run
# again at any time. Prints how many files it changed.
#   scripts/spdx-headers.sh
set -euo pipefail
cd "$(dirname "$0")/.."
readonly tag="SPDX-License-Identifier: GPL-3.0-or-later"

# add FILE PREFIX: the line goes first, or second after a "#!" line; mode and owner are kept.
add() {
    local file=$1 prefix=$2 text
    if head -n 3 "$file" | grep -q 'SPDX-License-Identifier'; then
        return 1
    fi
    text=$(cat "$file"; printf x) # keeps the file's last line ends
    text=${text%x}
    if [[ $text == '#!'* ]]; then
        printf '%s\n%s %s\n%s' "${text%%$'\n'*}" "$prefix" "$tag" "${text#*$'\n'}" >"$file"
    else
        printf '%s %s\n%s' "$prefix" "$tag" "$text" >"$file"
    fi
}

changed=0
while IFS= read -r -d '' file; do
    case $file in
    tests/fuzz/corpus/*) continue ;;
    *.cpp | *.h) prefix=// ;;
    CMakeLists.txt | */CMakeLists.txt | *.cmake | *.sh | .ci/run) prefix='#' ;;
    *) continue ;;
    esac
    if add "$file" "$prefix"; then
        changed=$((changed + 1))
    fi
done < <(git ls-files -z)
echo "$changed files got the licence line"
