#pragma once

#include "data/ParamManager.h"

#include <QPalette>
#include <QString>
#include <QStringList>

class QMenu;
class QMenuBar;

// The look of the whole program, chosen by the user in "&Temas" and kept in the per-user,
// server-stored setting "Tema": "Claro" and "Escuro" are the Fusion style with a light or dark
// palette, "Padrão do sistema" picks one of them after the desktop's colour scheme. Any other
// name (a skin the program does not have) gets the desktop's own style and palette.
class TTemaDX
{
public:
    static QString NomeParametro();     // "Tema"
    static QString Claro();             // "Claro"
    static QString Escuro();            // "Escuro"
    static QString PadraoSistema();     // "Padrão do sistema"
    static QString Separador();         // "---"

    // "Tema": string, default empty, per user, on the server, not enciphered. Once, at start-up.
    static void RegistrarParametros(TParamManager& params = GetParamManager());

    // BarManager is the menu bar the theme menu ends up in (not owned; may be null).
    explicit TTemaDX(QMenuBar* BarManager = nullptr, TParamManager& params = GetParamManager());

    QString TemaAtual() const { return FTemaAtual; }
    QMenuBar* BarManager() const { return FBarManager; }

    // "Claro", "Escuro", "Padrão do sistema", then "---" and the skins when there are any (the
    // program ships none).
    static QStringList ListaTemas();

    // Appends a separator and the sub-menu "&Temas" (one exclusive checkable entry per name,
    // the current one checked; a current name not in the list becomes "Padrão do sistema"),
    // then applies the current name. Null and nothing done for an empty list. The entries keep
    // working after this object is gone.
    QMenu* CriarMenuTemas(QMenu* Menu);

    // Sets the style and palette of the application and stores Nome in "Tema".
    static void AplicarTema(const QString& Nome, TParamManager& params = GetParamManager());
    // With "Padrão do sistema" chosen, follows a change of the desktop's colour scheme; else
    // nothing. The main window calls it when the desktop's theme changes.
    static void AlterarEsquemaCoresSistema(TParamManager& params = GetParamManager());

    static QPalette PaletaClara();
    static QPalette PaletaEscura();

private:
    QString FTemaAtual;
    QMenuBar* FBarManager;
    TParamManager& FParams;
};
