// The sanitizer runtimes' defaults for the sanitizer build: end with a code no
// program uses when a sanitizer finds a fault, so a finding never passes for a
// documented exit. Leaks inside the system libraries the window driver loads
// are theirs, not ours, and are not reported. Compiled into every executable
// of that build only.

extern "C" {

const char* __asan_default_options() { return "exitcode=99:abort_on_error=0:detect_stack_use_after_return=1"; }

const char* __lsan_default_options() { return "print_suppressions=0"; }

const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

const char* __ubsan_default_options() { return "exitcode=99:print_stacktrace=1:halt_on_error=1"; }
}
