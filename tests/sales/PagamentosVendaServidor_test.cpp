#include "LogCaptura.h"
#include "VendaServidorTeste.h"

#include "finance/FormaPagamentoDataClient.h"
#include "sales/VendaFinanceiroClienteDataClient.h"
#include "support/PgTestCluster.h"

#include <QFile>
#include <QMutex>

using namespace Qt::StringLiterals;

namespace {

// Every Qt message of the process (the local server reports through them) while it lives.
class TMensagensQt
{
public:
    TMensagensQt() { s_anterior = qInstallMessageHandler(&TMensagensQt::guardar); }
    ~TMensagensQt() { qInstallMessageHandler(s_anterior); }
    TMensagensQt(const TMensagensQt&) = delete;
    TMensagensQt& operator=(const TMensagensQt&) = delete;
    QStringList mensagens() const
    {
        QMutexLocker l(&s_mutex);
        return s_mensagens;
    }

private:
    static void guardar(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto)
    {
        {
            QMutexLocker l(&s_mutex);
            s_mensagens << texto;
        }
        if (s_anterior)
            s_anterior(tipo, contexto, texto);
    }
    static inline QtMessageHandler s_anterior = nullptr;
    static inline QMutex s_mutex;
    static inline QStringList s_mensagens;
};

// The saved fields of every payment record held, by key.
QMap<QString, QMap<QString, QString>> psRegistros(TQueryDataSet& ds)
{
    QMap<QString, QMap<QString, QString>> r;
    TDataSetHelper::ForEachSemFiltro(ds, [&] {
        QMap<QString, QString>& campos = r[ds.PKField()->AsString()];
        for (int i = 0; i < ds.FieldCount(); ++i) {
            const TField& f = *ds.Fields(i);
            if (f.FieldKind() == TFieldKind::fkData && (f.ProviderFlags() & pfInUpdate))
                campos[f.FieldName()] = f.AsString();
        }
    });
    return r;
}

} // namespace

// The eight means the sale compares by id are rows of the payment-methods register.
TEST_F(VendaServidor, FormasDePagamentoDaVendaNoCadastro)
{
    for (const char* id : {FormaPagamentoVendaID::CartaoCredito, FormaPagamentoVendaID::CartaoDebito,
                           FormaPagamentoVendaID::Cheque, FormaPagamentoVendaID::Boleto, FormaPagamentoVendaID::Credito,
                           FormaPagamentoVendaID::OutrosFornecedor, FormaPagamentoVendaID::Deposito,
                           FormaPagamentoVendaID::Dinheiro})
        EXPECT_EQ(valorDemo("SELECT sistema FROM forma_pagamento WHERE forma_pagamento_id = '" + QByteArray(id) + "'"),
                  u"1"_s)
            << id;
}

// A sale paid by invoice-later, two cheques and a card straight to the supplier is saved in one
// call: the payment records go before the items pointing to them; it reads back the same and
// the card number is nowhere in the clear but in the client's own record.
TEST_F(VendaServidor, PagamentosNumaSoGravacao)
{
    const QString cartao = u"5500%1"_s.arg(QDateTime::currentMSecsSinceEpoch() % 1000000000000LL, 12, 10, QChar(u'0'));
    TVendaDuasLinhas s;
    TVendaTeste& t = s.t;
    TDmBaseVendaClient& v = s.v();
    const QString vendaId = v.ID->AsString();
    const QString &a = s.a, &b = s.b, &pagante = s.pagante, &fornecedorB = s.fornecedorB;

    TLogCaptura::instance().limpar();
    TMensagensQt mensagens;

    // The agency invoices part of line A.
    TDadosPagamento faturar;
    faturar.Vencimento = QDate(2027, 6, 20);
    faturar.Descricao = u"Faturado à empresa"_s;
    const auto faturados = v.AdicionarPagamentoFaturar({{a, psC("100"), Currency()}}, faturar);
    ASSERT_EQ(faturados.size(), 1u);
    // Two cheques to the suppliers.
    TParcelaVenda c1;
    c1.ChequeNumero = 901;
    c1.ChequeBanco = u"341"_s;
    c1.ChequeCpfCnpj = u"12345678909"_s;
    c1.Vencimento = QDate(2027, 6, 1);
    c1.Produtos = {{a, psC("200"), Currency()}};
    TParcelaVenda c2 = c1;
    c2.ChequeNumero = 902;
    c2.Vencimento = QDate(2027, 7, 1);
    c2.PaganteID = pagante;
    c2.Produtos = {{a, psC("100"), Currency()}, {b, psC("150"), Currency()}};
    v.AdicionarPagamentoChequeFornecedor({}, {c1, c2});
    // The card, as the payment form leaves it, to both suppliers.
    TDmFinanceiroItemPagamento& pg = *v.DadosPagamento();
    pg.cds->Append();
    pg.NUMERO->setAsString(cartao);
    pg.cds->FieldByName(u"NOME"_s).setAsString(u"ANA SOUZA"_s);
    pg.cds->FieldByName(u"OPERADORA"_s).setAsString(u"Mastercard"_s);
    pg.cds->FieldByName(u"VALIDADE"_s).setAsDate(QDate(2029, 12, 31));
    pg.PARCELAS->setAsInteger(3);
    v.AdicionarPagamentoCartaoFornecedor({{a, psC("200"), Currency()}, {b, psC("250"), Currency()}}, QString());
    const QString registroCartao = pg.FINANCEIRO_ITEM_PAGAMENTO_ID->AsString();
    EXPECT_EQ(pg.CARTAO_ULTIMOS_DIGITOS->AsString(), cartao.right(4));

    // What the save sends of the records, kept before the save empties their dataset.
    const auto registros = psRegistros(*pg.cds);
    ASSERT_EQ(registros.size(), 3);
    ASSERT_EQ(v.ApplyUpdates(), 0);
    EXPECT_EQ(t.conexao.gravacoes, 1);
    // After the save the record dataset is empty again.
    EXPECT_TRUE(pg.cds->Active());
    EXPECT_TRUE(pg.cds->IsEmpty());

    // Reloaded: the items as saved, and the three records.
    TVendaTeste r;
    ASSERT_TRUE(r.v().AbrirVenda(vendaId));
    vendaSrvCompararGravados(*v.ItensCliente()->cds, *r.v().ItensCliente()->cds);
    vendaSrvCompararGravados(*v.ItensFornecedor()->cds, *r.v().ItensFornecedor()->cds);
    TDmFinanceiroItemPagamento& lido = *r.v().DadosPagamento();
    lido.cds->Close();
    lido.cds->ClearConditions();
    lido.cds->AddCondition(lido.FINANCEIRO_ITEM_PAGAMENTO_ID, QStringList(registros.keys()));
    lido.cds->Open();
    EXPECT_EQ(psRegistros(*lido.cds), registros);
    ASSERT_TRUE(lido.cds->Locate(u"FINANCEIRO_ITEM_PAGAMENTO_ID"_s, registroCartao));
    EXPECT_EQ(lido.NUMERO->AsString(), cartao);
    EXPECT_EQ(lido.VALOR->AsCurrency(), psC("450"));
    EXPECT_EQ(lido.PESSOA_ID->AsString(), fornecedorB);
    EXPECT_EQ(lido.PAGANTE_ID->AsString(), pagante);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM financeiro_item WHERE financeiro_item_pagamento_id = '" +
                        registroCartao.toUtf8() + "'"),
              u"4"_s);
    EXPECT_EQ(valorDemo("SELECT string_agg(cheque_numero || ':' || valor::numeric(10,2), ',' ORDER BY cheque_numero) "
                        "FROM financeiro_item_pagamento p WHERE EXISTS (SELECT 1 FROM financeiro_item i JOIN vendas_produtos vp "
                        "ON vp.vendas_produtos_id = i.vendas_produtos_id WHERE vp.vendas_id = '" +
                        vendaId.toUtf8() + "' AND i.financeiro_item_pagamento_id = p.financeiro_item_pagamento_id) "
                        "AND p.forma_pagamento_id = '" + QByteArray(FormaPagamentoVendaID::Cheque) + "'"),
              u"901:200.00,902:250.00"_s);

    // The number is stored encrypted and was never written in the clear.
    const QString guardado = valorDemo("SELECT numero FROM financeiro_item_pagamento WHERE financeiro_item_pagamento_id = '" +
                                       registroCartao.toUtf8() + "'");
    EXPECT_FALSE(guardado.isEmpty());
    EXPECT_FALSE(guardado.contains(cartao));
    EXPECT_FALSE(guardado.contains(cartao.right(8)));
    EXPECT_EQ(valorDemo("SELECT count(*) FROM log WHERE descricao LIKE '%" + cartao.toUtf8() + "%'"), u"0"_s);
    for (const QString& linha : TLogCaptura::instance().linhas())
        EXPECT_FALSE(linha.contains(cartao)) << linha.toStdString();
    for (const QString& linha : mensagens.mensagens())
        EXPECT_FALSE(linha.contains(cartao)) << linha.toStdString();
    for (const QString& pedido : servicos->web->pedidos)
        EXPECT_FALSE(pedido.contains(cartao));
    QFile logServidor(PgTestCluster::instance().socketDir() + u"/server.log"_s);
    ASSERT_TRUE(logServidor.open(QIODevice::ReadOnly));
    const QByteArray conteudo = logServidor.readAll();
    EXPECT_FALSE(conteudo.contains(cartao.toUtf8()));
}

// A record the server refuses (its person does not exist) says why without the card number, in
// the message and in every log.
TEST_F(VendaServidor, CartaoRecusadoSemNumeroNasMensagens)
{
    const QString cartao = u"4000%1"_s.arg(QDateTime::currentMSecsSinceEpoch() % 1000000000000LL, 12, 10, QChar(u'0'));
    std::unique_ptr<TDmFinanceiroItemPagamento> pg(TCustomDM::Criar<TDmFinanceiroItemPagamento>());
    TLogCaptura::instance().limpar();
    TMensagensQt mensagens;
    pg->cds->OpenEmpty();
    pg->cds->Append();
    pg->PESSOA_ID->setAsString(u"0badc0de-0000-4000-8000-000000000000"_s);
    pg->NUMERO->setAsString(cartao);
    pg->cds->Post();
    QString erro;
    try {
        if (pg->cds->ApplyUpdates(0) != 0)
            erro = u"recusado"_s;
    } catch (const Exception& e) {
        erro = e.message();
    }
    ASSERT_TRUE(erro.contains(u"fk_financeiro_item_pagamento_pessoa"_s)) << erro.toStdString();
    EXPECT_FALSE(erro.contains(cartao)) << erro.toStdString();
    QStringList linhas = TLogCaptura::instance().linhas() + mensagens.mensagens();
    for (const QString& linha : linhas)
        EXPECT_FALSE(linha.contains(cartao)) << linha.toStdString();
    QFile logServidor(PgTestCluster::instance().socketDir() + u"/server.log"_s);
    ASSERT_TRUE(logServidor.open(QIODevice::ReadOnly));
    EXPECT_FALSE(logServidor.readAll().contains(cartao.toUtf8()));
}


// A client cheque already saved, sent to the supplier: the client record and items go, one
// supplier cheque with the same data takes their place, all in the next save.
TEST_F(VendaServidor, ChequeDoClienteEnviadoAoFornecedor)
{
    TVendaDuasLinhas s;
    TDmFinanceiroItemPagamento& pg = *s.v().DadosPagamento();
    pg.cds->Append();
    pg.CLIENTE_FORNECEDOR->setAsString(u"C"_s);
    pg.FORMA_PAGAMENTO_ID->setAsString(QString::fromLatin1(FormaPagamentoVendaID::Cheque));
    pg.PESSOA_ID->setAsString(s.pagante);
    pg.VALOR->setAsCurrency(psC("300"));
    pg.cds->FieldByName(u"CHEQUE_NUMERO"_s).setAsInteger(555);
    pg.cds->FieldByName(u"BANCO"_s).setAsString(u"237"_s);
    pg.cds->FieldByName(u"CPF_CNPJ"_s).setAsString(u"11122233396"_s);
    pg.cds->FieldByName(u"VENCIMENTO"_s).setAsDate(QDate(2027, 5, 5));
    const auto itens = s.v().AdicionarPagamentoFaturar({{s.a, psC("180"), Currency()}, {s.b, psC("120"), Currency()}},
                                                       QString());
    pg.cds->Post();
    const QString chequeCliente = pg.FINANCEIRO_ITEM_PAGAMENTO_ID->AsString();
    ASSERT_EQ(s.v().ApplyUpdates(), 0);
    ASSERT_EQ(s.contar("i.financeiro_item_pagamento_id = '" + chequeCliente.toUtf8() + "'"), u"2"_s);

    // The payments tab lists the cheque once over both items, still waiting for its entry.
    s.v().AtualizarFinanceiroCliente();
    TDmVendaFinanceiroCliente& linhas = *s.v().PagamentosCliente();
    // Beside the cheque, the lines' open balance has a row of its own.
    ASSERT_EQ(linhas.cds->RecordCount(), 2);
    ASSERT_TRUE(TDataSetHelper::LocalizarPor(*linhas.cds, [&] { return linhas.descricao->AsString() == u"Cheque"_s; }));
    QStringList chaves{itens[0].ID, itens[1].ID};
    chaves.sort();
    EXPECT_EQ(linhas.ids->AsString(), chaves.join(u','));
    EXPECT_EQ(linhas.financeiro_item_pagamento_id->AsString().trimmed(), chequeCliente);
    EXPECT_EQ(linhas.descricao->AsString(), u"Cheque"_s);
    EXPECT_TRUE(linhas.pagamento_nao_convertido->AsBoolean());
    EXPECT_EQ(linhas.cheque_numero->AsString(), u"555"_s);
    EXPECT_EQ(linhas.valor->AsCurrency(), psC("300"));
    EXPECT_TRUE(linhas.ExistePagamentoNaoConvertido());

    // As the conversion does: the row's record is fetched, changed and the sale saved.
    pg.cds->Close();
    ASSERT_TRUE(pg.cds->TryGetRecordByPK(chequeCliente));
    s.v().MarcarPagamentoComoEnviadoAoFornecedor();
    const QString chequeFornecedor = pg.FINANCEIRO_ITEM_PAGAMENTO_ID->AsString();
    ASSERT_EQ(s.v().ApplyUpdates(), 0);

    EXPECT_EQ(valorDemo("SELECT count(*) FROM financeiro_item_pagamento WHERE financeiro_item_pagamento_id = '" +
                        chequeCliente.toUtf8() + "'"),
              u"0"_s);
    EXPECT_EQ(valorDemo("SELECT cliente_fornecedor || forma_pagamento_id || cheque_numero || banco || cpf_cnpj || "
                        "vencimento || valor::numeric(10,2) || pessoa_id FROM financeiro_item_pagamento "
                        "WHERE financeiro_item_pagamento_id = '" + chequeFornecedor.toUtf8() + "'"),
              u"F"_s + QString::fromLatin1(FormaPagamentoVendaID::Cheque) + u"55523711122233396"_s + u"2027-05-05"_s +
                  u"300.00"_s + s.fornecedorB);
    EXPECT_EQ(s.contar("i.financeiro_item_pagamento_id = '" + chequeFornecedor.toUtf8() +
                       "' AND i.cliente_fornecedor = 'C' AND i.tipo = 'FAT' AND i.valor IN (180, 120)"),
              u"2"_s);
    EXPECT_EQ(s.contar("i.financeiro_item_pagamento_id = '" + chequeFornecedor.toUtf8() +
                       "' AND i.cliente_fornecedor = 'F' AND i.tipo = 'FAT' AND i.valor IN (-180, -120)"),
              u"2"_s);
    EXPECT_EQ(s.contar("i.financeiro_item_id IN ('" + itens[0].ID.toUtf8() + "', '" + itens[1].ID.toUtf8() + "')"),
              u"0"_s);
}

// The items are fetched again for every line, and the client payment rows for the sale's client
// items; a payment record moves to the line's new supplier.
TEST_F(VendaServidor, AtualizacaoDosItensEDosPagamentosDoCliente)
{
    TVendaDuasLinhas s;
    s.v().AdicionarPagamentoFaturar({{s.a, psC("100"), Currency()}, {s.b, psC("50"), Currency()}}, QString());
    TDmFinanceiroItemPagamento& pg = *s.v().DadosPagamento();
    pg.cds->Append();
    s.v().AdicionarPagamentoOutrosFornecedor({{s.b, psC("70"), Currency()}});
    const QString registro = pg.FINANCEIRO_ITEM_PAGAMENTO_ID->AsString();
    ASSERT_EQ(s.v().ApplyUpdates(), 0);

    // Someone else changes an item and removes another.
    const QString itemA = valorDemo("SELECT financeiro_item_id FROM financeiro_item WHERE vendas_produtos_id = '" +
                                    s.a.toUtf8() + "' AND cliente_fornecedor = 'C'");
    executarDemo("UPDATE financeiro_item SET descricao = 'Revisto' WHERE financeiro_item_id = '" + itemA.toUtf8() + "'");
    executarDemo("DELETE FROM financeiro_item WHERE vendas_produtos_id = '" + s.b.toUtf8() +
                 "' AND cliente_fornecedor = 'C' AND valor = 50");
    s.v().AtualizarFaturaItem();
    TDmFinanceiroItemCliente& ic = *s.v().ItensCliente();
    int clientes = 0;
    // The payments; each line also has its automatic open balance.
    TDataSetHelper::ForEachSemFiltro(*ic.cds, [&] { clientes += ic.IsSaldo() ? 0 : 1; });
    EXPECT_EQ(clientes, 2);
    ASSERT_TRUE(s.v().cdsVendasProdutos->Locate(u"VENDAS_PRODUTOS_ID"_s, s.a));
    ASSERT_EQ(ic.cds->RecordCount(), 2) << "the items follow their line again";
    ASSERT_TRUE(TDataSetHelper::LocalizarPor(*ic.cds, [&] { return !ic.IsSaldo(); }));
    EXPECT_EQ(ic.DESCRICAO->AsString(), u"Revisto"_s);
    // Only the line's automatic supplier balance.
    ASSERT_EQ(s.v().ItensFornecedor()->cds->RecordCount(), 1);
    EXPECT_TRUE(s.v().ItensFornecedor()->IsSaldo());

    // The client payment rows: the sale's client items and nothing else.
    std::unique_ptr<TDmFinanceiroItemClient> linhas(TCustomDM::Criar<TDmFinanceiroItemClient>());
    linhas->cds->setClientConnection(s.t.conexao.semPosse());
    s.v().setPagamentosCliente(linhas->cds);
    s.v().AtualizarFinanceiroCliente();
    QStringList lidos = TDataSetHelper::ToStringList(*linhas->cds, *linhas->FINANCEIRO_ITEM_ID);
    QStringList esperados;
    TDataSetHelper::ForEachSemFiltro(*ic.cds, [&] { esperados << ic.FINANCEIRO_ITEM_ID->AsString(); });
    lidos.sort();
    esperados.sort();
    EXPECT_EQ(lidos, esperados);
    // Without client items the rows open empty, asking nothing of the server.
    while (true) {
        bool apagou = false;
        TDataSetHelper::ExecutarSemFiltro(*ic.cds, [&] {
            if (!ic.cds->IsEmpty()) {
                ic.cds->Delete();
                apagou = true;
            }
        });
        if (!apagou)
            break;
    }
    const qsizetype leituras = s.t.conexao.buscas.size();
    s.v().AtualizarFinanceiroCliente();
    EXPECT_TRUE(linhas->cds->Active());
    EXPECT_TRUE(linhas->cds->IsEmpty());
    EXPECT_EQ(s.t.conexao.buscas.size(), leituras);
    s.v().setPagamentosCliente(nullptr);

    // Line B changes supplier: the saved record of the payment straight to the supplier follows.
    ASSERT_TRUE(s.v().cdsVendasProdutos->Locate(u"VENDAS_PRODUTOS_ID"_s, s.b));
    s.v().cdsVendasProdutos->Edit();
    s.v().cdsVendasProdutos->FieldByName(u"FORNECEDOR_ID"_s).setAsString(s.fornecedorA);
    s.v().AtualizarPessoaDadosPagamento();
    ASSERT_TRUE(pg.cds->Locate(u"FINANCEIRO_ITEM_PAGAMENTO_ID"_s, registro));
    EXPECT_EQ(pg.PESSOA_ID->AsString(), s.fornecedorA);
    s.v().cdsVendasProdutos->Cancel();
}

// The number of the sale that originated a credit is not stored: it is read from that sale.
TEST_F(VendaServidor, NumeroDaVendaQueOriginouOCreditoLidoDaVenda)
{
    const auto [origem, numero] = vendaSrvInserir("F");
    std::unique_ptr<TDmFinanceiroItemPagamento> pg(TCustomDM::Criar<TDmFinanceiroItemPagamento>());
    pg->cds->OpenEmpty();
    pg->cds->Append();
    pg->CLIENTE_FORNECEDOR->setAsString(u"C"_s);
    pg->FORMA_PAGAMENTO_ID->setAsString(QString::fromLatin1(FormaPagamentoVendaID::Credito));
    pg->PESSOA_ID->setAsString(vendaSrvPessoa("Cliente"));
    pg->NUMERO_VENDA_ORIGEM_CREDITO->setAsInteger(numero);
    pg->cds->Post();
    const QString chave = pg->FINANCEIRO_ITEM_PAGAMENTO_ID->AsString();
    ASSERT_EQ(pg->cds->ApplyUpdates(0), 0);
    EXPECT_EQ(valorDemo("SELECT venda_origem_credito_id FROM financeiro_item_pagamento WHERE financeiro_item_pagamento_id = '" +
                        chave.toUtf8() + "'"),
              origem);
    pg->cds->Close();
    ASSERT_TRUE(pg->cds->TryGetRecordByPK(chave));
    EXPECT_EQ(pg->NUMERO_VENDA_ORIGEM_CREDITO->AsInteger(), numero);
    EXPECT_EQ(pg->VENDA_ORIGEM_CREDITO_ID->AsString(), origem);
}
