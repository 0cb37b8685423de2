/*
 * Supplies the fixed texts of accounts and billing accounts: stored type codes, captions, field
 * labels and document kinds. The label lists feed the data modules, which walk them while building
 * their fields and set a label wherever a field of that name exists. Each list is built on its
 * first use and then handed out by reference, so callers share one copy for the whole run.
 */
#include "finance/ContaConsts.h"

using namespace Qt::StringLiterals;

// These texts are what TIPO holds in saved records, and Tipo() and the Is... tests compare against
// them; changing one would leave existing accounts unrecognised.
QString ContaConsts::Codigo(TContaCobrancaTipo Tipo)
{
    switch (Tipo) {
    case TContaCobrancaTipo::ccCobreBem: return u"cobre_bem"_s;
    case TContaCobrancaTipo::ccZinvoBancos: return u"zinvo_bancos"_s;
    case TContaCobrancaTipo::ccPJBank: return u"pjbank"_s;
    }
    // Reached only by a value outside the enumeration, which gives an empty text.
    return {};
}

// Text for people: "CobreBem" here stands for the stored "cobre_bem", so the two must not be
// swapped when writing TIPO.
QString ContaConsts::Caption(TContaCobrancaTipo Tipo)
{
    switch (Tipo) {
    case TContaCobrancaTipo::ccCobreBem: return u"CobreBem"_s;
    case TContaCobrancaTipo::ccZinvoBancos: return u"Zinvo Bancos"_s;
    case TContaCobrancaTipo::ccPJBank: return u"PJBank"_s;
    }
    return {};
}

const QList<ContaConsts::TRotulo>& ContaConsts::RotulosConta()
{
    // An empty second text marks fields that keep their own name. Labels repeat, as "Titular" does
    // for TITULAR_NOME and TITULAR_RAZAO, so only the field name identifies an entry.
    static const QList<TRotulo> rotulos = {
        {u"CONTA_ID"_s, {}},
        {u"DESCRICAO"_s, u"Descrição"_s},
        {u"TITULAR_NOME"_s, u"Titular"_s},
        {u"AGENCIA"_s, u"Agência"_s},
        {u"NUMERO"_s, u"Número"_s},
        {u"DIGITO"_s, u"Dígito"_s},
        {u"TITULAR_ID"_s, {}},
        {u"BANCO_ID"_s, {}},
        {u"BANCO_NUMERO"_s, u"Banco Número"_s},
        {u"BANCO_NOME"_s, u"Banco"_s},
        {u"TITULAR_RAZAO"_s, u"Titular"_s},
        {u"ATIVA"_s, u"Ativa"_s},
        {u"VENCIMENTO_FATURA"_s, u"Vencimento Fatura"_s},
        {u"FECHAMENTO_FATURA"_s, u"Fechamento Fatura"_s},
        {u"TIPO"_s, u"Tipo"_s},
        {u"OPERADORA_CARTAO_ID"_s, {}},
        {u"OPERADORA_CARTAO"_s, u"Operadora Cartão"_s},
        {u"FECHAMENTO_CAIXA"_s, u"Fechamento Caixa"_s},
        {u"SALDO_INICIAL"_s, u"Saldo Inicial"_s},
        {u"MOEDA"_s, u"Moeda"_s},
        {u"MOEDA_DESCRICAO"_s, u"Moeda"_s},
        {u"AGENCIA_DIGITO"_s, u"Agência Dígito"_s},
        {u"EMPRESA_CARTAO_ID"_s, u"Empresa padrão do cartão de crédito"_s},
        {u"SEQUENCE"_s, {}},
        {u"PROXIMO_BOLETO"_s, u"Próximo Boleto"_s},
        {u"OPERACAO_CAIXA"_s, u"Operação"_s},
    };
    return rotulos;
}

// The names must match those TDmContaCobrancaClient creates. A misspelt one raises no error there:
// the entry is skipped and the field goes on showing its raw name.
const QList<ContaConsts::TRotulo>& ContaConsts::RotulosContaCobranca()
{
    // Built in a lambda because the numbered fields are added in loops; the result is then
    // constant, and the initialisation of a local static runs once even with several threads.
    static const QList<TRotulo> rotulos = [] {
        QList<TRotulo> r = {
            {u"CONTA_COBRANCA_ID"_s, {}},
            {u"CONTA_ID"_s, {}},
            {u"CARTEIRA"_s, u"Carteira"_s},
            {u"ULTIMA_REMESSA"_s, u"Última Remessa"_s},
            {u"MULTA_ATRASO"_s, u"Multa por Atraso"_s},
            {u"JUROS_ATRASO"_s, u"Juros por Atraso"_s},
            {u"DIAS_PROTESTO"_s, u"Dias Protesto"_s},
            {u"MODALIDADE"_s, u"Modalidade"_s},
            {u"CONVENIO"_s, u"Convênio"_s},
            {u"TAXA_BOLETO"_s, u"Taxa Boleto"_s},
            {u"INSTRUCOES_BOLETO"_s, u"Instruções Boleto"_s},
            {u"CEDENTE_CODIGO"_s, u"Código Cedente"_s},
            {u"CODIGO_CEB"_s, u"Código CEB"_s},
            {u"VARIACAO"_s, u"Variação"_s},
            {u"ESPECIE_DOCUMENTO"_s, u"Espécie Documento"_s},
            {u"LAYOUT_RETORNO"_s, u"Layout Retorno"_s},
            {u"LAYOUT_REMESSA"_s, u"Layout Remessa"_s},
            {u"OUTRAS_CONFIGURACOES"_s, u"Outras configurações"_s},
            {u"AVALISTA_ID"_s, {}},
            {u"AVALISTA_NOME"_s, u"Avalista"_s},
            {u"ACEITE"_s, u"Aceite"_s},
            {u"FORMATO_CEDENTE"_s, u"Formato Código Cedente"_s},
            {u"FORMATO_NOSSO_NUMERO"_s, u"Formato do Nosso Número"_s},
            {u"LOCAL_PAGAMENTO"_s, u"Local de Pagamento"_s},
            {u"BANCO_GERA_NUMERO"_s, u"Banco Gera o Número"_s},
            {u"BANCO_EMITE_BOLETO"_s, u"Banco Emite o Boleto"_s},
        };
        // Counts from one like the field names, so i = 1 gives COBRE_BEM_CONFIG1 with
        // "Configuração 1".
        for (int i = 1; i <= 5; ++i)
            r.append({u"COBRE_BEM_CONFIG%1"_s.arg(i), u"Configuração %1"_s.arg(i)});
        r.append({u"COBRE_BEM_LAYOUT_REMESSA"_s, u"Layout Remessa CobreBem"_s});
        r.append({u"COBRE_BEM_LAYOUT_RETORNO"_s, u"Layout Retorno CobreBem"_s});
        r.append({u"COBRE_BEM_LAYOUT_BOLETO"_s, u"Layout Boleto"_s});
        r.append({u"COBRE_BEM_LAYOUT_CARNE"_s, u"Layout Carnê"_s});
        r.append({u"COBRE_BEM_HTML_RECIBO"_s, u"HTML Recibo"_s});
        r.append({u"COBRE_BEM_TIPO_DOCUMENTO"_s, u"CobreBem Tipo Documento"_s});
        r.append({u"COBRE_BEM_NAO_GERAR_DETALHE2"_s, u"Não Gerar Detalhe 2"_s});
        r.append({u"COBRE_BEM_NAO_GERAR_DETALHE3"_s, u"Não Gerar Detalhe 3"_s});
        for (int i = 1; i <= 3; ++i)
            r.append({u"COBRE_BEM_INSTRUCAO_COBRANCA%1"_s.arg(i), u"Instrução %1"_s.arg(i)});
        // The number goes inside the name: i = 2 gives COBRE_BEM_INST_COBRANCA2_VALOR with
        // "Instrução Valor 2".
        for (int i = 1; i <= 3; ++i)
            r.append({u"COBRE_BEM_INST_COBRANCA%1_VALOR"_s.arg(i), u"Instrução Valor %1"_s.arg(i)});
        r.append({u"COBRE_BEM_PROP_ESP_TITULO"_s, u"Prop. Especiais do Título"_s});
        r.append({u"COBRE_BEM_REMESSA_ACEITE"_s, u"Aceite Remessa"_s});
        r.append({u"COBRE_BEM_PROP_ESP_CONTA"_s, u"Prop. Especiais da Conta"_s});
        // Here BANCO_NUMERO is labelled "Banco", while the account list calls it "Banco Número"
        // and gives "Banco" to BANCO_NOME.
        r += QList<TRotulo>{
            {u"BANCO_NUMERO"_s, u"Banco"_s},
            {u"TITULAR_ID"_s, {}},
            {u"BANCO_ID"_s, {}},
            {u"AGENCIA"_s, u"Agência"_s},
            {u"AGENCIA_DIGITO"_s, u"Dígito Agência"_s},
            {u"CONTA_NUMERO"_s, u"Conta"_s},
            {u"CONTA_DIGITO"_s, u"Dígito Conta"_s},
            {u"CONTA_DESCRICAO"_s, u"Descrição Conta"_s},
            {u"ATIVA"_s, u"Ativa"_s},
            {u"REGISTRADA"_s, u"Registrada"_s},
            {u"PERMITE_EMISSAO_SEM_REGISTRO"_s, u"Permite Emissão Sem Registro"_s},
            {u"TAXA_BANCO"_s, u"Taxa Cobrada Pelo Banco"_s},
            {u"TIPO"_s, u"Tipo"_s},
        };
        return r;
    }();
    return rotulos;
}

const QList<ContaConsts::TRotulo>& ContaConsts::EspeciesDocumento()
{
    // The first text is the code, not a field name, although the pair type is the same. Entries
    // stand in order of code, and each code fits the six characters of ESPECIE_DOCUMENTO.
    static const QList<TRotulo> especies = {
        {u"AP"_s, u"Apólice de Seguro"_s},
        {u"CH"_s, u"Cheque"_s},
        {u"DM"_s, u"Duplicata Mercantil"_s},
        {u"DMI"_s, u"Duplicata Mercantil p/ Indicação"_s},
        {u"DR"_s, u"Duplicata Rural"_s},
        {u"DS"_s, u"Duplicata de Serviço"_s},
        {u"DSI"_s, u"Duplicata de Serviço p/ Indicação"_s},
        {u"FAT"_s, u"Fatura"_s},
        {u"LC"_s, u"Letra de Cambio"_s},
        {u"ME"_s, u"Mensalidade Escolar"_s},
        {u"NCC"_s, u"Nota de Crédito Comercial"_s},
        {u"NCE"_s, u"Nota de Crédito A Exportação"_s},
        {u"NCI"_s, u"Nota de Crédito Industrial"_s},
        {u"NCR"_s, u"Nota de Crédito Rural"_s},
        {u"ND"_s, u"Nota de Débito"_s},
        {u"NF"_s, u"Nota Fiscal"_s},
        {u"NP"_s, u"Nota Promissória"_s},
        {u"NPR"_s, u"Nota Promissória Rural"_s},
        {u"NS"_s, u"Nota de Seguro"_s},
        {u"OU"_s, u"Outros"_s},
        {u"PC"_s, u"Parcela de Consórcio"_s},
        {u"RC"_s, u"Recibo"_s},
        {u"TM"_s, u"Triplicata Mercantil"_s},
        {u"TS"_s, u"Triplicata de Serviço"_s},
    };
    return especies;
}
