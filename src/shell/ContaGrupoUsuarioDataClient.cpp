/*
 * Sets up the dataset that links accounts to an access group, and fills each row's description
 * from a cloned accounts lookup. The constructor creates the fields before the calculation handler
 * that reads them, and hands the dataset to the base class last. When a post fails because of a
 * repeated key, the error handler discards the row quietly.
 */
#include "shell/ContaGrupoUsuarioDataClient.h"

#include "shell/ContasLookupIntf.h"
#include "shell/LookupPorNome.h"
#include "shell/QueryDataSetChaveUnica.h"

using namespace Qt::StringLiterals;

TDmContaGrupoUsuarioDataClient::TDmContaGrupoUsuarioDataClient(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet<TQueryDataSetChaveUnica>(u"cds"_s);
    cds->setProviderName(u"dspContaPorGrupoUsuario"_s);
    CONTA_ID = cds->CreateField(u"CONTA_ID"_s, TFieldType::ftString, 36);
    GRUPO_USUARIO_ID = cds->CreateField(u"GRUPO_USUARIO_ID"_s, TFieldType::ftString, 36);
    DESCRICAO = cds->CreateField(u"DESCRICAO"_s, TFieldType::ftString, 50, TFieldKind::fkCalculated);
    DESCRICAO->setDisplayLabel(u"Conta"_s);
    for (TField* f : {CONTA_ID, GRUPO_USUARIO_ID, DESCRICAO})
        f->setRequired(true);
    for (TField* f : {CONTA_ID, GRUPO_USUARIO_ID}) {
        f->setVisible(false);
        f->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    }
    // The description is calculated on the client, so it takes no part in updates or in the key.
    DESCRICAO->setProviderFlags(0);
    cds->setPKField(CONTA_ID);
    // CONTA_ID identifies an existing account, so a generated value would point at none.
    cds->setAutoGeneratePKID(false);

    if (TCustomDM* clone = TLookupPorNome::Clonar(IContasLookup::NomeClasse(), this)) {
        FContas = dynamic_cast<IContasLookup*>(clone);
        // The handler is installed only when the clone offers a lookup dataset with DESCRICAO;
        // otherwise the description is left uncalculated.
        if (FContas && FContas->cdsContaLookup() && FContas->cdsContaLookup()->FindField(u"DESCRICAO"_s))
            cds->OnCalcFields = [this](TDataSet&) {
                TQueryDataSet& contas = *FContas->cdsContaLookup();
                // A closed lookup or a null account gives an empty description.
                const QVariant descricao = contas.Active() && !CONTA_ID->IsNull()
                                               ? contas.Lookup(u"CONTA_ID"_s, CONTA_ID->AsString(), u"DESCRICAO"_s)
                                               : QVariant();
                DESCRICAO->setAsString(descricao.toString());
            };
    }
    SetDataSet(cds);
}

void TDmContaGrupoUsuarioDataClient::DataSetPostError(TDataSet& DataSet, EDatabaseError& E, TDataAction& Action)
{
    TCustomDM::DataSetPostError(DataSet, E, Action);
    // Runs after the base handler so that daAbort replaces whatever action it chose. Other errors
    // keep the base handler's action.
    if (E.message() == TQueryDataSetChaveUnica::MensagemChaveDuplicada()) {
        DataSet.Cancel();
        Action = TDataAction::daAbort;
    }
}
