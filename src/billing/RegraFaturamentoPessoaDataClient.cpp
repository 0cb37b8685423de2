/*
 * Sets up the person-rule dataset, hangs the rule module's dataset under it as a detail and
 * answers questions about the current record from PESSOA_TIPO. Rules are read in two ways:
 * AbrirDetalhes fetches those of the current record, while OpenLookups and a refresh of the main
 * provider fetch them for every record and set FTodosDetalhes, after which AbrirDetalhes has
 * nothing left to read. The rule module calls back through two functions installed by the
 * constructor.
 */
#include "billing/RegraFaturamentoPessoaDataClient.h"

#include "billing/RegraFaturamentoDataClient.h"
#include "billing/ZinvoAPIFatura.h"
#include "data/Analytics.h"
#include "data/AutorizacaoIntf.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

TDmRegraFaturamentoPessoa::TDmRegraFaturamentoPessoa(QObject* owner)
    : TCustomDM(owner, QString::fromLatin1(ModuleIDRegraFaturamento))
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspRegraFaturamentoPessoa"_s);
    REGRA_FATURAMENTO_PESSOA_ID = cds->CreateField(u"REGRA_FATURAMENTO_PESSOA_ID"_s, TFieldType::ftString, 36);
    REGRA_FATURAMENTO_PESSOA_ID->setRequired(true);
    REGRA_FATURAMENTO_PESSOA_ID->setVisible(false);
    PESSOA_ID = cds->CreateField(u"PESSOA_ID"_s, TFieldType::ftString, 36);
    PESSOA_ID->setVisible(false);
    PESSOA_NOME = cds->CreateField(u"PESSOA_NOME"_s, TFieldType::ftString, 50);
    PESSOA_NOME->setReadOnly(true);
    // Without provider flags the read-only name stays out of the updates sent for the record;
    // PESSOA_ID carries the link to the person.
    PESSOA_NOME->setProviderFlags(0);
    // Every person of the kind while no person is named.
    PESSOA_NOME->OnGetText = [this](TField& f, QString& Texto, bool) {
        Texto = PESSOA_ID->AsString().isEmpty() ? u"[ Todos ]"_s : f.AsString();
    };
    PESSOA_TIPO = cds->CreateField(u"PESSOA_TIPO"_s, TFieldType::ftString, 1);
    // A name with no field in this dataset, or with an empty label, is passed over, so the field
    // keeps the label it had.
    for (const auto& [nome, rotulo] : RegraFaturamentoConsts::RotulosPessoas())
        if (TField* f = cds->FindField(nome); f && !rotulo.isEmpty())
            f->setDisplayLabel(rotulo);
    SetDataSet(cds);
    cds->setPKField(REGRA_FATURAMENTO_PESSOA_ID);
    REGRA_FATURAMENTO_PESSOA_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);

    // Both callbacks capture this module, so the rule module must not call them once this one is
    // gone.
    FRegraFaturamento = TCustomDM::Criar<TDmRegraFaturamento>(this);
    FRegraFaturamento->OnRecalcularVencimentos = [this] { RecalcularVencimentos(); };
    FRegraFaturamento->OnPessoaTipo = [this] { return PESSOA_TIPO->AsString(); };
    cds->AddDetail(FRegraFaturamento->cds, FRegraFaturamento->REGRA_FATURAMENTO_PESSOA_ID);
    cds->RefreshProviders() << FRegraFaturamento->cds->ProviderName();
    // Breaking either constraint shows the user the same text.
    for (const QString& restricao : {u"UNQ_REGRA_FATURAMENTO_PESSOA"_s, u"IDX_REGRA_FATURAMENTO_PESSOA_NULL_UNQ_IDX"_s})
        cds->AddErrorMessage(restricao, u"Pessoa já cadastrada"_s);
    RecalcularNoServidor = [](const QString& ID) {
        TZinvoAPIFatura api;
        api.RecalcularVencimentos(ID);
    };
}

TDmRegraFaturamentoPessoa::~TDmRegraFaturamentoPessoa() = default;

void TDmRegraFaturamentoPessoa::AbrirDetalhes()
{
    // Checked in debug builds only; in a release build the caller alone answers for cds being
    // open.
    Q_ASSERT_X(cds->Active(), "TDmRegraFaturamentoPessoa::AbrirDetalhes", "the person-rule records must be open");
    // The shared lookup holds every rule already, following the current record.
    if (!FTodosDetalhes)
        cds->FetchDetail(FRegraFaturamento->cds);
}

void TDmRegraFaturamentoPessoa::OpenLookups()
{
    TCustomDM::OpenLookups();
    if (!cds->Active())
        cds->Open();
    // Needs cds open, hence the check before it. The flag is set after the fetch, so a fetch that
    // raises leaves AbrirDetalhes still reading per record.
    cds->FetchAllDetails(true);
    FTodosDetalhes = true;
}

bool TDmRegraFaturamentoPessoa::RefreshPersonalizado(const QString& ProviderName)
{
    if (ProviderName.compare(cds->ProviderName(), Qt::CaseInsensitive) == 0) {
        cds->Refresh();
        // Refreshing the main provider reads every record's rules even if only the current
        // record's were loaded before, so the module then works as the full lookup.
        cds->FetchAllDetails(true);
        FTodosDetalhes = true;
    } else if (ProviderName.compare(FRegraFaturamento->cds->ProviderName(), Qt::CaseInsensitive) == 0) {
        if (FTodosDetalhes)
            cds->FetchAllDetails(true);
        else
            AbrirDetalhes();
    }
    return true;
}

bool TDmRegraFaturamentoPessoa::RegraCliente() const { return PESSOA_TIPO->AsString() == u"C"_s; }

bool TDmRegraFaturamentoPessoa::RegraFornecedor() const { return PESSOA_TIPO->AsString() == u"F"_s; }

bool TDmRegraFaturamentoPessoa::RegraRepresentante() const { return PESSOA_TIPO->AsString() == u"R"_s; }

QString TDmRegraFaturamentoPessoa::DescricaoTipoDeRegra() const
{
    if (RegraFornecedor())
        return u"fornecedor"_s;
    if (RegraRepresentante())
        return u"representante"_s;
    // Any kind other than F or R ends here, an empty one included.
    return u"cliente"_s;
}

bool TDmRegraFaturamentoPessoa::RegraFaturamentoPessoaAlterada() const
{
    return cds->ChangeCount() > 0 || FRegraFaturamento->cds->ChangeCount() > 0;
}

bool TDmRegraFaturamentoPessoa::PossuiRegraProduto(const QString& ProdutoID)
{
    AbrirDetalhes();
    // Stops an empty product from being looked up, which could match the rules that name no
    // product.
    if (ProdutoID.isEmpty())
        return false;
    return FRegraFaturamento->cds->Locate(u"PRODUTO_ID"_s, ProdutoID);
}

void TDmRegraFaturamentoPessoa::RecalcularVencimentos()
{
    // The check gives no result to test, so a refusal has to raise to stop the steps below. The
    // event is tracked last, so a server call that raises leaves none.
    Autorizacao()->CheckPermission(QString::fromLatin1(PermissaoEditar), GetParamManager().CompanyID().toString());
    if (!OnPerguntarRecalcularVencimentos || !OnPerguntarRecalcularVencimentos())
        return;
    RecalcularNoServidor(REGRA_FATURAMENTO_PESSOA_ID->AsString());
    GetAnalytics().TrackEvent(u"Vencimento Recalculado"_s, DescricaoTipoDeRegra());
}
