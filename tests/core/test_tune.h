// The one tune the core's unit tests play, as the Windows program plays its one tune.
#pragma once

#include "tune/tune.h"
#include "tune/tune_start.h"

extern zantor::Tune tune;
