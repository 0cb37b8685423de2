#pragma once

#include "platform/Exception.h"

// The SMTP server could not be reached or refused the login; the message is the user's.
ZINVO_DECLARE_EXCEPTION(EErroAoConectarSMTP, Exception)
