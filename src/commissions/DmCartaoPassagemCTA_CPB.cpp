/*
 * Builds the dataset that feeds the CPB and CTA card exports from one table of 38 field
 * definitions. The constructor hands that table, and the addresses of the matching member
 * pointers, to the base class, which creates the dataset and fills the pointers. The base's
 * accessors find their fields by name, so ERROS, VALIDO, PASSAGEIRO_ID and the other names they
 * ask for must stay in the table as spelled. Both the table and the pointer list have to change
 * together when a field is added, moved or removed.
 */
#include "commissions/DmCartaoPassagemCTA_CPB.h"

#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "sales/DefinicaoCampo.h"

using namespace Qt::StringLiterals;

namespace {

using T = TFieldType;

// In the dataset's order: the errors of a row name the missing fields in it.
const TDefinicaoCampo CamposCPB_CTA[] = {
    {"FINANCEIRO_ITEM_PAGAMENTO_ID", T::ftString, 36, dcObrigatorio | dcOculto | dcChave, nullptr, nullptr},
    {"NUMERO_AUTORIZACAO", T::ftString, 10, 0, nullptr, "Número Autorização"},
    {"BILHETE", T::ftString, 20, 0, nullptr, "Bilhete"},
    {"DATA_VENDA", T::ftDate, 0, 0, nullptr, "Data Venda"},
    {"VALOR_TRANSACAO", T::ftFloat, 0, 0, nullptr, "Valor Transação"},
    {"PASSAGEIRO", T::ftString, 50, 0, nullptr, "Passageiro"},
    {"PASSAGEIRO_ID", T::ftString, 36, dcObrigatorio | dcOculto, nullptr, nullptr},
    {"CENTRO_CUSTO", T::ftString, 15, 0, nullptr, "Centro de Custo"},
    {"VENDA_ID", T::ftString, 36, dcOculto, nullptr, nullptr},
    {"NUMERO_VENDA", T::ftInteger, 0, 0, nullptr, "Venda"},
    {"OPERADORA_CARTAO", T::ftString, 20, 0, nullptr, "Operadora Cartão"},
    {"NUMERO_CARTAO", T::ftString, 30, 0, nullptr, "Número do Cartão"},
    {"CIA_AEREA", T::ftString, 50, 0, nullptr, "Cia. Aérea"},
    {"ACORDO_EMPRESA", T::ftFloat, 0, dcOculto, nullptr, "Acordo"},
    {"DESCONTO_REBATE", T::ftFloat, 0, dcOculto, nullptr, "Desconto"},
    {"DESTINO", T::ftString, 20, dcOculto, nullptr, "Destino"},
    {"TARIFA", T::ftFloat, 0, 0, nullptr, "Valor Tarifa"},
    {"TAXA_EMBARQUE", T::ftFloat, 0, 0, nullptr, "Taxa Embarque"},
    {"TRECHOS", T::ftMemo, 0, 0, nullptr, "Trechos"},
    {"CLASSE", T::ftString, 2, 0, nullptr, "Classe"},
    {"DATA_INICIO", T::ftDate, 0, 0, nullptr, "Data Saída"},
    {"DATA_FIM", T::ftDate, 0, 0, nullptr, "Data Retorno"},
    {"CODIGO_CIA_AEREA", T::ftString, 3, 0, nullptr, "Código Cia. Aérea"},
    {"NUMERO_IATA", T::ftString, 3, 0, nullptr, "Número IATA"},
    {"LOCALIZADOR", T::ftString, 40, 0, nullptr, "Localizador"},
    {"TAXA_DU", T::ftFloat, 0, 0, nullptr, "Taxa DU"},
    {"TAXA_RAV", T::ftFloat, 0, dcObrigatorio, nullptr, "Taxa RAV"},
    {"NOME_PAGANTE", T::ftString, 50, 0, nullptr, "Pagante"},
    {"NOME_APROVADOR", T::ftString, 50, 0, nullptr, "Aprovador"},
    {"CODIGO_PAGANTE", T::ftInteger, 0, 0, nullptr, "Código do Pagante"},
    {"REFERENTE", T::ftInteger, 0, dcOculto, nullptr, nullptr},
    {"NOME_SOLICITANTE", T::ftString, 50, 0, nullptr, "Solicitante"},
    {"OUTRAS_TAXAS", T::ftFloat, 0, 0, nullptr, "Outras Taxas"},
    {"DESCONTO_TAXA_DU", T::ftFloat, 0, 0, nullptr, "Desconto Taxa DU"},
    {"DESCONTO_TAXA_RAV", T::ftFloat, 0, 0, nullptr, "Desconto Taxa RAV"},
    // The client's own: the row's key in the grid and the result of the last validation.
    {"ID", T::ftString, 36, dcOculto | dcCliente, nullptr, nullptr},
    {"VALIDO", T::ftBoolean, 0, dcCliente, nullptr, "Válido"},
    {"ERROS", T::ftString, 1000, dcOculto | dcCliente, nullptr, "Erros"},
};

} // namespace

// The field pointers have no initial value in the class; they can be read only after
// CriarDataSetFormato has run.
TDmCartaoPassagemCTA_CPB::TDmCartaoPassagemCTA_CPB(QObject* owner) : TDmBaseCartaoPassagem(owner)
{
    // Paired with the table by position alone: the fourth entry of both is DATA_VENDA. The
    // pointers all have one type, so swapping TARIFA and TAXA_EMBARQUE here would still compile
    // and leave each member on the other's amounts.
    TField** const membros[] = {
        &FINANCEIRO_ITEM_PAGAMENTO_ID, &NUMERO_AUTORIZACAO, &BILHETE, &DATA_VENDA, &VALOR_TRANSACAO, &PASSAGEIRO,
        &PASSAGEIRO_ID, &CENTRO_CUSTO, &VENDA_ID, &NUMERO_VENDA, &OPERADORA_CARTAO, &NUMERO_CARTAO, &CIA_AEREA,
        &ACORDO_EMPRESA, &DESCONTO_REBATE, &DESTINO, &TARIFA, &TAXA_EMBARQUE, &TRECHOS, &CLASSE, &DATA_INICIO,
        &DATA_FIM, &CODIGO_CIA_AEREA, &NUMERO_IATA, &LOCALIZADOR, &TAXA_DU, &TAXA_RAV, &NOME_PAGANTE,
        &NOME_APROVADOR, &CODIGO_PAGANTE, &REFERENTE, &NOME_SOLICITANTE, &OUTRAS_TAXAS, &DESCONTO_TAXA_DU,
        &DESCONTO_TAXA_RAV, &ID, &VALIDO, &ERROS};
    // Stops the build when a field is added on one side only, such as 39 definitions against 38
    // pointers. It compares counts, not order.
    static_assert(std::size(membros) == std::size(CamposCPB_CTA));
    // The view's columns go in as addresses of the members, since the argument list is built
    // before the call has filled them; passing the pointers themselves would copy unset values.
    cdsCPB_CTA = CriarDataSetFormato(u"cdsCPB_CTA"_s, u"dspCPB_CTA"_s, CamposCPB_CTA, membros,
                                 {&DATA_VENDA, &NUMERO_VENDA, &LOCALIZADOR, &BILHETE, &PASSAGEIRO, &VALOR_TRANSACAO,
                                  &NUMERO_CARTAO, &VALIDO});
}
