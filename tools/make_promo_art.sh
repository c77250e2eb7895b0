#!/bin/sh
# Writes the pictures of the promotion feeds shipped with the game into
# assets/promo/: for each of the studio's other games an icon for the main menu's
# strip (128x128 PNG) and a poster for the promotional panels (420x360 JPEG), in
# the game's own look: the dark night-blue ground, the yellow title colour, DejaVu
# Sans Bold, and a blocky robot standing in the game's accent colour. Run from the
# repository root; the feeds themselves are assets/promo/feed.json and exit_feed.json.
set -e
out=assets/promo
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
mkdir -p "$out"

# picture NAME TITLE SUBTITLE ACCENT [poster]: with "poster", the poster only
picture() {
  name=$1 title=$2 sub=$3 accent=$4 only=${5:-}
  # A robot made of boxes: head, visor, body, arms, legs; then the title.
  robot() { # x0 y0 unit
    x=$1 y=$2 u=$3
    echo "drawbox=x=$((x+3*u)):y=$y:w=$((4*u)):h=$((3*u)):color=$accent:t=fill,\
drawbox=x=$((x+4*u)):y=$((y+u)):w=$((2*u)):h=$u:color=0xffd833:t=fill,\
drawbox=x=$((x+2*u)):y=$((y+4*u)):w=$((6*u)):h=$((5*u)):color=$accent:t=fill,\
drawbox=x=$x:y=$((y+4*u)):w=$((u*3/2)):h=$((5*u)):color=$accent:t=fill,\
drawbox=x=$((x+8*u+u/2)):y=$((y+4*u)):w=$((u*3/2)):h=$((5*u)):color=$accent:t=fill,\
drawbox=x=$((x+2*u)):y=$((y+10*u)):w=$((2*u)):h=$((4*u)):color=$accent:t=fill,\
drawbox=x=$((x+6*u)):y=$((y+10*u)):w=$((2*u)):h=$((4*u)):color=$accent:t=fill"
  }
  [ "$only" = poster ] || ffmpeg -y -loglevel error -f lavfi -i "color=c=0x11161f:s=128x128" -frames:v 1 -vf "\
drawbox=x=0:y=0:w=128:h=128:color=$accent:t=4,$(robot 34 12 6),\
drawtext=fontfile=$font:text='$title':fontcolor=0xffd833:fontsize=13:x=(w-text_w)/2:y=106" \
    "$out/${name}_icon.png"
  ffmpeg -y -loglevel error -f lavfi -i "color=c=0x11161f:s=420x360" -frames:v 1 -q:v 5 -vf "\
drawbox=x=0:y=250:w=420:h=110:color=0x1c2433:t=fill,drawbox=x=0:y=0:w=420:h=360:color=$accent:t=8,\
$(robot 150 40 12),\
drawtext=fontfile=$font:text='$title':fontcolor=0xffd833:fontsize=34:x=(w-text_w)/2:y=262,\
drawtext=fontfile=$font:text='$sub':fontcolor=white:fontsize=20:x=(w-text_w)/2:y=312" \
    "$out/${name}_poster.jpg"
}

picture rally "BIKE RALLY" "Race the city at night" 0x3fa7ff
picture courier "SKY COURIER" "Deliver above the towers" 0x5fd16f
picture harbor "HARBOR HAVOC" "Crane wars on the docks" 0xff7a3d
picture arena "MECH ARENA" "Duel the champions" 0xd65cff
picture runner "NIGHT RUNNER" "Outrun the patrols" 0x36d6c8
picture tanks "TANK BRIGADE" "Hold the bridge" 0xc9c23a
# The games the desktop's house interstitial promotes (game/promo/HouseAdTitles.h).
picture scrapyard "SCRAPYARD RUN" "Smash through the junkyard" 0xff5a4a poster
picture nightcourier "NIGHT COURIER" "Ride the city after dark" 0x3fa7ff poster
picture towersiege "TOWER SIEGE" "Take back the skyline" 0x5fd16f poster
