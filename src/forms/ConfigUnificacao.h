#pragma once

#include <QString>

// What a registry list hands to the merge client: the record to delete (From), the one that
// takes its references (To), the table and key, and the list's provider.
struct TConfigUnificacao
{
    QString Tabela;
    QString PKFieldName;
    QString PKValueFrom;
    QString DescricaoFrom;
    QString PKValueTo;
    QString DescricaoTo;
    QString Provider;
};
