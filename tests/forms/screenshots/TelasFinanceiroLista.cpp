// Pictures of "Contas a Pagar/Receber" with its balance and colours and of "Liquidar Lançamentos"
// in its normal and sale-data modes, over datasets filled in memory.
#include "ConexaoTelaDireitos.h"
#include "EmpresasTela.h"
#include "ScreenshotRegistry.h"

#include "data/AppRegistry.h"
#include "data/ClientConnectionIntf.h"
#include "data/DataSetHelper.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FormaPagamentoDataClient.h"
#include "finance/ui/FormFinanceiroCon.h"
#include "finance/ui/FormLiquidarLancamentos.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/PeriodoFrame.h"
#include "platform/Field.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/ui/FormTabSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// Builds three pictures from rows kept in memory: the entry list, whose data module is filled by
// hand and then given to the form, and two settlement dialogs sharing a subclass that supplies its
// own accounts, payment methods and rate. Each picture first calls this function, which selects
// the company, registers the connection and adds the companies. The static flag lets only the
// first call do that work, so the connection is not added again. Adjustments to the list wait
// until its window has been shown.
void prepararTelasFinanceiro()
{
    static bool pronto = false;
    if (pronto)
        return;
    pronto = true;
    GetParamManager().SetCompanyID(EmpresaTelaCentral);
    TAppRegistry::Instance().Add<IClientConnection>(std::make_shared<TConexaoTelaDireitos>(), true);
    registrarEmpresasTela();
}

// One row of the list picture. The amount carries no sign; the direction comes from movimento, "C"
// or "D".
struct TLancamentoTela
{
    const char* numero;
    const char* pessoa;
    const char* descricao;
    // Days from today, so -6 fell due six days ago and 0 falls due today. The rows keep their
    // distance from the current date whenever the picture is taken.
    int diasVencimento;
    const char* movimento;
    // Whole cents: 83333 becomes 833.33 through Currency::fromCents.
    qint64 centavos;
    bool liquidado;
    bool cancelado;
    const char* tipo;
};

// The search on show is turned off in the constructor, before the form can be displayed, so that
// it does not run over the rows filled by hand.
class TFormFinanceiroConTela : public TFormFinanceiroCon
{
public:
    TFormFinanceiroConTela() { SetPesquisarOnShow(false); }
};

ZINVO_SCREENSHOT(ListaContasPagarReceber, "financeiro-lista")
{
    prepararTelasFinanceiro();
    auto abas = std::make_unique<QTabWidget>();
    auto* form = new TFormFinanceiroConTela;
    auto* dm = TCustomDM::Criar<TDmFinanceiro>(form);
    dm->cdsFinanceiro->OpenEmpty();
    const TLancamentoTela lista[] = {
        {"1204", "Marina Albuquerque", "Pacote Nordeste - entrada", -6, "C", 150000, false, false, "normal"},
        {"1205-1", "Otávio Prates", "Cruzeiro Caribe - parcela 1/3", -4, "C", 83333, true, false, "normal"},
        {"1205-2", "Otávio Prates", "Cruzeiro Caribe - parcela 2/3", -4, "C", 83333, false, false, "normal"},
        {"1207", "Imobiliária Central", "Aluguel da loja", -3, "D", 420000, false, false, "normal"},
        {"1210", "Operadora Sol e Mar", "Fatura fornecedor - novembro", -2, "D", 980050, false, false, "fatura_fornecedor"},
        {"1211", "Companhia de Energia", "Energia elétrica", -2, "D", 38790, true, false, "normal"},
        {"1212", "Família Albuquerque", "Hotel Gramado - saldo", -1, "C", 245000, false, false, "pagamento_venda"},
        {"1213", "Marcos Vieira", "Seguro viagem (cancelado)", -1, "C", 18900, false, true, "normal"},
        {"1215", "Cartão Corporativo", "Fatura do cartão - dezembro", 0, "D", 129990, false, false, "fatura_cartao_credito"},
    };
    // Rows as fetched: no field rules while they are filled.
    std::vector<std::tuple<TField*, decltype(dm->EMPRESA_ID->OnChange), bool>> eventos;
    // Each field's handler and required flag are saved before being cleared. Without this, setting
    // a value could trigger a calculation that changes other fields, and a post could fail on a
    // required field the sample rows leave empty.
    for (int i = 0; i < dm->cdsFinanceiro->FieldCount(); ++i) {
        TField* f = dm->cdsFinanceiro->Fields(i);
        eventos.emplace_back(f, f->OnChange, f->Required());
        f->OnChange = nullptr;
        f->setRequired(false);
    }
    // Set aside for the same reason: a new row must hold just the values written below, with
    // nothing added by the handler.
    const auto novo = dm->cdsFinanceiro->OnNewRecord;
    dm->cdsFinanceiro->OnNewRecord = nullptr;
    TDataSetHelper::ExecutarSemEventosPost(*dm->cdsFinanceiro, [&] {
        int n = 0;
        for (const TLancamentoTela& l : lista) {
            dm->cdsFinanceiro->Append();
            // The counter is raised before use and padded with zeros to 12 digits, so the first
            // key ends in 000000000001 and the ninth in 000000000009. The keys stay unique within
            // the list.
            dm->FINANCEIRO_ID->setAsString(u"00000000-0000-4000-9300-%1"_s.arg(++n, 12, 10, QChar(u'0')));
            dm->EMPRESA_ID->setAsString(EmpresaTelaCentral);
            dm->EMPRESA_NOME->setAsString(u"Agência Central"_s);
            dm->NUMERO->setAsString(QString::fromUtf8(l.numero));
            dm->PESSOA_NOME->setAsString(QString::fromUtf8(l.pessoa));
            dm->DESCRICAO->setAsString(QString::fromUtf8(l.descricao));
            dm->VENCIMENTO->setAsDate(QDate::currentDate().addDays(l.diasVencimento));
            dm->EMISSAO->setAsDate(QDate::currentDate().addDays(-20));
            dm->MOVIMENTO->setAsString(QString::fromLatin1(l.movimento));
            dm->VALOR->setAsCurrency(Currency::fromCents(l.centavos));
            dm->VALOR_FINAL->setAsCurrency(Currency::fromCents(l.centavos));
            dm->MOEDA->setAsString(u"BRL"_s);
            dm->TIPO->setAsString(QString::fromLatin1(l.tipo));
            dm->CANCELADO->setAsString(l.cancelado ? u"1"_s : u"0"_s);
            // QByteArray makes this a comparison of text; two plain char pointers would compare
            // addresses. Of the sample rows only 1215 matches.
            dm->FATURA_FECHADA->setAsBoolean(QByteArray(l.tipo) == "fatura_cartao_credito");
            // An open entry keeps a null settlement date. Only 1205-1 and 1211 get one, which is
            // yesterday.
            if (l.liquidado)
                dm->LIQUIDACAO->setAsDate(QDate::currentDate().addDays(-1));
            dm->cdsFinanceiro->Post();
        }
    });
    // The saved handlers and flags return before the form receives the data module, so the form
    // works with the usual field rules.
    for (auto& [f, e, obrigatorio] : eventos) {
        f->OnChange = e;
        f->setRequired(obrigatorio);
    }
    dm->cdsFinanceiro->OnNewRecord = novo;
    // The merge leaves no pending inserts, and First moves the cursor off the last appended row.
    dm->cdsFinanceiro->MergeChangeLog();
    dm->cdsFinanceiro->First();
    form->SetDataModule(dm);
    // Called by hand, after the data module is set, because no search runs here to lead to it.
    form->AposPesquisar();
    TFormTabSheet::Criar(form, abas.get());
    abas->resize(1280, 560);
    // The lambda holds the form as a plain pointer, since the local abas has been handed to the
    // caller by the time it runs. The form must therefore still exist when the window is shown.
    DepoisDeExibir(abas.get(), [f = form] {
        f->ComboSituacao->setCurrentIndex(TFormFinanceiroCon::sfTodas);
        // Seven days back takes in the oldest due date of the sample, six days ago.
        f->PeriodoFrame->SetDataInicio(QDate::currentDate().addDays(-7));
        // The column lookup may give null, in which case the width is left alone; the two lookups
        // below do the same.
        if (TGridColumn* c = f->GridView->GetColumnByFieldName(u"VENCIMENTO"_s))
            c->SetWidth(100);
        if (TGridColumn* c = f->GridView->GetColumnByFieldName(u"LIQUIDACAO"_s))
            c->SetWidth(100);
        if (TGridColumn* c = f->GridView->GetColumnByFieldName(u"DESCRICAO"_s))
            c->SetWidth(300);
    });
    return abas;
}

// The dialog over lists of its own: three accounts, the payment methods, fixed rates.
class TFormLiquidarLancamentosTela : public TFormLiquidarLancamentos
{
protected:
    // Replaces the account list with a fixed one. The fields have to exist before the dataset is
    // opened, and the key and lookup fields are set before the combo is tied to it. The short keys
    // are what the pictures put in FContaPrevisao, so renaming one here means changing it there.
    void ConfigurarContas() override
    {
        TField* id = contas.CreateField(u"CONTA_ID"_s, TFieldType::ftString, 36);
        TField* descricao = contas.CreateField(u"DESCRICAO"_s, TFieldType::ftString, 50);
        TField* tipo = contas.CreateField(u"TIPO"_s, TFieldType::ftString, 3);
        TField* moeda = contas.CreateField(u"MOEDA"_s, TFieldType::ftString, 3);
        contas.setPKField(id);
        contas.CamposLookup() = {descricao};
        contas.OpenEmpty();
        const struct { const char16_t *id, *nome, *tipo, *moeda; } lista[] = {
            {u"bb", u"Banco do Brasil - Matriz", u"CCO", u"BRL"}, {u"caixa", u"Caixa da loja", u"CCA", u"BRL"},
            {u"usd", u"Conta em Dólar", u"CCO", u"USD"}};
        for (const auto& c : lista) {
            contas.Append();
            id->setAsString(QString::fromUtf16(c.id));
            descricao->setAsString(QString::fromUtf16(c.nome));
            tipo->setAsString(QString::fromUtf16(c.tipo));
            moeda->setAsString(QString::fromUtf16(c.moeda));
            contas.Post();
        }
        // FContas points at a member of this dialog, not at a copy, so the dataset must stay in
        // place while the base class uses the pointer.
        FContas = &contas;
        TConfiguradorLookupComboBox::Executar(ComboConta, &contas, ocComboListaFixa);
    }
    // The argument is ignored: the same four methods are offered whatever is passed. Fields and
    // rows are created only while the dataset is inactive, so a further call adds no duplicates
    // and just ties the combo to the list again.
    void ConfigurarFormasPagamento(const QString&) override
    {
        if (!formas.Active()) {
            TField* id = formas.CreateField(u"FORMA_PAGAMENTO_ID"_s, TFieldType::ftString, 36);
            TField* nome = formas.CreateField(u"NOME"_s, TFieldType::ftString, 50);
            formas.setPKField(id);
            formas.CamposLookup() = {nome};
            formas.OpenEmpty();
            const std::pair<const char*, const char*> lista[] = {
                {TDmFormaPagamento::Dinheiro, "Dinheiro"}, {TDmFormaPagamento::Cheque, "Cheque"},
                {TDmFormaPagamento::CartaoCredito, "Cartão de crédito"}, {TDmFormaPagamento::CartaoDebito, "Cartão de débito"}};
            for (const auto& [chave, texto] : lista) {
                formas.Append();
                // The key is the constant from TDmFormaPagamento and the name is only display
                // text, so code selects a method by its constant.
                id->setAsString(QString::fromLatin1(chave));
                nome->setAsString(QString::fromUtf8(texto));
                formas.Post();
            }
        }
        TConfiguradorLookupComboBox::Executar(ComboFormaPagamento, &formas, ocComboListaFixa);
    }
    std::optional<TDecimalFixo> UltimoCambio(const QString&, const QString& MoedaDestino) override
    {
        return MoedaDestino.isEmpty() ? TDecimalFixo(5'432100, 6) : TDecimalFixo(5'432100, 6);
    }

private:
    // Members and not locals, because the combos and FContas refer to them after the configuring
    // methods have returned.
    TQueryDataSet contas, formas;
};

ZINVO_SCREENSHOT(DialogoLiquidarLancamentos, "financeiro-liquidar")
{
    prepararTelasFinanceiro();
    auto d = std::make_unique<TFormLiquidarLancamentosTela>();
    // Currency and expected account are in place before Preparar runs; the payment fields are
    // filled after it.
    d->FMoedaLiquidacao = u"BRL"_s;
    d->FContaPrevisao = u"bb"_s;
    d->Preparar();
    // Takes the key stored by ConfigurarFormasPagamento, not the visible name. The cheque number
    // and bank below belong to this choice.
    d->ComboFormaPagamento->setValue(QString::fromLatin1(TDmFormaPagamento::Cheque));
    d->EditChequeNumero->setText(u"004512"_s);
    d->EditBanco->setText(u"001"_s);
    return d;
}

ZINVO_SCREENSHOT(DialogoLiquidarLancamentosVenda, "financeiro-liquidar-venda")
{
    prepararTelasFinanceiro();
    auto d = std::make_unique<TFormLiquidarLancamentosTela>();
    d->FMoedaLiquidacao = u"BRL"_s;
    d->FLiquidarUsandoDadosVenda = true;
    // This account is in USD while the settlement is in BRL, so the two currencies differ; in the
    // normal picture both are BRL.
    d->FContaPrevisao = u"usd"_s;
    d->Preparar();
    return d;
}

} // namespace
