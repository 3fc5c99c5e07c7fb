# Sourced by the Windows build's scripts.
#   runs_i386_programs   succeeds when this machine runs 32-bit x86 Linux
#                        programs, which 32-bit Wine is. Some kernels are built
#                        or booted without them (every 32-bit program then fails
#                        with "Exec format error"); there only 64-bit Wine runs.
# The probe is the smallest such program: an ELF header, one program header and
# the three instructions of exit(0), written out byte by byte.

runs_i386_programs() {
  local probe
  probe=$(mktemp) || return 1
  printf '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00' >"$probe"
  # Executable, i386, entry 0x08048054, program headers at 52, one of them.
  printf '\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00' >>"$probe"
  printf '\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00\x00\x00\x00\x00' >>"$probe"
  # One loadable segment, the whole file (93 bytes) at 0x08048000, read and execute.
  printf '\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08' >>"$probe"
  printf '\x5d\x00\x00\x00\x5d\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00' >>"$probe"
  # xor ebx, ebx; mov eax, 1; int 0x80
  printf '\x31\xdb\xb8\x01\x00\x00\x00\xcd\x80' >>"$probe"
  chmod +x "$probe"
  local status=0
  "$probe" 2>/dev/null || status=1
  rm -f "$probe"
  return $status
}
