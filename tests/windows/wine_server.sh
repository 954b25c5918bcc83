#!/usr/bin/env bash
# wine_server.sh -- makes the Windows checks' Wine prefix once and keeps one Wine server running for all of them.
#
#   tests/windows/wine_server.sh start PREFIX   make PREFIX if missing (a few seconds, once), start its server
#   tests/windows/wine_server.sh stop PREFIX    end its server and every Wine process in it
#
# Without a server already up, every Wine program pays two seconds or more to start one.
set -euo pipefail
action="${1:?usage: $0 start|stop PREFIX}"
export WINEPREFIX="$(realpath -m "${2:?usage: $0 start|stop PREFIX}")"
export WINEDEBUG=-all
# No Mono or Gecko downloads, no menu entries, no ALSA on a machine without a sound card.
export WINEDLLOVERRIDES="mscoree=d;mshtml=d;winemenubuilder.exe=d;winealsa.drv=d"
unset DISPLAY

case "$action" in
    start)
        if [ ! -f "$WINEPREFIX/system.reg" ]; then
            echo "Making the Wine prefix $WINEPREFIX"
            mkdir -p "$WINEPREFIX"
            # Its chatter (no 32-bit Wine here, no sound card) says nothing about the prefix it makes.
            wineboot -i >"$WINEPREFIX.log" 2>&1 || { cat "$WINEPREFIX.log" >&2; exit 1; }
            wineserver -w
        fi
        # Kept up until stopped, an hour at most should the stop never come; one already up (status 2) serves too.
        # The server and the helpers Wine starts with it outlive this script: they must not hold its output
        # open, or whoever reads it (ctest) waits for them.
        wineserver -p3600 </dev/null >/dev/null 2>&1 || [ $? -eq 2 ]
        wine cmd /c exit </dev/null >/dev/null 2>&1
        echo "Wine server up for $WINEPREFIX"
        ;;
    stop)
        wineserver -k || true
        ;;
    *) echo "usage: $0 start|stop PREFIX" >&2; exit 2 ;;
esac
