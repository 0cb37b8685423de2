/*
 * Holds the Portuguese texts shown for the sale datasets: one label table per dataset and a set of
 * functions that turn stored codes into words. The tables are fixed arrays private to this unit
 * and are handed out as spans, so callers read them in place without copying. The functions read
 * no state besides their argument. Those that take a status, situation, receipt or destination
 * give an empty text for a value they don't know, while the payment form is used directly as an
 * array position and has to be a valid one.
 */
#include "sales/VendaConsts.h"

using namespace Qt::StringLiterals;

namespace {

// Pairs of column name and label for the sale's header. Labels are not unique: PAGANTE_ID and
// PAGANTE_NOME are both "Pagante", and EMPRESA_ID and LOJA_NOME both "Empresa", so a column can't
// be found from its label. Some entries, such as SOLICITANTE_ID, PROMOTOR_ID and
// PROCESSANDO_VALORES, simply repeat the column name as their label. FEE_AGENCIA and TAXA_SERVICO
// are two different service fees, told apart on screen only by "Oculta" and "Destacada".
const TRotuloCampo tabRotulosVendas[] = {
    {"ID", "ID"},
    {"VENDEDOR_ID", "Vendedor"},
    {"PAGANTE_ID", "Pagante"},
    {"NUMERO", "Número"},
    {"DATA_VENDA", "Data Venda"},
    {"DATA_EMBARQUE", "Data Embarque"},
    {"DATA_RETORNO", "Data Retorno"},
    {"LOJA_NOME", "Empresa"},
    {"VENDEDOR_NOME", "Vendedor"},
    {"PAGANTE_NOME", "Pagante"},
    {"TOTAL_PRODUTOS", "Total Produtos"},
    {"ABATIMENTOS", "Abatimentos"},
    {"TOTAL_TAXAS", "Total Taxas"},
    {"TAXA_DU", "Taxa DU"},
    {"TAXA_RAV", "Taxa RAV"},
    {"COMISSAO_AGENCIA", "Comissão Agência"},
    {"VALOR_OVER", "Over"},
    {"COMISSAO_INTERMEDIARIO", "Comissão Intermediário"},
    {"OVER_INTERMEDIARIO", "Over Intermediário"},
    {"TAXA_SERVICO", "Taxa de Serviço Destacada"},
    {"VALOR_FINAL", "Valor Final"},
    {"OBSERVACOES", "Observações"},
    {"OBS_FINANCEIRO", "Obs. Financeiro"},
    {"SITUACAO", "Situação"},
    {"EMPRESA_ID", "Empresa"},
    {"RECIBO_IMPRESSO", "Recibo Impresso"},
    {"SOLICITANTE_ID", "SOLICITANTE_ID"},
    {"SOLICITANTE", "Solicitante"},
    {"INTERMEDIARIO_ID", "INTERMEDIARIO_ID"},
    {"INTERMEDIARIO", "Intermediário"},
    {"PROMOTOR_ID", "PROMOTOR_ID"},
    {"PROMOTOR", "Promotor"},
    {"FEE_AGENCIA", "Taxa de Serviço Oculta"},
    {"ATUALIZADO_EM", "Atualizado Em"},
    {"RECEITAS", "Receitas"},
    {"FATURAMENTO", "Faturamento"},
    {"APROVADOR_ID", "APROVADOR_ID"},
    {"APROVADOR", "Aprovador"},
    {"TOTAL_DESCONTO", "Total Desconto"},
    {"RETENCAO_ISS", "Retenção ISS"},
    {"SALDO", "Saldo"},
    {"PAGANTE_EMAIL", "PAGANTE_EMAIL"},
    {"OPERACAO_PROPRIA_ID", "OPERACAO_PROPRIA_ID"},
    {"OPERACAO_PROPRIA_NOME", "Operação Própria"},
    {"PASSAGEIROS", "Passageiros"},
    {"CAMPOS_ADICIONAIS", "Campos Adicionais"},
    {"CADASTRADO_EM", "Cadastrado em"},
    {"CADASTRADO_POR", "Cadastrado por"},
    {"CADASTRADO_POR_NOME", "Cadastrado por"},
    {"PROCESSANDO_VALORES", "PROCESSANDO_VALORES"},
};

// The same kind of pairs for the product lines, where several columns share a label: FORNECEDOR,
// FORNECEDOR_ID and FORNECIMENTO_ID all read "Fornecedor". The withheld taxes form a grid: IR,
// CSLL, PIS and COFINS, each over the value, the boarding fee, the DU/RAV fee and the service fee,
// with one amount and one percentage column per pair, 32 entries in all. A tax or a base added to
// the grid needs both kinds of column. TAXA_CC_DU and TAXA_CC_RAV have no "_MOEDA_ORIGEM" entry,
// unlike the other DU and RAV fee columns.
const TRotuloCampo tabRotulosVendasProdutos[] = {
    {"VENDAS_PRODUTOS_ID", "VENDAS_PRODUTOS_ID"},
    {"VENDAS_ID", "VENDAS_ID"},
    {"PRODUTO_ID", "Produto"},
    {"DATA_INICIO", "Data Início"},
    {"DATA_FIM", "Data Fim"},
    {"HORA_INICIO", "Hora Início"},
    {"HORA_FIM", "Hora Fim"},
    {"DIARIAS", "Diárias"},
    {"PERCENTUAL_COMISSAO", "% Comissão"},
    {"PERCENTUAL_OVER", "% Over"},
    {"ADICIONAL2", "ADICIONAL2"},
    {"ADICIONAL1", "ADICIONAL1"},
    {"DOCUMENTO", "Documento"},
    {"NUMERO_CABINE", "Número Cabine"},
    {"PORTO_SAIDA", "Porto Saída"},
    {"PORTO_CHEGADA", "Porto Chegada"},
    {"NOME_NAVIO", "Nome Navio"},
    {"PRODUTO", "Produto"},
    {"FORNECEDOR", "Fornecedor"},
    {"REPRESENTANTE", "Representante"},
    {"VALOR_COMISSAO", "Valor Comissão"},
    {"VALOR_OVER", "Valor Over"},
    {"QUANTIDADE", "Quantidade"},
    {"OVER_SOBRE", "Over sobre"},
    {"FORNECIMENTO_ID", "Fornecedor"},
    {"REPRESENTACAO_ID", "Representante"},
    {"VALOR_UNITARIO", "Valor Unitário"},
    {"TAXAS_UNITARIO", "Taxas Unitário"},
    {"CATEGORIA_VEICULO", "Categoria Veículo"},
    {"LOCAL_RETIRADA", "Local de Retirada"},
    {"LOCAL_DEVOLUCAO", "Local de Devolução"},
    {"TIPO_ACOMODACAO", "Tipo de Acomodação"},
    {"REGIME", "Regime"},
    {"CATEGORIA_QUARTO", "Categoria Quarto"},
    {"TIPO_CABINE", "Tipo de Cabine"},
    {"DESTINO_NAVIO", "Destino Navio"},
    {"MOEDA_ORIGEM", "Moeda Origem"},
    {"CAMBIO_OPERADORA", "Câmbio Operadora"},
    {"NOME_PACOTE", "Nome do Pacote"},
    {"TRANSPORTE", "Transporte"},
    {"DESTINO", "Destino"},
    {"DESCRICAO", "Serviços Inclusos"},
    {"TIPO", "TIPO"},
    {"PASSAGEIROS", "PASSAGEIROS"},
    {"DATA_EMISSAO", "Data de Emissão"},
    {"REPRESENTANTE_ID", "Representante"},
    {"DATA_CANCELAMENTO", "Data Cancelamento"},
    {"FORNECEDOR_ID", "Fornecedor"},
    {"TOTAL_PRODUTOS", "Total Produtos"},
    {"FEE_AGENCIA", "Taxa de Serviço Oculta"},
    {"ABATIMENTOS", "Abatimentos"},
    {"TOTAL_CLIENTE", "Total Cliente"},
    {"TOTAL_TAXAS", "Total Taxas"},
    {"TAXA_DU", "Taxa DU"},
    {"TAXA_CC_DU", "Taxa CC DU"},
    {"TAXA_RAV", "Taxa RAV"},
    {"TAXA_CC_RAV", "Taxa CC RAV"},
    {"TAXA_SERVICO", "Taxa de Serviço Destacada"},
    {"DESCONTO", "Desconto"},
    {"VALOR_TOTAL", "Valor Total"},
    {"TOTAL_PRODUTOS_MOEDA_ORIGEM", "Total Produtos Moeda Origem"},
    {"FEE_AGENCIA_MOEDA_ORIGEM", "Taxa de Serviço Oculta Moeda Origem"},
    {"ABATIMENTOS_MOEDA_ORIGEM", "Abatimentos Moeda Origem"},
    {"TOTAL_CLIENTE_MOEDA_ORIGEM", "Total Cliente Moeda Origem"},
    {"TOTAL_TAXAS_MOEDA_ORIGEM", "Total Taxas Moeda Origem"},
    {"TAXA_DU_MOEDA_ORIGEM", "Taxa DU Moeda Origem"},
    {"TAXA_RAV_MOEDA_ORIGEM", "Taxa RAV Moeda Origem"},
    {"TAXA_SERVICO_MOEDA_ORIGEM", "Taxa Serviço Moeda Origem"},
    {"DESCONTO_MOEDA_ORIGEM", "Desconto Moeda Origem"},
    {"VALOR_TOTAL_MOEDA_ORIGEM", "Valor Total Moeda Origem"},
    {"CATEGORIA_CABINE", "Categoria Cabine"},
    {"ATUALIZADO_EM", "Atualizado Em"},
    {"MOEDA_VENDA", "Moeda Venda"},
    {"DATA_VENCIMENTO", "Data Vencimento da Reserva"},
    {"IMPORTADO_EM", "Importado Em"},
    {"PERCENTUAL_COMISSAO_INTERMED", "% Comissão Intermediário"},
    {"PERCENTUAL_OVER_INTERMEDIARIO", "% Over Intermediário"},
    {"OVER_SOBRE_INTERMEDIARIO", "Over Sobre Intermediário"},
    {"VALOR_COMISSAO_INTERMEDIARIO", "Comissão Intermediário"},
    {"VALOR_OVER_INTERMEDIARIO", "Over Intermediário"},
    {"OBSERVACOES", "Observações"},
    {"RECEITAS", "Receitas"},
    {"FATURAMENTO", "Faturamento"},
    {"NUMERO_EXTERNO", "NUMERO_EXTERNO"},
    {"RETENCAO_SOBRE_VALOR", "Retenção sobre Valor"},
    {"RETENCAO_SOBRE_TX_SERVICO", "Retenção sobre Taxa de Serviço"},
    {"RETENCAO_SOBRE_TX_DURAV", "Retenção sobre Taxa DU/RAV"},
    {"RETENCAO_SOBRE_TX_EMBARQUE", "Retenção sobre Taxa de Embarque"},
    {"IR_VALOR", "IR sobre Valor"},
    {"PERCENTUAL_IR_VALOR", "Percentual de IR sobre Valor"},
    {"CSLL_VALOR", "CSLL sobre Valor"},
    {"PERCENTUAL_CSLL_VALOR", "Percentual de CSLL sobre Valor"},
    {"PIS_VALOR", "PIS sobre Valor"},
    {"PERCENTUAL_PIS_VALOR", "Percentual de PIS sobre Valor"},
    {"COFINS_VALOR", "COFINS sobre Valor"},
    {"PERCENTUAL_COFINS_VALOR", "Percentual de COFINS sobre Valor"},
    {"IR_TX_EMBARQUE", "IR sobre Taxa de Embarque"},
    {"PERCENTUAL_IR_TX_EMBARQUE", "Percentual de IR sobre Taxa de Embarque"},
    {"CSLL_TX_EMBARQUE", "CSLL sobre Taxa de Embarque"},
    {"PERCENTUAL_CSLL_TX_EMBARQUE", "Percentual de CSLL sobre Taxa de Embarque"},
    {"PIS_TX_EMBARQUE", "PIS sobre Taxa de Embarque"},
    {"PERCENTUAL_PIS_TX_EMBARQUE", "Percentual de PIS sobre Taxa de Embarque"},
    {"COFINS_TX_EMBARQUE", "COFINS sobre Taxa de Embarque"},
    {"PERCENTUAL_COFINS_TX_EMBARQUE", "Percentual de COFINS sobre Taxa de Embarque"},
    {"IR_TX_DURAV", "IR sobre Taxa DU/RAV"},
    {"PERCENTUAL_IR_TX_DURAV", "Percentual de IR sobre Taxa DU/RAV"},
    {"CSLL_TX_DURAV", "CSLL sobre Taxa DU/RAV"},
    {"PERCENTUAL_CSLL_TX_DURAV", "Percentual de CSLL sobre Taxa DU/RAV"},
    {"PIS_TX_DURAV", "PIS sobre Taxa DU/RAV"},
    {"PERCENTUAL_PIS_TX_DURAV", "Percentual de PIS sobre Taxa DU/RAV"},
    {"COFINS_TX_DURAV", "COFINS sobre Taxa DU/RAV"},
    {"PERCENTUAL_COFINS_TX_DURAV", "Percentual de COFINS sobre Taxa DU/RAV"},
    {"IR_TX_SERVICO", "IR sobre Taxa de Serviço"},
    {"PERCENTUAL_IR_TX_SERVICO", "Percentual de IR sobre Taxa de Serviço"},
    {"CSLL_TX_SERVICO", "CSLL sobre Taxa de Serviço"},
    {"PERCENTUAL_CSLL_TX_SERVICO", "Percentual de CSLL sobre Taxa de Serviço"},
    {"PIS_TX_SERVICO", "PIS sobre Taxa de Serviço"},
    {"PERCENTUAL_PIS_TX_SERVICO", "Percentual de PIS sobre Taxa de Serviço"},
    {"COFINS_TX_SERVICO", "COFINS sobre Taxa de Serviço"},
    {"PERCENTUAL_COFINS_TX_SERVICO", "Percentual de COFINS sobre Taxa de Serviço"},
    {"PERCENTUAL_SOBRE_VALOR", "Percentual sobre Valor"},
    {"PERCENTUAL_SOBRE_TX_SERVICO", "Percentual sobre Taxa de Serviço"},
    {"PERCENTUAL_SOBRE_TX_DURAV", "Percentual sobre Taxa DU/RAV"},
    {"PERCENTUAL_SOBRE_TX_EMBARQUE", "Percentual sobre Taxa de Embarque"},
    {"DESCONTO_TAXA_DU", "Desconto Taxa DU"},
    {"DESCONTO_TAXA_RAV", "Desconto Taxa RAV"},
    {"TOTAL_DESCONTO", "Total Desconto"},
    {"TOTAL_DESCONTO_MOEDA_ORIGEM", "Total Desconto Moeda Origem"},
    {"DESCONTO_TAXA_DU_MOEDA_ORIGEM", "Desconto Taxa DU Moeda Origem"},
    {"DESCONTO_TAXA_RAV_MOEDA_ORIGEM", "Desconto Taxa RAV Moeda Origem"},
    {"PERCENTUAL_RETENCAO_ISS", "Percentual Retenção ISS"},
    {"RETENCAO_ISS", "Retenção ISS"},
    {"RETENCAO_ISS_MOEDA_ORIGEM", "Retenção ISS Moeda Origem"},
    {"NOTAS_FISCAIS_ID", "NOTAS_FISCAIS_ID"},
    {"CALCULAR_COMISSAO", "Calcular Comissão"},
    {"STATUS", "Status"},
    {"REEMBOLSO_CLIENTE", "Reembolso ao Cliente"},
    {"REEMBOLSO_FORNECEDOR", "Reembolso do Fornecedor"},
    {"PASSAGEIRO_CANCELADO", "Passageiro Cancelado"},
    {"IMPORTADO_CVC", "Importado CVC"},
    {"EXCLUIR_SALDO_FORNECEDOR", "Excluir os itens a faturar em aberto para o fornecedor"},
    {"MULTA_FORNECEDOR", "Multa Fornecedor"},
    {"SALDO_EXCLUIDO", "Saldo Excluído"},
    {"TAXA_CARTAO_AGENCIA", "Taxa Cartão Agência"},
};

// Passenger columns. The eleven amounts from VALOR to VALOR_TOTAL are followed by their
// "_MOEDA_ORIGEM" twins in the same order, and each twin's label is the first label with "Moeda
// Origem" added; keeping that pairing makes a missing twin easy to spot. TAXA1 and TAXA2 are told
// apart only by the labels "Taxa" and "Outras Taxas". DATA_CANCELAMENTO is the date by which the
// cancellation dialog decides whether a passenger is cancelled.
const TRotuloCampo tabRotulosPassageiros[] = {
    {"VENDAS_PRODUTOS_PASSAGEIROS_ID", "VENDAS_PRODUTOS_PASSAGEIROS_ID"},
    {"VENDAS_PRODUTOS_ID", "VENDAS_PRODUTOS_ID"},
    {"PESSOA_ID", "PESSOA_ID"},
    {"PASSAGEIRO_NOME", "Nome"},
    {"NOME_EMISSAO", "Nome Emissão"},
    {"RG", "RG"},
    {"DATA_NASCIMENTO", "Data Nascimento"},
    {"DOCUMENTO", "Documento"},
    {"CENTRO_CUSTO", "Centro de Custo"},
    {"VALOR", "Valor"},
    {"FEE_AGENCIA", "Taxa de Serviço Oculta"},
    {"VALOR_CLIENTE", "Valor Cliente"},
    {"TAXA1", "Taxa"},
    {"TAXA2", "Outras Taxas"},
    {"TOTAL_TAXAS", "Total Taxas"},
    {"TAXA_DU", "Taxa DU"},
    {"DESCONTO_TAXA_DU", "Desconto Taxa DU"},
    {"TAXA_RAV", "Taxa RAV"},
    {"DESCONTO_TAXA_RAV", "Desconto Taxa RAV"},
    {"VALOR_TOTAL", "Valor Total"},
    {"VALOR_MOEDA_ORIGEM", "Valor Moeda Origem"},
    {"FEE_AGENCIA_MOEDA_ORIGEM", "Taxa de Serviço Oculta Moeda Origem"},
    {"VALOR_CLIENTE_MOEDA_ORIGEM", "Valor Cliente Moeda Origem"},
    {"TAXA1_MOEDA_ORIGEM", "Taxa Moeda Origem"},
    {"TAXA2_MOEDA_ORIGEM", "Outras Taxas Moeda Origem"},
    {"TOTAL_TAXAS_MOEDA_ORIGEM", "Total Taxas Moeda Origem"},
    {"TAXA_DU_MOEDA_ORIGEM", "Taxa DU Moeda Origem"},
    {"DESCONTO_TAXA_DU_MOEDA_ORIGEM", "Desconto Taxa DU Moeda Origem"},
    {"TAXA_RAV_MOEDA_ORIGEM", "Taxa RAV Moeda Origem"},
    {"DESCONTO_TAXA_RAV_MOEDA_ORIGEM", "Desconto Taxa RAV Moeda Origem"},
    {"VALOR_TOTAL_MOEDA_ORIGEM", "Valor Total Moeda Origem"},
    {"ATUALIZADO_EM", "Atualizado Em"},
    {"SEXO", "Sexo"},
    {"LOCAL_NASCIMENTO", "LOCAL_NASCIMENTO"},
    {"NUMERO_PASSAPORTE", "Número Passaporte"},
    {"ASSENTO", "Assento"},
    {"DATA_CANCELAMENTO", "Data Cancelamento"},
};

// Flight segment columns. Origin and destination each come in three columns, the plain one, the
// airport and the place, so their labels are kept distinct to tell them apart side by side.
const TRotuloCampo tabRotulosTrechoAereo[] = {
    {"TRECHO_AEREO_ID", "TRECHO_AEREO_ID"},
    {"VENDAS_PRODUTOS_ID", "VENDAS_PRODUTOS_ID"},
    {"ORIGEM", "Origem"},
    {"DESTINO", "Destino"},
    {"SAIDA", "Saída"},
    {"CHEGADA", "Chegada"},
    {"CODIGO_CIA_AEREA", "Cia Aérea"},
    {"VOO_NUMERO", "Voo"},
    {"CLASSE", "Classe"},
    {"AEROPORTO_ORIGEM", "Aeroporto Origem"},
    {"LOCAL_ORIGEM", "Local Origem"},
    {"AEROPORTO_DESTINO", "Aeroporto Destino"},
    {"LOCAL_DESTINO", "Local Destino"},
};

// "Nome" is the one column name here in mixed case, and a case-sensitive lookup has to use exactly
// that spelling. CADASTRADO_POR_NOME gets a label of its own in this table, whereas the sale's
// table gives it the same one as CADASTRADO_POR.
const TRotuloCampo tabRotulosVendedores[] = {
    {"VENDEDOR_ID", "VENDEDOR_ID"}, {"Nome", "Vendedor"}, {"ATIVO", "Ativo"}, {"CADASTRADO_EM", "Cadastrado em"},
    {"CADASTRADO_POR", "Cadastrado por"}, {"CADASTRADO_POR_NOME", "Cadastrado por nome"},
};

} // namespace

QString DescricaoFormaPagamentoVenda(TFormaPagamentoVenda Forma)
{
    // The position of a text is the numeric value of its payment form: 0 is "Cartão de Crédito
    // Fornecedor", 3 is "Dinheiro", 15 is "Gerar Conta a Pagar". Reordering the enumeration
    // therefore means reordering this list as well. A text beyond the declared size doesn't
    // compile, but one too few does, and leaves an empty text at the end. "Faturar" stands at both
    // 5 and 14, so a form can't be recovered from its text. The array is built once, on the first
    // call.
    static const std::array<QString, QuantidadeFormasPagamentoVenda> descricoes = {
        u"Cartão de Crédito Fornecedor"_s, u"Outros Fornecedor"_s, u"Cheque Fornecedor"_s, u"Dinheiro"_s, u"Cheque"_s,
        u"Faturar"_s, u"Retido pelo Intermediário"_s, u"Boleto"_s, u"Depósito em Conta"_s, u"Reembolso"_s,
        u"Cartão de Crédito/Débito"_s, u"Outros"_s, u"Crédito na Agência"_s, u"Crédito no Fornecedor"_s, u"Faturar"_s,
        u"Gerar Conta a Pagar"_s,
    };
    // The index isn't checked, so Forma must be one of the declared forms; a number read from
    // storage has to be checked before it is cast to the enumeration.
    return descricoes[size_t(Forma)];
}

QString DescricaoVendasProdutosDestino(TVendasProdutosDestino Destino)
{
    // Without a default branch, compilers that warn about unhandled enumerators can point here
    // when a destination is added.
    switch (Destino) {
    case TVendasProdutosDestino::vpdNacional: return u"Nacional"_s;
    case TVendasProdutosDestino::vpdInternacional: return u"Internacional"_s;
    case TVendasProdutosDestino::vpdNavio: return u"Navio"_s;
    }
    // Reached only by a number cast to the enumeration that matches none of its cases.
    return {};
}

QString DescricaoStatusProduto(int Status)
{
    // Status is a plain int, not an enumeration, so the compiler can't tell when a new status
    // constant has no text here.
    switch (Status) {
    case VendaConsts::StatusProdutoAtivo: return u"Ativo"_s;
    case VendaConsts::StatusProdutoCancelado: return u"Cancelado"_s;
    case VendaConsts::StatusProdutoExcluido: return u"Excluído"_s;
    // An unknown status shows as blank instead of raising an error, so a grid can still draw the
    // row.
    default: return {};
    }
}

QString DescricaoSituacaoVenda(const QString& Situacao)
{
    // The comparison is exact and case-sensitive: a code with a trailing space or in another case
    // matches none of the three and falls through to the empty text. A caller with padded data has
    // to trim it first.
    if (Situacao == QLatin1String(VendaConsts::SituacaoAberta))
        return u"Aberta"_s;
    if (Situacao == QLatin1String(VendaConsts::SituacaoFechada))
        return u"Fechada"_s;
    if (Situacao == QLatin1String(VendaConsts::SituacaoExcluida))
        return u"Excluída"_s;
    return {};
}

QString DescricaoReciboImpresso(const QString& Recibo)
{
    // Both codes are tested explicitly instead of treating everything else as not printed, so an
    // unexpected value shows as blank and isn't passed off as "Não impresso".
    if (Recibo == QLatin1String(VendaConsts::ReciboImpresso))
        return u"Impresso"_s;
    if (Recibo == QLatin1String(VendaConsts::ReciboNaoImpresso))
        return u"Não impresso"_s;
    return {};
}

// Each span takes its length from the array itself, so a row added to a table is picked up without
// touching these functions. The arrays have static storage, so a caller may keep a span for as
// long as the program runs, but it can't change the entries through it.
std::span<const TRotuloCampo> RotulosVendas() { return tabRotulosVendas; }
std::span<const TRotuloCampo> RotulosVendasProdutos() { return tabRotulosVendasProdutos; }
std::span<const TRotuloCampo> RotulosPassageiros() { return tabRotulosPassageiros; }
std::span<const TRotuloCampo> RotulosTrechoAereo() { return tabRotulosTrechoAereo; }
std::span<const TRotuloCampo> RotulosVendedores() { return tabRotulosVendedores; }
