/*
 * Keeps the links between persons and tags, one row per pair, and builds the filter by tag for
 * other queries. Adding a single tag only posts a row in cds, while adding lists loads the
 * existing pairs, appends the missing ones and applies them at once. AdicionarCondicoes leaves cds
 * alone: it writes SQL text into the conditions of the dataset it is given.
 */
#include "registers/PessoaPorMarcadorDataClient.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "data/ValidationError.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The pattern makes each brace optional by itself; the second test then demands both or neither,
// so an id with only the opening brace is refused.
bool idMarcadorValido(const QString& id)
{
    static const QRegularExpression guid(
        u"^\\{?[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}?$"_s);
    return guid.match(id).hasMatch() && id.startsWith(u'{') == id.endsWith(u'}');
}

} // namespace

TDmPessoaPorMarcador::TDmPessoaPorMarcador(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspPessoaPorMarcador"_s);
    MARCADOR_ID = cds->CreateField(u"MARCADOR_ID"_s, TFieldType::ftFixedChar, 36);
    PESSOA_ID = cds->CreateField(u"PESSOA_ID"_s, TFieldType::ftFixedChar, 36);
    MARCADOR = cds->CreateField(u"MARCADOR"_s, TFieldType::ftString, 36);
    TDataSetHelper::DefinirDisplayLabels(
        *cds, {{u"MARCADOR_ID"_s, u"MARCADOR_ID"_s}, {u"PESSOA_ID"_s, u"PESSOA_ID"_s}, {u"MARCADOR"_s, u"Marcador"_s}});
    MARCADOR_ID->setVisible(false);
    PESSOA_ID->setVisible(false);
    for (TField* f : {MARCADOR_ID, PESSOA_ID})
        f->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    // The tag's text is for display: without provider flags it takes no part in the update or in
    // the key.
    MARCADOR->setProviderFlags(0);
    // The pair is the key; neither part is generated.
    cds->setAutoGeneratePKID(false);
    SetDataSet(cds);
}

void TDmPessoaPorMarcador::Adicionar(const QString& MarcadorID, const QString& Marcador)
{
    if (!cds->Active())
        cds->OpenEmpty();
    bool existe = false;
    // Stopping at the match matters: existe is assigned again on each row, so a later row would
    // turn it back to false.
    TDataSetHelper::ForEach(*cds, [&](bool& parar) {
        existe = MARCADOR_ID->AsString() == MarcadorID;
        parar = existe;
    });
    if (existe)
        return;
    cds->Append();
    MARCADOR_ID->setAsString(MarcadorID);
    MARCADOR->setAsString(Marcador);
    cds->Post();
}

// Covers every combination of the two lists: with 2 persons, 3 tags and one of those pairs already
// stored, 5 rows are appended and go out in a single apply.
void TDmPessoaPorMarcador::Adicionar(const QStringList& MarcadoresIDs, const QStringList& PessoasIDs)
{
    if (MarcadoresIDs.isEmpty() || PessoasIDs.isEmpty())
        return;
    cds->Close();
    cds->ClearConditions();
    cds->AddCondition(PESSOA_ID, PessoasIDs);
    cds->Open();

    QStringList pares;
    pares.reserve(cds->RecordCount());
    TDataSetHelper::ForEach(*cds, [&] { pares << PESSOA_ID->AsString() + MARCADOR_ID->AsString(); });
    // binary_search below needs this order. The key is the person's id followed by the tag's, and
    // it matches only as identical text.
    std::sort(pares.begin(), pares.end());

    cds->DisableControls();
    try {
        for (const QString& pessoa : PessoasIDs)
            for (const QString& marcador : MarcadoresIDs) {
                if (std::binary_search(pares.cbegin(), pares.cend(), pessoa + marcador))
                    continue;
                cds->Append();
                MARCADOR_ID->setAsString(marcador);
                PESSOA_ID->setAsString(pessoa);
                cds->Post();
            }
    } catch (...) {
        // Rows posted before the error remain in cds, not applied.
        cds->EnableControls();
        throw;
    }
    cds->EnableControls();
    if (cds->ChangeCount() > 0)
        cds->ApplyUpdates(0);
}

void TDmPessoaPorMarcador::AdicionarCondicoes(const QString& PessoaKey, TQueryDataSet* Target,
                                              const QStringList& MarcadoresIDs)
{
    DBHELPERS_ASSERT(!PessoaKey.trimmed().isEmpty(), u"Expressão da pessoa não informada."_s);
    DBHELPERS_ASSERT(Target != nullptr, u"Dataset de destino não informado."_s);
    DBHELPERS_ASSERT(!MarcadoresIDs.isEmpty(), u"Nenhum marcador informado."_s);
    QStringList literais;
    bool semMarcador = false;
    for (const QString& id : MarcadoresIDs) {
        // The ids become literals inside the SQL text, so one that is not shaped like a GUID stops
        // the call before Target is changed.
        if (!idMarcadorValido(id))
            throw EValidationError(u"Marcador inválido: %1."_s.arg(id.left(40)));
        semMarcador = semMarcador || id.compare(QLatin1String(CodigoSemMarcador), Qt::CaseInsensitive) == 0;
        literais << TSQLUtils::FormatarTexto(id);
    }
    // The group keeps the OR below from loosening conditions Target already has. With one ordinary
    // tag plus CodigoSemMarcador it reads (EXISTS a listed tag OR NOT EXISTS any tag), so untagged
    // persons come too. PessoaKey goes in unquoted, as an SQL expression that the outer query can
    // resolve.
    Target->StartGroupConditions(gcmNone);
    Target->AddCondition(u"EXISTS (SELECT '1' FROM PESSOA_POR_MARCADOR PM WHERE PM.PESSOA_ID = %1 AND PM.MARCADOR_ID IN (%2))"_s
                             .arg(PessoaKey, literais.join(u',')));
    if (semMarcador) {
        Target->DefaultOperator = qoOR;
        Target->AddCondition(u"NOT EXISTS (SELECT '1' FROM PESSOA_POR_MARCADOR PM2 WHERE PM2.PESSOA_ID = %1)"_s.arg(PessoaKey));
    }
    // Conditions the caller adds afterwards are joined by AND again.
    Target->DefaultOperator = qoAND;
    Target->EndGroupConditions();
}
