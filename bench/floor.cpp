// The floor of the whole-run benchmark: a C++ program built with the same
// flags as the five programs that only starts and exits, so its time is the
// cost of starting any program on this machine.
int main() { return 0; }
