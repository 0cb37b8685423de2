// A clerk's first day through the real main window, with keyboard and mouse: a new person, edited
// at once; a new sale with an air ticket (segment and passenger) paid in cash and by card in three
// instalments, closed and printed; a payable in two instalments, one settled; against the local server.
#include "ProgramaTeste.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/ui/FormFinanceiroCon.h"
#include "finance/ui/FormFinanceiroMan.h"
#include "finance/ui/FormLancamentoCategoriaMan.h"
#include "finance/ui/FormLiquidarLancamentos.h"
#include "finance/ui/FormParcelasAdicionais.h"
#include "finance/ui/FrameCategoriaSelecao.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/Grid.h"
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
#include "sales/ui/FormVendaManFinanceiro.h"
#include "payments/ui/FormVendaPagamento.h"
#include "payments/ui/FormVendaPagamentoFormas.h"
#include "payments/ui/FramePagamentoCartaoAgencia.h"
#include "reports/ui/FormPreviewRelatorio.h"
#include "sales/VendaConsts.h"
#include "sales/VendaFinanceiroClienteDataClient.h"
#include "support/Aguardar.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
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

// An empty drop-down takes the first entry it offers, by keyboard.
void jornadaPrimeiraDaLista(QComboBox* combo)
{
    if (combo->currentIndex() >= 0)
        return;
    Digitar(combo, QString());
    QTest::keyClick(combo, Qt::Key_F4);
    Aguardar([combo] { return combo->view()->isVisible(); }, 3000);
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
}

// Clicks the value of a row of a property grid and picks from the drop-down it opens.
bool jornadaEscolherNaGrade(TVerticalGrid* grade, TVerticalGridRow* linha, const QString& texto,
                            QStringList* oferecidos = nullptr)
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
    if (oferecidos)
        for (int i = 0; i < combo->count(); ++i)
            *oferecidos << combo->itemText(i);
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
    QStringList pagamentos, companhias;
    QString venda;
    bool fechada = false;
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
        // Cash for part of it, the rest on a card in three instalments; each form is modal.
        programa.Contexto = u"cash"_s;
        f->Financeiro()->Acao(TFormaPagamentoVenda::fpvDinheiro)->trigger();
        programa.Contexto = u"card"_s;
        f->Financeiro()->Acao(TFormaPagamentoVenda::fpvCartaoAgencia)->trigger();
        TDmVendaFinanceiroCliente& pagos = *f->Venda()->PagamentosCliente();
        TDataSetHelper::ForEach(*pagos.cds, [&] {
            if (!pagos.cancelado->AsBoolean())
                pagamentos << pagos.valor->AsString();
        });
        venda = f->Venda()->ID->AsString();
        programa.Contexto = u"closing"_s;
        if (auto* fechar = f->findChild<QPushButton*>(u"ButtonFecharVenda"_s); fechar && fechar->isVisible())
            QTest::mouseClick(fechar, Qt::LeftButton);
        fechada = f->Venda()->Fechada();
        // The sale's document (a voucher is for lodging, cars and packages, not air tickets).
        programa.Contexto = u"printing"_s;
        if (auto* imprimir = f->findChild<QToolButton*>(u"ButtonImprimir"_s))
            for (QAction* a : imprimir->menu()->actions())
                if (a->text() == u"Venda"_s)
                    a->trigger();
        programa.Contexto = QString();
        programa.Ok(f, "sale");
    });
    programa.Roteiro.Esperar<TFormProdutoVendaAereo>([&](TFormProdutoVendaAereo* f) {
        std::cerr << "air editor" << std::endl;
        QTest::mouseClick(f->findChild<QPushButton*>(u"ButtonAdicionarTrecho"_s), Qt::LeftButton);
        std::cerr << "segment done" << std::endl;
        trechos = f->Venda()->TrechoAereo()->cds->Active() ? f->Venda()->TrechoAereo()->cds->RecordCount() : -1;
        EXPECT_TRUE(jornadaEscolherNaGrade(f->cxDBVerticalGridProduto, f->ComboFornecedor, u"Azul"_s, &companhias));
        EXPECT_TRUE(jornadaEscolherNaGrade(f->cxDBVerticalGridProduto, f->ComboDestinoAereo, u"Nacional"_s));
        // Choosing in the line's grid tells nothing yet: the line is checked on OK.
        EXPECT_EQ(programa.Mensagens.Textos().join(u" / "_s), QString());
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
        Digitar(f->EditValor, u"1000"_s);
        programa.Ok(f, "passenger");
    });
    // Cash: 400 typed over the proposed value of the line, Enter confirms.
    programa.Roteiro.Esperar<TFormVendaPagamento>([&](TFormVendaPagamento* f) {
        DigitarNoFoco(f->GridProdutos(), u"400"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Enter reaches the form once the cell has taken the value.
        Aguardar([f] { return !f->isVisible(); }, 5000);
        if (f->isVisible())
            programa.Ok(f, "cash");
    });
    // The rest on a card told by hand: brand, last digits, authorization, three instalments.
    programa.Roteiro.Esperar<TFormVendaPagamentoCartaoCreditoAgencia>([&](TFormVendaPagamentoCartaoCreditoAgencia* f) {
        auto* cartao = f->findChild<TFramePagamentoCartaoAgencia*>();
        if (!cartao) {
            ADD_FAILURE() << "no card frame";
            f->ButtonCancelar()->click();
            return;
        }
        // The agency's account that receives the card: the first one the list offers.
        if (auto* conta = f->findChild<QComboBox*>(u"ComboConta"_s))
            jornadaPrimeiraDaLista(conta);
        QTest::mouseClick(cartao->RadioInformar(), Qt::LeftButton, {}, QPoint(5, 5));
        jornadaEscolherNaLista(cartao->ComboOperadora(), u"Visa"_s);
        Digitar(cartao->EditUltimosDigitos(), u"1111"_s);
        Digitar(cartao->EditAutorizacao(), u"A1B2C3"_s);
        QSpinBox* parcelas = cartao->SpinParcelas();
        Digitar(parcelas, QString());
        QTest::keyClick(parcelas, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(parcelas, u"3"_s);
        QTest::keyClick(parcelas, Qt::Key_Tab);
        programa.Ok(f, "card");
    });
    // The printed sale, kept as a PDF as the preview's export does.
    const QString pdf = QDir::temp().filePath(u"jornada-venda-%1.pdf"_s.arg(sufixo));
    programa.Roteiro.Esperar<TFormPreviewRelatorio>([&](TFormPreviewRelatorio* f) {
        f->ExportarPDF(pdf);
        f->reject();
    });

    // Then a payable of two instalments typed in the entry editor, the one due today settled from
    // the list.
    const QString descricao = u"Aluguel balcao %1"_s.arg(sufixo);
    programa.Roteiro.Esperar<TFormFinanceiroMan>([&](TFormFinanceiroMan* f) {
        if (!jornadaEscolherPessoa(f->FramePessoa, u"Juliana Campos"_s)) {
            ADD_FAILURE() << "person not chosen";
            f->ButtonCancelar()->click();
            return;
        }
        Digitar(f->EditDescricao, descricao);
        Digitar(f->EditValor, u"1200"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (f->ComboEmpresa->currentIndex() < 0)
            jornadaEscolherNaLista(f->ComboEmpresa, u"Ag"_s);
        jornadaPrimeiraDaLista(f->ComboConta);
        // The category typed, then taken from the list it opens: Down into the list, Enter on the
        // first category under its group.
        QTabBar* abas = f->TabGroup->tabBar();
        QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(f->TabGroup->indexOf(f->TabCategorias)).center());
        QLineEdit* categoria = f->FrameCategoria->ComboCategoria();
        Digitar(categoria, u"Aluguel"_s);
        // The list filters a moment after the typing stops; Down opens it, Down again enters it on
        // the group, Down once more reaches the category.
        Aguardar([f] { return !f->FrameCategoria->Timer()->isActive(); }, 3000);
        TQueryDataSet& linhas = *f->Financeiro()->Categorias()->cds;
        const auto foco = [categoria] { return QApplication::focusWidget() ? QApplication::focusWidget() : categoria; };
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(foco(), Qt::Key_Down);
        QTest::keyClick(foco(), Qt::Key_Return);
        EXPECT_EQ(linhas.RecordCount(), 1);
        Digitar(f->DateVencimento, QDate::currentDate().toString(u"ddMMyyyy"_s));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // One instalment more than the entry itself: OK saves both.
        f->ActionParcelas->trigger();
        if (f->isVisible()) {
            ADD_FAILURE() << "instalments not saved (" << f->ActionParcelas->isVisible() << f->ActionParcelas->isEnabled()
                          << "): " << programa.Mensagens.Textos().join(u" / "_s).toStdString();
            programa.Ok(f, "payable");
        }
    });
    // The category's line proposes the whole value.
    programa.Roteiro.Esperar<TFormLancamentoCategoriaMan>([&](TFormLancamentoCategoriaMan* f) { programa.Ok(f, "category"); });
    programa.Roteiro.Esperar<TFormParcelasAdicionais>([&](TFormParcelasAdicionais* d) {
        QSpinBox* quantidade = d->EditQuantidade();
        Digitar(quantidade, QString());
        QTest::keyClick(quantidade, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(quantidade, u"1"_s);
        QTest::mouseClick(d->ButtonOk(), Qt::LeftButton);
    });
    programa.Roteiro.Esperar<TFormLiquidarLancamentos>([&](TFormLiquidarLancamentos* d) {
        jornadaPrimeiraDaLista(d->ComboConta);
        QTest::mouseClick(d->ButtonOK(), Qt::LeftButton);
        if (d->isVisible()) {
            ADD_FAILURE() << "not settled: " << programa.Mensagens.Textos().join(u" / "_s).toStdString();
            d->reject();
        }
    });

    // A demonstration sale still open, whose client pays by a receivable not yet paid.
    const QString excluida = ValorPrograma("SELECT id FROM vendas WHERE numero = 98002 AND situacao = 'A'");
    ASSERT_FALSE(excluida.isEmpty());
    const QByteArray receber = "SELECT count(DISTINCT f.financeiro_id) FROM financeiro f JOIN financeiro_item i ON "
                               "i.financeiro_id = f.financeiro_id JOIN vendas_produtos vp ON vp.vendas_produtos_id = "
                               "i.vendas_produtos_id WHERE i.cliente_fornecedor = 'C' AND f.cancelado = '0' AND vp.vendas_id = " +
                               TSQLUtils::FormatarTexto(excluida).toUtf8();
    ASSERT_EQ(ValorPrograma(receber + " AND f.liquidacao IS NULL"), u"1"_s);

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

        QAction* contas = AcaoDoMenu(janela, u"&Financeiro"_s, u"&Contas a Pagar/Receber"_s);
        ASSERT_NE(contas, nullptr);
        contas->trigger();
        auto* listaContas = TelaAberta<TFormFinanceiroCon>(janela);
        ASSERT_NE(listaContas, nullptr);
        Aguardar([listaContas] { return listaContas->DataSet() && listaContas->DataSet()->Active(); }, 15000);
        listaContas->ActionContaPagar->trigger();
        // The clerk looks the entry up by its description and settles the instalment due today (the
        // list shows what is due up to today; the second falls a month later).
        Digitar(listaContas->EditPesquisar, descricao);
        QTest::keyClick(listaContas->EditPesquisar, Qt::Key_Return);
        TGridDataController* dc = listaContas->GridView->DataController();
        EXPECT_TRUE(Aguardar([dc] { return dc->RecordCount() == 1; }, 8000)) << dc->RecordCount();
        if (dc->RecordCount() < 1)
            return;
        dc->ClearSelection();
        dc->SetFocusedRecordIndex(0);
        dc->ChangeRecordSelection(0, true);
        listaContas->ActionLiquidar->trigger();

        // An open sale deleted from the sales list takes its open receivables with it.
        listaVendas->ActionRefreshDataSet->trigger();
        TGridDataController* dv = listaVendas->GridView->DataController();
        EXPECT_TRUE(Aguardar([dv, &excluida] { return dv->FindRecordIndexByKey(excluida) >= 0; }, 15000));
        const int linha = dv->FindRecordIndexByKey(excluida);
        if (linha < 0)
            return;
        dv->ClearSelection();
        dv->SetFocusedRecordIndex(linha);
        dv->ChangeRecordSelection(linha, true);
        programa.Mensagens.Responder = [](TDialogoMensagem& d, const TMensagensCapturadas::TMensagem& m) {
            return m.Botoes.contains(u"Excluir"_s) ? TMensagensCapturadas::Clicar(d, u"Excluir"_s)
                                                    : TMensagensCapturadas::Clicar(d, d.BotaoPadrao());
        };
        programa.Contexto = u"deleting"_s;
        listaVendas->ActionExcluir->trigger();
        programa.Contexto = QString();
        programa.Mensagens.Responder = {};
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
    // "Companhia Aérea" offers the air ticket's suppliers, not every supplier of the agency.
    companhias.removeAll(QString());
    std::cerr << "companhias: " << companhias.join(u" | "_s).toStdString() << std::endl;
    EXPECT_EQ(QString::number(companhias.size()),
              ValorPrograma("SELECT count(*) FROM fornecimento WHERE produto_id = '39476d8f-d375-4daa-94ea-4136da2be63a'"))
        << companhias.join(u" | "_s).toStdString();
    EXPECT_TRUE(pagamentos.contains(u"400"_s)) << pagamentos.join(u" "_s).toStdString();
    // The cash and one row per card instalment.
    EXPECT_EQ(pagamentos.size(), 4) << pagamentos.join(u" "_s).toStdString();
    const QByteArray id = TSQLUtils::FormatarTexto(venda).toUtf8();
    // The card in three receivables of the card account, the cash settled today.
    EXPECT_EQ(ValorPrograma("SELECT count(*) FROM financeiro WHERE venda_id = " + id +
                            " AND forma_pagamento_id = '" + FormaPagamentoVendaID::CartaoCredito + "' AND cancelado = '0'"),
              u"3"_s);
    EXPECT_EQ(ValorPrograma("SELECT liquidacao FROM financeiro WHERE venda_id = " + id + " AND forma_pagamento_id = '" +
                            FormaPagamentoVendaID::Dinheiro + "'"),
              QDate::currentDate().toString(Qt::ISODate));
    EXPECT_TRUE(fechada);
    // Numbered after the demonstration's sales, not 1 beside 76001.
    EXPECT_GT(ValorPrograma("SELECT numero FROM vendas WHERE id = " + id).toInt(),
              ValorPrograma("SELECT max(numero) FROM vendas WHERE id <> " + id + " AND numero < 1000000").toInt());
    EXPECT_EQ(ValorPrograma("SELECT situacao FROM vendas WHERE id = " + id), u"F"_s);
    // The demonstration's passengers priced in reais show their origin-currency values too.
    EXPECT_EQ(ValorPrograma("SELECT count(*) FROM vendas_produtos_passageiros p JOIN vendas_produtos vp ON "
                            "vp.vendas_produtos_id = p.vendas_produtos_id WHERE vp.moeda_origem = 'BRL' AND p.valor <> 0 "
                            "AND p.valor_moeda_origem = 0"),
              u"0"_s);
    // Each instalment named and numbered apart, one settled.
    const QByteArray destas = "FROM financeiro WHERE descricao LIKE " + TSQLUtils::FormatarTexto(descricao + u" %"_s).toUtf8();
    EXPECT_EQ(ValorPrograma("SELECT string_agg(descricao, ' | ' ORDER BY descricao) " + destas + " AND movimento = 'D'"),
              u"%1 1/2 | %1 2/2"_s.arg(descricao));
    EXPECT_EQ(ValorPrograma("SELECT count(DISTINCT numero) " + destas), u"2"_s);
    EXPECT_EQ(ValorPrograma("SELECT count(*) " + destas + " AND liquidacao IS NOT NULL"), u"1"_s)
        << programa.Mensagens.Textos().join(u" / "_s).toStdString();
    EXPECT_EQ(ValorPrograma("SELECT sum(valor) " + destas), u"2400.0000"_s);
    // The deleted sale's receivables are cancelled, none left to collect.
    const QByteArray daExcluida = TSQLUtils::FormatarTexto(excluida).toUtf8();
    EXPECT_EQ(ValorPrograma("SELECT situacao FROM vendas WHERE id = " + daExcluida), QString::fromLatin1(VendaConsts::SituacaoExcluida))
        << programa.Mensagens.Textos().join(u" / "_s).toStdString();
    EXPECT_EQ(ValorPrograma(receber), u"0"_s);
    QProcess texto;
    texto.start(u"pdftotext"_s, {pdf, u"-"_s});
    texto.waitForFinished(30000);
    EXPECT_TRUE(QString::fromUtf8(texto.readAllStandardOutput()).contains(nome, Qt::CaseInsensitive)) << pdf.toStdString();
    QFile::remove(pdf);
}
