/*
 * Turns a list of notes into numbered batches and leaves their text to virtual slots that
 * descendants fill. Gerar splits the list by the batch limit, works out each batch's period and
 * number, then calls the slots in a fixed order: LoteCriado, GerarInicioLote, GerarRPS per note,
 * GerarFimLote, AposGerarLote. The slots share FLoteAtual, FLote and FXML, which point at the
 * current batch before the first slot runs. GerarCancelamento takes a shorter path, with one batch
 * and no number drawn from the counter.
 */
#include "nfse/NFEBaseGeradorLote.h"

#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"

#include <QTimeZone>

using namespace Qt::StringLiterals;

TNFEBaseGeradorLote::TNFEBaseGeradorLote(TNFEParametroConfig& Parametros, TNFEPrestador& Prestador)
    : FParametros(Parametros), FPrestador(Prestador), FXML(std::make_unique<TNFEXml>())
{
}

TNFEBaseGeradorLote::~TNFEBaseGeradorLote() = default;

TNFEXml& TNFEBaseGeradorLote::XML()
{
    // Lines put straight into FLote leave this flag unset, and encerrarLote then skips the
    // indentation.
    FXMLUtilizado = true;
    return *FXML;
}

int TNFEBaseGeradorLote::LimitePorLote() const
{
    bool ok = false;
    // Blank text, "abc", "0" and "-5" all end in the default; " 20 " gives 20.
    const int limite = FParametros.GetParametro(u"NFELimitePorLote"_s).Valor.toString().trimmed().toInt(&ok);
    return ok && limite > 0 ? limite : LimitePadraoPorLote();
}

void TNFEBaseGeradorLote::encerrarLote()
{
    if (FXMLUtilizado)
        FXML->Indentar();
    AposGerarLote();
}

void TNFEBaseGeradorLote::Gerar(TListaNotasFiscais& NFs, TNFELotes& Lotes)
{
    FNFs = &NFs;
    FLotes = &Lotes;
    Lotes.TotalNFs = NFs.Count();
    Lotes.setLimitePorLote(LimitePorLote());
    const int total = Lotes.TotalLotes();
    for (int k = 0; k < total; ++k) {
        FLoteAtual = &Lotes.ObterNovoLote();
        // The extremes start inverted so that the first note replaces both: notes of 3, 1 and 5
        // March leave 1 and 5 March.
        FDataInicio = QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999));
        FDataFim = QDateTime(QDate(100, 1, 1), QTime(0, 0));
        for (int i = FLoteAtual->IndicePrimeiraNF; i <= FLoteAtual->IndiceUltimaNF; ++i) {
            const QDateTime d = NFs[i]->DataEmissao;
            FDataInicio = std::min(FDataInicio, d);
            FDataFim = std::max(FDataFim, d);
        }
        FLoteAtual->DataInicio = FDataInicio.date();
        FLoteAtual->DataFim = FDataFim.date();
        FLote = &FLoteAtual->Lote();
        FXML->Arquivo = FLote;
        FXMLUtilizado = false;
        // The counter lives in the catalogue, saved right after the run: a number is never given twice.
        TNFEParametro& ultimo = FParametros.GetParametro(u"NFENumeroUltimoLote"_s);
        // Blank or non-numeric text reads as 0, so numbering starts at 1; "41" gives 42.
        const qlonglong numero = ultimo.Valor.toString().trimmed().toLongLong() + 1;
        ultimo.Valor = numero;
        FLoteAtual->NumeroLote = QString::number(numero);
        LoteCriado();
        for (int i = FLoteAtual->IndicePrimeiraNF; i <= FLoteAtual->IndiceUltimaNF; ++i)
            NFs[i]->NFELote = FLoteAtual->NumeroLote;
        GerarInicioLote();
        for (int i = FLoteAtual->IndicePrimeiraNF; i <= FLoteAtual->IndiceUltimaNF; ++i) {
            GerarRPS(*NFs[i]);
            FLoteAtual->AtualizarTotais(*NFs[i]);
        }
        GerarFimLote();
        encerrarLote();
    }
}

// Only the first note is cancelled, so callers pass one at a time; an empty list still produces a
// batch, with nothing written by the note slot.
void TNFEBaseGeradorLote::GerarCancelamento(TListaNotasFiscais& NFs, TNFELotes& Lotes)
{
    FNFs = &NFs;
    FLotes = &Lotes;
    Lotes.TotalNFs = NFs.Count();
    Lotes.setLimitePorLote(1);
    FLoteAtual = &Lotes.ObterNovoLote();
    FLote = &FLoteAtual->Lote();
    FXML->Arquivo = FLote;
    FXMLUtilizado = false;
    if (NFs.Count() > 0)
        GerarCancelamentoNF(*NFs[0]);
    encerrarLote();
}

bool TNFEBaseGeradorLote::GerarRPS(TNFENotaFiscal& NF)
{
    FISSRetidoNaFonte = NF.Tomador().ReterISS;
    return FISSRetidoNaFonte;
}

void TNFEBaseGeradorLote::GerarCancelamentoNF(TNFENotaFiscal& NF)
{
    Q_UNUSED(NF);
    IniciarCancelamento();
}

QString TNFEBaseGeradorLote::DataHoraComOffset(const QDateTime& Local)
{
    const int horas = Local.offsetFromUtc() / 3600;
    // Always signed: an unsigned "03:00" is not a valid offset of a date-time.
    return Local.toString(u"yyyy-MM-dd'T'HH:mm:ss"_s) + (horas < 0 ? u'-' : u'+') +
           u"%1:00"_s.arg(qlonglong(std::abs(horas)), 2, 10, QChar(u'0'));
}

Currency TNFEBaseGeradorLote::ISSDaNota(Currency Total, Currency Aliquota)
{
    // The raw values carry Scale each, so dividing by its square leaves amount × rate, which is
    // already in cents: 10.10 at 5% is 50.5, rounded to 51 cents. The 128-bit product keeps large
    // totals from overflowing.
    const __int128 produto = __int128(Total.raw()) * Aliquota.raw();
    return Currency::fromCents(divRoundHalfAway(produto, __int128(Currency::Scale) * Currency::Scale));
}

QString TNFEBaseGeradorLote::DataHoraAtual() const { return DataHoraComOffset(QDateTime::currentDateTime()); }

QString TNFEBaseGeradorLote::FormatarValor(Currency Valor) const { return Valor.toString(2); }
QString TNFEBaseGeradorLote::FormatarAliquota(Currency Valor) const { return Valor.toString(4); }

bool TNFEBaseGeradorLote::DeveCalcularISS() const
{
    // Relies on GerarRPS having run for the current note; otherwise the withholding flag is still
    // the previous note's.
    return FISSRetidoNaFonte || !FParametros.GetParametro(u"NFESimplesNacional"_s).Valor.toBool();
}
