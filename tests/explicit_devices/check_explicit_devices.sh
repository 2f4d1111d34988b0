#!/usr/bin/env bash
# check_explicit_devices.sh <list>: the suites of qorv_explicit_devices reach no default device
# (check_explicit_devices.py says what is read).
exec python3 "$(dirname "$0")/check_explicit_devices.py" "$@"
