// A list screen's e-mail action: enabled while its dataset has rows, refused without the
// permission, the compose form opened on the rows with an address, each address once.
#include "ModuleTestSupport.h"

#include "data/AppRegistry.h"
#include "data/ValidationError.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"
#include "registers/ui/EnviadorDeEmail.h"
#include "registers/ui/FormEnviarEmail.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

TEST(EnviadorDeEmail, TheActionFollowsTheDatasetAndOpensTheFormOnItsRowsEachAddressOnce)
{
    TAppRegistry& r = TAppRegistry::Instance();
    // The registry is shared by the whole program, so the previous authorization is kept to be put
    // back by the guard.
    const auto anterior = r.TryGet<IAutorizacao>();
    auto autorizacao = std::make_shared<TFakeAutorizacao>();
    r.Add<IAutorizacao>(std::static_pointer_cast<IAutorizacao>(autorizacao), true);
    QWidget* aberto = nullptr;
    // The form is captured instead of shown. The handler refers to a local variable, so it has to
    // be removed before the test returns.
    TEnviadorDeEmail::SetExibirForm([&](QWidget* f) { aberto = f; });
    // Runs on an early return from an ASSERT as well. The form was not shown or closed, so the
    // test deletes it itself; deleting null is harmless when none was opened.
    const auto restaurar = qScopeGuard([&] {
        TEnviadorDeEmail::SetExibirForm({});
        if (anterior)
            r.Add<IAutorizacao>(anterior, true);
        else
            r.Remove<IAutorizacao>();
        delete aberto;
    });

    TClientDataSet ds;
    ds.FieldDefs().Add(u"NOME"_s, TFieldType::ftString, 50);
    ds.FieldDefs().Add(u"EMAIL"_s, TFieldType::ftString, 200);
    ds.CreateDataSet();
    TEnviadorDeEmail e;
    e.DataSet = &ds;
    e.CampoEmail = u"EMAIL"_s;
    e.CampoNome = u"NOME"_s;
    e.Origem = u"Pessoas"_s;
    QAction acao;
    e.SetAction(&acao);
    EXPECT_FALSE(acao.isEnabled());
    // Four rows give two recipients: the second has no address, and the third repeats the first in
    // another letter case. The first spelling is the one kept.
    for (const auto& [nome, email] : {std::pair{u"João Souza"_s, u"joao@exemplo.com.br"_s}, {u"Sem e-mail"_s, QString()},
                                      {u"João de novo"_s, u"JOAO@exemplo.com.br"_s}, {u"Pedro Lima"_s, u"pedro@exemplo.com.br"_s}}) {
        ds.Append();
        ds.FieldByName(u"NOME"_s).setAsString(nome);
        if (!email.isEmpty())
            ds.FieldByName(u"EMAIL"_s).setAsString(email);
        ds.Post();
    }
    e.AtualizarAction();
    EXPECT_TRUE(acao.isEnabled());

    // The rows are there and the action is enabled, so the missing permission is what refuses the
    // call, before a form is made.
    EXPECT_THROW(e.Enviar(), EValidationError);
    EXPECT_FALSE(aberto);
    autorizacao->Conceder(TEnviadorDeEmail::PermissaoEnviarEmail);
    e.Enviar();
    auto* form = qobject_cast<TFormEnviarEmail*>(aberto);
    ASSERT_TRUE(form);
    ASSERT_EQ(form->QuantidadeDestinatarios(), 2);
    EXPECT_EQ(form->EmailDestinatario(0), u"joao@exemplo.com.br"_s);
    EXPECT_EQ(form->EmailDestinatario(1), u"pedro@exemplo.com.br"_s);
    EXPECT_EQ(form->Origem(), u"Pessoas"_s);
    EXPECT_EQ(form->Descricao(), u"Avulso"_s);
    EXPECT_TRUE(form->testAttribute(Qt::WA_DeleteOnClose));
}
