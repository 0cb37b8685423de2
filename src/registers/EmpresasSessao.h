#pragma once

#include <QString>
#include <QStringList>

// The companies the logged-in user may work in, their names and the user's own name, read from
// the application server for the shell's company menu, title, status bar and login check
// (TServicosCadastro). The registers' start-up installs them.
class TEmpresasSessao
{
public:
    TEmpresasSessao() = delete;

    static void Instalar();

    // The ids of the companies named by the user's rights, sorted as text, each once; every
    // company of the schema for full access or a right valid in all companies.
    static QStringList ListaMenu();
    // The remembered company ("UserCompany") when it is one of Empresas, else the first, as the
    // settings' current company.
    static void DefinirEmpresaAtual(const QStringList& Empresas);
    // Empty for an unknown id.
    static QString Nome(const QString& EmpresaID);
    // The name of the user's person record; empty when there is none.
    static QString NomeUsuario();
    // The companies are read again on next use.
    static void Esquecer();
};
