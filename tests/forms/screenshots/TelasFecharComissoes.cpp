// Picture of the closing screen over in-memory rows: the salesperson role's summary with a person
// in error and one at zero, the first person's rows below and the open-sales warning.
#include "ScreenshotRegistry.h"
#include "TelasComuns.h"

#include "commissions/ui/FormFecharComissoes.h"
#include "data/QueryDataSet.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/DateEditNulo.h"
#include "platform/Field.h"
#include "sales/ComissoesVendasDataClient.h"

#include <QDate>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// Dereferences the parse result without a check, so each literal passed in has to parse. The
// tables below write amounts with a point and no thousands separator, such as "15740" or "629.6".
Currency moedaTela(const char* v) { return *Currency::parse(QString::fromLatin1(v)); }

// The filters the screen fills on show, then a searched state's date and warning.
class TFecharComissoesTela : public TFormFecharComissoes
{
public:
    // The base fills its own defaults first, so the date and warning set here are the ones that
    // stay.
    void PreencherFiltroPadrao() override
    {
        TFormFecharComissoes::PreencherFiltroPadrao();
        // Day 20 exists in every month, so the date is valid whenever the picture is taken, though
        // month and year follow the current date.
        EditData()->setData(QDate(QDate::currentDate().year(), QDate::currentDate().month(), 20));
        LabelAviso()->setText(
            u"<a href=\"#\" style=\"color: red; text-decoration: none;\">Atenção: Existem 3 vendas abertas no período!</a>"_s);
        LabelAviso()->setVisible(true);
    }
};

} // namespace

ZINVO_SCREENSHOT(FecharComissoes, "comissao-fechar")
{
    prepararTelasComissoes();
    auto f = std::make_unique<TFecharComissoesTela>();
    f->SetStoreGrid(false);
    f->SetPesquisarOnShow(false);
    TDmPlanoComissao& d = *f->Dm();
    TQueryDataSet& resumo = *d.cdsResumo;
    TQueryDataSet& linhas = *d.VendasComissao()->cdsVendasComissao;
    // Only the lines data set is opened on demand here. The summary gets no such check and has to
    // be open once the form is built.
    if (!linhas.Active())
        linhas.OpenEmpty();
    // The percentage is atingido over meta: 15740 of 10000 is 157.4, and 12480 of 15000 is 83.2. A
    // goal of 0 is written as 0 percent. Rows with an error text carry a situacao of 1 or 2, the
    // others 0.
    const struct
    {
        const char *pessoa, *plano, *meta, *atingido, *percentual, *comissao;
        int situacao;
        bool gerar;
        const char* erro;
    } pessoas[] = {
        {"Patrícia Nunes", "Plano Sênior", "10000", "15740", "157.4", "629.6", 0, true, ""},
        {"Otávio Rezende", "Plano Padrão", "15000", "12480", "83.2", "124.8", 2, true, "Meta do mês não atingida."},
        {"Marcos Vieira", "Plano Padrão", "20000", "0", "0", "0", 0, false, ""},
        {"Renata Lopes", "", "0", "3200", "0", "0", 1, false, "Pessoa sem plano de comissão."},
    };
    int n = 0;
    for (const auto& p : pessoas) {
        // The counter rises before use, so the ids run from resumo-tela-1 to resumo-tela-4 in
        // table order.
        const QString id = u"resumo-tela-%1"_s.arg(++n);
        resumo.Append();
        resumo.FieldByName(u"RESUMO_ID"_s).setAsString(id);
        resumo.FieldByName(u"PESSOA"_s).setAsString(QString::fromUtf8(p.pessoa));
        resumo.FieldByName(u"FUNCAO"_s).setAsString(u"Vendedor"_s);
        resumo.FieldByName(u"PLANO"_s).setAsString(QString::fromUtf8(p.plano));
        resumo.FieldByName(u"GERAR"_s).setAsBoolean(p.gerar);
        resumo.FieldByName(u"META_MES"_s).setAsCurrency(moedaTela(p.meta));
        resumo.FieldByName(u"VALOR_META"_s).setAsCurrency(moedaTela(p.atingido));
        resumo.FieldByName(u"PERCENTUAL_META"_s).setAsCurrency(moedaTela(p.percentual));
        resumo.FieldByName(u"VALOR_COMISSAO"_s).setAsCurrency(moedaTela(p.comissao));
        resumo.FieldByName(u"SALDO"_s).setAsCurrency(moedaTela(p.comissao));
        resumo.FieldByName(u"SITUACAO"_s).setAsInteger(p.situacao);
        resumo.FieldByName(u"ULTIMO_ERRO"_s).setAsString(QString::fromUtf8(p.erro));
        resumo.Post();
    }
    resumo.First();
    // Both rows explain the first person's summary: 4% of 10500 is 420.00 and 4% of 5240 is
    // 209.60, together the 629.6 of commission. The bases add up to the 15740 achieved.
    const struct
    {
        int numero;
        const char *produto, *valor, *descricao;
    } rows[] = {{84003, "Passagem Aérea", "420.00", "4,00% sobre Valor Total (R$ 10500,00)."},
                {84007, "Hospedagem", "209.60", "4,00% sobre Valor Total (R$ 5240,00)."}};
    for (const auto& r : rows) {
        linhas.Append();
        // Must equal the id the first loop gave to the first person, as this key ties the line to
        // its summary.
        linhas.FieldByName(u"RESUMO_ID"_s).setAsString(u"resumo-tela-1"_s);
        linhas.FieldByName(u"NUMERO"_s).setAsInteger(r.numero);
        linhas.FieldByName(u"PESSOA"_s).setAsString(u"Patrícia Nunes"_s);
        linhas.FieldByName(u"PESSOA_ID"_s).setAsString(u"00000000-0000-4000-9d00-0000000000a1"_s);
        linhas.FieldByName(u"EMPRESA_ID"_s).setAsString(u"00000000-0000-4000-9d00-0000000000e1"_s);
        linhas.FieldByName(u"PRODUTO"_s).setAsString(QString::fromUtf8(r.produto));
        linhas.FieldByName(u"VALOR"_s).setAsCurrency(moedaTela(r.valor));
        linhas.FieldByName(u"SALDO"_s).setAsCurrency(moedaTela(r.valor));
        linhas.FieldByName(u"CALCULADA"_s).setAsString(u"1"_s);
        linhas.FieldByName(u"DESCRICAO"_s).setAsString(QString::fromUtf8(r.descricao));
        linhas.Post();
    }
    // Leaves the first person current, the one whose lines were just added, before the grids
    // refresh.
    resumo.First();
    // Both grids are asked for both fields. A grid without such a column returns null and is
    // skipped.
    for (const char* campo : {"VALOR_RETIDO", "SALDO"})
        for (TGridTableView* v : {f->GridView, f->GridViewDetalhes()})
            if (TGridColumn* c = v->GetColumnByFieldName(QString::fromLatin1(campo)))
                c->SetVisible(false);
    f->GridView->DataController()->Refresh();
    f->GridViewDetalhes()->DataController()->Refresh();
    f->resize(1180, 620);
    return f;
}
