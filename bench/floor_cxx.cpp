// The floor with the C++ library: starts, makes one std::string so the C++
// runtime is loaded and initialised, and exits. Its distance from the bare
// floor is what any program of this package pays before its own work.
#include <string>

int main(int argc, char** argv) {
    const std::string name = argc > 0 ? argv[0] : "";
    return name.empty() ? 1 : 0;
}
