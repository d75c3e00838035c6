#!/usr/bin/env bash
# Makes the Debian package of a build tree with CPack into a scratch folder, then checks its
# control fields, its file list, the numora-eval it holds and what lintian says of it: no error,
# and no warning that the README's Install section does not name.
#   package-check.sh BUILD_DIR SCRATCH_DIR VERSION README
set -euo pipefail

build=$1 scratch=$2 version=$3 readme=$4
id=org.numora.Numora
status=0
fail() {
  echo "$*" >&2
  status=1
}

rm -rf "$scratch"
mkdir -p "$scratch"
# The tests run on a build tree that is up to date. With the tree's own generator, cpack would
# first run its build step, which checks the whole tree again, one target after another, and may
# configure it again, while other tests use its programs; a generator without such a step (Ninja,
# which cpack only names and never runs) installs the same files into the same package.
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/cpack" -D CPACK_CMAKE_GENERATOR=Ninja \
  >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  echo "cpack failed" >&2
  exit 1
fi
deb=$scratch/cpack/numora_${version}_$(dpkg --print-architecture).deb
if [ ! -f "$deb" ]; then
  ls "$scratch/cpack" >&2
  echo "no package $deb" >&2
  exit 1
fi

# Control fields: the name, version and section, the metainfo's summary, dependencies found from
# the binaries' libraries.
# lintian takes longest of all the checks: it runs beside the others.
lintian --fail-on none --tag-display-limit 0 "$deb" >"$scratch/lintian.txt" 2>&1 &
lintian_pid=$!
# The control file, read once: each field's value, continuation lines included.
declare -A fields
key=
while IFS= read -r line; do
  if [[ "$line" =~ ^([A-Za-z0-9-]+):\ ?(.*)$ ]]; then
    key=${BASH_REMATCH[1]}
    fields[$key]=${BASH_REMATCH[2]}
  elif [ -n "$key" ]; then
    fields[$key]+=$'\n'$line
  fi
done < <(dpkg-deb -f "$deb")
field() { printf '%s\n' "${fields[$1]-}"; }
[ "$(field Package)" = numora ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Section)" = math ] || fail "Section: $(field Section)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
summary=$(grep -o '<summary>[^<]*' "$build/data/$id.metainfo.xml" | sed 's/<summary>//')
[ "$(field Description | head -n 1)" = "$summary" ] ||
  fail "Description starts \"$(field Description | head -n 1)\", not the metainfo's summary"
[ "$(field Description | wc -l)" -gt 2 ] || fail "Description has no long description"
for library in libc6 libstdc++6 libqt6widgets6 libedit2; do
  field Depends | tr ',' '\n' | awk '{ print $1 }' | grep -qxF "$library" || fail "Depends lacks $library: $(field Depends)"
done

# The file list: owned by root, everything under /usr in the folders a desktop program uses,
# programs executable and every other file read-only.
listing=$(dpkg-deb -c "$deb")
required=(
  ./usr/bin/numora ./usr/bin/numora-eval
  ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml
  ./usr/share/icons/hicolor/scalable/apps/$id.svg
  ./usr/share/man/man1/numora.1.gz ./usr/share/man/man1/numora-eval.1.gz
  ./usr/share/doc/numora/copyright ./usr/share/doc/numora/changelog.gz
)
for path in "${required[@]}"; do
  grep -qE " ${path//./\\.}$" <<<"$listing" || fail "the package lacks $path"
done
while read -r mode owner _ _ _ path; do
  [ "$owner" = root/root ] || fail "$path is owned by $owner"
  case "$path" in
    ./ | ./usr/ | ./usr/bin/ | ./usr/share/ | ./usr/share/doc/ | ./usr/share/icons/ | ./usr/share/man/) ;;
    ./usr/share/applications/* | ./usr/share/metainfo/* | ./usr/share/icons/hicolor/* | \
      ./usr/share/man/man1/* | ./usr/share/doc/numora/*) ;;
    ./usr/bin/*) [ "$mode" = -rwxr-xr-x ] || fail "$path has mode $mode" ;;
    *) fail "$path is outside the program's folders" ;;
  esac
  case "$mode" in
    d*) [ "$mode" = drwxr-xr-x ] || fail "$path has mode $mode" ;;
    -*) [[ "$path" == ./usr/bin/* || "$mode" = -rw-r--r-- ]] || fail "$path has mode $mode" ;;
    *) fail "$path is neither a file nor a folder: $mode" ;;
  esac
done <<<"$listing"

# The packaged files themselves.
root=$scratch/root
dpkg-deb -x "$deb" "$root"
report=$("$root/usr/bin/numora-eval" '(3 + 2)*5') || fail "the packaged numora-eval failed"
[ "$report" = $'(3 + 2)*5\n 25' ] || fail "the packaged numora-eval wrote: $report"
[ "$("$root/usr/bin/numora-eval" --version)" = "numora-eval $version" ] ||
  fail "the packaged numora-eval --version: $("$root/usr/bin/numora-eval" --version)"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the packaged metainfo has no release $version"
copyright=$root/usr/share/doc/numora/copyright
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
grep -qx 'License: Expat' "$copyright" || fail "the copyright file does not name the MIT (Expat) licence"
zcat "$root/usr/share/doc/numora/changelog.gz" | head -n 1 | grep -q "^numora ($version)" ||
  fail "the changelog's newest entry is not $version"

# lintian: errors fail; a warning fails unless the README's Install section names its tag.
wait "$lintian_pid" || { cat "$scratch/lintian.txt" >&2; echo "lintian failed" >&2; exit 1; }
lint=$(cat "$scratch/lintian.txt")
explained=$(sed -n '/^## Install$/,/^## [^I]/p' "$readme")
[ -n "$explained" ] || fail "the README has no Install section"
[ -z "$lint" ] || echo "$lint"
while read -r severity _ tag _; do
  case "$severity" in
    E:) fail "lintian error: $tag" ;;
    W:) grep -qF "\`$tag\`" <<<"$explained" || fail "lintian warning $tag is not explained in the README" ;;
  esac
done <<<"$lint"

exit $status
