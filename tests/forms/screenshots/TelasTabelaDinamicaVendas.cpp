// Pictures of "Tabela Dinâmica de Vendas" (the default arrangement, then the revenue of products by
// salesperson with the revenue share) and of "Consulta Global de Log", over rows made in memory.
#include "ContasTela.h"
#include "ScreenshotRegistry.h"
#include "TelasComuns.h"

#include "commissions/LogGlobalDataClient.h"
#include "commissions/TabelaDinamicaVendasDataClient.h"
#include "commissions/ui/FormConsultaGlobalLog.h"
#include "commissions/ui/FormTabelaDinamicaVendasCon.h"
#include "data/QueryDataSet.h"
#include "forms/ui/PeriodoFrame.h"
#include "forms/ui/PivotGrid.h"
#include "platform/Currency.h"
#include "platform/Field.h"
#include "shell/ui/FormTabSheet.h"

#include <QDate>
#include <QTabWidget>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Puts search forms into tab widgets over rows written straight into the forms' own datasets. The
// template wraps a form type so that neither showing it nor AbrirConsulta starts a search, which
// could replace those rows; the log form builds on it and adds a fixed list of users. Both pivot
// pictures come from tabelaDinamicaTela and differ only in the arrangement passed. In each case
// rows are posted and merged first, the form then goes into its tab, and the view is applied last.
template<class TForm>
class TFormSemPesquisaTela : public TForm
{
public:
    // The this-> is required: the base depends on the template parameter, and an unqualified name
    // would not be looked up in it.
    TFormSemPesquisaTela() { this->SetPesquisarOnShow(false); }
    void AbrirConsulta() override {}
};

// Builds the pivot form with six product rows from the first quarter of 2019. Period and
// arrangement are applied once the tabs are shown, so the caller chooses only Visualizacao.
std::unique_ptr<QWidget> tabelaDinamicaTela(TFormTabelaDinamicaVendasCon::TVisualizacao Visualizacao)
{
    // The filter combos read the shared products: the sales pictures' ones, not an empty register.
    prepararTelasVendas();
    prepararTelasFinanceiroTela();
    auto abas = std::make_unique<QTabWidget>();
    auto* form = new TFormSemPesquisaTela<TFormTabelaDinamicaVendasCon>;
    form->SetStoreGrid(false);
    TDmTabelaDinamicaVendasDataClient& d = *form->TabelaDinamica();
    TQueryDataSet& ds = *d.cds;
    ds.OpenEmpty();
    const struct
    {
        const char16_t *empresa, *vendedor, *fornecedor, *produto;
        int mes;
        // Amounts in cents. The receitas add up to 90000, or 900.00, of which the 41600 of the
        // third row is about 46.2 percent; the last row has none, which puts a zero among the
        // values.
        qint64 total, faturamento, receitas;
    } linhas[] = {
        {u"Agência Central", u"Marina Albuquerque", u"Aérea Azul", u"Passagem Aérea", 1, 240000, 230000, 24400},
        {u"Agência Central", u"Marina Albuquerque", u"Hotel Mar Azul", u"Hospedagem", 2, 150000, 148000, 13000},
        {u"Agência Central", u"Ricardo Fontes", u"Operadora Sol", u"Pacote Nordeste", 2, 320000, 312000, 41600},
        {u"Filial Praia", u"Ricardo Fontes", u"Aérea Azul", u"Passagem Aérea", 3, 120000, 115000, 7200},
        {u"Filial Praia", u"Juliana Campos", u"Seguradora Horizonte", u"Seguro Viagem", 3, 38000, 38000, 3800},
        {u"Filial Praia", u"Juliana Campos", u"Operadora Sol", u"Pacote Nordeste", 1, 275000, 270000, 0},
    };
    int n = 0;
    for (const auto& l : linhas) {
        ds.Append();
        ds.FieldByName(u"VENDAS_PRODUTOS_ID"_s).setAsString(u"00000000-0000-4000-9980-%1"_s.arg(++n, 12, 10, QChar(u'0')));
        // n was already raised for the id, so the day is 11 in the first row and 16 in the last.
        // The dates run from 11 January to 15 March, all within the period set below.
        d.DATA_VENDA->setAsDate(QDate(2019, l.mes, 10 + n));
        ds.FieldByName(u"EMPRESA"_s).setAsString(QString::fromUtf16(l.empresa));
        ds.FieldByName(u"VENDEDOR"_s).setAsString(QString::fromUtf16(l.vendedor));
        d.FORNECEDOR->setAsString(QString::fromUtf16(l.fornecedor));
        ds.FieldByName(u"PRODUTO"_s).setAsString(QString::fromUtf16(l.produto));
        ds.FieldByName(u"VALOR_TOTAL"_s).setAsCurrency(Currency::fromCents(l.total));
        d.FATURAMENTO->setAsCurrency(Currency::fromCents(l.faturamento));
        d.RECEITAS->setAsCurrency(Currency::fromCents(l.receitas));
        d.STATUS->setAsInteger(0);
        d.SITUACAO->setAsString(u"F"_s);
        ds.Post();
    }
    // Turns the posted rows into base data, with no inserts left pending.
    ds.MergeChangeLog();
    ds.First();
    TFormTabSheet::Criar(form, abas.get());
    abas->resize(1280, 520);
    DepoisDeExibir(abas.get(), [form, Visualizacao] {
        // The period is set to match the rows, so the filter on screen agrees with the data
        // although no search has used it.
        form->Periodo->SetDataInicio(QDate(2019, 1, 1));
        form->Periodo->SetDataFim(QDate(2019, 3, 31));
        form->AplicarVisualizacao(Visualizacao);
        // Comes after AplicarVisualizacao, so that applying the arrangement cannot undo the move.
        // The default arrangement is left as it is; the other one gets the share field at index 1
        // of the data area.
        if (Visualizacao != TFormTabelaDinamicaVendasCon::vPadrao)
            form->PivotGrid->MoverCampo(form->PivotGridFieldPercentualReceitas, faData, 1);
    });
    return abas;
}

// The users of the person filter made here.
class TFormConsultaGlobalLogTela : public TFormSemPesquisaTela<TFormConsultaGlobalLog>
{
protected:
    // Replaces the base class's loading, which is not called, and fills the dataset the form
    // passes in. The three names are the same people who appear in the log rows.
    void CarregarUsuarios(TQueryDataSet& Usuarios) override
    {
        Usuarios.OpenEmpty();
        int n = 0;
        for (const char16_t* nome : {u"Juliana Campos", u"Marina Albuquerque", u"Ricardo Fontes"}) {
            Usuarios.Append();
            Usuarios.FieldByName(u"USUARIO_ID"_s).setAsString(u"00000000-0000-4000-9991-%1"_s.arg(++n, 12, 10, QChar(u'0')));
            Usuarios.FieldByName(u"NOME"_s).setAsString(QString::fromUtf16(nome));
            Usuarios.FieldByName(u"ATIVO"_s).setAsString(u"1"_s);
            Usuarios.Post();
        }
        Usuarios.MergeChangeLog();
    }
};

} // namespace

ZINVO_SCREENSHOT(TabelaDinamicaVendas, "tabela-dinamica-vendas")
{
    return tabelaDinamicaTela(TFormTabelaDinamicaVendasCon::vPadrao);
}

// Same rows as the picture above; not being vPadrao, this arrangement also gets the revenue share
// among its data fields.
ZINVO_SCREENSHOT(TabelaDinamicaVendasReceitas, "tabela-dinamica-vendas-receitas")
{
    return tabelaDinamicaTela(TFormTabelaDinamicaVendasCon::vReceitasProdutosPorVendedor);
}

ZINVO_SCREENSHOT(ConsultaGlobalLog, "consulta-global-log")
{
    prepararTelasFinanceiroTela();
    auto abas = std::make_unique<QTabWidget>();
    auto* form = new TFormConsultaGlobalLogTela;
    form->SetStoreGrid(false);
    TDmLogGlobalClient& d = *form->Logs();
    TQueryDataSet& ds = *d.cds;
    ds.OpenEmpty();
    const struct
    {
        const char16_t *pessoa, *acao, *origem, *empresa, *descricao;
        // No row gives a value, so aggregate initialization makes it 0 and the times are spread by
        // the row number alone.
        int minuto;
    } linhas[] = {
        {u"Marina Albuquerque", u"Edição", u"pessoa", nullptr,
         u"E-mail de \"\" para \"ricardo.fontes@example.com\" \r\nTelefone de \"1133334444\" para \"11988887777\" "},
        {u"Ricardo Fontes", u"Inserção", u"vendas", u"Agência Central", u"Número: 99401\r\nPagante: Ricardo Fontes"},
        {u"Juliana Campos", u"Exclusão", u"financeiro", u"Filial Praia", u"Lançamento 1.532 excluído"},
        {u"Marina Albuquerque", u"Inserção", u"conta_movimento", u"Agência Central",
         u"Transferência de \"Caixa\" para \"Banco Azul\": R$ 1.500,00"},
    };
    int n = 0;
    for (const auto& l : linhas) {
        ds.Append();
        d.LOG_ID->setAsString(u"00000000-0000-4000-9990-%1"_s.arg(++n, 12, 10, QChar(u'0')));
        d.PESSOA_NOME->setAsString(QString::fromUtf16(l.pessoa));
        d.LOG_ACAO->setAsString(QString::fromUtf16(l.acao));
        d.ORIGEM->setAsString(QString::fromUtf16(l.origem));
        // Empresa is null in the row about a person, and EMPRESA_NOME then stays unset instead of
        // holding an empty text.
        if (l.empresa)
            d.EMPRESA_NOME->setAsString(QString::fromUtf16(l.empresa));
        d.DESCRICAO->setAsString(QString::fromUtf16(l.descricao));
        // 437 seconds are 7 minutes 17 seconds, so the rows fall at 09:07:17, 09:14:34, 09:21:51
        // and 09:29:08, each at a time of its own.
        d.DATA_HORA->setAsDateTime(QDateTime(QDate(2019, 3, 12), QTime(9, 0).addSecs(l.minuto * 60 + n * 437)));
        ds.Post();
    }
    ds.MergeChangeLog();
    ds.First();
    TFormTabSheet::Criar(form, abas.get());
    // Applied at once and not after showing, unlike the arrangement of the pivot pictures.
    form->AplicarVisao(0);
    abas->resize(1200, 460);
    return abas;
}
