/*
 * Opens the product forms by line type and checks what they show, what they demand at OK and how
 * they print. The tests share the fixture's sale in memory: novaLinha appends a line, abrir shows
 * a form over it or modal runs one, and the table loops cancel a line left unposted before the
 * next case. Messages the forms would show go to a collector that ok() empties and then reads, so
 * an empty text means the line was saved. Forms, lookup data and the printer are registered
 * program-wide, and small guard objects take them out again.
 */
#include "ProdutoVendaTeste.h"

#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/EditItemComboBox.h"
#include "forms/ui/Grid.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/ValidacaoVisual.h"
#include "forms/ui/VerticalGrid.h"
#include "forms/ui/VerticalGridRow.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "registers/DmProduto.h"
#include "registers/FornecedorLeiKandirLookupDataClient.h"
#include "registers/PessoaProdutoImpostoDataClient.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "sales/CopiaProdutoVenda.h"
#include "sales/ImpressaoOPIntf.h"
#include "sales/ui/DmProdutoRepositorio.h"
#include "sales/ui/DmVendaRepositorio.h"
#include "sales/ui/FormPassageiroMan.h"
#include "sales/ui/FormProdutoVendaAereo.h"
#include "sales/ui/FormsProdutoVenda.h"
#include "sales/ui/FrameProdutoVendaConfig.h"
#include "sales/ui/ProdutoVendaDestino.h"
#include "sales/ui/ProdutoVendaHelper.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QComboBox>
#include <QLabel>
#include <QGroupBox>
#include <QPushButton>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

class ProdutoVendaTipos : public TProdutoVendaServidor
{
};

// The forms registered for the program while a test runs, taken out again.
struct TFormulariosRegistrados
{
    TFormulariosRegistrados() { TProdutoVendaHelper::RegistrarFormularios(); }
    ~TFormulariosRegistrados()
    {
        // Walks the list of forms the helper itself gives, so a form added there is also removed
        // here and later tests start without it.
        for (const QMetaObject* classe : TProdutoVendaHelper::Formularios())
            TProdutoVendaHelper::RemoverForm(*classe);
    }
};

// The form class is picked from the line's type and, for "OU", from its product too. Each form
// found is then created, shown and measured.
TEST_F(ProdutoVendaTipos, FormularioRegistradoPorTipo)
{
    // Declared ahead of the helper, so it is destroyed after it and the forms stay registered for
    // as long as the helper may ask for them.
    const TFormulariosRegistrados registrados;
    // The table's "OU" case without passengers needs a product that has none, so one is created on
    // the server and the product lookup is reloaded to know it.
    const QString semPassageiros = valorDemo("INSERT INTO produto (nome, tipo, passageiros) VALUES (" +
                                             TSQLUtils::FormatarTexto(nomeUnico("Traslado")).toUtf8() +
                                             ", 'OU', '0') RETURNING id");
    TDmProduto* produtos = v().ProdutoLookup();
    produtos->cdsProduto->Close();
    produtos->OpenLookups();
    TProdutoVendaHelper helper(nullptr, &v());
    // A case names its product by constant or, when produto is null, by the id in produtoID. That
    // id exists only at run time.
    const struct
    {
        const char *tipo, *produto;
        QString produtoID;
        const char *classe, *titulo;
    } casos[] = {
        {"LV", ProdutoConsts::PassagemAerea, {}, "TFormProdutoVendaLocacaoVeiculos", "Locação de Veículos"},
        {"DH", ProdutoConsts::PassagemAerea, {}, "TFormProdutoVendaHospedagem", "Hospedagem"},
        {"CM", ProdutoConsts::PassagemAerea, {}, "TFormProdutoVendaCruzeiro", "Cruzeiro"},
        {"PT", ProdutoConsts::PassagemAerea, {}, "TFormProdutoVendaPacote", "Pacote"},
        {"SV", ProdutoConsts::SeguroViagem, {}, "TFormProdutoVendaSeguroViagem", "Seguro Viagem"},
        // Captioned with the line's product name.
        {"CV", ProdutoConsts::PassagemAerea, {}, "TFormProdutoVendaCVC", "Passagem Aérea"},
        {"PA", ProdutoConsts::PassagemAerea, {}, "TFormProdutoVendaAereoAgencia", "Aéreo"},
        {"OU", ProdutoConsts::Outros, {}, "TFormProdutoVendaOutros", "Outros"},
        // Any other "OU" product: the generic form, with or without passengers by the product.
        {"OU", ProdutoConsts::Transporte, {}, "TFormProdutoVendaComPaxMan", "Produto"},
        {"OU", nullptr, semPassageiros, "TFormProdutoVendaSemPaxMan", "Produto"},
        {"OP", ProdutoConsts::PassagemAerea, {}, "TFormProdutoVendaComPaxMan", "Operação Própria"},
        {"XX", ProdutoConsts::SeguroViagem, {}, "TFormProdutoVendaComPaxMan", "Produto"},
    };
    for (const auto& c : casos) {
        const QString produto = c.produto ? QString::fromLatin1(c.produto) : c.produtoID;
        SCOPED_TRACE(std::string(c.tipo) + " " + produto.toStdString());
        novaLinha(c.tipo);
        // Replaces the air product novaLinha put on the line. It has to be there before the class
        // is asked for: "OU" is passed three times and gives three classes, which differ by the
        // product on the line.
        t->p("PRODUTO_ID").setAsString(produto);
        const QMetaObject* classe = helper.GetProdutoManFormClass(QString::fromLatin1(c.tipo));
        ASSERT_TRUE(classe);
        EXPECT_STREQ(classe->className(), c.classe);
        // Creation by meta-object needs an invokable constructor that takes a QWidget*. Without
        // one newInstance returns null, and the ASSERT on the cast catches it.
        std::unique_ptr<QObject> objeto(classe->newInstance(Q_ARG(QWidget*, nullptr)));
        auto* form = qobject_cast<TFormBaseProdutoVendaMan*>(objeto.get());
        ASSERT_TRUE(form);
        form->SetDataSet(v().cdsVendasProdutos);
        form->show();
        QApplication::processEvents();
        EXPECT_EQ(form->windowTitle().toStdString(), c.titulo);
        // Every product editor fits a 1024 x 768 screen with its title bar.
        EXPECT_LE(form->minimumSizeHint().height(), 728);
        EXPECT_LE(form->minimumSizeHint().width(), 1024);
        // frameGeometry includes the window frame and title bar, which minimumSizeHint leaves out.
        // On failure the form's inner height is printed.
        EXPECT_LE(form->frameGeometry().height(), 768) << form->height();
        // The own operation has no representative and no operator's values.
        const bool propria = QLatin1String(c.tipo) == QLatin1String("OP");
        // The representative row is missing on "OP" and "CV", while the values category is missing
        // on "OP" alone.
        EXPECT_EQ(form->EditRepresentante->Visible(), !propria && QLatin1String(c.tipo) != QLatin1String("CV"));
        EXPECT_EQ(form->CategoriaValores->Visible(), !propria);
        // The form is destroyed while the line it is bound to still exists. Cancelling then drops
        // the line, so the next case starts from a clean append.
        objeto.reset();
        v().cdsVendasProdutos->Cancel();
    }
}

// Each form's checks at OK, in the order they run; a case with everything set saves.
TEST_F(ProdutoVendaTipos, ValidacoesPorTipoEmOrdem)
{
    // One check: abrir runs a form and returns what OK said, and preparar sets the fields once the
    // form is open. An empty esperado means the line must save.
    struct Caso
    {
        const char* nome;
        std::function<QString(std::function<void(TFormBaseProdutoVendaMan&)>)> abrir;
        const char* tipo;
        std::function<void()> preparar;
        QString esperado;
    };
    // Gives back a setter to be run later. The table is built before the lines exist, so the value
    // must be written when the case runs, on the line current at that time.
    const auto campo = [this](const char* nome, const QVariant& valor) {
        return [this, nome, valor] { t->p(nome).setValue(valor); };
    };
    // Joins several setters into one. They are copied into a vector because the array behind an
    // initializer_list is gone once this call returns.
    const auto varios = [](std::initializer_list<std::function<void()>> passos) {
        std::vector<std::function<void()>> p(passos);
        return [p] {
            for (const auto& f : p)
                f();
        };
    };
    // The null pointer passed in carries just the form's type F and is not dereferenced. The
    // message starts as "<não abriu>", so a form that did not open cannot be taken for one that
    // saved, whose message is empty.
    const auto de = [this]<class F>(F*) {
        return [this](std::function<void(TFormBaseProdutoVendaMan&)> acao) {
            QString mensagem = u"<não abriu>"_s;
            modal<F>([&](F& f) {
                acao(f);
                mensagem = ok(f);
            });
            return mensagem;
        };
    };
    // novaLinha already gives a product, a supply and a start date of 10 May 2027, so a case lists
    // what it adds or clears. The pairs show the order: an air line without a date is told about
    // the date although its destination is missing too. An end date is demanded for lodging but
    // not for a package.
    const Caso casos[] = {
        {"navio", de((TFormProdutoVendaCruzeiro*)nullptr), "CM", campo("DATA_FIM", QDate(2027, 5, 17)), u"Navio é obrigatório!"_s},
        {"cruzeiro completo", de((TFormProdutoVendaCruzeiro*)nullptr), "CM",
         varios({campo("DATA_FIM", QDate(2027, 5, 17)), campo("NOME_NAVIO", u"Costa Serena"_s)}), QString()},
        // The destination is checked before the package's name.
        {"pacote sem destino", de((TFormProdutoVendaPacote*)nullptr), "PT", [] {}, u"Destino é obrigatório."_s},
        {"pacote sem nome", de((TFormProdutoVendaPacote*)nullptr), "PT", campo("DESTINO", u"Nacional"_s),
         u"Nome do pacote é obrigatório!"_s},
        {"pacote sem fim", de((TFormProdutoVendaPacote*)nullptr), "PT",
         varios({campo("DESTINO", u"Nacional"_s), campo("NOME_PACOTE", u"Nordeste"_s)}), QString()},
        {"hospedagem sem check-out", de((TFormProdutoVendaHospedagem*)nullptr), "DH", [] {},
         u"\"Check-out\" é obrigatório."_s},
        {"seguro sem destino", de((TFormProdutoVendaSeguroViagem*)nullptr), "SV", campo("DATA_FIM", QDate(2027, 5, 20)),
         u"Destino é obrigatório."_s},
        {"seguro sem fim", de((TFormProdutoVendaSeguroViagem*)nullptr), "SV", campo("DESTINO", u"Navio"_s),
         u"\"Data Fim\" é obrigatório."_s},
        {"locação sem devolução", de((TFormProdutoVendaLocacaoVeiculos*)nullptr), "LV", [] {}, u"\"Devolução\" é obrigatório."_s},
        {"aéreo sem embarque nem trecho", de((TFormProdutoVendaAereoAgencia*)nullptr), "PA", campo("DATA_INICIO", QVariant()),
         u"É necessário especificar a data de embarque ou trecho."_s},
        {"aéreo sem destino", de((TFormProdutoVendaAereoAgencia*)nullptr), "PA", [] {}, u"Destino é obrigatório."_s},
        {"aéreo sem companhia", de((TFormProdutoVendaAereoAgencia*)nullptr), "PA", campo("FORNECIMENTO_ID", QVariant()),
         u"\"Companhia Aérea\" é obrigatório."_s},
        {"cvc sem recibo", de((TFormProdutoVendaCVC*)nullptr), "CV", [] {}, u"Número do Recibo é obrigatório."_s},
        {"cvc com recibo", de((TFormProdutoVendaCVC*)nullptr), "CV", campo("DOCUMENTO", u"R-1020"_s), QString()},
        {"outros", de((TFormProdutoVendaOutros*)nullptr), "OU", [] {}, QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        novaLinha(c.tipo);
        // The preparation runs with the form already open, as if the clerk had typed the values,
        // and ok() is triggered right after it.
        const QString mensagem = c.abrir([&](TFormBaseProdutoVendaMan&) {
            c.preparar();
            // A line that saves needs its passenger.
            if (c.esperado.isEmpty())
                passageiro();
        });
        EXPECT_EQ(mensagem.toStdString(), c.esperado.toStdString());
        // A line that saved leaves the dataset browsing and stays in the sale. One still pending
        // is cancelled, so that the next append starts without it.
        if (v().cdsVendasProdutos->State() != TDataSetState::dsBrowse)
            v().cdsVendasProdutos->Cancel();
    }
}

// With a segment the boarding date comes from it: the air line passes without a typed date, and
// the tab's dates are left to the segments.
TEST_F(ProdutoVendaTipos, AereoComTrechoTomaADataDoTrecho)
{
    novaLinha("PA");
    t->p("DATA_INICIO").Clear();
    t->p("DESTINO").setAsString(u"Internacional"_s);
    const bool salvo = modal<TFormProdutoVendaAereoAgencia>([&](TFormProdutoVendaAereoAgencia& f) {
        // Called directly, so the state of the tab is known before and after the segments are
        // added.
        f.AtualizarDatas();
        EXPECT_TRUE(f.LayoutGroupDatas->isEnabled());
        EXPECT_FALSE(f.LabelExplicativo->isVisibleTo(f.cxTabSheetServicos));
        // The refusal leaves the form open, and the rest of this callback goes on with the same
        // line until a second OK saves it.
        EXPECT_EQ(ok(f).toStdString(), "É necessário especificar a data de embarque ou trecho.");
        trecho("GRU", "LIS", QDateTime(QDate(2027, 6, 3), QTime(22, 5)));
        trecho("LIS", "GRU", QDateTime(QDate(2027, 6, 17), QTime(9, 15)));
        f.AtualizarDatas();
        EXPECT_FALSE(f.LayoutGroupDatas->isEnabled());
        EXPECT_TRUE(f.LabelExplicativo->isVisibleTo(f.cxTabSheetServicos));
        // The start is the first segment's departure, 3 June at 22:05, and not its arrival on 4
        // June. The end is the day of the last segment, 17 June.
        EXPECT_EQ(t->p("DATA_INICIO").AsDate(), QDate(2027, 6, 3));
        EXPECT_EQ(t->p("DATA_FIM").AsDate(), QDate(2027, 6, 17));
        EXPECT_EQ(f.GridViewTrechos->DataController()->RecordCount(), 2);
        passageiro();
        EXPECT_EQ(ok(f).toStdString(), "");
    });
    EXPECT_TRUE(salvo);
}

// The destination row offers "Nacional" and "Internacional", and travel insurance has "Navio" as
// well. The check that requires a destination is then tried without a form.
TEST_F(ProdutoVendaTipos, DestinoPorTipo)
{
    const QStringList dois{u"Nacional"_s, u"Internacional"_s};
    const QStringList comNavio{u"Nacional"_s, u"Internacional"_s, u"Navio"_s};
    const struct
    {
        const char* tipo;
        // Returns the destination row and hands its form to the second argument. The row belongs
        // to the form, so it is read before the move and is valid while that pointer holds the
        // form.
        std::function<TVerticalGridRow*(ProdutoVendaTipos&, std::unique_ptr<QWidget>&)> abrir;
        QStringList esperado;
    } casos[] = {
        {"SV", [](ProdutoVendaTipos& s, std::unique_ptr<QWidget>& w) { auto f = s.abrir<TFormProdutoVendaSeguroViagem>(); auto* r = f->EditDestino; w = std::move(f); return r; }, comNavio},
        {"DH", [](ProdutoVendaTipos& s, std::unique_ptr<QWidget>& w) { auto f = s.abrir<TFormProdutoVendaHospedagem>(); auto* r = f->EditDestino; w = std::move(f); return r; }, dois},
        {"LV", [](ProdutoVendaTipos& s, std::unique_ptr<QWidget>& w) { auto f = s.abrir<TFormProdutoVendaLocacaoVeiculos>(); auto* r = f->EditDestino; w = std::move(f); return r; }, dois},
        {"CM", [](ProdutoVendaTipos& s, std::unique_ptr<QWidget>& w) { auto f = s.abrir<TFormProdutoVendaCruzeiro>(); auto* r = f->EditDestino; w = std::move(f); return r; }, dois},
        {"PT", [](ProdutoVendaTipos& s, std::unique_ptr<QWidget>& w) { auto f = s.abrir<TFormProdutoVendaPacote>(); auto* r = f->EditDestino; w = std::move(f); return r; }, dois},
        {"OU", [](ProdutoVendaTipos& s, std::unique_ptr<QWidget>& w) { auto f = s.abrir<TFormProdutoVendaOutros>(); auto* r = f->EditDestino; w = std::move(f); return r; }, dois},
        {"PA", [](ProdutoVendaTipos& s, std::unique_ptr<QWidget>& w) { auto f = s.abrir<TFormProdutoVendaAereoAgencia>(); auto* r = f->ComboDestinoAereo; w = std::move(f); return r; }, dois},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        novaLinha(c.tipo);
        std::unique_ptr<QWidget> form;
        TVerticalGridRow* destino = c.abrir(*this, form);
        // A row without a combo box comes back from itens as "<sem combo>", which makes the
        // comparison fail with a readable text.
        EXPECT_EQ(itens(destino), c.esperado);
        form.reset();
        v().cdsVendasProdutos->Cancel();
    }
    // The check alone.
    novaLinha("PT");
    // novaLinha sets no destination, so the validator throws on the fresh line. Once the field has
    // a value the same call passes.
    EXPECT_THROW(TValidadorVendasProdutosDestino::Validar(v()), EValidationError);
    t->p("DESTINO").setAsString(u"Nacional"_s);
    EXPECT_NO_THROW(TValidadorVendasProdutosDestino::Validar(v()));
}

// The lodging vocabulary reaches the rows and the messages; the services rows take the shared texts.
TEST_F(ProdutoVendaTipos, HospedagemVocabularioEReservaRepetida)
{
    novaLinha("DH");
    auto f = abrir<TFormProdutoVendaHospedagem>();
    EXPECT_EQ(f->ComboFornecedor->Caption(), u"Hotel"_s);
    EXPECT_EQ(f->EditDocumento->Caption(), u"Reserva"_s);
    EXPECT_TRUE(f->DataFimObrigatorio());
    EXPECT_TRUE(f->Espacador->Visible());
    EXPECT_TRUE(f->Espacador2->Visible());
    EXPECT_TRUE(itens(f->EditRegime).contains(u"Café da manhã"_s));
    QStringList categorias = itens(f->EditCategoriaQuarto);
    QStringList ordenadas = categorias;
    // The list is compared with a copy of itself sorted without regard to case, so the order is
    // checked without fixing which categories exist.
    ordenadas.sort(Qt::CaseInsensitive);
    EXPECT_EQ(categorias, ordenadas);
    EXPECT_EQ(f->ClassePassageiroMan(), &TFormPassageiroManHospedagem::staticMetaObject);
    // The demo sale's air line holds "LOC7KQ" with the same product and supply.
    t->p("DOCUMENTO").setAsString(u"LOC7KQ"_s);
    // The notice is there as soon as the field is set. No OK has been pressed, and it is read from
    // UltimoAviso and not from the collected errors.
    EXPECT_EQ(f->UltimoAviso(), u"Reserva já cadastrada."_s);
}

// The CVC form takes its title from the product text on the line, drops several rows and shows
// values in a single currency.
TEST_F(ProdutoVendaTipos, CVCTituloEValores)
{
    novaLinha("CV", false);
    // Written before the form is opened, since the title is checked right after it.
    t->p("PRODUTO").setAsString(u"Pacote Nordeste CVC"_s);
    auto f = abrir<TFormProdutoVendaCVC>();
    EXPECT_EQ(f->windowTitle(), u"Pacote Nordeste CVC"_s);
    EXPECT_FALSE(f->CategoriaOver->Visible());
    EXPECT_FALSE(f->EditTaxaServicoOculta->Visible());
    EXPECT_FALSE(f->EditQuantidade->Visible());
    EXPECT_FALSE(f->Espacador->Visible());
    EXPECT_EQ(f->EditDocumento->Caption(), u"Recibo Nº"_s);
    EXPECT_EQ(f->CategoriaValores->Caption(), u"CVC"_s);
    EXPECT_EQ(f->CategoriaValoresAgencia->Caption(), u"Filial"_s);
    EXPECT_EQ(f->LabelFinanceiroFornecedor->text(), u"Loja"_s);
    // Only the sale currency's values stay bound.
    for (TVerticalGridRow* r : {f->EditAbatimentos, f->EditTaxaServico, f->EditDesconto, f->EditValorFinal}) {
        // Cell 0 is the origin currency's box and cell 1 the sale's. Losing its field name is what
        // unbinds the first one.
        EXPECT_TRUE(r->Cells(0).FieldName.isEmpty()) << r->objectName().toStdString();
        EXPECT_FALSE(r->Cells(1).FieldName.isEmpty()) << r->objectName().toStdString();
    }
    // The line is in reais only: no row keeps an origin box beside its value, and a row's focus
    // lands on the value.
    TVerticalGrid* valores = f->cxDBVerticalGridValores;
    for (int i = 0; i < valores->RowCount(); ++i)
        if (TVerticalGridRow* r = valores->Rows(i); r->CellCount() == 2 && r != f->EditMoeda) {
            EXPECT_TRUE(TVerticalGrid::CellHidden(r, 0)) << r->objectName().toStdString();
            EXPECT_FALSE(TVerticalGrid::CellHidden(r, 1)) << r->objectName().toStdString();
        }
    // Cell 0 is hidden on this row, so the focus must go to index 1, the value that can still be
    // typed.
    valores->SetFocusedRow(f->EditDesconto);
    EXPECT_EQ(valores->FocusedCellIndex(), 1);
    // Without passengers: quantity never below one, the hidden service fee before the shown one.
    auto g = std::make_unique<TFormProdutoVendaSemPaxMan>();
    EXPECT_EQ(produtovenda::Indice(g->EditTaxaServicoOculta) + 1, produtovenda::Indice(g->EditTaxaServico));
    EXPECT_FALSE(g->EditTaxaCCRAV->Visible());
}

// The payer's Lei Kandir rule on the line's product and supply, held by the shared lookups while
// it lives; afterwards the lookups load again from the server.
struct TRegraLeiKandir
{
    // Removes what the lookups already hold before adding its own data, so the forms find these
    // records and not ones loaded earlier.
    TRegraLeiKandir(const QString& Pagante, const QString& Produto, const QString& Fornecimento)
    {
        descartar();
        std::unique_ptr<TDmPessoaProdutoImpostoClient> regras(TCustomDM::Criar<TDmPessoaProdutoImpostoClient>());
        // Opened empty, the dataset holds the one rule appended below and nothing from the server.
        regras->cds->OpenEmpty();
        regras->cds->Append();
        regras->PESSOA_ID->setAsString(Pagante);
        regras->PRODUTO_ID->setAsString(Produto);
        regras->Imposto(0, 0, 0)->setAsFloat(1.5);
        regras->cds->Post();
        std::unique_ptr<TDmFornecedorLeiKandirLookupClient> fornecimentos(TCustomDM::Criar<TDmFornecedorLeiKandirLookupClient>());
        fornecimentos->cds->OpenEmpty();
        fornecimentos->cds->Append();
        fornecimentos->FORNECIMENTO_ID->setAsString(Fornecimento);
        fornecimentos->cds->Post();
        // Ownership passes to the shared lookups here, and the local pointers are null afterwards.
        // That is why the objects are later found by class to be removed.
        GetLookup().Registrar(std::move(regras));
        GetLookup().Registrar(std::move(fornecimentos));
    }
    ~TRegraLeiKandir() { descartar(); }
    static void descartar()
    {
        TLookup& lookup = GetLookup();
        for (const QMetaObject* classe :
             {&TDmPessoaProdutoImpostoClient::staticMetaObject, &TDmFornecedorLeiKandirLookupClient::staticMetaObject})
            for (const auto& dm : lookup.Instancias())
                if (dm->metaObject() == classe) {
                    lookup.Remover(dm.get());
                    // The removal may have changed the list being walked, so the loop is left at
                    // once. One instance per class is taken out in each call.
                    break;
                }
    }
};

// With a retention the values grid has a row more: the segment and passenger grids give its height
// back, so the form keeps its size, and each still shows its header and two rows.
TEST_F(ProdutoVendaTipos, AereoComLeiKandirMantemOTamanhoDoFormulario)
{
    novaLinha("PA");
    t->p("DESTINO").setAsString(u"Nacional"_s);
    trecho("GRU", "SSA", QDateTime(QDate(2027, 5, 10), QTime(8, 0)));
    passageiro("Ana");
    passageiro("Bruno");
    // Opens a new form for each measure and lets it go on return. The result is plain numbers, so
    // it can be kept and compared after the form is destroyed.
    const auto medir = [this] {
        auto f = abrir<TFormProdutoVendaAereoAgencia>();
        const struct
        {
            bool retencao;
            int altura, trechos, passageiros, linha;
        } m{f->EditLeiKandir->Visible(), f->minimumSizeHint().height(), f->GridTrechos->minimumHeight(),
            f->cxGridPassageiros->minimumHeight(), f->cxDBVerticalGridValores->DefaultRowHeight()};
        return m;
    };
    const auto sem = medir();
    ASSERT_FALSE(sem.retencao);
    // Placed between the two measures on purpose: the first form must not see the rule and the
    // second must. It stays in force until the test ends.
    TRegraLeiKandir regra(v().PAGANTE_ID->AsString(), t->p("PRODUTO_ID").AsString(), t->p("FORNECIMENTO_ID").AsString());
    const auto com = medir();
    ASSERT_TRUE(com.retencao);
    // One pixel of difference is allowed for rounding.
    EXPECT_NEAR(com.altura, sem.altura, 1);
    EXPECT_LT(com.trechos, sem.trechos);
    EXPECT_LT(com.passageiros, sem.passageiros);
    // The least height is counted in rows of the values grid. With rows of 20 pixels, the segment
    // grid needs 60 and the passenger grid 80.
    EXPECT_GE(com.trechos, 3 * com.linha);
    EXPECT_GE(com.passageiros, 4 * com.linha);
}

// Walking the air editor's details grid row by row, up and down, on a new line asks for nothing:
// the start date is checked at OK, not while the clerk moves through the rows before it.
TEST_F(ProdutoVendaTipos, AndarPelaGradeDoAereoNaoCobraADataAntesDoOk)
{
    novaLinha("PA");
    auto f = abrir<TFormProdutoVendaAereoAgencia>();
    QApplication::processEvents();
    // Hides the fixture's member of the same name inside this test, so the last expectation reads
    // the errors collected from here on.
    const TErrosTelaColetados erros;
    QString janela;
    // Closes a modal window that opens during the walk, which would otherwise wait for an answer
    // and block the test. Its title is kept so that a failure tells which window it was.
    AoAbrirModal([&janela](QWidget* w) {
        janela = w->windowTitle();
        w->close();
    });
    TVerticalGrid* g = f->cxDBVerticalGridProduto;
    g->setFocus();
    g->SetFocusedRow(f->ComboProduto);
    QApplication::processEvents();
    // Eight steps down and then eight up. The key goes to whichever widget has the focus at that
    // moment, since the focus can move while the rows change, and the events are processed after
    // each key.
    for (const Qt::Key tecla : {Qt::Key_Down, Qt::Key_Up})
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(QApplication::focusWidget(), tecla);
            QApplication::processEvents();
        }
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(janela, QString());
    EXPECT_TRUE(erros.erros.isEmpty()) << erros.erros.join(u'\n').toStdString();
}

// OK on an air line without boarding date nor segment points at the boarding date, on the tab
// that holds it: the details grid shows no date row on this form.
TEST_F(ProdutoVendaTipos, AereoSemEmbarqueApontaADataNaSuaAba)
{
    novaLinha("PA");
    t->p("DATA_INICIO").Clear();
    auto f = abrir<TFormProdutoVendaAereoAgencia>();
    QApplication::processEvents();
    // The form has to start on the details tab; otherwise finding the services tab in front at the
    // end would prove nothing.
    ASSERT_EQ(f->cxPageControl()->currentWidget(), f->cxTabSheetDetalhes());
    try {
        // The check is called directly and not through OK, so that the exception reaches the test
        // with its message and the component it points at.
        f->ValidarProduto();
        FAIL() << "no boarding date was accepted";
    } catch (const EValidation& e) {
        EXPECT_EQ(e.message(), u"É necessário especificar a data de embarque ou trecho."_s);
        EXPECT_EQ(e.component(), f->EditDataEmbarque);
        // Shows the error the way the screen would. The exception is alive inside this handler,
        // and the call is expected to bring the tab of its component to the front.
        TValidacaoVisual::Exibir(e, f.get());
    }
    EXPECT_EQ(f->cxPageControl()->currentWidget(), f->cxTabSheetServicos);
    // isVisible is true for a widget actually on display, so this fails if the date's tab is not
    // the current one.
    EXPECT_TRUE(f->EditDataEmbarque->isVisible());
    EXPECT_TRUE(f->EditDataEmbarque->isEnabled());
}

// A registered printer of the operation order, recording what it was asked.
class TImpressaoOPGravada : public IImpressaoOP
{
public:
    // Stands in for the options dialog. It always answers services yes and observations no, and
    // returns confirmar as if the user had accepted or cancelled.
    bool Opcoes(bool& s, bool& o, QWidget*) override
    {
        ++perguntas;
        s = true;
        o = false;
        return confirmar;
    }
    // Notes the call and the dataset's state before it may throw, so a preview that fails is still
    // counted.
    void Visualizar(TDmBaseVendaClient& Venda, bool s, bool o) override
    {
        // The two flags are written as digits, so a line with document OP7788 gives "OP7788 1 0".
        visualizacoes << QStringLiteral("%1 %2 %3").arg(Venda.cdsVendasProdutos->FieldByName(u"DOCUMENTO"_s).AsString()).arg(s).arg(o);
        estadoAoVisualizar = Venda.cdsVendasProdutos->State();
        if (falhar)
            throw EValidationError(u"Falha ao visualizar."_s);
    }
    bool confirmar = true, falhar = false;
    int perguntas = 0;
    QStringList visualizacoes;
    TDataSetState estadoAoVisualizar = TDataSetState::dsInactive;
};

// Printing the operation order needs a line already in the sale. For such a line the form saves
// it, shows the preview and returns to edit mode, also when the preview fails.
TEST_F(ProdutoVendaTipos, ImprimirOP)
{
    auto impressao = std::make_shared<TImpressaoOPGravada>();
    TAppRegistry::Instance().Add<IImpressaoOP>(impressao, true);
    // A local guard takes the printer out of the registry on every way out of the test, including
    // a failed ASSERT or an exception.
    struct TRemover
    {
        ~TRemover() { TAppRegistry::Instance().Remove<IImpressaoOP>(); }
    } remover;
    TErrosForm& tela = telas();
    // A line not yet in the sale.
    novaLinha("PA");
    t->p("DESTINO").setAsString(u"Nacional"_s);
    t->p("DOCUMENTO").setAsString(u"OP7788"_s);
    {
        auto f = abrir<TFormProdutoVendaAereoAgencia>();
        // The action is enabled on a line still being inserted and refuses when triggered. The
        // refusal comes before the options are asked for, so the counter stays at 0.
        EXPECT_TRUE(f->ActionImprimirOP->isEnabled());
        f->ActionImprimirOP->trigger();
        EXPECT_EQ(tela.ultimo().toStdString(), "É necessário gravar a venda antes de imprimir a OP!");
        EXPECT_EQ(impressao->perguntas, 0);
    }
    // Closing the form did not cancel the line. It still waits in insert, and with a passenger it
    // can be posted into the sale.
    passageiro();
    v().cdsVendasProdutos->Post();
    // Editing a line of the sale: the dialog, then the save, the preview and edit mode again.
    struct Caso
    {
        bool confirmar, falhar;
        int visualizacoes;
    };
    // The preview count adds up over the cases, since the list is not cleared between them: 0
    // after the cancelled dialog, 1 after the good preview and 2 after the one that throws.
    for (const Caso& c : {Caso{false, false, 0}, Caso{true, false, 1}, Caso{true, true, 2}}) {
        SCOPED_TRACE(std::to_string(c.confirmar) + std::to_string(c.falhar));
        impressao->confirmar = c.confirmar;
        impressao->falhar = c.falhar;
        tela.erros.clear();
        modal<TFormProdutoVendaAereoAgencia>([&](TFormProdutoVendaAereoAgencia& f) {
            f.ActionImprimirOP->trigger();
            EXPECT_EQ(impressao->visualizacoes.size(), c.visualizacoes);
            // Holds in the three cases, so the clerk can keep editing whether the dialog was
            // cancelled, the preview worked or it failed.
            EXPECT_EQ(v().cdsVendasProdutos->State(), TDataSetState::dsEdit);
            if (c.confirmar) {
                EXPECT_EQ(impressao->visualizacoes.last().toStdString(), "OP7788 1 0");
                EXPECT_TRUE(f.FImprimirServicos);
                EXPECT_FALSE(f.FImprimirObservacoes);
                // Saved (posted) before the preview.
                EXPECT_EQ(impressao->estadoAoVisualizar, TDataSetState::dsBrowse);
            }
            EXPECT_EQ(tela.ultimo().toStdString(), c.falhar ? "Falha ao visualizar." : "");
        });
    }
    // A deleted line cannot print.
    v().cdsVendasProdutos->Edit();
    // The status is set and posted before the form opens, so the action and its button must be
    // disabled from the start.
    TDataSetHelper::DefinirValorSemEventos({&t->p("STATUS")}, VendaConsts::StatusProdutoExcluido);
    v().cdsVendasProdutos->Post();
    modal<TFormProdutoVendaAereoAgencia>([&](TFormProdutoVendaAereoAgencia& f) {
        EXPECT_FALSE(f.ActionImprimirOP->isEnabled());
        EXPECT_FALSE(f.ButtonImprimirOP->isEnabled());
    });
}

} // namespace
