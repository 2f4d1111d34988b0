#!/usr/bin/env bash
# check_docs.sh <tree>: the documents of the tree name only what it has (check_docs.py says what is read).
exec python3 "$(dirname "$0")/check_docs.py" "$@"
