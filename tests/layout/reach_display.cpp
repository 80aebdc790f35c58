// Compiled by the layout tests against one target's include directories: a
// target that links display reaches its headers, one that does not cannot.
#include "display/graph.h"
