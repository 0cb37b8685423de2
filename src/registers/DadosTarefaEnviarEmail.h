#pragma once

#include <QString>

// The e-mail a task's save prepares: to its responsible, and to its creator when the task was
// concluded or reactivated by someone else.
struct TDadosTarefaEnviarEmail
{
    QString Assunto;
    QString Conteudo;
    bool NotificarResponsavel = false;
    bool NotificarCriador = false;
    QString ResponsavelID;
    QString CriadorID;
};
