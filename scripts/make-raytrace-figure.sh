#!/bin/sh
# Draws help/guide/raytrace.png, the figure of the user's guide that shows the
# layered model atmosphere, the ray traced from the observer, the straight line
# of sight and the refraction angle between them. Needs ImageMagick's convert
# and the DejaVu fonts (Debian: imagemagick, fonts-dejavu-core).
#
#   sh scripts/make-raytrace-figure.sh [output.png]
set -eu
out=${1:-$(dirname "$0")/../help/guide/raytrace.png}

# Geometry in pixels, drawn at 900 x 470 and scaled to 78% at the end so that
# the figure fits the help window's page. The planet's centre lies far below the picture; its
# surface is the circle of radius 2250 about (450, 2600), so the ground's top is
# at y = 350. Heights are drawn enlarged: 11 km is 90 px, 40 km is 230 px.
cx=450; cy=2600; ground=2250; trop=$((ground + 90)); top=$((ground + 230))
circle() { echo "circle $cx,$cy $cx,$((cy - $1))"; }

# Points of the curved ray (a quadratic curve from the observer to the top of
# the atmosphere), for the dots that stand for the trace's steps.
ray=$(awk 'BEGIN { px = 200; py = 364;
  for (i = 1; i <= 60; i++) { t = i / 60;
    x = (1-t)*(1-t)*200 + 2*(1-t)*t*450 + t*t*760; y = (1-t)*(1-t)*364 + 2*(1-t)*t*220 + t*t*140;
    printf "line %.1f,%.1f %.1f,%.1f ", px, py, x, y; px = x; py = y }
}')
steps=$(awk 'BEGIN {
  for (i = 1; i < 20; i++) { t = i / 20;
    x = (1-t)*(1-t)*200 + 2*(1-t)*t*450 + t*t*760;
    y = (1-t)*(1-t)*364 + 2*(1-t)*t*220 + t*t*140;
    printf "circle %.1f,%.1f %.1f,%.1f ", x, y, x + 2.2, y }
}')

convert -size 900x470 xc:'#0b1530' \
  -fill '#1d3160' -draw "$(circle $top)" \
  -fill '#2f4f8f' -draw "$(circle $((trop + 0)))" \
  -fill '#3d64aa' -draw "$(circle $((ground + 60)))" \
  -fill '#4b78c0' -draw "$(circle $((ground + 30)))" \
  -fill '#5a8cd4' -draw "$(circle $((ground + 10)))" \
  -fill '#6b5a3a' -draw "$(circle $ground)" \
  -fill none -stroke '#9fb7e8' -strokewidth 1 -draw "$(circle $trop)" \
  -stroke '#c9d6f2' -strokewidth 1.5 -draw "$(circle $top)" \
  \
  -stroke '#e8e8e8' -strokewidth 2 -fill none \
  -draw "stroke-dasharray 10 7 line 200,364 705,73" \
  -stroke '#8fd18f' -draw "stroke-dasharray 3 5 line 200,364 880,177" \
  -stroke '#ff5a3c' -strokewidth 3 -draw "$ray" \
  -draw "line 760,140 856,113" \
  -stroke none -fill '#ffd27a' -draw "$steps" \
  \
  -stroke '#ffe28a' -strokewidth 2 -fill none -draw "ellipse 200,364 150,150 -30,-15.4" \
  -stroke none -fill '#ffe28a' -draw "polygon 342,323 336,314 333,327" \
  \
  -fill '#ffcc33' -stroke '#ff9a00' -strokewidth 2 -draw "circle 872,108 872,92" \
  -fill '#ffcc3355' -stroke '#ffcc3388' -strokewidth 1 -draw "circle 716,66 716,52" \
  -fill '#ffffff' -stroke '#222222' -strokewidth 1 -draw "circle 200,364 200,358" \
  \
  -stroke none -font DejaVu-Sans -pointsize 15 -fill '#ffffff' \
  -annotate +150+394 'observer' \
  -fill '#f0f0f0' -annotate +420+60 'apparent direction: where the sun is seen' \
  -fill '#8fd18f' -annotate +610+292 'true direction: where the sun' -annotate +610+310 'would be seen without air' \
  -fill '#ff8a70' -annotate +600+160 'traced ray' \
  -fill '#ffd27a' -annotate +362+348 'refraction angle' \
  -fill '#ffcc33' -annotate +800+142 'the sun' -fill '#d9c27a' -annotate +740+40 'where it appears' \
  -pointsize 13 -fill '#c9d6f2' \
  -annotate +18+32 'no air above 40 km: the ray goes on in a straight line' \
  -annotate +18+200 'isothermal layer, 201.5 K, from 11 to 40 km' \
  -annotate +18+322 'troposphere: 6.5 K colder per km' \
  -fill '#ffd27a' -annotate +120+252 'steps of 0.05 km along the ray' \
  -fill '#e8d8b0' -annotate +380+430 'ground' \
  -pointsize 12 -fill '#9aa6c0' \
  -annotate +18+458 'Not to scale: heights and the bending of the ray are drawn many times larger than they are.' \
  -alpha off -filter Lanczos -resize 78% -depth 8 "$out"
echo "wrote $out"
