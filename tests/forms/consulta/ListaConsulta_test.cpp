// The search cycle of the lists against the local server: what the typed text becomes on the
// wire, the row cap and its warning, "*", "Sistema", the chooser, and the usage events.
#include "ListaConsultaTeste.h"

#include "data/Analytics.h"
#include "data/AppRegistry.h"
#include "data/ValidationError.h"
#include "forms/DataSource.h"
#include "forms/ui/Mensagem.h"

#include <QLabel>

using namespace Qt::StringLiterals;

// Keeps every usage event (the program's tracker is made from the registry's class on first use,
// so this registers before any test runs).
class TAnalyticsGravadoLista : public TAnalytics
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TAnalyticsGravadoLista(QObject* parent = nullptr) : TAnalytics(parent) {}
    void TrackEvent(const QString& e, const QString& d) override { EventosUso().push_back({e, d, 0, QVariant()}); }
    void TrackEvent(const QString& e, const QString& d, int q, const QVariant& det) override
    {
        EventosUso().push_back({e, d, q, det});
    }
};

namespace {
const bool gravadorRegistrado = [] {
    TAppRegistry::Instance().AddClass<TAnalyticsGravadoLista>();
    return true;
}();
} // namespace

std::vector<TEventoUso>& EventosUso()
{
    static std::vector<TEventoUso> eventos;
    return eventos;
}

QStringList NomesEventosUso()
{
    QStringList nomes;
    for (const TEventoUso& e : EventosUso())
        nomes << e.evento;
    return nomes;
}

TMensagensRespondidas::TMensagensRespondidas()
    : m_resposta([this](TDialogoMensagem& d) {
          textos << d.LabelTitulo()->text() + u'|' + d.LabelMensagem()->text();
          if (d.Botoes().size() > 1) {
              ++perguntas;
              return respostaPergunta;
          }
          return mrOk;
      })
{
}

TExcecoesTela::TExcecoesTela()
{
    SetTratadorExcecaoTela([this](std::exception_ptr erro, QWidget*) {
        try {
            std::rethrow_exception(erro);
        } catch (const EAbort&) {
        } catch (const EValidation& e) {
            textos << e.message();
            componentes.push_back(e.component());
        } catch (const Exception& e) {
            textos << e.message();
            componentes.push_back(nullptr);
        }
    });
}

TExcecoesTela::~TExcecoesTela() { SetTratadorExcecaoTela({}); }

namespace {

// The values of a field over the dataset's rows.
QStringList valoresDoCampo(TQueryDataSet& ds, TField* f)
{
    QStringList r;
    for (ds.First(); !ds.Eof(); ds.Next())
        r << (f->IsNull() ? u"<null>"_s : f->AsString());
    return r;
}

} // namespace

// Empty text: no condition, the cap of the list; blanks around a text are not searched.
TEST_F(ListaConsulta, TextIsTrimmedAndBlankTextAddsNoCondition)
{
    TFormListaTeste& f = exibir();
    f.pesquisar(u"   "_s, u"Produto"_s);
    EXPECT_EQ(dm->cds->Where(), QString());
    EXPECT_EQ(dm->cds->Limit(), TFormBaseConsultaGrid::LimiteRegistros);
    EXPECT_EQ(dm->cds->RecordCount(), TFormBaseConsultaGrid::LimiteRegistros);

    f.pesquisar(u"  gramado  "_s, u"Produto"_s);
    EXPECT_TRUE(dm->cds->Where().contains(u"%gramado%"_s)) << dm->cds->Where().toStdString();
    EXPECT_FALSE(dm->cds->Where().contains(u"% gramado"_s)) << dm->cds->Where().toStdString();
    ASSERT_GT(dm->cds->RecordCount(), 0);
    for (const QString& p : valoresDoCampo(*dm->cds, dm->PRODUTO))
        EXPECT_EQ(p, u"Pacote Gramado 4 dias"_s);
}

// "*" is "every row" only where the list caps its searches; elsewhere it is a text like any other.
TEST_F(ListaConsulta, StarBringsEveryRowOnlyWhereTheListCapsItsSearches)
{
    {
        TMensagensRespondidas mensagens;
        TFormListaTeste& f = exibir(true);
        f.pesquisar(u"*"_s);
        EXPECT_EQ(dm->cds->Where(), QString());
        EXPECT_EQ(dm->cds->Limit(), -1);
        EXPECT_EQ(dm->cds->RecordCount(), TLinhasListaConsulta::Total);
        EXPECT_TRUE(NomesEventosUso().contains(u"Pesquisa Efetuada com Todos os Registros"_s)) << NomesEventosUso().join(u", "_s).toStdString();
        EXPECT_TRUE(mensagens.textos.isEmpty()) << mensagens.textos.join(u"\n"_s).toStdString();
    }
    form.reset();
    EventosUso().clear();
    TFormListaTeste& f = exibir(false);
    f.pesquisar(u"*"_s, u"Produto"_s);
    EXPECT_TRUE(dm->cds->Where().contains(u"%*%"_s)) << dm->cds->Where().toStdString();
    EXPECT_EQ(dm->cds->Limit(), -1);
    EXPECT_EQ(dm->cds->RecordCount(), 0);
    EXPECT_FALSE(NomesEventosUso().contains(u"Pesquisa Efetuada com Todos os Registros"_s));
}

// Over all fields the text is at most 100 characters; over one field it is not checked.
TEST_F(ListaConsulta, AllFieldsTextOfMoreThan100CharactersIsRefusedBeforeAnyFetch)
{
    TFormListaTeste& f = exibir();
    const QString cem = QString(u"gramado "_s).repeated(13).left(99) + u'x';
    ASSERT_EQ(cem.size(), 100);
    f.pesquisar(cem);
    EXPECT_TRUE(dm->cds->Active());
    EXPECT_EQ(f.consultas, 1);

    try {
        f.pesquisar(cem + u'y');
        ADD_FAILURE() << "101 characters were searched";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"O texto a ser pesquisado é muito longo."_s);
        EXPECT_EQ(e.component(), f.EditPesquisar);
    }
    EXPECT_FALSE(dm->cds->Active());
    EXPECT_EQ(f.consultas, 1);

    // Enter in the box: the refusal goes to the box, which takes the focus.
    TExcecoesTela excecoes;
    f.EditPesquisar->setText(cem + u'y');
    tecla(f.EditPesquisar, Qt::Key_Return);
    EXPECT_EQ(excecoes.textos, QStringList{u"O texto a ser pesquisado é muito longo."_s});
    ASSERT_EQ(excecoes.componentes.size(), 1u);
    EXPECT_EQ(excecoes.componentes[0], f.EditPesquisar);
    EXPECT_EQ(f.consultas, 1);
    EXPECT_FALSE(NomesEventosUso().contains(u"Pesquisa Efetuada"_s));

    f.pesquisar(QString(150, u'a') + u" gramado"_s, u"Produto"_s);
    EXPECT_TRUE(dm->cds->Active());
    EXPECT_EQ(f.consultas, 2);
}

// "Sistema" over the registering user finds the rows the system registered (no name) and the
// names that contain it; the grid shows "Sistema" for them.
TEST_F(ListaConsulta, SistemaFindsRowsWithoutNameAndNamesContainingIt)
{
    TFormListaTeste& f = exibir(false);
    f.pesquisar(u"sistema"_s, u"Cadastrado por"_s);
    EXPECT_EQ(f.CadastradoPorNomeField(), dm->CADASTRADO_POR_NOME);
    EXPECT_EQ(dm->cds->RecordCount(), TLinhasListaConsulta::CadastradasPeloSistema + TLinhasListaConsulta::NomesComSistema);
    int semNome = 0, comSistema = 0;
    for (const QString& v : valoresDoCampo(*dm->cds, dm->CADASTRADO_POR_NOME)) {
        if (v == u"<null>"_s)
            ++semNome;
        else if (v.contains(u"Sistema"_s))
            ++comSistema;
        else
            ADD_FAILURE() << v.toStdString();
    }
    EXPECT_EQ(semNome, TLinhasListaConsulta::CadastradasPeloSistema);
    EXPECT_EQ(comSistema, TLinhasListaConsulta::NomesComSistema);
    // The default operator is AND again for the conditions added after.
    EXPECT_EQ(dm->cds->DefaultOperator, qoAND);

    dm->cds->Last();
    ASSERT_TRUE(dm->CADASTRADO_POR_NOME->IsNull());
    EXPECT_EQ(dm->CADASTRADO_POR_NOME->DisplayText(), u"Sistema"_s);
    TGridColumn* c = f.coluna(u"CADASTRADO_POR_NOME"_s);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->BlanksCaption(), u"Sistema"_s);
    EXPECT_EQ(c->NonBlanksCaption(), u"Não Sistema"_s);

    // Another text over the same field is an ordinary condition.
    f.pesquisar(u"Ana"_s, u"Cadastrado por"_s);
    for (const QString& v : valoresDoCampo(*dm->cds, dm->CADASTRADO_POR_NOME))
        EXPECT_EQ(v, u"Ana Souza"_s);
}

// Exactly the cap reached warns that only the first rows show; one row fewer does not.
TEST_F(ListaConsulta, CapReachedWarnsAndOneRowFewerDoesNot)
{
    TMensagensRespondidas mensagens;
    TFormListaTeste& f = exibir();
    f.pesquisar(u"Serra"_s, u"Grupo"_s);
    EXPECT_EQ(dm->cds->RecordCount(), TLinhasListaConsulta::GrupoSerra);
    EXPECT_TRUE(mensagens.textos.isEmpty()) << mensagens.textos.join(u"\n"_s).toStdString();
    EXPECT_FALSE(NomesEventosUso().contains(u"Quantidade de Registros Excedida na Consulta"_s));

    f.pesquisar(u"Litoral"_s, u"Grupo"_s);
    EXPECT_EQ(dm->cds->RecordCount(), TLinhasListaConsulta::GrupoLitoral);
    EXPECT_EQ(mensagens.textos, QStringList{u"Não foi possível trazer todos os registros|Essa consulta retornou muitos "
                                            u"registros. Serão exibidos os 5000 primeiros."_s});
    EXPECT_TRUE(NomesEventosUso().contains(u"Quantidade de Registros Excedida na Consulta"_s));

    // More rows than the cap: the fetch brings the cap and the same warning.
    mensagens.textos.clear();
    f.pesquisar(u"pacote"_s, TFormBaseConsultaGrid::TextoTodos());
    EXPECT_EQ(dm->cds->RecordCount(), TFormBaseConsultaGrid::LimiteRegistros);
    EXPECT_EQ(mensagens.textos.size(), 1);

    // A list without the cap brings every row and never warns (an open dataset would show its
    // capped rows, and the warning, again).
    form.reset();
    dm->cds->Close();
    mensagens.textos.clear();
    TFormListaTeste& semLimite = exibir(false);
    semLimite.pesquisar(u"Litoral"_s, u"Grupo"_s);
    EXPECT_EQ(dm->cds->Limit(), -1);
    EXPECT_EQ(dm->cds->RecordCount(), TLinhasListaConsulta::GrupoLitoral);
    EXPECT_TRUE(mensagens.textos.isEmpty()) << mensagens.textos.join(u"\n"_s).toStdString();
}

// The chooser: the searchable fields by caption, "[ Todos ]" first when allowed; with one company
// the company is neither a column nor a choice.
TEST_F(ListaConsulta, ChooserListsSearchableFieldsAndTodosOnlyWhenAllowed)
{
    const QStringList campos = {u"Cadastrado por"_s, u"Cliente"_s, u"Código"_s, u"Data da viagem"_s,
                                u"Empresa"_s,        u"Grupo"_s,   u"Produto"_s, u"Valor"_s};
    auto itens = [](QComboBox* c) {
        QStringList r;
        for (int i = 0; i < c->count(); ++i)
            r << c->itemText(i);
        return r;
    };
    {
        TFormListaTeste& f = exibir(true, true);
        EXPECT_EQ(itens(f.ComboCampos), QStringList{TFormBaseConsultaGrid::TextoTodos()} + campos);
        EXPECT_EQ(f.ComboCampos->currentText(), TFormBaseConsultaGrid::TextoTodos());
        EXPECT_EQ(f.ComboCampos->maxVisibleItems(), f.ComboCampos->count());
        EXPECT_TRUE(f.coluna(u"EMPRESA_NOME"_s));
    }
    form.reset();
    {
        TFormListaTeste& f = exibir(true, false);
        EXPECT_EQ(itens(f.ComboCampos), campos);
        EXPECT_EQ(f.ComboCampos->currentText(), u"Cadastrado por"_s);
        // Clearing the filters goes back to the first field.
        f.escolherCampo(u"Grupo"_s);
        f.EditPesquisar->setText(u"Serra"_s);
        f.LimparFiltros();
        EXPECT_EQ(f.ComboCampos->currentText(), u"Cadastrado por"_s);
        EXPECT_EQ(f.EditPesquisar->text(), QString());
    }
    form.reset();
    TTotalEmpresas::SetProvedor([] { return 1; });
    TFormListaTeste& f = exibir(true, true);
    EXPECT_FALSE(f.coluna(u"EMPRESA_NOME"_s));
    EXPECT_EQ(f.ComboCampos->findText(u"Empresa"_s), -1);
    EXPECT_EQ(f.ComboCampos->count(), campos.size());
    // A view change does not bring it back.
    f.AplicarVisao(0);
    EXPECT_FALSE(f.coluna(u"EMPRESA_NOME"_s));
}

// The search events: only searches from the user's hand send "Pesquisa Efetuada", with the
// chosen field when a text was typed.
TEST_F(ListaConsulta, SearchEventsNameTheFieldWhenATextWasTyped)
{
    TFormListaTeste& f = exibir();
    EventosUso().clear();
    f.pesquisar(u"Serra"_s, u"Grupo"_s);
    EXPECT_FALSE(NomesEventosUso().contains(u"Pesquisa Efetuada"_s));

    f.OnButtonPesquisarClick();
    ASSERT_EQ(EventosUso().size(), 1u) << NomesEventosUso().join(u", "_s).toStdString();
    EXPECT_EQ(EventosUso()[0].evento, u"Pesquisa Efetuada"_s);
    EXPECT_EQ(EventosUso()[0].descricao, u"Vendas de Teste"_s);
    EXPECT_EQ(EventosUso()[0].quantidade, 1);
    EXPECT_EQ(EventosUso()[0].detalhes.toString(), u"Campo: Grupo"_s);

    EventosUso().clear();
    f.EditPesquisar->setText(u"  "_s);
    f.OnButtonPesquisarClick();
    // No text: the cap's 5000 rows come (and their event), the search names no field.
    EXPECT_EQ(NomesEventosUso(),
              (QStringList{u"Quantidade de Registros Excedida na Consulta"_s, u"Pesquisa Efetuada"_s}));
    ASSERT_EQ(EventosUso().size(), 2u);
    EXPECT_FALSE(EventosUso()[1].detalhes.isValid());
}

// A list that needs a filter refuses a search without one: a warning, its event, no fetch.
TEST_F(ListaConsulta, SearchWithoutFilterIsRefusedWhereTheListNeedsOne)
{
    TMensagensRespondidas mensagens;
    TExcecoesTela excecoes;
    TFormListaTeste& f = exibir();
    EventosUso().clear();
    f.possuiFiltro = false;
    f.ActionPesquisar->trigger();
    EXPECT_EQ(mensagens.textos, QStringList{u"Não foi possível realizar a pesquisa.|Utilize ao menos um filtro para pesquisar."_s});
    EXPECT_EQ(NomesEventosUso(), QStringList{u"Pesquisa Efetuada sem Filtros"_s});
    EXPECT_TRUE(excecoes.textos.isEmpty()) << "the stop is silent";
    EXPECT_EQ(f.consultas, 0);
}

// Shown with PesquisarOnShow the list searches once, with no usage event; shown without a
// dataset it reports the programming error.
TEST_F(ListaConsulta, SearchOnShowRunsOnceWithoutEventAndAListNeedsItsDataset)
{
    TFormListaTeste& f = criar();
    f.SetPesquisarOnShow(true);
    exibir();
    QApplication::processEvents();
    EXPECT_EQ(f.consultas, 1);
    EXPECT_TRUE(dm->cds->Active());
    EXPECT_FALSE(NomesEventosUso().contains(u"Pesquisa Efetuada"_s));
    EXPECT_TRUE(f.ActionPesquisar->isEnabled());
    form.reset();

    TExcecoesTela excecoes;
    TFormListaTeste& semDataSet = criar();
    semDataSet.DataSource()->SetDataSet(nullptr);
    exibir();
    EXPECT_EQ(excecoes.textos, QStringList{u"FormListaTeste: DataSource.DataSet = nil"_s});
    form.reset();
    excecoes.textos.clear();
    TFormListaTeste& semDataSource = criar();
    semDataSource.SetDataSource(nullptr);
    exibir();
    EXPECT_EQ(excecoes.textos, QStringList{u"FormListaTeste: DataSource = nil"_s});
}

// The server's order shows while it sorts; the user's sort comes back with the next search the
// server does not order.
TEST_F(ListaConsulta, GridSortComesBackAfterAServerOrderedSearch)
{
    TFormListaTeste& f = exibir();
    f.pesquisar(QString(), u"Produto"_s);
    TGridColumn* valor = f.coluna(u"VALOR"_s);
    ASSERT_TRUE(valor);
    f.GridView->ClearSorting();
    valor->SetSortOrder(soDescending);

    // A text over one field: the server orders by how well the rows match.
    f.pesquisar(u"Serra"_s, u"Grupo"_s);
    ASSERT_TRUE(dm->cds->ContainsSorting());
    EXPECT_TRUE(f.GridView->SortedColumns().empty());
    ASSERT_EQ(f.OrdenacaoAnterior().size(), 1u);
    EXPECT_EQ(f.OrdenacaoAnterior()[0].first, valor);

    f.pesquisar(QString());
    EXPECT_FALSE(dm->cds->ContainsSorting());
    EXPECT_EQ(valor->SortOrder(), soDescending);
    const TGridDataController* dc = f.GridView->DataController();
    ASSERT_GT(dc->RowCount(), 1);
    EXPECT_GE(dc->Value(dc->Row(0).RecordIndex, dm->VALOR).toDouble(), dc->Value(dc->Row(1).RecordIndex, dm->VALOR).toDouble());

    // Without a remembered sort, a search sorts by the chosen field.
    form.reset();
    TFormListaTeste& g = exibir();
    g.pesquisar(QString(), u"Cliente"_s);
    EXPECT_EQ(g.coluna(u"CLIENTE"_s)->SortOrder(), soAscending);
}

#include "ListaConsulta_test.moc"
