#pragma once

#include "IntegracaoTeste.h"

#include "support/PgTestCluster.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "imports/DmCVCTipoMovimento.h"

// The CVC movement types the statement tests and benchmarks use, stored, and the shared lookup
// read again as the server now holds them.
inline void cvcTiposMovimentoTeste()
{
    auto db = PgTestCluster::instance().connect();
    PgTestCluster::exec(db.get(),
        "SET search_path TO demo, public; INSERT INTO cvc_tipo_movimento VALUES (0, 'VENDA'), (1, 'VENDA ADICIONAL'), (2, 'SALDO OPFAX'), "
        "(3, 'BAIXA OPFAX'), (4, 'CANCELAMENTO'), (5, 'CANCELAMENTO PARCIAL'), (6, 'CANCELAMENTO TOTAL'), "
        "(12, 'ESTORNO'), (13, 'ESTORNO BAIXA OPFAX'), (14, 'ESTORNO OPFAX PARCIAL'), (15, 'ESTORNO OPFAX TOTAL'), "
        "(17, 'RECUPERACAO DE COMISSAO'), (19, 'REPASSE MASTER') ON CONFLICT DO NOTHING");
    TDmCVCTipoMovimento* tipos = GetLookup().Obter<TDmCVCTipoMovimento>();
    tipos->cdsCVCTipoMovimento->Close();
    tipos->cdsCVCTipoMovimento->Open();
}
