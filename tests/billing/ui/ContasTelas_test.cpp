// The accounts register against the local server: each kind opens its own editor, the current
// account shows "Operação:" for bank 104 only and its boleto numbering only moves forward.
#include "FinanceServerTest.h"
#include "FormsTestSupport.h"

#include "billing/ui/ContaModuleClient.h"
#include "billing/ui/FormBaseContaMan.h"
#include "billing/ui/FormContaCartaoCredito.h"
#include "billing/ui/FormContaCorrente.h"
#include "data/QueryDataSet.h"
#include "finance/ContaDataClient.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/LookupComboBox.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "shell/AutorizacaoDataClient.h"
#include "finance/ContaPorEmpresaDataClient.h"
#include "forms/ui/DialogoMensagem.h"
#include "platform/DataSetTypes.h"
#include "support/QtPrinters.h"

#include <QFormLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QLineEdit>
#include <QSpinBox>
#include <QPushButton>
#include <QGroupBox>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Keys of rows in the demo bank table, not bank numbers. The tests below expect the first to bring
// up the "Operação:" row, as bank 104, and the second to hide it, as bank 341.
const QString BancoCaixa = u"a7b1c3d5-0e2f-4a6b-8c9d-1e2f3a4b5c02"_s;
const QString BancoItau = u"a7b1c3d5-0e2f-4a6b-8c9d-1e2f3a4b5c03"_s;

// The tests here share one pattern: they open an editor modally, work on it from inside the modal
// loop through a callback, and check the result in the callback or afterwards in the database.
class ContasTelasServidor : public TFinanceCadastrosServerTest
{
protected:
    // The current-account editor on a data module of its own, as the module opens it.
    static void abrirContaCorrente(const std::function<bool(TFormContaCorrente&)>& abrir,
                                   const std::function<void(TFormContaCorrente&)>& acao)
    {
        // A fresh form and data module for each call, so nothing typed in one opening is seen by
        // the next. The module must be attached before the form is opened on a record.
        TFormContaCorrente form;
        auto* dm = TCustomDM::Criar<TDmConta>(&form);
        form.SetDataModule(dm);
        // The handler has to be in place before the editor opens: the call that opens it does not
        // return until the window closes, so this is where the test gets to act on it.
        AoAbrirModal([acao](QWidget* w) {
            auto* f = qobject_cast<TFormContaCorrente*>(w);
            if (!f) {
                ADD_FAILURE() << "no current-account editor";
                w->close();
                return;
            }
            acao(*f);
            // An action that saves has closed the window by now. One that merely looked at it or
            // changed fields leaves it open, and cancelling ends the modal loop and drops the
            // changes.
            if (f->isVisible())
                f->ActionCancelarExecute();
        });
        abrir(form);
    }
    // Asks the form layout about the row instead of asking the widget: a row hidden through
    // QFormLayout takes its label with it, and the answer does not depend on whether the window
    // itself is showing.
    static bool linhaVisivel(TFormContaCorrente& f, QWidget* w) { return f.LayoutDetalhes()->isRowVisible(w); }
};

// The kind is read from the current record of the data module, so each case puts a record in
// place, asks for the editor class and throws the record away again. No form is created: the class
// is compared by its meta-object.
TEST_F(ContasTelasServidor, CadaTipoAbreSeuEditor)
{
    TContaModule modulo;
    std::unique_ptr<TDmConta> conta(TCustomDM::Criar<TDmConta>());
    conta->cdsConta->OpenEmpty();
    struct Caso { const char* tipo; const QMetaObject* editor; const char16_t* texto; };
    // The last case is a code outside the known kinds: no editor, an empty display text, and a
    // refusal instead of a fallback form.
    for (const Caso& c : {Caso{"CCO", &TFormContaCorrente::staticMetaObject, u"Conta Corrente"},
                          Caso{"CCR", &TFormContaCartaoCredito::staticMetaObject, u"Cartão de Crédito"},
                          Caso{"CHQ", &TFormBaseContaMan::staticMetaObject, u"Cheques"},
                          Caso{"CCA", &TFormContaCaixaMan::staticMetaObject, u"Caixa"}, Caso{"XYZ", nullptr, u""}}) {
        conta->cdsConta->Append();
        conta->TIPO->setAsString(QString::fromLatin1(c.tipo));
        // Lists show the kind's name; the code is what is kept.
        EXPECT_EQ(conta->TIPO->DisplayText(), QString::fromUtf16(c.texto)) << c.tipo;
        EXPECT_EQ(conta->TIPO->AsString(), QString::fromLatin1(c.tipo));
        if (c.editor) {
            EXPECT_EQ(modulo.GetManFormClass(conta.get()), c.editor) << c.tipo;
        } else {
            // ADD_FAILURE does not throw, so reaching it records the failure and the loop goes on
            // to the remaining steps. The message is checked because it is what the user reads.
            try {
                modulo.GetManFormClass(conta.get());
                ADD_FAILURE() << "an unknown kind got an editor";
            } catch (const Exception& e) {
                EXPECT_EQ(e.message(), u"Tipo inválido!"_s);
            }
        }
        // The appended record is never posted. Cancelling it returns the dataset to browsing
        // before the next case appends its own.
        conta->cdsConta->Cancel();
    }
}

TEST_F(ContasTelasServidor, OperacaoSoParaACaixaEProximoBoletoSoNaEdicao)
{
    // A saved account of bank 341 already has a boleto numbering, so its row shows, but read-only:
    // the number is not typed in this editor.
    abrirContaCorrente([](TFormContaCorrente& f) { return f.EditarRegistro(financedemo::ContaItauPraia); },
                       [&](TFormContaCorrente& f) {
                           EXPECT_EQ(f.windowTitle(), u"Conta Corrente"_s);
                           EXPECT_FALSE(linhaVisivel(f, f.EditOperacao)) << "bank 341";
                           EXPECT_TRUE(linhaVisivel(f, f.LinhaProximoBoleto));
                           EXPECT_TRUE(f.EditProximoBoleto->isReadOnly());
                           EXPECT_EQ(f.ComboBanco->currentText(), u"341"_s);
                           EXPECT_FALSE(f.EditSaldoInicial->text().isEmpty());
                           // The bank is changed through the field and not the combo, so the row
                           // has to follow the data itself. Going 341, 104, 341 proves that it
                           // both appears and disappears while the editor stays open.
                           f.Conta()->BANCO_ID->setAsString(BancoCaixa);
                           EXPECT_TRUE(linhaVisivel(f, f.EditOperacao)) << "bank 104";
                           f.Conta()->BANCO_ID->setAsString(BancoItau);
                           EXPECT_FALSE(linhaVisivel(f, f.EditOperacao)) << "back to 341";
                       });
    // The opening callback prepares the record itself: the dataset is opened without rows, a
    // record is appended and its kind set, and only then does the editor open on it.
    abrirContaCorrente(
        [](TFormContaCorrente& f) {
            auto* conta = f.Conta();
            conta->cdsConta->OpenEmpty();
            conta->cdsConta->Append();
            conta->TIPO->setAsString(u"CCO"_s);
            return f.NovoRegistro(true, false);
        },
        [&](TFormContaCorrente& f) {
            EXPECT_FALSE(linhaVisivel(f, f.LinhaProximoBoleto)) << "a new account has no boleto yet";
            // The test has set no bank on this record, which must count as "not 104".
            EXPECT_FALSE(linhaVisivel(f, f.EditOperacao));
        });
}

// An agency of one company: the company grid is hidden and the new account is saved available
// there. With two companies the grid stays.
TEST_F(ContasTelasServidor, UmaEmpresaEscondeAGradeEGravaADisponibilidade)
{
    // Both are declared outside the inner block because they are read after the form and its data
    // module are gone: the key for the database checks, the collected errors to show why a save
    // failed.
    QString id;
    TErrosTelaColetados erros;
    {
        TFormContaCaixaMan form;
        auto* dm = TCustomDM::Criar<TDmConta>(&form);
        form.SetDataModule(dm);
        // The demo agency has two companies: the list of the account's companies keeps one.
        dm->ContaPorEmpresa()->cds->AddCondition(dm->ContaPorEmpresa()->EMPRESA_ID, qcEqual, financedemo::EmpresaCentral);
        // The company condition above is added before the account record is created, so the list
        // of companies is already narrowed to one when the editor decides whether to show the
        // grid.
        dm->cdsConta->OpenEmpty();
        dm->cdsConta->Append();
        dm->TIPO->setAsString(u"CCA"_s);
        AoAbrirModal([&](QWidget* w) {
            auto* f = qobject_cast<TFormContaCaixaMan*>(w);
            ASSERT_NE(f, nullptr);
            EXPECT_FALSE(f->GroupEmpresas->isVisible());
            EXPECT_EQ(f->Conta()->ContaPorEmpresa()->cds->RecordCount(), 1);
            // With the grid hidden the user cannot tick the company, so its single row must
            // already be marked as available.
            EXPECT_EQ(f->Conta()->ContaPorEmpresa()->DISPONIVEL->AsString(), u"1"_s);
            f->Conta()->DESCRICAO->setAsString(u"Caixa de uma empresa só"_s);
            f->FrameTitular->SetPessoaID(financedemo::EmpresaCentral);
            // The key exists before the save and is copied out now, since the record belongs to
            // the form's data module.
            id = f->Conta()->CONTA_ID->AsString();
            f->ActionOkExecute();
            // A refused save leaves the editor open. Cancelling lets the modal call return, and
            // the expectation on its result then reports the failure.
            if (f->isVisible())
                f->ActionCancelarExecute();
        });
        EXPECT_TRUE(form.NovoRegistro(true, false));
    }
    EXPECT_TRUE(erros.erros.isEmpty()) << erros.erros.join(u'\n').toStdString();
    // Without a key the queries below would look for no account at all, so the test stops here.
    ASSERT_FALSE(id.isEmpty());
    const QByteArray chave = id.toUtf8();
    // Runs when the test leaves this scope, even if a later check fails, so the account does not
    // stay in the demo data for other tests. It uses chave by reference, which is declared earlier
    // and therefore outlives it.
    const auto remover = qScopeGuard([&] { executarDemo("DELETE FROM conta WHERE conta_id = '" + chave + "'"); });
    auto db = PgTestCluster::instance().connect();
    // The companies are joined with commas, so one comparison checks both which company and how
    // many: a second row would give "a,b", and no row gives a null, which PQgetvalue reads as an
    // empty text.
    auto r = PgTestCluster::exec(db.get(), "SET search_path TO demo, public; SELECT string_agg(empresa_id, ',') FROM "
                                           "conta_por_empresa WHERE conta_id = '" + chave + "'");
    EXPECT_EQ(QString::fromUtf8(PQgetvalue(r.get(), 0, 0)), financedemo::EmpresaCentral);

    // The counterpart: no condition is added here, so both companies of the agency are listed and
    // the grid is shown.
    abrirContaCorrente([](TFormContaCorrente& f) { return f.EditarRegistro(financedemo::ContaItauPraia); },
                       [&](TFormContaCorrente& f) {
                           EXPECT_TRUE(f.GroupEmpresas->isVisible());
                           EXPECT_EQ(f.Conta()->ContaPorEmpresa()->cds->RecordCount(), 2);
                       });
}

// A new initial balance of an account with a closed cash day asks to reopen the cash days;
// declining stops the save without a word. Without a closed day nothing is asked.
TEST_F(ContasTelasServidor, SaldoInicialComCaixaFechadoPergunta)
{
    // "pergunta" tells whether the account must ask, "segue" whether validation goes through. The
    // first case asks, is answered mrNo and aborts; the second asks, is answered mrOk and passes;
    // in the third mrNo is never used, because nothing is asked.
    struct Caso { QString conta; TModalResult resposta; bool pergunta; bool segue; };
    const Caso casos[] = {{financedemo::ContaCaixaEconomica, mrNo, true, false},
                          {financedemo::ContaCaixaEconomica, mrOk, true, true},
                          {financedemo::ContaItauPraia, mrNo, false, true}};
    // Two cases edit the same account. They do not disturb each other because none confirms the
    // editor: they call the validation directly, and the helper then cancels the form.
    for (const Caso& k : casos) {
        abrirContaCorrente([&](TFormContaCorrente& f) { return f.EditarRegistro(k.conta); },
                           [&](TFormContaCorrente& f) {
                               // Checks the demo data first: the account must have a closing date
                               // exactly when a question is expected, otherwise the rest would
                               // prove nothing.
                               EXPECT_EQ(!f.Conta()->FECHAMENTO_CAIXA->IsNull(), k.pergunta);
                               QStringList perguntas;
                               // Answers dialogs for as long as this object is in scope, so it
                               // must be created before the first validation. The message is
                               // collected ahead of the button captions, which is why perguntas[0]
                               // below is the message.
                               const TRespostaAutomaticaDialogo resposta([&](TDialogoMensagem& d) {
                                   perguntas << d.LabelMensagem()->text();
                                   for (QPushButton* b : d.Botoes())
                                       perguntas << b->text();
                                   return k.resposta;
                               });
                               // With the balance as loaded there is nothing to ask, even on an
                               // account with a closed day. A wrong question answered with mrNo
                               // would abort and fail here.
                               EXPECT_NO_THROW(f.ValidarEntradas()) << "unchanged balance";
                               // 123456 cents are 1 234.56, a value that has to differ from the
                               // stored initial balance for the question to appear.
                               f.Conta()->SALDO_INICIAL->setAsCurrency(Currency::fromCents(123456));
                               bool abortou = false;
                               // Declining is signalled by EAbort, the exception that stops an
                               // operation without a message. Another exception type is not caught
                               // and fails the test.
                               try {
                                   f.ValidarEntradas();
                               } catch (const EAbort&) {
                                   abortou = true;
                               }
                               EXPECT_EQ(abortou, !k.segue);
                               if (k.pergunta) {
                                   // The message and at least one button caption; perguntas[0] may
                                   // not be read before this holds.
                                   ASSERT_GE(perguntas.size(), 2);
                                   EXPECT_TRUE(perguntas[0].startsWith(u"Você modificou o saldo inicial."_s))
                                       << perguntas[0].toStdString();
                                   EXPECT_TRUE(perguntas.contains(u"Reabrir caixas e ajustar saldos"_s));
                               } else {
                                   EXPECT_TRUE(perguntas.isEmpty());
                               }
                           });
    }
}

// Makes the shortcut's handler public, so the test can call it directly instead of sending the key
// sequence.
class TFormContaCorrenteAtalho : public TFormContaCorrente
{
public:
    using TFormContaCorrente::AtalhoSecreto;
};

// The hidden key sequence switches the client's checks off only for a user with full access.
TEST_F(ContasTelasServidor, AtalhoSecretoSoComAcessoTotal)
{
    // The access flag is shared through DmAutorizacao() and outlives the test. The guard puts it
    // back even if an exception leaves the loop while it is false.
    const auto restaurar = qScopeGuard([] { DmAutorizacao().SetFullAccess(true); });
    for (const bool total : {false, true}) {
        DmAutorizacao().SetFullAccess(total);
        TFormContaCorrenteAtalho f;
        auto* dm = TCustomDM::Criar<TDmConta>(&f);
        f.SetDataModule(dm);
        QString mensagem;
        // Collects the text of a modal window, if one opens, and closes it so the call below
        // cannot block. The text stays empty when no window opens.
        AoAbrirModal([&mensagem](QWidget* w) {
            mensagem = w->findChild<QLabel*>() ? w->findChild<QLabel*>()->text() : w->windowTitle();
            w->close();
        });
        f.AtalhoSecreto();
        EXPECT_EQ(f.ValidacaoDesativada(), total);
        // The checks hang on the dataset's BeforePost handler: still set means they run before a
        // post, empty means they were switched off.
        EXPECT_EQ(bool(dm->cdsConta->BeforePost), !total);
        // Without full access the shortcut must stay silent. With it, a window may open, and its
        // text is not checked.
        if (!total) {
            EXPECT_TRUE(mensagem.isEmpty()) << mensagem.toStdString();
        }
    }
}

// Needs no server: the form works on the number it is given.
TEST(NumeracaoBoletos, SoAvanca)
{
    struct Caso { int digitado; bool aceito; };
    // The edge is the current number, 120: the same number is accepted, 119 is the first one
    // refused, and jumping ahead to 5000 is allowed.
    for (const Caso& c : {Caso{120, true}, Caso{121, true}, Caso{5000, true}, Caso{119, false}, Caso{0, false}}) {
        TFormNumeracaoBoletos f;
        EXPECT_EQ(f.windowTitle(), u"Atenção"_s);
        f.SetNumero(120);
        EXPECT_EQ(f.EditNumero->value(), 120);
        f.EditNumero->setValue(c.digitado);
        if (c.aceito) {
            EXPECT_NO_THROW(f.ValidarEntradas()) << c.digitado;
            EXPECT_TRUE(f.ActionOKExecute()) << c.digitado;
            EXPECT_EQ(f.Numero(), c.digitado);
        } else {
            try {
                f.ValidarEntradas();
                ADD_FAILURE() << c.digitado << " went back";
            } catch (const Exception& e) {
                EXPECT_EQ(e.message(), u"Não é possível voltar a numeração dos boletos."_s);
            }
            // The editor still holds the refused value, but Numero() keeps 120, so a caller cannot
            // pick up a number that went back.
            EXPECT_EQ(f.Numero(), 120);
        }
    }
}

} // namespace
