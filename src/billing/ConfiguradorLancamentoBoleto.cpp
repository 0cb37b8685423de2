/*
 * Prepares the listed entries for printing boletos: each entry without a billing account gets one,
 * and each foreign-currency entry has its rate confirmed, before everything is saved in one apply.
 * The answers come from two callbacks, and the whole run executes with full access. A refused
 * answer ends the run with EAbort.
 */
#include "billing/ConfiguradorLancamentoBoleto.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroDataClient.h"
#include "platform/DataSetTypes.h"
#include "platform/Field.h"
#include "shell/AutorizacaoDataClient.h"

#include <QHash>

using namespace Qt::StringLiterals;

void TConfiguradorLancamentoBoleto::ConfigurarLancamento(TDmFinanceiro& Financeiro, const QStringList& KeyList)
{
    // Both callbacks must be set before the call; the assertion is active in debug builds only.
    Q_ASSERT(OnSelecionarConta && OnBoletoCambio);
    TQueryDataSet& cds = *Financeiro.cdsFinanceiro;
    // A stop leaves nothing behind when the entries held no pending change of the caller's.
    const bool semAlteracoes = cds.ChangeCount() == 0;
    DmAutorizacao().ExecuteWithFullAccess([&] {
        // One question per company: another company's entries may not use its accounts.
        QHash<QString, QString> contaPorEmpresa;
        for (const QString& id : KeyList) {
            if (!cds.Locate(u"FINANCEIRO_ID"_s, id))
                throw EValidationError(u"Registro não encontrado: %1"_s.arg(id));
            if (Financeiro.CONTA_BOLETO_ID->AsString().trimmed().isEmpty()) {
                const QString empresa = Financeiro.EMPRESA_ID->AsString();
                // Entries of companies A, A and B, none with an account, lead to two questions;
                // the second A entry reuses the first answer.
                auto conta = contaPorEmpresa.find(empresa);
                if (conta == contaPorEmpresa.end()) {
                    const QString escolhida = OnSelecionarConta(empresa).trimmed();
                    if (escolhida.isEmpty()) {
                        if (semAlteracoes)
                            cds.CancelUpdates();
                        throw EAbort(QString());
                    }
                    conta = contaPorEmpresa.insert(empresa, escolhida);
                }
                cds.Edit();
                Financeiro.CONTA_BOLETO_ID->setAsString(*conta);
                cds.Post();
            }
            // Asked also when the account was set before: a dollar amount never prints as reais.
            const QString moeda = Financeiro.MOEDA->AsString().trimmed();
            // An empty currency is treated as BRL. The callback works on the entry the cursor
            // stands on.
            if (!moeda.isEmpty() && moeda != u"BRL"_s && !OnBoletoCambio(Financeiro)) {
                if (semAlteracoes)
                    cds.CancelUpdates();
                throw EAbort(QString());
            }
        }
        // The apply is skipped when nothing is pending, as when every entry already had an account
        // and is in BRL.
        if (cds.ChangeCount() > 0 && !Financeiro.ApplyUpdates()) {
            cds.CancelUpdates();
            throw EValidationError(u"Não foi possível gravar a conta cobrança e o câmbio dos boletos."_s);
        }
    });
}
