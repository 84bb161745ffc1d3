#!/usr/bin/env bash
# Regenerates every pack, split into chunks of levels that run side by side. A level is
# built and proved from its pack, number and attempt alone, so the chunks give the same
# files as one run per pack.
#
#   tools/levelgen/generate-all.sh [LEVELGEN] [-- levelgen options such as --out DIR --runs DIR]
#
# JOBS sets how many chunks run at once (default: every core).
set -euo pipefail
cd "$(dirname "$0")/../.."
levelgen=${1:-build/release/tools/levelgen/levelgen}
shift || true
[ "${1:-}" = "--" ] && shift
jobs=${JOBS:-$(nproc)}
chunks=()
# The Marathon's long levels first, so that they do not finish last.
for spec in Marathon:3:1 Novice:65:4 Wise:35:4 Beginning:60:4 Evolution:25:3; do
    IFS=: read -r pack count size <<<"$spec"
    for ((a = 1; a <= count; a += size)); do
        b=$((a + size - 1 < count ? a + size - 1 : count))
        chunks+=("$pack $a-$b")
    done
done
printf '%s\n' "${chunks[@]}" |
    xargs -P "$jobs" -I{} bash -c 'read -r p l <<<"{}"; exec "$0" --pack "$p" --levels "$l" "$@"' \
        "$levelgen" "$@"
