#pragma once

#include "FormsTestSupport.h"
#include "VendaServidorTeste.h"

#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "forms/ui/EditItemComboBox.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/VerticalGridRow.h"
#include "registers/DmProduto.h"
#include "sales/ui/DmProdutoRepositorio.h"
#include "sales/ui/DmVendaRepositorio.h"
#include "sales/ui/FormBaseProdutoVendaMan.h"
#include "sales/ui/FrameProdutoVendaConfig.h"

#include <QAction>
#include <QApplication>

#include <functional>
#include <memory>

// What the tests of the product forms by type share: the errors the forms would show, collected,
// and a new sale of the demo customer whose lines and passengers stay in memory while products,
// persons and the document check are the server's.

struct TErrosForm
{
    TErrosForm()
    {
        SetTratadorExcecaoTela([this](std::exception_ptr e, QWidget*) {
            try {
                std::rethrow_exception(e);
            } catch (const EAbort&) {
                ++abortos;
            } catch (const Exception& x) {
                erros << x.message();
            }
        });
    }
    ~TErrosForm() { SetTratadorExcecaoTela({}); }
    QString ultimo() const { return erros.isEmpty() ? QString() : erros.last(); }
    QStringList erros;
    int abortos = 0;
};

class TProdutoVendaServidor : public VendaServidor
{
protected:
    void SetUp() override
    {
        VendaServidor::SetUp();
        if (IsSkipped())
            return;
        registrarCadastros();
        descartarCompartilhado<TDmProduto>();
        // Its pickers point into the products just freed: made again over the new ones.
        descartarCompartilhado<TDmProdutoRepositorio>();
        registrarCompartilhados({&TDmVendaRepositorio::staticMetaObject, &TDmProdutoRepositorio::staticMetaObject});
        TFrameProdutoVendaConfig::RegistrarParametros(GetParamManager());
        GetParamManager().SetParamValue(TFrameProdutoVendaConfig::ParamMinimizarComissaoOver(), false);
        fornecimentoAereo = valorDemo("SELECT md5('fornecimento-aereo-azul')::uuid::text");
        t = std::make_unique<TVendaTeste>();
        vendaSrvNovaVenda(t->v(), vendaSrvVendedor(), vendaSrvPessoa("Pagante"));
        erros = std::make_unique<TErrosForm>();
    }
    void TearDown() override
    {
        erros.reset();
        t.reset();
        VendaServidor::TearDown();
    }

public:
    TDmBaseVendaClient& v() { return t->v(); }
    TDmPassageiroVenda& pax() { return pasVenda(*t); }
    // A new line of a type on the air product's demo supply.
    void novaLinha(const char* tipo, bool passageiros = true, const char* produto = ProdutoConsts::PassagemAerea)
    {
        v().cdsVendasProdutos->Append();
        t->p("PRODUTO_ID").setAsString(QString::fromLatin1(produto));
        t->p("TIPO").setAsString(QString::fromLatin1(tipo));
        t->p("FORNECIMENTO_ID").setAsString(fornecimentoAereo);
        t->p("PASSAGEIROS").setAsString(passageiros ? u"1"_s : u"0"_s);
        t->p("DATA_INICIO").setAsDate(QDate(2027, 5, 10));
    }
    // A passenger of a new person on the current line, with its value when given.
    void passageiro(const char* nome = "Ana", const char* valor = nullptr)
    {
        pax().Adicionar(vendaSrvPessoa(nome));
        if (valor)
            pax().cds->FieldByName(u"VALOR"_s).setAsCurrency(psC(valor));
        pax().cds->Post();
    }
    void trecho(const char* origem, const char* destino, const QDateTime& saida)
    {
        TDmTrechoAereoClient& tr = *v().TrechoAereo();
        tr.cds->Append();
        tr.ORIGEM->setAsString(QString::fromLatin1(origem));
        tr.DESTINO->setAsString(QString::fromLatin1(destino));
        tr.SAIDA->setAsDateTime(saida);
        tr.CHEGADA->setAsDateTime(saida.addSecs(10 * 3600));
        tr.CODIGO_CIA_AEREA->setAsString(u"AD"_s);
        tr.VOO_NUMERO->setAsInteger(8700);
        tr.cds->Post();
    }
    // A form of class F on the current line, shown (not modal), its deferred steps run.
    template <class F> std::unique_ptr<F> abrir()
    {
        auto f = std::make_unique<F>();
        f->SetDataSet(v().cdsVendasProdutos);
        f->show();
        QApplication::processEvents();
        return f;
    }
    // The form modal on the current line as the sale opens it (never applying): acao runs in it,
    // then the form is cancelled when still open. True when it closed with OK.
    template <class F> bool modal(const std::function<void(F&)>& acao)
    {
        auto f = std::make_unique<F>();
        AoAbrirEditor([&](TFormBaseEditDx& e) { acao(static_cast<F&>(e)); });
        TQueryDataSet* linhas = v().cdsVendasProdutos;
        return linhas->State() == TDataSetState::dsInsert ? f->NovoRegistro(linhas, false, false) : f->EditarRegistro(linhas, false);
    }
    // What OK says (empty: it saved).
    QString ok(TFormBaseProdutoVendaMan& f)
    {
        erros->erros.clear();
        f.ActionOk()->trigger();
        return erros->ultimo();
    }
    TErrosForm& telas() { return *erros; }
    static QStringList itens(TVerticalGridRow* r)
    {
        auto* c = qobject_cast<TEditItemComboBox*>(r->Cells(0).Properties.data());
        return c ? c->Items() : QStringList{u"<sem combo>"_s};
    }
    // The rows of a detail dataset under a line, whatever the detail filter shows.
    static int linhasDe(TQueryDataSet& ds, const QString& linha)
    {
        int n = 0;
        TDataSetHelper::ForEachSemFiltro(ds, [&] { n += ds.FieldByName(u"VENDAS_PRODUTOS_ID"_s).AsString() == linha; });
        return n;
    }

    std::unique_ptr<TVendaTeste> t;
    std::unique_ptr<TErrosForm> erros;
    QString fornecimentoAereo;
};
