#pragma once

#include "platform/Exception.h"

// Who a setting's value belongs to.
enum class TParamSystemScope { ssGlobal, ssCompany, ssUser, ssUserCompany };

// Where a setting's value lives: "Params.ini", the server's parameter table, or this process.
enum class TParamPersistenceScope { psLocal, psRemote, psSession };

// With encryption on, the name and the value are stored enciphered.
enum class TParamEncryption { peEncryptionOff, peEncryptionOn };

ZINVO_DECLARE_EXCEPTION(EParamNotFound, Exception)
ZINVO_DECLARE_EXCEPTION(EParamAlreadyRegistered, Exception)
ZINVO_DECLARE_EXCEPTION(EUserCompanyNotSet, Exception)
