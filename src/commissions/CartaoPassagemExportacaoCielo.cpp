/*
 * Turns the rows of the card dataset into an XML document held as lines in FArquivo, which
 * ConteudoArquivo later encodes to bytes. GerarRegistros first loads the air segments into
 * FTrechos, through the CarregarTrechos callback or from the server, then writes one reservation
 * per row. AdicionarReserva nests passenger, card, tax and segments inside the ticket and puts the
 * additional codes after it. Attribute values pass through elementoCielo, and so through
 * EscaparAtributo, which is what lets the final Latin-1 conversion keep their characters. FTrechos
 * lives only during GerarRegistros.
 */
#include "commissions/CartaoPassagemExportacaoCielo.h"

#include "commissions/DmCartaoPassagemCielo.h"
#include "data/DataSetIterator.h"
#include "data/IDataSetIterator.h"
#include "data/QueryDataSet.h"
#include "platform/Currency.h"
#include "platform/Field.h"
#include "data/StringUtils.h"
#include "sales/TrechoAereoDataClient.h"

#include <QScopeGuard>

#include <initializer_list>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using TAtributos = std::initializer_list<std::pair<const char*, QString>>;

// One element on its own line: name="value" pairs in the given order; an empty element ends with
// " />".
QString elementoCielo(const char* Nome, TAtributos Atributos, bool Vazio)
{
    // An empty value still yields its attribute, so {"pcc", {}} comes out as pcc="". Names are
    // written as they are and must be plain ASCII; only values are escaped.
    QString linha = u'<' + QLatin1StringView(Nome);
    for (const auto& [nome, valor] : Atributos) {
        linha += u' ';
        linha += QLatin1StringView(nome);
        linha += u"=\""_s;
        linha += TCartaoPassagemExportacaoCielo::EscaparAtributo(valor);
        linha += u'"';
    }
    linha += Vazio ? u" />"_s : u">"_s;
    return linha;
}

QString dataCielo(const QDate& Data)
{
    // An invalid date gives an empty text, and with it an empty attribute, instead of a made-up
    // day.
    return Data.isValid() ? Data.toString(u"yyyy-MM-dd"_s) : QString();
}

QString dataCielo(const TField& Campo)
{
    return Campo.IsNull() ? QString() : dataCielo(Campo.AsDateTime().date());
}

QString horaCielo(const TField& Campo)
{
    // Hours and minutes are parted by a full stop, not a colon: five past two in the afternoon is
    // 14.05.
    return Campo.IsNull() ? QString() : Campo.AsDateTime().time().toString(u"hh.mm"_s);
}

// Rounded to four decimals on reading, written with two and a full stop.
QString valorCielo(const TField& Campo)
{
    return Campo.AsCurrency().toString(2, u'.');
}

QString codigoCartaoCielo(const QString& Operadora)
{
    // The comparison is exact, case included. An operator other than these two gets an empty code,
    // and its reservation is still written.
    if (Operadora == u"MasterCard")
        return u"MA"_s;
    if (Operadora == u"Visa")
        return u"VI"_s;
    return {};
}

} // namespace

TCartaoPassagemExportacaoCielo::TCartaoPassagemExportacaoCielo(TDmBaseCartaoPassagem* DataModule)
    : TBaseCartaoPassagemExportacao(DataModule)
{
    // Guards the unchecked cast in Dados(), in debug builds.
    Q_ASSERT(qobject_cast<TDmCartaoPassagemCielo*>(DataModule));
}

TCartaoPassagemExportacaoCielo::~TCartaoPassagemExportacaoCielo() = default;

TDmCartaoPassagemCielo& TCartaoPassagemExportacaoCielo::Dados() const
{
    return static_cast<TDmCartaoPassagemCielo&>(*FDM);
}

QString TCartaoPassagemExportacaoCielo::ObterExtensaoArquivo() const
{
    return u".xml"_s;
}

QByteArray TCartaoPassagemExportacaoCielo::ConteudoArquivo() const
{
    // Each line, the last one too, ends with CR LF, whatever the platform.
    QByteArray bytes;
    for (const QString& linha : FArquivo) {
        // Every character past ISO-8859-1 went out as a reference already.
        bytes += linha.toLatin1();
        bytes += "\r\n";
    }
    return bytes;
}

QString TCartaoPassagemExportacaoCielo::NomePassageiro(const QString& Passageiro)
{
    const QStringList palavras =
        TStringUtils::RemoverAcentos(Passageiro).toUpper().split(u' ', Qt::SkipEmptyParts);
    // Only the first and last words are kept: "José da Silva" becomes SILVA/JOSE. A blank name has
    // no words, and value(0) then returns an empty text where an index would fail.
    if (palavras.size() < 2)
        return palavras.value(0);
    return palavras.last() + u'/' + palavras.first();
}

QString TCartaoPassagemExportacaoCielo::EscaparAtributo(const QString& Valor)
{
    QString texto;
    texto.reserve(Valor.size());
    // Runs by index because a character beyond the basic plane takes two UTF-16 units, and the
    // second has to be skipped once it is used.
    for (qsizetype i = 0; i < Valor.size(); ++i) {
        const QChar c = Valor[i];
        switch (c.unicode()) {
        case u'&': texto += u"&amp;"_s; continue;
        case u'<': texto += u"&lt;"_s; continue;
        case u'>': texto += u"&gt;"_s; continue;
        case u'"': texto += u"&quot;"_s; continue;
        default: break;
        }
        // Up to 0xFF the code is the same in ISO-8859-1, so é stays as it is, while the euro sign,
        // U+20AC, becomes &#8364;.
        if (c.unicode() <= 0xFF) {
            texto += c;
            continue;
        }
        char32_t codigo = c.unicode();
        // Joins a surrogate pair into one code point, so U+1F600 gives the single reference
        // &#128512; and not two halves. The increment consumes the low half.
        if (c.isHighSurrogate() && i + 1 < Valor.size() && Valor[i + 1].isLowSurrogate())
            codigo = QChar::surrogateToUcs4(c, Valor[++i]);
        texto += u"&#"_s + QString::number(uint(codigo)) + u';';
    }
    return texto;
}

bool TCartaoPassagemExportacaoCielo::CampoObrigatorio(const TField& Campo) const
{
    // Matches the field object itself, so a field of the same name in another dataset does not
    // count.
    const TDmCartaoPassagemCielo& d = Dados();
    for (const TField* f : {d.CODIGO_CIA_AEREA, d.LOCALIZADOR, d.BILHETE, d.VENCIMENTO, d.TARIFA, d.DESTINO,
                            d.PASSAGEIRO, d.OPERADORA_CARTAO, d.NUMERO_CARTAO, d.NUMERO_AUTORIZACAO,
                            d.VALOR_TRANSACAO, d.TAXA_EMBARQUE, d.DATA_VENDA})
        if (f == &Campo)
            return true;
    return false;
}

void TCartaoPassagemExportacaoCielo::GerarRegistros()
{
    TQueryDataSet& ds = *Dados().cdsCielo;
    // Set up before FTrechos exists, hence the null test: it also runs when creating or loading
    // the segments throws.
    const auto liberar = qScopeGuard([this, &ds] {
        // The segments dataset belongs to FTrechos, so it must leave the details of ds before
        // reset() destroys it; otherwise ds would keep a pointer to a dead object. A callback may
        // not have linked it at all, which IsDetalhe tells.
        if (FTrechos && FTrechos->cds->IsDetalhe())
            ds.RemoveDetail(FTrechos->cds);
        FTrechos.reset();
    });
    // A new module for each run, so segments of an earlier generation cannot mix with these.
    FTrechos = std::make_unique<TDmTrechoAereoClient>();
    if (CarregarTrechos)
        CarregarTrechos(*FTrechos);
    else
        CarregarTrechosServidor();

    FArquivo << u"<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>"_s;
    FArquivo << elementoCielo("reservationlist",
                              {{"xmlns:xsi", u"http://www.w3.org/1999/XMLSchema-instance"_s},
                               {"xsi:noNamespaceSchemaLocation", u"Visanet Back-Office v3.xsd"_s}},
                              false);
    // AdicionarReserva reads the fields of the current row, so it depends on this iterator to move
    // ds and takes no argument.
    const auto it = IterateDataSet(ds);
    while (it->Next())
        AdicionarReserva();
    FArquivo << u"</reservationlist>"_s;
}

void TCartaoPassagemExportacaoCielo::CarregarTrechosServidor()
{
    TQueryDataSet& ds = *Dados().cdsCielo;
    TQueryDataSet& trechos = *FTrechos->cds;
    // Puts the segments in departure order, which AdicionarTagsSegment relies on when it numbers
    // them as they come. The index is set on this path only, so a callback has to see to the order
    // itself.
    trechos.setIndexFieldNames(u"SAIDA"_s);
    // The link has to exist before the fetch, which loads the details attached to ds.
    ds.AddDetail(&trechos);
    ds.FetchAllDetails(false);
}

void TCartaoPassagemExportacaoCielo::AdicionarReserva()
{
    const TDmCartaoPassagemCielo& d = Dados();
    const QString cia = d.CODIGO_CIA_AEREA->AsString().trimmed();
    FArquivo << elementoCielo("reservation",
                              {{"gds", u"GS"_s},
                               {"pcc", {}},
                               {"recloc", {}},
                               {"agencycontrol", {}},
                               {"extid", cia},
                               {"extrecloc", d.LOCALIZADOR->AsString()}},
                              false);
    // Left open: passenger, card, tax and segments are its children, and the closing tag follows
    // the last segment. The sale date serves both as issue date here and as authorization date in
    // the card element. Only the exact text "Internacional" gives trip type I; anything else gives
    // D.
    FArquivo << elementoCielo("ticket",
                              {{"number", d.BILHETE->AsString()},
                               {"issuedate", dataCielo(*d.DATA_VENDA)},
                               {"currency", u"BRL"_s},
                               {"ticketamount", valorCielo(*d.TARIFA)},
                               {"altcurrency", {}},
                               {"altamount", {}},
                               {"transactiontype", u"N"_s},
                               {"triptype", d.DESTINO->AsString() == u"Internacional" ? u"I"_s : u"D"_s}},
                              false);
    FArquivo << elementoCielo("passenger", {{"name", NomePassageiro(d.PASSAGEIRO->AsString())}}, true);
    FArquivo << elementoCielo("creditcard",
                              {{"code", codigoCartaoCielo(d.OPERADORA_CARTAO->AsString())},
                               {"number", d.NUMERO_CARTAO->AsString()},
                               {"isverifiedonline", {}},
                               {"exp", {}},
                               {"auth", d.NUMERO_AUTORIZACAO->AsString()},
                               {"authdate", dataCielo(*d.DATA_VENDA)},
                               {"currency", u"BRL"_s},
                               {"amount", valorCielo(*d.VALOR_TRANSACAO)},
                               {"altcurrency", {}},
                               {"altamount", {}}},
                              true);
    FArquivo << elementoCielo("tax",
                              {{"code", u"XT"_s},
                               {"currency", u"BRL"_s},
                               {"amount", valorCielo(*d.TAXA_EMBARQUE)},
                               {"altcurrency", {}},
                               {"altamount", {}}},
                              true);
    AdicionarTagsSegment();
    FArquivo << u"</ticket>"_s;
    // These go after the closed ticket but inside the reservation, in this order. ChargedAmount
    // repeats the amount of the card element, the discount is a fixed 0.00 and FreeText is written
    // empty.
    const std::pair<const char*, QString> mis[] = {
        {"CostCenter", d.CENTRO_CUSTO->AsString()},
        {"ServiceOrder", d.VENDA_NUMERO->AsString()},
        {"AgencyControl", d.NUMERO_EXTERNO->AsString()},
        {"CompanyAuthorization", d.NOME_APROVADOR->AsString()},
        {"DiscountAmount", u"0.00"_s},
        {"ChargedAmount", valorCielo(*d.VALOR_TRANSACAO)},
        {"FreeText", {}},
    };
    for (const auto& [codigo, valor] : mis)
        FArquivo << elementoCielo("mis", {{"code", QString::fromLatin1(codigo)}, {"value", valor}}, true);
    FArquivo << u"</reservation>"_s;
}

void TCartaoPassagemExportacaoCielo::AdicionarTagsSegment()
{
    const TDmCartaoPassagemCielo& d = Dados();
    TDmTrechoAereoClient& t = *FTrechos;
    TQueryDataSet& trechos = *t.cds;
    // FTrechos holds the segments of all rows together, so they are narrowed to the product line
    // of the current reservation. The filter is replaced at the next row.
    trechos.FilterByList(t.VENDAS_PRODUTOS_ID, {d.VENDAS_PRODUTOS_ID->AsString()});
    const QString cia = d.CODIGO_CIA_AEREA->AsString().trimmed();
    // Numbering starts again at 1 for each reservation, and a row without segments writes no
    // element. The carrier code is the reservation's, the same on each segment.
    int numero = 0;
    for (trechos.First(); !trechos.Eof(); trechos.Next())
        FArquivo << elementoCielo("segment",
                                  {{"number", QString::number(++numero)},
                                   {"carriercode", cia},
                                   {"departurecitycode", t.ORIGEM->AsString()},
                                   {"destinationcitycode", t.DESTINO->AsString()},
                                   {"departuredate", dataCielo(*t.SAIDA)},
                                   {"departuretime", horaCielo(*t.SAIDA)},
                                   {"arrivaldate", dataCielo(*t.CHEGADA)},
                                   {"arrivaltime", horaCielo(*t.CHEGADA)},
                                   {"class", t.CLASSE->AsString().trimmed()}},
                                  true);
}
