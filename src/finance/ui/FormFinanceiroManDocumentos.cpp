// The documents of the entry editor: the boleto or carnê through the billing classes, the
// receipt, the cheque, the invoice reports, the e-mail that carries boleto and invoice as PDF
// files, sending a boleto to the bank again, and what the "Boleto" page shows of the billing state.
#include "finance/ui/FormFinanceiroMan.h"

#include "data/QueryDataSet.h"
#include "forms/DataSource.h"
#include "data/ValidationError.h"
#include "data/ZinvoLib.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/DocumentosCobrancaIntf.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FinanceiroRelatorio.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/Pergunta.h"
#include "platform/Field.h"
#include "registers/EmailUtils.h"
#include "registers/NomeArquivoAnexo.h"
#include "registers/PessoaDataClient.h"
#include "registers/ui/FormEnviarEmail.h"
#include "reports/FaturaPersonalizadaReportData.h"
#include "reports/FaturaReportData.h"
#include "reports/FaturaSimplificadaReportData.h"
#include "reports/ReciboReportData.h"
#include "reports/ui/FaturaReportSelecao.h"

#include <QAction>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The PDF files of one e-mail. They live in a folder of the user's own under the temporary
// folder, so the names the recipient sees ("Boleto - 12.pdf") cannot meet another user's files;
// the folder goes with whatever is in it.
class TArquivosEmail
{
public:
    // Qt replaces the XXXXXX with characters that make the folder unique. The constructor throws
    // when the folder can't be made, so an object that exists always started with a usable one.
    TArquivosEmail() : FPasta(QDir(PastaTemporaria()).filePath(u"EmailFinanceiroXXXXXX"_s))
    {
        if (!FPasta.isValid())
            throw EValidationError(u"Não foi possível criar a pasta temporária: %1"_s.arg(FPasta.errorString()));
        // Only the owner may list, write to and enter the folder; for a directory the execute bit
        // is what allows entering it.
        QFile::setPermissions(FPasta.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The path of the document of that name (made safe as a file name).
    QString Caminho(const QString& Nome) { return QDir(FPasta.path()).filePath(TNomeArquivoAnexo::Gerar(Nome, u".pdf"_s, FUsados)); }

private:
    QTemporaryDir FPasta;
    // The names given out so far, handed to each Gerar call so that the documents of one e-mail
    // are named with knowledge of each other.
    QSet<QString> FUsados;
};

// Skips empty parts so that no separator is left dangling: "Boleto - 12", "" and "Fatura - 7"
// become "Boleto - 12 / Fatura - 7". A list with nothing filled gives an empty text.
QString juntar(const QStringList& Partes)
{
    QStringList preenchidas;
    for (const QString& p : Partes)
        if (!p.isEmpty())
            preenchidas << p;
    return preenchidas.join(u" / "_s);
}

} // namespace

// ---- wiring and visibility --------------------------------------------------------------------------

void TFormFinanceiroMan::criarAcoesDocumentos()
{
    // The inner lambda keeps its own copy of Fazer, because the parameter is gone by the time the
    // action is triggered. Going through executar gives each document action the form's error
    // handling.
    const auto ligar = [this](QAction* Acao, std::function<void()> Fazer) {
        connect(Acao, &QAction::triggered, this, [this, Fazer] { executar(Fazer); });
    };
    ligar(ActionImprimirBoleto, [this] { ImprimirBoleto(TTipoImpressaoCobranca::ticBoleto); });
    ligar(ActionImprimirCarne, [this] { ImprimirBoleto(TTipoImpressaoCobranca::ticCarne); });
    ligar(ActionImprimirRecibo, [this] { ImprimirRecibo(); });
    ligar(ActionImprimirCheque, [this] { ImprimirCheque(); });
    ligar(ActionImprimirFatura, [this] { ImprimirFatura(); });
    ligar(ActionEmailBoleto, [this] { EnviarPorEmail(peBoleto); });
    ligar(ActionEmailFatura, [this] { EnviarPorEmail(peFatura); });
    ligar(ActionEmailBoletoFatura, [this] { EnviarPorEmail(peBoleto | peFatura); });
    // The button prints the boleto and its arrow opens the menu; where the menu offers no boleto
    // (a payable, a rejected or written-off one) the button opens the menu as well.
    ButtonImprimir->setPopupMode(QToolButton::MenuButtonPopup);
    connect(ButtonImprimir, &QToolButton::clicked, this, [this] {
        // Relies on the visibility that AtualizarAcoesDocumentos last set, so that method also
        // decides what a plain click on the button does.
        if (ActionImprimirBoleto->isVisible())
            executar([this] { ImprimirBoleto(TTipoImpressaoCobranca::ticBoleto); });
        else
            ButtonImprimir->showMenu();
    });
    connect(ButtonReenviarRemessa, &QPushButton::clicked, this, [this] { executar([this] { ReenviarRemessa(); }); });
    // Only a choice of the user asks (the binding reads the stored account without a word).
    connect(ComboContaBoleto, &QComboBox::activated, this, [this] { executar([this] { ContaBoletoEscolhida(); }); });
    // What an entry offers follows its edits (a deletion mark, a billing account).
    connect(DataSource(), &TDataSource::DataChanged, this, [this] { AtualizarAcoesDocumentos(); });
    // Both buttons need their menus before this method runs. Refreshing as a menu opens makes its
    // items match the entry at that moment, even if no data change was signalled since the last
    // pass.
    for (QToolButton* b : {ButtonImprimir, ButtonEnviarEmail})
        connect(b->menu(), &QMenu::aboutToShow, this, [this] { AtualizarAcoesDocumentos(); });
}

// Derives everything shown from the module's current state, so it can be called at any time and as
// often as needed. Without an open, non-empty entry it returns early and leaves the controls as
// they were.
void TFormFinanceiroMan::AtualizarAcoesDocumentos()
{
    if (!FFinanceiro || !FFinanceiro->cdsFinanceiro->Active() || FFinanceiro->cdsFinanceiro->IsEmpty())
        return;
    TDmFinanceiro& f = *FFinanceiro;
    using S = TCobrancaSituacao;
    const S situacao = f.SituacaoCobranca();
    const bool acesso = acessoModuloFinanceiro();
    // An active boleto is offered only while its billing state is neither rejected nor written
    // off. The same flag drives boleto, carnê and the e-mail items, so they appear and vanish
    // together.
    const bool boleto = f.IsBoletoAtivo() && situacao != S::csRejeitado && situacao != S::csBaixado;
    const bool fatura = f.IsFaturaClienteFornecedor() && !DataSet()->RegistroExcluido();
    ActionImprimirBoleto->setVisible(boleto);
    ActionImprimirCarne->setVisible(boleto);
    ActionImprimirRecibo->setVisible(acesso);
    // Cheques are offered only for payables, and like the receipt only to users with access to the
    // finance module.
    ActionImprimirCheque->setVisible(acesso && !f.IsContaReceber());
    ActionImprimirFatura->setVisible(fatura);
    ActionEmailBoleto->setVisible(boleto);
    ActionEmailFatura->setVisible(fatura);
    ActionEmailBoletoFatura->setVisible(boleto && fatura);
    // Has to follow the setVisible calls above, as it reads their results. A button whose menu
    // would be empty disappears: for a user without finance access, an entry with neither boleto
    // nor invoice shows neither button.
    for (QToolButton* b : {ButtonImprimir, ButtonEnviarEmail}) {
        const QList<QAction*> itens = b->menu()->actions();
        b->setVisible(std::any_of(itens.begin(), itens.end(), [](QAction* a) { return a->isVisible(); }));
    }

    const bool fintech = f.IsContaCobrancaFintech();
    ButtonReenviarRemessa->setText(fintech ? u"Reemitir Boleto"_s : u"Reenviar Remessa"_s);
    ButtonReenviarRemessa->setToolTip(fintech ? u"Reenvia o boleto para emissão"_s
                                              : u"Restaura situação de cobrança para ser reenviado na remessa para o banco"_s);
    ButtonReenviarRemessa->setVisible(f.PodeReenviarRemessa());

    // The "Boleto" page: the module's billing accounts, the rejection only for a rejected boleto.
    TLookupComboBoxProperties& contas = ComboContaBoleto->Properties();
    // Done once, on the first pass with an entry: the list source is null only until then.
    // LerCampo comes last so that the stored account is looked up in the list just loaded.
    if (!contas.ListSource) {
        TDmContaCobrancaClient& cobranca = *f.ContaCobranca();
        if (!cobranca.cds->Active())
            cobranca.OpenLookups();
        contas.ListSource = cobranca.cds;
        contas.KeyFieldName = u"CONTA_COBRANCA_ID"_s;
        contas.ListFieldNames = {u"CONTA_DESCRICAO"_s};
        contas.SortColumn = 0;
        contas.EditableList = false;
        contas.ClearWithDelete = true;
        ComboContaBoleto->Recarregar();
        ComboContaBoleto->LerCampo();
    }
    // Hides the whole form row, so the label goes together with the text box.
    if (auto* pagina = qobject_cast<QFormLayout*>(TabBoleto->layout()))
        pagina->setRowVisible(MemoRejeicao, situacao == S::csRejeitado);
}

// Saving leaves the entry in browse state while the editor expects to be editing, so document
// actions that save run inside this wrapper. Editing restarts only from dsBrowse; an entry already
// in edit is left alone, which also lets calls nest, as when EnviarPorEmail calls gerarBoleto. The
// module is tested again because Acao may have closed it.
void TFormFinanceiroMan::voltandoAEdicao(const std::function<void()>& Acao)
{
    const auto voltar = [this] {
        if (FFinanceiro && FFinanceiro->cdsFinanceiro->Active() && FFinanceiro->cdsFinanceiro->State() == TDataSetState::dsBrowse)
            IniciarEdicao();
    };
    try {
        Acao();
    } catch (...) {
        // The first error is the one to report.
        try {
            voltar();
        } catch (...) {
        }
        // Once the inner handler has ended, the bare throw refers to the error of Acao again, not
        // to one raised while returning to edit.
        throw;
    }
    voltar();
}

// ---- boleto and carnê -----------------------------------------------------------------------------------

bool TFormFinanceiroMan::gerarBoleto(TTipoImpressaoCobranca Tipo, const QString& Arquivo)
{
    TDmFinanceiro& f = *FFinanceiro;
    // The read-only check applies only while no boleto has been issued; one already issued can be
    // printed again from a read-only editor.
    if (!f.BoletoEmitido())
        ValidarSomenteLeitura();
    if (!f.IsContaReceber())
        throw EValidationError(u"Não é possível gerar boleto para uma conta a pagar."_s);
    if (DataSet()->RegistroExcluido())
        throw EValidationError(u"Não é possível emitir boleto para uma conta excluída."_s);
    // The entry is saved before an open client invoice is closed (its stamp follows the save).
    bool gerado = false;
    voltandoAEdicao([&] {
        // This return leaves only the lambda: gerado stays false, the entry still goes back to
        // edit, and the caller learns that nothing was issued.
        if (!salvarEExigirFaturaFechada())
            return;
        // A local owner, so the billing object made for this one request goes when the lambda
        // ends, by an exception too.
        QObject dono;
        ICobrancaBoletoFinanceiro* cobranca = CriarDocumentoCobranca<ICobrancaBoletoFinanceiro>(&dono);
        // The steps build on each other: the entry and document type are set first, then the
        // boleto is generated for this single entry, and only then shown or written out.
        cobranca->Configurar(f, Tipo);
        cobranca->GerarBoletos({f.FINANCEIRO_ID->AsString()});
        // An empty path means preview on screen, as ImprimirBoleto asks for; EnviarPorEmail passes
        // the path of the PDF it will attach.
        if (Arquivo.isEmpty())
            cobranca->Visualizar();
        else
            cobranca->Exportar(Arquivo);
        gerado = true;
        // Issuing can change the billing state, from which the visible actions are derived.
        AtualizarAcoesDocumentos();
    });
    return gerado;
}

// The result isn't needed here: when the client invoice stays open, nothing is printed and nothing
// else depends on it.
void TFormFinanceiroMan::ImprimirBoleto(TTipoImpressaoCobranca Tipo) { gerarBoleto(Tipo, QString()); }

// ---- receipt and cheque ------------------------------------------------------------------------------

void TFormFinanceiroMan::ImprimirRecibo()
{
    const std::unique_ptr<TDmReciboReport> recibo(TCustomDM::Criar<TDmReciboReport>());
    TFinanceiroRelatorio lancamento(*FFinanceiro);
    voltandoAEdicao([&] {
        // Saved before the report is given the entry, so the receipt shows what was stored; if
        // saving throws, nothing is previewed.
        Salvar();
        recibo->FLancamento = &lancamento;
        recibo->Visualizar();
    });
}

void TFormFinanceiroMan::ImprimirCheque()
{
    if (!FImpressaoCheque)
        FImpressaoCheque = CriarDocumentoCobranca<IImpressaoChequeFinanceiro>(this);
    // The cheque object is kept between calls, but the editor can be bound to another module, so
    // the module is handed over every time.
    FImpressaoCheque->SetFinanceiro(FFinanceiro);
    try {
        voltandoAEdicao([this] {
            Salvar();
            FImpressaoCheque->Imprimir();
        });
    } catch (...) {
        // The movements tab is refreshed on both paths, since the save may already have succeeded
        // when printing fails. The balance is recalculated only after success.
        AtualizarVisibilidadeMovimentacoes();
        throw;
    }
    AtualizarVisibilidadeMovimentacoes();
    AtualizarSaldo();
}

// ---- invoice ------------------------------------------------------------------------------------------

std::unique_ptr<TCustomDmReport> TFormFinanceiroMan::relatorioFatura(TFinanceiroRelatorio& Lancamento)
{
    TDmFinanceiro& f = *FFinanceiro;
    // Everything but a client invoice uses the simplified report. It keeps a plain pointer to
    // Lancamento, so the caller's object must outlive the returned report.
    if (!f.IsFaturaCliente()) {
        std::unique_ptr<TDmFaturaSimplificadaReport> simplificada(TCustomDM::Criar<TDmFaturaSimplificadaReport>());
        simplificada->FFinanceiro = &Lancamento;
        return simplificada;
    }
    // A null FFatura and a module without this interface both end in the same message, because the
    // cast of null is null.
    auto* fatura = dynamic_cast<IFaturaClienteRelatorio*>(FFatura.data());
    if (!fatura)
        throw EValidationError(u"A impressão de faturas de cliente não está disponível nesta versão."_s);
    // Called by name because FFatura is known here only as a TCustomDM. The details have to be
    // loaded before the selection dialog and the report are given the invoice.
    QMetaObject::invokeMethod(FFatura.data(), "CarregarDetalhes", Q_ARG(QString, f.FINANCEIRO_ID->AsString()));
    TFormFaturaReportSelecao selecao(this, *f.cdsFinanceiro, *fatura);
    // Null stands for a cancelled choice. It is not an error, and both callers simply stop.
    if (selecao.exec() != QDialog::Accepted)
        return {};
    // Held by the common base so that either choice gets its invoice in one place below. With
    // neither option checked the result is null, as after a cancel.
    std::unique_ptr<TDmBaseFaturaClienteReport> relatorio;
    if (selecao.RbFatura()->isChecked())
        relatorio.reset(TCustomDM::Criar<TDmFaturaReport>());
    else if (selecao.RbFaturaPersonalizada()->isChecked())
        relatorio.reset(TCustomDM::Criar<TDmFaturaPersonalizadaReport>());
    else
        return {};
    relatorio->FFatura = fatura;
    return relatorio;
}

void TFormFinanceiroMan::ImprimirFatura()
{
    // Tested before the save, so a refused print changes nothing in the entry.
    if (DataSet()->RegistroExcluido())
        throw EValidationError(u"Não é possível imprimir faturas excluídas."_s);
    if (!salvarEExigirFaturaFechada())
        return;
    // Declared before the report, and so destroyed after it, because the simplified report points
    // to it.
    TFinanceiroRelatorio lancamento(*FFinanceiro);
    if (const std::unique_ptr<TCustomDmReport> relatorio = relatorioFatura(lancamento))
        relatorio->Visualizar();
}

// ---- e-mail -------------------------------------------------------------------------------------------

void TFormFinanceiroMan::EnviarPorEmail(int Partes)
{
    if (DataSet()->RegistroExcluido())
        throw EValidationError(u"Não é possível enviar boletos ou faturas excluídas."_s);
    TDmFinanceiro& f = *FFinanceiro;
    // Declared first, gone last: the files outlive the compose form that attaches them.
    TArquivosEmail arquivos;
    // Each early return inside leaves the lambda before the compose form opens, so no message with
    // only part of the requested documents is offered; the entry goes back to edit and the
    // temporary files are removed.
    voltandoAEdicao([&] {
        SalvarEContinuar();
        const std::unique_ptr<TFormEnviarEmail> email(TFormEnviarEmail::Criar<TFormEnviarEmail>());
        QStringList assuntos, descricoes;
        // Partes is a set of bits: 1 asks for the boleto, 2 for the invoice, and 3 passes both
        // tests, giving one e-mail with two files.
        if (Partes & peBoleto) {
            // The sign is dropped for the name, so a stored number of -12 gives "Boleto - 12".
            const QString nome = u"Boleto - %1"_s.arg(qAbs(f.BOLETO_NUMERO->AsInteger()));
            const QString arquivo = arquivos.Caminho(nome);
            if (!gerarBoleto(TTipoImpressaoCobranca::ticBoleto, arquivo))
                return;
            email->Anexar(arquivo);
            assuntos << nome;
            descricoes << u"Boleto"_s;
        }
        if (Partes & peFatura) {
            if (!exigirFaturaFechadaAposSalvar())
                return;
            // A client invoice is named by its invoice number, any other entry by its own number.
            const QString nome =
                u"Fatura - %1"_s.arg(f.IsFaturaCliente() ? f.FATURA_NUMERO->AsString() : f.NUMERO->AsString());
            TFinanceiroRelatorio lancamento(f);
            const std::unique_ptr<TCustomDmReport> relatorio = relatorioFatura(lancamento);
            // Cancelling the report choice abandons the whole e-mail, including a boleto already
            // generated and attached.
            if (!relatorio)
                return;
            const QString arquivo = arquivos.Caminho(nome);
            relatorio->ExportarPDF(arquivo);
            email->Anexar(arquivo);
            assuntos << nome;
            descricoes << relatorio->DescricaoDocumento();
        }
        // The person's e-mail field may hold several addresses; each becomes a recipient under the
        // same name. Without a person, no recipient is filled in.
        if (!f.PESSOA_ID->IsNull())
            TDmPessoaClient::UsarPessoa(f.PESSOA_ID->AsString(), [&email](TDmPessoaClient& Pessoa) {
                for (const QString& endereco : SepararEmails(Pessoa.EMAIL->AsString()))
                    email->AdicionarDestinatario(endereco, Pessoa.NOME->AsString());
            });
        email->SetCopiaRemetente(true);
        email->SetFecharAposEnvio(true);
        // With both parts the subject reads like "Boleto - 12 / Fatura - 7", in the order in which
        // the files were attached.
        email->SetAssunto(juntar(assuntos));
        email->SetOrigem(u"Conta a Pagar/Receber"_s);
        email->SetDescricao(juntar(descricoes));
        email->exec();
    });
}

// ---- resending and the billing account ---------------------------------------------------------------

void TFormFinanceiroMan::ReenviarRemessa()
{
    TDmFinanceiro& f = *FFinanceiro;
    // The closing requirement comes before the question, so the user isn't asked to confirm a
    // resend that an open invoice would then stop.
    if (!ExigirFaturaFechada())
        return;
    // The account kind changes only the wording; both variants take the same two steps after the
    // confirmation.
    const bool fintech = f.IsContaCobrancaFintech();
    if (!TPergunta::Perguntar(fintech ? u"Reenviar o boleto para emissão?"_s
                                      : u"Restaurar a situação de cobrança do título para que ele possa ser incluído em "
                                        "uma nova remessa?"_s,
                              fintech ? u"Reenviar"_s : u"Restaurar"_s))
        return;
    // Has to precede the OK action, so that the reset billing state is part of what the editor
    // then confirms.
    f.PrepararCobrancaParaReemissao();
    ActionOkExecute();
}

void TFormFinanceiroMan::ContaBoletoEscolhida()
{
    // The flag keeps the method from running again while it is clearing the account itself.
    if (!FFinanceiro || FEscolhendoContaBoleto)
        return;
    TDmFinanceiro& f = *FFinanceiro;
    // Only choosing an account for a client invoice that is still open needs the question;
    // clearing the account or an already closed invoice passes without it.
    if (!f.IsFaturaCliente() || ComboContaBoleto->Value().isNull() || f.FATURA_FECHADA->AsBoolean())
        return;
    // True means that the closing requirement is met, and the chosen account stays.
    if (ExigirFaturaFechada())
        return;
    // Declined: no billing account, as before the choice.
    FEscolhendoContaBoleto = true;
    // Resets the flag on every way out, also when clearing the field throws; otherwise later
    // choices would be ignored.
    const auto fim = qScopeGuard([this] { FEscolhendoContaBoleto = false; });
    f.CONTA_BOLETO_ID->Clear();
    // Clearing changes the field, and this reads it back so that the box shows the empty account
    // too.
    ComboContaBoleto->LerCampo();
}
