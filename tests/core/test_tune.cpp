// The tests' tune, cleared at the program's start as static storage is.
#include "test_tune.h"

using namespace zantor;

Tune tune{};
