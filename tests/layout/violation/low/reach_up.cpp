// A source of the lower component reaching up: the fault the check finds.
#include "high/high.h"
#include "low/low.h"
