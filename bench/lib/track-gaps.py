#!/usr/bin/env python3
# The track changes in a recording of fifo-record.py (stereo 16-bit at RATE
# Hz) of tones that never come near zero and change sign at each change:
# one line per change, "FRAMES MS": the frames between the last loud frame
# of one and the first loud frame of the next, and the time between them as
# the device plays them (a read's frames play from its arrival on, one
# after the other), which also counts any time the device was closed.
#   usage: track-gaps.py OUT RATE
import array
import bisect
import sys

out, rate = sys.argv[1], int(sys.argv[2])
LOUD = 1000
samples = array.array("h", open(out, "rb").read())
left = samples[0::2]
reads = [tuple(map(int, line.split())) for line in open(out + ".times")]
ends = [total // 4 for _, total in reads]  # frames recorded after each read


def played_at(frame):
    """Microseconds at which the device plays this frame."""
    r = bisect.bisect_right(ends, frame)
    start = ends[r - 1] if r else 0
    return reads[r][0] + (frame - start) * 1e6 / rate


last, sign = None, 0  # the last loud frame and its sign
for i, s in enumerate(left):
    now = 1 if s >= LOUD else -1 if s <= -LOUD else 0
    if now and sign and now != sign:
        print(i - last - 1, "%.2f" % ((played_at(i) - played_at(last)) / 1000 - 1000 / rate))
    if now:
        last, sign = i, now
