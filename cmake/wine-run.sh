#!/bin/sh
# The emulator ctest starts the Windows test programs with (cmake/mingw-w64.cmake).
# Wine's server and its own helper processes, started by whichever program needs
# them first, inherit that program's standard streams and outlive it; were those
# ctest's pipes, ctest would wait for the helpers to end and time the test out
# after it had passed. The program's output goes through files instead.
out=$(mktemp) || exit 1
err=$(mktemp) || { rm -f "$out"; exit 1; }
wine "$@" </dev/null >"$out" 2>"$err"
rc=$?
cat "$out"
cat "$err" >&2
rm -f "$out" "$err"
exit $rc
