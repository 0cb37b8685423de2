/*
 * Edits the CVC parameters of the company as one page of the configuration. LerParametros loads
 * the controls and remembers how the two switches stood, Validar compares against that memory and
 * checks the start date, and GravarParametros stores the result. The store switch governs the
 * page: while it is off the options below it are disabled, the date is not checked and only the
 * switches are saved.
 */
#include "imports/ui/FrameCVCConfig.h"

#include "data/Ajuda.h"
#include "data/ParamManager.h"
#include "data/ValidationError.h"
#include "forms/ui/ConfiguradorLabelLink.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/Pergunta.h"
#include "imports/CVCUtils.h"
#include "platform/DataSetTypes.h"
#include "platform/Exception.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrameCVCConfig::TFrameCVCConfig(QWidget* owner) : TFrameBaseConfig(owner)
{
    setObjectName(u"FrameCVCConfig"_s);
    QVBoxLayout* geral = dxLayoutControlGeral();

    CheckBoxAgenciaCVC = new QCheckBox(u"Ativar recursos para lojas CVC"_s, this);
    CheckBoxAgenciaCVC->setObjectName(u"CheckBoxAgenciaCVC"_s);
    geral->addWidget(CheckBoxAgenciaCVC);

    LayoutGroupOpcoesCVC = new QWidget(this);
    LayoutGroupOpcoesCVC->setObjectName(u"LayoutGroupOpcoesCVC"_s);
    auto* opcoes = new QVBoxLayout(LayoutGroupOpcoesCVC);
    // The left margin of 18 indents the options under the switch they depend on.
    opcoes->setContentsMargins(18, 0, 0, 0);
    CheckBoxAgenciaCVCMaster = new QCheckBox(u"Ativar recursos para master franqueado"_s, LayoutGroupOpcoesCVC);
    CheckBoxAgenciaCVCMaster->setObjectName(u"CheckBoxAgenciaCVCMaster"_s);
    opcoes->addWidget(CheckBoxAgenciaCVCMaster);

    GroupFTP = new QGroupBox(u"Configurar FTP"_s, LayoutGroupOpcoesCVC);
    GroupFTP->setObjectName(u"GroupFTP"_s);
    auto* ftp = new QVBoxLayout(GroupFTP);
    auto* linhaFTP = new QHBoxLayout;
    EditUsuario = new QLineEdit(GroupFTP);
    EditUsuario->setObjectName(u"EditUsuario"_s);
    EditSenha = new QLineEdit(GroupFTP);
    EditSenha->setObjectName(u"EditSenha"_s);
    EditSenha->setEchoMode(QLineEdit::Password);
    CheckBoxPassivo = new QCheckBox(u"Modo passivo"_s, GroupFTP);
    CheckBoxPassivo->setObjectName(u"CheckBoxPassivo"_s);
    linhaFTP->addWidget(new QLabel(u"Usuário:"_s, GroupFTP));
    linhaFTP->addWidget(EditUsuario, 1);
    linhaFTP->addWidget(new QLabel(u"Senha:"_s, GroupFTP));
    linhaFTP->addWidget(EditSenha, 1);
    linhaFTP->addWidget(CheckBoxPassivo);
    ftp->addLayout(linhaFTP);
    LabelLinkSaibaComoObterCredenciais = new QLabel(u"Saiba como obter as credenciais"_s, GroupFTP);
    LabelLinkSaibaComoObterCredenciais->setObjectName(u"LabelLinkSaibaComoObterCredenciais"_s);
    TConfiguradorLabelLink::ConfigurarAjuda(LabelLinkSaibaComoObterCredenciais, ArtigoCredenciais);
    ftp->addWidget(LabelLinkSaibaComoObterCredenciais);
    opcoes->addWidget(GroupFTP);

    LayoutGroupNotaFiscal = new QWidget(LayoutGroupOpcoesCVC);
    LayoutGroupNotaFiscal->setObjectName(u"LayoutGroupNotaFiscal"_s);
    auto* nota = new QHBoxLayout(LayoutGroupNotaFiscal);
    nota->setContentsMargins(0, 0, 0, 0);
    CheckBoxImportarNF = new QCheckBox(u"Importar notas fiscais do FTP"_s, LayoutGroupNotaFiscal);
    CheckBoxImportarNF->setObjectName(u"CheckBoxImportarNF"_s);
    EditPrefixoArquivoNF = new QLineEdit(LayoutGroupNotaFiscal);
    EditPrefixoArquivoNF->setObjectName(u"EditPrefixoArquivoNF"_s);
    nota->addWidget(CheckBoxImportarNF);
    nota->addSpacing(12);
    nota->addWidget(new QLabel(u"Prefixo do arquivo de notas fiscais:"_s, LayoutGroupNotaFiscal));
    nota->addWidget(EditPrefixoArquivoNF, 1);
    opcoes->addWidget(LayoutGroupNotaFiscal);

    auto* datas = new QFormLayout;
    EditDataInicioImportacaoExtratos = new TDateEditNulo(LayoutGroupOpcoesCVC);
    EditDataInicioImportacaoExtratos->setObjectName(u"EditDataInicioImportacaoExtratos"_s);
    datas->addRow(u"Importar e validar fechamento de extratos a partir de:"_s, EditDataInicioImportacaoExtratos);
    opcoes->addLayout(datas);
    geral->addWidget(LayoutGroupOpcoesCVC);
    geral->addStretch(1);

    // The invoice row appears only where the parameter ImportacaoArquivoNF is on. Its controls
    // exist either way, so reading and writing need no special case.
    LayoutGroupNotaFiscal->setVisible(GetParamManager().ValorOuPadrao(u"ImportacaoArquivoNF"_s, false).toBool());
    // Matches the switch, which starts unticked; toggled fires only on a change and would not set
    // this first state.
    LayoutGroupOpcoesCVC->setEnabled(false);
    connect(CheckBoxAgenciaCVC, &QCheckBox::toggled, this, [this] { CheckBoxAgenciaCVCPropertiesChange(); });
}

// Turning the store switch off also unticks the master option, which makes no sense alone. Turning
// it on leaves the master option as it is, so an unticked one is not ticked for the user.
void TFrameCVCConfig::CheckBoxAgenciaCVCPropertiesChange()
{
    if (CheckBoxAgenciaCVCMaster->isChecked())
        CheckBoxAgenciaCVCMaster->setChecked(CheckBoxAgenciaCVC->isChecked());
    LayoutGroupOpcoesCVC->setEnabled(CheckBoxAgenciaCVC->isChecked());
}

// Loads all values even when CVC is off, so turning the switch on shows the login and prefix
// stored before.
void TFrameCVCConfig::LerParametros()
{
    TFrameBaseConfig::LerParametros();
    const TParamManager& p = GetParamManager();
    const auto valor = [&p](const char* nome, const QVariant& padrao = {}) {
        return p.ValorOuPadrao(QString::fromLatin1(nome), padrao);
    };
    // Kept for Validar, which tells from these two whether a switch was changed.
    FEstadoOriginalAgenciaCVC = valor("CVC_Agencia", false).toBool();
    FEstadoOriginalAgenciaCVCMaster = valor("CVC_Agencia_Master", false).toBool();
    CheckBoxAgenciaCVC->setChecked(FEstadoOriginalAgenciaCVC);
    // Set directly as well, because setChecked emits no toggled when the box already has that
    // state.
    LayoutGroupOpcoesCVC->setEnabled(FEstadoOriginalAgenciaCVC);
    // Has to follow the store switch: ticked earlier, it could be unticked again by the toggled
    // handler when the store switch goes off.
    CheckBoxAgenciaCVCMaster->setChecked(FEstadoOriginalAgenciaCVCMaster);
    EditUsuario->setText(valor("CVC_UsuarioFTP").toString());
    EditSenha->setText(valor("CVC_SenhaFTP").toString());
    EditDataInicioImportacaoExtratos->setData(TCVCUtils::InicioImportacaoExtratos());
    EditPrefixoArquivoNF->setText(valor("CVC_PrefixoArquivoNF").toString());
    CheckBoxImportarNF->setChecked(valor("CVC_ImportarNF", false).toBool());
    CheckBoxPassivo->setChecked(valor("CVC_FTPPassivo", false).toBool());
}

// Checks in order of need: the reload mark is set first, so that it also covers turning CVC off,
// and the date matters only with CVC on. A missing date is an error, an unchanged one passes
// silently, and a changed one needs the user's consent.
void TFrameCVCConfig::Validar()
{
    TFrameBaseConfig::Validar();
    SetDeveRecarregarEmpresa(CheckBoxAgenciaCVC->isChecked() != FEstadoOriginalAgenciaCVC ||
                             CheckBoxAgenciaCVCMaster->isChecked() != FEstadoOriginalAgenciaCVCMaster);
    if (!CheckBoxAgenciaCVC->isChecked())
        return;
    // Called before the date is read, so that text still being typed is taken into account.
    EditDataInicioImportacaoExtratos->confirmar();
    const QDate inicio = EditDataInicioImportacaoExtratos->data();
    if (!inicio.isValid())
        throw EValidationError(u"Importar extratos a partir de é obrigatório."_s, EditDataInicioImportacaoExtratos);
    // The same source filled the edit in LerParametros, so a user who leaves the date alone is not
    // asked.
    if (inicio == TCVCUtils::InicioImportacaoExtratos())
        return;
    const QString pergunta = u"Os extratos anteriores a data configurada não serão importados.\r\nDeseja continuar?"_s;
    // EAbort stops the save when the user declines; its empty text fits a stop that the user
    // chose.
    if (!TPergunta::Perguntar(pergunta, QString(), QString(), ipPergunta, bpSim))
        throw EAbort(QString());
}

// The switches are written first and in both states, so turning CVC off is stored too.
void TFrameCVCConfig::GravarParametros()
{
    TFrameBaseConfig::GravarParametros();
    TParamManager& p = GetParamManager();
    const auto gravar = [&p](const char* nome, const QVariant& v) { p.SetParamValue(QString::fromLatin1(nome), v); };
    gravar("CVC_Agencia", CheckBoxAgenciaCVC->isChecked());
    gravar("CVC_Agencia_Master", CheckBoxAgenciaCVCMaster->isChecked());
    // Leaving here keeps the stored login, date and prefix as they were, ready for when CVC is
    // turned on again.
    if (!CheckBoxAgenciaCVC->isChecked())
        return;
    gravar("CVC_UsuarioFTP", EditUsuario->text());
    gravar("CVC_SenhaFTP", EditSenha->text());
    const QDate inicio = EditDataInicioImportacaoExtratos->data();
    // One date feeds two parameters in different forms: a date value for the import and text for
    // the closing check, so 5 March 2024 is stored in the second as "2024-03-05". Both are written
    // together to stay in step, and an invalid date writes a null value to both.
    gravar("CVC_InicioImportacaoExtratos", inicio.isValid() ? QVariant(inicio) : QVariant());
    gravar("CVC_InicioValidacaoFechamento", inicio.isValid() ? QVariant(inicio.toString(u"yyyy-MM-dd"_s)) : QVariant());
    gravar("CVC_PrefixoArquivoNF", EditPrefixoArquivoNF->text());
    gravar("CVC_ImportarNF", CheckBoxImportarNF->isChecked());
    gravar("CVC_FTPPassivo", CheckBoxPassivo->isChecked());
}
