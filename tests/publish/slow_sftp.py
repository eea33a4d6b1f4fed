#!/usr/bin/env python3
"""The SFTP server behind a slow line: passes what the client sends on to
sftp-server a little at a time, so that a test can stop the server while a
publish is still under way, however fast the machine is."""
import os
import subprocess
import sys
import time

CHUNK = 2048      # bytes passed on at once
PAUSE = 0.004     # seconds between two chunks: about half a megabyte a second

server = subprocess.Popen(["/usr/lib/openssh/sftp-server"], stdin=subprocess.PIPE)
try:
    while True:
        data = os.read(0, CHUNK)
        if not data:
            break
        server.stdin.write(data)
        server.stdin.flush()
        time.sleep(PAUSE)
except (BrokenPipeError, OSError):
    pass
finally:
    try:
        server.stdin.close()
    except OSError:
        pass
    server.wait()
