#!/bin/sh
# Writes the splash video assets/video/BRM.mp4: a 3-second title card on a dark
# background with a short rising tone, 640x360 at 25 frames a second, small enough
# to ship. Run from the repository root.
set -e
mkdir -p assets/video
ffmpeg -y -loglevel error \
  -f lavfi -i "color=c=0x11161f:s=640x360:d=3:r=25" \
  -f lavfi -i "sine=frequency=220:sample_rate=44100:duration=3" \
  -filter_complex "[0:v]drawbox=x=120:y=172:w='min(400,t*300)':h=6:color=0xffd833:t=fill,fade=t=in:st=0:d=0.5,fade=t=out:st=2.5:d=0.5,format=yuv420p[v];[1:a]volume=0.3,afade=t=in:st=0:d=0.3,afade=t=out:st=2.4:d=0.6[a]" \
  -map "[v]" -map "[a]" -c:v libx264 -preset veryfast -crf 30 -c:a aac -b:a 64k -movflags +faststart -shortest \
  assets/video/BRM.mp4
