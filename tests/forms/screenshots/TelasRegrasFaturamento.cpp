// Pictures of the billing rules: the list of person-rule records, the editor of every client's
// rules and the rule editor on a custom closing.
#include "ScreenshotRegistry.h"
#include "TelasComuns.h"

#include "billing/RegraFaturamentoDataClient.h"
#include "billing/RegraFaturamentoPessoaDataClient.h"
#include "billing/ui/FormRegraFaturamentoCon.h"
#include "billing/ui/FormRegraFaturamentoMan.h"
#include "billing/ui/FormRegraFaturamentoPessoaMan.h"
#include "data/QueryDataSet.h"
#include "forms/GridTableView.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

namespace {

// The list form without its search: neither showing it nor asking it to open the query touches the
// rows that the picture typed in.
class TFormRegraFaturamentoConTela : public TFormRegraFaturamentoCon
{
public:
    TFormRegraFaturamentoConTela() { SetPesquisarOnShow(false); }
    void AbrirConsulta() override {}
};

// Gives the picture a public call that starts the form in insert mode through IniciarInclusao.
class TFormRegraFaturamentoPessoaManTela : public TFormRegraFaturamentoPessoaMan
{
public:
    void Iniciar() { IniciarInclusao(); }
};

// Gives the picture a public call that starts the form in edit mode, with the client type and the
// name fixed in the constructor.
class TFormRegraFaturamentoManTela : public TFormRegraFaturamentoMan
{
public:
    TFormRegraFaturamentoManTela() : TFormRegraFaturamentoMan(nullptr, u"C"_s, u"Juliana Campos"_s) {}
    void Iniciar() { IniciarEdicao(); }
};

// Builds a fixed id from a group and a number, the number padded with zeros to 12 digits:
// idRegraTela(9811, 1) gives 00000000-0000-4000-9811-000000000001. The group is not padded, so it
// must have four digits to keep the id's shape.
QString idRegraTela(int bloco, int n) { return u"00000000-0000-4000-%1-%2"_s.arg(bloco).arg(n, 12, 10, QLatin1Char('0')); }

// Appends and posts one rule to an open dataset. n makes the id and must differ between the rules
// of one picture. Without periodos, both custom fields stay unset.
void regraTela(TDmRegraFaturamento& r, int n, const char* descricao, const char* fechamento, int prazo,
               const char* periodos = "", const char* vencimentos = "")
{
    r.cds->Append();
    r.REGRA_FATURAMENTO_ID->setAsString(idRegraTela(9820, n));
    // A link that is already there after Append is kept. Otherwise the rule gets the id that the
    // list picture gives to its first record.
    if (r.REGRA_FATURAMENTO_PESSOA_ID->IsNull())
        r.REGRA_FATURAMENTO_PESSOA_ID->setAsString(idRegraTela(9811, 1));
    r.DESCRICAO->setAsString(QString::fromUtf8(descricao));
    r.FECHAMENTO->setAsString(QString::fromLatin1(fechamento));
    r.PRAZO->setAsInteger(prazo);
    // Tests the first character, so the empty default skips both fields; a null pointer must not
    // be passed.
    if (*periodos) {
        r.PERIODO_CUSTOMIZADO->setAsString(QString::fromLatin1(periodos));
        r.VENCIMENTO_PERIODO_CUSTOMIZADO->setAsString(QString::fromLatin1(vencimentos));
    }
    // Only rule 2 is tied to a product, so the editor picture shows rules with and without one.
    if (n == 2)
        r.PRODUTO_ID->setAsString(u"39476d8f-d375-4daa-94ea-4136da2be63a"_s);
    r.cds->Post();
}

} // namespace

ZINVO_SCREENSHOT(RegrasFaturamentoLista, "regras-faturamento-lista")
{
    prepararTelasVendas();
    auto f = std::make_unique<TFormRegraFaturamentoConTela>();
    f->SetStoreGrid(false);
    auto* dm = TCustomDM::Criar<TDmRegraFaturamentoPessoa>(f.get());
    dm->cds->OpenEmpty();
    // The first row has no person and stands for every client. The others name a person and cover
    // the types C, F and R.
    const struct
    {
        const char *pessoa, *nome, *tipo;
    } linhas[] = {{"", "", "C"},
                  {"00000000-0000-4000-9810-000000000001", "Construtora Horizonte Azul", "C"},
                  {"00000000-0000-4000-9810-000000000002", "Azul Celeste Linhas Aéreas", "F"},
                  {"00000000-0000-4000-9810-000000000003", "Mar Aberto Operadora", "F"},
                  {"00000000-0000-4000-9810-000000000004", "Rota Sul Representações", "R"}};
    int n = 0;
    for (const auto& l : linhas) {
        dm->cds->Append();
        // The counter also advances for the row without a person, so record ids run from 1 to 5
        // while the person ids run from 1 to 4.
        dm->REGRA_FATURAMENTO_PESSOA_ID->setAsString(idRegraTela(9811, ++n));
        // An empty person leaves PESSOA_ID and PESSOA_NOME unset instead of storing empty text.
        if (*l.pessoa) {
            dm->PESSOA_ID->setAsString(QString::fromLatin1(l.pessoa));
            // Read with the record on the server; typed here.
            dm->PESSOA_NOME->setReadOnly(false);
            dm->PESSOA_NOME->setAsString(QString::fromUtf8(l.nome));
            dm->PESSOA_NOME->setReadOnly(true);
        }
        dm->PESSOA_TIPO->setAsString(QString::fromLatin1(l.tipo));
        dm->cds->Post();
    }
    dm->cds->MergeChangeLog();
    dm->cds->First();
    f->SetDataModule(dm);
    f->setWindowState(Qt::WindowNoState);
    f->resize(760, 380);
    return f;
}

ZINVO_SCREENSHOT(RegraFaturamentoPessoaEditor, "regras-faturamento-pessoa")
{
    prepararTelasVendas();
    auto form = std::make_unique<TFormRegraFaturamentoPessoaManTela>();
    auto* dm = TCustomDM::Criar<TDmRegraFaturamentoPessoa>(form.get());
    dm->cds->OpenEmpty();
    // The person record is appended and not posted here, since the form is then started in insert
    // mode on this same record.
    dm->cds->Append();
    dm->PESSOA_TIPO->setAsString(u"C"_s);
    form->SetDataModule(dm);
    form->Iniciar();
    // The rules come from the person module's own nested module, so they are added to the dataset
    // belonging to the record being edited.
    TDmRegraFaturamento& r = *dm->RegraFaturamento();
    regraTela(r, 1, "Fatura Cliente", "MENSAL", 10);
    regraTela(r, 2, "Aéreo quinzenal", "QUINZENAL", 5);
    // Three periods cover days 1 to 31, with one due day listed for each: 15, 25 and 5.
    regraTela(r, 3, "Corporativo em três períodos", "CUSTOMIZADO", 0, "1-10;11-20;21-31", "15;25;5");
    r.cds->First();
    form->ActionListUpdate();
    // Column widths are fitted last because they depend on the text of the rows.
    form->GridRegras->Site()->ApplyBestFitAll();
    return form;
}

ZINVO_SCREENSHOT(RegraFaturamentoEditor, "regras-faturamento-editor")
{
    prepararTelasVendas();
    auto form = std::make_unique<TFormRegraFaturamentoManTela>();
    auto* dm = TCustomDM::Criar<TDmRegraFaturamento>(form.get());
    dm->cds->OpenEmpty();
    // The last period, 26-5, runs over the end of the month, from the 26th to the 5th.
    regraTela(*dm, 3, "Corporativo em três períodos", "CUSTOMIZADO", 0, "6-15;16-25;26-5", "20;30;10");
    // The rule is merged before editing starts, so the form opens on an existing record and not on
    // a pending insert.
    dm->cds->MergeChangeLog();
    form->SetDataSet(dm->cds);
    form->Iniciar();
    return form;
}
