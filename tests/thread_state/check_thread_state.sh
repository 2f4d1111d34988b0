#!/usr/bin/env bash
# Checks the shared objects of a build for per-thread state that can end or break the process: a thread_local
# object with a destructor (g++ registers its destructor at a thread's first use through __cxa_thread_atexit, or
# __cxa_thread_atexit_impl where the C++ runtime is linked in, and the C library ends the process when that
# registration finds no memory), and a thread key in an object that can be unloaded (a thread that ends after the
# dlclose would run a destructor that is no longer mapped: an object that makes keys, by POSIX's call or C11's, is
# linked -z nodelete). A call looked up by name (dlsym, dlvsym) is the name among the object's read-only strings.
# Usage: check_thread_state.sh <folder> <folder to skip, or -> [shared object that must be among them]...
set -euo pipefail
root=$1
skip=$2
shift 2
status=0
fail() { echo "FAIL: $*"; status=1; }

objects=()
while IFS= read -r -d '' file; do
  [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] && objects+=("$file")
done < <(find "$root" \( -name CMakeFiles -o -path "$skip" \) -prune -o -type f -name '*.so*' -print0 | sort -z)

# The objects named must be among those found: a scan that misses them checks nothing.
for required in "$@"; do
  found=0
  for object in ${objects[@]+"${objects[@]}"}; do [ "$object" -ef "$required" ] && found=1; done
  [ "$found" = 1 ] || fail "$required: not built, or not found under $root"
done

for object in ${objects[@]+"${objects[@]}"}; do
  name=${object#"$root"/}
  undefined=$(nm -D --undefined-only "$object" | awk '{print $NF}' | sed 's/@.*//')
  for symbol in __cxa_thread_atexit __cxa_thread_atexit_impl; do
    if grep -qx "$symbol" <<<"$undefined"; then fail "$name: a thread_local object with a destructor ($symbol)"; fi
  done
  key_calls='pthread_key_create|__pthread_key_create|tss_create'
  keys=$(grep -xE "$key_calls" <<<"$undefined" | paste -sd, || true)
  if grep -qxE 'dlv?sym' <<<"$undefined"; then
    looked_up=$(readelf -W -p .rodata "$object" 2>/dev/null | sed -nE 's/^ *\[ *[0-9a-f]+\] +//p' |
      grep -xE "$key_calls" | sort -u | sed 's/$/ through dlsym/' | paste -sd, || true)
    keys=${keys:+$keys${looked_up:+,}}$looked_up
  fi
  if [ -n "$keys" ] && ! grep -q 'FLAGS_1.*NODELETE' <(readelf -d "$object"); then
    fail "$name: makes thread keys ($keys) but can be unloaded (not linked -z nodelete)"
  fi
done

echo "${#objects[@]} shared objects checked"
if [ "$status" -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit "$status"
