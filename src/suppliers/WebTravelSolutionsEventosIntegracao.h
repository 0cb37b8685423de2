#pragma once

#include "imports/Integracao.h"

// The WebTravelSolutions events integration: bookings arrive as an XML file the user picks on
// the XML file screen; no per-user login, no address and no extra field.
class TWebTravelSolutionsEventosIntegracao : public TIntegracao
{
public:
    static inline const QString ID = QStringLiteral("{93668D64-9EBE-4E4E-8578-4E770E72C73F}");
    static inline const QString URIAjuda = QStringLiteral("489-integracao-wts-eventos");

    TWebTravelSolutionsEventosIntegracao();
};
