#!/usr/bin/env bash
# check_package.sh BUILD_DIR VERSION: makes the Debian package from the programs already built in
# BUILD_DIR, unpacks it into a temporary root and checks its files, its menu entry, metainfo,
# man pages, dependencies and programs, and lintian's verdict.
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

for program in talvori talvori-sample; do
  [ -x "$build/bin/$program" ] || { echo "FAIL: $build/bin/$program is not built" >&2; exit 1; }
done

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
arch=$(dpkg --print-architecture)
deb="$work/out/talvori_${version}_${arch}.deb"
[ -f "$deb" ] || { ls "$work/out" >&2; echo "FAIL: no $deb" >&2; exit 1; }
root="$work/root"
dpkg-deb -x "$deb" "$root"

# The files a user needs; the restore program only once this build makes it.
expected=(
  usr/bin/talvori
  usr/bin/talvori-sample
  usr/share/applications/talvori.desktop
  usr/share/icons/hicolor/96x96/apps/talvori.png
  usr/share/metainfo/org.talvori.Talvori.metainfo.xml
  usr/share/man/man1/talvori.1.gz
  usr/share/man/man1/talvori-sample.1.gz
  usr/share/doc/talvori/copyright
  usr/share/doc/talvori/changelog.gz
)
[ -x "$build/bin/Revora.dat" ] && expected+=(usr/bin/Revora.dat usr/share/man/man1/Revora.dat.1.gz)
for file in "${expected[@]}"; do
  [ -f "$root/$file" ] || fail "missing $file"
done
# Qt's translations and the fonts come from their own packages, never copied in.
unexpected=$(cd "$root" && find . -type f \( -name '*.qm' -o -name '*.ttc' -o -name '*.otf' -o -name '*.ttf' \
  -o -name '*.so*' \))
[ -z "$unexpected" ] || fail "bundled files that belong to other packages: $unexpected"

desktop-file-validate "$root/usr/share/applications/talvori.desktop" || fail "desktop entry"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/org.talvori.Talvori.metainfo.xml" \
  || fail "AppStream metainfo"
# A PNG of the size its folder says: the signature, then the header's width and height.
icon_head=$(head -c 24 "$root/usr/share/icons/hicolor/96x96/apps/talvori.png" | od -An -tx1 | tr -d ' \n')
[ "$icon_head" = 89504e470d0a1a0a0000000d494844520000006000000060 ] || fail "icon is not a 96x96 PNG: $icon_head"

depends=$(dpkg-deb --field "$deb" Depends)
for dependency in libqt6widgets6 libqt6sql6-sqlite libsodium qt6-translations-l10n fonts-noto-cjk; do
  grep -q "$dependency" <<<"$depends" || fail "Depends lacks $dependency: $depends"
done
suggests=$(dpkg-deb --field "$deb" Suggests)
for suggestion in libqt6sql6-psql postgresql-client; do
  grep -q "$suggestion" <<<"$suggests" || fail "Suggests lacks $suggestion: $suggests"
done

# The unpacked programs answer without a screen, with the project's version, and every option
# their --help lists is in their man page.
for program in talvori talvori-sample; do
  out=$("$root/usr/bin/$program" --version) || fail "$program --version failed"
  grep -qE "^[Tt]alvori(-sample)? $version\$" <<<"$out" || fail "$program --version said: $out"
  help=$("$root/usr/bin/$program" --help) || fail "$program --help failed"
  manual=$(zcat "$root/usr/share/man/man1/$program.1.gz" | sed 's/\\-/-/g')
  for option in $(grep -E '^ +-' <<<"$help" | grep -oE -- '--[a-z][a-z-]*'); do
    grep -qF -- "$option" <<<"$manual" || fail "$program: $option is not in its man page"
  done
done
grep -q -- '--output' <<<"$("$root/usr/bin/talvori-sample" --help)" || fail "talvori-sample --help lacks --output"
talvori_help=$("$root/usr/bin/talvori" --help)
for line in 'Settings file: .*/Talvori/Talvori.ini' 'Database: SQLite, data directory .*/Talvori' '--data-dir'; do
  grep -q -- "$line" <<<"$talvori_help" || fail "talvori --help lacks '$line'"
done
# Without a screen, a wrong option and a start are told in words, never by Qt aborting.
headless=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
status=0; out=$("${headless[@]}" "$root/usr/bin/talvori" --bogus 2>&1) || status=$?
{ [ "$status" -eq 1 ] && grep -q "Unknown option 'bogus'" <<<"$out"; } || fail "talvori --bogus without a screen: $status $out"
status=0; out=$("${headless[@]}" "$root/usr/bin/talvori" 2>&1) || status=$?
{ [ "$status" -eq 1 ] && grep -q "no screen" <<<"$out"; } || fail "talvori without a screen: $status $out"
# Each option is described once.
[ "$(zcat "$root/usr/share/man/man1/talvori.1.gz" | grep -c '^\.B \\-\\-help\\-all')" -eq 1 ] \
  || fail "talvori(1) describes --help-all more than once"

# Errors and warnings fail the package (running as root is only lintian's advice, not about it).
lintian --fail-on error,warning --tag-display-limit 0 "$deb" || fail "lintian found errors or warnings"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "package $deb checked"
