#!/usr/bin/env bash
# Parallel test jobs for this machine: one per core, or $CTEST_PARALLEL_LEVEL
# when set. Tests wait on lines and clocks with generous limits, so a busy
# machine slows them but does not fail them.
if [ -n "${CTEST_PARALLEL_LEVEL:-}" ]; then
  echo "$CTEST_PARALLEL_LEVEL"
else
  nproc 2>/dev/null || echo 2
fi
