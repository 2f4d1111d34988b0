"""The suites of qorv_explicit_devices reach no default device: run.sh's CPU-device pass leaves them out.

  python3 check_explicit_devices.py <list>

<list> holds a line per suite, `<test> <source>...` (the build writes tests/explicit_devices.txt; a relative path
counts from the list's folder). Each source is read with the files it includes by a quoted path, to any depth, and
a line that reaches the default device is refused: a default-constructed queue, device or platform
(`sycl::queue q;`, `sycl::queue()`, `sycl::device{}`), the default selector, SYCL_STANDIN_DEVICE, or an interop
object, whose native handles make objects of the default device (the OpenCL or Kuvo back end, `make_queue<`, the
OpenMP entries, `omptarget_standin_`, the raw OpenCL API), outside `//` comments. Not seen: what the library or
the headers included by angle brackets do on the suite's behalf (the library reaches the default device only
through interop objects), a construct written across lines or inside a block comment, and a name a macro pastes.
"""
import os
import re
import sys

DEFAULT = re.compile(
    r"sycl::queue\s+\w+\s*;|sycl::queue\s*(\(\s*\)|\{\s*\})|sycl::(device|platform)\s*(\(\s*\)|\{\s*\})"
    r"|default_selector|SYCL_STANDIN_DEVICE|backend::(opencl|ext_kuvo)|make_queue<|_omp_offload_|omptarget_standin_"
    r"|omp_interop|\bcl_(command_queue|context|mem)\b|\bcl[A-Z]\w*\s*\(")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def scan(path, seen, failures, test, base):
    path = os.path.normpath(path)
    if path in seen:
        return
    seen.add(path)
    if not os.path.isfile(path):
        failures.append("FAIL: %s: %s: no such file" % (test, os.path.relpath(path, base)))
        return
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = DEFAULT.search(line.split("//", 1)[0])
            if m:
                failures.append("FAIL: %s: %s:%d: reaches the default device (%s)"
                                % (test, os.path.basename(path), number, m.group(0).rstrip(";")))
            inc = INCLUDE.match(line)
            if inc:
                scan(os.path.join(os.path.dirname(path), inc.group(1)), seen, failures, test, base)


def main():
    listing = sys.argv[1]
    base = os.path.dirname(os.path.abspath(listing))
    failures, suites = [], 0
    with open(listing, encoding="utf-8") as f:
        for line in f:
            fields = line.split()
            if not fields:
                continue
            suites += 1
            seen = set()
            for source in fields[1:]:
                scan(os.path.join(base, source), seen, failures, fields[0], base)
    for line in failures:
        print(line)
    print("%d suites, %d refused" % (suites, len(failures)))
    return 1 if failures or suites == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
