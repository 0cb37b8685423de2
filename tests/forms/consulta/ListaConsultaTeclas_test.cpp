// The keys of a list, typed into its controls: Enter searches from a filter and opens the row in
// the grid, Esc clears the filters or cancels a modal list, Delete deletes, Ctrl+C checks a copy;
// other combinations do nothing.
#include "ListaConsultaTeste.h"

#include <QClipboard>
#include <QTimer>

using namespace Qt::StringLiterals;

// Enter in the search box searches and sends the search event; on a row of the grid it opens the
// row; in an empty grid it searches.
TEST_F(ListaConsulta, EnterSearchesFromAFilterAndOpensTheRowInTheGrid)
{
    TFormListaTeste& f = exibir();
    EventosUso().clear();
    f.escolherCampo(u"Grupo"_s);
    f.EditPesquisar->setText(u"Serra"_s);
    tecla(f.EditPesquisar, Qt::Key_Return);
    EXPECT_EQ(f.consultas, 1);
    EXPECT_EQ(dm->cds->RecordCount(), TLinhasListaConsulta::GrupoSerra);
    EXPECT_EQ(NomesEventosUso(), QStringList{u"Pesquisa Efetuada"_s});
    EXPECT_EQ(f.aberturas, 0);
    // The search took the focus to the grid.
    EXPECT_TRUE(f.GradeFocada());

    tecla(f.Grid->Site(), Qt::Key_Return);
    EXPECT_EQ(f.aberturas, 1);
    EXPECT_EQ(f.consultas, 1);
    // The keypad's Enter is Enter.
    tecla(f.Grid->Site(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(f.aberturas, 2);

    // No row: Enter in the grid searches again.
    f.escolherCampo(u"Produto"_s);
    f.EditPesquisar->setText(u"inexistente"_s);
    f.ActionPesquisarExecute();
    ASSERT_TRUE(dm->cds->IsEmpty());
    EventosUso().clear();
    tecla(f.Grid->Site(), Qt::Key_Return);
    EXPECT_EQ(f.consultas, 3);
    EXPECT_EQ(f.aberturas, 2);
    EXPECT_EQ(NomesEventosUso(), QStringList{u"Pesquisa Efetuada"_s});
}

// Shift+Enter, Ctrl+Enter and Alt+C do nothing; Ctrl+C checks the copy only with Ctrl alone.
TEST_F(ListaConsulta, KeysWithOtherModifiersDoNothing)
{
    TFormListaTeste& f = exibir();
    f.pesquisar(u"Serra"_s, u"Grupo"_s);
    // The filters were set to their defaults on show.
    f.limpezas = 0;
    EventosUso().clear();
    for (QWidget* w : {static_cast<QWidget*>(f.EditPesquisar), static_cast<QWidget*>(f.Grid->Site())}) {
        for (Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::ControlModifier),
                                        Qt::KeyboardModifiers(Qt::AltModifier)}) {
            tecla(w, Qt::Key_Return, m);
            tecla(w, Qt::Key_Escape, m);
        }
        tecla(w, Qt::Key_C, Qt::AltModifier);
        tecla(w, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    }
    EXPECT_EQ(f.consultas, 1);
    EXPECT_EQ(f.aberturas, 0);
    EXPECT_EQ(f.limpezas, 0);
    EXPECT_EQ(f.copiasValidadas, 0);
    EXPECT_TRUE(EventosUso().empty());

    tecla(f.EditPesquisar, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(f.copiasValidadas, 1);
}

// Esc clears the filters of a list in a tab; a list shown modally closes with Cancel.
TEST_F(ListaConsulta, EscClearsTheFiltersOrCancelsAModalList)
{
    TFormListaTeste& f = exibir();
    f.escolherCampo(u"Grupo"_s);
    f.EditPesquisar->setText(u"Serra"_s);
    f.limpezas = 0;
    tecla(f.EditPesquisar, Qt::Key_Escape);
    EXPECT_EQ(f.limpezas, 1);
    EXPECT_EQ(f.EditPesquisar->text(), QString());
    EXPECT_EQ(f.ComboCampos->currentText(), TFormBaseConsultaGrid::TextoTodos());
    form.reset();

    TFormListaTeste& modal = criar();
    modal.resize(800, 500);
    TModalResult resultado = mrNone;
    QTimer::singleShot(50, &modal, [&] {
        QApplication::processEvents();
        modal.limpezas = 0;
        tecla(modal.EditPesquisar, Qt::Key_Escape);
    });
    resultado = modal.ShowModal();
    EXPECT_EQ(resultado, mrCancel);
    EXPECT_EQ(modal.limpezas, 0);
    EXPECT_FALSE(modal.isVisible());

    // Selecionar answers OK.
    QTimer::singleShot(50, &modal, [&] { modal.ActionSelecionarExecute(); });
    EXPECT_EQ(modal.ShowModal(), mrOk);
}

// Delete in the grid deletes (the grid's pre-checks first); in a filter it deletes text only.
TEST_F(ListaConsulta, DeleteInTheGridRunsTheDeletePreChecks)
{
    TMensagensRespondidas mensagens;
    TFormListaTeste& f = exibir();
    f.pesquisar(u"Serra"_s, u"Grupo"_s);
    dm->cds->setExcluidoField(dm->CANCELADO);
    TGridDataController* dc = f.GridView->DataController();
    auto registro = [&](int id) {
        EXPECT_TRUE(dm->cds->Locate(u"LISTA_ID"_s, id));
        return dm->cds->RecNo() - 1;
    };
    // Rows 25 and 50 are cancelled: marked deleted for the dataset.
    const int r25 = registro(25), r50 = registro(50), r1 = registro(1);
    dc->SetFocusedRecordIndex(r25);
    dc->ClearSelection();
    dc->ChangeRecordSelection(r25, true);
    ASSERT_TRUE(dm->cds->RegistroExcluido());
    tecla(f.Grid->Site(), Qt::Key_Delete);
    EXPECT_EQ(mensagens.textos, QStringList{u"|Este registro já foi excluído."_s});

    mensagens.textos.clear();
    dc->ChangeRecordSelection(r50, true);
    tecla(f.Grid->Site(), Qt::Key_Delete);
    EXPECT_EQ(mensagens.textos, QStringList{u"|Os registros selecionados já foram excluídos."_s});

    // A live row among them: nothing to tell (the registry lists delete from here).
    mensagens.textos.clear();
    dc->ChangeRecordSelection(r1, true);
    tecla(f.Grid->Site(), Qt::Key_Delete);
    EXPECT_TRUE(mensagens.textos.isEmpty());

    tecla(f.EditPesquisar, Qt::Key_Delete);
    EXPECT_TRUE(mensagens.textos.isEmpty());
}

// Ctrl+C of one row needs no right; of two rows it needs the module's export right.
TEST_F(ListaConsulta, CopyOfSeveralRowsNeedsTheExportRight)
{
    auto autorizacao = std::make_shared<TAutorizacaoFalsa>();
    TExcecoesTela excecoes;
    TFormListaTeste& f = exibir();
    f.SetAutorizacao(autorizacao);
    f.pesquisar(u"Serra"_s, u"Grupo"_s);
    TGridDataController* dc = f.GridView->DataController();
    QApplication::clipboard()->setText(u"antes"_s);

    dc->GotoFirst();
    tecla(f.Grid->Site(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(autorizacao->verificacoes.isEmpty());
    EXPECT_TRUE(excecoes.textos.isEmpty()) << excecoes.textos.join(u"\n"_s).toStdString();
    const QString copiado = QApplication::clipboard()->text();
    EXPECT_TRUE(copiado.contains(dm->CLIENTE->AsString())) << copiado.toStdString();
    EXPECT_EQ(copiado.count(u'\n'), 0);

    dc->SelectRows(0, 1);
    QApplication::clipboard()->setText(u"antes"_s);
    tecla(f.Grid->Site(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(autorizacao->verificacoes, QStringList{u"exportar-vendas|"_s});
    EXPECT_EQ(excecoes.textos, QStringList{u"Sem permissão: exportar-vendas|"_s});
    EXPECT_EQ(QApplication::clipboard()->text(), u"antes"_s);

    autorizacao->direitos.insert(u"exportar-vendas|"_s);
    excecoes.textos.clear();
    tecla(f.Grid->Site(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(excecoes.textos.isEmpty());
    EXPECT_EQ(QApplication::clipboard()->text().count(u'\n'), 1);
}
