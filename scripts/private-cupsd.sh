#!/bin/sh
# A private CUPS scheduler for tests and for trying the print dialog by hand,
# with its configuration, spool, logs and socket under one folder.
#
#   private-cupsd.sh start DIR         start it; then export CUPS_SERVER=DIR/cups.sock
#   private-cupsd.sh run DIR           run it in the foreground (the tests' helper does this)
#   private-cupsd.sh add-pdf DIR NAME  add a queue NAME whose pages go to DIR/out/NAME.pdf
#   private-cupsd.sh stop DIR          stop it
#
# The queue uses the generic PDF driver of cups-filters and a file: device, so
# nothing reaches the machine's own printers or /etc/cups.
set -eu

usage() {
    echo "usage: $0 start DIR | run DIR | add-pdf DIR NAME | stop DIR" >&2
    exit 2
}

[ $# -ge 2 ] || usage
cmd=$1
dir=$(cd "$2" && pwd)

configure() {
    mkdir -p "$dir/conf/ppd" "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log" "$dir/out"
    # Filters run as the lp user and must be able to enter the folder and write the output.
    chmod 755 "$dir"
    chmod 777 "$dir/out"
    cat >"$dir/conf/cups-files.conf" <<EOC
ServerRoot $dir/conf
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
Printcap $dir/printcap
FileDevice Yes
SystemGroup root
EOC
    cat >"$dir/conf/cupsd.conf" <<EOC
Listen $dir/cups.sock
LogLevel info
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOC
}

start() {
    configure
    # The daemon must not keep the caller's output open, or the caller waits for it.
    cupsd -f -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" </dev/null >/dev/null 2>&1 &
    echo $! >"$dir/cupsd.pid"
    i=0
    until CUPS_SERVER="$dir/cups.sock" lpstat -r >/dev/null 2>&1; do
        i=$((i + 1))
        if [ $i -ge 200 ]; then
            echo "cupsd did not start, see $dir/log/error_log" >&2
            kill "$(cat "$dir/cupsd.pid")" 2>/dev/null || true
            exit 1
        fi
        sleep 0.05
    done
}

add_pdf() {
    name=$1
    CUPS_SERVER="$dir/cups.sock" lpadmin -p "$name" -E -v "file://$dir/out/$name.pdf" \
        -P /usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd 2>/dev/null
}

stop() {
    [ -f "$dir/cupsd.pid" ] || return 0
    pid=$(cat "$dir/cupsd.pid")
    kill "$pid" 2>/dev/null || true
    i=0
    while kill -0 "$pid" 2>/dev/null && [ $i -lt 100 ]; do
        i=$((i + 1))
        sleep 0.05
    done
    rm -f "$dir/cupsd.pid"
}

case $cmd in
start) start ;;
run)
    configure
    exec cupsd -f -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf"
    ;;
add-pdf)
    [ $# -eq 3 ] || usage
    add_pdf "$3"
    ;;
stop) stop ;;
*) usage ;;
esac
