// The Forma Turismo person screen offscreen: the period asked, the list sorted by name, the chosen
// passenger's id after OK, and no person found.
#include "FormsTestSupport.h"
#include "IntegracaoTeste.h"
#include "support/QtPrinters.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/PeriodoFrame.h"
#include "imports/DmBaseIntegracao.h"
#include "platform/DataSetTypes.h"
#include "platform/Field.h"
#include "suppliers/DmFormaIntegracaoPessoa.h"
#include "suppliers/FormaIntegracao.h"
#include "suppliers/ui/FormFormaIntegracaoPessoaCon.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Answers the agency's passengers from Resposta and records each period asked.
class TDmFormaPessoasTela : public TDmFormaIntegracaoPessoa
{
public:
    using TDmFormaIntegracaoPessoa::TDmFormaIntegracaoPessoa;
    QString Resposta;
    QList<std::pair<QDate, QDate>> Periodos;

protected:
    QString ObterJsonPassageirosAgencia(const QDateTime& Inicio, const QDateTime& Fim) override
    {
        Periodos.append({Inicio.date(), Fim.date()});
        return Resposta;
    }
};

class TelaFormaPessoa : public TImportacaoServidorTeste
{
protected:
    void SetUpImportacao() override
    {
        dm.reset(TCustomDM::Criar<TDmFormaPessoasTela>());
        tela.reset(TFormBaseCore::Criar<TFormFormaIntegracaoPessoaCon>());
        tela->DataModule = dm.get();
        tela->URIIntegracaoAjuda = TFormaIntegracao::URIAjuda;
    }
    void TearDown() override
    {
        tela.reset();
        dm.reset();
        TImportacaoServidorTeste::TearDown();
    }
    QString mensagemValidacao(const std::function<void()>& acao)
    {
        try {
            acao();
        } catch (const EValidation& e) {
            return e.message();
        }
        return QString();
    }
    std::unique_ptr<TDmFormaPessoasTela> dm;
    std::unique_ptr<TFormFormaIntegracaoPessoaCon> tela;
};

TEST_F(TelaFormaPessoa, PeriodoListaOrdenadaEPessoaEscolhida)
{
    tela->show();
    QApplication::processEvents();
    EXPECT_EQ(tela->Periodo()->DataInicio(), QDate::currentDate());
    EXPECT_EQ(tela->Periodo()->DataFim(), QDate::currentDate());
    EXPECT_TRUE(tela->LabelAjuda()->isVisible());
    // Nothing listed yet: OK is refused.
    EXPECT_EQ(mensagemValidacao([&] { tela->ValidarEntradas(); }), TFormFormaIntegracaoPessoaCon::MensagemSelecionePessoa);

    tela->Periodo()->SetDataInicio(QDate(2024, 5, 1));
    tela->Periodo()->SetDataFim(QDate(2024, 5, 31));
    dm->Resposta = uR"({"results":[{"IdPassageiro":"4411","Nome":"JOÃO","Sobrenome":"SILVA"},)"
                   uR"({"IdPassageiro":"4413","Nome":"ana","Sobrenome":"COSTA"},)"
                   uR"({"IdPassageiro":"4412","Nome":"Bruno","Sobrenome":"Reis"}],"error":""})"_s;
    tela->ActionPesquisarExecute();
    ASSERT_EQ(dm->Periodos.size(), 1);
    EXPECT_EQ(dm->Periodos[0], std::make_pair(QDate(2024, 5, 1), QDate(2024, 5, 31)));
    TGridDataController& dados = *tela->GridView()->DataController();
    ASSERT_EQ(dados.RowCount(), 3);
    QStringList nomes;
    for (int i = 0; i < dados.RowCount(); ++i)
        nomes << dados.Value(dados.Row(i).RecordIndex, dm->cdsPessoaVendaNome).toString();
    EXPECT_EQ(nomes, (QStringList{u"Ana Costa"_s, u"Bruno Reis"_s, u"João Silva"_s}));
    // The first row after the sort is the one chosen unless the user moves.
    EXPECT_EQ(mensagemValidacao([&] { tela->ValidarEntradas(); }), QString());
    tela->AoConfirmar();
    EXPECT_EQ(tela->PessoaID, u"4413"_s);
}

TEST_F(TelaFormaPessoa, NenhumaPessoaNoPeriodo)
{
    tela->show();
    QApplication::processEvents();
    dm->Resposta = uR"({"results":[],"error":""})"_s;
    bool avisou = false;
    AoAbrirModal([&avisou](QWidget* w) {
        avisou = true;
        w->close();
    });
    tela->ActionPesquisarExecute();
    EXPECT_TRUE(avisou);
    EXPECT_TRUE(tela->isVisible());
    EXPECT_EQ(mensagemValidacao([&] { tela->ValidarEntradas(); }), TFormFormaIntegracaoPessoaCon::MensagemSelecionePessoa);
}

// A refused key or token is told while searching; the screen stays open with what it listed.
TEST_F(TelaFormaPessoa, ChaveRecusadaNaPesquisa)
{
    tela->show();
    QApplication::processEvents();
    dm->Resposta = uR"({"results":[{"IdPassageiro":"4411","Nome":"ANA","Sobrenome":"COSTA"}],"error":""})"_s;
    tela->ButtonPesquisar()->click();
    dm->Resposta = uR"({"results":[],"error":"Chave ou Token Inválido"})"_s;
    TErrosTelaColetados erros;
    tela->ButtonPesquisar()->click();
    EXPECT_EQ(erros.erros, QStringList{u"Usuário/senha inválido"_s});
    EXPECT_TRUE(tela->isVisible());
    EXPECT_EQ(tela->GridView()->DataController()->RecordCount(), 1);
}

// The end edit cannot be set before the start, but the clerk can type it there: the search then
// refuses the period with the frame's message, on the end date, and asks the service nothing.
TEST_F(TelaFormaPessoa, PeriodoInvertidoDigitadoNaoPesquisa)
{
    // Typed as a clerk types them: day, month, year.
    const TLocaleBrasil brasil;
    tela.reset(TFormBaseCore::Criar<TFormFormaIntegracaoPessoaCon>());
    tela->DataModule = dm.get();
    tela->show();
    tela->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tela.get()));
    tela->Periodo()->SetDataInicio(QDate(2024, 5, 31));
    tela->Periodo()->SetDataFim(QDate(2024, 6, 30));
    tela->Periodo()->EditFim->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    for (const QChar c : u"01052024"_s)
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
    EXPECT_EQ(tela->Periodo()->DataFim(), QDate(2024, 5, 1));
    QStringList avisos;
    const TRespostaAutomaticaDialogo respostas([&](TDialogoMensagem& d) {
        avisos << d.LabelMensagem()->text();
        return mrOk;
    });
    TErrosTelaColetados erros;
    QTest::mouseClick(tela->ButtonPesquisar(), Qt::LeftButton);
    EXPECT_EQ(tela->Periodo()->DataFim(), QDate(2024, 5, 1));
    EXPECT_EQ(erros.erros, QStringList{u"Data fim precisa ser maior ou igual a data início."_s});
    EXPECT_TRUE(dm->Periodos.isEmpty());
    // Enter in the date searches: the same refusal.
    erros.erros.clear();
    tela->Periodo()->EditFim->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(erros.erros, QStringList{u"Data fim precisa ser maior ou igual a data início."_s});
    EXPECT_TRUE(dm->Periodos.isEmpty());
    EXPECT_TRUE(tela->isVisible());
    EXPECT_EQ(avisos, QStringList());
}

} // namespace
