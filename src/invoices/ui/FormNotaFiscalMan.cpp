/*
 * Shows and edits one invoice, printed or electronic, and runs the operations that start from it:
 * printing, RPS, manual issue, cancellation and export. The constructor builds the widgets without
 * data; SetDataModule then receives the data module and vincular ties the editors and grids to its
 * datasets. When an insert or edit starts, preparar sets the taker's controls from the row and
 * AtualizarVisibilidade derives from the row, the invoice type and the parameters what is shown.
 * Operations that save or change the invoice put it back into edit through retomarEdicao, or at
 * least refresh the screen. Whatever the user is asked goes through replaceable function members,
 * so the operations hold no dialog code of their own for those questions.
 */
#include "invoices/ui/FormNotaFiscalMan.h"

#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridSummary.h"
#include "forms/GridTableView.h"
#include "forms/ui/ConfiguradorLabelLink.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/Grid.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/Mensagem.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/ValidadorNumeroTelefone.h"
#include "invoices/CancelarNotaFiscal.h"
#include "invoices/EmissaoManualNF.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/NotaFiscalEletronicaCancelamento.h"
#include "invoices/NotaFiscalEmissao.h"
#include "invoices/NotaFiscalNumeracao.h"
#include "invoices/NotaFiscalPessoa.h"
#include "invoices/NotaFiscalReport.h"
#include "invoices/NotaFiscalUtils.h"
#include "invoices/RPSReportData.h"
#include "invoices/ui/FormNFEEditorArquivo.h"
#include "platform/DataPacket.h"
#include "platform/DataSetTypes.h"
#include "platform/Field.h"
#include "platform/Relatorio.h"
#include "registers/CidadeDataClient.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "sales/ui/FormInputMotivoCancelamento.h"
#include "forms/IEntityModule.h"
#include "shell/ModuleManager.h"
#include "shell/ui/InputForm.h"
#include "shell/ui/ProgressoDX.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Key by which AbrirVenda looks up the sales module at run time, so this form needs no include of
// the sales form.
constexpr const char* nfmModuleIDVendas = "{86847829-6AC9-4FBC-84D5-EF0093DEE800}";

// Largura 0 leaves the maximum width at Qt's default, and linha() later reads that as "this editor
// may grow". Passing a width here therefore also changes how the row is laid out.
QLineEdit* nfmEdit(QWidget* pai, const char* nome, int Largura = 0)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (Largura > 0)
        e->setMaximumWidth(Largura);
    return e;
}

// The object name lets the label be found from outside; the text is selectable so the user can
// copy numbers, codes and protocols that have no editor.
QLabel* nfmValor(QWidget* pai, const char* nome)
{
    auto* l = new QLabel(pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// Accepts a null pointer as well as a null field and gives an empty text for both. Only ftDateTime
// gets the day-first format with hours and minutes; a field of another type, a pure date included,
// keeps the text of its own AsString.
QString nfmTexto(const TField* f)
{
    if (!f || f->IsNull())
        return QString();
    if (f->DataType() == TFieldType::ftDateTime)
        return f->AsDateTime().toString(u"dd/MM/yyyy HH:mm"_s);
    return f->AsString();
}

} // namespace

// The controls must exist before SetDataModule runs, because vincular binds them by pointer. The
// invoice type is read once here, so a form that is already built does not notice a later change
// of it. The three criar methods also run in a needed order: the last one creates the actions, and
// the earlier ones cannot refer to them yet.
TFormNotaFiscalMan::TFormNotaFiscalMan(QWidget* parent) : TFormBaseEditDx(parent)
{
    setObjectName(u"FormNotaFiscalMan"_s);
    setWindowTitle(u"Nota Fiscal"_s);
    SetDataModuleClass(&TDmNotaFiscal::staticMetaObject);
    FTipoNF = TNotaFiscalInfo::TipoNF();
    criarDetalhes();
    criarPaginas();
    criarRodape();
    RolarDetalhes();
    resize(880, 700);

    // Only this member keeps a function it already has. The ones below are overwritten
    // unconditionally, so a replacement for them has to be assigned after construction.
    if (!AbrirEndereco)
        AbrirEndereco = [](const QString& URL) { QDesktopServices::openUrl(QUrl(URL)); };
    EscolherArquivoXML = [this] {
        QString filtro = u"Arquivos XML (*.xml)|*.xml"_s;
        // Keeps what stands before the first bar: "Arquivos XML (*.xml)|*.xml" becomes "Arquivos
        // XML (*.xml)", which is the form QFileDialog understands.
        filtro = filtro.section(u'|', 0, 0);
        QFileDialog dialogo(this, QString(), QString(), filtro);
        dialogo.setAcceptMode(QFileDialog::AcceptSave);
        dialogo.setDefaultSuffix(u"xml"_s);
        // An empty text stands for a cancelled dialog, and ActionXMLExecute stops on it.
        return dialogo.exec() == QDialog::Accepted && !dialogo.selectedFiles().isEmpty() ? dialogo.selectedFiles().first()
                                                                                          : QString();
    };
    EscolherPasta = [this] { return QFileDialog::getExistingDirectory(this, u"Onde deseja salvar o arquivo?"_s); };
    InformarNumeroNFSe = [](QString& Numero) {
        return TFormInput::Text(u"Emissão Manual de NFS-e"_s, u"Informe o número da NFS-e gerado pela prefeitura:"_s, Numero);
    };
    InformarMotivoCancelamento = [](QString& Motivo) {
        return TFormInputMotivoCancelameno::Text(
            u"Cancelamento da NFS-e"_s, u"Informe o motivo do cancelamento da NFS-e:"_s, Motivo,
            u"O cancelamento desse registro no Zinvo gera automaticamente o cancelamento da Nota Fiscal na prefeitura."_s);
    };
    // The report lives for one call and only borrows the invoice module. The printer dialog is
    // switched off before Imprimir, since the option has to be in place when printing starts.
    ImprimirNota = [](TDmNotaFiscal& NF) {
        TDmNotaFiscalReport relatorio;
        relatorio.setNotaFiscal(&NF);
        relatorio.Report().OpcoesImpressao.MostrarDialogo = false;
        relatorio.Imprimir();
    };
    VisualizarRPS = [](TDmNotaFiscal& NF) {
        // Criar gets no parent, so this pointer is the sole owner and the report data is destroyed
        // as soon as Visualizar returns.
        std::unique_ptr<TDmRPSReportData> rps(TDmRPSReportData::Criar(nullptr, &NF));
        rps->Visualizar();
    };
}

TFormNotaFiscalMan::~TFormNotaFiscalMan() = default;

// Wraps an editor and its label in one widget, so a single setVisible hides both; the taker
// section depends on this to swap rows. The layout makes the editor a child of the new widget,
// which is why the parent is taken from the editor before it is added.
QWidget* TFormNotaFiscalMan::linha(QWidget* Editor, const QString& Rotulo, const char* Nome)
{
    auto* w = new QWidget(Editor->parentWidget());
    w->setObjectName(QString::fromLatin1(Nome));
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    auto* r = new QLabel(Rotulo, w);
    r->setMinimumWidth(130);
    r->setBuddy(Editor);
    l->addWidget(r);
    // A maximum below Qt's default means nfmEdit was given a width. EditCEP, at 110, keeps its
    // size and the stretch fills the rest of the row; EditNome has no limit and takes the whole
    // width itself.
    if (Editor->maximumWidth() < QWIDGETSIZE_MAX) {
        l->addWidget(Editor);
        l->addStretch(1);
    } else {
        l->addWidget(Editor, 1);
    }
    return w;
}

// Builds the upper part of the form: number and nature rows, taker group, item grid with its
// buttons, and registration labels. No field is touched here, as the data module may not be set
// yet; lambdas read FNotaFiscal only when they run.
void TFormNotaFiscalMan::criarDetalhes()
{
    QWidget* area = dxLayoutControlDetalhes();
    QFormLayout* f = LayoutDetalhes();
    EditNumero = nfmEdit(area, "EditNumero", 120);
    EditSerie = nfmEdit(area, "EditSerie", 70);
    // The series is shown but not typed: the editor stays disabled even while the invoice is being
    // edited.
    EditSerie->setEnabled(false);
    auto* linhaNumero = new QHBoxLayout;
    linhaNumero->addWidget(EditNumero);
    linhaNumero->addWidget(new QLabel(u"Série:"_s, area));
    linhaNumero->addWidget(EditSerie);
    linhaNumero->addWidget(new QLabel(u"Emissão:"_s, area));
    EditDataEmissao = new TDateEditNulo(area);
    EditDataEmissao->setObjectName(u"EditDataEmissao"_s);
    linhaNumero->addWidget(EditDataEmissao);
    linhaNumero->addStretch();
    LabelNumero = new QLabel(u"Número:"_s, area);
    f->addRow(LabelNumero, linhaNumero);
    EditNaturezaOperacao = nfmEdit(area, "EditNaturezaOperacao");
    EditCFOP = nfmEdit(area, "EditCFOP", 110);
    auto* linhaNatureza = new QHBoxLayout;
    linhaNatureza->addWidget(EditNaturezaOperacao, 1);
    linhaNatureza->addWidget(new QLabel(u"CFOP:"_s, area));
    linhaNatureza->addWidget(EditCFOP);
    f->addRow(u"Natureza da Operação:"_s, linhaNatureza);
    // Caption and sale number share one widget, so that AtualizarVisibilidade can hide both for an
    // invoice without a sale.
    LinhaVenda = new QWidget(area);
    LinhaVenda->setObjectName(u"LinhaVenda"_s);
    auto* lv = new QHBoxLayout(LinhaVenda);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(new QLabel(u"Venda Nº:"_s, LinhaVenda));
    LabelVendaNumero = nfmValor(LinhaVenda, "LabelVendaNumero");
    // A label click has no caller that could handle an exception, so the link goes through
    // ExecutarTratandoExcecao like the buttons do. AbrirVenda counts on it when it throws.
    TConfiguradorLabelLink::Configurar(LabelVendaNumero, [this] { ExecutarTratandoExcecao(this, [this] { AbrirVenda(); }); });
    lv->addWidget(LabelVendaNumero);
    lv->addStretch();
    LabelSituacao = nfmValor(area, "LabelSituacao");
    auto* linhaSituacao = new QHBoxLayout;
    linhaSituacao->addWidget(LabelSituacao);
    linhaSituacao->addStretch();
    linhaSituacao->addWidget(LinhaVenda);
    f->addRow(u"Situação:"_s, linhaSituacao);

    GrupoTomador = new QGroupBox(u"Dados do Tomador"_s, area);
    GrupoTomador->setObjectName(u"GrupoTomador"_s);
    auto* t = new QVBoxLayout(GrupoTomador);
    RadioCadastro = new QRadioButton(u"Utilizar do Cadastro"_s, GrupoTomador);
    RadioCadastro->setObjectName(u"RadioCadastro"_s);
    RadioManual = new QRadioButton(u"Preencher Manualmente"_s, GrupoTomador);
    RadioManual->setObjectName(u"RadioManual"_s);
    auto* radios = new QHBoxLayout;
    radios->addWidget(RadioCadastro);
    radios->addWidget(RadioManual);
    radios->addStretch();
    t->addLayout(radios);
    FramePessoa = new TFrameSelecaoCliente(GrupoTomador);
    FramePessoa->setObjectName(u"FramePessoa"_s);
    FramePessoa->show();
    LinhaPessoa = linha(FramePessoa, u"Pessoa:"_s, "LinhaPessoa");
    t->addWidget(LinhaPessoa);
    EditNome = nfmEdit(GrupoTomador, "EditNome");
    LinhaNome = linha(EditNome, u"Nome/Razão Social:"_s, "LinhaNome");
    t->addWidget(LinhaNome);
    CheckEstrangeiro = new QCheckBox(u"Estrangeiro"_s, GrupoTomador);
    CheckEstrangeiro->setObjectName(u"CheckEstrangeiro"_s);
    t->addWidget(CheckEstrangeiro);
    EditEndereco = nfmEdit(GrupoTomador, "EditEndereco");
    EditEnderecoNumero = nfmEdit(GrupoTomador, "EditEnderecoNumero", 90);
    auto* le = new QHBoxLayout;
    le->addWidget(linha(EditEndereco, u"Endereço:"_s, "LinhaEndereco"), 1);
    le->addWidget(new QLabel(u"Número:"_s, GrupoTomador));
    le->addWidget(EditEnderecoNumero);
    t->addLayout(le);
    EditComplemento = nfmEdit(GrupoTomador, "EditComplemento");
    EditBairro = nfmEdit(GrupoTomador, "EditBairro");
    auto* lb = new QHBoxLayout;
    lb->addWidget(linha(EditComplemento, u"Complemento:"_s, "LinhaComplemento"), 1);
    lb->addWidget(new QLabel(u"Bairro:"_s, GrupoTomador));
    lb->addWidget(EditBairro, 1);
    t->addLayout(lb);
    EditCEP = nfmEdit(GrupoTomador, "EditCEP", 110);
    ComboCidade = new TLookupComboBox(GrupoTomador);
    ComboCidade->setObjectName(u"ComboCidade"_s);
    auto* lc = new QHBoxLayout;
    lc->addWidget(linha(EditCEP, u"CEP:"_s, "LinhaCEP"));
    lc->addWidget(new QLabel(u"Cidade:"_s, GrupoTomador));
    lc->addWidget(ComboCidade, 1);
    t->addLayout(lc);
    EditCPFCNPJ = nfmEdit(GrupoTomador, "EditCPFCNPJ", 200);
    LinhaCPFCNPJ = linha(EditCPFCNPJ, u"CPF/CNPJ:"_s, "LinhaCPFCNPJ");
    EditInscricaoEstadual = nfmEdit(GrupoTomador, "EditInscricaoEstadual", 200);
    LinhaInscricaoEstadual = linha(EditInscricaoEstadual, u"Inscrição Estadual:"_s, "LinhaInscricaoEstadual");
    EditInscricaoMunicipal = nfmEdit(GrupoTomador, "EditInscricaoMunicipal", 200);
    LinhaInscricaoMunicipal = linha(EditInscricaoMunicipal, u"Inscrição Municipal:"_s, "LinhaInscricaoMunicipal");
    EditDocumentoEstrangeiro = nfmEdit(GrupoTomador, "EditDocumentoEstrangeiro", 200);
    LinhaDocumentoEstrangeiro = linha(EditDocumentoEstrangeiro, u"Doc. Estrangeiro:"_s, "LinhaDocumentoEstrangeiro");
    for (QWidget* w : {LinhaCPFCNPJ, LinhaInscricaoEstadual, LinhaInscricaoMunicipal, LinhaDocumentoEstrangeiro})
        t->addWidget(w);
    // These three start hidden and appear only when the row calls for them: the two registrations
    // when filled in for a Brazilian taker, the foreign document for a foreign one.
    LinhaInscricaoEstadual->hide();
    LinhaInscricaoMunicipal->hide();
    LinhaDocumentoEstrangeiro->hide();
    EditTelefone = nfmEdit(GrupoTomador, "EditTelefone", 180);
    EditEmail = nfmEdit(GrupoTomador, "EditEmail");
    auto* lt = new QHBoxLayout;
    lt->addWidget(linha(EditTelefone, u"Telefone:"_s, "LinhaTelefone"));
    lt->addWidget(new QLabel(u"E-mail:"_s, GrupoTomador));
    lt->addWidget(EditEmail, 1);
    t->addLayout(lt);
    f->addRow(GrupoTomador);

    GridItens = new TGrid(area);
    GridItens->setObjectName(u"GridItens"_s);
    GridViewItens = GridItens->CreateView<TGridTableView>();
    GridViewItens->setObjectName(u"GridViewItens"_s);
    GridItens->CreateLevel()->SetGridView(GridViewItens);
    GridViewItens->OptionsView.GroupByBox = false;
    GridViewItens->OptionsView.ColumnAutoWidth = true;
    GridViewItens->OptionsView.Footer = true;
    GridViewItens->OptionsData.Deleting = true;
    GridItens->setMinimumHeight(130);
    f->addRow(GridItens);
    // The items' navigator: a new row, delete, post and cancel of the current one.
    auto* navegador = new QHBoxLayout;
    // Botao is a reference to the member pointer, so the call both creates the button and stores
    // it. The click handler must copy Metodo, because the parameters are gone by the time the user
    // clicks.
    const auto botaoItem = [this, area, navegador](QPushButton*& Botao, const char* Nome, const QString& Texto,
                                                   void (TFormNotaFiscalMan::*Metodo)()) {
        Botao = new QPushButton(Texto, area);
        Botao->setObjectName(QString::fromLatin1(Nome));
        connect(Botao, &QPushButton::clicked, this,
                [this, Metodo] { ExecutarTratandoExcecao(this, [this, Metodo] { (this->*Metodo)(); }); });
        navegador->addWidget(Botao);
    };
    botaoItem(ButtonNovoItem, "ButtonNovoItem", u"Novo item"_s, &TFormNotaFiscalMan::NovoItem);
    botaoItem(ButtonExcluirItem, "ButtonExcluirItem", u"Excluir item"_s, &TFormNotaFiscalMan::ExcluirItem);
    botaoItem(ButtonGravarItem, "ButtonGravarItem", u"Gravar item"_s, &TFormNotaFiscalMan::GravarItem);
    botaoItem(ButtonCancelarItem, "ButtonCancelarItem", u"Cancelar item"_s, &TFormNotaFiscalMan::CancelarItem);
    navegador->addStretch();
    f->addRow(navegador);

    LabelCadastradoPor = nfmValor(area, "LabelCadastradoPor");
    LabelCadastradoEm = nfmValor(area, "LabelCadastradoEm");
    LabelImpressaEm = new QLabel(u"Impressa em:"_s, area);
    LabelImpressaEmValor = nfmValor(area, "LabelImpressaEmValor");
    auto* lcad = new QHBoxLayout;
    lcad->addWidget(LabelCadastradoPor);
    lcad->addWidget(LabelCadastradoEm);
    lcad->addStretch();
    lcad->addWidget(LabelImpressaEm);
    lcad->addWidget(LabelImpressaEmValor);
    f->addRow(u"Cadastrada por:"_s, lcad);

    // Attached to the phone editor alone; the other taker fields get no validator in this method.
    AdicionarValidador<TValidadorNumeroTelefone>(QList<QLineEdit*>{EditTelefone});

    // These use clicked and not toggled on purpose: clicked comes from the user, not from
    // setChecked. With toggled, the setChecked calls in preparar and SelecionarTomadorCadastro
    // would run the handler again and could clear the person of an invoice that is merely being
    // opened.
    connect(RadioCadastro, &QRadioButton::clicked, this, [this] { SelecionarTomadorCadastro(true); });
    connect(RadioManual, &QRadioButton::clicked, this, [this] { SelecionarTomadorCadastro(false); });
    connect(CheckEstrangeiro, &QCheckBox::clicked, this, [this] { EstrangeiroAlterado(); });
}

// Builds the extra pages regardless of the kind of invoice; AtualizarVisibilidade decides later
// which tabs are shown. Creating them all once lets the bindings in vincular refer to controls
// that surely exist.
void TFormNotaFiscalMan::criarPaginas()
{
    QTabWidget* pc = cxPageControl();
    // The page has no parent at first; insertTab at the end of this method gives it to the tab
    // widget, which then owns it.
    const auto pagina = [](const char* nome) {
        auto* w = new QWidget;
        w->setObjectName(QString::fromLatin1(nome));
        return w;
    };
    TabObservacoes = pagina("TabObservacoes");
    MemoObservacoes = new QPlainTextEdit(TabObservacoes);
    MemoObservacoes->setObjectName(u"MemoObservacoes"_s);
    (new QVBoxLayout(TabObservacoes))->addWidget(MemoObservacoes);

    TabCVC = pagina("TabCVC");
    auto* lcvc = new QVBoxLayout(TabCVC);
    lcvc->addWidget(new QLabel(u"Dados importados do arquivo:"_s, TabCVC));
    MemoCVC = new QPlainTextEdit(TabCVC);
    MemoCVC->setObjectName(u"MemoCVC"_s);
    // Shows imported data as it was received: the memo is bound to a field in vincular, but
    // read-only here so the user cannot alter it.
    MemoCVC->setReadOnly(true);
    lcvc->addWidget(MemoCVC);

    TabNFSe = pagina("TabNFSe");
    auto* fn = new QFormLayout(TabNFSe);
    LabelLote = nfmValor(TabNFSe, "LabelLote");
    LabelProcessadaEm = nfmValor(TabNFSe, "LabelProcessadaEm");
    LabelNumeroNFSe = nfmValor(TabNFSe, "LabelNumeroNFSe");
    LabelCodigoVerificacao = nfmValor(TabNFSe, "LabelCodigoVerificacao");
    LabelProtocolo = nfmValor(TabNFSe, "LabelProtocolo");
    MemoErros = new QPlainTextEdit(TabNFSe);
    MemoErros->setObjectName(u"MemoErros"_s);
    MemoErros->setReadOnly(true);
    fn->addRow(u"Lote:"_s, LabelLote);
    fn->addRow(u"Processado em:"_s, LabelProcessadaEm);
    fn->addRow(u"Número NFS-e:"_s, LabelNumeroNFSe);
    fn->addRow(u"Código de verificação:"_s, LabelCodigoVerificacao);
    fn->addRow(u"Protocolo:"_s, LabelProtocolo);
    fn->addRow(u"Erros:"_s, MemoErros);
    ButtonEmissaoManual = new QPushButton(u"Informar emissão manual de NFS-e"_s, TabNFSe);
    ButtonEmissaoManual->setObjectName(u"ButtonEmissaoManual"_s);
    fn->addRow(QString(), ButtonEmissaoManual);
    GrupoENotas = new QGroupBox(u"Identificação ENotas"_s, TabNFSe);
    GrupoENotas->setObjectName(u"GrupoENotas"_s);
    auto* fe = new QFormLayout(GrupoENotas);
    LabelEmpresaENotas = nfmValor(GrupoENotas, "LabelEmpresaENotas");
    LabelNotaENotas = nfmValor(GrupoENotas, "LabelNotaENotas");
    fe->addRow(u"Empresa:"_s, LabelEmpresaENotas);
    fe->addRow(u"NFs-e:"_s, LabelNotaENotas);
    fn->addRow(GrupoENotas);
    GrupoDownload = new QGroupBox(u"Você pode fazer o download dessa nota"_s, TabNFSe);
    GrupoDownload->setObjectName(u"GrupoDownload"_s);
    auto* ld = new QHBoxLayout(GrupoDownload);
    LabelDownloadPDF = new QLabel(u"Download PDF"_s, GrupoDownload);
    LabelDownloadPDF->setObjectName(u"LabelDownloadPDF"_s);
    LabelDownloadXML = new QLabel(u"Download XML"_s, GrupoDownload);
    LabelDownloadXML->setObjectName(u"LabelDownloadXML"_s);
    LabelDownloadJSON = new QLabel(u"Download JSON"_s, GrupoDownload);
    LabelDownloadJSON->setObjectName(u"LabelDownloadJSON"_s);
    TConfiguradorLabelLink::Configurar(LabelDownloadPDF, [this] { ExecutarTratandoExcecao(this, [this] { ActionPDFExecute(); }); });
    // The address is read from the field at the moment of the click, so the link follows the
    // current row. AtualizarVisibilidade hides the label while the field is empty, which keeps an
    // empty address from being opened here.
    TConfiguradorLabelLink::Configurar(LabelDownloadXML, [this] {
        ExecutarTratandoExcecao(this, [this] { AbrirEndereco(FNotaFiscal->NFSE_URL_XML->AsString()); });
    });
    TConfiguradorLabelLink::Configurar(LabelDownloadJSON,
                                       [this] { ExecutarTratandoExcecao(this, [this] { ActionDownloadJSONExecute(); }); });
    for (QLabel* l : {LabelDownloadPDF, LabelDownloadXML, LabelDownloadJSON})
        ld->addWidget(l);
    ld->addStretch();
    fn->addRow(GrupoDownload);

    TabTributacoes = pagina("TabTributacoes");
    auto* lt = new QVBoxLayout(TabTributacoes);
    CheckReterISS = new QCheckBox(u"Reter ISS"_s, TabTributacoes);
    CheckReterISS->setObjectName(u"CheckReterISS"_s);
    CheckReterIR = new QCheckBox(u"Reter IR"_s, TabTributacoes);
    CheckReterIR->setObjectName(u"CheckReterIR"_s);
    CheckReterPisCofinsCsll = new QCheckBox(u"Reter PIS/COFINS/CSLL"_s, TabTributacoes);
    CheckReterPisCofinsCsll->setObjectName(u"CheckReterPisCofinsCsll"_s);
    auto* lr = new QHBoxLayout;
    for (QCheckBox* c : {CheckReterISS, CheckReterIR, CheckReterPisCofinsCsll})
        lr->addWidget(c);
    lr->addStretch();
    lt->addLayout(lr);
    GridImpostos = new TGrid(TabTributacoes);
    GridImpostos->setObjectName(u"GridImpostos"_s);
    GridViewImpostos = GridImpostos->CreateView<TGridTableView>();
    GridViewImpostos->setObjectName(u"GridViewImpostos"_s);
    GridImpostos->CreateLevel()->SetGridView(GridViewImpostos);
    GridViewImpostos->OptionsData.Editing = false;
    GridViewImpostos->OptionsData.Inserting = false;
    GridViewImpostos->OptionsData.Deleting = false;
    GridViewImpostos->OptionsView.GroupByBox = false;
    GridViewImpostos->OptionsView.ColumnAutoWidth = true;
    // The tax amounts are for display only. Besides the switched-off editing options, the whole
    // grid is disabled, so it takes no focus or clicks either.
    GridImpostos->setEnabled(false);
    lt->addWidget(GridImpostos);

    // Index 0 is left to the page that is already in the control, and these follow it in this
    // order. Later code finds pages with indexOf, so reordering them here needs no change
    // elsewhere.
    pc->insertTab(1, TabObservacoes, u"Observações"_s);
    pc->insertTab(2, TabCVC, u"CVC"_s);
    pc->insertTab(3, TabNFSe, u"NFS-e"_s);
    pc->insertTab(4, TabTributacoes, u"Tributações"_s);

    // Wired to the method itself and not to ActionEmissaoManual, which does not exist yet:
    // criarRodape creates it after this method has run.
    connect(ButtonEmissaoManual, &QPushButton::clicked, this,
            [this] { ExecutarTratandoExcecao(this, [this] { ActionEmissaoManualExecute(); }); });
}

// Creates the actions first and then the footer buttons that trigger them. A handler runs inside
// ExecutarTratandoExcecao, so the methods behind the actions are free to throw.
void TFormNotaFiscalMan::criarRodape()
{
    const auto acao = [this](const char* nome, const QString& texto, void (TFormNotaFiscalMan::*m)()) {
        auto* a = new QAction(texto, this);
        a->setObjectName(QString::fromLatin1(nome));
        connect(a, &QAction::triggered, this, [this, m] { ExecutarTratandoExcecao(this, [this, m] { (this->*m)(); }); });
        return a;
    };
    ActionImprimir = acao("ActionImprimir", u"Imprimir"_s, &TFormNotaFiscalMan::ActionImprimirExecute);
    ActionImprimirRPS = acao("ActionImprimirRPS", u"Imprimir RPS"_s, &TFormNotaFiscalMan::ActionImprimirRPSExecute);
    ActionEmissaoManual =
        acao("ActionEmissaoManual", u"Informar Emissão Manual de NFS-e"_s, &TFormNotaFiscalMan::ActionEmissaoManualExecute);
    ActionCancelarNF = acao("ActionCancelarNF", u"Cancelar NF"_s, &TFormNotaFiscalMan::ActionCancelarNFExecute);
    ActionXML = acao("ActionXML", u"XML"_s, &TFormNotaFiscalMan::ActionXMLExecute);
    ActionPDF = acao("ActionPDF", u"PDF"_s, &TFormNotaFiscalMan::ActionPDFExecute);
    ActionExibirEditor = acao("ActionExibirEditor", u"Exibir editor antes da exportação"_s,
                              &TFormNotaFiscalMan::ActionExibirEditorExecute);

    QHBoxLayout* rodape = LayoutGroupFooter();
    // The click goes through the action, which ignores it while disabled. The button copies the
    // text once and follows nothing else, so visibility has to be set on the button and on the
    // action separately, as AtualizarVisibilidade does.
    const auto botao = [this](QAction* a, const char* nome) {
        auto* b = new QPushButton(a->text(), this);
        b->setObjectName(QString::fromLatin1(nome));
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        return b;
    };
    ButtonImprimir = botao(ActionImprimir, "ButtonImprimir");
    ButtonImprimirRPS = botao(ActionImprimirRPS, "ButtonImprimirRPS");
    ButtonCancelarNF = botao(ActionCancelarNF, "ButtonCancelarNF");
    ButtonExportar = new QPushButton(u"Exportar"_s, this);
    ButtonExportar->setObjectName(u"ButtonExportar"_s);
    // The button is given as parent because QPushButton::setMenu does not take ownership of the
    // menu.
    auto* menu = new QMenu(ButtonExportar);
    menu->addAction(ActionXML);
    menu->addAction(ActionPDF);
    menu->addSeparator();
    menu->addAction(ActionExibirEditor);
    ButtonExportar->setMenu(menu);
    LabelEmissaoManual = new QLabel(u"NFS-e emitida manualmente"_s, this);
    LabelEmissaoManual->setObjectName(u"LabelEmissaoManual"_s);
    // Inserts from position 0 upwards, so these widgets come before what the footer already holds
    // and keep the order of the list.
    int i = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonImprimir, ButtonImprimirRPS, ButtonCancelarNF, ButtonExportar,
                                                      LabelEmissaoManual})
        rodape->insertWidget(i++, w);
}

// FNotaFiscal is set before the base call, so an override reached from there already sees the new
// module. A module of another class gives null, and the methods that test for null then do
// nothing.
void TFormNotaFiscalMan::SetDataModule(TCustomDM* ADataModule)
{
    FNotaFiscal = qobject_cast<TDmNotaFiscal*>(ADataModule);
    TFormBaseEditDx::SetDataModule(ADataModule);
    vincular();
}

// The body runs once in the life of the form. Bindings, columns and summary items are added and
// never removed here, so a second pass would duplicate them.
void TFormNotaFiscalMan::vincular()
{
    if (!FNotaFiscal || FVinculado)
        return;
    FVinculado = true;
    TDmNotaFiscal& nf = *FNotaFiscal;
    // Pairs each editor with its field. The binding goes through DataSource() and the field name,
    // so the table only has to stay in step with the fields of the data module.
    const std::pair<QWidget*, TField*> campos[] = {
        {EditNumero, nf.NUMERO}, {EditSerie, nf.SERIE}, {EditNaturezaOperacao, nf.NATUREZA_OPERACAO},
        {EditCFOP, nf.CFOP}, {EditDataEmissao, nf.DATA_EMISSAO}, {EditNome, nf.NOME_RAZAO_SOCIAL},
        {EditEndereco, nf.ENDERECO}, {EditEnderecoNumero, nf.ENDERECO_NUMERO}, {EditComplemento, nf.COMPLEMENTO},
        {EditBairro, nf.BAIRRO}, {EditCEP, nf.CEP}, {EditCPFCNPJ, nf.CPF_CNPJ},
        {EditInscricaoEstadual, nf.INSCRICAO_ESTADUAL}, {EditInscricaoMunicipal, nf.INSCRICAO_MUNICIPAL},
        {EditDocumentoEstrangeiro, nf.DOCUMENTO_ESTRANGEIRO}, {EditTelefone, nf.TELEFONE}, {EditEmail, nf.EMAIL},
        {MemoObservacoes, nf.OBSERVACOES}, {MemoCVC, nf.DADOS_ORIGINAIS_CVC}, {MemoErros, nf.ERROS}};
    for (const auto& [editor, campo] : campos)
        new TDataBinding(editor, DataSource(), campo->FieldName());
    for (const auto& [check, campo] : {std::pair{CheckEstrangeiro, nf.ESTRANGEIRO}, std::pair{CheckReterISS, nf.RETER_ISS},
                                       std::pair{CheckReterIR, nf.RETER_IR},
                                       std::pair{CheckReterPisCofinsCsll, nf.RETER_PIS_COFINS_CSLL}}) {
        // Check boxes need to know which field values mean checked and unchecked, so they are
        // bound apart from the text editors.
        auto* b = new TDataBinding(check, DataSource(), campo->FieldName());
        b->ValorMarcado = true;
        b->ValorDesmarcado = false;
    }
    TDmCidadeClient* cidades = GetLookup().Obter<TDmCidadeClient>();
    // The city list is loaded only if it is not open yet; one that is already open is reused as it
    // stands.
    if (!cidades->cdsCidade->Active())
        cidades->OpenLookups();
    TConfiguradorLookupComboBox::Executar(ComboCidade, cidades->cdsCidade, ocComboListaFixa);
    new TDataBinding(ComboCidade, DataSource(), nf.CIDADE_ID->FieldName());

    GridViewItens->DataController()->SetDataSet(nf.cdsNotaFiscalItem);
    // The key lets the grid tell item rows apart by their identifier and not by their position.
    GridViewItens->DataController()->SetKeyFieldNames(nf.ITEM_NOTA_FISCAL_ITEM_ID->FieldName());
    const auto coluna = [](TGridTableView* v, TField* campo, const QString& titulo) {
        TGridColumn* c = v->CreateColumn();
        c->SetFieldName(campo->FieldName());
        c->SetCaption(titulo);
        return c;
    };
    coluna(GridViewItens, nf.ITEM_DESCRICAO, u"Descrição"_s)->SetWidth(420);
    TGridColumn* valor = coluna(GridViewItens, nf.ITEM_VALOR_TOTAL, u"Valor"_s);
    TGridColumn* servico = coluna(GridViewItens, nf.ITEM_VALOR_TOTAL_SERVICO, u"Valor do Serviço"_s);
    // The service value column is created in any case and only hidden when the parameter is off,
    // which is its default. Its footer sum can therefore be added below without a test.
    servico->SetVisible(GetParamManager().ValorOuPadrao(u"NFEUtilizarValorTotalServico"_s, false).toBool());
    TGridSummary& s = GridViewItens->DataController()->Summary();
    s.AddFooterSummaryItem(valor, skSum);
    s.AddFooterSummaryItem(servico, skSum);

    // The tax grid reads the invoice dataset itself, not a detail: the columns are fields of the
    // invoice, laid out side by side.
    GridViewImpostos->DataController()->SetDataSet(nf.cdsNotaFiscal);
    const std::pair<TField*, QString> impostos[] = {
        {nf.VALOR_TOTAL, u"Valor Total"_s}, {nf.ISS, u"Valor do ISS"_s}, {nf.IR, u"Valor do IR"_s},
        {nf.PIS, u"Valor do PIS"_s}, {nf.COFINS, u"Valor do COFINS"_s}, {nf.CSLL, u"Valor do CSLL"_s},
        {nf.VALOR_LIQUIDO, u"Valor Líquido"_s}};
    for (const auto& [campo, titulo] : impostos)
        coluna(GridViewImpostos, campo, titulo);

    // The frame calls this once the person has been edited. The invoice holds its own taker
    // fields, so it is handed over again for them to follow the register.
    FramePessoa->OnAposEditar = [this] {
        if (FNotaFiscal)
            TNotaFiscalPessoa::AtualizarDadosPessoaNotaFiscal(*FNotaFiscal, nullptr);
    };
}

// Starts a new item row, putting the invoice into edit first because a change of items is a change
// of the invoice. An item still open is posted before the new one is appended; if that post
// throws, no row is added and the user stays on the item to be corrected.
void TFormNotaFiscalMan::NovoItem()
{
    TDmNotaFiscal& nf = *FNotaFiscal;
    if (nf.cdsNotaFiscal->State() == TDataSetState::dsBrowse)
        nf.cdsNotaFiscal->Edit();
    if (nf.cdsNotaFiscalItem->State() != TDataSetState::dsBrowse)
        nf.cdsNotaFiscalItem->Post();
    nf.cdsNotaFiscalItem->Append();
    GridItens->setFocus();
}

// Handles three cases. A row still being inserted was never posted, so cancelling it is enough; an
// empty list is left alone; otherwise the current item is deleted with the invoice in edit.
void TFormNotaFiscalMan::ExcluirItem()
{
    TQueryDataSet& itens = *FNotaFiscal->cdsNotaFiscalItem;
    if (itens.State() == TDataSetState::dsInsert) {
        itens.Cancel();
        return;
    }
    // This test comes before Edit, so pressing the button on an empty list does not put the
    // invoice into edit for nothing.
    if (itens.IsEmpty())
        return;
    if (FNotaFiscal->cdsNotaFiscal->State() == TDataSetState::dsBrowse)
        FNotaFiscal->cdsNotaFiscal->Edit();
    itens.Delete();
}

// With the item in browse there is nothing to post and the click has no effect. The invoice itself
// is not saved here.
void TFormNotaFiscalMan::GravarItem()
{
    if (FNotaFiscal->cdsNotaFiscalItem->State() != TDataSetState::dsBrowse)
        FNotaFiscal->cdsNotaFiscalItem->Post();
}

// Drops what was typed in the current item only; the invoice and the items already posted keep
// their values.
void TFormNotaFiscalMan::CancelarItem()
{
    if (FNotaFiscal->cdsNotaFiscalItem->State() != TDataSetState::dsBrowse)
        FNotaFiscal->cdsNotaFiscalItem->Cancel();
}

// The item must be posted before the base goes on with the invoice, otherwise the last typed line
// would be missing from what is saved. Active is tested first because a closed dataset is not in
// dsBrowse either, and the state test alone would try to post it.
void TFormNotaFiscalMan::BeforePost()
{
    // An item still being typed belongs to the invoice that is saved.
    if (FNotaFiscal && FNotaFiscal->cdsNotaFiscalItem->Active() &&
        FNotaFiscal->cdsNotaFiscalItem->State() != TDataSetState::dsBrowse)
        FNotaFiscal->cdsNotaFiscalItem->Post();
    TFormBaseEditDx::BeforePost();
}

// The base goes first, since preparar reads fields and states of the row that the base has
// started. The flag selects the register as the taker's source, although a new row has no person
// yet.
void TFormNotaFiscalMan::IniciarInclusao()
{
    TFormBaseEditDx::IniciarInclusao();
    preparar(true);
}

// Same order as for an insert, but here the taker's mode follows the stored row and its details
// may be fetched.
void TFormNotaFiscalMan::IniciarEdicao()
{
    TFormBaseEditDx::IniciarEdicao();
    preparar(false);
}

// Saves through the data module's own ApplyUpdates; the base version serves only when no invoice
// module is set.
bool TFormNotaFiscalMan::AplicarAlteracoes() { return FNotaFiscal ? FNotaFiscal->ApplyUpdates() : TFormBaseEditDx::AplicarAlteracoes(); }

void TFormNotaFiscalMan::ConfigurarEdicao()
{
    TFormBaseEditDx::ConfigurarEdicao();
    AtualizarVisibilidade();
}

// Brings the controls in line with the row that is about to be edited. Details are fetched only
// for an existing row that the server already knows; fetching for a pending insert could not find
// its items there.
void TFormNotaFiscalMan::preparar(bool Nova)
{
    if (!FNotaFiscal)
        return;
    TDmNotaFiscal& nf = *FNotaFiscal;
    // A row not yet sent has its items at hand already.
    if (!Nova && nf.cdsNotaFiscal->State() != TDataSetState::dsInsert && !nf.NOTA_FISCAL_ID->IsNull() &&
        nf.cdsNotaFiscal->UpdateStatus() != TUpdateStatus::usInserted)
        nf.cdsNotaFiscal->FetchDetails();
    FAtualizandoTomador = true;
    FramePessoa->Configurar(nf.PESSOA_ID, nf.NOME_RAZAO_SOCIAL->AsString(), QString(), 0, nf.EMAIL->AsString());
    FAtualizandoTomador = false;
    // A new invoice starts with the register even though PESSOA_ID is null. For a stored one the
    // field decides: with a person the register row is shown, and with a null PESSOA_ID the name
    // was typed, so the manual row with EditNome appears.
    const bool cadastro = Nova || !nf.PESSOA_ID->IsNull();
    RadioCadastro->setChecked(cadastro);
    RadioManual->setChecked(!cadastro);
    LinhaPessoa->setVisible(cadastro);
    LinhaNome->setVisible(!cadastro);
    // Has to come after the radio buttons are set, because it enables CheckEstrangeiro according
    // to RadioManual.
    AtualizarVisibilidade();
}

// Switches between a registered person and a typed taker. Choosing the register only changes the
// controls and leaves the data alone until a person is picked; choosing manual also detaches the
// person from the invoice.
void TFormNotaFiscalMan::SelecionarTomadorCadastro(bool Cadastro)
{
    RadioCadastro->setChecked(Cadastro);
    RadioManual->setChecked(!Cadastro);
    LinhaPessoa->setVisible(Cadastro);
    LinhaNome->setVisible(!Cadastro);
    CheckEstrangeiro->setEnabled(!Cadastro);
    if (Cadastro || !FNotaFiscal)
        return;
    // The person's copied data go with it: the user types the taker.
    TQueryDataSet& ds = *FNotaFiscal->cdsNotaFiscal;
    // A field can be cleared only while the row is in edit or insert, so a browsing dataset is
    // opened for editing first.
    if (ds.State() == TDataSetState::dsBrowse)
        ds.Edit();
    if (!FNotaFiscal->PESSOA_ID->IsNull())
        FNotaFiscal->PESSOA_ID->Clear();
    // Empties the frame as well, so that it does not go on showing a person the invoice no longer
    // refers to.
    FramePessoa->SetPessoaID(QString());
    EditNome->setFocus();
}

// Reacts to the user's click by reading the box, whereas AtualizarVisibilidade reads the field.
// Ticking it clears the Brazilian documents, and this is not undone by unticking: a filled state
// registration is then null, so its row stays hidden and only the CPF/CNPJ row returns, empty.
void TFormNotaFiscalMan::EstrangeiroAlterado()
{
    if (!FNotaFiscal)
        return;
    TDmNotaFiscal& nf = *FNotaFiscal;
    const bool estrangeiro = CheckEstrangeiro->isChecked();
    LinhaDocumentoEstrangeiro->setVisible(estrangeiro);
    LinhaCPFCNPJ->setVisible(!estrangeiro);
    LinhaInscricaoEstadual->setVisible(!estrangeiro && !nf.INSCRICAO_ESTADUAL->IsNull());
    LinhaInscricaoMunicipal->setVisible(!estrangeiro && !nf.INSCRICAO_MUNICIPAL->IsNull());
    if (!estrangeiro)
        return;
    TQueryDataSet& ds = *nf.cdsNotaFiscal;
    if (ds.State() == TDataSetState::dsBrowse)
        ds.Edit();
    // Fields that are already null are skipped, so they are not written to without need.
    for (TField* f : {nf.CPF_CNPJ, nf.INSCRICAO_ESTADUAL, nf.INSCRICAO_MUNICIPAL})
        if (!f->IsNull())
            f->Clear();
}

// These labels have no data binding, so they show old values until this method runs again. It uses
// FNotaFiscal without a test; AtualizarVisibilidade, its caller, has made sure that the module is
// there and the dataset open.
void TFormNotaFiscalMan::atualizarRotulos()
{
    TDmNotaFiscal& nf = *FNotaFiscal;
    // The caption comes from the field, so the data module can name the number differently without
    // a change here.
    LabelNumero->setText(nf.NUMERO->DisplayLabel() + u":"_s);
    LabelSituacao->setText(TNotaFiscalUtils::DescricaoSituacao(nf.SITUACAO->AsString()));
    LabelVendaNumero->setText(nf.VENDA_NUMERO->AsString());
    LabelCadastradoPor->setText(nf.CADASTRADO_POR_NOME->AsString());
    // Without a date the label is left empty, so the prefix "em: " never stands alone.
    LabelCadastradoEm->setText(nf.CADASTRADO_EM->IsNull() ? QString() : u"em: "_s + nfmTexto(nf.CADASTRADO_EM));
    LabelImpressaEmValor->setText(nfmTexto(nf.IMPRESSA_GERADA_EM));
    LabelLote->setText(nfmTexto(nf.NFSE_LOTE));
    LabelProcessadaEm->setText(nfmTexto(nf.NFSE_PROCESSADA_EM));
    LabelNumeroNFSe->setText(nfmTexto(nf.NFSE_NUMERO));
    LabelCodigoVerificacao->setText(nfmTexto(nf.NFSE_CODIGO_VERIFICACAO));
    LabelProtocolo->setText(nfmTexto(nf.NFSE_PROTOCOLO));
    LabelEmpresaENotas->setText(GetParamManager().ValorOuPadrao(u"EnotasEmpresaId"_s).toString());
    LabelNotaENotas->setText(nf.NOTA_FISCAL_ID->AsString());
}

// Derives the whole state of the screen from the current row, the invoice type and the parameters,
// and keeps nothing between calls. It can be called as often as needed, and must be called after
// an operation that changes the status, since nothing here listens for that. Without a module or
// an open dataset it leaves the screen as it is.
void TFormNotaFiscalMan::AtualizarVisibilidade()
{
    if (!FNotaFiscal || !FNotaFiscal->cdsNotaFiscal->Active())
        return;
    TDmNotaFiscal& nf = *FNotaFiscal;
    atualizarRotulos();
    const bool eletronica = FTipoNF == TTipoNF::tnfEletronica;
    const bool enotas = GetParamManager().ValorOuPadrao(u"NFEEnotas"_s, false).toBool();
    const QString situacao = nf.SITUACAO->AsString();
    QTabWidget* pc = cxPageControl();
    pc->setTabVisible(pc->indexOf(TabCVC), !nf.DADOS_ORIGINAIS_CVC->IsNull());
    pc->setTabVisible(pc->indexOf(TabNFSe), eletronica);
    pc->setTabVisible(pc->indexOf(TabTributacoes), TNotaFiscalInfo::ImpostosPreCalculados());
    pc->setTabVisible(pc->indexOf(TabObservacoes), nf.OBSERVACOES->Visible());
    LinhaVenda->setVisible(!nf.VENDA_NUMERO->IsNull());
    // Only the visibility of a check box depends on this answer, so a failure while finding it out
    // counts as "no" and does not stop the form from opening.
    bool reterISS = false;
    try {
        reterISS = nf.ReterISS();
    } catch (const Exception&) {
        reterISS = false;
    }
    CheckReterISS->setVisible(reterISS);
    LabelCadastradoEm->setVisible(!nf.CADASTRADO_EM->IsNull());
    const bool impressa = !nf.IMPRESSA_GERADA_EM->IsNull();
    LabelImpressaEm->setText(eletronica ? u"Exportada em:"_s : u"Impressa em:"_s);
    LabelImpressaEm->setVisible(impressa);
    LabelImpressaEmValor->setVisible(impressa);
    GrupoENotas->setVisible(enotas);
    LabelEmissaoManual->setVisible(nf.EMISSAO_MANUAL->AsString() == u"1"_s);
    ButtonImprimir->setVisible(!eletronica);
    ActionImprimir->setVisible(!eletronica);
    ButtonImprimirRPS->setVisible(eletronica);
    ActionImprimirRPS->setVisible(eletronica);
    // The status separates the two operations: a manual issue can be informed only for an invoice
    // not yet issued, and cancelling is offered only for an issued one. In other statuses neither
    // is shown.
    const bool naoEmitida = situacao == QLatin1String(SituacaoNF::NaoEmitida);
    ActionEmissaoManual->setVisible(naoEmitida);
    ButtonEmissaoManual->setVisible(naoEmitida);
    const bool emitida = situacao == QLatin1String(SituacaoNF::Emitida);
    ActionCancelarNF->setVisible(emitida);
    ButtonCancelarNF->setVisible(emitida);
    // The export entries stay in the menu and are greyed out when there is nothing to export,
    // whereas the whole export button is hidden for printed invoices.
    ActionXML->setEnabled(nf.NFSePossuiXML());
    ActionPDF->setEnabled(!nf.NFSE_URL_PDF->AsString().isEmpty());
    ButtonExportar->setVisible(eletronica);
    // The PDF and XML links need the ENotas parameter and an issued or cancelled invoice, and each
    // also needs its own address. An issued invoice with only a PDF address shows just the PDF
    // link of the two.
    const bool download = enotas && (emitida || situacao == QLatin1String(SituacaoNF::Cancelada));
    LabelDownloadPDF->setVisible(download && !nf.NFSE_URL_PDF->AsString().isEmpty());
    LabelDownloadXML->setVisible(download && !nf.NFSE_URL_XML->AsString().isEmpty());
    LabelDownloadJSON->setVisible(enotas && nf.NFSePossuiENotasInfo());
    // isVisibleTo tells whether a label would show if the group did. Plain isVisible would be
    // false while the group or its page is hidden, and the group, once hidden, could never come
    // back.
    GrupoDownload->setVisible(LabelDownloadPDF->isVisibleTo(GrupoDownload) || LabelDownloadXML->isVisibleTo(GrupoDownload));
    // With a registered person the box is locked; the user can change it only while typing the
    // taker by hand.
    CheckEstrangeiro->setEnabled(RadioManual->isChecked());
    // Foreign takers show their document instead of the Brazilian ones.
    const bool estrangeiro = nf.ESTRANGEIRO->AsBoolean();
    LinhaDocumentoEstrangeiro->setVisible(estrangeiro);
    LinhaCPFCNPJ->setVisible(!estrangeiro);
    LinhaInscricaoEstadual->setVisible(!estrangeiro && !nf.INSCRICAO_ESTADUAL->IsNull());
    LinhaInscricaoMunicipal->setVisible(!estrangeiro && !nf.INSCRICAO_MUNICIPAL->IsNull());
}

// Asked before a cancellation that only changes this system: the user has to confirm that the city
// has already cancelled the invoice.
QString TFormNotaFiscalMan::TextoCancelamentoLocal()
{
    return u"Esta operação não cancela a nota fiscal na prefeitura. Efetue o cancelamento na prefeitura antes de "
           "cancelar no sistema.\r\n\r\nEsta nota fiscal já foi cancelada na prefeitura e deve ser cancelada no "
           "sistema?"_s;
}

// Opens the row for editing again after an operation that may have left it in browse. A closed
// dataset, a row without an identifier, a read-only one or one already in edit is not touched. The
// screen is refreshed in each case, as the operation may have changed the status.
void TFormNotaFiscalMan::retomarEdicao()
{
    if (FNotaFiscal && FNotaFiscal->cdsNotaFiscal->Active() && !FNotaFiscal->NOTA_FISCAL_ID->IsNull() &&
        !FNotaFiscal->cdsNotaFiscal->ReadOnly() && FNotaFiscal->cdsNotaFiscal->State() == TDataSetState::dsBrowse)
        FNotaFiscal->cdsNotaFiscal->Edit();
    AtualizarVisibilidade();
}

// Asks before printing again when a print date exists, saves, and then prints. A refusal returns
// before saving, so the typed changes remain pending.
void TFormNotaFiscalMan::ActionImprimirExecute()
{
    TDmNotaFiscal& nf = *FNotaFiscal;
    if (!nf.IMPRESSA_GERADA_EM->IsNull() &&
        !TPergunta::Perguntar(u"Nota fiscal já impressa.\r\nDeseja imprimi-la novamente?"_s, u"Imprimir"_s))
        return;
    // Saving stands outside the try block: if it throws, nothing has been printed and the handler
    // below does not run.
    Salvar();
    try {
        // The issue object decides when to print and calls back ImprimirNota for the printing
        // itself, which keeps the printer replaceable.
        TNotaFiscalEmissaoImpressa(nf).ImprimirNotaFiscalAtual([&] { ImprimirNota(nf); });
        nf.cdsNotaFiscal->FetchDetails();
    } catch (...) {
        // On failure the form goes back to edit too, and the exception is passed on so that the
        // action's wrapper can report it.
        retomarEdicao();
        throw;
    }
    retomarEdicao();
}

// Shows the RPS of the saved invoice. Numbers are generated only when NUMERO is null, so viewing
// the same RPS again keeps its number and takes no new one.
void TFormNotaFiscalMan::ActionImprimirRPSExecute()
{
    TDmNotaFiscal& nf = *FNotaFiscal;
    if (nf.NUMERO->IsNull()) {
        if (nf.cdsNotaFiscal->State() == TDataSetState::dsBrowse)
            nf.cdsNotaFiscal->Edit();
        // Must come before Salvar, so that the new number is stored along with the invoice and the
        // RPS shows what was saved.
        TNotaFiscalNumeracao::GerarNumeros(nf);
    }
    Salvar();
    try {
        VisualizarRPS(nf);
    } catch (...) {
        retomarEdicao();
        throw;
    }
    retomarEdicao();
}

// The number is taken from the user; if the question is cancelled the invoice stays untouched. The
// refresh afterwards is needed because the buttons depend on the status and on the manual mark.
void TFormNotaFiscalMan::ActionEmissaoManualExecute()
{
    QString numero;
    if (!InformarNumeroNFSe(numero))
        return;
    TEmissaoManualNF::Executar(*FNotaFiscal, numero);
    AtualizarVisibilidade();
}

// Chooses one of three ways to cancel. A printed invoice, one without electronic cancellation, or
// a manual one under ENotas is cancelled only in this system. Another ENotas invoice is marked as
// waiting for cancellation. What remains is cancelled at the city. With ENotas on, an electronic
// invoice that supports cancellation thus goes the first way if EMISSAO_MANUAL is "1" and the
// second way otherwise.
void TFormNotaFiscalMan::ActionCancelarNFExecute()
{
    TDmNotaFiscal& nf = *FNotaFiscal;
    TNotaFiscalUtils::ValidarENotasConfigurada();
    const bool enotas = GetParamManager().ValorOuPadrao(u"NFEEnotas"_s, false).toBool();
    const bool manual = nf.EMISSAO_MANUAL->AsString() == u"1"_s;
    // The type is tested first, so a printed invoice is never asked whether it supports electronic
    // cancellation.
    const bool possuiCancelamento = FTipoNF == TTipoNF::tnfEletronica && nf.PossuiCancelamento();
    if (!possuiCancelamento || (enotas && manual)) {
        if (!TPergunta::Perguntar(TextoCancelamentoLocal(), u"Sim"_s, u"Não"_s, ipAviso, bpNao))
            return;
        TCancelarNotaFiscal::Executar(nf);
        retomarEdicao();
        return;
    }
    if (enotas) {
        if (!TPergunta::Perguntar(u"Confirma o cancelamento desta Nota Fiscal?"_s, u"Sim"_s, u"Não"_s, ipAviso, bpNao))
            return;
        if (nf.cdsNotaFiscal->State() == TDataSetState::dsBrowse)
            nf.cdsNotaFiscal->Edit();
        // The cancellation is not finished at this point, the invoice only waits for it. The form
        // therefore ends with mrOk and does not return to edit as the other two ways do.
        nf.AlterarStatusParaAguardandoCancelamento();
        SetModalResult(mrOk);
        return;
    }
    cancelarNaPrefeitura();
}

// Runs the electronic cancellation behind a progress window. A required reason is asked for before
// that window opens, and giving up there leaves the invoice unchanged.
void TFormNotaFiscalMan::cancelarNaPrefeitura()
{
    TDmNotaFiscal& nf = *FNotaFiscal;
    if (nf.ExigeMotivoCancelamento()) {
        QString motivo;
        if (!InformarMotivoCancelamento(motivo))
            return;
        if (nf.cdsNotaFiscal->State() == TDataSetState::dsBrowse)
            nf.cdsNotaFiscal->Edit();
        // The reason is written to the invoice itself, because the cancellation object below
        // receives only the data module.
        nf.MOTIVO_CANCELAMENTO->setAsString(motivo);
    }
    TFormProgressoDX::Executar([&](TFormProgressoDX& progresso) {
        // The status is checked again just before the request: the button's visibility reflects
        // the last refresh and does not guard a direct call of this method.
        if (nf.SITUACAO->AsString() != QLatin1String(SituacaoNF::Emitida))
            throw EValidationError(u"Só é possível cancelar Notas Fiscais emitidas."_s);
        // The callbacks hold references to the progress window. That is sound because this object
        // lives inside the lambda and is gone before the window is.
        TNotaFiscalEletronicaCancelamento cancelamento(nf);
        // A provisional range, used until the cancellation reports its first message with its own
        // maximum.
        progresso.ProgressBar()->setRange(0, 1);
        cancelamento.OnAtualizarProgresso = [&progresso](int p) { progresso.AtualizarProgresso(p); };
        cancelamento.OnAtualizarMensagemProgresso = [&progresso](const QString& m, int maximo) {
            progresso.ConfigurarProgresso(m, maximo, 0);
        };
        cancelamento.OnMensagemProgresso = [&progresso](const QString& m) { progresso.MostrarMensagem(m, true); };
        cancelamento.OnExibirMensagem = [](const QString& m) { TMensagem::Alerta(m); };
        // The batch text arrives as a modifiable reference, before it is used further, and is
        // opened in the editor only while the user has that option switched on.
        cancelamento.OnLoteGerado = [this](QString& Lote) {
            if (FPermitirEdicaoArquivo)
                TFormNFEEditorArquivo::Editar(Lote);
        };
        cancelamento.Cancelar();
    });
    retomarEdicao();
}

// With ENotas the XML is opened by its address, and an empty address does nothing. Otherwise the
// user picks a file and the invoice writes its own XML; cancelling the dialog ends the method.
void TFormNotaFiscalMan::ActionXMLExecute()
{
    TDmNotaFiscal& nf = *FNotaFiscal;
    if (GetParamManager().ValorOuPadrao(u"NFEEnotas"_s, false).toBool()) {
        if (const QString url = nf.NFSE_URL_XML->AsString(); !url.isEmpty())
            AbrirEndereco(url);
        return;
    }
    const QString arquivo = EscolherArquivoXML();
    if (arquivo.isEmpty())
        return;
    // The chosen name gives the folder; the file is named after the city's code and number.
    nf.SalvarXML(QFileInfo(arquivo).absolutePath());
}

// Serves both the export menu and the download link. The test for an empty address is needed here
// because the two callers control their state in different ways.
void TFormNotaFiscalMan::ActionPDFExecute()
{
    if (const QString url = FNotaFiscal->NFSE_URL_PDF->AsString(); !url.isEmpty())
        AbrirEndereco(url);
}

// The user chooses only a folder; the data module decides on the file in it. An empty folder means
// that the dialog was cancelled.
void TFormNotaFiscalMan::ActionDownloadJSONExecute()
{
    const QString pasta = EscolherPasta();
    if (pasta.isEmpty())
        return;
    FNotaFiscal->SalvarENotasInfo(pasta);
}

// Toggles the option, and the text then names what the next click will do, not the current state.
// The flag belongs to this form object, starts anew with another one, and is read by
// cancelarNaPrefeitura.
void TFormNotaFiscalMan::ActionExibirEditorExecute()
{
    FPermitirEdicaoArquivo = !FPermitirEdicaoArquivo;
    ActionExibirEditor->setText(FPermitirEdicaoArquivo ? u"Não exibir editor antes da exportação"_s
                                                       : u"Exibir editor antes da exportação"_s);
}

// Opens the invoice's sale for editing in the sales module; an invoice without a sale is ignored
// without a message.
void TFormNotaFiscalMan::AbrirVenda()
{
    if (!FNotaFiscal || FNotaFiscal->VENDA_ID->IsNull())
        return;
    // The cast gives null both when no module is found and when the one found cannot edit
    // entities, so a single test covers the two cases.
    auto* modulo = dynamic_cast<IEntityModule*>(ModuleManager().FindModule(QString::fromLatin1(nfmModuleIDVendas)));
    if (!modulo)
        throw EValidationError(u"O módulo de vendas não está disponível."_s);
    modulo->Editar(FNotaFiscal->VENDA_ID->AsString());
}
