/*
 * Uploads a local file after compressing it in memory, and brings a stored one back inflated onto
 * disk. Both directions run inside one wrapper that turns a failure into either a quiet abort or a
 * validation error carrying the operation's title. The download's target path reaches the
 * receiving callback through a member, so one object handles one download at a time.
 */
#include "registers/AnexoS3Client.h"

#include "data/Log.h"
#include "data/ValidationError.h"
#include "platform/DataSetTypes.h"
#include "platform/ZipUtils.h"
#include "shell/ZinvoAPIArquivos.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

// The storage's refusal is told by its own message and ends the operation quietly; any other
// failure is logged and raised under the operation's title.
template<class F>
auto executarTransferencia(const QString& titulo, F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const EAccessDenied&) {
        TZinvoAPIArquivos::ExibirMensagemAcessoNegado();
        throw EAbort(QString());
    } catch (const EAbort&) {
        // An abort passes on as it is, with no log entry and no title.
        throw;
    } catch (const Exception& e) {
        TLog::Exception(std::current_exception(), titulo);
        // Both values go in one arg call, so a "%1" or "%2" inside the message stays as text
        // instead of being substituted.
        throw EValidationError(u"%1: %2"_s.arg(titulo, e.message()));
    } catch (const std::exception& e) {
        TLog::Exception(std::current_exception(), titulo);
        throw EValidationError(u"%1: %2"_s.arg(titulo, QString::fromLocal8Bit(e.what())));
    }
}

} // namespace

TAnexoS3Client::TAnexoS3Client(std::shared_ptr<TZinvoAPIArquivos> Arquivos)
    : FArquivos(Arquivos ? std::move(Arquivos) : std::make_shared<TZinvoAPIArquivos>())
{
}

TAnexoS3Client::~TAnexoS3Client() = default;

QString TAnexoS3Client::Salvar(const QString& CaminhoArquivo)
{
    return executarTransferencia(u"Erro ao anexar arquivo"_s, [&] {
        QFile arquivo(CaminhoArquivo);
        if (!arquivo.open(QIODevice::ReadOnly))
            throw EValidationError(u"Não foi possível abrir o arquivo %1: %2"_s.arg(CaminhoArquivo, arquivo.errorString()));
        QByteArray compactado;
        // Only the first reservation is capped, at 512 MiB: a 2 GiB file reserves that much and
        // the array grows if the compressed data needs more.
        compactado.reserve(qsizetype(std::min<qint64>(arquivo.size(), 512LL << 20)));
        QBuffer destino(&compactado);
        destino.open(QIODevice::WriteOnly);
        TZipUtils::CompactarStream(arquivo, destino);
        arquivo.close();
        destino.close();
        return FArquivos->EnviarAnexo(compactado);
    });
}

void TAnexoS3Client::Baixar(const QString& ObjetoID, const QString& SalvarEm)
{
    // Must be set before the transfer starts, because the callback reads the member and not the
    // parameter.
    FSalvarEm = SalvarEm;
    executarTransferencia(u"Erro ao baixar anexo"_s, [&] {
        FArquivos->BaixarAnexo(ObjetoID, [this](const QByteArray& conteudo) {
            // QBuffer needs an array it may modify, hence a copy of the const one; implicit
            // sharing keeps it cheap.
            QByteArray recebido = conteudo;
            QBuffer origem(&recebido);
            origem.open(QIODevice::ReadOnly);
            // Written beside the target and put in its place only when whole.
            QSaveFile destino(FSalvarEm);
            if (!destino.open(QIODevice::WriteOnly))
                throw EValidationError(u"Não foi possível gravar o arquivo %1: %2"_s.arg(FSalvarEm, destino.errorString()));
            if (!TZipUtils::DescompactarStream(origem, destino)) {
                destino.cancelWriting();
                throw EValidationError(u"Erro ao descompactar anexo."_s);
            }
            if (!destino.commit())
                throw EValidationError(u"Não foi possível gravar o arquivo %1: %2"_s.arg(FSalvarEm, destino.errorString()));
        });
    });
    // Reached only on success; after a failure the path stays until the next call overwrites it.
    FSalvarEm.clear();
}
