/*
 * Describes the log dataset and composes the text of its rows. InserirLog creates a row; the
 * AdicionarCampoLog overloads then choose a line by that row's action and pass it to
 * AdicionarTextoAoLog, which appends it to DESCRICAO. LOG_ACAO must therefore be filled before a
 * value is logged.
 */
#include "registers/DmLogClient.h"

#include "data/FieldHelper.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "platform/LogMask.h"

using namespace Qt::StringLiterals;

TDmLogClient::TDmLogClient(QObject* owner) : TCustomDM(owner)
{
    cdsLog = AddDataSet(u"cdsLog"_s);
    cdsLog->setProviderName(u"dspLog"_s);
    LOG_ID = cdsLog->CreateField(u"LOG_ID"_s, TFieldType::ftFixedChar, 36);
    PESSOA_ID = cdsLog->CreateField(u"PESSOA_ID"_s, TFieldType::ftFixedChar, 36);
    DATA_HORA = cdsLog->CreateField(u"DATA_HORA"_s, TFieldType::ftDateTime);
    PESSOA_NOME = cdsLog->CreateField(u"PESSOA_NOME"_s, TFieldType::ftString, 50);
    LOG_ACAO = cdsLog->CreateField(u"LOG_ACAO"_s, TFieldType::ftString, 30);
    DESCRICAO = cdsLog->CreateField(u"DESCRICAO"_s, TFieldType::ftWideMemo);
    ORIGEM = cdsLog->CreateField(u"ORIGEM"_s, TFieldType::ftString, 100);
    LOG_ID->setVisible(false);
    PESSOA_ID->setVisible(false);
    ORIGEM->setVisible(false);
    DATA_HORA->setDisplayLabel(u"Data"_s);
    PESSOA_NOME->setDisplayLabel(u"Pessoa"_s);
    LOG_ACAO->setDisplayLabel(u"Ação"_s);
    DESCRICAO->setDisplayLabel(u"Descrição"_s);
    for (TField* f : {LOG_ACAO, DESCRICAO, ORIGEM})
        f->setRequired(true);
    // Filled by the server, never sent by the client.
    for (TField* f : {DATA_HORA, PESSOA_NOME})
        f->setProviderFlags(0);
    cdsLog->setPKField(LOG_ID);
    // LOG_ID is the logged record's: it is set by the writer or by the master, never generated.
    cdsLog->setAutoGeneratePKID(false);
    cdsLog->setIndexFieldNames(u"DATA_HORA"_s);
    // Listing the indexed column as descending puts the newest entry first.
    cdsLog->setIndexDescFields(u"DATA_HORA"_s);
    cdsLog->OnNewRecord = [this](TDataSet&) { PESSOA_ID->setValue(GetParamManager().UserID()); };
    ORIGEM->OnChange = [](TField& f) {
        const QString minusculo = f.AsString().toLower();
        // Text already in lower case needs no second write; otherwise the handler replaces the
        // value it was called for, under semOnChange so that it does not call itself again.
        if (minusculo == f.AsString())
            return;
        f.semOnChange([&] { f.setAsString(minusculo); });
    };
    SetDataSet(cdsLog);
}

QString TDmLogClient::LinhaInsercao(const QString& Campo, const QString& Valor)
{
    // Both markers are filled by a single arg call, so a value that contains "%2" itself stays as
    // typed; chained calls would substitute into it.
    return u"%1: \"%2\""_s.arg(Campo, Valor);
}

QString TDmLogClient::LinhaAtualizacao(const QString& Campo, const QString& Anterior, const QString& Novo)
{
    return u"%1 de \"%2\" para \"%3\" "_s.arg(Campo, Anterior, Novo);
}

void TDmLogClient::InserirLog(const QString& ID, const QString& Origem, const QString& LogAcao, const QString& Mensagem)
{
    if (!cdsLog->Active())
        cdsLog->OpenEmpty();
    cdsLog->Append();
    LOG_ID->setAsString(ID);
    LOG_ACAO->setAsString(LogAcao);
    ORIGEM->setAsString(Origem);
    DESCRICAO->setAsString(Mensagem);
    cdsLog->Post();
}

void TDmLogClient::AdicionarTextoAoLog(const QString& Texto)
{
    // A row at rest is edited and posted here. One that the caller is already inserting or editing
    // stays open, so the post remains the caller's.
    const bool editar = cdsLog->State() == TDataSetState::dsBrowse;
    if (editar)
        cdsLog->Edit();
    QString descricao = DESCRICAO->AsString();
    if (!descricao.trimmed().isEmpty())
        descricao += u"\r\n"_s;
    DESCRICAO->setAsString(descricao + Texto);
    if (editar)
        cdsLog->Post();
}

void TDmLogClient::AdicionarCampoLog(const QString& Campo, const QString& ValorAnterior, const QString& NovoValor)
{
    const QString acao = LOG_ACAO->AsString();
    Q_ASSERT_X(!acao.isEmpty(), "TDmLogClient::AdicionarCampoLog", "the row's action is not set");
    // Q_ASSERT_X does nothing in builds with assertions off, so the exception keeps the rule
    // there.
    if (acao.isEmpty())
        throw EAssertionFailed(u"Ação do log não informada."_s);
    if (acao == AcaoEdicao()) {
        if (ValorAnterior != NovoValor)
            AdicionarTextoAoLog(LinhaAtualizacao(Campo, ValorAnterior, NovoValor));
    } else if (acao == AcaoExclusao()) {
        AdicionarTextoAoLog(LinhaInsercao(Campo, ValorAnterior));
    } else {
        AdicionarTextoAoLog(LinhaInsercao(Campo, NovoValor));
    }
}

void TDmLogClient::AdicionarCampoLog(const TField& Campo)
{
    const QString acao = LOG_ACAO->AsString();
    if (!TFieldHelper::Alterado(Campo) && acao != AcaoInsercao() && acao != AcaoExclusao())
        return;
    const TFieldValue antigo = Campo.OldValue();
    // An old value that is missing or null becomes empty text, which the masking below reads as
    // "no value".
    QString anterior = !antigo.assigned || isNullValue(antigo.value) ? QString() : Campo.formatValue(antigo.value);
    QString novo = Campo.IsNull() ? QString() : Campo.AsString();
    if (TLogMask::IsSecretField(Campo.FieldName(), Campo.DataType())) {
        // That it changed is told; what it holds is not.
        anterior = anterior.isEmpty() ? QString() : TLogMask::Mask();
        novo = novo.isEmpty() ? QString() : TLogMask::Mask();
        // Two masks look equal, and the other overload writes nothing for equal values in an edit.
        // Emptying the old side keeps the line, so a changed password reads as going from "" to
        // the mask.
        if (acao == AcaoEdicao() && anterior == novo && TFieldHelper::Alterado(Campo))
            anterior.clear();
    }
    AdicionarCampoLog(Campo.DisplayLabel(), anterior, novo);
}
