/*
 * Feeds the printed invoice from an invoice data module that the caller sets beforehand and that
 * is not freed here. Configuring binds the report's two datasets to that module's invoice and
 * items, and finishing unbinds them, so the binding lasts for one report run.
 */
#include "invoices/NotaFiscalReport.h"

#include "data/QueryDataSet.h"
#include "invoices/NotaFiscalDataClient.h"
#include "platform/Exception.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

TDmNotaFiscalReport::TDmNotaFiscalReport(QObject* owner) : TCustomDmReport(owner)
{
    frxNotaFiscal = AdicionarDataSetRelatorio(u"NotaFiscal"_s);
    // The bound dataset may hold several invoices: starting and ending the range at the current
    // row prints just that one.
    frxNotaFiscal->RangeInicio = TRelatorioDataSet::Inicio::Atual;
    frxNotaFiscal->RangeFim = TRelatorioDataSet::Fim::Atual;
    frxNotaFiscalItem = AdicionarDataSetRelatorio(u"NotaFiscalItem"_s);
}

QString TDmNotaFiscalReport::LayoutPadrao() const { return u":/relatorios/NotaFiscal.json"_s; }
QString TDmNotaFiscalReport::NomeParametroLayout() { return u"LayoutNotaFiscal"_s; }

void TDmNotaFiscalReport::ConfigurarDados()
{
    TCustomDmReport::ConfigurarDados();
    if (!FNotaFiscal || !FNotaFiscal->cdsNotaFiscal->Active() || FNotaFiscal->cdsNotaFiscal->IsEmpty())
        throw EAssertionFailed(u"TDmNotaFiscalReport: nota fiscal não posicionada (NotaFiscalReport.cpp)"_s);
    // Items that are already loaded are used as they stand; otherwise those of the current invoice
    // are read now.
    if (!FNotaFiscal->cdsNotaFiscalItem->Active())
        FNotaFiscal->cdsNotaFiscal->FetchDetail(FNotaFiscal->cdsNotaFiscalItem);
    frxNotaFiscal->setDataSet(FNotaFiscal->cdsNotaFiscal);
    frxNotaFiscalItem->setDataSet(FNotaFiscal->cdsNotaFiscalItem);
    Report().Nome = u"Nota Fiscal "_s + FNotaFiscal->NUMERO->AsString();
}

void TDmNotaFiscalReport::FinalizarDados()
{
    frxNotaFiscal->setDataSet(nullptr);
    frxNotaFiscalItem->setDataSet(nullptr);
    TCustomDmReport::FinalizarDados();
}

QString TDmNotaFiscalReport::ObterNomeDocumento() { return u"Nota Fiscal"_s; }
QVariant TDmNotaFiscalReport::ObterDetalheDocumento() { return u"Formulário"_s; }
