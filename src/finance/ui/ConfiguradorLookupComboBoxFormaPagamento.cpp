/*
 * Gives each payment-method drop-down a private copy of the methods, then narrows or extends it.
 * The finance variants install a record filter that drops internal methods and, for some account
 * kinds, keeps just a few ids; the sale variant sets no filter and appends the supplier-side
 * methods that are absent. Ids go through IdFormaPagamento::Normalizar before they are compared,
 * so both sides must be in that form.
 */
#include "finance/ui/ConfiguradorLookupComboBoxFormaPagamento.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "finance/FormaPagamentoDataClient.h"
#include "finance/TipoConta.h"
#include "finance/ui/IdFormaPagamento.h"
#include "platform/Field.h"
#include "shell/AutorizacaoDataClient.h"

#include <QSet>

using namespace Qt::StringLiterals;

// The ids differ in letter case and some names hold accents, so code that reads the table converts
// ids with Normalizar and names with fromUtf8.
const std::pair<const char*, const char*> TConfiguradorLookupComboBoxFormaPagamento::FormasFornecedor[5] = {
    {"518f082a-c4dd-4ab8-8bec-bf34a138f199", "Retido pelo Intermediário"},
    {"11cf2c89-246f-4ffa-9c45-91649251ad63", "Outros Fornecedor"},
    {"26bbbced-7624-4742-aeca-c1b79b20a43c", "Cartão de Crédito Fornecedor"},
    {"b13bdd87-1c3c-473d-b693-1c97567d2381", "Crédito no Fornecedor"},
    {"1936FAE5-77F2-40E0-8EC8-CCD1B36CDBB2", "Cheque Fornecedor"},
};

namespace {

TDmFormaPagamento* formaPagamentoCopia(QObject* Combo)
{
    TDmFormaPagamento* formas = GetLookup().Copiar<TDmFormaPagamento>(Combo);
    formas->AfterConstruction();
    return formas;
}

// Only the methods with these ids (in normal form) stay; none: every method stays.
void formaPagamentoFiltrar(TDmFormaPagamento* Formas, bool SemUsoInterno, const QSet<QString>& Ids)
{
    TField* id = Formas->FORMA_PAGAMENTO_ID;
    TField* interno = Formas->USO_INTERNO;
    // The captures are by value because the lambda stays on the dataset after this function
    // returns. The internal-use test and the id test must both pass.
    Formas->cds->OnFilterRecord = [id, interno, SemUsoInterno, Ids](TDataSet&, bool& accept) {
        accept = (!SemUsoInterno || !interno->AsBoolean()) && (Ids.isEmpty() || Ids.contains(IdFormaPagamento::Normalizar(id->AsString())));
    };
    Formas->cds->setFiltered(false);
    Formas->cds->setFiltered(true);
}

} // namespace

TDmFormaPagamento* TConfiguradorLookupComboBoxFormaPagamento::ConfigurarFormasPagamentoFinanceiro(QObject* Combo)
{
    return ConfigurarFormasPagamentoFinanceiro(Combo, QString());
}

TDmFormaPagamento* TConfiguradorLookupComboBoxFormaPagamento::ConfigurarFormasPagamentoFinanceiro(QObject* Combo,
                                                                                                const QString& TipoConta)
{
    TDmFormaPagamento* formas = formaPagamentoCopia(Combo);
    QSet<QString> ids;
    // TipoConta before :: still means the scope of the constants, since C++ ignores variables and
    // parameters in that position. A kind that matches no branch leaves ids empty, so only
    // internal methods are dropped.
    if (TipoConta == QLatin1String(TipoConta::Caixa) || TipoConta == QLatin1String(TipoConta::Cheque))
        ids = {IdFormaPagamento::Normalizar(QString::fromLatin1(TDmFormaPagamento::Dinheiro)),
               IdFormaPagamento::Normalizar(QString::fromLatin1(TDmFormaPagamento::Cheque))};
    else if (TipoConta == QLatin1String(TipoConta::CartaoCredito))
        ids = {IdFormaPagamento::Normalizar(QString::fromLatin1(TDmFormaPagamento::CartaoCredito))};
    formaPagamentoFiltrar(formas, true, ids);
    Executar(Combo, formas->cds, ocComboListaFixa | ocExibirItemTodas);
    return formas;
}

TDmFormaPagamento* TConfiguradorLookupComboBoxFormaPagamento::ConfigurarFormasPagamentoVenda(QObject* Combo)
{
    TDmFormaPagamento* formas = formaPagamentoCopia(Combo);
    // The copy is never saved; adding the supplier-side methods to it takes the program's rights.
    DmAutorizacao().ExecuteWithFullAccess([formas] {
        // The ids present are gathered before anything is added, so the walk doesn't run over rows
        // being inserted. With two of the five already in the copy, three are appended.
        QSet<QString> existentes;
        for (formas->cds->First(); !formas->cds->Eof(); formas->cds->Next())
            existentes << IdFormaPagamento::Normalizar(formas->FORMA_PAGAMENTO_ID->AsString());
        for (const auto& [id, nome] : FormasFornecedor)
            if (!existentes.contains(IdFormaPagamento::Normalizar(QString::fromLatin1(id))))
                formas->AdicionarFormaPagamento(IdFormaPagamento::Normalizar(QString::fromLatin1(id)), QString::fromUtf8(nome));
    });
    Executar(Combo, formas->cds, ocComboListaFixa | ocExibirItemTodas);
    return formas;
}
