// What a list allows after a search (print, export, select), its exports with the details
// question and the export right, and its views.
#include "ListaConsultaTeste.h"

#include "data/ParamManager.h"
#include "forms/GridLevel.h"
#include "forms/ui/PrintControlWrapper.h"
#include "forms/ui/cxGridUtils.h"

#include <QAction>
#include <QFile>
#include <QInputDialog>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The two settings of the question, kept for the session of the test program.
void registrarParametrosExportacaoTeste()
{
    TParamManager& p = GetParamManager();
    if (!p.HasParam(TFormBaseConsultaGrid::ParamExportarDetalhes())) {
        p.RegisterParam(TFormBaseConsultaGrid::ParamNaoPerguntarExportarDetalhes(), false,
                        TParamSystemScope::ssCompany, TParamPersistenceScope::psSession);
        p.RegisterParam(TFormBaseConsultaGrid::ParamExportarDetalhes(), false, TParamSystemScope::ssCompany,
                        TParamPersistenceScope::psSession);
    }
    GetParamManager().SetParamValue(TFormBaseConsultaGrid::ParamNaoPerguntarExportarDetalhes(), false);
    GetParamManager().SetParamValue(TFormBaseConsultaGrid::ParamExportarDetalhes(), false);
}

// Exports go to a temporary folder instead of the save dialog.
class TArquivosExportados
{
public:
    TArquivosExportados()
    {
        EscolhaArquivoExportacao() = [this](const TPedidoArquivoExportacao& p) {
            const QString arquivo = m_pasta.filePath(u"lista%1%2"_s.arg(++pedidos).arg(p.Extensao));
            return arquivo;
        };
    }
    ~TArquivosExportados() { EscolhaArquivoExportacao() = EscolherArquivoExportacaoPadrao; }
    QString ultimo() const { return pedidos ? m_pasta.filePath(u"lista%1.txt"_s.arg(pedidos)) : QString(); }
    int pedidos = 0;

private:
    QTemporaryDir m_pasta;
};

} // namespace

// Imprimir, Exportar and the select actions follow whether the search brought a row.
TEST_F(ListaConsulta, EmptyResultDisablesPrintExportAndSelect)
{
    TFormListaTeste& f = exibir();
    auto ligados = [&] {
        QApplication::processEvents();
        return QList<bool>{f.ActionImprimir->isEnabled(), f.ButtonExportar->isEnabled(),
                           f.ActionExportarExcel->isEnabled(), f.ActionExportarTxt->isEnabled(),
                           f.ActionSelecionarTodos->isEnabled(), f.ActionSelecionarNenhum->isEnabled()};
    };
    const QList<bool> todos(6, true), nenhum(6, false);
    EXPECT_EQ(ligados(), nenhum) << "nothing searched yet";
    f.pesquisar(u"Serra"_s, u"Grupo"_s);
    EXPECT_EQ(ligados(), todos);
    f.pesquisar(u"inexistente"_s, u"Produto"_s);
    ASSERT_TRUE(dm->cds->Active());
    EXPECT_EQ(ligados(), nenhum);
    // The search itself stays on.
    EXPECT_TRUE(f.ActionPesquisar->isEnabled());
}

// Selecting all and none marks every row of the result, details filter restored after.
TEST_F(ListaConsulta, SelectAllAndNoneMarkEveryRow)
{
    TFormListaTeste& f = exibir();
    f.pesquisar(u"Serra"_s, u"Grupo"_s);
    QApplication::processEvents();
    dm->cds->setFilterDetails(true);
    auto marcadas = [&] {
        int n = 0;
        for (dm->cds->First(); !dm->cds->Eof(); dm->cds->Next())
            n += dm->SELECIONADO->AsBoolean() ? 1 : 0;
        return n;
    };
    f.ActionSelecionarTodos->trigger();
    EXPECT_EQ(marcadas(), TLinhasListaConsulta::GrupoSerra);
    EXPECT_TRUE(dm->cds->FilterDetails());
    f.ActionSelecionarNenhum->trigger();
    EXPECT_EQ(marcadas(), 0);
    EXPECT_TRUE(dm->cds->FilterDetails());
}

// A grid without details exports without the question; the export needs the module's right and
// sends its usage event with the format.
TEST_F(ListaConsulta, ExportWithoutDetailsAsksNothingAndNeedsTheExportRight)
{
    registrarParametrosExportacaoTeste();
    TMensagensRespondidas mensagens;
    TExcecoesTela excecoes;
    TArquivosExportados arquivos;
    auto autorizacao = std::make_shared<TAutorizacaoFalsa>();
    TFormListaTeste& f = exibir();
    f.SetAutorizacao(autorizacao);
    f.pesquisar(u"Serra"_s, u"Grupo"_s);
    QApplication::processEvents();
    mensagens.textos.clear();
    EventosUso().clear();

    f.ActionExportarTxt->trigger();
    EXPECT_EQ(excecoes.textos, QStringList{u"Sem permissão: exportar-vendas|"_s});
    EXPECT_EQ(arquivos.pedidos, 0);
    EXPECT_TRUE(EventosUso().empty());

    autorizacao->direitos.insert(u"exportar-vendas|"_s);
    excecoes.textos.clear();
    f.ActionExportarTxt->trigger();
    EXPECT_TRUE(excecoes.textos.isEmpty()) << excecoes.textos.join(u"\n"_s).toStdString();
    EXPECT_EQ(mensagens.perguntas, 0);
    ASSERT_EQ(arquivos.pedidos, 1);
    QFile arquivo(arquivos.ultimo());
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << arquivos.ultimo().toStdString();
    const QString texto = QString::fromUtf8(arquivo.readAll());
    EXPECT_TRUE(texto.contains(u"Excursão Serra Gaúcha"_s));
    // The header and one line a row.
    EXPECT_GE(texto.count(u'\n'), TLinhasListaConsulta::GrupoSerra);
    ASSERT_EQ(EventosUso().size(), 1u);
    EXPECT_EQ(EventosUso()[0].evento, u"Consulta Exportada"_s);
    EXPECT_EQ(EventosUso()[0].detalhes.toString(), u"Texto"_s);
}

// With a detail level the export asks whether to expand the details, unless told not to ask.
TEST_F(ListaConsulta, ExportWithDetailsAsksTheDetailsQuestionUnlessToldNotTo)
{
    registrarParametrosExportacaoTeste();
    TMensagensRespondidas mensagens;
    TArquivosExportados arquivos;
    auto autorizacao = std::make_shared<TAutorizacaoFalsa>(QSet<QString>{u"exportar-vendas|"_s});
    TFormListaTeste& f = exibir();
    f.SetAutorizacao(autorizacao);
    TGridLevel* detalhe = f.GridLevel1->Add();
    detalhe->SetGridView(f.Grid->CreateView<TGridTableView>());
    f.pesquisar(u"Serra"_s, u"Grupo"_s);
    QApplication::processEvents();
    mensagens.textos.clear();

    mensagens.respostaPergunta = mrCancel; // "Não Expandir"
    EXPECT_FALSE(f.ExpandirDetalhesExportacao());
    EXPECT_EQ(mensagens.perguntas, 1);
    ASSERT_EQ(mensagens.textos.size(), 1);
    EXPECT_TRUE(mensagens.textos[0].endsWith(u"Deseja expandir todos os detalhes na exportação?"_s))
        << mensagens.textos[0].toStdString();
    EXPECT_FALSE(GetParamManager().GetParamValue(TFormBaseConsultaGrid::ParamExportarDetalhes()).toBool());

    mensagens.respostaPergunta = mrOk; // "Expandir Todos"
    EXPECT_TRUE(f.ExpandirDetalhesExportacao());
    EXPECT_EQ(mensagens.perguntas, 2);
    EXPECT_TRUE(GetParamManager().GetParamValue(TFormBaseConsultaGrid::ParamExportarDetalhes()).toBool());

    // "Não perguntar novamente": the last answer holds.
    GetParamManager().SetParamValue(TFormBaseConsultaGrid::ParamNaoPerguntarExportarDetalhes(), true);
    mensagens.respostaPergunta = mrCancel;
    EXPECT_TRUE(f.ExpandirDetalhesExportacao());
    EXPECT_EQ(mensagens.perguntas, 2);

    // The export itself asks before the file.
    GetParamManager().SetParamValue(TFormBaseConsultaGrid::ParamNaoPerguntarExportarDetalhes(), false);
    f.ActionExportarTxt->trigger();
    EXPECT_EQ(mensagens.perguntas, 3);
    EXPECT_EQ(arquivos.pedidos, 1);
}

// "Visualização" lists the dataset's views, the current one checked; choosing one shows its
// columns.
TEST_F(ListaConsulta, ViewsMenuSwitchesTheColumns)
{
    TFormListaTeste& f = exibir();
    const QList<QAction*> visoes = f.MenuVisualizacao->actions();
    ASSERT_EQ(visoes.size(), 2);
    EXPECT_EQ(visoes[1]->text(), u"Resumida"_s);
    EXPECT_TRUE(visoes[0]->isChecked());
    EXPECT_TRUE(f.coluna(u"GRUPO"_s)->Visible());

    visoes[1]->trigger();
    EXPECT_TRUE(visoes[1]->isChecked());
    EXPECT_FALSE(visoes[0]->isChecked());
    QStringList visiveis;
    for (TGridColumn* c : f.GridView->VisibleColumns())
        visiveis << c->FieldName();
    EXPECT_EQ(visiveis, (QStringList{u"PRODUTO"_s, u"CLIENTE"_s, u"VALOR"_s}));

    visoes[0]->trigger();
    EXPECT_TRUE(f.coluna(u"GRUPO"_s)->Visible());
}

// Imprimir: the module's print right first, then the title question (the list's caption
// offered); a cancelled title prints nothing and sends no event. Lists print in landscape.
TEST_F(ListaConsulta, PrintNeedsTheRightAndATitle)
{
    TExcecoesTela excecoes;
    auto autorizacao = std::make_shared<TAutorizacaoFalsa>();
    TFormListaTeste& f = exibir();
    f.SetAutorizacao(autorizacao);
    f.pesquisar(u"Serra"_s, u"Grupo"_s);
    QApplication::processEvents();
    EventosUso().clear();
    EXPECT_EQ(f.ObterControleImpressao()->Orientation(), QPageLayout::Landscape);

    int perguntas = 0;
    f.ActionImprimir->trigger();
    EXPECT_EQ(excecoes.textos, QStringList{u"Sem permissão: imprimir-vendas|"_s});

    autorizacao->direitos.insert(u"imprimir-vendas|"_s);
    excecoes.textos.clear();
    QString titulo, rotulo, valor;
    QTimer::singleShot(0, &f, [&] {
        if (auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
            ++perguntas;
            titulo = d->windowTitle();
            rotulo = d->labelText();
            valor = d->textValue();
            d->reject();
        }
    });
    f.ActionImprimir->trigger();
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(titulo, u"Título do Relatório"_s);
    EXPECT_EQ(rotulo, u"Informe o título para este relatório"_s);
    EXPECT_EQ(valor, u"Vendas de Teste"_s);
    EXPECT_TRUE(excecoes.textos.isEmpty()) << excecoes.textos.join(u"\n"_s).toStdString();
    EXPECT_TRUE(EventosUso().empty());
    EXPECT_FALSE(f.Imprimindo());
}
