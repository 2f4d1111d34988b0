"""The documents name only what the tree has: README.md and every Markdown file under docs/ of a tree.

  python3 check_docs.py <tree> [--copy <path>]...

Refused, one line each (FAIL: <file>:<line>: ...), then a count:
  - a relative link, `[text](target)` or `![alt](target)`, whose file is missing, or whose `#anchor` names no
    heading of the file it leads to (GitHub's anchors: the heading lowercased, its punctuation dropped but `-` and
    `_`, its spaces made `-`);
  - a path of the tree named in the text or between backquotes: a word whose first part is a top-level entry of
    the tree (`tests/hostile/missing_checks.inc`, `docs/TESTING.md`) and that no file or folder is; one with a
    placeholder (`api/<family>/instances/`) must have its part before the placeholder, one with a wildcard
    (`tests/source_rules/*.allow`) at least one match; an angled include of the public headers
    (`<tavrin/qorv/lapack.hpp>`) must be a file under include/;
  - a copy of a file, the fenced block between `<!-- include: <path> -->` and `<!-- end include -->`, that
    differs from the file;
  - a file named with --copy (the README's first programs) of which README.md holds no such copy;
  - an identifier named beside a file of the tree as its place, `name` in `path`, `path`'s `name` or
    (`path`, `name`, in a statement that may run over a line break, that the file does not hold as a whole word
    (beside a folder: that no file under it holds; of `a::b`, `b`; template arguments or `()` after the name
    left out).
Not seen: paths outside the tree or under a build folder (their first part is no entry of the tree: `build/`,
`/proc/stat`), the platform components' headers named by their include (`<sycl/sycl.hpp>`), names that are not
paths (a test's or a target's name), links with a scheme (`https:`), and what a named identifier is said to do
(only that its place holds it).
"""
import glob
import os
import re
import sys

PLACEHOLDER = re.compile(r"[<>{}\[\]$]")
WILDCARD = re.compile(r"[*?]")
LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")
INCLUDE = re.compile(r"<((?:tavrin)/[A-Za-z0-9_./-]+)>")
COPY_BEGIN = re.compile(r"^<!-- include: (\S+) -->\s*$")
COPY_END = re.compile(r"^<!-- end include -->\s*$")
# An identifier between backquotes, with its template arguments or () after it.
NAME = r"`([A-Za-z_][\w:]*)(?:<[^`]*>)?(?:\(\))?`"


def anchors(path):
    """The anchors GitHub gives the headings of a Markdown file."""
    found, fenced = set(), False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("```"):
                fenced = not fenced
            m = None if fenced else re.match(r"^#+\s+(.*?)\s*#*\s*$", line)
            if m:
                text = re.sub(r"[^\w\- ]", "", m.group(1).replace("`", "").lower())
                found.add(text.replace(" ", "-"))
    return found


def path_words(line, top):
    """The words of a line that name a path of the tree: their first part is a top-level entry."""
    entries = "|".join(re.escape(e) for e in sorted(top, key=len, reverse=True))
    pattern = re.compile(r"(?<![\w./<-])((?:%s)/[^\s`'\"(),;:#]*)" % entries)
    for m in pattern.finditer(line):
        word = m.group(1).rstrip(".")
        yield word


def beside_forms(top):
    """The forms that name an identifier beside a path of the tree: (pattern, group of the name, of the path)."""
    entries = "|".join(re.escape(e) for e in sorted(top, key=len, reverse=True))
    path = r"`((?:%s)/[^\s`]*)`" % entries
    return [(re.compile(NAME + r"\s+in\s+" + path), 1, 2), (re.compile(path + r"'s\s+" + NAME), 2, 1),
            (re.compile(r"\(" + path + r",\s+" + NAME), 2, 1)]


def holds(tree, place, name):
    """Whether the file place, or a file under the folder place, holds name as a whole word."""
    word = re.compile(r"(?<!\w)%s(?!\w)" % re.escape(name))
    where = os.path.join(tree, place)
    paths = [where] if os.path.isfile(where) else [os.path.join(d, n) for d, _, ns in os.walk(where) for n in ns]
    for path in paths:
        with open(path, encoding="utf-8", errors="replace") as f:
            if word.search(f.read()):
                return True
    return False


def check_path(tree, word):
    """None when the tree has what the word names, else why not."""
    parts = word.split("/")
    for i, part in enumerate(parts):
        if PLACEHOLDER.search(part):
            prefix = "/".join(parts[:i])
            if os.path.isdir(os.path.join(tree, prefix)):
                return None
            return "no folder %s/ (before a placeholder)" % prefix
    if WILDCARD.search(word):
        return None if glob.glob(os.path.join(tree, word)) else "nothing matches"
    return None if os.path.exists(os.path.join(tree, word.rstrip("/"))) else "no such file or folder"


def check_file(tree, rel, top, failures, copied):
    path = os.path.join(tree, rel)
    here = os.path.dirname(path)
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    copy_of, copy_line, copy_text, in_fence = None, 0, [], False
    for number, line in enumerate(lines, 1):
        def fail(text):
            failures.append("FAIL: %s:%d: %s" % (rel, number, text))

        begin, end = COPY_BEGIN.match(line), COPY_END.match(line)
        if begin:
            copy_of, copy_line, copy_text, in_fence = begin.group(1), number, [], False
            continue
        if end and copy_of is not None:
            copied.add((rel, copy_of))
            source = os.path.join(tree, copy_of)
            if not os.path.isfile(source):
                failures.append("FAIL: %s:%d: copies %s, which is missing" % (rel, copy_line, copy_of))
            else:
                with open(source, encoding="utf-8") as f:
                    want = f.read().rstrip("\n").split("\n")
                body = copy_text[1:-1] if copy_text and copy_text[0].startswith("```") else copy_text
                if body != want:
                    failures.append("FAIL: %s:%d: the copy of %s differs from the file" % (rel, copy_line, copy_of))
            copy_of = None
            continue
        if copy_of is not None:
            copy_text.append(line)
        for target in LINK.findall(line):
            if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                continue
            file_part, _, anchor = target.partition("#")
            goal = os.path.normpath(os.path.join(here, file_part)) if file_part else path
            if not os.path.exists(goal):
                fail("link to %s: no such file" % target)
            elif anchor and goal.endswith(".md") and anchor not in anchors(goal):
                fail("link to %s: no heading of that anchor" % target)
        # A link's target is judged as a link above, not again as a path.
        for word in path_words(LINK.sub("", line), top):
            why = check_path(tree, word)
            if why:
                fail("names %s: %s" % (word, why))
        for header in INCLUDE.findall(line):
            if not os.path.isfile(os.path.join(tree, "include", header)):
                fail("includes <%s>: no such header under include/" % header)
    if copy_of is not None:
        failures.append("FAIL: %s:%d: the copy of %s has no end marker" % (rel, copy_line, copy_of))
    # A statement may run over a line break: the text is read whole, each finding placed by its first line.
    text = "\n".join(lines)
    found = []
    for pattern, name_group, place_group in beside_forms(top):
        for m in pattern.finditer(text):
            place, name = m.group(place_group).rstrip("/"), m.group(name_group).split("::")[-1]
            # A missing path is refused above; one with a placeholder or a wildcard names no one file.
            if PLACEHOLDER.search(place) or WILDCARD.search(place) or not os.path.exists(os.path.join(tree, place)):
                continue
            if name and not holds(tree, place, name):
                found.append((m.start(), "FAIL: %s:%d: names `%s` beside %s, which does not hold it"
                              % (rel, text.count("\n", 0, m.start()) + 1, name, m.group(place_group))))
    failures.extend(line for _, line in sorted(found))


def main():
    tree = sys.argv[1]
    args = sys.argv[2:]
    wanted = [args[i + 1] for i in range(len(args) - 1) if args[i] == "--copy"]
    # The tree's own top-level entries, not a build folder or a hidden one beside them (.ci is named as it is).
    top = {e for e in os.listdir(tree) if not e.startswith("build") and (not e.startswith(".") or e == ".ci")}
    files = ["README.md"] if os.path.isfile(os.path.join(tree, "README.md")) else []
    for dirpath, _, names in os.walk(os.path.join(tree, "docs")):
        files += sorted(os.path.relpath(os.path.join(dirpath, n), tree) for n in names if n.endswith(".md"))
    failures, copied = [], set()
    for rel in sorted(files):
        check_file(tree, rel, top, failures, copied)
    for path in wanted:
        if ("README.md", path) not in copied:
            failures.append("FAIL: README.md: holds no copy of %s between include markers" % path)
    for line in failures:
        print(line)
    print("%d files, %d refused" % (len(files), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
