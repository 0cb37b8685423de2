// The finance pickers against the demo data of the local server: accounts by companies, kind and
// payment method, payment methods by account kind and for a sale, own-operation products, the
// account dialog and the small image combos.
#include "FinanceServerTest.h"

#include "data/QueryDataSet.h"
#include "data/RecursiveEnumerator.h"
#include "data/ValidationError.h"
#include "finance/FormaPagamentoDataClient.h"
#include "finance/MoedaDataClient.h"
#include "finance/ui/ConfiguradorImageComboBoxFaturaItemAdicionar.h"
#include "finance/ui/ConfiguradorImageComboBoxVendaSituacao.h"
#include "finance/ui/ConfiguradorLookupComboBoxConta.h"
#include "finance/ui/ConfiguradorLookupComboBoxFormaPagamento.h"
#include "finance/ui/ConfiguradorLookupComboBoxMoeda.h"
#include "finance/ui/ConfiguradorLookupComboBoxProduto.h"
#include "finance/ui/FormSelecionarConta.h"
#include "finance/ui/IdFormaPagamento.h"
#include "forms/ui/EditItemImageComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "registers/DmProduto.h"

#include <QLabel>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Collects the keys the combo lists, in lower case so that the comparison with database ids
// ignores how they are written. Rows with a null or empty key are left out, and being a set the
// result says nothing about order or repeated rows.
QSet<QString> chavesSel(const TLookupComboBox& combo)
{
    QSet<QString> s;
    for (int i = 0; i < combo.count(); ++i)
        if (const QVariant k = combo.KeyAt(i); !k.isNull() && !k.toString().isEmpty())
            s << k.toString().toLower();
    return s;
}

// Keeps the first column of each row in lower case, the same form chavesSel gives, so the two sets
// can be compared directly.
QSet<QString> linhasSel(const QString& sql)
{
    QSet<QString> s;
    for (const QStringList& l : linhasDemo(sql.toUtf8()))
        s << l.value(0).toLower();
    return s;
}

// A QSet has no fixed iteration order. Sorting before joining makes equal sets give equal text,
// and a failed comparison then prints the ids readably.
std::string textoSel(const QSet<QString>& s)
{
    QStringList l(s.begin(), s.end());
    l.sort();
    return l.join(u' ').toStdString();
}

// Active accounts of kinds (SQL list) in companies (SQL list).
QSet<QString> contasSel(const QString& tipos, const QStringList& empresas)
{
    // DISTINCT is needed because the join returns an account once per company it is linked to.
    // tipos goes into the SQL unchanged and must carry its own quotes, while the company ids are
    // quoted here: a and b become 'a', 'b'.
    return linhasSel(u"SELECT DISTINCT c.conta_id FROM conta c JOIN conta_por_empresa ce ON ce.conta_id = c.conta_id "
                     "WHERE c.ativa = '1' AND c.tipo IN (%1) AND ce.empresa_id IN ('%2')"_s.arg(tipos, empresas.join(u"', '"_s)));
}

class Seletores : public TFinanceServerTest
{
protected:
    void SetUp() override
    {
        TFinanceServerTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it is tested again
        // before this one goes on.
        if (IsSkipped())
            return;
        // The initialiser of a local static runs once per process, so TDmProduto is registered a
        // single time however many tests use the fixture.
        static const bool registrado = [] {
            GetLookup().Registrar<TDmProduto>();
            return true;
        }();
        Q_UNUSED(registrado);
    }
};

TEST_F(Seletores, AccountsByCompaniesAndKind)
{
    const QStringList duas{financedemo::EmpresaCentral, financedemo::EmpresaPraia};
    TDisplayEmptyLookupComboBox caixa;
    TConfiguradorLookupComboBoxConta::ConfigurarPorEmpresas(&caixa, TTipoConta::tcCaixa, {}, duas);
    const QSet<QString> esperadas = contasSel(u"'CCA'"_s, duas);
    // Without this minimum, demo data lacking cash accounts would let two empty sets compare
    // equal.
    ASSERT_GE(esperadas.size(), 2) << "a cash account in each company";
    EXPECT_EQ(chavesSel(caixa), esperadas);
    EXPECT_EQ(caixa.DisplayEmptyValue(), u"[ Todas ]"_s);

    // tcCheque lists the same 'CCO' accounts as tcCorrente, while tcCorrenteCaixa is the union of
    // two kinds. Each case uses a single company, so an account linked only to the other one would
    // show as a difference.
    const struct
    {
        TTipoConta tipo;
        const char* tipos;
    } casos[] = {
        {TTipoConta::tcCorrente, "'CCO'"},
        {TTipoConta::tcCheque, "'CCO'"},
        {TTipoConta::tcCartaoCredito, "'CCR'"},
        {TTipoConta::tcCorrenteCaixa, "'CCO', 'CCA'"},
        {TTipoConta::tcTodos, "'CCO', 'CCA', 'CCR', 'CHQ'"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipos);
        TDisplayEmptyLookupComboBox combo;
        TConfiguradorLookupComboBoxConta::ConfigurarPorEmpresa(&combo, c.tipo, ocComboListaFixa, financedemo::EmpresaPraia);
        EXPECT_EQ(textoSel(chavesSel(combo)), textoSel(contasSel(QString::fromLatin1(c.tipos), {financedemo::EmpresaPraia})));
    }
    TLookupComboBox invalido;
    // The cast passes a kind that the configurator has to refuse with an Exception instead of
    // filling the list.
    EXPECT_THROW(TConfiguradorLookupComboBoxConta::ConfigurarPorEmpresas(&invalido, static_cast<TTipoConta>(7), {}, duas),
                 Exception);
}

TEST_F(Seletores, AccountsForAPaymentMethodOfTheCompany)
{
    // Cash also admits 'CCA' and 'CHQ' accounts, whereas the cards and the deposit are limited to
    // 'CCO'. The last row checks that braces and capitals in the id do not change the result.
    const struct
    {
        const char* forma;
        const char* tipos;
    } casos[] = {
        {TDmFormaPagamento::CartaoDebito, "'CCO'"},
        {TDmFormaPagamento::CartaoCredito, "'CCO'"},
        {TDmFormaPagamento::Deposito, "'CCO'"},
        {TDmFormaPagamento::Dinheiro, "'CCO', 'CCA', 'CHQ'"},
        {"{E5C1751F-2C6F-4969-826D-FF0C0E1C9B7E}", "'CCO'"}, // the debit card as other code writes it
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.forma);
        TLookupComboBox combo;
        TConfiguradorLookupComboBoxConta::ConfigurarPorEmpresa(&combo, financedemo::EmpresaCentral, QString::fromLatin1(c.forma));
        const QSet<QString> esperadas = contasSel(QString::fromLatin1(c.tipos), {financedemo::EmpresaCentral});
        // A combo that listed nothing would pass against an empty expectation.
        ASSERT_FALSE(esperadas.isEmpty());
        EXPECT_EQ(chavesSel(combo), esperadas);
    }
}

TEST_F(Seletores, PaymentMethodsByAccountKindAndForASale)
{
    // Both 'CCO' and an empty account kind put no limit on the method, so they expect each one
    // that is not flagged uso_interno. The other kinds expect a short fixed set.
    const QSet<QString> naoInternas = linhasSel(u"SELECT forma_pagamento_id FROM forma_pagamento WHERE NOT uso_interno"_s);
    const struct
    {
        const char* tipoConta;
        QSet<QString> esperadas;
    } casos[] = {
        {"CHQ", {QString::fromLatin1(TDmFormaPagamento::Dinheiro), QString::fromLatin1(TDmFormaPagamento::Cheque)}},
        {"CCA", {QString::fromLatin1(TDmFormaPagamento::Dinheiro), QString::fromLatin1(TDmFormaPagamento::Cheque)}},
        {"CCR", {QString::fromLatin1(TDmFormaPagamento::CartaoCredito)}},
        {"CCO", naoInternas},
        {"", naoInternas},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipoConta);
        TDisplayEmptyLookupComboBox combo;
        TConfiguradorLookupComboBoxFormaPagamento::ConfigurarFormasPagamentoFinanceiro(&combo, QString::fromLatin1(c.tipoConta));
        EXPECT_EQ(chavesSel(combo), c.esperadas);
        EXPECT_EQ(combo.DisplayEmptyValue(), u"[ Todas ]"_s);
    }

    TLookupComboBox venda;
    TConfiguradorLookupComboBoxFormaPagamento::ConfigurarFormasPagamentoVenda(&venda);
    // A sale lists the stored methods without the uso_interno filter, plus the entries of
    // FormasFornecedor. The ids are lowered before joining the set, so one present in both sources
    // counts once.
    QSet<QString> esperadas = linhasSel(u"SELECT forma_pagamento_id FROM forma_pagamento"_s);
    for (const auto& [id, nome] : TConfiguradorLookupComboBoxFormaPagamento::FormasFornecedor)
        esperadas << QString::fromLatin1(id).toLower();
    EXPECT_EQ(chavesSel(venda), esperadas);
    // The supplier cheque, written in capitals, is listed under the stored lower-case form.
    EXPECT_GE(venda.RowOf(u"1936fae5-77f2-40e0-8ec8-ccd1b36cdbb2"_s), 0);
    EXPECT_EQ(venda.itemText(venda.RowOf(u"1936fae5-77f2-40e0-8ec8-ccd1b36cdbb2"_s)), u"Cheque Fornecedor"_s);
    // Only the drop-down's copy has them.
    EXPECT_FALSE(GetLookup().Obter<TDmFormaPagamento>()->cds->Locate(u"FORMA_PAGAMENTO_ID"_s, u"518f082a-c4dd-4ab8-8bec-bf34a138f199"_s));

    // Case, braces and surrounding spaces must not matter. The last pair differs only in its final
    // digit, 2 against 3, and catches a comparison that answers true too easily.
    const struct
    {
        const char* a;
        const char* b;
        bool iguais;
    } ids[] = {
        {"1936FAE5-77F2-40E0-8EC8-CCD1B36CDBB2", "1936fae5-77f2-40e0-8ec8-ccd1b36cdbb2", true},
        {"{1936FAE5-77F2-40E0-8EC8-CCD1B36CDBB2}", "1936fae5-77f2-40e0-8ec8-ccd1b36cdbb2", true},
        {" 1936fae5-77f2-40e0-8ec8-ccd1b36cdbb2 ", "1936FAE5-77F2-40E0-8EC8-CCD1B36CDBB2", true},
        {"1936fae5-77f2-40e0-8ec8-ccd1b36cdbb2", "1936fae5-77f2-40e0-8ec8-ccd1b36cdbb3", false},
    };
    for (const auto& c : ids)
        EXPECT_EQ(IdFormaPagamento::Iguais(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.iguais) << c.a << " / " << c.b;
}

TEST_F(Seletores, AnInactiveOwnOperationOfTheDocumentStillShows)
{
    // New ids cannot clash with the demo rows, and lower case lets them be compared with the
    // stored form as they are.
    const QString ativa = NovoGUID().toLower();
    const QString inativa = NovoGUID().toLower();
    const QString outro = NovoGUID().toLower();
    // Each unwanted row fails just one condition of the filter: 'Op inativa' has the right tipo
    // but is inactive, and 'Outro' is active but of another tipo.
    PgTestCluster::instance().execute(
        u"SET search_path TO demo; INSERT INTO produto (id, nome, tipo, ativo) VALUES ('%1', 'Op ativa', 'OP', true), "
        "('%2', 'Op inativa', 'OP', false), ('%3', 'Outro', 'OU', true)"_s.arg(ativa, inativa, outro).toUtf8());
    // Read afresh with the new products.
    descartarCompartilhado<TDmProduto>();

    TLookupComboBox filtro;
    TConfiguradorLookupComboBoxProduto::ConfigurarFiltroOperacaoPropria(&filtro);
    EXPECT_GE(filtro.RowOf(ativa), 0);
    EXPECT_EQ(filtro.RowOf(inativa), -1);
    EXPECT_EQ(filtro.RowOf(outro), -1);

    TQueryDataSet documento;
    TField* produto = documento.CreateField(u"PRODUTO_ID"_s, TFieldType::ftString, 36);
    documento.OpenEmpty();
    documento.Append();
    // The inactive id is already in the record when the combo is configured, as happens when an
    // existing document is opened.
    produto->setAsString(inativa);
    TLookupComboBox campo;
    // Passing the field is what separates this from the filter above: the product the record
    // refers to stays listed although inactive, otherwise the combo could not show the stored
    // value. A product of another tipo is still left out.
    TConfiguradorLookupComboBoxProduto::ConfigurarCampoOperacaoPropria(&campo, produto);
    EXPECT_GE(campo.RowOf(inativa), 0);
    EXPECT_GE(campo.RowOf(ativa), 0);
    EXPECT_EQ(campo.RowOf(outro), -1);
    EXPECT_EQ(campo.Value().toString(), inativa);
    // The record served only to carry the field value, so it is dropped without being posted.
    documento.Cancel();

    PgTestCluster::instance().execute(
        u"SET search_path TO demo; DELETE FROM produto WHERE id IN ('%1', '%2', '%3')"_s.arg(ativa, inativa, outro).toUtf8());
    // The shared copy still holds the three deleted products; discarding it keeps them out of
    // later tests.
    descartarCompartilhado<TDmProduto>();
}

TEST_F(Seletores, TheAccountDialogRequiresAnAccountAndAnswersItByKind)
{
    // An empty mensagem marks the case where a blank account is allowed. The other two cases
    // expect that text as the validation error, and the card case also changes the title and the
    // label.
    const struct
    {
        const char* caso;
        TTipoConta tipo;
        TSelecaoConta selecao;
        QString titulo, rotulo, mensagem;
    } casos[] = {
        {"conta", TTipoConta::tcCorrente, TSelecaoConta::scSelecaoContaObrigatoria, u"Selecione uma conta..."_s, u"Conta:"_s,
         u"Selecione uma conta."_s},
        {"cartão", TTipoConta::tcCartaoCredito, TSelecaoConta::scSelecaoContaObrigatoria,
         u"Selecione um cartão de crédito."_s, u"Cartão de crédito:"_s, u"Selecione um cartão de crédito."_s},
        {"em branco", TTipoConta::tcCaixa, TSelecaoConta::scPermitirContaEmBranco, u"Selecione uma conta..."_s, u"Conta:"_s,
         QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TFormSelecionarConta f(nullptr, c.selecao, {financedemo::EmpresaCentral, financedemo::EmpresaPraia}, c.tipo);
        EXPECT_EQ(f.windowTitle(), c.titulo);
        EXPECT_EQ(f.LabelConta()->text(), c.rotulo);
        if (c.mensagem.isEmpty()) {
            EXPECT_NO_THROW(f.ValidarEntradas());
            EXPECT_TRUE(f.ContaID().isEmpty());
            continue;
        }
        // A try block is used instead of EXPECT_THROW because both the message and the control
        // named by the error are checked.
        try {
            f.ValidarEntradas();
            // ADD_FAILURE records the failure and lets the case go on to the selection below.
            ADD_FAILURE() << "no account was accepted";
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.message(), c.mensagem);
            EXPECT_EQ(e.component(), f.ComboConta());
        }
        // KeyAt(1) needs a second row, so the count is asserted before it is read.
        ASSERT_GT(f.ComboConta()->count(), 1);
        const QString escolhida = f.ComboConta()->KeyAt(1).toString();
        f.ComboConta()->setValue(escolhida);
        EXPECT_NO_THROW(f.ValidarEntradas());
        EXPECT_EQ(f.ContaID(), escolhida);
        EXPECT_TRUE(f.ContaCobrancaID().isEmpty());
    }
    // A billing account answers in ContaCobrancaID.
    TFormSelecionarConta boleto(nullptr, TSelecaoConta::scSelecaoContaObrigatoria, {financedemo::EmpresaCentral},
                                TTipoConta::tcContaBoleto);
    // With fewer than two rows there is no key to pick, and the billing checks are passed over
    // without failing.
    if (boleto.ComboConta()->count() > 1) {
        const QString cobranca = boleto.ComboConta()->KeyAt(1).toString();
        boleto.ComboConta()->setValue(cobranca);
        EXPECT_NO_THROW(boleto.ValidarEntradas());
        EXPECT_EQ(boleto.ContaCobrancaID(), cobranca);
        // The two answers exclude each other: a billing account leaves ContaID empty, just as an
        // ordinary account left ContaCobrancaID empty above.
        EXPECT_TRUE(boleto.ContaID().isEmpty());
    }
}

TEST_F(Seletores, CurrenciesAndTheImageCombos)
{
    TLookupComboBox moeda;
    TConfiguradorLookupComboBoxMoeda::Configurar(&moeda);
    // The keys of this combo are the codigo values, and only active currencies are expected.
    EXPECT_EQ(chavesSel(moeda), linhasSel(u"SELECT lower(codigo) FROM moeda WHERE ativa = '1'"_s));
    EXPECT_FALSE(moeda.Properties().EditableList);

    TEditItemImageComboBox situacao;
    TConfiguradorImageComboBoxVendaSituacao::Configurar(&situacao);
    QStringList itens;
    // Joining value and description into one text lets a single comparison cover the codes, the
    // captions and their order.
    for (const auto& i : situacao.Items())
        itens << i.Value.toString() + u'=' + i.Description;
    EXPECT_EQ(itens, (QStringList{u"A=Aberta"_s, u"F=Fechada"_s, u"C=Excluída"_s}));

    TEditItemImageComboBox adicionar;
    TConfiguradorImageComboBoxFaturaItemAdicionar::Configurar(&adicionar);
    // Asserted first, because front() on an empty list is undefined behaviour.
    ASSERT_EQ(adicionar.Items().size(), 1u);
    EXPECT_EQ(adicionar.Items().front().Value.toInt(), 0);
    // The single item, with value 0, is shown without its description and centred in the cell.
    EXPECT_FALSE(adicionar.ShowDescriptions());
    EXPECT_EQ(adicionar.Alignment(), Qt::AlignCenter);
}

} // namespace
