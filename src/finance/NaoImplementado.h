#pragma once

#include "platform/Exception.h"

// An operation that only the descendants of a base class answer ("Não implementado").
ZINVO_DECLARE_EXCEPTION(ENotImplemented, Exception)
