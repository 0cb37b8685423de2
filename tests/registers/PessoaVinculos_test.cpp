/*
 * Checks the links from a person to others: adding contacts, and changing the salesperson of
 * several persons at once. Persons are created through the person client, and outcomes are
 * compared both in the client's dataset and by direct queries, so a change left in memory or on
 * the server alone is noticed. In the salesperson tests that use the view, a person dialog comes
 * first and a confirmation second. Both block, so their answers have to be installed before
 * Trocar() is called.
 */
#include "FormsTestSupport.h"
#include "PessoaServidorTeste.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/DialogoMensagem.h"
#include "registers/PessoaContato.h"
#include "registers/PessoaDataClient.h"
#include "registers/TrocarPessoaVinculada.h"
#include "registers/ui/FormSelecaoPessoa.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "registers/ui/TrocarPessoaVinculadaView.h"
#include "support/AutorizacaoFalsa.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A saved natural person of that name; its id.
QString vinculosPessoaNova(const QString& nome)
{
    std::unique_ptr<TDmPessoaClient> dm(TCustomDM::Criar<TDmPessoaClient>());
    dm->Novo(tpFisica);
    dm->NOME->setAsString(nome);
    dm->cdsPessoa->Post();
    // The id is already there after Post, before anything is sent, so it can be read ahead of
    // ApplyUpdates.
    const QString id = dm->PESSOA_ID->AsString();
    // Throws because a fatal gtest assertion cannot be used in a function that returns a value;
    // the test stops instead of going on with an id that was not saved.
    if (dm->cdsPessoa->ApplyUpdates(0) != 0)
        throw Exception(u"pessoa não gravada"_s);
    return id;
}

// A saved person who is a registered salesperson; its id and name.
std::pair<QString, QString> vinculosVendedorNovo()
{
    const QString nome = nomeUnico("Vendedor Novo");
    const QString id = vinculosPessoaNova(nome);
    // A salesperson is a row in vendedor that has the person's own id as its key, so the same id
    // serves for both.
    valorDemo("INSERT INTO vendedor (vendedor_id) VALUES ('" + id.toUtf8() + "')");
    return {id, nome};
}

class PessoaVinculos : public TPessoaServidorTest
{
};

TEST_F(PessoaVinculos, ContatoEntraUmaVezENuncaAPropriaPessoa)
{
    const QString nomeContato = nomeUnico("Contato");
    const QString pessoaID = vinculosPessoaNova(nomeUnico("Com Contatos")), contatoID = vinculosPessoaNova(nomeContato);

    std::unique_ptr<TDmPessoaClient> dm(TCustomDM::Criar<TDmPessoaClient>());
    dm->cdsPessoa->GetRecordByPK(pessoaID);
    TPessoaContato::Adicionar(*dm, contatoID);
    EXPECT_EQ(dm->cdsContatos->RecordCount(), 1);
    EXPECT_EQ(dm->CONTATO_NOME->AsString(), nomeContato);
    EXPECT_EQ(dm->CONTATO_PESSOA_ID->AsString(), pessoaID);
    EXPECT_EQ(dm->CONTATO->AsString(), u"1"_s);

    // The upper-case entry is the same contact written differently: ids are compared without
    // regard to letter case.
    const struct
    {
        QString id;
        QString mensagem;
    } recusas[] = {
        {contatoID, u"Esta pessoa já é um contato."_s},
        {contatoID.toUpper(), u"Esta pessoa já é um contato."_s},
        {pessoaID, u"Esta pessoa não pode ser incluída como seu próprio contato."_s},
    };
    for (const auto& r : recusas) {
        try {
            TPessoaContato::Adicionar(*dm, r.id);
            ADD_FAILURE() << "added: " << r.id.toStdString();
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.message(), r.mensagem);
        }
    }
    // An id that belongs to nobody must fail too, whatever the type of the exception.
    EXPECT_ANY_THROW(TPessoaContato::Adicionar(*dm, u"00000000-0000-4000-8000-000000000000"_s));
    // Still the one contact from the start, after three refusals in the loop and the unknown id.
    EXPECT_EQ(dm->cdsContatos->RecordCount(), 1) << "a refusal adds nothing";

    // Saved with the person; read back, the same contact is refused again.
    dm->cdsPessoa->Edit();
    dm->cdsPessoa->Post();
    ASSERT_EQ(dm->cdsPessoa->ApplyUpdates(0), 0);
    EXPECT_EQ(valorDemo("SELECT nome FROM pessoa_contato WHERE pessoa_id = '" + pessoaID.toUtf8() + "' AND contato_id = '" +
                        contatoID.toUtf8() + "'"),
              nomeContato);
    // A second client starts empty, so its refusal must come from the contacts read back from the
    // server and not from what the first one holds in memory.
    std::unique_ptr<TDmPessoaClient> lido(TCustomDM::Criar<TDmPessoaClient>());
    lido->cdsPessoa->GetRecordByPK(pessoaID);
    EXPECT_THROW(TPessoaContato::Adicionar(*lido, contatoID), EValidationError);
}

// A person list over some saved persons, with the grid the user selects rows in.
struct TListaPessoasVendedor
{
    explicit TListaPessoasVendedor(int quantidade)
    {
        marca = nomeUnico("Lista Vendedor");
        for (int i = 0; i < quantidade; ++i)
            ids << vinculosPessoaNova(u"%1 %2"_s.arg(marca).arg(i));
        dm.reset(TCustomDM::Criar<TDmPessoaClient>());
        // Set before Open, so that the dataset uses the counting connection from the start.
        dm->cdsPessoa->setClientConnection(contada.semPosse());
        // Limits the list to the persons just created; RecordCount is then exactly quantidade.
        dm->cdsPessoa->AddCondition(dm->PESSOA_ID, ids);
        dm->cdsPessoa->Open();
        for (int i = 0; i < dm->cdsPessoa->FieldCount(); ++i) {
            TGridColumn* c = view.CreateColumn();
            c->SetFieldName(dm->cdsPessoa->Fields(i)->FieldName());
        }
        view.DataController()->SetDataSet(dm->cdsPessoa);
        // Rows are found by this key in selecionar(), so a selection can be given as person ids
        // instead of row positions.
        view.DataController()->SetKeyFieldNames(u"PESSOA_ID"_s);
    }
    void selecionar(const QStringList& quais)
    {
        TGridDataController* dc = view.DataController();
        // Replaces the earlier selection; without this the rows of the previous case would be
        // changed again.
        dc->ClearSelection();
        for (const QString& id : quais)
            dc->ChangeRecordSelection(dc->FindRecordIndexByKey(id), true);
    }
    QString vendedorNoBanco(const QString& id) const
    {
        // A null salesperson comes back as an empty text, which compares equal to QString() in the
        // tests.
        return valorDemo("SELECT coalesce(vendedor_id::text, '') FROM pessoa WHERE pessoa_id = '" + id.toUtf8() + "'");
    }

    QString marca;
    QStringList ids;
    // Members are destroyed from last to first: the view goes before the dataset it shows, and the
    // data module before the connection it was given. Keep this order.
    TConexaoDemoContada contada;
    std::unique_ptr<TDmPessoaClient> dm;
    TGridTableView view;
};

// The person dialog answered with that person (none: cancelled).
void escolherPessoaNoDialogo(const QString& pessoaID)
{
    // The id is captured by value, because the handler runs after this function has returned.
    AoAbrirModal([pessoaID](QWidget* w) {
        auto* dialogo = qobject_cast<TFormSelecaoPessoa*>(w);
        ASSERT_NE(dialogo, nullptr);
        if (pessoaID.isEmpty()) {
            dialogo->reject();
            return;
        }
        dialogo->Frame()->SetPessoaID(pessoaID);
        EXPECT_TRUE(dialogo->ActionOKExecute());
    });
}

TEST_F(PessoaVinculos, TrocarOVendedorPerguntaComONumeroDePessoasEGravaUmaVez)
{
    const auto [vendedor, vendedorNome] = vinculosVendedorNovo();
    TListaPessoasVendedor lista(3);
    // The first case leaves out the middle row, so the selected rows are not adjacent; the second
    // checks the singular wording. Its trailing space is trimmed before the comparison.
    const struct
    {
        QStringList selecionadas;
        QString plural;
    } casos[] = {{{lista.ids[0], lista.ids[2]}, u"2 pessoas"_s}, {{lista.ids[1]}, u"1 pessoa "_s}};
    for (const auto& c : casos) {
        lista.selecionar(c.selecionadas);
        // The counter goes on from case to case, so only the difference belongs to this one. Two
        // selected rows must add 1, not 2.
        const int gravacoesAntes = lista.contada.gravacoes;
        QString texto, padrao;
        TDialogIcon icone = tdiNone;
        int dialogos = 0;
        const TRespostaAutomaticaDialogo resposta([&, vendedorNome = vendedorNome](TDialogoMensagem& d) {
            ++dialogos;
            texto = d.LabelTitulo()->text() + d.LabelMensagem()->text();
            padrao = d.BotaoPadrao() ? d.BotaoPadrao()->text() : QString();
            icone = d.Icone();
            // Confirms only if the dialog has an "Alterar" button. Any other dialog is cancelled,
            // which keeps an unexpected one from passing as consent.
            return d.Botao(u"Alterar"_s) ? mrOk : mrCancel;
        });
        escolherPessoaNoDialogo(vendedor);
        EXPECT_TRUE(TTrocarPessoaVinculadaView::Trocar(&lista.view, lista.dm->cdsPessoa, u"VENDEDOR_ID"_s,
                                                       u"VENDEDOR_NOME"_s));
        EXPECT_EQ(dialogos, 1) << texto.toStdString();
        EXPECT_EQ(lista.contada.gravacoes - gravacoesAntes, 1) << "one apply for every selected row";
        EXPECT_TRUE(texto.contains(u"O Vendedor de %1 será alterado para: %2."_s.arg(c.plural.trimmed(), vendedorNome)))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains(u"Esta operação não poderá ser desfeita."_s));
        // The default button is the one that changes nothing, so pressing Enter at once is
        // harmless to the data.
        EXPECT_EQ(padrao, u"Cancelar"_s);
        EXPECT_EQ(icone, tdiWarning);
        for (const QString& id : c.selecionadas)
            EXPECT_EQ(lista.vendedorNoBanco(id), vendedor);
        // Nothing stays pending, and the three rows are visible again: the dataset is not left
        // filtered to the selection.
        EXPECT_EQ(lista.dm->cdsPessoa->ChangeCount(), 0);
        EXPECT_FALSE(lista.dm->cdsPessoa->Filtered());
        EXPECT_EQ(lista.dm->cdsPessoa->RecordCount(), 3);
    }
    EXPECT_EQ(TTrocarPessoaVinculadaView::TextoPergunta(u"Vendedor"_s, 1, u"Ana"_s),
              u"O Vendedor de 1 pessoa será alterado para: Ana.\r\n\r\nEsta operação não poderá ser desfeita."_s);
}

TEST_F(PessoaVinculos, DesistirOuFaltarDireitoNadaMuda)
{
    const QString vendedor = vinculosVendedorNovo().first;
    TListaPessoasVendedor lista(2);
    lista.selecionar(lista.ids);

    // Cancelling the person dialog asks nothing more; cancelling the question saves nothing.
    int perguntas = 0;
    {
        // Lives in its own block, so this answer is gone before the next one is installed.
        const TRespostaAutomaticaDialogo resposta([&](TDialogoMensagem&) {
            ++perguntas;
            return mrCancel;
        });
        // An empty id makes the handler reject the person dialog, so the question must not appear
        // and the counter stays at 0.
        escolherPessoaNoDialogo(QString());
        EXPECT_FALSE(TTrocarPessoaVinculadaView::Trocar(&lista.view, lista.dm->cdsPessoa, u"VENDEDOR_ID"_s,
                                                        u"VENDEDOR_NOME"_s));
        EXPECT_EQ(perguntas, 0);
        escolherPessoaNoDialogo(vendedor);
        EXPECT_FALSE(TTrocarPessoaVinculadaView::Trocar(&lista.view, lista.dm->cdsPessoa, u"VENDEDOR_ID"_s,
                                                        u"VENDEDOR_NOME"_s));
        EXPECT_EQ(perguntas, 1);
    }

    // Without the right to change the salesperson: the refusal is shown, nothing is left pending.
    lista.dm->setAutorizacao(std::make_shared<TAutorizacaoFalsa>());
    QStringList mostradas;
    {
        const TRespostaAutomaticaDialogo resposta([&](TDialogoMensagem& d) {
            mostradas << d.LabelTitulo()->text() + d.LabelMensagem()->text();
            // The question has the "Alterar" button and is confirmed; the refusal that follows has
            // no need of it and is simply closed.
            return d.Botao(u"Alterar"_s) ? mrOk : mrCancel;
        });
        escolherPessoaNoDialogo(vendedor);
        EXPECT_FALSE(TTrocarPessoaVinculadaView::Trocar(&lista.view, lista.dm->cdsPessoa, u"VENDEDOR_ID"_s,
                                                        u"VENDEDOR_NOME"_s));
    }
    // One entry for the question and one for the refusal. Fatal, because the next line reads the
    // second entry.
    ASSERT_EQ(mostradas.size(), 2);
    EXPECT_TRUE(mostradas[1].contains(u"Sem permissão"_s)) << mostradas[1].toStdString();
    for (const QString& id : lista.ids)
        EXPECT_EQ(lista.vendedorNoBanco(id), QString());
    EXPECT_EQ(lista.dm->cdsPessoa->ChangeCount(), 0);
    // The queries above cover the server; this walk covers the client's rows, where the new
    // salesperson must not remain either.
    for (lista.dm->cdsPessoa->First(); !lista.dm->cdsPessoa->Eof(); lista.dm->cdsPessoa->Next())
        EXPECT_TRUE(lista.dm->VENDEDOR_ID->IsNull());
}

TEST_F(PessoaVinculos, UmaLinhaRecusadaPeloServidorDesfazTodas)
{
    const auto [vendedor, vendedorNome] = vinculosVendedorNovo();
    TListaPessoasVendedor lista(2);
    // The second person is gone from the server behind the list's back.
    valorDemo("DELETE FROM pessoa WHERE pessoa_id = '" + lista.ids[1].toUtf8() + "'");
    bool recusou = false;
    try {
        // Called without the view, so there is no selection and no dialog. A result of 0 and an
        // exception both count as a refusal.
        recusou = TTrocarPessoaVinculada::Trocar(*lista.dm->cdsPessoa, u"VENDEDOR_ID"_s, u"VENDEDOR_NOME"_s, vendedor,
                                                 vendedorNome) == 0;
    } catch (const Exception&) {
        recusou = true;
    }
    EXPECT_TRUE(recusou);
    // The first person still exists and could have been changed alone, but the rows stand or fall
    // together.
    EXPECT_EQ(lista.vendedorNoBanco(lista.ids[0]), QString()) << "the row the server took is undone as well";
    // The dataset ends in browse state with no pending change, so a later save does not send the
    // refused salesperson again.
    EXPECT_EQ(lista.dm->cdsPessoa->ChangeCount(), 0);
    EXPECT_EQ(lista.dm->cdsPessoa->State(), TDataSetState::dsBrowse);
}

} // namespace
