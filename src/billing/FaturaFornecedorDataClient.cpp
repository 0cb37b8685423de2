/*
 * Shapes the supplier-item dataset and adds the supplier-specific steps to the hooks inherited
 * from TDmBaseFaturaClient. The constructor creates every field, its label and the default view.
 * AposAbrir then reads the passengers of the listed products into a second module when they are to
 * be shown, and AposRefresh keeps them in step. CalcularCampos fills the mark and the client
 * balance of each row. Configuracao and Registrar share the names of the category parameters,
 * which have to be registered at start-up.
 */
#include "billing/FaturaFornecedorDataClient.h"

#include "billing/FaturaFornecedorPassageirosDataClient.h"
#include "data/DataSetHelper.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"

using namespace Qt::StringLiterals;

// The field pointers have no initial value in the class, so each must be assigned here before a
// Campo accessor hands it to the base.
TDmFaturaFornecedorClient::TDmFaturaFornecedorClient(QObject* owner) : TDmBaseFaturaClient(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspFaturaFornecedor"_s);
    using T = TFieldType;
    // A field created without a label is hidden, which suits the ids and codes. Fields that get a
    // label and are hidden further down keep that label for when they are shown.
    const auto campo = [this](const char* nome, T tipo, int tamanho = 0, const char* rotulo = nullptr,
                              TFieldKind tipoCampo = TFieldKind::fkData) {
        TField* f = cds->CreateField(QString::fromLatin1(nome), tipo, tamanho, tipoCampo);
        if (rotulo)
            f->setDisplayLabel(QString::fromUtf8(rotulo));
        else
            f->setVisible(false);
        return f;
    };
    // Fields of this kind are computed on the client instead of coming from the provider. GERAR
    // and SALDO_CLIENTE get their values in CalcularCampos below.
    const TFieldKind calc = TFieldKind::fkInternalCalc;
    FINANCEIRO_ITEM_ID = campo("FINANCEIRO_ITEM_ID", T::ftString, 36);
    FINANCEIRO_ID = campo("FINANCEIRO_ID", T::ftString, 36);
    TIPO = campo("TIPO", T::ftFixedChar, 3);
    VENDA_ID = campo("VENDA_ID", T::ftString, 36);
    GERAR = campo("GERAR", T::ftBoolean, 0, "Gerar", calc);
    VENDA_NUMERO = campo("VENDA_NUMERO", T::ftInteger, 0, "Venda Nº");
    DATA_VENDA = campo("DATA_VENDA", T::ftDate, 0, "Data Venda");
    DATA_INICIO = campo("DATA_INICIO", T::ftDate, 0, "Data Início");
    DATA_FIM = campo("DATA_FIM", T::ftDate, 0, "Data Fim");
    TIPO_DESCRICAO = campo("TIPO_DESCRICAO", T::ftString, 30, "Tipo", calc);
    PRODUTO = campo("PRODUTO", T::ftString, 50, "Produto");
    DESCRICAO = campo("DESCRICAO", T::ftString, 100, "Descrição");
    NOME_NAVIO = campo("NOME_NAVIO", T::ftString, 30, "Navio");
    FORNECEDOR = campo("FORNECEDOR", T::ftString, 50, "Fornecedor");
    REPRESENTANTE = campo("REPRESENTANTE", T::ftString, 50, "Representante");
    INTERMEDIARIO = campo("INTERMEDIARIO", T::ftString, 50, "Intermediário");
    INTERMEDIARIO->setVisible(false);
    CONTRATANTE = campo("CONTRATANTE", T::ftString, 50, "Contratante");
    CONTRATANTE->setVisible(false);
    DOCUMENTO = campo("DOCUMENTO", T::ftString, 40, "Documento");
    PESSOA_ID = campo("PESSOA_ID", T::ftString, 36);
    PESSOA = campo("PESSOA", T::ftString, 50, "Pessoa");
    PESSOA->setVisible(false);
    MOEDA_CLIENTE = campo("MOEDA_CLIENTE", T::ftFixedChar, 3, "Moeda Cliente");
    MOEDA_CLIENTE->setVisible(false);
    VALOR_TOTAL = campo("VALOR_TOTAL", T::ftCurrency, 0, "Valor Cliente");
    VALOR_CLIENTE = campo("VALOR_CLIENTE", T::ftCurrency, 0, "Valor Cliente");
    VALOR_LIQUIDADO_CLIENTE = campo("VALOR_LIQUIDADO_CLIENTE", T::ftCurrency, 0, "Valor Liquidado Cliente");
    SALDO_CLIENTE = campo("SALDO_CLIENTE", T::ftCurrency, 0, "Saldo Cliente", calc);
    MOEDA = campo("MOEDA", T::ftFixedChar, 3, "Moeda Fornecedor");
    MOEDA->setVisible(false);
    // VALOR is what is still open with the supplier, as its label says; the full supplier amount
    // is TOTAL_FORNECEDOR and the settled part VALOR_LIQUIDADO_FORNECEDOR.
    VALOR = campo("VALOR", T::ftCurrency, 0, "Saldo Fornecedor");
    VALOR_GERAR = campo("VALOR_GERAR", T::ftCurrency, 0, "Valor a Gerar", calc);
    VENDAS_PRODUTOS_ID = campo("VENDAS_PRODUTOS_ID", T::ftString, 36);
    TAXA_DU = campo("TAXA_DU", T::ftCurrency, 0, "Taxa DU");
    TAXA_RAV = campo("TAXA_RAV", T::ftCurrency, 0, "Taxa RAV");
    TAXA_CC_DU = campo("TAXA_CC_DU", T::ftCurrency, 0, "Taxa CC DU");
    TAXA_CC_RAV = campo("TAXA_CC_RAV", T::ftCurrency, 0, "Taxa CC RAV");
    VALOR_OVER = campo("VALOR_OVER", T::ftCurrency, 0, "Over");
    TOTAL_PRODUTOS = campo("TOTAL_PRODUTOS", T::ftCurrency, 0, "Valor Produto");
    TOTAL_TAXAS = campo("TOTAL_TAXAS", T::ftCurrency, 0, "Taxas");
    VALOR_COMISSAO = campo("VALOR_COMISSAO", T::ftCurrency, 0, "Comissão");
    DESTINO = campo("DESTINO", T::ftString, 20, "Destino");
    ADICIONAL2 = campo("ADICIONAL2", T::ftString, 50, "Adicional 2");
    ADICIONAL1 = campo("ADICIONAL1", T::ftString, 50, "Adicional 1");
    VENCIMENTO = campo("VENCIMENTO", T::ftDate, 0, "Vencimento");
    EMPRESA_ID = campo("EMPRESA_ID", T::ftString, 36);
    EMPRESA = campo("EMPRESA", T::ftString, 50, "Empresa");
    CVC_EXTRATO_ID = campo("CVC_EXTRATO_ID", T::ftString, 36, nullptr, calc);
    TOTAL_FORNECEDOR = campo("TOTAL_FORNECEDOR", T::ftCurrency, 0, "Valor Fornecedor");
    VALOR_LIQUIDADO_FORNECEDOR = campo("VALOR_LIQUIDADO_FORNECEDOR", T::ftCurrency, 0, "Valor Liquidado Fornecedor");
    VENDA_SITUACAO = campo("VENDA_SITUACAO", T::ftFixedChar, 1, "Venda Situação");
    FINANCEIRO_ORIGEM_ID = campo("FINANCEIRO_ORIGEM_ID", T::ftString, 36, "ID Financeiro Origem");
    FINANCEIRO_ORIGEM_ID->setVisible(false);
    // These fields identify the item, its kind, person, currency, amount and company, so a row may
    // not leave them empty.
    for (TField* f : {FINANCEIRO_ITEM_ID, TIPO, PESSOA_ID, MOEDA, VALOR, EMPRESA_ID})
        f->setRequired(true);
    SetDataSet(cds);
    cds->setPKField(FINANCEIRO_ITEM_ID);
    // Sorted as a number with a check digit by the grid.
    ADICIONAL1->setTag(25);
    cds->setEmpresaNomeField(EMPRESA);
    setDescricaoFatura(u"Fatura Fornecedor"_s);
    cds->DefinirCamposNaoPesquisaveis({VALOR_LIQUIDADO_CLIENTE, VALOR_LIQUIDADO_FORNECEDOR, TOTAL_FORNECEDOR});
    FPassageiros = TCustomDM::Criar<TDmFaturaFornecedorPassageiros>(this);
    // VALOR_TOTAL carries the same label, so hiding this field leaves a single "Valor Cliente"
    // column on show.
    VALOR_CLIENTE->setVisible(false);
    cds->CreateView(u"Padrão"_s,
                    {GERAR, VENDA_NUMERO, DOCUMENTO, TIPO_DESCRICAO, PRODUTO, DESCRICAO, TOTAL_FORNECEDOR, VALOR,
                     VALOR_LIQUIDADO_FORNECEDOR, VALOR_GERAR},
                    true);
    // The two arrays are paired by position: titulos[0] belongs to adicionais[0], so both must be
    // extended or reordered together.
    const QString titulos[] = {u"TituloAdicional1"_s, u"TituloAdicional2"_s};
    TField* adicionais[] = {ADICIONAL1, ADICIONAL2};
    // An additional column appears only when its title parameter exists. The check runs once, at
    // construction, so a parameter registered later does not affect a module already created.
    for (int i = 0; i < 2; ++i) {
        if (GetParamManager().HasParam(titulos[i]))
            ConfigurarCampoAdicional(adicionais[i], titulos[i]);
        else
            adicionais[i]->setVisible(false);
    }
}

TDmFaturaFornecedorClient::~TDmFaturaFornecedorClient() = default;

TCategoriasConfig TDmFaturaFornecedorClient::Configuracao()
{
    // The names must match those registered in Registrar below, so a renamed parameter has to
    // change in both places.
    return TCategoriasConfig::Criar("CategoriaPadraoPgtoFornecedor", "CategoriaPadraoRbtoFornecedor",
                                    "CategoriaReembolsoForPagar", "CategoriaReembolsoFornecedor", "fornecedor");
}

void TDmFaturaFornecedorClient::Registrar(TParamManager& Params)
{
    // Registers the four names used by Configuracao plus "CategoriaPadraoLeiKandir", which is not
    // part of that configuration.
    TCategoriasConfig::RegistrarParametros(Params, {"CategoriaPadraoPgtoFornecedor", "CategoriaPadraoRbtoFornecedor",
                                                    "CategoriaReembolsoForPagar", "CategoriaReembolsoFornecedor",
                                                    "CategoriaPadraoLeiKandir"});
}

// Reads the row the cursor is on, so the caller must position cds first. The code fills all three
// characters of TIPO, so no padding gets in the way of the comparison.
bool TDmFaturaFornecedorClient::IsFaturar() const { return TIPO->AsString() == u"FAT"_s; }

// The flag is looked at only here, so turning the passengers on while the items are already open
// shows nothing until the next open.
void TDmFaturaFornecedorClient::AposAbrir()
{
    TDmBaseFaturaClient::AposAbrir();
    if (!FMostrarPassageiros)
        return;
    TQueryDataSet& p = *FPassageiros->cds;
    // The conditions of the previous open must go first, or the old product list would still
    // restrict the new one.
    p.Close();
    p.ClearConditions();
    // Without products to show, no passengers at all rather than everyone's.
    const QStringList produtos = TDataSetHelper::ToStringList(*cds, *VENDAS_PRODUTOS_ID, loUnique | loSkipEmpty);
    if (produtos.isEmpty()) {
        p.OpenEmpty();
        return;
    }
    // Limits the passengers to the products collected from the items just read, so this has to run
    // after the base has finished opening them.
    p.AddCondition(FPassageiros->VENDAS_PRODUTOS_ID, produtos);
    p.Open();
}

void TDmFaturaFornecedorClient::AposRefresh()
{
    TDmBaseFaturaClient::AposRefresh();
    // Tests whether the passengers are open, not the flag, so passengers already read are still
    // refreshed after the flag is turned off.
    if (FPassageiros->cds->Active())
        FPassageiros->cds->Refresh();
}

void TDmFaturaFornecedorClient::CalcularCampos()
{
    TDmBaseFaturaClient::CalcularCampos();
    // Only an empty mark gets the default. Overwriting it at each calculation would undo the
    // choice the user made on the row.
    if (GERAR->IsNull())
        GERAR->setAsBoolean(MarcarCampoGerarPorPadrao());
    // A total of 1000.00 with 250.00 already settled leaves a balance of 750.00. Both amounts are
    // on the client side, so the supplier values play no part.
    SALDO_CLIENTE->setAsCurrency(VALOR_TOTAL->AsCurrency() - VALOR_LIQUIDADO_CLIENTE->AsCurrency());
}

const QMetaObject& TDmFaturaFornecedorClient::ClasseFinanceiroItem() const
{
    // Gives the base the class itself as a Qt meta-object; no item module is created here.
    return TDmFinanceiroItemFornecedor::staticMetaObject;
}
