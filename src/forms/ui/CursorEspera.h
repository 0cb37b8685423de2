#pragma once

// The hourglass lives in the data layer (ExecutarComCursorEspera runs under it); screens still
// include it from here.
#include "data/CursorEspera.h"
