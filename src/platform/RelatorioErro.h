#pragma once

#include "platform/Exception.h"

// A report that cannot be laid out or prepared: a bad layout file, an unknown band, field,
// dataset or variable, an invalid expression. The message names what is wrong, in Portuguese.
ZINVO_DECLARE_EXCEPTION(ERelatorioErro, Exception)
