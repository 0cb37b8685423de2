/*
 * Colours the rows of a finance entry list and signs its totals. SetDataSet hands the dataset to
 * the base and then hangs the summaries on the VALOR_FINAL column. On painting,
 * GridViewStylesGetContentStyle asks EstiloRegistro for a row's style and then lets the base have
 * its say. The underlined styles are built once in the constructor and picked by the same index as
 * the plain ones. Everything here depends on the data module being a TDmFinanceiro; with another
 * one, or none, the list falls back to the base behaviour.
 */
#include "finance/ui/FormBaseFinanceiroCon.h"

#include "data/QueryDataSet.h"
#include "finance/FinanceiroDataClient.h"
#include "forms/DataControllerCompareHelper.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridSummary.h"
#include "forms/GridSummaryItem.h"
#include "forms/GridTableView.h"
#include "forms/ui/DmRepositorioDx.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

TFormBaseFinanceiroCon::TFormBaseFinanceiroCon(QWidget* parent) : TFormBaseConsultaCadastro(parent)
{
    setWindowTitle(u"Financeiro"_s);
    const TDmRepositorioDx& r = TDmRepositorioDx::Instance();
    // The position is a sum, 1 for red plus 2 for bold, and must stay in step with the index and
    // the table in EstiloRegistro: 3 is red bold, 0 has no base style.
    const TGridStyle* bases[4] = {nullptr, &r.cxStyleVermelho, &r.cxStyleNegrito, &r.cxStyleVermelhoNegrito};
    for (int i = 0; i < 4; ++i)
        FSublinhado[i] = sublinhado(bases[i]);
}

TFormBaseFinanceiroCon::~TFormBaseFinanceiroCon() = default;

TDmFinanceiro* TFormBaseFinanceiroCon::Financeiro() const { return qobject_cast<TDmFinanceiro*>(DataModule()); }

TGridStyle TFormBaseFinanceiroCon::sublinhado(const TGridStyle* Estilo) const
{
    // Works on a copy, so the repository's shared style is not underlined for other screens. A
    // style without a font takes the form's font.
    TGridStyle s = Estilo ? *Estilo : TGridStyle();
    QFont fonte = s.Font() ? *s.Font() : font();
    fonte.setUnderline(true);
    s.SetFont(fonte);
    return s;
}

void TFormBaseFinanceiroCon::SetDataSet(TQueryDataSet* Value)
{
    TFormBaseConsultaCadastro::SetDataSet(Value);
    TDmFinanceiro* f = Financeiro();
    if (!Value || !f)
        return;
    // Numbers with a check digit ("123-1") sort by their parts.
    f->NUMERO->setTag(25);
    // A second dataset on the same grid finds the handler already there and adds no other.
    if (!GridView->DataController()->CompareHandler())
        new TDataControllerCompareHelper(GridView);
    GridViewColumnValorFinal = GridView->GetColumnByFieldName(u"VALOR_FINAL"_s);
    if (!GridViewColumnValorFinal)
        return;
    GridViewColumnValorFinal->setObjectName(u"GridViewColumnValorFinal"_s);
    // Room for the total of a page of entries, "-R$ 99.999,99".
    GridViewColumnValorFinal->SetMinWidth(110);
    TGridSummary& sumario = GridView->DataController()->Summary();
    // Changes only the value the summary adds up, not the cell. A receivable of 500,00 and a
    // payable of 200,00 total 300,00. Null amounts stay null, and the module is looked up on each
    // call instead of being captured.
    const auto negarPagar = [this](int Registro, QVariant& Valor) {
        TDmFinanceiro* dm = Financeiro();
        if (!dm || GridView->DataController()->Value(Registro, dm->MOVIMENTO).toString() != u"D"_s || Valor.isNull())
            return;
        Valor = QVariant::fromValue(-Valor.value<Currency>());
    };
    TGridSummaryItem* rodape = sumario.AddFooterSummaryItem(GridViewColumnValorFinal, skSum, FormatoTotal());
    rodape->OnGetRecordValue = negarPagar;
    // Only a total below zero turns red; zero and null keep the default footer style.
    rodape->OnGetFooterStyle = [](const QVariant& Valor, const TGridStyle*& Estilo) {
        if (!Valor.isNull() && Valor.value<Currency>() < Currency())
            Estilo = &TDmRepositorioDx::Instance().cxStyleVermelho;
    };
    sumario.AddDefaultGroupSummaryItem(GridViewColumnValorFinal, skSum, FormatoTotal())->OnGetRecordValue = negarPagar;
}

bool TFormBaseFinanceiroCon::RegistroCancelado(const TGridRowInfo& ARecord)
{
    TDmFinanceiro* f = Financeiro();
    return f && GridView->DataController()->Value(ARecord.RecordIndex, f->CANCELADO).toString() == u"1"_s;
}

const TGridStyle* TFormBaseFinanceiroCon::EstiloRegistro(int RecordIndex) const
{
    TDmFinanceiro* f = Financeiro();
    if (!f)
        return nullptr;
    const TGridDataController* dc = GridView->DataController();
    const TDmRepositorioDx& r = TDmRepositorioDx::Instance();
    // Cancelled is tested first and wins over every other state, so a cancelled open payable is
    // grey, neither red nor bold.
    if (dc->Value(RecordIndex, f->CANCELADO).toString() == u"1"_s)
        return &r.cxStyleCinza;
    const bool pagar = dc->Value(RecordIndex, f->MOVIMENTO).toString() == u"D"_s;
    const bool aberto = dc->Value(RecordIndex, f->LIQUIDACAO).isNull();
    const bool negrito = aberto && FDestacarNaoLiquidados;
    const bool fechada = dc->Value(RecordIndex, f->FATURA_FECHADA).toBool();
    // An open payable gives 1 + 2 = 3, red bold; a settled one gives 1, red; a settled receivable
    // gives 0. With FDestacarNaoLiquidados off, the 2 is never added.
    const int indice = (pagar ? 1 : 0) + (negrito ? 2 : 0);
    // Never null here: even index 0 has an underlined style of its own, unlike the table below.
    if (fechada)
        return &FSublinhado[indice];
    static const TGridStyle* const estilos[4] = {nullptr, &r.cxStyleVermelho, &r.cxStyleNegrito, &r.cxStyleVermelhoNegrito};
    return estilos[indice];
}

void TFormBaseFinanceiroCon::GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord,
                                                           TGridColumn* AItem, const TGridStyle*& AStyle)
{
    if (ARecord.IsData())
        if (const TGridStyle* estilo = EstiloRegistro(ARecord.RecordIndex))
            AStyle = estilo;
    // Kept because the base receives AStyle by reference and may leave it null, which would lose
    // the colour chosen above.
    const TGridStyle* proprio = AStyle;
    TFormBaseConsultaCadastro::GridViewStylesGetContentStyle(Sender, ARecord, AItem, AStyle);
    // The base greys cancelled rows; ours already are, with the same colour.
    if (!AStyle)
        AStyle = proprio;
}

void TFormBaseFinanceiroCon::MarcarRegistrosExcluidos()
{
    TDmFinanceiro* f = Financeiro();
    if (!f) {
        TFormBaseConsultaCadastro::MarcarRegistrosExcluidos();
        return;
    }
    // The flag lives on the data module, which outlasts this call, so it must be reset on both
    // ways out; otherwise a failed delete would leave the category check off for later work.
    f->setNaoValidarCategorias(true);
    try {
        TFormBaseConsultaCadastro::MarcarRegistrosExcluidos();
    } catch (...) {
        f->setNaoValidarCategorias(false);
        throw;
    }
    f->setNaoValidarCategorias(false);
}
