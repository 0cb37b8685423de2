#pragma once

// The interface lives beside the datasets that implement it.
#include "data/ApplyDataSetIntf.h"
