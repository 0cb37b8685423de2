#pragma once

#include "GridServidor.h"

#include "data/ParamManager.h"
#include "forms/ui/Grid.h"
#include "forms/ui/cxGridUtils.h"

#include <QDir>
#include <QTemporaryDir>

// The application-data folder of one test in a folder of its own; the layout prefix setting
// registered once for the process.
class TAppDataTemporario
{
public:
    TAppDataTemporario() : m_anterior(qgetenv("APPDATA"))
    {
        qputenv("APPDATA", QFile::encodeName(m_pasta.path()));
        TParamManager& params = GetParamManager();
        if (!params.HasParam(ParamPrefixoArquivosIni()))
            RegistrarParametrosGrids(params);
        params.SetParamValue(ParamPrefixoArquivosIni(), QString());
    }
    ~TAppDataTemporario()
    {
        if (m_anterior.isNull())
            qunsetenv("APPDATA");
        else
            qputenv("APPDATA", m_anterior);
    }
    QString PastaGrids() const { return GetParamManager().AppDataFolder() + QStringLiteral("Grids"); }
    QStringList Layouts() const { return QDir(PastaGrids()).entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name); }

private:
    QTemporaryDir m_pasta;
    QByteArray m_anterior;
};

// The customers of the local server, fetched whole, ordered by key.
inline void abrirClientes(TDataSetServidor& ds) { ds.abrir(); }
