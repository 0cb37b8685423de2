// The account statement against the local server: the period, the day balances, closing and
// reopening a cash day (another user's change in between, the server's date, the server refusing
// movements on a closed day), moving movements, deleting a transfer, the footer; the transfer
// dialog; the dashboard widgets of balances and due entries.
#include "FinanceServerTest.h"

#include "data/AppRegistry.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/Refresher.h"
#include "data/SQLUtils.h"
#include "data/ValidationError.h"
#include "finance/ExtratoContaDataClient.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/ResumoFinanceiroConsulta.h"
#include "finance/ResumoFinanceiroDataClient.h"
#include "finance/SaldoContasDataClient.h"
#include "finance/ui/FormExtratoConta.h"
#include "finance/ui/FormTransferencia.h"
#include "finance/ui/SaldoContasFrame.h"
#include "forms/GridDataController.h"
#include "forms/GridSummary.h"
#include "forms/GridTableView.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/PeriodoFrame.h"
#include "platform/Field.h"
#include "registers/EmpresaDisponiveis.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QUuid>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace financedemo;

namespace {

// Returns the text already quoted as an SQL literal, which is why the statements below add no
// apostrophes around it.
QByteArray extSql(const QString& texto) { return TSQLUtils::FormatarTexto(texto).toUtf8(); }
// A typed date literal, such as DATE '2027-03-15', independent of the session's date format.
QByteArray extData(const QDate& d) { return "DATE '" + d.toString(u"yyyy-MM-dd"_s).toUtf8() + "'"; }

class ExtratoConta : public TFinanceCadastrosServerTest
{
protected:
    void SetUp() override
    {
        TFinanceCadastrosServerTest::SetUp();
        if (IsSkipped())
            return;
        // Used as the person's name and as the description of the entries, so the rows of this run
        // can be recognised.
        marca = nomeUnico("Extrato");
        // Accounts of this test only, left out of the lookups (inactive).
        conta = novaConta(100);
        // Receives the incoming half of the transfers, so that the statement of the main account
        // shows only the outgoing one.
        outraConta = novaConta(0);
        // The CPF is a random number below 1e11 padded on the left to eleven digits (42 becomes
        // 00000000042), because the statement is later expected to show it with its full mask.
        pessoa = valorDemo("INSERT INTO pessoa (nome, tipo, cpf) VALUES (" + extSql(marca) +
                           ", 'F', lpad((floor(random() * 1e11))::bigint::text, 11, '0')) RETURNING pessoa_id");
        hoje = QDate::currentDate();
        // Another test may have installed the companies already; they are added only when nobody
        // did.
        if (!TAppRegistry::Instance().TryGet<IEmpresaDisponiveis>())
            TAppRegistry::Instance().Add<IEmpresaDisponiveis>(std::make_shared<TEmpresasDisponiveis>(), true);
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        // The module goes first, so that no dataset is left open on the rows about to be deleted.
        dm.reset();
        const QByteArray contas = extSql(conta) + ", " + extSql(outraConta);
        // The order matters. The cash is reopened first because the server refuses changes to
        // movements of a closed day; movements then go before the entries and accounts they refer
        // to.
        executarDemo("UPDATE conta SET fechamento_caixa = NULL WHERE conta_id IN (" + contas + "); "
                     "DELETE FROM conta_movimento WHERE conta_id IN (" + contas + "); "
                     "DELETE FROM financeiro WHERE pessoa_id = " + extSql(pessoa) + "; "
                     "DELETE FROM conta WHERE conta_id IN (" + contas + ")");
    }

    // The opening balance enters each balance the statement computes. The link to the company is a
    // row of its own, inserted once the account's id is known.
    QString novaConta(int saldoInicial)
    {
        const QString id = valorDemo("INSERT INTO conta (descricao, tipo, ativa, saldo_inicial) VALUES (" +
                                     extSql(nomeUnico("Conta")) + ", 'CCO', '0', " + QByteArray::number(saldoInicial) +
                                     ") RETURNING conta_id");
        executarDemo("INSERT INTO conta_por_empresa (conta_id, empresa_id) VALUES (" + extSql(id) + ", " +
                     extSql(EmpresaCentral) + ")");
        return id;
    }

    // A settled entry of the person paid through the account on that day; the movement's id.
    QString lancamento(const char* movimento, int valor, const QDate& data, const QByteArray& extras = "",
                       const QByteArray& valoresExtras = "", QString naConta = QString())
    {
        // A default argument cannot name a member of the object, so an empty string stands for the
        // test's main account.
        if (naConta.isEmpty())
            naConta = conta;
        const QByteArray v = QByteArray::number(valor);
        const QString id = valorDemo(
            "INSERT INTO financeiro (empresa_id, descricao, vencimento, emissao, valor, valor_final, movimento, pessoa_id, "
            "liquidacao) VALUES (" + extSql(EmpresaCentral) + ", " + extSql(marca) + ", " + extData(data) + ", " +
            extData(data) + ", " + v + ", " + v + ", '" + movimento + "', " + extSql(pessoa) + ", " + extData(data) +
            ") RETURNING financeiro_id");
        // The category has to suit the direction: a "C" entry gets one of type 'R', anything else
        // one of type 'D'.
        executarDemo("INSERT INTO financeiro_categoria (financeiro_id, categoria_financeiro_id, tipo, valor) VALUES (" +
                     extSql(id) + ", " + (movimento[0] == 'C' ? "'2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R'"
                                                              : "'2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a704', 'D'") +
                     ", " + v + ")");
        // The sign exists only in the movement. A "D" of 20 is stored as 20 in the entry and as
        // -20 in the account. The extras are spliced into the column list and the value list, so
        // both must begin with a comma and have the same number of items.
        const QByteArray sinal = movimento[0] == 'D' ? "-" : "";
        return valorDemo("INSERT INTO conta_movimento (financeiro_id, conta_id, forma_pagamento_id, data, valor, "
                         "valor_origem" + extras + ") VALUES (" + extSql(id) + ", " + extSql(naConta) +
                         ", 'fc9f5c65-71b2-4bab-ba56-aee44fe6d998', " + extData(data) + ", " + sinal + v + ", " + sinal +
                         v + valoresExtras + ") RETURNING conta_movimento_id");
    }

    // A transfer out of the account into the other; the outgoing movement's id.
    QString transferencia(int valor, const QDate& data)
    {
        // A transfer is two movements without an entry. For 15, the main account gets -15 and the
        // other one +15, and the second points to the first through transferencia_id; the outgoing
        // half carries no such link.
        const QByteArray v = QByteArray::number(valor);
        const QString saida = valorDemo(
            "INSERT INTO conta_movimento (conta_id, forma_pagamento_id, data, valor, valor_origem, descricao) VALUES (" +
            extSql(conta) + ", '6941cea7-3cef-4d7f-8341-89e01af27dec', " + extData(data) + ", -" + v + ", -" + v +
            ", 'Transferência') RETURNING conta_movimento_id");
        executarDemo("INSERT INTO conta_movimento (conta_id, forma_pagamento_id, data, valor, valor_origem, descricao, "
                     "transferencia_id) VALUES (" + extSql(outraConta) + ", '9d850486-8d76-4b2e-8024-f9e704d9afd1', " +
                     extData(data) + ", " + v + ", " + v + ", 'Transferência', " + extSql(saida) + ")");
        return saida;
    }

    TDmExtratoConta& abrir(const QDate& inicio, const QDate& fim, QString naConta = QString())
    {
        if (naConta.isEmpty())
            naConta = conta;
        // The module is built on the first call and reused afterwards, so a second call merely
        // changes the account and period.
        if (!dm) {
            dm.reset(TCustomDM::Criar<TDmExtratoConta>());
            // The statement, its movements and its entries each check rights on their own, so all
            // three receive the permissive authorisation.
            dm->setAutorizacao(std::make_shared<TAutorizacaoLivre>());
            dm->Movimentacoes()->setAutorizacao(std::make_shared<TAutorizacaoLivre>());
            dm->Financeiro()->setAutorizacao(std::make_shared<TAutorizacaoLivre>());
            dm->Financeiro()->EmpresasComPermissao = [](const QString&) { return QStringList{EmpresaCentral}; };
            // Events are kept as "event|description|count", the form the tests look for; one
            // without a description shows two bars in a row.
            dm->RegistrarEvento = [this](const QString& e, const QString& d, int n) { eventos << u"%1|%2|%3"_s.arg(e, d).arg(n); };
            dm->RegistrarEventoUsuario = [](const QString&) {};
            dm->RegistrarEventoEmpresa = [](const QString&, const QString&) {};
        }
        TQueryDataSet& ds = *dm->cdsExtratoConta;
        // Closed before the conditions change, so that Open fetches the rows for the new account
        // and period.
        ds.Close();
        dm->AdicionarCondicoes(naConta, inicio, fim);
        ds.Open();
        return *dm;
    }

    // The rows as "date|kind|value": kind S balance (with its closed mark), T transfer, L entry.
    QStringList linhas()
    {
        // Walks to the end and leaves the cursor there, so a test that needs a particular row must
        // position again afterwards. A closed day's balance reads like "05|S1|160.00", an open one
        // has S0.
        QStringList r;
        TQueryDataSet& ds = *dm->cdsExtratoConta;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const QString tipo = dm->IsSaldo() ? u"S"_s + dm->FECHADO->AsString() : dm->IsTransferencia() ? u"T"_s : u"L"_s;
            r << u"%1|%2|%3"_s.arg(dm->DATA->AsDate().toString(u"dd"_s), tipo, dm->VALOR->AsCurrency().toString(2, u'.'));
        }
        return r;
    }

    // The date alone would stop at the day's first movement, so the row must also be a balance.
    // Closing and reopening receive only the account and take the day from the current row, which
    // makes this the step before either of them.
    bool irParaSaldo(const QDate& dia)
    {
        return TDataSetHelper::LocalizarPor(*dm->cdsExtratoConta,
                                            [&] { return dm->IsSaldo() && dm->DATA->AsDate() == dia; });
    }

    // Read straight from the table and not from the statement; an account that was never closed
    // gives an empty string.
    QString fechamento() { return valorDemo("SELECT fechamento_caixa::text FROM conta WHERE conta_id = " + extSql(conta)); }

    QString marca, conta, outraConta, pessoa;
    QDate hoje;
    QStringList eventos;
    // Null until abrir runs, so linhas and irParaSaldo may be called only after it.
    std::unique_ptr<TDmExtratoConta> dm;
};

} // namespace

TEST_F(ExtratoConta, SaldoDeCadaDiaSegueSeusMovimentosEMarcaDiasFechados)
{
    const QDate d1 = hoje.addDays(-3), d2 = hoje.addDays(-2);
    lancamento("C", 50, d1.addDays(-10)); // before the period: only in the opening balance
    lancamento("C", 30, d1, ", cheque_numero, banco", ", 12, '341'");
    lancamento("D", 20, d1);
    transferencia(15, d2);
    // Closed only now, after the inserts, because a closed day would refuse them.
    executarDemo("UPDATE conta SET fechamento_caixa = " + extData(d1) + " WHERE conta_id = " + extSql(conta));
    abrir(d1, d2);
    // The balance is carried forward: 100 at the start plus 50 before the period is 150; the first
    // day adds 30 and takes 20, giving 160; the transfer of 15 leaves 145. Each balance row comes
    // after its day's movements, and only the first day lies within the closing date.
    EXPECT_EQ(linhas(), (QStringList{u"%1|L|30.00"_s.arg(d1.toString(u"dd"_s)), u"%1|L|-20.00"_s.arg(d1.toString(u"dd"_s)),
                                     u"%1|S1|160.00"_s.arg(d1.toString(u"dd"_s)), u"%1|T|-15.00"_s.arg(d2.toString(u"dd"_s)),
                                     u"%1|S0|145.00"_s.arg(d2.toString(u"dd"_s))}));
    TQueryDataSet& ds = *dm->cdsExtratoConta;
    ds.First();
    EXPECT_EQ(dm->INFORMACOES->AsString(), u"Cheque Nº 12 Banco 341"_s);
    // On a movement row the ID equals the movement's own key. Balance rows have no movement, yet
    // they too must carry an ID, as checked at the end.
    EXPECT_EQ(dm->ID->AsString(), dm->CONTA_MOVIMENTO_ID->AsString());
    EXPECT_EQ(dm->PESSOA_NOME->AsString(), marca);
    EXPECT_EQ(dm->CPFCNPJ->AsString().size(), 14); // "000.000.000-00"
    ASSERT_TRUE(irParaSaldo(d1));
    EXPECT_FALSE(dm->ID->AsString().isEmpty());
}

TEST_F(ExtratoConta, PeriodoDeQuarentaECincoDiasAceitoQuarentaESeisRecusado)
{
    TFormExtratoConta form;
    form.SetStoreGrid(false);
    // The limit is on the difference between the two dates: from 45 days ago until today passes,
    // although it touches 46 calendar days.
    form.Periodo->SetDataInicio(hoje.addDays(-45));
    form.Periodo->SetDataFim(hoje);
    EXPECT_EQ(mensagemFinanceira([&] { form.ValidarFiltros(); }), u"Selecione uma conta!"_s);
    form.ComboConta->setValue(ContaBBMatriz);
    // Makes sure the combo really took the account. The test's own accounts are inactive and so
    // not in its list, hence one from the demonstration data.
    ASSERT_EQ(form.ComboConta->Value().toString(), ContaBBMatriz);
    EXPECT_EQ(mensagemFinanceira([&] { form.ValidarFiltros(); }), QString());
    // One day more, a difference of 46, crosses the limit.
    form.Periodo->SetDataInicio(hoje.addDays(-46));
    EXPECT_EQ(mensagemFinanceira([&] { form.ValidarFiltros(); }), u"O período não pode ser superior a 45 dias."_s);
}

TEST_F(ExtratoConta, FecharDiaDepoisDaDataDoServidorRecusadoComEssaData)
{
    const QDate amanha = hoje.addDays(1);
    // A movement dated tomorrow gives that day a balance row on which closing can be attempted.
    lancamento("C", 10, amanha);
    abrir(hoje, amanha);
    ASSERT_TRUE(irParaSaldo(amanha));
    // The date named in the message is the latest one allowed, today, and not the day that was
    // asked for.
    EXPECT_EQ(mensagemFinanceira([&] { dm->FecharCaixa(conta); }),
              u"A data de fechamento do caixa não pode ser superior a %1."_s.arg(hoje.toString(u"dd/MM/yyyy"_s)));
    // Refused before anything was written: the account still has no closing date.
    EXPECT_EQ(fechamento(), QString());
}

TEST_F(ExtratoConta, OutroUsuarioMudaDiaAbertoAnteriorFechamentoFalhaEFuncionaAposNovaConferencia)
{
    const QDate dia = hoje.addDays(-1);
    lancamento("C", 40, dia);
    abrir(dia.addDays(-5), hoje);
    // At this point the balance checked by the user is 140: the opening 100 plus 40.
    ASSERT_TRUE(irParaSaldo(dia));
    // Someone else pays on an earlier open day meanwhile: the day's balance is no longer the one checked.
    lancamento("D", 7, dia.addDays(-2));
    // The change was made on another, earlier day, but balances accumulate, so it alters this one
    // as well and the closing is turned down.
    EXPECT_EQ(mensagemFinanceira([&] { dm->FecharCaixa(conta); }),
              u"O saldo da conta foi alterado durante a conferência, por favor confira novamente antes de fechar o caixa."_s);
    EXPECT_EQ(fechamento(), QString());
    // The statement shows the new balance now; closing again works.
    ASSERT_TRUE(irParaSaldo(dia));
    // The refusal itself reread the statement, as no call to abrir comes between: 100 - 7 + 40 =
    // 133.
    EXPECT_EQ(dm->VALOR->AsCurrency(), Currency::fromUnits(133));
    dm->FecharCaixa(conta);
    EXPECT_EQ(fechamento(), dia.toString(u"yyyy-MM-dd"_s));
    EXPECT_TRUE(eventos.contains(u"Caixa Fechado||1"_s));
    // Positioned again before the mark is read, so the check does not depend on where closing left
    // the cursor.
    ASSERT_TRUE(irParaSaldo(dia));
    EXPECT_EQ(dm->FECHADO->AsString(), u"1"_s);

    // Once closed, the server refuses movements on that day, naming the date.
    auto db = PgTestCluster::instance().connect();
    // Both statements go in one text and form one implicit transaction, so the refused UPDATE also
    // undoes the SET. That is why the next statement on this connection gives the search path
    // again.
    const auto r = PgTestCluster::exec(db.get(), "SET search_path TO demo, public; UPDATE conta_movimento SET valor = valor + 1 "
                                                 "WHERE conta_id = " + extSql(conta) + " AND data = " + extData(dia), true);
    // The text is taken from the database's own result, which shows that the rule is kept there
    // and not only in the client.
    const QString erro = QString::fromUtf8(PQresultErrorMessage(r.get()));
    EXPECT_TRUE(erro.contains(u"O caixa desta conta está fechado até %1."_s.arg(dia.toString(u"dd/MM/yyyy"_s)))) << qPrintable(erro);
    // A row of the closed day given again and skipped on its conflict (the demonstration provisioned
    // again) is no change: the insert passes.
    const auto r2 = PgTestCluster::exec(
        db.get(), "SET search_path TO demo, public; INSERT INTO conta_movimento SELECT * FROM conta_movimento WHERE conta_id = " +
                      extSql(conta) + " AND data = " + extData(dia) + " ON CONFLICT DO NOTHING", true);
    EXPECT_EQ(PQresultStatus(r2.get()), PGRES_COMMAND_OK) << PQresultErrorMessage(r2.get());
    // A later open day still takes them.
    lancamento("C", 1, hoje);
}

TEST_F(ExtratoConta, ReabrirDiaFechaAteODiaAnteriorMesmoComDiasPosterioresFechados)
{
    const QDate dia = hoje.addDays(-4);
    lancamento("C", 5, dia);
    // The closing date is set to yesterday, so the day under test and the closed days after it are
    // covered by the same single date.
    executarDemo("UPDATE conta SET fechamento_caixa = " + extData(hoje.addDays(-1)) + " WHERE conta_id = " + extSql(conta));
    abrir(dia.addDays(-1), hoje);
    ASSERT_TRUE(irParaSaldo(dia));
    ASSERT_EQ(dm->FECHADO->AsString(), u"1"_s);
    dm->ReabrirCaixa(conta);
    // An account has one closing date, not a mark for each day. Reopening the day of four days ago
    // moves the date back to five days ago, and the closed days that followed are opened along
    // with it.
    EXPECT_EQ(fechamento(), dia.addDays(-1).toString(u"yyyy-MM-dd"_s));
    EXPECT_TRUE(eventos.contains(u"Caixa Aberto||1"_s));
    ASSERT_TRUE(irParaSaldo(dia));
    EXPECT_EQ(dm->FECHADO->AsString(), u"0"_s);

    // Without the permission nothing changes.
    dm->setAutorizacao(std::make_shared<TAutorizacaoFalsa>());
    // The day before is still closed, so here it is the missing right, not the state of the day,
    // that stops the reopening.
    ASSERT_TRUE(irParaSaldo(dia.addDays(-1)));
    EXPECT_FALSE(mensagemFinanceira([&] { dm->ReabrirCaixa(conta); }).isEmpty());
    EXPECT_EQ(fechamento(), dia.addDays(-1).toString(u"yyyy-MM-dd"_s));
}

TEST_F(ExtratoConta, MoverSelecaoUmDiaParaTrasEParaFrenteNumaGravacao)
{
    // An account the entries' checks know (the lookups hold the active accounts).
    const QDate dia = hoje.addDays(-3);
    // One movement of each sign, so that the move is tried on a receipt and on a payment together.
    const QString a = lancamento("C", 11, dia, "", "", ContaCaixaMatriz);
    const QString b = lancamento("D", 4, dia, "", "", ContaCaixaMatriz);
    abrir(dia.addDays(-2), hoje, ContaCaixaMatriz);
    TConexaoDemoContada contada;
    TDmFinanceiro& f = *dm->Financeiro();
    // All three datasets involved in saving an entry share the counting connection, so a separate
    // save by any of them would raise the count.
    for (TQueryDataSet* ds : {f.cdsFinanceiro, f.Categorias()->cds, f.Movimentacoes()->cds})
        ds->setClientConnection(contada.semPosse());
    // Gives "movement date|settlement date" as stored, so that one comparison covers both.
    const auto dataDe = [](const QString& id) {
        return valorDemo("SELECT cm.data::text || '|' || f.liquidacao::text FROM conta_movimento cm JOIN financeiro f "
                         "ON f.financeiro_id = cm.financeiro_id WHERE conta_movimento_id = " + extSql(id));
    };
    // The same day twice: the settlement is expected to equal the movement's date.
    const auto dias = [](const QDate& d) -> QString { return d.toString(u"yyyy-MM-dd"_s) + u'|' + d.toString(u"yyyy-MM-dd"_s); };
    TQueryDataSet& ds = *dm->cdsExtratoConta;
    // The statement narrowed to the two movements, as the selection leaves it.
    ds.OnFilterRecord = [this](TDataSet&, bool& aceito) { aceito = !dm->FINANCEIRO_ID->AsString().isEmpty(); };
    // The filter keeps rows that have an entry, which leaves out balances and transfers. It looks
    // at live data, so it goes on applying when the statement is reread.
    ds.setFiltered(true);
    ASSERT_EQ(ds.RecordCount(), 2);
    dm->MoverParaDiaAnterior();
    // Two movements, one save: they go to the server together, so there is no moment when only one
    // has moved.
    EXPECT_EQ(contada.gravacoes, 1);
    // The settlement follows its only payment.
    EXPECT_EQ(dataDe(a), dias(dia.addDays(-1)));
    EXPECT_EQ(dataDe(b), dias(dia.addDays(-1)));
    // The count at the end is the number of movements moved, not the number of saves.
    EXPECT_TRUE(eventos.contains(u"Data da Movimentação Atualizada|Dia Anterior|2"_s));
    // The period began two days before the movements' day, so after moving back by one they are
    // still inside it.
    ASSERT_EQ(ds.RecordCount(), 2);
    dm->MoverParaProximoDia();
    EXPECT_EQ(contada.gravacoes, 2);
    EXPECT_EQ(dataDe(a), dias(dia));
    EXPECT_EQ(dataDe(b), dias(dia));
    // The entries' dataset is opened only for the work and must be closed when it ends.
    EXPECT_FALSE(f.cdsFinanceiro->Active());
}

TEST_F(ExtratoConta, ExcluirTransferenciaRemoveAsDuasMovimentacoes)
{
    const QString saida = transferencia(25, hoje);
    abrir(hoje.addDays(-1), hoje);
    ASSERT_TRUE(TDataSetHelper::LocalizarPor(*dm->cdsExtratoConta, [&] { return dm->IsTransferencia(); }));
    EXPECT_TRUE(dm->ExcluirTransferencia());
    // Looks for the outgoing half by its own key and for the incoming one by its link, so a
    // remainder on either account would be counted.
    EXPECT_EQ(valorDemo("SELECT count(*) FROM conta_movimento WHERE conta_movimento_id = " + extSql(saida) +
                        " OR transferencia_id = " + extSql(saida)),
              u"0"_s);
    // The statement on screen must have lost the row as well, without being opened again by the
    // test.
    EXPECT_EQ(linhas().filter(u"|T|"_s).size(), 0);
}

TEST_F(ExtratoConta, ExcluirLancamentoQueNaoSeLeMaisDizQueNaoFoiEncontrado)
{
    // Gone since the statement was read (or another user's entry without the right to read it).
    const QString movimento = lancamento("D", 40, hoje);
    abrir(hoje.addDays(-1), hoje);
    ASSERT_TRUE(dm->cdsExtratoConta->Locate(u"CONTA_MOVIMENTO_ID"_s, movimento));
    // Kept before the deletion, since it is needed to remove the rows in the tables while the
    // statement still shows the entry.
    const QString financeiro = dm->FINANCEIRO_ID->AsString();
    executarDemo("DELETE FROM conta_movimento WHERE financeiro_id = " + extSql(financeiro) +
                 "; DELETE FROM financeiro_categoria WHERE financeiro_id = " + extSql(financeiro) +
                 "; DELETE FROM financeiro WHERE financeiro_id = " + extSql(financeiro));
    // Only EValidationError is caught, so an error of another type fails the test; ending without
    // an error is reported by ADD_FAILURE.
    try {
        dm->ExcluirFinanceiro();
        ADD_FAILURE() << "no error";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Registro não encontrado."_s);
    }
}

TEST_F(ExtratoConta, TelaRodapeSomaSelecionadosEMoverSoSemTransferenciaNemSaldo)
{
    const QDate dia = hoje.addDays(-1);
    lancamento("C", 30, dia);
    lancamento("D", 12, dia);
    transferencia(5, dia);
    TFormExtratoConta form;
    form.SetStoreGrid(false);
    TDmExtratoConta& e = *form.Extrato();
    e.setAutorizacao(std::make_shared<TAutorizacaoLivre>());
    e.AdicionarCondicoes(conta, dia, dia);
    e.cdsExtratoConta->Open();
    TGridDataController* dc = form.GridView->DataController();
    // Three movements and the one balance of the day.
    ASSERT_EQ(dc->RecordCount(), 4);
    // Grid records count from 0 and dataset rows from 1, hence the r + 1. The result is -1 when no
    // row matches, and the dataset's cursor stays where the search ended.
    const auto registroDe = [&](const std::function<bool()>& pred) {
        for (int r = 0; r < dc->RecordCount(); ++r) {
            e.cdsExtratoConta->setRecNo(r + 1);
            if (pred())
                return r;
        }
        return -1;
    };
    const int credito = registroDe([&] { return e.VALOR->AsCurrency() == Currency::fromUnits(30); });
    const int debito = registroDe([&] { return e.VALOR->AsCurrency() == Currency::fromUnits(-12); });
    const int transf = registroDe([&] { return e.IsTransferencia(); });
    const int saldo = registroDe([&] { return e.IsSaldo(); });
    // An index of -1 would make the selections below meaningless, so the test stops here.
    ASSERT_TRUE(credito >= 0 && debito >= 0 && transf >= 0 && saldo >= 0);
    // The amounts come as money and show as money, two decimals with thousands apart.
    EXPECT_EQ(dc->DisplayText(debito, form.GridViewColumnValor), u"-12,00"_s);

    dc->ClearSelection();
    dc->ChangeRecordSelection(credito, true);
    dc->ChangeRecordSelection(debito, true);
    dc->ChangeRecordSelection(saldo, true);
    // Called by hand because the actions' state is worked out there and the test does not wait for
    // the interface to do it.
    form.ActionListUpdate();
    // 30 - 12 = 18: the selected balance row is left out of the sum, as it is a running total and
    // not an amount moved. The footer has to agree.
    EXPECT_EQ(form.SomaSelecionados(), Currency::fromUnits(18));
    EXPECT_EQ(dc->Summary().FooterSummaryValue(0).value<Currency>(), Currency::fromUnits(18));
    // One balance row in the selection is enough to take the move actions away, and with several
    // rows selected there is no single one to edit.
    EXPECT_FALSE(form.ActionMoverDiaAnterior->isVisible());
    EXPECT_FALSE(form.ActionEditar->isEnabled());

    dc->ChangeRecordSelection(saldo, false);
    form.ActionListUpdate();
    EXPECT_TRUE(form.ActionMoverDiaAnterior->isVisible());
    EXPECT_TRUE(form.ActionMoverProximoDia->isVisible());

    // A transfer blocks the move just as a balance does, even beside two ordinary entries.
    dc->ChangeRecordSelection(transf, true);
    form.ActionListUpdate();
    EXPECT_FALSE(form.ActionMoverProximoDia->isVisible());

    dc->ClearSelection();
    // Alone, the transfer can be edited and deleted; moving by a day is what is denied to it.
    dc->ChangeRecordSelection(transf, true);
    form.ActionListUpdate();
    EXPECT_TRUE(form.ActionEditar->isEnabled());
    EXPECT_TRUE(form.ActionExcluir->isEnabled());
}

// ---- transfer dialog ---------------------------------------------------------------------------------------

namespace {

// Works on the demonstration accounts, which the dialog's combos can list, so its rows are told
// apart by a unique description instead of by account.
class Transferencia : public ExtratoConta
{
protected:
    void TearDown() override
    {
        if (IsSkipped())
            return;
        // Runs only if a dialog was filled in. Reopening comes before the delete, since one test
        // closes the origin account's day and the server would then keep the movements.
        if (!marcaTransferencia.isEmpty())
            executarDemo("UPDATE conta SET fechamento_caixa = NULL WHERE conta_id IN (" + extSql(ContaBBMatriz) + ", " +
                         extSql(ContaCaixaMatriz) + "); DELETE FROM conta_movimento WHERE descricao = " +
                         extSql(marcaTransferencia));
        // The registry is shared by the whole program, so the authorisation found before the first
        // swap is put back for the tests that follow.
        if (autorizacaoAntes)
            TAppRegistry::Instance().Add<IAutorizacao>(autorizacaoAntes, true);
        // Comes last: the base removes its own accounts, person and entries.
        ExtratoConta::TearDown();
    }

    void trocarAutorizacao(std::shared_ptr<IAutorizacao> nova)
    {
        // Only the first swap saves what was registered. A test may swap twice, and the second
        // time the current one is already a double.
        if (!autorizacaoAntes)
            autorizacaoAntes = TAppRegistry::Instance().TryGet<IAutorizacao>(QString::fromLatin1(IAutorizacao::IID));
        TAppRegistry::Instance().Add<IAutorizacao>(std::move(nova), true);
    }

    void preencher(TFormTransferencia& t, const QString& origem, const QString& destino)
    {
        // A new description on each call; TearDown and the queries find the rows by the latest
        // one.
        marcaTransferencia = nomeUnico("Transf");
        t.ComboContaOrigem->setValue(origem);
        t.ComboContaDestino->setValue(destino);
        t.EditDescricao->setText(marcaTransferencia);
        t.EditValor->setValue(Currency::fromUnits(35));
        t.Movimentacoes()->setAutorizacao(std::make_shared<TAutorizacaoLivre>());
        t.Movimentacoes()->RegistrarEvento = [](const QString&) {};
    }

    QString marcaTransferencia;
    std::shared_ptr<IAutorizacao> autorizacaoAntes;
};

} // namespace

TEST_F(Transferencia, MesmaContaNosDoisLadosRecusada)
{
    TFormTransferencia t;
    preencher(t, ContaBBMatriz, ContaBBMatriz);
    ASSERT_EQ(t.ComboContaOrigem->Value().toString(), ContaBBMatriz);
    EXPECT_EQ(t.EditData->data(), hoje);
    // Each step leaves one more thing wrong and so shows the order of the checks. Here everything
    // is valid except the equal accounts.
    EXPECT_EQ(mensagemFinanceira([&] { t.ValidarEntradas(); }), u"Conta destino deve ser diferente da conta origem."_s);
    t.EditCheque->setText(u"12a"_s);
    t.ComboContaDestino->setValue(ContaCaixaMatriz);
    EXPECT_EQ(mensagemFinanceira([&] { t.ValidarEntradas(); }), u"Número do cheque é inválido. Digite somente números."_s);
    t.EditValor->setValue(Currency());
    // The bad cheque number is still there, yet the amount is what gets reported: it is checked
    // before the cheque.
    EXPECT_EQ(mensagemFinanceira([&] { t.ValidarEntradas(); }), u"Valor inválido."_s);
    // ValidarEntradas also saves when it finds nothing wrong, so the refusals are confirmed by the
    // absence of rows.
    EXPECT_EQ(valorDemo("SELECT count(*) FROM conta_movimento WHERE descricao = " + extSql(marcaTransferencia)), u"0"_s);
}

TEST_F(Transferencia, ChequeVazioGravadoComoNenhumEMostradoVazio)
{
    TFormTransferencia t;
    preencher(t, ContaBBMatriz, ContaCaixaMatriz);
    t.ValidarEntradas();
    EXPECT_TRUE(t.Transferido());
    // Two rows, one for each account. count(cheque_numero) skips nulls, so 0 means that the empty
    // text was stored as null and not as an empty string; -35 and +35 add up to zero.
    EXPECT_EQ(valorDemo("SELECT count(*) || '|' || count(cheque_numero) || '|' || sum(valor) FROM conta_movimento "
                        "WHERE descricao = " + extSql(marcaTransferencia)),
              u"2|0|0.0000"_s);
    // The negative movement is the outgoing half, the one by which the dialog is opened again.
    const QString saida = valorDemo("SELECT conta_movimento_id FROM conta_movimento WHERE valor < 0 AND descricao = " +
                                    extSql(marcaTransferencia));
    TFormTransferencia aberta;
    aberta.Carregar(saida);
    EXPECT_TRUE(aberta.Editando());
    EXPECT_EQ(aberta.EditCheque->text(), QString());
    // Stored as -35 in that movement but shown as the positive amount the user typed; the
    // destination comes from the other half.
    EXPECT_EQ(aberta.EditValor->value(), Currency::fromUnits(35));
    EXPECT_EQ(aberta.ComboContaDestino->Value().toString(), ContaCaixaMatriz);
}

TEST_F(Transferencia, PaginaLogSoComPermissao)
{
    // The dialog takes its rights from the registry, so the authorisation is replaced before the
    // dialog is created.
    trocarAutorizacao(std::make_shared<TAutorizacaoFalsa>());
    {
        // In a block of its own, so that this dialog is gone before the rights change for the next
        // one.
        TFormTransferencia t;
        t.show();
        EXPECT_FALSE(t.LogVisivel());
        EXPECT_FALSE(t.PageControl()->isTabVisible(t.PageControl()->indexOf(t.TabLog())));
        EXPECT_FALSE(t.ButtonExcluir->isVisible());
    }
    // A granted right is written "permission|company". This one is for a single company, and that
    // is enough to show the page.
    trocarAutorizacao(std::make_shared<TAutorizacaoFalsa>(
        QSet<QString>{QString::fromLatin1(TFormTransferencia::PermissaoVisualizarLog) + u'|' + EmpresaCentral}));
    TFormTransferencia t;
    t.show();
    EXPECT_TRUE(t.LogVisivel());
    EXPECT_TRUE(t.PageControl()->isTabVisible(t.PageControl()->indexOf(t.TabLog())));
}

TEST_F(Transferencia, ExclusaoRecusadaPeloServidorMantemDialogoAberto)
{
    QString saida;
    {
        // The first dialog only creates the transfer; the deletion is tried from a fresh one, as a
        // user opening it later would do.
        TFormTransferencia t;
        preencher(t, ContaBBMatriz, ContaCaixaMatriz);
        t.ValidarEntradas();
        saida = valorDemo("SELECT conta_movimento_id FROM conta_movimento WHERE valor < 0 AND descricao = " +
                          extSql(marcaTransferencia));
    }
    // The day is closed on the origin account: the server keeps its movements.
    executarDemo("UPDATE conta SET fechamento_caixa = current_date WHERE conta_id = " + extSql(ContaBBMatriz));
    // Answers the dialogs with OK for both attempts below, so it has to live until the end of the
    // test.
    const TRespostaAutomaticaDialogo sim([](TDialogoMensagem&) -> TModalResult { return mrOk; });
    TFormTransferencia t;
    t.Carregar(saida);
    t.Movimentacoes()->setAutorizacao(std::make_shared<TAutorizacaoLivre>());
    t.Movimentacoes()->RegistrarEvento = [](const QString&) {};
    EXPECT_FALSE(mensagemFinanceira([&] { t.Excluir(); }).isEmpty());
    // A refused deletion must not close the dialog: the user stays on the transfer, and both of
    // its movements remain.
    EXPECT_NE(t.result(), QDialog::Accepted);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM conta_movimento WHERE descricao = " + extSql(marcaTransferencia)), u"2"_s);
    // Reopened, the deletion goes through and closes the dialog.
    executarDemo("UPDATE conta SET fechamento_caixa = NULL WHERE conta_id = " + extSql(ContaBBMatriz));
    // The same dialog is used again, which shows that the refusal left it in a state from which
    // the deletion can be repeated.
    EXPECT_TRUE(t.Excluir());
    EXPECT_EQ(t.result(), QDialog::Accepted);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM conta_movimento WHERE descricao = " + extSql(marcaTransferencia)), u"0"_s);
}

// ---- dashboard widgets -------------------------------------------------------------------------------------

TEST_F(ExtratoConta, SaldosSemContasNaoChamamOServidor)
{
    TConexaoDemoContada contada;
    std::unique_ptr<TDMSaldoContasClient> saldos(TCustomDM::Criar<TDMSaldoContasClient>());
    saldos->cdsSaldoConta->setClientConnection(contada.semPosse());
    // No companies means no accounts to ask about. The dataset still has to open, empty, so that
    // whatever is bound to it works as usual, but without a request.
    saldos->EmpresasDoModulo = [] { return QStringList(); };
    saldos->AbrirDataSet();
    EXPECT_TRUE(saldos->cdsSaldoConta->Active());
    EXPECT_TRUE(saldos->cdsSaldoConta->IsEmpty());
    EXPECT_TRUE(contada.buscas.isEmpty());

    saldos->EmpresasDoModulo = [] { return QStringList{EmpresaCentral}; };
    saldos->AbrirDataSet();
    // Exactly one request, counted from the beginning: the first opening added none.
    EXPECT_EQ(contada.buscas, QStringList{u"dspSaldoContas"_s});
    EXPECT_TRUE(saldos->cdsSaldoConta->Locate(u"CONTA_ID"_s, ContaBBMatriz));
    // Accounts of another company only are not listed.
    EXPECT_FALSE(saldos->cdsSaldoConta->Locate(u"CONTA_ID"_s, ContaItauPraia));
}

TEST_F(ExtratoConta, AlteracaoDeContaPorOutroUsuarioAtualizaSaldosPeloAviso)
{
    TSaldoContasFrame frame;
    TDMSaldoContasClient& saldos = *frame.Saldos();
    saldos.EmpresasDoModulo = [] { return QStringList{EmpresaCentral}; };
    // Activating the frame loads the balances, which the row located next depends on.
    frame.SetAtivo(true);
    ASSERT_TRUE(saldos.cdsSaldoConta->Locate(u"CONTA_ID"_s, ContaBBMatriz));
    const Currency antes = saldos.SALDO_CONTA->AsCurrency();
    executarDemo("UPDATE conta SET saldo_inicial = saldo_inicial + 10 WHERE conta_id = " + extSql(ContaBBMatriz));
    // Plays the notice that another user's change would cause. The frame listens for the accounts'
    // provider and rereads the balances.
    TRefresher::Instance().Refresh(u"dspConta"_s);
    // Put back before the checks, so a failure does not leave the demonstration account altered.
    // No notice is sent for it, so the frame still holds the balance with the 10 added.
    executarDemo("UPDATE conta SET saldo_inicial = saldo_inicial - 10 WHERE conta_id = " + extSql(ContaBBMatriz));
    ASSERT_TRUE(saldos.cdsSaldoConta->Locate(u"CONTA_ID"_s, ContaBBMatriz));
    EXPECT_EQ(saldos.SALDO_CONTA->AsCurrency(), antes + Currency::fromUnits(10));
    QString aberta;
    // The frame does not open the statement itself; it hands the account's id to whoever set this
    // callback.
    frame.OnAbrirExtrato = [&](const QString& id) { aberta = id; };
    frame.AbrirExtrato(ContaBBMatriz);
    EXPECT_EQ(aberta, ContaBBMatriz);
}

TEST_F(ExtratoConta, SemPermissaoResumoEListasContamSoOsLancamentosDoUsuario)
{
    const QString outroUsuario = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // XTS is the currency code reserved for tests. As the summary has a row for each currency,
    // these entries do not mix with the demonstration's amounts.
    const auto atrasado = [&](int valor, const QString& usuario) {
        return valorDemo("INSERT INTO financeiro (empresa_id, descricao, vencimento, valor, valor_final, movimento, "
                         "pessoa_id, moeda, cadastrado_por) VALUES (" + extSql(EmpresaCentral) + ", " + extSql(marca) +
                         ", current_date - 3, " + QByteArray::number(valor) + ", " + QByteArray::number(valor) +
                         ", 'D', " + extSql(pessoa) + ", 'XTS', " + extSql(usuario) + ") RETURNING financeiro_id");
    };
    const QString meu = atrasado(70, LocalTestServer::instance().demoUserId());
    const QString deOutro = atrasado(900, outroUsuario);
    // Builds a new summary for each authorisation, so nothing read under one set of rights remains
    // for the next. When the row is absent the result is zero.
    const auto valorPagarEmAtraso = [&](std::shared_ptr<IAutorizacao> autorizacao) {
        std::unique_ptr<TDmResumoFinanceiroClient> resumo(TCustomDM::Criar<TDmResumoFinanceiroClient>());
        resumo->setAutorizacao(std::move(autorizacao));
        resumo->EmpresasDoModulo = [] { return QStringList{EmpresaCentral}; };
        resumo->AbrirResumoFinanceiro();
        const bool achou = resumo->cdsResumoFinanceiro->Locate(u"CODIGO;MOEDA"_s, QVariantList{1, u"XTS"_s});
        return achou ? resumo->VALOR->AsCurrency() : Currency();
    };
    const QString permissao = QString::fromLatin1(TResumoFinanceiroConsulta::PermissaoLancamentosOutrosUsuarios);
    // Without the right only the user's own 70 counts, and amounts to pay come out negative. With
    // it the other user's 900 is added: -(70 + 900) = -970.
    EXPECT_EQ(valorPagarEmAtraso(std::make_shared<TAutorizacaoFalsa>()), Currency::fromUnits(-70));
    EXPECT_EQ(valorPagarEmAtraso(std::make_shared<TAutorizacaoFalsa>(QSet<QString>{permissao + u'|'})),
              Currency::fromUnits(-970));

    // Without companies the summary stays closed.
    std::unique_ptr<TDmResumoFinanceiroClient> vazio(TCustomDM::Criar<TDmResumoFinanceiroClient>());
    vazio->setAutorizacao(std::make_shared<TAutorizacaoLivre>());
    vazio->EmpresasDoModulo = [] { return QStringList(); };
    vazio->AbrirResumoFinanceiro();
    // Unlike the balances, which open empty, this dataset is not opened at all.
    EXPECT_FALSE(vazio->cdsResumoFinanceiro->Active());

    std::unique_ptr<TDmFinanceiro> f = moduloFinanceiro();
    f->setAutorizacao(std::make_shared<TAutorizacaoFalsa>());
    // The list behind the summary has to follow the same rule as its total, otherwise the two
    // would disagree on screen.
    TResumoFinanceiroConsulta::AbrirContasAPagarEmAtraso(*f);
    EXPECT_TRUE(f->cdsFinanceiro->Locate(u"FINANCEIRO_ID"_s, meu));
    EXPECT_FALSE(f->cdsFinanceiro->Locate(u"FINANCEIRO_ID"_s, deOutro));
    // The same module is opened again with the right added, so the other user's entry must appear
    // because of the right alone.
    f->setAutorizacao(std::make_shared<TAutorizacaoFalsa>(QSet<QString>{permissao + u'|'}));
    TResumoFinanceiroConsulta::AbrirContasAPagarEmAtraso(*f);
    EXPECT_TRUE(f->cdsFinanceiro->Locate(u"FINANCEIRO_ID"_s, deOutro));
    TResumoFinanceiroConsulta::AbrirContasAPagarDoDia(*f);
    // Both entries fell due three days ago, so the list of the day leaves out even the user's own.
    EXPECT_FALSE(f->cdsFinanceiro->Locate(u"FINANCEIRO_ID"_s, meu));
}
