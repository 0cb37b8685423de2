// The fare-spreadsheet import against the local server: workbooks written here, imported into
// consolidator sales, then read back from the schema and through a sale module.
#include "ComissoesServidorTeste.h"
#include "PriceSurferTeste.h"

#include "commissions/PriceSurfer.h"
#include "commissions/PriceSurferImportacao.h"
#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "data/ValidationError.h"
#include "forms/DecimalFixo.h"
#include "platform/Field.h"
#include "registers/DmVendedor.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"
#include "sales/VendaConsolidadorDataClient.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// Quotes a name as an SQL literal for the queries put together below.
QString psiSql(const QString& s) { return TSQLUtils::FormatarTexto(s); }

// Takes what follows FROM, the table with its WHERE clause, so that one helper serves every count
// in these tests.
int psiContar(const QByteArray& sql) { return valorDemo("SELECT count(*) FROM " + sql).toInt(); }

// The counts by name below hold only if no earlier run left a person with the same name, so names
// come from here and not from fixed text.
QString psiNome(const char* prefixo) { return nomeUnico(prefixo); }

class PriceSurferImportacaoServidor : public TComissoesServerTest
{
protected:
    // The base may skip the test when it cannot run. A skip there returns only from the base's own
    // SetUp, so it has to be checked here before anything else touches the server. The shared
    // seller module is discarded last, after the demo seller has been prepared.
    void SetUp() override
    {
        TComissoesServerTest::SetUp();
        if (IsSkipped())
            return;
        psiDemoVendedor();
        registrarCadastros();
        descartarCompartilhado<TDmVendedor>();
    }
    QString arquivo(const std::vector<TPsiLinha>& Linhas)
    {
        const QString caminho = pasta.filePath(u"reservas.xlsx"_s);
        psiEscrever(caminho, Linhas);
        return caminho;
    }
    // Belongs to the fixture, so the workbook exists for the whole test and its folder is removed
    // with it.
    QTemporaryDir pasta;
};

} // namespace

// Only cancelled (or otherwise spelled) bookings: nothing registered, nothing sold, the warning.
TEST_F(PriceSurferImportacaoServidor, SemReservasConfirmadas)
{
    TPsiLinha r = psiReserva("Cliente cancelado");
    r.Estado = u"Cancelado"_s;
    const QString cliente = r.Cliente;
    // The copy keeps the same customer and hotel, so one count for each name below covers both
    // rows. Its state differs from the confirmed one only by letter case, which is enough to leave
    // the booking out.
    TPsiLinha minusculo = r;
    minusculo.Estado = u"confirmado"_s;

    TPriceSurferImportacao imp;
    imp.NomeArquivo = arquivo({r, minusculo});
    QStringList avisos;
    imp.OnAlerta = [&](const QString& t) { avisos << t; };
    imp.Importar();
    EXPECT_TRUE(imp.VendasCadastradas().isEmpty());
    EXPECT_EQ(avisos, QStringList{u"O arquivo não tem nenhuma reserva para ser importado."_s});
    // The rows must be filtered before people are registered, not just before the sales: neither
    // the customer nor the hotel may appear.
    EXPECT_EQ(psiContar("pessoa WHERE nome = " + psiSql(cliente).toUtf8()), 0);
    EXPECT_EQ(psiContar("pessoa WHERE nome = " + psiSql(r.Hotel).toUtf8()), 0);
}

// Three confirmed bookings of one hotel become three closed sales with their amounts split
// among the guests; a booking without the agency's net registers its persons and sells nothing.
TEST_F(PriceSurferImportacaoServidor, VendasFechadasComPassageiros)
{
    const QString agencia = psiNome("Agência"), agente = psiNome("Agente"), fornecedor = psiNome("Fornecedor");
    const QString hotel = psiNome("Hotel");
    const QString a = psiNome("Ana"), b = psiNome("Bruno"), c = psiNome("Carla"), semVenda = psiNome("Sem venda");
    // An agency already registered is found whatever the letter case.
    const QString agenciaID =
        valorDemo("INSERT INTO pessoa (nome, tipo) VALUES (" + psiSql(agencia.toUpper()).toUtf8() + ", 'J') RETURNING pessoa_id");
    // Sets only what differs between the bookings or is looked up afterwards. The client is a on
    // every row whatever the guests, and the remaining fields keep what TPsiLinha gives them. A
    // "-" as the origin means that the booking has no amount in another currency.
    const auto linha = [&](const char* loc, const QString& hospedes, const char* origem, const char* liquido,
                           const char* liquidoAgencia) {
        TPsiLinha r;
        r.Localizador = QString::fromLatin1(loc);
        r.Cliente = a;
        r.Agencia = agencia;
        r.Agente = agente;
        r.Fornecedor = fornecedor;
        r.Hotel = hotel;
        r.Hospedes = hospedes;
        r.Origem = QString::fromLatin1(origem);
        r.Liquido = QString::fromLatin1(liquido);
        r.LiquidoAgencia = QString::fromLatin1(liquidoAgencia);
        return r;
    };
    // This row has both net amounts and a known guest, so its state is the only reason for it not
    // to be sold.
    TPsiLinha cancelada = linha("PS5", b, "-", "USD 50,00", "USD 60,00");
    cancelada.Estado = u"Cancelado"_s;
    // Five rows, three sales. PS1 splits 100 among three guests, PS2 splits 200 between two, PS3
    // has its origin amount in EUR, PS4 lacks the agency's net, and the last one is cancelled.
    const std::vector<TPsiLinha> linhas = {
        linha("PS1", a + u", "_s + b + u", "_s + c, "-", "USD 100,00", "USD 130,00"),
        linha("PS2", a + u", "_s + b, "-", "USD 200,00", "USD 230,00"),
        linha("PS3", c, "EUR 180,00", "USD 200,00", "USD 230,00"),
        linha("PS4", semVenda, "-", "USD 90,00", "-"),
        cancelada,
    };

    TPriceSurferImportacao imp;
    imp.NomeArquivo = arquivo(linhas);
    QStringList textos, avisos;
    imp.OnProgressoConfigurar = [&](const QString& t, int, int) { textos << t; };
    imp.OnAlerta = [&](const QString& t) { avisos << t; };
    imp.Importar();
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join(u"; "_s).toStdString();
    // The texts also fix the order of the stages: people come before supplies and representations,
    // which refer to them, and the sales come last.
    EXPECT_EQ(textos, (QStringList{u"Lendo registros..."_s, u"Cadastrando pessoas..."_s,
                                   u"Cadastrando fornecedores e representantes..."_s, u"Importando registros..."_s}));
    ASSERT_EQ(imp.VendasCadastradas().size(), 3);

    // Each person once, the agency found rather than registered again.
    for (const QString& nome : {a, b, c, semVenda, agente, fornecedor, hotel})
        EXPECT_EQ(psiContar("pessoa WHERE lower(nome) = lower(" + psiSql(nome).toUtf8() + ")"), 1) << nome.toStdString();
    EXPECT_EQ(psiContar("pessoa WHERE lower(nome) = lower(" + psiSql(agencia).toUtf8() + ")"), 1);
    const QString hotelID = valorDemo("SELECT pessoa_id FROM pessoa WHERE nome = " + psiSql(hotel).toUtf8());
    const QString fornecedorID = valorDemo("SELECT pessoa_id FROM pessoa WHERE nome = " + psiSql(fornecedor).toUtf8());
    EXPECT_EQ(valorDemo("SELECT tipo FROM pessoa WHERE pessoa_id = '" + hotelID.toUtf8() + "'"), u"J"_s);
    EXPECT_EQ(valorDemo("SELECT tipo FROM pessoa WHERE nome = " + psiSql(a).toUtf8()), u"F"_s);
    // One supply of the lodging product and one representation for the hotel of three rows.
    const QByteArray fornecimentos = "fornecimento WHERE produto_id = '" + QByteArray(TPriceSurferImportacao::ProdutoHospedagemID) +
                                     "' AND fornecedor_id = '" + hotelID.toUtf8() + "'";
    // Must be exactly one, since the next query reads a single id from the same condition.
    ASSERT_EQ(psiContar(fornecimentos), 1);
    const QString fornecimentoID = valorDemo("SELECT fornecimento_id FROM " + fornecimentos);
    EXPECT_EQ(psiContar("representacao WHERE fornecimento_id = '" + fornecimentoID.toUtf8() + "' AND representante_id = '" +
                        fornecedorID.toUtf8() + "'"),
              1);
    // The count above shows that the supplier represents the hotel; this one, without the
    // supplier, shows that nobody else does.
    EXPECT_EQ(psiContar("representacao WHERE fornecimento_id = '" + fornecimentoID.toUtf8() + "'"), 1);

    // Per sale: passengers in order with their net (or origin) value and agency fee.
    struct TEsperado
    {
        const char* Cambio;
        std::vector<std::tuple<QString, const char*, const char*, const char*>> Passageiros; // id, valor (the rate's when null), origem, fee
    };
    const auto pessoa = [](const QString& nome) {
        return valorDemo("SELECT pessoa_id FROM pessoa WHERE nome = " + psiSql(nome).toUtf8());
    };
    // In the order of the sold rows. PS1: 100 / 3 gives 33.33 twice, and the last guest takes
    // 33.34 so that the sum stays 100; the fee is (130 - 100) / 3 = 10. PS2: 200 / 2 = 100 and 30
    // / 2 = 15. PS3: the rate is 200 / 180 = 1.111111 at six decimals, the origin amount is 180,
    // and the whole 30 goes to the single guest.
    const TEsperado esperados[] = {
        {"1", {{pessoa(a), "33.33", "33.33", "10"}, {pessoa(b), "33.33", "33.33", "10"}, {pessoa(c), "33.34", "33.34", "10"}}},
        {"1", {{pessoa(a), "100", "100", "15"}, {pessoa(b), "100", "100", "15"}}},
        {"1.111111", {{pessoa(c), nullptr, "180", "30"}}},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QString id = imp.VendasCadastradas()[i];
        std::unique_ptr<TDmVendaConsolidadorClient> v(TCustomDM::Criar<TDmVendaConsolidadorClient>());
        ASSERT_TRUE(v->AbrirVenda(id));
        EXPECT_EQ(v->cdsVendas->FieldByName(u"SITUACAO"_s).AsString(), u"F"_s);
        // The agency is both the intermediary and the payer, by the id of the person inserted in
        // upper case at the start.
        EXPECT_EQ(v->cdsVendas->FieldByName(u"INTERMEDIARIO_ID"_s).AsString(), agenciaID);
        EXPECT_EQ(v->PAGANTE_ID->AsString(), agenciaID);
        EXPECT_EQ(v->cdsVendas->FieldByName(u"DATA_VENDA"_s).AsDate(), QDate(2027, 3, 1));
        TQueryDataSet& vp = *v->cdsVendasProdutos;
        ASSERT_EQ(vp.RecordCount(), 1);
        EXPECT_EQ(vp.FieldByName(u"FORNECIMENTO_ID"_s).AsString(), fornecimentoID);
        EXPECT_FALSE(vp.FieldByName(u"REPRESENTACAO_ID"_s).IsNull());
        EXPECT_EQ(vp.FieldByName(u"DOCUMENTO"_s).AsString(), u"123 456"_s);
        // Only the third sale has an origin amount, so only it takes its currency from there; the
        // others use the currency of the net amount.
        EXPECT_EQ(vp.FieldByName(u"MOEDA_ORIGEM"_s).AsString(), i == 2 ? u"EUR"_s : u"USD"_s);
        EXPECT_EQ(vp.FieldByName(u"DATA_INICIO"_s).AsDate(), QDate(2027, 4, 10));
        // Both sides are brought to six decimals before being compared. Parse is given a decimal
        // comma, hence the replacement in the text of the expected rate.
        EXPECT_EQ(TDecimalFixo::DeCampo(vp.FieldByName(u"CAMBIO_OPERADORA"_s).Value(), 6),
                  TDecimalFixo::Parse(QString::fromLatin1(esperados[i].Cambio).replace(u'.', u','), 6));
        TQueryDataSet& pas = *v->Produto()->FPassageiro->cds;
        ASSERT_EQ(pas.RecordCount(), int(esperados[i].Passageiros.size()));
        // Counts how often each person has already been checked in this sale, so that a repeated
        // guest is matched with a further row and not with the first one again.
        std::map<QString, int> vistos;
        for (const auto& [pessoaID, valor, origem, fee] : esperados[i].Passageiros) {
            SCOPED_TRACE(pessoaID.toStdString());
            // The same guest may sit twice in another sale: the n-th row of that person here.
            int n = vistos[pessoaID]++;
            bool achou = false;
            // The && stops at rows of other people, so n goes down only on rows of this person,
            // and the row is taken when n is zero before the decrement. With n = 1 the first match
            // is passed over and the second one is taken.
            for (pas.First(); !pas.Eof(); pas.Next())
                if (pas.FieldByName(u"PESSOA_ID"_s).AsString() == pessoaID && n-- == 0) {
                    achou = true;
                    break;
                }
            ASSERT_TRUE(achou);
            // A null value marks the amount that comes from the rate: 180 × 1.111111 = 199.99998,
            // which is 200.00 only when shown with two decimals. The others are compared exactly.
            if (valor)
                EXPECT_EQ(pas.FieldByName(u"VALOR"_s).AsCurrency(), *Currency::parse(QString::fromLatin1(valor)));
            else
                EXPECT_EQ(pas.FieldByName(u"VALOR"_s).AsCurrency().toString(2), u"200.00"_s) << "180 × 1.111111";
            EXPECT_EQ(pas.FieldByName(u"VALOR_MOEDA_ORIGEM"_s).AsCurrency(), *Currency::parse(QString::fromLatin1(origem)));
            EXPECT_EQ(pas.FieldByName(u"FEE_AGENCIA"_s).AsCurrency(), *Currency::parse(QString::fromLatin1(fee)));
        }
    }
    // The sales shown after the import are those saved.
    TClientDataSet lista;
    imp.GetVendasImportadas(lista);
    EXPECT_EQ(lista.RecordCount(), 3);
}

// A reader error ends the import before anything is saved, the import state given back.
TEST_F(PriceSurferImportacaoServidor, ErroDaPlanilhaNadaGravado)
{
    TPsiLinha r = psiReserva("Cliente com erro");
    // The text after the currency is not a number, so the row fails while its amounts are read.
    r.Liquido = u"USD abc"_s;
    TPriceSurferImportacao imp;
    imp.NomeArquivo = arquivo({r});
    QStringList avisos;
    imp.OnAlerta = [&](const QString& t) { avisos << t; };
    EXPECT_THROW(imp.Importar(), EValidationError);
    // The exception must not leave the sale module in import mode or its connection with refresh
    // switched off, or later work on either would go on in that state.
    EXPECT_FALSE(imp.Venda().Importando());
    EXPECT_TRUE(imp.Venda().cdsVendas->ClientConnection()->RefreshAtivo());
    // The failure reaches the caller as the exception alone, without a warning besides.
    EXPECT_TRUE(avisos.isEmpty());
    EXPECT_EQ(psiContar("pessoa WHERE nome = " + psiSql(r.Cliente).toUtf8()), 0);
}

// A booking without an agent is sold without a requester: an empty cell registers nobody.
TEST_F(PriceSurferImportacaoServidor, AgenteVazioNaoCadastraPessoa)
{
    TPsiLinha r = psiReserva("Cliente sem agente");
    r.Agente.clear();
    // The database may already hold people without a name, so the count is taken before the import
    // and compared afterwards. The expression covers null, empty and blank names alike.
    const int semNome = psiContar("pessoa WHERE coalesce(trim(nome), '') = ''");
    TPriceSurferImportacao imp;
    imp.NomeArquivo = arquivo({r});
    // This booking should import without any warning, so each one that arrives fails the test with
    // its own text.
    imp.OnAlerta = [](const QString& t) { ADD_FAILURE() << t.toStdString(); };
    imp.Importar();
    ASSERT_EQ(imp.VendasCadastradas().size(), 1);
    EXPECT_EQ(psiContar("pessoa WHERE coalesce(trim(nome), '') = ''"), semNome);
    // A null requester is read as an empty string, which Qt treats as equal to the null QString
    // expected here.
    EXPECT_EQ(valorDemo("SELECT coalesce(solicitante_id, '') FROM vendas WHERE id = '" +
                        imp.VendasCadastradas().first().toUtf8() + "'"),
              QString());
}
