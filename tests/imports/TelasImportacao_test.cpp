// The import screens offscreen against the local server: the passenger matching dialog, the
// screen base's texts, banner and questions, and the product confirmation.
#include "FormsTestSupport.h"
#include "IntegracaoTeste.h"

#include "data/Ajuda.h"
#include "data/ValidationError.h"
#include "imports/VendaVO.h"
#include "imports/ui/ConfirmarProdutosImportacao.h"
#include "imports/ui/FormBaseIntegracao.h"
#include "imports/ui/FormSelecaoProdutosImportacao.h"
#include "imports/ui/FormVincularPassageiros.h"
#include "platform/ClientDataSet.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "sales/PassageiroVendaDataClient.h"

#include <QLabel>

using namespace Qt::StringLiterals;
using namespace Importacao;

namespace {

// Drives the import dialogs through their own methods and reads the result back from the data
// behind them. The fixture builds an in-memory passenger list, the matching dialog works on it by
// pointer, and OK writes the chosen persons into its rows. The base screen is tried alone and then
// attached to a data module that holds a sale. The product confirmation edits a value object in
// place. Questions, modal windows and the product dialog are answered by callbacks, which must be
// set before the call that triggers them.
class TelasImportacao : public TImportacaoServidorTeste
{
protected:
    // An in-memory passenger list as the person matching builds it.
    std::unique_ptr<TDmPassageiroVenda> lista(const std::vector<std::pair<QString, QString>>& Linhas)
    {
        std::unique_ptr<TDmPassageiroVenda> p(TCustomDM::Criar<TDmPassageiroVenda>());
        // Both rules are relaxed before the first Post, because the rows below are stored with
        // neither a product nor a person.
        p->VENDAS_PRODUTOS_ID->setRequired(false);
        p->PermitirPassageiroSemPessoa = true;
        p->cds->OpenEmpty();
        for (const auto& [nome, documento] : Linhas) {
            p->cds->Append();
            p->NOME_EMISSAO->setAsString(nome);
            p->cds->FieldByName(u"DOCUMENTO"_s).setAsString(documento);
            p->cds->Post();
        }
        return p;
    }
    static QString pessoaDaLinha(TDmPassageiroVenda& p, int Linha)
    {
        // Record numbers start at 1, like the numbers of the dialog's frames. The call moves the
        // cursor of the list that the dialog shares and leaves it there.
        p.cds->setRecNo(Linha);
        return p.PESSOA_ID->AsString();
    }
};

TEST_F(TelasImportacao, PassageirosDeMesmoNomeRecebemAPessoaSoParaFrente)
{
    const QString ana = vendaSrvPessoa("Ana Mesmo Nome");
    const QString outra = vendaSrvPessoa("Ana Outra");
    // Rows 1 and 3 share a name but only row 1 has a document, so a person carried from 1 to 3 can
    // only have been matched by name.
    auto p = lista({{u"Ana Lima"_s, u"9571234567890"_s}, {u"Bruno Reis"_s, QString()}, {u"Ana Lima"_s, QString()}});
    TFormVincularPassageiros d(p.get());
    d.show();
    // An assertion that ends the test, since the steps below dereference the frame of row 3.
    ASSERT_NE(d.findChild<QWidget*>(u"LayoutGroupFramePessoa3"_s), nullptr);
    // The ticket suffix appears only for a passenger with a document: row 1 gets it, while row 2
    // shows the bare name.
    EXPECT_EQ(d.findChild<QLabel*>(u"LabelNomeXml1"_s)->text(), u"Ana Lima - Bilhete: 9571234567890"_s);
    EXPECT_EQ(d.findChild<QLabel*>(u"LabelNomeXml2"_s)->text(), u"Bruno Reis"_s);
    EXPECT_EQ(d.windowTitle(), u"Selecione a pessoa correspondente a cada passageiro"_s);
    EXPECT_EQ(d.FramePessoa(1)->TipoPessoa(), tpFisica);

    d.FramePessoa(3)->SetPessoaID(outra);
    EXPECT_TRUE(d.FramePessoa(1)->PessoaID().isEmpty()) << "a later row never fills an earlier one";
    // Row 3 is emptied again so that the person it shows after the next step can only have come
    // from row 1.
    d.FramePessoa(3)->SetPessoaID(QString());
    d.FramePessoa(1)->SetPessoaID(ana);
    EXPECT_EQ(d.FramePessoa(3)->PessoaID(), ana);
    EXPECT_TRUE(d.FramePessoa(2)->PessoaID().isEmpty());

    // OK stops at the row without a person; the rows before it are written.
    EXPECT_FALSE(d.ActionOKExecute());
    EXPECT_EQ(pessoaDaLinha(*p, 1), ana);
    EXPECT_TRUE(pessoaDaLinha(*p, 2).isEmpty());
    // The frame of row 3 already shows Ana, yet its record is still empty: OK ended at row 2, so
    // what a frame shows and what is stored differ until OK gets past every row.
    EXPECT_TRUE(pessoaDaLinha(*p, 3).isEmpty());
    const QString bruno = vendaSrvPessoa("Bruno Reis");
    d.FramePessoa(2)->SetPessoaID(bruno);
    // The same dialog accepts OK again after a refusal. With row 2 filled it now reaches row 3 and
    // stores the person that was carried there.
    EXPECT_TRUE(d.ActionOKExecute());
    EXPECT_EQ(pessoaDaLinha(*p, 2), bruno);
    EXPECT_EQ(pessoaDaLinha(*p, 3), ana);
}

TEST_F(TelasImportacao, PessoaPreSelecionadaVoltaIgualNoOK)
{
    const QString pessoa = vendaSrvPessoa("Passageira preselecionada");
    auto p = lista({{u"Passageira"_s, QString()}});
    // The person and CPF go into the record before the dialog is built, as the dialog takes its
    // initial selection from the list.
    p->cds->Edit();
    p->PESSOA_ID->setAsString(pessoa);
    p->cds->FieldByName(u"CPF"_s).setAsString(u"31415926590"_s);
    p->cds->Post();
    TFormVincularPassageiros d(p.get());
    d.show();
    EXPECT_EQ(d.FramePessoa(1)->PessoaID(), pessoa);
    // The CPF travels to the frame along with the person, so the frame has the document number
    // without any choice by the user.
    EXPECT_EQ(d.FramePessoa(1)->PessoaCPF, u"31415926590"_s);
    EXPECT_TRUE(d.ActionOKExecute());
    EXPECT_EQ(pessoaDaLinha(*p, 1), pessoa);
}

TEST_F(TelasImportacao, BaseDaTelaTextosTarjaEPerguntas)
{
    {
        // A screen with no texts set and no data module shows just the conference label.
        TFormBaseIntegracao f;
        f.show();
        EXPECT_TRUE(f.LabelConferencia()->isVisible());
        EXPECT_FALSE(f.LabelMensagemPersonalizada()->isVisible());
        EXPECT_FALSE(f.LabelAjuda()->isVisible());
        EXPECT_FALSE(f.LayoutGroupAlerta()->isVisible());
        // An empty message keeps the banner hidden even though a link is given; the message
        // decides, not the link.
        f.ExibirTarjaIntegracaoDepreciada(QString(), u"artigo"_s);
        EXPECT_FALSE(f.LayoutGroupAlerta()->isVisible());
    }
    struct Caso
    {
        const char* nome;
        QString mensagem, link, esperado;
    };
    // The address replaces %s only when there is both a placeholder and a link. "Veja %s" with a
    // link ends in the generated URL, a message without %s drops the link, and "Veja %s" without a
    // link keeps the two characters as they are.
    const Caso casos[] = {
        {"com %s e link", u"Veja %s"_s, u"integracao-x"_s, u"Veja "_s + TAjuda::GerarURL(u"integracao-x"_s)},
        {"sem %s, com link", u"Integração encerrada."_s, u"integracao-x"_s, u"Integração encerrada."_s},
        {"com %s, sem link", u"Veja %s"_s, QString(), u"Veja %s"_s}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TFormBaseIntegracao f;
        f.setMensagemPersonalizada(u"Importa só reservas emitidas."_s);
        f.SetURIIntegracaoAjuda(u"integracao-x"_s);
        f.ExibirTarjaIntegracaoDepreciada(c.mensagem, c.link);
        // The window is shown before the checks because Qt reports a child as visible only when
        // its parents are shown too.
        f.show();
        EXPECT_TRUE(f.LabelMensagemPersonalizada()->isVisible());
        EXPECT_TRUE(f.LabelAjuda()->isVisible());
        EXPECT_TRUE(f.LayoutGroupAlerta()->isVisible());
        EXPECT_EQ(f.LabelAlertaMensagem()->text(), c.esperado);
        EXPECT_FALSE(f.IconeAlerta()->pixmap().isNull());
        // The help address also serves as the document identifier of the screen.
        EXPECT_EQ(f.DocumentID(), u"integracao-x"_s);
    }

    // Declared before the data module, which keeps a pointer to this sale, so that the sale is
    // destroyed after it.
    TVendaTeste t;
    std::unique_ptr<TIntegracaoTeste> dm(TCustomDM::Criar<TIntegracaoTeste>());
    dm->Venda = &t.v();
    // One row of the table: the status of the selected sale, the question expected, the answer
    // given and whether OK may close the screen. The answer has no effect where no question is
    // expected.
    struct Status
    {
        int status;
        const char* pergunta; // nullptr: none
        bool resposta;
        bool fecha;
    };
    // Statuses 0, 2 and 3 close without asking. Statuses 1 and 4 each ask their own question, and
    // the answer becomes the result of OK, so both answers are tried.
    const Status estados[] = {{0, nullptr, false, true},
                              {2, nullptr, false, true},
                              {3, nullptr, false, true},
                              {1, "Esta venda já foi importada, deseja importar novamente?", false, false},
                              {1, "Esta venda já foi importada, deseja importar novamente?", true, true},
                              {4, "Esta venda já foi cadastrada manualmente, deseja importar novamente?", false, false},
                              {4, "Esta venda já foi cadastrada manualmente, deseja importar novamente?", true, true}};
    for (const Status& e : estados) {
        SCOPED_TRACE(e.status);
        // The data module is shared by all rounds, so the earlier sale is removed and the list
        // holds just the one under test.
        dm->cdsVendas->EmptyDataSet();
        dm->AdicionarVenda(0, u"LOC-STATUS"_s, QDateTime(QDate(2026, 11, 1), QTime()), QString());
        dm->cdsVendas->Edit();
        // The status is overwritten after the sale is added, which lets the table set each value
        // directly.
        dm->VendasStatus->setAsInteger(e.status);
        dm->cdsVendas->Post();
        TFormBaseIntegracao f;
        f.SetDataModule(dm.get());
        QStringList perguntas;
        // Takes the place of the message box: it records the text and returns the answer from the
        // table, so nothing waits for a user.
        f.Perguntar = [&](const QString& p) {
            perguntas << p;
            return e.resposta;
        };
        f.show();
        EXPECT_EQ(f.ActionOKExecute(), e.fecha);
        // Comparing the whole list also catches a question asked twice or one asked when none is
        // due.
        EXPECT_EQ(perguntas, e.pergunta ? QStringList{QString::fromUtf8(e.pergunta)} : QStringList());
    }
    EXPECT_TRUE(dm->OnVincularPassageiros && dm->OnEditarProduto && dm->OnVincularPagante);
}

TEST_F(TelasImportacao, PaganteCanceladoNaoAlteraAVenda)
{
    TVendaTeste t;
    // The sale starts with a payer, so that a cancel which cleared the field would be noticed.
    importacaoNovaVenda(t, vendaSrvPessoa("Pagante antes"), QDate(2026, 12, 1));
    const QString antes = t.v().PAGANTE_ID->AsString();
    std::unique_ptr<TIntegracaoTeste> dm(TCustomDM::Criar<TIntegracaoTeste>());
    dm->Venda = &t.v();
    TFormBaseIntegracao f;
    f.SetDataModule(dm.get());
    QString titulo;
    // Set before the payer dialog opens, since a modal window would otherwise hold the test. It
    // notes the title and then cancels.
    AoAbrirModal([&](QWidget* w) {
        titulo = w->windowTitle();
        static_cast<QDialog*>(w)->reject();
    });
    // Cancelling is reported as false, and the payer stored in the sale must still be the one read
    // before.
    EXPECT_FALSE(dm->OnVincularPagante());
    EXPECT_EQ(titulo, u"Selecione o pagante"_s);
    EXPECT_EQ(t.v().PAGANTE_ID->AsString(), antes);
}

// The confirmation of the products of an outside sale.
std::unique_ptr<TVendaVO> vendaComStatus(const std::vector<std::tuple<const char*, const char*, bool>>& Produtos)
{
    auto vo = std::make_unique<TVendaVO>();
    int i = 0;
    for (const auto& [situacao, pagamento, passageiro] : Produtos) {
        TProdutoOutro& p = vo->AdicionarProduto<TProdutoOutro>();
        p.Descricao = u"Produto "_s + QString::number(++i);
        // A null situation leaves the product with no status object at all, which differs from a
        // status with empty texts; the payment text is then not read.
        if (situacao) {
            p.Status = std::make_unique<TStatusProduto>();
            p.Status->Produto = QString::fromLatin1(situacao);
            p.Status->Pagamento = QString::fromLatin1(pagamento);
            p.Status->Descricao = p.Descricao;
        }
        if (passageiro)
            p.AdicionarPassageiro(u"Passageiro "_s + QString::number(i), QString());
    }
    return vo;
}

// Lists the remaining products in order, so a test sees which ones were removed and not just how
// many.
QStringList descricoes(const TVendaVO& vo)
{
    QStringList r;
    for (const auto& p : vo.Produtos)
        r << p->Descricao;
    return r;
}

TEST_F(TelasImportacao, ConfirmacaoDosProdutos)
{
    // One case: the products, whether the dialog should appear, its initial checks, the rows to
    // uncheck and the descriptions left at the end. The initial checks stay empty when no dialog
    // is expected.
    struct Caso
    {
        const char* nome;
        std::vector<std::tuple<const char*, const char*, bool>> produtos;
        bool pergunta;
        QList<bool> marcados;          // as the dialog opens
        QList<int> desmarcar;          // rows (1-based) the user unchecks
        QStringList restantes;
    };
    // The dialog is skipped when every product is Confirmado and Pago. Otherwise it opens with the
    // Confirmado rows checked, whatever their payment, so Cancelado with Pago starts unchecked. In
    // the case of four, rows 1 and 2 go and 3 and 4 stay; deleting positions 0 and then 1 from the
    // shrinking list would wrongly leave 2 and 4.
    const Caso casos[] = {
        {"todos confirmados e pagos", {{"Confirmado", "Pago", true}, {"Confirmado", "Pago", true}}, false, {}, {},
         {u"Produto 1"_s, u"Produto 2"_s}},
        {"confirmado sem pagamento", {{"Confirmado", "Pendente", true}}, true, {true}, {}, {u"Produto 1"_s}},
        {"outra situacao sai", {{"Confirmado", "Pago", true}, {"Cancelado", "Pago", true}}, true, {true, false}, {},
         {u"Produto 1"_s}},
        {"posicoes 1 e 2 de quatro",
         {{"Confirmado", "Pendente", true}, {"Confirmado", "Pago", true}, {"Confirmado", "Pago", true},
          {"Confirmado", "Pago", true}},
         true, {true, true, true, true}, {1, 2}, {u"Produto 3"_s, u"Produto 4"_s}},
        {"sem passageiros e sem status",
         {{"Confirmado", "Pendente", false}, {nullptr, nullptr, true}}, true, {true, false}, {}, {u"Produto 1"_s}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto vo = vendaComStatus(c.produtos);
        TConfirmarProdutosImportacao confirmar(*vo);
        bool mostrou = false;
        // Runs inside Confirmar in place of showing the dialog, and its return value stands for
        // the user's OK or cancel.
        confirmar.Exibir = [&](TFormSelecaoProdutosImportacao& d) {
            mostrou = true;
            TClientDataSet& ds = *d.cdsDadosGrid();
            QList<bool> marcados;
            TDataSetHelper::ForEach(ds, [&] { marcados << d.Importar->AsBoolean(); });
            EXPECT_EQ(marcados, c.marcados);
            // ForEach has walked the rows, so the cursor is placed explicitly before a field of
            // the first one is read.
            ds.setRecNo(1);
            EXPECT_EQ(d.Passageiro->AsString(), std::get<2>(c.produtos[0]) ? u"Passageiro 1"_s : QString());
            for (int linha : c.desmarcar) {
                ds.setRecNo(linha);
                ds.Edit();
                d.Importar->setAsBoolean(false);
                ds.Post();
            }
            return d.ActionOKExecute();
        };
        EXPECT_TRUE(confirmar.Confirmar());
        // The checks inside the callback run only if it is called, so this flag is what proves
        // that the dialog appeared or was skipped.
        EXPECT_EQ(mostrou, c.pergunta);
        EXPECT_EQ(descricoes(*vo), c.restantes);
    }
}

TEST_F(TelasImportacao, ConfirmacaoSemProdutoMarcadoERecusadaECancelarNaoMexe)
{
    // Neither product is Confirmado, so the dialog opens with nothing checked; being paid does not
    // check the second one.
    auto vo = vendaComStatus({{"Pendente", "Pendente", true}, {"Pendente", "Pago", true}});
    TConfirmarProdutosImportacao confirmar(*vo);
    QString textoGrade;
    confirmar.Exibir = [&](TFormSelecaoProdutosImportacao& d) {
        EXPECT_EQ(d.windowTitle(), u"Confirmar produtos a serem importados"_s);
        EXPECT_EQ(d.Situacao->DisplayLabel(), u"Situação"_s);
        try {
            // Must throw, because no row is checked; reaching the next line is itself the failure.
            d.ValidarEntradas();
            ADD_FAILURE() << "nothing checked went through";
        } catch (const EValidationError& e) {
            textoGrade = e.message();
        }
        // Returning false cancels the dialog, after which both products must still be in the sale.
        return false;
    };
    EXPECT_FALSE(confirmar.Confirmar());
    EXPECT_EQ(textoGrade, u"Selecione ao menos um produto para importar."_s);
    EXPECT_EQ(vo->Produtos.size(), 2u);
}

} // namespace
