#pragma once

#include "BillingWebTest.h"

#include "billing/RegraFaturamentoPessoaDataClient.h"
#include "data/QueryDataSet.h"
#include "support/AutorizacaoFalsa.h"

#include <memory>

// The billing rules against the local server: a person-rule module opened with no record, every
// right granted, and a person of the test's own.
class TRegrasFaturamentoTeste : public TBillingWebTest
{
protected:
    static std::unique_ptr<TDmRegraFaturamentoPessoa> modulo()
    {
        std::unique_ptr<TDmRegraFaturamentoPessoa> dm(TCustomDM::Criar<TDmRegraFaturamentoPessoa>());
        dm->setAutorizacao(std::make_shared<TAutorizacaoLivre>());
        dm->cds->AddCondition(QStringLiteral("1 = 0"));
        dm->cds->Open();
        return dm;
    }
    static QString pessoa() { return NovaPessoa().mid(1).chopped(1); }
};
