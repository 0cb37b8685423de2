#pragma once

class TParamManager;

// The program's one connection (IClientConnection) and the server store of the settings, which
// saves through it. First of all the start-up: no server-stored setting registers before it.
void RegistrarConexao(TParamManager& Params);
// Frees the connection (the end of the program, after the event loop).
void LiberarConexao();

// Start-up of the shell library, once, before login and after the lower libraries' entries: the
// web API's dataset verbs, the login dialogs, the settings of the session's screens, the
// reference-table cache, the usage tracker, the refresher's view of the connection and the
// permission sets registered at program start. The libraries above add theirs after it.
void RegistrarShell(TParamManager& Params);
// The settings part of RegistrarShell: the session's, the bars', the proxy's, the update's, the
// usage tracker's, the main window's and the start-up's settings.
void RegistrarParametrosShell(TParamManager& Params);
