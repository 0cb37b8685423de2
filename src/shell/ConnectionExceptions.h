#pragma once

#include "data/ValidationError.h"
#include "platform/HttpTransport.h"

// The login was refused ("Usuário ou senha inválidos.").
ZINVO_DECLARE_EXCEPTION(ELoginError, EValidationError)
// The server ended the session and it could not be opened again with the kept credentials.
ZINVO_DECLARE_EXCEPTION(ESessaoEncerrada, EValidationError)
// The proxy refused its credentials (407).
ZINVO_DECLARE_EXCEPTION(EProxyAuthError, EValidationError)
// An answer arrived but is not what the service call returns: the server could not serve it.
ZINVO_DECLARE_EXCEPTION(EServiceException, EHttpError)
