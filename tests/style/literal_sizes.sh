#!/bin/sh
# Lists the literal sizes (font sizes, widths, heights, paddings, gaps, radii) written in the
# screens and the shell instead of the theme's roles, and fails when one appears that the
# allow-list beside this script does not hold, or when the list names one that is gone (take
# it out: the list only shrinks).
#   literal_sizes.sh SOURCE_DIR          check
#   literal_sizes.sh SOURCE_DIR --list   print what is left, in the allow-list's form
set -eu
root=$1
allow=$(dirname "$0")/literal_sizes.allow
found=$(mktemp) listed=$(mktemp)
trap 'rm -f "$found" "$listed"' EXIT

cd "$root"
find src/screens src/shell -name '*.cpp' -o -name '*.hpp' | LC_ALL=C sort | while read -r f; do
  awk -v file="$f" '
    {
      line = $0
      gsub(/"([^"\\]|\\.)*"/, "\"\"", line)       # strings
      sub(/\/\/.*/, "", line)                        # comments
      code = line
      gsub(/depth *[-+] *[0-9]+/, "depth", code)     # drawing order is no size
      gsub(/[A-Za-z_][A-Za-z0-9_]*[0-9]+/, "id", code)  # names with digits
      num = "(^|[^A-Za-z0-9_.])([3-9]|[1-9][0-9]+)(\\.[0-9]+)?f?($|[^A-Za-z0-9_.])"
      call = "(^|[^A-Za-z0-9_])(Sized|Ink|Muted|Box|Pad|Spacing|Min|Max|FixedHeight|FixedWidth|Symmetric|Wrapping|LineSpacing|Offsets|ClipInset|Rect|Text|MakeButton|Row|Column|Grid|CaptionStyle|Insets)[ ]*\\(|(^|[^A-Za-z0-9_])(Rect|Vec2|size)[ ]*\\{"
      field = "(width|height|fontSize|radius|margin|cornerRadius|padding|spacing|minSize|maxSize)[ ]*=[^=]"
      named = "constexpr +(int|float) +k[A-Za-z]*(Gap|Width|Inset|Margin|Height|Spacing|Side|Size|Padding|Radius|RowH)[A-Za-z]* *="
      hit = 0
      # The arguments of each size call on the line, up to its closing bracket.
      rest = code
      while (!hit && match(rest, call)) {
        args = substr(rest, RSTART + RLENGTH - 1)
        rest = substr(rest, RSTART + RLENGTH)
        ob = substr(args, 1, 1); cb = ob == "(" ? ")" : "}"; d = 0
        for (i = 1; i <= length(args); i++) {
          ch = substr(args, i, 1)
          if (ch == ob) d++
          else if (ch == cb && --d == 0) break
        }
        if (substr(args, 1, i) ~ num) hit = 1
      }
      if (!hit && match(code, field)) { rest = substr(code, RSTART); if (rest ~ num) hit = 1 }
      if (!hit && code ~ named && code !~ /kMaxScript/ && code ~ num) hit = 1  # script limits are no look
      if (hit) {
        t = $0
        gsub(/[ \t]+/, " ", t); sub(/^ /, "", t); sub(/ $/, "", t)
        print file ": " t
      }
    }' "$f"
done | LC_ALL=C sort >"$found"

if [ "${2:-}" = "--list" ]; then
  cat "$found"
  exit 0
fi
grep -v '^#' "$allow" | grep -v '^$' | LC_ALL=C sort >"$listed" || true
new=$(LC_ALL=C comm -23 "$found" "$listed")
gone=$(LC_ALL=C comm -13 "$found" "$listed")
status=0
if [ -n "$new" ]; then
  echo "literal sizes outside the theme (name a role of platform/ui/theme.hpp instead):"
  echo "$new"
  status=1
fi
if [ -n "$gone" ]; then
  echo "allow-listed literal sizes no longer in the sources (remove them from $allow):"
  echo "$gone"
  status=1
fi
echo "literal sizes left: $(wc -l <"$found")"
exit $status
