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
#include "shell/AutorizacaoDataClient.h"
#include "support/QtPrinters.h"

#include <QFormLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QLineEdit>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString BancoCaixa = u"a7b1c3d5-0e2f-4a6b-8c9d-1e2f3a4b5c02"_s;
const QString BancoItau = u"a7b1c3d5-0e2f-4a6b-8c9d-1e2f3a4b5c03"_s;

class ContasTelasServidor : public TFinanceCadastrosServerTest
{
protected:
    // The current-account editor on a data module of its own, as the module opens it.
    static void abrirContaCorrente(const std::function<bool(TFormContaCorrente&)>& abrir,
                                   const std::function<void(TFormContaCorrente&)>& acao)
    {
        TFormContaCorrente form;
        auto* dm = TCustomDM::Criar<TDmConta>(&form);
        form.SetDataModule(dm);
        AoAbrirModal([acao](QWidget* w) {
            auto* f = qobject_cast<TFormContaCorrente*>(w);
            if (!f) {
                ADD_FAILURE() << "no current-account editor";
                w->close();
                return;
            }
            acao(*f);
            if (f->isVisible())
                f->ActionCancelarExecute();
        });
        abrir(form);
    }
    static bool linhaVisivel(TFormContaCorrente& f, QWidget* w) { return f.LayoutDetalhes()->isRowVisible(w); }
};

TEST_F(ContasTelasServidor, CadaTipoAbreSeuEditor)
{
    TContaModule modulo;
    std::unique_ptr<TDmConta> conta(TCustomDM::Criar<TDmConta>());
    conta->cdsConta->OpenEmpty();
    struct Caso { const char* tipo; const QMetaObject* editor; };
    for (const Caso& c : {Caso{"CCO", &TFormContaCorrente::staticMetaObject},
                          Caso{"CCR", &TFormContaCartaoCredito::staticMetaObject},
                          Caso{"CHQ", &TFormBaseContaMan::staticMetaObject},
                          Caso{"CCA", &TFormContaCaixaMan::staticMetaObject}, Caso{"XYZ", nullptr}}) {
        conta->cdsConta->Append();
        conta->TIPO->setAsString(QString::fromLatin1(c.tipo));
        if (c.editor) {
            EXPECT_EQ(modulo.GetManFormClass(conta.get()), c.editor) << c.tipo;
        } else {
            try {
                modulo.GetManFormClass(conta.get());
                ADD_FAILURE() << "an unknown kind got an editor";
            } catch (const Exception& e) {
                EXPECT_EQ(e.message(), u"Tipo inválido!"_s);
            }
        }
        conta->cdsConta->Cancel();
    }
}

TEST_F(ContasTelasServidor, OperacaoSoParaACaixaEProximoBoletoSoNaEdicao)
{
    abrirContaCorrente([](TFormContaCorrente& f) { return f.EditarRegistro(financedemo::ContaItauPraia); },
                       [&](TFormContaCorrente& f) {
                           EXPECT_EQ(f.windowTitle(), u"Conta Corrente"_s);
                           EXPECT_FALSE(linhaVisivel(f, f.EditOperacao)) << "bank 341";
                           EXPECT_TRUE(linhaVisivel(f, f.LinhaProximoBoleto));
                           EXPECT_TRUE(f.EditProximoBoleto->isReadOnly());
                           f.Conta()->BANCO_ID->setAsString(BancoCaixa);
                           EXPECT_TRUE(linhaVisivel(f, f.EditOperacao)) << "bank 104";
                           f.Conta()->BANCO_ID->setAsString(BancoItau);
                           EXPECT_FALSE(linhaVisivel(f, f.EditOperacao)) << "back to 341";
                       });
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
            EXPECT_FALSE(linhaVisivel(f, f.EditOperacao));
        });
}

class TFormContaCorrenteAtalho : public TFormContaCorrente
{
public:
    using TFormContaCorrente::AtalhoSecreto;
};

// The hidden key sequence switches the client's checks off only for a user with full access.
TEST_F(ContasTelasServidor, AtalhoSecretoSoComAcessoTotal)
{
    const auto restaurar = qScopeGuard([] { DmAutorizacao().SetFullAccess(true); });
    for (const bool total : {false, true}) {
        DmAutorizacao().SetFullAccess(total);
        TFormContaCorrenteAtalho f;
        auto* dm = TCustomDM::Criar<TDmConta>(&f);
        f.SetDataModule(dm);
        QString mensagem;
        AoAbrirModal([&mensagem](QWidget* w) {
            mensagem = w->findChild<QLabel*>() ? w->findChild<QLabel*>()->text() : w->windowTitle();
            w->close();
        });
        f.AtalhoSecreto();
        EXPECT_EQ(f.ValidacaoDesativada(), total);
        EXPECT_EQ(bool(dm->cdsConta->BeforePost), !total);
        if (!total)
            EXPECT_TRUE(mensagem.isEmpty()) << mensagem.toStdString();
    }
}

TEST(NumeracaoBoletos, SoAvanca)
{
    struct Caso { int digitado; bool aceito; };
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
            EXPECT_EQ(f.Numero(), 120);
        }
    }
}

} // namespace
