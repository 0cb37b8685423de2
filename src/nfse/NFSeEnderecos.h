#pragma once

#include <QString>

// The values the providers need and no setting holds: namespace URIs and the services' default
// addresses, one entry per provider family and role. Each entry may be replaced by the file
// "NFSeEnderecos.ini" beside the program (section = family, key = role); that is also how tests
// point a family at the loopback peer.
class NFSeEnderecos
{
public:
    NFSeEnderecos() = delete;

    // The entry, the file's value first. Empty when needed: "Configuração do provedor %s
    // incompleta: %s." (family, role).
    static QString Obter(const QString& Familia, const QString& Papel);
    // The same, empty instead of the message.
    static QString Ler(const QString& Familia, const QString& Papel);
    // The built-in value only, empty when the table has none.
    static QString Padrao(const QString& Familia, const QString& Papel);

    static QString ArquivoIni();
    // Another file (tests); empty: the one beside the program.
    static void DefinirArquivoIni(const QString& Arquivo);
};
