// Every entry of the main window's menus and tool bars opened once; a query screen that does not
// search on show gets Pesquisar, then print, exports, selection and filter actions; in every list
// it opens, Novo → OK → Cancelar and the first row →
// Editar → Cancelar. No path may end in the
// unexpected-error dialog; what still says it is not available is listed.
#include "Varredura.h"

#include "data/QueryDataSet.h"
#include "forms/ui/BaseConsultaCadastro.h"
#include "shell/ui/FormTabSheet.h"
#include "shell/ui/ProgressoDX.h"
#include "support/Aguardar.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QTest>
#include <iostream>

using namespace Qt::StringLiterals;

TEST(Jornada, TodasAsEntradasDosMenus)
{
    if (!PgTestCluster::instance().available())
        GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
    // Entries that open a web page reach no browser from the test.
    qputenv("BROWSER", "true");
    TProgramaTeste programa;
    // Questions get their default answer, but leaving an editor discards what the crawl typed.
    programa.Mensagens.Responder = varreduraResponder({u"Descartar"_s, u"Sim"_s});
    QStringList naoDisponiveis, presas, visitadas, sumidas, recusadas, reeditadas, grandes, pesquisadas;
    const int r = programa.Executar([&](TFormMain& janela) {
        // Only the walk answers the windows from here on.
        programa.Roteiro.Ativo = false;
        TFechaModais fecha;
        fecha.Contexto = &programa.Contexto;
        // The menus and bars are collected again before each step: some entries rebuild them (the
        // Ajuda menu, the module's bar) and delete the actions collected before.
        const QStringList nomes = varreduraNomes(janela);
        EXPECT_GT(nomes.size(), 20);

        for (const QString& nome : nomes) {
            QPointer<QAction> acao = varreduraAcao(janela, nome);
            if (!acao) {
                sumidas << nome;
                continue;
            }
            if (!acao->isEnabled())
                continue;
            visitadas << nome;
            programa.Contexto = nome;
            const qsizetype mensagens = programa.Mensagens.Mensagens.size();
            const QList<TFormTabSheet*> antes = TFormTabSheet::Abas(janela.PageControl());
            const QWidgetList janelasAntes = QApplication::topLevelWidgets();
            fecha.ComOk = false;
            acao->trigger();
            QTest::qWait(50);
            for (TFormTabSheet* aba : TFormTabSheet::Abas(janela.PageControl())) {
                if (antes.contains(aba))
                    continue;
                // A query screen that waits for its filter gets one search with the filter it opens with.
                QPointer<TFormBaseConsulta> consulta = varreduraTela<TFormBaseConsulta>(aba);
                if (consulta && !consulta->PesquisarOnShow() && consulta->ActionPesquisar &&
                    consulta->ActionPesquisar->isVisible() && consulta->ActionPesquisar->isEnabled()) {
                    programa.Contexto = nome + u" > Pesquisar"_s;
                    consulta->ActionPesquisar->trigger();
                    // The search runs inside the action; the screens whose own query opens another
                    // dataset stay closed here, so there is nothing to wait for.
                    QTest::qWait(20);
                    pesquisadas << nome;
                }
                // The list's own actions on what it shows: print, the exports (their file windows are
                // closed), selection, filters, groups.
                if (consulta) {
                    QList<QPointer<QAction>> acoes{consulta->ActionImprimir, consulta->ActionExportarExcel,
                                                   consulta->ActionExportarTxt, consulta->ActionSelecionarTodos,
                                                   consulta->ActionSelecionarNenhum, consulta->ActionLimparFiltros};
                    if (auto* grade = qobject_cast<TFormBaseConsultaGrid*>(consulta.data()))
                        acoes << grade->ActionExpandirTodos << grade->ActionRecolherTodos;
                    for (const QPointer<QAction>& a : acoes) {
                        if (!consulta || !a || !a->isVisible() || !a->isEnabled())
                            continue;
                        programa.Contexto = nome + u" > "_s + QString(a->text()).remove(u'&');
                        a->trigger();
                        QTest::qWait(20);
                    }
                }
                QPointer<TFormBaseConsultaCadastro> lista = varreduraTela<TFormBaseConsultaCadastro>(aba);
                if (lista) {
                    const auto aberta = [&lista] { return lista && lista->DataSet() && lista->DataSet()->Active(); };
                    Aguardar([&] { return !lista || aberta() || !lista->PesquisarOnShow(); }, 8000);
                    // Editar needs a current row: with the list closed it will not come.
                    const auto editavel = [&] {
                        Aguardar([&] { return !aberta() || lista->ActionEditar->isEnabled(); }, 1000);
                        return lista && lista->ActionEditar->isEnabled();
                    };
                    if (lista->ActionNovo->isVisible() && lista->ActionNovo->isEnabled()) {
                        programa.Contexto = nome + u" > Novo"_s;
                        fecha.ComOk = true;
                        fecha.Digitar = true;
                        fecha.Gravados = 0;
                        lista->ActionNovo->trigger();
                        fecha.ComOk = false;
                        fecha.Digitar = false;
                        // The record just saved is edited at once and saved again.
                        if (fecha.Gravados > 0 && lista && lista->ActionEditar->isVisible() &&
                            Aguardar([lista] { return lista->ActionEditar->isEnabled(); }, 1000)) {
                            programa.Contexto = nome + u" > Novo > Editar"_s;
                            const qsizetype antesEdicao = programa.Mensagens.Mensagens.size();
                            fecha.ComOk = true;
                            fecha.Digitar = true;
                            lista->ActionEditar->trigger();
                            fecha.ComOk = false;
                            fecha.Digitar = false;
                            reeditadas << nome;
                            for (const auto& m : programa.Mensagens.Mensagens.mid(antesEdicao))
                                if (QString(m.Titulo + u' ' + m.Texto).contains(u"modificados por outro usuário"_s))
                                    recusadas << nome;
                        }
                    }
                    if (lista && lista->ActionEditar->isVisible() && editavel()) {
                        programa.Contexto = nome + u" > Editar"_s;
                        lista->ActionEditar->trigger();
                    }
                }
                janela.CloseTab(aba->Form());
            }
            varreduraFecharNovas(janelasAntes, &janela);
            for (const TMensagensCapturadas::TMensagem& m : programa.Mensagens.Mensagens.mid(mensagens)) {
                const QString texto = m.Titulo.isEmpty() ? m.Texto : m.Titulo + u' ' + m.Texto;
                if (texto.contains(u"disponível"_s))
                    naoDisponiveis << nome + u": "_s + texto;
            }
        }
        presas = fecha.Presas;
        grandes = fecha.Grandes;
    });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(programa.ErrosInesperados, 0) << programa.ErrosEm.join(u" | "_s).toStdString() << "\n"
                                            << programa.ErrosMostrados().join(u" | "_s).toStdString();
    EXPECT_TRUE(presas.isEmpty()) << presas.join(u", "_s).toStdString();
    grandes.removeDuplicates();
    EXPECT_TRUE(grandes.isEmpty()) << "Too big for 1024 x 768: " << grandes.join(u", "_s).toStdString();
    EXPECT_TRUE(recusadas.isEmpty()) << "Novo, then Editar refused: " << recusadas.join(u", "_s).toStdString();
    std::cout << "Entradas abertas: " << visitadas.size() << "\nPesquisadas com o filtro inicial: "
              << pesquisadas.join(u", "_s).toStdString() << "\nGravadas com Novo e editadas: "
              << reeditadas.join(u", "_s).toStdString() << "\nEntradas que sumiram: "
              << sumidas.join(u", "_s).toStdString() << "\nAinda não disponíveis:\n";
    for (const QString& n : naoDisponiveis)
        std::cout << "  " << n.toStdString() << "\n";
}
