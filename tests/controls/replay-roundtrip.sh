#!/bin/sh
# Records the scripted pilot's runs of stage 0 (from a tap on the title) and stage 6 (from the
# sortie), verifies both replays, and checks that a replay with a changed seed, a dropped input, an
# older build or an unknown format is refused, naming the first frame that differs.
# Usage: replay-roundtrip.sh GAME WORKDIR
set -u
game=$1
work=$2
rm -rf "$work" && mkdir -p "$work" || exit 1
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
fail() {
    echo "FAILED: $*"
    exit 1
}
run() {
    log=$1
    shift
    "$game" --headless --no-gl "$@" >"$log" 2>&1
}

# Stage 0's seed is one with which the pilot sets off a bomb (left out below).
for stage in 0 6; do
    if [ "$stage" = 0 ]; then where="" seed=20; else where="--stage $stage" seed=11; fi
    # shellcheck disable=SC2086
    run "$work/record$stage.log" --data-dir "$work/data$stage" --pilot $where --seed $seed \
        --record "$work/stage$stage.replay" || { cat "$work/record$stage.log"; fail "recording stage $stage"; }
    grep -q "pilot: story stage $stage: cleared" "$work/record$stage.log" || fail "the pilot did not clear stage $stage"
    grep -q "^0 call today " "$work/stage$stage.replay" || fail "stage $stage: the replay does not keep the day it was recorded on"
    run "$work/verify$stage.log" --verify-replay "$work/stage$stage.replay" ||
        { cat "$work/verify$stage.log"; fail "verifying stage $stage"; }
    grep -q "every state check matched" "$work/verify$stage.log" || fail "stage $stage: no match reported"
    echo "stage $stage: recorded and verified ($(grep -c ' hash ' "$work/stage$stage.replay") state checks)"
done

# Expects a refusal of $1 with exit status $2 whose message contains each of the texts after them.
refused() {
    file=$1 status=$2
    shift 2
    run "$work/refused.log" --verify-replay "$file"
    got=$?
    [ "$got" = "$status" ] || { cat "$work/refused.log"; fail "$file: exit status $got, not $status"; }
    for says in "$@"; do
        grep -qF "$says" "$work/refused.log" || { cat "$work/refused.log"; fail "$file: no \"$says\""; }
    done
    echo "refused as it should: $(grep -F "$1" "$work/refused.log" | head -1)"
}

replay=$work/stage0.replay
# Another seed under another build's name: the first check differs, and the message names the builds.
sed 's/^build .*/build zarnex 0.0 program 0000000000000000/; s/^seed 20$/seed 12/' "$replay" >"$work/older.replay"
refused "$work/older.replay" 1 "frame 300: the game's state differs" "recorded by another build (\"zarnex 0.0 program 0000000000000000\""

# The pilot's first bomb left out: the first state check after it differs.
bomb=$(grep -m1 ' call bomb ' "$replay" | cut -d' ' -f1)
[ -n "$bomb" ] || fail "the pilot's stage 0 run set off no bomb: pick another input to change"
grep -v ' call bomb ' "$replay" >"$work/bomb.replay"
refused "$work/bomb.replay" 1 "frame $(((bomb / 300 + 1) * 300)): the game's state differs" \
    "this build plays the recorded inputs differently"

sed '1s/.*/zarnex-replay 0/' "$replay" >"$work/format.replay"
refused "$work/format.replay" 2 "replay format 0, but this build reads format 1"

head -20 "$replay" >"$work/cut.replay"
refused "$work/cut.replay" 2 "no \"end\" line"
echo "replay round trip: all checks passed"
