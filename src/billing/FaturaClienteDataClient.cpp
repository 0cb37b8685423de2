/*
 * Sets up the client datasets behind a client invoice: its sales, its products, and the passengers
 * and flight legs of each product. One module owns the four child modules and links passengers and
 * legs to the product row, so CarregarDetalhes fetches only sales and products by the invoice id.
 * Product rows get a locally made key after each open and refresh. The module also names the
 * category settings for client invoices and registers them, together with its own class, at
 * start-up.
 */
#include "billing/FaturaClienteDataClient.h"

#include "data/AppRegistry.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/RecursiveEnumerator.h"
#include "platform/Bookmark.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "sales/TrechoAereoDataClient.h"

using namespace Qt::StringLiterals;

namespace {

// One column of a dataset, so that a whole layout can be written as a table. Tamanho is the length
// of text columns and 0 for the other types used here.
struct TCampoFatura
{
    const char* Nome;
    TFieldType Tipo;
    int Tamanho;
    const char* Rotulo; // null: hidden
};

// Creates the columns in table order. The label decides visibility as well, so giving a hidden
// column a label also makes it appear.
void criarCampos(TQueryDataSet* ds, std::initializer_list<TCampoFatura> campos)
{
    for (const TCampoFatura& c : campos) {
        TField* f = ds->CreateField(QString::fromLatin1(c.Nome), c.Tipo, c.Tamanho);
        if (c.Rotulo)
            f->setDisplayLabel(QString::fromUtf8(c.Rotulo));
        else
            f->setVisible(false);
    }
}

// Asks for the value only when the parameter is registered. An unregistered title and a blank one
// both come back empty, which the callers take as not configured.
QString tituloConfigurado(const QString& Parametro)
{
    TParamManager& p = GetParamManager();
    return p.HasParam(Parametro) ? p.GetParamValue(Parametro).toString() : QString();
}

constexpr TFieldType Texto = TFieldType::ftString;
// Amounts are held as decimals rather than binary floating point, so that cents stay exact.
constexpr TFieldType Valor = TFieldType::ftBCD;

} // namespace

TDmFaturaDetalhesClient::TDmFaturaDetalhesClient(QObject* owner) : TCustomDM(owner)
{
    cdsFaturaDetalhes = AddDataSet(u"cdsFaturaDetalhes"_s);
    cdsFaturaDetalhes->setProviderName(u"dspFaturaDetalhes"_s);
    criarCampos(cdsFaturaDetalhes, {{"VENDAS_ID", Texto, 36, nullptr},
                                    {"FINANCEIRO_ID", Texto, 36, nullptr},
                                    {"NUMERO", TFieldType::ftInteger, 0, "Venda Número"},
                                    {"TIPO", Texto, 10, "Tipo"},
                                    {"DATA_VENDA", TFieldType::ftDate, 0, "Data Venda"},
                                    {"DATA_EMBARQUE", TFieldType::ftDate, 0, nullptr},
                                    {"PAGANTE", Texto, 50, "Pagante"},
                                    {"DESCRICAO", Texto, 100, "Descrição"},
                                    {"VALOR", Valor, 0, "Valor"},
                                    {"RETENCAO_ISS", Valor, 0, "Retenção ISS"}});
    // Set after the columns are created; the sales are shown here, not edited.
    cdsFaturaDetalhes->setReadOnly(true);
    SetDataSet(cdsFaturaDetalhes);
}

// The product rows feed both the grid and the invoice documents, so many columns are created
// hidden. The order of the steps matters: key, tags and title need the fields, and the event
// handlers must be in place before the first open.
TDmFaturaProdutosClient::TDmFaturaProdutosClient(QObject* owner) : TCustomDM(owner)
{
    cdsFaturaProdutos = AddDataSet(u"cdsFaturaProdutos"_s);
    cdsFaturaProdutos->setProviderName(u"dspFaturaProdutos"_s);
    criarCampos(cdsFaturaProdutos,
                {{"FINANCEIRO_ID", Texto, 36, nullptr},
                 {"NUMERO", TFieldType::ftInteger, 0, "N° Venda"},
                 {"DATA_VENDA", TFieldType::ftDate, 0, "Data Venda"},
                 {"PRODUTO", Texto, 50, "Produto"},
                 {"TIPO", Texto, 2, nullptr},
                 {"FORNECEDOR", Texto, 50, "Fornecedor"},
                 {"DATA_INICIO", TFieldType::ftDate, 0, "Data Início"},
                 {"DATA_FIM", TFieldType::ftDate, 0, "Data Fim"},
                 {"HORA_INICIO", TFieldType::ftTime, 0, nullptr},
                 {"HORA_FIM", TFieldType::ftTime, 0, nullptr},
                 {"DESCRICAO", TFieldType::ftMemo, 0, "Serviços Inclusos"},
                 {"TOTAL_PRODUTOS", Valor, 0, "Valor Produto"},
                 {"TOTAL_TAXAS", Valor, 0, "Total Taxas"},
                 {"TAXA_SERVICO", Valor, 0, "Taxa Serviço"},
                 {"DESCONTO", Valor, 0, "Desconto"},
                 {"VALOR_TOTAL", Valor, 0, "Valor Total"},
                 {"DOCUMENTO", Texto, 40, "Documento"},
                 {"TIPO_ACOMODACAO", Texto, 30, nullptr},
                 {"CATEGORIA_QUARTO", Texto, 30, nullptr},
                 {"CATEGORIA_VEICULO", Texto, 50, nullptr},
                 {"REGIME", Texto, 30, nullptr},
                 {"TIPO_CABINE", Texto, 30, nullptr},
                 {"NUMERO_CABINE", Texto, 10, nullptr},
                 {"NOME_NAVIO", Texto, 30, nullptr},
                 {"DESTINO_NAVIO", Texto, 30, nullptr},
                 {"LOCAL_RETIRADA", Texto, 30, nullptr},
                 {"LOCAL_DEVOLUCAO", Texto, 30, nullptr},
                 {"VENDAS_PRODUTOS_ID", Texto, 36, nullptr},
                 {"NOME_PACOTE", Texto, 50, nullptr},
                 {"DESTINO", Texto, 20, nullptr},
                 {"TRANSPORTE", Texto, 20, nullptr},
                 {"QUANTIDADE", TFieldType::ftInteger, 0, nullptr},
                 {"PASSAGEIROS", Texto, 1, nullptr},
                 {"VALOR_FATURADO", Valor, 0, "Valor Faturado"},
                 {"TAXA_DU", Valor, 0, "Taxa DU"},
                 {"SOLICITANTE", Texto, 50, "Solicitante"},
                 {"ABATIMENTOS", Valor, 0, "Abatimentos"},
                 {"CENTRO_CUSTO", Texto, 50, "Centro de Custo"},
                 {"TAXA_RAV", Valor, 0, "Taxa RAV"},
                 {"NUMERO_EXTERNO", Texto, 50, "Número Externo"},
                 {"DIARIAS", TFieldType::ftInteger, 0, "Diárias"},
                 {"OBSERVACOES", TFieldType::ftMemo, 0, "Observações"},
                 {"VENDEDOR", Texto, 50, "Vendedor"},
                 {"INTERMEDIARIO", Texto, 50, "Intermediário"},
                 {"APROVADOR", Texto, 50, "Aprovador"},
                 {"FEE_AGENCIA", Valor, 0, nullptr},
                 {"RETENCAO_ISS", Valor, 0, "Retenção ISS"},
                 {"DESCONTO_TAXA_DU", Valor, 0, "Desconto Taxa DU"},
                 {"DESCONTO_TAXA_RAV", Valor, 0, "Desconto Taxa RAV"},
                 {"ACEITE", Texto, 100, "Aceite"}});
    // The Lei Kandir retentions per base: amounts and rates, read by the documents.
    for (const char* base : {"VALOR", "TX_EMBARQUE", "TX_DURAV", "TX_SERVICO"})
        for (const char* parte : {"RETENCAO_SOBRE_", "IR_", "CSLL_", "PIS_", "COFINS_", "PERCENTUAL_SOBRE_",
                                  "PERCENTUAL_IR_", "PERCENTUAL_CSLL_", "PERCENTUAL_PIS_", "PERCENTUAL_COFINS_"})
        {
            // Rates are stored with six decimals: not money, which holds four.
            const bool taxa = QByteArray(parte).startsWith("PERCENTUAL_");
            // Part and base are joined into the column name, such as IR_VALOR or
            // PERCENTUAL_IR_TX_DURAV. Four bases by ten parts give 40 hidden columns, half of them
            // amounts and half rates. A new part that holds a rate must start with PERCENTUAL_ to
            // get the floating-point type.
            cdsFaturaProdutos->CreateField(QString::fromLatin1(parte) + QString::fromLatin1(base),
                                           taxa ? TFieldType::ftFloat : Valor, 0)
                ->setVisible(false);
        }
    // The client-side key: a row of its own per invoiced item.
    FATURA_PRODUTOS_ID = cdsFaturaProdutos->CreateField(u"FATURA_PRODUTOS_ID"_s, Texto, 36, TFieldKind::fkInternalCalc);
    // The column is an internally calculated one: its value is kept in the client's row and does
    // not come from the provider. numerarLinhas fills it.
    FATURA_PRODUTOS_ID->setVisible(false);
    VENDAS_PRODUTOS_ID = cdsFaturaProdutos->FindField(u"VENDAS_PRODUTOS_ID"_s);
    NUMERO_EXTERNO = cdsFaturaProdutos->FindField(u"NUMERO_EXTERNO"_s);
    // The key is the sale's product, the same column by which passengers and flight legs are
    // linked, and not the locally made FATURA_PRODUTOS_ID.
    cdsFaturaProdutos->setPKField(VENDAS_PRODUTOS_ID);
    // Keeps the rows of one product type together. This ordering is why numerarLinhas cannot
    // simply step through the rows while posting.
    cdsFaturaProdutos->setIndexFieldNames(u"TIPO"_s);
    // The same tag as on the number column of the card statement, so cabin and external numbers
    // are compared by their parts too.
    cdsFaturaProdutos->FieldByName(u"NUMERO_CABINE"_s).setTag(25);
    NUMERO_EXTERNO->setTag(25);
    // A configured title replaces the default label. It is read once, at construction, so a later
    // change of the setting shows only in a new module.
    if (const QString titulo = tituloConfigurado(u"TituloNumeroExterno"_s); !titulo.isEmpty())
        NUMERO_EXTERNO->setDisplayLabel(titulo);
    // Both events are needed, since rows that come from the server carry no local key, whether
    // they arrive by an open or by a refresh.
    cdsFaturaProdutos->AfterOpen = [this](TDataSet&) { numerarLinhas(); };
    cdsFaturaProdutos->AfterRefresh = [this](TDataSet&) { numerarLinhas(); };
    SetDataSet(cdsFaturaProdutos);
}

bool TDmFaturaProdutosClient::NumeroExternoConfigurado() const
{
    // Reads the setting anew on each call, unlike the column label, which keeps the title found at
    // construction.
    return !tituloConfigurado(u"TituloNumeroExterno"_s).isEmpty();
}

// Gives each row a fresh GUID as its local key. It works in two passes, first collecting the
// bookmarks and then editing, and ends on the row where it started.
void TDmFaturaProdutosClient::numerarLinhas()
{
    TQueryDataSet& ds = *cdsFaturaProdutos;
    // The edits below need a writable dataset. This comes before the test for rows, so an empty
    // result is left writable too, and it is not set back afterwards.
    ds.setReadOnly(false);
    if (ds.IsEmpty())
        return;
    // Taken before the loops move the cursor, so that whoever opened or refreshed the data finds
    // the same current row.
    const TBookmark marca = ds.GetBookmark();
    // A posted row may move among the rows of its index value: every row is found by its mark.
    QList<TBookmark> linhas;
    for (ds.First(); !ds.Eof(); ds.Next())
        linhas.append(ds.GetBookmark());
    for (const TBookmark& linha : std::as_const(linhas)) {
        ds.GotoBookmark(linha);
        ds.Edit();
        // The value changes with every open and refresh, so it must not be stored or compared
        // across them.
        FATURA_PRODUTOS_ID->setAsString(NovoGUID());
        ds.Post();
    }
    ds.GotoBookmark(marca);
}

TDmFaturaPassageirosClient::TDmFaturaPassageirosClient(QObject* owner) : TCustomDM(owner)
{
    cdsFaturaPassageiros = AddDataSet(u"cdsFaturaPassageiros"_s);
    cdsFaturaPassageiros->setProviderName(u"dspFaturaPassageiros"_s);
    // VENDAS_PRODUTOS_ID is hidden but must stay: the invoice module looks it up by name to link
    // passengers to their product.
    criarCampos(cdsFaturaPassageiros, {{"VENDAS_PRODUTOS_ID", Texto, 36, nullptr},
                                       {"NOME", Texto, 50, "Nome"},
                                       {"DOCUMENTO", Texto, 30, "Documento"},
                                       {"VALOR", Valor, 0, "Valor"},
                                       {"TAXAS", Valor, 0, "Taxas"},
                                       {"VALOR_CLIENTE", Valor, 0, "Valor Cliente"},
                                       {"VALOR_TOTAL", Valor, 0, "Valor Total"},
                                       {"CENTRO_CUSTO", Texto, 50, "Centro de Custo"},
                                       {"TAXA1", Valor, 0, nullptr},
                                       {"TAXA2", Valor, 0, nullptr},
                                       {"DESCONTO_TAXAS", Valor, 0, nullptr}});
    cdsFaturaPassageiros->setReadOnly(true);
    SetDataSet(cdsFaturaPassageiros);
}

TDmFaturaClienteClient::TDmFaturaClienteClient(QObject* owner) : TCustomDM(owner)
{
    // The child modules are made with this one as their owner, so they live as long as it does and
    // the destructor has nothing to delete. They must exist before the links below use their
    // datasets.
    FFaturaDetalhes = new TDmFaturaDetalhesClient(this);
    FFaturaProdutos = new TDmFaturaProdutosClient(this);
    FFaturaPassageiros = new TDmFaturaPassageirosClient(this);
    FTrechoAereo = new TDmTrechoAereoClient(this);
    // Passengers and flight legs follow the product row.
    TQueryDataSet* produtos = FFaturaProdutos->cdsFaturaProdutos;
    produtos->AddDetail(FFaturaPassageiros->cdsFaturaPassageiros,
                        FFaturaPassageiros->cdsFaturaPassageiros->FindField(u"VENDAS_PRODUTOS_ID"_s));
    produtos->AddDetail(FTrechoAereo->cds, FTrechoAereo->VENDAS_PRODUTOS_ID);
}

TDmFaturaClienteClient::~TDmFaturaClienteClient() = default;

// Loads one invoice. Passengers and flight legs are not fetched here, as they follow the current
// product through the links made in the constructor.
void TDmFaturaClienteClient::CarregarDetalhes(const QString& FaturaID)
{
    // The assertion stops a debug build at once; Qt compiles it out of release builds, where the
    // exception below takes over. Without an id there is no invoice to filter by.
    Q_ASSERT_X(!FaturaID.isEmpty(), "TDmFaturaClienteClient::CarregarDetalhes", "no invoice id");
    if (FaturaID.isEmpty())
        throw EAssertionFailed(u"TDmFaturaClienteClient: fatura não informada."_s);
    for (TQueryDataSet* ds : {FFaturaDetalhes->cdsFaturaDetalhes, FFaturaProdutos->cdsFaturaProdutos}) {
        // Closed first, so that rows of an invoice loaded earlier do not remain. Both datasets
        // must keep a FINANCEIRO_ID column, which is looked up by name and holds the invoice id.
        ds->Close();
        ds->GetRecordsByField(ds->FindField(u"FINANCEIRO_ID"_s), FaturaID);
    }
}

TQueryDataSet* TDmFaturaClienteClient::Produtos() { return FFaturaProdutos->cdsFaturaProdutos; }

// Holds the passengers of the current product row. To go through those of the whole invoice, move
// along Produtos and read this dataset at each row.
TDataSet* TDmFaturaClienteClient::Passageiros() { return FFaturaPassageiros->cdsFaturaPassageiros; }

TDataSet* TDmFaturaClienteClient::Trechos() { return FTrechoAereo->cds; }

bool TDmFaturaClienteClient::NumeroExternoConfigurado() { return FFaturaProdutos->NumeroExternoConfigurado(); }

TCategoriasConfig TDmFaturaClienteClient::Configuracao()
{
    // The position gives each setting its role: debit, credit, refund debit, refund credit. Values
    // above zero thus go to CategoriaFinanceiroPadrao and the others to CategoriaPagamentoCliente.
    return TCategoriasConfig::Criar("CategoriaPagamentoCliente", "CategoriaFinanceiroPadrao", "CategoriaReembolso",
                                    "CategoriaReembolsoCliReceber", "cliente");
}

void TDmFaturaClienteClient::Registrar(TParamManager& Params)
{
    // The order of the names does not matter here, but the first four must be spelled as in
    // Configuracao, or the category would be read from a setting that was not registered.
    TCategoriasConfig::RegistrarParametros(Params, {"CategoriaFinanceiroPadrao", "CategoriaPagamentoCliente",
                                                    "CategoriaReembolso", "CategoriaReembolsoCliReceber",
                                                    "CategoriaPadraoLeiKandir"});
    // The finance entry editor, below this library, makes it by name.
    TAppRegistry& registro = TAppRegistry::Instance();
    // The test keeps a second call from adding the class again.
    if (!registro.FindClass(TDmFaturaClienteClient::staticMetaObject))
        registro.AddClass<TDmFaturaClienteClient>();
}
