# shellcheck shell=bash
# Sourced by run, test and app-soak: a private X server on a display it picks itself.
#
#   start_x_server NAME FIFO LOG COMMAND [ARGUMENT...]
#
# Starts COMMAND ARGUMENT... -displayfd 3 in the background with its output in LOG. The server
# writes its display number to FIFO once it takes connections; x_display then holds the number
# and x_server the server's pid. x_server is set from the start, so that the caller's cleanup
# ends a server that is still starting. Otherwise says on stderr why NAME did not start, with the
# server's output, and returns 1.
start_x_server() {
  local name=$1 fifo=$2 log=$3 attempt status signal
  shift 3
  for attempt in 1 2 3; do
    # A fresh pipe: the keymap compiler of a killed server may still hold the old one open.
    rm -f "$fifo"
    mkfifo "$fifo"
    "$@" -displayfd 3 3>"$fifo" >"$log" 2>&1 </dev/null &
    x_server=$!
    x_display=""
    status=0
    read -r -t 30 x_display <"$fifo" || status=$?
    [ -n "$x_display" ] && return 0
    # Only a server that has ended tells why, and only then is its output complete.
    if ((status > 128)); then
      kill "$x_server" 2>/dev/null || true
      for _ in $(seq 50); do kill -0 "$x_server" 2>/dev/null || break; sleep 0.1; done
      if kill -0 "$x_server" 2>/dev/null; then kill -KILL "$x_server" 2>/dev/null || true; fi
      wait "$x_server" 2>/dev/null || true
      x_server=""
      echo "$name did not start: it reported no display within 30 s, so it was stopped." >&2
      break
    fi
    # The shell's own notice of a killed job would only repeat what is said below.
    status=0
    wait "$x_server" 2>/dev/null || status=$?
    x_server=""
    if ((status <= 128)); then
      echo "$name did not start: it ended with status $status." >&2
      break
    fi
    # The server's own failures end it with a status and say why; a signal came from another
    # program (the taken displays it skipped are not the reason), and a new server finds a free
    # display unless the same happens again.
    signal=SIG$(kill -l "$status")
    if ((attempt == 3)); then
      echo "$name did not start: it was killed by $signal before it took connections, three times in a row." >&2
    else
      echo "$name was killed by $signal before it took connections; starting another." >&2
    fi
  done
  if [ -s "$log" ]; then
    echo "Its output:" >&2
    cat "$log" >&2
  fi
  return 1
}
