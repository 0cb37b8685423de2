/*
 * Builds the salespeople dataset and offers the operations that add, activate, deactivate and
 * relabel its rows. The constructor defines the fields and the rules that run on new and posted
 * rows; the methods then work on the current row of that single dataset. The filter on ATIVO is
 * shared state: it decides which rows Locate finds, so the methods that need hidden rows change or
 * suspend it first.
 */
#include "registers/DmVendedor.h"

#include "data/AutorizacaoIntf.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "shell/AutorizacaoDataClient.h"

using namespace Qt::StringLiterals;

TDmVendedor::TDmVendedor(QObject* owner) : TCustomDM(owner, QString::fromLatin1(ModuleIDVendedor))
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspVendedor"_s);
    VENDEDOR_ID = cds->CreateField(u"VENDEDOR_ID"_s, TFieldType::ftFixedChar, 36);
    NOME = cds->CreateField(u"NOME"_s, TFieldType::ftString, 50);
    ATIVO = cds->CreateField(u"ATIVO"_s, TFieldType::ftBoolean);
    CADASTRADO_EM = cds->CreateField(u"CADASTRADO_EM"_s, TFieldType::ftDateTime);
    CADASTRADO_POR = cds->CreateField(u"CADASTRADO_POR"_s, TFieldType::ftFixedChar, 36);
    CADASTRADO_POR_NOME = cds->CreateField(u"CADASTRADO_POR_NOME"_s, TFieldType::ftString, 50);
    TDataSetHelper::DefinirDisplayLabels(*cds, {{u"VENDEDOR_ID"_s, u"VENDEDOR_ID"_s},
                                                {u"NOME"_s, u"Vendedor"_s},
                                                {u"ATIVO"_s, u"Ativo"_s},
                                                {u"CADASTRADO_EM"_s, u"Cadastrado em"_s},
                                                {u"CADASTRADO_POR"_s, u"Cadastrado por"_s},
                                                {u"CADASTRADO_POR_NOME"_s, u"Cadastrado por nome"_s}});
    for (TField* f : {VENDEDOR_ID, CADASTRADO_EM, CADASTRADO_POR, CADASTRADO_POR_NOME})
        f->setVisible(false);
    VENDEDOR_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    NOME->setProviderFlags(pfInWhere);
    CADASTRADO_POR_NOME->setProviderFlags(0);
    cds->setPKField(VENDEDOR_ID);
    // The person's id, never a new one.
    cds->setAutoGeneratePKID(false);
    cds->CamposLookup() = {NOME};
    cds->AddErrorMessage(u"Key violation."_s, u"Vendedor já cadastrado."_s);
    cds->AddErrorMessage(u"UNQ_PK_VENDEDOR"_s, u"Vendedor já cadastrado."_s);
    cds->OnNewRecord = [this](TDataSet&) { ATIVO->setAsBoolean(true); };
    // The id can be set while a row is being inserted, but not changed afterwards. A row with old
    // value "A" posts in edit state while the field still reads "A" and raises the error once it
    // reads "B".
    cds->BeforePost = [this](TDataSet& ds) {
        const TFieldValue antigo = VENDEDOR_ID->OldValue();
        if (ds.State() == TDataSetState::dsEdit && antigo.assigned && antigo.value.toString() != VENDEDOR_ID->AsString())
            throw EValidationError(u"Não é possível alterar a pessoa de um vendedor."_s);
    };
    SetDataSet(cds);
}

void TDmVendedor::OpenLookups()
{
    TCustomDM::OpenLookups();
    cds->Open();
}

void TDmVendedor::FiltrarSituacao(TSituacaoVendedor Situacao)
{
    cds->SetFilter(ATIVO, fcEqual, QVariant(Situacao == TSituacaoVendedor::svAtivo));
}

void TDmVendedor::Novo(const QString& VendedorID)
{
    DBHELPERS_ASSERT(cds->Active(), u"O dataset de vendedores não está aberto."_s);
    cds->Append();
    VENDEDOR_ID->setAsString(VendedorID);
    cds->Post();
}

QString TDmVendedor::Novo()
{
    // The id is not set here and has to come from the master person, so a dataset without a master
    // is refused.
    DBHELPERS_ASSERT(cds->IsDetalhe(), u"O dataset de vendedores não é detalhe de uma pessoa."_s);
    if (!cds->Active())
        cds->OpenEmpty();
    cds->Append();
    cds->Post();
    return VENDEDOR_ID->AsString();
}

void TDmVendedor::Ativar()
{
    cds->Edit();
    ATIVO->setAsBoolean(true);
    cds->Post();
}

void TDmVendedor::Desativar()
{
    if (cds->IsEmpty())
        return;
    // A row that was never saved has no stored version to mark inactive. Novo() followed by
    // Desativar() before a save therefore leaves nothing behind.
    if (cds->UpdateStatus() == TUpdateStatus::usInserted) {
        cds->Delete();
        return;
    }
    cds->Edit();
    ATIVO->setAsBoolean(false);
    cds->Post();
}

void TDmVendedor::AdicionarVendedorInativo(const QString& VendedorID)
{
    DBHELPERS_ASSERT(!VendedorID.isEmpty(), u"Vendedor não informado."_s);
    try {
        // Locate has to see the inactive rows, so the filter is turned round for the search. An id
        // that is not found changes no row.
        FiltrarSituacao(TSituacaoVendedor::svInativo);
        if (cds->Locate(u"VENDEDOR_ID"_s, VendedorID)) {
            cds->Edit();
            ATIVO->setAsBoolean(true);
            cds->Post();
        }
    } catch (...) {
        // The filter goes back to active on failure too; otherwise the lookup would go on showing
        // only inactive salespeople.
        FiltrarSituacao(TSituacaoVendedor::svAtivo);
        throw;
    }
    FiltrarSituacao(TSituacaoVendedor::svAtivo);
}

bool TDmVendedor::AdicionarVendedorExcluido(const QString& VendedorID, const QString& Nome)
{
    DBHELPERS_ASSERT(!VendedorID.isEmpty() && !Nome.isEmpty(), u"Vendedor não informado."_s);
    bool existe = false;
    // Searched without the filter so that an inactive, hidden row also counts as present and the
    // id is not added twice.
    TDataSetHelper::ExecutarSemFiltro(*cds, [&] { existe = cds->Locate(u"VENDEDOR_ID"_s, VendedorID); });
    if (existe)
        return false;
    cds->Append();
    VENDEDOR_ID->setAsString(VendedorID);
    NOME->setAsString(Nome);
    ATIVO->setAsBoolean(true);
    cds->Post();
    return true;
}

void TDmVendedor::comAcessoTotal(const std::function<void()>& proc)
{
    // The authorization in use may be another implementation, or none; proc then runs directly, so
    // it is carried out in either case.
    if (auto* autorizacao = dynamic_cast<TDmAutorizacao*>(Autorizacao().get()))
        autorizacao->ExecuteWithFullAccess(proc);
    else
        proc();
}

void TDmVendedor::AdicionarDescricaoSituacao()
{
    comAcessoTotal([this] {
        cds->ForEachComFiltro(
            [this] {
                const QString nome = NOME->AsString();
                // A second run leaves the name as the first made it.
                if (nome.endsWith(SufixoInativo()))
                    return;
                cds->Edit();
                // The text must stay equal to SufixoInativo(), which the test above looks for; if
                // they differed, a second run would add the suffix again. "Ana" becomes "Ana
                // (inativo)".
                NOME->setAsString(u"%1 (inativo)"_s.arg(nome));
                cds->Post();
            },
            ATIVO, fcEqual, QVariant(false));
    });
}
