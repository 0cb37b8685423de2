// The CVC statement close over statements imported as the franchise sends them: the import makes
// the sales and their supplier items, the close turns the period into one supplier invoice to CVC.
// The files are in data/cvc-fechamento/<case>/; receipts are 74xxxxxx, person codes 74xxx.
#include "CasosPastaCVC.h"
#include "CVCTeste.h"
#include "support/PastasTeste.h"

#include "data/ParamItem.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "billing/FaturaFornecedorDataClient.h"
#include "imports/CVCArquivoTexto.h"
#include "imports/CVCFechamentoExtratoFechar.h"
#include "imports/CVCFechamentoExtratoValidadorPeriodo.h"
#include "imports/DmCVCFechamentoExtratoClient.h"
#include "imports/DmExtratoCVC.h"
#include "imports/DmFechamentoExtratoCVCDetalhes.h"
#include "imports/RegistrarImports.h"
#include "platform/Field.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

class CVCFechamentoImportado : public TImportacaoServidorTeste
{
protected:
    static constexpr const char* PessoaCVC = "00aa557c-87a5-4b76-ba6a-36db40252006";
    void SetUpImportacao() override
    {
        RegistrarImports();
        limpar();
        cvcTiposMovimentoTeste();
        definir(u"CVC_Agencia"_s, true);
        definir(u"PessoaCVC"_s, QString::fromLatin1(PessoaCVC));
        definir(u"CVC_InicioValidacaoFechamento"_s, u"2025-03-01"_s);
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            limpar();
            for (const QString& p : {u"CVC_Agencia"_s, u"PessoaCVC"_s, u"CVC_InicioValidacaoFechamento"_s}) {
                TParamItem& item = GetParamManager().ParamByName(p);
                item.SetValueByCompany(financedemo::EmpresaCentral, item.DefaultValue());
            }
        }
        TImportacaoServidorTeste::TearDown();
    }
    static void definir(const QString& nome, const QVariant& v)
    {
        GetParamManager().ParamByName(nome).SetValueByCompany(financedemo::EmpresaCentral, v);
    }
    static void limpar()
    {
        executarDemo("DELETE FROM financeiro WHERE financeiro_id IN (SELECT fi.financeiro_id FROM financeiro_item fi "
                     "JOIN cvc_extrato e ON e.cvc_extrato_id = fi.cvc_extrato_id WHERE e.numero_recibo LIKE '74%'); "
                     "DELETE FROM financeiro_item WHERE tipo = 'RMB' AND financeiro_id IS NULL AND vendas_produtos_id IN "
                     "(SELECT vendas_produtos_id FROM vendas_produtos WHERE documento LIKE '74%'); "
                     "DELETE FROM cvc_extrato WHERE numero_recibo LIKE '74%'; "
                     "DELETE FROM cvc_arquivo WHERE cvc_arquivo LIKE 'Extrato\\_74%'; "
                     "UPDATE vendas_produtos SET documento = NULL WHERE documento LIKE '74%'; "
                     "UPDATE pessoa SET codigo_cvc = NULL WHERE codigo_cvc BETWEEN 74000 AND 74999");
    }
    // A refund item of the sale's supplier (CVC), as the agency records it.
    static void incluirReembolso(const char* recibo, const char* valor, const char* vencimento)
    {
        executarDemo(QByteArray("INSERT INTO financeiro_item (empresa_id, pessoa_id, cliente_fornecedor, tipo, valor, "
                                "vencimento, vendas_produtos_id) SELECT '") + financedemo::EmpresaCentral.toUtf8() + "', '"
                     + PessoaCVC + "', 'F', 'RMB', " + valor + ", '" + vencimento
                     + "', vendas_produtos_id FROM vendas_produtos WHERE documento = '" + recibo + "'");
    }
    // Imports the statement files of the folder in name order; each goes in without a warning.
    static void importar(const QString& caso, const QString& arquivos = u"Extrato_*.txt"_s)
    {
        const QString pasta = PastaDadosTeste() + u"/cvc-fechamento/"_s + caso + u'/';
        for (const QString& nome : QDir(pasta).entryList({arquivos}, QDir::Files, QDir::Name)) {
            std::unique_ptr<TDmExtratoCVC> dm(TCustomDM::Criar<TDmExtratoCVC>());
            QStringList log;
            dm->setLog(&log);
            dm->Hoje = [] { return QDate(2025, 3, 20); };
            dm->setImportando(true);
            dm->ImportarExtrato(TCVCArquivoTexto::Linhas(bytesArquivoCVC(pasta + nome)), nome, nullptr);
            dm->setImportando(false);
            EXPECT_EQ(log, QStringList()) << qPrintable(nome);
        }
    }
};

Currency valorImportado(const char* texto) { return *Currency::parse(QString::fromLatin1(texto)); }

// One text per row of the query, sorted, joined by " | ".
QString linhasImportadas(const QByteArray& sql)
{
    return valorDemo("SELECT coalesce(string_agg(t, ' | ' ORDER BY t), '') FROM (" + sql + ") AS x(t)");
}

// What an invoice holds: each item as receipt and movement type of the line it references (or
// "-" for a supplier item of a sale), its kind and value.
QString itensFatura(const QString& id)
{
    return linhasImportadas("SELECT coalesce(e.numero_recibo || ' t' || e.tipo_movimento_id, vp.documento || ' -') || ' ' || "
                            "coalesce(fi.tipo, '') || ' ' || fi.valor::numeric(12,2) FROM financeiro_item fi "
                            "LEFT JOIN cvc_extrato e ON e.cvc_extrato_id = fi.cvc_extrato_id "
                            "LEFT JOIN vendas_produtos vp ON vp.vendas_produtos_id = fi.vendas_produtos_id "
                            "WHERE fi.financeiro_id = '" + id.toUtf8() + "'");
}

// The test receipts' lines of the period that no item of the invoice references.
QString linhasSemItem(const QString& id, const char* inicio, const char* fim)
{
    return linhasImportadas(QByteArray("SELECT e.numero_recibo || ' t' || e.tipo_movimento_id FROM cvc_extrato e "
                                       "WHERE e.numero_recibo LIKE '74%' AND e.data_movimentacao BETWEEN '") + inicio
                            + "' AND '" + fim + "' AND NOT EXISTS (SELECT 1 FROM financeiro_item fi WHERE "
                            "fi.financeiro_id = '" + id.toUtf8() + "' AND fi.cvc_extrato_id = e.cvc_extrato_id)");
}

QString faturasDoTeste()
{
    return valorDemo("SELECT count(DISTINCT fi.financeiro_id) FROM financeiro_item fi JOIN cvc_extrato e "
                     "ON e.cvc_extrato_id = fi.cvc_extrato_id WHERE e.numero_recibo LIKE '74%'");
}

// The period's balance as the closing screen shows it: the sum of its days.
Currency saldoPeriodo(TDmCVCFechamentoExtratoClient& dm)
{
    Currency saldo;
    for (dm.cds->First(); !dm.cds->Eof(); dm.cds->Next())
        saldo += dm.SALDO->AsCurrency();
    dm.cds->First();
    return saldo;
}

// The close as the screen runs it: over every day's lines.
QString fechar(TDmCVCFechamentoExtratoClient& dm, Currency valorEsperado)
{
    TCVCFechamentoExtratoFechar fechamento(*dm.Detalhes(), dm.DataFechamento());
    QString id;
    dm.cds->setFilterDetails(false);
    try {
        fechamento.Fechar(id, valorEsperado);
    } catch (...) {
        dm.cds->setFilterDetails(true);
        throw;
    }
    dm.cds->setFilterDetails(true);
    return id;
}

QString erroAoFechar(TDmCVCFechamentoExtratoClient& dm, Currency valorEsperado)
{
    try {
        const QString id = fechar(dm, valorEsperado);
        return u"fechou "_s + id;
    } catch (const EValidationError& e) {
        return e.message();
    }
}

// Searches another period on the closing client, as the screen does.
void abrirPeriodo(TDmCVCFechamentoExtratoClient& dm, QDate inicio, QDate fim)
{
    dm.cds->Close();
    dm.cds->ClearConditions();
    dm.AdicionarCondicoes(inicio, fim);
    dm.cds->Open();
}

QString datasFatura(const QString& id)
{
    return valorDemo("SELECT pessoa_id || ' ' || emissao || ' ' || vencimento || ' ' || valor::numeric(12,2) FROM financeiro "
                     "WHERE financeiro_id = '" + id.toUtf8() + "'");
}

// Three files of one week and the next, closed week part by week part: the OPFAX entry with its
// write-off, a reversal, a deletion and a line without sale on Monday to Wednesday; a commission
// recovery on Friday; a Saturday line; and a line of the next week that stays open.
TEST_F(CVCFechamentoImportado, PeriodosFechadosNumaFaturaAoCVCCada)
{
    importar(u"semanas"_s);
    const QString pessoa = QString::fromLatin1(PessoaCVC);
    std::unique_ptr<TDmCVCFechamentoExtratoClient> dm(TDmCVCFechamentoExtratoClient::Criar(nullptr, false));
    EXPECT_EQ(dm->ValidadorPeriodo().MenorDataEmAberto(), QDate(2025, 3, 3));
    dm->AdicionarCondicoes(QDate(2025, 3, 3), QDate(2025, 3, 5));
    dm->cds->Open();
    ASSERT_EQ(dm->cds->RecordCount(), 2);
    TDmFechamentoExtratoCVCDetalhes& linhas = *dm->Detalhes();
    dm->cds->setFilterDetails(false);
    ASSERT_EQ(linhas.cds->RecordCount(), 8);
    // The write-off and the deletion reach their sale through the sale product, as their entry does.
    ASSERT_TRUE(linhas.cds->Locate(u"NUMERO_RECIBO;TIPO_MOVIMENTO_ID"_s, QVariantList{u"74000101"_s, 3}));
    EXPECT_FALSE(linhas.VENDA_NUMERO->IsNull());
    EXPECT_EQ(linhas.SITUACAO->AsString(), u"F"_s);
    ASSERT_TRUE(linhas.cds->Locate(u"NUMERO_RECIBO;TIPO_MOVIMENTO_ID"_s, QVariantList{u"74000103"_s, 4}));
    EXPECT_EQ(linhas.SITUACAO->AsString(), u"C"_s);
    // Ticked outside a close: saved at once.
    linhas.cds->Edit();
    linhas.CONFERIDO->setAsString(u"1"_s);
    linhas.cds->Post();
    EXPECT_EQ(valorDemo("SELECT conferido FROM cvc_extrato WHERE numero_recibo = '74000103' AND tipo_movimento_id = 4"),
              u"1"_s);

    // The reversal of a sale whose product is still active is not closed; nothing is written and
    // the lines stay enabled and open.
    ASSERT_TRUE(linhas.cds->Locate(u"NUMERO_RECIBO;TIPO_MOVIMENTO_ID"_s, QVariantList{u"74000102"_s, 12}));
    EXPECT_FALSE(linhas.VALIDO->AsBoolean());
    dm->cds->setFilterDetails(true);
    EXPECT_EQ(erroAoFechar(*dm, saldoPeriodo(*dm)), u"Não é possível fechar o extrato enquanto houver inconsistências."_s);
    EXPECT_FALSE(linhas.Fechando());
    EXPECT_FALSE(linhas.cds->ControlsDisabled());
    EXPECT_EQ(faturasDoTeste(), u"0"_s);

    // The agency cancels the product: the period closes into one invoice to CVC.
    executarDemo("UPDATE vendas_produtos SET status = 1 WHERE documento = '74000102'");
    dm->cds->Refresh();
    EXPECT_EQ(saldoPeriodo(*dm), valorImportado("80"));
    const QString id1 = fechar(*dm, saldoPeriodo(*dm));
    ASSERT_FALSE(id1.isEmpty());
    EXPECT_EQ(datasFatura(id1), pessoa + u" 2025-03-06 2025-03-10 80.00"_s); // closed on a Wednesday
    EXPECT_EQ(faturasDoTeste(), u"1"_s);
    EXPECT_EQ(linhasSemItem(id1, "2025-03-03", "2025-03-05"), QString());
    // Every line is an item of its own; each sale's supplier item goes in at the statement's value
    // (nothing to pay on them). The written-off OPFAX entry's item is replaced whole, the others
    // only in what is invoiced: what remains of them stays open.
    EXPECT_EQ(itensFatura(id1), u"74000101 - FAT 0.00 | 74000101 t1 CVC 0.00 | 74000101 t3 CVC 0.00 | "
                                u"74000102 - FAT 0.00 | 74000102 t0 CVC 0.00 | 74000102 t12 CVC 0.00 | "
                                u"74000103 - FAT 0.00 | 74000103 t1 FAT 200.00 | 74000103 t4 FAT -200.00 | "
                                u"74000104 - FAT 0.00 | 74000104 t0 CVC 0.00 | 74000105 t0 CVC 80.00"_s);
    EXPECT_EQ(linhasImportadas("SELECT vp.documento || ' ' || fi.valor::numeric(12,2) FROM financeiro_item fi "
                               "JOIN vendas_produtos vp ON vp.vendas_produtos_id = fi.vendas_produtos_id "
                               "WHERE vp.documento LIKE '74%' AND fi.cliente_fornecedor = 'F' AND fi.financeiro_id IS NULL"),
              u"74000102 -300.00 | 74000103 -200.00 | 74000104 -250.00"_s);

    // A refresh after the close: the period is empty, and the earliest open date moves on to Friday.
    dm->cds->Refresh();
    EXPECT_EQ(dm->cds->RecordCount(), 0);
    EXPECT_EQ(linhas.cds->RecordCount(), 0);
    EXPECT_EQ(linhas.Recibos().Count(), 0);
    dm->ValidadorPeriodo().Atualizar();
    EXPECT_EQ(dm->ValidadorPeriodo().MenorDataEmAberto(), QDate(2025, 3, 7));
    EXPECT_EQ(dm->ValidadorPeriodo().DataInicioProximoPeriodo(), QDate(2025, 3, 3));

    // Friday: the commission recovery of the written-off sale, once its product is cancelled.
    abrirPeriodo(*dm, QDate(2025, 3, 6), QDate(2025, 3, 7));
    dm->cds->setFilterDetails(false);
    ASSERT_TRUE(linhas.cds->Locate(u"TIPO_MOVIMENTO_ID"_s, 17));
    EXPECT_FALSE(linhas.VALIDO->AsBoolean());
    dm->cds->setFilterDetails(true);
    executarDemo("UPDATE vendas_produtos SET status = 1 WHERE documento = '74000101'");
    dm->cds->Refresh();
    const QString id2 = fechar(*dm, saldoPeriodo(*dm));
    ASSERT_FALSE(id2.isEmpty());
    EXPECT_EQ(datasFatura(id2), pessoa + u" 2025-03-10 2025-03-12 35.00"_s);
    EXPECT_EQ(itensFatura(id2), u"74000101 t17 FAT -25.00 | 74000106 t0 CVC 60.00"_s);
    EXPECT_EQ(linhasSemItem(id2, "2025-03-06", "2025-03-07"), QString());

    // Saturday and Sunday: a balance that misses by a cent refuses before anything is written.
    abrirPeriodo(*dm, QDate(2025, 3, 8), QDate(2025, 3, 9));
    EXPECT_EQ(erroAoFechar(*dm, valorImportado("45.49")),
              u"O valor calculado da fatura (45,5) é diferente do valor do fechamento (45,49)."_s);
    EXPECT_EQ(faturasDoTeste(), u"2"_s);
    const QString id3 = fechar(*dm, saldoPeriodo(*dm));
    ASSERT_FALSE(id3.isEmpty());
    EXPECT_EQ(datasFatura(id3), pessoa + u" 2025-03-10 2025-03-12 45.50"_s); // closed on a Sunday
    EXPECT_EQ(itensFatura(id3), u"74000107 t0 CVC 45.50"_s);
    dm->ValidadorPeriodo().Atualizar();
    EXPECT_EQ(dm->ValidadorPeriodo().MenorDataEmAberto(), QDate(2025, 3, 10));
    EXPECT_EQ(faturasDoTeste(), u"3"_s);
}

// A refund item of the sale's supplier takes the line whose OPFAX it refunds and keeps its values;
// the sale's other supplier items are valued from the statement. The refund and the second item
// come on top of the statement's balance: the close refuses before anything is written.
TEST_F(CVCFechamentoImportado, ReembolsoMantidoEVinculadoPeloOPFAX)
{
    importar(u"reembolso"_s);
    // The sale still has 150 open: its line is linked, not added as an item of its own.
    executarDemo("UPDATE vendas SET saldo = 150 WHERE id = (SELECT venda_id FROM cvc_extrato WHERE numero_recibo = '74000201')");
    incluirReembolso("74000201", "-120", "2025-03-01");
    std::unique_ptr<TDmCVCFechamentoExtratoClient> dm(TDmCVCFechamentoExtratoClient::Criar(nullptr, false));
    dm->AdicionarCondicoes(QDate(2025, 3, 3), QDate(2025, 3, 7));
    dm->cds->Open();
    TDmFechamentoExtratoCVCDetalhes& linhas = *dm->Detalhes();
    dm->cds->setFilterDetails(false);
    ASSERT_EQ(linhas.cds->RecordCount(), 2);
    ASSERT_TRUE(linhas.cds->Locate(u"NUMERO_RECIBO"_s, u"74000201"_s));
    EXPECT_TRUE(linhas.VALIDO->AsBoolean());
    EXPECT_FALSE(linhas.IncluirItemAdicionalNaFatura());
    const QString linhaOPFAX = linhas.CVC_EXTRATO_ID->AsString();
    dm->cds->setFilterDetails(true);

    TCVCFechamentoExtratoFechar fechamento(linhas, dm->DataFechamento());
    QString id;
    dm->cds->setFilterDetails(false);
    try {
        fechamento.Fechar(id, saldoPeriodo(*dm));
        ADD_FAILURE() << "sem erro";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"O valor calculado da fatura (215) é diferente do valor do fechamento (185)."_s);
    }
    dm->cds->setFilterDetails(true);
    EXPECT_TRUE(id.isEmpty());
    EXPECT_EQ(faturasDoTeste(), u"0"_s);
    QStringList itens;
    TDmFaturaFornecedorClient& fatura = fechamento.Fatura();
    for (fatura.cds->First(); !fatura.cds->Eof(); fatura.cds->Next())
        itens << fatura.TIPO->AsString() + u' ' + fatura.VALOR->AsCurrency().toString() + u' '
                     + fatura.VALOR_GERAR->AsCurrency().toString() + u' '
                     + (fatura.CVC_EXTRATO_ID->AsString() == linhaOPFAX ? u"linha"_s : fatura.CVC_EXTRATO_ID->AsString());
    itens.sort();
    EXPECT_EQ(itens, (QStringList{u"FAT -120 150 "_s, u"FAT -30 150 "_s, u"RMB -120 -120 linha"_s}));
}

// Lines that come a week after their sale: a commission recovery on a sale whose supplier item
// kept an open rest, the deletion of an OPFAX sale and the OPFAX reversal of a sale the agency
// refunds. Each line counts once, so both weeks close; the refund closes with the reversal.
TEST_F(CVCFechamentoImportado, LinhasPosterioresAVendaFecham)
{
    importar(u"posteriores"_s, u"Extrato_74post_1.txt"_s);
    const QString pessoa = QString::fromLatin1(PessoaCVC);
    std::unique_ptr<TDmCVCFechamentoExtratoClient> dm(TDmCVCFechamentoExtratoClient::Criar(nullptr, false));
    TDmFechamentoExtratoCVCDetalhes& linhas = *dm->Detalhes();
    dm->AdicionarCondicoes(QDate(2025, 3, 3), QDate(2025, 3, 7));
    dm->cds->Open();
    // The OPFAX entry of the open sale goes in as an item of its own; its supplier item does not
    // carry it again (it did: 400 against 200).
    dm->cds->setFilterDetails(false);
    ASSERT_TRUE(linhas.cds->Locate(u"NUMERO_RECIBO"_s, u"74000302"_s));
    EXPECT_TRUE(linhas.IncluirItemAdicionalNaFatura());
    ASSERT_TRUE(linhas.cds->Locate(u"NUMERO_RECIBO"_s, u"74000303"_s));
    EXPECT_FALSE(linhas.IncluirItemAdicionalNaFatura());
    dm->cds->setFilterDetails(true);
    EXPECT_EQ(saldoPeriodo(*dm), valorImportado("350"));
    const QString id1 = fechar(*dm, saldoPeriodo(*dm));
    ASSERT_FALSE(id1.isEmpty());
    EXPECT_EQ(datasFatura(id1), pessoa + u" 2025-03-10 2025-03-12 350.00"_s);
    EXPECT_EQ(linhasSemItem(id1, "2025-03-03", "2025-03-07"), QString());
    EXPECT_EQ(itensFatura(id1), u"74000301 - FAT 0.00 | 74000301 t0 CVC 0.00 | 74000302 - FAT 0.00 | "
                                u"74000302 t1 FAT 200.00 | 74000303 t2 FAT 150.00"_s);

    // The next week: the agency cancels the first sale's product and refunds the third sale's
    // customer; the supplier owes the refund back (the sign opposite to the sale's supplier item).
    importar(u"posteriores"_s, u"Extrato_74post_2.txt"_s);
    executarDemo("UPDATE vendas_produtos SET status = 1 WHERE documento = '74000301'");
    incluirReembolso("74000303", "150", "2025-03-11");
    dm->ValidadorPeriodo().Atualizar();
    EXPECT_EQ(dm->ValidadorPeriodo().MenorDataEmAberto(), QDate(2025, 3, 10));
    abrirPeriodo(*dm, QDate(2025, 3, 10), QDate(2025, 3, 14));
    dm->cds->setFilterDetails(false);
    ASSERT_EQ(linhas.cds->RecordCount(), 3);
    for (linhas.cds->First(); !linhas.cds->Eof(); linhas.cds->Next()) {
        EXPECT_TRUE(linhas.VALIDO->AsBoolean()) << qPrintable(linhas.NUMERO_RECIBO->AsString());
        EXPECT_TRUE(linhas.IncluirItemAdicionalNaFatura()) << qPrintable(linhas.NUMERO_RECIBO->AsString());
    }
    dm->cds->setFilterDetails(true);
    EXPECT_EQ(saldoPeriodo(*dm), valorImportado("-375"));
    const QString id2 = fechar(*dm, saldoPeriodo(*dm));
    ASSERT_FALSE(id2.isEmpty());
    // A negative total: the entry holds its size and the direction.
    EXPECT_EQ(datasFatura(id2), pessoa + u" 2025-03-17 2025-03-19 375.00"_s);
    EXPECT_EQ(valorDemo("SELECT movimento FROM financeiro WHERE financeiro_id = '" + id2.toUtf8() + "'"), u"D"_s);
    EXPECT_EQ(linhasSemItem(id2, "2025-03-10", "2025-03-14"), QString());
    // The recovery and the deletion are items of their own and nothing else; the reversal's
    // OPFAX goes into the refunded sale's supplier item and the refund item balances it.
    EXPECT_EQ(itensFatura(id2), u"74000301 - FAT 0.00 | 74000301 t17 FAT -25.00 | 74000302 - FAT 0.00 | "
                                u"74000302 t4 FAT -200.00 | 74000303 - FAT -150.00 | 74000303 - RMB 150.00 | "
                                u"74000303 t14 FAT -150.00"_s);
    EXPECT_EQ(faturasDoTeste(), u"2"_s);
    dm->ValidadorPeriodo().Atualizar();
    EXPECT_GT(dm->ValidadorPeriodo().MenorDataEmAberto(), QDate(2025, 3, 14));
}

} // namespace
