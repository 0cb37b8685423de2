// Stored cards on screen against the local server: the card editor (expiry saved as the month's
// last day, a past year on top, expired mark and deletion, the security code only for a print),
// the person's card list, the stored-card combo over an account movement and the agency-card
// frame's checks.
#include "PagamentosTelaTeste.h"

#include "data/QueryDataSet.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/DmRepositorioDx.h"
#include "payments/ui/CartaoCreditoDXUtils.h"
#include "payments/ui/CartaoCreditoSelecaoContaMovimento.h"
#include "payments/ui/ConfiguradorComboBoxCartaoCredito.h"
#include "payments/ui/FormCartaoCreditoMan.h"
#include "payments/ui/FrameCartaoCredito.h"
#include "payments/ui/FramePagamentoCartaoAgencia.h"
#include "platform/Field.h"
#include "registers/CartaoCreditoDataClient.h"
#include "sales/FormatadorNumeroCartaoCredito.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;
using namespace pagamentosdemo;

namespace {

// Drives the stored-card screens as a user would and then looks at three places: the widgets, the
// fields behind them and the rows on the server. An editor blocks its caller while open, so each
// test first hands AoAbrirEditor a callback and then makes the call that opens the form; the
// callback fills, checks and confirms it from inside. Refusals are read from the fixture's erros
// and controles lists, which run in step, and notices from mensagens. The combo and frame tests
// put TMovimentoCartao underneath, an unposted account movement whose card fields must follow the
// choice made on screen.
class CartoesCredito : public TPagamentosTelaTest
{
protected:
    // GoogleTest builds a new fixture object for each test, so every test begins with its own data
    // module. As a member of the derived class it is destroyed after the test body's locals and
    // before the base fixture.
    std::unique_ptr<TDmCartaoCredito> cartoes{TCustomDM::Criar<TDmCartaoCredito>()};

    // Fills the open card editor and confirms it.
    static void preencher(TFormBaseEditDx& e, const QString& numero, const QString& mes, const QString& ano)
    {
        // The cast is unchecked, so the callback may be registered only ahead of a call that opens
        // this very form.
        auto& f = static_cast<TFormCartaoCreditoMan&>(e);
        f.EditNumero()->setText(numero);
        // QLineEdit emits textEdited for typing but not for setText, so the signal is emitted by
        // hand to reach whatever listens to the user's keystrokes.
        f.EditNumero()->textEdited(numero);
        f.EditNome()->setText(u"TITULAR TESTE"_s);
        f.EditNome()->textEdited(u"TITULAR TESTE"_s);
        f.ComboOperadora()->setCurrentText(u"Visa"_s);
        // findText gives -1 for a text that is not listed, and that index clears the choice. A
        // wrong month or year in a test therefore shows up as a refused confirmation, not as some
        // other date.
        f.ComboMes()->setCurrentIndex(f.ComboMes()->findText(mes));
        f.ComboAno()->setCurrentIndex(f.ComboAno()->findText(ano));
        f.ActionOkExecute();
    }
};

TEST_F(CartoesCredito, ListasDeMesAnoEParcelas)
{
    // One combo takes all three lists in turn. The counts 12, 20 and 12 show that each fill
    // replaces the items before it; appending would give 32 after the second.
    QComboBox combo;
    TCartaoCreditoDXUtils::PreencherComboMesVencimento(&combo);
    ASSERT_EQ(combo.count(), 12);
    EXPECT_EQ(combo.itemText(0), u"01"_s);
    EXPECT_EQ(combo.itemText(11), u"12"_s);
    // The reference date is passed in, which keeps the result independent of the clock: twenty
    // years counted from 2026 inclusive end at 2026 + 19 = 2045.
    TCartaoCreditoDXUtils::PreencherComboAnoVencimento(&combo, QDate(2026, 12, 18));
    ASSERT_EQ(combo.count(), 20);
    EXPECT_EQ(combo.itemText(0), u"2026"_s);
    EXPECT_EQ(combo.itemText(19), u"2045"_s);
    TCartaoCreditoDXUtils::PreencherComboParcelas(&combo, 12);
    EXPECT_EQ(combo.count(), 12);
    EXPECT_EQ(combo.itemText(2), u"03"_s);
    QStringList formatos;
    TCartaoPassagemIntegracao::Instance().PreencherLista(formatos);
    EXPECT_EQ(formatos, (QStringList{u"CPB"_s, u"CTA"_s, u"EBTA"_s, u"Cielo"_s}));
    // A second registration under a known name throws instead of replacing the first. Lookup is
    // just as strict: "cta" does not find "CTA" and throws rather than returning null.
    EXPECT_THROW(TCartaoPassagemIntegracao::Instance().Registrar(std::make_unique<TCartaoPassagem>(u"CTA"_s)), Exception);
    EXPECT_THROW(TCartaoPassagemIntegracao::Instance().Obter(u"cta"_s), Exception);
}

TEST_F(CartoesCredito, ValidadeGravadaNoUltimoDiaDoMes)
{
    // February is the month whose last day varies. 2028 is a leap year and must give the 29th,
    // 2027 the 28th, so a fixed day number could not pass both rounds.
    const struct
    {
        const char* Ano;
        QDate Esperada;
    } casos[] = {{"2028", QDate(2028, 2, 29)}, {"2027", QDate(2027, 2, 28)}};
    for (const auto& c : casos) {
        // A new person in each round leaves a single card for the query below to find; with a
        // shared one the second round would also read the first round's row.
        const QString pessoa = novaPessoa();
        cartoes->AbrirTodosCartoesPessoa(pessoa);
        AoAbrirEditor([&](TFormBaseEditDx& e) { preencher(e, u"4111111111111111"_s, u"02"_s, QString::fromLatin1(c.Ano)); });
        EXPECT_TRUE(TFormBaseEditDx::Novo<TFormCartaoCreditoMan>(cartoes->cdsCartaoCredito, true)) << erros.join(u'\n').toStdString();
        EXPECT_EQ(valorDemo("SELECT validade::text FROM cartao_credito WHERE pessoa_id = '" + pessoa.toUtf8() + "'"),
                  c.Esperada.toString(Qt::ISODate));
    }
    // Checked after the loop because the list gathers the notices of both rounds.
    EXPECT_TRUE(mensagens.isEmpty()) << "a new card is not told about sales";
}

TEST_F(CartoesCredito, SemMesOuAnoRecusadoNoCombo)
{
    cartoes->AbrirTodosCartoesPessoa(novaPessoa());
    // Takes a copy of the errors while the editor is still open, so the final comparison covers
    // exactly the two confirmations made in the callback.
    QStringList vistos;
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        auto& f = static_cast<TFormCartaoCreditoMan&>(e);
        f.EditNumero()->setText(u"4111111111111111"_s);
        f.EditNumero()->textEdited(u"4111111111111111"_s);
        f.EditNome()->setText(u"X"_s);
        f.EditNome()->textEdited(u"X"_s);
        f.ComboOperadora()->setCurrentText(u"Elo"_s);
        f.ActionOkExecute();
        // QList::value returns null for a missing entry, so if the form refused nothing this check
        // fails cleanly instead of reading past the end.
        EXPECT_EQ(controles.value(0), f.ComboMes());
        // With a month chosen, the next confirmation gets as far as the year. The checks thus run
        // month first and stop at the first failure, which is why two attempts leave exactly two
        // messages.
        f.ComboMes()->setCurrentIndex(4);
        f.ActionOkExecute();
        EXPECT_EQ(controles.value(1), f.ComboAno());
        EXPECT_TRUE(f.isVisible()) << "the editor stays open";
        EXPECT_EQ(f.EditNumero()->text(), u"4111111111111111"_s) << "nothing typed is lost";
        vistos = erros;
    });
    // The callback ends without cancelling and neither confirmation was accepted, so the call
    // reports that no card was added.
    EXPECT_FALSE(TFormBaseEditDx::Novo<TFormCartaoCreditoMan>(cartoes->cdsCartaoCredito, true));
    EXPECT_EQ(vistos, (QStringList{TFormCartaoCreditoMan::MensagemMes, TFormCartaoCreditoMan::MensagemAno}));
}

TEST_F(CartoesCredito, CartaoVencidoMostraAnoPassadoNoTopoEPodeSerExcluido)
{
    cartoes->AbrirTodosCartoesPessoa(Marcos());
    // The editor works on the dataset's current record, so the cursor has to stand on the wanted
    // card first. The assertion stops the test before it could judge another card.
    ASSERT_TRUE(cartoes->cdsCartaoCredito->LocateRecordByPk(CartaoMaster()));
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        auto& f = static_cast<TFormCartaoCreditoMan&>(e);
        // A combo can select only what it lists, so the stored year 2019 has to be among the
        // items; without it an expired card would open with no year chosen.
        EXPECT_EQ(f.ComboAno()->itemText(0), u"2019"_s);
        EXPECT_EQ(f.ComboAno()->currentText(), u"2019"_s);
        EXPECT_EQ(f.ComboMes()->currentText(), u"08"_s);
        EXPECT_TRUE(f.LabelVencido()->isVisible());
        EXPECT_TRUE(f.ButtonExcluir()->isVisible());
        EXPECT_FALSE(f.EditCodigoSeguranca()->isVisible()) << "no code is kept with a stored card";
        EXPECT_TRUE(f.LabelAvisoCodigoSeguranca()->isVisible());
    });
    TFormBaseEditDx::Editar<TFormCartaoCreditoMan>(cartoes->cdsCartaoCredito, false);

    ASSERT_TRUE(cartoes->cdsCartaoCredito->LocateRecordByPk(CartaoVisa()));
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        auto& f = static_cast<TFormCartaoCreditoMan&>(e);
        // The list of a card that is still valid begins at the current year, with no extra entry
        // above it, so the expected text is taken from the clock.
        EXPECT_EQ(f.ComboAno()->itemText(0), QString::number(QDate::currentDate().year()));
        EXPECT_EQ(f.ComboAno()->currentText(), u"2028"_s);
        EXPECT_EQ(f.ComboCartaoPassagem()->currentText(), u"CTA"_s);
        EXPECT_FALSE(f.LabelVencido()->isVisible());
        EXPECT_FALSE(f.ButtonExcluir()->isVisible()) << "a current card is not deleted here";
    });
    TFormBaseEditDx::Editar<TFormCartaoCreditoMan>(cartoes->cdsCartaoCredito, false);
}

TEST_F(CartoesCredito, AlterarCartaoAvisaQueVendasNaoMudamEExcluirVencidoApaga)
{
    const QString pessoa = novaPessoa();
    // Written straight to the server, because the test needs an expired card with known values
    // before any editor is involved.
    gravarCartao(pessoa, u"4000000000000002"_s, u"Visa"_s, QDate(2020, 5, 31));
    cartoes->AbrirTodosCartoesPessoa(pessoa);
    ASSERT_EQ(cartoes->cdsCartaoCredito->RecordCount(), 1);
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        auto& f = static_cast<TFormCartaoCreditoMan&>(e);
        f.EditNome()->setText(u"NOVO NOME"_s);
        f.EditNome()->textEdited(u"NOVO NOME"_s);
        // Only the year is changed. The month stays May as stored, and the saved date becomes
        // 2030-05-31.
        f.ComboAno()->setCurrentIndex(f.ComboAno()->findText(u"2030"_s));
        f.ActionOkExecute();
    });
    EXPECT_TRUE(TFormBaseEditDx::Editar<TFormCartaoCreditoMan>(cartoes->cdsCartaoCredito, true));
    // Comparing the whole list also proves that the notice is given once and that nothing else is
    // said.
    EXPECT_EQ(mensagens, QStringList{TFormCartaoCreditoMan::MensagemVendasNaoAlteradas});
    EXPECT_EQ(valorDemo("SELECT nome || ' ' || validade FROM cartao_credito WHERE pessoa_id = '" + pessoa.toUtf8() + "'"),
              u"NOVO NOME 2030-05-31"_s);

    // Expired again, it may go.
    executarDemo("UPDATE cartao_credito SET validade = '2020-05-31' WHERE pessoa_id = '" + pessoa.toUtf8() + "'");
    // The open dataset still holds 2030 from the save, and the direct UPDATE goes past it. Without
    // reading the cards again the editor would treat the card as current and hide the delete
    // button.
    cartoes->AbrirTodosCartoesPessoa(pessoa);
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        // A failed ASSERT inside a lambda leaves just the lambda, so the deletion is skipped and
        // the checks after the editor still run.
        ASSERT_TRUE(e.ButtonExcluir()->isVisible());
        e.ActionExcluirExecute();
    });
    // A deletion made inside the editor is reported as true, the same as a save.
    EXPECT_TRUE(TFormBaseEditDx::Editar<TFormCartaoCreditoMan>(cartoes->cdsCartaoCredito, true));
    EXPECT_EQ(valorDemo("SELECT count(*) FROM cartao_credito WHERE pessoa_id = '" + pessoa.toUtf8() + "'"), u"0"_s);
}

TEST_F(CartoesCredito, CodigoDeSegurancaSoParaAutorizacaoDeDebito)
{
    // The flag sits on the data module, not on the form, so it is set before the editor opens; the
    // callback then merely observes its effect.
    cartoes->setImprimindoAutorizacaoDebito(true);
    cartoes->cdsCartaoCredito->OpenEmpty();
    AoAbrirEditor([&](TFormBaseEditDx& e) {
        auto& f = static_cast<TFormCartaoCreditoMan&>(e);
        EXPECT_TRUE(f.EditCodigoSeguranca()->isVisible());
        EXPECT_FALSE(f.LabelAvisoCodigoSeguranca()->isVisible());
        EXPECT_EQ(f.EditCodigoSeguranca()->maxLength(), 4);
    });
    TFormBaseEditDx::Novo<TFormCartaoCreditoMan>(cartoes->cdsCartaoCredito, false);
}

TEST_F(CartoesCredito, ListaDaPessoaMascaraNumeroEAcinzentaVencidos)
{
    cartoes->AbrirTodosCartoesPessoa(Marcos());
    TFrameCartaoCredito frame;
    // The frame works on the fixture's module through a plain pointer and does not take ownership.
    // Being a local, the frame is gone before the module is.
    frame.Cartao(cartoes.get());
    TGridTableView* v = frame.GridView;
    TGridDataController* dc = v->DataController();
    ASSERT_EQ(dc->RecordCount(), 2);
    TGridColumn* numero = v->GetColumnByFieldName(u"NUMERO"_s);
    TGridColumn* validade = v->GetColumnByFieldName(u"VALIDADE"_s);
    ASSERT_TRUE(numero && validade);
    // The order of the rows is not assumed. With exactly two records, both flags being set at the
    // end proves that each branch ran once.
    bool visa = false, master = false;
    for (int r = 0; r < dc->RecordCount(); ++r) {
        QString texto = dc->Value(r, cartoes->NUMERO).toString();
        const QString inteiro = texto;
        // The handler receives the text by reference and rewrites it, as the grid would have it do
        // when painting a cell. The copy in inteiro keeps the full number for comparison.
        numero->OnGetDisplayText(numero, r, texto);
        EXPECT_FALSE(texto.contains(inteiro)) << "never the whole number";
        // Passed in empty, so the month and year that come back must have been taken from the
        // record and not from the text supplied.
        QString mes;
        validade->OnGetDisplayText(validade, r, mes);
        // Null stands for the grid's ordinary look. The handler leaves it alone for a valid card
        // and points it at the shared grey style for an expired one, hence the comparison of
        // addresses below.
        const TGridStyle* estilo = nullptr;
        TGridRowInfo linha;
        linha.Index = r;
        linha.RecordIndex = r;
        v->Styles.OnGetContentStyle(v, linha, numero, estilo);
        if (dc->GetRecordId(r).toString() == CartaoVisa()) {
            visa = true;
            EXPECT_EQ(texto, TFormatadorNumeroCartaoCredito::FormatarOcultandoDigitos(u"Visa"_s, NumeroVisa));
            EXPECT_EQ(mes, u"02/2028"_s);
            EXPECT_EQ(estilo, nullptr);
        } else {
            master = true;
            EXPECT_EQ(mes, u"08/2019"_s);
            EXPECT_EQ(estilo, &TDmRepositorioDx::Instance().cxStyleCinza);
        }
    }
    EXPECT_TRUE(visa && master);
    EXPECT_TRUE(frame.ActionEditar->isEnabled());

    // Deleting asks first; No keeps the cards.
    respostaDialogo = mrCancel;
    frame.ActionExcluir->trigger();
    // An assertion and not an expectation, because the next line indexes the list and would read
    // past its end if nothing had been asked.
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens[0].contains(u"Confirma a exclusão deste(s) registro(s)?"_s));
    EXPECT_EQ(cartoes->cdsCartaoCredito->RecordCount(), 2);

    TFrameCartaoCredito vazio;
    std::unique_ptr<TDmCartaoCredito> nenhum(TCustomDM::Criar<TDmCartaoCredito>());
    nenhum->AbrirTodosCartoesPessoa(novaPessoa());
    vazio.Cartao(nenhum.get());
    EXPECT_FALSE(vazio.ActionEditar->isEnabled());
    EXPECT_FALSE(vazio.ActionExcluir->isEnabled());
    // With no row to stand on, the selected id is empty, so callers have to allow for that before
    // using it.
    EXPECT_TRUE(vazio.CartaoSelecionadoID().isEmpty());
}

// An account movement of a receivable of the demo payer, in insert state.
struct TMovimentoCartao
{
    // The entry is appended before its movements are opened, so the new movement has a master
    // record to belong to. Both are left in insert state and no test here posts them, which lets
    // the tests change card fields freely.
    explicit TMovimentoCartao(const QString& pessoa)
    {
        dm.reset(TCustomDM::Criar<TDmFinanceiro>());
        // Replaces the lookup of permitted companies with a fixed answer, so the module works for
        // one known company whatever the user's rights are.
        dm->EmpresasComPermissao = [](const QString&) { return QStringList{financedemo::EmpresaCentral}; };
        dm->setTipoLancamento(tlReceber);
        TDmFinanceiro& f = *dm;
        f.cdsFinanceiro->OpenEmpty();
        f.cdsFinanceiro->Append();
        f.PESSOA_ID->setAsString(pessoa);
        f.DESCRICAO->setAsString(u"Pagamento com cartão"_s);
        f.VENCIMENTO->setAsDate(QDate::currentDate());
        f.VALOR->setAsCurrency(Currency::fromUnits(300));
        f.cdsFinanceiro->FetchDetails({f.Movimentacoes()->cds});
        f.Movimentacoes()->cds->OpenEmpty();
        f.Movimentacoes()->cds->Append();
    }
    // Refers into the module held by dm, so it may be used only while this object lives.
    TDmFinanceiroContaMovimento& mov() { return *dm->Movimentacoes(); }
    std::unique_ptr<TDmFinanceiro> dm;
};

TEST_F(CartoesCredito, ComboListaCartoesAtuaisEPreencheMovimento)
{
    TMovimentoCartao m(Marcos());
    // Declared after the movement and therefore destroyed before it, since the card selection
    // attached to the combo keeps a pointer to that movement.
    QComboBox combo;
    auto* conf = new TConfiguradorComboBoxCartaoCredito(&combo, std::make_shared<TCartaoCreditoSelecaoContaMovimento>(&m.mov()),
                                                        u"Nenhum"_s);
    conf->ConfigurarCampos(m.mov().CARTAO_OPERADORA, m.mov().CARTAO_NUMERO, m.mov().CARTAO_PASSAGEM);
    // The list is read right after this call, so the fields and any card number already on the
    // movement must be in place by then.
    conf->SetPessoaID(Marcos());
    EXPECT_FALSE(conf->ModoVisualizacao());
    // Three entries: no card, a new card and the one valid card. The payer has two cards stored,
    // but the one that ran out in 08/2019 is left out.
    ASSERT_EQ(combo.count(), 3) << "the expired card is not offered";
    EXPECT_EQ(combo.itemText(0), u"Nenhum"_s);
    EXPECT_EQ(combo.itemText(1), TConfiguradorComboBoxCartaoCredito::TextoNovoCartao);
    EXPECT_TRUE(combo.itemText(2).startsWith(u"CTA: "_s)) << combo.itemText(2).toStdString();
    EXPECT_FALSE(combo.itemText(2).contains(NumeroVisa));
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_TRUE(conf->CartaoNaoSelecionado());

    // Changing the index is enough to fill the movement; there is no separate confirmation. The
    // last four digits, 9855, go to a field of their own beside the full number.
    combo.setCurrentIndex(2);
    EXPECT_EQ(m.mov().CARTAO_NUMERO->AsString(), NumeroVisa);
    EXPECT_EQ(m.mov().CARTAO_ULTIMOS_DIGITOS->AsString(), u"9855"_s);
    EXPECT_EQ(m.mov().CARTAO_PASSAGEM->AsString(), u"CTA"_s);
    EXPECT_EQ(m.mov().CARTAO_VALIDADE->AsDate(), QDate(2028, 2, 29));
    // Going back to the first entry has to empty the fields, otherwise the movement would keep the
    // card that was dropped.
    combo.setCurrentIndex(0);
    EXPECT_TRUE(m.mov().CARTAO_NUMERO->IsNull());
    EXPECT_TRUE(m.mov().CARTAO_ULTIMOS_DIGITOS->IsNull());
}

TEST_F(CartoesCredito, ComboEmModoVisualizacaoOfereceOutrosCartoes)
{
    TMovimentoCartao m(Marcos());
    // Filled in before the person is set, so the combo meets a movement that already has a card.
    // This is what starts it in view mode; in the previous test the number was empty and it did
    // not.
    m.mov().CARTAO_NUMERO->setAsString(u"4000000000009999"_s);
    m.mov().CARTAO_OPERADORA->setAsString(u"Visa"_s);
    QComboBox combo;
    auto* conf = new TConfiguradorComboBoxCartaoCredito(&combo, std::make_shared<TCartaoCreditoSelecaoContaMovimento>(&m.mov()),
                                                        QString());
    conf->ConfigurarCampos(m.mov().CARTAO_OPERADORA, m.mov().CARTAO_NUMERO, m.mov().CARTAO_PASSAGEM);
    conf->SetPessoaID(Marcos());
    EXPECT_TRUE(conf->ModoVisualizacao());
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentText(), TFormatadorNumeroCartaoCredito::FormatarOcultandoDigitos(u"Visa"_s, u"4000000000009999"_s)
                                       .prepend(u"Visa - "_s));
    EXPECT_EQ(combo.itemText(2), TConfiguradorComboBoxCartaoCredito::TextoSelecionarOutro);
    // This entry is a command rather than a card: choosing it rebuilds the list for a new choice
    // and leaves the movement's number as it was.
    combo.setCurrentIndex(2);
    EXPECT_FALSE(conf->ModoVisualizacao());
    ASSERT_EQ(combo.count(), 2) << "register a new one, or the payer's current card";
    EXPECT_TRUE(combo.itemText(1).contains(u"9855"_s));
    EXPECT_EQ(m.mov().CARTAO_NUMERO->AsString(), u"4000000000009999"_s) << "leaving view mode changes nothing";
}

TEST_F(CartoesCredito, CartaoCadastradoPeloComboEGravadoESelecionado)
{
    const QString pessoa = novaPessoa();
    TMovimentoCartao m(pessoa);
    QComboBox combo;
    auto* conf = new TConfiguradorComboBoxCartaoCredito(&combo, std::make_shared<TCartaoCreditoSelecaoContaMovimento>(&m.mov()),
                                                        u"Nenhum"_s);
    conf->SetPessoaID(pessoa);
    ASSERT_EQ(combo.count(), 2);
    // Must be registered before the index changes, because choosing the new-card entry opens the
    // editor inside that very call. The call returns once the editor has closed, so the row can be
    // queried straight away.
    AoAbrirEditor([&](TFormBaseEditDx& e) { preencher(e, u"5105105105105100"_s, u"11"_s, u"2030"_s); });
    combo.setCurrentIndex(conf->IndiceNovoCartao());
    EXPECT_EQ(valorDemo("SELECT count(*) FROM cartao_credito WHERE pessoa_id = '" + pessoa.toUtf8() + "'"), u"1"_s);
    // The list is filled again after the save: the two fixed entries and now the new card, which
    // takes index 2 and becomes the choice.
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentIndex(), 2);
    EXPECT_EQ(m.mov().CARTAO_NUMERO->AsString(), u"5105105105105100"_s);
    EXPECT_EQ(m.mov().CARTAO_ULTIMOS_DIGITOS->AsString(), u"5100"_s);

    // Cancelling the editor goes back to no card.
    AoAbrirEditor([](TFormBaseEditDx& e) { e.ActionCancelarExecute(); });
    // The index stands at 2 here, so this is a real change and the combo signals it; setting an
    // index that is already current would open nothing.
    combo.setCurrentIndex(conf->IndiceNovoCartao());
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM cartao_credito WHERE pessoa_id = '" + pessoa.toUtf8() + "'"), u"1"_s);
}

TEST_F(CartoesCredito, ComboSemTitularRecusaCadastro)
{
    TMovimentoCartao m(Marcos());
    QComboBox combo;
    auto* conf = new TConfiguradorComboBoxCartaoCredito(&combo, std::make_shared<TCartaoCreditoSelecaoContaMovimento>(&m.mov()),
                                                        u"Nenhum"_s);
    conf->SetPessoaID(QString());
    // No editor callback is registered, as the refusal has to come before any form is opened.
    combo.setCurrentIndex(conf->IndiceNovoCartao());
    EXPECT_EQ(erros, QStringList{TConfiguradorComboBoxCartaoCredito::MensagemSemTitular});
    EXPECT_EQ(controles.value(0), &combo);
    EXPECT_EQ(combo.currentIndex(), 0);
}

TEST_F(CartoesCredito, FrameCartaoAgenciaValidaEscolha)
{
    TMovimentoCartao m(Marcos());
    TFramePagamentoCartaoAgencia frame;
    // Names the movement's fields the frame may write to. No field is given for instalments, and
    // the frame answers by hiding that editor.
    TPagamentoCartaoConfig config;
    config.DataSet = m.mov().cds;
    config.CampoOperadora = m.mov().CARTAO_OPERADORA;
    config.CampoNumero = m.mov().CARTAO_NUMERO;
    config.CampoUltimosDigitos = m.mov().CARTAO_ULTIMOS_DIGITOS;
    config.CampoAutorizacao = m.mov().AUTORIZACAO_CARTAO;
    config.CampoCartaoPassagem = m.mov().CARTAO_PASSAGEM;
    config.PessoaID = Marcos();
    frame.Configurar(config, std::make_shared<TCartaoCreditoSelecaoContaMovimento>(&m.mov()));
    frame.show();
    EXPECT_FALSE(frame.SpinParcelas()->isVisible()) << "no instalments field given";
    // Turns the outcome of Validar into a value that can be compared: the message with the widget
    // it points to, or an empty pair when nothing was thrown.
    const auto recusa = [&]() -> std::pair<QString, QObject*> {
        try {
            frame.Validar();
        } catch (const EValidation& e) {
            return {e.message(), e.component()};
        }
        return {};
    };
    // The same message serves two situations, so the widget tells them apart: the radio button
    // while no way of paying is chosen, the combo once stored cards are chosen but no card is.
    EXPECT_EQ(recusa(), std::make_pair(TFramePagamentoCartaoAgencia::MensagemSelecione, static_cast<QObject*>(frame.RadioCadastro())));
    frame.RadioCadastro()->setChecked(true);
    EXPECT_TRUE(frame.ComboCartao()->isEnabled());
    EXPECT_EQ(recusa(), std::make_pair(TFramePagamentoCartaoAgencia::MensagemSelecione, static_cast<QObject*>(frame.ComboCartao())));
    // In this frame the stored card is at index 1, not 2 as in the combo test above; the number
    // checked below confirms it.
    frame.ComboCartao()->setCurrentIndex(1);
    EXPECT_EQ(recusa().first, QString());
    EXPECT_EQ(m.mov().CARTAO_NUMERO->AsString(), NumeroVisa);

    frame.RadioInformar()->setChecked(true);
    EXPECT_FALSE(frame.ComboCartao()->isEnabled());
    EXPECT_TRUE(m.mov().CARTAO_NUMERO->IsNull()) << "typed data replace the stored card";
    // The typed fields are checked one at a time, the operator before the last four digits, so
    // each correction brings up the next refusal.
    EXPECT_EQ(recusa(), std::make_pair(u"\"Operadora\" é obrigatório."_s, static_cast<QObject*>(frame.ComboOperadora())));
    frame.ComboOperadora()->setCurrentText(u"Elo"_s);
    EXPECT_EQ(recusa(), std::make_pair(u"\"4 últimos dígitos\" é obrigatório."_s, static_cast<QObject*>(frame.EditUltimosDigitos())));
    frame.EditUltimosDigitos()->setText(u"4321"_s);
    frame.EditUltimosDigitos()->textEdited(u"4321"_s);
    EXPECT_EQ(recusa().first, QString());
    EXPECT_EQ(m.mov().CARTAO_ULTIMOS_DIGITOS->AsString(), u"4321"_s);
    EXPECT_EQ(m.mov().CARTAO_OPERADORA->AsString(), u"Elo"_s);

    // A movement with a card number comes back with the stored card chosen.
    TFramePagamentoCartaoAgencia outro;
    // Set before Configurar, since the frame decides which radio button to check from what the
    // movement holds at that moment.
    m.mov().CARTAO_NUMERO->setAsString(NumeroVisa);
    outro.Configurar(config, std::make_shared<TCartaoCreditoSelecaoContaMovimento>(&m.mov()));
    EXPECT_TRUE(outro.RadioCadastro()->isChecked());
}

} // namespace
