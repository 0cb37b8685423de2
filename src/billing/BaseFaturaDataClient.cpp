/*
 * Groups the selected open items into one invoice per person and currency and links the items to
 * the invoices. GerarFaturas checks the permission and resets the state of the run, then Gerar
 * adds the additional items, sorts the rows, builds the entries, links the items and applies
 * everything together. gerarLancamentos collects in FItensGerados what vincularItens needs later,
 * while FCategorias, FVencimento and FEmpresaIDSelecionadas hold the running data of the invoice
 * being built. Descendants supply the fields, the item class and the permission.
 */
#include "billing/BaseFaturaDataClient.h"

#include "data/AutorizacaoIntf.h"
#include "data/DataSetHelper.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/FaturaRepositorio.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FinanceiroItemDataClient.h"
#include "finance/FinanceiroItemUtils.h"
#include "shell/AutorizacaoDataClient.h"

#include <algorithm>

using namespace Qt::StringLiterals;

TDmBaseFaturaClient::TDmBaseFaturaClient(QObject* owner)
    : TCustomDM(owner), FRepositorio(std::make_unique<TFaturaRepositorio>())
{
    FFinanceiro = TCustomDM::Criar<TDmFinanceiro>(this);
    // The current company, the permission check and the full-access wrapper are reached through
    // function members, so each can be replaced without changing the generation code.
    EmpresaAtual = [] { return GetParamManager().CompanyID().toString(); };
    VerificarPermissao = [this](const QString& PermissaoID, const QString& EmpresaID) {
        Autorizacao()->CheckPermission(PermissaoID, EmpresaID);
    };
    ExecutarComAcessoTotal = [](const std::function<void()>& Proc) { DmAutorizacao().ExecuteWithFullAccess(Proc); };
}

TDmBaseFaturaClient::~TDmBaseFaturaClient() = default;

TDmFinanceiroItemClient* TDmBaseFaturaClient::FinanceiroItem()
{
    // Made on first use: the class is the descendant's, which a constructor cannot ask.
    if (!FFinanceiroItem) {
        // newInstance finds only constructors marked Q_INVOKABLE, so the descendant's item class
        // needs one that takes a QObject pointer. It runs just the constructor, which is why
        // AfterConstruction is called by hand.
        QObject* o = ClasseFinanceiroItem().newInstance(Q_ARG(QObject*, this));
        FFinanceiroItem = qobject_cast<TDmFinanceiroItemClient*>(o);
        Q_ASSERT_X(FFinanceiroItem, "TDmBaseFaturaClient", "the item class must be a finance-item module");
        FFinanceiroItem->AfterConstruction();
    }
    return FFinanceiroItem;
}

// This class takes the dataset's three events for itself. The assertions stop a dataset that
// already has handlers, which would otherwise be silently overwritten; descendants use AposAbrir,
// AposRefresh and CalcularCampos instead.
void TDmBaseFaturaClient::SetDataSet(TQueryDataSet* ADataSet)
{
    TCustomDM::SetDataSet(ADataSet);
    TQueryDataSet& ds = *ADataSet;
    DBHELPERS_ASSERT(!ds.AfterOpen, u"Utilize o método AposAbrir"_s);
    DBHELPERS_ASSERT(!ds.AfterRefresh, u"Utilize o método AposRefresh"_s);
    DBHELPERS_ASSERT(!ds.OnCalcFields, u"Utilize o método CalcularCampos"_s);
    ds.AfterOpen = [this](TDataSet&) { AposAbrir(); };
    ds.AfterRefresh = [this](TDataSet&) { AposRefresh(); };
    ds.OnCalcFields = [this](TDataSet& d) {
        // Other calculation passes leave the row alone. The amount to invoice is filled in before
        // CalcularCampos, so a descendant's calculation can rely on it.
        if (d.State() != TDataSetState::dsInternalCalc)
            return;
        copiarValorGerar();
        CampoDescricaoTipo()->setAsString(TFinanceiroItemUtils::Descricao(CampoTipo()->AsString()));
        CalcularCampos();
    };
    CampoValorGerar()->OnChange = [this](TField&) { corrigirSinal(); };
    // Changes the displayed text only; the field keeps its code, and an unknown code is shown as
    // it is.
    CampoSituacaoVenda()->OnGetText = [](TField& f, QString& texto, bool) {
        const QString s = f.AsString();
        if (s == u"A"_s)
            texto = u"Aberta"_s;
        else if (s == u"F"_s)
            texto = u"Fechada"_s;
        else
            texto = s;
    };
}

void TDmBaseFaturaClient::copiarValorGerar()
{
    // By default the whole open value is invoiced; rows read again after a refresh start over.
    if (CampoValorGerar()->IsNull())
        CampoValorGerar()->setAsCurrency(CampoValor()->AsCurrency());
}

// Gives the amount to invoice the sign of the open value: with -100 open, 40 becomes -40. The
// assignment fires OnChange again, but the signs then agree and the second call changes nothing. A
// zero on either side is left alone.
void TDmBaseFaturaClient::corrigirSinal()
{
    if (FManterSinalValorGerar)
        return;
    const Currency valor = CampoValor()->AsCurrency();
    const Currency gerar = CampoValorGerar()->AsCurrency();
    if ((valor < Currency() && gerar > Currency()) || (valor > Currency() && gerar < Currency()))
        CampoValorGerar()->setAsCurrency(-gerar);
}

// The item waits in the list until Gerar turns it into a row. The list is emptied when that run
// ends, even by an exception, so a new attempt has to add its items again.
void TDmBaseFaturaClient::AdicionarItem(const TItemAdicional& Item)
{
    DBHELPERS_ASSERT(Item.Vencimento.isValid(), u"Informe o vencimento do item adicional"_s);
    FItensAdicionais.append(Item);
}

// The amounts are signed: rows of 100 and -30 with an additional item of 20 give 90. While the
// dataset is closed, only the additional items count.
Currency TDmBaseFaturaClient::TotalAFaturar()
{
    Currency total;
    if (DataSet() && DataSet()->Active())
        total = TDataSetHelper::Sum(*DataSet(), *CampoValorGerar());
    for (const TItemAdicional& i : std::as_const(FItensAdicionais))
        total += i.Valor;
    return total;
}

// Gerar starts by emptying the entries, so these are the ids of the latest run. Before the first
// run the list is empty.
QStringList TDmBaseFaturaClient::FaturasGeradas() const
{
    TQueryDataSet& ds = *FFinanceiro->cdsFinanceiro;
    if (!ds.Active())
        return {};
    return TDataSetHelper::ValoresCampo(ds, *FFinanceiro->FINANCEIRO_ID);
}

bool TDmBaseFaturaClient::GerarFaturas()
{
    DBHELPERS_ASSERT(DataSet() != nullptr, u"Conjunto de dados de geração não definido"_s);
    DBHELPERS_ASSERT(FRepositorio != nullptr, u"Repositório de itens não definido"_s);
    // The permission is checked before full access begins, since the rest of the run works with
    // full access.
    VerificarPermissao(PermissaoGerar(), EmpresaAtual());
    bool resultado = false;
    ExecutarComAcessoTotal([&] {
        // Built on the first run and reused, so ConfiguracaoCategorias is asked only once.
        if (!FCategorias)
            FCategorias = std::make_unique<TFaturaCategorias>(*FFinanceiro->Categorias(), ConfiguracaoCategorias());
        // Without this reset, a first item with the same person and currency as the last one of
        // the previous run would not start a new invoice.
        FPessoaMoedaIDAtual.clear();
        FItensGerados.clear();
        resultado = Gerar();
    });
    return resultado;
}

bool TDmBaseFaturaClient::Gerar()
{
    TDmFinanceiro& fin = *FFinanceiro;
    TQueryDataSet& entradas = *fin.cdsFinanceiro;
    entradas.Close();
    entradas.OpenEmpty();
    entradas.ForEachDetails([](TQueryDataSet& d) {
        d.Close();
        d.OpenEmpty();
    });
    entradas.setFilterDetails(true);

    TQueryDataSet& ds = *DataSet();
    const QString indexAnterior = ds.IndexFieldNames();
    // Runs on success and on failure alike, so the dataset gets its former order back in both
    // cases.
    const auto restaurar = [&] {
        FItensAdicionais.clear();
        ds.setIndexFieldNames(indexAnterior);
        entradas.setFilterDetails(false);
    };
    try {
        // The additional items become rows before the sorting, so they fall into the same groups
        // as the existing ones.
        adicionarItensAdicionais();
        FIndexAnterior = indexAnterior;
        // gerarLancamentos starts an invoice whenever the key changes, so equal keys must be
        // adjacent. Rows in the order A, B, A with one currency would otherwise give three
        // invoices instead of two.
        ds.setIndexFieldNames(CampoPessoaID()->FieldName() + u';' + CampoMoeda()->FieldName());
        gerarLancamentos();
        if (entradas.IsEmpty())
            throw EValidationError(QString::fromUtf8(MensagemNadaGerar));
        vincularItens();
        // Entries and items go into the same apply, so an invoice is not stored apart from the
        // links of its items.
        const bool aplicado = fin.ApplyUpdates({FinanceiroItem()->cds});
        if (aplicado) {
            // The selection dataset serves only as a worklist. Its changes, including the rows
            // added for additional items, were already stored through the item dataset, so they
            // are dropped before the refresh.
            ds.CancelUpdates();
            if (ds.CanRefresh())
                ds.Refresh();
        }
        restaurar();
        return aplicado;
    } catch (...) {
        restaurar();
        throw;
    }
}

// The rows keep the status of inserted records, by which gerarLancamentos later marks them as new.
// Both amounts are equal, so no remainder is split off. Due date and statement id are optional
// fields, and a descendant may return null for them.
void TDmBaseFaturaClient::adicionarItensAdicionais()
{
    TQueryDataSet& ds = *DataSet();
    for (const TItemAdicional& i : std::as_const(FItensAdicionais)) {
        ds.Append();
        CampoID()->setAsString(i.ID);
        CampoValor()->setAsCurrency(i.Valor);
        CampoValorGerar()->setAsCurrency(i.Valor);
        CampoPessoaID()->setAsString(i.PessoaID);
        CampoTipo()->setAsString(i.TipoItem);
        CampoMoeda()->setAsString(i.Moeda);
        CampoEmpresaID()->setAsString(i.EmpresaID);
        CampoVendaProdutoID()->setValue(i.ProdutoID);
        if (TField* v = CampoVencimento())
            v->setAsDate(i.Vencimento);
        if (TField* e = CampoCVCExtratoID())
            e->setValue(i.ExtratoID);
        ds.Post();
    }
}

void TDmBaseFaturaClient::gerarLancamentos()
{
    TDmFinanceiro& fin = *FFinanceiro;
    TQueryDataSet& ds = *DataSet();
    const QDate hoje = QDate::currentDate();
    TDataSetHelper::ForEach(ds, [&] {
        if (!CampoGerar()->AsBoolean())
            return;
        const QString chave = CampoPessoaID()->AsString() + CampoMoeda()->AsString();
        if (chave != FPessoaMoedaIDAtual) {
            // Closes the previous invoice before its running data is reset, because fecharFatura
            // still reads the due date, the category totals and the companies. On the first group
            // there is nothing to close.
            fecharFatura();
            FPessoaMoedaIDAtual = chave;
            FVencimento = QDate();
            FCategorias->ZerarTotais();
            fin.cdsFinanceiro->Append();
            fin.EMPRESA_ID->setAsString(CampoEmpresaID()->AsString());
            fin.PESSOA_ID->setAsString(CampoPessoaID()->AsString());
            fin.PESSOA_NOME->setAsString(CampoPessoaNome()->AsString());
            fin.MOEDA->setAsString(CampoMoeda()->AsString());
            AposNovaFatura();
            FEmpresaIDSelecionadas.clear();
        }
        TDadosFinanceiroItem item;
        item.ID = CampoID()->AsString();
        // The entry is not posted yet, so its id must already be set when the record is appended.
        item.FinanceiroID = fin.FINANCEIRO_ID->AsString();
        if (TField* e = CampoCVCExtratoID())
            item.CVCExtratoID = e->Value();
        item.Valor = CampoValor()->AsCurrency();
        item.ValorGerado = CampoValorGerar()->AsCurrency();
        item.Novo = ds.UpdateStatus() == TUpdateStatus::usInserted;
        FItensGerados.append(item);

        const QString empresa = CampoEmpresaID()->AsString();
        // Keeps the list sorted and without duplicates: companies B, A, B end as A, B.
        // fecharFatura relies on this to recognise an invoice of a single company.
        const auto pos = std::lower_bound(FEmpresaIDSelecionadas.begin(), FEmpresaIDSelecionadas.end(), empresa);
        if (pos == FEmpresaIDSelecionadas.end() || *pos != empresa)
            FEmpresaIDSelecionadas.insert(pos, empresa);

        const QString tipo = CampoTipo()->AsString();
        if (tipo == u"RMB"_s)
            FCategorias->AdicionarValorReembolso(item.ValorGerado);
        else if (tipo == u"LEI"_s)
            FCategorias->AdicionarValorLeiKandir(item.ValorGerado);
        else
            FCategorias->AdicionarValor(item.ValorGerado);

        // The earliest due date of the items, an item without one due today. "None yet" is kept
        // apart from today, or an item due today followed by a later one would give the later date.
        if (TField* campo = CampoVencimento()) {
            const QDate d = campo->IsNull() ? hoje : campo->AsDate();
            if (!FVencimento.isValid() || d < FVencimento)
                FVencimento = d;
        }
    });
    // The loop closes an invoice only when the next group begins, so the last one is closed here.
    fecharFatura();
}

void TDmBaseFaturaClient::fecharFatura()
{
    TDmFinanceiro& fin = *FFinanceiro;
    // Nothing is being edited before the first group or when no row was selected, and the call
    // then does nothing.
    const TDataSetState estado = fin.cdsFinanceiro->State();
    if (estado != TDataSetState::dsInsert && estado != TDataSetState::dsEdit)
        return;
    const Currency total = FCategorias->ValorTotal();
    // Items of one company keep the invoice in that company; items of several put it in the
    // current one. This replaces the company set when the entry was appended.
    fin.EMPRESA_ID->setAsString(FEmpresaIDSelecionadas.size() == 1 ? FEmpresaIDSelecionadas.first() : EmpresaAtual());
    // The sign moves into the movement and the value is stored positive: a total of -110 gives "D"
    // with 110. Zero counts as "C".
    fin.MOVIMENTO->setAsString(total >= Currency() ? u"C"_s : u"D"_s);
    fin.DESCRICAO->setAsString(FDescricaoFatura);
    fin.EMISSAO->setAsDate(FEmissaoFatura.isValid() ? FEmissaoFatura : QDate::currentDate());
    fin.VENCIMENTO->setAsDate(FVencimento.isValid() ? FVencimento : QDate::currentDate());
    fin.TIPO->setAsString(FinanceiroConsts::CodigoTipo(TipoFatura()));
    fin.VALOR->setAsCurrency(total.abs());
    FCategorias->AdicionarCategorias(coFatura);
    fin.cdsFinanceiro->Post();
}

void TDmBaseFaturaClient::vincularItens()
{
    TDmFinanceiroItemClient& itens = *FinanceiroItem();
    QStringList ids;
    // New items have no stored record to open; they are appended below. The call is made even with
    // an empty list, as the dataset has to be open for those appends.
    for (const TDadosFinanceiroItem& i : std::as_const(FItensGerados))
        if (!i.Novo)
            ids << i.ID;
    FRepositorio->AbrirItensFaturar(itens, ids);
    TQueryDataSet& ds = *itens.cds;
    for (const TItemAdicional& a : std::as_const(FItensAdicionais)) {
        ds.Append();
        itens.FINANCEIRO_ITEM_ID->setAsString(a.ID);
        // A null statement id is stored as null, not as the text of an empty id.
        itens.CVC_EXTRATO_ID->setValue(a.ExtratoID.isNull() ? QVariant() : QVariant(a.ExtratoID.toString()));
        itens.VALOR->setAsCurrency(a.Valor);
        itens.PESSOA_ID->setAsString(a.PessoaID);
        itens.CLIENTE_FORNECEDOR->setAsString(a.ClienteFornecedor);
        itens.TIPO->setAsString(a.TipoItem);
        itens.MOEDA->setAsString(a.Moeda);
        itens.EMPRESA_ID->setAsString(a.EmpresaID);
        itens.VENDAS_PRODUTOS_ID->setValue(a.ProdutoID);
        itens.VENCIMENTO->setAsDate(a.Vencimento);
        ds.Post();
    }
    for (const TDadosFinanceiroItem& i : std::as_const(FItensGerados)) {
        if (!ds.Locate(u"FINANCEIRO_ITEM_ID"_s, i.ID))
            throw EValidationError(u"Registro não encontrado."_s);
        // An item that already has an invoice was taken after it was selected. The exception comes
        // before the apply, so nothing of the run is stored.
        if (!itens.FINANCEIRO_ID->IsNull())
            throw EValidationError(QString::fromUtf8(MensagemModificadoOutroUsuario));
        ds.Edit();
        itens.FINANCEIRO_ID->setAsString(i.FinanceiroID);
        itens.CVC_EXTRATO_ID->setValue(i.CVCExtratoID);
        itens.VALOR->setAsCurrency(i.ValorGerado);
        ds.Post();
        // With 100 open and 60 invoiced, this item becomes 60 and a new one of 40 is added.
        // Invoicing 120 leaves an item of -20.
        const Currency resto = i.Valor - i.ValorGerado;
        if (resto.isZero())
            continue;
        // The part not invoiced stays open as an item of its own.
        QList<QPair<TField*, QVariant>> valores;
        // The values are read before Append, after which the fields belong to the new record. Keys
        // are left out so that the copy gets its own, and the invoice and statement links so that
        // it stays open; calculated and lookup fields hold no data of their own.
        for (int f = 0; f < ds.FieldCount(); ++f) {
            TField* campo = ds.Fields(f);
            if (campo == ds.PKField() || campo == itens.FINANCEIRO_ITEM_ID || campo == itens.FINANCEIRO_ID ||
                campo == itens.CVC_EXTRATO_ID || campo->Calculated() || campo->Lookup())
                continue;
            valores.append({campo, campo->Value()});
        }
        ds.Append();
        for (const auto& [campo, valor] : valores)
            campo->setValue(valor);
        // Overwrites the amount just copied from the invoiced part.
        itens.VALOR->setAsCurrency(resto);
        ds.Post();
    }
}
