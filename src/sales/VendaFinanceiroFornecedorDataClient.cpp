/*
 * Lists the supplier side of a sale's finances and derives, for each row, the state, sort position
 * and texts the server does not send. The constructor creates the fields, keeps pointers to many
 * of them, and hooks calcularCampos to the dataset's calculation event. That method turns the
 * entry, settlement date and payment form into SITUACAO and INDICE, and the index then sorts by
 * INDICE. The row questions read the same pointers, so they answer for the row the dataset stands
 * on. The module is registered with the refresher from the end of its constructor until its
 * destructor.
 */
#include "sales/VendaFinanceiroFornecedorDataClient.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/Refresher.h"
#include "finance/ConfiguracaoFaturaFornecedorAutomatica.h"
#include "finance/FinanceiroItemUtils.h"
#include "platform/Field.h"
#include "sales/DefinicaoCampo.h"
#include "sales/FormatadorNumeroCartaoDebito.h"
#include "sales/VendaConsts.h"

using namespace Qt::StringLiterals;

namespace {

using T = TFieldType;

// Read from the server and never written: the module only lists the items.
const TDefinicaoCampo CamposItensFornecedor[] = {
    {"FINANCEIRO_ITEM_ID", T::ftFixedChar, 36, dcObrigatorio | dcOculto | dcChave, nullptr, nullptr},
    {"TIPO", T::ftFixedChar, 3, dcObrigatorio | dcOculto, nullptr, nullptr},
    {"CLIENTE_FORNECEDOR", T::ftFixedChar, 1, dcObrigatorio | dcOculto, nullptr, nullptr},
    {"FINANCEIRO_ID", T::ftFixedChar, 36, dcOculto | dcNaoGravado, nullptr, nullptr},
    {"VENDAS_PRODUTOS_ID", T::ftFixedChar, 36, dcOculto, nullptr, nullptr},
    {"PRODUTO", T::ftString, 50, dcObrigatorio, nullptr, "Produto"},
    {"DOCUMENTO_PRODUTO", T::ftString, 40, 0, nullptr, "Documento"},
    {"FORMA_PAGAMENTO", T::ftString, 30, dcOculto, nullptr, "Forma de Pagto"},
    {"TIPO_DESCRICAO", T::ftString, 30, dcCliente, nullptr, "Forma de Pagamento"},
    {"INFORMACOES", T::ftString, 255, dcCliente, nullptr, "Informações"},
    {"PESSOA_ID", T::ftFixedChar, 36, dcObrigatorio | dcOculto, nullptr, nullptr},
    {"PESSOA", T::ftString, 50, dcObrigatorio | dcOculto, nullptr, "Pessoa"},
    {"DESCRICAO", T::ftString, 100, dcOculto, nullptr, "Descrição"},
    {"MOEDA", T::ftFixedChar, 3, dcObrigatorio | dcOculto, nullptr, "Moeda"},
    {"VENCIMENTO", T::ftDate, 0, 0, nullptr, "Vencimento"},
    {"LIQUIDACAO", T::ftDate, 0, 0, nullptr, "Liquidação"},
    {"SITUACAO", T::ftString, 20, dcCliente | dcOculto, nullptr, "Situação"},
    {"VALOR", T::ftCurrency, 0, dcObrigatorio, nullptr, "Valor"},
    {"INDICE", T::ftInteger, 0, dcCliente | dcOculto, nullptr, nullptr},
    {"FINANCEIRO_ITEM_PAGAMENTO_ID", T::ftString, 36, dcOculto, nullptr, nullptr},
    {"PESSOA_MOEDA", T::ftString, 39, dcCliente | dcOculto, nullptr, nullptr},
    {"FORMA_PAGAMENTO_ID", T::ftString, 36, dcOculto, nullptr, nullptr},
    {"DETALHES", T::ftString, 255, dcOculto, nullptr, nullptr},
    {"FINAL_CARTAO", T::ftString, 4, dcOculto, nullptr, nullptr},
    {"PARCELAS", T::ftInteger, 0, dcOculto, nullptr, nullptr},
    {"OPERADORA", T::ftString, 20, dcOculto, nullptr, nullptr},
    {"BANCO", T::ftString, 3, dcOculto, nullptr, nullptr},
    {"CHEQUE_NUMERO", T::ftInteger, 0, dcOculto, nullptr, nullptr},
    {"CENTRO_CUSTO", T::ftString, 50, dcOculto, nullptr, nullptr},
    {"DOCUMENTO_PAGAMENTO", T::ftString, 40, dcOculto, nullptr, nullptr},
    {"CARTAO_PASSAGEM", T::ftString, 10, dcOculto, nullptr, nullptr},
    {"FINANCEIRO_DESCRICAO", T::ftString, 60, dcOculto, nullptr, nullptr},
    {"GERADO_SISTEMA", T::ftBoolean, 0, dcOculto, nullptr, nullptr},
    {"IMPORTADO_CVC", T::ftBoolean, 0, dcOculto, nullptr, nullptr},
};

// These texts are also compared as values: calcularCampos picks INDICE by them and
// IsItemSituacaoPendente looks for one in SITUACAO. A changed text has to stay distinct from the
// others and fit the field's 20 characters.
const auto Liquidado = u"Liquidado"_s;
const auto NaoFaturado = u"Não Faturado"_s;
const auto Faturado = u"Faturado"_s;

} // namespace

QString TSituacaoFinanceiroVenda::Situacao(const QString& FinanceiroID, const QVariant& Liquidacao,
                                           const QString& FormaPagamentoID)
{
    // The payment form is tested first, so it outranks the other two arguments: a row with a form
    // but neither entry nor settlement date gives "Liquidado", where the next test would have
    // given "Não Faturado".
    if (!FormaPagamentoID.isEmpty())
        return Liquidado;
    if (FinanceiroID.isEmpty())
        return NaoFaturado;
    // Reached only with an entry and no payment form, so the settlement date alone decides here; a
    // null value and an invalid variant both count as not settled.
    if (Liquidacao.isNull() || !Liquidacao.isValid())
        return Faturado;
    return Liquidado;
}

TDmVendaFinanceiroFornecedor::TDmVendaFinanceiroFornecedor(QObject* owner) : TCustomDM(owner)
{
    // Asked at each PermiteExcluir call, not stored as a result. A replacement must be callable,
    // since calling an empty std::function throws.
    FaturaFornecedorAutomatica = [] { return TConfiguracaoFaturaFornecedorAutomatica::Habilitada(); };
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspVendaFinanceiroFornecedor"_s);
    // The fields have to exist before the lookups below, which keep their addresses in the
    // members.
    TDefinicaoCampo::Criar(*cds, CamposItensFornecedor);
    const auto campo = [this](const char* nome) { return &cds->FieldByName(QString::fromLatin1(nome)); };
    FINANCEIRO_ITEM_ID = campo("FINANCEIRO_ITEM_ID");
    TIPO = campo("TIPO");
    CLIENTE_FORNECEDOR = campo("CLIENTE_FORNECEDOR");
    FINANCEIRO_ID = campo("FINANCEIRO_ID");
    VENDAS_PRODUTOS_ID = campo("VENDAS_PRODUTOS_ID");
    PRODUTO = campo("PRODUTO");
    FORMA_PAGAMENTO = campo("FORMA_PAGAMENTO");
    TIPO_DESCRICAO = campo("TIPO_DESCRICAO");
    INFORMACOES = campo("INFORMACOES");
    PESSOA_ID = campo("PESSOA_ID");
    DESCRICAO = campo("DESCRICAO");
    MOEDA = campo("MOEDA");
    VENCIMENTO = campo("VENCIMENTO");
    LIQUIDACAO = campo("LIQUIDACAO");
    SITUACAO = campo("SITUACAO");
    VALOR = campo("VALOR");
    INDICE = campo("INDICE");
    FINANCEIRO_ITEM_PAGAMENTO_ID = campo("FINANCEIRO_ITEM_PAGAMENTO_ID");
    PESSOA_MOEDA = campo("PESSOA_MOEDA");
    FORMA_PAGAMENTO_ID = campo("FORMA_PAGAMENTO_ID");
    GERADO_SISTEMA = campo("GERADO_SISTEMA");
    IMPORTADO_CVC = campo("IMPORTADO_CVC");
    // INDICE is calculated on the client, so a row's place follows its derived state: it moves
    // when the entry, settlement date or payment form changes the result of Situacao.
    cds->setIndexFieldNames(u"INDICE;VENCIMENTO;LIQUIDACAO"_s);
    // The calculation runs only in the dsInternalCalc state; a call in another state leaves the
    // calculated fields as they are.
    cds->OnCalcFields = [this](TDataSet& ds) {
        if (ds.State() == TDataSetState::dsInternalCalc)
            calcularCampos();
    };
    SetDataSet(cds);
    TRefresher::Instance().Adicionar(this);
}

// Undoes the registration made at the end of the constructor, so that the refresher does not go on
// notifying a destroyed module.
TDmVendaFinanceiroFornecedor::~TDmVendaFinanceiroFornecedor() { TRefresher::Instance().Remover(this); }

// Reads by name the columns that have no member pointer, such as OPERADORA or BANCO; numeric ones
// such as CHEQUE_NUMERO come back as text too.
QString TDmVendaFinanceiroFornecedor::texto(const char* Nome) const
{
    return cds->FieldByName(QString::fromLatin1(Nome)).AsString();
}

// Fills the five fields marked dcCliente from the columns of the same row. It works on the current
// record and writes fields, so it belongs inside the calculation event.
void TDmVendaFinanceiroFornecedor::calcularCampos()
{
    const QString situacao = TSituacaoFinanceiroVenda::Situacao(FINANCEIRO_ID->AsString(), LIQUIDACAO->Value(),
                                                                FORMA_PAGAMENTO_ID->AsString());
    SITUACAO->setAsString(situacao);
    // Example: an entry without settlement date or payment form gives "Faturado" and INDICE 1,
    // which sorts after the settled rows (0) and before those not invoiced (2).
    INDICE->setAsInteger(situacao == Liquidado ? 0 : situacao == Faturado ? 1 : 2);
    // Without a payment form name the item type describes the row. With one, the name is shown as
    // it is, except for credit on a supplier item, which gets its own wording.
    if (FORMA_PAGAMENTO->AsString().isEmpty())
        TIPO_DESCRICAO->setAsString(TFinanceiroItemUtils::Descricao(TIPO->AsString()));
    else if (IsItemFornecedor() && FORMA_PAGAMENTO_ID->AsString() == QLatin1String(FormaPagamentoVendaID::Credito))
        TIPO_DESCRICAO->setAsString(u"Crédito no Fornecedor"_s);
    else
        TIPO_DESCRICAO->setAsString(FORMA_PAGAMENTO->AsString());
    // Joins person and currency into one value, so the same person in two currencies gives two
    // different ones. The field is 39 characters wide for 36 of identifier plus 3 of currency.
    PESSOA_MOEDA->setAsString(PESSOA_ID->AsString() + MOEDA->AsString());
    TFormatadorInformacoesFormaPagamentoVenda f;
    f.ClienteFornecedor = CLIENTE_FORNECEDOR->AsString();
    f.FormaPagamentoID = FORMA_PAGAMENTO_ID->AsString();
    f.TipoItem = TIPO->AsString();
    f.DescricaoItem = DESCRICAO->AsString();
    f.Operadora = texto("OPERADORA");
    f.FinalCartao = texto("FINAL_CARTAO");
    f.Parcelas = cds->FieldByName(u"PARCELAS"_s).AsInteger();
    f.ChequeNumero = texto("CHEQUE_NUMERO");
    f.Banco = texto("BANCO");
    f.CentroCusto = texto("CENTRO_CUSTO");
    f.Documento = texto("DOCUMENTO_PAGAMENTO");
    f.Detalhes = texto("DETALHES");
    f.CartaoPassagem = texto("CARTAO_PASSAGEM");
    f.FinanceiroDescricao = texto("FINANCEIRO_DESCRICAO");
    INFORMACOES->setAsString(f.Formatar());
}

bool TDmVendaFinanceiroFornecedor::IsItemFornecedor() const
{
    return CLIENTE_FORNECEDOR->AsString() == QLatin1String(VendaConsts::ItemFornecedor);
}

// Relies on the calculated SITUACAO, so a row with a payment form is not pending even when it has
// no entry.
bool TDmVendaFinanceiroFornecedor::IsItemSituacaoPendente() const { return SITUACAO->AsString() == NaoFaturado; }
bool TDmVendaFinanceiroFornecedor::IsFaturaGerada() const { return !FINANCEIRO_ID->AsString().isEmpty(); }

bool TDmVendaFinanceiroFornecedor::IsEmAberto() const
{
    // A row with a payment form is never open, whatever its entry says; the others need an entry
    // that has no settlement date yet.
    return FORMA_PAGAMENTO_ID->AsString().isEmpty() && IsFaturaGerada() && LIQUIDACAO->IsNull();
}

// Narrower than the text "Liquidado": a row settled by its payment form alone shows that text but
// answers false here, because an entry with a settlement date is required.
bool TDmVendaFinanceiroFornecedor::IsLiquidado() const { return IsFaturaGerada() && !LIQUIDACAO->IsNull(); }

bool TDmVendaFinanceiroFornecedor::IsPagamentoCartao() const
{
    return FORMA_PAGAMENTO_ID->AsString() == QLatin1String(FormaPagamentoVendaID::CartaoCredito);
}

// TIPO is a fixed-width column, so padding is trimmed before comparing, as in the two searches
// below.
bool TDmVendaFinanceiroFornecedor::IsReembolso() const { return TIPO->AsString().trimmed() == u"RMB"_s; }

bool TDmVendaFinanceiroFornecedor::PermiteExcluir() const
{
    // The two modes treat an existing entry differently. A system-generated refund that already
    // has one may be deleted under automatic invoices, but not when the row was imported, since
    // the second rule then applies.
    if (FaturaFornecedorAutomatica() && !IMPORTADO_CVC->AsBoolean())
        return IsReembolso() && GERADO_SISTEMA->AsBoolean();
    return IsReembolso() && !IsFaturaGerada();
}

bool TDmVendaFinanceiroFornecedor::Localizar(const QString& Tipo)
{
    // The test reads TIPO of the row being visited and trims only that side, so Tipo must come
    // without padding.
    return TDataSetHelper::LocalizarPor(*cds, [this, &Tipo] { return TIPO->AsString().trimmed() == Tipo; });
}

bool TDmVendaFinanceiroFornecedor::ExisteSaldoAFaturar()
{
    return TDataSetHelper::LocalizarPor(*cds, [this] {
        // Having no entry is not enough: a "FAT" row with a payment form was paid that way and
        // leaves nothing to invoice.
        return TIPO->AsString().trimmed() == u"FAT"_s && !IsFaturaGerada() && FORMA_PAGAMENTO_ID->AsString().isEmpty();
    });
}
