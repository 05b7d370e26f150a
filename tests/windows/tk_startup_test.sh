#!/usr/bin/env bash
# Lays out the Tk start-up check as a shipped folder whose name is Chinese with a blank, runs it
# under Wine (on the display in DISPLAY) and checks its report: the script libraries beside the
# exe are used, the system encoding is the Chinese code page, msgcat is found, TCL_LIBRARY is
# gone after start, and the icon, manifest, cursors and version information are in the exe.
#   tk_startup_test.sh EXE DEPS
set -euo pipefail
exe="$1" deps="$2"
top="$(cd "$(dirname "$0")/../.." && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
folder="$scratch/启动 检查"
"$top/packaging/windows/assemble" "$deps" "$exe" "$folder"

# shellcheck source=../../scripts/wine-env
source "$top/scripts/wine-env"
wine_env_prepare
windows_path() { wine_run winepath -w "$1" 2>/dev/null | tr -d '\r'; }
report_windows=$(windows_path "$folder/report.txt")
(cd "$folder" && wine_run "$folder/$(basename "$exe")" "$report_windows")
report="$folder/report.txt"
echo "--- report" && cat "$report"

failed=0
expect() {  # key, expected value: a bash pattern, or with --exact the very text
  local exact=false value
  [[ "$1" == --exact ]] && exact=true && shift
  value=$(sed -n "s/^$1=//p" "$report")
  # shellcheck disable=SC2053
  if { $exact && [[ "$value" != "$2" ]]; } || { ! $exact && [[ "$value" != $2 ]]; }; then
    echo "FAILED: $1 is '$value', expected '$2'" >&2
    failed=1
  fi
}
folder_windows=$(windows_path "$folder")
expect started yes
expect --exact exe_folder "$folder_windows"
expect --exact info_library "$folder_windows\\lib\\tcl8.6"
expect --exact tk_library "$folder_windows\\lib\\tk8.6"
expect encoding_system cp936
expect msgcat '1.*'
expect msgcat_locale 'zh_cn*'
expect windowing_system win32
expect label '你好 列表'
expect tk_version '8.6.*'
expect tcl_library_left no
expect icon_resource yes
expect manifest_resource yes
expect cursor_resource yes
expect product_version '*.*.*'
expect dpi_aware yes
exit $failed
