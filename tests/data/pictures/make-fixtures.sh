#!/usr/bin/env bash
# Makes the picture fixtures of the decoder tests with ImageMagick 6, an encoder independent of
# the decoders under test. The files are committed; neither the build nor the tests run this.
#
# quad*: 32 by 32, red top left, lime top right, blue bottom left, white (or transparent)
# bottom right. grad8*: an 8-bit palette picture with 64 colours, as BMP and as PNG.
set -euo pipefail
cd "$(dirname "$0")"
q() { convert \( -size 16x16 xc:red xc:lime +append \) \( -size 16x16 xc:blue "xc:$1" +append \) -append "${@:2}"; }
strip=(-strip -define png:exclude-chunks=date,time)

q white "${strip[@]}" -type truecolor PNG24:quad.png
q none "${strip[@]}" PNG32:quad-alpha.png
q none "${strip[@]}" PNG8:quad-palette.png
q white "${strip[@]}" -colorspace gray -depth 16 PNG:quad-gray16.png
q white "${strip[@]}" -interlace PNG PNG24:quad-interlaced.png
q white -strip -quality 92 JPEG:quad.jpg
q white -strip -quality 92 -interlace JPEG JPEG:quad-progressive.jpg
q white -strip -colorspace gray JPEG:quad-gray.jpg
q white -strip -colorspace cmyk JPEG:quad-cmyk.jpg
q white -type truecolor BMP3:quad24.bmp
q white -type palette BMP3:quad4.bmp
q white -define bmp:subtype=RGB565 BMP:quad16.bmp
q none BMP:quad32.bmp
q white -type truecolor BMP2:quad-core.bmp
convert \( -size 16x16 xc:black xc:white +append \) \( -size 16x16 xc:white xc:black +append \) \
  -append -type bilevel BMP3:quad1.bmp
q none ICO:quad.ico
convert -size 32x32 gradient:'#204080'-'#f0c060' -colors 64 "${strip[@]}" -type palette PNG8:grad8.png
convert grad8.png -type palette -compress None BMP3:grad8.bmp
convert grad8.png -type palette -compress RLE BMP3:grad8-rle.bmp
