#!/usr/bin/env python3
"""Runs a command and prints, on one line to stderr: its wall time, its CPU
time (user + system, children included), the bytes it wrote through write
calls (from /proc, children included) and its peak resident memory.

Usage: bench/measured.py COMMAND [ARG...]
The command's own output goes where this script's goes; its exit status is kept.
"""
import os
import resource
import subprocess
import sys
import time


def io_written():
    with open('/proc/self/io') as f:
        for line in f:
            if line.startswith('wchar:'):
                return int(line.split()[1])
    return 0


before = io_written()
usage0 = resource.getrusage(resource.RUSAGE_CHILDREN)
t0 = time.monotonic()
status = subprocess.call(sys.argv[1:])
wall = time.monotonic() - t0
usage1 = resource.getrusage(resource.RUSAGE_CHILDREN)
written = io_written() - before
cpu = (usage1.ru_utime - usage0.ru_utime) + (usage1.ru_stime - usage0.ru_stime)
sys.stderr.write('wall=%.3f cpu=%.3f written=%d peak_kb=%d\n' % (wall, cpu, written, usage1.ru_maxrss))
sys.exit(status)
