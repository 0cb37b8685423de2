#include "sales/FinanceiroItemPagamentoDataClient.h"

#include "data/QueryDataSet.h"
#include "sales/DefinicaoCampo.h"
#include "sales/SituacaoVendaDataClient.h"
#include "sales/VendaConsts.h"

using namespace Qt::StringLiterals;

namespace {

const TDefinicaoCampo CamposPagamento[] = {
    {"FINANCEIRO_ITEM_PAGAMENTO_ID", TFieldType::ftFixedChar, 36, dcObrigatorio|dcOculto|dcChave, nullptr, nullptr},
    {"PARCELAS", TFieldType::ftInteger, 0, dcObrigatorio, nullptr, nullptr},
    {"AUTORIZACAO_CARTAO", TFieldType::ftString, 20, 0, nullptr, nullptr},
    {"NUMERO", TFieldType::ftString, 30, 0, nullptr, nullptr},
    {"VALIDADE", TFieldType::ftDate, 0, 0, nullptr, nullptr},
    {"NOME", TFieldType::ftString, 30, 0, nullptr, nullptr},
    {"OPERADORA", TFieldType::ftString, 20, 0, nullptr, nullptr},
    {"CARTAO_PASSAGEM", TFieldType::ftString, 10, 0, nullptr, nullptr},
    {"REFERENTE", TFieldType::ftInteger, 0, dcObrigatorio, nullptr, nullptr},
    {"CARTAO_PASSAGEM_REQUISICAO", TFieldType::ftString, 50, 0, nullptr, nullptr},
    {"DETALHES", TFieldType::ftString, 255, 0, nullptr, nullptr},
    {"MOEDA", TFieldType::ftFixedChar, 3, dcObrigatorio, nullptr, nullptr},
    {"VALOR", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"PESSOA_ID", TFieldType::ftFixedChar, 36, dcObrigatorio|dcOculto, nullptr, nullptr},
    {"CHEQUE_NUMERO", TFieldType::ftInteger, 0, 0, nullptr, nullptr},
    {"BANCO", TFieldType::ftString, 5, 0, nullptr, nullptr},
    {"CPF_CNPJ", TFieldType::ftString, 15, 0, nullptr, nullptr},
    {"VENCIMENTO", TFieldType::ftDate, 0, 0, nullptr, nullptr},
    {"FORMA_PAGAMENTO_ID", TFieldType::ftFixedChar, 36, dcOculto, nullptr, nullptr},
    {"DOCUMENTO", TFieldType::ftString, 40, 0, nullptr, nullptr},
    {"CLIENTE_FORNECEDOR", TFieldType::ftFixedChar, 1, dcObrigatorio, nullptr, nullptr},
    {"CARTAO_ULTIMOS_DIGITOS", TFieldType::ftString, 4, dcOculto, nullptr, nullptr},
    {"PAGANTE_ID", TFieldType::ftFixedChar, 36, dcOculto, nullptr, nullptr},
    {"VENDA_ORIGEM_CREDITO_ID", TFieldType::ftFixedChar, 36, dcOculto, nullptr, nullptr},
    {"NUMERO_VENDA_ORIGEM_CREDITO", TFieldType::ftInteger, 0, dcNaoGravado, nullptr, nullptr},
};
const TRotuloCampo RotulosPagamento[] = {
    {"FINANCEIRO_ITEM_PAGAMENTO_ID", "FINANCEIRO_ITEM_PAGAMENTO_ID"},
    {"PARCELAS", "Parcelas"},
    {"AUTORIZACAO_CARTAO", "Autorizacão"},
    {"NUMERO", "Número"},
    {"VALIDADE", "Validade"},
    {"NOME", "Nome"},
    {"OPERADORA", "Operadora"},
    {"CARTAO_PASSAGEM", "Cartão Passagem"},
    {"REFERENTE", "Referente"},
    {"CARTAO_PASSAGEM_REQUISICAO", "Requisição"},
    {"DETALHES", "Detalhes"},
    {"MOEDA", "Moeda"},
    {"VALOR", "Valor"},
    {"PESSOA_ID", "PESSOA_ID"},
    {"CHEQUE_NUMERO", "Cheque Nº"},
    {"BANCO", "Banco"},
    {"CPF_CNPJ", "CPF/CNPJ"},
    {"VENCIMENTO", "Vencimento"},
    {"FORMA_PAGAMENTO_ID", "FORMA_PAGAMENTO_ID"},
    {"DOCUMENTO", "Documento"},
    {"CLIENTE_FORNECEDOR", "CLIENTE_FORNECEDOR"},
    {"CARTAO_ULTIMOS_DIGITOS", "Final do Cartão"},
    {"PAGANTE_ID", "PAGANTE_ID"},
    {"VENDA_ORIGEM_CREDITO_ID", "VENDA_ORIGEM_CREDITO_ID"},
    {"NUMERO_VENDA_ORIGEM_CREDITO", "Número da venda que originou o crédito"},
};

} // namespace

TDmFinanceiroItemPagamento::TDmFinanceiroItemPagamento(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspFinanceiroItemPagamento"_s);
    TDefinicaoCampo::Criar(*cds, CamposPagamento);
    DefinirRotulosCampos(*cds, RotulosPagamento);
    const auto campo = [this](const char* nome) { return &cds->FieldByName(QString::fromLatin1(nome)); };
    FINANCEIRO_ITEM_PAGAMENTO_ID = campo("FINANCEIRO_ITEM_PAGAMENTO_ID");
    PARCELAS = campo("PARCELAS");
    NUMERO = campo("NUMERO");
    MOEDA = campo("MOEDA");
    VALOR = campo("VALOR");
    PESSOA_ID = campo("PESSOA_ID");
    FORMA_PAGAMENTO_ID = campo("FORMA_PAGAMENTO_ID");
    CLIENTE_FORNECEDOR = campo("CLIENTE_FORNECEDOR");
    CARTAO_ULTIMOS_DIGITOS = campo("CARTAO_ULTIMOS_DIGITOS");
    PAGANTE_ID = campo("PAGANTE_ID");
    REFERENTE = campo("REFERENTE");
    // A card number never reaches a log.
    cds->CamposSecretos() << u"NUMERO"_s;
    cds->OnNewRecord = [this](TDataSet&) {
        PARCELAS->setAsInteger(1);
        MOEDA->setAsString(QString::fromLatin1(VendaConsts::MoedaPadrao));
        VALOR->setAsCurrency(Currency());
        REFERENTE->setAsInteger(0);
        CLIENTE_FORNECEDOR->setAsString(QString::fromLatin1(VendaConsts::ItemFornecedor));
    };
    FSituacaoVenda = TCustomDM::Criar<TDmSituacaoVendaDataClient>(this);
    SetDataSet(cds);
}
