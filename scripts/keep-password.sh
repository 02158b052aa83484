#!/usr/bin/env bash
# Keeps the password of a database server's login where the desk's connection reads it: the
# workstation's password file (PGPASSFILE, else ~/.pgpass), readable by its user alone.
#   keep-password.sh <host> <port> <database> <login>
# Asks for the password without showing it and writes its line first in the file, in place of
# any line kept for that host, port, database and login (the first line that fits is the one
# used), with "\" and ":" escaped as the file needs. Run it again after the password changes.
# The password is never on a command line.
set -euo pipefail
if [ $# -ne 4 ]; then
  echo "usage: $0 <host> <port> <database> <login>" >&2
  exit 2
fi
host=$1 port=$2 database=$3 login=$4
case "$port" in
  '' | *[!0-9]*) bad=1 ;;
  *) bad=$(( 10#$port < 1 || 10#$port > 65535 )) ;;
esac
if [ "$bad" -ne 0 ]; then
  echo "$0: the port \"$port\" is not a port: a port is a whole number from 1 to 65535 (the server's own is 5432 unless its keeper set another)." >&2
  exit 2
fi
port=$(( 10#$port ))
escaped() { local v=$1; v=${v//\\/\\\\}; v=${v//:/\\:}; printf '%s' "$v"; }
IFS= read -rsp "Password of login $login: " password || true
[ -t 0 ] && echo >&2
if [ -z "$password" ]; then
  echo "$0: no password was typed; nothing was written." >&2
  exit 2
fi
file=${PGPASSFILE:-$HOME/.pgpass}
fits="$(escaped "$host"):$port:$(escaped "$database"):$(escaped "$login"):"
umask 077
kept=$(mktemp "$file.XXXXXX")
trap 'rm -f "$kept"' EXIT
{
  printf '%s%s\n' "$fits" "$(escaped "$password")"
  if [ -f "$file" ]; then
    while IFS= read -r line || [ -n "$line" ]; do
      [[ "$line" == "$fits"* ]] || printf '%s\n' "$line"
    done < "$file"
  fi
} > "$kept"
chmod 600 "$kept"
mv "$kept" "$file"
trap - EXIT
echo "The password of login $login for $host, port $port, database $database is kept in $file."
