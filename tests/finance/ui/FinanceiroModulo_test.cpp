// "Contas a Pagar/Receber" as a module: its place and settings page, the dashboard group lists in
// tabs of the main window, the billing-account paths; the finance settings page read from and
// written to the server's settings of a company.
#include "ConjuntosPermissaoFinanceiro.h"
#include "FinanceServerTest.h"
#include "JanelaPrincipalTeste.h"

#include "data/AppRegistry.h"
#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "finance/Fintech.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/ui/FinanceiroModule.h"
#include "finance/ui/FormFinanceiroCon.h"
#include "finance/ui/FrameCategoriaSelecao.h"
#include "finance/ui/FrameConfigFinanceiro.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/ImageComboBox.h"
#include "platform/Field.h"
#include "registers/EmpresaDisponiveis.h"
#include "shell/EntityModulePermission.h"
#include "shell/ModuleManager.h"
#include "shell/ModulePermissionManager.h"
#include "shell/ui/BarManager.h"
#include "shell/ui/ExpressBarsFactory.h"
#include "shell/ui/MainForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QUuid>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace financedemo;

namespace {

// Returns a complete SQL literal: the statements below put no quotes of their own around it, and
// UTF-8 lets it be joined to byte-array SQL.
QByteArray modSql(const QString& texto) { return TSQLUtils::FormatarTexto(texto).toUtf8(); }

// Two different ids, so a category stored under a key of the other group shows up in the
// comparisons.
const QString CategoriaReceita = u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701"_s;
const QString CategoriaDespesa = u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a704"_s;

// Fixture for tests that change process-wide state: the registry entries for permission sets and
// authorization, and the company selected in the parameter manager. The members remember what was
// there before, and TearDown puts it back, so a test should make such changes through the helpers
// here.
class FinanceiroModulo : public TFinanceCadastrosServerTest
{
protected:
    void SetUp() override
    {
        // The base may skip the test, so it runs first and nothing is registered after a skip.
        TFinanceCadastrosServerTest::SetUp();
        if (IsSkipped())
            return;
        TAppRegistry& r = TAppRegistry::Instance();
        // Added only when absent and left registered afterwards, so later tests find it in place.
        if (!r.TryGet<IEmpresaDisponiveis>())
            r.Add<IEmpresaDisponiveis>(std::make_shared<TEmpresasDisponiveis>(), true);
        // The module's permission set, as the program's catalogue registers it.
        conjuntosAntes = r.TryGet<IModulePermissionSets>();
        // The accessor returns a reference to an object this pointer does not own, so the deleter
        // does nothing; a default one would delete that object when the entry is released.
        r.Add<IModulePermissionSets>(
            std::shared_ptr<IModulePermissionSets>(&ConjuntosPermissaoFinanceiro(), [](IModulePermissionSets*) {}), true);
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp skipped, and in that case there is nothing to
        // restore.
        if (IsSkipped())
            return;
        // Stays null unless trocarAutorizacao found an earlier registration.
        if (autorizacaoAntes)
            TAppRegistry::Instance().Add<IAutorizacao>(autorizacaoAntes, true);
        // Null means no permission sets were registered before the test, so restoring that state
        // is a removal.
        if (conjuntosAntes)
            TAppRegistry::Instance().Add<IModulePermissionSets>(conjuntosAntes, true);
        else
            TAppRegistry::Instance().Remove<IModulePermissionSets>();
        // Filled only by empresaSemConfiguracoes; the delete clears what GravarParametros stored
        // for that company.
        if (!empresaNova.isEmpty())
            executarDemo("DELETE FROM param WHERE empresa_id = " + modSql(empresaNova));
        // The parameter manager outlives the test, so it must not stay on a company made up for
        // one test.
        GetParamManager().SetCompanyID(EmpresaCentral);
    }

    // Puts another authorization in the registry for the rest of the test. It may be called
    // several times.
    void trocarAutorizacao(std::shared_ptr<IAutorizacao> nova)
    {
        // Only the first call saves the old value. On a second call the registry already holds a
        // fake, and saving that would lose the real one.
        if (!autorizacaoAntes)
            autorizacaoAntes = TAppRegistry::Instance().TryGet<IAutorizacao>(QString::fromLatin1(IAutorizacao::IID));
        TAppRegistry::Instance().Add<IAutorizacao>(std::move(nova), true);
    }

    // A company no setting was stored for yet.
    void empresaSemConfiguracoes()
    {
        // A random id has no rows in param, so the page falls back to its defaults whatever
        // earlier tests stored.
        empresaNova = QUuid::createUuid().toString(QUuid::WithoutBraces);
        GetParamManager().SetCompanyID(empresaNova);
    }

    QString empresaNova;
    std::shared_ptr<IAutorizacao> autorizacaoAntes;
    std::shared_ptr<IModulePermissionSets> conjuntosAntes;
};

} // namespace

TEST_F(FinanceiroModulo, LugarNoMenuEPaginaDeConfiguracoes)
{
    const auto modulo = TModule::Criar<TFinanceiroModule>();
    EXPECT_EQ(modulo->GUID(), u"{368984F6-14DA-4B88-B81D-BAEA6550734C}"_s);
    EXPECT_EQ(modulo->MenuCategory(), u"&Financeiro"_s);
    EXPECT_EQ(modulo->MenuCaption(), u"&Contas a Pagar/Receber"_s);
    EXPECT_TRUE(modulo->InToolbar());
    EXPECT_EQ(modulo->ToolbarIndex(), 4);
    EXPECT_EQ(modulo->ImageIndex(), 3);
    EXPECT_EQ(modulo->Tabela(), u"FINANCEIRO"_s);
    // Stops the test here if the count differs, because front() on an empty list is undefined.
    ASSERT_EQ(modulo->ConfigFrames().size(), 1u);
    const TConfigItem& pagina = *modulo->ConfigFrames().front();
    EXPECT_EQ(pagina.ID(), u"{61A6BEED-654F-4729-BFF7-C8884B0A7CC9}"_s);
    EXPECT_EQ(pagina.PermissionKind(), TPermissionKind::pkRequirePermission);
    EXPECT_EQ(pagina.TabCaption(), u"&Contas a Pagar/Receber"_s);
    // Declared before the page so that it is destroyed after it. A parent destroyed first would
    // delete its child, and the unique_ptr would delete it again.
    QWidget dono;
    std::unique_ptr<TFrameBaseConfig> frame(pagina.ConfigFrameClass()(&dono));
    EXPECT_NE(qobject_cast<TFrameConfigFinanceiro*>(frame.get()), nullptr);

    // The edit path puts the account id between the type and "edit", here "77"; the path for a new
    // account ends at the type.
    EXPECT_EQ(TFintech::GerarURLEditarCobranca(TContaCobrancaTipo::ccPJBank, u"77"_s), u"billing_accounts/pjbank/77/edit"_s);
    EXPECT_EQ(TFintech::GerarURLCadastrarCobranca(TContaCobrancaTipo::ccZinvoBancos), u"billing_accounts/zinvo_bancos"_s);
}

TEST_F(FinanceiroModulo, SegundaChamadaDeContasAPagarDoDiaAtivaAPrimeiraAba)
{
    TParamManager& params = GetParamManager();
    RegistrarParametrosJanelaPrincipal();
    TModuleManager modulos;
    TExpressBarsFactory fabrica(modulos, params);
    const auto janela = TFormMain::Criar<TFormMain>(fabrica, modulos, params);
    const auto modulo = TModule::Criar<TFinanceiroModule>();

    // One expense row due today, tied to whichever person the database returns first. RETURNING
    // hands back its id for the lookup and the final delete.
    const QString vencendo = valorDemo(
        "INSERT INTO financeiro (empresa_id, descricao, vencimento, valor, valor_final, movimento, pessoa_id, cadastrado_por) "
        "SELECT " + modSql(EmpresaCentral) + ", 'Vence hoje', current_date, 12, 12, 'D', pessoa_id, " +
        modSql(LocalTestServer::instance().demoUserId()) + " FROM pessoa LIMIT 1 RETURNING financeiro_id");
    // The module is not given the window, yet the list must turn up as a tab of it.
    TFormFinanceiroCon* lista = modulo->ContasAPagarDoDia();
    ASSERT_NE(lista, nullptr);
    QTabWidget* abas = janela->PageControl();
    const int primeira = abas->currentIndex();
    EXPECT_EQ(abas->tabText(primeira), u"Contas a pagar do dia"_s);
    // The flag is set for this list too, although the rows checked below are due today.
    EXPECT_TRUE(lista->FConsultandoDocumentosEmAtraso);
    // Besides finding the new row, this shows that the loop below has something to check.
    EXPECT_TRUE(lista->Financeiro()->cdsFinanceiro->Locate(u"FINANCEIRO_ID"_s, vencendo));
    // Locate moved the cursor, so the walk has to start again from the first row.
    lista->Financeiro()->cdsFinanceiro->First();
    for (; !lista->Financeiro()->cdsFinanceiro->Eof(); lista->Financeiro()->cdsFinanceiro->Next()) {
        EXPECT_EQ(lista->Financeiro()->MOVIMENTO->AsString(), u"D"_s);
        // The inserted row was dated by the database's current_date and is compared with the local
        // clock, so both must be on the same day.
        EXPECT_EQ(lista->Financeiro()->VENCIMENTO->AsDate(), QDate::currentDate());
    }

    // Another tab is brought to the front so that a return to the first one can be seen.
    auto* outra = new QWidget;
    outra->setWindowTitle(u"Outra"_s);
    janela->ShowForm(outra);
    // If the list were still in front, the last check would pass without anything being activated.
    ASSERT_NE(abas->currentIndex(), primeira);
    const int total = abas->count();
    // Null here means that no new list was created because the open one was activated; it is not a
    // failure.
    EXPECT_EQ(modulo->ContasAPagarDoDia(), nullptr);
    EXPECT_EQ(abas->count(), total);
    EXPECT_EQ(abas->currentIndex(), primeira);
    executarDemo("DELETE FROM financeiro WHERE financeiro_id = " + modSql(vencendo));
}

TEST_F(FinanceiroModulo, EmpresaNovaLeMatricialSemPortaEBematechMostraCOM1)
{
    empresaSemConfiguracoes();
    TFrameConfigFinanceiro frame;
    frame.show();
    frame.LerParametros();
    // Value() is the key that gets stored, currentText() the caption shown to the user.
    EXPECT_EQ(frame.ComboTipoImpressora->Value().toString(), u"icMatricial"_s);
    EXPECT_EQ(frame.ComboTipoImpressora->currentText(), u"Matricial"_s);
    EXPECT_FALSE(frame.PortaVisivel());
    // The port belongs to this printer type only as far as the test goes: hidden for the matrix
    // printer, shown now, with COM1 when nothing was stored.
    frame.ComboTipoImpressora->setValue(u"icBematechDP20"_s);
    EXPECT_TRUE(frame.PortaVisivel());
    EXPECT_EQ(frame.ComboPortaImpressora->currentText(), u"COM1"_s);
    // The card fee's default category is the one the system brings.
    EXPECT_EQ(frame.Seletor(u"CategoriaPadraoTaxaCartao"_s)->CategoriaID(), u"126eb6aa-9a3c-43a6-ae22-c98b4ea9dbc2"_s);
    // The day count can be edited only while its checkbox is ticked.
    EXPECT_FALSE(frame.EditBloquearDiasMovimentacaoValor->isEnabled());
    frame.CheckBloquearDiasMovimentacao->setChecked(true);
    EXPECT_TRUE(frame.EditBloquearDiasMovimentacaoValor->isEnabled());
}

// Breaks one rule at a time, starting from a page that passes. Several rules share the same
// message, so a broken field is put right before the next of them is tried.
TEST_F(FinanceiroModulo, ValidacaoDaPagina)
{
    empresaSemConfiguracoes();
    TFrameConfigFinanceiro frame;
    frame.LerParametros();
    // An empty message means Validar raised no objection: the defaults of a new company are valid
    // as they stand.
    EXPECT_EQ(mensagemFinanceira([&] { frame.Validar(); }), QString());
    // The checkbox for this limit is not ticked, yet its value is still validated.
    frame.EditBloquearDiasVencimentoValor->setText(u"-1"_s);
    EXPECT_EQ(mensagemFinanceira([&] { frame.Validar(); }), u"Valor inválido."_s);
    // One more than 2147483647, the largest signed 32-bit integer; the field is then set to that
    // limit.
    frame.EditBloquearDiasVencimentoValor->setText(u"2147483648"_s);
    EXPECT_EQ(mensagemFinanceira([&] { frame.Validar(); }), u"Valor inválido."_s);
    frame.EditBloquearDiasVencimentoValor->setText(u"2147483647"_s);
    frame.EditBloquearAcrescimoDescontoValor->setValue(Currency::fromUnits(-1));
    EXPECT_EQ(mensagemFinanceira([&] { frame.Validar(); }), u"Valor inválido."_s);
    frame.EditBloquearAcrescimoDescontoValor->setValue(Currency());
    frame.Seletor(u"CategoriaPadraoTaxaCartao"_s)->Clear();
    EXPECT_EQ(mensagemFinanceira([&] { frame.Validar(); }),
              u"Selecione a categoria padrão para a taxa do cartão de crédito/débito."_s);
    // The category is still empty at this point, so the message also shows that the printer type
    // is checked before it.
    frame.ComboTipoImpressora->setCurrentIndex(-1);
    EXPECT_EQ(mensagemFinanceira([&] { frame.Validar(); }), u"Selecione o tipo de impressão de cheque."_s);
}

TEST_F(FinanceiroModulo, AsDezesseisChavesGravadasNoServidor)
{
    empresaSemConfiguracoes();
    {
        // This page lives only in the inner block, so the later checks cannot be reading its
        // widgets.
        TFrameConfigFinanceiro frame;
        frame.LerParametros();
        // CategoriaPadraoTaxaCartao is in neither list, so that its default can be checked after
        // saving.
        for (const char* p : {"CategoriaPadraoAcrescimo", "CategoriaDescontoRecebido", "CategoriaPadraoTaxaCobranca"})
            frame.Seletor(QString::fromLatin1(p))->SetCategoriaID(CategoriaReceita);
        for (const char* p : {"CategoriaPadraoDesconto", "CategoriaAcrescimoPago", "CategoriaPadraoTaxaBanco"})
            frame.Seletor(QString::fromLatin1(p))->SetCategoriaID(CategoriaDespesa);
        frame.ComboTipoImpressora->setValue(u"icBematechDP20"_s);
        frame.ComboPortaImpressora->setCurrentText(u"LPT1"_s);
        frame.CheckBloquearAcrescimoDesconto->setChecked(true);
        frame.EditBloquearAcrescimoDescontoValor->setValue(Currency::fromCents(1250));
        frame.CheckBloquearDiasMovimentacao->setChecked(true);
        frame.EditBloquearDiasMovimentacaoValor->setText(u"3"_s);
        // A value is set while its checkbox stays unticked, to see that the two are stored
        // independently.
        frame.EditBloquearDiasVencimentoValor->setText(u"9"_s);
        frame.Validar();
        frame.GravarParametros();
    }
    // Reads the table directly, bypassing the page. coalesce turns a null value into an empty
    // string, and the ordering makes the names comparable with a fixed list.
    const QList<QStringList> linhas = linhasDemo("SELECT nome, coalesce(valor, '') FROM param WHERE empresa_id = " +
                                                 modSql(empresaNova) + " ORDER BY nome");
    QStringList nomes;
    QMap<QString, QString> valores;
    for (const QStringList& l : linhas) {
        nomes << l[0];
        valores[l[0]] = l[1];
    }
    // Comparing the whole list catches a missing key as well as an extra one. Keys the test never
    // touched, such as ContaPrevisaoPadrao, are written too.
    EXPECT_EQ(nomes, (QStringList{u"BloquearAcrescimoDesconto"_s, u"BloquearAcrescimoDescontoValor"_s,
                                  u"BloquearDiasMovimentacao"_s, u"BloquearDiasMovimentacaoValor"_s,
                                  u"BloquearDiasVencimento"_s, u"BloquearDiasVencimentoValor"_s,
                                  u"CategoriaAcrescimoPago"_s, u"CategoriaDescontoRecebido"_s,
                                  u"CategoriaPadraoAcrescimo"_s, u"CategoriaPadraoDesconto"_s,
                                  u"CategoriaPadraoTaxaBanco"_s, u"CategoriaPadraoTaxaCartao"_s,
                                  u"CategoriaPadraoTaxaCobranca"_s, u"ContaPrevisaoPadrao"_s, u"PadraoImpressaoCheque"_s,
                                  u"PortaImpressoraCheque"_s}));
    EXPECT_EQ(valores.value(u"PadraoImpressaoCheque"_s), u"icBematechDP20"_s);
    EXPECT_EQ(valores.value(u"PortaImpressoraCheque"_s), u"LPT1"_s);
    EXPECT_EQ(valores.value(u"CategoriaPadraoTaxaBanco"_s), CategoriaDespesa);
    // Saving writes the default out, although nobody picked it.
    EXPECT_EQ(valores.value(u"CategoriaPadraoTaxaCartao"_s), u"126eb6aa-9a3c-43a6-ae22-c98b4ea9dbc2"_s);
    EXPECT_EQ(valores.value(u"BloquearDiasMovimentacaoValor"_s), u"3"_s);
    EXPECT_EQ(valores.value(u"BloquearDiasVencimentoValor"_s), u"9"_s);

    // A new page reads them back.
    TFrameConfigFinanceiro lida;
    lida.LerParametros();
    EXPECT_EQ(lida.ComboPortaImpressora->currentText(), u"LPT1"_s);
    EXPECT_TRUE(lida.CheckBloquearAcrescimoDesconto->isChecked());
    // 1250 cents is 12.50, so the decimals must survive the trip through text.
    EXPECT_EQ(lida.EditBloquearAcrescimoDescontoValor->value(), Currency::fromCents(1250));
    // Still unticked although 9 was stored as its value.
    EXPECT_FALSE(lida.CheckBloquearDiasVencimento->isChecked());
    EXPECT_EQ(lida.Seletor(u"CategoriaPadraoAcrescimo"_s)->CategoriaID(), CategoriaReceita);
}

TEST_F(FinanceiroModulo, BloqueiosSoComPermissao)
{
    // This fake is given no permissions at all.
    trocarAutorizacao(std::make_shared<TAutorizacaoFalsa>());
    {
        TFrameConfigFinanceiro frame;
        // isVisible() is false for the children of a window not yet shown, so without this call
        // the check would pass for the wrong reason.
        frame.show();
        EXPECT_FALSE(frame.GroupBloqueios->isVisible());
    }
    // The granted entry is the permission name followed by '|' with nothing after it. A new page
    // is then built, so the permission is looked up afresh.
    trocarAutorizacao(std::make_shared<TAutorizacaoFalsa>(
        QSet<QString>{QString::fromLatin1(TFrameConfigFinanceiro::PermissaoConfigurarBloqueios) + u'|'}));
    TFrameConfigFinanceiro frame;
    frame.show();
    EXPECT_TRUE(frame.GroupBloqueios->isVisible());
}
