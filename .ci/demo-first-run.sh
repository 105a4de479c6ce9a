#!/bin/bash
# scripts/demo.sh as on a machine with nothing installed: apt-get and
# dpkg-query are stand-ins on PATH (every package reported missing, every
# request recorded) while the installed tools do the build. The demo must
# ask for its build packages and for none of the test, display, host or
# fuzzing groups, build only the VST plug-in and qvhost, and configure
# without GoogleTest or Google Benchmark.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
fail() { echo "demo-first-run: $*" >&2; exit 1; }

stubs=$(mktemp -d)
trap 'rm -rf "$stubs"' EXIT
export QV_APT_LOG=$stubs/apt-get.log
printf '#!/bin/sh\necho "$*" >>"$QV_APT_LOG"\n' >"$stubs/apt-get"
printf '#!/bin/sh\nexit 1\n' >"$stubs/dpkg-query"
printf '#!/bin/sh\nexec "$@"\n' >"$stubs/sudo"
chmod +x "$stubs"/*

# The packages a run asked apt-get to install, one a line, sorted.
installed_by() {
  : >"$QV_APT_LOG"
  PATH="$stubs:$PATH" "$@" >"$stubs/run.log" 2>&1 || { tail -n 30 "$stubs/run.log" >&2; fail "$* failed"; }
  sed -n 's/^install .* --no-install-recommends //p' "$QV_APT_LOG" | tr ' ' '\n' | sed '/^$/d' | sort -u
}

demo=$(installed_by scripts/demo.sh)
[ -n "$demo" ] || fail "scripts/demo.sh asked apt-get for nothing"
others=$(installed_by scripts/deps.sh tests display hosts fuzz)
extra=$(comm -12 <(echo "$demo") <(echo "$others"))
[ -z "$extra" ] || fail "scripts/demo.sh asks for packages it does not need:" $extra
echo "demo-first-run: the demo asks for" $demo

modules=$(find build/plugin/plugins -mindepth 2 -maxdepth 2 | sed "s|^build/plugin/plugins/||")
[ "$modules" = vst/Quorventa.so ] || fail "the demo built other plug-ins than vst/Quorventa.so:" $modules
[ ! -e build/plugin/tests ] || fail "the demo's build has tests"

cmake --preset plugin -B "$stubs/configure" \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$stubs/configure.log" 2>&1 ||
  { tail -n 30 "$stubs/configure.log" >&2; fail "the demo's build needs GoogleTest or Google Benchmark"; }
echo "demo-first-run: passed"
