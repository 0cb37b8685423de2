/*
 * Opens a booking file, parses it and gives out typed views over its nodes, with errors that name
 * the file, element or text concerned. Carregar reads the bytes into a TArquivoReservaWts, whose
 * constructor parses them, and GetReservaWts checks the root before it hands out the first view. A
 * refused file or root raises EValidationError; a value that fails its reading raises
 * EConvertError, and only when it is asked for.
 */
#include "suppliers/WebTravelSolutionsReservaWts.h"

#include "data/ValidationError.h"
#include "nfse/NFERespostaXML.h"
#include "platform/Exception.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Wts {

namespace {

// A booking file is a few kilobytes; a huge one is no booking and is not read into memory.
constexpr qint64 kTamanhoMaximoArquivo = 32 * 1024 * 1024;

QString nomeNo(xmlNodePtr No) { return No ? QString::fromUtf8(reinterpret_cast<const char*>(No->name)) : QString(); }

} // namespace

QDateTime LerDataHora(const QString& Texto, const TFormatoArquivo& F)
{
    // "05/03/2024 14:30" is cut at index 10 into "05/03/2024" and "14:30". Without a blank the
    // time is midnight; after a second blank the rest stays with the time.
    const qsizetype branco = Texto.indexOf(u' ');
    if (branco < 0)
        return QDateTime(Reserve::LerData(Texto, F), QTime(0, 0));
    const QString hora = Texto.mid(branco + 1);
    // The message names the whole text, not the part that failed.
    try {
        return QDateTime(Reserve::LerData(Texto.left(branco), F), Reserve::LerHora(hora, F));
    } catch (const EConvertError&) {
        throw EConvertError(u"'%1' não é uma data e hora válida."_s.arg(Texto));
    }
}

QString TNoWts::valor(const char* Nome) const
{
    const QString t = texto(Nome);
    if (t.isEmpty())
        throw EConvertError(u"O elemento \"%1/%2\" do arquivo está vazio ou ausente."_s.arg(nomeNo(FNo), QString::fromUtf8(Nome)));
    return t;
}

int TNoWts::inteiroWts(const char* Nome) const
{
    // Read outside the try so that the message can quote the text.
    const QString t = texto(Nome);
    try {
        return Reserve::LerInteiro(t);
    } catch (const EConvertError&) {
        throw EConvertError(u"O elemento \"%1/%2\" do arquivo não é um número inteiro: '%3'."_s.arg(nomeNo(FNo), QString::fromUtf8(Nome), t));
    }
}

struct TArquivoReservaWts::TDados
{
    explicit TDados(const QByteArray& Texto) : Xml(Texto, u"Arquivo XML inválido: %1"_s) {}
    TNFERespostaXML Xml;
};

TArquivoReservaWts::TArquivoReservaWts(const QByteArray& Texto) : FDados(std::make_unique<TDados>(Texto)) {}
// Defined where TDados is complete, as unique_ptr needs to delete it.
TArquivoReservaWts::~TArquivoReservaWts() = default;

std::unique_ptr<TArquivoReservaWts> TArquivoReservaWts::Carregar(const QString& Arquivo)
{
    QFile f(Arquivo);
    const QString nome = QFileInfo(Arquivo).fileName();
    if (!f.open(QIODevice::ReadOnly))
        throw EValidationError(u"Não foi possível abrir o arquivo \"%1\": %2"_s.arg(nome, f.errorString()));
    // Tested before readAll, so the limit costs no memory. A file of exactly 33,554,432 bytes
    // still passes.
    if (f.size() > kTamanhoMaximoArquivo)
        throw EValidationError(u"O arquivo \"%1\" é grande demais para uma reserva."_s.arg(nome));
    return std::make_unique<TArquivoReservaWts>(f.readAll());
}

TXMLReservaWtsType TArquivoReservaWts::GetReservaWts() const
{
    xmlNodePtr raiz = FDados->Xml.Raiz();
    // The name is compared with case, and a root that has a namespace is refused even when its
    // name matches.
    if (!raiz || raiz->ns || xmlStrcmp(raiz->name, BAD_CAST "ReservaWts") != 0)
        throw EValidationError(u"O arquivo não é uma reserva WebTravelSolutions: o elemento raiz é \"%1\"."_s.arg(nomeNo(raiz)));
    return TXMLReservaWtsType(raiz);
}

} // namespace Wts
