/*
 * Takes the city's answer file through to the notes. Processar asks its event for the path, lets
 * TNFELeitorRetornoBarueri split and decode the content, and checks that batch and registration
 * belong to the notes in hand; then the notes get either their numbers and protocols or the
 * translated error codes. FNFs is set first because the later steps work on that list.
 */
#include "nfse/providers/BarueriRetorno.h"

#include "data/ValidationError.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEPessoa.h"
#include "platform/Exception.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Both sides are compared as numbers, so "0012" in one and "12" in the other agree. Text that
// isn't a whole number, an empty one included, gives -1, which validar reports as a mismatch with
// a file number of zero or more.
qint32 barueriNumeroOuMenosUm(const QString& Texto)
{
    bool ok = false;
    const qint32 v = Texto.trimmed().toInt(&ok);
    return ok ? v : -1;
}

// The codes of one text translated, in order ("%s: Erro não conhecido." for the city's new ones).
QStringList barueriMensagens(const QString& Codigos)
{
    QStringList r;
    // The empty piece after a closing ";" is dropped, so "204;205;" gives two messages.
    for (const QString& codigo : Codigos.split(u';', Qt::SkipEmptyParts)) {
        const QString m = TListaCodigoErrosBarueri::ObterMenssagemDoErro(codigo);
        r << (m.isEmpty() ? u"%1: Erro não conhecido."_s.arg(codigo) : m);
    }
    return r;
}

TNFENotaFiscal* barueriNota(const TListaNotasFiscais& NFs, qint32 NumeroNF)
{
    for (TNFENotaFiscal* nf : NFs)
        if (nf->NumeroNF == NumeroNF)
            return nf;
    return nullptr;
}

} // namespace

QStringList TNFEBarueriRetorno::CarregarLinhas(const QString& Arquivo)
{
    QFile f(Arquivo);
    if (Arquivo.isEmpty() || !f.open(QIODevice::ReadOnly))
        throw EValidationError(u"Não foi possível abrir o arquivo de retorno: %1"_s.arg(Arquivo));
    return TNFELeitorRetornoBarueri::Linhas(f.readAll());
}

void TNFEBarueriRetorno::Processar(TListaNotasFiscais& NFs)
{
    // No protocol check: the city gives none before its answer file.
    FNFs = &NFs;
    if (!OnSolicitarArquivoDeRetorno)
        throw EAssertionFailed(u"Evento OnSolicitarArquivoDeRetorno do provedor de NFS-e não atribuído."_s);
    FArquivo = CarregarLinhas(OnSolicitarArquivoDeRetorno());
    NFEBarueri::TRetorno retorno;
    FLeitor.Ler(FArquivo, retorno);
    // Comes before any note is changed, so a file of another batch or company leaves the notes as
    // they were.
    validar(retorno);
    if (retorno.TipoRetorno == trSucesso)
        aplicarSucesso(retorno);
    else
        aplicarErros(retorno);
}

void TNFEBarueriRetorno::validar(const NFEBarueri::TRetorno& Retorno) const
{
    QString erros;
    // The first note's batch stands for the whole list; an empty list gives an empty text and so
    // -1.
    const QString lote = FNFs->Count() > 0 ? (*FNFs)[0]->NFELote : QString();
    if (barueriNumeroOuMenosUm(lote) != Retorno.NumeroLote)
        erros += u"\r\n"_s + u"Lote do Arquivo de retorno : %1 não corresponde a lote selecionado: %2."_s.arg(Retorno.NumeroLote).arg(lote);
    const QString inscricao = FPrestador.InscricaoMunicipal();
    if (barueriNumeroOuMenosUm(inscricao) != Retorno.InscricaoMunicipal)
        erros += u"\r\n"_s + u"Inscrição municipal do arquivo de retorno: %1 diferente da do lote sendo processado: %2."_s
                                 .arg(Retorno.InscricaoMunicipal)
                                 .arg(inscricao);
    if (!erros.isEmpty())
        throw EValidationError(erros);
}

void TNFEBarueriRetorno::aplicarSucesso(const NFEBarueri::TRetorno& Retorno)
{
    for (const NFEBarueri::TNFE& nfe : *Retorno.NFEs) {
        TNFENotaFiscal* nf = barueriNota(*FNFs, nfe.NumeroNF);
        if (!nf)
            throw EValidationError(u"Nota Fiscal Nº%1 não encontrada no sistema."_s.arg(nfe.NumeroNF));
        nf->NFENumero = QString::number(nfe.NumeroNFE);
        nf->NFEProtocolo = nfe.Protocolo;
    }
}

void TNFEBarueriRetorno::aplicarErros(const NFEBarueri::TRetorno& Retorno)
{
    for (const QString& m : barueriMensagens(Retorno.Erros))
        FNFs->AdicionarErro(m);
    // Codes for a note that isn't in the list go to the list itself, so they aren't lost. A line
    // without codes adds nothing.
    for (const NFEBarueri::TNFE& nfe : *Retorno.NFEs) {
        TNFENotaFiscal* nf = barueriNota(*FNFs, nfe.NumeroNF);
        for (const QString& m : barueriMensagens(nfe.Erros)) {
            if (nf)
                nf->AdicionarErro(m);
            else
                FNFs->AdicionarErro(m);
        }
    }
}
