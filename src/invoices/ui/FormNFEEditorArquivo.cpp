/*
 * Lets the user edit a generated batch as plain text before it is used. Editar loads the caller's
 * text, runs the dialog and copies the text back only on acceptance; AoConfirmar can also write it
 * to a file as UTF-8. The memo is filled with LF breaks, while text leaving the form has CR LF.
 */
#include "invoices/ui/FormNFEEditorArquivo.h"

#include "data/FileUtils.h"
#include "data/ValidationError.h"

#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QFormLayout>

#include <memory>

using namespace Qt::StringLiterals;

TFormNFEEditorArquivo::TFormNFEEditorArquivo(QWidget* parent) : TFormBaseDialog(parent)
{
    setObjectName(u"FormNFEEditorArquivo"_s);
    setWindowTitle(u"Editar Arquivo"_s);
    FMemoNF = new QPlainTextEdit(TabDetalhes());
    FMemoNF->setObjectName(u"MemoNF"_s);
    FMemoNF->setLineWrapMode(QPlainTextEdit::NoWrap);
    FMemoNF->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FMemoNF->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont fonte(u"Monospace"_s);
    fonte.setStyleHint(QFont::TypeWriter);
    FMemoNF->setFont(fonte);
    LayoutDetalhes()->addRow(FMemoNF);
    resize(Escalar(760), Escalar(520));
}

bool TFormNFEEditorArquivo::Editar(QString& Lote)
{
    const std::unique_ptr<TFormNFEEditorArquivo> dialogo(Criar<TFormNFEEditorArquivo>());
    dialogo->SetTexto(Lote);
    if (dialogo->exec() != QDialog::Accepted)
        return false;
    Lote = dialogo->Texto();
    return true;
}

void TFormNFEEditorArquivo::SetTexto(const QString& Lote)
{
    QString texto = Lote;
    texto.replace(u"\r\n"_s, u"\n"_s);
    FMemoNF->setPlainText(texto);
}

QString TFormNFEEditorArquivo::Texto() const
{
    QString texto = FMemoNF->toPlainText();
    // CR LF is first reduced to LF; otherwise the next replace would turn it into CR CR LF.
    texto.replace(u"\r\n"_s, u"\n"_s);
    texto.replace(u'\n', u"\r\n"_s);
    return texto;
}

void TFormNFEEditorArquivo::AoConfirmar()
{
    const QString arquivo = OnEscolherArquivo
                                ? OnEscolherArquivo()
                                : QFileDialog::getSaveFileName(this, u"Salvar"_s, TFileUtils::PastaDocumentos(),
                                                               u"Arquivos XML (*.xml);;Todos os arquivos (*)"_s);
    // An empty name skips only the saving; it is not treated as an error.
    if (arquivo.isEmpty())
        return;
    // An existing file is overwritten; a failed open or write is raised as a validation error.
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(Texto().toUtf8()) < 0)
        throw EValidationError(u"Não foi possível gravar o arquivo %1."_s.arg(arquivo));
}
