#!/usr/bin/env bash
# Checks a binary for the hardening the build asks for: PIE, full RELRO (GNU_RELRO and BIND_NOW),
# a non-executable stack, the stack protector, and (for optimised builds, "release" as the second
# argument) _FORTIFY_SOURCE's checked functions. Prints one line per property; exits 1 if any is
# missing.
set -uo pipefail
binary="$1"
optimised="${2:-}"
status=0
check() {  # name, then a command that succeeds when the property holds
  local name="$1"; shift
  if "$@" >/dev/null 2>&1; then echo "ok      $name"; else echo "MISSING $name"; status=1; fi
}
check "PIE (ELF type DYN, FLAGS_1 PIE)" bash -c "readelf -h '$binary' | grep -q 'Type:.*DYN' && readelf -d '$binary' | grep -q 'FLAGS_1.*PIE'"
check "RELRO segment (GNU_RELRO)" bash -c "readelf -lW '$binary' | grep -q GNU_RELRO"
check "full RELRO (BIND_NOW)" bash -c "readelf -d '$binary' | grep -Eq 'BIND_NOW|FLAGS_1.*NOW'"
check "non-executable stack (GNU_STACK RW)" bash -c "readelf -lW '$binary' | grep GNU_STACK | grep -qv RWE"
check "stack protector (__stack_chk_fail)" bash -c "readelf -sW --dyn-syms '$binary' | grep -q __stack_chk_fail"
if [ "$optimised" = release ]; then
  check "_FORTIFY_SOURCE (__*_chk functions)" bash -c "readelf -sW --dyn-syms '$binary' | grep -Eq '__[a-z]+_chk@'"
fi
exit $status
