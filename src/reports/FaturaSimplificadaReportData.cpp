/*
 * Feeds the simplified invoice from a finance entry that the caller supplies in FFinanceiro.
 * ConfigurarDados points the report at the entry, links this instance's passengers below the
 * entry's invoice items, fetches them, and then publishes the number and the final value as report
 * variables. Code that needs the entry's row goes through Lancamento, which throws when there is
 * none, while the document name, the instructions and the items source accept a null FFinanceiro.
 */
#include "reports/FaturaSimplificadaReportData.h"

#include "data/AppRegistry.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "reports/DadosRelatorioIntf.h"

#include <QLocale>

using namespace Qt::StringLiterals;

TDmFaturaSimplificadaReport::TDmFaturaSimplificadaReport(QObject* owner) : TDmBaseFaturaSimplificadaReport(owner)
{
    frxFinanceiro = AdicionarDataSetRelatorio(u"Fatura"_s);
    ApenasRegistroAtual(frxFinanceiro);
    frxPassageiros = AdicionarDataSetRelatorio(u"Passageiros"_s);
    // FPassageiro owns this client, so its dataset goes away with the report; that is why the
    // destructor has to unlink it.
    FPassageiro = TAppRegistry::Instance().Get<IPassageirosFaturaRelatorio>()->NovoCliente();
}

TDmFaturaSimplificadaReport::~TDmFaturaSimplificadaReport()
{
    // The entry's items may outlive the report: they lose the passengers before these go.
    if (TQueryDataSet* ds = FPassageiro ? FPassageiro->DataSet() : nullptr)
        if (TQueryDataSet* itens = ds->Master())
            itens->RemoveDetail(ds);
    FPassageiro.reset();
}

QString TDmFaturaSimplificadaReport::LayoutPadrao() const { return u":/relatorios/FaturaSimplificada.json"_s; }

void TDmFaturaSimplificadaReport::Visualizar(IFinanceiroRelatorio* Financeiro)
{
    FFinanceiro = Financeiro;
    TDmBaseFaturaSimplificadaReport::Visualizar();
}

TQueryDataSet& TDmFaturaSimplificadaReport::Lancamento()
{
    // Checked from the pointer to the rows, so callers may use the returned dataset and
    // FFinanceiro without testing them again.
    if (!FFinanceiro || !FFinanceiro->DataSet() || FFinanceiro->DataSet()->IsEmpty())
        throw EAssertionFailed(
            u"TDmFaturaSimplificadaReport: FFinanceiro não posicionado num lançamento (FaturaSimplificadaReportData.cpp)"_s);
    return *FFinanceiro->DataSet();
}

TQueryDataSet* TDmFaturaSimplificadaReport::Passageiros() { return FPassageiro->DataSet(); }

QString TDmFaturaSimplificadaReport::IDPagante() { return Lancamento().FieldByName(u"PESSOA_ID"_s).AsString(); }

TQueryDataSet* TDmFaturaSimplificadaReport::FonteItensFatura() { return FFinanceiro ? FFinanceiro->ItensFatura() : nullptr; }

QString TDmFaturaSimplificadaReport::TextoInstrucoes()
{
    if (!FFinanceiro || !FFinanceiro->IsFaturaCliente())
        return QString();
    return GetParamManager().ParamByName(u"InstrucoesFatura"_s).BlobAsStringByCompany(FEmpresaID);
}

QString TDmFaturaSimplificadaReport::ObterNomeDocumento() { return FFinanceiro ? FFinanceiro->TextoTipoFatura() : QString(); }

void TDmFaturaSimplificadaReport::ConfigurarDados()
{
    TDmBaseFaturaSimplificadaReport::ConfigurarDados();
    TQueryDataSet& lancamento = Lancamento();
    DefinirEmpresa(lancamento.FieldByName(u"EMPRESA_ID"_s).AsString());
    frxFinanceiro->setDataSet(&lancamento);
    // Lancamento has already thrown if FFinanceiro was null.
    TQueryDataSet* itens = FFinanceiro->ItensFatura();
    // Items that are already open keep their rows; otherwise they are fetched as a detail of the
    // entry.
    if (!itens->Active())
        lancamento.FetchDetail(itens);
    TQueryDataSet* passageiros = FPassageiro->DataSet();
    // The link comes before the fetch, which loads the passengers as a detail of the items.
    itens->AddDetail(passageiros);
    itens->FetchAllDetails({passageiros}, true);
    frxPassageiros->setDataSet(passageiros);
    DefinirNumero();
    DefinirValorFinal();
}

void TDmFaturaSimplificadaReport::DefinirNumero()
{
    TQueryDataSet& lancamento = Lancamento();
    // A client invoice shows its invoice number, any other entry its own number.
    const QString numero = FFinanceiro->IsFaturaCliente() ? lancamento.FieldByName(u"FATURA_NUMERO"_s).AsString()
                                                          : lancamento.FieldByName(u"NUMERO"_s).AsString();
    Report().Nome = u"Fatura "_s + numero;
    Report().DefinirVariavel(u"FaturaNumero"_s, numero);
}

void TDmFaturaSimplificadaReport::DefinirValorFinal()
{
    const Currency valor = Lancamento().FieldByName(u"VALOR_FINAL"_s).AsCurrency();
    // An entry that is not a receivable has its sign turned: a VALOR_FINAL of -150 is shown as
    // 150.
    const Currency final = FFinanceiro->IsContaReceber() ? valor : -valor;
    // A quoted text, so that the layout's expression gives the text itself.
    const QString texto = final.toString(-1, QLocale().decimalPoint().at(0));
    Report().DefinirVariavel(u"ValorFinal"_s, QString(u"'"_s + texto + u"'"_s));
}
