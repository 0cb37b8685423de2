/*
 * Edits one API token record: description, company, the URL to call and the token itself. The
 * constructor only builds the controls; the first show with a TDmIntegracaoDataClient as data
 * module fills company, URL and token, since these need the record. Description and company are
 * bound to the dataset, whereas the token lives only in its read-only edit until BeforePost writes
 * it into DADOS_ADICIONAIS. The copy button builds its text from what the edits show.
 */
#include "imports/ui/FormTokenAcessoAPIZinvoMan.h"

#include "data/AppRegistry.h"
#include "data/ClientConnectionIntf.h"
#include "data/FieldHelper.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/StringHelperEx.h"
#include "data/ValidationError.h"
#include "forms/ui/ConfiguradorLabelLink.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/HintUtils.h"
#include "forms/ui/LookupComboBox.h"
#include "imports/DmIntegracaoDataClient.h"
#include "imports/ui/FormBaseIntegracaoMan.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "registers/EmpresaDisponiveis.h"
#include "registers/ui/ConfiguradorLookupComboBoxEmpresa.h"
#include "shell/ZinvoWeb.h"

#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString AjudaToken = u"token-acesso-api-zinvo"_s;

} // namespace

TFormTokenAcessoAPIZinvoMan::TFormTokenAcessoAPIZinvoMan(QWidget* parent) : TFormBaseEditDx(parent)
{
    setObjectName(u"FormTokenAcessoAPIZinvoMan"_s);
    setWindowTitle(u"Token de acesso a API do Zinvo"_s);
    QWidget* area = dxLayoutControlDetalhes();
    EditDescricao = new QLineEdit(area);
    EditDescricao->setObjectName(u"EditDescricao"_s);
    EditDescricao->setMaxLength(100);
    ComboEmpresa = new TLookupComboBox(area);
    ComboEmpresa->setObjectName(u"ComboEmpresa"_s);
    EditURL = new QLineEdit(area);
    EditURL->setObjectName(u"EditURL"_s);
    EditURL->setReadOnly(true);
    EditToken = new QLineEdit(area);
    EditToken->setObjectName(u"EditToken"_s);
    EditToken->setReadOnly(true);
    EditToken->setMinimumWidth(Escalar(440));
    ButtonCopiarToken = new QPushButton(u"Copiar instruções"_s, area);
    ButtonCopiarToken->setObjectName(u"ButtonCopiarToken"_s);
    connect(ButtonCopiarToken, &QPushButton::clicked, this, [this] { ActionCopiarTokenExecute(); });

    auto* linhaToken = new QWidget(area);
    auto* lt = new QHBoxLayout(linhaToken);
    lt->setContentsMargins(0, 0, 0, 0);
    lt->addWidget(TFormBaseIntegracaoMan::CelulaLegendaAcima(linhaToken, u"Token:"_s, EditToken), 1);
    // Bottom alignment puts the button level with the edit, as the caption takes up the upper part
    // of the cell beside it.
    lt->addWidget(ButtonCopiarToken, 0, Qt::AlignBottom);

    QFormLayout* l = LayoutDetalhes();
    l->addRow(TFormBaseIntegracaoMan::CelulaLegendaAcima(area, u"Descrição:"_s, EditDescricao));
    FItemEmpresa = TFormBaseIntegracaoMan::CelulaLegendaAcima(area, u"Empresa:"_s, ComboEmpresa);
    FItemEmpresa->setObjectName(u"LayoutControlItemEmpresa"_s);
    l->addRow(FItemEmpresa);
    l->addRow(TFormBaseIntegracaoMan::CelulaLegendaAcima(area, u"URL:"_s, EditURL));
    l->addRow(linhaToken);

    LabelAjuda = new QLabel(this);
    LabelAjuda->setObjectName(u"LabelAjuda"_s);
    // Hidden until showEvent gives it its text and help link.
    LabelAjuda->setVisible(false);
    LayoutGroupFooter()->insertWidget(0, LabelAjuda);
    resize(Escalar(620), Escalar(300));
}

TFormTokenAcessoAPIZinvoMan::~TFormTokenAcessoAPIZinvoMan() = default;

void TFormTokenAcessoAPIZinvoMan::SetDataSet(TQueryDataSet* ADataSet)
{
    TFormBaseEditDx::SetDataSet(ADataSet);
    // Binds only once, so a later call with another dataset does not add a second binding to the
    // same edit.
    if (ADataSet && !TDataBinding::De(EditDescricao))
        new TDataBinding(EditDescricao, DataSource(), u"DESCRICAO"_s);
}

// Draws eight 32-bit numbers and splits each into four bytes, lowest first, so 0x11223344 becomes
// the text "44332211". The array may start uninitialized because its size, 32, is a multiple of 4
// and the loops write each byte.
QString TFormTokenAcessoAPIZinvoMan::GerarToken()
{
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator* fonte = QRandomGenerator::system();
    for (int i = 0; i < bytes.size(); i += 4) {
        const quint32 v = fonte->generate();
        for (int j = 0; j < 4; ++j)
            bytes[i + j] = char((v >> (8 * j)) & 0xff);
    }
    return QString::fromLatin1(bytes.toHex());
}

// Runs the setup once. Shows that come from the window system, such as a restore, are skipped, and
// so is a show without the expected data module; that one leaves FConfigurado false, so a later
// show can still do the setup.
void TFormTokenAcessoAPIZinvoMan::showEvent(QShowEvent* event)
{
    TFormBaseEditDx::showEvent(event);
    if (event->spontaneous() || FConfigurado || !qobject_cast<TDmIntegracaoDataClient*>(DataModule()))
        return;
    FConfigurado = true;
    configurarEmpresa();
    LabelAjuda->setText(u"Ajuda"_s);
    TConfiguradorLabelLink::ConfigurarAjuda(LabelAjuda, AjudaToken);
    LabelAjuda->setVisible(true);
    SetDocumentID(AjudaToken);
    configurarURL();
    carregarToken();
    // Comes last because the company row may have been hidden and the help label shown by now,
    // which changes the height needed.
    AjustarAlturaAoLayout(dxLayoutControlDetalhes());
}

// Chooses the company in three steps: the one in the record, then for a new record without one the
// current company, and finally the only available company, which overrides both. With the list
// holding just "7" and a record holding "3", "7" is written. It dereferences the data module
// unchecked, relying on the test in showEvent.
void TFormTokenAcessoAPIZinvoMan::configurarEmpresa()
{
    auto& dm = *qobject_cast<TDmIntegracaoDataClient*>(DataModule());
    const QStringList empresas = TEmpresasDisponiveis::Lista(QString::fromLatin1(TDmIntegracaoDataClient::ModuleIDIntegracao));
    FEmpresasDisponiveis = int(empresas.size());
    TConfiguradorLookupComboBoxEmpresa::Executar(ComboEmpresa, empresas, ocComboListaFixa);
    if (!TDataBinding::De(ComboEmpresa))
        new TDataBinding(ComboEmpresa, DataSource(), u"EMPRESA_ID"_s);
    QString empresa = dm.EMPRESA_ID->AsString().trimmed();
    if (dm.IsInsercao() && empresa.isEmpty())
        empresa = GetParamManager().CompanyID().toString();
    // The test for exactly one also keeps first() from being called on an empty list.
    if (FEmpresasDisponiveis == 1)
        empresa = empresas.first();
    // Writes only a real change, so opening a record that already has the right company leaves its
    // field alone.
    if (!empresa.isEmpty() && dm.EMPRESA_ID->AsString().trimmed() != empresa)
        dm.EMPRESA_ID->setAsString(empresa);
    ComboEmpresa->setValue(empresa.isEmpty() ? QVariant() : QVariant(empresa));
    // With one company or none there is nothing to choose, so the whole row, caption included, is
    // hidden.
    FItemEmpresa->setVisible(FEmpresasDisponiveis > 1);
}

// Joins the web address, the connection's schema and the API path: schema "abc" gives the base
// followed by "/abc/api/v3".
void TFormTokenAcessoAPIZinvoMan::configurarURL()
{
    QString esquema;
    if (const auto conn = TAppRegistry::Instance().TryGet<IClientConnection>())
        esquema = conn->Schema();
    QString base;
    try {
        base = TZinvoWeb::Base();
    } catch (const Exception&) {
        // Without the web address (none published, server out of reach) the token is still made;
        // the URL stays empty.
        EditURL->clear();
        return;
    }
    EditURL->setText(base + u'/' + esquema + u"/api/v3"_s);
}

// With the editor's first show, so the token is there as soon as the window is.
void TFormTokenAcessoAPIZinvoMan::carregarToken()
{
    auto* dm = qobject_cast<TDmIntegracaoDataClient*>(DataModule());
    if (!dm || FTokenCarregado)
        return;
    // The flag keeps a second call from replacing the token of a new record with a different one,
    // which the user may already have copied.
    FTokenCarregado = true;
    if (dm->IsInsercao())
        EditToken->setText(GerarToken());
    else
        EditToken->setText(TStringHelperEx::JSONValue(dm->DADOS_ADICIONAIS->AsString(), u"token"_s));
    // setText leaves the cursor at the end; moving it back makes the edit show the start of the
    // token if it does not fit.
    EditToken->setCursorPosition(0);
}

QString TFormTokenAcessoAPIZinvoMan::TextoInstrucoes() const
{
    QString documentacao;
    try {
        // The documentation address carries no schema, so it is built from the base and not from
        // EditURL.
        documentacao = TZinvoWeb::Base() + u"/api/v3/documentation"_s;
    } catch (const Exception&) {
        // As in the URL: the instructions still carry the URL and the token.
    }
    return u"Documentação: "_s + documentacao + u"\r\n"_s + u"URL: %1"_s.arg(EditURL->text()) + u"\r\n"_s +
           u"Token: %1"_s.arg(EditToken->text());
}

void TFormTokenAcessoAPIZinvoMan::ActionCopiarTokenExecute()
{
    QApplication::clipboard()->setText(TextoInstrucoes());
    THintUtils::MostrarInformacao(ButtonCopiarToken, u"Instruções copiadas para a área de transferência."_s);
}

// A company made only of spaces counts as missing, just like a null value.
void TFormTokenAcessoAPIZinvoMan::ValidarEntradas()
{
    TFormBaseEditDx::ValidarEntradas();
    const QVariant empresa = ComboEmpresa->Value();
    if (empresa.isNull() || empresa.toString().trimmed().isEmpty())
        throw EValidationError(u"Empresa é obrigatório."_s, ComboEmpresa);
}

// Moves the token from the edit into the record, since no binding does it. The same text goes back
// for an existing record, so saving a changed description keeps its token.
void TFormTokenAcessoAPIZinvoMan::BeforePost()
{
    TFormBaseEditDx::BeforePost();
    auto* dm = qobject_cast<TDmIntegracaoDataClient*>(DataModule());
    if (!dm)
        return;
    TField& dados = *dm->DADOS_ADICIONAIS;
    // Emptied first so that nothing from the earlier content stays beside the token.
    dados.Clear();
    TFieldHelper::DefinirValorJSON(dados, u"token"_s, EditToken->text());
}

void TFormTokenAcessoAPIZinvoMan::closeEvent(QCloseEvent* event)
{
    // The hint shown after copying must not outlast the window it points to.
    THintUtils::CloseHint();
    TFormBaseEditDx::closeEvent(event);
}
