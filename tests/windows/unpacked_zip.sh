# shellcheck shell=bash
# Sourced by the Windows tests of the shipped zip: unpacks ZIP into a scratch folder WORK_PARENT
# (into its SUBFOLDER when given), sets exe to the unpacked tessarin.exe, sources the shared
# helpers (tests/e2e/lib.sh) with WORK as the program's folder, and prepares Wine
# (scripts/wine-env). WORK_PARENT is removed at the end.
#   source unpacked_zip.sh ZIP [SUBFOLDER]
[[ -f "$1" ]] || { echo "no zip: $1 (scripts/build-windows writes it)" >&2; exit 2; }
unpacked_zip_top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
WORK_PARENT="$(mktemp -d)"
mkdir -p "$WORK_PARENT/${2:-}"
(cd "$WORK_PARENT/${2:-}" && unzip -q "$1")
exe="$(find "$WORK_PARENT" -name tessarin.exe | head -n 1)"
[[ -n "$exe" ]] || { echo "no tessarin.exe in $1" >&2; exit 1; }
# shellcheck source=../e2e/lib.sh
source "$unpacked_zip_top/tests/e2e/lib.sh" "$exe"
rm -rf "$WORK"
WORK="$(dirname "$exe")"
# Ends what the test started and removes its folders; keeps the test's exit status.
# Nothing in it may end it early (errexit would, at the first status that is not 0), or a failed
# test would leave its programs running into the next test.
unpacked_zip_cleanup() {
  local rc=$?
  set +e
  wine_env_release_desktop
  (exit $rc)
  cleanup
  rm -rf "$WORK_PARENT"
}
trap unpacked_zip_cleanup EXIT
# shellcheck source=../../scripts/wine-env
source "$unpacked_zip_top/scripts/wine-env"
wine_env_prepare

# A Unix path as Windows programs under Wine see it (drive Z: is the root).
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# Wine's desktop stays open from here to the end, as Explorer keeps it on Windows.
wine_env_hold_desktop "$WORK_PARENT/holding" || fail "the desktop holder did not start"
