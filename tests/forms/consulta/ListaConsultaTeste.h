#pragma once

#include "ConexaoDemo.h"
#include "FormsTestSupport.h"

#include "data/AutorizacaoIntf.h"
#include "data/CustomDataModule.h"
#include "data/QueryDataSet.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/IVisualModule.h"
#include "forms/TotalEmpresas.h"
#include "forms/ui/BaseConsultaGrid.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "forms/ui/TratamentoExcecao.h"
#include "support/AutorizacaoFalsa.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// The 100,000 sold products of "dspListaConsulta" (server/schema/15-lista-consulta.sql), by key i:
// product and client names cycle; group "Excursão Serra Gaúcha" for i <= 4999, "Excursão Litoral
// Norte" for 5000..9999; registered by nobody (the system) when i % 10 = 0, by "Integração Sistema
// Externo" when i % 997 = 1 otherwise; cancelled when i % 25 = 0; two companies alternate.
struct TLinhasListaConsulta
{
    static constexpr int Total = 100000;
    static constexpr int GrupoSerra = 4999;
    static constexpr int GrupoLitoral = 5000;
    static constexpr int CadastradasPeloSistema = 10000;
    static constexpr int NomesComSistema = 91;
};

// The sales list's data module: the provider's fields with their captions, the company name, a
// search vector and a second view.
class TDmListaConsulta : public TCustomDM
{
public:
    explicit TDmListaConsulta(QObject* owner = nullptr) : TCustomDM(owner)
    {
        cds = AddDataSet(QStringLiteral("cdsLista"));
        cds->setProviderName(QStringLiteral("dspListaConsulta"));
        LISTA_ID = campo("LISTA_ID", "Código", TFieldType::ftInteger);
        PRODUTO = campo("PRODUTO", "Produto", TFieldType::ftString, 60);
        CLIENTE = campo("CLIENTE", "Cliente", TFieldType::ftString, 60);
        GRUPO = campo("GRUPO", "Grupo", TFieldType::ftString, 40);
        EMPRESA_ID = campo("EMPRESA_ID", "Empresa (id)", TFieldType::ftString, 36);
        EMPRESA_ID->setVisible(false);
        EMPRESA_NOME = campo("EMPRESA_NOME", "Empresa", TFieldType::ftString, 50);
        CADASTRADO_POR_NOME = campo("CADASTRADO_POR_NOME", "Cadastrado por", TFieldType::ftString, 50);
        CANCELADO = campo("CANCELADO", "Cancelado", TFieldType::ftString, 1);
        CANCELADO->setVisible(false);
        VALOR = campo("VALOR", "Valor", TFieldType::ftBCD);
        DATA_VIAGEM = campo("DATA_VIAGEM", "Data da viagem", TFieldType::ftDate);
        SELECIONADO = cds->CreateField(QStringLiteral("SELECIONADO"), TFieldType::ftBoolean, 0, TFieldKind::fkInternalCalc);
        SELECIONADO->setVisible(false);
        cds->setPKField(LISTA_ID);
        cds->setEmpresaNomeField(EMPRESA_NOME);
        cds->setFTSFieldName(QStringLiteral("#FTS#"));
        cds->CriarViewPadrao();
        cds->CreateView(QStringLiteral("Resumida"), {PRODUTO, CLIENTE, VALOR}, false);
        SetDataSet(cds);
    }

    TQueryDataSet* cds;
    TField *LISTA_ID, *PRODUTO, *CLIENTE, *GRUPO, *EMPRESA_ID, *EMPRESA_NOME, *CADASTRADO_POR_NOME, *CANCELADO, *VALOR,
        *DATA_VIAGEM, *SELECIONADO;

private:
    TField* campo(const char* nome, const char* legenda, TFieldType tipo, int tamanho = 0)
    {
        TField* f = cds->CreateField(QString::fromLatin1(nome), tipo, tamanho);
        f->setDisplayLabel(QString::fromUtf8(legenda));
        return f;
    }
};

// The menu module of the tests: its print and export permission ids.
class TModuloTeste : public IVisualModule
{
public:
    QString ModuleID() const override { return QStringLiteral("b6b1f3b0-5d1c-4f5e-9a57-1e0c2f4b7a10"); }
    QString ModuleCaption() const override { return QStringLiteral("Vendas de Teste"); }
    QString ExportarPermissionID() const override { return QStringLiteral("exportar-vendas"); }
    QString PrintPermissionID() const override { return QStringLiteral("imprimir-vendas"); }
    QString VisualizarLogPermissionID() const override { return QString(); }
};

// A sales list over the data module: the search group shown, cancelled rows told by their flag,
// the value column tracked, and counters of what the list was asked to do.
class TFormListaTeste : public TFormBaseConsultaGrid
{
public:
    explicit TFormListaTeste(TDmListaConsulta* dm, bool limitar = true, bool permitirTodos = true)
        : m_dm(dm), m_limitar(limitar)
    {
        setObjectName(QStringLiteral("FormListaTeste"));
        setWindowTitle(QStringLiteral("Vendas de Teste"));
        PermitirPesquisarTodos = permitirTodos;
        GrupoPesquisarEm->show();
        SetStoreGrid(false);
        SetDataSet(dm->cds);
        SetModule(&modulo);
        SetCampoSelecao(dm->SELECIONADO);
    }

    bool LimitarRegistros() override { return m_limitar; }
    void AbrirConsulta() override
    {
        ++consultas;
        TFormBaseConsultaGrid::AbrirConsulta();
    }
    void AbrirRegistro(QObject*) override { ++aberturas; }
    void ValidarCopia() override
    {
        ++copiasValidadas;
        TFormBaseConsultaGrid::ValidarCopia();
    }
    void LimparFiltros() override
    {
        ++limpezas;
        TFormBaseConsultaGrid::LimparFiltros();
    }
    bool RegistroCancelado(const TGridRowInfo& r) override
    {
        return GridView->DataController()->Value(r.RecordIndex, m_dm->CANCELADO).toString() == QStringLiteral("1");
    }
    bool RastrearColuna(TGridColumn* c) override { return c->FieldName() == QStringLiteral("VALOR"); }
    bool PossuiFiltro() override { return possuiFiltro; }

    // Chooses the chooser entry of a caption.
    void escolherCampo(const QString& legenda)
    {
        const int i = ComboCampos->findText(legenda);
        ASSERT_GE(i, 0) << legenda.toStdString();
        ComboCampos->setCurrentIndex(i);
    }
    void pesquisar(const QString& texto, const QString& campo = QString())
    {
        if (!campo.isEmpty())
            escolherCampo(campo);
        EditPesquisar->setText(texto);
        ActionPesquisarExecute();
    }
    TGridColumn* coluna(const QString& campo) const { return GridView->GetColumnByFieldName(campo); }

    TModuloTeste modulo;
    int consultas = 0;
    int aberturas = 0;
    int copiasValidadas = 0;
    int limpezas = 0;
    bool possuiFiltro = true;

private:
    TDmListaConsulta* m_dm;
    bool m_limitar;
};

// One usage event as the tracker got it.
struct TEventoUso
{
    QString evento;
    QString descricao;
    int quantidade = 0;
    QVariant detalhes;
};
// The events the recording tracker got since the last clear (the tracker is registered by the
// test program before any list asks for it).
std::vector<TEventoUso>& EventosUso();
QStringList NomesEventosUso();

// Every message box answered at once (OK or the default button), each one kept as "title|text".
class TMensagensRespondidas
{
public:
    TMensagensRespondidas();
    QStringList textos;
    int perguntas = 0;
    // The answer to questions (mrOk for the yes-button, mrNo for the no-button).
    TModalResult respostaPergunta = mrOk;

private:
    TRespostaAutomaticaDialogo m_resposta;
};

// Exceptions the screens would show, kept instead.
class TExcecoesTela
{
public:
    TExcecoesTela();
    ~TExcecoesTela();
    QStringList textos;
    std::vector<QObject*> componentes;
};

// The list shown, active and laid out, over the data module of the test.
class ListaConsulta : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (PgTestCluster::instance().available())
            conexaoDemo();
    }
    void SetUp() override
    {
        if (!PgTestCluster::instance().available())
            GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
        EventosUso().clear();
        TTotalEmpresas::SetProvedor({});
        // A message no test waited for is answered rather than left waiting for a click.
        mensagensSoltas = std::make_unique<TMensagensRespondidas>();
        dm.reset(TCustomDM::Criar<TDmListaConsulta>());
    }
    void TearDown() override
    {
        form.reset();
        dm.reset();
        TTotalEmpresas::SetProvedor({});
        mensagensSoltas.reset();
    }

    TFormListaTeste& criar(bool limitar = true, bool permitirTodos = true)
    {
        form = std::make_unique<TFormListaTeste>(dm.get(), limitar, permitirTodos);
        return *form;
    }
    // Shown and past its after-show steps.
    TFormListaTeste& exibir(bool limitar = true, bool permitirTodos = true)
    {
        if (!form)
            criar(limitar, permitirTodos);
        form->resize(1000, 600);
        form->show();
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QApplication::processEvents();
        QApplication::processEvents();
        return *form;
    }
    // A key on a control, as the user types it there.
    void tecla(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        QTest::keyClick(w, key, mods);
        QApplication::processEvents();
        QApplication::processEvents();
    }

    std::unique_ptr<TMensagensRespondidas> mensagensSoltas;
    std::unique_ptr<TDmListaConsulta> dm;
    std::unique_ptr<TFormListaTeste> form;
};
