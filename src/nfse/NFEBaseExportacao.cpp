#include "nfse/NFEBaseExportacao.h"

#include "data/ValidationError.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "platform/AnsiCodec.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

void TNFEBaseExportacao::Exportar(TNFELote&, TListaNotasFiscais&) {}

void TNFEBaseExportacao::GravarXMLNFs(const QString& XMLNFs, TListaNotasFiscais& NFs)
{
    for (TNFENotaFiscal* nf : NFs)
        nf->NFEXML = XMLNFs;
}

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
    // Accented letters lose their marks ("ç" → "c"); what has no ASCII base becomes "?".
    QByteArray r;
    r.reserve(Texto.size());
    for (qsizetype i = 0; i < Texto.size(); ++i) {
        const QChar c = Texto.at(i);
        if (c.unicode() < 0x80) {
            r.append(char(c.unicode()));
            continue;
        }
        if (c.isHighSurrogate() && i + 1 < Texto.size() && Texto.at(i + 1).isLowSurrogate())
            ++i; // one character, one "?"
        const QString base = QString(c).normalized(QString::NormalizationForm_D);
        if (!base.isEmpty() && base.at(0).unicode() < 0x80 && base.at(0).unicode() >= 0x20)
            r.append(char(base.at(0).unicode()));
        else
            r.append('?');
    }
    return r;
}

void TNFEBaseExportacaoArquivo::Exportar(TNFELote& Lote, TListaNotasFiscais&)
{
    FLoteAtual = Lote.Lote();
    FNumeroLote = Lote.NumeroLote;
    FDiretorio = OnSolicitarDiretorioExportacao ? OnSolicitarDiretorioExportacao() : QString();
    if (FDiretorio.trimmed().isEmpty())
        throw EValidationError(u"É necessário selecionar uma pasta para gravar os arquivos."_s);
    const QDir pasta(FDiretorio);
    if (!pasta.mkpath(u"."_s))
        throw EValidationError(u"A pasta %1 não pôde ser criada."_s.arg(QDir::toNativeSeparators(FDiretorio)));
    const QString base = u"RPS %1 a %2 - Lote %3"_s.arg(DataInicio.toString(u"dd-MM-yyyy"_s),
                                                        DataFim.toString(u"dd-MM-yyyy"_s), FNumeroLote);
    // Encoded as a whole so that the byte-order mark comes once, at the start.
    QByteArray dados = Codificar(FLoteAtual.join(u"\r\n"_s) + u"\r\n"_s, Codificacao());
    if (RemoverQuebraLinhaFinal() && dados.endsWith("\r\n"))
        dados.chop(2);
    // NewOnly: a file that appeared meanwhile is skipped as well, never overwritten.
    for (int contador = 0;; ++contador) {
        const QString nome = (contador == 0 ? base : u"%1 - %2"_s.arg(base).arg(contador)) + Extensao();
        QFile arquivo(pasta.filePath(nome));
        if (arquivo.exists())
            continue;
        if (!arquivo.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (arquivo.exists())
                continue;
            throw EValidationError(u"O arquivo %1 não pôde ser criado: %2"_s.arg(QDir::toNativeSeparators(arquivo.fileName()),
                                                                               arquivo.errorString()));
        }
        FCaminhoCompletoArquivo = arquivo.fileName();
        if (arquivo.write(dados) != dados.size() || !arquivo.flush()) {
            const QString erro = arquivo.errorString();
            arquivo.close();
            arquivo.remove();
            throw EValidationError(u"O arquivo %1 não pôde ser gravado: %2"_s.arg(QDir::toNativeSeparators(FCaminhoCompletoArquivo), erro));
        }
        return;
    }
}
