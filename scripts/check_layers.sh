#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own, or when code above
# platform/ includes an OS or I/O library header. The layers, lowest first:
#   platform < core < ui < the six subsystems (one layer) < apps
# A layer may include its own headers and those of the layers below it. CTest runs this on the
# tree; run it by hand as: scripts/check_layers.sh [SOURCE_ROOT]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

declare -A rank=([platform]=0 [core]=1 [ui]=2 [app]=3 [framework]=3 [navigation]=3 [browsing]=3
                 [media]=3 [runtime]=3 [apps]=4)

# Headers that only platform/ may include: the OS, SDL, FFmpeg, curl, FreeType, fontconfig, libpng.
os_headers='^(SDL2?/|SDL\.h|curl/|libav[a-z]*/|libsw[a-z]*/|ft2build\.h|freetype/|fontconfig/|png\.h|unistd\.h|fcntl\.h|dirent\.h|dlfcn\.h|pthread\.h|poll\.h|signal\.h|spawn\.h|termios\.h|sys/|arpa/|netinet/|netdb\.h)'

failures=0
for dir in platform core ui app framework navigation browsing media runtime apps; do
  [ -d "$dir" ] || continue
  own=${rank[$dir]}
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    text=${rest#*:}
    if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^/\"]+)/ ]]; then
      target=${BASH_REMATCH[1]}
      theirs=${rank[$target]:-}
      if [ -n "$theirs" ] && [ "$theirs" -gt "$own" ]; then
        echo "$file:$line: includes a header of $target/, a layer above $dir/" >&2
        failures=$((failures + 1))
      fi
    elif [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
      header=${BASH_REMATCH[1]}
      if [ "$own" -gt 0 ] && [[ $header =~ $os_headers ]]; then
        echo "$file:$line: includes <$header>, which only platform/ may use" >&2
        failures=$((failures + 1))
      fi
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include' "$dir" --include='*.h' --include='*.cpp' --include='*.c' || true)
done

if [ "$failures" -gt 0 ]; then
  echo "$failures include(s) cross the layers (see the Layout section of README.md)" >&2
  exit 1
fi
echo "layers: every include stays within its layer or below"
