/*
 * Keeps one sale on the client as a tree of datasets: the sale row, its product lines and, under
 * each line, passengers, air segments, client items and supplier items. The constructor creates
 * the fields from static tables, caches pointers to them, attaches handlers and links details to
 * masters, in an order the later steps depend on. NovaVenda or AbrirVenda fills the tree, and
 * changes to segments flow back into the line's period through callbacks. ApplyUpdates validates,
 * saves and then rereads what the server stamped, while CancelUpdates drops the pending work.
 * Attachments and commissions join the tree when they are first opened.
 */
#include "sales/BaseVendaDataClient.h"

#include "data/ReleituraServidor.h"

#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/CustomFieldsMetadataIntf.h"
#include "data/DataSetHelper.h"
#include "data/FieldHelper.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/QueryDataSetCustomFields.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "finance/MoedaDataClient.h"
#include "finance/NaoImplementado.h"
#include "platform/ClientDataSet.h"
#include "registers/DmAnexo.h"
#include "registers/DmLogClient.h"
#include "registers/DmProduto.h"
#include "sales/ComissoesVendasDataClient.h"
#include "sales/DefinicaoCampo.h"
#include "sales/FinanceiroItemClienteDataClient.h"
#include "sales/VendaFinanceiroClienteDataClient.h"
#include "sales/VendaFinanceiroFornecedorDataClient.h"
#include "sales/FinanceiroItemPagamentoDataClient.h"
#include "sales/DmNavio.h"
#include "sales/DmPacote.h"
#include "sales/ItensFornecedorDataToJson.h"
#include "sales/LookupRegistrado.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"
#include "sales/TrechoAereoDataClient.h"
#include "sales/VendaDataToJson.h"
#include "sales/VendaHelper.h"
#include "sales/VendasProdutosDataToJson.h"

#include <QDate>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Each row gives name, type, size, flags and, where filled, a display format and a label.
// TDefinicaoCampo::Criar turns the rows into fields of cdsVendas, and other code finds them by
// name, so renaming an entry means renaming it in configurarVendas, CriarViews and
// CamposComissaoVendas as well. ID carries the key flag and is what AbrirVenda searches by.
const TDefinicaoCampo CamposVendas[] = {
    {"ID", TFieldType::ftFixedChar, 36, dcObrigatorio|dcOculto|dcChave, nullptr, nullptr},
    {"VENDEDOR_ID", TFieldType::ftFixedChar, 36, dcObrigatorio|dcOculto, nullptr, nullptr},
    {"PAGANTE_ID", TFieldType::ftFixedChar, 36, dcObrigatorio|dcOculto, nullptr, nullptr},
    {"NUMERO", TFieldType::ftInteger, 0, 0, nullptr, nullptr},
    {"DATA_VENDA", TFieldType::ftDate, 0, dcObrigatorio, nullptr, nullptr},
    {"DATA_EMBARQUE", TFieldType::ftDate, 0, 0, nullptr, nullptr},
    {"DATA_RETORNO", TFieldType::ftDate, 0, 0, nullptr, nullptr},
    {"LOJA_NOME", TFieldType::ftString, 50, dcNaoGravado, nullptr, nullptr},
    {"VENDEDOR_NOME", TFieldType::ftString, 50, dcNaoGravado, nullptr, nullptr},
    {"PAGANTE_NOME", TFieldType::ftString, 50, dcNaoGravado, nullptr, nullptr},
    {"TOTAL_PRODUTOS", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"ABATIMENTOS", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"TOTAL_TAXAS", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"TAXA_DU", TFieldType::ftCurrency, 0, 0, nullptr, nullptr},
    {"TAXA_RAV", TFieldType::ftCurrency, 0, 0, nullptr, nullptr},
    {"COMISSAO_AGENCIA", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"VALOR_OVER", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"COMISSAO_INTERMEDIARIO", TFieldType::ftCurrency, 0, 0, nullptr, nullptr},
    {"OVER_INTERMEDIARIO", TFieldType::ftCurrency, 0, 0, nullptr, nullptr},
    {"TAXA_SERVICO", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"VALOR_FINAL", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"OBSERVACOES", TFieldType::ftWideMemo, 0, dcOculto, nullptr, nullptr},
    {"OBS_FINANCEIRO", TFieldType::ftWideMemo, 0, dcOculto, nullptr, nullptr},
    {"SITUACAO", TFieldType::ftFixedChar, 1, dcObrigatorio|dcOculto, nullptr, nullptr},
    {"EMPRESA_ID", TFieldType::ftFixedChar, 36, dcObrigatorio|dcOculto, nullptr, nullptr},
    {"RECIBO_IMPRESSO", TFieldType::ftFixedChar, 1, dcObrigatorio|dcOculto, nullptr, nullptr},
    {"VALOR_FATURAR", TFieldType::ftCurrency, 0, dcOculto|dcCliente, nullptr, nullptr},
    {"SOLICITANTE_ID", TFieldType::ftFixedChar, 36, dcOculto, nullptr, nullptr},
    {"SOLICITANTE", TFieldType::ftString, 50, dcNaoGravado, nullptr, nullptr},
    {"INTERMEDIARIO_ID", TFieldType::ftFixedChar, 36, dcOculto, nullptr, nullptr},
    {"INTERMEDIARIO", TFieldType::ftString, 50, dcNaoGravado, nullptr, nullptr},
    {"PROMOTOR_ID", TFieldType::ftFixedChar, 36, dcOculto, nullptr, nullptr},
    {"PROMOTOR", TFieldType::ftString, 50, dcOculto|dcNaoGravado, nullptr, nullptr},
    {"FEE_AGENCIA", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"ATUALIZADO_EM", TFieldType::ftString, 26, dcOculto, nullptr, nullptr},
    {"RECEITAS", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"FATURAMENTO", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"APROVADOR_ID", TFieldType::ftFixedChar, 36, dcOculto, nullptr, nullptr},
    {"APROVADOR", TFieldType::ftString, 50, dcNaoGravado, nullptr, nullptr},
    {"TOTAL_DESCONTO", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"RETENCAO_ISS", TFieldType::ftCurrency, 0, 0, nullptr, nullptr},
    {"SALDO", TFieldType::ftCurrency, 0, 0, nullptr, nullptr},
    {"PAGAMENTOS", TFieldType::ftCurrency, 0, dcOculto|dcCliente, nullptr, nullptr},
    {"PAGANTE_EMAIL", TFieldType::ftString, 200, dcOculto|dcSomenteWhere, nullptr, nullptr},
    {"OPERACAO_PROPRIA_ID", TFieldType::ftFixedChar, 36, dcOculto, nullptr, nullptr},
    {"OPERACAO_PROPRIA_NOME", TFieldType::ftString, 50, dcNaoGravado, nullptr, nullptr},
    {"PASSAGEIROS", TFieldType::ftString, 1000, dcNaoGravado, nullptr, nullptr},
    {"CAMPOS_ADICIONAIS", TFieldType::ftWideMemo, 0, dcOculto, nullptr, nullptr},
    {"CADASTRADO_EM", TFieldType::ftDateTime, 0, 0, nullptr, nullptr},
    {"CADASTRADO_POR", TFieldType::ftFixedChar, 36, dcOculto, nullptr, nullptr},
    {"CADASTRADO_POR_NOME", TFieldType::ftString, 50, dcNaoGravado, nullptr, nullptr},
    {"PROCESSANDO_VALORES", TFieldType::ftBoolean, 0, dcOculto, nullptr, nullptr},
};
// VENDAS_PRODUTOS_ID is the line's own key, which passengers, segments and items point to, while
// VENDAS_ID ties the line to its sale. Many amounts come in pairs, such as DESCONTO and
// DESCONTO_MOEDA_ORIGEM, so a change to one side needs a look at its twin. The formats have a
// positive and a negative section: with ",0.00;-,0.00" the value 1234.5 shows as 1,234.50 and
// -1234.5 as -1,234.50, using the locale's separators.
const TDefinicaoCampo CamposVendasProdutos[] = {
    {"VENDAS_PRODUTOS_ID", TFieldType::ftFixedChar, 36, dcObrigatorio|dcOculto|dcChave, nullptr, nullptr},
    {"VENDAS_ID", TFieldType::ftFixedChar, 36, dcObrigatorio|dcOculto, nullptr, nullptr},
    {"PRODUTO_ID", TFieldType::ftFixedChar, 36, dcObrigatorio|dcOculto, nullptr, nullptr},
    {"DATA_INICIO", TFieldType::ftDate, 0, dcObrigatorio, nullptr, nullptr},
    {"DATA_FIM", TFieldType::ftDate, 0, 0, nullptr, nullptr},
    {"HORA_INICIO", TFieldType::ftTime, 0, dcOculto, nullptr, nullptr},
    {"HORA_FIM", TFieldType::ftTime, 0, dcOculto, nullptr, nullptr},
    {"DIARIAS", TFieldType::ftInteger, 0, 0, nullptr, nullptr},
    {"PERCENTUAL_COMISSAO", TFieldType::ftFMTBcd, 0, dcObrigatorio, "0.000000%", nullptr},
    {"PERCENTUAL_OVER", TFieldType::ftFMTBcd, 0, dcObrigatorio, "0.000000%", nullptr},
    {"ADICIONAL2", TFieldType::ftString, 50, dcOculto, nullptr, nullptr},
    {"ADICIONAL1", TFieldType::ftString, 50, dcOculto, nullptr, nullptr},
    {"DOCUMENTO", TFieldType::ftString, 40, 0, nullptr, nullptr},
    {"NUMERO_CABINE", TFieldType::ftString, 10, dcOculto, nullptr, nullptr},
    {"PORTO_SAIDA", TFieldType::ftString, 36, dcOculto, nullptr, nullptr},
    {"PORTO_CHEGADA", TFieldType::ftString, 36, dcOculto, nullptr, nullptr},
    {"NOME_NAVIO", TFieldType::ftString, 30, dcOculto, nullptr, nullptr},
    {"PRODUTO", TFieldType::ftString, 50, dcNaoGravado, nullptr, nullptr},
    {"FORNECEDOR", TFieldType::ftString, 50, dcNaoGravado, nullptr, nullptr},
    {"REPRESENTANTE", TFieldType::ftString, 50, dcNaoGravado, nullptr, nullptr},
    {"VALOR_COMISSAO", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"VALOR_OVER", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"QUANTIDADE", TFieldType::ftInteger, 0, dcObrigatorio|dcOculto, nullptr, nullptr},
    {"OVER_SOBRE", TFieldType::ftFMTBcd, 0, dcObrigatorio, "0.00%", nullptr},
    {"FORNECIMENTO_ID", TFieldType::ftFixedChar, 36, dcObrigatorio|dcOculto, nullptr, nullptr},
    {"REPRESENTACAO_ID", TFieldType::ftFixedChar, 36, dcOculto, nullptr, nullptr},
    {"VALOR_UNITARIO", TFieldType::ftCurrency, 0, dcObrigatorio|dcOculto, nullptr, nullptr},
    {"TAXAS_UNITARIO", TFieldType::ftCurrency, 0, dcObrigatorio|dcOculto, nullptr, nullptr},
    {"CATEGORIA_VEICULO", TFieldType::ftString, 50, dcOculto, nullptr, nullptr},
    {"LOCAL_RETIRADA", TFieldType::ftString, 30, dcOculto, nullptr, nullptr},
    {"LOCAL_DEVOLUCAO", TFieldType::ftString, 30, dcOculto, nullptr, nullptr},
    {"TIPO_ACOMODACAO", TFieldType::ftString, 30, dcOculto, nullptr, nullptr},
    {"REGIME", TFieldType::ftString, 30, dcOculto, nullptr, nullptr},
    {"CATEGORIA_QUARTO", TFieldType::ftString, 30, dcOculto, nullptr, nullptr},
    {"TIPO_CABINE", TFieldType::ftString, 30, dcOculto, nullptr, nullptr},
    {"DESTINO_NAVIO", TFieldType::ftString, 30, dcOculto, nullptr, nullptr},
    {"MOEDA_ORIGEM", TFieldType::ftFixedChar, 3, dcObrigatorio, nullptr, nullptr},
    {"CAMBIO_OPERADORA", TFieldType::ftFMTBcd, 0, dcObrigatorio|dcOculto, ",0.000000;-,0.000000", nullptr},
    {"NOME_PACOTE", TFieldType::ftString, 50, dcOculto, nullptr, nullptr},
    {"TRANSPORTE", TFieldType::ftString, 20, dcOculto, nullptr, nullptr},
    {"DESTINO", TFieldType::ftString, 20, dcOculto, nullptr, nullptr},
    {"DESCRICAO", TFieldType::ftWideMemo, 0, dcOculto, nullptr, nullptr},
    {"TIPO", TFieldType::ftFixedChar, 2, dcObrigatorio|dcOculto, nullptr, nullptr},
    {"PASSAGEIROS", TFieldType::ftFixedChar, 1, dcObrigatorio|dcOculto, nullptr, nullptr},
    {"VALOR_FATURAR", TFieldType::ftCurrency, 0, dcOculto|dcCliente, nullptr, "Valor Faturar"},
    {"DATA_EMISSAO", TFieldType::ftDate, 0, dcObrigatorio|dcOculto, nullptr, nullptr},
    {"CODIGO_CIA_AEREA", TFieldType::ftFixedChar, 3, dcOculto|dcCliente, nullptr, nullptr},
    {"REPRESENTANTE_ID", TFieldType::ftFixedChar, 36, dcOculto, nullptr, nullptr},
    {"DATA_CANCELAMENTO", TFieldType::ftDate, 0, dcOculto, nullptr, nullptr},
    {"FORNECEDOR_ID", TFieldType::ftFixedChar, 36, dcOculto, nullptr, nullptr},
    {"TOTAL_PRODUTOS", TFieldType::ftCurrency, 0, dcObrigatorio|dcOculto, nullptr, nullptr},
    {"FEE_AGENCIA", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"ABATIMENTOS", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"TOTAL_CLIENTE", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"TOTAL_TAXAS", TFieldType::ftCurrency, 0, dcObrigatorio|dcOculto, nullptr, nullptr},
    {"TAXA_DU", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"TAXA_CC_DU", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"TAXA_RAV", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"TAXA_CC_RAV", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"TAXA_SERVICO", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"DESCONTO", TFieldType::ftCurrency, 0, dcObrigatorio|dcOculto, nullptr, nullptr},
    {"VALOR_TOTAL", TFieldType::ftCurrency, 0, dcObrigatorio|dcNaoGravado, nullptr, nullptr},
    {"TOTAL_PRODUTOS_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio|dcOculto, ",0.00;-,0.00", nullptr},
    {"FEE_AGENCIA_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"ABATIMENTOS_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"TOTAL_CLIENTE_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"TOTAL_TAXAS_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"TAXA_DU_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"TAXA_RAV_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"TAXA_SERVICO_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"DESCONTO_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"VALOR_TOTAL_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"CATEGORIA_CABINE", TFieldType::ftString, 3, 0, nullptr, nullptr},
    {"ATUALIZADO_EM", TFieldType::ftString, 26, dcOculto, nullptr, nullptr},
    {"MOEDA_VENDA", TFieldType::ftFixedChar, 3, dcObrigatorio, nullptr, nullptr},
    {"DATA_VENCIMENTO", TFieldType::ftDate, 0, 0, nullptr, nullptr},
    {"IMPORTADO_EM", TFieldType::ftDateTime, 0, dcOculto, nullptr, nullptr},
    {"PERCENTUAL_COMISSAO_INTERMED", TFieldType::ftFMTBcd, 0, dcObrigatorio, "0.000000%", nullptr},
    {"PERCENTUAL_OVER_INTERMEDIARIO", TFieldType::ftFMTBcd, 0, dcObrigatorio, "0.000000%", nullptr},
    {"OVER_SOBRE_INTERMEDIARIO", TFieldType::ftFMTBcd, 0, dcObrigatorio, "0.00%", nullptr},
    {"VALOR_COMISSAO_INTERMEDIARIO", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"VALOR_OVER_INTERMEDIARIO", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"OBSERVACOES", TFieldType::ftWideMemo, 0, 0, nullptr, nullptr},
    {"RECEITAS", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"FATURAMENTO", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"INTEGRACAO_PESSOA_FORNECEDOR_ID", TFieldType::ftString, 50, dcOculto|dcCliente, nullptr, nullptr},
    {"INTEGRACAO_PESSOA_REPRES_ID", TFieldType::ftString, 50, dcOculto|dcCliente, nullptr, nullptr},
    {"NUMERO_EXTERNO", TFieldType::ftString, 50, 0, nullptr, nullptr},
    {"RETENCAO_SOBRE_VALOR", TFieldType::ftCurrency, 0, dcOculto, nullptr, nullptr},
    {"RETENCAO_SOBRE_TX_SERVICO", TFieldType::ftCurrency, 0, dcOculto, nullptr, nullptr},
    {"RETENCAO_SOBRE_TX_DURAV", TFieldType::ftCurrency, 0, dcOculto, nullptr, nullptr},
    {"RETENCAO_SOBRE_TX_EMBARQUE", TFieldType::ftCurrency, 0, dcOculto, nullptr, nullptr},
    {"RETENCAO_TOTAL", TFieldType::ftCurrency, 0, dcCliente, nullptr, "Retenção Lei Kandir"},
    {"RETENCAO_TOTAL_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcCliente, ",0.00;-,0.00", "Retenção Lei Kandir Moeda Origem"},
    {"IR_VALOR", TFieldType::ftCurrency, 0, dcOculto, "R$ ,0.00;-R$ ,0.00", nullptr},
    {"PERCENTUAL_IR_VALOR", TFieldType::ftFMTBcd, 0, dcOculto, ",0.00##%;- ,0.00##%", nullptr},
    {"CSLL_VALOR", TFieldType::ftCurrency, 0, dcOculto, "R$ ,0.00;-R$ ,0.00", nullptr},
    {"PERCENTUAL_CSLL_VALOR", TFieldType::ftFMTBcd, 0, dcOculto, ",0.00##%;- ,0.00##%", nullptr},
    {"PIS_VALOR", TFieldType::ftCurrency, 0, dcOculto, "R$ ,0.00;-R$ ,0.00", nullptr},
    {"PERCENTUAL_PIS_VALOR", TFieldType::ftFMTBcd, 0, dcOculto, ",0.00##%;- ,0.00##%", nullptr},
    {"COFINS_VALOR", TFieldType::ftCurrency, 0, dcOculto, "R$ ,0.00;-R$ ,0.00", nullptr},
    {"PERCENTUAL_COFINS_VALOR", TFieldType::ftFMTBcd, 0, dcOculto, ",0.00##%;- ,0.00##%", nullptr},
    {"IR_TX_EMBARQUE", TFieldType::ftCurrency, 0, dcOculto, "R$ ,0.00;-R$ ,0.00", nullptr},
    {"PERCENTUAL_IR_TX_EMBARQUE", TFieldType::ftFMTBcd, 0, dcOculto, ",0.00##%;- ,0.00##%", nullptr},
    {"CSLL_TX_EMBARQUE", TFieldType::ftCurrency, 0, dcOculto, "R$ ,0.00;-R$ ,0.00", nullptr},
    {"PERCENTUAL_CSLL_TX_EMBARQUE", TFieldType::ftFMTBcd, 0, dcOculto, ",0.00##%;- ,0.00##%", nullptr},
    {"PIS_TX_EMBARQUE", TFieldType::ftCurrency, 0, dcOculto, "R$ ,0.00;-R$ ,0.00", nullptr},
    {"PERCENTUAL_PIS_TX_EMBARQUE", TFieldType::ftFMTBcd, 0, dcOculto, ",0.00##%;- ,0.00##%", nullptr},
    {"COFINS_TX_EMBARQUE", TFieldType::ftCurrency, 0, dcOculto, "R$ ,0.00;-R$ ,0.00", nullptr},
    {"PERCENTUAL_COFINS_TX_EMBARQUE", TFieldType::ftFMTBcd, 0, dcOculto, ",0.00##%;- ,0.00##%", nullptr},
    {"IR_TX_DURAV", TFieldType::ftCurrency, 0, dcOculto, "R$ ,0.00;-R$ ,0.00", nullptr},
    {"PERCENTUAL_IR_TX_DURAV", TFieldType::ftFMTBcd, 0, dcOculto, ",0.00##%;- ,0.00##%", nullptr},
    {"CSLL_TX_DURAV", TFieldType::ftCurrency, 0, dcOculto, "R$ ,0.00;-R$ ,0.00", nullptr},
    {"PERCENTUAL_CSLL_TX_DURAV", TFieldType::ftFMTBcd, 0, dcOculto, ",0.00##%;- ,0.00##%", nullptr},
    {"PIS_TX_DURAV", TFieldType::ftCurrency, 0, dcOculto, "R$ ,0.00;-R$ ,0.00", nullptr},
    {"PERCENTUAL_PIS_TX_DURAV", TFieldType::ftFMTBcd, 0, dcOculto, ",0.00##%;- ,0.00##%", nullptr},
    {"COFINS_TX_DURAV", TFieldType::ftCurrency, 0, dcOculto, "R$ ,0.00;-R$ ,0.00", nullptr},
    {"PERCENTUAL_COFINS_TX_DURAV", TFieldType::ftFMTBcd, 0, dcOculto, ",0.00##%;- ,0.00##%", nullptr},
    {"IR_TX_SERVICO", TFieldType::ftCurrency, 0, dcOculto, "R$ ,0.00;-R$ ,0.00", nullptr},
    {"PERCENTUAL_IR_TX_SERVICO", TFieldType::ftFMTBcd, 0, dcOculto, ",0.00##%;- ,0.00##%", nullptr},
    {"CSLL_TX_SERVICO", TFieldType::ftCurrency, 0, dcOculto, "R$ ,0.00;-R$ ,0.00", nullptr},
    {"PERCENTUAL_CSLL_TX_SERVICO", TFieldType::ftFMTBcd, 0, dcOculto, ",0.00##%;- ,0.00##%", nullptr},
    {"PIS_TX_SERVICO", TFieldType::ftCurrency, 0, dcOculto, "R$ ,0.00;-R$ ,0.00", nullptr},
    {"PERCENTUAL_PIS_TX_SERVICO", TFieldType::ftFMTBcd, 0, dcOculto, ",0.00##%;- ,0.00##%", nullptr},
    {"COFINS_TX_SERVICO", TFieldType::ftCurrency, 0, dcOculto, "R$ ,0.00;-R$ ,0.00", nullptr},
    {"PERCENTUAL_COFINS_TX_SERVICO", TFieldType::ftFMTBcd, 0, dcOculto, ",0.00%;- ,0.00%", nullptr},
    {"PERCENTUAL_SOBRE_VALOR", TFieldType::ftFMTBcd, 0, 0, ",0.00%;- ,0.00%", nullptr},
    {"PERCENTUAL_SOBRE_TX_SERVICO", TFieldType::ftFMTBcd, 0, 0, ",0.00%;- ,0.00%", nullptr},
    {"PERCENTUAL_SOBRE_TX_DURAV", TFieldType::ftFMTBcd, 0, 0, ",0.00%;- ,0.00%", nullptr},
    {"PERCENTUAL_SOBRE_TX_EMBARQUE", TFieldType::ftFMTBcd, 0, 0, ",0.00%;- ,0.00%", nullptr},
    {"DESCONTO_TAXA_DU", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"DESCONTO_TAXA_RAV", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"TOTAL_DESCONTO", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"TOTAL_DESCONTO_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"DESCONTO_TAXA_DU_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"DESCONTO_TAXA_RAV_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"PERCENTUAL_RETENCAO_ISS", TFieldType::ftFMTBcd, 0, 0, nullptr, nullptr},
    {"RETENCAO_ISS", TFieldType::ftCurrency, 0, 0, nullptr, nullptr},
    {"RETENCAO_ISS_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, 0, nullptr, nullptr},
    {"NOTAS_FISCAIS_ID", TFieldType::ftWideMemo, 0, dcOculto|dcNaoGravado, nullptr, nullptr},
    {"INTEGRACAO_ID", TFieldType::ftFixedChar, 36, dcOculto|dcCliente, nullptr, nullptr},
    {"ZINVO_API_VENDA_ID", TFieldType::ftFixedChar, 36, dcOculto|dcCliente, nullptr, nullptr},
    {"CALCULAR_COMISSAO", TFieldType::ftBoolean, 0, dcOculto, nullptr, nullptr},
    {"STATUS", TFieldType::ftInteger, 0, dcObrigatorio|dcOculto, nullptr, nullptr},
    {"REEMBOLSO_CLIENTE", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"REEMBOLSO_FORNECEDOR", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"PASSAGEIRO_CANCELADO", TFieldType::ftBoolean, 0, dcObrigatorio|dcOculto, nullptr, nullptr},
    {"IMPORTADO_CVC", TFieldType::ftBoolean, 0, dcOculto, nullptr, nullptr},
    {"ULTIMO_CAMBIO_OPERADORA", TFieldType::ftFMTBcd, 0, dcOculto|dcCliente, nullptr, nullptr},
    {"EXCLUIR_SALDO_FORNECEDOR", TFieldType::ftBoolean, 0, dcOculto, nullptr, nullptr},
    {"MULTA_FORNECEDOR", TFieldType::ftCurrency, 0, 0, nullptr, nullptr},
    {"SALDO_EXCLUIDO", TFieldType::ftCurrency, 0, 0, nullptr, nullptr},
    {"TAXA_CC_ALTERADA_PELO_USUARIO", TFieldType::ftBoolean, 0, dcOculto|dcCliente, nullptr, nullptr},
    {"TAXA_CARTAO_AGENCIA", TFieldType::ftCurrency, 0, 0, nullptr, nullptr},
};
// The key is the line's own VENDAS_PRODUTOS_ID, so there is at most one contact row for a product
// line, and the row has no identifier of its own.
const TDefinicaoCampo CamposVendasProdutosFornecimento[] = {
    {"VENDAS_PRODUTOS_ID", TFieldType::ftFixedChar, 36, dcObrigatorio|dcOculto|dcChave, nullptr, nullptr},
    {"NOME", TFieldType::ftString, 50, dcObrigatorio, nullptr, nullptr},
    {"ENDERECO", TFieldType::ftString, 50, 0, nullptr, nullptr},
    {"NUMERO", TFieldType::ftString, 10, 0, nullptr, nullptr},
    {"COMPLEMENTO", TFieldType::ftString, 30, 0, nullptr, nullptr},
    {"BAIRRO", TFieldType::ftString, 30, 0, nullptr, nullptr},
    {"CIDADE", TFieldType::ftString, 50, 0, nullptr, nullptr},
    {"CEP", TFieldType::ftFixedChar, 8, 0, nullptr, nullptr},
    {"TELEFONE", TFieldType::ftString, 50, 0, nullptr, nullptr},
    {"TELEFONE_COMERCIAL", TFieldType::ftString, 50, 0, nullptr, nullptr},
    {"TELEFONE_CELULAR", TFieldType::ftString, 50, 0, nullptr, nullptr},
    {"WEBSITE", TFieldType::ftString, 50, 0, nullptr, nullptr},
    {"EMAIL", TFieldType::ftString, 200, 0, nullptr, nullptr},
    {"UF", TFieldType::ftFixedChar, 2, 0, nullptr, nullptr},
    {"TIPO", TFieldType::ftFixedChar, 1, 0, nullptr, nullptr},
};

// CamposComissao looks these names up in cdsVendas, so each one must also stand in CamposVendas. A
// commission figure added to the sale has to be listed here too, or it stays visible to users
// without the permission.
const char* const CamposComissaoVendas[] = {"VALOR_OVER", "COMISSAO_AGENCIA", "COMISSAO_INTERMEDIARIO",
                                            "OVER_INTERMEDIARIO", "RECEITAS"};
// The same list for the product lines, looked up in cdsVendasProdutos. VALOR_OVER and RECEITAS
// appear in both lists because the sale and the line each have a field of that name, and both must
// be hidden.
const char* const CamposComissaoProdutos[] = {
    "VALOR_COMISSAO", "PERCENTUAL_COMISSAO", "PERCENTUAL_OVER", "OVER_SOBRE", "VALOR_OVER",
    "VALOR_COMISSAO_INTERMEDIARIO", "PERCENTUAL_COMISSAO_INTERMED", "VALOR_OVER_INTERMEDIARIO",
    "PERCENTUAL_OVER_INTERMEDIARIO", "OVER_SOBRE_INTERMEDIARIO", "RECEITAS"};

} // namespace

// The order of the steps matters: a dataset gets its fields before they are looked up, a child
// module exists before its dataset is linked as a detail, and the handlers and views come after
// the fields they use. The child modules are created with this module as their owner.
TDmBaseVendaClient::TDmBaseVendaClient(QObject* owner) : TCustomDM(owner, QString::fromLatin1(ModuleIDVendas))
{
    // Air segments: their checks and their changes go through the sale.
    FTrechoAereo = TCustomDM::Criar<TDmTrechoAereoClient>(this);
    // The three callbacks capture this module, and the segment module that holds them is created
    // as its child. Checks run here because they depend on the sale, and a changed segment leads
    // to AtualizarPeriodoPorTrechos, which rewrites the dates of the line.
    FTrechoAereo->OnValidarAlteracaoTrecho = [this] { ValidarAlteracaoTrecho(); };
    FTrechoAereo->OnTrechoAlterado = [this] { AtualizarPeriodoPorTrechos(); };
    FTrechoAereo->OnValidarExclusaoTrecho = [this] { ValidarExclusaoTrecho(); };

    cdsVendas = AddDataSet(u"cdsVendas"_s);
    cdsVendas->setProviderName(u"dspVendas"_s);
    // Must come before configurarVendas, which looks each field up by name and keeps its address.
    TDefinicaoCampo::Criar(*cdsVendas, CamposVendas);
    SetDataSet(cdsVendas);
    configurarVendas();

    cdsVendasProdutos = AddDataSet(u"cdsVendasProdutos"_s);
    cdsVendasProdutos->setProviderName(u"dspVendasProdutos"_s);
    TDefinicaoCampo::Criar(*cdsVendasProdutos, CamposVendasProdutos);
    configurarProdutos();

    // Client and supplier items of the lines; the payment record they point to is saved first.
    FItensCliente = TCustomDM::Criar<TDmFinanceiroItemCliente>(this);
    // Links the items to the line through their VENDAS_PRODUTOS_ID, so they belong to one product
    // line and not directly to the sale.
    cdsVendasProdutos->AddDetail(FItensCliente->cds, FItensCliente->VENDAS_PRODUTOS_ID);
    FItensFornecedor = TCustomDM::Criar<TDmFinanceiroItemFornecedor>(this);
    FItensFornecedor->cds->setQueryDataSetToJsonConverterClass(
        [](TQueryDataSet& ds) { return std::make_unique<TItensFornecedorDataToJson>(ds); });
    cdsVendasProdutos->AddDetail(FItensFornecedor->cds, FItensFornecedor->VENDAS_PRODUTOS_ID);
    FDadosPagamento = TCustomDM::Criar<TDmFinanceiroItemPagamento>(this);
    // Tells the payment module whether a credit comes from this very sale. A sale without a number
    // yet answers false for any number, so a null NUMERO is not read as zero and taken for a
    // match.
    FDadosPagamento->IsNumeroVendaOrigemCreditoVendaAtual = [this](int Numero) {
        return !NUMERO->IsNull() && NUMERO->AsInteger() == Numero;
    };
    FItensCliente->cds->AddDependency(FDadosPagamento->cds);
    FItensFornecedor->cds->AddDependency(FDadosPagamento->cds);
    // What the payments and supplier tabs list, read-only, fetched again after each change.
    FVendaFinanceiroCliente = TCustomDM::Criar<TDmVendaFinanceiroCliente>(this);
    // A shortcut to the dataset inside FVendaFinanceiroCliente, valid as long as that module
    // lives.
    FPagamentosCliente = FVendaFinanceiroCliente->cds;
    FVendaFinanceiroFornecedor = TCustomDM::Criar<TDmVendaFinanceiroFornecedor>(this);
    configurarEventosItens();

    // Called during construction, so C++ runs this class's version even where a derived class
    // overrides it. The same goes for CriarViews below.
    CriarDadosFinanceiros();

    FComissao = TCustomDM::Criar<TDmComissoesVendas>(this);
    FComissao->CreateViewVenda();

    // Needs VP_VENDAS_ID, which configurarProdutos has set above; the pointer tells the link which
    // field of the line holds the key of the sale.
    cdsVendas->AddDetail(cdsVendasProdutos, VP_VENDAS_ID);

    // Has to exist before CriarViews, which reaches the passenger module through it, as do
    // PassageirosID, NovaVenda, CancelUpdates and ApplyUpdates.
    FProduto = TCustomDM::Criar<TDmProdutoVendaDataClient>(this);
    cdsVendasProdutos->AddDetail(FProduto->FPassageiro->cds, FProduto->FPassageiro->VENDAS_PRODUTOS_ID);
    // Created here but not linked to the sale yet: AbrirAnexos adds it as a detail the first time
    // attachments are asked for, so opening a sale does not fetch them. The commission module
    // above waits for AbrirComissoes in the same way.
    FAnexos = TCustomDM::Criar<TDmAnexo>(this);

    ConfigurarEventosPassageiro();
    configurarEventosValores();
    configurarPessoaVendedor();
    configurarRegrasEdicao();

    CriarViews();
    cdsVendasProdutos->AddDetail(FTrechoAereo->cds, FTrechoAereo->VENDAS_PRODUTOS_ID);

    // Supplier contact data of a line: attached only by the voucher printing.
    cdsVendasProdutosFornecimento = AddDataSet(u"cdsVendasProdutosFornecimento"_s);
    cdsVendasProdutosFornecimento->setProviderName(u"dspVendasProdutosFornecimento"_s);
    TDefinicaoCampo::Criar(*cdsVendasProdutosFornecimento, CamposVendasProdutosFornecimento);
    cdsVendasProdutosFornecimento->FieldByName(u"NUMERO"_s).setTag(25);
    // The key of this dataset is the key of an existing product line, so a generated one would
    // match no line.
    cdsVendasProdutosFornecimento->setAutoGeneratePKID(false);

    // Labels and presentation.
    DefinirRotulosCampos(*cdsVendas, RotulosVendas());
    DefinirRotulosCampos(*cdsVendasProdutos, RotulosVendasProdutos());
    for (TField* f : {VP_NUMERO_CABINE, VP_ADICIONAL1, VP_ADICIONAL2, VP_NUMERO_EXTERNO})
        f->setTag(25);
    FDeveCalcularTaxas = false;
    cdsVendas->setFTSFieldName(u"V.FTS_DOCUMENT"_s);
    // Comes after the fixed labels, so that for the three additional fields the titles taken from
    // the parameters, or the hiding when there are none, have the last word.
    ConfigurarCamposAdicionais();
}

TDmBaseVendaClient::~TDmBaseVendaClient() = default;

// Tests for the permissions service before anything else, because ConfigurarVisibilidadeComissoes
// uses Autorizacao() directly and makes no such test.
void TDmBaseVendaClient::DataModuleCreate()
{
    // The permissions service is there in the program; a module made without it shows the
    // figures until ConfigurarVisibilidadeComissoes is asked.
    if (TAppRegistry::Instance().TryGet<IAutorizacao>(QString::fromLatin1(IAutorizacao::IID)))
        ConfigurarVisibilidadeComissoes();
}

// Stores the address of each field the class uses often, then sets the rules of the sale dataset.
// Must run after the fields were created and before anything reads members such as ID, SITUACAO or
// NUMERO. The pointers refer to fields held by cdsVendas, so rebuilding its field list would leave
// them dangling.
void TDmBaseVendaClient::configurarVendas()
{
    const auto campo = [this](const char* nome) { return &cdsVendas->FieldByName(QString::fromLatin1(nome)); };
    ID = campo("ID");
    // Deletion is checked by the sale's own ValidarExclusao through this hook, so code that
    // deletes through the dataset does not have to call it separately.
    cdsVendas->OnValidarExclusao = [this](TDataSet&) { ValidarExclusao(); };
    VENDEDOR_ID = campo("VENDEDOR_ID");
    PAGANTE_ID = campo("PAGANTE_ID");
    NUMERO = campo("NUMERO");
    DATA_VENDA = campo("DATA_VENDA");
    LOJA_NOME = campo("LOJA_NOME");
    SITUACAO = campo("SITUACAO");
    EMPRESA_ID = campo("EMPRESA_ID");
    RECIBO_IMPRESSO = campo("RECIBO_IMPRESSO");
    SOLICITANTE_ID = campo("SOLICITANTE_ID");
    PROMOTOR = campo("PROMOTOR");
    ATUALIZADO_EM = campo("ATUALIZADO_EM");
    SALDO = campo("SALDO");
    PAGAMENTOS = campo("PAGAMENTOS");
    OPERACAO_PROPRIA_ID = campo("OPERACAO_PROPRIA_ID");
    OPERACAO_PROPRIA_NOME = campo("OPERACAO_PROPRIA_NOME");
    CAMPOS_ADICIONAIS = campo("CAMPOS_ADICIONAIS");
    CADASTRADO_EM = campo("CADASTRADO_EM");
    CADASTRADO_POR = campo("CADASTRADO_POR");
    CADASTRADO_POR_NOME = campo("CADASTRADO_POR_NOME");

    cdsVendas->setEmpresaField(EMPRESA_ID);
    cdsVendas->setEmpresaNomeField(LOJA_NOME);
    // Deletion is recorded as a status: the same SITUACAO that Aberta, Fechada and Excluida test
    // serves as the deletion marker. The two values below set what marks a deleted and an active
    // record, and the active one is the open status, not the closed one.
    cdsVendas->setExcluidoField(SITUACAO);
    cdsVendas->ValorRegistroExcluido = QString::fromLatin1(VendaConsts::SituacaoExcluida);
    cdsVendas->ValorRegistroAtivo = QString::fromLatin1(VendaConsts::SituacaoAberta);
    cdsVendas->setLogAtivo(true);
    // The text that names a sale for the reader: for number 152 it gives "Venda 152". NUMERO is
    // read when the text is asked for, so it follows the current row.
    cdsVendas->OnObterIdentificacaoRegistro = [this] { return u"%1 %2"_s.arg(u"Venda"_s, NUMERO->AsString()); };
    cdsVendas->OnCheckModified = [this](TQueryDataSet& ds, bool& IsModified) {
        IsModified = TDataSetHelper::RegistroAlterado(ds, {SALDO, PAGAMENTOS});
    };
    // The custom fields of the sales module, where the program has their definitions.
    if (TAppRegistry::Instance().TryGet<ICustomFieldsMetadata>(QString::fromLatin1(ICustomFieldsMetadata::IID)))
        cdsVendas->CamposCustomizaveis().Configurar(CAMPOS_ADICIONAIS, QString::fromLatin1(ModuleIDVendas));
    // The lambda is a factory: the dataset calls it when it needs a converter and receives
    // ownership through the unique_ptr. The converter refers to the dataset it is given, so it
    // must not outlive it.
    cdsVendas->setQueryDataSetToJsonConverterClass(
        [](TQueryDataSet& ds) { return std::make_unique<TVendaDataToJson>(ds); });
    NUMERO->setTag(25);
    RECIBO_IMPRESSO->setTag(10);
    // Keeps OPERACAO_PROPRIA_NOME in step with the id. That name has the not-saved flag in the
    // table, so it is derived on the client whenever the id changes.
    OPERACAO_PROPRIA_ID->OnChange = [this](TField&) { operacaoPropriaAlterada(); };
    cdsVendas->OnNewRecord = [this](TDataSet&) { novaVendaPadroes(); };
    // Worked out again before each edit and not once at startup, because the rules depend on
    // whether the current sale is closed.
    cdsVendas->BeforeEdit = [this](TDataSet&) { ConfigurarPermissoesCampos(); };
    // A new record's details were filtered by the key it was given on insert; a caller may set its
    // own key before posting, and the details follow that key once the record is posted.
    cdsVendas->AfterPost = [this](TDataSet&) {
        // Setting true over true is deliberate: it applies the detail filter again with the key
        // that was just posted. Where filtering is off it stays off.
        if (cdsVendas->FilterDetails())
            cdsVendas->setFilterDetails(true);
    };
    // After the whole tree was saved the payment record starts empty again.
    cdsVendas->AfterApplyAllDetails = [this](int Erros) {
        // After a failed save both the payment record and the close request are left as they are,
        // so what the user typed is still there and a later successful save carries out both.
        if (Erros != 0)
            return;
        LimparDadosPagamento();
        // Reads the flag and clears it in one step, so a request to close the lines is honoured by
        // one save and not repeated by the next. The flag is cleared even if Close raises an
        // exception.
        if (std::exchange(FFecharLinhasAposGravar, false))
            cdsVendasProdutos->Close();
    };
}

// The counterpart of configurarVendas for the product lines: it caches field addresses first and
// then sets the handlers. It must run after the fields of cdsVendasProdutos were created and
// before the constructor links details through these pointers.
void TDmBaseVendaClient::configurarProdutos()
{
    const auto campo = [this](const char* nome) { return &cdsVendasProdutos->FieldByName(QString::fromLatin1(nome)); };
    VP_VENDAS_PRODUTOS_ID = campo("VENDAS_PRODUTOS_ID");
    VP_VENDAS_ID = campo("VENDAS_ID");
    VP_DATA_INICIO = campo("DATA_INICIO");
    VP_DATA_FIM = campo("DATA_FIM");
    VP_HORA_INICIO = campo("HORA_INICIO");
    VP_HORA_FIM = campo("HORA_FIM");
    VP_ADICIONAL1 = campo("ADICIONAL1");
    VP_ADICIONAL2 = campo("ADICIONAL2");
    VP_NUMERO_EXTERNO = campo("NUMERO_EXTERNO");
    VP_NUMERO_CABINE = campo("NUMERO_CABINE");
    VP_STATUS = campo("STATUS");
    VP_DATA_VENCIMENTO = campo("DATA_VENCIMENTO");
    VP_ATUALIZADO_EM = campo("ATUALIZADO_EM");
    cdsVendasProdutos->OnCheckModified = [](TQueryDataSet& ds, bool& IsModified) {
        IsModified = TDataSetHelper::RegistroAlterado(ds);
    };
    cdsVendasProdutos->setQueryDataSetToJsonConverterClass(
        [](TQueryDataSet& ds) { return std::make_unique<TVendasProdutosDataToJson>(ds); });
    VP_DATA_VENCIMENTO->setVisible(false);
    // New lines start active, in reais, with every figure at zero.
    cdsVendasProdutos->OnNewRecord = [this](TDataSet&) { novoProdutoPadroes(); };
    // However the lines are fetched (opening the sale, closing it), their client-side totals follow.
    cdsVendasProdutos->AfterOpen = [this](TDataSet&) { AtualizarTotalRetencao(); };
}

// Registers the module in the lookup and then the parameters the sales use, each with a default
// and a scope. Without remote parameters it stops after the lookup part, since each parameter
// below is stored remotely; code that reads them must then cope with their absence, as
// ConfigurarCamposAdicionais does with HasParam.
void TDmBaseVendaClient::Registrar(TParamManager& Params)
{
    GetLookup().Registrar<TDmBaseVendaClient>();
    if (!Params.HasRemoteParams())
        return;
    const auto registrar = [&Params](const char* nome, const QVariant& padrao, TParamSystemScope escopo) {
        // Registers a name at most once: whoever comes first fixes the default and the scope, and
        // a second call to Registrar changes nothing. A default altered here has no effect if
        // another module registered the name earlier.
        if (!Params.HasParam(QString::fromLatin1(nome)))
            Params.RegisterParam(QString::fromLatin1(nome), padrao, escopo, TParamPersistenceScope::psRemote);
    };
    using E = TParamSystemScope;
    registrar("CategoriaPadraoPgtoFornecedor", QString(), E::ssCompany);
    registrar("CategoriaPadraoRbtoFornecedor", QString(), E::ssCompany);
    registrar("CategoriaReembolsoFornecedor", QString(), E::ssCompany);
    registrar("CategoriaReembolsoForPagar", QString(), E::ssCompany);
    registrar("ContaPadraoCheque", QString(), E::ssCompany);
    registrar("ContaPadraoDinheiro", QString(), E::ssCompany);
    registrar("ContaPadraoCartao", QString(), E::ssCompany);
    registrar("ValidarPagante", false, E::ssCompany);
    registrar("TituloAdicional1", QString(), E::ssGlobal);
    // The invoice items read it too; whichever library comes first registers it.
    registrar("TituloNumeroExterno", QString(), E::ssGlobal);
    registrar("TituloAdicional2", QString(), E::ssGlobal);
    registrar("DataAtualizacaoNFV", QDate(2018, 7, 1), E::ssUser);
    registrar("LiquidarDinheiro", true, E::ssCompany);
    registrar("LiquidarCheque", true, E::ssCompany);
    // Currency is not a type QVariant can be built from directly, so fromValue wraps it. The
    // default therefore keeps the Currency type, unlike the plain 0.0 used for ISS below.
    registrar("TaxaCartaoCredito", QVariant::fromValue(Currency()), E::ssCompany);
    registrar("TaxaCartaoDebito", QVariant::fromValue(Currency()), E::ssCompany);
    // Read by the sale payments; set on the sales settings page.
    registrar("DiasRecebimentoCredito", 30, E::ssCompany);
    // The service-invoice settings read it too: the ISS rate withheld by paying clients.
    registrar("ISS", 0.0, E::ssCompany);
}

// The base class runs first and its answer is then replaced, so Destroy leaves here as true
// whatever the base decided. With the two steps swapped, the base could overwrite the result.
void TDmBaseVendaClient::CompanyChanged(bool& Destroy)
{
    TCustomDM::CompanyChanged(Destroy);
    Destroy = true;
}

// --- virtual operations ------------------------------------------------------------------------

void TDmBaseVendaClient::CriarDadosFinanceiros()
{
    // Client and supplier use separate instances of the same class, so the open records and
    // pending changes of one side do not mix with those of the other. Both are told that they are
    // being edited from the sale.
    FFinanceiroCliente = TCustomDM::Criar<TDmFinanceiro>(this);
    FFinanceiroCliente->SetEditandoPelaVenda(true);
    FFinanceiroFornecedor = TCustomDM::Criar<TDmFinanceiro>(this);
    FFinanceiroFornecedor->SetEditandoPelaVenda(true);
}

// Needs the cached field pointers and FProduto, so it can run only after those are set up in the
// constructor. Fields without a cached pointer are looked up by name through the two small
// lambdas.
void TDmBaseVendaClient::CriarViews()
{
    const auto vendas = [this](const char* nome) { return &cdsVendas->FieldByName(QString::fromLatin1(nome)); };
    cdsVendas->CreateView(u"Padrão"_s,
                          {NUMERO, DATA_VENDA, vendas("PAGANTE_NOME"), vendas("TOTAL_PRODUTOS"), vendas("VALOR_FINAL")},
                          true);
    const auto produtos = [this](const char* nome) {
        return &cdsVendasProdutos->FieldByName(QString::fromLatin1(nome));
    };
    // Earlier views of the lines are removed first, so the one created below is the only one left
    // for them.
    cdsVendasProdutos->ClearViews();
    cdsVendasProdutos->CreateView(u"Padrão"_s,
                                  {VP_DATA_INICIO, VP_DATA_FIM, produtos("PRODUTO"), produtos("DOCUMENTO"),
                                   produtos("FORNECEDOR"), produtos("VALOR_TOTAL")},
                                  true);
    FProduto->FPassageiro->CriarViewsAgencia();
}

// The rules of these operations come with the sale's values, life cycle and payments.

void TDmBaseVendaClient::CancelUpdates()
{
    // Goes over this module's own datasets first and the child modules after. Closed datasets are
    // skipped, as they hold nothing to discard.
    for (TQueryDataSet* ds : QueryDataSets())
        if (ds->Active()) {
            // Cancel leaves the row being edited or inserted, then CancelUpdates drops the changes
            // already posted to the local change log. Both are needed: one deals with the row
            // still in the editor, the other with rows posted but not yet sent to the server.
            ds->Cancel();
            ds->CancelUpdates();
        }
    // The modules have different classes, so each is cast to TCustomDM to give the list one
    // element type. A child module that gains editable data of the sale must be added here, or its
    // changes survive a cancel.
    for (TCustomDM* dm : {static_cast<TCustomDM*>(FTrechoAereo), static_cast<TCustomDM*>(FItensCliente),
                          static_cast<TCustomDM*>(FItensFornecedor), static_cast<TCustomDM*>(FDadosPagamento),
                          static_cast<TCustomDM*>(FComissao), static_cast<TCustomDM*>(FProduto->FPassageiro),
                          static_cast<TCustomDM*>(FAnexos)})
        for (TQueryDataSet* ds : dm->QueryDataSets())
            if (ds->Active()) {
                // The same two steps as for this module's datasets, in the same order.
                ds->Cancel();
                ds->CancelUpdates();
            }
    // Change-log rows of payments entered on the sale and not saved yet.
    for (TDmLogClient* log : findChildren<TDmLogClient*>(Qt::FindDirectChildrenOnly))
        if (log->cdsLog->Active()) {
            // The search takes direct children only, so logs created under one of the child
            // modules are not touched here.
            log->cdsLog->Cancel();
            log->cdsLog->CancelUpdates();
        }
}

// --- state ----------------------------------------------------------------------------------------

bool TDmBaseVendaClient::Aberta() const
{
    // Compares the status in the current row of cdsVendas at each call. Nothing is cached, so the
    // answer changes as soon as SITUACAO does, even before the sale is saved.
    return TVendaHelper::TextoIgual(*cdsVendas, *SITUACAO, QLatin1String(VendaConsts::SituacaoAberta));
}
bool TDmBaseVendaClient::Fechada() const
{
    // Also decides which field permissions apply, through ConfigurarPermissoesCampos.
    return TVendaHelper::TextoIgual(*cdsVendas, *SITUACAO, QLatin1String(VendaConsts::SituacaoFechada));
}
bool TDmBaseVendaClient::Excluida() const
{
    // Tests the same constant that configurarVendas sets as the dataset's deleted value, so the
    // two must change together.
    return TVendaHelper::TextoIgual(*cdsVendas, *SITUACAO, QLatin1String(VendaConsts::SituacaoExcluida));
}
bool TDmBaseVendaClient::ReciboImpresso() const
{
    return TVendaHelper::TextoIgual(*cdsVendas, *RECIBO_IMPRESSO, QLatin1String(VendaConsts::ReciboImpresso));
}

QStringList TDmBaseVendaClient::PassageirosID() const
{
    // Collects the payer first and then the passengers in dataset order. Duplicates are kept: a
    // payer A who travels with B gives A, A, B. Null ids are left out, and with no payer and a
    // closed passenger dataset the list is empty.
    QStringList ids;
    if (!PAGANTE_ID->IsNull())
        ids << PAGANTE_ID->AsString();
    // Reads what the passenger dataset currently shows. As it is a detail of the product lines,
    // with detail filtering on that means the passengers of the current line and not those of the
    // whole sale.
    TQueryDataSet& p = *FProduto->FPassageiro->cds;
    if (p.Active())
        TDataSetHelper::ForEach(p, [&] {
            if (!FProduto->FPassageiro->PESSOA_ID->IsNull())
                ids << FProduto->FPassageiro->PESSOA_ID->AsString();
        });
    return ids;
}

QList<TField*> TDmBaseVendaClient::CamposComissao() const
{
    // Gives the fields of the lines first, then those of the sale: 11 and 5 names, so 16 pointers.
    // They belong to the datasets and the caller must not delete them.
    QList<TField*> campos;
    for (const char* nome : CamposComissaoProdutos)
        campos << &cdsVendasProdutos->FieldByName(QString::fromLatin1(nome));
    for (const char* nome : CamposComissaoVendas)
        campos << &cdsVendas->FieldByName(QString::fromLatin1(nome));
    return campos;
}

// --- configuration ----------------------------------------------------------------------------------

void TDmBaseVendaClient::ConfigurarPermissoesCampos()
{
    // Starts from a clean state, since the dataset is reused from one sale to the next. Without
    // it, the rules set for a closed sale, such as the one on SOLICITANTE_ID, would remain when an
    // open sale is edited afterwards.
    cdsVendas->RemoverPermissoesEdicaoCampos();
    cdsVendas->ConfigurarPermissaoEdicao(DATA_VENDA, QString::fromLatin1(PermissaoAlterarDataVenda));
    cdsVendas->ConfigurarPermissaoEdicao(EMPRESA_ID, QString::fromLatin1(PermissaoAlterarEmpresaVenda));
    // The seller needs a different permission in each state. The requester and the custom fields
    // are restricted just on a closed sale; on an open one this method sets no rule for them.
    if (Fechada()) {
        cdsVendas->ConfigurarPermissaoEdicao(VENDEDOR_ID, QString::fromLatin1(PermissaoAlterarVendedorVendaFechada));
        cdsVendas->ConfigurarPermissaoEdicao(SOLICITANTE_ID,
                                             QString::fromLatin1(PermissaoAlterarSolicitanteVendaFechada));
        cdsVendas->ConfigurarPermissaoEdicao(CAMPOS_ADICIONAIS,
                                             QString::fromLatin1(PermissaoAlterarCamposPersonalizadosVendaFechada));
    } else {
        // Reached for any status other than closed, not just for an open sale.
        cdsVendas->ConfigurarPermissaoEdicao(VENDEDOR_ID, QString::fromLatin1(PermissaoAlterarVendedorVendaAberta));
    }
}

void TDmBaseVendaClient::ConfigurarVisibilidadeComissoes()
{
    // The permission is asked once and applied to the whole list. The result is written in both
    // directions, so calling this again after the user's rights changed can show the fields again
    // as well as hide them. It affects visibility alone: the values stay in the datasets.
    const bool visivel = Autorizacao()->HasPermission(QString::fromLatin1(PermissaoVisualizarComissoes), QString());
    for (TField* f : CamposComissao())
        f->setVisible(visivel);
}

void TDmBaseVendaClient::ConfigurarCamposAdicionais()
{
    // Pairs each optional field with the parameter that holds its title. A new field of this kind
    // needs an entry here and its parameter registered in Registrar.
    const std::pair<TField*, const char*> campos[] = {{VP_ADICIONAL1, "TituloAdicional1"},
                                                     {VP_ADICIONAL2, "TituloAdicional2"},
                                                     {VP_NUMERO_EXTERNO, "TituloNumeroExterno"}};
    for (const auto& [campo, parametro] : campos) {
        // The parameter may be missing, as Registrar adds none without remote parameters. In that
        // case the field loses its label and is hidden. AbrirVenda calls this again, so a title
        // changed in the meantime shows when the next sale is opened.
        if (GetParamManager().HasParam(QString::fromLatin1(parametro))) {
            ConfigurarCampoAdicional(campo, QString::fromLatin1(parametro));
        } else {
            campo->setDisplayLabel(QString());
            campo->setVisible(false);
        }
    }
}

void TDmBaseVendaClient::operacaoPropriaAlterada()
{
    // During an import the name is not filled in, which avoids opening the product lookup and
    // searching it for each imported sale.
    if (Importando())
        return;
    QString nome;
    if (!OPERACAO_PROPRIA_ID->IsNull()) {
        // The product list is opened on first need and left open, so later changes of the id
        // search it without fetching it again.
        TQueryDataSet& produtos = *ProdutoLookup()->cdsProduto;
        if (!produtos.Active())
            produtos.Open();
        // An id that is not found can come back as an invalid or a null variant. Both end as an
        // empty name, so the field is cleared and does not keep the name of the previous product.
        const QVariant v = produtos.Lookup(u"ID"_s, OPERACAO_PROPRIA_ID->AsString(), u"NOME"_s);
        nome = v.isValid() && !v.isNull() ? v.toString() : QString();
    }
    // Writes without firing field events, so filling in a derived name does not set off further
    // handlers. An empty name is stored as null and not as an empty text.
    TDataSetHelper::DefinirValorSemEventos({OPERACAO_PROPRIA_NOME}, nome.isEmpty() ? QVariant() : QVariant(nome));
}

TDmProduto* TDmBaseVendaClient::ProdutoLookup()
{
    // Obtained on first use and kept, so a sale that needs no product lookup never creates one.
    // Callers should go through this method, as FProdutoLookup is null until then.
    if (!FProdutoLookup)
        FProdutoLookup = GetLookup().Obter<TDmProduto>();
    return FProdutoLookup;
}

TDmMoedaClient* TDmBaseVendaClient::MoedaLookup()
{
    // Same lazy pattern as ProdutoLookup, for the currencies.
    if (!FMoedaLookup)
        FMoedaLookup = GetLookup().Obter<TDmMoedaClient>();
    return FMoedaLookup;
}

// --- the line's period from its segments --------------------------------------------------------------

void TDmBaseVendaClient::AtualizarPeriodoPorTrechos()
{
    // The first line of a sale, still being inserted, is a line too.
    if (!cdsVendasProdutos->Active() || (cdsVendasProdutos->IsEmpty() && cdsVendasProdutos->State() != TDataSetState::dsInsert))
        return;
    // A line already being edited or inserted is left in that state, since calling Edit again is
    // not needed. Nothing is posted here: the line stays in edit with its new dates, and whoever
    // started the change decides whether to post or cancel.
    if (cdsVendasProdutos->State() != TDataSetState::dsEdit && cdsVendasProdutos->State() != TDataSetState::dsInsert)
        cdsVendasProdutos->Edit();
    // The period runs from the earliest departure to the latest arrival among the segments,
    // whatever order they were typed in.
    TQueryDataSet& trechos = *FTrechoAereo->cds;
    if (trechos.Active() && !trechos.IsEmpty()) {
        // A later wall-clock day is a later instant: the days are read first (no local time
        // built), then only the segments on the first and on the last day as date-times.
        TField& saidaTrecho = *FTrechoAereo->SAIDA;
        TField& chegadaTrecho = *FTrechoAereo->CHEGADA;
        // The rows on those days are noted in the same walk and read in place afterwards.
        QDate primeiroDia, ultimoDia;
        std::vector<int> noPrimeiro, noUltimo;
        // Keeps the rows that fall on the earliest departure day and on the latest arrival day
        // seen so far. With departures on the 10th, 8th and 8th, row 0 sets the 10th, row 1 is
        // earlier and replaces it, and row 2 ties with it, leaving rows 1 and 2. The times are
        // compared later, among those rows alone.
        const auto anotar = [&](int linha, const QDate& saidaDia, const QDate& chegadaDia) {
            // The comparison includes equality so that rows on the same day are kept together;
            // with a strict one a later row with an earlier hour would be lost. A segment without
            // a departure day is ignored here but can still count for the arrival.
            if (saidaDia.isValid() && (!primeiroDia.isValid() || saidaDia <= primeiroDia)) {
                // A strictly earlier day makes the rows gathered so far useless, while a tie keeps
                // them.
                if (saidaDia != primeiroDia)
                    noPrimeiro.clear();
                primeiroDia = saidaDia;
                noPrimeiro.push_back(linha);
            }
            // The mirror image for arrivals: a later day replaces the list, an equal day adds to
            // it. Arrivals on the 8th, 9th and 9th leave rows 1 and 2.
            if (chegadaDia.isValid() && (!ultimoDia.isValid() || chegadaDia >= ultimoDia)) {
                if (chegadaDia != ultimoDia)
                    noUltimo.clear();
                ultimoDia = chegadaDia;
                noUltimo.push_back(linha);
            }
        };
        // A dataset at rest is read row by row in place, without scrolling through it; while one
        // is edited, or where the rows cannot be read so, the cursor walks them.
        bool lido = trechos.State() == TDataSetState::dsBrowse;
        // Stops at the first row that cannot be read in place. lido is then false, and the cursor
        // walk below starts over from the first row.
        for (int linha = 0, n = trechos.RecordCount(); lido && linha < n; ++linha) {
            // The current row is read through the fields and the others by their index. An empty
            // optional means that the value could not be read this way; a null date is something
            // else, an invalid QDate that counts as read and that anotar ignores.
            const bool atual = linha == trechos.currentRow();
            const std::optional<QDate> s = atual ? saidaTrecho.AsDate() : trechos.dateAt(linha, saidaTrecho);
            const std::optional<QDate> c = atual ? chegadaTrecho.AsDate() : trechos.dateAt(linha, chegadaTrecho);
            if (!s || !c)
                lido = false;
            else
                anotar(linha, *s, *c);
        }
        // The first walk may have stopped halfway, so its partial result is thrown away. Otherwise
        // rows noted before the stop would be noted twice, and a day found then would mix with the
        // new walk.
        if (!lido) {
            primeiroDia = ultimoDia = QDate();
            noPrimeiro.clear();
            noUltimo.clear();
            TDataSetHelper::ForEach(trechos, [&] {
                // Takes the index of the row under the cursor, because the rows are read again by
                // index below, after the walk has ended.
                anotar(trechos.currentRow(), saidaTrecho.AsDate(), chegadaTrecho.AsDate());
            });
        }
        // As AsDateTime reads the value.
        const auto dataHora = [&trechos](int linha, const TField& campo) {
            // Reads by row index, so the cursor of the segments does not move while the hours are
            // compared.
            const QVariant v = trechos.valueAt(linha, campo);
            // A null becomes an invalid QDateTime, which the two loops below skip.
            if (isNullValue(v))
                return QDateTime();
            // A value holding just a date counts as the start of that day, so on a tie it comes
            // before a segment with an hour later that day.
            if (v.metaType().id() == QMetaType::QDate)
                return v.toDate().startOfDay();
            // A bare time needs some day to become a date-time. 30 December 1899 is day zero of
            // the TDateTime scale, the day such a value carries there.
            if (v.metaType().id() == QMetaType::QTime)
                return QDateTime(QDate(1899, 12, 30), v.toTime());
            return v.toDateTime();
        };
        QDateTime saida, chegada;
        // Picks the earliest departure among the rows of the first day. With 14:30 and 06:15 on
        // the 8th, the first sets 14:30 and the second replaces it, so the line starts at 06:15.
        for (const int linha : noPrimeiro)
            if (const QDateTime s = dataHora(linha, saidaTrecho); s.isValid() && (!saida.isValid() || s < saida))
                saida = s;
        // Picks the latest arrival among the rows of the last day: 09:40 and 22:05 give 22:05.
        for (const int linha : noUltimo)
            if (const QDateTime c = dataHora(linha, chegadaTrecho); c.isValid() && (!chegada.isValid() || c > chegada))
                chegada = c;
        VP_DATA_INICIO->setAsDate(saida.date());
        VP_HORA_INICIO->setAsTime(saida.time());
        // Arrival may be missing on every segment. Date and time of the end are then cleared
        // together, so the line does not keep an end from segments that have since changed.
        if (chegada.isValid()) {
            VP_DATA_FIM->setAsDate(chegada.date());
            VP_HORA_FIM->setAsTime(chegada.time());
        } else {
            VP_DATA_FIM->setValue(QVariant());
            VP_HORA_FIM->setValue(QVariant());
        }
    } else {
        // With no segments left, or with their dataset closed, the line has no period to derive
        // and the four fields become null, including dates entered by hand.
        for (TField* f : {VP_DATA_INICIO, VP_HORA_INICIO, VP_DATA_FIM, VP_HORA_FIM})
            f->setValue(QVariant());
    }
    // Runs last, once the four fields have their new values, and also when they were cleared. The
    // handler is optional, and it finds the line still in edit or insert.
    if (OnPeriodoAtualizado)
        OnPeriodoAtualizado();
}

// --- opening and saving -----------------------------------------------------------------------------------

void TDmBaseVendaClient::NovaVenda()
{
    // The datasets that make up an empty sale, masters before their details. Both paths below go
    // over this same list, so a dataset added to it is covered by either one.
    const QList<TQueryDataSet*> conjuntos{cdsVendas, cdsVendasProdutos, FProduto->FPassageiro->cds, FTrechoAereo->cds,
                                          FItensCliente->cds, FItensFornecedor->cds, FDadosPagamento->cds};
    // An import starts one sale after another: the datasets of the sale before, opened empty and
    // taken whole, are emptied rather than built again (reopening binds every field anew).
    // Anything fetched, open beside them or pending takes the full path.
    const auto soEsvaziar = [&] {
        // Decides whether emptying is enough. Each dataset must be open, have been opened empty,
        // be at rest in browse state and have no pending change; the first that fails any of these
        // sends the whole set to the full path.
        for (TQueryDataSet* ds : conjuntos) {
            if (!ds->Active() || !ds->OpenedEmpty() || ds->State() != TDataSetState::dsBrowse ||
                ds->ChangeCount() > 0)
                return false;
            // Also looks at the details hanging on these datasets. An open one outside the list,
            // such as attachments joined by AbrirAnexos, would not be emptied below and could keep
            // rows of the previous sale.
            for (TQueryDataSet* d : ds->Details())
                if (d->Active() && !conjuntos.contains(d))
                    return false;
        }
        return true;
    };
    // Outside an import the datasets are reopened even when emptying would do. The import test
    // comes first, so the check is not run at all for a sale started by hand.
    if (Importando() && soEsvaziar()) {
        for (TQueryDataSet* ds : conjuntos)
            ds->EmptyDataSet();
    } else {
        // Close discards whatever was loaded or pending without asking, so a caller that wants to
        // keep changes has to save them before calling NovaVenda.
        for (TQueryDataSet* ds : conjuntos) {
            ds->Close();
            ds->OpenEmpty();
        }
    }
    // Set after either path, so that each line shows under its own sale and each passenger,
    // segment or item under its own line.
    cdsVendas->setFilterDetails(true);
    cdsVendasProdutos->setFilterDetails(true);
}

bool TDmBaseVendaClient::AbrirVenda(const QString& VendaID)
{
    // If no sale has this key the method returns false at once, before touching the lines, the
    // payment record or the titles.
    if (!cdsVendas->TryGetRecordByPK(VendaID))
        return false;
    // The lines have to be loaded before their own details, since passengers, segments and items
    // are fetched by the keys of the lines.
    cdsVendas->FetchAllDetails(true);
    cdsVendasProdutos->FetchAllDetails(true);
    // Payments already made are not loaded into this dataset: it takes new payments typed on the
    // sale, so it starts empty for each sale opened.
    FDadosPagamento->cds->Close();
    FDadosPagamento->cds->OpenEmpty();
    ConfigurarCamposAdicionais();
    return true;
}

void TDmBaseVendaClient::AbrirAnexos()
{
    TQueryDataSet* d = FAnexos->cds;
    // Links the attachments to the sale on the first call alone. The test keeps later calls from
    // adding the same detail twice.
    if (d->Master() != cdsVendas)
        cdsVendas->AddDetail(d, FAnexos->VENDA_ID);
    // An open dataset is left untouched, so attachments added and not yet saved are not lost when
    // the tab is opened again.
    if (d->Active())
        return;
    // A sale still being inserted, or no sale at all, has nothing on the server to fetch, so the
    // dataset opens empty and can take new rows at once. Otherwise the rows of the current sale
    // are fetched.
    if (cdsVendas->State() == TDataSetState::dsInsert || cdsVendas->IsEmpty())
        d->OpenEmpty();
    else
        cdsVendas->FetchDetail(d);
}

void TDmBaseVendaClient::AbrirComissoes()
{
    // Works like AbrirAnexos: link once, keep an open dataset as it is, open empty for a new sale
    // and fetch for an existing one.
    TQueryDataSet* d = FComissao->cdsVendasComissao;
    if (d->Master() != cdsVendas)
        cdsVendas->AddDetail(d, FComissao->VENDAS_ID);
    if (d->Active())
        return;
    // The same case split as for attachments: without a saved sale there are no stored commissions
    // to fetch.
    if (cdsVendas->State() == TDataSetState::dsInsert || cdsVendas->IsEmpty())
        d->OpenEmpty();
    else
        cdsVendas->FetchDetail(d);
}

int TDmBaseVendaClient::ApplyUpdates()
{
    // Ends any edit in progress on the sale, and below on the lines, so that the checks and the
    // save see the values just typed and not a row still in the editor.
    cdsVendas->CheckBrowseMode();
    if (cdsVendasProdutos->Active())
        cdsVendasProdutos->CheckBrowseMode();
    // Without a sale there is nothing to check (every change was discarded).
    if (cdsVendas->Active() && !cdsVendas->IsEmpty()) {
        // No result of these two checks is looked at here, so only an exception from them can stop
        // the save. They come before anything is sent, and a refused sale leaves the server as it
        // was.
        ValidarVendaComProdutoAdicionado();
        ValidarGravacaoVenda();
    }
    // Ships and packages typed on the lines that could not be saved then go first.
    for (TCustomDM* registro : {static_cast<TCustomDM*>(LookupRegistrado<TDmNavio>()),
                                static_cast<TCustomDM*>(LookupRegistrado<TDmPacote>())})
        if (registro)
            for (TQueryDataSet* ds : registro->QueryDataSets())
                if (ds->Active() && ds->ChangeCount() > 0)
                    ds->ApplyUpdates(0);
    // Airports still pending must be stored before the segments that refer to them. When that
    // fails the method returns 1, which callers read as an error count, and the sale is not sent,
    // though ships and packages from the loop above may already be saved.
    if (!FTrechoAereo->AplicarAeroportosPendentes())
        return 1;
    // The keys of what the server will stamp, taken before the save merges the changes.
    TReleituraServidor releitura;
    // Lists, for each dataset, the fields whose values the server sets on saving. A new column of
    // that kind has to be added here, or the screen keeps showing the old value until the sale is
    // opened again.
    releitura.Anotar(*cdsVendas, {NUMERO, ATUALIZADO_EM, CADASTRADO_EM, CADASTRADO_POR, CADASTRADO_POR_NOME});
    releitura.Anotar(*cdsVendasProdutos, {VP_ATUALIZADO_EM});
    releitura.Anotar(*FProduto->FPassageiro->cds, {&FProduto->FPassageiro->cds->FieldByName(u"ATUALIZADO_EM"_s)});
    releitura.Anotar(*FItensCliente->cds, {FItensCliente->ATUALIZADO_EM});
    releitura.Anotar(*FItensFornecedor->cds, {FItensFornecedor->ATUALIZADO_EM});

    // Any non-zero count goes straight back to the caller: no link is updated and nothing is
    // reread, because the rows may not have been saved.
    const int erros = AplicarAlteracoes();
    if (erros != 0)
        return erros;
    // The lines are tested again because a successful save can close them, through
    // FFecharLinhasAposGravar in the AfterApplyAllDetails handler. The callback is optional too,
    // and it runs after the save so that it refers to stored records.
    if (cdsVendasProdutos->Active() && OnAtualizarVinculoZinvoAPI) {
        // Both fields are looked up once before the loop; the same field objects give the values
        // of whichever line the loop stands on. Lines with a null ZINVO_API_VENDA_ID have nothing
        // to link and are passed over.
        TField& integracao = cdsVendasProdutos->FieldByName(u"INTEGRACAO_ID"_s);
        TField& vendaAPI = cdsVendasProdutos->FieldByName(u"ZINVO_API_VENDA_ID"_s);
        forEachLinhaDaVenda([&] {
            if (!vendaAPI.IsNull())
                OnAtualizarVinculoZinvoAPI(integracao.AsString(), ID->AsString(), vendaAPI.AsString());
        });
    }
    // Each dataset asks once for the values the server gave its saved rows.
    releitura.Reler();
    return 0;
}
