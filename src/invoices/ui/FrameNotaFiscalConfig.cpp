/*
 * Builds three settings pages whose widgets are filled from the shared parameter manager and
 * written back to it under the same names. The first page handles the NFS-e city and embeds a
 * further page, created by class name, for the city chosen. The second extends it with the invoice
 * settings and switches between the city part and the e-Notas part. The third edits two blocks of
 * instructions kept as blobs. LerParametros loads a page and GravarParametros stores it; Validar
 * throws EValidationError on a blank visible percentage and also asks the validators and the
 * city's page, so it belongs before storing.
 */
#include "invoices/ui/FrameNotaFiscalConfig.h"

#include "data/ParamItem.h"
#include "data/ParamManager.h"
#include "data/ValidationError.h"
#include "forms/FormatoNumero.h"
#include "forms/ui/ConfiguradorLabelLink.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/FormBaseDialog.h"
#include "forms/ui/ValidadorCurrencyEdit.h"
#include "invoices/NotaFiscalEletronicaIntf.h"
#include "invoices/NotaFiscalInfo.h"
#include "invoices/NotaFiscalUtils.h"
#include "shell/ui/ClassePorNome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

TParamManager& nfcParams() { return GetParamManager(); }

// With no padrao the fallback is an invalid QVariant, which converts to an empty string, false or
// 0.
QVariant nfcLer(const char* nome, const QVariant& padrao = {})
{
    return nfcParams().ValorOuPadrao(QString::fromLatin1(nome), padrao);
}

// Settings nobody registered (a library left out) are not written.
void nfcGravar(const char* nome, const QVariant& valor)
{
    // A name that is not registered is skipped silently, so a misspelt one shows up as a setting
    // that does not stick rather than as an error.
    if (nfcParams().HasParam(QString::fromLatin1(nome)))
        nfcParams().SetParamValue(QString::fromLatin1(nome), valor);
}

// Makes a percentage editor. The decimals chosen here go with those GravarParametros passes to
// nfcGravarValor: 4 where QuatroDecimais is true, 2 where it is false. The editor is nullable, and
// Validar is what refuses a blank one.
TCurrencyEdit* nfcEditTaxa(QWidget* dono, const char* nome, bool QuatroDecimais)
{
    auto* e = new TCurrencyEdit(dono);
    e->setObjectName(QString::fromLatin1(nome));
    e->setFormato(QuatroDecimais ? TFormatoNumero::PercentualQuatroDecimais() : TFormatoNumero::PercentualDuasDecimais());
    e->setNullable(true);
    e->setMaximumWidth(110);
    return e;
}

// Makes a money editor. These are left out of percentuais(), so Validar does not demand a value in
// them.
TCurrencyEdit* nfcEditValor(QWidget* dono, const char* nome)
{
    auto* e = new TCurrencyEdit(dono);
    e->setObjectName(QString::fromLatin1(nome));
    e->setFormato(TFormatoNumero::Moeda());
    e->setNullable(true);
    e->setMaximumWidth(130);
    return e;
}

void nfcLerValor(TCurrencyEdit* e, const char* nome) { e->setValue(TNotaFiscalUtils::ParametroValor(nome)); }

// Stores the number as text with the given count of decimals, not as a numeric variant.
void nfcGravarValor(TCurrencyEdit* e, const char* nome, int Decimais)
{
    nfcGravar(nome, e->value().toString(Decimais));
}

QLabel* nfcDica(QWidget* dono, const char* nome, const QString& texto)
{
    auto* l = new QLabel(texto, dono);
    l->setObjectName(QString::fromLatin1(nome));
    l->setWordWrap(true);
    // font() gives a read-only reference, so the italic is set on a copy that has to be put back
    // on the label.
    QFont f = l->font();
    f.setItalic(true);
    l->setFont(f);
    return l;
}

} // namespace

// ---- TFrameNFEConfig --------------------------------------------------------------------------------------------

TFrameNFEConfig::TFrameNFEConfig(QWidget* owner) : TFrameBaseConfig(owner)
{
    setObjectName(u"FrameNFEConfig"_s);
    GrupoNFE = new QGroupBox(u"Nota Fiscal Eletrônica (NFS-e)"_s, this);
    GrupoNFE->setObjectName(u"GrupoNFE"_s);
    auto* form = new QFormLayout(GrupoNFE);
    ComboCidade = new QComboBox(GrupoNFE);
    ComboCidade->setObjectName(u"ComboCidade"_s);
    ComboCidade->setMinimumWidth(280);
    // The blank entry at index 0 means no city. The Delete key goes back to it, and LerParametros
    // falls back to it when the saved id is not in the list.
    ComboCidade->addItem(QString(), QString());
    QList<TCidadeNFE> cidades;
    // With no factory registered the list stays empty and the combo offers just the blank entry.
    if (const auto fabrica = INotaFiscalEletronicaFabrica::Registrada())
        cidades = fabrica->Cidades();
    // Compares by locale, so accented names sort beside their plain letters instead of after Z.
    std::sort(cidades.begin(), cidades.end(),
              [](const TCidadeNFE& a, const TCidadeNFE& b) { return QString::localeAwareCompare(a.Nome, b.Nome) < 0; });
    // Each city's item data is a list of two strings, the id and then the class name of its page.
    // CidadeEscolhida reads the first and CidadeAlterada the second, so the order matters.
    for (const TCidadeNFE& c : cidades)
        ComboCidade->addItem(c.Nome, QStringList{c.ID, c.ClasseFrame});
    // Lets eventFilter see the combo's key presses before the combo does.
    ComboCidade->installEventFilter(this);
    CheckAmbienteTeste = new QCheckBox(GrupoNFE);
    CheckAmbienteTeste->setObjectName(u"CheckAmbienteTeste"_s);
    ButtonCertificado = new QPushButton(u"Certificado Digital..."_s, GrupoNFE);
    ButtonCertificado->setObjectName(u"ButtonCertificado"_s);
    // The certificate dialog is found by class name, so the button is hidden where that class is
    // not registered.
    ButtonCertificado->setVisible(TClassePorNome::Registrada(u"TFormSelecaoCertificado"_s));
    connect(ButtonCertificado, &QPushButton::clicked, this, [this] {
        // The pointer owns the dialog and destroys it after exec returns. A widget that is not a
        // QDialog is dropped without being shown.
        std::unique_ptr<QWidget> w(TClassePorNome::CriarWidget(u"TFormSelecaoCertificado"_s, this));
        if (auto* d = qobject_cast<QDialog*>(w.get()))
            d->exec();
    });
    EditTextoValorAproxTributos = new QLineEdit(GrupoNFE);
    EditTextoValorAproxTributos->setObjectName(u"EditTextoValorAproxTributos"_s);
    LabelDicaTags = nfcDica(GrupoNFE, "LabelDicaTags", TextoDicaTags());
    form->addRow(u"Cidade:"_s, ComboCidade);
    form->addRow(u"Ativar ambiente de testes:"_s, CheckAmbienteTeste);
    auto* linhaBotao = new QHBoxLayout;
    linhaBotao->addWidget(ButtonCertificado);
    linhaBotao->addStretch();
    form->addRow(QString(), linhaBotao);
    form->addRow(u"Texto Valor Aprox. Tributos:"_s, EditTextoValorAproxTributos);
    form->addRow(QString(), LabelDicaTags);
    // Empty until CidadeAlterada puts the city's page in it.
    PanelCidade = new QWidget(this);
    PanelCidade->setObjectName(u"PanelCidade"_s);
    FLayoutCidade = new QVBoxLayout(PanelCidade);
    FLayoutCidade->setContentsMargins(0, 0, 0, 0);
    dxLayoutControlGeral()->addWidget(GrupoNFE);
    dxLayoutControlGeral()->addWidget(PanelCidade);
    // Connected after the combo is filled, because adding the first item already changes the index
    // from -1 to 0 and would call CidadeAlterada before the page is ready.
    connect(ComboCidade, &QComboBox::currentIndexChanged, this, [this] { CidadeAlterada(); });
}

QString TFrameNFEConfig::TextoDicaTags()
{
    // The six tags are substituted in one pass, in argument order, so text brought in by one is
    // not searched for the next marker.
    return u"Utilize as tags %1, %2, %3, %4, %5 e %6 no texto de valor aproximado dos tributos para que sejam "
           "substituídas ao emitir a nota fiscal."_s.arg(u"{PERCENTUAL_MUNICIPAL}"_s, u"{VALOR_MUNICIPAL}"_s,
                                                        u"{PERCENTUAL_ESTADUAL}"_s, u"{VALOR_ESTADUAL}"_s,
                                                        u"{PERCENTUAL_FEDERAL}"_s, u"{VALOR_FEDERAL}"_s);
}

bool TFrameNFEConfig::eventFilter(QObject* watched, QEvent* event)
{
    // Delete clears the city.
    if (watched == ComboCidade && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // Moving to the blank entry emits currentIndexChanged, which makes CidadeAlterada remove
        // the city's page. Returning true below keeps the key from the combo.
        ComboCidade->setCurrentIndex(0);
        return true;
    }
    return TFrameBaseConfig::eventFilter(watched, event);
}

QString TFrameNFEConfig::CidadeEscolhida() const
{
    // The id is the first string of the item data; with no item selected the list is empty and so
    // is the id.
    const QStringList dados = ComboCidade->currentData().toStringList();
    return dados.isEmpty() ? QString() : dados.first();
}

void TFrameNFEConfig::CidadeAlterada()
{
    // The old page goes before the new one is made. FFrameCidade is a QPointer and becomes null by
    // itself, so the early returns below leave no stale pointer.
    if (FFrameCidade)
        delete FFrameCidade.data();
    const QStringList dados = ComboCidade->currentData().toStringList();
    // The blank entry and a city without a class name both end here, with the panel empty.
    if (dados.size() < 2 || dados.at(1).isEmpty())
        return;
    // The panel is passed as owner. When the cast gives null the city stays chosen, but
    // FFrameCidade remains null and validation and saving skip the page.
    auto* frame = qobject_cast<TFrameBaseConfig*>(TClassePorNome::CriarWidget(dados.at(1), PanelCidade));
    if (!frame)
        return;
    FFrameCidade = frame;
    FLayoutCidade->addWidget(frame);
    // The page is made on demand and has missed the earlier calls on this frame, so it gets the
    // dialog first and then loads its own settings.
    frame->SetFormConfiguracao(FormConfiguracao());
    frame->LerParametros();
}

void TFrameNFEConfig::LerParametros()
{
    TFrameBaseConfig::LerParametros();
    CheckAmbienteTeste->setChecked(nfcLer("NFEAmbienteDeTeste", false).toBool());
    EditTextoValorAproxTributos->setText(nfcLer("NFETextoValorAproxTributos").toString());
    const QString cidade = nfcLer("NFECidade").toString();
    // Index 0 stands if no item matches. The search starts at 1 to pass over the blank entry.
    int indice = 0;
    for (int i = 1; i < ComboCidade->count(); ++i)
        if (ComboCidade->itemData(i).toStringList().value(0) == cidade)
            indice = i;
    // setCurrentIndex emits only on a real change. With the saved city at 3 and the combo at 0,
    // the signal builds the page; with the combo already at 3 there is no signal, so
    // CidadeAlterada is called directly to rebuild and reload it.
    if (ComboCidade->currentIndex() == indice)
        CidadeAlterada();
    else
        ComboCidade->setCurrentIndex(indice);
}

void TFrameNFEConfig::Validar()
{
    TFrameBaseConfig::Validar();
    // The city's page is validated as part of this one; there is none when no city is chosen.
    if (FFrameCidade)
        FFrameCidade->Validar();
}

void TFrameNFEConfig::GravarParametros()
{
    TFrameBaseConfig::GravarParametros();
    nfcGravar("NFEAmbienteDeTeste", CheckAmbienteTeste->isChecked());
    nfcGravar("NFETextoValorAproxTributos", EditTextoValorAproxTributos->text());
    nfcGravar("NFECidade", CidadeEscolhida());
    // The embedded page stores its own settings, after the id of the city it belongs to.
    if (FFrameCidade)
        FFrameCidade->GravarParametros();
}

// ---- TFrameNotaFiscalConfig --------------------------------------------------------------------------------------

TFrameNotaFiscalConfig::TFrameNotaFiscalConfig(QWidget* owner) : TFrameNFEConfig(owner)
{
    // The base constructor has already laid out the city group and panel and set its own object
    // name, which this replaces.
    setObjectName(u"FrameNotaFiscalConfig"_s);
    auto* geral = new QGroupBox(u"Nota Fiscal de Serviço"_s, this);
    geral->setObjectName(u"GrupoNotaFiscal"_s);
    auto* form = new QFormLayout(geral);

    // The five tax rates use four decimals, matching the 4 given when they are saved.
    EditISS = nfcEditTaxa(geral, "EditISS", true);
    EditPIS = nfcEditTaxa(geral, "EditPIS", true);
    EditCOFINS = nfcEditTaxa(geral, "EditCOFINS", true);
    EditIR = nfcEditTaxa(geral, "EditIR", true);
    EditCSLL = nfcEditTaxa(geral, "EditCSLL", true);
    auto* linhaTaxas = new QHBoxLayout;
    // The first element is spelt out as std::pair so the type of the braced list can be deduced.
    for (const auto& [rotulo, edit] : {std::pair{u"ISS:"_s, EditISS}, {u"PIS:"_s, EditPIS}, {u"COFINS:"_s, EditCOFINS}}) {
        linhaTaxas->addWidget(new QLabel(rotulo, geral));
        linhaTaxas->addWidget(edit);
    }
    linhaTaxas->addStretch();
    form->addRow(u"Alíquotas:"_s, linhaTaxas);
    // IR and CSLL sit in a widget of their own so that labels and editors can be hidden together.
    LinhaIRCSLL = new QWidget(geral);
    LinhaIRCSLL->setObjectName(u"LinhaIRCSLL"_s);
    auto* linhaIR = new QHBoxLayout(LinhaIRCSLL);
    linhaIR->setContentsMargins(0, 0, 0, 0);
    linhaIR->addWidget(new QLabel(u"IR:"_s, LinhaIRCSLL));
    linhaIR->addWidget(EditIR);
    linhaIR->addWidget(new QLabel(u"CSLL:"_s, LinhaIRCSLL));
    linhaIR->addWidget(EditCSLL);
    linhaIR->addStretch();
    form->addRow(QString(), LinhaIRCSLL);

    GrupoRetencao = new QGroupBox(u"Valor base para retenção"_s, geral);
    GrupoRetencao->setObjectName(u"GrupoRetencao"_s);
    EditBasePisCofinsCsll = nfcEditValor(GrupoRetencao, "EditBasePisCofinsCsll");
    EditBaseIR = nfcEditValor(GrupoRetencao, "EditBaseIR");
    auto* linhaBase = new QHBoxLayout(GrupoRetencao);
    linhaBase->addWidget(new QLabel(u"PIS/COFINS/CSLL:"_s, GrupoRetencao));
    linhaBase->addWidget(EditBasePisCofinsCsll);
    linhaBase->addWidget(new QLabel(u"IR:"_s, GrupoRetencao));
    linhaBase->addWidget(EditBaseIR);
    linhaBase->addStretch();
    form->addRow(GrupoRetencao);
    // The retention bases and the IR and CSLL rates appear only if taxes are precalculated.
    // Validar skips the blank check for hidden rates, but they are still loaded and saved.
    const bool impostosCalculados = TNotaFiscalInfo::ImpostosPreCalculados();
    GrupoRetencao->setVisible(impostosCalculados);
    LinhaIRCSLL->setVisible(impostosCalculados);

    EditNaturezaOperacao = new QLineEdit(geral);
    EditNaturezaOperacao->setObjectName(u"EditNaturezaOperacao"_s);
    EditCFOP = new QLineEdit(geral);
    EditCFOP->setObjectName(u"EditCFOP"_s);
    EditCFOP->setMaximumWidth(110);
    EditDescricaoItem = new QLineEdit(geral);
    EditDescricaoItem->setObjectName(u"EditDescricaoItem"_s);
    LabelDicaItens = nfcDica(geral, "LabelDicaItens", TextoDicaItens());
    form->addRow(u"Natureza da Operação:"_s, EditNaturezaOperacao);
    form->addRow(u"CFOP:"_s, EditCFOP);
    form->addRow(u"Descrição dos itens:"_s, EditDescricaoItem);
    form->addRow(QString(), LabelDicaItens);

    GrupoDataGeracao = new QGroupBox(u"Data ao gerar as Notas Fiscais"_s, geral);
    GrupoDataGeracao->setObjectName(u"GrupoDataGeracao"_s);
    auto* linhaData = new QHBoxLayout(GrupoDataGeracao);
    // The three buttons share one parent, which is what makes them mutually exclusive in Qt.
    RadioDataDoDia = new QRadioButton(u"Data do Dia"_s, GrupoDataGeracao);
    RadioDataDoDia->setObjectName(u"RadioDataDoDia"_s);
    RadioDataDaVenda = new QRadioButton(u"Data da Venda"_s, GrupoDataGeracao);
    RadioDataDaVenda->setObjectName(u"RadioDataDaVenda"_s);
    RadioDataDeEmbarque = new QRadioButton(u"Data de Embarque"_s, GrupoDataGeracao);
    RadioDataDeEmbarque->setObjectName(u"RadioDataDeEmbarque"_s);
    for (QRadioButton* r : {RadioDataDoDia, RadioDataDaVenda, RadioDataDeEmbarque})
        linhaData->addWidget(r);
    linhaData->addStretch();
    // The boarding date belongs to the franchise's settings: offered only while registered.
    RadioDataDeEmbarque->setVisible(nfcParams().HasParam(u"EmitirNFsMasterDataEmbarque"_s));
    form->addRow(GrupoDataGeracao);

    GrupoSerieLote = new QGroupBox(u"Série/Lote"_s, geral);
    GrupoSerieLote->setObjectName(u"GrupoSerieLote"_s);
    auto* linhaSerie = new QHBoxLayout(GrupoSerieLote);
    EditSerie = new QLineEdit(GrupoSerieLote);
    EditSerie->setObjectName(u"EditSerie"_s);
    EditSerie->setMaxLength(5);
    EditSerie->setMaximumWidth(70);
    EditUltimoLote = new QSpinBox(GrupoSerieLote);
    EditUltimoLote->setObjectName(u"EditUltimoLote"_s);
    // A spin box clamps what it is given to its range: with the batch limit below, 2000000 would
    // become 999999.
    EditUltimoLote->setRange(0, 999999999);
    EditLimiteLote = new QSpinBox(GrupoSerieLote);
    EditLimiteLote->setObjectName(u"EditLimiteLote"_s);
    EditLimiteLote->setRange(0, 999999);
    linhaSerie->addWidget(new QLabel(u"Série:"_s, GrupoSerieLote));
    linhaSerie->addWidget(EditSerie);
    linhaSerie->addWidget(new QLabel(u"Último Lote:"_s, GrupoSerieLote));
    linhaSerie->addWidget(EditUltimoLote);
    linhaSerie->addWidget(new QLabel(u"Limite por Lote:"_s, GrupoSerieLote));
    linhaSerie->addWidget(EditLimiteLote);
    linhaSerie->addStretch();
    form->addRow(GrupoSerieLote);

    auto* grupoRPS = new QGroupBox(u"Impressão de RPS"_s, geral);
    grupoRPS->setObjectName(u"GrupoImpressaoRPS"_s);
    auto* formRPS = new QFormLayout(grupoRPS);
    EditTextoCabecalhoRPS = new QLineEdit(grupoRPS);
    EditTextoCabecalhoRPS->setObjectName(u"EditTextoCabecalhoRPS"_s);
    EditDescricaoCodigoServicoRPS = new QLineEdit(grupoRPS);
    EditDescricaoCodigoServicoRPS->setObjectName(u"EditDescricaoCodigoServicoRPS"_s);
    EditTextoRodapeRPS = new QLineEdit(grupoRPS);
    EditTextoRodapeRPS->setObjectName(u"EditTextoRodapeRPS"_s);
    formRPS->addRow(u"Texto cabeçalho:"_s, EditTextoCabecalhoRPS);
    formRPS->addRow(u"Descrição do código de serviço:"_s, EditDescricaoCodigoServicoRPS);
    formRPS->addRow(u"Texto rodapé:"_s, EditTextoRodapeRPS);
    form->addRow(grupoRPS);

    auto* grupoAprox = new QGroupBox(u"Percentual aproximado de tributos"_s, geral);
    grupoAprox->setObjectName(u"GrupoAproxTributos"_s);
    // The approximate percentages use two decimals, matching the 2 given when they are saved.
    EditPercMunicipal = nfcEditTaxa(grupoAprox, "EditPercMunicipal", false);
    EditPercEstadual = nfcEditTaxa(grupoAprox, "EditPercEstadual", false);
    EditPercFederal = nfcEditTaxa(grupoAprox, "EditPercFederal", false);
    auto* linhaAprox = new QHBoxLayout(grupoAprox);
    for (const auto& [rotulo, edit] : {std::pair{u"Municipal:"_s, EditPercMunicipal}, {u"Estadual:"_s, EditPercEstadual},
                                       {u"Federal:"_s, EditPercFederal}}) {
        linhaAprox->addWidget(new QLabel(rotulo, grupoAprox));
        linhaAprox->addWidget(edit);
    }
    linhaAprox->addStretch();
    form->addRow(grupoAprox);

    CheckENotas = new QCheckBox(u"Habilitar e-Notas"_s, geral);
    CheckENotas->setObjectName(u"CheckENotas"_s);
    form->addRow(CheckENotas);
    GrupoENotas = new QGroupBox(u"e-Notas"_s, geral);
    GrupoENotas->setObjectName(u"GrupoENotas"_s);
    auto* formENotas = new QFormLayout(GrupoENotas);
    LabelConfigurarENotas = new QLabel(u"Configurar Nota Fiscal Eletrônica"_s, GrupoENotas);
    LabelConfigurarENotas->setObjectName(u"LabelConfigurarENotas"_s);
    // The current company's id is supplied for the %s in the link's path.
    TConfiguradorLabelLink::ConfigurarMagicLink(LabelConfigurarENotas, u"enotas/companies?company_id=%s"_s,
                                                {nfcParams().CompanyID().toString()});
    MemoOutrasInformacoes = new QPlainTextEdit(GrupoENotas);
    MemoOutrasInformacoes->setObjectName(u"MemoOutrasInformacoes"_s);
    MemoOutrasInformacoes->setMaximumHeight(70);
    formENotas->addRow(LabelConfigurarENotas);
    formENotas->addRow(u"Outras informações"_s, MemoOutrasInformacoes);
    form->addRow(GrupoENotas);
    CheckValorTotalServico = new QCheckBox(u"Usar o Valor Total do Serviço ao gerar as Notas Fiscais"_s, geral);
    CheckValorTotalServico->setObjectName(u"CheckValorTotalServico"_s);
    form->addRow(CheckValorTotalServico);

    // The invoice settings come first; the city part below them.
    dxLayoutControlGeral()->insertWidget(0, geral);
    // toggled fires only when the state changes, so the constructor and LerParametros also call
    // ENotasAlterado themselves.
    connect(CheckENotas, &QCheckBox::toggled, this, [this] { ENotasAlterado(); });
    connect(MemoOutrasInformacoes, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = MemoOutrasInformacoes->toPlainText();
        // QPlainTextEdit has no length limit of its own, so 300 pasted characters are cut to 255
        // here. setPlainText emits textChanged again, and that nested call finds 255 and stops.
        if (t.size() > 255) {
            MemoOutrasInformacoes->setPlainText(t.left(255));
            // setPlainText puts the cursor back at the start; this returns it to the end so typing
            // can go on.
            MemoOutrasInformacoes->moveCursor(QTextCursor::End);
        }
    });
    // Sets the initial visibility, as the unticked box has emitted nothing yet.
    ENotasAlterado();
    // Taller than a settings tab on a 1024 x 768 screen: the page scrolls.
    auto* rolagem = new QScrollArea(this);
    rolagem->setObjectName(u"RolagemNotaFiscal"_s);
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    auto* conteudo = new QWidget(rolagem);
    auto* colunas = new QVBoxLayout(conteudo);
    colunas->setContentsMargins(0, 0, 0, 0);
    // Moves the widgets into the scrolled page in their present order. addWidget gives them their
    // new parent, and the delete frees just the layout item, not the widget. Spacers are dropped.
    // This has to follow the last addition to the frame's layout, since a widget added later would
    // sit outside the scroll area.
    while (QLayoutItem* item = dxLayoutControlGeral()->takeAt(0)) {
        if (QWidget* w = item->widget())
            colunas->addWidget(w);
        delete item;
    }
    colunas->addStretch();
    // Called once the content has its layout, as QScrollArea requires.
    rolagem->setWidget(conteudo);
    dxLayoutControlGeral()->addWidget(rolagem);
}

QString TFrameNotaFiscalConfig::TextoDicaItens()
{
    return u"Utilize as tags %1, %2, %3, %4, %5, %6 e %7 na descrição dos itens, para que sejam substituídas ao gerar "
           "as notas fiscais a partir de vendas ou durante a importação."_s.arg(
               u"{PRODUTO}"_s, u"{PACOTE}"_s, u"{DOCUMENTO}"_s, u"{PASSAGEIROS}"_s, u"{PERIODO}"_s,
               u"{NUMERO_VENDA}"_s, u"{VALOR_TOTAL}"_s);
}

// The editors that must hold a percentage, shared by the blank check in Validar and the validator
// made in DoSetFormConfiguracao. A new percentage field belongs in this list.
QList<TCurrencyEdit*> TFrameNotaFiscalConfig::percentuais() const
{
    return {EditISS, EditPIS, EditCOFINS, EditIR, EditCSLL, EditPercMunicipal, EditPercEstadual, EditPercFederal};
}

// Shows one of two sets: the city group, its page and the series and batch group without e-Notas,
// or the gateway group and the total-value option with it. Only visibility changes; the values
// stay in the widgets.
void TFrameNotaFiscalConfig::ENotasAlterado()
{
    const bool enotas = CheckENotas->isChecked();
    GrupoNFE->setVisible(!enotas);
    PanelCidade->setVisible(!enotas);
    GrupoSerieLote->setVisible(!enotas);
    GrupoENotas->setVisible(enotas);
    CheckValorTotalServico->setVisible(enotas);
}

void TFrameNotaFiscalConfig::DoSetFormConfiguracao(TFormBaseDialog* Value)
{
    TFrameNFEConfig::DoSetFormConfiguracao(Value);
    if (!Value)
        return;
    // Owned by the dialog and let go by its cancel button.
    QList<QWidget*> taxas;
    // A list of TCurrencyEdit pointers does not convert to a list of QWidget pointers, so it is
    // copied item by item.
    for (TCurrencyEdit* e : percentuais())
        taxas << e;
    // Made once per dialog. The QPointer turns null when the validator is destroyed, so a later
    // dialog gets a new one while a repeated call for the same dialog adds none.
    if (!FValidadorPercentual)
        FValidadorPercentual = TValidadorCurrencyEdit::NovoValidadorPercentual(Value, taxas, Value->ButtonCancelar());
    if (!FValidadorPositivo)
        FValidadorPositivo = TValidadorCurrencyEdit::NovoValidadorPositivo(Value, {EditBasePisCofinsCsll, EditBaseIR},
                                                                            Value->ButtonCancelar());
}

void TFrameNotaFiscalConfig::Validar()
{
    // The city settings are checked first, so an error there is the one reported.
    TFrameNFEConfig::Validar();
    // isVisibleTo asks whether the editor would show if this frame did, so blanks are caught even
    // while the frame itself is hidden. A typed zero is not blank and passes.
    for (TCurrencyEdit* e : percentuais())
        if (e->isVisibleTo(this) && e->text().trimmed().isEmpty())
            throw EValidationError(u"Informe o percentual."_s, e);
    // Null until a dialog has been set, in which case just the blank check applies.
    if (FValidadorPercentual)
        FValidadorPercentual->Validar();
    if (FValidadorPositivo)
        FValidadorPositivo->Validar();
}

void TFrameNotaFiscalConfig::LerParametros()
{
    TFrameNFEConfig::LerParametros();
    // Pairs each editor with its parameter. GravarParametros repeats these names one by one, so a
    // change here needs the same change there. PercAproxTributos is the municipal percentage,
    // despite its general name.
    const std::pair<TCurrencyEdit*, const char*> valores[] = {
        {EditISS, "ISS"}, {EditPIS, "PIS"}, {EditCOFINS, "COFINS"}, {EditIR, "IR"}, {EditCSLL, "CSLL"},
        {EditBasePisCofinsCsll, "BaseRetencaoPisCofinsCsll"}, {EditBaseIR, "BaseRetencaoIR"},
        {EditPercMunicipal, "PercAproxTributos"}, {EditPercEstadual, "PercAproxTributoEstadual"},
        {EditPercFederal, "PercAproxTributoFederal"}};
    for (const auto& [edit, nome] : valores)
        nfcLerValor(edit, nome);
    EditNaturezaOperacao->setText(nfcLer("NaturezaOperacao").toString());
    EditCFOP->setText(nfcLer("CFOP").toString());
    EditDescricaoItem->setText(nfcLer("DescricaoItemNF").toString());
    // The sale date wins if both flags are set. The boarding date also needs its button to be on
    // offer, and anything else falls to the current day.
    if (nfcLer("NFUsarDataVenda", false).toBool())
        RadioDataDaVenda->setChecked(true);
    else if (RadioDataDeEmbarque->isVisibleTo(this) && nfcLer("EmitirNFsMasterDataEmbarque", false).toBool())
        RadioDataDeEmbarque->setChecked(true);
    else
        RadioDataDoDia->setChecked(true);
    // A series that was never saved starts as 1.
    EditSerie->setText(nfcLer("SerieRPS", 1).toString());
    EditUltimoLote->setValue(nfcLer("NFENumeroUltimoLote", 0).toInt());
    EditLimiteLote->setValue(nfcLer("NFELimitePorLote", 0).toInt());
    EditTextoCabecalhoRPS->setText(nfcLer("TextoImpressaoRPS").toString());
    EditDescricaoCodigoServicoRPS->setText(nfcLer("DescricaoCodigoServicoRPS").toString());
    EditTextoRodapeRPS->setText(nfcLer("TextoImpressaoRodapeRPS").toString());
    CheckENotas->setChecked(nfcLer("NFEEnotas", false).toBool());
    // The length handler also runs on this text, so more than 255 characters are cut on loading.
    MemoOutrasInformacoes->setPlainText(nfcLer("NFEOutrasInformacoes").toString());
    CheckValorTotalServico->setChecked(nfcLer("NFEUtilizarValorTotalServico", false).toBool());
    // setChecked emits nothing when the box already had that state, so the groups are refreshed
    // here.
    ENotasAlterado();
}

void TFrameNotaFiscalConfig::GravarParametros()
{
    nfcGravarValor(EditISS, "ISS", 4);
    nfcGravarValor(EditPIS, "PIS", 4);
    nfcGravarValor(EditCOFINS, "COFINS", 4);
    nfcGravarValor(EditIR, "IR", 4);
    nfcGravarValor(EditCSLL, "CSLL", 4);
    nfcGravarValor(EditBasePisCofinsCsll, "BaseRetencaoPisCofinsCsll", 2);
    nfcGravarValor(EditBaseIR, "BaseRetencaoIR", 2);
    nfcGravar("NaturezaOperacao", EditNaturezaOperacao->text());
    nfcGravar("CFOP", EditCFOP->text());
    nfcGravar("DescricaoItemNF", EditDescricaoItem->text());
    // Two flags hold three choices: the sale date is saved as true and false, the boarding date as
    // false and true, and the current day as false and false. The second is skipped where it is
    // not registered.
    nfcGravar("NFUsarDataVenda", RadioDataDaVenda->isChecked());
    nfcGravar("EmitirNFsMasterDataEmbarque", RadioDataDeEmbarque->isChecked());
    // Hidden with the gateway on, series and batches are still written as they stand.
    nfcGravar("SerieRPS", EditSerie->text().trimmed());
    nfcGravar("NFENumeroUltimoLote", EditUltimoLote->value());
    nfcGravar("NFELimitePorLote", EditLimiteLote->value());
    nfcGravar("TextoImpressaoRPS", EditTextoCabecalhoRPS->text());
    nfcGravar("DescricaoCodigoServicoRPS", EditDescricaoCodigoServicoRPS->text());
    nfcGravar("TextoImpressaoRodapeRPS", EditTextoRodapeRPS->text());
    nfcGravarValor(EditPercMunicipal, "PercAproxTributos", 2);
    nfcGravarValor(EditPercEstadual, "PercAproxTributoEstadual", 2);
    nfcGravarValor(EditPercFederal, "PercAproxTributoFederal", 2);
    nfcGravar("NFEEnotas", CheckENotas->isChecked());
    // Applies the same limit of 255 as the editor's handler, so the stored text keeps to it
    // whatever the widget holds.
    nfcGravar("NFEOutrasInformacoes", MemoOutrasInformacoes->toPlainText().left(255));
    nfcGravar("NFEUtilizarValorTotalServico", CheckValorTotalServico->isChecked());
    // The base writes last here, though it reads first. The city settings are stored even while
    // e-Notas hides them.
    TFrameNFEConfig::GravarParametros();
}

// ---- TFrameConfigFaturamento -------------------------------------------------------------------------------------

TFrameConfigFaturamento::TFrameConfigFaturamento(QWidget* owner) : TFrameBaseConfig(owner)
{
    setObjectName(u"FrameConfigFaturamento"_s);
    // Builds one titled memo. The memo parameter is a reference to the pointer, so the call fills
    // in the member itself.
    const auto grupo = [this](const QString& titulo, const char* nome, QTextEdit*& memo) {
        auto* g = new QGroupBox(titulo, this);
        // The group's name derives from the memo's, such as MemoInstrucoesFaturaGrupo.
        g->setObjectName(QString::fromLatin1(nome) + u"Grupo"_s);
        auto* l = new QVBoxLayout(g);
        memo = new QTextEdit(g);
        memo->setObjectName(QString::fromLatin1(nome));
        // Loading and saving use plain text, so pasted formatting is refused rather than lost on
        // saving.
        memo->setAcceptRichText(false);
        l->addWidget(memo);
        dxLayoutControlGeral()->addWidget(g);
    };
    grupo(u"Instruções Fatura"_s, "MemoInstrucoesFatura", MemoInstrucoesFatura);
    grupo(u"Instruções Nota de Débito"_s, "MemoInstrucoesNotaDebito", MemoInstrucoesNotaDebito);
}

void TFrameConfigFaturamento::LerParametros()
{
    TFrameBaseConfig::LerParametros();
    // These texts are read as blobs, so they go to the parameter itself instead of through nfcLer.
    // An unregistered one leaves its memo empty.
    for (const auto& [memo, nome] : {std::pair{MemoInstrucoesFatura, u"InstrucoesFatura"_s},
                                     std::pair{MemoInstrucoesNotaDebito, u"InstrucoesNotaDebito"_s}})
        memo->setPlainText(nfcParams().HasParam(nome) ? nfcParams().ParamByName(nome).BlobAsString() : QString());
}

void TFrameConfigFaturamento::GravarParametros()
{
    TFrameBaseConfig::GravarParametros();
    // The same guard as nfcGravar, repeated because blobs are written through the parameter:
    // unregistered texts are not stored.
    for (const auto& [memo, nome] : {std::pair{MemoInstrucoesFatura, u"InstrucoesFatura"_s},
                                     std::pair{MemoInstrucoesNotaDebito, u"InstrucoesNotaDebito"_s}})
        if (nfcParams().HasParam(nome))
            nfcParams().ParamByName(nome).SetBlobAsString(memo->toPlainText());
}
