/*
 * Edits one billing account and adapts its editors to the service that issues the boletos. The
 * constructor builds the groups, SetDataSet binds the editors once, and DoAfterShow reads the
 * service from the record and applies it. After that the CobreBem box writes the record's TIPO and
 * applies the new service. FServicoEmissao holds the service in force; applying it fills lists
 * from the data module or, for CobreBem, from the FCobreBem object. A refilled list is followed by
 * a fresh read of its binding, so the stored value shows again.
 */
#include "billing/ui/FormContaCorrenteCobrancaMan.h"

#include "billing/cobranca/ContaCorrente.h"
#include "data/CursorEspera.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/BancoDataClient.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/ContaConsts.h"
#include "forms/DataSource.h"
#include "forms/FormatoNumero.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"
#include "registers/ui/FrameSelecaoCliente.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Compared in ValidarEntradas with the typed lines plus those that interest, protest and fee add.
constexpr int MaximoLinhasInstrucao = 6;

// Makes an in-memory list of codes and descriptions. CreateDataSet leaves it open and empty, so
// rows can be appended without a query. The caller owns it, while the picker just gets a plain
// pointer to it.
std::unique_ptr<TClientDataSet> listaCodigos()
{
    auto ds = std::make_unique<TClientDataSet>();
    ds->FieldDefs().Add(u"CODIGO"_s, TFieldType::ftString, 50);
    ds->FieldDefs().Add(u"DESCRICAO"_s, TFieldType::ftString, 100);
    ds->CreateDataSet();
    return ds;
}

// Replaces the rows of a list; passing no items clears it. The picker reloads before its binding
// reads, because the field's code can be shown once its row is in the list.
void preencherCodigos(TClientDataSet& Lista, TLookupComboBox* Combo, const QList<std::pair<QString, QString>>& Itens)
{
    Lista.EmptyDataSet();
    for (const auto& [codigo, descricao] : Itens) {
        Lista.Append();
        Lista.FieldByName(u"CODIGO"_s).setAsString(codigo);
        Lista.FieldByName(u"DESCRICAO"_s).setAsString(descricao);
        Lista.Post();
    }
    Combo->Recarregar();
    // A value read before its list was there is shown now.
    if (TDataBinding* b = TDataBinding::De(Combo))
        b->Ler();
}

// The field stores CODIGO in either case; MostrarCodigo decides whether the user sees the code
// beside the description, as for the wallets, or the description alone.
TLookupComboBox* comboCodigos(QWidget* Pai, const QString& Nome, TClientDataSet* Lista, bool MostrarCodigo)
{
    auto* combo = new TLookupComboBox(Pai);
    combo->setObjectName(Nome);
    TLookupComboBoxProperties& p = combo->Properties();
    p.ListSource = Lista;
    p.KeyFieldName = u"CODIGO"_s;
    p.ListFieldNames = MostrarCodigo ? QStringList{u"CODIGO"_s, u"DESCRICAO"_s} : QStringList{u"DESCRICAO"_s};
    return combo;
}

// Refilled without the bound field hearing of it, then showing the field's value again.
void preencherTextos(QComboBox* Combo, const QStringList& Itens)
{
    {
        const QSignalBlocker bloqueio(Combo);
        Combo->clear();
        Combo->addItems(Itens);
        // Adding items to an empty combo box selects the first one. Clearing the index keeps it
        // from showing a choice that the field does not hold.
        Combo->setCurrentIndex(-1);
    }
    if (TDataBinding* b = TDataBinding::De(Combo))
        b->Ler();
}

// Gives null for a missing editor, one without a parent or one whose parent is not laid out as a
// form. CheckUsarCobreBem is such a case, as its group has a vertical layout; mostrarLinha would
// then do nothing.
QFormLayout* formularioDe(const QWidget* Editor)
{
    return Editor && Editor->parentWidget() ? qobject_cast<QFormLayout*>(Editor->parentWidget()->layout()) : nullptr;
}

void mostrarLinha(QWidget* Editor, bool Visivel)
{
    if (QFormLayout* l = formularioDe(Editor))
        l->setRowVisible(Editor, Visivel);
}

// Linhas is an output: the constructor passes the same variable for group after group, so after a
// call it points to the newest form and rows must be added before the next one is made.
QGroupBox* grupo(QWidget* Pai, const QString& Titulo, const QString& Nome, QFormLayout*& Linhas)
{
    auto* g = new QGroupBox(Titulo, Pai);
    g->setObjectName(Nome);
    Linhas = new QFormLayout(g);
    return g;
}

template <class T> T* editor(QWidget* Pai, const QString& Nome)
{
    auto* e = new T(Pai);
    e->setObjectName(Nome);
    return e;
}

// Lines as a memo counts them: none when empty, a closing line break opens no line.
int linhasDoTexto(const QString& Texto)
{
    if (Texto.isEmpty())
        return 0;
    QString t = Texto;
    // Both kinds of line break are counted as one. "a\r\nb\r\n" becomes "a\nb\n", with two breaks
    // and so three lines, less one for the closing break: two. A single "a" has no break and
    // counts as one.
    t.replace(u"\r\n"_s, u"\n"_s);
    const int linhas = int(t.count(u'\n')) + 1;
    return t.endsWith(u'\n') ? linhas - 1 : linhas;
}

} // namespace

// The three lists are created before the body runs, because the pickers built there take pointers
// to them.
TFormContaCorrenteCobrancaMan::TFormContaCorrenteCobrancaMan(QWidget* parent)
    : TFormBaseEditDx(parent), FCarteiras(listaCodigos()), FEspecies(listaCodigos()), FTiposDocumento(listaCodigos())
{
    setWindowTitle(u"Cobrança"_s);
    // Names the class of data module for the base; Cobranca() casts to this same class.
    SetDataModuleClass(&TDmContaCobrancaClient::staticMetaObject);
    QWidget* area = dxLayoutControlDetalhes();
    auto* colunas = new QWidget(area);
    colunas->setObjectName(u"Colunas"_s);
    auto* lc = new QHBoxLayout(colunas);
    lc->setContentsMargins(0, 0, 0, 0);
    auto* esquerda = new QVBoxLayout;
    auto* direita = new QVBoxLayout;
    lc->addLayout(esquerda, 1);
    lc->addLayout(direita, 1);

    QFormLayout* l = nullptr;
    GroupDetalhes = grupo(colunas, u"Detalhes"_s, u"GroupDetalhes"_s, l);
    CheckAtiva = editor<QCheckBox>(GroupDetalhes, u"CheckAtiva"_s);
    EditCodigoCEB = editor<QLineEdit>(GroupDetalhes, u"EditCodigoCEB"_s);
    EditMulta = editor<TCurrencyEdit>(GroupDetalhes, u"EditMulta"_s);
    EditJuros = editor<TCurrencyEdit>(GroupDetalhes, u"EditJuros"_s);
    EditDiasProtesto = editor<QLineEdit>(GroupDetalhes, u"EditDiasProtesto"_s);
    EditTaxaBoleto = editor<TCurrencyEdit>(GroupDetalhes, u"EditTaxaBoleto"_s);
    EditTaxaBanco = editor<TCurrencyEdit>(GroupDetalhes, u"EditTaxaBanco"_s);
    EditUltimaRemessa = editor<QLineEdit>(GroupDetalhes, u"EditUltimaRemessa"_s);
    CheckBancoEmiteBoleto = editor<QCheckBox>(GroupDetalhes, u"CheckBancoEmiteBoleto"_s);
    CheckAceite = editor<QCheckBox>(GroupDetalhes, u"CheckAceite"_s);
    CheckBancoGeraNumero = editor<QCheckBox>(GroupDetalhes, u"CheckBancoGeraNumero"_s);
    EditConvenio = editor<QLineEdit>(GroupDetalhes, u"EditConvenio"_s);
    EditVariacao = editor<QLineEdit>(GroupDetalhes, u"EditVariacao"_s);
    CheckRegistrada = editor<QCheckBox>(GroupDetalhes, u"CheckRegistrada"_s);
    CheckPermiteSemRegistro = editor<QCheckBox>(GroupDetalhes, u"CheckPermiteSemRegistro"_s);
    for (TCurrencyEdit* e : {EditMulta, EditJuros})
        e->setFormato(TFormatoNumero::PercentualDuasDecimais());
    for (QLineEdit* e : {EditCodigoCEB, EditDiasProtesto, EditUltimaRemessa, EditVariacao})
        e->setMaximumWidth(90);
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{EditMulta, EditJuros, EditTaxaBoleto, EditTaxaBanco})
        e->setMaximumWidth(110);
    l->addRow(u"Ativa:"_s, CheckAtiva);
    l->addRow(u"Código CEB (Filiais Banco do Brasil):"_s, EditCodigoCEB);
    l->addRow(u"Multa por atraso (%):"_s, EditMulta);
    l->addRow(u"Juros ao mês por atraso (%):"_s, EditJuros);
    l->addRow(u"Dias para protesto:"_s, EditDiasProtesto);
    l->addRow(u"Taxa de boleto:"_s, EditTaxaBoleto);
    l->addRow(u"Taxa cobrada pelo banco na baixa do boleto:"_s, EditTaxaBanco);
    l->addRow(u"Número última remessa:"_s, EditUltimaRemessa);
    l->addRow(u"Banco emite o boleto:"_s, CheckBancoEmiteBoleto);
    l->addRow(u"Aceite:"_s, CheckAceite);
    l->addRow(u"Banco gera o nosso número:"_s, CheckBancoGeraNumero);
    l->addRow(u"Convênio (Código Cedente):"_s, EditConvenio);
    l->addRow(u"Variação:"_s, EditVariacao);
    l->addRow(u"Registrada:"_s, CheckRegistrada);
    l->addRow(u"Permite emissão sem registro:"_s, CheckPermiteSemRegistro);
    esquerda->addWidget(GroupDetalhes);

    GroupDadosBoleto = grupo(colunas, u"Dados Boleto"_s, u"GroupDadosBoleto"_s, l);
    MemoInstrucoes = editor<QPlainTextEdit>(GroupDadosBoleto, u"MemoInstrucoes"_s);
    MemoInstrucoes->setMinimumHeight(90);
    EditLocalPagamento = editor<QLineEdit>(GroupDadosBoleto, u"EditLocalPagamento"_s);
    FrameAvalista = editor<TFrameSelecaoCliente>(GroupDadosBoleto, u"FrameAvalista"_s);
    FrameAvalista->show();
    l->addRow(u"Instruções:"_s, MemoInstrucoes);
    l->addRow(u"Local pagamento:"_s, EditLocalPagamento);
    l->addRow(u"Avalista:"_s, FrameAvalista);
    esquerda->addWidget(GroupDadosBoleto);
    esquerda->addStretch();

    GroupServico = grupo(colunas, ContaConsts::Caption(TContaCobrancaTipo::ccZinvoBancos), u"GroupServico"_s, l);
    ComboCarteira = comboCodigos(GroupServico, u"ComboCarteira"_s, FCarteiras.get(), true);
    ComboEspecieDocumento = comboCodigos(GroupServico, u"ComboEspecieDocumento"_s, FEspecies.get(), false);
    ComboLayoutRetorno = editor<QComboBox>(GroupServico, u"ComboLayoutRetorno"_s);
    ComboLayoutRemessa = editor<QComboBox>(GroupServico, u"ComboLayoutRemessa"_s);
    MemoOutrasConfiguracoes = editor<QPlainTextEdit>(GroupServico, u"MemoOutrasConfiguracoes"_s);
    MemoOutrasConfiguracoes->setMinimumHeight(80);
    l->addRow(u"Carteira:"_s, ComboCarteira);
    l->addRow(u"Espécie documento:"_s, ComboEspecieDocumento);
    l->addRow(u"Layout arquivo retorno:"_s, ComboLayoutRetorno);
    l->addRow(u"Layout arquivo remessa:"_s, ComboLayoutRemessa);
    l->addRow(new QLabel(u"Outras configurações"_s, GroupServico));
    l->addRow(MemoOutrasConfiguracoes);
    direita->addWidget(GroupServico);
    // The document kinds do not depend on the record, so they are loaded once here. Wallets and
    // layouts wait for AplicarServicoEmissao. No binding exists yet, so this fill just reloads the
    // picker.
    QList<std::pair<QString, QString>> especies;
    for (const auto& [codigo, descricao] : ContaConsts::EspeciesDocumento())
        especies.append({codigo, descricao});
    preencherCodigos(*FEspecies, ComboEspecieDocumento, especies);

    GroupCobreBem = new QGroupBox(ContaConsts::Caption(TContaCobrancaTipo::ccCobreBem), colunas);
    GroupCobreBem->setObjectName(u"GroupCobreBem"_s);
    auto* lcb = new QVBoxLayout(GroupCobreBem);
    CheckUsarCobreBem = new QCheckBox(u"Usar CobreBem"_s, GroupCobreBem);
    CheckUsarCobreBem->setObjectName(u"CheckUsarCobreBem"_s);
    lcb->addWidget(CheckUsarCobreBem);
    // The details sit in a widget of their own so that they can be disabled together while the box
    // above stays usable to switch the service back on.
    GroupCobreBemDetalhes = editor<QWidget>(GroupCobreBem, u"GroupCobreBemDetalhes"_s);
    auto* ld = new QVBoxLayout(GroupCobreBemDetalhes);
    ld->setContentsMargins(0, 0, 0, 0);
    PageControlCobreBem = editor<QTabWidget>(GroupCobreBemDetalhes, u"PageControlCobreBem"_s);
    ld->addWidget(PageControlCobreBem);
    lcb->addWidget(GroupCobreBemDetalhes);

    auto* tabConfig = editor<QWidget>(PageControlCobreBem, u"TabCobreBemConfiguracoes"_s);
    auto* lconf = new QFormLayout(tabConfig);
    // Starting captions; aplicarCobreBem replaces them with those given for the account's bank.
    const QString legendas[5] = {u"Código Agência:"_s, u"Conta Corrente:"_s, u"Código Cedente:"_s, u"Outro Dado 1:"_s,
                                 u"Outro Dado 2:"_s};
    for (int i = 0; i < 5; ++i) {
        // Object names count from 1 and the array from 0, so EditCobreBemConfig[0] is named
        // "EditCobreBemConfig1".
        EditCobreBemConfig[i] = editor<QLineEdit>(tabConfig, u"EditCobreBemConfig%1"_s.arg(i + 1));
        lconf->addRow(legendas[i], EditCobreBemConfig[i]);
    }
    ComboCobreBemTipoDocumento = comboCodigos(tabConfig, u"ComboCobreBemTipoDocumento"_s, FTiposDocumento.get(), false);
    ComboCobreBemLayoutRemessa = editor<QComboBox>(tabConfig, u"ComboCobreBemLayoutRemessa"_s);
    ComboCobreBemLayoutRetorno = editor<QComboBox>(tabConfig, u"ComboCobreBemLayoutRetorno"_s);
    CheckCobreBemAceite = editor<QCheckBox>(tabConfig, u"CheckCobreBemAceite"_s);
    CheckNaoGerarDetalhe2 = editor<QCheckBox>(tabConfig, u"CheckNaoGerarDetalhe2"_s);
    CheckNaoGerarDetalhe3 = editor<QCheckBox>(tabConfig, u"CheckNaoGerarDetalhe3"_s);
    lconf->addRow(u"Tipo documento:"_s, ComboCobreBemTipoDocumento);
    lconf->addRow(u"Layout arquivo remessa:"_s, ComboCobreBemLayoutRemessa);
    lconf->addRow(u"Layout arquivo retorno:"_s, ComboCobreBemLayoutRetorno);
    lconf->addRow(u"Aceite:"_s, CheckCobreBemAceite);
    lconf->addRow(u"Não gerar detalhe 2:"_s, CheckNaoGerarDetalhe2);
    lconf->addRow(u"Não gerar detalhe 3:"_s, CheckNaoGerarDetalhe3);
    PageControlCobreBem->addTab(tabConfig, u"Configurações"_s);

    auto* tabInstrucoes = editor<QWidget>(PageControlCobreBem, u"TabCobreBemInstrucoes"_s);
    auto* linst = new QFormLayout(tabInstrucoes);
    for (int i = 0; i < 3; ++i) {
        EditInstrucaoCobranca[i] = editor<QLineEdit>(tabInstrucoes, u"EditInstrucaoCobranca%1"_s.arg(i + 1));
        EditInstrucaoValor[i] = editor<QLineEdit>(tabInstrucoes, u"EditInstrucaoValor%1"_s.arg(i + 1));
        EditInstrucaoValor[i]->setMaximumWidth(90);
        linst->addRow(u"Instrução de cobrança %1:"_s.arg(i + 1), EditInstrucaoCobranca[i]);
        linst->addRow(u"Valor cobrança %1:"_s.arg(i + 1), EditInstrucaoValor[i]);
    }
    PageControlCobreBem->addTab(tabInstrucoes, u"Instruções"_s);

    auto* tabPropriedades = editor<QWidget>(PageControlCobreBem, u"TabCobreBemPropriedades"_s);
    auto* lprop = new QVBoxLayout(tabPropriedades);
    MemoPropEspTitulo = editor<QPlainTextEdit>(tabPropriedades, u"MemoPropEspTitulo"_s);
    MemoPropEspConta = editor<QPlainTextEdit>(tabPropriedades, u"MemoPropEspConta"_s);
    lprop->addWidget(new QLabel(u"Propriedades especiais título"_s, tabPropriedades));
    lprop->addWidget(MemoPropEspTitulo);
    lprop->addWidget(new QLabel(u"Propriedades especiais conta"_s, tabPropriedades));
    lprop->addWidget(MemoPropEspConta);
    PageControlCobreBem->addTab(tabPropriedades, u"Propriedades"_s);
    direita->addWidget(GroupCobreBem);
    direita->addStretch();

    // Kept by the records; nobody edits them here.
    GroupFormatacao = grupo(colunas, u"Formatação"_s, u"GroupFormatacao"_s, l);
    EditFormatoCedente = editor<QLineEdit>(GroupFormatacao, u"EditFormatoCedente"_s);
    EditFormatoNossoNumero = editor<QLineEdit>(GroupFormatacao, u"EditFormatoNossoNumero"_s);
    l->addRow(u"Formato código do cedente:"_s, EditFormatoCedente);
    l->addRow(u"Formato nosso número:"_s, EditFormatoNossoNumero);
    // The rows and then the whole group are hidden, but SetDataSet still binds both editors to
    // their fields.
    l->setRowVisible(EditFormatoCedente, false);
    l->setRowVisible(EditFormatoNossoNumero, false);
    GroupFormatacao->setVisible(false);
    esquerda->addWidget(GroupFormatacao);

    LayoutDetalhes()->addRow(colunas);

    // Reacts to the box being toggled; DoAfterShow blocks this signal while it loads the box from
    // the record.
    connect(CheckUsarCobreBem, &QCheckBox::toggled, this,
            [this] { ExecutarTratandoExcecao(this, [this] { UsarCobreBemAlterado(); }); });
    // The wallet decides the registration; both show whether unregistered issue is asked.
    connect(DataSource(), &TDataSource::DataChanged, this, [this] { atualizarPermiteSemRegistro(); });
    resize(Escalar(980), Escalar(700));
}

// Defaulted here, where TClientDataSet is a complete type, as unique_ptr needs in order to delete
// the lists.
TFormContaCorrenteCobrancaMan::~TFormContaCorrenteCobrancaMan() = default;

// Null without a data module or with one of another class, so the methods here test the result
// before using it.
TDmContaCobrancaClient* TFormContaCorrenteCobrancaMan::Cobranca() const
{
    return qobject_cast<TDmContaCobrancaClient*>(DataModule());
}

bool TFormContaCorrenteCobrancaMan::LinhaVisivel(QWidget* Editor) const
{
    // An editor that is not in a form layout counts as not visible, even if it can be seen on the
    // screen.
    const QFormLayout* l = formularioDe(Editor);
    return l && l->isRowVisible(Editor);
}

void TFormContaCorrenteCobrancaMan::SetDataSet(TQueryDataSet* ADataSet)
{
    TFormBaseEditDx::SetDataSet(ADataSet);
    TDmContaCobrancaClient* c = Cobranca();
    // Binds once and just for the billing dataset itself. A binding already on CheckAtiva shows
    // that an earlier call has done it, and a second pass would bind each editor twice.
    if (!ADataSet || !c || ADataSet != c->cds || TDataBinding::De(CheckAtiva))
        return;
    TDataSource* fonte = DataSource();
    auto ligar = [fonte](QWidget* e, TField* f) { return new TDataBinding(e, fonte, f->FieldName()); };
    // The two values are what the field stores for a checked and an unchecked box, so they must
    // suit the field: booleans for ATIVA, "S" and "N" for ACEITE, "1" and "0" for the two detail
    // flags.
    auto marcar = [&](QCheckBox* e, TField* f, QVariant sim, QVariant nao) {
        TDataBinding* b = ligar(e, f);
        b->ValorMarcado = std::move(sim);
        b->ValorDesmarcado = std::move(nao);
    };
    for (const auto& [e, f] : {std::pair<QCheckBox*, TField*>{CheckAtiva, c->ATIVA}, {CheckBancoEmiteBoleto, c->BANCO_EMITE_BOLETO},
                               {CheckBancoGeraNumero, c->BANCO_GERA_NUMERO}, {CheckRegistrada, c->REGISTRADA},
                               {CheckPermiteSemRegistro, c->PERMITE_EMISSAO_SEM_REGISTRO}})
        marcar(e, f, true, false);
    marcar(CheckAceite, c->ACEITE, u"S"_s, u"N"_s);
    marcar(CheckCobreBemAceite, c->COBRE_BEM_REMESSA_ACEITE, u"S"_s, u"N"_s);
    marcar(CheckNaoGerarDetalhe2, c->COBRE_BEM_NAO_GERAR_DETALHE2, u"1"_s, u"0"_s);
    marcar(CheckNaoGerarDetalhe3, c->COBRE_BEM_NAO_GERAR_DETALHE3, u"1"_s, u"0"_s);
    const std::pair<QWidget*, TField*> textos[] = {
        {EditMulta, c->MULTA_ATRASO}, {EditJuros, c->JUROS_ATRASO}, {EditTaxaBoleto, c->TAXA_BOLETO},
        {EditTaxaBanco, c->TAXA_BANCO}, {EditCodigoCEB, c->CODIGO_CEB}, {EditDiasProtesto, c->DIAS_PROTESTO}, {EditUltimaRemessa, c->ULTIMA_REMESSA},
        {EditConvenio, c->CONVENIO}, {EditVariacao, c->VARIACAO}, {ComboCarteira, c->CARTEIRA},
        {ComboEspecieDocumento, c->ESPECIE_DOCUMENTO}, {ComboLayoutRetorno, c->LAYOUT_RETORNO},
        {ComboLayoutRemessa, c->LAYOUT_REMESSA}, {MemoOutrasConfiguracoes, c->OUTRAS_CONFIGURACOES},
        {MemoInstrucoes, c->INSTRUCOES_BOLETO}, {EditLocalPagamento, c->LOCAL_PAGAMENTO},
        {EditFormatoCedente, c->FORMATO_CEDENTE}, {EditFormatoNossoNumero, c->FORMATO_NOSSO_NUMERO},
        {ComboCobreBemTipoDocumento, c->COBRE_BEM_TIPO_DOCUMENTO}, {ComboCobreBemLayoutRemessa, c->COBRE_BEM_LAYOUT_REMESSA},
        {ComboCobreBemLayoutRetorno, c->COBRE_BEM_LAYOUT_RETORNO}, {MemoPropEspTitulo, c->COBRE_BEM_PROP_ESP_TITULO},
        {MemoPropEspConta, c->COBRE_BEM_PROP_ESP_CONTA}};
    for (const auto& [e, f] : textos)
        ligar(e, f);
    // The index ties editor and field together; aplicarCobreBem asks for the caption, hint and
    // mask of a setting by the same index.
    for (int i = 0; i < 5; ++i)
        ligar(EditCobreBemConfig[i], c->COBRE_BEM_CONFIG[i]);
    for (int i = 0; i < 3; ++i) {
        ligar(EditInstrucaoCobranca[i], c->COBRE_BEM_INSTRUCAO_COBRANCA[i]);
        ligar(EditInstrucaoValor[i], c->COBRE_BEM_INST_COBRANCA_VALOR[i]);
    }
}

void TFormContaCorrenteCobrancaMan::DoAfterShow()
{
    TFormBaseEditDx::DoAfterShow();
    TDmContaCobrancaClient* c = Cobranca();
    if (!c)
        return;
    FrameAvalista->Configurar(c->AVALISTA_ID, c->AVALISTA_NOME);
    {
        // Without the blocker, loading the box could run UsarCobreBemAlterado, which may put the
        // record into edit and write TIPO although the user changed nothing.
        const QSignalBlocker bloqueio(CheckUsarCobreBem);
        CheckUsarCobreBem->setChecked(c->IsCobreBem());
    }
    // Set and applied here directly, because UsarCobreBemAlterado returns early when the service
    // is the one already in force and so could not be relied on for the first fill.
    FServicoEmissao = c->IsCobreBem() ? TServicoEmissao::seCobreBem : TServicoEmissao::seZinvoBancos;
    // A failure while filling the lists is handled at this point, so the registration row and the
    // starting tabs below are still set.
    ExecutarTratandoExcecao(this, [this] { AplicarServicoEmissao(); });
    atualizarPermiteSemRegistro();
    PageControlCobreBem->setCurrentIndex(0);
    cxPageControl()->setCurrentIndex(0);
}

void TFormContaCorrenteCobrancaMan::AplicarServicoEmissao()
{
    // Comes first, so the right groups and rows are on view even if filling the lists then throws.
    atualizarVisibilidade();
    if (FServicoEmissao == TServicoEmissao::seCobreBem)
        aplicarCobreBem();
    else
        aplicarZinvoBancos();
}

void TFormContaCorrenteCobrancaMan::atualizarVisibilidade()
{
    const bool cobreBem = FServicoEmissao == TServicoEmissao::seCobreBem;
    // The CobreBem details are disabled rather than hidden, whereas the group of the other service
    // disappears while CobreBem is in force.
    GroupCobreBemDetalhes->setEnabled(cobreBem);
    // For the service the wallet decides the registration.
    mostrarLinha(CheckRegistrada, cobreBem);
    // Each service has its own acceptance box: this one goes with the ZinvoBancos service, and
    // CheckCobreBemAceite sits among the CobreBem settings.
    mostrarLinha(CheckAceite, !cobreBem);
    GroupServico->setVisible(!cobreBem);
}

void TFormContaCorrenteCobrancaMan::aplicarZinvoBancos()
{
    TDmContaCobrancaClient* c = Cobranca();
    if (!c)
        return;
    TCursorEspera espera;
    // A failed ask leaves the lists empty; the failure is told by the caller.
    preencherCodigos(*FCarteiras, ComboCarteira, {});
    preencherTextos(ComboLayoutRetorno, {});
    preencherTextos(ComboLayoutRemessa, {});
    // Wallets, return layouts and remittance layouts are asked for one after the other and shown
    // as each answer arrives. If the request for return layouts throws, the wallets are already
    // filled and both layout lists stay empty.
    QList<std::pair<QString, QString>> carteiras;
    for (const TCarteira& w : c->Carteiras())
        carteiras.append({w.Codigo, w.Descricao});
    preencherCodigos(*FCarteiras, ComboCarteira, carteiras);
    preencherTextos(ComboLayoutRetorno, c->Retornos());
    preencherTextos(ComboLayoutRemessa, c->Remessas());
    // The options are suggested just for a blank field, so settings already entered are not
    // overwritten.
    if (!c->OUTRAS_CONFIGURACOES->AsString().trimmed().isEmpty())
        return;
    QStringList linhas;
    // An option without an equals sign gets one, ready for its value: "A" becomes "A=", while
    // "B=1" stays as it is, and the memo receives them on two lines.
    for (const QString& opcao : c->OutrasConfiguracoes())
        linhas << (opcao.contains(u'=') ? opcao : opcao + u'=');
    const QString texto = linhas.join(u"\r\n"_s).trimmed();
    if (texto.isEmpty())
        return;
    // Field values need a dataset in edit or insert state. As DoAfterShow leads here, simply
    // opening the form on a record without options can put it into edit.
    if (c->cds->State() == TDataSetState::dsBrowse)
        c->cds->Edit();
    c->OUTRAS_CONFIGURACOES->setAsString(texto);
}

// Finds the bank's number through its id in the shared bank list. The record's own BANCO_NUMERO is
// used when there is no id field, the id is blank or the lookup gives null. Without a data module
// the result is empty.
QString TFormContaCorrenteCobrancaMan::numeroBanco() const
{
    TDmContaCobrancaClient* c = Cobranca();
    if (!c)
        return {};
    const QString banco = c->BancoIDField() ? c->BancoIDField()->AsString() : QString();
    if (!banco.trimmed().isEmpty()) {
        TDmBanco* bancos = GetLookup().Obter<TDmBanco>();
        // The lookup below reads from cdsBanco, so the lookups are opened first.
        bancos->OpenLookups();
        const QVariant numero = bancos->cdsBanco->Lookup(u"BANCO_ID"_s, banco, u"NUMERO"_s);
        if (!numero.isNull())
            return numero.toString().trimmed();
    }
    return c->BANCO_NUMERO->AsString().trimmed();
}

void TFormContaCorrenteCobrancaMan::aplicarCobreBem()
{
    // Created at the first need and then reused, so a record that stays with the other service
    // creates no such object.
    if (!FCobreBem)
        FCobreBem = CoContaCorrente::Create();
    // The bank has to be set before the questions below, since captions, masks, document kinds and
    // layouts are then asked for that bank.
    FCobreBem->setCodigoBanco(numeroBanco());
    for (int i = 0; i < 5; ++i) {
        const TLegendaConfiguracao legenda = FCobreBem->LegendaConfiguracao(i);
        QLineEdit* e = EditCobreBemConfig[i];
        // An empty caption hides the row, so between none and five settings are shown, depending
        // on the bank.
        mostrarLinha(e, !legenda.Legenda.isEmpty());
        if (QFormLayout* l = formularioDe(e))
            if (auto* rotulo = qobject_cast<QLabel*>(l->labelForField(e)))
                rotulo->setText(legenda.Legenda + u':');
        e->setToolTip(legenda.Dica);
        TDataBinding* b = TDataBinding::De(e);
        if (!b)
            continue;
        // Without a mask, the input mask and both conversions of the binding are cleared, so that
        // none remains from an earlier bank, and the field is read again as plain text.
        if (legenda.Mascara.isEmpty()) {
            e->setInputMask(QString());
            b->ValorDoTexto = {};
            b->TextoDoValor = {};
            b->Ler();
        } else {
            b->UsarMascara(legenda.Mascara);
        }
    }
    QList<std::pair<QString, QString>> tipos;
    for (const TTipoDocumentoCobranca& t : FCobreBem->TiposDocumento())
        tipos.append({t.Codigo, t.Descricao});
    preencherCodigos(*FTiposDocumento, ComboCobreBemTipoDocumento, tipos);
    const QStringList remessas = FCobreBem->LayoutsRemessa();
    const QStringList retornos = FCobreBem->LayoutsRetorno();
    // A bank without layouts loses the row. The fill below still runs with the empty list, which
    // removes entries left by an earlier one. The stored layout in the field is not cleared here.
    mostrarLinha(ComboCobreBemLayoutRemessa, !remessas.isEmpty());
    mostrarLinha(ComboCobreBemLayoutRetorno, !retornos.isEmpty());
    preencherTextos(ComboCobreBemLayoutRemessa, remessas);
    preencherTextos(ComboCobreBemLayoutRetorno, retornos);
}

void TFormContaCorrenteCobrancaMan::UsarCobreBemAlterado()
{
    TDmContaCobrancaClient* c = Cobranca();
    if (!c || !c->cds->Active())
        return;
    // The box knows two kinds: checked gives the code of ccCobreBem, unchecked that of
    // ccZinvoBancos.
    const QString tipo =
        ContaConsts::Codigo(CheckUsarCobreBem->isChecked() ? TContaCobrancaTipo::ccCobreBem : TContaCobrancaTipo::ccZinvoBancos);
    // Writes on a real difference alone, so a record that already has this code is not put into
    // edit for nothing.
    if (c->TIPO->AsString() != tipo) {
        if (c->cds->State() == TDataSetState::dsBrowse)
            c->cds->Edit();
        c->TIPO->setAsString(tipo);
    }
    // The service is taken from the record and not from the box, so the editors follow what will
    // be saved. When it equals the one in force, the lists are not asked for again.
    const TServicoEmissao servico = c->IsCobreBem() ? TServicoEmissao::seCobreBem : TServicoEmissao::seZinvoBancos;
    if (servico == FServicoEmissao)
        return;
    // Stored before the call, because AplicarServicoEmissao and atualizarVisibilidade read this
    // field to choose what to fill and show.
    FServicoEmissao = servico;
    AplicarServicoEmissao();
}

// Runs on each data change and once after the form is shown, so it must cope with a closed
// dataset. It changes the visibility of the row and leaves the stored permission as it is.
void TFormContaCorrenteCobrancaMan::atualizarPermiteSemRegistro()
{
    TDmContaCobrancaClient* c = Cobranca();
    if (!c || !c->cds->Active())
        return;
    mostrarLinha(CheckPermiteSemRegistro, c->REGISTRADA->AsBoolean());
}

void TFormContaCorrenteCobrancaMan::ValidarEntradas()
{
    TFormBaseEditDx::ValidarEntradas();
    TDmContaCobrancaClient* c = Cobranca();
    if (!c)
        return;
    // Counts the text in the record's field, not that in the memo. An empty text counts as zero,
    // so the three extra lines alone stay within the limit.
    int linhas = linhasDoTexto(c->INSTRUCOES_BOLETO->AsString());
    // Interest, protest and fee each print a line of their own.
    if (c->JUROS_ATRASO->AsCurrency() > Currency())
        ++linhas;
    if (c->DIAS_PROTESTO->AsInteger() > 0)
        ++linhas;
    if (c->TAXA_BOLETO->AsCurrency() > Currency())
        ++linhas;
    // Six lines still pass. Four typed lines with interest and a fee make 4 + 1 + 1 = 6 and are
    // accepted; adding protest after 5 days makes 7, and the error points to the memo, where lines
    // can be removed.
    if (linhas > MaximoLinhasInstrucao)
        throw EValidationError(u"Número máximo de linhas de instrução excedido."_s, MemoInstrucoes);
}
