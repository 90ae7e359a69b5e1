#!/usr/bin/env python3
# Records what SDL's disk driver writes into a FIFO, every device open in
# turn, into OUT, and into OUT.times one line per read: the wall-clock time
# (microseconds) it arrived and the bytes recorded by then. Runs until it
# is ended, so that the device never blocks.
#   usage: fifo-record.py FIFO OUT
import os
import sys
import time

fifo, out = sys.argv[1], sys.argv[2]
total = 0
with open(out, "wb", buffering=0) as data, open(out + ".times", "w", buffering=1) as times:
    print("ready", flush=True)
    while True:
        fd = os.open(fifo, os.O_RDONLY)  # waits for the device to open
        while chunk := os.read(fd, 1 << 16):
            now = time.time_ns() // 1000
            data.write(chunk)
            total += len(chunk)
            times.write("%d %d\n" % (now, total))
        os.close(fd)
