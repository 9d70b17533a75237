// The simulated firmware's Boot Services core (being written).
#include "SimBootServices.h"
