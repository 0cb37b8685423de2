// Pictures of the grid list: a text search that reached the row cap with its warning, the
// field chooser open, and the question about details before an export.
#include "Flutuantes.h"
#include "ScreenshotRegistry.h"

#include "data/CustomDataModule.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridTableView.h"
#include "forms/ui/BaseConsultaGrid.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/Grid.h"
#include "platform/Currency.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const char* const ProdutosTela[] = {"Pacote Gramado 4 dias",    "Passagem aérea GRU-LIS",  "Hotel Alfama 5 noites",
                                    "Seguro viagem 10 dias",    "Cruzeiro Mediterrâneo",   "Locação de carro 4 dias",
                                    "Pacote Bariloche 7 dias",  "Passagem aérea POA-REC",  "Hotel Boa Viagem 3 noites",
                                    "Ingresso parque Orlando"};
const char* const NomesTela[] = {"Ana", "Bruno", "Carla", "Diego", "Elaine", "Fábio", "Gabriela", "Heitor"};
const char* const SobrenomesTela[] = {"Souza", "Lima", "Mendes", "Rocha", "Prado", "Araújo", "Conceição"};
const char* const VendedoresTela[] = {"Mariana Lopes", "João Araújo", "Beatriz Conceição", "Édson Nascimento"};

// The sales list's data module: captions and widths as a registry module declares them (the
// module gives the registering user's name "Sistema" when there is none).
class TDmVendasTela : public TCustomDM
{
public:
    explicit TDmVendasTela(QObject* owner = nullptr) : TCustomDM(owner)
    {
        cds = AddDataSet(u"cdsVendas"_s);
        auto campo = [this](const QString& nome, const QString& legenda, TFieldType tipo, int tamanho, int largura) {
            TField* f = cds->CreateField(nome, tipo, tamanho);
            f->setDisplayLabel(legenda);
            f->setDisplayWidth(largura);
            return f;
        };
        TField* id = campo(u"VENDA_ID"_s, u"Código"_s, TFieldType::ftInteger, 0, 7);
        TField* produto = campo(u"PRODUTO"_s, u"Produto"_s, TFieldType::ftString, 60, 26);
        TField* cliente = campo(u"CLIENTE"_s, u"Cliente"_s, TFieldType::ftString, 60, 20);
        campo(u"GRUPO"_s, u"Grupo"_s, TFieldType::ftString, 40, 20);
        TField* empresa = campo(u"EMPRESA_NOME"_s, u"Empresa"_s, TFieldType::ftString, 50, 15);
        campo(u"CADASTRADO_POR_NOME"_s, u"Cadastrado por"_s, TFieldType::ftString, 50, 18);
        campo(u"CANCELADO"_s, u"Cancelado"_s, TFieldType::ftString, 1, 1)->setVisible(false);
        TField* valor = campo(u"VALOR"_s, u"Valor"_s, TFieldType::ftBCD, 0, 11);
        campo(u"DATA_VIAGEM"_s, u"Data da viagem"_s, TFieldType::ftDate, 0, 12);
        cds->setPKField(id);
        cds->setEmpresaNomeField(empresa);
        cds->CriarViewPadrao();
        cds->CreateView(u"Resumida"_s, {produto, cliente, valor}, false);
        SetDataSet(cds);
    }
    TQueryDataSet* cds;
};

// A sales list over rows made here: the search keeps the rows whose product, client or group
// holds the text (as the server would), up to the list's cap.
class TFormListaVendasTela : public TFormBaseConsultaGrid
{
public:
    TFormListaVendasTela() : Dm(TCustomDM::Criar<TDmVendasTela>()), Vendas(*Dm->cds)
    {
        setWindowTitle(u"Vendas"_s);
        Vendas.CreateDataSet();
        GrupoPesquisarEm->show();
        SetStoreGrid(false);
        SetDataSet(&Vendas);
        setWindowState(Qt::WindowNoState);
        resize(1180, 560);
    }

    bool LimitarRegistros() override { return true; }
    bool RegistroCancelado(const TGridRowInfo& r) override
    {
        return GridView->DataController()->Value(r.RecordIndex, &Vendas.FieldByName(u"CANCELADO"_s)).toString() == u"1"_s;
    }
    void AbrirConsulta() override
    {
        const QString texto = EditPesquisar->text().trimmed();
        Vendas.CreateDataSet();
        const int limite = Vendas.Limit() < 0 ? 100000 : Vendas.Limit();
        int linhas = 0;
        for (int i = 1; i <= 40000 && linhas < limite; ++i) {
            const QString produto = QString::fromUtf8(ProdutosTela[i % 10]);
            const QString cliente = QString::fromUtf8(NomesTela[i % 8]) + u' ' + QString::fromUtf8(SobrenomesTela[(i / 8) % 7]);
            const QString grupo = i <= 3000 ? u"Excursão Serra Gaúcha"_s : u"Individual"_s;
            if (texto != u"*"_s && !texto.isEmpty() && !QString(produto + cliente + grupo).contains(texto, Qt::CaseInsensitive))
                continue;
            ++linhas;
            Vendas.Append();
            Vendas.FieldByName(u"VENDA_ID"_s).setAsInteger(i);
            Vendas.FieldByName(u"PRODUTO"_s).setAsString(produto);
            Vendas.FieldByName(u"CLIENTE"_s).setAsString(cliente);
            Vendas.FieldByName(u"GRUPO"_s).setAsString(grupo);
            Vendas.FieldByName(u"EMPRESA_NOME"_s).setAsString(i % 2 ? u"Filial Praia"_s : u"Agência Central"_s);
            if (i % 10)
                Vendas.FieldByName(u"CADASTRADO_POR_NOME"_s).setAsString(QString::fromUtf8(VendedoresTela[i % 4]));
            Vendas.FieldByName(u"CANCELADO"_s).setAsString(i % 7 == 0 ? u"1"_s : u"0"_s);
            Vendas.FieldByName(u"VALOR"_s).setAsCurrency(Currency::fromCents((i * 7919) % 900000 + 15000));
            Vendas.FieldByName(u"DATA_VIAGEM"_s).setAsDate(QDate(2026, 1, 5).addDays(i % 300));
            Vendas.Post();
        }
        Vendas.MergeChangeLog();
        Vendas.First();
    }

    std::unique_ptr<TDmVendasTela> Dm;
    TQueryDataSet& Vendas;
};

// A message dialog drawn over the middle of the screen, as it stands over the list.
void fixarDialogo(QWidget* tela, TDialogoMensagem& dialogo)
{
    dialogo.adjustSize();
    const QPixmap imagem = dialogo.grab();
    auto* copia = new QLabel(tela);
    copia->setPixmap(imagem);
    copia->setFrameShape(QFrame::Box);
    copia->resize(imagem.size() / imagem.devicePixelRatio());
    copia->move((tela->width() - copia->width()) / 2, (tela->height() - copia->height()) / 3);
    copia->show();
    copia->raise();
}

void pesquisarNaTela(TFormListaVendasTela* f, const QString& texto, const QString& campo)
{
    f->EditPesquisar->setText(texto);
    f->ComboCampos->setCurrentIndex(f->ComboCampos->findText(campo));
    f->OnButtonPesquisarClick();
}

} // namespace

// A text over all fields that brought more than the cap: the first 5000 rows and the warning.
ZINVO_SCREENSHOT(ConsultaLimiteRegistros, "consulta-limite-registros")
{
    auto f = std::make_unique<TFormListaVendasTela>();
    DepoisDeExibir(f.get(), [f = f.get()] {
        const TRespostaAutomaticaDialogo resposta([f](TDialogoMensagem& d) {
            fixarDialogo(f, d);
            return mrOk;
        });
        pesquisarNaTela(f, u"pacote"_s, TFormBaseConsultaGrid::TextoTodos());
    });
    return f;
}

// The chooser of the field to search in, open over a search by group.
ZINVO_SCREENSHOT(ConsultaCamposPesquisa, "consulta-campos-pesquisa")
{
    auto f = std::make_unique<TFormListaVendasTela>();
    DepoisDeExibir(f.get(), [f = f.get()] {
        pesquisarNaTela(f, u"Serra"_s, u"Grupo"_s);
        f->GridView->DataController()->SelectRows(2, 4);
        FixarListaAberta(f, f->ComboCampos);
    });
    return f;
}

// Exporting a list with details: whether to expand them all.
ZINVO_SCREENSHOT(ConsultaExportarDetalhes, "consulta-exportar-detalhes")
{
    TParamManager& params = GetParamManager();
    // Each on its own: another picture may have registered one of them already.
    for (const QString& nome :
         {TFormBaseConsultaGrid::ParamNaoPerguntarExportarDetalhes(), TFormBaseConsultaGrid::ParamExportarDetalhes()})
        if (!params.HasParam(nome))
            params.RegisterParam(nome, false, TParamSystemScope::ssCompany, TParamPersistenceScope::psSession);
    auto f = std::make_unique<TFormListaVendasTela>();
    f->GridLevel1->Add()->SetGridView(f->Grid->CreateView<TGridTableView>());
    DepoisDeExibir(f.get(), [f = f.get()] {
        pesquisarNaTela(f, u"Bariloche"_s, u"Produto"_s);
        const TRespostaAutomaticaDialogo resposta([f](TDialogoMensagem& d) {
            fixarDialogo(f, d);
            return mrCancel;
        });
        f->ExpandirDetalhesExportacao();
    });
    return f;
}
