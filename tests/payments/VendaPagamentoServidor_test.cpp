#include "LogCaptura.h"
#include "QtPrinters.h"
#include "VendaServidorTeste.h"

#include "data/DataSetHelper.h"
#include "data/DateUtilsZinvo.h"
#include "payments/ParcelasData.h"
#include "payments/RegistrarPayments.h"
#include "payments/VendaPagamentoData.h"
#include "registers/DmLogClient.h"
#include "support/PgTestCluster.h"

#include <QFile>

#include <map>
#include <memory>

using namespace Qt::StringLiterals;
using F = TFormaPagamentoVenda;

namespace {

class VendaPagamentoServidor : public VendaServidor
{
protected:
    void SetUp() override
    {
        VendaServidor::SetUp();
        if (IsSkipped())
            return;
        static const bool registrado = [] {
            RegistrarPayments(GetParamManager());
            return true;
        }();
        Q_UNUSED(registrado);
    }
    static QString idDemo(const char* chave)
    {
        return valorDemo("SELECT md5('" + QByteArray(chave) + "')::uuid::text");
    }
};

// Every instalment's parts add up to it, and every product gets exactly what it was paid.
void vpsConferirRateio(TDmVendaPagamento& m, const std::vector<TParcelaVenda>& parcelas)
{
    std::map<QString, Currency> pagoPorProduto;
    for (const TProdutoPagamento& p : m.Produtos())
        pagoPorProduto[p.ID] += p.Valor;
    std::map<QString, Currency> rateado;
    TClientDataSet& lista = *m.Parcelas()->cds;
    ASSERT_EQ(int(parcelas.size()), lista.RecordCount());
    lista.First();
    for (const TParcelaVenda& p : parcelas) {
        Currency soma;
        for (const TProdutoPagamento& pp : p.Produtos) {
            soma += pp.Valor;
            rateado[pp.ID] += pp.Valor;
        }
        EXPECT_EQ(soma, lista.FieldByName(u"Valor"_s).AsCurrency()) << p.Vencimento.toString().toStdString();
        lista.Next();
    }
    EXPECT_EQ(rateado, pagoPorProduto);
}

} // namespace

// The demo sale through the sale module: a cheque in three and an agency card in two, each
// apportioned to the cent over the three lines; saving the sale stores one insertion row per
// payment with its kind, and the card's number and security code are nowhere.
TEST_F(VendaPagamentoServidor, ChequeECartaoNaVendaDemonstracao)
{
    TVendaTeste t;
    const QString vendaId = idDemo("demo-financeiro-venda");
    ASSERT_TRUE(t.v().AbrirVenda(vendaId));
    ASSERT_EQ(t.v().NUMERO->AsInteger(), 88001);
    const QString marcos = idDemo("demo-financeiro-venda-marcos");
    const QDate dataVenda = t.v().DATA_VENDA->AsDate();
    TLogCaptura::instance().limpar();

    // The cheque: the payer's CPF, numbers from 501, monthly from the sale date.
    {
        std::unique_ptr<TDmVendaPagamento> m(TDmVendaPagamento::Criar(nullptr, &t.v()));
        m->NovoPagamento(F::fpvCheque, QString());
        EXPECT_EQ(m->cdsSaldo->RecordCount(), 3) << "the refund is no balance";
        EXPECT_EQ(m->Total(), psC("2900"));
        EXPECT_EQ(m->PaganteID(), marcos);
        EXPECT_EQ(m->cdsChequeCPFCNPJ->AsString(), u"27415836928"_s);
        m->cdsParcelas->setAsInteger(3);
        m->cds->FieldByName(u"ChequeBanco"_s).setAsString(u"237"_s);
        m->cdsChequeNumero->setAsInteger(501);
        m->cds->Post();
        const auto parcelas = m->DadosParcelas();
        ASSERT_EQ(parcelas.size(), 3u);
        EXPECT_EQ(parcelas[0].ChequeNumero.toInt(), 501);
        EXPECT_EQ(parcelas[2].ChequeNumero.toInt(), 503);
        EXPECT_EQ(parcelas[2].Vencimento, dataVenda.addMonths(2));
        EXPECT_EQ(parcelas[0].ChequeCpfCnpj, u"27415836928"_s);
        vpsConferirRateio(*m, parcelas);
    }

    // The agency card: credit by default, due 30 days on (a weekday), the company's 3,5 % fee on
    // every part.
    const QString numero = u"4916%1"_s.arg(QDateTime::currentMSecsSinceEpoch() % 1000000000000LL, 12, 10, QChar(u'0'));
    const QString codigo = u"4821"_s;
    std::unique_ptr<TDmVendaPagamento> m(TDmVendaPagamento::Criar(nullptr, &t.v()));
    m->NovoPagamento(F::fpvCartaoAgencia, QString());
    EXPECT_EQ(m->cdsTaxaCartaoAgencia->AsCurrency(), psC("3.5"));
    const QDate previsto = m->cdsVencimento->AsDate();
    EXPECT_GE(previsto, dataVenda.addDays(30));
    EXPECT_LE(previsto, dataVenda.addDays(32));
    EXPECT_LE(previsto.dayOfWeek(), 5);
    // A debit card: the 2 % fee, received on the next weekday after the day after the sale.
    m->cdsCartaoTipo->setAsInteger(int(TTipoCartao::tcDebito));
    EXPECT_EQ(m->cdsTaxaCartaoAgencia->AsCurrency(), psC("2"));
    EXPECT_EQ(m->cdsVencimento->AsDate(), TDateUtilsZinvo::ProximoDiaUtil(dataVenda.addDays(1)));
    m->cdsCartaoTipo->setAsInteger(int(TTipoCartao::tcCredito));
    EXPECT_EQ(m->cdsVencimento->AsDate(), previsto);
    m->cdsParcelas->setAsInteger(2);
    m->cds->FieldByName(u"CartaoNumero"_s).setAsString(numero);
    m->cds->FieldByName(u"CartaoNome"_s).setAsString(u"MARCOS V CAMPOS"_s);
    m->cds->FieldByName(u"CartaoOperadora"_s).setAsString(u"Visa"_s);
    m->cds->FieldByName(u"CartaoCodigoSeguranca"_s).setAsString(codigo);
    m->cds->FieldByName(u"CartaoUltimosDigitos"_s).setAsString(numero.right(4));
    m->cds->Post();
    const auto parcelas = m->DadosParcelas();
    ASSERT_EQ(parcelas.size(), 2u);
    vpsConferirRateio(*m, parcelas);
    for (const TParcelaVenda& p : parcelas) {
        EXPECT_EQ(p.Cartao.Numero, numero);
        EXPECT_EQ(p.CartaoTipo, TTipoCartao::tcCredito);
        for (const TProdutoPagamento& pp : p.Produtos)
            EXPECT_EQ(pp.ValorTaxaCartaoAgencia, (pp.Valor * psC("3.5") / psC("100")).roundToCents());
    }
    const bool boleto = m->PermiteGerarBoleto();
    EXPECT_EQ(parcelas[0].GerarBoleto, boleto);

    // The change log keeps every row: only the rows of this save are looked at.
    const QByteArray venda = TSQLUtils::FormatarTexto(vendaId).toUtf8() + " AND log_registro_id > " +
                             valorDemo("SELECT coalesce(max(log_registro_id), 0) FROM log").toUtf8();
    ASSERT_EQ(t.v().ApplyUpdates(), 0);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM log WHERE log_id = " + venda +
                        " AND log_acao = 'Inserção' AND origem = 'vendas' AND descricao LIKE "
                        "'Forma de Pagamento: \"Cartão de Crédito/Débito\"%'"),
              u"1"_s);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM log WHERE log_id = " + venda +
                        " AND log_acao = 'Inserção' AND descricao LIKE 'Forma de Pagamento: \"Cheque\"%'"),
              u"1"_s)
        << "the cheque's row waited for the save";
    EXPECT_EQ(valorDemo("SELECT count(*) FROM log WHERE descricao LIKE '%" + numero.toUtf8() + "%' OR descricao LIKE '%" +
                        numero.right(8).toUtf8() + "%' OR (log_id = " + venda + " AND descricao LIKE '%" +
                        codigo.toUtf8() + "%')"),
              u"0"_s);
    for (const QString& linha : TLogCaptura::instance().linhas()) {
        EXPECT_FALSE(linha.contains(numero)) << linha.toStdString();
        EXPECT_FALSE(linha.contains(codigo)) << linha.toStdString();
    }
    QFile logServidor(PgTestCluster::instance().socketDir() + u"/server.log"_s);
    ASSERT_TRUE(logServidor.open(QIODevice::ReadOnly));
    EXPECT_FALSE(logServidor.readAll().contains(numero.toUtf8()));
}

// A refund payment of the demo sale lists no line (no balance is negative); a supplier kind
// leaves the own operation out.
TEST_F(VendaPagamentoServidor, FormasNaVendaDemonstracao)
{
    TVendaTeste t;
    ASSERT_TRUE(t.v().AbrirVenda(idDemo("demo-financeiro-venda")));
    std::unique_ptr<TDmVendaPagamento> r(TDmVendaPagamento::Criar(nullptr, &t.v()));
    r->NovoPagamento(F::fpvReembolso, QString());
    EXPECT_EQ(r->cdsSaldo->RecordCount(), 0);
    std::unique_ptr<TDmVendaPagamento> f(TDmVendaPagamento::Criar(nullptr, &t.v()));
    f->NovoPagamento(F::fpvCartaoFornecedor, QString());
    QStringList produtos;
    for (const TProdutoPagamento& p : f->Produtos())
        produtos << p.ID;
    produtos.sort();
    QStringList esperados{idDemo("demo-financeiro-venda-pacote"), idDemo("demo-financeiro-venda-aereo")};
    esperados.sort();
    EXPECT_EQ(produtos, esperados);
    t.v().CancelUpdates();
}

// A card fee setting the program cannot read: the payment still begins, with no fee and the
// setting's message when it is confirmed; a fee typed by hand is accepted; switching the card
// kind tells at once.
TEST_F(VendaPagamentoServidor, TaxaCartaoMalConfigurada)
{
    const QByteArray onde = " WHERE nome = 'TaxaCartaoCredito' AND empresa_id = '" + financedemo::EmpresaCentral.toUtf8() + "'";
    executarDemo("UPDATE param SET valor = '3,5%'" + onde);
    GetParamManager().Refresh();
    struct TRestaurar
    {
        QByteArray onde;
        ~TRestaurar()
        {
            executarDemo("UPDATE param SET valor = '3,5'" + onde);
            GetParamManager().Refresh();
        }
    } restaurar{onde};
    TVendaTeste t;
    ASSERT_TRUE(t.v().AbrirVenda(idDemo("demo-financeiro-venda")));
    std::unique_ptr<TDmVendaPagamento> m(TDmVendaPagamento::Criar(nullptr, &t.v()));
    m->NovoPagamento(F::fpvCartaoAgencia, QString());
    EXPECT_TRUE(m->cdsTaxaCartaoAgencia->IsNull());
    const QString erro = mensagemFinanceira([&] { m->cds->Post(); });
    EXPECT_TRUE(erro.contains(u"\"TaxaCartaoCredito\""_s)) << erro.toStdString();
    EXPECT_EQ(m->cds->State(), TDataSetState::dsInsert);
    m->cdsTaxaCartaoAgencia->setAsCurrency(psC("4"));
    EXPECT_EQ(mensagemFinanceira([&] { m->cds->Post(); }), QString());
    m->cds->Edit();
    m->cdsCartaoTipo->setAsInteger(int(TTipoCartao::tcDebito));
    EXPECT_EQ(m->cdsTaxaCartaoAgencia->AsCurrency(), psC("2"));
    EXPECT_TRUE(mensagemFinanceira([&] { m->cdsCartaoTipo->setAsInteger(int(TTipoCartao::tcCredito)); })
                    .contains(u"\"TaxaCartaoCredito\""_s));
    m->cds->Cancel();
    t.v().CancelUpdates();
}
