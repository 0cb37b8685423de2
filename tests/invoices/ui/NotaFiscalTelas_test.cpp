// The service-invoice screens offscreen against the local server: the settings frames, the invoice
// editor and the invoice list with the operations it starts (printing, the issue on the loopback
// city service, the XML export, the value adjustment), and the module's tab of given invoices.
#include "FormsTestSupport.h"
#include "GinfesTeste.h"

#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/FormBaseDialog.h"
#include "forms/ui/ImageComboBox.h"
#include "forms/ui/PeriodoFrame.h"
#include "forms/ui/TratamentoExcecao.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/ui/FormNotaFiscalCon.h"
#include "invoices/ui/FormNotaFiscalMan.h"
#include "invoices/ui/FrameNotaFiscalConfig.h"
#include "invoices/ui/NotaFiscalModule.h"
#include "invoices/ui/NotasFiscaisProdutoVenda.h"
#include "nfse/ui/FramesNFEConfig.h"
#include "platform/Field.h"
#include "support/AutorizacaoFalsa.h"
#include "support/PastasTeste.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <deque>

using namespace Qt::StringLiterals;

namespace {

using namespace ginfesteste;

// Every message box answered in turn (yes while the queue is empty) and written down as
// "title|message".
struct TRespostasNF
{
    // The handlers capture this, so the object must stay where it was built. respostas is declared
    // last: it is constructed after the queue and the lists its handler uses, and destroyed before
    // them.
    TRespostasNF()
        : respostas([this](TDialogoMensagem& d) {
              // The box shows line breaks as <br>; the texts are kept as the screens wrote them.
              QString texto = (d.LabelTitulo() ? d.LabelTitulo()->text() : QString()) + u'|' +
                              (d.LabelMensagem() ? d.LabelMensagem()->text() : QString());
              // A box without a title is stored with a leading "|", which is why many expected
              // texts below begin with that sign.
              vistas << texto.replace(u"<br>"_s, u"\r\n"_s);
              // Tests that only need confirmation leave the queue alone; a test that needs a
              // refusal queues mrCancel for exactly the boxes that should get it.
              if (fila.empty())
                  return mrOk;
              const TModalResult r = fila.front();
              fila.pop_front();
              return r;
          })
    {
        // EAbort is a silent stop and leaves no trace. Other Exception types end up in erros, so
        // an empty erros at the end of a test means no screen reported a failure. Anything not
        // derived from Exception leaves this handler again.
        SetTratadorExcecaoTela([this](std::exception_ptr e, QWidget*) {
            try {
                std::rethrow_exception(e);
            } catch (const EAbort&) {
            } catch (const Exception& x) {
                erros << x.message();
            }
        });
    }
    // The handler holds a pointer to this object, so it has to be taken out before the object goes
    // away.
    ~TRespostasNF() { SetTratadorExcecaoTela({}); }
    std::deque<TModalResult> fila;
    QStringList vistas;
    QStringList erros;
    TRespostaAutomaticaDialogo respostas;
};

// Makes the start of editing callable from a test, so the form can be driven step by step without
// entering a modal loop.
class TFormNotaFiscalManTeste : public TFormNotaFiscalMan
{
public:
    void Abrir() { IniciarEdicao(); }
};

// Fixture of the screen tests: it sets the parameters the screens depend on and offers helpers
// that read the result from the database or from the list's dataset.
class NotaFiscalTelas : public TGinfesServerTest
{
protected:
    void SetUp() override
    {
        TGinfesServerTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it is checked here
        // before any parameter is touched.
        if (IsSkipped())
            return;
        // Registration is per process while SetUp runs per test; the static initialiser makes it
        // happen once. HasParam also covers the case where the parameter was registered elsewhere
        // before.
        static const bool frames = [] {
            RegistrarFramesNFE();
            // The franchise's boarding-date setting, as its library registers it.
            if (!GetParamManager().HasParam(u"EmitirNFsMasterDataEmbarque"_s))
                GetParamManager().RegisterParam(u"EmitirNFsMasterDataEmbarque"_s, false, TParamSystemScope::ssCompany,
                                                TParamPersistenceScope::psRemote);
            return true;
        }();
        Q_UNUSED(frames);
        // Reset before each test, because the tests change parameters: a test that turns the
        // gateway on must not decide the route of the next one.
        definir("NFEEnotas", false);
        definir("EnotasEmpresaId", u"enotas-central"_s);
    }

    static QString situacao(const QString& id)
    {
        // Reads the stored row, not the form's dataset, so a change that was never saved does not
        // count.
        return valorDemo("SELECT situacao FROM nota_fiscal WHERE nota_fiscal_id = '" + id.toUtf8() + "'");
    }

    // The list on the current route, its search limited to one day of the past (so only a test's
    // own invoices show), every right held.
    std::unique_ptr<TFormNotaFiscalCon> lista(const QDate& dia)
    {
        auto form = std::make_unique<TFormNotaFiscalCon>();
        auto autorizacao = std::make_shared<TAutorizacaoFalsa>();
        autorizacao->todos = true;
        form->SetAutorizacao(autorizacao);
        form->SetStoreGrid(false);
        form->SetDataModule(TCustomDM::Criar<TDmNotaFiscal>(form.get()));
        form->Periodo->SetDataInicio(dia);
        form->Periodo->SetDataFim(dia);
        return form;
    }
    static QStringList chaves(TFormNotaFiscalCon& l)
    {
        // Walks the whole dataset and leaves its cursor at the end. The ids are sorted because
        // callers compare which invoices are there, not their order.
        QStringList r;
        TQueryDataSet& ds = *l.NotaFiscal()->cdsNotaFiscal;
        for (ds.First(); !ds.Eof(); ds.Next())
            r << ds.FieldByName(u"NOTA_FISCAL_ID"_s).AsString();
        r.sort();
        return r;
    }
    static QStringList ordenadas(QStringList l)
    {
        // Takes the list by value, so the caller's list keeps its order; used on the expected side
        // of a comparison with chaves.
        l.sort();
        return l;
    }
};

// --- settings frames ---------------------------------------------------------------------------------

TEST_F(NotaFiscalTelas, ConfiguracaoDatasSerieComENotasECidade)
{
    TRespostasNF r;
    // Both date options are stored as true to force the conflict that the frame has to settle when
    // it reads them.
    definir("NFUsarDataVenda", true);
    definir("EmitirNFsMasterDataEmbarque", true);
    definir("SerieRPS", u"1"_s);
    {
        TFrameNotaFiscalConfig frame;
        frame.LerParametros();
        // Both on: the sale date wins.
        EXPECT_TRUE(frame.RadioDataDaVenda->isChecked());
        EXPECT_EQ(frame.CidadeEscolhida(), kSaoCaetano);
        ASSERT_NE(frame.FrameCidade(), nullptr);
        EXPECT_EQ(frame.FrameCidade()->parentWidget(), frame.PanelCidade);
        // Choosing the boarding date must also release the sale date: after saving, the first
        // parameter is expected false and the second true.
        frame.RadioDataDeEmbarque->setChecked(true);
        // The gateway hides series and batches; they are written all the same.
        frame.CheckENotas->setChecked(true);
        // The frame is never shown, so isVisible would be false for every child; isVisibleTo tells
        // whether the child would appear if the frame did.
        EXPECT_FALSE(frame.GrupoSerieLote->isVisibleTo(&frame));
        EXPECT_TRUE(frame.GrupoENotas->isVisibleTo(&frame));
        EXPECT_FALSE(frame.GrupoNFE->isVisibleTo(&frame));
        // Typed while the group is hidden, to show that saving does not depend on what is visible.
        frame.EditSerie->setText(u"A7"_s);
        frame.EditUltimoLote->setValue(321);
        frame.EditLimiteLote->setValue(40);
        // The gateway is switched off for the city step and on again just before saving, so the
        // save runs with the series group hidden.
        frame.CheckENotas->setChecked(false);
        // Delete in the combo clears the city and drops its page.
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        // The key is sent straight to the combo, because offscreen there is no focus to rely on.
        QApplication::sendEvent(frame.ComboCidade, &del);
        // Both halves are checked: the chosen id is empty and the page is gone, so no settings of
        // the old city stay on screen.
        EXPECT_EQ(frame.CidadeEscolhida(), QString());
        EXPECT_EQ(frame.FrameCidade(), nullptr);
        frame.CheckENotas->setChecked(true);
        frame.GravarParametros();
    }
    TParamManager& p = GetParamManager();
    EXPECT_FALSE(p.GetParamValue(u"NFUsarDataVenda"_s).toBool());
    EXPECT_TRUE(p.GetParamValue(u"EmitirNFsMasterDataEmbarque"_s).toBool());
    EXPECT_EQ(p.GetParamValue(u"SerieRPS"_s).toString(), u"A7"_s);
    EXPECT_EQ(p.GetParamValue(u"NFENumeroUltimoLote"_s).toInt(), 321);
    EXPECT_EQ(p.GetParamValue(u"NFELimitePorLote"_s).toInt(), 40);
    // The cleared city is saved as an empty id, replacing the one that was selected when the frame
    // was read.
    EXPECT_EQ(p.GetParamValue(u"NFECidade"_s).toString(), QString());
    EXPECT_TRUE(p.GetParamValue(u"NFEEnotas"_s).toBool());
    EXPECT_EQ(r.erros, QStringList());
}

// The 91 cities of the registry's table by name, sorted whatever their registration order; the
// chosen one is kept by its id and comes back selected with its page.
TEST_F(NotaFiscalTelas, ConfiguracaoListaAsCidadesEGuardaOIdDaEscolhida)
{
    TRespostasNF r;
    // The table is tab separated: mid(1) drops the heading row and section 1, the second column,
    // is the city name.
    QFile tabela(PastaFonte() + u"/tests/nfse/data/cidades.tsv"_s);
    ASSERT_TRUE(tabela.open(QIODevice::ReadOnly));
    QStringList nomes;
    for (const QString& linha : QString::fromUtf8(tabela.readAll()).split(u'\n', Qt::SkipEmptyParts).mid(1))
        nomes << linha.section(u'\t', 1, 1);
    ASSERT_EQ(nomes.size(), 91);
    // Compared by locale so accented names fall where a reader expects them; a plain code point
    // sort would put them after "z" and fail the comparison with the combo.
    std::sort(nomes.begin(), nomes.end(), [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    const QString fortaleza = u"{EF776E8B-300F-45F2-8AD5-23D3F3773F48}"_s;
    {
        TFrameNotaFiscalConfig frame;
        frame.LerParametros();
        QStringList lista;
        // Starts at 1 because entry 0 is the blank one that stands for no city.
        for (int i = 1; i < frame.ComboCidade->count(); ++i)
            lista << frame.ComboCidade->itemText(i);
        // The Ginfes fixture's own city is in the registry too.
        EXPECT_EQ(lista.removeAll(u"Cidade Ginfes de Teste com Cancelamento, SP"_s), 1);
        EXPECT_EQ(frame.ComboCidade->itemText(0), QString());
        // Joined into one string each, so a failure prints both complete lists and shows where the
        // order differs.
        EXPECT_EQ(lista.join(u" | "_s).toStdString(), nomes.join(u" | "_s).toStdString());
        frame.ComboCidade->setCurrentIndex(frame.ComboCidade->findText(u"Fortaleza, CE"_s));
        EXPECT_EQ(frame.CidadeEscolhida(), fortaleza);
        frame.GravarParametros();
    }
    EXPECT_EQ(GetParamManager().GetParamValue(u"NFECidade"_s).toString(), fortaleza);
    // A new frame reads the parameter from scratch, so the selection seen here comes from the
    // saved id and not from the state of the first frame.
    TFrameNotaFiscalConfig frame;
    frame.LerParametros();
    EXPECT_EQ(frame.ComboCidade->currentText(), u"Fortaleza, CE"_s);
    EXPECT_EQ(frame.CidadeEscolhida(), fortaleza);
    ASSERT_NE(frame.FrameCidade(), nullptr);
    // Compared by class name, which shows that selecting the city by its id also builds the page
    // that belongs to that city's system.
    EXPECT_STREQ(frame.FrameCidade()->metaObject()->className(), "TFrameNFEGinfesConfig");
    EXPECT_EQ(r.erros, QStringList());
}

TEST_F(NotaFiscalTelas, ConfiguracaoRecusaBaseNegativaETaxaVazia)
{
    // The amounts below are typed with a decimal comma, so this locale object is kept alive for
    // the whole test.
    const TLocaleBrasil brasil;
    TFormBaseDialog dialogo;
    // Declared after its parent dialog, so it is destroyed first. In the opposite order the dialog
    // would try to delete a child that lives on the stack.
    TFrameNotaFiscalConfig frame(&dialogo);
    frame.SetFormConfiguracao(&dialogo);
    frame.LerParametros();
    ASSERT_NE(frame.ValidadorPositivo(), nullptr);
    EXPECT_NO_THROW(frame.Validar());
    // Values are put in and out one at a time: -5,00 is refused, 10,00 passes, and only then is
    // the rate emptied. The last refusal can therefore come only from the empty rate.
    frame.EditBaseIR->setText(u"-5,00"_s);
    EXPECT_THROW(frame.Validar(), EValidationError);
    frame.EditBaseIR->setText(u"10,00"_s);
    EXPECT_NO_THROW(frame.Validar());
    frame.EditISS->setText(QString());
    EXPECT_THROW(frame.Validar(), EValidationError);
    EXPECT_EQ(TFrameNFEConfig::TextoDicaTags(),
              u"Utilize as tags {PERCENTUAL_MUNICIPAL}, {VALOR_MUNICIPAL}, {PERCENTUAL_ESTADUAL}, {VALOR_ESTADUAL}, "
              "{PERCENTUAL_FEDERAL} e {VALOR_FEDERAL} no texto de valor aproximado dos tributos para que sejam "
              "substituídas ao emitir a nota fiscal."_s);
}

// --- editor --------------------------------------------------------------------------------------------

TEST_F(NotaFiscalTelas, EditorTomadorEstrangeiroEManual)
{
    TRespostasNF r;
    // The last three arguments are SQL text, so the date carries its own quotes while NULL goes
    // without them.
    const QString id = inserirNota("NE", {"150.00"}, "NULL", "NULL", "'2001-02-03'");
    // Gives the invoice a registered customer with a tax number and an address, so that switching
    // to manual entry has something to clear.
    executarDemo("UPDATE nota_fiscal SET pessoa_id = " + nfdemo::Marina.toUtf8() + ", cpf_cnpj = '11444777000161', "
                 "endereco = 'Rua A', bairro = 'Centro' WHERE nota_fiscal_id = '" + id.toUtf8() + "'");
    auto dm = modulo();
    abrir(*dm, id);
    TFormNotaFiscalManTeste form;
    form.SetDataModule(dm.get());
    form.Abrir();
    // A stored pessoa_id opens the form on the registered customer, and there the foreign option
    // is locked.
    EXPECT_TRUE(form.RadioCadastro->isChecked());
    EXPECT_FALSE(form.CheckEstrangeiro->isEnabled());

    // click() follows the user's path and emits clicked, which setChecked would not do.
    form.RadioManual->click();
    // Leaving the registered customer clears the link and the data copied from it, so nothing of
    // the old customer stays in a manual entry.
    EXPECT_TRUE(dm->PESSOA_ID->IsNull());
    EXPECT_EQ(dm->NOME_RAZAO_SOCIAL->AsString(), QString());
    EXPECT_EQ(dm->CPF_CNPJ->AsString(), QString());
    EXPECT_EQ(dm->ENDERECO->AsString(), QString());
    EXPECT_TRUE(form.LinhaNome->isVisibleTo(&form));
    EXPECT_TRUE(form.CheckEstrangeiro->isEnabled());

    dm->NOME_RAZAO_SOCIAL->setAsString(u"John Smith"_s);
    dm->CPF_CNPJ->setAsString(u"12345"_s);
    // Going foreign swaps the two document rows and empties the number typed as 12345. Validation
    // then passes even though no foreign document has been entered yet.
    form.CheckEstrangeiro->click();
    EXPECT_TRUE(dm->ESTRANGEIRO->AsBoolean());
    EXPECT_FALSE(form.LinhaCPFCNPJ->isVisibleTo(&form));
    EXPECT_TRUE(form.LinhaDocumentoEstrangeiro->isVisibleTo(&form));
    EXPECT_TRUE(dm->CPF_CNPJ->IsNull());
    EXPECT_NO_THROW(dm->ValidarNotaFiscal());
    dm->DOCUMENTO_ESTRANGEIRO->setAsString(u"P-998877"_s);
    // The second click turns the option off again. The tax number row returns, but the foreign
    // document stays in the field: P-998877 is not lost by toggling.
    form.CheckEstrangeiro->click();
    EXPECT_TRUE(form.LinhaCPFCNPJ->isVisibleTo(&form));
    EXPECT_EQ(dm->DOCUMENTO_ESTRANGEIRO->AsString(), u"P-998877"_s);
    // Drops the pending edit; this test looks only at the dataset and the form, so nothing needs
    // to be saved.
    dm->cdsNotaFiscal->Cancel();
    EXPECT_EQ(r.erros, QStringList());
}

// Items are added, typed and deleted through the navigator, and saved with the invoice.
TEST_F(NotaFiscalTelas, EditorItensPeloNavegador)
{
    TRespostasNF r;
    const QString id = inserirNota("NE", {"150.00", "20.00"}, "NULL", "NULL", "'2001-02-06'");
    auto dm = modulo();
    abrir(*dm, id);
    TFormNotaFiscalManTeste form;
    form.SetDataModule(dm.get());
    form.Abrir();
    form.ButtonNovoItem->click();
    dm->ITEM_DESCRICAO->setAsString(u"Taxa de serviço"_s);
    // 3550 cents are 35.50; the same value is expected as text in the query at the end.
    dm->ITEM_VALOR_TOTAL->setAsCurrency(Currency::fromCents(3550));
    form.ButtonGravarItem->click();
    // The delete button acts on the current record, so the cursor is placed on the 20.00 item
    // first. Without this the item just added would be the one deleted.
    ASSERT_TRUE(dm->cdsNotaFiscalItem->Locate(u"DESCRICAO"_s, u"Serviço 2"_s));
    form.ButtonExcluirItem->click();
    // One more started and left typed: the save takes it.
    form.ButtonNovoItem->click();
    dm->ITEM_DESCRICAO->setAsString(u"Seguro"_s);
    dm->ITEM_VALOR_TOTAL->setAsCurrency(Currency::fromCents(1000));
    // Saves with the last item still being edited and no click on its save button; Seguro must be
    // in the table all the same.
    form.Salvar();
    EXPECT_EQ(r.erros, QStringList());
    // Ordered by description inside string_agg, so the expected text does not depend on the order
    // in which the rows were written.
    EXPECT_EQ(valorDemo("SELECT string_agg(descricao || '=' || valor_total::numeric(10,2), ';' ORDER BY descricao) FROM "
                        "nota_fiscal_item WHERE nota_fiscal_id = '" + id.toUtf8() + "'"),
              u"Seguro=10.00;Serviço 1=150.00;Taxa de serviço=35.50"_s);
    // The invoice total follows its items: 150.00 + 35.50 + 10.00 = 195.50, with the deleted 20.00
    // no longer counted.
    EXPECT_EQ(valorDemo("SELECT valor_total::numeric(10,2)::text FROM nota_fiscal WHERE nota_fiscal_id = '" + id.toUtf8() + "'"),
              u"195.50"_s);
}

TEST_F(NotaFiscalTelas, EditorImpressaPerguntaAntesDeImprimirECancelar)
{
    // Without a city the form takes the printed route, which the TipoNF assertion confirms before
    // anything else is tried.
    definir("NFECidade", QString());
    const QString id = inserirNota("EM", {"80.00"}, "7301", "'1'", "'2001-02-04'");
    auto dm = modulo();
    abrir(*dm, id);
    TFormNotaFiscalManTeste form;
    int impressoes = 0;
    // Stands in for the printer and only counts, so a print that should have been refused shows up
    // as a number above zero.
    form.ImprimirNota = [&](TDmNotaFiscal&) { ++impressoes; };
    form.SetDataModule(dm.get());
    form.Abrir();
    ASSERT_EQ(form.TipoNF(), TTipoNF::tnfImpressa);
    EXPECT_TRUE(form.ActionImprimir->isVisible());
    EXPECT_FALSE(form.ActionImprimirRPS->isVisible());
    EXPECT_TRUE(form.ActionCancelarNF->isVisible());
    // The stored print mark is kept as text, to prove later that a refused reprint does not renew
    // it.
    const QString marca = valorDemo("SELECT impressa_gerada_em::text FROM nota_fiscal WHERE nota_fiscal_id = '" + id.toUtf8() + "'");
    ASSERT_FALSE(marca.isEmpty());

    // Created after the form is open, so the recorded boxes are those of the two actions only.
    TRespostasNF r;
    // One refusal for the reprint question and one for the cancellation. The queue is then empty,
    // and the later third trigger is answered with OK.
    r.fila = {mrCancel, mrCancel};
    form.ActionImprimir->trigger();
    form.ActionCancelarNF->trigger();
    EXPECT_EQ(r.vistas, (QStringList{u"|Nota fiscal já impressa.\r\nDeseja imprimi-la novamente?"_s,
                                     u"|"_s + TFormNotaFiscalMan::TextoCancelamentoLocal()}));
    EXPECT_EQ(impressoes, 0);
    EXPECT_EQ(situacao(id), u"EM"_s);
    // Both refusals must leave the row alone: the status is still EM and the print time is the
    // very same.
    EXPECT_EQ(valorDemo("SELECT impressa_gerada_em::text FROM nota_fiscal WHERE nota_fiscal_id = '" + id.toUtf8() + "'"), marca);
    // Confirmed, the local cancellation is saved.
    form.ActionCancelarNF->trigger();
    EXPECT_EQ(situacao(id), u"CL"_s);
    EXPECT_EQ(r.erros, QStringList());
}

TEST_F(NotaFiscalTelas, EditorENotasAbreOXMLPeloEndereco)
{
    definir("NFEEnotas", true);
    const QString id = inserirNota("NE", {"90.00"}, "7302", "'1'", "'2001-02-05'");
    executarDemo("UPDATE nota_fiscal SET nfse_url_xml = 'https://nfe.example.com/x.xml', nfse_url_pdf = "
                 "'https://nfe.example.com/x.pdf' WHERE nota_fiscal_id = '" + id.toUtf8() + "'");
    executarDemo("UPDATE nota_fiscal SET situacao = 'EM' WHERE nota_fiscal_id = '" + id.toUtf8() + "'");
    auto dm = modulo();
    abrir(*dm, id);
    TFormNotaFiscalManTeste form;
    QStringList abertos;
    // AbrirEndereco belongs to the class and is shared by every editor, so its previous value is
    // kept. The replacement captures a local list and must not outlive this test.
    const auto anterior = TFormNotaFiscalMan::AbrirEndereco;
    TFormNotaFiscalMan::AbrirEndereco = [&](const QString& u) { abertos << u; };
    bool salvou = false;
    // With an address stored, the XML action opens that address; being asked for a file name would
    // mean it took the save route. The empty result would cancel such a save.
    form.EscolherArquivoXML = [&] {
        salvou = true;
        return QString();
    };
    form.SetDataModule(dm.get());
    form.Abrir();
    EXPECT_TRUE(form.ActionXML->isEnabled());
    // Asked relative to the tab and not to the form, because a page that is not the current one
    // counts as hidden for the form.
    EXPECT_TRUE(form.GrupoENotas->isVisibleTo(form.TabNFSe));
    EXPECT_TRUE(form.LabelDownloadXML->isVisibleTo(form.TabNFSe));
    form.ActionXML->trigger();
    form.ActionPDF->trigger();
    // Put back before the checks, so the shared hook is already restored when they run.
    TFormNotaFiscalMan::AbrirEndereco = anterior;
    EXPECT_EQ(abertos, (QStringList{u"https://nfe.example.com/x.xml"_s, u"https://nfe.example.com/x.pdf"_s}));
    EXPECT_FALSE(salvou);
}

// --- list ------------------------------------------------------------------------------------------------

TEST_F(NotaFiscalTelas, ListaFiltraSituacoesAgrupadasERecusaSemFiltro)
{
    TRespostasNF r;
    const QDate dia(2001, 3, 6);
    // Maps each status to the id of its invoice. There is one invoice per status, so every search
    // result can be stated exactly.
    QMap<QString, QString> ids;
    for (const char* s : {"CL", "PC", "AE", "AR", "PR", "EM", "NE"})
        ids[QString::fromLatin1(s)] = inserirNota(s, {"10.00"}, "NULL", "NULL", "'2001-03-06'");
    auto l = lista(dia);
    // These statuses are not offered on their own; they are reached through the entry they are
    // grouped under, as the searches below show.
    for (const QString& oculta : TFormNotaFiscalCon::SituacoesOcultasFiltro)
        EXPECT_EQ(l->ComboSituacao->findData(oculta), -1) << oculta.toStdString();
    // Picks a status, searches and returns the ids found; the period stays on the test's day, so
    // only the status varies.
    const auto buscar = [&](const char* s) {
        l->ComboSituacao->setValue(QString::fromLatin1(s));
        l->ActionPesquisarExecute();
        return chaves(*l);
    };
    // CL also brings PC, and AE also brings AR and PR, while EM brings only itself.
    EXPECT_EQ(buscar("CL"), ordenadas({ids[u"CL"_s], ids[u"PC"_s]}));
    EXPECT_EQ(buscar("AE"), ordenadas({ids[u"AE"_s], ids[u"AR"_s], ids[u"PR"_s]}));
    EXPECT_EQ(buscar("EM"), QStringList{ids[u"EM"_s]});
    EXPECT_EQ(l->NotaFiscal()->cdsNotaFiscal->Where().isEmpty(), false);
    // Neither period, text nor status: refused before the server is asked.
    l->Periodo->SetDataInicio(QDate());
    l->Periodo->SetDataFim(QDate());
    // Entry 0 carries no status, so together with the two null dates no filter is left.
    l->ComboSituacao->setCurrentIndex(0);
    EXPECT_FALSE(l->PossuiFiltro());
    r.vistas.clear();
    // The method is called directly, so the EAbort reaches the test instead of the handler in r.
    // The user has already been told by the one message box.
    EXPECT_THROW(l->ActionPesquisarExecute(), EAbort);
    ASSERT_EQ(r.vistas.size(), 1);
    EXPECT_TRUE(r.vistas.first().contains(u"Utilize ao menos um filtro para pesquisar."_s)) << r.vistas.first().toStdString();
}

TEST_F(NotaFiscalTelas, ListaAcoesPorTipoDeNota)
{
    {
        definir("NFECidade", QString());
        auto l = lista(QDate(2001, 3, 7));
        // The update is called by hand, so the visibility is computed now and not when the event
        // loop gets to it.
        l->ActionListUpdate();
        EXPECT_TRUE(l->ActionImprimirNF->isVisible());
        EXPECT_FALSE(l->ActionEmitirNFSe->isVisible());
        EXPECT_FALSE(l->ActionNFEProcessarRetorno->isVisible());
    }
    // The first list is already destroyed here; a new one is built so that it reads the route with
    // the city set.
    definir("NFECidade", kSaoCaetano);
    auto l = lista(QDate(2001, 3, 7));
    l->ActionListUpdate();
    EXPECT_FALSE(l->ActionImprimirNF->isVisible());
    EXPECT_TRUE(l->ActionEmitirNFSe->isVisible());
    EXPECT_TRUE(l->ActionNFEProcessarRetorno->isVisible());
    ASSERT_NE(l->Exportacao(), nullptr);
    // The action is a switch: after one trigger editing is allowed, and its text offers the
    // opposite step.
    l->ActionExibirEditorXML->trigger();
    EXPECT_TRUE(l->PermitirEdicaoArquivo());
    EXPECT_EQ(l->ActionExibirEditorXML->text(), u"Não exibir editor antes da exportação"_s);
}

TEST_F(NotaFiscalTelas, ListaImprimeTresNotasEmOrdemDeNumero)
{
    definir("NFECidade", QString());
    TRespostasNF r;
    // The invoices are stored without a number. They get one on the way to the printer, which is
    // why the hook can read it.
    const QString a = inserirNota("NE", {"10.00"}, "NULL", "NULL", "'2001-03-08'");
    const QString b = inserirNota("NE", {"20.00"}, "NULL", "NULL", "'2001-03-08'");
    const QString c = inserirNota("NE", {"30.00"}, "NULL", "NULL", "'2001-03-08'");
    auto l = lista(QDate(2001, 3, 8));
    l->ActionPesquisarExecute();
    ASSERT_EQ(l->NotaFiscal()->cdsNotaFiscal->RecordCount(), 3);
    QList<int> numeros;
    QList<bool> dialogos;
    // Runs in place of the printer, once per invoice, and notes the number together with whether
    // the print dialog was asked for.
    l->ImprimirNota = [&](TDmNotaFiscal& nf, bool dialogo) {
        numeros << nf.NUMERO->AsInteger();
        dialogos << dialogo;
    };
    l->ActionImprimirNFExecute();
    EXPECT_EQ(r.erros, QStringList());
    ASSERT_EQ(numeros.size(), 3);
    EXPECT_LT(numeros[0], numeros[1]);
    EXPECT_LT(numeros[1], numeros[2]);
    // The dialog is asked for only with the first invoice; the other two print without asking
    // again.
    EXPECT_EQ(dialogos, (QList<bool>{true, false, false}));
    ASSERT_FALSE(r.vistas.isEmpty());
    EXPECT_EQ(r.vistas.first(), u"|Serão impressas 3 notas. Continuar?"_s);
    // Printing also issues the invoice: NE becomes EM and the print mark is set. In the query the
    // boolean joins the text as "true".
    for (const QString& id : {a, b, c})
        EXPECT_EQ(valorDemo("SELECT situacao || ' ' || (impressa_gerada_em IS NOT NULL) FROM nota_fiscal WHERE nota_fiscal_id = '" +
                            id.toUtf8() + "'"),
                  u"EM true"_s);
}

TEST_F(NotaFiscalTelas, ListaEmiteNaPrefeituraEAjustaValor)
{
    TRespostasNF r;
    const QStringList ids = notas({11811, 11812});
    // The number is removed and the date moved to the day of the list; without the date the search
    // would not find these two.
    for (const QString& id : ids)
        executarDemo("UPDATE nota_fiscal SET numero = NULL, data_emissao = '2001-03-09' WHERE nota_fiscal_id = '" +
                     id.toUtf8() + "'");
    // One answer is scripted, carrying the protocol G-981 that both invoices are expected to hold
    // at the end.
    par->roteiro("/ginfes", "", {{TParSOAP::TTipo::Corpo, respostaGinfes("RecepcionarLoteRpsV3", protocolo(u"G-981"_s, u"91"_s))}});
    auto l = lista(QDate(2001, 3, 9));
    l->ActionPesquisarExecute();
    ASSERT_EQ(l->NotaFiscal()->cdsNotaFiscal->RecordCount(), 2);

    // A negative adjustment asks with "reduzido" and the absolute value; refused, nothing changes.
    l->InformarPercentual = [](Currency& p) {
        // -1250 cents stand for -12.50 percent. The question shows it without the sign, as 12,50%
        // with the word "reduzido".
        p = Currency::fromCents(-1250);
        return true;
    };
    l->GridView->DataController()->SelectAll();
    r.fila = {mrCancel};
    l->ActionAjustarValorExecute();
    ASSERT_FALSE(r.vistas.isEmpty());
    EXPECT_EQ(r.vistas.last(), u"|O valor das notas selecionadas será reduzido em 12,50%. Continuar?"_s);
    // The total of the two invoices is still 200.00; had the adjustment gone through it would be
    // 175.00.
    EXPECT_EQ(valorDemo("SELECT sum(valor_total)::numeric(10,2)::text FROM nota_fiscal WHERE nota_fiscal_id IN ('" +
                        ids.join(u"','"_s).toUtf8() + "')"),
              u"200.00"_s);

    // Cleared so that first() below is the first box of the issue and not the adjustment question.
    // The queue is empty by now, so the box is confirmed.
    r.vistas.clear();
    l->ActionEmitirNFSeExecute();
    EXPECT_EQ(r.erros, QStringList());
    ASSERT_FALSE(r.vistas.isEmpty());
    EXPECT_TRUE(r.vistas.first().startsWith(u"Revise suas notas|Antes de emitir"_s)) << r.vistas.first().toStdString();
    // Both invoices travel in one batch: one request, and the same protocol written to each.
    EXPECT_EQ(par->pedidos().size(), 1u);
    EXPECT_EQ(linhas(ids, "situacao || ' ' || nfse_protocolo"), (QStringList{u"AR G-981"_s, u"AR G-981"_s}));
}

TEST_F(NotaFiscalTelas, ListaExportaXMLSoDasNotasComXML)
{
    definir("NFECidade", kSaoCaetano);
    TRespostasNF r;
    const QString com = inserirNota("NE", {"10.00"}, "7401", "'1'", "'2001-03-10'");
    const QString sem = inserirNota("EM", {"20.00"}, "7402", "'1'", "'2001-03-10'");
    // Only this invoice receives an XML; the other is issued too, so the missing XML is the one
    // thing that keeps it out of the export.
    executarDemo("UPDATE nota_fiscal SET nfse_numero = '555', nfse_codigo_verificacao = 'ABC', nfse_xml = '<NFSe/>' "
                 "WHERE nota_fiscal_id = '" + com.toUtf8() + "'");
    executarDemo("UPDATE nota_fiscal SET situacao = 'EM' WHERE nota_fiscal_id = '" + com.toUtf8() + "'");
    auto l = lista(QDate(2001, 3, 10));
    l->ActionPesquisarExecute();
    ASSERT_EQ(l->NotaFiscal()->cdsNotaFiscal->RecordCount(), 2);
    QTemporaryDir pasta;
    // Replaces the folder dialog with a temporary folder, which is removed with its files when the
    // test ends.
    l->EscolherPasta = [&](const QString&) { return pasta.path(); };
    l->GridView->DataController()->SelectAll();
    l->ActionExportarXMLEmissaoExecute();
    EXPECT_EQ(r.erros, QStringList());
    // Two invoices were selected and one file is expected; on failure the folder's listing is
    // printed.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files).size(), 1) << QDir(pasta.path()).entryList().join(u',').toStdString();
    ASSERT_FALSE(r.vistas.isEmpty());
    EXPECT_TRUE(r.vistas.last().contains(TFormNotaFiscalCon::TextoXMLExportados(true))) << r.vistas.last().toStdString();
    Q_UNUSED(sem);
}

TEST_F(NotaFiscalTelas, ModuloVisualizaExatamenteAsNotasDadas)
{
    const QString a = inserirNota("NE", {"10.00"}, "NULL", "NULL", "'2001-03-11'");
    const QString b = inserirNota("NE", {"20.00"}, "NULL", "NULL", "'2001-03-11'");
    // Same day and same status as the other two but not asked for; if it appeared, the list would
    // be filtering by something other than the given ids.
    inserirNota("NE", {"30.00"}, "NULL", "NULL", "'2001-03-11'");
    TNotaFiscalModule notasFiscais;
    // The module returns a bare pointer, so the form is owned here and destroyed at the end of the
    // test.
    std::unique_ptr<TFormNotaFiscalCon> l(notasFiscais.VisualizarNotasFiscais({a, b}));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(chaves(*l), ordenadas({a, b}));
    EXPECT_TRUE(TNotaFiscalModule::TituloGeradas().startsWith(u"Notas Fiscais Geradas em "_s));
    // The invoices an import made, shown as they are in its module.
    auto dm = modulo();
    // Only b is loaded, so the second list has to follow the dataset it was given and not the ids
    // used before.
    abrirVarias(*dm, {b});
    std::unique_ptr<TFormNotaFiscalCon> copia(notasFiscais.MostrarNFEmitidas(*dm->cdsNotaFiscal));
    EXPECT_EQ(chaves(*copia), QStringList{b});
}

// The product form's tab: the line's standing invoices only, and one opened in the editor.
TEST_F(NotaFiscalTelas, NotasDaLinhaDaVendaAbremNoEditor)
{
    // Already quoted for use in SQL; AbrirNotas further down gets the same id without quotes.
    const QByteArray linha = "'00000000-0000-4000-9118-000000000001'";
    QStringList ids;
    for (const char* s : {"NE", "EM", "CL", "PC"}) {
        // Every invoice starts as NE and is linked to the line; the other statuses are set
        // afterwards by a direct update.
        const QString id = inserirNota("NE", {"10.00"}, "NULL", "NULL", "'2001-03-12'");
        executarDemo("UPDATE nota_fiscal SET vendas_produtos_id = " + linha + " WHERE nota_fiscal_id = '" + id.toUtf8() + "'");
        if (QByteArray(s) != "NE")
            executarDemo("UPDATE nota_fiscal SET situacao = '" + QByteArray(s) + "' WHERE nota_fiscal_id = '" + id.toUtf8() + "'");
        ids << id;
    }
    TNotasFiscaisProdutoVenda notas;
    QObject dono;
    TQueryDataSet* ds = notas.AbrirNotas(&dono, u"00000000-0000-4000-9118-000000000001"_s);
    ASSERT_NE(ds, nullptr);
    QStringList achadas;
    for (ds->First(); !ds->Eof(); ds->Next())
        achadas << ds->FieldByName(u"NOTA_FISCAL_ID"_s).AsString();
    achadas.sort();
    // Of the four, only NE and EM count as standing; CL and PC are left out.
    EXPECT_EQ(achadas, ordenadas({ids[0], ids[1]}));
    // Without a line id the result is an empty dataset and not a null pointer, so callers can use
    // it without a special case.
    EXPECT_TRUE(notas.AbrirNotas(&dono, QString())->IsEmpty());

    // Editar opens the current record, so the cursor is moved to the EM invoice first.
    ASSERT_TRUE(ds->Locate(u"NOTA_FISCAL_ID"_s, ids[1]));
    QString aberta;
    // Editar blocks in the dialog's own event loop, so the timer is armed beforehand and fires
    // inside it. If another window were active, aberta would stay empty and the last check would
    // fail.
    QTimer::singleShot(0, [&] {
        if (auto* e = qobject_cast<TFormNotaFiscalMan*>(QApplication::activeModalWidget())) {
            aberta = e->NotaFiscal()->NOTA_FISCAL_ID->AsString() + u' ' + e->LabelSituacao->text();
            e->ButtonCancelar()->click();
        }
    });
    // False because the timer closed the editor with Cancel.
    EXPECT_FALSE(notas.Editar(*ds));
    EXPECT_EQ(aberta, ids[1] + u" Emitida"_s);
}

} // namespace
