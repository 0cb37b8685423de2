#pragma once

#include "imports/Integracao.h"

// The Lemontech self-booking integration: its supplier, import module, query screen, default
// endpoint and the agency's API key; every user logs in with a login of their own.
class TLemontechIntegracao : public TIntegracao
{
public:
    static inline const QString ID = QStringLiteral("{002A2245-2DF1-4F18-9EDB-9509D9238B7C}");
    static inline const QString URIAjuda = QStringLiteral("455-integracao-lemontech");

    TLemontechIntegracao();
    // HTTPS on the service's host, "/wsselfbooking/WsSelfBookingService".
    static QString URLPadraoServico();
};
