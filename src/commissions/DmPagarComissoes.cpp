/*
 * Turns the marked rows of a commission list into finance entries and saves everything in one
 * apply. Loading or refreshing the list marks its rows, and PagarComissoes then makes a
 * short-lived run object that walks the list sorted by person. At each change of person the run
 * closes the open entry and starts another, while each paid row receives the key of the entry
 * being built. When the value paid differs from the sum, a balance row goes into a second, private
 * commission module. Entries, category lines, list and balance rows are handed over together, and
 * a failed save cancels the changes in the first three.
 */
#include "commissions/DmPagarComissoes.h"

#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroConsts.h"
#include "finance/FinanceiroDataClient.h"
#include "platform/Field.h"
#include "sales/DefinicaoCampo.h"

#include <QDate>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

// PESSOA_ID is fixed-length text and may carry trailing blanks, so the payment run trims it before
// comparing or copying it.
const TDefinicaoCampo CamposComissoesGeradas[] = {
    {"VENDAS_COMISSAO_ID", TFieldType::ftString, 36, dcObrigatorio|dcOculto|dcChave, nullptr, nullptr},
    {"FINANCEIRO_ID", TFieldType::ftString, 36, dcOculto, nullptr, nullptr},
    {"VENDAS_ID", TFieldType::ftString, 36, dcOculto, nullptr, nullptr},
    {"PESSOA_ID", TFieldType::ftFixedChar, 36, dcObrigatorio|dcOculto, nullptr, nullptr},
    {"GERAR", TFieldType::ftBoolean, 0, dcCliente, nullptr, "Gerar"},
    {"PESSOA", TFieldType::ftString, 50, dcNaoGravado, nullptr, "Pessoa"},
    {"DATA_VENDA", TFieldType::ftDate, 0, dcNaoGravado, nullptr, "Data Venda"},
    {"VENDA", TFieldType::ftInteger, 0, dcNaoGravado, nullptr, "Venda Nº"},
    {"PAGANTE", TFieldType::ftString, 50, dcNaoGravado, nullptr, "Pagante"},
    {"PRODUTO_DESCRICAO", TFieldType::ftString, 500, dcNaoGravado, nullptr, "Descrição/Produto"},
    {"DOCUMENTO", TFieldType::ftWideMemo, 0, dcNaoGravado, nullptr, "Documento"},
    {"VALOR", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, "Valor"},
    {"VALOR_RETIDO", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, "Valor Retido"},
    {"SALDO", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, "Saldo"},
    {"SALDO_FINANCEIRO_ID", TFieldType::ftString, 36, dcOculto, nullptr, nullptr},
    {"DESCRICAO", TFieldType::ftString, 500, dcOculto, nullptr, "Descrição"},
    {"EMPRESA_ID", TFieldType::ftString, 36, dcObrigatorio|dcOculto, nullptr, nullptr},
    {"PRODUTO_ID", TFieldType::ftFixedChar, 36, dcOculto|dcNaoGravado, nullptr, nullptr},
};
const TDefinicaoCampo CamposPessoas[] = {
    {"PESSOA_ID", TFieldType::ftString, 36, dcChave, nullptr, nullptr},
    {"NOME", TFieldType::ftString, 50, 0, nullptr, "Nome"},
};

// Asked anew at each use, so no company is kept from the module's creation.
QString empresaAtual() { return GetParamManager().CompanyID().toString(); }

} // namespace

// The fields must be created before the pointers and event handlers that use them.
TDmPagarComissoes::TDmPagarComissoes(QObject* owner) : TCustomDM(owner, QString::fromLatin1(ModuleIDPagarComissoes))
{
    cdsComissoesGeradas = AddDataSet(u"cdsComissoesGeradas"_s);
    cdsComissoesGeradas->setProviderName(u"dspComissoesGeradas"_s);
    TDefinicaoCampo::Criar(*cdsComissoesGeradas, CamposComissoesGeradas);
    const auto campo = [this](const char* nome) { return &cdsComissoesGeradas->FieldByName(QString::fromLatin1(nome)); };
    VENDAS_COMISSAO_ID = campo("VENDAS_COMISSAO_ID");
    FINANCEIRO_ID = campo("FINANCEIRO_ID");
    VENDAS_ID = campo("VENDAS_ID");
    PESSOA_ID = campo("PESSOA_ID");
    GERAR = campo("GERAR");
    PESSOA = campo("PESSOA");
    VALOR = campo("VALOR");
    VALOR_RETIDO = campo("VALOR_RETIDO");
    SALDO = campo("SALDO");
    SALDO_FINANCEIRO_ID = campo("SALDO_FINANCEIRO_ID");
    EMPRESA_ID = campo("EMPRESA_ID");
    DESCRICAO = campo("DESCRICAO");
    // The list is the company's, whatever the caller asked before.
    cdsComissoesGeradas->BeforeOpen = [this](TDataSet&) {
        cdsComissoesGeradas->AddCondition(EMPRESA_ID, qcEqual, empresaAtual());
    };
    // Also serves the balance rows: finalizarLancamento sets no company itself, and EMPRESA_ID is
    // required.
    cdsComissoesGeradas->OnNewRecord = [this](TDataSet&) {
        EMPRESA_ID->setAsString(empresaAtual());
        GERAR->setAsBoolean(false);
    };
    cdsComissoesGeradas->AfterOpen = [this](TDataSet&) { marcarTodos(); };
    cdsComissoesGeradas->AfterRefresh = [this](TDataSet&) { marcarTodos(); };
    cdsComissoesGeradas->setIndexFieldNames(u"PESSOA_ID"_s);
    SetDataSet(cdsComissoesGeradas);

    // No provider is set and nothing here opens it; whoever uses it supplies the people.
    cdsPessoas = AddDataSet(u"cdsPessoas"_s);
    TDefinicaoCampo::Criar(*cdsPessoas, CamposPessoas);
}

TDmPagarComissoes::~TDmPagarComissoes() = default;

// Sets GERAR on the whole list, rows hidden by a filter included, and leaves the cursor on the
// first row.
void TDmPagarComissoes::marcarTodos()
{
    TQueryDataSet& ds = *cdsComissoesGeradas;
    // Marks of a fresh list are no changes to save.
    const bool semAlteracoes = ds.ChangeCount() == 0;
    // With the filter on, the walk would skip the hidden rows and they would stay unmarked.
    const bool filtrado = ds.Filtered();
    ds.setFiltered(false);
    const auto restaurar = qScopeGuard([&ds, filtrado] { ds.setFiltered(filtrado); });
    ds.DisableControls();
    // Guards run in reverse order of creation, also on an exception: controls come back first,
    // then the filter.
    const auto reabilitar = qScopeGuard([&ds] { ds.EnableControls(); });
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ds.Edit();
        GERAR->setAsBoolean(true);
        ds.Post();
    }
    // Merging empties the change log. With edits already pending it must not run, or they would no
    // longer count as changes to save.
    if (semAlteracoes)
        ds.MergeChangeLog();
    ds.First();
}

// A closed dataset counts as no more than one person.
bool TDmPagarComissoes::MaisDeUmaPessoaNaConsulta() const { return cdsPessoas->Active() && cdsPessoas->RecordCount() > 1; }

TDmFinanceiro* TDmPagarComissoes::Financeiro()
{
    // Kept for later payments, with this module as owner; the run's constructor empties whatever
    // an earlier run left in it.
    if (!FFinanceiro)
        FFinanceiro = TCustomDM::Criar<TDmFinanceiro>(this);
    return FFinanceiro;
}

bool TDmPagarComissoes::PagarComissoes(Currency ValorUsuario)
{
    TGeracaoPagamentoComissoes geracao(*this, *Financeiro(), ValorUsuario);
    return geracao.PagarComissoes();
}

// The balance rows get a module of their own because they are appended in the middle of the walk:
// appending to the list itself would move its cursor. Without an owner, that module lives and dies
// with the run.
TGeracaoPagamentoComissoes::TGeracaoPagamentoComissoes(TDmPagarComissoes& Comissoes, TDmFinanceiro& Financeiro,
                                                       Currency ValorUsuario)
    : FComissoes(Comissoes), FSaldoComissoes(TCustomDM::Criar<TDmPagarComissoes>()), FFinanceiro(Financeiro),
      FValorUsuario(ValorUsuario)
{
    TQueryDataSet& lancamentos = *FFinanceiro.cdsFinanceiro;
    // The finance module is reused between runs, so old entries are dropped before starting empty;
    // the category lines get the same treatment.
    lancamentos.Close();
    lancamentos.OpenEmpty();
    TQueryDataSet& categorias = *FFinanceiro.Categorias()->cds;
    if (categorias.Active())
        categorias.Close();
    categorias.OpenEmpty();
    lancamentos.setFilterDetails(true);
}

TGeracaoPagamentoComissoes::~TGeracaoPagamentoComissoes() = default;

// Checks everything first, then builds the entries, then saves. False means that no row was marked
// or that the save was refused; errors are thrown.
bool TGeracaoPagamentoComissoes::PagarComissoes()
{
    const TParamManager& p = GetParamManager();
    FCategoriaPagamentoID = p.ValorOuPadrao(u"CategoriaPgtoComissao"_s).toString();
    FCategoriaRecebimentoID = p.ValorOuPadrao(u"CategoriaRecebimentoComissao"_s).toString();
    TQueryDataSet& lista = *FComissoes.cdsComissoesGeradas;
    if (!lista.Active() || lista.IsEmpty())
        throw EValidationError(u"Nada a ser gerado ou nenhum item foi selecionado.|Selecione ao menos um item a ser faturado."_s);
    if (FCategoriaPagamentoID.isEmpty())
        throw EValidationError(u"Categoria padrão para pagamento de comissões não definida."_s);
    if (FCategoriaRecebimentoID.isEmpty())
        throw EValidationError(u"Categoria padrão para recebimento de comissões não definida."_s);

    FOrdenacaoAnterior = lista.IndexFieldNames();
    // Grouping relies on this order, since a person is compared only with the one before. Rows A,
    // A, B give two entries; A, B, A would give three.
    lista.setIndexFieldNames(u"PESSOA_ID"_s);
    TQueryDataSet& lancamentos = *FFinanceiro.cdsFinanceiro;
    TQueryDataSet& categorias = *FFinanceiro.Categorias()->cds;
    for (TDataSet* ds : {static_cast<TDataSet*>(&lista), static_cast<TDataSet*>(&lancamentos),
                         static_cast<TDataSet*>(&categorias)})
        ds->DisableControls();
    {
        // Restores order and controls when the block ends, before the save, and also if the walk
        // throws.
        const auto restaurar = qScopeGuard([&] {
            lista.setIndexFieldNames(FOrdenacaoAnterior);
            lista.EnableControls();
            lancamentos.EnableControls();
            categorias.EnableControls();
        });
        for (lista.First(); !lista.Eof(); lista.Next()) {
            if (!FComissoes.GERAR->AsBoolean())
                continue;
            const QString pessoa = FComissoes.PESSOA_ID->AsString().trimmed();
            if (pessoa != FPessoaAnterior) {
                FPessoaAnterior = pessoa;
                // Close before starting: iniciarLancamento clears the sum the old entry still
                // needs. For the first person there is nothing open and the call returns at once.
                finalizarLancamento();
                iniciarLancamento();
            }
            // Rounded row by row: 10.004 twice adds 20.00, while rounding the total would give
            // 20.01.
            FSomaComissoesLancamentoAtual += FComissoes.SALDO->AsCurrency().roundToCents();
            lista.Edit();
            // The entry is still being inserted, so its key has to exist from the Append on.
            FComissoes.FINANCEIRO_ID->setAsString(FFinanceiro.FINANCEIRO_ID->AsString());
            lista.Post();
        }
        // No change of person follows the last group, so it is closed here.
        finalizarLancamento();
    }
    if (FLancamentos == 0)
        return false;

    QList<TQueryDataSet*> adicionais{&categorias, &lista};
    // Opened only when some entry left a difference.
    if (FSaldoComissoes->cdsComissoesGeradas->Active())
        adicionais << FSaldoComissoes->cdsComissoesGeradas;
    bool gravado = false;
    // The balance rows need no cancelling, as they vanish with the run.
    const auto desfazer = [&] {
        lista.CancelUpdates();
        categorias.CancelUpdates();
        lancamentos.CancelUpdates();
    };
    try {
        gravado = FFinanceiro.ApplyUpdates(adicionais);
    } catch (...) {
        desfazer();
        throw;
    }
    if (!gravado) {
        desfazer();
        return false;
    }
    // Fires AfterRefresh, so the rows that come back are marked again.
    lista.Refresh();
    return true;
}

// Leaves the entry in insert state; finalizarLancamento adds direction and value and posts it.
void TGeracaoPagamentoComissoes::iniciarLancamento()
{
    TDmFinanceiro& f = FFinanceiro;
    FSomaComissoesLancamentoAtual = Currency();
    FSaldo = Currency();
    f.cdsFinanceiro->Append();
    f.EMPRESA_ID->setAsString(empresaAtual());
    f.TIPO->setAsString(u"comissao"_s);
    f.PESSOA_ID->setAsString(FComissoes.PESSOA_ID->AsString().trimmed());
    f.PESSOA_NOME->setAsString(FComissoes.PESSOA->AsString());
    f.DESCRICAO->setAsString(u"Comissão"_s);
    f.VENCIMENTO->setAsDate(QDate::currentDate());
    FLancamentoIniciado = true;
}

// Runs when the list already stands on the next person or at its end, so the person is taken from
// the entry, not from the list.
void TGeracaoPagamentoComissoes::finalizarLancamento()
{
    if (!FLancamentoIniciado)
        return;
    FLancamentoIniciado = false;
    TDmFinanceiro& f = FFinanceiro;
    // Zero means "pay the sum". With a sum of 100.00 and 80.00 given, the entry takes 80.00 and
    // FSaldo 20.00; with 120.00 given, FSaldo is -20.00. The same value meets each entry closed,
    // hence one person per run when it is used.
    if (!FValorUsuario.isZero() && FValorUsuario != FSomaComissoesLancamentoAtual) {
        FSaldo = FSomaComissoesLancamentoAtual - FValorUsuario;
        FSomaComissoesLancamentoAtual = FValorUsuario;
    }
    // The entry's value has no sign; MOVIMENTO carries it. A sum of -30.00 becomes "C" with 30.00
    // in the receipt category, and a sum of zero counts as payable.
    const bool pagar = FSomaComissoesLancamentoAtual >= Currency();
    const Currency valor = FSomaComissoesLancamentoAtual.abs();
    f.MOVIMENTO->setAsString(pagar ? u"D"_s : u"C"_s);
    f.VALOR->setAsCurrency(valor);
    TDmFinanceiroCategoriaClient& categorias = *f.Categorias();
    categorias.Adicionar(pagar ? FCategoriaPagamentoID : FCategoriaRecebimentoID, QString(), coManual, valor.roundToCents());
    // The category line may still be in edit; it is posted before its entry.
    if (categorias.cds->State() == TDataSetState::dsInsert || categorias.cds->State() == TDataSetState::dsEdit)
        categorias.cds->Post();
    f.cdsFinanceiro->Post();
    ++FLancamentos;

    if (FSaldo.isZero())
        return;
    TDmPagarComissoes& saldo = *FSaldoComissoes;
    if (!saldo.cdsComissoesGeradas->Active())
        saldo.cdsComissoesGeradas->OpenEmpty();
    saldo.cdsComissoesGeradas->Append();
    // Names the entry that caused the balance. FINANCEIRO_ID stays unset, as this row itself is
    // not paid yet.
    saldo.SALDO_FINANCEIRO_ID->setAsString(f.FINANCEIRO_ID->AsString());
    saldo.PESSOA_ID->setAsString(f.PESSOA_ID->AsString());
    saldo.DESCRICAO->setAsString(u"Saldo de comissão"_s);
    // The sign picks the column: 20.00 gives VALOR 20.00 and SALDO 20.00, while -20.00 gives
    // VALOR_RETIDO 20.00 and SALDO -20.00.
    saldo.VALOR->setAsCurrency(FSaldo.sign() >= 0 ? FSaldo : Currency());
    saldo.VALOR_RETIDO->setAsCurrency(FSaldo.sign() < 0 ? -FSaldo : Currency());
    saldo.SALDO->setAsCurrency(saldo.VALOR->AsCurrency() - saldo.VALOR_RETIDO->AsCurrency());
    saldo.cdsComissoesGeradas->Post();
    FSaldo = Currency();
}
