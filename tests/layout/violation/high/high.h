// The higher component of the fixture, over the lower one.
#pragma once

#include "low/low.h"
