#pragma once

#include "FinanceServerTest.h"
#include "FormsTestSupport.h"

#include "data/ValidationError.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/TratamentoExcecao.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "registers/CartaoCreditoDataClient.h"
#include "registers/CartaoPassagemIntegracao.h"
#include "payments/VendaPagamentoData.h"
#include "payments/ui/FormVendaPagamento.h"
#include "forms/GridTableView.h"
#include "sales/VendaConsts.h"

#include <QLabel>
#include <QPointer>

#include <functional>
#include <memory>
#include <type_traits>

// The demo payer of the demo sale and his stored cards (server/src/ServerDatabase.cpp).
namespace pagamentosdemo {
inline QString Marcos() { return valorDemo("SELECT md5('demo-financeiro-venda-marcos')::uuid::text"); }
inline QString CartaoVisa() { return valorDemo("SELECT md5('demo-cartao-marcos-visa')::uuid::text"); }
inline QString CartaoMaster() { return valorDemo("SELECT md5('demo-cartao-marcos-master')::uuid::text"); }
inline const QString NumeroVisa = QStringLiteral("4556737586899855");
} // namespace pagamentosdemo

// Screens against the local server, logged in with every right; refusals the screens raise are
// kept with the control they name, messages are answered and kept.
class TPagamentosTelaTest : public TFinanceCadastrosServerTest
{
protected:
    void SetUp() override
    {
        TFinanceCadastrosServerTest::SetUp();
        if (IsSkipped())
            return;
        TCartaoPassagemIntegracao::RegistrarFormatosPadrao();
        registrarUsuarioDemo(conexaoDemo());
        cartoesDemo();
        SetTratadorExcecaoTela([this](std::exception_ptr e, QWidget*) {
            try {
                std::rethrow_exception(e);
            } catch (const EAbort&) {
            } catch (const EValidation& x) {
                erros << x.message();
                controles << qobject_cast<QWidget*>(x.component());
            } catch (const Exception& x) {
                erros << x.message();
                controles << nullptr;
            }
        });
        resposta = std::make_unique<TRespostaAutomaticaDialogo>([this](TDialogoMensagem& d) {
            QString texto = d.LabelTitulo() ? d.LabelTitulo()->text() : QString();
            if (d.LabelMensagem() && !d.LabelMensagem()->text().isEmpty())
                texto += u'|' + d.LabelMensagem()->text();
            mensagens << texto;
            return respostaDialogo;
        });
    }
    void TearDown() override
    {
        resposta.reset();
        SetTratadorExcecaoTela({});
        for (const QString& sql : limpeza)
            executarDemo(sql.toUtf8());
        TFinanceCadastrosServerTest::TearDown();
    }

    // A card stored through the server (which encrypts its number); the expiry is written after,
    // as a card that expired since it was registered.
    static QString gravarCartao(const QString& pessoa, const QString& numero, const QString& operadora,
                                const QDate& validade, const QString& passagem = {}, const QString& id = {})
    {
        std::unique_ptr<TDmCartaoCredito> c(TCustomDM::Criar<TDmCartaoCredito>());
        c->AbrirTodosCartoesPessoa(pessoa);
        c->cdsCartaoCredito->Append();
        if (!id.isEmpty())
            c->ID->setAsString(id);
        c->NOME->setAsString(QStringLiteral("TITULAR DEMO"));
        c->NUMERO->setAsString(numero);
        c->OPERADORA->setAsString(operadora);
        c->VALIDADE->setAsDate(QDate(2030, 1, 31));
        if (!passagem.isEmpty())
            c->CARTAO_PASSAGEM->setAsString(passagem);
        c->cdsCartaoCredito->Post();
        const QString novo = c->ID->AsString();
        EXPECT_EQ(c->cdsCartaoCredito->ApplyUpdates(0), 0);
        executarDemo("UPDATE cartao_credito SET validade = '" + validade.toString(Qt::ISODate).toUtf8() + "' WHERE id = '" +
                     novo.toUtf8() + "'");
        return novo;
    }
    // The demo payer's cards as the demo customer has them (the test customer has no seeds).
    static void cartoesDemo()
    {
        if (!valorDemo("SELECT 1 FROM cartao_credito WHERE id = '" + pagamentosdemo::CartaoVisa().toUtf8() + "'").isEmpty())
            return;
        gravarCartao(pagamentosdemo::Marcos(), pagamentosdemo::NumeroVisa, QStringLiteral("Visa"), QDate(2028, 2, 29),
                     QStringLiteral("CTA"), pagamentosdemo::CartaoVisa());
        gravarCartao(pagamentosdemo::Marcos(), QStringLiteral("5555555555554444"), QStringLiteral("MasterCard"),
                     QDate(2019, 8, 31), {}, pagamentosdemo::CartaoMaster());
    }

    // A person of this test only, removed at the end with everything of it.
    QString novaPessoa(const char* nome = "Titular")
    {
        const QString id = valorDemo("INSERT INTO pessoa (nome, tipo) VALUES ('" + nomeUnico(nome).toUtf8() +
                                     "', 'F') RETURNING pessoa_id");
        limpeza << QStringLiteral("DELETE FROM cartao_credito WHERE pessoa_id = '%1'; DELETE FROM pessoa WHERE pessoa_id = '%1'").arg(id);
        return id;
    }

    // The form over the module, shown as new (or edited); acao runs while it is open.
    template<class Form = TFormVendaPagamento>
    void abrir(TDmVendaPagamento& m, bool novo, const std::type_identity_t<std::function<void(Form&)>>& acao,
               TFormaPagamentoVenda forma = TFormaPagamentoVenda::fpvDinheiro, const std::type_identity_t<std::function<void(Form&)>>& antes = {})
    {
        bool executou = false;
        AoAbrirEditor([&](TFormBaseEditDx& e) {
            executou = true;
            acao(static_cast<Form&>(e));
        });
        const std::unique_ptr<Form> form(TFormBaseCore::Criar<Form>());
        form->FormaPagamento(forma);
        if (antes)
            antes(*form);
        if (novo)
            form->NovoRegistro(static_cast<TCustomDM*>(&m), false, false);
        else
            form->EditarRegistro(static_cast<TCustomDM*>(&m), false);
        EXPECT_TRUE(executou);
    }
    // The style a row of the products grid is drawn with.
    static const TGridStyle* estilo(TFormVendaPagamento& f, int registro)
    {
        TGridTableView* v = f.GridViewProdutos();
        TGridRowInfo linha;
        linha.Index = registro;
        linha.RecordIndex = registro;
        const TGridStyle* s = nullptr;
        v->Styles.OnGetContentStyle(v, linha, v->Columns(0), s);
        return s;
    }
    QStringList erros;
    QList<QPointer<QWidget>> controles;
    QStringList mensagens;
    TModalResult respostaDialogo = mrOk;
    QStringList limpeza;

private:
    std::unique_ptr<TRespostaAutomaticaDialogo> resposta;
};
