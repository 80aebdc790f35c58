/* The floor of the whole-run benchmark: a program that only starts and exits,
   built by the same compiler with the default (dynamic) linking. */
int main(void) { return 0; }
