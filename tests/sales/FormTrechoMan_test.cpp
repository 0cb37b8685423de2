/*
 * Types an air segment into its editor and checks both what reaches the dataset and when the
 * editor asks for confirmation. The airports come from an in-memory register placed in the shared
 * lookup for the length of the test, and the segment's dataset is opened empty, so rows are posted
 * to memory. Each case installs an automatic answer and a hook, then calls NovoRegistro, which
 * opens the editor and returns once it has closed.
 */
#include "FormsTestSupport.h"
#include "ServicosVendaTeste.h"

#include "data/DataSetHelper.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/LookupComboBox.h"
#include "platform/Field.h"
#include "sales/DmAeroporto.h"
#include "sales/TrechoAereoDataClient.h"
#include "sales/ui/FormTrechoMan.h"
#include "support/AutorizacaoFalsa.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The airports register in memory, shared as the program's, with two airports.
struct TAeroportosTrecho
{
    TAeroportosTrecho()
    {
        auto a = std::unique_ptr<TDmAeroporto>(TCustomDM::Criar<TDmAeroporto>());
        // The module and its dataset each get the permissive authorization, and get it before the
        // dataset is opened and filled.
        a->setAutorizacao(livre);
        a->cdsAeroporto->setAutorizacao(livre);
        a->cdsAeroporto->OpenEmpty();
        for (const auto& [codigo, nome] : {std::pair{u"GRU"_s, u"Aeroporto Internacional de Guarulhos"_s},
                                           std::pair{u"LIS"_s, u"Aeroporto Humberto Delgado"_s}}) {
            a->cdsAeroporto->Append();
            a->CODIGO_IATA->setAsString(codigo);
            a->NOME->setAsString(nome);
            TDataSetHelper::PostSemEventos(*a->cdsAeroporto);
        }
        // Merging makes the two appended airports part of the dataset's base data, so the register
        // holds no pending inserts.
        a->cdsAeroporto->MergeChangeLog();
        // The plain pointer is taken before the move. The lookup owns the module from then on, and
        // the destructor needs the pointer to remove this very registration.
        compartilhado = a.get();
        GetLookup().Registrar(std::move(a));
    }
    ~TAeroportosTrecho() { GetLookup().Remover(compartilhado); }

    std::shared_ptr<TAutorizacaoLivre> livre = std::make_shared<TAutorizacaoLivre>();
    TDmAeroporto* compartilhado = nullptr;
};

// Setting the index in code does not make a combo box emit activated, which stands for a user's
// choice, so the signal is sent by hand. A code that is not listed gives a negative row and ends
// the helper.
void trechoEscolher(TLookupComboBox& combo, const QString& codigo)
{
    const int linha = combo.RowOf(codigo);
    ASSERT_GE(linha, 0) << codigo.toStdString();
    combo.setCurrentIndex(linha);
    emit combo.activated(linha);
}

} // namespace

// A segment typed in its editor: codes in capitals, airports from the register, the arrival
// following the departure, and the question when the arrival is missing or earlier.
TEST(FormTrechoMan, NovoTrecho)
{
    TServicosVendaTeste servicos;
    TAeroportosTrecho aeroportos;
    std::unique_ptr<TDmTrechoAereoClient> dm(TCustomDM::Criar<TDmTrechoAereoClient>());
    dm->setAutorizacao(aeroportos.livre);
    dm->cds->setAutorizacao(aeroportos.livre);
    dm->cds->OpenEmpty();

    struct TCaso
    {
        const char* nome;
        QTime chegada; // invalid: no arrival
        bool chegadaAntes;
        TModalResult resposta; // to the question, when asked
        bool perguntado, gravado;
    };
    // The departure is at 08:15 on the same day. An arrival at 11:40 is later and raises no
    // question; 06:00 is earlier and does, after which mrOk saves the segment as typed and
    // mrCancel saves nothing.
    const TCaso casos[] = {
        {"chegada depois da saída", QTime(11, 40), false, mrNone, false, true},
        {"chegada antes, continuar", QTime(6, 0), true, mrOk, true, true},
        {"chegada antes, não", QTime(6, 0), true, mrCancel, true, false},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        // One dataset serves all the cases, so rows left by the one before would upset the record
        // counts below.
        TDataSetHelper::ExcluirTodos(*dm->cds);
        QStringList perguntas;
        const TRespostaAutomaticaDialogo resposta([&](TDialogoMensagem& d) -> TModalResult {
            perguntas << d.LabelMensagem()->text();
            return c.resposta;
        });
        bool aindaAberto = false;
        // Registered before NovoRegistro, because that call does not return until the editor is
        // closed. The cast relies on the segment form being the editor that opens.
        AoAbrirEditor([&](TFormBaseEditDx& e) {
            auto& f = static_cast<TFormTrechoMan&>(e);
            EXPECT_EQ(f.windowTitle(), u"Trecho"_s);
            // The product line the segment belongs to, as the ticket form gives it.
            dm->VENDAS_PRODUTOS_ID->setAsString(u"d0000000-0000-4000-8000-000000000001"_s);
            QTest::keyClicks(f.EditCiaAerea, u"tp"_s);
            // The letter is typed on purpose: the flight number is expected to end up as 82.
            QTest::keyClicks(f.EditVoo, u"82a"_s);
            QTest::keyClicks(f.EditClasse, u"y"_s);
            trechoEscolher(*f.ComboOrigem, u"GRU"_s);
            trechoEscolher(*f.ComboDestino, u"LIS"_s);
            EXPECT_EQ(dm->AEROPORTO_DESTINO->AsString(), u"Aeroporto Humberto Delgado"_s);
            f.EditHorarioSaida->setTime(QTime(8, 15));
            f.EditDataSaida->setData(QDate(2027, 3, 10));
            // The arrival takes the departure date and cannot go before it.
            EXPECT_EQ(f.EditDataChegada->data(), QDate(2027, 3, 10));
            EXPECT_EQ(f.EditDataChegada->dataMinima(), QDate(2027, 3, 10));
            f.EditHorarioChegada->setTime(c.chegada);
            f.ActionOkExecute();
            // Read inside the hook, since after NovoRegistro returns the editor is closed in every
            // case.
            aindaAberto = f.isVisible();
        });
        TFormTrechoMan form;
        const bool ok = form.NovoRegistro(dm->cds, false, false);
        EXPECT_EQ(ok, c.gravado);
        EXPECT_EQ(perguntas.size(), c.perguntado ? 1 : 0) << perguntas.join(u" / "_s).toStdString();
        // The label shows the line break as HTML.
        if (c.perguntado && !perguntas.isEmpty()) {
            EXPECT_TRUE(perguntas[0].startsWith(u"A saída é posterior a chegada."_s)) << perguntas[0].toStdString();
            EXPECT_TRUE(perguntas[0].endsWith(u"Deseja continuar?"_s)) << perguntas[0].toStdString();
        }
        // Answering no left the editor open (the test's hook closed it afterwards).
        EXPECT_EQ(aindaAberto, !c.gravado);
        if (!c.gravado) {
            EXPECT_EQ(dm->cds->RecordCount(), 0);
            continue;
        }
        ASSERT_EQ(dm->cds->RecordCount(), 1);
        EXPECT_EQ(dm->CODIGO_CIA_AEREA->AsString(), u"TP"_s);
        EXPECT_EQ(dm->CLASSE->AsString(), u"Y"_s);
        EXPECT_EQ(dm->VOO_NUMERO->AsInteger(), 82);
        EXPECT_EQ(dm->ORIGEM->AsString(), u"GRU"_s);
        EXPECT_EQ(dm->AEROPORTO_ORIGEM->AsString(), u"Aeroporto Internacional de Guarulhos"_s);
        EXPECT_EQ(dm->SAIDA->AsDateTime(), QDateTime(QDate(2027, 3, 10), QTime(8, 15)));
        EXPECT_EQ(dm->CHEGADA->AsDateTime(), QDateTime(QDate(2027, 3, 10), c.chegada));
    }
}
