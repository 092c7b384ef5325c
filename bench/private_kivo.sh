# Sourced by the app_*.sh benchmarks: the real kivo program of $KIVO_BUILD_DIR under private HOME
# and XDG folders, so that a run neither reads nor changes the user's own settings and history.
#   private_home NAME  checks $DISPLAY, makes the folders ($home) and exports them; sets $kivo
#   start_kivo [ARGS]  starts kivo there ($app); on exit it is stopped and the folders removed
private_home() {
    kivo=$(realpath "${KIVO_BUILD_DIR:-build}/Kivo/kivo")
    [ -n "${DISPLAY:-}" ] || { echo "$1: needs \$DISPLAY" >&2; exit 2; }
    home=$(mktemp -d)
    trap 'rm -rf "$home"' EXIT
    mkdir -m 700 "$home/run"
    export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
           XDG_CACHE_HOME=$home/.cache XDG_RUNTIME_DIR=$home/run
}

start_kivo() {
    "$kivo" "$@" >>"$home/kivo.log" 2>&1 &
    app=$!
    trap 'kill $app 2>/dev/null; wait $app 2>/dev/null; rm -rf "$home"' EXIT
}
