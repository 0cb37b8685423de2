/*
 * Drives the product forms of a sale and checks how passengers are added, edited, drawn, copied
 * and saved. A test appends a line with novaLinha, and modal runs a form over that same dataset,
 * so the fields read through t->p and pax() are the ones the form is changing. Editors opened from
 * a form block until closed, so AoAbrirEditor gets its callback before the call that opens one. A
 * line still in insert is opened as a new record, a posted one for editing, which is why some
 * tests post first. The copy tests use TCopiaProdutoVenda directly or through the form, and the
 * last test compares with the server.
 */
#include "ProdutoVendaTeste.h"

#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/VerticalGrid.h"
#include "forms/ui/VerticalGridRow.h"
#include "registers/DmProduto.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "sales/CopiaProdutoVenda.h"
#include "sales/ui/DmProdutoRepositorio.h"
#include "sales/ui/DmVendaRepositorio.h"
#include "sales/ui/FormPassageiroMan.h"
#include "sales/ui/FormProdutoVendaAereo.h"
#include "sales/ui/FormsProdutoVenda.h"
#include "sales/ui/FrameProdutoVendaConfig.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// Passengers, copies and saving of lines entered through the forms by type.
class ProdutoVendaPassageiros : public TProdutoVendaServidor
{
};

// A person chosen in "Adicionar Passageiro:" opens the air editor filled with the person; cancelled
// it leaves no row, confirmed the row is in the grid and the picker is empty again.
TEST_F(ProdutoVendaPassageiros, AdicionarCancelarEConfirmar)
{
    const QString carla = vendaSrvPessoa("Carla");
    novaLinha("PA");
    t->p("DESTINO").setAsString(u"Internacional"_s);
    // The line was appended and not posted, so modal takes the NovoRegistro path. Its result is
    // true when the form closes with OK, which the trigger at the end of the callback brings
    // about; a form left open would be cancelled and give false.
    const bool salvo = modal<TFormProdutoVendaAereoAgencia>([&](TFormProdutoVendaAereoAgencia& f) {
        QApplication::processEvents();
        QString classe, nome;
        // Armed before SetPessoaID, because choosing the person opens the editor at once and the
        // call returns when the editor has closed. The class and the name are copied out here,
        // since the editor can no longer be asked once it has been cancelled.
        AoAbrirEditor([&](TFormBaseEditDx& e) {
            classe = QString::fromLatin1(e.metaObject()->className());
            nome = pax().PASSAGEIRO_NOME->AsString();
            e.ActionCancelarExecute();
        });
        f.FrameSelecaoPassageiro->SetPessoaID(carla);
        EXPECT_EQ(classe.toStdString(), "TFormPassageiroManAereo");
        EXPECT_TRUE(nome.startsWith(u"Carla"_s)) << nome.toStdString();
        EXPECT_EQ(pax().cds->RecordCount(), 0);
        EXPECT_TRUE(f.FrameSelecaoPassageiro->PessoaID().isEmpty());

        // The second choice of the same person needs a callback of its own. The cast rests on the
        // class name compared after the first round.
        AoAbrirEditor([&](TFormBaseEditDx& e) {
            auto& editor = static_cast<TFormPassageiroManAereo&>(e);
            EXPECT_EQ(editor.CaptionLinha(editor.LinhaTaxas).toStdString(), "Taxa de Embarque:");
            EXPECT_EQ(editor.CaptionLinha(editor.EditDocumento).toStdString(), "Documento (Bilhete):");
            // A failed ASSERT leaves this callback and not the test, so the value and the OK below
            // are skipped and the expectations after SetPessoaID still run.
            ASSERT_TRUE(editor.EditTaxaDU && editor.EditDescontoTaxaDU && editor.EditAssento);
            EXPECT_EQ(editor.LabelMoedaBase->text().toStdString(), "Valor em BRL");
            pax().cds->FieldByName(u"VALOR"_s).setAsCurrency(psC("700"));
            e.ActionOk()->trigger();
        });
        f.FrameSelecaoPassageiro->SetPessoaID(carla);
        EXPECT_TRUE(erros->erros.isEmpty()) << erros->erros.join(u'|').toStdString();
        EXPECT_EQ(pax().cds->RecordCount(), 1);
        EXPECT_EQ(pax().cds->FieldByName(u"VALOR"_s).AsCurrency(), psC("700"));
        EXPECT_EQ(f.GridViewPassageiros->DataController()->RecordCount(), 1);
        EXPECT_TRUE(f.FrameSelecaoPassageiro->PessoaID().isEmpty());
        EXPECT_TRUE(f.EditarCadastroVisivel());
        f.ActionOk()->trigger();
    });
    EXPECT_TRUE(salvo) << erros->erros.join(u'|').toStdString();
}

// Each form opens its own editor with its rows.
TEST_F(ProdutoVendaPassageiros, EditorPorTipo)
{
    novaLinha("CM");
    // Type of form, expected editor class, and a row looked up by object name with its caption.
    // The same row may be named differently by form: LinhaTaxas2 reads "Outras Taxas:" in three of
    // the editors, while the plain editor is checked on LinhaTaxas, "Taxas:".
    const struct
    {
        std::function<TFormProdutoVendaComPaxMan*()> criar;
        const char *classe, *linha, *caption;
    } casos[] = {
        {[] { return new TFormProdutoVendaCruzeiro; }, "TFormPassageiroManCruzeiro", "LinhaGorjeta", "Gorjeta:"},
        {[] { return new TFormProdutoVendaAereo; }, "TFormPassageiroManAereo", "LinhaTaxaDU", "Taxa DU:"},
        {[] { return new TFormProdutoVendaHospedagem; }, "TFormPassageiroManHospedagem", "LinhaTaxas2", "Outras Taxas:"},
        {[] { return new TFormProdutoVendaLocacaoVeiculos; }, "TFormPassageiroLocacaoVeiculos", "LinhaTaxas2", "Outras Taxas:"},
        {[] { return new TFormProdutoVendaPacote; }, "TFormPassageiroPacoteTuristico", "LinhaTaxas2", "Outras Taxas:"},
        {[] { return new TFormProdutoVendaOutros; }, "TFormPassageiroMan", "LinhaTaxas", "Taxas:"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.classe);
        // The line stays a "CM" one for all six cases, so the editor class has to come from the
        // form. The form is declared before its editor and is therefore destroyed after it.
        std::unique_ptr<TFormProdutoVendaComPaxMan> f(c.criar());
        f->SetDataSet(v().cdsVendasProdutos);
        std::unique_ptr<TFormBasePassageiroMan> editor(f->CriarEditorPassageiro());
        EXPECT_STREQ(editor->metaObject()->className(), c.classe);
        QWidget* linha = editor->findChild<QWidget*>(QString::fromLatin1(c.linha));
        ASSERT_TRUE(linha);
        EXPECT_EQ(editor->CaptionLinha(linha).toStdString(), c.caption);
        // A passenger without a person shows an empty person box, in the editor and in the picker.
        EXPECT_EQ(editor->FrameSelecaoPessoa->Combo()->DisplayEmptyValue(), QString());
        EXPECT_EQ(f->FrameSelecaoPassageiro->Combo()->DisplayEmptyValue(), QString());
    }
}

// The rate typed in the editor asks once; cancelling the editor puts the line's rate back. No to
// the question after another origin currency keeps the old one.
TEST_F(ProdutoVendaPassageiros, CambioRestauradoEMoedaMantida)
{
    novaLinha("OU", true, ProdutoConsts::Outros);
    t->p("MOEDA_ORIGEM").setAsString(u"USD"_s);
    t->p("CAMBIO_OPERADORA").setAsString(u"5"_s);
    passageiro("Ana", "100");
    // Posting the line makes modal open it for editing. The rate of 5 and the passenger's value of
    // 100 are thus the saved state the cancelled editor has to go back to.
    v().cdsVendasProdutos->Post();
    QStringList perguntas;
    TModalResult resposta = mrYes;
    // Answers the message dialogs for as long as the object lives. It reads resposta by reference,
    // so setting that variable to mrNo further down changes the answer without another
    // registration.
    const TRespostaAutomaticaDialogo respostas([&](TDialogoMensagem& d) {
        perguntas << d.LabelMensagem()->text();
        return resposta;
    });
    modal<TFormProdutoVendaOutros>([&](TFormProdutoVendaOutros& f) {
        QApplication::processEvents();
        AoAbrirEditor([&](TFormBaseEditDx& e) {
            auto& editor = static_cast<TFormBasePassageiroMan&>(e);
            EXPECT_EQ(editor.UltimoCambio(), 5.0);
            EXPECT_EQ(editor.LabelMoedaOrigem->text().toStdString(), "Valor em USD");
            // Two changes in a row, 5,5 and then 5,6, must give one question: the first Yes is
            // remembered as AlteracaoCambioConfirmada, and the second rate is taken without
            // asking.
            t->p("CAMBIO_OPERADORA").setAsString(u"5,5"_s);
            t->p("CAMBIO_OPERADORA").setAsString(u"5,6"_s);
            EXPECT_EQ(perguntas.size(), 1);
            EXPECT_TRUE(editor.AlteracaoCambioConfirmada());
            EXPECT_EQ(t->p("CAMBIO_OPERADORA").AsString().toStdString(), "5,6");
            e.ActionCancelarExecute();
        });
        EXPECT_FALSE(f.EditarPassageiro());
        // Both sides are turned into fixed decimals with six places, so "5" and a text with
        // trailing zeros compare as the same rate.
        EXPECT_EQ(TDecimalFixo::DeCampo(t->p("CAMBIO_OPERADORA").Value(), 6), TDecimalFixo::DeCampo(u"5"_s, 6));
        EXPECT_EQ(pax().cds->FieldByName(u"VALOR"_s).AsCurrency(), psC("100"));

        // The list still holds the question about the rate. Emptied, it lets the next count of 1
        // stand for the currency question alone.
        perguntas.clear();
        resposta = mrNo;
        AoAbrirEditor([&](TFormBaseEditDx& e) {
            auto& editor = static_cast<TFormBasePassageiroMan&>(e);
            // The No comes out of MoedaOrigemEscolhida as an EAbort, which ends the change
            // quietly. The field, the combo box and the label must then agree on USD, with no
            // trace of the EUR that was picked.
            EXPECT_THROW(editor.MoedaOrigemEscolhida(u"EUR"_s), EAbort);
            EXPECT_EQ(perguntas.size(), 1);
            EXPECT_EQ(t->p("MOEDA_ORIGEM").AsString().toStdString(), "USD");
            EXPECT_EQ(editor.ComboBoxMoedaOrigem->currentData().toString().toStdString(), "USD");
            EXPECT_EQ(editor.LabelMoedaOrigem->text().toStdString(), "Valor em USD");
            e.ActionCancelarExecute();
        });
        f.EditarPassageiro();
    });
}

// The own operation's editor hides the service fee and the RAV rows.
TEST_F(ProdutoVendaPassageiros, OperacaoPropriaSemTaxas)
{
    novaLinha("OP");
    passageiro("Ana", "100");
    v().cdsVendasProdutos->Post();
    modal<TFormProdutoVendaComPaxMan>([&](TFormProdutoVendaComPaxMan& f) {
        QApplication::processEvents();
        AoAbrirEditor([&](TFormBaseEditDx& e) {
            auto& editor = static_cast<TFormBasePassageiroMan&>(e);
            // isVisibleTo asks whether a widget would show if the editor were shown, so the result
            // does not depend on the editor being on screen at this moment.
            for (QWidget* w : {editor.LayoutGroupTaxaServico, editor.LayoutGroupTaxaRAV, editor.LayoutSeparatorItem,
                               editor.LayoutGroupDescontoTaxaRAV})
                EXPECT_FALSE(w->isVisibleTo(&editor)) << w->objectName().toStdString();
            // These two stay visible, which shows that the rows above are hidden one by one and
            // not because the whole editor is.
            EXPECT_TRUE(editor.LinhaTaxas->isVisibleTo(&editor));
            EXPECT_TRUE(editor.LayoutItemCentroCusto->isVisibleTo(&editor));
            e.ActionCancelarExecute();
        });
        f.EditarPassageiro();
    });
}

// A cancelled passenger is drawn grey (the focused row keeps its look); "Editar Cadastro" only for a
// passenger with a person.
TEST_F(ProdutoVendaPassageiros, CanceladoCinzaECadastroSoComPessoa)
{
    novaLinha("OU", true, ProdutoConsts::Outros);
    passageiro("Ana", "100");
    // The second passenger has a name for the ticket but no person. The flag is raised just for
    // this append and post and lowered before the line itself is posted.
    pax().PermitirPassageiroSemPessoa = true;
    pax().cds->Append();
    pax().NOME_EMISSAO->setAsString(u"SEM CADASTRO"_s);
    pax().DATA_CANCELAMENTO->setAsDate(QDate(2027, 4, 1));
    pax().cds->Post();
    pax().PermitirPassageiroSemPessoa = false;
    v().cdsVendasProdutos->Post();
    modal<TFormProdutoVendaOutros>([&](TFormProdutoVendaOutros& f) {
        QApplication::processEvents();
        TGridTableView& g = *f.GridViewPassageiros;
        TGridDataController& dc = *g.DataController();
        ASSERT_EQ(dc.RecordCount(), 2);
        // Calls the grid's style handler directly, without painting. A null result means the
        // handler chose no style and the row keeps its normal look.
        const auto estilo = [&](int registro) {
            const TGridStyle* s = nullptr;
            g.Styles.OnGetContentStyle(&g, TGridRowInfo{registro, registro, 0, -1}, nullptr, s);
            return s;
        };
        // The order of the two records is not assumed. If record 0 has no cancellation date the
        // cancelled one is 1, otherwise it is 0, and 1 - cancelado is the other row.
        const int cancelado = dc.Value(0, pax().DATA_CANCELAMENTO).isNull() ? 1 : 0;
        dc.SetFocusedRecordIndex(1 - cancelado);
        EXPECT_EQ(estilo(cancelado), &TDmRepositorioDx::Instance().cxStyleCinza);
        EXPECT_EQ(estilo(1 - cancelado), nullptr);
        EXPECT_TRUE(f.EditarCadastroVisivel());
        // With the focus moved to the cancelled row, the same handler must leave the grey out, and
        // the missing person hides "Editar Cadastro".
        dc.SetFocusedRecordIndex(cancelado);
        EXPECT_EQ(estilo(cancelado), nullptr) << "the focused row keeps its own look";
        EXPECT_FALSE(f.EditarCadastroVisivel());
    });
}

// ---- copies -----------------------------------------------------------------------------------------

TEST_F(ProdutoVendaPassageiros, CopiaHospedagemSemDocumentos)
{
    novaLinha("DH");
    const QString hotel = t->p("FORNECIMENTO_ID").AsString();
    t->p("DATA_FIM").setAsDate(QDate(2027, 5, 14));
    t->p("MOEDA_ORIGEM").setAsString(u"USD"_s);
    t->p("CAMBIO_OPERADORA").setAsString(u"5"_s);
    t->p("REGIME").setAsString(u"Café da manhã"_s);
    t->p("TIPO_ACOMODACAO").setAsString(u"Duplo"_s);
    // Each field gets its own name as text, such as "X-DOCUMENTO", so none of them is empty before
    // the copy and the check for empty fields below means something.
    for (const char* campo : {"DOCUMENTO", "ADICIONAL1", "ADICIONAL2", "NUMERO_EXTERNO", "NUMERO_CABINE"})
        t->p(campo).setAsString(u"X-"_s + QString::fromLatin1(campo));
    passageiro("Ana", "800");
    v().cdsVendasProdutos->Post();
    // The line is posted as a normal one first and cancelled in a second edit, so the copy starts
    // from a saved line whose status differs from that of a new one.
    v().cdsVendasProdutos->Edit();
    TDataSetHelper::DefinirValorSemEventos({&t->p("STATUS")}, VendaConsts::StatusProdutoCancelado);
    v().cdsVendasProdutos->Post();
    // Taken now, because after the copy the current record is the new line and t->p reads from
    // that one.
    const QString origem = t->p("VENDAS_PRODUTOS_ID").AsString();
    {
        // The copier raises PermitirPassageiroSemPessoa while it lives and puts it back when
        // destroyed. The braces end its life before the flag is read again.
        TCopiaProdutoVenda copia(v());
        EXPECT_TRUE(pax().PermitirPassageiroSemPessoa);
        copia.Copiar();
    }
    EXPECT_FALSE(pax().PermitirPassageiroSemPessoa);
    // The copy is left in insert, not posted, so the user can still fill it in or cancel it.
    EXPECT_EQ(v().cdsVendasProdutos->State(), TDataSetState::dsInsert);
    EXPECT_NE(t->p("VENDAS_PRODUTOS_ID").AsString(), origem);
    EXPECT_EQ(t->p("FORNECIMENTO_ID").AsString(), hotel);
    EXPECT_EQ(t->p("DATA_INICIO").AsDate(), QDate(2027, 5, 10));
    EXPECT_EQ(t->p("DATA_FIM").AsDate(), QDate(2027, 5, 14));
    EXPECT_EQ(t->p("MOEDA_ORIGEM").AsString(), u"USD"_s);
    EXPECT_EQ(t->p("REGIME").AsString(), u"Café da manhã"_s);
    EXPECT_EQ(t->p("TIPO_ACOMODACAO").AsString(), u"Duplo"_s);
    for (const char* campo : {"DOCUMENTO", "ADICIONAL1", "ADICIONAL2", "NUMERO_EXTERNO", "NUMERO_CABINE"})
        EXPECT_TRUE(t->p(campo).AsString().isEmpty()) << campo;
    // The status every new line starts with, not the cancelled one.
    EXPECT_EQ(t->p("STATUS").AsInteger(), VendaConsts::StatusProdutoAtivo);
}

// A copied air line gets its own passengers and segments: values and routes are kept, the persons
// and names are blank, and the rows of the first line stay where they were.
TEST_F(ProdutoVendaPassageiros, CopiaAereoComPassageirosETrechos)
{
    novaLinha("PA");
    t->p("DESTINO").setAsString(u"Internacional"_s);
    passageiro("Ana", "700");
    passageiro("Bruno", "650");
    // passageiro has just posted Bruno, so he is the current record and TAXA1 goes to him alone.
    // That gives the pairs 650/88 and 700/0 expected from the copy.
    pax().cds->Edit();
    pax().cds->FieldByName(u"TAXA1"_s).setAsCurrency(psC("88"));
    pax().cds->Post();
    trecho("GRU", "LIS", QDateTime(QDate(2027, 6, 3), QTime(22, 5)));
    trecho("LIS", "OPO", QDateTime(QDate(2027, 6, 10), QTime(8, 0)));
    trecho("OPO", "GRU", QDateTime(QDate(2027, 6, 17), QTime(9, 15)));
    v().cdsVendasProdutos->Post();
    const QString origem = t->p("VENDAS_PRODUTOS_ID").AsString();
    {
        TCopiaProdutoVenda copia(v());
        copia.Copiar();
    }
    const QString nova = t->p("VENDAS_PRODUTOS_ID").AsString();
    ASSERT_NE(nova, origem);
    EXPECT_TRUE(v().cdsVendasProdutos->FilterDetails());
    // linhasDe counts past the detail filter. The filter now follows the new line, so a plain
    // RecordCount would not see the rows of the first one.
    EXPECT_EQ(linhasDe(*pax().cds, origem), 2);
    EXPECT_EQ(linhasDe(*v().TrechoAereo()->cds, origem), 3);
    // The new line's rows are the ones in view.
    ASSERT_EQ(pax().cds->RecordCount(), 2);
    // Collected as text and sorted, since the order of the copied rows is not part of what is
    // checked. The routes below are handled in the same way.
    QStringList valores;
    TDataSetHelper::ForEach(*pax().cds, [&] {
        EXPECT_EQ(pax().VENDAS_PRODUTOS_ID->AsString(), nova);
        EXPECT_TRUE(pax().PESSOA_ID->AsString().isEmpty());
        EXPECT_TRUE(pax().PASSAGEIRO_NOME->AsString().isEmpty());
        EXPECT_TRUE(pax().NOME_EMISSAO->AsString().isEmpty());
        valores << pax().VALOR->AsString() + u'/' + pax().TAXA1->AsString();
    });
    valores.sort();
    EXPECT_EQ(valores.join(u' ').toStdString(), "650/88 700/0");
    TDmTrechoAereoClient& tr = *v().TrechoAereo();
    ASSERT_EQ(tr.cds->RecordCount(), 3);
    QStringList rotas;
    TDataSetHelper::ForEach(*tr.cds, [&] {
        rotas << tr.ORIGEM->AsString() + u'-' + tr.DESTINO->AsString() + u' ' + tr.SAIDA->AsDateTime().toString(Qt::ISODate);
    });
    rotas.sort();
    EXPECT_EQ(rotas.join(u' ').toStdString(),
              "GRU-LIS 2027-06-03T22:05:00 LIS-OPO 2027-06-10T08:00:00 OPO-GRU 2027-06-17T09:15:00");
}

// "OK && Criar Cópia" on a line without passengers: saved, then the copy with its hint and the
// document row focused. A line OK refuses makes no copy.
TEST_F(ProdutoVendaPassageiros, OkECriarCopiaPeloFormulario)
{
    // A product without passengers is created on the server under a unique name. The lookup was
    // loaded earlier, so it is closed and opened again to find the new product.
    const QString produto = valorDemo("INSERT INTO produto (nome, tipo, passageiros) VALUES (" +
                                      TSQLUtils::FormatarTexto(nomeUnico("Traslado")).toUtf8() + ", 'OU', '0') RETURNING id");
    TDmProduto* produtos = v().ProdutoLookup();
    produtos->cdsProduto->Close();
    produtos->OpenLookups();
    // Refused: no supplier.
    novaLinha("OU");
    t->p("PRODUTO_ID").setAsString(produto);
    t->p("PASSAGEIROS").setAsString(u"0"_s);
    t->p("FORNECIMENTO_ID").Clear();
    // The refused form is left open and modal cancels it, which removes the appended line; the
    // record count after it is 0.
    modal<TFormProdutoVendaSemPaxMan>([&](TFormProdutoVendaSemPaxMan& f) {
        EXPECT_FALSE(f.ActionCriarCopiaExecute());
        EXPECT_EQ(erros->erros.join(u'|').toStdString(), "\"Fornecedor\" é obrigatório.");
        EXPECT_TRUE(f.UltimaInformacao().isEmpty());
    });
    EXPECT_EQ(v().cdsVendasProdutos->RecordCount(), 0);

    // The collector keeps adding, so the refusal of the first part would otherwise show up in the
    // messages of the second.
    erros->erros.clear();
    novaLinha("OU");
    t->p("PRODUTO_ID").setAsString(produto);
    t->p("FORNECIMENTO_ID").setAsString(psFornecimento(produto, vendaSrvPessoa("Transportadora", "J")));
    t->p("PASSAGEIROS").setAsString(u"0"_s);
    t->p("DOCUMENTO").setAsString(u"TR-1"_s);
    QString primeira;
    const bool salvo = modal<TFormProdutoVendaSemPaxMan>([&](TFormProdutoVendaSemPaxMan& f) {
        primeira = t->p("VENDAS_PRODUTOS_ID").AsString();
        // The same form goes on after the copy: the first line is posted and the dataset stands in
        // insert on the second. The OK further down therefore saves "TR-2", and two records are
        // expected.
        ASSERT_TRUE(f.ActionCriarCopiaExecute()) << erros->erros.join(u'|').toStdString();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.UltimaInformacao().toStdString(),
                  "Produto gravado e cópia criada.\r\nEste cadastro é uma cópia do produto anterior.\r\n"
                  "Alguns dados como documentos não foram copiados.");
        EXPECT_EQ(f.cxDBVerticalGridProduto->FocusedRow(), f.EditDocumento);
        EXPECT_EQ(v().cdsVendasProdutos->State(), TDataSetState::dsInsert);
        EXPECT_NE(t->p("VENDAS_PRODUTOS_ID").AsString(), primeira);
        EXPECT_TRUE(t->p("DOCUMENTO").AsString().isEmpty());
        t->p("DOCUMENTO").setAsString(u"TR-2"_s);
        f.ActionOk()->trigger();
    });
    EXPECT_TRUE(salvo) << erros->erros.join(u'|').toStdString();
    EXPECT_EQ(v().cdsVendasProdutos->RecordCount(), 2);
    // Cancelled after the copy: the copy goes, the line saved before it stays.
    v().cdsVendasProdutos->Edit();
    // No OK this time, so modal cancels the form. By then ActionCriarCopiaExecute has posted the
    // edited line, and the cancel reaches just the copy; the count stays at 2.
    EXPECT_FALSE(modal<TFormProdutoVendaSemPaxMan>([&](TFormProdutoVendaSemPaxMan& f) {
        ASSERT_TRUE(f.ActionCriarCopiaExecute()) << erros->erros.join(u'|').toStdString();
        EXPECT_EQ(v().cdsVendasProdutos->State(), TDataSetState::dsInsert);
    }));
    EXPECT_EQ(v().cdsVendasProdutos->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(v().cdsVendasProdutos->RecordCount(), 2);
    QStringList documentos;
    TDataSetHelper::ForEach(*v().cdsVendasProdutos, [&] { documentos << t->p("DOCUMENTO").AsString(); });
    documentos.sort();
    EXPECT_EQ(documentos.join(u' ').toStdString(), "TR-1 TR-2");
    // The text for a product with passengers names them as well. The sentence compared is 62
    // characters long, so the rest of the message is not looked at.
    EXPECT_EQ(TFormBaseProdutoVendaMan::MensagemCopia(true).right(62).toStdString(),
              "Alguns dados como passageiros e documentos não foram copiados.");
}

// ---- against the local server ----------------------------------------------------------------------

// An air line with two passengers and two segments and a lodging line, entered through their forms,
// saved with the sale and read back equal.
TEST_F(ProdutoVendaPassageiros, LinhasPelosFormulariosGravadasERelidas)
{
    novaLinha("PA");
    // Without a typed date, the start date found on the server at the end can come from nowhere
    // but the first segment.
    t->p("DATA_INICIO").Clear();
    ASSERT_TRUE(modal<TFormProdutoVendaAereoAgencia>([&](TFormProdutoVendaAereoAgencia& f) {
        QApplication::processEvents();
        t->p("DESTINO").setAsString(u"Internacional"_s);
        t->p("DOCUMENTO").setAsString(nomeUnico("LOC"));
        // Each round arms the callback again before it opens the segment editor. Arrival is ten
        // hours after departure, so the first flight leaves on 3 June at 22:05 and lands on 4 June
        // at 08:05.
        for (const auto& [origem, destino, saida] : {std::tuple{"GRU", "LIS", QDateTime(QDate(2027, 6, 3), QTime(22, 5))},
                                                     std::tuple{"LIS", "GRU", QDateTime(QDate(2027, 6, 17), QTime(9, 15))}}) {
            AoAbrirEditor([&](TFormBaseEditDx& e) {
                TDmTrechoAereoClient& tr = *v().TrechoAereo();
                tr.ORIGEM->setAsString(QString::fromLatin1(origem));
                tr.DESTINO->setAsString(QString::fromLatin1(destino));
                tr.SAIDA->setAsDateTime(saida);
                tr.CHEGADA->setAsDateTime(saida.addSecs(10 * 3600));
                tr.CODIGO_CIA_AEREA->setAsString(u"AD"_s);
                tr.VOO_NUMERO->setAsInteger(8700);
                e.ActionOk()->trigger();
            });
            EXPECT_TRUE(f.ActionAdicionarTrechoExecute()) << erros->erros.join(u'|').toStdString();
        }
        // The callback fills the record that AdicionarPassageiro has opened, and its OK makes the
        // call return true.
        for (const auto& [nome, valor] : {std::pair{"Ana", "700"}, std::pair{"Bruno", "650"}}) {
            AoAbrirEditor([&](TFormBaseEditDx& e) {
                pax().VALOR->setAsCurrency(psC(valor));
                pax().TAXA1->setAsCurrency(psC("88"));
                e.ActionOk()->trigger();
            });
            EXPECT_TRUE(f.AdicionarPassageiro(vendaSrvPessoa(nome))) << erros->erros.join(u'|').toStdString();
        }
        f.ActionOk()->trigger();
    })) << erros->erros.join(u'|').toStdString();
    // Appended once the air form has closed with OK. The ASSERT before it stops the test if that
    // line was not saved.
    novaLinha("DH");
    ASSERT_TRUE(modal<TFormProdutoVendaHospedagem>([&](TFormProdutoVendaHospedagem& f) {
        QApplication::processEvents();
        t->p("DATA_FIM").setAsDate(QDate(2027, 5, 13));
        t->p("DESTINO").setAsString(u"Nacional"_s);
        t->p("REGIME").setAsString(u"Café da manhã"_s);
        t->p("DOCUMENTO").setAsString(nomeUnico("RES"));
        AoAbrirEditor([&](TFormBaseEditDx& e) {
            pax().VALOR->setAsCurrency(psC("1200"));
            e.ActionOk()->trigger();
        });
        EXPECT_TRUE(f.AdicionarPassageiro(vendaSrvPessoa("Carla")));
        f.ActionOk()->trigger();
    })) << erros->erros.join(u'|').toStdString();
    // Up to here the lines, passengers and segments are held in memory; this call sends them to
    // the server.
    ASSERT_EQ(v().ApplyUpdates(), 0);
    // A second sale object reads the sale by its id, so the comparison is with stored data and not
    // with what the first object still holds.
    TVendaTeste lido;
    ASSERT_TRUE(lido.v().AbrirVenda(v().ID->AsString()));
    vendaSrvCompararVenda(v(), lido.v());
    // Two passengers of the air line and one of the lodging line make 3. The two segments belong
    // to the air line alone.
    EXPECT_EQ(valorDemo("SELECT count(*) FROM vendas_produtos_passageiros p JOIN vendas_produtos vp USING (vendas_produtos_id) "
                        "WHERE vp.vendas_id = '" + v().ID->AsString().toUtf8() + "'").toStdString(), "3");
    EXPECT_EQ(valorDemo("SELECT count(*) FROM trecho_aereo t JOIN vendas_produtos vp USING (vendas_produtos_id) "
                        "WHERE vp.vendas_id = '" + v().ID->AsString().toUtf8() + "'").toStdString(), "2");
    EXPECT_EQ(valorDemo("SELECT to_char(data_inicio, 'YYYY-MM-DD') FROM vendas_produtos WHERE vendas_id = '" +
                        v().ID->AsString().toUtf8() + "' AND tipo = 'PA'").toStdString(), "2027-06-03");
}

} // namespace
