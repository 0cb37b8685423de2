/*
 * Builds four settings pages that turn stored company parameters into editors and back. A
 * constructor lays out empty editors, LerParametros fills them from GetParamManager() and
 * GravarParametros writes them back, both after the base class has done its own part. The pages
 * share parameter keys: all four edit NFECodigoServico, so a code saved on one page is what the
 * others load. The helpers in the unnamed namespace keep reading and writing in matching pairs.
 * RegistrarFramesNFEArquivo makes the pages available by class name through TFramesNFE.
 */
#include "nfse/ui/FramesNFEArquivoConfig.h"

#include "data/ParamManager.h"
#include "forms/ui/EditItemMascara.h"
#include "forms/ui/ImageComboBox.h"
#include "nfse/ui/FramesNFEConfig.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One setting of the company as a page shows and keeps it.
struct TParametroArquivo
{
    // Only the pointer is kept, so the key must be a string literal or other text that outlives
    // the struct.
    const char* Chave;
    // An unset parameter reads as an empty string, so loading it clears the editor.
    QString Texto() const { return GetParamManager().ValorOuPadrao(chave(), QString()).toString(); }
    // An unset option reads as off.
    bool Ligado() const { return GetParamManager().ValorOuPadrao(chave(), false).toBool(); }
    void Gravar(const QVariant& Valor) const { GetParamManager().SetParamValue(chave(), Valor); }
    QString chave() const { return QString::fromLatin1(Chave); }
};

// Delete empties the choice, so a page can leave the regime unset.
class TLimparComDelete : public QObject
{
public:
    using QObject::QObject;

protected:
    // Takes only a Delete key press on a combo box; any other event goes on to the base filter,
    // which lets it through.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete)
            if (auto* combo = qobject_cast<QComboBox*>(watched)) {
                // Index -1 leaves nothing selected, the state arquivoGravarCombo stores as an
                // empty string.
                combo->setCurrentIndex(-1);
                // Returning true ends the event here, so the combo does not handle the key as
                // well.
                return true;
            }
        return QObject::eventFilter(watched, event);
    }
};

// Adds an empty form to the page and returns it for the constructor to fill. The stretch below it
// takes the spare height, so the rows stay together at the top.
QFormLayout* arquivoForm(TFrameBaseConfig* frame)
{
    auto* form = new QFormLayout;
    frame->dxLayoutControlGeral()->addLayout(form);
    frame->dxLayoutControlGeral()->addStretch();
    return form;
}

// Creates an editor owned by dono and named after its member. The caption in texto reaches check
// boxes only; other types ignore it. The choice must be made with if constexpr: for a QLineEdit,
// an ordinary if would still have to compile the assignment of a QCheckBox* to w.
template <class W>
W* arquivoEditor(QWidget* dono, const char* nome, const QString& texto = QString())
{
    W* w = nullptr;
    if constexpr (std::is_same_v<W, QCheckBox>)
        w = new QCheckBox(texto, dono);
    else
        w = new W(dono);
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

// Each pair holds the value to store and the text to show: {"01", "01 - Microempresa Municipal"}
// shows the long text and stores "01".
TImageComboBox* arquivoCombo(QWidget* dono, const char* nome, std::initializer_list<std::pair<const char16_t*, const char16_t*>> Itens)
{
    auto* c = arquivoEditor<TImageComboBox>(dono, nome);
    TConfiguradorImageComboBox::Configurar(c);
    for (const auto& [valor, descricao] : Itens)
        TConfiguradorImageComboBox::Adicionar(c, QString::fromUtf16(valor), QString::fromUtf16(descricao));
    // A combo box selects its first item when it is added to an empty list. This undoes that, so a
    // page with no stored regime does not seem to have one.
    c->setCurrentIndex(-1);
    return c;
}

// The items were added with text values, so the stored value is handed over as text too.
void arquivoLerCombo(TImageComboBox* c, const TParametroArquivo& p) { c->setValue(p.Texto()); }
// With no choice made, Value() is invalid and an empty string is stored, which replaces any
// earlier regime.
void arquivoGravarCombo(TImageComboBox* c, const TParametroArquivo& p)
{
    p.Gravar(c->Value().isValid() ? c->Value().toString() : QString());
}

// A masked editor keeps the value with the mask's literals when the mask says so.
void arquivoLerMascara(QLineEdit* e, const QString& mascara, const TParametroArquivo& p)
{
    // The stored value is turned into the text the mask shows; arquivoGravarMascara does the
    // reverse. Both need the same mask that was applied to the editor, or the two forms no longer
    // agree.
    e->setText(TEditItemMascara(mascara).TextoDoValor(p.Texto()));
}
void arquivoGravarMascara(QLineEdit* e, const QString& mascara, const TParametroArquivo& p)
{
    // The trim comes after the conversion, so it works on the value to be stored and not on the
    // masked text.
    p.Gravar(TEditItemMascara(mascara).ValorDoTexto(e->text()).trimmed());
}

// The keys are the link to the stored settings: renaming one leaves the values already saved under
// the old name unread.
const TParametroArquivo pCodigoServico{"NFECodigoServico"}, pRegime{"NFERegime"}, pCNPJPrefeitura{"NFECNPJPrefeitura"},
    pNomePrefeitura{"NFENomePrefeitura"}, pSimples{"NFESimplesNacional"}, pCodigoFederal{"NFEGeralCodigoFederal"},
    pIncentivo{"NFEGeralIncentivoCultural"}, pValorTotalServico{"NFEUtilizarValorTotalServico"};

// Each mask is used three times, by Aplicar, on load and on save, so it is kept in one place.
const QString mascaraCodigoFederal = u"!99.99;1;_"_s;
const QString mascaraCodigoSaoPaulo = u"00000;1;_"_s;

} // namespace

TFrameNFESIGISSWebConfig::TFrameNFESIGISSWebConfig(QWidget* owner) : TFrameBaseConfig(owner)
{
    setObjectName(u"FrameNFESIGISSWebConfig"_s);
    QFormLayout* form = arquivoForm(this);
    EditCodigoServico = arquivoEditor<QLineEdit>(this, "EditCodigoServico");
    // The regime is stored as a single letter here, while the Tiplan page stores two digits under
    // the same NFERegime key.
    ComboRegime = arquivoCombo(this, "ComboRegime",
                               {{u"S", u"Simples Nacional"}, {u"V", u"Variável"}, {u"M", u"M.E.I."}, {u"E", u"Especial"}});
    EditCNPJPrefeitura = arquivoEditor<QLineEdit>(this, "EditCNPJPrefeitura");
    EditNomePrefeitura = arquivoEditor<QLineEdit>(this, "EditNomePrefeitura");
    form->addRow(u"Código de &Serviço:"_s, EditCodigoServico);
    form->addRow(u"&Regime:"_s, ComboRegime);
    form->addRow(u"&CNPJ da Prefeitura:"_s, EditCNPJPrefeitura);
    form->addRow(u"&Nome da Prefeitura:"_s, EditNomePrefeitura);
}

void TFrameNFESIGISSWebConfig::LerParametros()
{
    TFrameBaseConfig::LerParametros();
    EditCodigoServico->setText(pCodigoServico.Texto());
    arquivoLerCombo(ComboRegime, pRegime);
    EditCNPJPrefeitura->setText(pCNPJPrefeitura.Texto());
    EditNomePrefeitura->setText(pNomePrefeitura.Texto());
}

// Text fields are trimmed before they are stored, so a field holding only spaces is saved as
// empty.
void TFrameNFESIGISSWebConfig::GravarParametros()
{
    TFrameBaseConfig::GravarParametros();
    pCodigoServico.Gravar(EditCodigoServico->text().trimmed());
    arquivoGravarCombo(ComboRegime, pRegime);
    pCNPJPrefeitura.Gravar(EditCNPJPrefeitura->text().trimmed());
    pNomePrefeitura.Gravar(EditNomePrefeitura->text().trimmed());
}

TFrameNFETiplanConfig::TFrameNFETiplanConfig(QWidget* owner) : TFrameBaseConfig(owner)
{
    setObjectName(u"FrameNFETiplanConfig"_s);
    QFormLayout* form = arquivoForm(this);
    // The two-digit values keep their leading zero because they are stored as text. "00" is a real
    // choice and differs from no choice, which is stored empty.
    ComboRegimeTributacao = arquivoCombo(this, "ComboRegimeTributacao",
                                         {{u"00", u"00 - Nenhum"},
                                          {u"01", u"01 - Microempresa Municipal"},
                                          {u"02", u"02 - Estimativa"},
                                          {u"03", u"03 - Sociedade de Profissionais"},
                                          {u"04", u"04 - Cooperativa"},
                                          {u"05", u"05 - Microempreendedor Individual (MEI) "},
                                          {u"06", u"06 - Empresa Júnior"}});
    // The filter is a child of the combo it watches, so it is destroyed along with it.
    ComboRegimeTributacao->installEventFilter(new TLimparComDelete(ComboRegimeTributacao));
    CheckBoxOptanteSimplesNacional = arquivoEditor<QCheckBox>(this, "CheckBoxOptanteSimplesNacional", u"Optante Simples Nacional"_s);
    EditCodigoServicoFederal = arquivoEditor<QLineEdit>(this, "EditCodigoServicoFederal");
    // The mask goes on before any value is loaded, since arquivoLerMascara supplies text already
    // laid out for it.
    TEditItemMascara(mascaraCodigoFederal).Aplicar(EditCodigoServicoFederal);
    EditCodigoServicoMunicipal = arquivoEditor<QLineEdit>(this, "EditCodigoServicoMunicipal");
    CheckBoxIncentivoCultural = arquivoEditor<QCheckBox>(this, "CheckBoxIncentivoCultural", u"Incentivo Cultural"_s);
    CheckBoxUtilizarValorTotalServico =
        arquivoEditor<QCheckBox>(this, "CheckBoxUtilizarValorTotalServico", u"Utilizar o valor total do serviço"_s);
    form->addRow(u"&Regime Especial de Tributação:"_s, ComboRegimeTributacao);
    form->addRow(QString(), CheckBoxOptanteSimplesNacional);
    form->addRow(u"Código do Serviço &Federal:"_s, EditCodigoServicoFederal);
    form->addRow(u"Código do Serviço &Municipal:"_s, EditCodigoServicoMunicipal);
    form->addRow(QString(), CheckBoxIncentivoCultural);
    form->addRow(QString(), CheckBoxUtilizarValorTotalServico);
}

void TFrameNFETiplanConfig::LerParametros()
{
    TFrameBaseConfig::LerParametros();
    arquivoLerCombo(ComboRegimeTributacao, pRegime);
    CheckBoxOptanteSimplesNacional->setChecked(pSimples.Ligado());
    arquivoLerMascara(EditCodigoServicoFederal, mascaraCodigoFederal, pCodigoFederal);
    // The municipal code uses the general NFECodigoServico key; the federal one has its own,
    // NFEGeralCodigoFederal.
    EditCodigoServicoMunicipal->setText(pCodigoServico.Texto());
    CheckBoxIncentivoCultural->setChecked(pIncentivo.Ligado());
    CheckBoxUtilizarValorTotalServico->setChecked(pValorTotalServico.Ligado());
}

void TFrameNFETiplanConfig::GravarParametros()
{
    TFrameBaseConfig::GravarParametros();
    arquivoGravarCombo(ComboRegimeTributacao, pRegime);
    pSimples.Gravar(CheckBoxOptanteSimplesNacional->isChecked());
    arquivoGravarMascara(EditCodigoServicoFederal, mascaraCodigoFederal, pCodigoFederal);
    pCodigoServico.Gravar(EditCodigoServicoMunicipal->text().trimmed());
    pIncentivo.Gravar(CheckBoxIncentivoCultural->isChecked());
    pValorTotalServico.Gravar(CheckBoxUtilizarValorTotalServico->isChecked());
}

TFrameNFEOsascoConfig::TFrameNFEOsascoConfig(QWidget* owner) : TFrameBaseConfig(owner)
{
    setObjectName(u"FrameNFEOsascoConfig"_s);
    QFormLayout* form = arquivoForm(this);
    EditCodigoServico = arquivoEditor<QLineEdit>(this, "EditCodigoServico");
    // The limit also holds for setText: a stored code longer than five characters is cut when it
    // is loaded, and the next save keeps the short form.
    EditCodigoServico->setMaxLength(5);
    CheckBoxOptanteSimplesNacional = arquivoEditor<QCheckBox>(this, "CheckBoxOptanteSimplesNacional", u"Optante Simples Nacional"_s);
    form->addRow(u"Código do &Serviço Prestado (Atividade):"_s, EditCodigoServico);
    form->addRow(QString(), CheckBoxOptanteSimplesNacional);
}

void TFrameNFEOsascoConfig::LerParametros()
{
    TFrameBaseConfig::LerParametros();
    EditCodigoServico->setText(pCodigoServico.Texto());
    CheckBoxOptanteSimplesNacional->setChecked(pSimples.Ligado());
}

void TFrameNFEOsascoConfig::GravarParametros()
{
    TFrameBaseConfig::GravarParametros();
    pCodigoServico.Gravar(EditCodigoServico->text().trimmed());
    pSimples.Gravar(CheckBoxOptanteSimplesNacional->isChecked());
}

TFrameNFESaoPauloConfig::TFrameNFESaoPauloConfig(QWidget* owner) : TFrameBaseConfig(owner)
{
    setObjectName(u"FrameNFESaoPauloConfig"_s);
    QFormLayout* form = arquivoForm(this);
    EditCodigoServico = arquivoEditor<QLineEdit>(this, "EditCodigoServico");
    TEditItemMascara(mascaraCodigoSaoPaulo).Aplicar(EditCodigoServico);
    form->addRow(u"Código do &Serviço:"_s, EditCodigoServico);
}

void TFrameNFESaoPauloConfig::LerParametros()
{
    TFrameBaseConfig::LerParametros();
    // This page passes the shared NFECodigoServico value through the mask, where the other pages
    // show it as stored.
    arquivoLerMascara(EditCodigoServico, mascaraCodigoSaoPaulo, pCodigoServico);
}

void TFrameNFESaoPauloConfig::GravarParametros()
{
    TFrameBaseConfig::GravarParametros();
    arquivoGravarMascara(EditCodigoServico, mascaraCodigoSaoPaulo, pCodigoServico);
}

// Must run before TFramesNFE::Criar is asked for one of these pages; RegistrarFramesNFE calls it.
void RegistrarFramesNFEArquivo()
{
    TFramesNFE::Registrar(TFrameNFESIGISSWebConfig::staticMetaObject);
    TFramesNFE::Registrar(TFrameNFETiplanConfig::staticMetaObject);
    TFramesNFE::Registrar(TFrameNFEOsascoConfig::staticMetaObject);
    TFramesNFE::Registrar(TFrameNFESaoPauloConfig::staticMetaObject);
}
