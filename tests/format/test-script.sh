#!/usr/bin/env bash
# ./test's own bookkeeping, on a copy whose cmake, ctest and later stages are stand-ins: each
# failure (a configure error, a build error, failing tests, no tests found, a failing later
# stage) shows as FAILED at its stage, counts in the closing line and makes the exit status
# non-zero; a stage stops at its first failing command; a clean run exits 0.
#   test-script.sh SOURCE_DIR
set -uo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tools" "$work/bin" "$work/build/release" "$work/build/tsan" \
    "$work/build/sanitize/fuzz/one" "$work/tests/one/data"
cp "$src/test" "$work/test"
echo ': # the packages are there' >"$work/tools/ensure-packages.sh"
cat >"$work/bin/cmake" <<'STUB'
#!/bin/bash
if [ "$1" = --build ]; then
    touch "$MARKS/built"
    [ "${FAIL:-}" = build ] && { echo "ninja: build stopped" >&2; exit 1; }
    exit 0
fi
[ "${FAIL:-}" = configure ] && { echo "CMake Error: stand-in" >&2; exit 1; }
exit 0
STUB
cat >"$work/bin/ctest" <<'STUB'
#!/bin/bash
case "${FAIL:-}" in
ctest) echo "90% tests passed, 2 tests failed out of 20"; exit 8 ;;
notests) echo "No tests were found!!!"; exit 0 ;;
esac
echo "100% tests passed, 0 tests failed out of 20"
STUB
# Every other script ./test names is a stage of its own: each passes unless FAIL names it
# (check-deb, test-cross, ...).
for script in $(grep -o -E 'tools/[A-Za-z0-9_.-]+\.sh' "$work/test" | sort -u); do
    [ "$script" = tools/ensure-packages.sh ] && continue
    name=$(basename "$script" .sh)
    printf '#!/bin/bash\n[ "${FAIL:-}" != %s ]\n' "$name" >"$work/$script"
done
printf '#!/bin/bash\n[ "${FAIL:-}" != %s ]\n' fuzz >"$work/build/sanitize/fuzz/one/fuzz_one"
chmod +x "$work"/bin/* "$work"/tools/*.sh "$work/build/sanitize/fuzz/one/fuzz_one"

bad=0
all=0
# FAIL  ARGUMENT (- for none)  EXIT  CLOSING LINE  STAGE MARKED FAILED (or -)  BUILT (yes/no)
while read -r fail arg want_exit want_line failed_stage want_built; do
    rm -f "$work/built"
    args=()
    [ "$arg" = - ] || args=("$arg")
    out=$(cd "$work" && FAIL=$fail MARKS=$work PATH="$work/bin:$PATH" ./test "${args[@]}" 2>&1)
    got_exit=$?
    what="FAIL=$fail ./test ${args[*]}"
    if { [ "$want_exit" -eq 0 ] && [ "$got_exit" -ne 0 ]; } ||
        { [ "$want_exit" -ne 0 ] && [ "$got_exit" -eq 0 ]; }; then
        echo "$what: exit status $got_exit"; bad=1
    fi
    line=$(tail -n 1 <<<"$out")
    # A whole run's count grows with every stage: "all" is the clean run's, "all-1" one less
    # passed and one failed.
    if [ "$fail" = none ] && [ "$arg" = - ]; then all=${line%% passed*}; fi
    case $want_line in
    all) want_line="${all}_passed,_0_failed" ;;
    all-1) want_line="$((all - 1))_passed,_1_failed" ;;
    esac
    [ "$line" = "${want_line//_/ }" ] || { echo "$what: closing line '$line'"; bad=1; }
    if [ "$failed_stage" != - ]; then
        grep -q -E "^  ${failed_stage//_/ } +[0-9]+ s  FAILED$" <<<"$out" ||
            { echo "$what: stage '${failed_stage//_/ }' not marked FAILED"; bad=1; }
    fi
    n_failed=$(grep -c -E ' s  FAILED$' <<<"$out")
    [ "$failed_stage" = - ] && [ "$n_failed" -ne 0 ] && { echo "$what: a stage marked FAILED"; bad=1; }
    [ "$failed_stage" != - ] && [ "$n_failed" -ne 1 ] && { echo "$what: $n_failed stages FAILED"; bad=1; }
    built=no
    [ -e "$work/built" ] && built=yes
    [ "$built" = "$want_built" ] || { echo "$what: built $built"; bad=1; }
    [ "$bad" -eq 0 ] || { echo "--- its output:"; echo "$out"; exit 1; }
done <<'CASES'
none      --quick 0 21_passed,_0_failed -              yes
configure --quick 1 20_passed,_1_failed release_build  no
build     --quick 1 20_passed,_1_failed release_build  yes
ctest     --quick 1 19_passed,_2_failed release_tests  yes
notests   --quick 1 1_passed,_1_failed  release_tests  yes
none      -       0 all                 -              yes
fuzz      -       1 all-1               fuzz_smoke     yes
check-deb -       1 all-1               deb            yes
test-cross -      1 all-1               cross          yes
CASES
echo "every case counted as it should"
