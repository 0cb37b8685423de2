/*
 * Builds the shared web-service and ABRASF settings pages and keeps the registry that creates a
 * city's page from its class name. RegistrarFramesNFE fills the registry and has to run first,
 * since Criar returns null for a name it does not know. A page is then built empty, filled by
 * LerParametros and written back by GravarParametros. Derived pages call their parent's version of
 * both before handling their own fields, and add rows to the parent's FForm. Pages use the same
 * parameter keys, so a value saved on one city's page appears on another that edits the same key.
 */
#include "nfse/ui/FramesNFEConfig.h"
#include "nfse/ui/FrameNFECentiConfig.h"
#include "nfse/ui/FrameNFEIssWebConfig.h"
#include "nfse/ui/FrameNFEConfigCaboFrio.h"
#include "nfse/ui/FrameNFEDSFWebConfig.h"
#include "nfse/ui/FrameNFEBarueriConfig.h"
#include "nfse/ui/FrameNFEGenerativaConfig.h"
#include "nfse/ui/FrameNFESeteLagoasConfig.h"
#include "nfse/ui/FrameNFEThemaConfig.h"
#include "nfse/ui/FrameConfigConam.h"
#include "nfse/ui/FrameNFESimplissConfig.h"
#include "nfse/ui/FrameNFEGeisWebConfig.h"
#include "nfse/ui/FrameNFEItaguaiConfig.h"
#include "nfse/ui/FrameNFELondrinaConfig.h"
#include "nfse/ui/FrameNFERlzConfig.h"
#include "nfse/ui/FrameNFESigCorpConfig.h"
#include "nfse/ui/FormSelecaoCertificado.h"
#include "nfse/ui/FramesNFEArquivoConfig.h"

#include "data/AppRegistry.h"
#include "data/ParamManager.h"
#include "forms/ui/ImageComboBox.h"
#include "nfse/WebServiceUtils.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// An unset parameter gives an empty string, so its field is shown blank.
QString nfeTexto(const char* chave) { return GetParamManager().ValorOuPadrao(QString::fromLatin1(chave), QString()).toString(); }
// An unset option counts as off.
bool nfeBool(const char* chave) { return GetParamManager().ValorOuPadrao(QString::fromLatin1(chave), false).toBool(); }
// The key must be spelled exactly as in the matching read, because nothing else ties the two
// together.
void nfeGravar(const char* chave, const QVariant& valor) { GetParamManager().SetParamValue(QString::fromLatin1(chave), valor); }

// The object name matches the member name, so the editor can also be found through findChild.
QLineEdit* nfeEdit(QWidget* dono, const char* nome)
{
    auto* e = new QLineEdit(dono);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

QCheckBox* nfeCheck(QWidget* dono, const char* nome, const QString& texto = QString())
{
    auto* c = new QCheckBox(texto, dono);
    c->setObjectName(QString::fromLatin1(nome));
    return c;
}

// The regimes a company may be under: the value the city expects, the text the user reads.
void nfeAdicionarRegimes(TImageComboBox* c, const std::initializer_list<const char16_t*>& descricoes)
{
    // The stored value is the position in the list, counted from 1: the third description gets
    // "3". The number inside the text is only for display, so the order must follow it, and a
    // description put in the middle would change the values of those after it.
    int valor = 1;
    for (const char16_t* d : descricoes)
        TConfiguradorImageComboBox::Adicionar(c, QString::number(valor++), QString::fromUtf16(d));
    // Adding the first item to an empty combo selects it; this returns to no choice until a stored
    // regime is loaded.
    c->setCurrentIndex(-1);
}

// The values run from 1 without padding. CriarComboRegimeNFE serves pages that need another start
// or leading zeros.
TImageComboBox* nfeComboRegime(QWidget* dono, const std::initializer_list<const char16_t*>& descricoes)
{
    auto* c = new TImageComboBox(dono);
    c->setObjectName(u"ComboRegimeTributacao"_s);
    TConfiguradorImageComboBox::Configurar(c);
    nfeAdicionarRegimes(c, descricoes);
    return c;
}

// The stretch belongs to the outer layout, not to the form. Rows that a derived page adds to the
// form later therefore still appear above it.
QFormLayout* nfeForm(TFrameBaseConfig* frame)
{
    auto* form = new QFormLayout;
    frame->dxLayoutControlGeral()->addLayout(form);
    frame->dxLayoutControlGeral()->addStretch();
    return form;
}

// The company certificates the city's service may ask for: imported and removed where the
// service's address is set, so a first certificate can be imported before the first call.
void nfeBotaoCertificados(QFormLayout* form, QWidget* dono)
{
    auto* botao = new QPushButton(u"Certificados &digitais..."_s, dono);
    botao->setObjectName(u"ButtonCertificados"_s);
    // Passing dono as the context ends the connection when the page is destroyed. The dialog is a
    // temporary that lives until exec() returns, so the page waits while it is open.
    QObject::connect(botao, &QPushButton::clicked, dono,
                     [] { TFormSelecaoCertificado(TWebServiceUtils::Repositorio()).exec(); });
    auto* linha = new QHBoxLayout;
    linha->addWidget(botao);
    // The stretch keeps the button at its natural width instead of filling the whole field column.
    linha->addStretch();
    form->addRow(QString(), linha);
}

// Items hold their values as text, so the regime is read as text and never as a number.
void nfeLerRegime(TImageComboBox* c) { c->setValue(nfeTexto("NFERegime")); }
// Left empty, the regime is written empty (a provider that does not require it accepts that).
void nfeGravarRegime(TImageComboBox* c) { nfeGravar("NFERegime", c->Value().isValid() ? c->Value().toString() : QString()); }

} // namespace

// Serves as a page of its own and as the base of others, such as TFrameNFESimplissConfig, which
// inherit its address, certificate button and activity code.
TFrameNFEBaseExportacaoWebServiceConfig::TFrameNFEBaseExportacaoWebServiceConfig(QWidget* owner) : TFrameBaseConfig(owner)
{
    setObjectName(u"FrameNFEBaseExportacaoWebServiceConfig"_s);
    QFormLayout* form = nfeForm(this);
    EditURLWebService = nfeEdit(this, "EditURLWebService");
    EditCodigoAtividade = nfeEdit(this, "EditCodigoAtividade");
    // Up to nine digits.
    EditCodigoAtividade->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{0,9}"_s), EditCodigoAtividade));
    form->addRow(u"URL do WebService"_s, EditURLWebService);
    nfeBotaoCertificados(form, this);
    form->addRow(u"Código de Atividade"_s, EditCodigoAtividade);
}

void TFrameNFEBaseExportacaoWebServiceConfig::LerParametros()
{
    TFrameBaseConfig::LerParametros();
    EditURLWebService->setText(nfeTexto("NFEWebServiceURL"));
    // The activity code is kept under NFEGeralCodigoFederal here, the key the Tiplan page uses for
    // its federal service code. The Ginfes page keeps its activity code under NFECodigoAtividade
    // instead.
    EditCodigoAtividade->setText(nfeTexto("NFEGeralCodigoFederal"));
}

void TFrameNFEBaseExportacaoWebServiceConfig::GravarParametros()
{
    TFrameBaseConfig::GravarParametros();
    nfeGravar("NFEWebServiceURL", EditURLWebService->text().trimmed());
    nfeGravar("NFEGeralCodigoFederal", EditCodigoAtividade->text().trimmed());
}

// Stands apart from the ABRASF pages but writes several of the same keys, among them NFERegime,
// NFECodigoServico and NFEWebServiceURL.
TFrameNFEGinfesConfig::TFrameNFEGinfesConfig(QWidget* owner) : TFrameBaseConfig(owner)
{
    setObjectName(u"FrameNFEGinfesConfig"_s);
    QFormLayout* form = nfeForm(this);
    // The six descriptions give the values "1" to "6" in this order.
    ComboRegimeTributacao = nfeComboRegime(
        this, {u"1 - Microempresa Municipal", u"2 - Estimativa", u"3 - Sociedade de Profissionais", u"4 - Cooperativa",
               u"5 - Microempresário Individual (MEI)", u"6 - Microempresário e Empresa de Pequeno Porte (ME EPP)"});
    CheckBoxOptanteSimplesNacional = nfeCheck(this, "CheckBoxOptanteSimplesNacional");
    CheckBoxIncentivadorCultural = nfeCheck(this, "CheckBoxIncentivadorCultural");
    EditURL = nfeEdit(this, "EditURL");
    EditCodigoServico = nfeEdit(this, "EditCodigoServico");
    EditCodigoAtividade = nfeEdit(this, "EditCodigoAtividade");
    form->addRow(u"Regime de Tributação:"_s, ComboRegimeTributacao);
    form->addRow(u"Optante Simples Nacional:"_s, CheckBoxOptanteSimplesNacional);
    form->addRow(u"Incentivador Cultural:"_s, CheckBoxIncentivadorCultural);
    form->addRow(u"URL:"_s, EditURL);
    form->addRow(u"Código de Serviço:"_s, EditCodigoServico);
    form->addRow(u"Código de Atividade:"_s, EditCodigoAtividade);
    nfeBotaoCertificados(form, this);
}

void TFrameNFEGinfesConfig::LerParametros()
{
    TFrameBaseConfig::LerParametros();
    nfeLerRegime(ComboRegimeTributacao);
    CheckBoxOptanteSimplesNacional->setChecked(nfeBool("NFESimplesNacional"));
    CheckBoxIncentivadorCultural->setChecked(nfeBool("NFEGeralIncentivoCultural"));
    EditURL->setText(nfeTexto("NFEWebServiceURL"));
    EditCodigoServico->setText(nfeTexto("NFECodigoServico"));
    EditCodigoAtividade->setText(nfeTexto("NFECodigoAtividade"));
}

// Every field is written, changed or not. LerParametros must have run before, or blank editors
// would replace the stored settings.
void TFrameNFEGinfesConfig::GravarParametros()
{
    TFrameBaseConfig::GravarParametros();
    nfeGravarRegime(ComboRegimeTributacao);
    nfeGravar("NFESimplesNacional", CheckBoxOptanteSimplesNacional->isChecked());
    nfeGravar("NFEGeralIncentivoCultural", CheckBoxIncentivadorCultural->isChecked());
    nfeGravar("NFEWebServiceURL", EditURL->text().trimmed());
    nfeGravar("NFECodigoServico", EditCodigoServico->text().trimmed());
    nfeGravar("NFECodigoAtividade", EditCodigoAtividade->text().trimmed());
}

TFrameNFEAbrasfConfig::TFrameNFEAbrasfConfig(QWidget* owner) : TFrameBaseConfig(owner)
{
    setObjectName(u"FrameNFEAbrasfConfig"_s);
    // The form is kept in a member because derived pages insert, append and hide rows in it after
    // this constructor has finished.
    FForm = nfeForm(this);
    ComboRegimeTributacao = nfeComboRegime(this, {u"1 - Microempresa municipal", u"2 - Estimativa",
                                                  u"3 - Sociedade de profissionais", u"4 - Cooperativa",
                                                  u"5 - MEI - Simples Nacional", u"6 - ME EPP - Simples Nacional"});
    cbSimples = nfeCheck(this, "cbSimples", u"Optante Simples Nacional"_s);
    EditCodigoTributacaoMunicipio = nfeEdit(this, "EditCodigoTributacaoMunicipio");
    EditCodigoCNAE = nfeEdit(this, "EditCodigoCNAE");
    MemoOutrasInformacoes = new QPlainTextEdit(this);
    MemoOutrasInformacoes->setObjectName(u"MemoOutrasInformacoes"_s);
    // About four lines of text, with a fixed height so that the box does not grow with the page.
    MemoOutrasInformacoes->setFixedHeight(fontMetrics().height() * 4);
    EditCodigoServico = nfeEdit(this, "EditCodigoServico");
    FForm->addRow(u"Regime Especial de Tributação:"_s, ComboRegimeTributacao);
    FForm->addRow(QString(), cbSimples);
    FForm->addRow(u"Código Tributação Município:"_s, EditCodigoTributacaoMunicipio);
    FForm->addRow(u"Código CNAE:"_s, EditCodigoCNAE);
    FForm->addRow(u"Outras informações:"_s, MemoOutrasInformacoes);
    FForm->addRow(u"Código Subitem do Serviço:"_s, EditCodigoServico);
}

void TFrameNFEAbrasfConfig::LerParametros()
{
    TFrameBaseConfig::LerParametros();
    nfeLerRegime(ComboRegimeTributacao);
    cbSimples->setChecked(nfeBool("NFESimplesNacional"));
    // The municipal taxation code shares the NFECodigoAtividade key with the activity code of the
    // Ginfes page.
    EditCodigoTributacaoMunicipio->setText(nfeTexto("NFECodigoAtividade"));
    EditCodigoCNAE->setText(nfeTexto("NFECodigoCNAE"));
    MemoOutrasInformacoes->setPlainText(nfeTexto("NFEOutrasInformacoes"));
    EditCodigoServico->setText(nfeTexto("NFECodigoServico"));
}

void TFrameNFEAbrasfConfig::GravarParametros()
{
    TFrameBaseConfig::GravarParametros();
    nfeGravarRegime(ComboRegimeTributacao);
    nfeGravar("NFESimplesNacional", cbSimples->isChecked());
    nfeGravar("NFECodigoAtividade", EditCodigoTributacaoMunicipio->text().trimmed());
    nfeGravar("NFECodigoCNAE", EditCodigoCNAE->text().trimmed());
    // This text is stored untrimmed, unlike the single-line fields, so its line breaks and outer
    // spaces are kept.
    nfeGravar("NFEOutrasInformacoes", MemoOutrasInformacoes->toPlainText());
    nfeGravar("NFECodigoServico", EditCodigoServico->text().trimmed());
}

TFrameNFEAbrasfConfigWebservice::TFrameNFEAbrasfConfigWebservice(QWidget* owner) : TFrameNFEAbrasfConfig(owner)
{
    // Each constructor in the chain sets the name again after its parent has run, so the most
    // derived class has the last word.
    setObjectName(u"FrameNFEAbrasfConfigWebservice"_s);
    EditURLWebService = nfeEdit(this, "EditURLWebService");
    // The address and the certificate button follow the rows the parent has already added.
    FForm->addRow(u"URL Webservice:"_s, EditURLWebService);
    nfeBotaoCertificados(FForm, this);
}

// The parent fills the ABRASF fields; only the address is added here.
void TFrameNFEAbrasfConfigWebservice::LerParametros()
{
    TFrameNFEAbrasfConfig::LerParametros();
    EditURLWebService->setText(nfeTexto("NFEWebServiceURL"));
}

void TFrameNFEAbrasfConfigWebservice::GravarParametros()
{
    TFrameNFEAbrasfConfig::GravarParametros();
    nfeGravar("NFEWebServiceURL", EditURLWebService->text().trimmed());
}

TFrameNFENotaControlConfig::TFrameNFENotaControlConfig(QWidget* owner) : TFrameNFEAbrasfConfigWebservice(owner)
{
    setObjectName(u"FrameNFENotaControlConfig"_s);
    // The parent has already filled the combo with six regimes. They are removed first, because
    // nfeAdicionarRegimes appends and would otherwise add a second "1" to "4" after them. What
    // remains is the four choices without the two Simples Nacional ones.
    ComboRegimeTributacao->clear();
    nfeAdicionarRegimes(ComboRegimeTributacao, {u"1 - Microempresa municipal", u"2 - Estimativa", u"3 - Sociedade de profissionais",
                                                u"4 - Cooperativa"});
    CheckBoxUtilizarValorTotalServico = nfeCheck(this, "CheckBoxUtilizarValorTotalServico", u"Utilizar o valor total do serviço"_s);
    FForm->addRow(QString(), CheckBoxUtilizarValorTotalServico);
}

void TFrameNFENotaControlConfig::LerParametros()
{
    TFrameNFEAbrasfConfigWebservice::LerParametros();
    // The option uses the same key as on the Goiânia and Tiplan pages.
    CheckBoxUtilizarValorTotalServico->setChecked(nfeBool("NFEUtilizarValorTotalServico"));
}

void TFrameNFENotaControlConfig::GravarParametros()
{
    TFrameNFEAbrasfConfigWebservice::GravarParametros();
    nfeGravar("NFEUtilizarValorTotalServico", CheckBoxUtilizarValorTotalServico->isChecked());
}

TFrameNFEGoianiaConfig::TFrameNFEGoianiaConfig(QWidget* owner) : TFrameNFEAbrasfConfigWebservice(owner)
{
    setObjectName(u"FrameNFEGoianiaConfig"_s);
    // These rows are hidden, not removed, and their labels go with them. The parent still loads
    // and saves the three fields, so their stored values pass through this page unchanged. The
    // casts give the list a single element type, which the loop needs to deduce it.
    for (QWidget* w : {static_cast<QWidget*>(EditCodigoCNAE), static_cast<QWidget*>(MemoOutrasInformacoes),
                       static_cast<QWidget*>(EditCodigoServico)})
        FForm->setRowVisible(w, false);
    CheckBoxUtilizarValorTotalServico = nfeCheck(this, "CheckBoxUtilizarValorTotalServico", u"Utilizar o valor total do serviço"_s);
    FForm->addRow(QString(), CheckBoxUtilizarValorTotalServico);
}

void TFrameNFEGoianiaConfig::LerParametros()
{
    TFrameNFEAbrasfConfigWebservice::LerParametros();
    CheckBoxUtilizarValorTotalServico->setChecked(nfeBool("NFEUtilizarValorTotalServico"));
}

// The parent's save includes the hidden fields, which write back what LerParametros put in them.
void TFrameNFEGoianiaConfig::GravarParametros()
{
    TFrameNFEAbrasfConfigWebservice::GravarParametros();
    nfeGravar("NFEUtilizarValorTotalServico", CheckBoxUtilizarValorTotalServico->isChecked());
}

// Uses the plain ABRASF page as it is, without an address or certificate button. The separate
// class gives the city a class name of its own to be registered and created by.
TFrameNFENatalConfig::TFrameNFENatalConfig(QWidget* owner) : TFrameNFEAbrasfConfig(owner) { setObjectName(u"FrameNFENatalConfig"_s); }

namespace {
// Creates the table on first use, so a registration works however early it comes, even during
// static initialisation.
QHash<QString, const QMetaObject*>& nfeFrames()
{
    static QHash<QString, const QMetaObject*> frames;
    return frames;
}
} // namespace

// Takes the meta-object by reference and keeps its address, so it must live as long as the
// program, as a class's staticMetaObject does.
void TFramesNFE::Registrar(const QMetaObject& Classe)
{
    // Registering a class twice does no harm: the insert replaces the entry of the same name, and
    // the test below keeps the class from being added to TAppRegistry again.
    nfeFrames().insert(QString::fromLatin1(Classe.className()), &Classe);
    // The invoice settings create a city's page by its class name.
    if (!TAppRegistry::Instance().FindClass(Classe))
        TAppRegistry::Instance().AddClass(Classe);
}

// Lets a caller tell an unknown name from a page that could not be created, as Criar returns null
// for both.
bool TFramesNFE::Registrado(const QString& NomeClasse) { return nfeFrames().contains(NomeClasse); }

// The new page is constructed with Owner as its argument. The caller must check the result for
// null.
TFrameBaseConfig* TFramesNFE::Criar(const QString& NomeClasse, QWidget* Owner)
{
    // For a name that is not in the table, value() gives a null pointer and adds no entry.
    const QMetaObject* classe = nfeFrames().value(NomeClasse);
    if (!classe)
        return nullptr;
    // newInstance looks for a Q_INVOKABLE constructor that accepts a QWidget*, and gives null if
    // the class has none. The cast passes that null on, and also gives null for an object that is
    // not a TFrameBaseConfig.
    return qobject_cast<TFrameBaseConfig*>(classe->newInstance(Q_ARG(QWidget*, Owner)));
}

// A new page class has to be added here or in one of the functions called from here; until then
// Criar cannot build it by name. The order of the page registrations does not matter, as each has
// its own key in the table.
void RegistrarFramesNFE()
{
    RegistrarSelecaoCertificado();
    TFramesNFE::Registrar(TFrameNFEBaseExportacaoWebServiceConfig::staticMetaObject);
    TFramesNFE::Registrar(TFrameNFEGinfesConfig::staticMetaObject);
    TFramesNFE::Registrar(TFrameNFEAbrasfConfig::staticMetaObject);
    TFramesNFE::Registrar(TFrameNFEAbrasfConfigWebservice::staticMetaObject);
    TFramesNFE::Registrar(TFrameNFEThemaConfig::staticMetaObject);
    TFramesNFE::Registrar(TFrameNFENotaControlConfig::staticMetaObject);
    TFramesNFE::Registrar(TFrameNFEGoianiaConfig::staticMetaObject);
    TFramesNFE::Registrar(TFrameNFEIssWebConfig::staticMetaObject);
    TFramesNFE::Registrar(TFrameNFECentiConfig::staticMetaObject);
    // The pages for uploaded RPS files register themselves in their own function.
    RegistrarFramesNFEArquivo();
    TFramesNFE::Registrar(TFrameNFEBarueriConfig::staticMetaObject);
    TFramesNFE::Registrar(TFrameNFEGenerativaConfig::staticMetaObject);
    TFramesNFE::Registrar(TFrameNFESeteLagoasConfig::staticMetaObject);
    TFramesNFE::Registrar(TFrameConfigConam::staticMetaObject);
    TFramesNFE::Registrar(TFrameNFESimplissConfig::staticMetaObject);
    TFramesNFE::Registrar(TFrameNFEGeisWebConfig::staticMetaObject);
    TFramesNFE::Registrar(TFrameNFEItaguaiConfig::staticMetaObject);
    TFramesNFE::Registrar(TFrameNFESigCorpConfig::staticMetaObject);
    TFramesNFE::Registrar(TFrameNFEConfigCaboFrio::staticMetaObject);
    RegistrarFramesNFEDSF();
    TFramesNFE::Registrar(TFrameNFELondrinaConfig::staticMetaObject);
    TFramesNFE::Registrar(TFrameNFERlzConfig::staticMetaObject);
    TFramesNFE::Registrar(TFrameNFENatalConfig::staticMetaObject);
}

// Values count up from Primeiro and are padded with zeros to Digitos places. With Primeiro 0 and
// Digitos 2, three descriptions get "00", "01" and "02"; with 1 and 1 they get "1", "2" and "3". A
// number with more digits than Digitos is kept whole, not cut.
TImageComboBox* CriarComboRegimeNFE(QWidget* Dono, std::initializer_list<const char16_t*> Descricoes, int Primeiro, int Digitos)
{
    auto* c = new TImageComboBox(Dono);
    c->setObjectName(u"ComboRegimeTributacao"_s);
    TConfiguradorImageComboBox::Configurar(c);
    int valor = Primeiro;
    for (const char16_t* d : Descricoes)
        TConfiguradorImageComboBox::Adicionar(c, u"%1"_s.arg(valor++, Digitos, 10, QChar(u'0')), QString::fromUtf16(d));
    // Leaves the new combo with no choice, as the first item added would otherwise stay selected.
    // The caller receives a combo owned by Dono and still has to place it in a layout.
    c->setCurrentIndex(-1);
    return c;
}
