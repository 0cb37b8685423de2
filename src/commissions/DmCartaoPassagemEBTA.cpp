/*
 * Builds the dataset of the EBTA export from a table of 34 fields, through the same base-class
 * call as the other card formats. Each row is keyed by FINANCEIRO_ITEM_PAGAMENTO_ID, and
 * PASSAGEIRO_ID is present, so the inherited passenger accessor works without an override. The
 * airline's number is called NUMERO_CIA_AEREA here although its column is titled "Número IATA",
 * and CLASSE is a memo rather than a short text. Code shared between formats should therefore go
 * through the base's accessors and not assume equal names or types.
 */
#include "commissions/DmCartaoPassagemEBTA.h"

#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "sales/DefinicaoCampo.h"

using namespace Qt::StringLiterals;

namespace {

using T = TFieldType;

// In the dataset's order: the errors of a row name the missing fields in it.
const TDefinicaoCampo CamposEBTA[] = {
    {"ID", T::ftString, 36, dcOculto | dcCliente, nullptr, nullptr},
    {"OPERADORA_CARTAO", T::ftString, 20, 0, nullptr, "Operadora Cartão"},
    {"NUMERO_CARTAO", T::ftString, 30, 0, nullptr, "Número do Cartão"},
    {"NUMERO_CIA_AEREA", T::ftString, 3, 0, nullptr, "Número IATA"},
    {"BILHETE", T::ftString, 20, 0, nullptr, "Bilhete"},
    {"PASSAGEIRO", T::ftString, 50, 0, nullptr, "Passageiro"},
    {"PASSAGEIRO_ID", T::ftString, 36, dcOculto, nullptr, nullptr},
    {"TRECHOS", T::ftMemo, 0, dcOculto, nullptr, "Trechos"},
    {"DATA_INICIO", T::ftDate, 0, 0, nullptr, "Data Saída"},
    {"CODIGO_CIA_AEREA", T::ftString, 3, 0, nullptr, "Código Cia. Aérea"},
    {"VALOR_TRANSACAO", T::ftFloat, 0, 0, nullptr, "Valor Transação"},
    {"NUMERO_VENDA", T::ftInteger, 0, dcObrigatorio, nullptr, "Venda"},
    {"CLASSE", T::ftMemo, 0, dcOculto, nullptr, "Classe"},
    {"TAXA_EMBARQUE", T::ftFloat, 0, 0, nullptr, "Taxa Embarque"},
    {"MOEDA_ORIGEM", T::ftString, 3, dcObrigatorio | dcOculto, nullptr, "Moeda Origem"},
    {"DATA_VENDA", T::ftDate, 0, dcObrigatorio, nullptr, "Data Venda"},
    {"CENTRO_CUSTO", T::ftString, 50, 0, nullptr, "Centro de Custo"},
    {"DESTINO", T::ftString, 20, dcOculto, nullptr, "Destino"},
    {"TARIFA", T::ftFloat, 0, dcObrigatorio, nullptr, "Valor Passagem"},
    {"NUMERO_AUTORIZACAO", T::ftString, 20, 0, nullptr, "Número Autorização"},
    {"VENDA_ID", T::ftString, 36, dcObrigatorio | dcOculto, nullptr, nullptr},
    {"TIPO_BILHETE", T::ftString, 2, dcOculto, nullptr, "Tipo de Bilhete"},
    {"ERROS", T::ftString, 1000, dcOculto | dcCliente, nullptr, "Erros"},
    {"VALIDO", T::ftBoolean, 0, dcCliente, nullptr, "Válido"},
    {"NOME_EMISSAO", T::ftString, 30, 0, nullptr, "Nome Emissão"},
    {"FINANCEIRO_ITEM_PAGAMENTO_ID", T::ftString, 36, dcObrigatorio | dcOculto | dcChave, nullptr, nullptr},
    {"NOME_PAGANTE", T::ftString, 50, 0, nullptr, "Pagante"},
    {"CODIGO_PAGANTE", T::ftInteger, 0, 0, nullptr, "Código do Pagante"},
    {"TAXA_DU", T::ftFloat, 0, 0, nullptr, "Taxa DU"},
    {"TAXA_RAV", T::ftFloat, 0, 0, nullptr, "Taxa RAV"},
    {"DESCONTO_TAXA_DU", T::ftFloat, 0, 0, nullptr, "Desconto Taxa DU"},
    {"DESCONTO_TAXA_RAV", T::ftFloat, 0, 0, nullptr, "Desconto Taxa RAV"},
    {"REQUISICAO", T::ftString, 50, dcOculto, nullptr, "Requisição"},
    {"REFERENTE", T::ftInteger, 0, dcOculto, nullptr, nullptr},
};

} // namespace

// Does all its work in one call to the base class; until that call returns, only cdsEBTA has a
// defined value, null.
TDmCartaoPassagemEBTA::TDmCartaoPassagemEBTA(QObject* owner) : TDmBaseCartaoPassagem(owner)
{
    // The client's ID comes first in this format, so the order can't be copied from another one.
    // Position decides which field a member gets: the 29th to 32nd entries are four fee and
    // discount floats that could be mixed up without any compiler error.
    TField** const membros[] = {
        &ID, &OPERADORA_CARTAO, &NUMERO_CARTAO, &NUMERO_CIA_AEREA, &BILHETE, &PASSAGEIRO, &PASSAGEIRO_ID, &TRECHOS,
        &DATA_INICIO, &CODIGO_CIA_AEREA, &VALOR_TRANSACAO, &NUMERO_VENDA, &CLASSE, &TAXA_EMBARQUE, &MOEDA_ORIGEM,
        &DATA_VENDA, &CENTRO_CUSTO, &DESTINO, &TARIFA, &NUMERO_AUTORIZACAO, &VENDA_ID, &TIPO_BILHETE, &ERROS, &VALIDO,
        &NOME_EMISSAO, &FINANCEIRO_ITEM_PAGAMENTO_ID, &NOME_PAGANTE, &CODIGO_PAGANTE, &TAXA_DU, &TAXA_RAV,
        &DESCONTO_TAXA_DU, &DESCONTO_TAXA_RAV, &REQUISICAO, &REFERENTE};
    // Catches a forgotten entry, as in 35 definitions for 34 pointers, at compile time; the order
    // remains the maintainer's care.
    static_assert(std::size(membros) == std::size(CamposEBTA));
    // The members listed for the view are read through their addresses, after the base has filled
    // them from the table.
    cdsEBTA = CriarDataSetFormato(u"cdsEBTA"_s, u"dspEBTA"_s, CamposEBTA, membros,
                                 {&DATA_VENDA, &NUMERO_VENDA, &BILHETE, &PASSAGEIRO, &VALOR_TRANSACAO, &NUMERO_CARTAO,
                                  &VALIDO});
}
