#pragma once

#include "imports/Integracao.h"

// The Schultz Turismo integration: its supplier, import module, the service's default address
// and the agency's id at the operator; no per-user login, the default air query screen.
class TSchultzTurismoIntegracao : public TIntegracao
{
public:
    static inline const QString ID = QStringLiteral("{D342CD95-9273-4EA6-B45C-F128BD89967E}");
    static inline const QString URIAjuda = QStringLiteral("460-integracao-schultz-turismo");

    TSchultzTurismoIntegracao();
};
