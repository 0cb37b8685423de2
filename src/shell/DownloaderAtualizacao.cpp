/*
 * Adapts the download, rename and run sequence of TDownloaderClient to a signed .deb package.
 * NomeArquivoDestino reserves the target file before the download, and ExecutarArquivo checks the
 * signature before calling FLancador. Refusals are raised as exceptions, on which the base class
 * deletes the files. The key, launcher and command line must be set before start(), because the
 * download thread reads them without a lock.
 */
#include "shell/DownloaderAtualizacao.h"

#include "data/Log.h"
#include "platform/DataSetTypes.h"
#include "data/ParamManager.h"
#include "data/ShellUtils.h"
#include "data/ZinvoLib.h"
#include "shell/LinhaComando.h"
#include "shell/VerificadorAssinatura.h"

#include <QFile>
#include <QTemporaryFile>
#include <QUrl>

using namespace Qt::StringLiterals;

void TAtualizacao::RegistrarParametros(TParamManager& params)
{
    params.RegisterParam(QLatin1String(ParamChavePublica), QString(), TParamSystemScope::ssGlobal,
                         TParamPersistenceScope::psLocal);
}

TAtualizacao::TAtualizacao(QObject* owner) : TDownloaderClient(owner), FLancador(&TAtualizacao::LancarInstalador) {}

// The thread has to end here, while this class's overrides and members still exist; the base
// destructor's own Parar() would come too late for them.
TAtualizacao::~TAtualizacao() { Parar(); }

QString TAtualizacao::ParametrosInstalador(const QString& LinhaComando)
{
    return TLinhaComando::ObterParametros(LinhaComando) + u" /silent /log"_s;
}

QString TAtualizacao::URLAssinatura(const QString& URL)
{
    // Appends to the path and not to the whole text, so a query survives: "/a.deb?x=1" becomes
    // "/a.deb.sig?x=1".
    QUrl url(URL);
    url.setPath(url.path() + u".sig"_s);
    return url.toString();
}

void TAtualizacao::LancarInstalador(const QString& Arquivo, const QString& Parametros)
{
    TLog::Info(u"Instalando a atualização %1 (parâmetros do programa: %2)"_s.arg(Arquivo, Parametros));
    if (TShellUtils::TryExecute(u"pkexec"_s, {u"apt-get"_s, u"install"_s, u"-y"_s, Arquivo}))
        return;
    TShellUtils::Execute(Arquivo);
}

QString TAtualizacao::NomeArquivoDestino()
{
    // Created empty and private to the user, so nobody else can place a file under that name.
    QTemporaryFile f(PastaTemporaria() + u"updXXXXXX.deb"_s);
    // The file must outlive this object to keep the name taken until the rename replaces it.
    // MarcarDestinoReservado then makes the cleanup delete it after a failure.
    f.setAutoRemove(false);
    if (!f.open())
        throw Exception(u"Não foi possível criar o arquivo temporário do instalador: %1"_s.arg(f.errorString()));
    MarcarDestinoReservado();
    return f.fileName();
}

void TAtualizacao::VerificarAssinatura()
{
    // A key given through SetChavePublica wins even when empty: the setting is then not consulted
    // and the check below refuses to go on.
    QByteArray chave = FChavePublica ? *FChavePublica : QByteArray();
    if (!FChavePublica) {
        TParamManager& params = GetParamManager();
        const QString nome = QLatin1String(ParamChavePublica);
        if (params.HasParam(nome))
            chave = TVerificadorAssinatura::ChavePem(params.GetParamValue(nome).toString().toUtf8());
    }
    if (chave.trimmed().isEmpty())
        throw Exception(u"A chave pública do fornecedor para conferir o instalador não está configurada (%1); "
                        u"o arquivo foi excluído"_s.arg(QLatin1String(ParamChavePublica)));
    QByteArray assinatura;
    try {
        // Fetched without progress, so CurrentProgress keeps the value of the package's own
        // download. A stop during this request passes on as EAbort and is not reported as a
        // missing signature.
        assinatura = CriarBaixador(false)->Baixar(URLAssinatura(URLDownload), 1);
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        throw Exception(u"Não foi possível obter a assinatura do instalador; o arquivo foi excluído\n"_s + e.message());
    }
    QFile f(CaminhoArquivo());
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(u"Não foi possível ler o arquivo %1"_s.arg(f.fileName()));
    if (!TVerificadorAssinatura::Verificar(f.readAll(), assinatura, chave))
        throw Exception(u"O instalador baixado não tem uma assinatura válida do fornecedor e foi excluído"_s);
}

void TAtualizacao::ExecutarArquivo()
{
    // Must stay ahead of the launcher: its exception is what keeps an unverified package from
    // being started.
    VerificarAssinatura();
    const QString linha = FLinhaComando ? *FLinhaComando : TLinhaComando::LinhaComando();
    try {
        FLancador(CaminhoArquivo(), ParametrosInstalador(linha));
    } catch (const Exception& e) {
        throw Exception(CaminhoArquivo() + u'\n' + e.message());
    }
}
