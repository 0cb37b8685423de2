// The entry editor's documents against the local server and its web API: what "Imprimir" and
// "Enviar por e-mail" offer by kind and billing state, the boleto and carnê through the billing
// class, the receipt's text, the cheque, the invoice reports after the closing question, the
// e-mail with its PDF files and their clean-up, resending a boleto and the billing account of an
// open client invoice.
#include "BillingWebTest.h"
#include "DocumentosCobrancaGravados.h"
#include "EditorFinanceiroTeste.h"
#include "FormsTestSupport.h"
#include "TextoPdf.h"

#include "billing/RegistrarBilling.h"
#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/QueryDataSet.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/ui/FormFinanceiroMan.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/LookupComboBox.h"
#include "platform/Field.h"
#include "platform/Relatorio.h"
#include "platform/RelatorioExportacaoPDF.h"
#include "registers/ui/FormEnviarEmail.h"
#include "data/ParamManager.h"
#include "reports/CustomReportData.h"
#include "reports/FaturaPersonalizadaData.h"
#include "reports/SaidaRelatorio.h"
#include "reports/ui/FaturaReportSelecao.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QApplication>

using namespace Qt::StringLiterals;

namespace {

// The server computes the id with the same md5 expression that the reset in SetUp uses, so a key
// such as "boleto-7" reaches the row that the reset changes. The key is pasted into the SQL as it
// stands, so pass plain literals without quotes.
QString idDocEditor(const char* chave)
{
    return valorDemo("SELECT md5('documentos-editor-" + QByteArray(chave) + "')::uuid::text");
}

// Every permission but the finance module's access.
class TAutorizacaoSemModulo : public IAutorizacao
{
public:
    // The second argument is ignored: one permission name is refused, whatever it is asked for.
    bool HasPermission(const QString& p, const QString&) override
    {
        return p != QString::fromLatin1(TFormFinanceiroMan::PermissaoModuloFinanceiro);
    }
    // Goes through HasPermission so that asking and demanding cannot give different answers. A
    // refusal reaches the editor as an EValidationError.
    void CheckPermission(const QString& p, const QString& e) override
    {
        if (!HasPermission(p, e))
            throw EValidationError(u"Você não tem permissão para executar esta tarefa."_s);
    }
};

// The previews: the report's class and its pages written to a PDF of the folder.
class TPreviewsGravados : public TSaidaRelatorio
{
public:
    explicit TPreviewsGravados(QString Pasta) : pasta(std::move(Pasta)) {}
    // Takes the place of the preview window. The pages are exported before the call returns, so
    // nothing of the module is kept beyond its class name and the path of the PDF.
    void Visualizar(TCustomDmReport& modulo) override
    {
        relatorios << QString::fromLatin1(modulo.metaObject()->className());
        // The name uses the count after the append: the first report goes to preview-1.pdf, the
        // second to preview-2.pdf. Earlier files stay on disk, while ultimoPDF moves on to the
        // newest.
        ultimoPDF = QDir(pasta).filePath(u"preview-%1.pdf"_s.arg(relatorios.size()));
        TRelatorioExportacaoPDF::Exportar(modulo.Report().Preparado(), ultimoPDF, modulo.Report().Nome);
    }
    bool Imprimir(TRelatorio&) override { return false; }
    QString pasta, ultimoPDF;
    QStringList relatorios;
};

// While it lives, acao runs on every modal window of class F that comes up (and closes it).
template<class F>
class TAoAbrir
{
public:
    // A modal window blocks the call that opens it, so the helper must exist before the action is
    // triggered. Its timer keeps firing inside the window's own event loop and finds the window
    // there. The timer's lambda holds this, so the object must stay at one address; the factories
    // below return it in a unique_ptr for that reason.
    explicit TAoAbrir(std::function<void(F&)> acao) : m_acao(std::move(acao))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The cast gives null when no modal window is up or when it is of another class, so a
            // message box on top of an F is left to whoever answers it.
            auto* f = qobject_cast<F*>(QApplication::activeModalWidget());
            if (!f || !f->isVisible() || m_rodando)
                return;
            // The action may run an event loop of its own, for instance when an OK shows a
            // message. Without this flag the timer would start the action again inside itself.
            m_rodando = true;
            ++vezes;
            m_acao(*f);
            m_rodando = false;
        });
        m_timer.start();
    }
    // Counts runs of the action, not windows: a window still open after the action is found again
    // 5 ms later and counted twice. A test that expects exactly 1 therefore also checks that the
    // first run closed it.
    int vezes = 0;

private:
    std::function<void(F&)> m_acao;
    QTimer m_timer;
    bool m_rodando = false;
};

// What the compose form held when it opened.
struct TEmailAberto
{
    bool aberto = false;
    QStringList anexos, nomes, destinatarios;
    // Names of the attachments that were on disk and not empty while the form was open. It has to
    // be recorded then, because the files are gone once the editor has finished.
    QStringList existiam;
    QString assunto, descricao, origem;
    bool copia = false, fechar = false;
};

// The compose form recorded and closed.
std::unique_ptr<TAoAbrir<TFormEnviarEmail>> gravarEmail(TEmailAberto& e)
{
    // The record is captured by reference and must outlive the returned helper. The lists are
    // appended to, so a test that opens the form again resets the record with email = {} first.
    return std::make_unique<TAoAbrir<TFormEnviarEmail>>([&e](TFormEnviarEmail& f) {
        e.aberto = true;
        e.anexos = f.Anexos();
        for (const QString& a : std::as_const(e.anexos)) {
            e.nomes << QFileInfo(a).fileName();
            if (QFile::exists(a) && QFileInfo(a).size() > 0)
                e.existiam << QFileInfo(a).fileName();
        }
        for (int i = 0; i < f.QuantidadeDestinatarios(); ++i)
            e.destinatarios << f.EmailDestinatario(i);
        e.assunto = f.Assunto();
        e.descricao = f.Descricao();
        e.origem = f.Origem();
        e.copia = f.CopiaRemetente();
        e.fechar = f.FecharAposEnvio();
        // Closing stands in for sending: the form goes away without a message leaving, and the
        // editor carries on to its clean-up.
        f.close();
    });
}

// The client invoice's report choice: the standard one, or Cancel.
std::unique_ptr<TAoAbrir<TFormFaturaReportSelecao>> escolherFatura(bool Padrao)
{
    // Cancel is run through the dialog's own action, as the user would, so the editor sees a real
    // refusal.
    return std::make_unique<TAoAbrir<TFormFaturaReportSelecao>>([Padrao](TFormFaturaReportSelecao& s) {
        if (!Padrao) {
            s.ActionCancelarExecute();
            return;
        }
        s.RbFatura()->setChecked(true);
        // A refused OK leaves the dialog open: its message is collected, the dialog cancelled.
        if (!s.ActionOKExecute())
            s.ActionCancelarExecute();
    });
}

class FinanceiroManDocumentos : public TBillingWebTest
{
protected:
    // The reset that ends this method makes each test independent of the ones before, and touches
    // just the rows of one payer. It takes cobranca_situacao from ARRAY[0, 2, 3, 4, 7], which
    // counts from 1: numero 99902 takes index 2 and gets 2, 99905 takes index 5 and gets 7, and a
    // number not named takes index 1 and gets 0. The digit in keys such as "boleto-4" is that
    // state.
    void SetUp() override
    {
        TBillingWebTest::SetUp();
        // A skip in the base class returns from the base method alone, so it has to be checked
        // here before the session and the database are used. TearDown makes the same check.
        if (IsSkipped())
            return;
        // The registrations go into process-wide objects, so a static initialised by a lambda runs
        // them once for the whole test program and not for each test.
        static const bool registrado = [] {
            registrarCadastros();
            RegistrarBilling(GetParamManager());
            TFaturaPersonalizadaData::RegistrarParametros(GetParamManager());
            return true;
        }();
        Q_UNUSED(registrado);
        prepararSessaoEditorFinanceiro(erros);
        TAppRegistry& r = TAppRegistry::Instance();
        // Read before the double is added, so that it tells how the registry stood before the
        // test. TearDown needs it to put the registry back.
        boletoDoBilling = r.FindClass(TCobrancaBoleto::staticMetaObject) != nullptr;
        r.AddClass<TCobrancaBoletoGravada>();
        chequeDoBilling = r.FindClass(TImpressaoCheque::staticMetaObject) != nullptr;
        r.AddClass<TImpressaoChequeGravada>();
        // The doubles record into static members, which outlive a test. Without this a test would
        // see the steps of the one before.
        TCobrancaBoletoGravada::limpar();
        TImpressaoChequeGravada::impressos.clear();
        TImpressaoChequeGravada::criados = 0;
        // Shared between the fixture and TSaidaRelatorio: the editor writes through the installed
        // object and the test reads the same one.
        previews = std::make_shared<TPreviewsGravados>(pasta.path());
        TSaidaRelatorio::Instalar(previews);
        // The rows as the demo file left them.
        Consultar("UPDATE financeiro SET fatura_fechada = false, observacoes = NULL, cancelado = '0', "
                  "conta_boleto_id = CASE WHEN financeiro_id = md5('documentos-editor-boleto-7')::uuid::text "
                  "THEN 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e02' WHEN tipo = 'fatura_fornecedor' OR movimento = 'D' "
                  "THEN NULL ELSE 'd9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01' END, "
                  "cobranca_situacao = (ARRAY[0, 2, 3, 4, 7])[CASE numero WHEN '99902' THEN 2 WHEN '99903' THEN 3 "
                  "WHEN '99904' THEN 4 WHEN '99905' THEN 5 ELSE 1 END], "
                  "boleto_numero = CASE numero WHEN '99907' THEN -12 WHEN '99906' THEN NULL WHEN '99908' THEN NULL "
                  "ELSE numero::integer END, "
                  "boleto_nosso_numero = CASE WHEN numero IN ('99902', '99903', '99904') THEN '000' || numero "
                  "WHEN numero = '99905' THEN '99905-PJ' END, "
                  "boleto_emitido = CASE WHEN numero IN ('99902', '99903', '99904', '99905') THEN '1' ELSE '0' END, "
                  "cobranca_situacao_anterior = CASE numero WHEN '99902' THEN 1 WHEN '99903' THEN 2 WHEN '99904' THEN 2 "
                  "WHEN '99905' THEN 3 ELSE 0 END, "
                  "registro_rejeicao = CASE numero WHEN '99904' THEN 'Nosso número inválido para a carteira 17' END "
                  "WHERE pessoa_id = md5('documentos-editor-pagante')::uuid::text RETURNING 1");
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        // The handler goes first, before the form, the data module and the error list of this
        // fixture are taken down.
        SetTratadorExcecaoTela({});
        // The form works on the data module, so it has to be destroyed before it.
        form.reset();
        dm.reset();
        TAppRegistry& r = TAppRegistry::Instance();
        r.RemoveClass(TCobrancaBoletoGravada::staticMetaObject);
        r.RemoveClass(TImpressaoChequeGravada::staticMetaObject);
        // There is no else branch as for the boleto below, because no test here registers the real
        // cheque class.
        if (chequeDoBilling)
            r.AddClass<TImpressaoCheque>();
        // The billing class registered as before the test (one test puts it in place of the double).
        if (boletoDoBilling)
            r.AddClass<TCobrancaBoleto>();
        else
            r.RemoveClass(TCobrancaBoleto::staticMetaObject);
        // The installed output writes into this fixture's temporary folder, which disappears with
        // the fixture, so later tests must not find it.
        TSaidaRelatorio::Instalar(nullptr);
        // The report choice is the user's setting: none left for the next tests.
        for (const char* p : {TFaturaPersonalizadaData::ParamFaturaClienteSelecionada,
                              TFaturaPersonalizadaData::ParamCamposFaturaPersonalizada})
            if (GetParamManager().HasParam(QString::fromLatin1(p)))
                GetParamManager().SetParamValue(QString::fromLatin1(p), QString());
        TBillingWebTest::TearDown();
    }

    // The editor on the entry, shown; acao runs while it is open. True when it closed with OK.
    bool editar(const QString& id, const std::function<void(TFormFinanceiroMan&)>& acao,
                std::shared_ptr<IAutorizacao> autorizacao = std::make_shared<TAutorizacaoLivre>())
    {
        // The form of the previous call still refers to the old data module. It has to go before
        // the next line replaces that module.
        form.reset();
        dm = novoModuloEditorFinanceiro(std::move(autorizacao));
        return editarComEditorFinanceiro(form, *dm, id, acao);
    }
    // Reads the table and not the data module, so it shows what was saved and not what is merely
    // typed in the editor. The columns are pasted in as SQL, which lets callers pass expressions;
    // a boolean comes back as "t" or "f".
    static QString noServidor(const QString& id, const QByteArray& colunas)
    {
        return Consultar("SELECT " + colunas + " FROM financeiro WHERE financeiro_id = '" + id.toUtf8() + "'").value(0);
    }
    // Leaves an unsaved change in the entry. If the text is on the server afterwards, the editor
    // saved before making the document; if not, it stopped first.
    void anotar() { dm->OBSERVACOES->setAsString(u"antes do documento"_s); }
    // Clears the list after the check so that an error in one case of a loop is not reported again
    // by the next.
    void esperarSemErros()
    {
        EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
        erros.clear();
    }

    // Declared before the form, so that the form is destroyed first even when TearDown returns
    // early.
    std::unique_ptr<TDmFinanceiro> dm;
    std::unique_ptr<TFormFinanceiroMan> form;
    std::shared_ptr<TPreviewsGravados> previews;
    QTemporaryDir pasta;
    // Messages of the errors raised on screen, collected in place of being shown. Tests compare
    // the whole list, so an extra error fails them too.
    QStringList erros;
    bool boletoDoBilling = false;
    bool chequeDoBilling = false;
};

TDialogoMensagem::TRespostaAutomatica responderDoc(QStringList& textos, TModalResult resposta)
{
    // The texts are captured by reference, so the list must outlive the installed answer. Each
    // dialog is recorded as "title message [button/button]" with the & of the shortcuts removed,
    // for example "Reenviar o boleto para emissão? [Reenviar/Cancelar]"; trimming drops the
    // leading space when there is no title.
    return [&textos, resposta](TDialogoMensagem& d) -> TModalResult {
        QStringList botoes;
        for (const QPushButton* b : d.Botoes())
            botoes << b->text().remove(u'&');
        textos << QString(d.LabelTitulo()->text() + u' ' + d.LabelMensagem()->text()).trimmed() + u" [" +
                      botoes.join(u'/') + u']';
        return resposta;
    };
}

// The shown items of a footer drop-down, in menu order.
QString itensVisiveisRodape(QToolButton* b)
{
    QStringList r;
    for (const QAction* a : b->menu()->actions())
        if (a->isVisible())
            r << a->text();
    // A leading "-" means that the button itself is hidden. "-" alone is a hidden button with no
    // item left, while "-Fatura" would be a hidden button whose menu still offers something, which
    // the expected tables would catch.
    return b->isVisibleTo(b->window()) ? r.join(u',') : u"-"_s + r.join(u',');
}

} // namespace

TEST_F(FinanceiroManDocumentos, OQueImprimirEEnviarOferecemPorTipoESituacaoDoBoleto)
{
    struct Caso
    {
        const char* Chave;
        // False opens the editor with TAutorizacaoSemModulo. The paired rows show that this takes
        // away the receipt and the cheque but leaves the boleto and the invoice.
        bool Modulo;
        const char* Imprimir;
        const char* Email;
        const char* Reenviar; // caption and hint, empty when hidden
        bool Rejeicao;
    };
    const Caso casos[] = {
        {"pagar", true, "Recibo,Cheque", "-", "", false},
        {"pagar", false, "-", "-", "", false},
        {"boleto-0", true, "Recibo,Boleto,Carnê", "Boleto", "", false},
        {"boleto-0", false, "Boleto,Carnê", "Boleto", "", false},
        {"boleto-2", true, "Recibo,Boleto,Carnê", "Boleto",
         "Reenviar Remessa|Restaura situação de cobrança para ser reenviado na remessa para o banco", false},
        {"boleto-3", true, "Recibo,Boleto,Carnê", "Boleto", "", false},
        {"boleto-4", true, "Recibo", "-", "", true},
        {"boleto-7", true, "Recibo", "-", "Reemitir Boleto|Reenvia o boleto para emissão", false},
        {"fatura-cliente", true, "Recibo,Boleto,Carnê,Fatura", "Boleto,Fatura,Boleto e Fatura", "", false},
        {"fatura-fornecedor", true, "Recibo,Cheque,Fatura", "Fatura", "", false},
        {"fatura-fornecedor", false, "Fatura", "Fatura", "", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.Chave) + (c.Modulo ? "" : " without the finance module"));
        // Held as the interface because the two branches create different classes.
        std::shared_ptr<IAutorizacao> autorizacao;
        if (c.Modulo)
            autorizacao = std::make_shared<TAutorizacaoLivre>();
        else
            autorizacao = std::make_shared<TAutorizacaoSemModulo>();
        editar(
            idDocEditor(c.Chave),
            [&](TFormFinanceiroMan& f) {
                EXPECT_EQ(itensVisiveisRodape(f.ButtonImprimir), QString::fromUtf8(c.Imprimir));
                EXPECT_EQ(itensVisiveisRodape(f.ButtonEnviarEmail), QString::fromUtf8(c.Email));
                // Caption and hint are joined with a bar so that one comparison covers the text,
                // the hint and the hidden state, which gives an empty string.
                const QString reenviar = f.ButtonReenviarRemessa->isVisibleTo(&f)
                                             ? f.ButtonReenviarRemessa->text() + u'|' + f.ButtonReenviarRemessa->toolTip()
                                             : QString();
                EXPECT_EQ(reenviar, QString::fromUtf8(c.Reenviar));
                auto* pagina = qobject_cast<QFormLayout*>(f.TabBoleto->layout());
                // An ASSERT inside this lambda leaves the lambda alone: the rest of the case is
                // skipped, the editor still closes and the loop goes on to the next row.
                ASSERT_TRUE(pagina);
                // Asks for the row and not the memo, so that the label must come and go together
                // with it.
                EXPECT_EQ(pagina->isRowVisible(f.MemoRejeicao), c.Rejeicao);
                if (c.Rejeicao) {
                    EXPECT_EQ(f.MemoRejeicao->toPlainText(), u"Nosso número inválido para a carteira 17"_s);
                    EXPECT_EQ(qobject_cast<QLabel*>(pagina->labelForField(f.MemoRejeicao))->text(),
                              u"Motivos Rejeição:"_s);
                }
                // A deletion mark takes the invoice away from both menus at once.
                if (QByteArray(c.Chave).startsWith("fatura")) {
                    // The mark is set on the open record, so the menus must follow the field
                    // without a save or a reload. It must not reach the server either: the
                    // supplier invoice is opened again by the next row, which expects "Fatura"
                    // once more.
                    dm->CANCELADO->setAsString(u"1"_s);
                    EXPECT_FALSE(f.ActionImprimirFatura->isVisible());
                    EXPECT_FALSE(f.ActionEmailFatura->isVisible());
                    EXPECT_FALSE(f.ActionEmailBoletoFatura->isVisible());
                }
            },
            autorizacao);
        esperarSemErros();
    }
}

TEST_F(FinanceiroManDocumentos, BoletoECarneSalvamGeramPeloCobrancaEVoltamAEdicao)
{
    const QString id = idDocEditor("boleto-0");
    struct Caso
    {
        const char* Nome;
        // The button is clicked in one case and the menu items are triggered in the others, to
        // show that a plain click on the button does the same as "Boleto".
        std::function<void(TFormFinanceiroMan&)> Acionar;
        const char* Configurar;
    };
    const Caso casos[] = {
        {"the button itself", [](TFormFinanceiroMan& f) { f.ButtonImprimir->click(); }, "configurar boleto"},
        {"Boleto", [](TFormFinanceiroMan& f) { f.ActionImprimirBoleto->trigger(); }, "configurar boleto"},
        {"Carnê", [](TFormFinanceiroMan& f) { f.ActionImprimirCarne->trigger(); }, "configurar carnê"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        TCobrancaBoletoGravada::limpar();
        editar(id, [&](TFormFinanceiroMan& f) {
            anotar();
            c.Acionar(f);
            // The order matters: the billing object is configured, then generates for this entry's
            // id, then previews. The boleto and the carnê differ in the first step alone.
            EXPECT_EQ(TCobrancaBoletoGravada::passos,
                      (QStringList{QString::fromUtf8(c.Configurar), u"gerar "_s + id, u"visualizar"_s}));
            // Counts the changes still pending when the double was configured. Zero, together with
            // the note read from the server below, shows that the save came first.
            EXPECT_EQ(TCobrancaBoletoGravada::alteracoesAoConfigurar, 0) << "saved before the billing class runs";
            // No instance of the double is left, so the editor released the one it created.
            EXPECT_EQ(TCobrancaBoletoGravada::vivos, 0);
            // Saving ends the edit, so the editor has to open it again for the user to go on
            // changing the entry.
            EXPECT_EQ(dm->cdsFinanceiro->State(), TDataSetState::dsEdit);
        });
        esperarSemErros();
        EXPECT_EQ(noServidor(id, "observacoes"), u"antes do documento"_s);
    }

    // The checks stop it before anything is saved.
    struct Recusa
    {
        const char* Chave;
        bool Excluir;
        const char* Mensagem;
    };
    const Recusa recusas[] = {
        {"pagar", false, "Não é possível gerar boleto para uma conta a pagar."},
        {"boleto-3", true, "Não é possível emitir boleto para uma conta excluída."},
    };
    for (const Recusa& r : recusas) {
        SCOPED_TRACE(r.Chave);
        TCobrancaBoletoGravada::limpar();
        const QString outro = idDocEditor(r.Chave);
        // Marked on the server before the editor opens, so the entry is loaded as already deleted.
        if (r.Excluir)
            Consultar("UPDATE financeiro SET cancelado = '1' WHERE financeiro_id = '" + outro.toUtf8() + "' RETURNING 1");
        editar(outro, [&](TFormFinanceiroMan& f) {
            if (!r.Excluir)
                anotar();
            f.ActionImprimirBoleto->trigger();
            // Without a boleto to offer, the button opens the menu instead.
            if (!r.Excluir) {
                QString aberto;
                // The click below does not return while the menu is open, so the look at the popup
                // has to be scheduled beforehand. Closing the menu from here is what lets the
                // click return.
                QTimer::singleShot(50, [&aberto] {
                    if (QWidget* m = QApplication::activePopupWidget()) {
                        aberto = QString::fromLatin1(m->metaObject()->className());
                        m->close();
                    }
                });
                f.ButtonImprimir->click();
                EXPECT_EQ(aberto, u"QMenu"_s);
            }
        });
        // Exactly one message: opening the menu with the button must not raise the refusal a
        // second time.
        EXPECT_EQ(erros, QStringList{QString::fromUtf8(r.Mensagem)});
        erros.clear();
        EXPECT_TRUE(TCobrancaBoletoGravada::passos.isEmpty()) << TCobrancaBoletoGravada::passos.join(u'|').toStdString();
        // SetUp left the notes NULL and coalesce turns that into an empty string, so any text here
        // would mean that the refused entry was saved.
        EXPECT_EQ(noServidor(outro, "coalesce(observacoes, '')"), QString());
    }
}

TEST_F(FinanceiroManDocumentos, ReciboMostraOValorPorExtenso)
{
    editar(idDocEditor("boleto-0"), [&](TFormFinanceiroMan& f) {
        f.ActionImprimirRecibo->trigger();
        EXPECT_EQ(dm->cdsFinanceiro->State(), TDataSetState::dsEdit);
    });
    esperarSemErros();
    ASSERT_EQ(previews->relatorios, QStringList{u"TDmReciboReport"_s});
    // The text of a PDF comes with the line breaks and gaps of its layout. Reducing them to single
    // spaces lets a phrase match even when it wraps; the amount spelled out below is 1.234,56.
    const QString texto = pdfParaTexto(previews->ultimoPDF).simplified();
    EXPECT_TRUE(texto.contains(u"UM MIL, DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS"_s))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"Recebemos de: Clara Nogueira Prado"_s)) << texto.toStdString();
}

TEST_F(FinanceiroManDocumentos, ChequeDaContaAPagarFeitoUmaVezPeloEditor)
{
    const QString id = idDocEditor("pagar");
    editar(id, [&](TFormFinanceiroMan& f) {
        anotar();
        f.ActionImprimirCheque->trigger();
        // Printed twice on purpose: the editor must create the cheque printer on first use and
        // keep it, hence one creation and two printed ids below.
        f.ActionImprimirCheque->trigger();
        EXPECT_EQ(dm->cdsFinanceiro->State(), TDataSetState::dsEdit);
    });
    esperarSemErros();
    EXPECT_EQ(TImpressaoChequeGravada::criados, 1);
    EXPECT_EQ(TImpressaoChequeGravada::impressos, (QStringList{id, id}));
    EXPECT_EQ(TImpressaoChequeGravada::alteracoesAoImprimir, 0) << "saved before it prints";
    EXPECT_EQ(noServidor(id, "observacoes"), u"antes do documento"_s);

    // Without the cheque printer of the billing library: its refusal.
    TAppRegistry::Instance().RemoveClass(TImpressaoChequeGravada::staticMetaObject);
    // Needs a new editor, because the one above keeps the printer it already created and would not
    // ask the registry again.
    editar(id, [&](TFormFinanceiroMan& f) { f.ActionImprimirCheque->trigger(); });
    EXPECT_EQ(erros, QStringList{u"A emissão de boletos e cheques não está disponível nesta versão."_s});
}

TEST_F(FinanceiroManDocumentos, FaturaAbertaPedeParaFecharEDepoisMostraORelatorio)
{
    const QString cliente = idDocEditor("fatura-cliente");
    // No: nothing printed, the invoice still open.
    QStringList perguntas;
    bool selecao = false;
    editar(cliente, [&](TFormFinanceiroMan& f) {
        const TRespostaAutomaticaDialogo r(responderDoc(perguntas, mrCancel));
        // Armed although the dialog should not open: if it did, the helper would close it and
        // count it, where otherwise the test would hang.
        const auto s = escolherFatura(true);
        f.ActionImprimirFatura->trigger();
        selecao = s->vezes > 0;
    });
    esperarSemErros();
    // An ASSERT, because front() on an empty list in the next lines would be invalid.
    ASSERT_EQ(perguntas.size(), 1);
    EXPECT_TRUE(perguntas.front().startsWith(u"A fatura está aberta Para realizar esta operação é preciso que esteja fechada."_s))
        << perguntas.front().toStdString();
    EXPECT_TRUE(perguntas.front().endsWith(u"[Fechar Fatura/Cancelar]"_s)) << perguntas.front().toStdString();
    EXPECT_FALSE(selecao);
    EXPECT_TRUE(previews->relatorios.isEmpty());
    EXPECT_EQ(noServidor(cliente, "fatura_fechada"), u"f"_s);

    // Yes: closed on the server, the standard report previewed.
    perguntas.clear();
    // Works on the same invoice as above, which is still open because the first question was
    // answered with Cancel.
    editar(cliente, [&](TFormFinanceiroMan& f) {
        const TRespostaAutomaticaDialogo r(responderDoc(perguntas, mrOk));
        const auto s = escolherFatura(true);
        f.ActionImprimirFatura->trigger();
        selecao = s->vezes == 1;
        EXPECT_EQ(dm->cdsFinanceiro->State(), TDataSetState::dsEdit);
    });
    esperarSemErros();
    EXPECT_EQ(perguntas.size(), 1);
    EXPECT_TRUE(selecao);
    EXPECT_EQ(noServidor(cliente, "fatura_fechada"), u"t"_s);
    ASSERT_EQ(previews->relatorios, QStringList{u"TDmFaturaReport"_s});
    EXPECT_TRUE(pdfParaTexto(previews->ultimoPDF).contains(u"45"_s));

    // A supplier invoice: the simplified report, no question.
    perguntas.clear();
    editar(idDocEditor("fatura-fornecedor"), [&](TFormFinanceiroMan& f) {
        // The answer is in place in case a question does come up; the empty list below then proves
        // that none did.
        const TRespostaAutomaticaDialogo r(responderDoc(perguntas, mrOk));
        f.ActionImprimirFatura->trigger();
    });
    esperarSemErros();
    EXPECT_TRUE(perguntas.isEmpty()) << perguntas.join(u'|').toStdString();
    // The list covers the whole test: the first name is the client invoice previewed above, the
    // second comes from this step.
    EXPECT_EQ(previews->relatorios, (QStringList{u"TDmFaturaReport"_s, u"TDmFaturaSimplificadaReport"_s}));
}

TEST_F(FinanceiroManDocumentos, EmailDeBoletoEFaturaPerguntaUmaVezEAnexaOsDoisPDFs)
{
    const QString cliente = idDocEditor("fatura-cliente");
    QStringList perguntas;
    TEmailAberto email;
    editar(cliente, [&](TFormFinanceiroMan& f) {
        // Three helpers for three different windows: the closing question, the report choice and
        // the compose form. All must be in place before the trigger, since the windows come up one
        // after another inside that single call.
        const TRespostaAutomaticaDialogo r(responderDoc(perguntas, mrOk));
        const auto s = escolherFatura(true);
        const auto e = gravarEmail(email);
        f.ActionEmailBoletoFatura->trigger();
        EXPECT_EQ(dm->cdsFinanceiro->State(), TDataSetState::dsEdit);
    });
    esperarSemErros();
    // Two documents are made, but the invoice has to be closed once, so the user is asked once.
    EXPECT_EQ(perguntas.size(), 1) << perguntas.join(u'|').toStdString();
    EXPECT_EQ(noServidor(cliente, "fatura_fechada"), u"t"_s);
    ASSERT_TRUE(email.aberto);
    // The reset in SetUp stores -12 as a boleto number, and the file name is expected to show it
    // without the sign.
    EXPECT_EQ(email.nomes, (QStringList{u"Boleto - 12.pdf"_s, u"Fatura - 45.pdf"_s}));
    EXPECT_EQ(email.existiam, email.nomes);
    EXPECT_EQ(QFileInfo(email.anexos.value(0)).absolutePath(), QFileInfo(email.anexos.value(1)).absolutePath());
    EXPECT_EQ(email.destinatarios, QStringList{u"clara.prado@exemplo.com.br"_s});
    EXPECT_EQ(email.assunto, u"Boleto - 12 / Fatura - 45"_s);
    EXPECT_TRUE(email.descricao.startsWith(u"Boleto / Fatura"_s)) << email.descricao.toStdString();
    EXPECT_EQ(email.origem, u"Conta a Pagar/Receber"_s);
    EXPECT_TRUE(email.copia);
    EXPECT_TRUE(email.fechar);
    // The third step, after configuring and generating. The boleto must be exported straight to
    // the path that is attached.
    EXPECT_EQ(TCobrancaBoletoGravada::passos.value(2), u"exportar "_s + email.anexos.value(0));
    for (const QString& a : std::as_const(email.anexos))
        EXPECT_FALSE(QFile::exists(a)) << a.toStdString();
    // Files and folder are checked after the editor has finished. The folder path is worked out
    // from the name alone, so it does not matter that the file is gone.
    EXPECT_FALSE(QDir(QFileInfo(email.anexos.value(0)).absolutePath()).exists());
    EXPECT_TRUE(previews->relatorios.isEmpty()) << "exported, not previewed";
}

TEST_F(FinanceiroManDocumentos, NenhumArquivoFicaAoCancelarOuFalhar)
{
    // Cancelling the invoice's report: nothing sent, the boleto already written removed.
    const QString cliente = idDocEditor("fatura-cliente");
    QStringList perguntas;
    TEmailAberto email;
    bool selecao = false;
    editar(cliente, [&](TFormFinanceiroMan& f) {
        const TRespostaAutomaticaDialogo r(responderDoc(perguntas, mrOk));
        const auto s = escolherFatura(false);
        // Armed to prove the opposite: the record must stay unopened when the report choice is
        // cancelled.
        const auto e = gravarEmail(email);
        f.ActionEmailBoletoFatura->trigger();
        selecao = s->vezes == 1;
        EXPECT_EQ(dm->cdsFinanceiro->State(), TDataSetState::dsEdit);
    });
    esperarSemErros();
    EXPECT_TRUE(selecao);
    EXPECT_FALSE(email.aberto);
    ASSERT_EQ(TCobrancaBoletoGravada::passos.size(), 3) << TCobrancaBoletoGravada::passos.join(u'|').toStdString();
    // No compose form opened to give the path, so it is taken from the double's log: "exportar "
    // is cut off and the full file name remains.
    const QString boleto = TCobrancaBoletoGravada::passos.at(2).mid(QStringLiteral("exportar ").size());
    EXPECT_TRUE(boleto.endsWith(u"/Boleto - 12.pdf"_s)) << boleto.toStdString();
    EXPECT_FALSE(QFile::exists(boleto));
    EXPECT_FALSE(QDir(QFileInfo(boleto).absolutePath()).exists());

    // An error of the back-end: reported after the clean-up, the entry back in edit.
    TCobrancaBoletoGravada::limpar();
    // Set after limpar, so that the reset cannot wipe it.
    TCobrancaBoletoGravada::falha = u"O banco recusou a emissão."_s;
    email = {};
    editar(idDocEditor("boleto-0"), [&](TFormFinanceiroMan& f) {
        const auto e = gravarEmail(email);
        f.ActionEmailBoleto->trigger();
        EXPECT_EQ(dm->cdsFinanceiro->State(), TDataSetState::dsEdit);
    });
    EXPECT_EQ(erros, QStringList{u"O banco recusou a emissão."_s});
    erros.clear();
    EXPECT_FALSE(email.aberto);
    // Three steps are recorded although the boleto fails, so the export was reached and its target
    // path is known. This is what makes the clean-up check below possible.
    ASSERT_EQ(TCobrancaBoletoGravada::passos.size(), 3);
    const QString falhado = TCobrancaBoletoGravada::passos.at(2).mid(QStringLiteral("exportar ").size());
    EXPECT_TRUE(falhado.endsWith(u"/Boleto - 99901.pdf"_s)) << falhado.toStdString();
    EXPECT_FALSE(QDir(QFileInfo(falhado).absolutePath()).exists());

    // Sent (here: closed): gone as well; a deleted entry sends nothing.
    TCobrancaBoletoGravada::limpar();
    email = {};
    editar(idDocEditor("boleto-0"), [&](TFormFinanceiroMan& f) {
        const auto e = gravarEmail(email);
        f.ActionEmailBoleto->trigger();
    });
    esperarSemErros();
    ASSERT_TRUE(email.aberto);
    EXPECT_EQ(email.nomes, QStringList{u"Boleto - 99901.pdf"_s});
    // A single document gives just its own name, where the pair above gives "Boleto / Fatura".
    EXPECT_EQ(email.descricao, u"Boleto"_s);
    EXPECT_FALSE(QDir(QFileInfo(email.anexos.value(0)).absolutePath()).exists());
}

TEST_F(FinanceiroManDocumentos, EmailComOBoletoDoBillingDeVerdade)
{
    // The billing library's own class in place of the double.
    TAppRegistry& r = TAppRegistry::Instance();
    // The double has to leave the registry before the real class is added, so that the editor
    // finds the real one. TearDown sets both back.
    r.RemoveClass(TCobrancaBoletoGravada::staticMetaObject);
    r.AddClass<TCobrancaBoleto>();
    const QString id = idDocEditor("boleto-0");
    TEmailAberto email;
    QString texto;
    editar(id, [&](TFormFinanceiroMan& f) {
        // gravarEmail does not fit here because the PDF must be read while the form is open. Note
        // that nomes holds full paths in this test and not bare file names.
        const auto e = std::make_unique<TAoAbrir<TFormEnviarEmail>>([&](TFormEnviarEmail& form) {
            email.nomes = form.Anexos();
            texto = pdfParaTexto(form.Anexos().value(0));
            form.close();
        });
        f.ActionEmailBoleto->trigger();
    });
    esperarSemErros();
    ASSERT_EQ(email.nomes.size(), 1);
    EXPECT_TRUE(email.nomes.front().endsWith(u"/Boleto - 99901.pdf"_s)) << email.nomes.front().toStdString();
    EXPECT_FALSE(QFile::exists(email.nomes.front()));
    EXPECT_TRUE(texto.contains(u"Clara Nogueira Prado"_s)) << texto.toStdString();
    // The printed number ends in this boleto's 99901, filled up with zeros on the left.
    EXPECT_TRUE(texto.contains(u"12345670000099901"_s)) << texto.toStdString();
    // The reset set boleto_emitido to 0, so "1|" shows that issuing was saved. The number after
    // the bar is cut off and not compared; coalesce is needed because a NULL would turn the whole
    // joined text into NULL.
    EXPECT_EQ(noServidor(id, "boleto_emitido || '|' || coalesce(boleto_nosso_numero, '')").left(2), u"1|"_s);
}

TEST_F(FinanceiroManDocumentos, ReenviarRestauraASituacaoESalva)
{
    struct Caso
    {
        const char* Chave;
        TModalResult Resposta;
        const char* Pergunta;
        // Nothing after the bar means that the number is NULL on the server.
        const char* Servidor; // cobranca_situacao|boleto_numero
        bool Ok;
    };
    // The order counts: the first two rows use the same entry, and the refusal must leave it at
    // 2|99902 for the second to start from. Accepting takes it to 1, the earlier state stored by
    // SetUp, and keeps its number. The entry in state 7 also goes to 1, although its stored
    // earlier state is 3, and loses its number.
    const Caso casos[] = {
        {"boleto-2", mrCancel,
         "Restaurar a situação de cobrança do título para que ele possa ser incluído em uma nova remessa? "
         "[Restaurar/Cancelar]",
         "2|99902", false},
        {"boleto-2", mrOk, "", "1|99902", true},
        {"boleto-7", mrOk, "Reenviar o boleto para emissão? [Reenviar/Cancelar]", "1|", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.Chave) + (c.Ok ? " yes" : " no"));
        QStringList perguntas;
        const QString id = idDocEditor(c.Chave);
        // Nothing in the lambda confirms the editor, so a true result means that accepting the
        // question saved the entry and closed the editor with OK.
        const bool ok = editar(id, [&](TFormFinanceiroMan& f) {
            const TRespostaAutomaticaDialogo r(responderDoc(perguntas, c.Resposta));
            ASSERT_TRUE(f.ButtonReenviarRemessa->isVisibleTo(&f));
            f.ButtonReenviarRemessa->click();
        });
        esperarSemErros();
        EXPECT_EQ(ok, c.Ok);
        ASSERT_EQ(perguntas.size(), 1);
        // An empty text skips the comparison, because the row before has already checked the same
        // question.
        if (*c.Pergunta) {
            EXPECT_EQ(perguntas.front().toStdString(), std::string(c.Pergunta));
        }
        EXPECT_EQ(noServidor(id, "cobranca_situacao || '|' || coalesce(boleto_numero::text, '')"),
                  QString::fromUtf8(c.Servidor));
    }
}

TEST_F(FinanceiroManDocumentos, ContaDeCobrancaNaFaturaAbertaPedeParaFechar)
{
    const QString cliente = idDocEditor("fatura-cliente");
    const QString pjbank = u"d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e02"_s;
    // As the user picks it: the row of that key activated.
    const auto escolher = [&](TFormFinanceiroMan& f) {
        TLookupComboBox* c = f.ComboContaBoleto;
        const QVariant antes = c->Value();
        // Setting the value is used just to learn which row holds the key. The old value is put
        // back before the real choice, so that the editor sees a change from the state it was in.
        c->setValue(pjbank);
        const int linha = c->currentIndex();
        c->setValue(antes);
        ASSERT_GE(linha, 0) << "the fintech billing account is not listed";
        c->setCurrentIndex(linha);
        // Qt sends activated for a choice made by the user and not for setCurrentIndex, so it has
        // to be emitted by hand.
        emit c->activated(linha);
    };
    struct Caso
    {
        TModalResult Resposta;
        const char* Conta;
        const char* Fechada;
    };
    // Cancel comes first because it must leave the invoice open; after OK it is closed and the
    // question would not come up again.
    for (const Caso& c : {Caso{mrCancel, "", "f"}, Caso{mrOk, "d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e02", "t"}}) {
        SCOPED_TRACE(c.Fechada);
        QStringList perguntas;
        QString conta;
        editar(cliente, [&](TFormFinanceiroMan& f) {
            const TRespostaAutomaticaDialogo r(responderDoc(perguntas, c.Resposta));
            escolher(f);
            conta = dm->CONTA_BOLETO_ID->AsString();
            // The combo and the field must agree after either answer, so a refused choice may not
            // stay on screen.
            EXPECT_EQ(f.ComboContaBoleto->Value().toString(), conta);
        });
        esperarSemErros();
        ASSERT_EQ(perguntas.size(), 1);
        EXPECT_TRUE(perguntas.front().startsWith(u"A fatura está aberta"_s)) << perguntas.front().toStdString();
        EXPECT_EQ(noServidor(cliente, "fatura_fechada"), QString::fromLatin1(c.Fechada));
        if (c.Resposta == mrCancel) {
            // After Cancel the field is expected to be empty and not to hold the account just
            // picked.
            EXPECT_EQ(conta, QString());
        }
    }
}

TEST_F(FinanceiroManDocumentos, DadosDoBoletoAlteradosAvisam)
{
    QStringList mensagens;
    editar(idDocEditor("boleto-0"), [&](TFormFinanceiroMan&) {
        const TRespostaAutomaticaDialogo r(responderDoc(mensagens, mrOk));
        // Checks that the form has attached its handler to the data module. Calling an empty
        // std::function would throw, so the test stops here if it is missing.
        ASSERT_TRUE(dm->OnDadosBoletoAlterados);
        // Called directly, so the notice is tested without having to change boleto data and save
        // it.
        dm->OnDadosBoletoAlterados();
    });
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens.front().contains(u"As alterações estão sendo processadas."_s)) << mensagens.front().toStdString();
    EXPECT_TRUE(mensagens.front().contains(u"Aguarde alguns instantes para imprimir o boleto atualizado."_s))
        << mensagens.front().toStdString();
}
