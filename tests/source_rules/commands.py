#!/usr/bin/env python3
"""The build's compile commands, read as JSON, for the source checks' parse (check_sources.sh).

  The library's units are those of the targets its shared library is made of, named one a line in
  qorv_library_targets.txt beside the compile_commands.json (cmake/QorvLibrary.cmake writes it).

  commands.py parse <compile_commands.json> <out folder> <root>
    writes <out folder>/compile_commands.json (the library's units, each as its argument list, without the
    precompiled header and GCC's own flags, and one unit that includes every public header),
    <out folder>/build.json (each of those units as the build compiles it) and <out folder>/units (their
    files, one a line); fails, saying so, when no library unit is there.
  commands.py fixture <compile_commands.json> <out folder> <fixture root>
    the same for every .cpp under a fixture root, each with a library unit's flags (the fixture's include/
    first, its compile_flags.txt, one flag a line, last).
  commands.py kept <out folder> <root>
    preprocesses every unit of <out folder>/build.json as the build compiles it and writes, for each, the
    lines of the library's files under the root that the build's preprocessor keeps (<out folder>/kept/,
    one file per unit, which the parse compares with the lines it skips); orders <out folder>/units by the
    size of each unit's preprocessed text, largest first.
  commands.py sources <compile_commands.json> <root>
    prints one line per C or C++ source of the library's folders that no library unit compiles, and per
    source outside them that one does.
  commands.py join <findings file>
    joins the units' facts of what their definitions may throw (noexcept-defines) with the calls that wait
    on them (noexcept-needs), in place: a call whose callees every unit's definitions show not to throw
    goes, the rest become noexcept-calls findings.
  commands.py lists <folder>
    prints a parse line for every entry of an allowlist (*.allow) without its reason.
"""
import json
import os
import re
import shlex
import subprocess
import sys

LIBRARY_FOLDERS = ("api", "internal", "ucf", "opt", "emitter")
# The folders whose files the rules judge: the sources' and the headers'.
JUDGED_FOLDERS = LIBRARY_FOLDERS + ("include",)
# Every extension a C or C++ source may have.
SOURCE_EXTENSIONS = (".c", ".cc", ".cp", ".cpp", ".cxx", ".c++", ".C", ".CPP", ".cppm", ".ixx", ".ii", ".i")


def arguments(entry):
    if "arguments" in entry:
        return list(entry["arguments"])
    return shlex.split(entry["command"])


def output_of(entry, args):
    if "output" in entry:
        return entry["output"]
    for i, a in enumerate(args):
        if a == "-o" and i + 1 < len(args):
            return args[i + 1]
        if a.startswith("-o") and len(a) > 2:
            return a[2:]
    return ""


def cleaned(args):
    """The arguments without the precompiled header (clang cannot read GCC's) and GCC's own flags."""
    out = []
    skip = False
    for i, a in enumerate(args):
        if skip:
            skip = False
            continue
        if a == "-include" and i + 1 < len(args) and args[i + 1].endswith("cmake_pch.hxx"):
            skip = True
            continue
        if a == "-Winvalid-pch" or a.startswith("-fvect-cost-model="):
            continue
        out.append(a)
    return out


def flags_of(args):
    """A unit's flags: everything but the compiler, its output and its source."""
    out = []
    skip = False
    for i, a in enumerate(args[1:]):
        if skip:
            skip = False
            continue
        if a in ("-o", "-c"):
            skip = True
            continue
        out.append(a)
    return out


def library_objects(db_path):
    """The object folders of the library's targets, from the list beside the compile_commands.json."""
    listed = os.path.join(os.path.dirname(os.path.abspath(db_path)), "qorv_library_targets.txt")
    with open(listed) as f:
        return tuple(f"/{name}.dir/" for name in f.read().split())


def library_entries(db, objects):
    """The library's units: each entry, its arguments for the parse and its arguments as the build has them."""
    entries = []
    for entry in db:
        args = arguments(entry)
        output = output_of(entry, args)
        if any(o in "/" + output.replace("\\", "/") for o in objects) and "cmake_pch" not in entry["file"]:
            entries.append((entry, cleaned(args), args))
    return entries


def unit_key(path):
    """The name of a unit's file of kept lines: its real path, each / as %."""
    return os.path.realpath(path).replace("/", "%")


MARKER = re.compile(rb'# (\d+) "((?:[^"\\]|\\.)*)"[ 0-9]*\n')


def kept_lines(args, directory, root):
    """The lines of the library's files that the build's preprocessor keeps in one unit: its own command with
    -E (directives only, so that macros stay as written; defines and includes kept), read by its line
    markers. A line that comes out blank counts as none: the preprocessor fills small skipped runs so.
    Returns them by file, with the size of the preprocessed text; or None, with the first of its errors."""
    command = list(args) + ["-E", "-fdirectives-only", "-dD", "-dI", "-o", "-"]
    # One pipe read to its end (two would be polled in turn); the errors of a failure are asked for again.
    run = subprocess.run(command, cwd=directory, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    if run.returncode != 0:
        failed = subprocess.run(command, cwd=directory, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        return None, failed.stderr.decode(errors="replace").strip().splitlines()[:3]
    data = run.stdout
    real = {}
    kept_by_file = {}
    # The markers, by a plain search for their lines' start: a pattern anchored at every line would read all of
    # the C++ library's text as slowly as the markers.
    starts = [0] if data.startswith(b"# ") else []
    at = data.find(b"\n# ")
    while at >= 0:
        starts.append(at + 1)
        at = data.find(b"\n# ", at + 1)
    marks = [m for m in (MARKER.match(data, p) for p in starts) if m]
    for i, m in enumerate(marks):
        name = m.group(2).decode(errors="replace")
        path = real.get(name)
        if path is None:
            path = os.path.realpath(os.path.join(directory, name)) if not name.startswith("<") else ""
            rel = os.path.relpath(path, root) if path.startswith(root + "/") else ""
            real[name] = path = path if rel.split("/")[0] in JUDGED_FOLDERS else ""
        if not path:
            continue
        end = marks[i + 1].start() if i + 1 < len(marks) else len(data)
        line = int(m.group(1))
        lines = kept_by_file.setdefault(path, set())
        for text in data[m.end():end].split(b"\n")[: data.count(b"\n", m.end(), end)]:
            if text.strip():
                lines.add(line)
            line += 1
    return kept_by_file, len(data)


def ranges(lines):
    out = []
    for n in sorted(lines):
        if out and out[-1][1] == n - 1:
            out[-1][1] = n
        else:
            out.append([n, n])
    return ",".join(f"{a}-{b}" for a, b in out)


def kept_one(job):
    """Writes one unit's kept lines; returns the size of its preprocessed text, which its parse costs about
    in proportion to."""
    entry, root, folder = job
    kept, size = kept_lines(entry["arguments"], entry["directory"], root)
    with open(os.path.join(folder, unit_key(entry["file"])), "w") as f:
        if kept is None:
            f.write("error\t" + " / ".join(size) + "\n")
            return 0
        for path in sorted(kept):
            if kept[path]:
                f.write(f"{path}\t{ranges(kept[path])}\n")
    return size


def kept(out, root):
    import multiprocessing
    with open(os.path.join(out, "build.json")) as f:
        units = json.load(f)
    folder = os.path.join(out, "kept")
    os.makedirs(folder, exist_ok=True)
    root = os.path.realpath(root)
    jobs = int(os.environ.get("QORV_JOBS") or os.cpu_count() or 1)
    with multiprocessing.Pool(max(1, min(jobs, len(units)))) as pool:
        sizes = pool.map(kept_one, [(u, root, folder) for u in units], chunksize=1)
    # The parse takes the largest units first, so that few cores do not end it on one large unit alone.
    with open(os.path.join(out, "units"), "w") as f:
        for _, path in sorted(zip(sizes, [u["file"] for u in units]), key=lambda p: -p[0]):
            f.write(path + "\n")
    return 0


def join(path):
    """Which definitions the parse has seen not to throw: the greatest set whose every need is in it."""
    with open(path) as f:
        lines = f.read().splitlines()
    defines, waiting, kept = {}, [], []
    for line in lines:
        where, sep, rest = line.partition(": noexcept-defines: ")
        if sep:
            name, _, what = rest.partition(" ")
            kind, _, needs = what.partition(" ")
            old = defines.get(name)
            throws = kind == "throws"
            defines[name] = (throws or (old is not None and old[0]), set(needs.split()) | (old[1] if old else set()))
            continue
        where, sep, rest = line.partition(": noexcept-needs: ")
        if sep:
            waiting.append((where, rest))
            continue
        kept.append(line)
    clean = {name for name, (throws, _) in defines.items() if not throws}
    while True:
        gone = {name for name in clean if not defines[name][1] <= clean}
        if not gone:
            break
        clean -= gone
    for where, rest in waiting:
        call, _, needs = rest.rpartition(": ")
        missing = [k for k in needs.split() if k not in clean]
        if not missing:
            continue
        reasons = []
        for k in missing[:3]:
            reasons.append(f"{demangled(k)} {'may throw' if k in defines else 'is defined in no unit the parse reads'}")
        kept.append(f"{where}: noexcept-calls: {call}, which may throw: {'; '.join(reasons)}")
    with open(path, "w") as f:
        for line in sorted(set(kept), key=sort_key):
            f.write(line + "\n")
    return 0


def demangled(name):
    import subprocess
    try:
        return subprocess.run(["c++filt", name], capture_output=True, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return name


def sort_key(line):
    file, _, rest = line.partition(":")
    number, _, text = rest.partition(":")
    return (file, int(number) if number.isdigit() else 0, text)


def lists(folder):
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".allow"):
            continue
        with open(os.path.join(folder, name)) as f:
            for number, line in enumerate(f, 1):
                entry, sep, why = line.partition("#")
                if entry.strip() and not why.strip():
                    print(f"parse: {name}:{number}: an entry without its reason: {entry.strip()} (each entry is "
                          "one line, '<entry>  # <reason>', the entry a name or a pattern whose * stands for any "
                          "text)")
    return 0


def main():
    mode, db_path = sys.argv[1], sys.argv[2]
    if mode == "join":
        return join(db_path)
    if mode == "lists":
        return lists(db_path)
    if mode == "kept":
        return kept(db_path, sys.argv[3])
    try:
        with open(db_path) as f:
            db = json.load(f)
    except (OSError, ValueError) as e:
        print(f"parse: {db_path} cannot be read: {e}")
        return 1
    try:
        objects = library_objects(db_path)
    except OSError as e:
        print(f"parse: the list of the library's targets cannot be read: {e}")
        return 1
    units = library_entries(db, objects)
    if not units:
        print(f"parse: no library translation unit in {db_path}")
        return 1
    if mode == "sources":
        return sources(units, sys.argv[3])
    out = sys.argv[3]
    os.makedirs(out, exist_ok=True)
    first_entry, first, first_build = next((u for u in units if "/Unity/" in u[0]["file"]), units[0])
    flags = flags_of(first)
    build_flags = flags_of(first_build)
    written = []
    # Each unit as the build compiles it, for the comparison of what its preprocessor keeps (kept).
    built = []
    if mode == "parse":
        root = os.path.realpath(sys.argv[4])
        for entry, args, build_args in units:
            written.append({"directory": entry["directory"], "file": entry["file"], "arguments": args})
            built.append({"directory": entry["directory"], "file": entry["file"],
                          "arguments": [build_args[0]] + flags_of(build_args) + [entry["file"]]})
        # The public headers, which the library's sources include only in part: one unit that includes them all.
        headers = os.path.join(os.path.realpath(out), "public_headers.cpp")
        with open(headers, "w") as f:
            for folder, _, files in sorted(os.walk(os.path.join(root, "include", "tavrin"))):
                for name in sorted(files):
                    f.write(f'#include "{os.path.join(folder, name)}"\n')
        written.append({"directory": os.path.dirname(headers), "file": headers,
                        "arguments": [first[0]] + flags + ["-c", headers]})
        built.append({"directory": os.path.dirname(headers), "file": headers,
                      "arguments": [first_build[0]] + build_flags + [headers]})
    else:
        root = os.path.realpath(sys.argv[4])
        before = [f"-I{root}/include"]
        after = []
        listed = os.path.join(root, "compile_flags.txt")
        if os.path.exists(listed):
            with open(listed) as f:
                after = [line.rstrip("\n") for line in f if line.strip()]
        for folder, dirs, files in sorted(os.walk(root)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(".cpp"):
                    path = os.path.join(folder, name)
                    written.append({"directory": root, "file": path,
                                    "arguments": [first[0]] + before + flags + after + ["-c", path]})
                    built.append({"directory": root, "file": path,
                                  "arguments": [first_build[0]] + before + build_flags + after + [path]})
    with open(os.path.join(out, "compile_commands.json"), "w") as f:
        json.dump(written, f, indent=0)
    with open(os.path.join(out, "build.json"), "w") as f:
        json.dump(built, f, indent=0)
    with open(os.path.join(out, "units"), "w") as f:
        for entry in written:
            f.write(entry["file"] + "\n")
    return 0


def sources(units, root):
    """The library's sources against its units: a unity file names its sources by their paths. A unit the
    library's targets compile under its folders is one of its sources, whatever its extension."""
    root = os.path.realpath(root)
    compiled = set()
    for entry, _, _ in units:
        path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        if "/Unity/" in path:
            with open(path) as f:
                for line in f:
                    line = line.strip()
                    if line.startswith("#include"):
                        compiled.add(os.path.realpath(line.split('"')[1]))
        else:
            compiled.add(path)
    present = set()
    for folder in LIBRARY_FOLDERS:
        for parent, dirs, files in os.walk(os.path.join(root, folder)):
            for name in files:
                if name.endswith(SOURCE_EXTENSIONS):
                    present.add(os.path.realpath(os.path.join(parent, name)))
    for path in sorted(present - compiled):
        print(f"{os.path.relpath(path, root)}:1: sources: a C or C++ source of the library's folders that no "
              "library unit compiles")
    for path in sorted(compiled):
        rel = os.path.relpath(path, root) if path.startswith(root + "/") else path
        if rel.split("/")[0] not in LIBRARY_FOLDERS:
            print(f"{rel}:1: sources: a library unit compiles a source outside the library's folders")
    return 0


if __name__ == "__main__":
    sys.exit(main())
