/*
 * Lets the user import a CSV or Excel file into a dataset. AbrirArquivo reads the file into
 * m_tabela, MontarMapeamento builds one combo per file column with a guessed field, and
 * AtualizarPrevia converts the first lines again after a combo changes. The combos hold the
 * mapping: Mapa derives it from them for both the preview and the final load. AoConfirmar then
 * hands the whole table to TCargaImportacao, and Executar reports whether rows went in.
 */
#include "forms/ui/FormImportarDados.h"

#include "data/QueryDataSet.h"
#include "data/FileUtils.h"
#include "data/ValidationError.h"
#include "forms/CargaImportacao.h"
#include "forms/LeitorArquivoImportacao.h"
#include "forms/MapeamentoImportacao.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/Currency.h"
#include "platform/Field.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFileDialog>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// As the lists show values: money with its cents and thousands, Booleans in words.
QString importarTextoValor(const TField& campo, const QVariant& v)
{
    // Booleans and Currency are picked out first because they need their own wording or
    // separators; other types fall through to the dataset's usual text.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? u"Sim"_s : u"Não"_s;
    // A scale of 0 falls back to two decimals and a scale above 4 is cut to 4, so scale 3 gives
    // three decimals and scale 6 gives four.
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>().toString(campo.Scale() > 0 ? std::min(campo.Scale(), 4) : 2, u',', u'.');
    return TQueryDataSet::ValueText(v);
}

// Decides right alignment in the preview from the type of the converted value, not from the text
// in the file.
bool importarNumerico(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<Currency>() || v.typeId() == QMetaType::Double ||
           v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong;
}

QTableWidget* importarNovaTabela(QWidget* parent, const QString& nome)
{
    auto* t = new QTableWidget(parent);
    t->setObjectName(nome);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    // Row height follows the font, so larger text still fits.
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 10);
    t->horizontalHeader()->setHighlightSections(false);
    return t;
}

} // namespace

std::function<QString(QWidget*)>& TFormImportarDados::EscolherArquivo()
{
    // The function is one static shared by the whole process and returned by reference, so
    // assigning to it changes the chooser for later dialogs too. An empty string from it means
    // that nothing was chosen.
    static std::function<QString(QWidget*)> escolher = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, u"Importar Dados"_s,
                                            TFileUtils::PastaDocumentos(),
                                            u"Planilhas (*.csv *.xlsx *.xls);;CSV (*.csv);;Excel (*.xlsx *.xls)"_s);
    };
    return escolher;
}

// m_campos is filled once here and then serves as the index base for the combos, so its order must
// stay fixed while the dialog lives.
TFormImportarDados::TFormImportarDados(TQueryDataSet& dataSet, QWidget* parent)
    : TFormBaseDialog(parent), m_dataSet(dataSet), m_campos(TMapeamentoImportacao::CamposOferecidos(dataSet))
{
    setObjectName(u"FormImportarDados"_s);
    setWindowTitle(u"Importar Dados"_s);
    resize(860, 600);
    ButtonOK()->setText(u"Importar"_s);

    auto* pagina = TabDetalhes();
    auto* layout = new QVBoxLayout;
    LayoutDetalhes()->addRow(layout);

    auto* linhaArquivo = new QHBoxLayout;
    auto* rotulo = new QLabel(u"Arquivo:"_s, pagina);
    m_editArquivo = new QLineEdit(pagina);
    m_editArquivo->setObjectName(u"EditArquivo"_s);
    m_editArquivo->setReadOnly(true);
    m_editArquivo->setPlaceholderText(u"Escolha um arquivo CSV, XLSX ou XLS"_s);
    m_buttonProcurar = new QPushButton(u"Procurar..."_s, pagina);
    m_buttonProcurar->setObjectName(u"ButtonProcurar"_s);
    // Without this, Enter could press the browse button, since push buttons in a dialog are
    // auto-default.
    m_buttonProcurar->setAutoDefault(false);
    linhaArquivo->addWidget(rotulo);
    linhaArquivo->addWidget(m_editArquivo, 1);
    linhaArquivo->addWidget(m_buttonProcurar);
    layout->addLayout(linhaArquivo);
    connect(m_buttonProcurar, &QPushButton::clicked, this, [this] { ProcurarArquivo(); });

    m_labelDescricao = new QLabel(pagina);
    m_labelDescricao->setObjectName(u"LabelDescricao"_s);
    m_labelDescricao->setText(u"A primeira linha do arquivo deve trazer os nomes das colunas."_s);
    layout->addWidget(m_labelDescricao);

    auto* grupoMapa = new QGroupBox(u"Colunas do arquivo e campos que elas preenchem"_s, pagina);
    auto* layoutMapa = new QVBoxLayout(grupoMapa);
    m_tabelaMapeamento = importarNovaTabela(grupoMapa, u"TabelaMapeamento"_s);
    m_tabelaMapeamento->setColumnCount(3);
    m_tabelaMapeamento->setHorizontalHeaderLabels({u"Coluna do arquivo"_s, u"Primeiro valor"_s, u"Campo"_s});
    m_tabelaMapeamento->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_tabelaMapeamento->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_tabelaMapeamento->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_tabelaMapeamento->verticalHeader()->hide();
    layoutMapa->addWidget(m_tabelaMapeamento);
    layout->addWidget(grupoMapa, 1);

    auto* grupoPrevia = new QGroupBox(u"Prévia (primeiras %1 linhas, como serão importadas)"_s.arg(LinhasPrevia), pagina);
    auto* layoutPrevia = new QVBoxLayout(grupoPrevia);
    m_labelErroPrevia = new QLabel(grupoPrevia);
    m_labelErroPrevia->setObjectName(u"LabelErroPrevia"_s);
    m_labelErroPrevia->setWordWrap(true);
    m_labelErroPrevia->setStyleSheet(u"color: #b00020;"_s);
    m_labelErroPrevia->hide();
    layoutPrevia->addWidget(m_labelErroPrevia);
    m_tabelaPrevia = importarNovaTabela(grupoPrevia, u"TabelaPrevia"_s);
    layoutPrevia->addWidget(m_tabelaPrevia);
    layout->addWidget(grupoPrevia, 1);
}

TFormImportarDados::~TFormImportarDados() = default;

bool TFormImportarDados::Executar(TQueryDataSet& dataSet, QWidget* parent)
{
    TFormImportarDados dialogo(dataSet, parent);
    // Accepting is not enough: a file with a header and no data lines can be confirmed with
    // nothing appended, and that answers false.
    return dialogo.exec() == QDialog::Accepted && dialogo.LinhasImportadas() > 0;
}

void TFormImportarDados::ProcurarArquivo()
{
    const QString arquivo = EscolherArquivo()(this);
    if (arquivo.isEmpty())
        return;
    // AbrirArquivo throws for a refused file, and this runs inside a Qt slot, so the exception is
    // handled here instead of travelling through Qt.
    ExecutarTratandoExcecao(this, [&] { AbrirArquivo(arquivo); });
}

void TFormImportarDados::AbrirArquivo(const QString& arquivo)
{
    // The file is read into a local and checked before m_tabela is replaced, so a throw leaves the
    // previous table, labels and mapping in place.
    TTabelaImportacao tabela = TLeitorArquivoImportacao::Ler(arquivo);
    if (tabela.Cabecalho.isEmpty())
        TTabelaImportacao::Recusar(u"O arquivo não tem linhas."_s);
    m_tabela = std::move(tabela);
    m_editArquivo->setText(QDir::toNativeSeparators(arquivo));
    m_labelDescricao->setText(u"%1 — %2 coluna(s), %3 linha(s) de dados."_s.arg(m_tabela.Descricao)
                                  .arg(m_tabela.ColunaCount())
                                  .arg(m_tabela.Linhas.size()));
    MontarMapeamento();
}

void TFormImportarDados::MontarMapeamento()
{
    const auto mapa = TMapeamentoImportacao::PorRotulo(m_tabela.Cabecalho, m_campos);
    // m_combos holds plain pointers to widgets that belong to the table, so it is emptied before
    // the table drops the old ones.
    m_combos.clear();
    m_tabelaMapeamento->clearContents();
    m_tabelaMapeamento->setRowCount(m_tabela.ColunaCount());
    for (int c = 0; c < m_tabela.ColunaCount(); ++c) {
        m_tabelaMapeamento->setItem(c, 0, new QTableWidgetItem(m_tabela.Cabecalho[c]));
        // The sample is taken from the first data line and stays empty when the file has a header
        // alone.
        const QString exemplo = m_tabela.Linhas.empty() ? QString() : m_tabela.Celula(m_tabela.Linhas.front(), c).exibicao();
        m_tabelaMapeamento->setItem(c, 1, new QTableWidgetItem(exemplo));
        auto* combo = new QComboBox(m_tabelaMapeamento);
        combo->setObjectName(u"ComboCampo%1"_s.arg(c));
        combo->addItem(u"(não importar)"_s);
        for (TField* f : m_campos)
            combo->addItem(f->DisplayLabel());
        // Item 0 means "do not import", so fields sit one place further down: the field at
        // position 2 of m_campos is item 3.
        combo->setCurrentIndex(mapa[size_t(c)] ? int(m_campos.indexOf(mapa[size_t(c)])) + 1 : 0);
        // Connected after the items and the guess are set, so filling the combos does not rebuild
        // the preview; the single call after the loop does that.
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { AtualizarPrevia(); });
        m_tabelaMapeamento->setCellWidget(c, 2, combo);
        m_combos.push_back(combo);
    }
    AtualizarPrevia();
}

std::vector<TField*> TFormImportarDados::Mapa() const
{
    std::vector<TField*> r;
    r.reserve(m_combos.size());
    // The inverse of the + 1 used when filling: item 3 gives m_campos[2], item 0 gives nullptr.
    // Unmapped columns keep their place, so the result stays aligned with the file's columns.
    for (const QComboBox* combo : m_combos)
        r.push_back(combo->currentIndex() > 0 ? m_campos.value(combo->currentIndex() - 1) : nullptr);
    return r;
}

void TFormImportarDados::DefinirCampo(int coluna, TField* campo)
{
    if (coluna < 0 || size_t(coluna) >= m_combos.size())
        return;
    // A field outside m_campos gives indexOf -1, and -1 + 1 selects item 0, the same as passing
    // nullptr. A real change of index also refreshes the preview through the combo's signal.
    m_combos[size_t(coluna)]->setCurrentIndex(campo ? int(m_campos.indexOf(campo)) + 1 : 0);
}

void TFormImportarDados::AtualizarPrevia()
{
    const auto mapa = Mapa();
    QStringList cabecalho;
    // Packed list of the mapped fields. With columns mapped to A, nothing and B it holds A and B,
    // and the converted values below are read in that same order, so index 1 is B.
    std::vector<const TField*> campos;
    for (TField* f : mapa)
        if (f) {
            cabecalho << f->DisplayLabel();
            campos.push_back(f);
        }
    // clear() drops the old headers as well as the cells, and the error label is hidden, so
    // nothing of the previous mapping remains if the method returns early.
    m_tabelaPrevia->clear();
    m_tabelaPrevia->setColumnCount(int(cabecalho.size()));
    m_tabelaPrevia->setHorizontalHeaderLabels(cabecalho);
    m_tabelaPrevia->setRowCount(0);
    m_labelErroPrevia->hide();
    if (cabecalho.isEmpty())
        return;
    // Line by line, so that the lines before a bad value still show.
    QStringList numeros;
    for (size_t i = 0; i < m_tabela.Linhas.size() && i < size_t(LinhasPrevia); ++i) {
        // A table of one line, with the real header so that the mapping still lines up with its
        // columns.
        TTabelaImportacao uma;
        uma.Cabecalho = m_tabela.Cabecalho;
        uma.Linhas.push_back(m_tabela.Linhas[i]);
        std::vector<std::vector<QVariant>> valores;
        try {
            valores = TCargaImportacao::Converter(uma, mapa);
        } catch (const EValidationError& e) {
            // The short headline is preferred and the full message is the fallback. The preview
            // stops at this line; choosing another field starts it again from the first.
            m_labelErroPrevia->setText(e.headline().isEmpty() ? e.message() : e.headline());
            m_labelErroPrevia->show();
            break;
        }
        const int linha = m_tabelaPrevia->rowCount();
        m_tabelaPrevia->insertRow(linha);
        // Rows are labelled with the line's own number from the file, not with their position in
        // the preview.
        numeros << QString::number(m_tabela.Linhas[i].Numero);
        // One line went in, so the first converted row is the one wanted.
        const auto& valoresLinha = valores.front();
        for (size_t c = 0; c < valoresLinha.size(); ++c) {
            auto* item = new QTableWidgetItem(importarTextoValor(*campos[c], valoresLinha[c]));
            if (importarNumerico(valoresLinha[c]))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_tabelaPrevia->setItem(linha, int(c), item);
        }
    }
    m_tabelaPrevia->setVerticalHeaderLabels(numeros);
    m_tabelaPrevia->resizeColumnsToContents();
    m_tabelaPrevia->horizontalHeader()->setStretchLastSection(true);
}

void TFormImportarDados::AoConfirmar()
{
    // An empty header means no file has been opened yet, because AbrirArquivo refuses a table
    // without one.
    if (m_tabela.Cabecalho.isEmpty())
        throw EValidationError(u"Escolha o arquivo a importar."_s, m_buttonProcurar);
    // This converts the whole file, so a bad value after the 50 preview lines first shows up here.
    // m_importadas is assigned after Carregar returns, so a throw leaves it unchanged.
    m_importadas = TCargaImportacao::Carregar(m_dataSet, m_tabela, Mapa());
}
