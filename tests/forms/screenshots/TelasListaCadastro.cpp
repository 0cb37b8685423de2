// Pictures of the registry list: the customers register, the list as a picker, and the merge of a
// duplicate (the offer after a refused delete, the picker of the right record, the last question).
#include "Flutuantes.h"
#include "ScreenshotRegistry.h"

#include "data/CustomDataModule.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/BaseConsultaCadastro.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/SelecaoForm.h"

#include <QLabel>
#include <QLineEdit>
#include <memory>

using namespace Qt::StringLiterals;

// Customers of a travel agency, two of them the same person registered twice.
class TDmCadastroClientesTela : public TCustomDM
{
    Q_OBJECT

public:
    // Q_INVOKABLE lets Qt build the module from its staticMetaObject alone, which is what
    // ConfigUnificacao and the picker screenshot pass around instead of the type.
    Q_INVOKABLE explicit TDmCadastroClientesTela(QObject* owner = nullptr) : TCustomDM(owner)
    {
        cds = AddDataSet(u"cdsCliente"_s);
        // Every column is a string field: tamanho is the data size and largura the width shown.
        // The field is returned so that the key and the name can be configured further.
        auto campo = [this](const QString& nome, const QString& legenda, int tamanho, int largura) {
            TField* f = cds->CreateField(nome, TFieldType::ftString, tamanho);
            f->setDisplayLabel(legenda);
            f->setDisplayWidth(largura);
            return f;
        };
        // Hidden from the user but needed as the key: focarDuplicado and the picker address
        // records by its values, such as c6.
        TField* id = campo(u"CLIENTE_ID"_s, u"Código"_s, 36, 8);
        id->setVisible(false);
        NOME = campo(u"NOME"_s, u"Nome"_s, 60, 30);
        campo(u"CIDADE"_s, u"Cidade"_s, 40, 18);
        campo(u"TELEFONE"_s, u"Telefone"_s, 20, 14);
        campo(u"EMAIL"_s, u"E-mail"_s, 60, 26);
        cds->setPKField(id);
        cds->CamposLookup() = {NOME};
        SetDataSet(cds);
        // Comes last because CreateDataSet builds the dataset from the fields defined above.
        preencher();
    }
    // Describes the merge for the record the dataset stands on: the name is read from the current
    // row, so the duplicate must be focused before this is called.
    void ConfigUnificacao(TDadosUnificacao& Dados) override
    {
        Dados.Tabela = u"CLIENTE"_s;
        Dados.Nome = NOME->AsString();
        Dados.Permissao = u"unificar"_s;
        Dados.LookupClass = &TDmCadastroClientesTela::staticMetaObject;
    }

    TQueryDataSet* cds;
    TField* NOME;

private:
    void preencher()
    {
        cds->CreateDataSet();
        // The sixth and seventh rows share city, telephone and e-mail and differ only in the name;
        // they are the duplicate and the right record. Their position decides their key, so
        // inserting a row above them changes the keys used further down.
        const char16_t* linhas[][4] = {
            {u"Agência Horizonte Viagens", u"Porto Alegre", u"(51) 3221-4410", u"contato@horizonte.tur.br"},
            {u"Beatriz Conceição", u"Curitiba", u"(41) 99812-3075", u"beatriz.conceicao@email.com"},
            {u"Édson Nascimento", u"Belo Horizonte", u"(31) 98845-1122", u"edson.n@email.com"},
            {u"Fernanda Antunes", u"Porto Alegre", u"(51) 99620-8841", u"fernanda.antunes@email.com"},
            {u"João Carlos Pereira", u"Recife", u"(81) 3466-2019", u"jcpereira@email.com"},
            {u"Maria A. Souza", u"São Paulo", u"(11) 97701-5523", u"maria.souza@email.com"},
            {u"Maria Aparecida Souza", u"São Paulo", u"(11) 97701-5523", u"maria.souza@email.com"},
            {u"Ricardo Lima Mendes", u"Salvador", u"(71) 99188-4410", u"ricardo.mendes@email.com"},
        };
        int i = 0;
        for (const auto& l : linhas) {
            cds->Append();
            // The counter is raised before use, so the keys run from c1 to c8: Maria A. Souza gets
            // c6 and Maria Aparecida Souza c7.
            cds->FieldByName(u"CLIENTE_ID"_s).setAsString(u"c%1"_s.arg(++i));
            cds->FieldByName(u"NOME"_s).setAsString(QString::fromUtf16(l[0]));
            cds->FieldByName(u"CIDADE"_s).setAsString(QString::fromUtf16(l[1]));
            cds->FieldByName(u"TELEFONE"_s).setAsString(QString::fromUtf16(l[2]));
            cds->FieldByName(u"EMAIL"_s).setAsString(QString::fromUtf16(l[3]));
            cds->Post();
        }
        // Folds the appended rows into the base data, so that they do not count as pending
        // inserts, before the cursor returns to the top.
        cds->MergeChangeLog();
        cds->First();
    }
};

namespace {

// The customers register as its module opens it, the row of the duplicate focused.
class TListaCadastroClientesTela : public TFormBaseConsultaCadastro
{
public:
    TListaCadastroClientesTela() : Dm(TCustomDM::Criar<TDmCadastroClientesTela>())
    {
        setWindowTitle(u"Clientes"_s);
        SetStoreGrid(false);
        SetDataModule(Dm.get());
        // Clears a maximized or full-screen state so that the fixed size set next is the one that
        // applies.
        setWindowState(Qt::WindowNoState);
        resize(1100, 480);
    }
    // Looks the duplicate up by key rather than by row number, so the order of the list does not
    // matter. It moves the focus, makes that record the only selected one, and then calls the
    // selection handler directly so the form reacts to the new selection.
    void focarDuplicado()
    {
        TGridDataController* dc = GridView->DataController();
        const int r = dc->FindRecordIndexByKey(u"c6"_s);
        dc->SetFocusedRecordIndex(r);
        dc->ClearSelection();
        dc->ChangeRecordSelection(r, true);
        GridViewSelectionChanged();
    }
    // Left empty so that opening the query keeps the rows the module filled in its constructor.
    void AbrirConsulta() override {}
    using TFormBaseConsultaCadastro::OferecerUnificacao;

    std::unique_ptr<TDmCadastroClientesTela> Dm;
};

// Draws a dialog as part of the window's own picture: the dialog is grabbed as an image and placed
// in a label that is a child of the window. The dialog itself can then be closed or destroyed
// while the copy stays.
void fixarDialogoCadastro(QWidget* tela, TDialogoMensagem& dialogo)
{
    dialogo.adjustSize();
    const QPixmap imagem = dialogo.grab();
    auto* copia = new QLabel(tela);
    copia->setPixmap(imagem);
    copia->setFrameShape(QFrame::Box);
    // The pixmap is measured in device pixels and the label in logical ones: at a ratio of 2, an
    // image of 800 by 300 needs a label of 400 by 150.
    copia->resize(imagem.size() / imagem.devicePixelRatio());
    // Centred across and a third of the free height down: a 400 by 150 copy in a 1100 by 480
    // window lands at 350, 110.
    copia->move((tela->width() - copia->width()) / 2, (tela->height() - copia->height()) / 3);
    copia->show();
    copia->raise();
}

} // namespace

ZINVO_SCREENSHOT(ListaCadastro, "lista-cadastro")
{
    auto f = std::make_unique<TListaCadastroClientesTela>();
    // The capture takes the raw pointer because the unique_ptr itself is returned to the caller,
    // which must keep the form alive until the callback runs.
    DepoisDeExibir(f.get(), [f = f.get()] {
        f->EditPesquisar->setText(u"Souza"_s);
        f->focarDuplicado();
    });
    return f;
}

// The list as a picker: its caption asks for a record and Selecionar leads the tool bar.
ZINVO_SCREENSHOT(ListaCadastroSelecao, "lista-cadastro-selecao")
{
    auto f = std::make_unique<TListaCadastroClientesTela>();
    f->setWindowTitle(u"Clientes - Selecione um registro"_s);
    f->ActionSelecionar->setVisible(true);
    DepoisDeExibir(f.get(), [f = f.get()] { f->focarDuplicado(); });
    return f;
}

// The offer after the delete of a customer that orders still refer to.
ZINVO_SCREENSHOT(ListaCadastroUnificarOferta, "lista-cadastro-unificar-oferta")
{
    auto f = std::make_unique<TListaCadastroClientesTela>();
    DepoisDeExibir(f.get(), [f = f.get()] {
        f->focarDuplicado();
        // Has to exist before OferecerUnificacao and stay in scope during it. The callback copies
        // the dialog into the window while it is available, then answers mrCancel in place of a
        // user.
        const TRespostaAutomaticaDialogo resposta([f](TDialogoMensagem& d) {
            fixarDialogoCadastro(f, d);
            return mrCancel;
        });
        f->OferecerUnificacao();
    });
    return f;
}

// The picker of the record that takes the references: the duplicate itself is not offered.
ZINVO_SCREENSHOT(ListaCadastroUnificarSelecao, "lista-cadastro-unificar-selecao")
{
    // Registered before the picker is built, since the picker receives only the meta object of the
    // module.
    GetLookup().Registrar<TDmCadastroClientesTela>();
    auto selecao = std::make_unique<TFormSelecao>(nullptr, TDmCadastroClientesTela::staticMetaObject);
    // Hides the duplicate c6 from the choices; the callback then picks c7, the record that is to
    // remain.
    selecao->SetItemOcultarID(u"c6"_s);
    selecao->resize(420, 140);
    DepoisDeExibir(selecao.get(), [s = selecao.get()] {
        s->Combo()->setValue(u"c7"_s);
        FixarListaAberta(s, s->Combo());
    });
    return selecao;
}

// The last question before the merge.
ZINVO_SCREENSHOT(ListaCadastroUnificarConfirmacao, "lista-cadastro-unificar-confirmacao")
{
    auto f = std::make_unique<TListaCadastroClientesTela>();
    DepoisDeExibir(f.get(), [f = f.get()] {
        f->focarDuplicado();
        TInfoPergunta info;
        info.Texto = TFormBaseConsultaCadastro::TextoConfirmacaoUnificacao(u"Maria A. Souza"_s, u"Maria Aparecida Souza"_s);
        info.BotaoSim = u"Mover e Excluir"_s;
        info.BotaoNao = u"Cancelar"_s;
        // No is the default button, so the picture shows the merge as something to be confirmed
        // deliberately.
        info.BotaoPadrao = bpNao;
        info.Icone = ipPergunta;
        // The dialog is built but never run: it is only grabbed, and it is destroyed when the
        // callback ends, leaving the copy in the window.
        const std::unique_ptr<TDialogoMensagem> d = TPergunta::CriarDialogo(info, f);
        fixarDialogoCadastro(f, *d);
    });
    return f;
}

#include "TelasListaCadastro.moc"
