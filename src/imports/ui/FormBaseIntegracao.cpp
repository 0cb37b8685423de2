/*
 * Common base of the integration dialogs: it lays out the notices around an import and answers the
 * data module's requests for a payer, a product or passengers. SetDataModule wires those requests
 * as callbacks, each returning whether the user went through with it. Texts and the help address
 * are held in fields and put on the labels when the dialog is shown. On validation it asks before
 * a sale that is already registered is imported again.
 */
#include "imports/ui/FormBaseIntegracao.h"

#include "data/Ajuda.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/TratamentoExcecao.h"
#include "imports/DmBaseIntegracao.h"
#include "imports/ui/FormVincularPassageiros.h"
#include "platform/DataSetTypes.h"
#include "platform/Field.h"
#include "registers/ui/FormSelecaoPessoa.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/ui/ProdutoVendaHelper.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

TFormBaseIntegracao::TFormBaseIntegracao(QWidget* parent) : TFormBaseDialog(parent)
{
    setObjectName(u"FormBaseIntegracao"_s);
    QWidget* detalhes = TabDetalhes();

    FLayoutGroupAlerta = new QWidget(detalhes);
    FLayoutGroupAlerta->setObjectName(u"LayoutGroupAlerta"_s);
    auto* alerta = new QHBoxLayout(FLayoutGroupAlerta);
    alerta->setContentsMargins(0, 0, 0, 0);
    FIconeAlerta = new QLabel(FLayoutGroupAlerta);
    FIconeAlerta->setObjectName(u"IconeAlerta"_s);
    auto* textos = new QVBoxLayout;
    FLabelAlertaTitulo = new QLabel(u"Integração descontinuada"_s, FLayoutGroupAlerta);
    FLabelAlertaTitulo->setObjectName(u"LabelAlertaTitulo"_s);
    QFont negrito = FLabelAlertaTitulo->font();
    negrito.setBold(true);
    FLabelAlertaTitulo->setFont(negrito);
    FLabelAlertaMensagem = new QLabel(FLayoutGroupAlerta);
    FLabelAlertaMensagem->setObjectName(u"LabelAlertaMensagem"_s);
    FLabelAlertaMensagem->setWordWrap(true);
    FLabelAlertaMensagem->setTextFormat(Qt::RichText);
    // Qt opens this message's links by itself. FLabelAjuda leaves that off and handles the click
    // in code.
    FLabelAlertaMensagem->setOpenExternalLinks(true);
    textos->addWidget(FLabelAlertaTitulo);
    textos->addWidget(FLabelAlertaMensagem);
    alerta->addWidget(FIconeAlerta, 0, Qt::AlignTop);
    alerta->addLayout(textos, 1);
    FLayoutGroupAlerta->setVisible(false);

    FLabelConferencia = new QLabel(TextoConferencia, detalhes);
    FLabelConferencia->setObjectName(u"LabelConferencia"_s);
    FLabelConferencia->setWordWrap(true);
    FLabelMensagemPersonalizada = new QLabel(detalhes);
    FLabelMensagemPersonalizada->setObjectName(u"LabelMensagemPersonalizada"_s);
    FLabelMensagemPersonalizada->setWordWrap(true);
    // The link's target is only a marker: the handler ignores it and opens FURIIntegracaoAjuda as
    // it stands at the moment of the click.
    FLabelAjuda = new QLabel(u"<a href=\"ajuda\">Ajuda sobre essa integração</a>"_s, detalhes);
    FLabelAjuda->setObjectName(u"LabelAjuda"_s);
    FLabelAjuda->setTextFormat(Qt::RichText);
    connect(FLabelAjuda, &QLabel::linkActivated, this,
            [this] { ExecutarTratandoExcecao(this, [this] { TAjuda::Abrir(FURIIntegracaoAjuda); }); });

    QFormLayout* layout = LayoutDetalhes();
    layout->addRow(FLayoutGroupAlerta);
    layout->addRow(FLabelConferencia);
    layout->addRow(FLabelMensagemPersonalizada);
    layout->addRow(FLabelAjuda);

    // Held in a member, so the question box can be replaced; a replacement must return true to go
    // on, as ValidarEntradas relies on it.
    Perguntar = [](const QString& Pergunta) {
        return TPergunta::Perguntar(Pergunta, u"Sim"_s, u"Não"_s, ipPergunta, bpSim);
    };
}

TFormBaseIntegracao::~TFormBaseIntegracao() = default;

void TFormBaseIntegracao::SetDataModule(TDmBaseIntegracao* Value)
{
    DBHELPERS_ASSERT(Value, u"O módulo da integração não foi informado."_s);
    FDataModule = Value;
    // The helper is bound to one module's sale, so a second call must replace it; on the first
    // call the pointer is expected to be null, which delete accepts.
    delete FProdutoHelper;
    FProdutoHelper = new TProdutoVendaHelper(this, FDataModule->Venda);
    // The callbacks hold this form's pointer, so the module may call them only while the form
    // lives. They read FDataModule and FProdutoHelper when they run, not when they are set.
    FDataModule->OnVincularPassageiros = [this] { return SelecionarPassageiros(); };
    FDataModule->OnEditarProduto = [this] { return FProdutoHelper->EditarProduto(); };
    FDataModule->OnVincularPagante = [this] { return SelecionarPagante(); };
}

void TFormBaseIntegracao::SetLabelDocumento(const QString& Value) { FLabelDocumento = Value; }

void TFormBaseIntegracao::SetURIIntegracaoAjuda(const QString& Slug)
{
    FURIIntegracaoAjuda = Slug;
    SetDocumentID(Slug);
}

// An empty message leaves the band hidden. With a link, every "%s" in the message is replaced by
// the address made from it; without one the text is shown unchanged. The label takes rich text, so
// the message can carry the anchor around that mark.
void TFormBaseIntegracao::ExibirTarjaIntegracaoDepreciada(const QString& Mensagem, const QString& Link)
{
    if (Mensagem.isEmpty())
        return;
    QString texto = Mensagem;
    if (!Link.isEmpty())
        texto.replace(u"%s"_s, TAjuda::GerarURL(Link));
    FLabelAlertaMensagem->setText(texto);
    FLayoutGroupAlerta->setVisible(true);
}

// The texts are read at this point, so a derived dialog can set them at any time before it is
// shown. An empty text or help address hides its label.
void TFormBaseIntegracao::showEvent(QShowEvent* event)
{
    TFormBaseDialog::showEvent(event);
    FLabelMensagemPersonalizada->setText(FMensagemPersonalizada);
    FLabelMensagemPersonalizada->setVisible(!FMensagemPersonalizada.isEmpty());
    FLabelAjuda->setVisible(!FURIIntegracaoAjuda.isEmpty());
    const int lado = Escalar(32);
    FIconeAlerta->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(lado, lado));
}

// Opens on the sale's present payer. Cancelling returns false before anything is written to the
// sale; only an accepted choice reaches VincularPagante.
bool TFormBaseIntegracao::SelecionarPagante()
{
    TDmBaseVendaClient& venda = *FDataModule->Venda;
    const std::unique_ptr<TFormSelecaoPessoa> dialogo(TFormBaseCore::Criar<TFormSelecaoPessoa>());
    dialogo->setWindowTitle(u"Selecione o pagante"_s);
    dialogo->Frame()->SetPessoaID(venda.PAGANTE_ID->AsString());
    if (dialogo->exec() != QDialog::Accepted)
        return false;
    FDataModule->VincularPagante(dialogo->PessoaID(), dialogo->PessoaNome());
    return true;
}

bool TFormBaseIntegracao::SelecionarPassageiros()
{
    return TFormVincularPassageiros::Editar(FDataModule->Passageiro());
}

// Runs the base's checks first, then puts at most one question: a sale already imported is asked
// about as such, and the test for manual entry is made only when that is not the case.
void TFormBaseIntegracao::ValidarEntradas()
{
    TFormBaseDialog::ValidarEntradas();
    if (!FDataModule)
        return;
    QString pergunta;
    if (FDataModule->RegistroJaImportado())
        pergunta = u"Esta venda já foi importada, deseja importar novamente?"_s;
    else if (FDataModule->RegistroCadastradoManualmente())
        pergunta = u"Esta venda já foi cadastrada manualmente, deseja importar novamente?"_s;
    // A refusal stops the import by an exception with an empty text, since the user has just made
    // the choice and has nothing more to be told.
    if (!pergunta.isEmpty() && !Perguntar(pergunta))
        throw EAbort(QString());
}
