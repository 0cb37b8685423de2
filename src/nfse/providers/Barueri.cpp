/*
 * Builds the fixed-width RPS file for the city of Barueri and checks the notes that go into it.
 * ValidarNotaFiscal refuses what the layout can't carry; the batch writer then adds a header line,
 * a detail line per note and a trailer to FLote, in that order, since the details use the activity
 * code read with the header and the trailer counts the lines before it. The country table serves
 * both steps: the lookup that refuses an unknown country also fills the detail line. The city's
 * answer goes through TNFEBarueriRetorno.
 */
#include "nfse/providers/Barueri.h"

#include "nfse/MontadorLinhaRPSTXT.h"
#include "nfse/NFEArquivoTexto.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"
#include "nfse/NFEValidacao.h"
#include "nfse/providers/BarueriRetorno.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// The city's own limit: "000" + seven digits fill the ten positions of the RPS number.
constexpr int barueriDigitosRPS = 7;

struct TPaisBarueri
{
    const char16_t* SISBACEN;
    const char16_t* Cidade;
};

// Pairs of SISBACEN code and the city's own code. Their order doesn't matter, as barueriPaises
// loads them into a hash. The codes are text because their leading zeros count: "0132" gives
// "002".
const TPaisBarueri paisesBarueri[] = {
    {u"0132", u"002"}, {u"7560", u"003"}, {u"0175", u"004"}, {u"0230", u"005"}, {u"0370", u"006"}, {u"0400", u"007"},
    {u"0418", u"008"}, {u"0434", u"009"}, {u"0477", u"010"}, {u"0531", u"011"}, {u"0590", u"012"}, {u"0639", u"013"},
    {u"0647", u"014"}, {u"0655", u"015"}, {u"0698", u"016"}, {u"0728", u"017"}, {u"0736", u"018"}, {u"0779", u"019"},
    {u"0809", u"020"}, {u"0817", u"021"}, {u"0833", u"022"}, {u"0850", u"023"}, {u"0876", u"024"}, {u"0884", u"025"},
    {u"2291", u"026"}, {u"0906", u"027"}, {u"0973", u"028"}, {u"0981", u"029"}, {u"1015", u"030"}, {u"1058", u"001"},
    {u"1082", u"031"}, {u"1112", u"032"}, {u"0310", u"033"}, {u"1155", u"034"}, {u"1198", u"035"}, {u"1279", u"036"},
    {u"1457", u"037"}, {u"1414", u"038"}, {u"1490", u"039"}, {u"1504", u"116"}, {u"1511", u"040"}, {u"1546", u"041"},
    {u"1376", u"042"}, {u"1538", u"043"}, {u"7889", u"044"}, {u"1589", u"045"}, {u"1600", u"046"}, {u"1635", u"047"},
    {u"5118", u"048"}, {u"7412", u"049"}, {u"1651", u"050"}, {u"1694", u"051"}, {u"1732", u"052"}, {u"8885", u"054"},
    {u"1775", u"053"}, {u"1830", u"055"}, {u"1872", u"056"}, {u"1902", u"057"}, {u"1937", u"058"}, {u"1961", u"059"},
    {u"1988", u"060"}, {u"1953", u"061"}, {u"1996", u"062"}, {u"2321", u"064"}, {u"7838", u"065"}, {u"2356", u"066"},
    {u"2402", u"067"}, {u"6874", u"068"}, {u"2445", u"069"}, {u"2399", u"070"}, {u"2437", u"071"}, {u"2470", u"072"},
    {u"2461", u"073"}, {u"2453", u"074"}, {u"2496", u"075"}, {u"2518", u"076"}, {u"2534", u"077"}, {u"2550", u"078"},
    {u"2593", u"079"}, {u"8702", u"080"}, {u"2674", u"081"}, {u"2712", u"082"}, {u"1619", u"083"}, {u"2755", u"084"},
    {u"2810", u"085"}, {u"2852", u"086"}, {u"2895", u"087"}, {u"2917", u"088"}, {u"2933", u"089"}, {u"2976", u"090"},
    {u"3018", u"091"}, {u"3050", u"092"}, {u"3093", u"093"}, {u"3131", u"094"}, {u"3174", u"095"}, {u"3379", u"096"},
    {u"3255", u"097"}, {u"3298", u"098"}, {u"3344", u"099"}, {u"3310", u"100"}, {u"3417", u"101"}, {u"3450", u"102"},
    {u"3514", u"103"}, {u"3557", u"104"}, {u"3573", u"105"}, {u"3611", u"106"}, {u"3654", u"107"}, {u"3727", u"108"},
    {u"3697", u"109"}, {u"3751", u"110"}, {u"3794", u"111"}, {u"3832", u"112"}, {u"3867", u"113"}, {u"3913", u"114"},
    {u"3999", u"115"}, {u"3964", u"117"}, {u"4030", u"118"}, {u"4111", u"119"}, {u"4200", u"120"}, {u"4235", u"121"},
    {u"4260", u"122"}, {u"4278", u"123"}, {u"4316", u"124"}, {u"4340", u"125"}, {u"4383", u"126"}, {u"4405", u"127"},
    {u"4421", u"128"}, {u"4456", u"129"}, {u"4472", u"130"}, {u"4499", u"131"}, {u"4502", u"132"}, {u"4525", u"133"},
    {u"4553", u"134"}, {u"4588", u"135"}, {u"4618", u"136"}, {u"4642", u"137"}, {u"4677", u"138"}, {u"3595", u"139"},
    {u"4723", u"140"}, {u"4740", u"141"}, {u"4766", u"142"}, {u"4774", u"143"}, {u"4855", u"144"}, {u"4880", u"145"},
    {u"4936", u"146"}, {u"0930", u"147"}, {u"4995", u"148"}, {u"4901", u"149"}, {u"5053", u"150"}, {u"4944", u"151"},
    {u"4952", u"152"}, {u"4979", u"153"}, {u"5010", u"155"}, {u"5070", u"156"}, {u"5088", u"157"}, {u"5177", u"158"},
    {u"5215", u"159"}, {u"5258", u"160"}, {u"5282", u"161"}, {u"5312", u"162"}, {u"5355", u"163"}, {u"5380", u"164"},
    {u"5428", u"165"}, {u"5487", u"166"}, {u"5568", u"167"}, {u"5738", u"169"}, {u"5754", u"170"}, {u"5800", u"171"},
    {u"5452", u"172"}, {u"5762", u"173"}, {u"5860", u"174"}, {u"5894", u"175"}, {u"5932", u"176"}, {u"5991", u"177"},
    {u"6033", u"178"}, {u"6114", u"179"}, {u"6076", u"180"}, {u"6238", u"181"}, {u"6254", u"182"}, {u"6289", u"183"},
    {u"6408", u"184"}, {u"6475", u"185"}, {u"6602", u"186"}, {u"6700", u"187"}, {u"6750", u"188"}, {u"6769", u"189"},
    {u"6858", u"190"}, {u"6777", u"191"}, {u"6904", u"192"}, {u"6912", u"193"}, {u"6971", u"194"}, {u"7102", u"195"},
    {u"7153", u"196"}, {u"6955", u"198"}, {u"7005", u"199"}, {u"7200", u"200"}, {u"7056", u"201"}, {u"7285", u"202"},
    {u"7358", u"203"}, {u"7447", u"206"}, {u"7480", u"207"}, {u"7501", u"208"}, {u"7544", u"209"}, {u"7595", u"210"},
    {u"7641", u"211"}, {u"7676", u"212"}, {u"7706", u"213"}, {u"7722", u"214"}, {u"7765", u"215"}, {u"7803", u"216"},
    {u"7919", u"217"}, {u"7820", u"218"}, {u"7951", u"219"}, {u"8001", u"220"}, {u"8109", u"221"}, {u"8052", u"222"},
    {u"8150", u"223"}, {u"8206", u"224"}, {u"8230", u"225"}, {u"8249", u"226"}, {u"8273", u"227"}, {u"8281", u"228"},
    {u"8311", u"229"}, {u"8338", u"230"}, {u"8451", u"231"}, {u"8478", u"232"}, {u"5517", u"233"}, {u"8486", u"234"},
    {u"8508", u"235"}, {u"8583", u"236"}, {u"8630", u"237"}, {u"8664", u"238"}, {u"8737", u"239"}, {u"8753", u"240"},
    {u"8907", u"241"}, {u"6653", u"242"}
};

const QHash<QString, QString>& barueriPaises()
{
    // Filled on the first call and kept until the program ends, so the reference returned stays
    // valid; C++ runs this initialisation once even when threads arrive together. A SISBACEN code
    // listed twice would keep its later row.
    static const QHash<QString, QString> tabela = [] {
        QHash<QString, QString> t;
        for (const TPaisBarueri& p : paisesBarueri)
            t.insert(QString::fromUtf16(p.SISBACEN), QString::fromUtf16(p.Cidade));
        return t;
    }();
    return tabela;
}

// Every field of the layout is right-aligned, text included.
struct TLinhaBarueri
{
    TMontadorLinhaRPSTXT m;
    void operator()(const QString& Nome, int Inicio, int Tamanho, const QString& Valor, QChar Filler = u' ')
    {
        m.Adicionar(Nome, Inicio, Tamanho, Valor, Filler, aDireita);
    }
};

// "HHNNSS" without the format parser: one per note.
QString barueriHora(const QTime& Hora)
{
    // Two digits per part: 09:05:07 gives "090507", the six positions of the field.
    QString r;
    r.reserve(6);
    TNFEArquivoTexto::AcrescentarNumero(r, Hora.hour(), 2);
    TNFEArquivoTexto::AcrescentarNumero(r, Hora.minute(), 2);
    TNFEArquivoTexto::AcrescentarNumero(r, Hora.second(), 2);
    return r;
}

} // namespace

QString TListaCodigoPaisesBarueri::ObterCodigoPaisPorCodSISBACEN(const QString& Codigo)
{
    if (Codigo.trimmed().isEmpty())
        return QString();
    // The code is not trimmed for the search: "2496" gives "075", while the same digits with a
    // blank beside them are unknown. An unknown code gives an empty text, which ValidarNotaFiscal
    // turns into an error for a foreign customer.
    return barueriPaises().value(Codigo);
}

// --- provider ---

void TNFEBarueri::CriarParametros(TNFEParametroConfig& Parametros)
{
    TNFEBase::CriarParametros(Parametros);
    Parametros.CriarCodigoAtividade();
}

void TNFEBarueri::ValidarNotaFiscal(TNFENotaFiscal& NF)
{
    TNFEBase::ValidarNotaFiscal(NF);
    const TNFETomador& t = NF.Tomador();
    TCampos campos = cRazaoSocial;
    if (t.IsPessoaJuridica())
        campos |= cEmail | cCodigoSISBACEN;
    // Address, state, city, postal code and CPF/CNPJ are added for domestic customers only, so
    // this check lets a foreign one pass with them blank.
    if (!t.Estrangeiro)
        campos |= cUF | cCPF_CNPJ | cEndereco | cEnderecoNumero | cBairro | cCidade | cCEP;
    TNFEValidacaoTomador::Validar(NF, campos);
    // A foreign private person isn't asked for the SISBACEN code above, but a missing one also
    // looks up as empty and is refused here. GerarRPS relies on this, as it writes the looked-up
    // code without a test of its own.
    if (t.Estrangeiro && TListaCodigoPaisesBarueri::ObterCodigoPaisPorCodSISBACEN(t.Codigo_SISBACEN).isEmpty())
        NF.AdicionarErro(
            u"País %1 com código SISBACEN %2 não existe no cadastro da prefeitura."_s.arg(t.Pais(), t.Codigo_SISBACEN));
    // A longer number would not fit the field and would keep another number's digits.
    TNFEValidacaoRPS::ValidarDigitosNumero(NF, barueriDigitosRPS);
}

TClasseGeradorLote TNFEBarueri::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFEBarueriGeradorLote>(); }

TClasseExportacao TNFEBarueri::ClasseExportacao() const
{
    return TClasseExportacao::De<TNFEExportacaoArquivoTXTQuebraLinhaFinalArquivo>();
}

TClasseRetorno TNFEBarueri::ClasseRetorno() const { return TClasseRetorno::De<TNFEBarueriRetorno>(); }

// --- file writer ---

QString TNFEBarueriGeradorLote::Centavos(Currency Valor) { return TNFEArquivoTexto::TextoCentavos(Valor); }

// Works on the growing text: 250 characters become 251 with a mark at position 100 and 252 with
// one at 200, and the loop stops at 300. Exactly 100 characters get no mark, while 200 become 201
// after the first and so get a second. The leading "|" is added last, or it would shift the count
// by one.
QString TNFEBarueriGeradorLote::Discriminacao(const TNFENotaFiscal& NF)
{
    QString texto;
    for (const auto& item : NF.Items()) {
        texto += item->Descricao();
        texto += u"; "_s;
    }
    // The mark becomes the 100th, 200th, … character of the growing text.
    for (qsizetype posicao = 100; texto.size() > posicao; posicao += 100)
        texto.insert(posicao - 1, u'|');
    return u'|' + texto;
}

void TNFEBarueriGeradorLote::GerarInicioLote()
{
    TNFEBaseGeradorLote::GerarInicioLote();
    FCodigoAtividade = FParametros.GetParametro(u"NFECodigoAtividade"_s).Valor.toString();
    TLinhaBarueri l;
    l(u"Tipo do Registro"_s, 1, 1, u"1"_s);
    // The answer reader takes the registration back from these positions, 2 to 8, and in an answer
    // with errors the batch number from 15 to 25. A change to either field must be made there too.
    l(u"Inscrição do Contribuinte"_s, 2, 7, FPrestador.InscricaoMunicipal());
    l(u"Versão do Lay-Out"_s, 9, 6, u"PMB002"_s);
    l(u"Identificação da Remessa do Contribuinte"_s, 15, 11, FLoteAtual->NumeroLote, u'0');
    FLote->append(l.m.MontarLinha(25));
}

bool TNFEBarueriGeradorLote::GerarRPS(TNFENotaFiscal& NF)
{
    const bool retido = TNFEBaseGeradorLote::GerarRPS(NF);
    const TNFETomador& t = NF.Tomador();
    const TNFEPrestador& p = FPrestador;
    const QString vazio;
    TLinhaBarueri l;
    l(u"Tipo do Registro"_s, 1, 1, u"2"_s);
    // The blanks are written out because right alignment would otherwise put them in front of the
    // letters.
    l(u"Tipo do RPS"_s, 2, 5, u"RPS  "_s);
    l(u"Série do RPS"_s, 7, 4, NF.SerieNF);
    l(u"Série do NF-e"_s, 11, 5, vazio);
    // Number 123 gives "000123", filled with zeros to "0000000123". The limit of seven digits
    // checked in ValidarNotaFiscal keeps prefix and number within the ten positions. In an answer
    // with errors, the city's line is matched to its note by this field.
    l(u"Número do RPS"_s, 16, 10, u"000"_s + QString::number(NF.NumeroNF), u'0');
    l(u"Data do RPS"_s, 26, 8, TNFEArquivoTexto::DataAnoMesDia(NF.DataEmissao.date()), u'0');
    l(u"Hora do RPS"_s, 34, 6, barueriHora(NF.DataEmissao.time()), u'0');
    l(u"Situação do RPS"_s, 40, 1, u"E"_s);
    l(u"Código de Motivo de Cancelamento"_s, 41, 2, vazio);
    l(u"Número da NF-e a ser Cancelada/Substituída"_s, 43, 7, vazio);
    l(u"Série da NF-e a ser Cancelada/Substituída"_s, 50, 5, vazio);
    l(u"Data de emissão da NF-e a ser Cancelada/Substituída"_s, 55, 8, vazio);
    l(u"Descrição do Cancelamento"_s, 63, 180, vazio);
    l(u"Código do Serviço Prestado"_s, 243, 9, FCodigoAtividade, u'0');
    l(u"Local da Prestação do Serviço"_s, 252, 1, u"1"_s);
    l(u"Serviço Prestado em Vias públicas"_s, 253, 1, u"2"_s);
    // The place of service is the provider's own address, not one taken from the note.
    l(u"Endereço do Local do Serviço Prestado"_s, 254, 75, p.Endereco());
    l(u"Número do Local do Serviço Prestado"_s, 329, 9, p.EnderecoNro());
    l(u"Complemento do Local do Serviço Prestado"_s, 338, 30, p.Complemento());
    l(u"Bairro do Local do Serviço Prestado"_s, 368, 40, p.Bairro());
    l(u"Cidade do Local do Serviço Prestado"_s, 408, 40, p.Cidade());
    l(u"UF do Local do Serviço Prestado"_s, 448, 2, p.UF);
    l(u"CEP do Local do Serviço Prestado"_s, 450, 8, p.CEP());
    l(u"Quantidade de Serviço"_s, 458, 6, u"1"_s, u'0');
    // A total of 150.00 becomes "15000", filled to "000000000015000"; a zero total comes as an
    // empty text and the filler makes it fifteen zeros.
    l(u"Valor do Serviço"_s, 464, 15, Centavos(NF.ValorTotal), u'0');
    l(u"Reservado"_s, 479, 5, vazio);
    l(u"Valor Total das Retenções"_s, 484, 15, vazio, u'0');
    l(u"Tomador Estrangeiro"_s, 499, 1, t.Estrangeiro ? u"1"_s : u"2"_s, u'0');
    // A domestic customer gets three zeros, the filler alone; for a foreign one the code was
    // already looked up during validation.
    l(u"País do Tomador Estrangeiro"_s, 500, 3,
      t.Estrangeiro ? TListaCodigoPaisesBarueri::ObterCodigoPaisPorCodSISBACEN(t.Codigo_SISBACEN) : vazio, u'0');
    l(u"Serviço Prestado é exportação"_s, 503, 1, u"2"_s, u'0');
    l(u"Indicador do CPF/CNPJ do Tomador"_s, 504, 1, t.IsPessoaJuridica() ? u"2"_s : u"1"_s, u'0');
    // A CPF of eleven digits gets three zeros in front to fill the fourteen positions of a CNPJ.
    l(u"CPF/CNPJ do Tomador"_s, 505, 14, t.CPF_CNPJ(), u'0');
    l(u"Razão Social/Nome do Tomador"_s, 519, 60, t.RazaoSocial());
    l(u"Endereço Tomador"_s, 579, 75, t.Endereco());
    l(u"Número Tomador"_s, 654, 9, t.EnderecoNro());
    l(u"Complemento Tomador"_s, 663, 30, t.Complemento());
    l(u"Bairro Tomador"_s, 693, 40, t.Bairro());
    l(u"Cidade Tomador"_s, 733, 40, t.Cidade());
    l(u"UF Tomador"_s, 773, 2, t.UF);
    l(u"CEP Tomador"_s, 775, 8, t.CEP());
    l(u"e-mail Tomador"_s, 783, 152, t.Email());
    l(u"Fatura"_s, 935, 6, vazio, u'0');
    l(u"Valor Fatura"_s, 941, 15, vazio, u'0');
    l(u"Forma de Pagamento"_s, 956, 15, vazio);
    l(u"Discriminação do Serviço"_s, 971, 1000, Discriminacao(NF));
    // The last field ends at 971 + 1000 - 1 = 1970. The answer reader takes what follows position
    // 1970 as error codes, so this length can't change alone.
    FLote->append(l.m.MontarLinha(1970));
    return retido;
}

void TNFEBarueriGeradorLote::GerarFimLote()
{
    TNFEBaseGeradorLote::GerarFimLote();
    TLinhaBarueri l;
    l(u"Tipo do Registro"_s, 1, 1, u"9"_s, u'0');
    // The trailer isn't in FLote yet, so it adds itself: a header and three notes make 4 lines and
    // the field says "0000005".
    l(u"Número Total de Linhas do Arquivo"_s, 2, 7, QString::number(FLote->size() + 1), u'0');
    l(u"Valor Total dos Serviços"_s, 9, 15, Centavos(FLoteAtual->ValorTotal()), u'0');
    // No line of type 3 is written here, so its total goes out as zeros.
    l(u"Valor Total dos Valores do registro 3"_s, 24, 15, QString(), u'0');
    FLote->append(l.m.MontarLinha(38));
}

// --- city ---

TNFEBarueriFactory::TNFEBarueriFactory()
{
    FNFEClass = Classe<TNFEBarueri>();
    // The frame class is given as text, so the compiler won't notice if that class is renamed.
    FFrameConfigClass = u"TFrameNFEBarueriConfig"_s;
    FID = u"{3F77162A-BE6C-479B-AEEA-DC2BB5281142}"_s;
    FNomeCidade = u"Barueri, SP"_s;
}
