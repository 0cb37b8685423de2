// The pivot list: sales by salesperson (a tree with the product under each) and by quarter, as an
// analysis screen opens, with its advanced view on.
#include "ScreenshotRegistry.h"

#include "data/CustomDataModule.h"
#include "data/QueryDataSet.h"
#include "forms/ui/PivotGrid.h"
#include "platform/Currency.h"
#include "shell/ui/BaseConsultaPivot.h"

#include <QDate>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Holds the one dataset behind the pivot. The form below makes this module with TCustomDM::Criar,
// owns it and works on its dataset through a reference, so the field names here must match those
// the form gives its pivot fields and those AbrirConsulta fills.
class TDmAnaliseVendasTela : public TCustomDM
{
public:
    explicit TDmAnaliseVendasTela(QObject* owner = nullptr) : TCustomDM(owner)
    {
        cds = AddDataSet(u"cdsAnalise"_s);
        cds->CreateField(u"VENDA_ID"_s, TFieldType::ftInteger);
        cds->CreateField(u"VENDEDOR"_s, TFieldType::ftString, 60);
        cds->CreateField(u"PRODUTO"_s, TFieldType::ftString, 40);
        cds->CreateField(u"DATA_VENDA"_s, TFieldType::ftDate);
        cds->CreateField(u"VALOR"_s, TFieldType::ftBCD);
        cds->CreateField(u"FORNECEDOR"_s, TFieldType::ftString, 60);
        // VENDA_ID can serve as the key because AbrirConsulta numbers the rows 1 to 160 without
        // repeats.
        cds->setPKField(&cds->FieldByName(u"VENDA_ID"_s));
        SetDataSet(cds);
    }
    TQueryDataSet* cds;
};

// An analysis list over rows made here (the server would send them).
class TFormAnaliseVendasTela : public TFormBaseConsultaPivot
{
public:
    // Vendas is bound to a dataset inside Dm, so Dm must be built first. That order comes from the
    // member declarations below, not from this list.
    TFormAnaliseVendasTela() : Dm(TCustomDM::Criar<TDmAnaliseVendasTela>()), Vendas(*Dm->cds)
    {
        setWindowTitle(u"Análise de Vendas"_s);
        SetStoreGrid(false);
        // Returns the new field so that a call can chain the one extra setting it needs, such as a
        // width or a date interval.
        auto campo = [this](const QString& nome, const QString& legenda, TPivotGridFieldArea area, int indice) {
            TPivotGridField* f = PivotGrid->CreateField();
            f->SetFieldName(nome);
            f->SetCaption(legenda);
            f->SetArea(area);
            f->SetAreaIndex(indice);
            return f;
        };
        campo(u"VENDEDOR"_s, u"Vendedor"_s, faRow, 0)->SetWidth(170);
        campo(u"PRODUTO"_s, u"Produto"_s, faRow, 1);
        // Groups the sale dates by quarter, so the 160 dates fall into four columns.
        campo(u"DATA_VENDA"_s, u"Trimestre"_s, faColumn, 0)->SetGroupInterval(giDateQuarter);
        campo(u"VALOR"_s, u"Valor Total"_s, faData, 0)->SetDisplayFormat(u"R$ ,0.00"_s);
        campo(u"FORNECEDOR"_s, u"Fornecedor"_s, faFilter, 0);
        Vendas.CreateDataSet();
        SetDataSet(&Vendas);
        // Clears the window state first, since a maximised window would not keep the fixed size
        // set next.
        setWindowState(Qt::WindowNoState);
        resize(1180, 560);
    }
    void AbrirConsulta() override
    {
        const char* vendedores[] = {"Mariana Lopes", "João Araújo", "Beatriz Conceição", "Édson Nascimento"};
        const char* produtos[] = {"Aéreo", "Hospedagem", "Pacote", "Seguro"};
        // Holds the grid's updates until EndUpdate, so that it need not follow 160 separate
        // inserts.
        PivotGrid->BeginUpdate();
        Vendas.CreateDataSet();
        for (int i = 1; i <= 160; ++i) {
            Vendas.Append();
            Vendas.FieldByName(u"VENDA_ID"_s).setAsInteger(i);
            Vendas.FieldByName(u"VENDEDOR"_s).setAsString(QString::fromUtf8(vendedores[i % 4]));
            // The product moves on once every four rows while the salesperson changes on each, so
            // all 16 pairs turn up, ten times each in 160 rows. Row 5 is João Araújo with
            // Hospedagem.
            Vendas.FieldByName(u"PRODUTO"_s).setAsString(QString::fromUtf8(produtos[(i / 4) % 4]));
            // Steps two days per row: row 1 is 4 January and row 160 is 18 November 2026, which
            // reaches all four quarters.
            Vendas.FieldByName(u"DATA_VENDA"_s).setAsDate(QDate(2026, 1, 2).addDays((i * 2) % 360));
            // Spreads the values between 150.00 and 2,649.99 with no random source, so the picture
            // repeats. Row 1 gives 22919 cents, or 229.19; row 32 wraps to 3408 + 15000 = 18408
            // cents.
            Vendas.FieldByName(u"VALOR"_s).setAsCurrency(Currency::fromCents(((i * 7919) % 250000) + 15000));
            Vendas.FieldByName(u"FORNECEDOR"_s).setAsString(i % 2 ? u"Operadora Sol"_s : u"Operadora Mar"_s);
            Vendas.Post();
        }
        Vendas.MergeChangeLog();
        Vendas.First();
        PivotGrid->EndUpdate();
    }
    std::unique_ptr<TDmAnaliseVendasTela> Dm;
    TQueryDataSet& Vendas;
};

} // namespace

ZINVO_SCREENSHOT(ConsultaPivot, "consulta-pivot")
{
    auto f = std::make_unique<TFormAnaliseVendasTela>();
    // Must come before the fold below, which finds its node by the salesperson's name and so needs
    // the rows loaded.
    f->ActionPesquisarExecute();
    // The last salesperson's products folded into his total.
    TPivotGridData& d = f->PivotGrid->Data();
    // The name must be spelled as in AbrirConsulta's list, because the node is looked up by its
    // text under node 0.
    d.Expandir(TPivotGridData::eLinhas, d.Filho(TPivotGridData::eLinhas, 0, u"Édson Nascimento"_s), false);
    f->PivotGrid->LayoutChanged();
    f->PivotGrid->SetFocusedCell(1, 0);
    return f;
}
