#pragma once

#include "data/CustomDataModule.h"

class TField;

// The change log of any record: who did what to it and when, one row per action with one line
// per changed value. The record editor's "Log" tab shows it (created by class name from the
// service registry); writers insert rows and apply them with their own saves. The server fills
// in who acted and when. Values of secret fields (passwords, card numbers, security codes)
// never reach a line.
class TDmLogClient : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmLogClient(QObject* owner = nullptr);

    static QString AcaoInsercao() { return QStringLiteral("Inserção"); }
    static QString AcaoEdicao() { return QStringLiteral("Edição"); }
    static QString AcaoExclusao() { return QStringLiteral("Exclusão"); }

    // Opens cdsLog empty when closed, inserts and posts a row (the caller applies).
    void InserirLog(const QString& ID, const QString& Origem, const QString& LogAcao, const QString& Mensagem);
    // A line of the current row's description (CR LF before it unless the text is blank).
    void AdicionarTextoAoLog(const QString& Texto);
    // The line of one value under the current row's action: "Edição" writes old and new (and
    // nothing when they are equal), "Exclusão" the old one, any other action the new one.
    void AdicionarCampoLog(const QString& Campo, const QString& ValorAnterior, const QString& NovoValor);
    // The same for a field of any dataset, by its display label; an unchanged field writes
    // nothing unless the action is "Inserção" or "Exclusão".
    void AdicionarCampoLog(const TField& Campo);

    // The line itself: FormatoLogInsercao / FormatoLogAtualizacao of the custom fields.
    static QString LinhaInsercao(const QString& Campo, const QString& Valor);
    static QString LinhaAtualizacao(const QString& Campo, const QString& Anterior, const QString& Novo);

    TQueryDataSet* cdsLog = nullptr;
    TField *LOG_ID, *PESSOA_ID, *DATA_HORA, *PESSOA_NOME, *LOG_ACAO, *DESCRICAO, *ORIGEM;
};
