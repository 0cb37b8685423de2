/*
 * Prepares a client invoice for printing: it computes the retention totals, sorts the invoice's
 * products and hangs them below cdsTipoProdutos, a master dataset filled here with one row per
 * product. ConfigurarDados runs these steps in order, and while the pages print, ExecutarFuncao
 * answers the layout from the totals left in FTotalRetencao. The link between the two datasets is
 * state that outlasts the call, so FinalizarDados, the destructor and the next ConfigurarDados all
 * undo it through DesligarProdutos.
 */
#include "reports/FaturaReportData.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "platform/Bookmark.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "reports/DadosRelatorioIntf.h"

using namespace Qt::StringLiterals;

TDmFaturaReport::TDmFaturaReport(QObject* owner) : TDmBaseFaturaClienteReport(owner)
{
    cdsTipoProdutos = AddDataSet(u"cdsTipoProdutos"_s);
    cdsTipoProdutos->CreateField(u"FATURA_PRODUTOS_ID"_s, TFieldType::ftString, 36);
    cdsTipoProdutos->CreateField(u"TIPO"_s, TFieldType::ftString, 2);
    cdsTipoProdutos->CreateField(u"VENDA_NUMERO"_s, TFieldType::ftInteger, 0);
    frxTipoProdutos = AdicionarDataSetRelatorio(u"TipoProdutos"_s);
    frxTipoProdutos->setDataSet(cdsTipoProdutos);
    Report().AdicionarFuncao(u"function MostrarRetencoes: Boolean;"_s, u"Mostrar retenções"_s, QString());
}

TDmFaturaReport::~TDmFaturaReport()
{
    // The invoice outlives the report: its products lose this master before it goes.
    DesligarProdutos();
}

QString TDmFaturaReport::LayoutPadrao() const { return u":/relatorios/FaturaCliente.json"_s; }

QVariant TDmFaturaReport::ObterDetalheDocumento() { return u"Padrão"_s; }

// Reads FTotalRetencao, so the answer counts only once CalcularRetencao has run. A retained total
// of exactly zero hides the table.
bool TDmFaturaReport::ExibirRetencoes() const { return FTotalRetencao.Retencao.RetencaoTotal() > Currency(); }

void TDmFaturaReport::ExecutarFuncao(const QString& MethodName, const QVariantList& Params, QVariant& Result)
{
    // The answer depends on the product row that is current when the layout calls, so it may
    // change from one product to the next.
    if (MethodName.compare(u"MostrarRetencoes"_s, Qt::CaseInsensitive) == 0) {
        // A refund row shows no retentions.
        Result = FFatura && FFatura->Produtos()->FieldByName(u"VALOR_FATURADO"_s).AsCurrency() >= Currency() &&
                 ExibirRetencoes();
        return;
    }
    TDmBaseFaturaClienteReport::ExecutarFuncao(MethodName, Params, Result);
}

void TDmFaturaReport::ConfigurarDados()
{
    TDmBaseFaturaClienteReport::ConfigurarDados();
    TQueryDataSet& produtos = Produtos("FaturaReportData");
    // A report that failed before finishing left its link behind.
    DesligarProdutos();
    // Read from the current product row; a closed or empty dataset gives an empty id, which ends
    // in the error below.
    const QString financeiroID =
        produtos.Active() && !produtos.IsEmpty() ? produtos.FieldByName(u"FINANCEIRO_ID"_s).AsString() : QString();
    if (financeiroID.isEmpty())
        throw EValidationError(u"Fatura sem itens."_s);
    AbrirLancamento(financeiroID);

    produtos.setIndexFieldNames(u"NUMERO;DATA_VENDA;DATA_INICIO"_s);
    produtos.FetchAllDetails(true);
    frxTrechos->setDataSet(FFatura->Trechos());
    frxProduto->setDataSet(&produtos);
    frxPassageiro->setDataSet(FFatura->Passageiros());

    // OcultarLeiKandir asks ExibirRetencoes, so the totals must be computed first.
    CalcularRetencao();
    OcultarLeiKandir();

    // This walk and the one for the retentions must meet every product, so both run before the
    // products become a filtered detail.
    PreencherCDSTipoProdutos();
    cdsTipoProdutos->setPKField(cdsTipoProdutos->FindField(u"FATURA_PRODUTOS_ID"_s));
    cdsTipoProdutos->AddDetail(&produtos);
    FProdutosLigados = &produtos;
    cdsTipoProdutos->setFilterDetails(true);
    // Set after the filling, because PreencherCDSTipoProdutos clears the index.
    cdsTipoProdutos->setIndexFieldNames(u"VENDA_NUMERO"_s);
    cdsTipoProdutos->First();

    DefinirNomeFatura();
}

void TDmFaturaReport::FinalizarDados()
{
    TDmBaseFaturaClienteReport::FinalizarDados();
    DesligarProdutos();
}

// Clears FProdutosLigados at the end, so a repeated call does nothing.
void TDmFaturaReport::DesligarProdutos()
{
    // Only compared, never followed: a products dataset that died first has left the details already.
    for (int i = 0; FProdutosLigados && i < cdsTipoProdutos->DetailsCount(); ++i)
        if (cdsTipoProdutos->GetDetail(i) == FProdutosLigados) {
            cdsTipoProdutos->RemoveDetail(FProdutosLigados);
            break;
        }
    FProdutosLigados = nullptr;
}

void TDmFaturaReport::CalcularRetencao()
{
    TQueryDataSet& produtos = *FFatura->Produtos();
    // DefinirRetencao walks the products and ends on the last row; the bookmark brings the cursor
    // back.
    const TBookmark marca = produtos.GetBookmark();
    FTotalRetencao = TRetencaoFaturaProdutos::DefinirRetencao(*FFatura);
    if (produtos.BookmarkValid(marca))
        produtos.GotoBookmark(marca);
}

void TDmFaturaReport::OcultarLeiKandir()
{
    OcultarTabelaLeiKandir(ExibirRetencoes(), {{u"RichEditInstrucoes"_s, u"MemoTituloLeiKandir"_s}});
}

void TDmFaturaReport::PreencherCDSTipoProdutos()
{
    TQueryDataSet& t = *cdsTipoProdutos;
    // Closing and reopening empty drops the rows of an earlier preparation.
    t.Close();
    t.setIndexFieldNames(QString());
    t.OpenEmpty();
    TQueryDataSet& p = *FFatura->Produtos();
    TField& id = p.FieldByName(u"FATURA_PRODUTOS_ID"_s);
    TField& tipo = p.FieldByName(u"TIPO"_s);
    TField& numero = p.FieldByName(u"NUMERO"_s);
    // Two products of sale 12 give two rows with VENDA_NUMERO 12, told apart by
    // FATURA_PRODUTOS_ID, the key of the master.
    for (p.First(); !p.Eof(); p.Next()) {
        t.Append();
        t.FieldByName(u"FATURA_PRODUTOS_ID"_s).setAsString(id.AsString());
        t.FieldByName(u"TIPO"_s).setAsString(tipo.AsString());
        t.FieldByName(u"VENDA_NUMERO"_s).setAsInteger(numero.AsInteger());
        t.Post();
    }
    t.First();
}
