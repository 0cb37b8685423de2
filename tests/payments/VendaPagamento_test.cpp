#include "VendaPagamentoTeste.h"

#include "data/ValidationError.h"
#include "payments/VendaFinanceiroCliente.h"
#include "platform/Exception.h"
#include "sales/FinanceiroItemPagamentoDataClient.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using F = TFormaPagamentoVenda;

namespace {

// The message the post gives, empty when it posts.
QString erroAoGravar(TDataSet& ds)
{
    try {
        ds.Post();
    } catch (const Exception& e) {
        return e.message();
    }
    return {};
}

} // namespace

// A new payment over every balance item: one row per open balance of the client, refunds,
// invoiced items and balances of other kinds left out, ordered by representative and supplier;
// the payer and the first due date default from the sale; one instalment of the total.
TEST(VendaPagamento, NovoPagamentoListaOsSaldosEmAberto)
{
    TVendaPagamentoMemoria s;
    s.cliente(s.a, "SAL", "300");
    s.cliente(s.a, "FAT", "100");
    s.cliente(s.a, "RMB", "-20");
    s.cliente(s.b, "SAL", "250,5");
    s.cliente(s.op, "SAL", "80");
    auto m = s.modulo();
    int avisos = 0;
    m->OnValorPagoChanged = [&](TDmVendaPagamento&) { ++avisos; };
    m->NovoPagamento(F::fpvDinheiro, QString());

    EXPECT_EQ(vpLinhas(*m), (QStringList{u"OP:80:80:S"_s, u"OU:300:300:S"_s, u"OU:250.5:250.5:S"_s}));
    EXPECT_EQ(avisos, 1) << "one notice for the whole load";
    EXPECT_EQ(m->Total(), vpC("630,5"));
    EXPECT_EQ(m->Saldo(), Currency());
    const auto produtos = m->Produtos();
    ASSERT_EQ(produtos.size(), 3u);
    EXPECT_EQ(produtos[0].ID, s.op);
    EXPECT_EQ(produtos[1].ID, s.a);
    EXPECT_EQ(produtos[2].ID, s.b);
    EXPECT_EQ(produtos[2].Valor, vpC("250,5"));

    EXPECT_EQ(m->DataSet(), m->cds);
    EXPECT_EQ(m->cds->State(), TDataSetState::dsInsert);
    EXPECT_EQ(m->FieldPaganteID()->AsString(), QString::fromLatin1(PaganteComRegra));
    EXPECT_EQ(m->cdsVencimento->AsDate(), TVendaPagamentoMemoria::DataVenda);
    EXPECT_EQ(m->cdsParcelas->AsInteger(), 1);
    EXPECT_EQ(vpParcelas(*m), QStringList{u"630.5@05/02"_s});

    // Suppliers and representatives, each once per currency.
    const auto fornecedores = m->Fornecedores();
    ASSERT_EQ(fornecedores.size(), 3u);
    EXPECT_EQ(fornecedores[0].Nome, u"Agencia"_s);
    EXPECT_EQ(fornecedores[1].ID, QString::fromLatin1(VpFornecedorA));
    EXPECT_EQ(fornecedores[1].Nome, u"Hotel A"_s);
    EXPECT_EQ(fornecedores[1].Moeda, u"BRL"_s);
    EXPECT_EQ(fornecedores[2].ID, QString::fromLatin1(VpRepresentanteB));
    EXPECT_EQ(fornecedores[2].Nome, u"Representante B"_s);
    // The sale's line did not move.
    EXPECT_EQ(s.t.v().VP_VENDAS_PRODUTOS_ID->AsString(), s.op);
}

// Kinds paid straight to the supplier: no row for the own operation, and the card or other
// means are typed into the sale's payment record.
TEST(VendaPagamento, OperacaoPropriaNaoEntraEmFormasDoFornecedor)
{
    struct Caso { F forma; bool registroVenda; bool comOperacaoPropria; };
    const Caso casos[] = {
        {F::fpvCartaoFornecedor, true, false},  {F::fpvOutrosFornecedor, true, false},
        {F::fpvCreditoFornecedor, true, false}, {F::fpvChequeDiretoFornecedor, false, false},
        {F::fpvCreditoAgencia, true, true},     {F::fpvCheque, false, true},
        {F::fpvBoleto, false, true},
    };
    for (const Caso& c : casos) {
        TVendaPagamentoMemoria s;
        s.cliente(s.a, "SAL", "300");
        s.cliente(s.op, "SAL", "80");
        auto m = s.modulo();
        m->NovoPagamento(c.forma, QString());
        const QString nome = DescricaoFormaPagamentoVenda(c.forma);
        EXPECT_EQ(m->cdsSaldo->RecordCount(), c.comOperacaoPropria ? 2 : 1) << nome.toStdString();
        EXPECT_EQ(m->DataSet() == s.t.v().DadosPagamento()->cds, c.registroVenda) << nome.toStdString();
        EXPECT_EQ(m->PaganteID(), QString::fromLatin1(PaganteComRegra));
    }
}

// Field rules by kind: cheque numbers, account, due date and the instalments' columns.
TEST(VendaPagamento, RegrasDosCamposPorForma)
{
    struct Caso { F forma; bool cheque, conta, vencimento, vencimentoParcela; };
    const Caso casos[] = {
        {F::fpvCheque, true, false, true, true},          {F::fpvChequeDiretoFornecedor, true, false, true, true},
        {F::fpvBoleto, false, true, true, true},          {F::fpvDeposito, false, true, true, true},
        {F::fpvFaturar, false, false, false, true},       {F::fpvCartaoAgencia, false, false, true, false},
        {F::fpvDinheiro, false, false, true, true},
    };
    for (const Caso& c : casos) {
        TVendaPagamentoMemoria s;
        s.cliente(s.a, "SAL", "300");
        auto m = s.modulo();
        m->NovoPagamento(c.forma, QString());
        const std::string nome = DescricaoFormaPagamentoVenda(c.forma).toStdString();
        TClientDataSet& p = *m->Parcelas()->cds;
        EXPECT_EQ(m->cdsChequeNumero->Required(), c.cheque) << nome;
        EXPECT_EQ(p.FieldByName(u"ChequeNumero"_s).Required(), c.cheque) << nome;
        EXPECT_EQ(p.FieldByName(u"ChequeNumero"_s).Visible(), c.cheque) << nome;
        EXPECT_EQ(m->cdsContaID->Required(), c.conta) << nome;
        EXPECT_EQ(m->cdsVencimento->Required(), c.vencimento) << nome;
        EXPECT_EQ(p.FieldByName(u"Vencimento"_s).Visible(), c.vencimentoParcela) << nome;
    }
}

// A refund lists only balances of zero or less, shows them as "Valor Produto" and keeps every
// paid value negative, whatever is typed.
TEST(VendaPagamento, ReembolsoSoSaldosNegativos)
{
    TVendaPagamentoMemoria s;
    s.cliente(s.a, "SAL", "-30");
    s.cliente(s.b, "SAL", "120");
    s.cliente(s.op, "SAL", "0");
    auto m = s.modulo();
    m->NovoPagamento(F::fpvReembolso, QString());
    EXPECT_EQ(vpLinhas(*m), (QStringList{u"OP:0:0:N"_s, u"OU:-30:-30:S"_s}));
    EXPECT_EQ(m->cdsSaldoSaldo->DisplayLabel(), u"Valor Produto"_s);
    ASSERT_TRUE(m->cdsSaldo->Locate(u"ProdutoID"_s, s.a));
    m->cdsSaldo->Edit();
    m->cdsSaldoValorPago->setAsCurrency(vpC("25"));
    m->cdsSaldo->Post();
    EXPECT_EQ(m->cdsSaldoValorPago->AsCurrency(), vpC("-25"));
    EXPECT_EQ(m->Total(), vpC("-25"));
}

// Typing on a balance row: a negative value on a non-negative balance becomes positive, a
// negative balance keeps the value negative, 0 clears Gerar, Gerar back on pays the whole
// balance again; every change is told.
TEST(VendaPagamento, RegrasDoValorPago)
{
    TVendaPagamentoMemoria s;
    s.cliente(s.a, "SAL", "300");
    s.cliente(s.b, "SAL", "-40");
    auto m = s.modulo();
    m->NovoPagamento(F::fpvDinheiro, QString());
    int avisos = 0;
    m->OnValorPagoChanged = [&](TDmVendaPagamento&) { ++avisos; };
    TQueryDataSet& sd = *m->cdsSaldo;
    const auto digitar = [&](const QString& produto, const std::function<void()>& f) {
        ASSERT_TRUE(sd.Locate(u"ProdutoID"_s, produto));
        sd.Edit();
        f();
        sd.Post();
    };
    struct Caso { const char* nome; bool linhaA; std::function<void(TDmVendaPagamento&)> acao; const char* pago; bool gerar; };
    const Caso casos[] = {
        {"negative typed on a positive balance", true,
         [](TDmVendaPagamento& m) { m.cdsSaldoValorPago->setAsCurrency(vpC("-120")); }, "120", true},
        {"zero clears Gerar", true, [](TDmVendaPagamento& m) { m.cdsSaldoValorPago->setAsCurrency(Currency()); }, "0",
         false},
        {"Gerar on pays the balance", true, [](TDmVendaPagamento& m) { m.cdsSaldoGerar->setAsBoolean(true); }, "300",
         true},
        {"Gerar off pays nothing", true, [](TDmVendaPagamento& m) { m.cdsSaldoGerar->setAsBoolean(false); }, "0", false},
        {"a negative balance keeps it negative", false,
         [](TDmVendaPagamento& m) { m.cdsSaldoValorPago->setAsCurrency(vpC("15")); }, "-15", true},
    };
    for (const Caso& c : casos) {
        const int antes = avisos;
        digitar(c.linhaA ? s.a : s.b, [&] { c.acao(*m); });
        EXPECT_EQ(m->cdsSaldoValorPago->AsCurrency(), vpC(c.pago)) << c.nome;
        EXPECT_EQ(m->cdsSaldoGerar->AsBoolean(), c.gerar) << c.nome;
        EXPECT_EQ(avisos, antes + 1) << c.nome;
    }
    // Every post regenerates the instalments over the new total.
    EXPECT_EQ(m->Total(), vpC("-15"));
    EXPECT_TRUE(vpParcelas(*m).isEmpty()) << "no instalments of a total of zero or less";
}

// The checks of the payment on post, in order, with the system's texts; nothing posted.
TEST(VendaPagamento, ValidacaoNaOrdem)
{
    struct Caso
    {
        const char* nome;
        std::function<void(TDmVendaPagamento&)> preparar;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"no instalments", [](TDmVendaPagamento& m) { m.cdsParcelas->setAsInteger(0); },
         "Quantidade de parcelas inválida."},
        {"count before document",
         [](TDmVendaPagamento& m) {
             m.cdsParcelas->setAsInteger(-1);
             m.cdsChequeCPFCNPJ->setAsString(u"123"_s);
         },
         "Quantidade de parcelas inválida."},
        {"document of 12 digits", [](TDmVendaPagamento& m) { m.cdsChequeCPFCNPJ->setAsString(u"1234.5678.9012"_s); },
         "CPF/CNPJ ínválido."},
        {"invalid CPF", [](TDmVendaPagamento& m) { m.cdsChequeCPFCNPJ->setAsString(u"111.111.111-11"_s); },
         "CPF inválido."},
        {"alphanumeric CNPJ, wrong digit", [](TDmVendaPagamento& m) { m.cdsChequeCPFCNPJ->setAsString(u"12.ABC.345/01DE-36"_s); },
         "CNPJ Inválido."},
        {"letter in a CPF", [](TDmVendaPagamento& m) { m.cdsChequeCPFCNPJ->setAsString(u"529.982.24A-25"_s); },
         "CPF/CNPJ ínválido."},
        {"dotless i in a CNPJ", [](TDmVendaPagamento& m) { m.cdsChequeCPFCNPJ->setAsString(u"12\u0131BC34501DE10"_s); },
         "CPF/CNPJ ínválido."},
        {"document before due date",
         [](TDmVendaPagamento& m) {
             m.cdsChequeCPFCNPJ->setAsString(u"12"_s);
             m.cdsVencimento->setAsDate(QDate(2027, 1, 1));
         },
         "CPF/CNPJ ínválido."},
        {"due date before the sale", [](TDmVendaPagamento& m) { m.cdsVencimento->setAsDate(QDate(2027, 2, 4)); },
         "Vencimento não pode ser anterior a data da venda."},
        // The dataset asks for its required fields first.
        {"cheques without a first number",
         [](TDmVendaPagamento& m) {
             m.cdsChequeNumero->Clear();
             m.cdsParcelas->setAsInteger(3);
         },
         "\"Número\" é obrigatório."},
        {"instalments changed by hand",
         [](TDmVendaPagamento& m) {
             m.cdsParcelas->setAsInteger(3);
             TClientDataSet& p = *m.Parcelas()->cds;
             p.First();
             p.Edit();
             p.FieldByName(u"Valor"_s).setAsCurrency(vpC("99"));
             p.Post();
         },
         "Soma das parcelas deve ser igual o valor total do pagamento."},
    };
    for (const Caso& c : casos) {
        TVendaPagamentoMemoria s;
        s.cliente(s.a, "SAL", "300");
        auto m = s.modulo();
        m->NovoPagamento(F::fpvCheque, QString());
        m->cdsChequeNumero->setAsInteger(1001);
        c.preparar(*m);
        EXPECT_EQ(erroAoGravar(*m->cds), QString::fromUtf8(c.mensagem)) << c.nome;
        EXPECT_EQ(m->cds->State(), TDataSetState::dsInsert) << c.nome;
        EXPECT_FALSE(m->Log()->cdsLog->Active()) << c.nome;
    }
}

// One instalment needs neither count nor sum, also when nothing was generated (nothing to pay).
TEST(VendaPagamento, UmaParcelaSemContagemNemSoma)
{
    TVendaPagamentoMemoria s;
    s.cliente(s.a, "SAL", "300");
    auto m = s.modulo();
    m->NovoPagamento(F::fpvDinheiro, QString());
    ASSERT_TRUE(m->cdsSaldo->Locate(u"ProdutoID"_s, s.a));
    m->cdsSaldo->Edit();
    m->cdsSaldoGerar->setAsBoolean(false);
    m->cdsSaldo->Post();
    EXPECT_TRUE(vpParcelas(*m).isEmpty());
    m->cdsParcelas->setAsInteger(2);
    EXPECT_EQ(erroAoGravar(*m->cds), u"Parcelas geradas diferente do número de parcelas informado."_s);
    m->cdsParcelas->setAsInteger(1);
    EXPECT_EQ(erroAoGravar(*m->cds), QString());
}

// A good document is stored as digits; a good document is stored as digits; cheques
// are numbered from the first; the instalments carry the cheque data.
TEST(VendaPagamento, ChequeEmTresParcelas)
{
    TVendaPagamentoMemoria s;
    s.cliente(s.a, "SAL", "300");
    s.cliente(s.b, "SAL", "100");
    {
        auto m = s.modulo();
        m->NovoPagamento(F::fpvCheque, QString());
        ASSERT_FALSE(s.consultas.isEmpty());
        EXPECT_EQ(s.consultas.last(), QString::fromLatin1(PaganteComRegra));
        EXPECT_EQ(m->cdsChequeCPFCNPJ->AsString(), u"529.982.247-25"_s);
        // Without a first cheque number there are no instalments, and the number is required.
        EXPECT_TRUE(vpParcelas(*m).isEmpty());
        EXPECT_EQ(erroAoGravar(*m->cds), u"\"Número\" é obrigatório."_s);
        // Another payer brings that payer's document.
        s.documentoPagante = u"11.222.333/0001-81"_s;
        m->cdsPaganteID->setAsString(QString::fromLatin1(VpOutroPagante));
        EXPECT_EQ(s.consultas.last(), QString::fromLatin1(VpOutroPagante));
        m->cdsChequeNumero->setAsInteger(7);
        EXPECT_EQ(erroAoGravar(*m->cds), QString());
        EXPECT_EQ(m->cdsChequeCPFCNPJ->AsString(), u"11222333000181"_s);
    }
    // An alphanumeric CNPJ is stored as the validator checked it: no marks, upper case.
    for (const QString& documento : {u"12.abc.345/01de-35"_s, u"12ABC34501DE35"_s}) {
        s.documentoPagante = documento;
        auto m = s.modulo();
        m->NovoPagamento(F::fpvCheque, QString());
        m->cdsChequeNumero->setAsInteger(7);
        EXPECT_EQ(erroAoGravar(*m->cds), QString()) << documento.toStdString();
        EXPECT_EQ(m->cdsChequeCPFCNPJ->AsString(), u"12ABC34501DE35"_s);
    }
    s.documentoPagante = u"529.982.247-25"_s;
    auto m = s.modulo();
    m->NovoPagamento(F::fpvCheque, QString());
    m->cdsParcelas->setAsInteger(3);
    m->cds->FieldByName(u"ChequeBanco"_s).setAsString(u"341"_s);
    m->cdsChequeNumero->setAsInteger(1001);
    EXPECT_EQ(vpParcelas(*m), (QStringList{u"133.33@05/02#1001"_s, u"133.33@05/03#1002"_s, u"133.34@05/04#1003"_s}));
    EXPECT_EQ(erroAoGravar(*m->cds), QString());
    const auto parcelas = m->DadosParcelas();
    ASSERT_EQ(parcelas.size(), 3u);
    Currency porProduto[2];
    for (size_t i = 0; i < parcelas.size(); ++i) {
        const TParcelaVenda& p = parcelas[i];
        EXPECT_EQ(p.ChequeNumero.toInt(), 1001 + int(i));
        EXPECT_EQ(p.ChequeBanco.toString(), u"341"_s);
        EXPECT_EQ(p.ChequeCpfCnpj, u"52998224725"_s);
        EXPECT_EQ(p.PaganteID, QString::fromLatin1(PaganteComRegra));
        EXPECT_FALSE(p.GerarBoleto);
        Currency soma;
        for (const TProdutoPagamento& pp : p.Produtos) {
            soma += pp.Valor;
            porProduto[pp.ID == s.a ? 0 : 1] += pp.Valor;
            EXPECT_EQ(pp.ValorTaxaCartaoAgencia, Currency());
        }
        EXPECT_EQ(soma, i == 2 ? vpC("133,34") : vpC("133,33")) << i;
    }
    EXPECT_EQ(porProduto[0], vpC("300"));
    EXPECT_EQ(porProduto[1], vpC("100"));
}

// A new agency card payment starts as a credit card: expected receipt as the due date (a
// Friday sale plus 30 days is a Sunday: the Monday after); a debit card is due the Monday
// after a Friday. The instalments follow the new date.
TEST(VendaPagamento, CartaoAgenciaDatasPadrao)
{
    TVendaPagamentoMemoria s;
    ASSERT_EQ(TVendaPagamentoMemoria::DataVenda.dayOfWeek(), 5);
    s.cliente(s.a, "SAL", "300");
    auto m = s.modulo();
    m->NovoPagamento(F::fpvCartaoAgencia, QString());
    EXPECT_EQ(m->cdsCartaoTipo->AsInteger(), 0);
    EXPECT_EQ(m->cdsVencimento->AsDate(), QDate(2027, 3, 8));
    // The company's fee as configured (0 % where the process has no setting).
    EXPECT_EQ(m->cdsTaxaCartaoAgencia->AsCurrency(), TVendaFinanceiroCliente::TaxaCartaoConfigurada(u"TaxaCartaoCredito"_s));
    EXPECT_EQ(vpParcelas(*m), QStringList{u"300@08/03"_s});
    m->cdsCartaoTipo->setAsInteger(1);
    EXPECT_EQ(m->cdsVencimento->AsDate(), QDate(2027, 2, 8));
    EXPECT_EQ(m->cdsTaxaCartaoAgencia->AsCurrency(), TVendaFinanceiroCliente::TaxaCartaoConfigurada(u"TaxaCartaoDebito"_s));
    EXPECT_EQ(vpParcelas(*m), QStringList{u"300@08/02"_s});

    // Other kinds keep the sale date.
    auto d = s.modulo();
    d->NovoPagamento(F::fpvDeposito, QString());
    d->cdsCartaoTipo->setAsInteger(1);
    EXPECT_EQ(d->cdsVencimento->AsDate(), TVendaPagamentoMemoria::DataVenda);
}

// One product: the line's open balance, or the line's total when it is cancelled.
TEST(VendaPagamento, PagamentoDeUmProduto)
{
    TVendaPagamentoMemoria s;
    const QString item = s.cliente(s.b, "SAL", "70");
    s.cliente(s.b, "FAT", "30");
    s.cliente(s.a, "SAL", "500");
    auto m = s.modulo();
    m->NovoPagamento(F::fpvFaturar, s.b);
    EXPECT_EQ(vpLinhas(*m), QStringList{u"OU:70:70:S"_s});
    EXPECT_EQ(m->cdsSaldoItemID->AsString(), item);
    EXPECT_EQ(m->cdsSaldoTipo->AsString(), u"SAL"_s);
    EXPECT_EQ(m->cdsSaldoRepresentanteID->AsString(), QString::fromLatin1(VpRepresentanteB));
    EXPECT_EQ(m->cdsSaldo->FieldByName(u"Documento"_s).AsString(), u"LOC-B"_s);
}

// The log row of the payment: written once per module when the payment posts, with the kind
// and its fields, saved with the sale (the row is a detail of the sale), never with card data.
TEST(VendaPagamento, LogDaFormaDePagamento)
{
    TVendaPagamentoMemoria s;
    s.cliente(s.a, "SAL", "300");
    auto m = s.modulo();
    m->NovoPagamento(F::fpvCartaoAgencia, QString());
    m->cds->FieldByName(u"CartaoNumero"_s).setAsString(u"4111111111111111"_s);
    m->cds->FieldByName(u"CartaoCodigoSeguranca"_s).setAsString(u"737"_s);
    ASSERT_EQ(erroAoGravar(*m->cds), QString());
    TDmLogClient& log = *m->Log();
    ASSERT_EQ(log.cdsLog->RecordCount(), 1);
    EXPECT_EQ(log.cdsLog->Master(), s.t.v().cdsVendas);
    EXPECT_EQ(log.LOG_ID->AsString(), s.t.v().ID->AsString());
    EXPECT_EQ(log.LOG_ACAO->AsString(), u"Inserção"_s);
    EXPECT_EQ(log.ORIGEM->AsString(), u"vendas"_s);
    EXPECT_EQ(log.DESCRICAO->AsString(),
              u"Forma de Pagamento: \"Cartão de Crédito/Débito\"\r\nVencimento: \"08/03/2027\"\r\nValor: \"300,00\""_s);
    // Edited and posted again: no second row.
    m->cds->Edit();
    m->cdsParcelas->setAsInteger(2);
    ASSERT_EQ(erroAoGravar(*m->cds), QString());
    EXPECT_EQ(log.cdsLog->RecordCount(), 1);
    const QString texto = log.DESCRICAO->AsString();
    EXPECT_FALSE(texto.contains(u"4111"_s));
    EXPECT_FALSE(texto.contains(u"737"_s));
}

// A supplier kind names the person of the payment in the log; a supplier cheque lists its
// cheque fields; the payment record's previous check still runs first.
TEST(VendaPagamento, LogDeFormasDoFornecedor)
{
    {
        TVendaPagamentoMemoria s;
        s.cliente(s.a, "SAL", "300");
        auto m = s.modulo();
        m->NovoPagamento(F::fpvChequeDiretoFornecedor, QString());
        m->cdsPessoaID->setAsString(QString::fromLatin1(VpFornecedorA));
        m->cds->FieldByName(u"ChequeBanco"_s).setAsString(u"001"_s);
        m->cdsChequeNumero->setAsInteger(55);
        ASSERT_EQ(erroAoGravar(*m->cds), QString());
        EXPECT_EQ(m->Log()->DESCRICAO->AsString(),
                  u"Forma de Pagamento: \"Cheque Fornecedor (Pessoa 0a)\"\r\nBanco: \"001\"\r\nNúmero: \"55\"\r\n"
                  "CPF/CNPJ: \"52998224725\"\r\nParcelas: \"1\"\r\nVencimento: \"05/02/2027\"\r\nValor: \"300,00\""_s);
    }
    TVendaPagamentoMemoria s;
    s.cliente(s.a, "SAL", "300");
    auto m = s.modulo();
    m->NovoPagamento(F::fpvCartaoFornecedor, QString());
    TDmFinanceiroItemPagamento& pg = *s.t.v().DadosPagamento();
    ASSERT_EQ(pg.cds->State(), TDataSetState::dsInsert);
    pg.PESSOA_ID->setAsString(QString::fromLatin1(VpFornecedorA));
    pg.NUMERO->setAsString(u"5500000000000004"_s);
    pg.cds->FieldByName(u"OPERADORA"_s).setAsString(u"Mastercard"_s);
    pg.PARCELAS->setAsInteger(0);
    EXPECT_EQ(erroAoGravar(*pg.cds), u"Quantidade de parcelas inválida."_s);
    EXPECT_FALSE(m->Log()->cdsLog->Active());
    pg.PARCELAS->setAsInteger(2);
    ASSERT_EQ(erroAoGravar(*pg.cds), QString());
    EXPECT_EQ(pg.CARTAO_ULTIMOS_DIGITOS->AsString(), u"0004"_s) << "the record's own check ran";
    // Whatever the card field, the log masks its value.
    const QString texto = m->Log()->DESCRICAO->AsString();
    EXPECT_TRUE(texto.startsWith(u"Forma de Pagamento: \"Cartão de Crédito Fornecedor (Pessoa 0a)\"\r\n"
                                 "Final do Cartão: \"********\"\r\nOperadora: \"Mastercard\"\r\nParcelas: \"2\""_s))
        << texto.toStdString();
    EXPECT_FALSE(texto.contains(u"5500000000000004"_s));
    // Freed, the module gives the record its own check back.
    m.reset();
    pg.cds->Edit();
    pg.PARCELAS->setAsInteger(0);
    EXPECT_EQ(erroAoGravar(*pg.cds), u"Quantidade de parcelas inválida."_s);
    pg.cds->Cancel();
}

// A closed sale refuses a changed payment; a printed receipt needs its right.
TEST(VendaPagamento, VendaFechadaRecusaAlteracao)
{
    TVendaPagamentoMemoria s;
    s.cliente(s.a, "SAL", "300");
    s.t.situacao("F");
    auto m = s.modulo();
    m->NovoPagamento(F::fpvDinheiro, QString());
    EXPECT_EQ(erroAoGravar(*m->cds), u"Não é possível alterar pagamentos em vendas fechadas."_s);
    EXPECT_FALSE(m->Log()->cdsLog->Active());
}

// Log rows written while the module lived are saved with the sale even when the module goes
// first: they wait under the sale, saved before it and never fetched with it; the payment
// modules after it add to the same waiting rows; the sale's cancel drops them.
TEST(VendaPagamento, LogSobreviveAoModulo)
{
    TVendaPagamentoMemoria s;
    s.cliente(s.a, "SAL", "300");
    TQueryDataSet& vendas = *s.t.v().cdsVendas;
    const int detalhes = vendas.DetailsCount();
    const qsizetype dependencias = vendas.Dependencies().size();
    for (F forma : {F::fpvDinheiro, F::fpvFaturar}) {
        auto m = s.modulo();
        EXPECT_EQ(vendas.DetailsCount(), detalhes + 1) << "a detail while the module lives";
        m->NovoPagamento(forma, QString());
        ASSERT_EQ(erroAoGravar(*m->cds), QString());
    }
    // A module that wrote nothing leaves nothing behind.
    {
        auto m = s.modulo();
        m->NovoPagamento(F::fpvDinheiro, QString());
    }
    EXPECT_EQ(vendas.DetailsCount(), detalhes);
    auto* pendente = s.t.v().findChild<TDmLogClient*>(u"LogPagamentosVenda"_s);
    ASSERT_TRUE(pendente);
    ASSERT_EQ(vendas.Dependencies().size(), dependencias + 1);
    EXPECT_EQ(vendas.Dependencies().last(), pendente->cdsLog);
    ASSERT_EQ(pendente->cdsLog->RecordCount(), 2);
    QStringList formas;
    TDataSetHelper::ForEach(*pendente->cdsLog, [&] { formas << pendente->DESCRICAO->AsString().section(u"\r\n"_s, 0, 0); });
    formas.sort();
    EXPECT_EQ(formas, (QStringList{u"Forma de Pagamento: \"Dinheiro\""_s, u"Forma de Pagamento: \"Faturar\""_s}));
    s.t.v().CancelUpdates();
    EXPECT_EQ(pendente->cdsLog->RecordCount(), 0);
}

// Editing existing items: only those ids, their payer, due date, cost centre and description
// in the payment; "Edição" in the log and no "Valor" line.
TEST(VendaPagamento, EditarPagamentoExistente)
{
    TVendaPagamentoMemoria s;
    s.cliente(s.a, "SAL", "300");
    const QString fa = s.item(s.ic(), s.a, "FAT", "120", VpOutroPagante);
    s.ic().VENCIMENTO->DataSet()->Edit();
    s.ic().VENCIMENTO->setAsDate(QDate(2027, 3, 1));
    s.ic().CENTRO_CUSTO->setAsString(u"Diretoria"_s);
    s.ic().DESCRICAO->setAsString(u"Faturado à empresa"_s);
    s.ic().cds->Post();
    const QString fb = s.cliente(s.b, "FAT", "80");
    auto m = s.modulo();
    m->EditarPagamento(fa + u',' + fb, QString(), F::fpvFaturar);
    EXPECT_TRUE(m->Editando());
    EXPECT_FALSE(m->cdsSaldoSaldo->Visible());
    EXPECT_EQ(vpLinhas(*m), (QStringList{u"OU:120:120:S"_s, u"OU:80:80:S"_s}));
    EXPECT_FALSE(m->Log()->cdsLog->Active()) << "loading posted nothing through the hook";
    // The last item wins.
    EXPECT_EQ(m->FieldPaganteID()->AsString(), QString::fromLatin1(PaganteComRegra));
    const TDadosPagamento d = m->DadosPagamento();
    EXPECT_EQ(d.PaganteID, QString::fromLatin1(PaganteComRegra));
    EXPECT_TRUE(d.Vencimento.isNull() || !d.Vencimento.toDate().isValid());

    auto um = s.modulo();
    um->EditarPagamento(fa, QString(), F::fpvFaturar);
    const TDadosPagamento du = um->DadosPagamento();
    EXPECT_EQ(du.PaganteID, QString::fromLatin1(VpOutroPagante));
    EXPECT_EQ(du.Vencimento.toDate(), QDate(2027, 3, 1));
    EXPECT_EQ(du.CentroDeCusto, u"Diretoria"_s);
    EXPECT_EQ(du.Descricao, u"Faturado à empresa"_s);
    um->cds->Edit();
    um->cds->FieldByName(u"CentroCusto"_s).setAsString(u"Comercial"_s);
    ASSERT_EQ(erroAoGravar(*um->cds), QString());
    EXPECT_EQ(um->Log()->LOG_ACAO->AsString(), u"Edição"_s);
    EXPECT_EQ(um->Log()->DESCRICAO->AsString(),
              u"Forma de Pagamento: \"Faturar\"\r\nCentro de Custo de \"Diretoria\" para \"Comercial\" "_s);
}

// The balance rows of one supplier (or its representative), in one currency and of one
// product; the marked products alone generate, their paid values kept.
TEST(VendaPagamento, FiltroPorFornecedorEProdutosMarcados)
{
    TVendaPagamentoMemoria s;
    s.cliente(s.a, "SAL", "300");
    s.cliente(s.b, "SAL", "100");
    s.cliente(s.op, "SAL", "50");
    auto m = s.modulo();
    m->NovoPagamento(F::fpvDinheiro, QString());
    int avisos = 0;
    m->OnValorPagoChanged = [&](TDmVendaPagamento&) { ++avisos; };
    m->FiltrarSaldoFornecedor(QString::fromLatin1(VpFornecedorA), u"BRL"_s, QString());
    EXPECT_EQ(vpLinhas(*m), QStringList{u"OU:300:300:S"_s});
    m->FiltrarSaldoFornecedor(QString::fromLatin1(VpFornecedorA), u"USD"_s, QString());
    EXPECT_TRUE(vpLinhas(*m).isEmpty());
    m->FiltrarSaldoFornecedor(QString::fromLatin1(VpFornecedorA), QString(), s.op);
    EXPECT_TRUE(vpLinhas(*m).isEmpty());
    // A representative's rows, whatever the currency and product asked.
    m->FiltrarSaldoFornecedor(QString::fromLatin1(VpRepresentanteB), u"USD"_s, s.op);
    EXPECT_EQ(vpLinhas(*m), QStringList{u"OU:100:100:S"_s});
    EXPECT_EQ(avisos, 4);
    m->cdsSaldo->setFiltered(false);
    m->MarcarGerarProdutos({s.b});
    EXPECT_EQ(vpLinhas(*m), (QStringList{u"OP:50:50:N"_s, u"OU:300:300:N"_s, u"OU:100:100:S"_s}));
    EXPECT_EQ(avisos, 5);
}

// Editing a payment kept in the sale's payment record: the record becomes the edited dataset,
// its changes are logged as an edit under the supplier's name.
TEST(VendaPagamento, EditarRegistroDePagamentoDaVenda)
{
    TVendaPagamentoMemoria s;
    TDmFinanceiroItemPagamento& pg = *s.t.v().DadosPagamento();
    pg.cds->OpenEmpty();
    pg.cds->Append();
    pg.PESSOA_ID->setAsString(QString::fromLatin1(VpFornecedorA));
    pg.cds->FieldByName(u"OPERADORA"_s).setAsString(u"Visa"_s);
    pg.cds->Post();
    const QString registro = pg.FINANCEIRO_ITEM_PAGAMENTO_ID->AsString();
    pg.cds->Append();
    pg.PESSOA_ID->setAsString(QString::fromLatin1(VpFornecedorB));
    pg.cds->Post();
    pg.cds->MergeChangeLog();
    const QString item = s.cliente(s.a, "FAT", "150");
    auto m = s.modulo();
    m->EditarPagamento(item, registro, F::fpvCartaoFornecedor);
    ASSERT_EQ(m->DataSet(), pg.cds);
    EXPECT_EQ(pg.FINANCEIRO_ITEM_PAGAMENTO_ID->AsString(), registro);
    EXPECT_EQ(vpLinhas(*m), QStringList{u"OU:150:150:S"_s});
    pg.cds->Edit();
    pg.cds->FieldByName(u"OPERADORA"_s).setAsString(u"Elo"_s);
    ASSERT_EQ(erroAoGravar(*pg.cds), QString());
    EXPECT_EQ(m->Log()->LOG_ACAO->AsString(), u"Edição"_s);
    EXPECT_EQ(m->Log()->DESCRICAO->AsString(),
              u"Forma de Pagamento: \"Cartão de Crédito Fornecedor (Pessoa 0a)\"\r\nOperadora de \"Visa\" para \"Elo\" "_s);
}

// A module that edits the sale's payment record keeps its own payment's checks.
TEST(VendaPagamento, ChecagemPropriaComRegistroDaVenda)
{
    TVendaPagamentoMemoria s;
    s.cliente(s.a, "SAL", "300");
    auto m = s.modulo();
    m->NovoPagamento(F::fpvCreditoAgencia, QString());
    ASSERT_EQ(m->DataSet(), s.t.v().DadosPagamento()->cds);
    m->cds->Append();
    m->cdsParcelas->setAsInteger(0);
    EXPECT_EQ(erroAoGravar(*m->cds), u"Quantidade de parcelas inválida."_s);
    m->cds->Cancel();
}

// Cash is taken when it is recorded: on a sale of an earlier day it is proposed for today, other
// kinds keep the sale date; on a sale dated ahead the cash waits for the sale's day.
TEST(VendaPagamento, DinheiroPropostoParaHoje)
{
    const QDate hoje = QDate::currentDate();
    for (const QDate& venda : {hoje.addDays(-3), hoje.addDays(5)}) {
        SCOPED_TRACE(venda.toString(Qt::ISODate).toStdString());
        TVendaPagamentoMemoria s;
        s.t.v().cdsVendas->Edit();
        s.t.v().DATA_VENDA->setAsDate(venda);
        s.t.v().cdsVendas->Post();
        s.cliente(s.a, "SAL", "300");
        auto dinheiro = s.modulo();
        dinheiro->NovoPagamento(F::fpvDinheiro, QString());
        EXPECT_EQ(dinheiro->cdsVencimento->AsDate(), std::max(hoje, venda));
        auto deposito = s.modulo();
        deposito->NovoPagamento(F::fpvDeposito, QString());
        EXPECT_EQ(deposito->cdsVencimento->AsDate(), venda);
    }
}
