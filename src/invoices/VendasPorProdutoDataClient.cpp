/*
 * Sets up the dataset of sold products used for invoicing: its columns, how they are shown, its
 * ready-made views and the amounts worked out for each row. The constructor works in a fixed
 * order: it creates the columns from a table, takes pointers to those the code uses, attaches the
 * calculation handler, then formats the fields and builds the views. From then on calcularCampos
 * does the work for each row, filling client columns from the server's amounts and marking
 * products listed in FErros as invalid.
 */
#include "invoices/VendasPorProdutoDataClient.h"

#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/CustomFieldsMetadataIntf.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/QueryDataSetCustomFields.h"
#include "data/QueryDataSetView.h"
#include "finance/MoedaHelper.h"
#include "platform/Field.h"
#include "registers/FormatadorNumeroTelefone.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/DefinicaoCampo.h"
#include "sales/FormatadorTrechos.h"
#include "sales/VendaCamposReceitaDesconto.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using F = TFieldType;
constexpr unsigned O = dcOculto;
constexpr unsigned NG = dcNaoGravado;
// Two sections, for positive and negative amounts, with thousands separators and two decimals but
// no currency symbol: 1234.5 shows as 1,234.50 or 1.234,50 depending on the locale.
const char* const Dinheiro = ",0.00;-,0.00";
// For the percentages that arrive from the server; the ones calculated here are Currency fields
// and use Dinheiro, so their mask has no percent sign.
const char* const Perc = "0.00%";

// Every server column but the key is marked dcNaoGravado, while the dcCliente rows at the end have
// no counterpart on the server. Some null labels and masks are completed later: configurarCampos
// titles PRODUTO_ADICIONAL1, PRODUTO_ADICIONAL2 and NUMERO_EXTERNO and sets the masks of the
// amounts in the original currency. The names must stay in step with the lists below and with the
// constructor, which find the columns by these strings.
const TDefinicaoCampo DefinicaoCamposVendasPorProduto[] = {
    {"VENDAS_PRODUTOS_ID", F::ftString, 36, dcChave|O, nullptr, nullptr},
    {"VENDAS_ID", F::ftString, 36, O|NG, nullptr, nullptr},
    {"PRODUTO_ID", F::ftString, 36, O|NG, nullptr, nullptr},
    {"EMPRESA_ID", F::ftString, 36, O|NG, nullptr, nullptr},
    {"FORNECEDOR_ID", F::ftString, 36, O|NG, nullptr, nullptr},
    {"REPRESENTANTE_ID", F::ftString, 36, O|NG, nullptr, nullptr},
    {"PAGANTE_ID", F::ftString, 36, O|NG, nullptr, nullptr},
    {"VENDEDOR_ID", F::ftString, 36, O|NG, nullptr, nullptr},
    {"INTERMEDIARIO_ID", F::ftString, 36, O|NG, nullptr, nullptr},
    {"OPERACAO_PROPRIA_ID", F::ftString, 36, O|NG, nullptr, nullptr},
    {"EMPRESA", F::ftString, 50, NG, nullptr, "Empresa"},
    {"FORNECEDOR", F::ftString, 50, NG, nullptr, "Fornecedor"},
    {"REPRESENTANTE", F::ftString, 50, NG, nullptr, "Representante"},
    {"PAGANTE", F::ftString, 50, NG, nullptr, "Pagante"},
    {"VENDEDOR", F::ftString, 50, NG, nullptr, "Vendedor"},
    {"INTERMEDIARIO", F::ftString, 50, NG, nullptr, "Intermediário"},
    {"OPERACAO_PROPRIA", F::ftString, 50, NG, nullptr, "Operação Propria"},
    {"APROVADOR", F::ftString, 50, NG, nullptr, "Aprovador"},
    {"SOLICITANTE", F::ftString, 50, NG, nullptr, "Solicitante"},
    {"PROMOTOR", F::ftString, 50, O|NG, nullptr, "Promotor"},
    {"CPF", F::ftString, 11, NG, "!999.999.999-99;0;_", "CPF"},
    {"CNPJ", F::ftString, 14, NG, "!99.999.999/9999-99;0;_", "CNPJ"},
    {"TIPO_PESSOA", F::ftString, 1, NG, nullptr, "Tipo Pessoa"},
    {"EMAIL", F::ftString, 200, NG, nullptr, "E-mail"},
    {"TELEFONE", F::ftString, 20, NG, nullptr, "Telefone"},
    {"TELEFONE_CELULAR", F::ftString, 20, NG, nullptr, "Celular"},
    {"VENDA_NUMERO", F::ftInteger, 0, NG, nullptr, "Venda Nº"},
    {"DATA_VENDA", F::ftDate, 0, NG, nullptr, "Data Venda"},
    {"SITUACAO", F::ftString, 1, NG, nullptr, "Situação"},
    {"STATUS", F::ftInteger, 0, O|NG, nullptr, "Status"},
    {"DATA_CANCELAMENTO", F::ftDate, 0, NG, nullptr, "Data Cancelamento"},
    {"TIPO", F::ftString, 2, O|NG, nullptr, "Tipo"},
    {"PRODUTO", F::ftString, 50, NG, nullptr, "Produto"},
    {"DOCUMENTO", F::ftString, 40, NG, nullptr, "Documento"},
    {"NUMERO_EXTERNO", F::ftString, 50, NG, nullptr, nullptr},
    {"PRODUTO_ADICIONAL1", F::ftString, 50, NG, nullptr, nullptr},
    {"PRODUTO_ADICIONAL2", F::ftString, 50, NG, nullptr, nullptr},
    {"IMPORTADO_EM", F::ftDateTime, 0, NG, nullptr, "Importado em"},
    {"PASSAGEIROS", F::ftWideMemo, 0, NG, nullptr, "Passageiros"},
    {"TRECHOS", F::ftWideMemo, 0, O|NG, nullptr, "Trechos"},
    {"DESTINO", F::ftString, 20, NG, nullptr, "Destino"},
    {"DATA_INICIO", F::ftDate, 0, NG, nullptr, "Data Início"},
    {"DATA_FIM", F::ftDate, 0, NG, nullptr, "Data Fim"},
    {"HORA_INICIO", F::ftTime, 0, NG, "hh:nn", "Hora Início"},
    {"HORA_FIM", F::ftTime, 0, NG, "hh:nn", "Hora Fim"},
    {"DIARIAS", F::ftInteger, 0, NG, nullptr, "Diárias"},
    {"QUANTIDADE", F::ftInteger, 0, NG, nullptr, "Quantidade"},
    {"NOME_NAVIO", F::ftString, 30, NG, nullptr, "Navio"},
    {"DESTINO_NAVIO", F::ftString, 30, NG, nullptr, "Destino Navio"},
    {"TIPO_ACOMODACAO", F::ftString, 30, NG, nullptr, "Tipo Acomodação"},
    {"TIPO_CABINE", F::ftString, 30, NG, nullptr, "Tipo Cabine"},
    {"NUMERO_CABINE", F::ftString, 10, NG, nullptr, "Número Cabine"},
    {"CATEGORIA_CABINE", F::ftString, 3, NG, nullptr, "Categoria Cabine"},
    {"REGIME", F::ftString, 30, NG, nullptr, "Regime"},
    {"CATEGORIA_QUARTO", F::ftString, 30, NG, nullptr, "Categoria Quarto"},
    {"CIDADE_FORNECEDOR", F::ftString, 50, NG, nullptr, "Cidade Fornecedor"},
    {"CATEGORIA_VEICULO", F::ftString, 50, NG, nullptr, "Categoria Veículo"},
    {"LOCAL_RETIRADA", F::ftString, 30, NG, nullptr, "Local Retirada"},
    {"LOCAL_DEVOLUCAO", F::ftString, 30, NG, nullptr, "Local Devolução"},
    {"NOME_PACOTE", F::ftString, 50, NG, nullptr, "Pacote"},
    {"TRANSPORTE", F::ftString, 20, NG, nullptr, "Transporte"},
    {"VALOR_UNITARIO", F::ftCurrency, 0, NG, Dinheiro, "Valor Unitário"},
    {"TAXAS_UNITARIO", F::ftCurrency, 0, NG, Dinheiro, "Taxas Unitário"},
    {"TOTAL_PRODUTOS", F::ftCurrency, 0, NG, Dinheiro, "Total Produtos"},
    {"TOTAL_TAXAS", F::ftCurrency, 0, NG, Dinheiro, "Total Taxas"},
    {"TAXAS", F::ftCurrency, 0, NG, Dinheiro, "Taxas"},
    {"OUTRAS_TAXAS", F::ftCurrency, 0, NG, Dinheiro, "Outras Taxas"},
    {"FEE_AGENCIA", F::ftCurrency, 0, NG, Dinheiro, "Taxa Serviço Oculta"},
    {"TAXA_SERVICO", F::ftCurrency, 0, NG, Dinheiro, "Taxa Serviço Destacada"},
    {"TAXA_DU", F::ftCurrency, 0, NG, Dinheiro, "Taxa DU"},
    {"TAXA_CC_DU", F::ftCurrency, 0, NG, Dinheiro, "Taxa CC DU"},
    {"TAXA_RAV", F::ftCurrency, 0, NG, Dinheiro, "Taxa RAV"},
    {"TAXA_CC_RAV", F::ftCurrency, 0, NG, Dinheiro, "Taxa CC RAV"},
    {"TAXA_CARTAO_AGENCIA", F::ftCurrency, 0, NG, Dinheiro, "Taxa Cartão Agência"},
    {"DESCONTO", F::ftCurrency, 0, NG, Dinheiro, "Desconto"},
    {"DESCONTO_TAXA_DU", F::ftCurrency, 0, NG, Dinheiro, "Desconto Taxa DU"},
    {"DESCONTO_TAXA_RAV", F::ftCurrency, 0, NG, Dinheiro, "Desconto Taxa RAV"},
    {"TOTAL_DESCONTO", F::ftCurrency, 0, NG, Dinheiro, "Total Desconto"},
    {"ABATIMENTOS", F::ftCurrency, 0, NG, Dinheiro, "Abatimentos"},
    {"VALOR_COMISSAO", F::ftCurrency, 0, NG, Dinheiro, "Comissão"},
    {"PERCENTUAL_COMISSAO", F::ftFMTBcd, 0, NG, Perc, "Comissão (%)"},
    {"VALOR_OVER", F::ftCurrency, 0, NG, Dinheiro, "Over"},
    {"PERCENTUAL_OVER", F::ftFMTBcd, 0, NG, Perc, "Over (%)"},
    {"OVER_SOBRE", F::ftFMTBcd, 0, NG, Perc, "Over Sobre (%)"},
    {"VALOR_COMISSAO_INTERMEDIARIO", F::ftCurrency, 0, NG, Dinheiro, "Comissão Intermediário"},
    {"PERCENTUAL_COMISSAO_INTERMED", F::ftFMTBcd, 0, NG, Perc, "Comissão Intermediário (%)"},
    {"VALOR_OVER_INTERMEDIARIO", F::ftCurrency, 0, NG, Dinheiro, "Over Intermediário"},
    {"PERCENTUAL_OVER_INTERMEDIARIO", F::ftFMTBcd, 0, NG, Perc, "Over Intermediário (%)"},
    {"REEMBOLSO_CLIENTE", F::ftCurrency, 0, NG, Dinheiro, "Reembolso Cliente"},
    {"REEMBOLSO_FORNECEDOR", F::ftCurrency, 0, NG, Dinheiro, "Reembolso Fornecedor"},
    {"RECEITAS", F::ftCurrency, 0, NG, Dinheiro, "Receitas"},
    {"FATURAMENTO", F::ftCurrency, 0, NG, Dinheiro, "Faturamento"},
    {"VALOR_TOTAL", F::ftCurrency, 0, NG, Dinheiro, "Valor Total"},
    {"MOEDA_ORIGEM", F::ftString, 3, NG, nullptr, "Moeda Origem"},
    {"MOEDA_VENDA", F::ftString, 3, O|NG, nullptr, "Moeda Venda"},
    {"CAMBIO_OPERADORA", F::ftFMTBcd, 0, NG, nullptr, "Câmbio Operadora"},
    {"TOTAL_PRODUTOS_MOEDA_ORIGEM", F::ftCurrency, 0, NG, nullptr, "Total Produtos (Moeda Origem)"},
    {"TOTAL_TAXAS_MOEDA_ORIGEM", F::ftCurrency, 0, NG, nullptr, "Total Taxas (Moeda Origem)"},
    {"FEE_AGENCIA_MOEDA_ORIGEM", F::ftCurrency, 0, NG, nullptr, "Taxa Serviço Oculta (Moeda Origem)"},
    {"TAXA_DU_MOEDA_ORIGEM", F::ftCurrency, 0, NG, nullptr, "Taxa DU (Moeda Origem)"},
    {"TAXA_SERVICO_MOEDA_ORIGEM", F::ftCurrency, 0, NG, nullptr, "Taxa Serviço Destacada (Moeda Origem)"},
    {"ABATIMENTOS_MOEDA_ORIGEM", F::ftCurrency, 0, NG, nullptr, "Abatimentos (Moeda Origem)"},
    {"DESCONTO_MOEDA_ORIGEM", F::ftCurrency, 0, NG, nullptr, "Desconto (Moeda Origem)"},
    {"DESCONTO_TAXA_DU_MOEDA_ORIGEM", F::ftCurrency, 0, NG, nullptr, "Desconto Taxa DU (Moeda Origem)"},
    {"DESCONTO_TAXA_RAV_MOEDA_ORIGEM", F::ftCurrency, 0, NG, nullptr, "Desconto Taxa RAV (Moeda Origem)"},
    {"VALOR_TOTAL_MOEDA_ORIGEM", F::ftCurrency, 0, NG, nullptr, "Valor Total (Moeda Origem)"},
    {"NUMERO_NOTAS_FISCAIS", F::ftWideMemo, 0, NG, nullptr, "Notas Fiscais"},
    {"NOTAS_FISCAIS_ID", F::ftWideMemo, 0, O|NG, nullptr, nullptr},
    {"NOTAS_FISCAIS_VALOR_TOTAL", F::ftCurrency, 0, NG, Dinheiro, "Notas Fiscais Valor Total"},
    {"PESSOA_ADICIONAIS", F::ftWideMemo, 0, O|NG, nullptr, nullptr},
    {"VENDA_ADICIONAIS", F::ftWideMemo, 0, O|NG, nullptr, nullptr},
    // Calculated on the client.
    {"GERAR", F::ftBoolean, 0, dcCliente, nullptr, "Gerar"},
    {"CANCELADO", F::ftBoolean, 0, dcCliente, nullptr, "Produto Cancelado"},
    {"PERCENTUAL_TAXA_CC_DU", F::ftCurrency, 0, dcCliente, Dinheiro, "Taxa CC DU (%)"},
    {"PERCENTUAL_TAXA_CC_RAV", F::ftCurrency, 0, dcCliente, Dinheiro, "Taxa CC RAV (%)"},
    {"RECEITAS_SEM_REEMBOLSOS", F::ftCurrency, 0, dcCliente|O, Dinheiro, nullptr},
    {"GERADOR_NF_VALOR_SERVICOS", F::ftCurrency, 0, dcCliente, Dinheiro, "NF Valor Serviços"},
    {"GERADOR_NF_SALDO", F::ftCurrency, 0, dcCliente, Dinheiro, "Saldo"},
    {"PERCENTUAL_RECEITAS", F::ftCurrency, 0, dcCliente, Dinheiro, "Receitas (%)"},
    {"TRECHOS_FORMATADOS", F::ftString, 150, dcCliente, nullptr, "Trechos"},
};

// Shown or hidden together by the permission to view commissions. None of them is dcOculto in the
// table, which matters because setVisible(true) would reveal a column meant to stay hidden.
const char* const CamposComissaoReceitas[] = {
    "PERCENTUAL_COMISSAO", "PERCENTUAL_OVER", "VALOR_COMISSAO", "VALOR_OVER", "OVER_SOBRE", "RECEITAS",
    "PERCENTUAL_RECEITAS", "VALOR_COMISSAO_INTERMEDIARIO", "PERCENTUAL_COMISSAO_INTERMED", "VALOR_OVER_INTERMEDIARIO",
    "PERCENTUAL_OVER_INTERMEDIARIO",
};

// Their masks are set at run time from TMoedaHelper; for VALOR_UNITARIO and TAXAS_UNITARIO this
// replaces the Dinheiro mask of the table.
const char* const CamposMoedaSemSimbolo[] = {
    "VALOR_UNITARIO", "TAXAS_UNITARIO", "TOTAL_PRODUTOS_MOEDA_ORIGEM", "TOTAL_TAXAS_MOEDA_ORIGEM",
    "FEE_AGENCIA_MOEDA_ORIGEM", "TAXA_DU_MOEDA_ORIGEM", "TAXA_SERVICO_MOEDA_ORIGEM", "ABATIMENTOS_MOEDA_ORIGEM",
    "DESCONTO_MOEDA_ORIGEM", "DESCONTO_TAXA_DU_MOEDA_ORIGEM", "DESCONTO_TAXA_RAV_MOEDA_ORIGEM",
    "VALOR_TOTAL_MOEDA_ORIGEM",
};

struct TVisaoVendasPorProduto
{
    const char* Nome;
    // An initializer_list doesn't own its elements. It is valid here because the table is
    // initialized in place and the arrays behind it last as long as it does; a view built inside a
    // function and kept would dangle.
    std::initializer_list<const char*> Campos;
};

// The first entry is special, as the only one that criarVisoes creates with the flag true. The
// five common columns needn't be repeated; "Padrão" repeats them to place them differently.
const TVisaoVendasPorProduto VisoesVendasPorProduto[] = {
    {"Padrão", {"VENDA_NUMERO", "VENDEDOR", "DATA_VENDA", "PAGANTE", "DATA_INICIO", "PRODUTO", "FORNECEDOR",
                "REPRESENTANTE", "VALOR_TOTAL"}},
    {"Cruzeiro", {"NOME_NAVIO", "DESTINO_NAVIO", "TIPO_ACOMODACAO", "TIPO_CABINE", "NUMERO_CABINE"}},
    {"Diárias de Hospedagem", {"TIPO_ACOMODACAO", "REGIME", "CATEGORIA_QUARTO", "CIDADE_FORNECEDOR"}},
    {"Locação de Veículos", {"CATEGORIA_VEICULO", "LOCAL_RETIRADA", "LOCAL_DEVOLUCAO"}},
    {"Passagem Aérea", {"DESTINO", "TRECHOS_FORMATADOS", "TAXA_DU", "TAXA_CC_DU"}},
    {"Pacote Turístico", {"NOME_PACOTE", "TRANSPORTE", "DESTINO"}},
    {"Seguro Viagem", {"DESTINO"}},
};

} // namespace

TDmVendasPorProduto::TDmVendasPorProduto(QObject* owner) : TCustomDM(owner, QString::fromLatin1(ModuleIDVendasPorProduto))
{
    cdsVendasProdutos = AddDataSet(u"cdsVendasProdutos"_s);
    cdsVendasProdutos->setProviderName(u"dspVendasPorProduto"_s);
    cdsVendasProdutos->setFTSFieldName(u"#FTS_DOCUMENT#"_s);
    TDefinicaoCampo::Criar(*cdsVendasProdutos, DefinicaoCamposVendasPorProduto);
    // Computed on every calculation, not kept with the row: the errors change after a fetch.
    GERADOR_NF_VALIDA = cdsVendasProdutos->CreateField(u"GERADOR_NF_VALIDA"_s, F::ftBoolean, 0, TFieldKind::fkCalculated);
    GERADOR_NF_VALIDA->setDisplayLabel(u"Válida"_s);
    const auto campo = [this](const char* nome) { return &cdsVendasProdutos->FieldByName(QString::fromLatin1(nome)); };
    VENDAS_PRODUTOS_ID = campo("VENDAS_PRODUTOS_ID");
    VENDAS_ID = campo("VENDAS_ID");
    PRODUTO_ID = campo("PRODUTO_ID");
    EMPRESA_ID = campo("EMPRESA_ID");
    FORNECEDOR_ID = campo("FORNECEDOR_ID");
    REPRESENTANTE_ID = campo("REPRESENTANTE_ID");
    PAGANTE_ID = campo("PAGANTE_ID");
    VENDEDOR_ID = campo("VENDEDOR_ID");
    INTERMEDIARIO_ID = campo("INTERMEDIARIO_ID");
    OPERACAO_PROPRIA_ID = campo("OPERACAO_PROPRIA_ID");
    EMPRESA = campo("EMPRESA");
    PAGANTE = campo("PAGANTE");
    EMAIL = campo("EMAIL");
    SITUACAO = campo("SITUACAO");
    STATUS = campo("STATUS");
    DATA_VENDA = campo("DATA_VENDA");
    DATA_INICIO = campo("DATA_INICIO");
    DATA_FIM = campo("DATA_FIM");
    DATA_CANCELAMENTO = campo("DATA_CANCELAMENTO");
    TRECHOS = campo("TRECHOS");
    TAXA_DU = campo("TAXA_DU");
    TAXA_CC_DU = campo("TAXA_CC_DU");
    TAXA_RAV = campo("TAXA_RAV");
    TAXA_CC_RAV = campo("TAXA_CC_RAV");
    RECEITAS = campo("RECEITAS");
    FATURAMENTO = campo("FATURAMENTO");
    VALOR_TOTAL = campo("VALOR_TOTAL");
    TOTAL_PRODUTOS = campo("TOTAL_PRODUTOS");
    REEMBOLSO_CLIENTE = campo("REEMBOLSO_CLIENTE");
    REEMBOLSO_FORNECEDOR = campo("REEMBOLSO_FORNECEDOR");
    NOTAS_FISCAIS_ID = campo("NOTAS_FISCAIS_ID");
    NOTAS_FISCAIS_VALOR_TOTAL = campo("NOTAS_FISCAIS_VALOR_TOTAL");
    GERAR = campo("GERAR");
    CANCELADO = campo("CANCELADO");
    PERCENTUAL_TAXA_CC_DU = campo("PERCENTUAL_TAXA_CC_DU");
    PERCENTUAL_TAXA_CC_RAV = campo("PERCENTUAL_TAXA_CC_RAV");
    RECEITAS_SEM_REEMBOLSOS = campo("RECEITAS_SEM_REEMBOLSOS");
    GERADOR_NF_VALOR_SERVICOS = campo("GERADOR_NF_VALOR_SERVICOS");
    GERADOR_NF_SALDO = campo("GERADOR_NF_SALDO");
    PERCENTUAL_RECEITAS = campo("PERCENTUAL_RECEITAS");
    TRECHOS_FORMATADOS = campo("TRECHOS_FORMATADOS");
    cdsVendasProdutos->setEmpresaNomeField(EMPRESA);
    // The custom fields of the payer and of the sale, where the program has their definitions.
    if (TAppRegistry::Instance().TryGet<ICustomFieldsMetadata>(QString::fromLatin1(ICustomFieldsMetadata::IID))) {
        // Each call ties a memo column to the custom fields of a module by that module's id;
        // without ICustomFieldsMetadata both stay plain hidden memos.
        cdsVendasProdutos->CamposCustomizaveis().Configurar(campo("PESSOA_ADICIONAIS"),
                                                            u"{B1C96CE9-2ACD-438E-9F6C-D038BF6DF411}"_s);
        cdsVendasProdutos->CamposCustomizaveis().Configurar(
            campo("VENDA_ADICIONAIS"), QString::fromLatin1(TDmBaseVendaClient::ModuleIDVendas));
    }
    // Attached after the pointers above are set, since calcularCampos uses them without checking.
    cdsVendasProdutos->OnCalcFields = [this](TDataSet&) { calcularCampos(); };
    configurarCampos();
    criarVisoes();
    SetDataSet(cdsVendasProdutos);
}

TDmVendasPorProduto::~TDmVendasPorProduto() = default;

// Sets what depends on the program's settings and on the user rather than on the table. The
// constructor calls it once, so a parameter or permission changed later isn't picked up by an
// existing instance.
void TDmVendasPorProduto::configurarCampos()
{
    TQueryDataSet& ds = *cdsVendasProdutos;
    // CANCELADO exists only on the client, derived from STATUS, so the server has no such column
    // to search by.
    ds.DefinirCamposNaoPesquisaveis({&ds.FieldByName(u"PASSAGEIROS"_s), &ds.FieldByName(u"NUMERO_NOTAS_FISCAIS"_s),
                                     NOTAS_FISCAIS_ID, NOTAS_FISCAIS_VALOR_TOTAL, CANCELADO, STATUS, TRECHOS});
    // Each optional column with the parameter that holds its title; a column whose parameter
    // doesn't exist is hidden.
    const std::pair<const char*, const char*> adicionais[] = {{"PRODUTO_ADICIONAL1", "TituloAdicional1"},
                                                              {"PRODUTO_ADICIONAL2", "TituloAdicional2"},
                                                              {"NUMERO_EXTERNO", "TituloNumeroExterno"}};
    for (const auto& [nome, parametro] : adicionais) {
        TField* f = &ds.FieldByName(QString::fromLatin1(nome));
        if (GetParamManager().HasParam(QString::fromLatin1(parametro))) {
            ConfigurarCampoAdicional(f, QString::fromLatin1(parametro));
        } else {
            // The table gives these columns no label, so without a configured title there is
            // nothing meaningful to head them with.
            f->setVisible(false);
        }
    }
    for (TField* f : {DATA_VENDA, DATA_INICIO, DATA_FIM, DATA_CANCELAMENTO})
        f->setDisplayWidth(12);
    for (const char* nome : {"PAGANTE", "VENDEDOR", "PRODUTO", "FORNECEDOR", "REPRESENTANTE"})
        ds.FieldByName(QString::fromLatin1(nome)).setDisplayWidth(25);
    for (TField* f : {VALOR_TOTAL, TOTAL_PRODUTOS, RECEITAS, FATURAMENTO})
        f->setDisplayWidth(14);
    ds.FieldByName(u"VENDA_NUMERO"_s).setDisplayWidth(9);
    // Numbers inside the text sort as numbers.
    for (const char* nome : {"PRODUTO_ADICIONAL1", "PRODUTO_ADICIONAL2", "NUMERO_CABINE", "NUMERO_EXTERNO"})
        ds.FieldByName(QString::fromLatin1(nome)).setTag(25);
    FFormatadorTelefone =
        new TFormatadorNumeroTelefone(this, {&ds.FieldByName(u"TELEFONE"_s), &ds.FieldByName(u"TELEFONE_CELULAR"_s)});
    for (const char* nome : CamposMoedaSemSimbolo)
        ds.FieldByName(QString::fromLatin1(nome)).setEditMask(TMoedaHelper::FormatoMoedaSemSimbolo());
    ds.FieldByName(u"CAMBIO_OPERADORA"_s).setEditMask(TMoedaHelper::FormatoCambioSemSimbolo());
    // The answer affects visibility alone: RECEITAS stays loaded even when hidden, because
    // calcularCampos needs it for the balance.
    const bool comissoes = Autorizacao()->HasPermission(QString::fromLatin1(PermissaoVisualizarComissoes), QString());
    for (const char* nome : CamposComissaoReceitas)
        ds.FieldByName(QString::fromLatin1(nome)).setVisible(comissoes);
}

// Assembles each view from up to three groups: the common columns, two more for lodging, and the
// view's own. "Seguro Viagem" becomes DATA_VENDA, PAGANTE, DATA_INICIO, PRODUTO, FORNECEDOR,
// DESTINO.
void TDmVendasPorProduto::criarVisoes()
{
    TQueryDataSet& ds = *cdsVendasProdutos;
    bool primeira = true;
    for (const TVisaoVendasPorProduto& v : VisoesVendasPorProduto) {
        // The titles contain accents, so they are read as UTF-8; the field names are plain ASCII,
        // for which Latin-1 is enough.
        const QString nome = QString::fromUtf8(v.Nome);
        std::vector<const char*> nomes = {"DATA_VENDA", "PAGANTE", "DATA_INICIO"};
        // Matched by title: renaming the view in the table without changing this text would
        // silently drop both columns. They are added at this point so that they follow DATA_INICIO
        // directly, ahead of the product.
        if (nome == u"Diárias de Hospedagem"_s) {
            nomes.push_back("DIARIAS");
            nomes.push_back("DATA_FIM");
        }
        nomes.push_back("PRODUTO");
        nomes.push_back("FORNECEDOR");
        nomes.insert(nomes.end(), v.Campos.begin(), v.Campos.end());
        // A column listed twice takes its later place.
        std::vector<TField*> campos;
        for (const char* n : nomes) {
            TField* f = &ds.FieldByName(QString::fromLatin1(n));
            // Removing the earlier entry before appending keeps each field once. For "Padrão" 14
            // names shrink to 9: all five common columns occur again in its own list, so the
            // result is exactly that list in its order.
            campos.erase(std::remove(campos.begin(), campos.end(), f), campos.end());
            campos.push_back(f);
        }
        ds.CreateView(nome, campos, primeira);
        primeira = false;
    }
}

// Text for the user only: FATURAMENTO arrives from the server, so changing this formula changes no
// amount.
QString TDmVendasPorProduto::HintFaturamento()
{
    return u"(Produtos - Abatimentos - Desconto) + Taxa DU + Taxa RAV + Taxa Serviço Destacada + Taxa de Serviço Oculta"_s;
}

// With the same amounts this formula exceeds the one of HintFaturamento by exactly Total Taxas.
// Products of 1000, taxes of 80, a DU fee of 40 and a discount of 20 give 1100 here and 1020
// there.
QString TDmVendasPorProduto::HintValorTotal()
{
    return u"(Produtos + Total Taxas + Taxa DU + Taxa RAV + Taxa Serviço Destacada + Taxa Serviço Oculta) - (Desconto + Abatimentos)"_s;
}

QString TDmVendasPorProduto::HintTotalTaxas() { return u"Taxas + Outras Taxas"_s; }

// Matches PERCENTUAL_RECEITAS in calcularCampos, which takes zero instead when the billing isn't
// positive.
QString TDmVendasPorProduto::HintPercentualReceitas() { return u"(Valor da Receita x 100) / Valor do Faturamento"_s; }

QString TDmVendasPorProduto::HintSaldo() { return u"Receitas - NF Valor Serviços"_s; }

// Gives Parte as a percentage of Base with two decimals, or zero for a zero Base. Both raw values
// have the same scale, so it cancels out, and multiplying by 10000 yields hundredths of a percent:
// 5.00 of 200.00 gives 250, that is 2.50. For the rounding, 1.00 of 32.00 is 312.5, which becomes
// 3.13, and -1.00 becomes -3.13. The product is taken in 128 bits because a raw value above about
// 9.2 × 10^14 would overflow 64 bits.
Currency TDmVendasPorProduto::Percentual(Currency Parte, Currency Base)
{
    if (Base.isZero())
        return {};
    // Hundredths of a percent straight from the raw values: one rounding, half away from zero.
    return Currency::fromCents(divRoundHalfAway(__int128(Parte.raw()) * 10000, Base.raw()));
}

// Delegates to the sales module's own condition, so that one rule on seller and intermediary
// governs both; this dataset and the current authorization are passed in.
void TDmVendasPorProduto::AdicionarCondicaoPermissaoDeAcessoVendedorIntermediario(const QString& VendedorID,
                                                                                  const QString& IntermediarioID)
{
    TDmBaseVendaClient::AdicionarCondicaoPermissaoDeAcessoVendedorIntermediario(*cdsVendasProdutos, *Autorizacao(),
                                                                                VendedorID, IntermediarioID);
}

Currency TDmVendasPorProduto::ValorReceitas() const { return RECEITAS->AsCurrency(); }

// Runs in two modes told apart by the dataset's state. In dsCalcFields only GERADOR_NF_VALIDA is
// set, being the one field created as fkCalculated; other calls compute the columns kept with the
// row. The early return keeps the first mode from writing those.
void TDmVendasPorProduto::calcularCampos()
{
    if (cdsVendasProdutos->State() == TDataSetState::dsCalcFields) {
        // A product is valid as long as FErros has no entry under its id, so rows count as valid
        // before an error is recorded.
        GERADOR_NF_VALIDA->setAsBoolean(!FErros.contains(VENDAS_PRODUTOS_ID->AsString()));
        return;
    }
    // Only a missing value gets the default, so a choice already made survives each recalculation.
    if (GERAR->IsNull())
        GERAR->setAsBoolean(false);
    // Status 1 alone counts as cancelled; DATA_CANCELAMENTO isn't consulted.
    CANCELADO->setAsBoolean(STATUS->AsInteger() == 1);
    PERCENTUAL_TAXA_CC_DU->setAsCurrency(Percentual(TAXA_CC_DU->AsCurrency(), TAXA_DU->AsCurrency()));
    PERCENTUAL_TAXA_CC_RAV->setAsCurrency(Percentual(TAXA_CC_RAV->AsCurrency(), TAXA_RAV->AsCurrency()));
    const Currency receitas = ValorReceitas();
    // Both refunds are taken off: revenue of 300.00 with refunds of 20.00 and 30.00 leaves 250.00.
    const Currency semReembolsos = receitas - (REEMBOLSO_CLIENTE->AsCurrency() + REEMBOLSO_FORNECEDOR->AsCurrency());
    RECEITAS_SEM_REEMBOLSOS->setAsCurrency(semReembolsos);
    // Starts from the revenue after refunds: with 250.00 left and 100.00 in
    // GERADOR_NF_VALOR_SERVICOS the balance is 150.00. Nothing stops it at zero, so a larger
    // invoiced amount shows as a negative balance.
    GERADOR_NF_SALDO->setAsCurrency(semReembolsos - GERADOR_NF_VALOR_SERVICOS->AsCurrency());
    const Currency faturamento = FATURAMENTO->AsCurrency();
    // Uses the revenue before refunds: 300.00 of 2000.00 is 15.00. Percentual guards only against
    // a zero base, so the sign test here is what keeps a negative billing from producing a
    // misleading percentage.
    PERCENTUAL_RECEITAS->setAsCurrency(faturamento.sign() > 0 ? Percentual(receitas, faturamento) : Currency());
    // TRECHOS itself is a hidden memo; this text is what the "Passagem Aérea" view shows.
    TRECHOS_FORMATADOS->setAsString(TFormatadorTrechos::AgruparTrechoDestinoIgualOrigem(TRECHOS->AsString()));
}
