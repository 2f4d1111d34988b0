#!/usr/bin/env bash
# The library leaves the process that uses it as it found it: nothing of its code ends the process or a thread
# of its caller's, raises a signal at it, replaces its program, or writes its environment. Read from what the
# built files call (their undefined symbols), which every spelling comes to: std:: names and ::, macros, the
# standard library's inline code compiled into the library (a std::thread left joinable, an assert), and what
# the compiler inserts itself (std::terminate where an exception would leave a noexcept function, a catch that
# does not catch everything). A shared object is read whole; an object also names the functions that call.
# Not refused, being no choice of the library's code that an input could reach: a pure virtual call's handler
# (__cxa_pure_virtual, in the virtual table of an abstract class), the hardening checks a build's flags may
# add (__stack_chk_fail, __*_chk), which end a process whose memory is already broken, and the sanitizers'
# reports. No place of the library must keep a refused call.
# Usage: check_process_intact.sh <shared object or object>...
set -euo pipefail
status=0
fail() { echo "FAIL: $*"; status=1; }

refused=$(cat <<'TABLE'
abort	ends the process
exit	ends the process
_exit	ends the process
_Exit	ends the process
quick_exit	ends the process
_ZSt9terminatev	ends the process
__cxa_call_terminate	ends the process (std::terminate)
__cxa_call_unexpected	ends the process (std::terminate)
__assert_fail	ends the process (a failed assert)
__assert_perror_fail	ends the process (a failed assert)
__assert	ends the process (a failed assert)
pthread_exit	ends the calling thread
thrd_exit	ends the calling thread
raise	raises a signal
kill	raises a signal
pthread_kill	raises a signal
execl	replaces the program
execle	replaces the program
execlp	replaces the program
execv	replaces the program
execve	replaces the program
execvp	replaces the program
execvpe	replaces the program
fexecve	replaces the program
setenv	writes the environment
putenv	writes the environment
unsetenv	writes the environment
clearenv	writes the environment
TABLE
)

# One nm for the shared objects and one for the objects (file.o), each line prefixed by its file.
shared=() objects=() checked=0
for file in "$@"; do
  if [ ! -f "$file" ]; then fail "$file: not built"; continue; fi
  checked=$((checked + 1))
  if [[ $file == *.o ]]; then objects+=("$file"); else shared+=("$file"); fi
done
undefined=$({ ((${#shared[@]} == 0)) || nm -A -D --undefined-only "${shared[@]}"
              ((${#objects[@]} == 0)) || nm -A -u "${objects[@]}"; } | awk '{ sub(/:$/, "", $1); sub(/@.*/, "", $NF); print $1 "\t" $NF }')
found=$(awk -F'\t' 'NR == FNR { what[$1] = $2; next } $2 in what { print $1 "\t" $2 "\t" what[$2] }' \
          <(printf '%s\n' "$refused") <(printf '%s\n' "$undefined") | LC_ALL=C sort -u)
while IFS=$'\t' read -r file symbol what; do
  [ -n "$file" ] || continue
  # An object's callers: the functions whose relocations name the symbol.
  where=""
  if [[ $file == *.o ]]; then
    where=$(objdump -dr --no-show-raw-insn "$file" |
            awk -v s="$symbol" '/^[0-9a-f]+ <.*>:$/ { f = substr($0, index($0, "<") + 1); sub(/>:$/, "", f) }
                                / R_[A-Z0-9_]+[ \t]+[^ ]+$/ { r = $NF; sub(/[-+]0x[0-9a-f]+$/, "", r); if (r == s) print f }' |
            LC_ALL=C sort -u | c++filt | paste -sd';' | sed 's/;/; /g')
  fi
  fail "${file##*/}: calls $(c++filt "$symbol"), which $what${where:+ (from $where)}"
done <<<"$found"
echo "$checked files checked"
((checked > 0)) || fail "nothing to check"
if [ "$status" -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit "$status"
