/*
 * Holds the history rows of a task and a flat list of display items built from them. Opening the
 * dataset rebuilds the list, while the insert methods leave it alone, so a new entry shows up only
 * after MontarListaHistoricos runs again. Both insert methods work on the same pending row, and
 * only InserirTexto posts it.
 */
#include "registers/TarefaHistoricoDataClient.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"

using namespace Qt::StringLiterals;

TDmTarefaHistoricoDataClient::TDmTarefaHistoricoDataClient(QObject* owner) : TCustomDM(owner)
{
    cdsTarefaHistorico = AddDataSet(u"cdsTarefaHistorico"_s);
    cdsTarefaHistorico->setProviderName(u"dspTarefaHistorico"_s);
    auto* ds = cdsTarefaHistorico;
    TAREFA_HISTORICO_ID = ds->CreateField(u"TAREFA_HISTORICO_ID"_s, TFieldType::ftString, 36);
    TAREFA_ID = ds->CreateField(u"TAREFA_ID"_s, TFieldType::ftString, 36);
    DATA_HORA = ds->CreateField(u"DATA_HORA"_s, TFieldType::ftDateTime);
    PESSOA_ID = ds->CreateField(u"PESSOA_ID"_s, TFieldType::ftFixedChar, 36);
    PESSOA_NOME = ds->CreateField(u"PESSOA_NOME"_s, TFieldType::ftString, 50);
    TEXTO = ds->CreateField(u"TEXTO"_s, TFieldType::ftWideMemo);
    HISTORICO = ds->CreateField(u"HISTORICO"_s, TFieldType::ftWideMemo);
    for (const auto& [nome, rotulo] : std::initializer_list<std::pair<QString, QString>>{{u"DATA_HORA"_s, u"Data hora"_s}, {u"PESSOA_NOME"_s, u"Pessoa"_s},
                                               {u"TEXTO"_s, u"Texto"_s}, {u"HISTORICO"_s, u"Histórico"_s}})
        ds->FieldByName(nome).setDisplayLabel(rotulo);
    for (TField* f : {TAREFA_HISTORICO_ID, TAREFA_ID, PESSOA_ID})
        f->setVisible(false);
    TAREFA_ID->setRequired(true);
    TAREFA_HISTORICO_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    // Set by the server.
    for (TField* f : {DATA_HORA, PESSOA_ID, PESSOA_NOME})
        f->setProviderFlags(0);
    // The memo columns are written but take no part in finding the row to update.
    for (TField* f : {TEXTO, HISTORICO})
        f->setProviderFlags(pfInUpdate);
    ds->setPKField(TAREFA_HISTORICO_ID);
    ds->setIndexFieldNames(u"DATA_HORA"_s);
    // Reverses the index set just above, and the display list, filled by walking the rows, follows
    // the same order.
    ds->setIndexDescFields(u"DATA_HORA"_s);
    ds->AfterOpen = [this](TDataSet&) { MontarListaHistoricos(); };
    SetDataSet(ds);
}

TDmTarefaHistoricoDataClient::~TDmTarefaHistoricoDataClient() = default;

void TDmTarefaHistoricoDataClient::inserir()
{
    // Reusing a row already being inserted lets a change description and a typed text end up in
    // one entry instead of two.
    if (cdsTarefaHistorico->State() != TDataSetState::dsInsert)
        cdsTarefaHistorico->Append();
}

void TDmTarefaHistoricoDataClient::InserirHistoricoAlteracoes(const QString& Texto)
{
    inserir();
    // Replaces the text, so a second call before the post discards the first description.
    HISTORICO->setAsString(Texto.trimmed());
}

void TDmTarefaHistoricoDataClient::InserirTexto(const QString& Texto)
{
    inserir();
    TEXTO->setAsString(Texto.trimmed());
    cdsTarefaHistorico->Post();
}

void TDmTarefaHistoricoDataClient::MontarListaHistoricos()
{
    // Destroys the old items: a THistorico pointer taken from ListaHistoricos must not be kept
    // across a rebuild.
    FListaHistoricos.clear();
    TDataSet& ds = *cdsTarefaHistorico;
    // Reads date and person from the current row, so it is only meaningful inside the loop below.
    const auto item = [this](const QString& texto, TTipoHistorico tipo) {
        const QString valor = u"%1 - %2\r\n\r\n%3"_s.arg(DATA_HORA->AsString(), PESSOA_NOME->AsString(), texto);
        FListaHistoricos.push_back(std::make_unique<THistorico>(valor, tipo));
    };
    TDataSetHelper::ForEach(ds, [&] {
        // A row with both texts gives two items, the automatic one first; a row with neither gives
        // none. Three rows of which one has both texts and the others one each make four items.
        if (!HISTORICO->AsString().isEmpty())
            item(HISTORICO->AsString(), TTipoHistorico::thLog);
        if (!TEXTO->AsString().isEmpty())
            item(TEXTO->AsString(), TTipoHistorico::thTexto);
    });
}
