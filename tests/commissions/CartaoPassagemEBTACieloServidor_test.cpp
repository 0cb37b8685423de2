// The EBTA and Cielo rows of the local server's demo sales (server/schema/99zz-cartao-passagem-*):
// one EBTA row per passenger, one Cielo row per line with its segments fetched in one request,
// the validity each demo sale was made for, and the files written from them.
#include "CartaoPassagemServidorTeste.h"

#include "commissions/BaseCartaoPassagemExportacao.h"
#include "commissions/CartaoPassagemExportacaoEBTA.h"
#include "commissions/DmCartaoPassagemCielo.h"
#include "commissions/DmCartaoPassagemEBTA.h"
#include "commissions/RegistrarCommissions.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "platform/Field.h"
#include "registers/ProdutoConsts.h"

#include <libxml/parser.h>

using namespace Qt::StringLiterals;

namespace {

// Queries the local server through the EBTA and Cielo data modules, has the exporters validate and
// write the fetched rows, and compares flags, fields and file text with fixed expectations. The
// two format-specific fetches hand the shared one the field to filter sales by, and it sets
// parameters and condition before opening the data set. Validation and generation then work on
// that same open data set, so the module has to outlive the exporter attached to it.
class CartaoPassagemEBTACieloServidor : public TCartaoPassagemServidorTest
{
protected:
    using TCampoVenda = TField* (*)(TDmBaseCartaoPassagem&);

    // The field comes through a function pointer because it belongs to a module that does not
    // exist until this function has created it.
    static std::unique_ptr<TDmBaseCartaoPassagem> buscar(const QString& formato, TCampoVenda campoVenda,
                                                         const QList<int>& vendas)
    {
        std::unique_ptr<TDmBaseCartaoPassagem> dm = CriarDataModuleCartaoPassagem(formato);
        TQueryDataSet& ds = *dm->DataSet();
        ds.Params().ParamByName(u"PTIPO_CARTAO"_s).Value = formato;
        ds.Params().ParamByName(u"PPASSAGEM_AEREA_ID"_s).Value = QString::fromLatin1(ProdutoConsts::PassagemAerea);
        // The condition and both parameters have to be in place before Open, which fetches the
        // rows.
        ds.AddCondition(campoVenda(*dm), vendas);
        ds.Open();
        return dm;
    }

    static std::unique_ptr<TDmBaseCartaoPassagem> buscarEBTA(const QList<int>& vendas)
    {
        // A lambda without captures converts to the plain function pointer. The static_cast is
        // unchecked: it holds only because the same call asks for the EBTA format, so the cast and
        // the format name must change together.
        const TCampoVenda numero = [](TDmBaseCartaoPassagem& d) {
            return static_cast<TDmCartaoPassagemEBTA&>(d).NUMERO_VENDA;
        };
        return buscar(u"EBTA"_s, numero, vendas);
    }

    static std::unique_ptr<TDmBaseCartaoPassagem> buscarCielo(const QList<int>& vendas)
    {
        const TCampoVenda numero = [](TDmBaseCartaoPassagem& d) {
            return static_cast<TDmCartaoPassagemCielo&>(d).VENDA_NUMERO;
        };
        return buscar(u"Cielo"_s, numero, vendas);
    }

    // Sale number -> validity after the exporter's check.
    static QMap<int, bool> validade(TDmBaseCartaoPassagem& dm, const QString& campoNumero)
    {
        // The format is worked out from the provider: dspEBTA gives EBTA and any other name gives
        // Cielo, so a third format would need its own case here. The exporter is a temporary; its
        // verdict outlives it in the rows of the data set.
        CriarExportacaoCartaoPassagem(dm.DataSet()->ProviderName() == u"dspEBTA" ? u"EBTA"_s : u"Cielo"_s, &dm)
            ->ValidarDados();
        QMap<int, bool> v;
        TQueryDataSet& ds = *dm.DataSet();
        // The map keeps one entry per sale, so several rows of one sale collapse into the flag of
        // the last one. Row counts are checked separately, through RecordCount.
        for (ds.First(); !ds.Eof(); ds.Next())
            v[ds.FieldByName(campoNumero).AsInteger()] = dm.CampoValido()->AsBoolean();
        return v;
    }
};

TEST_F(CartaoPassagemEBTACieloServidor, EachFormatReadsItsOwnDemoSalesValidOrNotAsTheyWereMade)
{
    const auto ebta = buscarEBTA({99503, 99504, 99505, 99506, 99507, 99508});
    // Map equality compares the keys as well as the flags. Six sales are asked for and three come
    // back, so this also proves that 99503, 99507 and 99508 stay out of the EBTA rows.
    EXPECT_EQ(validade(*ebta, u"NUMERO_VENDA"_s), (QMap<int, bool>{{99504, true}, {99505, true}, {99506, false}}));
    const auto cielo = buscarCielo({99503, 99504, 99505, 99506, 99507, 99508});
    EXPECT_EQ(validade(*cielo, u"VENDA_NUMERO"_s), (QMap<int, bool>{{99507, true}, {99508, false}}));
}

TEST_F(CartaoPassagemEBTACieloServidor, TheEBTARowCarriesTheWholeCardTheNameForTheTicketAndTheRoute)
{
    const auto dm = buscarEBTA({99505});
    auto& d = static_cast<TDmCartaoPassagemEBTA&>(*dm);
    ASSERT_EQ(dm->DataSet()->RecordCount(), 1);
    EXPECT_EQ(d.NUMERO_CARTAO->AsString(), u"4556737586899855"_s);
    EXPECT_EQ(d.NOME_EMISSAO->AsString(), u"PRADO/BEATRIZ MRS"_s);
    // One slash joins the two airports of a segment and two slashes separate segments: CGH to SDU,
    // then SDU back to CGH.
    EXPECT_EQ(d.TRECHOS->AsString(), u"CGH/SDU//SDU/CGH"_s);
    EXPECT_EQ(d.NUMERO_CIA_AEREA->AsString(), u"957"_s);
    EXPECT_EQ(d.MOEDA_ORIGEM->AsString(), u"BRL"_s);
    EXPECT_EQ(d.TIPO_BILHETE->AsString(), u"PA"_s);

    TParamManager& params = GetParamManager();
    // Only a missing parameter is registered, but the values below are set in either case,
    // replacing one that was already there.
    for (const QString& nome : {u"EBTASubmissao"_s, u"EBTACodigoAgencia"_s, u"EBTACodigoPosto"_s})
        if (!params.HasParam(nome))
            params.RegisterParam(nome, QString(), TParamSystemScope::ssCompany, TParamPersistenceScope::psSession);
    params.SetParamValue(u"EBTASubmissao"_s, u"41"_s);
    params.SetParamValue(u"EBTACodigoAgencia"_s, u"AZC1"_s);
    params.SetParamValue(u"EBTACodigoPosto"_s, u"POSTO01"_s);
    auto e = CriarExportacaoCartaoPassagem(u"EBTA"_s, dm.get());
    // The fixed date makes the file repeatable; 20 March 2025 shows up as 200325 in the first and
    // last lines.
    e->ObterDataAtual = [] { return QDate(2025, 3, 20); };
    e->GerarArquivo();
    const QStringList& l = e->Arquivo();
    // Header, one row and trailer. This is an ASSERT because the indexes below would run past a
    // shorter list.
    ASSERT_EQ(l.size(), 3);
    // After 0000 and the date come the agency AZC1 and the submission 41, filled with zeros on the
    // left to 000000041.
    EXPECT_EQ(l[0].left(23), u"0000200325AZC1000000041"_s);
    // Offsets count from 0. These are the first fifteen digits of 4556737586899855; its final 5
    // lies outside the slice.
    EXPECT_EQ(l[1].mid(20, 15), u"455673758689985"_s);
    // The name has 17 characters, so the three trailing spaces show that it is aligned left and
    // padded.
    EXPECT_EQ(l[1].mid(51, 20), u"PRADO/BEATRIZ MRS   "_s);
    EXPECT_EQ(l[1].mid(160, 9), u"000EB5051"_s);
    EXPECT_EQ(l[2].left(16), u"9999200325000001"_s);
}

TEST_F(CartaoPassagemEBTACieloServidor, TheCieloFileFetchesTheSegmentsOfItsLinesInDepartureOrder)
{
    const auto dm = buscarCielo({99507});
    ASSERT_EQ(dm->DataSet()->RecordCount(), 1);
    auto e = CriarExportacaoCartaoPassagem(u"Cielo"_s, dm.get());
    e->GerarArquivo();
    const QStringList& l = e->Arquivo();
    // The space after the tag name keeps out elements whose names merely begin with "segment".
    const QStringList segmentos = l.filter(u"<segment "_s);
    ASSERT_EQ(segmentos.size(), 2);
    // An overnight flight: it leaves on 10 May at 23.30 and lands on 11 May at 14.20, so the
    // arrival needs its own date. Times use a point, not a colon.
    EXPECT_TRUE(segmentos[0].contains(u"departurecitycode=\"GRU\" destinationcitycode=\"MAD\" "
                                      u"departuredate=\"2025-05-10\" departuretime=\"23.30\" "
                                      u"arrivaldate=\"2025-05-11\" arrivaltime=\"14.20\""_s))
        << segmentos[0].toStdString();
    EXPECT_TRUE(segmentos[1].contains(u"number=\"2\""_s) && segmentos[1].contains(u"departuretime=\"14.05\""_s));
    // contains on a string list wants a whole equal line, unlike filter, which accepts part of
    // one. Indentation or an extra attribute would fail these three checks.
    EXPECT_TRUE(l.contains(u"<passenger name=\"SILVA/JOSE\" />"_s));
    // The cost centre P&D must be written with its ampersand escaped, or the XML would not parse.
    EXPECT_TRUE(l.contains(u"<mis code=\"CostCenter\" value=\"P&amp;D\" />"_s));
    EXPECT_TRUE(l.contains(u"<mis code=\"AgencyControl\" value=\"OS-7781\" />"_s));
    EXPECT_TRUE(l.filter(u"<creditcard code=\"MA\" number=\"5105105105105100\""_s).size() == 1);
    const QByteArray bytes = e->ConteudoArquivo();
    // The parser returns null when the bytes are not well-formed XML. "cielo.xml" only names the
    // document in messages, and XML_PARSE_NONET forbids network access.
    xmlDoc* doc = xmlReadMemory(bytes.constData(), int(bytes.size()), "cielo.xml", nullptr, XML_PARSE_NONET);
    EXPECT_TRUE(doc);
    // xmlFreeDoc accepts null, so the test can go on to here after a failed parse.
    xmlFreeDoc(doc);
    // The segments' module went with the generation: the rows have no detail left.
    EXPECT_EQ(static_cast<TDmCartaoPassagemCielo&>(*dm).cdsCielo->DetailsCount(), 0);
}

} // namespace
