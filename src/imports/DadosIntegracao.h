#pragma once

#include <QMetaType>
#include <QString>

// One integration configuration as an import uses it, merged with the current user's own login
// for it. Senha and DadosAdicionais (which may hold passwords and tokens) never go to a log.
struct TDadosIntegracao
{
    QString ID;
    QString FornecedorID;
    QString Nome;
    QString URL;
    QString PessoaID;
    QString Usuario;
    QString Senha;
    QString DadosAdicionais;
};
Q_DECLARE_METATYPE(TDadosIntegracao)
