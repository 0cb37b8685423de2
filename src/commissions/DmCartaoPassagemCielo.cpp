/*
 * Builds the dataset of the Cielo export, with 25 fields and one row per ticket line, then settles
 * how the external number column appears. The base class creates the fields from the table and
 * fills the member pointers in the same order. Here the key is VENDAS_PRODUTOS_ID, the line, while
 * the payment's ID is an ordinary required field. There is no PASSAGEIRO_ID in the table, which is
 * why the class overrides that accessor to return null.
 */
#include "commissions/DmCartaoPassagemCielo.h"

#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "sales/DefinicaoCampo.h"

using namespace Qt::StringLiterals;

namespace {

using T = TFieldType;

// In the dataset's order: the errors of a row name the missing fields in it. Only the keys are
// refused while null; the other missing values are the validation's to report.
const TDefinicaoCampo CamposCielo[] = {
    {"CODIGO_CIA_AEREA", T::ftString, 3, 0, nullptr, "Código Cia. Aérea"},
    {"LOCALIZADOR", T::ftString, 40, 0, nullptr, "Localizador"},
    {"BILHETE", T::ftString, 20, 0, nullptr, "Bilhete"},
    {"VENCIMENTO", T::ftDate, 0, 0, nullptr, "Vencimento"},
    {"TARIFA", T::ftFloat, 0, dcObrigatorio, nullptr, "Tarifa"},
    {"DESTINO", T::ftString, 20, 0, nullptr, "Destino"},
    {"PASSAGEIRO", T::ftString, 50, 0, nullptr, "Passageiro"},
    {"OPERADORA_CARTAO", T::ftString, 20, 0, nullptr, "Operadora Cartão"},
    {"NUMERO_CARTAO", T::ftString, 30, 0, nullptr, "Número do Cartão"},
    {"NUMERO_AUTORIZACAO", T::ftString, 20, 0, nullptr, "Número Autorização"},
    {"VALOR_TRANSACAO", T::ftFloat, 0, 0, nullptr, "Valor Transação"},
    {"TAXA_EMBARQUE", T::ftFloat, 0, 0, nullptr, "Taxa Embarque"},
    {"CENTRO_CUSTO", T::ftString, 50, 0, nullptr, "Centro de Custo"},
    {"VENDA_ID", T::ftString, 36, dcObrigatorio | dcOculto, nullptr, nullptr},
    {"VENDAS_PRODUTOS_ID", T::ftString, 36, dcObrigatorio | dcOculto | dcChave, nullptr, nullptr},
    {"DATA_VENDA", T::ftDate, 0, dcObrigatorio, nullptr, "Data Venda"},
    {"VENDA_NUMERO", T::ftInteger, 0, dcObrigatorio, nullptr, "Venda Número"},
    {"ERROS", T::ftString, 1000, dcOculto | dcCliente, nullptr, "Erros"},
    {"VALIDO", T::ftBoolean, 0, dcCliente, nullptr, "Válido"},
    {"FINANCEIRO_ITEM_PAGAMENTO_ID", T::ftString, 36, dcObrigatorio | dcOculto, nullptr, nullptr},
    {"NUMERO_EXTERNO", T::ftString, 50, 0, nullptr, nullptr},
    {"NOME_PAGANTE", T::ftString, 50, 0, nullptr, "Pagante"},
    {"CODIGO_PAGANTE", T::ftInteger, 0, 0, nullptr, "Código do Pagante"},
    {"ID", T::ftString, 36, dcOculto | dcCliente, nullptr, nullptr},
    {"NOME_APROVADOR", T::ftString, 50, 0, nullptr, "Aprovador"},
};

} // namespace

// The order of the body matters: NUMERO_EXTERNO points to a field only once CriarDataSetFormato
// returns, so its title and visibility come last.
TDmCartaoPassagemCielo::TDmCartaoPassagemCielo(QObject* owner) : TDmBaseCartaoPassagem(owner)
{
    // Must follow the order of CamposCielo, where ERROS and VALIDO sit in the middle (18th and
    // 19th) and ID is next to last. A new field goes to the same place in both lists.
    TField** const membros[] = {
        &CODIGO_CIA_AEREA, &LOCALIZADOR, &BILHETE, &VENCIMENTO, &TARIFA, &DESTINO, &PASSAGEIRO, &OPERADORA_CARTAO,
        &NUMERO_CARTAO, &NUMERO_AUTORIZACAO, &VALOR_TRANSACAO, &TAXA_EMBARQUE, &CENTRO_CUSTO, &VENDA_ID,
        &VENDAS_PRODUTOS_ID, &DATA_VENDA, &VENDA_NUMERO, &ERROS, &VALIDO, &FINANCEIRO_ITEM_PAGAMENTO_ID,
        &NUMERO_EXTERNO, &NOME_PAGANTE, &CODIGO_PAGANTE, &ID, &NOME_APROVADOR};
    // Proves that both lists have the same length, 25 today; a pair in the wrong order passes
    // unnoticed.
    static_assert(std::size(membros) == std::size(CamposCielo));
    // Seven columns for the view, given as addresses because the members are still unset while the
    // arguments are evaluated.
    cdsCielo = CriarDataSetFormato(u"cdsCielo"_s, u"dspCielo"_s, CamposCielo, membros,
                                 {&DATA_VENDA, &VENDA_NUMERO, &BILHETE, &PASSAGEIRO, &VALOR_TRANSACAO, &NUMERO_CARTAO,
                                  &VALIDO});
    // Titled by the sales settings; without a title (or the setting) the column stays hidden.
    if (GetParamManager().HasParam(u"TituloNumeroExterno"_s))
        ConfigurarCampoAdicional(NUMERO_EXTERNO, u"TituloNumeroExterno"_s);
    else
        NUMERO_EXTERNO->setVisible(false);
}
