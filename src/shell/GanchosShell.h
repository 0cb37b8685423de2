#pragma once

#include <functional>

// The steps of the start-up, of a company change and of the main window that belong to libraries
// built after the shell or beside it. Each library adds its procedures once, before login; the
// shell runs every procedure of a step, in the order added. A step nobody filled does nothing.
//
//   grRegistrarProvedoresCidade   after login: the service-invoice city providers (nfse)
//   grRegistrarIntegracoes        after login: the supplier integrations, queueing the job that
//                                 loads the server's integration catalogue on TBackground (imports)
//   grConfigurarParametroPessoaCVC after login and after every company change: the franchise
//                                 integration's person setting for the current company (imports)
//   grLimparCertificado           after every company change: the remembered client certificate
//                                 of the SOAP helper is forgotten (nfse)
//   grCadastrarEmailUsuario       once the main window is shown, inside a full-access scope: the
//                                 user's e-mail check
//   grNotificarNovidades          once the main window is shown, after the e-mail check: the news
//                                 notification
//   grRegistrarModulos            after login, once the catalogue's modules are registered: modules
//                                 of the libraries outside the catalogue (registers: the
//                                 demonstration register)
class TGanchosShell
{
public:
    enum TGancho {
        grRegistrarProvedoresCidade,
        grRegistrarIntegracoes,
        grConfigurarParametroPessoaCVC,
        grLimparCertificado,
        grCadastrarEmailUsuario,
        grNotificarNovidades,
        grRegistrarModulos,
    };

    TGanchosShell() = delete;

    static void Adicionar(TGancho Gancho, std::function<void()> Procedimento);
    // Runs the step's procedures in order; an exception of one goes to the caller (the rest do
    // not run).
    static void Executar(TGancho Gancho);
    static int Quantidade(TGancho Gancho);
    // Drops every procedure (tests).
    static void Limpar();
};
