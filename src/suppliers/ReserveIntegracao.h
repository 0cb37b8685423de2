#pragma once

#include "imports/Integracao.h"

// The Reserve booking portal integration: its supplier, import module, the export page as the
// default address and the agency's PIN; no per-user login, the default air query screen.
class TReserveIntegracao : public TIntegracao
{
public:
    static inline const QString ID = QStringLiteral("{AE7BD6EE-A4D3-45B3-A7A1-BF5BF86D2174}");
    static inline const QString URIAjuda = QStringLiteral("568-reserve");

    TReserveIntegracao();
    // HTTPS on the portal's host, "/v3/migracao.aspx". The host is a deployment value: the
    // environment's ZINVO_RESERVE_HOST, else the one set by DefinirHost.
    static QString URLPadraoExportacao();
    static void DefinirHost(const QString& Host);
};
