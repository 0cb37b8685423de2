/*
 * Downloads a file into memory and, on request, writes it to disk. Both public downloads hand
 * their work to Repetir(), which calls BaixarUmaVez() anew for each attempt. The user's stop
 * travels as EAbort, which ends the attempts.
 */
#include "shell/Baixador.h"

#include "platform/DataSetTypes.h"
#include "shell/IdHTTPConfigurador.h"

#include <QSaveFile>
#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

THttpClientConfig configuracaoSistema()
{
    THttpClientConfig c;
    TIdHTTPConfigurador::Configurar(c);
    return c;
}

} // namespace

TBaixador::TBaixador(TOnCancel OnCancel, TOnAtualizarProgresso OnAtualizarProgresso)
    : TBaixador(configuracaoSistema(), std::move(OnCancel), std::move(OnAtualizarProgresso))
{
}

TBaixador::TBaixador(const THttpClientConfig& Config, TOnCancel OnCancel, TOnAtualizarProgresso OnAtualizarProgresso)
    : FIdHTTP(std::make_unique<THttpClient>(Config)), FOnAtualizarProgresso(std::move(OnAtualizarProgresso)),
      FOnCancel(std::move(OnCancel))
{
}

TBaixador::~TBaixador() = default;

int TBaixador::Percentual(qint64 Recebidos, qint64 Total)
{
    if (Total <= 0)
        return 0;
    // The division truncates: 199 of 200 bytes give 99, so 100 appears only once everything has
    // arrived.
    return int(100 * Recebidos / Total);
}

QByteArray TBaixador::BaixarUmaVez(const QString& ArquivoURL)
{
    const THttpClient::TProgress progresso = [this](qint64 recebidos, qint64 total) {
        if (FOnAtualizarProgresso)
            FOnAtualizarProgresso(Percentual(recebidos, total));
        // False ends the transfer; without a stop test it runs to its end.
        return !(FOnCancel && FOnCancel());
    };
    THttpResponse r;
    try {
        // The file is kept in memory until written: a bounded one.
        r = FIdHTTP->GetUrl(ArquivoURL.toUtf8(), {}, progresso, true, {MaximoArquivo, 0});
    } catch (const EHttpAborted&) {
        // Translated so that Repetir() can tell a stop from a failure worth repeating.
        throw EAbort(u"Download cancelado."_s);
    }
    if (r.status < 200 || r.status > 299)
        throw EHttpError(u"O servidor respondeu %1 ao pedido do arquivo."_s.arg(r.status), r.status, r.body.left(512));
    return r.body;
}

// With Tentativas 3, two failures are each followed by a pause and the third is raised. Zero or a
// negative number still gives one attempt.
void TBaixador::Repetir(int Tentativas, const std::function<void()>& Passo)
{
    for (int tentativa = 1;; ++tentativa) {
        try {
            Passo();
            return;
        } catch (const EAbort&) {
            throw;
        } catch (const Exception&) {
            if (tentativa >= Tentativas)
                throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
}

QByteArray TBaixador::Baixar(const QString& ArquivoURL, int Tentativas)
{
    QByteArray dados;
    Repetir(Tentativas, [&] { dados = BaixarUmaVez(ArquivoURL); });
    return dados;
}

void TBaixador::BaixarArquivo(const QString& ArquivoURL, const QString& LocalOndeSeraGravado, int Tentativas)
{
    // The write is part of the step, so a failed write downloads the file again.
    Repetir(Tentativas, [&] {
        const QByteArray dados = BaixarUmaVez(ArquivoURL);
        QSaveFile f(LocalOndeSeraGravado);
        // QSaveFile writes to a temporary file and replaces the target in commit(); leaving
        // earlier keeps an existing file as it was.
        if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit())
            throw Exception(u"Não foi possível gravar o arquivo %1: %2"_s.arg(LocalOndeSeraGravado, f.errorString()));
    });
}
