/*
 * Downloads an XML export of reservations over HTTP, lists them and turns the chosen one into a
 * single product of a sale. DoConsultarVendas clears the old document, fetches and parses the new
 * one into FXML, and ListarReservas lists its entries by position. CarregarProdutos uses that
 * position to set FVenda, which all the import steps read. The reservation's tipo then decides the
 * product, the details filled in, how amounts spread over the passengers and how the card payment
 * is multiplied. Codes are translated by the tables at the top, and dates and times are read with
 * the shared FFormato.
 */
#include "suppliers/DmReserveIntegracao.h"

#include "data/QueryDataSet.h"
#include "data/StringHelperEx.h"
#include "data/ValidationError.h"
#include "nfse/WebServiceUtils.h"
#include "platform/Field.h"
#include "platform/HttpClient.h"
#include "platform/LogMask.h"
#include "registers/ProdutoConsts.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/TrechoAereoDataClient.h"
#include "shell/IdHTTPConfigurador.h"

#include <QUrl>

using namespace Qt::StringLiterals;
using namespace Reserve;

namespace {

// Percent-encodes the UTF-8 form of the text, so reserved characters cannot split a value of the
// query.
QByteArray codificado(const QString& Valor) { return QUrl::toPercentEncoding(Valor); }

// The PIN is inserted as given, so the caller has to encode it first; this also lets the log pass
// a mask in its place. Dates go without separators: 5 March 2024 becomes 20240305.
QByteArray endereco(const QString& URL, const QByteArray& PIN, const QDate& Inicio, const QDate& Fim)
{
    return URL.toUtf8() + "?PIN=" + PIN + "&INI=" + codificado(Inicio.toString(u"yyyyMMdd"_s)) + "&FIM=" +
           codificado(Fim.toString(u"yyyyMMdd"_s));
}

// Both pointers refer to string literals, which live as long as the program, so the tables own
// nothing.
struct TCodigo
{
    const char16_t* Codigo;
    const char16_t* Texto;
};

// Finds the code by an exact, case-sensitive comparison; a code that is not in the table gives an
// empty text. The array's size is deduced, so a table can grow without other changes.
template <size_t N>
QString traduzir(const TCodigo (&Tabela)[N], const QString& Codigo)
{
    for (const TCodigo& c : Tabela)
        if (Codigo == QStringView(c.Codigo))
            return QString::fromUtf16(c.Texto);
    return {};
}

const TCodigo kAcomodacoes[] = {{u"S", u"Single"}, {u"D", u"Duplo"}, {u"T", u"Triplo"}, {u"Q", u"Quádruplo"}};

// Kept apart from kAcomodacoes because the same letter differs between the two: D is Duplo there
// and Day Use here, S is Single there and Standard here.
const TCodigo kCategoriasQuarto[] = {
    {u"C", u"Cobertura"}, {u"D", u"Day Use"},      {u"A", u"Executiva"}, {u"F", u"Flat"},     {u"L", u"Luxo"},
    {u"S", u"Standard"},  {u"T", u"Studio"},       {u"I", u"Suite"},     {u"U", u"Superior"}, {u"1", u"1 Quarto"},
    {u"2", u"2 Quartos"}, {u"3", u"3 Quartos"},    {u"P", u"Presidencial"}, {u"X", u"Sup. Luxo"}, {u"E", u"Especial"},
    {u"J", u"Junior"},    {u"M", u"Master"}};

// Codes are compared whole, so a four-letter code such as ACAR needs its own entry and is not
// split into parts.
const TCodigo kCategoriasVeiculo[] = {{u"ACAR", u"Menor Preço"}, {u"QT", u"Qualquer Tipo"}, {u"EC", u"Subcompacto"},
                                      {u"CC", u"Compacto"},      {u"IC", u"Intermediário"}, {u"SC", u"Standard"},
                                      {u"FC", u"Sedan"},         {u"PC", u"Premium"},       {u"AWGN", u"Perua"},
                                      {u"AVAN", u"Van"}};

} // namespace

TDmReserveIntegracao::TDmReserveIntegracao(QObject* owner) : TDmBaseIntegracaoAereo(owner) {}

TDmReserveIntegracao::~TDmReserveIntegracao() = default;

QString TDmReserveIntegracao::TipoAcomodacao(const QString& Codigo) { return traduzir(kAcomodacoes, Codigo); }
QString TDmReserveIntegracao::CategoriaQuarto(const QString& Codigo) { return traduzir(kCategoriasQuarto, Codigo); }
QString TDmReserveIntegracao::CategoriaVeiculo(const QString& Codigo) { return traduzir(kCategoriasVeiculo, Codigo); }

// --- download -----------------------------------------------------------------------------------

QString TDmReserveIntegracao::PIN() const { return TStringHelperEx::JSONValue(DadosAdicionais, u"agency_pin"_s); }

// Builds the address with the real PIN, for the request itself; the log uses another one.
QByteArray TDmReserveIntegracao::EnderecoReservas(const QDate& Inicio, const QDate& Fim) const
{
    // Escaped, so that a PIN with "&" or "=" stays one value of the query.
    return endereco(URL, codificado(PIN()), Inicio, Fim);
}

QByteArray TDmReserveIntegracao::BaixarReservas(const QDate& Inicio, const QDate& Fim)
{
    // The address is parsed in strict mode, so malformed input is refused here instead of being
    // corrected silently.
    const QByteArray url = EnderecoReservas(Inicio, Fim);
    const QUrl u(QString::fromUtf8(url), QUrl::StrictMode);
    const QString esquema = u.scheme().toLower();
    // Checked before any connection is opened. The message quotes the configured URL and not the
    // built address, which contains the PIN.
    if (URL.isEmpty() || !u.isValid() || u.host().isEmpty() || (esquema != u"https"_s && esquema != u"http"_s))
        throw Exception(u"Endereço da exportação inválido: \"%1\"."_s.arg(URL));
    THttpClientConfig cfg;
    cfg.https = esquema == u"https"_s;
    cfg.host = u.host();
    // A port in the address wins; otherwise 443 for https and 80 for http.
    cfg.port = u.port(cfg.https ? 443 : 80);
    cfg.caFile = ArquivoAutoridades;
    TIdHTTPConfigurador::Configurar(cfg);
    THttpClient http(cfg);
    const THttpResponse r = http.GetUrl(url, {});
    // Anything outside 200 to 299 is a failure, including a redirect that reaches this point. At
    // most the first 500 bytes of the body go into the message, which keeps a long error page out
    // of it.
    if (r.status < 200 || r.status >= 300)
        throw Exception(u"HTTP %1: %2"_s.arg(r.status).arg(QString::fromUtf8(r.body.left(500))));
    // The address is built again with a mask in place of the PIN, so the log shows the period
    // asked for but not the PIN. Failed answers have already thrown and are not recorded here.
    RegistrarRetornoWebService(QString::fromUtf8(endereco(URL, TLogMask::Mask().toUtf8(), Inicio, Fim)) + u"\r\n"_s +
                               QString::fromUtf8(r.body));
    return r.body;
}

void TDmReserveIntegracao::ConsultarWebService(const QDate& Inicio, const QDate& Fim)
{
    TWebServiceUtils::ProtegerChamadaWS([&] {
        const QByteArray resposta = BaixarReservas(Inicio, Fim);
        try {
            // Parsed inside the protected call, so a broken document is reported in the same way
            // as a failed download. FXML is assigned after the parse has succeeded.
            FXML = std::make_unique<TReserveExportacao>(resposta);
        } catch (const EValidationError& e) {
            // An answer that is no XML is a failure of the call, not a refusal of the user's input.
            throw Exception(e.message());
        }
    });
}

// --- listing ------------------------------------------------------------------------------------

void TDmReserveIntegracao::DoConsultarVendas(const QDateTime& DataInicio, const QDateTime& DataFim)
{
    TDmBaseIntegracaoAereo::DoConsultarVendas(DataInicio, DataFim);
    // The list and the chosen reservation came from the old document, so they are let go before
    // it. If the download then fails, nothing of the previous query remains to be imported.
    FVendas = TXMLReservasType();
    FVenda = TXMLReservaType();
    FXML.reset();
    ConsultarWebService(DataInicio.date(), DataFim.date());
    ListarReservas();
}

void TDmReserveIntegracao::ListarReservas()
{
    // FXML is set by now, since a failed query leaves DoConsultarVendas by an exception before
    // this call.
    FVendas = FXML->ObterReservas();
    for (int i = 0; i < FVendas.Count(); ++i) {
        const TXMLInfoType info = FVendas.Items(i).info();
        const QDate data = LerData(info.dataemissao(), FFormato);
        // The position i is what CarregarProdutos reads back from VendasXmlIndex to find the
        // reservation. The order number becomes the document, and the issue date is listed at
        // midnight.
        AdicionarVenda(i, QString::number(info.pedido()), QDateTime(data, QTime(0, 0)), NomePassageiros(i));
    }
}

// Gives the first passenger's name and the count of the others, so four passengers show as the
// first name and " +3"; without passengers the text is empty.
QString TDmReserveIntegracao::NomePassageiros(int Indice) const
{
    const TXMLPaxsType paxs = FVendas.Items(Indice).paxs();
    const int n = paxs.Count();
    if (n == 0)
        return {};
    QString r = paxs.Items(0).nome();
    if (n > 1)
        r += u" +"_s + QString::number(n - 1);
    return r;
}

// --- import -------------------------------------------------------------------------------------

void TDmReserveIntegracao::CarregarProdutos()
{
    TDmBaseIntegracaoAereo::CarregarProdutos();
    // FVenda must be set before DefinirProduto, which reads its tipo, and before the import steps
    // that follow.
    FVenda = FVendas.Items(VendasXmlIndex->AsInteger());
    DefinirProduto();
}

// The numbers are the same as in the switch of DoImportar; a new tipo has to be added to both, or
// the product and its details would not match.
void TDmReserveIntegracao::DefinirProduto()
{
    switch (FVenda.info().tipo()) {
    case 1: FProduto = QString::fromLatin1(ProdutoConsts::PassagemAerea); break;
    case 2: FProduto = QString::fromLatin1(ProdutoConsts::Hotel); break;
    case 3: FProduto = QString::fromLatin1(ProdutoConsts::LocacaoVeiculo); break;
    case 4: FProduto = QString::fromLatin1(ProdutoConsts::SeguroViagem); break;
    case 5: FProduto = QString::fromLatin1(ProdutoConsts::Transporte); break;
    default: break;
    }
}

QString TDmReserveIntegracao::ObterProdutoID() { return FProduto; }

// A reservation yields one product, so there is never a next one to ask for.
bool TDmReserveIntegracao::FimProdutos() { return true; }

void TDmReserveIntegracao::DoImportar()
{
    // The order number listed as the document, not a field read from the reservation; the product
    // steps write it to DOCUMENTO.
    FLocalizador = VendasDocumento->AsString();
    PreencherDadosProduto();
    switch (FVenda.info().tipo()) {
    case 1: ImportarAereo(); break;
    case 2: ImportarHotel(); break;
    case 3: ImportarCarro(); break;
    case 4: ImportarSeguro(); break;
    case 5: ImportarRodoviario(); break;
    default: break;
    }
    // Hotels go apart because their amounts count per quantidade and sit on the first guest,
    // whereas the other types repeat the amounts for each passenger. Both run after the product's
    // own fields are filled.
    if (FVenda.info().tipo() == 2)
        ImportarPassageirosHotel();
    else
        ImportarPassageiros();
}

void TDmReserveIntegracao::PreencherDadosProduto()
{
    TQueryDataSet& linhas = *Venda->cdsVendasProdutos;
    // Only a row in browse state needs Edit; one being inserted keeps its state and pending
    // values.
    if (linhas.State() == TDataSetState::dsBrowse)
        linhas.Edit();
    if (!VendasData->IsNull())
        CampoProduto("DATA_EMISSAO").setAsDate(VendasData->AsDate());
    CampoProduto("DOCUMENTO").setAsString(FLocalizador);
    CampoProduto("OBSERVACOES").setAsString(MontarObservacoes(FVenda.info()));
}

// Joins the filled texts in this fixed order, each followed by a line break, the last one
// included. Empty ones leave no blank line: with two of the fourteen filled the result has two
// lines.
QString TDmReserveIntegracao::MontarObservacoes(const TXMLInfoType& Info)
{
    QString r;
    for (const QString& t : {Info.solicitante(), Info.codemissor(), Info.emissor(), Info.obs(), Info.codreserva(),
                             Info.obsemissor(), Info.atividade(), Info.motivo(), Info.projeto(), Info.origempedido(),
                             Info.depto(), Info.matricularesp(), Info.nomeorgaogoverno(), Info.requisicaoorgaogoverno()})
        if (!t.isEmpty())
            r += t + u"\r\n"_s;
    return r;
}

// Removes the airline code from the flight text, so XX1234 with the code XX gives 1234, which
// ImportarAereo then reads as an integer. A reservation with nothing left after that is refused
// with a message to the user.
QString TDmReserveIntegracao::ObterNumeroVoo(const TXMLAereoType& Aereo)
{
    QString voo = Aereo.voo();
    const QString cia = Aereo.codcia();
    if (!cia.isEmpty())
        voo.remove(cia, Qt::CaseSensitive);
    if (voo.isEmpty())
        throw EValidationError(u"Essa reserva não possui um número de voo. Por favor verifique no portal e tente novamente."_s);
    return voo;
}

void TDmReserveIntegracao::ImportarAereo()
{
    const TXMLAereosType aereos = FVenda.aereos();
    TQueryDataSet& trechos = *Venda->TrechoAereo()->cds;
    for (int i = 0; i < aereos.Count(); ++i) {
        const TXMLAereoType a = aereos.Items(i);
        // The product carries the airline of the first leg, while each leg keeps its own.
        if (i == 0) {
            CampoProduto("CODIGO_CIA_AEREA").setAsString(a.codcia());
            CampoProduto("DOCUMENTO").setAsString(FLocalizador);
        }
        trechos.Append();
        trechos.FieldByName(u"CODIGO_CIA_AEREA"_s).setAsString(a.codcia());
        trechos.FieldByName(u"VOO_NUMERO"_s).setAsInteger(LerInteiro(ObterNumeroVoo(a)));
        trechos.FieldByName(u"ORIGEM"_s).setAsString(a.codorigem());
        trechos.FieldByName(u"DESTINO"_s).setAsString(a.coddestino());
        trechos.FieldByName(u"CLASSE"_s).setAsString(a.classe());
        // A departure is written only when both date and time came; with one of them missing the
        // field stays empty rather than holding half a value. The arrival below follows the same
        // rule.
        if (!a.datainicial().isEmpty() && !a.horainicial().isEmpty())
            trechos.FieldByName(u"SAIDA"_s).setAsDateTime(QDateTime(LerData(a.datainicial(), FFormato), LerHora(a.horainicial(), FFormato)));
        if (!a.datafinal().isEmpty() && !a.horafinal().isEmpty())
            trechos.FieldByName(u"CHEGADA"_s).setAsDateTime(QDateTime(LerData(a.datafinal(), FFormato), LerHora(a.horafinal(), FFormato)));
        trechos.Post();
    }
    TQueryDataSet& linhas = *Venda->cdsVendasProdutos;
    // The product row may have left edit state while the legs were posted, so it is reopened
    // before PreencherDestino.
    if (linhas.State() == TDataSetState::dsBrowse)
        linhas.Edit();
    PreencherDestino();
}

// The part common to hotel, car, insurance and road transport. Unlike a flight's legs, date and
// time have separate fields here, so each is written on its own when present and left alone when
// empty.
void TDmReserveIntegracao::ImportarServico(const TXMLServicoType& Servico)
{
    DefinirFornecedorIntegracao(Servico.codcia());
    if (!Servico.datainicial().isEmpty())
        CampoProduto("DATA_INICIO").setAsDate(LerData(Servico.datainicial(), FFormato));
    if (!Servico.datafinal().isEmpty())
        CampoProduto("DATA_FIM").setAsDate(LerData(Servico.datafinal(), FFormato));
    if (!Servico.horainicial().isEmpty())
        CampoProduto("HORA_INICIO").setAsTime(LerHora(Servico.horainicial(), FFormato));
    if (!Servico.horafinal().isEmpty())
        CampoProduto("HORA_FIM").setAsTime(LerHora(Servico.horafinal(), FFormato));
}

void TDmReserveIntegracao::ImportarHotel()
{
    const TXMLHotelType h = FVenda.terrestres().hotel();
    ImportarServico(h);
    // The two codes use different tables, and a code unknown to its table writes an empty text to
    // the field.
    CampoProduto("TIPO_ACOMODACAO").setAsString(TipoAcomodacao(h.acomodacao()));
    CampoProduto("CATEGORIA_QUARTO").setAsString(CategoriaQuarto(h.tiposervico()));
    CampoProduto("DESCRICAO").setAsString(h.nomecia());
}

void TDmReserveIntegracao::ImportarCarro()
{
    const TXMLCarroType c = FVenda.terrestres().carro();
    ImportarServico(c);
    // The vehicle code is translated whole; the company's name serves as the description, as for a
    // hotel.
    CampoProduto("CATEGORIA_VEICULO").setAsString(CategoriaVeiculo(c.veiculo()));
    CampoProduto("LOCAL_DEVOLUCAO").setAsString(c.localretorno());
    CampoProduto("DESCRICAO").setAsString(c.nomecia());
}

void TDmReserveIntegracao::ImportarSeguro()
{
    const TXMLSeguroType s = FVenda.terrestres().seguro();
    ImportarServico(s);
    CampoProduto("DESCRICAO").setAsString(s.nomecia());
    const QString ni = s.ni();
    if (ni == u"N"_s)
        CampoProduto("DESTINO").setAsString(u"Nacional"_s);
    else if (ni == u"I"_s)
        CampoProduto("DESTINO").setAsString(u"Internacional"_s);
}

void TDmReserveIntegracao::ImportarRodoviario()
{
    const TXMLRodoviarioType r = FVenda.terrestres().rodoviario();
    ImportarServico(r);
    // The company and the plan share the description, on two lines.
    CampoProduto("DESCRICAO").setAsString(r.nomecia() + u"\r\n"_s + r.plano());
}

// Prefers the full name and falls back to the short one, so the ticket name is empty only when
// both are. The listing uses the short name directly.
QString TDmReserveIntegracao::NomePassageiro(const TXMLPaxType& Pax)
{
    const QString completo = Pax.nomecompleto();
    return completo.isEmpty() ? Pax.nome() : completo;
}

// Appends the row and fills in the person, ticket and cost centre, but does not post it. The
// caller still writes its amounts and must call Post, or the row stays open.
void TDmReserveIntegracao::AdicionarPassageiro(const TXMLPaxType& Pax)
{
    TQueryDataSet& passageiros = *Passageiro()->cds;
    passageiros.Append();
    DefinirPassageiroIntegracao(QString::number(Pax.idpax()));
    passageiros.FieldByName(u"NOME_EMISSAO"_s).setAsString(NomePassageiro(Pax));
    passageiros.FieldByName(u"DOCUMENTO"_s).setAsString(Pax.bilhetes().bilhete().numero());
    passageiros.FieldByName(u"CENTRO_CUSTO"_s).setAsString(FVenda.info().ccusto());
}

void TDmReserveIntegracao::ImportarPassageiros()
{
    const TXMLPaxsType paxs = FVenda.paxs();
    // Besides having nothing to import, an empty list would make the fee below a division by zero.
    if (paxs.Count() == 0)
        return;
    const TXMLInfoType info = FVenda.info();
    const Currency tarifa = Valor(info.tarifa()), taxas = Valor(info.taxas()), multa = Valor(info.multa()),
                   taxaServico = Valor(info.taxaservico());
    // Split evenly and rounded to 4 decimals, ties to the even digit: a fee of 100.00 for 3
    // passengers is 33.3333 on each row.
    const Currency fee = Valor(info.fee()).divTiesToEven(int64_t(paxs.Count())).roundTiesToEven(4);
    TQueryDataSet& passageiros = *Passageiro()->cds;
    for (int i = 0; i < paxs.Count(); ++i) {
        AdicionarPassageiro(paxs.Items(i));
        // Fare, taxes, penalty and service charge are taken as amounts per passenger and written
        // in full on each row: a fare of 400.00 with 2 passengers gives 400.00 twice.
        passageiros.FieldByName(u"VALOR"_s).setAsCurrency(tarifa);
        passageiros.FieldByName(u"TAXA1"_s).setAsCurrency(taxas);
        passageiros.FieldByName(u"TAXA2"_s).setAsCurrency(multa);
        passageiros.FieldByName(u"TAXA_RAV"_s).setAsCurrency(taxaServico);
        passageiros.FieldByName(u"FEE_AGENCIA"_s).setAsCurrency(fee);
        passageiros.Post();
    }
}

void TDmReserveIntegracao::ImportarPassageirosHotel()
{
    // The amounts are per unit of quantidade: a rate of 200.00 with a quantity of 3 gives 600.00.
    // The result goes on the first guest alone, so that further guests do not multiply the price.
    const int64_t q = FVenda.terrestres().hotel().quantidade();
    const TXMLPaxsType paxs = FVenda.paxs();
    const TXMLInfoType info = FVenda.info();
    TQueryDataSet& passageiros = *Passageiro()->cds;
    for (int i = 0; i < paxs.Count(); ++i) {
        AdicionarPassageiro(paxs.Items(i));
        if (i == 0) {
            passageiros.FieldByName(u"VALOR"_s).setAsCurrency(Valor(info.tarifa()) * q);
            passageiros.FieldByName(u"TAXA1"_s).setAsCurrency(Valor(info.taxas()) * q);
            passageiros.FieldByName(u"TAXA2"_s).setAsCurrency(Valor(info.multa()) * q);
            passageiros.FieldByName(u"TAXA_RAV"_s).setAsCurrency(Valor(info.taxaservico()) * q);
            passageiros.FieldByName(u"FEE_AGENCIA"_s).setAsCurrency(Valor(info.fee()) * q);
        }
        passageiros.Post();
    }
}

void TDmReserveIntegracao::VincularFornecedorRepresentante()
{
    TDmBaseIntegracaoAereo::VincularFornecedorRepresentante();
    // Runs after the base so that PessoaID is the representative that stays, whatever the base has
    // linked.
    CampoProduto("REPRESENTANTE_ID").setAsString(PessoaID);
}

void TDmReserveIntegracao::DefinirComissao()
{
    // The base goes first, and the amount from the reservation then takes the place of any
    // commission it has set.
    TDmBaseIntegracaoAereo::DefinirComissao();
    // Read like every other amount: a commission with a thousands separator is no zero.
    CampoProduto("VALOR_COMISSAO").setAsCurrency(Valor(FVenda.info().comissao()));
}

// Adds up the amounts for one passenger or one unit of a hotel's quantity; ImportarPagamentos does
// the multiplying. The commission is not part of the sum.
Currency TDmReserveIntegracao::ValorTotal() const
{
    const TXMLInfoType info = FVenda.info();
    return Valor(info.tarifa()) + Valor(info.taxas()) + Valor(info.multa()) + Valor(info.taxaservico()) + Valor(info.fee());
}

void TDmReserveIntegracao::ImportarPagamentos()
{
    TDmBaseIntegracaoAereo::ImportarPagamentos();
    const QString forma = FVenda.info().formapgto();
    // Other forms of payment add nothing beyond what the base has done.
    if (forma != u"4"_s && forma != u"5"_s && forma != u"7"_s)
        return;
    // Follows the way the amounts were imported: by quantity for a hotel, by passengers otherwise.
    // A hotel total of 250.00 with a quantity of 2 is paid as 500.00, however many guests there
    // are.
    const int64_t quantidade = FVenda.info().tipo() == 2 ? FVenda.terrestres().hotel().quantidade() : FVenda.paxs().Count();
    const Currency valor = ValorTotal() * quantidade;
    // A zero total, as with no passengers, creates no payment. The payment goes in as one
    // instalment, with the authorization but no card number.
    if (valor > Currency())
        AdicionarPagamentoCartaoFornecedor(FVenda.info().autorizacaocartao(), QString(), valor, 1, TPagamentoReferente::prValorProduto);
}
