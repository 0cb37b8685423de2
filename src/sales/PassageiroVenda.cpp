/*
 * Builds the passenger dataset of a sale and turns its events into callbacks. The field table is
 * created on the dataset first, because the field pointers and handlers that follow need the
 * fields to exist. From then on control runs from the dataset to the sale: a post may be checked
 * beforehand and is reported afterwards, a deletion likewise, and a person set on a row is
 * announced. An unset callback is skipped, so the module also works without a listener.
 */
#include "sales/PassageiroVenda.h"

#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "sales/DefinicaoCampo.h"
#include "sales/VendaConsts.h"

using namespace Qt::StringLiterals;

namespace {

// One row per field: name, type, size, flags, number format and label. Fields are found by these
// names at run time, so a rename here has to be followed in the constructor's FieldByName calls.
// Each sale amount has a counterpart ending in _MOEDA_ORIGEM.
const TDefinicaoCampo CamposPassageiros[] = {
    {"VENDAS_PRODUTOS_PASSAGEIROS_ID", TFieldType::ftFixedChar, 36, dcObrigatorio|dcOculto|dcChave, nullptr, nullptr},
    {"VENDAS_PRODUTOS_ID", TFieldType::ftFixedChar, 36, dcObrigatorio|dcOculto, nullptr, nullptr},
    {"PESSOA_ID", TFieldType::ftFixedChar, 36, dcOculto, nullptr, nullptr},
    {"PASSAGEIRO_NOME", TFieldType::ftString, 50, 0, nullptr, nullptr},
    {"NOME_EMISSAO", TFieldType::ftString, 50, 0, nullptr, nullptr},
    {"RG", TFieldType::ftString, 20, 0, nullptr, nullptr},
    {"CPF", TFieldType::ftString, 11, dcCliente, nullptr, nullptr},
    {"DATA_NASCIMENTO", TFieldType::ftDate, 0, 0, nullptr, nullptr},
    {"IDADE", TFieldType::ftInteger, 0, dcCliente, nullptr, "Idade"},
    {"DOCUMENTO", TFieldType::ftString, 30, 0, nullptr, nullptr},
    {"CENTRO_CUSTO", TFieldType::ftString, 50, dcOculto, nullptr, nullptr},
    {"VALOR", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"FEE_AGENCIA", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"VALOR_CLIENTE", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"TAXA1", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"TAXA2", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"TOTAL_TAXAS", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"TAXA_DU", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"DESCONTO_TAXA_DU", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"TAXA_RAV", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"DESCONTO_TAXA_RAV", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"VALOR_TOTAL", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"VALOR_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"FEE_AGENCIA_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"VALOR_CLIENTE_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"TAXA1_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"TAXA2_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"TOTAL_TAXAS_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"TAXA_DU_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"DESCONTO_TAXA_DU_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"TAXA_RAV_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"DESCONTO_TAXA_RAV_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"VALOR_TOTAL_MOEDA_ORIGEM", TFieldType::ftCurrency, 0, dcObrigatorio, ",0.00;-,0.00", nullptr},
    {"ATUALIZADO_EM", TFieldType::ftString, 26, dcOculto, nullptr, nullptr},
    {"INTEGRACAO_PESSOA_ID", TFieldType::ftString, 50, dcOculto|dcCliente, nullptr, nullptr},
    {"SEXO", TFieldType::ftFixedChar, 1, 0, nullptr, nullptr},
    {"LOCAL_NASCIMENTO", TFieldType::ftFixedChar, 36, dcOculto, nullptr, nullptr},
    {"PAIS", TFieldType::ftString, 30, dcCliente, nullptr, "País"},
    {"NUMERO_PASSAPORTE", TFieldType::ftString, 20, 0, nullptr, nullptr},
    {"ASSENTO", TFieldType::ftString, 3, 0, nullptr, nullptr},
    {"DATA_CANCELAMENTO", TFieldType::ftDate, 0, 0, nullptr, nullptr},
};

} // namespace

TDmPassageiroVenda::TDmPassageiroVenda(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspProdutosPassageiros"_s);
    TDefinicaoCampo::Criar(*cds, CamposPassageiros);
    DefinirRotulosCampos(*cds, RotulosPassageiros());
    VENDAS_PRODUTOS_PASSAGEIROS_ID = &cds->FieldByName(u"VENDAS_PRODUTOS_PASSAGEIROS_ID"_s);
    VENDAS_PRODUTOS_ID = &cds->FieldByName(u"VENDAS_PRODUTOS_ID"_s);
    PESSOA_ID = &cds->FieldByName(u"PESSOA_ID"_s);
    PASSAGEIRO_NOME = &cds->FieldByName(u"PASSAGEIRO_NOME"_s);
    VALOR = &cds->FieldByName(u"VALOR"_s);
    VALOR_TOTAL = &cds->FieldByName(u"VALOR_TOTAL"_s);
    // A new passenger's figures start at zero.
    cds->OnNewRecord = [this](TDataSet&) {
        // The fields are picked by type and Required rather than by name, so a required currency
        // field added to the table starts at zero too, while an optional one would stay Null.
        for (int i = 0; i < cds->FieldCount(); ++i) {
            TField& f = *cds->Fields(i);
            if (f.Required() && f.DataType() == TFieldType::ftCurrency)
                f.setAsCurrency(Currency());
        }
    };
    // The callback returns nothing, so it can refuse the change only by throwing. With
    // PermitirAlterarPassageiro on, it is not asked at all.
    cds->BeforePost = [this](TDataSet&) {
        if (!PermitirAlterarPassageiro && OnValidarAlteracaoPassageiro)
            OnValidarAlteracaoPassageiro();
    };
    // Runs once the row is posted, so a listener that adds up the passengers already finds the new
    // figures.
    cds->AfterPost = [this](TDataSet&) {
        if (OnPassageiroAtualizado)
            OnPassageiroAtualizado();
    };
    cds->BeforeDelete = [this](TDataSet&) {
        if (OnValidarExclusaoPassageiro)
            OnValidarExclusaoPassageiro();
    };
    // Copies the handler as it stands now: AfterPost has to be assigned before this line, and
    // replacing it later would leave deletions with the old one.
    cds->AfterDelete = cds->AfterPost;
    // Clearing the person raises no notice; only a filled PESSOA_ID does.
    PESSOA_ID->OnChange = [this](TField& f) {
        if (!f.IsNull() && OnPessoaPassageiroAlterada)
            OnPessoaPassageiroAlterada();
    };
    SetDataSet(cds);
}
