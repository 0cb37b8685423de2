/*
 * Writes the "|"-separated batch file for Taboão da Serra and Taubaté. The provider class checks
 * the settings and the notes; the generator then writes one record 10 at the start, a record 20
 * per note and a record 90 with the totals at the end. The order matters: GerarInicioLote reads
 * the service code and rate that each note's record repeats, and GerarRPS stores the ISS that the
 * closing record sums. DataAdesao is shared by the settings check and the opening record, so both
 * read the stored date alike.
 */
#include "nfse/providers/Generativa.h"

#include "data/ValidationError.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"

using namespace Qt::StringLiterals;

namespace {

// The NFETributacao value that makes the adhesion date necessary and has it written in record 10.
const QString tributacaoSimples = u"4"_s;

// Every field of a record is followed by "|", the last one too.
class TRegistroGenerativa
{
public:
    // Reserva only avoids reallocations; a longer line still grows past it.
    explicit TRegistroGenerativa(qsizetype Reserva) { m_linha.reserve(Reserva); }
    TRegistroGenerativa& operator<<(const QString& Campo)
    {
        m_linha += Campo;
        m_linha += u'|';
        return *this;
    }
    // Adds n empty fields. As each earlier field already ended with its own "|", "a" followed by
    // vazios(2) gives "a|||".
    TRegistroGenerativa& vazios(int n)
    {
        for (int i = 0; i < n; ++i)
            m_linha += u'|';
        return *this;
    }
    // Not const, so the finished line can be moved into the batch; the record is not used after
    // that.
    QString& linha() { return m_linha; }

private:
    QString m_linha;
};

QString dataGenerativa(const QDate& Data) { return Data.toString(u"dd/MM/yyyy"_s); }

// The taker keeps only the digits of its document, so the word "EXTERIOR" reaches us as the
// foreign flag the loader sets.
bool exterior(const TNFETomador& t)
{
    return t.Estrangeiro || t.CPF_CNPJ().compare(u"EXTERIOR"_s, Qt::CaseInsensitive) == 0;
}

} // namespace

// The setting may hold a date, a date with time, or text, and the typed values are taken as they
// are. Empty text gives a null date; text in neither known format gives an invalid one, which
// ValidarConfiguracao refuses when the date is needed.
QDate TNFEBaseExportacaoGenerativa::DataAdesao(const QVariant& Valor)
{
    if (Valor.metaType() == QMetaType::fromType<QDate>())
        return Valor.toDate();
    if (Valor.metaType() == QMetaType::fromType<QDateTime>())
        return Valor.toDateTime().date();
    const QString texto = Valor.toString().trimmed();
    if (texto.isEmpty())
        return {};
    // ISO is tried first, on ten characters only, so that a time after the date does no harm:
    // "2015-03-01T00:00:00" is read as "2015-03-01". Text such as "01/03/2015" fails there and is
    // read by the second format.
    QDate d = QDate::fromString(texto.left(10), Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(texto, u"dd/MM/yyyy"_s);
    return d;
}

void TNFEBaseExportacaoGenerativa::CriarParametros(TNFEParametroConfig& Parametros)
{
    TNFEBase::CriarParametros(Parametros);
    Parametros.CriarTipoTributacao();
    // Not required in general, because it matters for one kind of taxation only;
    // ValidarConfiguracao demands it in that case.
    Parametros.CriarDataAdesaoSimplesNacional().Requerido = false;
    Parametros.CriarCodigoServico();
}

// Each failed check adds its own error, so the user sees them all at once. A foreign taker is
// excused from the CPF/CNPJ check but not from the address ones.
void TNFEBaseExportacaoGenerativa::ValidarNotaFiscal(TNFENotaFiscal& NF)
{
    TNFEBase::ValidarNotaFiscal(NF);
    const TNFETomador& t = NF.Tomador();
    if (!t.IsPessoaFisica() && !t.IsPessoaJuridica() && !t.Estrangeiro)
        NF.AdicionarErro(u"CPF/CNPJ informado na nota fiscal é inválido."_s);
    if (t.Endereco().isEmpty())
        NF.AdicionarErro(u"Endereço é obrigatório."_s);
    if (t.EnderecoNro().isEmpty())
        NF.AdicionarErro(u"Número do endereço é obrigatório."_s);
    if (t.Cidade().isEmpty())
        NF.AdicionarErro(u"Cidade é obrigatória."_s);
    if (t.Bairro().isEmpty())
        NF.AdicionarErro(u"Bairro é obrigatório."_s);
    if (t.UF.isEmpty())
        NF.AdicionarErro(u"UF é campo obrigatório."_s);
}

// For other kinds of taxation the adhesion date is not looked at, so an old or malformed one does
// not block the configuration.
void TNFEBaseExportacaoGenerativa::ValidarConfiguracao(const TNFEParametroConfig& Parametros)
{
    TNFEBase::ValidarConfiguracao(Parametros);
    if (Parametros.GetParametro(u"NFETributacao"_s).Valor.toString().trimmed() != tributacaoSimples)
        return;
    // Day zero of the stored dates is 30/12/1899: only a later date is one.
    const QDate adesao = DataAdesao(Parametros.GetParametro(u"NFEDataAdesaoSimplesNacional"_s).Valor);
    if (!adesao.isValid() || adesao <= QDate(1899, 12, 30))
        throw EValidationError(u"É necessário informar %1 nas configurações da nota fiscal eletrônica."_s.arg(
            u"Data de Adesão Simples Nacional"_s));
}

TClasseGeradorLote TNFEBaseExportacaoGenerativa::ClasseGeradorLote() const
{
    return TClasseGeradorLote::De<TNFEGenerativaGeradorLote>();
}

// --- file writer ---

QString TNFEGenerativaGeradorLote::Valor(Currency Valor) { return Valor.toString(2, u','); }

// Reads the service code and rate once, for the record 20 lines that follow, then writes record
// 10. The adhesion date stays empty unless the taxation is "4", but its field is still written so
// that the rate after it keeps its position.
void TNFEGenerativaGeradorLote::GerarInicioLote()
{
    TNFEBaseGeradorLote::GerarInicioLote();
    FCodigoServico = FParametros.GetParametro(u"NFECodigoServico"_s).Valor.toString();
    FAliquota = FormatarAliquota(FPrestador.AliquotaISS);
    const QString tributacao = FParametros.GetParametro(u"NFETributacao"_s).Valor.toString();
    QString adesao;
    if (tributacao.trimmed() == tributacaoSimples)
        adesao = dataGenerativa(TNFEBaseExportacaoGenerativa::DataAdesao(
            FParametros.GetParametro(u"NFEDataAdesaoSimplesNacional"_s).Valor));
    TRegistroGenerativa r(96);
    r << u"10"_s << FPrestador.CPF_CNPJ() << dataGenerativa(FLoteAtual->DataInicio) << dataGenerativa(FLoteAtual->DataFim)
      << tributacao << adesao << FAliquota << u"1.00"_s;
    FLote->append(std::move(r.linha()));
}

// The importer gets no field names, only positions, so record 20 has 38 fields whether the taker
// is local or foreign. A field added or dropped in one branch has to be matched in the other.
bool TNFEGenerativaGeradorLote::GerarRPS(TNFENotaFiscal& NF)
{
    const bool retido = TNFEBaseGeradorLote::GerarRPS(NF);
    // The batch's ISS total adds what is stored here.
    NF.ValorISS = ISSDaNota(NF.ValorTotal, FPrestador.AliquotaISS);

    const TNFETomador& t = NF.Tomador();
    const bool fora = exterior(t);
    const QString total = FormatarValor(NF.ValorTotal);
    QString descricoes;
    // A "-" follows each description, the last one too: items "A" and "B" give "A-B-".
    for (const auto& item : NF.Items()) {
        descricoes += item->Descricao();
        descricoes += u'-';
    }
    TRegistroGenerativa r(512);
    // The number is filled with zeros to nine digits, so 123 becomes "000000123"; the series is
    // cut to three characters.
    r << u"20"_s << u"RPS"_s << u"%1"_s.arg(NF.NumeroNF, 9, 10, QChar(u'0')) << NF.SerieNF.left(3)
      << dataGenerativa(NF.DataEmissao.date()) << u"NAO"_s << FCodigoServico << descricoes << total;
    r.vazios(2);
    r << total << FAliquota << FormatarValor(NF.ValorISS);
    r.vazios(1);
    r << (fora ? u"EXTERIOR"_s : t.CPF_CNPJ()) << t.RazaoSocial().left(60);
    // Three empty fields stand in for the "RUA", street and number of the other branch.
    if (fora) {
        r.vazios(3);
    } else {
        r << u"RUA"_s << t.Endereco().left(60) << t.EnderecoNro().left(10);
    }
    r.vazios(1);
    r << (fora ? QString() : t.Bairro().left(60)) << (fora ? u"EXTERIOR"_s : t.Cidade().left(60))
      << (fora ? u"EX"_s : t.UF) << (fora ? QString() : t.CEP());
    r.vazios(1);
    r << t.InscricaoMunicipal().left(20);
    r.vazios(8);
    r << t.Email().left(120);
    r.vazios(2);
    FLote->append(std::move(r.linha()));
    return retido;
}

// Runs after the notes, since the ISS total depends on the values GerarRPS stored in them.
void TNFEGenerativaGeradorLote::GerarFimLote()
{
    TNFEBaseGeradorLote::GerarFimLote();
    // Both indexes are included, hence the + 1: notes 3 to 7 make 5, written as "00005".
    const int notas = FLoteAtual->IndiceUltimaNF - FLoteAtual->IndicePrimeiraNF + 1;
    TRegistroGenerativa r(64);
    r << u"90"_s << u"%1"_s.arg(notas, 5, 10, QChar(u'0')) << FormatarValor(FLoteAtual->ValorTotal())
      << FormatarValor(FLoteAtual->ValorTotalISS()) << FormatarValor(Currency()) << FormatarValor(Currency());
    FLote->append(std::move(r.linha()));
}

// --- cities ---

TNFETaboaoDaSerraFactory::TNFETaboaoDaSerraFactory()
{
    FNFEClass = Classe<TNFEBaseExportacaoGenerativa>();
    FFrameConfigClass = u"TFrameNFEGenerativaConfig"_s;
    FID = u"{58057DE2-CDB6-4448-A0FB-21C7978ACFCC}"_s;
    FNomeCidade = u"Taboão da Serra, SP"_s;
}

// Same provider and frame as Taboão da Serra; only the identifier and the city's name differ.
TNFETaubateFactory::TNFETaubateFactory()
{
    FNFEClass = Classe<TNFEBaseExportacaoGenerativa>();
    FFrameConfigClass = u"TFrameNFEGenerativaConfig"_s;
    FID = u"{77D871C6-2017-404F-8158-624B57A58AC1}"_s;
    FNomeCidade = u"Taubaté, SP"_s;
}
