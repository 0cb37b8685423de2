#include "DadosVendasMemoria.h"
#include "EventosRastreados.h"
#include "VendasPorVendedorReport.h"

#include "data/Analytics.h"
#include "data/AppRegistry.h"
#include "data/ParamManager.h"
#include "data/ValidationError.h"
#include "platform/RelatorioErro.h"
#include "platform/RelatorioLayout.h"
#include "reports/SaidaRelatorio.h"
#include "reports/ui/SaidaRelatorioTela.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The list outlives a single test, so a test that counts events depends on the fixture having
// cleared it first.
std::vector<TEventoRastreado>& eventos() { return eventosRastreados(); }

} // namespace

// Keeps the usage events the reports send (the program's tracker is made from the registry's
// class on first use, so this registers before any test runs).
class TAnalyticsEspia : public TAnalytics
{
    Q_OBJECT

public:
    // Q_INVOKABLE lets the meta-object system call this constructor, which a class created from
    // its registration needs.
    Q_INVOKABLE explicit TAnalyticsEspia(QObject* parent = nullptr) : TAnalytics(parent) {}
    void TrackEvent(const QString& e, const QString& d, int q, const QVariant& det) override
    {
        eventos().push_back({e, d, q, det});
    }
};

namespace {

// The constant exists for its initializer: the lambda runs during static initialization, ahead of
// main, and the value itself carries no information.
const bool espiaRegistrada = [] {
    TAppRegistry::Instance().AddClass<TAnalyticsEspia>();
    return true;
}();

// An output that answers as the test says and counts what it was asked.
class TSaidaFalsa : public TSaidaRelatorio
{
public:
    void Visualizar(TCustomDmReport& m) override
    {
        ++Visualizacoes;
        // The page count is copied during the call, so a test can check it after the action has
        // ended and the report has moved on.
        PaginasVistas = m.Report().Preparado().Count();
    }
    bool Imprimir(TRelatorio&) override
    {
        ++Impressoes;
        // The answer stands for the user's decision: with false, Imprimir of the report returns
        // false and no event is tracked.
        return Imprime;
    }
    bool Imprime = true;
    int Visualizacoes = 0;
    int Impressoes = 0;
    int PaginasVistas = 0;
};

// The sample report, with a log of the steps of every action.
class TDmRelatorioRegistrado : public TDmVendasPorVendedorReport
{
public:
    using TDmVendasPorVendedorReport::TDmVendasPorVendedorReport;

    // The step is logged before the optional throw, so a failed configuration still shows up in
    // Passos.
    void ConfigurarDados() override
    {
        Passos << u"ConfigurarDados"_s;
        if (FalharConfigurar)
            throw EValidationError(u"sem dados"_s);
        TDmVendasPorVendedorReport::ConfigurarDados();
    }
    // Unlike the two steps around it, this one only logs and does not run the inherited step.
    void FinalizarDados() override { Passos << u"FinalizarDados"_s; }
    void RastrearImpressao() override
    {
        Passos << u"RastrearImpressao"_s;
        TDmVendasPorVendedorReport::RastrearImpressao();
    }
    // Logs the name and the argument count, such as "NaoExiste(2)". Only MostrarRetencoes gets a
    // result; for other names resultado stays as it came, which is why NaoExiste prints as nothing
    // in the layout test.
    void ExecutarFuncao(const QString& nome, const QVariantList& params, QVariant& resultado) override
    {
        Funcoes << u"%1(%2)"_s.arg(nome).arg(params.size());
        if (nome.compare(u"MostrarRetencoes"_s, Qt::CaseInsensitive) == 0)
            resultado = true;
    }
    // VALOR_FINAL is answered here with 1,234.56 (123456 cents), so the amount in words does not
    // depend on the sales rows. Other names go to the sample report.
    void ReportGetValue(const QString& nome, QVariant& valor) override
    {
        if (nome == u"VALOR_FINAL"_s) {
            valor = QVariant::fromValue(Currency::fromCents(123456));
            return;
        }
        TDmVendasPorVendedorReport::ReportGetValue(nome, valor);
    }
    QVariant ObterDetalheDocumento() override { return Detalhe; }

    QStringList Passos;
    QStringList Funcoes;
    bool FalharConfigurar = false;
    // A variant holding nullptr means there is no detail, which differs from an invalid QVariant:
    // the first leaves the description without a suffix, the second still adds " - ".
    QVariant Detalhe = QVariant::fromValue(nullptr);
};

// Members are destroyed in reverse order, so modulo goes before the datasets it points to and
// before the output. Keep modulo declared last.
class CustomReportData : public testing::Test
{
protected:
    void SetUp() override
    {
        TSaidaRelatorio::Instalar(saida);
        eventos().clear();
        modulo.reset(TCustomDM::Criar<TDmRelatorioRegistrado>());
        // The report receives plain pointers to the fixture's datasets; it must not outlive dados.
        modulo->Vendas = &dados.Vendas;
        modulo->Itens = &dados.Itens;
    }
    // Removes the installed output so that a later test cannot reach the one from this fixture.
    void TearDown() override { TSaidaRelatorio::Instalar(nullptr); }

    // Replaces the layout of the report already built, so a test can describe just the bands it
    // needs in JSON.
    void trocarLayout(const char* json) { TRelatorioLayout::CarregarDeTexto(modulo->Report(), QByteArray(json), u"teste"_s); }

    std::shared_ptr<TSaidaFalsa> saida = std::make_shared<TSaidaFalsa>();
    TDadosVendasMemoria dados;
    std::unique_ptr<TDmRelatorioRegistrado> modulo;
};

TEST_F(CustomReportData, TheNineFunctionsAreRegisteredAsDeclared)
{
    const auto& f = modulo->Report().Funcoes();
    // An assertion, not an expectation, because the fixed indexes further down would read past the
    // end of a shorter list.
    ASSERT_EQ(f.size(), 9u);
    QStringList nomes;
    for (const auto& x : f) {
        nomes << x.Nome;
        EXPECT_EQ(x.Categoria, u"ctFormat"_s);
    }
    // The comparison covers registration order too, and the indexes 0, 2 and 7 used below rely on
    // that order.
    EXPECT_EQ(nomes, (QStringList{u"ValorPorExtenso"_s, u"StartNewColumn"_s, u"PreencherComZeros"_s, u"SetCurrentY"_s,
                                  u"FormatarCEP"_s, u"FormatarCNPJ"_s, u"FormatarCPF"_s, u"FormatarCPFCNPJ"_s,
                                  u"FormatarNumeroTelefone"_s}));
    EXPECT_EQ(f[2].Declaracao, u"function PreencherComZeros(Texto: String; QtdeZeros: Integer): String"_s);
    EXPECT_EQ(f[2].Descricao, u"Preeche o texto com zeros a esquerda."_s);
    EXPECT_EQ(f[7].Declaracao, u"function FormatarCPFCNPJ(const CPFCNPJ: string): string"_s);
    EXPECT_EQ(f[0].Descricao, u"Retorna a descrição por extenso do valor <Valor>."_s);
}

TEST_F(CustomReportData, LayoutsCallTheFunctionsAndUnknownOnesReachExecutarFuncao)
{
    // Function names match in any letter case. Padding fills up to the width and never cuts: '123'
    // to 5 gives 00123, while '12345' to 3 stays 12345. MostrarRetencoes yields true, so IIF picks
    // 'com', and the unknown function leaves only the full stop after it.
    trocarLayout(R"J({"paginas": [{"bandas": [{"tipo": "titulo", "altura": 40, "objetos": [
        {"tipo": "texto", "largura": 190, "altura": 30, "texto": [
          "[ValorPorExtenso(<VALOR_FINAL>)]",
          "[preenchercomzeros('123', 5)] [PreencherComZeros('12345', 3)]",
          "[FormatarCEP('01310100')] [FORMATARCNPJ('11222333000181')] [FormatarCPF('12345678909')]",
          "[IIF(MostrarRetencoes, 'com', 'sem')] [NaoExiste('a', 2)]."]}]}]}]})J");
    // A descendant's own function, written without arguments in the layout.
    modulo->Report().AdicionarFuncao(u"function MostrarRetencoes: Boolean;"_s, u"Mostrar retenções"_s, QString());
    modulo->Preparar();
    const QStringList textos = modulo->Report().Preparado().Pagina(0).Textos();
    EXPECT_EQ(textos.join(u'\n'), u"UM MIL, DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS\n"
                                  "00123 12345\n01310-100 11.222.333/0001-81 123.456.789-09\ncom ."_s);
    // Only the two names without a built-in implementation reach ExecutarFuncao; the formatting
    // functions leave no entry. A call without parentheses arrives with zero arguments.
    EXPECT_EQ(modulo->Funcoes, (QStringList{u"MostrarRetencoes(0)"_s, u"NaoExiste(2)"_s}));
}

// Text handed to the functions: pt_BR thousands only in threes, else "." is the machine's decimal
// point, never a tenfold or hundredfold amount; an alphanumeric CNPJ formats like a numeric one.
TEST_F(CustomReportData, FunctionsReadTextAsPtBrOrAsMachineText)
{
    struct Caso
    {
        const char* funcao;
        QVariant valor;
        QString resultado;
    };
    // One dot followed by three digits groups thousands, so "1.234" is 1234; followed by one or
    // two digits it is a decimal point, so "2.5" is 2.50. For FormatarCPFCNPJ the length picks the
    // mask: 14 characters give a CNPJ, 11 a CPF.
    const Caso casos[] = {
        {"ValorPorExtenso", u"10.50"_s, u"DEZ REAIS E CINQUENTA CENTAVOS"_s},
        {"ValorPorExtenso", u"2.5"_s, u"DOIS REAIS E CINQUENTA CENTAVOS"_s},
        {"ValorPorExtenso", u"1.234"_s, u"UM MIL E DUZENTOS E TRINTA E QUATRO REAIS"_s},
        {"ValorPorExtenso", u"1.234,56"_s, u"UM MIL, DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS"_s},
        {"ValorPorExtenso", u"1.2.3"_s, u"ZERO"_s}, // no number at all, not 123
        {"FormatarCPFCNPJ", u"17BR6JFD5DMR67"_s, u"17.BR6.JFD/5DMR-67"_s},
        {"FormatarCPFCNPJ", u"12345678909"_s, u"123.456.789-09"_s},
    };
    for (const Caso& c : casos) {
        QVariant r;
        // Calls the function handler directly, with the value as a string variant, so no layout
        // parsing comes between the text and the conversion.
        modulo->ReportUserFunction(QString::fromLatin1(c.funcao), {c.valor}, r);
        EXPECT_EQ(r.toString(), c.resultado) << c.funcao << " " << c.valor.toString().toStdString();
    }
}

TEST_F(CustomReportData, ActionsRunInsideTheFrameAndTrackOnlyWhatPrinted)
{
    modulo->Visualizar();
    EXPECT_EQ(saida->Visualizacoes, 1);
    EXPECT_EQ(saida->PaginasVistas, 2);
    EXPECT_EQ(modulo->NomeArquivoPDF(), u"Vendas por vendedor"_s);
    // A preview runs both data steps but not RastrearImpressao.
    EXPECT_EQ(modulo->Passos, (QStringList{u"ConfigurarDados"_s, u"FinalizarDados"_s}));
    EXPECT_TRUE(eventos().empty());

    // The log keeps growing across actions, so it is emptied before each one that is compared.
    modulo->Passos.clear();
    saida->Imprime = false;
    EXPECT_FALSE(modulo->Imprimir());
    // An output that answers false is not an error: FinalizarDados still runs, and only the
    // tracking is left out.
    EXPECT_EQ(modulo->Passos, (QStringList{u"ConfigurarDados"_s, u"FinalizarDados"_s}));
    EXPECT_TRUE(eventos().empty());

    modulo->Passos.clear();
    saida->Imprime = true;
    EXPECT_TRUE(modulo->Imprimir());
    // Tracking happens after the output has accepted the print and before the data is finalized.
    EXPECT_EQ(modulo->Passos, (QStringList{u"ConfigurarDados"_s, u"RastrearImpressao"_s, u"FinalizarDados"_s}));
    ASSERT_EQ(eventos().size(), 1u);
    EXPECT_EQ(eventos()[0].Evento, u"Impressão"_s);
    EXPECT_EQ(eventos()[0].Descricao, u"Vendas por vendedor"_s);
    EXPECT_EQ(eventos()[0].Quantidade, 1);
    // The detail reaches the event with its type kept: the nullptr default of Detalhe arrives as
    // nullptr, not as empty text.
    EXPECT_EQ(eventos()[0].Detalhes.metaType().id(), QMetaType::Nullptr);

    eventos().clear();
    TRelatorio& r = modulo->Preparar();
    EXPECT_EQ(&r, &modulo->Report());
    EXPECT_EQ(r.Preparado().Count(), 2);
    // Preparar called on its own counts as a use and sends one event, although nothing went to the
    // output.
    EXPECT_EQ(eventos().size(), 1u);
    EXPECT_FALSE(dados.Vendas.ControlsDisabled());
}

TEST_F(CustomReportData, NothingPreparedNothingPrinted)
{
    // The only page is a subreport without bands, so the preparation yields no page. Imprimir then
    // returns false before asking the output, whose own answer would have been true.
    trocarLayout(R"J({"paginas": [{"subRelatorio": true, "bandas": []}]})J");
    EXPECT_FALSE(modulo->Imprimir());
    EXPECT_EQ(saida->Impressoes, 0);
    modulo->Preparar();
    EXPECT_TRUE(eventos().empty());
}

TEST_F(CustomReportData, TheReportDatasetsAreQuietWhileTheActionRuns)
{
    bool desligados = false;
    // The hook looks at the datasets from inside the preparation, the only time when their
    // controls should be disabled. It needs a band called MasterData1 in the sample layout, and
    // the flag keeps the state seen at the last time it prints.
    modulo->Report().FindBanda(u"MasterData1"_s)->OnBeforePrint = [&](TRelatorioBanda&) {
        desligados = dados.Vendas.ControlsDisabled() && dados.Itens.ControlsDisabled();
    };
    modulo->Preparar();
    EXPECT_TRUE(desligados);
    EXPECT_FALSE(dados.Vendas.ControlsDisabled());
    EXPECT_FALSE(dados.Itens.ControlsDisabled());
}

TEST_F(CustomReportData, AnErrorInTheActionEnablesTheControlsAndRestoresTheCursor)
{
    // The text asks for a field that the sales dataset does not have, so the error rises while a
    // band is printed, after ConfigurarDados has succeeded.
    trocarLayout(R"J({"paginas": [{"bandas": [{"tipo": "dados", "nome": "M", "dados": "Venda", "altura": 5, "objetos": [
        {"tipo": "texto", "nome": "MemoX", "largura": 9, "altura": 5, "texto": "[Venda.\"XPTO\"]"}]}]}]})J");
    // Confirms that no override cursor is left from before; otherwise the same check after the
    // failure would prove nothing.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_THROW(modulo->Visualizar(), ERelatorioErro);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(dados.Vendas.ControlsDisabled());
    // FinalizarDados is skipped after a failed action.
    EXPECT_EQ(modulo->Passos, QStringList{u"ConfigurarDados"_s});
    EXPECT_EQ(saida->Visualizacoes, 0);

    modulo->Passos.clear();
    // The second failure comes from the configuration step itself. Cursor and controls must be
    // restored at this earlier point as well.
    modulo->FalharConfigurar = true;
    EXPECT_THROW(modulo->Imprimir(), EValidationError);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(dados.Vendas.ControlsDisabled());
    EXPECT_EQ(modulo->Passos, QStringList{u"ConfigurarDados"_s});
}

TEST_F(CustomReportData, CancellingThePrintDialogPrintsNothingAndTracksNothing)
{
    // Replaces the counting output of the fixture with the one that opens real dialogs.
    TSaidaRelatorioTela::Instalar();
    // Imprimir can return false for other reasons, so this flag proves that the dialog really
    // opened and was rejected.
    bool dialogoVisto = false;
    // The print dialog is modal; cancel it as soon as it shows.
    std::function<void()> cancelar = [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialogoVisto = true;
            d->reject();
            return;
        }
        // No modal dialog is up yet, so look again in 20 ms.
        QTimer::singleShot(20, cancelar);
    };
    // Must be armed before Imprimir, which blocks in the dialog's own event loop; the timer fires
    // inside that loop.
    QTimer::singleShot(20, cancelar);
    EXPECT_FALSE(modulo->Imprimir());
    EXPECT_TRUE(dialogoVisto);
    EXPECT_TRUE(eventos().empty());
    EXPECT_EQ(modulo->Passos, (QStringList{u"ConfigurarDados"_s, u"FinalizarDados"_s}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(CustomReportData, DocumentDescriptionAndEmail)
{
    // Three cases of the detail: nullptr gives the bare name, text is appended after " - ", and an
    // invalid variant leaves the separator with nothing behind it.
    EXPECT_EQ(modulo->DescricaoDocumento(), u"Vendas por vendedor"_s);
    modulo->Detalhe = u"Mensal"_s;
    EXPECT_EQ(modulo->DescricaoDocumento(), u"Vendas por vendedor - Mensal"_s);
    modulo->Detalhe = QVariant();
    EXPECT_EQ(modulo->DescricaoDocumento(), u"Vendas por vendedor - "_s);

    modulo->Detalhe = u"Mensal"_s;
    modulo->DefinirNomeEmail(u"Marta Rocha"_s);
    modulo->DefinirEnderecoEmail(u"marta@exemplo.com.br"_s);
    // The form receives the origin and the same composed description; the name and address set
    // above are read back from the report.
    TDadosEmailRelatorio form;
    modulo->AjustarEmail(form);
    EXPECT_EQ(form.Origem, u"Impressão"_s);
    EXPECT_EQ(form.Descricao, u"Vendas por vendedor - Mensal"_s);
    EXPECT_EQ(modulo->NomeEmail(), u"Marta Rocha"_s);
    EXPECT_EQ(modulo->EnderecoEmail(), u"marta@exemplo.com.br"_s);
}

TEST_F(CustomReportData, PdfExportNeedsAFileName)
{
    // An empty name is refused by assertion. With a name, the file must start with the PDF
    // signature, and the export sends no event.
    EXPECT_THROW(modulo->ExportarPDF(QString()), EAssertionFailed);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(u"vendas.pdf"_s);
    modulo->ExportarPDF(arquivo);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
    EXPECT_TRUE(eventos().empty());
    EXPECT_THROW(modulo->SalvarLayoutUsuario(), EAssertionFailed);
}

// A report that names a layout setting.
class TDmRelatorioComLayout : public TCustomDmReport
{
public:
    using TCustomDmReport::TCustomDmReport;
    // Static because Criar builds the object before a caller could set a member, and the name is
    // already read during that construction.
    static inline QString Parametro;
    QString NomeParametroLayout() override { return Parametro; }
};

TEST_F(CustomReportData, AnUnregisteredLayoutSettingFailsTheConstruction)
{
    TDmRelatorioComLayout::Parametro = u"LayoutInexistente"_s;
    try {
        std::unique_ptr<TDmRelatorioComLayout> r(TCustomDM::Criar<TDmRelatorioComLayout>());
        // Reached only when the construction did not throw.
        FAIL() << "built";
    } catch (const EParamNotFound& e) {
        EXPECT_EQ(e.message(), u"Parameter 'LayoutInexistente' not found."_s);
    }
    // The static value would stay for later objects. With an empty name the report builds
    // normally, but saving a user layout is refused since there is no setting to save it in.
    TDmRelatorioComLayout::Parametro.clear();
    std::unique_ptr<TDmRelatorioComLayout> r(TCustomDM::Criar<TDmRelatorioComLayout>());
    EXPECT_THROW(r->SalvarLayoutUsuario(), EAssertionFailed);
}

} // namespace

#include "CustomReportData_test.moc"
