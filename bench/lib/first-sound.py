#!/usr/bin/env python3
# Reads what SDL's disk driver writes into a FIFO, every device open in turn,
# and prints, as soon as it has seen it, one line: "FIRST SOUND SILENT" with
# the wall-clock times (in microseconds) of the first byte and of the first
# non-zero frame, and the frames of silence between them. It reads on until
# it is ended, so that the device never blocks.
#   usage: first-sound.py FIFO BYTES-PER-FRAME
import os
import sys
import time

fifo, frame = sys.argv[1], int(sys.argv[2])
print("ready", flush=True)
first = None
seen = 0  # bytes read so far
found = False
while True:
    fd = os.open(fifo, os.O_RDONLY)  # waits for the device to open
    while True:
        chunk = os.read(fd, 1 << 16)
        now = time.time_ns() // 1000
        if not chunk:
            break
        if first is None:
            first = now
        if not found:
            at = len(chunk) - len(chunk.lstrip(b"\0"))
            if at < len(chunk):
                found = True
                print(first, now, (seen + at) // frame, flush=True)
        seen += len(chunk)
    os.close(fd)
