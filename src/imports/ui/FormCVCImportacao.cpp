/*
 * Fetches the CVC files from an FTP server into a local folder named after the company's CNPJ,
 * imports them and then moves them to a subfolder on the server. A run handles the *.txt files
 * first and, if CVC_ImportarNF is on, the *.csv files, each as download, import and move.
 * FArquivosFTP carries the names from the download to the move, so one kind must be finished
 * before the next download clears the list. The importers write to the shared FLog, and
 * atualizarMemo brings the new lines to the screen.
 */
#include "imports/ui/FormCVCImportacao.h"

#include "data/ClientConnectionIntf.h"
#include "data/Log.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ShellUtils.h"
#include "data/ValidationError.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/TratamentoExcecao.h"
#include "imports/CVCArquivoTexto.h"
#include "imports/CVCImportacao.h"
#include "imports/CVCImportacaoArquivoNF.h"
#include "imports/DmCVCTipoMovimento.h"
#include "imports/DmExtratoCVC.h"
#include "invoices/NotaFiscalDataClient.h"
#include "platform/ClienteFTP.h"
#include "platform/DataSetTypes.h"
#include "platform/ErroFTP.h"
#include "platform/Field.h"
#include "registers/EmpresaLookupDataClient.h"
#include "registers/PessoaDataClient.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/ui/ProgressoDX.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kPastaImportadosCVC = u"Importados"_s;

// A listed name as the log may show it: control characters become "?".
QString nomeVisivelCVC(QString nome)
{
    // A name with a line break, such as "a", newline, "b.txt", becomes "a?b.txt" and stays on one
    // log line. The length does not change.
    for (QChar& c : nome)
        if (c.unicode() < 32 || c.unicode() == 127)
            c = u'?';
    return nome;
}

QString pastaDestinoCVC()
{
    QString cnpj;
    // When set, this function supplies the CNPJ in place of the company lookup; its result still
    // goes through the digit filter and the empty check below.
    if (TFormCVCImportacao::CNPJEmpresa) {
        cnpj = TFormCVCImportacao::CNPJEmpresa();
    } else {
        const QString empresa = GetParamManager().CompanyID().toString();
        TDmPessoaClient* pessoa = empresa.isEmpty() ? nullptr : TDmEmpresaLookupClient::Pessoa(empresa);
        // The record must be the one asked for; a different one leaves the CNPJ empty, and the run
        // stops below instead of using another company's folder.
        if (pessoa && pessoa->PESSOA_ID->AsString() == empresa)
            cnpj = pessoa->CNPJ->AsString();
    }
    // Only the digits name the folder: a CNPJ typed with dots or slashes makes no subfolders.
    cnpj.removeIf([](QChar c) { return !c.isDigit() || c.unicode() > 127; });
    // For example, "12.345.678/0001-90" has become "12345678000190" here. A value without any
    // digit ends up empty and is refused, since the path would otherwise point at the shared CVC
    // folder itself.
    if (cnpj.isEmpty())
        throw EValidationError(u"CNPJ da empresa do sistema não definido."_s);
    QString base = GetParamManager().AppDataFolder();
    if (!base.endsWith(u'/'))
        base += u'/';
    return base + u"CVC/"_s + cnpj + u'/';
}

// The busy state of a run, undone however it ends.
class TEstadoImportacaoCVC
{
public:
    // Both the action and the data module are kept as plain references, so they must outlive this
    // object.
    TEstadoImportacaoCVC(QAction* Acao, TDmExtratoCVC& Extrato) : FAcao(Acao), FExtrato(Extrato)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        FAcao->setEnabled(false);
        FExtrato.setImportando(true);
    }
    ~TEstadoImportacaoCVC()
    {
        // Undone in the reverse order of the constructor.
        FExtrato.setImportando(false);
        FAcao->setEnabled(true);
        QApplication::restoreOverrideCursor();
    }
    // A copy would run the destructor twice, ending the busy state early and popping an override
    // cursor that it never pushed.
    TEstadoImportacaoCVC(const TEstadoImportacaoCVC&) = delete;
    TEstadoImportacaoCVC& operator=(const TEstadoImportacaoCVC&) = delete;

private:
    QAction* FAcao;
    TDmExtratoCVC& FExtrato;
};

// The connection's refresh stays off while files are imported and comes back however it ends.
class TRefreshDesligadoCVC
{
public:
    explicit TRefreshDesligadoCVC(std::shared_ptr<IClientConnection> Conexao) : FConexao(std::move(Conexao))
    {
        // A missing connection is accepted, and then there is nothing to switch off or restore.
        if (FConexao)
            FConexao->SetRefreshAtivo(false);
    }
    ~TRefreshDesligadoCVC()
    {
        // Switches the refresh on without looking at its earlier state, so nesting two of these
        // would turn it on when the inner one ends.
        if (FConexao)
            FConexao->SetRefreshAtivo(true);
    }
    TRefreshDesligadoCVC(const TRefreshDesligadoCVC&) = delete;
    TRefreshDesligadoCVC& operator=(const TRefreshDesligadoCVC&) = delete;

private:
    // Shared ownership keeps the connection alive until the destructor has switched its refresh
    // back on.
    std::shared_ptr<IClientConnection> FConexao;
};

} // namespace

TFormCVCImportacao::TFormCVCImportacao(QWidget* parent) : TFormBase(parent)
{
    setObjectName(u"FormCVCImportacao"_s);
    setWindowTitle(u"Importação CVC"_s);
    // Comes first because it throws when the company has no usable CNPJ; the form is then not
    // built, and no data module has been created yet.
    FPastaDestino = pastaDestinoCVC();
    FExtrato.reset(TCustomDM::Criar<TDmExtratoCVC>());
    // The statement module, the CVC importer and the invoice importer all get this same log, so
    // their lines appear in the order in which they were written.
    FExtrato->setLog(&FLog);
    FExtrato->OnConfirmarImportacaoRetroativa = [this](const QString& m) { return ConfirmarImportacaoRetroativa(m); };
    FIdFTP = std::make_unique<TClienteFTP>();
    // The host is read once, here. User, password and passive mode are read again by configurarFTP
    // at each run, so a change to those needs no new form.
    FIdFTP->Host = GetParamManager().ValorOuPadrao(u"CVC_ServidorFTP"_s).toString().trimmed();
    FDmArquivo.reset(TCustomDM::Criar<TDmCVCArquivo>());
    FCVCImportacao = std::make_unique<TCVCImportacao>(&FLog, FPastaDestino);
    FNotaFiscal.reset(TCustomDM::Criar<TDmNotaFiscal>());
    FImportacaoArquivoNF = std::make_unique<TCVCImportacaoArquivoNF>(*FNotaFiscal, FLog);

    MemoLog = new QPlainTextEdit(this);
    MemoLog->setObjectName(u"MemoLog"_s);
    MemoLog->setReadOnly(true);
    MemoLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ActionImportar = new QAction(u"Importar"_s, this);
    ActionImportar->setObjectName(u"ActionImportar"_s);
    ActionLocalArquivos = new QAction(u"Arquivos"_s, this);
    ActionLocalArquivos->setObjectName(u"ActionLocalArquivos"_s);
    connect(ActionImportar, &QAction::triggered, this,
            [this] { ExecutarTratandoExcecao(this, [this] { ActionImportarExecute(); }); });
    connect(ActionLocalArquivos, &QAction::triggered, this,
            [this] { ExecutarTratandoExcecao(this, [this] { ActionLocalArquivosExecute(); }); });

    ButtonImportar = new QPushButton(ActionImportar->text(), this);
    ButtonImportar->setObjectName(u"ButtonImportar"_s);
    ButtonArquivos = new QPushButton(ActionLocalArquivos->text(), this);
    ButtonArquivos->setObjectName(u"ButtonArquivos"_s);
    connect(ButtonImportar, &QPushButton::clicked, ActionImportar, &QAction::trigger);
    connect(ButtonArquivos, &QPushButton::clicked, ActionLocalArquivos, &QAction::trigger);
    // The buttons only trigger their actions, so the enabled state has to be carried over by hand.
    // This greys out the import button while TEstadoImportacaoCVC holds the action disabled.
    connect(ActionImportar, &QAction::changed, ButtonImportar, [this] { ButtonImportar->setEnabled(ActionImportar->isEnabled()); });

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(ButtonImportar);
    botoes->addWidget(ButtonArquivos);
    botoes->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MemoLog, 1);
    layout->addLayout(botoes);
    resize(640, 420);
}

TFormCVCImportacao::~TFormCVCImportacao() = default;

void TFormCVCImportacao::AdicionarLog(const QString& Texto)
{
    FLog << Texto;
    atualizarMemo();
}

// The data modules write into FLog; the memo shows what they added since.
void TFormCVCImportacao::atualizarMemo()
{
    // A log shorter than the count shown was emptied in the meantime, so the memo starts again
    // from its first line.
    if (FLinhasMostradas > FLog.size())
        FLinhasMostradas = 0, MemoLog->clear();
    // With 3 lines shown and 5 in the log, only indexes 3 and 4 are appended.
    for (; FLinhasMostradas < FLog.size(); ++FLinhasMostradas)
        MemoLog->appendPlainText(FLog.at(FLinhasMostradas));
    MemoLog->verticalScrollBar()->setValue(MemoLog->verticalScrollBar()->maximum());
}

void TFormCVCImportacao::criarPastaDestino() const
{
    // mkpath also succeeds when the folder exists, so this can be called before every use of it.
    if (!QDir().mkpath(FPastaDestino))
        throw EValidationError(u"Não foi possível criar a pasta de destino %1."_s.arg(QDir::toNativeSeparators(FPastaDestino)));
}

void TFormCVCImportacao::ActionLocalArquivosExecute()
{
    criarPastaDestino();
    TShellUtils::Execute(FPastaDestino);
}

bool TFormCVCImportacao::ConfirmarImportacaoRetroativa(const QString& Mensagem)
{
    // One "yes" covers the remaining statements of the run, until importarExtratos clears it. A
    // "no" is not remembered, so the next request asks again.
    if (FImportacaoRetroativaConfirmada)
        return true;
    // OnPerguntar, when set, answers in place of the dialog.
    FImportacaoRetroativaConfirmada =
        OnPerguntar ? OnPerguntar(Mensagem) : TPergunta::Perguntar(Mensagem, u"Importar"_s, ipAviso);
    return FImportacaoRetroativaConfirmada;
}

void TFormCVCImportacao::configurarFTP()
{
    const TParamManager& params = GetParamManager();
    FIdFTP->Usuario = params.ValorOuPadrao(u"CVC_UsuarioFTP"_s).toString().trimmed();
    // Unlike the user name, the password is not trimmed, as spaces at its ends may belong to it.
    FIdFTP->Senha = params.ValorOuPadrao(u"CVC_SenhaFTP"_s).toString();
    FIdFTP->Passivo = params.ValorOuPadrao(u"CVC_FTPPassivo"_s, false).toBool();
    if (FIdFTP->Usuario.isEmpty() || FIdFTP->Senha.isEmpty())
        throw EValidationError(u"Importação CVC não configurada.|É necessário configurar os dados de acesso ao FTP para "
                               u"efetuar a importação."_s);
}

void TFormCVCImportacao::ActionImportarExecute()
{
    // Runs before the busy state begins, so missing access data is reported without touching the
    // cursor or the action.
    configurarFTP();
    TEstadoImportacaoCVC estado(ActionImportar, *FExtrato);
    // The network's server speaks plain FTP only.
    TLog::Warning(u"Importação CVC: conexão sem criptografia com o servidor FTP %1."_s.arg(FIdFTP->Host));
    try {
        // The whole import runs inside ExecuteWithFullAccess when the authorization object is a
        // TDmAutorizacao; with any other kind, or none, it runs directly.
        if (auto* autorizacao = dynamic_cast<TDmAutorizacao*>(FExtrato->Autorizacao().get()))
            autorizacao->ExecuteWithFullAccess([this] { importarArquivos(); });
        else
            importarArquivos();
    } catch (const EAbort&) {
        // Each handler refreshes the memo before passing the error on, because importers may have
        // logged lines that are not on screen yet. Aborts and validation errors keep their type;
        // the last handler turns the others into validation errors.
        atualizarMemo();
        throw;
    } catch (const EValidation&) {
        atualizarMemo();
        throw;
    } catch (const Exception& e) {
        // An importer's or the server's refusal is the clerk's to read, not a program fault; the
        // files of that kind stay on the server for the next run.
        atualizarMemo();
        throw EValidationError(e.message());
    }
    // Reached whenever no exception got out of the import. That includes a run whose download
    // failed, because baixarArquivos logs its error and returns false instead of throwing.
    AdicionarLog(u"Processo de importação concluído."_s);
    AdicionarLog(QString());
}

void TFormCVCImportacao::importarArquivos()
{
    // An exception leaving the statement step also skips the invoice step. An abort during the
    // import itself is absorbed there, so the invoice files still get their turn.
    importarArquivosExtrato();
    if (GetParamManager().ValorOuPadrao(u"CVC_ImportarNF"_s, false).toBool())
        importarArquivosNF();
}

void TFormCVCImportacao::importarArquivosExtrato()
{
    if (!baixarArquivos(u"*.txt"_s))
        return;
    // Becomes true only after the last import step. An abort at any point before leaves the files
    // where they are on the server, ready for the next run.
    bool importou = false;
    {
        // The inner block ends the guard's life before moverParaImportados, so the refresh is
        // already back on during the FTP moves.
        const TRefreshDesligadoCVC refresh(FExtrato->cdsCVCExtrato->ClientConnection());
        try {
            FCVCImportacao->ImportarVendedores();
            atualizarMemo();
            FCVCImportacao->ImportarIntermediarios();
            atualizarMemo();
            importarTiposMovimento();
            TFormProgressoDX::Executar([this](TFormProgressoDX& p) { importarExtratos(p); });
            importou = true;
        } catch (const EAbort&) {
            AdicionarLog(u"Processo de importação abortado."_s);
            AdicionarLog(QString());
        }
    }
    // Stays outside the try, so an abort raised by a failed move is not logged as an aborted
    // import but goes up to ActionImportarExecute.
    if (importou)
        moverParaImportados();
}

void TFormCVCImportacao::importarArquivosNF()
{
    if (!baixarArquivos(u"*.csv"_s))
        return;
    try {
        TFormProgressoDX::Executar([this](TFormProgressoDX& p) { importarNotasFiscais(p); });
    } catch (const EAbort&) {
        AdicionarLog(u"Processo de importação abortado."_s);
        AdicionarLog(QString());
        // Returning here keeps the files of an aborted import out of the move.
        return;
    }
    moverParaImportados();
}

bool TFormCVCImportacao::baixarArquivos(const QString& Mascara)
{
    bool resultado = false;
    try {
        criarPastaDestino();
        // Cleared before connecting, so a failed attempt cannot leave names of the previous file
        // kind for a later move.
        FArquivosFTP.clear();
        AdicionarLog(u"Conectando ao servidor FTP..."_s);
        FIdFTP->Conectar();
        AdicionarLog(u"Consultando arquivos..."_s);
        for (const QString& nome : FIdFTP->ListarNomes(Mascara)) {
            // Only plain names of the server's folder: nothing is written outside the local one.
            if (TClienteFTP::NomeSimples(nome))
                FArquivosFTP << nome;
            else
                AdicionarLog(u"Erro: O nome de arquivo \"%1\" do servidor FTP não é válido; o arquivo não será baixado."_s.arg(
                    nomeVisivelCVC(nome)));
        }
        // Caught a few lines below: an empty list ends as an "Erro:" line in the log and a false
        // result, not as a message to the caller. Rejected names do not count as files.
        if (FArquivosFTP.isEmpty())
            throw EValidationError(u"Nenhum arquivo para importação encontrado."_s);
        AdicionarLog(u"%1 arquivo(s) encontrado(s)."_s.arg(FArquivosFTP.size()));
        for (const QString& nome : std::as_const(FArquivosFTP)) {
            AdicionarLog(u"Baixando %1..."_s.arg(nome));
            FIdFTP->Baixar(nome, FPastaDestino + nome);
        }
        // Set before the disconnect, so an error while closing the connection is logged but the
        // complete download still gets imported.
        resultado = true;
        AdicionarLog(u"Desconectando..."_s);
        FIdFTP->Desconectar();
    } catch (const Exception& e) {
        // A failure in the middle of the list leaves the files already fetched in the local
        // folder, but the false result stops the caller from importing them in this step.
        FIdFTP->Desconectar();
        AdicionarLog(u"Erro: "_s + e.message());
    }
    return resultado;
}

void TFormCVCImportacao::importarTiposMovimento()
{
    const QDir pasta(FPastaDestino);
    const QStringList arquivos = pasta.entryList({u"TipoMovimento_*.txt"_s}, QDir::Files, QDir::Name);
    // Without files of this kind the data module is not even created.
    if (arquivos.isEmpty())
        return;
    std::unique_ptr<TDmCVCTipoMovimento> tipos(TCustomDM::Criar<TDmCVCTipoMovimento>());
    for (const QString& nome : arquivos) {
        const QStringList linhas = TCVCArquivoTexto::LerArquivo(pasta.filePath(nome));
        AdicionarLog(u"Importando: "_s + nome);
        tipos->ImportarTipoMovimento(linhas, nome);
        // Reached only when the import did not throw; otherwise the file stays in the local
        // folder.
        QFile::remove(pasta.filePath(nome));
    }
}

void TFormCVCImportacao::importarExtratos(TFormProgressoDX& Progresso)
{
    // Consent to a retroactive import holds for one run, so each run starts without it.
    FImportacaoRetroativaConfirmada = false;
    const QDir pasta(FPastaDestino);
    const QStringList extratos = pasta.entryList({u"Extrato_*.txt"_s}, QDir::Files, QDir::Name);
    const QStringList passageirosArquivos = pasta.entryList({u"Pax_*.txt"_s}, QDir::Files, QDir::Name);
    for (const QString& nome : extratos) {
        const QString caminho = pasta.filePath(nome);
        // The file name is the key of the processed files. A statement found there is deleted
        // locally and skipped, and the loop goes on with the next one.
        if (FDmArquivo->cds->TryGetRecordByPK(nome)) {
            AdicionarLog(u"Aviso: O arquivo %1 já foi processado anteriormente e não será importado."_s.arg(nome));
            QFile::remove(caminho);
            continue;
        }
        QString nomePax = nome;
        // The passenger file is matched by name alone: "Extrato_0105.txt" goes with
        // "Pax_0105.txt".
        nomePax.replace(u"Extrato_"_s, u"Pax_"_s, Qt::CaseSensitive);
        QStringList passageiros;
        // Tells a missing passenger file from an empty one: the importer gets a null pointer in
        // the first case and a pointer to an empty list in the second.
        bool temPassageiros = false;
        for (const QString& pax : passageirosArquivos)
            if (pax == nomePax) {
                passageiros = TCVCArquivoTexto::LerArquivo(pasta.filePath(pax));
                temPassageiros = true;
                break;
            }
        const QStringList linhas = TCVCArquivoTexto::LerArquivo(caminho);
        AdicionarLog(u"Importando: "_s + nome);
        // The number of lines is the upper end of the bar: a statement of 250 lines runs from 0 to
        // 250, unless the importer sets another range through OnProgressMessage.
        Progresso.ConfigurarProgresso(u"Importando: "_s + nome, int(linhas.size()), 0);
        // Both callbacks hold a reference to the progress window, while FExtrato outlives it. They
        // are therefore cleared on success and on failure alike; a leftover one would point at a
        // destroyed window.
        FExtrato->OnProgress = [&Progresso](int Posicao) { Progresso.AtualizarProgresso(Posicao); };
        FExtrato->OnProgressMessage = [&Progresso](const QString& Texto, int Maximo, int Posicao) {
            Progresso.ConfigurarProgresso(Texto, Maximo, Posicao);
        };
        try {
            FExtrato->ImportarExtrato(linhas, nome, temPassageiros ? &passageiros : nullptr);
        } catch (...) {
            FExtrato->OnProgress = nullptr;
            FExtrato->OnProgressMessage = nullptr;
            atualizarMemo();
            throw;
        }
        FExtrato->OnProgress = nullptr;
        FExtrato->OnProgressMessage = nullptr;
        atualizarMemo();
        // Deleted only after a successful import. An exception leaves this statement and those
        // after it in the folder.
        QFile::remove(caminho);
    }
}

void TFormCVCImportacao::importarNotasFiscais(TFormProgressoDX& Progresso)
{
    const QDir pasta(FPastaDestino);
    FImportacaoArquivoNF->OnProgresso = [&Progresso](int Posicao) { Progresso.AtualizarProgresso(Posicao); };
    FImportacaoArquivoNF->OnConfigurarProgresso = [&Progresso](const QString& Texto, int Maximo, int Posicao) {
        Progresso.ConfigurarProgresso(Texto, Maximo, Posicao);
    };
    // Shared by the normal and the failing exit, so the importer never keeps callbacks into a
    // progress window that is gone.
    const auto limpar = [this] {
        FImportacaoArquivoNF->OnProgresso = nullptr;
        FImportacaoArquivoNF->OnConfigurarProgresso = nullptr;
        atualizarMemo();
    };
    try {
        for (const QString& nome : pasta.entryList({u"nfe*.csv"_s}, QDir::Files, QDir::Name)) {
            AdicionarLog(u"Importando: "_s + nome);
            const QString mensagem = FImportacaoArquivoNF->Importar(pasta.filePath(nome), true);
            // A returned message is only logged, and the loop continues with the next file; only
            // an exception ends it.
            if (!mensagem.isEmpty())
                FLog << mensagem;
            atualizarMemo();
        }
    } catch (...) {
        limpar();
        throw;
    }
    limpar();
}

void TFormCVCImportacao::moverParaImportados()
{
    try {
        // baixarArquivos closed its connection, so the move needs a new one.
        FIdFTP->Conectar();
        try {
            FIdFTP->CriarPasta(kPastaImportadosCVC);
        } catch (const EFTPErro& e) {
            // The folder is there already.
            if (e.Socket())
                throw;
        }
        for (const QString& nome : std::as_const(FArquivosFTP)) {
            const QString destino = kPastaImportadosCVC + u'/' + nome;
            // Must come before the rename, to clear the target name of a file moved there by an
            // earlier run.
            liberarNomeImportados(destino);
            FIdFTP->Renomear(nome, destino);
        }
        FIdFTP->Desconectar();
    } catch (const Exception& e) {
        FIdFTP->Desconectar();
        AdicionarLog(u"Erro: "_s + e.message());
        AdicionarLog(QString());
        // The cause is already in the log, so the abort carries no text. It still ends the run:
        // the closing line of ActionImportarExecute is not written, and after a failed statement
        // move the invoice step does not start.
        throw EAbort(QString());
    }
}

void TFormCVCImportacao::liberarNomeImportados(const QString& Destino)
{
    QString candidato = Destino;
    // Adds ".old" until the name is free. If "Importados/a.txt" and "Importados/a.txt.old" both
    // have content, the existing "a.txt" becomes "a.txt.old.old". A size of 0 or less counts as
    // free.
    while (FIdFTP->Tamanho(candidato) > 0)
        candidato += u".old"_s;
    // An unchanged candidate means that the target name was free and nothing has to be renamed.
    if (candidato != Destino)
        FIdFTP->Renomear(Destino, candidato);
}
