/*
 * Common frame of the ticket-card exports. GerarArquivo validates each record, stops if one is
 * invalid, and lets GerarRegistros build the lines. ConteudoArquivo turns these into bytes for the
 * caller to write, and ArquivoGravado must then be called so that the follow-up step runs.
 */
#include "commissions/BaseCartaoPassagemExportacao.h"

#include "commissions/DmBaseCartaoPassagem.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "platform/AnsiCodec.h"
#include "platform/Field.h"
#include "registers/EmpresaDisponiveis.h"

using namespace Qt::StringLiterals;

namespace {

// Only a null or an empty text is missing: a number holding 0 is filled. Only text can be empty
// without being null, so the others need no formatting.
bool vazio(const TField& Campo)
{
    if (Campo.IsNull())
        return true;
    const TFieldType tipo = Campo.DataType();
    return (isStringType(tipo) || isMemoType(tipo)) && Campo.AsString().isEmpty();
}

} // namespace

TBaseCartaoPassagemExportacao::TBaseCartaoPassagemExportacao(TDmBaseCartaoPassagem* DataModule)
    : FDM(DataModule)
{
    Q_ASSERT(FDM);
}

void TBaseCartaoPassagemExportacao::ValidarDados()
{
    // Validation starts out valid, and a single bad record turns it false; the loop still goes on,
    // so each record gets its own error text.
    FValido = true;
    TDataSetHelper::ForEach(*FDM->DataSet(), [this] { ValidarRegistro(); });
}

void TBaseCartaoPassagemExportacao::ValidarRegistro()
{
    const QString texto = ObterErrosRegistro();
    if (!texto.isEmpty())
        FValido = false;
    TQueryDataSet& ds = *FDM->DataSet();
    ds.Edit();
    // The text is stored even when empty, which clears the errors of an earlier validation.
    FDM->CampoErros()->setAsString(texto);
    FDM->CampoValido()->setAsBoolean(texto.isEmpty());
    ds.Post();
}

QString TBaseCartaoPassagemExportacao::ObterErrosRegistro() const
{
    QString texto;
    const TQueryDataSet& ds = *FDM->DataSet();
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TField& campo = *ds.Fields(i);
        if (!CampoObrigatorio(campo) || !vazio(campo))
            continue;
        // The heading is added with the first missing field only, so a complete record keeps an
        // empty text and counts as valid.
        if (texto.isEmpty())
            texto = u"Campos obrigatórios:"_s;
        texto += u"\r\n- "_s + campo.DisplayLabel();
    }
    // Derived classes add to the same text, and whatever they append makes the record invalid.
    ObterErrosAdicionais(texto);
    return texto;
}

void TBaseCartaoPassagemExportacao::ObterErrosAdicionais(QString& Texto) const
{
    Q_UNUSED(Texto);
}

void TBaseCartaoPassagemExportacao::GerarArquivo()
{
    // Cleared first, so that a run that fails leaves no follow-up pending from an earlier one.
    FGravacaoPendente = false;
    ValidarDados();
    if (!FValido)
        throw EValidationError(u"Não é possível continuar com a exportação. Existem dados inválidos."_s);
    FArquivo.clear();
    GerarRegistros();
    FGravacaoPendente = true;
}

QString TBaseCartaoPassagemExportacao::ObterExtensaoArquivo() const
{
    return u".txt"_s;
}

QByteArray TBaseCartaoPassagemExportacao::ConteudoArquivo() const
{
    QByteArray bytes;
    qsizetype tamanho = 0;
    // Two more for the CR and LF that end each line, the last one included.
    for (const QString& linha : FArquivo)
        tamanho += linha.size() + 2;
    bytes.reserve(tamanho);
    for (const QString& linha : FArquivo) {
        bytes += TAnsiCodec::EncodeLossy(linha);
        bytes += "\r\n";
    }
    return bytes;
}

void TBaseCartaoPassagemExportacao::ArquivoGravado()
{
    if (!FGravacaoPendente)
        return;
    // Reset before the follow-up, so a second call for the same file does nothing.
    FGravacaoPendente = false;
    AposGravarArquivo();
}

QString TBaseCartaoPassagemExportacao::RemoverCodigoCiaAerea(int TamanhoMinimo, const QString& Bilhete,
                                                              const QString& CodigoIATA)
{
    // With a minimum of 10 and code "957", "9571234567890" becomes "1234567890"; a ticket of 10
    // characters or fewer is kept whole even if it starts with the code.
    if (Bilhete.size() > TamanhoMinimo && QStringView(Bilhete).left(3) == CodigoIATA)
        return Bilhete.mid(3);
    return Bilhete;
}

QString TBaseCartaoPassagemExportacao::NomeEmpresa() const
{
    return ObterNomeEmpresa ? ObterNomeEmpresa() : TEmpresasDisponiveis::NomeEmpresaAtual();
}

QDate TBaseCartaoPassagemExportacao::DataAtual() const
{
    // A set ObterDataAtual takes the place of the system date, as ObterNomeEmpresa does for the
    // company name.
    return ObterDataAtual ? ObterDataAtual() : QDate::currentDate();
}
