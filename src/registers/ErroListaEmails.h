#pragma once

#include "platform/Exception.h"

// A position outside a list of e-mail entries.
ZINVO_DECLARE_EXCEPTION(EListError, Exception)
