# Sourced (POSIX sh) by the scripts that run the program with the simulated
# piano and act when its demonstration reports a step ("score-demo: STEP").
#
# demo_start LOG PROGRAM [ARGUMENT...]
#   starts the program in the background, its output going to LOG, and
#   keeps its process id in demo_pid.
# demo_wait STEP MESSAGE
#   waits until LOG says "score-demo: STEP". After 60 s, or as soon as the
#   program has ended without saying it, stops the program, prints MESSAGE
#   on stderr and ends the calling script with status 1.
# demo_stop
#   ends the program and waits for it.

demo_start() {
    demo_log=$1
    shift
    "$@" > "$demo_log" 2>&1 &
    demo_pid=$!
}

demo_wait() {
    demo_tries=0
    until grep -q "score-demo: $1" "$demo_log"; do
        demo_tries=$((demo_tries + 1))
        if [ $demo_tries -ge 600 ] || ! kill -0 "$demo_pid" 2>/dev/null; then
            # it may have said it just before it ended
            grep -q "score-demo: $1" "$demo_log" && return 0
            demo_stop
            echo "$2" >&2
            exit 1
        fi
        sleep 0.1
    done
}

demo_stop() {
    kill "$demo_pid" 2>/dev/null || true
    wait "$demo_pid" 2>/dev/null || true
}
