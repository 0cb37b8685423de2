#pragma once

#include "data/EmpresaDisponiveisIntf.h"

#include <QStringList>

// The companies the logged-in user may use: in general (the company lookup), for the company
// menu, and for one permission; their names; and the choice of the current company, remembered
// per user in "UserCompany". Lists are worked out again on every call from the rights and the
// lookup. Main thread only, except TotalEmpresas (the last count off it).
class TEmpresasDisponiveis : public IEmpresaDisponiveis
{
public:
    // The company in the company lookup.
    bool Disponivel(const QString& EmpresaID) override;

    // The companies in which the user holds the permission (not empty).
    static QStringList Lista(const QString& PermissaoID);
    // Sorted as text without regard to case, each once; every company for full access or a right
    // valid in all companies.
    static QStringList ListaMenu();
    static QStringList Nomes();
    static int TotalEmpresas();
    static bool Disponivel(const QString& PermissaoID, const QString& EmpresaID);
    // Empty for an unknown id.
    static QString Nome(const QString& EmpresaID);
    static QString NomeEmpresaAtual();
    static QString ObterIDPrimeiraEmpresa(const QString& PermissaoID);
    // The remembered company when it is one of Empresas (same text), else the first; stored in
    // "UserCompany" and made the settings' current company. Nothing for an empty list.
    static void DefinirEmpresaAtual(const QStringList& Empresas);
    static QStringList EmpresasQueTemAlgumDireito();
    static QStringList TodasEmpresas();
    static bool PossuiDireitoSemEmpresa();

    // Registers the interface and fills the shell's company and user hooks.
    static void Instalar();
};
