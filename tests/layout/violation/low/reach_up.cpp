// A source of the lower component reaching up: the fault the check finds.
#include "low/low.h"
#include "high/high.h"
