// The import data modules over a provider whose bookings live in memory, against the local
// server: statuses of the found bookings, the order of an import, persons from stored links,
// refusals and failures, the supplier card payment and the line's destination.
#include "IntegracaoTeste.h"

#include "data/DataSetHelper.h"
#include "imports/TrechoDestino.h"
#include "platform/DataSetTypes.h"
#include "sales/FinanceiroItemPagamentoDataClient.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"

using namespace Qt::StringLiterals;

namespace {

// Drives an import without any screen. modulo() ties a module to a sale and answers its callbacks,
// importar() runs one booking through it, and the tests steer the answers through respostas and
// escolherPassageiros. What happened is read afterwards from chamadas, alertas, the sale in memory
// and the server.
class ImportacaoServidor : public TImportacaoServidorTeste
{
protected:
    // A module on the sale of t, every callback answering yes and recording its call.
    std::unique_ptr<TIntegracaoTeste> modulo(TVendaTeste& t)
    {
        std::unique_ptr<TIntegracaoTeste> dm(TCustomDM::Criar<TIntegracaoTeste>());
        // The module and its person part keep separate lists of query data sets. Both are put on
        // the connection of the sale, so that t.conexao.buscas records the fetches of either.
        for (TQueryDataSet* ds : dm->QueryDataSets())
            ds->setClientConnection(t.conexao.semPosse());
        for (TQueryDataSet* ds : dm->PessoaIntegracao()->QueryDataSets())
            ds->setClientConnection(t.conexao.semPosse());
        // The module points into t, so each test declares the sale before the module and has it
        // destroyed after.
        dm->Venda = &t.v();
        dm->IntegracaoID = integracao;
        // The callbacks live inside the module they use. They capture this bare pointer because
        // the unique_ptr is a local that is handed to the caller.
        TIntegracaoTeste* m = dm.get();
        // The payer is linked before the answer is given, so a refusal here leaves a payer already
        // set on the sale.
        m->OnVincularPagante = [m, this] {
            m->chamadas << u"OnVincularPagante"_s;
            m->VincularPagante(pagante, u"Pagante da reserva"_s);
            // A key that is missing counts as yes, so a test names only the step it wants refused.
            return respostas.value(u"pagante"_s, true);
        };
        m->OnVincularPassageiros = [m, this] {
            m->chamadas << u"OnVincularPassageiros"_s;
            // Without a chooser the passengers stay as the import filled them, linked or not.
            if (escolherPassageiros)
                escolherPassageiros(*m->Passageiro());
            return respostas.value(u"passageiros"_s, true);
        };
        m->OnEditarProduto = [m, this] {
            m->chamadas << u"OnEditarProduto"_s;
            // The counter makes the keys "produto1", "produto2" and so on, which lets a test
            // accept the first product of a booking and refuse the second.
            const bool ok = respostas.value(u"produto"_s + QString::number(++produtosMostrados), true);
            // The line's form posts what it confirms.
            if (ok)
                m->Venda->cdsVendasProdutos->Post();
            return ok;
        };
        m->OnAlerta = [this](const QString& s) { alertas << s; };
        m->OnPergunta = [](const QString&) { return true; };
        return dm;
    }

    // The sale is dated 01/12/2026 and the sample booking 20/11/2026, so a date taken over from
    // the booking can be told from one left alone.
    static void novaVenda(TVendaTeste& t, const QString& Pagante) { importacaoNovaVenda(t, Pagante, QDate(2026, 12, 1)); }

    // The sample booking: two passengers, a supplier and a representative known by the provider's
    // codes, and two legs between Brazilian airports. Tests change the fields they are about.
    static TReservaTeste reserva(const char* documento)
    {
        TReservaTeste r;
        r.Documento = QString::fromLatin1(documento);
        r.Data = QDate(2026, 11, 20);
        r.Passageiro = u"Ana Teste"_s;
        r.Passageiros = {{u"Ana Teste"_s, u"PAX-ANA"_s}, {u"Bruno Teste"_s, u"PAX-BRUNO"_s}};
        r.Fornecedor = u"CIA-RSL"_s;
        r.Representante = u"REP-1"_s;
        r.Trechos = {{u"GRU"_s, u"SDU"_s}, {u"SDU"_s, u"GRU"_s}};
        return r;
    }

    // Finds the booking and imports it.
    static void importar(TIntegracaoTeste& dm, const TReservaTeste& r)
    {
        // Replaces the earlier bookings, so the list holds just this one and First() cannot land
        // on another. What Importar throws goes on to the caller, as the refusal test needs.
        dm.Reservas = {r};
        dm.ConsultarVendas(QDateTime(), QDateTime());
        dm.cdsVendas->First();
        dm.Importar();
    }

    // The integration and the payer are made anew for each test, so links stored by one test are
    // not found under the integration of another.
    void SetUpImportacao() override
    {
        integracao = integracaoTeste();
        pagante = vendaSrvPessoa("Pagante importado");
    }

    QString integracao, pagante;
    // Answers by step name; see the lookups in modulo().
    QHash<QString, bool> respostas;
    // Counts on for the whole test, so a test that imports several times and refuses by number has
    // to set it back to zero.
    int produtosMostrados = 0;
    QStringList alertas;
    // Plays the user who picks persons for the passengers; left empty in most tests.
    std::function<void(TDmPassageiroVenda&)> escolherPassageiros;
};

// Lines of the sale in memory, whether or not they have reached the server.
int linhas(TVendaTeste& t) { return t.v().cdsVendasProdutos->RecordCount(); }

// Walks the passengers without the data set's filter, so that passengers left behind by a
// cancelled line are counted even where a filter would hide them.
int passageirosPendentes(TVendaTeste& t)
{
    int n = 0;
    TDataSetHelper::ForEachSemFiltro(*t.v().Produto()->FPassageiro->cds, [&] { ++n; });
    return n;
}

// The five locator cases against the agency's lines, in one fetch; an empty list fetches nothing.
TEST_F(ImportacaoServidor, StatusDasReservasPeloLocalizador)
{
    const auto [venda, numero] = vendaSrvInserir("A");
    Q_UNUSED(numero);
    // Ends the locators with a piece of a unique name, so that lines stored by other tests or runs
    // do not change the statuses.
    const QString sufixo = nomeUnico("").right(8);
    const auto loc = [&](const char* l) -> QString { return QString::fromLatin1(l) + sufixo; };
    // Writes the line straight into the table, past the sale's own code. RETURNING 1 gives
    // valorDemo a value to read back.
    const auto linha = [&](const QString& documento, const char* emissao) {
        valorDemo("INSERT INTO vendas_produtos (vendas_id, produto_id, data_inicio, fornecimento_id, tipo, documento, "
                  "data_emissao) VALUES ('" + venda.toUtf8() + "', '" + ProdutoConsts::Outros +
                  "', current_date, md5('fornecimento-outros-mar-aberto')::uuid::text, 'OU', " +
                  TSQLUtils::FormatarTexto(documento).toUtf8() + ", DATE '" + emissao + "') RETURNING 1");
    };
    linha(loc("UMA"), "2026-11-20");
    linha(loc("OUTRA"), "2026-11-01");
    linha(loc("DUAS"), "2026-11-20");
    linha(loc("DUAS"), "2026-10-05");
    linha(loc("DUASOUTRAS"), "2026-10-05");
    linha(loc("DUASOUTRAS"), "2026-10-06");

    TVendaTeste t;
    novaVenda(t, pagante);
    auto dm = modulo(t);
    // The status comes from comparing the issue dates of the stored lines with the booking's,
    // 20/11/2026. UMA has one line of that day: 1. OUTRA has one of another day and DUASOUTRAS
    // two: both 2. DUAS has one of that day and one of another: 3. NENHUMA has no line: 0.
    struct Caso
    {
        const char* localizador;
        int status;
    };
    const Caso casos[] = {{"UMA", 1}, {"OUTRA", 2}, {"DUAS", 3}, {"DUASOUTRAS", 2}, {"NENHUMA", 0}};
    for (const Caso& c : casos) {
        TReservaTeste r = reserva("");
        r.Documento = loc(c.localizador);
        dm->Reservas.push_back(r);
    }
    dm->ConsultarVendas(QDateTime(), QDateTime());
    EXPECT_EQ(t.conexao.buscas.count(u"dspLocalizadores"_s), 1);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.localizador);
        // Looked up by document, so the check does not depend on the order of the list.
        ASSERT_TRUE(dm->cdsVendas->Locate(u"Documento"_s, QString(loc(c.localizador))));
        EXPECT_EQ(dm->VendasStatus->AsInteger(), c.status);
    }
    // RegistroJaImportado takes no argument and speaks of the current record, so the cursor is
    // first put on UMA, whose status is 1.
    ASSERT_TRUE(dm->cdsVendas->Locate(u"Documento"_s, QString(loc("UMA"))));
    EXPECT_TRUE(dm->RegistroJaImportado());

    // A document listed twice stays once; an empty answer asks the server nothing.
    dm->Reservas.push_back(dm->Reservas.front());
    dm->ConsultarVendas(QDateTime(), QDateTime());
    // Six bookings went in, the first of them twice, and five records come out.
    EXPECT_EQ(dm->cdsVendas->RecordCount(), 5);
    dm->Reservas.clear();
    // Emptied so that the search found missing below is that of this last query and not of the
    // earlier ones.
    t.conexao.buscas.clear();
    dm->ConsultarVendas(QDateTime(), QDateTime());
    EXPECT_TRUE(dm->cdsVendas->IsEmpty());
    EXPECT_FALSE(t.conexao.buscas.contains(u"dspLocalizadores"_s));
}

// One line, persons from the stored links, the callbacks in order and the links saved before
// the sale; the sale then saves as filled.
TEST_F(ImportacaoServidor, ImportarPreencheALinhaPelosVinculosEGravaOsNovos)
{
    const QString ana = vendaSrvPessoa("Ana Teste");
    // Bruno exists as a person but has no link to PAX-BRUNO. His passenger therefore arrives
    // without a person and is the one the chooser has to fill.
    const QString bruno = vendaSrvPessoa("Bruno Teste");
    const QString fornecedor = valorDemo("SELECT md5('fornecedor-aerea-rota-sul')::uuid::text");
    const QString representante = vendaSrvPessoa("Representante", "J");
    vinculoTeste(integracao, u"PAX-ANA"_s, ana);
    vinculoTeste(integracao, u"CIA-RSL"_s, fornecedor);
    vinculoTeste(integracao, u"REP-1"_s, representante);

    TVendaTeste t;
    // The sale has no payer, which is what brings the payer steps into the import.
    novaVenda(t, QString());
    auto dm = modulo(t);
    QStringList pessoasMostradas;
    // Notes each person before touching it, so the list shows what the links alone had filled:
    // Ana's id, then an empty text for Bruno. Only the empty one is edited.
    escolherPassageiros = [&](TDmPassageiroVenda& p) {
        TDataSetHelper::ForEach(*p.cds, [&] {
            pessoasMostradas << p.cds->FieldByName(u"PESSOA_ID"_s).AsString();
            if (p.cds->FieldByName(u"PESSOA_ID"_s).IsNull()) {
                p.cds->Edit();
                p.cds->FieldByName(u"PESSOA_ID"_s).setAsString(bruno);
                p.cds->Post();
            }
        });
    };
    // Takes the place of the callback set by modulo(), so it has to record its call and post the
    // line itself. Being called in the middle of the import, it can check that supplier and
    // representative are already on the line when the user sees it.
    dm->OnEditarProduto = [&, m = dm.get()] {
        m->chamadas << u"OnEditarProduto"_s;
        EXPECT_EQ(t.p("FORNECEDOR_ID").AsString(), fornecedor);
        EXPECT_EQ(t.p("REPRESENTANTE_ID").AsString(), representante);
        m->Venda->cdsVendasProdutos->Post();
        return true;
    };
    importar(*dm, reserva("LOCIMP1"));

    // The payer is settled and its link stored before the provider's DoImportar runs; passengers
    // come next and the product's form last.
    EXPECT_EQ(dm->chamadas, (QStringList{u"CarregarProdutos"_s, u"DoVincularPagante"_s, u"OnVincularPagante"_s,
                                         u"GravarVinculoPagante"_s, u"DoImportar"_s, u"OnVincularPassageiros"_s,
                                         u"OnEditarProduto"_s}));
    EXPECT_EQ(pessoasMostradas, (QStringList{ana, QString()}));
    EXPECT_EQ(linhas(t), 1);
    EXPECT_EQ(t.v().PAGANTE_ID->AsString(), pagante);
    EXPECT_EQ(t.p("DESTINO").AsString(), u"Nacional"_s);
    // The user's choice is stored at once, the sale not yet.
    EXPECT_EQ(vinculoGravado(integracao, u"PAX-BRUNO"_s), bruno);
    // The line exists in memory at this point, but the server knows nothing of it until
    // ApplyUpdates.
    EXPECT_EQ(valorDemo("SELECT count(*) FROM vendas_produtos WHERE documento = 'LOCIMP1'"), u"0"_s);
    ASSERT_EQ(t.v().ApplyUpdates(), 0);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM vendas_produtos WHERE documento = 'LOCIMP1' AND fornecedor_id = '" +
                        fornecedor.toUtf8() + "'"),
              u"1"_s);
}

// A sale that has a payer never reaches the payer hooks.
TEST_F(ImportacaoServidor, VendaComPaganteNaoPassaPelosPassosDoPagante)
{
    TVendaTeste t;
    novaVenda(t, pagante);
    auto dm = modulo(t);
    importar(*dm, reserva("LOCIMP2"));
    // The import still yields its line, so the missing steps were skipped and did not stop it.
    for (const QString& passo : {u"DoVincularPagante"_s, u"OnVincularPagante"_s, u"GravarVinculoPagante"_s})
        EXPECT_FALSE(dm->chamadas.contains(passo)) << passo.toStdString();
    EXPECT_EQ(linhas(t), 1);
}

// The booking's date becomes the sale's only with the right and while the sale has no line.
TEST_F(ImportacaoServidor, DataDaVendaSoComPermissaoESemLinha)
{
    // permissao grants the right to change the date, comLinha puts a line on the sale beforehand,
    // and esperada is the sale's date after the import.
    struct Caso
    {
        const char* nome;
        bool permissao;
        bool comLinha;
        QDate esperada;
    };
    const Caso casos[] = {{"com permissao, sem linha", true, false, QDate(2026, 11, 20)},
                          {"sem permissao", false, false, QDate(2026, 12, 1)},
                          {"com linha", true, true, QDate(2026, 12, 1)}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A right is written as permission, bar, company, here for the central company.
        QSet<QString> direitos;
        if (c.permissao)
            direitos << QString::fromLatin1(TDmBaseIntegracao::PermissaoAlterarDataVenda) + u"|"_s + financedemo::EmpresaCentral;
        TVendaTeste t;
        novaVenda(t, pagante);
        auto dm = modulo(t);
        dm->setAutorizacao(std::make_shared<TAutorizacaoFalsa>(direitos));
        // The earlier booking carries the sale's own date and the date is then set again, so the
        // last case starts at 01/12/2026 like the others and differs only in having a line.
        if (c.comLinha) {
            TReservaTeste outra = reserva("LOCDATA0");
            outra.Data = QDate(2026, 12, 1);
            importar(*dm, outra);
            t.v().DATA_VENDA->setAsDate(QDate(2026, 12, 1));
        }
        importar(*dm, reserva("LOCDATA1"));
        EXPECT_EQ(t.v().DATA_VENDA->AsDate(), c.esperada);
    }
}

// A refusal cancels the pending lines and passengers and ends silently; at the second product of
// a booking the first line goes too. An error of the provider cancels the same and passes on.
TEST_F(ImportacaoServidor, RecusaEErroCancelamOQueEstavaPendente)
{
    // recusa is the key to be refused in respostas; it is empty when the provider fails instead.
    struct Caso
    {
        const char* nome;
        const char* recusa;
        int produtos;
        bool erroDoProvedor;
    };
    const Caso casos[] = {{"pagante", "pagante", 1, false},
                          {"passageiros", "passageiros", 1, false},
                          {"produto", "produto1", 1, false},
                          {"segundo produto", "produto2", 2, false},
                          {"erro do provedor", "", 1, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Both belong to the fixture and outlive a case. With an old count the first product would
        // ask for a key such as "produto3", and the refusal meant for "produto1" would not happen.
        respostas.clear();
        produtosMostrados = 0;
        if (*c.recusa)
            respostas[QString::fromLatin1(c.recusa)] = false;
        TVendaTeste t;
        // No payer, since the first case needs the import to reach OnVincularPagante.
        novaVenda(t, QString());
        auto dm = modulo(t);
        // Throws from inside the provider's part of the import, after the payer has been settled.
        if (c.erroDoProvedor)
            dm->aoImportar = [](int) { throw EValidationError(u"Reserva inválida no fornecedor."_s); };
        TReservaTeste r = reserva("LOCRECUSA");
        // With two products "produto1" is accepted and posted and "produto2" refused, so the zero
        // lines below show that a line already posted is removed as well.
        r.Produtos = c.produtos;
        // The import must end in an exception. A refusal comes as EAbort and the provider's error
        // as its own type with its message unchanged; returning normally is a failure.
        try {
            importar(*dm, r);
            ADD_FAILURE() << "the import went through";
        } catch (const EAbort&) {
            EXPECT_FALSE(c.erroDoProvedor);
        } catch (const EValidationError& e) {
            EXPECT_TRUE(c.erroDoProvedor);
            EXPECT_EQ(e.message(), u"Reserva inválida no fornecedor."_s);
        }
        // Checked after either exception: no line, no passenger and no change to the air legs may
        // stay behind, or a later save of the sale would store them.
        EXPECT_EQ(linhas(t), 0);
        EXPECT_EQ(passageirosPendentes(t), 0);
        EXPECT_EQ(t.v().TrechoAereo()->cds->ChangeCount(), 0);
    }
}

// The supplier card payment of the line: a stored card of the payer, an unknown one, nothing for
// zero, one instalment for none.
TEST_F(ImportacaoServidor, PagamentoCartaoFornecedor)
{
    // A static, so the card is inserted once per process: its id is fixed and a second insert
    // would repeat it. The setting made with false lasts for the session, so the INSERT that
    // follows in the same call runs with the key in place.
    static const bool cartao = [this] {
        valorDemo("SELECT set_config('zinvo.chave_cartao', " +
                  TSQLUtils::FormatarTexto(QString::fromUtf8(LocalTestServer::instance().server().settings().cardKey))
                      .toUtf8() +
                  ", false); INSERT INTO cartao_credito (id, nome, numero, validade, operadora, pessoa_id, "
                  "cartao_passagem) VALUES (md5('importacao-cartao-pagante')::uuid::text, 'PAGANTE IMPORTADO', "
                  "'4539578763621486', DATE '2031-01-31', 'Visa', '" + pagante.toUtf8() + "', 'CTA') RETURNING 1");
        return true;
    }();
    Q_UNUSED(cartao);
    // The owner is read back because the fixture makes a new payer for each test, and the card
    // stays with the one present when it was inserted.
    const QString dono = valorDemo("SELECT pessoa_id FROM cartao_credito WHERE id = md5('importacao-cartao-pagante')::uuid::text");
    // linhasPagamento is the number of payments expected, parcelasGravadas the instalments stored,
    // and comCartao tells whether the card's own data must be on the payment.
    struct Caso
    {
        const char* nome;
        QString numero;
        const char* valor;
        int parcelas;
        int linhasPagamento;
        int parcelasGravadas;
        bool comCartao;
        bool alerta;
    };
    // An unknown card still gives a payment, without the card's data and with an alert. A zero
    // value gives neither payment nor alert. Without a number there is nothing to look up and no
    // alert, and 0 instalments are stored as 1.
    const Caso casos[] = {{"cartao do pagante", u"4539578763621486"_s, "350", 3, 1, 3, true, false},
                          {"cartao desconhecido", u"4111111111111111"_s, "350", 2, 1, 2, false, true},
                          {"valor zero", u"4539578763621486"_s, "0", 1, 0, 0, false, false},
                          {"sem parcelas", QString(), "120", 0, 1, 1, false, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        alertas.clear();
        TVendaTeste t;
        novaVenda(t, dono);
        auto dm = modulo(t);
        // Runs as part of the import, when there is a line for the payment to belong to.
        dm->pagamentos = [&, m = dm.get()] {
            m->AdicionarPagamentoCartaoFornecedor(c.numero, u"AUT-77"_s, psC(c.valor), c.parcelas,
                                                  TPagamentoReferente::prTaxaRAV);
        };
        importar(*dm, reserva("LOCCARTAO"));
        TDmFinanceiroItemPagamento& pg = *t.v().DadosPagamento();
        // With a zero value nothing may have opened the payments, so the count is asked only of an
        // active data set.
        const int gravadas = pg.cds->Active() ? pg.cds->RecordCount() : 0;
        ASSERT_EQ(gravadas, c.linhasPagamento);
        EXPECT_EQ(alertas.size(), c.alerta ? 1 : 0);
        if (c.alerta) {
            // The message shows just the last four digits, 1111, behind twelve asterisks.
            EXPECT_EQ(alertas.value(0), u"O cartão ************1111 não foi encontrado no cadastro do pagante e não será "
                                        "vinculado a forma de pagamento."_s);
        }
        // Without a payment there is no record to read the fields from.
        if (gravadas == 0)
            continue;
        EXPECT_EQ(pg.PARCELAS->AsInteger(), c.parcelasGravadas);
        // prTaxaRAV is stored as 1.
        EXPECT_EQ(pg.REFERENTE->AsInteger(), 1);
        // The authorisation comes from the call and not from the stored card, so it is kept for an
        // unknown card too.
        EXPECT_EQ(pg.cds->FieldByName(u"AUTORIZACAO_CARTAO"_s).AsString(), u"AUT-77"_s);
        EXPECT_EQ(pg.VALOR->AsCurrency(), psC(c.valor));
        // Brand and type are taken from the stored card and stay empty when none was found.
        EXPECT_EQ(pg.cds->FieldByName(u"OPERADORA"_s).AsString(), c.comCartao ? u"Visa"_s : QString());
        EXPECT_EQ(pg.cds->FieldByName(u"CARTAO_PASSAGEM"_s).AsString(), c.comCartao ? u"CTA"_s : QString());
        ASSERT_EQ(t.v().ApplyUpdates(), 0);
    }
}

// National or international from the airport register.
TEST_F(ImportacaoServidor, DestinoPelosTrechos)
{
    struct Caso
    {
        const char* nome;
        std::vector<TReservaTeste::Trecho> trechos;
        const char* destino;
    };
    // One foreign airport at either end of a leg is enough: MIA is merely the origin of the second
    // leg, yet the line becomes international. Without legs, or with an airport the register
    // lacks, it stays national.
    const Caso casos[] = {{"so a origem de um trecho e internacional", {{u"GRU"_s, u"SDU"_s}, {u"MIA"_s, u"GRU"_s}}, "Internacional"},
                          {"aeroporto nao cadastrado conta como nacional", {{u"XQZ"_s, u"GRU"_s}}, "Nacional"},
                          {"sem trechos", {}, "Nacional"},
                          {"destino internacional", {{u"GIG"_s, u"LIS"_s}}, "Internacional"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TVendaTeste t;
        novaVenda(t, pagante);
        auto dm = modulo(t);
        TReservaTeste r = reserva("LOCDESTINO");
        r.Trechos = c.trechos;
        importar(*dm, r);
        EXPECT_EQ(t.p("DESTINO").AsString(), QString::fromLatin1(c.destino));
    }
    // Asked for a single airport, an unknown code gives an empty text; it is Destino over the legs
    // that counts it as national.
    EXPECT_EQ(TTrechoDestino::ObterDestino(u"XQZ"_s), QString());
    EXPECT_EQ(TTrechoDestino::ObterDestino(u"CDG"_s), u"Internacional"_s);
    EXPECT_EQ(TTrechoDestino::Destino({}), u"Nacional"_s);
}

// A CPF is looked up only when valid; found bookings with passengers show the column.
TEST_F(ImportacaoServidor, PessoaPorCPFEPassageirosDasReservas)
{
    TVendaTeste t;
    novaVenda(t, pagante);
    auto dm = modulo(t);
    const QString helena = valorDemo("SELECT md5('integracao-demo-passageiro-helena')::uuid::text");
    // The punctuation of the CPF does not hinder the search. The next one is written in bare
    // digits and belongs to nobody, which gives an empty id and no error.
    EXPECT_EQ(dm->ObterPessoaIDPorCPF(u"314.159.265-90"_s), helena);
    EXPECT_EQ(dm->ObterPessoaIDPorCPF(u"71428793860"_s), QString());
    // Emptied so that the check below sees just the invalid CPF: 123456789 calls for the check
    // digits 09, so one ending in 00 is turned down before any fetch.
    t.conexao.buscas.clear();
    EXPECT_EQ(dm->ObterPessoaIDPorCPF(u"123.456.789-00"_s), QString());
    EXPECT_TRUE(t.conexao.buscas.isEmpty());

    TReservaTeste semNome = reserva("LOCPAX1");
    // Spaces alone do not count as a passenger's name.
    semNome.Passageiro = u"   "_s;
    TReservaTeste comNome = reserva("LOCPAX2");
    dm->Reservas = {semNome, semNome};
    // The copy needs a document of its own, or the two bookings would become one.
    dm->Reservas[1].Documento = u"LOCPAX3"_s;
    dm->ConsultarVendas(QDateTime(), QDateTime());
    EXPECT_FALSE(dm->ExibirPassageiros());
    // A single booking with a name is enough to show the column for the whole list.
    dm->Reservas.push_back(comNome);
    dm->ConsultarVendas(QDateTime(), QDateTime());
    EXPECT_TRUE(dm->ExibirPassageiros());
    // After the query the current record is the booking added last.
    EXPECT_EQ(dm->VendasDocumento->AsString(), u"LOCPAX2"_s);
}

} // namespace

namespace {

// Each raw answer of a web-service call goes to the log titled with the integration, the
// integration's password masked; the caller made for the provider hands the answer on.
TEST(DmBaseIntegracaoLog, RetornoDoWebServiceNoLogComASenhaMascarada)
{
    // Keeps the log in memory, where the test can read it back.
    TSiLogger::instance().loadConfiguration(u"enabled = true\nlevel = debug\nconnections = mem(maxsize=512)"_s);
    std::unique_ptr<TIntegracaoTeste> dm(TCustomDM::Criar<TIntegracaoTeste>());
    dm->NomeIntegracao = u"Consolidadora Teste"_s;
    dm->Senha = u"s3nh4-secreta"_s;
    // The password stands inside the answer itself, so the check covers the logged text and not
    // just a field of the module.
    dm->RegistrarRetornoWebService(u"<login><senha>s3nh4-secreta</senha><ok/></login>"_s);
    const QString log = QString::fromUtf8(TSiLogger::instance().memoryContent());
    // The logger is shared by the whole process. Its content has already been copied, so it is
    // switched off here for the tests that follow.
    TSiLogger::instance().setConnections(QString());
    TSiLogger::instance().setEnabled(false);
    EXPECT_TRUE(log.contains(u"Retorno WebService Consolidadora Teste: "_s)) << log.toStdString();
    EXPECT_TRUE(log.contains(u"<ok/>"_s)) << log.toStdString();
    EXPECT_FALSE(log.contains(u"s3nh4-secreta"_s)) << log.toStdString();

    QList<QByteArray> respostas;
    std::unique_ptr<THTTPRIO> rio = dm->CriarHTTPRIOTeste();
    // Set after the caller was made, so the answer reaches it only if the callback is looked up
    // when the answer arrives and not when the caller is built.
    dm->OnRetornoWebService = [&](const QByteArray& r) { respostas << r; };
    // Stops the test if nothing was attached, as the next line calls it.
    ASSERT_TRUE(rio->HTTPWebNode().OnExecute);
    // Stands in for an answer from the network; the bytes must reach the callback once and
    // unchanged.
    rio->HTTPWebNode().OnExecute("<resposta/>");
    EXPECT_EQ(respostas, QList<QByteArray>{"<resposta/>"});
}

} // namespace
