# A restored playlist for the benchmarks: N entries (titles of 20 to 120
# characters) in OUT, every 20,000th the existing file "MUSIC/real K.mp3"
# (K from 1 to 5), the rest paths that do not exist. Always the same list.
#   usage: python3 make-list.py OUT MUSIC N
import random, sys
out, music, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
rnd = random.Random(7)
words = ["Artist", "Group", "Song", "Remix", "Live", "Ночь", "Город", "Песня", "Dance", "Version", "feat.", "Mix"]
with open(out, "w", encoding="utf-8", newline="") as f:
    f.write("#EXTM3U\r\n")
    for i in range(n):
        length = rnd.randint(20, 120)
        title = ""
        while len(title) < length:
            title += rnd.choice(words) + " "
        title = title[:length]
        if i % 20000 == 0:
            path = "%s/real %d.mp3" % (music, i // 20000 % 5 + 1)
        else:
            path = "/media/music/folder %d/%s %d.mp3" % (i // 100, title[:30].strip(), i)
        f.write("#EXTINF:%d,%s\r\n%s\r\n" % (rnd.randint(60, 600), title, path))
