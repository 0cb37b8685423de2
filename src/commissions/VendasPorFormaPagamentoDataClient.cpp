/*
 * Builds the client data set of payment items and the filters that can be put on it before it is
 * opened. The constructor creates the fields from one table, resolves them by name and hooks the
 * events. The condition methods all append to the same cds, so they combine through its shared
 * DefaultOperator. Once the rows arrive, AfterOpen walks them and replaces the payment-form text
 * with one worked out from the row's other fields. That text and the payment-form filter sort rows
 * by related rules, so a change to one has to be checked against the other.
 */
#include "commissions/VendasPorFormaPagamentoDataClient.h"

#include "data/AutorizacaoIntf.h"
#include "data/DataSetHelper.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/QueryDataSetView.h"
#include "data/SQLUtils.h"
#include "finance/FinanceiroItemUtils.h"
#include "platform/Field.h"
#include "sales/DefinicaoCampo.h"
#include "sales/FormatadorTrechos.h"

#include <QRegularExpression>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using FFP = TFieldType;
constexpr unsigned NGFP = dcNaoGravado;
constexpr unsigned OFP = dcOculto;
constexpr unsigned RFP = dcObrigatorio;
// The part after the semicolon formats negative amounts, which keep a leading minus sign.
const char* const DinheiroFormas = ",0.00;-,0.00";

// Each row gives name, type, size, flags, display format and label. The constructor finds fields
// by these names, so a renamed row must be renamed there and in the lists below.
// FINANCEIRO_ITEM_ID is the only key, and TRECHOS_FORMATADOS the only column filled on the client,
// by calcularCampos.
const TDefinicaoCampo DefinicaoCamposFormaPagamento[] = {
    {"FINANCEIRO_ITEM_ID", FFP::ftString, 36, dcChave|OFP, nullptr, nullptr},
    {"EMPRESA_ID", FFP::ftString, 36, RFP|OFP|NGFP, nullptr, nullptr},
    {"VENDA_NUMERO", FFP::ftInteger, 0, RFP|NGFP, nullptr, "Venda Nº"},
    {"PAGANTE", FFP::ftString, 50, NGFP, nullptr, "Pagante"},
    {"DATA_VENDA", FFP::ftDate, 0, RFP|NGFP, nullptr, "Data Venda"},
    {"FORMA_PAGAMENTO_ID", FFP::ftString, 36, OFP|NGFP, nullptr, nullptr},
    {"FORMA_PAGAMENTO", FFP::ftString, 255, NGFP, nullptr, "Forma de Pagamento"},
    {"VALOR", FFP::ftCurrency, 0, RFP|NGFP, DinheiroFormas, "Valor"},
    {"PARCELAS", FFP::ftInteger, 0, RFP|NGFP, nullptr, "Parcelas"},
    {"VENCIMENTO", FFP::ftDate, 0, NGFP, nullptr, "Vencimento"},
    {"LIQUIDACAO", FFP::ftDate, 0, NGFP, nullptr, "Liquidação"},
    {"CHEQUE_NUMERO", FFP::ftInteger, 0, NGFP, nullptr, "Cheque Nº"},
    {"BANCO", FFP::ftString, 3, NGFP, nullptr, "Banco"},
    {"CPF_CNPJ", FFP::ftString, 15, NGFP, nullptr, "CPF/CNPJ"},
    {"SITUACAO", FFP::ftString, 1, OFP|NGFP, nullptr, "Situação Venda"},
    {"VENDA_ID", FFP::ftString, 36, RFP|OFP|NGFP, nullptr, nullptr},
    {"FINANCEIRO_ID", FFP::ftString, 36, OFP|NGFP, nullptr, nullptr},
    {"AUTORIZACAO_CARTAO", FFP::ftString, 20, NGFP, nullptr, "Autorização"},
    {"CARTAO_OPERADORA", FFP::ftString, 20, NGFP, nullptr, "Operadora"},
    {"CARTAO_FINAL", FFP::ftString, 4, NGFP, nullptr, "Final do Cartão"},
    {"PRODUTOS", FFP::ftWideMemo, 0, NGFP, nullptr, "Produtos"},
    {"VENDEDOR_ID", FFP::ftString, 36, OFP|NGFP, nullptr, nullptr},
    {"VENDEDOR", FFP::ftString, 50, NGFP, nullptr, "Vendedor"},
    {"INTERMEDIARIO", FFP::ftString, 50, NGFP, nullptr, "Intermediário"},
    {"DOCUMENTO", FFP::ftString, 40, NGFP, nullptr, "Documento"},
    {"PACOTES", FFP::ftWideMemo, 0, NGFP, nullptr, "Pacotes"},
    {"TIPO", FFP::ftString, 3, OFP|NGFP, nullptr, nullptr},
    {"FATURA_NUMERO", FFP::ftInteger, 0, NGFP, nullptr, "Fatura Número"},
    {"BOLETO_NUMERO", FFP::ftInteger, 0, NGFP, nullptr, "Boleto Número"},
    {"EMPRESA_NOME", FFP::ftString, 50, NGFP, nullptr, "Empresa"},
    {"CLIENTE_FORNECEDOR", FFP::ftString, 1, NGFP, nullptr, "Tipo"},
    {"CONTA", FFP::ftString, 50, NGFP, nullptr, "Conta"},
    {"DETALHES", FFP::ftString, 255, OFP|NGFP, nullptr, nullptr},
    {"PASSAGEIRO", FFP::ftWideMemo, 0, NGFP, nullptr, "Passageiros"},
    {"TRECHOS", FFP::ftWideMemo, 0, OFP|NGFP, nullptr, nullptr},
    {"DATA_INICIO", FFP::ftDate, 0, NGFP, nullptr, "Data Início"},
    {"TRECHOS_FORMATADOS", FFP::ftString, 150, dcCliente, nullptr, "Trechos"},
    {"FORNECEDORES", FFP::ftWideMemo, 0, NGFP, nullptr, "Fornecedores"},
    {"REPRESENTANTES", FFP::ftWideMemo, 0, NGFP, nullptr, "Representantes"},
    {"VENDA_ORIGEM_CREDITO", FFP::ftInteger, 0, NGFP, nullptr, "Venda Origem Crédito"},
    {"FINANCEIRO_TIPO", FFP::ftString, 30, OFP|NGFP, nullptr, nullptr},
};

// Every name in this list and the next two must also be in the table above, because the
// constructor resolves each one with FieldByName.
const char* const NaoPesquisaveisFormas[] = {"PRODUTOS", "DATA_VENDA", "FORMA_PAGAMENTO", "EMPRESA_ID", "LIQUIDACAO",
                                             "VENCIMENTO", "PACOTES", "EMPRESA_NOME", "CONTA", "DETALHES",
                                             "PASSAGEIRO", "TRECHOS", "DATA_INICIO"};
const char* const NaoOrdenaveisFormas[] = {"FORNECEDORES", "REPRESENTANTES", "CARTAO_FINAL", "CPF_CNPJ", "BANCO",
                                           "CARTAO_OPERADORA"};
// The constructor hands the columns to the default view in this order.
const char* const VisaoPadraoFormas[] = {"VENDA_NUMERO", "PAGANTE", "DATA_VENDA", "PRODUTOS", "CLIENTE_FORNECEDOR",
                                         "FORMA_PAGAMENTO", "VALOR", "PARCELAS", "VENCIMENTO", "LIQUIDACAO",
                                         "CHEQUE_NUMERO", "BANCO", "CPF_CNPJ", "CARTAO_OPERADORA", "CARTAO_FINAL",
                                         "AUTORIZACAO_CARTAO"};

// %1 and %2 both take the quoted product ID, and %3 takes extra conditions that already start with
// AND. The second branch goes from a settled entry holding an item of the product to the client
// items of that same entry, leaving out types SAL and RMB. Inside the innermost SELECT, FI is the
// inner item and hides the outer FI, so an FI condition placed in %3 tests the item that led to
// the entry.
const QString FormatoCondicaoProduto =
    u"VPR.PRODUTO_ID = %1 OR FI.FINANCEIRO_ITEM_ID IN ( SELECT FINANCEIRO_ITEM_ID FROM FINANCEIRO_ITEM\tWHERE "
    u"CLIENTE_FORNECEDOR = 'C' AND TIPO NOT IN ('SAL', 'RMB') AND FINANCEIRO_ID IN (   SELECT F.FINANCEIRO_ID FROM "
    u"FINANCEIRO_ITEM FI   JOIN VENDAS_PRODUTOS VP ON VP.VENDAS_PRODUTOS_ID = FI.VENDAS_PRODUTOS_ID AND VP.STATUS = 0   "
    u"JOIN VENDAS V ON V.ID = VP.VENDAS_ID   JOIN FINANCEIRO F ON F.FINANCEIRO_ID = FI.FINANCEIRO_ID AND F.LIQUIDACAO "
    u"IS NOT NULL   WHERE VP.PRODUTO_ID = %2 AND FI.CLIENTE_FORNECEDOR = 'C' AND   FI.TIPO NOT IN ('SAL', 'RMB') %3))"_s;

// Case is ignored because IDs may differ in it: ChequeFornecedor is written in capitals, the other
// form constants in lower case. Only the first argument is trimmed.
bool mesmaForma(const QString& a, const char* b) { return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

} // namespace

// The order matters: the fields must exist before they are looked up, and the lookups must be done
// before the lists, the view and the handlers use the pointers.
TDmVendasPorFormaPagamento::TDmVendasPorFormaPagamento(QObject* owner)
    : TCustomDM(owner, QString::fromLatin1(ModuleIDVendasPorFormaPagamento))
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspVendasPorFormaDePagamento"_s);
    TDefinicaoCampo::Criar(*cds, DefinicaoCamposFormaPagamento);
    const auto campo = [this](const char* nome) { return &cds->FieldByName(QString::fromLatin1(nome)); };
    FINANCEIRO_ITEM_ID = campo("FINANCEIRO_ITEM_ID");
    EMPRESA_ID = campo("EMPRESA_ID");
    VENDA_NUMERO = campo("VENDA_NUMERO");
    DATA_VENDA = campo("DATA_VENDA");
    FORMA_PAGAMENTO_ID = campo("FORMA_PAGAMENTO_ID");
    FORMA_PAGAMENTO = campo("FORMA_PAGAMENTO");
    VALOR = campo("VALOR");
    VENCIMENTO = campo("VENCIMENTO");
    LIQUIDACAO = campo("LIQUIDACAO");
    SITUACAO = campo("SITUACAO");
    VENDA_ID = campo("VENDA_ID");
    FINANCEIRO_ID = campo("FINANCEIRO_ID");
    VENDEDOR_ID = campo("VENDEDOR_ID");
    TIPO = campo("TIPO");
    FATURA_NUMERO = campo("FATURA_NUMERO");
    BOLETO_NUMERO = campo("BOLETO_NUMERO");
    CLIENTE_FORNECEDOR = campo("CLIENTE_FORNECEDOR");
    DETALHES = campo("DETALHES");
    TRECHOS = campo("TRECHOS");
    DATA_INICIO = campo("DATA_INICIO");
    TRECHOS_FORMATADOS = campo("TRECHOS_FORMATADOS");
    FINANCEIRO_TIPO = campo("FINANCEIRO_TIPO");
    cds->setEmpresaNomeField(campo("EMPRESA_NOME"));
    cds->setFTSFieldName(u"#FTS_DOCUMENT#"_s);
    FORMA_PAGAMENTO->setDisplayWidth(50);
    campo("BANCO")->setDisplayWidth(6);
    CLIENTE_FORNECEDOR->setDisplayWidth(10);
    // Changes the displayed text only; the stored value stays "C" or "F", which the filters and
    // DescricaoFormaPagamento compare. A null leaves the text as it came, and any value other than
    // "C" shows as Fornecedor.
    CLIENTE_FORNECEDOR->OnGetText = [](TField& f, QString& texto, bool) {
        if (!f.IsNull())
            texto = f.AsString() == u"C"_s ? u"Agência"_s : u"Fornecedor"_s;
    };
    // One vector serves the three lists in turn, so it has to be cleared between them.
    std::vector<TField*> lista;
    for (const char* n : NaoPesquisaveisFormas)
        lista.push_back(campo(n));
    cds->DefinirCamposNaoPesquisaveis(lista);
    lista.clear();
    for (const char* n : NaoOrdenaveisFormas)
        lista.push_back(campo(n));
    cds->DefinirCamposNaoOrdenaveis(lista);
    lista.clear();
    for (const char* n : VisaoPadraoFormas)
        lista.push_back(campo(n));
    cds->CreateView(u"Padrão"_s, lista, true);
    cds->OnCalcFields = [this](TDataSet&) { calcularCampos(); };
    // Runs after every opening, since the rows then carry the server's payment-form text again.
    cds->AfterOpen = [this](TDataSet&) { AtualizarFormasPagamento(); };
    SetDataSet(cds);
}

void TDmVendasPorFormaPagamento::calcularCampos()
{
    // The handler can be called in more than one state; the text is written only when the state is
    // not dsCalcFields.
    if (cds->State() == TDataSetState::dsCalcFields)
        return;
    TRECHOS_FORMATADOS->setAsString(TFormatadorTrechos::AgruparTrechoDestinoIgualOrigem(TRECHOS->AsString()));
}

// Turns a payment form chosen for the report into conditions on the row. The ID is not always
// compared with FORMA_PAGAMENTO_ID as it stands: some forms are also recognised by type, invoice
// or boleto number, and the supplier IDs are translated to the base form plus side "F". A blank ID
// adds nothing.
void TDmVendasPorFormaPagamento::AdicionarCondicaoFormaPagamento(const QString& ID)
{
    const QString id = ID.trimmed();
    if (id.isEmpty())
        return;
    TQueryDataSet& ds = *cds;
    TField* fp = FORMA_PAGAMENTO_ID;
    TField* cf = CLIENTE_FORNECEDOR;
    const auto igual = [&ds](TField* f, const char* v) { ds.AddCondition(f, qcEqual, QString::fromLatin1(v)); };
    // Adds a bracketed group whose conditions are joined by AND. DefaultOperator is changed
    // inside, so a caller that needs OR afterwards has to set it again.
    const auto grupoE = [&ds](const std::function<void()>& condicoes) {
        ds.StartGroupConditions();
        ds.DefaultOperator = qoAND;
        condicoes();
        ds.EndGroupConditions();
    };
    const auto formaDoLado = [&](const char* forma, const char* lado) {
        grupoE([&] {
            igual(fp, forma);
            igual(cf, lado);
        });
    };
    ds.DefaultOperator = qoAND;
    // The outer group keeps the ORs used below from reaching conditions added before or after this
    // call.
    ds.StartGroupConditions();
    // Result: (form = Outros AND side = 'C') OR (TIPO = 'FAT' AND FINANCEIRO_ID not null AND form,
    // boleto number and invoice number all null). The second half catches items without a form,
    // which DescricaoFormaPagamento also labels Outros.
    if (mesmaForma(id, FormaPagamento::Outros)) {
        formaDoLado(FormaPagamento::Outros, "C");
        ds.DefaultOperator = qoOR;
        grupoE([&] {
            igual(TIPO, "FAT");
            ds.AddCondition(FINANCEIRO_ID, qcIsNotNull);
            ds.AddCondition(fp, qcIsNull);
            ds.AddCondition(BOLETO_NUMERO, qcIsNull);
            ds.AddCondition(FATURA_NUMERO, qcIsNull);
        });
    } else if (mesmaForma(id, FormaPagamento::Boleto)) {
        // Result: form = Boleto OR (invoice number null AND boleto number not null), so an item
        // with a boleto number counts even when its form differs or is missing.
        igual(fp, FormaPagamento::Boleto);
        ds.DefaultOperator = qoOR;
        grupoE([&] {
            ds.AddCondition(FATURA_NUMERO, qcIsNull);
            ds.AddCondition(BOLETO_NUMERO, qcIsNotNull);
        });
    } else if (mesmaForma(id, FormaPagamento::Fatura)) {
        // Result: TIPO = 'FAT' AND (form = Fatura OR (FINANCEIRO_ID null AND form null) OR
        // FINANCEIRO_TIPO = 'fatura_cliente'). The inner group is needed so that TIPO applies to
        // all three alternatives.
        igual(TIPO, "FAT");
        ds.StartGroupConditions();
        igual(fp, FormaPagamento::Fatura);
        ds.DefaultOperator = qoOR;
        grupoE([&] {
            ds.AddCondition(FINANCEIRO_ID, qcIsNull);
            ds.AddCondition(fp, qcIsNull);
        });
        // Set again because grupoE switched the operator to AND; without it the fatura_cliente
        // test would narrow the group instead of widening it.
        ds.DefaultOperator = qoOR;
        igual(FINANCEIRO_TIPO, "fatura_cliente");
        ds.EndGroupConditions();
    } else if (mesmaForma(id, FormaPagamento::OutrosFornecedor)) {
        formaDoLado(FormaPagamento::Outros, "F");
    } else if (mesmaForma(id, FormaPagamento::CreditoFornecedor)) {
        formaDoLado(FormaPagamento::Credito, "F");
    } else if (mesmaForma(id, FormaPagamento::CartaoCreditoFornecedor)) {
        formaDoLado(FormaPagamento::CartaoCredito, "F");
    } else if (mesmaForma(id, FormaPagamento::ChequeFornecedor)) {
        formaDoLado(FormaPagamento::Cheque, "F");
    } else if (mesmaForma(id, FormaPagamento::CartaoCredito)) {
        // Two stored IDs count as credit card. Result: form is one of the two AND (FINANCEIRO_ID
        // not null OR side = 'C'), so a supplier-side item is kept only if it has an entry.
        ds.AddCondition(fp, QStringList{QString::fromLatin1(FormaPagamento::CartaoCredito),
                                        QString::fromLatin1(FormaPagamento::CartaoCreditoOutro)});
        ds.StartGroupConditions();
        ds.AddCondition(FINANCEIRO_ID, qcIsNotNull);
        ds.DefaultOperator = qoOR;
        igual(cf, "C");
        ds.EndGroupConditions();
    } else if (mesmaForma(id, FormaPagamento::Cheque)) {
        formaDoLado(FormaPagamento::Cheque, "C");
    } else if (mesmaForma(id, FormaPagamento::Credito)) {
        formaDoLado(FormaPagamento::Credito, "C");
    } else if (mesmaForma(id, FormaPagamento::RetidoIntermediario)) {
        igual(TIPO, "REI");
    } else {
        // Forms without a rule of their own are matched by ID alone, on either side.
        ds.AddCondition(fp, qcEqual, id);
    }
    ds.EndGroupConditions();
    // Later conditions must narrow the result, so the shared operator goes back to AND whichever
    // branch ran.
    ds.DefaultOperator = qoAND;
}

// ExtraWhere goes into the SQL as written, so it must already be valid condition text with its
// literals formatted; only the product ID is quoted here.
void TDmVendasPorFormaPagamento::AdicionarCondicaoProduto(const QString& ProdutoID, const QString& ExtraWhere)
{
    QString sufixo;
    if (!ExtraWhere.trimmed().isEmpty()) {
        // Drops leading blanks and one leading "and" in any case, since the suffix brings its own:
        // "and FI.TIPO = 'FAT'" and "FI.TIPO = 'FAT'" both end up with a single AND. Blank text
        // gives an empty suffix.
        static const QRegularExpression inicio(u"^\\s*(and)?"_s, QRegularExpression::CaseInsensitiveOption);
        sufixo = u"AND %1"_s.arg(QString(ExtraWhere).remove(inicio));
    }
    const QString produto = TSQLUtils::FormatarTexto(ProdutoID.trimmed());
    // The three-argument arg() substitutes in one pass, so a percent sign followed by a digit
    // inside ExtraWhere is not taken for a placeholder.
    cds->AddCondition(FormatoCondicaoProduto.arg(produto, produto, sufixo));
}

// The name is compared exactly as given, without trimming, and an empty name still adds the
// condition.
void TDmVendasPorFormaPagamento::AdicionarCondicaoPacote(const QString& Pacote)
{
    cds->AddCondition(u"VPR.NOME_PACOTE = %1"_s.arg(TSQLUtils::FormatarTexto(Pacote)));
}

void TDmVendasPorFormaPagamento::AdicionarCondicaoSituacaoProduto(const QString& SituacaoProduto)
{
    // Only whole numbers reach the text.
    QStringList codigos;
    // For example, "1, x,,3" gives "VPR.status IN (1,3)": the blank is trimmed, x fails to convert
    // and the empty piece is skipped.
    for (const QString& c : SituacaoProduto.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int codigo = c.trimmed().toInt(&ok);
        if (ok)
            codigos << QString::number(codigo);
    }
    // With no valid code no condition is added, so the list is not filtered by status; an empty IN
    // () would be invalid SQL.
    if (!codigos.isEmpty())
        cds->AddCondition(u"VPR.status IN (%1)"_s.arg(codigos.join(u',')));
}

void TDmVendasPorFormaPagamento::AdicionarCondicoesPermissaoDeAcesso()
{
    if (!Autorizacao()->HasPermission(QString::fromLatin1(PermissaoConsultarVendasOutrosVendedores), QString()))
        cds->AddCondition(VENDEDOR_ID, qcEqual, GetParamManager().UserID().toString());
}

// Reads the current row, so the data set must be positioned on it. A form ID decides first;
// without one, the type, entry and boleto number do.
QString TDmVendasPorFormaPagamento::DescricaoFormaPagamento() const
{
    // Adds the first line of DETALHES when there is one: "Vale\r\nabc" gives "Outros (Vale)", and
    // empty details give plain "Outros".
    const auto outros = [this] {
        const QString primeira = DETALHES->AsString().split(u"\r\n"_s).value(0);
        return primeira.isEmpty() ? u"Outros"_s : u"%1 (%2)"_s.arg(u"Outros"_s, primeira);
    };
    const QString forma = FORMA_PAGAMENTO_ID->AsString().trimmed();
    if (!forma.isEmpty()) {
        if (mesmaForma(forma, FormaPagamento::Outros))
            return outros();
        if (mesmaForma(forma, FormaPagamento::Credito) && CLIENTE_FORNECEDOR->AsString() == u"F"_s)
            return u"Crédito no Fornecedor"_s;
        // Any other known form already has its text from the server, and the empty result tells
        // AtualizarFormasPagamento to leave it.
        return {};
    }
    const bool faturaCliente = FINANCEIRO_TIPO->AsString() == u"fatura_cliente"_s;
    if (TIPO->AsString() == u"FAT"_s && !FINANCEIRO_ID->IsNull() && BOLETO_NUMERO->IsNull() && !faturaCliente)
        return outros();
    // A client invoice is described by its type even when it has a boleto number, so "Boleto" is
    // left for the remaining rows that have one.
    if (faturaCliente || BOLETO_NUMERO->IsNull())
        return TFinanceiroItemUtils::Descricao(TIPO->AsString());
    return u"Boleto"_s;
}

// Lifts read-only for the rewrite and puts the previous setting back on both the normal and the
// failing path.
void TDmVendasPorFormaPagamento::AtualizarFormasPagamento()
{
    TQueryDataSet& ds = *cds;
    const bool somenteLeitura = ds.ReadOnly();
    ds.setReadOnly(false);
    try {
        TDataSetHelper::ForEach(ds, [&] {
            const QString descricao = DescricaoFormaPagamento();
            if (descricao.isEmpty())
                return;
            ds.Edit();
            FORMA_PAGAMENTO->setAsString(descricao);
            ds.Post();
        });
        // Folds the edits into the base data, so the rewritten texts do not remain as pending
        // changes to be sent to the server.
        ds.MergeChangeLog();
    } catch (...) {
        // A failure between Edit and Post leaves the row in edit state; it is cancelled before
        // read-only returns and the exception goes on to the caller.
        if (ds.State() == TDataSetState::dsEdit)
            ds.Cancel();
        ds.setReadOnly(somenteLeitura);
        throw;
    }
    ds.setReadOnly(somenteLeitura);
}
