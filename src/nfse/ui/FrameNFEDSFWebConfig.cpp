/*
 * Builds the settings pages of the DSF cities and registers their classes with TFramesNFE. The
 * shared page puts a taxation list and the Simples Nacional box into the form it inherits, and
 * copies both between the widgets and the parameter manager, after the base class has done the
 * same for its own fields. Each city class differs in the default service address it returns from
 * EnderecoPadrao(), which LerParametros() asks for when no address was loaded. São Luís also adds
 * a service code and a token, loaded and saved after the shared ones.
 */
#include "nfse/ui/FrameNFEDSFWebConfig.h"

#include "data/ParamManager.h"
#include "data/ValidationError.h"
#include "forms/ui/ImageComboBox.h"
#include "nfse/NFSeEnderecos.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

struct TTributacaoDSF
{
    // The code kept in the parameter NFETributacao; Descricao is only what the user sees, so a
    // label may be reworded without touching saved settings, while a changed code would no longer
    // match them.
    const char16_t* Valor;
    const char16_t* Descricao;
};

// The array order is the order in the list. Choosing "Tributável", for example, saves "T".
const TTributacaoDSF kTributacoesDSF[] = {
    {u"K", u"Exigibilidade Susp.Dec.J/Proc.A"}, {u"F", u"Imune"}, {u"C", u"Isenta de ISS"},
    {u"M", u"Micro Empreendedor Individual (MEI)"}, {u"E", u"Não Incidência no Município"}, {u"N", u"Não Tributável"},
    {u"T", u"Tributável"}, {u"G", u"Tributável Fixo"}, {u"H", u"Tributável S.N."},
};

// Looks up the EnderecoServico entry under the given city key. Only EValidationError is turned
// into an empty address; another exception passes on to whoever is loading the page.
QString enderecoCidadeDSF(const char16_t* Cidade)
{
    try {
        return NFSeEnderecos::Obter(QString::fromUtf16(Cidade), u"EnderecoServico"_s);
    } catch (const EValidationError&) {
        return {}; // no default known for the city
    }
}

} // namespace

TFrameNFEDSFWebConfig::TFrameNFEDSFWebConfig(QWidget* owner) : TFrameNFEBaseExportacaoWebServiceConfig(owner)
{
    setObjectName(u"FrameNFEDSFWebConfig"_s);
    ComboTributacao = new TImageComboBox(this);
    ComboTributacao->setObjectName(u"ComboTributacao"_s);
    TConfiguradorImageComboBox::Configurar(ComboTributacao);
    for (const TTributacaoDSF& t : kTributacoesDSF)
        TConfiguradorImageComboBox::Adicionar(ComboTributacao, QString::fromUtf16(t.Valor), QString::fromUtf16(t.Descricao));
    // No entry is chosen until LerParametros() runs, so a taxation is not suggested by mere
    // position in the list.
    ComboTributacao->setCurrentIndex(-1);
    CheckBoxOptanteSimplesNacional = new QCheckBox(u"Optante Simples Nacional"_s, this);
    CheckBoxOptanteSimplesNacional->setObjectName(u"CheckBoxOptanteSimplesNacional"_s);
    // The form belongs to the base page and is found among this widget's children. The taxation
    // goes above the inherited rows, the check box below them.
    if (auto* form = findChild<QFormLayout*>()) {
        form->insertRow(0, u"Tributação:"_s, ComboTributacao);
        form->addRow(QString(), CheckBoxOptanteSimplesNacional);
    }
}

void TFrameNFEDSFWebConfig::LerParametros()
{
    TFrameNFEBaseExportacaoWebServiceConfig::LerParametros();
    TParamManager& p = GetParamManager();
    ComboTributacao->setValue(p.ValorOuPadrao(u"NFETributacao"_s, QString()).toString());
    // EnderecoPadrao() is virtual and is called from here, not from the constructor, where the
    // city's override would not be reached yet.
    CheckBoxOptanteSimplesNacional->setChecked(p.ValorOuPadrao(u"NFESimplesNacional"_s, false).toBool());
    // A saved address is never replaced.
    if (EditURLWebService->text().trimmed().isEmpty())
        EditURLWebService->setText(EnderecoPadrao());
}

void TFrameNFEDSFWebConfig::GravarParametros()
{
    TFrameNFEBaseExportacaoWebServiceConfig::GravarParametros();
    TParamManager& p = GetParamManager();
    // With no choice made the value is invalid and an empty text is saved, which LerParametros()
    // reads back as its own default.
    p.SetParamValue(u"NFETributacao"_s, ComboTributacao->Value().isValid() ? ComboTributacao->Value().toString() : QString());
    p.SetParamValue(u"NFESimplesNacional"_s, CheckBoxOptanteSimplesNacional->isChecked());
}

TFrameNFECampinasConfig::TFrameNFECampinasConfig(QWidget* owner) : TFrameNFEDSFWebConfig(owner)
{
    setObjectName(u"FrameNFECampinasConfig"_s);
}
QString TFrameNFECampinasConfig::EnderecoPadrao() const { return enderecoCidadeDSF(u"Campinas"); }

TFrameNFESorocabaConfig::TFrameNFESorocabaConfig(QWidget* owner) : TFrameNFEDSFWebConfig(owner)
{
    setObjectName(u"FrameNFESorocabaConfig"_s);
}
QString TFrameNFESorocabaConfig::EnderecoPadrao() const { return enderecoCidadeDSF(u"Sorocaba"); }

TFrameNFETeresinaConfig::TFrameNFETeresinaConfig(QWidget* owner) : TFrameNFEDSFWebConfig(owner)
{
    setObjectName(u"FrameNFETeresinaConfig"_s);
}
QString TFrameNFETeresinaConfig::EnderecoPadrao() const { return enderecoCidadeDSF(u"Teresina"); }

TFrameNFESaoLuisConfig::TFrameNFESaoLuisConfig(QWidget* owner) : TFrameNFEDSFWebConfig(owner)
{
    setObjectName(u"FrameNFESaoLuisConfig"_s);
    EditCodigoServico = new QLineEdit(this);
    EditCodigoServico->setObjectName(u"EditCodigoServico"_s);
    EditCodigoServico->setInputMask(u"9999;_"_s);
    EditToken = new QLineEdit(this);
    EditToken->setObjectName(u"EditToken"_s);
    EditToken->setEchoMode(QLineEdit::Password);
    // The shared constructor has already filled this form, so the two rows land below the Simples
    // Nacional box.
    if (auto* form = findChild<QFormLayout*>()) {
        form->addRow(u"Código Serviço:"_s, EditCodigoServico);
        form->addRow(u"Token:"_s, EditToken);
    }
}

void TFrameNFESaoLuisConfig::LerParametros()
{
    TFrameNFEDSFWebConfig::LerParametros();
    TParamManager& p = GetParamManager();
    EditCodigoServico->setText(p.ValorOuPadrao(u"NFECodigoServico"_s, QString()).toString());
    EditToken->setText(p.ValorOuPadrao(u"NFESenha"_s, QString()).toString());
}

void TFrameNFESaoLuisConfig::GravarParametros()
{
    TFrameNFEDSFWebConfig::GravarParametros();
    TParamManager& p = GetParamManager();
    // The mask's blanks are no digits.
    p.SetParamValue(u"NFECodigoServico"_s, EditCodigoServico->text().remove(u'_').trimmed());
    // The token shares the key NFESenha with the passwords of other pages and is saved as typed,
    // without trimming.
    p.SetParamValue(u"NFESenha"_s, EditToken->text());
}

QString TFrameNFESaoLuisConfig::EnderecoPadrao() const { return enderecoCidadeDSF(u"SaoLuis"); }

// Hands over the meta-objects, so no page is built here. The constructors are Q_INVOKABLE, which
// Qt requires for creating an object from its meta-object.
void RegistrarFramesNFEDSF()
{
    TFramesNFE::Registrar(TFrameNFESaoLuisConfig::staticMetaObject);
    TFramesNFE::Registrar(TFrameNFEDSFWebConfig::staticMetaObject);
    TFramesNFE::Registrar(TFrameNFECampinasConfig::staticMetaObject);
    TFramesNFE::Registrar(TFrameNFESorocabaConfig::staticMetaObject);
    TFramesNFE::Registrar(TFrameNFETeresinaConfig::staticMetaObject);
}
