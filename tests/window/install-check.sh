#!/usr/bin/env bash
# Checks what `cmake --install` puts on the desktop.
#   install-check.sh install BUILD_DIR PREFIX   installs the window component into PREFIX and
#                                               checks the file layout and the icon sizes
#   install-check.sh desktop PREFIX             validates the desktop entry
#   install-check.sh metainfo PREFIX            validates the AppStream metainfo
#   install-check.sh icons SOURCE_DIR           checks that the PNG icons in data/icons are those
#                                               scripts/icons renders from the SVG now
# Exits with 77 (skipped) when a validator or rsvg-convert is not installed.
set -euo pipefail

id=org.numora.Numora

case "$1" in
  install)
    build=$2 prefix=$3
    rm -rf "$prefix"
    cmake --install "$build" --prefix "$prefix" --component window >/dev/null
    status=0
    for f in bin/numora share/applications/$id.desktop \
      share/icons/hicolor/scalable/apps/$id.svg share/metainfo/$id.metainfo.xml; do
      if [ ! -s "$prefix/$f" ]; then
        echo "missing: $f" >&2
        status=1
      fi
    done
    [ -x "$prefix/bin/numora" ] || { echo "bin/numora is not executable" >&2; status=1; }
    # The PNG renditions, each a PNG of its directory's size.
    for size in 16 22 24 32 48 64 128 256; do
      png=$prefix/share/icons/hicolor/${size}x$size/apps/$id.png
      if [ ! -s "$png" ]; then
        echo "missing: share/icons/hicolor/${size}x$size/apps/$id.png" >&2
        status=1
        continue
      fi
      # Signature, then the IHDR chunk: width and height as 32-bit big-endian numbers.
      header=($(od -An -tu1 -N24 "$png"))
      width=$(((header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19]))
      height=$(((header[20] << 24) | (header[21] << 16) | (header[22] << 8) | header[23]))
      if [ "${header[1]}${header[2]}${header[3]}" != 807871 ] || [ "$width" -ne "$size" ] ||
        [ "$height" -ne "$size" ]; then
        echo "the ${size}x$size icon is not a ${size}x$size PNG (${width}x$height)" >&2
        status=1
      fi
    done
    grep -q '<svg[^>]*viewBox=' "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ||
      { echo "the icon is not a scalable SVG" >&2; status=1; }
    grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" ||
      { echo "the desktop entry does not name the icon $id" >&2; status=1; }
    grep -qx 'Exec=numora' "$prefix/share/applications/$id.desktop" ||
      { echo "the desktop entry does not start numora" >&2; status=1; }
    exit $status
    ;;
  desktop)
    command -v desktop-file-validate >/dev/null || { echo "desktop-file-validate not installed"; exit 77; }
    entry=$2/share/applications/$id.desktop
    desktop-file-validate "$entry"
    grep -Eq '^Categories=(.*;)?Utility;' "$entry" || { echo "Categories lacks Utility" >&2; exit 1; }
    grep -Eq '^Categories=(.*;)?Calculator;' "$entry" || { echo "Categories lacks Calculator" >&2; exit 1; }
    ;;
  metainfo)
    command -v appstreamcli >/dev/null || { echo "appstreamcli not installed"; exit 77; }
    appstreamcli validate --no-net "$2/share/metainfo/$id.metainfo.xml"
    ;;
  icons)
    command -v rsvg-convert >/dev/null || { echo "rsvg-convert not installed"; exit 77; }
    source=$2 work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    status=0
    for size in 16 22 24 32 48 64 128 256; do
      rsvg-convert --width "$size" --height "$size" --keep-aspect-ratio \
        --output "$work/$size.png" "$source/data/$id.svg"
      cmp -s "$work/$size.png" "$source/data/icons/${size}x$size/$id.png" ||
        { echo "data/icons/${size}x$size/$id.png is out of date: run scripts/icons" >&2; status=1; }
    done
    exit $status
    ;;
  *)
    echo "usage: $0 install BUILD_DIR PREFIX | desktop PREFIX | metainfo PREFIX | icons SOURCE_DIR" >&2
    exit 2
    ;;
esac
