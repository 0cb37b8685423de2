/*
 * Checks the account and billing-account data modules against a demo database, on the client side
 * and, for some rules, directly on the server. Most tests create a TDmConta, filter its lookup by
 * company and compare the account ids left in view with known demo accounts; the editing tests
 * load or append a record in cdsConta, change fields and compare the message raised by Post. The
 * database, the modules from GetLookup(), the parameters and DmAutorizacao() outlive a single
 * test, so several tests undo their changes with closing SQL, CancelUpdates or a scope guard. The
 * CobrancaSituacao tests use no fixture and run the billing situations through the validator one
 * by one.
 */
#include "FinanceServerTest.h"
#include "MensagemErroFinanceiro.h"

#include "data/AppRegistry.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/LookupData.h"
#include "data/ValidationError.h"
#include "finance/BancoDataClient.h"
#include "finance/CobrancaConsts.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/ContaDataClient.h"
#include "finance/ContaPorEmpresaDataClient.h"
#include "finance/ContaPorUsuarioDataClient.h"
#include "finance/ExtratoContaDataClient.h"
#include "data/AutorizacaoIntf.h"
#include "data/ParamManager.h"
#include "finance/ValidadorCobrancaSituacao.h"
#include "platform/Field.h"
#include "shell/LookupPorNome.h"

#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QSet>
#include <memory>

using namespace Qt::StringLiterals;
using namespace financedemo;

namespace {

// A third company, inserted and deleted again by ContaDeTresEmpresasApareceUmaVez. Its inserts
// ignore conflicts, so a row left behind by an interrupted run does not stop the next one.
const QString EmpresaTeste = u"7e2a4b6c-8d0e-4f1a-9b2c-3d4e5f6a7b99"_s;

// Fixture whose helpers turn a lookup into account ids. The list form keeps order and repetitions,
// so count() can tell whether an account is shown once or once per company; the set form is for
// membership and for comparisons where order does not matter.
class Contas : public TFinanceServerTest
{
protected:
    // The account ids of a dataset's view, in its order.
    static QStringList ids(TQueryDataSet& ds)
    {
        return TDataSetHelper::ValoresCampo(ds, ds.FieldByName(u"CONTA_ID"_s));
    }
    // Repetitions are lost here, so a list whose size equals that of its set has no account twice.
    static QSet<QString> conjunto(const QStringList& l) { return QSet<QString>(l.cbegin(), l.cend()); }
    // The demo customer's own accounts among l: other tests of the program add accounts of their
    // own to the companies, in whatever order the tests run.
    static QSet<QString> daDemo(const QStringList& l)
    {
        // The intersection hides extra accounts but not missing ones: a view with ContaDolar and
        // an account added by another test gives just {ContaDolar}, while a view that lost
        // ContaDolar gives the empty set.
        return conjunto(l).intersect({ContaBBMatriz, ContaCaixaMatriz, ContaItauPraia, ContaCartaoCorporativo,
                                      ContaChequesMatriz, ContaCartaoPraia, ContaDolar});
    }
};

// A bank is found by its code, letter case aside; an absent code is named in the refusal. The
// shared lookup and the registry by class name both give the register.
TEST_F(Contas, BancoPeloCodigo)
{
    // NOT EXISTS keeps a second ABC bank from being added when one is already there.
    executarDemo("INSERT INTO banco (numero, nome) SELECT 'ABC', 'Banco de Teste' WHERE NOT EXISTS "
                 "(SELECT 1 FROM banco WHERE numero = 'ABC')");
    // The other tests count the demo banks.
    const auto remover = qScopeGuard([] { executarDemo("DELETE FROM banco WHERE numero = 'ABC'"); });
    std::unique_ptr<TDmBanco> dm(TCustomDM::Criar<TDmBanco>());
    dm->OpenLookups();
    EXPECT_EQ(dm->ObterBancoID(u"001"_s), valorDemo("SELECT banco_id FROM banco WHERE numero = '001'"));
    // Asks in lower case for the code stored as ABC. The demo code 001 could not show this, since
    // digits have no case.
    EXPECT_EQ(dm->ObterBancoID(u"abc"_s), valorDemo("SELECT banco_id FROM banco WHERE numero = 'ABC'"));
    // The helper runs the callable and returns the text of what it threw, or an empty string if
    // nothing was thrown. This expected text carries an "Exception: " prefix, unlike the
    // validation messages compared further down.
    EXPECT_EQ(mensagemErroFinanceiro([&] { dm->ObterBancoID(u"999"_s); }), u"Exception: Banco 999 não encontrado."_s);
    EXPECT_EQ(dm->NUMERO->DisplayLabel(), u"Número"_s);
    EXPECT_NE(GetLookup().Obter<TDmBanco>(), nullptr);
    EXPECT_NE(TAppRegistry::Instance().FindClassByName(u"TDmBanco"_s), nullptr);
}

// Two clones must share one fetch of the accounts and still filter separately. The test counts the
// fetches through a connection of its own, then gives each clone a different company and checks
// that neither filter disturbs the other.
TEST_F(Contas, LookupCarregaUmaVezEClonesFiltramCadaUmPorSi)
{
    // The shared modules made now keep the connection: it lives as long as the program.
    static TConexaoDemoContada contada;
    // The object is static, so a repeated run in the same process would otherwise still hold the
    // fetches of the run before.
    contada.buscas.clear();
    // The counting connection has to be registered, and the old shared module dropped, before the
    // first clone is made. Otherwise the data could come from a module already loaded through
    // another connection, and no fetch would be counted.
    TAppRegistry::Instance().Add<IClientConnection>(contada.semPosse(), true);
    descartarCompartilhado<TDmConta>();
    QObject dono;
    // The clones get dono as their owner and are kept as plain pointers. Where nullptr is passed
    // as the owner, the tests hold the result in a unique_ptr instead.
    TDmConta* matriz = TDmConta::Clonar(&dono);
    TDmConta* praia = TDmConta::Clonar(&dono);
    // Puts the fixture's connection back once the clones exist, so that modules created later
    // resolve to it and not to the counting one.
    TAppRegistry::Instance().AddComponent<IClientConnection>(&connection(), true);
    EXPECT_EQ(contada.buscas.count(u"dspContaLookup"_s), 1) << contada.buscas.join(u',').toStdString();

    matriz->FiltrarContasEmpresa(EmpresaCentral);
    praia->FiltrarContasEmpresa(EmpresaPraia);
    // ContaItauPraia and ContaCartaoPraia are the two demo accounts missing from this set: they
    // must not appear under the head office.
    EXPECT_EQ(daDemo(ids(*matriz->cdsContaLookup())),
              (QSet<QString>{ContaBBMatriz, ContaCaixaMatriz, ContaCartaoCorporativo, ContaChequesMatriz, ContaDolar}));
    EXPECT_TRUE(conjunto(ids(*praia->cdsContaLookup())).contains(ContaItauPraia));
    EXPECT_FALSE(conjunto(ids(*praia->cdsContaLookup())).contains(ContaBBMatriz));
    // The per-kind lookups hold their kinds only.
    EXPECT_TRUE(conjunto(ids(*matriz->cdsContaCorrente)).contains(ContaBBMatriz));
    EXPECT_FALSE(conjunto(ids(*matriz->cdsContaCorrente)).contains(ContaCaixaMatriz));
    EXPECT_TRUE(conjunto(ids(*matriz->cdsContaCorrenteCaixa)).contains(ContaCaixaMatriz));
    // This lookup joins two kinds, current and cash accounts, so the cash account refused by
    // cdsContaCorrente is present here while the cheque account is still left out.
    EXPECT_FALSE(conjunto(ids(*matriz->cdsContaCorrenteCaixa)).contains(ContaChequesMatriz));
    EXPECT_EQ(matriz->DiaFechamentoFatura(ContaCartaoCorporativo), 25);
    EXPECT_EQ(matriz->DiaVencimentoFatura(ContaCartaoCorporativo), 5);
    // The boleto lookup: the head office's active billing accounts (the registered wallet of its
    // Banco do Brasil account among them), not the switched-off one.
    EXPECT_EQ(matriz->cdsContaBoleto->RecordCount(), 3);
    // Locate also moves to the row it finds, and the BOLETO_ fields below read that current row. A
    // failed search must therefore end the test here, or they would be compared on some other row.
    ASSERT_TRUE(matriz->cdsContaBoleto->Locate(u"CONTA_COBRANCA_ID"_s, u"d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01"_s));
    EXPECT_EQ(matriz->BOLETO_CONTA_ID->AsString(), ContaBBMatriz);
    EXPECT_TRUE(matriz->BOLETO_REGISTRADA->AsBoolean());
    EXPECT_FALSE(matriz->cdsContaBoleto->Locate(u"CONTA_COBRANCA_ID"_s, u"d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e05"_s));
    EXPECT_TRUE(matriz->PossuiContaBoleto());

    // The access groups reach it by class name.
    std::unique_ptr<TCustomDM> porNome(TLookupPorNome::Clonar(IContasLookup::NomeClasse(), nullptr));
    // The object made by class name must also offer the IContasLookup interface; the cast gives
    // null if it does not.
    ASSERT_TRUE(dynamic_cast<IContasLookup*>(porNome.get()));
}

// The lookup has one row for each pair of account and company. Linking ContaDolar to a third
// company gives it three rows, which a filter on several companies must reduce to one without
// losing accounts that belong to just one of them.
TEST_F(Contas, ContaDeTresEmpresasApareceUmaVez)
{
    // The company is inserted before the link that refers to it.
    executarDemo("INSERT INTO empresa (empresa_id, nome, cnpj) VALUES ('" + EmpresaTeste.toUtf8() +
                 "', 'Filial Teste', '11444777000161') ON CONFLICT DO NOTHING;"
                 "INSERT INTO conta_por_empresa (conta_id, empresa_id) VALUES ('" + ContaDolar.toUtf8() + "', '" +
                 EmpresaTeste.toUtf8() + "') ON CONFLICT DO NOTHING");
    std::unique_ptr<TDmConta> dm(TCustomDM::Criar<TDmConta>());
    dm->cdsContaLookup()->Open();
    EXPECT_EQ(ids(*dm->cdsContaLookup()).count(ContaDolar), 3) << "a row per company unfiltered";
    dm->FiltrarContasEmpresas({EmpresaCentral, EmpresaPraia, EmpresaTeste});
    const QStringList vistas = ids(*dm->cdsContaLookup());
    EXPECT_EQ(vistas.count(ContaDolar), 1);
    EXPECT_EQ(vistas.count(ContaCartaoCorporativo), 1);
    EXPECT_EQ(conjunto(vistas).size(), vistas.size()) << "each account once";
    EXPECT_TRUE(conjunto(vistas).contains(ContaItauPraia));
    EXPECT_TRUE(conjunto(ids(*dm->cdsContaCorrente)).contains(ContaDolar)) << "the kind lookups ignore the record filter";
    // The kind lookups (the account combos of the statement, the transfers...) list it once too.
    EXPECT_EQ(ids(*dm->cdsContaCorrente).count(ContaDolar), 1);
    EXPECT_EQ(ids(*dm->cdsContaCorrenteCaixa).count(ContaDolar), 1);
    // One company again: the record filter of the many-company filter is gone.
    dm->FiltrarContasEmpresa(EmpresaPraia);
    EXPECT_FALSE(conjunto(ids(*dm->cdsContaLookup())).contains(ContaBBMatriz));
    // ContaDolar must now be found through its branch row. If the one-row-per-account filter were
    // still active and had kept the row of another company, the account would vanish here.
    EXPECT_TRUE(conjunto(ids(*dm->cdsContaLookup())).contains(ContaDolar));
    EXPECT_TRUE(dm->ContaDisponivelParaEmpresa(ContaDolar, EmpresaPraia));
    EXPECT_FALSE(dm->ContaDisponivelParaEmpresa(ContaBBMatriz, EmpresaPraia));

    QStringList esperadas{EmpresaCentral, EmpresaTeste, EmpresaPraia};
    // The list comparison depends on order and the method returns the company ids in ascending
    // text order, so the expected list is sorted the same way.
    esperadas.sort();
    EXPECT_EQ(dm->FiltrarEmpresasPorConta(ContaDolar), esperadas);
    // The links go before the company they refer to. Left in place, they would give ContaDolar an
    // extra row in the unfiltered lookup of later tests.
    executarDemo("DELETE FROM conta_por_empresa WHERE empresa_id = '" + EmpresaTeste.toUtf8() +
                 "'; DELETE FROM empresa WHERE empresa_id = '" + EmpresaTeste.toUtf8() + "'");
}

// Joining GrupoFinanceiro limits the demo user to two accounts. The lookup must then show those
// that are both on the user's list and in the chosen company, unless full access is on, when the
// list no longer restricts anything.
TEST_F(Contas, UsuarioRestritoVeSoAsContasListadas)
{
    const QByteArray eu = LocalTestServer::instance().demoUserId().toUtf8();
    executarDemo("INSERT INTO usuario_por_grupo (usuario_por_grupo_id, usuario_id, grupo_usuario_id, empresa_id) VALUES "
                 "('aa11bb22-cc33-4d44-8e55-f66a77b88c01', '" + eu + "', '" + GrupoFinanceiro.toUtf8() + "', NULL) "
                 "ON CONFLICT DO NOTHING");
    TDmContaPorUsuarioClient* porUsuario = GetLookup().Obter<TDmContaPorUsuarioClient>();
    // The module is shared and may have been loaded before the insert above, so its list has to be
    // read again before the filters below depend on it.
    porUsuario->RefreshPersonalizado(QString());
    EXPECT_EQ(conjunto(porUsuario->Contas()), (QSet<QString>{ContaBBMatriz, ContaItauPraia}));

    std::unique_ptr<TDmConta> dm(TCustomDM::Criar<TDmConta>());
    dm->cdsContaLookup()->Open();
    struct Caso { bool acessoTotal; QString empresa; QSet<QString> esperadas; };
    // The user's list is {ContaBBMatriz, ContaItauPraia}. Crossed with the head office it leaves
    // ContaBBMatriz, crossed with the branch it leaves ContaItauPraia; with full access the head
    // office shows its five demo accounts again.
    for (const Caso& c : {Caso{false, EmpresaCentral, {ContaBBMatriz}}, Caso{false, EmpresaPraia, {ContaItauPraia}},
                          Caso{true, EmpresaCentral,
                               {ContaBBMatriz, ContaCaixaMatriz, ContaCartaoCorporativo, ContaChequesMatriz, ContaDolar}}}) {
        DmAutorizacao().SetFullAccess(c.acessoTotal);
        // The filter is applied again after each change of the access flag, so the view compared
        // below was built under that flag.
        dm->FiltrarContasEmpresa(c.empresa);
        // Full access sees the accounts other tests added too.
        const QStringList vistas = ids(*dm->cdsContaLookup());
        // A restricted view is compared whole, so one account too many fails the test. Only the
        // full-access view is first cut down to the demo accounts.
        EXPECT_EQ(c.acessoTotal ? daDemo(vistas) : conjunto(vistas), c.esperadas) << c.acessoTotal << c.empresa.toStdString();
    }
    // The last case of the loop left full access on, which would lift the restriction from the
    // many-company filter tested next.
    DmAutorizacao().SetFullAccess(false);
    dm->FiltrarContasEmpresas({EmpresaCentral, EmpresaPraia});
    EXPECT_EQ(conjunto(ids(*dm->cdsContaLookup())), (QSet<QString>{ContaBBMatriz, ContaItauPraia}));
    // The flag belongs to the shared service, not to dm, so it is switched back on before the test
    // ends.
    DmAutorizacao().SetFullAccess(true);

    executarDemo("DELETE FROM usuario_por_grupo WHERE usuario_por_grupo_id = 'aa11bb22-cc33-4d44-8e55-f66a77b88c01'");
    // Deleting the row does not change the list already in the shared module's memory. Without
    // this second refresh the two-account restriction would carry over to later tests.
    porUsuario->RefreshPersonalizado(QString());
    EXPECT_TRUE(porUsuario->Contas().isEmpty());
}

// Questions about one account are answered from the lookup's current view, so the company filter
// decides which accounts exist for them. Accounts outside the view raise a validation error, while
// a stored type that matches no kind raises a plain exception.
TEST_F(Contas, TipoDescricaoMoedaEContaAusente)
{
    std::unique_ptr<TDmConta> dm(TCustomDM::Criar<TDmConta>());
    dm->cdsContaLookup()->Open();
    dm->FiltrarContasEmpresa(EmpresaCentral);
    struct Caso { QString conta; TTipoConta tipo; };
    for (const Caso& c : {Caso{ContaBBMatriz, TTipoConta::tcCorrente}, Caso{ContaCaixaMatriz, TTipoConta::tcCaixa},
                          Caso{ContaCartaoCorporativo, TTipoConta::tcCartaoCredito},
                          Caso{ContaChequesMatriz, TTipoConta::tcCheque}})
        EXPECT_EQ(dm->GetTipoConta(c.conta), c.tipo) << c.conta.toStdString();
    EXPECT_EQ(dm->Descricao(ContaBBMatriz), u"Banco do Brasil - Matriz"_s);
    EXPECT_EQ(dm->ObterMoedaCodigo(ContaDolar), u"USD"_s);
    EXPECT_EQ(dm->ObterMoedaCodigo(ContaBBMatriz), u"BRL"_s);
    // An account of another company is as absent as an unknown one.
    for (const QString& ausente : {ContaItauPraia, u"00000000-0000-4000-8000-000000000000"_s, QString()}) {
        try {
            dm->GetTipoConta(ausente);
            // Reached only when GetTipoConta returns without throwing.
            ADD_FAILURE() << ausente.toStdString();
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.message(), u"A conta selecionada está inativa ou não está disponível para esta empresa."_s);
        }
    }
    EXPECT_ANY_THROW(dm->Descricao(ContaItauPraia));
    // A stored code of no kind is a fault of the data, not the user's.
    dm->cdsContaLookup()->Append();
    dm->LOOKUP_CONTA_ID->setAsString(u"00000000-0000-4000-8000-0000000000cc"_s);
    // The head office filter is still active. Without this company the new row would stay out of
    // view, and the error would be about an absent account instead of a wrong type.
    dm->LOOKUP_EMPRESA_ID->setAsString(EmpresaCentral);
    dm->LOOKUP_TIPO->setAsString(u"XYZ"_s);
    dm->cdsContaLookup()->Post();
    try {
        dm->GetTipoConta(u"00000000-0000-4000-8000-0000000000cc"_s);
        ADD_FAILURE();
    } catch (const EValidationError&) {
        // C++ takes the first handler that matches, so the validation error is caught ahead of the
        // general Exception handler, which could otherwise accept it and hide the wrong class.
        ADD_FAILURE() << "a plain exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), u"Tipo de conta inválido: XYZ"_s);
    }
    // The row with type XYZ exists only in the lookup's pending changes. They are dropped and
    // never applied to the server.
    dm->cdsContaLookup()->CancelUpdates();

    // An account field changed from a card account to a current one, and back.
    TQueryDataSet uso;
    // A dataset in memory with a single account field is enough, because the method works from the
    // field it is given and compares its old value with its new one.
    TField* conta = uso.CreateField(u"CONTA_ID"_s, TFieldType::ftString, 36);
    uso.CreateDataSet();
    uso.Append();
    conta->setAsString(ContaCartaoCorporativo);
    uso.Post();
    // Makes the posted value the stored one, so that the edit that follows has the card account as
    // its old value.
    uso.MergeChangeLog();
    uso.Edit();
    conta->setAsString(ContaBBMatriz);
    EXPECT_TRUE(dm->ContaAlteradaDeCartaoParaOutroTipo(conta));
    uso.Post();
    // The same step again, now with the current account as the old value. The change to a card is
    // the opposite direction and must give false.
    uso.MergeChangeLog();
    uso.Edit();
    conta->setAsString(ContaCartaoCorporativo);
    EXPECT_FALSE(dm->ContaAlteradaDeCartaoParaOutroTipo(conta));
    uso.Cancel();
}

// The deposit instructions of a current account: bank, branch, Caixa's operation, account and
// the holder's valid tax number; nothing for other kinds, unknown or empty ids.
TEST_F(Contas, DadosParaDeposito)
{
    std::unique_ptr<TDmConta> dm(TCustomDM::Criar<TDmConta>());
    dm->cdsContaLookup()->Open();
    EXPECT_EQ(dm->DadosParaDepositoLookup(ContaBBMatriz),
              u"Banco: 001 - Banco do Brasil S.A.\r\nAgência: 1234-5\r\nConta: 98765-0"_s);
    // The static form takes only an id and needs no open module; both forms must build the same
    // text.
    EXPECT_EQ(TDmConta::DadosParaDeposito(ContaBBMatriz), dm->DadosParaDepositoLookup(ContaBBMatriz));
    EXPECT_EQ(dm->DadosParaDepositoLookup(ContaCaixaMatriz), QString());
    EXPECT_EQ(dm->DadosParaDepositoLookup(u"00000000-0000-4000-8000-000000000000"_s), QString());
    EXPECT_EQ(TDmConta::DadosParaDeposito(QString()), QString());
    // Appends an account to the lookup in memory with the given bank and holder's document. The
    // other values are the same for each call, so differences in the resulting text come from
    // those two arguments.
    const auto conta = [&](const char* id, const char* banco, const char* documento) {
        TQueryDataSet& l = *dm->cdsContaLookup();
        l.Append();
        dm->LOOKUP_CONTA_ID->setAsString(QString::fromLatin1(id));
        dm->LOOKUP_EMPRESA_ID->setAsString(EmpresaCentral);
        dm->LOOKUP_TIPO->setAsString(u"CCO"_s);
        l.FieldByName(u"BANCO_NUMERO"_s).setAsString(QString::fromLatin1(banco));
        l.FieldByName(u"BANCO_NOME"_s).setAsString(u"Banco"_s);
        l.FieldByName(u"AGENCIA"_s).setAsString(u"0001"_s);
        // Filled in for each bank on purpose: the expected texts show the operation for bank 104
        // and leave it out for bank 237, although the field has a value in both.
        l.FieldByName(u"OPERACAO_CAIXA"_s).setAsString(u"013"_s);
        l.FieldByName(u"NUMERO"_s).setAsString(u"777"_s);
        l.FieldByName(u"DIGITO"_s).setAsString(u"1"_s);
        l.FieldByName(u"TITULAR_CPF_CNPJ"_s).setAsString(QString::fromLatin1(documento));
        l.Post();
    };
    // The three documents cover the three outcomes: a valid CPF of 11 digits, a valid CNPJ of 14
    // digits, and 11111111111. That last one has the right length and even matching check digits,
    // yet a CPF of one repeated digit is not valid, so its text must end at the account line.
    conta("00000000-0000-4000-8000-0000000000d1", "104", "52998224725");
    conta("00000000-0000-4000-8000-0000000000d2", "237", "11222333000181");
    conta("00000000-0000-4000-8000-0000000000d3", "237", "11111111111");
    EXPECT_EQ(dm->DadosParaDepositoLookup(u"00000000-0000-4000-8000-0000000000d1"_s),
              u"Banco: 104 - Banco\r\nAgência: 0001\r\nOperação: 013\r\nConta: 777-1\r\nCPF: 529.982.247-25"_s);
    EXPECT_EQ(dm->DadosParaDepositoLookup(u"00000000-0000-4000-8000-0000000000d2"_s),
              u"Banco: 237 - Banco\r\nAgência: 0001\r\nConta: 777-1\r\nCNPJ: 11.222.333/0001-81"_s);
    EXPECT_EQ(dm->DadosParaDepositoLookup(u"00000000-0000-4000-8000-0000000000d3"_s),
              u"Banco: 237 - Banco\r\nAgência: 0001\r\nConta: 777-1"_s);
    dm->cdsContaLookup()->CancelUpdates();
}

// Opening a card account needs two things: the account must be of the card type, and it must name
// the company that its invoices are generated for. Each condition is broken in turn and has its
// own message.
TEST_F(Contas, ContaCartaoPrecisaDaEmpresaDaFatura)
{
    std::unique_ptr<TDmConta> dm(TCustomDM::Criar<TDmConta>());
    EXPECT_NO_THROW(dm->AbrirContaCartaoCredito(ContaCartaoCorporativo));
    EXPECT_EQ(dm->FECHAMENTO_FATURA->AsInteger(), 25);
    try {
        // The message carries CCO, the stored type code of this current account.
        dm->AbrirContaCartaoCredito(ContaBBMatriz);
        ADD_FAILURE();
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Tipo de conta inválido: CCO"_s);
    }
    // The company is cleared straight in the database, so the module meets the missing value when
    // it loads the account. This is a demo account used by other tests, so the value is written
    // back at the end.
    executarDemo("UPDATE conta SET empresa_cartao_id = NULL WHERE conta_id = '" + ContaCartaoPraia.toUtf8() + "'");
    try {
        dm->AbrirContaCartaoCredito(ContaCartaoPraia);
        ADD_FAILURE();
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Empresa para geração da fatura do cartão de crédito não encontrada.\r\n\r\n"
                               "Verifique o cadastro da Conta Cartão de Crédito."_s);
    }
    executarDemo("UPDATE conta SET empresa_cartao_id = '" + EmpresaPraia.toUtf8() + "' WHERE conta_id = '" +
                 ContaCartaoPraia.toUtf8() + "'");
}

// The billing accounts live in a shared module, and the boleto lookup of each TDmConta is derived
// from it when a company filter is applied. The test changes the shared rows in memory, filters
// again and watches the lookup shrink.
TEST_F(Contas, ContasDeCobranca)
{
    TDmContaCobrancaClient* cobrancas = GetLookup().Obter<TDmContaCobrancaClient>();
    cobrancas->OpenLookups();
    const QString registrada = u"d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01"_s;
    const QString fintech = u"d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e02"_s;
    EXPECT_EQ(cobrancas->ContaID(registrada), ContaBBMatriz);
    EXPECT_EQ(cobrancas->Descricao(registrada), u"Banco do Brasil - Matriz"_s);
    EXPECT_EQ(cobrancas->SituacaoPadraoCobranca(registrada), TCobrancaSituacao::csRegistroPendente);
    EXPECT_FALSE(cobrancas->PermiteEmissaoSemRegistro(registrada));
    EXPECT_TRUE(cobrancas->PermiteEmissaoSemRegistro(fintech));
    EXPECT_TRUE(cobrancas->IsFintech());
    // Without an argument the description is that of the current record, with bank and wallet
    // details added; the form taking an id gives the plain account name. Here the current record
    // is the fintech one, until LocateRecordByPk moves to the registered wallet.
    EXPECT_EQ(cobrancas->Descricao(), u"Itaú - Filial Praia 341 - PJBank"_s);
    cobrancas->cds->LocateRecordByPk(registrada);
    EXPECT_EQ(cobrancas->Descricao(), u"Banco do Brasil - Matriz 001 - Carteira: 17"_s);
    EXPECT_ANY_THROW(cobrancas->ContaID(u"00000000-0000-4000-8000-000000000000"_s));

    // Without fintechs the branch's boleto lookup is empty.
    std::unique_ptr<TDmConta> dm(TCustomDM::Criar<TDmConta>());
    dm->cdsContaLookup()->Open();
    dm->FiltrarContasEmpresa(EmpresaPraia);
    EXPECT_EQ(dm->cdsContaBoleto->RecordCount(), 1);
    dm->AdicionarFintechs = false;
    // Setting the flag is followed by a new filter call, which rebuilds the boleto lookup. The
    // branch's one billing account is a fintech, so the count goes from 1 to 0.
    dm->FiltrarContasEmpresa(EmpresaPraia);
    EXPECT_EQ(dm->cdsContaBoleto->RecordCount(), 0);
    EXPECT_TRUE(TDmConta::PossuiContaBoleto(EmpresaCentral));
    // An inactive billing account issues nothing.
    dm->AdicionarFintechs = true;
    // The edit below changes the current record, so the test must stop if the wanted one was not
    // found.
    ASSERT_TRUE(cobrancas->cds->LocateRecordByPk(registrada));
    cobrancas->cds->Edit();
    cobrancas->ATIVA->setAsBoolean(false);
    // Posting only changes the shared module's memory, with no ApplyUpdates, and that is enough
    // for the next filter call to leave this billing account out.
    cobrancas->cds->Post();
    EXPECT_EQ(cobrancas->Descricao(), u"Banco do Brasil - Matriz 001 - Carteira: 17 (Inativa)"_s);
    dm->FiltrarContasEmpresa(EmpresaCentral);
    // The head office has three active billing accounts in the demo data; with this one switched
    // off, two remain and the company can still issue boletos.
    EXPECT_EQ(dm->cdsContaBoleto->RecordCount(), 2);
    EXPECT_FALSE(dm->cdsContaBoleto->Locate(u"CONTA_COBRANCA_ID"_s, registrada));
    EXPECT_TRUE(TDmConta::PossuiContaBoleto(EmpresaCentral));
    // With every billing account switched off, the company has none.
    for (cobrancas->cds->First(); !cobrancas->cds->Eof(); cobrancas->cds->Next()) {
        cobrancas->cds->Edit();
        cobrancas->ATIVA->setAsBoolean(false);
        cobrancas->cds->Post();
    }
    dm->FiltrarContasEmpresa(EmpresaCentral);
    EXPECT_EQ(dm->cdsContaBoleto->RecordCount(), 0);
    EXPECT_FALSE(TDmConta::PossuiContaBoleto(EmpresaCentral));
    // Drops the edits of the whole loop. The module is shared, so without this later tests would
    // find each billing account inactive.
    cobrancas->cds->CancelUpdates();
}

// The account may be changed in four situations, and only while the second argument is false;
// passing true forbids the change in each situation, those four included.
TEST(CobrancaSituacao, PermitirAlterarContaECaptions)
{
    const QSet<TCobrancaSituacao> permitidas = {TCobrancaSituacao::csSemRegistro, TCobrancaSituacao::csRegistroPendente,
                                                TCobrancaSituacao::csRejeitado, TCobrancaSituacao::csBaixado};
    for (int i = 0; i < CobrancaConsts::QuantidadeSituacoes; ++i) {
        // The cast relies on the situations being numbered from 0 up to QuantidadeSituacoes - 1. A
        // situation added within that count is checked automatically and is expected to be refused
        // until it is put in the set above.
        const auto s = TCobrancaSituacao(i);
        EXPECT_EQ(TValidadorCobrancaSituacao::PermitirAlterarConta(s, false), permitidas.contains(s)) << i;
        EXPECT_FALSE(TValidadorCobrancaSituacao::PermitirAlterarConta(s, true)) << i;
    }
    EXPECT_EQ(CobrancaConsts::SituacaoCaption(TCobrancaSituacao::csAlteracaoPendente), u"Alteração Pendente"_s);
    EXPECT_EQ(CobrancaConsts::SituacaoCaption(TCobrancaSituacao::csLiquidadoBanco), u"Liquidado"_s);
}

// A boleto is issued without registration or once registered; every other state is named in the
// refusal.
TEST(CobrancaSituacao, ValidarEmissao)
{
    const QSet<TCobrancaSituacao> emitem = {TCobrancaSituacao::csSemRegistro, TCobrancaSituacao::csRegistrado};
    for (int i = 0; i < CobrancaConsts::QuantidadeSituacoes; ++i) {
        const auto s = TCobrancaSituacao(i);
        // An empty text stands for no exception. For the rest, the message is built from the
        // caption of the situation under test.
        const QString esperada =
            emitem.contains(s) ? QString()
                               : u"Não é possível emitir um boleto com a situação: %1."_s.arg(CobrancaConsts::SituacaoCaption(s));
        EXPECT_EQ(mensagemErroFinanceiro([&] { TValidadorCobrancaSituacao::ValidarEmissao(s); }), esperada) << i;
    }
    // The loop takes its captions from SituacaoCaption itself, so a wrong caption would appear on
    // both sides and pass. This case spells the full message out.
    EXPECT_EQ(mensagemErroFinanceiro([] { TValidadorCobrancaSituacao::ValidarEmissao(TCobrancaSituacao::csRejeitado); }),
              u"Não é possível emitir um boleto com a situação: Rejeitado."_s);
}

} // namespace

namespace {

// A new account and its first wallet are entered in two datasets and must reach the server in a
// single write. On the way, the test checks the defaults set by Append and the values that follow
// from other fields.
TEST_F(Contas, ContaNovaComCarteiraNumaChamada)
{
    // Declared before dm so that it is destroyed after it: the account dataset uses this
    // connection for as long as the module lives.
    TConexaoDemoContada contada;
    std::unique_ptr<TDmConta> dm(TCustomDM::Criar<TDmConta>());
    dm->cdsConta->setClientConnection(contada.semPosse());
    dm->cdsConta->OpenEmpty();
    dm->Cobranca()->cds->OpenEmpty();
    // The bank list has to be open before BANCO_ID is set, since the number 104 checked below is
    // derived from the chosen bank.
    dm->cdsBanco->Open();
    dm->cdsConta->Append();
    EXPECT_TRUE(dm->Ativa());
    EXPECT_EQ(dm->MOEDA->AsString(), u"BRL"_s);
    EXPECT_EQ(dm->MOEDA_DESCRICAO->AsString(), u"Real"_s) << "the name follows the code";
    EXPECT_TRUE(dm->SALDO_INICIAL->AsCurrency().isZero());
    const QString nome = nomeUnico("Conta");
    dm->DESCRICAO->setAsString(nome);
    dm->TIPO->setAsString(u"CCO"_s);
    dm->BANCO_ID->setAsString(u"a7b1c3d5-0e2f-4a6b-8c9d-1e2f3a4b5c02"_s);
    EXPECT_EQ(dm->BANCO_NUMERO->AsString(), u"104"_s);
    dm->AGENCIA->setAsString(u"0001"_s);
    dm->NUMERO->setAsString(u"12345"_s);
    // An account at bank 104 needs an operation of three digits, or the Post below is refused.
    dm->OPERACAO_CAIXA->setAsString(u"001"_s);
    dm->SALDO_INICIAL->setAsCurrency(Currency::fromUnits(250));
    // The balance went from zero to 250, but the record is still being inserted and has no stored
    // balance to compare with.
    EXPECT_FALSE(dm->SaldoInicialAlterado()) << "a new account has no earlier balance";
    dm->cdsConta->Post();
    // Kept now because the SQL check and the final delete both need the id of the new account.
    const QString contaId = dm->CONTA_ID->AsString();

    TDmContaCobrancaClient& carteira = *dm->Cobranca();
    // The wallet is appended once the account is posted. No account id is assigned to it here; the
    // join on conta_id further down shows that it was linked to the new account.
    carteira.cds->Append();
    EXPECT_EQ(carteira.TIPO->AsString(), u"zinvo_bancos"_s);
    EXPECT_EQ(carteira.ACEITE->AsString(), u"N"_s);
    carteira.CARTEIRA->setAsString(u"14"_s);
    carteira.REGISTRADA->setAsBoolean(true);
    EXPECT_FALSE(carteira.PERMITE_EMISSAO_SEM_REGISTRO->AsBoolean());
    carteira.cds->Post();

    // Only the account dataset is applied, and the wallet's pending row goes along with it. The
    // result is the number of errors, so anything but zero ends the test before the stored rows
    // are read.
    ASSERT_EQ(dm->cdsConta->ApplyUpdates(0), 0);
    EXPECT_EQ(contada.gravacoes, 1) << "the account and its wallet in one call";
    // Joins the stored values into one text so that both rows are checked at once. The balance of
    // 250 comes back with four decimals, and the boolean is written as true.
    EXPECT_EQ(valorDemo("SELECT c.descricao || '/' || c.moeda || '/' || c.saldo_inicial || '/' || cc.carteira || '/' || cc.registrada "
                        "FROM conta c JOIN conta_cobranca cc ON cc.conta_id = c.conta_id WHERE c.conta_id = '" +
                        contaId.toUtf8() + "'"),
              nome + u"/BRL/250.0000/14/true"_s);

    // A changed opening balance of a stored account.
    dm->cdsConta->Edit();
    dm->SALDO_INICIAL->setAsCurrency(Currency::fromUnits(300));
    EXPECT_TRUE(dm->SaldoInicialAlterado());
    dm->cdsConta->Cancel();
    executarDemo("DELETE FROM conta WHERE conta_id = '" + contaId.toUtf8() + "'");
}

// When the user changes company, the module must refilter its lookup and stay alive. Account
// questions then follow the new company, even if the old company is passed as the argument.
TEST_F(Contas, TrocaDeEmpresaRefiltraOLookup)
{
    std::unique_ptr<TDmConta> dm(TCustomDM::Criar<TDmConta>());
    dm->OpenLookups();
    EXPECT_TRUE(dm->ContaDisponivelParaEmpresa(ContaBBMatriz, EmpresaCentral));
    // The parameter is set first because CompanyChanged is not told which company is new.
    GetParamManager().SetCompanyID(EmpresaPraia);
    // Starts as true so that the check below proves CompanyChanged itself set it to false.
    bool descartar = true;
    dm->CompanyChanged(descartar);
    EXPECT_FALSE(descartar) << "the module stays";
    EXPECT_FALSE(dm->ContaDisponivelParaEmpresa(ContaBBMatriz, EmpresaCentral));
    EXPECT_TRUE(dm->ContaDisponivelParaEmpresa(ContaItauPraia, EmpresaPraia));
    EXPECT_FALSE(dm->MultiplasMoedas());
    // The bank list is not reduced by company. The exact count is also why BancoPeloCodigo removes
    // the bank it adds.
    EXPECT_EQ(dm->cdsBanco->RecordCount(), 20);
}


// The permissions service of a user without "Reabrir Caixa".
class TAutorizacaoSemReabrirCaixa : public IAutorizacao
{
public:
    // Grants each permission except the one to reopen the cash day, whatever the company. The id
    // is compared without regard to letter case, so a different spelling of it is denied too.
    bool HasPermission(const QString& PermissionID, const QString&) override
    {
        return PermissionID.compare(QString::fromLatin1(TDmExtratoConta::PermissaoReabrirCaixa), Qt::CaseInsensitive) != 0;
    }
    void CheckPermission(const QString& PermissionID, const QString& EmpresaID) override
    {
        if (!HasPermission(PermissionID, EmpresaID))
            throw EValidationError(u"Você não tem permissão para executar esta tarefa."_s);
    }
};

// The server's refusal of a statement run past the client (its "ValidationError: " text), empty
// when it ran; with a user of no rights when asked.
QString recusaServidor(const QByteArray& sql, bool SemDireitos = false)
{
    // Uses a connection of its own, so none of the client modules' checks run before the statement
    // reaches the database.
    auto db = PgTestCluster::instance().connect();
    PgTestCluster::exec(db.get(), "SET search_path TO demo, public");
    // The last argument of set_config limits the user to the current transaction, so this has to
    // run after BEGIN and ends with the ROLLBACK.
    const QByteArray usuario = SemDireitos ? "SELECT set_config('zinvo.usuario_id', 'sem-direitos', true); " : "";
    // Nothing is kept in either case: a statement that succeeds is undone by ROLLBACK, and after
    // an error PostgreSQL skips the rest of the string and leaves a transaction that can no longer
    // commit.
    const auto r = PgTestCluster::exec(db.get(), "BEGIN; " + usuario + sql + "; ROLLBACK", true);
    const QString erro = QString::fromUtf8(PQresultErrorMessage(r.get()));
    const int marca = erro.indexOf(u"ValidationError: "_s);
    // 17 is the length of "ValidationError: ", so the text starts right after the marker and ends
    // at the line break, before any context lines. "ERROR: ValidationError: Texto" gives "Texto".
    // An error without the marker is returned whole, so an unexpected SQL failure is not taken for
    // success.
    return marca < 0 ? erro.trimmed() : erro.mid(marca + 17).section(u'\n', 0, 0).trimmed();
}

// The account of that id in the editor's record, in edit.
void editarConta(TDmConta& dm, const QString& ContaID)
{
    // The checks on bank fields need the bank list. It is opened only if closed, because one test
    // calls this twice on the same module.
    if (!dm.cdsBanco->Active())
        dm.cdsBanco->Open();
    dm.cdsConta->GetRecordByPK(ContaID);
    dm.cdsConta->Edit();
}

// Each kind's checks before an account is saved, and the opening balance's right.
TEST_F(Contas, ChecagensAntesDeGravarPorTipo)
{
    const QString bancoCaixa = u"a7b1c3d5-0e2f-4a6b-8c9d-1e2f3a4b5c02"_s, bancoItau = u"a7b1c3d5-0e2f-4a6b-8c9d-1e2f3a4b5c03"_s;
    // Each case makes one change and names the message expected from Post, empty if it must be
    // accepted. Some rows fix the details: with both days wrong, the due day is reported first;
    // the operation "01 " has three characters but only two digits and is refused; branch 123 is
    // refused in an ordinary edit but accepted when the cash closing date changes in the same
    // edit; a cheque account accepts a branch of "x".
    const struct
    {
        const char* caso;
        QString conta; // empty: a new current account at bank 104
        std::function<void(TDmConta&)> alterar;
        QString esperada;
    } casos[] = {
        {"fechamento 0", ContaCartaoCorporativo, [](TDmConta& d) { d.FECHAMENTO_FATURA->setAsInteger(0); },
         u"O dia do fechamento da fatura precisa ser menor ou igual a 31."_s},
        {"fechamento 32", ContaCartaoCorporativo, [](TDmConta& d) { d.FECHAMENTO_FATURA->setAsInteger(32); },
         u"O dia do fechamento da fatura precisa ser menor ou igual a 31."_s},
        {"vencimento 32 antes do fechamento", ContaCartaoCorporativo,
         [](TDmConta& d) { d.VENCIMENTO_FATURA->setAsInteger(32); d.FECHAMENTO_FATURA->setAsInteger(0); },
         u"O dia do vencimento da fatura precisa ser menor ou igual a 31."_s},
        {"dia 31", ContaCartaoCorporativo, [](TDmConta& d) { d.FECHAMENTO_FATURA->setAsInteger(31); d.VENCIMENTO_FATURA->setAsInteger(31); },
         QString()},
        {"cartão sem empresa", ContaCartaoCorporativo, [](TDmConta& d) { d.EMPRESA_CARTAO_ID->Clear(); },
         u"Selecione a empresa que será utilizada para gerar a fatura do cartão de crédito."_s},
        {"agência com letra", ContaBBMatriz, [](TDmConta& d) { d.AGENCIA->setAsString(u"12a4"_s); },
         u"Agência deve ser sem dígito e possuir somente números."_s},
        {"agência de 3", ContaBBMatriz, [](TDmConta& d) { d.AGENCIA->setAsString(u"123"_s); }, u"Informe a agência com 4 dígitos."_s},
        {"sem número", ContaBBMatriz, [](TDmConta& d) { d.NUMERO->setAsString(u"  "_s); }, u"Preencha o número da conta."_s},
        {"banco de conta com carteiras", ContaBBMatriz, [&](TDmConta& d) { d.BANCO_ID->setAsString(bancoItau); },
         u"Não é possível alterar o banco após cadastrar carteiras de cobrança."_s},
        {"operação de 2", QString(), [](TDmConta& d) { d.OPERACAO_CAIXA->setAsString(u"01 "_s); }, u"Informe a operação com 3 dígitos."_s},
        {"operação de 3", QString(), [](TDmConta& d) { d.OPERACAO_CAIXA->setAsString(u"001"_s); }, QString()},
        {"banco de conta sem carteiras", ContaDolar, [&](TDmConta& d) { d.BANCO_ID->setAsString(bancoCaixa); d.OPERACAO_CAIXA->setAsString(u"013"_s); },
         QString()},
        {"saldo inicial sem Reabrir Caixa", ContaCaixaMatriz,
         [](TDmConta& d) { d.SALDO_INICIAL->setAsCurrency(d.SALDO_INICIAL->AsCurrency() + Currency::fromUnits(1)); },
         u"Você não tem permissão para executar esta tarefa."_s},
        // A cash-day close posts the account as it is stored.
        {"fechamento de caixa", ContaBBMatriz,
         [](TDmConta& d) { d.AGENCIA->setAsString(u"123"_s); d.FECHAMENTO_CAIXA->setAsDate(QDate(2026, 1, 2)); }, QString()},
        {"cheques sem checagem de tipo", ContaChequesMatriz, [](TDmConta& d) { d.AGENCIA->setAsString(u"x"_s); }, QString()},
    };
    for (const auto& c : casos) {
        // A new module for each case, so no pending change or state from one case reaches the
        // next.
        std::unique_ptr<TDmConta> dm(TCustomDM::Criar<TDmConta>());
        // The service is set on this module alone, leaving the shared one as it is. It applies to
        // each case, and the accepted ones show that changes other than the opening balance do not
        // need the missing right.
        dm->setAutorizacao(std::make_shared<TAutorizacaoSemReabrirCaixa>());
        if (c.conta.isEmpty()) {
            dm->cdsBanco->Open();
            dm->cdsConta->OpenEmpty();
            dm->Cobranca()->cds->OpenEmpty();
            dm->cdsConta->Append();
            dm->DESCRICAO->setAsString(u"Conta da Caixa"_s);
            dm->TIPO->setAsString(u"CCO"_s);
            dm->BANCO_ID->setAsString(bancoCaixa);
            // The operation is left blank here, because the two cases that start from a new
            // account set it themselves.
            dm->AGENCIA->setAsString(u"0001"_s);
            dm->NUMERO->setAsString(u"1"_s);
        } else {
            editarConta(*dm, c.conta);
        }
        c.alterar(*dm);
        EXPECT_EQ(mensagemErroFinanceiro([&] { dm->cdsConta->Post(); }), c.esperada) << c.caso;
        // A refused Post leaves the record in edit or insert, and that has to be cancelled; an
        // accepted one has already returned to browse. Nothing is applied to the server in this
        // test.
        if (dm->cdsConta->State() != TDataSetState::dsBrowse)
            dm->cdsConta->Cancel();
    }
}

// What the client refuses, the server refuses too when the client is bypassed.
TEST_F(Contas, ServidorRecusaBancoSaldoEContaPadrao)
{
    const QByteArray bb = ContaBBMatriz.toUtf8();
    // This account has billing accounts, so its bank is fixed. The same kind of update on
    // ContaDolar, which has none, goes through.
    EXPECT_EQ(recusaServidor("UPDATE conta SET banco_id = 'a7b1c3d5-0e2f-4a6b-8c9d-1e2f3a4b5c03' WHERE conta_id = '" + bb + "'"),
              u"Não é possível alterar o banco após cadastrar carteiras de cobrança."_s);
    EXPECT_EQ(recusaServidor("UPDATE conta SET banco_id = 'a7b1c3d5-0e2f-4a6b-8c9d-1e2f3a4b5c02' WHERE conta_id = '" +
                             ContaDolar.toUtf8() + "'"),
              QString()) << "an account without billing accounts changes its bank";
    // The same update is run twice, first as a user without rights and then as the default one, so
    // the refusal can only come from the missing right.
    EXPECT_EQ(recusaServidor("UPDATE conta SET saldo_inicial = saldo_inicial + 1 WHERE conta_id = '" + bb + "'", true),
              u"Você não tem permissão para executar esta tarefa."_s);
    EXPECT_EQ(recusaServidor("UPDATE conta SET saldo_inicial = saldo_inicial + 1 WHERE conta_id = '" + bb + "'"), QString());
    EXPECT_EQ(recusaServidor("UPDATE conta SET descricao = descricao || '.' WHERE conta_id = '" + bb + "'", true), QString())
        << "only the balance needs the right";
}

// The default receiving accounts of the sales are neither deleted nor switched off, by the client
// (the edit thrown away) or by the server.
TEST_F(Contas, ContaPadraoNaoEExcluidaNemDesativada)
{
    TParamManager& params = GetParamManager();
    // Registers the parameters only where missing, so an existing registration and its value are
    // left alone.
    for (const char* nome : {"ContaPadraoCheque", "ContaPadraoDinheiro", "ContaPadraoCartao"})
        if (!params.HasParam(QString::fromLatin1(nome)))
            params.RegisterParam(QString::fromLatin1(nome), QString(), TParamSystemScope::ssCompany,
                                 TParamPersistenceScope::psRemote);
    const QVariant antes = params.GetParamValue(u"ContaPadraoDinheiro"_s);
    // Makes the cash account the default for cash receipts. The value has to reach the database as
    // well, because the server checks at the end run on a connection of their own.
    params.SetParamValue(u"ContaPadraoDinheiro"_s, ContaCaixaMatriz);
    // Restores the earlier value however the test ends, even by an exception; otherwise later
    // tests could not switch off or delete this account.
    const auto restaurar = qScopeGuard([&] { params.SetParamValue(u"ContaPadraoDinheiro"_s, antes); });

    std::unique_ptr<TDmConta> dm(TCustomDM::Criar<TDmConta>());
    editarConta(*dm, ContaCaixaMatriz);
    const QString descricao = dm->DESCRICAO->AsString();
    // An unrelated change made first, to show that the refusal discards the whole edit and not
    // just the change to ATIVA.
    dm->DESCRICAO->setAsString(u"Renomeada"_s);
    const QString mensagem = u"Não é possível excluir ou desativar uma conta vinculada ao recebimento padrão dinheiro."_s;
    // The refusal comes as soon as the field is assigned, before any Post.
    EXPECT_EQ(mensagemErroFinanceiro([&] { dm->ATIVA->setAsString(u"0"_s); }), mensagem);
    EXPECT_EQ(dm->cdsConta->State(), TDataSetState::dsBrowse) << "the edit is thrown away";
    EXPECT_EQ(dm->DESCRICAO->AsString(), descricao);
    EXPECT_EQ(dm->ATIVA->AsString(), u"1"_s);
    EXPECT_EQ(mensagemErroFinanceiro([&] { dm->cdsConta->Delete(); }), mensagem);
    // No deletion may stay pending, or a later ApplyUpdates would send it to the server.
    EXPECT_EQ(dm->cdsConta->ChangeCount(), 0);
    // Another account switches off as before.
    editarConta(*dm, ContaDolar);
    EXPECT_EQ(mensagemErroFinanceiro([&] { dm->ATIVA->setAsString(u"0"_s); }), QString());
    dm->cdsConta->Cancel();

    const QByteArray caixa = ContaCaixaMatriz.toUtf8();
    EXPECT_EQ(recusaServidor("UPDATE conta SET ativa = '0' WHERE conta_id = '" + caixa + "'"), mensagem);
    EXPECT_EQ(recusaServidor("DELETE FROM conta WHERE conta_id = '" + caixa + "'"), mensagem);
}

// Accounts every one of the companies may use, found in one pass; none leaves the lookup as it was.
TEST_F(Contas, ContasCompartilhadasEntreEmpresas)
{
    std::unique_ptr<TDmConta> dm(TDmConta::Clonar(nullptr));
    dm->FiltrarContasCompartilhadas({EmpresaCentral, EmpresaPraia});
    const QStringList vistas = ids(*dm->cdsContaLookup());
    EXPECT_EQ(daDemo(vistas), (QSet<QString>{ContaCartaoCorporativo, ContaDolar}));
    EXPECT_EQ(vistas.count(ContaDolar), 1) << "each account once";
    // Unlike the many-company filter, this one narrows the lookups by kind as well: ContaBBMatriz
    // is a current account but belongs to the head office alone, so it must be gone from here.
    EXPECT_EQ(daDemo(ids(*dm->cdsContaCorrente)), QSet<QString>{ContaDolar});
    EXPECT_EQ(daDemo(ids(*dm->cdsContaCartao)), QSet<QString>{ContaCartaoCorporativo});

    // No account is linked to the second company, so the accounts common to both are none and the
    // call is refused.
    EXPECT_EQ(mensagemErroFinanceiro([&] { dm->FiltrarContasCompartilhadas({EmpresaCentral, u"empresa-nenhuma"_s}); }),
              u"Não existe nenhuma conta disponível para todas as empresas selecionadas."_s);
    EXPECT_FALSE(dm->cdsContaLookup()->Filtered());
    // All seven demo accounts are back. The ids are gathered in a set, so an account with a row
    // for each of its companies still counts once.
    EXPECT_EQ(daDemo(ids(*dm->cdsContaLookup())).size(), 7) << "unfiltered";
    EXPECT_EQ(dm->BancoNumero(ContaItauPraia), u"341"_s);
    // A cash account has no bank, and its number is an empty text rather than an error.
    EXPECT_EQ(dm->BancoNumero(ContaCaixaMatriz), QString());
}

// The boleto lookup of unregistered issue: unregistered billing accounts, or registered ones that
// allow it.
TEST_F(Contas, LookupBoletosSemRegistro)
{
    std::unique_ptr<TDmConta> dm(TDmConta::Clonar(nullptr));
    dm->FiltrarContasEmpresa(EmpresaCentral);
    // The count before narrowing is the base for the subtraction below; the ASSERT keeps the test
    // from passing on an empty lookup.
    const int todas = dm->cdsContaBoleto->RecordCount();
    ASSERT_GT(todas, 0);
    dm->FiltrarContasEmissaoBoletoSemRegistro(EmpresaCentral);
    // The BOLETO_ fields read the row that ForEach is standing on, so the condition is checked for
    // each row left in the lookup.
    TDataSetHelper::ForEach(*dm->cdsContaBoleto, [&] {
        EXPECT_TRUE(!dm->BOLETO_REGISTRADA->AsBoolean() || dm->BOLETO_PERMITE_EMISSAO_SEM_REGISTRO->AsBoolean());
    });
    // Counts in the database the rows that should have been left out: active, registered and
    // without leave to issue unregistered. Inactive ones are not counted, since the first total
    // did not include them. With three rows at first and one of this sort, two must remain.
    const QString registradas = valorDemo("SELECT count(*) FROM conta_cobranca cc JOIN conta_por_empresa ce ON ce.conta_id = cc.conta_id "
                                          "WHERE ce.empresa_id = '" + EmpresaCentral.toUtf8() + "' AND cc.ativa AND cc.registrada "
                                          "AND NOT cc.permite_emissao_sem_registro");
    EXPECT_EQ(dm->cdsContaBoleto->RecordCount(), todas - registradas.toInt());
    // Another filter gives every billing account back.
    dm->FiltrarContasEmpresa(EmpresaCentral);
    EXPECT_EQ(dm->cdsContaBoleto->RecordCount(), todas);
}

} // namespace
