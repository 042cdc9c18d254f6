#!/usr/bin/env bash
# Parallel test jobs for this machine: one per core, at most 8. Most tests
# wait on a line rather than compute, but timing margins want free cores.
n=$(nproc 2>/dev/null || echo 2)
echo $(( n < 8 ? n : 8 ))
