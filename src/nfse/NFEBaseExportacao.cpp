/*
 * Encodes the lines of a batch and writes them to a new file in the folder that
 * OnSolicitarDiretorioExportacao returns. The plain base delivers nothing; the file variant
 * encodes everything in memory first, then looks for a free name and writes once. Folder, creation
 * and write failures are raised as EValidationError.
 */
#include "nfse/NFEBaseExportacao.h"

#include "data/ValidationError.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "platform/AnsiCodec.h"

#include <QDir>
#include <QFile>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace Qt::StringLiterals;

void TNFEBaseExportacao::Exportar(TNFELote&, TListaNotasFiscais&) {}

void TNFEBaseExportacao::GravarXMLNFs(const QString& XMLNFs, TListaNotasFiscais& NFs)
{
    for (TNFENotaFiscal* nf : NFs)
        nf->NFEXML = XMLNFs;
}

namespace {

// Accented letters lose their marks ("ç" → "c"); what has no ASCII base becomes "?". One byte per
// character at most, written at Saida; the bytes written.
qsizetype paraUSASCII(const QString& Texto, char* Saida)
{
    const char16_t* texto = reinterpret_cast<const char16_t*>(Texto.utf16());
    const qsizetype tamanho = Texto.size();
    qsizetype i = 0, n = 0;
    while (i < tamanho) {
#if defined(__SSE2__)
        // Runs of ASCII narrowed sixteen characters at a time: record lines run to thousands.
        const __m128i foraAscii = _mm_set1_epi16(qint16(0xFF80));
        for (; i + 16 <= tamanho; i += 16, n += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texto + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texto + i + 8));
            // The mask keeps the bits above 0x7F: "A" (0x0041) gives 0, "ç" (0x00E7) gives 0x0080.
            // The block is narrowed only if all sixteen results are zero.
            const __m128i altos = _mm_and_si128(_mm_or_si128(a, b), foraAscii);
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(altos, _mm_setzero_si128())) != 0xFFFF)
                break;
            // Every value is below 0x80 here, so the saturating pack changes none of them.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(Saida + n), _mm_packus_epi16(a, b));
        }
        // The blocks may have used up the text, as with exactly 32 characters; without this exit
        // the code below would read past the last one.
        if (i >= tamanho)
            break;
#endif
        // One character is handled singly, then the outer loop tries a block again. With "ç" at
        // index 3, indexes 0 to 3 go singly and the next block starts at 4.
        const char16_t c = texto[i++];
        if (c < 0x80) {
            Saida[n++] = char(c);
            continue;
        }
        if (QChar::isHighSurrogate(c) && i < tamanho && QChar::isLowSurrogate(texto[i]))
            ++i; // one character, one "?"
        const QString base = QString(QChar(c)).normalized(QString::NormalizationForm_D);
        // Decomposed, "ç" becomes "c" plus a cedilla mark and only the "c" is kept. A mark that
        // already stands alone in the text has no ASCII base and gives its own "?".
        if (!base.isEmpty() && base.at(0).unicode() < 0x80 && base.at(0).unicode() >= 0x20)
            Saida[n++] = char(base.at(0).unicode());
        else
            Saida[n++] = '?';
    }
    return n;
}

} // namespace

QByteArray TNFEBaseExportacaoArquivo::Codificar(const QString& Texto, TCodificacaoArquivo Codificacao)
{
    switch (Codificacao) {
    case TCodificacaoArquivo::UTF8:
        return QByteArray("\xEF\xBB\xBF") + Texto.toUtf8();
    case TCodificacaoArquivo::Windows1252:
        return TAnsiCodec::EncodeLossy(Texto);
    case TCodificacaoArquivo::USASCII:
        break;
    }
    // The character count is the upper limit; a surrogate pair takes two places but writes one
    // byte, so the array is cut to what was written.
    QByteArray r(Texto.size(), Qt::Uninitialized);
    r.truncate(paraUSASCII(Texto, r.data()));
    return r;
}

QByteArray TNFEBaseExportacaoArquivo::Codificar(const QStringList& Linhas, TCodificacaoArquivo Codificacao, bool QuebraFinal)
{
    if (Codificacao != TCodificacaoArquivo::USASCII)
        return Codificar(Linhas.join(u"\r\n"_s) + (QuebraFinal ? u"\r\n"_s : QString()), Codificacao);
    // Line by line into one buffer: batch files run to megabytes, a joined copy would double them.
    qsizetype tamanho = 0;
    // Two extra bytes per line leave room for its break: "ab" and "c" reserve 7 bytes, all used
    // with QuebraFinal, 5 without it.
    for (const QString& l : Linhas)
        tamanho += l.size() + 2;
    QByteArray r(tamanho, Qt::Uninitialized);
    char* saida = r.data();
    qsizetype n = 0;
    for (qsizetype i = 0; i < Linhas.size(); ++i) {
        if (i > 0) {
            saida[n++] = '\r';
            saida[n++] = '\n';
        }
        n += paraUSASCII(Linhas[i], saida + n);
    }
    if (QuebraFinal) {
        saida[n++] = '\r';
        saida[n++] = '\n';
    }
    r.truncate(n);
    return r;
}

void TNFEBaseExportacaoArquivo::Exportar(TNFELote& Lote, TListaNotasFiscais&)
{
    FLoteAtual = Lote.Lote();
    FNumeroLote = Lote.NumeroLote;
    // An unset event gives an empty folder and so ends in the same error as an empty choice.
    FDiretorio = OnSolicitarDiretorioExportacao ? OnSolicitarDiretorioExportacao() : QString();
    if (FDiretorio.trimmed().isEmpty())
        throw EValidationError(u"É necessário selecionar uma pasta para gravar os arquivos."_s);
    const QDir pasta(FDiretorio);
    if (!pasta.mkpath(u"."_s))
        throw EValidationError(u"A pasta %1 não pôde ser criada."_s.arg(QDir::toNativeSeparators(FDiretorio)));
    const QString base = u"RPS %1 a %2 - Lote %3"_s.arg(DataInicio.toString(u"dd-MM-yyyy"_s),
                                                        DataFim.toString(u"dd-MM-yyyy"_s), FNumeroLote);
    // Encoded as a whole so that the byte-order mark comes once, at the start.
    const QByteArray dados = Codificar(FLoteAtual, Codificacao(), !RemoverQuebraLinhaFinal());
    // NewOnly: a file that appeared meanwhile is skipped as well, never overwritten.
    for (int contador = 0;; ++contador) {
        // The first try has no counter, the following ones end in " - 1", " - 2" and so on, before
        // the extension.
        const QString nome = (contador == 0 ? base : u"%1 - %2"_s.arg(base).arg(contador)) + Extensao();
        QFile arquivo(pasta.filePath(nome));
        if (arquivo.exists())
            continue;
        if (!arquivo.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // If the name was taken between the check and the open, the next one is tried; any
            // other failure must throw, or the loop could go on without end.
            if (arquivo.exists())
                continue;
            throw EValidationError(u"O arquivo %1 não pôde ser criado: %2"_s.arg(QDir::toNativeSeparators(arquivo.fileName()),
                                                                               arquivo.errorString()));
        }
        FCaminhoCompletoArquivo = arquivo.fileName();
        // Flushing here brings out errors that buffered writing would otherwise show only at
        // close, such as a full disk.
        if (arquivo.write(dados) != dados.size() || !arquivo.flush()) {
            // Read before close(), which resets the file's error; the partial file is then removed
            // so that no incomplete batch remains under a valid name.
            const QString erro = arquivo.errorString();
            arquivo.close();
            arquivo.remove();
            throw EValidationError(u"O arquivo %1 não pôde ser gravado: %2"_s.arg(QDir::toNativeSeparators(FCaminhoCompletoArquivo), erro));
        }
        return;
    }
}
