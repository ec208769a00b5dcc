# Wine prefixes for the tests and benchmarks. Source it with WINEPREFIX set;
# every command here acts on that prefix alone.

# Makes the prefix. The wineserver that made it lets every service start
# time out, so it is ended; later servers start services.
make_wine_prefix() {
  mkdir -p "$WINEPREFIX"
  wineserver -p
  wineboot -i >/dev/null 2>&1 </dev/null
  wineserver -k
  wineserver -w
}

# A wineserver that stays up between Wine programs (services end with the
# last Wine process otherwise). The first program runs with /dev/null for
# its output, which Wine's background processes inherit: a pipe of the
# caller's would never see its end.
start_wine_server() {
  wineserver -p
  wine cmd /c exit >/dev/null 2>&1 </dev/null
}

# Ends the prefix's wineserver and every Wine process of it, and no other.
stop_wine_server() {
  wineserver -k 2>/dev/null || true
  timeout 10 wineserver -w 2>/dev/null || true
}
