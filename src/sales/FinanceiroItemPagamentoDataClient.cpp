/*
 * Defines the payment record of a sale, gives new records their defaults and checks each one
 * before it is posted. The origin of a credit is typed as a sale number but kept as an identifier:
 * a change of the number looks the sale up and sets or clears VENDA_ORIGEM_CREDITO_ID, whose own
 * change event notifies the owner of the module. Posting checks the number again and refuses what
 * the change event let through. AtualizarPessoa reuses the same data set for a bulk change of
 * person.
 */
#include "sales/FinanceiroItemPagamentoDataClient.h"

#include "data/DataSetHelper.h"
#include "data/FieldHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/FormaPagamentoDataClient.h"
#include "platform/Field.h"
#include "sales/DefinicaoCampo.h"
#include "sales/SituacaoVendaDataClient.h"
#include "sales/VendaConsts.h"

using namespace Qt::StringLiterals;

namespace {

// The names tie this table to RotulosPagamento and to the campo lookups in the constructor, so a
// renamed field must change in all of them. NUMERO_VENDA_ORIGEM_CREDITO is marked dcNaoGravado: it
// serves for typing and display, and the link itself is held in VENDA_ORIGEM_CREDITO_ID.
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
    // The fields have to be created first, since the labels and the member pointers below both
    // find them by name.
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
    VENDA_ORIGEM_CREDITO_ID = campo("VENDA_ORIGEM_CREDITO_ID");
    NUMERO_VENDA_ORIGEM_CREDITO = campo("NUMERO_VENDA_ORIGEM_CREDITO");
    // A card number never reaches a log.
    cds->CamposSecretos() << u"NUMERO"_s;
    // These defaults fill the mandatory fields PARCELAS, MOEDA, VALOR, REFERENTE and
    // CLIENTE_FORNECEDOR. A new record starts on the supplier side, so a payment received from the
    // client must change CLIENTE_FORNECEDOR.
    cds->OnNewRecord = [this](TDataSet&) {
        PARCELAS->setAsInteger(1);
        MOEDA->setAsString(QString::fromLatin1(VendaConsts::MoedaPadrao));
        VALOR->setAsCurrency(Currency());
        REFERENTE->setAsInteger(0);
        CLIENTE_FORNECEDOR->setAsString(QString::fromLatin1(VendaConsts::ItemFornecedor));
    };
    // An exception from here stops the post, so a record with an invalid number of instalments or
    // a refused origin sale is not accepted.
    cds->BeforePost = [this](TDataSet&) {
        if (PARCELAS->AsInteger() <= 0)
            throw EValidationError(u"Quantidade de parcelas inválida."_s);
        // The final digits follow the card number only when it changed or the record is new; other
        // edits leave the stored digits alone. A number ending in 5678 gives "5678", one shorter
        // than four characters is copied whole, and clearing the number clears them.
        if (TFieldHelper::AlteradoOuInserindo(*NUMERO)) {
            if (NUMERO->AsString().isEmpty())
                CARTAO_ULTIMOS_DIGITOS->Clear();
            else
                CARTAO_ULTIMOS_DIGITOS->setAsString(NUMERO->AsString().right(4));
        }
        ValidarVendaOrigemCredito();
    };
    // Setting the number leads on to VENDA_ORIGEM_CREDITO_ID and, through its change event, to the
    // callback. The callback is optional and is tested before it is called.
    NUMERO_VENDA_ORIGEM_CREDITO->OnChange = [this](TField&) { numeroVendaOrigemCreditoAlterado(); };
    // Cleared as well as set: the credit form hides its link and remove button then.
    VENDA_ORIGEM_CREDITO_ID->OnChange = [this](TField&) {
        if (OnVendaOrigemCreditoChanged)
            OnVendaOrigemCreditoChanged();
    };
    // Both the change of the number and the check before posting query through this module, so it
    // must exist before either can happen.
    FSituacaoVenda = TCustomDM::Criar<TDmSituacaoVendaDataClient>(this);
    SetDataSet(cds);
}

// Both conditions are needed: the same card form on a record of the client side returns false.
bool TDmFinanceiroItemPagamento::IsCartaoCreditoFornecedor() const
{
    return CLIENTE_FORNECEDOR->AsString() == QLatin1String(VendaConsts::ItemFornecedor) &&
           FORMA_PAGAMENTO_ID->AsString() == QLatin1String(TDmFormaPagamento::CartaoCredito);
}

void TDmFinanceiroItemPagamento::ValidarVendaOrigemCredito()
{
    // A payment that is not a credit from another sale has no number and passes without a query.
    if (NUMERO_VENDA_ORIGEM_CREDITO->IsNull())
        return;
    const int numero = NUMERO_VENDA_ORIGEM_CREDITO->AsInteger();
    // Tested first because it needs no query. When no function was assigned, this test is skipped
    // and only the situation of the sale is checked.
    if (IsNumeroVendaOrigemCreditoVendaAtual && IsNumeroVendaOrigemCreditoVendaAtual(numero))
        throw EValidationError(u"A venda que originou o crédito não pode ser a venda atual."_s);
    // The sale is consulted again at posting, because the change event accepts a deleted sale and
    // does not report a missing one.
    switch (FSituacaoVenda->Consultar(numero)) {
    case TSituacaoVenda::svExcluida:
        throw EValidationError(u"Não é possível vincular uma venda excluída."_s);
    case TSituacaoVenda::svNaoEncontrada:
        throw EValidationError(u"Não existe uma venda com o número %1."_s.arg(numero));
    default:
        break;
    }
}

void TDmFinanceiroItemPagamento::numeroVendaOrigemCreditoAlterado()
{
    // Clearing the number also removes the link, so no identifier stays behind from the sale typed
    // before.
    if (NUMERO_VENDA_ORIGEM_CREDITO->IsNull()) {
        VENDA_ORIGEM_CREDITO_ID->Clear();
        return;
    }
    // Any sale that is found is linked, even a deleted one; ValidarVendaOrigemCredito refuses that
    // one on posting. An unknown number clears the link but stays in its field, so that the error
    // can name it.
    const bool achou = FSituacaoVenda->Consultar(NUMERO_VENDA_ORIGEM_CREDITO->AsInteger()) !=
                       TSituacaoVenda::svNaoEncontrada;
    // The identifier is read from the record that Consultar has just fetched, so it must be copied
    // before another number is consulted.
    if (achou)
        VENDA_ORIGEM_CREDITO_ID->setAsString(FSituacaoVenda->ID->AsString());
    else
        VENDA_ORIGEM_CREDITO_ID->Clear();
}

void TDmFinanceiroItemPagamento::AtualizarPessoa(const QStringList& ItensPagamentoID, const QString& PessoaID)
{
    // Returning before Close leaves the open records and their conditions as they were.
    if (ItensPagamentoID.isEmpty())
        return;
    cds->Close();
    // Earlier conditions would narrow the list, so they go first. Afterwards the data set holds
    // the listed records instead of those it showed before.
    cds->ClearConditions();
    cds->AddCondition(FINANCEIRO_ITEM_PAGAMENTO_ID, ItensPagamentoID);
    cds->Open();
    TDataSetHelper::ForEach(*cds, [&] {
        cds->Edit();
        PESSOA_ID->setAsString(PessoaID);
        // Each Post runs the BeforePost checks too, so a stored record that fails them stops the
        // loop with an exception.
        cds->Post();
    });
}
