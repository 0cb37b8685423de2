// A clerk's first day through the real main window, with keyboard and mouse: a new person, edited
// at once; a new sale with an air ticket (segment and passenger), against the local server.
#include "ProgramaTeste.h"

#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/VerticalGrid.h"
#include "forms/ui/VerticalGridRow.h"
#include "platform/Field.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "registers/ui/PessoaConZinvo.h"
#include "registers/ui/PessoaMan.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/TrechoAereoDataClient.h"
#include "sales/ui/FormBaseVendaCon.h"
#include "sales/ui/FormBasePassageiroMan.h"
#include "sales/ui/FormProdutoVendaAereo.h"
#include "sales/ui/FormTrechoMan.h"
#include "sales/ui/FormVendaMan.h"
#include "support/Aguardar.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <iostream>

using namespace Qt::StringLiterals;

namespace {

// Types a name into a person picker and takes the first person the search offers.
bool jornadaEscolherPessoa(TFrameSelecaoCliente* frame, const QString& nome)
{
    TDisplayEmptyLookupComboBox* combo = frame->Combo();
    Digitar(combo, nome);
    // The search runs after a pause in the typing and opens the list with what it found.
    if (!Aguardar([combo] { return combo->view()->isVisible() && combo->count() > 0; }, 8000)) {
        std::cerr << "no list for " << nome.toStdString() << ": " << combo->currentText().toStdString() << std::endl;
        return false;
    }
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    return true;
}

// Opens a drop-down with F4, finds the entry by its first letters and takes it with Enter.
void jornadaEscolherNaLista(QComboBox* combo, const QString& texto)
{
    Digitar(combo, QString());
    QTest::keyClick(combo, Qt::Key_F4);
    Aguardar([combo] { return combo->view()->isVisible(); }, 3000);
    QTest::keyClicks(combo->view(), texto);
    QTest::keyClick(combo->view(), Qt::Key_Return);
}

// Clicks the value of a row of a property grid and picks from the drop-down it opens.
bool jornadaEscolherNaGrade(TVerticalGrid* grade, TVerticalGridRow* linha, const QString& texto)
{
    Digitar(grade, QString());
    const QRect r = grade->RowRect(linha);
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, QPoint(grade->OptionsView.RowHeaderWidth + 30, r.center().y()));
    QComboBox* combo = nullptr;
    for (QComboBox* c : grade->viewport()->findChildren<QComboBox*>())
        if (c->isVisible())
            combo = c;
    if (!combo)
        return false;
    jornadaEscolherNaLista(combo, texto);
    return true;
}

QString jornadaCpfValido()
{
    // A CPF with its two check digits, new on each run.
    QString base = QString::number(100000000 + QDateTime::currentMSecsSinceEpoch() % 800000000);
    for (int n = 0; n < 2; ++n) {
        int soma = 0;
        for (int i = 0; i < base.size(); ++i)
            soma += base[i].digitValue() * (base.size() + 1 - i);
        const int resto = soma % 11;
        base += QString::number(resto < 2 ? 0 : 11 - resto);
    }
    return base;
}

} // namespace

TEST(Jornada, BalconistaPessoaEVendaAerea)
{
    if (!PgTestCluster::instance().available())
        GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
    TProgramaTeste programa;
    const QString sufixo = QString::number(QDateTime::currentMSecsSinceEpoch() % 1000000);
    const QString nome = u"Clara Balcao %1"_s.arg(sufixo);
    const QString cpf = jornadaCpfValido();

    // A new person, saved with OK.
    programa.Roteiro.Esperar<TFormPessoaMan>([&](TFormPessoaMan* f) {
        Digitar(f->EditNome, nome);
        Digitar(f->EditCPF, cpf);
        // The demonstration's register asks for a category.
        if (auto* categoria = f->findChild<QWidget*>(u"Edit118"_s)) {
            Digitar(categoria, u"Comum"_s);
        }
        programa.Ok(f, "new person");
    });
    // The same row edited at once: the list holds what the server assigned.
    programa.Roteiro.Esperar<TFormPessoaMan>([&](TFormPessoaMan* f) {
        Digitar(f->EditEmail, u"clara%1@exemplo.com.br"_s.arg(sufixo));
        programa.Ok(f, "edited person");
    });

    // The sale: payer, an air ticket with one segment and one passenger, OK.
    int trechos = -1, passageiros = -1;
    programa.Roteiro.Esperar<TFormVendaMan>([&](TFormVendaMan* f) {
        auto* pagante = f->findChild<TFrameSelecaoCliente*>(u"FramePagante"_s);
        if (!pagante || !jornadaEscolherPessoa(pagante, nome)) {
            ADD_FAILURE() << "payer not chosen";
            f->ButtonCancelar()->click();
            return;
        }
        Digitar(f->findChild<QComboBox*>(u"ComboVendedor"_s), u"Lucia"_s);
        auto* produto = f->findChild<TLookupComboBox*>(u"ComboProduto"_s);
        jornadaEscolherNaLista(produto, u"Passagem"_s);
        // The line editor is modal: the script's next steps ran in it.
        programa.Ok(f, "sale");
    });
    programa.Roteiro.Esperar<TFormProdutoVendaAereo>([&](TFormProdutoVendaAereo* f) {
        std::cerr << "air editor" << std::endl;
        QTest::mouseClick(f->findChild<QPushButton*>(u"ButtonAdicionarTrecho"_s), Qt::LeftButton);
        std::cerr << "segment done" << std::endl;
        trechos = f->Venda()->TrechoAereo()->cds->Active() ? f->Venda()->TrechoAereo()->cds->RecordCount() : -1;
        EXPECT_TRUE(jornadaEscolherNaGrade(f->cxDBVerticalGridProduto, f->ComboFornecedor, u"Azul"_s));
        EXPECT_TRUE(jornadaEscolherNaGrade(f->cxDBVerticalGridProduto, f->ComboDestinoAereo, u"Nacional"_s));
        auto* passageiro = f->findChild<TFrameSelecaoCliente*>(u"FrameSelecaoPassageiro"_s);
        ASSERT_NE(passageiro, nullptr);
        jornadaEscolherPessoa(passageiro, nome);
        passageiros = f->Passageiros()->cds->Active() ? f->Passageiros()->cds->RecordCount() : -1;
        programa.Ok(f, "air line");
    });
    programa.Roteiro.Esperar<TFormTrechoMan>([&](TFormTrechoMan* f) {
        Digitar(f->EditCiaAerea, u"ACL"_s);
        Digitar(f->EditVoo, u"1234"_s);
        jornadaEscolherNaLista(f->ComboOrigem, u"GRU"_s);
        Digitar(f->EditDataSaida, u"10012027"_s);
        jornadaEscolherNaLista(f->ComboDestino, u"FLN"_s);
        Digitar(f->EditDataChegada, u"10012027"_s);
        programa.Ok(f, "segment");
    });
    programa.Roteiro.Esperar<TFormBasePassageiroMan>([&](TFormBasePassageiroMan* f) {
        programa.Ok(f, "passenger");
    });

    const int r = programa.Executar([&](TFormMain& janela) {
        QAction* pessoas = AcaoDoMenu(janela, u"&Cadastros"_s, u"&Pessoas"_s);
        ASSERT_NE(pessoas, nullptr);
        pessoas->trigger();
        auto* lista = TelaAberta<TFormPessoaConZinvo>(janela);
        ASSERT_NE(lista, nullptr);
        Aguardar([lista] { return lista->DataSet()->Active(); }, 15000);
        lista->ActionNovo->trigger();
        EXPECT_TRUE(Aguardar([lista] { return lista->ActionEditar->isEnabled(); }, 3000));
        lista->ActionEditar->trigger();

        QAction* vendas = AcaoDoMenu(janela, u"&Cadastros"_s, u"&Vendas"_s);
        ASSERT_NE(vendas, nullptr);
        vendas->trigger();
        auto* listaVendas = TelaAberta<TFormBaseVendaCon>(janela);
        ASSERT_NE(listaVendas, nullptr);
        // The clerk waits for the list to show its sales.
        EXPECT_TRUE(Aguardar([listaVendas] { return listaVendas->DataSet()->Active(); }, 15000));
        listaVendas->ActionNovo->trigger();
    });
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(programa.Roteiro.Terminado());
    EXPECT_EQ(programa.Roteiro.Inesperadas, 0) << programa.Roteiro.ClassesInesperadas.join(u", "_s).toStdString();
    EXPECT_EQ(programa.ErrosInesperados, 0) << programa.ErrosMostrados().join(u" / "_s).toStdString();
    EXPECT_EQ(trechos, 1);
    EXPECT_EQ(passageiros, 1);
    EXPECT_EQ(ValorPrograma("SELECT email FROM pessoa WHERE nome = " + TSQLUtils::FormatarTexto(nome).toUtf8()),
              u"clara%1@exemplo.com.br"_s.arg(sufixo));
    EXPECT_EQ(ValorPrograma("SELECT count(*) FROM vendas_produtos_passageiros vpp JOIN pessoa p ON p.pessoa_id = "
                            "vpp.pessoa_id WHERE p.nome = " + TSQLUtils::FormatarTexto(nome).toUtf8()),
              u"1"_s);
}
